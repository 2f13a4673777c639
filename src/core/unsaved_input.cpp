#include "core/unsaved_input.h"

#include "core/navigation.h"
#include "core/page_header.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Edited by hand: typing sets these marks, filling a field by setText or setPlainText clears
// them.
bool typedInto(const QWidget *w)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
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

// A dialog's title, else the title of the page header nearest to `w` inside `form`.
QString formTitle(const QWidget *form, const QWidget *w)
{
    if (const auto *dialog = qobject_cast<const QDialog *>(form); dialog && !dialog->windowTitle().isEmpty())
        return dialog->windowTitle();
    for (const QWidget *at = w; at; at = at == form ? nullptr : at->parentWidget()) {
        if (const auto *header = at->findChild<PageHeader *>(QString(), Qt::FindDirectChildrenOnly))
            return header->titleLabel()->text();
    }
    if (const auto *header = form->findChild<PageHeader *>())
        return header->titleLabel()->text();
    return {};
}

} // namespace

QStringList formsWithTypedText(const PageStack &pages)
{
    QList<QWidget *> forms = pages.pushedPages();
    if (QWidget *first = pages.firstPage()) {
        for (QWidget *w : first->findChildren<QWidget *>()) {
            if (w->property(kHoldsForm).toBool())
                forms.append(w);
        }
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(top) && top->isVisible() && pages.holds(top))
            forms.append(top);
    }
    QStringList titles;
    for (QWidget *form : std::as_const(forms)) {
        QList<QWidget *> inputs = form->findChildren<QWidget *>();
        for (const QWidget *w : std::as_const(inputs)) {
            if (!typedInto(w))
                continue;
            const QString title = formTitle(form, w);
            if (!title.isEmpty() && !titles.contains(title))
                titles.append(title);
        }
    }
    return titles;
}
