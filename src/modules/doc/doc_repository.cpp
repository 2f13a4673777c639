/*
 * Turns each documentation operation into a path and one call of the API client. Reads go through
 * two helpers that get the path and check the answer's shape, one for an object and one for a
 * list; saves share a third that picks the verb. The repository holds nothing but a pointer to the
 * client, which must therefore outlive it and its running tasks.
 */
#include "modules/doc/doc_repository.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

namespace {

// The tail has to bring its own leading slash: "/guides" gives "/api/v1/doc/guides".
QString docPath(const QString &tail)
{
    return u"/api/v1/doc"_s + tail;
}

// For "articles" and 7 this gives "/api/v1/doc/articles/7".
QString docRecordPath(const QString &collection, qint64 id)
{
    return docPath(u'/' + collection + u'/' + QString::number(id));
}

} // namespace

DocRepository::DocRepository(ApiClient &api) : _api(&api) {}

// An empty segment would leave the path ending at the collection, and "." and ".." have a special
// meaning in URL paths, so they yield an empty result that guide() must test for.
QString DocRepository::guideSegment(const QString &slug)
{
    if (slug.isEmpty() || slug == u"."_s || slug == u".."_s)
        return {};
    return ApiClient::pathSegment(slug);
}

// The path is a value parameter because it is used again after the await, when the caller's string
// may be gone.
QCoro::Task<DocRepository::Object> DocRepository::_object(QString path)
{
    const boost::json::value data = co_await _api->get(path);
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<DocRepository::Rows> DocRepository::_rows(QString path)
{
    const boost::json::value data = co_await _api->get(path);
    co_return strictList(data, path.toStdString());
}

// Whether an id is present decides, not its value: an id of 0 still goes by PUT.
QCoro::Task<> DocRepository::_save(QString collection, Object body, std::optional<qint64> id)
{
    if (id) {
        const QString path = docRecordPath(collection, *id);
        co_await _api->put(path, std::move(body));
    } else {
        const QString path = docPath(u'/' + collection);
        co_await _api->post(path, std::move(body));
    }
}

// Not a coroutine itself: it hands on the task of _rows, which owns its copy of the path.
QCoro::Task<DocRepository::Rows> DocRepository::guides()
{
    return _rows(docPath(u"/guides"_s));
}

QCoro::Task<DocRepository::Object> DocRepository::guide(QString slug)
{
    const QString segment = guideSegment(slug);
    // Raised before a request is made; as this is a coroutine, the exception reaches whoever
    // awaits the task.
    if (segment.isEmpty())
        throw ApiException(t(u"admin.app.doc.khong_mo_duoc"_s, u"Không mở được hướng dẫn này."_s));
    const QString path = docPath(u"/guides/"_s + segment);
    Object answer = co_await _object(path);
    co_return answer;
}

QCoro::Task<DocRepository::Object> DocRepository::dashboard()
{
    return _object(docPath(u"/dashboard"_s));
}

QCoro::Task<DocRepository::Rows> DocRepository::categories()
{
    return _rows(docPath(u"/categories"_s));
}

QCoro::Task<> DocRepository::saveCategory(Object body, std::optional<qint64> id)
{
    return _save(u"categories"_s, std::move(body), id);
}

QCoro::Task<> DocRepository::deleteCategory(qint64 id)
{
    const QString path = docRecordPath(u"categories"_s, id);
    co_await _api->del(path);
}

QCoro::Task<DocRepository::Rows> DocRepository::articles()
{
    return _rows(docPath(u"/articles"_s));
}

QCoro::Task<> DocRepository::saveArticle(Object body, std::optional<qint64> id)
{
    return _save(u"articles"_s, std::move(body), id);
}

QCoro::Task<> DocRepository::deleteArticle(qint64 id)
{
    const QString path = docRecordPath(u"articles"_s, id);
    co_await _api->del(path);
}
