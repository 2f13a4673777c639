#pragma once

// The menu tree the server sends: the sidebar, the quick bar and the route table are built
// from it. Nodes are read whole or not at all, and never changed afterwards.
//
//   QList<MenuNode> menu = co_await MenuRepository(api).fetch();   // MalformedAnswer if broken
//   if (const MenuNode *leaf = menu.first().firstLeaf()) open(*leaf->route);
//   item->setIcon(faIcon(node.icon()));

#include <QList>
#include <QString>
#include <boost/json/fwd.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

struct MenuNode {
    QString key;
    QString label;
    std::optional<QString> iconName; // as a rule "fa-" and a glyph name
    std::optional<QString> route;    // such as "admin/pms/calendar"
    std::optional<QString> url;      // the entry's address on the web interface
    QList<MenuNode> children;

    // Throws MalformedAnswer (core/base/malformed.h) when the item or any descendant is broken.
    static MenuNode fromJson(const boost::json::object &object);

    bool isGroup() const { return !children.isEmpty(); }
    // The first node of the subtree, depth first, without children and with a route; null when
    // there is none. A group is never its own leaf. Points into this tree.
    const MenuNode *firstLeaf() const;
    // The glyph of `iconName` (icons.h), the outlined circle when the name is not known.
    char32_t icon() const;
};

class MenuRepository {
public:
    explicit MenuRepository(ApiClient &api);

    // The top-level items of GET "/api/v1/menu", in order.
    QCoro::Task<QList<MenuNode>> fetch();

private:
    ApiClient *_api;
};
