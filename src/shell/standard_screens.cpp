/*
 * Builds the one table that ties a route such as "crm/lead" to a page name, a flag and a factory
 * that makes the page. A factory gets a RouteContext, from which it takes a repository and often
 * the session, plus a 64-bit id, and returns a new widget. Rows whose page takes exactly
 * repository, session and record id get their factory from recordScreen; the others spell out a
 * lambda because their arguments or the meaning of the id differ. The flag is true in just those
 * rows whose factory uses the id, so the two must change together.
 */
#include "shell/screen_table.h"

#include "modules/crm/companies/company_detail_page.h"
#include "modules/crm/contacts/contact_detail_page.h"
#include "modules/crm/leads/lead_detail_page.h"
#include "modules/crm/projects/project_detail_page.h"
#include "modules/crm/sales/contracts/contract_detail_page.h"
#include "modules/crm/sales/credit_notes/credit_note_detail_page.h"
#include "modules/crm/sales/estimate_detail_page.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/crm/sales/proposals/proposal_detail_page.h"
#include "modules/crm/surveys/survey_results_page.h"
#include "modules/pms/bookings/booking_detail_page.h"
#include "modules/pms/bookings/bookings_links.h"
#include "modules/pms/groups/booking_group_detail_page.h"
#include "modules/pms/groups/booking_groups_page.h"
#include "modules/pms/hotels/hotel_form_page.h"
#include "modules/pms/hotels/hotel_staff_page.h"
#include "modules/pms/pricing/pricing_forecast_page.h"
#include "modules/pms/pricing/pricing_rule_form_page.h"
#include "modules/pms/roomtypes/room_form_page.h"
#include "modules/pms/roomtypes/room_type_content_page.h"
#include "modules/pms/roomtypes/room_type_form_page.h"
#include "modules/restaurant/bills/bill_detail_page.h"
#include "modules/restaurant/dayclose/day_close_page.h"
#include "modules/restaurant/pos/pos_order_page.h"
#include "modules/tour/distribution/hub_page.h"
#include "modules/tour/operations/operation_detail_page.h"
#include "modules/tour/resources/resources_page.h"
#include "modules/transport/pricelists/price_list_detail_page.h"
#include "shell/route_context.h"
#include "shell/session_repositories.h"

using namespace Qt::StringLiterals;

namespace {

// A screen of one record whose page takes its module's repository, the session and the id.
template<typename Page, auto Repository>
ScreenFactory recordScreen()
{
    // Nothing is captured: the page type and the repository member are fixed at compile time, and
    // the context is used only during the call, so the stored factory can't hold on to an old
    // session.
    return [](const RouteContext &c, qint64 id) -> QWidget * {
        // Repository is a pointer to member, applied to the repositories of this call. With
        // CompanyDetailPage and &SessionRepositories::crm, id 12 gives new
        // CompanyDetailPage(c.repos.crm, c.ctx, 12). A page with another argument order or without
        // the session can't use this template.
        return new Page(c.repos.*Repository, c.ctx, id);
    };
}

} // namespace

// Every screen a page pushes over the window, with the page it builds. A screen that shows no
// record (a new record's form, a list of its own) ignores the id.
const ScreenTable &ScreenTable::standard()
{
    // The local static is built on the first call, and C++ makes that safe even when several
    // threads arrive together. The rows hold no repository or session, so one table serves every
    // later call.
    static const ScreenTable table({
        // Hotel.
        {u"pms/booking"_s, u"BookingDetailPage"_s, true,
         recordScreen<BookingDetailPage, &SessionRepositories::pms>()},
        {u"pms/booking-form"_s, u"BookingFormPage"_s, false,
         [](const RouteContext &c, qint64) {
             // The booking form comes from a helper that is told how to open, here for a new
             // booking, rather than from a constructor.
             return bookings_links::newForm(c.repos.pms, bookings_links::FormOpening::newBooking());
         }},
        {u"pms/booking-groups"_s, u"BookingGroupsPage"_s, false,
         [](const RouteContext &c, qint64) { return new BookingGroupsPage(c.repos.pms, c.ctx); }},
        {u"pms/booking-group"_s, u"BookingGroupDetailPage"_s, true,
         recordScreen<BookingGroupDetailPage, &SessionRepositories::pms>()},
        {u"pms/hotel-form"_s, u"HotelFormPage"_s, false,
         [](const RouteContext &c, qint64) { return new HotelFormPage(c.repos.pms); }},
        {u"pms/hotel-staff"_s, u"HotelStaffPage"_s, true,
         [](const RouteContext &c, qint64 id) {
             // The id is the hotel's. A factory receives no text besides the context, so the last
             // argument has no name from the route to carry.
             return new HotelStaffPage(c.repos.pms, id, QString());
         }},
        {u"pms/room-type-form"_s, u"RoomTypeFormPage"_s, false,
         [](const RouteContext &c, qint64) { return new RoomTypeFormPage(c.repos.pms); }},
        {u"pms/room-form"_s, u"RoomFormPage"_s, true,
         [](const RouteContext &c, qint64 roomTypeId) {
             // A form that still needs an id: it is the room type's, not a room's, and goes third.
             // Opening this route with 7 passes 7 as roomTypeId, while the second argument stays
             // default-initialised.
             return new RoomFormPage(c.repos.pms, {}, roomTypeId);
         }},
        {u"pms/room-type-content"_s, u"RoomTypeContentPage"_s, true,
         [](const RouteContext &c, qint64 roomTypeId) {
             // pickLocalFile is handed over without being called, so building the page does not
             // itself pick a file.
             return new RoomTypeContentPage(c.repos.pms, c.ctx, roomTypeId, QString(),
                                            pickLocalFile);
         }},
        {u"pms/pricing-rule-form"_s, u"PricingRuleFormPage"_s, false,
         [](const RouteContext &c, qint64) {
             // No existing rule is named here: the last argument is an empty optional and the
             // incoming id is dropped.
             return new PricingRuleFormPage(c.repos.pms, {}, std::nullopt);
         }},
        {u"pms/pricing-forecast"_s, u"PricingForecastPage"_s, true,
         [](const RouteContext &c, qint64 roomTypeId) {
             // The forecast is opened for a room type, so the id must not be that of a pricing
             // rule.
             return new PricingForecastPage(c.repos.pms, roomTypeId, QString());
         }},
        // CRM.
        {u"crm/company"_s, u"CompanyDetailPage"_s, true,
         recordScreen<CompanyDetailPage, &SessionRepositories::crm>()},
        {u"crm/contact"_s, u"ContactDetailPage"_s, true,
         recordScreen<ContactDetailPage, &SessionRepositories::crm>()},
        {u"crm/lead"_s, u"LeadDetailPage"_s, true,
         recordScreen<LeadDetailPage, &SessionRepositories::crm>()},
        {u"crm/project"_s, u"ProjectDetailPage"_s, true,
         recordScreen<ProjectDetailPage, &SessionRepositories::crm>()},
        {u"crm/invoice"_s, u"InvoiceDetailPage"_s, true,
         recordScreen<InvoiceDetailPage, &SessionRepositories::crm>()},
        {u"crm/estimate"_s, u"EstimateDetailPage"_s, true,
         recordScreen<EstimateDetailPage, &SessionRepositories::crm>()},
        {u"crm/credit-note"_s, u"CreditNoteDetailPage"_s, true,
         recordScreen<CreditNoteDetailPage, &SessionRepositories::crm>()},
        {u"crm/proposal"_s, u"ProposalDetailPage"_s, true,
         recordScreen<ProposalDetailPage, &SessionRepositories::crm>()},
        {u"crm/contract"_s, u"ContractDetailPage"_s, true,
         recordScreen<ContractDetailPage, &SessionRepositories::crm>()},
        {u"crm/survey-results"_s, u"SurveyResultsPage"_s, true,
         [](const RouteContext &c, qint64 id) { return new SurveyResultsPage(c.repos.crm, id); }},
        // Restaurant.
        {u"restaurant/bill"_s, u"BillDetailPage"_s, true,
         [](const RouteContext &c, qint64 id) { return new BillDetailPage(c.repos.rest, id); }},
        {u"restaurant/order"_s, u"PosOrderPage"_s, true,
         recordScreen<PosOrderPage, &SessionRepositories::rest>()},
        {u"restaurant/day-close"_s, u"DayClosePage"_s, true,
         [](const RouteContext &c, qint64 outletId) {
             // The id names the outlet, not a record of a day close.
             return new DayClosePage(c.repos.rest, c.ctx, outletId);
         }},
        // Tour and transport.
        {u"tour/operation"_s, u"OperationDetailPage"_s, true,
         [](const RouteContext &c, qint64 id) {
             // This page takes no session, which recordScreen would always pass.
             return new OperationDetailPage(c.repos.tour, id);
         }},
        {u"tour/resources"_s, u"ResourcesPage"_s, false,
         [](const RouteContext &c, qint64) {
             // The page needs a starting kind, and the route brings none, so the first in the list
             // is used. constFirst requires a non-empty list, so kinds() must keep at least one
             // entry.
             return new ResourcesPage(c.repos.tour, c.ctx, ResourcesPage::kinds().constFirst());
         }},
        {u"tour/distribution-hub"_s, u"HubPage"_s, false,
         [](const RouteContext &c, qint64) { return new HubPage(c.ctx, c.repos.tour); }},
        {u"transport/price-list"_s, u"TransportPriceListDetailPage"_s, true,
         [](const RouteContext &c, qint64 id) {
             // A free function makes this page, and its result must convert to the widget pointer
             // a ScreenFactory returns.
             return transport::priceListDetailScreen(c.repos.transport, c.ctx, id, QString());
         }},
    });
    // The reference stays valid after the return because the table has static storage, so callers
    // need no copy.
    return table;
}
