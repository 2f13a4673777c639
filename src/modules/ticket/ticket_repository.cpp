/*
 * Turns each support desk operation into one request under a common base path and checks the shape
 * of the answers it reads. Plain reads go through _object or _rows, and writes whose answer is not
 * needed through _post or _delete. Listing and creating tickets make their own requests, one for
 * its query and the other for the id it reads back. The client pointer is the sole state, so no
 * operation relies on an earlier one.
 */
#include "modules/ticket/ticket_repository.h"

#include "core/base/api_client.h"
#include "core/base/api_query.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// `tail` brings its own leading slash: "/dashboard" gives "/api/v1/ticket/dashboard".
QString ticketPath(const QString &tail)
{
    return u"/api/v1/ticket"_s + tail;
}

// `collection` comes without a slash and `tail` with one: "tickets", 12 and "/reply" give
// "/api/v1/ticket/tickets/12/reply".
QString ticketRecordPath(const QString &collection, qint64 id, const QString &tail = {})
{
    return ticketPath(u'/' + collection + u'/' + QString::number(id) + tail);
}

} // namespace

// Keeps a pointer without owning the client, which must outlive the repository.
TicketRepository::TicketRepository(ApiClient &api) : _api(&api) {}

// The path is taken by value because it is used again after the wait, when the caller's temporary
// is long gone. It names the request if the shape is wrong.
QCoro::Task<TicketRepository::Object> TicketRepository::_object(QString path)
{
    const json::value data = co_await _api->get(path);
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<TicketRepository::Rows> TicketRepository::_rows(QString path)
{
    const json::value data = co_await _api->get(path);
    co_return strictList(data, path.toStdString());
}

// Ignores what the server answers, so a failure shows only as the client's exception, never as a
// malformed answer.
QCoro::Task<> TicketRepository::_post(QString path, Object body)
{
    co_await _api->post(path, std::move(body));
}

QCoro::Task<> TicketRepository::_delete(QString path)
{
    co_await _api->del(path);
}

QCoro::Task<TicketRepository::Object> TicketRepository::dashboard()
{
    return _object(ticketPath(u"/dashboard"_s));
}

// Asks by itself because _object takes no query. A wrong shape is reported under the bare path,
// without the filters.
QCoro::Task<TicketRepository::Object> TicketRepository::tickets(qint64 page,
                                                                std::optional<qint64> statusId,
                                                                std::optional<qint64> departmentId,
                                                                QString search)
{
    const QString path = ticketPath(u"/tickets"_s);
    const json::value data = co_await _api->get(path, ApiQueryBuilder()
                                                          .page(page)
                                                          .given(u"status_id"_s, statusId)
                                                          .given(u"department_id"_s, departmentId)
                                                          .text(u"search"_s, search)
                                                          .pairs());
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<TicketRepository::Object> TicketRepository::ticket(qint64 id)
{
    return _object(ticketRecordPath(u"tickets"_s, id));
}

QCoro::Task<std::optional<qint64>> TicketRepository::createTicket(Object body)
{
    const QString path = ticketPath(u"/tickets"_s);
    const json::object answer =
        strictObject(co_await _api->post(path, std::move(body)), path.toStdString());
    // `answer` is a named local because `id` may refer into it and is read below.
    const json::value &id = member(answer, "id");
    // No id is not a failure: the post went through, but the caller has no ticket to open.
    if (id.is_null())
        co_return std::nullopt;
    if (id.is_int64())
        co_return id.get_int64();
    // The bound is checked before the cast: 9223372036854775807 passes, while one more falls
    // through to the throw instead of turning negative.
    if (id.is_uint64() && id.get_uint64() <= quint64(std::numeric_limits<qint64>::max()))
        co_return qint64(id.get_uint64());
    // Reached by an id such as the text "12" or 12.5. The post has already succeeded by then, so
    // this exception does not mean that no ticket was made.
    throw MalformedAnswer(path.toStdString() + ": the created id is not an integer");
}

QCoro::Task<> TicketRepository::deleteTicket(qint64 id)
{
    return _delete(ticketRecordPath(u"tickets"_s, id));
}

// The ticket sheet sends the message together with the current `status_id`, so one request carries
// both.
QCoro::Task<> TicketRepository::reply(qint64 id, Object body)
{
    return _post(ticketRecordPath(u"tickets"_s, id, u"/reply"_s), std::move(body));
}

QCoro::Task<> TicketRepository::updateStatus(qint64 id, qint64 statusId)
{
    return _post(ticketRecordPath(u"tickets"_s, id, u"/status"_s),
                 json::object{{"status_id", statusId}});
}

// Read as an object, unlike the other lookup lists; a bare array here raises MalformedAnswer.
QCoro::Task<TicketRepository::Object> TicketRepository::departments()
{
    return _object(ticketPath(u"/departments"_s));
}

QCoro::Task<> TicketRepository::saveDepartment(Object body)
{
    return _post(ticketPath(u"/departments"_s), std::move(body));
}

QCoro::Task<> TicketRepository::deleteDepartment(qint64 id)
{
    return _delete(ticketRecordPath(u"departments"_s, id));
}

// Sends the ids as one array in the order given, duplicates included: 4 and 9 post [4,9]. An empty
// list still posts an empty array rather than leaving the key out.
QCoro::Task<> TicketRepository::updateDepartmentStaff(qint64 departmentId, QList<qint64> staffIds)
{
    json::array ids;
    for (qint64 id : staffIds)
        ids.push_back(id);
    return _post(ticketRecordPath(u"departments"_s, departmentId, u"/staff"_s),
                 json::object{{"staff_ids", std::move(ids)}});
}

QCoro::Task<TicketRepository::Rows> TicketRepository::priorities()
{
    return _rows(ticketPath(u"/priorities"_s));
}

QCoro::Task<> TicketRepository::savePriority(Object body)
{
    return _post(ticketPath(u"/priorities"_s), std::move(body));
}

QCoro::Task<> TicketRepository::deletePriority(qint64 id)
{
    return _delete(ticketRecordPath(u"priorities"_s, id));
}

QCoro::Task<TicketRepository::Rows> TicketRepository::statuses()
{
    return _rows(ticketPath(u"/statuses"_s));
}

QCoro::Task<> TicketRepository::saveStatus(Object body)
{
    return _post(ticketPath(u"/statuses"_s), std::move(body));
}

QCoro::Task<> TicketRepository::deleteStatus(qint64 id)
{
    return _delete(ticketRecordPath(u"statuses"_s, id));
}

// Carries no wanted state, so a caller cannot ask for closed or open as such. The body is an empty
// object.
QCoro::Task<> TicketRepository::toggleStatusClosed(qint64 id)
{
    return _post(ticketRecordPath(u"statuses"_s, id, u"/toggle-closed"_s), json::object{});
}

QCoro::Task<TicketRepository::Rows> TicketRepository::services()
{
    return _rows(ticketPath(u"/services"_s));
}

QCoro::Task<> TicketRepository::saveService(Object body)
{
    return _post(ticketPath(u"/services"_s), std::move(body));
}

QCoro::Task<> TicketRepository::deleteService(qint64 id)
{
    return _delete(ticketRecordPath(u"services"_s, id));
}

QCoro::Task<TicketRepository::Rows> TicketRepository::predefinedReplies()
{
    return _rows(ticketPath(u"/predefined"_s));
}

// The body goes on unchecked; the dialog that builds it trims the texts and adds the id for an
// edit.
QCoro::Task<> TicketRepository::savePredefinedReply(Object body)
{
    return _post(ticketPath(u"/predefined"_s), std::move(body));
}

// Here the id goes in the path, whereas a save names its record in the body.
QCoro::Task<> TicketRepository::deletePredefinedReply(qint64 id)
{
    return _delete(ticketRecordPath(u"predefined"_s, id));
}
