#include "core/async.h"

#include "core/api_client.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <coroutine>

namespace {

// Resumes the waiter with the dialog's result code; a dialog destroyed before it finished
// counts as rejected, so no wait is left hanging.
class DialogResultAwaiter {
public:
    DialogResultAwaiter(QDialog *dialog, std::function<void()> beforeDestroyedResume)
        : _dialog(dialog), _beforeDestroyedResume(std::move(beforeDestroyedResume))
    {
    }
    // Moved only before the wait starts, while nothing points at it yet.
    DialogResultAwaiter(DialogResultAwaiter &&) noexcept = default;
    DialogResultAwaiter(const DialogResultAwaiter &) = delete;
    DialogResultAwaiter &operator=(const DialogResultAwaiter &) = delete;
    ~DialogResultAwaiter() { _drop(); }

    bool await_ready() const noexcept { return _dialog.isNull(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        _finished = QObject::connect(_dialog, &QDialog::finished, [this, waiter](int result) {
            _settle(result, waiter, Qt::QueuedConnection);
        });
        _destroyed = QObject::connect(_dialog, &QObject::destroyed, [this, waiter] {
            if (_beforeDestroyedResume)
                _beforeDestroyedResume();
            _settle(QDialog::Rejected, waiter, Qt::DirectConnection);
        });
    }
    int await_resume() const noexcept { return _result; }

private:
    void _drop()
    {
        QObject::disconnect(_finished);
        QObject::disconnect(_destroyed);
    }
    // A finished dialog's waiter runs on from the event loop, never inside the dialog's own
    // done(): code after the wait may delete the dialog while done() is still on the stack. A
    // destroyed dialog ends its wait at once, so a session that ends leaves no wait behind.
    void _settle(int result, std::coroutine_handle<> waiter, Qt::ConnectionType when)
    {
        _drop();
        _result = result;
        if (when == Qt::DirectConnection)
            waiter.resume(); // last: the frame holding this awaiter may end here
        else
            QMetaObject::invokeMethod(
                qApp, [waiter] { waiter.resume(); }, when);
    }

    QPointer<QDialog> _dialog;
    std::function<void()> _beforeDestroyedResume;
    QMetaObject::Connection _finished;
    QMetaObject::Connection _destroyed;
    int _result = QDialog::Rejected;
};

QCoro::Task<> guarded(QCoro::Task<> task, ErrorSink onError, std::weak_ptr<void> life, bool watched)
{
    QString failure;
    try {
        co_await std::move(task);
        co_return;
    } catch (const ApiException &e) {
        failure = e.message();
    } catch (...) {
        failure = noConnectionText();
    }
    if (watched && life.expired())
        co_return;
    if (onError)
        onError(failure);
}

QCoro::Task<> thenIfChanged(QCoro::Task<bool> task, std::function<void()> then,
                            std::weak_ptr<void> life)
{
    const bool changed = co_await std::move(task);
    if (changed && !life.expired())
        then();
}

} // namespace

void runThenIfChanged(QCoro::Task<bool> task, std::function<void()> then, const PageLifetime &life)
{
    runDetached(thenIfChanged(std::move(task), std::move(then), life.watch()), {}, &life);
}

void runDetached(QCoro::Task<> task, ErrorSink onError, const PageLifetime *life)
{
    std::weak_ptr<void> watch;
    if (life)
        watch = life->watch();
    // The guard coroutine runs on by itself; dropping its handle does not cancel it.
    guarded(std::move(task), std::move(onError), std::move(watch), life != nullptr);
}

QCoro::Task<int> openAndWait(QDialog *dialog)
{
    return openAndWait(dialog, {});
}

QCoro::Task<int> openAndWait(QDialog *dialog, std::function<void()> beforeDestroyedResume)
{
    if (!dialog)
        co_return QDialog::Rejected;
    dialog->open();
    const int result = co_await DialogResultAwaiter(dialog, std::move(beforeDestroyedResume));
    co_return result;
}
