/*
 * Checks TourRepository against a scripted server: the request a call sends, and how an answer
 * becomes an object, a list, a page or an exception. The request tests are tables whose rows carry
 * the call itself; checkRequest() runs it and compares method, target and body with the row. The
 * answer tests fix the reply and look at the result or the exception. Tests that need a server
 * build their own Tour, so recorded requests do not carry over from one row to the next. The
 * paging and branding address tests need no request at all.
 */
#include "tour_test_fixture.h"

#include "core/base/malformed.h"
#include "support/task_wait.h"

#include <functional>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

using TourCall = std::function<QCoro::Task<void>(TourRepository &)>;

// Drops the result so that calls returning different types fit the one TourCall signature. The
// task is taken by value and lives in this coroutine's frame until it is done; an exception from
// it passes on to whoever awaits.
template<typename T>
QCoro::Task<void> tourSent(QCoro::Task<T> task)
{
    co_await std::move(task);
}

} // namespace

// Lets a TourCall be stored in a test table and fetched again. The macro specialises a Qt template
// and so has to stand outside the unnamed namespace, which is closed above and reopened below for
// it.
Q_DECLARE_METATYPE(TourCall)

#define TOUR_CALL(expr) TourCall([](TourRepository &r) { return tourSent(r.expr); })

namespace {

// Must run before the first row is added. The order and types here have to match what tourRow()
// streams, since QtTest pairs values with columns by position and checks their types at run time.
void tourRequestColumns()
{
    QTest::addColumn<TourCall>("call");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("body");
}

// `body` empty: nothing sent.
void tourRow(const char *name, TourCall call, const char *verb, const char *target,
             const char *body = "")
{
    // The explicit conversions matter: a bare const char * streamed into a row is stored as a
    // QString, which would not match the QByteArray columns. The body is read as UTF-8 because
    // some rows hold Vietnamese text.
    QTest::newRow(name) << std::move(call) << QByteArray(verb) << QByteArray(target)
                        << QString::fromUtf8(body);
}

// Fits every result: the departures of a tour are read from an array, the schedules from the
// object's "data", the media from its "items", everything else as an object.
json::value tourAnyAnswer(const RecordedRequest &r)
{
    // Both conditions are needed. The general departures list, /api/v1/tour/departures, has the
    // same ending but is read as an object with items.
    if (r.path.endsWith(u"/departures") && r.path.contains(u"/bookings/tour/"))
        return json::array();
    return json::object{{"items", json::array()}, {"data", json::array()}};
}

// The price is a double, so the expected bodies spell it 150000.0.
json::object tourBody()
{
    return {{"name", "Hạ Long"}, {"base_price", 150000.0}};
}

} // namespace

// QtTest runs the private slots and feeds each one from the slot of the same name ending in _data.
// The two request tables therefore need a slot each, although both run the same check.
class TourRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogueRequests_data();
    void catalogueRequests() { checkRequest(); }
    void operationsRequests_data();
    void operationsRequests() { checkRequest(); }
    void uploadMediaSendsOneFilePart();

    void mapAnswers_data();
    void mapAnswers();
    void listAnswers_data();
    void listAnswers();
    void failuresPassUnchanged();

    void pageFromJson_data();
    void pageFromJson();
    void pageCount_data();
    void pageCount();

    void brandingUrl_data();
    void brandingUrl();

private:
    // Not a slot, so QtTest does not start it by itself, where it would have no row to fetch from.
    void checkRequest();
};

// Runs the row's call to its end and compares the one request it made. The comparison is on text
// as sent, so the order of query parameters, the escaping, the order of JSON keys and the way
// numbers are written all count.
void TourRepositoryTest::checkRequest()
{
    QFETCH(TourCall, call);
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, target);
    QFETCH(QString, body);
    Tour t;
    // Answers whatever path is asked for, so a wrong target shows up as a mismatch below rather
    // than as a missing reply.
    t.server.setFallback([](const RecordedRequest &r) -> std::optional<Reply> {
        return Reply::ok(tourAnyAnswer(r));
    });
    awaitTask(call(t.repo));
    // One call, one request: a repeated or additional request fails the row.
    QCOMPARE(t.server.requests().size(), 1);
    QCOMPARE(t.server.last().method, verb);
    // The raw target is still encoded. A decoded path would hide the difference between a slash
    // and %2F.
    QCOMPARE(t.server.last().rawTarget, target);
    QCOMPARE(t.server.last().bodyText(), body);
}

void TourRepositoryTest::catalogueRequests_data()
{
    tourRequestColumns();
    // The length is given because the bytes are binary data. Five bytes, 50 4E 47 01 02, become
    // UE5HAQI= in base64.
    const QByteArray logo("PNG\x01\x02", 5);
    tourRow("tours: q always, then page", TOUR_CALL(tours(1, {})), "GET",
            "/api/v1/tour/tours?q=&page=1");
    // In a query a blank becomes + and & becomes %26, so the text cannot split into a second
    // parameter. Other letters go out as UTF-8 bytes: ạ is %E1%BA%A1.
    tourRow("tours: the text form-encoded", TOUR_CALL(tours(3, u"Hạ Long & Sa Pa"_s)), "GET",
            "/api/v1/tour/tours?q=H%E1%BA%A1+Long+%26+Sa+Pa&page=3");
    // The optional id picks the verb: without one the call is a POST to the collection, with one
    // it goes to the item's own path. Tours are edited with PATCH, while bookings, agents and the
    // other kinds tested here use PUT.
    tourRow("new tour", TOUR_CALL(saveTour(tourBody())), "POST", "/api/v1/tour/tours",
            R"({"name":"Hạ Long","base_price":150000.0})");
    tourRow("edited tour: PATCH", TOUR_CALL(saveTour(tourBody(), 7)), "PATCH",
            "/api/v1/tour/tours/7", R"({"name":"Hạ Long","base_price":150000.0})");
    tourRow("delete tour", TOUR_CALL(deleteTour(7)), "DELETE", "/api/v1/tour/tours/7");

    tourRow("settings", TOUR_CALL(tourSettings()), "GET", "/api/v1/tour/settings");
    // With no image set the body is still an object, not an empty text.
    tourRow("settings without images", TOUR_CALL(saveTourSettings({})), "POST",
            "/api/v1/tour/settings", "{}");
    // Keys for the absent logo are left out, not sent as null. The three bytes "ico" encode to
    // aWNv without padding.
    tourRow("settings: favicon only",
            TOUR_CALL(saveTourSettings({.favicon = QByteArray("ico"),
                                        .faviconName = u"f.ico"_s,
                                        .faviconMime = u"image/x-icon"_s})),
            "POST", "/api/v1/tour/settings",
            R"({"favicon_base64":"aWNv","favicon_name":"f.ico","favicon_mime":"image/x-icon"})");
    // Written out by hand because the lambda made by TOUR_CALL captures nothing, and this one
    // needs the logo bytes. The missing name drops logo_name but keeps logo_mime.
    tourRow("settings: logo without name, with fill", TourCall([logo](TourRepository &r) {
                return tourSent(r.saveTourSettings({.logo = logo, .logoMime = u"image/png"_s}));
            }),
            "POST", "/api/v1/tour/settings",
            R"({"logo_base64":"UE5HAQI=","logo_mime":"image/png"})");
    // The two raw strings join into one body. The logo keys come before the favicon keys, and
    // favicon_mime is absent because no type was given. "a" becomes YQ== and "bc" becomes YmM=.
    tourRow("settings: both images in order",
            TOUR_CALL(saveTourSettings({.logo = QByteArray("a"),
                                        .logoName = u"l.png"_s,
                                        .logoMime = u"image/png"_s,
                                        .favicon = QByteArray("bc"),
                                        .faviconName = u"f.png"_s})),
            "POST", "/api/v1/tour/settings",
            R"({"logo_base64":"YQ==","logo_name":"l.png","logo_mime":"image/png",)"
            R"("favicon_base64":"YmM=","favicon_name":"f.png"})");
    // The image kind becomes part of the last path segment. A POST with nothing to say carries {}.
    tourRow("remove logo", TOUR_CALL(removeTourBranding(u"logo"_s)), "POST",
            "/api/v1/tour/settings/remove-logo", "{}");

    tourRow("dashboard", TOUR_CALL(dashboard()), "GET", "/api/v1/tour/dashboard");
    // Unlike the q of the tour list, an empty date is left out; with neither date there is no
    // question mark either.
    tourRow("report without dates", TOUR_CALL(reportSummary({}, {})), "GET",
            "/api/v1/tour/reports");
    tourRow("report from only", TOUR_CALL(reportSummary(u"2026-01-01"_s, {})), "GET",
            "/api/v1/tour/reports?from=2026-01-01");
    tourRow("report both", TOUR_CALL(reportSummary(u"2026-01-01"_s, u"2026-01-31"_s)), "GET",
            "/api/v1/tour/reports?from=2026-01-01&to=2026-01-31");
    tourRow("revenue", TOUR_CALL(reportRevenue(2026)), "GET",
            "/api/v1/tour/reports/revenue?year=2026");

    // q is sent even when empty, but status appears just when it is set, and then after page.
    tourRow("bookings without status", TOUR_CALL(bookings(1, {}, {})), "GET",
            "/api/v1/tour/bookings?q=&page=1");
    tourRow("bookings with status", TOUR_CALL(bookings(2, u"Lan"_s, u"pending"_s)), "GET",
            "/api/v1/tour/bookings?q=Lan&page=2&status=pending");
    tourRow("booking form: no query", TOUR_CALL(bookingForm()), "GET",
            "/api/v1/tour/bookings/form");
    tourRow("booking", TOUR_CALL(booking(12)), "GET", "/api/v1/tour/bookings/12");
    tourRow("new booking", TOUR_CALL(saveBooking({{"adults", 2}})), "POST", "/api/v1/tour/bookings",
            R"({"adults":2})");
    tourRow("edited booking: PUT", TOUR_CALL(saveBooking({{"adults", 2}}, 12)), "PUT",
            "/api/v1/tour/bookings/12", R"({"adults":2})");
    tourRow("delete booking", TOUR_CALL(deleteBooking(12)), "DELETE", "/api/v1/tour/bookings/12");
    // The new status travels under booking_status, the name the booking rows themselves use, not
    // under status.
    tourRow("change status", TOUR_CALL(changeBookingStatus(12, u"confirmed"_s)), "POST",
            "/api/v1/tour/bookings/12/change-status", R"({"booking_status":"confirmed"})");
    // This answer is read as a bare array, which is why tourAnyAnswer() treats the path apart.
    tourRow("departures of a tour", TOUR_CALL(bookingDeparturesForTour(4)), "GET",
            "/api/v1/tour/bookings/tour/4/departures");

    tourRow("agents", TOUR_CALL(agents()), "GET", "/api/v1/tour/agents");
    tourRow("new agent", TOUR_CALL(saveAgent({{"name", "A"}})), "POST", "/api/v1/tour/agents",
            R"({"name":"A"})");
    tourRow("edited agent", TOUR_CALL(saveAgent({{"name", "A"}}, 3)), "PUT",
            "/api/v1/tour/agents/3", R"({"name":"A"})");
    tourRow("ledger", TOUR_CALL(agentLedger(3)), "GET", "/api/v1/tour/agents/3/ledger");
    // The whole number passed in is written as a double, 500000.0. Empty notes leave the key out.
    tourRow("payment without notes", TOUR_CALL(recordAgentPayment(3, {}, 500000)), "POST",
            "/api/v1/tour/agents/3/payments", R"({"amount":500000.0})");
    // amount stands first in the body although the call takes the notes before it.
    tourRow("payment with notes", TOUR_CALL(recordAgentPayment(3, u"CK"_s, 12.5)), "POST",
            "/api/v1/tour/agents/3/payments", R"({"amount":12.5,"notes":"CK"})");
    tourRow("rates", TOUR_CALL(agentRates(3)), "GET", "/api/v1/tour/agents/3/rates");
    tourRow("new rate", TOUR_CALL(saveAgentRate(3, {{"tour_id", 1}})), "POST",
            "/api/v1/tour/agents/3/rates", R"({"tour_id":1})");
    // The rate's own id is enough; the agent is not part of this path, unlike when a rate is
    // added.
    tourRow("delete rate", TOUR_CALL(deleteAgentRate(9)), "DELETE", "/api/v1/tour/agents/rates/9");

    tourRow("coupons: page only", TOUR_CALL(coupons(2)), "GET", "/api/v1/tour/coupons?page=2");
    tourRow("coupon", TOUR_CALL(coupon(5)), "GET", "/api/v1/tour/coupons/5");
    tourRow("new coupon", TOUR_CALL(saveCoupon({})), "POST", "/api/v1/tour/coupons", "{}");
    tourRow("edited coupon: PUT", TOUR_CALL(saveCoupon({}, 5)), "PUT", "/api/v1/tour/coupons/5",
            "{}");
    tourRow("delete coupon", TOUR_CALL(deleteCoupon(5)), "DELETE", "/api/v1/tour/coupons/5");

    tourRow("pricing rules", TOUR_CALL(pricingRules()), "GET", "/api/v1/tour/pricing-rules");
    tourRow("new rule", TOUR_CALL(savePricingRule({})), "POST", "/api/v1/tour/pricing-rules", "{}");
    tourRow("edited rule", TOUR_CALL(savePricingRule({}, 2)), "PUT", "/api/v1/tour/pricing-rules/2",
            "{}");
    tourRow("delete rule", TOUR_CALL(deletePricingRule(2)), "DELETE",
            "/api/v1/tour/pricing-rules/2");

    tourRow("distribution", TOUR_CALL(distribution()), "GET", "/api/v1/tour/distribution");
    tourRow("new key", TOUR_CALL(createDistribution({{"name", "OTA"}})), "POST",
            "/api/v1/tour/distribution", R"({"name":"OTA"})");
    tourRow("revoke", TOUR_CALL(revokeDistribution(6)), "POST",
            "/api/v1/tour/distribution/6/revoke", "{}");
    tourRow("hub", TOUR_CALL(hub()), "GET", "/api/v1/tour/distribution/hub");
    tourRow("hub connection", TOUR_CALL(createHubConnection({})), "POST",
            "/api/v1/tour/distribution/hub/connections", "{}");
    tourRow("map product", TOUR_CALL(mapHubProduct({{"tour_id", 1}})), "POST",
            "/api/v1/tour/distribution/hub/map-product", R"({"tour_id":1})");
    // The first argument goes into the path and the second into the body as status.
    tourRow("resolve conflict", TOUR_CALL(resolveHubConflict(8, u"accepted"_s)), "POST",
            "/api/v1/tour/distribution/hub/conflicts/8/resolve", R"({"status":"accepted"})");
    // The event given by the caller is wrapped under the key event, not sent as the body itself.
    tourRow("simulate", TOUR_CALL(simulateHub(2, {{"type", "booking"}})), "POST",
            "/api/v1/tour/distribution/hub/simulate/2", R"({"event":{"type":"booking"}})");

    tourRow("media", TOUR_CALL(mediaItems()), "GET", "/api/v1/tour/media");
    tourRow("delete media", TOUR_CALL(deleteMedia(4)), "DELETE", "/api/v1/tour/media/4");

    // Here q is left out when empty, where tours, bookings, routes and departures send it as q=.
    tourRow("locations: page alone", TOUR_CALL(locations(1, {})), "GET",
            "/api/v1/tour/locations?page=1");
    // Filters passed as empty strings count as not given, the same as leaving the arguments out.
    tourRow("locations: empty filters left out", TOUR_CALL(locations(1, {}, QString(), QString())),
            "GET", "/api/v1/tour/locations?page=1");
    // With filters set, page closes the query; in the tour and booking lists it follows q
    // directly.
    tourRow("locations: all, page last", TOUR_CALL(locations(2, u"Huế"_s, u"asia"_s, u"VN"_s)),
            "GET", "/api/v1/tour/locations?q=Hu%E1%BA%BF&continent=asia&country=VN&page=2");
    tourRow("location", TOUR_CALL(location(3)), "GET", "/api/v1/tour/locations/3");
    tourRow("new location", TOUR_CALL(saveLocation({})), "POST", "/api/v1/tour/locations", "{}");
    tourRow("edited location", TOUR_CALL(saveLocation({}, 3)), "PUT", "/api/v1/tour/locations/3",
            "{}");
    tourRow("delete location", TOUR_CALL(deleteLocation(3)), "DELETE", "/api/v1/tour/locations/3");
    tourRow("seed provinces", TOUR_CALL(seedVnProvinces()), "POST",
            "/api/v1/tour/locations/seed-vn-provinces", "{}");
    tourRow("seed popular", TOUR_CALL(seedPopularLocations()), "POST",
            "/api/v1/tour/locations/seed-popular", "{}");

    tourRow("routes without tour", TOUR_CALL(routes(1, {})), "GET",
            "/api/v1/tour/routes?q=&page=1");
    // The tour id comes after page and is missing altogether when no tour is given, as the row
    // above shows.
    tourRow("routes of a tour", TOUR_CALL(routes(1, u"x"_s, 9)), "GET",
            "/api/v1/tour/routes?q=x&page=1&tour_id=9");
    tourRow("route form", TOUR_CALL(routeForm()), "GET", "/api/v1/tour/routes/form");
    tourRow("route", TOUR_CALL(route(2)), "GET", "/api/v1/tour/routes/2");
    tourRow("new route", TOUR_CALL(saveRoute({})), "POST", "/api/v1/tour/routes", "{}");
    tourRow("edited route", TOUR_CALL(saveRoute({}, 2)), "PUT", "/api/v1/tour/routes/2", "{}");
    tourRow("delete route", TOUR_CALL(deleteRoute(2)), "DELETE", "/api/v1/tour/routes/2");
}

// Second request table, for running tours: departures, schedules, operations, resources, vendors
// and reconciliation. It is split from the first by topic alone; both go through checkRequest().
void TourRepositoryTest::operationsRequests_data()
{
    tourRequestColumns();
    tourRow("departures: q and page only", TOUR_CALL(departures(1, {}, {}, {}, {})), "GET",
            "/api/v1/tour/departures?q=&page=1");
    // Filters follow page in the order state, from, to. The order is fixed by this row because the
    // target is compared as text.
    tourRow("departures: filters in order",
            TOUR_CALL(departures(2, u"Sa Pa"_s, u"open"_s, u"2026-03-01"_s, u"2026-03-31"_s)),
            "GET",
            "/api/v1/tour/departures?q=Sa+Pa&page=2&state=open&from=2026-03-01&to=2026-03-31");
    // Each filter is dropped on its own, so an end date without a start date is still sent.
    tourRow("departures: to alone", TOUR_CALL(departures(1, {}, {}, {}, u"2026-03-31"_s)), "GET",
            "/api/v1/tour/departures?q=&page=1&to=2026-03-31");
    tourRow("departure form", TOUR_CALL(departureForm()), "GET", "/api/v1/tour/departures/form");
    tourRow("departure", TOUR_CALL(departure(4)), "GET", "/api/v1/tour/departures/4");
    tourRow("new departure", TOUR_CALL(saveDeparture({})), "POST", "/api/v1/tour/departures", "{}");
    tourRow("edited departure", TOUR_CALL(saveDeparture({}, 4)), "PUT", "/api/v1/tour/departures/4",
            "{}");
    tourRow("delete departure", TOUR_CALL(deleteDeparture(4)), "DELETE",
            "/api/v1/tour/departures/4");
    tourRow("recalculate", TOUR_CALL(recalculateDepartureSlots(4)), "POST",
            "/api/v1/tour/departures/4/recalculate-slots", "{}");

    tourRow("schedules", TOUR_CALL(schedules()), "GET", "/api/v1/tour/schedules");
    tourRow("schedule form", TOUR_CALL(scheduleForm()), "GET", "/api/v1/tour/schedules/form");
    tourRow("schedule", TOUR_CALL(schedule(7)), "GET", "/api/v1/tour/schedules/7");
    tourRow("new schedule", TOUR_CALL(saveSchedule({})), "POST", "/api/v1/tour/schedules", "{}");
    tourRow("edited schedule", TOUR_CALL(saveSchedule({}, 7)), "PUT", "/api/v1/tour/schedules/7",
            "{}");
    tourRow("delete schedule", TOUR_CALL(deleteSchedule(7)), "DELETE", "/api/v1/tour/schedules/7");
    // The number of months goes into the query; the body stays {}.
    tourRow("generate one schedule", TOUR_CALL(generateSchedule(7, 3)), "POST",
            "/api/v1/tour/schedules/7/generate?months=3", "{}");
    // Without a schedule id the path loses that segment, and the same call then generates for all
    // schedules.
    tourRow("generate all", TOUR_CALL(generateSchedule(std::nullopt, 12)), "POST",
            "/api/v1/tour/schedules/generate?months=12", "{}");

    tourRow("operations", TOUR_CALL(operations(2)), "GET", "/api/v1/tour/operations?page=2");
    tourRow("operation", TOUR_CALL(operation(5)), "GET", "/api/v1/tour/operations/5");
    // The id is required here, so there is no POST form of this call.
    tourRow("save operation: PUT only", TOUR_CALL(saveOperation(5, {{"notes", "x"}})), "PUT",
            "/api/v1/tour/operations/5", R"({"notes":"x"})");
    tourRow("manifest", TOUR_CALL(operationManifest(5)), "GET",
            "/api/v1/tour/operations/5/manifest");
    // 31 identifies the passenger; no operation id is sent.
    tourRow("check-in", TOUR_CALL(togglePassengerCheckin(31)), "POST",
            "/api/v1/tour/operations/check-in/31", "{}");
    tourRow("costing", TOUR_CALL(operationCosting(5)), "GET", "/api/v1/tour/operations/5/costing");
    tourRow("new cost", TOUR_CALL(saveOperationCost(5, {{"amount", 1.5}})), "POST",
            "/api/v1/tour/operations/5/costs", R"({"amount":1.5})");
    // Addressed by the cost's own id, so the operation is not named in the path. Removing an
    // assignment below works the same way.
    tourRow("delete cost", TOUR_CALL(deleteOperationCost(8)), "DELETE",
            "/api/v1/tour/operations/costs/8");
    tourRow("assign", TOUR_CALL(assignOperationResource(5, {{"guide_id", 2}})), "POST",
            "/api/v1/tour/operations/5/assign", R"({"guide_id":2})");
    tourRow("unassign", TOUR_CALL(unassignOperationResource(6)), "DELETE",
            "/api/v1/tour/operations/assignments/6");
    tourRow("voucher", TOUR_CALL(operationVoucher(5)), "GET", "/api/v1/tour/operations/5/voucher");
    tourRow("send voucher", TOUR_CALL(sendOperationVoucher(5, u"lan@ha.vn"_s)), "POST",
            "/api/v1/tour/operations/5/send-voucher", R"({"email":"lan@ha.vn"})");

    // The resource type is a path segment, which lets one set of calls serve guides, vehicles and
    // drivers.
    tourRow("guides", TOUR_CALL(operationResources(u"guides"_s)), "GET",
            "/api/v1/tour/resources/guides");
    tourRow("new vehicle", TOUR_CALL(saveOperationResource(u"vehicles"_s, {})), "POST",
            "/api/v1/tour/resources/vehicles", "{}");
    tourRow("edited vehicle", TOUR_CALL(saveOperationResource(u"vehicles"_s, {}, 5)), "PUT",
            "/api/v1/tour/resources/vehicles/5", "{}");
    tourRow("delete driver", TOUR_CALL(deleteOperationResource(u"drivers"_s, 2)), "DELETE",
            "/api/v1/tour/resources/drivers/2");
    // The slash is escaped to %2F, so the type cannot climb out of /resources/. Left as it is,
    // ../x would point at /api/v1/tour/x.
    tourRow("a type stays one segment", TOUR_CALL(operationResources(u"../x"_s)), "GET",
            "/api/v1/tour/resources/..%2Fx");

    tourRow("vendors: page alone", TOUR_CALL(vendors(1, {})), "GET", "/api/v1/tour/vendors?page=1");
    // q comes first when there is text, and the row above shows it missing when there is none.
    tourRow("vendors: q first", TOUR_CALL(vendors(2, u"xe"_s)), "GET",
            "/api/v1/tour/vendors?q=xe&page=2");
    tourRow("vendor", TOUR_CALL(vendor(3)), "GET", "/api/v1/tour/vendors/3");
    tourRow("new vendor", TOUR_CALL(saveVendor({})), "POST", "/api/v1/tour/vendors", "{}");
    tourRow("edited vendor", TOUR_CALL(saveVendor({}, 3)), "PUT", "/api/v1/tour/vendors/3", "{}");
    tourRow("delete vendor", TOUR_CALL(deleteVendor(3)), "DELETE", "/api/v1/tour/vendors/3");

    tourRow("reconciliation", TOUR_CALL(reconciliation()), "GET", "/api/v1/tour/reconciliation");
    tourRow("statement", TOUR_CALL(reconciliationView(4)), "GET", "/api/v1/tour/reconciliation/4");
    // The file travels inside the JSON as base64, not as an upload part: the four bytes "a,b\n"
    // become YSxiCg==. The label and connection that were not given leave no keys behind.
    tourRow("import: file only", TOUR_CALL(importReconciliation(QByteArray("a,b\n"), u"s.csv"_s)),
            "POST", "/api/v1/tour/reconciliation/import",
            R"({"csv_base64":"YSxiCg==","filename":"s.csv"})");
    // The connection id is sent as a number, not as text.
    tourRow(
        "import: label and connection",
        TOUR_CALL(importReconciliation(QByteArray("a"), u"s.csv"_s, u"Klook"_s, 3)), "POST",
        "/api/v1/tour/reconciliation/import",
        R"({"csv_base64":"YQ==","filename":"s.csv","provider_label":"Klook","connection_id":3})");
}

// The upload is the one call here checked by its form parts instead of by body text. It must send
// a single part called file, with the file name and the bytes unchanged.
void TourRepositoryTest::uploadMediaSendsOneFilePart()
{
    Tour t;
    t.server.on("POST", u"/api/v1/tour/media/upload"_s, Reply::ok(json::object{{"id", 4}}));
    // Six bytes, the first two not valid UTF-8, so any pass through text would change them. The
    // hex escape ends at D8 because j is not a hex digit.
    const json::object answer =
        awaitTask(t.repo.uploadMedia(u"vịnh.jpg"_s, QByteArray("\xFF\xD8jpeg", 6)));
    QCOMPARE(asInt(member(answer, "id")), std::optional<qint64>(4));
    const RecordedRequest &r = t.server.last();
    QCOMPARE(r.parts.size(), 1);
    QCOMPARE(r.parts.first().name, u"file"_s);
    QCOMPARE(r.parts.first().fileName, u"vịnh.jpg"_s);
    QCOMPARE(r.parts.first().data, QByteArray("\xFF\xD8jpeg", 6));
}

// The two calls tested with these rows expect an object. null is taken as an empty one; a list, a
// text or a number is refused.
void TourRepositoryTest::mapAnswers_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("result"); // empty: malformed
    // b stands before a on purpose: the result is compared as text, so sorting the keys would fail
    // the row.
    QTest::newRow("object") << QByteArray(R"({"b":1,"a":2})") << uR"({"b":1,"a":2})"_s;
    QTest::newRow("null: empty map") << QByteArray("null") << u"{}"_s;
    QTest::newRow("list") << QByteArray("[]") << QString();
    QTest::newRow("text") << QByteArray(R"("ok")") << QString();
    QTest::newRow("number") << QByteArray("1") << QString();
}

// Tries the same data on a read and on a delete, since both return the answer's object.
void TourRepositoryTest::mapAnswers()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, result);
    Tour t;
    // The parsed value is dereferenced unchecked, so a row must hold valid JSON text.
    t.server.on("GET", u"/api/v1/tour/bookings/5"_s, Reply::ok(*parseJson(data)));
    t.server.on("DELETE", u"/api/v1/tour/tours/5"_s, Reply::ok(*parseJson(data)));
    // Works as the failure mark because an empty object is written {} and so is never an empty
    // text.
    if (result.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(t.repo.booking(5)));
        // A page catching ApiException only still sees it.
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(t.repo.deleteTour(5)));
        return;
    }
    QCOMPARE(QString::fromUtf8(jsonText(awaitTask(t.repo.booking(5)))), result);
    QCOMPARE(QString::fromUtf8(jsonText(awaitTask(t.repo.deleteTour(5)))), result);
}

// Three calls return lists but look for them in different places: departures of a tour in the
// answer itself, schedules in the answer or in its data, media in items. For all three null means
// no rows, while a wrong shape is an error and not an empty list.
void TourRepositoryTest::listAnswers_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("rows"); // -1: malformed
    const QByteArray two = R"([{"id":1},{"id":2}])";
    QTest::newRow("departures: list") << u"departures"_s << two << 2;
    QTest::newRow("departures: null") << u"departures"_s << QByteArray("null") << 0;
    QTest::newRow("departures: object") << u"departures"_s << QByteArray(R"({"items":[]})") << -1;
    // One bad row makes the whole answer unreadable; it is not skipped, which would hide a lost
    // row.
    QTest::newRow("departures: a row not an object")
        << u"departures"_s << QByteArray(R"([{"id":1},3])") << -1;
    // Schedules accept both forms: the bare list here and the list inside data in the next row.
    QTest::newRow("schedules: list") << u"schedules"_s << two << 2;
    QTest::newRow("schedules: inner data")
        << u"schedules"_s << QByteArray(R"({"data":)" + two + "}") << 2;
    QTest::newRow("schedules: null") << u"schedules"_s << QByteArray("null") << 0;
    QTest::newRow("schedules: inner data null")
        << u"schedules"_s << QByteArray(R"({"data":null})") << 0;
    QTest::newRow("schedules: inner data text")
        << u"schedules"_s << QByteArray(R"({"data":"x"})") << -1;
    QTest::newRow("media: items") << u"media"_s << QByteArray(R"({"items":)" + two + "}") << 2;
    // The bare list that the other two calls accept is refused here.
    QTest::newRow("media: a list itself is unreadable") << u"media"_s << two << -1;
    QTest::newRow("media: items null") << u"media"_s << QByteArray(R"({"items":null})") << 0;
    QTest::newRow("media: text is unreadable") << u"media"_s << QByteArray(R"("x")") << -1;
    QTest::newRow("media: null gives none") << u"media"_s << QByteArray("null") << 0;
    QTest::newRow("media: items an object") << u"media"_s << QByteArray(R"({"items":{}})") << -1;
}

void TourRepositoryTest::listAnswers()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, data);
    QFETCH(int, rows);
    Tour t;
    // The same answer goes to any path, so one setup serves all three calls. data is copied into
    // the lambda, which the server keeps.
    t.server.setFallback([data](const RecordedRequest &) -> std::optional<Reply> {
        return Reply::ok(*parseJson(data));
    });
    // All three branches must return the same type, as the lambda's return type is deduced from
    // them.
    const auto call = [&t, &method]() {
        if (method == u"departures")
            return awaitTask(t.repo.bookingDeparturesForTour(4));
        if (method == u"schedules")
            return awaitTask(t.repo.schedules());
        return awaitTask(t.repo.mediaItems());
    };
    if (rows < 0) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, call());
        return;
    }
    const QList<json::object> got = call();
    QCOMPARE(got.size(), rows);
    // The second id shows that the rows keep their contents and their order, not just their
    // number.
    if (rows == 2)
        QCOMPARE(asInt(member(got.at(1), "id")), std::optional<qint64>(2));
}

// A failed request has to reach the caller as an ApiException with a message fit to show: the
// server's own when it sent one, otherwise a general text with the HTTP status.
void TourRepositoryTest::failuresPassUnchanged()
{
    Tour t;
    t.server.on("POST", u"/api/v1/tour/bookings"_s, Reply::fail(u"Hết chỗ"_s, 422));
    // Plain text instead of JSON, so there is no server message to take over.
    t.server.on("GET", u"/api/v1/tour/bookings/tour/4/departures"_s,
                Reply::raw("oops", "text/plain", 500));
    try {
        awaitTask(t.repo.saveBooking({}));
        // Reached when the call returns normally; without it a swallowed failure would let the
        // test pass.
        QFAIL("no failure");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Hết chỗ"_s);
    }
    try {
        awaitTask(t.repo.bookingDeparturesForTour(4));
        QFAIL("no failure");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Yêu cầu thất bại (HTTP 500)."_s);
    }
}

// Rows for the paging data around a list. In malformed rows the last three numbers are fillers:
// QtTest wants a value for every column, but the test returns before using them. The LL suffix
// makes the literals match the qint64 columns.
void TourRepositoryTest::pageFromJson_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<int>("rows"); // -1: malformed
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("perPage");
    // The defaults for missing keys: no rows, total 0, page 1 and 15 rows a page. null counts as
    // missing, as the next row shows.
    QTest::newRow("empty map") << QByteArray("{}") << 0 << 0LL << 1LL << 15LL;
    QTest::newRow("nulls") << QByteArray(R"({"items":null,"total":null,"page":null})") << 0 << 0LL
                           << 1LL << 15LL;
    // 31.9 is cut to 31, and 15.0 is accepted as 15.
    QTest::newRow("numbers truncated")
        << QByteArray(R"({"items":[{"id":1}],"total":31.9,"page":3,"per_page":15.0})") << 1 << 31LL
        << 3LL << 15LL;
    // 1e300 does not fit a qint64, and converting such a double directly is undefined in C++, so
    // the value is held at the largest one.
    QTest::newRow("a huge total held") << QByteArray(R"({"total":1e300})") << 0
                                       << std::numeric_limits<qint64>::max() << 1LL << 15LL;
    // A number written as text is refused here, though the reports page shows a count of "9" as 9.
    QTest::newRow("total as text") << QByteArray(R"({"total":"31"})") << -1 << 0LL << 0LL << 0LL;
    QTest::newRow("items not a list") << QByteArray(R"({"items":{}})") << -1 << 0LL << 0LL << 0LL;
    QTest::newRow("a row not an object")
        << QByteArray(R"({"items":[1]})") << -1 << 0LL << 0LL << 0LL;
}

void TourRepositoryTest::pageFromJson()
{
    QFETCH(QByteArray, map);
    QFETCH(int, rows);
    QFETCH(qint64, total);
    QFETCH(qint64, page);
    QFETCH(qint64, perPage);
    // Needs an object in the row, which holds for the malformed ones too: their faults lie inside
    // it.
    const json::object m = parseJson(map)->as_object();
    if (rows < 0) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, TourPage::fromJson(m));
        return;
    }
    const TourPage p = TourPage::fromJson(m);
    QCOMPARE(p.items.size(), rows);
    QCOMPARE(p.total, total);
    QCOMPARE(p.page, page);
    QCOMPARE(p.perPage, perPage);
}

// The count is the total divided by the rows per page, rounded up and kept between 1 and 999999.
void TourRepositoryTest::pageCount_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<qint64>("count");
    // An empty list still has one page, so a current page of 1 stays in range.
    QTest::newRow("no rows") << 0LL << 15LL << 1LL;
    // 31 rows at 15 a page fill two pages and leave one row over, which makes three.
    QTest::newRow("one over") << 31LL << 15LL << 3LL;
    QTest::newRow("exact") << 30LL << 15LL << 2LL;
    // Gives one page instead of dividing by zero.
    QTest::newRow("per page 0") << 31LL << 0LL << 1LL;
    QTest::newRow("held at 999999") << 1000000000LL << 1LL << 999999LL;
    // Adding perPage - 1 to this total before dividing, the usual way to round up, would overflow.
    QTest::newRow("largest total") << std::numeric_limits<qint64>::max() << 15LL << 999999LL;
    QTest::newRow("negative total") << -40LL << 15LL << 1LL;
}

void TourRepositoryTest::pageCount()
{
    QFETCH(qint64, total);
    QFETCH(qint64, perPage);
    QFETCH(qint64, count);
    QCOMPARE(tourPageCount(total, perPage), count);
    // The method on TourPage must agree with the free function; the fields not named here keep
    // their defaults.
    QCOMPARE((TourPage{.total = total, .perPage = perPage}).pageCount(), count);
}

// The name has to end up as exactly one path segment below the branding folder, whatever
// characters it holds.
void TourRepositoryTest::brandingUrl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tail"); // after the base address; empty: no address
    QTest::newRow("plain") << u"logo.png"_s << u"/uploads/tour/branding/logo.png"_s;
    // In a path a blank becomes %20, not the + used in queries.
    QTest::newRow("blank encoded") << u"my logo.png"_s << u"/uploads/tour/branding/my%20logo.png"_s;
    // The slashes are escaped, so the name cannot lead to another address on the server.
    QTest::newRow("slash stays in the segment")
        << u"../../api/v1/me"_s << u"/uploads/tour/branding/..%2F..%2Fapi%2Fv1%2Fme"_s;
    // Left unescaped, ? and # would cut the name short and start a query and a fragment.
    QTest::newRow("query and fragment") << u"a?b#c"_s << u"/uploads/tour/branding/a%3Fb%23c"_s;
    QTest::newRow("empty") << QString() << QString();
    // Escaping does not change dots, and clients resolve a segment of one or two dots as a step
    // within the path. Such names give no address at all.
    QTest::newRow("dot") << u"."_s << QString();
    QTest::newRow("dot dot") << u".."_s << QString();
}

void TourRepositoryTest::brandingUrl()
{
    QFETCH(QString, name);
    QFETCH(QString, tail);
    Tour t;
    const QString url = t.repo.brandingUrl(name);
    QCOMPARE(url, tail.isEmpty() ? QString() : t.api.baseAddress() + tail);
    // The address is put together locally; asking for it must not contact the server.
    QVERIFY(t.server.requests().isEmpty());
}

// No widgets are used, so a core application with its event loop is enough to run the tasks.
QTEST_GUILESS_MAIN(TourRepositoryTest)
#include "tour_repository_test.moc"
