/*
 * Builds what a room calendar test needs: a JSON answer for the server to give and a page to show
 * it. A test scripts a TestServer with calendar(), makes a Desk on that server and calls open()
 * for a visible page. The page's requests run through the desk's repository and client, so the
 * desk has to outlive the page. The day is passed in rather than read from the clock, which keeps
 * the expected columns fixed. gridShown() and focusGrid() then tell a test when the page can be
 * looked at or typed into.
 */
#pragma once

// What the room calendar's tests share: a small calendar answer (four rooms on one floor, one
// bar on room 101) and the page opened against the test server.

#include "core/base/api_client.h"
#include "core/base/event_counter.h"
#include "core/base/json_utils.h"
#include "modules/pms/calendar/calendar_grid.h"
#include "modules/pms/calendar/calendar_page.h"
#include "modules/pms/pms_repository.h"
#include "support/test_server.h"

#include <QDate>
#include <QTest>
#include <memory>

namespace calendartest {

using namespace Qt::StringLiterals;

inline const QString calendarPath = u"/api/v1/pms/calendar"_s;
inline const QDate today(2026, 12, 14);

inline json::object booking()
{
    // The column fields agree with the dates for a calendar starting at today: 2026-12-16 is 2
    // days after 2026-12-14, and leaving on the 18th makes 2 nights. Change them together.
    return json::object{{"id", 501},
                        {"col_start", 2},
                        {"col_span", 2},
                        {"checkin", "2026-12-16"},
                        {"checkout", "2026-12-18"},
                        {"room_type_id", 1},
                        {"guest_name", "Trần Thị B"},
                        {"booking_status", "Confirmed"},
                        {"color", "#28a745"},
                        {"source", "Agoda"}};
}

inline json::object calendar(double monthly, json::object bar = booking())
{
    // Room 104 has no room_type_id on purpose distinct from room 103, whose type 2 is found in
    // rt_lookup.
    json::array rooms{json::object{{"id", 11}, {"room_number", "101"}, {"room_type_id", 1}},
                      json::object{{"id", 12}, {"room_number", "102"}, {"room_type_id", 1}},
                      json::object{{"id", 13}, {"room_number", "103"}, {"room_type_id", 2}},
                      json::object{{"id", 14}, {"room_number", "104"}}};
    return json::object{
        {"floors", json::array{json::object{{"floor", "1"}, {"rooms", rooms}}}},
        {"bookings_by_room", json::object{{"11", json::array{bar}}}},
        {"rt_lookup",
         json::object{{"1", json::object{{"room_type_code", "DLX"}, {"name", "Deluxe"}}},
                      {"2", json::object{{"room_type_code", "STD"}, {"name", "Standard"}}}}},
        {"monthly_occupancy", monthly},
        {"monthly_label", "12/2026"}};
}

struct Desk {
    explicit Desk(TestServer &server)
        : api(
              server.baseUrl(), [] { return u"tok"_s; }, [] { return noRefresh(); }),
          repo(api)
    {
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    std::unique_ptr<CalendarPage> open(QSize size = {1400, 900}, QDate day = today)
    {
        auto page = std::make_unique<CalendarPage>(
            ModuleContext({}, {u"pms.calendar.manage"_s, u"pms.bookings.manage"_s}), tick, repo,
            [day] { return day; });
        page->resize(size);
        page->show();
        return page;
    }

    // The client stands before the repository because members are built in this order and repo
    // takes api.
    ApiClient api;
    PmsRepository repo;
    EventCounter tick;
};

inline bool gridShown(const CalendarPage *page)
{
    auto *card = page->findChild<QWidget *>(u"calendarCard"_s);
    // A visible card is not enough: room id 11, number 101, must also have a row position in the
    // grid.
    return card && card->isVisibleTo(page) && page->grid()->roomRowTop(11) >= 0;
}

// The keyboard's focus in the grid, as a click into the window gives it; false if it did not
// come.
inline bool focusGrid(CalendarPage *page)
{
    // A widget gets the keyboard focus only in an active window, so activation is awaited first.
    page->activateWindow();
    if (!QTest::qWaitForWindowActive(page))
        return false;
    page->grid()->setFocus();
    return QTest::qWaitFor([page] { return page->grid()->hasFocus(); });
}

} // namespace calendartest
