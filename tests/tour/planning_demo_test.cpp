/*
 * Runs the departures, schedules, vendors and reconciliation pages over the demo's data files. The
 * fixture installs the store as the server's fallback and then puts the page straight into the
 * window's layout, with no page stack, since what these tests open are dialogs. A test waits for a
 * table's row count, pages, filters or opens a dialog, and ends with allServed to prove that each
 * read had a data file. Row counts and names come from those files.
 */
#include "tour_sales_fixture.h"

#include "modules/tour/departures/departures_page.h"
#include "modules/tour/reconciliation/reconciliation_page.h"
#include "modules/tour/schedules/schedules_page.h"
#include "modules/tour/vendors/vendors_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// A planning page over the demo's own data files.
template<typename Page>
struct PlanningDemoFixture : SalesFixture<Page> {
    PlanningDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        this->server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        auto *layout = new QVBoxLayout(&this->window);
        // The page comes after the fallback, since it may ask for data from the moment it is
        // built.
        this->page = new Page(demoContext(), QString(), this->repo);
        layout->addWidget(this->page);
    }
    // Every read the page made has a data file.
    bool allServed() const
    {
        for (const RecordedRequest &r : this->server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }
    void rows(const QString &table, int count) const
    {
        // The parameter hides the method of the same name, so this-> is needed here for the lookup
        // and not only for the template base. A failure leaves this helper, not the calling test.
        QTRY_VERIFY(this->table(table) && this->table(table)->rowCount() == count);
    }

    FixtureStore store;
};

} // namespace

class PlanningDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }

    void departuresThroughPagesAndStates()
    {
        PlanningDemoFixture<DeparturesPage> f;
        f.rows(u"departuresTable"_s, 20);
        QCOMPARE(f.table(u"departuresTable"_s)->cellText(0, 0), u"Hạ Long 2 ngày 1 đêm"_s);
        QTRY_COMPARE(f.label(u"pagerText"_s), u"1 / 3"_s);
        f.press(u"pagerForward"_s);
        // Waiting for "2 / 3" makes sure the second press starts from page 2 and leads to the last
        // page. That page has 8 rows: 20 + 20 + 8 = 48 departures.
        QTRY_COMPARE(f.label(u"pagerText"_s), u"2 / 3"_s);
        f.press(u"pagerForward"_s);
        f.rows(u"departuresTable"_s, 8);
        chooseText(f.template shown<QComboBox>(u"departuresState"_s), u"departuresState"_s,
                   u"Hủy"_s);
        // The cancelled departures also number 8, the same as the page shown before the filter, so
        // the row count alone would pass on the old rows. The state in the first row tells the two
        // apart.
        QTRY_VERIFY(f.table(u"departuresTable"_s) &&
                    f.table(u"departuresTable"_s)->rowCount() == 8 &&
                    f.table(u"departuresTable"_s)->cellText(0, 5) == u"Hủy"_s);
        QTRY_VERIFY(f.template shown<QAbstractButton>(u"editDepartureButton"_s));
        f.press(u"editDepartureButton"_s);
        QTRY_VERIFY(f.dialog(u"departureForm"_s));
        // An empty text would mean that the departure's tour was not found among the drop-down's
        // entries.
        QVERIFY(!f.dialog(u"departureForm"_s)
                     ->findChild<QComboBox *>(u"departure_tour_id"_s)
                     ->currentText()
                     .isEmpty());
        QVERIFY(f.allServed());
    }

    void schedulesOpenForEditing()
    {
        PlanningDemoFixture<SchedulesPage> f;
        f.rows(u"schedulesTable"_s, 5);
        QCOMPARE(f.table(u"schedulesTable"_s)->cellText(0, 2), u"Hàng tuần"_s);
        QTRY_VERIFY(f.template shown<QAbstractButton>(u"editScheduleButton"_s));
        f.press(u"editScheduleButton"_s);
        QTRY_VERIFY(f.dialog(u"scheduleForm"_s));
        // The drop-down names a route by its two ends, so this needs the route list as well as the
        // schedule.
        QCOMPARE(f.dialog(u"scheduleForm"_s)
                     ->findChild<QComboBox *>(u"schedule_route_id"_s)
                     ->currentText(),
                 u"Hà Nội → Hạ Long"_s);
        QVERIFY(f.allServed());
    }

    void vendorsOverTwoPages()
    {
        PlanningDemoFixture<VendorsPage> f;
        f.rows(u"vendorsTable"_s, 20);
        QTRY_COMPARE(f.label(u"pagerText"_s), u"1 / 2"_s);
        f.press(u"pagerForward"_s);
        // 20 + 5 = 25 vendors, which agrees with the two pages above.
        f.rows(u"vendorsTable"_s, 5);
        QVERIFY(f.allServed());
    }

    void statementsOpenLineByLine()
    {
        PlanningDemoFixture<ReconciliationPage> f;
        f.rows(u"statementsTable"_s, 3);
        QTRY_VERIFY(f.template shown<QAbstractButton>(u"reconViewButton"_s));
        f.press(u"reconViewButton"_s);
        QTRY_VERIFY(f.dialog(u"statementDialog"_s));
        // The dialog can be up before its lines are, so the table is awaited too, and it is looked
        // for inside the dialog only.
        QTRY_VERIFY(f.table(u"statementLines"_s, f.dialog(u"statementDialog"_s)) &&
                    f.table(u"statementLines"_s, f.dialog(u"statementDialog"_s))->rowCount() == 24);
        QVERIFY(f.allServed());
    }
};

QTEST_MAIN(PlanningDemoTest)
#include "planning_demo_test.moc"
