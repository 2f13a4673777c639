/*
 * Opens the hotel notification, CRM settings, export and customer e-mail pages over the demo data
 * folder, checks what they show and presses their save, export or send button. Each test builds
 * its own SettingsDemoFixture, whose server passes requests to the store, and waits for a named
 * widget before reading anything. The last check is allServed, which turns a read without a data
 * file into a failure. Expected counts and texts come from the demo data, so the two change
 * together.
 */
#include "crm_test_fixture.h"

#include "core/base/file_save.h"
#include "core/desktop/notices.h"
#include "modules/crm/exports/exports_page.h"
#include "modules/crm/notifications/notifications_page.h"
#include "modules/crm/settings/crm_settings_page.h"
#include "modules/pms/notifications/notification_settings_page.h"
#include "modules/pms/pms_repository.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// Takes the place of the file saver: it notes the name, drops the text and answers a path without
// writing anything. The list is shared by value, so the coroutine holds it for as long as it runs.
QCoro::Task<QString> demoKeepCsv(std::shared_ptr<QStringList> names, QString name, QString)
{
    names->append(name);
    co_return u"/tmp/"_s + name;
}

// The settings, exports and customer e-mail pages over the demo's own data files.
struct SettingsDemoFixture : CrmWindow {
    SettingsDemoFixture() : store(FixtureStore::demoFixturesDir()), pms(api)
    {
        // The tests here register no routes of their own, so the pages get the store's answers.
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        pms.setHotelId(1);
        layout = new QVBoxLayout(&window);
    }
    ~SettingsDemoFixture() { hideSnack(); }
    template<typename P>
    P *open(P *page)
    {
        // The layout hands the page to the window as its parent, so no test deletes it.
        layout->addWidget(page);
        return page;
    }
    // Writes are passed over; one read without a file is enough for false. It sees only the
    // requests made so far, so it belongs at the end of a test.
    bool allServed() const
    {
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }

    FixtureStore store;
    PmsRepository pms;
    QVBoxLayout *layout = nullptr;
};

} // namespace

class CrmSettingsDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase keeps Qt Test from running the tests, so a missing folder
        // gives this one message.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void cleanup() { hideSnack(); }
    void hotelNotificationSettings();
    void crmSettings();
    void exportsRunAndPage();
    void customerEmails();
};

void CrmSettingsDemoTest::hotelNotificationSettings()
{
    SettingsDemoFixture f;
    auto *page =
        f.open(new NotificationSettingsPage(demoContext(), u"admin/pms/notifications"_s, f.pms));
    // The fields below are dereferenced unchecked, so the form must be there first.
    QTRY_VERIFY(page->findChild<QWidget *>(u"notifSave"_s));
    QCOMPARE(page->findChild<QLineEdit *>(u"notifReportTime"_s)->text(), u"07:30"_s);
    QCOMPARE(page->findChild<QLabel *>(u"notifLastSent"_s)->text(), u"15/12/2026"_s);
    pressButton(page->findChild<QAbstractButton *>(u"notifSave"_s), u"notifSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cài đặt thông báo."_s);
    QVERIFY(f.allServed());
}

void CrmSettingsDemoTest::crmSettings()
{
    SettingsDemoFixture f;
    auto *page = f.open(new CrmSettingsPage(demoContext(), u"admin/crm/settings"_s, f.repo));
    QTRY_VERIFY(visibleTable(page, u"crmStatusesTable"_s));
    QCOMPARE(visibleTable(page, u"crmStatusesTable"_s)->rowCount(), 3);
    QCOMPARE(visibleTable(page, u"crmSourcesTable"_s)->rowCount(), 3);
    QCOMPARE(page->findChild<QLineEdit *>(u"crmSettingsPrefix"_s)->text(), u"HD-"_s);
    QCOMPARE(page->findChild<QComboBox *>(u"crmSettingsCurrency"_s)->currentText(),
             u"VND — Việt Nam Đồng"_s);
    pressButton(page->findChild<QAbstractButton *>(u"crmSettingsSave"_s), u"crmSettingsSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cài đặt CRM."_s);
    QVERIFY(f.allServed());
}

void CrmSettingsDemoTest::exportsRunAndPage()
{
    SettingsDemoFixture f;
    auto names = std::make_shared<QStringList>();
    // The lambda keeps its own share of the list, which the test reads after the export.
    auto *page = f.open(new ExportsPage(
        demoContext(), u"admin/crm/export/dashboard"_s, f.repo,
        [names](QString name, QString text) { return demoKeepCsv(names, name, text); }));
    QTRY_VERIFY(visibleTable(page, u"exportLogTable"_s));
    // 25 log entries at 20 a page: 20 rows here and 5 after the pager moves on.
    QCOMPARE(visibleTable(page, u"exportLogTable"_s)->rowCount(), 20);
    QCOMPARE(visibleTexts(page, u"pagerText"_s).value(0), u"1 / 2"_s);
    pressButton(page->findChild<QAbstractButton *>(u"pagerForward"_s), u"pagerForward"_s);
    // Waiting for the pager text keeps the next count from being read off the first page.
    QTRY_COMPARE(visibleTexts(page, u"pagerText"_s).value(0), u"2 / 2"_s);
    QCOMPARE(visibleTable(page, u"exportLogTable"_s)->rowCount(), 5);
    pressButton(page->findChild<QAbstractButton *>(u"exportRun"_s), u"exportRun"_s);
    // The notice carries the path demoKeepCsv answered, "/tmp/" and the name it was given.
    QTRY_COMPARE(noticeText(), u"Đã lưu /tmp/lien_he_2026-12-15.csv"_s);
    // Comparing the whole list also shows that the file was saved just once.
    QCOMPARE(*names, QStringList{u"lien_he_2026-12-15.csv"_s});
    QVERIFY(f.allServed());
}

void CrmSettingsDemoTest::customerEmails()
{
    SettingsDemoFixture f;
    auto *page = f.open(new NotificationsPage(demoContext(), u"admin/crm/notifications"_s, f.repo));
    QTRY_VERIFY(visibleTable(page, u"ntfLogTable"_s));
    QCOMPARE(visibleTable(page, u"ntfLogTable"_s)->rowCount(), 5);
    // While no such label is visible, value(0) is an empty string, so the wait simply goes on.
    QTRY_COMPARE(visibleTexts(page, u"ntfReach"_s).value(0),
                 u"Sẽ gửi tới 38/42 khách hàng (qua hàng đợi)"_s);
    pressButton(page->findChild<QAbstractButton *>(u"ntf-send"_s), u"ntf-send"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    pressButton(f.dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"confirmYes"_s);
    // The 38 queued agrees with the 38 of 42 customers announced above.
    QTRY_COMPARE(noticeText(), u"Đã xếp 38 email vào hàng đợi gửi."_s);
    QVERIFY(f.allServed());
}

QTEST_MAIN(CrmSettingsDemoTest)
#include "crm_settings_demo_test.moc"
