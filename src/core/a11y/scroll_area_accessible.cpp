/*
 * Answers screen readers' questions about plain scroll areas. Counting, indexing and hit testing
 * each build the list of parts afresh, so no widget pointer is kept between calls and an index
 * means the same to all of them while the area keeps its parts. A factory creates the interface
 * when Qt asks for one by class name.
 */
#include "core/a11y/scroll_area_accessible.h"

#include "core/a11y/widget_accessible.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

class ScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea *area)
        : QAccessibleWidget(area, QAccessible::Client)
    {
    }

    bool isValid() const override
    {
        // An area without a viewport counts as invalid even while the widget itself exists.
        return QAccessibleWidget::isValid() && area() && area()->viewport();
    }
    int childCount() const override { return int(parts().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList list = parts();
        if (index < 0 || index >= list.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Children are matched by their widget, so an interface without an object gives -1.
        QWidget *w = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
        return w ? int(parts().indexOf(w)) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QWidgetList list = parts();
        for (QWidget *w : list)
            if (w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(w);
        return nullptr;
    }

private:
    QAbstractScrollArea *area() const { return qobject_cast<QAbstractScrollArea *>(object()); }

    // The viewport, the holders of both scroll bars and the corner widget, shown or hidden.
    QWidgetList parts() const
    {
        // With both holders and a corner widget, the viewport is 0, the horizontal holder 1, the
        // vertical one 2 and the corner 3.
        QWidgetList list;
        QAbstractScrollArea *a = area();
        if (!a)
            return list;
        if (QWidget *viewport = a->viewport())
            list << viewport;
        // The bar's parent is listed, not the bar. A bar sitting directly in the area is left out,
        // or the area would become its own child.
        for (QScrollBar *bar : {a->horizontalScrollBar(), a->verticalScrollBar()})
            if (QWidget *holder = bar ? bar->parentWidget() : nullptr; holder && holder != a)
                list << holder;
        if (QWidget *corner = a->cornerWidget())
            list << corner;
        return list;
    }
};

// Only the class names the toolkit answers with its scroll-area interface: item views, text
// editors and the console's own grids are answered before the walk up the class chain gets here.
QAccessibleInterface *scrollAreaAccessibleFactory(const QString &className, QObject *object)
{
    // Qt tries class names from the most derived upwards, so a subclass of QScrollArea that
    // nothing else answered arrives here as "QScrollArea".
    if (className != "QAbstractScrollArea"_L1 && className != "QScrollArea"_L1)
        return nullptr;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(object))
        return new ScrollAreaAccessible(area);
    return nullptr;
}

} // namespace

void installScrollAreaAccessibility()
{
    installAccessibleFactory(scrollAreaAccessibleFactory);
}
