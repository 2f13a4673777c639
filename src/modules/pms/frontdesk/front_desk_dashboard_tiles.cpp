/*
 * Lays out a set of tiles in rows of equal width without a Qt layout of its own. _arrange() does
 * both the measuring for the size hints and the placing on a resize, so the height promised to the
 * parent layout matches the one used.
 */
#include "modules/pms/frontdesk/front_desk_dashboard_tiles.h"

#include <QResizeEvent>
#include <algorithm>

FrontDeskDashboardTiles::FrontDeskDashboardTiles(QList<QWidget *> tiles, QWidget *parent)
    : QWidget(parent), _tiles(std::move(tiles))
{
    setObjectName(QStringLiteral("dashboardTiles"));
    // As their parent, this widget now owns the tiles and deletes them with itself.
    for (QWidget *tile : std::as_const(_tiles))
        tile->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FrontDeskDashboardTiles::heightForWidth(int width) const
{
    return _arrange(width, false);
}

QSize FrontDeskDashboardTiles::sizeHint() const
{
    // At least 336 wide, which gives two columns of 160 with the gap of 16.
    const int width = std::max(this->width(), 2 * 160 + kGap);
    return {width, heightForWidth(width)};
}

QSize FrontDeskDashboardTiles::minimumSizeHint() const
{
    return {0, heightForWidth(std::max(width(), 1))};
}

void FrontDeskDashboardTiles::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = columnsFor(event->size().width());
    _arrange(event->size().width(), true);
    if (columns != _columns) {
        _columns = columns;
        updateGeometry(); // the number of rows, so the height, changed
    }
}

// A width of 1000 gives four columns of (1000 - 48) / 4 = 238, at 0, 254, 508 and 762. Each row is
// as high as its tallest tile.
int FrontDeskDashboardTiles::_arrange(int width, bool apply) const
{
    const int columns = columnsFor(width);
    const int tileWidth = std::max(0, (width - (columns - 1) * kGap) / columns);
    int top = 0;
    for (qsizetype first = 0; first < _tiles.size(); first += columns) {
        const qsizetype end = std::min(first + columns, _tiles.size());
        int rowHeight = 0;
        for (qsizetype i = first; i < end; ++i) {
            QWidget *tile = _tiles.at(i);
            const int h = tile->hasHeightForWidth() ? tile->heightForWidth(tileWidth)
                                                    : tile->sizeHint().height();
            rowHeight = std::max({rowHeight, h, tile->minimumSizeHint().height()});
        }
        if (apply) {
            for (qsizetype i = first; i < end; ++i)
                _tiles.at(i)->setGeometry(int(i - first) * (tileWidth + kGap), top, tileWidth,
                                          rowHeight);
        }
        top += rowHeight + kGap;
    }
    // The loop adds a gap after the last row too, which is taken off here; with no tiles that
    // would give -16.
    return _tiles.isEmpty() ? 0 : top - kGap;
}
