#pragma once

// The main window's content area over the demo's canned answers, with the demo's own rights,
// and the buttons of a page that open its add and edit forms and dialogs: what the
// accessibility tests open, page after page.

#include "core/a11y/scroll_area_accessible.h"
#include "core/a11y/widget_accessible.h"
#include "core/frames/form_guards.h"
#include "support/demo_console.h"

#include <QAbstractButton>
#include <memory>

struct A11yConsole : DemoConsole {
    // What the program installs at start-up, then the console.
    static std::unique_ptr<A11yConsole> started()
    {
        installScrollAreaAccessibility();
        installWidgetAccessibility();
        installFormGuards();
        return std::make_unique<A11yConsole>();
    }
};

// What a button says: its accessible name, else its text.
inline QString a11yButtonName(const QAbstractButton *button)
{
    QString name = button->accessibleName();
    if (name.isEmpty())
        name = button->text();
    return name.remove(QLatin1Char('&')).trimmed();
}

inline bool a11yOpensAForm(const QString &name)
{
    return name.startsWith(QStringLiteral("Thêm")) || name.startsWith(QStringLiteral("Tạo")) ||
           name.startsWith(QStringLiteral("Sửa"));
}

// The page's add buttons ("Thêm…", "Tạo…"), each name once, and its first edit button ("Sửa",
// a row's); with `details` its first view button ("Xem", a row's) too.
inline QStringList a11yFormOpeners(QWidget *page, bool details = false)
{
    QStringList names;
    bool edit = false;
    bool view = !details;
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
        const QString name = a11yButtonName(b);
        const bool opensDetail = !view && name.startsWith(QStringLiteral("Xem"));
        if (!b->isVisible() || !b->isEnabled() || !(a11yOpensAForm(name) || opensDetail) ||
            names.contains(name))
            continue;
        if (name.startsWith(QStringLiteral("Sửa"))) {
            if (edit)
                continue;
            edit = true;
        }
        if (opensDetail)
            view = true;
        names << name;
    }
    return names;
}

inline QAbstractButton *a11yButtonNamed(QWidget *page, const QString &name)
{
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled() && a11yButtonName(b) == name)
            return b;
    return nullptr;
}
