/*
 * Runs TicketRepository calls against a scripted test server and checks both directions: the HTTP
 * request that goes out and the reading of the answer that comes back. The calls return tasks of
 * different types, so small coroutine adapters flatten their results to a QString, and the
 * type-erased TicketCall lets one data table hold them all. Request rows compare method, raw
 * target and body text; answer rows compare the flattened result, with a malformed answer turned
 * into a marker text. The last test checks that a refusal by the server reaches the caller with
 * its message.
 */
#include "ticket_test_fixture.h"

#include "core/base/strict_json.h"
#include "support/json_text.h"
#include "support/task_wait.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tickettest;

namespace {

using TicketCall = std::function<QCoro::Task<QString>(TicketRepository &)>;

// Gathers the rows into one JSON array, so a list is compared as a single text; an empty list
// gives "[]".
QString ticketRowsText(const QList<json::object> &rows)
{
    json::array a;
    for (const json::object &o : rows)
        a.push_back(o);
    return testjson::text(a);
}

// Fits a callable into TicketCall. The lambda is no coroutine itself: it calls f and hands back
// the task, so no suspended frame depends on the lambda's captures.
template<typename F>
TicketCall ticketCall(F f)
{
    return [f](TicketRepository &r) -> QCoro::Task<QString> { return f(r); };
}

// Takes the task by value, so the coroutine frame owns it while it waits. The text "done" is
// reached only when the task ends without throwing.
QCoro::Task<QString> ticketDone(QCoro::Task<> t)
{
    co_await std::move(t);
    co_return u"done"_s;
}

// An exception from the awaited task passes through co_await to whoever awaits this one, which is
// how answers() gets to see MalformedAnswer.
QCoro::Task<QString> ticketObjectText(QCoro::Task<json::object> t)
{
    co_return testjson::text(co_await std::move(t));
}

QCoro::Task<QString> ticketListText(QCoro::Task<QList<json::object>> t)
{
    co_return ticketRowsText(co_await std::move(t));
}

// Keeps an absent id apart from a number: an empty optional reads "none", while an id of 0 would
// read "0".
QCoro::Task<QString> ticketIdText(QCoro::Task<std::optional<qint64>> t)
{
    const std::optional<qint64> id = co_await std::move(t);
    co_return id ? QString::number(*id) : u"none"_s;
}

// Stands for a thrown MalformedAnswer in the result column. It is no JSON text, no number and not
// "none", so a real result cannot be mistaken for it.
const QString kMalformed = u"<malformed>"_s;

} // namespace

// Lets QTest carry the callable through addColumn and QFETCH. The macro has to stand outside any
// namespace, hence its place after the anonymous one.
Q_DECLARE_METATYPE(TicketCall)

class TicketRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests();
    void answers_data();
    void answers();
    void refusalKeepsTheServerMessage();
};

void TicketRepositoryTest::requests_data()
{
    QTest::addColumn<TicketCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("body"); // empty: no body checked

    // A row that leaves out the body passes an empty string, and requests() then skips the body
    // check; such a row says nothing about what body was sent.
    const auto row = [](const char *name, TicketCall call, const char *method, const char *target,
                        const QString &body = {}) {
        QTest::newRow(name) << call << QByteArray(method) << QByteArray(target) << body;
    };
    // These three wrappers pick the adapter that fits the repository method's return type: no
    // value, one object or a list of objects. Using the wrong one fails to compile.
    const auto done = [](auto f) {
        return ticketCall([f](TicketRepository &r) { return ticketDone(f(r)); });
    };
    const auto obj = [](auto f) {
        return ticketCall([f](TicketRepository &r) { return ticketObjectText(f(r)); });
    };
    const auto list = [](auto f) {
        return ticketCall([f](TicketRepository &r) { return ticketListText(f(r)); });
    };

    row("dashboard", obj([](TicketRepository &r) { return r.dashboard(); }), "GET",
        "/api/v1/ticket/dashboard");
    // Unset filters and an empty search are left out of the query altogether, not sent as empty
    // parameters.
    row("tickets, page alone",
        obj([](TicketRepository &r) { return r.tickets(1, std::nullopt, std::nullopt, {}); }),
        "GET", "/api/v1/ticket/tickets?page=1");
    // The whole target is compared as text, so the order page, status_id, department_id, search is
    // part of what is checked.
    row("tickets, every filter in order",
        obj([](TicketRepository &r) { return r.tickets(2, 3, 5, u"abc"_s); }), "GET",
        "/api/v1/ticket/tickets?page=2&status_id=3&department_id=5&search=abc");
    // A department of 0 is set, unlike nullopt, so it is sent. The search keeps its leading space,
    // which is encoded as "+", while the typed "+" becomes %2B and "&" becomes %26; otherwise the
    // ampersand would split the query.
    row("tickets, a blank search is sent and encoded",
        obj([](TicketRepository &r) { return r.tickets(1, std::nullopt, 0, u" a+b&c"_s); }), "GET",
        "/api/v1/ticket/tickets?page=1&department_id=0&search=+a%2Bb%26c");
    row("ticket", obj([](TicketRepository &r) { return r.ticket(12); }), "GET",
        "/api/v1/ticket/tickets/12");
    // A null department stays in the body as null instead of being dropped, and the keys keep the
    // order in which they were given.
    row("create ticket", ticketCall([](TicketRepository &r) {
            return ticketIdText(r.createTicket({{"subject", "Wi-Fi"}, {"department_id", nullptr}}));
        }),
        "POST", "/api/v1/ticket/tickets", uR"({"subject":"Wi-Fi","department_id":null})"_s);
    // Id 0 goes into the path like any other number; the repository does not refuse it.
    row("delete ticket", done([](TicketRepository &r) { return r.deleteTicket(0); }), "DELETE",
        "/api/v1/ticket/tickets/0");
    row("reply", done([](TicketRepository &r) {
            return r.reply(7, {{"message", "Đã xử lý"}, {"status_id", 2}});
        }),
        "POST", "/api/v1/ticket/tickets/7/reply", uR"({"message":"Đã xử lý","status_id":2})"_s);
    row("status as a number", done([](TicketRepository &r) { return r.updateStatus(7, 4); }),
        "POST", "/api/v1/ticket/tickets/7/status", uR"({"status_id":4})"_s);
    row("departments", obj([](TicketRepository &r) { return r.departments(); }), "GET",
        "/api/v1/ticket/departments");
    row("save department", done([](TicketRepository &r) {
            return r.saveDepartment({{"id", 3}, {"name", "Lễ tân"}});
        }),
        "POST", "/api/v1/ticket/departments", uR"({"id":3,"name":"Lễ tân"})"_s);
    row("delete department", done([](TicketRepository &r) { return r.deleteDepartment(3); }),
        "DELETE", "/api/v1/ticket/departments/3");
    // The ids go out in the caller's order, 9 before 4, without sorting.
    row("department staff", done([](TicketRepository &r) {
            return r.updateDepartmentStaff(3, {9, 4});
        }),
        "POST", "/api/v1/ticket/departments/3/staff", uR"({"staff_ids":[9,4]})"_s);
    row("priorities", list([](TicketRepository &r) { return r.priorities(); }), "GET",
        "/api/v1/ticket/priorities");
    row("save priority", done([](TicketRepository &r) {
            return r.savePriority({{"name", "Cao"}});
        }),
        "POST", "/api/v1/ticket/priorities", uR"({"name":"Cao"})"_s);
    row("delete priority", done([](TicketRepository &r) { return r.deletePriority(2); }), "DELETE",
        "/api/v1/ticket/priorities/2");
    row("statuses", list([](TicketRepository &r) { return r.statuses(); }), "GET",
        "/api/v1/ticket/statuses");
    row("save status", done([](TicketRepository &r) {
            return r.saveStatus({{"is_closed", 1}});
        }),
        "POST", "/api/v1/ticket/statuses", uR"({"is_closed":1})"_s);
    row("delete status", done([](TicketRepository &r) { return r.deleteStatus(4); }), "DELETE",
        "/api/v1/ticket/statuses/4");
    // The expected text "{}" is not empty, so this body is compared: the call must send an object
    // with no keys, not an empty body.
    row("toggle closed sends an empty object",
        done([](TicketRepository &r) { return r.toggleStatusClosed(4); }), "POST",
        "/api/v1/ticket/statuses/4/toggle-closed", u"{}"_s);
    row("services", list([](TicketRepository &r) { return r.services(); }), "GET",
        "/api/v1/ticket/services");
    row("save service", done([](TicketRepository &r) {
            return r.saveService({{"is_active", 0}});
        }),
        "POST", "/api/v1/ticket/services", uR"({"is_active":0})"_s);
    row("delete service", done([](TicketRepository &r) { return r.deleteService(5); }), "DELETE",
        "/api/v1/ticket/services/5");
    row("predefined", list([](TicketRepository &r) { return r.predefinedReplies(); }), "GET",
        "/api/v1/ticket/predefined");
    row("save predefined", done([](TicketRepository &r) {
            return r.savePredefinedReply({{"name", "Chào"}, {"message", "Xin chào"}});
        }),
        "POST", "/api/v1/ticket/predefined", uR"({"name":"Chào","message":"Xin chào"})"_s);
    row("delete predefined", done([](TicketRepository &r) { return r.deletePredefinedReply(8); }),
        "DELETE", "/api/v1/ticket/predefined/8");
}

// Scripts one endpoint for the row, makes the call and compares the recorded request. The call's
// own result is ignored here; answers() covers the results.
void TicketRepositoryTest::requests()
{
    QFETCH(TicketCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QString, body);
    TicketServer s;
    // The server is scripted by path, without the query: "/api/v1/ticket/tickets?page=1" is
    // scripted as "/api/v1/ticket/tickets". With no "?" indexOf gives -1, so the next line takes
    // the whole target instead of this cut.
    const QString path = QString::fromUtf8(target.left(target.indexOf('?')));
    s.server.on(method, target.contains('?') ? path : QString::fromUtf8(target), Reply::ok());
    awaitTask(call(s.repo));
    // Exactly one request, so a call that sent a second one would fail here even if its last
    // request looked right.
    QCOMPARE(s.server.requests().size(), 1);
    const RecordedRequest &r = s.server.last();
    QCOMPARE(r.method, method);
    // Compares the target as sent, before any decoding, which is what makes the encoding and
    // parameter order rows meaningful.
    QCOMPARE(r.rawTarget, target);
    if (!body.isEmpty())
        QCOMPARE(r.bodyText(), body);
}

void TicketRepositoryTest::answers_data()
{
    QTest::addColumn<TicketCall>("call");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("result");

    // One call for each kind of reading: an object, a list of objects and an optional id. The rows
    // below feed them good and bad data.
    const TicketCall dashboard =
        ticketCall([](TicketRepository &r) { return ticketObjectText(r.dashboard()); });
    const TicketCall statuses =
        ticketCall([](TicketRepository &r) { return ticketListText(r.statuses()); });
    const TicketCall create =
        ticketCall([](TicketRepository &r) { return ticketIdText(r.createTicket({})); });
    QTest::newRow("object") << dashboard << QByteArray(R"({"stats":{"total":3}})")
                            << uR"({"stats":{"total":3}})"_s;
    // Null counts as empty for an object, and below for a list too, but any other wrong type is
    // malformed: an empty list is not accepted as an empty object.
    QTest::newRow("null object is empty") << dashboard << QByteArray("null") << u"{}"_s;
    QTest::newRow("a list where an object belongs") << dashboard << QByteArray("[]") << kMalformed;
    QTest::newRow("a number where an object belongs") << dashboard << QByteArray("7") << kMalformed;
    QTest::newRow("rows") << statuses << QByteArray(R"([{"id":1},{"id":2}])")
                          << uR"([{"id":1},{"id":2}])"_s;
    QTest::newRow("null list is empty") << statuses << QByteArray("null") << u"[]"_s;
    // One bad element spoils the whole list; the valid first row is not returned on its own.
    QTest::newRow("a list holding a number")
        << statuses << QByteArray(R"([{"id":1},5])") << kMalformed;
    QTest::newRow("an object where a list belongs") << statuses << QByteArray("{}") << kMalformed;
    QTest::newRow("created id") << create << QByteArray(R"({"id":41})") << u"41"_s;
    // A missing id and a null id both read as none. The id is not converted from other types: the
    // text "41" is malformed, and 4.5 is not cut down to 4.
    QTest::newRow("created without id") << create << QByteArray("{}") << u"none"_s;
    QTest::newRow("created with a null id") << create << QByteArray(R"({"id":null})") << u"none"_s;
    QTest::newRow("created id as text") << create << QByteArray(R"({"id":"41"})") << kMalformed;
    QTest::newRow("created id as a real") << create << QByteArray(R"({"id":4.5})") << kMalformed;
}

// Feeds the row's JSON to the call and compares either the flattened result or the malformed
// marker.
void TicketRepositoryTest::answers()
{
    QFETCH(TicketCall, call);
    QFETCH(QByteArray, data);
    QFETCH(QString, result);
    TicketServer s;
    // The parsed value is dereferenced without a check, so each data cell must hold valid JSON;
    // "malformed" in the rows means the wrong shape, not broken syntax.
    const json::value value = *parseJson(data);
    // A row does not say which endpoint its call uses, so the same value is scripted for all three
    // paths, the POST below included.
    for (const char *path : {"/api/v1/ticket/dashboard", "/api/v1/ticket/statuses"})
        s.server.on("GET", QString::fromLatin1(path), Reply::ok(value));
    s.server.on("POST", u"/api/v1/ticket/tickets"_s, Reply::ok(value));
    s.server.expectUnscripted();
    QString shown;
    // Only MalformedAnswer becomes the marker. Any other exception leaves the test function, so a
    // different failure cannot pass as a malformed answer.
    try {
        shown = awaitTask(call(s.repo));
    } catch (const MalformedAnswer &) {
        shown = kMalformed;
    }
    QCOMPARE(shown, result);
}

// A failed reply must surface as an ApiException carrying the server's own text. If the call
// returns normally, QFAIL is reached and ends the test.
void TicketRepositoryTest::refusalKeepsTheServerMessage()
{
    TicketServer s;
    s.server.on("POST", u"/api/v1/ticket/priorities"_s, Reply::fail(u"Tên đã tồn tại"_s));
    try {
        awaitTask(s.repo.savePriority({{"name", "Cao"}}));
        QFAIL("a refusal must fail");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Tên đã tồn tại"_s);
    }
}

// The class with Q_OBJECT is defined in this .cpp, so the generated moc file has to be included
// after it.
QTEST_MAIN(TicketRepositoryTest)
#include "ticket_repository_test.moc"
