#pragma once

// The property window with one page of the reviews or reports area, and the widgets that page
// shows now: a reload builds its content anew, so lookups skip what it has hidden.

#include "property_test_window.h"

#include <QAbstractButton>

struct ShownPageWindow : PropertyWindow {
    template<typename T = QWidget>
    T *shown(const QString &name) const
    {
        if (!shownPage)
            return nullptr;
        for (T *w : shownPage->findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Presses the shown button once it can be pressed.
    void press(const QString &name)
    {
        QTRY_VERIFY2(shown<QAbstractButton>(name) && shown<QAbstractButton>(name)->isEnabled(),
                     qPrintable(name));
        pressButton(shown<QAbstractButton>(name), name);
    }

    QPointer<QWidget> shownPage;
};
