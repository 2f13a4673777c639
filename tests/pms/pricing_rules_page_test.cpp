// The pricing rules page against the test server: the first load and the schedule it takes,
// the rules table's texts, hand runs, the writes and their busy flag, the log filter, stale
// loads, the bulk apply and the forecast page.

#include "core/kit/web_badge.h"
#include "pricing_test_desk.h"
#include "support/client_wait.h"

using namespace Qt::StringLiterals;
using namespace pricingtest;

// Drives the pricing rules page and the forecast page against queued server replies. A test first
// queues its replies, then opens the page, which loads the rules at once, and then works the
// controls by their object names. Replies for the same method and path are used in the order
// queued, so the first GET reply feeds the opening load and the next ones feed the reloads. A held
// reply waits for release(), which lets a test look at the page while a request is under way.
// Checks cover both ends: the texts on the page and the queries and bodies the server recorded.
class PricingRulesPageTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { hideSnack(); }

    // Each row pairs the stored settings with the texts the three schedule fields must show after
    // the first load.
    void firstLoadTakesTheSchedule_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("mode");
        QTest::newRow("as stored")
            << QByteArray(R"({"auto_enabled":1,"cron_hour":5,"cron_mode":"push"})") << u"Bật"_s
            << u"05:00"_s << u"Dự báo & Áp dụng vào Channel"_s;
        // Only 1 switches the schedule on, so 2 reads as off; the missing hour becomes 23:00, and
        // "PUSH" in upper case is not the push mode, which leaves preview only.
        QTest::newRow("by the exact rules")
            << QByteArray(R"({"auto_enabled":2,"cron_mode":"PUSH"})") << u"Tắt"_s << u"23:00"_s
            << u"Chỉ xem trước"_s;
        // Numbers sent as text are still read: "1" is on and "7" is 07:00. The missing mode again
        // means preview only.
        QTest::newRow("flag as text") << QByteArray(R"({"auto_enabled":"1","cron_hour":"7"})")
                                      << u"Bật"_s << u"07:00"_s << u"Chỉ xem trước"_s;
    }
    void firstLoadTakesTheSchedule()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, enabled);
        QFETCH(QString, hour);
        QFETCH(QString, mode);
        PricingDesk desk;
        desk.server.on("GET", rulesPath,
                       Reply::ok(rulesAnswer({}, parseJson(settings)->as_object())));
        // The second answer differs from the rows on purpose: if a reload took the schedule again,
        // the hour would jump to 01:00.
        desk.server.on(
            "GET", rulesPath,
            Reply::ok(rulesAnswer({}, json::object{{"auto_enabled", 0}, {"cron_hour", 1}})));
        auto *page = desk.open();
        QTRY_COMPARE(textOf(page, u"pricingAutoEnabled"_s), enabled);
        QCOMPARE(textOf(page, u"pricingCronHour"_s), hour);
        QCOMPARE(textOf(page, u"pricingCronMode"_s), mode);
        // The log opens on the whole month around the desk's day, 14 December 2026, and sends no
        // room type while none is chosen.
        QCOMPARE(queryOf(desk.server.requestsTo("GET", rulesPath).at(0)),
                 u"hotel_id=5&log_date_from=2026-12-01&log_date_to=2026-12-31"_s);
        // A later load leaves the schedule as the user set it.
        choose(page, u"pricingCronHour"_s, u"09:00"_s);
        press(page, u"logFilter"_s);
        QTRY_COMPARE(desk.server.requestsTo("GET", rulesPath).size(), 2);
        // The server counts a request before the page has handled its answer, so the fields are
        // compared only once the page is no longer busy.
        QTRY_VERIFY(!page->busy());
        QCOMPARE(textOf(page, u"pricingCronHour"_s), u"09:00"_s);
        QCOMPARE(textOf(page, u"pricingAutoEnabled"_s), enabled);
    }

    // One load with six rules, each with different gaps or odd values, checked cell by cell. The
    // rows keep the order of the answer, so row 0 is rule 1 and row 5 is the odd rule.
    void rulesTableTexts()
    {
        PricingDesk desk;
        json::object occupancy = rule(1, "Công suất cao", "occupancy", {{"min", 80}});
        // The first column prefers rule_no and falls back to the id: this rule shows 7, the next
        // one, without a rule_no, shows 2.
        occupancy["rule_no"] = 7;
        occupancy["room_type_id"] = 2;
        // The minimum given as the text "50" is read as a number. Room type 9 is not in the list,
        // and unlike the form, which shows "#9", the table shows it as all room types.
        json::object occupancyMax =
            rule(2, "Công suất 90", "occupancy", {{"min", "50"}, {"max", 90}}, -5);
        occupancyMax["room_type_id"] = 9;
        // Days 1 and 7 have short names, T2 and CN; 9 has none and is shown as the bare number.
        // The year is left out of a season's dates.
        json::object season = rule(3, "Hè", "seasonality",
                                   {{"season_type", "high_season"},
                                    {"date_from", "2027-06-01"},
                                    {"date_to", "2027-08-31"},
                                    {"days_of_week", json::array{1, 7, 9}}},
                                   0);
        season.erase("room_type_id");
        // An unknown season, a start without an end and an empty list of days each add nothing, so
        // the whole condition text is empty.
        json::object seasonBare = rule(4, "Khác", "seasonality",
                                       {{"season_type", "unknown"},
                                        {"date_from", "2027-06-01"},
                                        {"days_of_week", json::array()}});
        // With an empty event name only the dates are shown, and the time behind the end date is
        // cut off. Event dates keep their year, unlike those of a season.
        json::object event = rule(
            5, "Lễ", "custom_event",
            {{"event_name", ""}, {"event_start", "2027-08-31"}, {"event_end", "2027-09-03 00:00"}},
            300000, "fixed");
        event["is_active"] = 0;
        // Conditions that are not an object must not break the row: the text stays empty, the
        // unknown type is shown as it came, and the missing priority reads 0.
        json::object odd = rule(6, "Lạ", "weather", json::object());
        odd["conditions"] = "none";
        odd.erase("priority");
        desk.server.on(
            "GET", rulesPath,
            Reply::ok(rulesAnswer({occupancy, occupancyMax, season, seasonBare, event, odd})));
        auto *page = desk.open();
        WebTable *rules = table(page, u"pricingRules"_s);
        QCOMPARE(rules->rowCount(), 6);
        QCOMPARE(rules->cellText(0, 0), u"7"_s);
        QCOMPARE(rules->cellText(1, 0), u"2"_s);
        QCOMPARE(rules->cellText(0, 3), u"Superior"_s);
        QCOMPARE(rules->cellText(1, 3), u"Tất cả"_s);
        QCOMPARE(rules->cellText(2, 3), u"Tất cả"_s);
        QCOMPARE(rules->cellText(0, 4), u"Công suất 80.0% – 100%"_s);
        QCOMPARE(rules->cellText(1, 4), u"Công suất 50.0% – 90.0%"_s);
        QCOMPARE(rules->cellText(2, 4), u"Mùa cao điểm · 01/06 - 31/08 · T2, CN, 9"_s);
        QCOMPARE(rules->cellText(3, 4), QString());
        QCOMPARE(rules->cellText(4, 4), u"31/08/2027 - 03/09/2027"_s);
        QCOMPARE(rules->cellText(5, 4), QString());
        QCOMPARE(rules->cellText(5, 5), u"0"_s);
        // The labels are named by the rule's id and not by the number in the first column, so rule
        // 1 is ruleAdjust_1 although its row shows 7.
        const auto adjust = [&](const char *id) {
            return shown<QLabel>(page, u"ruleAdjust_"_s + QLatin1StringView(id));
        };
        QCOMPARE(adjust("1")->text(), u"+10.0%"_s);
        // The colour depends on the sign: a raise, a cut and zero each have their own. Zero still
        // carries a plus sign, as in +0.0%.
        QCOMPARE(adjust("1")->property("colour").value<QColor>(), argb(0xFFDC3545));
        QCOMPARE(adjust("2")->text(), u"-5.0%"_s);
        QCOMPARE(adjust("2")->property("colour").value<QColor>(), argb(0xFF28A745));
        QCOMPARE(adjust("3")->text(), u"+0.0%"_s);
        QCOMPARE(adjust("3")->property("colour").value<QColor>(), argb(0xFF6C757D));
        // A fixed adjustment is shown as money, with its sign and grouped thousands, and not as a
        // percentage.
        QCOMPARE(adjust("5")->text(), u"+300.000 ₫"_s);
        // Gives an empty text for a missing cell or one that is not a badge, so the comparison
        // fails in both cases, even if a plain cell holds the right words.
        const auto badgeOf = [&](int row, int col) {
            const WebCell *cell = rules->cellAt(row, col);
            return cell && cell->kind == WebCell::Kind::Badge ? cell->text : QString();
        };
        QCOMPARE(badgeOf(0, 2), u"Công suất"_s);
        QCOMPARE(badgeOf(2, 2), u"Theo mùa"_s);
        QCOMPARE(badgeOf(4, 2), u"Sự kiện đặc biệt"_s);
        QCOMPARE(badgeOf(5, 2), u"weather"_s);
        QCOMPARE(badgeOf(0, 7), u"Đang bật"_s);
        QCOMPARE(badgeOf(4, 7), u"Đang tắt"_s);
        // The tooltip names what a press will do and not the present state: the active rule offers
        // to switch off, the inactive one to switch on.
        QCOMPARE(shown(page, u"ruleToggle_1"_s)->toolTip(), u"Tắt"_s);
        QCOMPARE(shown(page, u"ruleToggle_5"_s)->toolTip(), u"Kích hoạt"_s);
    }

    void withoutThePermission()
    {
        PricingDesk desk;
        desk.server.on("GET", rulesPath,
                       Reply::ok(rulesAnswer({rule(1, "Hè", "seasonality", json::object())})));
        // The empty list opens the page without any permission.
        auto *page = desk.open({});
        // The row of rule 1 has to be there before the loop, since its buttons would also be
        // missing on a page that has not loaded yet.
        table(page, u"pricingRules"_s);
        // The writing controls are left out altogether and not just disabled; the name in the
        // message tells which one was found.
        for (const char *name :
             {"pricingCreate", "pricingPreview", "pricingPush", "pricingSaveSchedule", "ruleEdit_1",
              "ruleToggle_1", "ruleDelete_1", "bulkApply"})
            QVERIFY2(!shown<QWidget>(page, QString::fromLatin1(name)), name);
        // The forecast and the log filter only read, so they stay. The schedule's fields can still
        // be changed below, but there is no button to save them.
        QVERIFY(shown(page, u"bulkForecast"_s));
        QVERIFY(shown(page, u"logFilter"_s)->isEnabled());
        choose(page, u"pricingCronHour"_s, u"03:00"_s);
        QTRY_COMPARE(textOf(page, u"pricingCronHour"_s), u"03:00"_s);
    }

    void failedLoadShowsTheMessage()
    {
        PricingDesk desk;
        desk.server.on("GET", rulesPath, Reply::fail(u"Không có quyền"_s, 403));
        desk.server.on("GET", rulesPath, Reply::ok(rulesAnswer()));
        auto *page = desk.open();
        QTRY_COMPARE(textOf(page, u"errorText"_s), u"Không có quyền"_s);
        QVERIFY(!shown<QWidget>(page, u"pricingRules"_s));
        QVERIFY(shown(page, u"pricingPreview"_s));
        // Without a first load the create button is visible but disabled, while the preview button
        // is still shown.
        QVERIFY(!shown(page, u"pricingCreate"_s)->isEnabled());
        // No dead end: "Thử lại" loads the page again.
        press(page, u"retryButton"_s);
        QTRY_VERIFY(shown<QWidget>(page, u"pricingRules"_s));
        QVERIFY(!shown<QWidget>(page, u"errorText"_s));
    }

    // A failed reload keeps the rules, the schedule and the log filter, which can try again.
    void failedReloadKeepsTheControls()
    {
        PricingDesk desk;
        desk.server.on("GET", rulesPath, Reply::ok(rulesAnswer()));
        // The middle answer fails, between two good ones, so the same page goes from loaded to
        // failed and back to loaded.
        desk.server.on("GET", rulesPath, Reply::fail(u"Máy chủ bận"_s, 503));
        desk.server.on("GET", rulesPath, Reply::ok(rulesAnswer()));
        auto *page = desk.open();
        QTRY_VERIFY(shown(page, u"logFilter"_s));
        press(page, u"logFilter"_s);
        QTRY_COMPARE(textOf(page, u"errorText"_s), u"Máy chủ bận"_s);
        QVERIFY(shown<QWidget>(page, u"pricingRules"_s));
        QVERIFY(!shown<QWidget>(page, u"retryButton"_s)); // the filter tries again
        press(page, u"logFilter"_s);
        QTRY_COMPARE(desk.server.requestsTo("GET", rulesPath).size(), 3);
        // The message of the failed reload must go away once a later load succeeds.
        QTRY_VERIFY(!shown<QWidget>(page, u"errorText"_s));
        QVERIFY(shown<QWidget>(page, u"pricingRules"_s));
    }

    // A preview runs at once; a push asks first; the banner tells how it went.
    void handRuns()
    {
        PricingDesk desk;
        desk.server.on("GET", rulesPath, Reply::ok(rulesAnswer()));
        // The first run is held so that both run buttons can be seen disabled while it is under
        // way; the second reply refuses the push.
        desk.server.on("POST", rulesPath + u"/run"_s,
                       Reply::ok(json::object{{"message", "Đã tính 90 giá."}}).held());
        desk.server.on("POST", rulesPath + u"/run"_s, Reply::fail(u"Chưa có loại phòng"_s));
        auto *page = desk.open();
        QTRY_VERIFY(!page->busy());
        press(page, u"pricingPreview"_s);
        // A question would be open right after the press, so this is checked without waiting.
        QVERIFY(!question());
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        QTRY_COMPARE(enabledOf(page, u"pricingPush"_s), std::optional<bool>(false));
        QCOMPARE(enabledOf(page, u"pricingPreview"_s), std::optional<bool>(false));
        desk.server.release();
        QTRY_COMPARE(textOf(page, u"pricingBanner"_s), u"Đã tính 90 giá."_s);
        QVERIFY(shown<QLabel>(page, u"pricingBanner"_s)->property("ok").toBool());
        // A successful run loads the rules again, even a preview; the failed push at the end of
        // the test does not, so the count stays at 2.
        QTRY_COMPARE(desk.server.requestsTo("GET", rulesPath).size(), 2);
        QCOMPARE(bodyText(desk.server.requestsTo("POST", rulesPath + u"/run"_s).at(0)),
                 QByteArray(R"({"hotel_id":5,"mode":"preview"})"));
        // The push button is disabled while the page is busy, so the reload has to end before the
        // next press.
        QTRY_VERIFY(!page->busy());

        press(page, u"pricingPush"_s);
        answer(
            false,
            u"Tính giá tự động cho mọi loại phòng trong 30 ngày tới và GHI vào bảng giá (có lưu nhật ký thay đổi)?"_s);
        // Saying no to the question sends nothing: the one run counted here is the preview.
        QCOMPARE(desk.server.requestsTo("POST", rulesPath + u"/run"_s).size(), 1);
        press(page, u"pricingPush"_s);
        answer(true);
        // A refused run replaces the text in the same banner and clears its ok property.
        QTRY_COMPARE(textOf(page, u"pricingBanner"_s), u"Chưa có loại phòng"_s);
        QVERIFY(!shown<QLabel>(page, u"pricingBanner"_s)->property("ok").toBool());
        QCOMPARE(bodyText(desk.server.requestsTo("POST", rulesPath + u"/run"_s).at(1)),
                 QByteArray(R"({"hotel_id":5,"mode":"push"})"));
        QTRY_VERIFY(!page->busy());
        QCOMPARE(desk.server.requestsTo("GET", rulesPath).size(), 2);
    }

    // A toggle runs under the busy flag: a second press while it runs sends nothing.
    void writesRunOneAtATime()
    {
        PricingDesk desk;
        desk.server.on("GET", rulesPath,
                       Reply::ok(rulesAnswer({rule(4, "Hè", "seasonality", json::object())})));
        // Held, so the page stays in the middle of the write while its buttons are checked.
        desk.server.on("POST", rulesPath + u"/4/toggle"_s,
                       Reply::ok(json::object{{"is_active", 0}}).held());
        desk.server.on("DELETE", rulesPath + u"/4"_s, Reply::fail(u"Đang dùng"_s));
        desk.server.on("POST", rulesPath + u"/settings"_s, Reply::ok());
        auto *page = desk.open();
        press(page, u"ruleToggle_4"_s);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        QVERIFY(page->writing());
        // One flag guards the writes together: while the toggle runs, the delete button, the
        // schedule's save and the bulk apply are locked as well.
        QCOMPARE(enabledOf(page, u"ruleToggle_4"_s), std::optional<bool>(false));
        QCOMPARE(enabledOf(page, u"ruleDelete_4"_s), std::optional<bool>(false));
        QCOMPARE(enabledOf(page, u"pricingSaveSchedule"_s), std::optional<bool>(false));
        QCOMPARE(enabledOf(page, u"bulkApply"_s), std::optional<bool>(false));
        desk.server.release();
        QTRY_COMPARE(noticeText(), u"Đã đổi trạng thái quy tắc."_s);
        QCOMPARE(desk.server.requestsTo("POST", rulesPath + u"/4/toggle"_s).size(), 1);
        // The rule is named by the path and the body holds only the hotel; the wished state is not
        // sent, so a doubled toggle would undo itself.
        QCOMPARE(bodyText(desk.server.requestsTo("POST", rulesPath + u"/4/toggle"_s).at(0)),
                 QByteArray(R"({"hotel_id":5})"));
        QTRY_COMPARE(desk.server.requestsTo("GET", rulesPath).size(), 2);
        QTRY_VERIFY(!page->writing());

        press(page, u"ruleDelete_4"_s);
        answer(false, u"Xoá quy tắc này?"_s);
        QCOMPARE(desk.server.requestsTo("DELETE", rulesPath + u"/4"_s).size(), 0);
        press(page, u"ruleDelete_4"_s);
        answer(true);
        // A refused delete shows the server's message, lets go of the writing flag and does not
        // reload, so the GET count stays at 2 from the toggle.
        QTRY_COMPARE(noticeText(), u"Đang dùng"_s);
        QVERIFY(noticeIsError());
        QTRY_VERIFY(!page->writing());
        QCOMPARE(desk.server.requestsTo("GET", rulesPath).size(), 2);

        // The fields are set to values unlike their labels' form in the body: "Bật" is sent as
        // true, "05:00" as the number 5 and the long mode text as "push".
        choose(page, u"pricingAutoEnabled"_s, u"Bật"_s);
        choose(page, u"pricingCronHour"_s, u"05:00"_s);
        choose(page, u"pricingCronMode"_s, u"Dự báo & Áp dụng vào Channel"_s);
        press(page, u"pricingSaveSchedule"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình Auto Dynamic Pricing."_s);
        QCOMPARE(
            bodyText(desk.server.requestsTo("POST", rulesPath + u"/settings"_s).at(0)),
            QByteArray(R"({"hotel_id":5,"auto_enabled":true,"cron_hour":5,"cron_mode":"push"})"));
    }

    // The filter applies on "Lọc" and on every later reload; the log's texts.
    void logFilterAndRows()
    {
        PricingDesk desk;
        // The entry has gaps to fill: an empty room name gives "#2" even though the room list
        // knows type 2, and an empty rule text gives a dash. The rate 1100000.4 is shown without
        // its fraction, and the currency "vnd" is accepted in lower case.
        json::array logs{json::object{{"target_date", "2026-12-03"},
                                      {"room_type_id", 2},
                                      {"room_type_name", ""},
                                      {"old_rate", 1000000},
                                      {"new_rate", 1100000.4},
                                      {"applied_rules", ""},
                                      {"created_at", "2026-12-02 23:00"}}};
        desk.server.on("GET", rulesPath,
                       Reply::ok(rulesAnswer({rule(4, "Hè", "seasonality", json::object())}, {},
                                             logs, "vnd")));
        desk.server.on("POST", rulesPath + u"/4/toggle"_s, Reply::ok());
        auto *page = desk.open();
        WebTable *log = table(page, u"pricingLog"_s);
        QCOMPARE(log->cellText(0, 0), u"03/12/2026"_s);
        QCOMPARE(log->cellText(0, 1), u"#2"_s);
        QCOMPARE(log->cellText(0, 2), u"1.000.000 ₫"_s);
        QCOMPARE(log->cellText(0, 3), u"1.100.000 ₫"_s);
        QCOMPARE(log->cellText(0, 4), u"—"_s);
        // The time of the entry is shown just as it came, while the target date is turned into
        // day, month and year.
        QCOMPARE(log->cellText(0, 5), u"2026-12-02 23:00"_s);
        choose(page, u"logRoomType"_s, u"Superior"_s);
        QTRY_COMPARE(textOf(page, u"logRoomType"_s), u"Superior"_s);
        // Choosing a room type alone must not load; the client has to settle first, or a late
        // request would escape the count.
        QTRY_VERIFY(settledClient(desk.api));
        QCOMPARE(desk.server.requestsTo("GET", rulesPath).size(), 1);
        press(page, u"logFilter"_s);
        QTRY_COMPARE(desk.server.requestsTo("GET", rulesPath).size(), 2);
        QCOMPARE(queryOf(desk.server.requestsTo("GET", rulesPath).at(1)),
                 u"hotel_id=5&log_date_from=2026-12-01&log_date_to=2026-12-31&log_room_type=2"_s);
        press(page, u"ruleToggle_4"_s);
        QTRY_COMPARE(desk.server.requestsTo("GET", rulesPath).size(), 3);
        // The reload after a toggle repeats the filter's query in full, so the log does not fall
        // back to all room types.
        QCOMPARE(queryOf(desk.server.requestsTo("GET", rulesPath).at(2)),
                 queryOf(desk.server.requestsTo("GET", rulesPath).at(1)));
    }

    // A load overtaken by a newer one is dropped.
    void staleLoadIsDropped()
    {
        PricingDesk desk;
        desk.server.on("GET", rulesPath, Reply::ok(rulesAnswer()));
        // The second reply carries the old rule and is held, so the third request is answered
        // before it and the replies arrive in the wrong order.
        desk.server.on(
            "GET", rulesPath,
            Reply::ok(rulesAnswer({rule(1, "Cũ", "seasonality", json::object())})).held());
        desk.server.on("GET", rulesPath,
                       Reply::ok(rulesAnswer({rule(2, "Mới", "seasonality", json::object())})));
        auto *page = desk.open();
        QTRY_VERIFY(!page->busy());
        press(page, u"logFilter"_s);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        // The filter can be pressed again while its first load is still waiting, and that is what
        // makes the older load stale.
        press(page, u"logFilter"_s);
        QTRY_COMPARE(desk.server.requestsTo("GET", rulesPath).size(), 3);
        QTRY_COMPARE(table(page, u"pricingRules"_s)->cellText(0, 1), u"Mới"_s);
        desk.server.release(); // the overtaken answer comes last
        // Only after the late answer has been handled does the unchanged cell prove that it was
        // dropped. The dropped load must not leave the page busy either.
        QTRY_VERIFY(settledClient(desk.api));
        QVERIFY(!page->busy());
        QCOMPARE(table(page, u"pricingRules"_s)->cellText(0, 1), u"Mới"_s);
    }

    void bulkApply()
    {
        PricingDesk desk;
        desk.server.on("GET", rulesPath, Reply::ok(rulesAnswer()));
        desk.server.on("POST", rulesPath + u"/apply"_s,
                       Reply::ok(json::object{{"message", "Đã áp dụng 31 ngày."}}));
        auto *page = desk.open();
        QTRY_VERIFY(shown(page, u"bulkApply"_s));
        // Without a room type the forecast button is disabled, but the apply button can be pressed
        // and answers with a notice before any question is asked.
        QCOMPARE(enabledOf(page, u"bulkForecast"_s), std::optional<bool>(false));
        QCOMPARE(textOf(page, u"bulkFrom"_s), u"2026-12-14"_s);
        // The range ends 30 days after it starts: 14 December plus 30 days is 13 January. With
        // both ends counted that makes 31 days.
        QCOMPARE(textOf(page, u"bulkTo"_s), u"2027-01-13"_s);
        press(page, u"bulkApply"_s);
        QCOMPARE(noticeText(), u"Chọn loại phòng."_s);
        QVERIFY(noticeIsError());
        QVERIFY(!question());
        choose(page, u"bulkRoomType"_s, u"Superior"_s);
        QTRY_COMPARE(enabledOf(page, u"bulkForecast"_s), std::optional<bool>(true));
        // Going back to the placeholder must lock the forecast again, so a room type chosen
        // earlier is not kept.
        choose(page, u"bulkRoomType"_s, u"-- Chọn --"_s);
        QTRY_COMPARE(enabledOf(page, u"bulkForecast"_s), std::optional<bool>(false));
        choose(page, u"bulkRoomType"_s, u"Superior"_s);
        press(page, u"bulkApply"_s);
        answer(false, u"Áp dụng giá tự động vào bảng giá cho khoảng ngày đã chọn?"_s);
        QCOMPARE(desk.server.requestsTo("POST", rulesPath + u"/apply"_s).size(), 0);
        press(page, u"bulkApply"_s);
        answer(true);
        QTRY_COMPARE(noticeText(), u"Đã áp dụng 31 ngày."_s);
        QCOMPARE(
            bodyText(desk.server.requestsTo("POST", rulesPath + u"/apply"_s).at(0)),
            QByteArray(
                R"({"hotel_id":5,"room_type_id":2,"date_from":"2026-12-14","date_to":"2027-01-13"})"));
        // An apply that succeeded loads the rules again.
        QTRY_COMPARE(desk.server.requestsTo("GET", rulesPath).size(), 2);
    }

    void forecastPage()
    {
        PricingDesk desk;
        desk.server.on("GET", rulesPath, Reply::ok(rulesAnswer()));
        // The change column is the final rate against the base rate: 225 over 200 gives +12.5% and
        // 180 over 200 gives -10.0%. A base of 0 cannot be divided by and shows 0%, whatever the
        // final rate is. The date "mai" cannot be read, so it is shown as it is, with no weekday.
        json::array days{
            json::object{{"date", "2026-12-14"},
                         {"base_rate", 200},
                         {"final_rate", 225},
                         {"applied_rules", "Cuối tuần"}},
            json::object{{"date", "2026-12-20"}, {"base_rate", 200}, {"final_rate", 180}},
            json::object{{"date", "2026-12-21"}, {"base_rate", 0}, {"final_rate", 500}},
            json::object{{"date", "mai"}, {"base_rate", 100}, {"final_rate", 100}}};
        // The path ends in the id of the chosen room type, which is 3 for Suite.
        desk.server.on("GET", rulesPath + u"/forecast/3"_s,
                       Reply::ok(json::object{{"currency", "USD"}, {"days", days}}));
        auto *page = desk.open();
        choose(page, u"bulkRoomType"_s, u"Suite"_s);
        press(page, u"bulkForecast"_s);
        QWidget *forecast = nullptr;
        QTRY_VERIFY((forecast = qobject_cast<PricingForecastPage *>(desk.top())));
        WebTable *rows = table(forecast, u"forecastTable"_s);
        QCOMPARE(rows->rowCount(), 4);
        QCOMPARE(rows->cellText(0, 0), u"14/12/2026"_s);
        QCOMPARE(rows->cellText(0, 1), u"T2"_s);
        QCOMPARE(rows->cellText(1, 1), u"CN"_s);
        QCOMPARE(rows->cellText(0, 2), u"200 USD"_s);
        QCOMPARE(rows->cellText(0, 4), u"+12.5%"_s);
        QCOMPARE(rows->cellText(1, 4), u"-10.0%"_s);
        QCOMPARE(rows->cellText(2, 4), u"0%"_s);
        QCOMPARE(rows->cellText(3, 0), u"mai"_s);
        QCOMPARE(rows->cellText(3, 1), QString());
        // This day has no applied_rules, which shows as a hyphen here, while the log on the rules
        // page uses a long dash.
        QCOMPARE(rows->cellText(1, 5), u"-"_s);
        bool titled = false;
        // The title is looked for among all labels of the page; it must carry the name of the room
        // type chosen on the rules page.
        for (QLabel *l : forecast->findChildren<QLabel *>())
            titled = titled || l->text() == u"Dự báo giá — Suite"_s;
        QVERIFY(titled);
    }

    void forecastFailure()
    {
        PricingDesk desk;
        desk.server.on("GET", rulesPath + u"/forecast/7"_s, Reply::fail(u"Không có giá gốc"_s));
        desk.server.on("GET", rulesPath + u"/forecast/7"_s,
                       Reply::ok(json::object{{"currency", "USD"}, {"days", json::array{}}}));
        // The forecast page is opened directly, with a room type id and no name, so it needs no
        // rules page beneath it.
        auto *forecast = new PricingForecastPage(desk.repo, 7, QString());
        desk.push(forecast);
        QTRY_COMPARE(textOf(forecast, u"errorText"_s), u"Không có giá gốc"_s);
        // A failed read is not repeated by the page itself; the second request comes only from the
        // press on the retry button.
        QCOMPARE(desk.server.requestsTo("GET", rulesPath + u"/forecast/7"_s).size(), 1);
        // No dead end: "Thử lại" reads the forecast again.
        press(forecast, u"retryButton"_s);
        // An answer with no days still counts as a success: the table is shown and the message is
        // gone.
        QTRY_VERIFY(shown<QWidget>(forecast, u"forecastTable"_s));
        QVERIFY(!shown<QWidget>(forecast, u"errorText"_s));
        QCOMPARE(desk.server.requestsTo("GET", rulesPath + u"/forecast/7"_s).size(), 2);
    }
};

// The test class with Q_OBJECT is declared in a .cpp file, so its moc output is included below,
// after the class it refers to.
QTEST_MAIN(PricingRulesPageTest)
#include "pricing_rules_page_test.moc"
