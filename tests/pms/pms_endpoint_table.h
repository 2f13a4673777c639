#pragma once

// Data tables of PmsRepository endpoints against the test server and the real ApiClient.
//
// A request row is one call and the request it must send (verb, raw target, body):
//
//   addRequestColumns();
//   requestRow("delete plan", PMS_CALL(deleteRatePlan(4)), "DELETE",
//              "/api/v1/pms/rate-plans/4?hotel_id=7");
//   ...
//   void requests() { checkRequestRow(); }
//
// An answer row is one call, the data the server answers and the call's result as text
// ("<malformed>" when the call must fail with MalformedAnswer):
//
//   answerRow("forecast without days", PMS_ANSWER(pricingForecast(3)), "{}", "<malformed>");

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/pms/pms_repository.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QStringList>
#include <QTest>
#include <functional>

namespace pmstest {

using Call = std::function<QCoro::Task<QString>(PmsRepository &)>;

} // namespace pmstest

Q_DECLARE_METATYPE(pmstest::Call)

namespace pmstest {

inline const QString malformed = QStringLiteral("<malformed>");

// Enough for every endpoint's required members, so a request row never fails on its answer.
inline json::value anyAnswer()
{
    return *parseJson(R"({"grid":{},"days":[],"staff":[],"room_types":[],"photo":{},)"
                      R"("rule_id":1,"room_type_id":1,"promo_codes":[],"saved":0})");
}

struct Hotel {
    Hotel(TestServer &server, qint64 hotelId)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api)
    {
        repo.setHotelId(hotelId);
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    ApiClient api;
    PmsRepository repo;
};

inline QString shownText(const json::value &v)
{
    return QString::fromUtf8(jsonText(v));
}
inline QString shownText(const json::object &o)
{
    return shownText(json::value(o));
}
inline QString shownText(const QList<json::object> &list)
{
    json::array a;
    for (const json::object &o : list)
        a.push_back(o);
    return shownText(a);
}
inline QString shownText(const QString &s)
{
    return s;
}
inline QString shownText(qint64 n)
{
    return QString::number(n);
}
inline QString shownText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
template<typename T>
QString shownText(const QList<T> &list)
{
    QStringList parts;
    for (const T &e : list)
        parts.append(shownText(e));
    return u'[' + parts.join(u',') + u']';
}

// The call's result written out as text (records through a shownText of their own).
template<typename T>
QCoro::Task<QString> shown(QCoro::Task<T> task)
{
    const T result = co_await std::move(task);
    co_return shownText(result);
}

// The call made, its result dropped.
template<typename T>
QCoro::Task<QString> sent(QCoro::Task<T> task)
{
    co_await std::move(task);
    co_return QString();
}

// The body as it reached the server: the JSON text, or for a form "name=value" per text field
// and "name@file:bytes" for the file, joined by "; ".
inline QString sentBody(const RecordedRequest &r)
{
    if (r.parts.isEmpty())
        return r.bodyText();
    QStringList parts;
    for (const MultipartPart &p : r.parts) {
        parts.append(p.fileName.isEmpty()
                         ? p.name + u'=' + QString::fromUtf8(p.data)
                         : p.name + u'@' + p.fileName + u':' + QString::fromUtf8(p.data));
    }
    return parts.join(u"; ");
}

inline void addRequestColumns()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<qint64>("hotelId");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("body");
}

// `body` empty: nothing sent. The current hotel is 7 unless the row says otherwise.
inline void requestRow(const char *name, Call call, const char *verb, const char *target,
                       const char *body = "", qint64 hotelId = 7)
{
    QTest::newRow(name) << std::move(call) << hotelId << QByteArray(verb) << QByteArray(target)
                        << QString::fromUtf8(body);
}

// Runs the current request row; `answer` is what the server answers the request.
inline void checkRequestRow(std::function<Reply(const RecordedRequest &)> answer = {})
{
    QFETCH(Call, call);
    QFETCH(qint64, hotelId);
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, target);
    QFETCH(QString, body);
    TestServer server;
    server.setFallback([answer](const RecordedRequest &r) -> std::optional<Reply> {
        return answer ? answer(r) : Reply::ok(anyAnswer());
    });
    Hotel h(server, hotelId);
    awaitTask(call(h.repo));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.last().method, verb);
    QCOMPARE(server.last().rawTarget, target);
    QCOMPARE(sentBody(server.last()), body);
}

inline void addAnswerColumns()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("result");
}

inline void answerRow(const char *name, Call call, const char *answer, const QString &result)
{
    QTest::newRow(name) << std::move(call) << QByteArray(answer) << result;
}

// Runs the current answer row against hotel 7.
inline void checkAnswerRow()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, answer);
    QFETCH(QString, result);
    const std::optional<json::value> data = parseJson(answer);
    QVERIFY2(data, answer.constData());
    TestServer server;
    server.setFallback(
        [data](const RecordedRequest &) -> std::optional<Reply> { return Reply::ok(*data); });
    Hotel h(server, 7);
    if (result == malformed) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(call(h.repo)));
        return;
    }
    QCOMPARE(awaitTask(call(h.repo)), result);
}

} // namespace pmstest

// A table cell calling `expr` on the repository; the result dropped or shown as text.
#define PMS_CALL(expr) pmstest::Call([](PmsRepository &p) { return pmstest::sent(p.expr); })
#define PMS_ANSWER(expr) pmstest::Call([](PmsRepository &p) { return pmstest::shown(p.expr); })
