/*
 * Checks the whole AI page against a scripted server: which requests each tab makes and when, how
 * answers fill the dashboard, usage log and settings form, and what the form sends back.
 * aiDashboard and aiSettings supply answers with deliberate gaps and odd values. Tests create an
 * AiDesk, script its server before opening a tab, and then follow the page through its widgets,
 * notices and recorded requests. Several answers scripted for one path are used in order, so a
 * test can tell a reload from the first load by its content. The final test replaces the scripts
 * with the demo fixtures and walks through all four tabs.
 */
#include "ai_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_badge.h"
#include "modules/ai/ai_settings_tab.h"
#include "support/fixture_store.h"
#include "support/json_text.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace aitest;

namespace {

// The gaps matter to the tests: there is no cost figure, the second feature has no request count,
// and the second log has no tokens and a status written "Success" with a capital letter.
json::value aiDashboard()
{
    return testjson::parsed(R"({"total_requests":128,"total_tokens":45210,"avg_duration":812.5,
        "usage_by_feature":[{"feature":"soạn email","requests":61},{"feature":"dịch nội dung"}],
        "recent_logs":[{"feature":"tóm tắt đánh giá","model":"gpt-4o-mini","total_tokens":512,
                        "created_at":"2026-12-14 09:12","status":"success"},
                       {"feature":"dịch nội dung","status":"Success"}]})");
}

// isActive names the JSON value to send, including its kind: 1 is a number, true a boolean, and
// "1" with its quotes a text. Anything else becomes the number 0. The provider is empty so that
// the form's own default can be seen.
json::value aiSettings(const char *isActive = "1", bool platform = true, bool usePlatform = false)
{
    json::object settings{{"provider", ""},
                          {"model", "gpt-4o-mini"},
                          {"api_endpoint", "https://api.openai.com/v1"},
                          {"max_tokens", 2048},
                          {"temperature", 0.3},
                          {"has_api_key", true}};
    // string_view makes this compare characters; two plain char pointers would compare addresses.
    // Each branch is wrapped in json::value because the conditional operator needs one common
    // type.
    settings["is_active"] = isActive == std::string_view("1")       ? json::value(1)
                            : isActive == std::string_view("true")  ? json::value(true)
                            : isActive == std::string_view("\"1\"") ? json::value("1")
                                                                    : json::value(0);
    return json::object{{"settings", std::move(settings)},
                        {"platform_configured", platform},
                        {"use_platform", usePlatform}};
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the rows for
// the test of the same name.
class AiPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openingAsksDashboardAndItsTab_data();
    void openingAsksDashboardAndItsTab();
    void tabsLoadOnceAndTheRedLineStays();
    void dashboardFiguresAndLogs();
    void usageNeedsItsRight();
    void settingsFillTheForm_data();
    void settingsFillTheForm();
    void saveSendsTheBodyAndEmptiesTheKey();
    void refusedSaveKeepsEverything();
    void platformSwitchAndTest();
    void withoutRightNothingChanges();
    void failedSettingsLoadShowsTheForm();
    void typedNumbers_data();
    void typedNumbers();
    void demoPagesWork();
};

// Tab numbers outside 0 to 3 are moved to the nearest end: -3 opens the dashboard and 7 the usage
// tab, whose path is then the second request.
void AiPageTest::openingAsksDashboardAndItsTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("second"); // empty: the dashboard alone
    QTest::newRow("dashboard") << 0 << QString();
    QTest::newRow("below") << -3 << QString();
    QTest::newRow("chat") << 1 << kChatPath;
    QTest::newRow("settings") << 2 << kSettingsPath;
    QTest::newRow("above") << 7 << kUsagePath;
}

void AiPageTest::openingAsksDashboardAndItsTab()
{
    QFETCH(int, tab);
    QFETCH(QString, second);
    AiDesk d;
    d.server.on("GET", kDashboardPath, Reply::ok(aiDashboard()));
    if (!second.isEmpty())
        d.server.on("GET", second, Reply::ok());
    d.open(tab);
    const int expected = second.isEmpty() ? 1 : 2;
    // The dashboard tab needs a single request, as its own data is what the page always asks for;
    // the other tabs add one. Only the number is awaited, so the order of the two is free.
    QTRY_COMPARE(d.server.requests().size(), expected);
    QCOMPARE(d.page->tabBar()->currentIndex(), qBound(0, tab, 3));
    QCOMPARE(d.count("GET", kDashboardPath), 1);
    if (second == kUsagePath)
        QCOMPARE(d.server.requestsTo("GET", kUsagePath).at(0).queryValue(u"page"_s), u"1"_s);
    // A request too many might come late, so the total is compared again after one more exchange,
    // which adds exactly one itself.
    d.roundTrip();
    QCOMPARE(d.server.requests().size(), expected + 1); // and the round trip
}

void AiPageTest::tabsLoadOnceAndTheRedLineStays()
{
    AiDesk d;
    d.server.on("GET", kDashboardPath, Reply::fail(u"Bảng điều khiển lỗi"_s, 500));
    d.server.on("GET", kUsagePath, Reply::fail(u"Lỗi nhật ký"_s, 500));
    d.server.on("GET", kUsagePath, Reply::ok(json::object{{"logs", json::array{}}}));
    d.open(3);
    QTRY_VERIFY(d.count("GET", kUsagePath) == 1 && d.count("GET", kDashboardPath) == 1);
    // Both loads fail and either answer may come last, so either text is accepted.
    QTRY_VERIFY(d.errorLine() == u"Lỗi nhật ký"_s || d.errorLine() == u"Bảng điều khiển lỗi"_s);
    d.roundTrip();
    // A failed load doesn't count as loaded: the red line is up, yet the tab still shows as
    // loading.
    QVERIFY(d.loading());
    // The dashboard is not asked again; the failed usage is, when shown again.
    d.showTab(0);
    d.roundTrip();
    QVERIFY(d.loading());
    QCOMPARE(d.count("GET", kDashboardPath), 1);
    d.showTab(3);
    QTRY_VERIFY(d.shown(u"aiUsageCard"_s));
    QCOMPARE(d.count("GET", kUsagePath), 2);
    // The usage load has succeeded by now, but the earlier error must still be there. Its text is
    // kept because which of the two it is depends on the order of the answers.
    const QString line = d.errorLine();
    QVERIFY(!line.isEmpty());
    d.showTab(0);
    d.showTab(3);
    d.roundTrip();
    // Usage is loaded now, so showing the tab a third time makes no further request.
    QCOMPARE(d.count("GET", kUsagePath), 2);
    QCOMPARE(d.errorLine(), line);
}

void AiPageTest::dashboardFiguresAndLogs()
{
    AiDesk d;
    d.server.on("GET", kDashboardPath, Reply::ok(aiDashboard()));
    d.open(0);
    QTRY_VERIFY(d.shown(u"aiTotalRequests"_s));
    QCOMPARE(d.text(u"aiTotalRequests"_s), u"128"_s);
    QCOMPARE(d.text(u"aiTotalTokens"_s), u"45210"_s);
    // The answer has no cost, and a missing figure shows as 0.
    QCOMPARE(d.text(u"aiTotalCost"_s), u"0"_s);
    QCOMPARE(d.text(u"aiAvgDuration"_s), u"812.5"_s);
    // The second feature still gets its line although its request count is missing.
    QCOMPARE(d.shownCount(u"aiFeatureLine"_s), 2);
    QCOMPARE(d.shownCount(u"aiLogRow"_s), 2);
    QCOMPARE(d.text(u"aiLogTokens"_s, 0), u"512 tok"_s);
    // Missing tokens leave the number blank and keep the unit, unlike the totals above, which fall
    // back to 0.
    QCOMPARE(d.text(u"aiLogTokens"_s, 1), u" tok"_s);
    // Only exactly "success" succeeds.
    QCOMPARE(d.shown<WebBadge>(u"aiLogBadge"_s, 0)->text(), u"Thành công"_s);
    QCOMPARE(d.shown<WebBadge>(u"aiLogBadge"_s, 1)->text(), u"Lỗi"_s);
    QCOMPARE(d.shown<WebBadge>(u"aiLogBadge"_s, 1)->badgeStyle().color, AppColor::danger);
}

void AiPageTest::usageNeedsItsRight()
{
    {
        AiDesk d;
        d.server.on("GET", kDashboardPath, Reply::ok());
        d.server.on("GET", kUsagePath, Reply::ok(json::object{{"logs", json::array{}}}));
        // With the chat right alone the tab shows a message in place of the log.
        d.open(3, {u"ai.chat.use"_s});
        QTRY_VERIFY(d.shown(u"aiNoUsageRight"_s));
        // The answer is still asked for.
        QTRY_COMPARE(d.count("GET", kUsagePath), 1);
    }
    {
        AiDesk d;
        d.server.on("GET", kDashboardPath, Reply::ok());
        d.server.on(
            "GET", kUsagePath,
            Reply::ok(json::object{{"total", 57},
                                   {"logs", json::array{json::object{{"feature", "soạn email"},
                                                                     {"status", "error"}}}}}));
        d.open(3);
        QTRY_VERIFY(d.shown(u"aiUsageCard"_s));
        QStringList texts;
        for (QLabel *l : d.shown(u"aiUsageCard"_s)->findChildren<QLabel *>())
            texts << l->text();
        // The heading takes the server's total of 57, not the number of logs in the answer, which
        // is 1.
        QVERIFY(texts.contains(u"Lượt sử dụng (57)"_s));
        QCOMPARE(d.shownCount(u"aiLogRow"_s), 1);
    }
}

void AiPageTest::settingsFillTheForm_data()
{
    QTest::addColumn<QString>("isActive");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("number 1") << u"1"_s << true;
    QTest::newRow("true") << u"true"_s << true;
    // The console writes 1 or 0 itself: a "1" read back must stay on.
    QTest::newRow("text 1") << u"\"1\""_s << true;
    QTest::newRow("0") << u"0"_s << false;
}

void AiPageTest::settingsFillTheForm()
{
    QFETCH(QString, isActive);
    QFETCH(bool, ticked);
    AiDesk d;
    d.server.on("GET", kDashboardPath, Reply::ok());
    // The bytes need a name of their own here, as aiSettings takes a plain pointer and reads it
    // during the call.
    const QByteArray flag = isActive.toUtf8();
    d.server.on("GET", kSettingsPath, Reply::ok(aiSettings(flag.constData())));
    d.open(2);
    QTRY_VERIFY(d.shown(u"aiSettingsCard"_s));
    // The server sent an empty provider; the form fills in "openai" itself.
    QCOMPARE(d.shown<QLineEdit>(u"aiProvider"_s)->text(), u"openai"_s);
    QCOMPARE(d.shown<QLineEdit>(u"aiModel"_s)->text(), u"gpt-4o-mini"_s);
    QCOMPARE(d.shown<QLineEdit>(u"aiMaxTokens"_s)->text(), u"2048"_s);
    QCOMPARE(d.shown<QLineEdit>(u"aiTemperature"_s)->text(), u"0.3"_s);
    QCOMPARE(d.shown<QLineEdit>(u"aiApiKey"_s)->text(), QString());
    // The stored key never appears in the field. has_api_key only changes the placeholder, so an
    // empty field means that the key is kept.
    QCOMPARE(d.shown<QLineEdit>(u"aiApiKey"_s)->placeholderText(), u"•••••••• (đã lưu)"_s);
    QCOMPARE(d.shown<QLineEdit>(u"aiApiKey"_s)->echoMode(), QLineEdit::Password);
    QCOMPARE(d.shown<QCheckBox>(u"aiActive"_s)->isChecked(), ticked);
    QCOMPARE(d.text(u"aiPlatformLine"_s), u"Super admin đã cấu hình AI dùng chung."_s);
    QVERIFY(d.shown(u"aiUsePlatform"_s));
}

void AiPageTest::saveSendsTheBodyAndEmptiesTheKey()
{
    AiDesk d;
    d.server.on("GET", kDashboardPath, Reply::ok());
    d.server.on("GET", kSettingsPath, Reply::ok(aiSettings("1")));
    d.server.on("POST", kSettingsPath, Reply::ok());
    d.open(2);
    QTRY_VERIFY(d.shown(u"aiSettingsCard"_s));
    // Without a typed key no api_key goes; the texts go as typed.
    d.type(u"aiModel"_s, u" gpt-4o "_s);
    d.type(u"aiMaxTokens"_s, QString());
    d.type(u"aiTemperature"_s, u"0,5"_s);
    d.click(u"aiSave"_s);
    QTRY_COMPARE(d.count("POST", kSettingsPath), 1);
    // The whole text is compared, so field order and number kinds count too. The cleared token
    // field becomes 4096, "0,5" becomes 0.5, the model keeps its spaces, and the provider is the
    // default the form had filled in.
    QCOMPARE(
        d.server.requestsTo("POST", kSettingsPath).at(0).bodyText(),
        uR"({"provider":"openai","model":" gpt-4o ","api_endpoint":"https://api.openai.com/v1",)"
        uR"("max_tokens":4096,"temperature":0.5,"is_active":1})"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cài đặt AI."_s);
    // A successful save loads the settings again, and the single scripted answer has to serve this
    // load as well.
    QTRY_COMPARE(d.count("GET", kSettingsPath), 2);
    QTRY_VERIFY(d.shown(u"aiSettingsCard"_s));
    // The reload replaces the typing; the hint stays for the stored key.
    QCOMPARE(d.shown<QLineEdit>(u"aiModel"_s)->text(), u"gpt-4o-mini"_s);
    QCOMPARE(d.shown<QLineEdit>(u"aiApiKey"_s)->placeholderText(), u"•••••••• (đã lưu)"_s);

    d.type(u"aiApiKey"_s, u"sk-test-123"_s);
    // The box was ticked by the loaded settings, so one click turns it off and is_active goes out
    // as 0.
    d.shown<QCheckBox>(u"aiActive"_s)->click();
    d.click(u"aiSave"_s);
    QTRY_COMPARE(d.count("POST", kSettingsPath), 2);
    const json::object body = d.server.requestsTo("POST", kSettingsPath).at(1).json->as_object();
    QCOMPARE(body.at("api_key").as_string(), "sk-test-123");
    QCOMPARE(body.at("is_active").as_int64(), 0);
    // The earlier "0,5" is gone: the reload put the server's 0.3 back, and that is what the second
    // save sends.
    QCOMPARE(body.at("temperature").as_double(), 0.3);
    QTRY_COMPARE(d.count("GET", kSettingsPath), 3);
    QTRY_VERIFY(d.shown(u"aiApiKey"_s));
    // A typed key must not stay on screen once it is stored.
    QCOMPARE(d.shown<QLineEdit>(u"aiApiKey"_s)->text(), QString());
}

void AiPageTest::refusedSaveKeepsEverything()
{
    AiDesk d;
    d.server.on("GET", kDashboardPath, Reply::ok());
    d.server.on("GET", kSettingsPath, Reply::ok(aiSettings("1")));
    // Holding the refusal keeps the save open long enough to see that its button is disabled.
    d.server.on("POST", kSettingsPath, Reply::fail(u"Khóa không hợp lệ"_s).held());
    d.open(2);
    QTRY_VERIFY(d.shown(u"aiSettingsCard"_s));
    d.type(u"aiApiKey"_s, u"sk-bad"_s);
    d.click(u"aiSave"_s);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(!d.shown<QAbstractButton>(u"aiSave"_s)->isEnabled());
    d.server.release();
    QTRY_COMPARE(noticeText(), u"Khóa không hợp lệ"_s);
    QVERIFY(noticeIsError());
    QVERIFY(d.shown<QAbstractButton>(u"aiSave"_s)->isEnabled());
    // After a refusal the typed key stays for another try. A reload would wipe it, so the settings
    // must not be asked for again.
    QCOMPARE(d.shown<QLineEdit>(u"aiApiKey"_s)->text(), u"sk-bad"_s);
    QCOMPARE(d.count("GET", kSettingsPath), 1);
}

void AiPageTest::platformSwitchAndTest()
{
    AiDesk d;
    d.server.on("GET", kDashboardPath, Reply::ok());
    // The two answers differ only in use_platform, so the changed line further down proves that
    // the page read the settings again after the switch.
    d.server.on("GET", kSettingsPath, Reply::ok(aiSettings("1", true, false)));
    d.server.on("GET", kSettingsPath, Reply::ok(aiSettings("1", true, true)));
    d.server.on("POST", kSettingsPath + u"/use-platform"_s, Reply::ok());
    d.server.on("POST", kSettingsPath + u"/test"_s, Reply::ok());
    d.server.on("POST", kSettingsPath + u"/test"_s,
                Reply::ok(json::object{{"message", "Kết nối tới OpenAI ổn định."}}));
    d.open(2);
    QTRY_VERIFY(d.shown(u"aiUsePlatform"_s));
    d.click(u"aiUsePlatform"_s);
    QTRY_COMPARE(d.text(u"aiPlatformLine"_s), u"Đang dùng cấu hình AI của super admin."_s);
    QCOMPARE(d.count("POST", kSettingsPath + u"/use-platform"_s), 1);
    QCOMPARE(d.count("GET", kSettingsPath), 2);
    QVERIFY(d.shown(u"aiUseOwn"_s));
    // The test shows the server's message, or its own without one.
    d.click(u"aiTestConnection"_s);
    // The first test answer has no message, so the page supplies its own text; the second brings
    // one, and that is shown instead.
    QTRY_COMPARE(noticeText(), u"Kết nối thành công."_s);
    QVERIFY(!noticeIsError());
    hideSnack();
    d.click(u"aiTestConnection"_s);
    QTRY_COMPARE(noticeText(), u"Kết nối tới OpenAI ổn định."_s);

    // Without a platform configuration there is no card, whatever use_platform says.
    AiDesk e;
    e.server.on("GET", kDashboardPath, Reply::ok());
    e.server.on("GET", kSettingsPath, Reply::ok(aiSettings("1", false, true)));
    e.open(2);
    QTRY_VERIFY(e.shown(u"aiSettingsCard"_s));
    QVERIFY(!e.shown(u"aiPlatformCard"_s));
}

void AiPageTest::withoutRightNothingChanges()
{
    AiDesk d;
    d.server.on("GET", kDashboardPath, Reply::ok());
    d.server.on("GET", kSettingsPath, Reply::ok(aiSettings("1")));
    // An empty list of rights still shows the settings: the fields are there but disabled, while
    // the buttons that would change or test something are left out.
    d.open(2, {});
    QTRY_VERIFY(d.shown(u"aiSettingsCard"_s));
    for (const QString &name : {u"aiProvider"_s, u"aiModel"_s, u"aiApiKey"_s, u"aiEndpoint"_s,
                                u"aiMaxTokens"_s, u"aiTemperature"_s, u"aiActive"_s})
        QVERIFY2(!d.shown(name)->isEnabled(), qPrintable(name));
    QVERIFY(!d.shown(u"aiSave"_s));
    QVERIFY(!d.shown(u"aiTestConnection"_s));
    // The card stays as information; only its switch is missing.
    QVERIFY(d.shown(u"aiPlatformCard"_s));
    QVERIFY(!d.shown(u"aiUsePlatform"_s));
}

void AiPageTest::failedSettingsLoadShowsTheForm()
{
    AiDesk d;
    d.server.on("GET", kDashboardPath, Reply::ok());
    d.server.on("GET", kSettingsPath, Reply::fail(u"Không đọc được cài đặt"_s, 500));
    d.server.on("GET", kSettingsPath, Reply::ok(aiSettings("1")));
    d.open(2);
    QTRY_COMPARE(d.errorLine(), u"Không đọc được cài đặt"_s);
    QTRY_VERIFY(d.shown(u"aiSettingsCard"_s));
    // Without an answer the field stays empty, whereas an answer with an empty provider shows
    // "openai".
    QCOMPARE(d.shown<QLineEdit>(u"aiProvider"_s)->text(), QString());
    // Shown again, the tab asks again; the red line stays after the success.
    d.showTab(0);
    d.showTab(2);
    // The field is awaited first because the next line uses the pointer without a check.
    QTRY_VERIFY(d.shown<QLineEdit>(u"aiProvider"_s));
    QTRY_COMPARE(d.shown<QLineEdit>(u"aiProvider"_s)->text(), u"openai"_s);
    QCOMPARE(d.count("GET", kSettingsPath), 2);
    QCOMPARE(d.errorLine(), u"Không đọc được cài đặt"_s);
}

// Each row gives one typed text and what both parsers make of it. Text that can't be read falls
// back to 0.7 for the temperature and 4096 for the tokens.
void AiPageTest::typedNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<qint64>("tokens");
    // The 9 doesn't belong to "0.9": for this row the test gives the token parser "9" instead, so
    // the typed text here and the condition in typedNumbers must change together.
    QTest::newRow("plain") << u"0.9"_s << 0.9 << qint64(9);
    // A comma counts as the decimal mark for the temperature, but "0,5" is no whole number, so the
    // tokens take their default.
    QTest::newRow("comma") << u"0,5"_s << 0.5 << qint64(4096);
    QTest::newRow("empty") << QString() << 0.7 << qint64(4096);
    QTest::newRow("words") << u"ấm"_s << 0.7 << qint64(4096);
    // Once the comma is read as a point there are two marks, which makes no number.
    QTest::newRow("two marks") << u"0,5.1"_s << 0.7 << qint64(4096);
    // Spaces around the number are ignored by both parsers.
    QTest::newRow("whole") << u" 1024 "_s << 1024.0 << qint64(1024);
}

void AiPageTest::typedNumbers()
{
    QFETCH(QString, typed);
    QFETCH(double, temperature);
    QFETCH(qint64, tokens);
    QCOMPARE(AiSettingsTab::temperatureValue(typed), temperature);
    if (typed == u"0.9")
        QCOMPARE(AiSettingsTab::maxTokensValue(u"9"_s), tokens);
    else
        QCOMPARE(AiSettingsTab::maxTokensValue(typed), tokens);
}

void AiPageTest::demoPagesWork()
{
    // Declared before the desk, whose server calls a lambda holding a reference to it. Locals are
    // destroyed in reverse order, so the store outlives the server.
    FixtureStore store(FixtureStore::demoFixturesDir());
    // A missing folder fails the test instead of skipping it, so an incomplete setup can't pass
    // unnoticed.
    if (!store.exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    AiDesk d;
    d.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    d.open(0);
    QTRY_VERIFY(d.shown(u"aiTotalRequests"_s));
    QCOMPARE(d.shownCount(u"aiFeatureLine"_s), 4);
    d.showTab(1);
    QTRY_VERIFY(d.shown(u"aiMessages"_s));
    auto *selector = d.shown<QComboBox>(u"aiSessionSelector"_s);
    QCOMPARE(selector->count(), 3);
    chooseText(selector, u"aiSessionSelector"_s, u"Tóm tắt đánh giá tháng 11"_s);
    // The newest request overall is read here, so this holds once the load for the chosen
    // conversation has gone out.
    QTRY_COMPARE(d.server.requests().constLast().queryValue(u"session_id"_s), u"1"_s);
    d.type(u"aiChatInput"_s, u"Cảm ơn"_s);
    d.click(u"aiSend"_s);
    QTRY_COMPARE(noticeText(), u"Đã gửi."_s);
    d.showTab(2);
    QTRY_VERIFY(d.shown(u"aiPlatformCard"_s));
    QCOMPARE(d.shown<QLineEdit>(u"aiModel"_s)->text(), u"gpt-4o-mini"_s);
    d.click(u"aiTestConnection"_s);
    // Only the start is compared, which leaves the rest of the fixture's message free to change.
    QTRY_VERIFY(noticeText().startsWith(u"Kết nối tới OpenAI"_s));
    d.showTab(3);
    QTRY_COMPARE(d.shownCount(u"aiLogRow"_s), 8);
    // Every request made on the way must be a write or have a fixture file; otherwise the test
    // fails and prints the path that has none.
    for (const RecordedRequest &r : d.server.requests())
        QVERIFY2(FixtureStore::isWrite(r.method) || !store.fileFor(r).isEmpty(),
                 qPrintable(r.path));
}

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included here, after the
// class is defined.
QTEST_MAIN(AiPageTest)
#include "ai_page_test.moc"
