#pragma once

// The support desk's data access: tickets with their replies and status, the dashboard, and the
// desk's lookup lists. Each operation is one request under "/api/v1/ticket" through the shared
// ApiClient; saves go by POST to the collection, an existing record named by `id` in the body.
// Making one sends nothing.
//
//   TicketRepository repo(auth.api());
//   json::object page = co_await repo.tickets(2, 3, std::nullopt, u"wifi"_s);
//   co_await repo.updateStatus(12, 4);
//
// Failures: ApiException from ApiClient unchanged; an answer of another shape than the
// operation reads raises MalformedAnswer (core/base/malformed.h).

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

class TicketRepository {
public:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    explicit TicketRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    QCoro::Task<Object> dashboard();
    // `search` is sent unless empty, unchanged: callers trim it.
    QCoro::Task<Object> tickets(qint64 page, std::optional<qint64> statusId,
                                std::optional<qint64> departmentId, QString search);
    QCoro::Task<Object> ticket(qint64 id);
    // The created ticket's id; none when the answer names none.
    QCoro::Task<std::optional<qint64>> createTicket(Object body);
    QCoro::Task<> deleteTicket(qint64 id);
    QCoro::Task<> reply(qint64 id, Object body);
    QCoro::Task<> updateStatus(qint64 id, qint64 statusId);

    QCoro::Task<Object> departments();
    QCoro::Task<> saveDepartment(Object body);
    QCoro::Task<> deleteDepartment(qint64 id);
    QCoro::Task<> updateDepartmentStaff(qint64 departmentId, QList<qint64> staffIds);

    QCoro::Task<Rows> priorities();
    QCoro::Task<> savePriority(Object body);
    QCoro::Task<> deletePriority(qint64 id);

    QCoro::Task<Rows> statuses();
    QCoro::Task<> saveStatus(Object body);
    QCoro::Task<> deleteStatus(qint64 id);
    QCoro::Task<> toggleStatusClosed(qint64 id);

    QCoro::Task<Rows> services();
    QCoro::Task<> saveService(Object body);
    QCoro::Task<> deleteService(qint64 id);

    QCoro::Task<Rows> predefinedReplies();
    QCoro::Task<> savePredefinedReply(Object body);
    QCoro::Task<> deletePredefinedReply(qint64 id);

private:
    QCoro::Task<Object> _object(QString path);
    QCoro::Task<Rows> _rows(QString path);
    QCoro::Task<> _post(QString path, Object body);
    QCoro::Task<> _delete(QString path);

    ApiClient *_api;
};
