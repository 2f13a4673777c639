#pragma once

// How bookings look everywhere in the hotel module: status labels and colours, the booking
// source table with its logos, and the two badges; and the pieces its list pages share (the
// label, the error text, the spinner, the pager).
//
//   row << new StatusChip(asStr(member(b, "booking_status")))
//       << new SourceBadge(asStr(member(b, "source")));
//   painter.fillRect(bar, calendarStatusColor(status));
//   if (auto logo = sourceIcon(source, 16)) painter.drawPixmap(pos, *logo);

#include "core/web_badge.h"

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

// Server text in a wrapping plain-text label: in `color` when valid, bold, or smaller.
QLabel *wrappedLabel(const QString &text, const QColor &color = {}, bool bold = false,
                     bool small = false);

// A page's load failure: the message in red, named "errorText".
QLabel *errorText(const QString &message);

// The endless "loadingSpinner" bar a page shows while its first answer is on the way, and
// the same bar centred in a row with `margin` around it.
QProgressBar *loadingSpinner();
QWidget *loadingSpinnerRow(int margin = 0);

// The rows a list page shows and how many pages there are. The server's numbers are clamped
// (total to 0 … kPagerMaxTotal, page size to 1 … kPagerMaxPerPage, page to 1 … pageCount).
inline constexpr qint64 kPagerMaxTotal = 1'000'000'000'000;
inline constexpr qint64 kPagerMaxPerPage = 100'000;
struct PagerNumbers {
    qint64 total = 0;
    qint64 page = 1;
    qint64 fromRow = 0;
    qint64 toRow = 0;
    qint64 pageCount = 1;
};
PagerNumbers pagerNumbers(qint64 total, qint64 page, qint64 perPage);

// The "Hiển thị a–b / n" line with "Trước" and "Sau" under a paged list; `goTo` gets the
// page to load. A button without a page to go to is disabled.
QWidget *listPager(qint64 total, qint64 page, qint64 perPage, std::function<void(qint64)> goTo);
