// Reloads driven by the hotel event counter: a storm of events costs one request, moves during
// a running reload cost exactly one more, and a page that closes mid-reload is left alone.
#include "core/base/api_client.h"
#include "core/base/event_counter.h"
#include "core/base/json_utils.h"
#include "core/base/reload_runner.h"
#include "support/test_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString listPath = u"/api/v1/pms/bookings"_s;

QCoro::Task<bool> noRefresh()
{
    co_return false;
}

// A page whose reload is one GET; it counts the reloads that ended while it stood.
struct ReloadingPage {
    explicit ReloadingPage(ApiClient &api, EventCounter &tick) : api(api)
    {
        runner = new ReloadRunner(tick, &widget, [this] { return load(); });
    }
    QCoro::Task<> load()
    {
        const std::weak_ptr<void> alive = token;
        co_await api.get(listPath);
        if (!alive.expired())
            ++ended;
    }
    ApiClient &api;
    QObject widget;
    ReloadRunner *runner = nullptr;
    int ended = 0;
    std::shared_ptr<void> token = std::make_shared<int>(0);
};

} // namespace

class ReloadRunnerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stormCostsOneReload_data();
    void stormCostsOneReload();
    void movesDuringReloadCostOneMore();
    void pageClosedMidReload();
};

void ReloadRunnerTest::stormCostsOneReload_data()
{
    QTest::addColumn<int>("events");
    QTest::newRow("one") << 1;
    QTest::newRow("500") << 500;
    QTest::newRow("20000") << 20000;
}

void ReloadRunnerTest::stormCostsOneReload()
{
    QFETCH(int, events);
    TestServer server;
    server.on("GET", listPath, Reply::ok(json::object{}));
    ApiClient api(server.baseUrl(), {}, [] { return noRefresh(); });
    EventCounter tick;
    ReloadingPage page(api, tick);
    for (int i = 0; i < events; ++i)
        tick.advance();
    QCOMPARE(tick.value(), events);
    QTRY_COMPARE(page.ended, 1);
    // Nothing else is on its way: a further reload would be running after one more turn.
    QCoreApplication::processEvents();
    QVERIFY(!page.runner->running());
    QCOMPARE(server.requestsTo("GET", listPath).size(), 1);
}

void ReloadRunnerTest::movesDuringReloadCostOneMore()
{
    TestServer server;
    server.on("GET", listPath, Reply::ok(json::object{}).held());
    server.on("GET", listPath, Reply::ok(json::object{}));
    ApiClient api(server.baseUrl(), {}, [] { return noRefresh(); });
    EventCounter tick;
    ReloadingPage page(api, tick);
    tick.advance();
    QTRY_COMPARE(server.heldAnswers(), 1);
    for (int i = 0; i < 50; ++i) {
        tick.advance();
        QCoreApplication::processEvents();
    }
    // No second request while the first runs.
    QCOMPARE(server.requestsTo("GET", listPath).size(), 1);
    server.release();
    QTRY_COMPARE(page.ended, 2);
    QCoreApplication::processEvents();
    QVERIFY(!page.runner->running());
    QCOMPARE(server.requestsTo("GET", listPath).size(), 2);
}

void ReloadRunnerTest::pageClosedMidReload()
{
    TestServer server;
    server.on("GET", listPath, Reply::ok(json::object{}).held());
    ApiClient api(server.baseUrl(), {}, [] { return noRefresh(); });
    EventCounter tick;
    auto page = std::make_unique<ReloadingPage>(api, tick);
    tick.advance();
    QTRY_COMPARE(server.heldAnswers(), 1);
    auto *http = api.findChild<QNetworkAccessManager *>();
    QSignalSpy answered(http, &QNetworkAccessManager::finished);
    page->token.reset();
    page.reset();
    tick.advance();
    server.release();
    QTRY_COMPARE(answered.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(server.requestsTo("GET", listPath).size(), 1);
}

QTEST_MAIN(ReloadRunnerTest)
#include "reload_runner_test.moc"
