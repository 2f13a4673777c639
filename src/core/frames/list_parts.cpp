/*
 * Builds the shared widgets of list pages. pagerNumbers turns the server's total, page and page
 * size into bounded numbers, and listPager takes its texts and button targets from them. Row
 * actions start as listRowButton's fixed-size buttons and are lined up by listRowActions, which
 * listRowActionsCell puts off until it is needed. The containers are created without a parent, so
 * the caller has to place them.
 */
#include "core/frames/list_parts.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"
#include "core/kit/loading_spinner.h"
#include "core/kit/web_button.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

using namespace Qt::StringLiterals;

QLabel *wrappedLabel(const QString &text, const QColor &color, bool bold, bool small)
{
    QLabel *label = plainTextLabel(text, color, {.wrap = true});
    if (bold || small) {
        // Works on a copy of the label's font, so nothing changes until setFont; a 10 pt font
        // becomes 8.5 pt when small.
        QFont font = label->font();
        font.setBold(bold);
        if (small)
            font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
    return label;
}

QLabel *errorText(const QString &message)
{
    QLabel *label = wrappedLabel(message, AppColor::danger);
    label->setObjectName(u"errorText"_s);
    return label;
}

QProgressBar *loadingSpinner()
{
    return loadingBar();
}

QWidget *loadingSpinnerRow(int margin)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    if (margin > 0)
        row->setContentsMargins(margin, margin, margin, margin);
    row->addStretch(1);
    row->addWidget(loadingSpinner());
    row->addStretch(1);
    return holder;
}

PagerNumbers pagerNumbers(qint64 total, qint64 page, qint64 perPage)
{
    if (perPage < 1)
        perPage = 20; // the paging default, so no count divides by zero
    // Server numbers are bounded first, so no product or sum below can overflow.
    PagerNumbers n;
    n.total = std::clamp<qint64>(total, 0, kPagerMaxTotal);
    const qint64 size = std::min<qint64>(perPage, kPagerMaxPerPage);
    // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages. An empty list still counts
    // one page, which keeps the range of the clamp below valid.
    n.pageCount = std::max<qint64>(1, (n.total + size - 1) / size);
    n.page = std::clamp<qint64>(page, 1, n.pageCount);
    // An empty list keeps rows 0 to 0; the formulas below would give 1 to 0.
    if (n.total == 0)
        return n;
    // With 45 rows at 20 a page, a request for page 9 has become page 3: rows 41 to min(60, 45) =
    // 45.
    n.fromRow = (n.page - 1) * size + 1;
    n.toRow = std::min(n.page * size, n.total);
    return n;
}

QWidget *listPager(qint64 total, qint64 page, qint64 perPage, std::function<void(qint64)> goTo)
{
    const PagerNumbers n = pagerNumbers(total, page, perPage);
    // The buttons count from the clamped page, so after a request past the end "Trước" leads to
    // the last page but one.
    page = n.page;
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(12, 8, 12, 12);
    QLabel *shown =
        wrappedLabel(t(u"admin.app.bookings.hien_thi"_s, u"Hiển thị {from}–{to} / {total}"_s,
                       {{u"from"_s, n.fromRow}, {u"to"_s, n.toRow}, {u"total"_s, n.total}}),
                     AppColor::secondary);
    shown->setObjectName(u"pagerRange"_s);
    row->addWidget(shown);
    row->addStretch(1);
    // The inner callback copies goTo, since the reference held here ends with listPager while the
    // button lives on. An empty callback stands for no page to go to.
    const auto step = [&goTo](bool possible, qint64 target) {
        return possible ? std::function<void()>([goTo, target] { goTo(target); })
                        : std::function<void()>();
    };
    auto *prev =
        new WebButton(t(u"admin.app.bookings.truoc"_s, u"Trước"_s), step(page > 1, page - 1),
                      {.color = AppColor::secondary, .outlined = true});
    prev->setObjectName(u"prevPageButton"_s);
    row->addWidget(prev);
    QLabel *pageText =
        wrappedLabel(t(u"admin.app.bookings.trang"_s, u"Trang {page} / {pageCount}"_s,
                       {{u"page"_s, page}, {u"pageCount"_s, n.pageCount}}));
    pageText->setObjectName(u"pagerPage"_s);
    pageText->setWordWrap(false);
    row->addWidget(pageText);
    auto *next =
        new WebButton(t(u"admin.app.bookings.sau"_s, u"Sau"_s), step(page < n.pageCount, page + 1),
                      {.color = AppColor::secondary, .outlined = true});
    next->setObjectName(u"nextPageButton"_s);
    row->addWidget(next);
    return w;
}

namespace {
constexpr int kRowButtonSide = 28;
constexpr int kRowButtonGap = 4;
} // namespace

WebButton *listRowButton(char32_t icon, const QColor &color, const QString &tip,
                         const QString &name, std::function<void()> onPressed,
                         ListRowButtonLook look)
{
    auto *b = new WebButton({}, std::move(onPressed),
                            {.icon = icon, .color = color, .outlined = look.outlined});
    b->setObjectName(name);
    if (look.withTooltip)
        b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFixedSize(kRowButtonSide, kRowButtonSide);
    return b;
}

QWidget *listRowActions(const QList<QWidget *> &buttons)
{
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kRowButtonGap);
    for (QWidget *b : buttons)
        line->addWidget(b);
    line->addStretch(1);
    return cell;
}

WebCell listRowActionsCell(int count, std::function<QList<QWidget *>()> makeButtons)
{
    if (count <= 0 || !makeButtons)
        return {};
    // The size is worked out before any button exists, so count has to match what makeButtons
    // returns: three buttons take 3 * 28 + 2 * 4 = 92 by 28 pixels.
    return WebCell::lazyWidget(
        [makeButtons = std::move(makeButtons)] { return listRowActions(makeButtons()); },
        QSize(count * kRowButtonSide + (count - 1) * kRowButtonGap, kRowButtonSide));
}
