#pragma once

// The program's protected store: the desktop keyring (QtKeychain, service "palora-quenta"), or,
// where no keyring answers, a JSON file in the per-user config folder readable by its owner alone.
// Which of the two serves is decided by the first operation of the run and then kept.
//
//   SecureStore store;                 // ~/.config/palora-quenta/secure_store.json as fallback
//   KeyValueStore::setShared(&store);

#include "core/base/key_value_store.h"

#include <QObject>
#include <QString>
#include <chrono>

class SecureStore : public QObject, public KeyValueStore {
    Q_OBJECT
public:
    enum class Backend { Undecided, Keyring, File };

    // `fileFolder` holds the fallback file; empty means the per-user config folder.
    explicit SecureStore(QString fileFolder = {}, QObject *parent = nullptr);
    ~SecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    Backend backend() const { return _backend; }
    QString filePath() const { return _filePath; }
    // Skips the keyring altogether (tests, and machines known to have none).
    void useFileOnly() { _backend = Backend::File; }

    static constexpr std::chrono::milliseconds probeLimit{3000};
    static constexpr std::chrono::milliseconds jobLimit{20000};

Q_SIGNALS:
    void backendDecided();

private:
    struct Operation;
    struct KeyringOutcome;

    QCoro::Task<std::optional<QString>> _perform(Operation op);
    QCoro::Task<std::optional<QString>> _probe(Operation op);
    QCoro::Task<KeyringOutcome> _keyring(Operation op, std::chrono::milliseconds limit);
    static std::optional<QString> _outcome(const Operation &op, const KeyringOutcome &outcome);
    std::optional<QString> _fileOperation(const Operation &op);

    QString _filePath;
    Backend _backend = Backend::Undecided;
    bool _probing = false;
};
