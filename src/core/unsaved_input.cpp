/*
 * Finds text a person typed into the open forms and has not saved, and puts such text back into a
 * field. The title query and the collecting query walk the same list of forms and apply the same
 * test, but the second also needs an object name on the form and on the field. The modified mark
 * Qt keeps on each field is the only record of typing. Putting text back sets that mark again, so
 * a later query finds the restored field as if it had been typed.
 */
#include "core/unsaved_input.h"

#include "core/form_header.h"
#include "core/navigation.h"
#include "core/page_header.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Edited by hand: typing sets these marks, filling a field by setText or setPlainText clears
// them.
bool typedInto(const QWidget *w)
{
    // isVisible is false as soon as an ancestor is hidden, so a field counts only while it can
    // really be seen.
    if (!w->isVisible() || !w->isEnabled())
        return false;
    // A field emptied by hand or left with blanks is modified too, but holds nothing worth
    // keeping, hence the trimmed check.
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly() && line->isModified() && !line->text().trimmed().isEmpty() &&
               line->actions().isEmpty(); // a search box carries its magnifier
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly() && plain->document()->isModified() &&
               !plain->toPlainText().trimmed().isEmpty();
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly() && rich->document()->isModified() &&
               !rich->toPlainText().trimmed().isEmpty();
    return false;
}

// The text of a page header or a form header directly in `at`; none when it holds neither.
template<typename Header>
const QLabel *headerTitle(const QWidget *at, Qt::FindChildOptions options)
{
    const auto *header = at->findChild<Header *>(QString(), options);
    return header ? header->titleLabel() : nullptr;
}

const QLabel *titleIn(const QWidget *at, Qt::FindChildOptions options)
{
    if (const QLabel *title = headerTitle<FormHeader>(at, options))
        return title;
    return headerTitle<PageHeader>(at, options);
}

// A dialog's title, else the title of the header (a full-window form's or a page's) nearest to
// `w` inside `form`.
QString formTitle(const QWidget *form, const QWidget *w)
{
    if (const auto *dialog = qobject_cast<const QDialog *>(form); dialog && !dialog->windowTitle().isEmpty())
        return dialog->windowTitle();
    // Climbs from the field to the form, both included, and stops after the form so that a header
    // outside it is never taken.
    for (const QWidget *at = w; at; at = at == form ? nullptr : at->parentWidget()) {
        if (const QLabel *title = titleIn(at, Qt::FindDirectChildrenOnly))
            return title->text();
    }
    // No header stood directly in an ancestor, so the first one at any depth in the form gives the
    // title.
    if (const QLabel *title = titleIn(form, Qt::FindChildrenRecursively))
        return title->text();
    return {};
}

} // namespace

namespace {

// Every form over or in `pages`: its pushed pages, the marked pages of its first page and the
// dialogs open over it.
QList<QWidget *> formsOf(const PageStack &pages)
{
    QList<QWidget *> forms = pages.pushedPages();
    if (QWidget *first = pages.firstPage()) {
        // Only descendants are asked for the mark; setting it on the first page itself has no
        // effect.
        for (QWidget *w : first->findChildren<QWidget *>()) {
            if (w->property(kHoldsForm).toBool())
                forms.append(w);
        }
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(top) && top->isVisible() && pages.holds(top))
            forms.append(top);
    }
    return forms;
}

QString textOf(const QWidget *w)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return rich->toPlainText();
    return {};
}

} // namespace

QStringList formsWithTypedText(const PageStack &pages)
{
    QStringList titles;
    for (QWidget *form : formsOf(pages)) {
        const QList<QWidget *> inputs = form->findChildren<QWidget *>();
        for (const QWidget *w : inputs) {
            if (!typedInto(w))
                continue;
            const QString title = formTitle(form, w);
            // Two forms with the same title give one entry, while a form with typed text under two
            // headers can give two.
            if (!title.isEmpty() && !titles.contains(title))
                titles.append(title);
        }
    }
    return titles;
}

QList<TypedForm> typedInputOf(const PageStack &pages)
{
    QList<TypedForm> kept;
    for (QWidget *form : formsOf(pages)) {
        // The object name is what identifies the form later, so a form without one cannot be kept.
        if (form->objectName().isEmpty())
            continue;
        TypedForm typed{form->objectName(), {}, {}};
        const QList<QWidget *> inputs = form->findChildren<QWidget *>();
        for (const QWidget *w : inputs) {
            if (!typedInto(w) || w->objectName().isEmpty())
                continue;
            // The first typed field decides the title of the whole form.
            if (typed.title.isEmpty())
                typed.title = formTitle(form, w);
            typed.fields.append({w->objectName(), textOf(w)});
        }
        if (!typed.fields.isEmpty())
            kept.append(std::move(typed));
    }
    return kept;
}

bool putBackTyped(QWidget *field, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(field); line && !line->isReadOnly()) {
        line->setText(text);
        // Must follow setText, which clears the mark; in the other order the restored text would
        // count as filled by the program.
        line->setModified(true);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field); plain && !plain->isReadOnly()) {
        plain->setPlainText(text);
        plain->document()->setModified(true);
    } else if (auto *rich = qobject_cast<QTextEdit *>(field); rich && !rich->isReadOnly()) {
        rich->setPlainText(text);
        rich->document()->setModified(true);
    } else {
        return false;
    }
    return true;
}
