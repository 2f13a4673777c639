// The main writes of every module under a failing network, each page opened through the route
// table over the demo's data: a connection that drops after the server acted, an answer of the
// wrong shape, and a 401 whose refresh fails. A new module's main write joins with one row.
// Writes that must never go twice (a payment, the day close, a booking, an invoice) are also
// sent once more from their own page with the answer lost after the server acted: the page says
// so, holds the control that sent it and then shows what the server holds.

#include "auth/auth_repository.h"
#include "auth/token_storage.h"
#include "core/base/api_failures.h"
#include "core/base/event_counter.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/elided_label.h"
#include "core/kit/menu.h"
#include "core/kit/web_table.h"
#include "modules/pms/calendar/calendar_grid.h"
#include "modules/pms/hotel_selection.h"
#include "modules/restaurant/bills/bill_detail_page.h"
#include "modules/restaurant/dayclose/day_close_page.h"
#include "modules/tour/agents/agent_ledger_dialog.h"
#include "modules/transport/bookings/booking_detail_dialog.h"
#include "shell/route_context.h"
#include "shell/route_table.h"
#include "shell/session_repositories.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/route_page_context.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The client posts here after a 401. Only the RefreshFails fault registers an answer of its own
// for it.
const QString refreshPath = u"/api/v1/auth/refresh"_s;
// Changes nothing on any page. Desk::settle() reads it to wait for the requests sent before it.
const QString pingPath = u"/api/v1/ping"_s;

// The visible widget named `name` in any window; null when none.
template<typename W = QWidget>
W *shown(const QString &name)
{
    // Visible windows are searched in the order Qt lists them and the first match wins. Hidden
    // widgets are passed over, so a closed dialog that still exists does not count as shown.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // findChildren() does not return the object it is called on, so the window itself is
        // tested first. This is how a dialog or a popup menu is found by its own name.
        if (auto *w = qobject_cast<W *>(top); w && top->objectName() == name)
            return w;
        for (W *w : top->findChildren<W *>(name))
            if (w->isVisible())
                return w;
    }
    return nullptr;
}

// What a person does on the page, by object name; each waits for its control first.
struct Person {
    // A failed QTRY macro returns only from the function it stands in. The caller carries on,
    // which is why click() looks again and the tests ask currentTestFailed() after their steps.
    void waitFor(const QString &name) const { QTRY_VERIFY2(shown(name), qPrintable(name)); }
    // Waits twice: first until the control is visible, then until it is enabled, since a page may
    // show a button before it can be used. The press itself goes through pressButton.
    void click(const QString &name) const
    {
        waitFor(name);
        // The wait above may have failed and still returned here, so the control is looked up once
        // more.
        if (!shown(name))
            return;
        QTRY_VERIFY2(shown(name) && shown(name)->isEnabled(), qPrintable(name));
        pressButton(shown<QAbstractButton>(name), name);
    }
    // Replaces the whole text in one step and sends no key events. A line edit then emits
    // textChanged but not textEdited, so a form that listens to the latter would not notice. Only
    // the two kinds of text field below receive the text.
    void type(const QString &name, const QString &text) const
    {
        waitFor(name);
        if (auto *line = shown<QLineEdit>(name))
            line->setText(text);
        else if (auto *plain = shown<QPlainTextEdit>(name))
            plain->setPlainText(text);
    }
    // Picks the action `action` of the menu named `menu`, once the page has filled it.
    void trigger(const QString &menu, const QString &action) const
    {
        // Searches again on every try, because the page may fill its menu long after the menu
        // exists. The menu need not be visible, so the action can be triggered without popping it
        // up.
        const auto find = [&]() -> QAction * {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *m = top->findChild<QMenu *>(menu))
                    for (QAction *a : m->actions())
                        if (a->objectName() == action)
                            return a;
            return nullptr;
        };
        // On failure this returns from trigger(), so find() is not null on the line after it.
        QTRY_VERIFY2(find(), qPrintable(action));
        find()->trigger();
    }
};

using Act = std::function<void(const Person &)>;

// One module's main write: the page's route key, what a person does to send it, the request
// it sends, the rights it needs beyond the demo user's, and for a write sent from a create's
// dialog, the dialog's close button and the read that shows what it changed (by default from the
// write's own path).
struct WriteCase {
    // Also names the data rows, next to the fault.
    QString route;
    Act act;
    QByteArray method;
    QString path;
    // Added to the demo user's rights when the page opens. Left empty, the demo's own rights have
    // to be enough.
    QStringList rights = {};
    // Empty for a write that is not sent from such a dialog. The checks that the dialog closed and
    // the list was read again are then skipped.
    QString closeDialog = {};
    // Set where the two paths differ: an area is posted to tables/areas, for instance, but shown
    // by a read of tables.
    QString reloads = {};
};

// The ways a write fails.
enum class Fault { DroppedAfterActing, WrongShape, RefreshFails };

// Built anew on every call. The data function passes on just an index and the test looks the row
// up again, so both calls must give the same rows in the same order.
QList<WriteCase> mainWrites()
{
    return {
        {u"admin/pms/hotels"_s, [](const Person &p) { p.click(u"setDefaultButton_2"_s); }, "POST",
         u"/api/v1/pms/hotels/2/default"_s},
        {u"admin/crm/invoices"_s,
         [](const Person &p) {
             p.click(u"addInvoiceButton"_s);
             p.waitFor(u"invoiceForm"_s);
             // The client is chosen through a picker, not typed. A click in the middle of the
             // field opens it and a row of it is then pressed.
             if (QLineEdit *client = shown<QLineEdit>(u"documentClient"_s))
                 QTest::mouseClick(client, Qt::LeftButton, {}, client->rect().center());
             p.click(u"pickerRow"_s);
             // The choice has to reach the field before Save is pressed, or the form would be sent
             // without a client.
             QTRY_VERIFY(shown<QLineEdit>(u"documentClient"_s) &&
                         !shown<QLineEdit>(u"documentClient"_s)->text().isEmpty());
             p.click(u"invoiceFormSave"_s);
         },
         "POST", u"/api/v1/crm/invoices"_s},
        {u"admin/restaurant/orders"_s,
         [](const Person &p) { p.click(u"newTakeawayButton"_s); },
         "POST",
         u"/api/v1/restaurant/orders/open"_s,
         {u"restaurant.orders.manage"_s}},
        {u"admin/restaurant/inventory/documents"_s,
         [](const Person &p) {
             // The table is awaited first, then the action of the create menu is triggered
             // directly. The draft is saved as it opens, with nothing typed.
             p.waitFor(u"docTable"_s);
             p.trigger(u"docCreateMenu"_s, u"docCreate_receipt"_s);
             p.click(u"docSaveDraft"_s);
         },
         "POST",
         u"/api/v1/restaurant/inventory-documents"_s,
         {u"restaurant.inventory.manage"_s}},
        {u"admin/restaurant/tables"_s,
         [](const Person &p) {
             // The pattern most rows follow: open the form, fill in its name, press its save
             // button. "formNo" is never pressed; the test looks for it to tell whether the form
             // is still open.
             p.click(u"addAreaButton"_s);
             p.type(u"areaName"_s, u"Sân vườn"_s);
             p.click(u"formYes"_s);
         },
         "POST",
         u"/api/v1/restaurant/tables/areas"_s,
         {u"restaurant.tables.manage"_s},
         u"formNo"_s,
         u"/api/v1/restaurant/tables"_s},
        {u"admin/restaurant/printers"_s,
         [](const Person &p) {
             p.click(u"addGatewayButton"_s);
             p.type(u"gatewayName"_s, u"Máy quầy thu ngân"_s);
             p.click(u"formYes"_s);
         },
         "POST",
         u"/api/v1/restaurant/printers/gateways"_s,
         {u"restaurant.printers.manage"_s},
         u"formNo"_s,
         u"/api/v1/restaurant/printers"_s},
        {u"admin/restaurant/promotions"_s,
         [](const Person &p) {
             p.click(u"addPromotionButton"_s);
             p.type(u"promoName"_s, u"Giờ vàng"_s);
             p.type(u"promoValue"_s, u"10"_s);
             p.click(u"formYes"_s);
         },
         "POST",
         u"/api/v1/restaurant/promotions"_s,
         {u"restaurant.promotions.manage"_s},
         u"formNo"_s,
         u"/api/v1/restaurant/promotions"_s},
        {u"admin/restaurant/menu"_s,
         [](const Person &p) {
             p.click(u"addCategoryButton"_s);
             p.type(u"categoryName"_s, u"Tráng miệng"_s);
             p.click(u"formYes"_s);
         },
         "POST",
         u"/api/v1/restaurant/menu/categories"_s,
         {u"restaurant.menu.manage"_s},
         u"formNo"_s,
         u"/api/v1/restaurant/menu"_s},
        {u"admin/restaurant/inventory/items"_s,
         [](const Person &p) {
             // No read is named for this row, so the list is expected to be read again from the
             // path the item was posted to.
             p.click(u"addItemButton"_s);
             p.type(u"itemFormName"_s, u"Bơ lạt"_s);
             p.type(u"itemStockUnit"_s, u"kg"_s);
             p.click(u"formYes"_s);
         },
         "POST",
         u"/api/v1/restaurant/inventory/items"_s,
         {u"restaurant.inventory.manage"_s},
         u"formNo"_s},
        {u"admin/restaurant/inventory/suppliers"_s,
         [](const Person &p) {
             p.click(u"addSupplierButton"_s);
             p.type(u"supplier_name"_s, u"Nông trại Lâm Đồng"_s);
             p.click(u"formYes"_s);
         },
         "POST",
         u"/api/v1/restaurant/inventory/suppliers"_s,
         {u"restaurant.inventory.manage"_s},
         u"formNo"_s},
        {u"admin/restaurant/reservations"_s,
         [](const Person &p) {
             p.click(u"addReservationButton"_s);
             p.type(u"resvGuestName"_s, u"Trần Minh"_s);
             p.click(u"formYes"_s);
         },
         "POST",
         u"/api/v1/restaurant/reservations"_s,
         {u"restaurant.reservations.manage"_s},
         u"formNo"_s},
        {u"admin/tour/coupons"_s,
         [](const Person &p) {
             // Saved with the values the form opens with. The reminder row below does the same.
             p.click(u"addCouponButton"_s);
             p.click(u"couponFormSave"_s);
         },
         "POST",
         u"/api/v1/tour/coupons"_s,
         {},
         u"couponFormCancel"_s},
        {u"admin/tour/distribution"_s,
         [](const Person &p) {
             p.click(u"addPartnerKeyButton"_s);
             p.type(u"partnerName"_s, u"Vietravel"_s);
             p.click(u"partnerKeyCreate"_s);
         },
         "POST",
         u"/api/v1/tour/distribution"_s,
         {u"tour.ota.manage"_s},
         u"partnerKeyCancel"_s},
        {u"admin/transport/bookings"_s,
         [](const Person &p) {
             // Names no close button, so the test checks the request and the notice but neither
             // the form closing nor a reload.
             p.click(u"transportAddButton"_s);
             p.click(u"bookingFormSave"_s);
         },
         "POST", u"/api/v1/transport/bookings"_s},
        {u"admin/ticket/departments"_s,
         [](const Person &p) {
             p.click(u"addDepartment"_s);
             p.type(u"deptName"_s, u"Buồng phòng"_s);
             p.click(u"dialogSave"_s);
         },
         "POST",
         u"/api/v1/ticket/departments"_s,
         {},
         u"dialogCancel"_s},
        {u"admin/feedback"_s,
         [](const Person &p) {
             p.click(u"newFeedback"_s);
             p.type(u"feedbackSubject"_s, u"Không in được"_s);
             p.click(u"dialogSave"_s);
         },
         "POST",
         u"/api/v1/feedback"_s,
         {},
         u"dialogCancel"_s},
        {u"admin/doc/categories"_s,
         [](const Person &p) {
             p.click(u"addCategory"_s);
             p.type(u"categoryName"_s, u"Kế toán"_s);
             p.click(u"dialogSave"_s);
         },
         "POST",
         u"/api/v1/doc/categories"_s,
         {u"doc.categories.manage"_s},
         u"dialogCancel"_s},
        {u"admin/ai/chat"_s,
         [](const Person &p) {
             // The message is sent from the page itself. There is no dialog whose closing could be
             // checked.
             p.type(u"aiChatInput"_s, u"Tóm tắt đánh giá"_s);
             p.click(u"aiSend"_s);
         },
         "POST",
         u"/api/v1/ai/chat/send"_s,
         {u"ai.chat.use"_s}},
        {u"admin/reminder/reminders"_s,
         [](const Person &p) {
             p.click(u"addReminder"_s);
             p.click(u"dialogSave"_s);
         },
         "POST",
         u"/api/v1/reminder/reminders"_s,
         {u"reminder.reminders.create"_s},
         u"dialogCancel"_s},
        {u"admin/settings/general"_s, [](const Person &p) { p.click(u"settingsSave"_s); }, "POST",
         u"/api/v1/settings/general"_s},
        {u"admin/api/tokens"_s,
         [](const Person &p) {
             p.click(u"addTokenButton"_s);
             p.type(u"tokenName"_s, u"Website đặt phòng"_s);
             p.click(u"dialogSave"_s);
         },
         "POST",
         u"/api/v1/api/tokens"_s,
         {},
         u"dialogCancel"_s},
        {u"admin/backup/create"_s, [](const Person &p) { p.click(u"runBackup"_s); }, "POST",
         u"/api/v1/backup/run"_s},
        {u"admin/einvoice/settings"_s, [](const Person &p) { p.click(u"einvoiceSave"_s); }, "POST",
         u"/api/v1/einvoice/settings"_s},
        {u"admin/affiliate/leads"_s,
         [](const Person &p) {
             // The lead is posted to one path but shown by a read of affiliate/program, which is
             // why this row names its own reload.
             p.click(u"addLead"_s);
             p.type(u"leadName"_s, u"Nhà hàng Phố Cổ"_s);
             p.type(u"leadPhone"_s, u"0905 111 222"_s);
             p.click(u"dialogSave"_s);
         },
         "POST",
         u"/api/v1/affiliate/leads"_s,
         {u"affiliate.leads.create"_s},
         u"dialogCancel"_s,
         u"/api/v1/affiliate/program"_s},
        {u"admin/crm/companies"_s,
         [](const Person &p) {
             p.click(u"addCompanyButton"_s);
             p.type(u"company_name"_s, u"Công ty Sao Việt"_s);
             p.click(u"companyFormSave"_s);
         },
         "POST",
         u"/api/v1/crm/companies"_s,
         {u"crm.companies.create"_s},
         u"companyFormCancel"_s},
        {u"admin/crm/contacts"_s,
         [](const Person &p) {
             p.click(u"addContactButton"_s);
             p.type(u"contact_firstname"_s, u"Trần"_s);
             p.waitFor(u"contactCompany"_s);
             // Picks the company as the invoice row picks its client, and again waits for the
             // field to be filled before saving.
             if (QLineEdit *company = shown<QLineEdit>(u"contactCompany"_s))
                 QTest::mouseClick(company, Qt::LeftButton, {}, company->rect().center());
             p.click(u"pickerRow"_s);
             QTRY_VERIFY(shown<QLineEdit>(u"contactCompany"_s) &&
                         !shown<QLineEdit>(u"contactCompany"_s)->text().isEmpty());
             p.click(u"contactFormSave"_s);
         },
         "POST",
         u"/api/v1/crm/contacts"_s,
         {u"crm.contacts.create"_s},
         u"contactFormCancel"_s},
        {u"admin/crm/pipeline-nurture"_s,
         [](const Person &p) {
             p.click(u"addCampaignButton"_s);
             p.type(u"campaignName"_s, u"Chăm sóc khách đoàn"_s);
             p.click(u"campaignFormSave"_s);
         },
         "POST",
         u"/api/v1/crm/pipeline/nurture"_s,
         {u"pipeline.nurture.manage"_s},
         u"campaignFormCancel"_s},
        {u"admin/crm/pipeline-assignment"_s,
         [](const Person &p) {
             p.click(u"addRuleButton"_s);
             p.type(u"ruleName"_s, u"Khách đoàn cho nhóm A"_s);
             p.click(u"ruleFormSave"_s);
         },
         "POST",
         u"/api/v1/crm/pipeline/assignment"_s,
         {u"pipeline.assignment.manage"_s},
         u"ruleFormCancel"_s},
        {u"admin/crm/pipeline-sources"_s,
         [](const Person &p) {
             p.click(u"addSourceButton"_s);
             p.type(u"sourceName"_s, u"Hội chợ du lịch"_s);
             p.click(u"sourceFormSave"_s);
         },
         "POST",
         u"/api/v1/crm/pipeline/sources"_s,
         {u"pipeline.sources.manage"_s},
         u"sourceFormCancel"_s},
        {u"admin/term-pages"_s,
         [](const Person &p) {
             // The one row here that needs two more rights, to view the pages and to manage them.
             p.click(u"addTermPage"_s);
             p.type(u"termPageTitle"_s, u"Chính sách bảo mật"_s);
             p.click(u"dialogSave"_s);
         },
         "POST",
         u"/api/v1/term-pages"_s,
         {u"termpages.pages.view"_s, u"termpages.pages.manage"_s},
         u"dialogCancel"_s},
    };
}

// A write the one-write table cannot drive (behind its question, in a dialog or a drop-down),
// under "the server acted, then the connection dropped": what it changed, as the server holds
// it once it acted.
struct ActedCase {
    QString route;
    Act act;
    QByteArray method;
    QString path;
    // The control that sent it: held until the reload has answered.
    QString held;
    // The read that shows what it changed, and its answer once the server acted.
    QString reloads;
    // The data that goes inside Reply::ok, used for the reload after the write and for any later
    // one. It has to contain the text in `shows`, or the last check cannot pass.
    json::value newState;
    // A text of that state in a table of the page.
    QString shows;
    // Passed to Desk::open on top of the demo's rights, as in WriteCase.
    QStringList rights = {};
    // For a create's dialog: it closes by itself once it said so (without a question), then the
    // list reloads.
    QString closeDialog = {};
};

// Each case pairs a write with the answer the server would give once it had acted. The test drops
// the write's own answer, so the reload is the page's one source for the new state.
QList<ActedCase> actedCases()
{
    // This read answers with a bare array, unlike the paged objects below. The token is inactive
    // and its name ends in the words the test searches for.
    json::array tokens{json::object{{"id", 3},
                                    {"name", "Kết nối kênh OTA (đã tắt)"},
                                    {"masked_token", "pq_live_3f9c…a1d2"},
                                    {"is_active", 0}}};
    json::object log{{"items", json::array{json::object{{"to_email", "ha.pham@example.vn"},
                                                        {"subject", "Ưu đãi tháng Mười Hai"},
                                                        {"status", "sent"},
                                                        {"created_at", "2026-12-16 09:10"}}}},
                     {"total", 1},
                     {"page", 1},
                     {"per_page", 20}};
    json::object goals{
        {"items", json::array{json::object{
                      {"id", 41}, {"title", "Đón 5.000 lượt khách"}, {"status", "active"}}}},
        {"total", 1},
        {"page", 1},
        {"per_page", 20}};
    // Wraps a single record in the page object that the tasks and leads cases share: total 1, page
    // 1, 20 per page.
    const auto crmPage = [](json::object item) {
        return json::object{
            {"items", json::array{std::move(item)}}, {"total", 1}, {"page", 1}, {"per_page", 20}};
    };
    // The test looks for the project's name and not for the typed task name. The person never
    // enters the project, so the text has to come from the server.
    const json::object newTask = crmPage({{"id", 436},
                                          {"name", "Chuẩn bị hợp đồng"},
                                          {"status", 1},
                                          {"priority", 2},
                                          {"project_name", "Tiệc cưới Hoa Sen"}});
    // The record after the status write: task 400 with status 4, the status whose action the case
    // triggers.
    const json::object doneTask = crmPage({{"id", 400},
                                           {"name", "Gọi lại xác nhận số khách"},
                                           {"status", 4},
                                           {"priority", 1},
                                           {"project_name", "Hội nghị đã chốt"}});
    const json::object newLead = crmPage(
        {{"id", 261}, {"name", "Tiệc cưới nhà hàng Hoa Sen"}, {"status", "open"}, {"value", 0}});
    return {
        {u"admin/api/tokens"_s, [](const Person &p) { p.click(u"toggleToken"_s); }, "POST",
         u"/api/v1/api/tokens/3/toggle"_s, u"toggleToken"_s, u"/api/v1/api/tokens"_s, tokens,
         u"Kết nối kênh OTA (đã tắt)"_s},
        {u"admin/crm/tasks"_s,
         [](const Person &p) {
             p.click(u"addTaskButton"_s);
             p.type(u"taskName"_s, u"Chuẩn bị hợp đồng"_s);
             p.click(u"taskFormSave"_s);
         },
         "POST",
         u"/api/v1/crm/tasks"_s,
         u"taskFormSave"_s,
         u"/api/v1/crm/tasks"_s,
         newTask,
         u"Tiệc cưới Hoa Sen"_s,
         {u"crm.tasks.create"_s},
         u"taskFormCancel"_s},
        {u"admin/crm/tasks"_s,
         [](const Person &p) {
             // The button's own menu must be open before an entry is taken from it, which shows
             // that the press really leads to the menu.
             p.click(u"statusMenu-400"_s); // pops its menu up
             QMenu *menu = nullptr;
             QTRY_VERIFY(shown(u"statusMenu-400"_s) &&
                         (menu = shown(u"statusMenu-400"_s)->findChild<QMenu *>(u"statusMenu"_s)) &&
                         menu->isVisible());
             // Closed before the action is triggered: an open popup keeps the mouse and the
             // keyboard, and the button under it is looked at next. The action is found by name,
             // so it needs no click.
             menu->close();
             menu->findChild<QAction *>(u"statusAction-4"_s)->trigger();
         },
         "POST",
         u"/api/v1/crm/tasks/400/status"_s,
         u"statusMenu-400"_s,
         u"/api/v1/crm/tasks"_s,
         doneTask,
         u"Hội nghị đã chốt"_s,
         {u"crm.tasks.edit"_s}},
        {u"admin/crm/pipeline-leads"_s,
         [](const Person &p) {
             p.click(u"addLeadButton"_s);
             p.type(u"leadField_name"_s, u"Tiệc cưới nhà hàng Hoa Sen"_s);
             p.click(u"leadFormSave"_s);
         },
         "POST",
         u"/api/v1/crm/pipeline/leads"_s,
         u"leadFormSave"_s,
         u"/api/v1/crm/pipeline/leads"_s,
         newLead,
         u"Tiệc cưới nhà hàng Hoa Sen"_s,
         {u"pipeline.leads.create"_s},
         u"leadFormCancel"_s},
        {u"admin/crm/notifications"_s,
         [](const Person &p) {
             // This write stands behind a question, so the request leaves with the second click.
             // The control held until the reload is still the first button.
             p.click(u"ntf-send"_s);
             p.click(u"confirmYes"_s);
         },
         "POST",
         u"/api/v1/crm/customer-notifications/send"_s,
         u"ntf-send"_s,
         u"/api/v1/crm/customer-notifications/log"_s,
         log,
         u"Ưu đãi tháng Mười Hai"_s,
         {u"crm.notifications.send"_s}},
        {u"admin/crm/goals"_s,
         [](const Person &p) {
             // The goal's title is typed here and also searched for later. That search covers
             // tables only, so the text in the form cannot satisfy it.
             p.click(u"addGoalButton"_s);
             p.type(u"goalTitle"_s, u"Đón 5.000 lượt khách"_s);
             p.click(u"goalFormSave"_s);
         },
         "POST",
         u"/api/v1/crm/goals"_s,
         u"goalFormSave"_s,
         u"/api/v1/crm/goals"_s,
         goals,
         u"Đón 5.000 lượt khách"_s,
         {u"goals.create"_s},
         u"goalFormCancel"_s},
    };
}

// The demo's own rights.
QStringList demoRights(const FixtureStore &store)
{
    // Asks the fixture store which file would answer GET /api/v1/modules and reads the rights from
    // that file, so no request appears in the server's log. A file that cannot be opened gives an
    // empty list.
    RecordedRequest modules;
    modules.method = "GET";
    modules.path = u"/api/v1/modules"_s;
    QFile file(store.fileFor(modules));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that does not parse, or a "permissions" member that is missing or no array, also ends
    // in an empty list. The page then opens with the rights of its own row alone.
    const std::optional<json::value> data = parseJson(file.readAll());
    QStringList rights;
    if (const json::array *list = data ? member(*data, "permissions").if_array() : nullptr)
        for (const json::value &p : *list)
            rights.append(asStr(p));
    return rights;
}

// A signed-in session over the demo's data, whose page opens from the route table in a
// window of its own.
struct Desk {
    // Prepares the session before any page exists: the shared store, the stored tokens, the
    // server's answers, then the restored sign-in. The server and the clients are members and
    // already built when this body runs.
    Desk() : fixtures(FixtureStore::demoFixturesDir())
    {
        KeyValueStore::setShared(&store);
        // The two tokens are what restoreSession() finds further down, so this must come before
        // it.
        store.values = {{u"access_token"_s, u"a1"_s},
                        {u"refresh_token"_s, u"r1"_s},
                        {u"pms_hotel_id"_s, u"1"_s}};
        // Whatever a test does not register is answered from the demo's fixtures. A test therefore
        // overrides the paths it is about and leaves the rest of the page with its usual data.
        server.setFallback([this](const RecordedRequest &r) { return fixtures.answer(r); });
        server.on("GET", pingPath, Reply::ok());
        // Awaited to its end, so a page opened later starts in a restored session and its first
        // requests do not race the sign-in.
        awaitTask(auth.restoreSession());
        // Told directly, so the pms pages need not wait for a hotel to be chosen.
        repos.pms.setHotelId(1);
    }
    // Takes the screen down while the repositories still live. Dialogs are ended first, which lets
    // the coroutines that wait for them finish, then the window goes, and last the shared store is
    // unset so that nobody keeps a pointer to a destroyed one.
    ~Desk()
    {
        hideSnack();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top))
                dialog->done(QDialog::Rejected);
        window.reset();
        // Delivers what closing the dialogs and the window posted, while the members it may need
        // still exist.
        QCoreApplication::sendPostedEvents();
        KeyValueStore::setShared(nullptr);
    }
    void open(const QString &route, const QStringList &rights)
    {
        // The demo's rights plus those of the row. The context and the node are members, so they
        // last as long as the desk and not just for this call.
        ctx = ModuleContext(json::object{{"id", 7}, {"name", "Nguyễn Thị Lan"}},
                            demoRights(fixtures) + rights);
        node.key = u"k"_s;
        node.label = u"Mục"_s;
        node.route = route;
        const RouteContext context = routePageContext(ctx, node, route, repos, hotel, tick);
        window = std::make_unique<QWidget>();
        window->resize(1366, 860);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        // The layout gives the stack to the window, which then owns it together with its pages.
        auto *pages = new PageStack;
        column->addWidget(pages);
        // The page comes from the same table the main window uses, so a route without a built page
        // would fail when the first control is awaited.
        pages->setFirstPage(RouteTable::standard().content(&context));
        window->show();
    }
    // `page` as the window's page, for one reached from another page of its area.
    void show(QWidget *page)
    {
        // Assigning a new window deletes the one before, with its page. The route table, the
        // context and the demo's rights play no part on this way in, so the caller gives the page
        // what it needs.
        window = std::make_unique<QWidget>();
        window->resize(1366, 860);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        auto *pages = new PageStack;
        column->addWidget(pages);
        pages->setFirstPage(page);
        window->show();
    }
    // Lets the requests under way reach the server: a read sent now is answered after them.
    void settle() { awaitTask(auth.api().get(pingPath)); }

    // The order of these members matters. The fixtures come before the server whose fallback uses
    // them, the store and the server before the session built on both, the session before its
    // repositories, and these before the hotel selection.
    MemoryKeyValueStore store;
    FixtureStore fixtures;
    TestServer server;
    AuthRepository auth{server.baseUrl(), &store};
    SessionRepositories repos{auth.api()};
    HotelSelection hotel{repos.pms, TokenStorage(&store)};
    EventCounter tick;
    ModuleContext ctx;
    MenuNode node;
    // Declared last, so the pages would go before the repositories they use even without the reset
    // in the destructor.
    std::unique_ptr<QWidget> window;
};

// Whether `part` is in the notice on screen or in a label of a visible window.
bool showsText(const QString &part)
{
    // Finds a part of the text, so a test can look for the words shared by several messages. Apart
    // from the notice only QLabel texts are searched; text in tables is left to tableShows().
    if (noticeText().contains(part))
        return true;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (const QLabel *label : top->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(part))
                return true;
    }
    return false;
}

// A dialog's wait, for a test that only needs it open.
QCoro::Task<> whenClosed(QCoro::Task<bool> wait)
{
    // Drops the bool the dialog ends with, which turns the wait into a task without a result that
    // runDetached can take.
    co_await std::move(wait);
}

// A write sent from its page whose answer the connection loses after the server acted.
struct DroppedWrite {
    // Names the data row.
    const char *name;
    // Opens the page, up to the control.
    std::function<void(Desk &)> open;
    // Must be visible once `open` has run. The test presses it itself, so `send` holds just the
    // steps that follow.
    QString control;
    // What the person does after pressing the control, to send the write.
    Act send;
    // Method and path are compared together. This matters for the day close, whose write and
    // reload share one path.
    QByteArray method;
    QString path;
    // The read that shows what the write changed, what it answers before the write and what
    // after it.
    QString reload;
    // showsChange has to be false for this answer: the test checks that while the reload is held
    // back.
    json::value before;
    // Used for the held reload and for any read after it, so showsChange must become true from
    // this answer alone.
    json::value changed;
    // The close button of the create's form the write was sent from: the form closes by itself.
    QString closeForm = {};
    // The page shows the server's new state.
    std::function<bool()> showsChange;
};

// The amounts agree in both states. 420000 plus 36000 tax makes 456000; unpaid, 200000 has been
// settled and 256000 remains; paid, the settlement covers 456000 and 0 remains. Whoever changes
// one figure has to change the others with it.
json::object bill126(bool paid)
{
    return {{"bill", json::object{{"id", 126},
                                  {"bill_number", "HD-000126"},
                                  {"status", paid ? "paid" : "open"},
                                  {"subtotal", 420000},
                                  {"tax", 36000},
                                  {"total", 456000}}},
            {"items", json::array{}},
            {"settlements", json::array{json::object{{"id", 510},
                                                     {"method", "cash"},
                                                     {"amount", paid ? 456000 : 200000},
                                                     {"refunded_amount", 0},
                                                     {"status", "completed"}}}},
            {"paid", paid ? 456000 : 200000},
            {"remaining", paid ? 0 : 256000},
            {"methods", json::array{"cash", "card"}},
            {"canSettle", true},
            {"canDiscount", true},
            {"canVoid", true},
            {"canRefund", false}};
}

// An open day has null in "closed", a closed one an object with its time. Both branches are
// wrapped in json::value because the conditional operator needs one common type.
json::object dayOf(bool closed)
{
    return {{"currentOutlet", 1},
            {"date", "2026-12-16"},
            {"outlets", json::array{}},
            {"closed", closed ? json::value(json::object{{"closed_at", "2026-12-16 23:00"}})
                              : json::value(nullptr)},
            {"blocked", false},
            {"checklist", json::array{}},
            {"summary", json::object{{"revenue", 1200000}}}};
}

// The invoice id alone tells the two states apart: 0 before, 12 after. The dialog is expected to
// swap its invoice button for the "done" control on the strength of it.
json::object transportBooking3(bool invoiced)
{
    return {{"booking", json::object{{"id", 3},
                                     {"booking_no", "TB-2612-0003"},
                                     {"status", "confirmed"},
                                     {"crm_invoice_id", invoiced ? 12 : 0}}},
            {"items", json::array{}},
            {"passengers", json::array{}}};
}

// Rows differ in id and code only, as the test counts rows and does not compare them.
json::object tourBookingRow(qint64 id, const char *code)
{
    return {{"id", id},
            {"booking_code", code},
            {"client_name", "Nguyễn Thị Mai"},
            {"tour_name", "Huế"},
            {"adults", 2},
            {"total_amount", 5000000},
            {"booking_status", "pending"},
            {"payment_status", "unpaid"}};
}

// The id is used as the rule's number too. The adjustment stays at 10 whatever the form sent,
// since the case checks how many rules are listed.
json::object pricingRule(qint64 id, const char *name)
{
    return {{"id", id},
            {"rule_no", id},
            {"rule_name", name},
            {"rule_type", "occupancy"},
            {"room_type_id", 0},
            {"priority", 100},
            {"adjustment_type", "percentage"},
            {"adjustment_value", 10},
            {"is_active", 1},
            {"conditions", json::object{{"min", 0}, {"max", 100}}}};
}

// The room types travel with the rules, and the form opens only once they have come. An answer
// without them would leave the create button without effect.
json::object pricingRulesOf(json::array rules)
{
    return {{"rules", std::move(rules)},
            {"room_types", json::array{json::object{{"id", 1}, {"name", "Standard"}}}},
            {"currency", "VND"},
            {"logs", json::array{}}};
}

// The id also gives the sort order, so type 1 comes before type 6. There are no rooms in it; the
// case looks for the card of the type.
json::object roomType(qint64 id, const char *name)
{
    return {{"id", id},         {"name", name},           {"room_type_code", "STD"},
            {"status", 1},      {"base_price", 650000.0}, {"max_occupancy", 2},
            {"total_rooms", 0}, {"sort_order", id},       {"rooms", json::array{}}};
}

json::object roomTypesOf(json::array types)
{
    return {{"currency", "VND"}, {"room_types", std::move(types)}};
}

// The visible table named `name` holds exactly `rows` rows.
bool tableRows(const QString &name, int rows)
{
    // False as well when no such table is visible, so a check for a count cannot pass on a page
    // that is still loading or already gone.
    auto *table = shown<WebTable>(name);
    return table && table->rowCount() == rows;
}

// Writes that must not be repeated, each with the two states of the record it changes. Pages with
// a route are opened through it; the others are built directly or as dialogs over an empty page.
QList<DroppedWrite> droppedWrites()
{
    // The day close page is built without Desk::open, so it gets a context of its own with the one
    // right it needs. The lambda copies it, because the list outlives this function.
    const ModuleContext dayRights(json::object{{"id", 7}}, {u"restaurant.shifts.manage"_s});
    const auto bookingsOf = [](json::array rows) {
        // Counted before the rows are moved into the answer; afterwards the array would no longer
        // hold them.
        const auto total = static_cast<qint64>(rows.size());
        return json::object{{"items", std::move(rows)},
                            {"pager", json::object{{"total", total}, {"perPage", 15}}}};
    };
    return {
        {"bill payment",
         [](Desk &d) { d.show(new BillDetailPage(d.repos.rest, 126)); },
         u"settleButton"_s,
         [](const Person &p) { p.click(u"formYes"_s); },
         "POST",
         u"/api/v1/restaurant/bills/126/settle"_s,
         u"/api/v1/restaurant/bills/126"_s,
         bill126(false),
         bill126(true),
         {},
         [] { return !shown(u"settleButton"_s) && showsText(u"HD-000126"_s); }},
        {"day close",
         [dayRights](Desk &d) { d.show(new DayClosePage(d.repos.rest, dayRights, 1)); },
         u"dayCloseSubmit"_s,
         [](const Person &p) { p.click(u"formYes"_s); },
         "POST",
         u"/api/v1/restaurant/shifts/day-close"_s,
         u"/api/v1/restaurant/shifts/day-close"_s,
         dayOf(false),
         dayOf(true),
         {},
         [] { return !shown(u"dayCloseSubmit"_s) && shown(u"closedCard"_s); }},
        {"agent payment",
         [](Desk &d) {
             // An empty page, there to give the ledger dialog a window as its parent.
             d.show(new QWidget);
             // The dialog's task ends when the dialog closes. Run detached, it lets `open` return
             // at once while the dialog stays on screen for the test.
             runDetached(showAgentLedger(d.window.get(), d.repos.tour,
                                         json::object{{"id", 2}, {"name", "Vietravel"}}, true,
                                         [] {}));
         },
         u"agentPayButton"_s,
         [](const Person &p) {
             // The payment of 1.000.000 is the step from the balance before, 5000000, to the one
             // after, 4000000. The ledger lists it as -1000000, and that single row is what the
             // case looks for.
             p.type(u"paymentAmount"_s, u"1.000.000"_s);
             p.click(u"paymentSave"_s);
         },
         "POST", u"/api/v1/tour/agents/2/payments"_s, u"/api/v1/tour/agents/2/ledger"_s,
         json::object{{"balance", 5000000}},
         json::object{{"balance", 4000000},
                      {"transactions",
                       json::array{json::object{{"type", "payment"}, {"amount", -1000000}}}}},
         u"paymentCancel"_s, [] { return tableRows(u"agentLedgerTable"_s, 1); }},
        {"tour booking",
         [](Desk &d) { d.open(u"admin/tour/bookings"_s, {u"tour.bookings.edit"_s}); },
         u"addBookingButton"_s, [](const Person &p) { p.click(u"bookingFormSave"_s); }, "POST",
         u"/api/v1/tour/bookings"_s, u"/api/v1/tour/bookings"_s,
         bookingsOf(json::array{tourBookingRow(101, "TB-260101")}),
         bookingsOf(
             json::array{tourBookingRow(101, "TB-260101"), tourBookingRow(140, "TB-260140")}),
         u"bookingFormCancel"_s, [] { return tableRows(u"tourBookingsTable"_s, 2); }},
        {"transport invoice",
         [](Desk &d) {
             d.show(new QWidget);
             // Opened detached, like the ledger. Pressing the invoice button already sends the
             // write, so this case has no further steps.
             runDetached(whenClosed(openOwnedDialog(
                 new transport::BookingDetailDialog(d.repos.transport, 3, true, d.window.get()))));
         },
         u"bookingInvoice"_s,
         [](const Person &) {},
         "POST",
         u"/api/v1/transport/bookings/3/invoice"_s,
         u"/api/v1/transport/bookings/3"_s,
         transportBooking3(false),
         transportBooking3(true),
         {},
         [] { return !shown(u"bookingInvoice"_s) && shown(u"bookingInvoiceDone"_s); }},
        // A create's full-window form closes after it said so; the list under it loads again.
        {"pricing rule",
         [](Desk &d) {
             // Waits for the one rule of the `before` answer, which brings the room types with it.
             // Pressed any earlier, the create button would not open the form.
             d.open(u"admin/pms/pricing-rules"_s, {u"pms.pricing_rules.manage"_s});
             // "Tạo quy tắc" opens the form once the room types came.
             QTRY_VERIFY(tableRows(u"pricingRules"_s, 1));
         },
         u"pricingCreate"_s,
         [](const Person &p) {
             // Only the number of rules is checked afterwards, 1 before and 2 after, so these
             // values need not match those in the changed answer.
             p.type(u"ruleName"_s, u"Công suất thấp"_s);
             p.type(u"ruleValue"_s, u"-5"_s);
             p.click(u"ruleSave"_s);
         },
         "POST",
         u"/api/v1/pms/pricing-rules"_s,
         u"/api/v1/pms/pricing-rules"_s,
         pricingRulesOf(json::array{pricingRule(1, "Cao điểm hè")}),
         pricingRulesOf(
             json::array{pricingRule(1, "Cao điểm hè"), pricingRule(5, "Công suất thấp")}),
         {},
         [] { return tableRows(u"pricingRules"_s, 2); }},
        {"room type",
         [](Desk &d) {
             // The type is posted to pms/room-types but shown by a read of pms/rooms. The card of
             // type 1 proves that the first load is done; the card of type 6 can come only from
             // the changed answer.
             d.open(u"admin/pms/rooms"_s, {u"pms.room_types.create"_s});
             QTRY_VERIFY(shown(u"typeCard_1"_s));
         },
         u"addRoomTypeButton"_s,
         [](const Person &p) {
             p.type(u"typeName"_s, u"Family"_s);
             p.click(u"saveButton"_s);
         },
         "POST",
         u"/api/v1/pms/room-types"_s,
         u"/api/v1/pms/rooms"_s,
         roomTypesOf(json::array{roomType(1, "Standard")}),
         roomTypesOf(json::array{roomType(1, "Standard"), roomType(6, "Family")}),
         {},
         [] { return shown(u"typeCard_1"_s) && shown(u"typeCard_6"_s); }},
    };
}

// Whether a visible table shows `text` in one of its cells.
bool tableShows(const QString &text)
{
    // Goes through the visible tables of the visible windows and matches a part of a cell's text.
    // It stops at the first hit, so it does not tell which row or table held the text.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (const WebTable *table : top->findChildren<WebTable *>()) {
            if (!table->isVisible())
                continue;
            for (int row = 0; row < table->rowCount(); ++row)
                for (int col = 0; col < int(table->columns().size()); ++col) {
                    if (table->cellText(row, col).contains(text))
                        return true;
                    // A cell may show its text through a widget of its own, so the labels inside
                    // that are searched too. Cells without a widget give null here and an empty
                    // list below.
                    const QWidget *cell = table->cellWidget(row, col);
                    for (const ElidedLabel *label :
                         cell ? cell->findChildren<ElidedLabel *>() : QList<ElidedLabel *>())
                        if (label->text().contains(text))
                            return true;
                }
        }
    }
    return false;
}

} // namespace

// Lets Fault be the type of a test column. The macro specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Fault)

class WriteFailuresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failure here keeps the other tests from running. Without the fixtures nearly every page
    // would stay empty, and each row would fail after a long wait for a reason of its own.
    void initTestCase()
    {
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: the demo's fixtures are this "
                  "test's console");
    }
    // Runs after each row. A notice left on screen could otherwise satisfy showsText() in the next
    // one.
    void cleanup() { hideSnack(); }

    void mainWriteUnderAFailingNetwork_data();
    void mainWriteUnderAFailingNetwork();
    void calendarWriteDroppedAfterActing_data();
    void calendarWriteDroppedAfterActing();
    void writeActedThenDropped_data();
    void writeActedThenDropped();
    void actedThenDroppedShowsTheServersState_data();
    void actedThenDroppedShowsTheServersState();
};

// Crosses the writes with the three faults, so a new write brings three rows. A row carries an
// index because the cases hold functions, which do not fit a test column.
void WriteFailuresTest::mainWriteUnderAFailingNetwork_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Fault>("fault");
    const QList<WriteCase> writes = mainWrites();
    for (int i = 0; i < writes.size(); ++i) {
        // Kept in a variable so that the pointers handed to addRow stay valid.
        const QByteArray route = writes[i].route.toUtf8();
        QTest::addRow("%s, dropped after acting", route.constData())
            << i << Fault::DroppedAfterActing;
        QTest::addRow("%s, wrong shape", route.constData()) << i << Fault::WrongShape;
        QTest::addRow("%s, refresh fails", route.constData()) << i << Fault::RefreshFails;
    }
}

// Queues the faulty answer for the write, then opens the page and lets the person act. The page
// must say what happened, send the write once and keep the session; after a dropped answer a
// create's dialog must also close and its list load again.
void WriteFailuresTest::mainWriteUnderAFailingNetwork()
{
    QFETCH(int, index);
    QFETCH(Fault, fault);
    const WriteCase write = mainWrites().at(index);
    Desk d;
    QString expected;
    switch (fault) {
    case Fault::DroppedAfterActing:
        // The request reaches the server and is recorded, but the connection ends before the
        // answer. The page cannot know whether the write was done, so it has to say that it may
        // have been.
        d.server.on(write.method, write.path, Reply::ok(json::object{}).dropBeforeAnswer());
        // The page's own words for what may have been done ("lưu", "gửi", "ghi nhận").
        expected = u"có thể đã được"_s;
        break;
    case Fault::WrongShape:
        // Valid JSON with the success flag set, but the result is an array holding 1 where the
        // page reads a record. It must not be taken for a success.
        d.server.on(write.method, write.path,
                    Reply::json(json::object{{"ok", true}, {"result", json::array{1}}}));
        expected = unreadableAnswerText();
        break;
    case Fault::RefreshFails:
        // The 401 sends the client to the refresh, and this answers that with a gateway's HTML
        // page and status 502. Nothing in it says that the session is over, so the person is told
        // about the connection and stays signed in.
        d.server.on(write.method, write.path, Reply::fail(u"Phiên đã hết hạn"_s, 401));
        d.server.on("POST", refreshPath,
                    Reply::raw("<html><body>Bad gateway</body></html>", "text/html", 502));
        expected = noConnectionText();
        break;
    }
    // Whatever answered before stays: only this write meets the fault.
    d.server.on(write.method, write.path, Reply::ok(json::object{{"id", 99}}));

    // Opened after the answers are queued, so the fault is in place before anything can be sent.
    d.open(write.route, write.rights);
    write.act(Person());
    // The steps of a case run in a function of their own, where a failed wait just returns.
    // Without this check the test would go on to wait for a request that was never sent.
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(!d.server.requestsTo(write.method, write.path).isEmpty());
    QTRY_VERIFY2(showsText(expected), qPrintable(noticeText()));
    // The ping is answered after the requests already under way. A second copy of the write would
    // be in the log by now, and the queued success would have let it pass unnoticed on the page.
    d.settle();
    QCOMPARE(d.server.requestsTo(write.method, write.path).size(), 1);
    // Holds for all three faults: none of them is a refusal of the session.
    QVERIFY(d.auth.isSignedIn());
    if (fault == Fault::DroppedAfterActing && !write.closeDialog.isEmpty()) {
        // The write may have been done: its dialog closes by itself (the same create cannot go
        // twice) and the list under it shows what the server holds, with no word of success.
        const QList<RecordedRequest> &all = d.server.requests();
        const auto sent = std::find_if(all.begin(), all.end(), [&](const RecordedRequest &r) {
            return r.method == write.method && r.path == write.path;
        });
        // A position and not an iterator, as the log grows while the test waits. If it reads GET
        // list, POST, GET list, then `before` is 1 and the search starts at index 2, so the page's
        // first load is not mistaken for the reload.
        const qsizetype before = std::distance(all.begin(), sent);
        QTRY_VERIFY(!shown(write.closeDialog));
        QVERIFY(!shown(u"confirmDialog"_s));
        const QString read = write.reloads.isEmpty() ? write.path : write.reloads;
        const auto reloaded = [&] {
            // Fetched again on every try, to see the requests that have arrived since.
            const QList<RecordedRequest> &now = d.server.requests();
            return std::any_of(now.begin() + before + 1, now.end(), [&](const RecordedRequest &r) {
                return r.method == "GET" && r.path == read;
            });
        };
        QTRY_VERIFY(reloaded());
        // A message of success begins with "Đã ". The one expected here has the same word in lower
        // case further on, so the case-sensitive check tells them apart.
        QVERIFY2(!noticeText().startsWith(u"Đã "_s), qPrintable(noticeText()));
    }
    // One attempt is enough: a failed refresh must not start another.
    if (fault == Fault::RefreshFails)
        QCOMPARE(d.server.requestsTo("POST", refreshPath).size(), 1);
}

// The room calendar's writes that no table reaches: a booking's status from the menu of its bar,
// and the housekeeping mark of a room, both on the painted grid.
void WriteFailuresTest::calendarWriteDroppedAfterActing_data()
{
    // Either the data of the wanted entry in the bar's menu, or "cleaning" for the mark, which is
    // reached by a click on the grid.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("path");
    QTest::newRow("check in from the bar's menu")
        << u"checkin"_s << u"/api/v1/pms/bookings/8814/status"_s;
    QTest::newRow("cancel from the bar's menu")
        << u"cancel"_s << u"/api/v1/pms/bookings/8814/cancel"_s;
    QTest::newRow("housekeeping mark") << u"cleaning"_s << u"/api/v1/pms/rooms/101/housekeeping"_s;
}

// Drives the grid through its signal or by position, since what it paints offers no child widget
// to press. Apart from that it expects the same as the other writes: the doubtful wording, a
// reload and a single request.
void WriteFailuresTest::calendarWriteDroppedAfterActing()
{
    QFETCH(QString, what);
    QFETCH(QString, path);
    const QString calendarPath = u"/api/v1/pms/calendar"_s;
    Desk d;
    d.server.on("POST", path, Reply::ok(json::object{}).dropBeforeAnswer());
    // Would answer a repeated write with success. The count at the end is what shows that there
    // was none.
    d.server.on("POST", path, Reply::ok(json::object{{"cleaning_status", "dirty"}}));
    d.open(u"admin/pms/calendar"_s, {u"pms.calendar.manage"_s, u"pms.bookings.manage"_s});
    CalendarGrid *grid = nullptr;
    // The grid exists before its data. A row position below zero means that room 101 is not laid
    // out yet, so the click waits for that too.
    QTRY_VERIFY((grid = shown<CalendarGrid>(u"calendarGrid"_s)) && grid->roomRowTop(101) >= 0);
    // Taken once the first load has been drawn, so a calendar read found from here on is a reload.
    const qsizetype before = d.server.requests().size();
    const auto toggleCleaning = [&] {
        // Aims at the mark by its place in the row: 15 pixels from the left and 17 below the row's
        // top. With the row at 200 the click lands on (15, 217). A change in the row's layout has
        // to be followed here.
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(15, grid->roomRowTop(101) + 17));
    };
    if (what == u"cleaning"_s) {
        toggleCleaning();
    } else {
        // The menu a right click on the bar opens.
        Q_EMIT grid->menuRequested(json::object{{"id", 8814},
                                                {"guest_name", "Hoàng Đức Giang"},
                                                {"booking_status", "Confirmed"}},
                                   grid->mapToGlobal(QPoint(200, 60)));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = shown<QMenu>(u"calendarBarMenu"_s)));
        QAction *entry = nullptr;
        // Entries are told apart by their data and not by their text, so a changed label does not
        // break the search.
        for (QAction *a : menu->actions())
            if (a->data().toString() == what)
                entry = a;
        QVERIFY(entry);
        // The popup is closed before the question appears, so it cannot take the click meant for
        // the question's button.
        menu->close();
        entry->trigger();
        // Both status changes ask first; the housekeeping mark sends its write straight from the
        // click.
        Person().click(u"confirmYes"_s);
    }
    QTRY_VERIFY(!d.server.requestsTo("POST", path).isEmpty());
    QTRY_VERIFY2(showsText(u"có thể đã được lưu."_s), qPrintable(noticeText()));
    // The calendar loads what the server holds; the write went once.
    const auto reloaded = [&] {
        const QList<RecordedRequest> &now = d.server.requests();
        // The range includes the write itself, which the test for GET leaves out.
        return std::any_of(now.begin() + before, now.end(), [&](const RecordedRequest &r) {
            return r.method == "GET" && r.path == calendarPath;
        });
    };
    QTRY_VERIFY(reloaded());
    d.settle();
    QCOMPARE(d.server.requestsTo("POST", path).size(), 1);
    QVERIFY2(!noticeText().startsWith(u"Đã "_s), qPrintable(noticeText()));
}

// One row for each write, named by the case. The index is valid because droppedWrites() gives the
// same order on each call.
void WriteFailuresTest::writeActedThenDropped_data()
{
    QTest::addColumn<int>("index");
    const QList<DroppedWrite> writes = droppedWrites();
    for (int i = 0; i < writes.size(); ++i)
        QTest::addRow("%s", writes[i].name) << i;
}

// One request; the page's words for what may have been saved; the control that sent it held
// until the read of what it changed answered; then the server's new state, without the control
// offering the same write again.
void WriteFailuresTest::writeActedThenDropped()
{
    QFETCH(int, index);
    const DroppedWrite write = droppedWrites().at(index);
    Desk d;
    // The page's first load shows the state before the write; the next one, once the test lets
    // it go, the state after it, as does every later one.
    d.server.on("GET", write.reload, Reply::ok(write.before));
    // held() keeps this answer back until release(). That opens a gap in which the test can look
    // at the page after the write and before it knows the new state.
    d.server.on("GET", write.reload, Reply::ok(write.changed).held());
    d.server.on("GET", write.reload, Reply::ok(write.changed));
    write.open(d);
    const Person person;
    person.waitFor(write.control);
    if (QTest::currentTestFailed())
        return;
    // The first answer is lost. The second would let a repeated write succeed, so a repeat shows
    // in the count and not as an error on the page.
    d.server.on(write.method, write.path, Reply::ok(json::object{}).dropBeforeAnswer());
    d.server.on(write.method, write.path, Reply::ok(json::object{{"id", 99}}));
    // Marks the end of the first load, so the reload is searched for among later requests.
    const qsizetype before = d.server.requests().size();
    person.click(write.control);
    write.send(person);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(!d.server.requestsTo(write.method, write.path).isEmpty());
    QTRY_VERIFY2(showsText(u"có thể đã được lưu."_s), qPrintable(noticeText()));
    QVERIFY2(!noticeText().startsWith(u"Đã "_s), qPrintable(noticeText()));
    // Cases without a form name leave their page or dialog open and are covered by the check on
    // the control below.
    if (!write.closeForm.isEmpty()) {
        // The form goes by itself, without a question: it cannot send the same write again.
        QTRY_VERIFY(!shown(write.closeForm));
        QVERIFY(!shown(u"confirmDialog"_s));
    }
    // Until the read has answered, the control cannot send the write again.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // Still the old state: the page must not draw the change from what it sent, only from what the
    // server answers.
    QVERIFY(!write.showsChange());
    // The control may have gone or be hidden by now, which is fine. If it is visible, it has to be
    // disabled, or the same write could be sent again.
    if (QAbstractButton *control = shown<QAbstractButton>(write.control))
        QVERIFY(!control->isEnabled());
    // Lets the reload's answer go. From here the page can learn what the server holds.
    d.server.release();
    QTRY_VERIFY(write.showsChange());
    const QList<RecordedRequest> &all = d.server.requests();
    QVERIFY(std::any_of(all.begin() + before, all.end(), [&](const RecordedRequest &r) {
        return r.method == "GET" && r.path == write.reload;
    }));
    d.settle();
    // Counted after settle(), so a repeat sent on account of the reload would be included.
    QCOMPARE(d.server.requestsTo(write.method, write.path).size(), 1);
}

// The row's name joins route and path, because two cases open the same tasks page. The temporary
// byte arrays last until the end of the statement, long enough for addRow to read them.
void WriteFailuresTest::actedThenDroppedShowsTheServersState_data()
{
    QTest::addColumn<int>("index");
    const QList<ActedCase> cases = actedCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::addRow("%s %s", cases[i].route.toUtf8().constData(),
                      cases[i].path.toUtf8().constData())
            << i;
}

// One request; the page says it may have been done, keeps the control that sent it held until
// the reload has answered, and then shows what the server holds.
void WriteFailuresTest::actedThenDroppedShowsTheServersState()
{
    QFETCH(int, index);
    const ActedCase c = actedCases().at(index);
    Desk d;
    // No second answer is queued here, unlike in the tests above. The count at the end still
    // expects a single request.
    d.server.on(c.method, c.path, Reply::ok(json::object{}).dropBeforeAnswer());
    // A request made up to ask the fixtures what they would answer. Once a path has answers of its
    // own the fallback no longer serves it, so the page's normal first load has to be queued as
    // well, ahead of the held one.
    RecordedRequest first;
    first.method = "GET";
    first.path = c.reloads;
    d.server.on("GET", c.reloads, d.fixtures.answer(first));
    // The first read after the write waits here, so the control can be looked at before the page
    // knows the outcome.
    d.server.on("GET", c.reloads, Reply::ok(c.newState).held());
    d.server.on("GET", c.reloads, Reply::ok(c.newState));

    d.open(c.route, c.rights);
    c.act(Person());
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(!d.server.requestsTo(c.method, c.path).isEmpty());
    QTRY_VERIFY2(showsText(u"có thể đã được"_s), qPrintable(noticeText()));
    QVERIFY2(!noticeText().startsWith(u"Đã "_s), qPrintable(noticeText()));
    // The reads sent after the write.
    const auto reloaded = [&] {
        const QList<RecordedRequest> &all = d.server.requests();
        // Searches from the write onwards, so the first load does not count. If the write is not
        // in the log, the range is empty and the answer is false.
        const auto sent = std::find_if(all.begin(), all.end(), [&](const RecordedRequest &r) {
            return r.method == c.method && r.path == c.path;
        });
        return std::any_of(sent, all.end(), [&](const RecordedRequest &r) {
            return r.method == "GET" && r.path == c.reloads;
        });
    };
    if (!c.closeDialog.isEmpty()) {
        // The dialog goes: a second save could create the record twice.
        QTRY_VERIFY(!shown(c.closeDialog));
        QVERIFY(!shown(u"confirmDialog"_s));
    }
    QTRY_VERIFY(reloaded());
    // Exactly one read is waiting: the page asked for the new state once and has not been
    // answered.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // Held from the press until the reload has answered.
    if (c.closeDialog.isEmpty())
        QVERIFY(shown<QAbstractButton>(c.held) && !shown<QAbstractButton>(c.held)->isEnabled());
    d.server.release();
    // The text has to appear in a table, so neither the notice nor a label can satisfy this check.
    QTRY_VERIFY(tableShows(c.shows));
    // Once the state is known the control must work again, or the person could not go on. For a
    // create it went away with its dialog, so there is nothing to check.
    if (c.closeDialog.isEmpty())
        QTRY_VERIFY(shown<QAbstractButton>(c.held) && shown<QAbstractButton>(c.held)->isEnabled());
    d.settle();
    QCOMPARE(d.server.requestsTo(c.method, c.path).size(), 1);
}

// The pages are widgets, so main() has to create a QApplication. The macro does that because the
// Qt Widgets headers are included.
QTEST_MAIN(WriteFailuresTest)
#include "write_failures_test.moc"
