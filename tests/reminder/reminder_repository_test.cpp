/*
 * Checks for each repository operation which request it sends and what it returns, using a
 * scripted server. The table rows carry the operation itself as a callable, and small coroutines
 * turn the different result types into text, so that one test body can run them all. awaitTask
 * runs a call to its end, after which the recorded request is compared. Further tests cover
 * answers of the wrong shape and a refusal by the server, which must both surface as exceptions.
 */
#include "reminder_test_fixture.h"

#include "core/base/strict_json.h"
#include "support/json_text.h"
#include "support/task_wait.h"

using namespace Qt::StringLiterals;
using namespace remindertest;

namespace {

using ReminderCall = std::function<QCoro::Task<QString>(ReminderRepository &)>;

// Turns a lambda into a ReminderCall that a table row can store. The inner lambda is no coroutine;
// it only passes on the task that f returns, so no suspended frame depends on its captures.
// Writing co_await in it would change that. The repository goes by reference and must outlive the
// task.
template<typename F>
ReminderCall reminderCall(F f)
{
    return [f](ReminderRepository &r) -> QCoro::Task<QString> { return f(r); };
}

// Gives operations without a result a text to compare. That text is reached only if the task ends
// normally, since an exception passes through the co_await. Taking the task by value keeps it in
// this coroutine's frame while it is suspended.
QCoro::Task<QString> reminderDone(QCoro::Task<> t)
{
    co_await std::move(t);
    co_return u"done"_s;
}

// Writes the object as JSON text, so the expected value in a row is a plain string and an empty
// object reads {}.
QCoro::Task<QString> reminderObjectText(QCoro::Task<json::object> t)
{
    co_return testjson::text(co_await std::move(t));
}

// The same for lists; an empty one reads [].
QCoro::Task<QString> reminderListText(QCoro::Task<QList<json::object>> t)
{
    co_return testjson::listText(co_await std::move(t));
}

// Serves for categories as well, though they have a name and not a title: the repository passes
// the body on without looking at its fields.
json::object reminderBody()
{
    return {{"title", "Giỗ Tổ"}};
}

} // namespace

// Lets QVariant carry the callable, which addColumn and QFETCH need. The macro specialises a Qt
// template and so has to stand outside the namespace.
Q_DECLARE_METATYPE(ReminderCall)

class ReminderRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void operations_data();
    void operations();
    void malformedAnswers_data();
    void malformedAnswers();
    void refusalPassesUnchanged();
};

void ReminderRepositoryTest::operations_data()
{
    QTest::addColumn<ReminderCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("answer"); // the envelope's data
    QTest::addColumn<QString>("sentBody");  // "-" for no body
    QTest::addColumn<QString>("result");

    QTest::newRow("dashboard") << reminderCall([](ReminderRepository &r) {
        return reminderObjectText(r.dashboard());
    }) << QByteArray("GET") << kDashboardPath
                               << QByteArray(R"({"counts":{"total":3}})") << u"-"_s
                               << uR"({"counts":{"total":3}})"_s;
    // Null data is a valid answer and becomes an empty object, or an empty list for the operations
    // that return lists. The caller does not have to tell null from empty.
    QTest::newRow("dashboard null")
        << reminderCall([](ReminderRepository &r) { return reminderObjectText(r.dashboard()); })
        << QByteArray("GET") << kDashboardPath << QByteArray("null") << u"-"_s << u"{}"_s;
    QTest::newRow("reminders") << reminderCall([](ReminderRepository &r) {
        return reminderListText(r.reminders());
    }) << QByteArray("GET") << kRemindersPath
                               << QByteArray(R"([{"id":1},{"id":2}])") << u"-"_s
                               << uR"([{"id":1},{"id":2}])"_s;
    QTest::newRow("reminders null")
        << reminderCall([](ReminderRepository &r) { return reminderListText(r.reminders()); })
        << QByteArray("GET") << kRemindersPath << QByteArray("null") << u"-"_s << u"[]"_s;
    QTest::newRow("categories null")
        << reminderCall([](ReminderRepository &r) { return reminderListText(r.categories()); })
        << QByteArray("GET") << kCategoriesPath << QByteArray("null") << u"-"_s << u"[]"_s;
    QTest::newRow("settings null")
        << reminderCall([](ReminderRepository &r) { return reminderObjectText(r.settings()); })
        << QByteArray("GET") << kSettingsPath << QByteArray("null") << u"-"_s << u"{}"_s;
    // Without an id the save is a POST to the collection. With one, as in the next row, it is a
    // PUT to the path that ends in that id, here 12.
    QTest::newRow("new reminder posts") << reminderCall([](ReminderRepository &r) {
        return reminderDone(r.saveReminder(reminderBody(), std::nullopt));
    }) << QByteArray("POST") << kRemindersPath
                                        << QByteArray("{}") << uR"({"title":"Giỗ Tổ"})"_s
                                        << u"done"_s;
    QTest::newRow("existing reminder puts") << reminderCall([](ReminderRepository &r) {
        return reminderDone(r.saveReminder(reminderBody(), 12));
    }) << QByteArray("PUT") << u"/api/v1/reminder/reminders/12"_s
                                            << QByteArray("null") << uR"({"title":"Giỗ Tổ"})"_s
                                            << u"done"_s;
    QTest::newRow("delete reminder")
        << reminderCall([](ReminderRepository &r) { return reminderDone(r.deleteReminder(5)); })
        << QByteArray("DELETE") << u"/api/v1/reminder/reminders/5"_s << QByteArray("null") << u"-"_s
        << u"done"_s;
    // The body is an empty object, which differs from no body at all, marked "-".
    QTest::newRow("test send") << reminderCall([](ReminderRepository &r) {
        return reminderObjectText(r.testSend(7));
    }) << QByteArray("POST") << u"/api/v1/reminder/reminders/7/test-send"_s
                               << QByteArray(R"({"sent":["email"]})") << u"{}"_s
                               << uR"({"sent":["email"]})"_s;
    QTest::newRow("test send null")
        << reminderCall([](ReminderRepository &r) { return reminderObjectText(r.testSend(7)); })
        << QByteArray("POST") << u"/api/v1/reminder/reminders/7/test-send"_s << QByteArray("null")
        << u"{}"_s << u"{}"_s;
    QTest::newRow("new category posts") << reminderCall([](ReminderRepository &r) {
        return reminderDone(r.saveCategory(reminderBody(), std::nullopt));
    }) << QByteArray("POST") << kCategoriesPath
                                        << QByteArray("null") << uR"({"title":"Giỗ Tổ"})"_s
                                        << u"done"_s;
    QTest::newRow("existing category puts") << reminderCall([](ReminderRepository &r) {
        return reminderDone(r.saveCategory(reminderBody(), 3));
    }) << QByteArray("PUT") << u"/api/v1/reminder/categories/3"_s
                                            << QByteArray("null") << uR"({"title":"Giỗ Tổ"})"_s
                                            << u"done"_s;
    QTest::newRow("delete category")
        << reminderCall([](ReminderRepository &r) { return reminderDone(r.deleteCategory(3)); })
        << QByteArray("DELETE") << u"/api/v1/reminder/categories/3"_s << QByteArray("null")
        << u"-"_s << u"done"_s;
    // Settings have no id, so saving is a POST to the same path that they are loaded from.
    QTest::newRow("save settings") << reminderCall([](ReminderRepository &r) {
        return reminderDone(r.saveSettings(json::object{{"is_active", 1}}));
    }) << QByteArray("POST") << kSettingsPath
                                   << QByteArray("null") << uR"({"is_active":1})"_s << u"done"_s;
}

void ReminderRepositoryTest::operations()
{
    QFETCH(ReminderCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, answer);
    QFETCH(QString, sentBody);
    QFETCH(QString, result);
    // Each row gets a new server and repository, so the count of requests below starts at zero.
    // Both live until the task has ended.
    ReminderServer s;
    s.server.on(method, path, Reply::ok(testjson::parsed(answer.constData())));
    // The call has to finish before the requests are looked at, since the task sends its request
    // while it runs.
    QCOMPARE(awaitTask(call(s.repo)), result);
    // Exactly one: an operation neither repeats its request nor loads anything afterwards.
    QCOMPARE(s.server.requests().size(), 1);
    const RecordedRequest r = s.server.requests().first();
    QCOMPARE(r.method, method);
    QCOMPARE(r.path, path);
    // The mark "-" means that the body must be empty; any other text is compared with it character
    // by character.
    if (sentBody != u"-")
        QCOMPARE(r.bodyText(), sentBody);
    else
        QVERIFY(r.body.isEmpty());
}

void ReminderRepositoryTest::malformedAnswers_data()
{
    QTest::addColumn<ReminderCall>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("answer");
    // One wrong element refuses the whole list: the valid object with id 1 is not returned on its
    // own.
    QTest::newRow("a number among the reminders")
        << reminderCall([](ReminderRepository &r) { return reminderListText(r.reminders()); })
        << kRemindersPath << QByteArray(R"([{"id":1},5])");
    QTest::newRow("categories as an object")
        << reminderCall([](ReminderRepository &r) { return reminderListText(r.categories()); })
        << kCategoriesPath << QByteArray(R"({"id":1})");
    // An empty list is not taken for an empty object, although null is.
    QTest::newRow("settings as a list")
        << reminderCall([](ReminderRepository &r) { return reminderObjectText(r.settings()); })
        << kSettingsPath << QByteArray("[]");
    QTest::newRow("dashboard as text")
        << reminderCall([](ReminderRepository &r) { return reminderObjectText(r.dashboard()); })
        << kDashboardPath << QByteArray(R"("x")");
}

void ReminderRepositoryTest::malformedAnswers()
{
    QFETCH(ReminderCall, call);
    QFETCH(QString, path);
    QFETCH(QByteArray, answer);
    ReminderServer s;
    s.server.on("GET", path, Reply::ok(testjson::parsed(answer.constData())));
    // An exception inside a coroutine is kept in its task and thrown again when the task is
    // awaited, so awaitTask belongs inside the macro.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(call(s.repo)));
}

void ReminderRepositoryTest::refusalPassesUnchanged()
{
    ReminderServer s;
    s.server.on("DELETE", u"/api/v1/reminder/reminders/9"_s, Reply::fail(u"Không có quyền"_s, 403));
    // Written as try and catch because the message is compared as well as the type. An exception
    // of another type is not caught here and also fails the test.
    try {
        awaitTask(s.repo.deleteReminder(9));
        // Reached only if the delete reports no error.
        QFAIL("no failure");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Không có quyền"_s);
    }
}

QTEST_MAIN(ReminderRepositoryTest)
#include "reminder_repository_test.moc"
