// Every form dialog of the program answers the keyboard alike: it opens with a field focused,
// Enter (pressed twice, the second time while the write runs) sends exactly one write and the
// dialog closes after it, and Escape after typing asks before it drops anything and sends
// nothing. A new dialog joins with one row of `dialogRows`.

#include "program_fixture.h"
#include "support/type_keys.h"
#include "support/widget_driver.h"

#include "core/clock.h"
#include "core/file_pick.h"
#include "core/owned_dialog.h"
#include "core/saving_dialog.h"
#include "modules/apiadmin/api_admin_page.h"
#include "modules/crm/companies/company_form.h"
#include "modules/crm/goals/goal_check_in.h"
#include "modules/crm/goals/goal_form.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/projects/project_form.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/crm/sales/invoice_form.h"
#include "modules/crm/surveys/survey_form.h"
#include "modules/pms/bookings/booking_detail_charge_dialog.h"
#include "modules/pms/bookings/booking_detail_invoice_dialog.h"
#include "modules/pms/channels/channel_setup.h"
#include "modules/pms/groups/booking_group_detail_page.h"
#include "modules/restaurant/bills/bill_detail_page.h"
#include "modules/restaurant/bills/bill_dialogs.h"
#include "modules/restaurant/dayclose/day_close_page.h"
#include "modules/restaurant/menu/menu_page.h"
#include "modules/restaurant/pos/pos_dialogs.h"
#include "modules/restaurant/reservations/reservations_page.h"
#include "modules/restaurant/shifts/shift_dialogs.h"
#include "modules/ticket/ticket_page.h"
#include "modules/tour/agents/agent_form.h"
#include "modules/tour/coupons/coupon_form_dialog.h"
#include "modules/tour/reconciliation/reconciliation_import_dialog.h"
#include "modules/tour/tours/tour_form.h"
#include "modules/tour/vendors/vendor_form_dialog.h"
#include "modules/transport/bookings/booking_form_dialog.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

struct DialogRow {
    const char *name;
    // The dialog's object name.
    QString dialog;
    // Scripts what the dialog loads, then opens it.
    std::function<void(Program &)> open;
    // Types what its fixture says, as a person does; the focus ends in a one-line field.
    std::function<void(QDialog *)> fill;
    QByteArray method;
    QString path;
    // What the write answers.
    json::object answer = {{"id", 41}};
};

// Types `text` into the line named `name`, replacing what it held.
void typeIn(QDialog *dialog, const QString &name, const QString &text)
{
    QLineEdit *line = nullptr;
    QTRY_VERIFY2((line = dialog->findChild<QLineEdit *>(name)) && line->isVisible(),
                 qPrintable(name));
    line->setFocus();
    line->selectAll();
    typeKeys(line, text);
}

void chooseIn(QDialog *dialog, const QString &name, const QString &label)
{
    QComboBox *box = nullptr;
    QTRY_VERIFY2((box = dialog->findChild<QComboBox *>(name)), qPrintable(name));
    chooseText(box, name, label);
}

// A control a person types or picks into, not a button.
bool isField(const QWidget *w)
{
    return w && !qobject_cast<const QPushButton *>(w) && !qobject_cast<const QToolButton *>(w);
}

json::object billDetail()
{
    return {{"bill", json::object{{"bill_number", "HD-000125"}, {"status", "open"}}},
            {"remaining", 50000},
            {"methods", json::array{"cash", "card"}},
            {"eligibleBookings", json::array{}}};
}

// The bill as its detail page loads it: every action offered, one payment to refund.
json::object billPage()
{
    json::object bill = billDetail();
    bill["settlements"] = json::array{json::object{{"id", 1},
                                                   {"method", "cash"},
                                                   {"amount", 100000},
                                                   {"refunded_amount", 0},
                                                   {"status", "completed"}}};
    for (const char *flag : {"canSettle", "canDiscount", "canVoid", "canRefund"})
        bill[flag] = true;
    return bill;
}

// Opens the bill's detail page and presses `action` on it.
void openBillAction(Program &p, const QString &action)
{
    p.server.on("GET", u"/api/v1/restaurant/bills/125"_s, Reply::ok(billPage()));
    runDetached(ended(pushPage(p.first, new BillDetailPage(p.repos.rest, 125))));
    p.press(action);
}

// A booking group's detail page, loaded with two room types and its dates.
void openGroup(Program &p)
{
    p.server.on("GET", u"/api/v1/pms/booking-groups/31"_s,
                Reply::ok(json::object{
                    {"group", json::object{{"id", 31},
                                           {"group_name", "Đoàn Vietravel"},
                                           {"arrival_date", "2026-12-30"},
                                           {"departure_date", "2027-01-02"}}},
                    {"bookings", json::array{}},
                    {"room_types", json::array{json::object{{"id", 4}, {"name", "Deluxe"}}}}}));
    p.showPage(
        new BookingGroupDetailPage(p.repos.pms, Program::everyRight({u"pms.groups.manage"_s}), 31));
}

// Picks `name` in the record picker the field `field` opens.
void pickRecord(QDialog *dialog, const QString &field, const QString &name)
{
    QLineEdit *line = nullptr;
    QTRY_VERIFY((line = dialog->findChild<QLineEdit *>(field)));
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    const auto shownPicker = [] {
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == u"recordPicker"_s && w->isVisible())
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    QWidget *picker = nullptr;
    QTRY_VERIFY((picker = shownPicker()));
    QAbstractButton *row = nullptr;
    QTRY_VERIFY([&] {
        for (QAbstractButton *b : picker->findChildren<QAbstractButton *>(u"pickerRow"_s))
            if (b->isVisible() && b->text() == name)
                row = b;
        return row != nullptr;
    }());
    pressButton(row, u"pickerRow"_s);
    QTRY_COMPARE(line->text(), name);
    // The picker has gone: its form takes the keyboard again.
    dialog->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == dialog->window());
}

QCoro::Task<std::optional<PickedFile>> pickStatement(QStringList)
{
    co_return PickedFile{u"agoda.csv"_s, QByteArray("external_booking_id,gross_amount\n")};
}

const std::vector<DialogRow> &dialogRows()
{
    static const std::vector<DialogRow> rows{
        {"CRM: Thêm công ty", u"companyForm"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/crm/lookups"_s,
                         Reply::ok(json::object{{"staff", json::array{}}}));
             runDetached(ended(showCompanyForm(&p.window, p.repos.crm, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"company_name"_s, u"Sao Việt"_s); }, "POST",
         u"/api/v1/crm/companies"_s},
        {"CRM: Thêm lead", u"leadForm"_s,
         [](Program &p) {
             const json::object lookups{
                 {"pipelines",
                  json::array{json::object{
                      {"id", 7},
                      {"name", "Khách đoàn"},
                      {"stages", json::array{json::object{{"id", 11}, {"name", "Mới"}}}}}}},
                 {"staff", json::array{}},
                 {"sources", json::array{}},
                 {"priorities", json::array{json::object{{"id", 1}}, json::object{{"id", 2}},
                                            json::object{{"id", 3}}}},
                 {"tags", json::array{}}};
             runDetached(ended(showLeadForm(&p.window, p.repos.crm, lookups, true, {})));
         },
         [](QDialog *d) { typeIn(d, u"leadField_name"_s, u"Tiệc cưới"_s); }, "POST",
         u"/api/v1/crm/pipeline/leads"_s},
        {"CRM: project form", u"projectForm"_s,
         [](Program &p) {
             runDetached(ended(showProjectForm(
                 &p.window, p.repos.crm,
                 json::object{{"client_id", 4}, {"client_name", "Sao Việt"}}, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"projectName"_s, u"Website đặt phòng"_s); }, "POST",
         u"/api/v1/crm/projects"_s},
        {"CRM: goal form", u"goalForm"_s,
         [](Program &p) {
             runDetached(ended(showGoalForm(&p.window, p.repos.crm, json::object{}, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"goalTitle"_s, u"Đón 5.000 lượt khách"_s); }, "POST",
         u"/api/v1/crm/goals"_s},
        {"CRM: survey form", u"surveyForm"_s,
         [](Program &p) {
             const json::object lookups{
                 {"statuses", json::array{json::object{{"id", "draft"}, {"name", "Nháp"}}}}};
             runDetached(ended(showSurveyForm(&p.window, p.repos.crm, lookups, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"surveyTitle"_s, u"Góp ý dịch vụ spa"_s); }, "POST",
         u"/api/v1/crm/surveys"_s},
        {"CRM: goal check-in", u"goalCheckIn"_s,
         [](Program &p) {
             CrmRepository *crm = &p.repos.crm;
             runDetached(ended(askGoalCheckIn(&p.window, 10, [crm](GoalCheckIn in) {
                 return crm->checkInGoal(3, in.progress, in.currentValue, in.notes);
             })));
         },
         [](QDialog *d) { typeIn(d, u"checkInProgress"_s, u"40"_s); }, "POST",
         u"/api/v1/crm/goals/3/check-in"_s},
        {"CRM: invoice payment", u"paymentDialog"_s,
         [](Program &p) {
             p.server.on(
                 "GET", u"/api/v1/crm/invoices/9"_s,
                 Reply::ok(json::object{
                     {"invoice", json::object{{"id", 9}, {"number", "INV-9"}, {"status", 1}}},
                     {"items", json::array{}},
                     {"payments", json::array{}},
                     {"available_credits", json::array{}},
                     {"balance_due", 224000}}));
             p.server.on("GET", u"/api/v1/crm/invoices/lookups"_s,
                         Reply::ok(json::object{
                             {"payment_modes",
                              json::array{json::object{{"id", "cash"}, {"name", "Tiền mặt"}}}}}));
             runDetached(ended(openInvoiceDetail(p.first, p.repos.crm,
                                                 Program::everyRight({u"crm.invoices.pay"_s}), 9)));
             p.press(u"addPaymentButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"paymentAmount"_s, u"100.000"_s); }, "POST",
         u"/api/v1/crm/invoices/9/payments"_s},
        {"restaurant: Thu tiền", u"settleDialog"_s,
         [](Program &p) {
             RestaurantRepository *rest = &p.repos.rest;
             runDetached(ended(askSettle(&p.window, billDetail(), [rest](BillSettleInput in) {
                 return rest->settleBill(125, in.method, in.amount, in.bookingId, in.reference);
             })));
         },
         [](QDialog *d) { typeIn(d, u"settleReference"_s, u"QR-7781"_s); }, "POST",
         u"/api/v1/restaurant/bills/125/settle"_s},
        {"restaurant: Giảm giá", u"discountDialog"_s,
         [](Program &p) {
             RestaurantRepository *rest = &p.repos.rest;
             runDetached(ended(askDiscount(&p.window, [rest](BillDiscountInput in) {
                 return rest->discountBill(125, in.type, in.value, in.reason);
             })));
         },
         [](QDialog *d) {
             typeIn(d, u"discountValue"_s, u"10.000"_s);
             typeIn(d, u"discountReason"_s, u"Khách quen"_s);
         },
         "POST", u"/api/v1/restaurant/bills/125/discount"_s},
        {"restaurant: Hoàn tiền", u"refundDialog"_s,
         [](Program &p) {
             RestaurantRepository *rest = &p.repos.rest;
             const json::object settlement{{"id", 1}, {"amount", 100000}, {"refunded_amount", 0}};
             runDetached(ended(askRefund(&p.window, settlement, [rest](BillRefundInput in) {
                 return rest->refundBill(125, in.settlementId, in.amount, in.reason);
             })));
         },
         [](QDialog *d) { typeIn(d, u"refundReason"_s, u"Sai món"_s); }, "POST",
         u"/api/v1/restaurant/bills/125/refund"_s},
        {"restaurant: Hủy hóa đơn", u"cancelBillDialog"_s,
         [](Program &p) {
             RestaurantRepository *rest = &p.repos.rest;
             runDetached(ended(askCancelReason(
                 &p.window, [rest](QString why) { return rest->cancelBill(125, why); })));
         },
         [](QDialog *d) { typeIn(d, u"cancelReason"_s, u"Khách đổi ý"_s); }, "POST",
         u"/api/v1/restaurant/bills/125/cancel"_s},
        {"restaurant: Mở ca", u"openShiftDialog"_s,
         [](Program &p) {
             RestaurantRepository *rest = &p.repos.rest;
             runDetached(ended(askOpenShift(&p.window, [rest](ShiftOpenInput in) {
                 return rest->openShift(1, in.businessDate, in.openingCash, in.note);
             })));
         },
         [](QDialog *d) { typeIn(d, u"shiftOpeningCash"_s, u"2.000.000"_s); }, "POST",
         u"/api/v1/restaurant/shifts/open"_s},
        {"restaurant: Đóng ca", u"closeShiftDialog"_s,
         [](Program &p) {
             RestaurantRepository *rest = &p.repos.rest;
             runDetached(ended(askCloseShift(&p.window, 500000, [rest](ShiftCloseInput in) {
                 return rest->closeShift(9, in.countedCash, in.note);
             })));
         },
         [](QDialog *d) { typeIn(d, u"shiftNote"_s, u"Thiếu 5.000"_s); }, "POST",
         u"/api/v1/restaurant/shifts/9/close"_s},
        {"point of sale: Thêm món", u"posAddItemDialog"_s,
         [](Program &p) {
             RestaurantRepository *rest = &p.repos.rest;
             // Enough options to run past the window: the answer row must stay in view.
             json::array options;
             for (int i = 1; i <= 30; ++i)
                 options.push_back(json::object{
                     {"id", i}, {"name", toJson(u"Thêm %1"_s.arg(i))}, {"price_delta", 5000}});
             const QList<json::object> groups{
                 json::object{{"name", "Topping"}, {"options", std::move(options)}}};
             runDetached(ended(askNewItem(
                 &p.window, json::object{{"id", 31}, {"name", "Phở bò tái"}}, groups, true,
                 [rest](PosNewItem add) {
                     return rest->addOrderItem(5, add.menuItemId, add.qty, add.notes, add.optionIds,
                                               add.discountType, add.discountValue);
                 })));
         },
         [](QDialog *d) { typeIn(d, u"posNote"_s, u"Ít hành"_s); }, "POST",
         u"/api/v1/restaurant/orders/5/items"_s},
        {"point of sale: Hủy món", u"posReasonDialog"_s,
         [](Program &p) {
             RestaurantRepository *rest = &p.repos.rest;
             runDetached(ended(askReason(&p.window, u"Hủy món"_s, [rest](QString why) {
                 return rest->voidOrderItem(12, why);
             })));
         },
         [](QDialog *d) { typeIn(d, u"posReason"_s, u"Hết món"_s); }, "POST",
         u"/api/v1/restaurant/orders/items/12/void"_s},
        {"hotel: Thêm property Channex", u"channelAddPropertyDialog"_s,
         [](Program &p) {
             runDetached(ended(showAddChannelPropertyDialog(&p.window, &p.repos.pms)));
         },
         [](QDialog *d) { typeIn(d, u"addPropertyId"_s, u"P-77"_s); }, "POST",
         u"/api/v1/pms/channel-manager/properties"_s},
        {"tour: Thêm Tour", u"tourForm"_s,
         [](Program &p) {
             runDetached(ended(showTourForm(&p.window, p.repos.tour, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"tourName"_s, u"Huế"_s); }, "POST", u"/api/v1/tour/tours"_s},
        {"tour: Thêm nhà cung cấp", u"vendorForm"_s,
         [](Program &p) {
             TourRepository *tour = &p.repos.tour;
             runDetached(ended(showVendorForm(&p.window, std::nullopt, [tour](json::object body) {
                 return tour->saveVendor(std::move(body));
             })));
         },
         [](QDialog *d) { typeIn(d, u"vendor_name"_s, u"Xe Hoàng Long"_s); }, "POST",
         u"/api/v1/tour/vendors"_s},
        {"tour: Thêm mã giảm giá", u"couponForm"_s,
         [](Program &p) {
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
             runDetached(ended(
                 showReconciliationImport(&p.window, p.repos.tour, {}, [](QStringList extensions) {
                     return pickStatement(extensions);
                 })));
         },
         [](QDialog *d) {
             QAbstractButton *pick = nullptr;
             QTRY_VERIFY((pick = d->findChild<QAbstractButton *>(u"reconImportPick"_s)));
             QTest::mouseClick(pick, Qt::LeftButton);
             QTRY_VERIFY(d->findChild<QLabel *>(u"reconImportFileName"_s)->text() ==
                         u"agoda.csv"_s);
             typeIn(d, u"reconImportProvider"_s, u"Agoda"_s);
         },
         "POST", u"/api/v1/tour/reconciliation/import"_s},
        {"transport: Thêm đặt xe", u"bookingForm"_s,
         [](Program &p) {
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
             chooseIn(d, u"bookingPickupPlace"_s, u"Sân bay"_s);
             chooseIn(d, u"bookingDropoffPlace"_s, u"Quận 1"_s);
             typeIn(d, u"bookingNewPhone"_s, u"0905 111 222"_s);
             typeIn(d, u"bookingPickupTime"_s, u"2026-12-20T08:30"_s);
             typeIn(d, u"bookingNewName"_s, u"Nguyễn Văn An"_s);
         },
         "POST", u"/api/v1/transport/bookings"_s},
        {"API: Tạo token", u"tokenForm"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/api/tokens"_s, Reply::ok(json::array{}));
             p.showPage(new ApiAdminPage(Program::everyRight({u"api.tokens.create"_s}),
                                         u"admin/api"_s, p.repos.apiAdmin, 1));
             p.press(u"addTokenButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"tokenName"_s, u"Kết nối OTA"_s); }, "POST",
         u"/api/v1/api/tokens"_s},
        {"tickets: Thêm phòng ban", u"departmentDialog"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/ticket/departments"_s,
                         Reply::ok(json::object{{"departments", json::array{}},
                                                {"staff_list", json::array{}},
                                                {"assigned", json::object{}}}));
             p.showPage(new TicketPage(Program::everyRight({u"ticket.departments.manage"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 2));
             p.press(u"addDepartment"_s);
         },
         [](QDialog *d) { typeIn(d, u"deptName"_s, u"Buồng phòng"_s); }, "POST",
         u"/api/v1/ticket/departments"_s},
        {"CRM: Tạo hóa đơn", u"invoiceForm"_s,
         [](Program &p) {
             p.server.on(
                 "GET", u"/api/v1/crm/contacts/pick"_s,
                 Reply::ok(json::object{
                     {"items", json::array{json::object{{"id", 101}, {"name", "Lê Văn Hùng"}}}}}));
             const json::object lookups{
                 {"taxes", json::array{}},
                 {"currencies", json::array{json::object{{"id", 1},
                                                         {"code", "VND"},
                                                         {"name", "Việt Nam Đồng"},
                                                         {"is_default", "1"}}}}};
             runDetached(ended(showInvoiceForm(&p.window, p.repos.crm, lookups)));
         },
         [](QDialog *d) {
             pickRecord(d, u"documentClient"_s, u"Lê Văn Hùng"_s);
             typeIn(d, u"lineDescription"_s, u"Phòng hội nghị"_s);
         },
         "POST", u"/api/v1/crm/invoices"_s},
        {"tickets: Tạo ticket", u"ticketForm"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/ticket/tickets"_s,
                         Reply::ok(json::object{{"data", json::array{}}, {"lastPage", 1}}));
             p.server.on("GET", u"/api/v1/ticket/services"_s, Reply::ok(json::array{}));
             p.server.on("GET", u"/api/v1/ticket/priorities"_s, Reply::ok(json::array{}));
             p.server.on("GET", u"/api/v1/ticket/departments"_s, Reply::ok(json::object{}));
             p.showPage(new TicketPage(Program::everyRight({u"ticket.tickets.create"_s}),
                                       u"admin/ticket"_s, p.repos.ticket, 1));
             p.press(u"addTicketButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"formSubject"_s, u"Hóa đơn VAT"_s); }, "POST",
         u"/api/v1/ticket/tickets"_s},
        {"restaurant menu: Thêm món", u"itemForm"_s,
         [](Program &p) {
             const json::object menu{
                 {"outlets", json::array{json::object{{"id", 1}, {"name", "Sen"}}}},
                 {"categories", json::array{json::object{
                                    {"id", 11}, {"name", "Khai vị"}, {"items", json::array{}}}}},
                 {"currentOutlet", 1}};
             p.server.on("GET", u"/api/v1/restaurant/menu"_s, Reply::ok(menu));
             p.showPage(new RestaurantMenuPage(p.repos.rest,
                                               Program::everyRight({u"restaurant.menu.manage"_s}),
                                               u"admin/restaurant/menu"_s));
             p.press(u"addItemButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"itemName"_s, u"Trà đá"_s); }, "POST",
         u"/api/v1/restaurant/menu/items"_s},
        {"table reservations: Xếp bàn", u"seatDialog"_s,
         [](Program &p) {
             const QString today = localToday().toString(Qt::ISODate);
             p.server.on(
                 "GET", u"/api/v1/restaurant/reservations"_s,
                 Reply::ok(json::object{
                     {"outlets", json::array{json::object{{"id", 1}, {"name", "Sen"}}}},
                     {"reservations", json::array{json::object{{"id", 1},
                                                               {"status", "confirmed"},
                                                               {"reservation_date", toJson(today)},
                                                               {"reservation_time", "19:30:00"},
                                                               {"party_size", 4},
                                                               {"guest_name", "Anh Minh"}}}},
                     {"tables", json::array{json::object{{"id", 3}, {"name", "Bàn 3"}}}},
                     {"currentOutlet", 1}}));
             p.showPage(
                 new ReservationsPage(Program::everyRight({u"restaurant.reservations.manage"_s}),
                                      u"admin/restaurant/reservations"_s, p.repos.rest));
             p.press(u"resvSeat"_s);
         },
         [](QDialog *d) { chooseIn(d, u"seatTable"_s, u"Bàn 3"_s); }, "POST",
         u"/api/v1/restaurant/reservations/1/seat"_s},
        {"restaurant: Chốt ngày", u"dayCloseDialog"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/restaurant/shifts/day-close"_s,
                         Reply::ok(json::object{
                             {"currentOutlet", 1},
                             {"date", toJson(localToday().toString(Qt::ISODate))},
                             {"outlets", json::array{json::object{{"id", 1}, {"name", "Sen"}}}},
                             {"checklist", json::array{}},
                             {"blocked", false},
                             {"summary", json::object{{"revenue", 4500000}}}}));
             runDetached(ended(pushPage(
                 p.first,
                 new DayClosePage(p.repos.rest,
                                  Program::everyRight({u"restaurant.shifts.manage"_s}), 1))));
             p.press(u"dayCloseSubmit"_s);
         },
         [](QDialog *d) { typeIn(d, u"dayCloseNote"_s, u"Đủ tiền"_s); }, "POST",
         u"/api/v1/restaurant/shifts/day-close"_s},
        {"booking detail: Thêm phụ phí", u"chargeDialog"_s,
         [](Program &p) {
             auto *dialog = new BookingDetailChargeDialog({}, u"VND"_s, &p.window);
             PmsRepository *pms = &p.repos.pms;
             dialog->setSave([pms, dialog] {
                 return answerNotNeeded(pms->addBookingCharge(77, dialog->body()));
             });
             runDetached(ended(openSavingDialog(dialog)));
         },
         [](QDialog *d) {
             typeIn(d, u"chargeDescription"_s, u"Giặt ủi"_s);
             typeIn(d, u"chargePrice"_s, u"50.000"_s);
         },
         "POST", u"/api/v1/pms/bookings/77/charges"_s},
        {"booking detail: Tạo hoá đơn", u"invoiceDialog"_s,
         [](Program &p) {
             auto *dialog = new BookingDetailInvoiceDialog(&p.window);
             PmsRepository *pms = &p.repos.pms;
             dialog->setSave([pms, dialog] {
                 return answerNotNeeded(pms->createBookingInvoice(
                     77, dialog->markPaid(), dialog->paymentMode().value_or(QString())));
             });
             runDetached(ended(openSavingDialog(dialog)));
         },
         [](QDialog *d) { chooseIn(d, u"invoiceMode"_s, u"Tiền mặt"_s); }, "POST",
         u"/api/v1/pms/bookings/77/invoice"_s, json::object{{"invoice_id", 12}}},
        {"booking group: Thêm phòng", u"groupAddRoomsDialog"_s,
         [](Program &p) {
             openGroup(p);
             p.press(u"addRoomsButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"quantity"_s, u"3"_s); }, "POST",
         u"/api/v1/pms/booking-groups/31/rooms"_s, json::object{{"message", "Tạo 3 booking"}}},
        {"booking group: Bảng giá", u"groupPricingDialog"_s,
         [](Program &p) {
             p.server.on(
                 "GET", u"/api/v1/pms/booking-groups/31/pricing"_s,
                 Reply::ok(json::object{
                     {"room_types", json::array{json::object{
                                        {"id", 4}, {"name", "Deluxe"}, {"base_price", 1500000}}}},
                     {"rates", json::object{}}}));
             openGroup(p);
             p.press(u"pricingButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"rate_4"_s, u"1.350.000"_s); }, "PUT",
         u"/api/v1/pms/booking-groups/31/pricing"_s},
        {"bill detail: Thu tiền", u"settleDialog"_s,
         [](Program &p) { openBillAction(p, u"settleButton"_s); },
         [](QDialog *d) { typeIn(d, u"settleReference"_s, u"QR-7781"_s); }, "POST",
         u"/api/v1/restaurant/bills/125/settle"_s},
        {"bill detail: Giảm giá", u"discountDialog"_s,
         [](Program &p) { openBillAction(p, u"discountButton"_s); },
         [](QDialog *d) {
             typeIn(d, u"discountValue"_s, u"10.000"_s);
             typeIn(d, u"discountReason"_s, u"Khách quen"_s);
         },
         "POST", u"/api/v1/restaurant/bills/125/discount"_s},
        {"bill detail: Hoàn tiền", u"refundDialog"_s,
         [](Program &p) { openBillAction(p, u"refundButton_1"_s); },
         [](QDialog *d) { typeIn(d, u"refundReason"_s, u"Sai món"_s); }, "POST",
         u"/api/v1/restaurant/bills/125/refund"_s},
        {"bill detail: Hủy hóa đơn", u"cancelBillDialog"_s,
         [](Program &p) { openBillAction(p, u"cancelBillButton"_s); },
         [](QDialog *d) { typeIn(d, u"cancelReason"_s, u"Khách đổi ý"_s); }, "POST",
         u"/api/v1/restaurant/bills/125/cancel"_s},
    };
    return rows;
}

QDialog *awaitDialog(Program &p, const QString &name)
{
    QDialog *d = nullptr;
    [&] { QTRY_VERIFY2((d = p.dialog(name)), qPrintable(name)); }();
    return d;
}

} // namespace

class EveryDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterSendsOneWrite_data() { rows(); }
    void enterSendsOneWrite();
    void escapeSendsNothing_data() { rows(); }
    void escapeSendsNothing();

private:
    static void rows()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < dialogRows().size(); ++i)
            QTest::newRow(dialogRows()[i].name) << int(i);
    }
};

void EveryDialogTest::enterSendsOneWrite()
{
    QFETCH(int, row);
    const DialogRow &r = dialogRows()[std::size_t(row)];
    Program p;
    p.server.on(r.method, r.path, Reply::ok(r.answer).withDelay(250));
    r.open(p);
    QDialog *d = awaitDialog(p, r.dialog);
    QVERIFY(d);
    // Typing right after it opened lands in a field, never on "Hủy".
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    QVERIFY2(isField(QApplication::focusWidget()),
             qPrintable(QApplication::focusWidget()->objectName()));
    // Its answer row stands inside the window, not below the fold.
    auto *frame = qobject_cast<SavingDialog *>(d);
    QVERIFY2(frame && frame->primaryButton(), "the dialog is on the frame, with a primary action");
    QAbstractButton *primary = frame->primaryButton();
    const QRect onScreen(primary->mapToGlobal(QPoint(0, 0)), primary->size());
    QVERIFY(QRect(p.window.mapToGlobal(QPoint(0, 0)), p.window.size()).contains(onScreen));
    r.fill(d);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(d->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Return);
    QTest::keyClick(focus, Qt::Key_Return); // while the write runs
    QTRY_COMPARE(p.writes().size(), 1);
    QTRY_VERIFY(!p.dialog(r.dialog)); // the write succeeded: the dialog closed
    QCOMPARE(p.writes().size(), 1);
    QCOMPARE(p.writes().at(0).method, r.method);
    QCOMPARE(p.writes().at(0).path, r.path);
}

void EveryDialogTest::escapeSendsNothing()
{
    QFETCH(int, row);
    const DialogRow &r = dialogRows()[std::size_t(row)];
    Program p;
    r.open(p);
    QDialog *d = awaitDialog(p, r.dialog);
    QVERIFY(d);
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    r.fill(d);
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Something was typed: the dialog asks before it drops it.
    QDialog *question = awaitDialog(p, u"confirmDialog"_s);
    QVERIFY(question);
    QTest::mouseClick(question->findChild<QAbstractButton *>(u"confirmYes"_s), Qt::LeftButton);
    QTRY_VERIFY(!p.dialog(r.dialog));
    QVERIFY(p.writes().isEmpty());
}

QTEST_MAIN(EveryDialogTest)
#include "every_dialog_test.moc"
