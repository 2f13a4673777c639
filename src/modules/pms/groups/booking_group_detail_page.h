#pragma once

// One booking group: its figures, the room types booked and assigned, its bookings, and the
// operations on the whole group. One operation runs at a time: while it runs every action is
// disabled. Pushed with pushPage; it closes with true after the group was deleted.
//
//   co_await pushPage(this, new BookingGroupDetailPage(repo, ctx, id));

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include <boost/json/object.hpp>

#include "core/base/async.h"
#include "core/base/file_save.h"
#include "tenant/module_context.h"

class ActionRunner;
class AnswerFrame;
class PmsRepository;
class QAbstractButton;
class QProgressBar;
class SavingDialog;

class BookingGroupDetailPage : public QWidget {
    Q_OBJECT
public:
    BookingGroupDetailPage(PmsRepository &repo, ModuleContext ctx, qint64 groupId,
                           SaveTextFunction saveText = saveToDownloads,
                           SaveBytesFunction saveBytes = saveBytesToDownloads,
                           QWidget *parent = nullptr);
    ~BookingGroupDetailPage() override;

    bool isBusy() const;

private:
    using Operation = std::function<QCoro::Task<boost::json::object>()>;

    void _load();
    QCoro::Task<> _loadTask();
    QWidget *_buildContent();
    QWidget *_buildActions();
    QWidget *_buildBookings();
    void _start(QCoro::Task<> task);
    boost::json::object _group() const;

    QCoro::Task<> _run(Operation operation, bool warnIfFailed = false);
    // The dialog sends the operation itself (a refusal stays in it), then as _run.
    QCoro::Task<> _runInDialog(SavingDialog *dialog, Operation operation,
                               bool warnIfFailed = false);
    QCoro::Task<> _finish(boost::json::object answer, bool warnIfFailed);
    QCoro::Task<> _edit();
    QCoro::Task<> _addRooms();
    QCoro::Task<> _link();
    QCoro::Task<> _bulk(bool checkIn);
    QCoro::Task<> _pricing();
    QCoro::Task<> _rooming();
    QCoro::Task<> _roomingPdf();
    QCoro::Task<> _groupInvoice();
    QCoro::Task<> _sendConfirmation();
    QCoro::Task<> _delete();
    QCoro::Task<> _unlink(qint64 bookingId);

    PageLifetime _life;
    PmsRepository *_repo;
    ModuleContext _ctx;
    qint64 _groupId;
    SaveTextFunction _saveText;
    SaveBytesFunction _saveBytes;

    // The answer on screen.
    std::optional<boost::json::object> _data;
    AnswerFrame *_frame = nullptr;
    QProgressBar *_busyBar = nullptr;
    // Every control that starts an operation; one runs at a time.
    ActionRunner *_runner;
};
