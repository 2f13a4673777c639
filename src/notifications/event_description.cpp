/*
 * Turns an event into an icon, a subtitle and a title for display. describeEvent() compares the
 * event's type and either builds the result in place or calls one of the builders above it. These
 * read their details from the event's data through text(), and an empty detail drops a part or
 * falls back to the entity id. Nothing is kept between calls.
 */
#include "notifications/event_description.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/icons.h"
#include "modules/pms/pms_ui.h"
#include "notifications/app_event.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

namespace EventGlyph {
constexpr char32_t circlePlus = 0xF055;
constexpr char32_t pencil = 0xF303;
constexpr char32_t circleXmark = 0xF057;
constexpr char32_t door = 0xF52B;
constexpr char32_t arrowsOpposite = 0xF0EC;
constexpr char32_t broom = 0xF51A;
constexpr char32_t circleCheck = 0xF058;
constexpr char32_t userPlus = 0xF234;
constexpr char32_t clipboardList = 0xF46D;
constexpr char32_t receipt = 0xF543;
} // namespace EventGlyph

// The builders take an empty result as a detail that was not given.
QString text(const AppEvent &event, std::string_view key)
{
    return asStr(member(event.data, key));
}

// An event without an entity id reads "#" alone rather than a made-up number.
QString idText(const AppEvent &event)
{
    return event.entityId ? QString::number(*event.entityId) : QString();
}

QString hashId(const AppEvent &event)
{
    return u"#"_s + idText(event);
}

// The number from the data comes first; without it a room with entity id 17 reads "#17".
QString _roomLabel(const AppEvent &event)
{
    const QString number = text(event, "room_number");
    return number.isEmpty() ? hashId(event) : number;
}

QString withName(QString title, const QString &name)
{
    // Without a name the title stands alone, with no colon left hanging.
    if (!name.isEmpty())
        title += u": "_s + name;
    return title;
}

TParams idParam(const AppEvent &event)
{
    // The plain number, not hashId(), because the texts already carry the sign in "#{id}";
    // otherwise booking 12 would read "##12". Without an entity id the placeholder becomes empty.
    return {{u"id"_s, toJson(idText(event))}};
}

EventDescription bookingCreated(const AppEvent &event)
{
    // The booking's "#" leads even without its number, as in the other booking titles.
    QStringList parts{hashId(event)};
    const QString checkin = text(event, "checkin");
    const QString checkout = text(event, "checkout");
    // One date is enough for this part, and the arrow then stands with one side empty. With
    // everything given the line reads "#12  •  2025-03-01 → 2025-03-03  •  web".
    if (!checkin.isEmpty() || !checkout.isEmpty())
        parts << checkin + u" → "_s + checkout;
    const QString source = text(event, "source");
    if (!source.isEmpty())
        parts << source;
    return {
        EventGlyph::circlePlus, parts.join(u"  •  "_s),
        withName(t(u"admin.app.notif.booking_created"_s, u"Booking mới"_s), text(event, "guest"))};
}

EventDescription bookingStatus(const AppEvent &event)
{
    TParams params = idParam(event);
    // The status goes through statusLabel() first, so the title shows its label and not the code
    // from the data. It joins the id, as this text has two placeholders.
    params.append({u"status"_s, toJson(statusLabel(text(event, "status")))});
    return {EventGlyph::arrowsOpposite,
            {},
            t(u"admin.app.notif.booking_status"_s, u"Booking #{id} → {status}"_s, params)};
}

EventDescription room(const AppEvent &event, char32_t icon, const QString &key,
                      const QString &fallback)
{
    // Shared by the dirty and clean events. The caller's text must name its placeholder {room},
    // the one parameter filled in here.
    const TParams params{{u"room"_s, toJson(_roomLabel(event))}};
    return {icon, {}, t(key, fallback, params)};
}

EventDescription taskDue(const AppEvent &event)
{
    QString name = text(event, "name");
    // Keeps the title from ending in a bare colon: a task without a name and with entity id 5
    // reads "#5".
    if (name.isEmpty())
        name = hashId(event);
    const TParams params{{u"name"_s, toJson(name)}};
    return {EventGlyph::clipboardList, text(event, "duedate"),
            t(u"admin.app.notif.task_due"_s, u"Công việc đến hạn: {name}"_s, params)};
}

EventDescription invoiceOverdue(const AppEvent &event)
{
    QString number = text(event, "number");
    if (number.isEmpty())
        number = hashId(event);
    const TParams numberParam{{u"number"_s, toJson(number)}};
    const QString due = text(event, "duedate");
    QString subtitle;
    // The date is put into a sentence of its own, so without one the subtitle stays empty rather
    // than showing the word for the deadline alone.
    if (!due.isEmpty()) {
        const TParams dateParam{{u"date"_s, toJson(due)}};
        subtitle = t(u"admin.app.notif.han"_s, u"Hạn {date}"_s, dateParam);
    }
    return {EventGlyph::receipt, subtitle,
            t(u"admin.app.notif.invoice_overdue"_s, u"Hóa đơn quá hạn: {number}"_s, numberParam)};
}

} // namespace

// Types are compared whole and differ from each other, so the order of the tests does not matter.
// A new type needs its test before the last return.
EventDescription describeEvent(const AppEvent &event)
{
    const QString &type = event.type;
    if (type == u"pms.booking.created")
        return bookingCreated(event);
    if (type == u"pms.booking.updated")
        return {EventGlyph::pencil,
                {},
                t(u"admin.app.notif.booking_updated"_s, u"Booking #{id} được chỉnh sửa"_s,
                  idParam(event))};
    if (type == u"pms.booking.cancelled")
        return {
            EventGlyph::circleXmark,
            {},
            t(u"admin.app.notif.booking_cancelled"_s, u"Booking #{id} đã huỷ"_s, idParam(event))};
    if (type == u"pms.booking.deleted")
        return {
            // This icon and the bell come from the shared Glyph set, the others from EventGlyph
            // above.
            Glyph::trash,
            {},
            t(u"admin.app.notif.booking_deleted"_s, u"Booking #{id} đã bị xoá"_s, idParam(event))};
    if (type == u"pms.booking.room_changed")
        return {EventGlyph::door,
                {},
                t(u"admin.app.notif.booking_room_changed"_s, u"Booking #{id} đổi phòng"_s,
                  idParam(event))};
    if (type == u"pms.booking.status_changed")
        return bookingStatus(event);
    if (type == u"pms.room.dirty")
        return room(event, EventGlyph::broom, u"admin.app.notif.room_dirty"_s,
                    u"Phòng {room} cần dọn"_s);
    if (type == u"pms.room.clean")
        return room(event, EventGlyph::circleCheck, u"admin.app.notif.room_clean"_s,
                    u"Phòng {room} đã dọn xong"_s);
    // An empty source leaves the subtitle empty, and an empty name leaves the title without its
    // colon.
    if (type == u"crm.lead.created")
        return {EventGlyph::userPlus, text(event, "source"),
                withName(t(u"admin.app.notif.lead_created"_s, u"Lead mới"_s), text(event, "name"))};
    if (type == u"crm.task.due")
        return taskDue(event);
    if (type == u"crm.invoice.overdue")
        return invoiceOverdue(event);
    // An unlisted type is still shown, with its raw type text as the title.
    return {Glyph::bell, {}, type};
}
