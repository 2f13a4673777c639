/*
 * Turns each CRM operation into one request through the API client and checks the shape of what
 * comes back. An operation builds its path and its query or body, then hands them to shared
 * helpers for reading, posting, patching or deleting. Lists come back as a page with its totals or
 * as plain rows, single records as objects, and deletes as the raw value. An answer of the wrong
 * shape is refused with an exception instead of being read as empty, so callers must be ready for
 * one from any read.
 */
#include "modules/crm/crm_repository.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

namespace {

// An answer in the envelope but of another shape than the operation reads.
[[noreturn]] void crmWrongShape(const char *what)
{
    throw MalformedAnswer(std::string("crm answer: ") + what);
}

// Gives all the rows or throws: a single row that is not an object refuses the whole list, so a
// caller does not work on a part of it without knowing.
QList<json::object> crmRows(const json::value &list)
{
    if (!list.is_array())
        crmWrongShape("not a list");
    QList<json::object> rows;
    rows.reserve(qsizetype(list.get_array().size()));
    for (const json::value &row : list.get_array()) {
        if (!row.is_object())
            crmWrongShape("a row is not an object");
        rows.append(row.get_object());
    }
    return rows;
}

} // namespace

// Reads a paged answer and keeps the whole object in `raw` for fields beyond the paging ones.
// Items that are missing or null give an empty list, but items of another kind are refused. An
// answer {"total": 3} thus gives no items, total 3, page 1 and 20 per page.
CrmPage CrmPage::fromJson(const json::value &data)
{
    CrmPage p;
    p.raw = objectOrUnreadable(data, "crm answer");
    const json::value &items = member(p.raw, "items");
    if (!items.is_null())
        p.items = crmRows(items);
    p.total = asInt(member(p.raw, "total")).value_or(0);
    p.page = asInt(member(p.raw, "page")).value_or(1);
    // A page size the server left out, or one no page can have, is the server's default.
    const qint64 perPage = asInt(member(p.raw, "per_page")).value_or(0);
    // 0, -5 and a missing value all become 20, while 50 stays 50, so `perPage` is above zero from
    // here on and can be divided by.
    p.perPage = perPage > 0 ? perPage : 20;
    return p;
}

// The client is not owned: it must outlive this object and the requests still running.
CrmRepository::CrmRepository(ApiClient &api) : _api(&api) {}

// ---- The frame every operation goes through ----

QString CrmRepository::_path(const char *segment)
{
    // The segment is read as Latin-1 and appended without escaping, which suits the plain literals
    // used here but not text typed by a user.
    return u"/api/v1/crm/"_s + QString::fromLatin1(segment);
}

QString CrmRepository::_pipelinePath(const char *segment)
{
    // Leads and their lookups sit under this deeper base: "leads" gives
    // /api/v1/crm/pipeline/leads.
    return u"/api/v1/crm/pipeline/"_s + QString::fromLatin1(segment);
}

// Joins a base, an id and an optional action. The tasks base with id 7 and "status" gives
// /api/v1/crm/tasks/7/status; with a null action the path ends at the id.
QString CrmRepository::_record(const QString &base, qint64 id, const char *action)
{
    QString path = base + u'/' + QString::number(id);
    if (action)
        path += u'/' + QString::fromLatin1(action);
    return path;
}

QCoro::Task<json::value> CrmRepository::_get(QString path, std::optional<ApiQuery> query)
{
    if (query && query->isEmpty())
        query.reset(); // no bare "?"
    co_return co_await _api->get(std::move(path), std::move(query));
}

// The query goes to the client without the check for an empty one that `_get` makes; each caller
// here sets a page number.
QCoro::Task<CrmPage> CrmRepository::_page(QString path, Query query)
{
    co_return CrmPage::fromJson(co_await _api->get(std::move(path), query.pairs()));
}

QCoro::Task<json::object> CrmRepository::_getObject(QString path, std::optional<ApiQuery> query)
{
    // Moved out of the answer, not copied: a board holds thousands of leads.
    json::value data = co_await _get(std::move(path), std::move(query));
    // The explicit move matters: `*o` is a part of `data` and not a local variable itself, so a
    // plain co_return would copy the object with everything in it.
    if (json::object *o = data.if_object())
        co_return std::move(*o);
    co_return _m(data); // refuses what is not an object
}

QCoro::Task<json::object> CrmRepository::_post(QString path, json::object body)
{
    // The answer must be an object, so an operation that may answer with a list or null cannot go
    // through this helper.
    co_return _m(co_await _api->post(std::move(path), std::move(body)));
}

QCoro::Task<json::value> CrmRepository::_postRaw(QString path, json::object body)
{
    co_return co_await _api->post(std::move(path), std::move(body));
}

QCoro::Task<json::object> CrmRepository::_patch(QString path, json::object body)
{
    co_return _m(co_await _api->patch(std::move(path), std::move(body)));
}

QCoro::Task<json::value> CrmRepository::_delete(QString path)
{
    // The answer is handed back unchecked, so a delete that answers null is not taken for a
    // failure here.
    co_return co_await _api->del(std::move(path));
}

// The shape check for single records, shared by the reading and writing helpers.
json::object CrmRepository::_m(const json::value &data)
{
    return objectOrUnreadable(data, "crm answer");
}

// With a key, the rows are read from under it, as in {"items": [...]}; with a null key, `data`
// itself must be the list. A key that is absent is refused here, whereas `CrmPage::fromJson` takes
// absent items as an empty page.
QList<json::object> CrmRepository::_list(const json::value &data, const char *key)
{
    if (!key)
        return crmRows(data);
    if (!data.is_object())
        crmWrongShape("not an object");
    return crmRows(member(data, key));
}

// ---- Companies ----

QCoro::Task<CrmPage> CrmRepository::companies(qint64 page, QString q)
{
    co_return co_await _page(_path("companies"), Query().page(page).text("q", q));
}

QCoro::Task<json::object> CrmRepository::company(qint64 id)
{
    co_return co_await _getObject(_record(_path("companies"), id));
}

QCoro::Task<json::object> CrmRepository::createCompany(json::object body)
{
    co_return co_await _post(_path("companies"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateCompany(qint64 id, json::object body)
{
    // The id travels in the path alone and is not added to the body.
    co_return co_await _patch(_record(_path("companies"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteCompany(qint64 id)
{
    co_return co_await _delete(_record(_path("companies"), id));
}

QCoro::Task<QList<json::object>> CrmRepository::pickCompanies(QString q)
{
    // Keeps the rows under "items" and nothing else of the answer, so a picker cannot tell from it
    // whether more companies match.
    co_return _list(co_await _get(_path("companies/pick"), Query().text("q", q).pairs()), "items");
}

QCoro::Task<QList<json::object>> CrmRepository::staff()
{
    // Takes the "staff" rows out of the general lookups and drops the rest. An answer without them
    // throws, so it is not mistaken for a company with no staff.
    co_return _list(co_await _get(_path("lookups")), "staff");
}

// ---- Contacts ----

QCoro::Task<CrmPage> CrmRepository::contacts(qint64 page, QString q, qint64 companyId)
{
    // `companyId` is passed to the query builder as it came; no check is made here that such a
    // company exists.
    co_return co_await _page(_path("contacts"),
                             Query().page(page).text("q", q).number("company_id", companyId));
}

QCoro::Task<json::object> CrmRepository::contact(qint64 id)
{
    co_return co_await _getObject(_record(_path("contacts"), id));
}

QCoro::Task<json::object> CrmRepository::createContact(json::object body)
{
    co_return co_await _post(_path("contacts"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateContact(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_path("contacts"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteContact(qint64 id)
{
    co_return co_await _delete(_record(_path("contacts"), id));
}

QCoro::Task<QList<json::object>> CrmRepository::pickContacts(QString q)
{
    co_return _list(co_await _get(_path("contacts/pick"), Query().text("q", q).pairs()), "items");
}

// ---- Activities ----

QCoro::Task<CrmPage> CrmRepository::activities(qint64 page, QString q, QString relType,
                                               QString status, QString type)
{
    // The three filters after `q` are all strings, so swapped arguments would still compile. The
    // parameters run relType, status, type, while the query lists them the other way round.
    co_return co_await _page(_path("activities"), Query()
                                                      .page(page)
                                                      .text("type", type)
                                                      .text("status", status)
                                                      .text("rel_type", relType)
                                                      .text("q", q));
}

QCoro::Task<json::object> CrmRepository::createActivity(json::object body)
{
    co_return co_await _post(_path("activities"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::completeActivity(qint64 id)
{
    // The last part of the path is the whole command: completing activity 7 posts to
    // /api/v1/crm/activities/7/complete, and `reopenActivity` differs in that word alone.
    co_return co_await _post(_record(_path("activities"), id, "complete"));
}

QCoro::Task<json::object> CrmRepository::reopenActivity(qint64 id)
{
    co_return co_await _post(_record(_path("activities"), id, "reopen"));
}

// ---- Tasks ----

QCoro::Task<CrmPage> CrmRepository::tasks(qint64 page, QString q, qint64 status, qint64 priority,
                                          qint64 projectId, qint64 assigned, QString scope)
{
    // Status, priority, project and assignee are neighbouring integers, so the compiler does not
    // notice a swap at the call; here each one goes out under its own name.
    co_return co_await _page(_path("tasks"), Query()
                                                 .page(page)
                                                 .text("q", q)
                                                 .number("status", status)
                                                 .number("priority", priority)
                                                 .number("project_id", projectId)
                                                 .number("assigned", assigned)
                                                 .text("scope", scope));
}

QCoro::Task<json::object> CrmRepository::taskLookups()
{
    co_return co_await _getObject(_path("tasks/lookups"));
}

QCoro::Task<json::object> CrmRepository::createTask(json::object body)
{
    co_return co_await _post(_path("tasks"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateTask(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_path("tasks"), id), std::move(body));
}

QCoro::Task<json::object> CrmRepository::setTaskStatus(qint64 id, qint64 status)
{
    // A status change has its own path and carries one field: status 3 for task 7 posts {"status":
    // 3} to /api/v1/crm/tasks/7/status.
    json::object body{{"status", status}};
    co_return co_await _post(_record(_path("tasks"), id, "status"), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteTask(qint64 id)
{
    co_return co_await _delete(_record(_path("tasks"), id));
}

// ---- Leads ----

QCoro::Task<CrmPage> CrmRepository::leads(QString q, LeadFilter filter)
{
    // The page number is part of the filter here, not an argument as in `companies` or `tasks`, so
    // a caller that changes another filter should look at the page in the same object.
    co_return co_await _page(_pipelinePath("leads"), Query()
                                                         .page(filter.page)
                                                         .text("q", q)
                                                         .number("stage_id", filter.stageId)
                                                         .text("status", filter.status)
                                                         .text("source", filter.source)
                                                         .number("assigned", filter.assigned));
}

QCoro::Task<json::object> CrmRepository::lead(qint64 id)
{
    co_return co_await _getObject(_record(_pipelinePath("leads"), id));
}

QCoro::Task<json::object> CrmRepository::leadLookups()
{
    // This sits under the pipeline base and is a different address from the "lookups" that `staff`
    // reads.
    co_return co_await _getObject(_pipelinePath("lookups"));
}

QCoro::Task<json::object> CrmRepository::createLead(json::object body)
{
    co_return co_await _post(_pipelinePath("leads"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateLead(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_pipelinePath("leads"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteLead(qint64 id)
{
    co_return co_await _delete(_record(_pipelinePath("leads"), id));
}

QCoro::Task<json::object> CrmRepository::moveLead(qint64 id, qint64 stageId)
{
    // Moving lead 7 to stage 3 posts {"stage_id": 3} to /api/v1/crm/pipeline/leads/7/stage.
    // Whether the stage exists is left to the server.
    json::object body{{"stage_id", stageId}};
    co_return co_await _post(_record(_pipelinePath("leads"), id, "stage"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::addLeadNote(qint64 id, QString note)
{
    // The note is sent as given, neither trimmed nor checked for being empty, so a form that wants
    // such a rule has to apply it before the call.
    json::object body{{"note", toJson(note)}};
    co_return co_await _post(_record(_pipelinePath("leads"), id, "notes"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::assignLead(qint64 id, qint64 staffId)
{
    // The staff id is sent whatever its value, 0 included, because no value is given a meaning of
    // its own here.
    json::object body{{"assigned", staffId}};
    co_return co_await _post(_record(_pipelinePath("leads"), id, "assign"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::convertLead(qint64 id)
{
    // Converting takes nothing from the caller beyond the id, as do `wonLead` and `reopenLead`;
    // `lostLead` is the closing step that also sends a reason.
    co_return co_await _post(_record(_pipelinePath("leads"), id, "convert"));
}

QCoro::Task<json::object> CrmRepository::wonLead(qint64 id)
{
    co_return co_await _post(_record(_pipelinePath("leads"), id, "won"));
}

QCoro::Task<json::object> CrmRepository::lostLead(qint64 id, QString reason)
{
    // The "reason" key is in the body even when the text is empty.
    json::object body{{"reason", toJson(reason)}};
    co_return co_await _post(_record(_pipelinePath("leads"), id, "lost"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::reopenLead(qint64 id)
{
    co_return co_await _post(_record(_pipelinePath("leads"), id, "reopen"));
}

// ---- Settings ----

QCoro::Task<json::object> CrmRepository::crmSettings()
{
    co_return co_await _getObject(_path("settings"));
}

QCoro::Task<json::object> CrmRepository::saveCrmSettings(json::object body)
{
    // The one write here that goes out as a PUT, so it has no helper of its own; `_m` gives it the
    // same object check as `_post` and `_patch`.
    co_return _m(co_await _api->put(_path("settings"), std::move(body)));
}

QCoro::Task<json::object> CrmRepository::createLeadSource(json::object body)
{
    co_return co_await _post(_path("settings/sources"), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteLeadSource(qint64 id)
{
    // Sources hang below the settings path, so source 7 is deleted at
    // /api/v1/crm/settings/sources/7. Statuses follow the same pattern.
    co_return co_await _delete(_record(_path("settings/sources"), id));
}

QCoro::Task<json::object> CrmRepository::createLeadStatus(json::object body)
{
    co_return co_await _post(_path("settings/statuses"), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteLeadStatus(qint64 id)
{
    co_return co_await _delete(_record(_path("settings/statuses"), id));
}

// ---- Customer notifications ----

QCoro::Task<json::object> CrmRepository::notificationLookups()
{
    co_return co_await _getObject(_path("customer-notifications/lookups"));
}

QCoro::Task<json::object> CrmRepository::notificationPreview(json::object body)
{
    // The preview is a POST too, since it carries a body. The last word of the path is all that
    // sets it apart from `sendNotification`, so take care when copying either one.
    co_return co_await _post(_path("customer-notifications/preview"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::sendNotification(json::object body)
{
    co_return co_await _post(_path("customer-notifications/send"), std::move(body));
}

QCoro::Task<CrmPage> CrmRepository::notificationLog()
{
    // Asks for page 1 each time, so older entries beyond it are not reached through this method;
    // the page's `total` can still show that there are more.
    co_return co_await _page(_path("customer-notifications/log"), Query().page(1));
}

// ---- Exports and dashboard ----

QCoro::Task<CrmPage> CrmRepository::exports(qint64 page)
{
    // The same path lists the exports when read and takes a new one when `runExport` posts to it.
    co_return co_await _page(_path("exports"), Query().page(page));
}

QCoro::Task<json::object> CrmRepository::exportDashboard()
{
    co_return co_await _getObject(_path("exports/dashboard"));
}

QCoro::Task<json::object> CrmRepository::exportLookups()
{
    co_return co_await _getObject(_path("exports/lookups"));
}

QCoro::Task<json::object> CrmRepository::runExport(json::object body)
{
    co_return co_await _post(_path("exports"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::exportCsv(qint64 id)
{
    // The CSV is expected inside a JSON object; a bare text answer would be refused by
    // `_getObject`.
    co_return co_await _getObject(_record(_path("exports"), id, "csv"));
}

QCoro::Task<json::object> CrmRepository::dashboard()
{
    // Reads the CRM's general dashboard, a separate address from the one `exportDashboard` asks
    // under "exports".
    co_return co_await _getObject(_path("dashboard"));
}
