// Decoding and showing the large answers: the room calendar (300 rooms, 92 days, 6,000
// bookings) and a booking list page of 10,000 rows.

#include "core/base/json_utils.h"
#include "core/kit/web_table.h"
#include "modules/pms/pms_records.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Measures two separate costs with Google Benchmark: decoding a generated calendar answer into
// records, and building, showing and grabbing a table of generated rows. The calendar JSON is made
// once before its timed loop, whereas the table benchmark creates its rows inside the loop, so
// their cost is part of its figure. main() creates the QApplication before running the benchmarks,
// because the table is a widget.
QByteArray calendarAnswer()
{
    json::object data;
    json::array floors;
    for (int f = 1; f <= 10; ++f) {
        json::array rooms;
        for (int r = 1; r <= 30; ++r)
            rooms.push_back(json::object{{"id", f * 100 + r},
                                         {"room_number", std::to_string(f * 100 + r)},
                                         {"room_type_id", r % 4 + 1},
                                         {"cleaning_status", "clean"}});
        floors.push_back(json::object{{"floor", std::to_string(f)}, {"rooms", std::move(rooms)}});
    }
    data["floors"] = std::move(floors);
    json::object byRoom;
    const QDate start(2026, 12, 1);
    for (int b = 0; b < 6000; ++b) {
        // The first 300 bookings visit each room once and later blocks repeat that, giving 20 a
        // room. For b = 45 the room is 6 × 100 + 4 + 1 = 605.
        const int room = (b % 10 + 1) * 100 + (b / 10) % 30 + 1;
        // Each block starts 4 days after the previous one and stays last 3 nights, so bookings in
        // a room never overlap: b = 900 runs from 13 to 16 December.
        const QDate in = start.addDays((b / 300) * 4 % 88);
        json::object booking{{"id", b + 1},
                             {"guest_name", "Nguyễn Văn An"},
                             {"status", "Confirmed"},
                             {"source", "Booking.com"},
                             {"checkin", isoDate(in).toStdString()},
                             {"checkout", isoDate(in.addDays(3)).toStdString()},
                             {"total", 2400000.0}};
        // Indexing a new key inserts a null value, which must become an array before get_array()
        // is used on it.
        json::value &list = byRoom[std::to_string(room)];
        if (!list.is_array())
            list = json::array{};
        list.get_array().push_back(std::move(booking));
    }
    data["bookings_by_room"] = std::move(byRoom);
    return jsonText(json::object{{"success", true}, {"data", std::move(data)}});
}

void calendarDecode(benchmark::State &state)
{
    const QByteArray text = calendarAnswer();
    for (auto _ : state) {
        const auto parsed = parseJson(text);
        CalendarData c = CalendarData::fromJson(member(*parsed, "data"));
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(calendarDecode)->Unit(benchmark::kMillisecond);

void bookingListShown(benchmark::State &state)
{
    for (auto _ : state) {
        QList<WebRow> rows;
        rows.reserve(10000);
        for (int i = 0; i < 10000; ++i)
            rows.append({u"BK%1"_s.arg(i), u"Trần Thị Bích %1"_s.arg(i),
                         WebCell::badge(u"Đã xác nhận"_s, QColor(0xFF2E7D32)),
                         formatMoney(2400000.0 + i)});
        WebTable table({{u"Mã"_s, 1}, {u"Khách"_s, 2}, {u"Trạng thái"_s, 1}, {u"Tổng"_s, 1}},
                       std::move(rows));
        table.resize(1200, 800);
        table.show();
        QApplication::processEvents();
        // grab() renders the table into a pixmap, so painting is timed even without a visible
        // screen.
        benchmark::DoNotOptimize(table.grab());
    }
}
// A fixed count replaces the library's own choice of how many iterations to run.
BENCHMARK(bookingListShown)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Takes the library's own flags out of the command line before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
