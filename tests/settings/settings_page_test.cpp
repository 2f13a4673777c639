/*
 * Checks the settings page against a scripted server: which tabs a role and its rights give, when
 * a tab loads again, and what the general, currency, email and payment tabs show and send. A test
 * queues answers by method and path, opens a SettingsDesk, drives the page through object names
 * and waits with the QTRY macros for the asynchronous result. Answers queued for one path are
 * given out in order, so the order of the on() calls is part of the script. A round trip gives a
 * stray request time to arrive before a test counts that nothing more was sent.
 */
#include "settings_test_fixture.h"

#include "core/base/api_client.h"
#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"
#include "support/round_trip.h"
#include "support/task_wait.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace settingstest;

namespace {

// These are built before main runs, so settingsPath must not rely on another source file's globals
// being ready.
const QString kGeneral = settingsPath("general");
const QString kCurrency = settingsPath("currency");
const QString kEmail = settingsPath("email");
const QString kPayment = settingsPath("payment");

// The tabs tested here use the same object name for their save button, so the result depends on
// which tab is on display when this is called.
WebButton *saveButton(const SettingsDesk &d)
{
    return d.shown<WebButton>(u"settingsSave"_s);
}

// An empty current stands for a hotel that has not chosen a currency yet, and an empty requestedTo
// for no pending change. EUR is deliberately a text where the others are objects, so every test
// using this answer also loads a malformed entry; the page is expected to list it with an empty
// name, as "EUR — ".
json::object currencyAnswer(const char *current, const char *requestedTo = "",
                            json::value requestedAt = nullptr)
{
    return {{"current", current},
            {"requested_to", requestedTo},
            {"requested_at", std::move(requestedAt)},
            {"currencies", json::object{{"VND", json::object{{"name", "Việt Nam Đồng"}}},
                                        {"USD", json::object{{"name", "US Dollar"}}},
                                        {"EUR", "not an object"}}}};
}

// A null box gives an empty list, so a missing combo box shows up as a failed comparison and not
// as a crash.
QStringList comboTexts(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; box && i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Joins the label and value at the same index into one text, such as "Tiền tệ hiện tại=USD". The
// loop counts values only, so each shown value needs a label at its own index.
QStringList kvTexts(const SettingsDesk &d)
{
    QStringList lines;
    for (int i = 0; i < d.shownCount<QLabel>(u"kvValue"_s); ++i)
        lines << d.shown<QLabel>(u"kvLabel"_s, i)->text() + u'=' +
                     d.shown<QLabel>(u"kvValue"_s, i)->text();
    return lines;
}

} // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The notice outlives a desk,
    // and a text left by one test could satisfy or break the notice check of the next.
    void init() { hideSnack(); }
    void tabsFollowRoleAndRights_data();
    void tabsFollowRoleAndRights();
    void hiddenRouteTabOpensGeneralLoaded();
    void routeLoadsOnlyItsTab();
    void tabLoadsOnceAndAFailedLoadRetries();
    void choosingTheShownTabRetriesItsLoad();
    void generalLoadAndSave();
    void statsFlag_data();
    void statsFlag();
    void ctlKeepsWhatFillSet();
    void withoutTheRightNothingCanBeChanged();
    void failedSaveKeepsTheInput();
    void unreadableSaveAnswerMayHaveSaved_data();
    void unreadableSaveAnswerMayHaveSaved();
    void currencyFirstChoice();
    void currencyLockedRequest();
    void currencyNothingPickedSendsNothing();
    void currencyReloadFailureStillReportsTheSave();
    void emailDefaultsToSmtpAndSavesEveryKey();
    void emailSecretsTypedSwitchedAndCleared();
    void emailUnknownProviderShowsNoCard();
    void paymentSepayLine_data();
    void paymentSepayLine();
    void paymentSavesEveryKey();
};

void SettingsPageTest::tabsFollowRoleAndRights_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QStringList>("tabs");
    const QStringList base{u"general"_s, u"currency"_s,  u"email"_s,   u"payment"_s,
                           u"staff"_s,   u"reminders"_s, u"modules"_s, u"languages"_s};
    // Filters the full list instead of appending to base, so the result keeps the page's tab order
    // whatever the order of extra. With {logs}, the eight base tabs become nine, and logs lands
    // between staff and reminders.
    const auto with = [&base](QStringList extra) {
        QStringList all{u"general"_s, u"currency"_s,  u"email"_s,     u"payment"_s,
                        u"staff"_s,   u"logs"_s,      u"ai"_s,        u"reminders"_s,
                        u"modules"_s, u"languages"_s, u"themestyle"_s};
        all.removeIf([&](const QString &id) { return !base.contains(id) && !extra.contains(id); });
        return all;
    };
    QTest::newRow("staff member without rights") << u"receptionist"_s << QStringList() << base;
    QTest::newRow("super admin with both rights")
        << u"super_admin"_s << kAllSettingsRights << with({u"logs"_s, u"ai"_s, u"themestyle"_s});
    QTest::newRow("admin alone") << u"admin"_s << QStringList() << with({u"logs"_s});
    QTest::newRow("role compared exactly") << u"Admin"_s << QStringList() << base;
    // The role x brings nothing itself, so this row and the next show what a right adds alone. The
    // settings right opens ai but not logs, which the admin row gets from its role without any
    // right.
    QTest::newRow("settings right")
        << u"x"_s << QStringList{u"core.settings.manage"_s} << with({u"ai"_s});
    QTest::newRow("theme right") << u"x"_s << QStringList{u"themestyle.view"_s}
                                 << with({u"themestyle"_s});
}

void SettingsPageTest::tabsFollowRoleAndRights()
{
    QFETCH(QString, role);
    QFETCH(QStringList, rights);
    QFETCH(QStringList, tabs);
    SettingsDesk d;
    d.server.on("GET", kGeneral, Reply::ok(json::object{}));
    // The temporary byte array dies at the end of this statement, so the role pointer is valid
    // only during the call.
    d.open(u"general"_s, rights, role.toUtf8().constData());
    QCOMPARE(d.page->tabIds(), tabs);
    QCOMPARE(d.bar()->count(), tabs.size());
    // General, currency and email lead the list in every row, so index 2 is the email tab for
    // every role.
    QCOMPARE(d.bar()->tabText(2), u"Email"_s);
    QTRY_VERIFY(d.page->isLoaded(u"general"_s));
}

// A manager without rights has no logs tab. The page must then fall back to the first tab and load
// that one, and the single request shows that the hidden tab's data was not asked for.
void SettingsPageTest::hiddenRouteTabOpensGeneralLoaded()
{
    SettingsDesk d;
    d.server.on("GET", kGeneral, Reply::ok(json::object{}));
    d.open(u"logs"_s, {}, "manager");
    QCOMPARE(d.bar()->currentIndex(), 0);
    QTRY_VERIFY(d.field(u"site_name"_s));
    QCOMPARE(d.server.requests().size(), 1);
    QCOMPARE(d.server.last().path, kGeneral);
}

void SettingsPageTest::routeLoadsOnlyItsTab()
{
    SettingsDesk d;
    d.server.on("GET", settingsPath("languages"), Reply::ok(json::object{}));
    d.open(u"languages"_s);
    QCOMPARE(d.page->tabIds().at(d.bar()->currentIndex()), u"languages"_s);
    QTRY_VERIFY(d.page->isLoaded(u"languages"_s));
    // Loads are asynchronous, so without this trip a late request for another tab could miss the
    // count below.
    roundTrip(d);
    QCOMPARE(d.server.requests().size(), 2); // the tab's and the round trip's
}

// The first general answer is an error and the second a success. Leaving the tab and coming back
// must send the second request, while a tab that did load is not asked for again: by the end
// general has been fetched twice and currency once, although currency was chosen twice.
void SettingsPageTest::tabLoadsOnceAndAFailedLoadRetries()
{
    SettingsDesk d;
    d.server.on("GET", kGeneral, Reply::fail(u"Lỗi máy chủ"_s, 500));
    d.server.on("GET", kGeneral,
                Reply::ok(json::object{{"settings", json::object{{"site_name", "Sen Vàng"}}}}));
    d.server.on("GET", kCurrency, Reply::ok(currencyAnswer("")));
    d.open(u"general"_s);
    QTRY_COMPARE(d.sent("GET", kGeneral).size(), 1);
    // A request count of 1 only says the request arrived; its answer may still be on the way. The
    // trip gives the failure time to reach the page, as the silence checked below would otherwise
    // pass too early.
    roundTrip(d);
    QVERIFY(d.placeholder());
    QCOMPARE(noticeText(), QString()); // a failed load says nothing
    QVERIFY(!d.page->isLoaded(u"general"_s));

    d.choose(u"currency"_s);
    QTRY_VERIFY(d.shown(u"currencyPick"_s));
    d.choose(u"general"_s);
    QTRY_VERIFY(d.field(u"site_name"_s));
    QCOMPARE(d.field(u"site_name"_s)->text(), u"Sen Vàng"_s);
    QCOMPARE(d.sent("GET", kGeneral).size(), 2);

    // Both tabs hold data by now, so going through them once more must leave the counts at 2 and
    // 1.
    d.choose(u"currency"_s);
    QTRY_VERIFY(d.shown(u"currencyPick"_s));
    d.choose(u"general"_s);
    QTRY_VERIFY(d.field(u"site_name"_s));
    roundTrip(d);
    QCOMPARE(d.sent("GET", kGeneral).size(), 2);
    QCOMPARE(d.sent("GET", kCurrency).size(), 1);
}

void SettingsPageTest::choosingTheShownTabRetriesItsLoad()
{
    SettingsDesk d;
    d.server.on("GET", kCurrency, Reply::fail(u"Lỗi"_s, 500));
    d.server.on("GET", kCurrency, Reply::ok(json::object{{"currencies", json::object{}}}));
    d.open(u"currency"_s);
    QTRY_COMPARE(d.sent("GET", kCurrency).size(), 1);
    QTRY_VERIFY(d.placeholder());
    const int shown = d.bar()->currentIndex();
    // QTabBar emits currentChanged only when the index changes, so setting the same index again
    // would do nothing. A real click on the current tab is what has to start the retry.
    QTest::mouseClick(d.bar(), Qt::LeftButton, {}, d.bar()->tabRect(shown).center());
    QTRY_VERIFY(d.shown(u"currencyPick"_s));
    QCOMPARE(d.sent("GET", kCurrency).size(), 2);
    // No currencies: only the empty entry, and the button sends nothing.
    QCOMPARE(comboTexts(d.shown<QComboBox>(u"currencyPick"_s)), QStringList{u"-- Chọn --"_s});
    d.click(u"settingsSave"_s);
    roundTrip(d);
    QCOMPARE(d.sent("POST", kCurrency).size(), 0);
}

// The answer mixes JSON types on purpose: the phone is a number, the email null and the flag the
// number 1. They must become the text "2363888999", an empty field and a ticked box.
void SettingsPageTest::generalLoadAndSave()
{
    SettingsDesk d;
    d.server.on("GET", kGeneral,
                Reply::ok(json::object{
                    {"settings", json::object{{"site_name", "Khách sạn Sen Vàng Đà Nẵng"},
                                              {"site_phone", 2363888999},
                                              {"site_email", nullptr},
                                              {"homepage_stats_enabled", 1}}}}));
    d.server.on("POST", kGeneral, Reply::ok());
    d.open(u"general"_s);
    QTRY_VERIFY(d.field(u"site_name"_s));
    QCOMPARE(d.field(u"site_phone"_s)->text(), u"2363888999"_s);
    QCOMPARE(d.field(u"site_email"_s)->text(), QString());
    QVERIFY(d.shown<QCheckBox>(u"homepage_stats_enabled"_s)->isChecked());
    d.type(u"social_zalo"_s, u"0905 123 456"_s);
    d.shown<QCheckBox>(u"homepage_stats_enabled"_s)->click();
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(d.sent("POST", kGeneral).size(), 1);
    // Comparing the whole body fixes the order of the keys as well as their values. Keys the
    // server never sent go out as empty texts, the phone number goes back as a text, and the
    // unticked box is sent as "0", not as false or left out.
    QCOMPARE(d.server.last().bodyText(),
             uR"({"site_name":"Khách sạn Sen Vàng Đà Nẵng","site_description":"","site_email":"",)"
             uR"("site_phone":"2363888999","social_facebook":"","social_youtube":"",)"
             uR"("social_zalo":"0905 123 456","social_tiktok":"","social_instagram":"",)"
             uR"("google_analytics_id":"","facebook_pixel_id":"","homepage_hero_title":"",)"
             uR"("homepage_hero_subtitle":"","homepage_stats_enabled":"0"})"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cài đặt chung."_s);
    QVERIFY(!noticeIsError());
    QCOMPARE(d.sent("GET", kGeneral).size(), 1); // not reloaded
    QCOMPARE(d.field(u"social_zalo"_s)->text(), u"0905 123 456"_s);
}

void SettingsPageTest::statsFlag_data()
{
    // The column holds raw JSON, so the number 1 and the text "1" stay different until
    // testjson::parsed reads them.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("checked");
    QTest::newRow("number 1") << QByteArray("1") << true;
    QTest::newRow("text 1") << QByteArray(R"("1")") << true;
    QTest::newRow("boolean true") << QByteArray("true") << true;
    QTest::newRow("text true") << QByteArray(R"("true")") << true;
    QTest::newRow("number 0") << QByteArray("0") << false;
    QTest::newRow("missing") << QByteArray("null") << false;
}

void SettingsPageTest::statsFlag()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, checked);
    SettingsDesk d;
    json::object settings{{"homepage_stats_enabled", testjson::parsed(stored.constData())}};
    d.server.on("GET", kGeneral, Reply::ok(json::object{{"settings", settings}}));
    d.server.on("POST", kGeneral, Reply::ok());
    d.open(u"general"_s);
    QTRY_VERIFY(d.shown<QCheckBox>(u"homepage_stats_enabled"_s));
    QCOMPARE(d.shown<QCheckBox>(u"homepage_stats_enabled"_s)->isChecked(), checked);
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(d.sent("POST", kGeneral).size(), 1);
    // testjson::text gives the value as JSON, so the expected text includes its quotes. Whatever
    // form was stored, the flag is written back as a text: a stored true returns as "1", and null
    // as "0".
    QCOMPARE(testjson::text(member(*d.server.last().json, "homepage_stats_enabled")),
             checked ? uR"("1")"_s : uR"("0")"_s);
}

void SettingsPageTest::ctlKeepsWhatFillSet()
{
    // The theme loader prefills through _ctl; a key the general load filled keeps its text.
    SettingsDesk d;
    d.server.on("GET", kGeneral,
                Reply::ok(json::object{{"settings", json::object{{"site_name", "Sen Vàng"}}}}));
    d.server.on("GET", settingsPath("themestyle"), Reply::ok(json::object{}));
    d.open(u"general"_s);
    QTRY_VERIFY(d.field(u"site_name"_s));
    // This edit is not saved. It must survive the switch to the theme tab and back, which also
    // shows that the theme tab's prefill leaves keys of other tabs alone.
    d.type(u"site_name"_s, u"Sen Vàng Đà Nẵng"_s);
    d.choose(u"themestyle"_s);
    QTRY_VERIFY(d.field(u"theme_name"_s));
    // The theme answer is empty, so this text is the page's own prefill.
    QCOMPARE(d.field(u"theme_name"_s)->text(), u"default"_s);
    d.choose(u"general"_s);
    QTRY_VERIFY(d.field(u"site_name"_s));
    QCOMPARE(d.field(u"site_name"_s)->text(), u"Sen Vàng Đà Nẵng"_s);
    // The controller holds the text by key apart from the visible field, and the two must agree
    // after the tab is shown again.
    QCOMPARE(d.page->controller(u"site_name"_s)->text(), u"Sen Vàng Đà Nẵng"_s);
}

// A manager without rights can still read the tabs, but the inputs and the save button checked
// here are disabled on both general and email.
void SettingsPageTest::withoutTheRightNothingCanBeChanged()
{
    SettingsDesk d;
    d.server.on("GET", kGeneral, Reply::ok(json::object{}));
    d.server.on("GET", kEmail,
                Reply::ok(json::object{{"settings", json::object{{"email_provider", "smtp"}}}}));
    d.open(u"general"_s, {}, "manager");
    QTRY_VERIFY(d.field(u"site_name"_s));
    for (const QString &key : {u"site_name"_s, u"site_email"_s, u"facebook_pixel_id"_s})
        QVERIFY2(!d.field(key)->isEnabled(), qPrintable(key));
    QVERIFY(!d.shown<QCheckBox>(u"homepage_stats_enabled"_s)->isEnabled());
    QVERIFY(!saveButton(d)->isEnabled());

    d.choose(u"email"_s);
    QTRY_VERIFY(d.field(u"smtp_host"_s));
    QVERIFY(!d.field(u"smtp_host"_s)->isEnabled());
    QVERIFY(!d.field(u"smtp_pass"_s)->isEnabled());
    QVERIFY(!saveButton(d)->isEnabled());
    // Tries to switch the provider anyway. After the trip the SMTP fields must still be there and
    // the controller must still say smtp, so neither the view nor the stored choice has moved.
    chooseText(d.shown<QComboBox>(u"emailProvider"_s), u"emailProvider"_s, u"Brevo"_s);
    roundTrip(d);
    QVERIFY(d.field(u"smtp_host"_s));
    QVERIFY(!d.field(u"brevo_api_key"_s));
    QCOMPARE(d.page->controller(u"email_provider"_s)->text(), u"smtp"_s);
}

// The server's own message becomes the notice, shown as an error, and the rejected text stays in
// the field to be corrected.
void SettingsPageTest::failedSaveKeepsTheInput()
{
    SettingsDesk d;
    d.server.on("GET", kGeneral, Reply::ok(json::object{}));
    d.server.on("POST", kGeneral, Reply::fail(u"Email không hợp lệ"_s));
    d.open(u"general"_s);
    QTRY_VERIFY(d.field(u"site_email"_s));
    d.type(u"site_email"_s, u"lan@"_s);
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(noticeText(), u"Email không hợp lệ"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(d.field(u"site_email"_s)->text(), u"lan@"_s);
    // The button may come back slightly after the notice appears, so this check waits.
    QTRY_VERIFY(saveButton(d)->isEnabled());
}

void SettingsPageTest::unreadableSaveAnswerMayHaveSaved_data()
{
    // None of these bodies can be read as the result of a save. The middle two show that
    // "success":true is not enough when the data is a list or a text.
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("no envelope") << QByteArray(R"({"ok":true,"result":[1]})");
    QTest::newRow("a success whose data is a list") << QByteArray(R"({"success":true,"data":[1]})");
    QTest::newRow("a success whose data is a text")
        << QByteArray(R"({"success":true,"data":"saved"})");
    QTest::newRow("not JSON") << QByteArray("<html>Bad gateway</html>");
}

// The save may have been done: the page says it could not read the answer and that the change
// may have been saved, never that it was; the tab then shows what the server holds.
void SettingsPageTest::unreadableSaveAnswerMayHaveSaved()
{
    QFETCH(QByteArray, body);
    SettingsDesk d;
    d.server.on("GET", kGeneral, Reply::ok(json::object{}));
    d.server.on(
        "GET", kGeneral,
        Reply::ok(json::object{{"settings", json::object{{"social_zalo", "0905 123 456"}}}}));
    d.server.on("POST", kGeneral, Reply::raw(body, "application/json"));
    d.open(u"general"_s);
    QTRY_VERIFY(d.field(u"social_zalo"_s));
    d.type(u"social_zalo"_s, u"0905 123 456"_s);
    d.click(u"settingsSave"_s);
    QTRY_VERIFY(noticeText().contains(u"có thể đã được lưu"_s));
    QVERIFY2(noticeText().contains(unreadableAnswerText()), qPrintable(noticeText()));
    QVERIFY(!noticeText().contains(u"Đã lưu cài đặt chung."_s));
    QVERIFY(noticeIsError());
    // The second request is the reload that fetches what the server really holds after the unclear
    // save.
    QTRY_COMPARE(d.sent("GET", kGeneral).size(), 2);
    // The field can be missing while the tab reloads. The && stops there, so the save button is
    // not dereferenced until the field is back.
    QTRY_VERIFY(d.field(u"social_zalo"_s) && saveButton(d)->isEnabled());
    QCOMPARE(d.field(u"social_zalo"_s)->text(), u"0905 123 456"_s);
    // The save must not be repeated on its own, because the first one may have gone through.
    QCOMPARE(d.sent("POST", kGeneral).size(), 1);
}

void SettingsPageTest::currencyFirstChoice()
{
    SettingsDesk d;
    d.server.on("GET", kCurrency, Reply::ok(currencyAnswer("")));
    d.server.on("GET", kCurrency, Reply::ok(currencyAnswer("USD")));
    // Holding the answer keeps the save in flight, so the disabled button can be observed for as
    // long as the test needs.
    d.server.on("POST", kCurrency, Reply::ok().held());
    d.open(u"currency"_s);
    QTRY_VERIFY(d.shown<QComboBox>(u"currencyPick"_s));
    QCOMPARE(comboTexts(d.shown<QComboBox>(u"currencyPick"_s)),
             (QStringList{u"-- Chọn --"_s, u"VND — Việt Nam Đồng"_s, u"USD — US Dollar"_s,
                          u"EUR — "_s}));
    chooseText(d.shown<QComboBox>(u"currencyPick"_s), u"currencyPick"_s, u"USD — US Dollar"_s);
    d.click(u"settingsSave"_s);
    QVERIFY(!saveButton(d)->isEnabled()); // one save at a time
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(!saveButton(d)->isEnabled());
    d.server.release();
    QCOMPARE(d.sent("POST", kCurrency).size(), 1);
    // With no current currency the pick is sent as "currency"; once one is set, the same button
    // sends "request_currency" instead. The check stands before the wait for the reload, because
    // after that the last request would be a GET.
    QCOMPARE(d.server.last().bodyText(), uR"({"currency":"USD"})"_s);
    QTRY_COMPARE(d.sent("GET", kCurrency).size(), 2);
    QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình tiền tệ."_s);
    // The reload's answer has USD as current and no requested currency, so exactly one line is
    // shown.
    QTRY_COMPARE(kvTexts(d), QStringList{u"Tiền tệ hiện tại=USD"_s});
    QCOMPARE(d.shown<QComboBox>(u"currencyPick"_s)->currentText(), u"USD — US Dollar"_s);
    // A currency is now set, so the button no longer saves a first choice but asks for a change.
    QCOMPARE(saveButton(d)->label(), u"Gửi yêu cầu đổi"_s);
}

// A currency already in use cannot be replaced directly, only by a request. The first answer has a
// pending request for EUR without a time, which shows as "EUR ()"; the reload after the save
// brings USD with its time between the brackets.
void SettingsPageTest::currencyLockedRequest()
{
    SettingsDesk d;
    d.server.on("GET", kCurrency, Reply::ok(currencyAnswer("VND", "EUR")));
    d.server.on("GET", kCurrency, Reply::ok(currencyAnswer("VND", "USD", "2026-12-01 10:00")));
    d.server.on("POST", kCurrency, Reply::ok());
    d.open(u"currency"_s);
    QTRY_COMPARE(kvTexts(d),
                 (QStringList{u"Tiền tệ hiện tại=VND"_s, u"Đã yêu cầu đổi sang=EUR ()"_s}));
    chooseText(d.shown<QComboBox>(u"currencyPick"_s), u"currencyPick"_s, u"USD — US Dollar"_s);
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã gửi yêu cầu đổi tiền tệ."_s);
    // The reload may already have reached the server, so the POST is looked up by path and not
    // taken as the last request.
    QCOMPARE(d.sent("POST", kCurrency).at(0).bodyText(), uR"({"request_currency":"USD"})"_s);
    QTRY_COMPARE(kvTexts(d), (QStringList{u"Tiền tệ hiện tại=VND"_s,
                                          u"Đã yêu cầu đổi sang=USD (2026-12-01 10:00)"_s}));
}

// Covers both ways to have nothing picked: the box never touched, and a currency picked and then
// put back to the empty entry. Neither click may send a request or raise a notice.
void SettingsPageTest::currencyNothingPickedSendsNothing()
{
    SettingsDesk d;
    d.server.on("GET", kCurrency, Reply::ok(currencyAnswer("")));
    d.open(u"currency"_s);
    QTRY_VERIFY(d.shown<QComboBox>(u"currencyPick"_s));
    d.click(u"settingsSave"_s);
    chooseText(d.shown<QComboBox>(u"currencyPick"_s), u"currencyPick"_s, u"VND — Việt Nam Đồng"_s);
    chooseText(d.shown<QComboBox>(u"currencyPick"_s), u"currencyPick"_s, u"-- Chọn --"_s);
    d.click(u"settingsSave"_s);
    roundTrip(d);
    QCOMPARE(d.sent("POST", kCurrency).size(), 0);
    QCOMPARE(noticeText(), QString());
}

// The save works but the reload after it fails. The success notice must stand, since the change
// was stored, while the tab falls back to its placeholder and counts as not loaded.
void SettingsPageTest::currencyReloadFailureStillReportsTheSave()
{
    SettingsDesk d;
    d.server.on("GET", kCurrency, Reply::ok(currencyAnswer("")));
    d.server.on("GET", kCurrency, Reply::fail(u"Hết thời gian"_s, 500));
    d.server.on("POST", kCurrency, Reply::ok());
    d.open(u"currency"_s);
    QTRY_VERIFY(d.shown<QComboBox>(u"currencyPick"_s));
    chooseText(d.shown<QComboBox>(u"currencyPick"_s), u"currencyPick"_s, u"VND — Việt Nam Đồng"_s);
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình tiền tệ."_s);
    QVERIFY(!noticeIsError());
    QTRY_VERIFY(d.placeholder());
    QVERIFY(!d.page->isLoaded(u"currency"_s));
}

void SettingsPageTest::emailDefaultsToSmtpAndSavesEveryKey()
{
    SettingsDesk d;
    // There is no email_provider here, and the answer carries a password it should not need to.
    // The page must ignore that password and use only has_smtp_pass, which it turns into the
    // placeholder that says one is stored.
    d.server.on(
        "GET", kEmail,
        Reply::ok(json::object{{"settings", json::object{{"protocol", "mail"},
                                                         {"smtp_host", "smtp.senvang.vn"},
                                                         {"smtp_port", 587},
                                                         {"smtp_pass", "leaked"},
                                                         {"has_smtp_pass", true},
                                                         {"brevo_from_name", "Sen Vàng"}}}}));
    d.server.on("POST", kEmail, Reply::ok());
    d.open(u"email"_s);
    QTRY_VERIFY(d.shown(u"emailProviderCard"_s));
    QCOMPARE(d.shown<QComboBox>(u"emailProvider"_s)->currentText(), u"SMTP"_s);
    QCOMPARE(d.shown(u"emailProviderCard"_s)->property("provider").toString(), u"smtp"_s);
    QCOMPARE(d.field(u"smtp_pass"_s)->text(), QString());
    QCOMPARE(d.field(u"smtp_pass"_s)->echoMode(), QLineEdit::Password);
    QCOMPARE(d.field(u"smtp_pass"_s)->placeholderText(), u"•••••••• (Đã lưu.)"_s);
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(d.sent("POST", kEmail).size(), 1);
    // The SMTP default is for display only: the missing provider is sent back as an empty text,
    // not as "smtp". The keys of every provider are sent, also those whose card is hidden, such as
    // brevo_from_name. The port 587 becomes a text, and the untouched password goes out empty
    // although one is stored.
    QCOMPARE(d.server.last().bodyText(),
             uR"({"email_provider":"","protocol":"mail","smtp_host":"smtp.senvang.vn",)"
             uR"("smtp_port":"587","smtp_user":"","smtp_pass":"","smtp_crypto":"","mail_type":"",)"
             uR"("smtp_from_email":"","smtp_from_name":"","brevo_api_key":"",)"
             uR"("brevo_from_email":"","brevo_from_name":"Sen Vàng","gmail_client_id":"",)"
             uR"("gmail_client_secret":"","gmail_from_email":"","gmail_from_name":"",)"
             uR"("zeptomail_api_key":"","zeptomail_from_email":"","zeptomail_from_name":"",)"
             uR"("zepto_api_key":"","zepto_api_host":"","zepto_api_from_email":"",)"
             uR"("zepto_api_from_name":"","notify_emails":""})"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình email."_s);
}

// Follows one typed secret through a change of provider, a refused save and an accepted one. The
// first POST answer is the refusal and the second the success.
void SettingsPageTest::emailSecretsTypedSwitchedAndCleared()
{
    SettingsDesk d;
    d.server.on("GET", kEmail,
                Reply::ok(json::object{{"settings", json::object{{"email_provider", "brevo"}}}}));
    d.server.on("POST", kEmail, Reply::fail(u"Sai khoá"_s));
    d.server.on("POST", kEmail, Reply::ok());
    d.open(u"email"_s);
    QTRY_VERIFY(d.field(u"brevo_api_key"_s));
    // The answer has no stored flag for this key, so the field shows no mark yet.
    QCOMPARE(d.field(u"brevo_api_key"_s)->placeholderText(), QString());
    d.type(u"brevo_api_key"_s, u"xkeysib-123"_s);
    chooseText(d.shown<QComboBox>(u"emailProvider"_s), u"emailProvider"_s, u"SMTP"_s);
    QTRY_VERIFY(d.field(u"smtp_host"_s));
    QVERIFY(!d.field(u"brevo_api_key"_s));
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(noticeText(), u"Sai khoá"_s);
    // The key's card is hidden by now, yet the typed text is still sent along with the newly
    // chosen provider.
    QCOMPARE(testjson::text(member(*d.server.last().json, "brevo_api_key")), uR"("xkeysib-123")"_s);
    QCOMPARE(testjson::text(member(*d.server.last().json, "email_provider")), uR"("smtp")"_s);
    // A click on a disabled button is ignored, so the second attempt must wait until the refused
    // save has ended.
    QTRY_VERIFY(saveButton(d)->isEnabled());
    QCOMPARE(d.page->controller(u"brevo_api_key"_s)->text(), u"xkeysib-123"_s); // kept on refusal

    d.click(u"settingsSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình email."_s);
    QCOMPARE(d.sent("POST", kEmail).size(), 2);
    QCOMPARE(d.page->controller(u"brevo_api_key"_s)->text(), QString()); // forgotten once stored
    chooseText(d.shown<QComboBox>(u"emailProvider"_s), u"emailProvider"_s, u"Brevo"_s);
    QTRY_VERIFY(d.field(u"brevo_api_key"_s));
    QCOMPARE(d.field(u"brevo_api_key"_s)->text(), QString());
    // The scripted load never flagged this key as stored, so the mark comes from the successful
    // save itself.
    QCOMPARE(d.field(u"brevo_api_key"_s)->placeholderText(), u"•••••••• (Đã lưu.)"_s);
}

// A provider the page does not know differs from a missing one: no card is shown, where a missing
// one gets the SMTP card. Saving must send "mailgun" back unchanged, so opening and saving the tab
// does not lose the server's choice.
void SettingsPageTest::emailUnknownProviderShowsNoCard()
{
    SettingsDesk d;
    d.server.on("GET", kEmail,
                Reply::ok(json::object{{"settings", json::object{{"email_provider", "mailgun"}}}}));
    d.server.on("POST", kEmail, Reply::ok());
    d.open(u"email"_s);
    QTRY_VERIFY(d.shown(u"emailProvider"_s));
    QVERIFY(!d.shown(u"emailProviderCard"_s));
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(d.sent("POST", kEmail).size(), 1);
    QCOMPARE(testjson::text(member(*d.server.last().json, "email_provider")), uR"("mailgun")"_s);
}

void SettingsPageTest::paymentSepayLine_data()
{
    QTest::addColumn<QByteArray>("connected");
    QTest::addColumn<QString>("line"); // empty: none
    // Only the JSON value true counts as connected. The number 1 and the text "1" do not, unlike
    // the homepage flag, which accepts them. Nothing in this answer fills the brackets, so they
    // stay empty.
    QTest::newRow("true") << QByteArray("true") << u"SePay=Vietcombank — 0071000123456 ()"_s;
    QTest::newRow("number 1") << QByteArray("1") << QString();
    QTest::newRow("text 1") << QByteArray(R"("1")") << QString();
}

void SettingsPageTest::paymentSepayLine()
{
    QFETCH(QByteArray, connected);
    QFETCH(QString, line);
    SettingsDesk d;
    d.server.on("GET", kPayment,
                Reply::ok(json::object{{"settings", json::object{}},
                                       {"sepay_connected", testjson::parsed(connected.constData())},
                                       {"sepay_bank_name", "Vietcombank"},
                                       {"sepay_account_number", "0071000123456"}}));
    // Opened without any right, so the line must also be there for someone who cannot edit the
    // tab.
    d.open(u"payment"_s, {}, "manager");
    // Waiting for a field of the loaded form matters for the rows without a line: before the load
    // there is no line either, and the check would prove nothing.
    QTRY_VERIFY(d.field(u"bank_name"_s));
    QCOMPARE(kvTexts(d), line.isEmpty() ? QStringList() : QStringList{line});
}

void SettingsPageTest::paymentSavesEveryKey()
{
    SettingsDesk d;
    // paypal_client_id is a secret and comes with both a value and a true flag: the value must not
    // reach the field, and the flag gives the placeholder. paypal_webhook_id is an ordinary
    // setting and keeps its text.
    d.server.on("GET", kPayment,
                Reply::ok(json::object{{"settings", json::object{{"tax_enabled", "1"},
                                                                 {"tax_vat_percent", 8},
                                                                 {"paypal_client_id", "stored-id"},
                                                                 {"has_paypal_client_id", true},
                                                                 {"has_zalopay_key1", "1"},
                                                                 {"paypal_webhook_id", "WH-1"}}}}));
    d.server.on("POST", kPayment, Reply::ok());
    d.open(u"payment"_s);
    QTRY_VERIFY(d.field(u"paypal_client_id"_s));
    QCOMPARE(d.field(u"paypal_client_id"_s)->text(), QString());
    QCOMPARE(d.field(u"paypal_client_id"_s)->placeholderText(), u"•••••••• (Đã lưu.)"_s);
    QCOMPARE(d.field(u"zalopay_key1"_s)->placeholderText(), QString()); // "1" is no stored flag
    d.type(u"zalopay_key2"_s, u"k2-secret"_s);
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(d.sent("POST", kPayment).size(), 1);
    // Of the secrets only the one typed in this test has a value; the stored client id goes out
    // empty, as its field was left alone. WH-1 returns as loaded, and the number 8 becomes "8".
    QCOMPARE(d.server.last().bodyText(),
             uR"({"tax_enabled":"1","tax_vat_percent":"8","tax_label":"","zalopay_app_id":"",)"
             uR"("zalopay_key1":"","zalopay_key2":"k2-secret","zalopay_test_mode":"",)"
             uR"("paypal_client_id":"","paypal_client_secret":"","paypal_sandbox_client_id":"",)"
             uR"("paypal_sandbox_client_secret":"","paypal_test_mode":"","paypal_vnd_rate":"",)"
             uR"("paypal_webhook_id":"WH-1","paypal_sandbox_webhook_id":"","bank_name":"",)"
             uR"("bank_branch":"","bank_account_name":"","bank_account_number":"",)"
             uR"("bank_swift_code":""})"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình thanh toán."_s);
    QTRY_VERIFY(d.field(u"zalopay_key2"_s));
    // As on the email tab, a typed secret is forgotten once the server has accepted it.
    QCOMPARE(d.field(u"zalopay_key2"_s)->text(), QString());
}

// The Q_OBJECT class is defined in this source file, so its moc output is included here, after the
// class; without it the meta-object code would be missing at link time.
QTEST_MAIN(SettingsPageTest)
#include "settings_page_test.moc"
