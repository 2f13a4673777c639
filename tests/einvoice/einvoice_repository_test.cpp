/*
 * Checks EinvoiceRepository without any page: how its three reads treat an object, a null and an
 * array, and how a save passes on the body and a refusal. A detached coroutine runs the call and
 * writes the result into an EinvoiceOutcome, and the test waits for done before it reads the other
 * fields.
 */
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/strict_json.h"
#include "modules/einvoice/einvoice_repository.h"
#include "support/test_server.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

QCoro::Task<bool> einvoiceTestNoRefresh()
{
    co_return false;
}

// The order matters: the client reads the server's address while being built, and the repository
// is built on the client.
struct EinvoiceServer {
    EinvoiceServer()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return einvoiceTestNoRefresh(); }),
          repo(api)
    {
    }
    TestServer server;
    ApiClient api;
    EinvoiceRepository repo;
};

// Runs one call to its end: the answer, or the failure's message.
struct EinvoiceOutcome {
    // Set on success and on failure alike, so a test can wait for the end and then see which of
    // the two it was.
    bool done = false;
    std::optional<json::object> answer;
    QString failure;
};

// The task is taken by value and so lives in this coroutine's frame. The outcome is only pointed
// to and must outlive the call; the tests keep it on their stack and wait for done.
QCoro::Task<> einvoiceCall(QCoro::Task<json::object> call, EinvoiceOutcome *out)
{
    try {
        json::object answer = co_await std::move(call);
        out->answer = std::move(answer);
    } catch (const MalformedAnswer &) {
        // A fixed word, so the test does not depend on the exception's own wording.
        out->failure = u"malformed"_s;
    } catch (const ApiException &e) {
        out->failure = e.message();
    }
    // Set last, because the waiting test reads answer and failure as soon as this is true.
    out->done = true;
}

} // namespace

class EinvoiceRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEachAnswer_data();
    void readsEachAnswer();
    void saveSendsTheBodyAndPassesRefusals();
};

void EinvoiceRepositoryTest::readsEachAnswer_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("which");
    QTest::newRow("dashboard") << u"/api/v1/einvoice/dashboard"_s << 0;
    QTest::newRow("settings") << u"/api/v1/einvoice/settings"_s << 1;
    QTest::newRow("logs") << u"/api/v1/einvoice/logs"_s << 2;
}

void EinvoiceRepositoryTest::readsEachAnswer()
{
    QFETCH(QString, path);
    QFETCH(int, which);
    const auto call = [which](EinvoiceRepository &r) {
        return which == 0 ? r.dashboard() : which == 1 ? r.settings() : r.logs();
    };
    EinvoiceServer s;
    // Three replies for one route, used up in this order by the three calls below. Each call must
    // therefore end before the next one starts.
    s.server.on("GET", path, Reply::ok(json::object{{"x", 1}}));
    s.server.on("GET", path, Reply::ok(nullptr));
    s.server.on("GET", path, Reply::ok(json::array{}));

    EinvoiceOutcome first, second, third;
    runDetached(einvoiceCall(call(s.repo), &first));
    QTRY_VERIFY(first.done);
    QCOMPARE(first.answer->at("x").as_int64(), 1);
    runDetached(einvoiceCall(call(s.repo), &second));
    QTRY_VERIFY(second.done);
    QVERIFY(second.answer && second.answer->empty()); // null reads as empty
    runDetached(einvoiceCall(call(s.repo), &third));
    QTRY_VERIFY(third.done);
    QCOMPARE(third.failure, u"malformed"_s);
    // One request per call: the malformed answer was not asked for again.
    QCOMPARE(s.server.requestsTo("GET", path).size(), 3);
}

void EinvoiceRepositoryTest::saveSendsTheBodyAndPassesRefusals()
{
    EinvoiceServer s;
    const QString path = u"/api/v1/einvoice/settings"_s;
    // The first save is refused and the second accepted, with the same body, so the refusal must
    // not hinder a later save.
    s.server.on("POST", path, Reply::fail(u"Sai mật khẩu"_s));
    s.server.on("POST", path, Reply::ok(json::object{}));
    json::object body{{"provider", "Viettel"}, {"password", "p@ss"}};
    EinvoiceOutcome refused, saved;
    runDetached(einvoiceCall(s.repo.saveSettings(body), &refused));
    QTRY_VERIFY(refused.done);
    QCOMPARE(refused.failure, u"Sai mật khẩu"_s);
    runDetached(einvoiceCall(s.repo.saveSettings(body), &saved));
    QTRY_VERIFY(saved.done);
    QVERIFY(saved.answer.has_value());
    QCOMPARE(s.server.requestsTo("POST", path).last().bodyText(),
             uR"({"provider":"Viettel","password":"p@ss"})"_s);
}

QTEST_MAIN(EinvoiceRepositoryTest)
#include "einvoice_repository_test.moc"
