/*
 * Defines the console's route table, pairing each route key with the function that builds its
 * page. RouteTable::content() finds an entry by the selected node's route and calls its factory
 * with the current RouteContext, from which the factory picks the constructor arguments its page
 * needs. All entries here have a factory, so the web link page appears only for a node without a
 * route or with a key that is not listed. Each factory creates a fresh page and passes no parent,
 * so placing and owning the page is up to the caller.
 */
#include "shell/route_table.h"

#include "modules/affiliate/affiliate_page.h"
#include "modules/ai/ai_page.h"
#include "modules/apiadmin/api_admin_page.h"
#include "modules/backup/backup_page.h"
#include "modules/crm/activities/activities_page.h"
#include "modules/crm/companies/companies_page.h"
#include "modules/crm/contacts/contacts_page.h"
#include "modules/crm/dashboard/crm_dashboard_page.h"
#include "modules/crm/exports/exports_page.h"
#include "modules/crm/goals/goals_page.h"
#include "modules/crm/notifications/notifications_page.h"
#include "modules/crm/pipeline/dashboard/pipeline_dashboard_page.h"
#include "modules/crm/pipeline/leadlist/pipeline_leads_page.h"
#include "modules/crm/pipeline/nurture/pipeline_nurture_page.h"
#include "modules/crm/pipeline/pipeline_board_page.h"
#include "modules/crm/pipeline/pipelines_page.h"
#include "modules/crm/pipeline/reports/pipeline_reports_page.h"
#include "modules/crm/pipeline/rules/pipeline_assignment_page.h"
#include "modules/crm/pipeline/sources/pipeline_sources_page.h"
#include "modules/crm/projects/projects_page.h"
#include "modules/crm/reports/crm_reports_page.h"
#include "modules/crm/sales/contracts/contracts_page.h"
#include "modules/crm/sales/credit_notes/credit_notes_page.h"
#include "modules/crm/sales/estimates_page.h"
#include "modules/crm/sales/expenses/expenses_page.h"
#include "modules/crm/sales/invoices_page.h"
#include "modules/crm/sales/payments_page.h"
#include "modules/crm/sales/proposals/proposals_page.h"
#include "modules/crm/settings/crm_settings_page.h"
#include "modules/crm/surveys/surveys_page.h"
#include "modules/crm/tasks/tasks_page.h"
#include "modules/dashboard/home_dashboard_page.h"
#include "modules/doc/doc_page.h"
#include "modules/einvoice/einvoice_page.h"
#include "modules/feedback/feedback_page.h"
#include "modules/pms/bookings/bookings_page.h"
#include "modules/pms/calendar/calendar_page.h"
#include "modules/pms/channels/channel_manager_page.h"
#include "modules/pms/data/data_control_page.h"
#include "modules/pms/engine/booking_engine_page.h"
#include "modules/pms/engine/translations_page.h"
#include "modules/pms/frontdesk/front_desk_dashboard_page.h"
#include "modules/pms/hotels/hotels_page.h"
#include "modules/pms/notifications/notification_settings_page.h"
#include "modules/pms/pricing/pricing_rules_page.h"
#include "modules/pms/rates/rates_page.h"
#include "modules/pms/reports/reports_page.h"
#include "modules/pms/reviews/reviews_page.h"
#include "modules/pms/roomtypes/room_types_page.h"
#include "modules/pms/services/service_catalog_page.h"
#include "modules/reminder/reminder_page.h"
#include "modules/restaurant/bills/bills_page.h"
#include "modules/restaurant/dashboard/dashboard_page.h"
#include "modules/restaurant/menu/menu_page.h"
#include "modules/restaurant/pos/pos_page.h"
#include "modules/restaurant/promotions/promotions_page.h"
#include "modules/restaurant/reports/restaurant_reports_page.h"
#include "modules/restaurant/reservations/reservations_page.h"
#include "modules/restaurant/reviews/reviews_page.h"
#include "modules/restaurant/setup/outlets_page.h"
#include "modules/restaurant/setup/printers_page.h"
#include "modules/restaurant/setup/tables_page.h"
#include "modules/restaurant/shifts/shifts_page.h"
#include "modules/restaurant/stock/documents/inventory_documents_page.h"
#include "modules/restaurant/stock/inventory_items_page.h"
#include "modules/restaurant/stock/inventory_stock_page.h"
#include "modules/restaurant/stock/inventory_suppliers_page.h"
#include "modules/settings/settings_page.h"
#include "modules/termpages/term_pages_page.h"
#include "modules/ticket/ticket_page.h"
#include "modules/tour/agents/agents_page.h"
#include "modules/tour/bookings/tour_bookings_page.h"
#include "modules/tour/branding/settings_page.h"
#include "modules/tour/coupons/coupons_page.h"
#include "modules/tour/dashboard/tour_dashboard_page.h"
#include "modules/tour/departures/departures_page.h"
#include "modules/tour/distribution/distribution_page.h"
#include "modules/tour/media/media_page.h"
#include "modules/tour/operations/operations_page.h"
#include "modules/tour/places/locations_page.h"
#include "modules/tour/places/routes_page.h"
#include "modules/tour/pricing/pricing_rules_page.h"
#include "modules/tour/reconciliation/reconciliation_page.h"
#include "modules/tour/reports/tour_reports_page.h"
#include "modules/tour/schedules/schedules_page.h"
#include "modules/tour/tours/tour_list_page.h"
#include "modules/tour/vendors/vendors_page.h"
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
#include "modules/transport/pricelists/price_lists_page.h"
#include "modules/transport/settings/settings_page.h"
#include "modules/transport/vehicles/vehicles_page.h"
#include "shell/route_context.h"
#include "shell/session_repositories.h"

using namespace Qt::StringLiterals;

// Every route key of the console with the page it opens. The comment of an entry without a
// factory names the values its page is built with (ctx: the ModuleContext, key: the route key,
// go: goToRoute, tick: the hotel event counter, url: the entry's web address, then the
// repository of `repos`); a page, once built, fills in its factory:
//
//   {u"admin/crm/contacts"_s, u"ContactsPage"_s,
//    [](const RouteContext &c) { return new ContactsPage(c.ctx, c.key, c.repos.crm); }},
const RouteTable &RouteTable::standard()
{
    // Built on the first call and kept until the program ends; C++ guarantees that a
    // function-local static is initialised once, even if several threads arrive together. The
    // lambdas capture nothing, so the table holds no session, repository or context, and the same
    // table serves one session after another. Everything that belongs to a session arrives through
    // the RouteContext at the moment a page is built.
    static const RouteTable table({
        // Home and hotel front desk.
        {u"admin/dashboard"_s, u"HomeDashboardPage"_s,
         [](const RouteContext &c) { return new HomeDashboardPage(c.goToRoute, c.repos.dash); }},
        {u"admin/pms/dashboard"_s, u"DashboardPage"_s,
         [](const RouteContext &c) {
             // The event counter goes to three pages only: this one, BookingsPage and
             // CalendarPage. The context is const, but its tick and repos members are references,
             // so a page can still receive them as modifiable objects. goToRoute lets the page
             // move the selection to another menu leaf.
             return new DashboardPage(c.ctx, c.goToRoute, c.tick, c.repos.pms);
         }},
        {u"admin/pms/bookings"_s, u"BookingsPage"_s,
         [](const RouteContext &c) { return new BookingsPage(c.ctx, c.tick, c.repos.pms); }},
        {u"admin/pms/calendar"_s, u"CalendarPage"_s,
         [](const RouteContext &c) { return new CalendarPage(c.ctx, c.tick, c.repos.pms); }},
        {u"admin/pms/data"_s, u"DataControlPage"_s,
         [](const RouteContext &c) { return new DataControlPage(c.ctx, c.key, c.repos.pms); }},
        // Hotel rates, content and property.
        {u"admin/pms/hotels"_s, u"HotelsPage"_s,
         [](const RouteContext &c) { return new HotelsPage(c.ctx, c.key, c.repos.pms, c.hotel); }},
        {u"admin/pms/service-catalog"_s, u"ServiceCatalogPage"_s,
         [](const RouteContext &c) { return new ServiceCatalogPage(c.ctx, c.key, c.repos.pms); }},
        {u"admin/pms/pricing-rules"_s, u"PricingRulesPage"_s,
         [](const RouteContext &c) { return new PricingRulesPage(c.ctx, c.key, c.repos.pms); }},
        {u"admin/pms/reviews"_s, u"ReviewsPage"_s,
         [](const RouteContext &c) { return new ReviewsPage(c.ctx, c.key, c.repos.pms); }},
        {u"admin/pms/notifications"_s, u"NotificationSettingsPage"_s,
         [](const RouteContext &c) {
             // Context, key, then repository is the commonest argument order in the table, but not
             // a rule, so a new entry has to follow the constructor of its own page. The page text
             // beside the key is plain data: the compiler does not compare it with the class built
             // here, and renaming the class means changing both.
             return new NotificationSettingsPage(c.ctx, c.key, c.repos.pms);
         }},
        {u"admin/pms/reports"_s, u"ReportsPage"_s,
         [](const RouteContext &c) { return new ReportsPage(c.key, c.repos.pms); }},
        {u"admin/pms/rates-alotments"_s, u"RatesPage"_s,
         [](const RouteContext &c) { return new RatesPage(c.ctx, c.key, c.repos.pms, c.url); }},
        {u"admin/pms/booking-engine"_s, u"BookingEnginePage"_s,
         [](const RouteContext &c) {
             // One of three pages that receive goToRoute, with HomeDashboardPage and
             // DashboardPage. The page can ask for another route by key, and the request goes
             // through the menu: a key that is listed in this table but carried by no menu leaf
             // does nothing.
             return new BookingEnginePage(c.ctx, c.key, c.goToRoute, c.repos.pms);
         }},
        {u"admin/pms/booking-engine/translations"_s, u"TranslationsPage"_s,
         [](const RouteContext &c) {
             // This key extends the previous one, "admin/pms/booking-engine", by one segment.
             // Lookup compares whole keys, so neither entry can catch the other's route and their
             // order does not matter. The page also gets the web address from the menu entry.
             return new TranslationsPage(c.ctx, c.key, c.repos.pms, c.url);
         }},
        {u"admin/pms/channel-manager"_s, u"ChannelManagerPage"_s,
         [](const RouteContext &c) {
             // RatesPage, TranslationsPage and this page are the three that take c.url. The
             // optional is passed on unchecked, so the page itself has to cope with a menu entry
             // that has no address.
             return new ChannelManagerPage(c.ctx, c.key, c.repos.pms, c.url);
         }},
        {u"admin/pms/rooms"_s, u"RoomTypesPage"_s,
         [](const RouteContext &c) { return new RoomTypesPage(c.ctx, c.key, c.repos.pms); }},
        // CRM.
        {u"admin/crm/dashboard"_s, u"CrmDashboardPage"_s,
         [](const RouteContext &c) { return new CrmDashboardPage(c.key, c.repos.crm); }},
        {u"admin/crm/contacts"_s, u"ContactsPage"_s,
         [](const RouteContext &c) { return new ContactsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/companies"_s, u"CompaniesPage"_s,
         [](const RouteContext &c) { return new CompaniesPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/pipeline-dashboard"_s, u"PipelineDashboardPage"_s,
         [](const RouteContext &c) { return new PipelineDashboardPage(c.key, c.repos.crm); }},
        {u"admin/crm/pipeline-leads"_s, u"PipelineLeadsPage"_s,
         [](const RouteContext &c) { return new PipelineLeadsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/pipeline-board"_s, u"PipelineBoardPage"_s,
         [](const RouteContext &c) { return new PipelineBoardPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/pipeline-sources"_s, u"PipelineSourcesPage"_s,
         [](const RouteContext &c) { return new PipelineSourcesPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/pipeline-assignment"_s, u"PipelineAssignmentPage"_s,
         [](const RouteContext &c) {
             // The CRM pages, the pipeline ones included, share the single c.repos.crm object.
             // Most also take ctx; the exceptions are the two dashboards and the two report pages
             // (CRM and pipeline), which get only the key and the repository.
             return new PipelineAssignmentPage(c.ctx, c.key, c.repos.crm);
         }},
        {u"admin/crm/pipeline-pipelines"_s, u"PipelinesPage"_s,
         [](const RouteContext &c) { return new PipelinesPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/pipeline-settings"_s, u"PipelinesPage"_s,
         [](const RouteContext &c) {
             // The same class as for "admin/crm/pipeline-pipelines", with one argument more. The
             // other entry leaves this fourth argument to the constructor's default, so the two
             // keys open the page in different configurations and must stay separate entries. The
             // key passed as c.key differs as well.
             return new PipelinesPage(c.ctx, c.key, c.repos.crm, u"pipeline.settings.manage"_s);
         }},
        {u"admin/crm/pipeline-nurture"_s, u"PipelineNurturePage"_s,
         [](const RouteContext &c) { return new PipelineNurturePage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/pipeline-reports"_s, u"PipelineReportsPage"_s,
         [](const RouteContext &c) { return new PipelineReportsPage(c.key, c.repos.crm); }},
        {u"admin/crm/tasks"_s, u"TasksPage"_s,
         [](const RouteContext &c) { return new TasksPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/activities"_s, u"ActivitiesPage"_s,
         [](const RouteContext &c) { return new ActivitiesPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/invoices"_s, u"InvoicesPage"_s,
         [](const RouteContext &c) { return new InvoicesPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/payments"_s, u"PaymentsPage"_s,
         [](const RouteContext &c) { return new PaymentsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/estimates"_s, u"EstimatesPage"_s,
         [](const RouteContext &c) { return new EstimatesPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/proposals"_s, u"ProposalsPage"_s,
         [](const RouteContext &c) { return new ProposalsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/contracts"_s, u"ContractsPage"_s,
         [](const RouteContext &c) { return new ContractsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/credit-notes"_s, u"CreditNotesPage"_s,
         [](const RouteContext &c) { return new CreditNotesPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/goals"_s, u"GoalsPage"_s,
         [](const RouteContext &c) { return new GoalsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/surveys"_s, u"SurveysPage"_s,
         [](const RouteContext &c) { return new SurveysPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/notifications"_s, u"NotificationsPage"_s,
         [](const RouteContext &c) { return new NotificationsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/settings"_s, u"CrmSettingsPage"_s,
         [](const RouteContext &c) { return new CrmSettingsPage(c.ctx, c.key, c.repos.crm); }},
        // The three export keys build the same page; only the key differs.
        {u"admin/crm/export/dashboard"_s, u"ExportsPage"_s,
         [](const RouteContext &c) { return new ExportsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/export/create"_s, u"ExportsPage"_s,
         [](const RouteContext &c) { return new ExportsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/export/logs"_s, u"ExportsPage"_s,
         [](const RouteContext &c) { return new ExportsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/projects"_s, u"ProjectsPage"_s,
         [](const RouteContext &c) { return new ProjectsPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/expenses"_s, u"ExpensesPage"_s,
         [](const RouteContext &c) { return new ExpensesPage(c.ctx, c.key, c.repos.crm); }},
        {u"admin/crm/reports"_s, u"CrmReportsPage"_s,
         [](const RouteContext &c) { return new CrmReportsPage(c.key, c.repos.crm); }},
        // Tours.
        {u"admin/tour/dashboard"_s, u"TourDashboardPage"_s,
         [](const RouteContext &c) { return new TourDashboardPage(c.key, c.repos.tour); }},
        {u"admin/tour/tours"_s, u"TourListPage"_s,
         [](const RouteContext &c) { return new TourListPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/schedules"_s, u"SchedulesPage"_s,
         [](const RouteContext &c) { return new SchedulesPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/routes"_s, u"RoutesPage"_s,
         [](const RouteContext &c) { return new RoutesPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/departures"_s, u"DeparturesPage"_s,
         [](const RouteContext &c) { return new DeparturesPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/bookings"_s, u"TourBookingsPage"_s,
         [](const RouteContext &c) { return new TourBookingsPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/coupons"_s, u"CouponsPage"_s,
         [](const RouteContext &c) { return new CouponsPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/vendors"_s, u"VendorsPage"_s,
         [](const RouteContext &c) { return new VendorsPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/locations"_s, u"LocationsPage"_s,
         [](const RouteContext &c) { return new LocationsPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/media"_s, u"MediaPage"_s,
         [](const RouteContext &c) { return new MediaPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/operations"_s, u"OperationsPage"_s,
         [](const RouteContext &c) { return new OperationsPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/reports"_s, u"TourReportsPage"_s,
         [](const RouteContext &c) { return new TourReportsPage(c.key, c.repos.tour); }},
        {u"admin/tour/distribution"_s, u"DistributionPage"_s,
         [](const RouteContext &c) { return new DistributionPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/agents"_s, u"AgentsPage"_s,
         [](const RouteContext &c) { return new AgentsPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/reconciliation"_s, u"ReconciliationPage"_s,
         [](const RouteContext &c) { return new ReconciliationPage(c.ctx, c.key, c.repos.tour); }},
        {u"admin/tour/pricing-rules"_s, u"TourPricingRulesPage"_s,
         [](const RouteContext &c) {
             // The class name carries the module because the hotel side has a PricingRulesPage of
             // its own, and both headers are included above. The last key segment is the same too:
             // "admin/pms/pricing-rules" builds the hotel page with repos.pms,
             // "admin/tour/pricing-rules" this one with repos.tour.
             return new TourPricingRulesPage(c.ctx, c.key, c.repos.tour);
         }},
        {u"admin/tour/settings"_s, u"TourSettingsPage"_s,
         [](const RouteContext &c) { return new TourSettingsPage(c.ctx, c.key, c.repos.tour); }},
        // Restaurant.
        {u"admin/restaurant/dashboard"_s, u"RestaurantDashboardPage"_s,
         [](const RouteContext &c) { return new RestaurantDashboardPage(c.key, c.repos.rest); }},
        {u"admin/restaurant/shifts"_s, u"ShiftsPage"_s,
         [](const RouteContext &c) { return new ShiftsPage(c.ctx, c.key, c.repos.rest); }},
        {u"admin/restaurant/orders"_s, u"PosPage"_s,
         [](const RouteContext &c) { return new PosPage(c.ctx, c.key, c.repos.rest); }},
        {u"admin/restaurant/bills"_s, u"BillsPage"_s,
         [](const RouteContext &c) { return new BillsPage(c.ctx, c.key, c.repos.rest); }},
        {u"admin/restaurant/reservations"_s, u"ReservationsPage"_s,
         [](const RouteContext &c) { return new ReservationsPage(c.ctx, c.key, c.repos.rest); }},
        {u"admin/restaurant/promotions"_s, u"RestaurantPromotionsPage"_s,
         [](const RouteContext &c) {
             // Here the repository comes first, then context and key. Four restaurant pages are
             // built this way: promotions, reviews, menu and tables. Their neighbours take the
             // repository last, so an entry copied from the next one needs its arguments put in
             // order.
             return new RestaurantPromotionsPage(c.repos.rest, c.ctx, c.key);
         }},
        {u"admin/restaurant/reviews"_s, u"RestaurantReviewsPage"_s,
         [](const RouteContext &c) {
             // Not the ReviewsPage of "admin/pms/reviews": that one works on the hotel repository,
             // this one on the restaurant repository. Only the module segment of the key tells the
             // two routes apart.
             return new RestaurantReviewsPage(c.repos.rest, c.ctx, c.key);
         }},
        {u"admin/restaurant/outlets"_s, u"OutletsPage"_s,
         [](const RouteContext &c) { return new OutletsPage(c.ctx, c.key, c.repos.rest); }},
        {u"admin/restaurant/menu"_s, u"RestaurantMenuPage"_s,
         [](const RouteContext &c) { return new RestaurantMenuPage(c.repos.rest, c.ctx, c.key); }},
        {u"admin/restaurant/printers"_s, u"PrintersPage"_s,
         [](const RouteContext &c) { return new PrintersPage(c.ctx, c.key, c.repos.rest); }},
        {u"admin/restaurant/tables"_s, u"RestaurantTablesPage"_s,
         [](const RouteContext &c) {
             // The last of the four with the repository in front. The outlets and printers pages,
             // whose headers sit in the same setup folder, use the usual order instead, so the
             // folder is no guide to the constructor.
             return new RestaurantTablesPage(c.repos.rest, c.ctx, c.key);
         }},
        {u"admin/restaurant/inventory/items"_s, u"InventoryItemsPage"_s,
         [](const RouteContext &c) { return new InventoryItemsPage(c.ctx, c.key, c.repos.rest); }},
        {u"admin/restaurant/inventory/suppliers"_s, u"InventorySuppliersPage"_s,
         [](const RouteContext &c) {
             // The inventory keys have one segment more than the other restaurant keys, but the
             // table gives slashes no meaning. There is no entry for "admin/restaurant/inventory"
             // alone; a menu leaf with that route would open the web link page and not one of the
             // four inventory pages.
             return new InventorySuppliersPage(c.ctx, c.key, c.repos.rest);
         }},
        {u"admin/restaurant/inventory/documents"_s, u"InventoryDocumentsPage"_s,
         [](const RouteContext &c) {
             // Documents, items and suppliers get the context; the stock page that follows does
             // not. Three restaurant pages are built from key and repository alone: dashboard,
             // stock and reports. Giving one of them ctx means changing its constructor first.
             return new InventoryDocumentsPage(c.ctx, c.key, c.repos.rest);
         }},
        {u"admin/restaurant/inventory/stock"_s, u"InventoryStockPage"_s,
         [](const RouteContext &c) { return new InventoryStockPage(c.key, c.repos.rest); }},
        {u"admin/restaurant/reports"_s, u"RestaurantReportsPage"_s,
         [](const RouteContext &c) { return new RestaurantReportsPage(c.key, c.repos.rest); }},
        // Transport: every page with ctx, key, transport.
        {u"admin/transport/bookings"_s, u"TransportBookingsPage"_s,
         [](const RouteContext &c) {
             // The transport page classes live in the namespace transport, hence the qualifier;
             // the page text beside the key leaves it out. In c.repos.transport the same word is
             // the repository member. The route key is not passed to this page.
             return new transport::TransportBookingsPage(c.ctx, c.repos.transport);
         }},
        {u"admin/transport/vehicles"_s, u"TransportVehiclesPage"_s,
         [](const RouteContext &c) {
             // The factory type returns QWidget *, and the new page converts to it because its
             // class derives from QWidget. The compiler must see the full class for that, so a
             // forward declaration is not enough and each page needs its header included above.
             return new transport::TransportVehiclesPage(c.ctx, c.repos.transport);
         }},
        {u"admin/transport/vehicle-types"_s, u"TransportVehicleTypesPage"_s,
         [](const RouteContext &c) {
             // "admin/transport/vehicles" and "admin/transport/vehicle-types" are separate routes
             // with separate pages. A key has to match the route in the menu letter for letter: if
             // it is changed here alone, the menu entry still works but opens the web link page.
             return new transport::TransportVehicleTypesPage(c.ctx, c.repos.transport);
         }},
        {u"admin/transport/drivers"_s, u"TransportDriversPage"_s,
         [](const RouteContext &c) {
             // Runs again each time content() is called for this route, and nothing is cached
             // here. State that must survive leaving the page and coming back has to live outside
             // the widget, for instance in an object the context refers to.
             return new transport::TransportDriversPage(c.ctx, c.repos.transport);
         }},
        {u"admin/transport/customers"_s, u"TransportCustomersPage"_s,
         [](const RouteContext &c) {
             // The page is handed the objects behind the context, not the context itself. Those
             // references live as long as the main window, while c is only the argument of this
             // call, so a page must not hold on to c.
             return new transport::TransportCustomersPage(c.ctx, c.repos.transport);
         }},
        {u"admin/transport/locations"_s, u"TransportLocationsPage"_s,
         [](const RouteContext &c) {
             // The tour module has a locations route as well, which builds LocationsPage on
             // repos.tour. The two share neither class nor repository.
             return new transport::TransportLocationsPage(c.ctx, c.repos.transport);
         }},
        {u"admin/transport/pricing"_s, u"TransportPriceListsPage"_s,
         [](const RouteContext &c) {
             // The key says "pricing" while the class is named for price lists. Class names cannot
             // be worked out from keys in general, which is why each pair is written down here.
             return new transport::TransportPriceListsPage(c.ctx, c.repos.transport);
         }},
        {u"admin/transport/extras"_s, u"TransportExtrasPage"_s,
         [](const RouteContext &c) {
             // The position of an entry affects only how many keys find() compares before reaching
             // it. The exception is a repeated key: the first entry would win and the later
             // factory would never run, so a new key should be checked against the whole list.
             return new transport::TransportExtrasPage(c.ctx, c.repos.transport);
         }},
        {u"admin/transport/coupons"_s, u"TransportCouponsPage"_s,
         [](const RouteContext &c) {
             // Unlike the transport pages before it, this one also takes the route key. Four of
             // the fourteen do: coupons, FAQs, testimonials and settings. The other ten are built
             // from the context and the repository alone.
             return new transport::TransportCouponsPage(c.ctx, c.key, c.repos.transport);
         }},
        {u"admin/transport/services"_s, u"TransportServicesPage"_s,
         [](const RouteContext &c) {
             // "admin/ticket/services" ends in the same word but opens TicketPage on tab 5, with
             // the ticket repository. Comparing whole keys keeps such pairs apart.
             return new transport::TransportServicesPage(c.ctx, c.repos.transport);
         }},
        {u"admin/transport/routes"_s, u"TransportRoutesPage"_s,
         [](const RouteContext &c) {
             // The last of the ten transport pages without a key. If such a page later needs its
             // key, c.key is already there in the context; only its constructor and this call have
             // to change.
             return new transport::TransportRoutesPage(c.ctx, c.repos.transport);
         }},
        {u"admin/transport/faqs"_s, u"TransportFaqsPage"_s,
         [](const RouteContext &c) {
             // c.key holds the route key of the selected entry, here "admin/transport/faqs", so
             // the page receives it without the text being repeated in the factory.
             return new transport::TransportFaqsPage(c.ctx, c.key, c.repos.transport);
         }},
        {u"admin/transport/testimonials"_s, u"TransportTestimonialsPage"_s,
         [](const RouteContext &c) {
             // Built like the FAQ page, with the key in the middle. The services page, whose
             // header is in the same content folder, does without the key.
             return new transport::TransportTestimonialsPage(c.ctx, c.key, c.repos.transport);
         }},
        {u"admin/transport/settings"_s, u"TransportSettingsPage"_s,
         [](const RouteContext &c) {
             // A page of its own with the transport repository. The "admin/settings/..." routes
             // further down build SettingsPage on repos.settings instead, and the tour settings
             // have a third class.
             return new transport::TransportSettingsPage(c.ctx, c.key, c.repos.transport);
         }},
        // Tabbed pages: ctx, key, the repository and initialTab (left at its default where 0).
        {u"admin/ai/dashboard"_s, u"AiPage"_s,
         [](const RouteContext &c) { return new AiPage(c.ctx, c.key, c.repos.ai, 0); }},
        {u"admin/ai/chat"_s, u"AiPage"_s,
         [](const RouteContext &c) { return new AiPage(c.ctx, c.key, c.repos.ai, 1); }},
        {u"admin/ai/settings"_s, u"AiPage"_s,
         [](const RouteContext &c) { return new AiPage(c.ctx, c.key, c.repos.ai, 2); }},
        {u"admin/ai/usage"_s, u"AiPage"_s,
         [](const RouteContext &c) { return new AiPage(c.ctx, c.key, c.repos.ai, 3); }},
        {u"admin/einvoice/dashboard"_s, u"EinvoicePage"_s,
         [](const RouteContext &c) { return new EinvoicePage(c.ctx, c.key, c.repos.einvoice, 0); }},
        {u"admin/einvoice/settings"_s, u"EinvoicePage"_s,
         [](const RouteContext &c) { return new EinvoicePage(c.ctx, c.key, c.repos.einvoice, 1); }},
        {u"admin/einvoice/logs"_s, u"EinvoicePage"_s,
         [](const RouteContext &c) { return new EinvoicePage(c.ctx, c.key, c.repos.einvoice, 2); }},
        {u"admin/doc/guides"_s, u"DocPage"_s,
         [](const RouteContext &c) { return new DocPage(c.ctx, c.key, c.repos.doc, 0); }},
        {u"admin/doc/dashboard"_s, u"DocPage"_s,
         [](const RouteContext &c) { return new DocPage(c.ctx, c.key, c.repos.doc, 1); }},
        {u"admin/doc/categories"_s, u"DocPage"_s,
         [](const RouteContext &c) { return new DocPage(c.ctx, c.key, c.repos.doc, 2); }},
        {u"admin/doc/articles"_s, u"DocPage"_s,
         [](const RouteContext &c) { return new DocPage(c.ctx, c.key, c.repos.doc, 3); }},
        {u"admin/reminder/dashboard"_s, u"ReminderPage"_s,
         [](const RouteContext &c) { return new ReminderPage(c.ctx, c.key, c.repos.reminder, 0); }},
        {u"admin/reminder/reminders"_s, u"ReminderPage"_s,
         [](const RouteContext &c) { return new ReminderPage(c.ctx, c.key, c.repos.reminder, 1); }},
        {u"admin/reminder/categories"_s, u"ReminderPage"_s,
         [](const RouteContext &c) { return new ReminderPage(c.ctx, c.key, c.repos.reminder, 2); }},
        {u"admin/reminder/settings"_s, u"ReminderPage"_s,
         [](const RouteContext &c) { return new ReminderPage(c.ctx, c.key, c.repos.reminder, 3); }},
        {u"admin/ticket/dashboard"_s, u"TicketPage"_s,
         [](const RouteContext &c) { return new TicketPage(c.ctx, c.key, c.repos.ticket, 0); }},
        {u"admin/ticket/public-url"_s, u"TicketPage"_s,
         [](const RouteContext &c) { return new TicketPage(c.ctx, c.key, c.repos.ticket, 0); }},
        {u"admin/ticket/tickets"_s, u"TicketPage"_s,
         [](const RouteContext &c) { return new TicketPage(c.ctx, c.key, c.repos.ticket, 1); }},
        {u"admin/ticket/departments"_s, u"TicketPage"_s,
         [](const RouteContext &c) { return new TicketPage(c.ctx, c.key, c.repos.ticket, 2); }},
        {u"admin/ticket/priorities"_s, u"TicketPage"_s,
         [](const RouteContext &c) { return new TicketPage(c.ctx, c.key, c.repos.ticket, 3); }},
        {u"admin/ticket/statuses"_s, u"TicketPage"_s,
         [](const RouteContext &c) { return new TicketPage(c.ctx, c.key, c.repos.ticket, 4); }},
        {u"admin/ticket/services"_s, u"TicketPage"_s,
         [](const RouteContext &c) { return new TicketPage(c.ctx, c.key, c.repos.ticket, 5); }},
        {u"admin/ticket/predefined"_s, u"TicketPage"_s,
         [](const RouteContext &c) { return new TicketPage(c.ctx, c.key, c.repos.ticket, 6); }},
        {u"admin/affiliate"_s, u"AffiliatePage"_s,
         [](const RouteContext &c) {
             // The last argument is the index of the tab to open first, counted from 0. It has to
             // agree with the order of the tabs inside the page; if tabs are moved there, the
             // numbers here must follow, and the compiler will not notice a mismatch. Indexes need
             // not be unique: "admin/ticket/dashboard" and "admin/ticket/public-url" both open
             // TicketPage at 0 and differ only in the key.
             return new AffiliatePage(c.ctx, c.key, c.repos.affiliate, 0);
         }},
        {u"admin/affiliate/leads"_s, u"AffiliatePage"_s,
         [](const RouteContext &c) {
             // The same class as "admin/affiliate", opened at its second tab. Going from one route
             // to the other through content() builds a new page; it does not switch tabs in the
             // existing one.
             return new AffiliatePage(c.ctx, c.key, c.repos.affiliate, 1);
         }},
        {u"admin/api/dashboard"_s, u"ApiAdminPage"_s,
         [](const RouteContext &c) { return new ApiAdminPage(c.ctx, c.key, c.repos.apiAdmin, 0); }},
        {u"admin/api/tokens"_s, u"ApiAdminPage"_s,
         [](const RouteContext &c) { return new ApiAdminPage(c.ctx, c.key, c.repos.apiAdmin, 1); }},
        {u"admin/api/logs"_s, u"ApiAdminPage"_s,
         [](const RouteContext &c) { return new ApiAdminPage(c.ctx, c.key, c.repos.apiAdmin, 2); }},
        {u"admin/backup/dashboard"_s, u"BackupPage"_s,
         [](const RouteContext &c) { return new BackupPage(c.ctx, c.key, c.repos.backup, 0); }},
        {u"admin/backup/create"_s, u"BackupPage"_s,
         [](const RouteContext &c) { return new BackupPage(c.ctx, c.key, c.repos.backup, 1); }},
        // Other pages of support and administration; SettingsPage takes no key.
        {u"admin/term-pages"_s, u"TermPagesPage"_s,
         [](const RouteContext &c) { return new TermPagesPage(c.ctx, c.key, c.repos.termPages); }},
        {u"admin/feedback"_s, u"FeedbackPage"_s,
         [](const RouteContext &c) { return new FeedbackPage(c.key, c.repos.feedback); }},
        {u"admin/settings/general"_s, u"SettingsPage"_s,
         [](const RouteContext
                &c) { return new SettingsPage(c.ctx, u"general"_s, c.repos.settings); }},
        {u"admin/settings/currency"_s, u"SettingsPage"_s,
         [](const RouteContext
                &c) { return new SettingsPage(c.ctx, u"currency"_s, c.repos.settings); }},
        {u"admin/settings/email"_s, u"SettingsPage"_s,
         [](const RouteContext
                &c) { return new SettingsPage(c.ctx, u"email"_s, c.repos.settings); }},
        {u"admin/settings/payment"_s, u"SettingsPage"_s,
         [](const RouteContext
                &c) { return new SettingsPage(c.ctx, u"payment"_s, c.repos.settings); }},
        {u"admin/settings/staff"_s, u"SettingsPage"_s,
         [](const RouteContext
                &c) { return new SettingsPage(c.ctx, u"staff"_s, c.repos.settings); }},
        {u"admin/settings/system-logs"_s, u"SettingsPage"_s,
         [](const RouteContext
                &c) { return new SettingsPage(c.ctx, u"logs"_s, c.repos.settings); }},
        {u"admin/settings/ai"_s, u"SettingsPage"_s,
         [](const RouteContext &c) { return new SettingsPage(c.ctx, u"ai"_s, c.repos.settings); }},
        {u"admin/settings/reminders"_s, u"SettingsPage"_s,
         [](const RouteContext
                &c) { return new SettingsPage(c.ctx, u"reminders"_s, c.repos.settings); }},
        {u"admin/settings/modules"_s, u"SettingsPage"_s,
         [](const RouteContext
                &c) { return new SettingsPage(c.ctx, u"modules"_s, c.repos.settings); }},
        {u"admin/languages"_s, u"SettingsPage"_s,
         [](const RouteContext
                &c) { return new SettingsPage(c.ctx, u"languages"_s, c.repos.settings); }},
        {u"admin/settings/themestyle"_s, u"SettingsPage"_s,
         [](const RouteContext
                &c) { return new SettingsPage(c.ctx, u"themestyle"_s, c.repos.settings); }},
    });
    // Each call returns this same table. It is const and never destroyed before program exit, so
    // entry pointers from find() stay valid while the program runs. The settings entries at its
    // end pass a fixed section name where others pass c.key, and the name is not always the key's
    // last segment: "admin/settings/system-logs" passes "logs". "admin/languages" belongs to this
    // group too, although its key lacks the "settings" part.
    return table;
}
