#pragma once

// The page of a menu entry the console does not have: it says the function is on the web and,
// when the entry has a web address, offers to open it in the system browser.
//
//   auto *page = new WebLinkPage(node);   // keeps a copy of the entry

#include "core/kit/menu.h"

#include <QWidget>

class WebLinkPage : public QWidget {
    Q_OBJECT
public:
    explicit WebLinkPage(MenuNode node, QWidget *parent = nullptr);

    const MenuNode &node() const { return _node; }

    // Opens the entry's address; only an absolute http or https address goes to the system,
    // anything else shows the "cannot open" notice. Nothing happens without an address.
    void _open();

private:
    void _build();

    MenuNode _node;
    QWidget *_body = nullptr;
};
