/*
 * Keeps the wheel from changing value boxes that lack the focus, lets Enter press a form's primary
 * button, leads a person to a refused field and tracks whether a form holds unsaved input. One
 * filter on the application sees the events of all widgets and redirects wheel turns, while each
 * page gets its own small filter for Enter. FormChanges combines a flag raised by input signals
 * with a live question to widgets that keep their own unsaved state. Several of those signals also
 * fire when code sets a value, so a form is filled before it is watched, or its flag is cleared
 * afterwards.
 */
#include "core/frames/form_guards.h"

#include "core/a11y/keyboard_rules.h"
#include "core/base/i18n.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/frames/unsaved_input.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QWheelEvent>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A box whose value the wheel would change.
bool formGuardsTurnsOnWheel(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// Only the exact WheelFocus policy is replaced. StrongFocus still allows Tab and click, and a box
// set to NoFocus or another policy keeps it.
void formGuardsNoWheelFocus(QWidget *w)
{
    // A wheel turned over a box would otherwise give it the focus first.
    if (formGuardsTurnsOnWheel(w) && w->focusPolicy() == Qt::WheelFocus)
        w->setFocusPolicy(Qt::StrongFocus);
}

// The program-wide form rules, as one application event filter.
class FormGuards : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Polish comes before a widget first shows, so boxes created after installation are
        // corrected here.
        if (event->type() == QEvent::Polish) {
            if (auto *w = qobject_cast<QWidget *>(watched))
                formGuardsNoWheelFocus(w);
        } else if (event->type() == QEvent::Wheel) {
            // Wheel events also pass through objects that are not widgets; the cast makes those
            // null and passWheel lets them go on.
            return passWheel(qobject_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event));
        }
        return false;
    }

private:
    // An unfocused box hands the wheel to what holds it, so the page scrolls instead.
    static bool passWheel(QWidget *w, QWheelEvent *event)
    {
        if (!w || !formGuardsTurnsOnWheel(w))
            return false;
        const QWidget *focus = QApplication::focusWidget();
        // The focus may sit on a child, such as the line edit of an editable drop-down; the box
        // counts as focused then too.
        if (focus && (focus == w || w->isAncestorOf(focus)))
            return false;
        // Qt stops offering a turned wheel event to the parents only when it is both consumed and
        // accepted. Left unaccepted, the page could scroll twice for one turn.
        event->accept();
        // Qt hands a wheel event that was sent, not turned, to no parent: walk up here.
        QPointF at = event->position();
        // Each step moves the position into the parent's coordinates: a turn at (5, 8) in a box
        // placed at (20, 300) arrives at (25, 308). The walk ends at the window or at the first
        // parent that accepts.
        for (QWidget *from = w; !from->isWindow() && from->parentWidget();) {
            at = from->mapToParent(at);
            from = from->parentWidget();
            QWheelEvent passed(at, event->globalPosition(), event->pixelDelta(),
                               event->angleDelta(), event->buttons(), event->modifiers(),
                               event->phase(), event->inverted(), event->source());
            QCoreApplication::sendEvent(from, &passed);
            if (passed.isAccepted())
                break;
        }
        // True even when no parent accepted the turn, so the box itself never sees it.
        return true;
    }
};

// Enter that reaches a form page itself presses its primary button.
class PrimaryKey : public QObject {
public:
    // Owned by the form, which is therefore also the object the filter compares against through
    // parent().
    PrimaryKey(QAbstractButton *primary, QWidget *form) : QObject(form), _primary(primary) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key press gets to the form when the focused child ignored it, or when the form itself
        // has the focus.
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The Enter of the number pad carries KeypadModifier and still counts; Ctrl+Enter or
        // Shift+Enter is left alone.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (_primary && _primary->isVisible() && _primary->isEnabled())
            _primary->click();
        // Consumed even when the button is gone, hidden or disabled, so the key does not travel on
        // to the form's parents.
        return true;
    }

private:
    QPointer<QAbstractButton> _primary;
};

} // namespace

void installFormGuards()
{
    installKeyboardRules();
    // Empties itself when the application deletes the filter, so a stale pointer never blocks a
    // later installation.
    static QPointer<FormGuards> guards;
    if (guards || !qApp)
        return;
    guards = new FormGuards(qApp);
    qApp->installEventFilter(guards);
    // Boxes made before the guards came.
    for (QWidget *w : QApplication::allWidgets())
        formGuardsNoWheelFocus(w);
}

// On a page, each call adds a filter. Qt runs the latest one first and it consumes Enter, so the
// button set last wins.
void setPrimaryButton(QWidget *form, QAbstractButton *primary)
{
    if (auto *dialog = qobject_cast<SavingDialog *>(form))
        dialog->setPrimary(primary);
    else
        form->installEventFilter(new PrimaryKey(primary, form));
}

void showFieldError(QWidget *field, const QString &message)
{
    if (field) {
        // Goes on to the top so that nested scroll areas each bring the field into view, from the
        // inside out.
        for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(w))
                scroll->ensureWidgetVisible(field);
        }
        field->setFocus(Qt::OtherFocusReason);
    }
    showSnack(field, message, {.error = true});
}

QCoro::Task<bool> confirmDiscard(QWidget *context)
{
    return confirmDialog(context, t(u"admin.app.common.bo_cac_thay_doi"_s, u"Bỏ các thay đổi?"_s),
                         t(u"admin.app.common.thay_doi_chua_luu_se_mat"_s,
                           u"Những gì bạn đã nhập mà chưa lưu sẽ mất."_s));
}

void FormChanges::watch(QWidget *root)
{
    const auto changed = [this] { _dirty = true; };
    // Watched again after a form grew: each input reports once.
    const auto fresh = [this](QWidget *w) {
        // The set holds bare addresses. Dropping them on destruction matters because a new widget
        // may be given the same address and would otherwise be skipped as already watched.
        if (_watched.contains(w))
            return false;
        _watched.insert(w);
        connect(w, &QObject::destroyed, this, [this, w] { _watched.remove(w); });
        return true;
    };
    for (auto *w : root->findChildren<QLineEdit *>()) {
        // The line inside a box reports through the box.
        if (!formGuardsTurnsOnWheel(w->parentWidget()) && fresh(w))
            connect(w, &QLineEdit::textChanged, this, changed);
    }
    for (auto *w : root->findChildren<QPlainTextEdit *>())
        if (fresh(w))
            connect(w, &QPlainTextEdit::textChanged, this, changed);
    for (auto *w : root->findChildren<QTextEdit *>())
        if (fresh(w))
            connect(w, &QTextEdit::textChanged, this, changed);
    for (auto *w : root->findChildren<QComboBox *>()) {
        if (!fresh(w))
            continue;
        // activated comes only from a person's choice, not from setCurrentIndex, unlike
        // editTextChanged below, which code can trigger too.
        connect(w, &QComboBox::activated, this, changed);
        if (w->isEditable())
            connect(w, &QComboBox::editTextChanged, this, changed);
    }
    for (auto *w : root->findChildren<QSpinBox *>())
        if (fresh(w))
            connect(w, &QSpinBox::valueChanged, this, changed);
    for (auto *w : root->findChildren<QDoubleSpinBox *>())
        if (fresh(w))
            connect(w, &QDoubleSpinBox::valueChanged, this, changed);
    for (auto *w : root->findChildren<QDateTimeEdit *>())
        if (fresh(w))
            connect(w, &QDateTimeEdit::dateTimeChanged, this, changed);
    // Check boxes, radio buttons, chips and every other button a person switches on and off.
    for (auto *w : root->findChildren<QAbstractButton *>())
        if (isCheckableInput(w) && fresh(w))
            connect(w, &QAbstractButton::clicked, this, changed);
    // findChildren leaves out the root, which may itself hold unsaved input.
    QList<QWidget *> inputs{root};
    inputs.append(root->findChildren<QWidget *>());
    for (QWidget *w : std::as_const(inputs)) {
        if (!dynamic_cast<HoldsUnsavedInput *>(w) || !fresh(w))
            continue;
        _offering.append(w);
        // Keeps dirty() from calling into a destroyed widget.
        connect(w, &QObject::destroyed, this, [this, w] { _offering.removeAll(w); });
    }
}

bool FormChanges::dirty() const
{
    // The offering widgets are asked afresh on each call, so setDirty(false) does not silence one
    // that still holds input.
    return _dirty || std::any_of(_offering.cbegin(), _offering.cend(), [](QWidget *w) {
               return dynamic_cast<HoldsUnsavedInput *>(w)->holdsUnsavedInput();
           });
}

void FormChanges::setDirty(bool dirty)
{
    _dirty = dirty;
}
