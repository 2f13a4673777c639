#pragma once

// The records the busiest front-desk answers are read into. Each is built once from one
// answer's data by its fromJson and read-only afterwards; maps inside (rooms, bookings, room
// types) are kept as the server sent them, money and dates included.
//
//   const CalendarData cal = co_await pms.calendar(u"2026-10-01"_s, u"2026-10-30"_s);
//   for (const CalendarFloor &f : cal.floors()) ...
//   const QList<json::object> &rows = cal.bookingsByRoom().value(roomId);
//
// fromJson fails with MalformedAnswer (core/base/malformed.h) when a member it requires is missing
// or of another type; optional members read as empty.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>

struct CalendarFloor {
    QString floor;                    // the floor's name; empty when the server gave none
    QList<boost::json::object> rooms; // each with a whole-number "id"
};

class CalendarData {
public:
    CalendarData() = default;
    // `data` is the calendar answer; it must be an object.
    static CalendarData fromJson(const boost::json::value &data);

    const QList<CalendarFloor> &floors() const { return _floors; }
    // The bookings drawn in each room's row; key 0 holds those without a room.
    const QMap<qint64, QList<boost::json::object>> &bookingsByRoom() const
    {
        return _bookingsByRoom;
    }
    const QMap<qint64, boost::json::object> &rtLookup() const { return _rtLookup; }
    // Per date text ("2026-10-02"): rate, occupied, total.
    const QMap<QString, boost::json::object> &occupancy() const { return _occupancy; }
    double monthlyOccupancy() const { return _monthlyOccupancy; }
    const QString &monthlyLabel() const { return _monthlyLabel; }

    // The bookings without a room (key 0); empty when there are none.
    QList<boost::json::object> unassigned() const;

    // A copy in which the room `roomId` carries `status` as its "cleaning_status" (the
    // housekeeping toggle answers with the new state; the calendar shows it without reloading).
    CalendarData withCleaningStatus(qint64 roomId, const QString &status) const;

private:
    // Object members keyed by their names read as whole numbers (-1 when a name is not one),
    // a later duplicate replacing an earlier one; array elements by position; else nothing.
    // Points into `value`, which must outlive the map (a whole calendar is not copied twice).
    static QMap<qint64, const boost::json::value *> _byIntKey(const boost::json::value &value);

    QList<CalendarFloor> _floors;
    QMap<qint64, QList<boost::json::object>> _bookingsByRoom;
    QMap<qint64, boost::json::object> _rtLookup;
    QMap<QString, boost::json::object> _occupancy;
    double _monthlyOccupancy = 0;
    QString _monthlyLabel;
};

// One page of the booking list.
// The rows the booking list asks for on one page.
inline constexpr qsizetype kBookingsPerPage = 25;

class BookingPage {
public:
    BookingPage() = default;
    // `requestedPage` stands in for an answer without "page"; rows past kBookingsPerPage are
    // dropped unread.
    static BookingPage fromJson(const boost::json::value &data, qint64 requestedPage);

    const QList<boost::json::object> &bookings() const { return _bookings; }
    qint64 total() const { return _total; }
    qint64 page() const { return _page; }
    // Always 1 or more, so pagers can divide by it.
    qint64 perPage() const { return _perPage; }
    // The hotel's currency code; empty when the server gave none.
    const QString &currency() const { return _currency; }

private:
    QList<boost::json::object> _bookings;
    qint64 _total = 0;
    qint64 _page = 1;
    qint64 _perPage = 25;
    QString _currency;
};

// The lookups of the booking form.
class BookingFormMeta {
public:
    BookingFormMeta() = default;
    static BookingFormMeta fromJson(const boost::json::value &data);

    const QList<boost::json::object> &roomTypes() const { return _roomTypes; }
    const QList<boost::json::object> &ratePlans() const { return _ratePlans; }
    const QStringList &countries() const { return _countries; }
    const QString &currency() const { return _currency; }

private:
    QList<boost::json::object> _roomTypes;
    QList<boost::json::object> _ratePlans;
    QStringList _countries;
    QString _currency;
};

// One page of rows of a paged list (the group bookings).
class PagedRows {
public:
    PagedRows() = default;
    // `data` must be an object.
    static PagedRows fromJson(const boost::json::value &data);

    const QList<boost::json::object> &items() const { return _items; }
    qint64 total() const { return _total; }
    qint64 page() const { return _page; }
    // Always 1 or more.
    qint64 perPage() const { return _perPage; }

private:
    QList<boost::json::object> _items;
    qint64 _total = 0;
    qint64 _page = 1;
    qint64 _perPage = 20;
};

// What the server says after a booking's status changed.
class StatusChangeResult {
public:
    StatusChangeResult() = default;
    static StatusChangeResult fromJson(const boost::json::value &data);

    const std::optional<QString> &warning() const { return _warning; }
    // The guest details the server found missing.
    const QStringList &missingRequired() const { return _missingRequired; }

private:
    std::optional<QString> _warning;
    QStringList _missingRequired;
};

// Records of named values some endpoints answer with.

struct BookingDetail {
    boost::json::object booking;
    QString currency;
};

struct CreatedBooking {
    qint64 id = 0;
    std::optional<QString> warning;
};

struct CheckOutResult {
    // The room was clean and the check-out switched it to dirty.
    bool markedDirty = false;
    StatusChangeResult result;
};

struct ServiceCatalog {
    QList<boost::json::object> categories; // each with its "items"
    QString currency;
};

// The filters of the booking list; each is sent only when not empty.
struct BookingFilter {
    QString status;
    QString source;
    QString from; // the period, date texts
    QString to;
    QString q; // guest name, phone, OTA code...
};

// A "warning" member: absent or null gives none; otherwise it must be a JSON string.
std::optional<QString> optionalWarning(const boost::json::value &data);
