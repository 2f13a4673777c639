/*
 * Exercises the administration tabs of the settings page: staff, logs, AI, reminders, modules,
 * languages and theme style. A test queues replies on a SettingsDesk, opens one tab, sometimes
 * with a narrower set of rights, works its controls and compares the requests with what was typed.
 * Replies to one method and address are used in the order queued, which lets a test script a load,
 * a failing reload or a late answer. Held replies keep a request open until release(), so that
 * disabled controls can be observed. Notices are read through free functions and not through the
 * desk, so they are hidden before each test.
 */
#include "settings_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace settingstest;

namespace {

const QString kStaff = settingsPath("staff");
// The address differs from the tab's name: the tab is opened as "logs", while its requests go to
// system-logs.
const QString kLogs = settingsPath("system-logs");
const QString kAi = settingsPath("ai");
const QString kReminders = settingsPath("reminders");
const QString kModules = settingsPath("modules");
const QString kLanguages = settingsPath("languages");
const QString kTheme = settingsPath("themestyle");

// The second user has the id "x" and lacks email, role and status. It must still be listed, but
// without actions, because no request can address it.
json::object staffAnswer(const char *status = "active")
{
    return {{"users", json::array{json::object{{"id", 5},
                                               {"name", "Nguyễn Thị Lan"},
                                               {"email", "lan@senvang.vn"},
                                               {"role_id", 2},
                                               {"role_name", "Lễ tân"},
                                               {"status", status}},
                                  json::object{{"id", "x"}, {"name", "Không mã"}}}},
            {"roles", json::array{json::object{{"id", 1}, {"name", "Quản lý"}},
                                  json::object{{"id", 2}, {"name", "Lễ tân"}}}}};
}

// total and pages are JSON values and not numbers, so that a caller can pass nullptr for "not
// sent".
json::object logPage(int rows, json::value total, json::value pages)
{
    json::array logs;
    for (int i = 0; i < rows; ++i)
        logs.push_back(json::object{{"created_at", "2026-12-01 14:05:09"},
                                    {"user_name", "Lan"},
                                    {"module", "pms"},
                                    {"description", "Sửa đặt phòng"}});
    json::object a{{"logs", std::move(logs)}};
    // The key is left out rather than sent as null. The footer then has to fall back to 0 records
    // and page 1 of 1.
    if (!total.is_null())
        a["total"] = total;
    if (!pages.is_null())
        a["total_pages"] = pages;
    return a;
}

// hasKey reports just that a key is stored. The answer has no field for the key itself, so the
// form cannot show it.
json::object aiAnswer(bool usePlatform, bool offered, bool hasKey = false)
{
    return {{"use_platform", usePlatform},
            {"platform_configured", offered},
            {"platform_model", "gpt-4o-mini"},
            {"settings", json::object{{"ai_translate_base_url", "https://api.openai.com/v1"},
                                      {"ai_translate_model", "gpt-4o"},
                                      {"has_ai_translate_api_key", hasKey}}}};
}

// The flags come in mixed forms, the text "1" beside the numbers 1 and 0, and the tab has to read
// them alike. An empty available object means that there is no language left to add.
json::object languagesAnswer(json::object available)
{
    return {{"languages", json::array{json::object{{"id", 1},
                                                   {"name", "Tiếng Việt"},
                                                   {"locale", "vi"},
                                                   {"is_default", "1"},
                                                   {"is_active", 1}},
                                      json::object{{"id", 2},
                                                   {"name", "English"},
                                                   {"locale", "en"},
                                                   {"is_default", 0},
                                                   {"is_active", 0}}}},
            {"available", std::move(available)}};
}

} // namespace

// Each test makes its own desks, so request counts start at zero. Tests about rights open a second
// desk beside the first instead of changing the rights of an open page.
class SettingsAdminTabsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and data row. A notice left over from an
    // earlier one could otherwise satisfy a wait for the same text.
    void init() { hideSnack(); }
    void staffTableAndRights();
    void staffAddNeedsARoleAndKeepsTheDialog();
    void staffEditWithoutPasswordAndReloadFailure();
    void staffToggleAndDeactivate();
    void logTime_data();
    void logTime();
    void logsQueryFooterAndArrows();
    void logsOlderAnswerIsDropped();
    void aiModes();
    void aiSaveSwitchAndTestShareOneBusyFlag();
    void aiTestResultStaysInItsLine();
    void remindersFlagsAndDays();
    void modulesSwitchMovesOnlyWhenAgreed();
    void languagesActionsAndAdd();
    void languagesWithoutRightOrAvailable();
    void oneClickWritesHeldThroughTheReload_data();
    void oneClickWritesHeldThroughTheReload();
    void themestyleDefaultsAndRights();
};

void SettingsAdminTabsTest::staffTableAndRights()
{
    SettingsDesk d;
    d.server.on("GET", kStaff, Reply::ok(staffAnswer("Đang làm")));
    d.open(u"staff"_s);
    QTRY_VERIFY(d.shown<WebTable>(u"staffTable"_s));
    WebTable *table = d.shown<WebTable>(u"staffTable"_s);
    // Five columns with the right to change staff. The second desk below gets four.
    QCOMPARE(table->columns().size(), 5);
    QCOMPARE(table->cellText(0, 0), u"Nguyễn Thị Lan"_s);
    QCOMPARE(table->cellText(0, 2), u"Lễ tân"_s);
    QVERIFY(d.shown(u"staffAdd"_s));
    // The row whose id is no whole number offers no action: it would address record 0.
    QCOMPARE(d.shownCount(u"staffToggle"_s), 1);
    QCOMPARE(d.shownCount(u"staffEdit"_s), 1);
    QCOMPARE(d.shownCount(u"staffDelete"_s), 1);

    SettingsDesk plain;
    plain.server.on("GET", kStaff, Reply::ok(staffAnswer()));
    // The general settings right alone is not enough: the list can be read, but adding and editing
    // staff are not offered.
    plain.open(u"staff"_s, {u"core.settings.manage"_s});
    QTRY_VERIFY(plain.shown<WebTable>(u"staffTable"_s));
    QCOMPARE(plain.shown<WebTable>(u"staffTable"_s)->columns().size(), 4);
    QVERIFY(!plain.shown(u"staffAdd"_s));
    QCOMPARE(plain.shownCount(u"staffEdit"_s), 0);
}

void SettingsAdminTabsTest::staffAddNeedsARoleAndKeepsTheDialog()
{
    SettingsDesk d;
    d.server.on("GET", kStaff, Reply::ok(staffAnswer()));
    // The first save that reaches the server is refused and the next one accepted, so one dialog
    // goes through both outcomes.
    d.server.on("POST", kStaff, Reply::fail(u"Email đã tồn tại"_s));
    d.server.on("POST", kStaff, Reply::ok(json::object{{"id", 9}}));
    d.open(u"staff"_s);
    QTRY_VERIFY(d.enabled(u"staffAdd"_s));
    d.click(u"staffAdd"_s);
    QTRY_VERIFY(d.dialog(u"staffDialog"_s));
    // The spaces around the name are kept on purpose of the check below: this form sends the name
    // as typed.
    d.shown<QLineEdit>(u"staffName"_s)->setText(u" Trần Văn Minh "_s);
    d.shown<QLineEdit>(u"staffEmail"_s)->setText(u"minh@senvang.vn"_s);
    // Two spaces count as a password that was typed, so they are sent and not treated as an empty
    // field.
    d.shown<QLineEdit>(u"staffPassword"_s)->setText(u"  "_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Chọn vai trò."_s);
    QVERIFY(noticeIsError());
    QVERIFY(d.dialog(u"staffDialog"_s));
    // The missing role is caught before sending, so neither queued reply has been used yet.
    QCOMPARE(d.sent("POST", kStaff).size(), 0);

    chooseText(d.shown<QComboBox>(u"staffRole"_s), u"staffRole"_s, u"Lễ tân"_s);
    // Waits for the button to be usable, so that the press is not lost on a disabled one.
    QTRY_VERIFY(d.enabled(u"dialogSave"_s));
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Email đã tồn tại"_s);
    QVERIFY(d.dialog(u"staffDialog"_s));
    // A refusal leaves the entries in place, so the user can correct one of them without typing
    // the rest again.
    QCOMPARE(d.shown<QLineEdit>(u"staffName"_s)->text(), u" Trần Văn Minh "_s);
    // The role is sent as its number: "Lễ tân" is role 2 in the answer.
    QCOMPARE(
        d.sent("POST", kStaff).at(0).bodyText(),
        uR"({"name":" Trần Văn Minh ","email":"minh@senvang.vn","role_id":2,"password":"  "})"_s);

    QTRY_VERIFY(d.enabled(u"dialogSave"_s));
    // Pressed again with nothing changed. This save takes the second reply and succeeds.
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu nhân viên."_s);
    QVERIFY(!d.dialog(u"staffDialog"_s));
    QTRY_COMPARE(d.sent("GET", kStaff).size(), 2); // the reload, sent with the notice
}

void SettingsAdminTabsTest::staffEditWithoutPasswordAndReloadFailure()
{
    SettingsDesk d;
    d.server.on("GET", kStaff, Reply::ok(staffAnswer()));
    // Used by the reload after the save, so the write succeeds while the list behind it cannot be
    // read.
    d.server.on("GET", kStaff, Reply::fail(u"Máy chủ bận"_s, 503));
    d.server.on("PUT", kStaff + u"/5"_s, Reply::ok());
    d.open(u"staff"_s);
    QTRY_VERIFY(d.shown(u"staffEdit"_s));
    // There is one edit button, on the row with id 5, since the other row offers none.
    d.click(u"staffEdit"_s);
    QTRY_VERIFY(d.dialog(u"staffDialog"_s));
    QCOMPARE(d.shown<QLineEdit>(u"staffEmail"_s)->text(), u"lan@senvang.vn"_s);
    QCOMPARE(d.shown<QComboBox>(u"staffRole"_s)->currentText(), u"Lễ tân"_s);
    // The stored password is not shown. Left empty, it is missing from the body below, so an edit
    // of other fields does not send a blank password.
    QCOMPARE(d.shown<QLineEdit>(u"staffPassword"_s)->text(), QString());
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.sent("PUT", kStaff + u"/5"_s).size(), 1);
    // No password key at all, in contrast to the new employee above, whose typed blanks were sent.
    QCOMPARE(d.server.requestsTo("PUT", kStaff + u"/5"_s).at(0).bodyText(),
             uR"({"name":"Nguyễn Thị Lan","email":"lan@senvang.vn","role_id":2})"_s);
    // The change went through: it is reported so even though the list could not be read again.
    QTRY_COMPARE(noticeText(), u"Đã lưu nhân viên."_s);
    // The reload's failure is shown with a way to try again.
    QTRY_VERIFY(d.shown(u"retryButton"_s));
    QCOMPARE(d.shown<QLabel>(u"errorText"_s)->text(), u"Máy chủ bận"_s);
}

void SettingsAdminTabsTest::staffToggleAndDeactivate()
{
    SettingsDesk d;
    d.server.on("GET", kStaff, Reply::ok(staffAnswer()));
    // Held, so that the row can be checked while the change is under way.
    d.server.on("POST", kStaff + u"/5/toggle"_s, Reply::ok().held());
    d.server.on("DELETE", kStaff + u"/5"_s, Reply::ok());
    d.open(u"staff"_s);
    QTRY_VERIFY(d.shown(u"staffToggle"_s));
    d.click(u"staffToggle"_s);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.disabled(u"staffToggle"_s)); // one change at a time
    d.server.release();
    QTRY_COMPARE(noticeText(), u"Đã đổi trạng thái."_s);
    // The body is an empty object: the request asks for a change of state without saying which
    // state is wanted.
    QCOMPARE(d.sent("POST", kStaff + u"/5/toggle"_s).at(0).bodyText(), u"{}"_s);
    QTRY_COMPARE(d.sent("GET", kStaff).size(), 2); // the list's reload, sent with the notice

    // The reload draws the list anew, so the delete button has to be waited for.
    QTRY_VERIFY(d.shown(u"staffDelete"_s));
    d.click(u"staffDelete"_s);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    QCOMPARE(d.shown<QLabel>(u"confirmMessage"_s)->text(), u"Vô hiệu hóa Nguyễn Thị Lan?"_s);
    d.click(u"confirmNo"_s);
    QTRY_VERIFY(!d.dialog(u"confirmDialog"_s));
    // This check comes right after the dialog closed. The count after the confirmed delete below
    // settles it.
    QCOMPARE(d.sent("DELETE", kStaff + u"/5"_s).size(), 0);

    // "Hủy" sent nothing: once the confirmed delete went, there is that one alone.
    d.click(u"staffDelete"_s);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    d.click(u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đã vô hiệu hóa nhân viên."_s);
    QCOMPARE(d.sent("DELETE", kStaff + u"/5"_s).size(), 1);
    // The three loads are the opening one, the one after the toggle and the one after the delete.
    // The cancelled question added none.
    QTRY_COMPARE(d.sent("GET", kStaff).size(), 3); // the reload, sent with the notice
}

void SettingsAdminTabsTest::logTime_data()
{
    QTest::addColumn<QString>("createdAt");
    QTest::addColumn<QString>("time"); // after the formatted date; null: the date alone
    // Seconds are dropped: 14:05:09 becomes 14:05.
    QTest::newRow("date and time") << u"2026-12-01 14:05:09"_s << u" 14:05"_s;
    // The time is taken as written. 09:30 with a Z stays 09:30 and is not moved to the local time
    // zone.
    QTest::newRow("ISO with T") << u"2026-12-01T09:30:00Z"_s << u" 09:30"_s;
    QTest::newRow("date alone") << u"2026-12-01"_s << QString();
    // A time shorter than five characters is shown as far as it goes.
    QTest::newRow("short time") << u"2026-12-01 9"_s << u" 9"_s;
}

void SettingsAdminTabsTest::logTime()
{
    QFETCH(QString, createdAt);
    QFETCH(QString, time);
    // The expected date comes from fmtDate itself, so the test does not fix the date format a
    // second time.
    const QString date = fmtDate(toJson(u"2026-12-01"_s));
    // Guards the comparison below: if fmtDate gave an empty text, a result without a date could
    // pass unnoticed.
    QVERIFY(date.contains(u"2026"_s));
    // For the row with a date alone the time is a null string, which adds nothing.
    QCOMPARE(SettingsPage::_logTime(toJson(createdAt)), date + time);
    // A missing timestamp gives an empty text, not a placeholder date.
    QCOMPARE(SettingsPage::_logTime(json::value()), QString());
}

void SettingsAdminTabsTest::logsQueryFooterAndArrows()
{
    SettingsDesk d;
    // In order: page 1, page 2 and an answer without rows, total or page count.
    d.server.on("GET", kLogs, Reply::ok(logPage(2, 45, 2)));
    d.server.on("GET", kLogs, Reply::ok(logPage(1, 45, 2)));
    d.server.on("GET", kLogs, Reply::ok(logPage(0, nullptr, nullptr)));
    d.open(u"logs"_s);
    QTRY_VERIFY(d.shown(u"logTotal"_s));
    QCOMPARE(d.shown<QLabel>(u"logTotal"_s)->text(), u"45 bản ghi — trang 1/2"_s);
    // On page 1 of 2 there is no way back, and the next page is open.
    QVERIFY(d.disabled(u"logPrevious"_s));
    QVERIFY(d.enabled(u"logNext"_s));
    QCOMPARE(d.shown<WebTable>(u"logTable"_s)->cellText(0, 0),
             fmtDate(toJson(u"2026-12-01"_s)) + u" 14:05"_s);
    // Empty filters are left out of the query instead of being sent as blank values.
    QCOMPARE(d.server.last().rawTarget, QByteArray("/api/v1/settings/system-logs?page=1"));

    // The module is trimmed to "pms". The action holds blanks alone, so it counts as no filter and
    // stays out of the query.
    d.type(u"logModule"_s, u"  pms "_s);
    d.type(u"logAction"_s, u"   "_s);
    d.click(u"logNext"_s); // the new filter goes with the arrow
    QTRY_COMPARE(d.sent("GET", kLogs).size(), 2);
    QCOMPARE(d.server.last().rawTarget,
             QByteArray("/api/v1/settings/system-logs?page=2&module=pms"));
    // The footer is drawn again with the answer.
    QTRY_VERIFY(d.shown<QLabel>(u"logTotal"_s) &&
                d.shown<QLabel>(u"logTotal"_s)->text() == u"45 bản ghi — trang 2/2"_s);
    // On page 2 of 2 the arrows have swapped: back is open and forward is closed.
    QVERIFY(d.enabled(u"logPrevious"_s));
    QVERIFY(d.disabled(u"logNext"_s));

    // The filter button starts again at page 1, since the page reached before may not exist in a
    // narrower result. The module typed earlier is still sent.
    d.click(u"logFilter"_s);
    QTRY_COMPARE(d.sent("GET", kLogs).size(), 3);
    QCOMPARE(d.server.last().rawTarget,
             QByteArray("/api/v1/settings/system-logs?page=1&module=pms"));
    // The third answer names no total and no page count, so the footer shows 0 records and page 1
    // of 1, and both arrows close.
    QTRY_VERIFY(d.shown<QLabel>(u"logTotal"_s) &&
                d.shown<QLabel>(u"logTotal"_s)->text() == u"0 bản ghi — trang 1/1"_s);
    QVERIFY(d.disabled(u"logPrevious"_s));
    QVERIFY(d.disabled(u"logNext"_s));
    QCOMPARE(d.shown<WebTable>(u"logTable"_s)->rowCount(), 0);
}

void SettingsAdminTabsTest::logsOlderAnswerIsDropped()
{
    SettingsDesk d;
    // The totals 30, 11 and 22 mark the three answers, so the footer tells which one is on screen.
    d.server.on("GET", kLogs, Reply::ok(logPage(1, 30, 3)));
    d.server.on("GET", kLogs, Reply::ok(logPage(1, 11, 3)).held());
    d.server.on("GET", kLogs, Reply::ok(logPage(1, 22, 3)));
    d.open(u"logs"_s);
    QTRY_VERIFY(d.shown(u"logNext"_s));
    d.click(u"logNext"_s);
    // The load of page 2 is now open and stays open while the user leaves the tab.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QCOMPARE(d.sent("GET", kLogs).size(), 2);
    // Another tab and back while page 2 is on its way: the tab asks again, and that answer wins.
    d.choose(u"general"_s);
    d.server.on("GET", settingsPath("general"), Reply::ok(json::object{}));
    d.choose(u"logs"_s);
    // Coming back does not wait for the open request but sends a new one. The footer below shows
    // that it is still for page 2.
    QTRY_COMPARE(d.sent("GET", kLogs).size(), 3);
    // Until that answer comes the tab shows what it held.
    QTRY_VERIFY(d.shown<QLabel>(u"logTotal"_s) &&
                d.shown<QLabel>(u"logTotal"_s)->text() == u"22 bản ghi — trang 2/3"_s);
    // The older answer, the one with 11 records, arrives after the newer one.
    d.server.release();
    // Without this wait the check below could run before the late answer had a chance to do harm.
    QTRY_VERIFY(noAnswerOut(d.api));
    // Had the older answer been drawn, the footer would read 11 records.
    QCOMPARE(d.shown<QLabel>(u"logTotal"_s)->text(), u"22 bản ghi — trang 2/3"_s);
}

void SettingsAdminTabsTest::aiModes()
{
    SettingsDesk d;
    // The platform's AI is in use, so the tab names its model and offers the switch to own
    // settings.
    d.server.on("GET", kAi, Reply::ok(aiAnswer(true, true)));
    d.open(u"ai"_s);
    QTRY_VERIFY(d.shown(u"aiMode"_s));
    QCOMPARE(d.shown<QLabel>(u"aiMode"_s)->text(), u"Đang dùng AI của nền tảng (gpt-4o-mini)"_s);
    QCOMPARE(d.shown<WebButton>(u"aiSwitch"_s)->label(), u"Dùng cấu hình riêng"_s);
    // The fields for own settings and their save button are absent in this mode, not just
    // disabled.
    QVERIFY(!d.shown(u"aiSave"_s));
    QVERIFY(!d.field(u"ai_translate_base_url"_s));

    SettingsDesk own;
    // The platform offers nothing here, so the box about it is missing and the own settings are
    // all there is. A key is already stored.
    own.server.on("GET", kAi, Reply::ok(aiAnswer(false, false, true)));
    own.open(u"ai"_s);
    QTRY_VERIFY(own.shown(u"aiSave"_s));
    QVERIFY(!own.shown(u"aiPlatformBox"_s));
    QCOMPARE(own.field(u"ai_translate_base_url"_s)->text(), u"https://api.openai.com/v1"_s);
    // A stored key is shown by the placeholder alone. The field stays empty, so that the dots
    // cannot be sent back as a key.
    QCOMPARE(own.field(u"ai_translate_api_key"_s)->text(), QString());
    QCOMPARE(own.field(u"ai_translate_api_key"_s)->placeholderText(), u"•••••••• (Đã lưu.)"_s);
    QVERIFY(own.shown(u"aiTest"_s));
}

void SettingsAdminTabsTest::aiSaveSwitchAndTestShareOneBusyFlag()
{
    SettingsDesk d;
    // Three loads in order: the opening one, the reload after the save, which now reports a stored
    // key, and the reload after the switch, which fails.
    d.server.on("GET", kAi, Reply::ok(aiAnswer(false, true)));
    d.server.on("GET", kAi, Reply::ok(aiAnswer(false, true, true)));
    d.server.on("GET", kAi, Reply::fail(u"Lỗi"_s, 500));
    // Held, so that the other buttons can be checked while the save runs.
    d.server.on("POST", kAi, Reply::ok().held());
    d.server.on("POST", kAi + u"/use-platform"_s, Reply::ok());
    d.open(u"ai"_s);
    QTRY_VERIFY(d.field(u"ai_translate_model"_s));
    d.type(u"ai_translate_model"_s, u"gpt-4.1"_s);
    d.type(u"ai_translate_api_key"_s, u"sk-live-1"_s);
    d.click(u"aiSave"_s);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // One write locks the test and the switch as well as the save, so two of these requests cannot
    // overlap.
    QVERIFY(d.disabled(u"aiTest"_s));
    QVERIFY(d.disabled(u"aiSwitch"_s));
    QVERIFY(d.disabled(u"aiSave"_s));
    d.server.release();
    QTRY_COMPARE(noticeText(), u"Đã lưu."_s);
    // The two raw strings are joined into one by the compiler. The body is compared as text, so
    // its key order is part of the check.
    QCOMPARE(d.sent("POST", kAi).at(0).bodyText(),
             uR"({"ai_translate_base_url":"https://api.openai.com/v1",)"
             uR"("ai_translate_api_key":"sk-live-1","ai_translate_model":"gpt-4.1"})"_s);
    QTRY_VERIFY(d.enabled(u"aiTest"_s));
    // The reload still carries the old model, so this shows that the typed value is not
    // overwritten by it.
    QCOMPARE(d.field(u"ai_translate_model"_s)->text(), u"gpt-4.1"_s);
    QCOMPARE(d.field(u"ai_translate_api_key"_s)->text(), QString()); // a saved key is not kept
    // The dots come from the second load, which reports a stored key. The first one did not.
    QCOMPARE(d.field(u"ai_translate_api_key"_s)->placeholderText(), u"•••••••• (Đã lưu.)"_s);

    // The next write ends with the same text. A notice left standing would satisfy that wait
    // before the write was done.
    hideSnack();
    d.click(u"aiSwitch"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu."_s); // saved, though the reload failed
    // The failed load leaves a placeholder in the tab in place of the fields.
    QTRY_VERIFY(d.placeholder());
    QCOMPARE(d.sent("POST", kAi + u"/use-platform"_s).size(), 1);
}

void SettingsAdminTabsTest::aiTestResultStaysInItsLine()
{
    SettingsDesk d;
    d.server.on("GET", kAi, Reply::ok(aiAnswer(false, false)));
    // An accepted test without any text in its answer. The line then shows "OK".
    d.server.on("POST", kAi + u"/test"_s, Reply::ok(json::object{}).held());
    // The second test is refused, and its text has to replace that "OK".
    d.server.on("POST", kAi + u"/test"_s, Reply::fail(u"Sai API key"_s));
    d.server.on("POST", kAi, Reply::fail(u"Không lưu được"_s));
    d.open(u"ai"_s);
    QTRY_VERIFY(d.shown(u"aiTest"_s));
    d.click(u"aiTest"_s);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // A running test locks the save, the reverse of the lock seen in the test before.
    QVERIFY(d.disabled(u"aiSave"_s));
    d.server.release();
    QTRY_VERIFY(d.shown(u"aiResult"_s));
    QCOMPARE(d.shown<QLabel>(u"aiResult"_s)->text(), u"OK"_s);
    d.click(u"aiTest"_s);
    // The line may be missing while the second test runs, so the label is looked up at each try
    // and read just when it is there.
    QTRY_COMPARE(d.shown<QLabel>(u"aiResult"_s) ? d.shown<QLabel>(u"aiResult"_s)->text()
                                                : QString(),
                 u"Sai API key"_s);
    // The outcome of a test is shown beside the button and raises no notice, not even when it is
    // refused.
    QCOMPARE(noticeText(), QString());
    QTRY_VERIFY(d.enabled(u"aiSave"_s));
    d.type(u"ai_translate_api_key"_s, u"sk-2"_s);
    d.click(u"aiSave"_s);
    QTRY_COMPARE(noticeText(), u"Không lưu được"_s);
    QVERIFY(noticeIsError());
    // A refused save is reported by a notice, and the earlier test result stays in its own line.
    QTRY_VERIFY(d.shown(u"aiResult"_s));
    QCOMPARE(d.shown<QLabel>(u"aiResult"_s)->text(), u"Sai API key"_s);
    QCOMPARE(d.field(u"ai_translate_api_key"_s)->text(), u"sk-2"_s); // a refused key stays
}

void SettingsAdminTabsTest::remindersFlagsAndDays()
{
    SettingsDesk d;
    // The flags come as the text "1", true, the number 1 and the text "0". The days are empty, and
    // reminder_notification_enabled is missing.
    d.server.on("GET", kReminders,
                Reply::ok(json::object{
                    {"settings", json::object{{"reminder_enabled", "1"},
                                              {"reminder_enrollments_enabled", true},
                                              {"reminder_memberships_enabled", 1},
                                              {"reminder_email_enabled", "0"},
                                              {"reminder_days", ""}}},
                    {"recent", json::array{json::object{{"sent_at", "2026-12-14 08:00"},
                                                        {"channel", "email"},
                                                        {"email", "khach@gmail.com"}}}}}));
    d.server.on("POST", kReminders, Reply::ok());
    d.open(u"reminders"_s);
    QTRY_VERIFY(d.field(u"reminder_days"_s));
    // Empty days are replaced by "7,1", and that default is also what the save sends.
    QCOMPARE(d.field(u"reminder_days"_s)->text(), u"7,1"_s);
    QVERIFY(d.shown<QCheckBox>(u"reminder_enabled"_s)->isChecked());
    QVERIFY(d.shown<QCheckBox>(u"reminder_enrollments_enabled"_s)->isChecked());
    QVERIFY(d.shown<QCheckBox>(u"reminder_memberships_enabled"_s)->isChecked());
    // One line is built from the time, the channel and the address of a sent reminder.
    QCOMPARE(d.shown<QLabel>(u"remRecentLine"_s)->text(),
             u"2026-12-14 08:00 — email khach@gmail.com"_s);
    // This is the one box that is changed, so the body shows how touched and untouched flags
    // differ.
    d.shown<QCheckBox>(u"reminder_email_enabled"_s)->click();
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(d.sent("POST", kReminders).size(), 1);
    // Untouched flags go back in the form they came in: "1", true and 1. The box that was clicked
    // is sent as the text "1", and the flag missing from the answer goes out as null.
    QCOMPARE(d.server.last().bodyText(),
             uR"({"reminder_enabled":"1","reminder_enrollments_enabled":true,)"
             uR"("reminder_memberships_enabled":1,"reminder_days":"7,1",)"
             uR"("reminder_email_enabled":"1","reminder_notification_enabled":null})"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cài đặt nhắc nhở hết hạn."_s);

    SettingsDesk viewer;
    viewer.server.on(
        "GET", kReminders,
        Reply::ok(json::object{{"settings", json::object{}}, {"recent", json::array{}}}));
    // Opened without any right: the values can be read, but the fields, boxes and save button are
    // off.
    viewer.open(u"reminders"_s, {});
    QTRY_VERIFY(viewer.field(u"reminder_days"_s));
    QVERIFY(!viewer.field(u"reminder_days"_s)->isEnabled());
    QVERIFY(!viewer.shown<QCheckBox>(u"reminder_enabled"_s)->isEnabled());
    QVERIFY(viewer.disabled(u"settingsSave"_s));
    // With no reminders sent yet the box for recent ones is left out.
    QVERIFY(!viewer.shown(u"remRecent"_s));
}

void SettingsAdminTabsTest::modulesSwitchMovesOnlyWhenAgreed()
{
    SettingsDesk d;
    // Four switches with four forms of the same flag: 0, true, 1 and "1". The first is off and the
    // other three are on.
    d.server.on(
        "GET", kModules,
        Reply::ok(json::object{
            {"modules",
             json::array{
                 json::object{{"slug", "pms"},
                              {"name", "Khách sạn"},
                              {"description", "Đặt phòng"},
                              {"is_active", 0}},
                 json::object{{"slug", "tour"}, {"name", "Tour"}, {"is_active", true}},
                 // A switch the console wrote reads back on in every form.
                 json::object{{"slug", "restaurant"}, {"name", "Nhà hàng"}, {"is_active", 1}},
                 json::object{{"slug", "crm"}, {"name", "CRM"}, {"is_active", "1"}}}}}));
    // The first change is held and then accepted, the second refused. They are sent for different
    // modules.
    d.server.on("POST", kModules + u"/toggle"_s, Reply::ok().held());
    d.server.on("POST", kModules + u"/toggle"_s, Reply::fail(u"Không thể tắt"_s));
    d.open(u"modules"_s);
    QTRY_COMPARE(d.shownCount(u"moduleSwitch"_s), 4);
    // Only the first module has a description, and the others show no empty line for it.
    QCOMPARE(d.shownCount(u"moduleDescription"_s), 1);
    QVERIFY(d.unticked(u"moduleSwitch"_s, 0));
    QVERIFY(d.ticked(u"moduleSwitch"_s, 2) && d.ticked(u"moduleSwitch"_s, 3));
    QCheckBox *pms = d.shown<QCheckBox>(u"moduleSwitch"_s, 0);
    // A click would normally flip a check box at once. Here the box has to keep its old state
    // until the server agrees.
    pms->click();
    QVERIFY(!pms->isChecked()); // not before the answer
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.disabled(u"moduleSwitch"_s, 0));
    QVERIFY(d.unticked(u"moduleSwitch"_s, 0));
    QCOMPARE(d.sent("POST", kModules + u"/toggle"_s).size(), 1);
    // The request carries the state that is wanted, true, and not the one still shown.
    QCOMPARE(d.server.last().bodyText(), uR"({"slug":"pms","is_active":true})"_s);
    d.server.release();
    QTRY_VERIFY(d.ticked(u"moduleSwitch"_s, 0) && d.enabled(u"moduleSwitch"_s, 0));
    // An agreed change is visible in the switch itself, so it raises no notice.
    QCOMPARE(noticeText(), QString());

    // Module 1 is on, so this asks to turn it off. The refusal is reported and the switch stays
    // on.
    d.shown<QCheckBox>(u"moduleSwitch"_s, 1)->click();
    QTRY_COMPARE(noticeText(), u"Không thể tắt"_s);
    QTRY_VERIFY(d.enabled(u"moduleSwitch"_s, 1));
    QVERIFY(d.ticked(u"moduleSwitch"_s, 1));
    // Neither change loaded the list again: the switch moved on the answer to the write alone.
    QCOMPARE(d.sent("GET", kModules).size(), 1);
}

void SettingsAdminTabsTest::languagesActionsAndAdd()
{
    SettingsDesk d;
    // The keys are the codes that are sent and the values are the names shown in the list.
    const json::object available{{"fr", "Français"}, {"ja", "日本語"}};
    d.server.on("GET", kLanguages, Reply::ok(languagesAnswer(available)));
    d.server.on("POST", kLanguages + u"/1/default"_s, Reply::ok());
    // Deleting is a POST to an address ending in /delete, which is why the DELETE count below
    // stays at zero.
    d.server.on("POST", kLanguages + u"/2/delete"_s, Reply::fail(u"Không xoá được"_s));
    d.server.on("POST", kLanguages, Reply::ok());
    d.open(u"languages"_s);
    QTRY_COMPARE(d.shownCount(u"langRow"_s), 2);
    QCOMPARE(d.shown<QLabel>(u"langName"_s, 0)->text(), u"Tiếng Việt (vi)"_s);
    // Only the first language is marked as default, by the text "1". The number 0 on the second
    // must not count.
    QCOMPARE(d.shownCount(u"langDefault"_s), 1);
    // The toggle keeps its state in a property named "on", which is how it can be read without
    // relying on its look.
    QVERIFY(d.shown(u"langToggle"_s, 0)->property("on").toBool());
    QVERIFY(!d.shown(u"langToggle"_s, 1)->property("on").toBool());

    d.click(u"langDefaultSet"_s, 0);
    // An accepted change of the default is followed by a second load.
    QTRY_COMPARE(d.sent("GET", kLanguages).size(), 2);
    QCOMPARE(d.sent("POST", kLanguages + u"/1/default"_s).size(), 1);
    // That load draws the rows again, so the button is waited for before it is pressed.
    QTRY_VERIFY(d.shown(u"langDelete"_s, 1));
    d.click(u"langDelete"_s, 1);
    QTRY_COMPARE(noticeText(), u"Không xoá được"_s);
    QCOMPARE(d.sent("DELETE", kLanguages + u"/2"_s).size(), 0);

    QTRY_VERIFY(d.enabled(u"langAdd"_s));
    d.click(u"langAdd"_s);
    QTRY_VERIFY(d.dialog(u"langDialog"_s));
    // The dialog opens with the first available language chosen.
    QCOMPARE(d.shown<QComboBox>(u"langCode"_s)->currentText(), u"Français"_s);
    chooseText(d.shown<QComboBox>(u"langCode"_s), u"langCode"_s, u"日本語"_s);
    d.click(u"dialogSave"_s);
    QTRY_VERIFY(!d.dialog(u"langDialog"_s));
    // The language is sent by its code. An untouched name goes out as an empty text and is not
    // left out.
    QCOMPARE(d.sent("POST", kLanguages).at(0).bodyText(), uR"({"locale":"ja","name":""})"_s);
    // The loads are the opening one, the one after the default and the one after the add. The
    // refused delete caused none.
    QTRY_COMPARE(d.sent("GET", kLanguages).size(), 3);
}

void SettingsAdminTabsTest::languagesWithoutRightOrAvailable()
{
    SettingsDesk d;
    // The user may change languages here, but none is left to add, so the add button is missing.
    d.server.on("GET", kLanguages, Reply::ok(languagesAnswer({})));
    d.open(u"languages"_s);
    QTRY_COMPARE(d.shownCount(u"langRow"_s), 2);
    QVERIFY(!d.shown(u"langAdd"_s));

    SettingsDesk viewer;
    // Now a language is available but the right is missing: the rows are shown without the add
    // button and toggles.
    viewer.server.on("GET", kLanguages, Reply::ok(languagesAnswer({{"fr", "Français"}})));
    viewer.open(u"languages"_s, {});
    QTRY_COMPARE(viewer.shownCount(u"langRow"_s), 2);
    QVERIFY(!viewer.shown(u"langAdd"_s));
    QCOMPARE(viewer.shownCount(u"langToggle"_s), 0);

    SettingsDesk empty;
    // An answer without a languages key is drawn as an empty list with its own message.
    empty.server.on("GET", kLanguages, Reply::ok(json::object{}));
    empty.open(u"languages"_s);
    QTRY_VERIFY(empty.shown(u"langEmpty"_s));
}

void SettingsAdminTabsTest::themestyleDefaultsAndRights()
{
    SettingsDesk d;
    // An empty colour and missing keys both take a default: the body below sends #FF0000 for the
    // empty one and fills in the other colours. The font is kept from the answer.
    d.server.on(
        "GET", kTheme,
        Reply::ok(json::object{
            {"style", json::object{{"primary_color", ""}, {"font_family", "Be Vietnam Pro"}}}}));
    d.server.on("POST", kTheme, Reply::ok());
    d.open(u"themestyle"_s);
    QTRY_VERIFY(d.field(u"theme_name"_s));
    QCOMPARE(d.field(u"primary_color"_s)->text(), u"#FF0000"_s);
    auto *css = d.shown<QPlainTextEdit>(u"custom_css"_s);
    // The text holds a line break and markup, to show that both reach the request unchanged.
    css->setPlainText(u"body { color: red; }\n<script>alert(1)</script>"_s);
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(d.sent("POST", kTheme).size(), 1);
    QCOMPARE(d.server.last().bodyText(),
             uR"({"theme_name":"default","primary_color":"#FF0000","secondary_color":"#00A0FD",)"
             uR"("accent_color":"#FF914D","font_family":"Be Vietnam Pro",)"
             uR"("custom_css":"body { color: red; }\u000a<script>alert(1)</script>",)"
             uR"("custom_head":"","custom_footer":""})"_s);
    // The same value after parsing: the escape was a matter of writing, and the line break is
    // there again.
    QCOMPARE(asStr(member(*d.server.last().json, "custom_css")),
             u"body { color: red; }\n<script>alert(1)</script>"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu theme style."_s);

    SettingsDesk viewer;
    viewer.server.on("GET", kTheme, Reply::ok(json::object{}));
    // With the right to view alone the fields stay enabled and just the save is off. The reminders
    // tab differs and disables its fields as well.
    viewer.open(u"themestyle"_s, {u"themestyle.view"_s});
    QTRY_VERIFY(viewer.field(u"theme_name"_s));
    QVERIFY(viewer.field(u"theme_name"_s)->isEnabled());
    QVERIFY(viewer.disabled(u"settingsSave"_s));
}

// Each row names a tab, its load address, the control that writes at one click, the address
// written to and the controls that must stay off until the reload has answered.
void SettingsAdminTabsTest::oneClickWritesHeldThroughTheReload_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("write");
    QTest::addColumn<QStringList>("held");
    QTest::newRow("languages: switch on")
        << u"languages"_s << kLanguages << u"langToggle"_s << kLanguages + u"/1/toggle"_s
        << QStringList{u"langToggle"_s, u"langDefaultSet"_s, u"langDelete"_s, u"langAdd"_s};
    QTest::newRow("AI: use the platform")
        << u"ai"_s << kAi << u"aiSwitch"_s << kAi + u"/use-platform"_s
        << QStringList{u"aiSwitch"_s, u"aiSave"_s, u"aiTest"_s};
}

// The tab chosen again while the reload after a write runs is drawn anew from its own load: its
// controls stay off until that reload answered.
void SettingsAdminTabsTest::oneClickWritesHeldThroughTheReload()
{
    QFETCH(QString, tab);
    QFETCH(QString, load);
    QFETCH(QString, control);
    QFETCH(QString, write);
    QFETCH(QStringList, held);
    // The same answer serves each load of a row, so enabled or disabled is the difference to look
    // for between the drawings.
    const json::object answer =
        tab == u"ai"_s ? aiAnswer(false, true) : languagesAnswer(json::object{{"fr", "Français"}});
    SettingsDesk d;
    d.server.on("GET", load, Reply::ok(answer));
    // The reload after the write is the one held. The load from choosing the tab again, queued
    // after it, is answered at once.
    d.server.on("GET", load, Reply::ok(answer).held());
    d.server.on("GET", load, Reply::ok(answer));
    d.server.on("POST", write, Reply::ok());
    d.open(tab);
    d.click(control);
    // The write itself was answered without delay, so the held answer belongs to the reload, the
    // second GET.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QCOMPARE(d.sent("GET", load).size(), 2);

    // A QPointer becomes null when its widget is deleted, which is how the test knows that the tab
    // was drawn anew.
    QPointer<QWidget> before = d.shown(control);
    QVERIFY(before);
    // The position of the tab's id is used as its index in the bar, so both have to be in the same
    // order.
    const int index = int(d.page->tabIds().indexOf(tab));
    // A real mouse press on the tab that is already open, which makes it load again.
    QTest::mouseClick(d.bar(), Qt::LeftButton, {}, d.bar()->tabRect(index).center());
    // Both halves are needed: the old control is gone and its successor is on screen. Checking
    // earlier could look at the old one.
    QTRY_VERIFY(!before && d.shown(control));
    QCOMPARE(d.sent("GET", load).size(), 3);
    // The tab's own load has been answered, but the reload after the write has not, so the new
    // controls must still be off.
    for (const QString &name : held)
        QVERIFY2(d.disabled(name), qPrintable(name));
    QWidget *again = d.shown(control);
    // Pressed while the control is off. The count at the end shows that this sent no second write.
    QTest::mouseClick(again, Qt::LeftButton, {}, again->rect().center());
    d.server.release();

    QTRY_VERIFY(d.enabled(control));
    // One answer, the held reload, frees the whole group and not just the control that was
    // pressed.
    for (const QString &name : held)
        QVERIFY2(d.enabled(name), qPrintable(name));
    // A second POST here would mean that the press on the new control got through while the first
    // change was still settling.
    QCOMPARE(d.sent("POST", write).size(), 1);
}

// Supplies main() with the application object that widgets need. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(SettingsAdminTabsTest)
#include "settings_admin_tabs_test.moc"
