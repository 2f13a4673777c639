/*
 * Drives DocRepository against a scripted test server and checks both ends of a call: the method,
 * path and body that went out, and the JSON or exception that came back. Calls with different
 * result types share one data table, so small coroutines turn their results into text before they
 * are compared. A test scripts its replies on a DocServer of its own, runs the call to its end
 * with awaitTask, and only then reads the recorded requests. Separate tests cover answers of the
 * wrong shape, server refusals and the escaping of guide slugs.
 */
#include "doc_test_fixture.h"

#include "core/base/strict_json.h"
#include "support/json_text.h"
#include "support/task_wait.h"

using namespace Qt::StringLiterals;
using namespace doctest;

namespace {

using DocCall = std::function<QCoro::Task<QString>(DocRepository &)>;

// Wraps a row's lambda into the one function type the "call" column can hold. The repository is a
// parameter because the rows are built before the test has a server.
template<typename F>
DocCall docCall(F f)
{
    // This lambda is not a coroutine; it just passes on the task that f returns, so no coroutine
    // frame depends on the closure.
    return [f](DocRepository &r) -> QCoro::Task<QString> { return f(r); };
}

// Gives calls without a result a text to compare. A failed call throws at the co_await, so "done"
// is reached only on success.
QCoro::Task<QString> docDone(QCoro::Task<> t)
{
    co_await std::move(t);
    co_return u"done"_s;
}

QCoro::Task<QString> docObjectText(QCoro::Task<json::object> t)
{
    co_return testjson::text(co_await std::move(t));
}

QCoro::Task<QString> docListText(QCoro::Task<QList<json::object>> t)
{
    co_return testjson::listText(co_await std::move(t));
}

// The accented name also shows that text goes out as plain UTF-8, since the rows expect the same
// letters in the body.
json::object docBody()
{
    return {{"name", "Lễ tân"}};
}

} // namespace

// QFETCH and addColumn need the type known to the meta-type system, and the macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(DocCall)

class DocRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void operations_data();
    void operations();
    void malformedAnswers();
    void refusalPassesUnchanged();
    void guideSlugIsOneSegment_data();
    void guideSlugIsOneSegment();
    void unsafeSlugSendsNothing();
};

void DocRepositoryTest::operations_data()
{
    QTest::addColumn<DocCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("answer"); // the envelope's data
    QTest::addColumn<QString>("sentBody");  // "-" for no body
    QTest::addColumn<QString>("result");

    QTest::newRow("guides") << docCall([](DocRepository &r) { return docListText(r.guides()); })
                            << QByteArray("GET") << kGuidesPath
                            << QByteArray(R"([{"category":{"name":"A"}}])") << u"-"_s
                            << uR"([{"category":{"name":"A"}}])"_s;
    // A null list reads as an empty list, while a null object, as in the next row, reads as an
    // empty object.
    QTest::newRow("guides null") << docCall([](DocRepository &r) {
        return docListText(r.guides());
    }) << QByteArray("GET") << kGuidesPath
                                 << QByteArray("null") << u"-"_s << u"[]"_s;
    QTest::newRow("guide null") << docCall([](DocRepository &r) {
        return docObjectText(r.guide(u"nhan-phong"_s));
    }) << QByteArray("GET") << u"/api/v1/doc/guides/nhan-phong"_s
                                << QByteArray("null") << u"-"_s << u"{}"_s;
    QTest::newRow("dashboard") << docCall([](DocRepository &r) {
        return docObjectText(r.dashboard());
    }) << QByteArray("GET") << kDashboardPath
                               << QByteArray(R"({"totalArticles":3})") << u"-"_s
                               << uR"({"totalArticles":3})"_s;
    QTest::newRow("dashboard null")
        << docCall([](DocRepository &r) { return docObjectText(r.dashboard()); })
        << QByteArray("GET") << kDashboardPath << QByteArray("null") << u"-"_s << u"{}"_s;
    QTest::newRow("categories null")
        << docCall([](DocRepository &r) { return docListText(r.categories()); })
        << QByteArray("GET") << kCategoriesPath << QByteArray("null") << u"-"_s << u"[]"_s;
    QTest::newRow("articles null")
        << docCall([](DocRepository &r) { return docListText(r.articles()); }) << QByteArray("GET")
        << kArticlesPath << QByteArray("null") << u"-"_s << u"[]"_s;
    // The optional id picks the request: nullopt posts to the collection, and 7 puts to
    // /categories/7. Articles follow the same rule below.
    QTest::newRow("new category posts") << docCall([](DocRepository &r) {
        return docDone(r.saveCategory(docBody(), std::nullopt));
    }) << QByteArray("POST") << kCategoriesPath
                                        << QByteArray("{}") << uR"({"name":"Lễ tân"})"_s
                                        << u"done"_s;
    QTest::newRow("existing category puts")
        << docCall([](DocRepository &r) { return docDone(r.saveCategory(docBody(), 7)); })
        << QByteArray("PUT") << u"/api/v1/doc/categories/7"_s << QByteArray("null")
        << uR"({"name":"Lễ tân"})"_s << u"done"_s;
    QTest::newRow("delete category")
        << docCall([](DocRepository &r) { return docDone(r.deleteCategory(3)); })
        << QByteArray("DELETE") << u"/api/v1/doc/categories/3"_s << QByteArray("null") << u"-"_s
        << u"done"_s;
    QTest::newRow("new article posts")
        << docCall([](DocRepository &r) { return docDone(r.saveArticle(docBody(), std::nullopt)); })
        << QByteArray("POST") << kArticlesPath << QByteArray("null") << uR"({"name":"Lễ tân"})"_s
        << u"done"_s;
    QTest::newRow("existing article puts")
        << docCall([](DocRepository &r) { return docDone(r.saveArticle(docBody(), 7)); })
        << QByteArray("PUT") << u"/api/v1/doc/articles/7"_s << QByteArray("null")
        << uR"({"name":"Lễ tân"})"_s << u"done"_s;
    QTest::newRow("delete article")
        << docCall([](DocRepository &r) { return docDone(r.deleteArticle(9)); })
        << QByteArray("DELETE") << u"/api/v1/doc/articles/9"_s << QByteArray("null") << u"-"_s
        << u"done"_s;
}

void DocRepositoryTest::operations()
{
    QFETCH(DocCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, answer);
    QFETCH(QString, sentBody);
    QFETCH(QString, result);
    DocServer s;
    // The reply is scripted before the call starts, as the request goes out while awaitTask runs.
    s.server.on(method, path, Reply::ok(testjson::parsed(answer.constData())));
    QCOMPARE(awaitTask(call(s.repo)), result);
    QCOMPARE(s.server.requests().size(), 1);
    // Held as a copy, so it stays valid whatever kind of list requests() hands back.
    const RecordedRequest sent = s.server.requests().first();
    QCOMPARE(sent.method, method);
    QCOMPARE(sent.path, path);
    QVERIFY(!sent.hasQuery);
    if (sentBody == u"-"_s)
        QVERIFY(sent.body.isEmpty());
    else
        QCOMPARE(sent.bodyText(), sentBody);
}

// Three wrong shapes: a list with one element that is not an object, an array in place of an
// object, and an object in place of a list. In the first, the good second element does not save
// the answer; the whole list is refused.
void DocRepositoryTest::malformedAnswers()
{
    DocServer s;
    s.server.on("GET", kGuidesPath, Reply::ok(testjson::parsed(R"([1,{"a":1}])")));
    s.server.on("GET", kDashboardPath, Reply::ok(testjson::parsed(R"([])")));
    s.server.on("GET", kArticlesPath, Reply::ok(testjson::parsed(R"({"a":1})")));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(s.repo.guides()));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(s.repo.dashboard()));
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(s.repo.articles()));
}

void DocRepositoryTest::refusalPassesUnchanged()
{
    DocServer s;
    s.server.on("DELETE", u"/api/v1/doc/categories/4"_s, Reply::fail(u"Danh mục còn bài viết"_s));
    try {
        awaitTask(s.repo.deleteCategory(4));
        // Reached only if the refused delete returns normally; the expected path jumps to the
        // catch below.
        QFAIL("no refusal");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Danh mục còn bài viết"_s);
    }
}

void DocRepositoryTest::guideSlugIsOneSegment_data()
{
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("plain") << u"nhan-phong"_s << QByteArray("/api/v1/doc/guides/nhan-phong");
    // The slash, question mark, equals sign and hash are escaped while the dots stay, so
    // "a/../b?x=1#y" remains one path segment and starts no query.
    QTest::newRow("slash and query")
        << u"a/../b?x=1#y"_s << QByteArray("/api/v1/doc/guides/a%2F..%2Fb%3Fx%3D1%23y");
    // Escaping works on UTF-8 bytes: ễ becomes %E1%BB%85, â becomes %C3%A2, and the space becomes
    // %20.
    QTest::newRow("space and accents")
        << u"lễ tân"_s << QByteArray("/api/v1/doc/guides/l%E1%BB%85%20t%C3%A2n");
}

void DocRepositoryTest::guideSlugIsOneSegment()
{
    QFETCH(QString, slug);
    QFETCH(QByteArray, target);
    DocServer s;
    // Answers whatever path arrives, so a wrongly escaped slug shows up in the rawTarget
    // comparison instead of depending on a scripted route.
    s.server.setFallback([](const RecordedRequest &) { return Reply::ok(); });
    awaitTask(s.repo.guide(slug));
    QCOMPARE(s.server.requests().size(), 1);
    QCOMPARE(s.server.requests().first().rawTarget, target);
    QVERIFY(!s.server.requests().first().hasQuery);
}

// Escaping leaves dots alone, so "." and ".." would still act as path steps, and an empty slug
// would name no guide. These must throw before a request is made.
void DocRepositoryTest::unsafeSlugSendsNothing()
{
    DocServer s;
    s.server.expectUnscripted();
    for (const QString &slug : {u""_s, u"."_s, u".."_s})
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(s.repo.guide(slug)));
    QCOMPARE(s.server.requests().size(), 0);
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc has to be included
// here.
QTEST_MAIN(DocRepositoryTest)
#include "doc_repository_test.moc"
