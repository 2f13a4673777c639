// The menu walks of the main window on one small tree: by route key, by node, by key path,
// and the quick bar's entries.

#include "core/base/json_utils.h"
#include "core/kit/menu.h"
#include "shell/app_shell.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two siblings share the key "cal"; "setup" and "deep" are groups that carry routes; the CRM
// module repeats the calendar's route key.
const char *treeJson = R"([
  {"key": "home", "label": "Home", "route": "admin/dashboard"},
  {"key": "pms", "label": "Hotel", "route": "admin/pms", "children": [
    {"key": "cal", "label": "Calendar", "route": "admin/pms/calendar"},
    {"key": "setup", "label": "Setup", "route": "admin/pms/setup", "children": [
      {"key": "rooms", "label": "Rooms", "route": "admin/pms/rooms"},
      {"key": "deep", "label": "Deep", "route": "admin/deep", "children": [
        {"key": "x", "label": "X", "route": "admin/x"}
      ]},
      {"key": "plain", "label": "Plain"}
    ]},
    {"key": "cal", "label": "Calendar again", "route": "admin/pms/bookings"}
  ]},
  {"key": "crm", "label": "CRM", "children": [
    {"key": "cal", "label": "CRM calendar", "route": "admin/pms/calendar"}
  ]}
])";

// Each call parses the text again and returns nodes at new addresses, so a test that compares node
// pointers has to stay with one result.
QList<MenuNode> tree()
{
    QList<MenuNode> nodes;
    // The parse result is dereferenced at once, so treeJson has to remain valid JSON with an array
    // at the top.
    for (const json::object &item : asList(*parseJson(QByteArray(treeJson))))
        nodes.append(MenuNode::fromJson(item));
    return nodes;
}

// A node of the tree by child indexes from the top.
const MenuNode *at(const QList<MenuNode> &nodes, std::initializer_list<int> indexes)
{
    // The list the next index counts in. {1, 1, 0} goes from the top to pms, then setup, then
    // rooms.
    const QList<MenuNode> *level = &nodes;
    const MenuNode *node = nullptr;
    for (int i : indexes) {
        // The pointer leads into the caller's list and lasts only as long as that list is alive
        // and unchanged. QList::at needs an index within the list.
        node = &level->at(i);
        level = &node->children;
    }
    return node;
}

// Turns a miss into text that no label of the tree has, so one comparison covers both hits and
// misses and a null node is never read.
QString labelOf(const MenuNode *node)
{
    return node ? node->label : u"<none>"_s;
}

} // namespace

// The walks are called on AppShell without an object and get the tree as an argument, so no window
// is needed. The data rows give paths or labels to expect, and nodes themselves are compared by
// address.
class AppShellMenuTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests and const, so the list never detaches and node addresses stay the same
    // from one walk to the next.
    const QList<MenuNode> _tree = tree();

private Q_SLOTS:
    // An empty path means that no hit is expected. The label column is needed because both cal
    // nodes under pms have the path pms/cal and only their labels differ.
    void findByRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");

        QTest::newRow("top-level leaf") << u"admin/dashboard"_s << u"home"_s << u"Home"_s;
        // The route stands under pms and under crm. The walk goes in tree order, so pms/cal is
        // found before crm/cal.
        QTest::newRow("first of two leaves with one route")
            << u"admin/pms/calendar"_s << u"pms/cal"_s << u"Calendar"_s;
        QTest::newRow("grandchild") << u"admin/pms/rooms"_s << u"pms/setup/rooms"_s << u"Rooms"_s;
        QTest::newRow("no depth limit") << u"admin/x"_s << u"pms/setup/deep/x"_s << u"X"_s;
        QTest::newRow("sibling with a repeated key")
            << u"admin/pms/bookings"_s << u"pms/cal"_s << u"Calendar again"_s;
        // Hotel carries this very route but has children, and only leaves can be hits.
        QTest::newRow("top-level group never matches") << u"admin/pms"_s << QString() << QString();
        QTest::newRow("inner group never matches") << u"admin/deep"_s << QString() << QString();
        QTest::newRow("unknown") << u"admin/none"_s << QString() << QString();
        // The tree has a leaf without a route, Plain, and an empty route must not be taken as a
        // match for it.
        QTest::newRow("empty route") << QString() << QString() << QString();
    }
    void findByRoute()
    {
        QFETCH(QString, route);
        QFETCH(QString, path);
        QFETCH(QString, label);
        const std::optional<MenuHit> hit = AppShell::_findByRoute(route, _tree);
        QCOMPARE(hit.has_value(), !path.isEmpty());
        if (hit) {
            QCOMPARE(hit->path, path);
            QCOMPARE(hit->node->label, label);
        }
    }

    void findByRouteBelowAPrefix()
    {
        const MenuNode *pms = at(_tree, {1});
        // The walk starts inside pms, so its keys alone would give setup/rooms. The third argument
        // is put in front, which makes the path count from the top again.
        const auto hit = AppShell::_findByRoute(u"admin/pms/rooms"_s, pms->children, u"pms"_s);
        QVERIFY(hit);
        QCOMPARE(hit->path, u"pms/setup/rooms"_s);
        // Compares addresses: the hit has to point at the node in the list passed in, not at a
        // copy.
        QCOMPARE(hit->node, at(_tree, {1, 1, 0}));
    }

    void pathOf_data()
    {
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<QString>("path");

        QTest::newRow("top-level leaf") << QList<int>{0} << u"home"_s;
        QTest::newRow("top-level group") << QList<int>{1} << u"pms"_s;
        QTest::newRow("inner group") << QList<int>{1, 1, 1} << u"pms/setup/deep"_s;
        QTest::newRow("deepest leaf") << QList<int>{1, 1, 1, 0} << u"pms/setup/deep/x"_s;
        // Indexes {1, 0} and {1, 2} both give pms/cal, so a path does not always lead back to the
        // node it was made from.
        QTest::newRow("second node of a repeated key") << QList<int>{1, 2} << u"pms/cal"_s;
        QTest::newRow("another module") << QList<int>{2, 0} << u"crm/cal"_s;
    }
    void pathOf()
    {
        QFETCH(QList<int>, indexes);
        QFETCH(QString, path);
        // Takes the same steps as at(), which accepts only an initializer list while the data row
        // holds a QList.
        const QList<MenuNode> *level = &_tree;
        const MenuNode *node = nullptr;
        for (int i : indexes) {
            node = &level->at(i);
            level = &node->children;
        }
        QCOMPARE(AppShell::_pathOf(node, _tree), std::optional<QString>(path));
    }

    void pathOfMatchesByIdentity()
    {
        // An equal copy is not a node of the tree.
        const MenuNode copy = *at(_tree, {0});
        // The copy has the key, label and route of home, so a walk that compared contents would
        // wrongly answer "home".
        QCOMPARE(AppShell::_pathOf(&copy, _tree), std::nullopt);
        QCOMPARE(AppShell::_pathOf(nullptr, _tree), std::nullopt);
    }

    void byPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");

        QTest::newRow("top-level") << u"home"_s << u"Home"_s;
        QTest::newRow("group") << u"pms"_s << u"Hotel"_s;
        // Of the two nodes at pms/cal the earlier one wins, so "Calendar again" cannot be reached
        // by its path.
        QTest::newRow("first node of a repeated key") << u"pms/cal"_s << u"Calendar"_s;
        QTest::newRow("deep") << u"pms/setup/deep/x"_s << u"X"_s;
        QTest::newRow("same key in another module") << u"crm/cal"_s << u"CRM calendar"_s;
        QTest::newRow("missing last segment") << u"pms/nope"_s << u"<none>"_s;
        QTest::newRow("missing first segment") << u"nope/cal"_s << u"<none>"_s;
        // The first segment matches home, but home has no children in which "more" could be looked
        // up.
        QTest::newRow("past a leaf") << u"home/more"_s << u"<none>"_s;
        QTest::newRow("empty") << QString() << u"<none>"_s;
    }
    void byPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, label);
        QCOMPARE(labelOf(AppShell::_byPath(path, _tree)), label);
    }

    void quickbarItems_data()
    {
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<QStringList>("entries"); // "path=label"

        // Children with routes, then the routed grandchildren of children with children (a
        // grandchild group included); the groups themselves and anything deeper never.
        const QStringList pms{u"pms/cal=Calendar"_s, u"pms/setup/rooms=Rooms"_s,
                              u"pms/setup/deep=Deep"_s, u"pms/cal=Calendar again"_s};
        // The selection only decides the module, by its first segment, so this row and the next
        // expect the same list. From setup come rooms and deep; plain is left out for want of a
        // route and x for its depth.
        QTest::newRow("a child selected") << std::optional(u"pms/cal"_s) << pms;
        QTest::newRow("a grandchild selected") << std::optional(u"pms/setup/rooms"_s) << pms;
        QTest::newRow("module without children") << std::optional(u"home"_s) << QStringList();
        // crm has one routed child, yet the result is empty: a single entry is not worth a bar.
        QTest::newRow("module with one entry") << std::optional(u"crm/cal"_s) << QStringList();
        QTest::newRow("module not in the tree") << std::optional(u"gone/x"_s) << QStringList();
        QTest::newRow("nothing selected") << std::optional<QString>() << QStringList();
    }
    void quickbarItems()
    {
        QFETCH(std::optional<QString>, selected);
        QFETCH(QStringList, entries);
        QStringList got;
        // Joining path and label lets one list comparison check the entries, their order and their
        // number, and tells the two pms/cal entries apart.
        for (const MenuHit &hit : AppShell::_quickbarItems(_tree, selected))
            got << hit.path + u'=' + hit.node->label;
        QCOMPARE(got, entries);
    }
};

// Runs with a QCoreApplication only, so a test here must not create widgets.
QTEST_GUILESS_MAIN(AppShellMenuTest)
#include "app_shell_menu_test.moc"
