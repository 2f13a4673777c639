/*
 * Builds the rows that check one button press against one request. A row pairs a set-up function,
 * which gives the test server its canned answers and puts a page or dialog on screen, with a
 * button name, an HTTP method and a path. travelWriteRows spells out the rows that differ in shape
 * and then appends those that transportDeleteRows and brandingRemoveRows generate from small
 * tables. The record ids in the canned answers come back in the expected paths, so an id has to be
 * changed in both places. Set-ups run long after the builder functions have returned, so what they
 * need is captured by value.
 */
#pragma once

// The one-click writes of the tour and transport pages in the one-write table.

#include "write_rows.h"

#include "core/desktop/file_pick.h"
#include "core/frames/owned_dialog.h"
#include "modules/tour/agents/agent_rates_dialog.h"
#include "modules/tour/bookings/tour_bookings_page.h"
#include "modules/tour/branding/settings_page.h"
#include "modules/tour/coupons/coupons_page.h"
#include "modules/tour/departures/departures_page.h"
#include "modules/tour/distribution/distribution_page.h"
#include "modules/tour/distribution/hub_page.h"
#include "modules/tour/media/media_page.h"
#include "modules/tour/operations/operation_assign_tab.h"
#include "modules/tour/operations/operation_costing_tab.h"
#include "modules/tour/operations/operation_detail_page.h"
#include "modules/tour/operations/operation_manifest_tab.h"
#include "modules/tour/places/locations_page.h"
#include "modules/tour/places/routes_page.h"
#include "modules/tour/pricing/pricing_rules_page.h"
#include "modules/tour/resources/resource_list.h"
#include "modules/tour/schedules/schedules_page.h"
#include "modules/tour/tours/tour_list_page.h"
#include "modules/tour/vendors/vendors_page.h"
#include "modules/transport/bookings/booking_detail_dialog.h"
#include "modules/transport/bookings/bookings_page.h"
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
#include "modules/transport/settings/settings_page.h"
#include "modules/transport/vehicles/vehicles_page.h"

#include <QTabBar>

namespace programtest {

using namespace Qt::StringLiterals;

// The detail of transport booking 5 with one charge item and one passenger, open over the
// window and loaded again after every change.
inline void showTransportBooking(Program &p)
{
    // Item 31 and passenger 41 have different ids, so the expected paths `items/31/delete` and
    // `passengers/41/delete` show which of the two lists a press acted on. Booking number 5 has to
    // match the number handed to the dialog below, and it returns in the invoice row's path.
    loads(p, u"/api/v1/transport/bookings/5"_s,
          json::object{
              {"booking", json::object{{"booking_no", "TB-0005"}, {"status", "confirmed"}}},
              {"items", json::array{json::object{{"id", 31}, {"name", "Phí cầu đường"}}}},
              {"passengers", json::array{json::object{{"id", 41}, {"name", "Anna Müller"}}}}});
    // The dialog runs detached: the set-up returns while it is still open, and the row's button
    // can then be pressed in it. Waiting here for the dialog to end would leave nobody to press
    // anything.
    runDetached(ended(openOwnedDialog(
        new transport::BookingDetailDialog(p.repos.transport, 5, true, &p.window))));
}

// Stands in for the file dialog of the media page. It ignores the options and finishes at once
// with one file, so the upload needs no user. The content is plain text under a .png name, which
// is enough where just the request is looked at.
inline QCoro::Task<QList<PickedFile>> pickPicture(PickOptions)
{
    // The page takes a list of files; one entry leads to a single upload request.
    co_return QList<PickedFile>{PickedFile{u"ha-long.png"_s, QByteArray("not really a picture")}};
}

// The single-file counterpart of pickPicture. Its optional result leaves room for a cancelled
// choice, but this one always returns a file. The branding save row calls it again after a save,
// so it must give the same answer however often it is asked.
inline QCoro::Task<std::optional<PickedFile>> pickLogo(QStringList)
{
    co_return PickedFile{u"logo.png"_s, QByteArray("not really a picture")};
}

// A tour list page's answer: record 4 named `name` on its first page.
inline json::object tourListOf(json::object record)
{
    // The record is taken by value, so the id goes into this function's own copy. It replaces an
    // id the caller may have put in; rows built on this helper therefore expect 4 in their paths.
    // Given `{"name": "Huế"}`, the list holds one record with that name and id 4.
    record["id"] = 4;
    // The pager agrees with the list: a total of 1 at 20 per page makes a single page.
    return {{"data", json::object{{"items", json::array{std::move(record)}},
                                  {"pager", json::object{{"total", 1}, {"perPage", 20}}}}}};
}

// A tour page over `list` (its records at `path`), for one holding `right`.
template<typename Page>
void showTourList(Program &p, const QString &path, const json::object &list, const QString &right)
{
    // The answer is in place before the page is built, so a read the page starts straight away
    // already finds it. A page used here must have a constructor taking the context, the
    // `admin/tour` string and the tour repository, in that order.
    loads(p, path, list);
    p.showPage(new Page(Program::everyRight({right}), u"admin/tour"_s, p.repos.tour));
}

// The delete of a transport record page listing record 4 (its list at
// /api/v1/transport/<resource>, under `key`), for one holding `right`.
struct TransportDelete {
    // The row's name. Like the other texts here it points to a string literal, so a copy of the
    // struct stays valid after the table it came from is gone.
    const char *name;
    // The path segment after `/api/v1/transport/`, used for reading the list and for the delete
    // path alike.
    const char *resource;
    // The member of the answer that holds the list. It cannot be derived from the resource:
    // `vehicle-types` answers under `types` and `price-lists` under `lists`.
    const char *key;
    // Makes the page once the row runs. A plain function pointer lets pages of unrelated types
    // stand in one array.
    QWidget *(*page)(Program &p, ModuleContext ctx);
    // Written out for each page because it does not follow from the resource: vehicle types share
    // the right of vehicles, and routes use the right for site content.
    const char *right;
};

// Gives page constructors one common signature, so that an instantiation fits
// TransportDelete::page. It suits pages built from a context and the transport repository; the
// context is moved on, as it is not needed here again.
template<typename Page>
QWidget *transportPage(Program &p, ModuleContext ctx)
{
    return new Page(std::move(ctx), p.repos.transport);
}
// The same signature as transportPage, for pages whose constructor also wants the
// `admin/transport` string between context and repository. Coupons, questions and testimonials are
// built this way; picking the wrong helper for a page fails to compile.
template<typename Page>
QWidget *keyedTransportPage(Program &p, ModuleContext ctx)
{
    return new Page(std::move(ctx), u"admin/transport"_s, p.repos.transport);
}

// The channel hub with conflict 3, for one who manages it.
inline void showHubConflict(Program &p)
{
    // Both hub rows use this set-up and expect a POST to `conflicts/3/resolve`. Ignoring and
    // resolving share that path, so the two rows differ in their name and in the button pressed.
    loads(p, u"/api/v1/tour/distribution/hub"_s,
          json::object{{"conflicts",
                        json::array{json::object{{"id", 3}, {"conflict_type", "overbooking"}}}}});
    p.showPage(new HubPage(Program::everyRight({u"tour.ota.manage"_s}), p.repos.tour));
}

// Turns the table into rows with the same button name and the same path pattern. For
// `vehicle-types`, the set-up serves `{"types": [{"id": 4, "name": "Mai"}]}` at
// `/api/v1/transport/vehicle-types`, and the expected request is a POST to
// `/api/v1/transport/vehicle-types/4/delete`.
inline std::vector<WriteRow> transportDeleteRows()
{
    using namespace transport;
    // A new page that follows the pattern needs one more entry here; one with another button name,
    // answer shape or delete path needs a row of its own in travelWriteRows.
    const TransportDelete pages[] = {
        {"transport vehicles: delete", "vehicles", "vehicles", transportPage<TransportVehiclesPage>,
         "transport.vehicles.manage"},
        {"transport vehicle types: delete", "vehicle-types", "types",
         transportPage<TransportVehicleTypesPage>, "transport.vehicles.manage"},
        {"transport drivers: delete", "drivers", "drivers", transportPage<TransportDriversPage>,
         "transport.drivers.manage"},
        {"transport customers: delete", "customers", "customers",
         transportPage<TransportCustomersPage>, "transport.customers.manage"},
        {"transport places: delete", "locations", "locations",
         transportPage<TransportLocationsPage>, "transport.locations.manage"},
        {"transport routes: delete", "routes", "routes", transportPage<TransportRoutesPage>,
         "transport.cms.manage"},
        {"transport price lists: delete", "price-lists", "lists",
         transportPage<TransportPriceListsPage>, "transport.pricing.manage"},
        {"transport extras: delete", "extras", "extras", transportPage<TransportExtrasPage>,
         "transport.pricing.manage"},
        {"transport coupons: delete", "coupons", "coupons",
         keyedTransportPage<TransportCouponsPage>, "transport.pricing.manage"},
        {"transport services: delete", "services", "services", transportPage<TransportServicesPage>,
         "transport.cms.manage"},
        {"transport questions: delete", "faqs", "faqs", keyedTransportPage<TransportFaqsPage>,
         "transport.cms.manage"},
        {"transport testimonials: delete", "testimonials", "testimonials",
         keyedTransportPage<TransportTestimonialsPage>, "transport.cms.manage"},
    };
    std::vector<WriteRow> rows;
    for (const TransportDelete &d : pages) {
        // Built outside the set-up because it serves twice: as the path the list is read from and
        // as the start of the delete path.
        const QString list = u"/api/v1/transport/"_s + QLatin1StringView(d.resource);
        // `d` refers to an element of the local array, but the capture copies the whole struct. A
        // capture by reference would dangle as soon as this function returns, well before the row
        // runs.
        rows.push_back(
            {d.name,
             [d, list](Program &p) {
                 // One record shape does for all these pages: an id for the path and a name. The 4
                 // must stay equal to the one in the delete path below.
                 loads(
                     p, list,
                     json::object{{d.key, json::array{json::object{{"id", 4}, {"name", "Mai"}}}}});
                 // The page is made here and not in the table, since its repository belongs to the
                 // Program that the row is run with.
                 p.showPage(d.page(p, Program::everyRight({QLatin1StringView(d.right)})));
             },
             u"transportDeleteButton"_s, "POST", list + u"/4/delete"_s, true});
    }
    return rows;
}

// The removal of each stored picture of the tour branding page.
inline std::vector<WriteRow> brandingRemoveRows()
{
    // The second text drives the whole row. `favicon` gives the picture
    // `/uploads/tour/branding/favicon.png`, the settings member `favicon` with the value
    // `favicon.png`, the button `faviconRemove` and the path
    // `/api/v1/tour/settings/remove-favicon`.
    const std::pair<const char *, const char *> pictures[] = {
        {"tour branding: remove the logo", "logo"},
        {"tour branding: remove the favicon", "favicon"},
    };
    std::vector<WriteRow> rows;
    for (const auto &[name, kind] : pictures) {
        // A QString of its own, so the set-up can hold a copy and the button name and path can be
        // joined from the same value.
        const QString which = QLatin1StringView(kind);
        rows.push_back(
            {name,
             [which](Program &p) {
                 // Gives a request for the stored picture an answer. The bytes are not an image
                 // despite the declared type, so these rows cannot be used to check how the
                 // picture is drawn.
                 p.server.on("GET", u"/uploads/tour/branding/%1.png"_s.arg(which),
                             Reply::raw(QByteArray("not really a picture"), "image/png"));
                 // Just the picture under test is set; the other is absent from the settings. JSON
                 // keys and values are built from std::string here, hence the conversions.
                 loads(p, u"/api/v1/tour/settings"_s,
                       json::object{{which.toStdString(), (which + u".png"_s).toStdString()}});
                 p.showPage(new TourSettingsPage(Program::everyRight({u"tour.settings.manage"_s}),
                                                 u"admin/tour/settings"_s, p.repos.tour));
             },
             which + u"Remove"_s, "POST", u"/api/v1/tour/settings/remove-"_s + which});
    }
    return rows;
}

// The travel area's contribution to the table, called through writeRows. Rows that leave out the
// last members of WriteRow get the defaults declared there, so changing a default changes many
// rows here at once.
inline std::vector<WriteRow> travelWriteRows()
{
    // A vector filled from a braced list copies its elements, so WriteRow and the set-ups inside
    // it have to be copyable.
    std::vector<WriteRow> rows{
        {"tour operation: manifest check-in",
         [](Program &p) {
             // The passengers are grouped under the booking's id written as text, because JSON
             // member names are strings: booking 15 finds its passengers under "15". Neither of
             // the two is checked in, and the expected path names 8001, so the press has to act on
             // the first.
             p.server.on(
                 "GET", u"/api/v1/tour/operations/7/manifest"_s,
                 Reply::ok(json::object{
                     {"bookings", json::array{json::object{{"id", 15},
                                                           {"booking_code", "TB-1"},
                                                           {"client_name", "Mai"},
                                                           {"adults", 2}}}},
                     {"passengersByBooking",
                      json::object{
                          {"15", json::array{json::object{{"id", 8001},
                                                          {"full_name", "Mai"},
                                                          {"checked_in_at", nullptr}},
                                             json::object{{"id", 8002},
                                                          {"full_name", "Lan"},
                                                          {"checked_in_at", nullptr}}}}}}}));
             // The tab is shown by itself, without the operation page around it. Its 7 selects the
             // operation and must match the path served above.
             p.showPage(new ManifestTab(p.repos.tour, 7));
         },
         u"checkinButton"_s, "POST", u"/api/v1/tour/operations/check-in/8001"_s, false, false},
        {"tour operation: delete a cost",
         [](Program &p) {
             // The delete path holds the cost's own id, 3, and not the operation's 7. An empty
             // vendor list is enough, as the row does not edit a cost.
             loads(p, u"/api/v1/tour/operations/7/costing"_s,
                   json::object{{"costs", json::array{json::object{{"id", 3},
                                                                   {"cost_type", "Xe đưa đón"},
                                                                   {"estimated_amount", 1500000}}}},
                                {"vendors", json::array{}}});
             p.showPage(new CostingTab(p.repos.tour, 7));
         },
         u"deleteCostButton"_s, "DELETE", u"/api/v1/tour/operations/costs/3"_s},
        {"transport price list: delete an item",
         [](Program &p) {
             // Two ids are in play: 4 is the price list that is read, and 8 the item inside it.
             // The delete path is built from the item alone, so a mix-up of the two would show as
             // `items/4/delete`.
             loads(
                 p, u"/api/v1/transport/price-lists/4"_s,
                 json::object{{"items", json::array{json::object{{"id", 8}, {"price", 250000}}}}});
             p.showPage(new transport::TransportPriceListDetailPage(
                 Program::everyRight({u"transport.pricing.manage"_s}), p.repos.transport, 4));
         },
         u"transportDeleteButton"_s, "POST", u"/api/v1/transport/price-lists/items/8/delete"_s},
        {"transport booking: delete a charge item", showTransportBooking, u"bookingDeleteItem"_s,
         "POST", u"/api/v1/transport/bookings/items/31/delete"_s},
        {"transport booking: delete a passenger", showTransportBooking, u"bookingDeletePassenger"_s,
         "POST", u"/api/v1/transport/bookings/passengers/41/delete"_s},
        {"transport booking: make the CRM invoice", showTransportBooking, u"bookingInvoice"_s,
         "POST", u"/api/v1/transport/bookings/5/invoice"_s},
        {"transport settings: save",
         [](Program &p) {
             // No stored values: the form is saved as it comes up. Reading and saving share one
             // path and differ in the method, GET against POST.
             p.server.on("GET", u"/api/v1/transport/settings"_s,
                         Reply::ok(json::object{{"values", json::object{}}}));
             p.showPage(new transport::TransportSettingsPage(
                 Program::everyRight({u"transport.settings.manage"_s}),
                 u"admin/transport/settings"_s, p.repos.transport));
         },
         u"transportSettingsSave"_s, "POST", u"/api/v1/transport/settings"_s, false, false},
        // A save that went through clears the picked files: a logo is picked again.
        {"tour branding: save",
         [](Program &p) {
             loads(p, u"/api/v1/tour/settings"_s, json::object{});
             // The last argument takes the place of the real file choice, so pressing `logoPick`
             // yields `logo.png` without a dialog that would wait for a user.
             p.showPage(new TourSettingsPage(Program::everyRight({u"tour.settings.manage"_s}),
                                             u"admin/tour/settings"_s, p.repos.tour,
                                             [](QStringList e) { return pickLogo(std::move(e)); }));
             // The logo is picked after the settings have been read once, so the pick lands in a
             // form that is already loaded. If the read does not come in time, the macro records
             // the failure and leaves the set-up before the press.
             QTRY_COMPARE(p.reads(), 1);
             p.press(u"logoPick"_s);
         },
         u"brandingSave"_s, "POST", u"/api/v1/tour/settings"_s, false, true, json::object{},
         [](Program &p) { p.press(u"logoPick"_s); }},
        {"tours: delete",
         [](Program &p) {
             // The tour list has its own answer shape, with `items` and `total` at the top and no
             // `data` or `pager`, so tourListOf does not fit. The right given is the one for
             // deleting, not a general manage right.
             showTourList<TourListPage>(
                 p, u"/api/v1/tour/tours"_s,
                 json::object{{"items", json::array{json::object{{"id", 4}, {"name", "Huế"}}}},
                              {"total", 1}},
                 u"tour.tours.delete"_s);
         },
         u"deleteTourButton"_s, "DELETE", u"/api/v1/tour/tours/4"_s, true},
        {"tour vendors: delete",
         [](Program &p) {
             // tourListOf adds the id 4 that the expected path ends with; the record here needs
             // just the field that names it.
             showTourList<VendorsPage>(p, u"/api/v1/tour/vendors"_s,
                                       tourListOf({{"vendor_name", "Xe Hoàng Long"}}),
                                       u"tour.vendors.manage"_s);
         },
         u"deleteVendorButton"_s, "DELETE", u"/api/v1/tour/vendors/4"_s, true},
        {"tour coupons: delete",
         [](Program &p) {
             showTourList<CouponsPage>(p, u"/api/v1/tour/coupons"_s,
                                       tourListOf({{"code", "TET2027"}}), u"tour.coupons.manage"_s);
         },
         u"deleteCouponButton"_s, "DELETE", u"/api/v1/tour/coupons/4"_s, true},
        {"tour pricing rules: delete",
         [](Program &p) {
             // Rules and tours come side by side under `data`, without a pager, so the answer is
             // written out in full. The tours may be empty, since the rule is deleted and not
             // edited.
             showTourList<TourPricingRulesPage>(
                 p, u"/api/v1/tour/pricing-rules"_s,
                 json::object{
                     {"data", json::object{{"rules", json::array{json::object{
                                                         {"id", 4}, {"name", "Cuối tuần"}}}},
                                           {"tours", json::array{}}}}},
                 u"tour.pricing.manage"_s);
         },
         u"deletePricingRuleButton"_s, "DELETE", u"/api/v1/tour/pricing-rules/4"_s, true},
        {"tour departures: delete",
         [](Program &p) {
             // This page has a second address to read from, for its form. It gets an empty object,
             // so that a request there is answered too.
             p.server.on("GET", u"/api/v1/tour/departures/form"_s, Reply::ok(json::object{}));
             showTourList<DeparturesPage>(
                 p, u"/api/v1/tour/departures"_s,
                 tourListOf({{"tour_name", "Hạ Long"}, {"departure_date", "2027-07-01"}}),
                 u"tour.departures.manage"_s);
         },
         u"deleteDepartureButton"_s, "DELETE", u"/api/v1/tour/departures/4"_s, true},
        {"tour departures: recount the seats",
         [](Program &p) {
             // The same page, record and right as in the delete row before. What differs is the
             // button and the request: a POST to `departures/4/recalculate-slots`, which keeps the
             // record.
             p.server.on("GET", u"/api/v1/tour/departures/form"_s, Reply::ok(json::object{}));
             showTourList<DeparturesPage>(
                 p, u"/api/v1/tour/departures"_s,
                 tourListOf({{"tour_name", "Hạ Long"}, {"departure_date", "2027-07-01"}}),
                 u"tour.departures.manage"_s);
         },
         u"recalculateDepartureButton"_s, "POST", u"/api/v1/tour/departures/4/recalculate-slots"_s},
        {"tour schedules: delete",
         [](Program &p) {
             // Here `data` is the list itself, not an object with `items`. Schedules have no right
             // of their own in this row: it is the departures right that allows the delete.
             showTourList<SchedulesPage>(
                 p, u"/api/v1/tour/schedules"_s,
                 json::object{
                     {"data", json::array{json::object{{"id", 4}, {"name", "Cuối tuần"}}}}},
                 u"tour.departures.manage"_s);
         },
         u"deleteScheduleButton"_s, "DELETE", u"/api/v1/tour/schedules/4"_s, true},
        {"tour routes: delete",
         [](Program &p) {
             // Like departures, routes have a form address beside the list, answered here with an
             // empty object.
             p.server.on("GET", u"/api/v1/tour/routes/form"_s, Reply::ok(json::object{}));
             showTourList<RoutesPage>(p, u"/api/v1/tour/routes"_s,
                                      tourListOf({{"tour_name", "Huế"}}), u"tour.routes.manage"_s);
         },
         u"deleteRouteButton"_s, "DELETE", u"/api/v1/tour/routes/4"_s, true},
        {"tour places: delete",
         [](Program &p) {
             showTourList<LocationsPage>(p, u"/api/v1/tour/locations"_s,
                                         tourListOf({{"name", "Huế"}}), u"tour.locations.manage"_s);
         },
         u"deleteLocationButton"_s, "DELETE", u"/api/v1/tour/locations/4"_s, true},
        {"tour places: add the popular places",
         [](Program &p) {
             // Filling in the popular places concerns the whole collection, so the expected path
             // carries no id. Record 4 just gives the page a list that is not empty.
             showTourList<LocationsPage>(p, u"/api/v1/tour/locations"_s,
                                         tourListOf({{"name", "Huế"}}), u"tour.locations.manage"_s);
         },
         u"seedPopularButton"_s, "POST", u"/api/v1/tour/locations/seed-popular"_s, true},
        {"tour places: add the provinces",
         [](Program &p) {
             showTourList<LocationsPage>(p, u"/api/v1/tour/locations"_s,
                                         tourListOf({{"name", "Huế"}}), u"tour.locations.manage"_s);
         },
         u"seedVnButton"_s, "POST", u"/api/v1/tour/locations/seed-vn-provinces"_s, true},
        {"tour resources: delete",
         [](Program &p) {
             // `guides` occurs in the path read, in the argument that tells ResourceList which
             // kind to show, and in the delete path. The three have to agree, or the list reads an
             // address that was given no answer.
             loads(p, u"/api/v1/tour/resources/guides"_s,
                   json::object{
                       {"items", json::array{json::object{{"id", 4}, {"name", "Lê Minh"}}}}});
             p.showPage(new ResourceList(
                 p.repos.tour, Program::everyRight({u"tour.operations.manage"_s}), u"guides"_s));
         },
         u"deleteResourceButton"_s, "DELETE", u"/api/v1/tour/resources/guides/4"_s, true},
        {"tour bookings: delete",
         [](Program &p) {
             // The delete is shown to someone with the edit right for bookings; the row needs no
             // separate delete right.
             p.server.on("GET", u"/api/v1/tour/bookings/form"_s, Reply::ok(json::object{}));
             showTourList<TourBookingsPage>(p, u"/api/v1/tour/bookings"_s,
                                            tourListOf({{"booking_code", "TB-4"}}),
                                            u"tour.bookings.edit"_s);
         },
         u"deleteBookingButton"_s, "DELETE", u"/api/v1/tour/bookings/4"_s, true},
        {"tour distribution: revoke a key",
         [](Program &p) {
             // Revoking is a POST on the key's record and not a DELETE. The record is given as
             // active, the state in which there is something to revoke.
             showTourList<DistributionPage>(
                 p, u"/api/v1/tour/distribution"_s,
                 json::object{
                     {"data",
                      json::object{{"items", json::array{json::object{{"id", 4},
                                                                      {"partner_name", "Klook"},
                                                                      {"status", "active"}}}}}}},
                 u"tour.ota.manage"_s);
         },
         u"revokeKeyButton"_s, "POST", u"/api/v1/tour/distribution/4/revoke"_s, true},
        {"tour agent rates: delete",
         [](Program &p) {
             // The rates are read under agent 9 but deleted by their own id: the path is
             // `agents/rates/4`, with no agent in it. The agent's id must match the object passed
             // to the dialog below.
             loads(p, u"/api/v1/tour/agents/9/rates"_s,
                   json::object{{"rates", json::array{json::object{{"id", 4}, {"net_price", 1}}}}});
             // Detached for the same reason as the booking dialog: the set-up has to return while
             // the dialog is open.
             runDetached(showAgentRates(&p.window, p.repos.tour,
                                        json::object{{"id", 9}, {"name", "Vietravel"}}, true));
         },
         u"deleteRateButton"_s, "DELETE", u"/api/v1/tour/agents/rates/4"_s},
        // On the operation's page, which loads the operation again after a removal.
        {"tour operation: unassign",
         [](Program &p) {
             // The assignments sit two levels deep, in an `assignments` list inside an
             // `assignments` object. The path uses the assignment's id 4; the guide, the departure
             // 501 and the operation 7 do not appear in it.
             loads(p, u"/api/v1/tour/operations/7"_s,
                   json::object{
                       {"data", json::object{
                                    {"departure", json::object{{"id", 501}}},
                                    {"assignments",
                                     json::object{{"assignments",
                                                   json::array{json::object{
                                                       {"id", 4},
                                                       {"resource_type", "guide"},
                                                       {"resource_name", "Lê Thị Hoa"}}}}}}}}});
             p.showPage(new OperationDetailPage(p.repos.tour, 7));
             QTabBar *tabs = nullptr;
             // Waits for two things at once: the tab bar is on screen and the operation has been
             // read. The assignment sits inside the condition, so the search is repeated on each
             // try. On a timeout the macro leaves the set-up, and the null pointer is not used
             // below.
             QTRY_VERIFY((tabs = p.shown<QTabBar>(u"operationTabs"_s)) && p.reads() == 1);
             // Tabs count from 0, so this opens the fourth, where the unassign button is pressed.
             // Moving a tab in front of it means changing this number.
             tabs->setCurrentIndex(3);
         },
         u"unassignButton"_s, "DELETE", u"/api/v1/tour/operations/assignments/4"_s},
        {"tour channel hub: resolve a conflict", showHubConflict, u"hubResolve"_s, "POST",
         u"/api/v1/tour/distribution/hub/conflicts/3/resolve"_s},
        {"tour channel hub: ignore a conflict", showHubConflict, u"hubIgnore"_s, "POST",
         u"/api/v1/tour/distribution/hub/conflicts/3/resolve"_s},
        {"transport bookings: delete",
         [](Program &p) {
             // The transport list answers under `bookings` with a booking number and a status. Id
             // 4 keeps this record apart from booking 5, which the dialog rows use.
             loads(p, u"/api/v1/transport/bookings"_s,
                   json::object{{"bookings", json::array{json::object{{"id", 4},
                                                                      {"booking_no", "TB-0004"},
                                                                      {"status", "pending"}}}}});
             p.showPage(new transport::TransportBookingsPage(
                 Program::everyRight({u"transport.bookings.delete"_s}), p.repos.transport));
         },
         u"transportDeleteButton"_s, "POST", u"/api/v1/transport/bookings/4/delete"_s, true},
        {"tour pictures: upload",
         [](Program &p) {
             // An empty library will do, as an upload starts from the picked file and not from a
             // listed record.
             loads(p, u"/api/v1/tour/media"_s, json::object{{"items", json::array{}}});
             p.showPage(new MediaPage(Program::everyRight({u"tour.media.manage"_s}),
                                      u"admin/tour/media"_s, p.repos.tour,
                                      [](PickOptions o) { return pickPicture(std::move(o)); }));
         },
         u"mediaUpload"_s, "POST", u"/api/v1/tour/media/upload"_s},
        {"tour operation: save",
         [](Program &p) {
             // The smallest operation that the page is given here: a departure and nothing
             // assigned. Saving sends a PUT to the very path that was read.
             loads(p, u"/api/v1/tour/operations/7"_s,
                   json::object{{"data", json::object{{"departure", json::object{{"id", 501}}}}}});
             p.showPage(new OperationDetailPage(p.repos.tour, 7));
         },
         u"saveOperationButton"_s, "PUT", u"/api/v1/tour/operations/7"_s, false, false},
        // A download: the voucher is read once, saved nowhere here.
        {"tour operation: voucher PDF",
         [](Program &p) {
             loads(p, u"/api/v1/tour/operations/7"_s,
                   json::object{{"data", json::object{{"departure", json::object{{"id", 501}}}}}});
             // The last argument replaces the saving of the file. It drops the bytes and reports
             // `/tmp/` plus the name, so nothing is written. The lambda captures nothing and takes
             // its arguments by value, which lets the coroutine's frame hold all it needs even if
             // the lambda object is gone.
             p.showPage(new OperationDetailPage(
                 p.repos.tour, 7, [](QString name, QByteArray) -> QCoro::Task<QString> {
                     co_return u"/tmp/"_s + name;
                 }));
         },
         u"voucherPdfButton"_s, "GET", u"/api/v1/tour/operations/7/voucher"_s, false, false,
         json::object{{"pdf_base64", "JVBERi0xLjQK"}, {"filename", "voucher.pdf"}}},
    };
    // The returned vector lives until the loop ends, and taking its rows by plain reference allows
    // them to be moved out instead of copied.
    for (WriteRow &row : transportDeleteRows())
        rows.push_back(std::move(row));
    // Generated rows come last, after the written ones, so adding a row above does not disturb
    // their order among themselves.
    for (WriteRow &row : brandingRemoveRows())
        rows.push_back(std::move(row));
    return rows;
}

} // namespace programtest
