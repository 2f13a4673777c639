/*
 * Runs the backup page in a window against a local test server with scripted replies, then checks
 * visible widgets, notices and the requests that arrived. A case scripts its replies first and
 * then calls open(), because opening the page already requests the dashboard. Held replies stop a
 * request midway, so the busy state can be examined before release() lets it finish. Results
 * arrive through the event loop, hence the QTRY macros, which keep it running until a condition
 * holds. The size and status helpers are checked directly, without a window.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/backup/backup_page.h"
#include "modules/backup/backup_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/round_trip.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

const QString kBackupDashboard = u"/api/v1/backup/dashboard"_s;
const QString kBackupRun = u"/api/v1/backup/run"_s;
// The default for open(). An empty list instead gives a page that can view and download but not
// create or delete.
const QStringList kBackupRights{u"backup.create"_s, u"backup.delete"_s};

// The client's refresh callback: it finishes at once with false and makes no request, so no case
// depends on a login.
QCoro::Task<bool> backupNoRefresh()
{
    co_return false;
}

// Only the id, name and status vary. The fixed size of 2048 bytes is what the table must show as
// 2.00 KB.
json::object backupRow(qint64 id, const char *file, const char *status)
{
    return {{"id", id},          {"filename", file}, {"type", "full"},
            {"file_size", 2048}, {"status", status}, {"created_at", "2026-12-01 02:00"},
            {"notes", "Tự động"}};
}

// The totals are fixed and do not follow the rows passed in. The total size is sent as text and
// equals 1.2 × 1024³, so the page must both parse it and show 1.20 GB.
json::object backupDashboard(json::array rows)
{
    return {{"stats", json::object{{"total", 3},
                                   {"total_size", "1288490188.8"},
                                   {"completed", 2},
                                   {"failed", 1},
                                   {"last_backup", "2026-12-01 02:00"}}},
            {"backups", std::move(rows)}};
}

// The page in a window over the test server, with Downloads in a folder of its own.
struct BackupDesk {
    BackupDesk()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return backupNoRefresh(); }),
          repo(api)
    {
        // Points the home folder at the temporary one and blanks the other variable, so a download
        // cannot land in the real user's Downloads. Each desk sets both again for its own folder.
        qputenv("USERPROFILE", QByteArray());
        qputenv("HOME", home.path().toUtf8());
        window.resize(1200, 800);
    }
    // The leading :: picks the free function; the plain name would find this member instead.
    void roundTrip() { ::roundTrip(*this); }
    // Rejects dialogs left open, for instance when a check failed midway, and delivers the events
    // this posts while the page, repository and client still exist.
    ~BackupDesk()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }

    // Tab 0 is the list and tab 1 the form that starts a backup. To be called once per desk, as
    // the window can take only one layout. Adding the page to that layout makes it a child of the
    // window, which then owns it.
    void open(int tab, QStringList rights = kBackupRights)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new BackupPage(ModuleContext({}, std::move(rights)), u"admin/backup"_s, repo, tab);
        layout->addWidget(page);
        window.show();
    }

    // Returns the visible widget of that name at the given position, or null when there are fewer.
    // Since isVisible() also needs every ancestor to be visible, widgets on a tab that is not
    // showing do not count.
    template<typename W = QWidget>
    W *shown(const QString &name, int index = 0) const
    {
        int seen = 0;
        // The counter moves only for visible widgets: with one hidden and then two visible
        // matches, index 1 skips the hidden one, counts the first visible as 0 and returns the
        // second.
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible() && seen++ == index)
                return w;
        return nullptr;
    }
    template<typename W = QWidget>
    int shownCount(const QString &name) const
    {
        int n = 0;
        for (W *w : window.findChildren<W *>(name))
            n += w->isVisible() ? 1 : 0;
        return n;
    }
    void click(const QString &name, int index = 0) const
    {
        pressButton(shown<QAbstractButton>(name, index), name);
    }

    // The order of these members matters. They are built downwards, the client needing the
    // server's address and the repository the client, and destroyed upwards, so the window takes
    // the page with it before the repository the page uses goes away.
    QTemporaryDir home;
    TestServer server;
    ApiClient api;
    BackupRepository repo;
    QWidget window;
    BackupPage *page = nullptr;
};

} // namespace

class BackupPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizes_data();
    void sizes();
    void statusesAndColours();
    void listWithoutStats();
    void rowsAndRights();
    void downloadSavesAndNumbersRepeats();
    void downloadDisablesTheList();
    void downloadThatCannotBeWritten();
    void deleteAsksThenReloads();
    void startSwitchesToTheList();
    void failedStartStillReloads();
    void startOutlivesTheNormalLimit();
    void createTabWithoutRight();
};

void BackupPageTest::sizes_data()
{
    // Values are given as JSON source so that each row keeps its kind: number, text, null or
    // boolean.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    // A double holds these powers exactly, and the 'f' format with no decimals writes them in
    // full; the default format would turn the largest into an exponent form.
    const double k = 1024;
    QTest::newRow("zero") << QByteArray("0") << u"0 B"_s;
    QTest::newRow("512") << QByteArray("512") << u"512 B"_s;
    // The last value shown in plain bytes. One more byte switches to KB and to two decimals.
    QTest::newRow("1023") << QByteArray("1023") << u"1023 B"_s;
    QTest::newRow("1024") << QByteArray("1024") << u"1.00 KB"_s;
    QTest::newRow("1.5 KB") << QByteArray("1536") << u"1.50 KB"_s;
    QTest::newRow("1 MB") << QByteArray::number(k * k, 'f', 0) << u"1.00 MB"_s;
    QTest::newRow("1 GB") << QByteArray::number(k * k * k, 'f', 0) << u"1.00 GB"_s;
    // GB is the largest unit, so 1024⁴ bytes stay at 1024.00 GB.
    QTest::newRow("1024 GB") << QByteArray::number(k * k * k * k, 'f', 0) << u"1024.00 GB"_s;
    QTest::newRow("numeric text") << QByteArray("\"1536\"") << u"1.50 KB"_s;
    QTest::newRow("unreadable text") << QByteArray("\"lớn\"") << u"0 B"_s;
    QTest::newRow("absent") << QByteArray("null") << u"0 B"_s;
    // true must not be taken for the number 1.
    QTest::newRow("boolean") << QByteArray("true") << u"0 B"_s;
}

void BackupPageTest::sizes()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    const std::optional<json::value> v = parseJson(value);
    QVERIFY(v);
    QCOMPARE(BackupPage::_formatBytes(*v), text);
}

void BackupPageTest::statusesAndColours()
{
    struct Case {
        QString value, label;
        QColor colour;
    };
    // A status the page does not know, like queued, is shown as it came and in grey; an empty one
    // gives an empty label in the same grey.
    const QList<Case> cases{{u"completed"_s, u"Hoàn thành"_s, QColor(0x28, 0xA7, 0x45)},
                            {u"failed"_s, u"Thất bại"_s, QColor(0xDC, 0x35, 0x45)},
                            {u"running"_s, u"Đang chạy"_s, QColor(0xFF, 0xC1, 0x07)},
                            {u"queued"_s, u"queued"_s, QColor(0x6C, 0x75, 0x7D)},
                            {QString(), QString(), QColor(0x6C, 0x75, 0x7D)}};
    for (const Case &c : cases) {
        QCOMPARE(BackupPage::_statusLabel(c.value), c.label);
        QCOMPARE(BackupPage::_statusColor(c.value), c.colour);
    }
}

void BackupPageTest::listWithoutStats()
{
    BackupDesk d;
    // The answer has neither totals nor rows, so everything checked below comes from the page's
    // own defaults.
    d.server.on("GET", kBackupDashboard, Reply::ok(json::object{}).held());
    d.open(0);
    QVERIFY(d.shown(u"loadingSpinner"_s));
    // One held answer means the request has reached the server. The spinner check after it
    // therefore covers the wait for the reply, not just the moment of opening.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.shown(u"loadingSpinner"_s));
    d.server.release();
    QTRY_VERIFY(d.shown(u"backupTable"_s));
    // The accessible name ends in the figure, so comparing the end leaves the label free to
    // change.
    QVERIFY(d.shown(u"statTotal"_s)->accessibleName().endsWith(u": 0"_s));
    QVERIFY(d.shown(u"statSize"_s)->accessibleName().endsWith(u": 0 B"_s));
    QVERIFY(d.shown(u"statFailed"_s)->accessibleName().endsWith(u": 0"_s));
    QCOMPARE(d.shown<QLabel>(u"lastBackup"_s)->text(), u"Backup gần nhất: —"_s);
    QCOMPARE(d.shown<WebTable>(u"backupTable"_s)->rowCount(), 0);
}

void BackupPageTest::rowsAndRights()
{
    // The bare 7 is not an object and must be skipped: four entries give three rows, and the
    // failed backup moves up to the third.
    json::array rows{backupRow(1, "full_1.sql.gz", "completed"),
                     backupRow(2, "db_2.sql.gz", "running"), json::value(7),
                     backupRow(3, "db_3.sql.gz", "failed")};
    // Each pass builds a desk of its own, so the request counts start from zero.
    for (const bool rights : {true, false}) {
        BackupDesk d;
        d.server.on("GET", kBackupDashboard, Reply::ok(backupDashboard(rows)));
        d.open(0, rights ? kBackupRights : QStringList());
        QTRY_VERIFY(d.shown(u"backupTable"_s));
        auto *table = d.shown<WebTable>(u"backupTable"_s);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->cellText(0, 2), u"2.00 KB"_s);
        QCOMPARE(table->cellText(1, 3), u"Đang chạy"_s);
        QVERIFY(d.shown(u"statSize"_s)->accessibleName().endsWith(u": 1.20 GB"_s));
        // Only the completed backup can be downloaded, and that needs no right. Deleting is
        // offered for all three statuses, but only to those who hold the right.
        QCOMPARE(d.shownCount(u"downloadBackup"_s), 1);
        QCOMPARE(d.shownCount(u"deleteBackup"_s), rights ? 3 : 0);
        QCOMPARE(d.shown(u"toCreate"_s) != nullptr, rights);
        if (rights) {
            d.click(u"toCreate"_s);
            QTRY_VERIFY(d.shown(u"runBackup"_s));
            // Switching to the form uses what is already loaded and sends no second request.
            QCOMPARE(d.server.requestsTo("GET", kBackupDashboard).size(), 1);
        }
    }
}

void BackupPageTest::downloadSavesAndNumbersRepeats()
{
    BackupDesk d;
    json::array rows{backupRow(4, "full_4.sql.gz", "completed")};
    d.server.on("GET", kBackupDashboard, Reply::ok(backupDashboard(rows)));
    // Without a file name in the answer the row's own name is used.
    d.server.on("GET", u"/api/v1/backup/4/download"_s,
                Reply::raw("BACKUP", "application/octet-stream"));
    d.open(0);
    QTRY_VERIFY(d.shown(u"downloadBackup"_s));
    const QString folder = QDir(d.home.path()).filePath(u"Downloads"_s);
    d.click(u"downloadBackup"_s);
    const QString first = QDir(folder).filePath(u"full_4.sql.gz"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu vào "_s + first);
    QFile saved(first);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The body is saved byte for byte; unlike the other replies it is not wrapped in JSON.
    QCOMPARE(saved.readAll(), QByteArray("BACKUP"));
    // A backup of the system is for its owner alone.
    QCOMPARE(saved.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::Permissions());
    // Looks the button up on each try and tests for null first, as it is out of sight while the
    // download runs.
    QTRY_VERIFY(d.shown<QAbstractButton>(u"downloadBackup"_s) &&
                d.shown<QAbstractButton>(u"downloadBackup"_s)->isEnabled());
    letTimePass(std::chrono::seconds(6));
    d.click(u"downloadBackup"_s);
    // The number goes before the last suffix only, so full_4.sql.gz becomes full_4.sql (1).gz and
    // the first file is kept.
    QTRY_COMPARE(noticeText(), u"Đã lưu vào "_s + QDir(folder).filePath(u"full_4.sql (1).gz"_s));
}

void BackupPageTest::downloadDisablesTheList()
{
    BackupDesk d;
    json::array rows{backupRow(5, "a.sql.gz", "completed"), backupRow(6, "b.sql.gz", "completed")};
    d.server.on("GET", kBackupDashboard, Reply::ok(backupDashboard(rows)));
    // Held so that the busy state can be examined, and a failure so that the way back is covered
    // too.
    d.server.on("GET", u"/api/v1/backup/6/download"_s,
                Reply::fail(u"Không tìm thấy file"_s, 404).held());
    d.open(0);
    QTRY_COMPARE(d.shownCount(u"downloadBackup"_s), 2);
    d.click(u"downloadBackup"_s, 1);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QTRY_VERIFY(d.shown(u"downloadProgress"_s));
    // The downloading row shows progress in place of its button, so of two buttons one remains:
    // that of the other row, which is disabled.
    QCOMPARE(d.shownCount(u"downloadBackup"_s), 1);
    QVERIFY(!d.shown<QAbstractButton>(u"downloadBackup"_s)->isEnabled());
    for (int i = 0; i < 2; ++i)
        QVERIFY(!d.shown<QAbstractButton>(u"deleteBackup"_s, i)->isEnabled());
    d.server.release();
    QTRY_COMPARE(noticeText(), u"Không tìm thấy file"_s);
    // A failed download must give back everything it took: both buttons, no progress, and deletion
    // enabled.
    QTRY_COMPARE(d.shownCount(u"downloadBackup"_s), 2);
    QVERIFY(!d.shown(u"downloadProgress"_s));
    QVERIFY(d.shown<QAbstractButton>(u"deleteBackup"_s)->isEnabled());
}

void BackupPageTest::downloadThatCannotBeWritten()
{
    BackupDesk d;
    // A file where the Downloads folder should be.
    QFile blocker(QDir(d.home.path()).filePath(u"Downloads"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    json::array rows{backupRow(4, "full_4.sql.gz", "completed")};
    d.server.on("GET", kBackupDashboard, Reply::ok(backupDashboard(rows)));
    d.server.on("GET", u"/api/v1/backup/4/download"_s,
                Reply::raw("BACKUP", "application/octet-stream")
                    .withHeader("Content-Disposition", "attachment; filename=\"x.sql.gz\""));
    d.open(0);
    QTRY_VERIFY(d.shown(u"downloadBackup"_s));
    d.click(u"downloadBackup"_s);
    QTRY_VERIFY(noticeText().startsWith(u"Không lưu được file: "_s));
    // The message is shown as an ordinary notice, without the error style.
    QVERIFY(!noticeIsError());
    QTRY_VERIFY(d.shown<QAbstractButton>(u"downloadBackup"_s) &&
                d.shown<QAbstractButton>(u"downloadBackup"_s)->isEnabled());
}

void BackupPageTest::deleteAsksThenReloads()
{
    BackupDesk d;
    json::array rows{backupRow(9, "old.sql.gz", "failed")};
    d.server.on("GET", kBackupDashboard, Reply::ok(backupDashboard(rows)));
    // Two replies for one route are used in turn: the first deletion is refused and the second
    // succeeds.
    d.server.on("DELETE", u"/api/v1/backup/9"_s, Reply::fail(u"Không xóa được"_s));
    d.server.on("DELETE", u"/api/v1/backup/9"_s, Reply::ok());
    d.open(0);
    QTRY_VERIFY(d.shown(u"deleteBackup"_s));

    d.click(u"deleteBackup"_s);
    QTRY_VERIFY(d.shown<QDialog>(u"confirmDialog"_s));
    QCOMPARE(d.shown<QDialog>(u"confirmDialog"_s)->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa file old.sql.gz? Thao tác này không hoàn tác được."_s);
    d.click(u"confirmNo"_s);
    QTRY_VERIFY(!d.shown<QDialog>(u"confirmDialog"_s));
    // Answering no must send nothing. The round trip comes first, so that a request sent by
    // mistake would have arrived before the list is checked.
    d.roundTrip();
    QVERIFY(d.server.requestsTo("DELETE", u"/api/v1/backup/9"_s).isEmpty());

    d.click(u"deleteBackup"_s);
    QTRY_VERIFY(d.shown<QDialog>(u"confirmDialog"_s));
    d.click(u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Không xóa được"_s);
    // A refused deletion changes nothing on the server, so the list is not loaded again; the count
    // rises to 2 only after the one that succeeds.
    QCOMPARE(d.server.requestsTo("GET", kBackupDashboard).size(), 1);

    QTRY_VERIFY(d.shown(u"deleteBackup"_s));
    d.click(u"deleteBackup"_s);
    QTRY_VERIFY(d.shown<QDialog>(u"confirmDialog"_s));
    d.click(u"confirmYes"_s);
    QTRY_COMPARE(d.server.requestsTo("GET", kBackupDashboard).size(), 2);
}

void BackupPageTest::startSwitchesToTheList()
{
    BackupDesk d;
    d.server.on("GET", kBackupDashboard, Reply::ok(backupDashboard(json::array{})));
    d.server.on("POST", kBackupRun, Reply::ok(json::object{{"filename", "db_10.sql.gz"}}).held());
    d.open(1);
    QTRY_VERIFY(d.shown(u"runBackup"_s));
    // The dashboard is loaded even when the page opens on the form. Waiting for this first request
    // makes the later count of 2 mean a reload.
    QTRY_COMPARE(d.server.requestsTo("GET", kBackupDashboard).size(), 1);
    chooseText(d.shown<QComboBox>(u"backupType"_s), u"backupType"_s, u"Database Only"_s);
    d.click(u"runBackup"_s);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // The reply is still held, so the page is caught in the middle of a run: the flag is set and
    // the button disabled with its busy text.
    QVERIFY(d.page->running());
    QTRY_VERIFY(d.shown<WebButton>(u"runBackup"_s));
    auto *busy = d.shown<WebButton>(u"runBackup"_s);
    QVERIFY(!busy->isEnabled());
    QCOMPARE(busy->text(), u"Đang chạy…"_s);
    d.server.release();
    QTRY_COMPARE(noticeText(), u"Đã tạo backup: db_10.sql.gz"_s);
    // Success moves the user to the list, which is then loaded again to include the new backup.
    QCOMPARE(d.page->tab(), 0);
    QTRY_COMPARE(d.server.requestsTo("GET", kBackupDashboard).size(), 2);
    QTRY_VERIFY(!d.page->running());
    const auto sent = d.server.requestsTo("POST", kBackupRun);
    QCOMPARE(sent.size(), 1);
    // The label chosen in the form, Database Only, is sent as the value database.
    QCOMPARE(asStr(member(*sent[0].json, "backup_type")), u"database"_s);
}

void BackupPageTest::failedStartStillReloads()
{
    BackupDesk d;
    d.server.on("GET", kBackupDashboard, Reply::ok(backupDashboard(json::array{})));
    d.server.on("POST", kBackupRun, Reply::fail(u"Đang có backup chạy"_s));
    d.open(1);
    QTRY_VERIFY(d.shown(u"runBackup"_s));
    QTRY_COMPARE(d.server.requestsTo("GET", kBackupDashboard).size(), 1);
    d.click(u"runBackup"_s);
    QTRY_COMPARE(noticeText(), u"Đang có backup chạy"_s);
    // The list is reloaded after a failure as well, but the page stays on the form, ready for
    // another attempt.
    QTRY_COMPARE(d.server.requestsTo("GET", kBackupDashboard).size(), 2);
    QTRY_VERIFY(!d.page->running());
    QCOMPARE(d.page->tab(), 1);
    QTRY_VERIFY(d.shown<QAbstractButton>(u"runBackup"_s) &&
                d.shown<QAbstractButton>(u"runBackup"_s)->isEnabled());
    // Nothing was chosen in the form, so this is its default type.
    QCOMPARE(asStr(member(*d.server.requestsTo("POST", kBackupRun)[0].json, "backup_type")),
             u"full"_s);
}

void BackupPageTest::startOutlivesTheNormalLimit()
{
    BackupDesk d;
    // The reply below takes 600 ms, four times this limit, so the start can succeed only if it
    // runs under a limit of its own. The dashboard reply is not delayed and fits the short one.
    d.api.setTimeLimits(std::chrono::milliseconds(150), std::chrono::milliseconds(150));
    d.server.on("GET", kBackupDashboard, Reply::ok(backupDashboard(json::array{})));
    d.server.on("POST", kBackupRun,
                Reply::ok(json::object{{"filename", "full_11.sql.gz"}}).withDelay(600));
    d.open(1);
    QTRY_VERIFY(d.shown(u"runBackup"_s));
    d.click(u"runBackup"_s);
    QTRY_COMPARE(noticeText(), u"Đã tạo backup: full_11.sql.gz"_s);
    // The real limit is too long to wait out, so its size is checked directly.
    QVERIFY(BackupRepository::runTimeout >= std::chrono::minutes(15));
}

void BackupPageTest::createTabWithoutRight()
{
    BackupDesk d;
    d.server.on("GET", kBackupDashboard, Reply::ok(backupDashboard(json::array{})));
    // The empty braces give an empty list of rights in place of the default.
    d.open(1, {});
    QTRY_COMPARE(d.server.requestsTo("GET", kBackupDashboard).size(), 1);
    // Without the right the form stays visible with a hint, its type selector is disabled and the
    // start button is absent.
    QVERIFY(d.shown(u"createHint"_s));
    QVERIFY(!d.shown<QComboBox>(u"backupType"_s)->isEnabled());
    QVERIFY(!d.shown(u"runBackup"_s));
}

// Widgets need a QApplication, which this macro provides.
QTEST_MAIN(BackupPageTest)
#include "backup_page_test.moc"
