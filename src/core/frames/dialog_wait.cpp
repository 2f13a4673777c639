#include "core/frames/dialog_wait.h"

#include "core/frames/opener_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <coroutine>

namespace {

// Resumes the waiter from the event loop with the dialog's result code, or with none when the
// dialog was destroyed first, so no wait is left hanging. Then, once the waiter has run on to
// its next wait, the dialog still standing is deleted.
class DialogResultAwaiter {
public:
    explicit DialogResultAwaiter(QDialog *dialog) : _dialog(dialog) {}
    // Moved only before the wait starts, while nothing points at it yet.
    DialogResultAwaiter(DialogResultAwaiter &&) noexcept = default;
    DialogResultAwaiter(const DialogResultAwaiter &) = delete;
    DialogResultAwaiter &operator=(const DialogResultAwaiter &) = delete;
    ~DialogResultAwaiter() { _drop(); }

    bool await_ready() const noexcept { return _dialog.isNull(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        _finished = QObject::connect(_dialog, &QDialog::finished,
                                     [this, waiter](int result) { _settle(result, waiter); });
        _destroyed = QObject::connect(_dialog, &QObject::destroyed,
                                      [this, waiter] { _settle(std::nullopt, waiter); });
    }
    std::optional<int> await_resume() const noexcept { return _result; }

private:
    void _drop()
    {
        QObject::disconnect(_finished);
        QObject::disconnect(_destroyed);
    }
    // Never inside done() or the destructor: code after the wait may delete what is still on
    // the stack there, and a half-destroyed dialog must not be read.
    void _settle(std::optional<int> result, std::coroutine_handle<> waiter)
    {
        _drop();
        _result = result;
        QMetaObject::invokeMethod(
            qApp,
            [this, waiter, dialog = _dialog] {
                // A dialog that went between its end and now counts as gone.
                if (!dialog)
                    _result = std::nullopt;
                waiter.resume(); // this awaiter may end here
                if (dialog)
                    dialog->deleteLater();
            },
            Qt::QueuedConnection);
    }

    QPointer<QDialog> _dialog;
    QMetaObject::Connection _finished;
    QMetaObject::Connection _destroyed;
    std::optional<int> _result;
};

// A dialog never outlives the page it was opened from, whose code its save calls: also one
// parented to the window (to cover it all).
void goWithOpener(QDialog *dialog)
{
    QWidget *opener = openerPageOf(dialog);
    if (!opener)
        return;
    QObject::connect(opener, &QObject::destroyed, dialog, [gone = QPointer<QDialog>(dialog)] {
        if (gone) {
            gone->hide();
            delete gone.data();
        }
    });
}

} // namespace

QCoro::Task<std::optional<int>> openAndWait(QDialog *dialog)
{
    if (!dialog)
        co_return std::nullopt;
    // What had the focus gets it back when the dialog ends, not the next control of its window.
    const QPointer<QWidget> opener = QApplication::focusWidget();
    const bool keyboard = opener && opener->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    goWithOpener(dialog);
    dialog->open();
    const std::optional<int> result = co_await DialogResultAwaiter(dialog);
    if (opener && opener->isEnabled() && opener->isVisible())
        opener->setFocus(keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
    co_return result;
}
