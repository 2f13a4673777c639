// The demo's menu against the console's route table, and its English table against the
// front-desk keys it must carry.

#include "core/base/json_utils.h"
#include "core/kit/menu.h"
#include "shell/route_table.h"
#include "support/fixture_store.h"

#include <QFile>
#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reads and parses one fixture by its path under the fixtures folder. A missing folder, an
// unreadable file or bad JSON ends the whole process through qFatal, so callers get a parsed value
// or do not run on.
json::value demoFile(const QString &relative)
{
    const QString root = FixtureStore::demoFixturesDir();
    if (root.isEmpty())
        qFatal("PALORA_FIXTURES_DIR is not set");
    QFile f(root + u'/' + relative);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    std::optional<json::value> parsed = parseJson(f.readAll());
    if (!parsed)
        qFatal("%s is not JSON", qPrintable(f.fileName()));
    // The optional is a local that is about to go, so its value is moved out; a plain *parsed
    // would copy the whole tree.
    return std::move(*parsed);
}

// Walks depth first and appends pointers into the caller's tree, not copies, so that tree must
// stay alive and unmoved while the list is in use.
void collectRoutes(const MenuNode &node, QList<const MenuNode *> &out)
{
    // A node that has both a route and children counts itself and then its children.
    if (node.route)
        out.append(&node);
    for (const MenuNode &child : node.children)
        collectRoutes(child, out);
}

// Menu routes that open the entry's web address on purpose, with the reason.
const QHash<QString, QString> kWebOnlyRoutes{
    {u"admin/help"_s, u"the help centre is a web page; the entry carries its address"_s}};

} // namespace

class DemoTablesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyMenuRouteIsInTheRouteTable()
    {
        const json::value menu = demoFile(u"GET/api/v1/menu.json"_s);
        const json::value &items = member(menu, "menu");
        QVERIFY(items.is_array());
        // Read as the console reads the menu: a broken item fails here as it would there.
        QList<MenuNode> nodes;
        for (const json::value &item : items.get_array()) {
            QVERIFY(item.is_object());
            nodes.append(MenuNode::fromJson(item.get_object()));
        }
        // Collected only once the node list is complete: a later append could reallocate it and
        // leave these pointers dangling.
        QList<const MenuNode *> routed;
        for (const MenuNode &node : nodes)
            collectRoutes(node, routed);
        // A floor against passing on nothing: with an empty or misread menu the loop below would
        // find no route missing.
        QVERIFY(routed.size() > 20);

        QStringList missing;
        for (const MenuNode *node : routed) {
            const QString &route = *node->route;
            if (kWebOnlyRoutes.contains(route)) {
                // Opened as its web address, so it needs one.
                QVERIFY2(node->url && !node->url->isEmpty(), qPrintable(route));
                // Keeps the exception list current: once such a route gets a page of its own, this
                // fails until its entry is taken out.
                QVERIFY2(!RouteTable::standard().find(route), qPrintable(route));
                continue;
            }
            if (!RouteTable::standard().find(route))
                missing << route;
        }
        // The misses are gathered first, so one failing run names them all.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_s)));
    }

    void englishTableHasTheFrontDeskKeys()
    {
        const json::value table = demoFile(u"GET/api/v1/i18n@locale=en.json"_s);
        QCOMPARE(asStr(member(table, "locale")), u"en"_s);
        const json::value &strings = member(table, "strings");
        QVERIFY(strings.is_object());
        const QStringList keys{u"admin.app.booking_form.ai_placeholder"_s,
                               u"admin.app.booking_form.ai_mo_ta_hint"_s,
                               u"admin.app.data_control.danh_sach_origin_duoc_hien_thi"_s,
                               u"admin.app.data_control.de_trong_chan_goi_api_tu_trinh"_s,
                               u"admin.app.data_control.chi_khach_san_cua_tai_khoan_ban"_s,
                               u"admin.app.booking_tools.mo_ta_xuat"_s,
                               u"admin.app.booking_groups.them_phong_mo_ta"_s,
                               u"admin.app.booking_groups.bang_gia_mo_ta"_s,
                               u"admin.app.common.gio"_s,
                               u"admin.app.common.chon_gio"_s,
                               u"admin.app.common.phut"_s,
                               u"admin.app.common.huy"_s,
                               u"admin.app.common.luu"_s};
        QStringList absent;
        for (const QString &key : keys) {
            // if_contains gives null for an absent key. An entry that is not a string, or is an
            // empty one, counts as absent too.
            const json::value *text = strings.get_object().if_contains(key.toStdString());
            if (!text || !text->is_string() || text->get_string().empty())
                absent << key;
        }
        QVERIFY2(absent.isEmpty(), qPrintable(absent.join(u", "_s)));
    }
};

// The test makes no widget, so the main without a GUI application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(DemoTablesTest)
#include "demo_tables_test.moc"
