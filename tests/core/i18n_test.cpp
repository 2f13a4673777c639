/*
 * Drives the single AppI18n instance against a scripted test server and an in-memory store, then
 * checks the language, version, language list, texts and signals it ends with. A test queues
 * answers, builds an ApiClient and passes it to AppI18n::init(), which makes the first download;
 * setLocale() and refresh() make later ones, so answers are queued in that order. The instance and
 * the store outlive each test, so init() of the test class resets both before every one. Answers
 * marked as held stay on the server until released, which lets a test decide which answer comes
 * last without relying on timing.
 */
#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "support/client_wait.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// These are the types used as data columns further down. The macro specialises a Qt template, so
// it has to stand outside any namespace.
Q_DECLARE_METATYPE(boost::json::value)
Q_DECLARE_METATYPE(Reply)
Q_DECLARE_METATYPE(std::optional<QString>)

using Table = QHash<QString, QString>;

namespace {

const QString i18nPath = u"/api/v1/i18n"_s;

json::object language(const char *code, const char *name)
{
    return json::object{{"locale", code}, {"name", name}};
}

json::array viEn()
{
    return json::array{language("vi", "Tiếng Việt"), language("en", "English")};
}

// The `data` of an answer of the translations endpoint.
json::object answer(const char *locale, json::value version, json::object strings,
                    std::optional<json::array> locales = viEn())
{
    json::object data;
    // A null version leaves the field out altogether, so rows with a null version test a missing
    // field and not a JSON null.
    if (!version.is_null())
        data["version"] = version;
    data["locale"] = locale;
    // Passing std::nullopt leaves the list out, which is a different case from sending an empty
    // one.
    if (locales)
        data["locales"] = *locales;
    data["strings"] = std::move(strings);
    return data;
}

QStringList codes(const QList<AppLanguage> &languages)
{
    // The order is kept, so comparing with this list also checks the order of the languages.
    QStringList out;
    for (const AppLanguage &l : languages)
        out.append(l.code);
    return out;
}

AppI18n &i18n()
{
    return AppI18n::instance();
}

} // namespace

class I18nTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void translate_data();
    void translate();
    void toolkitLocale_data();
    void toolkitLocale();

    void loadReplacesState();
    void settledLanguage_data();
    void settledLanguage();
    void answerWithoutLocalesKeepsList();
    void failedLoads_data();
    void failedLoads();
    void refreshVersion_data();
    void refreshVersion();
    void withoutClient();

    void initLoadsStoredLanguage_data();
    void initLoadsStoredLanguage();
    void unreachableAtStart_data();
    void unreachableAtStart();
    void lateAnswerIgnored();
    void storeFailureOnSaveIgnored();

    void refreshDuringLanguageChange();
    void laterAnswerWinsBetweenChoices();

    void autoRefreshTimer();
    void autoRefreshRuns();
    void disposeEndsEverything();

private:
    // Sends the held answers and waits until the client has read them.
    void answerLate(TestServer &server, ApiClient &api);

    // Tests read and write `values` directly, so they can prepare or check stored entries even
    // while `failing` is set.
    MemoryKeyValueStore _store;
};

void I18nTest::initTestCase()
{
    // Qt Test calls this before the first init(), so the real store is already replaced when the
    // first test starts.
    KeyValueStore::setShared(&_store);
}

void I18nTest::cleanupTestCase()
{
    i18n().reset();
    // The store is a member of this object and goes away with it, so the shared pointer must not
    // be left pointing at it.
    KeyValueStore::setShared(nullptr);
}

void I18nTest::init()
{
    // Drops what the previous test left in the single instance, including its client, whose
    // ApiClient was a local of that test.
    i18n().reset();
    _store.values.clear();
    _store.failing = false;
}

// Lets `ms` pass by a delayed answer of the same server, so that earlier answers with shorter
// delays have arrived.
void I18nTest::answerLate(TestServer &server, ApiClient &api)
{
    // Waiting after the release matters for tests that expect no change: without it they would
    // pass simply because the answer had not arrived yet.
    server.release();
    QTRY_VERIFY(noAnswerOut(api));
}

void I18nTest::translate_data()
{
    QTest::addColumn<Table>("table");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<TParams>("params");
    QTest::addColumn<QString>("expected");

    // translate() looks up this same key. A row with the key in its table tests the table text,
    // and a row with an empty table tests the fallback.
    const QString key = u"admin.app.update.title"_s;
    QTest::newRow("fallback with a version")
        << Table{} << u"Có bản mới {v}"_s << TParams{{u"v"_s, json::value("1.0.18")}}
        << u"Có bản mới 1.0.18"_s;
    QTest::newRow("table text wins") << Table{{key, u"New version {v}"_s}} << u"Có bản mới {v}"_s
                                     << TParams{{u"v"_s, json::value("2")}} << u"New version 2"_s;
    // An empty text in the table is a translation like any other and does not bring back the
    // fallback.
    QTest::newRow("empty table text is used")
        << Table{{key, QString()}} << u"Có bản mới"_s << TParams{} << QString();
    // A null parameter is put in as nothing, not as the word "null", so "A{x}B" becomes "AB".
    QTest::newRow("none removes the placeholder")
        << Table{} << u"A{x}B"_s << TParams{{u"x"_s, json::value(nullptr)}} << u"AB"_s;
    // Real numbers keep their decimal, so 2.0 gives "2.0" while the integer 3 gives "3".
    QTest::newRow("numbers in text form") << Table{} << u"{n} phòng, {r} đêm, {w}"_s
                                          << TParams{{u"n"_s, json::value(3)},
                                                     {u"r"_s, json::value(2.0)},
                                                     {u"w"_s, json::value(true)}}
                                          << u"3 phòng, 2.0 đêm, true"_s;
    QTest::newRow("table text without the placeholder")
        << Table{{key, u"Xin chào"_s}} << u"{v}"_s << TParams{{u"v"_s, json::value("9")}}
        << u"Xin chào"_s;
    QTest::newRow("placeholder without a parameter stays")
        << Table{} << u"{a} {b}"_s << TParams{{u"a"_s, json::value("x")}} << u"x {b}"_s;
    QTest::newRow("every occurrence")
        << Table{} << u"{a}-{a}"_s << TParams{{u"a"_s, json::value("x")}} << u"x-x"_s;
    // Parameters are replaced one after another in the text built so far: {a} becomes "{b}", and
    // then b turns that into "y". The order of the parameters can therefore change the result.
    QTest::newRow("in order, on the text so far")
        << Table{} << u"{a}"_s << TParams{{u"a"_s, json::value("{b}")}, {u"b"_s, json::value("y")}}
        << u"y"_s;
}

void I18nTest::translate()
{
    QFETCH(Table, table);
    QFETCH(QString, fallback);
    QFETCH(TParams, params);
    QFETCH(QString, expected);
    // setTable() fills the table directly, so these rows need neither a server nor a client.
    i18n().setTable(u"vi"_s, table);
    QCOMPARE(t(u"admin.app.update.title"_s, fallback, params), expected);
}

void I18nTest::toolkitLocale_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QLocale::Script>("script");
    QTest::addColumn<QLocale::Territory>("territory");
    QTest::newRow("zh") << u"zh"_s << QLocale::Chinese << QLocale::SimplifiedHanScript
                        << QLocale::AnyTerritory;
    // Here the part after the dash counts: it gives the traditional script and Taiwan, where plain
    // zh gives the simplified script.
    QTest::newRow("zh-TW") << u"zh-TW"_s << QLocale::Chinese << QLocale::TraditionalHanScript
                           << QLocale::Taiwan;
    QTest::newRow("vi") << u"vi"_s << QLocale::Vietnamese << QLocale::AnyScript
                        << QLocale::AnyTerritory;
    QTest::newRow("part before the dash")
        << u"pt-BR"_s << QLocale::Portuguese << QLocale::AnyScript << QLocale::AnyTerritory;
}

void I18nTest::toolkitLocale()
{
    QFETCH(QString, code);
    QFETCH(QLocale::Language, language);
    QFETCH(QLocale::Script, script);
    QFETCH(QLocale::Territory, territory);
    const QLocale l = AppI18n::toolkitLocaleFor(code);
    QCOMPARE(l.language(), language);
    // An "Any" value in a row means that the field is not checked, because QLocale fills in a
    // script and a territory of its own when it is given only a language.
    if (script != QLocale::AnyScript)
        QCOMPARE(l.script(), script);
    if (territory != QLocale::AnyTerritory)
        QCOMPARE(l.territory(), territory);
}

void I18nTest::loadReplacesState()
{
    TestServer server;
    // Answers queued for one path are used in turn: the first serves init() and the second serves
    // setLocale(). The last one queued keeps serving any further requests.
    server.on("GET", i18nPath, Reply::ok(answer("vi", "6", {})));
    server.on("GET", i18nPath,
              Reply::ok(answer("en", "7",
                               {{"admin.app.login.title", "Admin sign-in"},
                                {"admin.app.x.null", nullptr},
                                {"admin.app.x.count", 5}})));
    ApiClient api(server.baseUrl(), {}, {});
    i18n().setTable(u"vi"_s, {{u"admin.app.old"_s, u"Cũ"_s}});
    awaitTask(i18n().init(&api)); // nothing stored: Vietnamese is asked for
    QCOMPARE(server.last().queryValue(u"locale"_s), u"vi"_s);
    // The spy starts after init(), so it counts only what the language change emits.
    QSignalSpy changed(&i18n(), &AppI18n::changed);

    QVERIFY(awaitTask(i18n().setLocale(u"en"_s)));

    const RecordedRequest &r = server.last();
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.path, i18nPath);
    QCOMPARE(r.query, (QList<QPair<QString, QString>>{{u"locale"_s, u"en"_s}}));
    QCOMPARE(i18n().locale(), u"en"_s);
    QCOMPARE(i18n().version(), u"7"_s);
    QCOMPARE(codes(i18n().languages()), (QStringList{u"vi"_s, u"en"_s}));
    QCOMPARE(i18n().languages().at(1).name, u"English"_s);
    QCOMPARE(t(u"admin.app.login.title"_s, u"Đăng nhập quản trị"_s), u"Admin sign-in"_s);
    // Table values that are not text are kept in text form: null becomes "null" and 5 becomes "5".
    // They count as translations, so the fallback is not used, unlike a null parameter, which
    // vanishes.
    QCOMPARE(t(u"admin.app.x.null"_s, u"Dự phòng"_s), u"null"_s);
    QCOMPARE(t(u"admin.app.x.count"_s, u"Dự phòng"_s), u"5"_s);
    QCOMPARE(t(u"admin.app.old"_s, u"Dự phòng"_s), u"Dự phòng"_s); // the old table went whole
    QCOMPARE(changed.count(), 1);
    QCOMPARE(_store.values.value(u"app_locale"_s), u"en"_s);
    // The default QLocale changes along with the texts, so code that formats with a plain
    // QLocale() follows the chosen language.
    QCOMPARE(QLocale().language(), QLocale::English);
}

void I18nTest::settledLanguage_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("answered");
    QTest::addColumn<bool>("withLocales");
    QTest::addColumn<QString>("expected");
    QTest::newRow("listed code takes the answer's locale") << u"en"_s << u"en"_s << true << u"en"_s;
    // The list offers only vi and en, so fr cannot be settled on and the language becomes vi,
    // although the request asked for fr.
    QTest::newRow("unlisted code ends Vietnamese") << u"fr"_s << u"fr"_s << true << u"vi"_s;
    QTest::newRow("empty answer locale is Vietnamese") << u"en"_s << QString() << true << u"vi"_s;
    // The single queued answer serves init() as well, so no list has ever arrived here and even en
    // counts as unlisted.
    QTest::newRow("no list lists nothing") << u"en"_s << u"en"_s << false << u"vi"_s;
}

void I18nTest::settledLanguage()
{
    QFETCH(QString, asked);
    QFETCH(QString, answered);
    QFETCH(bool, withLocales);
    QFETCH(QString, expected);
    TestServer server;
    std::optional<json::array> locales;
    if (withLocales)
        locales = viEn();
    // The helper takes its locale as a C string, so the field is filled in afterwards from the
    // row's QString.
    json::object data = answer("", "1", {{"admin.app.k", "text"}}, locales);
    data["locale"] = toJson(answered);
    server.on("GET", i18nPath, Reply::ok(data));
    ApiClient api(server.baseUrl(), {}, {});
    awaitTask(i18n().init(&api));

    QVERIFY(awaitTask(i18n().setLocale(asked)));

    QCOMPARE(server.last().queryValue(u"locale"_s), asked);
    QCOMPARE(i18n().locale(), expected);
    // The store gets the language that was settled on, not the one asked for, so after asking for
    // fr the next start begins with vi.
    QCOMPARE(_store.values.value(u"app_locale"_s), expected);
    // The downloaded texts are taken over in every row, even where the language falls back to
    // Vietnamese.
    QCOMPARE(t(u"admin.app.k"_s, u"Dự phòng"_s), u"text"_s);
}

void I18nTest::answerWithoutLocalesKeepsList()
{
    TestServer server;
    // Japanese is in the first list so that a list that was kept can be told from the usual pair
    // of vi and en.
    server.on("GET", i18nPath,
              Reply::ok(answer("vi", "1", {{"admin.app.k", "một"}},
                               json::array{language("vi", "Tiếng Việt"), language("en", "English"),
                                           language("ja", "日本語")})));
    server.on("GET", i18nPath,
              Reply::ok(answer("vi", "2", {{"admin.app.k", "hai"}}, std::nullopt)));
    ApiClient api(server.baseUrl(), {}, {});
    awaitTask(i18n().init(&api));
    QCOMPARE(codes(i18n().languages()), (QStringList{u"vi"_s, u"en"_s, u"ja"_s}));

    // The version goes from 1 to 2, so the refresh replaces the texts, while the missing list
    // leaves the known languages as they were.
    QVERIFY(awaitTask(i18n().refresh()));

    QCOMPARE(codes(i18n().languages()), (QStringList{u"vi"_s, u"en"_s, u"ja"_s}));
    QCOMPARE(t(u"admin.app.k"_s, QString()), u"hai"_s);
    QCOMPARE(i18n().version(), u"2"_s);
}

void I18nTest::failedLoads_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QStringList>("languagesAfter");
    const QStringList kept{u"vi"_s};
    // Each spoiled answer starts as a good one for en with version 2 and has a single field
    // replaced, so only that field can cause the failure.
    json::object badLocales = answer("en", "2", {});
    badLocales["locales"] = "vi,en";
    json::object badElement = answer("en", "2", {});
    // The first entry is valid and the second is a bare text. One bad entry refuses the whole list
    // instead of being skipped.
    badElement["locales"] = json::array{language("vi", "Tiếng Việt"), "en"};
    json::object badStrings = answer("en", "2", {});
    badStrings["strings"] = json::array{"admin.app.k"};

    QTest::newRow("refused download") << Reply::fail(u"Không có"_s, 500) << kept;
    QTest::newRow("not an envelope") << Reply::raw("<html>", "text/html") << kept;
    QTest::newRow("data not an object") << Reply::ok(json::array{1, 2}) << kept;
    QTest::newRow("data null") << Reply::ok() << kept;
    QTest::newRow("locales not a list") << Reply::ok(badLocales) << kept;
    QTest::newRow("locale entry not an object") << Reply::ok(badElement) << kept;
    // Found only after the language list was taken over.
    QTest::newRow("strings not an object")
        << Reply::ok(badStrings) << QStringList{u"vi"_s, u"en"_s};
}

void I18nTest::failedLoads()
{
    QFETCH(Reply, reply);
    QFETCH(QStringList, languagesAfter);
    TestServer server;
    // The first list holds only vi, so if a failing answer's list of vi and en is taken over, the
    // difference shows.
    server.on("GET", i18nPath,
              Reply::ok(answer("vi", "1", {{"admin.app.k", "cũ"}},
                               json::array{language("vi", "Tiếng Việt")})));
    server.on("GET", i18nPath, reply);
    ApiClient api(server.baseUrl(), {}, {});
    awaitTask(i18n().init(&api));
    QCOMPARE(i18n().version(), u"1"_s);
    // Stored by hand so that the last check can show that a failed change leaves the saved
    // language alone.
    _store.values.insert(u"app_locale"_s, u"vi"_s);
    QSignalSpy changed(&i18n(), &AppI18n::changed);

    QVERIFY(!awaitTask(i18n().setLocale(u"en"_s)));

    // After a failure the language, version and texts must all still be the old ones. A mix of old
    // and new would show texts that do not match the reported language.
    QCOMPARE(i18n().locale(), u"vi"_s);
    QCOMPARE(i18n().version(), u"1"_s);
    QCOMPARE(t(u"admin.app.k"_s, QString()), u"cũ"_s);
    QCOMPARE(codes(i18n().languages()), languagesAfter);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(_store.values.value(u"app_locale"_s), u"vi"_s);
}

void I18nTest::refreshVersion_data()
{
    QTest::addColumn<json::value>("first");
    QTest::addColumn<json::value>("second");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("same version") << json::value("5") << json::value("5") << false;
    // Versions are compared in text form, so the number 5 and the text "5" are the same version.
    QTest::newRow("same version as number and text") << json::value(5) << json::value("5") << false;
    QTest::newRow("other version") << json::value("5") << json::value("6") << true;
    // Two empty or missing versions do not prove that the texts are the same, so the table is
    // replaced each time.
    QTest::newRow("empty version") << json::value("") << json::value("") << true;
    QTest::newRow("no version") << json::value(nullptr) << json::value(nullptr) << true;
}

void I18nTest::refreshVersion()
{
    QFETCH(json::value, first);
    QFETCH(json::value, second);
    QFETCH(bool, replaced);
    TestServer server;
    // The three answers serve init(), setLocale() and refresh() in that order. The first has
    // version "0", which no row uses, so setLocale() always meets a different version.
    server.on("GET", i18nPath, Reply::ok(answer("vi", "0", {})));
    server.on("GET", i18nPath, Reply::ok(answer("en", first, {{"admin.app.k", "first"}})));
    server.on("GET", i18nPath, Reply::ok(answer("en", second, {{"admin.app.k", "second"}})));
    ApiClient api(server.baseUrl(), {}, {});
    awaitTask(i18n().init(&api));
    QVERIFY(awaitTask(i18n().setLocale(u"en"_s)));
    QSignalSpy changed(&i18n(), &AppI18n::changed);

    QVERIFY(awaitTask(i18n().refresh()));

    QCOMPARE(server.last().queryValue(u"locale"_s), u"en"_s);
    // The texts differ even where the versions match. "first" therefore shows that the second
    // table was really passed over, not just that it looked the same.
    QCOMPARE(t(u"admin.app.k"_s, QString()), replaced ? u"second"_s : u"first"_s);
    // refresh() reports success in both cases; only the signal tells whether the table was
    // replaced.
    QCOMPARE(changed.count(), replaced ? 1 : 0);
}

void I18nTest::withoutClient()
{
    QSignalSpy changed(&i18n(), &AppI18n::changed);
    // No init() with a client comes first, so both the download itself and the language change
    // built on it have to report failure.
    QVERIFY(!awaitTask(i18n()._load(u"en"_s)));
    QVERIFY(!awaitTask(i18n().setLocale(u"en"_s)));
    QCOMPARE(i18n().locale(), u"vi"_s);
    QCOMPARE(changed.count(), 0);
    QVERIFY(_store.values.isEmpty());
}

void I18nTest::initLoadsStoredLanguage_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("storeFails");
    QTest::addColumn<QString>("asked");
    QTest::newRow("stored code") << std::optional<QString>(u"en"_s) << false << u"en"_s;
    QTest::newRow("nothing stored") << std::optional<QString>() << false << u"vi"_s;
    // The store holds en but cannot be read, which is treated as if nothing were stored: the start
    // asks for vi.
    QTest::newRow("store unreadable") << std::optional<QString>(u"en"_s) << true << u"vi"_s;
}

void I18nTest::initLoadsStoredLanguage()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, storeFails);
    QFETCH(QString, asked);
    if (stored)
        _store.values.insert(u"app_locale"_s, *stored);
    _store.failing = storeFails;
    TestServer server;
    // Echoes the requested locale, so the language settled on depends only on what init() asked
    // for.
    server.setFallback([](const RecordedRequest &r) -> std::optional<Reply> {
        json::object data = answer("", "1", {{"admin.app.k", "x"}});
        data["locale"] = toJson(r.queryValue(u"locale"_s));
        return Reply::ok(data);
    });
    ApiClient api(server.baseUrl(), {}, {});

    awaitTask(i18n().init(&api));

    // One download is enough at the start, even when reading the store fails.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.last().queryValue(u"locale"_s), asked);
    QCOMPARE(i18n().locale(), asked);
}

void I18nTest::unreachableAtStart_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("connection refused") << true;
    QTest::newRow("answer after the limit") << false;
}

void I18nTest::unreachableAtStart()
{
    QFETCH(bool, refused);
    auto server = std::make_unique<TestServer>();
    server->on("GET", i18nPath, Reply::ok(answer("en", "1", {{"admin.app.k", "x"}})).held());
    // The address is copied first because the server may be gone before the client is built.
    const QString base = server->baseUrl();
    // Without its server the address refuses connections. In the other row the server stays and
    // holds its answer until the load limit has passed.
    if (refused)
        server.reset();
    _store.values.insert(u"app_locale"_s, u"en"_s);
    ApiClient api(base, {}, {});
    // A short limit keeps the test quick. It has to be set before init(), whose download it
    // bounds.
    i18n().setLoadLimit(200ms);
    QSignalSpy changed(&i18n(), &AppI18n::changed);
    awaitTask(i18n().init(&api));

    if (server) {
        // The start went on without its answer, which now comes late.
        QCOMPARE(server->heldAnswers(), 1);
        answerLate(*server, api);
    }
    // en was stored, yet the start stays on Vietnamese, because a language is taken over only
    // together with its texts.
    QCOMPARE(i18n().locale(), u"vi"_s);
    QCOMPARE(codes(i18n().languages()), QStringList{u"vi"_s});
    QCOMPARE(t(u"admin.app.k"_s, u"Dự phòng"_s), u"Dự phòng"_s);
    QCOMPARE(changed.count(), 0);
}

void I18nTest::lateAnswerIgnored()
{
    TestServer server;
    // This one held answer serves both init() and setLocale(), so both run into the limit and two
    // answers are waiting.
    server.on("GET", i18nPath, Reply::ok(answer("en", "1", {{"admin.app.k", "late"}})).held());
    ApiClient api(server.baseUrl(), {}, {});
    i18n().setLoadLimit(100ms);
    awaitTask(i18n().init(&api));
    QSignalSpy changed(&i18n(), &AppI18n::changed);

    QVERIFY(!awaitTask(i18n().setLocale(u"en"_s)));
    QCOMPARE(server.heldAnswers(), 2);
    answerLate(server, api);

    // Still two requests: the late answers are dropped and do not start another download.
    QCOMPARE(server.requestsTo("GET", i18nPath).size(), 2);
    QCOMPARE(i18n().locale(), u"vi"_s);
    QCOMPARE(t(u"admin.app.k"_s, u"Dự phòng"_s), u"Dự phòng"_s);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!_store.values.contains(u"app_locale"_s));
}

void I18nTest::storeFailureOnSaveIgnored()
{
    TestServer server;
    server.on("GET", i18nPath, Reply::ok(answer("vi", "1", {})));
    server.on("GET", i18nPath, Reply::ok(answer("en", "1", {})));
    ApiClient api(server.baseUrl(), {}, {});
    awaitTask(i18n().init(&api));
    // Set only after init(), so that saving the new language is the one step that fails. The
    // change still succeeds, but it is not saved.
    _store.failing = true;

    QVERIFY(awaitTask(i18n().setLocale(u"en"_s)));
    QCOMPARE(i18n().locale(), u"en"_s);
}

// A refresh still under way when the person picks another language must not bring the old
// language back when its answer comes last.
void I18nTest::refreshDuringLanguageChange()
{
    TestServer server;
    // Counts the requests for vi. It sits behind a shared pointer so that every copy of the
    // handler uses the same count: the first answer goes out at once for init(), and later ones
    // are held for the refresh.
    auto viAnswers = std::make_shared<int>(0);
    server.setFallback([viAnswers](const RecordedRequest &r) -> std::optional<Reply> {
        if (r.queryValue(u"locale"_s) == u"vi") {
            if ((*viAnswers)++ == 0)
                return Reply::ok(answer("vi", "1", {{"admin.app.k", "vi-1"}}));
            return Reply::ok(answer("vi", "2", {{"admin.app.k", "vi-2"}})).held();
        }
        return Reply::ok(answer("en", "1", {{"admin.app.k", "en-1"}}));
    });
    ApiClient api(server.baseUrl(), {}, {});
    awaitTask(i18n().init(&api));

    // Started but not awaited, so its request is still open while the language changes.
    auto refreshing = i18n().refresh();
    QVERIFY(awaitTask(i18n().setLocale(u"en"_s)));
    // A count of 1 proves that the refresh had reached the server and that its answer leaves only
    // after English is in place.
    QCOMPARE(server.release(), 1);
    // The refresh asked for vi but the language is now en, so its answer is dropped and it reports
    // failure.
    QVERIFY(!awaitTask(std::move(refreshing)));

    QCOMPARE(server.requestsTo("GET", i18nPath).size(), 3);
    QCOMPARE(i18n().locale(), u"en"_s);
    QCOMPARE(t(u"admin.app.k"_s, QString()), u"en-1"_s);
    QCOMPARE(_store.values.value(u"app_locale"_s), u"en"_s);
}

void I18nTest::laterAnswerWinsBetweenChoices()
{
    TestServer server;
    server.setFallback([](const RecordedRequest &r) -> std::optional<Reply> {
        const json::array offered{language("vi", "Tiếng Việt"), language("en", "English"),
                                  language("ja", "日本語")};
        // Only the answer for en is held back. Every other request gets ja, including the one for
        // vi that init() sends.
        if (r.queryValue(u"locale"_s) == u"en")
            return Reply::ok(answer("en", "1", {}, offered)).held();
        return Reply::ok(answer("ja", "1", {}, offered));
    });
    ApiClient api(server.baseUrl(), {}, {});
    awaitTask(i18n().init(&api));
    // init() was answered with Japanese, so Vietnamese is put back by hand. Otherwise choosing ja
    // below would change nothing.
    i18n().setTable(u"vi"_s, {});

    auto english = i18n().setLocale(u"en"_s);
    QVERIFY(awaitTask(i18n().setLocale(u"ja"_s)));
    QCOMPARE(i18n().locale(), u"ja"_s);
    QCOMPARE(server.release(), 1);
    // Unlike a refresh, a choice of language is not dropped when another has been made since.
    // English was asked for first but arrives last, so it replaces Japanese and is also what gets
    // stored.
    QVERIFY(awaitTask(std::move(english)));

    QCOMPARE(i18n().locale(), u"en"_s);
    QCOMPARE(_store.values.value(u"app_locale"_s), u"en"_s);
}

void I18nTest::autoRefreshTimer()
{
    QVERIFY(!i18n().isAutoRefreshing());
    i18n().startAutoRefresh();
    QVERIFY(i18n().isAutoRefreshing());
    QCOMPARE(i18n().autoRefreshInterval(), std::chrono::milliseconds(600s));
    // Starting twice is harmless and is not counted: the single stop below ends it.
    i18n().startAutoRefresh();
    QVERIFY(i18n().isAutoRefreshing());
    i18n().stopAutoRefresh();
    QVERIFY(!i18n().isAutoRefreshing());
}

// With no version from the server every tick replaces the table and tells the listeners.
void I18nTest::autoRefreshRuns()
{
    TestServer server;
    server.on("GET", i18nPath, Reply::ok(answer("vi", nullptr, {{"admin.app.k", "x"}})));
    ApiClient api(server.baseUrl(), {}, {});
    awaitTask(i18n().init(&api));
    QSignalSpy changed(&i18n(), &AppI18n::changed);
    // Replaces the ten-minute period so that several ticks fit into the test. It is set before the
    // timer starts.
    i18n().setRefreshPeriod(30ms);

    i18n().startAutoRefresh();

    QTRY_VERIFY(changed.count() >= 2);
    i18n().stopAutoRefresh();
    // Stopping the timer does not end a download already sent, and the client and server are
    // locals that must not go away while one is open.
    QTRY_VERIFY(noAnswerOut(api)); // a tick still under way
    const QList<RecordedRequest> downloads = server.requestsTo("GET", i18nPath);
    // One download from init() and at least two from the ticks behind the counted signals make
    // three.
    QVERIFY(downloads.size() >= 3);
    QCOMPARE(downloads.last().queryValue(u"locale"_s), u"vi"_s);
}

void I18nTest::disposeEndsEverything()
{
    TestServer server;
    server.on("GET", i18nPath, Reply::ok(answer("vi", "1", {})));
    server.on("GET", i18nPath, Reply::ok(answer("en", "2", {{"admin.app.k", "x"}})).held());
    ApiClient api(server.baseUrl(), {}, {});
    awaitTask(i18n().init(&api));
    i18n().startAutoRefresh();
    QSignalSpy changed(&i18n(), &AppI18n::changed);

    // The answer for en is held, so this change is still open when dispose() is called.
    auto underWay = i18n().setLocale(u"en"_s);
    i18n().dispose();

    QVERIFY(!i18n().isAutoRefreshing());
    server.release();
    // The answer does arrive, but after dispose() it must not be taken over, so the change reports
    // failure.
    QVERIFY(!awaitTask(std::move(underWay)));
    QVERIFY(!awaitTask(i18n().refresh()));
    // Two requests, from init() and setLocale(): the refresh after dispose() fails without asking
    // the server.
    QCOMPARE(server.requestsTo("GET", i18nPath).size(), 2);
    QCOMPARE(i18n().locale(), u"vi"_s);
    QCOMPARE(changed.count(), 0);
}

// Nothing here needs a window, so the test runs on a plain QCoreApplication without a display.
QTEST_GUILESS_MAIN(I18nTest)
#include "i18n_test.moc"
