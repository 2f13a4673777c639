/*
 * Opens the restaurant set-up pages, the reservations and the dashboard over the demo data folder
 * and compares what they show with the contents of those files. SetupDemoFixture sends requests
 * with no scripted answer to a FixtureStore, and allServed() then checks that each read had a data
 * file behind it. The expected counts and names belong to the data, so a change to the demo files
 * has to be matched here.
 */
#include "bills_fixture.h"
#include "core/kit/web_card.h"
#include "modules/restaurant/dashboard/dashboard_page.h"
#include "modules/restaurant/reservations/reservations_page.h"
#include "modules/restaurant/setup/outlets_page.h"
#include "modules/restaurant/setup/printers_page.h"
#include "modules/restaurant/setup/tables_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

// The set-up pages over the demo's own data files.
struct SetupDemoFixture : PageFixture {
    // The fallback captures this and reads the store at the time of each request, so the fixture
    // must stay where it was built while its server is in use.
    SetupDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
    }
    // Every read the pages made has a data file.
    bool allServed() const
    {
        // Writes are passed over because they are not expected to have a file. One read without a
        // file is enough to fail.
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }
    ModuleContext ctx() const { return demoContext(); }
    int cards(const QString &name) const
    {
        // Counts visible cards only, since findChildren returns hidden ones as well.
        int n = 0;
        for (WebCard *c : stack.findChildren<WebCard *>(name))
            n += c->isVisible() ? 1 : 0;
        return n;
    }

    FixtureStore store;
};

} // namespace

class RestaurantSetupDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs none of the other tests when initTestCase fails, so a missing folder gives
        // this one clear message instead of a timeout in each test.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }

    void reservationsOfBothDays()
    {
        SetupDemoFixture f;
        f.push(new ReservationsPage(f.ctx(), u"admin/restaurant/reservations"_s, f.repo));
        QTRY_VERIFY(f.shown<WebTable>(u"reservationsTable"_s));
        const WebTable *table = f.shown<WebTable>(u"reservationsTable"_s);
        QCOMPARE(table->rowCount(), 8);
        QVERIFY(f.texts(u"guestName"_s).contains(u"Anh Minh"_s));
        QCOMPARE(f.texts(u"preorderBadge"_s), QStringList{u"3 món chọn trước"_s});
        // value(0) gives an empty string when there are no order numbers, so the comparison fails
        // plainly instead of reading past the end.
        QCOMPARE(f.texts(u"orderNumber"_s).value(0), u"#201"_s);
        f.choose(u"outletDropdown"_s, u"Quầy bar hồ bơi"_s);
        // The table may be missing for a moment while the other outlet loads. Counting that as 0
        // rows lets the wait go on until the bar's single reservation appears.
        QTRY_COMPARE(f.shown<WebTable>(u"reservationsTable"_s)
                         ? f.shown<WebTable>(u"reservationsTable"_s)->rowCount()
                         : 0,
                     1);
        QVERIFY(f.allServed());
    }

    void layoutPrintersOutletsAndDashboard()
    {
        SetupDemoFixture f;
        f.push(new RestaurantTablesPage(f.repo, f.ctx(), u"admin/restaurant/tables"_s));
        // Three areas with nine tables between them. The cards are waited for; the tables are then
        // read at once.
        QTRY_COMPARE(f.cards(u"areaCard"_s), 3);
        QCOMPARE(f.texts(u"tableName"_s).size(), 9);

        // Each page has a fixture of its own, so the request log checked at the end covers just
        // that page's reads.
        SetupDemoFixture printers;
        printers.push(
            new PrintersPage(printers.ctx(), u"admin/restaurant/printers"_s, printers.repo));
        QTRY_COMPARE(printers.cards(u"gatewayCard"_s), 4);
        QCOMPARE(printers.texts(u"pairCode"_s), QStringList{u"K7Q2PX"_s});
        // The print jobs come in their own answer.
        const auto jobs = [&printers] {
            // -1 for a missing table keeps it apart from a table that is there but empty, which
            // would give 0.
            const WebTable *table = printers.shown<WebTable>(u"jobsTable"_s);
            return table ? table->rowCount() : -1;
        };
        QTRY_COMPARE(jobs(), 5);

        SetupDemoFixture outlets;
        outlets.push(new OutletsPage(outlets.ctx(), u"admin/restaurant/outlets"_s, outlets.repo));
        QTRY_VERIFY(outlets.shown<WebTable>(u"outletsTable"_s));
        QTRY_COMPARE(outlets.shown<WebTable>(u"outletsTable"_s)->rowCount(), 3);
        QCOMPARE(outlets.shown<WebTable>(u"outletsTable"_s)->cellText(2, 1),
                 u"Hội An Riverside Resort"_s);

        SetupDemoFixture dashboard;
        dashboard.push(
            new RestaurantDashboardPage(u"admin/restaurant/dashboard"_s, dashboard.repo));
        QTRY_VERIFY(dashboard.shown(u"dashboardFigures"_s));
        // The amount is searched for among the figures with its dots as thousands separators, so
        // the order of the figures does not matter.
        QVERIFY(dashboard.texts(u"statValue"_s).contains(u"128.456.501"_s));
        QVERIFY(f.allServed() && printers.allServed() && outlets.allServed() &&
                dashboard.allServed());
    }
};

QTEST_MAIN(RestaurantSetupDemoTest)
#include "restaurant_setup_demo_test.moc"
