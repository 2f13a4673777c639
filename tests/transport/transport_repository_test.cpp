// Every operation of TransportRepository against the test server: the request it sends (verb,
// target with its query, body) and how the answer's data is read.

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "modules/transport/transport_repository.h"
#include "support/json_text.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using TransportCall = std::function<QCoro::Task<json::object>(TransportRepository &)>;

// The token refresh handed to ApiClient: it ends at once with false, so no new token is fetched.
QCoro::Task<bool> transportNoRefresh()
{
    co_return false;
}

struct TransportClient {
    explicit TransportClient(TestServer &server)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return transportNoRefresh(); }),
          repo(api)
    {
    }
    // Must stay above repo: members are built in the order they are declared, and repo's
    // constructor is given this object. For the same reason it is destroyed after repo.
    ApiClient api;
    TransportRepository repo;
};

// Mixes a text with Vietnamese letters, a floating-point number and an integer, so a save row also
// covers how those three are written as JSON.
json::object sampleBody()
{
    return json::object{{"name", "Sân bay Tân Sơn Nhất"}, {"price", 150000.0}, {"status", 1}};
}

} // namespace

// Lets a std::function travel as a test data column. The macro specialises a Qt template, so it
// stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TransportCall)

#define TRANSPORT_CALL(expr) TransportCall([](TransportRepository &r) { return r.expr; })

class TransportRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests();
    void answerData_data();
    void answerData();
    void failureReachesCaller();
};

// A row holds a call that has not run yet: TRANSPORT_CALL wraps the expression in a lambda without
// captures, so its arguments are built when requests() invokes it with a repository. A new
// operation of the repository needs a row here to be checked.
void TransportRepositoryTest::requests_data()
{
    QTest::addColumn<TransportCall>("call");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("body"); // empty: no body at all

    // The expected body comes from the same sampleBody() as the one sent, so editing the sample
    // changes both sides together.
    const QString sample = testjson::text(sampleBody());
    // Keeps a row to one call. Leaving out body stands for a request without one, as the GET rows
    // need; it is not the same as empty below, which expects the two characters {}.
    const auto row = [](const char *name, TransportCall call, const char *verb, const char *target,
                        const QString &body = {}) {
        QTest::newRow(name) << std::move(call) << QByteArray(verb) << QByteArray(target) << body;
    };
    const QString empty = u"{}"_s;

    // Reads, and the two with a query sent only when given.
    row("bookings, no filter", TRANSPORT_CALL(bookings()), "GET", "/api/v1/transport/bookings");
    // An empty filter must not leave a bare ?status= behind: it gives the same target as no
    // filter.
    row("bookings, empty filter", TRANSPORT_CALL(bookings(QString())), "GET",
        "/api/v1/transport/bookings");
    row("bookings, filter", TRANSPORT_CALL(bookings(u"confirmed"_s)), "GET",
        "/api/v1/transport/bookings?status=confirmed");
    // The space turns into + and the & into %26. Sent raw, the & would end the status value and
    // start a second parameter named x.
    row("bookings, filter encoded", TRANSPORT_CALL(bookings(u"in progress&x"_s)), "GET",
        "/api/v1/transport/bookings?status=in+progress%26x");
    // Id 0 stands for a booking not yet saved, so no id is sent; 42 below gives ?id=42.
    row("form data, new", TRANSPORT_CALL(bookingFormData(0)), "GET",
        "/api/v1/transport/bookings/form-data");
    row("form data, edit", TRANSPORT_CALL(bookingFormData(42)), "GET",
        "/api/v1/transport/bookings/form-data?id=42");
    row("booking detail", TRANSPORT_CALL(bookingDetail(9)), "GET", "/api/v1/transport/bookings/9");
    row("vehicles", TRANSPORT_CALL(vehicles()), "GET", "/api/v1/transport/vehicles");
    // Two similar paths that must not be swapped: vehicles/types serves the choices, vehicle-types
    // the records that are saved and deleted further down.
    row("vehicle type choices", TRANSPORT_CALL(vehicleTypes()), "GET",
        "/api/v1/transport/vehicles/types");
    row("vehicle type records", TRANSPORT_CALL(vehicleTypeList()), "GET",
        "/api/v1/transport/vehicle-types");
    row("drivers", TRANSPORT_CALL(drivers()), "GET", "/api/v1/transport/drivers");
    row("customers", TRANSPORT_CALL(customers()), "GET", "/api/v1/transport/customers");
    row("locations", TRANSPORT_CALL(locations()), "GET", "/api/v1/transport/locations");
    row("price lists", TRANSPORT_CALL(priceLists()), "GET", "/api/v1/transport/price-lists");
    row("price list detail", TRANSPORT_CALL(priceListDetail(3)), "GET",
        "/api/v1/transport/price-lists/3");
    row("extras", TRANSPORT_CALL(extras()), "GET", "/api/v1/transport/extras");
    row("coupons", TRANSPORT_CALL(coupons()), "GET", "/api/v1/transport/coupons");
    row("services", TRANSPORT_CALL(transportServices()), "GET", "/api/v1/transport/services");
    row("routes", TRANSPORT_CALL(transportRoutes()), "GET", "/api/v1/transport/routes");
    row("faqs", TRANSPORT_CALL(transportFaqs()), "GET", "/api/v1/transport/faqs");
    row("testimonials", TRANSPORT_CALL(transportTestimonials()), "GET",
        "/api/v1/transport/testimonials");
    row("settings", TRANSPORT_CALL(transportSettings()), "GET", "/api/v1/transport/settings");

    // The save rule: below 1 creates on the list path, otherwise updates the record.
    row("save booking, new", TRANSPORT_CALL(saveBooking(sampleBody(), 0)), "POST",
        "/api/v1/transport/bookings", sample);
    row("save booking, negative id", TRANSPORT_CALL(saveBooking(sampleBody(), -3)), "POST",
        "/api/v1/transport/bookings", sample);
    row("save booking, update", TRANSPORT_CALL(saveBooking(sampleBody(), 7)), "POST",
        "/api/v1/transport/bookings/7", sample);
    row("save vehicle, new", TRANSPORT_CALL(saveVehicle(sampleBody(), 0)), "POST",
        "/api/v1/transport/vehicles", sample);
    row("save vehicle, update", TRANSPORT_CALL(saveVehicle(sampleBody(), 12)), "POST",
        "/api/v1/transport/vehicles/12", sample);
    row("save vehicle type", TRANSPORT_CALL(saveVehicleType(sampleBody(), 2)), "POST",
        "/api/v1/transport/vehicle-types/2", sample);
    row("save driver", TRANSPORT_CALL(saveDriver(sampleBody(), 0)), "POST",
        "/api/v1/transport/drivers", sample);
    row("save customer", TRANSPORT_CALL(saveCustomer(sampleBody(), 5)), "POST",
        "/api/v1/transport/customers/5", sample);
    row("save location", TRANSPORT_CALL(saveLocation(sampleBody(), 0)), "POST",
        "/api/v1/transport/locations", sample);
    row("save price list", TRANSPORT_CALL(savePriceList(sampleBody(), 4)), "POST",
        "/api/v1/transport/price-lists/4", sample);
    // Here the price list id comes first and names the parent, not the item: list 4 receives the
    // body at price-lists/4/items, so the save rule above does not apply.
    row("save price list item", TRANSPORT_CALL(savePriceListItem(4, sampleBody())), "POST",
        "/api/v1/transport/price-lists/4/items", sample);
    row("save extra", TRANSPORT_CALL(saveExtra(sampleBody(), 0)), "POST",
        "/api/v1/transport/extras", sample);
    row("save coupon", TRANSPORT_CALL(saveCoupon(sampleBody(), 8)), "POST",
        "/api/v1/transport/coupons/8", sample);
    row("save service", TRANSPORT_CALL(saveTransportService(sampleBody(), 0)), "POST",
        "/api/v1/transport/services", sample);
    row("save route", TRANSPORT_CALL(saveTransportRoute(sampleBody(), 6)), "POST",
        "/api/v1/transport/routes/6", sample);
    row("save faq", TRANSPORT_CALL(saveTransportFaq(sampleBody(), 0)), "POST",
        "/api/v1/transport/faqs", sample);
    // 1 is the lowest id that updates; 0 and -3 above go to the list path.
    row("save testimonial", TRANSPORT_CALL(saveTransportTestimonial(sampleBody(), 1)), "POST",
        "/api/v1/transport/testimonials/1", sample);
    row("save settings", TRANSPORT_CALL(saveTransportSettings(sampleBody())), "POST",
        "/api/v1/transport/settings", sample);

    // The delete rule, the id unchanged (0 included), and the bodiless actions: always {}.
    row("delete booking", TRANSPORT_CALL(deleteBooking(7)), "POST",
        "/api/v1/transport/bookings/7/delete", empty);
    // Contrast with saving: id 0 in a save picks the list path, but here it stays in the path as
    // bookings/0/delete.
    row("delete booking 0", TRANSPORT_CALL(deleteBooking(0)), "POST",
        "/api/v1/transport/bookings/0/delete", empty);
    row("delete vehicle", TRANSPORT_CALL(deleteVehicle(12)), "POST",
        "/api/v1/transport/vehicles/12/delete", empty);
    row("delete vehicle type", TRANSPORT_CALL(deleteVehicleType(2)), "POST",
        "/api/v1/transport/vehicle-types/2/delete", empty);
    row("delete driver", TRANSPORT_CALL(deleteDriver(3)), "POST",
        "/api/v1/transport/drivers/3/delete", empty);
    row("delete customer", TRANSPORT_CALL(deleteCustomer(5)), "POST",
        "/api/v1/transport/customers/5/delete", empty);
    row("delete location", TRANSPORT_CALL(deleteLocation(1)), "POST",
        "/api/v1/transport/locations/1/delete", empty);
    row("delete price list", TRANSPORT_CALL(deletePriceList(4)), "POST",
        "/api/v1/transport/price-lists/4/delete", empty);
    // 40 is the item's own id. The path has no price list id in it, although adding an item needs
    // one.
    row("delete price list item", TRANSPORT_CALL(deletePriceListItem(40)), "POST",
        "/api/v1/transport/price-lists/items/40/delete", empty);
    row("delete extra", TRANSPORT_CALL(deleteExtra(9)), "POST", "/api/v1/transport/extras/9/delete",
        empty);
    row("delete coupon", TRANSPORT_CALL(deleteCoupon(8)), "POST",
        "/api/v1/transport/coupons/8/delete", empty);
    row("delete service", TRANSPORT_CALL(deleteTransportService(2)), "POST",
        "/api/v1/transport/services/2/delete", empty);
    row("delete route", TRANSPORT_CALL(deleteTransportRoute(6)), "POST",
        "/api/v1/transport/routes/6/delete", empty);
    row("delete faq", TRANSPORT_CALL(deleteTransportFaq(11)), "POST",
        "/api/v1/transport/faqs/11/delete", empty);
    row("delete testimonial", TRANSPORT_CALL(deleteTransportTestimonial(1)), "POST",
        "/api/v1/transport/testimonials/1/delete", empty);
    // The new status travels in the body, with its Vietnamese letters written as they are and not
    // as escapes.
    row("booking status", TRANSPORT_CALL(setBookingStatus(9, u"đã xác nhận"_s)), "POST",
        "/api/v1/transport/bookings/9/status", u"{\"status\":\"đã xác nhận\"}"_s);
    row("booking invoice", TRANSPORT_CALL(createBookingInvoice(9)), "POST",
        "/api/v1/transport/bookings/9/invoice", empty);
    row("add passenger", TRANSPORT_CALL(addPassenger(9, sampleBody())), "POST",
        "/api/v1/transport/bookings/9/passengers", sample);
    // Passenger 31 is addressed by its own id, while adding one goes through booking 9. The
    // booking items below follow the same pattern.
    row("delete passenger", TRANSPORT_CALL(deletePassenger(31)), "POST",
        "/api/v1/transport/bookings/passengers/31/delete", empty);
    row("add item", TRANSPORT_CALL(addBookingItem(9, sampleBody())), "POST",
        "/api/v1/transport/bookings/9/items", sample);
    row("delete item", TRANSPORT_CALL(deleteBookingItem(21)), "POST",
        "/api/v1/transport/bookings/items/21/delete", empty);
}

void TransportRepositoryTest::requests()
{
    QFETCH(TransportCall, call);
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, target);
    QFETCH(QString, body);
    TestServer server;
    // Answers any path with an empty object. A wrong target therefore lets the call finish and
    // shows up below as a mismatch between the two targets, not as a failed call.
    server.setFallback(
        [](const RecordedRequest &) -> std::optional<Reply> { return Reply::ok(json::object{}); });
    TransportClient client(server);
    awaitTask(call(client.repo));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.last().method, verb);
    // The raw target still carries its encoding, so in+progress%26x is compared as it was sent.
    QCOMPARE(server.last().rawTarget, target);
    QCOMPARE(server.last().bodyText(), body);
}

// The envelopes are whole answers, so a row can vary or drop the data key. Three outcomes matter:
// an object comes back unchanged, null or absent data counts as an empty object, and a list,
// number, text or flag is refused.
void TransportRepositoryTest::answerData_data()
{
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<QString>("result"); // empty: the operation fails as unreadable

    // vehicles stands before types, so a reader that sorted the keys would fail this row.
    QTest::newRow("object, order kept")
        << QByteArray(
               R"({"success":true,"data":{"vehicles":[{"id":1}],"types":{"2":"Xe 16 chỗ"}}})")
        << u"{\"vehicles\":[{\"id\":1}],\"types\":{\"2\":\"Xe 16 chỗ\"}}"_s;
    QTest::newRow("null data") << QByteArray(R"({"success":true,"data":null})") << u"{}"_s;
    QTest::newRow("no data") << QByteArray(R"({"success":true})") << u"{}"_s;
    QTest::newRow("list") << QByteArray(R"({"success":true,"data":[{"id":1}]})") << QString();
    QTest::newRow("number") << QByteArray(R"({"success":true,"data":3})") << QString();
    QTest::newRow("text") << QByteArray(R"({"success":true,"data":"ok"})") << QString();
    QTest::newRow("flag") << QByteArray(R"({"success":true,"data":true})") << QString();
}

// Reads and writes read their data alike.
void TransportRepositoryTest::answerData()
{
    QFETCH(QByteArray, envelope);
    QFETCH(QString, result);
    // vehicles() stands for the reads and deleteVehicle(1) for the writes, with a new server for
    // each pass.
    for (const bool write : {false, true}) {
        TestServer server;
        // The envelope is captured by value and sent raw, exactly as the row wrote it.
        server.setFallback([envelope](const RecordedRequest &) -> std::optional<Reply> {
            return Reply::raw(envelope, "application/json");
        });
        TransportClient client(server);
        auto call = write ? client.repo.deleteVehicle(1) : client.repo.vehicles();
        if (result.isEmpty()) {
            try {
                awaitTask(std::move(call));
                // Reached only when awaitTask returned normally; an ApiException jumps past it to
                // the check of its message.
                QFAIL("data that is not an object was accepted");
            } catch (const ApiException &e) {
                QCOMPARE(e.message(), unreadableAnswerText());
            }
        } else {
            QCOMPARE(testjson::text(awaitTask(std::move(call))), result);
        }
    }
}

// The server refuses with 409 and a text of its own; the caller must get an ApiException carrying
// that text unchanged.
void TransportRepositoryTest::failureReachesCaller()
{
    TestServer server;
    server.on("POST", u"/api/v1/transport/bookings"_s, Reply::fail(u"Xe đã được đặt."_s, 409));
    TransportClient client(server);
    try {
        awaitTask(client.repo.saveBooking(sampleBody(), 0));
        QFAIL("a refusal passed as success");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Xe đã được đặt."_s);
    }
}

// Needs an event loop for the network but no widgets, so the guiless main runs it without a
// display.
QTEST_GUILESS_MAIN(TransportRepositoryTest)
#include "transport_repository_test.moc"
