/*
 * Builds a table of test rows, each naming a button to press and the request that press should
 * send, together with the canned server answers and page openers the rows rely on. An opener first
 * registers its answers on the `Program`, then shows a page or dialog, so the page finds data as
 * soon as it loads. The ids in those answers come back in the button names and paths of the rows,
 * so the two must be changed together. Rows for writes that reload the page or close a viewer also
 * carry a second function that restores the state needed for another press.
 */
#pragma once

// The one-click writes of the restaurant and point-of-sale pages in the one-write table.

#include "write_rows.h"

#include "core/base/clock.h"
#include "core/frames/dialog_wait.h"
#include "modules/restaurant/menu/item_options_dialog.h"
#include "modules/restaurant/menu/menu_page.h"
#include "modules/restaurant/pos/pos_order_page.h"
#include "modules/restaurant/pos/pos_page.h"
#include "modules/restaurant/promotions/promotions_page.h"
#include "modules/restaurant/reservations/reservations_page.h"
#include "modules/restaurant/reviews/reviews_page.h"
#include "modules/restaurant/setup/outlets_page.h"
#include "modules/restaurant/setup/printers_page.h"
#include "modules/restaurant/setup/tables_page.h"
#include "modules/restaurant/stock/documents/inventory_documents_page.h"
#include "modules/restaurant/stock/inventory_items_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace programtest {

using namespace Qt::StringLiterals;

// The answer for the order page, kept apart from `openOrder` as plain data. Dish id 11 is the link
// to the rows: it gives the widget names `itemBox_11` and `confirmItem_11` and the path
// `orders/items/11/confirm`. Changing it here means changing all of those.
inline json::object posOrderAnswer()
{
    // The values have to agree with one another: the order is `open`, its one dish is `new`, not
    // voided and on no bill (`bill_id` is null), and so `unbilledCount` is 1. The rows that bill,
    // split, confirm and send to the kitchen all start from this one state.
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

// Shows order 5 on top of the program's first page. The 5 appears both in the loaded path and in
// the page's constructor, and again in the row paths such as `orders/5/bill`, so all of them must
// stay equal.
inline void openOrder(Program &p)
{
    // Registered before the page is made, so that its first load already has an answer.
    loads(p, u"/api/v1/restaurant/orders/5"_s, posOrderAnswer());
    // Two rights are needed here, where the other openers get by with one: managing orders and
    // voiding them are separate rights.
    const ModuleContext ctx =
        Program::everyRight({u"restaurant.orders.manage"_s, u"restaurant.order_void.manage"_s});
    // The push is run detached because its end comes with the page's own end. Waiting for it here
    // would keep the opener from returning, and the row could never press its button.
    runDetached(ended(pushPage(p.first, new PosOrderPage(p.repos.rest, ctx, 5))));
}

// The order with its one dish ticked, as the split needs.
inline void openOrderTicked(Program &p)
{
    // The order must be on show first, since the tick box belongs to a dish of the loaded answer.
    openOrder(p);
    // The suffix is the dish id from `posOrderAnswer`.
    p.press(u"itemBox_11"_s);
}

// The reload after a split clears the ticks: the dish ticked again on the order shown afresh.
inline void tickAgain(Program &p)
{
    // Starts as null because the check below may run before any such box is on show.
    QCheckBox *box = nullptr;
    // The box is looked up anew on every try, since the reload may replace the widget and an older
    // pointer would be stale. Waiting for an unticked box tells the fresh order from the old one,
    // whose box is still ticked. On a timeout the macro records a failure and returns from this
    // function, so the press below never gets a null pointer.
    QTRY_VERIFY((box = p.shown<QCheckBox>(u"itemBox_11"_s)) && !box->isChecked());
    // Presses the very box that was just checked, so the result is a tick and not the removal of
    // one.
    pressButton(box, u"itemBox_11"_s);
}

// The stock documents listing one draft of `type`, opened in its viewer.
inline void openStockDocument(Program &p, const char *type)
{
    // One object serves both the list and the detail answer, so the two can't disagree on id, type
    // or status. `type` must be a valid C string; the rows pass `purchase_order` for the ordering
    // step and `waste` for completing and cancelling.
    const json::object doc{{"id", 11},
                           {"doc_number", "PK-1"},
                           {"doc_type", type},
                           {"status", "draft"},
                           {"location_id", 1}};
    // The list answer, which gives the page the one entry whose view button is pressed below.
    loads(p, u"/api/v1/restaurant/inventory-documents"_s, json::object{{"docs", json::array{doc}}});
    // The viewer asks for the document by its id, so this second path ends in the same 11 as the
    // list entry. `can_approve` is true here because the rows go on to press the viewer's step
    // buttons. There are no lines, as the steps are pressed without touching any.
    p.server.on(
        "GET", u"/api/v1/restaurant/inventory-documents/11"_s,
        Reply::ok(json::object{{"doc", doc}, {"lines", json::array{}}, {"can_approve", true}}));
    // Both answers are in place by now: the list is asked for by the page, the document by the
    // press that follows.
    p.showPage(new InventoryDocumentsPage(Program::everyRight({u"restaurant.inventory.manage"_s}),
                                          u"admin/restaurant/inventory/documents"_s, p.repos.rest));
    // Leaves the viewer open, which is where `docOrdered`, `docComplete` and `docCancel` are
    // pressed.
    p.press(u"docViewButton"_s);
}

// A step closes the viewer: the document opened again once the list loaded again.
inline void viewAgain(Program &p)
{
    // The same press that ends `openStockDocument`. The answers registered there are not set
    // again, so the document comes back as a draft with the step buttons as before.
    p.press(u"docViewButton"_s);
}

// The outlet list shared by most openers here. Its id 1 matches the current outlet those answers
// name; the point-of-sale board rows use outlet 3 and spell out their own list.
inline json::array restaurantOutlets()
{
    // An array even for a single outlet, as the pages take a list.
    return json::array{json::object{{"id", 1}, {"name", "Sen"}}};
}

// A reservation for tonight in the state `status`.
inline void openReservations(Program &p, const char *status)
{
    // Taken from the clock at run time, so the reservation falls on the current day whenever the
    // tests run. A fixed date would drift into the past.
    const QString today = localToday().toString(Qt::ISODate);
    // The reservation id 1 is the one in the paths `reservations/1/status` and
    // `reservations/1/delete`. The current outlet is spelled `currentOutlet` here but
    // `current_outlet` in the menu, tables and printers answers, so a block copied from one opener
    // to another needs its key checked.
    loads(
        p, u"/api/v1/restaurant/reservations"_s,
        json::object{{"outlets", restaurantOutlets()},
                     {"reservations", json::array{json::object{{"id", 1},
                                                               {"status", status},
                                                               {"reservation_date", toJson(today)},
                                                               {"reservation_time", "19:30:00"},
                                                               {"party_size", 4},
                                                               {"guest_name", "Anh Minh"}}}},
                     {"tables", json::array{}},
                     {"currentOutlet", 1}});
    // The status passed in decides which state the row starts from: no-show, cancel and delete all
    // pass `confirmed`.
    p.showPage(new ReservationsPage(Program::everyRight({u"restaurant.reservations.manage"_s}),
                                    u"admin/restaurant/reservations"_s, p.repos.rest));
}

// A review waiting for approval, an invite not yet answered and a Google key.
inline void openReviews(Program &p)
{
    // One answer feeds three rows: review 4 is hidden through `reviews/4/status`, invite 9 is
    // resent through `invites/9/resend`, and `hasGoogleKey` is there for the sync button. The ids
    // differ, so a path built from the wrong list would not match its row.
    loads(
        p, u"/api/v1/restaurant/reviews"_s,
        json::object{{"outlets", restaurantOutlets()},
                     {"reviews", json::array{json::object{
                                     {"id", 4}, {"guest_name", "Chị Hoa"}, {"status", "pending"}}}},
                     {"invites", json::array{json::object{{"id", 9}, {"guest_name", "Anh Nam"}}}},
                     {"hasGoogleKey", true},
                     {"currentOutlet", 1}});
    // The repository comes before the rights in this constructor, while the reservations page
    // takes it last; the order differs from page to page.
    p.showPage(new RestaurantReviewsPage(p.repos.rest,
                                         Program::everyRight({u"restaurant.reviews.manage"_s}),
                                         u"admin/restaurant/reviews"_s));
}

// One category with one dish.
inline void openMenu(Program &p)
{
    // The dish sits inside its category, and each level has its own id: 11 for
    // `menu/categories/11/delete` and 31 for `menu/items/31/delete`. A delete sent with the id of
    // the wrong level would therefore show up as a wrong path.
    loads(p, u"/api/v1/restaurant/menu"_s,
          json::object{{"outlets", restaurantOutlets()},
                       {"categories",
                        json::array{json::object{
                            {"id", 11},
                            {"name", "Khai vị"},
                            {"is_active", 1},
                            {"items", json::array{json::object{{"id", 31},
                                                               {"name", "Gỏi cuốn"},
                                                               {"base_price", 45000},
                                                               {"is_available", 1}}}}}}},
                       {"current_outlet", 1}});
    // Used by both menu delete rows, which differ only in the button they press.
    p.showPage(new RestaurantMenuPage(p.repos.rest,
                                      Program::everyRight({u"restaurant.menu.manage"_s}),
                                      u"admin/restaurant/menu"_s));
}

// The options of dish 31: one group with one option.
inline void openItemOptions(Program &p)
{
    // The path carries the dish id 31, the same id handed to the dialog below. Group 6 and option
    // 8 are nested like category and dish, and again have distinct ids so that the two delete rows
    // can't be confused.
    loads(
        p, u"/api/v1/restaurant/menu/items/31/form"_s,
        json::object{{"option_groups",
                      json::array{json::object{
                          {"id", 6},
                          {"name", "Topping"},
                          {"selection_type", "multiple"},
                          {"options", json::array{json::object{
                                          {"id", 8}, {"name", "Trứng"}, {"price_delta", 5000}}}}}}},
                     {"selection_types", json::array{"single", "multiple"}}});
    // Only the id has to match the answer above. The dish name is independent of the one in
    // `openMenu`, since the dialog is opened directly and not through the menu page.
    auto *dialog =
        new ItemOptionsDialog(p.repos.rest, json::object{{"id", 31}, {"name", "Phở"}}, &p.window);
    // As with the order page, the wait lasts until the dialog closes, so it runs detached and the
    // dialog stays open for the row's press.
    runDetached(ended(openAndWait(dialog)));
}

// One area holding one table.
inline void openTables(Program &p)
{
    // Area 2 and table 5 lead to two paths of different shape, `tables/areas/2/delete` and
    // `tables/5/delete`. The status of the table is also the one entry of `table_statuses`, which
    // keeps the answer consistent.
    loads(
        p, u"/api/v1/restaurant/tables"_s,
        json::object{
            {"areas",
             json::array{json::object{
                 {"id", 2},
                 {"name", "Tầng 1"},
                 {"tables",
                  json::array{json::object{
                      {"id", 5}, {"name", "Bàn 5"}, {"capacity", 4}, {"status", "available"}}}}}}},
            {"outlets", restaurantOutlets()},
            {"table_statuses", json::array{"available"}},
            {"current_outlet", 1}});
    // Serves the area row and the table row alike, each of which starts from its own fresh call.
    p.showPage(new RestaurantTablesPage(p.repos.rest,
                                        Program::everyRight({u"restaurant.tables.manage"_s}),
                                        u"admin/restaurant/tables"_s));
}

// One paired gateway with one kitchen printer.
inline void openPrinters(Program &p)
{
    // The printer is nested in its gateway: 3 is the gateway in `printers/gateways/3/revoke`, 4
    // the printer in `printers/items/4/delete`. The gateway is `paired`, the state that the revoke
    // row starts from, and the printer's `kitchen` is one of the listed stations.
    loads(p, u"/api/v1/restaurant/printers"_s,
          json::object{
              {"gateways", json::array{json::object{
                               {"id", 3},
                               {"name", "Quầy thu ngân"},
                               {"status", "paired"},
                               {"is_online", 1},
                               {"printers", json::array{json::object{
                                                {"id", 4},
                                                {"name", "Bếp nóng"},
                                                {"station", "kitchen"},
                                                {"is_active", 1}}}}}}},
              {"outlets", restaurantOutlets()},
              {"stations", json::array{"kitchen", "bar"}},
              {"current_outlet", 1}});
    // Both printer rows press their button on this page directly, with no dialog opened first.
    p.showPage(new PrintersPage(Program::everyRight({u"restaurant.printers.manage"_s}),
                                u"admin/restaurant/printers"_s, p.repos.rest));
}

// One outlet belonging to one hotel, for the rows that add, edit and delete. The outlet's
// `hotel_id` 1 has to match an entry of `hotels`, and the add row picks that hotel by its name.
inline void openOutlets(Program &p)
{
    // The list is written out instead of taken from `restaurantOutlets`, because this page's
    // outlets also carry a hotel and an active flag.
    loads(p, u"/api/v1/restaurant/outlets"_s,
          json::object{
              {"outlets", json::array{json::object{
                              {"id", 1}, {"name", "Sen"}, {"hotel_id", 1}, {"is_active", 1}}}},
              {"hotels", json::array{json::object{{"id", 1}, {"name", "Khách sạn Sen"}}}}});
    // The delete row uses this opener as it is; the add and edit rows call it first and then fill
    // in or open the form.
    p.showPage(new OutletsPage(Program::everyRight({u"restaurant.outlets.manage"_s}),
                               u"admin/restaurant/outlets"_s, p.repos.rest));
}

// Returns the rows by value, built anew on each call. To add one, register every answer its page
// loads, leave the page in a state where the named button can be pressed, and give the path with
// the ids from those answers. Openers that need more than the `Program`, such as a status or
// document type, are wrapped in a lambda.
inline std::vector<WriteRow> restaurantWriteRows()
{
    // The fields are positional: label, opener, button name, verb, expected path, then two flags,
    // the answer to the write, and the function that prepares another press. The trailing ones may
    // be left out, but a row that needs a later one must spell out those before it, which is why
    // the takeaway row writes `false, false` ahead of its answer. The first flag is set on the
    // deletes and on other steps such as revoke, no-show and cancel; the second goes with
    // `tickAgain` or `viewAgain`.
    return {
        {"restaurant reviews: approve",
         [](Program &p) {
             // A smaller answer than that of `openReviews`, with no invites and no Google key. The
             // review is `pending`, the state an approval starts from, and its id 4 is in the
             // row's path.
             loads(p, u"/api/v1/restaurant/reviews"_s,
                   json::object{{"outlets", json::array{json::object{{"id", 1}, {"name", "Sen"}}}},
                                {"reviews",
                                 json::array{json::object{
                                     {"id", 4}, {"guest_name", "Chị Hoa"}, {"status", "pending"}}}},
                                {"currentOutlet", 1}});
             // Approve and hide post to the same `reviews/4/status` path, so only the button name
             // tells the two rows apart.
             p.showPage(new RestaurantReviewsPage(
                 p.repos.rest, Program::everyRight({u"restaurant.reviews.manage"_s}),
                 u"admin/restaurant/reviews"_s));
         },
         u"reviewApprove"_s, "POST", u"/api/v1/restaurant/reviews/4/status"_s},
        {"stock items: add a category",
         [](Program &p) {
             // Both lists are empty: adding a category needs nothing to exist beforehand.
             loads(p, u"/api/v1/restaurant/inventory/items"_s,
                   json::object{{"items", json::array{}}, {"categories", json::array{}}});
             // Kept in a variable, unlike most pages here, because the name field has to be
             // reached through it after the page is shown.
             auto *page =
                 new InventoryItemsPage(Program::everyRight({u"restaurant.inventory.manage"_s}),
                                        u"admin/restaurant/inventory/items"_s, p.repos.rest);
             p.showPage(page);
             // The name is typed before the row presses the add button, so the write has something
             // to send. `findChild` searches the whole widget tree by object name and gives null
             // when nothing matches; the result is used at once, so the field must exist as soon
             // as the page is shown.
             page->findChild<QLineEdit *>(u"newCategoryName"_s)->setText(u"Rau củ"_s);
         },
         u"newCategoryAdd"_s, "POST", u"/api/v1/restaurant/inventory/categories"_s},
        {"point of sale: close to a bill", openOrder, u"closeBillButton"_s, "POST",
         u"/api/v1/restaurant/orders/5/bill"_s},
        {"point of sale: send to the kitchen", openOrder, u"sendKitchenButton"_s, "POST",
         u"/api/v1/restaurant/orders/5/send-to-kitchen"_s},
        {"table reservations: confirm",
         [](Program &p) {
             // The same run-time date as in `openReservations`, for the same reason.
             const QString today = localToday().toString(Qt::ISODate);
             // The reservation is `requested` here, where the other reservation rows start from
             // `confirmed`: confirming is the step between these two states.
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
             // Confirm, no-show and cancel share the path `reservations/1/status`, so the button
             // pressed is what separates the rows.
             p.showPage(
                 new ReservationsPage(Program::everyRight({u"restaurant.reservations.manage"_s}),
                                      u"admin/restaurant/reservations"_s, p.repos.rest));
         },
         u"resvConfirm"_s, "POST", u"/api/v1/restaurant/reservations/1/status"_s},
        {"point of sale: open a takeaway order",
         [](Program &p) {
             // No areas and no open takeaway orders: the takeaway button stands on its own and
             // needs no table. The outlet id 3 is repeated in `currentOutlet` so that the chosen
             // outlet is one of the list.
             loads(p, u"/api/v1/restaurant/orders/board"_s,
                   json::object{{"outlets", json::array{json::object{{"id", 3}, {"name", "Sen"}}}},
                                {"currentOutlet", 3},
                                {"areas", json::array{}},
                                {"openTakeaway", json::array{}}});
             // This is the board, not the order page of `openOrder`; the order is only created by
             // the press.
             p.showPage(new PosPage(Program::everyRight({u"restaurant.orders.manage"_s}),
                                    u"admin/restaurant/orders"_s, p.repos.rest));
         },
         // No order to open in the answer: the press ends with the write.
         u"newTakeawayButton"_s, "POST", u"/api/v1/restaurant/orders/open"_s, false, false,
         json::object{{"order_id", 0}}},
        {"point of sale: open a table",
         [](Program &p) {
             // Here the board needs a table to press. Its id 2 gives the tile name `posTile_2`,
             // and it is `available`, so the press opens a new order. The path is the same
             // `orders/open` as for a takeaway.
             loads(
                 p, u"/api/v1/restaurant/orders/board"_s,
                 json::object{
                     {"outlets", json::array{json::object{{"id", 3}, {"name", "Sen"}}}},
                     {"currentOutlet", 3},
                     {"areas", json::array{json::object{
                                   {"name", "Tầng 1"},
                                   {"tables",
                                    json::array{json::object{
                                        {"id", 2}, {"name", "Bàn 2"}, {"status", "available"}}}}}}},
                     {"openTakeaway", json::array{}}});
             p.showPage(new PosPage(Program::everyRight({u"restaurant.orders.manage"_s}),
                                    u"admin/restaurant/orders"_s, p.repos.rest));
         },
         // As for a takeaway: no order to open in the answer.
         u"posTile_2"_s, "POST", u"/api/v1/restaurant/orders/open"_s, false, false,
         json::object{{"order_id", 0}}},
        {"point of sale: confirm a dish for the kitchen", openOrder, u"confirmItem_11"_s, "POST",
         u"/api/v1/restaurant/orders/items/11/confirm"_s},
        {"restaurant promotions: switch on or off",
         [](Program &p) {
             // The outlets go under `outletList` in this answer, not `outlets` as on the other
             // pages. Promotion 7 starts active, so the press switches it off; the path
             // `promotions/7/toggle` is one and the same for both directions.
             loads(
                 p, u"/api/v1/restaurant/promotions"_s,
                 json::object{{"promotions", json::array{json::object{{"id", 7},
                                                                      {"name", "Happy hour"},
                                                                      {"discount_type", "percent"},
                                                                      {"discount_value", 10},
                                                                      {"is_active", 1}}}},
                              {"outletList", restaurantOutlets()}});
             p.showPage(new RestaurantPromotionsPage(
                 p.repos.rest, Program::everyRight({u"restaurant.promotions.manage"_s}),
                 u"admin/restaurant/promotions"_s));
         },
         u"promoToggle"_s, "POST", u"/api/v1/restaurant/promotions/7/toggle"_s},
        {"restaurant outlets: add an outlet",
         [](Program &p) {
             // The page has to be shown first, as the form fields are looked up among its visible
             // widgets.
             openOutlets(p);
             QComboBox *hotel = nullptr;
             // The answer holds one hotel, so a count above 1 means the box has that hotel next to
             // another entry. Choosing earlier could miss it, as the list is filled from the
             // loaded answer. On a timeout the macro returns from this lambda, and the lines below
             // don't run with a null box.
             QTRY_VERIFY((hotel = p.shown<QComboBox>(u"outletHotel"_s)) && hotel->count() > 1);
             // The text must equal the hotel's name in `openOutlets` exactly.
             chooseText(hotel, u"outletHotel"_s, u"Khách sạn Sen"_s);
             // Filled in last, once the wait above has shown that the form is loaded. The save
             // button is then left to the row.
             p.shown<QLineEdit>(u"outletName"_s)->setText(u"Bar hồ bơi"_s);
         },
         u"outletSave"_s, "POST", u"/api/v1/restaurant/outlets"_s},
        {"restaurant outlets: delete", openOutlets, u"outletDelete"_s, "POST",
         u"/api/v1/restaurant/outlets/1/delete"_s, true},
        {"restaurant outlets: save an edit",
         [](Program &p) {
             openOutlets(p);
             // Puts outlet 1 into the form. The same `outletSave` button then posts to `outlets/1`
             // instead of `outlets`, which is the difference between this row and the add row. No
             // field is changed, as the loaded values are enough to save.
             p.press(u"outletEdit"_s);
         },
         u"outletSave"_s, "POST", u"/api/v1/restaurant/outlets/1"_s},
        {"restaurant tables: delete an area", openTables, u"areaDelete"_s, "POST",
         u"/api/v1/restaurant/tables/areas/2/delete"_s, true},
        {"restaurant tables: delete a table", openTables, u"tableDelete"_s, "POST",
         u"/api/v1/restaurant/tables/5/delete"_s, true},
        {"restaurant printers: revoke a gateway", openPrinters, u"revokeGateway"_s, "POST",
         u"/api/v1/restaurant/printers/gateways/3/revoke"_s, true},
        {"restaurant printers: delete a printer", openPrinters, u"printerDelete"_s, "POST",
         u"/api/v1/restaurant/printers/items/4/delete"_s, true},
        {"restaurant menu: delete a category", openMenu, u"categoryDelete"_s, "POST",
         u"/api/v1/restaurant/menu/categories/11/delete"_s, true},
        {"restaurant menu: delete a dish", openMenu, u"itemDelete"_s, "POST",
         u"/api/v1/restaurant/menu/items/31/delete"_s, true},
        {"menu options: delete a group", openItemOptions, u"groupDelete"_s, "POST",
         u"/api/v1/restaurant/menu/option-groups/6/delete"_s, true},
        {"menu options: delete an option", openItemOptions, u"optionDelete"_s, "POST",
         u"/api/v1/restaurant/menu/options/8/delete"_s, true},
        {"table reservations: no-show", [](Program &p) { openReservations(p, "confirmed"); },
         u"resvNoShow"_s, "POST", u"/api/v1/restaurant/reservations/1/status"_s, true},
        {"table reservations: cancel", [](Program &p) { openReservations(p, "confirmed"); },
         u"resvCancel"_s, "POST", u"/api/v1/restaurant/reservations/1/status"_s, true},
        {"table reservations: delete", [](Program &p) { openReservations(p, "confirmed"); },
         u"resvDelete"_s, "POST", u"/api/v1/restaurant/reservations/1/delete"_s, true},
        {"restaurant reviews: hide", openReviews, u"reviewHide"_s, "POST",
         u"/api/v1/restaurant/reviews/4/status"_s},
        {"restaurant reviews: resend an invite", openReviews, u"inviteResend"_s, "POST",
         u"/api/v1/restaurant/reviews/invites/9/resend"_s},
        {"restaurant reviews: sync Google", openReviews, u"reviewSyncButton"_s, "POST",
         u"/api/v1/restaurant/reviews/sync-google"_s},
        {"stock items: delete a category",
         [](Program &p) {
             // Unlike the add row, this one needs a category to exist; its id 2 is in the delete
             // path. The button name `categoryDelete` is also used on the menu page, so it is the
             // page shown here that decides which category is deleted.
             loads(p, u"/api/v1/restaurant/inventory/items"_s,
                   json::object{
                       {"items", json::array{}},
                       {"categories", json::array{json::object{{"id", 2}, {"name", "Rau củ"}}}}});
             // No pointer is kept this time, since nothing has to be typed before the press.
             p.showPage(
                 new InventoryItemsPage(Program::everyRight({u"restaurant.inventory.manage"_s}),
                                        u"admin/restaurant/inventory/items"_s, p.repos.rest));
         },
         u"categoryDelete"_s, "POST", u"/api/v1/restaurant/inventory/categories/2/delete"_s, true},
        {"point of sale: split a bill", openOrderTicked, u"splitBillButton"_s, "POST",
         u"/api/v1/restaurant/orders/5/split-bill"_s, false, true, json::object{}, tickAgain},
        {"stock documents: ordered", [](Program &p) { openStockDocument(p, "purchase_order"); },
         u"docOrdered"_s, "POST", u"/api/v1/restaurant/inventory-documents/11/ordered"_s, false,
         true, json::object{}, viewAgain},
        {"stock documents: complete", [](Program &p) { openStockDocument(p, "waste"); },
         u"docComplete"_s, "POST", u"/api/v1/restaurant/inventory-documents/11/complete"_s, true,
         true, json::object{}, viewAgain},
        {"stock documents: cancel", [](Program &p) { openStockDocument(p, "waste"); },
         u"docCancel"_s, "POST", u"/api/v1/restaurant/inventory-documents/11/cancel"_s, true, true,
         json::object{}, viewAgain},
    };
}

} // namespace programtest
