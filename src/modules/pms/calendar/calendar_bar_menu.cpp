/*
 * Turns a booking's status and two rights into an ordered list of entries, and such a list into a
 * popup menu. The steps share nothing but that list, so the status rules need no widget. No action
 * runs here: the chosen entry's value travels in the action's data, for whoever handles the menu
 * to read.
 */
#include "modules/pms/calendar/calendar_bar_menu.h"

#include "core/base/i18n.h"
#include "core/base/literal_caption.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"

#include <QMenu>

using namespace Qt::StringLiterals;

QList<CalendarMenuEntry> calendarMenuEntries(const QString &status, bool manage, bool calendar)
{
    // Matching is exact and case-sensitive. A status in neither group, "Operational" or an unknown
    // one, counts as open and still offers cancel and transfer.
    const bool pending = status == u"Confirmed"_s || status == u"Confirmation Pending"_s;
    const bool closed =
        status == u"Completed"_s || status == u"Cancelled"_s || status == u"No Show"_s;
    QList<CalendarMenuEntry> entries{{u"view"_s, 0xF06E,
                                      t(u"admin.app.calendar.xem_chi_tiet"_s, u"Xem chi tiết"_s),
                                      AppColor::info}};
    if (manage && pending)
        entries.append({u"checkin"_s, 0xF2F6, u"Check-in"_s, AppColor::success});
    if (manage && status == u"Operational"_s)
        entries.append({u"checkout"_s, 0xF2F5, u"Check-out"_s, AppColor::primary});
    if (manage && pending)
        entries.append({u"noshow"_s, 0xF05E, t(u"admin.app.common.khong_den"_s, u"Không đến"_s),
                        AppColor::frame});
    if (manage && !closed)
        entries.append({u"cancel"_s, 0xF00D, t(u"admin.app.common.huy_booking"_s, u"Hủy booking"_s),
                        AppColor::danger});
    if (manage && closed)
        entries.append({u"restore"_s, 0xF0E2, t(u"admin.app.common.khoi_phuc"_s, u"Khôi phục"_s),
                        AppColor::success});
    // Depends on the calendar right alone, so a user who may not manage bookings can still be
    // offered a transfer.
    if (calendar && !closed)
        entries.append({u"transfer"_s, 0xF362,
                        t(u"admin.app.calendar.chuyen_phong_2"_s, u"Chuyển phòng"_s),
                        QColor::fromRgba(0xFF00A0FD)});
    return entries;
}

QMenu *buildCalendarMenu(const QString &heading, const QList<CalendarMenuEntry> &entries,
                         QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"calendarBarMenu"_s);
    // The menu deletes itself once closed, so a pointer to it must not be used after that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *title = menu->addAction(literalCaption(heading));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // Disabled, the heading cannot be triggered, so it needs no data.
    title->setEnabled(false);
    for (const CalendarMenuEntry &e : entries) {
        QAction *action = menu->addAction(faIcon(e.glyph, e.color), literalCaption(e.text));
        action->setData(e.value);
    }
    return menu;
}
