/*
 * Shows the CRM contact, company and activity pages over answers read from a folder of data files,
 * and compares what they display with counts and names known from that data. The fixture's server
 * hands requests to the store through its fallback, and the page sits in a visible page stack.
 * Tests first wait for a widget that appears with the loaded data, then compare the rest without
 * waiting. They end by checking that the reads made so far had data files.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/kit/web_table.h"
#include "modules/crm/activities/activities_page.h"
#include "modules/crm/companies/company_detail_page.h"
#include "modules/crm/contacts/contact_detail_page.h"
#include "modules/crm/contacts/contacts_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The console's pages over the demo's own data files.
struct DemoFixture : CrmWindow {
    DemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        // The lambda keeps the fixture's address and reads store at each request, so a fixture has
        // to stay where it was built.
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        stack = new PageStack(&window);
        stack->resize(1366, 768);
        stack->show();
    }
    WebTable *table(const QString &name) const { return visibleTable(stack, name); }
    QStringList labels(const QString &name) const { return visibleTexts(stack, name); }
    // Every read the pages made has a data file.
    bool allServed() const
    {
        // Writes are passed over, since only reads need a file. The loop sees the requests made up
        // to now, so call this after the waits that show the page has loaded.
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }
    ModuleContext ctx() const { return demoContext(); }

    FixtureStore store;
    PageStack *stack = nullptr;
};

// Awaits the push and yields nothing, which gives runDetached a plain Task<> when a test has no
// interest in how the page ends.
QCoro::Task<> pushDemo(QWidget *from, QWidget *page)
{
    co_await pushPage(from, page);
}

} // namespace

class ContactsDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so a missing folder
        // gives this one message instead of a timeout in each test.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void contactsList();
    void contactPages_data();
    void contactPages();
    void companyPages_data();
    void companyPages();
    void activitiesList();
};

void ContactsDemoTest::contactsList()
{
    DemoFixture f;
    f.stack->setFirstPage(new ContactsPage(f.ctx(), u"admin/crm/contacts"_s, f.repo));
    QTRY_VERIFY(f.table(u"contactsTable"_s));
    // The first page holds 20 of the 30 contacts, so the pager reads 1–20 / 30.
    QCOMPARE(f.table(u"contactsTable"_s)->rowCount(), 20);
    QCOMPARE(f.labels(u"pagerRange"_s), QStringList{u"Hiển thị 1–20 / 30"_s});
    QVERIFY(f.allServed());
}

void ContactsDemoTest::contactPages_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromLead");
    // The LL suffix matters: the value streamed into a column must have its declared type, here
    // qint64.
    QTest::newRow("main contact with every count") << 102LL << u"Phạm Thu Hà"_s << false;
    QTest::newRow("converted from a lead") << 103LL << u"Võ Minh Tuấn"_s << true;
    QTest::newRow("inactive main contact") << 105LL << u"Nguyễn Thị Lan"_s << false;
}

void ContactsDemoTest::contactPages()
{
    QFETCH(qint64, id);
    QFETCH(QString, name);
    QFETCH(bool, fromLead);
    DemoFixture f;
    auto *first = new QWidget;
    f.stack->setFirstPage(first);
    runDetached(pushDemo(first, new ContactDetailPage(f.repo, f.ctx(), id)));
    QTRY_COMPARE(f.labels(u"contactName"_s), QStringList{name});
    QCOMPARE(f.labels(u"countChip"_s).size(), 8);
    // The line about the source lead must be there for a converted contact and missing for the
    // others: of the three rows only 103 expects it.
    QCOMPARE(bool(f.stack->findChild<QWidget *>(u"sourceLeadLine"_s)), fromLead);
    QVERIFY(f.allServed());
}

void ContactsDemoTest::companyPages_data()
{
    QTest::addColumn<qint64>("id");
    QTest::newRow("with projects") << 2LL;
    QTest::newRow("without invoices") << 8LL;
    QTest::newRow("from the last list page") << 45LL;
}

void ContactsDemoTest::companyPages()
{
    QFETCH(qint64, id);
    DemoFixture f;
    auto *first = new QWidget;
    f.stack->setFirstPage(first);
    runDetached(pushDemo(first, new CompanyDetailPage(f.repo, f.ctx(), id)));
    // This wait marks the company page as filled; the chips and both tables are then checked at
    // once.
    QTRY_COMPARE(f.labels(u"statLabel"_s).size(), 4);
    QCOMPARE(f.labels(u"countChip"_s).size(), 7);
    QVERIFY(f.table(u"contactsTable"_s) && f.table(u"projectsTable"_s));
    QVERIFY(f.allServed());
}

void ContactsDemoTest::activitiesList()
{
    DemoFixture f;
    f.stack->setFirstPage(new ActivitiesPage(f.ctx(), u"admin/crm/activities"_s, f.repo));
    QTRY_VERIFY(f.table(u"activitiesTable"_s));
    QCOMPARE(f.table(u"activitiesTable"_s)->rowCount(), 20);
    QCOMPARE(f.labels(u"pagerRange"_s), QStringList{u"Hiển thị 1–20 / 50"_s});
    QVERIFY(f.allServed());
}

QTEST_MAIN(ContactsDemoTest)
#include "contacts_demo_test.moc"
