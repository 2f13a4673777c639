/*
 * Fetches the menu and turns its JSON into a tree of MenuNode. fetch hands the list to nodesOf,
 * which calls MenuNode::fromJson for each item, and that calls nodesOf again for the children. A
 * value of the wrong kind at any depth throws through broken, so no partial tree is returned.
 */
#include "core/kit/menu.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/kit/icons.h"

#include <string>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void broken(std::string_view what)
{
    throw MalformedAnswer("menu: " + std::string(what));
}

QString requiredText(const json::object &o, std::string_view key)
{
    const json::value &v = member(o, key);
    if (!v.is_string())
        broken(std::string(key) + " is not a text");
    return toQString(v.get_string());
}

// Null gives an empty optional, but a number or a list is refused, not taken as absent.
std::optional<QString> optionalText(const json::object &o, std::string_view key)
{
    const json::value &v = member(o, key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        broken(std::string(key) + " is not a text");
    return toQString(v.get_string());
}

QList<MenuNode> nodesOf(const json::value &list)
{
    if (!list.is_array())
        broken("not a list");
    QList<MenuNode> nodes;
    nodes.reserve(static_cast<qsizetype>(list.get_array().size()));
    for (const json::value &item : list.get_array()) {
        if (!item.is_object())
            broken("an item is not an object");
        nodes.append(MenuNode::fromJson(item.get_object()));
    }
    return nodes;
}

} // namespace

MenuNode MenuNode::fromJson(const json::object &object)
{
    MenuNode node;
    node.key = requiredText(object, "key");
    node.label = requiredText(object, "label");
    node.iconName = optionalText(object, "icon");
    node.route = optionalText(object, "route");
    node.url = optionalText(object, "url");
    // Null leaves the list empty, which makes the node a leaf.
    if (const json::value &children = member(object, "children"); !children.is_null())
        node.children = nodesOf(children);
    return node;
}

const MenuNode *MenuNode::firstLeaf() const
{
    if (children.isEmpty())
        return route ? this : nullptr;
    // A branch without a route is passed over: if the first child yields null and the second has a
    // route, the second is returned.
    for (const MenuNode &child : children) {
        if (const MenuNode *leaf = child.firstLeaf())
            return leaf;
    }
    return nullptr;
}

char32_t MenuNode::icon() const
{
    return menuGlyph(iconName.value_or(QString()));
}

MenuRepository::MenuRepository(ApiClient &api) : _api(&api) {}

QCoro::Task<QList<MenuNode>> MenuRepository::fetch()
{
    const json::value data = co_await _api->get(u"/api/v1/menu"_s);
    // Nothing of this object is read after the wait.
    co_return nodesOf(member(data, "menu"));
}
