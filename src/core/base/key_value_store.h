#pragma once

// The user's protected key-value store, as the rest of the program sees it. The program uses
// the keyring-backed store of auth/secure_store; tests use MemoryKeyValueStore.
//
//   std::optional<QString> token = co_await store.read(u"access_token"_s);
//   co_await store.write(u"app_locale"_s, u"en"_s);
//
// Every operation may throw KeyValueStoreError; callers decide what a failure means (for most,
// a store that cannot be read counts as empty).

#include <QHash>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

struct KeyValueStoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;

    // The store the program runs with; set once at start-up (an in-memory one until then).
    static KeyValueStore &shared();
    static void setShared(KeyValueStore *store);
};

class MemoryKeyValueStore : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    QHash<QString, QString> values;
    bool failing = false; // every operation throws, as a broken keyring would
};
