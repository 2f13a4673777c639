// The stock pages at a chain's size, unpaged: a stock answer of 5,000 rows with 200 expiring lots,
// and an items answer of 5,000 items. For each, the time from the request to the first painted
// frame of a 1366 × 768 window (the answer's bytes over loopback, decoding, rows, layout and
// paint), then the median time of one repaint while the page scrolls.
//
//   build/default/bench/stock_bench

#include "bench_budget.h"
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/stock/inventory_items_page.h"
#include "modules/restaurant/stock/inventory_stock_page.h"
#include "support/test_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Measures two unpaged list pages against large canned answers: the first paint of a new page,
// then single repaints while it scrolls. The answer builders run once in main, before any timing,
// and the TestServer returns their JSON to pages that load through one RestaurantRepository.
// stockBenchRun does both measurements for whichever page its factory makes, and uses
// stockBenchTable to tell when the rows are in and laid out. Results are printed and also passed
// to benchBudget. The pages share one PageStack, so each is closed before the next is pushed.
json::object stockBenchAnswer(int rows, int lots)
{
    json::array list;
    list.reserve(size_t(rows));
    // Quantities cycle from 0 to 65 in steps of 1.25, and each fourth row has a minimum of 0 while
    // the others have 10. Row i = 1 holds 1.25 against 10, row i = 8 holds 10 against 0, so rows
    // below and above their minimum are mixed.
    for (int i = 0; i < rows; ++i)
        list.push_back(json::object{{"id", i + 1},
                                    {"category_name", "Gia vị"},
                                    {"code", "NL" + std::to_string(10000 + i)},
                                    {"name", "Nguyên liệu số " + std::to_string(i + 1)},
                                    {"stock_unit", "kg"},
                                    {"quantity", (i % 53) * 1.25},
                                    {"min_stock", i % 4 ? 10 : 0},
                                    {"avg_cost", 12000.0 + (i % 89) * 350.5}});
    json::array expiring;
    // Lots reuse the names of the first stock rows, so lot i belongs to the item with id i + 1.
    for (int i = 0; i < lots; ++i)
        expiring.push_back(json::object{{"name", "Nguyên liệu số " + std::to_string(i + 1)},
                                        {"lot_no", "LO-" + std::to_string(i)},
                                        {"quantity", 2.5},
                                        {"stock_unit", "kg"},
                                        {"expiry_date", "2026-12-18"},
                                        {"doc_number", "NK-" + std::to_string(2000 + i)}});
    // The total value and the low count are fixed figures, not sums over the rows; changing the
    // rows does not change them.
    return {{"outlets", json::array{json::object{{"id", 1}, {"name", "Sen Vàng – Quận 1"}}}},
            {"categories", json::array{json::object{{"id", 1}, {"name", "Gia vị"}}}},
            {"current_outlet", 1},
            {"rows", std::move(list)},
            {"expiring", std::move(expiring)},
            {"total_value", 987654321},
            {"low_count", 1234}};
}

// Category ids run from 1 to 4 and match the four categories built below. Each third item has no
// purchase unit and each eleventh is inactive, so the rows are not all alike.
json::object itemsBenchAnswer(int count)
{
    json::array items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        items.push_back(json::object{{"id", i + 1},
                                     {"code", "NL" + std::to_string(10000 + i)},
                                     {"name", "Nguyên liệu số " + std::to_string(i + 1)},
                                     {"category_id", 1 + i % 4},
                                     {"stock_unit", "lon"},
                                     {"purchase_unit", i % 3 ? "thùng" : ""},
                                     {"purchase_factor", 24},
                                     {"min_stock", 48},
                                     {"last_cost", 15500},
                                     {"is_active", i % 11 ? 1 : 0}});
    json::array categories;
    for (int c = 1; c <= 4; ++c)
        categories.push_back(json::object{{"id", c}, {"name", "Nhóm " + std::to_string(c)}});
    return {{"items", std::move(items)}, {"categories", std::move(categories)}};
}

QCoro::Task<bool> stockBenchNoRefresh()
{
    co_return false;
}

QCoro::Task<> stockBenchPush(PageStack *stack, QWidget *page)
{
    co_await stack->push(page);
}

// The table once its rows are in and laid out: the page scrolls over them.
WebTable *stockBenchTable(QWidget *page, const QString &name)
{
    auto *table = page->findChild<WebTable *>(name);
    // Only a direct child counts, so a scroll area nested deeper in the page cannot be taken for
    // the one that scrolls the page.
    auto *scroll = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    // The scroll bar has a range only when the content is taller than the view. A page whose rows
    // all fit the window would therefore never count as ready, and the waiting loops would not
    // end.
    const bool laidOut = scroll && scroll->verticalScrollBar()->maximum() > 0;
    return table && table->rowCount() > 0 && laidOut ? table : nullptr;
}

// Needs at least one value; the 60 repaints give the 31st smallest.
double stockBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// `make` must return a new page at each call: it is called five times for the first paints and
// once more for the scrolling.
void stockBenchRun(PageStack &stack, const char *what, const QString &tableName,
                   const std::function<QWidget *()> &make)
{
    std::vector<double> firstPaints;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        QWidget *page = make();
        runDetached(stockBenchPush(&stack, page));
        while (!stockBenchTable(page, tableName))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        // Delivers what is still queued, such as layout requests, so that the repaint shows the
        // page in its final layout.
        QCoreApplication::sendPostedEvents();
        stack.repaint();
        firstPaints.push_back(double(clock.nsecsElapsed()) / 1e6);
        stack.close(page);
        // Deferred deletions are asked for by type, because processEvents() called outside a
        // running event loop can leave them queued. Otherwise thousands of old rows could still be
        // in memory, or be torn down, during the next run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::printf("%s, request to first paint: median %.1f ms\n", what,
                stockBenchMedian(firstPaints));
    // First paint is judged by its median, so one slow run of the five does not decide it, whereas
    // scrolling below is judged by its worst step, since a single late frame is visible.
    benchBudget((std::string(what) + ": request to first paint").c_str(),
                stockBenchMedian(firstPaints), 60);

    // This page is loaded and painted once before any timing, so the steps below measure scrolling
    // alone.
    QWidget *page = make();
    runDetached(stockBenchPush(&stack, page));
    while (!stockBenchTable(page, tableName))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::sendPostedEvents();
    stack.repaint();
    auto *scroll = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    QScrollBar *bar = scroll->verticalScrollBar();
    std::vector<double> repaints;
    // Sixty steps of 120 px cover 7,200 px. setValue() stops at the bar's maximum, so the content
    // must be at least that much taller than the view, or the last steps would repaint without
    // moving.
    for (int i = 1; i <= 60; ++i) {
        QElapsedTimer clock;
        clock.start();
        bar->setValue(bar->value() + 120);
        // Painted at once and not left to the event loop, so each reading holds exactly one step.
        stack.repaint();
        repaints.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("%s, one repaint while scrolling (120 px a step): median %.2f ms, worst %.2f ms\n",
                what, stockBenchMedian(repaints),
                *std::max_element(repaints.begin(), repaints.end()));
    benchBudget((std::string(what) + ": one repaint while scrolling, worst").c_str(),
                *std::max_element(repaints.begin(), repaints.end()), 4);
    stack.close(page);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestServer server;
    server.on("GET", u"/api/v1/restaurant/inventory/stock"_s,
              Reply::ok(stockBenchAnswer(5000, 200)));
    server.on("GET", u"/api/v1/restaurant/inventory/items"_s, Reply::ok(itemsBenchAnswer(5000)));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return stockBenchNoRefresh(); });
    RestaurantRepository repo(api);
    PageStack stack;
    // The window's size decides how much is painted in each frame, so figures compare only between
    // runs of the same size.
    stack.resize(1366, 768);
    stack.setFirstPage(new QWidget);
    stack.show();

    stockBenchRun(stack, "5,000 stock rows and 200 lots", u"stockTable"_s, [&repo] {
        return new InventoryStockPage(u"admin/restaurant/inventory/stock"_s, repo);
    });
    const QStringList manage{u"restaurant.inventory.manage"_s};
    // The permission list is captured by value and the repository by reference, so the repository
    // must outlive the run.
    stockBenchRun(stack, "5,000 items", u"itemsTable"_s, [&repo, manage] {
        return new InventoryItemsPage(ModuleContext({}, manage),
                                      u"admin/restaurant/inventory/items"_s, repo);
    });
    return 0;
}
