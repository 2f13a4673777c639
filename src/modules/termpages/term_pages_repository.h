#pragma once

// The data access of the tenant's content pages.
// It holds the one shared ApiClient; making one sends nothing.
//
//   TermPagesRepository repo(auth.api());
//   QList<json::object> pages = co_await repo.list();

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class ApiClient;

class TermPagesRepository {
public:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    explicit TermPagesRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    QCoro::Task<Rows> list();
    QCoro::Task<Object> visibility();
    QCoro::Task<Object> create(Object body);
    QCoro::Task<Object> update(qint64 id, Object body);
    QCoro::Task<> toggle(qint64 id);
    QCoro::Task<> remove(qint64 id);

private:
    ApiClient *_api;
};
