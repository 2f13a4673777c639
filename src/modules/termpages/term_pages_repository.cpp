/*
 * Maps each operation on content pages to one HTTP call through the shared `ApiClient` and unpacks
 * the JSON answer. Reads go through the strict readers, while writes accept an answer without an
 * object. Nothing is cached, so callers load the list again after a change.
 */
#include "modules/termpages/term_pages_repository.h"

#include "core/base/api_client.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

namespace {

QString termPagesPath(const QString &tail = {})
{
    return u"/api/v1/term-pages"_s + tail;
}

// Id 7 with the tail "/toggle" ends in "/7/toggle"; an empty tail names the page itself.
QString termPagePath(qint64 id, const QString &tail = {})
{
    return termPagesPath(u'/' + QString::number(id) + tail);
}

} // namespace

// Keeps a bare pointer, so the client must outlive the repository and its pending calls.
TermPagesRepository::TermPagesRepository(ApiClient &api) : _api(&api) {}

QCoro::Task<TermPagesRepository::Rows> TermPagesRepository::list()
{
    // A named local stays in the coroutine frame until the request has ended.
    const QString path = termPagesPath();
    const boost::json::value data = co_await _api->get(path);
    co_return strictList(data, "/api/v1/term-pages");
}

QCoro::Task<TermPagesRepository::Object> TermPagesRepository::visibility()
{
    const QString path = termPagesPath(u"/visibility"_s);
    const boost::json::value data = co_await _api->get(path);
    co_return strictObject(data, "/api/v1/term-pages/visibility");
}

QCoro::Task<TermPagesRepository::Object> TermPagesRepository::create(Object body)
{
    const QString path = termPagesPath();
    const boost::json::value data = co_await _api->post(path, std::move(body));
    // An answer that is not an object becomes an empty one, so a write that went through is not
    // reported as failed here.
    co_return data.is_object() ? data.get_object() : Object{};
}

QCoro::Task<TermPagesRepository::Object> TermPagesRepository::update(qint64 id, Object body)
{
    const QString path = termPagePath(id);
    const boost::json::value data = co_await _api->put(path, std::move(body));
    co_return data.is_object() ? data.get_object() : Object{};
}

QCoro::Task<> TermPagesRepository::toggle(qint64 id)
{
    const QString path = termPagePath(id, u"/toggle"_s);
    // Sends an empty object: the wanted state is not stated, so a repeated call is a second
    // switch.
    boost::json::object body;
    co_await _api->post(path, std::move(body));
}

QCoro::Task<> TermPagesRepository::remove(qint64 id)
{
    const QString path = termPagePath(id);
    co_await _api->del(path);
}
