// The rates grid at its two largest shapes: the day grid of 150 rows over 31 days of rates,
// and the month rows of a 500-day range. For each: the time from the answer's bytes to the
// first painted frame of a 1366 × 768 view (decoding, geometry and paint), then the median
// time of a full repaint of the view at each step of a sideways scroll.
//
//   build/default/bench/rates_bench

#include "bench_budget.h"
#include "core/base/json_utils.h"
#include "modules/pms/rates/rates_grid.h"
#include "modules/pms/rates_data.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Appended rather than `literal + std::to_string(n)`: at -O3 GCC 12 takes that sum for an
// overlapping copy (-Wrestrict) and the warning stops the build.
std::string numbered(const char *prefix, int n)
{
    std::string text(prefix);
    text.append(std::to_string(n));
    return text;
}

QByteArray ratesAnswer(int rows, const QDate &from, int days)
{
    json::array headers;
    for (int d = 0; d < days; ++d) {
        const QDate day = from.addDays(d);
        headers.push_back(json::object{{"date", isoDate(day).toStdString()},
                                       {"day", day.day()},
                                       {"dow", day.dayOfWeek() % 7},
                                       {"is_weekend", day.dayOfWeek() >= 6}});
    }
    json::array types;
    json::array gridRows;
    for (int r = 0; r < rows; ++r) {
        types.push_back(
            json::object{{"id", r + 1},
                         {"name", numbered("Phòng hạng ", r + 1)},
                         {"room_type_code", numbered("R", r + 1)},
                         {"total_rooms", 10},
                         {"plans", json::array{json::object{{"id", 1}, {"name", "BAR"}}}}});
        json::array values;
        json::object flags;
        for (int d = 0; d < days; ++d) {
            values.push_back(1250000.0 + 50000.0 * ((r + d) % 7));
            if ((r + d) % 11 == 0)
                flags[isoDate(from.addDays(d)).toStdString()] =
                    json::object{{"ss", 1}, {"cta", d % 2}, {"ctd", 0}};
        }
        gridRows.push_back(json::object{{"room_type_id", r + 1},
                                        {"rate_plan_id", 1},
                                        {"name", numbered("Phòng hạng ", r + 1)},
                                        {"total_rooms", 10},
                                        {"values", std::move(values)},
                                        {"flags", std::move(flags)}});
    }
    json::object data{{"currency", "VND"},
                      {"room_types", std::move(types)},
                      {"grid", json::object{{"show_item", "rates"},
                                            {"headers", std::move(headers)},
                                            {"rows", std::move(gridRows)}}},
                      {"channel", json::object{{"configured", true}}}};
    return jsonText(json::object{{"success", true}, {"data", std::move(data)}});
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

void measure(const char *name, int rows, int days, bool rangeMode)
{
    const QDate from(2026, 12, 1);
    const QByteArray bytes = ratesAnswer(rows, from, days);
    const rates::PendingEdits edits;

    QList<double> firstPaint;
    for (int run = 0; run < 5; ++run) {
        QScrollArea view;
        view.setWidgetResizable(true);
        view.resize(1366, 768);
        view.show();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        const auto parsed = parseJson(bytes);
        const RatesData data = RatesData::fromJson(member(*parsed, "data").as_object());
        auto *grid = new RatesGrid;
        grid->setView({.data = &data,
                       .edits = &edits,
                       .showItem = u"rates"_s,
                       .rangeMode = rangeMode,
                       .canEdit = true});
        view.setWidget(grid);
        // Added to a shown view, the grid must be shown itself; grab() lays out and paints the
        // whole view, children included, as a frame on screen would.
        grid->show();
        (void)view.grab();
        firstPaint.append(clock.nsecsElapsed() / 1e6);
    }

    QScrollArea view;
    view.setWidgetResizable(true);
    view.resize(1366, 768);
    view.show();
    const auto parsed = parseJson(bytes);
    const RatesData data = RatesData::fromJson(member(*parsed, "data").as_object());
    auto *grid = new RatesGrid;
    grid->setView({.data = &data,
                   .edits = &edits,
                   .showItem = u"rates"_s,
                   .rangeMode = rangeMode,
                   .canEdit = true});
    view.setWidget(grid);
    grid->show();
    QApplication::processEvents();
    QScrollBar *bar = grid->dayScroll()->horizontalScrollBar();
    QList<double> times;
    // One frame buffer for every step, as the window's own backing store is reused.
    QPixmap frame(view.size());
    for (int v = bar->minimum(); v <= bar->maximum() && times.size() < 200; v += 24) {
        bar->setValue(v);
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        view.render(&frame);
        times.append(clock.nsecsElapsed() / 1e6);
    }
    std::printf("%-30s answer %.2f MB: first paint %6.1f ms (median of 5), repaint sideways "
                "%5.2f ms (median of %lld)\n",
                name, bytes.size() / 1e6, median(firstPaint), median(times), qint64(times.size()));
    if (!rangeMode)
        benchBudget("rates grid 150 x 31: repaint sideways", median(times), 4);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    measure("day grid 150 rows x 31 days", 150, 31, false);
    measure("month rows of 500 days", 1, 500, true);
    return 0;
}
