#pragma once

// The pager of the lists drawn with chevrons: a back chevron, "page / count" and a forward
// chevron, at the end of its row with a gap of 8 above it. A chevron without a page to go to
// is disabled. Its owner shows it only when the rows run past one page.
//
//   if (perPage < total)
//       column->addWidget(new PaginationBar(_page, pageCountOf(total, perPage),
//                                           [this](qint64 p) { _goTo(p); }));

#include "core/base/clamped.h"

#include <QWidget>
#include <functional>

class PaginationBar : public QWidget {
    Q_OBJECT
public:
    // Children: "pagerBack", "pagerText" and "pagerForward". A page outside 1 to `pageCount`
    // shows as the nearest of them.
    PaginationBar(qint64 page, qint64 pageCount, std::function<void(qint64)> onPage,
                  QWidget *parent = nullptr);
};
