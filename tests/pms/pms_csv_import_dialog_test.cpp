/*
 * Drives the CSV import dialog through its widgets, as a user would, against a test server, and
 * checks the request sent, the notice shown and the yes or no handed back to the opener. Each case
 * builds its own Fixture, whose start() launches the dialog's task and returns while it is still
 * open. From there a case waits for the dialog, picks a file from a prepared queue, presses a
 * button and waits for finished() before reading result(). Notices are read through global
 * helpers, so the Fixture clears any old one first.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "modules/pms/data/pms_csv_import_dialog.h"
#include "modules/pms/pms_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The last path segment is the key of the chosen kind, so the address that gets the request shows
// which kind was sent.
const QString kImportRooms = u"/api/v1/pms/data/import/rooms"_s;
const QString kImportTypes = u"/api/v1/pms/data/import/room_types"_s;

// The order matters: the first hotel is the one preselected when no usable id is given. Neither id
// is 9, the repository's current hotel, so a 5 or 6 in a request must come from the dialog.
QList<json::object> twoHotels()
{
    return {json::object{{"id", 5}, {"name", "Sông Hàn"}},
            json::object{{"id", 6}, {"name", "Biển Xanh"}}};
}

// Room types come first and are therefore preselected; a test that wants rooms from this list has
// to switch.
PmsCsvTypes roomKinds()
{
    return {{u"room_types"_s, u"Loại phòng"_s}, {u"rooms"_s, u"Phòng"_s}};
}

// Takes the file by value, so the coroutine frame owns it and does not depend on the captures of
// the lambda that calls it. It never suspends, so the answer is ready at once.
QCoro::Task<std::optional<PickedFile>> answerPick(std::optional<PickedFile> file)
{
    co_return file;
}

// The name has a space and a non-ASCII letter, so comparing it on the server side also covers how
// the upload encodes file names.
const PickedFile kFile{u"phòng mới.csv"_s, "so_phong,loai\n101,Deluxe\n"_ba};

struct Fixture {
    Fixture()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api)
    {
        // Differs from both ids in twoHotels(), so a request that carried the current hotel
        // instead of the chosen one would be noticed.
        repo.setHotelId(9);
        host.resize(900, 700);
        host.show();
        // noticeText() is not tied to a Fixture; a notice left by the previous case could
        // otherwise be taken for this one's.
        hideSnack();
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Stands in for the system file picker. Each call records the extensions asked for and takes
    // the next queued answer; an empty queue answers nullopt, the same as a queued cancel. The
    // lambda holds this, so the Fixture must outlive the dialog.
    PickFileFunction picker()
    {
        return [this](QStringList extensions) {
            askedExtensions << extensions;
            std::optional<PickedFile> next;
            if (!picks.isEmpty())
                next = picks.takeFirst();
            return answerPick(std::move(next));
        };
    }

    // Does not wait for the dialog to appear: callers wait for dialog() to be visible before they
    // touch its fields. The state is made first because the driving task writes its outcome there.
    void start(PmsCsvTypes types, qint64 initialHotelId = 0,
               QList<json::object> hotels = twoHotels())
    {
        state = std::make_shared<testsupport::TaskState<bool>>();
        const PmsCsvImportHost h{.widget = &host, .alive = life};
        driver.emplace(testsupport::drive<bool>(showPmsCsvImportDialog(h, &repo, std::move(hotels),
                                                                       std::move(types),
                                                                       initialHotelId, picker()),
                                                state));
    }

    // Looked up anew on each call instead of being cached, so a dialog that is already deleted
    // gives null, not a dangling pointer.
    PmsCsvImportDialog *dialog() const
    {
        return host.findChild<PmsCsvImportDialog *>(u"pmsCsvImportDialog"_s);
    }
    // Gives null when the dialog is absent, when no child has the name, or when the child is not a
    // T. Tests use that last step to check that a field is missing.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        PmsCsvImportDialog *d = dialog();
        return d ? d->findChild<T *>(name) : nullptr;
    }
    void choose(const QString &boxName, const QString &label)
    {
        chooseText(find<QComboBox>(boxName), boxName, label);
    }
    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
    // On its round mark: a wide choice does not react to a click far right of its text.
    void choose(const QString &radioName)
    {
        // A failed QVERIFY2 leaves this helper only; the calling test is marked as failed but runs
        // on.
        auto *radio = find<QRadioButton>(radioName);
        QVERIFY2(radio, qPrintable(radioName));
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        QVERIFY(radio->isChecked());
    }
    void pick(std::optional<PickedFile> file)
    {
        // Queued before the click, since the picker may be called while the click is still being
        // handled. The count is also read before it: from 0 asked, the wait ends at 1.
        picks << file;
        const qsizetype asked = askedExtensions.size();
        click(u"pickCsvButton"_s);
        QTRY_COMPARE(askedExtensions.size(), asked + 1);
    }
    // A picked file is input: leaving asks first, and the question is answered yes.
    void dropAfterAsking()
    {
        QDialog *question = nullptr;
        // The lookup sits inside the condition so that it is repeated on every try until the
        // question exists and is shown.
        QTRY_VERIFY((question = host.findChild<QDialog *>(u"confirmDialog"_s)) &&
                    question->isVisible());
        // The opener must not get its answer while the question is still open.
        QVERIFY(!finished());
        pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    }
    bool finished() const { return state && state->done; }
    // False also covers a task that has not ended or gave no value, so a check for false means
    // something only after finished().
    bool result() const { return state && state->value.value_or(false); }
    QString fileLabel() const
    {
        // Reads the tooltip, not the visible text. An empty string means the label or the dialog
        // is missing; with no file picked the label still has a text of its own.
        auto *label = find<QLabel>(u"pickedFileName"_s);
        return label ? label->toolTip() : QString();
    }

    // Declaration order is construction order: the client needs the server's address and the
    // repository needs the client. Destruction runs the other way round.
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    QWidget host;
    // Stands for the caller being alive; the number in it has no meaning. Resetting it plays a
    // caller that has gone away.
    std::shared_ptr<int> life = std::make_shared<int>(0);
    QList<std::optional<PickedFile>> picks;
    QList<QStringList> askedExtensions;
    std::shared_ptr<testsupport::TaskState<bool>> state;
    // Empty until start(). Declared last so that it is destroyed first, before the host, the queue
    // and the repository that a running dialog uses.
    std::optional<QCoro::Task<>> driver;
};

// Returns the first part with that name, or null. The pointer goes into r.parts, so the request
// must stay alive while it is used.
const MultipartPart *part(const RecordedRequest &r, const QString &name)
{
    for (const MultipartPart &p : r.parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

// part() stops at the first match and would hide a field sent twice; counting shows it.
int partCount(const RecordedRequest &r, const QString &name)
{
    int n = 0;
    for (const MultipartPart &p : r.parts)
        n += p.name == name ? 1 : 0;
    return n;
}

} // namespace

// Qt Test finds the cases as private slots. A slot ending in _data fills a table and its namesake
// runs once per row: three times for startingValues, six for resultAndNotice.
class PmsCsvImportDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sendsTheChosenKindHotelAndFile();
    void startingValues_data();
    void startingValues();
    void importNeedsFileAndHotel();
    void resultAndNotice_data();
    void resultAndNotice();
    void refusalKeepsTheFile();
    void lostAnswerIsNotSentAgain();
    void callerGoneWhileSendingShowsNothing();
};

// Kind, hotel and duplicate handling are all moved off their starting values, so a dialog that
// ignored a choice and sent its defaults would fail here.
void PmsCsvImportDialogTest::sendsTheChosenKindHotelAndFile()
{
    Fixture f;
    f.server.on(
        "POST", kImportRooms,
        Reply::ok(json::object{{"imported", 2}, {"updated", 0}, {"message", "Đã nhập 2 dòng"}}));
    f.start(roomKinds());
    QTRY_VERIFY(f.dialog() && f.dialog()->isVisible());
    QCOMPARE(f.find<QComboBox>(u"importTypeField"_s)->currentText(), u"Loại phòng"_s);
    f.choose(u"importTypeField"_s, u"Phòng"_s);
    f.choose(u"importHotelField"_s, u"Biển Xanh"_s);
    f.choose(u"duplicateUpdate"_s);
    f.pick(kFile);
    QCOMPARE(f.askedExtensions.first(), QStringList{u"csv"_s});
    f.click(u"importSubmitButton"_s);
    QTRY_VERIFY(f.finished());
    QVERIFY(f.result());

    const QList<RecordedRequest> sent = f.server.requestsTo("POST", kImportRooms);
    QCOMPARE(sent.size(), 1);
    const RecordedRequest &r = sent.first();
    const MultipartPart *file = part(r, u"csv_file"_s);
    QVERIFY(file);
    QCOMPARE(file->fileName, kFile.name);
    QCOMPARE(file->data, kFile.bytes);
    // The chosen hotel replaces the current one the scope would add.
    QCOMPARE(partCount(r, u"hotel_id"_s), 1);
    QCOMPARE(QString::fromUtf8(part(r, u"hotel_id"_s)->data), u"6"_s);
    QCOMPARE(QString::fromUtf8(part(r, u"duplicate_action"_s)->data), u"update"_s);
    QCOMPARE(noticeText(), u"Đã nhập 2 dòng"_s);
    QVERIFY(!noticeIsError());
}

void PmsCsvImportDialogTest::startingValues_data()
{
    QTest::addColumn<qint64>("initialHotelId");
    QTest::addColumn<bool>("twoKinds");
    QTest::addColumn<QString>("hotel");
    QTest::addColumn<QString>("path");
    QTest::newRow("given hotel") << qint64(6) << true << u"Biển Xanh"_s << kImportTypes;
    QTest::newRow("none given: first hotel") << qint64(0) << true << u"Sông Hàn"_s << kImportTypes;
    // This row also has a single kind, which covers the dialog without a kind field: the request
    // must still go to the rooms address.
    QTest::newRow("below zero: first hotel")
        << qint64(-4) << false << u"Sông Hàn"_s << kImportRooms;
}

void PmsCsvImportDialogTest::startingValues()
{
    QFETCH(qint64, initialHotelId);
    QFETCH(bool, twoKinds);
    QFETCH(QString, hotel);
    QFETCH(QString, path);
    Fixture f;
    f.server.on("POST", path, Reply::ok(json::object{{"message", "ok"}}));
    f.start(twoKinds ? roomKinds() : PmsCsvTypes{{u"rooms"_s, u"rooms"_s}}, initialHotelId);
    QTRY_VERIFY(f.dialog() && f.dialog()->isVisible());
    QCOMPARE(f.find<QComboBox>(u"importTypeField"_s) != nullptr, twoKinds);
    QCOMPARE(f.find<QComboBox>(u"importHotelField"_s)->currentText(), hotel);
    QVERIFY(f.find<QRadioButton>(u"duplicateSkip"_s)->isChecked());
    f.pick(kFile);
    f.click(u"importSubmitButton"_s);
    QTRY_VERIFY(f.finished());
    // Kept by value because the list is a temporary and part() returns pointers into the request.
    const RecordedRequest r = f.server.requestsTo("POST", path).value(0);
    QCOMPARE(QString::fromUtf8(part(r, u"duplicate_action"_s)->data), u"skip"_s);
    // Turns the expected name back into its id in twoHotels(): "Biển Xanh" gives 6, "Sông Hàn"
    // gives 5.
    QCOMPARE(QString::fromUtf8(part(r, u"hotel_id"_s)->data),
             hotel == u"Biển Xanh" ? u"6"_s : u"5"_s);
}

// Two separate dialogs, each lacking one of the two things needed: the first starts without a
// file, the second has a file but no hotel to choose.
void PmsCsvImportDialogTest::importNeedsFileAndHotel()
{
    {
        Fixture f;
        f.start(roomKinds());
        QTRY_VERIFY(f.dialog() && f.dialog()->isVisible());
        auto *submit = f.find<QPushButton>(u"importSubmitButton"_s);
        QVERIFY(!submit->isEnabled());
        QCOMPARE(f.fileLabel(), u"Chưa chọn file"_s);
        f.pick(std::nullopt);
        QVERIFY(!submit->isEnabled());
        f.pick(kFile);
        QVERIFY(submit->isEnabled());
        QCOMPARE(f.fileLabel(), kFile.name);
        // Cancelling the picker keeps the file picked before; picking again replaces it.
        f.pick(std::nullopt);
        QCOMPARE(f.fileLabel(), kFile.name);
        f.pick(PickedFile{u"khac.csv"_s, "a\n"_ba});
        QCOMPARE(f.fileLabel(), u"khac.csv"_s);
        f.click(u"importCancelButton"_s);
        f.dropAfterAsking();
        QTRY_VERIFY(f.finished());
        QVERIFY(!f.result());
        // Counts requests to any address, so opening, picking and cancelling must not reach the
        // server at all.
        QVERIFY(f.server.requests().isEmpty());
    }
    {
        Fixture f;
        f.start(roomKinds(), 0, {});
        QTRY_VERIFY(f.dialog() && f.dialog()->isVisible());
        f.pick(kFile);
        QVERIFY(!f.find<QPushButton>(u"importSubmitButton"_s)->isEnabled());
        // Escape has to lead to the same question as the cancel button, not close the dialog
        // directly.
        QTest::keyClick(f.dialog(), Qt::Key_Escape);
        f.dropAfterAsking();
        QTRY_VERIFY(f.finished());
        QVERIFY(!f.result());
        QVERIFY(f.server.requests().isEmpty());
    }
}

// The result is yes when at least one row was imported or updated, and refused rows do not change
// that: 0 imported and 3 updated gives yes, 1 imported with two errors gives yes, 0 and 0 gives
// no. Missing counts act as zero.
void PmsCsvImportDialogTest::resultAndNotice_data()
{
    QTest::addColumn<json::object>("reply");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("lines");
    const json::array errors{json::object{{"row", 4}, {"message", "Thiếu số phòng"}},
                             json::object{{"row", 7}, {"message", "Loại phòng không tồn tại"}}};
    // Each line is built from the row number and message of one error, in the order of the reply:
    // row 4 with its message becomes "Dòng 4: Thiếu số phòng".
    const QStringList errorLines{u"Dòng 4: Thiếu số phòng"_s,
                                 u"Dòng 7: Loại phòng không tồn tại"_s};
    QTest::newRow("imported") << json::object{{"imported", 3}, {"updated", 0}, {"message", "Xong"}}
                              << true << QStringList();
    QTest::newRow("updated only") << json::object{{"imported", 0},
                                                  {"updated", 3},
                                                  {"message", "Xong"}}
                                  << true << QStringList();
    QTest::newRow("nothing changed")
        << json::object{{"imported", 0}, {"updated", 0}, {"message", "Xong"}} << false
        << QStringList();
    QTest::newRow("counts absent") << json::object{{"message", "Xong"}} << false << QStringList();
    QTest::newRow("some rows refused")
        << json::object{{"imported", 1}, {"updated", 0}, {"message", "Xong"}, {"errors", errors}}
        << true << errorLines;
    QTest::newRow("every row refused")
        << json::object{{"imported", 0}, {"updated", 0}, {"message", "Xong"}, {"errors", errors}}
        << false << errorLines;
}

void PmsCsvImportDialogTest::resultAndNotice()
{
    QFETCH(json::object, reply);
    QFETCH(bool, result);
    QFETCH(QStringList, lines);
    Fixture f;
    f.server.on("POST", kImportRooms, Reply::ok(reply));
    f.start({{u"rooms"_s, u"rooms"_s}});
    QTRY_VERIFY(f.dialog() && f.dialog()->isVisible());
    f.pick(kFile);
    f.click(u"importSubmitButton"_s);
    QTRY_COMPARE(noticeText(), u"Xong"_s);
    // The notice text is the same in all rows; refused rows alone turn it into an error, even when
    // other rows were imported.
    QCOMPARE(noticeIsError(), !lines.isEmpty());
    if (!lines.isEmpty()) {
        QWidget *errorsDialog = nullptr;
        QTRY_VERIFY((errorsDialog = f.host.findChild<QWidget *>(u"importErrorsDialog"_s)) &&
                    errorsDialog->isVisible());
        QStringList shown;
        for (QLabel *l : errorsDialog->findChildren<QLabel *>(u"importErrorLine"_s))
            shown << l->text();
        // Compares whole lists, so a missing, extra or reordered line fails as well as a wrong
        // text.
        QCOMPARE(shown, lines);
        // The opener hears back only after the list is closed.
        QVERIFY(!f.finished());
        auto *close = errorsDialog->findChild<QPushButton *>(u"importErrorsClose"_s);
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
    }
    QTRY_VERIFY(f.finished());
    QCOMPARE(f.result(), result);
}

// A refused import stays in the dialog with the file picked; cancelling then gives no.
void PmsCsvImportDialogTest::refusalKeepsTheFile()
{
    Fixture f;
    f.server.on("POST", kImportRooms, Reply::fail(u"File CSV không hợp lệ"_s, 422));
    f.start({{u"rooms"_s, u"rooms"_s}});
    QTRY_VERIFY(f.dialog() && f.dialog()->isVisible());
    f.pick(kFile);
    f.click(u"importSubmitButton"_s);
    QTRY_COMPARE(noticeText(), u"File CSV không hợp lệ"_s);
    QVERIFY(noticeIsError());
    QVERIFY(f.dialog() && f.dialog()->isVisible());
    QCOMPARE(f.fileLabel(), kFile.name);
    // The button works again after the refusal, so the user can retry without picking the file
    // anew.
    QVERIFY(f.find<QAbstractButton>(u"importSubmitButton"_s)->isEnabled());
    f.click(u"importCancelButton"_s);
    f.dropAfterAsking();
    QTRY_VERIFY(f.finished());
    QVERIFY(!f.result());
    // One request in total: the refused import was not repeated on its own, and cancelling sent
    // nothing.
    QCOMPARE(f.server.requestsTo("POST", kImportRooms).size(), 1);
    QVERIFY(!f.host.findChild<QWidget *>(u"importErrorsDialog"_s));
}

// The rows may have been imported: the dialog closes at once, so "Nhập" cannot send them again,
// and the opener reloads.
void PmsCsvImportDialogTest::lostAnswerIsNotSentAgain()
{
    Fixture f;
    f.server.on("POST", kImportRooms, Reply::ok(json::object{}).dropBeforeAnswer());
    f.start({{u"rooms"_s, u"rooms"_s}});
    QTRY_VERIFY(f.dialog() && f.dialog()->isVisible());
    f.pick(kFile);
    f.click(u"importSubmitButton"_s);
    QTRY_VERIFY(f.finished());
    // Only the ending is compared, the part that warns that the change may have been saved; what
    // comes before it is left open.
    QVERIFY(noticeText().endsWith(u"Thay đổi có thể đã được lưu."_s));
    QVERIFY(f.result());
    QCOMPARE(f.server.requestsTo("POST", kImportRooms).size(), 1);
}

// The reply reports 4 imported rows, which would normally give a notice and a yes. With the caller
// gone, the task must still end, but with no and without a notice.
void PmsCsvImportDialogTest::callerGoneWhileSendingShowsNothing()
{
    Fixture f;
    f.server.on("POST", kImportRooms,
                Reply::ok(json::object{{"imported", 4}, {"message", "Xong"}}).held());
    f.start({{u"rooms"_s, u"rooms"_s}});
    QTRY_VERIFY(f.dialog() && f.dialog()->isVisible());
    f.pick(kFile);
    f.click(u"importSubmitButton"_s);
    // The request must have reached the server before the caller goes away; otherwise the case
    // would test a send that never started.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.life.reset();
    f.server.release();
    // Waits until the client has no answer outstanding. Checking for a notice earlier would pass
    // merely because the reply had not arrived yet.
    QTRY_VERIFY(noAnswerOut(f.api));
    QTRY_VERIFY(f.finished());
    QVERIFY(!f.result());
    QVERIFY(!currentSnack());
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(PmsCsvImportDialogTest)
#include "pms_csv_import_dialog_test.moc"
