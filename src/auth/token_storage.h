#pragma once

// The session's values in the protected store: tokens, the device identifier, the chosen hotel.
// Holds nothing itself, so any number of instances over one store see the same values.
//
//   TokenStorage storage;                          // over KeyValueStore::shared()
//   const QString device = co_await storage.deviceId();
//   co_await storage.saveHotelId(12);
//
// Store failures (KeyValueStoreError) reach the caller.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class KeyValueStore;

class TokenStorage {
public:
    // Without a store, every operation uses KeyValueStore::shared() as it stands at that moment.
    explicit TokenStorage(KeyValueStore *store = nullptr);

    QCoro::Task<std::optional<QString>> accessToken();
    QCoro::Task<std::optional<QString>> refreshToken();
    QCoro::Task<> saveTokens(QString access, QString refresh);
    QCoro::Task<> saveAccessToken(QString access);
    // Made once, at the first call that finds none (or an empty one), and kept for good.
    QCoro::Task<QString> deviceId();
    // Removes the tokens and the chosen hotel; the device id and the display settings stay.
    QCoro::Task<> clear();
    // 0 when nothing is stored or the text is not a whole number.
    QCoro::Task<qint64> hotelId();
    QCoro::Task<> saveHotelId(qint64 id);

    // "win-" and the microseconds since 1970-01-01 UTC in lower-case hexadecimal.
    static QString _generateDeviceId();

private:
    KeyValueStore &_store() const;

    KeyValueStore *_given;
};
