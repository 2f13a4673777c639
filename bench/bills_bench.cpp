// The bill history at its size: one unpaged list of 10,000 bills. The time from the request to
// the first painted frame of a 1366 × 768 window (the answer's bytes over loopback, decoding,
// rows, layout and paint), then the median time of one repaint while the list scrolls.
//
//   build/default/bench/bills_bench

#include "bench_budget.h"
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/bills/bills_page.h"
#include "modules/restaurant/restaurant_repository.h"
#include "support/test_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Serves a generated list of bills from a local test server and pushes a fresh bills page onto a
// page stack for each measurement. Five pages are opened, painted and closed for the first-paint
// figure; a sixth stays open, its loading untimed, and is scrolled for the repaint figure. Both
// phases pump the event loop until the page's table has rows and its scroll area has a range,
// because neither exists right after the push. The stack and the repository are shared by the six
// pages.
const char *const kBillStatuses[] = {"paid", "open", "void", "refunded", "paid"};

json::object billsBenchAnswer(int count)
{
    json::array bills;
    bills.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // For i = 3 this gives HD-100003, a total of 85,000 + 3 × 12,500.5 = 122,501.5 and the
        // status refunded. The minutes run from 10 to 59, so they have two digits without padding.
        json::object bill{{"id", i + 1},
                          {"bill_number", "HD-" + std::to_string(100000 + i)},
                          {"total", 85000.0 + (i % 97) * 12500.5},
                          {"status", kBillStatuses[i % 5]},
                          {"created_at", "2026-12-15 12:" + std::to_string(10 + i % 50)}};
        // Bills with i = 0, 7, 14 and so on carry no table_id, so the answer mixes bills with and
        // without a table.
        if (i % 7)
            bill["table_id"] = 1 + i % 40;
        bills.push_back(std::move(bill));
    }
    return {{"currentOutlet", 1},
            {"outlets", json::array{json::object{{"id", 1}, {"name", "Nhà hàng Sen"}}}},
            {"bills", std::move(bills)}};
}

QCoro::Task<bool> billsBenchNoRefresh()
{
    co_return false;
}

// main() is no coroutine and cannot co_await the push, so it starts this one detached and pumps
// events while the page loads.
QCoro::Task<> billsBenchPush(PageStack *stack, QWidget *page)
{
    co_await stack->push(page);
}

// The table once its rows are in and laid out: the page scrolls over them.
WebTable *billsTableOf(QWidget *page)
{
    auto *table = page->findChild<WebTable *>(u"billsTable"_s);
    // Direct children only, so a scroll area nested deeper cannot be taken for the page's own.
    auto *scroll = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    const bool laidOut = scroll && scroll->verticalScrollBar()->maximum() > 0;
    return table && table->rowCount() > 0 && laidOut ? table : nullptr;
}

// Needs at least one sample; the callers pass 5 and 60. The copy keeps the caller's order, and an
// even count yields the upper middle value, index 30 of 60.
double billsMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestServer server;
    server.on("GET", u"/api/v1/restaurant/bills"_s, Reply::ok(billsBenchAnswer(10000)));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return billsBenchNoRefresh(); });
    RestaurantRepository repo(api);
    PageStack stack;
    stack.resize(1366, 768);
    stack.setFirstPage(new QWidget);
    stack.show();

    std::vector<double> firstPaints;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto *page = new BillsPage({}, u"admin/restaurant/bills"_s, repo);
        runDetached(billsBenchPush(&stack, page));
        while (!billsTableOf(page))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        // Delivers what is still posted, pending layout requests included, so the timed repaint
        // shows the settled geometry.
        QCoreApplication::sendPostedEvents();
        stack.repaint();
        firstPaints.push_back(double(clock.nsecsElapsed()) / 1e6);
        stack.close(page);
        // Deferred deletions have to be asked for by type: processEvents() does not run them when
        // no event loop was entered through exec(), and pages closed that way would pile up across
        // the runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::printf("10,000 bills, request to first paint: median %.1f ms\n", billsMedian(firstPaints));
    benchBudget("10,000 bills: request to first paint", billsMedian(firstPaints), 60);

    auto *page = new BillsPage({}, u"admin/restaurant/bills"_s, repo);
    runDetached(billsBenchPush(&stack, page));
    while (!billsTableOf(page))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::sendPostedEvents();
    stack.repaint();
    auto *scroll = page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    QScrollBar *bar = scroll->verticalScrollBar();
    std::vector<double> repaints;
    for (int i = 1; i <= 60; ++i) {
        QElapsedTimer clock;
        clock.start();
        // Sixty steps cover up to 7,200 px; the clock takes in both the move and the forced paint.
        bar->setValue(bar->value() + 120);
        stack.repaint();
        repaints.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("one repaint while scrolling (120 px a step): median %.2f ms, worst %.2f ms\n",
                billsMedian(repaints), *std::max_element(repaints.begin(), repaints.end()));
    benchBudget("10,000 bills: one repaint while scrolling, worst",
                *std::max_element(repaints.begin(), repaints.end()), 4);
    return 0;
}
