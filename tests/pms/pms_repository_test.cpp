/*
 * Runs the repository's request helpers against a TestServer and compares what arrives there, down
 * to the order of keys, then checks the answer readers directly on JSON values. Most tests are a
 * pair: the _data slot adds rows, and its partner registers a reply, builds a Hotel fixture with
 * the row's hotel id, awaits the call and inspects the recorded request. The reply is registered
 * before the call, and the server is declared before the fixture so that it outlives the client.
 * Most request rows ask where hotel_id ends up: in the query, the JSON body, a form field, or
 * nowhere.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/pms/pms_repository.h"
#include "support/json_text.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QTest>

using namespace Qt::StringLiterals;
using testjson::listText;
using testjson::text;

namespace {

using Pairs = QList<QPair<QString, QString>>;

// The frame as the endpoint methods see it.
struct Frame : PmsRepository {
    using PmsRepository::_b;
    using PmsRepository::_delete;
    using PmsRepository::_flag;
    using PmsRepository::_get;
    using PmsRepository::_getBytes;
    using PmsRepository::_hotelScoped;
    using PmsRepository::_id;
    using PmsRepository::_intOr0;
    using PmsRepository::_m;
    using PmsRepository::_memberMap;
    using PmsRepository::_optionalList;
    using PmsRepository::_patch;
    using PmsRepository::_post;
    using PmsRepository::_postFile;
    using PmsRepository::_put;
    using PmsRepository::_q;
    using PmsRepository::_requiredInt;
    using PmsRepository::_requiredList;
    using PmsRepository::_save;
    using PmsRepository::_saveReturningId;
    using PmsRepository::_seg;
    using PmsRepository::_text;
    using PmsRepository::PmsRepository;
};

// A client and a repository wired to one server. Members are initialised in declaration order, so
// api has to stay above repo, whose constructor takes it; destruction then runs the other way and
// repo goes first.
struct Hotel {
    // Without an id the repository is set to hotel 0, which the scope rows below treat as no hotel
    // chosen.
    explicit Hotel(TestServer &server, qint64 hotelId = 0)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api)
    {
        repo.setHotelId(hotelId);
    }
    // Being static and without parameters, the coroutine refers to nothing that could go away
    // before it finishes. The constructor's lambda only forwards to it and holds no state of its
    // own.
    static QCoro::Task<bool> noRefresh() { co_return false; }

    ApiClient api;
    Frame repo;
};

// The usual path that takes the hotel id. The staff path below already names its hotel in a
// segment, so it must stay without one.
const QString bookings = u"/api/v1/pms/bookings"_s;
const QString staff = u"/api/v1/pms/hotels/7/staff"_s;

// The result is dereferenced without a check, so the text has to be valid JSON. That holds for the
// literals in this file; even the malformed rows are well-formed JSON of the wrong shape.
json::value parsed(const char *text)
{
    return *parseJson(QByteArray(text));
}

// One answer pattern applied to `data`, its result written out as text.
QString applyPattern(const QString &pattern, const json::value &data)
{
    // The readers are called as static members, so no server or client is needed. The names
    // compared here must match the strings used in answerPatterns_data.
    if (pattern == u"map")
        return text(Frame::_m(data));
    if (pattern == u"member map")
        return text(Frame::_memberMap(data, "item"));
    if (pattern == u"required list")
        return listText(Frame::_requiredList(data, "items"));
    if (pattern == u"optional list")
        return listText(Frame::_optionalList(data, "items"));
    if (pattern == u"text")
        return Frame::_text(data, "note");
    if (pattern == u"integer or 0")
        return QString::number(Frame::_intOr0(data, "count"));
    if (pattern == u"required integer")
        return QString::number(Frame::_requiredInt(data, "id"));
    if (pattern == u"flag")
        return Frame::_flag(data, "ok") ? u"true"_s : u"false"_s;
    // A misspelt pattern name gives this text, which equals no expected result, and it throws
    // nothing, so a row expecting a malformed answer fails as well.
    return u"<unknown pattern>"_s;
}

// A JSON verb of the frame; a null body stands for none.
QCoro::Task<json::value> sendJson(Frame &repo, const QByteArray &verb, const QString &path,
                                  const json::value &body)
{
    // Only an object becomes a body. A null value leaves the optional empty, which lets POST and
    // PATCH be tested with no body given at all.
    std::optional<json::object> given;
    if (body.is_object())
        given = body.get_object();
    if (verb == "POST")
        return repo._post(path, given);
    if (verb == "PATCH")
        return repo._patch(path, given);
    // Every verb other than POST and PATCH lands here. PUT is handed an object in each case, so a
    // missing body becomes {}.
    return repo._put(path, given.value_or(json::object{}));
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs a slot once for each row its
// _data partner adds. Tests that send requests create their own server per run, so request counts
// start from zero for every row.
class PmsRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scopeDecision_data();
    void scopeDecision();
    void getQuery_data();
    void getQuery();
    void downloadQuery();
    void jsonBodies_data();
    void jsonBodies();
    void deletes_data();
    void deletes();
    void uploadFields_data();
    void uploadFields();
    void hotelIdIsReadWhenTheRequestIsBuilt();
    void dataComesBackUnchanged();
    void serverFailurePassesThrough();
    void save_data();
    void save();
    void saveReturningId_data();
    void saveReturningId();
    void answerPatterns_data();
    void answerPatterns();
    void pathPieces_data();
    void pathPieces();
    void hotelList();
    void malformedHotelList_data();
    void malformedHotelList();
};

// A request is scoped when the hotel id is positive and the segment after /api/v1/pms is not
// hotels. Both conditions are needed: bookings with id 0 is unscoped, and so is the hotel list
// with id 7.
void PmsRepositoryTest::scopeDecision_data()
{
    QTest::addColumn<qint64>("hotelId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("scoped");
    QTest::newRow("no hotel") << qint64(0) << bookings << false;
    QTest::newRow("hotel 1") << qint64(1) << bookings << true;
    QTest::newRow("hotel 7") << qint64(7) << bookings << true;
    // Guards the sign: a test for a non-zero id would wrongly scope this row.
    QTest::newRow("negative id") << qint64(-3) << bookings << false;
    QTest::newRow("hotel list") << qint64(7) << u"/api/v1/pms/hotels"_s << false;
    QTest::newRow("staff of hotel 7") << qint64(7) << staff << false;
    // The chosen hotel is 7 while the path names 4. Adding hotel_id=7 here would send two
    // different hotels in one request.
    QTest::newRow("default hotel") << qint64(7) << u"/api/v1/pms/hotels/4/default"_s << false;
    // Only the position directly after pms counts, so a plain search for "hotels" anywhere in the
    // path would get this row wrong.
    QTest::newRow("hotels in a later segment")
        << qint64(7) << u"/api/v1/pms/reports/hotels"_s << true;
}

void PmsRepositoryTest::scopeDecision()
{
    QFETCH(qint64, hotelId);
    QFETCH(QString, path);
    QFETCH(bool, scoped);
    TestServer server;
    // No request is sent in this test; the server is there to give the client a base URL.
    Hotel h(server, hotelId);
    QCOMPARE(h.repo._hotelScoped(path), scoped);
}

// The targets are the raw request lines, so they fix the order of the keys and their encoding,
// such as a blank written as + in "checked+in".
void PmsRepositoryTest::getQuery_data()
{
    QTest::addColumn<qint64>("hotelId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Pairs>("query");
    QTest::addColumn<QByteArray>("target");
    const Pairs page{{u"page"_s, u"1"_s}, {u"status"_s, u"checked in"_s}};
    QTest::newRow("hotel 0: own keys only")
        << qint64(0) << bookings << page
        << QByteArray("/api/v1/pms/bookings?page=1&status=checked+in");
    QTest::newRow("hotel 7 first")
        << qint64(7) << bookings << page
        << QByteArray("/api/v1/pms/bookings?hotel_id=7&page=1&status=checked+in");
    // The method's own value replaces the chosen hotel but moves to the front. The outcome is that
    // of putting hotel_id=7 first and then overwriting it with 3, leaving page=1 behind it.
    QTest::newRow("own hotel_id wins in first place")
        << qint64(7) << bookings << Pairs{{u"page"_s, u"1"_s}, {u"hotel_id"_s, u"3"_s}}
        << QByteArray("/api/v1/pms/bookings?hotel_id=3&page=1");
    // Without a scope nothing is inserted or moved, so hotel_id stays in second place.
    QTest::newRow("hotel 0: own hotel_id where the method put it")
        << qint64(0) << bookings << Pairs{{u"page"_s, u"1"_s}, {u"hotel_id"_s, u"3"_s}}
        << QByteArray("/api/v1/pms/bookings?page=1&hotel_id=3");
    QTest::newRow("hotel 7, no own keys")
        << qint64(7) << bookings << Pairs{} << QByteArray("/api/v1/pms/bookings?hotel_id=7");
    QTest::newRow("staff of hotel 7: never scoped")
        << qint64(7) << staff << Pairs{{u"q"_s, u"an"_s}}
        << QByteArray("/api/v1/pms/hotels/7/staff?q=an");
    // The query is a list of pairs and not a map: both ids[] values must survive. The brackets
    // arrive percent-encoded as %5B%5D.
    QTest::newRow("repeated own keys kept")
        << qint64(7) << bookings << Pairs{{u"ids[]"_s, u"1"_s}, {u"ids[]"_s, u"2"_s}}
        << QByteArray("/api/v1/pms/bookings?hotel_id=7&ids%5B%5D=1&ids%5B%5D=2");
}

void PmsRepositoryTest::getQuery()
{
    QFETCH(qint64, hotelId);
    QFETCH(QString, path);
    QFETCH(Pairs, query);
    QFETCH(QByteArray, target);
    TestServer server;
    server.on("GET", path, Reply::ok(json::object{}));
    Hotel h(server, hotelId);
    // The answer is of no interest here; awaiting it makes sure the request has reached the server
    // before the records are read.
    awaitTask(h.repo._get(path, query));
    // Exactly one request, so last() below is the one this row caused and no retry or second call
    // slipped in.
    QCOMPARE(server.requests().size(), 1);
    // Compared undecoded, since a parsed query would hide differences in order and encoding.
    QCOMPARE(server.last().rawTarget, target);
}

// Downloads follow the same query rule as _get, with hotel_id in front of the method's own keys.
// The answer is raw bytes instead of JSON, and the file name is taken from the Content-Disposition
// header without its quotes.
void PmsRepositoryTest::downloadQuery()
{
    TestServer server;
    const QString path = u"/api/v1/pms/reports/export"_s;
    server.on("GET", path,
              Reply::raw("%PDF-1.4", "application/pdf")
                  .withHeader("Content-Disposition", "attachment; filename=\"thong-ke.pdf\""));
    Hotel h(server, 7);
    const DownloadedFile file = awaitTask(h.repo._getBytes(path, {{u"format"_s, u"pdf"_s}}));
    QCOMPARE(server.last().rawTarget,
             QByteArray("/api/v1/pms/reports/export?hotel_id=7&format=pdf"));
    QCOMPARE(file.bytes, QByteArray("%PDF-1.4"));
    QCOMPARE(file.fileName, u"thong-ke.pdf"_s);
}

// For POST, PATCH and PUT the hotel id travels inside the JSON object, as a number and in first
// place. The expected text is exact, so member order and number formatting count.
void PmsRepositoryTest::jsonBodies_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<qint64>("hotelId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<json::value>("body"); // null: no body given
    QTest::addColumn<QString>("sent");
    const QString status = u"/api/v1/pms/bookings/5/status"_s;
    // With neither scope nor body, POST still sends an empty object and not an empty request body.
    QTest::newRow("POST, hotel 0, no body")
        << QByteArray("POST") << qint64(0) << status << json::value() << u"{}"_s;
    QTest::newRow("POST, hotel 7, no body")
        << QByteArray("POST") << qint64(7) << status << json::value() << uR"({"hotel_id":7})"_s;
    QTest::newRow("POST, hotel 7, body")
        << QByteArray("POST") << qint64(7) << status << parsed(R"({"status":"approved"})")
        << uR"({"hotel_id":7,"status":"approved"})"_s;
    // Same rule as for queries: the own value 3 wins over 7 and takes the leading place, although
    // the method wrote it last.
    QTest::newRow("POST, own hotel_id wins in first place")
        << QByteArray("POST") << qint64(7) << status
        << parsed(R"({"status":"approved","hotel_id":3})")
        << uR"({"hotel_id":3,"status":"approved"})"_s;
    QTest::newRow("POST, hotel 0, own hotel_id kept in place")
        << QByteArray("POST") << qint64(0) << status << parsed(R"({"a":1,"hotel_id":3})")
        << uR"({"a":1,"hotel_id":3})"_s;
    // Hotel 4 is chosen while the path names hotel 9, so the body must stay empty of any hotel_id.
    QTest::newRow("POST under hotels: unscoped")
        << QByteArray("POST") << qint64(4) << u"/api/v1/pms/hotels/9/default"_s << json::value()
        << u"{}"_s;
    QTest::newRow("PATCH, hotel 7, body")
        << QByteArray("PATCH") << qint64(7) << u"/api/v1/pms/bookings/5"_s
        << parsed(R"({"note":"Phòng yên tĩnh","total":150000.0})")
        << uR"({"hotel_id":7,"note":"Phòng yên tĩnh","total":150000.0})"_s;
    QTest::newRow("PATCH, hotel 7, no body")
        << QByteArray("PATCH") << qint64(7) << u"/api/v1/pms/bookings/5"_s << json::value()
        << uR"({"hotel_id":7})"_s;
    QTest::newRow("PATCH under hotels: unscoped")
        << QByteArray("PATCH") << qint64(7) << u"/api/v1/pms/hotels/7"_s
        << parsed(R"({"name":"A"})") << uR"({"name":"A"})"_s;
    QTest::newRow("PUT, hotel 7") << QByteArray("PUT") << qint64(7)
                                  << u"/api/v1/pms/room-types/2/amenities"_s
                                  << parsed(R"({"amenities":["wifi","tv"]})")
                                  << uR"({"hotel_id":7,"amenities":["wifi","tv"]})"_s;
    // An empty list is a value of its own and is sent; it is not dropped as if nothing had been
    // given.
    QTest::newRow("PUT, hotel 0") << QByteArray("PUT") << qint64(0)
                                  << u"/api/v1/pms/room-types/2/amenities"_s
                                  << parsed(R"({"amenities":[]})") << uR"({"amenities":[]})"_s;
}

void PmsRepositoryTest::jsonBodies()
{
    QFETCH(QByteArray, verb);
    QFETCH(qint64, hotelId);
    QFETCH(QString, path);
    QFETCH(json::value, body);
    QFETCH(QString, sent);
    TestServer server;
    // The route is the bare path for every verb, since none of these verbs puts anything in the
    // query.
    server.on(verb, path, Reply::ok(json::object{}));
    Hotel h(server, hotelId);
    awaitTask(sendJson(h.repo, verb, path, body));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.last().method, verb);
    // The target equals the path exactly, which proves that hotel_id went into the body and not
    // into the query as well.
    QCOMPARE(server.last().rawTarget, path.toUtf8());
    QCOMPARE(server.last().bodyText(), sent);
}

// DELETE sends no body, so its hotel id goes into the query, behind whatever query the path
// already carries.
void PmsRepositoryTest::deletes_data()
{
    QTest::addColumn<qint64>("hotelId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("target");
    const QString room = u"/api/v1/pms/rooms/4"_s;
    const QString mapping =
        u"/api/v1/pms/channel-manager/mapping?provider=channex&property_id=a+b"_s;
    QTest::newRow("hotel 7") << qint64(7) << room << QByteArray("/api/v1/pms/rooms/4?hotel_id=7");
    // A path that already has a question mark is extended with & and not with a second question
    // mark. The existing part is passed on untouched, so a+b is neither decoded nor encoded again.
    QTest::newRow("hotel 7, path with a query")
        << qint64(7) << mapping
        << QByteArray("/api/v1/pms/channel-manager/mapping?provider=channex&property_id=a+b"
                      "&hotel_id=7");
    QTest::newRow("hotel 0") << qint64(0) << room << room.toUtf8();
    QTest::newRow("hotel 0, path with a query") << qint64(0) << mapping << mapping.toUtf8();
    QTest::newRow("a hotel itself")
        << qint64(7) << u"/api/v1/pms/hotels/4"_s << QByteArray("/api/v1/pms/hotels/4");
}

void PmsRepositoryTest::deletes()
{
    QFETCH(qint64, hotelId);
    QFETCH(QString, path);
    QFETCH(QByteArray, target);
    TestServer server;
    // The reply is registered for the path alone. section() returns the text before the first
    // question mark, or the whole path when there is none: the mapping row is registered as
    // /api/v1/pms/channel-manager/mapping.
    server.on("DELETE", path.section(u'?', 0, 0), Reply::ok(json::object{}));
    Hotel h(server, hotelId);
    awaitTask(h.repo._delete(path));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.last().method, QByteArray("DELETE"));
    QCOMPARE(server.last().rawTarget, target);
    QVERIFY(server.last().body.isEmpty());
}

// Form fields follow the query rule: hotel_id first, an own value winning in that first place,
// nothing added for hotel 0. Here the id is sent as text.
void PmsRepositoryTest::uploadFields_data()
{
    QTest::addColumn<qint64>("hotelId");
    QTest::addColumn<Pairs>("fields");
    QTest::addColumn<Pairs>("sent");
    const Pairs logo{{u"type"_s, u"logo"_s}};
    QTest::newRow("hotel 7") << qint64(7) << logo
                             << Pairs{{u"hotel_id"_s, u"7"_s}, {u"type"_s, u"logo"_s}};
    QTest::newRow("hotel 0") << qint64(0) << logo << logo;
    QTest::newRow("hotel 7, no fields") << qint64(7) << Pairs{} << Pairs{{u"hotel_id"_s, u"7"_s}};
    QTest::newRow("own hotel_id wins in first place")
        << qint64(7) << Pairs{{u"type"_s, u"logo"_s}, {u"hotel_id"_s, u"3"_s}}
        << Pairs{{u"hotel_id"_s, u"3"_s}, {u"type"_s, u"logo"_s}};
}

void PmsRepositoryTest::uploadFields()
{
    QFETCH(qint64, hotelId);
    QFETCH(Pairs, fields);
    QFETCH(Pairs, sent);
    TestServer server;
    const QString path = u"/api/v1/pms/booking-engine/branding"_s;
    server.on("POST", path, Reply::ok(json::object{{"url", "/logo.png"}}));
    Hotel h(server, hotelId);
    // The length counts the bytes: one for \x89, three letters, CR and LF. A line break and a byte
    // that is not valid UTF-8 on its own check that the file data is carried as bytes through the
    // multipart framing.
    const QByteArray png("\x89PNG\r\n", 6);
    awaitTask(h.repo._postFile(path, png, u"image"_s, u"logo.png"_s, fields));

    const QList<MultipartPart> &parts = server.last().parts;
    // One part per field plus the file. For hotel 7 with a type field that is 2 + 1 = 3 parts. The
    // size check comes first because the loop indexes parts by the expected count.
    QCOMPARE(parts.size(), sent.size() + 1);
    for (qsizetype i = 0; i < sent.size(); ++i) {
        QCOMPARE(parts[i].name, sent[i].first);
        // A plain field must carry no file name; otherwise a server may take it for an uploaded
        // file.
        QCOMPARE(parts[i].fileName, QString());
        QCOMPARE(QString::fromUtf8(parts[i].data), sent[i].second);
    }
    // The file part comes after all fields.
    QCOMPARE(parts.last().name, u"image"_s);
    QCOMPARE(parts.last().fileName, u"logo.png"_s);
    QCOMPARE(parts.last().data, png);
}

// A request keeps the hotel id that was set when it was started, even if the user switches hotels
// while the answer is still on its way; the next request uses the new id.
void PmsRepositoryTest::hotelIdIsReadWhenTheRequestIsBuilt()
{
    TestServer server;
    // Two replies for one route serve the two requests in turn. The first is held back so that the
    // request is still open when the hotel changes.
    server.on("GET", bookings, Reply::ok(json::object{}).held());
    server.on("GET", bookings, Reply::ok(json::object{}));
    Hotel h(server, 7);
    // A QCoro task starts running at the call and not at the await, so the query is built here,
    // with hotel 7. Awaiting at this point would block on the held answer.
    auto first = h.repo._get(bookings);
    h.repo.setHotelId(9);
    // Waits until the first request has reached the server and its answer is being held. Releasing
    // earlier would find nothing to release.
    QTRY_COMPARE(server.heldAnswers(), 1);
    server.release();
    // Tasks can be moved but not copied, so the stored one is handed over.
    awaitTask(std::move(first));
    awaitTask(h.repo._get(bookings));
    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(server.requests()[0].queryValue(u"hotel_id"_s), u"7"_s);
    QCOMPARE(server.requests()[1].queryValue(u"hotel_id"_s), u"9"_s);
}

void PmsRepositoryTest::dataComesBackUnchanged()
{
    TestServer server;
    // The members are deliberately not in alphabetical order, and the data holds a fraction and a
    // null, so sorting, rounding or dropping would show in the text compared below.
    const json::value data = parsed(R"({"b":1,"a":[2.5,"x"],"c":null})");
    server.on("GET", bookings, Reply::ok(data));
    server.on("DELETE", u"/api/v1/pms/rooms/4"_s, Reply::ok(json::array{1, 2}));
    Hotel h(server, 7);
    // The data comes back whatever its shape: an object from GET here, and a bare list from DELETE
    // below.
    QCOMPARE(text(awaitTask(h.repo._get(bookings))), text(data));
    QCOMPARE(text(awaitTask(h.repo._delete(u"/api/v1/pms/rooms/4"_s))), u"[1,2]"_s);
}

void PmsRepositoryTest::serverFailurePassesThrough()
{
    TestServer server;
    // The server's own message must reach the caller unchanged, since it is the text that explains
    // the refusal.
    server.on("POST", bookings, Reply::fail(u"Phòng đã có khách"_s, 409));
    Hotel h(server, 7);
    try {
        awaitTask(h.repo._post(bookings, json::object{{"room_id", 4}}));
        // Reached only when the await returned normally; without this line a call that wrongly
        // succeeded would pass the test.
        QFAIL("the request did not fail");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Phòng đã có khách"_s);
    }
}

// The id decides both verb and path: none means POST to the collection, 12 means PATCH to the
// collection followed by /12.
void PmsRepositoryTest::save_data()
{
    QTest::addColumn<std::optional<qint64>>("id");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::newRow("create") << std::optional<qint64>() << QByteArray("POST")
                            << u"/api/v1/pms/rate-plans"_s;
    QTest::newRow("update") << std::optional<qint64>(12) << QByteArray("PATCH")
                            << u"/api/v1/pms/rate-plans/12"_s;
}

void PmsRepositoryTest::save()
{
    QFETCH(std::optional<qint64>, id);
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    TestServer server;
    server.on(verb, path, Reply::ok(json::object{{"saved", true}}));
    Hotel h(server, 7);
    const json::value data =
        awaitTask(h.repo._save(u"/api/v1/pms/rate-plans"_s, id, json::object{{"name", "BAR"}}));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.last().method, verb);
    QCOMPARE(server.last().rawTarget, path.toUtf8());
    // The body is the same for create and update; the id of an update appears in the path only.
    QCOMPARE(server.last().bodyText(), uR"({"hotel_id":7,"name":"BAR"})"_s);
    QCOMPARE(text(data), uR"({"saved":true})"_s);
}

// A create has to learn the new id from the answer, while an update already knows it.
void PmsRepositoryTest::saveReturningId_data()
{
    QTest::addColumn<std::optional<qint64>>("id");
    QTest::addColumn<json::value>("answer");
    QTest::addColumn<qint64>("result"); // -1: the call fails as malformed
    const std::optional<qint64> none;
    QTest::newRow("create") << none << parsed(R"({"rule_id":31})") << qint64(31);
    QTest::newRow("create, id as text") << none << parsed(R"({"rule_id":"31"})") << qint64(31);
    // The answer does hold an id, but under another key than the rule_id asked for. Falling back
    // to it would hide a wrong answer.
    QTest::newRow("create, id missing") << none << parsed(R"({"id":31})") << qint64(-1);
    QTest::newRow("create, id unreadable") << none << parsed(R"({"rule_id":"x"})") << qint64(-1);
    // The empty answer is enough here: the given 12 is returned and no rule_id is required.
    QTest::newRow("update keeps the given id")
        << std::optional<qint64>(12) << parsed("{}") << qint64(12);
}

void PmsRepositoryTest::saveReturningId()
{
    QFETCH(std::optional<qint64>, id);
    QFETCH(json::value, answer);
    QFETCH(qint64, result);
    TestServer server;
    const QString collection = u"/api/v1/pms/pricing-rules"_s;
    // The /12 must agree with the one update row in the data. Both conditions test whether an id
    // is present, not its value.
    server.on(id ? "PATCH" : "POST", id ? collection + u"/12"_s : collection, Reply::ok(answer));
    Hotel h(server, 7);
    // An exception thrown inside the coroutine is kept in the task and rethrown on await, so the
    // task can be created once here and awaited in either branch below.
    auto task =
        h.repo._saveReturningId(collection, id, json::object{{"name", "Cuối tuần"}}, "rule_id");
    if (result < 0) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(std::move(task)));
        return;
    }
    QCOMPARE(awaitTask(std::move(task)), result);
    QCOMPARE(server.last().bodyText(), uR"({"hotel_id":7,"name":"Cuối tuần"})"_s);
}

// Required readers fail on a missing or ill-typed value, while the lenient ones replace a missing
// value by an empty list, an empty text, 0 or false.
void PmsRepositoryTest::answerPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<json::value>("data");
    QTest::addColumn<QString>("result"); // "<malformed>": the call fails

    const QString bad = u"<malformed>"_s;
    // Lets a row give its data as JSON text, which is parsed as the row is added.
    auto row = [](const char *name, const char *pattern, const char *data, QString result) {
        QTest::newRow(name) << QString::fromUtf8(pattern) << parsed(data) << result;
    };
    row("map", "map", R"({"b":1,"a":2})", uR"({"b":1,"a":2})"_s);
    // A list or null is not accepted in place of an object, not even as an empty one.
    row("map of a list", "map", "[1]", bad);
    row("map of null", "map", "null", bad);
    row("member map", "member map", R"({"item":{"id":3}})", uR"({"id":3})"_s);
    row("member map absent", "member map", R"({"other":{}})", bad);
    row("member map of a list", "member map", R"({"item":[]})", bad);
    row("member map of no object", "member map", "[1]", bad);
    // The ids run 2, 1 to show that the server's order is kept and nothing is sorted.
    row("required list in order", "required list", R"({"items":[{"id":2},{"id":1}]})",
        uR"([{"id":2},{"id":1}])"_s);
    row("required list empty", "required list", R"({"items":[]})", u"[]"_s);
    row("required list absent", "required list", "{}", bad);
    row("required list null", "required list", R"({"items":null})", bad);
    row("required list of an object", "required list", R"({"items":{"id":1}})", bad);
    // One entry that is not an object spoils the whole list; it is not skipped, which would
    // silently lose a row.
    row("required list with a number", "required list", R"({"items":[{"id":1},5]})", bad);
    // Optional covers absent and null only. A value of the wrong type, as in the two bad rows
    // below, still fails.
    row("optional list absent", "optional list", "{}", u"[]"_s);
    row("optional list null", "optional list", R"({"items":null})", u"[]"_s);
    row("optional list", "optional list", R"({"items":[{"id":1}]})", uR"([{"id":1}])"_s);
    row("optional list of a text", "optional list", R"({"items":"none"})", bad);
    row("optional list with a text", "optional list", R"({"items":["a"]})", bad);
    row("text", "text", R"({"note":"Khách VIP"})", u"Khách VIP"_s);
    row("text of a number", "text", R"({"note":5})", u"5"_s);
    // QString comparison does not tell null from empty, so this row and the next accept either.
    row("text absent", "text", "{}", QString());
    row("text null", "text", R"({"note":null})", QString());
    row("integer", "integer or 0", R"({"count":12})", u"12"_s);
    row("integer as text", "integer or 0", R"({"count":"12"})", u"12"_s);
    row("integer absent", "integer or 0", "{}", u"0"_s);
    // Unreadable text counts as 0 here, whereas the required integer below fails on the same kind
    // of input.
    row("integer unreadable", "integer or 0", R"({"count":"many"})", u"0"_s);
    row("required integer", "required integer", R"({"id":42})", u"42"_s);
    row("required integer as text", "required integer", R"({"id":"42"})", u"42"_s);
    row("required integer absent", "required integer", "{}", bad);
    row("required integer null", "required integer", R"({"id":null})", bad);
    row("required integer unreadable", "required integer", R"({"id":"x"})", bad);
    row("flag true", "flag", R"({"ok":true})", u"true"_s);
    row("flag false", "flag", R"({"ok":false})", u"false"_s);
    // Only the JSON value true sets a flag: the number 1 and the text "true" both read as false.
    row("flag 1 is not true", "flag", R"({"ok":1})", u"false"_s);
    row("flag text is not true", "flag", R"({"ok":"true"})", u"false"_s);
    row("flag absent", "flag", "{}", u"false"_s);
}

void PmsRepositoryTest::answerPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(json::value, data);
    QFETCH(QString, result);
    if (result == u"<malformed>") {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer, applyPattern(pattern, data));
        return;
    }
    QCOMPARE(applyPattern(pattern, data), result);
}

// The pieces are built while the rows are added; the test itself only compares two texts. Each
// piece brings its own leading slash, so it can be appended directly to a collection path.
void PmsRepositoryTest::pathPieces_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("expected");
    QTest::newRow("id") << Frame::_id(12) << u"/12"_s;
    // This is 2^53 + 1, the first whole number a double cannot hold; passing through one would
    // give ...992.
    QTest::newRow("large id") << Frame::_id(9007199254740993) << u"/9007199254740993"_s;
    QTest::newRow("language code") << Frame::_seg(u"vi"_s) << u"/vi"_s;
    // The slash is encoded, so the text stays one segment. A blank is %20 in a path, unlike the +
    // seen in queries.
    QTest::newRow("slash and blank") << Frame::_seg(u"en US/x"_s) << u"/en%20US%2Fx"_s;
    // Left as they are, ? and # would end the path early.
    QTest::newRow("query characters") << Frame::_seg(u"a?b#c&d"_s) << u"/a%3Fb%23c%26d"_s;
    QTest::newRow("dot segment") << Frame::_seg(u".."_s) << u"/.."_s;
    // The letter ò is two bytes in UTF-8, C3 and B2, and each is encoded separately.
    QTest::newRow("Vietnamese") << Frame::_seg(u"phòng"_s) << u"/ph%C3%B2ng"_s;
}

void PmsRepositoryTest::pathPieces()
{
    QFETCH(QString, piece);
    QFETCH(QString, expected);
    QCOMPARE(piece, expected);
}

// The list of hotels is asked for without a scope even though hotel 7 is chosen, and comes back in
// the server's order, 5 before 3.
void PmsRepositoryTest::hotelList()
{
    TestServer server;
    server.on(
        "GET", u"/api/v1/pms/hotels"_s,
        Reply::ok(parsed(R"({"hotels":[{"id":5,"name":"Hội An"},{"id":3,"name":"Đà Nẵng"}]})")));
    Hotel h(server, 7);
    const QList<json::object> hotels = awaitTask(h.repo.hotels());
    QCOMPARE(listText(hotels), uR"([{"id":5,"name":"Hội An"},{"id":3,"name":"Đà Nẵng"}])"_s);
    QVERIFY(server.last().queryValue(u"hotel_id"_s).isEmpty());
    // queryValue is empty for a missing key and for an empty one alike; searching the raw target
    // rules out a bare hotel_id= too.
    QVERIFY(!server.last().rawTarget.contains("hotel_id"));
}

// The answer must be an object with a "hotels" list made of objects. Each row breaks one of these
// conditions, and none may come back as an empty or shortened list.
void PmsRepositoryTest::malformedHotelList_data()
{
    QTest::addColumn<json::value>("data");
    QTest::newRow("no hotels") << parsed(R"({"items":[]})");
    QTest::newRow("hotels is an object") << parsed(R"({"hotels":{"id":1}})");
    QTest::newRow("a hotel is a number") << parsed(R"({"hotels":[{"id":1},2]})");
    QTest::newRow("data is a list") << parsed(R"([{"id":1}])");
}

void PmsRepositoryTest::malformedHotelList()
{
    QFETCH(json::value, data);
    TestServer server;
    server.on("GET", u"/api/v1/pms/hotels"_s, Reply::ok(data));
    Hotel h(server);
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(h.repo.hotels()));
}

// Supplies main() with a Qt application object, whose event loop the network calls need. Because
// the Q_OBJECT class sits in a .cpp file, the generated .moc has to be included after it.
QTEST_MAIN(PmsRepositoryTest)
#include "pms_repository_test.moc"
