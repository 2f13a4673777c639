/*
 * Keeps the session's values under fixed text keys of a key-value store, awaiting that store for
 * each read, write and removal. Numbers travel as decimal text. A store failure passes straight
 * through to the caller, except in clear(), which holds back the first one until each of its keys
 * was tried.
 */
#include "auth/token_storage.h"

#include "core/base/key_value_store.h"

#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Stored values are found by these names, so renaming one loses sight of what was saved under it.
const QString accessKey = u"access_token"_s;
const QString refreshKey = u"refresh_token"_s;
const QString deviceKey = u"device_id"_s;
const QString hotelKey = u"pms_hotel_id"_s;

} // namespace

TokenStorage::TokenStorage(KeyValueStore *store) : _given(store) {}

KeyValueStore &TokenStorage::_store() const
{
    return _given ? *_given : KeyValueStore::shared();
}

QCoro::Task<std::optional<QString>> TokenStorage::accessToken()
{
    co_return co_await _store().read(accessKey);
}

QCoro::Task<std::optional<QString>> TokenStorage::refreshToken()
{
    co_return co_await _store().read(refreshKey);
}

QCoro::Task<> TokenStorage::saveTokens(QString access, QString refresh)
{
    // One after the other: when the first write throws, the refresh token is left as it was.
    co_await _store().write(accessKey, access);
    co_await _store().write(refreshKey, refresh);
}

QCoro::Task<> TokenStorage::saveAccessToken(QString access)
{
    co_await _store().write(accessKey, access);
}

QCoro::Task<QString> TokenStorage::deviceId()
{
    const std::optional<QString> stored = co_await _store().read(deviceKey);
    if (stored && !stored->isEmpty())
        co_return *stored;
    const QString made = _generateDeviceId();
    // The id is returned only after its write succeeded, so no caller gets one that was not
    // stored.
    co_await _store().write(deviceKey, made);
    co_return made;
}

QCoro::Task<> TokenStorage::clear()
{
    // Every key is tried, so one failing removal does not leave the others behind.
    std::exception_ptr firstFailure;
    for (const QString &key : {accessKey, refreshKey, hotelKey}) {
        try {
            co_await _store().remove(key);
        } catch (...) {
            // Later failures are dropped; the caller learns of the first.
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

QCoro::Task<qint64> TokenStorage::hotelId()
{
    const std::optional<QString> stored = co_await _store().read(hotelKey);
    if (!stored)
        co_return 0;
    bool ok = false;
    // The whole text must be a number: "12" gives 12, while "12a" clears ok and gives 0.
    const qint64 id = stored->toLongLong(&ok, 10);
    co_return ok ? id : 0;
}

QCoro::Task<> TokenStorage::saveHotelId(qint64 id)
{
    co_await _store().write(hotelKey, QString::number(id));
}

QString TokenStorage::_generateDeviceId()
{
    using namespace std::chrono;
    // A count of 255 would give "win-ff".
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return u"win-"_s + QString::number(static_cast<qint64>(micros), 16);
}
