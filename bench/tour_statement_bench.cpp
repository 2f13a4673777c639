// The OTA statement dialog with a month's statement of 5,000 lines: the time from the answer's
// bytes to the painted table (decoding, rows, paint), then the median and worst repaint while
// scrolling. Goals: 300 ms and 16 ms.
//
//   build/default/bench/tour_statement_bench

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/kit/web_table.h"
#include "modules/tour/reconciliation/statement_dialog.h"
#include "modules/tour/tour_repository.h"
#include "support/test_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStatementLines = 5000;

std::string statementBytes()
{
    const char *const results[] = {"matched", "matched", "amount_mismatch", "not_found"};
    json::array lines;
    for (int i = 0; i < kStatementLines; ++i) {
        const double gross = 890000 + (i % 40) * 125000;
        json::object line{{"external_booking_id", "KL-" + std::to_string(7700000 + i)},
                          {"statement_date", "2026-11-" + std::to_string(10 + i % 18)},
                          {"gross_amount", gross},
                          {"commission_amount", gross * 0.15},
                          {"net_amount", gross * 0.85},
                          {"match_status", results[i % 4]}};
        if (i % 4 < 3) {
            line["booking_code"] = "TB-" + std::to_string(100000 + i);
            line["booking_total"] = gross + (i % 4 == 2 ? 200000 : 0);
        }
        lines.push_back(std::move(line));
    }
    const json::object answer{
        {"statement", json::object{{"id", 1}, {"filename", "klook-2026-11.csv"}}},
        {"lines", std::move(lines)}};
    return json::serialize(answer);
}

QCoro::Task<bool> statementBenchNoRefresh()
{
    co_return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestServer server;
    Reply never = Reply::ok();
    server.on("GET", u"/api/v1/tour/reconciliation/1"_s, never.never());
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return statementBenchNoRefresh(); });
    TourRepository repo(api);
    const std::string bytes = statementBytes();

    std::vector<double> firstPaint;
    double scrollMedian = 0, scrollWorst = 0;
    for (int run = 0; run < 5; ++run) {
        StatementDialog dialog(repo, 1);
        dialog.show();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        const json::object answer = json::parse(bytes).as_object();
        dialog._apply(answer);
        QCoreApplication::processEvents();
        dialog.repaint();
        firstPaint.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (dialog.table()->rowCount() != kStatementLines) {
            std::fprintf(stderr, "the table shows %d lines\n", dialog.table()->rowCount());
            return 1;
        }
        auto *scroll = dialog.findChild<QScrollArea *>();
        std::vector<double> frames;
        for (int i = 1; i <= 60; ++i) {
            QElapsedTimer frame;
            frame.start();
            scroll->verticalScrollBar()->setValue(i * 400);
            dialog.repaint();
            frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        }
        std::sort(frames.begin(), frames.end());
        scrollMedian = std::max(scrollMedian, frames[frames.size() / 2]);
        scrollWorst = std::max(scrollWorst, frames.back());
    }
    std::sort(firstPaint.begin(), firstPaint.end());
    std::printf("statement dialog, %d lines: answer bytes to painted table median %.1f ms, "
                "worst %.1f ms; scroll repaint median %.2f ms, worst %.2f ms\n",
                kStatementLines, firstPaint[firstPaint.size() / 2], firstPaint.back(), scrollMedian,
                scrollWorst);
    return 0;
}
