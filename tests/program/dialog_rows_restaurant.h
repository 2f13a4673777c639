#pragma once

// The restaurant and point-of-sale dialogs in the dialog table.

#include "dialog_rows.h"

#include "core/clock.h"
#include "modules/restaurant/bills/bill_detail_page.h"
#include "modules/restaurant/bills/bill_dialogs.h"
#include "modules/restaurant/dayclose/day_close_page.h"
#include "modules/restaurant/menu/menu_page.h"
#include "modules/restaurant/pos/pos_dialogs.h"
#include "modules/restaurant/reservations/reservations_page.h"
#include "modules/restaurant/shifts/shift_dialogs.h"

namespace programtest {

using namespace Qt::StringLiterals;

inline json::object billDetail()
{
    return {{"bill", json::object{{"bill_number", "HD-000125"}, {"status", "open"}}},
            {"remaining", 50000},
            {"methods", json::array{"cash", "card"}},
            {"eligibleBookings", json::array{}}};
}

// The bill as its detail page loads it: every action offered, one payment to refund.
inline json::object billPage()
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
inline void openBillAction(Program &p, const QString &action)
{
    p.server.on("GET", u"/api/v1/restaurant/bills/125"_s, Reply::ok(billPage()));
    runDetached(ended(pushPage(p.first, new BillDetailPage(p.repos.rest, 125))));
    p.press(action);
}

inline std::vector<DialogRow> restaurantDialogRows()
{
    return {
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
}

} // namespace programtest
