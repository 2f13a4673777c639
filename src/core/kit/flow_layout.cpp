/*
 * Places items from left to right and starts a new line when the next one does not fit. Measuring
 * and placing are the same pass, arrange: heightForWidth runs it without applying, setGeometry
 * with applying, so both break the lines alike. The layout owns its items but not their widgets.
 */
#include "core/kit/flow_layout.h"

#include "core/kit/empty_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(int spacing, int lineSpacing, QWidget *parent)
    : QLayout(parent), _spacing(spacing), _lineSpacing(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Has to happen in this destructor, while _items and this class's takeAt still exist. The
    // widgets are left to their parent.
    emptyLayout(this, TakenWidgets::kept);
}

void FlowLayout::setSpacings(int spacing, int lineSpacing)
{
    _spacing = spacing;
    _lineSpacing = lineSpacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // The null past the end is what stops the loop in emptyLayout.
    if (index < 0 || index >= _items.size())
        return nullptr;
    invalidate();
    return _items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // The widest item decides, since in the narrowest shape each stands on a line of its own.
    QSize size;
    for (const QLayoutItem *item : _items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int w = 0;
    int h = 0;
    int n = 0;
    for (const QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // The gap goes before each item but the first: three of 50 with spacing 8 give 166.
        w += s.width() + (n++ ? _spacing : 0);
        h = qMax(h, s.height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    QList<std::pair<QLayoutItem *, QRect>> line;
    // A line's height is known only once the line is complete, so its rectangles wait in `line`
    // until then.
    auto flush = [&] {
        // Items of one line are centred on it vertically.
        if (apply)
            for (auto &[item, r] : line)
                item->setGeometry(r.translated(0, (lineHeight - r.height()) / 2));
        line.clear();
    };
    for (QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        // The hint is raised to the minimum, but neither may exceed the width: in an area of 200,
        // a hint of 260 with a minimum of 230 becomes 200.
        QSize s = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        s = s.expandedTo(item->minimumSize().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX)));
        // The first item of a line never wraps, or an empty line would come before it.
        // QRect::right() is one less than left plus width, hence the + 1: in a width of 100, items
        // of 46 + 8 + 46 still share a line.
        if (x > area.x() && x + s.width() > area.right() + 1) {
            flush();
            x = area.x();
            y += lineHeight + _lineSpacing;
            lineHeight = 0;
        }
        line.append({item, QRect(QPoint(x, y), s)});
        x += s.width() + _spacing;
        lineHeight = qMax(lineHeight, s.height());
    }
    // The last line has no following item to flush it.
    flush();
    const QMargins m = contentsMargins();
    // `y` began below the top margin, so only the bottom one is added.
    return y + lineHeight - rect.y() + m.bottom();
}
