// The transport bookings and vehicles pages with 5,000 rows each (neither is paged): the time
// from the request to the first painted frame of a 1366 × 768 window (the answer's bytes over
// loopback, decoding, table and paint), then the median and worst repaint while scrolling.
//
//   build/default/bench/transport_bench

#include "bench_budget.h"
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/kit/web_table.h"
#include "modules/transport/bookings/bookings_page.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/vehicles/vehicles_page.h"
#include "support/test_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 5000;
const char *const kBenchStatuses[] = {"pending",     "confirmed", "assigned",
                                      "in_progress", "completed", "cancelled"};

json::object bookingsAnswer()
{
    json::array rows;
    for (int i = 1; i <= kRows; ++i)
        rows.push_back(json::object{{"id", i},
                                    {"booking_no", "TB-2612-" + std::to_string(10000 + i)},
                                    {"customer_id", i % 50},
                                    {"pickup_datetime", "2026-12-20 08:30:00"},
                                    {"total", 850000 + i},
                                    {"currency", i % 7 ? "VND" : "USD"},
                                    {"payment_status", i % 3 ? "unpaid" : "paid"},
                                    {"status", kBenchStatuses[i % 6]}});
    json::object customers;
    for (int c = 0; c < 50; ++c)
        customers[std::to_string(c)] = "Khách hàng số " + std::to_string(c);
    json::array statuses;
    for (const char *s : kBenchStatuses)
        statuses.push_back(json::string(s));
    return {{"bookings", std::move(rows)},
            {"customers_by_id", std::move(customers)},
            {"statuses", std::move(statuses)}};
}

json::object vehiclesAnswer()
{
    json::array rows;
    const char *const states[] = {"available", "on_trip", "maintenance", "rented"};
    for (int i = 1; i <= kRows; ++i)
        rows.push_back(json::object{{"id", i},
                                    {"registration_no", "43A-" + std::to_string(100000 + i)},
                                    {"brand", "Toyota"},
                                    {"model", "Innova"},
                                    {"year", 2015 + i % 10},
                                    {"vehicle_type_id", 1 + i % 4},
                                    {"color", "Trắng"},
                                    {"status", states[i % 4]}});
    return {{"vehicles", std::move(rows)},
            {"types",
             json::object{
                 {"1", "Xe 4 chỗ"}, {"2", "Xe 7 chỗ"}, {"3", "Xe 16 chỗ"}, {"4", "Limousine"}}}};
}

QCoro::Task<bool> transportBenchNoRefresh()
{
    co_return false;
}

struct Timing {
    double firstPaint = 0;
    double scrollMedian = 0;
    double scrollWorst = 0;
};

Timing measure(QWidget &window, const std::function<QWidget *()> &open)
{
    Timing t;
    QElapsedTimer clock;
    clock.start();
    QWidget *page = open();
    window.layout()->addWidget(page);
    WebTable *table = nullptr;
    while (!(table = page->findChild<WebTable *>(u"transportTable"_s)) || table->rowCount() < kRows)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    window.repaint();
    t.firstPaint = double(clock.nsecsElapsed()) / 1e6;

    auto *scroll = page->findChild<QScrollArea *>();
    std::vector<double> frames;
    for (int i = 1; i <= 60; ++i) {
        QElapsedTimer frame;
        frame.start();
        scroll->verticalScrollBar()->setValue(i * 400);
        window.repaint();
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    t.scrollMedian = frames[frames.size() / 2];
    t.scrollWorst = frames.back();
    delete page;
    QCoreApplication::processEvents();
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestServer server;
    server.on("GET", u"/api/v1/transport/bookings"_s, Reply::ok(bookingsAnswer()));
    server.on("GET", u"/api/v1/transport/vehicles"_s, Reply::ok(vehiclesAnswer()));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return transportBenchNoRefresh(); });
    TransportRepository repo(api);
    QWidget window;
    new QVBoxLayout(&window);
    window.resize(1366, 768);
    window.show();
    const ModuleContext ctx({}, {u"transport.bookings.create"_s, u"transport.bookings.edit"_s,
                                 u"transport.bookings.delete"_s, u"transport.vehicles.manage"_s});

    const auto report = [](const char *name, const std::vector<Timing> &runs) {
        std::vector<double> first;
        double median = 0, worst = 0;
        for (const Timing &t : runs) {
            first.push_back(t.firstPaint);
            median = std::max(median, t.scrollMedian);
            worst = std::max(worst, t.scrollWorst);
        }
        std::sort(first.begin(), first.end());
        std::printf("%s, %d rows: request to first paint median %.1f ms; scroll repaint median "
                    "%.2f ms, worst %.2f ms\n",
                    name, kRows, first[first.size() / 2], median, worst);
        benchBudget((std::string(name) + ", 5,000 rows: request to first paint").c_str(),
                    first[first.size() / 2], 60);
        benchBudget(
            (std::string(name) + ", 5,000 rows: one repaint while scrolling, worst").c_str(), worst,
            4);
    };
    std::vector<Timing> bookings, vehicles;
    for (int run = 0; run < 5; ++run) {
        bookings.push_back(
            measure(window, [&] { return new transport::TransportBookingsPage(ctx, repo); }));
        vehicles.push_back(
            measure(window, [&] { return new transport::TransportVehiclesPage(ctx, repo); }));
    }
    report("bookings page", bookings);
    report("vehicles page", vehicles);
    return 0;
}
