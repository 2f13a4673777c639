#include "core/frames/saving_dialog.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/async.h"
#include "core/desktop/notices.h"
#include "core/frames/first_focus.h"
#include "core/frames/form_guards.h"
#include "core/frames/form_save.h"
#include "core/frames/owned_dialog.h"
#include "core/kit/web_button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Asks for the whole height of its content, so that the dialog around it shrinks it (and it
// scrolls) only where the window has no room.
class DialogScroll : public QScrollArea {
public:
    DialogScroll()
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The fields inside take the Tab stops; the area itself is no stop of its own.
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
    }

    QSize sizeHint() const override
    {
        QSize size = QScrollArea::sizeHint();
        if (const QWidget *content = widget()) {
            const QSize wanted = content->sizeHint();
            const int width = content->width() > 0 ? content->width() : wanted.width();
            const int height =
                content->hasHeightForWidth() ? content->heightForWidth(width) : wanted.height();
            size.setHeight(height + 2 * frameWidth());
            size.setWidth(qMax(size.width(), wanted.width() + 2 * frameWidth()));
        }
        return size;
    }
    QSize minimumSizeHint() const override { return {QScrollArea::minimumSizeHint().width(), 80}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Fields added or shown later change what the area asks for.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

SavingDialog::SavingDialog(QWidget *parent) : QDialog(parent), _changes(new FormChanges(this)) {}

SavingDialog::~SavingDialog()
{
    _alive.reset();
}

void SavingDialog::setAnswerButtons(QAbstractButton *primary, QAbstractButton *cancel,
                                    Dropping dropping)
{
    _primary = primary;
    _cancel = cancel;
    _dropping = dropping;
    if (_shown)
        _takeOver();
}

void SavingDialog::setPrimary(QAbstractButton *primary)
{
    setAnswerButtons(primary, _cancel, _dropping);
}

// Out of line: reading the pointer needs the button's class, which the header only declares.
QAbstractButton *SavingDialog::primaryButton() const
{
    return _primary;
}

void SavingDialog::setSave(Save save, Refused refused)
{
    _save = std::move(save);
    _refused = std::move(refused);
}

void SavingDialog::save()
{
    // After a save that may have been done a second one could do it twice.
    if (!_saving && !*_maybeSaved)
        runDetached(_run());
}

bool SavingDialog::edited() const
{
    return _changes->dirty();
}

void SavingDialog::markEdited()
{
    _changes->setDirty(true);
}

void SavingDialog::markUnchanged()
{
    _changes->watch(this);
    _changes->setDirty(false);
    if (_shown)
        _focusFirstField();
}

void SavingDialog::reject()
{
    if (_saving || _asking) // the answer decides how a running save ends
        return;
    // After a save that may have been done the inputs cannot be sent again: nothing to keep.
    if (_dropping == Dropping::asks && _primary && edited() && !*_maybeSaved) {
        runDetached(_askDropping());
        return;
    }
    QDialog::reject();
}

void SavingDialog::_setSaving(bool saving)
{
    _saving = saving;
    // The window-wide Escape and back button leave the dialog alone meanwhile.
    setProperty("refusesClose", saving);
    savingChanged(saving);
}

void SavingDialog::savingChanged(bool saving)
{
    if (auto *web = qobject_cast<WebButton *>(_primary.data()))
        web->setBusy(saving);
    else if (_primary)
        _primary->setEnabled(!saving);
    if (_cancel)
        _cancel->setEnabled(!saving);
}

void SavingDialog::_failed(const WriteOutcome &outcome)
{
    if (outcome.maybeDoneAnyway()) {
        *_maybeSaved = true;
        if (_closesAfterMaybe()) {
            // Its inputs could only send the same write again. The dialog goes first, so the
            // notice lands in the window that opened it, which loads again what may have changed.
            QWidget *opener = parentWidget();
            QDialog::reject();
            showSnack(opener, outcome.text, {.duration = std::chrono::seconds(7), .error = true});
            return;
        }
        if (_primary)
            _primary->setEnabled(false);
    }
    if (_refused)
        _refused(outcome.text);
    else if (!outcome.text.isEmpty())
        showSnack(this, outcome.text, {.error = true});
}

bool SavingDialog::_closesAfterMaybe() const
{
    return _creates || _dropping == Dropping::silent || !_primary;
}

void SavingDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (_shown)
        return;
    _shown = true;
    _changes->watch(this);
    _takeOver();
    _focusFirstField();
}

void SavingDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && _primary && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        if (!_saving && _primary->isVisible() && _primary->isEnabled())
            _primary->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SavingDialog::_takeOver()
{
    for (QScrollArea *scroll : findChildren<QScrollArea *>())
        scroll->setFocusPolicy(Qt::NoFocus);
    if (!_primary)
        return; // a question: Enter presses the answer that has the focus
    // A focused button would otherwise take Enter for itself.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void SavingDialog::_focusFirstField()
{
    QWidget *current = focusWidget();
    if (current && current != this && isInputField(current) && current->isVisibleTo(this))
        return; // the dialog chose its field itself
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isVisibleTo(this) || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || !isInputField(w))
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
    // No field: the first choice (a chip), else the primary action rather than "Hủy".
    for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
        if (b->isCheckable() && b != _primary && b->isVisibleTo(this) && b->isEnabled() &&
            (b->focusPolicy() & Qt::TabFocus) &&
            (!current || current == this || current == _cancel)) {
            b->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (_primary && _primary->isVisibleTo(this) &&
        (!current || current == this || current == _cancel))
        _primary->setFocus(Qt::TabFocusReason);
}

QCoro::Task<> SavingDialog::_run()
{
    if (!_save) {
        accept();
        co_return;
    }
    // Named: GCC 12 destroys a braced temporary argument of a coroutine twice.
    FormSaveHooks hooks{.savingChanged = [this](bool saving) { _setSaving(saving); },
                        .saved = [this] { accept(); },
                        .failed = [this](const WriteOutcome &outcome) { _failed(outcome); }};
    const std::weak_ptr<void> alive = _alive;
    co_await runFormSave(alive, _save, QString(), std::move(hooks));
}

QCoro::Task<> SavingDialog::_askDropping()
{
    const std::weak_ptr<void> alive = _alive;
    std::function<void(bool)> asking = [this](bool on) { _asking = on; };
    std::function<void()> leave = [this] { QDialog::reject(); };
    co_await leaveAfterAsking(this, alive, std::move(asking), std::move(leave));
}

QCoro::Task<> nothingToSend()
{
    co_return;
}

QScrollArea *dialogScroll(QWidget *content)
{
    auto *scroll = new DialogScroll;
    scroll->setWidget(content);
    content->installEventFilter(scroll);
    content->setAutoFillBackground(false);
    return scroll;
}

QCoro::Task<bool> changedServer(QCoro::Task<DialogEnd> dialog)
{
    const DialogEnd end = co_await std::move(dialog);
    co_return end.changedServer();
}

QCoro::Task<DialogEnd> openSavingDialog(SavingDialog *dialog)
{
    // Read across the wait without the dialog, which may be gone by then.
    const std::shared_ptr<const bool> maybeSaved = dialog->maybeSavedMark();
    if (co_await openOwnedDialog(dialog))
        co_return DialogEnd::saved;
    co_return *maybeSaved ? DialogEnd::maybeSaved : DialogEnd::closed;
}
