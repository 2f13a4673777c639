/*
 * Checks the hotel repository's calls against a local scripted server: the request each one sends
 * and the value or exception it makes of the answer. Table-driven tests store a call as a plain
 * function pointer, script one route, await the call and compare the recorded request byte for
 * byte. Other tests feed good and wrongly shaped answers to the readers and expect MalformedAnswer
 * for the wrong ones. Check-out gets its own tests because it chains up to three requests and
 * forgives failures after the first. The last test runs the same readers over the demo fixtures.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/pms/pms_repository.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/json_text.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QTest>

using namespace Qt::StringLiterals;
using testjson::listText;
using testjson::parsed;
using testjson::text;

namespace {

// One endpoint call whose result the request-shape table ignores.
using Call = QCoro::Task<> (*)(PmsRepository *);

// A repository wired to the test server, with a current hotel. The token callback gives an empty
// text and the refresh callback reports failure. Passing 0 as the hotel means that none is chosen,
// which withoutHotel() relies on.
struct Hotel {
    explicit Hotel(TestServer &server, qint64 hotelId = 7)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api)
    {
        repo.setHotelId(hotelId);
    }
    // A coroutine that finishes at once with false, so no new token is ever obtained.
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Must stay declared before repo: members are built in declaration order and destroyed in
    // reverse, and repo is constructed from this client.
    ApiClient api;
    PmsRepository repo;
};

const QString bookings = u"/api/v1/pms/bookings"_s;
const QString groups = u"/api/v1/pms/booking-groups"_s;

} // namespace

// Lets Qt Test keep the function pointer in a data column. It specialises a Qt template, so it has
// to stand at global scope, outside the unnamed namespace that holds the alias.
Q_DECLARE_METATYPE(Call)

class PmsBookingsEndpointsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestShape_data();
    void requestShape();
    void withoutHotel_data();
    void withoutHotel();
    void bookingListResult();
    void bookingDetailResult();
    void createBookingResult_data();
    void createBookingResult();
    void changeStatusResult();
    void listResults_data();
    void listResults();
    void textAndIntegerResults();
    void mapResultsMustBeObjects_data();
    void mapResultsMustBeObjects();
    void registrationCard();
    void roomingListPdf();
    void importCsvForm();
    void importCsvWithoutCurrentHotel();
    void checkOut_data();
    void checkOut();
    void checkOutFailsWhenTheStatusChangeFails();
    void checkOutPassesOnOtherRoomFailures();
    void serverRefusalPassesThrough();
    void demoFixturesFitTheReaders();
};

// Every endpoint with the current hotel 7: the verb, the route scripted, the exact target and
// the exact JSON text of the body (empty: no body at all).
void PmsBookingsEndpointsTest::requestShape_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("body");
    // The scripted answer must be good enough for the reader of that call. Otherwise awaitTask()
    // throws before the request is compared, which is why some rows need more than an empty
    // object.
    QTest::addColumn<json::value>("answer");

    const json::value empty = json::object{};
    // Taking the call as a Call parameter turns each lambda into a function pointer. That works
    // only for lambdas without captures. They get the repository as an argument, which the
    // coroutine frame keeps for as long as the call is suspended.
    auto row = [](const char *name, Call call, const char *verb, const QString &route,
                  const char *target, const QString &body, const json::value &answer) {
        QTest::newRow(name) << call << QByteArray(verb) << route << QByteArray(target) << body
                            << answer;
    };
    // The least that the list, room and invoice readers accept: the named key has to be present,
    // even if its list is empty.
    const json::value bookingList = parsed(R"({"bookings":[]})");
    const json::value roomsList = parsed(R"({"rooms":[]})");
    const json::value invoice = parsed(R"({"invoice_id":12})");

    // Bookings.
    row(
        "list, page 2, no filters",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->listBookings(2); }, "GET", bookings,
        "/api/v1/pms/bookings?hotel_id=7&page=2&per_page=25", {}, bookingList);
    // The filters follow the paging in a fixed order: status, source, from, to, q. A space becomes
    // a plus sign, the ampersand inside the search becomes %26 so that it does not start a new
    // parameter, and letters such as ễ go out as percent-encoded UTF-8, here %E1%BB%85.
    row(
        "list, every filter in order",
        [](PmsRepository *r) -> QCoro::Task<> {
            const BookingFilter filter{.status = u"No Show"_s,
                                       .source = u"Booking.com"_s,
                                       .from = u"2026-10-01"_s,
                                       .to = u"2026-10-07"_s,
                                       .q = u"Nguyễn & Lê"_s};
            co_await r->listBookings(1, filter);
        },
        "GET", bookings,
        "/api/v1/pms/bookings?hotel_id=7&page=1&per_page=25&status=No+Show&source=Booking.com"
        "&from=2026-10-01&to=2026-10-07&q=Nguy%E1%BB%85n+%26+L%C3%AA",
        {}, bookingList);
    // Filter fields left unset are dropped from the query and not sent as empty parameters.
    row(
        "list, only the search",
        [](PmsRepository *r) -> QCoro::Task<> {
            const BookingFilter filter{.q = u"0905"_s};
            co_await r->listBookings(1, filter);
        },
        "GET", bookings, "/api/v1/pms/bookings?hotel_id=7&page=1&per_page=25&q=0905", {},
        bookingList);
    row(
        "detail", [](PmsRepository *r) -> QCoro::Task<> { co_await r->bookingDetail(41); }, "GET",
        bookings + u"/41"_s, "/api/v1/pms/bookings/41?hotel_id=7", {}, parsed(R"({"booking":{}})"));
    // The hotel is written in front of the caller's own keys. The amount is a double, so it keeps
    // its decimal part in the text: 1500000.0 and not 1500000.
    row(
        "create",
        [](PmsRepository *r) -> QCoro::Task<> {
            const json::object body{{"guest_first_name", "An"}, {"total_amount", 1500000.0}};
            co_await r->createBooking(body);
        },
        "POST", bookings, "/api/v1/pms/bookings",
        uR"({"hotel_id":7,"guest_first_name":"An","total_amount":1500000.0})"_s,
        parsed(R"({"booking_id":90})"));
    row(
        "update",
        [](PmsRepository *r) -> QCoro::Task<> {
            const json::object body{{"notes", "Tầng cao"}};
            co_await r->updateBooking(41, body);
        },
        "PATCH", bookings + u"/41"_s, "/api/v1/pms/bookings/41",
        uR"({"hotel_id":7,"notes":"Tầng cao"})"_s, empty);
    // A DELETE has no body here, so the hotel travels in the query, as it does for a GET. The
    // POST, PATCH and PUT rows carry it in the body.
    row(
        "delete", [](PmsRepository *r) -> QCoro::Task<> { co_await r->deleteBooking(41); },
        "DELETE", bookings + u"/41"_s, "/api/v1/pms/bookings/41?hotel_id=7", {}, empty);
    // Without force, the force_checkin key is left out altogether; it is not sent as false. The
    // next row shows it as true.
    row(
        "status without force",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->changeStatus(41, u"Confirmed"_s); },
        "POST", bookings + u"/41/status"_s, "/api/v1/pms/bookings/41/status",
        uR"({"hotel_id":7,"new_status":"Confirmed"})"_s, empty);
    row(
        "status with force",
        [](PmsRepository *r) -> QCoro::Task<> {
            co_await r->changeStatus(41, u"Operational"_s, true);
        },
        "POST", bookings + u"/41/status"_s, "/api/v1/pms/bookings/41/status",
        uR"({"hotel_id":7,"new_status":"Operational","force_checkin":true})"_s, empty);
    row(
        "cancel", [](PmsRepository *r) -> QCoro::Task<> { co_await r->cancelBooking(41); }, "POST",
        bookings + u"/41/cancel"_s, "/api/v1/pms/bookings/41/cancel", uR"({"hotel_id":7})"_s,
        empty);
    // The check-in date is optional too: the key is absent here and appears after room_id in the
    // next row.
    row(
        "move without check-in",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->moveBookingToRoom(41, 203); }, "POST",
        bookings + u"/41/room"_s, "/api/v1/pms/bookings/41/room",
        uR"({"hotel_id":7,"room_id":203})"_s, empty);
    row(
        "move with check-in",
        [](PmsRepository *r) -> QCoro::Task<> {
            co_await r->moveBookingToRoom(41, 203, u"2026-10-03"_s);
        },
        "POST", bookings + u"/41/room"_s, "/api/v1/pms/bookings/41/room",
        uR"({"hotel_id":7,"room_id":203,"checkin":"2026-10-03"})"_s, empty);
    row(
        "transfer rooms", [](PmsRepository *r) -> QCoro::Task<> { co_await r->transferRooms(41); },
        "GET", bookings + u"/41/transfer-rooms"_s,
        "/api/v1/pms/bookings/41/transfer-rooms?hotel_id=7", {}, roomsList);
    // The item id is an integer and stays 5, while quantity and rate are doubles and print as 2.0
    // and 50000.0. The expected text would differ if the caller's number types were changed on the
    // way.
    row(
        "add charge",
        [](PmsRepository *r) -> QCoro::Task<> {
            const json::object charge{{"service_item_id", 5},
                                      {"description", "Giặt ủi"},
                                      {"qty", 2.0},
                                      {"rate", 50000.0}};
            co_await r->addBookingCharge(41, charge);
        },
        "POST", bookings + u"/41/charges"_s, "/api/v1/pms/bookings/41/charges",
        uR"({"hotel_id":7,"service_item_id":5,"description":"Giặt ủi","qty":2.0,"rate":50000.0})"_s,
        empty);
    row(
        "delete charge",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->deleteBookingCharge(41, 8); }, "DELETE",
        bookings + u"/41/charges/8"_s, "/api/v1/pms/bookings/41/charges/8?hotel_id=7", {}, empty);
    // The call takes the paid flag before the payment mode, but the body writes payment_mode
    // first. The expected text guards against swapping either.
    row(
        "invoice",
        [](PmsRepository *r) -> QCoro::Task<> {
            co_await r->createBookingInvoice(41, true, u"bank_transfer"_s);
        },
        "POST", bookings + u"/41/invoice"_s, "/api/v1/pms/bookings/41/invoice",
        uR"({"hotel_id":7,"payment_mode":"bank_transfer","mark_paid":true})"_s, invoice);
    row(
        "overdue", [](PmsRepository *r) -> QCoro::Task<> { co_await r->bookingsOverdue(); }, "GET",
        bookings + u"/overdue"_s, "/api/v1/pms/bookings/overdue?hotel_id=7", {}, bookingList);
    // The ids go out as one JSON array of numbers, in the order given, within a single request.
    row(
        "batch no-show",
        [](PmsRepository *r) -> QCoro::Task<> {
            const QList<qint64> ids{41, 42};
            co_await r->batchNoShow(ids);
        },
        "POST", bookings + u"/batch-no-show"_s, "/api/v1/pms/bookings/batch-no-show",
        uR"({"hotel_id":7,"booking_ids":[41,42]})"_s, empty);
    row(
        "immigration export",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->immigrationExport(u"2026-10-02"_s); },
        "GET", bookings + u"/export-immigration"_s,
        "/api/v1/pms/bookings/export-immigration?hotel_id=7&date=2026-10-02", {}, empty);
    row(
        "assistant parse",
        [](PmsRepository *r) -> QCoro::Task<> {
            co_await r->aiParseBooking(u"Trần Bình, 2 người lớn"_s);
        },
        "POST", bookings + u"/ai-parse"_s, "/api/v1/pms/bookings/ai-parse",
        uR"({"hotel_id":7,"description":"Trần Bình, 2 người lớn"})"_s, empty);

    // Calendar, rooms and housekeeping.
    row(
        "calendar",
        [](PmsRepository *r) -> QCoro::Task<> {
            co_await r->calendar(u"2026-10-01"_s, u"2026-10-30"_s);
        },
        "GET", u"/api/v1/pms/calendar"_s,
        "/api/v1/pms/calendar?hotel_id=7&date_from=2026-10-01&date_to=2026-10-30", {}, empty);
    // The room type is the last argument of the call but comes before the dates in the query. With
    // no booking to exclude, exclude_id is left out.
    row(
        "available rooms, new booking",
        [](PmsRepository *r) -> QCoro::Task<> {
            co_await r->availableRooms(u"2026-10-02"_s, u"2026-10-04"_s, std::nullopt, 3);
        },
        "GET", u"/api/v1/pms/rooms/available"_s,
        "/api/v1/pms/rooms/available?hotel_id=7&room_type_id=3&checkin_date=2026-10-02"
        "&checkout_date=2026-10-04",
        {}, roomsList);
    // When a booking is being edited, its own id is passed along as exclude_id, the last
    // parameter. The rest of the query is the same as for a new booking.
    row(
        "available rooms, edited booking",
        [](PmsRepository *r) -> QCoro::Task<> {
            co_await r->availableRooms(u"2026-10-02"_s, u"2026-10-04"_s, 41, 3);
        },
        "GET", u"/api/v1/pms/rooms/available"_s,
        "/api/v1/pms/rooms/available?hotel_id=7&room_type_id=3&checkin_date=2026-10-02"
        "&checkout_date=2026-10-04&exclude_id=41",
        {}, roomsList);
    row(
        "form lookups", [](PmsRepository *r) -> QCoro::Task<> { co_await r->bookingFormMeta(); },
        "GET", u"/api/v1/pms/booking-form"_s, "/api/v1/pms/booking-form?hotel_id=7", {},
        parsed(R"({"room_types":[],"countries":[]})"));
    row(
        "room", [](PmsRepository *r) -> QCoro::Task<> { co_await r->roomDetail(203); }, "GET",
        u"/api/v1/pms/rooms/203"_s, "/api/v1/pms/rooms/203?hotel_id=7", {},
        parsed(R"({"room":{}})"));
    row(
        "housekeeping",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->toggleHousekeeping(203); }, "POST",
        u"/api/v1/pms/rooms/203/housekeeping"_s, "/api/v1/pms/rooms/203/housekeeping",
        uR"({"hotel_id":7})"_s, empty);
    row(
        "service catalogue",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->serviceCatalog(); }, "GET",
        u"/api/v1/pms/service-catalog"_s, "/api/v1/pms/service-catalog?hotel_id=7", {},
        parsed(R"({"categories":[]})"));

    // Group bookings.
    row(
        "groups", [](PmsRepository *r) -> QCoro::Task<> { co_await r->bookingGroups(3); }, "GET",
        groups, "/api/v1/pms/booking-groups?hotel_id=7&page=3", {}, empty);
    row(
        "group", [](PmsRepository *r) -> QCoro::Task<> { co_await r->bookingGroup(6); }, "GET",
        groups + u"/6"_s, "/api/v1/pms/booking-groups/6?hotel_id=7", {}, empty);
    row(
        "create group",
        [](PmsRepository *r) -> QCoro::Task<> {
            const json::object body{{"name", "Đoàn Vietravel"}};
            co_await r->createBookingGroup(body);
        },
        "POST", groups, "/api/v1/pms/booking-groups",
        uR"({"hotel_id":7,"name":"Đoàn Vietravel"})"_s, empty);
    row(
        "update group",
        [](PmsRepository *r) -> QCoro::Task<> {
            const json::object body{{"name", "Đoàn A"}};
            co_await r->updateBookingGroup(6, body);
        },
        "PATCH", groups + u"/6"_s, "/api/v1/pms/booking-groups/6",
        uR"({"hotel_id":7,"name":"Đoàn A"})"_s, empty);
    row(
        "delete group",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->deleteBookingGroup(6); }, "DELETE",
        groups + u"/6"_s, "/api/v1/pms/booking-groups/6?hotel_id=7", {}, empty);
    // An empty search leaves q out, so the request is the plain list of companies.
    row(
        "companies, no search",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->groupCompanies({}); }, "GET",
        groups + u"/companies"_s, "/api/v1/pms/booking-groups/companies?hotel_id=7", {},
        parsed(R"({"items":[]})"));
    row(
        "companies, search",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->groupCompanies(u"Saigon Tour"_s); },
        "GET", groups + u"/companies"_s,
        "/api/v1/pms/booking-groups/companies?hotel_id=7&q=Saigon+Tour", {},
        parsed(R"({"items":[]})"));
    row(
        "add company",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->addGroupCompany(u"Lữ hành Việt"_s); },
        "POST", groups + u"/companies"_s, "/api/v1/pms/booking-groups/companies",
        uR"({"hotel_id":7,"name":"Lữ hành Việt"})"_s, empty);
    row(
        "link", [](PmsRepository *r) -> QCoro::Task<> { co_await r->linkGroupBooking(6, 41); },
        "POST", groups + u"/6/link"_s, "/api/v1/pms/booking-groups/6/link",
        uR"({"hotel_id":7,"booking_id":41})"_s, empty);
    row(
        "unlink", [](PmsRepository *r) -> QCoro::Task<> { co_await r->unlinkGroupBooking(6, 41); },
        "DELETE", groups + u"/6/bookings/41"_s,
        "/api/v1/pms/booking-groups/6/bookings/41?hotel_id=7", {}, empty);
    // The discount flag is sent even when it is false, unlike the force flag of a status change,
    // which disappears.
    row(
        "add rooms",
        [](PmsRepository *r) -> QCoro::Task<> {
            const QList<json::object> items{json::object{{"room_type_id", 3}, {"qty", 2}}};
            co_await r->addGroupRooms(6, items, false);
        },
        "POST", groups + u"/6/rooms"_s, "/api/v1/pms/booking-groups/6/rooms",
        uR"({"hotel_id":7,"items":[{"room_type_id":3,"qty":2}],"discount_apply":false})"_s, empty);
    row(
        "auto-assign", [](PmsRepository *r) -> QCoro::Task<> { co_await r->autoAssignGroup(6); },
        "POST", groups + u"/6/auto-assign"_s, "/api/v1/pms/booking-groups/6/auto-assign",
        uR"({"hotel_id":7})"_s, empty);
    row(
        "group check-in", [](PmsRepository *r) -> QCoro::Task<> { co_await r->groupCheckIn(6); },
        "POST", groups + u"/6/check-in"_s, "/api/v1/pms/booking-groups/6/check-in",
        uR"({"hotel_id":7})"_s, empty);
    row(
        "group check-out", [](PmsRepository *r) -> QCoro::Task<> { co_await r->groupCheckOut(6); },
        "POST", groups + u"/6/check-out"_s, "/api/v1/pms/booking-groups/6/check-out",
        uR"({"hotel_id":7})"_s, empty);
    row(
        "pricing", [](PmsRepository *r) -> QCoro::Task<> { co_await r->groupPricing(6); }, "GET",
        groups + u"/6/pricing"_s, "/api/v1/pms/booking-groups/6/pricing?hotel_id=7", {}, empty);
    // The map is filled with 8 before 3, but QMap iterates in key order, so the body lists 3
    // first. The room type ids become texts because JSON object keys have to be texts.
    row(
        "save pricing",
        [](PmsRepository *r) -> QCoro::Task<> {
            const QMap<qint64, double> rates{{8, 950000.5}, {3, 1200000.0}};
            co_await r->saveGroupPricing(6, rates);
        },
        "PUT", groups + u"/6/pricing"_s, "/api/v1/pms/booking-groups/6/pricing",
        uR"({"hotel_id":7,"rates":{"3":1200000.0,"8":950000.5}})"_s, empty);
    row(
        "send confirmation",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->sendGroupConfirmation(6); }, "POST",
        groups + u"/6/send-confirmation"_s, "/api/v1/pms/booking-groups/6/send-confirmation",
        uR"({"hotel_id":7})"_s, empty);
    row(
        "group invoice",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->createGroupInvoice(6); }, "POST",
        groups + u"/6/invoice"_s, "/api/v1/pms/booking-groups/6/invoice", uR"({"hotel_id":7})"_s,
        invoice);
    // This variant names no format and reads an object. The PDF of the same route is asked for
    // with format=pdf and has its own test below.
    row(
        "rooming list", [](PmsRepository *r) -> QCoro::Task<> { co_await r->groupRoomingList(6); },
        "GET", groups + u"/6/rooming-list"_s,
        "/api/v1/pms/booking-groups/6/rooming-list?hotel_id=7", {}, empty);

    // Data page and dashboard.
    row(
        "data", [](PmsRepository *r) -> QCoro::Task<> { co_await r->dataControl(); }, "GET",
        u"/api/v1/pms/data"_s, "/api/v1/pms/data?hotel_id=7", {}, empty);
    row(
        "api settings",
        [](PmsRepository *r) -> QCoro::Task<> {
            co_await r->saveApiSettings(u"https://songhan.vn"_s, u"https://a.vn\nhttps://b.vn"_s);
        },
        "PATCH", u"/api/v1/pms/data/api-settings"_s, "/api/v1/pms/data/api-settings",
        uR"({"hotel_id":7,"allowed_origin":"https://songhan.vn","embed_allowed_origins":"https://a.vn\u000ahttps://b.vn"})"_s,
        empty);
    row(
        "template", [](PmsRepository *r) -> QCoro::Task<> { co_await r->dataTemplate(u"rooms"_s); },
        "GET", u"/api/v1/pms/data/template/rooms"_s, "/api/v1/pms/data/template/rooms?hotel_id=7",
        {}, empty);
    // The slash and the question mark of the type must not split the path or start the query, so
    // they are sent as %2F and %3F. The route is scripted in decoded form, while the target is
    // compared as it was sent.
    row(
        "template type encoded as one segment",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->dataTemplate(u"a/b?c"_s); }, "GET",
        u"/api/v1/pms/data/template/a/b?c"_s, "/api/v1/pms/data/template/a%2Fb%3Fc?hotel_id=7", {},
        empty);
    // An export names its hotel itself: the query has hotel 5 although the current hotel is 7.
    row(
        "export with dates, another hotel",
        [](PmsRepository *r) -> QCoro::Task<> {
            co_await r->exportData(u"bookings"_s, u"2026-10-01"_s, u"2026-10-31"_s, 5);
        },
        "GET", u"/api/v1/pms/data/export/bookings"_s,
        "/api/v1/pms/data/export/bookings?hotel_id=5&date_from=2026-10-01&date_to=2026-10-31", {},
        empty);
    // Empty dates are left out one by one; the next row keeps the end date without a start date.
    row(
        "export without dates",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->exportData(u"guests"_s, {}, {}, 7); },
        "GET", u"/api/v1/pms/data/export/guests"_s, "/api/v1/pms/data/export/guests?hotel_id=7", {},
        empty);
    row(
        "export with only an end date",
        [](PmsRepository *r) -> QCoro::Task<> {
            co_await r->exportData(u"rates"_s, {}, u"2026-12-31"_s, 2);
        },
        "GET", u"/api/v1/pms/data/export/rates"_s,
        "/api/v1/pms/data/export/rates?hotel_id=2&date_to=2026-12-31", {}, empty);
    // The hotel comes from the argument here as well, 2 and not the current 7.
    row(
        "today's check-in guests",
        [](PmsRepository *r) -> QCoro::Task<> { co_await r->checkinGuestsToday(2); }, "GET",
        u"/api/v1/pms/data/checkin-guests-today"_s,
        "/api/v1/pms/data/checkin-guests-today?hotel_id=2", {}, empty);
    row(
        "dashboard", [](PmsRepository *r) -> QCoro::Task<> { co_await r->dashboardToday(); }, "GET",
        u"/api/v1/pms/dashboard/today"_s, "/api/v1/pms/dashboard/today?hotel_id=7", {}, empty);
}

// Runs one row of the table. The call's result is dropped, but a wrongly shaped answer would still
// throw from awaitTask() and fail the row.
void PmsBookingsEndpointsTest::requestShape()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, verb);
    QFETCH(QString, route);
    QFETCH(QByteArray, target);
    QFETCH(QString, body);
    QFETCH(json::value, answer);
    TestServer server;
    server.on(verb, route, Reply::ok(answer));
    Hotel h(server);
    awaitTask(call(&h.repo));
    // Exactly one request: an extra lookup or a repeated call would be noticed even if the last
    // request looked right.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.last().method, verb);
    // The raw target keeps the percent-encoding and the parameter order, which a decoded path
    // would hide.
    QCOMPARE(server.last().rawTarget, target);
    QCOMPARE(server.last().bodyText(), body);
}

// With no current hotel the hotel_id has to vanish completely and not go out as 0. The rows cover
// a query that keeps its other parameters, a query that becomes empty, and bodies with and without
// keys of their own.
void PmsBookingsEndpointsTest::withoutHotel_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("body");
    // The cast to Call is needed because the streaming operator would otherwise deduce the
    // lambda's own type, which does not match the column.
    QTest::newRow("list page 2") << Call([](PmsRepository *r) -> QCoro::Task<> {
        co_await r->listBookings(2);
    }) << QByteArray("GET") << bookings
                                 << QByteArray("/api/v1/pms/bookings?page=2&per_page=25")
                                 << QString();
    // With nothing to send, the body is still an empty JSON object and not an empty text.
    QTest::newRow("cancel sends an empty object")
        << Call([](PmsRepository *r) -> QCoro::Task<> { co_await r->cancelBooking(4); })
        << QByteArray("POST") << bookings + u"/4/cancel"_s
        << QByteArray("/api/v1/pms/bookings/4/cancel") << u"{}"_s;
    QTest::newRow("delete path unchanged")
        << Call([](PmsRepository *r) -> QCoro::Task<> { co_await r->deleteBooking(4); })
        << QByteArray("DELETE") << bookings + u"/4"_s << QByteArray("/api/v1/pms/bookings/4")
        << QString();
    QTest::newRow("move") << Call([](PmsRepository *r) -> QCoro::Task<> {
        co_await r->moveBookingToRoom(4, 9);
    }) << QByteArray("POST")
                          << bookings + u"/4/room"_s << QByteArray("/api/v1/pms/bookings/4/room")
                          << uR"({"room_id":9})"_s;
    // The export takes the hotel from its argument, so it is named in the query even when no
    // current hotel is set.
    QTest::newRow("export keeps its own hotel")
        << Call([](PmsRepository *r) -> QCoro::Task<> {
               co_await r->exportData(u"rooms"_s, {}, {}, 3);
           })
        << QByteArray("GET") << u"/api/v1/pms/data/export/rooms"_s
        << QByteArray("/api/v1/pms/data/export/rooms?hotel_id=3") << QString();
}

void PmsBookingsEndpointsTest::withoutHotel()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, verb);
    QFETCH(QString, route);
    QFETCH(QByteArray, target);
    QFETCH(QString, body);
    TestServer server;
    // One answer serves all the rows: the list reader needs the bookings key, and the other calls
    // put up with it.
    server.on(verb, route, Reply::ok(parsed(R"({"bookings":[]})")));
    Hotel h(server, 0);
    awaitTask(call(&h.repo));
    QCOMPARE(server.last().rawTarget, target);
    QCOMPARE(server.last().bodyText(), body);
}

// The answer holds no paging fields, so page 3 and the 25 per page come from the request side. The
// amount stays the text the server sent, so its two decimals are not lost in a conversion.
void PmsBookingsEndpointsTest::bookingListResult()
{
    TestServer server;
    server.on("GET", bookings,
              Reply::ok(parsed(R"({"bookings":[{"id":41,"total_amount":"1500000.00"}],
                                   "total":26,"currency":"VND"})")));
    Hotel h(server);
    const BookingPage p = awaitTask(h.repo.listBookings(3));
    QCOMPARE(listText(p.bookings()), uR"([{"id":41,"total_amount":"1500000.00"}])"_s);
    QCOMPARE(p.total(), qint64(26));
    QCOMPARE(p.page(), qint64(3));
    QCOMPARE(p.perPage(), qint64(25));
    QCOMPARE(p.currency(), u"VND"_s);
}

// Booking 42 is answered with a currency but no booking. That must throw MalformedAnswer and not
// give an empty record that a page could show.
void PmsBookingsEndpointsTest::bookingDetailResult()
{
    TestServer server;
    server.on("GET", bookings + u"/41"_s,
              Reply::ok(parsed(R"({"booking":{"id":41,"deposit":"500000.00"},"currency":"VND"})")));
    server.on("GET", bookings + u"/42"_s, Reply::ok(parsed(R"({"currency":"VND"})")));
    Hotel h(server);
    const BookingDetail d = awaitTask(h.repo.bookingDetail(41));
    QCOMPARE(text(d.booking), uR"({"id":41,"deposit":"500000.00"})"_s);
    QCOMPARE(d.currency, u"VND"_s);
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(h.repo.bookingDetail(42)));
}

// The id may be a number or a text holding one. A null warning equals no warning, but a warning of
// another type makes the whole answer malformed, even though the id is good.
void PmsBookingsEndpointsTest::createBookingResult_data()
{
    QTest::addColumn<json::value>("answer");
    QTest::addColumn<qint64>("id"); // -1: malformed
    QTest::addColumn<std::optional<QString>>("warning");
    // A typed empty optional. Streaming std::nullopt itself would not match the type of the
    // column.
    const std::optional<QString> none;
    QTest::newRow("id") << parsed(R"({"booking_id":90})") << qint64(90) << none;
    QTest::newRow("id as text, warning")
        << parsed(R"({"booking_id":"91","warning":"Phòng 203 chưa dọn."})") << qint64(91)
        << std::optional<QString>(u"Phòng 203 chưa dọn."_s);
    QTest::newRow("null warning") << parsed(R"({"booking_id":92,"warning":null})") << qint64(92)
                                  << none;
    QTest::newRow("no id") << parsed(R"({"id":90})") << qint64(-1) << none;
    QTest::newRow("warning not a text")
        << parsed(R"({"booking_id":90,"warning":true})") << qint64(-1) << none;
}

void PmsBookingsEndpointsTest::createBookingResult()
{
    QFETCH(json::value, answer);
    QFETCH(qint64, id);
    QFETCH(std::optional<QString>, warning);
    TestServer server;
    server.on("POST", bookings, Reply::ok(answer));
    Hotel h(server);
    auto task = h.repo.createBooking(json::object{{"guest_first_name", "An"}});
    // A negative id marks the rows that must throw. The task can only be moved, so either this
    // branch or the one below consumes it, and the return keeps the second from running.
    if (id < 0) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(std::move(task)));
        return;
    }
    const CreatedBooking created = awaitTask(std::move(task));
    QCOMPARE(created.id, id);
    QCOMPARE(created.warning, warning);
}

// A status change can succeed and still carry a warning and the names of missing fields. Both must
// reach the caller from an ordinary result, with no exception.
void PmsBookingsEndpointsTest::changeStatusResult()
{
    TestServer server;
    server.on("POST", bookings + u"/41/status"_s,
              Reply::ok(parsed(
                  R"({"warning":"Thiếu giấy tờ.","missing_required":["passport_number"]})")));
    Hotel h(server);
    const StatusChangeResult r = awaitTask(h.repo.changeStatus(41, u"Operational"_s));
    QCOMPARE(r.warning(), std::optional<QString>(u"Thiếu giấy tờ."_s));
    QCOMPARE(r.missingRequired(), QStringList{u"passport_number"_s});
}

// Each list reader is tried with a good answer, and nearly all also with a bad one: the key
// missing, the key null or the answer not an object. A bad answer must throw; an empty list would
// wrongly tell the user that there is nothing to show.
void PmsBookingsEndpointsTest::listResults_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<json::value>("answer");
    QTest::addColumn<QString>("result"); // "<malformed>": the call fails
    const QString bad = u"<malformed>"_s;
    const json::value rooms =
        parsed(R"({"rooms":[{"id":203,"room_number":"203","same_type":true}]})");
    QTest::newRow("transfer rooms")
        << u"transfer"_s << rooms << uR"([{"id":203,"room_number":"203","same_type":true}])"_s;
    QTest::newRow("transfer rooms missing") << u"transfer"_s << parsed("{}") << bad;
    QTest::newRow("available rooms")
        << u"available"_s << rooms << uR"([{"id":203,"room_number":"203","same_type":true}])"_s;
    QTest::newRow("available rooms null") << u"available"_s << parsed(R"({"rooms":null})") << bad;
    QTest::newRow("overdue") << u"overdue"_s << parsed(R"({"bookings":[{"id":1}]})")
                             << uR"([{"id":1}])"_s;
    QTest::newRow("overdue not an object") << u"overdue"_s << parsed("[]") << bad;
    QTest::newRow("companies") << u"companies"_s << parsed(R"({"items":[{"name":"Vietravel"}]})")
                               << uR"([{"name":"Vietravel"}])"_s;
    QTest::newRow("companies without items") << u"companies"_s << parsed(R"({"total":0})") << bad;
    // The catalogue returns more than a list, so the expected text is the list, a space and the
    // currency. The groups row does the same with the total.
    QTest::newRow("service catalogue")
        << u"catalog"_s
        << parsed(R"({"categories":[{"name":"Minibar","items":[]}],"currency":"VND"})")
        << uR"([{"name":"Minibar","items":[]}] VND)"_s;
    QTest::newRow("service catalogue without categories") << u"catalog"_s << parsed("{}") << bad;
    QTest::newRow("groups") << u"groups"_s << parsed(R"({"items":[{"id":6}],"total":1})")
                            << uR"([{"id":6}] 1)"_s;
    QTest::newRow("groups not an object") << u"groups"_s << parsed("[]") << bad;
}

// Maps the short name in the row to a route for the server and to a call on the repository, then
// reduces the different result types to one comparable text.
void PmsBookingsEndpointsTest::listResults()
{
    QFETCH(QString, which);
    QFETCH(json::value, answer);
    QFETCH(QString, result);
    TestServer server;
    const QHash<QString, QString> routes{{u"transfer"_s, bookings + u"/41/transfer-rooms"_s},
                                         {u"available"_s, u"/api/v1/pms/rooms/available"_s},
                                         {u"overdue"_s, bookings + u"/overdue"_s},
                                         {u"companies"_s, groups + u"/companies"_s},
                                         {u"catalog"_s, u"/api/v1/pms/service-catalog"_s},
                                         {u"groups"_s, groups}};
    server.on("GET", routes.value(which), Reply::ok(answer));
    Hotel h(server);
    // The lambda is called on the spot and destroyed at the end of this statement, while its
    // coroutine may still be suspended. Captures would then dangle, so the repository and the name
    // are passed as parameters, which the coroutine frame copies.
    QCoro::Task<QString> task = [](PmsRepository *r, QString w) -> QCoro::Task<QString> {
        if (w == u"transfer")
            co_return listText(co_await r->transferRooms(41));
        if (w == u"available")
            co_return listText(co_await r->availableRooms(u"a"_s, u"b"_s, std::nullopt, 1));
        if (w == u"overdue")
            co_return listText(co_await r->bookingsOverdue());
        if (w == u"companies")
            co_return listText(co_await r->groupCompanies({}));
        if (w == u"catalog") {
            const ServiceCatalog c = co_await r->serviceCatalog();
            co_return listText(c.categories) + u' ' + c.currency;
        }
        // Reached only for the groups rows; the other names have returned above.
        const PagedRows rows = co_await r->bookingGroups(1);
        co_return listText(rows.items()) + u' ' + QString::number(rows.total());
    }(&h.repo, which);
    if (result == u"<malformed>") {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(std::move(task)));
        return;
    }
    QCOMPARE(awaitTask(std::move(task)), result);
}

// A missing cleaning status is forgiven and read as an empty text, but a missing invoice id is
// not: room 204 gives an empty string while booking 42 throws. An invoice id sent as the text "77"
// is read as the number 77.
void PmsBookingsEndpointsTest::textAndIntegerResults()
{
    TestServer server;
    server.on("POST", u"/api/v1/pms/rooms/203/housekeeping"_s,
              Reply::ok(parsed(R"({"cleaning_status":"dirty"})")));
    server.on("POST", u"/api/v1/pms/rooms/204/housekeeping"_s, Reply::ok(parsed("{}")));
    server.on("POST", bookings + u"/41/invoice"_s, Reply::ok(parsed(R"({"invoice_id":"77"})")));
    server.on("POST", bookings + u"/42/invoice"_s, Reply::ok(parsed(R"({"id":77})")));
    server.on("POST", groups + u"/6/invoice"_s, Reply::ok(parsed(R"({"invoice_id":78})")));
    server.on("GET", u"/api/v1/pms/rooms/203"_s,
              Reply::ok(parsed(R"({"room":{"id":203,"cleaning_status":"clean"}})")));
    server.on("GET", u"/api/v1/pms/rooms/204"_s, Reply::ok(parsed(R"({"room":"204"})")));
    Hotel h(server);
    QCOMPARE(awaitTask(h.repo.toggleHousekeeping(203)), u"dirty"_s);
    QCOMPARE(awaitTask(h.repo.toggleHousekeeping(204)), QString());
    QCOMPARE(awaitTask(h.repo.createBookingInvoice(41, false, u"cash"_s)), qint64(77));
    // Compared right after the invoice call, since last() is the newest request. An unpaid invoice
    // sends mark_paid as false and does not drop it.
    QCOMPARE(server.last().bodyText(),
             uR"({"hotel_id":7,"payment_mode":"cash","mark_paid":false})"_s);
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer,
                             awaitTask(h.repo.createBookingInvoice(42, false, u"cash"_s)));
    QCOMPARE(awaitTask(h.repo.createGroupInvoice(6)), qint64(78));
    QCOMPARE(text(awaitTask(h.repo.roomDetail(203))), uR"({"id":203,"cleaning_status":"clean"})"_s);
    // Room 204 is answered with a text where the room object belongs, which is malformed although
    // the key is there.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(h.repo.roomDetail(204)));
}

// A sample of the calls whose whole answer is one object. Their arguments hardly matter, since
// only the shape of the answer is tested.
void PmsBookingsEndpointsTest::mapResultsMustBeObjects_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("route");
    QTest::newRow("batch no-show") << Call([](PmsRepository *r) -> QCoro::Task<> {
        const QList<qint64> ids{1};
        co_await r->batchNoShow(ids);
    }) << QByteArray("POST") << bookings + u"/batch-no-show"_s;
    QTest::newRow("group") << Call([](PmsRepository *r) -> QCoro::Task<> {
        co_await r->bookingGroup(6);
    }) << QByteArray("GET") << groups + u"/6"_s;
    QTest::newRow("dashboard") << Call([](PmsRepository *r) -> QCoro::Task<> {
        co_await r->dashboardToday();
    }) << QByteArray("GET") << u"/api/v1/pms/dashboard/today"_s;
    QTest::newRow("calendar") << Call([](PmsRepository *r) -> QCoro::Task<> {
        co_await r->calendar({}, {});
    }) << QByteArray("GET") << u"/api/v1/pms/calendar"_s;
}

void PmsBookingsEndpointsTest::mapResultsMustBeObjects()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, verb);
    QFETCH(QString, route);
    TestServer server;
    // Valid JSON with a success status, yet a list where an object is needed. The reader must
    // refuse it at the call, before a page looks up keys in it.
    server.on(verb, route, Reply::ok(json::array{1, 2}));
    Hotel h(server);
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(call(&h.repo)));
}

// The answer is a file and not JSON, so the bytes must arrive unchanged. The file name is taken
// from the Content-Disposition header, without its quotes.
void PmsBookingsEndpointsTest::registrationCard()
{
    TestServer server;
    server.on("GET", bookings + u"/41/registration-card"_s,
              Reply::raw("%PDF-1.7", "application/pdf")
                  .withHeader("Content-Disposition", "attachment; filename=\"phieu-41.pdf\""));
    Hotel h(server);
    const DownloadedFile file = awaitTask(h.repo.bookingRegistrationCard(41));
    QCOMPARE(server.last().rawTarget,
             QByteArray("/api/v1/pms/bookings/41/registration-card?hotel_id=7"));
    QCOMPARE(file.bytes, QByteArray("%PDF-1.7"));
    QCOMPARE(file.fileName, u"phieu-41.pdf"_s);
}

// Uses the same route as the JSON rooming list; only format=pdf after the hotel tells the two
// requests apart.
void PmsBookingsEndpointsTest::roomingListPdf()
{
    TestServer server;
    server.on("GET", groups + u"/6/rooming-list"_s,
              Reply::raw("%PDF-1.7", "application/pdf")
                  .withHeader("Content-Disposition", "attachment; filename=\"rooming-6.pdf\""));
    Hotel h(server);
    const DownloadedFile file = awaitTask(h.repo.groupRoomingListPdf(6));
    QCOMPARE(server.last().rawTarget,
             QByteArray("/api/v1/pms/booking-groups/6/rooming-list?hotel_id=7&format=pdf"));
    QCOMPARE(file.fileName, u"rooming-6.pdf"_s);
}

// The current hotel is 2 but the import is for 5, and the form must carry 5. The target has no
// query, so the hotel is named once and cannot contradict itself.
void PmsBookingsEndpointsTest::importCsvForm()
{
    TestServer server;
    server.on("POST", u"/api/v1/pms/data/import/rooms"_s,
              Reply::ok(parsed(R"({"imported":3,"updated":1,"errors":[]})")));
    Hotel h(server, 2);
    const QByteArray csv("room_number,room_type\n101,DLX\n");
    const json::object answer =
        awaitTask(h.repo.importCsv(u"rooms"_s, csv, u"update"_s, u"phong.csv"_s, 5));
    QCOMPARE(text(answer), uR"({"imported":3,"updated":1,"errors":[]})"_s);
    QCOMPARE(server.last().rawTarget, QByteArray("/api/v1/pms/data/import/rooms"));
    // A reference into the recorded request, valid as long as the server keeps that record; no
    // further request is made below.
    const QList<MultipartPart> &parts = server.last().parts;
    // QCOMPARE leaves the function when it fails, so the indexes below are reached only with three
    // parts present.
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[0].name, u"hotel_id"_s);
    QCOMPARE(parts[0].data, QByteArray("5"));
    QCOMPARE(parts[1].name, u"duplicate_action"_s);
    QCOMPARE(parts[1].data, QByteArray("update"));
    QCOMPARE(parts[2].name, u"csv_file"_s);
    QCOMPARE(parts[2].fileName, u"phong.csv"_s);
    QCOMPARE(parts[2].data, csv);
}

// The hotel part comes from the argument, so it is sent even when there is no current hotel. The
// count also shows that no second hotel part is added.
void PmsBookingsEndpointsTest::importCsvWithoutCurrentHotel()
{
    TestServer server;
    server.on("POST", u"/api/v1/pms/data/import/guests"_s, Reply::ok(json::object{}));
    Hotel h(server, 0);
    awaitTask(h.repo.importCsv(u"guests"_s, "a\n", u"skip"_s, u"k.csv"_s, 5));
    const QList<MultipartPart> &parts = server.last().parts;
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[0].name, u"hotel_id"_s);
    QCOMPARE(parts[0].data, QByteArray("5"));
    QCOMPARE(parts[1].data, QByteArray("skip"));
}

// The housekeeping call flips the state, so it may only be sent for a room that reads exactly
// "clean"; sent for a dirty room it could turn it clean. That is why the room is looked up first.
// The flag markedDirty follows the toggle's answer and not the mere fact that the toggle was sent.
void PmsBookingsEndpointsTest::checkOut_data()
{
    QTest::addColumn<std::optional<qint64>>("roomId");
    QTest::addColumn<QString>("cleaning"); // the room's status; "<fails>": its lookup fails
    QTest::addColumn<QString>("toggled");  // the toggle's answer; "<fails>": it fails
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<bool>("markedDirty");

    const QString status = u"POST /api/v1/pms/bookings/41/status"_s;
    const QString room = u"GET /api/v1/pms/rooms/203"_s;
    const QString toggle = u"POST /api/v1/pms/rooms/203/housekeeping"_s;
    const std::optional<qint64> none;
    const std::optional<qint64> r203(203);
    // Without a room id the check-out is the status change alone.
    QTest::newRow("no room") << none << QString() << QString() << QStringList{status} << false;
    QTest::newRow("clean room turns dirty")
        << r203 << u"clean"_s << u"dirty"_s << QStringList{status, room, toggle} << true;
    // The toggle went through, but the room ended up clean, so the result must not claim that it
    // was marked dirty.
    QTest::newRow("clean room, toggle answers clean")
        << r203 << u"clean"_s << u"clean"_s << QStringList{status, room, toggle} << false;
    QTest::newRow("dirty already: no toggle")
        << r203 << u"dirty"_s << QString() << QStringList{status, room} << false;
    // A capital letter is enough to count as not clean: the room is left as it is and no toggle is
    // sent.
    QTest::newRow("status compared exactly")
        << r203 << u"Clean"_s << QString() << QStringList{status, room} << false;
    QTest::newRow("room lookup refused")
        << r203 << u"<fails>"_s << QString() << QStringList{status, room} << false;
    QTest::newRow("toggle refused")
        << r203 << u"clean"_s << u"<fails>"_s << QStringList{status, room, toggle} << false;
}

// Runs one check-out and compares the full list of requests, so a skipped, extra or reordered step
// fails. The status change comes first in every row because the room work is only a follow-up to
// it.
void PmsBookingsEndpointsTest::checkOut()
{
    QFETCH(std::optional<qint64>, roomId);
    QFETCH(QString, cleaning);
    QFETCH(QString, toggled);
    QFETCH(QStringList, requests);
    QFETCH(bool, markedDirty);

    TestServer server;
    server.on("POST", bookings + u"/41/status"_s,
              Reply::ok(parsed(R"({"warning":"Còn nợ 200.000đ"})")));
    // An empty text scripts no route at all. The rows that use it expect no such request, and the
    // list of requests below would show one.
    if (cleaning == u"<fails>")
        server.on("GET", u"/api/v1/pms/rooms/203"_s, Reply::fail(u"Không tìm thấy phòng"_s, 404));
    else if (!cleaning.isEmpty())
        server.on("GET", u"/api/v1/pms/rooms/203"_s,
                  Reply::ok(json::object{
                      {"room", json::object{{"id", 203}, {"cleaning_status", toJson(cleaning)}}}}));
    if (toggled == u"<fails>")
        server.on("POST", u"/api/v1/pms/rooms/203/housekeeping"_s,
                  Reply::fail(u"Không có quyền"_s, 403));
    else if (!toggled.isEmpty())
        server.on("POST", u"/api/v1/pms/rooms/203/housekeeping"_s,
                  Reply::ok(json::object{{"cleaning_status", toJson(toggled)}}));

    Hotel h(server);
    const CheckOutResult out = awaitTask(h.repo.checkOut(41, roomId));
    // Built from the path and not the raw target, so hotel_id does not appear in the expected
    // lines.
    QStringList sent;
    for (const RecordedRequest &r : server.requests())
        sent << QString::fromLatin1(r.method) + u' ' + r.path;
    QCOMPARE(sent, requests);
    QCOMPARE(server.requests().first().bodyText(), uR"({"hotel_id":7,"new_status":"Completed"})"_s);
    QCOMPARE(out.markedDirty, markedDirty);
    // The warning of the status change must survive whatever happens to the room, including the
    // rows in which the lookup or the toggle is refused.
    QCOMPARE(out.result.warning(), std::optional<QString>(u"Còn nợ 200.000đ"_s));
}

// The status change is the one step whose failure the caller must see. A room id is passed so that
// the request count proves that the lookup was not started.
void PmsBookingsEndpointsTest::checkOutFailsWhenTheStatusChangeFails()
{
    TestServer server;
    server.on("POST", bookings + u"/41/status"_s, Reply::fail(u"Booking đã hủy"_s, 409));
    Hotel h(server);
    try {
        awaitTask(h.repo.checkOut(41, 203));
        // Reached only if nothing was thrown; the exception path skips it and checks the message.
        QFAIL("the check-out did not fail");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Booking đã hủy"_s);
    }
    QCOMPARE(server.requests().size(), 1); // the room is not touched
}

// A room answer in the wrong shape is an ApiException too, so it is forgiven like a refusal.
void PmsBookingsEndpointsTest::checkOutPassesOnOtherRoomFailures()
{
    TestServer server;
    server.on("POST", bookings + u"/41/status"_s, Reply::ok(json::object{}));
    server.on("GET", u"/api/v1/pms/rooms/203"_s, Reply::ok(json::array{}));
    Hotel h(server);
    const CheckOutResult out = awaitTask(h.repo.checkOut(41, 203));
    QVERIFY(!out.markedDirty);
    // The status change and the lookup. With no readable cleaning status the toggle is not tried.
    QCOMPARE(server.requests().size(), 2);
}

void PmsBookingsEndpointsTest::serverRefusalPassesThrough()
{
    TestServer server;
    server.on("POST", bookings + u"/41/status"_s,
              Reply::fail(u"Cannot check in early: arrival is 2026-10-05"_s, 422));
    Hotel h(server);
    // MalformedAnswer is caught first because it is also an ApiException. In the other order the
    // general handler would take both, and a refusal misread as a bad answer would go unnoticed.
    try {
        awaitTask(h.repo.changeStatus(41, u"Operational"_s));
        QFAIL("the change did not fail");
    } catch (const MalformedAnswer &) {
        QFAIL("a refusal is not a malformed answer");
    } catch (const ApiException &e) {
        // The server's text must arrive word for word, since it holds the reason that the user
        // needs to see.
        QCOMPARE(e.message(), u"Cannot check in early: arrival is 2026-10-05"_s);
    }
}

// The demo server's answers must read as the pages will read them.
void PmsBookingsEndpointsTest::demoFixturesFitTheReaders()
{
    const QString folder = FixtureStore::demoFixturesDir();
    QVERIFY(!folder.isEmpty());
    // Declared before the server, whose fallback refers to it, so it is destroyed after the
    // server.
    const FixtureStore store(folder);
    TestServer server;
    // No route is scripted in this test, so the requests all go to the fixtures.
    server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    Hotel h(server, demoDefaultHotel());

    const BookingPage list = awaitTask(h.repo.listBookings(1));
    QVERIFY(!list.bookings().isEmpty());
    // The list and the detail come from separate answers. Each listed booking is opened, and id,
    // last name and arrival must agree, or a page would change its facts when a row is clicked.
    for (const json::object &row : list.bookings()) {
        // The dereference needs a readable id in the row.
        const qint64 id = *asInt(member(row, "id"));
        const BookingDetail d = awaitTask(h.repo.bookingDetail(id));
        QCOMPARE(asInt(member(d.booking, "id")), std::optional<qint64>(id));
        QCOMPARE(asStr(member(d.booking, "guest_last_name")),
                 asStr(member(row, "guest_last_name")));
        QCOMPARE(asStr(member(d.booking, "checkin_date")), asStr(member(row, "checkin_date")));
    }
    // A booking the demo does not list is not another booking's record.
    QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(h.repo.bookingDetail(424242)));

    // A window of 30 days counting both ends: 17 in December and 13 in January. It crosses the
    // turn of the year.
    const CalendarData cal = awaitTask(h.repo.calendar(u"2026-12-15"_s, u"2027-01-13"_s));
    QVERIFY(!cal.floors().isEmpty());
    // Every room drawn on the calendar must also open as a single room with the same number.
    for (const CalendarFloor &floor : cal.floors()) {
        for (const json::object &room : floor.rooms) {
            const qint64 id = *asInt(member(room, "id"));
            QCOMPARE(asStr(member(awaitTask(h.repo.roomDetail(id)), "room_number")),
                     asStr(member(room, "room_number")));
        }
    }

    const BookingFormMeta meta = awaitTask(h.repo.bookingFormMeta());
    QVERIFY(!meta.countries().isEmpty());
    // Each room type offered in the form must be known to the calendar too. The rooms offered for
    // a type must be of that type, so the fixtures have to honour the filter; the empty braces
    // mean that no booking is excluded.
    for (const json::object &type : meta.roomTypes()) {
        const qint64 typeId = *asInt(member(type, "id"));
        QVERIFY(cal.rtLookup().contains(typeId));
        for (const json::object &room :
             awaitTask(h.repo.availableRooms(u"2026-12-15"_s, u"2026-12-16"_s, {}, typeId)))
            QCOMPARE(asInt(member(room, "room_type_id")), std::optional<qint64>(typeId));
    }

    QVERIFY(!awaitTask(h.repo.transferRooms(8806)).isEmpty());
    // Nothing is compared here because an empty list would be acceptable. The call still fails the
    // test if the answer cannot be read, since awaitTask() would throw.
    awaitTask(h.repo.bookingsOverdue());
    QVERIFY(!awaitTask(h.repo.serviceCatalog()).categories.isEmpty());
    QVERIFY(!awaitTask(h.repo.bookingGroups(1)).items().isEmpty());
    const json::object today = awaitTask(h.repo.dashboardToday());
    QVERIFY(member(today, "recent_bookings").is_array());
    // Even an empty form is answered with a usable id, so the demo can go on to the new booking.
    QVERIFY(awaitTask(h.repo.createBooking(json::object{})).id > 0);
    QVERIFY(awaitTask(h.repo.createBookingInvoice(8806, false, u"cash"_s)) > 0);
    QCOMPARE(awaitTask(h.repo.toggleHousekeeping(101)), u"dirty"_s);
    QCOMPARE(awaitTask(h.repo.toggleHousekeeping(105)), u"clean"_s); // room 105 is dirty
    // Room 101 was toggled just above, yet it still reads as clean here, so the fixtures do not
    // remember a change. With remembered state this line would find a dirty room and get false.
    QVERIFY(awaitTask(h.repo.checkOut(8806, 101)).markedDirty);      // room 101 is clean
    // Checked last so that it covers all the requests above: none was left without an answer from
    // the fixtures.
    QVERIFY(server.unscripted().isEmpty());
}

QTEST_MAIN(PmsBookingsEndpointsTest)
#include "pms_bookings_endpoints_test.moc"
