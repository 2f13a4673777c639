/*
 * Drives the notification settings page in a window against a scripted server and checks what it
 * shows and what it posts. A test gives NotifWindow the reply to the settings GET, waits for
 * loaded(), works the widgets by object name and reads the posted body back through sent().
 * Loading and saving are asynchronous, so their results are polled with the QTRY macros instead of
 * being read at once. The expected texts are exact, so a changed default, key order or label fails
 * here.
 */
#include "property_test_window.h"

#include "core/kit/web_button.h"
#include "modules/pms/notifications/notification_settings_page.h"
#include "modules/pms/pms_dates.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

const QString kNotifPath = u"/api/v1/pms/settings/notifications"_s;
const QStringList kNotifManage{u"pms.settings.manage"_s};

// The endpoint nests its values under a settings key. The text is only the inner object, so a test
// can name just the keys it cares about and leave the others to the page's defaults.
json::object notifSettings(const char *text)
{
    return json::object{{"settings", propertyJson(text)}};
}

// One page in a window with a scripted server. The GET is scripted before the page is built, so an
// answer is ready whenever the page asks. The rights default to the managing one; an empty list
// gives the read-only page.
struct NotifWindow : PropertyWindow {
    explicit NotifWindow(Reply reply, QStringList rights = kNotifManage)
    {
        server.on("GET", kNotifPath, std::move(reply));
        page = new NotificationSettingsPage(ModuleContext({}, std::move(rights)),
                                            u"admin/pms/notifications"_s, pms);
        showFirst(page);
    }
    // The events card appears only after a good load; the failed-load test finds it absent. Wait
    // for this before looking up fields, because a field missing too early would be a null
    // pointer.
    bool loaded() const { return find<QWidget>(u"notifEventsCard"_s) != nullptr; }
    // The flag is the JSON key itself: notify_checkin is looked up as the widget
    // notif_notify_checkin.
    QCheckBox *box(const QString &flag) const { return find<QCheckBox>(u"notif_"_s + flag); }
    // Body of the latest save, or an empty string while none has arrived, which is what lets a
    // test poll it.
    QString sent() const
    {
        const auto posts = server.requestsTo("POST", kNotifPath);
        return posts.isEmpty() ? QString() : posts.last().bodyText();
    }
    NotificationSettingsPage *page = nullptr;
};

} // namespace

class NotificationSettingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every test function and data row. A notice left standing could
    // otherwise satisfy the noticeText() check of the next test.
    void cleanup() { hideSnack(); }
    void dayMonthYear_data();
    void dayMonthYear();
    void defaultsFromSparseSettings();
    void savesTheBodyInOrderAfterTheHotel();
    void channelErrorsAreClamped_data();
    void channelErrorsAreClamped();
    void storedLanguageNoLocaleOffersIsShownAndSent();
    void withoutLocalesOnlyTheCurrentLanguage();
    void readOnlyWithoutTheRight();
    void timePickerStartsFromTheField_data();
    void timePickerStartsFromTheField();
    void failedLoadAndFailedSave();
};

// Only a date of exactly three dash-separated parts is turned round, and a time after it is
// dropped. Two parts, four parts and empty text come back unchanged.
void NotificationSettingsPageTest::dayMonthYear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date and time") << u"2025-03-07 07:30:02"_s << u"07/03/2025"_s;
    QTest::newRow("date") << u"2025-03-07"_s << u"07/03/2025"_s;
    QTest::newRow("two parts") << u"2025-03"_s << u"2025-03"_s;
    QTest::newRow("four parts") << u"2025-03-07-1 x"_s << u"2025-03-07-1 x"_s;
    QTest::newRow("empty") << QString() << QString();
}

void NotificationSettingsPageTest::dayMonthYear()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(dmyDate(text), expected);
}

// With only the e-mails stored, the five event flags count as on and the daily report as off. The
// time falls back to 07:00, the language to VI and the channel choice to 0. No hotel address means
// no field for it at all.
void NotificationSettingsPageTest::defaultsFromSparseSettings()
{
    NotifWindow w(Reply::ok(notifSettings(R"({"notification_emails": "a@x.vn"})")));
    QTRY_VERIFY(w.loaded());
    for (const char *flag : {"notify_new_booking", "notify_booking_updated", "notify_checkin",
                             "notify_checkout", "notify_cancelled"})
        QVERIFY2(w.box(QString::fromLatin1(flag))->isChecked(), flag);
    QVERIFY(!w.box(u"daily_report_enabled"_s)->isChecked());
    QCOMPARE(w.text(u"notifReportTime"_s), u"07:00"_s);
    QCOMPARE(w.chosen(u"notifLanguage"_s), u"VI"_s);
    QVERIFY(w.find<QRadioButton>(u"notifChannel0"_s)->isChecked());
    QCOMPARE(w.find<QLabel>(u"notifLastSent"_s)->text(), u"Chưa gửi lần nào"_s);
    QVERIFY(!w.find<QLineEdit>(u"notifHotelEmail"_s));
}

void NotificationSettingsPageTest::savesTheBodyInOrderAfterTheHotel()
{
    // The flags are stored in mixed forms on purpose: text "1", number 0, true and null. The null
    // notify_checkout and the absent notify_cancelled both fall back to on. The empty name of the
    // en locale makes the list show the code as EN.
    NotifWindow w(Reply::ok(notifSettings(R"({"notification_emails": "a@x.vn",
        "notification_language": "en", "notify_new_booking": "1", "notify_booking_updated": 0,
        "notify_checkin": true, "notify_checkout": null, "daily_report_enabled": 1,
        "notify_channel_errors": 1, "daily_report_time": "06:15", "hotel_email": "ks@x.vn",
        "daily_report_last_sent": "2025-03-07 07:30:02",
        "locales": [{"locale": "vi", "name": "Tiếng Việt"}, {"locale": "en", "name": ""}]})")));
    w.server.on("POST", kNotifPath, Reply::ok(json::object{}));
    QTRY_VERIFY(w.loaded());
    QCOMPARE(w.chosen(u"notifLanguage"_s), u"EN"_s);
    QCOMPARE(w.find<QLabel>(u"notifLastSent"_s)->text(), u"07/03/2025"_s);
    QCOMPARE(w.text(u"notifHotelEmail"_s), u"ks@x.vn"_s);

    w.type(u"notifEmails"_s, u"  b@x.vn, c@x.vn  "_s);
    // This flag was on by default, so one click turns it off and the body must carry 0.
    w.box(u"notify_cancelled"_s)->click();
    w.find<QRadioButton>(u"notifChannel2"_s)->click();
    w.choose(u"notifLanguage"_s, u"Tiếng Việt"_s);
    w.click(u"notifSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cài đặt thông báo."_s);
    // Comparing the whole text fixes the key order as well as the values. The e-mails go out
    // trimmed, and flags of any stored form go out as 0 or 1. The hotel address and the last-sent
    // date are shown but not sent back.
    QCOMPARE(w.sent(), uR"({"hotel_id":3,"notification_emails":"b@x.vn, c@x.vn",)"
                       uR"("notification_language":"vi","notify_new_booking":1,)"
                       uR"("notify_booking_updated":0,"notify_checkin":1,"notify_checkout":1,)"
                       uR"("notify_cancelled":0,"daily_report_enabled":1,)"
                       uR"("notify_channel_errors":2,"daily_report_time":"06:15"})"_s);
    // The page stays as edited and asks nothing again.
    QCOMPARE(w.server.requestsTo("GET", kNotifPath).size(), 1);
    QCOMPARE(w.text(u"notifEmails"_s), u"  b@x.vn, c@x.vn  "_s);
}

// The page has the choices 0 to 2, so a stored 5 becomes 2 and -1 becomes 0. A number held as text
// is still read.
void NotificationSettingsPageTest::channelErrorsAreClamped_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("5") << QByteArray(R"({"notify_channel_errors": 5})") << 2;
    QTest::newRow("-1") << QByteArray(R"({"notify_channel_errors": -1})") << 0;
    QTest::newRow("missing") << QByteArray("{}") << 0;
    QTest::newRow("text 1") << QByteArray(R"({"notify_channel_errors": "1"})") << 1;
}

void NotificationSettingsPageTest::channelErrorsAreClamped()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, shown);
    NotifWindow w(Reply::ok(notifSettings(stored.constData())));
    w.server.on("POST", kNotifPath, Reply::ok(json::object{}));
    QTRY_VERIFY(w.loaded());
    QVERIFY(w.find<QRadioButton>(u"notifChannel%1"_s.arg(shown))->isChecked());
    w.click(u"notifSave"_s);
    QTRY_VERIFY(!w.sent().isEmpty());
    // The trailing comma ends the number, so 2 cannot match the start of 20. It relies on another
    // key following this one in the body.
    QVERIFY2(w.sent().contains(u"\"notify_channel_errors\":%1,"_s.arg(shown)),
             qPrintable(w.sent()));
}

// A stored language that no locale offers is added after the offered ones, shown as upper-case JA.
// The body must still carry the stored lower-case code, so an unrelated save does not change the
// language.
void NotificationSettingsPageTest::storedLanguageNoLocaleOffersIsShownAndSent()
{
    NotifWindow w(Reply::ok(notifSettings(R"({"notification_language": "ja",
        "locales": [{"locale": "vi", "name": "Tiếng Việt"}, {"locale": "en", "name": "English"}]})")));
    w.server.on("POST", kNotifPath, Reply::ok(json::object{}));
    QTRY_VERIFY(w.loaded());
    QCOMPARE(w.entries(u"notifLanguage"_s), (QStringList{u"Tiếng Việt"_s, u"English"_s, u"JA"_s}));
    QCOMPARE(w.chosen(u"notifLanguage"_s), u"JA"_s);
    w.click(u"notifSave"_s);
    QTRY_VERIFY(w.sent().contains(u"\"notification_language\":\"ja\""_s));
}

void NotificationSettingsPageTest::withoutLocalesOnlyTheCurrentLanguage()
{
    // The locales value is a text instead of a list, which must count as having no locales and not
    // break the load.
    NotifWindow w(Reply::ok(notifSettings(R"({"notification_language": "en", "locales": "x"})")));
    QTRY_VERIFY(w.loaded());
    QCOMPARE(w.entries(u"notifLanguage"_s), QStringList{u"EN"_s});
}

// Without the right, the save button is not built at all. The e-mail field is read-only and not
// disabled, while the other inputs are disabled.
void NotificationSettingsPageTest::readOnlyWithoutTheRight()
{
    NotifWindow w(Reply::ok(notifSettings(R"({"notification_emails": "a@x.vn"})")), {});
    QTRY_VERIFY(w.loaded());
    QVERIFY(!w.find<QWidget>(u"notifSave"_s));
    QVERIFY(w.find<QLineEdit>(u"notifEmails"_s)->isReadOnly());
    QVERIFY(!w.find<QComboBox>(u"notifLanguage"_s)->isEnabled());
    QVERIFY(!w.box(u"notify_new_booking"_s)->isEnabled());
    QVERIFY(!w.box(u"daily_report_enabled"_s)->isEnabled());
    QVERIFY(!w.find<QRadioButton>(u"notifChannel1"_s)->isEnabled());
    auto *time = w.find<QLineEdit>(u"notifReportTime"_s);
    QVERIFY(!time->isEnabled());
    QTest::mouseClick(time, Qt::LeftButton);
    // The picker opens within the press that asks for it.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!w.stack.topDialog());
    QCOMPARE(w.text(u"notifEmails"_s), u"a@x.vn"_s);
}

// A missing minute part counts as 0, so "9" opens at 9:00. Text that holds no numbers opens at
// 7:00, the same time the page shows by default.
void NotificationSettingsPageTest::timePickerStartsFromTheField_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::newRow("time") << u"06:45"_s << 6 << 45;
    QTest::newRow("no colon") << u"9"_s << 9 << 0;
    QTest::newRow("unreadable") << u"ab:cd"_s << 7 << 0;
}

void NotificationSettingsPageTest::timePickerStartsFromTheField()
{
    QFETCH(QString, stored);
    QFETCH(int, hour);
    QFETCH(int, minute);
    json::object settings{{"daily_report_time", toJson(stored)}};
    NotifWindow w(Reply::ok(json::object{{"settings", settings}}));
    QTRY_VERIFY(w.loaded());
    auto *time = w.find<QLineEdit>(u"notifReportTime"_s);
    time->setFocus();
    QTest::keyClick(time, Qt::Key_Space);
    QDialog *picker = nullptr;
    // The condition assigns picker at each poll, so it points at the dialog once the wait ends.
    // The null check comes first because no dialog may be open yet.
    QTRY_VERIFY((picker = w.stack.topDialog()) && picker->objectName() == u"timePicker");
    auto *h = picker->findChild<QSpinBox *>(u"timePickerHour"_s);
    auto *m = picker->findChild<QSpinBox *>(u"timePickerMinute"_s);
    QCOMPARE(h->value(), hour);
    QCOMPARE(m->value(), minute);
    h->setValue(8);
    m->setValue(5);
    w.click(u"timePickerOk"_s);
    // Hour 8 and minute 5 must come back padded to two digits each.
    QTRY_COMPARE(w.text(u"notifReportTime"_s), u"08:05"_s);
}

void NotificationSettingsPageTest::failedLoadAndFailedSave()
{
    {
        // A refused load shows the server's own message in place of the form. The inner scope
        // destroys this window before the second one is built.
        NotifWindow w(Reply::fail(u"Không có quyền"_s, 403));
        QTRY_VERIFY(w.find<QLabel>(u"errorText"_s));
        QCOMPARE(w.find<QLabel>(u"errorText"_s)->text(), u"Không có quyền"_s);
        QVERIFY(!w.loaded());
        QVERIFY(!w.find<QWidget>(u"notifSave"_s));
    }
    NotifWindow w(Reply::ok(notifSettings("{}")));
    w.server.on("POST", kNotifPath, Reply::fail(u"Email không hợp lệ"_s));
    QTRY_VERIFY(w.loaded());
    w.type(u"notifEmails"_s, u"sai"_s);
    w.click(u"notifSave"_s);
    QTRY_COMPARE(noticeText(), u"Email không hợp lệ"_s);
    QVERIFY(noticeIsError());
    // The button is looked up afresh at each poll, and a null result only means another try. A
    // failed save must leave it usable and keep the typed text, so the user can correct it.
    QTRY_VERIFY(w.button(u"notifSave"_s) && w.button(u"notifSave"_s)->isEnabled());
    QCOMPARE(w.text(u"notifEmails"_s), u"sai"_s);
}

QTEST_MAIN(NotificationSettingsPageTest)
#include "notification_settings_page_test.moc"
