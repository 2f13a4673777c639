/*
 * Exercises SecureStore against temporary folders, covering both the choice of backend and the
 * JSON file it falls back to. Most cases call useFileOnly() before their first operation, so a
 * keyring on the machine cannot affect them. The two probe cases leave the choice to the store and
 * steer it through DBUS_SESSION_BUS_ADDRESS, one with a live but bare bus and one with none.
 * Awaited results, file contents and permission bits are then compared. The order of the slots
 * counts, as Qt Test runs them as declared.
 */
#include "auth/secure_store.h"
#include "support/task_wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The bits an owner-only file must lack. ReadUser and WriteUser are left out on purpose: they
// describe the current user, so they are normally set for a file this process owns.
constexpr QFileDevice::Permissions othersAndExec = QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                   QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                                   QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

// Holds for mode 0600 alone: 0644 fails on ReadGroup, 0700 on ExeOwner and 0400 on the missing
// WriteOwner. A path that does not exist yields no bits and fails too, so a pass also proves that
// the file is there.
bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions p = QFile::permissions(path);
    return (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner) && !(p & othersAndExec);
}

// Runs a test body with DBUS_SESSION_BUS_ADDRESS set as given, restoring it afterwards.
class BusAddress {
public:
    // The old value is taken in the initializer list, before the body overwrites it.
    explicit BusAddress(const QByteArray &value) : _old(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    {
        // Kept apart from the old value so that a variable that was set but empty is restored as
        // empty rather than removed.
        _had = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
        // Null and empty differ here: a default-built QByteArray removes the variable, while an
        // empty but non-null one sets it to an empty text.
        if (value.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", value);
    }
    // Runs at the end of the scope, also when a failed QVERIFY or QCOMPARE returns early, so the
    // next case starts from the original environment.
    ~BusAddress()
    {
        if (_had)
            qputenv("DBUS_SESSION_BUS_ADDRESS", _old);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    QByteArray _old;
    bool _had = false;
};

// A session bus's usual configuration, without the folders of services it could start.
const char busConfig[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:tmpdir=/tmp</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

// A session bus of our own that offers no services, as on a desktop without a keyring daemon.
class BareSessionBus {
public:
    // Starts the daemon and blocks until its address is known. Each early return leaves the
    // address empty, which is how the caller learns that there is no bus.
    explicit BareSessionBus(const QString &folder)
    {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            return;
        QFile config(folder + u"/bus.conf"_s);
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(busConfig);
        config.close();
        _daemon.setProgram(daemon);
        // With --nofork the daemon stays a direct child, so killing the process ends the bus
        // itself. Descriptor 1 is standard output, where the loop below picks up the address.
        _daemon.setArguments(
            {u"--nofork"_s, u"--print-address=1"_s, u"--config-file="_s + config.fileName()});
        _daemon.start();
        if (!_daemon.waitForStarted(5000))
            return;
        // The address may arrive in pieces, so reading goes on until the newline that ends it.
        // Five seconds without new output, or an exit of the daemon, also end the loop.
        while (!_address.contains('\n') && _daemon.waitForReadyRead(5000))
            _address += _daemon.readAllStandardOutput();
        // Without this the closing newline would become part of the environment variable.
        _address = _address.trimmed();
    }
    ~BareSessionBus()
    {
        // Waiting after the kill lets QProcess collect the child before it is destroyed itself.
        // After an early return nothing is running and both calls do nothing.
        _daemon.kill();
        _daemon.waitForFinished(5000);
    }
    const QByteArray &address() const { return _address; }

private:
    QProcess _daemon;
    QByteArray _address;
};

} // namespace

class SecureStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    // First: the process keeps its first session bus connection for good.
    void probeFallsBackWhenNoKeyringAnswers();
    void valuesSurviveANewInstance();
    void fileIsOwnerOnly();
    void looserFileIsTightened();
    void removeAndAbsentKeys();
    void damagedFile_data();
    void damagedFile();
    void folderIsOwnerOnly_data();
    void folderIsOwnerOnly();
    void unreadableFileFails();
    void probeFallsBackWithoutSessionBus_data();
    void probeFallsBackWithoutSessionBus();

private:
    // Held by pointer so that init() can replace it for each case and each data row; the
    // assignment deletes the previous folder with its files.
    std::unique_ptr<QTemporaryDir> _dir;
};

void SecureStoreTest::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
}

void SecureStoreTest::probeFallsBackWhenNoKeyringAnswers()
{
    // Destruction runs in reverse: the store goes first, then the old address is restored, and the
    // daemon stops last, so the bus outlives its user.
    BareSessionBus daemon(_dir->path());
    if (daemon.address().isEmpty())
        QFAIL("dbus-daemon is not available: scripts/setup.sh installs it");
    BusAddress bus(daemon.address());
    SecureStore store(_dir->path());
    // Attached before the first operation, since that is what starts the probe.
    QSignalSpy decided(&store, &SecureStore::backendDecided);
    // The second operation starts while the first is still probing, and waits for its verdict.
    auto write = store.write(u"device_id"_s, u"win-3"_s);
    auto read = store.read(u"device_id"_s);
    QVERIFY(!read.isReady());
    // The watchdog stands well short of a keyring job's own limit: the probe's limit ends it.
    static_assert(SecureStore::probeLimit * 4 < SecureStore::jobLimit);
    // The watchdog is half the job limit and the probe limit is under a quarter of it. If the job
    // limit counted 20000, the watchdog would fire at 10000 and the probe would have to give up
    // before 5000, so waiting out a whole job would fail here.
    awaitTask(std::move(write), int(SecureStore::jobLimit.count() / 2));
    QCOMPARE(awaitTask(std::move(read), 10000), std::optional<QString>(u"win-3"_s));
    // Two operations shared one probe, so the verdict is announced once.
    QCOMPARE(decided.count(), 1);
    QCOMPARE(store.backend(), SecureStore::Backend::File);
    QVERIFY(ownerOnly(store.filePath()));
}

void SecureStoreTest::valuesSurviveANewInstance()
{
    const QString folder = _dir->filePath(u"palora-quenta"_s); // made on first write
    {
        // The block ends the first store's life, so the values read below can only come from disk.
        SecureStore store(folder);
        store.useFileOnly();
        awaitTask(store.write(u"access_token"_s, u"tok.en/1"_s));
        awaitTask(store.write(u"app_locale"_s, u"vi"_s));
        // Quotes and a newline need JSON escapes and the accented letters need UTF-8, so this
        // value shows that text survives the file unchanged.
        awaitTask(store.write(u"note"_s, u"Nguyễn \"Văn\" Nam\n"_s));
        // A second write to the same key must replace the first; the read below expects tok.en/2.
        awaitTask(store.write(u"access_token"_s, u"tok.en/2"_s));
    }
    SecureStore again(folder);
    again.useFileOnly();
    QCOMPARE(again.filePath(), folder + u"/secure_store.json"_s);
    QCOMPARE(awaitTask(again.read(u"access_token"_s)), std::optional<QString>(u"tok.en/2"_s));
    QCOMPARE(awaitTask(again.read(u"app_locale"_s)), std::optional<QString>(u"vi"_s));
    QCOMPARE(awaitTask(again.read(u"note"_s)), std::optional<QString>(u"Nguyễn \"Văn\" Nam\n"_s));
}

void SecureStoreTest::fileIsOwnerOnly()
{
    SecureStore store(_dir->path());
    store.useFileOnly();
    awaitTask(store.write(u"refresh_token"_s, u"secret"_s));
    QVERIFY(ownerOnly(store.filePath()));
    // Removing the last key changes the file as well, so its mode is checked again. The file must
    // also remain, because ownerOnly() fails on a missing path.
    awaitTask(store.remove(u"refresh_token"_s));
    QVERIFY(ownerOnly(store.filePath()));
}

void SecureStoreTest::looserFileIsTightened()
{
    SecureStore store(_dir->path());
    store.useFileOnly();
    QFile old(store.filePath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(R"({"app_locale":"en"})");
    old.close();
    // Adds to whatever bits the umask left, so the file is too open on any machine. The check that
    // follows confirms this starting point; otherwise the later one could pass with nothing
    // tightened.
    QVERIFY(
        old.setPermissions(old.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    QVERIFY(!ownerOnly(store.filePath()));

    awaitTask(store.write(u"access_token"_s, u"secret"_s));
    QVERIFY(ownerOnly(store.filePath()));
    // Tightening the mode must not cost the entry that was already in the file.
    QCOMPARE(awaitTask(store.read(u"app_locale"_s)), std::optional<QString>(u"en"_s));
}

void SecureStoreTest::removeAndAbsentKeys()
{
    SecureStore store(_dir->path());
    store.useFileOnly();
    // Nothing stored yet: reads are empty and a removal makes no file.
    QCOMPARE(awaitTask(store.read(u"access_token"_s)), std::nullopt);
    awaitTask(store.remove(u"access_token"_s));
    QVERIFY(!QFile::exists(store.filePath()));

    awaitTask(store.write(u"access_token"_s, u"a"_s));
    awaitTask(store.write(u"device_id"_s, u"win-1"_s));
    awaitTask(store.remove(u"access_token"_s));
    QCOMPARE(awaitTask(store.read(u"access_token"_s)), std::nullopt);
    QCOMPARE(awaitTask(store.read(u"device_id"_s)), std::optional<QString>(u"win-1"_s));
}

void SecureStoreTest::damagedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << QByteArray("{\"access_token\": \"ab");
    QTest::newRow("not JSON") << QByteArray("access_token=ab");
    // This row and the next are valid JSON; they count as damaged because the top level is not an
    // object.
    QTest::newRow("an array") << QByteArray("[\"ab\"]");
    QTest::newRow("a bare text") << QByteArray("\"ab\"");
    // The bytes FF and FE never occur in UTF-8, so the JSON structure is intact and only the
    // encoding is broken.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"access_token\": \"a\xff\xfe\"}");
}

void SecureStoreTest::damagedFile()
{
    QFETCH(QByteArray, content);
    SecureStore store(_dir->path());
    store.useFileOnly();
    QFile broken(store.filePath());
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(content);
    broken.close();

    // Read as an empty store, and replaced by one at once.
    QCOMPARE(awaitTask(store.read(u"access_token"_s)), std::nullopt);
    QVERIFY(broken.open(QIODevice::ReadOnly));
    // It is the read that replaces the file, since nothing has been written yet. Trimming allows
    // for a closing newline.
    QCOMPARE(broken.readAll().trimmed(), QByteArray("{}"));
    broken.close();
    QVERIFY(ownerOnly(store.filePath()));
    awaitTask(store.write(u"device_id"_s, u"win-2"_s));
    QCOMPARE(awaitTask(store.read(u"device_id"_s)), std::optional<QString>(u"win-2"_s));
}

void SecureStoreTest::folderIsOwnerOnly_data()
{
    QTest::addColumn<bool>("existsLoose");
    QTest::newRow("made by the store") << false;
    QTest::newRow("already open to all") << true;
}

void SecureStoreTest::folderIsOwnerOnly()
{
    QFETCH(bool, existsLoose);
    // The parent folder config does not exist either, so in the first row the store has to make
    // both levels.
    const QString folder = _dir->filePath(u"config/palora-quenta"_s);
    // Serves twice: as the loosest mode to start from, and as a mask that drops the User bits from
    // the comparison below.
    constexpr QFileDevice::Permissions everyone =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (existsLoose) {
        QVERIFY(QDir().mkpath(folder));
        // Set explicitly, because the mode mkpath() gives depends on the umask.
        QVERIFY(QFile::setPermissions(folder, everyone));
    }
    SecureStore store(folder);
    store.useFileOnly();
    awaitTask(store.write(u"refresh_token"_s, u"secret"_s));
    // A folder needs the owner's execute bit to be entered, so 0700 is expected here and
    // ownerOnly() would not fit.
    QCOMPARE(QFile::permissions(folder) & everyone,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(ownerOnly(store.filePath()));
}

void SecureStoreTest::unreadableFileFails()
{
    SecureStore store(_dir->path());
    store.useFileOnly();
    awaitTask(store.write(u"access_token"_s, u"a"_s));
    // The file exists but cannot be opened. Unlike damaged content, this must not pass for an
    // empty store.
    QVERIFY(QFile::setPermissions(store.filePath(), QFileDevice::Permissions{}));
    QFile probe(store.filePath());
    // A superuser ignores mode bits, in which case the situation under test cannot be set up.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, awaitTask(store.read(u"access_token"_s)));
}

void SecureStoreTest::probeFallsBackWithoutSessionBus_data()
{
    QTest::addColumn<QByteArray>("busAddress");
    // A default-built QByteArray is null, so BusAddress removes the variable for this row; the
    // next row sets it to a socket path where nothing listens.
    QTest::newRow("no session bus address") << QByteArray();
    QTest::newRow("address of a bus that is not there")
        << QByteArray("unix:path=/nonexistent/palora-test-bus");
}

void SecureStoreTest::probeFallsBackWithoutSessionBus()
{
    QFETCH(QByteArray, busAddress);
    BusAddress bus(busAddress);
    SecureStore store(_dir->path());
    // Building a store does not probe; the backend is settled by the first operation.
    QCOMPARE(store.backend(), SecureStore::Backend::Undecided);
    QSignalSpy decided(&store, &SecureStore::backendDecided);
    // Without a bus there is no keyring to wait for: the write is done before it is awaited.
    auto write = store.write(u"access_token"_s, u"a"_s);
    QVERIFY2(write.isReady(), "the probe waited for a keyring");
    awaitTask(std::move(write));
    // The verdict falls inside write() and goes unsignalled, unlike the case with a live bus,
    // which expects one signal.
    QCOMPARE(decided.count(), 0);
    QCOMPARE(store.backend(), SecureStore::Backend::File);
    QCOMPARE(awaitTask(store.read(u"access_token"_s)), std::optional<QString>(u"a"_s));
    QVERIFY(ownerOnly(store.filePath()));
}

QTEST_GUILESS_MAIN(SecureStoreTest)
#include "secure_store_test.moc"
