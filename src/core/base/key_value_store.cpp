/*
 * Keeps a process-wide store pointer and an in-memory store whose operations throw before touching
 * the values while failing is set.
 */
#include "core/base/key_value_store.h"

namespace {
KeyValueStore *sharedStore = nullptr;
}

KeyValueStore &KeyValueStore::shared()
{
    if (!sharedStore)
        sharedStore = new MemoryKeyValueStore;
    return *sharedStore;
}

void KeyValueStore::setShared(KeyValueStore *store)
{
    // The earlier store is not deleted here; passing null makes the next shared() create a fresh,
    // empty memory store.
    sharedStore = store;
}

QCoro::Task<std::optional<QString>> MemoryKeyValueStore::read(QString key)
{
    if (failing)
        throw KeyValueStoreError("store unavailable");
    const auto it = values.constFind(key);
    // An absent key gives nullopt, whereas a stored empty text comes back as a value.
    if (it == values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> MemoryKeyValueStore::write(QString key, QString value)
{
    if (failing)
        throw KeyValueStoreError("store unavailable");
    values.insert(key, value);
    co_return;
}

QCoro::Task<> MemoryKeyValueStore::remove(QString key)
{
    if (failing)
        throw KeyValueStoreError("store unavailable");
    values.remove(key);
    co_return;
}
