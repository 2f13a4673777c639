// The menu walks of the main window: finding entries by route key, node or key path, and
// the entries of the quick bar.

#include "shell/app_shell.h"

using namespace Qt::StringLiterals;

namespace {

// Joins one key onto a path. An empty prefix gives the key alone, so root paths have no leading
// slash: "" and "pms" give "pms", then "pms" and "calendar" give "pms/calendar".
QString joined(const QString &prefix, const QString &key)
{
    return prefix.isEmpty() ? key : prefix + u'/' + key;
}

} // namespace

// Stores the selection, then opens every group above it so that its row can be seen. Groups
// already open stay open.
void AppShell::_select(const MenuNode &node, const QString &path)
{
    _selected = node;
    _selectedPath = path;
    const QStringList segments = path.split(u'/');
    QString prefix;
    // Stops before the last segment, which is the selected entry itself. "a/b/c" inserts "a" and
    // "a/b"; a root entry inserts nothing.
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        prefix = joined(prefix, segments[i]);
        _expanded.insert(prefix);
    }
}

std::optional<MenuHit> AppShell::_findByRoute(const QString &routeKey) const
{
    return _findByRoute(routeKey, _menu);
}

// Depth-first search in menu order, so the first leaf carrying the key wins. The hit points into
// the given tree and must not outlive it.
std::optional<MenuHit> AppShell::_findByRoute(const QString &routeKey, const QList<MenuNode> &nodes,
                                              const QString &prefix)
{
    for (const MenuNode &node : nodes) {
        const QString path = joined(prefix, node.key);
        if (node.children.isEmpty()) {
            // A leaf without a route matches no key, not even an empty one. A group's own route is
            // not looked at.
            if (node.route == routeKey)
                return MenuHit{&node, path};
        } else if (auto hit = _findByRoute(routeKey, node.children, path)) {
            return hit;
        }
    }
    return std::nullopt;
}

std::optional<QString> AppShell::_pathOf(const MenuNode *node) const
{
    return _pathOf(node, _menu);
}

// Finds a node by its address, not its key, so a copy of a menu node yields nothing. Groups are
// found as well as leaves.
std::optional<QString> AppShell::_pathOf(const MenuNode *node, const QList<MenuNode> &nodes,
                                         const QString &prefix)
{
    for (const MenuNode &candidate : nodes) {
        const QString path = joined(prefix, candidate.key);
        if (&candidate == node)
            return path;
        if (!candidate.children.isEmpty()) {
            if (auto found = _pathOf(node, candidate.children, path))
                return found;
        }
    }
    return std::nullopt;
}

const MenuNode *AppShell::_byPath(const QString &path) const
{
    return _byPath(path, _menu);
}

// Follows the path one level per segment: "pms/calendar" finds "pms" among the roots, then
// "calendar" among its children. It can end on a group.
const MenuNode *AppShell::_byPath(const QString &path, const QList<MenuNode> &nodes)
{
    const QList<MenuNode> *level = &nodes;
    const MenuNode *found = nullptr;
    for (const QString &segment : path.split(u'/')) {
        // Reset for each segment; otherwise a failed match would return the parent found before
        // it.
        found = nullptr;
        for (const MenuNode &node : *level) {
            if (node.key == segment) {
                found = &node;
                break;
            }
        }
        if (!found)
            return nullptr;
        level = &found->children;
    }
    return found;
}

QList<MenuHit> AppShell::_quickbarItems() const
{
    return _quickbarItems(_menu, _selectedPath);
}

// Lists the routed entries of the module that holds the selection, from its first two levels below
// the root and in menu order.
QList<MenuHit> AppShell::_quickbarItems(const QList<MenuNode> &menu,
                                        const std::optional<QString> &selectedPath)
{
    if (!selectedPath)
        return {};
    const QString first = selectedPath->section(u'/', 0, 0);
    const MenuNode *module = nullptr;
    for (const MenuNode &node : menu) {
        if (node.key == first) {
            module = &node;
            break;
        }
    }
    // A root entry that is itself a leaf has no siblings to offer.
    if (!module || module->children.isEmpty())
        return {};
    QList<MenuHit> items;
    for (const MenuNode &child : module->children) {
        const QString childPath = first + u'/' + child.key;
        if (child.children.isEmpty()) {
            if (child.route)
                items.append({&child, childPath});
            continue;
        }
        // Groups are flattened: their routed children are listed, the group itself is not, and
        // nothing deeper is walked.
        for (const MenuNode &grandchild : child.children) {
            if (grandchild.route)
                items.append({&grandchild, childPath + u'/' + grandchild.key});
        }
    }
    // A single entry leaves nothing to switch to, so the result is empty.
    if (items.size() < 2)
        return {};
    return items;
}
