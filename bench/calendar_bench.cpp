// The room calendar at two sizes: a large property (1,000 rooms over 92 days, 20,000 bookings)
// and a small hotel (40 rooms over 30 days). For each: the time from the answer's bytes to the
// first painted frame (decoding, rows, layout and paint of a 1400 × 900 view), then the median
// time of a full repaint of the view at each step of a sideways and a downward scroll, with the
// number of bars painted in it.
//
//   build/bench/calendar_bench

#include "bench_budget.h"
#include "core/base/json_utils.h"
#include "modules/pms/calendar/calendar_geometry.h"
#include "modules/pms/calendar/calendar_grid.h"
#include "modules/pms/pms_records.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Generates a calendar answer for a property of a given size and measures how fast it becomes a
// painted grid and how fast that grid repaints. The sizes pass from main() to the measuring
// function, which has the JSON built once and reuses the same bytes for five timed openings and
// one untimed opening that is then scrolled. No server takes part: the bytes go straight through
// the JSON parser and the record decoder into the grid widget. The generator also reports how many
// bookings it really placed, since a room's row can fill up before its quota is reached.
struct Size {
    const char *name;
    int rooms;
    int days;
    int bookings;
};

const char *const kGuests[] = {"Nguyễn Văn An",  "Trần Thị Bích Ngọc", "Lê Hoàng",
                               "Phạm Minh Châu", "John Smith",         "Võ Thị Lan Anh"};
const char *const kSources[] = {"Booking.com", "Agoda", "Expedia", "Website", "Walk-in", "Airbnb"};
const char *const kStatuses[] = {"Confirmed", "Confirmation Pending", "Operational", "Completed"};
const char *const kColors[] = {"#28A745", "#6C757D", "#007BFF", "#17A2B8"};

// Builds floors, bookings by room and daily occupancy separately, then joins them under "data".
// The bookings refer to rooms by id alone, so the two room loops must number rooms alike.
QByteArray calendarAnswer(const Size &size, const QDate &from, int *count)
{
    const int perFloor = 25;
    json::array floors;
    for (int f = 0; f * perFloor < size.rooms; ++f) {
        json::array rooms;
        // The second condition ends the last floor early: 40 rooms make one floor of 25 and one of
        // 15.
        for (int r = 0; r < perFloor && f * perFloor + r < size.rooms; ++r) {
            const int id = (f + 1) * 100 + r + 1;
            rooms.push_back(json::object{{"id", id},
                                         {"room_number", std::to_string(id)},
                                         {"room_type_id", r % 4 + 1},
                                         {"cleaning_status", r % 7 == 0 ? "dirty" : "clean"}});
        }
        floors.push_back(
            json::object{{"floor", std::to_string(f + 1)}, {"rooms", std::move(rooms)}});
    }
    // Bookings laid end to end in each room, 1 to 6 nights, a free night now and then.
    json::object byRoom;
    // Whole division gives 20,000 / 1,000 = 20 bookings a room for the large property and 320 / 40
    // = 8 for the small hotel; the lower bound keeps one booking when there are fewer bookings
    // than rooms.
    const int perRoom = std::max(1, size.bookings / size.rooms);
    int id = 1;
    int bookings = 0;
    for (int i = 0; i < size.rooms; ++i) {
        // Repeats the numbering of the floors above: i = 30 is floor 2, sixth room, so 206. A
        // mismatch would leave bookings keyed to rooms that are not in the answer.
        const int roomId = (i / perFloor + 1) * 100 + i % perFloor + 1;
        json::array list;
        // Rooms start 0, 1 or 2 days before the first shown day, which yields bookings cut off at
        // the left edge.
        int col = -(i % 3);
        for (int k = 0; k < perRoom && col < size.days; ++k, ++id) {
            const int nights = 1 + (id * 7) % 6;
            // Start and span are clipped to the shown days while the dates and nights stay whole.
            // In the large property room i = 2 begins with id 41: col is -2 and nights is 1 + 287
            // % 6 = 6, so the bar starts at 0 with span 4 and is_start_cut is true, though the
            // stay began two days before the range.
            const int s = std::max(col, 0);
            const int span = std::min(col + nights, size.days) - s;
            const QDate in = from.addDays(col);
            list.push_back(json::object{{"id", id},
                                        {"guest_name", kGuests[id % 6]},
                                        {"booking_status", kStatuses[id % 4]},
                                        {"source", kSources[id % 6]},
                                        {"color", kColors[id % 4]},
                                        {"col_start", s},
                                        {"col_span", span},
                                        {"is_start_cut", col < 0},
                                        {"is_end_cut", col + nights > size.days},
                                        {"checkin", isoDate(in).toStdString()},
                                        {"checkout", isoDate(in.addDays(nights)).toStdString()},
                                        {"num_nights", nights},
                                        {"adults", 2},
                                        {"children", id % 3},
                                        {"room_type", "Standard"},
                                        {"room_type_id", i % 4 + 1},
                                        {"amount", 850000.0 * nights},
                                        {"deposit", 0.0}});
            col += nights + (id % 9 == 0 ? 1 : 0);
        }
        // Counted before the next line moves the list away.
        bookings += int(list.size());
        byRoom[std::to_string(roomId)] = std::move(list);
    }
    json::object occupancy;
    for (int d = 0; d < size.days; ++d)
        occupancy[isoDate(from.addDays(d)).toStdString()] = json::object{
            {"rate", 40.0 + d % 50}, {"occupied", size.rooms / 2}, {"total", size.rooms}};
    json::object data{
        {"floors", std::move(floors)},
        {"bookings_by_room", std::move(byRoom)},
        {"rt_lookup",
         json::object{{"1", json::object{{"room_type_code", "STD"}, {"name", "Standard"}}},
                      {"2", json::object{{"room_type_code", "DLX"}, {"name", "Deluxe"}}},
                      {"3", json::object{{"room_type_code", "SUI"}, {"name", "Suite"}}},
                      {"4", json::object{{"room_type_code", "FAM"}, {"name", "Family"}}}}},
        {"occupancy_data", std::move(occupancy)},
        {"monthly_occupancy", 63.7},
        {"monthly_label", "12/2026"}};
    *count = bookings;
    return jsonText(json::object{{"success", true}, {"data", std::move(data)}});
}

// Sorts its own copy, so the caller's samples keep their order; an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

void measure(const Size &size)
{
    const QDate from(2026, 12, 1);
    int bookings = 0;
    // Built outside the clock, so generating the data never counts towards the first paint.
    const QByteArray bytes = calendarAnswer(size, from, &bookings);

    QList<double> firstPaint;
    for (int run = 0; run < 5; ++run) {
        QScrollArea view;
        view.resize(1400, 900);
        view.show();
        // Lets the empty view finish showing itself first, which keeps the window's own start-up
        // out of the figure.
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        const auto parsed = parseJson(bytes);
        const CalendarData data = CalendarData::fromJson(member(*parsed, "data"));
        auto *grid = new CalendarGrid;
        grid->setData(data, from, size.days, from);
        grid->setDayWidth(calendarDayWidth(view.viewport()->width(), size.days));
        // The scroll area takes ownership of the grid here and deletes it when the view goes out
        // of scope at the end of the run.
        view.setWidget(grid);
        // repaint() paints at once, where update() would only post a request and the clock would
        // stop before the painting.
        view.viewport()->repaint();
        firstPaint.append(clock.nsecsElapsed() / 1e6);
    }

    // Full repaints of the view while scrolling.
    QScrollArea view;
    view.resize(1400, 900);
    view.show();
    const auto parsed = parseJson(bytes);
    const CalendarData data = CalendarData::fromJson(member(*parsed, "data"));
    auto *grid = new CalendarGrid;
    grid->setData(data, from, size.days, from);
    // At most 14 days share the 1,250 px, so 92 or 30 days are wider than the view and the
    // horizontal bar gets a range.
    grid->setDayWidth(calendarDayWidth(1400 - 150, std::min(size.days, 14))); // scrolls sideways
    view.setWidget(grid);
    QApplication::processEvents();
    view.viewport()->repaint();

    // Walks a bar from its minimum in fixed steps, up to 200 samples, and returns the median time
    // with the average number of bars per repaint, rounded down. A bar without a range still gives
    // one sample.
    const auto scrollRun = [&](QScrollBar *bar, int step) {
        QList<double> times;
        qint64 bars = 0;
        for (int v = bar->minimum(); v <= bar->maximum() && times.size() < 200; v += step) {
            bar->setValue(v);
            QApplication::processEvents(); // the scroll's own partial update goes first
            QElapsedTimer clock;
            clock.start();
            // Limited to the visible part, so the cost is that of one screen and not of the whole
            // grid.
            grid->repaint(grid->visibleRegion().boundingRect());
            times.append(clock.nsecsElapsed() / 1e6);
            bars += grid->lastPaintedBars();
        }
        return std::pair{median(times), times.isEmpty() ? 0 : bars / times.size()};
    };
    const auto [sideways, sidewaysBars] = scrollRun(view.horizontalScrollBar(), 40);
    // Back to the left edge, so the downward run does not start from wherever the sideways one
    // stopped.
    view.horizontalScrollBar()->setValue(0);
    const auto [down, downBars] = scrollRun(view.verticalScrollBar(), 120);

    std::printf("%-34s %d bookings, answer %.1f MB: first paint %6.1f ms (median of 5)\n",
                size.name, bookings, bytes.size() / 1e6, median(firstPaint));
    // The budget belongs to the large property; the small hotel is just printed.
    if (size.rooms == 1000)
        benchBudget("room calendar 1,000 rooms x 92 days x 20,000 bookings: first paint",
                    median(firstPaint), 60);
    std::printf("%-34s repaint sideways %5.2f ms (%lld bars), down %5.2f ms (%lld bars)\n", "",
                sideways, qint64(sidewaysBars), down, qint64(downBars));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    measure({"1,000 rooms x 92 days", 1000, 92, 20000});
    measure({"40 rooms x 30 days", 40, 30, 320});
    return 0;
}
