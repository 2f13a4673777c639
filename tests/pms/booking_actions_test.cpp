/*
 * Drives status changes and deletion of one booking through the real client and repository against
 * a local test server, with a real window and modal dialogs on screen. A test builds a Desk,
 * registers the server's replies, starts the action as a coroutine, answers the question if one is
 * expected, then awaits the task. What it checks afterwards is the requests the server recorded,
 * the task's result or exception, and the notice on screen. Replies have to be registered before
 * the action starts, and a question has to be waited for before it is answered, because the action
 * moves on only while the event loop runs.
 */
#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "modules/pms/booking_actions.h"
#include "modules/pms/pms_repository.h"
#include "support/json_text.h"
#include "support/notice_probe.h"
#include "support/notice_timing.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;
using testjson::parsed;

namespace {

const QString bookings = u"/api/v1/pms/bookings"_s;
const QString status41 = u"/api/v1/pms/bookings/41/status"_s;
// The wording matters, not just the 422 it is sent with: otherRefusalIsReported sends "cannot
// check in early" with the same code and expects no question.
const QString early = u"Cannot check in early: arrival is 2026-10-05."_s;

// Default for Desk, so that tests not about permissions get past the check. Status changes need
// the first key and deletion the second; neither stands in for the other.
const QStringList allowed{u"pms.bookings.manage"_s, u"pms.bookings.delete"_s};

// A main window with a page in it, the hotel client and the server behind it.
struct Desk {
    explicit Desk(QStringList permissions = allowed)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api), context(json::object{}, permissions)
    {
        // This id comes back in the expected requests: as "hotel_id":1 in the POST bodies and as
        // ?hotel_id=1 in the DELETE target.
        repo.setHotelId(1);
        window->resize(800, 600);
        // The window is the parent and deletes the page, so the plain pointer owns nothing.
        page = new QWidget(window.get());
        page->setGeometry(0, 0, 800, 600);
        window->show();
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Each call takes a fresh watch on the page's life, so a later life.end() is noticed by an
    // action already running. The action also works with this Desk's page and repository, so the
    // Desk has to outlive the task.
    BookingActionHost host() { return {.widget = page, .alive = life.watch(), .context = context}; }

    // Always booking 41. An empty roomId means the booking has no room, which leaves a check-out
    // without its housekeeping step.
    QCoro::Task<bool> act(std::optional<qint64> roomId, const QString &status)
    {
        return runBookingAction(host(), &repo, 41, roomId, status);
    }

    // Method and path of every request, in order.
    QStringList sent() const
    {
        // Only the path is listed, without the query: a delete appears as "DELETE
        // /api/v1/pms/bookings/41" although its target ends in ?hotel_id=1. Tests that care about
        // the query read rawTarget.
        QStringList out;
        for (const RecordedRequest &r : server.requests())
            out << QString::fromLatin1(r.method) + u' ' + r.path;
        return out;
    }

    // The order of these members counts. They are initialised from top to bottom, and api needs
    // the server's base URL while repo needs api; destruction runs the other way, so the server
    // goes after its users.
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    ModuleContext context;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *page = nullptr;
    // Ending this is how a test closes the page. The widget itself stays alive, so what gets
    // tested is the action's own check and not a deleted pointer.
    PageLifetime life;
};

// Null when no modal widget is active, when the active one is of another type, or when the dialog
// is already hidden. The tests therefore use it both to wait for a question and to show that none
// is open.
ConfirmDialog *question()
{
    auto *dialog = qobject_cast<ConfirmDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Finds a label of the open question by its object name. With no question or no such label the
// result is an empty string, so a comparison fails with a readable difference instead of a crash.
QString questionText(const QString &part)
{
    auto *label = question() ? question()->findChild<QLabel *>(part) : nullptr;
    return label ? label->text() : QString();
}

// Answers the question on screen the way a person would.
void answer(const QString &how)
{
    // QVERIFY marks the test as failed but returns only from this helper, not from the test that
    // called it. Callers wait for question() first, so the dialog is there by now.
    ConfirmDialog *dialog = question();
    QVERIFY(dialog);
    // Escape goes to the dialog as a key press; "yes" clicks the confirm button and any other word
    // clicks the refusing one.
    if (how == u"escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(
            dialog->findChild<QPushButton *>(how == u"yes" ? u"confirmYes"_s : u"confirmNo"_s),
            Qt::LeftButton);
}

} // namespace

// Qt Test runs the slots one after another and takes the rows for a test from the slot with the
// same name plus _data. Each row is a separate run with its own Desk and its own cleanup().
class BookingActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void questionsBeforeTheChange_data();
    void questionsBeforeTheChange();
    void declinedQuestionsSendNothing_data();
    void declinedQuestionsSendNothing();
    void checkOutNotice_data();
    void checkOutNotice();
    void checkOutIgnoresTheWarning();
    void changesWithoutAQuestion_data();
    void changesWithoutAQuestion();
    void checkInWarning_data();
    void checkInWarning();
    void checkInWarningStaysEightSeconds();
    void earlyCheckInConfirmed();
    void earlyCheckInDeclined_data();
    void earlyCheckInDeclined();
    void forcedCheckInRefused();
    void otherRefusalIsReported_data();
    void otherRefusalIsReported();
    void lostAnswerReachesTheRunner_data();
    void lostAnswerReachesTheRunner();
    void lostCheckOutReadsTheBooking_data();
    void lostCheckOutReadsTheBooking();
    void pageClosedDuringTheRequest_data();
    void pageClosedDuringTheRequest();
    void pageClosedBeforeTheEarlyQuestion();
    void withoutPermission_data();
    void withoutPermission();
    void deleteBooking_data();
    void deleteBooking();
    void deleteRefused();
    void translatedQuestion();
};

// Runs after each row. The notice and the translation table live outside Desk, so without this a
// notice left by one row would break the next row's !currentSnack(), and the English table of
// translatedQuestion would reach later tests.
void BookingActionsTest::cleanup()
{
    hideSnack();
    AppI18n::instance().reset();
}

void BookingActionsTest::questionsBeforeTheChange_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("body"); // empty: not checked
    // Cancelling has its own address and sends no new_status; the other two rows share the status
    // address and differ in the code they send.
    QTest::newRow("cancel") << u"Cancelled"_s << u"Hủy booking"_s
                            << u"Hủy booking #41? Phòng sẽ được nhả trống."_s
                            << u"POST /api/v1/pms/bookings/41/cancel"_s << uR"({"hotel_id":1})"_s;
    QTest::newRow("no-show") << u"No Show"_s << u"Không đến"_s
                             << u"Đánh dấu khách không đến (No Show)?"_s
                             << u"POST /api/v1/pms/bookings/41/status"_s
                             << uR"({"hotel_id":1,"new_status":"No Show"})"_s;
    QTest::newRow("check-out") << u"Completed"_s << u"Check-out"_s
                               << u"Trả phòng cho booking #41?"_s
                               << u"POST /api/v1/pms/bookings/41/status"_s
                               << uR"({"hotel_id":1,"new_status":"Completed"})"_s;
}

void BookingActionsTest::questionsBeforeTheChange()
{
    QFETCH(QString, status);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, request);
    QFETCH(QString, body);
    Desk desk;
    desk.server.on("POST", bookings + u"/41/cancel"_s, Reply::ok(json::object{}));
    desk.server.on("POST", status41, Reply::ok(json::object{}));
    // Without a room a check-out stops after its status change, so one expected request fits all
    // three rows and last() is the change itself.
    auto task = desk.act(std::nullopt, status);
    // The dialog opens from inside the coroutine, so the event loop has to turn until it is
    // visible. The title and text can only be read while it is still open.
    QTRY_VERIFY(question());
    QCOMPARE(question()->windowTitle(), title);
    QCOMPARE(questionText(u"confirmMessage"_s), message);
    QVERIFY(desk.server.requests().isEmpty()); // nothing before the answer
    answer(u"yes"_s);
    QCOMPARE(awaitTask(std::move(task)), true);
    QCOMPARE(desk.sent(), QStringList{request});
    QCOMPARE(desk.server.last().bodyText(), body);
}

void BookingActionsTest::declinedQuestionsSendNothing_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("how");
    // Three statuses with two ways to decline give six rows. These are the statuses that ask
    // before anything is sent.
    for (const QString &status : {u"Cancelled"_s, u"No Show"_s, u"Completed"_s}) {
        QTest::addRow("%s, no", qPrintable(status)) << status << u"no"_s;
        QTest::addRow("%s, Escape", qPrintable(status)) << status << u"escape"_s;
    }
}

void BookingActionsTest::declinedQuestionsSendNothing()
{
    QFETCH(QString, status);
    QFETCH(QString, how);
    Desk desk;
    // No replies are registered, since nothing may be sent. The room is given so that a check-out
    // would also have had a room to work on, had it gone ahead.
    auto task = desk.act(203, status);
    QTRY_VERIFY(question());
    answer(how);
    QCOMPARE(awaitTask(std::move(task)), false);
    QVERIFY(desk.server.requests().isEmpty());
    QVERIFY(!currentSnack());
}

void BookingActionsTest::checkOutNotice_data()
{
    // The values in a row must have exactly the column's type, which is why they are written as
    // std::optional<qint64>(203): a bare 203 would be an int and would not match.
    QTest::addColumn<std::optional<qint64>>("roomId");
    QTest::addColumn<QString>("cleaning"); // the room before check-out; empty: no room
    QTest::addColumn<QString>("notice");
    const QString plain = u"Đã trả phòng."_s;
    QTest::newRow("no room") << std::optional<qint64>() << QString() << plain;
    // The notice mentions cleaning only if the check-out itself changed the room. Room 203 already
    // "dirty" gives the plain text; the same room "clean" is set to "dirty" and gives the longer
    // one.
    QTest::newRow("room already dirty") << std::optional<qint64>(203) << u"dirty"_s << plain;
    QTest::newRow("clean room made dirty") << std::optional<qint64>(203) << u"clean"_s
                                           << u"Đã trả phòng — phòng chuyển sang \"cần dọn\"."_s;
}

void BookingActionsTest::checkOutNotice()
{
    QFETCH(std::optional<qint64>, roomId);
    QFETCH(QString, cleaning);
    QFETCH(QString, notice);
    Desk desk;
    desk.server.on("POST", status41, Reply::ok(json::object{}));
    // Registered for each row, though the row without a room has no id to ask with. In the other
    // two the cleaning column decides what the room read reports.
    desk.server.on(
        "GET", u"/api/v1/pms/rooms/203"_s,
        Reply::ok(json::object{
            {"room", json::object{{"id", 203}, {"cleaning_status", toJson(cleaning)}}}}));
    desk.server.on("POST", u"/api/v1/pms/rooms/203/housekeeping"_s,
                   Reply::ok(json::object{{"cleaning_status", "dirty"}}));
    auto task = desk.act(roomId, u"Completed"_s);
    QTRY_VERIFY(question());
    answer(u"yes"_s);
    QCOMPARE(awaitTask(std::move(task)), true);
    QCOMPARE(noticeText(), notice);
    QVERIFY(!noticeIsError());
}

void BookingActionsTest::checkOutIgnoresTheWarning()
{
    Desk desk;
    // The reply carries both a warning and a missing field, yet the notice expected below is the
    // plain check-out text: these fields are shown for a check-in and dropped here.
    desk.server.on("POST", status41,
                   Reply::ok(parsed(R"({"warning":"Còn nợ.","missing_required":["phone"]})")));
    desk.server.on("GET", u"/api/v1/pms/rooms/203"_s, Reply::fail(u"Không tìm thấy"_s, 404));
    auto task = desk.act(203, u"Completed"_s);
    QTRY_VERIFY(question());
    answer(u"yes"_s);
    QCOMPARE(awaitTask(std::move(task)), true);
    // The room step's refusal is swallowed: the booking is completed, the room unknown.
    QCOMPARE(noticeText(), u"Đã trả phòng."_s);
}

void BookingActionsTest::changesWithoutAQuestion_data()
{
    QTest::addColumn<QString>("status");
    QTest::newRow("confirmed") << u"Confirmed"_s;
    QTest::newRow("pending") << u"Confirmation Pending"_s;
    // Codes the client does not know are passed through and left for the server to judge.
    QTest::newRow("an unknown code is sent as it is") << u"Checked Out Early"_s;
    // Only the exact "Cancelled" leads to the question and the cancel address. In lower case it is
    // an ordinary code, sent to the status address without asking.
    QTest::newRow("case matters: lower-case cancelled is no cancel") << u"cancelled"_s;
}

void BookingActionsTest::changesWithoutAQuestion()
{
    QFETCH(QString, status);
    Desk desk;
    // A warning is shown only for a check-in.
    desk.server.on("POST", status41, Reply::ok(parsed(R"({"warning":"Thiếu email."})")));
    // Awaited at once, with nobody to answer a dialog: a question here would keep the task from
    // finishing.
    QCOMPARE(awaitTask(desk.act(203, status)), true);
    QVERIFY(!question());
    QCOMPARE(desk.sent(), QStringList{u"POST /api/v1/pms/bookings/41/status"_s});
    // The expected body is built from the row's own status, so a change of case or spelling on the
    // way would show: "cancelled" must arrive as {"hotel_id":1,"new_status":"cancelled"}.
    QCOMPARE(desk.server.last().bodyText(),
             uR"({"hotel_id":1,"new_status":")"_s + status + uR"("})"_s);
    QVERIFY(!currentSnack());
}

void BookingActionsTest::checkInWarning_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("notice"); // empty: none
    QTest::newRow("no warning") << u"{}"_s << QString();
    // The notice is the warning, then "Thiếu: ", then the field names as the server sent them,
    // joined with a comma and a space.
    QTest::newRow("warning with missing details")
        << uR"({"warning":"Thiếu thông tin khách.","missing_required":["phone","passport_number"]})"_s
        << u"Thiếu thông tin khách. Thiếu: phone, passport_number"_s;
    // The label stays even with nothing to list, so the expected text ends in a colon and a space.
    // That trailing space is part of the exact comparison.
    QTest::newRow("warning without the list")
        << uR"({"warning":"Chưa thu cọc."})"_s << u"Chưa thu cọc. Thiếu: "_s;
}

void BookingActionsTest::checkInWarning()
{
    QFETCH(QString, answer);
    QFETCH(QString, notice);
    Desk desk;
    // The row's answer hides the helper answer() inside this function. The temporary UTF-8 bytes
    // live until the end of the statement, long enough for parsed() to read them.
    desk.server.on("POST", status41, Reply::ok(parsed(answer.toUtf8().constData())));
    QCOMPARE(awaitTask(desk.act(203, u"Operational"_s)), true);
    QVERIFY(!question());
    // A first attempt never carries force_checkin; that field appears only after the user has
    // confirmed an early check-in.
    QCOMPARE(desk.server.last().bodyText(), uR"({"hotel_id":1,"new_status":"Operational"})"_s);
    QCOMPARE(noticeText(), notice);
    QVERIFY(!noticeIsError());
}

void BookingActionsTest::checkInWarningStaysEightSeconds()
{
    Desk desk;
    desk.server.on("POST", status41, Reply::ok(parsed(R"({"warning":"Chưa thu cọc."})")));
    QCOMPARE(awaitTask(desk.act(203, u"Operational"_s)), true);
    QCOMPARE(noticeText(), u"Chưa thu cọc. Thiếu: "_s);
    // The delay is read from the notice and then made to run out, so the test does not sit through
    // it. Merely waiting would fail: QTRY_VERIFY gives up after five seconds by default, before
    // the eight have passed.
    QCOMPARE(noticeClosesAfter(), std::optional(std::chrono::milliseconds(8000)));
    runNoticeTimeOut();
    QTRY_VERIFY(!currentSnack());
}

void BookingActionsTest::earlyCheckInConfirmed()
{
    Desk desk;
    // Two replies on one address are used up in order: the first request gets the refusal, the
    // repeated one gets the success.
    desk.server.on("POST", status41, Reply::fail(early, 422));
    desk.server.on("POST", status41,
                   Reply::ok(parsed(R"({"warning":"Nhận phòng sớm.","missing_required":[]})")));
    auto task = desk.act(203, u"Operational"_s);
    QTRY_VERIFY(question());
    QCOMPARE(question()->windowTitle(), u"Check-in sớm"_s);
    // The server's own sentence is shown first, so the user sees the arrival date, and the
    // question follows after a blank line.
    QCOMPARE(questionText(u"confirmMessage"_s), early + u"\n\nVẫn check-in ngay bây giờ?"_s);
    QVERIFY(!currentSnack()); // the refusal is asked about, not reported
    answer(u"yes"_s);
    QCOMPARE(awaitTask(std::move(task)), true);
    QCOMPARE(desk.server.requests().size(), 2);
    QCOMPARE(desk.server.requests()[0].bodyText(),
             uR"({"hotel_id":1,"new_status":"Operational"})"_s);
    // The repeat is the same change plus force_checkin, which is what makes it a different request
    // from the one just refused.
    QCOMPARE(desk.server.requests()[1].bodyText(),
             uR"({"hotel_id":1,"new_status":"Operational","force_checkin":true})"_s);
    // An empty missing_required reads the same as one left out: the label with nothing after it.
    QCOMPARE(noticeText(), u"Nhận phòng sớm. Thiếu: "_s);
}

void BookingActionsTest::earlyCheckInDeclined_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("no") << u"no"_s;
    QTest::newRow("Escape") << u"escape"_s;
}

void BookingActionsTest::earlyCheckInDeclined()
{
    QFETCH(QString, how);
    Desk desk;
    desk.server.on("POST", status41, Reply::fail(early, 422));
    auto task = desk.act(203, u"Operational"_s);
    QTRY_VERIFY(question());
    answer(how);
    // Declining is not an error. The task ends with false instead of throwing the 422 it was asked
    // about, and the forced request is not sent.
    QCOMPARE(awaitTask(std::move(task)), false);
    QCOMPARE(desk.server.requests().size(), 1);
    QVERIFY(!currentSnack());
}

void BookingActionsTest::forcedCheckInRefused()
{
    Desk desk;
    desk.server.on("POST", status41, Reply::fail(early, 422));
    // The second refusal has another reason, so the user's yes does not hide it: the exception
    // leaves the task after two requests.
    desk.server.on("POST", status41, Reply::fail(u"Phòng 203 đang có khách."_s, 409));
    auto task = desk.act(203, u"Operational"_s);
    QTRY_VERIFY(question());
    answer(u"yes"_s);
    // The refusal reaches the page's action runner, which shows it.
    QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(std::move(task)));
    QCOMPARE(desk.server.requests().size(), 2);
}

void BookingActionsTest::otherRefusalIsReported_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    // The replies in this table all carry 422, so the code alone does not bring up the early
    // question for a check-in.
    QTest::newRow("check-in, other reason") << u"Operational"_s << u"Phòng chưa dọn."_s;
    QTest::newRow("check-in, early worded otherwise")
        << u"Operational"_s << u"cannot check in early"_s;
    QTest::newRow("confirm") << u"Confirmed"_s << u"Không đủ quyền."_s;
}

void BookingActionsTest::otherRefusalIsReported()
{
    QFETCH(QString, status);
    QFETCH(QString, message);
    Desk desk;
    desk.server.on("POST", status41, Reply::fail(message, 422));
    // Stays empty if nothing is thrown, and the comparison with the server's message then fails.
    // writeOutcome() has to be called inside the handler, because std::current_exception() is only
    // set there.
    QString refusal;
    try {
        awaitTask(desk.act(203, status));
    } catch (const ApiException &e) {
        refusal = writeOutcome(std::current_exception()).text;
    }
    QCOMPARE(refusal, message);
    QVERIFY(!question());
    QCOMPARE(desk.server.requests().size(), 1);
}

void BookingActionsTest::lostAnswerReachesTheRunner_data()
{
    QTest::addColumn<QString>("status");
    QTest::newRow("check-in") << u"Operational"_s;
    QTest::newRow("no show") << u"No Show"_s;
    QTest::newRow("confirm") << u"Confirmed"_s;
}

// A status change that may have been made is never asked about as an early check-in nor sent
// again: it reaches the page's runner, which says so and reloads.
void BookingActionsTest::lostAnswerReachesTheRunner()
{
    QFETCH(QString, status);
    Desk desk;
    // The server receives and records the request, then drops the connection, so the client cannot
    // tell whether the change was saved.
    desk.server.on("POST", status41, Reply::ok(json::object{}).dropBeforeAnswer());
    auto task = desk.act(203, status);
    // Of the three statuses only this one asks first; waiting for a question in the other rows
    // would time out.
    if (status == u"No Show"_s) {
        QTRY_VERIFY(question());
        answer(u"yes"_s);
    }
    QString text;
    try {
        awaitTask(std::move(task));
    } catch (const ApiException &) {
        text = writeOutcome(std::current_exception()).text;
    }
    // Only the ending is compared, which leaves the wording before it free to change.
    QVERIFY2(text.endsWith(u"Thay đổi có thể đã được lưu."_s), qPrintable(text));
    QVERIFY(!question());
    // A single request shows that the change was not repeated: a second one could apply it twice.
    QCOMPARE(desk.server.requests().size(), 1);
}

void BookingActionsTest::lostCheckOutReadsTheBooking_data()
{
    QTest::addColumn<QString>("shown"); // the booking's status as read again; empty: unreadable
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("after"); // the requests after the lost one
    const QString room = u"GET /api/v1/pms/rooms/203"_s;
    const QString again = u"GET /api/v1/pms/bookings/41"_s;
    // Read again as Completed, the booking goes through the usual room step: four requests in all,
    // namely the lost POST, the booking, room 203, and the housekeeping change from clean to
    // dirty.
    QTest::newRow("checked out: its room is marked")
        << u"Completed"_s << u"Đã trả phòng — phòng chuyển sang \"cần dọn\"."_s
        << QStringList{again, room, u"POST /api/v1/pms/rooms/203/housekeeping"_s};
    QTest::newRow("still in the house: it may have been done")
        << u"Operational"_s << u"Thay đổi có thể đã được lưu."_s << QStringList{again};
    // An HTML page with 502 in place of the booking proves nothing either way, so the room is left
    // alone and the outcome is the same as for a booking still in the house.
    QTest::newRow("unreadable: it may have been done")
        << QString() << u"Thay đổi có thể đã được lưu."_s << QStringList{again};
}

// A check-out whose status answer was lost: the booking read again decides whether its room is
// marked for cleaning as after an answer, or the page hears that it may have been done.
void BookingActionsTest::lostCheckOutReadsTheBooking()
{
    QFETCH(QString, shown);
    QFETCH(QString, outcome);
    QFETCH(QStringList, after);
    Desk desk;
    desk.server.on("POST", status41, Reply::ok(json::object{}).dropBeforeAnswer());
    desk.server.on(
        "GET", u"/api/v1/pms/bookings/41"_s,
        shown.isEmpty()
            ? Reply::raw("<html>", "text/html", 502)
            : Reply::ok(json::object{
                  {"booking", json::object{{"id", 41}, {"booking_status", toJson(shown)}}}}));
    desk.server.on(
        "GET", u"/api/v1/pms/rooms/203"_s,
        Reply::ok(json::object{{"room", json::object{{"id", 203}, {"cleaning_status", "clean"}}}}));
    desk.server.on("POST", u"/api/v1/pms/rooms/203/housekeeping"_s,
                   Reply::ok(json::object{{"cleaning_status", "dirty"}}));
    auto task = desk.act(203, u"Completed"_s);
    QTRY_VERIFY(question());
    answer(u"yes"_s);
    QString text;
    // There are two ways out, and both fill text: a check-out found to be done returns true and
    // leaves a notice, an uncertain one throws and is worded by writeOutcome(). The row's outcome
    // fits just one of them.
    try {
        QVERIFY(awaitTask(std::move(task)));
        text = noticeText();
    } catch (const ApiException &) {
        text = writeOutcome(std::current_exception()).text;
    }
    QVERIFY2(text.endsWith(outcome), qPrintable(text));
    // Skips the lost status POST, so the list holds only what was done to find out and follow up.
    QCOMPARE(desk.sent().mid(1), after);
}

void BookingActionsTest::pageClosedDuringTheRequest_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("changed");
    QTest::newRow("check-in with a warning") << u"Operational"_s << u"warning"_s << true;
    QTest::newRow("check-out") << u"Completed"_s << u"ok"_s << true;
    QTest::newRow("refused cancel") << u"Cancelled"_s << u"fail"_s << false;
}

void BookingActionsTest::pageClosedDuringTheRequest()
{
    QFETCH(QString, status);
    QFETCH(QString, answer);
    QFETCH(bool, changed);
    Desk desk;
    Reply reply = answer == u"fail"      ? Reply::fail(u"Không hủy được."_s)
                  : answer == u"warning" ? Reply::ok(parsed(R"({"warning":"Thiếu email."})"))
                                         : Reply::ok(json::object{});
    // The server keeps this answer back until release(), which gives the test a moment when the
    // request is out and the page can be closed.
    reply.held();
    // The same reply sits on both addresses, because the row's status decides which of them is
    // called.
    desk.server.on("POST", status41, reply);
    desk.server.on("POST", bookings + u"/41/cancel"_s, reply);
    QSignalSpy arrived(&desk.server, &TestServer::requestReceived);
    auto task = desk.act(std::nullopt, status);
    // Only the check-in row goes out without a question. The leading :: below is needed because
    // the fetched column named answer hides the function.
    if (status != u"Operational") {
        QTRY_VERIFY(question());
        ::answer(u"yes"_s);
    }
    // One held answer means the request has reached the server. Ending the page's life earlier
    // would test a page closed before sending instead.
    QTRY_COMPARE(desk.server.heldAnswers(), 1);
    QCOMPARE(arrived.size(), 1);
    desk.life.end(); // the page closes while the server thinks
    desk.server.release();
    if (answer == u"fail"_s) // a refusal reaches the runner, which shows nothing for a page gone
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(std::move(task)));
    else
        QCOMPARE(awaitTask(std::move(task)), changed);
    // The result still tells whether the booking changed; what a closed page loses is the notice,
    // here the warning or the check-out text.
    QVERIFY(!currentSnack());
    QVERIFY(!question());
}

void BookingActionsTest::pageClosedBeforeTheEarlyQuestion()
{
    Desk desk;
    desk.server.on("POST", status41, Reply::fail(early, 422).held());
    auto task = desk.act(203, u"Operational"_s);
    QTRY_COMPARE(desk.server.heldAnswers(), 1);
    desk.life.end();
    desk.server.release();
    // With no page left to ask on, the early refusal counts as declined: false, no exception and
    // no forced repeat. A refused cancel in the test above does throw.
    QCOMPARE(awaitTask(std::move(task)), false);
    QVERIFY(!question());
    QVERIFY(!currentSnack());
    QCOMPARE(desk.server.requests().size(), 1);
}

void BookingActionsTest::withoutPermission_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QString>("action"); // a status, or "delete"
    // Holding the delete and view keys does not allow a status change, and further down the manage
    // key alone does not allow a delete.
    QTest::newRow("status change without manage")
        << QStringList{u"pms.bookings.delete"_s, u"pms.bookings.view"_s} << u"Operational"_s;
    QTest::newRow("cancel without manage") << QStringList{u"pms.bookings.view"_s} << u"Cancelled"_s;
    QTest::newRow("delete without delete") << QStringList{u"pms.bookings.manage"_s} << u"delete"_s;
    QTest::newRow("keys are case-sensitive")
        << QStringList{u"PMS.bookings.manage"_s} << u"Confirmed"_s;
}

void BookingActionsTest::withoutPermission()
{
    QFETCH(QStringList, permissions);
    QFETCH(QString, action);
    Desk desk(permissions);
    // No replies and no answers are prepared: the permission check comes before the question, and
    // it ends the task with false instead of an exception.
    auto task =
        action == u"delete" ? runDeleteBooking(desk.host(), &desk.repo, 41) : desk.act(203, action);
    QCOMPARE(awaitTask(std::move(task)), false);
    QVERIFY(!question());
    QVERIFY(desk.server.requests().isEmpty());
}

void BookingActionsTest::deleteBooking_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes") << u"yes"_s << true;
    QTest::newRow("no") << u"no"_s << false;
    QTest::newRow("Escape") << u"escape"_s << false;
}

void BookingActionsTest::deleteBooking()
{
    QFETCH(QString, how);
    QFETCH(bool, deleted);
    Desk desk;
    // Registered by path alone; the hotel id that the client adds as a query does not keep the
    // request from matching.
    desk.server.on("DELETE", bookings + u"/41"_s, Reply::ok(json::object{}));
    auto task = runDeleteBooking(desk.host(), &desk.repo, 41);
    QTRY_VERIFY(question());
    QCOMPARE(question()->windowTitle(), u"Xóa booking"_s);
    QCOMPARE(questionText(u"confirmMessage"_s), u"Xóa hẳn booking #41? Không thể hoàn tác."_s);
    answer(how);
    QCOMPARE(awaitTask(std::move(task)), deleted);
    QCOMPARE(desk.sent(),
             deleted ? QStringList{u"DELETE /api/v1/pms/bookings/41"_s} : QStringList());
    // A delete names the hotel in the query, where the status changes put it in the body. last()
    // is read only in the row that sent something.
    if (deleted)
        QCOMPARE(desk.server.last().rawTarget, QByteArray("/api/v1/pms/bookings/41?hotel_id=1"));
    // A successful delete shows no notice of its own either; the true result is all the caller
    // gets.
    QVERIFY(!currentSnack());
}

void BookingActionsTest::deleteRefused()
{
    Desk desk;
    desk.server.on("DELETE", bookings + u"/41"_s, Reply::fail(u"Booking đang ở, không thể xóa."_s));
    auto task = runDeleteBooking(desk.host(), &desk.repo, 41);
    QTRY_VERIFY(question());
    answer(u"yes"_s);
    // After the yes a refusal is thrown to the caller, not turned into false, which would look the
    // same as a declined question.
    QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(std::move(task)));
    QCOMPARE(desk.server.requestsTo("DELETE", bookings + u"/41"_s).size(), 1);
}

void BookingActionsTest::translatedQuestion()
{
    // The {message} placeholder takes the server's sentence, giving "Cannot check in early:
    // arrival is 2026-10-05. Check in now anyway?". The refusal itself is not translated, so it is
    // recognised in the same way whatever the language.
    AppI18n::instance().setTable(
        u"en"_s,
        {{u"admin.app.booking.n_nvan_check_in_ngay_bay_gio"_s, u"{message} Check in now anyway?"_s},
         {u"admin.app.booking.check_in_som"_s, u"Early check-in"_s},
         {u"admin.app.booking.da_tra_phong"_s, u"Checked out."_s}});
    Desk desk;
    desk.server.on("POST", status41, Reply::fail(early, 422));
    auto task = desk.act(203, u"Operational"_s);
    QTRY_VERIFY(question());
    QCOMPARE(question()->windowTitle(), u"Early check-in"_s);
    QCOMPARE(questionText(u"confirmMessage"_s), early + u" Check in now anyway?"_s);
    answer(u"no"_s);
    QCOMPARE(awaitTask(std::move(task)), false);
}

// Supplies main() with the QApplication that the windows and dialogs need. The .moc include that
// follows is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(BookingActionsTest)
#include "booking_actions_test.moc"
