// The route table: which page an entry opens, and the table's own consistency.

#include "auth/token_storage.h"
#include "core/base/api_client.h"
#include "core/base/event_counter.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/frames/lazy_tabs.h"
#include "core/kit/menu.h"
#include "modules/dashboard/home_dashboard_page.h"
#include "modules/pms/hotel_selection.h"
#include "modules/ticket/ticket_page.h"
#include "shell/route_context.h"
#include "shell/route_table.h"
#include "shell/session_repositories.h"
#include "shell/web_link_page.h"
#include "support/test_server.h"
#include "tenant/module_context.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Only the route and the address vary between tests. The route stays optional, so a node with no
// route differs from one whose route is an empty text.
MenuNode entry(std::optional<QString> route, std::optional<QString> url = std::nullopt)
{
    MenuNode node;
    node.key = u"k"_s;
    node.label = u"Mục"_s;
    node.route = std::move(route);
    node.url = std::move(url);
    return node;
}

// What the main window hands to the table, over a test server.
struct Frame {
    // The members are built in the order they are declared, not in the order written here. The
    // server must therefore be declared before the client that asks it for baseUrl(), and the
    // store before the hotel selection that takes its address. The client gets an empty token and
    // a refresh that reports false.
    Frame()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repos(api), hotel(repos.pms, TokenStorage(&store))
    {
    }
    // Finishes at once with false, so a request that asked for a new token would be told there is
    // none. It is static and uses no state of the frame.
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Fills a context as the window would and lets the standard table choose the page. goToRoute
    // captures this frame, so a page must go before the frame does: the tests declare the frame
    // first, which destroys it last.
    std::unique_ptr<QWidget> build(const MenuNode &node)
    {
        // Designated initialisers have to follow the declaration order of RouteContext. A node
        // without a route gets an empty key.
        const RouteContext context{.ctx = ctx,
                                   .node = node,
                                   .key = node.route.value_or(QString()),
                                   .url = node.url,
                                   .repos = repos,
                                   .hotel = hotel,
                                   .tick = tick,
                                   .goToRoute = [this](const QString &key) { visited << key; }};
        // The table returns a raw pointer, and the unique_ptr takes the ownership here. The
        // context itself ends with this call.
        return std::unique_ptr<QWidget>(RouteTable::standard().content(&context));
    }

    // Destruction runs in reverse order, so the server and the store outlive the client, the
    // repositories and the hotel selection built on them.
    TestServer server;
    MemoryKeyValueStore store;
    ApiClient api;
    SessionRepositories repos;
    HotelSelection hotel;
    EventCounter tick;
    ModuleContext ctx;
    // The keys the page asked to go to, in the order it asked, with repeats kept.
    QStringList visited;
};

} // namespace

// Qt Test runs each private slot as a test and takes the slot of the same name ending in _data as
// the source of its rows.
class RouteTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A null context stands for no menu entry being selected. The table answers it with a plain
    // label and no page.
    void noSelectionShowsTheEmptyMenuText()
    {
        std::unique_ptr<QWidget> page(RouteTable::standard().content(nullptr));
        // The cast gives null for another kind of widget, so the check comes before the label is
        // read.
        auto *label = qobject_cast<QLabel *>(page.get());
        QVERIFY(label);
        QCOMPARE(label->text(), u"Không có mục menu nào khả dụng."_s);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
    }

    // The routes that must fall through to the web link page. Two of them lie close to
    // "admin/dashboard", one with a trailing slash and one in other letter case, and show that a
    // key has to match exactly.
    void entriesWithoutAPageOpenTheWebLinkPage_data()
    {
        QTest::addColumn<std::optional<QString>>("route");
        QTest::newRow("not in the table") << std::optional(u"admin/crm/leads"_s);
        // Any entry whose page is not built yet, so building pages never breaks this row.
        for (const RouteEntry &e : RouteTable::standard().entries()) {
            // An empty build function marks an entry that is listed without a page. If there is no
            // such entry, the loop adds no row and the other four still run.
            if (!e.build) {
                QTest::newRow("in the table, page not built") << std::optional(e.key);
                break;
            }
        }
        QTest::newRow("near a key") << std::optional(u"admin/dashboard/"_s);
        QTest::newRow("other letter case") << std::optional(u"Admin/Dashboard"_s);
        // build() turns the missing route into an empty key, which has to lead to the same page as
        // an unknown one.
        QTest::newRow("no route") << std::optional<QString>();
    }
    void entriesWithoutAPageOpenTheWebLinkPage()
    {
        QFETCH(std::optional<QString>, route);
        Frame frame;
        const MenuNode node = entry(route, u"https://web.example/x"_s);
        std::unique_ptr<QWidget> page = frame.build(node);
        auto *link = qobject_cast<WebLinkPage *>(page.get());
        QVERIFY(link);
        QCOMPARE(link->node().url, node.url);
        QVERIFY(frame.server.requests().isEmpty());
    }

    // Follows two things from the frame into the page. The hotel id 3 set on repos.dash must come
    // back as hotel_id=3 in the request, which shows that the page uses the session's repository.
    // The click on the link must then reach goToRoute, which records the key.
    void homeDashboardGetsTheSessionsRepositoryAndGoToRoute()
    {
        Frame frame;
        frame.repos.dash.setHotelId(3);
        frame.server.on("GET", u"/api/v1/dashboard"_s,
                        Reply::ok(json::object{{"pms", json::object{{"arrivalsToday", 2}}},
                                               {"tenant", json::object{{"name", "Sông Hàn"}}}}));
        std::unique_ptr<QWidget> page = frame.build(entry(u"admin/dashboard"_s));
        QVERIFY(qobject_cast<HomeDashboardPage *>(page.get()));
        // The request is awaited before show(), so the page has to load without being visible.
        QTRY_COMPARE(frame.server.requests().size(), 1);
        QCOMPARE(frame.server.last().queryValue(u"hotel_id"_s), u"3"_s);

        page->show();
        QPushButton *link = nullptr;
        // The search is repeated because the link may appear only after the answer has been shown.
        // The assignment inside the condition keeps the button found for the click.
        QTRY_VERIFY((link = page->findChild<QPushButton *>(u"pmsDashboardLink"_s)));
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(frame.visited, QStringList{u"admin/pms/dashboard"_s});
    }

    // A repeated key would hide its later entry, as a lookup stops at the first equal one. Each
    // check passes the key as its message, so a failure names the entry.
    void everyKeyIsListedOnceWithItsPage()
    {
        QSet<QString> seen;
        for (const RouteEntry &e : RouteTable::standard().entries()) {
            QVERIFY2(e.key.startsWith(u"admin/"_s), qPrintable(e.key));
            QVERIFY2(!e.page.isEmpty(), qPrintable(e.key));
            QVERIFY2(!seen.contains(e.key), qPrintable(e.key));
            seen.insert(e.key);
        }
    }

    // Keys whose spelling or sharing is easy to get wrong.
    void tableHoldsTheKeysAsTheServerSpellsThem_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("page");
        // The key is matched letter by letter, so "alotments" has to stay as it is: another
        // spelling in the table would make the lookup miss.
        QTest::newRow("rates") << u"admin/pms/rates-alotments"_s << u"RatesPage"_s;
        QTest::newRow("translations")
            << u"admin/pms/booking-engine/translations"_s << u"TranslationsPage"_s;
        QTest::newRow("export 1") << u"admin/crm/export/dashboard"_s << u"ExportsPage"_s;
        QTest::newRow("export 2") << u"admin/crm/export/create"_s << u"ExportsPage"_s;
        QTest::newRow("export 3") << u"admin/crm/export/logs"_s << u"ExportsPage"_s;
        QTest::newRow("pipelines") << u"admin/crm/pipeline-pipelines"_s << u"PipelinesPage"_s;
        QTest::newRow("pipeline settings")
            << u"admin/crm/pipeline-settings"_s << u"PipelinesPage"_s;
        QTest::newRow("ticket public url") << u"admin/ticket/public-url"_s << u"TicketPage"_s;
        QTest::newRow("pos") << u"admin/restaurant/orders"_s << u"PosPage"_s;
        QTest::newRow("price lists")
            << u"admin/transport/pricing"_s << u"TransportPriceListsPage"_s;
        QTest::newRow("languages") << u"admin/languages"_s << u"SettingsPage"_s;
        QTest::newRow("system logs") << u"admin/settings/system-logs"_s << u"SettingsPage"_s;
        QTest::newRow("affiliate") << u"admin/affiliate"_s << u"AffiliatePage"_s;
        QTest::newRow("term pages") << u"admin/term-pages"_s << u"TermPagesPage"_s;
        QTest::newRow("feedback") << u"admin/feedback"_s << u"FeedbackPage"_s;
    }
    // Compares the page's name and builds nothing, so an entry whose page is not built can be
    // checked as well.
    void tableHoldsTheKeysAsTheServerSpellsThem()
    {
        QFETCH(QString, key);
        QFETCH(QString, page);
        const RouteEntry *e = RouteTable::standard().find(key);
        // Stops the test before a null entry is read.
        QVERIFY(e);
        QCOMPARE(e->page, page);
    }

    // Each of the desk's routes opens its own tab, and asks for that tab's data alone.
    void ticketRoutesOpenTheirTab_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("path");
        QTest::newRow("dashboard")
            << u"admin/ticket/dashboard"_s << 0 << u"/api/v1/ticket/dashboard"_s;
        // Shares tab 0 and its read with the dashboard row: two keys, one tab.
        QTest::newRow("public url")
            << u"admin/ticket/public-url"_s << 0 << u"/api/v1/ticket/dashboard"_s;
        QTest::newRow("tickets") << u"admin/ticket/tickets"_s << 1 << u"/api/v1/ticket/tickets"_s;
        QTest::newRow("departments")
            << u"admin/ticket/departments"_s << 2 << u"/api/v1/ticket/departments"_s;
        QTest::newRow("priorities")
            << u"admin/ticket/priorities"_s << 3 << u"/api/v1/ticket/priorities"_s;
        QTest::newRow("statuses") << u"admin/ticket/statuses"_s << 4
                                  << u"/api/v1/ticket/statuses"_s;
        QTest::newRow("services") << u"admin/ticket/services"_s << 5
                                  << u"/api/v1/ticket/services"_s;
        QTest::newRow("predefined")
            << u"admin/ticket/predefined"_s << 6 << u"/api/v1/ticket/predefined"_s;
    }
    void ticketRoutesOpenTheirTab()
    {
        QFETCH(QString, key);
        QFETCH(int, tab);
        QFETCH(QString, path);
        Frame frame;
        frame.server.on("GET", path, Reply::ok());
        std::unique_ptr<QWidget> page = frame.build(entry(key));
        auto *desk = qobject_cast<TicketPage *>(page.get());
        QVERIFY(desk);
        // The frame's own index and the one of its tab bar are compared apart, since a page could
        // load the right tab and still mark another.
        QCOMPARE(desk->frame()->current(), tab);
        QCOMPARE(desk->frame()->tabBar()->currentIndex(), tab);
        QTRY_COMPARE(frame.server.requests().size(), 1);
        QCOMPARE(frame.server.last().method, QByteArray("GET"));
        QCOMPARE(frame.server.last().path, path);
        // Lets pending events run before the second count. requests() is not filtered by path, so
        // a read sent for another tab would raise it from 1 to 2.
        QTest::qWait(0);
        QCOMPARE(frame.server.requests().size(), 1);
    }

    // Two entries share a key and each leaves its own number in `built`. The lookup must name
    // "First" and content() must leave 1; a 2 would mean that the later entry was used.
    void firstEqualKeyDecides()
    {
        int built = 0;
        const RouteTable table({{u"admin/a"_s, u"First"_s,
                                 [&](const RouteContext &) {
                                     built = 1;
                                     return new QWidget;
                                 }},
                                {u"admin/a"_s, u"Second"_s, [&](const RouteContext &) {
                                     built = 2;
                                     return new QWidget;
                                 }}});
        QCOMPARE(table.find(u"admin/a"_s)->page, u"First"_s);
        Frame frame;
        const MenuNode node = entry(u"admin/a"_s);
        // Positional initialisers, in the same member order as in Frame::build. The last one is an
        // empty goToRoute, as the plain widget built here never navigates.
        const RouteContext context{frame.ctx,   node,        u"admin/a"_s, std::nullopt,
                                   frame.repos, frame.hotel, frame.tick,   {}};
        std::unique_ptr<QWidget> page(table.content(&context));
        QCOMPARE(built, 1);
    }
};

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(RouteTableTest)
#include "route_table_test.moc"
