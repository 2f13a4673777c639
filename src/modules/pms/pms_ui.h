#pragma once

// How bookings look everywhere in the hotel module: status labels and colours, the booking
// source table with its logos, and the two badges; and the pieces its list pages share (the
// label, the error text, the spinner, the pager).
//
//   row << new StatusChip(asStr(member(b, "booking_status")))
//       << new SourceBadge(asStr(member(b, "source")));
//   painter.fillRect(bar, calendarStatusColor(status));
//   if (auto logo = sourceIcon(source, 16)) painter.drawPixmap(pos, *logo);

#include "core/frames/list_parts.h"
#include "core/kit/web_badge.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QProgressBar;

// The six status codes the server sends, in the order of a booking's life.
const QStringList &bookingStatusCodes();

// The translated label of a known code; any other text unchanged (codes are case-sensitive).
QString statusLabel(const QString &status);
QColor statusColor(const QString &status);
QColor calendarStatusColor(const QString &status);

struct SourceMeta {
    QString shortLabel; // one to three letters ("B", "Ag", "B24")
    QColor color;
    QString displayName;
    QString logoSlug; // empty: the source has no logo
};

// The source table in matching order: lower-case keys, several sharing one entry.
const QList<std::pair<QString, SourceMeta>> &sourceTable();

// The entry of the first key found anywhere in the lower-cased source; null when none
// (always for the empty source). Points into the table, which lives for the whole run.
const SourceMeta *sourceMeta(const QString &source);
QColor sourceColor(const QString &source);
// The source's logo, `size` by `size` logical pixels; none without an entry or a logo.
std::optional<QPixmap> sourceIcon(const QString &source, int size);

// The badge look of a status (label colour, text colour, border) and of a non-empty source,
// for tables that paint badges without widgets (paintBadge).
BadgeStyle statusChipStyle(const QString &status);
BadgeStyle sourceBadgeStyle(const QString &source);

// A booking status: its label on the status colour.
class StatusChip : public WebBadge {
public:
    explicit StatusChip(const QString &status, QWidget *parent = nullptr);

private:
    StatusChip(const QString &label, const BadgeStyle &style, QWidget *parent);
};

// A booking source as the server wrote it (not its display name), white on the source's
// colour; the plain text "-" for the empty source.
class SourceBadge : public QWidget {
public:
    explicit SourceBadge(const QString &source, QWidget *parent = nullptr);

    // The badge; null for the empty source.
    WebBadge *badge() const { return _badge; }

private:
    WebBadge *_badge = nullptr;
};
