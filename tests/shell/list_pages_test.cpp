// Every list page of the program, opened from the route table as the main window opens it: its
// first load, an answer of the wrong shape, a refused load followed by a successful one, and the
// delete of the last row of the last page. A new list page joins with one row of listPages().
#include "auth/token_storage.h"
#include "core/api_client.h"
#include "core/json_utils.h"
#include "core/key_value_store.h"
#include "core/menu.h"
#include "core/pms_tick.h"
#include "modules/pms/hotel_selection.h"
#include "shell/route_context.h"
#include "shell/route_table.h"
#include "shell/session_repositories.h"
#include "support/notice_probe.h"
#include "support/route_page_context.h"
#include "support/test_server.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// How a page of rows is answered.
enum class Shape {
    // The answer carries no page number, so a page showing this shape has to keep track of which
    // one it asked for; the page count follows from total and perPage.
    tourNested, // {"data": {"items", "pager": {"total", "perPage"}}}
    // Echoes the requested page back along with the total, flat beside the rows.
    paged,      // {"items", "total", "page", "per_page"}
    // The members of ListRow::also are put beside the rows; there is no total, so such a list is a
    // single page.
    keyed,      // {<key>: rows}
    // Same paging members as paged, with the rows under ListRow::key instead of "items".
    keyedPaged, // {<key>: rows, "total", "page", "per_page"}
    // A bare array has no room for a total or a page number, so the counts handed to answerOf()
    // are dropped.
    plain,      // the rows themselves
    // Gives the number of pages ready worked out instead of a total, so answerOf() does the
    // division that the other paged shapes leave to the reader.
    lastPage,   // {"data": rows, "lastPage"}
};

// One list page as data: how to open it, how to answer it and what to look for on screen. The rows
// of listPages() fill it by position, so a new field belongs at the end with a default; put in the
// middle, it would shift the values of the rows already written. A row that needs a late field
// writes {} or 0 for those it skips.
struct ListRow {
    // A plain C string because QTest::newRow() and QVERIFY2() take one. It becomes the data tag,
    // so a single page can be run by it, and it should differ from row to row.
    const char *name;
    // Looked up in the standard route table and also set on the menu node, written without a
    // leading slash.
    QString route;
    // Handed to the ModuleContext as what the signed-in user holds; it has to cover the delete
    // button as well when the row takes part in the delete test.
    QStringList rights;
    QString path;  // the GET of the list
    QString table; // the list's table, or the name of each card of a board of cards
    // Picks the branch of answerOf() that wraps the rows.
    Shape shape;
    // Read for Shape::keyedPaged too; the remaining shapes ignore it.
    std::string key = {}; // the member holding the rows (Shape::keyed)
    // Paged lists whose rows can be deleted: the pager's forward button, the row's delete
    // button and the path deleted ("%1" stands for the row's id).
    QString next = {};
    // Being set is what brings a row into the delete test, see addRows(); such a row must fill
    // next and removePath as well.
    QString remove = {};
    // Left empty, the server has no delete path for this page and the request falls through
    // unanswered by Desk.
    QString removePath = {};
    // Writes the page sends on its own as it opens (a preview), answered with an empty object.
    QStringList posts = {};
    // When empty, the user object gets no "role" member at all rather than an empty one.
    QString role = {}; // the signed-in user's role, for pages only an administrator sees
    // Counted from 0 among the visible buttons. The tickets row uses 1: its page buttons share one
    // name, so index 0 is the first of them and index 1 leads to page 2.
    int nextIndex = 0; // which of the buttons named `next` goes to page 2 (numbered pagers)
    // Lists shown as cards rather than a table: `table` names what holds them, `item` each row.
    QString item = {};
    // What a keyed answer holds beside its rows, for pages that show rows only with it.
    json::object also = {};
};

// Page size told to the paged lists and the base of the delete test's numbers: kPerPage + 1 = 21
// rows make a full page of 20 and a second page with one row.
constexpr qint64 kPerPage = 20;

// The table that drives every test here. Tests pass an index into it, not a row, because a test
// data column needs a type known to Qt's meta-type system and int already is.
const QList<ListRow> &listPages()
{
    // Built once on the first call and kept until the program ends, so a Desk may hold a reference
    // to a row instead of a copy.
    static const QList<ListRow> pages{
        // The tour module.
        {"tour vendors",
         u"admin/tour/vendors"_s,
         {u"tour.vendors.manage"_s},
         u"/api/v1/tour/vendors"_s,
         u"vendorsTable"_s,
         Shape::tourNested,
         {},
         u"pagerForward"_s,
         u"deleteVendorButton"_s,
         u"/api/v1/tour/vendors/%1"_s},
        {"tour departures",
         u"admin/tour/departures"_s,
         {u"tour.departures.manage"_s},
         u"/api/v1/tour/departures"_s,
         u"departuresTable"_s,
         Shape::tourNested,
         {},
         u"pagerForward"_s,
         u"deleteDepartureButton"_s,
         u"/api/v1/tour/departures/%1"_s},
        {"tour coupons",
         u"admin/tour/coupons"_s,
         {u"tour.coupons.manage"_s},
         u"/api/v1/tour/coupons"_s,
         u"couponsTable"_s,
         Shape::tourNested,
         {},
         u"pagerForward"_s,
         u"deleteCouponButton"_s,
         u"/api/v1/tour/coupons/%1"_s},
        {"tour locations",
         u"admin/tour/locations"_s,
         {u"tour.locations.manage"_s},
         u"/api/v1/tour/locations"_s,
         u"locationsTable"_s,
         Shape::tourNested,
         {},
         u"pagerForward"_s,
         u"deleteLocationButton"_s,
         u"/api/v1/tour/locations/%1"_s},
        {"tour routes",
         u"admin/tour/routes"_s,
         {u"tour.routes.manage"_s},
         u"/api/v1/tour/routes"_s,
         u"routesTable"_s,
         Shape::tourNested,
         {},
         u"pagerForward"_s,
         u"deleteRouteButton"_s,
         u"/api/v1/tour/routes/%1"_s},
        {"tour bookings",
         u"admin/tour/bookings"_s,
         {u"tour.bookings.edit"_s},
         u"/api/v1/tour/bookings"_s,
         u"tourBookingsTable"_s,
         Shape::tourNested,
         {},
         u"pagerForward"_s,
         u"deleteBookingButton"_s,
         u"/api/v1/tour/bookings/%1"_s},
        {"tours",
         u"admin/tour/tours"_s,
         {u"tour.tours.delete"_s},
         u"/api/v1/tour/tours"_s,
         u"toursTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteTourButton"_s,
         u"/api/v1/tour/tours/%1"_s},
        {"tour operations",
         u"admin/tour/operations"_s,
         {u"tour.operations.manage"_s},
         u"/api/v1/tour/operations"_s,
         u"operationsTable"_s,
         Shape::tourNested},
        {"tour schedules",
         u"admin/tour/schedules"_s,
         {u"tour.departures.manage"_s},
         u"/api/v1/tour/schedules"_s,
         u"schedulesTable"_s,
         Shape::plain},
        {"tour agents",
         u"admin/tour/agents"_s,
         {u"tour.agents.manage"_s},
         u"/api/v1/tour/agents"_s,
         u"agentsTable"_s,
         Shape::keyed,
         "agents"},
        {"tour pricing rules",
         u"admin/tour/pricing-rules"_s,
         {u"tour.pricing.manage"_s},
         u"/api/v1/tour/pricing-rules"_s,
         u"pricingRulesTable"_s,
         Shape::keyed,
         "rules"},
        {"tour reconciliation",
         u"admin/tour/reconciliation"_s,
         {u"tour.reconciliation.manage"_s},
         u"/api/v1/tour/reconciliation"_s,
         u"statementsTable"_s,
         Shape::keyed,
         "statements"},
        {"tour distribution",
         u"admin/tour/distribution"_s,
         {u"tour.ota.manage"_s},
         u"/api/v1/tour/distribution"_s,
         u"partnerKeysTable"_s,
         Shape::keyed,
         "items"},
        // The transport module.
        {"transport bookings",
         u"admin/transport/bookings"_s,
         {u"transport.bookings.delete"_s},
         u"/api/v1/transport/bookings"_s,
         u"transportTable"_s,
         Shape::keyed,
         "bookings"},
        {"transport vehicles",
         u"admin/transport/vehicles"_s,
         {u"transport.vehicles.manage"_s},
         u"/api/v1/transport/vehicles"_s,
         u"transportTable"_s,
         Shape::keyed,
         "vehicles"},
        {"transport vehicle types",
         u"admin/transport/vehicle-types"_s,
         {u"transport.vehicles.manage"_s},
         u"/api/v1/transport/vehicle-types"_s,
         u"transportTable"_s,
         Shape::keyed,
         "types"},
        {"transport drivers",
         u"admin/transport/drivers"_s,
         {u"transport.drivers.manage"_s},
         u"/api/v1/transport/drivers"_s,
         u"transportTable"_s,
         Shape::keyed,
         "drivers"},
        {"transport customers",
         u"admin/transport/customers"_s,
         {u"transport.customers.manage"_s},
         u"/api/v1/transport/customers"_s,
         u"transportTable"_s,
         Shape::keyed,
         "customers"},
        {"transport locations",
         u"admin/transport/locations"_s,
         {u"transport.locations.manage"_s},
         u"/api/v1/transport/locations"_s,
         u"transportTable"_s,
         Shape::keyed,
         "locations"},
        {"transport price lists",
         u"admin/transport/pricing"_s,
         {u"transport.pricing.manage"_s},
         u"/api/v1/transport/price-lists"_s,
         u"transportTable"_s,
         Shape::keyed,
         "lists"},
        {"transport extras",
         u"admin/transport/extras"_s,
         {u"transport.pricing.manage"_s},
         u"/api/v1/transport/extras"_s,
         u"transportTable"_s,
         Shape::keyed,
         "extras"},
        {"transport coupons",
         u"admin/transport/coupons"_s,
         {u"transport.pricing.manage"_s},
         u"/api/v1/transport/coupons"_s,
         u"transportTable"_s,
         Shape::keyed,
         "coupons"},
        {"transport services",
         u"admin/transport/services"_s,
         {u"transport.cms.manage"_s},
         u"/api/v1/transport/services"_s,
         u"transportTable"_s,
         Shape::keyed,
         "services"},
        {"transport routes",
         u"admin/transport/routes"_s,
         {u"transport.cms.manage"_s},
         u"/api/v1/transport/routes"_s,
         u"transportTable"_s,
         Shape::keyed,
         "routes"},
        {"transport faqs",
         u"admin/transport/faqs"_s,
         {u"transport.cms.manage"_s},
         u"/api/v1/transport/faqs"_s,
         u"transportTable"_s,
         Shape::keyed,
         "faqs"},
        {"transport testimonials",
         u"admin/transport/testimonials"_s,
         {u"transport.cms.manage"_s},
         u"/api/v1/transport/testimonials"_s,
         u"transportTable"_s,
         Shape::keyed,
         "testimonials"},
        // The CRM.
        {"crm companies",
         u"admin/crm/companies"_s,
         {u"crm.companies.delete"_s},
         u"/api/v1/crm/companies"_s,
         u"companiesTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteCompanyButton"_s,
         u"/api/v1/crm/companies/%1"_s},
        {"crm contacts",
         u"admin/crm/contacts"_s,
         {u"crm.contacts.delete"_s},
         u"/api/v1/crm/contacts"_s,
         u"contactsTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteContactButton"_s,
         u"/api/v1/crm/contacts/%1"_s},
        {"crm invoices",
         u"admin/crm/invoices"_s,
         {u"crm.invoices.delete"_s},
         u"/api/v1/crm/invoices"_s,
         u"invoicesTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteRowButton"_s,
         u"/api/v1/crm/invoices/%1"_s},
        {"crm estimates",
         u"admin/crm/estimates"_s,
         {u"crm.estimates.delete"_s},
         u"/api/v1/crm/estimates"_s,
         u"estimatesTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteRowButton"_s,
         u"/api/v1/crm/estimates/%1"_s},
        {"crm proposals",
         u"admin/crm/proposals"_s,
         {u"crm.proposals.delete"_s},
         u"/api/v1/crm/proposals"_s,
         u"proposalsTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteRowButton"_s,
         u"/api/v1/crm/proposals/%1"_s},
        {"crm contracts",
         u"admin/crm/contracts"_s,
         {u"crm.contracts.delete"_s},
         u"/api/v1/crm/contracts"_s,
         u"contractsTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteRowButton"_s,
         u"/api/v1/crm/contracts/%1"_s},
        {"crm credit notes",
         u"admin/crm/credit-notes"_s,
         {u"crm.credit_notes.delete"_s},
         u"/api/v1/crm/credit-notes"_s,
         u"creditNotesTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteRowButton"_s,
         u"/api/v1/crm/credit-notes/%1"_s},
        {"crm expenses",
         u"admin/crm/expenses"_s,
         {u"crm.expenses.delete"_s},
         u"/api/v1/crm/expenses"_s,
         u"expensesTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteRowButton"_s,
         u"/api/v1/crm/expenses/%1"_s},
        {"crm pipeline leads",
         u"admin/crm/pipeline-leads"_s,
         {u"pipeline.leads.delete"_s},
         u"/api/v1/crm/pipeline/leads"_s,
         u"leadsTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteRowButton"_s,
         u"/api/v1/crm/pipeline/leads/%1"_s},
        {"crm goals",
         u"admin/crm/goals"_s,
         {u"goals.delete"_s},
         u"/api/v1/crm/goals"_s,
         u"goalsTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteGoalButton"_s,
         u"/api/v1/crm/goals/%1"_s},
        {"crm projects",
         u"admin/crm/projects"_s,
         {u"crm.projects.delete"_s},
         u"/api/v1/crm/projects"_s,
         u"projectsTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteProjectButton"_s,
         u"/api/v1/crm/projects/%1"_s},
        {"crm surveys",
         u"admin/crm/surveys"_s,
         {u"surveys.delete"_s},
         u"/api/v1/crm/surveys"_s,
         u"surveysTable"_s,
         Shape::paged,
         {},
         u"nextPageButton"_s,
         u"deleteSurveyButton"_s,
         u"/api/v1/crm/surveys/%1"_s},
        {"crm tasks",
         u"admin/crm/tasks"_s,
         {u"crm.tasks.edit"_s},
         u"/api/v1/crm/tasks"_s,
         u"tasksTable"_s,
         Shape::paged},
        {"e-invoice log",
         u"admin/einvoice/logs"_s,
         {u"einvoice.logs.view"_s},
         u"/api/v1/einvoice/logs"_s,
         u"einvoiceLog"_s,
         Shape::keyed,
         "logs",
         {},
         {},
         {},
         {},
         {},
         0,
         u"einvoiceLogRow"_s},
        {"crm pipelines",
         u"admin/crm/pipeline-pipelines"_s,
         {},
         u"/api/v1/crm/pipeline/pipelines"_s,
         u"pipelinesBody"_s,
         Shape::keyed,
         "pipelines",
         {},
         {},
         {},
         {},
         {},
         0,
         u"pipelineCard"_s},
        {"crm lead sources",
         u"admin/crm/pipeline-sources"_s,
         {},
         u"/api/v1/crm/pipeline/sources"_s,
         u"sourcesCard"_s,
         Shape::keyed,
         "sources",
         {},
         {},
         {},
         {},
         {},
         0,
         u"sourceRow"_s},
        {"crm assignment rules",
         u"admin/crm/pipeline-assignment"_s,
         {},
         u"/api/v1/crm/pipeline/assignment"_s,
         u"rulesCard"_s,
         Shape::keyed,
         "rules",
         {},
         {},
         {},
         {},
         {},
         0,
         u"ruleRow"_s},
        {"crm nurture campaigns",
         u"admin/crm/pipeline-nurture"_s,
         {},
         u"/api/v1/crm/pipeline/nurture"_s,
         u"nurtureBody"_s,
         Shape::keyed,
         "campaigns",
         {},
         {},
         {},
         {},
         {},
         0,
         u"campaignCard"_s},
        // The hotel and the restaurant.
        {"pms hotels",
         u"admin/pms/hotels"_s,
         {u"pms.hotels.delete"_s},
         u"/api/v1/pms/hotels"_s,
         u"hotelsTable"_s,
         Shape::keyed,
         "hotels"},
        {"pms service catalog",
         u"admin/pms/service-catalog"_s,
         {u"pms.service_catalog.manage"_s},
         u"/api/v1/pms/service-catalog"_s,
         u"categoriesTable"_s,
         Shape::keyed,
         "categories"},
        {"restaurant outlets",
         u"admin/restaurant/outlets"_s,
         {u"restaurant.outlets.manage"_s},
         u"/api/v1/restaurant/outlets"_s,
         u"outletsTable"_s,
         Shape::keyed,
         "outlets"},
        {"restaurant promotions",
         u"admin/restaurant/promotions"_s,
         {u"restaurant.promotions.manage"_s},
         u"/api/v1/restaurant/promotions"_s,
         u"promotionsTable"_s,
         Shape::keyed,
         "promotions"},
        {"pms bookings",
         u"admin/pms/bookings"_s,
         {u"pms.bookings.delete"_s},
         u"/api/v1/pms/bookings"_s,
         u"bookingsTable"_s,
         Shape::keyedPaged,
         "bookings",
         u"nextPageButton"_s,
         u"deleteAction"_s,
         u"/api/v1/pms/bookings/%1"_s},
        // The CRM's activities, customer notifications and exports.
        {"crm activities",
         u"admin/crm/activities"_s,
         {u"crm.activities.manage"_s},
         u"/api/v1/crm/activities"_s,
         u"activitiesTable"_s,
         Shape::paged},
        {"crm notification log",
         u"admin/crm/notifications"_s,
         {},
         u"/api/v1/crm/customer-notifications/log"_s,
         u"ntfLogTable"_s,
         Shape::paged,
         {},
         {},
         {},
         {},
         {u"/api/v1/crm/customer-notifications/preview"_s}},
        {"crm export log",
         u"admin/crm/export/logs"_s,
         {u"exports.logs.view"_s},
         u"/api/v1/crm/exports"_s,
         u"exportLogTable"_s,
         Shape::paged},
        // Feedback, the referral programme and the API tokens.
        {"feedback",
         u"admin/feedback"_s,
         {},
         u"/api/v1/feedback"_s,
         u"feedbackTable"_s,
         Shape::plain},
        {"affiliate referrals",
         u"admin/affiliate/leads"_s,
         {},
         u"/api/v1/affiliate/program"_s,
         u"referralsTable"_s,
         Shape::keyed,
         "referrals"},
        {"api tokens",
         u"admin/api/tokens"_s,
         {u"api.tokens.create"_s, u"api.tokens.delete"_s},
         u"/api/v1/api/tokens"_s,
         u"tokensTable"_s,
         Shape::plain},
        {"api request log",
         u"admin/api/logs"_s,
         {},
         u"/api/v1/api/logs"_s,
         u"logsTable"_s,
         Shape::keyed,
         "data"},
        {"restaurant bills",
         u"admin/restaurant/bills"_s,
         {},
         u"/api/v1/restaurant/bills"_s,
         u"billsTable"_s,
         Shape::keyed,
         "bills"},
        {"restaurant suppliers",
         u"admin/restaurant/inventory/suppliers"_s,
         {u"restaurant.inventory.manage"_s},
         u"/api/v1/restaurant/inventory/suppliers"_s,
         u"suppliersTable"_s,
         Shape::keyed,
         "suppliers"},
        {"restaurant stock items",
         u"admin/restaurant/inventory/items"_s,
         {u"restaurant.inventory.manage"_s},
         u"/api/v1/restaurant/inventory/items"_s,
         u"itemsTable"_s,
         Shape::keyed,
         "items"},
        {"restaurant stock levels",
         u"admin/restaurant/inventory/stock"_s,
         {},
         u"/api/v1/restaurant/inventory/stock"_s,
         u"stockTable"_s,
         Shape::keyed,
         "rows"},
        {"restaurant stock documents",
         u"admin/restaurant/inventory/documents"_s,
         {u"restaurant.inventory.manage"_s},
         u"/api/v1/restaurant/inventory-documents"_s,
         u"docTable"_s,
         Shape::keyed,
         "docs"},
        {"restaurant reservations",
         u"admin/restaurant/reservations"_s,
         {u"restaurant.reservations.manage"_s},
         u"/api/v1/restaurant/reservations"_s,
         u"reservationsTable"_s,
         Shape::keyed,
         "reservations"},
        {"restaurant shifts",
         u"admin/restaurant/shifts"_s,
         {u"restaurant.shifts.manage"_s},
         u"/api/v1/restaurant/shifts"_s,
         u"recentShiftsTable"_s,
         Shape::keyed,
         "recent",
         {},
         {},
         {},
         {},
         {},
         0,
         {},
         json::object{{"outlets", json::array{json::object{{"id", 1}, {"name", "Nhà hàng"}}}},
                      {"currentOutlet", 1}}},
        {"restaurant reviews",
         u"admin/restaurant/reviews"_s,
         {u"restaurant.reviews.manage"_s},
         u"/api/v1/restaurant/reviews"_s,
         u"reviewsTable"_s,
         Shape::keyed,
         "reviews"},
        // Boards of cards, one a row.
        {"restaurant menu",
         u"admin/restaurant/menu"_s,
         {u"restaurant.menu.manage"_s},
         u"/api/v1/restaurant/menu"_s,
         u"categoryCard"_s,
         Shape::keyed,
         "categories"},
        {"restaurant tables",
         u"admin/restaurant/tables"_s,
         {u"restaurant.tables.manage"_s},
         u"/api/v1/restaurant/tables"_s,
         u"areaCard"_s,
         Shape::keyed,
         "areas"},
        {"restaurant printers",
         u"admin/restaurant/printers"_s,
         {u"restaurant.printers.manage"_s},
         u"/api/v1/restaurant/printers"_s,
         u"gatewayCard"_s,
         Shape::keyed,
         "gateways"},
        // Reminders and settings.
        {"reminders",
         u"admin/reminder/reminders"_s,
         {u"reminder.reminders.delete"_s},
         u"/api/v1/reminder/reminders"_s,
         u"remindersTable"_s,
         Shape::plain},
        {"reminder categories",
         u"admin/reminder/categories"_s,
         {u"reminder.reminders.delete"_s},
         u"/api/v1/reminder/categories"_s,
         u"categoriesTable"_s,
         Shape::plain},
        // The support desk and the documentation.
        {"tickets",
         u"admin/ticket/tickets"_s,
         {u"ticket.tickets.delete"_s},
         u"/api/v1/ticket/tickets"_s,
         u"ticketsTable"_s,
         Shape::lastPage,
         {},
         u"ticketPageButton"_s,
         u"deleteTicket"_s,
         u"/api/v1/ticket/tickets/%1"_s,
         {},
         {},
         1},
        {"ticket departments",
         u"admin/ticket/departments"_s,
         {u"ticket.departments.manage"_s},
         u"/api/v1/ticket/departments"_s,
         u"departmentsTable"_s,
         Shape::keyed,
         "departments"},
        {"ticket priorities",
         u"admin/ticket/priorities"_s,
         {u"ticket.priorities.manage"_s},
         u"/api/v1/ticket/priorities"_s,
         u"lookupTable"_s,
         Shape::plain},
        {"ticket statuses",
         u"admin/ticket/statuses"_s,
         {u"ticket.statuses.manage"_s},
         u"/api/v1/ticket/statuses"_s,
         u"lookupTable"_s,
         Shape::plain},
        {"ticket services",
         u"admin/ticket/services"_s,
         {u"ticket.services.manage"_s},
         u"/api/v1/ticket/services"_s,
         u"lookupTable"_s,
         Shape::plain},
        {"ticket predefined replies",
         u"admin/ticket/predefined"_s,
         {u"ticket.settings.manage"_s},
         u"/api/v1/ticket/predefined"_s,
         u"predefinedTable"_s,
         Shape::plain},
        {"documentation categories",
         u"admin/doc/categories"_s,
         {u"doc.categories.manage"_s},
         u"/api/v1/doc/categories"_s,
         u"categoriesTable"_s,
         Shape::plain},
        {"documentation articles",
         u"admin/doc/articles"_s,
         {u"doc.articles.view"_s, u"doc.articles.delete"_s},
         u"/api/v1/doc/articles"_s,
         u"articlesTable"_s,
         Shape::plain},
        {"content pages",
         u"admin/term-pages"_s,
         {u"termpages.pages.view"_s, u"termpages.pages.manage"_s},
         u"/api/v1/term-pages"_s,
         u"termPagesTable"_s,
         Shape::plain},
        {"backups",
         u"admin/backup/dashboard"_s,
         {u"backup.delete"_s},
         u"/api/v1/backup/dashboard"_s,
         u"backupTable"_s,
         Shape::keyed,
         "backups"},
        {"settings staff",
         u"admin/settings/staff"_s,
         {u"core.staff.manage"_s},
         u"/api/v1/settings/staff"_s,
         u"staffTable"_s,
         Shape::keyed,
         "users"},
        {"settings system logs",
         u"admin/settings/system-logs"_s,
         {},
         u"/api/v1/settings/system-logs"_s,
         u"logTable"_s,
         Shape::keyed,
         "logs",
         {},
         {},
         {},
         {},
         u"admin"_s},
    };
    return pages;
}

// Makes count rows with consecutive ids starting at first: rowsFrom(21, 1) gives the single row
// 21, and a count of 0 gives an empty array, which is how the emptied last page is answered.
json::array rowsFrom(qint64 first, qint64 count)
{
    json::array rows;
    // The same four members go to every page, whatever it lists. The id matters most: the delete
    // test expects it again in the deleted path.
    for (qint64 id = first; id < first + count; ++id)
        rows.push_back(json::object{
            {"id", id}, {"name", "Mục " + std::to_string(id)}, {"status", 1}, {"is_active", 1}});
    return rows;
}

// Wraps rows in the shape the page's endpoint uses. total counts the rows of all pages, not those
// in rows; keyed and plain answers use neither total nor page.
json::value answerOf(const ListRow &row, json::array rows, qint64 total, qint64 page)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // Shape added without a case.
    switch (row.shape) {
    case Shape::tourNested:
        return json::object{{"data", json::object{{"items", std::move(rows)},
                                                  {"pager", json::object{{"total", total},
                                                                         {"perPage", kPerPage}}}}}};
    case Shape::paged:
        return json::object{
            {"items", std::move(rows)}, {"total", total}, {"page", page}, {"per_page", kPerPage}};
    case Shape::keyed: {
        // Starts from a copy, since the row in listPages() is shared by all the tests and must
        // stay as it is.
        json::object answer = row.also;
        // Set after the copy, so the rows win should also hold a member of the same name.
        answer[row.key] = std::move(rows);
        return answer;
    }
    case Shape::keyedPaged:
        return json::object{
            {row.key, std::move(rows)}, {"total", total}, {"page", page}, {"per_page", kPerPage}};
    case Shape::lastPage:
        // Rounds up: 21 rows give (21 + 19) / 20 = 2 pages and 20 rows give 39 / 20 = 1. With no
        // rows the division gives 0, which max() lifts to 1 so that there is still a first page.
        return json::object{{"data", std::move(rows)},
                            {"lastPage", std::max<qint64>(1, (total + kPerPage - 1) / kPerPage)}};
    // Leaves the switch for the return below, where the array itself becomes the answer.
    case Shape::plain:
        break;
    }
    return rows;
}

// The user object for ModuleContext. Rights do not go in here; Desk passes them beside it.
json::object signedIn(const ListRow &row)
{
    json::object user{{"id", 1}, {"name", "Lan"}};
    if (!row.role.isEmpty())
        user["role"] = toJson(row.role);
    return user;
}

// Third argument of the ApiClient. It has to be a coroutine to yield a task, and it finishes with
// false without awaiting anything, so no test waits on it.
QCoro::Task<bool> noRefresh()
{
    co_return false;
}

// The main window's part for one page: the session's repositories over a test server that
// answers the lookups of every page with an empty object and the list as the test says.
struct Desk {
    using ListAnswer = std::function<Reply(const RecordedRequest &)>;

    // The members are initialised in the order they are declared, not as written here: the server
    // must exist before its base URL is read, and api before the repositories built on it. The
    // lambdas below capture this, so a Desk must stay where it was made.
    explicit Desk(const ListRow &row)
        : row(row), api(
                        server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repos(api), hotel(repos.pms, TokenStorage(&store)), ctx(signedIn(row), row.rights)
    {
        // Key and label are filler; the route is the part of the node that has to agree with the
        // page being opened.
        node.key = u"k"_s;
        node.label = u"Mục"_s;
        node.route = row.route;
        // Decides every request by the order of its branches: the list first, then other reads,
        // then the expected writes. Inside it this->row is spelled out because plain row would
        // name the constructor's parameter, which is not captured.
        server.setFallback([this](const RecordedRequest &r) -> std::optional<Reply> {
            // Must come before the general GET branch, or the list would be answered with an empty
            // object like a lookup.
            if (r.method == "GET" && r.path == this->row.path) {
                // Counted before the answer is made, so a test's handler sees 1 during the first
                // request; refusing just that one depends on it.
                ++lists;
                return list(r);
            }
            // A POST passes only if its row declares it, so a page that starts sending an
            // unexpected write does not get a quiet success.
            if (r.method == "GET" || (r.method == "POST" && this->row.posts.contains(r.path)))
                return Reply::ok(json::object{});
            // Reads were dealt with above, so opening the details of the same record is not taken
            // for its deletion. With deleted = 21, "/api/v1/tour/vendors/%1" matches
            // "/api/v1/tour/vendors/21"; a delete aimed at another row does not match and removed
            // stays false.
            if (!this->row.removePath.isEmpty() && r.path == this->row.removePath.arg(deleted)) {
                // Set before the reply goes out, so the reload that follows the deletion is
                // already answered without the row.
                removed = true;
                return Reply::ok(json::object{});
            }
            // Nothing here fits the request, so it is left to the test server.
            return std::nullopt;
        });
        window.resize(1280, 800);
        // open() adds the page through window.layout(), which would be null without this.
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // The answer unless a test replaces it: two rows on a single page. A test that wants
        // another one must assign list before open(), since the first load starts from there.
        list = [this](const RecordedRequest &) {
            return Reply::ok(answerOf(this->row, rowsFrom(1, 2), 2, 1));
        };
    }
    // Runs while the members still exist, so whatever a closing dialog sets off can still reach
    // the repositories and the context.
    ~Desk()
    {
        // Dialogs are windows of their own but remain children of the page's tree, so the search
        // finds them. A test that stopped at a failed check may leave one open.
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        // Delivers what closing the dialogs has queued before the objects it may concern are
        // destroyed.
        QCoreApplication::sendPostedEvents();
    }

    // Builds the page by way of the route table and puts it on screen. Call it once, after the
    // test has set list and deleted. A failed check in here returns from open() alone; the calling
    // test goes on, already marked as failed.
    void open()
    {
        const RouteContext context = routePageContext(ctx, node, row.route, repos, hotel, tick);
        QWidget *page = RouteTable::standard().content(&context);
        QVERIFY(page);
        // Makes the window the page's parent, which hands over ownership and lets findChildren()
        // reach the page's widgets.
        window.layout()->addWidget(page);
        // Needed by every lookup below: a child does not count as visible until its window is
        // shown.
        window.show();
    }

    // Finds the first widget of type W with that object name that can be seen, or null. Visibility
    // is part of the search because a page may keep its table, spinner and error card side by side
    // and hide those not in use.
    template<typename W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Rows on screen, or -1 when the list itself is not shown. Keeping -1 apart from 0 tells a
    // page that is still loading or has failed from a table that is there but empty. It does not
    // wait, so tests poll it with QTRY_COMPARE.
    int tableRows() const
    {
        // Lists with named items are counted inside their container, so equally named widgets
        // elsewhere on the page do not add to the number.
        if (!row.item.isEmpty()) {
            QWidget *list = shown(row.table);
            if (!list)
                return -1;
            // A visible container without items gives 0 here, as an empty table does.
            int items = 0;
            for (QWidget *w : list->findChildren<QWidget *>(row.item))
                items += w->isVisible() ? 1 : 0;
            return items;
        }
        // Tried before the cards because the same field names either a table or a card; a visible
        // table settles the question.
        if (auto *table = shown<WebTable>(row.table))
            return table->rowCount();
        // A board shows each row as a card of its own.
        int cards = 0;
        for (QWidget *card : window.findChildren<QWidget *>(row.table))
            if (card->isVisible() && !qobject_cast<WebTable *>(card))
                ++cards;
        // A board has no container to look for, so no visible cards means "not shown" and an empty
        // board reads as -1 as well.
        return cards > 0 ? cards : -1;
    }
    // Empty both when no error label can be seen and when its text is empty, so a test can poll it
    // until the text arrives.
    QString error() const
    {
        auto *label = shown<QLabel>(u"errorText"_s);
        return label ? label->text() : QString();
    }
    // The `index`-th visible button named `name`.
    QAbstractButton *button(const QString &name, int index) const
    {
        // The index goes down for visible buttons only, since && skips the right side for hidden
        // ones. Asked for index 1, the first visible button takes it to 0 and the second is
        // returned.
        for (QAbstractButton *b : window.findChildren<QAbstractButton *>(name))
            if (b->isVisible() && index-- == 0)
                return b;
        return nullptr;
    }
    // Waits for the button to appear, then presses it. If it does not turn up in time, the check
    // fails with the button's name and returns before a null button is pressed.
    void press(const QString &name, int index = 0)
    {
        QTRY_VERIFY2(button(name, index), qPrintable(name));
        // Looked up again instead of kept from the check above: waiting runs the event loop, and
        // the page may have rebuilt its buttons meanwhile.
        pressButton(button(name, index), name);
    }

    // Refers to an element of the static table, so it outlives the Desk; a temporary ListRow must
    // not be passed.
    const ListRow &row;
    // Declared ahead of api, which takes its address while being constructed.
    TestServer server;
    // The hotel selection's token storage points to it, so it has to be declared before hotel and
    // outlive it.
    MemoryKeyValueStore store;
    ApiClient api;
    SessionRepositories repos;
    HotelSelection hotel;
    PmsTick tick;
    ModuleContext ctx;
    MenuNode node;
    // Declared after the services, so it is destroyed before them: the page it owns goes while the
    // repositories, the hotel selection and the context are still there.
    QWidget window;
    // Called for each GET of the list path; a test swaps it to change what the page receives.
    ListAnswer list;
    // GETs of the list so far, the one being answered included.
    int lists = 0;
    // Id that fills the "%1" of removePath; set by the delete test before the page is opened.
    qint64 deleted = 0;
    // Written by the server's fallback and read by the delete test's answers, which drop the row
    // once it is true.
    bool removed = false;
};

// Fills the data table of one test with indexes into listPages(), tagged by page name. With
// pagedWithDelete set, rows without a delete button are left out; otherwise all are taken.
void addRows(bool pagedWithDelete)
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < listPages().size(); ++i)
        if (!pagedWithDelete || !listPages().at(i).remove.isEmpty())
            QTest::newRow(listPages().at(i).name) << i;
}

} // namespace

// Qt Test calls the slot named like a test plus "_data" first, then the test once for each row it
// added. The two names must match exactly, or the test runs without data and QFETCH fails. Each
// run makes its own Desk, so no state passes from page to page.
class ListPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Goes through the pages in a loop of its own, so it has no data slot.
    void everyRouteOfTheTableOpensItsPage();
    void firstLoadShowsTheRows_data() { addRows(false); }
    void firstLoadShowsTheRows();
    void wrongShapeAnswerIsShownAsAFailure_data() { addRows(false); }
    void wrongShapeAnswerIsShownAsAFailure();
    void refusedLoadThenReloadShowsTheRows_data() { addRows(false); }
    void refusedLoadThenReloadShowsTheRows();
    // Passes true: this test presses next and remove, which the other rows leave empty.
    void deletingTheLastRowOfTheLastPageShowsThePageBefore_data() { addRows(true); }
    void deletingTheLastRowOfTheLastPageShowsThePageBefore();
};

// Looks each route up without building its page, so a mistyped route is reported by the row's name
// instead of as a page that does not load.
void ListPagesTest::everyRouteOfTheTableOpensItsPage()
{
    for (const ListRow &row : listPages()) {
        const RouteEntry *entry = RouteTable::standard().find(row.route);
        // The entry is tested first, so a route that was not found fails the check and is not
        // dereferenced.
        QVERIFY2(entry && entry->build, row.name);
    }
}

void ListPagesTest::firstLoadShowsTheRows()
{
    QFETCH(int, index);
    Desk d(listPages().at(index));
    d.open();
    // The request is answered while QTRY_COMPARE runs the event loop; until then the count is -1
    // or 0. Two is the number of rows in Desk's default answer.
    QTRY_COMPARE(d.tableRows(), 2);
    // Checked at once, without waiting: by the time the rows are seen, the spinner and the error
    // card must already be gone.
    QVERIFY(!d.shown(u"loadingSpinner"_s));
    QVERIFY(!d.shown(u"errorCard"_s));
}

void ListPagesTest::wrongShapeAnswerIsShownAsAFailure()
{
    QFETCH(int, index);
    Desk d(listPages().at(index));
    // A successful reply whose body is a JSON string. It is neither an object nor an array, so it
    // is wrong for every Shape and one answer serves all pages.
    d.list = [](const RecordedRequest &) { return Reply::ok(json::value("không phải danh sách")); };
    d.open();
    // Told as a failure (its wording is the repository's), never a spinner left running.
    QTRY_VERIFY(!d.error().isEmpty());
    QVERIFY(!d.shown(u"loadingSpinner"_s));
    // For a board of cards this asks that no card is shown, as table holds the card's name there.
    QVERIFY(!d.shown(d.row.table));
}

// Checks that a refusal is shown in the server's own words and that the retry button asks again on
// the same page, with the error cleared once rows arrive.
void ListPagesTest::refusedLoadThenReloadShowsTheRows()
{
    QFETCH(int, index);
    const ListRow &row = listPages().at(index);
    Desk d(row);
    // Refuses request number one and answers later ones with two rows. The lambda reads d.lists
    // through the reference, so it sees the count at the time of each request.
    d.list = [&d, &row](const RecordedRequest &) {
        if (d.lists == 1)
            return Reply::fail(u"Không có quyền xem"_s, 403);
        return Reply::ok(answerOf(row, rowsFrom(1, 2), 2, 1));
    };
    d.open();
    // The exact text is compared, not just that there is some, so a general message put in its
    // place would fail.
    QTRY_COMPARE(d.error(), u"Không có quyền xem"_s);
    QVERIFY(!d.shown(u"loadingSpinner"_s));
    d.press(u"retryButton"_s);
    // Reaching two rows proves that a second request was sent, because the first one carried none.
    QTRY_COMPARE(d.tableRows(), 2);
    QVERIFY(!d.shown(u"errorCard"_s));
}

// Plays 21 rows over two pages: go to page 2, delete its one row, and expect the 20 rows of page
// 1. A page that stayed on page 2 would be left showing an empty list.
void ListPagesTest::deletingTheLastRowOfTheLastPageShowsThePageBefore()
{
    QFETCH(int, index);
    const ListRow &row = listPages().at(index);
    Desk d(row);
    // The page number of each list request in order of arrival, for the two checks at the end.
    QList<qint64> asked;
    // Row 21, the only one on page 2. It must be set before the delete is pressed, or the path
    // would not match.
    d.deleted = kPerPage + 1;
    d.list = [&d, &row, &asked](const RecordedRequest &r) {
        // A request without a page parameter gives 0 here, which falls to the first-page answer
        // below.
        const qint64 page = r.queryValue(u"page"_s).toLongLong();
        asked << page;
        // The total has to shrink with the deletion: 21 rows make two pages, 20 make one, and that
        // is how a page can learn that page 2 is gone.
        const qint64 total = d.removed ? kPerPage : kPerPage + 1;
        // Page 2 holds row 21 until the deletion and is empty afterwards, but is still answered as
        // a success, not refused.
        if (page == 2)
            return Reply::ok(answerOf(row, rowsFrom(kPerPage + 1, d.removed ? 0 : 1), total, 2));
        return Reply::ok(answerOf(row, rowsFrom(1, kPerPage), total, 1));
    };
    d.open();
    // A full first page must be on screen before moving on, so the later count of 1 can come from
    // page 2 alone.
    QTRY_COMPARE(d.tableRows(), int(kPerPage));
    d.press(row.next, row.nextIndex);
    // Waits for page 2 to be shown; pressing delete earlier would hit a row of page 1, whose id
    // does not match the expected path.
    QTRY_COMPARE(d.tableRows(), 1);
    // One row is left, so the first visible delete button is that of row 21.
    d.press(row.remove);
    // Nothing is sent until the user confirms, so the dialog must be waited for and answered.
    QTRY_VERIFY(d.shown<QDialog>(u"confirmDialog"_s));
    pressButton(d.shown<QDialog>(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"confirmYes"_s);
    // True once the delete request for row 21 has reached the server, which separates a delete
    // that was not sent from a list that was not reloaded.
    QTRY_VERIFY(d.removed);
    // Page 2 came back empty: the page before is shown in its place.
    QTRY_COMPARE(d.tableRows(), int(kPerPage));
    // The last request must name page 1 outright; a request without a page number was noted as 0
    // and would fail here.
    QCOMPARE(asked.last(), qint64(1));
    // The request before the last must be for page 2. If asked is {1, 2, 2, 1}, mid(2, 1) picks
    // the third entry: page 2 was read again, found empty, and page 1 followed.
    QCOMPARE(asked.mid(asked.size() - 2, 1), QList<qint64>{2});
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ListPagesTest)
#include "list_pages_test.moc"
