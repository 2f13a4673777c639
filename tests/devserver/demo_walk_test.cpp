// Every page of the demo's menu, opened as a new user meets it: signed in with the demo's own
// e-mail over the demo's fixtures, so the rights, the menu and the default hotel are the demo's
// own. A page fails the walk when its route has no page, when it asks for a right the demo user
// lacks, when a request finds no fixture or a failing one, when it shows an error or a refusal,
// or when a table stays empty; the same for its main add and edit forms. On every page, and on
// every tab of a record it opens, one one-click write of the whole-program one-write table is
// pressed: the demo answers it as the server would, and the page shows what it did.

#include "app/home_shell.h"
#include "auth/auth_repository.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/menu.h"
#include "core/kit/web_table.h"
#include "core/kit/web_table_body.h"
#include "modules/pms/hotel_selection.h"
#include "modules/pms/pms_repository.h"
#include "program/write_rows_admin.h"
#include "program/write_rows_crm.h"
#include "program/write_rows_office.h"
#include "program/write_rows_pms.h"
#include "program/write_rows_restaurant.h"
#include "program/write_rows_travel.h"
#include "shell/app_shell.h"
#include "shell/session_repositories.h"
#include "shell/web_link_page.h"
#include "support/client_wait.h"
#include "support/demo_answers.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "tenant/module_context.h"
#include "tenant/permission_checks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kDemoUser = u"lan.nguyen@songhan.vn"_s;
const QString kViewer = u"xem@songhan.vn"_s;
// Answered by the test server itself. DemoConsole::settle() sends it as a marker after a step, and
// pressOneWrite() leaves it out when it looks for reads the page made.
const QString kPingPath = u"/api/v1/walk-ping"_s;

// One menu entry that opens a page. The route is what the walk navigates to; the path is what the
// shell must then report as selected.
struct Leaf {
    QString path; // key path, "pms/pms_frontdesk/pms_calendar"
    QString route;
    QString label;
};

// Descends until an entry has no children, building the key path on the way: "pms", then
// "pms/pms_frontdesk", then "pms/pms_frontdesk/pms_calendar". An entry with children adds nothing
// for itself even if it has a route, and a childless entry without a route is dropped.
void collectLeaves(const json::value &items, const QString &prefix, QList<Leaf> &out)
{
    for (const json::object &item : asList(items)) {
        // The prefix is empty at the top and otherwise already ends in a slash, so the key is
        // joined on as it is.
        const QString path = prefix + fieldText(item, "key");
        if (const json::value &children = member(item, "children"); !asList(children).isEmpty())
            collectLeaves(children, path + u'/', out);
        else if (const QString route = fieldText(item, "route"); !route.isEmpty())
            out.append({path, route, fieldText(item, "label")});
    }
}

// The demo's menu, read from its own file.
QList<Leaf> demoMenuLeaves()
{
    QList<Leaf> leaves;
    collectLeaves(member(demoFixtureFile(u"GET/api/v1/menu.json"_s), "menu"), {}, leaves);
    return leaves;
}

// Menu routes that open the entry's web address on purpose.
const QSet<QString> kWebOnlyRoutes{u"admin/help"_s};

// How the walk reaches a page's main add and edit forms: each step presses the first visible
// button of that object name, or with "row:" taps the first row of the visible table of that
// name; the form then opens over the page, or with a last step "shows:" in the page, as the
// visible widget of that name. A page without such a form has an empty list; a menu route
// without a row fails.
struct Forms {
    // An empty list makes everyMenuPage() skip this form. For the viewer, the first step of this
    // list is also the button that must be missing, unless it carries a "shows:" or "row:" prefix.
    QStringList add;
    QStringList edit;
    // The edit form's save: pressed with what the form loaded, it closes the form and the page
    // stands as the demo's answer leaves it.
    QString save;
};

// Keyed by route. A row of {} states that the page has neither form, which is not the same as no
// row at all. Names are matched whole, so "planEdit_1" must be exactly what the page calls its
// button. For the estimates the edit steps press viewRowButton, then editButton in what that
// opened, and the save presses estimateFormSave.
const QHash<QString, Forms> kForms{
    {u"admin/dashboard"_s, {}},
    {u"admin/pms/dashboard"_s, {}},
    {u"admin/pms/calendar"_s, {}},
    {u"admin/pms/bookings"_s, {{u"newBookingButton"_s}, {u"editAction"_s}, u"saveButton"_s}},
    {u"admin/pms/data"_s, {}},
    {u"admin/pms/rates-alotments"_s, {{u"ratesAddPlan"_s}, {u"planEdit_1"_s}, u"dialogSave"_s}},
    {u"admin/pms/pricing-rules"_s, {{u"pricingCreate"_s}, {u"ruleEdit_1"_s}, u"ruleSave"_s}},
    {u"admin/pms/channel-manager"_s, {{}, {u"channelConfigure_channex"_s}, u"channelConfigSave"_s}},
    {u"admin/pms/booking-engine"_s, {}},
    {u"admin/pms/booking-engine/translations"_s, {}},
    {u"admin/pms/rooms"_s, {{u"addRoomTypeButton"_s}, {u"typeEditButton_1"_s}, u"saveButton"_s}},
    {u"admin/pms/hotels"_s, {{u"addHotelButton"_s}, {u"editHotelButton_1"_s}, u"saveButton"_s}},
    {u"admin/pms/service-catalog"_s, {{u"shows:addItemCard"_s}, {u"edit_item_11"_s}}},
    {u"admin/pms/notifications"_s, {}},
    {u"admin/pms/reports"_s, {}},
    {u"admin/pms/reviews"_s, {{}, {u"shows:replyField_3100"_s}}},
    {u"admin/crm/dashboard"_s, {}},
    {u"admin/crm/companies"_s,
     {{u"addCompanyButton"_s}, {u"editCompanyButton"_s}, u"companyFormSave"_s}},
    {u"admin/crm/contacts"_s,
     {{u"addContactButton"_s}, {u"editContactButton"_s}, u"contactFormSave"_s}},
    {u"admin/crm/activities"_s, {{u"addActivityButton"_s}, {}}},
    {u"admin/crm/tasks"_s, {{u"addTaskButton"_s}, {u"editTask"_s}, u"taskFormSave"_s}},
    {u"admin/crm/notifications"_s, {}},
    {u"admin/crm/export/dashboard"_s, {}},
    {u"admin/crm/settings"_s, {}},
    {u"admin/crm/estimates"_s,
     {{u"addEstimateButton"_s}, {u"viewRowButton"_s, u"editButton"_s}, u"estimateFormSave"_s}},
    {u"admin/crm/invoices"_s,
     {{u"addInvoiceButton"_s}, {u"editRowButton"_s}, u"invoiceFormSave"_s}},
    {u"admin/crm/payments"_s, {{}, {u"row:paymentsTable"_s}}},
    {u"admin/crm/credit-notes"_s,
     {{u"addCreditNoteButton"_s}, {u"editRowButton"_s}, u"creditNoteFormSave"_s}},
    {u"admin/crm/proposals"_s, {{}, {u"viewRowButton"_s}}},
    {u"admin/crm/contracts"_s,
     {{u"addContractButton"_s}, {u"editRowButton"_s}, u"contractFormSave"_s}},
    {u"admin/crm/expenses"_s,
     {{u"addExpenseButton"_s}, {u"editRowButton"_s}, u"expenseFormSave"_s}},
    {u"admin/crm/pipeline-dashboard"_s, {}},
    {u"admin/crm/pipeline-board"_s, {{u"boardAddLead"_s}, {}}},
    {u"admin/crm/pipeline-leads"_s,
     {{u"addLeadButton"_s}, {u"editRowButton"_s}, u"leadFormSave"_s}},
    {u"admin/crm/pipeline-pipelines"_s,
     {{u"addPipelineButton"_s}, {u"editPipeline"_s}, u"pipelineFormSave"_s}},
    {u"admin/crm/pipeline-settings"_s,
     {{u"addPipelineButton"_s}, {u"editStage"_s}, u"stageFormSave"_s}},
    {u"admin/crm/pipeline-assignment"_s,
     {{u"addRuleButton"_s}, {u"editRuleButton"_s}, u"ruleFormSave"_s}},
    {u"admin/crm/pipeline-nurture"_s,
     {{u"addCampaignButton"_s}, {u"editCampaignButton"_s}, u"campaignFormSave"_s}},
    {u"admin/crm/pipeline-sources"_s,
     {{u"addSourceButton"_s}, {u"editSourceButton"_s}, u"sourceFormSave"_s}},
    {u"admin/crm/pipeline-reports"_s, {}},
    {u"admin/crm/projects"_s,
     {{u"addProjectButton"_s}, {u"editProjectButton"_s}, u"projectFormSave"_s}},
    {u"admin/crm/goals"_s, {{u"addGoalButton"_s}, {u"editGoalButton"_s}, u"goalFormSave"_s}},
    {u"admin/crm/surveys"_s,
     {{u"addSurveyButton"_s}, {u"editSurveyButton"_s}, u"surveyFormSave"_s}},
    {u"admin/crm/reports"_s, {}},
    {u"admin/restaurant/dashboard"_s, {}},
    {u"admin/restaurant/tables"_s, {{u"addTableButton"_s}, {u"tableEdit"_s}, u"formYes"_s}},
    {u"admin/restaurant/orders"_s, {{u"newTakeawayButton"_s}, {u"posTile_11"_s}}},
    {u"admin/restaurant/bills"_s, {{}, {u"row:billsTable"_s}}},
    {u"admin/restaurant/reservations"_s,
     {{u"addReservationButton"_s}, {u"resvEdit"_s}, u"formYes"_s}},
    {u"admin/restaurant/shifts"_s, {{}, {u"dayCloseButton"_s}}},
    {u"admin/restaurant/printers"_s, {{u"addPrinterButton"_s}, {u"printerEdit"_s}, u"formYes"_s}},
    {u"admin/restaurant/outlets"_s,
     {{}, {u"outletEdit"_s, u"shows:outletCancelEdit"_s}, u"outletSave"_s}},
    {u"admin/restaurant/menu"_s, {{u"addItemButton"_s}, {u"itemEdit"_s}, u"formYes"_s}},
    {u"admin/restaurant/inventory/items"_s, {{u"addItemButton"_s}, {u"itemEdit"_s}, u"formYes"_s}},
    {u"admin/restaurant/inventory/stock"_s, {}},
    {u"admin/restaurant/inventory/suppliers"_s,
     {{u"addSupplierButton"_s}, {u"supplierEdit"_s}, u"formYes"_s}},
    {u"admin/restaurant/inventory/documents"_s, {{}, {u"docViewButton"_s}}},
    {u"admin/restaurant/promotions"_s, {{u"addPromotionButton"_s}, {u"promoEdit"_s}, u"formYes"_s}},
    {u"admin/restaurant/reviews"_s, {{}, {u"reviewReplyButton"_s}}},
    {u"admin/restaurant/reports"_s, {}},
    {u"admin/tour/dashboard"_s, {}},
    {u"admin/tour/tours"_s, {{u"addTourButton"_s}, {u"editTourButton"_s}, u"tourFormSave"_s}},
    {u"admin/tour/bookings"_s,
     {{u"addBookingButton"_s}, {u"editBookingButton"_s}, u"bookingFormSave"_s}},
    {u"admin/tour/agents"_s, {{u"addAgentButton"_s}, {u"editAgentButton"_s}, u"agentFormSave"_s}},
    {u"admin/tour/coupons"_s,
     {{u"addCouponButton"_s}, {u"editCouponButton"_s}, u"couponFormSave"_s}},
    {u"admin/tour/pricing-rules"_s,
     {{u"addPricingRuleButton"_s}, {u"editPricingRuleButton"_s}, u"ruleFormSave"_s}},
    {u"admin/tour/distribution"_s, {{u"addPartnerKeyButton"_s}, {}}},
    {u"admin/tour/media"_s, {}},
    {u"admin/tour/locations"_s,
     {{u"addLocationButton"_s}, {u"editLocationButton"_s}, u"locationFormSave"_s}},
    {u"admin/tour/routes"_s, {{u"addRouteButton"_s}, {u"editRouteButton"_s}, u"routeFormSave"_s}},
    {u"admin/tour/reports"_s, {}},
    {u"admin/tour/settings"_s, {}},
    {u"admin/tour/departures"_s,
     {{u"addDepartureButton"_s}, {u"editDepartureButton"_s}, u"departureFormSave"_s}},
    {u"admin/tour/schedules"_s,
     {{u"addScheduleButton"_s}, {u"editScheduleButton"_s}, u"scheduleFormSave"_s}},
    {u"admin/tour/operations"_s, {{}, {u"manageOperationButton"_s}}},
    {u"admin/tour/vendors"_s,
     {{u"addVendorButton"_s}, {u"editVendorButton"_s}, u"vendorFormSave"_s}},
    {u"admin/tour/reconciliation"_s, {{}, {u"reconViewButton"_s}}},
    {u"admin/transport/bookings"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"bookingFormSave"_s}},
    {u"admin/transport/routes"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"routeFormSave"_s}},
    {u"admin/transport/vehicles"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"vehicleFormSave"_s}},
    {u"admin/transport/vehicle-types"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"vehicleTypeFormSave"_s}},
    {u"admin/transport/drivers"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"driverFormSave"_s}},
    {u"admin/transport/locations"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"locationFormSave"_s}},
    {u"admin/transport/customers"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"customerFormSave"_s}},
    {u"admin/transport/pricing"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"priceListFormSave"_s}},
    {u"admin/transport/extras"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"extraFormSave"_s}},
    {u"admin/transport/coupons"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"couponFormSave"_s}},
    {u"admin/transport/services"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"serviceFormSave"_s}},
    {u"admin/transport/faqs"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"faqFormSave"_s}},
    {u"admin/transport/testimonials"_s,
     {{u"transportAddButton"_s}, {u"transportEditButton"_s}, u"testimonialFormSave"_s}},
    {u"admin/transport/settings"_s, {}},
    {u"admin/ticket/dashboard"_s, {}},
    {u"admin/ticket/tickets"_s, {{u"addTicketButton"_s}, {u"viewTicket"_s}}},
    {u"admin/ticket/departments"_s, {{u"addDepartment"_s}, {u"editDept"_s}, u"dialogSave"_s}},
    {u"admin/ticket/priorities"_s, {{u"addLookup"_s}, {u"editLookup"_s}, u"dialogSave"_s}},
    {u"admin/ticket/statuses"_s, {{u"addLookup"_s}, {u"editLookup"_s}, u"dialogSave"_s}},
    {u"admin/ticket/services"_s, {{u"addLookup"_s}, {u"editLookup"_s}, u"dialogSave"_s}},
    {u"admin/ticket/predefined"_s, {{u"addPredefined"_s}, {u"editPredefined"_s}, u"dialogSave"_s}},
    {u"admin/doc/guides"_s, {}},
    {u"admin/doc/dashboard"_s, {}},
    {u"admin/doc/categories"_s, {{u"addCategory"_s}, {u"editCategory"_s}, u"dialogSave"_s}},
    {u"admin/doc/articles"_s, {{u"addArticle"_s}, {u"editArticle"_s}, u"dialogSave"_s}},
    {u"admin/ai/dashboard"_s, {}},
    {u"admin/ai/chat"_s, {}},
    {u"admin/ai/settings"_s, {}},
    {u"admin/ai/usage"_s, {}},
    {u"admin/reminder/dashboard"_s, {}},
    {u"admin/reminder/reminders"_s, {{u"addReminder"_s}, {u"editReminder"_s}, u"dialogSave"_s}},
    {u"admin/reminder/categories"_s, {{u"addCategory"_s}, {u"editCategory"_s}, u"dialogSave"_s}},
    {u"admin/reminder/settings"_s, {}},
    {u"admin/feedback"_s, {{u"newFeedback"_s}, {u"row:feedbackTable"_s}}},
    {u"admin/settings/general"_s, {}},
    {u"admin/settings/currency"_s, {}},
    {u"admin/settings/email"_s, {}},
    {u"admin/settings/payment"_s, {}},
    {u"admin/settings/staff"_s, {{u"staffAdd"_s}, {u"staffEdit"_s}, u"dialogSave"_s}},
    {u"admin/settings/system-logs"_s, {}},
    {u"admin/settings/ai"_s, {}},
    {u"admin/settings/reminders"_s, {}},
    {u"admin/settings/modules"_s, {}},
    {u"admin/languages"_s, {{u"langAdd"_s}, {}}},
    {u"admin/settings/themestyle"_s, {}},
    {u"admin/api/dashboard"_s, {}},
    {u"admin/api/tokens"_s, {{u"addTokenButton"_s}, {}}},
    {u"admin/api/logs"_s, {}},
    {u"admin/einvoice/dashboard"_s, {}},
    {u"admin/einvoice/settings"_s, {}},
    {u"admin/einvoice/logs"_s, {}},
    {u"admin/backup/dashboard"_s, {}},
    {u"admin/backup/create"_s, {}},
    {u"admin/term-pages"_s, {{u"addTermPage"_s}, {u"editTermPage"_s}, u"dialogSave"_s}},
    {u"admin/affiliate"_s, {}},
    {u"admin/affiliate/leads"_s, {{u"addLead"_s}, {}}},
    {u"admin/help"_s, {}},
};

// Lists whose records open on their own, beside those the walk finds on every page itself (a
// board of tiles, a key that is not the first column told apart that the record shows, or a
// list the walk cannot find by trying): each listed record must open as itself, its key text
// (the list's cell in `keyColumn`, or the `keyLabel` of a tile) on the page or dialog it opens.
// `opener` is the row's button of that name, or empty to tap the row; `tiles` names the
// clickable tiles of a board instead of a table.
struct RecordList {
    QString route;
    QString table;
    // Counted from 0. findRecords() sets -1 for a column not known yet, and checkRecords() then
    // picks one while the first record is open.
    int keyColumn = 0;
    QString opener;
    // A name ending in an underscore is taken as a prefix, any other as the whole object name.
    QString tiles;
    QString keyLabel;
};

// Fields left out at the end of a row keep their defaults: the companies row has no opener, so its
// rows are tapped and the key is column 0. The bookings row reads its key from column 1 and
// presses viewAction.
const QList<RecordList> kRecordLists{
    {u"admin/pms/bookings"_s, u"bookingsTable"_s, 1, u"viewAction"_s},
    {u"admin/crm/companies"_s, u"companiesTable"_s, 0},
    {u"admin/crm/contacts"_s, u"contactsTable"_s, 0},
    {u"admin/crm/pipeline-leads"_s, u"leadsTable"_s, 0},
    {u"admin/crm/estimates"_s, u"estimatesTable"_s, 0, u"viewRowButton"_s},
    {u"admin/crm/invoices"_s, u"invoicesTable"_s, 0, u"viewRowButton"_s},
    {u"admin/crm/credit-notes"_s, u"creditNotesTable"_s, 0, u"viewRowButton"_s},
    {u"admin/crm/proposals"_s, u"proposalsTable"_s, 0, u"viewRowButton"_s},
    {u"admin/crm/contracts"_s, u"contractsTable"_s, 0, u"viewRowButton"_s},
    {u"admin/crm/projects"_s, u"projectsTable"_s, 0, u"viewProjectButton"_s},
    {u"admin/crm/surveys"_s, u"surveysTable"_s, 0, u"surveyResultsButton"_s},
    {u"admin/restaurant/orders"_s, {}, 0, {}, u"posTile_"_s, u"posTileName"_s},
    {u"admin/restaurant/bills"_s, u"billsTable"_s, 0},
    {u"admin/restaurant/shifts"_s, u"recentShiftsTable"_s, 0},
    {u"admin/restaurant/inventory/documents"_s, u"docTable"_s, 0, u"docViewButton"_s},
    {u"admin/tour/operations"_s, u"operationsTable"_s, 0, u"manageOperationButton"_s},
    {u"admin/tour/reconciliation"_s, u"statementsTable"_s, 1, u"reconViewButton"_s},
    {u"admin/transport/bookings"_s, u"transportTable"_s, 0, u"transportViewButton"_s},
    {u"admin/ticket/tickets"_s, u"ticketsTable"_s, 0, u"viewTicket"_s},
    {u"admin/doc/guides"_s, {}, 0, {}, u"guideRow"_s, u"guideRowTitle"_s},
    {u"admin/feedback"_s, u"feedbackTable"_s, 0},
};

// The controls of the program's one-click writes: the whole-program one-write table's.
const QSet<QString> &writeControls()
{
    // Built on the first call and kept, since the set is asked about for button after button on
    // every page.
    static const QSet<QString> names = [] {
        QSet<QString> out;
        // GET rows are left out because pressOneWrite() counts a press as a write only when a
        // request with another method went out.
        for (const auto rowsOf : {programtest::crmWriteRows, programtest::pmsWriteRows,
                                  programtest::restaurantWriteRows, programtest::travelWriteRows,
                                  programtest::officeWriteRows, programtest::adminWriteRows})
            for (const programtest::WriteRow &row : rowsOf())
                if (row.method != "GET")
                    out.insert(row.control);
        return out;
    }();
    return names;
}

// Pages whose adding takes no right, with the reason.
const QHash<QString, QString> kOpenToAdd{
    {u"admin/feedback"_s, u"every user may write to the platform's operator"_s},
    {u"admin/tour/schedules"_s, u"the schedules page checks no right but to generate"_s}};

// Texts that say a page could not show its data, or would not.
const QStringList kTroubleTexts{u"Chưa có dữ liệu mẫu"_s,        u"không có quyền"_s,
                                u"Không kết nối được máy chủ"_s, u"Không đọc được câu trả lời"_s,
                                u"Yêu cầu thất bại"_s,           u"Dữ liệu mẫu hỏng"_s};

// The demo console: the program's own sign-in, home shell and main window over the fixtures.
struct DemoConsole {
    // The server and the key store are members declared before the sign-in repository, so they
    // already exist when its initialiser takes the server's address and a pointer to the keys.
    explicit DemoConsole(const QString &email)
        : email(email), store(FixtureStore::demoFixturesDir()), auth(server.baseUrl(), &keys)
    {
        // The shared store is process-wide and points at a member from here on, so the destructor
        // has to take it back before that member goes.
        KeyValueStore::setShared(&keys);
        server.expectUnscripted();
        // The ping gets a scripted answer of its own. Through the fallback below it would be a
        // read without a fixture, and each settle() would add a trouble.
        server.on("GET", kPingPath, Reply::ok());
        // Answers the requests that have no scripted reply and notes the bad ones. An answer of
        // 400 or above is a trouble for reads and writes alike. A read without a fixture file is
        // one whatever its status; a write without a file is judged by its status alone.
        server.setFallback([this](const RecordedRequest &r) -> std::optional<Reply> {
            Reply reply = demoAnswer(store, r);
            if (reply.status >= 400 ||
                (store.fileFor(r).isEmpty() && !FixtureStore::isWrite(r.method)))
                troubles << QString::fromLatin1(r.method) + u' ' + r.path + u" → "_s +
                                QString::number(reply.status);
            return reply;
        });
        // Collects the keys of rights that were asked for and not held. A set, since a page may
        // ask for the same right many times.
        observePermissionChecks([this](const QString &key, bool held) {
            if (!held)
                refused.insert(key);
        });
    }
    // The observer goes first because its lambda captures this console. The window is deleted in
    // the body, while the repository and the server its pages were built over are still alive;
    // members are destroyed only after the body ends. When sign-in failed the stack is null and
    // the delete does nothing.
    ~DemoConsole()
    {
        observePermissionChecks({});
        hideSnack();
        delete stack;
        KeyValueStore::setShared(nullptr);
    }

    // Returns false when the login throws an ApiException or when the shell has not appeared after
    // 20 seconds. The window is made only after the login succeeded, so a failed login leaves both
    // widget pointers null.
    bool signIn()
    {
        try {
            awaitTask(auth.login(email, u"demo"_s));
        } catch (const ApiException &e) {
            qWarning("sign-in failed: %s", qPrintable(e.message()));
            return false;
        }
        stack = new PageStack;
        // A fixed size gives the pages the same layout on every run, and the window must be shown
        // because nearly every lookup in this walk goes by isVisible().
        stack->resize(1366, 800);
        stack->show();
        home = new HomeShell(auth);
        stack->setFirstPage(home);
        return QTest::qWaitFor([this] { return home->appShell() != nullptr; }, 20000);
    }
    // Null until the home shell has built its app shell, so it is of use only after signIn()
    // returned true.
    AppShell *shell() const { return home ? home->appShell() : nullptr; }

    // Lets every request the last step started, and those their answers start, come back.
    void settle()
    {
        // Ends when a whole round brought nothing new. The limit of 100 rounds keeps a page that
        // goes on asking from hanging the walk; on reaching it the method returns without failing,
        // and the checks after it judge what is there.
        for (int round = 0; round < 100; ++round) {
            // The ping itself adds one request. From 40 requests, a quiet round ends at 41; if the
            // page sent two more while the ping was out, the count is 43 and another round
            // follows.
            const qsizetype before = server.requests().size();
            awaitTask(auth.api().get(kPingPath));
            if (server.requests().size() == before + 1 && noAnswerOut(auth.api()) && !loading())
                return;
        }
    }
    // A spinner on a hidden page does not count, or a tab that never finished loading in the
    // background would hold up settle().
    bool loading() const
    {
        for (QWidget *w : stack->window()->findChildren<QWidget *>(u"loadingSpinner"_s))
            if (w->isVisible())
                return true;
        return false;
    }

    QString email;
    // Declaration order matters from here to the repository: it is made last of the four and
    // destroyed first, so the server and the keys outlive it.
    TestServer server;
    FixtureStore store;
    MemoryKeyValueStore keys;
    AuthRepository auth;
    // Owned by the console as a raw pointer and deleted in its destructor, ahead of the members.
    PageStack *stack = nullptr;
    HomeShell *home = nullptr;
    // Entries such as "GET /some/path → 404", added by the fallback and cleared by cleanup() after
    // each test row.
    QStringList troubles;
    // Filled by the permission observer, read by verifyNothingWrong() and cleared with the
    // troubles.
    QSet<QString> refused;
};

// Everything of the window and the dialogs over it.
QList<QWidget *> onScreen(PageStack *stack)
{
    // The stack comes first, then the visible top-level dialogs. Other top-level widgets, such as
    // menus or tool tips, are left out.
    QList<QWidget *> tops{stack};
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != stack && w->isVisible() && qobject_cast<QDialog *>(w))
            tops << w;
    return tops;
}

// What the window shows that says something went wrong.
QStringList troubleShown(PageStack *stack)
{
    // An empty result means nothing is wrong. A label inside a dialog that is also a child of the
    // stack may be listed twice, which changes nothing for callers that ask only whether the list
    // is empty.
    QStringList shown;
    // A notice that is no error is still a fault when it is on screen with no text, since it tells
    // the user nothing.
    if (noticeIsError())
        shown << u"error notice: "_s + noticeText();
    else if (QWidget *snack = currentSnack(); snack && snack->isVisible() && noticeText().isEmpty())
        shown << u"an empty notice"_s;
    for (QWidget *top : onScreen(stack)) {
        for (QLabel *label : top->findChildren<QLabel *>()) {
            if (!label->isVisible())
                continue;
            // A visible label named errorText counts whatever it says, even when it is empty.
            // Other labels count only if they contain one of the trouble texts, upper and lower
            // case aside.
            if (label->objectName() == u"errorText")
                shown << u"error: "_s + label->text();
            else if (std::any_of(kTroubleTexts.begin(), kTroubleTexts.end(), [&](const QString &t) {
                         return label->text().contains(t, Qt::CaseInsensitive);
                     }))
                shown << u"says: "_s + label->text();
        }
    }
    return shown;
}

QStringList emptyTables(QWidget *in, const QStringList &allowed)
{
    QStringList empty;
    for (WebTable *table : in->findChildren<WebTable *>()) {
        if (table->isVisible() && table->rowCount() == 0 && !allowed.contains(table->objectName()))
            empty << (table->objectName().isEmpty() ? u"(unnamed table)"_s : table->objectName());
    }
    return empty;
}

// How many pages and dialogs stand above the first page.
int overlayDepth(PageStack *stack)
{
    // Meant for comparing before and after a step: a higher number means something opened, a lower
    // one that something closed. The dialogs are counted from the application's list, so one the
    // stack does not know of counts as well.
    int dialogs = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog *>(w) && w->isVisible())
            ++dialogs;
    return int(stack->pushedPages().size()) + dialogs;
}

// Where a step looks for its control: the dialog on top, else the page on screen.
QWidget *stepScope(PageStack *stack)
{
    // The result can change with every press, so callers ask again after each step instead of
    // keeping it. With a dialog up, the page beneath it is out of reach, as it is for a user.
    if (QDialog *dialog = stack->topDialog())
        return dialog;
    return stack->currentPage();
}

// The first match in child order that is both visible and enabled, or null. Disabled buttons are
// skipped because a click on one would do nothing, and null lets the QTRY checks go on polling
// until the button is ready.
QAbstractButton *visibleButton(QWidget *in, const QString &name)
{
    for (QAbstractButton *b : in->findChildren<QAbstractButton *>(name))
        if (b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

// A table without rows counts as not found, because callers go on to use its first row. It also
// makes a QTRY check wait until the rows are loaded.
WebTable *visibleTable(QWidget *in, const QString &name)
{
    for (WebTable *t : in->findChildren<WebTable *>(name))
        if (t->isVisible() && t->rowCount() > 0)
            return t;
    return nullptr;
}

// A click on a table row, clear of the buttons at its right.
void tapRow(WebTable *table, int row)
{
    // The click goes to the body, but the row's rectangle is in the table's coordinates, so its
    // centre is mapped over first. Across, an eighth of the width is used: 100 pixels in on a body
    // 800 wide.
    const QPoint at(table->body()->width() / 8,
                    table->body()->mapFrom(table, table->rowRect(row).center()).y());
    QTest::mouseClick(table->body(), Qt::LeftButton, {}, at);
}

// The `nth` visible widget named `name` in `in`.
QWidget *nthVisible(QWidget *in, const QString &name, int nth)
{
    // The counter goes down for visible widgets only, since the test for visibility comes first.
    // With nth 1, the first visible one sees 1 and leaves 0, and the second sees 0 and is
    // returned.
    for (QWidget *w : in->findChildren<QWidget *>(name))
        if (w->isVisible() && nth-- == 0)
            return w;
    return nullptr;
}

// The button named `name` in a table row's widget cells.
QAbstractButton *rowButton(WebTable *table, int row, const QString &name)
{
    // Goes through the columns from the left and returns the first match, or null. It does not ask
    // whether the button is visible or enabled.
    for (int col = 0; col < table->columns().size(); ++col) {
        QWidget *cell = table->cellWidget(row, col);
        if (!cell)
            continue;
        // findChild looks below a widget and never at the widget itself, so a cell that is the
        // button has to be tested on its own.
        if (cell->objectName() == name)
            if (auto *b = qobject_cast<QAbstractButton *>(cell))
                return b;
        if (auto *b = cell->findChild<QAbstractButton *>(name))
            return b;
    }
    return nullptr;
}

// A cell's text as a person reads it: the painted text, else the first text of its widget. The
// glyph or badge painted after a text (a low stock's warning) is the list's, not the record's.
QString cellKey(WebTable *table, int row, int col)
{
    // Tries the drawn cell, then the table's own text, then the labels of a cell widget, and takes
    // the first that is not blank. If the body is of another type the cast gives null and the
    // drawn cell is passed over.
    const auto *body = dynamic_cast<const WebTableBody *>(table->body());
    if (const WebCell *cell = body ? body->cellAt(row, col) : nullptr;
        cell && cell->kind != WebCell::Kind::Widget) {
        // The cell's name is preferred over its whole text when it has one.
        if (QString text = cell->name().isEmpty() ? cell->text : cell->name();
            !text.trimmed().isEmpty())
            return text;
    }
    if (QString text = table->cellText(row, col); !text.trimmed().isEmpty())
        return text;
    if (QWidget *cell = table->cellWidget(row, col))
        for (QLabel *label : cell->findChildren<QLabel *>())
            if (!label->text().trimmed().isEmpty())
                return label->text();
    // Nothing readable in the cell. checkRecords() fails a record whose key comes out like this.
    return {};
}

// Lists the requests from an index on, where the index is the request count taken before a step.
// The pings of settle() are in the list too; it serves only for failure messages.
QStringList requestsSince(const TestServer &server, qsizetype from)
{
    QStringList out;
    for (qsizetype i = from; i < server.requests().size(); ++i)
        out << QString::fromLatin1(server.requests()[i].method) + u' ' + server.requests()[i].path;
    return out;
}

void closeOverlays(PageStack *stack)
{
    // Closes from the top down: an open dialog first, then the page pushed last. The limit of 20
    // rounds stops the loop when something refuses to close, so callers that need a bare page
    // check hasOverlay() afterwards.
    for (int i = 0; i < 20 && stack->hasOverlay(); ++i) {
        if (QDialog *dialog = stack->topDialog())
            dialog->reject();
        else if (!stack->pushedPages().isEmpty())
            stack->close(stack->pushedPages().constLast());
        // Lets the closing take effect before the loop asks again what is on top.
        QCoreApplication::processEvents();
    }
}

// What a person reads in `in`: its visible labels, buttons and table cells, in order.
QStringList screenTexts(QWidget *in)
{
    // Taken before and after a press and compared, so a changed label, tick or table cell is
    // enough to make the two lists differ. Hidden widgets are skipped, so showing or hiding one is
    // a difference as well.
    QStringList out;
    for (QWidget *w : in->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            out << label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            out << button->text() + (button->isChecked() ? u" ✓"_s : QString());
        } else if (auto *table = qobject_cast<WebTable *>(w)) {
            for (int row = 0; row < table->rowCount(); ++row)
                for (int col = 0; col < table->columns().size(); ++col)
                    out << table->cellText(row, col);
        }
    }
    return out;
}

// A control as a person tells its states apart: its text, else its tooltip, and its tick.
QString stateOf(const QAbstractButton *b)
{
    // Two buttons of one name differ in state when this text differs. An icon button without text
    // is told by its tooltip, and the tick separates the two sides of a toggle that reads the same
    // both ways.
    return (b->text().isEmpty() ? b->toolTip() : b->text()) +
           (b->isChecked() ? u" ✓"_s : QString());
}

// The default null name matches buttons of any name. The result is in child order, which lets
// pressOneWrite() use an index from one call in a later one as long as it also compares the state.
QList<QAbstractButton *> shownButtons(QWidget *in, const QString &name = {})
{
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : in->findChildren<QAbstractButton *>(name))
        if (b->isVisible() && b->isEnabled())
            out << b;
    return out;
}

// Recognises a confirmation by its object name, so a form or a record that opens as a dialog is
// not taken for a question.
QDialog *shownQuestion()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w);
            d && d->isVisible() && d->objectName() == u"confirmDialog"_s)
            return d;
    return nullptr;
}

// An error notice or one without text does not count. pressOneWrite() hides the old notice before
// it presses, or an earlier success would be read as this one.
bool toldDone()
{
    const QWidget *snack = currentSnack();
    return snack && snack->isVisible() && !noticeIsError() && !noticeText().isEmpty();
}

} // namespace

// One signed-in console serves many test rows and is built anew only when a row asks for the other
// user. That makes cleanup() between rows part of the test: whatever a row leaves open or recorded
// would count against the next one.
class DemoWalkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { _console.reset(); }
    void cleanup();

    void demoUserSignsInToTheDemosOwnSession();
    void everyMenuPage_data();
    void everyMenuPage();
    // The viewer walks the very rows of the demo user, so a new menu entry is covered for both.
    void viewerSeesEveryPageReadOnly_data() { everyMenuPage_data(); }
    void viewerSeesEveryPageReadOnly();
    void recordsOpenAsListed_data();
    void recordsOpenAsListed();
    void eachHotelShowsItsOwnRooms();
    void bookingFiltersKeepWhatTheyAskFor_data();
    void bookingFiltersKeepWhatTheyAskFor();

private:
    // The reference holds until the next call with another e-mail, which destroys this console.
    DemoConsole &console(const QString &email);
    // Runs the steps to a form and waits for it to open over the page.
    void openForm(const QStringList &steps);
    // Saves the edit form as loaded; then the page must stand as before, its tables filled.
    void saveForm(const QString &save, bool inPage);
    // Like the other helpers here it reports through QVERIFY, which returns from the helper alone.
    // Callers have to ask QTest::currentTestFailed() afterwards, or the test would run on past a
    // failure.
    void verifyNothingWrong(QWidget *in, bool tablesFilled);
    // Presses the first one-click write on screen, once for each state its control shows
    // ("Đã check-in", "Chưa check-in"), answering yes to its question.
    void pressOneWrite(const QString &where);
    // The same on each tab of what is open, or on it whole when it has no tabs.
    void pressOneWritePerTab(const QString &where);
    void dumpControls(const QString &route);
    // The page's list whose records open, found by trying its first row: a row button named for
    // viewing or opening, else a tap on the row.
    std::optional<RecordList> findRecords(const QString &route);
    // Each listed record opens as itself, its key text on what it opens; on the first one, a
    // one-click write of each tab is pressed.
    void checkRecords(const RecordList &list);

    // Null until the first test asks for a console. The helpers that read it directly rely on
    // their test having called console() before.
    std::unique_ptr<DemoConsole> _console;
};

// A failure here makes Qt Test skip the test functions, so a missing folder gives one clear
// message and not one per page.
void DemoWalkTest::initTestCase()
{
    if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
}

// Qt Test runs this after every row, failed ones included, so a row that stopped with a form open
// still hands over a bare page.
void DemoWalkTest::cleanup()
{
    // There is nothing to tidy before the first sign-in.
    if (!_console || !_console->stack)
        return;
    // At most ten tries, so an overlay that will not close cannot hang the run.
    for (int i = 0; i < 10 && _console->stack->hasOverlay(); ++i) {
        _console->stack->closeTopmost();
        QTest::qWait(0);
    }
    // Takes care of dialogs still visible after that, whether or not the stack knows of them.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->reject();
    hideSnack();
    // Cleared last, so that what was recorded while things were closing goes too. Troubles of the
    // sign-in itself are not cleared before its first row, so they fail that row.
    _console->troubles.clear();
    _console->refused.clear();
}

DemoConsole &DemoWalkTest::console(const QString &email)
{
    if (!_console || _console->email != email) {
        // The old console must be gone before the new one is made. Assigning straight over it
        // would build the new one first, and the old destructor would then remove the observer and
        // the shared store the new one had just set.
        _console.reset();
        _console = std::make_unique<DemoConsole>(email);
        // The method has to return a reference, so there is no way to fail a single test here;
        // without a session no later row could run either.
        if (!_console->signIn())
            qFatal("the demo session of %s did not open", qPrintable(email));
    }
    return *_console;
}

void DemoWalkTest::demoUserSignsInToTheDemosOwnSession()
{
    DemoConsole &c = console(kDemoUser);
    AppShell *shell = c.shell();
    QVERIFY(shell);
    // The hotel may be set only after the shell is up, so this polls instead of comparing once.
    QTRY_COMPARE(shell->hotelSelection().current(), demoDefaultHotel());
    // Compares the number of top-level entries, not of the leaves below them.
    QCOMPARE(shell->menu().size(),
             asList(member(demoFixtureFile(u"GET/api/v1/menu.json"_s), "menu")).size());
    QCOMPARE(shell->context().permissions(), demoContext().permissions());
    // Two empty sets would also have compared equal above.
    QVERIFY(!demoContext().permissions().isEmpty());
}

void DemoWalkTest::everyMenuPage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("route");
    // The route names the row, so one page can be run alone by giving its route on the command
    // line.
    for (const Leaf &leaf : demoMenuLeaves())
        QTest::newRow(qPrintable(leaf.route)) << leaf.path << leaf.route;
}

// Runs in a fixed order: the page as opened, the add form, the edit form with its save, one write
// on the page, and last its records. Between the parts the overlays are closed, because each part
// looks for its controls in whatever is on top.
void DemoWalkTest::everyMenuPage()
{
    QFETCH(QString, path);
    QFETCH(QString, route);
    DemoConsole &c = console(kDemoUser);
    AppShell *shell = c.shell();
    shell->_goToRoute(route);
    // Compares the key path, so the entry marked in the menu must be the right one and not merely
    // an entry with the same route. No selection yet reads as an empty string and is polled again.
    QTRY_COMPARE(shell->selectedPath().value_or(QString()), path);
    c.settle();
    QWidget *page = shell->contentPage();
    QVERIFY(page);
    // These routes must land on the web link page and are done there; for the others that same
    // page means the route is unknown.
    if (kWebOnlyRoutes.contains(route)) {
        QVERIFY(qobject_cast<WebLinkPage *>(page));
        return;
    }
    QVERIFY2(!qobject_cast<WebLinkPage *>(page), "the route table has no page for this route");
    // With this variable set, the walk also prints the buttons and tables of each page and the
    // first row of each filled table, which helps when writing rows for the tables above.
    if (qEnvironmentVariableIsSet("PALORA_DEMO_WALK_DUMP")) {
        dumpControls(route);
        for (WebTable *t : page->findChildren<WebTable *>())
            if (t->isVisible() && t->rowCount() > 0) {
                QStringList cells;
                for (int col = 0; col < t->columns().size(); ++col)
                    cells << t->cellText(0, col);
                qInfo("ROW0 %s: %s", qPrintable(t->objectName()), qPrintable(cells.join(u" | "_s)));
            }
    }
    verifyNothingWrong(page, true);
    if (QTest::currentTestFailed())
        return;

    const auto forms = kForms.constFind(route);
    // A page new to the menu fails here until someone has written down its forms, even if that is
    // an empty row.
    QVERIFY2(forms != kForms.cend(), "the walk has no row of forms for this route");
    // Adding comes first, then editing.
    for (const bool edit : {false, true}) {
        const QStringList &steps = edit ? forms->edit : forms->add;
        if (steps.isEmpty())
            continue;
        openForm(steps);
        if (QTest::currentTestFailed())
            return;
        c.settle();
        if (qEnvironmentVariableIsSet("PALORA_DEMO_WALK_DUMP"))
            dumpControls(route + u" form "_s + steps.join(u","_s));
        // A form may well open with an empty table, so filled tables are not asked for.
        verifyNothingWrong(stepScope(c.stack), false);
        if (QTest::currentTestFailed())
            return;
        // Only the edit form is saved, as it comes filled from the record; an add form is just
        // opened and looked at. When the last step starts with "shows:" the form lies in the page,
        // as on the outlets page, and saving closes no overlay.
        if (edit && !forms->save.isEmpty()) {
            saveForm(forms->save, steps.constLast().startsWith(u"shows:"_s));
            if (QTest::currentTestFailed())
                return;
        }
        closeOverlays(c.stack);
        // The next steps would otherwise search the overlay for a button that is on the page.
        QTRY_VERIFY(!c.stack->hasOverlay());
        hideSnack();
    }
    pressOneWrite(route);
    if (QTest::currentTestFailed())
        return;
    closeOverlays(c.stack);
    QTRY_VERIFY(!c.stack->hasOverlay());
    // The write may have made the page load again, and its list must be back before it is
    // searched.
    c.settle();
    // A page whose records open and that the table of record lists does not name: its list is
    // found by trying it.
    const bool listed = std::any_of(kRecordLists.begin(), kRecordLists.end(),
                                    [&](const RecordList &l) { return l.route == route; });
    // Listed routes are left to recordsOpenAsListed(). A page where nothing opens is no failure,
    // since many lists have no records to open.
    if (!listed)
        if (const std::optional<RecordList> records = findRecords(route)) {
            qInfo("records of %s open from %s by %s", qPrintable(route), qPrintable(records->table),
                  records->opener.isEmpty() ? "a tap" : qPrintable(records->opener));
            checkRecords(*records);
        }
}

// Presses save on the form openForm() left open, without changing a field, and checks the page
// beneath it afterwards.
void DemoWalkTest::saveForm(const QString &save, bool inPage)
{
    DemoConsole &c = *_console;
    // Measured with the form open: from a depth of 2, closing it has to bring 1 or less.
    const int depth = overlayDepth(c.stack);
    QTRY_VERIFY2(visibleButton(stepScope(c.stack), save), qPrintable(save));
    // The button is looked up again and not kept from the wait above, where it may have been
    // replaced between two polls.
    QTest::mouseClick(visibleButton(stepScope(c.stack), save), Qt::LeftButton);
    c.settle();
    if (!inPage)
        QTRY_VERIFY2(overlayDepth(c.stack) < depth,
                     qPrintable(u"the form stayed open after "_s + save + u": "_s +
                                troubleShown(c.stack).join(u"; "_s)));
    c.settle();
    if (qEnvironmentVariableIsSet("PALORA_DEMO_WALK_DUMP"))
        dumpControls(u"after "_s + save);
    // With the form gone the scope is what lay under it, which may be a record page and not the
    // list. Its tables must have rows here.
    verifyNothingWrong(stepScope(c.stack), true);
}

// The user with view rights only: every page opens over the same fixtures and shows no error,
// and the add button of a page whose adding takes a right is not there.
void DemoWalkTest::viewerSeesEveryPageReadOnly()
{
    QFETCH(QString, path);
    QFETCH(QString, route);
    DemoConsole &c = console(kViewer);
    AppShell *shell = c.shell();
    shell->_goToRoute(route);
    QTRY_COMPARE(shell->selectedPath().value_or(QString()), path);
    c.settle();
    // Being without rights must not lead to failed requests: a page the viewer cannot use still
    // has to ask only for what the demo can answer.
    QVERIFY2(c.troubles.isEmpty(), qPrintable(c.troubles.join(u"; "_s)));
    QStringList shown = troubleShown(c.stack);
    // A refusal is a proper answer to this user, so those texts are taken out. Everything else
    // that counts as trouble stays.
    shown.removeIf(
        [](const QString &s) { return s.contains(u"không có quyền"_s, Qt::CaseInsensitive); });
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u"; "_s)));
    const Forms forms = kForms.value(route);
    // A first step with a colon names a widget to wait for or a table row, not an add button, and
    // is skipped here. So are the routes where adding takes no right. An unknown route gives an
    // empty Forms and checks nothing.
    if (!forms.add.isEmpty() && !forms.add.first().contains(u':') && !kOpenToAdd.contains(route))
        QVERIFY2(!visibleButton(stepScope(c.stack), forms.add.first()),
                 qPrintable(forms.add.first() + u" is offered without the right to add"_s));
}

// A row carries just the index into kRecordLists and is named after the route.
void DemoWalkTest::recordsOpenAsListed_data()
{
    QTest::addColumn<int>("index");
    for (qsizetype i = 0; i < kRecordLists.size(); ++i)
        QTest::newRow(qPrintable(kRecordLists[i].route)) << int(i);
}

void DemoWalkTest::recordsOpenAsListed()
{
    QFETCH(int, index);
    const RecordList &list = kRecordLists[index];
    DemoConsole &c = console(kDemoUser);
    c.shell()->_goToRoute(list.route);
    c.settle();
    checkRecords(list);
}

// Tries the first row of each named, filled table on the page and reports the first way in that
// opens something. Whatever a try opens is closed again before the next one, and an empty result
// means no row led anywhere.
std::optional<RecordList> DemoWalkTest::findRecords(const QString &route)
{
    DemoConsole &c = *_console;
    // "viewRowButton", "docViewButton", "surveyResultsButton"; not "reviewReplyButton".
    static const QRegularExpression openerName(
        u"^(view|open|detail|result|manage)|(View|Open|Detail|Result|Manage)"_s);
    // Names are kept and not pointers, because a try can make the page build its tables anew.
    QStringList tables;
    for (WebTable *t : c.shell()->contentPage()->findChildren<WebTable *>())
        if (t->isVisible() && t->rowCount() > 0 && !t->objectName().isEmpty())
            tables << t->objectName();
    for (const QString &name : std::as_const(tables)) {
        WebTable *table = visibleTable(c.shell()->contentPage(), name);
        if (!table)
            continue;
        // Buttons of the first row whose names speak of viewing or opening, each name once. The
        // match minds upper and lower case, so "docViewButton" fits by its "View" while
        // "reviewReplyButton" holds only a small "view" inside a word. Controls of the write table
        // are kept out, or the search would send writes.
        QStringList openers;
        for (int col = 0; col < table->columns().size(); ++col)
            if (QWidget *cell = table->cellWidget(0, col)) {
                // The children do not include the cell widget itself, so it is added when it is a
                // button.
                QList<QAbstractButton *> buttons = cell->findChildren<QAbstractButton *>();
                if (auto *b = qobject_cast<QAbstractButton *>(cell))
                    buttons << b;
                for (QAbstractButton *b : std::as_const(buttons))
                    if (b->isVisible() && openerName.match(b->objectName()).hasMatch() &&
                        !writeControls().contains(b->objectName()) &&
                        !openers.contains(b->objectName()))
                        openers << b->objectName();
            }
        openers << QString(); // a tap on the row
        for (const QString &opener : std::as_const(openers)) {
            WebTable *t = visibleTable(c.shell()->contentPage(), name);
            if (!t)
                break;
            const int depth = overlayDepth(c.stack);
            if (opener.isEmpty())
                tapRow(t, 0);
            else if (QAbstractButton *b = rowButton(t, 0, opener))
                QTest::mouseClick(b, Qt::LeftButton);
            c.settle();
            // A confirmation also raises the depth but is no record.
            const bool opened = overlayDepth(c.stack) > depth && !shownQuestion();
            closeOverlays(c.stack);
            c.settle();
            // The key column is still unknown, hence the -1; checkRecords() settles it on the
            // first record.
            if (opened)
                return RecordList{route, name, -1, opener};
        }
    }
    return std::nullopt;
}

// The names of the room types the demo's rooms file for `hotel` holds.
QStringList demoRoomTypeNames(qint64 hotel)
{
    // The default hotel's rooms are in the file without a query. Another hotel's are in a file
    // named for it: hotel 7 reads GET/api/v1/pms/rooms@hotel_id=7.json.
    const QString file = hotel == demoDefaultHotel()
                             ? u"GET/api/v1/pms/rooms.json"_s
                             : u"GET/api/v1/pms/rooms@hotel_id=%1.json"_s.arg(hotel);
    QStringList names;
    for (const json::object &type : asList(member(demoFixtureFile(file), "room_types")))
        names << asStr(member(type, "name"));
    return names;
}

void DemoWalkTest::eachHotelShowsItsOwnRooms()
{
    DemoConsole &c = console(kDemoUser);
    AppShell *shell = c.shell();
    QVERIFY(shell);
    QList<qint64> hotels;
    for (const json::object &h :
         asList(member(demoFixtureFile(u"GET/api/v1/pms/hotels.json"_s), "hotels")))
        hotels << asInt(member(h, "id")).value_or(0);
    // With a single hotel there would be no foreign rooms to find, and the check would prove
    // nothing.
    QVERIFY(hotels.size() > 1);
    for (const qint64 hotel : hotels) {
        // The hotel is chosen before the page is opened, and the page is then settled, so the
        // rooms read below are those loaded for it.
        awaitTask(shell->hotelSelection().select(hotel));
        shell->_goToRoute(u"admin/pms/rooms"_s);
        c.settle();
        QWidget *page = shell->contentPage();
        QVERIFY(page);
        QStringList shown;
        // The names are read from the tooltips of the labels, not from their text.
        for (const QLabel *name : page->findChildren<QLabel *>(u"typeName"_s))
            shown << name->toolTip();
        const QStringList own = demoRoomTypeNames(hotel);
        // An empty list would let the loop below pass without a comparison.
        QVERIFY2(!own.isEmpty(), qPrintable(u"hotel %1 has no rooms file"_s.arg(hotel)));
        for (const QString &name : own)
            QVERIFY2(shown.contains(name),
                     qPrintable(u"hotel %1 does not show its %2"_s.arg(hotel).arg(name)));
        // Looks for rooms that belong to another hotel. A name both hotels use proves nothing and
        // is let through, which also covers the round where the other hotel is this one.
        for (const qint64 other : hotels)
            for (const QString &name : demoRoomTypeNames(other))
                QVERIFY2(
                    own.contains(name) || !shown.contains(name),
                    qPrintable(u"hotel %1 shows hotel %2's %3"_s.arg(hotel).arg(other).arg(name)));
    }
    // The session goes on to later tests, which expect the demo's default hotel.
    awaitTask(shell->hotelSelection().select(demoDefaultHotel()));
}

void DemoWalkTest::bookingFiltersKeepWhatTheyAskFor_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // In the form yyyy-MM-dd, text order is date order, which the stay check relies on.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QTest::newRow("status") << u"status"_s << u"Confirmed"_s;
    QTest::newRow("source") << u"source"_s << u"Agoda"_s;
    QTest::newRow("stays meeting today") << u"today"_s << today;
    QTest::newRow("search, case and accents aside") << u"q"_s << u"nguyen"_s;
}

void DemoWalkTest::bookingFiltersKeepWhatTheyAskFor()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    DemoConsole &c = console(kDemoUser);
    QVERIFY(c.shell());
    // Asks the repository directly, with no page between, so this tests the filter and the demo's
    // answers to it.
    PmsRepository &pms = c.shell()->repositories().pms;
    BookingFilter filter;
    // The key picks which field of the filter is set. "today" fills both ends of the range with
    // the same day.
    if (key == u"status")
        filter.status = value;
    else if (key == u"source")
        filter.source = value;
    else if (key == u"q")
        filter.q = value;
    else
        filter.from = filter.to = value;
    const BookingPage all = awaitTask(pms.listBookings(1));
    const BookingPage kept = awaitTask(pms.listBookings(1, filter));
    QVERIFY(!kept.bookings().isEmpty());
    // With the check before it, this makes sure the filter kept something and also dropped
    // something; a filter that was ignored would give equal totals.
    QVERIFY(kept.total() < all.total());
    // The first page must be full or hold all there is: 45 matches at 20 a page give 20, and 7
    // give 7.
    QCOMPARE(kept.bookings().size(), qMin(kept.total(), kept.perPage()));
    for (const json::object &b : kept.bookings()) {
        const QString guest =
            fieldText(b, "guest_first_name") + u' ' + fieldText(b, "guest_last_name");
        // For the search, decomposing "Nguyễn" splits the accented letter into e and its marks,
        // with the n after them. So "Nguye" is found where "nguyen" would not be. For the day, the
        // first ten characters of the dates are compared as text, and both ends count: a guest
        // leaving on that day still matches.
        if (key == u"status")
            QCOMPARE(fieldText(b, "booking_status"), value);
        else if (key == u"source")
            QCOMPARE(fieldText(b, "booking_source"), value);
        else if (key == u"q")
            QVERIFY2(guest.normalized(QString::NormalizationForm_D)
                         .contains(u"Nguye"_s, Qt::CaseInsensitive),
                     qPrintable(guest));
        else
            QVERIFY2(fieldText(b, "checkin_date").left(10) <= value &&
                         fieldText(b, "checkout_date").left(10) >= value,
                     qPrintable(guest));
    }
}

// Works in two passes: it first notes each listed record's texts and a way to open it, then opens
// them one at a time and looks for the key on what came up. The page must already show the list,
// with nothing open over it.
void DemoWalkTest::checkRecords(const RecordList &list)
{
    DemoConsole &c = *_console;
    AppShell *shell = c.shell();
    QWidget *page = shell->contentPage();
    // Each record's texts as listed and what opens it, read from the list as drawn. The list may
    // be drawn anew after a record closes, so each opening finds its control again.
    QList<std::pair<QStringList, std::function<void()>>> records;
    // Tiles may share one object name, so a tile is found again by its name and by how many of
    // that name came before it.
    QStringList tileNames;
    if (!list.tiles.isEmpty()) {
        for (QWidget *tile : page->findChildren<QWidget *>()) {
            // The trailing underscore matters: "posTile_" takes in "posTile_11" but not the label
            // "posTileName". "guideRow" is compared whole, so "guideRowTitle" stays out.
            const bool named = list.tiles.endsWith(u'_') ? tile->objectName().startsWith(list.tiles)
                                                         : tile->objectName() == list.tiles;
            if (!named || !tile->isVisible() || !tile->isEnabled())
                continue;
            auto *key = tile->findChild<QLabel *>(list.keyLabel);
            QVERIFY2(key, qPrintable(tile->objectName() + u" has no "_s + list.keyLabel));
            const QString name = tile->objectName();
            // The third tile called guideRow finds two of its name in the list and gets 2, which
            // nthVisible() counts from 0.
            const int nth = int(tileNames.count(name));
            records.append({{key->text()}, [shell, name, nth] {
                                if (QWidget *w = nthVisible(shell->contentPage(), name, nth))
                                    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
                            }});
            tileNames.append(name);
        }
    } else {
        WebTable *table = visibleTable(page, list.table);
        QVERIFY2(table, qPrintable(list.table));
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < table->columns().size(); ++col)
                // A note in brackets after the key ("klook.csv (Klook)") is the list's.
                cells << cellKey(table, row, col).section(u" ("_s, 0, 0).trimmed();
            records.append({cells, [shell, list, row] {
                                WebTable *t = visibleTable(shell->contentPage(), list.table);
                                // The list can have become shorter since it was read. Nothing is
                                // pressed then, and the wait for an opened record reports it.
                                if (!t || row >= t->rowCount())
                                    return;
                                if (list.opener.isEmpty()) {
                                    tapRow(t, row);
                                } else if (QAbstractButton *b = rowButton(t, row, list.opener)) {
                                    QTest::mouseClick(b, Qt::LeftButton);
                                }
                            }});
        }
    }
    // A board without tiles would otherwise pass without opening anything.
    QVERIFY(!records.isEmpty());
    // Declared outside the loop, so a column found on the first record serves for all the later
    // ones. A tile has a single text, its key.
    int keyColumn = list.tiles.isEmpty() ? list.keyColumn : 0;
    for (qsizetype r = 0; r < records.size(); ++r) {
        const auto &[cells, open] = records[r];
        const int depth = overlayDepth(c.stack);
        // Where this record's requests begin, for the message when it does not open.
        const qsizetype sent = c.server.requests().size();
        open();
        QTRY_VERIFY2(overlayDepth(c.stack) > depth,
                     qPrintable(cells.join(u" | "_s) + u" did not open; asked "_s +
                                requestsSince(c.server, sent).join(u", "_s)));
        c.settle();
        QVERIFY2(c.troubles.isEmpty(),
                 qPrintable(cells.join(u" | "_s) + u": "_s + c.troubles.join(u"; "_s)));
        // A dialog may carry the record's key in its title bar alone, so the window title is
        // searched along with the widgets.
        QStringList texts{stepScope(c.stack)->windowTitle()};
        for (QWidget *w : stepScope(c.stack)->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            if (auto *label = qobject_cast<QLabel *>(w))
                texts << label->text();
            // A record that opens in its form shows itself in the fields.
            else if (auto *line = qobject_cast<QLineEdit *>(w))
                texts << line->text();
            else if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
                texts << edit->toPlainText();
            else if (auto *box = qobject_cast<QComboBox *>(w))
                texts << box->currentText();
        }
        // The test for an empty key is needed because every text contains the empty string.
        const auto shown = [&texts](const QString &key) {
            return !key.isEmpty() && std::any_of(texts.begin(), texts.end(),
                                                 [&](const QString &t) { return t.contains(key); });
        };
        // A list the walk found itself: its key is the first column, told apart from row to row,
        // that the first record shows.
        for (int col = 0; keyColumn < 0 && col < cells.size(); ++col) {
            // The count includes this record itself, so 1 means no other row has the same text. If
            // column 0 reads "Confirmed" in three rows it is passed over; a column 1 with a number
            // of its own that the record shows becomes the key, and the loop ends.
            const bool apart =
                std::count_if(records.begin(), records.end(), [&](const auto &other) {
                    return other.first.value(col) == cells[col];
                }) == 1;
            if (apart && shown(cells[col]))
                keyColumn = col;
        }
        // If no column fitted, the index is still -1; value() then gives an empty string and the
        // next check fails with the row's texts.
        const QString key = cells.value(keyColumn);
        QVERIFY2(!key.isEmpty(),
                 qPrintable(u"a record without its key text: "_s + cells.join(u" | "_s)));
        QVERIFY2(shown(key), qPrintable(key + u" opened as: "_s + texts.mid(0, 12).join(u" | "_s)));
        // The writes are tried on the first record alone; the others are only opened and compared.
        if (r == 0) {
            pressOneWritePerTab(list.route + u" record "_s + key);
            if (QTest::currentTestFailed())
                return;
        }
        closeOverlays(c.stack);
        QTRY_VERIFY(!c.stack->hasOverlay());
        c.settle();
    }
}

// Takes the steps in order, each in whatever the step before left on top, and needs something to
// have opened over the starting point by the end.
void DemoWalkTest::openForm(const QStringList &steps)
{
    DemoConsole &c = *_console;
    const int depth = overlayDepth(c.stack);
    for (const QString &step : steps) {
        if (step.startsWith(u"shows:"_s)) {
            const QString name = step.mid(6);
            // A form inside the page adds no overlay, so the step passes once the widget is
            // visible and skips the depth check at the end. As the method returns here, a "shows:"
            // step has to be the last one.
            QTRY_VERIFY2(stepScope(c.stack)->findChild<QWidget *>(name) &&
                             stepScope(c.stack)->findChild<QWidget *>(name)->isVisible(),
                         qPrintable(step));
            return;
        }
        if (step.startsWith(u"row:"_s)) {
            const QString name = step.mid(4);
            QTRY_VERIFY2(visibleTable(stepScope(c.stack), name), qPrintable(step));
            tapRow(visibleTable(stepScope(c.stack), name), 0);
        } else {
            QTRY_VERIFY2(visibleButton(stepScope(c.stack), step), qPrintable(step));
            QTest::mouseClick(visibleButton(stepScope(c.stack), step), Qt::LeftButton);
        }
        // The next step's control may arrive only with the answer to this one.
        c.settle();
    }
    QTRY_VERIFY2(overlayDepth(c.stack) > depth,
                 qPrintable(u"nothing opened after "_s + steps.join(u", "_s)));
}

// The widget passed in matters only for the empty tables. Refused rights, bad requests and trouble
// texts are taken from the whole session and window, gathered since the last cleanup.
void DemoWalkTest::verifyNothingWrong(QWidget *in, bool tablesFilled)
{
    DemoConsole &c = *_console;
    QVERIFY2(c.refused.isEmpty(),
             qPrintable(u"rights the demo user lacks: "_s +
                        QStringList(c.refused.begin(), c.refused.end()).join(u", "_s)));
    QVERIFY2(c.troubles.isEmpty(), qPrintable(c.troubles.join(u"; "_s)));
    const QStringList shown = troubleShown(c.stack);
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u"; "_s)));
    if (tablesFilled) {
        const QStringList empty = emptyTables(in, {});
        QVERIFY2(empty.isEmpty(), qPrintable(u"empty: "_s + empty.join(u", "_s)));
    }
}

// Goes through the write controls on screen until one of them really writes, then stops. A screen
// without such a control passes.
void DemoWalkTest::pressOneWrite(const QString &where)
{
    DemoConsole &c = *_console;
    // Names and not buttons, each once, since a press can replace the buttons.
    QStringList controls;
    for (QAbstractButton *b : shownButtons(stepScope(c.stack)))
        if (writeControls().contains(b->objectName()) && !controls.contains(b->objectName()))
            controls << b->objectName();
    for (const QString &control : std::as_const(controls)) {
        // The first of each state, counted before any press: the demo changes nothing, so the
        // one pressed before would be found as that press left it.
        QList<std::pair<qsizetype, QString>> picks;
        // Picks one button for each state: buttons reading "Đã check-in", "Đã check-in", "Chưa
        // check-in" give the indexes 0 and 2.
        const QList<QAbstractButton *> first = shownButtons(stepScope(c.stack), control);
        for (qsizetype i = 0; i < first.size(); ++i)
            if (std::none_of(picks.begin(), picks.end(),
                             [&](const auto &p) { return p.second == stateOf(first[i]); }))
                picks.append({i, stateOf(first[i])});
        bool wrote = false;
        for (const auto &[at, state] : std::as_const(picks)) {
            const QString what = where + u": "_s + control + u" \""_s + state + u'"';
            const QList<QAbstractButton *> now = shownButtons(stepScope(c.stack), control);
            // After an earlier press the button at this place may be gone or read differently. It
            // is then left out, as it no longer stands for the state to be tried.
            if (at >= now.size() || stateOf(now[at]) != state)
                continue;
            // toldDone() must speak of this press and not of the one before.
            hideSnack();
            QWidget *scope = stepScope(c.stack);
            const QStringList before = screenTexts(scope);
            // Marks where the requests of this press begin.
            const qsizetype sent = c.server.requests().size();
            QTest::mouseClick(now[at], Qt::LeftButton);
            c.settle();
            // Some writes ask first and send nothing until the answer is yes, so settling is
            // needed again after it.
            if (QDialog *question = shownQuestion()) {
                QTest::mouseClick(question->findChild<QAbstractButton *>(u"confirmYes"_s),
                                  Qt::LeftButton);
                c.settle();
            }
            QStringList writes;
            bool readAfter = false;
            for (qsizetype i = sent; i < c.server.requests().size(); ++i) {
                // A read counts only when it comes after a write, as a sign that the page loaded
                // its data again. The pings are left out because settle() sends them after every
                // press.
                const RecordedRequest &r = c.server.requests()[i];
                if (r.method != "GET")
                    writes << QString::fromLatin1(r.method) + u' ' + r.path;
                else if (!writes.isEmpty() && r.path != kPingPath)
                    readAfter = true;
            }
            // A control that asks for more first (a name typed, a file picked) is no one-click
            // write here: the next one is pressed.
            if (writes.isEmpty() && !wrote) {
                // Closes what the control opened, so that the next control is looked for on the
                // screen this began with.
                closeOverlays(c.stack);
                c.settle();
                // Leaves the loop over states only and goes on with the next control.
                break;
            }
            wrote = true;
            // Once one state of a control has written, its other states have to write as well.
            QVERIFY2(!writes.isEmpty(), qPrintable(what + u" sent no write"_s));
            verifyNothingWrong(stepScope(c.stack), false);
            if (QTest::currentTestFailed()) {
                // The failure names what was wrong but not the press that led to it, so that is
                // added here.
                qWarning("after %s", qPrintable(what));
                return;
            }
            // What it did: told, loaded again, or shown as the answer has it.
            QVERIFY2(toldDone() || readAfter || stepScope(c.stack) != scope ||
                         screenTexts(stepScope(c.stack)) != before,
                     qPrintable(what + u" shows nothing of what it did; sent "_s +
                                writes.join(u", "_s)));
        }
        // One control that wrote is enough for a screen.
        if (wrote)
            return;
    }
}

void DemoWalkTest::pressOneWritePerTab(const QString &where)
{
    DemoConsole &c = *_console;
    QWidget *scope = stepScope(c.stack);
    // A write can make the record load again and delete its tab bar. QPointer turns null in that
    // case, and the loop below ends instead of using a dead pointer.
    QPointer<QTabBar> tabs;
    // Takes the first visible bar with at least two tabs; a bar with one tab is treated as none.
    for (QTabBar *bar : scope->findChildren<QTabBar *>())
        if (bar->isVisible() && bar->count() > 1 && !tabs)
            tabs = bar;
    if (!tabs) {
        pressOneWrite(where);
        return;
    }
    // Also stops when a write closed the record or opened something over it, since the remaining
    // tabs are then no longer on top.
    for (int i = 0; tabs && i < tabs->count() && stepScope(c.stack) == scope; ++i) {
        tabs->setCurrentIndex(i);
        c.settle();
        pressOneWrite(where + u", tab "_s + tabs->tabText(i));
        if (QTest::currentTestFailed())
            return;
    }
}

// Prints to the log and checks nothing; it is called only when PALORA_DEMO_WALK_DUMP is set.
void DemoWalkTest::dumpControls(const QString &route)
{
    QWidget *page = stepScope(_console->stack);
    QStringList out;
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
        if (!b->isVisible())
            continue;
        const QString text = b->text().isEmpty() ? b->toolTip() : b->text();
        // A button with neither text, tooltip nor name could not be told apart in the output.
        if (text.isEmpty() && b->objectName().isEmpty())
            continue;
        out << b->objectName() + u"="_s + text;
    }
    QStringList tables;
    // Each table is given with its row count, in the form "bookingsTable:12".
    for (WebTable *t : page->findChildren<WebTable *>())
        if (t->isVisible())
            tables << t->objectName() + u":"_s + QString::number(t->rowCount());
    qInfo("DUMP %s | %s | tables %s", qPrintable(route), qPrintable(out.join(u" | "_s)),
          qPrintable(tables.join(u", "_s)));
}

// The walk shows real widgets, so it needs the main that makes an application object with a GUI.
QTEST_MAIN(DemoWalkTest)
#include "demo_walk_test.moc"
