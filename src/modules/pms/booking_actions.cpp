/*
 * Carries out booking status changes and deletion as coroutines that yield whether the booking was
 * changed. An entry point checks the permission first, then wraps the caller's page in a Host and,
 * for a status change, picks the routine by the status text. Cancelling, no-show, check-out and
 * deletion ask before they write, while check-in writes first and asks only when the server
 * refuses it as too early. The page may close during any wait, so dialogs and notices go through
 * Host, which tests that it still stands.
 */
#include "modules/pms/booking_actions.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "modules/pms/checkout_room.h"
#include "modules/pms/pms_repository.h"

#include <QPointer>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Matched as a part of the server's error message, so it has to stay in the server's wording and
// must not be translated. If the two differ, checkInAction passes the refusal on as an ordinary
// failure and never offers the override.
const QString earlyCheckInRefusal = u"Cannot check in early"_s;

// The page still stands: its token lives (reset first thing in its destructor) and the widget
// is still there.
class Host {
public:
    explicit Host(const BookingActionHost &host) : _widget(host.widget), _alive(host.alive) {}

    // Both tests are needed: the token expires at the start of the page's destructor, when the
    // QPointer is still set, and the QPointer becomes null once the widget itself is destroyed.
    bool stands() const { return !_alive.expired() && _widget; }
    QWidget *widget() const { return _widget; }

    void notice(const QString &text, SnackOptions options = {}) const
    {
        if (stands())
            showSnack(_widget, text, std::move(options));
    }

    // No question over a page that is gone: that counts as no.
    QCoro::Task<bool> ask(QString title, QString message) const
    {
        if (!stands())
            co_return false;
        co_return co_await confirmDialog(_widget, title, message);
    }

private:
    QPointer<QWidget> _widget;
    std::weak_ptr<void> _alive;
};

TParams idParam(qint64 bookingId)
{
    return {{u"bookingId"_s, json::value(bookingId)}};
}

QString missingText(const StatusChangeResult &result)
{
    return result.missingRequired().join(u", "_s);
}

// Each question's answer is named before the next wait: GCC 12 miscompiles a co_await in an if
// condition that a co_await outside a try block follows.
QCoro::Task<bool> cancelAction(Host host, PmsRepository *repo, qint64 id)
{
    const bool yes =
        co_await host.ask(t(u"admin.app.common.huy_booking"_s, u"Hủy booking"_s),
                          t(u"admin.app.booking.huy_booking_phong_se_duoc_nha"_s,
                            u"Hủy booking #{bookingId}? Phòng sẽ được nhả trống."_s, idParam(id)));
    if (!yes)
        co_return false;
    co_await repo->cancelBooking(id);
    co_return true;
}

QCoro::Task<bool> noShowAction(Host host, PmsRepository *repo, qint64 id)
{
    const bool yes = co_await host.ask(t(u"admin.app.common.khong_den"_s, u"Không đến"_s),
                                       t(u"admin.app.booking.danh_dau_khach_khong_den_no_show"_s,
                                         u"Đánh dấu khách không đến (No Show)?"_s));
    if (!yes)
        co_return false;
    co_await repo->changeStatus(id, u"No Show"_s);
    co_return true;
}

// A check-out whose answer was lost: the booking read again decides. One shown as checked out
// gets its room marked as after an answer; otherwise the lost answer stands (the caller says it
// may have been done and loads the booking again, which shows where it stands).
QCoro::Task<CheckOutResult> afterLostCheckOut(PmsRepository *repo, qint64 id,
                                              std::optional<qint64> roomId, std::exception_ptr lost)
{
    // Stays empty when this read fails too. The failure rethrown below is then the one of the
    // check-out, not the one of the read, so the caller judges the write.
    std::optional<BookingDetail> detail;
    try {
        detail = co_await repo->bookingDetail(id);
    } catch (const ApiException &) {
    }
    if (!detail || asStr(member(detail->booking, "booking_status")) != u"Completed")
        std::rethrow_exception(lost);
    CheckOutResult out;
    if (roomId)
        out.markedDirty = co_await markRoomAfterCheckOut(repo, *roomId);
    co_return out;
}

QCoro::Task<bool> checkOutAction(Host host, PmsRepository *repo, qint64 id,
                                 std::optional<qint64> roomId)
{
    const bool yes = co_await host.ask(t(u"admin.app.common.check_out"_s, u"Check-out"_s),
                                       t(u"admin.app.booking.tra_phong_cho_booking"_s,
                                         u"Trả phòng cho booking #{bookingId}?"_s, idParam(id)));
    if (!yes)
        co_return false;
    // C++ allows no co_await inside a catch handler, so the handler only keeps the exception and
    // the booking is read again after the block. Past the try, either done holds a result or lost
    // holds the exception.
    std::optional<CheckOutResult> done;
    std::exception_ptr lost;
    try {
        done = co_await repo->checkOut(id, roomId);
    } catch (const ApiException &e) {
        // A failure that rules out a check-out goes straight to the caller. Only one that leaves
        // it open is worth reading the booking again for.
        if (!mayHaveBeenApplied(e))
            throw;
        lost = std::current_exception();
    }
    if (!done)
        done = co_await afterLostCheckOut(repo, id, roomId, lost);
    const CheckOutResult out = *done;
    host.notice(out.markedDirty ? t(u"admin.app.booking.da_tra_phong_phong_chuyen_sang_can"_s,
                                    u"Đã trả phòng — phòng chuyển sang \"cần dọn\"."_s)
                                : t(u"admin.app.booking.da_tra_phong"_s, u"Đã trả phòng."_s));
    co_return true;
}

// Neither asks nor shows a notice: a status without a routine of its own goes to the server at
// once.
QCoro::Task<bool> plainChange(Host, PmsRepository *repo, qint64 id, QString status)
{
    co_await repo->changeStatus(id, status);
    co_return true;
}

QCoro::Task<bool> checkInAction(Host host, PmsRepository *repo, qint64 id)
{
    const QString operational = u"Operational"_s;
    // Empty after the try only when the early check-in was refused, since other failures leave the
    // coroutine there. The question has to wait until after the handler, where co_await is
    // allowed.
    std::optional<StatusChangeResult> result;
    QString refusal;
    try {
        result = co_await repo->changeStatus(id, operational);
    } catch (const ApiException &e) {
        // Only the refusal of an early check-in is answered here; any other failure, also one
        // that may have checked the guest in, is the caller's to read.
        if (mayHaveBeenApplied(e) || !e.message().contains(earlyCheckInRefusal))
            throw;
        refusal = e.message();
    }

    if (!result) {
        // The server's own refusal is put into the question, so the user sees its reason before
        // overriding it.
        const QString question =
            t(u"admin.app.booking.n_nvan_check_in_ngay_bay_gio"_s,
              u"{message}\n\nVẫn check-in ngay bây giờ?"_s, {{u"message"_s, toJson(refusal)}});
        const bool yes =
            co_await host.ask(t(u"admin.app.booking.check_in_som"_s, u"Check-in sớm"_s), question);
        if (!yes)
            co_return false;
        // The same change is sent again, now with the override flag set to true. This call stands
        // outside the try, so a second refusal is not asked about again but reaches the caller.
        result = co_await repo->changeStatus(id, operational, true);
    }

    // A warning does not undo the check-in: the guest is in, and the notice only lists the
    // required details still missing, joined by commas. The result is true either way, so the
    // caller reloads.
    if (result->warning()) {
        host.notice(t(u"admin.app.booking.thieu"_s, u"{warning} Thiếu: {p2}"_s,
                      {{u"warning"_s, toJson(*result->warning())},
                       {u"p2"_s, toJson(missingText(*result))}}),
                    {.duration = 8s});
    }
    co_return true;
}

} // namespace

bool canChangeBookingStatus(const ModuleContext &context)
{
    return context.can(u"pms.bookings.manage"_s);
}

bool canDeleteBooking(const ModuleContext &context)
{
    return context.can(u"pms.bookings.delete"_s);
}

QCoro::Task<bool> runBookingAction(BookingActionHost host, PmsRepository *repository,
                                   qint64 bookingId, std::optional<qint64> roomId,
                                   QString newStatus)
{
    if (!canChangeBookingStatus(host.context))
        co_return false;
    // Passed by value to the routines below, so each coroutine keeps its own weak token and widget
    // pointer across its waits. Holding them does not keep the page alive.
    const Host page(host);
    if (newStatus == u"Cancelled")
        co_return co_await cancelAction(page, repository, bookingId);
    if (newStatus == u"No Show")
        co_return co_await noShowAction(page, repository, bookingId);
    if (newStatus == u"Completed")
        co_return co_await checkOutAction(page, repository, bookingId, roomId);
    if (newStatus == u"Operational")
        co_return co_await checkInAction(page, repository, bookingId);
    co_return co_await plainChange(page, repository, bookingId, newStatus);
}

QCoro::Task<bool> runDeleteBooking(BookingActionHost host, PmsRepository *repository,
                                   qint64 bookingId)
{
    if (!canDeleteBooking(host.context))
        co_return false;
    const Host page(host);
    const bool yes = co_await page.ask(t(u"admin.app.booking.xoa_booking"_s, u"Xóa booking"_s),
                                       t(u"admin.app.booking.xoa_han_booking_khong_the_hoan_tac"_s,
                                         u"Xóa hẳn booking #{bookingId}? Không thể hoàn tác."_s,
                                         idParam(bookingId)));
    if (!yes)
        co_return false;
    co_await repository->deleteBooking(bookingId);
    co_return true;
}
