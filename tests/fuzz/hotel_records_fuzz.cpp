// Arbitrary JSON through the hotel records (calendar, booking list, form lookups, paged rows,
// status results) and the calendar's geometry over every bar it would draw. Aborts on a bar
// that is not finite or a booking page with more rows than a page holds.
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/pms/calendar/calendar_geometry.h"
#include "modules/pms/pms_records.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

void drawBars(const QList<json::object> &bookings, int days)
{
    for (const json::object &b : bookings) {
        const QRectF r = calendarBarRect(b, days, calendarDayWidth(1366, days));
        require(std::isfinite(r.left()) && std::isfinite(r.width()) && r.width() >= 8);
        calendarHex(asStr(member(b, "color")));
    }
}

template<typename Read>
void tryRead(Read read)
{
    try {
        read();
    } catch (const MalformedAnswer &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto v = parseJson(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!v)
        return 0;
    const int days = int(size % 120);
    tryRead([&] {
        const CalendarData calendar = CalendarData::fromJson(*v);
        for (const auto &list : calendar.bookingsByRoom())
            drawBars(list, days);
        drawBars(calendar.unassigned(), days);
        calendarRoomIdOf(calendar, qint64(size));
    });
    tryRead([&] {
        const BookingPage page = BookingPage::fromJson(*v, 1);
        require(page.perPage() >= 1 && page.bookings().size() <= 25);
    });
    tryRead([&] { BookingFormMeta::fromJson(*v); });
    tryRead([&] { require(PagedRows::fromJson(*v).perPage() >= 1); });
    tryRead([&] { StatusChangeResult::fromJson(*v); });
    calendarDayCount(QDate(2026, 1, 1), QDate(2026, 1, 1).addDays(qint64(size) * 1000003));
    return 0;
}
