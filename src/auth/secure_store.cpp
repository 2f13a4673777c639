#include "auth/secure_store.h"

#include "auth/store_file.h"
#include "core/base/json_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <exception>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QDBusConnection>
#define PALORA_KEYRING_OVER_DBUS 1
#endif

using namespace Qt::StringLiterals;

namespace {
enum class OpKind { Read, Write, Remove };
}

// One call on the store. Error texts name the key at most, never the value.
struct SecureStore::Operation {
    OpKind kind;
    QString key;
    QString value;
};

struct SecureStore::KeyringOutcome {
    enum Status { Ok, NotFound, NoKeyring, Failed } status = Failed;
    QString value;
    QString error;
};

namespace {

const QString serviceName = u"palora-quenta"_s;
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool keyringReachable()
{
#ifdef PALORA_KEYRING_OVER_DBUS
    // Secret Service and KWallet answer over the session bus; without one their jobs can hang.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    return QDBusConnection::sessionBus().isConnected();
#else
    return true;
#endif
}

QString defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/palora-quenta"_s;
}

[[noreturn]] void fail(const QString &what)
{
    throw KeyValueStoreError((u"secure store: "_s + what).toStdString());
}

// The folder holding the file is the owner's alone, also when it was made looser before.
void restrictFolder(const QString &folder)
{
    constexpr QFileDevice::Permissions folderRights =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFileInfo::exists(folder)) {
        const QFileInfo info(folder);
        QDir().mkpath(info.absolutePath());
        QDir().mkdir(folder, folderRights);
    }
    if (!QFileInfo(folder).isDir())
        fail(u"cannot create the folder"_s);
    if (!QFile::setPermissions(folder, folderRights))
        fail(u"cannot restrict the folder's permissions"_s);
}

void saveMap(const QString &path, const json::object &map)
{
    restrictFolder(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(u"cannot write the file: "_s + file.errorString());
    // Owner-only before the first byte, also when an older file had looser rights.
    if (!file.setPermissions(ownerOnly)) {
        file.cancelWriting();
        fail(u"cannot restrict the file's permissions"_s);
    }
    file.write(jsonText(map));
    if (!file.commit())
        fail(u"cannot write the file: "_s + file.errorString());
    QFile::setPermissions(path, ownerOnly);
}

// A file that does not hold a JSON object (empty, cut short, not JSON, invalid UTF-8) reads as
// an empty store and is replaced by one: what it held (tokens, the device id, a few settings)
// can all be had again, while keeping it would fail every later start.
json::object loadMap(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        fail(u"cannot open the file: "_s + file.errorString());
    std::optional<json::object> map = readStoreMap(file.readAll());
    file.close();
    if (map)
        return std::move(*map);
    try {
        saveMap(path, {});
    } catch (const KeyValueStoreError &) {
        // Read as empty all the same; the next write reports what stops it.
    }
    return {};
}

QKeychain::Job *makeJob(OpKind kind, const QString &key, const QString &value)
{
    QKeychain::Job *job = nullptr;
    switch (kind) {
    case OpKind::Read:
        job = new QKeychain::ReadPasswordJob(serviceName);
        break;
    case OpKind::Write: {
        auto *write = new QKeychain::WritePasswordJob(serviceName);
        write->setTextData(value);
        job = write;
        break;
    }
    case OpKind::Remove:
        job = new QKeychain::DeletePasswordJob(serviceName);
        break;
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

SecureStore::SecureStore(QString fileFolder, QObject *parent)
    : QObject(parent),
      _filePath((fileFolder.isEmpty() ? defaultFolder() : fileFolder) + u"/secure_store.json"_s)
{
}

SecureStore::~SecureStore() = default;

QCoro::Task<std::optional<QString>> SecureStore::read(QString key)
{
    // A named operation: GCC 12 destroys a braced temporary argument of a coroutine twice.
    Operation op{OpKind::Read, std::move(key), {}};
    co_return co_await _perform(std::move(op));
}

QCoro::Task<> SecureStore::write(QString key, QString value)
{
    Operation op{OpKind::Write, std::move(key), std::move(value)};
    co_await _perform(std::move(op));
}

QCoro::Task<> SecureStore::remove(QString key)
{
    Operation op{OpKind::Remove, std::move(key), {}};
    co_await _perform(std::move(op));
}

QCoro::Task<std::optional<QString>> SecureStore::_perform(Operation op)
{
    if (_backend == Backend::Undecided) {
        if (_probing) {
            co_await qCoro(this, &SecureStore::backendDecided);
        } else if (!keyringReachable()) {
            _backend = Backend::File;
        } else {
            co_return co_await _probe(std::move(op));
        }
    }
    if (_backend == Backend::File)
        co_return _fileOperation(op);
    co_return _outcome(op, co_await _keyring(op, jobLimit));
}

// The first keyring job, under a short limit, decides the backend; its answer also serves `op`.
QCoro::Task<std::optional<QString>> SecureStore::_probe(Operation op)
{
    _probing = true;
    const KeyringOutcome first = co_await _keyring(op, probeLimit);
    _probing = false;
    _backend = first.status == KeyringOutcome::NoKeyring ? Backend::File : Backend::Keyring;

    std::optional<QString> result;
    std::exception_ptr failure;
    try {
        result = _backend == Backend::File ? _fileOperation(op) : _outcome(op, first);
    } catch (...) {
        failure = std::current_exception();
    }
    // The operations that waited go on only now, so they keep the order they were called in.
    Q_EMIT backendDecided();
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

std::optional<QString> SecureStore::_outcome(const Operation &op, const KeyringOutcome &outcome)
{
    switch (outcome.status) {
    case KeyringOutcome::Ok:
        if (op.kind == OpKind::Read)
            return outcome.value;
        return std::nullopt;
    case KeyringOutcome::NotFound:
        if (op.kind != OpKind::Write)
            return std::nullopt;
        break;
    default:
        break;
    }
    fail(u"keyring: "_s + outcome.error);
}

QCoro::Task<SecureStore::KeyringOutcome> SecureStore::_keyring(Operation op,
                                                               std::chrono::milliseconds limit)
{
    QKeychain::Job *job = makeJob(op.kind, op.key, op.value);
    job->start(); // queued: `finished` cannot come before the wait below is set up
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, limit);
    if (!finished) {
        // A job that never answered deletes itself should it finish after all.
        connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        co_return KeyringOutcome{KeyringOutcome::NoKeyring, {}, u"no answer"_s};
    }
    KeyringOutcome outcome;
    switch (job->error()) {
    case QKeychain::NoError:
        outcome.status = KeyringOutcome::Ok;
        if (op.kind == OpKind::Read)
            outcome.value = static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
        break;
    case QKeychain::EntryNotFound:
        outcome.status = KeyringOutcome::NotFound;
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
    case QKeychain::AccessDenied:
        outcome.status = KeyringOutcome::NoKeyring;
        break;
    default:
        outcome.status = KeyringOutcome::Failed;
        break;
    }
    outcome.error = job->errorString();
    job->deleteLater();
    co_return outcome;
}

std::optional<QString> SecureStore::_fileOperation(const Operation &op)
{
    if (op.kind == OpKind::Read)
        return storedText(loadMap(_filePath), op.key);
    const json::string key = toJsonString(op.key);
    json::object map = loadMap(_filePath);
    if (op.kind == OpKind::Write) {
        map[key] = toJson(op.value);
    } else {
        if (!map.contains(key))
            return std::nullopt;
        map.erase(key);
    }
    saveMap(_filePath, map);
    return std::nullopt;
}
