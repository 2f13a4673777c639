// The home dashboard against the test server: what it draws from an answer, its hotel scope,
// errors, refresh, and answers that come after the page closed.

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/page_header.h"
#include "modules/dashboard/dashboard_repository.h"
#include "modules/dashboard/home_dashboard_page.h"
#include "support/client_wait.h"
#include "support/fixture_store.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets the data rows carry a JSON value: QTest keeps its columns as meta types, and QFETCH reads
// them back by type.
Q_DECLARE_METATYPE(boost::json::value)

namespace {

using Pairs = QList<QPair<QString, QString>>;

const QString dashboardPath = u"/api/v1/dashboard"_s;

// Holds what a page needs to live. The page keeps using the repository and calls back into routes,
// so it must be destroyed before this object; the tests get that by declaring home first and page
// after it.
struct Home {
    explicit Home(TestServer &server)
        : api(
              server.baseUrl(), [] { return u"tok"_s; }, [] { return noRefresh(); }),
          repo(api)
    {
    }
    // Always reports that no new token could be had, so the client has no refreshed session to go
    // on with.
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // The page as the route table builds it, recording where it asks to go.
    std::unique_ptr<HomeDashboardPage> open()
    {
        auto page = std::make_unique<HomeDashboardPage>(
            [this](const QString &key) { routes.append(key); }, repo);
        // The page has to be shown as well as built, because spinning() asks isVisible(), which is
        // false for a child of a hidden window.
        page->resize(1000, 720);
        page->show();
        return page;
    }

    // Must stay above repo. Members are built in the order they are declared, and repo is
    // constructed with a reference to this client.
    ApiClient api;
    DashboardRepository repo;
    QStringList routes;
};

// The hotel name contains tags on purpose, so a label that interpreted markup would be caught.
json::object tenant()
{
    return json::object{{"name", "Công ty TNHH Du lịch Sông Hàn"},
                        {"hotel_name", "Khách sạn Sông Hàn <b>Riverside</b>"},
                        {"email", "lienhe@songhan.vn"},
                        {"phone", "0236 3822 468"},
                        {"address", "128 Bạch Đằng, Hải Châu, Đà Nẵng"}};
}

// One count is a string and the revenue has a fraction, so the page has to convert the first and
// round the second.
json::object pms()
{
    return json::object{{"arrivalsToday", 14},
                        {"departuresToday", "9"},
                        {"inHouse", 47},
                        {"revenueToday", 86450000.5}};
}

QString text(const QWidget *page, const QString &objectName)
{
    const auto *label = page->findChild<QLabel *>(objectName);
    return label ? label->text() : u"<none>"_s;
}

// The content widget exists only while an answer is on show: not before the first one, and not in
// the error view.
bool loaded(const QWidget *page)
{
    return page->findChild<QWidget *>(u"dashboardContent"_s) != nullptr;
}

bool spinning(const QWidget *page)
{
    const auto *spinner = page->findChild<QProgressBar *>(u"dashboardSpinner"_s);
    return spinner && spinner->isVisible();
}

} // namespace

class HomeDashboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hotelScope_data();
    void hotelScope();
    void drawsTheAnswer();
    void linkOpensTheHotelDashboard();
    void noFrontDeskCard_data();
    void noFrontDeskCard();
    void absentValues();
    void emptyHotelNameShowsName();
    void errorShowsOnlyTheMessage();
    void refreshKeepsDataUntilTheAnswer();
    void failedRefreshReplacesThePage();
    void olderAnswerIsDropped();
    void closedBeforeTheAnswer();
    void demoFixture();
};

// Puts an empty table in place before each test, so translations loaded elsewhere cannot change
// the captions compared here.
void HomeDashboardTest::init()
{
    AppI18n::instance().setTable(u"vi"_s, {});
}

// Some tests require that no notice is up, so one left behind by an earlier test would fail them.
void HomeDashboardTest::cleanup()
{
    hideSnack();
}

// Only a positive id narrows the request. Both 0 and -3 stand for no hotel and must add nothing to
// the query.
void HomeDashboardTest::hotelScope_data()
{
    QTest::addColumn<qint64>("hotelId");
    QTest::addColumn<Pairs>("query");
    QTest::newRow("no hotel") << qint64(0) << Pairs{};
    QTest::newRow("hotel 7") << qint64(7) << Pairs{{u"hotel_id"_s, u"7"_s}};
    QTest::newRow("negative") << qint64(-3) << Pairs{};
}

void HomeDashboardTest::hotelScope()
{
    QFETCH(qint64, hotelId);
    QFETCH(Pairs, query);
    TestServer server;
    // Answers with a list where an object is expected, so the same call also shows that the
    // repository turns a wrong shape into an empty object.
    server.on("GET", dashboardPath, Reply::ok(json::array{1, 2}));
    Home home(server);
    home.repo.setHotelId(hotelId);

    const json::object data = awaitTask(home.repo.dashboard());

    QVERIFY(data.empty()); // not an object
    QCOMPARE(server.last().query, query);
    // Checks the presence of a query apart from its contents, so that an unscoped request does not
    // end in a bare question mark.
    QCOMPARE(server.last().hasQuery, !query.isEmpty());
}

void HomeDashboardTest::drawsTheAnswer()
{
    TestServer server;
    server.on("GET", dashboardPath,
              Reply::ok(json::object{{"tenant", tenant()}, {"pms", pms()}}).held());
    Home home(server);
    home.repo.setHotelId(3);
    auto page = home.open();

    // Checked before the event loop has run, so the spinner belongs to the first view. The second
    // check, once the answer is held, shows that it stays while the request is out.
    QVERIFY(spinning(page.get()));
    QTRY_COMPARE(server.heldAnswers(), 1);
    QVERIFY(spinning(page.get()));
    server.release();
    QTRY_VERIFY(loaded(page.get()));
    QCOMPARE(server.last().queryValue(u"hotel_id"_s), u"3"_s);
    // The progress bar must be gone from the page, not just hidden.
    QVERIFY(!page->findChild<QProgressBar *>());

    QCOMPARE(page->findChild<PageHeader *>()->titleLabel()->text(), u"Dashboard"_s);
    QCOMPARE(text(page.get(), u"arrivalsToday"_s), u"14"_s);
    QCOMPARE(text(page.get(), u"departuresToday"_s), u"9"_s);
    QCOMPARE(text(page.get(), u"inHouse"_s), u"47"_s);
    // 86450000.5 rounds up to 86450001, and dots separate the thousands.
    QCOMPARE(text(page.get(), u"revenueToday"_s), u"86.450.001"_s);
    // Server text is shown as it came, never as markup.
    QCOMPARE(text(page.get(), u"tenantName"_s), u"Khách sạn Sông Hàn <b>Riverside</b>"_s);
    QCOMPARE(text(page.get(), u"tenantEmail"_s), u"lienhe@songhan.vn"_s);
    QCOMPARE(text(page.get(), u"tenantPhone"_s), u"0236 3822 468"_s);
    QCOMPARE(text(page.get(), u"tenantAddress"_s), u"128 Bạch Đằng, Hải Châu, Đà Nẵng"_s);
    // Covers the captions as well as the server's values, so no label is left to guess whether its
    // text is markup.
    for (const QLabel *label : page->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);

    QStringList captions;
    for (const QLabel *label : page->findChildren<QLabel *>())
        captions.append(label->text());
    // Looks each caption up in the collected texts, so the layout may change its order without
    // failing the test.
    for (const QString &caption :
         {u"Hotel PMS — Hôm nay"_s, u"Nhận phòng hôm nay"_s, u"Trả phòng hôm nay"_s,
          u"Đang lưu trú"_s, u"Doanh thu hôm nay"_s, u"Thông tin khách sạn"_s, u"Tên"_s, u"Email"_s,
          u"Điện thoại"_s, u"Địa chỉ"_s})
        QVERIFY2(captions.contains(caption), qPrintable(caption));

    auto *refresh = page->findChild<QPushButton *>(u"dashboardRefresh"_s);
    QVERIFY(refresh);
    QCOMPARE(refresh->accessibleName(), u"Tải lại"_s);
    QCOMPARE(refresh->toolTip(), u"Tải lại"_s);
}

void HomeDashboardTest::linkOpensTheHotelDashboard()
{
    TestServer server;
    server.on("GET", dashboardPath, Reply::ok(json::object{{"tenant", tenant()}, {"pms", pms()}}));
    Home home(server);
    auto page = home.open();
    QTRY_VERIFY(loaded(page.get()));

    auto *link = page->findChild<QPushButton *>(u"pmsDashboardLink"_s);
    QVERIFY(link);
    QCOMPARE(link->text().trimmed(), u"Xem PMS Dashboard"_s);
    QCOMPARE(link->accessibleName(), u"Xem PMS Dashboard"_s);
    QTest::mouseClick(link, Qt::LeftButton);
    // Compares the whole list, so one click must ask for this route once and for nothing else.
    QCOMPARE(home.routes, QStringList{u"admin/pms/dashboard"_s});
}

// A pms value counts only when it is an object. A list that holds a good object is refused as
// well.
void HomeDashboardTest::noFrontDeskCard_data()
{
    QTest::addColumn<json::value>("pms"); // a JSON string "absent" leaves the key out
    QTest::newRow("absent") << json::value("absent");
    QTest::newRow("null") << json::value(nullptr);
    QTest::newRow("list") << json::value(json::array{pms()});
    QTest::newRow("number") << json::value(3);
}

void HomeDashboardTest::noFrontDeskCard()
{
    QFETCH(json::value, pms);
    json::object data{{"tenant", tenant()}};
    // The string "absent" is a marker for this test and never reaches the server. QFETCH always
    // needs a value, so a missing key cannot be written as a row directly.
    if (pms != json::value("absent"))
        data["pms"] = pms;
    TestServer server;
    server.on("GET", dashboardPath, Reply::ok(data));
    Home home(server);
    auto page = home.open();
    QTRY_VERIFY(loaded(page.get()));

    QVERIFY(!page->findChild<QWidget *>(u"pmsTodayCard"_s));
    QVERIFY(!page->findChild<QPushButton *>(u"pmsDashboardLink"_s));
    QVERIFY(!page->findChild<QLabel *>(u"arrivalsToday"_s));
    // The hotel's own card is drawn from tenant and must not disappear along with the front desk
    // card.
    QCOMPARE(text(page.get(), u"tenantName"_s), u"Khách sạn Sông Hàn <b>Riverside</b>"_s);
}

// An empty pms object still draws its card. Missing counts are left blank, while missing revenue
// reads as 0. The tenant key is absent too, and its labels exist with no text.
void HomeDashboardTest::absentValues()
{
    TestServer server;
    server.on("GET", dashboardPath, Reply::ok(json::object{{"pms", json::object{}}}));
    Home home(server);
    auto page = home.open();
    QTRY_VERIFY(loaded(page.get()));

    QCOMPARE(text(page.get(), u"arrivalsToday"_s), QString());
    QCOMPARE(text(page.get(), u"departuresToday"_s), QString());
    QCOMPARE(text(page.get(), u"inHouse"_s), QString());
    QCOMPARE(text(page.get(), u"revenueToday"_s), u"0"_s);
    QCOMPARE(text(page.get(), u"tenantName"_s), QString());
    QCOMPARE(text(page.get(), u"tenantAddress"_s), QString());
}

void HomeDashboardTest::emptyHotelNameShowsName()
{
    json::object t = tenant();
    // An empty string is treated like a missing hotel name, so the page falls back to name.
    t["hotel_name"] = "";
    TestServer server;
    server.on("GET", dashboardPath, Reply::ok(json::object{{"tenant", t}}));
    Home home(server);
    auto page = home.open();
    QTRY_VERIFY(loaded(page.get()));
    QCOMPARE(text(page.get(), u"tenantName"_s), u"Công ty TNHH Du lịch Sông Hàn"_s);
}

void HomeDashboardTest::errorShowsOnlyTheMessage()
{
    TestServer server;
    server.on("GET", dashboardPath, Reply::fail(u"Không có quyền xem dashboard"_s, 403));
    Home home(server);
    auto page = home.open();

    QTRY_COMPARE(text(page.get(), u"dashboardError"_s), u"Không có quyền xem dashboard"_s);
    QVERIFY(!spinning(page.get()));
    // The person leaves through the menu; the error view offers no button of its own.
    QVERIFY(page->findChildren<QPushButton *>().isEmpty());
    // The refused request is not sent a second time, and the message appears in the page alone,
    // with no notice beside it.
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(!currentSnack());
}

void HomeDashboardTest::refreshKeepsDataUntilTheAnswer()
{
    json::object later = pms();
    later["arrivalsToday"] = 15;
    TestServer server;
    // Two answers for one path are given out in the order they were added: the first load gets 14
    // arrivals at once, and the refresh gets 15 when released.
    server.on("GET", dashboardPath, Reply::ok(json::object{{"tenant", tenant()}, {"pms", pms()}}));
    server.on("GET", dashboardPath,
              Reply::ok(json::object{{"tenant", tenant()}, {"pms", later}}).held());
    Home home(server);
    auto page = home.open();
    QTRY_VERIFY(loaded(page.get()));

    QTest::mouseClick(page->findChild<QPushButton *>(u"dashboardRefresh"_s), Qt::LeftButton);
    QTRY_COMPARE(server.heldAnswers(), 1);
    // A refresh keeps the old figures on show and does not bring the spinner back; that belongs to
    // a page with no data yet.
    QVERIFY(!spinning(page.get()));
    QCOMPARE(text(page.get(), u"arrivalsToday"_s), u"14"_s);
    server.release();
    QTRY_COMPARE(text(page.get(), u"arrivalsToday"_s), u"15"_s);
}

void HomeDashboardTest::failedRefreshReplacesThePage()
{
    TestServer server;
    server.on("GET", dashboardPath, Reply::ok(json::object{{"tenant", tenant()}}));
    // The body is HTML, not JSON, so there is no message to read from it and the page builds one
    // from the status code.
    server.on("GET", dashboardPath, Reply::raw("<html>Bad Gateway</html>", "text/html", 502));
    Home home(server);
    auto page = home.open();
    QTRY_VERIFY(loaded(page.get()));

    QTest::mouseClick(page->findChild<QPushButton *>(u"dashboardRefresh"_s), Qt::LeftButton);
    QTRY_COMPARE(text(page.get(), u"dashboardError"_s), u"Yêu cầu thất bại (HTTP 502)."_s);
    // The earlier figures are removed, so they cannot be taken for current ones under an error.
    QVERIFY(!loaded(page.get()));
}

void HomeDashboardTest::olderAnswerIsDropped()
{
    json::object older = pms();
    older["arrivalsToday"] = 1;
    TestServer server;
    server.on("GET", dashboardPath, Reply::ok(json::object{{"pms", older}}).held());
    server.on("GET", dashboardPath, Reply::ok(json::object{{"pms", pms()}}));
    Home home(server);
    auto page = home.open();
    // The first request must have taken the held answer before reload() sends the next one;
    // otherwise the two answers could be swapped.
    QTRY_COMPARE(server.heldAnswers(), 1);
    page->reload();

    QTRY_COMPARE(text(page.get(), u"arrivalsToday"_s), u"14"_s);
    // The slow first answer comes last.
    server.release();
    // Waits for the late answer to arrive before looking again. If the page drew it, arrivals
    // would change from 14 to 1.
    QTRY_VERIFY(noAnswerOut(home.api));
    QCOMPARE(text(page.get(), u"arrivalsToday"_s), u"14"_s);
}

void HomeDashboardTest::closedBeforeTheAnswer()
{
    TestServer server;
    server.on("GET", dashboardPath,
              Reply::ok(json::object{{"tenant", tenant()}, {"pms", pms()}}).held());
    Home home(server);
    auto page = home.open();
    QTRY_COMPARE(server.heldAnswers(), 1);
    // Destroys the page while its request is still out. The client and repository live on in home,
    // so the answer still has somewhere to arrive.
    page.reset();

    // The page's answer comes after it closed.
    server.release();
    QTRY_VERIFY(noAnswerOut(home.api));
    // Deferred deletions run from the event loop, so they are forced here, and any that touch the
    // closed page happen inside the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!currentSnack());
    QVERIFY(home.routes.isEmpty());
    QCOMPARE(server.requests().size(), 1);
}

void HomeDashboardTest::demoFixture()
{
    const QString file = FixtureStore::demoFixturesDir() + u"/GET/api/v1/dashboard.json"_s;
    QVERIFY(!file.isEmpty());
    TestServer server;
    // Uses the demo file as the server's answer, so the checks ask that values are present, not
    // what they are.
    server.on("GET", dashboardPath, FixtureStore::replyFromFile(file));
    Home home(server);
    auto page = home.open();
    QTRY_VERIFY(loaded(page.get()));
    QVERIFY(page->findChild<QWidget *>(u"pmsTodayCard"_s));
    QVERIFY(!text(page.get(), u"tenantName"_s).isEmpty());
    QVERIFY(!text(page.get(), u"revenueToday"_s).isEmpty());
}

QTEST_MAIN(HomeDashboardTest)
#include "home_dashboard_test.moc"
