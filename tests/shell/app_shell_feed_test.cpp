// The main window and the notification feed: the hotel event counter, the new-booking notice,
// the bell's badge and the tray tooltip, bringing a hidden window back.

#include "shell_session.h"

#include "core/desktop/autostart_service.h"
#include "core/desktop/desktop_shell.h"
#include "shell/session_repositories.h"
#include "support/notice_probe.h"
#include "support/notice_timing.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace shelltest;

namespace {

// Shared by the fallback that answers polls; the POST paths for marking as read are longer and do
// not match it.
const QString feedPath = u"/api/v1/notifications"_s;

const char *menu = R"([{"key": "p", "label": "P", "children": [
  {"key": "d", "label": "D", "route": "admin/pms/dashboard"},
  {"key": "c", "label": "C", "route": "admin/pms/calendar"}]}])";

// Builds one event as the server sends it. entity_type stays "pms_booking" for room and CRM events
// too, so tests tell events apart by type. read has two forms in use here: false marks an event as
// unread, null leaves it unmarked.
json::object feedEvent(qint64 id, const QString &type, json::value entityId = nullptr,
                       json::object data = {}, json::value read = nullptr)
{
    return json::object{{"id", id},
                        {"type", toJson(type)},
                        {"entity_type", "pms_booking"},
                        {"entity_id", entityId},
                        {"created_at", "2026-10-02 09:15:00"},
                        {"data", data},
                        {"read", read}};
}

// Wraps events in a successful reply; next is the id after which the feed should ask the next
// time.
Reply feedAnswer(json::array events, qint64 next)
{
    return Reply::ok(json::object{{"events", std::move(events)}, {"next_after_id", next}});
}

// Autostart without effect: it reports itself as off and refuses both changes, so a test run
// leaves the machine's login settings alone.
class NoAutostart : public AutostartService {
public:
    void setup(const QString &, const QString &) override {}
    bool isEnabled() const override { return false; }
    bool enable() override { return false; }
    bool disable() override { return false; }
};

// The feed's answers are queued: each poll takes the next one.
struct FeedSession : Session {
    FeedSession()
    {
        // The lambda reads answers through this, so a session must stay where it was built. A
        // request other than a GET of the feed, or a poll with the queue empty, gets nullopt and
        // is not answered here.
        server.setFallback([this](const RecordedRequest &r) -> std::optional<Reply> {
            if (r.method != "GET" || r.path != feedPath || answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        });
    }

    // The first poll takes the current state; events after it are new.
    AppShell &openAndBootstrap(ShellOpeners openers = {})
    {
        AppShell &shell = open(menu, 1200, std::move(openers));
        // An empty first answer with next id 10; this is why the tests number their new events
        // from 11 up.
        poll(feedAnswer({}, 10));
        return shell;
    }

    // Queues the answer before polling, since the request takes the front of the queue at once.
    // Running the poll directly and awaiting it means its effects can be checked on the next line
    // without a timer. Answers left over from earlier would be served first.
    void poll(Reply answer)
    {
        answers.append(std::move(answer));
        awaitTask(feed._poll());
    }

    // One poll that brings `events` as new ones.
    void deliver(json::array events) { poll(feedAnswer(std::move(events), 99)); }

    QList<Reply> answers;
};

} // namespace

class AppShellFeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The notice is looked up through free functions, not through a session, so one left standing
    // could be taken for the next test's own.
    void cleanup() { hideSnack(); }

    void onlyHotelEventsMoveTheCounter_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("notice");

        // The same type three times gives three ticks: the counter moves per event, not per poll.
        QTest::newRow("three rooms made dirty")
            << QStringList(3, u"pms.room.dirty"_s) << 3 << false;
        QTest::newRow("a CRM lead") << QStringList{u"crm.lead.created"_s} << 0 << false;
        QTest::newRow("a new booking") << QStringList{u"pms.booking.created"_s} << 1 << true;
        QTest::newRow("other hotel events")
            << QStringList{u"pms.booking.updated"_s, u"pms.room.clean"_s} << 2 << false;
        // A hotel event starts with "pms." including the dot and in lower case; "pmsx.", "PMS."
        // and the bare "pms" each miss that.
        QTest::newRow("the prefix is exact")
            << QStringList{u"pmsx.room.dirty"_s, u"PMS.room.dirty"_s, u"pms"_s} << 0 << false;
    }
    void onlyHotelEventsMoveTheCounter()
    {
        QFETCH(QStringList, types);
        QFETCH(int, ticks);
        QFETCH(bool, notice);
        FeedSession s;
        AppShell &shell = s.openAndBootstrap();
        QTRY_VERIFY(s.hotelLoaded());
        // The spy and the page pointer are taken after the hotel page has loaded, so that start-up
        // does not count as a change.
        QSignalSpy moved(&shell.pmsTick(), &EventCounter::changed);
        const QPointer<QWidget> page = shell.contentPage();

        json::array events;
        // size() is read before the push, so the ids run 11, 12, 13. All lie above the 10 of the
        // first poll.
        for (const QString &type : types)
            events.push_back(feedEvent(11 + qint64(events.size()), type, 40));
        s.deliver(std::move(events));

        QCOMPARE(shell.pmsTick().value(), ticks);
        // changed fires once per tick: three dirty rooms give three signals, not a single one with
        // the final value.
        QCOMPARE(moved.size(), ticks);
        QCOMPARE(currentSnack() != nullptr, notice);
        // The counter rebuilds nothing in the frame.
        QCOMPARE(shell.contentPage(), page.data());
    }

    // An answer of thousands of new bookings: the window shows a notice for those the feed
    // keeps, and the feed polls on.
    void hugeAnswerLeavesTheFeedPolling()
    {
        FeedSession s;
        s.server.expectUnscripted(); // the polls after the last scripted answer
        AppShell &shell = s.openAndBootstrap();
        QTRY_VERIFY(s.hotelLoaded());
        json::array events;
        // Ids 11 to 20010, all new bookings, which is the type that raises a notice as well as
        // moving the counter.
        for (qint64 id = 11; id < 11 + 20000; ++id)
            events.push_back(feedEvent(id, u"pms.booking.created"_s, 40));
        s.deliver(std::move(events));
        // Of the 20000 events just maxEvents are counted: what the feed does not keep never
        // reaches the counter.
        QCOMPARE(shell.pmsTick().value(), int(NotificationsFeed::maxEvents));
        s.feed.setInterval(std::chrono::milliseconds(50));
        // Two answers, because the first timed poll alone would not show that another follows. The
        // queue runs empty once both have been taken.
        s.answers.append(feedAnswer({}, 99));
        s.answers.append(feedAnswer({}, 99));
        s.feed.start();
        QTRY_VERIFY(s.answers.isEmpty());
        s.feed.stop();
    }

    void newBookingNoticeWithItsBooking()
    {
        FeedSession s;
        s.server.on("POST", u"/api/v1/notifications/42/read"_s, Reply::ok());
        QList<qint64> opened;
        // Stands in for the booking window and notes which id it was asked for. s.shell is read
        // when the button is clicked, by which time the shell exists. A failed QCOMPARE leaves
        // just the lambda, before the id is added, so the comparison of opened fails too.
        AppShell &shell =
            s.openAndBootstrap({.bookingDetail = [&](QWidget *context, qint64 id,
                                                     const ModuleContext &ctx, PmsRepository &pms) {
                QCOMPARE(context, s.shell.get());
                QCOMPARE(asStr(member(ctx.user(), "name")), u"Nguyễn Thị Lan"_s);
                QCOMPARE(&pms, &s.shell->repositories().pms);
                opened << id;
            }});
        QTRY_VERIFY(s.hotelLoaded());

        s.deliver({feedEvent(42, u"pms.booking.created"_s, 42,
                             {{"guest", "Trần Văn An"},
                              {"checkin", "2026-10-02"},
                              {"checkout", "2026-10-05"},
                              {"source", "Booking.com"}})});
        // Built from the event: guest, then entity id, the two dates and the source in brackets.
        QCOMPARE(noticeText(),
                 u"Booking mới: Trần Văn An  (#42  •  2026-10-02 → 2026-10-05  •  Booking.com)"_s);
        auto *action = currentSnack()->findChild<QPushButton *>(u"snackAction"_s);
        QVERIFY(action);
        QCOMPARE(action->text(), u"Xem"_s);
        // The event has no read mark, yet counts as unread because it came after the first poll.
        QCOMPARE(s.feed.unreadCount(), 1);

        QTest::mouseClick(action, Qt::LeftButton);
        QCOMPARE(opened, QList<qint64>{42});
        // The count drops at once on the click, while the POST and the closing of the notice are
        // waited for, as they finish later from the event loop.
        QCOMPARE(s.feed.unreadCount(), 0);
        QTRY_COMPARE(s.server.requestsTo("POST", u"/api/v1/notifications/42/read"_s).size(), 1);
        QTRY_VERIFY(!currentSnack());
        Q_UNUSED(shell);
    }

    void newBookingNoticeWithoutBookingClosesAfter12Seconds()
    {
        FeedSession s;
        s.openAndBootstrap();
        QTRY_VERIFY(s.hotelLoaded());
        s.deliver({feedEvent(12, u"pms.booking.created"_s)});
        // The event's own id is 12, yet nothing follows "#": the number is the entity id, which is
        // null here. Missing guest, dates and source are left out, and with no booking to open
        // there is no button.
        QCOMPARE(noticeText(), u"Booking mới  (#)"_s);
        QVERIFY(!currentSnack()->findChild<QPushButton *>(u"snackAction"_s));
        // The delay is compared as a value, 12000 ms, before the notice is made to time out.
        QCOMPARE(noticeClosesAfter(), std::optional(std::chrono::milliseconds(12000)));
        runNoticeTimeOut();
        QTRY_VERIFY(!currentSnack());
    }

    void newBookingBringsTheHiddenWindowBack()
    {
        FeedSession s;
        AppShell &shell = s.openAndBootstrap();
        QTRY_VERIFY(s.hotelLoaded());
        DesktopPlatform platform;
        // DesktopShell gets its surroundings through this struct, so the test decides that a tray
        // exists. It is moved into init, which must finish before the window is hidden.
        platform.autostart = std::make_unique<NoAutostart>();
        platform.trayAvailable = true;
        awaitTask(DesktopShell::init(&shell, std::move(platform)));
        shell.hide();

        // A room event comes first as the counter-check: it must leave the window hidden, so that
        // the booking alone accounts for its return.
        s.deliver({feedEvent(13, u"pms.room.dirty"_s)});
        QVERIFY(!shell.isVisible());
        s.deliver({feedEvent(14, u"pms.booking.created"_s, 77)});
        QTRY_VERIFY(shell.isVisible());
        QVERIFY(currentSnack());
    }

    void unreadCountReachesTheBadgeAndTheTray()
    {
        FeedSession s;
        s.server.on("POST", u"/api/v1/notifications/read-all"_s, Reply::ok());
        // Opens without the usual empty first poll, because the treatment of that very poll is
        // what is tested.
        AppShell &shell = s.open(menu);
        QTRY_VERIFY(s.hotelLoaded());
        DesktopPlatform platform;
        platform.autostart = std::make_unique<NoAutostart>();
        platform.trayAvailable = true;
        awaitTask(DesktopShell::init(&shell, std::move(platform)));
        QSystemTrayIcon *tray = DesktopShell::instance()->trayIcon();
        auto *badge = shell.findChild<QLabel *>(u"unreadBadge"_s);
        QVERIFY(!badge->isVisible());

        // Right after sign-in only the events marked false count.
        s.poll(feedAnswer({feedEvent(1, u"pms.room.dirty"_s, 1, {}, false),
                           feedEvent(2, u"crm.task.due"_s, 2, {}, false),
                           feedEvent(3, u"crm.task.due"_s, 3, {}, nullptr)},
                          3));
        // Two of three: events 1 and 2 are marked false, event 3 is null. The CRM event counts as
        // well, unlike in the hotel counter.
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), u"2"_s);
        QCOMPARE(tray->toolTip(), u"PALORA QUENTA — 2 thông báo chưa đọc"_s);

        // Badge and tooltip change before the server has answered; the POST is waited for
        // afterwards.
        s.feed.markAllRead();
        QVERIFY(!badge->isVisible());
        QCOMPARE(tray->toolTip(), u"PALORA QUENTA"_s);
        QTRY_COMPARE(s.server.requestsTo("POST", u"/api/v1/notifications/read-all"_s).size(), 1);
    }

    void bellOpensTheNotificationPanel()
    {
        FeedSession s;
        int opened = 0;
        // The opener compares addresses, so the panel must get the session's own feed and the
        // shell's own repository, not copies.
        AppShell &shell =
            s.open(menu, 1200,
                   {.notificationPanel = [&](QWidget *context, const ModuleContext &,
                                             NotificationsFeed &feed, PmsRepository &pms) {
                       QCOMPARE(context, s.shell.get());
                       QCOMPARE(&feed, &s.feed);
                       QCOMPARE(&pms, &s.shell->repositories().pms);
                       ++opened;
                   }});
        QTRY_VERIFY(s.hotelLoaded());
        auto *bell = shell.findChild<QToolButton *>(u"notificationBell"_s);
        QCOMPARE(bell->toolTip(), u"Thông báo"_s);
        QTest::mouseClick(bell, Qt::LeftButton);
        // One click opens one panel; a failed comparison inside the opener would return before the
        // increment and leave 0.
        QCOMPARE(opened, 1);
    }
};

QTEST_MAIN(AppShellFeedTest)
#include "app_shell_feed_test.moc"
