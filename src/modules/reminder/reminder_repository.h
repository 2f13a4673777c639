#pragma once

// The reminders' data access: the due dashboard, the reminders, their categories and the
// module's delivery settings. Each operation is one request under "/api/v1/reminder" through
// the shared ApiClient; a save goes by POST for a new record and by PUT to the record's path for
// an existing one. Making one sends nothing.
//
//   ReminderRepository repo(auth.api());
//   QList<json::object> rows = co_await repo.reminders();
//   co_await repo.saveReminder(body, 12);          // PUT /api/v1/reminder/reminders/12
//
// Failures: ApiException from ApiClient unchanged; an answer of another shape than the
// operation reads raises MalformedAnswer (core/base/malformed.h).

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

class ReminderRepository {
public:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    explicit ReminderRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    QCoro::Task<Object> dashboard();

    QCoro::Task<Rows> reminders();
    // No id: a new reminder. Ids are whole numbers, so nothing but digits reaches the path.
    QCoro::Task<> saveReminder(Object body, std::optional<qint64> id);
    QCoro::Task<> deleteReminder(qint64 id);
    QCoro::Task<Object> testSend(qint64 id);

    QCoro::Task<Rows> categories();
    QCoro::Task<> saveCategory(Object body, std::optional<qint64> id);
    QCoro::Task<> deleteCategory(qint64 id);

    QCoro::Task<Object> settings();
    QCoro::Task<> saveSettings(Object body);

private:
    QCoro::Task<Object> _object(QString path);
    QCoro::Task<Rows> _rows(QString path);
    QCoro::Task<> _save(QString collection, Object body, std::optional<qint64> id);

    ApiClient *_api;
};
