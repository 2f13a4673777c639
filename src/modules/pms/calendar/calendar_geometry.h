#pragma once

// The arithmetic of the room calendar: its range, day width, bar rectangles and colours.
// Dates are calendar dates throughout, so a daylight-saving change moves no column.

#include <QColor>
#include <QDate>
#include <QRectF>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

inline constexpr double kCalendarLabelWidth = 150;
inline constexpr int kCalendarMaxDays = 92;

// Columns shown for the inclusive range; 0 when `to` is before `from`, at most one past
// kCalendarMaxDays however far apart the dates are.
int calendarDayCount(const QDate &from, const QDate &to);

// (available − 150) / days, kept within 38 … 400.
double calendarDayWidth(double availableWidth, int days);

// Where a booking's bar lies, in day widths from the day area's left edge: its start and its
// length before the 3-pixel gap.
struct CalendarBarSpan {
    double left = 0;
    double units = 1;
};
// The start is kept within ± the `days` columns (at most kCalendarMaxDays), the span within
// what is left of them.
CalendarBarSpan calendarBarSpan(const boost::json::object &booking, int days);
// The bar inside its row's day area (top 3, height 28, at least 8 wide).
QRectF calendarBarRect(const CalendarBarSpan &span, double dayWidth);
QRectF calendarBarRect(const boost::json::object &booking, int days, double dayWidth);

// A booking's colour text: six hex digits opaque, eight ARGB, three doubled; else AppColor::info.
QColor calendarHex(const QString &text);

// "75%" for a whole rate, else its shortest decimal text ("66.7%").
QString occupancyText(double rate);
// Text and background of the occupancy band the rate falls in.
std::pair<QColor, QColor> occupancyColors(double rate);

// "7 Th3 – 5 Th4 2025".
QString calendarRangeCaption(const QDate &from, const QDate &to);

class CalendarData;

// The room a booking is listed under (the first room key, in key order, whose list holds the
// id); none for unassigned bookings.
std::optional<qint64> calendarRoomIdOf(const CalendarData &data, qint64 bookingId);
