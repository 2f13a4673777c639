#pragma once

// The documentation's data access: the published guides, the documentation dashboard and the
// tenant's own categories and articles. Each operation is one request under "/api/v1/doc"
// through the shared ApiClient; a save goes by POST for a new record and by PUT to the
// record's path for an existing one. Making one sends nothing.
//
//   DocRepository repo(auth.api());
//   QList<json::object> groups = co_await repo.guides();
//   json::object guide = co_await repo.guide(u"nhan-phong"_s); // GET …/doc/guides/nhan-phong
//   co_await repo.saveArticle(body, 7);                         // PUT …/doc/articles/7
//
// Failures: ApiException from ApiClient unchanged; an answer of another shape than the
// operation reads raises MalformedAnswer (core/base/malformed.h). A guide slug that is empty, "."
// or ".." sends nothing and raises ApiException; any other slug goes as one encoded segment.

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

class DocRepository {
public:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    explicit DocRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    QCoro::Task<Rows> guides();
    QCoro::Task<Object> guide(QString slug);
    QCoro::Task<Object> dashboard();

    QCoro::Task<Rows> categories();
    // No id: a new category. Ids are whole numbers, so nothing but digits reaches the path.
    QCoro::Task<> saveCategory(Object body, std::optional<qint64> id);
    QCoro::Task<> deleteCategory(qint64 id);

    QCoro::Task<Rows> articles();
    QCoro::Task<> saveArticle(Object body, std::optional<qint64> id);
    QCoro::Task<> deleteArticle(qint64 id);

    // The slug's path segment; empty when the slug may not be sent (empty, "." or "..").
    static QString guideSegment(const QString &slug);

private:
    QCoro::Task<Object> _object(QString path);
    QCoro::Task<Rows> _rows(QString path);
    QCoro::Task<> _save(QString collection, Object body, std::optional<qint64> id);

    ApiClient *_api;
};
