/*
 * Runs the locations, routes and distribution pages over the demo's data files, each inside a page
 * stack so that a page can push another. The fixture's constructor does the whole setup: it
 * installs the store as the server's fallback, builds the stack and starts the page, so a test
 * begins by waiting for the first table. Opening an edit form shows that ids in the data resolve
 * to readable values. Each test also calls allServed, which fails if a page read something the
 * demo has no file for.
 */
#include "tour_sales_fixture.h"

#include "core/desktop/navigation.h"
#include "modules/tour/distribution/distribution_page.h"
#include "modules/tour/places/locations_page.h"
#include "modules/tour/places/routes_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// A page over the demo's own data files, in a page stack.
template<typename Page>
struct PlacesDemoFixture : SalesFixture<Page> {
    PlacesDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        // Installed before the page is built, so that its first request already finds an answer.
        // The handler keeps this pointer, so the fixture must stay where it was constructed.
        this->server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        auto *layout = new QVBoxLayout(&this->window);
        stack = new PageStack;
        layout->addWidget(stack);
        this->page = new Page(demoContext(), QString(), this->repo);
        stack->setFirstPage(this->page);
    }
    // Every read the pages made has a data file.
    bool allServed() const
    {
        for (const RecordedRequest &r : this->server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }

    FixtureStore store;
    // Kept for the tests that close a pushed page themselves.
    PageStack *stack = nullptr;
};

} // namespace

class PlacesDistributionDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }

    void locationsPageThroughAndEdit()
    {
        PlacesDemoFixture<LocationsPage> f;
        QTRY_VERIFY(f.table(u"locationsTable"_s) && f.table(u"locationsTable"_s)->rowCount() == 20);
        QCOMPARE(f.table(u"locationsTable"_s)->cellText(0, 0), u"Hà Nội"_s);
        // Three pages at 20 rows mean 41 to 60 locations.
        QTRY_COMPARE(f.label(u"pagerText"_s), u"1 / 3"_s);
        QComboBox *country = f.template shown<QComboBox>(u"locationsCountry"_s);
        // The count of 40 exceeds the 20 rows on the page, so it cannot come from counting the
        // visible ones.
        QCOMPARE(country->itemText(1), u"Việt Nam (40)"_s);
        QTRY_VERIFY(f.template shown<QAbstractButton>(u"editLocationButton"_s));
        f.press(u"editLocationButton"_s);
        QTRY_VERIFY(f.dialog(u"locationForm"_s));
        // This is the latitude of Hà Nội, the table's first row, so the form opened on the
        // location whose button was pressed.
        QCOMPARE(
            f.dialog(u"locationForm"_s)->findChild<QLineEdit *>(u"location_latitude"_s)->text(),
            u"21.0285"_s);
        QVERIFY(f.allServed());
    }

    void routesOfTheDemoTours()
    {
        PlacesDemoFixture<RoutesPage> f;
        QTRY_VERIFY(f.table(u"routesTable"_s) && f.table(u"routesTable"_s)->rowCount() == 4);
        QCOMPARE(f.table(u"routesTable"_s)->cellText(0, 1), u"Hà Nội"_s);
        QCOMPARE(f.table(u"routesTable"_s)->cellText(0, 2), u"Hạ Long"_s);
        QCOMPARE(f.table(u"routesTable"_s)->cellText(2, 1), u"Đà Nẵng"_s);
        QCOMPARE(f.table(u"routesTable"_s)->cellText(2, 2), u"Hội An"_s);
        QTRY_VERIFY(f.template shown<QAbstractButton>(u"editRouteButton"_s));
        f.press(u"editRouteButton"_s);
        QTRY_VERIFY(f.dialog(u"routeForm"_s));
        // The form holds a location id, and the drop-down must turn it into the destination shown
        // in row 0.
        QCOMPARE(f.dialog(u"routeForm"_s)
                     ->findChild<QComboBox *>(u"route_to_location_id"_s)
                     ->currentText(),
                 u"Hạ Long"_s);
        QVERIFY(f.allServed());
    }

    void partnerKeysAndHub()
    {
        PlacesDemoFixture<DistributionPage> f;
        QTRY_VERIFY(f.table(u"partnerKeysTable"_s) &&
                    f.table(u"partnerKeysTable"_s)->rowCount() == 4);
        // Two of the four keys offer no revoke button.
        QCOMPARE(f.page->findChildren<QAbstractButton *>(u"revokeKeyButton"_s).size(), 2);
        QTRY_VERIFY(f.template shown<QAbstractButton>(u"openHubButton"_s));
        f.press(u"openHubButton"_s);
        // Only the conflicts table is awaited; the three checks after it rely on the other hub
        // tables being filled by then.
        QTRY_VERIFY(f.table(u"hubConflicts"_s) && f.table(u"hubConflicts"_s)->rowCount() == 2);
        QCOMPARE(f.table(u"hubConnections"_s)->rowCount(), 2);
        QCOMPARE(f.table(u"hubMaps"_s)->rowCount(), 2);
        QCOMPARE(f.table(u"hubInbox"_s)->rowCount(), 3);
        QVERIFY(f.allServed());
        QVERIFY(f.stack->closeTopmost());
        // The closed page may leave the stack a moment later, hence the wait after closeTopmost
        // has already returned true.
        QTRY_VERIFY(f.stack->pushedPages().isEmpty());
    }
};

QTEST_MAIN(PlacesDistributionDemoTest)
#include "places_distribution_demo_test.moc"
