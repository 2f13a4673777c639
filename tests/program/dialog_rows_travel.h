/*
 * Builds the tour and transport rows of the same table-driven dialog test. Some openers show a
 * page and press its button, while others start the form directly over the main window and hand it
 * a save callback. Server answers are registered before the page or dialog that loads them, and
 * ids in those answers often return in the expected path. The helpers at the top cover set-ups
 * shared by several rows: an empty transport list, transport booking 5, agent 9 and the channel
 * hub. Fillers either type into named fields, choose entries by their text, or tab to a choice in
 * a picker.
 */
#pragma once

// The tour and transport dialogs in the dialog table.

#include "dialog_rows.h"

#include "core/desktop/file_pick.h"
#include "core/frames/owned_dialog.h"
#include "modules/tour/agents/agent_form.h"
#include "modules/tour/agents/agent_ledger_dialog.h"
#include "modules/tour/agents/agent_rates_dialog.h"
#include "modules/tour/bookings/tour_booking_form.h"
#include "modules/tour/bookings/tour_bookings_page.h"
#include "modules/tour/coupons/coupon_form_dialog.h"
#include "modules/tour/departures/departure_form_dialog.h"
#include "modules/tour/distribution/distribution_page.h"
#include "modules/tour/distribution/hub_page.h"
#include "modules/tour/operations/operation_assign_tab.h"
#include "modules/tour/operations/operation_costing_tab.h"
#include "modules/tour/operations/operation_detail_page.h"
#include "modules/tour/places/locations_page.h"
#include "modules/tour/places/routes_page.h"
#include "modules/tour/pricing/pricing_rule_form.h"
#include "modules/tour/reconciliation/reconciliation_page.h"
#include "modules/tour/resources/resource_list.h"
#include "modules/tour/schedules/schedule_form_dialog.h"
#include "modules/tour/schedules/schedules_page.h"
#include "modules/tour/tours/tour_form.h"
#include "modules/tour/vendors/vendor_form_dialog.h"
#include "modules/transport/bookings/booking_detail_dialog.h"
#include "modules/transport/bookings/booking_form_dialog.h"
#include "modules/transport/content/faqs_page.h"
#include "modules/transport/content/services_page.h"
#include "modules/transport/content/testimonials_page.h"
#include "modules/transport/extras/coupons_page.h"
#include "modules/transport/extras/extras_page.h"
#include "modules/transport/masterdata/customers_page.h"
#include "modules/transport/masterdata/drivers_page.h"
#include "modules/transport/masterdata/locations_page.h"
#include "modules/transport/masterdata/routes_page.h"
#include "modules/transport/masterdata/vehicle_types_page.h"
#include "modules/transport/pricelists/price_list_detail_page.h"
#include "modules/transport/pricelists/price_lists_page.h"
#include "modules/transport/vehicles/vehicles_page.h"

#include <QPlainTextEdit>
#include <QTabBar>

namespace programtest {

using namespace Qt::StringLiterals;

// Stands in for the system's file dialog, which a test could not operate. It is a coroutine
// because the page expects a task from its picker, and it ignores the allowed extensions it is
// given.
inline QCoro::Task<std::optional<PickedFile>> pickStatement(QStringList)
{
    // The file exists only in memory and holds one header line with no bookings. Its name is what
    // the import row waits to see in the dialog.
    co_return PickedFile{u"agoda.csv"_s, QByteArray("external_booking_id,gross_amount\n")};
}

// A transport record page that lists nothing (its list at `list`, under `key`), its add form
// opened.
template<typename Page>
void openTransportAdd(Program &p, const QString &list, const char *key, Page *(*make)(Program &))
{
    // The list is answered before make builds the page, because the page asks for it when shown.
    // Each page reads its records from a key of its own, for example "types" for vehicle-types and
    // "lists" for price-lists, so path and key must be passed as a matching pair.
    p.server.on("GET", list, Reply::ok(json::object{{key, json::array{}}}));
    p.showPage(make(p));
    // The pages opened through this helper all give their add button this same name. A page that
    // names it otherwise cannot use the helper.
    p.press(u"transportAddButton"_s);
}

// The detail of transport booking 5 with one charge item and one passenger, open over the
// window.
inline void openTransportBooking(Program &p)
{
    // The dialog loads booking 5 by itself, so the answer has to be there first. Both rows that
    // use this helper add something, to the items or to the passengers, and their expected paths
    // begin with bookings/5.
    p.server.on(
        "GET", u"/api/v1/transport/bookings/5"_s,
        Reply::ok(json::object{
            {"booking", json::object{{"booking_no", "TB-0005"}, {"status", "confirmed"}}},
            {"items", json::array{json::object{
                          {"id", 31}, {"name", "Phí cầu đường"}, {"quantity", 1}, {"total", 0}}}},
            {"passengers", json::array{json::object{{"id", 41}, {"name", "Anna Müller"}}}},
            {"statuses", json::array{"pending", "confirmed"}}}));
    // The dialog is owned by the main window and its task runs detached, so this function returns
    // while the dialog is still open. The rows then press buttons inside it to open a second
    // dialog on top.
    runDetached(ended(openOwnedDialog(
        new transport::BookingDetailDialog(p.repos.transport, 5, true, &p.window))));
}

// Tour agent 9, for the dialogs over its ledger and its rates.
inline json::object tourAgent()
{
    // The id 9 is repeated in the ledger, rates and payments paths of the two agent rows, which
    // must be changed along with it.
    return {{"id", 9}, {"name", "Vietravel Đà Nẵng"}};
}

// The channel hub with one connection and one tour option, for one who manages it.
inline void showHub(Program &p)
{
    // Connection 7 is the one the webhook row acts on, which is why its expected path ends in
    // simulate/7. Option 21 gives the mapping dialog a product of our own to map to.
    p.server.on(
        "GET", u"/api/v1/tour/distribution/hub"_s,
        Reply::ok(json::object{
            {"connections",
             json::array{json::object{
                 {"id", 7}, {"name", "Mock Viator"}, {"provider", "mock"}, {"status", "active"}}}},
            {"options", json::array{json::object{
                            {"id", 21}, {"tour_name", "Vịnh Hạ Long"}, {"name", "Tiêu chuẩn"}}}}}));
    // Only the right to manage channels is given, and the three hub rows that call this helper all
    // need it.
    p.showPage(new HubPage(Program::everyRight({u"tour.ota.manage"_s}), p.repos.tour));
}

// The webhook text replaced by `event`, then Tab to "Gửi".
inline void typeWebhookThenTab(QDialog *dialog, const QString &event)
{
    QPlainTextEdit *text = nullptr;
    // The lookup is inside the condition, so it is tried again until the text field exists. On a
    // timeout the macro returns from this function and the null pointer is never used.
    QTRY_VERIFY((text = dialog->findChild<QPlainTextEdit *>(u"hubSimulateText"_s)));
    // The dialog comes with a text already in the field. Selecting it all makes the first typed
    // key replace it; without this the event would be mixed into the old text and would no longer
    // be valid JSON.
    text->selectAll();
    typeNoteThenTab(dialog, u"hubSimulateText"_s, event);
}

// The rows use the same positional fields as the restaurant ones. The two picker rows set the
// first flag after the JSON object to true, and the voucher row has to write out all the flags
// before it to reach the last one.
inline std::vector<DialogRow> travelDialogRows()
{
    return {
        {"tour bookings: Đổi trạng thái (a picker)", u"tourStatusDialog"_s,
         [](Program &p) {
             // Two answers are needed because the page's list and the data for its booking form
             // are separate requests. The form data may be empty, as this row never opens that
             // form.
             p.server.on("GET", u"/api/v1/tour/bookings/form"_s, Reply::ok(json::object{}));
             // The list is wrapped in data with a pager beside the items, and the total of 1
             // agrees with the single booking. Its id 4 comes back in the expected path
             // bookings/4/change-status.
             p.server.on(
                 "GET", u"/api/v1/tour/bookings"_s,
                 Reply::ok(json::object{
                     {"data", json::object{{"items", json::array{json::object{
                                                         {"id", 4}, {"booking_code", "TB-4"}}}},
                                           {"pager", json::object{{"total", 1}}}}}}));
             p.showPage(new TourBookingsPage(Program::everyRight({u"tour.bookings.edit"_s}),
                                             u"admin/tour"_s, p.repos.tour));
             p.press(u"statusBookingButton"_s);
         },
         [](QDialog *d) { tabToEntry(d, u"statusChoice_confirmed"_s); }, "POST",
         u"/api/v1/tour/bookings/4/change-status"_s, json::object{}, true},
        {"tour schedules: Sinh khởi hành (a picker)", u"scheduleMonthsDialog"_s,
         [](Program &p) {
             // Here data is the array of schedules itself, without the items and pager of the
             // bookings answer. Schedule 4 is the one whose departures are generated, so the
             // expected path is schedules/4/generate.
             p.server.on("GET", u"/api/v1/tour/schedules"_s,
                         Reply::ok(json::object{{"data", json::array{json::object{
                                                             {"id", 4}, {"name", "Cuối tuần"}}}}}));
             p.showPage(new SchedulesPage(Program::everyRight({u"tour.departures.manage"_s}),
                                          u"admin/tour"_s, p.repos.tour));
             // The dialog offers a number of months to choose from and has no text field, so the
             // filler tabs to the entry scheduleMonths3. The row also gives its own JSON object
             // with a created count of 13 in place of the default.
             p.press(u"generateScheduleButton"_s);
         },
         [](QDialog *d) { tabToEntry(d, u"scheduleMonths3"_s); }, "POST",
         u"/api/v1/tour/schedules/4/generate"_s, json::object{{"created", 13}}, true},
        {"tour channel hub: Giả lập webhook", u"hubSimulateDialog"_s,
         [](Program &p) {
             // The filler types a small booking.created event as the webhook body. The raw string
             // literal lets the JSON keep its quotes without escaping them.
             showHub(p);
             p.press(u"hubSimulate"_s);
         },
         [](QDialog *d) { typeWebhookThenTab(d, uR"({"event":"booking.created"})"_s); }, "POST",
         u"/api/v1/tour/distribution/hub/simulate/7"_s},
        {"tour: Thêm Tour", u"tourForm"_s,
         [](Program &p) {
             // The empty optional means that there is no tour to edit, so the form starts blank
             // and saves to the plain tours path.
             runDetached(ended(showTourForm(&p.window, p.repos.tour, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"tourName"_s, u"Huế"_s); }, "POST", u"/api/v1/tour/tours"_s},
        {"tour: Thêm nhà cung cấp", u"vendorForm"_s,
         [](Program &p) {
             // The form calls the save function after this opener has returned. The lambda
             // therefore keeps its own copy of a pointer to the repository, which lives in the
             // Program, and refers to nothing local to the opener.
             TourRepository *tour = &p.repos.tour;
             runDetached(ended(showVendorForm(&p.window, std::nullopt, [tour](json::object body) {
                 return tour->saveVendor(std::move(body));
             })));
         },
         [](QDialog *d) { typeIn(d, u"vendor_name"_s, u"Xe Hoàng Long"_s); }, "POST",
         u"/api/v1/tour/vendors"_s},
        {"tour: Thêm mã giảm giá", u"couponForm"_s,
         [](Program &p) {
             // Works like the vendor row: the form knows nothing of the server and passes its body
             // to this callback, which hands the repository's task back for the form to wait on.
             TourRepository *tour = &p.repos.tour;
             runDetached(ended(showCouponForm(&p.window, std::nullopt, [tour](json::object body) {
                 return tour->saveCoupon(std::move(body));
             })));
         },
         [](QDialog *d) { typeIn(d, u"coupon_code"_s, u"TET2027"_s); }, "POST",
         u"/api/v1/tour/coupons"_s},
        {"tour: Thêm đại lý", u"agentForm"_s,
         [](Program &p) { runDetached(ended(showAgentForm(&p.window, p.repos.tour))); },
         [](QDialog *d) { typeIn(d, u"agentName"_s, u"Vietravel Đà Nẵng"_s); }, "POST",
         u"/api/v1/tour/agents"_s},
        {"tour: Nhập sao kê OTA", u"reconciliationImport"_s,
         [](Program &p) {
             // Both lists are empty, so the import button is reached without any earlier
             // statement. The provider is typed by the filler, as there are no connections to take
             // it from.
             p.server.on("GET", u"/api/v1/tour/reconciliation"_s,
                         Reply::ok(json::object{{"statements", json::array{}},
                                                {"connections", json::array{}}}));
             // The page takes its file picker as an argument, and the lambda passes pickStatement
             // in place of the real one. Without it the pick button would open a system dialog and
             // the test would stop there.
             p.showPage(new ReconciliationPage(
                 Program::everyRight({u"tour.reconciliation.manage"_s}),
                 u"admin/tour/reconciliation"_s, p.repos.tour,
                 [](QStringList extensions) { return pickStatement(extensions); }));
             p.press(u"reconImportButton"_s);
         },
         [](QDialog *d) {
             // The pick button is waited for and then clicked with the mouse, because the file
             // comes from the picker and cannot be typed. The click sets off pickStatement through
             // the page.
             QAbstractButton *pick = nullptr;
             QTRY_VERIFY((pick = d->findChild<QAbstractButton *>(u"reconImportPick"_s)));
             QTest::mouseClick(pick, Qt::LeftButton);
             // The picker is a task, so its result may arrive after the click has returned.
             // Waiting until the label reads agoda.csv, the name pickStatement gives, makes sure
             // that the file is attached before the form can be sent.
             QTRY_VERIFY(d->findChild<QLabel *>(u"reconImportFileName"_s)->text() ==
                         u"agoda.csv"_s);
             typeIn(d, u"reconImportProvider"_s, u"Agoda"_s);
         },
         "POST", u"/api/v1/tour/reconciliation/import"_s},
        {"transport: Thêm đặt xe", u"bookingForm"_s,
         [](Program &p) {
             // The booking form gets its choices from this object and not from the server. The two
             // places are there for pickup and dropoff; the other lists are empty, so the customer
             // has to be entered as a new one by phone and name.
             const json::object data{
                 {"customers", json::array{}},
                 {"services", json::array{}},
                 {"locations", json::array{json::object{{"id", 10}, {"name", "Sân bay"}},
                                           json::object{{"id", 11}, {"name", "Quận 1"}}}},
                 {"vehicle_types", json::array{}},
                 {"vehicles", json::array{}},
                 {"drivers", json::array{}}};
             runDetached(ended(openOwnedDialog(new transport::BookingFormDialog(
                 p.repos.transport, data, std::nullopt, &p.window))));
         },
         [](QDialog *d) {
             // The places are chosen by the names given in the data above, "Sân bay" for pickup
             // and "Quận 1" for dropoff. Changing a name there breaks the choice here.
             chooseIn(d, u"bookingPickupPlace"_s, u"Sân bay"_s);
             chooseIn(d, u"bookingDropoffPlace"_s, u"Quận 1"_s);
             typeIn(d, u"bookingNewPhone"_s, u"0905 111 222"_s);
             // The time is typed as ISO text, with a T between the date and the hour and no time
             // zone.
             typeIn(d, u"bookingPickupTime"_s, u"2026-12-20T08:30"_s);
             typeIn(d, u"bookingNewName"_s, u"Nguyễn Văn An"_s);
         },
         "POST", u"/api/v1/transport/bookings"_s},
        {"tour: Thêm khởi hành", u"departureForm"_s,
         [](Program &p) {
             TourRepository *tour = &p.repos.tour;
             // The second argument is a list with one tour, so that the departure has a tour to
             // belong to. The empty optional after it marks a new departure, and the save callback
             // uses the copied pointer because it runs later.
             runDetached(ended(showDepartureForm(
                 &p.window, {json::object{{"id", 3}, {"name", "Huế"}}}, std::nullopt,
                 [tour](json::object body) { return tour->saveDeparture(std::move(body)); })));
         },
         [](QDialog *d) { typeIn(d, u"departure_departure_date"_s, u"2027-01-10"_s); }, "POST",
         u"/api/v1/tour/departures"_s},
        {"tour: Thêm lịch định kỳ", u"scheduleForm"_s,
         [](Program &p) {
             TourRepository *tour = &p.repos.tour;
             // The tours list may be empty here, since the filler gives only a name and the row
             // checks the request that the name leads to.
             runDetached(ended(showScheduleForm(
                 &p.window, json::object{{"tours", json::array{}}}, std::nullopt,
                 [tour](json::object body) { return tour->saveSchedule(std::move(body)); })));
         },
         [](QDialog *d) { typeIn(d, u"schedule_name"_s, u"Huế cuối tuần"_s); }, "POST",
         u"/api/v1/tour/schedules"_s},
        {"tour: Thêm quy tắc giá", u"pricingRuleForm"_s,
         [](Program &p) { runDetached(ended(showPricingRuleForm(&p.window, p.repos.tour, {}))); },
         [](QDialog *d) { typeIn(d, u"ruleName"_s, u"Cuối tuần"_s); }, "POST",
         u"/api/v1/tour/pricing-rules"_s},
        {"tour: Thêm hướng dẫn viên", u"resourceForm"_s,
         [](Program &p) {
             // The word guides selects the kind of resource. It must be the same in this path, in
             // the argument to ResourceList and in the expected path, because the list builds its
             // requests from it.
             p.server.on("GET", u"/api/v1/tour/resources/guides"_s,
                         Reply::ok(json::object{{"items", json::array{}}}));
             p.showPage(new ResourceList(
                 p.repos.tour, Program::everyRight({u"tour.operations.manage"_s}), u"guides"_s));
             p.press(u"addResourceButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"resource_name"_s, u"Lê Minh"_s); }, "POST",
         u"/api/v1/tour/resources/guides"_s},
        {"transport: Thêm xe", u"vehicleForm"_s,
         [](Program &p) {
             // The vehicle form needs the vehicle types, which come from a request of their own.
             // This answer has to be set before openTransportAdd, because that call shows the page
             // and presses the add button before it returns.
             p.server.on("GET", u"/api/v1/transport/vehicles/types"_s,
                         Reply::ok(json::object{{"types", json::array{json::object{
                                                              {"id", 1}, {"name", "Xe 7 chỗ"}}}}}));
             // The plus sign turns the lambda into a plain function pointer. The template can work
             // out Page only from a pointer type, and a bare lambda would not match it. For the
             // same reason the lambda captures nothing and takes the Program as its own parameter.
             openTransportAdd(
                 p, u"/api/v1/transport/vehicles"_s, "vehicles", +[](Program &p) {
                     return new transport::TransportVehiclesPage(
                         Program::everyRight({u"transport.vehicles.manage"_s}), p.repos.transport);
                 });
         },
         [](QDialog *d) {
             // The type is chosen by the name in the answer above, "Xe 7 chỗ", before the
             // registration is typed.
             chooseIn(d, u"vehicleType"_s, u"Xe 7 chỗ"_s);
             typeIn(d, u"vehicleRegistration"_s, u"43A-125.67"_s);
         },
         "POST", u"/api/v1/transport/vehicles"_s},
        {"transport: Thêm loại xe", u"vehicleTypeForm"_s,
         [](Program &p) {
             // Vehicle types need the same right as the vehicles themselves,
             // transport.vehicles.manage. The list key is "types" although the path says
             // vehicle-types.
             openTransportAdd(
                 p, u"/api/v1/transport/vehicle-types"_s, "types", +[](Program &p) {
                     return new transport::TransportVehicleTypesPage(
                         Program::everyRight({u"transport.vehicles.manage"_s}), p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"vtypeName"_s, u"Xe 16 chỗ"_s); }, "POST",
         u"/api/v1/transport/vehicle-types"_s},
        {"transport: Thêm tài xế", u"driverForm"_s,
         [](Program &p) {
             // Drivers have a right of their own, and the list key is the same word as the end of
             // the path.
             openTransportAdd(
                 p, u"/api/v1/transport/drivers"_s, "drivers", +[](Program &p) {
                     return new transport::TransportDriversPage(
                         Program::everyRight({u"transport.drivers.manage"_s}), p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"driverName"_s, u"Phạm Văn Tài"_s); }, "POST",
         u"/api/v1/transport/drivers"_s},
        {"transport: Thêm khách hàng", u"customerForm"_s,
         [](Program &p) {
             // The expected path is the same as the list's path: GET reads the customers and POST
             // to it adds one. This holds for the other simple transport lists too.
             openTransportAdd(
                 p, u"/api/v1/transport/customers"_s, "customers", +[](Program &p) {
                     return new transport::TransportCustomersPage(
                         Program::everyRight({u"transport.customers.manage"_s}), p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"customerName"_s, u"Trần Văn Minh"_s); }, "POST",
         u"/api/v1/transport/customers"_s},
        {"transport: Thêm địa điểm", u"locationForm"_s,
         [](Program &p) {
             // The dialog name locationForm is also used by the tour locations row. The fields
             // differ, locationName here and location_name there, so the fillers are not
             // interchangeable.
             openTransportAdd(
                 p, u"/api/v1/transport/locations"_s, "locations", +[](Program &p) {
                     return new transport::TransportLocationsPage(
                         Program::everyRight({u"transport.locations.manage"_s}), p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"locationName"_s, u"Sân bay Đà Nẵng"_s); }, "POST",
         u"/api/v1/transport/locations"_s},
        {"transport: Thêm tuyến", u"routeForm"_s,
         [](Program &p) {
             // Routes are guarded by the content right, transport.cms.manage, and not by a right
             // of their own.
             openTransportAdd(
                 p, u"/api/v1/transport/routes"_s, "routes", +[](Program &p) {
                     return new transport::TransportRoutesPage(
                         Program::everyRight({u"transport.cms.manage"_s}), p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"routeName"_s, u"Sân bay – Hội An"_s); }, "POST",
         u"/api/v1/transport/routes"_s},
        {"transport: Thêm bảng giá", u"priceListForm"_s,
         [](Program &p) {
             // The key here is "lists" and not the last part of the path, so it cannot be derived
             // from the URL.
             openTransportAdd(
                 p, u"/api/v1/transport/price-lists"_s, "lists", +[](Program &p) {
                     return new transport::TransportPriceListsPage(
                         Program::everyRight({u"transport.pricing.manage"_s}), p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"priceListName"_s, u"Giá Tết 2027"_s); }, "POST",
         u"/api/v1/transport/price-lists"_s},
        {"transport: Thêm mục giá", u"priceItemForm"_s,
         [](Program &p) {
             // This is the page of one price list and not a list of lists. The helper still fits,
             // because the page reads an array, here "items", and has the same add button. The 4
             // must agree in this path, in the constructor argument and in the expected path
             // price-lists/4/items.
             openTransportAdd(
                 p, u"/api/v1/transport/price-lists/4"_s, "items", +[](Program &p) {
                     return new transport::TransportPriceListDetailPage(
                         Program::everyRight({u"transport.pricing.manage"_s}), p.repos.transport,
                         4);
                 });
         },
         [](QDialog *d) { typeIn(d, u"priceItemPrice"_s, u"250.000"_s); }, "POST",
         u"/api/v1/transport/price-lists/4/items"_s},
        {"transport: Thêm dịch vụ thêm", u"extraForm"_s,
         [](Program &p) {
             // Extras, coupons and price lists are all guarded by transport.pricing.manage, so the
             // page gets that right.
             openTransportAdd(
                 p, u"/api/v1/transport/extras"_s, "extras", +[](Program &p) {
                     return new transport::TransportExtrasPage(
                         Program::everyRight({u"transport.pricing.manage"_s}), p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"extraName"_s, u"Ghế trẻ em"_s); }, "POST",
         u"/api/v1/transport/extras"_s},
        {"transport: Thêm mã giảm giá", u"couponForm"_s,
         [](Program &p) {
             // This page also takes its own address in the program as a second argument, as the
             // pages for questions and testimonials do. The form shares the name couponForm with
             // the tour coupon, but its field is couponCode and not coupon_code.
             openTransportAdd(
                 p, u"/api/v1/transport/coupons"_s, "coupons", +[](Program &p) {
                     return new transport::TransportCouponsPage(
                         Program::everyRight({u"transport.pricing.manage"_s}),
                         u"admin/transport/coupons"_s, p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"couponCode"_s, u"XE2027"_s); }, "POST",
         u"/api/v1/transport/coupons"_s},
        {"transport: Thêm dịch vụ", u"serviceForm"_s,
         [](Program &p) {
             // Services, questions, testimonials and routes share the content right,
             // transport.cms.manage.
             openTransportAdd(
                 p, u"/api/v1/transport/services"_s, "services", +[](Program &p) {
                     return new transport::TransportServicesPage(
                         Program::everyRight({u"transport.cms.manage"_s}), p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"serviceName"_s, u"Đưa đón sân bay"_s); }, "POST",
         u"/api/v1/transport/services"_s},
        {"transport: Thêm câu hỏi", u"faqForm"_s,
         [](Program &p) {
             // The question is the only field the filler types; the answer to it is left as the
             // form has it.
             openTransportAdd(
                 p, u"/api/v1/transport/faqs"_s, "faqs", +[](Program &p) {
                     return new transport::TransportFaqsPage(
                         Program::everyRight({u"transport.cms.manage"_s}),
                         u"admin/transport/faqs"_s, p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"faqQuestion"_s, u"Có đón đêm không?"_s); }, "POST",
         u"/api/v1/transport/faqs"_s},
        {"transport: Thêm cảm nhận", u"testimonialForm"_s,
         [](Program &p) {
             // The customer's name is typed as text on the testimonial itself, so no customer list
             // has to be answered.
             openTransportAdd(
                 p, u"/api/v1/transport/testimonials"_s, "testimonials", +[](Program &p) {
                     return new transport::TransportTestimonialsPage(
                         Program::everyRight({u"transport.cms.manage"_s}),
                         u"admin/transport/testimonials"_s, p.repos.transport);
                 });
         },
         [](QDialog *d) { typeIn(d, u"testimonialCustomer"_s, u"Anna Müller"_s); }, "POST",
         u"/api/v1/transport/testimonials"_s},
        {"transport booking: Thêm mục phí", u"bookingItemDialog"_s,
         [](Program &p) {
             // The press finds its button inside the booking dialog, so that dialog must be opened
             // first. The dialog the row then fills in is bookingItemDialog, on top of the
             // booking.
             openTransportBooking(p);
             p.press(u"bookingAddItem"_s);
         },
         [](QDialog *d) { typeIn(d, u"itemName"_s, u"Phí chờ"_s); }, "POST",
         u"/api/v1/transport/bookings/5/items"_s},
        {"transport booking: Thêm hành khách", u"bookingPassengerDialog"_s,
         [](Program &p) {
             // Uses the same open booking as the row above, but the new passenger goes to
             // bookings/5/passengers and not to items.
             openTransportBooking(p);
             p.press(u"bookingAddPassenger"_s);
         },
         [](QDialog *d) { typeIn(d, u"passengerName"_s, u"Lê Thị Hoa"_s); }, "POST",
         u"/api/v1/transport/bookings/5/passengers"_s},
        {"tour: Thêm đặt tour", u"tourBookingForm"_s,
         [](Program &p) {
             TourRepository *tour = &p.repos.tour;
             // The tour booking form takes its data and its actions in one struct, so tours, the
             // departure loader and the save callback are all set before it is passed on.
             TourBookingFormInput input;
             input.tours = {json::object{{"id", 3}, {"name", "Huế"}}};
             // The form loads the departures of a tour by id and expects a task, so this gives it
             // one that ends at once with an empty list. The inner coroutine lambda captures
             // nothing on purpose: it is a temporary, and captures would be gone with it if the
             // coroutine went on later.
             input.loadDepartures = [](qint64) {
                 return []() -> QCoro::Task<QList<json::object>> { co_return {}; }();
             };
             input.save = [tour](json::object body) { return tour->saveBooking(std::move(body)); };
             // The input is moved into the form, so it must not be used after this line.
             runDetached(ended(showTourBookingForm(&p.window, std::move(input))));
         },
         [](QDialog *d) { typeIn(d, u"booking_client_name"_s, u"Nguyễn Thị Mai"_s); }, "POST",
         u"/api/v1/tour/bookings"_s},
        {"tour agent: Ghi nhận thanh toán", u"agentPaymentDialog"_s,
         [](Program &p) {
             // The ledger can be empty, because the payment button does not depend on earlier
             // entries. Payments have a path of their own, agents/9/payments, apart from the
             // ledger that is read here.
             p.server.on("GET", u"/api/v1/tour/agents/9/ledger"_s, Reply::ok(json::object{}));
             runDetached(showAgentLedger(&p.window, p.repos.tour, tourAgent(), true, [] {}));
             p.press(u"agentPayButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"paymentAmount"_s, u"1.500.000"_s); }, "POST",
         u"/api/v1/tour/agents/9/payments"_s},
        {"tour agent: Thêm giá net", u"addRateDialog"_s,
         [](Program &p) {
             // One option is offered and no rates exist yet. The option's label joins both names
             // with a dash: "Huế" and "VIP" become "Huế — VIP", the text which the filler chooses.
             p.server.on("GET", u"/api/v1/tour/agents/9/rates"_s,
                         Reply::ok(json::object{
                             {"options", json::array{json::object{
                                             {"id", 21}, {"tour_name", "Huế"}, {"name", "VIP"}}}},
                             {"rates", json::array{}}}));
             runDetached(showAgentRates(&p.window, p.repos.tour, tourAgent(), true));
             p.press(u"addRateButton"_s);
         },
         [](QDialog *d) {
             // The option is chosen first and the net price typed after it, with dots between the
             // thousands, so "900.000" is nine hundred thousand.
             chooseIn(d, u"rateOption"_s, u"Huế — VIP"_s);
             typeIn(d, u"rateNetPrice"_s, u"900.000"_s);
         },
         "POST", u"/api/v1/tour/agents/9/rates"_s},
        {"tour operation: Thêm chi phí", u"costForm"_s,
         [](Program &p) {
             // Operation 7 is read from costing, but a new cost is sent to costs. Both paths and
             // the tab's constructor use the same 7.
             p.server.on(
                 "GET", u"/api/v1/tour/operations/7/costing"_s,
                 Reply::ok(json::object{{"costs", json::array{}}, {"vendors", json::array{}}}));
             p.showPage(new CostingTab(p.repos.tour, 7));
             p.press(u"addCostButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"cost_cost_type"_s, u"Xe đưa đón"_s); }, "POST",
         u"/api/v1/tour/operations/7/costs"_s},
        // On the operation's page, which loads the operation again after an assignment.
        {"tour operation: Gán nguồn lực", u"assignForm"_s,
         [](Program &p) {
             // The people who can be assigned are grouped by kind, so the guide sits under the key
             // guide inside resources.
             const json::object guides{
                 {"guide", json::array{json::object{{"id", 101}, {"name", "Lê Thị Hoa"}}}}};
             // The operation is asked for by 7, while its departure has the id 501. The two differ
             // on purpose in what the row checks: an assignment must be sent to
             // operations/501/assign, so a page that used its own 7 would not match.
             p.server.on("GET", u"/api/v1/tour/operations/7"_s,
                         Reply::ok(json::object{
                             {"data", json::object{{"departure", json::object{{"id", 501}}},
                                                   {"assignments",
                                                    json::object{{"assignments", json::array{}},
                                                                 {"resources", guides}}}}}}));
             p.showPage(new OperationDetailPage(p.repos.tour, 7));
             QTabBar *tabs = nullptr;
             // The tabs are built once the operation has been loaded, so the lookup is repeated
             // until they are on screen. If they never appear, the macro ends this lambda before
             // the null pointer is used.
             QTRY_VERIFY((tabs = p.shown<QTabBar>(u"operationTabs"_s)));
             // Tabs are counted from 0, so 3 is the fourth one, and it has to be the tab with
             // assignButton. Adding or moving a tab before it means changing this number.
             tabs->setCurrentIndex(3);
             p.press(u"assignButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"assign_notes"_s, u"Đón ở sảnh"_s); }, "POST",
         u"/api/v1/tour/operations/501/assign"_s},
        {"tour operation: Gửi voucher",
         u"voucherSend"_s,
         [](Program &p) {
             // The same page with less data, as the voucher button does not need the assignments.
             // Sending a voucher goes to operations/7/send-voucher, with the operation's own id
             // and not the departure's 501.
             p.server.on("GET", u"/api/v1/tour/operations/7"_s,
                         Reply::ok(json::object{
                             {"data", json::object{{"departure", json::object{{"id", 501}}}}}}));
             p.showPage(new OperationDetailPage(p.repos.tour, 7));
             p.press(u"voucherSendButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"voucherEmail"_s, u"khach@gmail.com"_s); },
         "POST",
         u"/api/v1/tour/operations/7/send-voucher"_s,
         {{"id", 41}},
         false,
         false,
         false,
         /*openerShowsNoChange=*/true},
        {"tour distribution: Thêm kết nối", u"partnerKeyDialog"_s,
         [](Program &p) {
             // An empty object is enough for the page to show its add button. The new connection
             // is posted to the same path that this answer serves.
             p.server.on("GET", u"/api/v1/tour/distribution"_s, Reply::ok(json::object{}));
             p.showPage(new DistributionPage(Program::everyRight({u"tour.ota.manage"_s}),
                                             u"admin/tour/distribution"_s, p.repos.tour));
             p.press(u"addPartnerKeyButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"partnerName"_s, u"GetYourGuide"_s); }, "POST",
         u"/api/v1/tour/distribution"_s},
        {"tour channel hub: Thêm kết nối", u"hubConnectionDialog"_s,
         [](Program &p) {
             // Unlike the webhook row, this one does not act on connection 7 and posts to the
             // connections collection without an id.
             showHub(p);
             p.press(u"hubAddConnection"_s);
         },
         [](QDialog *d) { typeIn(d, u"hubConnectionName"_s, u"Mock Klook"_s); }, "POST",
         u"/api/v1/tour/distribution/hub/connections"_s},
        {"tour channel hub: Map sản phẩm", u"hubMapDialog"_s,
         [](Program &p) {
             // The path map-product has no id in it, so which connection and option are meant has
             // to travel in the request body. The filler types only the outside product's id.
             showHub(p);
             p.press(u"hubMap"_s);
         },
         [](QDialog *d) { typeIn(d, u"hubMapExternalId"_s, u"VT-1002"_s); }, "POST",
         u"/api/v1/tour/distribution/hub/map-product"_s},
        {"tour places: Thêm địa điểm", u"locationForm"_s,
         [](Program &p) {
             // The page must cope with an answer that has no list in it at all, since this is an
             // empty object and not an empty array under a key.
             p.server.on("GET", u"/api/v1/tour/locations"_s, Reply::ok(json::object{}));
             p.showPage(new LocationsPage(Program::everyRight({u"tour.locations.manage"_s}),
                                          u"admin/tour/locations"_s, p.repos.tour));
             p.press(u"addLocationButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"location_name"_s, u"Huế"_s); }, "POST",
         u"/api/v1/tour/locations"_s},
        {"tour routes: Thêm tuyến", u"routeForm"_s,
         [](Program &p) {
             // The page's list and the choices for its form are separate requests, so both are
             // answered before the page is shown. Both are empty, which still lets the form open.
             p.server.on("GET", u"/api/v1/tour/routes"_s, Reply::ok(json::object{}));
             p.server.on("GET", u"/api/v1/tour/routes/form"_s, Reply::ok(json::object{}));
             p.showPage(new RoutesPage(Program::everyRight({u"tour.routes.manage"_s}),
                                       u"admin/tour/routes"_s, p.repos.tour));
             // The filler for this form types only the price modifier, because the empty form data
             // gives no places from which a route could be chosen.
             p.press(u"addRouteButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"route_price_modifier"_s, u"50.000"_s); }, "POST",
         u"/api/v1/tour/routes"_s},
    };
}

} // namespace programtest
