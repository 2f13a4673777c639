/*
 * Holds the calendar's arithmetic and captions, free of widgets. A booking's column offsets become
 * a span in day units, and the span times the day width becomes a pixel rectangle, so a change of
 * width needs only the second step. The rest picks occupancy colours, words the date range and
 * finds a booking's room.
 */
#include "modules/pms/calendar/calendar_geometry.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/color_utils.h"
#include "modules/pms/pms_records.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

int calendarDayCount(const QDate &from, const QDate &to)
{
    // Bounded so the int never wraps; callers refuse anything past kCalendarMaxDays anyway.
    const qint64 between = from.isValid() && to.isValid() ? from.daysTo(to) : 0;
    // Both ends count: 1 to 3 May gives 3. Invalid dates give 1, reversed ones 0, and an overlong
    // range kCalendarMaxDays + 1, which callers can still tell from a permitted one.
    return int(std::clamp<qint64>(between, -1, kCalendarMaxDays)) + 1;
}

double calendarDayWidth(double availableWidth, int days)
{
    // Also keeps the division below from meeting zero.
    if (days < 1)
        return 38;
    return std::clamp((availableWidth - kCalendarLabelWidth) / days, 38.0, 400.0);
}

CalendarBarSpan calendarBarSpan(const boost::json::object &booking, int days)
{
    // Server offsets are clamped to the shown columns before any arithmetic.
    const qint64 columns = std::clamp(days, 1, kCalendarMaxDays);
    // A bar outside the columns stays outside.
    const qint64 start =
        std::clamp<qint64>(asInt(member(booking, "col_start")).value_or(0), -columns, columns);
    // The span stops at the last column: with 7 columns, start 5 allows 2 and start -2 allows 9.
    // It is at least 1, even for a start past the end.
    const qint64 span = std::clamp<qint64>(asInt(member(booking, "col_span")).value_or(1), 1,
                                           std::max<qint64>(1, columns - start));
    const bool startCut = isJsonTrue(member(booking, "is_start_cut"));
    const bool endCut = isJsonTrue(member(booking, "is_end_cut"));
    const double offset = startCut ? 0 : 0.5;
    // Bars run from mid-day to mid-day unless cut. Start 2, span 3 covers 2.5 to 5.5; a cut start
    // at 0 covers 0 to 3.5; a cut end with start 5, span 2 covers 5.5 to 7.
    const double units = endCut ? span - offset : (startCut ? span + 0.5 : double(span));
    return {double(start) + offset, units};
}

QRectF calendarBarRect(const CalendarBarSpan &span, double dayWidth)
{
    // The 3 pixels taken off leave a gap before the next bar; the minimum of 8 keeps a very short
    // one visible.
    return QRectF(span.left * dayWidth, 3, std::max(span.units * dayWidth - 3, 8.0), 28);
}

QRectF calendarBarRect(const boost::json::object &booking, int days, double dayWidth)
{
    return calendarBarRect(calendarBarSpan(booking, days), dayWidth);
}

QColor calendarHex(const QString &text)
{
    return hexColorOr(text, AppColor::info);
}

QString occupancyText(double rate)
{
    return realText(rate).remove(QRegularExpression(u"\\.0$"_s)) + u'%';
}

std::pair<QColor, QColor> occupancyColors(double rate)
{
    // Exactly 50 and exactly 80 both fall in the middle band.
    if (rate < 50)
        return {QColor::fromRgba(0xFF2E7D32), QColor::fromRgba(0xFFE8F5E9)};
    if (rate <= 80)
        return {QColor::fromRgba(0xFFF57F17), QColor::fromRgba(0xFFFFF8E1)};
    return {QColor::fromRgba(0xFFC62828), QColor::fromRgba(0xFFFFEBEE)};
}

namespace {
QString monthText(int month)
{
    return t(u"admin.app.calendar.thang_%1"_s.arg(month), u"Th%1"_s.arg(month));
}
} // namespace

QString calendarRangeCaption(const QDate &from, const QDate &to)
{
    // The year comes from the end date alone, so 28 December 2024 to 3 January 2025 shows just
    // 2025.
    return u"%1 %2 – %3 %4 %5"_s.arg(from.day())
        .arg(monthText(from.month()))
        .arg(to.day())
        .arg(monthText(to.month()))
        .arg(to.year());
}

std::optional<qint64> calendarRoomIdOf(const CalendarData &data, qint64 bookingId)
{
    const auto &byRoom = data.bookingsByRoom();
    for (auto it = byRoom.cbegin(); it != byRoom.cend(); ++it) {
        // Key 0 is not returned as a room: a booking found only there gives nullopt, as an unknown
        // id does.
        if (it.key() == 0)
            continue;
        for (const auto &b : it.value())
            if (asInt(member(b, "id")) == bookingId)
                return it.key();
    }
    return std::nullopt;
}
