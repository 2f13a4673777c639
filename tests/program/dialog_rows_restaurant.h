/*
 * Builds the restaurant rows of a table-driven dialog test. Each row holds a label, the dialog's
 * object name, a function that opens the dialog, a function that fills it in, and the request that
 * saving should send. An opener usually registers canned server answers, then shows a page and
 * presses a button, in that order because the pages load their data themselves. The same ids run
 * through an answer, a button name and the expected path, so they have to change together. All
 * state lives in the Program passed in; the row lambdas capture nothing.
 */
#pragma once

// The restaurant and point-of-sale dialogs in the dialog table.

#include "dialog_rows.h"
#include "write_rows_restaurant.h"

#include "core/base/clock.h"
#include "modules/restaurant/bills/bill_detail_page.h"
#include "modules/restaurant/dayclose/day_close_page.h"
#include "modules/restaurant/menu/menu_page.h"
#include "modules/restaurant/pos/pos_dialogs.h"
#include "modules/restaurant/reservations/reservations_page.h"
#include "modules/restaurant/shifts/shifts_page.h"
#include "modules/restaurant/stock/documents/document_form_dialog.h"
#include "modules/restaurant/stock/inventory_suppliers_page.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>

namespace programtest {

using namespace Qt::StringLiterals;

// An open bill with 50000 left to pay and cash or card to pay it with. It has no settlements and
// no permission flags. billPage starts from this object, so a change here also reaches the four
// bill detail rows.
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
    // This is a separate copy, so the settlements and flags added below never show up in what
    // billDetail returns.
    json::object bill = billDetail();
    // The refund row depends on this payment: its id 1 is the number in refundButton_1. With
    // 100000 paid and 0 refunded, the whole 100000 is still there to give back.
    bill["settlements"] = json::array{json::object{{"id", 1},
                                                   {"method", "cash"},
                                                   {"amount", 100000},
                                                   {"refunded_amount", 0},
                                                   {"status", "completed"}}};
    // The four flags go with the four bill detail rows: settle, discount, refund, and cancel,
    // which is covered by canVoid.
    for (const char *flag : {"canSettle", "canDiscount", "canVoid", "canRefund"})
        bill[flag] = true;
    return bill;
}

// Opens the bill's detail page and presses `action` on it.
inline void openBillAction(Program &p, const QString &action)
{
    // The answer must be in place before the page is pushed, because the page fetches the bill
    // itself. The id 125 has to agree in this path, in the page's constructor argument below and
    // in the expected paths of the bill rows.
    p.server.on("GET", u"/api/v1/restaurant/bills/125"_s, Reply::ok(billPage()));
    // The page's task is started without being waited for, so control comes straight back and the
    // button can be pressed while the page is open.
    runDetached(ended(pushPage(p.first, new BillDetailPage(p.repos.rest, 125))));
    p.press(action);
}

// The fields of a row are positional: label, dialog name, opener, filler, method and path, then an
// optional JSON object and flags. Rows that save over an existing record, or over the review
// settings, spell out that tail as id 41 and false, false, true. The other rows here stop after
// the path and take the defaults, so a new field put before the path would shift them all.
inline std::vector<DialogRow> restaurantDialogRows()
{
    return {
        {"restaurant shifts: Mở ca", u"openShiftDialog"_s,
         [](Program &p) {
             // A null openShift means that no shift is running, which is the state where a shift
             // can be opened. The row for closing a shift answers the same path with a shift in
             // that place.
             p.server.on("GET", u"/api/v1/restaurant/shifts"_s,
                         Reply::ok(json::object{{"outlets", restaurantOutlets()},
                                                {"currentOutlet", 1},
                                                {"openShift", nullptr},
                                                {"recent", json::array{}}}));
             // The page is given the one right it needs to manage shifts. The answer above is
             // registered first because showing the page starts its load.
             p.showPage(new ShiftsPage(Program::everyRight({u"restaurant.shifts.manage"_s}),
                                       u"admin/restaurant/shifts"_s, p.repos.rest));
             p.press(u"openShiftButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"shiftOpeningCash"_s, u"2.000.000"_s); }, "POST",
         u"/api/v1/restaurant/shifts/open"_s},
        // Opened from the order's menu: its dish 31's chip.
        {"point of sale: Thêm món", u"posAddItemDialog"_s,
         [](Program &p) {
             // Enough options to run past the window: the answer row must stay in view.
             json::array options;
             // The loop makes options 1 to 30, named "Thêm 1" to "Thêm 30", each adding 5000 to
             // the price. The ids are unique within the group, so one option can be told from
             // another.
             for (int i = 1; i <= 30; ++i)
                 options.push_back(json::object{
                     {"id", i}, {"name", toJson(u"Thêm %1"_s.arg(i))}, {"price_delta", 5000}});
             // Starts from the shared order answer and puts its own menu in it. Dish 31 is the
             // only dish in the only category, and its id is what names the chip menuChip_31
             // pressed below.
             json::object order = posOrderAnswer();
             order["categories"] = json::array{json::object{
                 {"name", "Món chính"},
                 {"items", json::array{json::object{
                               {"id", 31}, {"name", "Phở bò tái"}, {"base_price", 65000}}}}}};
             // The option groups are looked up by dish id written as a string, so the key "31"
             // must equal the id of the dish above. With another key the dish would have no
             // options and the dialog would stay short, leaving the long case untested.
             order["menuData"] = json::object{
                 {"31", json::object{{"groups", json::array{json::object{
                                                    {"name", "Topping"},
                                                    {"options", std::move(options)}}}}}}};
             // Order 5 appears here, in the page's constructor and in the expected path. The
             // answer is set up before the page is pushed, since the page loads the order on its
             // own.
             loads(p, u"/api/v1/restaurant/orders/5"_s, order);
             const ModuleContext ctx = Program::everyRight(
                 {u"restaurant.orders.manage"_s, u"restaurant.discount.manage"_s});
             runDetached(ended(pushPage(p.first, new PosOrderPage(p.repos.rest, ctx, 5))));
             p.press(u"menuChip_31"_s);
         },
         [](QDialog *d) { typeIn(d, u"posNote"_s, u"Ít hành"_s); }, "POST",
         u"/api/v1/restaurant/orders/5/items"_s},
        // Opened from the bin of the order's dish 11.
        {"point of sale: Hủy món", u"posReasonDialog"_s,
         [](Program &p) {
             // The order shown by openOrder has to contain dish 11: the id is part of both the
             // button name voidItem_11 and the expected path items/11/void.
             openOrder(p);
             p.press(u"voidItem_11"_s);
         },
         [](QDialog *d) { typeIn(d, u"posReason"_s, u"Hết món"_s); }, "POST",
         u"/api/v1/restaurant/orders/items/11/void"_s},
        {"restaurant menu: Thêm món", u"itemForm"_s,
         [](Program &p) {
             // One outlet and one empty category are enough here. The outlet's id 1 matches
             // currentOutlet, and the category gives the new dish a place to belong to.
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
             // The reservation is dated on the day the test runs, in ISO form, so the row does not
             // depend on a fixed calendar day.
             const QString today = localToday().toString(Qt::ISODate);
             // Three parts of this answer are used later. Reservation 1 gives the id in the
             // expected path reservations/1/seat, its confirmed status goes with the seat button,
             // and the table named "Bàn 3" is the entry that the filler chooses by its text.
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
             // The same path serves both ways: GET loads the day's summary here, and POST is the
             // request the row expects when the day is closed. The empty checklist and blocked set
             // to false leave nothing in the way of closing.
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
             // Despite its name, this button does not send the request yet. It opens
             // dayCloseDialog, and the POST follows once that dialog has its note and is
             // confirmed.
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
             // The amount is typed with a dot between thousands, as Vietnamese users write it, so
             // "10.000" stands for ten thousand. That is below the 50000 still to be paid on the
             // bill.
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
        {"point of sale: Hủy đơn", u"posReasonDialog"_s,
         [](Program &p) {
             // Cancelling the order and voiding a dish share the dialog name posReasonDialog and
             // the field posReason. Only the button pressed and the expected path, orders/5/cancel
             // against orders/items/11/void, tell the two rows apart.
             openOrder(p);
             p.press(u"cancelOrderButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"posReason"_s, u"Khách về"_s); }, "POST",
         u"/api/v1/restaurant/orders/5/cancel"_s},
        {"restaurant promotions: Thêm khuyến mãi", u"promotionForm"_s,
         [](Program &p) {
             // The outlets come under the key outletList here, while the shift, menu and review
             // answers use outlets. The list of promotions is empty because the row adds a new
             // one.
             p.server.on("GET", u"/api/v1/restaurant/promotions"_s,
                         Reply::ok(json::object{{"promotions", json::array{}},
                                                {"outletList", restaurantOutlets()}}));
             p.showPage(new RestaurantPromotionsPage(
                 p.repos.rest, Program::everyRight({u"restaurant.promotions.manage"_s}),
                 u"admin/restaurant/promotions"_s));
             p.press(u"addPromotionButton"_s);
         },
         [](QDialog *d) {
             typeIn(d, u"promoName"_s, u"Giờ vàng"_s);
             typeIn(d, u"promoValue"_s, u"10"_s);
         },
         "POST", u"/api/v1/restaurant/promotions"_s},
        {"table reservations: Thêm đặt bàn", u"reservationForm"_s,
         [](Program &p) {
             // The add button does not depend on the reservation shown, so the expected path is
             // the plain collection without an id.
             openReservations(p, "confirmed");
             p.press(u"addReservationButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"resvGuestName"_s, u"Chị Lan"_s); }, "POST",
         u"/api/v1/restaurant/reservations"_s},
        {"table reservations: Sửa", u"reservationForm"_s,
         [](Program &p) {
             // The same page and dialog as the row above, but opened from an existing reservation.
             // Its id 1 therefore ends the expected path, and the row carries the longer tail of
             // fields used for edits.
             openReservations(p, "confirmed");
             p.press(u"resvEdit"_s);
         },
         [](QDialog *d) { typeIn(d, u"resvParty"_s, u"6"_s); }, "POST",
         u"/api/v1/restaurant/reservations/1"_s, json::object{{"id", 41}}, false, false, true},
        {"restaurant reviews: Phản hồi", u"reviewReplyDialog"_s,
         [](Program &p) {
             // The review's id 4 comes back in the expected path reviews/4/reply. It is the only
             // review in the answer, so there is just one reply button that the press can mean.
             p.server.on("GET", u"/api/v1/restaurant/reviews"_s,
                         Reply::ok(json::object{
                             {"outlets", restaurantOutlets()},
                             {"reviews", json::array{json::object{{"id", 4},
                                                                  {"guest_name", "Chị Hoa"},
                                                                  {"guest_email", "hoa@example.vn"},
                                                                  {"status", "approved"}}}},
                             {"currentOutlet", 1}}));
             p.showPage(new RestaurantReviewsPage(
                 p.repos.rest, Program::everyRight({u"restaurant.reviews.manage"_s}),
                 u"admin/restaurant/reviews"_s));
             p.press(u"reviewReplyButton"_s);
         },
         [](QDialog *d) {
             // The reply is many lines: Enter there makes a new one, so the focus moves on.
             auto *text = d->findChild<QPlainTextEdit *>(u"reviewReplyText"_s);
             // Focus goes to the text field before the keys are sent. Both children are looked up
             // once and used directly, so the dialog must already have built them when the filler
             // runs.
             text->setFocus();
             typeKeys(text, u"Cảm ơn chị"_s);
             d->findChild<QCheckBox *>(u"reviewReplyMail"_s)->setFocus();
         },
         "POST", u"/api/v1/restaurant/reviews/4/reply"_s},
        {"restaurant reviews: Cấu hình", u"reviewSettingsDialog"_s,
         [](Program &p) {
             // The review settings are one shared set and not a record with an id, so the path
             // ends in settings. The row still uses the tail of fields that the edit rows have.
             openReviews(p);
             p.press(u"reviewSettingsButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"reviewPlaceId"_s, u"ChIJ-sen"_s); }, "POST",
         u"/api/v1/restaurant/reviews/settings"_s, json::object{{"id", 41}}, false, false, true},
        {"restaurant menu: Thêm danh mục", u"categoryForm"_s,
         [](Program &p) {
             // This row and the stock category row both expect a dialog named categoryForm. Their
             // text fields differ, categoryName here and categoryFormName there, so a filler
             // cannot be moved from one to the other.
             openMenu(p);
             p.press(u"addCategoryButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"categoryName"_s, u"Món chính"_s); }, "POST",
         u"/api/v1/restaurant/menu/categories"_s},
        {"menu options: Thêm nhóm tùy chọn", u"groupForm"_s,
         [](Program &p) {
             // Option groups and options are added from the same screen. This row sends a group to
             // option-groups, and the next one sends an option to options.
             openItemOptions(p);
             p.press(u"addGroup"_s);
         },
         [](QDialog *d) { typeIn(d, u"groupName"_s, u"Size"_s); }, "POST",
         u"/api/v1/restaurant/menu/option-groups"_s},
        {"menu options: Thêm tùy chọn", u"optionForm"_s,
         [](Program &p) {
             // An option belongs to a group, so the screen opened here must already show one for
             // the addOption button to exist.
             openItemOptions(p);
             p.press(u"addOption"_s);
         },
         [](QDialog *d) { typeIn(d, u"optionName"_s, u"Thêm phô mai"_s); }, "POST",
         u"/api/v1/restaurant/menu/options"_s},
        {"restaurant tables: Thêm khu vực", u"areaForm"_s,
         [](Program &p) {
             // Areas live below the tables path, at tables/areas, while the next row posts a table
             // to the tables path itself.
             openTables(p);
             p.press(u"addAreaButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"areaName"_s, u"Sân thượng"_s); }, "POST",
         u"/api/v1/restaurant/tables/areas"_s},
        {"restaurant tables: Thêm bàn", u"tableForm"_s,
         [](Program &p) {
             openTables(p);
             p.press(u"addTableButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"tableName"_s, u"Bàn 6"_s); }, "POST",
         u"/api/v1/restaurant/tables"_s},
        {"restaurant printers: Thêm Gateway", u"gatewayForm"_s,
         [](Program &p) {
             // The two printer rows share this page and differ in the button. Gateways are saved
             // under printers/gateways and printers under printers/items.
             openPrinters(p);
             p.press(u"addGatewayButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"gatewayName"_s, u"Máy quầy bar"_s); }, "POST",
         u"/api/v1/restaurant/printers/gateways"_s},
        {"restaurant printers: Thêm máy in", u"printerForm"_s,
         [](Program &p) {
             openPrinters(p);
             p.press(u"addPrinterButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"printerName"_s, u"Bar"_s); }, "POST",
         u"/api/v1/restaurant/printers/items"_s},
        {"stock items: Sửa nhóm hàng", u"categoryForm"_s,
         [](Program &p) {
             // The category's id 2 ends the expected path categories/2. The item list can stay
             // empty, because categoryEdit belongs to a category and not to an item.
             p.server.on(
                 "GET", u"/api/v1/restaurant/inventory/items"_s,
                 Reply::ok(json::object{
                     {"items", json::array{}},
                     {"categories", json::array{json::object{{"id", 2}, {"name", "Rau củ"}}}}}));
             p.showPage(
                 new InventoryItemsPage(Program::everyRight({u"restaurant.inventory.manage"_s}),
                                        u"admin/restaurant/inventory/items"_s, p.repos.rest));
             p.press(u"categoryEdit"_s);
         },
         [](QDialog *d) { typeIn(d, u"categoryFormName"_s, u"Rau"_s); }, "POST",
         u"/api/v1/restaurant/inventory/categories/2"_s, json::object{{"id", 41}}, false, false,
         true},
        {"stock items: Thêm nguyên liệu", u"itemForm"_s,
         [](Program &p) {
             // Unlike the row above, no category is needed to add an item, so both lists are
             // empty. The dialog shares the name itemForm with the menu's dish form, but its
             // fields have names of their own.
             p.server.on(
                 "GET", u"/api/v1/restaurant/inventory/items"_s,
                 Reply::ok(json::object{{"items", json::array{}}, {"categories", json::array{}}}));
             p.showPage(
                 new InventoryItemsPage(Program::everyRight({u"restaurant.inventory.manage"_s}),
                                        u"admin/restaurant/inventory/items"_s, p.repos.rest));
             p.press(u"addItemButton"_s);
         },
         [](QDialog *d) {
             // Both the name and the stock unit are filled in. The unit is typed as free text,
             // since the answer above offers no units to choose from.
             typeIn(d, u"itemFormName"_s, u"Xà lách"_s);
             typeIn(d, u"itemStockUnit"_s, u"kg"_s);
         },
         "POST", u"/api/v1/restaurant/inventory/items"_s},
        {"suppliers: Thêm nhà cung cấp", u"supplierForm"_s,
         [](Program &p) {
             // An empty list is enough, because the add button stands on the page and not on a
             // supplier.
             p.server.on("GET", u"/api/v1/restaurant/inventory/suppliers"_s,
                         Reply::ok(json::object{{"suppliers", json::array{}}}));
             p.showPage(new InventorySuppliersPage(
                 Program::everyRight({u"restaurant.inventory.manage"_s}),
                 u"admin/restaurant/inventory/suppliers"_s, p.repos.rest));
             p.press(u"addSupplierButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"supplier_name"_s, u"Nông trại Đà Lạt"_s); }, "POST",
         u"/api/v1/restaurant/inventory/suppliers"_s},
        {"restaurant promotions: Sửa", u"promotionForm"_s,
         [](Program &p) {
             // Promotion 7 gives the edit button a record to act on and the expected path its
             // ending, promotions/7. The filler changes only the name, so the type, the value 10
             // and the active mark come from this answer.
             p.server.on("GET", u"/api/v1/restaurant/promotions"_s,
                         Reply::ok(json::object{{"promotions", json::array{json::object{
                                                                   {"id", 7},
                                                                   {"name", "Happy hour"},
                                                                   {"discount_type", "percent"},
                                                                   {"discount_value", 10},
                                                                   {"is_active", 1}}}},
                                                {"outletList", restaurantOutlets()}}));
             p.showPage(new RestaurantPromotionsPage(
                 p.repos.rest, Program::everyRight({u"restaurant.promotions.manage"_s}),
                 u"admin/restaurant/promotions"_s));
             p.press(u"promoEdit"_s);
         },
         [](QDialog *d) { typeIn(d, u"promoName"_s, u"Giờ vàng"_s); }, "POST",
         u"/api/v1/restaurant/promotions/7"_s, json::object{{"id", 41}}, false, false, true},
        {"restaurant shifts: Đóng ca", u"closeShiftDialog"_s,
         [](Program &p) {
             // Here a shift is open, so the page offers to close it. Its id 9 goes into the
             // expected path shifts/9/close. The expected cash equals the opening cash of 500000,
             // which is a shift where no cash came in or went out.
             p.server.on(
                 "GET", u"/api/v1/restaurant/shifts"_s,
                 Reply::ok(json::object{{"outlets", restaurantOutlets()},
                                        {"currentOutlet", 1},
                                        {"openShift", json::object{{"id", 9},
                                                                   {"business_date", "2026-03-02"},
                                                                   {"opening_cash", 500000}}},
                                        {"openSummary", json::object{{"expected_cash", 500000}}},
                                        {"recent", json::array{}}}));
             p.showPage(new ShiftsPage(Program::everyRight({u"restaurant.shifts.manage"_s}),
                                       u"admin/restaurant/shifts"_s, p.repos.rest));
             p.press(u"closeShiftButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"shiftNote"_s, u"Đủ tiền"_s); }, "POST",
         u"/api/v1/restaurant/shifts/9/close"_s},
        {"stock documents: Tạo phiếu", u"docForm"_s,
         [](Program &p) {
             // The key waste in typeLabels becomes the menu entry docCreate_waste used below.
             // Outlets are an object keyed by id in this answer, not an array as on the other
             // restaurant pages.
             p.server.on("GET", u"/api/v1/restaurant/inventory-documents"_s,
                         Reply::ok(json::object{
                             {"docs", json::array{}},
                             {"typeLabels", json::object{{"waste", "Hủy hàng"}}},
                             {"outlets", json::object{{"1", json::object{{"name", "Bếp"}}}}}}));
             // A second answer for the form itself, which is requested apart from the list. It has
             // to be registered before the menu entry is clicked, as that click is what leads to
             // the form.
             p.server.on(
                 "GET", u"/api/v1/restaurant/inventory-documents/form-data"_s,
                 Reply::ok(json::object{
                     {"doc", json::object{{"doc_type", "waste"}}},
                     {"outlets", json::object{{"1", json::object{{"name", "Bếp trung tâm"}}}}},
                     {"items", json::array{json::object{{"id", 101}, {"name", "Xà lách"}}}},
                     {"lines", json::array{}}}));
             p.showPage(new InventoryDocumentsPage(
                 Program::everyRight({u"restaurant.inventory.manage"_s}),
                 u"admin/restaurant/inventory/documents"_s, p.repos.rest));
             // The button offers the document types in a menu: the person picks one.
             QAction *waste = nullptr;
             // The lookup sits inside the condition so that it is repeated on each try, because
             // the entry appears only after the page has loaded its labels. If it never comes,
             // QTRY_VERIFY fails the test and returns from this lambda before the null pointer is
             // used.
             QTRY_VERIFY((waste = p.window.findChild<QAction *>(u"docCreate_waste"_s)));
             p.press(u"docCreateButton"_s);
             QMenu *menu = p.window.findChild<QMenu *>(u"docCreateMenu"_s);
             // The menu must be on screen before it is clicked, since the click is aimed at the
             // place where the entry is laid out. The null test comes first, so a menu that was
             // not found fails the check instead of being dereferenced.
             QTRY_VERIFY(menu && menu->isVisible());
             // actionGeometry gives the entry's rectangle in the menu's own coordinates, which are
             // also the ones mouseClick takes when the menu is its target. The centre of that
             // rectangle therefore lands on the waste entry.
             QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(waste).center());
         },
         [](QDialog *d) { typeIn(d, u"docReason"_s, u"Hết hạn"_s); }, "POST",
         u"/api/v1/restaurant/inventory-documents"_s},
        {"stock documents: Lưu nháp", u"docForm"_s,
         [](Program &p) {
             // The same data that the row above gets from form-data, handed straight to the
             // dialog. No server answer is needed before the form opens.
             const json::object data{
                 {"doc", json::object{{"doc_type", "waste"}}},
                 {"outlets", json::object{{"1", json::object{{"name", "Bếp trung tâm"}}}}},
                 {"items", json::array{json::object{{"id", 101}, {"name", "Xà lách"}}}},
                 {"lines", json::array{}}};
             // Builds the form without its page. The empty optional stands where an existing
             // document's id would go, so the draft is posted to the plain collection path.
             auto *form = new DocumentFormDialog(p.repos.rest, data, std::nullopt, u"Hủy hàng"_s,
                                                 true, &p.window);
             runDetached(ended(openSavingDialog(form)));
         },
         [](QDialog *d) { typeIn(d, u"docReason"_s, u"Hết hạn"_s); }, "POST",
         u"/api/v1/restaurant/inventory-documents"_s},
    };
}

} // namespace programtest
