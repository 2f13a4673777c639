#pragma once

// The data access of feedback to the platform operator.
// It holds the one shared ApiClient; making one sends nothing.
//
//   FeedbackRepository repo(auth.api());
//   QList<json::object> rows = co_await repo.list();

#include <QList>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

class FeedbackRepository {
public:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    explicit FeedbackRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    QCoro::Task<Rows> list();
    QCoro::Task<Rows> modules();
    QCoro::Task<Object> view(qint64 id);
    // The new report's id when the answer names a whole number.
    QCoro::Task<std::optional<qint64>> store(Object body);

private:
    ApiClient *_api;
};
