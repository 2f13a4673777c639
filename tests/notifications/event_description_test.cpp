// What each feed event reads as: icon, title and subtitle, in Vietnamese and translated.

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "notifications/app_event.h"
#include "notifications/event_description.h"
#include "support/json_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets the optional id be a column of test data. The macro specialises a template of Qt's, so it
// has to stand outside the namespace below.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Only the type, the id and the data vary. entityType stays pms_booking even for room, lead and
// invoice events, so the expected texts rest on the type alone. The data must be a JSON object,
// "{}" when there is nothing to send.
AppEvent makeEvent(const QString &type, std::optional<qint64> entityId, const char *data)
{
    AppEvent e;
    e.id = 1;
    e.type = type;
    e.entityType = u"pms_booking"_s;
    e.entityId = entityId;
    e.createdAt = u"2026-12-15 08:30"_s;
    e.data = testjson::parsed(data).as_object();
    return e;
}

// Font Awesome solid code points, named for the reader.
constexpr uint circlePlus = 0xF055;
constexpr uint pencil = 0xF303;
constexpr uint circleXmark = 0xF057;
constexpr uint trash = 0xF1F8;
constexpr uint doorOpen = 0xF52B;
constexpr uint arrowsLeftRight = 0xF0EC;
constexpr uint broom = 0xF51A;
constexpr uint circleCheck = 0xF058;
constexpr uint userPlus = 0xF234;
constexpr uint clipboardList = 0xF46D;
constexpr uint receipt = 0xF543;
constexpr uint bell = 0xF0F3;

} // namespace

// describe() runs without a translation table and expects the built-in Vietnamese; translated()
// puts an English table into the shared AppI18n instance. cleanup() separates the two.
class EventDescriptionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void describe_data();
    void describe();
    void translated_data();
    void translated();
};

void EventDescriptionTest::cleanup()
{
    // The table lives in a singleton. Left in place, it would turn the texts of any later row that
    // expects Vietnamese.
    AppI18n::instance().reset();
}

void EventDescriptionTest::describe_data()
{
    using Id = std::optional<qint64>;
    // Each row must give its cells in this order and with exactly these types, which QTest checks
    // as it runs. That is why ids are wrapped in Id and texts are QString literals.
    QTest::addColumn<QString>("type");
    QTest::addColumn<Id>("entityId");
    QTest::addColumn<QString>("data");
    QTest::addColumn<uint>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");

    // The subtitle joins id, stay and source in that order, with a dot between them.
    QTest::newRow("booking created, everything")
        << u"pms.booking.created"_s << Id(41)
        << uR"({"guest": "Trần Thị Lan", "checkin": "2026-12-20", "checkout": "2026-12-22",
               "source": "Booking.com"})"_s
        << circlePlus << u"Booking mới: Trần Thị Lan"_s
        << u"#41  •  2026-12-20 → 2026-12-22  •  Booking.com"_s;
    // A missing part takes its separator with it, and a missing guest takes the colon from the
    // title.
    QTest::newRow("booking created, bare") << u"pms.booking.created"_s << Id(41) << u"{}"_s
                                           << circlePlus << u"Booking mới"_s << u"#41"_s;
    // One date is enough to show the stay; the arrow remains and the missing side is blank.
    QTest::newRow("booking created, check-in only")
        << u"pms.booking.created"_s << Id(41) << uR"({"checkin": "2026-12-20"})"_s << circlePlus
        << u"Booking mới"_s << u"#41  •  2026-12-20 → "_s;
    // An empty guest counts as no guest.
    QTest::newRow("booking created, check-out only")
        << u"pms.booking.created"_s << Id(41) << uR"({"checkout": "2026-12-22", "guest": ""})"_s
        << circlePlus << u"Booking mới"_s << u"#41  •   → 2026-12-22"_s;
    // A number is shown as its digits, and a null source is treated like a missing one.
    QTest::newRow("booking created, numbers as text")
        << u"pms.booking.created"_s << Id(7) << uR"({"guest": 12, "source": null})"_s << circlePlus
        << u"Booking mới: 12"_s << u"#7"_s;
    // Without an id the "#" still stands as the first part, so the separator after it stays as
    // well.
    QTest::newRow("booking created, no id")
        << u"pms.booking.created"_s << Id() << uR"({"source": "walk-in"})"_s << circlePlus
        << u"Booking mới"_s << u"#  •  walk-in"_s;
    // The guest is sent but not shown: this title names the booking by its id.
    QTest::newRow("booking updated")
        << u"pms.booking.updated"_s << Id(41) << uR"({"guest": "Lan"})"_s << pencil
        << u"Booking #41 được chỉnh sửa"_s << QString();
    QTest::newRow("booking cancelled") << u"pms.booking.cancelled"_s << Id(41) << u"{}"_s
                                       << circleXmark << u"Booking #41 đã huỷ"_s << QString();
    QTest::newRow("booking deleted") << u"pms.booking.deleted"_s << Id(41) << u"{}"_s << trash
                                     << u"Booking #41 đã bị xoá"_s << QString();
    QTest::newRow("booking deleted, no id") << u"pms.booking.deleted"_s << Id() << u"{}"_s << trash
                                            << u"Booking # đã bị xoá"_s << QString();
    QTest::newRow("room changed") << u"pms.booking.room_changed"_s << Id(41) << u"{}"_s << doorOpen
                                  << u"Booking #41 đổi phòng"_s << QString();
    // The status is looked up by its exact spelling. "Confirmed" has a label, while "confirmed" in
    // the next row has none and is shown as it came.
    QTest::newRow("status, known code")
        << u"pms.booking.status_changed"_s << Id(41) << uR"({"status": "Confirmed"})"_s
        << arrowsLeftRight << u"Booking #41 → Đã xác nhận"_s << QString();
    QTest::newRow("status, unknown code kept")
        << u"pms.booking.status_changed"_s << Id(41) << uR"({"status": "confirmed"})"_s
        << arrowsLeftRight << u"Booking #41 → confirmed"_s << QString();
    // The arrow and the space after it stay even when no status follows.
    QTest::newRow("status, none") << u"pms.booking.status_changed"_s << Id(41) << u"{}"_s
                                  << arrowsLeftRight << u"Booking #41 → "_s << QString();
    // The room's number is preferred to the event's id and is written without "#". When it is
    // empty, as in the next row, the id takes its place as "#9".
    QTest::newRow("room dirty, number")
        << u"pms.room.dirty"_s << Id(9) << uR"({"room_number": "101"})"_s << broom
        << u"Phòng 101 cần dọn"_s << QString();
    QTest::newRow("room dirty, id instead")
        << u"pms.room.dirty"_s << Id(9) << uR"({"room_number": ""})"_s << broom
        << u"Phòng #9 cần dọn"_s << QString();
    QTest::newRow("room clean, number")
        << u"pms.room.clean"_s << Id(9) << uR"({"room_number": "A2"})"_s << circleCheck
        << u"Phòng A2 đã dọn xong"_s << QString();
    QTest::newRow("room clean, id instead")
        << u"pms.room.clean"_s << Id(9) << u"{}"_s << circleCheck << u"Phòng #9 đã dọn xong"_s
        << QString();
    // A lead's source is the whole subtitle; the id, shown for a new booking, is left out.
    QTest::newRow("lead with name")
        << u"crm.lead.created"_s << Id(5) << uR"({"name": "Công ty An Phát", "source": "Web"})"_s
        << userPlus << u"Lead mới: Công ty An Phát"_s << u"Web"_s;
    QTest::newRow("lead without name")
        << u"crm.lead.created"_s << Id(5) << u"{}"_s << userPlus << u"Lead mới"_s << QString();
    QTest::newRow("task with name")
        << u"crm.task.due"_s << Id(3) << uR"({"name": "Gọi khách", "duedate": "2026-12-16"})"_s
        << clipboardList << u"Công việc đến hạn: Gọi khách"_s << u"2026-12-16"_s;
    // A task without a name falls back to its id, unlike a lead, whose title then simply ends.
    QTest::newRow("task without name") << u"crm.task.due"_s << Id(3) << u"{}"_s << clipboardList
                                       << u"Công việc đến hạn: #3"_s << QString();
    // The due date is prefixed with "Hạn" here, while a task shows it bare. Without a date the
    // prefix goes too, as the next row shows.
    QTest::newRow("invoice with number")
        << u"crm.invoice.overdue"_s << Id(8)
        << uR"({"number": "INV-0008", "duedate": "2026-12-01"})"_s << receipt
        << u"Hóa đơn quá hạn: INV-0008"_s << u"Hạn 2026-12-01"_s;
    QTest::newRow("invoice without number or date")
        << u"crm.invoice.overdue"_s << Id(8) << uR"({"number": ""})"_s << receipt
        << u"Hóa đơn quá hạn: #8"_s << QString();
    // A type without a text of its own gets the bell and its raw type as title; its data is not
    // shown.
    QTest::newRow("other type") << u"tour.booking.created"_s << Id(2) << uR"({"guest": "Lan"})"_s
                                << bell << u"tour.booking.created"_s << QString();
    // Case matters, so this type is not taken for a new booking.
    QTest::newRow("type compared exactly") << u"PMS.booking.created"_s << Id(2) << u"{}"_s << bell
                                           << u"PMS.booking.created"_s << QString();
}

void EventDescriptionTest::describe()
{
    QFETCH(QString, type);
    QFETCH(std::optional<qint64>, entityId);
    QFETCH(QString, data);
    QFETCH(uint, icon);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);

    // The UTF-8 buffer is a temporary that lives until the end of this statement, long enough for
    // makeEvent to parse it.
    const EventDescription d = describeEvent(makeEvent(type, entityId, data.toUtf8().constData()));
    QCOMPARE(d.title, title);
    QCOMPARE(d.subtitle, subtitle);
    QCOMPARE(uint(d.icon), icon);
}

// Has no id or icon column: every row uses id 41, and the icons are checked in describe().
void EventDescriptionTest::translated_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");

    QTest::newRow("created") << u"pms.booking.created"_s << uR"({"guest": "Lan"})"_s
                             << u"New booking: Lan"_s << u"#41"_s;
    // Two lookups work together: "No Show" is translated to "No show", which then fills {status}
    // in the booking text.
    QTest::newRow("status with translated label")
        << u"pms.booking.status_changed"_s << uR"({"status": "No Show"})"_s
        << u"#41 is now No show"_s << QString();
    QTest::newRow("room") << u"pms.room.dirty"_s << uR"({"room_number": "101"})"_s
                          << u"Clean room 101"_s << QString();
    QTest::newRow("invoice due date")
        << u"crm.invoice.overdue"_s << uR"({"number": "N1", "duedate": "2026-12-01"})"_s
        << u"Overdue N1"_s << u"Due 2026-12-01"_s;
}

void EventDescriptionTest::translated()
{
    QFETCH(QString, type);
    QFETCH(QString, data);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);

    // The first entry has no placeholder, yet its title reads "New booking: Lan", so the colon and
    // the guest are added outside the translated text. The other titles take their values through
    // the names in braces.
    AppI18n::instance().setTable(u"en"_s,
                                 {{u"admin.app.notif.booking_created"_s, u"New booking"_s},
                                  {u"admin.app.notif.booking_status"_s, u"#{id} is now {status}"_s},
                                  {u"admin.app.common.khong_den"_s, u"No show"_s},
                                  {u"admin.app.notif.room_dirty"_s, u"Clean room {room}"_s},
                                  {u"admin.app.notif.invoice_overdue"_s, u"Overdue {number}"_s},
                                  {u"admin.app.notif.han"_s, u"Due {date}"_s}});
    const EventDescription d = describeEvent(makeEvent(type, 41, data.toUtf8().constData()));
    QCOMPARE(d.title, title);
    QCOMPARE(d.subtitle, subtitle);
}

QTEST_MAIN(EventDescriptionTest)
#include "event_description_test.moc"
