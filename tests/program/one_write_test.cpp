// Every one-click write of the program, pressed as an impatient person does: twice while its
// request runs, and once more while the reload after it runs. Each sends one request. A new
// page's write joins with one row of `writeRows`.

#include "program_fixture.h"
#include "support/held_clock.h"

#include "modules/affiliate/affiliate_page.h"
#include "modules/apiadmin/api_admin_page.h"
#include "modules/backup/backup_page.h"
#include "modules/crm/activities/activities_page.h"
#include "modules/crm/leads/lead_detail_page.h"
#include "modules/crm/pipeline/pipelines_page.h"
#include "modules/crm/sales/estimate_detail_page.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/pms/channels/channel_manager_page.h"
#include "modules/pms/groups/booking_group_detail_page.h"
#include "modules/pms/pricing/pricing_rules_page.h"
#include "modules/pms/reviews/reviews_page.h"
#include "modules/reminder/reminder_page.h"
#include "modules/restaurant/pos/pos_order_page.h"
#include "modules/restaurant/pos/pos_page.h"
#include "modules/restaurant/reservations/reservations_page.h"
#include "modules/restaurant/reviews/reviews_page.h"
#include "modules/restaurant/stock/inventory_items_page.h"
#include "modules/settings/settings_page.h"
#include "modules/termpages/term_pages_page.h"
#include "modules/tour/operations/operation_costing_tab.h"
#include "modules/tour/operations/operation_manifest_tab.h"
#include "modules/transport/pricelists/price_list_detail_page.h"

#include <QDate>
#include <QLineEdit>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

// A load that answers at once, then (the reload after a write) only after a while.
void loads(Program &p, const QString &path, const boost::json::value &answer)
{
    p.server.on("GET", path, Reply::ok(answer));
    p.server.on("GET", path, Reply::ok(answer).withDelay(300));
}

struct WriteRow {
    const char *name;
    // Scripts the loads and shows the page.
    std::function<void(Program &)> open;
    // The control pressed, by object name (the first visible one).
    QString control;
    QByteArray method;
    QString path;
    // The write asks first: the question is answered yes.
    bool asks = false;
    // A reload follows the write.
    bool reloads = true;
    // What the write answers.
    boost::json::value answer = boost::json::object{};
};

json::object invoiceAnswer()
{
    return {{"invoice", json::object{{"id", 9},
                                     {"number", "INV-2026-0009"},
                                     {"status", 1},
                                     {"client_name", "Lê Văn Hùng"},
                                     {"date", "2026-11-20"},
                                     {"due_date", "2026-12-05"},
                                     {"total", 324000}}},
            {"items", json::array{}},
            {"payments", json::array{}},
            {"credit_applications", json::array{}},
            {"available_credits", json::array{}},
            {"einvoice", json::object{}},
            {"balance_due", 324000},
            {"public_url", "https://songhan.paloraquenta.vn/invoice/9/abc"}};
}

json::object estimateAnswer()
{
    return {{"estimate", json::object{{"id", 4},
                                      {"number", "EST-0004"},
                                      {"status", 1},
                                      {"sent", 0},
                                      {"client_name", "Lê Văn Hùng"},
                                      {"total", 15}}},
            {"items", json::array{}},
            {"public_url", "https://songhan.paloraquenta.vn/estimate/4/x"}};
}

json::object posOrderAnswer()
{
    return {{"order", json::object{{"status", "open"}, {"walkin_name", ""}}},
            {"table", json::object{{"name", "Bàn 2"}}},
            {"outlet", json::object{{"name", "Nhà hàng Sen"}}},
            {"items", json::array{json::object{{"id", 11},
                                               {"name_snapshot", "Phở bò tái"},
                                               {"qty", 1},
                                               {"price_snapshot", 120},
                                               {"options", json::array{}},
                                               {"kitchen_status", "new"},
                                               {"is_voided", 0},
                                               {"bill_id", nullptr}}}},
            {"categories", json::array{}},
            {"bills", json::array{}},
            {"unbilledCount", 1}};
}

void openInvoice(Program &p)
{
    loads(p, u"/api/v1/crm/invoices/9"_s, invoiceAnswer());
    runDetached(ended(openInvoiceDetail(p.first, p.repos.crm,
                                        Program::everyRight({u"crm.invoices.manage"_s}), 9)));
}

void openEstimate(Program &p)
{
    loads(p, u"/api/v1/crm/estimates/4"_s, estimateAnswer());
    runDetached(ended(openEstimateDetail(p.first, p.repos.crm,
                                         Program::everyRight({u"crm.estimates.manage"_s}), 4)));
}

void openOrder(Program &p)
{
    loads(p, u"/api/v1/restaurant/orders/5"_s, posOrderAnswer());
    const ModuleContext ctx = Program::everyRight({u"restaurant.orders.manage"_s});
    runDetached(ended(pushPage(p.first, new PosOrderPage(p.repos.rest, ctx, 5))));
}

// The reminders list with one reminder, for one holding `right`.
void openReminders(Program &p, const QString &right)
{
    loads(p, u"/api/v1/reminder/reminders"_s,
          json::array{json::object{{"id", 1}, {"title", "Gia hạn giấy phép"}, {"status", "1"}}});
    p.server.on("GET", u"/api/v1/reminder/dashboard"_s, Reply::ok(json::object{}));
    p.server.on("GET", u"/api/v1/reminder/categories"_s, Reply::ok(json::array{}));
    p.showPage(
        new ReminderPage(Program::everyRight({right}), u"admin/reminder"_s, p.repos.reminder, 1));
}

const std::vector<WriteRow> &writeRows()
{
    static const std::vector<WriteRow> rows{
        {"invoice: send", openInvoice, u"sendButton"_s, "POST", u"/api/v1/crm/invoices/9/send"_s},
        {"invoice: issue the e-invoice", openInvoice, u"einvoiceButton"_s, "POST",
         u"/api/v1/crm/invoices/9/issue-einvoice"_s, true, false, invoiceAnswer()},
        {"estimate: send", openEstimate, u"sendButton"_s, "POST",
         u"/api/v1/crm/estimates/4/send"_s},
        {"estimate: convert to an invoice", openEstimate, u"convertButton"_s, "POST",
         u"/api/v1/crm/estimates/4/convert"_s, true},
        {"pipelines: duplicate",
         [](Program &p) {
             loads(
                 p, u"/api/v1/crm/pipeline/pipelines"_s,
                 json::object{{"pipelines", json::array{json::object{{"id", 1},
                                                                     {"name", "Khách đoàn"},
                                                                     {"editable", true},
                                                                     {"stages", json::array{}}}}}});
             const QString manage = u"pipeline.pipelines.manage"_s;
             p.showPage(new PipelinesPage(Program::everyRight({manage}), u"admin/crm/x"_s,
                                          p.repos.crm, manage));
         },
         u"duplicatePipeline"_s, "POST", u"/api/v1/crm/pipeline/pipelines/1/duplicate"_s},
        {"API tokens: switch on or off",
         [](Program &p) {
             loads(p, u"/api/v1/api/tokens"_s,
                   json::array{json::object{{"id", 3}, {"name", "Kết nối OTA"}, {"is_active", 1}}});
             p.showPage(new ApiAdminPage(Program::everyRight({u"api.tokens.create"_s}),
                                         u"admin/api"_s, p.repos.apiAdmin, 1));
         },
         u"toggleToken"_s, "POST", u"/api/v1/api/tokens/3/toggle"_s},
        {"CRM activities: mark done",
         [](Program &p) {
             loads(p, u"/api/v1/crm/activities"_s,
                   json::object{{"items", json::array{json::object{{"id", 8},
                                                                   {"type", "call"},
                                                                   {"subject", "Gọi lại khách"},
                                                                   {"completed", 0}}}},
                                {"total", 1},
                                {"page", 1},
                                {"per_page", 20}});
             p.showPage(new ActivitiesPage(Program::everyRight({u"crm.activities.manage"_s}),
                                           u"admin/crm/activities"_s, p.repos.crm));
         },
         u"toggleActivityButton"_s, "POST", u"/api/v1/crm/activities/8/complete"_s},
        {"hotel reviews: approve",
         [](Program &p) {
             loads(p, u"/api/v1/pms/reviews"_s,
                   json::object{
                       {"reviews", json::array{json::object{
                                       {"id", 7}, {"status", "pending"}, {"overall_rating", 9}}}},
                       {"total", 1},
                       {"per_page", 20},
                       {"invites", json::array{}}});
             p.showPage(new ReviewsPage(Program::everyRight({u"pms.reviews.manage"_s}),
                                        u"admin/pms/reviews"_s, p.repos.pms));
         },
         u"approveButton_7"_s, "POST", u"/api/v1/pms/reviews/7/status"_s},
        {"content pages: switch on or off",
         [](Program &p) {
             loads(p, u"/api/v1/term-pages"_s,
                   json::array{json::object{{"id", 1},
                                            {"title", "Chính sách hủy phòng"},
                                            {"slug", "huy-phong"},
                                            {"is_active", 1}}});
             loads(p, u"/api/v1/term-pages/visibility"_s, json::object{});
             p.showPage(new TermPagesPage(
                 Program::everyRight({u"termpages.pages.view"_s, u"termpages.pages.manage"_s}),
                 u"admin/term-pages"_s, p.repos.termPages));
         },
         u"toggleTermPage"_s, "POST", u"/api/v1/term-pages/1/toggle"_s},
        {"reminders: test send", [](Program &p) { openReminders(p, u"reminder.reminders.edit"_s); },
         u"testSendReminder"_s, "POST", u"/api/v1/reminder/reminders/1/test-send"_s, false, false},
        {"list frame: delete a reminder",
         [](Program &p) {
             loads(p, u"/api/v1/reminder/reminders"_s,
                   json::array{
                       json::object{{"id", 1}, {"title", "Gia hạn giấy phép"}, {"status", "1"}}});
             p.server.on("GET", u"/api/v1/reminder/dashboard"_s, Reply::ok(json::object{}));
             p.server.on("GET", u"/api/v1/reminder/categories"_s, Reply::ok(json::array{}));
             p.showPage(new ReminderPage(Program::everyRight({u"reminder.reminders.delete"_s}),
                                         u"admin/reminder"_s, p.repos.reminder, 1));
         },
         u"deleteReminder"_s, "DELETE", u"/api/v1/reminder/reminders/1"_s, true},
        {"backups: delete",
         [](Program &p) {
             loads(p, u"/api/v1/backup/dashboard"_s,
                   json::object{{"backups", json::array{json::object{{"id", 9},
                                                                     {"filename", "db_9.sql.gz"},
                                                                     {"status", "failed"}}}}});
             p.showPage(new BackupPage(Program::everyRight({u"backup.delete"_s}),
                                       u"admin/backup/dashboard"_s, p.repos.backup, 0));
         },
         u"deleteBackup"_s, "DELETE", u"/api/v1/backup/9"_s, true},
        {"restaurant reviews: approve",
         [](Program &p) {
             loads(p, u"/api/v1/restaurant/reviews"_s,
                   json::object{{"outlets", json::array{json::object{{"id", 1}, {"name", "Sen"}}}},
                                {"reviews", json::array{json::object{{"id", 4},
                                                                     {"guest_name", "Chị Hoa"},
                                                                     {"status", "pending"}}}},
                                {"currentOutlet", 1}});
             p.showPage(new RestaurantReviewsPage(
                 p.repos.rest, Program::everyRight({u"restaurant.reviews.manage"_s}),
                 u"admin/restaurant/reviews"_s));
         },
         u"reviewApprove"_s, "POST", u"/api/v1/restaurant/reviews/4/status"_s},
        {"stock items: add a category",
         [](Program &p) {
             loads(p, u"/api/v1/restaurant/inventory/items"_s,
                   json::object{{"items", json::array{}}, {"categories", json::array{}}});
             auto *page =
                 new InventoryItemsPage(Program::everyRight({u"restaurant.inventory.manage"_s}),
                                        u"admin/restaurant/inventory/items"_s, p.repos.rest);
             p.showPage(page);
             page->findChild<QLineEdit *>(u"newCategoryName"_s)->setText(u"Rau củ"_s);
         },
         u"newCategoryAdd"_s, "POST", u"/api/v1/restaurant/inventory/categories"_s},
        {"staff: switch active or not",
         [](Program &p) {
             loads(p, u"/api/v1/settings/staff"_s,
                   json::object{
                       {"users", json::array{json::object{
                                     {"id", 5}, {"name", "Nguyễn Thị Lan"}, {"status", "active"}}}},
                       {"roles", json::array{}}});
             p.showPage(new SettingsPage(Program::everyRight({u"core.staff.manage"_s}), u"staff"_s,
                                         p.repos.settings));
         },
         u"staffToggle"_s, "POST", u"/api/v1/settings/staff/5/toggle"_s},
        {"referral programme: join",
         [](Program &p) {
             loads(p, u"/api/v1/affiliate/program"_s, json::object{});
             p.showPage(new AffiliatePage(Program::everyRight({u"affiliate.join"_s}),
                                          u"admin/affiliate"_s, p.repos.affiliate, 0));
         },
         u"joinProgram"_s, "POST", u"/api/v1/affiliate/join"_s},
        {"referral programme: save the PayPal address",
         [](Program &p) {
             loads(p, u"/api/v1/affiliate/program"_s,
                   json::object{{"partner", json::object{{"status", "active"},
                                                         {"paypal_email", "thuong@hoasen.vn"}}},
                                {"links", json::array{}},
                                {"referrals", json::array{}}});
             p.showPage(new AffiliatePage(Program::everyRight({u"affiliate.settings.manage"_s}),
                                          u"admin/affiliate"_s, p.repos.affiliate, 0));
         },
         u"savePaypal"_s, "POST", u"/api/v1/affiliate/paypal-email"_s},
        {"tour operation: manifest check-in",
         [](Program &p) {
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
             p.showPage(new ManifestTab(p.repos.tour, 7));
         },
         u"checkinButton"_s, "POST", u"/api/v1/tour/operations/check-in/8001"_s, false, false},
        {"point of sale: close to a bill", openOrder, u"closeBillButton"_s, "POST",
         u"/api/v1/restaurant/orders/5/bill"_s},
        {"point of sale: send to the kitchen", openOrder, u"sendKitchenButton"_s, "POST",
         u"/api/v1/restaurant/orders/5/send-to-kitchen"_s},
        {"table reservations: confirm",
         [](Program &p) {
             const QString today = localToday().toString(Qt::ISODate);
             loads(p, u"/api/v1/restaurant/reservations"_s,
                   json::object{{"outlets", json::array{json::object{{"id", 1}, {"name", "Sen"}}}},
                                {"reservations",
                                 json::array{json::object{{"id", 1},
                                                          {"status", "requested"},
                                                          {"reservation_date", toJson(today)},
                                                          {"reservation_time", "19:30:00"},
                                                          {"party_size", 4},
                                                          {"guest_name", "Anh Minh"}}}},
                                {"tables", json::array{}},
                                {"currentOutlet", 1}});
             p.showPage(
                 new ReservationsPage(Program::everyRight({u"restaurant.reservations.manage"_s}),
                                      u"admin/restaurant/reservations"_s, p.repos.rest));
         },
         u"resvConfirm"_s, "POST", u"/api/v1/restaurant/reservations/1/status"_s},
        {"booking group: assign rooms automatically",
         [](Program &p) {
             loads(
                 p, u"/api/v1/pms/booking-groups/31"_s,
                 json::object{{"group", json::object{{"id", 31}, {"group_name", "Đoàn Vietravel"}}},
                              {"bookings", json::array{}}});
             p.showPage(new BookingGroupDetailPage(
                 p.repos.pms, Program::everyRight({u"pms.groups.manage"_s}), 31));
         },
         u"autoAssignButton"_s, "POST", u"/api/v1/pms/booking-groups/31/auto-assign"_s},
        {"lead: reopen",
         [](Program &p) {
             loads(p, u"/api/v1/crm/pipeline/leads/5"_s,
                   json::object{
                       {"lead", json::object{{"id", 5}, {"name", "Tiệc cưới"}, {"status", "lost"}}},
                       {"stages", json::array{}}});
             runDetached(ended(openLeadDetail(p.first, p.repos.crm,
                                              Program::everyRight({u"pipeline.leads.edit"_s}), 5)));
         },
         u"reopenButton"_s, "POST", u"/api/v1/crm/pipeline/leads/5/reopen"_s},
        {"tour operation: delete a cost",
         [](Program &p) {
             loads(p, u"/api/v1/tour/operations/7/costing"_s,
                   json::object{{"costs", json::array{json::object{{"id", 3},
                                                                   {"cost_type", "Xe đưa đón"},
                                                                   {"estimated_amount", 1500000}}}},
                                {"vendors", json::array{}}});
             p.showPage(new CostingTab(p.repos.tour, 7));
         },
         u"deleteCostButton"_s, "DELETE", u"/api/v1/tour/operations/costs/3"_s},
        {"point of sale: open a takeaway order",
         [](Program &p) {
             loads(p, u"/api/v1/restaurant/orders/board"_s,
                   json::object{{"outlets", json::array{json::object{{"id", 3}, {"name", "Sen"}}}},
                                {"currentOutlet", 3},
                                {"areas", json::array{}},
                                {"openTakeaway", json::array{}}});
             p.showPage(new PosPage(Program::everyRight({u"restaurant.orders.manage"_s}),
                                    u"admin/restaurant/orders"_s, p.repos.rest));
         },
         // No order to open in the answer: the press ends with the write.
         u"newTakeawayButton"_s, "POST", u"/api/v1/restaurant/orders/open"_s, false, false,
         json::object{{"order_id", 0}}},
        {"pricing rules: preview run",
         [](Program &p) {
             loads(p, u"/api/v1/pms/pricing-rules"_s,
                   json::object{{"rules", json::array{}},
                                {"room_types", json::array{}},
                                {"logs", json::array{}},
                                {"settings", json::object{}}});
             p.showPage(new PricingRulesPage(Program::everyRight({u"pms.pricing_rules.manage"_s}),
                                             u"admin/pms/pricing-rules"_s, p.repos.pms));
         },
         u"pricingPreview"_s, "POST", u"/api/v1/pms/pricing-rules/run"_s, false, true,
         json::object{{"message", "Đã tính 30 ngày."}}},
        {"channel manager: sync now",
         [](Program &p) {
             loads(p, u"/api/v1/pms/channel-manager"_s,
                   json::object{{"provider", "beds24"},
                                {"configured", json::object{{"beds24", true}}},
                                {"providers", json::object{{"beds24", "Beds24"}}},
                                {"properties", json::array{}},
                                {"other_mappings", json::object{}}});
             p.showPage(new ChannelManagerPage(Program::everyRight({u"pms.channel.manage"_s}),
                                               u"admin/pms/channel-manager"_s, p.repos.pms,
                                               std::nullopt));
         },
         u"channelSync_beds24"_s, "POST", u"/api/v1/pms/channel-manager/sync-now"_s, true, true,
         json::object{{"success", true}, {"message", "Đã đồng bộ."}}},
        {"transport price list: delete an item",
         [](Program &p) {
             loads(
                 p, u"/api/v1/transport/price-lists/4"_s,
                 json::object{{"items", json::array{json::object{{"id", 8}, {"price", 250000}}}}});
             p.showPage(new transport::TransportPriceListDetailPage(
                 Program::everyRight({u"transport.pricing.manage"_s}), p.repos.transport, 4));
         },
         u"transportDeleteButton"_s, "POST", u"/api/v1/transport/price-lists/items/8/delete"_s},
    };
    return rows;
}

// Presses `name` when it is there, as a person would: a disabled control takes no press.
void pressIfShown(Program &p, const QString &name)
{
    if (auto *control = p.shown<QAbstractButton>(name))
        QTest::mouseClick(control, Qt::LeftButton);
}

void answerYes(Program &p)
{
    QDialog *question = nullptr;
    QTRY_VERIFY((question = p.dialog(u"confirmDialog"_s)));
    QTest::mouseClick(question->findChild<QAbstractButton *>(u"confirmYes"_s), Qt::LeftButton);
}

} // namespace

class OneWriteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressedTwiceSendsOnce_data();
    void pressedTwiceSendsOnce();
};

void OneWriteTest::pressedTwiceSendsOnce_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < writeRows().size(); ++i)
        QTest::newRow(writeRows()[i].name) << int(i);
}

void OneWriteTest::pressedTwiceSendsOnce()
{
    QFETCH(int, row);
    const WriteRow &r = writeRows()[std::size_t(row)];
    Program p;
    p.server.on(r.method, r.path, Reply::ok(r.answer).withDelay(300));
    r.open(p);
    QAbstractButton *control = nullptr;
    QTRY_VERIFY((control = p.shown<QAbstractButton>(r.control)) && control->isEnabled());
    const qsizetype readsBefore = p.reads();

    QTest::mouseClick(control, Qt::LeftButton);
    if (r.asks)
        answerYes(p);
    pressIfShown(p, r.control);
    QTRY_COMPARE(p.writes().size(), 1);
    pressIfShown(p, r.control);
    if (r.reloads) {
        // The write answered; the reload it awaits runs: still no second request.
        QTRY_VERIFY(p.reads() > readsBefore);
        pressIfShown(p, r.control);
        if (r.asks && p.dialog(u"confirmDialog"_s))
            answerYes(p);
    }
    // Once everything answered the control is back for the next write.
    QTRY_VERIFY((control = p.shown<QAbstractButton>(r.control)) && control->isEnabled());
    QCOMPARE(p.writes().size(), 1);
    QCOMPARE(p.writes().at(0).method, r.method);
    QCOMPARE(p.writes().at(0).path, r.path);
}

QTEST_MAIN(OneWriteTest)
#include "one_write_test.moc"
