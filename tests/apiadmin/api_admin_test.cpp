/*
 * Tests the API administration page through its visible widgets and the requests it causes. Each
 * test that needs the page builds its own ApiDesk, scripts the server, opens one of the three tabs
 * (0 dashboard, 1 tokens, 2 logs), acts on widgets found by object name, and waits for the
 * requests and the redraw that follow. Replies scripted for one route are used in order and the
 * last one goes on answering, so a single script serves a test that reloads many times. Because
 * loading is asynchronous, a wait has to come before each look at a newly loaded widget.
 */
#include "core/base/api_client.h"
#include "core/frames/lazy_tabs.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/apiadmin/api_admin_page.h"
#include "modules/apiadmin/api_admin_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/type_keys.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

const QString kApiTokens = u"/api/v1/api/tokens"_s;
const QString kApiDash = u"/api/v1/api/dashboard"_s;
const QString kApiLogs = u"/api/v1/api/logs"_s;

QCoro::Task<bool> apiTestNoRefresh()
{
    co_return false;
}

const QStringList kApiAllRights{u"api.tokens.create"_s, u"api.tokens.delete"_s};

// The rows differ on purpose. The first is complete and has is_active as the number 1; the second
// lacks masked_token and abilities and has is_active as the text "1". tokenRowsAndRights() depends
// on both, and toggleAndDelete() on the ids 3 and 7 and their order.
json::array apiTestTokens()
{
    return {json::object{{"id", 3},
                         {"name", "Kết nối kênh OTA"},
                         {"masked_token", "pq_3f…a1"},
                         {"abilities", "read"},
                         {"is_active", 1}},
            json::object{{"id", 7}, {"name", "Phần mềm kế toán"}, {"is_active", "1"}}};
}

struct ApiDesk {
    ApiDesk()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return apiTestNoRefresh(); }),
          repo(api)
    {
        window.resize(1200, 800);
    }
    // Closes dialogs a test left open, also after a failed check returned early, and delivers
    // posted events while the members they may reach still exist.
    ~ApiDesk()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }
    // The replies a tab needs must be scripted before this call, since the opened tab loads by
    // itself. One call per desk, because the window takes one layout.
    void open(int tab, QStringList rights = kApiAllRights)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new ApiAdminPage(ModuleContext({}, std::move(rights)), u"admin/api"_s, repo, tab);
        layout->addWidget(page);
        window.show();
    }
    // Returns the visible match at the given position, or null. The counter moves only for visible
    // widgets, so index 1 is the second one a user could see, however many hidden ones lie
    // between.
    template<typename W = QWidget>
    W *shown(const QString &name, int index = 0) const
    {
        int seen = 0;
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible() && seen++ == index)
                return w;
        return nullptr;
    }
    int shownCount(const QString &name) const
    {
        int n = 0;
        for (QWidget *w : window.findChildren<QWidget *>(name))
            n += w->isVisible() ? 1 : 0;
        return n;
    }
    WebTable *table(const QString &name) const { return shown<WebTable>(name); }
    QString errorLine() const
    {
        auto *l = shown<QLabel>(u"tabErrorLine"_s);
        return l ? l->text() : QString();
    }
    void click(const QString &name, int index = 0) const
    {
        pressButton(shown<QAbstractButton>(name, index), name);
    }
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, path);
    }

    // The order is a dependency chain: api needs the server's address, repo needs api, and the
    // page inside window needs repo. Reverse destruction takes the page down first.
    TestServer server;
    ApiClient api;
    ApiAdminRepository repo;
    QWidget window;
    ApiAdminPage *page = nullptr;
};

// Selecting everything first makes the typed text replace what was there, instead of adding to a
// search left from an earlier step.
void apiType(QLineEdit *field, const QString &text)
{
    field->selectAll();
    typeKeys(field, text);
}

// A choice as a person makes it.
void apiChoose(QComboBox *box, int index)
{
    // setCurrentIndex() alone doesn't emit activated(), which Qt keeps for a user's choice, so the
    // signal is sent by hand for code that listens to that one.
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

} // namespace

class ApiAdminTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachRouteLoadsItsTabAlone();
    void failedLoadKeepsItsRedLine();
    void logQuery_data();
    void logQuery();
    void logFiltersAndPager();
    void logPagerBoundsAHugeLastPage();
    void badges_data();
    void badges();
    void dashboardFigures();
    void tokenRowsAndRights();
    void creationShowsTheTokenAtOnce();
    void creationWithoutTokenOrRefused();
    void toggleAndDelete();
};

void ApiAdminTest::eachRouteLoadsItsTabAlone()
{
    const QList<QPair<int, QString>> cases{{0, kApiDash}, {1, kApiTokens}, {2, kApiLogs}};
    for (const auto &[tab, path] : cases) {
        ApiDesk d;
        // All three routes are answered, so a tab that loaded too early would show up in the
        // request count and path, not as a failed load.
        d.server.on("GET", kApiDash, Reply::ok(json::object{}));
        d.server.on("GET", kApiTokens, Reply::ok(json::array{}));
        d.server.on("GET", kApiLogs, Reply::ok(json::object{}));
        d.open(tab);
        QTRY_COMPARE(d.server.requests().size(), 1);
        QCOMPARE(d.server.requests().first().path, path);
        QCOMPARE(d.page->frame()->tabBar()->currentIndex(), tab);
        // With no filters and page 1, the log request has no query string at all.
        if (tab == 2)
            QVERIFY(!d.server.requests().first().hasQuery);
        // Another tab loads once; coming back refreshes nothing.
        const int other = (tab + 1) % 3;
        // The next tab, wrapping round: 0 goes to 1, 1 to 2, and 2 back to 0.
        d.page->frame()->setCurrent(other);
        QTRY_COMPARE(d.server.requests().size(), 2);
        // The second tab must have finished loading before the switches below, as they are meant
        // to test tabs that are already loaded.
        QTRY_VERIFY(!d.shown(u"loadingText"_s));
        d.page->frame()->setCurrent(tab);
        d.page->frame()->setCurrent(other);
        // Waits until the client is idle, so a wrongly started reload would have reached the
        // server by the time the count is compared.
        QTRY_VERIFY(settledClient(d.api));
        QCOMPARE(d.server.requests().size(), 2);
    }
}

void ApiAdminTest::failedLoadKeepsItsRedLine()
{
    {
        ApiDesk d;
        // The first dashboard request is refused and the second succeeds, which lets the test tell
        // a retry apart from the first load.
        d.server.on("GET", kApiDash, Reply::fail(u"Không có quyền"_s, 403));
        d.server.on("GET", kApiDash, Reply::ok(json::object{}));
        d.server.on("GET", kApiTokens, Reply::ok(nullptr));
        d.open(0);
        QTRY_COMPARE(d.errorLine(), u"Không có quyền"_s);
        // After the refusal the tab has no content to show, so its loading text stays next to the
        // red line.
        QTRY_VERIFY(d.shown(u"loadingText"_s));
        d.page->frame()->setCurrent(1);
        QTRY_VERIFY(d.table(u"tokensTable"_s));
        QCOMPARE(d.table(u"tokensTable"_s)->rowCount(), 0); // null data: an empty list
        // A tab whose load failed loads again when it is shown again, unlike a loaded one. That is
        // the second dashboard request counted below.
        d.page->frame()->setCurrent(0);
        QTRY_VERIFY(d.shown(u"apiFigures"_s));
        QCOMPARE(d.sent("GET", kApiDash).size(), 2);
        // The later success fills the tab but doesn't clear the earlier error line.
        QCOMPARE(d.errorLine(), u"Không có quyền"_s);
    }
    {
        // The token list tells its own failure, with "Thử lại", and the tab's controls stay.
        ApiDesk d;
        d.server.on("GET", kApiTokens, Reply::fail(u"Không có quyền"_s, 403));
        d.server.on("GET", kApiTokens, Reply::ok(apiTestTokens()));
        d.open(1);
        QTRY_VERIFY(d.shown<QLabel>(u"errorText"_s));
        QCOMPARE(d.shown<QLabel>(u"errorText"_s)->text(), u"Không có quyền"_s);
        QVERIFY(d.shown(u"addTokenButton"_s));
        QVERIFY(!d.shown(u"loadingSpinner"_s));
        d.click(u"retryButton"_s);
        // The table is looked for first because it may not exist yet while the retry runs;
        // rowCount() is called only once it does.
        QTRY_VERIFY(d.table(u"tokensTable"_s) && d.table(u"tokensTable"_s)->rowCount() > 0);
        QTRY_VERIFY(!d.shown(u"errorCard"_s));
    }
}

void ApiAdminTest::logQuery_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("target");
    // Targets are compared as raw bytes, so this also fixes the order: method, then search, then
    // page. An empty search is left out.
    QTest::newRow("method and page")
        << u"GET"_s << 3 << QString() << "/api/v1/api/logs?method=GET&page=3"_ba;
    // Page 1 is the default and is not sent, and a blank in the search becomes "+".
    QTest::newRow("space") << QString() << 1 << u"a b"_s << "/api/v1/api/logs?search=a+b"_ba;
    // Since "+" stands for a blank, a typed plus must be escaped. x+y&z=1#w becomes
    // x%2By%26z%3D1%23w; otherwise "&" would begin a new parameter and "#" would cut the query
    // off.
    QTest::newRow("query syntax as text") << QString() << 2 << u"x+y&z=1#w"_s
                                          << "/api/v1/api/logs?search=x%2By%26z%3D1%23w&page=2"_ba;
    QTest::newRow("nothing") << QString() << 1 << QString() << "/api/v1/api/logs"_ba;
}

void ApiAdminTest::logQuery()
{
    QFETCH(QString, method);
    QFETCH(int, page);
    QFETCH(QString, search);
    QFETCH(QByteArray, target);
    // The page is not opened here: the desk only supplies a repository connected to a server, so
    // the one request comes from the call below.
    ApiDesk d;
    d.server.on("GET", kApiLogs, Reply::ok(json::object{}));
    bool done = false;
    // The values are passed as parameters, not captured: the lambda object is a temporary that is
    // gone after this statement, while by-value parameters live on in the coroutine frame. Only
    // the repository and the flag are references, and both belong to this function.
    runDetached(
        [](ApiAdminRepository &r, QString m, int p, QString s, bool &flag) -> QCoro::Task<> {
            json::object answer = co_await r.logs(std::move(m), p, std::move(s));
            Q_UNUSED(answer);
            flag = true;
        }(d.repo, method, page, search, done));
    QTRY_VERIFY(done);
    QCOMPARE(d.server.requests().last().rawTarget, target);
}

void ApiAdminTest::logFiltersAndPager()
{
    ApiDesk d;
    // lastPage comes as text here and must still count as 3. The row has no duration, which is
    // shown as 0 ms below.
    json::object page1{{"data", json::array{json::object{{"method", "GET"},
                                                         {"path", "/api/v1/pms/bookings"},
                                                         {"status_code", 200},
                                                         {"ip_address", "1.2.3.4"}}}},
                       {"lastPage", "3"}};
    d.server.on("GET", kApiLogs, Reply::ok(page1));
    d.open(2);
    QTRY_VERIFY(d.shown(u"pagerText"_s));
    QCOMPARE(d.shown<QLabel>(u"pagerText"_s)->text(), u"1 / 3"_s);
    QVERIFY(!d.shown<QAbstractButton>(u"pagerBack"_s)->isEnabled());
    WebTable *t = d.table(u"logsTable"_s);
    QCOMPARE(t->cellText(0, 4), u"1.2.3.4"_s);
    QCOMPARE(t->cellText(0, 5), u"0 ms"_s);

    // Typed text goes with paging even without Enter.
    apiType(d.shown<QLineEdit>(u"logSearch"_s), u"  book "_s);
    // The search was typed with blanks around it, but the request must carry just "book".
    d.click(u"pagerForward"_s);
    QTRY_COMPARE(d.sent("GET", kApiLogs).size(), 2);
    QCOMPARE(d.sent("GET", kApiLogs).last().rawTarget, "/api/v1/api/logs?search=book&page=2"_ba);
    // The pager is drawn again with each answer: wait for the one that says the page.
    const auto pagerSays = [&d](const QString &text) {
        auto *label = d.shown<QLabel>(u"pagerText"_s);
        return label && label->text() == text;
    };
    // The request count rises before the answer is drawn. Clicking again at once could hit the old
    // pager, so each step waits for the new page text.
    QTRY_VERIFY(pagerSays(u"2 / 3"_s));
    d.click(u"pagerForward"_s);
    QTRY_COMPARE(d.sent("GET", kApiLogs).size(), 3);
    QTRY_VERIFY(pagerSays(u"3 / 3"_s));
    QTRY_VERIFY(d.shown(u"pagerForward"_s));
    QVERIFY(!d.shown<QAbstractButton>(u"pagerForward"_s)->isEnabled());

    // A method choice starts again on page 1, keeping the search.
    auto *method = d.shown<QComboBox>(u"logMethod"_s);
    // From page 3 the choice must go back to page 1, which shows as a missing page parameter in
    // the target below.
    apiChoose(method, method->findText(u"POST"_s));
    QTRY_COMPARE(d.sent("GET", kApiLogs).size(), 4);
    QCOMPARE(d.sent("GET", kApiLogs).last().rawTarget,
             "/api/v1/api/logs?method=POST&search=book"_ba);
    QTRY_VERIFY(d.shown(u"logMethod"_s));
    // Looked up again after the load, since the pointer from before may belong to a control that
    // has been replaced. The new box must still show the chosen method.
    method = d.shown<QComboBox>(u"logMethod"_s);
    QCOMPARE(method->currentText(), u"POST"_s);
    // Entry 0 stands for no method filter: the parameter disappears while the search stays.
    apiChoose(method, 0);
    QTRY_COMPARE(d.sent("GET", kApiLogs).size(), 5);
    QCOMPARE(d.sent("GET", kApiLogs).last().rawTarget, "/api/v1/api/logs?search=book"_ba);

    // Blanks only: no search; Enter and "Tìm" fetch page 1.
    QTRY_VERIFY(d.shown(u"logSearch"_s));
    apiType(d.shown<QLineEdit>(u"logSearch"_s), u"   "_s);
    QTest::keyClick(d.shown<QLineEdit>(u"logSearch"_s), Qt::Key_Return);
    QTRY_COMPARE(d.sent("GET", kApiLogs).size(), 6);
    // The blanks are trimmed to nothing, so neither search, method nor page is left to send.
    QVERIFY(!d.sent("GET", kApiLogs).last().hasQuery);
    QTRY_VERIFY(d.shown(u"logFind"_s));
    d.click(u"logFind"_s);
    QTRY_COMPARE(d.sent("GET", kApiLogs).size(), 7);
}

// The page count times the rows of a page would overflow: the pager shows its largest count.
void ApiAdminTest::logPagerBoundsAHugeLastPage()
{
    ApiDesk d;
    const json::object row{{"method", "GET"}, {"path", "/api/v1/pms/bookings"}};
    // Two rows are needed for the overflow: the largest qint64 times 1 still fits, times 2 it
    // doesn't.
    d.server.on("GET", kApiLogs,
                Reply::ok(json::object{{"data", json::array{row, row}},
                                       {"lastPage", std::numeric_limits<qint64>::max()}}));
    d.open(2);
    QTRY_VERIFY(d.table(u"logsTable"_s));
    auto *text = d.shown<QLabel>(u"pagerText"_s);
    QVERIFY(text);
    QCOMPARE(text->text(), u"1 / 999999"_s);
}

// Each row names a badge text and its exact colour; isMethod picks which of the two badge
// functions is asked.
void ApiAdminTest::badges_data()
{
    QTest::addColumn<bool>("isMethod");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    const QColor red(0xFFDC3545), amber(0xFFFFC107), green(0xFF28A745), grey(0xFF6C757D),
        cyan(0xFF17A2B8);
    QTest::newRow("GET") << true << u"GET"_s << cyan;
    QTest::newRow("POST") << true << u"POST"_s << green;
    QTest::newRow("PUT") << true << u"PUT"_s << amber;
    QTest::newRow("PATCH") << true << u"PATCH"_s << amber;
    QTest::newRow("DELETE") << true << u"DELETE"_s << red;
    // Methods are matched by case: "get" is not taken for GET and gets the red badge.
    QTest::newRow("lower get") << true << u"get"_s << red;
    // Status colours go by range: 4xx amber, 5xx red, 2xx green. The grey rows below cover a
    // redirect, a text that is no number, and a code under 200.
    QTest::newRow("404") << false << u"404"_s << amber;
    QTest::newRow("503") << false << u"503"_s << red;
    QTest::newRow("204") << false << u"204"_s << green;
    QTest::newRow("302") << false << u"302"_s << grey;
    QTest::newRow("text") << false << u"abc"_s << grey;
    QTest::newRow("150") << false << u"150"_s << grey;
}

void ApiAdminTest::badges()
{
    QFETCH(bool, isMethod);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    // The badge functions are called on the class without a page, and the badge has no parent to
    // delete it, so the test owns it.
    std::unique_ptr<WebBadge> b(isMethod ? ApiAdminPage::_methodBadge(text)
                                         : ApiAdminPage::_statusBadge(text));
    QCOMPARE(b->text(), text);
    QCOMPARE(b->badgeStyle().color, color);
}

void ApiAdminTest::dashboardFigures()
{
    ApiDesk d;
    // Only the recent calls are given. The figures are left out to show that missing numbers are
    // drawn as zeros.
    d.server.on("GET", kApiDash,
                Reply::ok(json::object{
                    {"recent_calls", json::array{json::object{{"method", "POST"},
                                                              {"status_code", 422},
                                                              {"duration_ms", 12},
                                                              {"ip_address", "9.9.9.9"}}}}}));
    d.open(0);
    QTRY_VERIFY(d.shown(u"apiFigures"_s));
    QStringList names;
    // Reads each figure by its accessible name, which joins caption and value, so one comparison
    // checks the order, the captions and the zeros.
    for (int i = 0; i < 4; ++i)
        names << d.shown(u"apiFigure"_s, i)->accessibleName();
    QCOMPARE(names, (QStringList{u"Tokens: 0/0"_s, u"Calls hôm nay: 0"_s, u"Thời gian TB (ms): 0"_s,
                                 u"Lỗi: 0"_s}));
    WebTable *t = d.table(u"recentCallsTable"_s);
    QCOMPARE(t->columns().size(), 6);
    QCOMPARE(t->cellText(0, 0), u"POST"_s);
    QCOMPARE(t->cellText(0, 2), u"422"_s);
    // The duration is column 4 in this table but column 5 in the log table, so cell numbers can't
    // be carried from one test to the other.
    QCOMPARE(t->cellText(0, 4), u"12 ms"_s);
}

void ApiAdminTest::tokenRowsAndRights()
{
    // Each case holds the rights, whether the add button shows, and the number of toggle and
    // delete buttons. The create right governs both adding and toggling; the delete right only
    // deletion. With two tokens, a granted action appears twice.
    const QList<std::tuple<QStringList, bool, int, int>> cases{
        {kApiAllRights, true, 2, 2},
        {QStringList{u"api.tokens.create"_s}, true, 2, 0},
        {QStringList{u"api.tokens.delete"_s}, false, 0, 2},
        {QStringList{}, false, 0, 0},
    };
    for (const auto &[rights, add, toggles, deletes] : cases) {
        ApiDesk d;
        d.server.on("GET", kApiTokens, Reply::ok(apiTestTokens()));
        d.open(1, rights);
        QTRY_VERIFY(d.table(u"tokensTable"_s));
        QCOMPARE(d.shown(u"addTokenButton"_s) != nullptr, add);
        QCOMPARE(d.shownCount(u"toggleToken"_s), toggles);
        QCOMPARE(d.shownCount(u"deleteToken"_s), deletes);
        WebTable *t = d.table(u"tokensTable"_s);
        QCOMPARE(t->cellText(0, 1), u"pq_3f…a1"_s);
        QCOMPARE(t->cellText(0, 5), u"Hoạt động"_s);
        QCOMPARE(t->cellText(1, 5), u"Tắt"_s); // "1" as text is off
        QCOMPARE(t->cellText(1, 3), QString());
    }
}

void ApiAdminTest::creationShowsTheTokenAtOnce()
{
    ApiDesk d;
    d.server.on("GET", kApiTokens, Reply::ok(apiTestTokens()));
    // The full token comes only in this answer; the list holds the masked form. That is why the
    // page has to show it right away.
    d.server.on("POST", kApiTokens, Reply::ok(json::object{{"token", "pq_live_SECRET"}}));
    d.open(1);
    QTRY_VERIFY(d.shown(u"addTokenButton"_s));
    d.click(u"addTokenButton"_s);
    QTRY_VERIFY(d.shown<QDialog>(u"tokenForm"_s));
    apiType(d.shown<QLineEdit>(u"tokenName"_s), u"  Website đặt phòng "_s);
    d.click(u"dialogSave"_s);
    QTRY_VERIFY(d.shown<QDialog>(u"newTokenDialog"_s));
    // The name is sent without its outer blanks, and fields left untouched go as empty strings
    // instead of being dropped.
    QCOMPARE(d.sent("POST", kApiTokens).last().bodyText(),
             uR"({"name":"Website đặt phòng","abilities":"","expires_at":""})"_s);
    QCOMPARE(d.shown<QLabel>(u"newTokenText"_s)->text(), u"pq_live_SECRET"_s);
    // A screen reader reads the token it must copy, and what it is.
    QAccessibleInterface *token =
        QAccessible::queryAccessibleInterface(d.shown<QLabel>(u"newTokenText"_s));
    QCOMPARE(token->text(QAccessible::Name), u"pq_live_SECRET"_s);
    QCOMPARE(token->text(QAccessible::Description), u"Token"_s);
    // The list reloads behind the open token dialog, without waiting for it to be closed.
    QTRY_COMPARE(d.sent("GET", kApiTokens).size(), 2);

    // A click beside the card keeps it; "Sao chép" copies and closes.
    QDialog *dialog = d.shown<QDialog>(u"newTokenDialog"_s);
    // The dialog's area is larger than the card drawn in it, so a point 3 pixels from its corner
    // is inside the dialog but beside the card.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(dialog->isVisible());
    // Emptied first, so that the text found later can only have come from the copy button.
    QGuiApplication::clipboard()->clear();
    d.click(u"copyTokenButton"_s);
    QTRY_VERIFY(!d.shown<QDialog>(u"newTokenDialog"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"pq_live_SECRET"_s);
    // shown() skips hidden widgets, but findChildren() doesn't: this waits until the dialog is
    // really deleted, not just hidden.
    QTRY_VERIFY(d.window.findChildren<QDialog *>(u"newTokenDialog"_s).isEmpty());

    // Escape closes it too, without copying.
    QTRY_VERIFY(d.shown(u"addTokenButton"_s));
    d.click(u"addTokenButton"_s);
    QTRY_VERIFY(d.shown<QDialog>(u"tokenForm"_s));
    // Saved with no name typed: the form sends it all the same and leaves the decision to the
    // server, which here answers with the same token again.
    d.click(u"dialogSave"_s);
    QTRY_VERIFY(d.shown<QDialog>(u"newTokenDialog"_s));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(d.shown<QDialog>(u"newTokenDialog"_s), Qt::Key_Escape);
    QTRY_VERIFY(!d.shown<QDialog>(u"newTokenDialog"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void ApiAdminTest::creationWithoutTokenOrRefused()
{
    ApiDesk d;
    d.server.on("GET", kApiTokens, Reply::ok(apiTestTokens()));
    // The first save is refused. The second succeeds but with a null token, so there is nothing to
    // show.
    d.server.on("POST", kApiTokens, Reply::fail(u"Tên bắt buộc"_s));
    d.server.on("POST", kApiTokens, Reply::ok(json::object{{"token", nullptr}}));
    d.open(1);
    QTRY_VERIFY(d.shown(u"addTokenButton"_s));
    d.click(u"addTokenButton"_s);
    QTRY_VERIFY(d.shown<QDialog>(u"tokenForm"_s));
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Tên bắt buộc"_s);
    // After a refusal the form stays open for another try, and the list is not fetched again
    // because nothing changed.
    QVERIFY(d.shown<QDialog>(u"tokenForm"_s));
    QCOMPARE(d.sent("GET", kApiTokens).size(), 1);
    d.click(u"dialogSave"_s);
    // Success reloads the list even without a token in the answer; just the token dialog is
    // skipped.
    QTRY_COMPARE(d.sent("GET", kApiTokens).size(), 2);
    QVERIFY(!d.shown<QDialog>(u"newTokenDialog"_s));

    // Escape closes the form and sends nothing.
    QTRY_VERIFY(d.shown(u"addTokenButton"_s));
    d.click(u"addTokenButton"_s);
    QTRY_VERIFY(d.shown<QDialog>(u"tokenForm"_s));
    QTest::keyClick(d.shown<QDialog>(u"tokenForm"_s), Qt::Key_Escape);
    QTRY_VERIFY(!d.shown<QDialog>(u"tokenForm"_s));
    // Still the two saves from above, so the form closed with Escape added no request.
    QCOMPARE(d.sent("POST", kApiTokens).size(), 2);
}

void ApiAdminTest::toggleAndDelete()
{
    ApiDesk d;
    d.server.on("GET", kApiTokens, Reply::ok(apiTestTokens()));
    // Token 7 fails and token 3 succeeds, so one desk covers both outcomes and the path shows
    // which row was pressed.
    d.server.on("POST", u"/api/v1/api/tokens/7/toggle"_s, Reply::fail(u"Lỗi máy chủ"_s, 500));
    d.server.on("POST", u"/api/v1/api/tokens/3/toggle"_s, Reply::ok());
    d.server.on("DELETE", u"/api/v1/api/tokens/3"_s, Reply::ok());
    d.open(1);
    QTRY_VERIFY(d.shown(u"toggleToken"_s, 1));
    // Index 1 is the second visible toggle, which belongs to token 7. Its failure brings a notice
    // and no reload.
    d.click(u"toggleToken"_s, 1);
    QTRY_COMPARE(noticeText(), u"Lỗi máy chủ"_s);
    QCOMPARE(d.sent("GET", kApiTokens).size(), 1);
    d.click(u"toggleToken"_s, 0);
    // The list is fetched again only after a toggle that succeeded. Waiting for it also keeps the
    // delete step from starting on the old rows.
    QTRY_COMPARE(d.sent("GET", kApiTokens).size(), 2);
    QCOMPARE(d.sent("POST", u"/api/v1/api/tokens/3/toggle"_s).last().bodyText(), u"{}"_s);

    // Delete asks first; "Hủy" sends nothing.
    QTRY_VERIFY(d.shown(u"deleteToken"_s));
    d.click(u"deleteToken"_s);
    QTRY_VERIFY(d.shown(u"confirmNo"_s));
    d.click(u"confirmNo"_s);
    // The question must be gone before delete is pressed again, or the next wait could find the
    // old one.
    QTRY_VERIFY(!d.shown(u"confirmNo"_s));
    QCOMPARE(d.sent("DELETE", u"/api/v1/api/tokens/3"_s).size(), 0);
    d.click(u"deleteToken"_s);
    QTRY_VERIFY(d.shown(u"confirmYes"_s));
    d.click(u"confirmYes"_s);
    QTRY_COMPARE(d.sent("DELETE", u"/api/v1/api/tokens/3"_s).size(), 1);
    // Three list requests in all: the first load, the successful toggle and the deletion. The
    // failed toggle and the declined question add none.
    QTRY_COMPARE(d.sent("GET", kApiTokens).size(), 3);
}

// Supplies main() with the application object that widgets and the clipboard need. The moc output
// is included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(ApiAdminTest)
#include "api_admin_test.moc"
