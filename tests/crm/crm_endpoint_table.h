#pragma once

// Data tables of CrmRepository operations against the test server and the real ApiClient.
//
//   addCrmRequestColumns();
//   crmRequestRow("delete company", CRM_CALL(deleteCompany(4)), "DELETE",
//                 "/api/v1/crm/companies/4");
//   ...
//   void requests() { checkCrmRequestRow(); }
//
// The server answers every request with `crmAnyAnswer()`, which fits every result form.

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "modules/crm/crm_repository.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QTest>
#include <functional>

namespace crmtest {

using Call = std::function<QCoro::Task<void>(CrmRepository &)>;

} // namespace crmtest

Q_DECLARE_METATYPE(crmtest::Call)

namespace crmtest {

inline QCoro::Task<bool> noRefresh()
{
    co_return false;
}

// A repository over a client of `server`.
struct Crm {
    explicit Crm(TestServer &server)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api)
    {
    }
    ApiClient api;
    CrmRepository repo;
};

template<typename T>
QCoro::Task<void> sent(QCoro::Task<T> task)
{
    co_await std::move(task);
}

inline void addCrmRequestColumns()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("body");
}

// `body` empty: nothing sent.
inline void crmRequestRow(const char *name, Call call, const char *verb, const char *target,
                          const char *body = "")
{
    QTest::newRow(name) << std::move(call) << QByteArray(verb) << QByteArray(target)
                        << QString::fromUtf8(body);
}

// Fits page, object and every named list; the reports' array is answered by its own rows.
inline json::value crmAnyAnswer(const RecordedRequest &r)
{
    if (r.path.endsWith(u"/reports/clients"))
        return json::array();
    return json::object{{"items", json::array()}, {"staff", json::array()}};
}

inline void checkCrmRequestRow()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, target);
    QFETCH(QString, body);
    TestServer server;
    server.setFallback([](const RecordedRequest &r) -> std::optional<Reply> {
        return Reply::ok(crmAnyAnswer(r));
    });
    Crm crm(server);
    awaitTask(call(crm.repo));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.last().method, verb);
    QCOMPARE(server.last().rawTarget, target);
    QCOMPARE(server.last().bodyText(), body);
}

} // namespace crmtest

// A table cell calling `expr` on the repository, its result dropped.
#define CRM_CALL(expr) crmtest::Call([](CrmRepository &r) { return crmtest::sent(r.expr); })
