#pragma once

// The one-click writes of the restaurant and point-of-sale pages in the one-write table.

#include "write_rows.h"

#include "core/clock.h"
#include "modules/restaurant/pos/pos_order_page.h"
#include "modules/restaurant/pos/pos_page.h"
#include "modules/restaurant/reservations/reservations_page.h"
#include "modules/restaurant/reviews/reviews_page.h"
#include "modules/restaurant/stock/inventory_items_page.h"

namespace programtest {

using namespace Qt::StringLiterals;

inline json::object posOrderAnswer()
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

inline void openOrder(Program &p)
{
    loads(p, u"/api/v1/restaurant/orders/5"_s, posOrderAnswer());
    const ModuleContext ctx = Program::everyRight({u"restaurant.orders.manage"_s});
    runDetached(ended(pushPage(p.first, new PosOrderPage(p.repos.rest, ctx, 5))));
}

inline std::vector<WriteRow> restaurantWriteRows()
{
    return {
        {"restaurant reviews: approve",
         [](Program &p) {
             loads(p, u"/api/v1/restaurant/reviews"_s,
                   json::object{{"outlets", json::array{json::object{{"id", 1}, {"name", "Sen"}}}},
                                {"reviews",
                                 json::array{json::object{
                                     {"id", 4}, {"guest_name", "Chị Hoa"}, {"status", "pending"}}}},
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
    };
}

} // namespace programtest
