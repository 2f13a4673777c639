/*
 * Takes items from the front until takeAt returns null, so a layout passed here must return null
 * once it is empty.
 */
#include "core/kit/empty_layout.h"

#include <QLayout>
#include <QWidget>

void emptyLayout(QLayout *layout, TakenWidgets widgets)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *nested = item->layout())
            emptyLayout(nested, widgets);
        if (QWidget *widget = item->widget()) {
            if (widgets == TakenWidgets::dropped)
                dropWidget(widget);
            else if (widgets == TakenWidgets::deleted)
                delete widget;
        }
        // A nested layout is its own item and is deleted here, so it had to be emptied first.
        delete item;
    }
}

void dropWidget(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}
