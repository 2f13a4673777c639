#include "core/frames/unsaved_input.h"

#include "core/desktop/navigation.h"
#include "core/frames/form_header.h"
#include "core/kit/page_header.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr char kFilledState[] = "unsavedFilledState"; // what the program last set
constexpr char kEarlierState[] = "unsavedEarlierState";
constexpr char kChangedByHand[] = "unsavedChangedByHand";

bool byHand(const QWidget *w)
{
    return w->property(kChangedByHand).toBool();
}

// The kinds core knows itself, through the same contract a page or widget offers.
class FieldInput final : public HoldsUnsavedInput {
public:
    explicit FieldInput(QWidget *w) : _w(w) {}

    bool holdsUnsavedInput() const override
    {
        if (const auto *line = qobject_cast<const QLineEdit *>(_w))
            return !line->isReadOnly() && line->isModified() && !line->text().trimmed().isEmpty() &&
                   line->actions().isEmpty(); // a search box carries its magnifier
        if (const auto *plain = qobject_cast<const QPlainTextEdit *>(_w))
            return !plain->isReadOnly() && plain->document()->isModified() &&
                   !plain->toPlainText().trimmed().isEmpty();
        if (const auto *rich = qobject_cast<const QTextEdit *>(_w))
            return !rich->isReadOnly() && rich->document()->isModified() &&
                   !rich->toPlainText().trimmed().isEmpty();
        if (isCheckableInput(_w))
            return byHand(_w) && static_cast<const QAbstractButton *>(_w)->isChecked() !=
                                     _w->property(kFilledState).toBool();
        if (const auto *box = qobject_cast<const QComboBox *>(_w))
            return byHand(_w) && box->currentIndex() != _w->property(kFilledState).toInt();
        return false;
    }

    QString unsavedInput() const override
    {
        if (const auto *line = qobject_cast<const QLineEdit *>(_w))
            return line->text();
        if (const auto *plain = qobject_cast<const QPlainTextEdit *>(_w))
            return plain->toPlainText();
        if (const auto *rich = qobject_cast<const QTextEdit *>(_w))
            return rich->toPlainText();
        if (isCheckableInput(_w))
            return static_cast<const QAbstractButton *>(_w)->isChecked() ? u"1"_s : u"0"_s;
        if (const auto *box = qobject_cast<const QComboBox *>(_w))
            return box->currentText();
        return {};
    }

    bool putBackUnsavedInput(const QString &input) override
    {
        if (auto *line = qobject_cast<QLineEdit *>(_w); line && !line->isReadOnly()) {
            line->setText(input);
            line->setModified(true);
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(_w);
                   plain && !plain->isReadOnly()) {
            plain->setPlainText(input);
            plain->document()->setModified(true);
        } else if (auto *rich = qobject_cast<QTextEdit *>(_w); rich && !rich->isReadOnly()) {
            rich->setPlainText(input);
            rich->document()->setModified(true);
        } else if (isCheckableInput(_w)) {
            // Clicked as a person would, so that the page's own state follows.
            auto *button = static_cast<QAbstractButton *>(_w);
            if (!button->isEnabled())
                return false;
            if (button->isChecked() != (input == u"1"))
                button->click();
        } else if (auto *box = qobject_cast<QComboBox *>(_w); box && box->isEnabled()) {
            const int index = box->findText(input);
            if (index < 0)
                return false;
            if (index != box->currentIndex()) {
                box->setCurrentIndex(index);
                Q_EMIT box->activated(index);
            }
        } else {
            return false;
        }
        return true;
    }

private:
    QWidget *_w;
};

// `w` as unsaved input: its own contract when it offers one, else the core's reading of it (held
// in `own`); null for a widget that holds no input.
HoldsUnsavedInput *inputOf(QWidget *w, std::optional<FieldInput> &own)
{
    if (auto *offered = dynamic_cast<HoldsUnsavedInput *>(w))
        return offered;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
        qobject_cast<QTextEdit *>(w) || isCheckableInput(w) || qobject_cast<QComboBox *>(w))
        return &own.emplace(w);
    return nullptr;
}

// Changed by hand and still shown as changed, in a widget a person can use.
bool changedByHand(QWidget *w)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    std::optional<FieldInput> own;
    const HoldsUnsavedInput *input = inputOf(w, own);
    return input && input->holdsUnsavedInput();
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
    if (const auto *dialog = qobject_cast<const QDialog *>(form);
        dialog && !dialog->windowTitle().isEmpty())
        return dialog->windowTitle();
    for (const QWidget *at = w; at; at = at == form ? nullptr : at->parentWidget()) {
        if (const QLabel *title = titleIn(at, Qt::FindDirectChildrenOnly))
            return title->text();
    }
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

// What of `form` may hold input: the form itself (a page that offers its own) and every widget
// in it.
QList<QWidget *> inputsOf(QWidget *form)
{
    QList<QWidget *> inputs{form};
    inputs.append(form->findChildren<QWidget *>());
    return inputs;
}

QString inputText(QWidget *w)
{
    std::optional<FieldInput> own;
    const HoldsUnsavedInput *input = inputOf(w, own);
    return input ? input->unsavedInput() : QString();
}

} // namespace

QStringList formsWithTypedText(const PageStack &pages)
{
    QStringList titles;
    for (QWidget *form : formsOf(pages)) {
        for (QWidget *w : inputsOf(form)) {
            if (!changedByHand(w))
                continue;
            const QString title = formTitle(form, w);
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
        if (form->objectName().isEmpty())
            continue;
        TypedForm typed{form->objectName(), {}, {}};
        for (QWidget *w : inputsOf(form)) {
            if (w->objectName().isEmpty() || !changedByHand(w))
                continue;
            if (typed.title.isEmpty())
                typed.title = formTitle(form, w);
            typed.fields.append({w->objectName(), inputText(w)});
        }
        if (!typed.fields.isEmpty())
            kept.append(std::move(typed));
    }
    return kept;
}

bool putBackTyped(QWidget *field, const QString &input)
{
    std::optional<FieldInput> own;
    HoldsUnsavedInput *kept = inputOf(field, own);
    return kept && kept->putBackUnsavedInput(input);
}

bool isCheckableInput(const QWidget *w)
{
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    return button && button->isCheckable();
}

bool LoadedInput::keeps(const QString &key, const QVariant &current, const QVariant &loaded)
{
    const auto before = _loaded.constFind(key);
    const bool changed = before != _loaded.cend() && *before != current;
    _loaded.insert(key, loaded);
    return changed && current != loaded;
}

void LoadedInput::refill(const QString &key, QLineEdit *line, const QString &loaded)
{
    if (line && !keeps(key, line->text(), loaded))
        line->setText(loaded);
}

void noteHandChanges(QWidget *w)
{
    if (!w || w->property(kFilledState).isValid())
        return;
    // A change by the program moves what counts as filled; a person's click or choice comes
    // right after the change it made, and puts the filled state back to what it was before.
    const auto filledNow = [w](const QVariant &state) {
        w->setProperty(kEarlierState, w->property(kFilledState));
        w->setProperty(kFilledState, state);
    };
    const auto changedByHand = [w] {
        w->setProperty(kFilledState, w->property(kEarlierState));
        w->setProperty(kChangedByHand, true);
    };
    if (isCheckableInput(w)) {
        auto *button = static_cast<QAbstractButton *>(w);
        w->setProperty(kFilledState, button->isChecked());
        QObject::connect(button, &QAbstractButton::toggled, w,
                         [filledNow](bool checked) { filledNow(checked); });
        QObject::connect(button, &QAbstractButton::clicked, w, changedByHand);
    } else if (auto *box = qobject_cast<QComboBox *>(w)) {
        w->setProperty(kFilledState, box->currentIndex());
        QObject::connect(box, &QComboBox::currentIndexChanged, w,
                         [filledNow](int index) { filledNow(index); });
        QObject::connect(box, &QComboBox::activated, w, changedByHand);
    }
}
