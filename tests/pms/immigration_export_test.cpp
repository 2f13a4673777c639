/*
 * Drives the immigration export dialog with real mouse and key events against a test server, and
 * checks the request, the saved file and the notice. Each test builds its own Desk, registers the
 * server's answer, opens the dialog and waits with the QTRY macros, because the network and the
 * coroutines need a running event loop. The done flag turns true only once the awaited dialog call
 * has returned, so it tells a finished export from one that leaves the dialog open. The notice is
 * shared by the whole process and is therefore hidden after each test.
 */
#include "core/base/api_client.h"
#include "core/base/file_save.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "modules/pms/frontdesk/immigration_export.h"
#include "modules/pms/pms_repository.h"
#include "support/client_wait.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/test_server.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kExport = u"/api/v1/pms/bookings/export-immigration"_s;
const QString kCsv = u"Họ tên,Ngày sinh,Quốc tịch,Hộ chiếu\nNguyễn An,1990-01-02,VN,B123\n"_s;

// The count is independent of kCsv, which always holds one guest row. exported(2) therefore shows
// that the notice takes its number from count and not from the rows.
Reply exported(qint64 count, const QString &filename = u"immigration.csv"_s)
{
    return Reply::ok(json::object{
        {"count", count}, {"filename", toJsonString(filename)}, {"csv", toJsonString(kCsv)}});
}

// Awaits the dialog call and then sets the flag. The shared_ptr is passed by value, so the
// coroutine frame keeps the flag alive even if the Desk that started it is gone.
QCoro::Task<> keep(QCoro::Task<> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

// Takes the addresses the program hands to the system's file browser.
class FolderOpener : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its method name, so open must stay a slot that takes one QUrl. The
    // registration holds for the whole process.
    FolderOpener() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    // Without this, later file addresses would still be directed at a destroyed object.
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// A window with the export opened over it; Downloads is under a fresh home folder.
struct Desk {
    explicit Desk(SaveTextFunction save = saveToDownloads)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api), save(std::move(save))
    {
        // Set before a dialog can open, so that saving lands in the temporary directory and not in
        // the real home folder. The change outlives the Desk, but the next Desk sets its own path
        // again.
        qputenv("HOME", home.path().toLocal8Bit());
        qunsetenv("USERPROFILE");
        repo.setHotelId(5);
        window->resize(900, 700);
        window->show();
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Starts the dialog call and stores its task without waiting for the end. The flag is cleared
    // first, because a Desk can open the dialog again and an old true would satisfy the next wait
    // at once. The returned pointer can be null, so the tests wait on dialog() instead.
    ImmigrationExport *open()
    {
        *done = false;
        task.emplace(keep(showImmigrationExport(window.get(), &repo, save), done));
        return dialog();
    }
    ImmigrationExport *dialog() const { return window->findChild<ImmigrationExport *>(); }
    // Gives null when the dialog is gone or has no such button, so a caller can test the result
    // before using it.
    WebButton *button(const QString &name) const
    {
        return dialog() ? dialog()->findChild<WebButton *>(name) : nullptr;
    }
    // Returns void because QVERIFY leaves its function with a bare return. The enabled check comes
    // first, since a click on a disabled button would do nothing and the cause would be hard to
    // see.
    void exportCsv()
    {
        WebButton *b = button(u"immigrationExportCsv"_s);
        QVERIFY(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString downloads() const { return home.filePath(u"Downloads"_s); }
    // Sorted by name, not by time of writing. The list is also empty when Downloads does not
    // exist.
    QStringList savedFiles() const { return QDir(downloads()).entryList(QDir::Files, QDir::Name); }

    // The order of these members matters: api takes the server's address and repo takes api.
    // Destruction runs backwards, so the window and a dialog still in it go before the repository,
    // client and server.
    QTemporaryDir home;
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    SaveTextFunction save;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    std::optional<QCoro::Task<>> task;
};

} // namespace

class ImmigrationExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, so a notice left by one case
    // cannot satisfy a check in the next.
    void cleanup() { hideSnack(); }
    void savesTheFileAndOffersItsFolder();
    void sameDayTwiceWritesTwoFiles();
    void dayWithoutGuestsWritesNothing_data();
    void dayWithoutGuestsWritesNothing();
    void saveFailureIsShown_data();
    void saveFailureIsShown();
    void serverFailureKeepsTheDialog();
    void busyWhileExporting();
    void pickedDayIsExported();
    void dayPickerRange();
    void closedBeforeTheAnswerShowsNothing();
};

void ImmigrationExportTest::savesTheFileAndOffersItsFolder()
{
    // Must be registered before the notice's action is clicked, or the folder would go to the
    // system's file browser.
    FolderOpener opener;
    Desk d;
    d.server.on("GET", kExport, exported(2, u"khai báo 2026-12-15.csv"_s));
    d.open();
    QTRY_VERIFY(d.dialog() && d.dialog()->isVisible());
    const QString today = isoDate(localToday());
    QCOMPARE(d.button(u"immigrationDay"_s)->label(), today);
    d.exportCsv();
    QTRY_VERIFY(*d.done);
    const RecordedRequest r = d.server.last();
    QCOMPARE(r.queryValue(u"hotel_id"_s), u"5"_s);
    QCOMPARE(r.queryValue(u"date"_s), today);

    // Saved under the server's name, its Vietnamese letters and blanks kept.
    QCOMPARE(d.savedFiles(), QStringList{u"khai báo 2026-12-15.csv"_s});
    const QString path = QDir(d.downloads()).filePath(d.savedFiles().first());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), kCsv);

    QCOMPARE(noticeText(), u"Đã lưu 2 khách vào %1"_s.arg(path));
    QVERIFY(!noticeIsError());
    auto *action = currentSnack()->findChild<QPushButton *>(u"snackAction"_s);
    QVERIFY(action);
    QCOMPARE(action->text(), u"Mở thư mục"_s);
    QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(opener.opened.size(), 1);
    // canonicalPath() resolves symbolic links, so two spellings of the same temporary folder
    // compare equal.
    QCOMPARE(QDir(opener.opened.first().toLocalFile()).canonicalPath(),
             QDir(d.downloads()).canonicalPath());
}

void ImmigrationExportTest::sameDayTwiceWritesTwoFiles()
{
    Desk d;
    d.server.on("GET", kExport, exported(1, u"immigration.csv"_s));
    // Both runs get the same text and the same suggested name, so the second save has to find
    // another name instead of overwriting.
    for (int run = 0; run < 2; ++run) {
        d.open();
        QTRY_VERIFY(d.dialog() && d.dialog()->isVisible());
        d.exportCsv();
        QTRY_VERIFY(*d.done);
        // dialog() searches by type under the window, so the first dialog must be gone before the
        // next run looks for its own.
        QTRY_VERIFY(!d.dialog());
    }
    // The second file's name is left open; only its content and its being a separate file are
    // checked. Because the list is sorted by name, it can stand at either index: if
    // immigration.csv is at 0 the last check takes 1, otherwise 0.
    const QStringList files = d.savedFiles();
    QCOMPARE(files.size(), 2);
    QVERIFY(files.contains(u"immigration.csv"_s));
    for (const QString &name : files) {
        QFile file(QDir(d.downloads()).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), kCsv);
    }
    // The notice names the second file.
    QVERIFY(noticeText().endsWith(
        QDir(d.downloads()).filePath(files.at(files.indexOf(u"immigration.csv"_s) == 0 ? 1 : 0))));
}

void ImmigrationExportTest::dayWithoutGuestsWritesNothing_data()
{
    // Each answer carries csv text, so the empty day has to be recognised by count alone: zero,
    // absent and not a number are treated alike. The parsed result is dereferenced, so a row must
    // be valid JSON.
    QTest::addColumn<QString>("answer");
    QTest::newRow("zero") << uR"({"count": 0, "filename": "a.csv", "csv": "x"})"_s;
    QTest::newRow("no count") << uR"({"filename": "a.csv", "csv": "x"})"_s;
    QTest::newRow("unreadable count")
        << uR"({"count": "nhiều", "filename": "a.csv", "csv": "x"})"_s;
}

void ImmigrationExportTest::dayWithoutGuestsWritesNothing()
{
    QFETCH(QString, answer);
    Desk d;
    d.server.on("GET", kExport, Reply::ok(*parseJson(answer.toUtf8())));
    d.open();
    QTRY_VERIFY(d.dialog() && d.dialog()->isVisible());
    d.exportCsv();
    const QString today = isoDate(localToday());
    QTRY_COMPARE(noticeText(), u"Không có khách nhận phòng ngày %1."_s.arg(today));
    QVERIFY(noticeIsError());
    QVERIFY(d.dialog()->isVisible());
    // The dialog call has not returned: an empty day is reported as an error but leaves the dialog
    // ready for another try.
    QVERIFY(!*d.done);
    QVERIFY(d.savedFiles().isEmpty());
    QVERIFY(d.button(u"immigrationExportCsv"_s)->isEnabled());
}

void ImmigrationExportTest::saveFailureIsShown_data()
{
    QTest::addColumn<bool>("blockFolder");
    QTest::addColumn<QString>("expected"); // empty: any file-system message after the prefix
    QTest::newRow("Downloads is a file") << true << QString();
    QTest::newRow("disk full") << false << u"Không lưu được file: Đĩa đầy"_s;
}

void ImmigrationExportTest::saveFailureIsShown()
{
    QFETCH(bool, blockFolder);
    QFETCH(QString, expected);
    // The co_return is never reached, but it makes the lambda a coroutine. The exception is then
    // stored in the task and rethrown where the task is awaited, as with a real save that fails
    // midway.
    auto failing = [](QString, QString) -> QCoro::Task<QString> {
        throw FileSaveError(u"Đĩa đầy"_s);
        co_return QString();
    };
    Desk d(blockFolder ? SaveTextFunction(saveToDownloads) : SaveTextFunction(failing));
    // A plain file takes the place of the Downloads folder, so the real save function cannot write
    // inside it. It is made after the Desk, which owns the home folder.
    if (blockFolder) {
        QFile blocker(d.downloads());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    d.server.on("GET", kExport, exported(3));
    d.open();
    QTRY_VERIFY(d.dialog() && d.dialog()->isVisible());
    d.exportCsv();
    QTRY_VERIFY(noticeText().startsWith(u"Không lưu được file: "_s));
    if (!expected.isEmpty())
        QCOMPARE(noticeText(), expected);
    else
        QVERIFY(noticeText().size() > u"Không lưu được file: "_s.size());
    QVERIFY(noticeIsError());
    QVERIFY(d.dialog()->isVisible());
    QVERIFY(!*d.done);
    WebButton *csv = d.button(u"immigrationExportCsv"_s);
    QVERIFY(csv->isEnabled());
    QCOMPARE(csv->text(), u"Xuất CSV"_s);
}

void ImmigrationExportTest::serverFailureKeepsTheDialog()
{
    Desk d;
    // The server's message is expected unchanged, without the prefix that save failures get.
    d.server.on("GET", kExport, Reply::fail(u"Chưa chọn khách sạn"_s, 400));
    d.open();
    QTRY_VERIFY(d.dialog() && d.dialog()->isVisible());
    d.exportCsv();
    QTRY_COMPARE(noticeText(), u"Chưa chọn khách sạn"_s);
    QVERIFY(noticeIsError());
    QVERIFY(d.dialog()->isVisible());
    QVERIFY(d.button(u"immigrationExportCsv"_s)->isEnabled());
    QVERIFY(d.savedFiles().isEmpty());
}

void ImmigrationExportTest::busyWhileExporting()
{
    Desk d;
    // Held, so that the busy state lasts until release(). A count of 0 keeps the dialog open
    // afterwards, so the same button pointer can be checked again.
    d.server.on("GET", kExport, exported(0).held());
    d.open();
    QTRY_VERIFY(d.dialog() && d.dialog()->isVisible());
    d.exportCsv();
    WebButton *csv = d.button(u"immigrationExportCsv"_s);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.dialog()->busy());
    QCOMPARE(csv->text(), u"Đang xuất..."_s);
    QVERIFY(!csv->isEnabled());
    QVERIFY(!d.button(u"immigrationDay"_s)->isEnabled());
    QVERIFY(!d.dialog()->findChild<QPushButton *>(u"immigrationCancel"_s)->isEnabled());
    d.server.release();
    QTRY_VERIFY(!d.dialog()->busy());
    QCOMPARE(csv->text(), u"Xuất CSV"_s);
    QVERIFY(csv->isEnabled());
    QVERIFY(d.button(u"immigrationDay"_s)->isEnabled());
    QCOMPARE(d.server.requests().size(), 1);
}

void ImmigrationExportTest::pickedDayIsExported()
{
    Desk d;
    // A count of 0 keeps the dialog open and puts the day into the notice, so the date can be
    // checked there as well as in the query.
    d.server.on("GET", kExport, exported(0));
    d.open();
    QTRY_VERIFY(d.dialog() && d.dialog()->isVisible());
    const QString today = isoDate(localToday());

    // Cancelling the picker changes nothing.
    QTest::mouseClick(d.button(u"immigrationDay"_s), Qt::LeftButton);
    QTRY_VERIFY(d.dialog()->findChild<QDialog *>(u"datePicker"_s));
    auto *picker = d.dialog()->findChild<QDialog *>(u"datePicker"_s);
    QCOMPARE(picker->findChild<QCalendarWidget *>()->selectedDate(), localToday());
    picker->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2026, 10, 2));
    QTest::keyClick(picker, Qt::Key_Escape);
    // Wait until the cancelled picker is gone, or the next search could return it instead of the
    // new one.
    QTRY_VERIFY(!d.dialog()->findChild<QDialog *>(u"datePicker"_s));
    QCOMPARE(d.button(u"immigrationDay"_s)->label(), today);

    QTest::mouseClick(d.button(u"immigrationDay"_s), Qt::LeftButton);
    QTRY_VERIFY(d.dialog()->findChild<QDialog *>(u"datePicker"_s));
    picker = d.dialog()->findChild<QDialog *>(u"datePicker"_s);
    picker->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2026, 10, 2));
    picker->accept();
    QTRY_COMPARE(d.button(u"immigrationDay"_s)->label(), u"2026-10-02"_s);
    d.exportCsv();
    QTRY_COMPARE(noticeText(), u"Không có khách nhận phòng ngày 2026-10-02."_s);
    QCOMPARE(d.server.last().queryValue(u"date"_s), u"2026-10-02"_s);
}

void ImmigrationExportTest::dayPickerRange()
{
    Desk d;
    d.open();
    QTRY_VERIFY(d.dialog() && d.dialog()->isVisible());
    QTest::mouseClick(d.button(u"immigrationDay"_s), Qt::LeftButton);
    QTRY_VERIFY(d.dialog()->findChild<QCalendarWidget *>());
    auto *calendar = d.dialog()->findChild<QCalendarWidget *>();
    QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
    // One day before the minimum. The check accepts any date from 2020-01-01 on, so both clamping
    // and keeping the former selection pass.
    calendar->setSelectedDate(QDate(2019, 12, 31));
    QVERIFY(calendar->selectedDate() >= QDate(2020, 1, 1));
}

void ImmigrationExportTest::closedBeforeTheAnswerShowsNothing()
{
    Desk d;
    // A count of 2 would save a file and show a notice if the answer were still handled, so
    // finding neither is a real result.
    d.server.on("GET", kExport, exported(2).held());
    d.open();
    QTRY_VERIFY(d.dialog() && d.dialog()->isVisible());
    d.exportCsv();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QTest::keyClick(d.dialog(), Qt::Key_Escape);
    QTRY_VERIFY(*d.done);
    d.server.release();
    // The absence checks mean something only after this wait; made right after release() they
    // could pass before a late answer had any effect.
    QTRY_VERIFY(noAnswerOut(d.api));
    QVERIFY(!currentSnack());
    QVERIFY(d.savedFiles().isEmpty());
}

// The moc output is included here because classes with Q_OBJECT are defined in this .cpp, and it
// needs their full definitions first.
QTEST_MAIN(ImmigrationExportTest)
#include "immigration_export_test.moc"
