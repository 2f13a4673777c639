// The loads of the restaurant pages: an answer of the wrong shape ends the progress indicator
// with the unreadable-answer text on every page, never leaving it spinning.
#include "bills_fixture.h"

#include "modules/restaurant/bills/bill_detail_page.h"
#include "modules/restaurant/bills/bills_page.h"
#include "modules/restaurant/dayclose/day_close_page.h"
#include "modules/restaurant/reservations/reservations_page.h"
#include "modules/restaurant/setup/printers_page.h"
#include "modules/restaurant/setup/tables_page.h"
#include "modules/restaurant/shifts/shifts_page.h"
#include "tenant/module_context.h"

#include <QLabel>
#include <functional>

using namespace Qt::StringLiterals;
using namespace billstest;

namespace {

using PageMaker = std::function<QWidget *(RestaurantRepository &repo)>;

// Holds the manage rights for all the areas tested here, so that no page holds back its load for
// want of a permission.
ModuleContext everyRight()
{
    return ModuleContext(json::object{{"id", 1}},
                         {u"restaurant.pos.manage"_s, u"restaurant.shifts.manage"_s,
                          u"restaurant.reservations.manage"_s, u"restaurant.tables.manage"_s,
                          u"restaurant.printers.manage"_s});
}

} // namespace

// QTest can only store a column type known to the meta-type system. The macro has to stand outside
// the anonymous namespace and before the first addColumn with this type.
Q_DECLARE_METATYPE(PageMaker)

class RestaurantLoadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wrongShapeAnswerEndsTheSpinner_data();
    void wrongShapeAnswerEndsTheSpinner();
};

void RestaurantLoadsTest::wrongShapeAnswerEndsTheSpinner_data()
{
    // Each row pairs the path a page loads from with a function that builds the page. To cover
    // another page, add a row; the test body needs no change.
    QTest::addColumn<QString>("path");
    // A function and not a finished page, because the repository belongs to the fixture, which is
    // created only when the test body runs.
    QTest::addColumn<PageMaker>("make");
    QTest::newRow("bill history") << u"/api/v1/restaurant/bills"_s
                                  << PageMaker([](RestaurantRepository &repo) {
                                         return new BillsPage(everyRight(), u"k"_s, repo);
                                     });
    QTest::newRow("bill detail") << u"/api/v1/restaurant/bills/7"_s
                                 << PageMaker([](RestaurantRepository &repo) {
                                        // The 7 must match the bill number at the end of the path,
                                        // or the request would miss the registered answer.
                                        return new BillDetailPage(repo, 7);
                                    });
    QTest::newRow("shifts") << u"/api/v1/restaurant/shifts"_s
                            << PageMaker([](RestaurantRepository &repo) {
                                   return new ShiftsPage(everyRight(), u"k"_s, repo);
                               });
    QTest::newRow("day close") << u"/api/v1/restaurant/shifts/day-close"_s
                               << PageMaker([](RestaurantRepository &repo) {
                                      // This page is given the number 2, which does not appear in
                                      // the path, unlike the bill number above.
                                      return new DayClosePage(repo, everyRight(), 2);
                                  });
    QTest::newRow("reservations") << u"/api/v1/restaurant/reservations"_s
                                  << PageMaker([](RestaurantRepository &repo) {
                                         return new ReservationsPage(everyRight(), u"k"_s, repo);
                                     });
    QTest::newRow("tables") << u"/api/v1/restaurant/tables"_s
                            << PageMaker([](RestaurantRepository &repo) {
                                   return new RestaurantTablesPage(repo, everyRight(), u"k"_s);
                               });
    QTest::newRow("printers") << u"/api/v1/restaurant/printers"_s
                              << PageMaker([](RestaurantRepository &repo) {
                                     return new PrintersPage(everyRight(), u"k"_s, repo);
                                 });
}

// Runs once per page with a fresh fixture, so the request count below covers that page alone.
void RestaurantLoadsTest::wrongShapeAnswerEndsTheSpinner()
{
    QFETCH(QString, path);
    QFETCH(PageMaker, make);
    PageFixture f;
    // The envelope holds a list where the page reads an object.
    f.server.on("GET", path, Reply::ok(json::array{1, 2, 3}));
    // The answer is already registered here, so the page's first load receives the list.
    f.push(make(f.repo));
    // Waiting for the error text also bounds the test: a page that kept spinning would time out
    // here.
    QTRY_VERIFY(f.shown<QLabel>(u"errorText"_s));
    QCOMPARE(f.shown<QLabel>(u"errorText"_s)->text(), unreadableAnswerText());
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    // One request only: an unreadable answer must not make the page ask again by itself.
    QCOMPARE(f.server.requestsTo("GET", path).size(), 1);
}

QTEST_MAIN(RestaurantLoadsTest)
#include "restaurant_loads_test.moc"
