/*
 * Builds the pager row for one given page. Both targets are worked out in the constructor and held
 * by the chevrons' callbacks, so a press reports the new page but leaves this bar as it is;
 * showing another page takes a new bar.
 */
#include "core/kit/pagination_bar.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

WebButton *paginationChevron(char32_t icon, const QString &tip, const QString &name,
                             std::function<void()> onPressed)
{
    auto *b = new WebButton({}, std::move(onPressed),
                            {.icon = icon, .color = AppColor::secondary, .outlined = true});
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

} // namespace

PaginationBar::PaginationBar(qint64 page, qint64 pageCount, std::function<void(qint64)> onPage,
                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"paginationBar"_s);
    // The page comes from the server: held within the pages, so neither step overflows.
    pageCount = std::clamp<qint64>(pageCount, 1, kMaxPageCount);
    // The count is raised to at least 1 beforehand, since clamp needs its lower bound not above
    // the upper. Page 9 of 4 becomes 4, and page 0 of 0 becomes 1 of 1.
    page = std::clamp<qint64>(page, 1, pageCount);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    // Gives an empty function when there is no page to go to or no onPage. On page 1 of 3 the back
    // chevron gets the empty one and the forward chevron calls onPage(2). Each callback keeps its
    // own copy of onPage, which outlives the constructor.
    const auto go = [onPage](bool possible, qint64 target) {
        return possible && onPage ? std::function<void()>([onPage, target] { onPage(target); })
                                  : std::function<void()>();
    };
    row->addWidget(paginationChevron(Glyph::chevronLeft,
                                     t(u"admin.app.common.trang_truoc"_s, u"Trang trước"_s),
                                     u"pagerBack"_s, go(page >= 2, page - 1)));
    auto *text = new QLabel(QString::number(page) + u" / "_s + QString::number(pageCount));
    text->setObjectName(u"pagerText"_s);
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text);
    row->addWidget(paginationChevron(Glyph::chevronRight,
                                     t(u"admin.app.common.trang_sau"_s, u"Trang sau"_s),
                                     u"pagerForward"_s, go(page < pageCount, page + 1)));
}
