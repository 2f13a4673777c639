#pragma once

// The menu of a calendar bar: the guest's name, then the actions the booking's status and the
// user's rights allow.

#include <QColor>
#include <QList>
#include <QString>

class QMenu;
class QWidget;

struct CalendarMenuEntry {
    QString value; // "view", "checkin", "checkout", "noshow", "cancel", "restore", "transfer"
    char32_t glyph;
    QString text;
    QColor color;
};

QList<CalendarMenuEntry> calendarMenuEntries(const QString &status, bool canManageBookings,
                                             bool canManageCalendar);

// A menu with a bold, unselectable heading; each action's data is the entry's value.
QMenu *buildCalendarMenu(const QString &heading, const QList<CalendarMenuEntry> &entries,
                         QWidget *parent);
