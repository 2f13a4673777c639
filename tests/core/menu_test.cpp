/*
 * Checks MenuNode::fromJson and the tree it builds, then the same parsing reached through
 * MenuRepository and a local test server. Most tests are table driven: a row holds JSON text,
 * parse turns it into an object, and the test checks either the resulting node or that
 * MalformedAnswer is thrown. The rules pinned down are that key and label are required, that null
 * counts as absent for the optional members, and that a wrong type anywhere in the tree rejects
 * the whole answer. leafRoute folds the result of firstLeaf into one string so that a row can
 * state it.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/kit/icons.h"
#include "core/kit/menu.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The text must be valid JSON with an object at the top, since the result is dereferenced
// unchecked. The object is returned by value because the parsed document is a temporary that dies
// with the statement.
json::object parse(const char *text)
{
    return parseJson(QByteArray(text))->as_object();
}

// The route of firstLeaf, "-" when there is none.
QString leafRoute(const MenuNode &node)
{
    const MenuNode *leaf = node.firstLeaf();
    // "?" would mean that firstLeaf returned a node without a route. No row expects it, so such a
    // result fails visibly instead of passing for "none".
    return leaf ? leaf->route.value_or(u"?"_s) : u"-"_s;
}

// Completes at once with false, so a client given this callback gets no renewed login and sends
// nothing extra to the test server.
QCoro::Task<bool> noRefresh()
{
    co_return false;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row.
class MenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullNode();
    void leaves_data();
    void leaves();
    void brokenItems_data();
    void brokenItems();
    void firstLeaf_data();
    void firstLeaf();
    void icon_data();
    void icon();
    void fetch();
    void brokenFetch_data();
    void brokenFetch();
};

void MenuTest::fullNode()
{
    const MenuNode n = MenuNode::fromJson(parse(R"({
        "key": "pms", "label": "Khách sạn", "icon": "fa-hotel", "url": "https://x.vn/pms",
        "children": [
            {"key": "cal", "label": "Lịch phòng", "route": "admin/pms/calendar"},
            {"key": "rep", "label": "Báo cáo", "children": [
                {"key": "rev", "label": "Doanh thu", "route": "admin/pms/reports/revenue"}]}]})"));
    QCOMPARE(n.key, u"pms"_s);
    QCOMPARE(n.label, u"Khách sạn"_s);
    QCOMPARE(n.iconName, std::optional<QString>(u"fa-hotel"_s));
    // A member missing from the JSON has to come out as nullopt, not as an empty string.
    QCOMPARE(n.route, std::nullopt);
    QCOMPARE(n.url, std::optional<QString>(u"https://x.vn/pms"_s));
    QVERIFY(n.isGroup());
    QCOMPARE(n.children.size(), 2);
    QCOMPARE(n.children[0].key, u"cal"_s);
    QCOMPARE(n.children[0].route, std::optional<QString>(u"admin/pms/calendar"_s));
    QVERIFY(!n.children[0].isGroup());
    QCOMPARE(n.children[1].children[0].label, u"Doanh thu"_s);
}

void MenuTest::leaves_data()
{
    QTest::addColumn<QByteArray>("item");
    // Absent, null and empty children must be indistinguishable afterwards: the test makes the
    // same checks for all these rows.
    QTest::newRow("children absent") << QByteArray(R"({"key": "a", "label": "A"})");
    QTest::newRow("children null") << QByteArray(R"({"key": "a", "label": "A", "children": null})");
    QTest::newRow("children empty") << QByteArray(R"({"key": "a", "label": "A", "children": []})");
    QTest::newRow("optional texts null")
        << QByteArray(R"({"key": "a", "label": "A", "icon": null, "route": null, "url": null})");
}

void MenuTest::leaves()
{
    QFETCH(QByteArray, item);
    const MenuNode n = MenuNode::fromJson(parse(item.constData()));
    QVERIFY(!n.isGroup());
    QVERIFY(n.children.isEmpty());
    QCOMPARE(n.iconName, std::nullopt);
    QCOMPARE(n.route, std::nullopt);
    QCOMPARE(n.url, std::nullopt);
}

void MenuTest::brokenItems_data()
{
    // Each row is a valid item spoilt in one place, so a failing row points at the check that is
    // missing.
    QTest::addColumn<QByteArray>("item");
    QTest::newRow("key absent") << QByteArray(R"({"label": "A"})");
    QTest::newRow("key null") << QByteArray(R"({"key": null, "label": "A"})");
    QTest::newRow("key a number") << QByteArray(R"({"key": 5, "label": "A"})");
    QTest::newRow("label absent") << QByteArray(R"({"key": "a"})");
    QTest::newRow("label an object") << QByteArray(R"({"key": "a", "label": {}})");
    // Null is accepted for an optional text, as the leaves rows show, but another type is an error
    // and is not quietly dropped.
    QTest::newRow("icon a number") << QByteArray(R"({"key": "a", "label": "A", "icon": 3})");
    QTest::newRow("route a list") << QByteArray(R"({"key": "a", "label": "A", "route": []})");
    QTest::newRow("url a flag") << QByteArray(R"({"key": "a", "label": "A", "url": false})");
    QTest::newRow("children an object")
        << QByteArray(R"({"key": "a", "label": "A", "children": {}})");
    QTest::newRow("child not an object")
        << QByteArray(R"({"key": "a", "label": "A", "children": ["b"]})");
    // The fault sits two levels down, in the label of "c", and must surface through "b" and "a" to
    // the caller.
    QTest::newRow("grandchild broken")
        << QByteArray(R"({"key": "a", "label": "A", "children": [{"key": "b", "label": "B",
                         "children": [{"key": "c", "label": 1}]}]})");
}

void MenuTest::brokenItems()
{
    QFETCH(QByteArray, item);
    // Every row is valid JSON with an object on top, so parse succeeds and the exception has to
    // come from fromJson.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, MenuNode::fromJson(parse(item.constData())));
}

void MenuTest::firstLeaf_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("route");
    QTest::newRow("leaf with route")
        << QByteArray(R"({"key": "a", "label": "A", "route": "admin/a"})") << u"admin/a"_s;
    // A leaf without a route does not count, so firstLeaf returns null even for the node it was
    // called on.
    QTest::newRow("leaf without route") << QByteArray(R"({"key": "a", "label": "A"})") << u"-"_s;
    // The group's own route "admin/g" must not be used as a fallback when its only child has none.
    QTest::newRow("group is never its own leaf")
        << QByteArray(R"({"key": "g", "label": "G", "route": "admin/g",
                         "children": [{"key": "a", "label": "A"}]})")
        << u"-"_s;
    QTest::newRow("descendants without routes")
        << QByteArray(R"({"key": "g", "label": "G", "children": [{"key": "a", "label": "A"},
                         {"key": "h", "label": "H", "children": [{"key": "b", "label": "B"}]}]})")
        << u"-"_s;
    // The walk goes g, h, a (no route, passed over), then b with "admin/deep". A search level by
    // level would meet c first and give "admin/later".
    QTest::newRow("depth first, in order") << QByteArray(R"({"key": "g", "label": "G", "children": [
                         {"key": "h", "label": "H", "children": [{"key": "a", "label": "A"},
                             {"key": "b", "label": "B", "route": "admin/deep"}]},
                         {"key": "c", "label": "C", "route": "admin/later"}]})")
                                           << u"admin/deep"_s;
    // With an empty list h is itself a leaf and wins. Were it taken for a group, the search would
    // find nothing in it and move on to "admin/c".
    QTest::newRow("empty children make a leaf")
        << QByteArray(R"({"key": "g", "label": "G", "children": [
                         {"key": "h", "label": "H", "route": "admin/h", "children": []},
                         {"key": "c", "label": "C", "route": "admin/c"}]})")
        << u"admin/h"_s;
}

void MenuTest::firstLeaf()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, route);
    QCOMPARE(leafRoute(MenuNode::fromJson(parse(item.constData()))), route);
}

void MenuTest::icon_data()
{
    QTest::addColumn<std::optional<QString>>("iconName");
    QTest::addColumn<uint>("glyph");
    // The prefix is optional: "fa-hotel" and "hotel" must reach the same glyph.
    QTest::newRow("fa- and a listed name") << std::optional<QString>(u"fa-hotel"_s) << 0xF594u;
    QTest::newRow("listed name alone") << std::optional<QString>(u"hotel"_s) << 0xF594u;
    QTest::newRow("percentage") << std::optional<QString>(u"fa-percentage"_s) << 0x25u;
    QTest::newRow("percent") << std::optional<QString>(u"percent"_s) << 0x25u;
    QTest::newRow("last row") << std::optional<QString>(u"fa-warehouse"_s) << 0xF494u;
    // Removing one prefix leaves "fa-hotel", which is not a listed name, so the fallback circle is
    // expected. Stripping repeatedly would wrongly find "hotel".
    QTest::newRow("only the first fa- removed")
        << std::optional<QString>(u"fa-fa-hotel"_s) << uint(kOutlinedCircle);
    QTest::newRow("not listed") << std::optional<QString>(u"fa-dragon"_s) << uint(kOutlinedCircle);
    QTest::newRow("letter case differs")
        << std::optional<QString>(u"fa-Hotel"_s) << uint(kOutlinedCircle);
    // Here the optional holds an empty text, while the next row holds no text at all; both must
    // end in the fallback.
    QTest::newRow("empty") << std::optional<QString>(QString()) << uint(kOutlinedCircle);
    QTest::newRow("none") << std::optional<QString>() << uint(kOutlinedCircle);
}

void MenuTest::icon()
{
    QFETCH(std::optional<QString>, iconName);
    QFETCH(uint, glyph);
    MenuNode n;
    n.key = u"a"_s;
    n.label = u"A"_s;
    n.iconName = iconName;
    QCOMPARE(uint(n.icon()), glyph);
}

void MenuTest::fetch()
{
    TestServer server;
    server.on("GET", u"/api/v1/menu"_s,
              Reply::ok(parseJson(QByteArray(R"({"menu": [
            {"key": "dash", "label": "Tổng quan", "icon": "fa-tachometer-alt",
             "route": "admin/dashboard"},
            {"key": "pms", "label": "Khách sạn", "children": [
                {"key": "cal", "label": "Lịch phòng", "route": "admin/pms/calendar"}]},
            {"key": "web", "label": "Trang web", "url": "https://x.vn"}]})"))
                            .value()));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, noRefresh);
    // The repository is a temporary that lives until the end of this full expression, and
    // awaitTask finishes the task within it. Storing the task and awaiting it in a later statement
    // would let it outlive the repository.
    const QList<MenuNode> menu = awaitTask(MenuRepository(api).fetch());
    QCOMPARE(menu.size(), 3);
    QCOMPARE(menu[0].key, u"dash"_s);
    QCOMPARE(uint(menu[0].icon()), 0xF625u);
    // The second item is a group without a route, so the path has to come from its child.
    QCOMPARE(leafRoute(menu[1]), u"admin/pms/calendar"_s);
    QCOMPARE(menu[2].url, std::optional<QString>(u"https://x.vn"_s));
    QCOMPARE(server.last().path, u"/api/v1/menu"_s);
}

void MenuTest::brokenFetch_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("menu absent") << QByteArray(R"({})");
    QTest::newRow("menu an object") << QByteArray(R"({"menu": {}})");
    QTest::newRow("menu null") << QByteArray(R"({"menu": null})");
    // The first item is fine, yet the whole fetch must fail: a shortened menu is not an acceptable
    // result.
    QTest::newRow("item not an object")
        << QByteArray(R"({"menu": [{"key": "a", "label": "A"}, 3]})");
    QTest::newRow("item without label")
        << QByteArray(R"({"menu": [{"key": "a", "label": "A"}, {"key": "b"}]})");
    // An empty list in place of the object must be rejected, not read as a menu without items.
    QTest::newRow("data a list") << QByteArray(R"([])");
}

void MenuTest::brokenFetch()
{
    QFETCH(QByteArray, data);
    TestServer server;
    server.on("GET", u"/api/v1/menu"_s, Reply::ok(parseJson(data).value()));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, noRefresh);
    // The exception is thrown while the task runs, so this also needs awaitTask to rethrow it to
    // the caller.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(MenuRepository(api).fetch()));
}

// There is only a QCoreApplication here, which is enough because glyphs are compared as numbers. A
// test that creates a widget would need QTEST_MAIN.
QTEST_GUILESS_MAIN(MenuTest)
#include "menu_test.moc"
