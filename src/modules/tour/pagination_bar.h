#pragma once

// The pager of the tour lists: a back chevron, "page / count" and a forward chevron, at the end
// of its row. A chevron without a page to go to is disabled.
//
//   if (perPage < total)
//       column->addWidget(new PaginationBar(_page, tourPageCount(total, perPage),
//                                           [this](qint64 p) { _goTo(p); }));

#include <QWidget>
#include <functional>

class PaginationBar : public QWidget {
    Q_OBJECT
public:
    // Children: "pagerBack", "pagerText" and "pagerForward".
    PaginationBar(qint64 page, qint64 pageCount, std::function<void(qint64)> onPage,
                  QWidget *parent = nullptr);
};

// A list's table with the pager under it when the rows run past one page.
QWidget *tourTableWithPager(QWidget *table, qint64 page, qint64 total, qint64 perPage,
                            std::function<void(qint64)> onPage);
