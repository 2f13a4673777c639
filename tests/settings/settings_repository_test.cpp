/*
 * Calls the methods of SettingsRepository against a scripted HTTP server and checks both
 * directions: the request a call puts on the wire and the result it hands back. The two
 * table-driven tests share one shape: a _data slot stores calls as functions from repository to
 * task, and the test slot runs one on a fresh SettingsServer. objCall and valCall bring both
 * result types to JSON text, so that one column type can hold them. An answer has to be scripted
 * on the server before the call is awaited. The last test calls the repository directly, to see
 * what ApiException carries after a refusal.
 */
#include "settings_test_fixture.h"

#include "support/json_text.h"
#include "support/task_wait.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace settingstest;

namespace {

using SettingsCall = std::function<QCoro::Task<QString>(SettingsRepository &)>;

// Takes the task by value, so the coroutine frame owns it until the result is there; a reference
// could dangle once the lambda that made the call has returned.
QCoro::Task<QString> settingsObjectText(QCoro::Task<json::object> t)
{
    co_return testjson::text(co_await std::move(t));
}

// The counterpart for calls that may return any JSON value, a list included; Task<json::object>
// and Task<json::value> are unrelated types, so one function cannot await both.
QCoro::Task<QString> settingsValueText(QCoro::Task<json::value> t)
{
    co_return testjson::text(co_await std::move(t));
}

// Copies f into the closure, because the test table keeps the call long after the row's own lambda
// is gone. Nothing is sent here: f runs when a test passes in its repository.
template<typename F>
SettingsCall objCall(F f)
{
    return [f](SettingsRepository &r) { return settingsObjectText(f(r)); };
}

template<typename F>
SettingsCall valCall(F f)
{
    return [f](SettingsRepository &r) { return settingsValueText(f(r)); };
}

} // namespace

// Lets the std::function travel through the QVariant-like test table for addColumn and QFETCH. It
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(SettingsCall)

class SettingsRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests();
    void answers_data();
    void answers();
    void failurePassesUnchanged();
};

void SettingsRepositoryTest::requests_data()
{
    QTest::addColumn<SettingsCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    // The body is compared as exact text, so key order counts. A call that must send an empty
    // object is written "{}", since an empty string switches the check off.
    QTest::addColumn<QString>("body"); // empty: none checked

    using R = SettingsRepository;
    const auto row = [](const char *name, SettingsCall call, const char *method, const char *target,
                        const QString &body = {}) {
        QTest::newRow(name) << call << QByteArray(method) << QByteArray(target) << body;
    };
    // One payload serves the save calls; bt is its exact text, so a change to one needs the same
    // change to the other.
    const json::object b{{"a", "1"}, {"z", "0"}};
    const QString bt = uR"({"a":"1","z":"0"})"_s;

    row("general", objCall([](R &r) { return r.general(); }), "GET", "/api/v1/settings/general");
    row("save general", valCall([b](R &r) { return r.saveGeneral(b); }), "POST",
        "/api/v1/settings/general", bt);
    row("currency", objCall([](R &r) { return r.currency(); }), "GET", "/api/v1/settings/currency");
    // An absent currency must leave its key out altogether instead of sending null; with both
    // absent the body shrinks to "{}".
    row("first currency", valCall([](R &r) { return r.saveCurrency(u"VND"_s, std::nullopt); }),
        "POST", "/api/v1/settings/currency", uR"({"currency":"VND"})"_s);
    row("currency request alone",
        valCall([](R &r) { return r.saveCurrency(std::nullopt, u"USD"_s); }), "POST",
        "/api/v1/settings/currency", uR"({"request_currency":"USD"})"_s);
    row("both currencies in order",
        valCall([](R &r) { return r.saveCurrency(u"VND"_s, u"USD"_s); }), "POST",
        "/api/v1/settings/currency", uR"({"currency":"VND","request_currency":"USD"})"_s);
    row("no currency at all",
        valCall([](R &r) { return r.saveCurrency(std::nullopt, std::nullopt); }), "POST",
        "/api/v1/settings/currency", u"{}"_s);
    row("email", objCall([](R &r) { return r.email(); }), "GET", "/api/v1/settings/email");
    row("save email", valCall([b](R &r) { return r.saveEmail(b); }), "POST",
        "/api/v1/settings/email", bt);
    row("payment", objCall([](R &r) { return r.payment(); }), "GET", "/api/v1/settings/payment");
    row("save payment", valCall([b](R &r) { return r.savePayment(b); }), "POST",
        "/api/v1/settings/payment", bt);
    row("staff", objCall([](R &r) { return r.staff(); }), "GET", "/api/v1/settings/staff");
    row("create staff", objCall([b](R &r) { return r.staffCreate(b); }), "POST",
        "/api/v1/settings/staff", bt);
    row("update staff", valCall([b](R &r) { return r.staffUpdate(12, b); }), "PUT",
        "/api/v1/settings/staff/12", bt);
    row("toggle staff", objCall([](R &r) { return r.staffToggle(12); }), "POST",
        "/api/v1/settings/staff/12/toggle", u"{}"_s);
    // No body is given, so for this DELETE just the method and the target are checked.
    row("delete staff", valCall([](R &r) { return r.staffDelete(12); }), "DELETE",
        "/api/v1/settings/staff/12");
    row("logs, page alone", objCall([](R &r) { return r.systemLogs({}, 1); }), "GET",
        "/api/v1/settings/system-logs?page=1");
    // The page comes first, then the filters in the order given. Values are form-encoded: in "a
    // b+c" the space turns into "+" and the plus into "%2B", giving "a+b%2Bc".
    row("logs, filters after the page", objCall([](R &r) {
            return r.systemLogs({{u"module"_s, u"pms"_s}, {u"action"_s, u"a b+c"_s}}, 3);
        }),
        "GET", "/api/v1/settings/system-logs?page=3&module=pms&action=a+b%2Bc");
    // The filter's 9 wins over the argument 2, and the target must not carry the key twice.
    row("a page filter replaces the page", objCall([](R &r) {
            return r.systemLogs({{u"page"_s, u"9"_s}}, 2);
        }),
        "GET", "/api/v1/settings/system-logs?page=9");
    row("ai", objCall([](R &r) { return r.ai(); }), "GET", "/api/v1/settings/ai");
    row("save ai", valCall([b](R &r) { return r.saveAi(b); }), "POST", "/api/v1/settings/ai", bt);
    row("ai test", objCall([](R &r) { return r.aiTest(); }), "POST", "/api/v1/settings/ai/test",
        u"{}"_s);
    row("use platform", valCall([](R &r) { return r.aiUsePlatform(); }), "POST",
        "/api/v1/settings/ai/use-platform", u"{}"_s);
    row("use own", valCall([](R &r) { return r.aiUseOwn(); }), "POST",
        "/api/v1/settings/ai/use-own", u"{}"_s);
    row("reminders", objCall([](R &r) { return r.reminders(); }), "GET",
        "/api/v1/settings/reminders");
    row("save reminders", valCall([b](R &r) { return r.saveReminders(b); }), "POST",
        "/api/v1/settings/reminders", bt);
    row("modules", objCall([](R &r) { return r.modules(); }), "GET", "/api/v1/settings/modules");
    row("module on", valCall([](R &r) { return r.moduleToggle(u"pms"_s, true); }), "POST",
        "/api/v1/settings/modules/toggle", uR"({"slug":"pms","is_active":true})"_s);
    row("module off", valCall([](R &r) { return r.moduleToggle(u"tour"_s, false); }), "POST",
        "/api/v1/settings/modules/toggle", uR"({"slug":"tour","is_active":false})"_s);
    row("languages", objCall([](R &r) { return r.languages(); }), "GET",
        "/api/v1/settings/languages");
    // The empty name has to arrive as "", not be dropped as an absent currency is.
    row("add language", valCall([](R &r) {
            return r.languageStore({{"locale", "fr"}, {"name", ""}});
        }),
        "POST", "/api/v1/settings/languages", uR"({"locale":"fr","name":""})"_s);
    row("toggle language", valCall([](R &r) { return r.languageToggle(3); }), "POST",
        "/api/v1/settings/languages/3/toggle", u"{}"_s);
    row("default language", valCall([](R &r) { return r.languageSetDefault(3); }), "POST",
        "/api/v1/settings/languages/3/default", u"{}"_s);
    row("a language is deleted by POST", valCall([](R &r) { return r.languageDelete(3); }), "POST",
        "/api/v1/settings/languages/3/delete", u"{}"_s);
    row("themestyle", objCall([](R &r) { return r.themestyle(); }), "GET",
        "/api/v1/settings/themestyle");
    row("save themestyle", valCall([b](R &r) { return r.saveThemestyle(b); }), "POST",
        "/api/v1/settings/themestyle", bt);
}

void SettingsRepositoryTest::requests()
{
    QFETCH(SettingsCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QString, body);
    // A new server for each row, so the request count below starts from zero.
    SettingsServer s;
    // Answers are scripted by path alone: "/api/v1/settings/system-logs?page=1" is cut at index
    // 28, before the "?". Without a query indexOf gives -1, and the next line uses the whole
    // target instead.
    const QString path = QString::fromUtf8(target.left(target.indexOf('?')));
    s.server.on(method, target.contains('?') ? path : QString::fromUtf8(target), Reply::ok());
    awaitTask(call(s.repo));
    // Exactly one request: a repeated or additional call would fail here, even if the last one
    // looked right.
    QCOMPARE(s.server.requests().size(), 1);
    const RecordedRequest &r = s.server.last();
    QCOMPARE(r.method, method);
    // Compares the target as sent, before any decoding; a decoded form would hide whether "+" and
    // "%2B" were written correctly.
    QCOMPARE(r.rawTarget, target);
    if (!body.isEmpty())
        QCOMPARE(r.bodyText(), body);
}

void SettingsRepositoryTest::answers_data()
{
    QTest::addColumn<SettingsCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("result");

    using R = SettingsRepository;
    // Calls reused by the rows below. The arguments matter little here, since these rows look at
    // the answer; staffToggle(4) merely has to match the path "staff/4/toggle".
    const SettingsCall general = objCall([](R &r) { return r.general(); });
    const SettingsCall toggle = objCall([](R &r) { return r.staffToggle(4); });
    const SettingsCall test = objCall([](R &r) { return r.aiTest(); });
    const SettingsCall create = objCall([](R &r) { return r.staffCreate({}); });
    const SettingsCall save = valCall([](R &r) { return r.saveGeneral({}); });
    const QString g = settingsPath("general");
    // Keys stand as b, a on purpose: the result must keep the order sent and not sort them.
    QTest::newRow("object as sent")
        << general << QByteArray("GET") << g << QByteArray(R"({"settings":{"b":2,"a":1}})")
        << uR"({"settings":{"b":2,"a":1}})"_s;
    // Calls that return an object turn any other data into an empty one instead of throwing, so
    // callers can look up members at once. The rows try a list, null, a string and a number.
    QTest::newRow("a list reads as empty")
        << general << QByteArray("GET") << g << QByteArray("[1]") << u"{}"_s;
    QTest::newRow("nothing reads as empty")
        << general << QByteArray("GET") << g << QByteArray("null") << u"{}"_s;
    QTest::newRow("toggle without data")
        << toggle << QByteArray("POST") << settingsPath("staff/4/toggle") << QByteArray("null")
        << u"{}"_s;
    QTest::newRow("test with a text") << test << QByteArray("POST") << settingsPath("ai/test")
                                      << QByteArray(R"("ok")") << u"{}"_s;
    QTest::newRow("create with a number")
        << create << QByteArray("POST") << settingsPath("staff") << QByteArray("5") << u"{}"_s;
    // saveGeneral returns a json::value, so the list that became "{}" for general() must come
    // through whole here.
    QTest::newRow("a save passes data unchanged")
        << save << QByteArray("POST") << g << QByteArray("[1,2]") << u"[1,2]"_s;
}

void SettingsRepositoryTest::answers()
{
    QFETCH(SettingsCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, data);
    QFETCH(QString, result);
    SettingsServer s;
    // The row's text is parsed first and sent as the data of a successful reply; the call must
    // return that data without the reply around it.
    s.server.on(method, path, Reply::ok(testjson::parsed(data.constData())));
    QCOMPARE(awaitTask(call(s.repo)), result);
}

// Refusals must reach the caller as ApiException, with nothing in the repository swallowing them
// or turning them into an empty object.
void SettingsRepositoryTest::failurePassesUnchanged()
{
    SettingsServer s;
    // The two failures differ in what they offer: the 422 has a message of its own, with non-ASCII
    // letters, while the 500 has no message at all.
    s.server.on("POST", settingsPath("currency"), Reply::fail(u"Tiền tệ đã khoá"_s, 422));
    s.server.on("GET", settingsPath("staff"), Reply::json(json::object{{"success", false}}, 500));
    try {
        awaitTask(s.repo.saveCurrency(u"USD"_s, std::nullopt));
        // Reached if the call does not throw. QFAIL records the failure and returns, so the catch
        // below cannot mistake it for the expected exception.
        QFAIL("no failure");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Tiền tệ đã khoá"_s);
    }
    try {
        awaitTask(s.repo.staff());
        QFAIL("no failure");
    } catch (const ApiException &e) {
        // With no message from the server, the exception's text has to name the status, so a user
        // still sees "500".
        QVERIFY(e.message().contains(u"500"_s));
    }
}

// Supplies the application object, whose event loop the awaited tasks need. The moc include
// follows because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(SettingsRepositoryTest)
#include "settings_repository_test.moc"
