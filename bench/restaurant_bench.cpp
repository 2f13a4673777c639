// The point of sale at its large sizes: a board of 200 tables in 8 areas, and an order of 80
// items against a menu of 400 dishes with options. For each: the time from the request to the
// first painted frame of a 1366 × 768 window (the answer's bytes over loopback, decoding, widgets,
// layout and paint), then for the order the median time of ticking an item's box until the
// window has painted what changed.
//
//   build/default/bench/restaurant_bench

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "modules/restaurant/pos/pos_order_page.h"
#include "modules/restaurant/pos/pos_page.h"
#include "modules/restaurant/restaurant_repository.h"
#include "support/test_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Times two pages end to end against canned JSON that a TestServer hands out over HTTP. The two
// answer builders make the payloads once, main registers them by path, and each page fetches its
// own through the shared RestaurantRepository. firstPaint pushes a new page on the one PageStack,
// runs the event loop until a widget named after the last record exists, then repaints and closes
// the page. After seven alternating runs, one more order page stays open for the checkbox ticks.
// The waits process events instead of blocking, because the replies and the coroutines need the
// event loop to move on.
const char *const kStatuses[] = {"available", "occupied", "reserved", "cleaning"};

// Ids run on from 1 across the areas, so 200 tables give 8 areas of 25 and a last id of 200, the
// one main waits for as posTile_200.
json::object boardAnswer(int tables)
{
    json::array areas;
    const int perArea = 25;
    // The outer loop stops once an area's first index reaches `tables`, and the inner bound trims
    // the last area: 60 tables would give 25, 25 and 10.
    for (int a = 0; a * perArea < tables; ++a) {
        json::array list;
        for (int i = 0; i < perArea && a * perArea + i < tables; ++i) {
            const int id = a * perArea + i + 1;
            json::object info;
            // The same i % 4 picks the status below, so the details agree with it: 1 is occupied
            // and carries an order, 2 is reserved and carries a reservation, while 0 and 3 keep an
            // empty object.
            if (i % 4 == 1)
                info["order"] = json::object{{"id", 1000 + id}, {"guest_name", "Anh Minh"}};
            if (i % 4 == 2)
                info["reservation"] = json::object{{"time", "19:30"}, {"guest_name", "Chị Lan"}};
            list.push_back(json::object{{"id", id},
                                        {"name", "Bàn " + std::to_string(id)},
                                        {"capacity", 2 + i % 6},
                                        {"status", kStatuses[i % 4]},
                                        {"info", std::move(info)}});
        }
        areas.push_back(
            json::object{{"name", "Khu " + std::to_string(a + 1)}, {"tables", std::move(list)}});
    }
    return {{"outlets", json::array{json::object{{"id", 1}, {"name", "Nhà hàng Sen"}}}},
            {"currentOutlet", 1},
            {"areas", std::move(areas)},
            {"openTakeaway", json::array{}}};
}

// Dishes are spread over ten categories by integer division, so `dishes` should be a multiple of
// ten: 400 gives 40 in each, and 405 would still give 400 in all.
json::object orderAnswer(int items, int dishes)
{
    json::array list;
    // The remainders mix the rows: quantities go 1, 2, 3, each fifth item has a discount and each
    // fourth a note. Items with an odd id are confirmed, those with an even id are new.
    for (int i = 0; i < items; ++i)
        list.push_back(
            json::object{{"id", i + 1},
                         {"name_snapshot", "Phở bò tái " + std::to_string(i + 1)},
                         {"qty", 1 + i % 3},
                         {"price_snapshot", 65000.0},
                         {"options", json::array{json::object{{"option_name_snapshot", "Thêm bò"},
                                                              {"price_delta_snapshot", 15000}}}},
                         {"line_discount_amount", i % 5 == 0 ? 5000 : 0},
                         {"notes", i % 4 == 0 ? "Ít hành" : ""},
                         {"kitchen_status", i % 2 ? "new" : "confirmed"},
                         {"is_voided", 0},
                         {"bill_id", nullptr}});
    json::array categories;
    json::object menuData;
    for (int c = 0; c < 10; ++c) {
        json::array menu;
        for (int d = 0; d < dishes / 10; ++d) {
            // Each category takes a block of 100 ids, so category 2 starts at 201. Ids stay unique
            // up to 100 dishes a category.
            const int id = c * 100 + d + 1;
            menu.push_back(json::object{
                {"id", id}, {"name", "Món " + std::to_string(id)}, {"base_price", 45000}});
            // Keyed by the dish id as text, since JSON object keys are strings. Option ids derive
            // from the dish, so dish 201 has option 2011.
            menuData[std::to_string(id)] = json::object{
                {"groups", json::array{json::object{
                               {"name", "Cỡ"},
                               {"options", json::array{json::object{{"id", id * 10 + 1},
                                                                    {"name", "Lớn"},
                                                                    {"price_delta", 10000}}}}}}}};
        }
        categories.push_back(
            json::object{{"name", "Nhóm " + std::to_string(c + 1)}, {"items", std::move(menu)}});
    }
    // The unbilled count equals the number of items because each item above has a null bill_id and
    // there are no bills.
    return {{"order", {{"status", "open"}, {"walkin_name", ""}}},
            {"table", {{"name", "Bàn 1"}}},
            {"outlet", {{"name", "Nhà hàng Sen"}}},
            {"items", std::move(list)},
            {"categories", std::move(categories)},
            {"menuData", std::move(menuData)},
            {"bills", json::array{}},
            {"unbilledCount", items}};
}

// ApiClient wants an awaitable refresh callback; this one finishes at once with false.
QCoro::Task<bool> benchNoRefresh()
{
    co_return false;
}

// The coroutine holds only the two pointers, so the stack and the page must outlive the push.
QCoro::Task<> benchPush(PageStack *stack, QWidget *page)
{
    co_await stack->push(page);
}

// Milliseconds from `open` until `ready` holds and the window has painted.
double firstPaint(PageStack &stack, const std::function<QWidget *()> &open,
                  const std::function<bool(QWidget *)> &ready)
{
    // Started before open(), so building the page counts as part of the time.
    QElapsedTimer clock;
    clock.start();
    QWidget *page = open();
    runDetached(benchPush(&stack, page));
    // The loop has no time limit, so `ready` must test for something the answer is sure to
    // produce.
    while (!ready(page))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // repaint() paints at once instead of queueing an update, which keeps the painting inside the
    // measured time.
    stack.repaint();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // The time is already taken, so closing the page and handling the events it leaves behind are
    // not counted.
    stack.close(page);
    QCoreApplication::processEvents();
    return ms;
}

// Sorts its own copy and needs at least one value. With an even count it gives the upper of the
// middle two: for 40 ticks, the 21st smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestServer server;
    server.on("GET", u"/api/v1/restaurant/orders/board"_s, Reply::ok(boardAnswer(200)));
    server.on("GET", u"/api/v1/restaurant/orders/5"_s, Reply::ok(orderAnswer(80, 400)));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return benchNoRefresh(); });
    RestaurantRepository repo(api);
    PageStack stack;
    stack.resize(1366, 768);
    stack.setFirstPage(new QWidget);
    stack.show();
    const ModuleContext ctx({}, {u"restaurant.orders.manage"_s, u"restaurant.order_void.manage"_s});

    std::vector<double> board, order;
    for (int run = 0; run < 7; ++run) {
        board.push_back(firstPaint(
            stack, [&] { return new PosPage(ctx, u"admin/restaurant/orders"_s, repo); },
            [](QWidget *p) { return p->findChild<QWidget *>(u"posTile_200"_s) != nullptr; }));
        order.push_back(firstPaint(
            stack, [&] { return new PosOrderPage(repo, ctx, 5); },
            [](QWidget *p) { return p->findChild<QWidget *>(u"itemBox_80"_s) != nullptr; }));
    }
    std::printf("board of 200 tables, request to first paint: median %.1f ms\n", median(board));
    std::printf("order of 80 items, 400 dishes, request to first paint: median %.1f ms\n",
                median(order));

    auto *page = new PosOrderPage(repo, ctx, 5);
    runDetached(benchPush(&stack, page));
    while (!page->findChild<QCheckBox *>(u"itemBox_80"_s))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    stack.repaint();
    std::vector<double> ticks;
    for (int i = 1; i <= 40; ++i) {
        // i from 1 to 40 gives the ids 1, 3, 5 up to 79, so each click lands on a different box,
        // and each of those items is a confirmed one.
        auto *box = page->findChild<QCheckBox *>(u"itemBox_"_s + QString::number(i * 2 - 1));
        QElapsedTimer clock;
        clock.start();
        box->click();
        // Posted events go first, then the rest of the queue, so that updates the click has merely
        // scheduled are carried out before the clock is read.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ticks.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("tick of an item's box to painted: median %.2f ms, worst %.2f ms\n", median(ticks),
                *std::max_element(ticks.begin(), ticks.end()));
    return 0;
}
