#pragma once

// The referral programme's data access.
// It holds the one shared ApiClient; making one sends nothing.
//
//   AffiliateRepository repo(auth.api());
//   json::object program = co_await repo.program();

#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

class AffiliateRepository {
public:
    using Object = boost::json::object;

    explicit AffiliateRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    QCoro::Task<Object> program();
    QCoro::Task<std::optional<qint64>> join();
    QCoro::Task<std::optional<qint64>> storeLead(Object body);
    QCoro::Task<> savePaypalEmail(QString email);

private:
    ApiClient *_api;
};
