/*
 * Drives the reminder page against a scripted server and checks what the widgets show and which
 * requests go out. A test queues its replies with server.on before it opens a tab by index: 0
 * dashboard, 1 reminders, 2 categories, 3 settings. Loading and dialogs are asynchronous, so the
 * QTRY macros wait for a state before plain checks rely on it. Widgets are found by object name,
 * and where several share one, an index picks among them. The vocabulary and list tests call the
 * page's functions directly and need no server.
 */
#include "reminder_test_fixture.h"

#include "core/frames/lazy_tabs.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>

using namespace Qt::StringLiterals;
using namespace remindertest;

namespace {

// The rows vary the types on purpose: the id is a number, a text and missing, the priority a text,
// a number outside the known ones and missing, and the status likewise differs. Row 1 is the
// regular one; the other two show the fallbacks.
json::value reminderRows()
{
    return testjson::parsed(R"([
      {"id":1,"title":"Gia hạn giấy phép","category_name":"Pháp lý","repeat_type":"yearly",
       "next_occurrence_date":"2027-03-01","priority":"1","status":"1"},
      {"id":"2","title":"PCCC","repeat_type":"bogus","priority":7},
      {"title":"Không id","repeat_type":"by_interval","status":0}])");
}

} // namespace

// Each test that needs a page builds its own ReminderDesk, so queued replies, recorded requests
// and typed values do not carry over to the next.
class ReminderPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void vocabularies();
    void jlist_data();
    void jlist();
    void tabsLoadOnceWhenFirstShown();
    void initialTabIsClamped_data();
    void initialTabIsClamped();
    void errorLineStays();
    void dashboard();
    void listCellsAndRights();
    void rowButtonsComeWithTheRow();
    void deleteAsksAndKeepsTheDashboard();
    void testSend_data();
    void testSend();
    void categories();
    void categorySave();
    void settingsFilledOnceAndSaved();
    void settingsWithoutTheRight();
};

void ReminderPageTest::vocabularies()
{
    // A priority may come as text or as a number. An unknown number and null both take the normal
    // label and the grey colour rather than an empty cell.
    QCOMPARE(ReminderPage::_priorityLabel(json::value("1")), u"Khẩn cấp"_s);
    QCOMPARE(ReminderPage::priorityColor(json::value("1")), QColor::fromRgba(0xFFDC3545));
    QCOMPARE(ReminderPage::_priorityLabel(json::value(3)), u"Thấp"_s);
    QCOMPARE(ReminderPage::_priorityLabel(json::value(7)), u"Bình thường"_s);
    QCOMPARE(ReminderPage::_priorityLabel(json::value(nullptr)), u"Bình thường"_s);
    QCOMPARE(ReminderPage::priorityColor(json::value(7)), QColor::fromRgba(0xFF6C757D));
    QCOMPARE(ReminderPage::_repeatLabel(u"by_interval"_s), u"Theo số ngày"_s);
    QCOMPARE(ReminderPage::_repeatLabel(u"none"_s), u"Không lặp"_s);
    // An unknown or empty repeat type reads as yearly, whereas an unknown notice period, such as
    // 2w below, is shown as it came.
    QCOMPARE(ReminderPage::_repeatLabel(u"hourly"_s), u"Hàng năm"_s);
    QCOMPARE(ReminderPage::_repeatLabel(QString()), u"Hàng năm"_s);
    QCOMPARE(ReminderPage::_nbLabel(u"0d"_s), u"Đúng ngày"_s);
    QCOMPARE(ReminderPage::_nbLabel(u"2w"_s), u"2w"_s);
    // Colours: six digits opaque, three expanded, anything else grey.
    QCOMPARE(ReminderPage::_hexColor(u"#28a745"_s), QColor::fromRgba(0xFF28A745));
    QCOMPARE(ReminderPage::_hexColor(u"#fff"_s), QColor(Qt::white));
    // With eight digits the first pair is the alpha: 80ff0000 is red at about half opacity. The
    // leading # may be left out.
    QCOMPARE(ReminderPage::_hexColor(u"80ff0000"_s), QColor::fromRgba(0x80FF0000));
    QCOMPARE(ReminderPage::_hexColor(QString()), QColor::fromRgba(0xFF6C757D));
    // Colour names are not looked up, even those QColor itself would know.
    QCOMPARE(ReminderPage::_hexColor(u"red"_s), QColor::fromRgba(0xFF6C757D));
}

void ReminderPageTest::jlist_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("strs");
    QTest::newRow("list") << QByteArray(R"(["email","web"])") << QStringList{u"email"_s, u"web"_s};
    // A list may arrive packed in a JSON text; that text is parsed once more, so this row gives
    // the two entries 1d and 3d.
    QTest::newRow("text of a list")
        << QByteArray(R"("[\"1d\",\"3d\"]")") << QStringList{u"1d"_s, u"3d"_s};
    QTest::newRow("numbers in a list") << QByteArray("[1,2.5]") << QStringList{u"1"_s, u"2.5"_s};
    // A text that does not hold a list gives an empty list; it is not wrapped as a list of one
    // entry.
    QTest::newRow("plain text") << QByteArray(R"("email")") << QStringList{};
    QTest::newRow("empty text") << QByteArray(R"("")") << QStringList{};
    QTest::newRow("text of an object") << QByteArray(R"("{\"a\":1}")") << QStringList{};
    QTest::newRow("number") << QByteArray("5") << QStringList{};
    QTest::newRow("missing") << QByteArray("null") << QStringList{};
}

void ReminderPageTest::jlist()
{
    QFETCH(QByteArray, value);
    QFETCH(QStringList, strs);
    QCOMPARE(ReminderPage::_strs(testjson::parsed(value.constData())), strs);
}

void ReminderPageTest::tabsLoadOnceWhenFirstShown()
{
    ReminderDesk d;
    d.server.on("GET", kCategoriesPath, Reply::ok(json::array{}));
    d.server.on("GET", kDashboardPath, Reply::ok(json::object{}));
    d.open(2);
    QTRY_VERIFY(d.table(u"categoriesTable"_s));
    // One request in all: the tab that is shown has loaded and the other three have asked for
    // nothing.
    QCOMPARE(d.server.requests().size(), 1);
    d.page->frame()->setCurrent(0);
    QTRY_VERIFY(d.shown(u"bucket_today"_s));
    d.page->frame()->setCurrent(2);
    QTRY_VERIFY(d.table(u"categoriesTable"_s));
    // The categories tab was shown twice, yet its count stays at one: a tab that has loaded keeps
    // its content.
    QCOMPARE(d.sent("GET", kCategoriesPath).size(), 1);
    QCOMPARE(d.sent("GET", kDashboardPath).size(), 1);
}

void ReminderPageTest::initialTabIsClamped_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("path");
    // With four tabs the valid indexes are 0 to 3, so -1 becomes 0 and 9 becomes 3. The path tells
    // which tab really loaded.
    QTest::newRow("-1") << -1 << 0 << kDashboardPath;
    QTest::newRow("1") << 1 << 1 << kRemindersPath;
    QTest::newRow("9") << 9 << 3 << kSettingsPath;
}

void ReminderPageTest::initialTabIsClamped()
{
    QFETCH(int, initial);
    QFETCH(int, shown);
    QFETCH(QString, path);
    ReminderDesk d;
    d.server.on("GET", path, Reply::ok());
    d.open(initial);
    // Waiting for the request proves that the clamped tab was loaded and not merely selected.
    QTRY_COMPARE(d.sent("GET", path).size(), 1);
    QCOMPARE(d.page->frame()->current(), shown);
    QStringList labels;
    for (int i = 0; i < d.page->frame()->tabBar()->count(); ++i)
        labels << d.page->frame()->tabBar()->tabText(i);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE(labels, (QStringList{u"Dashboard"_s, u"Lịch nhắc"_s, u"Danh mục"_s, u"Cấu hình"_s}));
}

void ReminderPageTest::errorLineStays()
{
    ReminderDesk d;
    // Replies for the same method and path are used in the order they were queued: the first
    // dashboard load fails with 500, the second succeeds.
    d.server.on("GET", kDashboardPath, Reply::fail(u"Máy chủ bận"_s, 500));
    d.server.on("GET", kRemindersPath, Reply::ok(json::array{}));
    d.server.on("GET", kDashboardPath, Reply::ok(json::object{}));
    d.open(0);
    QTRY_COMPARE(d.errorLine(), u"Máy chủ bận"_s);
    // The failed tab is still in its loading state below the error line, since no content came to
    // replace it.
    QVERIFY(d.loading());
    d.page->frame()->setCurrent(1);
    QTRY_VERIFY(d.table(u"remindersTable"_s));
    // Going back starts a second load, because the first one failed. A tab that had loaded would
    // not ask again.
    d.page->frame()->setCurrent(0);
    QTRY_VERIFY(d.shown(u"bucket_today"_s));
    // The later success does not clear the error line.
    QCOMPARE(d.errorLine(), u"Máy chủ bận"_s);
    QCOMPARE(d.sent("GET", kDashboardPath).size(), 2);
}

void ReminderPageTest::dashboard()
{
    ReminderDesk d;
    // The answer is irregular on purpose: a total given as text, a number among today's reminders,
    // a text in place of the 3d list, and no 7d or 30d at all.
    d.server.on("GET", kDashboardPath, Reply::ok(testjson::parsed(R"({
        "counts":{"total":"12","active":9},
        "buckets":{"today":[{"title":"Giỗ Tổ","next_occurrence_date":"2027-04-16",
                             "category_name":"Lễ","priority":"1"}, 5],
                   "3d":"none",
                   "overdue":[{"title":"PCCC"}]}})")));
    d.open(0);
    QTRY_VERIFY(d.shown(u"bucket_today"_s));
    QStringList values;
    for (int i = 0; i < 3; ++i)
        values << d.shown<QLabel>(u"statValue"_s, i)->text();
    // The third card has no count in the answer and shows 0.
    QCOMPARE(values, (QStringList{u"12"_s, u"9"_s, u"0"_s}));
    // The cards stand in the bucket order, overdue last.
    QList<int> tops;
    for (const char *key : {"today", "3d", "7d", "30d", "overdue"})
        tops << d.shown(u"bucket_"_s + QString::fromLatin1(key))->y();
    QVERIFY(std::is_sorted(tops.begin(), tops.end()));
    QWidget *today = d.shown(u"bucket_today"_s);
    // Today's list has two entries, but the bare 5 is not an object and is skipped, so one
    // reminder is left.
    QCOMPARE(today->findChildren<QWidget *>(u"dueReminder"_s).size(), 1);
    QCOMPARE(today->findChild<QLabel *>(u"dueDetail"_s)->text(), u"2027-04-16 · Lễ"_s);
    QCOMPARE(today->findChild<QLabel *>(u"duePriority"_s)->text(), u"Khẩn cấp"_s);
    // A bucket with the wrong type and a missing one look the same: the card stays and shows its
    // empty mark.
    for (const char *key : {"3d", "7d", "30d"})
        QVERIFY(d.shown(u"bucket_"_s + QString::fromLatin1(key))
                    ->findChild<QLabel *>(u"bucketEmpty"_s));
    QWidget *overdue = d.shown(u"bucket_overdue"_s);
    // Without a date and a category only the separator is left, and the missing priority reads as
    // normal.
    QCOMPARE(overdue->findChild<QLabel *>(u"dueDetail"_s)->text(), u" · "_s);
    QCOMPARE(overdue->findChild<QLabel *>(u"duePriority"_s)->text(), u"Bình thường"_s);
}

void ReminderPageTest::listCellsAndRights()
{
    {
        // First case: the desk is opened without naming rights, and the add, edit, test and delete
        // buttons are all there.
        ReminderDesk d;
        d.server.on("GET", kRemindersPath, Reply::ok(reminderRows()));
        d.open(1);
        QTRY_VERIFY(d.table(u"remindersTable"_s));
        WebTable *t = d.table(u"remindersTable"_s);
        QCOMPARE(t->rowCount(), 3);
        QStringList first;
        for (int c = 0; c < 6; ++c)
            first << t->cellText(0, c);
        // The six text columns are title, category, repeat type, next date, priority and status;
        // the buttons follow in column 6.
        QCOMPARE(first, (QStringList{u"Gia hạn giấy phép"_s, u"Pháp lý"_s, u"Hàng năm"_s,
                                     u"2027-03-01"_s, u"Khẩn cấp"_s, u"Đang bật"_s}));
        // The second row shows the fallbacks: the repeat type bogus reads as yearly, priority 7 as
        // normal, and a missing status as switched off.
        QCOMPARE(t->cellText(1, 2), u"Hàng năm"_s);
        QCOMPARE(t->cellText(1, 4), u"Bình thường"_s);
        QCOMPARE(t->cellText(1, 5), u"Tắt"_s);
        QCOMPARE(t->cellText(2, 2), u"Theo số ngày"_s);
        QVERIFY(d.shown(u"addReminder"_s));
        // The row without an id offers no action: it would address reminder 0.
        QTRY_COMPARE(d.shownCount(u"editReminder"_s), 2);
        QCOMPARE(d.shownCount(u"testSendReminder"_s), 2);
        QCOMPARE(d.shownCount(u"deleteReminder"_s), 2);
        QCOMPARE(t->cellText(2, 0), u"Không id"_s);
    }
    {
        ReminderDesk d;
        d.server.on("GET", kRemindersPath, Reply::ok(reminderRows()));
        // With the delete right alone, the delete buttons remain and the other three kinds are
        // absent, not just disabled.
        d.open(1, {u"reminder.reminders.delete"_s});
        QTRY_VERIFY(d.table(u"remindersTable"_s));
        QVERIFY(!d.shown(u"addReminder"_s));
        QCOMPARE(d.shownCount(u"editReminder"_s), 0);
        QCOMPARE(d.shownCount(u"testSendReminder"_s), 0);
        QCOMPARE(d.shownCount(u"deleteReminder"_s), 2);
    }
    {
        ReminderDesk d;
        // An answer without data gives an empty table, not an error.
        d.server.on("GET", kRemindersPath, Reply::ok());
        d.open(1, {});
        QTRY_VERIFY(d.table(u"remindersTable"_s));
        QCOMPARE(d.table(u"remindersTable"_s)->rowCount(), 0);
        QVERIFY(d.table(u"remindersTable"_s)->findChild<QWidget *>() != nullptr);
    }
}

void ReminderPageTest::rowButtonsComeWithTheRow()
{
    json::array rows;
    // Enough rows that the last ones lie outside the visible part of the table.
    for (int i = 1; i <= 80; ++i)
        rows.push_back(json::object{{"id", i}, {"title", "Lịch " + std::to_string(i)}});
    ReminderDesk d;
    d.server.on("GET", kRemindersPath, Reply::ok(rows));
    d.open(1);
    QTRY_COMPARE(d.shownCount(u"editReminder"_s) > 0, true);
    // Rows below the fold have no buttons until they are painted or reached.
    QVERIFY(d.shownCount(u"editReminder"_s) < 80);
    WebTable *t = d.table(u"remindersTable"_s);
    // The last row and the action column. The cell widget exists already, but it is still a
    // placeholder without buttons.
    QWidget *last = t->cellWidget(79, 6);
    QVERIFY(last);
    QVERIFY(!last->findChild<QWidget *>(u"editReminder"_s));
    // The placeholder takes the Tab focus itself, so that the keyboard can reach a row that was
    // never painted; its accessible name stands in for the missing buttons.
    QCOMPARE(last->focusPolicy(), Qt::TabFocus);
    QCOMPARE(last->accessibleName(), u"Thao tác"_s);
    // Focusing the placeholder makes it build its buttons and hand the focus on to the first one,
    // edit. Without that hand-over the keyboard would stay on a bare container.
    last->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(last->findChild<QWidget *>(u"editReminder"_s));
    QCOMPARE(QApplication::focusWidget(), last->findChild<QWidget *>(u"editReminder"_s));
    QCOMPARE(last->findChildren<QAbstractButton *>().size(), 3);
    QCOMPARE(last->findChild<QAbstractButton *>(u"testSendReminder"_s)->accessibleName(),
             u"Gửi thử"_s);
}

void ReminderPageTest::deleteAsksAndKeepsTheDashboard()
{
    ReminderDesk d;
    d.server.on("GET", kDashboardPath, Reply::ok(json::object{}));
    // One reply is queued for the list although it is fetched twice: on opening the tab and after
    // the delete that succeeds.
    d.server.on("GET", kRemindersPath, Reply::ok(reminderRows()));
    // The first confirmed delete gets the refusal and the second the success. The dismissed one
    // sends nothing and so uses up neither reply.
    d.server.on("DELETE", u"/api/v1/reminder/reminders/2"_s, Reply::fail(u"Đang dùng"_s));
    d.server.on("DELETE", u"/api/v1/reminder/reminders/2"_s, Reply::ok());
    d.open(0);
    QTRY_VERIFY(d.shown(u"bucket_today"_s));
    d.page->frame()->setCurrent(1);
    // Index 1 is the second row, PCCC. Its id is the text "2" in the list, which still leads to
    // the path ending in /2.
    QTRY_VERIFY(d.shown(u"deleteReminder"_s, 1));
    // Dismissed: nothing is sent.
    d.click(u"deleteReminder"_s, 1);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    QCOMPARE(d.dialog(u"confirmDialog"_s)->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa lịch nhắc \"PCCC\"?"_s);
    d.click(u"confirmNo"_s);
    QTRY_VERIFY(!d.dialog(u"confirmDialog"_s));
    QVERIFY(d.sent("DELETE", u"/api/v1/reminder/reminders/2"_s).isEmpty());
    // Refused: the notice, the list as it was.
    d.click(u"deleteReminder"_s, 1);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    d.click(u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đang dùng"_s);
    // Still one fetch: a refused delete does not reload the list.
    QCOMPARE(d.sent("GET", kRemindersPath).size(), 1);
    // Done: the list reloads, the dashboard keeps its data.
    QTRY_VERIFY(d.shown(u"deleteReminder"_s, 1));
    d.click(u"deleteReminder"_s, 1);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    d.click(u"confirmYes"_s);
    QTRY_COMPARE(d.sent("GET", kRemindersPath).size(), 2);
    QTRY_VERIFY(d.table(u"remindersTable"_s));
    d.page->frame()->setCurrent(0);
    QTRY_VERIFY(d.shown(u"bucket_today"_s));
    QCOMPARE(d.sent("GET", kDashboardPath).size(), 1);
}

void ReminderPageTest::testSend_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("notice");
    // The channels are joined with a comma and a space in the order of the answer.
    QTest::newRow("two channels") << QByteArray(R"({"sent":["email","telegram"]})")
                                  << u"Đã gửi thử qua: email, telegram"_s;
    QTest::newRow("a text of a list")
        << QByteArray(R"({"sent":"[\"web\"]"})") << u"Đã gửi thử qua: web"_s;
    // The notice goes by the channels listed, not by the success of the request: an empty, missing
    // or unreadable list reads as a failed test.
    QTest::newRow("empty") << QByteArray(R"({"sent":[]})") << u"Gửi thử thất bại"_s;
    QTest::newRow("missing") << QByteArray("{}") << u"Gửi thử thất bại"_s;
    QTest::newRow("not a list") << QByteArray(R"({"sent":"email"})") << u"Gửi thử thất bại"_s;
}

void ReminderPageTest::testSend()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, notice);
    ReminderDesk d;
    d.server.on("GET", kRemindersPath, Reply::ok(reminderRows()));
    d.server.on("POST", u"/api/v1/reminder/reminders/1/test-send"_s,
                Reply::ok(testjson::parsed(answer.constData())));
    d.open(1);
    // The button has to be awaited, since it is made after the row.
    QTRY_VERIFY(d.shown(u"testSendReminder"_s));
    d.click(u"testSendReminder"_s);
    QTRY_COMPARE(noticeText(), notice);
    // The request carries an empty object, not an empty body.
    QCOMPARE(d.sent("POST", u"/api/v1/reminder/reminders/1/test-send"_s).first().bodyText(),
             u"{}"_s);
    // A test send changes nothing in the list, so it is not fetched again.
    QCOMPARE(d.sent("GET", kRemindersPath).size(), 1);
}

void ReminderPageTest::categories()
{
    ReminderDesk d;
    // Three colours to tell apart: a valid one, a text that is no colour, and none.
    d.server.on("GET", kCategoriesPath, Reply::ok(testjson::parsed(R"([
        {"id":1,"name":"Pháp lý","color":"#dc3545","icon":"fa-gavel"},
        {"id":2,"name":"Bảo trì","color":"xanh"},
        {"id":3,"name":"Khác"}])")));
    d.server.on("DELETE", u"/api/v1/reminder/categories/2"_s, Reply::ok());
    // The delete right for reminders also governs deleting categories.
    d.open(2, {u"reminder.reminders.delete"_s});
    QTRY_VERIFY(d.table(u"categoriesTable"_s));
    WebTable *t = d.table(u"categoriesTable"_s);
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->cellText(0, 2), u"fa-gavel"_s);
    // The colour column holds a widget, so its text is read from the label inside it and not with
    // cellText. The label shows what the server sent, even a word like xanh that names no colour.
    const auto colorText = [t](int row) {
        return t->cellWidget(row, 1)->findChild<QLabel *>(u"categoryColorText"_s)->text();
    };
    QCOMPARE(colorText(0), u"#dc3545"_s);
    QCOMPARE(colorText(1), u"xanh"_s);
    QCOMPARE(colorText(2), QString());
    QVERIFY(!d.shown(u"addCategory"_s));
    QCOMPARE(d.shownCount(u"editCategory"_s), 0);
    QCOMPARE(d.shownCount(u"deleteCategory"_s), 3);
    // The second row, whose id 2 appears in the DELETE path.
    d.click(u"deleteCategory"_s, 1);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    QCOMPARE(d.dialog(u"confirmDialog"_s)->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa danh mục \"Bảo trì\"?"_s);
    d.click(u"confirmYes"_s);
    // The second fetch shows that the list was reloaded after the delete.
    QTRY_COMPARE(d.sent("GET", kCategoriesPath).size(), 2);
    QCOMPARE(d.sent("DELETE", u"/api/v1/reminder/categories/2"_s).size(), 1);
}

void ReminderPageTest::categorySave()
{
    ReminderDesk d;
    d.server.on("GET", kCategoriesPath,
                Reply::ok(testjson::parsed(R"([{"id":"4","name":"Sinh nhật","color":""}])")));
    // Two answers for two clicks on save: the first is refused and the second accepted.
    d.server.on("POST", kCategoriesPath, Reply::fail(u"Tên trùng"_s));
    d.server.on("POST", kCategoriesPath, Reply::ok());
    d.server.on("PUT", u"/api/v1/reminder/categories/4"_s, Reply::ok());
    d.open(2);
    QTRY_VERIFY(d.shown(u"addCategory"_s));
    d.click(u"addCategory"_s);
    QTRY_VERIFY(d.dialog(u"categoryDialog"_s));
    // A new category starts with the default grey already filled in.
    QCOMPARE(d.shown<QLineEdit>(u"categoryColor"_s)->text(), u"#6c757d"_s);
    // The blanks around the name stay in the field but are trimmed in the request, as the two
    // checks below show.
    typeKeys(d.shown<QLineEdit>(u"categoryName"_s), u" Lễ hội "_s);
    d.click(u"dialogSave"_s);
    // Refused: the dialog stays with what was typed.
    QTRY_COMPARE(noticeText(), u"Tên trùng"_s);
    QVERIFY(d.dialog(u"categoryDialog"_s));
    QCOMPARE(d.shown<QLineEdit>(u"categoryName"_s)->text(), u" Lễ hội "_s);
    d.click(u"dialogSave"_s);
    QTRY_VERIFY(!d.dialog(u"categoryDialog"_s));
    // Both attempts were recorded; the last is the one that was accepted.
    QCOMPARE(d.sent("POST", kCategoriesPath).last().bodyText(),
             uR"({"name":"Lễ hội","color":"#6c757d","icon":""})"_s);
    QTRY_COMPARE(d.sent("GET", kCategoriesPath).size(), 2);
    // The save reloaded the list, so the edit button is awaited afresh before the click.
    QTRY_VERIFY(d.shown(u"editCategory"_s));
    d.click(u"editCategory"_s);
    QTRY_VERIFY(d.dialog(u"categoryDialog"_s));
    d.click(u"dialogSave"_s);
    // An existing id turns the save into a PUT on that category, where a new one is a POST.
    QTRY_COMPARE(d.sent("PUT", u"/api/v1/reminder/categories/4"_s).size(), 1);
    // Saving without a change still sends the default colour in place of the empty one, and an
    // empty text for the missing icon.
    QCOMPARE(d.sent("PUT", u"/api/v1/reminder/categories/4"_s).first().bodyText(),
             uR"({"name":"Sinh nhật","color":"#6c757d","icon":""})"_s);
    // Saving a category does not make the reminders tab load.
    QVERIFY(d.sent("GET", kRemindersPath).isEmpty());
}

void ReminderPageTest::settingsFilledOnceAndSaved()
{
    ReminderDesk d;
    // Two answers each for loading and saving: the second save succeeds and leads to the second
    // load, whose values differ so that the refill can be seen.
    d.server.on("GET", kSettingsPath,
                Reply::ok(testjson::parsed(R"({"is_active":"1","telegram_chat_id":"-100"})")));
    d.server.on("GET", kDashboardPath, Reply::ok(json::object{}));
    d.server.on("POST", kSettingsPath, Reply::fail(u"Token sai"_s));
    d.server.on("POST", kSettingsPath, Reply::ok());
    d.server.on("GET", kSettingsPath,
                Reply::ok(testjson::parsed(R"({"is_active":0,"has_bot_token":1})")));
    d.open(3);
    QTRY_VERIFY(d.shown(u"settingsActive"_s));
    QVERIFY(d.shown<QCheckBox>(u"settingsActive"_s)->isChecked());
    QCOMPARE(d.shown<QLineEdit>(u"settingsChatId"_s)->text(), u"-100"_s);
    // The token field starts empty, and only the placeholder tells whether a token is stored. This
    // answer does not report one.
    QCOMPARE(d.shown<QLineEdit>(u"settingsToken"_s)->text(), QString());
    QVERIFY(!d.shown<QLineEdit>(u"settingsToken"_s)->placeholderText().contains(u"đã lưu"_s));
    // Typed values survive a trip to another tab.
    d.shown<QCheckBox>(u"settingsActive"_s)->click();
    // The keys go after the text already there: -100 and 5 make -1005.
    typeKeys(d.shown<QLineEdit>(u"settingsChatId"_s), u"5"_s);
    d.page->frame()->setCurrent(0);
    QTRY_VERIFY(d.shown(u"bucket_today"_s));
    d.page->frame()->setCurrent(3);
    QTRY_VERIFY(d.shown(u"settingsActive"_s));
    QVERIFY(!d.shown<QCheckBox>(u"settingsActive"_s)->isChecked());
    QCOMPARE(d.shown<QLineEdit>(u"settingsChatId"_s)->text(), u"-1005"_s);
    typeKeys(d.shown<QLineEdit>(u"settingsToken"_s), u" 12:ab "_s);
    // Refused: everything typed stays, the token too.
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(noticeText(), u"Token sai"_s);
    // The pointer is tested first because the button may not be shown while the macro polls. The
    // wait until it is enabled again matters, since the same button is clicked a second time
    // below.
    QTRY_VERIFY(d.shown<QAbstractButton>(u"settingsSave"_s) &&
                d.shown<QAbstractButton>(u"settingsSave"_s)->isEnabled());
    QCOMPARE(d.shown<QLineEdit>(u"settingsToken"_s)->text(), u" 12:ab "_s);
    // The check box is sent as 0 or 1, not as a boolean, and the token loses its surrounding
    // blanks: " 12:ab " becomes 12:ab.
    QCOMPARE(d.sent("POST", kSettingsPath).first().bodyText(),
             uR"({"is_active":0,"telegram_chat_id":"-1005","telegram_bot_token":"12:ab"})"_s);
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình."_s);
    // A successful save loads the settings again, and the form is then refilled from that answer.
    QTRY_COMPARE(d.sent("GET", kSettingsPath).size(), 2);
    QTRY_VERIFY(d.shown<QLineEdit>(u"settingsToken"_s) &&
                d.shown<QLineEdit>(u"settingsToken"_s)->placeholderText().contains(u"đã lưu"_s));
    QCOMPARE(d.shown<QLineEdit>(u"settingsToken"_s)->text(), QString());
    // The second answer has no chat id, so the refill replaces the typed -1005 with an empty text.
    QCOMPARE(d.shown<QLineEdit>(u"settingsChatId"_s)->text(), QString());
    // An untouched token sends an empty text.
    d.server.on("POST", kSettingsPath, Reply::ok());
    d.server.on("GET", kSettingsPath, Reply::ok(json::object{{"has_bot_token", true}}));
    d.click(u"settingsSave"_s);
    QTRY_COMPARE(d.sent("POST", kSettingsPath).size(), 3);
    QCOMPARE(d.sent("POST", kSettingsPath).last().bodyText(),
             uR"({"is_active":0,"telegram_chat_id":"","telegram_bot_token":""})"_s);
}

void ReminderPageTest::settingsWithoutTheRight()
{
    ReminderDesk d;
    d.server.on("GET", kSettingsPath, Reply::ok());
    // A right that does not cover the settings: the form is still shown, but its fields are
    // disabled and the save button is absent.
    d.open(3, {u"reminder.reminders.create"_s});
    QTRY_VERIFY(d.shown(u"settingsActive"_s));
    QVERIFY(!d.shown<QCheckBox>(u"settingsActive"_s)->isChecked());
    QVERIFY(!d.shown(u"settingsActive"_s)->isEnabled());
    QVERIFY(!d.shown(u"settingsChatId"_s)->isEnabled());
    QVERIFY(!d.shown(u"settingsToken"_s)->isEnabled());
    QVERIFY(!d.shown(u"settingsSave"_s));
}

QTEST_MAIN(ReminderPageTest)
#include "reminder_page_test.moc"
