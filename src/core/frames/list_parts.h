#pragma once

// The pieces every list page shares: a plain-text label for server text, the load failure, the
// spinner of the first load and the pager under a paged list.
//
//   column->addWidget(listPager(page.total, page.page, page.perPage, [this](qint64 p) { go(p); }));

#include "core/kit/web_table.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QWidget;
class WebButton;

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
// A per-page value below 1 counts as 20.
PagerNumbers pagerNumbers(qint64 total, qint64 page, qint64 perPage);

// The "Hiển thị a–b / n" line with "Trước" and "Sau" under a paged list; `goTo` gets the
// page to load. A button without a page to go to is disabled.
QWidget *listPager(qint64 total, qint64 page, qint64 perPage, std::function<void(qint64)> goTo);

// A row's square icon button, named `name`: `tip` is its tooltip (unless `withTooltip` is
// false) and what a screen reader reads.
struct ListRowButtonLook {
    bool outlined = false;
    bool withTooltip = true;
};
WebButton *listRowButton(char32_t icon, const QColor &color, const QString &tip,
                         const QString &name, std::function<void()> onPressed,
                         ListRowButtonLook look = {});

// A row's action buttons side by side at the start of its last cell.
QWidget *listRowActions(const QList<QWidget *> &buttons);
// The same cell made only when its row first shows (WebCell::lazyWidget): `makeButtons` makes
// its `count` buttons of listRowButton's size. No buttons: an empty cell.
WebCell listRowActionsCell(int count, std::function<QList<QWidget *>()> makeButtons);
