/*
 * Checks how the repository turns two server answers, the signed-in user and the module list, into
 * one ModuleContext, and how it reports answers it cannot use. Each server test scripts a
 * TestServer first, then builds a Tenant on its address and waits for the repository's coroutine
 * to finish. A wrongly shaped answer must surface as MalformedAnswer and a refused request as
 * ApiException. The rights check is tested apart, on a context built by hand with no server behind
 * it.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "tenant/module_context.h"
#include "tenant/tenant_repository.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Client and repository wired to a scripted server. The constructor reads the server's base URL,
// so the server has to exist before it and is declared first in each test. The token is fixed and
// a refresh is turned down at once, which leaves the scripted answers as the sole input.
struct Tenant {
    explicit Tenant(TestServer &server)
        : api(
              server.baseUrl(), [] { return u"tok"_s; }, [] { return noRefresh(); }),
          repo(api)
    {
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Must stay above `repo`: members are built in the order they are declared, and `repo` is
    // constructed with `api`.
    ApiClient api;
    TenantRepository repo;
};

json::object user()
{
    return json::object{{"id", 7}, {"name", "Trần Thị Lan"}, {"email", "lan@palora.vn"}};
}

} // namespace

class TenantRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moduleContext();
    void permissionsAreReadAsTexts();
    void malformedAnswers_data();
    void malformedAnswers();
    void malformedUserStopsBeforeModules();
    void requestFailurePassesThrough();
    void can_data();
    void can();
};

void TenantRepositoryTest::moduleContext()
{
    TestServer server;
    server.on("GET", u"/api/v1/me"_s, Reply::ok(user()));
    server.on(
        "GET", u"/api/v1/modules"_s,
        Reply::ok(json::object{{"modules", json::object{{"pms", true}}},
                               {"permissions", json::array{"pms.rates.manage", "backup.create"}}}));
    Tenant t(server);
    const ModuleContext ctx = awaitTask(t.repo.fetchModuleContext());

    // Two requests in this order: the user is asked for before the modules.
    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(server.requests()[0].path, u"/api/v1/me"_s);
    QCOMPARE(server.requests()[1].path, u"/api/v1/modules"_s);
    // Comparing the written-out text is stricter than comparing objects: Boost.JSON treats objects
    // with the same members in another order as equal, while the texts would differ. The accented
    // name goes through the same comparison.
    QCOMPARE(QString::fromUtf8(jsonText(ctx.user())), QString::fromUtf8(jsonText(user())));
    QCOMPARE(ctx.permissions(), (QStringList{u"pms.rates.manage"_s, u"backup.create"_s}));
    QVERIFY(ctx.can(u"backup.create"_s));
}

void TenantRepositoryTest::permissionsAreReadAsTexts()
{
    TestServer server;
    server.on("GET", u"/api/v1/me"_s, Reply::ok(user()));
    // The number 5 among the permissions is turned into the text "5"; it is neither dropped nor
    // treated as a malformed answer. An empty `modules` object is accepted too.
    server.on("GET", u"/api/v1/modules"_s,
              Reply::ok(json::object{{"modules", json::object{}},
                                     {"permissions", json::array{"crm.view", 5}}}));
    Tenant t(server);
    const ModuleContext ctx = awaitTask(t.repo.fetchModuleContext());
    QCOMPARE(ctx.permissions(), (QStringList{u"crm.view"_s, u"5"_s}));
}

// Each row is the whole answer to the modules request, with one part of the wrong type or absent.
// `modules` has to be an object and `permissions` a list; neither has a default that stands in for
// it.
void TenantRepositoryTest::malformedAnswers_data()
{
    QTest::addColumn<json::value>("modulesData");
    QTest::newRow("modules is a list")
        << json::value(json::object{{"modules", json::array{}}, {"permissions", json::array{}}});
    QTest::newRow("modules absent") << json::value(json::object{{"permissions", json::array{}}});
    QTest::newRow("permissions an object")
        << json::value(json::object{{"modules", json::object{}}, {"permissions", json::object{}}});
    QTest::newRow("permissions a text")
        << json::value(json::object{{"modules", json::object{}}, {"permissions", "pms.view"}});
    QTest::newRow("permissions absent") << json::value(json::object{{"modules", json::object{}}});
    QTest::newRow("no data") << json::value(nullptr);
}

void TenantRepositoryTest::malformedAnswers()
{
    QFETCH(json::value, modulesData);
    TestServer server;
    server.on("GET", u"/api/v1/me"_s, Reply::ok(user()));
    server.on("GET", u"/api/v1/modules"_s, Reply::ok(modulesData));
    Tenant t(server);
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(t.repo.fetchModuleContext()));
}

void TenantRepositoryTest::malformedUserStopsBeforeModules()
{
    TestServer server; // "/api/v1/modules" unscripted: asking it would fail the test
    // The user object is sound but wrapped in a list, so only the outer shape is wrong.
    server.on("GET", u"/api/v1/me"_s, Reply::ok(json::array{user()}));
    Tenant t(server);
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(t.repo.fetchModuleContext()));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(t.repo.fetchMe()));
    // One request from each call above. Had fetchModuleContext gone on to the modules after the
    // bad user, there would be three.
    QCOMPARE(server.requests().size(), 2);
}

void TenantRepositoryTest::requestFailurePassesThrough()
{
    TestServer server;
    server.on("GET", u"/api/v1/me"_s, Reply::ok(user()));
    server.on("GET", u"/api/v1/modules"_s, Reply::fail(u"Không có quyền."_s, 403));
    Tenant t(server);
    // Caught by hand because the message is compared as well: the server's own text has to arrive
    // unchanged. The user answer succeeds here, so the failure comes from the second request.
    try {
        awaitTask(t.repo.fetchModuleContext());
        QFAIL("no failure");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Không có quyền."_s);
    }
}

// Keys match whole and exactly: case, surrounding blanks, a shorter prefix and a longer key each
// make a different key. Holding "pms.rates.manage" therefore grants neither "pms.rates" nor
// "pms.rates.manage.all".
void TenantRepositoryTest::can_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("listed") << u"pms.rates.manage"_s << true;
    QTest::newRow("short key") << u"backup.create"_s << true;
    QTest::newRow("letter case differs") << u"PMS.rates.manage"_s << false;
    QTest::newRow("prefix only") << u"pms.rates"_s << false;
    QTest::newRow("longer") << u"pms.rates.manage.all"_s << false;
    QTest::newRow("blank around") << u" backup.create"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TenantRepositoryTest::can()
{
    QFETCH(QString, key);
    QFETCH(bool, allowed);
    const ModuleContext ctx(user(), {u"pms.rates.manage"_s, u"backup.create"_s});
    QCOMPARE(ctx.can(key), allowed);
    // A default-built context grants nothing, not even the keys that the rows above expect to be
    // allowed.
    QVERIFY(!ModuleContext().can(key));
}

QTEST_GUILESS_MAIN(TenantRepositoryTest)
#include "tenant_repository_test.moc"
