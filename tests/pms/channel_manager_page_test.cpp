// The channel manager page against the test server: the providers card, the busy rule, the
// provider actions with their notices and reloads, the Channex property list and the API log.

#include "channel_test_desk.h"
#include "core/kit/web_badge.h"
#include "support/client_wait.h"
#include "support/url_sink.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace channeltest;
namespace json = boost::json;

namespace {

// One flag sets both the active state, sent as 1 or 0, and the webhook state, sent as a boolean. A
// property that is off therefore also counts as unregistered. The channel's id is derived from the
// row id, so 11 gives "cx-11", which lets a test tell the two apart in a request.
json::object channexProperty(qint64 id, const char *name, bool on, json::array mappings = {})
{
    return {{"id", id},
            {"name", name},
            {"is_active", on ? 1 : 0},
            {"channel_property_id", "cx-" + std::to_string(id)},
            {"hotel_id", 5},
            {"hotel_name", "Biển Ngọc"},
            {"push_delay", 30},
            {"webhook_registered", on},
            {"mappings", mappings}};
}

// The channel's rate plan name is always empty here, so the last column of a mapping row has to
// show its placeholder. An empty code or channel room exercises the same handling in the other
// columns.
json::object mapping(const char *type, const char *code, const char *channelRoom)
{
    return {{"room_type_name", type},
            {"room_type_code", code},
            {"rate_plan_name", "Giá tiêu chuẩn"},
            {"channel_room_type_name", channelRoom},
            {"channel_rate_plan_name", ""}};
}

// Providers in a deliberate order; HLS is in use without being configured.
json::object managerData(const char *provider = "hls", json::array properties = {})
{
    // The "configured" object has no entry for HLS, so the page must read a missing key as not
    // configured. The Channex facts are incomplete as well: the environment is empty and only the
    // availability count is pending, which leaves the page to fill in the rest.
    return {{"provider", provider},
            {"configured", {{"channex", true}, {"beds24", true}, {"cloudbeds", false}}},
            {"providers",
             {{"beds24", "Beds24"},
              {"channex", "Channex"},
              {"hls", "HLS"},
              {"cloudbeds", "Cloudbeds"}}},
            {"channex",
             {{"environment", ""}, {"pending_avail", 4}, {"last_push_at", "2026-12-15 08:00"}}},
            {"properties", properties},
            {"other_mappings", {{"beds24", 7}}}};
}

// Gives 2 mappings on the active property and 1 on the inactive one, 3 in total. The Suite row has
// neither a code nor a channel room, for the checks on empty cells.
json::array twoProperties()
{
    return {channexProperty(11, "Nha Trang", true,
                            {mapping("Deluxe", "DLX", "Deluxe Ocean"), mapping("Suite", "", "")}),
            channexProperty(12, "Villa", false, {mapping("Villa", "VIL", "Pool Villa")})};
}

WebTable *providers(QWidget *page)
{
    // QTRY_VERIFY leaves its function with a plain return, which would not compile in one that
    // returns a pointer, so it sits in a lambda. A timeout records the failure, ends only the
    // lambda and leaves the result null.
    WebTable *table = nullptr;
    [&] { QTRY_VERIFY((table = shown<WebTable>(page, u"channelProviders"_s))); }();
    return table;
}

// Every action control of the providers card and the property list.
QList<WebButton *> actionButtons(QWidget *page)
{
    // The three buttons left out by name stay usable while an action runs and for users without
    // permission. A new button of that kind has to be added here, or the tests that expect the
    // others to be disabled or absent will fail.
    QList<WebButton *> out;
    for (WebButton *b : page->findChildren<WebButton *>()) {
        const QString n = b->objectName();
        if (b->isVisibleTo(page) && n != u"channelOpenWeb"_s && n != u"channelReload"_s &&
            n != u"channelLogsButton"_s)
            out << b;
    }
    return out;
}

} // namespace

// Tests script their own server, open the page and act through widgets found by object name. The
// number of GET requests to managerPath shows whether the page loaded again: the opening makes 1,
// and each reload adds 1. Answers registered for the same route are used in turn, and a single one
// serves repeated requests.
class ChannelManagerPageTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, so a notice from one cannot
    // satisfy the wait for a notice in the next.
    void cleanup() { hideSnack(); }

    void providersFollowTheServerOrderWithBadgesCountsAndActions()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("hls", twoProperties())));
        // The server, the desk and the page are declared in this order so that they are destroyed
        // in reverse: the page goes first, while the client and the server it talks to still
        // exist.
        ChannelDesk desk(server);
        auto page = desk.open();
        WebTable *table = providers(page.get());
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->cellText(0, 0), u"Beds24"_s);
        QCOMPARE(table->cellText(1, 0), u"Channex"_s);
        QCOMPARE(table->cellText(2, 0), u"HLS"_s);
        QCOMPARE(table->cellText(3, 0), u"Cloudbeds"_s);
        // Channex counts every mapping of every property, switched off ones included.
        QCOMPARE(table->cellText(0, 2), u"7"_s);
        // Two mappings of "Nha Trang" and one of "Villa", which is off, make 3. The 7 for Beds24
        // comes from other_mappings instead.
        QCOMPARE(table->cellText(1, 2), u"3"_s);
        // HLS has no entry in other_mappings, and the missing count reads as 0.
        QCOMPARE(table->cellText(2, 2), u"0"_s);
        QCOMPARE(queryOf(server.last()), u"hotel_id=5"_s);

        const QWidget *p = page.get();
        QVERIFY(shown<WebBadge>(p, u"channelInUse_hls"_s));
        // Being in use and being configured are separate facts, so HLS carries both badges at
        // once.
        QVERIFY(shown<WebBadge>(p, u"channelNotConfigured_hls"_s));
        QVERIFY(!shown<WebBadge>(p, u"channelInUse_channex"_s));
        QVERIFY(shown<WebBadge>(p, u"channelConfigured_channex"_s));
        const auto has = [p](const QString &name) { return shown(p, name) != nullptr; };
        // The provider in use, not configured: configure and sync only.
        QVERIFY(has(u"channelConfigure_hls"_s));
        // Sync follows the provider in use, configured or not. Channex below is the opposite case:
        // it is configured but not in use, and has no sync button.
        QVERIFY(has(u"channelSync_hls"_s));
        QVERIFY(!has(u"channelTest_hls"_s));
        QVERIFY(!has(u"channelSelect_hls"_s));
        QVERIFY(!has(u"channelMap_hls"_s));
        // Configured Channex: use and test, its rooms are mapped per property.
        QVERIFY(has(u"channelSelect_channex"_s));
        QVERIFY(has(u"channelTest_channex"_s));
        QVERIFY(!has(u"channelMap_channex"_s));
        QVERIFY(!has(u"channelSync_channex"_s));
        QVERIFY(has(u"channelMap_beds24"_s));
        // Cloudbeds is not configured and so cannot be put in use.
        QVERIFY(!has(u"channelSelect_cloudbeds"_s));
        // The stop button belongs to the card as a whole and appears because some provider is in
        // use.
        QVERIFY(has(u"channelStop"_s));
        // Facts only while Channex is in use.
        QVERIFY(!shown<QLabel>(p, u"channelEnvironment"_s));
    }

    void noChannelInUse_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("none") << u"none"_s;
        // The null string becomes an empty C string on its way into the answer, so this row sends
        // "provider": "" rather than leaving the key out.
        QTest::newRow("empty") << QString();
    }
    void noChannelInUse()
    {
        QFETCH(QString, provider);
        TestServer server;
        // The temporary byte array lives until the end of this statement, and the JSON value has
        // copied the text by then.
        server.on("GET", managerPath, Reply::ok(managerData(provider.toUtf8().constData())));
        ChannelDesk desk(server);
        auto page = desk.open();
        // The absence checks below would also pass on a page that has not loaded yet, so the table
        // is awaited first.
        providers(page.get());
        for (const char *code : {"beds24", "channex", "hls", "cloudbeds"}) {
            QVERIFY(!shown<WebBadge>(page.get(), u"channelInUse_"_s + QLatin1StringView(code)));
            QVERIFY(!shown(page.get(), u"channelSync_"_s + QLatin1StringView(code)));
        }
        QVERIFY(!shown(page.get(), u"channelStop"_s));
    }

    void channexFactsAndEmptyProviders()
    {
        TestServer server;
        json::object data = managerData("channex");
        // Without the provider list the table must still appear, with no rows, and the Channex
        // facts must not depend on it.
        data.erase("providers");
        server.on("GET", managerPath, Reply::ok(data));
        ChannelDesk desk(server);
        auto page = desk.open();
        QCOMPARE(providers(page.get())->rowCount(), 0);
        // The empty environment is shown as a dash.
        QCOMPARE(shown<QLabel>(page.get(), u"channelEnvironment"_s)->text(), u"—"_s);
        // The answer holds 4 pending availability changes and no count for rates and restrictions,
        // so the second number falls back to 0.
        QCOMPARE(shown<QLabel>(page.get(), u"channelPending"_s)->text(),
                 u"tình trạng phòng 4 · giá/hạn chế 0"_s);
        QCOMPARE(shown<QLabel>(page.get(), u"channelLastPush"_s)->text(), u"2026-12-15 08:00"_s);
        QVERIFY(shown<QLabel>(page.get(), u"channelPushNote"_s));
    }

    void withoutPermissionOnlyTheHeaderAndLogButtonsAct()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex", twoProperties())));
        ChannelDesk desk(server);
        // The empty list opens the page without any permission.
        auto page = desk.open({});
        providers(page.get());
        // The property card is awaited before the buttons are gathered; an unloaded page would
        // have none and prove nothing.
        QTRY_VERIFY(shown<QWidget>(page.get(), u"channelProperty_11"_s));
        // The list holds visible buttons, enabled or not, so an empty one means the actions are
        // hidden and not just disabled.
        QVERIFY(actionButtons(page.get()).isEmpty());
        QVERIFY(shown(page.get(), u"channelLogsButton"_s)->isEnabled());
        QVERIFY(shown(page.get(), u"channelReload"_s)->isEnabled());
        // The mappings stay readable for a user who cannot change them.
        QCOMPARE(shown<WebTable>(page.get(), u"propertyMappings_11"_s)->rowCount(), 2);
    }

    // While a test runs everything that acts is disabled and only the test button says so;
    // the answer is a notice, no reload follows, and the busy key goes.
    void testBlocksEveryActionUntilItsAnswer()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex", twoProperties())));
        // The held answer keeps the request open until release(), so the busy state can be
        // examined for as long as the checks need.
        server.on("POST", path("/test-connection"),
                  Reply::ok(json::object{{"success", true}, {"message", ""}}).held());
        ChannelDesk desk(server);
        auto page = desk.open();
        providers(page.get());
        QTRY_VERIFY(shown(page.get(), u"propertyWebhookTest_11"_s));
        press(page.get(), u"channelTest_channex"_s);
        QTRY_COMPARE(server.heldAnswers(), 1);
        // The busy key is the action, a colon and its target. Here the target is a provider code;
        // for the actions of a property it is the row id, as in "whtest:11".
        QCOMPARE(page->busyKey(), std::optional<QString>(u"test:channex"_s));
        auto *test = shown<WebButton>(page.get(), u"channelTest_channex"_s);
        QCOMPARE(test->text(), u"Đang thử..."_s);
        // The sync button of the same provider keeps its caption, so the caption must follow the
        // whole key and not just the provider.
        QCOMPARE(shown<WebButton>(page.get(), u"channelSync_channex"_s)->text(), u"Đồng bộ ngay"_s);
        const QList<WebButton *> all = actionButtons(page.get());
        // Keeps the loop below from passing on a list that is empty or nearly so.
        QVERIFY(all.size() >= 10);
        for (WebButton *b : all)
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(shown(page.get(), u"channelReload"_s)->isEnabled());
        QVERIFY(shown(page.get(), u"channelOpenWeb"_s)->isEnabled());
        QVERIFY(shown(page.get(), u"channelLogsButton"_s)->isEnabled());
        server.release();
        // The answer's message is empty, so the page supplies its own text.
        QTRY_COMPARE(noticeText(), u"Kết nối OK."_s);
        QVERIFY(!noticeIsError());
        // The key is awaited separately from the notice, since the two need not change in the same
        // turn of the event loop. The buttons are gathered again afterwards, in case the page has
        // rebuilt them.
        QTRY_VERIFY(!page->busyKey());
        for (WebButton *b : actionButtons(page.get()))
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        QCOMPARE(shown<WebButton>(page.get(), u"channelTest_channex"_s)->text(),
                 u"Kiểm tra kết nối"_s);
        // Still the opening load alone: a connection test stores nothing that the page would have
        // to read again.
        QCOMPARE(server.requestsTo("GET", managerPath).size(), 1);
        QCOMPARE(jsonText(bodyOf(server.requestsTo("POST", path("/test-connection")).at(0))),
                 QByteArray(R"({"hotel_id":5,"provider":"channex"})"));
    }

    void testAndSyncAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("error");
        // The expected total of page loads, the opening included: 1 means no reload, 2 means one.
        QTest::addColumn<int>("loads");
        QTest::newRow("test refused, own text")
            << u"test"_s << false << u"Sai API key"_s << u"Sai API key"_s << true << 1;
        QTest::newRow("test refused, fixed text")
            << u"test"_s << false << QString() << u"Kết nối thất bại."_s << true << 1;
        QTest::newRow("sync done")
            << u"sync"_s << true << QString() << u"Đã đồng bộ."_s << false << 2;
        QTest::newRow("sync refused still reloads")
            << u"sync"_s << false << u"Hết hạn token"_s << u"Hết hạn token"_s << true << 2;
        QTest::newRow("sync refused, fixed text")
            << u"sync"_s << false << QString() << u"Đã đồng bộ."_s << true << 2;
    }
    void testAndSyncAnswers()
    {
        QFETCH(QString, action);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QFETCH(QString, notice);
        QFETCH(bool, error);
        QFETCH(int, loads);
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        json::object answer{{"success", success}};
        // An empty message leaves the key out altogether, so these rows cover a missing message,
        // where the test with the held answer covers an empty one.
        if (!message.isEmpty())
            answer["message"] = toJson(message);
        const bool sync = action == u"sync"_s;
        server.on("POST", path(sync ? "/sync-now" : "/test-connection"), Reply::ok(answer));
        ChannelDesk desk(server);
        auto page = desk.open();
        providers(page.get());
        press(page.get(), (sync ? u"channelSync_channex"_s : u"channelTest_channex"_s));
        if (sync) {
            // Only the sync asks first. A connection test is sent as soon as its button is
            // pressed.
            ConfirmDialog *q = nullptr;
            QTRY_VERIFY((q = question()));
            QVERIFY(questionText(q).contains(
                u"Kéo đặt phòng mới từ Channex về PMS ngay bây giờ? (việc cron vẫn làm định kỳ)"_s));
            answerQuestion(true);
        }
        QTRY_COMPARE(noticeText(), notice);
        QCOMPARE(noticeIsError(), error);
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), loads);
        QTRY_VERIFY(!page->busyKey());
    }

    // A sync may take the server longer than an ordinary request is allowed.
    void syncOutlivesTheOrdinaryTimeLimit()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        // Both answers take 900 ms, three times the 300 ms limit set below, so the same delay
        // makes the test run out of time and leaves the sync to finish. Keep a clear gap between
        // these numbers if either is changed.
        server.on("POST", path("/sync-now"),
                  Reply::ok(json::object{{"success", true}, {"message", "Đã kéo 2 đặt phòng"}})
                      .withDelay(900));
        server.on("POST", path("/test-connection"),
                  Reply::ok(json::object{{"success", true}}).withDelay(900));
        ChannelDesk desk(server);
        // The limits are shortened before the page opens, so its first load already runs under
        // them.
        desk.api.setTimeLimits(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        auto page = desk.open();
        press(page.get(), u"channelTest_channex"_s);
        // The test got no answer in time. It changes nothing: its check failed, nothing may have
        // been saved and nothing is loaded again.
        QTRY_COMPARE(noticeText(), u"Không nhận được câu trả lời của máy chủ."_s);
        QVERIFY(noticeIsError());
        QTRY_VERIFY(!page->busyKey());
        QCOMPARE(server.requestsTo("GET", managerPath).size(), 1);
        press(page.get(), u"channelSync_channex"_s);
        answerQuestion(true);
        // The 900 ms delay leaves time to see the busy state without holding the answer.
        QTRY_COMPARE(page->busyKey(), std::optional<QString>(u"sync:channex"_s));
        QCOMPARE(textOf(page.get(), u"channelSync_channex"_s), u"Đang đồng bộ..."_s);
        // The sync's answer comes after the ordinary limit and is read; the page loads again.
        QTRY_COMPARE(noticeText(), u"Đã kéo 2 đặt phòng"_s);
        QTRY_VERIFY(!page->busyKey());
        // Compared without waiting: by the time the busy key has gone, the reload must already
        // have reached the server.
        QCOMPARE(server.requestsTo("GET", managerPath).size(), 2);
    }

    // A Beds24 connect changes the stored state: the page reloads however the dialog closes.
    void configurationDialogChangesReloadThePage()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        server.on("GET", path("/config"),
                  Reply::ok(json::object{{"beds24", {{"connected", false}}}}));
        // The answer brings the new configuration with it. The dialog is expected to take its
        // connected state from there, since the answer scripted for the configuration request
        // still says it is not connected.
        server.on("POST", path("/beds24/connect"),
                  Reply::ok(json::object{{"success", true},
                                         {"message", "Đã kết nối"},
                                         {"config", {{"beds24", {{"connected", true}}}}}}));
        ChannelDesk desk(server);
        auto page = desk.open();
        press(page.get(), u"channelConfigure_beds24"_s);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog(u"channelConfigDialog"_s)));
        lineEdit(dialog, u"beds24InviteCode"_s)->setText(u"INV"_s);
        press(dialog, u"beds24ConnectInvite"_s);
        QTRY_COMPARE(noticeText(), u"Đã kết nối"_s);
        QTRY_VERIFY(shown(dialog, u"beds24Disconnect"_s));
        // Escape rejects the dialog, so the reload that follows must come from the change made
        // inside it and not from an accepted result.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), 2);
        QVERIFY(!page->busyKey());
    }

    void testFailureIsAnErrorNotice()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        // Here the request itself fails with status 403, unlike a refusal that arrives as a good
        // answer with "success" false. Both have to end in an error notice and a cleared key.
        server.on("POST", path("/test-connection"), Reply::fail(u"Không có quyền"_s, 403));
        ChannelDesk desk(server);
        auto page = desk.open();
        press(page.get(), u"channelTest_channex"_s);
        QTRY_COMPARE(noticeText(), u"Không có quyền"_s);
        QVERIFY(noticeIsError());
        QTRY_VERIFY(!page->busyKey());
        QTRY_VERIFY(shown(page.get(), u"channelTest_channex"_s)->isEnabled());
    }

    // "Dùng kênh này" and "Ngừng dùng kênh": a question first; no sends nothing, yes sends
    // the provider and reloads; a refusal is a notice and the key goes all the same.
    void selectingAProvider()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        // The two answers are used in order: the first change of provider is accepted, the second
        // refused.
        server.on("PATCH", path("/provider"), Reply::ok());
        server.on("PATCH", path("/provider"), Reply::fail(u"Khóa bởi quản trị"_s));
        ChannelDesk desk(server);
        auto page = desk.open();
        providers(page.get());
        press(page.get(), u"channelSelect_beds24"_s);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = question()));
        QVERIFY(questionText(q).contains(u"Dùng Beds24 làm kênh phân phối của khách sạn này?"_s));
        answerQuestion(false);
        // After a "no" the key must be free at once. That nothing was sent shows further down,
        // where two presses and one "yes" have made a single PATCH.
        QVERIFY(!page->busyKey());
        press(page.get(), u"channelSelect_beds24"_s);
        answerQuestion(true);
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), 2);
        QTRY_VERIFY(!page->busyKey());
        QCOMPARE(server.requestsTo("PATCH", path("/provider")).size(), 1);
        QCOMPARE(jsonText(bodyOf(server.requestsTo("PATCH", path("/provider")).at(0))),
                 QByteArray(R"({"hotel_id":5,"provider":"beds24"})"));

        press(page.get(), u"channelStop"_s);
        QTRY_VERIFY((q = question()));
        QVERIFY(questionText(q).contains(u"Cấu hình vẫn được giữ."_s));
        answerQuestion(true);
        QTRY_COMPARE(noticeText(), u"Khóa bởi quản trị"_s);
        QVERIFY(noticeIsError());
        QTRY_VERIFY(!page->busyKey());
        // Stopping has no route of its own: it is the same request with "none" as the provider.
        QCOMPARE(jsonText(bodyOf(server.requestsTo("PATCH", path("/provider")).at(1))),
                 QByteArray(R"({"hotel_id":5,"provider":"none"})"));
        // The count stays at 2, from the opening and the accepted change. A refused change does
        // not load the page again.
        QCOMPARE(server.requestsTo("GET", managerPath).size(), 2);
    }

    // The room mapping of another provider needs its property id from the stored settings.
    void mappingAnotherProvider()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        // The settings are asked for at each press, so the two answers stand for the state before
        // and after the id was filled in. The first is connected but has an empty property id,
        // which is not enough to open the mapping.
        server.on("GET", path("/config"),
                  Reply::ok(json::object{{"beds24", {{"prop_id", ""}, {"connected", true}}}}));
        // The id comes as a number here and must still reach the query as plain text,
        // "property_id=204871".
        server.on("GET", path("/config"),
                  Reply::ok(json::object{{"beds24", {{"prop_id", 204871}}}}));
        server.on("GET", path("/mapping"),
                  Reply::ok(json::object{{"room_types", json::array()},
                                         {"rate_plans", json::array()},
                                         {"rows", json::array()}}));
        ChannelDesk desk(server);
        auto page = desk.open();
        press(page.get(), u"channelMap_beds24"_s);
        QTRY_COMPARE(noticeText(), u"Nhập Property ID của Beds24 trong \"Cấu hình\" trước."_s);
        QVERIFY(noticeIsError());
        // The notice comes in place of the dialog, not on top of it.
        QVERIFY(!openDialog(u"channelMappingDialog"_s));
        QVERIFY(!page->busyKey());

        press(page.get(), u"channelMap_beds24"_s);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog(u"channelMappingDialog"_s)));
        QTRY_COMPARE(server.requestsTo("GET", path("/mapping")).size(), 1);
        QCOMPARE(queryOf(server.requestsTo("GET", path("/mapping")).at(0)),
                 u"hotel_id=5&provider=beds24&property_id=204871"_s);
        QTRY_VERIFY(shown<QLabel>(dialog, u"mappingNoTypes"_s));
        QCOMPARE(shown<QLabel>(dialog, u"mappingTitle"_s)->text(), u"Ánh xạ phòng — Beds24"_s);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!openDialog(u"channelMappingDialog"_s));
        // Closed without a change: no reload.
        QTRY_VERIFY(settledClient(desk.api));
        // An absent reload cannot be waited for. The client is left to settle first, so that a
        // reload already on its way would be counted.
        QCOMPARE(server.requestsTo("GET", managerPath).size(), 1);
    }

    // A failed reload after a good one replaces the cards by the warning; reload recovers.
    void loadFailureShowsTheWarningBox()
    {
        TestServer server;
        // Four loads in a fixed order: a good one, a server error, an answer that is not an
        // object, and a good one again. Each press of the reload button below uses up the next.
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        server.on("GET", managerPath, Reply::fail(u"Máy chủ bận"_s, 503));
        server.on("GET", managerPath, Reply::ok(json::value("not an object")));
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        ChannelDesk desk(server);
        auto page = desk.open();
        providers(page.get());
        press(page.get(), u"channelReload"_s);
        QLabel *warning = nullptr;
        QTRY_VERIFY((warning = shown<QLabel>(page.get(), u"channelError"_s)));
        QCOMPARE(warning->text(), u"Máy chủ bận"_s);
        // The old table must not stay beside the warning, where it could be taken for current
        // data.
        QVERIFY(!shown<WebTable>(page.get(), u"channelProviders"_s));
        press(page.get(), u"channelReload"_s);
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), 3);
        // The warning from the previous failure may still be showing, so waiting for the label
        // alone could end too early. The wait is on its new text.
        QTRY_VERIFY((warning = shown<QLabel>(page.get(), u"channelError"_s)) &&
                    warning->text() == unreadableAnswerText());
        press(page.get(), u"channelReload"_s);
        providers(page.get());
        QVERIFY(!shown<QLabel>(page.get(), u"channelError"_s));
    }

    void apiLogLoadsOnDemand()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        // The two entries differ in form as well as content: "success" is the number 1 in one and
        // the string "0" in the other. The second also lacks the method, endpoint, status code and
        // duration, so the table has to cope with missing fields.
        json::array logs{json::object{{"created_at", "2026-12-15 08:00:01"},
                                      {"type", "push_availability"},
                                      {"method", "POST"},
                                      {"endpoint", "/api/v1/availability"},
                                      {"http_code", 200},
                                      {"success", 1},
                                      {"duration_ms", 312}},
                         json::object{{"created_at", "2026-12-15 08:01:00"},
                                      {"type", "pull"},
                                      {"success", "0"},
                                      {"error_message", "Hết thời gian"}}};
        server.on("GET", path("/logs"), Reply::ok(json::object{{"logs", logs}}).held());
        server.on("GET", path("/logs"), Reply::ok(json::object{}));
        ChannelDesk desk(server);
        auto page = desk.open();
        providers(page.get());
        QVERIFY(shown<QLabel>(page.get(), u"channelLogsNote"_s));
        auto *button = shown<WebButton>(page.get(), u"channelLogsButton"_s);
        QCOMPARE(button->text(), u"Xem nhật ký"_s);
        press(page.get(), u"channelLogsButton"_s);
        // Once the server holds the answer, the request is known to be under way and the loading
        // state can be checked without a race.
        QTRY_COMPARE(server.heldAnswers(), 1);
        QVERIFY(page->logsLoading());
        QVERIFY(!shown(page.get(), u"channelLogsButton"_s)->isEnabled());
        server.release();
        WebTable *table = nullptr;
        QTRY_VERIFY((table = shown<WebTable>(page.get(), u"channelLogs"_s)));
        QCOMPARE(queryOf(server.requestsTo("GET", path("/logs")).at(0)), u"hotel_id=5&limit=100"_s);
        QCOMPARE(table->rowCount(), 2);
        // The method and the endpoint share one cell, joined by a space.
        QCOMPARE(table->cellText(0, 2), u"POST /api/v1/availability"_s);
        QCOMPARE(table->cellText(0, 3), u"200"_s);
        QCOMPARE(table->cellText(0, 4), u"312"_s);
        // The missing status code and duration of the second entry are shown as 0, not as blank
        // cells.
        QCOMPARE(table->cellText(1, 3), u"0"_s);
        QCOMPARE(table->cellText(1, 4), u"0"_s);
        QCOMPARE(table->cellText(1, 5), u"Hết thời gian"_s);
        QTRY_COMPARE(textOf(page.get(), u"channelLogsButton"_s), u"Tải lại"_s);
        // The log is not reloaded with the page.
        press(page.get(), u"channelReload"_s);
        // The page load is awaited before the log requests are counted, so the count is taken
        // after the reload has been sent.
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), 2);
        QCOMPARE(server.requestsTo("GET", path("/logs")).size(), 1);
    }

    void openOnTheWebOnlyOpensWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("notice");
        // A web address is opened once and gives no notice; the file address below is turned down
        // with a notice and nothing is opened.
        QTest::newRow("https") << u"https://songhan.example/admin/pms/channel-manager"_s << 1
                               << QString();
        QTest::newRow("file") << u"file:///etc/passwd"_s << 0 << u"Không mở được trình duyệt."_s;
    }
    void openOnTheWebOnlyOpensWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(int, opened);
        QFETCH(QString, notice);
        UrlSink sink;
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        ChannelDesk desk(server);
        auto page = desk.open(kManage, url);
        providers(page.get());
        press(page.get(), u"channelOpenWeb"_s);
        QTRY_COMPARE(noticeText(), notice);
        // The sink collects what the page opened, so the refused address must leave it empty.
        QCOMPARE(sink.opened.size(), opened);
    }

    void propertyCardsShowTheirFacts()
    {
        TestServer server;
        json::array properties = twoProperties();
        properties[1].as_object()["hotel_name"] = "";
        // A hotel id of 0 means that no hotel is assigned and gives "chưa gán". Property 13 below
        // has no hotel_id key at all, and that gives a dash, so the page must keep zero and
        // missing apart.
        properties[1].as_object()["hotel_id"] = 0;
        json::object third = channexProperty(13, "Đà Lạt", true);
        third["hotel_name"] = "";
        third.erase("hotel_id");
        // A missing delay is shown as "0s".
        third.erase("push_delay");
        properties.push_back(third);
        server.on("GET", managerPath, Reply::ok(managerData("channex", properties)));
        ChannelDesk desk(server);
        auto page = desk.open();
        // Waits for the last card of the list, because the helper below uses each label without
        // checking that it was found.
        QTRY_VERIFY(shown<QWidget>(page.get(), u"channelProperty_13"_s));
        const auto fact = [&](const QString &name) {
            return shown<QLabel>(page.get(), name)->text();
        };
        QCOMPARE(fact(u"propertyChannelId_11"_s), u"cx-11"_s);
        QCOMPARE(fact(u"propertyHotel_11"_s), u"Biển Ngọc"_s);
        QCOMPARE(fact(u"propertyHotel_12"_s), u"chưa gán"_s);
        QCOMPARE(fact(u"propertyHotel_13"_s), u"—"_s);
        QCOMPARE(fact(u"propertyDelay_11"_s), u"30s"_s);
        QCOMPARE(fact(u"propertyDelay_13"_s), u"0s"_s);
        QCOMPARE(fact(u"propertyWebhookState_11"_s), u"đã đăng ký"_s);
        QCOMPARE(fact(u"propertyWebhookState_12"_s), u"chưa đăng ký"_s);
        QVERIFY(shown(page.get(), u"propertyWebhook_12"_s));
        // The webhook can be tested only once it is registered. Property 12 offers the
        // registration alone.
        QVERIFY(!shown(page.get(), u"propertyWebhookTest_12"_s));
        // The caption names what a press will do, not the present state: the active property
        // offers to switch off, the inactive one to switch on.
        QCOMPARE(shown<WebButton>(page.get(), u"propertyToggle_11"_s)->text(), u"Tắt"_s);
        QCOMPARE(shown<WebButton>(page.get(), u"propertyToggle_12"_s)->text(), u"Bật"_s);
        WebTable *maps = shown<WebTable>(page.get(), u"propertyMappings_11"_s);
        // The code follows the name in brackets. Suite has an empty code, and its cell shows the
        // bare name without empty brackets.
        QCOMPARE(maps->cellText(0, 0), u"Deluxe (DLX)"_s);
        QCOMPARE(maps->cellText(0, 2), u"Deluxe Ocean"_s);
        QCOMPARE(maps->cellText(0, 3), u"-"_s);
        QCOMPARE(maps->cellText(1, 0), u"Suite"_s);
        QCOMPARE(maps->cellText(1, 2), u"-"_s);
        QVERIFY(!shown<QLabel>(page.get(), u"channelNoProperties"_s));
    }

    void noPropertiesShowTheInformationBox_data()
    {
        QTest::addColumn<bool>("manage");
        QTest::newRow("manager") << true;
        QTest::newRow("viewer") << false;
    }
    void noPropertiesShowTheInformationBox()
    {
        QFETCH(bool, manage);
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex")));
        ChannelDesk desk(server);
        auto page = desk.open(manage ? kManage : QStringList());
        QTRY_VERIFY(shown<QLabel>(page.get(), u"channelNoProperties"_s));
        // Both users get the information box; the permission decides only whether the button for
        // adding a property comes with it.
        QCOMPARE(shown(page.get(), u"channelAddProperty"_s) != nullptr, manage);
    }

    // On and off, delete and the webhook: a question where one is asked, the request, the
    // notice and the reload as each one has them.
    void propertyActions()
    {
        TestServer server;
        // This one answer serves each load, so the page looks the same after every action:
        // property 11 stays on and property 12 is still listed after its deletion. The later steps
        // rely on that.
        server.on("GET", managerPath, Reply::ok(managerData("channex", twoProperties())));
        server.on("POST", path("/properties/11/toggle"), Reply::ok());
        server.on("DELETE", path("/properties/12"), Reply::ok());
        // The refusal carries no message, so the page has to supply the fixed text "Thất bại.".
        server.on("POST", path("/properties/12/webhook"),
                  Reply::ok(json::object{{"success", false}}));
        server.on("POST", path("/properties/11/webhook-test"),
                  Reply::ok(json::object{{"success", true}}));
        ChannelDesk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(shown(page.get(), u"propertyToggle_11"_s));
        // Counts the page loads expected so far, beginning with the opening. It goes up just
        // before each check that follows an action with a reload.
        int loads = 1;

        press(page.get(), u"propertyToggle_11"_s);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = question()));
        QVERIFY(
            questionText(q).contains(u"Tắt \"Nha Trang\"? Property tắt sẽ không được đồng bộ."_s));
        answerQuestion(false);
        QVERIFY(!page->busyKey());
        press(page.get(), u"propertyToggle_11"_s);
        answerQuestion(true);
        ++loads;
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), loads);
        // The next press needs this wait: while the key is set, the buttons that act are disabled.
        QTRY_VERIFY(!page->busyKey());
        QCOMPARE(jsonText(bodyOf(server.requestsTo("POST", path("/properties/11/toggle")).at(0))),
                 QByteArray(R"({"hotel_id":5})"));

        // Property 12 is off, so the question is the one for switching on. The answer is "no", and
        // no reply is scripted for its route.
        press(page.get(), u"propertyToggle_12"_s);
        QTRY_VERIFY((q = question()));
        QVERIFY(questionText(q).contains(u"Bật lại \"Villa\"?"_s));
        answerQuestion(false);

        press(page.get(), u"propertyRemove_12"_s);
        QTRY_VERIFY((q = question()));
        QVERIFY(questionText(q).contains(u"Xóa \"Villa\" và toàn bộ ánh xạ phòng của nó?"_s));
        answerQuestion(true);
        QTRY_COMPARE(noticeText(), u"Đã xóa property."_s);
        ++loads;
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), loads);
        // The deletion carries the hotel in the query, while the toggle above sends it in the
        // body.
        QCOMPARE(server.requestsTo("DELETE", path("/properties/12")).at(0).rawTarget,
                 QByteArray("/api/v1/pms/channel-manager/properties/12?hotel_id=5"));
        QTRY_VERIFY(!page->busyKey());

        // A failed registration is an error notice and still reloads.
        press(page.get(), u"propertyWebhook_12"_s);
        QTRY_COMPARE(noticeText(), u"Thất bại."_s);
        QVERIFY(noticeIsError());
        ++loads;
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), loads);
        QTRY_VERIFY(!page->busyKey());

        // A test does not reload.
        press(page.get(), u"propertyWebhookTest_11"_s);
        QTRY_COMPARE(noticeText(), u"OK"_s);
        QVERIFY(!noticeIsError());
        QTRY_VERIFY(!page->busyKey());
        QTRY_VERIFY(settledClient(desk.api));
        // Once the client has settled the total must still be 4: the opening, the toggle, the
        // deletion and the webhook registration.
        QCOMPARE(server.requestsTo("GET", managerPath).size(), loads);
        // Property 11 was asked about twice and confirmed once, so a single request shows that
        // "no" sent nothing.
        QCOMPARE(server.requestsTo("POST", path("/properties/11/toggle")).size(), 1);
    }

    void webhookBusyKeyNamesTheProperty()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex", twoProperties())));
        // The answer is held so that the key and the disabled buttons can be examined while the
        // request is open.
        server.on("POST", path("/properties/11/webhook-test"),
                  Reply::ok(json::object{{"success", true}, {"message", "Đã gửi"}}).held());
        ChannelDesk desk(server);
        auto page = desk.open();
        press(page.get(), u"propertyWebhookTest_11"_s);
        QTRY_COMPARE(server.heldAnswers(), 1);
        QCOMPARE(page->busyKey(), std::optional<QString>(u"whtest:11"_s));
        // The block is not limited to the card that was pressed. It reaches another property and
        // the providers table as well.
        QVERIFY(!shown(page.get(), u"propertyRemove_12"_s)->isEnabled());
        QVERIFY(!shown(page.get(), u"channelConfigure_hls"_s)->isEnabled());
        server.release();
        QTRY_COMPARE(noticeText(), u"Đã gửi"_s);
        QTRY_VERIFY(!page->busyKey());
    }

    // A dialog that changed something reloads the page however it was closed.
    void propertyMappingDialogOpensForTheProperty()
    {
        TestServer server;
        server.on("GET", managerPath, Reply::ok(managerData("channex", twoProperties())));
        // An empty object has no room types, so the dialog ends its load on the label awaited
        // below.
        server.on("GET", path("/mapping"), Reply::ok(json::object{}));
        ChannelDesk desk(server);
        auto page = desk.open();
        press(page.get(), u"propertyMap_11"_s);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog(u"channelMappingDialog"_s)));
        QCOMPARE(shown<QLabel>(dialog, u"mappingTitle"_s)->text(), u"Ánh xạ phòng — Channex"_s);
        // The subtitle joins the property's name and its id at the channel, not its row id.
        QCOMPARE(shown<QLabel>(dialog, u"mappingSubtitle"_s)->text(), u"Nha Trang · cx-11"_s);
        QTRY_COMPARE(server.requestsTo("GET", path("/mapping")).size(), 1);
        // The mapping is requested by the channel's id, "cx-11", while the object names and the
        // routes of the property actions use the row id, 11.
        QCOMPARE(queryOf(server.requestsTo("GET", path("/mapping")).at(0)),
                 u"hotel_id=5&provider=channex&property_id=cx-11"_s);
        // Its load has ended before it closes, so nothing of it waits on past the test.
        QTRY_VERIFY(shown<QLabel>(dialog, u"mappingNoTypes"_s));
        press(dialog, u"mappingClose"_s);
        QTRY_VERIFY(!openDialog(u"channelMappingDialog"_s));
        // The closed dialog goes on a later turn of the event loop; let it go before the page.
        QTRY_VERIFY(!page->findChild<QDialog *>(u"channelMappingDialog"_s));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated
// meta-object code has to be included after it.
QTEST_MAIN(ChannelManagerPageTest)
#include "channel_manager_page_test.moc"
