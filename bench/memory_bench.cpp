// Resident memory of the list pages: the unpaged transport bookings list with an answer of some
// 22 MB shown and scrolled through, then 40 visits in turn to the long lists (transport
// bookings and vehicles, stock, items, bills), each opened, drawn and closed, against the
// figure after the first round of visits.
//
//   build/bench/bench/memory_bench

#include "bench_budget.h"
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/bills/bills_page.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/stock/inventory_items_page.h"
#include "modules/restaurant/stock/inventory_stock_page.h"
#include "modules/transport/bookings/bookings_page.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/vehicles/vehicles_page.h"
#include "support/test_server.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <boost/json/serialize.hpp>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The two parts are joined by append, so "TB-2612-" with 100001 gives "TB-2612-100001".
std::string memoryBenchNumbered(const char *prefix, int n)
{
    std::string text(prefix);
    text.append(std::to_string(n));
    return text;
}

// Ids run from 1 to rows and the other varying fields are cycled from the id, so every run gets
// the same payload. Row 60000 becomes "TB-2612-160000" with customer 0, total 910000, currency VND
// (60000 % 7 is 3) and status "pending" (60000 % 6 is 0).
json::object memoryBenchBookings(int rows)
{
    // Rows and the "statuses" list at the end both draw on this array, so no row carries a status
    // that the list lacks. A change in its length must also reach the i % 6 below.
    const char *const statuses[] = {"pending",     "confirmed", "assigned",
                                    "in_progress", "completed", "cancelled"};
    json::array list;
    list.reserve(size_t(rows));
    for (int i = 1; i <= rows; ++i)
        list.push_back(json::object{{"id", i},
                                    {"booking_no", memoryBenchNumbered("TB-2612-", 100000 + i)},
                                    {"customer_id", i % 50},
                                    {"pickup_datetime", "2026-12-20 08:30:00"},
                                    {"dropoff_datetime", "2026-12-20 11:45:00"},
                                    {"pickup_address", "12 Lê Lợi, Quận 1, TP. Hồ Chí Minh"},
                                    {"dropoff_address", "Sân bay Tân Sơn Nhất, ga quốc nội"},
                                    {"notes", "Khách đi cùng trẻ nhỏ, cần ghế trẻ em"},
                                    {"total", 850000 + i},
                                    {"currency", i % 7 ? "VND" : "USD"},
                                    {"payment_status", i % 3 ? "unpaid" : "paid"},
                                    {"status", statuses[i % 6]}});
    // JSON object keys are strings, hence to_string. The keys "0" to "49" cover each value i % 50
    // can take, so every booking finds its customer.
    json::object customers;
    for (int c = 0; c < 50; ++c)
        customers[std::to_string(c)] = memoryBenchNumbered("Khách hàng số ", c);
    json::array states;
    for (const char *s : statuses)
        states.push_back(json::string(s));
    // The arrays are moved in, since copying would duplicate every row, 60,000 of them in the
    // largest call.
    return {{"bookings", std::move(list)},
            {"customers_by_id", std::move(customers)},
            {"statuses", std::move(states)}};
}

// Year cycles through 2015 to 2024 and type through 1 to 4: row 5000 has plate "43A-105000", year
// 2015 and type 1.
json::object memoryBenchVehicles(int rows)
{
    json::array list;
    for (int i = 1; i <= rows; ++i)
        list.push_back(json::object{{"id", i},
                                    {"registration_no", memoryBenchNumbered("43A-", 100000 + i)},
                                    {"brand", "Toyota"},
                                    {"model", "Innova"},
                                    {"year", 2015 + i % 10},
                                    {"vehicle_type_id", 1 + i % 4},
                                    {"color", "Trắng"},
                                    {"status", "available"}});
    return {{"vehicles", std::move(list)}, {"types", json::object{{"1", "Xe 4 chỗ"}}}};
}

// Quantities cycle from 0 to 65 in steps of 1.25, and every fourth row has a minimum of 0, the
// others 10. So i = 3 holds 3.75 against 10, while i = 4 holds 5 against 0. The total value and
// low count are fixed figures, not sums over the rows.
json::object memoryBenchStock(int rows)
{
    json::array list;
    for (int i = 0; i < rows; ++i)
        list.push_back(json::object{{"id", i + 1},
                                    {"category_name", "Gia vị"},
                                    {"code", memoryBenchNumbered("NL", 10000 + i)},
                                    {"name", memoryBenchNumbered("Nguyên liệu số ", i + 1)},
                                    {"stock_unit", "kg"},
                                    {"quantity", (i % 53) * 1.25},
                                    {"min_stock", i % 4 ? 10 : 0},
                                    {"avg_cost", 12000.0 + (i % 89) * 350.5}});
    return {{"outlets", json::array{json::object{{"id", 1}, {"name", "Sen Vàng"}}}},
            {"categories", json::array{}},
            {"current_outlet", 1},
            {"rows", std::move(list)},
            {"expiring", json::array{}},
            {"total_value", 987654321},
            {"low_count", 1234}};
}

// Every eleventh item is inactive, starting with the first, as 0 % 11 is 0. All items point at
// category 1, the one category sent along.
json::object memoryBenchItems(int count)
{
    json::array items;
    for (int i = 0; i < count; ++i)
        items.push_back(json::object{{"id", i + 1},
                                     {"code", memoryBenchNumbered("NL", 10000 + i)},
                                     {"name", memoryBenchNumbered("Nguyên liệu số ", i + 1)},
                                     {"category_id", 1},
                                     {"stock_unit", "lon"},
                                     {"min_stock", 48},
                                     {"last_cost", 15500},
                                     {"is_active", i % 11 ? 1 : 0}});
    return {{"items", std::move(items)},
            {"categories", json::array{json::object{{"id", 1}, {"name", "Nhóm 1"}}}}};
}

// Totals cycle through 97 values from 85000 to 1285048, and table ids through 1 to 40.
json::object memoryBenchBills(int count)
{
    json::array bills;
    for (int i = 0; i < count; ++i)
        bills.push_back(json::object{{"id", i + 1},
                                     {"bill_number", memoryBenchNumbered("HD-", 100000 + i)},
                                     {"total", 85000.0 + (i % 97) * 12500.5},
                                     {"status", "paid"},
                                     {"created_at", "2026-12-15 12:30"},
                                     {"table_id", 1 + i % 40}});
    return {{"currentOutlet", 1},
            {"outlets", json::array{json::object{{"id", 1}, {"name", "Nhà hàng Sen"}}}},
            {"bills", std::move(bills)}};
}

// The second field of statm counts resident pages, and the factor 4096 holds for 4 KiB pages:
// 51200 pages give 200 MiB. A result of 0 means the file could not be read or split, not a
// measurement. Nothing is trimmed here, so a caller that wants freed heap left out must call
// malloc_trim first.
double residentMiB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}

QCoro::Task<bool> memoryBenchNoRefresh()
{
    co_return false;
}

// Wraps the awaited push in a task that runDetached can take, as visit() and main() are plain
// functions and cannot await. The coroutine keeps only the two pointers, so stack and page must
// stay alive until the push is done.
QCoro::Task<> memoryBenchPush(PageStack *stack, QWidget *page)
{
    co_await stack->push(page);
}

// Opens the page, waits for its table, draws it scrolled to the end and closes it.
void visit(PageStack &stack, QWidget *page, const QString &tableName)
{
    // The push only advances while events are processed, which the wait loop below does.
    runDetached(memoryBenchPush(&stack, page));
    WebTable *table = nullptr;
    // The table is looked up on each pass because it may not exist yet, and the || keeps
    // rowCount() from running on null. There is no time limit: a list that stays empty would hold
    // the bench here, so each stubbed answer needs at least one row.
    while (!(table = page->findChild<WebTable *>(tableName)) || table->rowCount() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // Posted events such as layout requests go out first, so that the repaint, which paints at
    // once, draws the settled geometry.
    QCoreApplication::sendPostedEvents();
    stack.repaint();
    if (auto *scroll = page->findChild<QScrollArea *>()) {
        QScrollBar *bar = scroll->verticalScrollBar();
        // About twenty steps down the list: a maximum of 4000 gives a step of 200 and 21 frames.
        // qMax keeps the step at 1 for maxima below 20, where a step of 0 would loop forever.
        for (int v = 0; v <= bar->maximum(); v += qMax(1, bar->maximum() / 20)) {
            bar->setValue(v);
            stack.repaint();
        }
    }
    stack.close(page);
    // processEvents() alone can leave objects given to deleteLater() waiting, so their deletion is
    // forced here. Otherwise closed pages could pile up over the visits and count as growth. The
    // page pointer must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int bigRows = 60000;
    // This object stays alive through main and the server runs in the same process, so their
    // memory is part of every resident figure below.
    const json::object big = memoryBenchBookings(bigRows);
    // Size of the payload in decimal megabytes, whereas the memory figures are in MiB of 1048576
    // bytes.
    const double answerMB = double(json::serialize(big).size()) / 1e6;
    TestServer server;
    server.on("GET", u"/api/v1/transport/bookings"_s, Reply::ok(big));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return memoryBenchNoRefresh(); });
    // Locals are destroyed in reverse order, so the stack declared further down goes before the
    // repositories, and they go before the client they were built on.
    TransportRepository transport(api);
    RestaurantRepository restaurant(api);
    PageStack stack;
    stack.resize(1366, 768);
    stack.setFirstPage(new QWidget);
    stack.show();
    QCoreApplication::processEvents();
    const ModuleContext ctx({}, {u"transport.bookings.create"_s, u"transport.bookings.edit"_s,
                                 u"transport.bookings.delete"_s, u"transport.vehicles.manage"_s,
                                 u"restaurant.inventory.manage"_s});
    // Read once the window is up and its first events are handled, so its setup does not count as
    // the list's cost.
    const double before = residentMiB();
    double peak = 0;
    {
        auto *page = new transport::TransportBookingsPage(ctx, transport);
        runDetached(memoryBenchPush(&stack, page));
        WebTable *table = nullptr;
        // Waits for all 60,000 rows, where visit() is content with the first, because the reading
        // must cover the complete list.
        while (!(table = page->findChild<WebTable *>(u"transportTable"_s)) ||
               table->rowCount() < bigRows)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        QCoreApplication::sendPostedEvents();
        stack.repaint();
        // A single reading with the page still open, not a running maximum.
        peak = residentMiB();
        stack.close(page);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::printf("unpaged transport list, %d rows, answer %.1f MB: resident %.1f MiB shown "
                "(%.1f MiB before)\n",
                bigRows, answerMB, peak, before);
    // The budget gets the whole process's figure; the one from before the page opened is printed
    // but not subtracted.
    benchBudget("unpaged transport list, 22 MB answer: resident memory", peak, 300, "MiB");

    server.on("GET", u"/api/v1/transport/bookings"_s, Reply::ok(memoryBenchBookings(5000)));
    server.on("GET", u"/api/v1/transport/vehicles"_s, Reply::ok(memoryBenchVehicles(5000)));
    server.on("GET", u"/api/v1/restaurant/inventory/stock"_s, Reply::ok(memoryBenchStock(5000)));
    server.on("GET", u"/api/v1/restaurant/inventory/items"_s, Reply::ok(memoryBenchItems(5000)));
    server.on("GET", u"/api/v1/restaurant/bills"_s, Reply::ok(memoryBenchBills(10000)));
    // Each entry pairs the object name visit() searches for with a factory, since a page is closed
    // after its visit and the next needs a new one. The lambdas capture by reference, so ctx and
    // the repositories must outlive this list.
    const std::vector<std::pair<QString, std::function<QWidget *()>>> pages{
        {u"transportTable"_s, [&] { return new transport::TransportBookingsPage(ctx, transport); }},
        {u"transportTable"_s, [&] { return new transport::TransportVehiclesPage(ctx, transport); }},
        {u"stockTable"_s,
         [&] { return new InventoryStockPage(u"admin/restaurant/inventory/stock"_s, restaurant); }},
        {u"itemsTable"_s,
         [&] {
             return new InventoryItemsPage(ctx, u"admin/restaurant/inventory/items"_s, restaurant);
         }},
        {u"billsTable"_s,
         [&] { return new BillsPage({}, u"admin/restaurant/bills"_s, restaurant); }},
    };
    double first = 0;
    for (int v = 0; v < 40; ++v) {
        // Forty visits over five entries make eight rounds; v = 7, for example, picks entry 2, the
        // stock page.
        const auto &[table, make] = pages[size_t(v) % pages.size()];
        visit(stack, make(), table);
        // Hands free heap back to the system, so the reading shows memory still held and not what
        // the allocator keeps for reuse.
        malloc_trim(0);
        // True at v = 4, when each page has been opened once. What is set up only on first use is
        // then already in the baseline, and the 35 visits that follow should add little.
        if (v == int(pages.size()) - 1)
            first = residentMiB();
    }
    const double last = residentMiB();
    std::printf("40 visits to %zu list pages: resident %.1f MiB after the first round, %.1f MiB "
                "after the last\n",
                pages.size(), first, last);
    // A ratio, not a difference: 200 MiB growing to 208 gives 1.04, under the 1.05 limit, while
    // 212 gives 1.06, over it.
    benchBudget("40 page visits: resident memory over the first round's", last / first, 1.05, "x");
    return 0;
}
