/*
 * Checks how files are saved into the Downloads folder: cleaning of names, numbering of copies,
 * exact bytes, permissions, choice of the base folder and the error on failure. Before each test
 * init() empties a temporary home, points USERPROFILE at it and unsets HOME, so that saves land
 * there. The small helpers await the asynchronous saves, and the tests compare the returned path
 * and the content on disk with what they expect.
 */
#include "core/base/file_save.h"
#include "support/task_wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The marker keeps a missing file apart from an empty one, which would read as an empty array.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString saveText(const QString &name, const QString &text)
{
    return awaitTask(saveToDownloads(name, text));
}

// An empty result means that the save succeeded. An exception of another type is not caught and
// fails the test.
QString failureOf(const QString &name)
{
    try {
        awaitTask(saveBytesToDownloads(name, "x"));
    } catch (const FileSaveError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class FileSaveTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _home;
    // Only the path is set by init(); the folder is not made, so a plain save has to create it.
    QString _downloads;

private Q_SLOTS:
    void init()
    {
        QVERIFY(_home.isValid());
        QDir(_home.path()).removeRecursively();
        QVERIFY(QDir().mkpath(_home.path()));
        qputenv("USERPROFILE", _home.path().toUtf8());
        // HOME is unset as well, so a test that needs it sets it itself.
        qunsetenv("HOME");
        _downloads = QDir(_home.path()).filePath(u"Downloads"_s);
    }

    void namesAreCleanedInsideTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("safe name kept")
            << u"Bao_cao-2026.10.02.csv"_s << u"Bao_cao-2026.10.02.csv"_s;
        QTest::newRow("Vietnamese letters and blanks kept")
            << u"Danh sách khách 02-10.csv"_s << u"Danh sách khách 02-10.csv"_s;
        // The colon becomes one underscore, the blank after it stays, "<" becomes another, and the
        // run ">?" becomes a single one.
        QTest::newRow("run of refused characters becomes one")
            << u"Đơn hàng: <#12>?.pdf"_s << u"Đơn hàng_ _#12_.pdf"_s;
        QTest::newRow("control characters") << u"a\tb\nc.txt"_s << u"a_b_c.txt"_s;
        QTest::newRow("quote star bar") << u"\"x\"*|y.csv"_s << u"_x_y.csv"_s;
        // Dots and blanks at the end are stripped together, however they are mixed.
        QTest::newRow("trailing dots and blanks") << u"Báo cáo. . "_s << u"Báo cáo"_s;
        // Windows reserves such names with or without an extension and in either case of letters,
        // so an underscore goes in front.
        QTest::newRow("device name") << u"con.txt"_s << u"_con.txt"_s;
        QTest::newRow("device name alone") << u"NUL"_s << u"_NUL"_s;
        // Only the slashes are replaced. Without a separator the dots are plain characters, and
        // the file stays inside the folder.
        QTest::newRow("slashes") << u"../../etc/passwd"_s << u".._.._etc_passwd"_s;
        QTest::newRow("backslashes") << u"..\\..\\boot.ini"_s << u".._.._boot.ini"_s;
        QTest::newRow("empty") << QString() << u"download"_s;
        QTest::newRow("dot") << u"."_s << u"download"_s;
        QTest::newRow("dot dot") << u".."_s << u"download"_s;
        // The split at the last dot gives the stem "." and the extension "pdf". A stem of nothing
        // but dots is replaced, while the extension is kept.
        QTest::newRow("dot stem keeps extension") << u"..pdf"_s << u"download.pdf"_s;
        QTest::newRow("dot dot stem keeps extension") << u"...csv"_s << u"download.csv"_s;
        // A dot at the very start does not begin an extension, so the whole name counts as the
        // stem and is kept.
        QTest::newRow("leading dot only") << u".env"_s << u".env"_s;
    }
    void namesAreCleanedInsideTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        const QString path = saveText(name, u"x"_s);
        QCOMPARE(path, QDir::toNativeSeparators(QDir(_downloads).filePath(written)));
        QCOMPARE(contentOf(path), "x");
        // The home may hold nothing but Downloads, which shows that no row wrote beside it.
        QCOMPARE(QDir(_home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"Downloads"_s});
    }

    void copiesAreNumbered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("one extension")
            << u"report.csv"_s
            << QStringList{u"report.csv"_s, u"report (1).csv"_s, u"report (2).csv"_s};
        // The number goes before the last dot only, so "backup.tar" is the stem here.
        QTest::newRow("two dots split at the last")
            << u"backup.tar.gz"_s
            << QStringList{u"backup.tar.gz"_s, u"backup.tar (1).gz"_s, u"backup.tar (2).gz"_s};
        QTest::newRow("leading dot has no extension")
            << u".env"_s << QStringList{u".env"_s, u".env (1)"_s, u".env (2)"_s};
        QTest::newRow("no dot") << u"README"_s
                                << QStringList{u"README"_s, u"README (1)"_s, u"README (2)"_s};
    }
    void copiesAreNumbered()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, written);
        // The first save takes the plain name, and each later one the next free number. The
        // differing contents show that the returned path is the file just written.
        for (int i = 0; i < written.size(); ++i) {
            const QString path = saveText(name, QString::number(i));
            QCOMPARE(path, QDir::toNativeSeparators(QDir(_downloads).filePath(written[i])));
            QCOMPARE(contentOf(path), QByteArray::number(i));
        }
    }

    void existingFilesAreNeverOverwritten()
    {
        QVERIFY(QDir().mkpath(_downloads));
        writeFile(QDir(_downloads).filePath(u"report.csv"_s), "old");
        // A dangling link must not be followed into a file elsewhere.
        const QString elsewhere = QDir(_home.path()).filePath(u"elsewhere.csv"_s);
        // The link's target does not exist, so QFile::exists() would call this name free, and
        // opening it would create elsewhere.csv. The link has to count as taken, which leaves
        // "report (2).csv".
        QVERIFY(QFile::link(elsewhere, QDir(_downloads).filePath(u"report (1).csv"_s)));

        const QString path = saveText(u"report.csv"_s, u"new"_s);

        QCOMPARE(path, QDir::toNativeSeparators(QDir(_downloads).filePath(u"report (2).csv"_s)));
        QCOMPARE(contentOf(QDir(_downloads).filePath(u"report.csv"_s)), "old");
        QVERIFY(!QFile::exists(elsewhere));
        QCOMPARE(contentOf(path), "new");
    }

    void textIsUtf8WithoutByteOrderMark()
    {
        const QString text = u"Họ tên,Số phòng\nNguyễn Văn Ân,101\n"_s;
        const QString path = saveText(u"khach.csv"_s, text);
        const QByteArray bytes = contentOf(path);
        QCOMPARE(bytes, text.toUtf8());
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    }

    void bytesAreWrittenUnchanged()
    {
        // The length of 13 keeps what follows the zero byte: 8 characters, the zero, the two
        // line-end bytes and the last two. A save in text mode could alter the line end.
        const QByteArray bytes("%PDF-1.4\0\r\n\xFF\xFE", 13);
        const QString path = awaitTask(saveBytesToDownloads(u"the.pdf"_s, bytes));
        QCOMPARE(contentOf(path), bytes);
    }

    // Only its owner may open a file saved for the owner alone, whatever the process's umask.
    void ownerOnlyFileIsClosedToOthers()
    {
        // A umask of 0 takes no permission away, so only the save itself can close the file to
        // others. The first file is the counterpart that shows it.
        const mode_t before = ::umask(0);
        const QString open = awaitTask(saveBytesToDownloads(u"open.bin"_s, "x"));
        const QString owned = awaitTask(saveOwnerOnlyToDownloads(u"backup.sql.gz"_s, "BACKUP"));
        ::umask(before);
        constexpr QFileDevice::Permissions others =
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QVERIFY(QFile::permissions(open) & QFileDevice::ReadOther);
        QCOMPARE(QFile::permissions(owned) & others, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(owned) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(contentOf(owned), QByteArray("BACKUP"));
    }

    void folderFollowsTheEnvironment_data()
    {
        QTest::addColumn<bool>("profileSet");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("homeSet");
        QTest::addColumn<QString>("expectedBase"); // "profile", "home" or "current"
        QTest::newRow("profile first") << true << u"profile"_s << true << u"profile"_s;
        QTest::newRow("home when no profile") << false << QString() << true << u"home"_s;
        // The variable exists but is empty. Used as it stands it would lead to a path without a
        // base folder, so HOME has to take over.
        QTest::newRow("empty profile counts as unset") << true << QString() << true << u"home"_s;
        QTest::newRow("current folder at last") << false << QString() << false << u"current"_s;
    }
    void folderFollowsTheEnvironment()
    {
        QFETCH(bool, profileSet);
        QFETCH(QString, profile);
        QFETCH(bool, homeSet);
        QFETCH(QString, expectedBase);
        const QString profileDir = QDir(_home.path()).filePath(u"profile"_s);
        const QString homeDir = QDir(_home.path()).filePath(u"home"_s);
        const QString currentDir = QDir(_home.path()).filePath(u"current"_s);
        // This folder must exist in order to be entered. The other two are not made here, so the
        // save has to create them along with Downloads.
        QVERIFY(QDir().mkpath(currentDir));
        if (profileSet)
            qputenv("USERPROFILE", profile.isEmpty() ? QByteArray() : profileDir.toUtf8());
        else
            qunsetenv("USERPROFILE");
        // No else is needed: init() has already unset HOME.
        if (homeSet)
            qputenv("HOME", homeDir.toUtf8());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(currentDir));
        const QString path = saveText(u"a.txt"_s, u"a"_s);
        // Put back before the comparisons, as a failing one returns at once and would leave later
        // tests in this folder.
        QDir::setCurrent(before);

        const QString base = QDir(_home.path()).filePath(expectedBase);
        QCOMPARE(path, QDir::toNativeSeparators(base + u"/Downloads/a.txt"_s));
        QCOMPARE(contentOf(path), "a");
    }

    void fileSystemFailuresThrowFileSaveError_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("Downloads is a file") << u"blocked"_s;
        QTest::newRow("name too long for the file system") << u"long"_s;
        QTest::newRow("read-only folder") << u"readonly"_s;
    }
    void fileSystemFailuresThrowFileSaveError()
    {
        QFETCH(QString, failure);
        QString name = u"a.txt"_s;
        if (failure == "blocked"_L1) {
            writeFile(_downloads, "not a folder");
        } else if (failure == "long"_L1) {
            // 304 characters, more than the 255 bytes that common Linux file systems allow for one
            // name.
            name = QString(300, u'a') + u".txt"_s;
        } else {
            // Permission bits do not bind the superuser, so the save would succeed and there would
            // be no failure to check.
            if (geteuid() == 0)
                QSKIP("the superuser writes into read-only folders");
            QVERIFY(QDir().mkpath(_downloads));
            QFile::setPermissions(_downloads, QFile::ReadOwner | QFile::ExeOwner);
        }

        const QString message = failureOf(name);

        // Write permission is given back before the check, so that the next init() can empty the
        // folder even if this row fails.
        QFile::setPermissions(_downloads, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The message must name the folder. This also fails when nothing was thrown, as the
        // message is then empty.
        QVERIFY2(message.contains(QDir::toNativeSeparators(_downloads)), qPrintable(message));
    }
};

// Nothing here needs a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(FileSaveTest)
#include "file_save_test.moc"
