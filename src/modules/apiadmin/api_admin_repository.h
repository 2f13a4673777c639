#pragma once

// The data access of API tokens and their request log.
// It holds the one shared ApiClient; making one sends nothing.
//
//   ApiAdminRepository repo(auth.api());
//   QList<json::object> tokens = co_await repo.tokens();

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

class ApiAdminRepository {
public:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    explicit ApiAdminRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    QCoro::Task<Rows> tokens();
    // The plain token of the answer, nothing when it has none. The caller shows it once.
    QCoro::Task<std::optional<QString>> createToken(Object body);
    QCoro::Task<> toggleToken(qint64 id);
    QCoro::Task<> deleteToken(qint64 id);
    QCoro::Task<Object> dashboard();
    // method and search empty: left out; page 1: left out.
    QCoro::Task<Object> logs(QString method, qint64 page, QString search);

private:
    ApiClient *_api;
};
