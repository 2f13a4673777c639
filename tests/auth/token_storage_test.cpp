/*
 * Checks TokenStorage over an in-memory store whose map is seeded and inspected directly, so the
 * exact keys and texts it keeps are covered along with what it returns. The cases follow tokens,
 * the hotel id and the device id through saving, reading and clear(), which drops the first two
 * and keeps the third. A failing store and one with a stuck key show that errors travel through
 * the awaited task to the caller.
 */
#include "auth/token_storage.h"
#include "core/base/key_value_store.h"
#include "support/task_wait.h"

#include <QRegularExpression>
#include <QTest>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Uses the system clock because the device id encodes wall time since the epoch; a steady clock
// would have another origin and could not bracket it.
qint64 microsNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

class TokenStorageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tokensAndClear();
    void deviceIdIsMadeOnce();
    void deviceIdReplacesEmpty();
    void deviceIdFormat();
    void hotelId_data();
    void hotelId();
    void instancesShareTheStore();
    void storeFailuresReachTheCaller();
    void clearRemovesWhatItCan();
};

void TokenStorageTest::tokensAndClear()
{
    MemoryKeyValueStore store;
    // Entries that do not belong to the login, seeded to show that clear() leaves them alone.
    store.values = {{u"device_id"_s, u"win-abc"_s},
                    {u"app_locale"_s, u"en"_s},
                    {u"module_quickbar_hidden"_s, u"1"_s}};
    TokenStorage storage(&store);
    QCOMPARE(awaitTask(storage.accessToken()), std::nullopt);
    QCOMPARE(awaitTask(storage.refreshToken()), std::nullopt);

    awaitTask(storage.saveTokens(u"a1"_s, u"r1"_s));
    // Replaces the access token only; r1 from the call before must still be there.
    awaitTask(storage.saveAccessToken(u"a2"_s));
    awaitTask(storage.saveHotelId(12));
    QCOMPARE(awaitTask(storage.accessToken()), std::optional<QString>(u"a2"_s));
    QCOMPARE(awaitTask(storage.refreshToken()), std::optional<QString>(u"r1"_s));
    QCOMPARE(store.values.value(u"pms_hotel_id"_s), u"12"_s);

    awaitTask(storage.clear());
    // Comparing the whole map catches both a login entry left behind and an unrelated one lost.
    const QHash<QString, QString> left{{u"device_id"_s, u"win-abc"_s},
                                       {u"app_locale"_s, u"en"_s},
                                       {u"module_quickbar_hidden"_s, u"1"_s}};
    QCOMPARE(store.values, left);
}

void TokenStorageTest::deviceIdIsMadeOnce()
{
    MemoryKeyValueStore store;
    TokenStorage storage(&store);
    const QString first = awaitTask(storage.deviceId());
    QCOMPARE(store.values.value(u"device_id"_s), first);
    QCOMPARE(awaitTask(storage.deviceId()), first);
    // Logging out does not give the device a new identity.
    awaitTask(storage.clear());
    QCOMPARE(awaitTask(storage.deviceId()), first);

    // Changing the store behind the object's back shows that the id is read afresh on each call
    // and not cached.
    store.values.insert(u"device_id"_s, u"win-5f3a"_s);
    QCOMPARE(awaitTask(storage.deviceId()), u"win-5f3a"_s);
}

void TokenStorageTest::deviceIdReplacesEmpty()
{
    MemoryKeyValueStore store;
    // The key exists but holds an empty text, which must count as having no id.
    store.values.insert(u"device_id"_s, QString());
    TokenStorage storage(&store);
    const QString made = awaitTask(storage.deviceId());
    QVERIFY(made.startsWith(u"win-"_s));
    QCOMPARE(store.values.value(u"device_id"_s), made);
}

void TokenStorageTest::deviceIdFormat()
{
    const qint64 before = microsNow();
    const QString id = TokenStorage::_generateDeviceId();
    const qint64 after = microsNow();
    // The first digit may not be 0, so the number is written without padding.
    static const QRegularExpression shape(u"^win-[1-9a-f][0-9a-f]*$"_s);
    QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
    bool ok = false;
    // Skips the four characters of the prefix and reads the rest as base 16: win-5f3a would give
    // 24378.
    const qint64 micros = id.mid(4).toLongLong(&ok, 16);
    QVERIFY(ok);
    // Both bounds are inclusive, since the clock may not advance between two calls.
    QVERIFY(micros >= before && micros <= after);
}

void TokenStorageTest::hotelId_data()
{
    // An optional keeps a missing key apart from a key with an empty text; both must give 0.
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<qint64>("id");
    QTest::newRow("12") << std::optional<QString>(u"12"_s) << qint64(12);
    QTest::newRow("absent") << std::optional<QString>() << qint64(0);
    QTest::newRow("empty") << std::optional<QString>(QString()) << qint64(0);
    QTest::newRow("letters") << std::optional<QString>(u"abc"_s) << qint64(0);
    // The whole text has to be a number; the leading 12 is not salvaged.
    QTest::newRow("digits then letters") << std::optional<QString>(u"12abc"_s) << qint64(0);
    QTest::newRow("decimal point") << std::optional<QString>(u"1.5"_s) << qint64(0);
    // The largest qint64 is 9223372036854775807, so this value overflows and gives 0 instead of a
    // wrapped or clamped id.
    QTest::newRow("beyond 64 bits")
        << std::optional<QString>(u"99999999999999999999"_s) << qint64(0);
}

void TokenStorageTest::hotelId()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(qint64, id);
    MemoryKeyValueStore store;
    if (stored)
        store.values.insert(u"pms_hotel_id"_s, *stored);
    TokenStorage storage(&store);
    QCOMPARE(awaitTask(storage.hotelId()), id);
}

void TokenStorageTest::instancesShareTheStore()
{
    MemoryKeyValueStore store;
    // Set before the two objects are built, as they are given no store of their own and fall back
    // to the shared one.
    KeyValueStore::setShared(&store);
    TokenStorage one;
    TokenStorage other;
    awaitTask(one.saveHotelId(7));
    QCOMPARE(awaitTask(other.hotelId()), qint64(7));
    // The store is a local object, so the shared pointer is cleared while it still exists.
    KeyValueStore::setShared(nullptr);
}

void TokenStorageTest::storeFailuresReachTheCaller()
{
    MemoryKeyValueStore store;
    store.failing = true;
    TokenStorage storage(&store);
    // Unreadable text gives 0, but a failure of the store must not be folded into that 0.
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, awaitTask(storage.hotelId()));
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, awaitTask(storage.accessToken()));
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, awaitTask(storage.saveTokens(u"a"_s, u"r"_s)));
}

// A store whose removal of one key fails, as a keyring entry that cannot be deleted.
class StuckKeyStore : public MemoryKeyValueStore {
public:
    // The co_return makes this a coroutine, so the exception is kept in the task and surfaces when
    // the task is awaited, not at the call. The key is taken by value so that it lives in the
    // coroutine's frame.
    QCoro::Task<> remove(QString key) override
    {
        if (key == stuck)
            throw KeyValueStoreError("cannot delete");
        values.remove(key);
        co_return;
    }
    QString stuck;
};

void TokenStorageTest::clearRemovesWhatItCan()
{
    StuckKeyStore store;
    store.stuck = u"access_token"_s;
    store.values = {
        {u"access_token"_s, u"a"_s}, {u"refresh_token"_s, u"r"_s}, {u"pms_hotel_id"_s, u"3"_s}};
    TokenStorage storage(&store);
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, awaitTask(storage.clear()));
    // The other two keys are gone although one removal threw: clear() carries on past a failure
    // and still reports it.
    QCOMPARE(store.values.keys(), QList<QString>{u"access_token"_s});
}

QTEST_GUILESS_MAIN(TokenStorageTest)
#include "token_storage_test.moc"
