/*
 * Drives the CRM goals list in a window against a scripted server and checks both what the user
 * sees and which requests went out. Each test builds a GoalsWindow, registers replies by method
 * and path, and only then waits with the QTRY macros, which run the event loop so the page can
 * load. Several replies for one route are served in order, and the last one goes on serving later
 * requests. Held replies let a test look at the page between a request and its answer. The count
 * from lists() includes the first load, so a reload shows up as 2.
 */
#include "projects_fixture.h"

#include "modules/crm/goals/goal_check_in.h"
#include "modules/crm/goals/goals_page.h"
#include "support/client_wait.h"

#include <QPlainTextEdit>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace crmrecords;

namespace {

const QString kGoals = u"/api/v1/crm/goals"_s;
const QString kLookups = u"/api/v1/crm/goals/lookups"_s;
// The default rights of a GoalsWindow. The rights test swaps them for goals.edit alone, which must
// hide check-in and delete but keep edit.
const QStringList kGoalRights{u"goals.create"_s, u"goals.edit"_s, u"goals.delete"_s,
                              u"goals.checkin"_s};

// Builds one list row. The defaults give an active goal at 40 percent that is not overdue, so a
// check-in can be offered on it.
json::object goalRow(qint64 id, const char *status = "active", json::value progress = 40)
{
    return {{"id", id},
            {"title", "Doanh thu quý 4 đạt 2 tỷ"},
            {"type", "goal"},
            {"overdue", false},
            {"staff_name", "Trần Thị Mai"},
            {"progress", std::move(progress)},
            {"status", status},
            {"due_date", "2026-12-31"}};
}

// The status id active gets the name that the list shows in column 3; the row itself carries only
// the id. The type okr is absent here, yet titleBadges expects a badge for it.
json::object goalLookups()
{
    return {{"types", json::array{json::object{{"id", "goal"}, {"name", "Mục tiêu"}},
                                  json::object{{"id", "kpi"}, {"name", "KPI"}}}},
            {"statuses", json::array{json::object{{"id", "active"}, {"name", "Đang thực hiện"}}}},
            {"parents", json::array{}},
            {"staff", json::array{json::object{{"id", 8}, {"name", "Trần Thị Mai"}}}},
            {"units", json::array{"VNĐ", "khách", "%"}}};
}

struct GoalsWindow : RecordListWindow<GoalsPage> {
    explicit GoalsWindow(QStringList rights = kGoalRights)
        : RecordListWindow(kGoals, std::move(rights), u"goals"_s)
    {
    }
    // The check-in dialog's fields once it is open.
    QDialog *checkIn() const { return dialog(u"goalCheckIn"_s); }
    // Dereferences checkIn(), so wait for the dialog before calling it. The notes field needs
    // QPlainTextEdit named explicitly, because findChild returns null when the type does not
    // match.
    template<typename W = QLineEdit>
    W *checkInField(const QString &name) const
    {
        return checkIn()->findChild<W *>(name);
    }
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data instead fills the table of rows
// for the slot it is named after. The tests build a new window for each run, so request counts
// start afresh.
class GoalsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookupsAndFirstPageTogether();
    void createWaitsForLookups();
    void failedLookupsDisableCreateForTheVisit();
    void titleBadges_data();
    void titleBadges();
    void progressColours_data();
    void progressColours();
    void checkInOfferedOnActiveGoalsOnly_data();
    void checkInOfferedOnActiveGoalsOnly();
    void checkInSendsWhatWasTyped_data();
    void checkInSendsWhatWasTyped();
    void checkInCancelledSendsNothing();
    void failedCheckInKeepsTheList();
    void lostCheckInHeldUntilTheListAnswered();
    void editFetchesTheGoal();
    void failedFetchBeforeEditIsReported();
    void deleteAsksThenReloads();
};

void GoalsPageTest::lookupsAndFirstPageTogether()
{
    GoalsWindow f;
    // Holding this answer stops the page between its two requests, so the table can be seen before
    // the lookups are in.
    f.server.on("GET", kLookups, Reply::ok(goalLookups()).held());
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(1)}, 1));
    // The list does not wait for the lookups.
    QTRY_VERIFY(f.table());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requestsTo("GET", kLookups).size(), 1);
    QVERIFY(!f.page->hasLookups());
    f.server.release();
    QTRY_VERIFY(f.page->hasLookups());
    QCOMPARE(f.table()->cellText(0, 1), u"Trần Thị Mai"_s);
    QCOMPARE(f.table()->cellText(0, 3), u"Đang thực hiện"_s);
    QCOMPARE(f.table()->cellText(0, 4), u"2026-12-31"_s);
    // Reloads ask for the list alone.
    f.press(u"reloadButton"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.server.requestsTo("GET", kLookups).size(), 1);
}

// Create depends on the lookups: the button is disabled while their answer is held and enabled
// once it arrives, even with an empty list. A saved goal brings a notice and a second list load.
void GoalsPageTest::createWaitsForLookups()
{
    GoalsWindow f;
    f.server.on("GET", kLookups, Reply::ok(goalLookups()).held());
    f.server.on("GET", kGoals, pageReply(json::array{}, 0));
    QTRY_VERIFY(f.table());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.button(u"addGoalButton"_s)->isEnabled());
    f.server.release();
    QTRY_VERIFY(f.button(u"addGoalButton"_s)->isEnabled());
    f.server.on("POST", kGoals, Reply::ok(json::object{{"id", 9}}));
    f.press(u"addGoalButton"_s);
    QTRY_VERIFY(f.dialog(u"goalForm"_s));
    QDialog *form = f.dialog(u"goalForm"_s);
    QCOMPARE(form->windowTitle(), u"Thêm Mục tiêu"_s);
    form->findChild<QLineEdit *>(u"goalTitle"_s)->setText(u"Mục tiêu mới"_s);
    pressButton(form->findChild<QAbstractButton *>(u"goalFormSave"_s), u"goalFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Mục tiêu đã được tạo."_s);
    QTRY_COMPARE(f.lists().size(), 2);
}

// A reload does not repeat the failed lookups request, so create stays disabled while the list
// itself goes on working.
void GoalsPageTest::failedLookupsDisableCreateForTheVisit()
{
    GoalsWindow f;
    // Held so that the list arrives first; the failure must then join the table and not replace
    // it.
    f.server.on("GET", kLookups, Reply::fail(u"Không tải được danh mục"_s).held());
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(3)}, 1));
    f.server.on("GET", kGoals + u"/3"_s, Reply::ok(json::object{{"goal", goalRow(3)}}));
    QTRY_VERIFY(f.table());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.server.release();
    // The lookups' failure shows above the list that came first, as a failed load does.
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không tải được danh mục"_s);
    QVERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 1);
    QVERIFY(f.search()->isVisible());
    QVERIFY(!f.button(u"addGoalButton"_s)->isEnabled());
    f.press(u"reloadButton"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QTRY_VERIFY(f.label(u"errorText"_s).isEmpty());
    QTRY_VERIFY(f.table());
    QVERIFY(!f.button(u"addGoalButton"_s)->isEnabled());
    QCOMPARE(f.server.requestsTo("GET", kLookups).size(), 1);
    // Edit still fetches, then opens nothing.
    QVERIFY(f.cell(0, 5));
    f.press(u"editGoalButton"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kGoals + u"/3"_s).size(), 1);
    // Once no answer is outstanding, the fetched goal has had its chance to open the form, so the
    // absence checked next means something.
    QTRY_VERIFY(noAnswerOut(f.api));
    QVERIFY(!f.dialog(u"goalForm"_s));
}

// Values are stored as JSON text so that a row can choose the type as well as the value. Only a
// JSON true marks a goal overdue: 1 and the string "1" do not. A plain goal gets no type badge,
// while kpi and okr do.
void GoalsPageTest::titleBadges_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("overdue");
    QTest::addColumn<QString>("typeBadge");
    QTest::addColumn<bool>("overdueBadge");
    QTest::newRow("goal, on time")
        << QByteArray(R"("goal")") << QByteArray("false") << QString() << false;
    QTest::newRow("kpi, overdue") << QByteArray(R"("kpi")") << QByteArray("true") << u"KPI"_s
                                  << true;
    QTest::newRow("overdue as 1") << QByteArray(R"("goal")") << QByteArray("1") << QString()
                                  << false;
    QTest::newRow("overdue as text 1")
        << QByteArray(R"("okr")") << QByteArray(R"("1")") << u"OKR"_s << false;
}

void GoalsPageTest::titleBadges()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, overdue);
    QFETCH(QString, typeBadge);
    QFETCH(bool, overdueBadge);
    GoalsWindow f;
    json::object row = goalRow(1);
    // The parse result is dereferenced at once, so the data rows must hold valid JSON.
    row["type"] = *parseJson(type);
    row["overdue"] = *parseJson(overdue);
    f.server.on("GET", kLookups, Reply::ok(goalLookups()));
    f.server.on("GET", kGoals, pageReply(json::array{row}, 1));
    QTRY_VERIFY(f.table());
    QWidget *cell = f.cell(0, 0);
    QVERIFY(cell);
    auto *badge = cell->findChild<QLabel *>(u"goalTypeBadge"_s);
    // A missing badge counts as empty text, which is what the rows for a plain goal expect.
    QCOMPARE(badge ? badge->text() : QString(), typeBadge);
    auto *late = cell->findChild<QLabel *>(u"goalOverdueBadge"_s);
    QCOMPARE(bool(late), overdueBadge);
    if (late)
        QCOMPARE(late->text(), u"Quá hạn"_s);
}

// The rows sit on both sides of each limit: 49 is blue and 50 orange, 99 orange and 100 green. The
// 120 row shows that progress above 100 is kept and not cut back.
void GoalsPageTest::progressColours_data()
{
    QTest::addColumn<qint64>("percent");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("0") << 0LL << QColor(0x007BFF);
    QTest::newRow("49") << 49LL << QColor(0x007BFF);
    QTest::newRow("50") << 50LL << QColor(0xFF914D);
    QTest::newRow("99") << 99LL << QColor(0xFF914D);
    QTest::newRow("100") << 100LL << QColor(0x22C55E);
    QTest::newRow("120") << 120LL << QColor(0x22C55E);
}

void GoalsPageTest::progressColours()
{
    QFETCH(qint64, percent);
    QFETCH(QColor, colour);
    QCOMPARE(GoalProgressCell::fillColor(percent), colour);
    GoalsWindow f;
    f.server.on("GET", kLookups, Reply::ok(goalLookups()));
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(1, "active", percent)}, 1));
    QTRY_VERIFY(f.table());
    auto *cell = f.cell<GoalProgressCell>(0, 2);
    QVERIFY(cell);
    QCOMPARE(cell->percent(), percent);
    QCOMPARE(cell->accessibleName(), QString::number(percent) + u'%');
    // Painted 14 high at the bar's full width; the colour shows in the bar's middle.
    const QImage image = cell->grab().toImage();
    // Samples a twentieth of the way across: x = 10 in an image 200 wide. The fill must cover that
    // point even at 49 percent, the smallest row above zero.
    const QColor middle = image.pixelColor(image.width() / 20, image.height() / 2);
    // At 0 nothing is filled, so the pixel shows the grey track and not the blue that fillColor
    // returns for 0.
    if (percent == 0)
        QCOMPARE(middle, QColor(0xE9ECEF));
    else
        QCOMPARE(middle, colour);
}

// Check-in needs both the active status and the right. Edit is expected in every row, and delete
// follows the rights alone, whatever the status.
void GoalsPageTest::checkInOfferedOnActiveGoalsOnly_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("offered");
    QTest::newRow("active with the key") << u"active"_s << true << true;
    QTest::newRow("active without the key") << u"active"_s << false << false;
    QTest::newRow("completed") << u"completed"_s << true << false;
    QTest::newRow("cancelled") << u"cancelled"_s << true << false;
}

void GoalsPageTest::checkInOfferedOnActiveGoalsOnly()
{
    QFETCH(QString, status);
    QFETCH(bool, granted);
    QFETCH(bool, offered);
    GoalsWindow f(granted ? kGoalRights : QStringList{u"goals.edit"_s});
    f.server.on("GET", kLookups, Reply::ok(goalLookups()));
    // The temporary from toUtf8 lives until the end of this statement, so its pointer stays valid
    // while goalRow builds the row.
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(1, status.toUtf8().constData())}, 1));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    QCOMPARE(bool(f.button(u"checkInGoalButton"_s)), offered);
    QVERIFY(f.button(u"editGoalButton"_s));
    QCOMPARE(bool(f.button(u"deleteGoalButton"_s)), granted);
}

// A null progress leaves the prefilled 40 alone. Otherwise 55.5 is not a whole number and goes out
// as 0, " 150 " is trimmed but not capped, and -5 is sent as it is. In the current value a comma
// is the decimal mark, so 1,5 becomes 1.5, and the dots in 1.500.000 are read as grouping. An
// empty or unreadable current value leaves its key out of the body.
void GoalsPageTest::checkInSendsWhatWasTyped_data()
{
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("body");
    QTest::newRow("progress only")
        << QString() << QString() << QString() << uR"({"progress":40,"notes":""})"_s;
    QTest::newRow("decimal progress")
        << u"55.5"_s << u"1,5"_s << u"  Đã gặp khách  "_s
        << uR"({"progress":0,"current_value":1.5,"notes":"Đã gặp khách"})"_s;
    QTest::newRow("unreadable value left out")
        << u" 150 "_s << u"abc"_s << QString() << uR"({"progress":150,"notes":""})"_s;
    QTest::newRow("grouped money") << u"-5"_s << u"1.500.000"_s << QString()
                                   << uR"({"progress":-5,"current_value":1500000.0,"notes":""})"_s;
}

void GoalsPageTest::checkInSendsWhatWasTyped()
{
    QFETCH(QString, progress);
    QFETCH(QString, current);
    QFETCH(QString, notes);
    QFETCH(QString, body);
    GoalsWindow f;
    f.server.on("GET", kLookups, Reply::ok(goalLookups()));
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(6)}, 1));
    f.server.on("POST", kGoals + u"/6/check-in"_s, Reply::ok(json::object()));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    QCOMPARE(f.button(u"checkInGoalButton"_s)->toolTip(), u"Check-in"_s);
    f.press(u"checkInGoalButton"_s);
    QTRY_VERIFY(f.checkIn());
    QCOMPARE(f.checkInField(u"checkInProgress"_s)->text(), u"40"_s);
    // Tests for null and not for empty, since an empty text would be typed over the prefilled 40.
    if (!progress.isNull())
        f.checkInField(u"checkInProgress"_s)->setText(progress);
    f.checkInField(u"checkInCurrent"_s)->setText(current);
    f.checkInField<QPlainTextEdit>(u"checkInNotes"_s)->setPlainText(notes);
    pressButton(f.checkIn()->findChild<QAbstractButton *>(u"checkInSave"_s), u"checkInSave"_s);
    QTRY_COMPARE(noticeText(), u"Check-in thành công."_s);
    // The body is compared as text, so key order and number format count too: progress is a whole
    // number, the current value a decimal.
    QCOMPARE(f.server.requestsTo("POST", kGoals + u"/6/check-in"_s).last().bodyText(), body);
    QTRY_COMPARE(f.lists().size(), 2);
}

// Tries three ways out of the dialog in one window: the cancel button, Escape, and a click outside
// the card.
void GoalsPageTest::checkInCancelledSendsNothing()
{
    GoalsWindow f;
    f.server.on("GET", kLookups, Reply::ok(goalLookups()));
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(6)}, 1));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    for (int way = 0; way < 3; ++way) {
        f.press(u"checkInGoalButton"_s);
        QTRY_VERIFY(f.checkIn());
        // A QPointer because the dialog is destroyed within this pass of the loop; it then turns
        // null where a raw pointer would dangle.
        QPointer<QDialog> dialog = f.checkIn();
        if (way == 0)
            pressButton(dialog->findChild<QAbstractButton *>(u"checkInCancel"_s),
                        u"checkInCancel"_s);
        else if (way == 1)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2)); // beside the card
        QTRY_VERIFY(!f.checkIn());
        // Gone once its wait has ended: the next check-in can start.
        QTRY_VERIFY(!dialog);
    }
    // Only the reload pressed now loads the list again.
    f.press(u"reloadButton"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QTRY_VERIFY(noAnswerOut(f.api));
    // Counted again once nothing is in flight, so that a late extra load caused by a cancelled
    // dialog would be noticed.
    QCOMPARE(f.lists().size(), 2);
    QVERIFY(noticeText().isEmpty());
}

// A refused check-in shows the server's own message as an error and does not reload: the one list
// request is the first load.
void GoalsPageTest::failedCheckInKeepsTheList()
{
    GoalsWindow f;
    f.server.on("GET", kLookups, Reply::ok(goalLookups()));
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(6)}, 1));
    f.server.on("POST", kGoals + u"/6/check-in"_s, Reply::fail(u"Mục tiêu đã đóng"_s));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    f.press(u"checkInGoalButton"_s);
    QTRY_VERIFY(f.checkIn());
    pressButton(f.checkIn()->findChild<QAbstractButton *>(u"checkInSave"_s), u"checkInSave"_s);
    QTRY_COMPARE(noticeText(), u"Mục tiêu đã đóng"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(f.lists().size(), 1);
}

// A check-in whose answer was lost may have been made: its button stays held until the list
// loaded again, so the dialog cannot open on the old row and send it a second time.
void GoalsPageTest::lostCheckInHeldUntilTheListAnswered()
{
    GoalsWindow f;
    f.server.on("GET", kLookups, Reply::ok(goalLookups()));
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(6)}, 1));
    // The second list answer is held, which stops the page where the check-in is over but the row
    // is still the old one.
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(6, "active", 70)}, 1).held());
    f.server.on("POST", kGoals + u"/6/check-in"_s, Reply::ok(json::object()).dropBeforeAnswer());
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    f.press(u"checkInGoalButton"_s);
    QTRY_VERIFY(f.checkIn());
    pressButton(f.checkIn()->findChild<QAbstractButton *>(u"checkInSave"_s), u"checkInSave"_s);
    QTRY_VERIFY(!f.checkIn());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.button(u"checkInGoalButton"_s)->isEnabled());
    f.server.release();
    // The button can be missing while the table is replaced, so each attempt tests the pointer
    // before isEnabled.
    QTRY_VERIFY(f.button(u"checkInGoalButton"_s) && f.button(u"checkInGoalButton"_s)->isEnabled());
    QCOMPARE(f.server.requestsTo("POST", kGoals + u"/6/check-in"_s).size(), 1);
}

// Edit does not fill the form from the list row but fetches the goal first. The fetched title
// differs from the row's to prove which one is used, and only the fetched goal has a target_value.
void GoalsPageTest::editFetchesTheGoal()
{
    GoalsWindow f;
    f.server.on("GET", kLookups, Reply::ok(goalLookups()));
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(3)}, 1));
    json::object fetched = goalRow(3);
    fetched["title"] = "Tiêu đề từ máy chủ";
    fetched["target_value"] = 100;
    f.server.on("GET", kGoals + u"/3"_s, Reply::ok(json::object{{"goal", fetched}}));
    f.server.on("PATCH", kGoals + u"/3"_s, Reply::ok(json::object{{"id", 3}}));
    QTRY_VERIFY(f.table());
    // Without lookups edit opens no form, so they must be in before the button is pressed.
    QTRY_VERIFY(f.page->hasLookups());
    QVERIFY(f.cell(0, 5));
    f.press(u"editGoalButton"_s);
    QTRY_VERIFY(f.dialog(u"goalForm"_s));
    QDialog *form = f.dialog(u"goalForm"_s);
    QCOMPARE(form->windowTitle(), u"Chỉnh sửa Mục tiêu"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"goalTitle"_s)->text(), u"Tiêu đề từ máy chủ"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"goalTarget"_s)->text(), u"100.0"_s);
    pressButton(form->findChild<QAbstractButton *>(u"goalFormSave"_s), u"goalFormSave"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.server.requestsTo("PATCH", kGoals + u"/3"_s).size(), 1);
    // Unlike create, a saved edit brings no notice; the reload is the visible result.
    QVERIFY(noticeText().isEmpty());
}

void GoalsPageTest::failedFetchBeforeEditIsReported()
{
    GoalsWindow f;
    f.server.on("GET", kLookups, Reply::ok(goalLookups()));
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(3)}, 1));
    f.server.on("GET", kGoals + u"/3"_s, Reply::fail(u"Không tìm thấy mục tiêu"_s, 404));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    f.press(u"editGoalButton"_s);
    QTRY_COMPARE(noticeText(), u"Không tìm thấy mục tiêu"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"goalForm"_s));
}

// Delete first asks in a dialog that quotes the row's title. Answering yes sends the request, and
// success brings a notice and a second list load.
void GoalsPageTest::deleteAsksThenReloads()
{
    GoalsWindow f;
    f.server.on("GET", kLookups, Reply::ok(goalLookups()));
    f.server.on("GET", kGoals, pageReply(json::array{goalRow(3)}, 1));
    f.server.on("DELETE", kGoals + u"/3"_s, Reply::ok(nullptr));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    f.press(u"deleteGoalButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QVERIFY(visibleTexts(f.dialog(u"confirmDialog"_s), QString())
                .contains(u"Xóa mục tiêu \"Doanh thu quý 4 đạt 2 tỷ\"?"_s));
    f.answer(true);
    QTRY_COMPARE(noticeText(), u"Mục tiêu đã được xóa."_s);
    QTRY_COMPARE(f.lists().size(), 2);
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(GoalsPageTest)
#include "goals_page_test.moc"
