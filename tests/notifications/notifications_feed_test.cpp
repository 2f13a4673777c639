// The notification feed against the test server: the first poll and the following ones, the
// 200-event limit, read marks here and on the server, failed polls, and the timer.

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "notifications/notifications_feed.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Lets a Reply be stored in a QVariant, as the data column of failedPollChangesNothing() needs.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Reply)

namespace {

using Pairs = QList<QPair<QString, QString>>;

const QString feedPath = u"/api/v1/notifications"_s;

// The server is declared first because the client asks for its address while being built, and the
// feed needs the client. They are destroyed in reverse, so the server goes last. Call settle()
// first when requests may still be under way.
struct Session {
    Session()
        : api(
              server.baseUrl(), [] { return u"tok"_s; }, [] { return noRefresh(); }),
          feed(api)
    {
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    TestServer server;
    ApiClient api;
    NotificationsFeed feed;
};

// An event as the server sends it; `read` left out when none.
json::object ev(qint64 id, std::optional<bool> read = std::nullopt,
                std::string_view type = "pms.booking.created")
{
    // The values follow from the id, so event 3 has entity 1003 and the code "BK3". Tests use them
    // to check that the right event was passed on.
    json::object e{{"id", id},
                   {"type", type},
                   {"entity_type", "booking"},
                   {"entity_id", 1000 + id},
                   {"hotel_id", 3},
                   {"created_at", "2026-03-14T09:30:00+07:00"},
                   {"data", json::object{{"code", "BK" + std::to_string(id)}}}};
    if (read)
        e["read"] = *read;
    return e;
}

// The next id is given separately from the events, so a test can script an empty answer that still
// moves it on.
Reply answer(const QList<json::object> &events, qint64 next)
{
    json::array list;
    for (const json::object &e : events)
        list.push_back(e);
    return Reply::ok(json::object{{"events", list}, {"next_after_id", next}});
}

QList<qint64> ids(const QList<AppEvent> &events)
{
    QList<qint64> out;
    for (const AppEvent &e : events)
        out.append(e.id);
    return out;
}

QList<qint64> announced(const QSignalSpy &spy)
{
    // Reads the event from each recorded signal, in the order of emission, so the result also
    // shows the order of the announcements.
    QList<qint64> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).value<AppEvent>().id);
    return out;
}

AppEvent withId(qint64 id)
{
    // Only the id is set. That is enough for isRead(), and it lets a test ask about events that
    // the feed has already dropped.
    AppEvent e;
    e.id = id;
    return e;
}

// Lets the polls and read marks under way finish before the log is read (and before the
// client goes).
void settle(Session &s)
{
    // First the read marks run out, then a ping is sent behind everything else. Its answer comes
    // after those of the requests sent before it, so the log is complete when this returns.
    QTRY_COMPARE(s.feed.pendingReadMarks(), 0);
    s.server.on("GET", u"/api/v1/ping"_s, Reply::ok());
    awaitTask(s.api.get(u"/api/v1/ping"_s));
}

} // namespace

class NotificationsFeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eventFromJson();
    void firstPollCountsUnmarkedEventsAsRead();
    void laterPollsPrependAndAnnounce();
    void emptyLaterAnswerTellsNobody();
    void keepsThe200Newest();
    void eventsAreNotMergedById();
    void failedPollChangesNothing_data();
    void failedPollChangesNothing();
    void failedFirstPollStaysUnbootstrapped();
    void overlappingPollIsSkipped();
    void markReadPostsOnce();
    void markReadKeepsMarkWhenServerFails();
    void markAllRead();
    void startPollsAtOnceThenOnTheTimer();
    void pollsGoOnAfterAHugeAnswer();
    void disposeDropsTheAnswerUnderWay();
};

void NotificationsFeedTest::eventFromJson()
{
    json::object o = ev(5, false);
    // An id sent as text is accepted and becomes the number 12, while data that is not an object
    // is replaced by an empty one.
    o["entity_id"] = "12";
    o["data"] = json::array{1, 2};
    const AppEvent e = AppEvent::fromJson(o);
    QCOMPARE(e.id, 5);
    QCOMPARE(e.type, u"pms.booking.created"_s);
    QCOMPARE(e.entityType, u"booking"_s);
    QCOMPARE(e.entityId, 12);
    QCOMPARE(e.createdAt, u"2026-03-14T09:30:00+07:00"_s);
    QVERIFY(e.data.empty()); // not an object
    QCOMPARE(e.read, false);

    // A 1 is not taken as true, and a missing entity id is no error; the event is still built.
    o["read"] = 1; // not a boolean
    o.erase("entity_id");
    const AppEvent loose = AppEvent::fromJson(o);
    QVERIFY(!loose.read);
    QVERIFY(!loose.entityId);
}

void NotificationsFeedTest::firstPollCountsUnmarkedEventsAsRead()
{
    Session s;
    // Event 1 is marked read and event 2 has no mark, which leaves 3 and 4 as the two unread ones.
    s.server.on("GET", feedPath, answer({ev(1, true), ev(2), ev(3, false), ev(4, false)}, 4));
    QSignalSpy changed(&s.feed, &NotificationsFeed::changed);
    QSignalSpy fresh(&s.feed, &NotificationsFeed::onNewEvent);

    awaitTask(s.feed._poll());

    // The first poll asks for the latest 30 events, since there is no id yet to continue from.
    QCOMPARE(s.server.last().query, (Pairs{{u"latest"_s, u"1"_s}, {u"limit"_s, u"30"_s}}));
    QCOMPARE(ids(s.feed.events()), (QList<qint64>{4, 3, 2, 1}));
    QCOMPARE(s.feed.unreadCount(), 2);
    QVERIFY(s.feed.isRead(withId(2))); // no mark right after sign-in counts as read
    QVERIFY(!s.feed.isRead(withId(3)));
    // One signal covers the whole answer, however many events it holds. None of them is announced
    // as new, because they were there before the feed started.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(fresh.size(), 0);
    QVERIFY(s.feed.isBootstrapped());
    QCOMPARE(s.feed.nextAfterId(), 4);
}

void NotificationsFeedTest::laterPollsPrependAndAnnounce()
{
    Session s;
    s.server.on("GET", feedPath, answer({ev(1, true), ev(2, false)}, 2));
    s.server.on("GET", feedPath, answer({ev(3), ev(4, true), ev(5, false)}, 5));
    s.server.on("GET", feedPath, answer({}, 5));
    awaitTask(s.feed._poll());
    // The spies are created after the first poll, so they count what the second one does and
    // nothing else.
    QSignalSpy changed(&s.feed, &NotificationsFeed::changed);
    QSignalSpy fresh(&s.feed, &NotificationsFeed::onNewEvent);

    awaitTask(s.feed._poll());

    QCOMPARE(s.server.last().query, (Pairs{{u"after_id"_s, u"2"_s}}));
    QCOMPARE(ids(s.feed.events()), (QList<qint64>{5, 4, 3, 2, 1}));
    // Later on, no mark means unread.
    QVERIFY(!s.feed.isRead(withId(3)));
    QVERIFY(s.feed.isRead(withId(4)));
    // Events 2, 3 and 5 are unread: 2 from the first poll, 3 because it has no mark and 5 because
    // it says so.
    QCOMPARE(s.feed.unreadCount(), 3);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(announced(fresh), (QList<qint64>{3, 4, 5})); // oldest first
    const AppEvent first = fresh.at(0).at(0).value<AppEvent>();
    QCOMPARE(first.entityId, 1003);
    QCOMPARE(asStr(member(first.data, "code")), u"BK3"_s);

    awaitTask(s.feed._poll());
    QCOMPARE(s.server.last().query, (Pairs{{u"after_id"_s, u"5"_s}}));
}

void NotificationsFeedTest::emptyLaterAnswerTellsNobody()
{
    Session s;
    s.server.on("GET", feedPath, answer({ev(1, false)}, 1));
    // The next id jumps from 1 to 9 without any event, so the third query shows whether the feed
    // took it over.
    s.server.on("GET", feedPath, answer({}, 9));
    s.server.on("GET", feedPath, answer({}, 9));
    awaitTask(s.feed._poll());
    QSignalSpy changed(&s.feed, &NotificationsFeed::changed);
    QSignalSpy fresh(&s.feed, &NotificationsFeed::onNewEvent);

    awaitTask(s.feed._poll());

    QCOMPARE(changed.size(), 0);
    QCOMPARE(fresh.size(), 0);
    QCOMPARE(ids(s.feed.events()), (QList<qint64>{1}));
    // The next id still moves on.
    awaitTask(s.feed._poll());
    QCOMPARE(s.server.last().query, (Pairs{{u"after_id"_s, u"9"_s}}));
}

void NotificationsFeedTest::keepsThe200Newest()
{
    Session s;
    s.server.on("GET", feedPath, answer({ev(1, true), ev(2, false)}, 2));
    QList<json::object> many;
    // Brings 250 events, the even ids marked read and the odd ones unmarked, so unread. With the
    // two from the first poll that makes 252, and the limit of 200 must drop ids 1 to 52.
    for (qint64 id = 3; id <= 252; ++id)
        many.append(ev(id, id % 2 == 0 ? std::optional<bool>(true) : std::nullopt));
    s.server.on("GET", feedPath, answer(many, 252));
    awaitTask(s.feed._poll());
    QSignalSpy fresh(&s.feed, &NotificationsFeed::onNewEvent);

    awaitTask(s.feed._poll());

    const QList<AppEvent> &kept = s.feed.events();
    QCOMPARE(kept.size(), 200);
    QCOMPARE(kept.first().id, 252);
    QCOMPARE(kept.last().id, 53);
    // Marks of the dropped events are forgotten; the kept ones keep theirs.
    QVERIFY(!s.feed.isRead(withId(1)));
    // Events 1 and 52 both arrived marked read. They count as not read now only because their
    // marks went when they were dropped.
    QVERIFY(!s.feed.isRead(withId(52)));
    QVERIFY(s.feed.isRead(withId(54)));
    // From 53 to 251 in steps of two there are (251 - 53) / 2 + 1 = 100 ids.
    QCOMPARE(s.feed.unreadCount(), 100); // the odd ids 53..251
    // Only the kept events are announced, oldest first.
    QCOMPARE(announced(fresh).size(), 200);
    // Events 3 to 52 were new as well, but fell to the limit within the same answer and are never
    // announced.
    QCOMPARE(announced(fresh).first(), 53);
    QCOMPARE(announced(fresh).last(), 252);
}

void NotificationsFeedTest::eventsAreNotMergedById()
{
    Session s;
    s.server.on("GET", feedPath, answer({ev(1, false)}, 1));
    s.server.on("GET", feedPath, answer({ev(2)}, 2));
    s.server.on("GET", feedPath, answer({ev(2)}, 2));
    awaitTask(s.feed._poll());
    QSignalSpy fresh(&s.feed, &NotificationsFeed::onNewEvent);

    awaitTask(s.feed._poll());
    awaitTask(s.feed._poll());

    // The same id sent twice is kept twice, announced twice and counted twice as unread: two
    // entries for 2 and one for 1 make 3.
    QCOMPARE(ids(s.feed.events()), (QList<qint64>{2, 2, 1}));
    QCOMPARE(announced(fresh), (QList<qint64>{2, 2}));
    QCOMPARE(s.feed.unreadCount(), 3);
}

void NotificationsFeedTest::failedPollChangesNothing_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("debugLine"); // a pattern

    // Builds an answer with event 7 that is wrong in one field: null removes the key, another
    // value replaces it. The answer would otherwise be taken, so each row tests a single
    // requirement.
    const auto withEvent = [](std::string_view key, json::value v) {
        json::object e = ev(7);
        if (v.is_null())
            e.erase(key);
        else
            e[key] = v;
        return answer({e}, 7);
    };
    // A refusal in the server's own format is logged with the server's message, so the pattern can
    // spell it out. For broken answers only the start of the line is fixed.
    QTest::newRow("server refuses")
        << Reply::fail(u"Máy chủ đang bảo trì"_s, 503)
        << u"^\\[NotificationsFeed\\] poll failed: Máy chủ đang bảo trì$"_s;
    QTest::newRow("no envelope") << Reply::raw("<html>502</html>", "text/html", 502)
                                 << u"^\\[NotificationsFeed\\] poll failed: .*502.*$"_s;
    QTest::newRow("events not a list")
        << Reply::ok(json::object{{"events", json::object{}}, {"next_after_id", 7}})
        << u"^\\[NotificationsFeed\\] poll failed: .+$"_s;
    QTest::newRow("event not an object")
        << Reply::ok(json::object{{"events", json::array{7}}, {"next_after_id", 7}})
        << u"^\\[NotificationsFeed\\] poll failed: .+$"_s;
    QTest::newRow("id missing") << withEvent("id", nullptr) << u"poll failed: .+"_s;
    QTest::newRow("id not a number") << withEvent("id", "bảy") << u"poll failed: .+"_s;
    QTest::newRow("type missing") << withEvent("type", nullptr) << u"poll failed: .+"_s;
    QTest::newRow("type not text") << withEvent("type", 5) << u"poll failed: .+"_s;
    QTest::newRow("entity_type missing")
        << withEvent("entity_type", nullptr) << u"poll failed: .+"_s;
    QTest::newRow("created_at missing") << withEvent("created_at", nullptr) << u"poll failed: .+"_s;
    QTest::newRow("next_after_id missing")
        << Reply::ok(json::object{{"events", json::array{ev(7)}}}) << u"poll failed: .+"_s;
    // The events in this answer are good and only the next id is not a whole number. The answer
    // must still be refused as a whole, without event 7 being added.
    QTest::newRow("next_after_id not whole")
        << Reply::ok(json::object{{"events", json::array{ev(7)}}, {"next_after_id", 7.5}})
        << u"poll failed: .+"_s;
}

void NotificationsFeedTest::failedPollChangesNothing()
{
    QFETCH(Reply, reply);
    QFETCH(QString, debugLine);

    Session s;
    s.server.on("GET", feedPath, answer({ev(1, false), ev(2, true)}, 2));
    s.server.on("GET", feedPath, reply);
    s.server.on("GET", feedPath, answer({}, 2));
    awaitTask(s.feed._poll());
    QSignalSpy changed(&s.feed, &NotificationsFeed::changed);
    QSignalSpy fresh(&s.feed, &NotificationsFeed::onNewEvent);

    // Has to come before the poll that writes the line. Qt Test also fails the test if the
    // expected message never appears, so this checks the logging too.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(debugLine));
    awaitTask(s.feed._poll());

    QCOMPARE(ids(s.feed.events()), (QList<qint64>{2, 1}));
    QCOMPARE(s.feed.unreadCount(), 1);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(fresh.size(), 0);
    // The bad answers name 7 or no id at all. Staying at 2 means that nothing was taken over from
    // them and no event is skipped.
    QCOMPARE(s.feed.nextAfterId(), 2);
    // The next tick asks the same again.
    awaitTask(s.feed._poll());
    QCOMPARE(s.server.last().query, (Pairs{{u"after_id"_s, u"2"_s}}));
}

void NotificationsFeedTest::failedFirstPollStaysUnbootstrapped()
{
    Session s;
    s.server.on("GET", feedPath, Reply::fail(u"Lỗi"_s, 500));
    s.server.on("GET", feedPath, answer({ev(3, false)}, 3));
    QTest::ignoreMessage(QtDebugMsg, "[NotificationsFeed] poll failed: Lỗi");
    awaitTask(s.feed._poll());
    QVERIFY(!s.feed.isBootstrapped());

    QSignalSpy fresh(&s.feed, &NotificationsFeed::onNewEvent);
    awaitTask(s.feed._poll());
    // After a failure the feed asks for the latest events again. This answer therefore counts as
    // the first one, so its event is unread but not announced.
    QCOMPARE(s.server.last().query, (Pairs{{u"latest"_s, u"1"_s}, {u"limit"_s, u"30"_s}}));
    QVERIFY(s.feed.isBootstrapped());
    QCOMPARE(fresh.size(), 0);
    QCOMPARE(s.feed.unreadCount(), 1);
}

void NotificationsFeedTest::overlappingPollIsSkipped()
{
    Session s;
    // The server holds this answer back until release(), which keeps the first poll open for as
    // long as the test needs.
    s.server.on("GET", feedPath, answer({ev(1, false)}, 1).held());
    auto slow = s.feed._poll();
    awaitTask(s.feed._poll()); // skipped at once: the first is under way
    // The second call has returned before even the first request reached the server, so it did not
    // wait for that poll.
    QCOMPARE(s.server.requests().size(), 0);
    QTRY_COMPARE(s.server.heldAnswers(), 1);
    awaitTask(s.feed._poll()); // skipped still, while its answer waits
    s.server.release();

    awaitTask(std::move(slow));
    // One request for three calls: the skipped polls are dropped and not made up for later.
    QCOMPARE(s.server.requests().size(), 1);
    QCOMPARE(s.feed.unreadCount(), 1);
}

void NotificationsFeedTest::markReadPostsOnce()
{
    Session s;
    s.server.on("GET", feedPath, answer({ev(3, false), ev(4, false)}, 4));
    s.server.on("POST", u"/api/v1/notifications/3/read"_s, Reply::ok());
    awaitTask(s.feed._poll());
    QSignalSpy changed(&s.feed, &NotificationsFeed::changed);
    // The list is newest first, so index 1 is event 3. The copy stays usable whatever the feed
    // does to its list.
    const AppEvent three = s.feed.events().at(1);

    s.feed.markRead(three);
    s.feed.markRead(three);

    QVERIFY(s.feed.isRead(three));
    QCOMPARE(s.feed.unreadCount(), 1);
    // The second call finds the event already read and does nothing: no further signal and no
    // second request.
    QCOMPARE(changed.size(), 1);
    settle(s);
    const auto posts = s.server.requestsTo("POST", u"/api/v1/notifications/3/read"_s);
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.first().body, "{}"); // post() without a body of its own
}

void NotificationsFeedTest::markReadKeepsMarkWhenServerFails()
{
    Session s;
    s.server.on("GET", feedPath, answer({ev(3, false)}, 3));
    s.server.on("POST", u"/api/v1/notifications/3/read"_s, Reply::fail(u"Lỗi"_s, 500));
    awaitTask(s.feed._poll());

    s.feed.markRead(s.feed.events().first());
    settle(s);

    QCOMPARE(s.server.requestsTo("POST", u"/api/v1/notifications/3/read"_s).size(), 1);
    // The local mark is not taken back when the server refuses it, so the event does not turn
    // unread again in front of the user.
    QCOMPARE(s.feed.unreadCount(), 0);
}

void NotificationsFeedTest::markAllRead()
{
    Session s;
    // Three different candidates for the id: 8 is the last unread event, 10 the highest id but
    // already read, and 9 the highest unread id, which is the one to be sent.
    s.server.on("GET", feedPath,
                answer({ev(7, false), ev(9, false), ev(8, false), ev(10, true)}, 10));
    s.server.on("POST", u"/api/v1/notifications/read-all"_s, Reply::fail(u"Lỗi"_s, 500));
    awaitTask(s.feed._poll());
    QSignalSpy changed(&s.feed, &NotificationsFeed::changed);

    s.feed.markAllRead();
    QCOMPARE(s.feed.unreadCount(), 0);
    // Three events change, but listeners are told once.
    QCOMPARE(changed.size(), 1);
    settle(s);
    const auto posts = s.server.requestsTo("POST", u"/api/v1/notifications/read-all"_s);
    QCOMPARE(posts.size(), 1);
    QVERIFY(posts.first().json);
    QCOMPARE(*posts.first().json, json::value(json::object{{"up_to_id", 9}}));
    // The id must go out as a JSON integer and not as text or a fraction.
    QVERIFY(member(*posts.first().json, "up_to_id").is_int64());

    // Nothing left unread: nothing is posted, nobody is told.
    s.feed.markAllRead();
    settle(s);
    QCOMPARE(s.server.requestsTo("POST", u"/api/v1/notifications/read-all"_s).size(), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(s.feed.unreadCount(), 0); // the failed request kept the local marks
}

void NotificationsFeedTest::startPollsAtOnceThenOnTheTimer()
{
    Session s;
    s.server.on("GET", feedPath, answer({ev(1, false)}, 1));
    s.server.on("GET", feedPath, answer({}, 1));
    QCOMPARE(s.feed.interval(), 15000ms);
    // With an hour between ticks, the request seen below can only come from start() itself.
    s.feed.setInterval(1h);

    s.feed.start();
    QVERIFY(s.feed.isRunning());
    QTRY_COMPARE(s.server.requests().size(), 1); // at once, not after the interval
    QTRY_VERIFY(s.feed.isBootstrapped());

    // The new interval must apply to the timer already running, otherwise the next tick would be
    // an hour away. The last scripted answer serves all further polls.
    s.feed.setInterval(20ms);
    QTRY_VERIFY(s.server.requests().size() >= 4);
    QCOMPARE(s.server.last().query, (Pairs{{u"after_id"_s, u"1"_s}}));

    s.feed.stop();
    QVERIFY(!s.feed.isRunning());
    // Polls already sent are allowed to finish first. The spy comes afterwards, so neither they
    // nor the ping count as requests made after stop().
    settle(s);
    QSignalSpy more(&s.server, &TestServer::requestReceived);
    // 200 ms is ten times the interval, long enough for a timer still running to show itself.
    QVERIFY(!more.wait(200));
}

void NotificationsFeedTest::pollsGoOnAfterAHugeAnswer()
{
    Session s;
    s.server.on("GET", feedPath, answer({ev(1, false)}, 1));
    QList<json::object> many;
    for (qint64 id = 2; id <= 20001; ++id)
        many.append(ev(id, false));
    // 20,000 events in one answer, a hundred times what the feed keeps. Taking them in may last
    // longer than the 50 ms between ticks.
    s.server.on("GET", feedPath, answer(many, 20001));
    s.server.on("GET", feedPath, answer({}, 20001));
    QSignalSpy fresh(&s.feed, &NotificationsFeed::onNewEvent);
    s.feed.setInterval(50ms);
    s.feed.start();
    QTRY_COMPARE(s.feed.nextAfterId(), 20001);
    // The ticks after the huge answer still ask for what came after it.
    const qsizetype asked = s.server.requests().size();
    // Three more requests show that the timer survived and that no poll is left marked as under
    // way, which would make the feed skip all later ones.
    QTRY_VERIFY(s.server.requests().size() >= asked + 3);
    QCOMPARE(s.server.last().query, (Pairs{{u"after_id"_s, u"20001"_s}}));
    QCOMPARE(s.feed.events().size(), NotificationsFeed::maxEvents);
    QCOMPARE(s.feed.events().first().id, 20001);
    s.feed.stop();
    settle(s);
}

void NotificationsFeedTest::disposeDropsTheAnswerUnderWay()
{
    Session s;
    // The delay leaves time to dispose of the feed after the server has the request but before it
    // answers.
    s.server.on("GET", feedPath, answer({ev(1, false)}, 1).withDelay(200));
    QSignalSpy changed(&s.feed, &NotificationsFeed::changed);
    s.feed.start();
    QTRY_COMPARE(s.server.requests().size(), 1);

    s.feed.dispose();
    QVERIFY(!s.feed.isRunning());
    // A request sent after the poll's is answered after it.
    awaitTask(s.api.get(feedPath));

    // The late answer has arrived by now and must have left no trace: no signal and no events.
    QCOMPARE(changed.size(), 0);
    QVERIFY(s.feed.events().isEmpty());
    // A disposed feed stays off: start() does not bring the timer back, and markAllRead() sends
    // nothing.
    s.feed.start();
    s.feed.markAllRead();
    QVERIFY(!s.feed.isRunning());
    // The two requests are the feed's one poll and the one this test sent by hand.
    QCOMPARE(s.server.requests().size(), 2);
}

QTEST_MAIN(NotificationsFeedTest)
#include "notifications_feed_test.moc"
