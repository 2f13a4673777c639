/*
 * Turns each operation into a path and one client call, and checks the shape of the answers it
 * reads. Reads go through _object or _rows, which give the strict readers the answer and its path;
 * record saves share _save. The only state is the pointer to the client, so the client has to
 * outlive the repository and its running tasks.
 */
#include "modules/reminder/reminder_repository.h"

#include "core/base/api_client.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

namespace {

// The tail must bring its own leading slash, as nothing is put between the two parts.
QString reminderPath(const QString &tail)
{
    return u"/api/v1/reminder"_s + tail;
}

// Collection "reminders", id 12 and tail "/test-send" give
// "/api/v1/reminder/reminders/12/test-send".
QString reminderRecordPath(const QString &collection, qint64 id, const QString &tail = {})
{
    return reminderPath(u'/' + collection + u'/' + QString::number(id) + tail);
}

} // namespace

ReminderRepository::ReminderRepository(ApiClient &api) : _api(&api) {}

// The path is taken by value so that the coroutine owns it: it is read again after the wait.
QCoro::Task<ReminderRepository::Object> ReminderRepository::_object(QString path)
{
    const boost::json::value data = co_await _api->get(path);
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<ReminderRepository::Rows> ReminderRepository::_rows(QString path)
{
    const boost::json::value data = co_await _api->get(path);
    co_return strictList(data, path.toStdString());
}

// The answer to a save is dropped; a caller that needs the stored record has to load it again.
QCoro::Task<> ReminderRepository::_save(QString collection, Object body, std::optional<qint64> id)
{
    if (id) {
        const QString path = reminderRecordPath(collection, *id);
        co_await _api->put(path, std::move(body));
    } else {
        const QString path = reminderPath(u'/' + collection);
        co_await _api->post(path, std::move(body));
    }
}

QCoro::Task<ReminderRepository::Object> ReminderRepository::dashboard()
{
    return _object(reminderPath(u"/dashboard"_s));
}

QCoro::Task<ReminderRepository::Rows> ReminderRepository::reminders()
{
    return _rows(reminderPath(u"/reminders"_s));
}

QCoro::Task<> ReminderRepository::saveReminder(Object body, std::optional<qint64> id)
{
    return _save(u"reminders"_s, std::move(body), id);
}

QCoro::Task<> ReminderRepository::deleteReminder(qint64 id)
{
    const QString path = reminderRecordPath(u"reminders"_s, id);
    co_await _api->del(path);
}

QCoro::Task<ReminderRepository::Object> ReminderRepository::testSend(qint64 id)
{
    const QString path = reminderRecordPath(u"reminders"_s, id, u"/test-send"_s);
    Object empty;
    const boost::json::value data = co_await _api->post(path, std::move(empty));
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<ReminderRepository::Rows> ReminderRepository::categories()
{
    return _rows(reminderPath(u"/categories"_s));
}

QCoro::Task<> ReminderRepository::saveCategory(Object body, std::optional<qint64> id)
{
    return _save(u"categories"_s, std::move(body), id);
}

QCoro::Task<> ReminderRepository::deleteCategory(qint64 id)
{
    const QString path = reminderRecordPath(u"categories"_s, id);
    co_await _api->del(path);
}

QCoro::Task<ReminderRepository::Object> ReminderRepository::settings()
{
    return _object(reminderPath(u"/settings"_s));
}

// Settings have no id, so they skip _save and are posted to the path settings() reads.
QCoro::Task<> ReminderRepository::saveSettings(Object body)
{
    const QString path = reminderPath(u"/settings"_s);
    co_await _api->post(path, std::move(body));
}
