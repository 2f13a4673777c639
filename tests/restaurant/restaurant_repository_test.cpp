/*
 * Checks the exact HTTP request behind the restaurant repository's calls, how an answer becomes a
 * JSON object, and that a refusal reaches the caller as an exception. Each row of requests_data()
 * stores a call as a function, built with REST(), next to the target and body it must produce.
 * requests() runs that call against a fresh TestServer and compares what arrived. awaitTask() runs
 * the coroutine to its end, so the request has been recorded by the time the checks look at it.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/restaurant/restaurant_repository.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using RestaurantCall = std::function<QCoro::Task<json::object>(RestaurantRepository &)>;

// Stands in for the session refresh that ApiClient asks for and reports that none took place. It
// has to be a coroutine because the client expects a task.
QCoro::Task<bool> restaurantNoRefresh()
{
    co_return false;
}

// A repository on a real ApiClient that talks to the test server with an empty token.
struct RestaurantClient {
    explicit RestaurantClient(TestServer &server)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return restaurantNoRefresh(); }),
          repo(api)
    {
    }
    // Must stay declared before repo: members are built in the order of declaration, and repo is
    // constructed from api.
    ApiClient api;
    RestaurantRepository repo;
};

} // namespace

// Lets a test data column hold the function type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(RestaurantCall)

#define REST(expr) RestaurantCall([](RestaurantRepository &r) { return r.expr; })

class RestaurantRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests();
    void answers_data();
    void answers();
    void refusalPassesThrough();
};

// The targets are compared raw, so the order of the parameters, the encoding and even a lone "?"
// are part of what is checked.
void RestaurantRepositoryTest::requests_data()
{
    QTest::addColumn<RestaurantCall>("call");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("body"); // empty for a GET

    // Leaving out the body marks the row as a GET. A POST without fields must therefore give "{}"
    // and not an empty text.
    auto row = [](const char *name, RestaurantCall call, const char *target,
                  const char *body = "") {
        QTest::newRow(name) << std::move(call) << QByteArray(target) << QString::fromUtf8(body);
    };

    // Readers: filters only when set, in the listed order; the empty map still passed.
    row("board, server picks outlet", REST(posBoard(0)), "/api/v1/restaurant/orders/board?");
    // Ids above 0 are sent; the row above shows that 0 leaves only the bare question mark.
    row("board for outlet 7", REST(posBoard(7)), "/api/v1/restaurant/orders/board?outlet_id=7");
    // A negative id counts as not set, just like 0.
    row("tables, negative outlet", REST(restaurantTables(-2)), "/api/v1/restaurant/tables?");
    // The date is sent even when it is empty, while the outlet is left out.
    row("day close, empty date", REST(dayClose(u""_s, 0)),
        "/api/v1/restaurant/shifts/day-close?date=");
    row("day close, outlet then date", REST(dayClose(u"2026-12-15"_s, 4)),
        "/api/v1/restaurant/shifts/day-close?outlet_id=4&date=2026-12-15");
    row("stock, nothing set", REST(inventoryStock(0, false, 0, u""_s)),
        "/api/v1/restaurant/inventory/stock?");
    // The arguments are category, low, outlet and search, but the query starts with the outlet. A
    // space is sent as "+" and other letters as percent-encoded UTF-8.
    row("stock, every filter", REST(inventoryStock(2, true, 3, u"cà phê"_s)),
        "/api/v1/restaurant/inventory/stock?outlet_id=3&category_id=2&low=1&q=c%C3%A0+ph%C3%AA");
    // Both signs have to be encoded: a plain "&" would end the parameter and a plain "+" would be
    // read as a space.
    row("items, q with & and +", REST(inventoryItems(5, u"A&B+C"_s)),
        "/api/v1/restaurant/inventory/items?q=A%26B%2BC&category_id=5");
    // The arguments run from, outlet, search, status, to, type, which is not the order in the
    // query. Several are plain strings, so swapping two would still compile, and each has its own
    // value here to expose that.
    row("documents in order",
        REST(inventoryDocuments(u"2026-12-01"_s, 2, u"PO"_s, u"draft"_s, u"2026-12-31"_s,
                                u"purchase"_s)),
        "/api/v1/restaurant/inventory-documents?type=purchase&status=draft&outlet_id=2"
        "&from=2026-12-01&to=2026-12-31&q=PO");
    row("form data, type always", REST(inventoryDocumentFormData(0, u""_s)),
        "/api/v1/restaurant/inventory-documents/form-data?type=");
    // Here the outlet is sent even when it is 0, unlike in the readers above.
    row("count template, outlet always", REST(inventoryCountTemplate(0)),
        "/api/v1/restaurant/inventory-documents/count-template?outlet_id=0");
    // The item id is part of the path, the filters come as a struct, and those not set add nothing
    // to the query.
    row("ledger range", REST(inventoryLedger(9, {.from = u"2026-12-01"_s, .outletId = 1})),
        "/api/v1/restaurant/inventory/ledger/9?outlet_id=1&from=2026-12-01");
    row("reviews", REST(reviewBoard(0, u"new"_s)), "/api/v1/restaurant/reviews?status=new");
    row("reports", REST(reports(u"2026-12-01"_s, 6, u""_s)),
        "/api/v1/restaurant/reports?from=2026-12-01&outlet_id=6");
    row("suppliers, blank search", REST(inventorySuppliers(u""_s)),
        "/api/v1/restaurant/inventory/suppliers?");
    // One record: no query at all, bar the menu item form's empty map.
    row("order detail", REST(orderDetail(5)), "/api/v1/restaurant/orders/5");
    row("dashboard", REST(dashboard()), "/api/v1/restaurant/dashboard");
    row("menu item form", REST(menuItemForm(8)), "/api/v1/restaurant/menu/items/8/form?");

    // Save paths: below 1 creates, else updates; the body unchanged.
    row("create menu item", REST(saveMenuItem(0, {{"name", "Phở"}})),
        "/api/v1/restaurant/menu/items", R"({"name":"Phở"})");
    // With -1 the id is left out of the path, so this is a create as well.
    row("create with negative id", REST(saveTableArea(-1, {})), "/api/v1/restaurant/tables/areas",
        "{}");
    // The amount is a double and keeps its ".0" in the text that is sent.
    row("update menu item", REST(saveMenuItem(12, {{"base_price", 65000.0}})),
        "/api/v1/restaurant/menu/items/12", R"({"base_price":65000.0})");
    row("create promotion", REST(savePromotion({}, std::nullopt)), "/api/v1/restaurant/promotions",
        "{}");
    // Promotions take an optional id: only a missing one creates, so 0 is treated as an id and
    // goes into the path.
    row("promotion id 0 updates", REST(savePromotion({}, 0)), "/api/v1/restaurant/promotions/0",
        "{}");
    row("reservation id 3", REST(saveReservation({{"guests", 4}}, 3)),
        "/api/v1/restaurant/reservations/3", R"({"guests":4})");

    // Deletes and actions are POSTs.
    row("delete printer", REST(deletePrinter(4)), "/api/v1/restaurant/printers/items/4/delete",
        "{}");
    row("revoke gateway", REST(revokePrintGateway(2)),
        "/api/v1/restaurant/printers/gateways/2/revoke", "{}");
    // An order without a table still sends table_id, as 0.
    row("open takeaway", REST(openOrder(3, 0)), "/api/v1/restaurant/orders/open",
        R"({"outlet_id":3,"table_id":0})");
    // A missing note is sent as null, whereas the missing discount fields are left out. The option
    // ids keep the order given.
    row("add item, no note, no discount",
        REST(addOrderItem(5, 11, 2, std::nullopt, {7, 3}, std::nullopt, std::nullopt)),
        "/api/v1/restaurant/orders/5/items",
        R"({"menu_item_id":11,"qty":2,"notes":null,"option_ids":[7,3]})");
    row("add item with discount",
        REST(addOrderItem(5, 11, 1, u"ít hành"_s, {}, u"fixed"_s, 10000.0)),
        "/api/v1/restaurant/orders/5/items",
        R"({"menu_item_id":11,"qty":1,"notes":"ít hành","option_ids":[],)"
        R"("line_discount_type":"fixed","line_discount_value":10000.0})");
    // The two discount fields are decided separately: a type without a value sends just the type.
    row("add item, type without value",
        REST(addOrderItem(5, 11, 1, std::nullopt, {}, u"percent"_s, std::nullopt)),
        "/api/v1/restaurant/orders/5/items",
        R"({"menu_item_id":11,"qty":1,"notes":null,"option_ids":[],"line_discount_type":"percent"})");
    row("void item", REST(voidOrderItem(21, u"Khách đổi món"_s)),
        "/api/v1/restaurant/orders/items/21/void", R"({"reason":"Khách đổi món"})");
    row("split bill", REST(splitBill(5, {21, 19})), "/api/v1/restaurant/orders/5/split-bill",
        R"({"order_item_ids":[21,19]})");
    row("send to kitchen", REST(sendToKitchen(5)), "/api/v1/restaurant/orders/5/send-to-kitchen",
        "{}");
    // The whole amount 150000 is sent as 150000.0. Without a booking or a reference, their keys
    // are left out.
    row("settle, no booking or reference",
        REST(settleBill(8, u"cash"_s, 150000, std::nullopt, std::nullopt)),
        "/api/v1/restaurant/bills/8/settle", R"({"method":"cash","amount":150000.0})");
    row("settle to a room", REST(settleBill(8, u"room"_s, 0.5, 44, u"R-1"_s)),
        "/api/v1/restaurant/bills/8/settle",
        R"({"method":"room","amount":0.5,"booking_id":44,"reference_no":"R-1"})");
    row("discount without reason", REST(discountBill(8, u"percent"_s, 10, std::nullopt)),
        "/api/v1/restaurant/bills/8/discount",
        R"({"discount_type":"percent","discount_value":10.0})");
    row("refund", REST(refundBill(8, 2, 20000, u"Sai món"_s)), "/api/v1/restaurant/bills/8/refund",
        R"({"settlement_id":2,"refund_amount":20000.0,"refund_reason":"Sai món"})");
    // No table means an empty object, not a table_id of null or 0.
    row("seat without table", REST(seatReservation(6, std::nullopt)),
        "/api/v1/restaurant/reservations/6/seat", "{}");
    row("seat at table 5", REST(seatReservation(6, 5)), "/api/v1/restaurant/reservations/6/seat",
        R"({"table_id":5})");
    // An empty note is still sent, unlike the optional fields of settleBill().
    row("open shift", REST(openShift(1, u"2026-12-15"_s, 500000, u""_s)),
        "/api/v1/restaurant/shifts/open",
        R"({"outlet_id":1,"business_date":"2026-12-15","opening_cash":500000.0,"note":""})");
    row("close shift", REST(closeShift(4, 1250000.5, u"ok"_s)), "/api/v1/restaurant/shifts/4/close",
        R"({"counted_cash":1250000.5,"note":"ok"})");
    // Called without a reason, it still sends the key with an empty text.
    row("cancel stock document", REST(cancelInventoryDocument(3)),
        "/api/v1/restaurant/inventory-documents/3/cancel", R"({"reason":""})");
    row("review reply", REST(replyReview(2, u"Cảm ơn"_s, true)),
        "/api/v1/restaurant/reviews/2/reply", R"({"admin_reply":"Cảm ơn","email_guest":true})");
    row("review settings", REST(saveReviewSettings(1, u"ChIJ"_s, false)),
        "/api/v1/restaurant/reviews/settings",
        R"({"outlet_id":1,"google_place_id":"ChIJ","review_invite_enabled":false})");
}

void RestaurantRepositoryTest::requests()
{
    QFETCH(RestaurantCall, call);
    QFETCH(QByteArray, target);
    QFETCH(QString, body);
    TestServer server;
    // Answers whatever path is asked for, so a wrong target shows up as a clear difference in the
    // comparison below.
    server.setFallback([](const RecordedRequest &) -> std::optional<Reply> { return Reply::ok(); });
    RestaurantClient client(server);
    awaitTask(call(client.repo));
    // Exactly one request per call; a second one would otherwise hide behind last().
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.last().method, body.isEmpty() ? QByteArray("GET") : QByteArray("POST"));
    QCOMPARE(server.last().rawTarget, target);
    QCOMPARE(server.last().bodyText(), body);
}

// Only an object or null is accepted as data. Null becomes an empty object, and a list, a text or
// a number makes the call fail.
void RestaurantRepositoryTest::answers_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("result"); // empty: the call fails with a type error

    QTest::newRow("no data") << QByteArray("null") << u"{}"_s;
    // The result is compared as text, so the keys must also come back in the order they were sent.
    QTest::newRow("object kept in order")
        << QByteArray(R"({"order_id":41,"a":[1]})") << uR"({"order_id":41,"a":[1]})"_s;
    QTest::newRow("list") << QByteArray("[{\"id\":1}]") << QString();
    QTest::newRow("text") << QByteArray("\"ok\"") << QString();
    QTest::newRow("number") << QByteArray("3") << QString();
}

// Sends each answer through openOrder(), whose path is the only one scripted here.
void RestaurantRepositoryTest::answers()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, result);
    TestServer server;
    // Dereferenced without a check, so each data row above must be valid JSON.
    const json::value answer = *parseJson(data);
    server.on("POST", u"/api/v1/restaurant/orders/open"_s, Reply::ok(answer));
    RestaurantClient client(server);
    if (result.isEmpty()) {
        // The task is awaited inside the macro because the error is thrown when its result is
        // taken.
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(client.repo.openOrder(1, 2)));
        return;
    }
    QCOMPARE(QString::fromUtf8(jsonText(awaitTask(client.repo.openOrder(1, 2)))), result);
}

// The server's refusal must arrive as an ApiException with the message unchanged.
void RestaurantRepositoryTest::refusalPassesThrough()
{
    TestServer server;
    server.on("POST", u"/api/v1/restaurant/orders/5/bill"_s, Reply::fail(u"Đơn đã đóng"_s));
    RestaurantClient client(server);
    try {
        awaitTask(client.repo.closeToBill(5));
        // Reached only if the await returned normally; it turns a missing exception into a failed
        // test.
        QFAIL("the refusal was taken for success");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Đơn đã đóng"_s);
    }
    // A refused call is not sent a second time.
    QCOMPARE(server.requests().size(), 1);
}

// Runs without a GUI, as nothing here uses widgets; the core application object still provides the
// event loop that the network calls need.
QTEST_GUILESS_MAIN(RestaurantRepositoryTest)
#include "restaurant_repository_test.moc"
