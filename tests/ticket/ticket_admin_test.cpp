/*
 * Tests the administration tabs of the ticket screen: departments, the three lookup lists
 * (priorities, statuses, services) and predefined replies. A TicketDesk is scripted with answers,
 * opened on a tab by number and driven by object names, as a user would do it. Saving is judged by
 * the exact text of the request and by the second GET that reloads the list; a refused save must
 * bring no reload. Answers scripted for the same path are given in turn, which is how a test lets
 * the first try fail and the next succeed.
 */
#include "ticket_test_fixture.h"

#include "core/frames/lazy_tabs.h"
#include "support/drawn_caption.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>

using namespace Qt::StringLiterals;
using namespace tickettest;

namespace {

const QString kDepartments = u"/api/v1/ticket/departments"_s;
const QString kStatuses = u"/api/v1/ticket/statuses"_s;
const QString kPredefined = u"/api/v1/ticket/predefined"_s;

// The order is fixed by the tab numbers: tab 3 is priorities, 4 statuses and 5 services, so a
// tab's path is found at its number less 3. `kStatuses` has to be defined above, since this list
// copies it at start-up.
const QStringList kLookupPaths{u"/api/v1/ticket/priorities"_s, kStatuses,
                               u"/api/v1/ticket/services"_s};

// Deliberately untidy data. The staff of department 1 hold a repeated 9, a text and a zero beside
// the valid ids, and department 2 has a text where a list belongs. The assignments are keyed by
// the department's id written as text.
json::object deptAnswer()
{
    return {{"departments",
             json::array{json::object{{"id", 1}, {"name", "Lễ tân"}, {"email", "le@ks.vn"}},
                         json::object{{"id", 2}, {"name", "Kỹ thuật"}, {"is_active", "0"}}}},
            {"staff_list", json::array{json::object{{"id", 9}, {"name", "Lan"}},
                                       json::object{{"id", 4}, {"name", "Hùng"}},
                                       json::object{{"id", 6}, {"name", "Mai & Hoa"}}}},
            {"assigned", json::object{{"1", json::array{9, "x", 0, 4, 9}}, {"2", "none"}}}};
}

// Selects what the field holds first, so that the typed text replaces it. Without this, editing a
// row would join the new name to the old one.
void typeInto(QLineEdit *field, const QString &text)
{
    field->selectAll();
    typeKeys(field, text);
}

} // namespace

class TicketAdminTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void departmentsTable();
    void departmentSaveKeepsInputOnRefusal();
    void staffAssignment();
    void deleteAsksAndReloadsItsList();
    void lookupBodies_data();
    void lookupBodies();
    void lookupColumnsAndColours();
    void closedSwitchShowsTheStoredValue();
    void rightsShowOnlyTheirControls();
    void predefinedReplies();
};

void TicketAdminTest::departmentsTable()
{
    TicketDesk d;
    d.server.on("GET", kDepartments, Reply::ok(deptAnswer()));
    d.open(2);
    QTRY_VERIFY(d.table(u"departmentsTable"_s));
    WebTable *t = d.table(u"departmentsTable"_s);
    QCOMPARE(t->rowCount(), 2);
    // Counts 9, "x", 0, 4 and the second 9: the column does not sort out invalid or repeated ids,
    // though the staff dialog does.
    QCOMPARE(t->cellText(0, 2), u"5"_s); // the length of the list as sent
    // The text "none" is no list, so it counts as no staff and is not an error.
    QCOMPARE(t->cellText(1, 2), u"0"_s);
    // Department 1 has no active flag, and here an absent flag reads as active; the text "0" below
    // reads as off.
    QCOMPARE(t->cellText(0, 3), u"Đang bật"_s);
    QCOMPARE(t->cellText(1, 3), u"Tắt"_s);
}

void TicketAdminTest::departmentSaveKeepsInputOnRefusal()
{
    TicketDesk d;
    d.server.on("GET", kDepartments, Reply::ok(deptAnswer()));
    // The first save is refused and the second accepted, both from the same open dialog.
    d.server.on("POST", kDepartments, Reply::fail(u"Tên trùng"_s));
    d.server.on("POST", kDepartments, Reply::ok());
    d.open(2);
    QTRY_VERIFY(d.shown(u"addDepartment"_s));
    d.click(u"addDepartment"_s);
    QTRY_VERIFY(d.dialog(u"departmentDialog"_s));
    QVERIFY(d.shown<QCheckBox>(u"deptActive"_s)->isChecked());
    typeInto(d.shown<QLineEdit>(u"deptName"_s), u"  Buồng phòng "_s);
    // Not a number: the accepted body carries sort_order 0.
    typeInto(d.shown<QLineEdit>(u"deptOrder"_s), u"abc"_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Tên trùng"_s);
    QVERIFY(d.dialog(u"departmentDialog"_s));
    // The field keeps the blanks as typed. Trimming is done for the request only, so a refusal
    // leaves the user's input untouched.
    QCOMPARE(d.shown<QLineEdit>(u"deptName"_s)->text(), u"  Buồng phòng "_s);
    // Nothing was stored, so the list must not have been asked for again.
    QCOMPARE(d.sent("GET", kDepartments).size(), 1);
    d.click(u"dialogSave"_s);
    QTRY_VERIFY(!d.dialog(u"departmentDialog"_s));
    QCOMPARE(d.sent("POST", kDepartments).last().bodyText(),
             uR"({"name":"Buồng phòng","email":"","sort_order":0,"is_active":1})"_s);
    QTRY_COMPARE(d.sent("GET", kDepartments).size(), 2);

    // Editing sends the row's id first; "0" as text reads as inactive.
    QTRY_VERIFY(d.shown(u"editDept"_s, 1));
    d.click(u"editDept"_s, 1);
    QTRY_VERIFY(d.dialog(u"departmentDialog"_s));
    QVERIFY(!d.shown<QCheckBox>(u"deptActive"_s)->isChecked());
    d.click(u"dialogSave"_s);
    // The third POST: one refused, one accepted, and this edit.
    QTRY_COMPARE(d.sent("POST", kDepartments).size(), 3);
    QCOMPARE(d.sent("POST", kDepartments).last().bodyText(),
             uR"({"id":2,"name":"Kỹ thuật","email":"","sort_order":0,"is_active":0})"_s);
}

void TicketAdminTest::staffAssignment()
{
    TicketDesk d;
    d.server.on("GET", kDepartments, Reply::ok(deptAnswer()));
    d.server.on("POST", u"/api/v1/ticket/departments/1/staff"_s, Reply::ok());
    d.open(2);
    QTRY_VERIFY(d.shown(u"deptStaff"_s));
    d.click(u"deptStaff"_s);
    QTRY_VERIFY(d.dialog(u"staffDialog"_s));
    QList<bool> ticked;
    for (int i = 0; i < 3; ++i)
        ticked << d.shown<QCheckBox>(u"staffCheck"_s, i)->isChecked();
    // Ticked are the ids in the department's list: Lan is 9 and Hùng is 4, while Mai & Hoa, 6, is
    // not in it.
    QCOMPARE(ticked, (QList<bool>{true, true, false}));
    // A name with "&" shows as it stands, with no shortcut made of it.
    QCheckBox *shared = d.shown<QCheckBox>(u"staffCheck"_s, 2);
    QCOMPARE(drawnCaption(shared->text()), u"Mai & Hoa"_s);
    QCOMPARE(shared->accessibleName(), u"Mai & Hoa"_s);
    // The ids are sent in the order they were ticked. The list starts as 9, 4 once the text, the
    // zero and the repeat are gone. Ticking Mai gives 9, 4, 6, unticking Lan 4, 6, and ticking her
    // again 4, 6, 9.
    d.click(u"staffCheck"_s, 2); // Mai, 6
    d.click(u"staffCheck"_s, 0); // Lan off
    d.click(u"staffCheck"_s, 0); // and on again: now after Mai
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.sent("POST", u"/api/v1/ticket/departments/1/staff"_s).size(), 1);
    QCOMPARE(d.sent("POST", u"/api/v1/ticket/departments/1/staff"_s).last().bodyText(),
             uR"({"staff_ids":[4,6,9]})"_s);
    QTRY_COMPARE(d.sent("GET", kDepartments).size(), 2);

    // Cancelling sends nothing.
    QTRY_VERIFY(d.shown(u"deptStaff"_s, 1));
    d.click(u"deptStaff"_s, 1);
    QTRY_VERIFY(d.dialog(u"staffDialog"_s));
    // Department 2 has no usable list, so Lan, who is ticked for department 1, is not ticked here.
    QCOMPARE(d.shown<QCheckBox>(u"staffCheck"_s, 0)->isChecked(), false);
    QTest::keyClick(d.dialog(u"staffDialog"_s), Qt::Key_Escape);
    QTRY_VERIFY(!d.dialog(u"staffDialog"_s));
    // The first load, the one save and its reload. Escape added neither a save nor another load.
    QCOMPARE(d.server.requests().size(), 3);
}

void TicketAdminTest::deleteAsksAndReloadsItsList()
{
    TicketDesk d;
    // The id comes as the text "4" and still has to lead to the right address when the row is
    // deleted.
    d.server.on("GET", kStatuses,
                Reply::ok(json::array{json::object{{"id", "4"}, {"name", "Chờ"}}}));
    d.server.on("DELETE", u"/api/v1/ticket/statuses/4"_s, Reply::ok());
    d.open(4);
    QTRY_VERIFY(d.shown(u"deleteLookup"_s));
    d.click(u"deleteLookup"_s);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    QCOMPARE(d.dialog(u"confirmDialog"_s)->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa \"Chờ\"?"_s);
    d.click(u"confirmYes"_s);
    // The reload follows the deletion, so once the second GET is seen the DELETE can be counted
    // without waiting.
    QTRY_COMPARE(d.sent("GET", kStatuses).size(), 2);
    QCOMPARE(d.sent("DELETE", u"/api/v1/ticket/statuses/4"_s).size(), 1);
}

// Each row gives the tab, the stored entry as JSON text and the exact body expected after the name
// is typed anew. New entries show the defaults: priorities and statuses start with different
// colours, and a service has neither colour nor sort order. The edited status shows values put in
// order: the texts "8", "2" and "1" become numbers, and an empty colour becomes the status
// default.
void TicketAdminTest::lookupBodies_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("row"); // empty: a new row
    QTest::addColumn<QString>("body");
    QTest::newRow("new priority")
        << 3 << QByteArray()
        << uR"({"name":"Gấp","color":"#64748b","sort_order":0,"is_active":1})"_s;
    QTest::newRow("new status")
        << 4 << QByteArray()
        << uR"({"name":"Gấp","color":"#22c55e","sort_order":0,"is_default":0,"is_closed":0})"_s;
    QTest::newRow("new service") << 5 << QByteArray() << uR"({"name":"Gấp","is_active":1})"_s;
    QTest::newRow("edited status")
        << 4
        << QByteArray(
               R"({"id":"8","name":"Xong","color":"","sort_order":"2","is_default":1,"is_closed":"1"})")
        << uR"({"id":8,"name":"Gấp","color":"#22c55e","sort_order":2,"is_default":1,"is_closed":1})"_s;
    QTest::newRow("edited service, inactive")
        << 5 << QByteArray(R"({"id":3,"name":"Spa","is_active":0})")
        << uR"({"id":3,"name":"Gấp","is_active":0})"_s;
}

void TicketAdminTest::lookupBodies()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, row);
    QFETCH(QString, body);
    TicketDesk d;
    const QString path = kLookupPaths.at(kind - 3);
    json::array rows;
    // The text is parsed and taken without a check, so a row written in the data table must be
    // valid JSON. With no row the list stays empty and the dialog is opened by the add button.
    if (!row.isEmpty())
        rows.push_back(*parseJson(row));
    d.server.on("GET", path, Reply::ok(rows));
    d.server.on("POST", path, Reply::ok());
    d.open(kind);
    const QString opener = row.isEmpty() ? u"addLookup"_s : u"editLookup"_s;
    QTRY_VERIFY(d.shown(opener));
    d.click(opener);
    QTRY_VERIFY(d.dialog(u"lookupDialog"_s));
    // The form follows the list: a service has no colour, and a status has no active flag, since
    // it carries the default and closed flags instead.
    QCOMPARE(d.shown(u"lookupColor"_s) != nullptr, kind != 5);
    QCOMPARE(d.shown(u"lookupActive"_s) != nullptr, kind != 4);
    // The blanks are dropped from the body. On an edit this also replaces the stored name.
    typeInto(d.shown<QLineEdit>(u"lookupName"_s), u" Gấp "_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.sent("POST", path).size(), 1);
    QCOMPARE(d.sent("POST", path).last().bodyText(), body);
    QTRY_COMPARE(d.sent("GET", path).size(), 2);
}

void TicketAdminTest::lookupColumnsAndColours()
{
    TicketDesk d;
    d.server.on("GET", kLookupPaths.at(0),
                Reply::ok(json::array{json::object{{"name", "Cao"}, {"color", "#22c55e"}},
                                      json::object{{"name", "Thấp"}, {"color", "blue"}}}));
    d.open(3);
    QTRY_VERIFY(d.table(u"lookupTable"_s));
    QStringList labels;
    for (const WebCol &c : d.table(u"lookupTable"_s)->columns())
        labels << c.label;
    QCOMPARE(labels, (QStringList{u"Tên"_s, u"Màu"_s, u"Trạng thái"_s, u"Thao tác"_s}));
    QCOMPARE(d.shown(u"colorDot"_s, 0)->property("dotColor").value<QColor>(),
             QColor(0x22, 0xc5, 0x5e));
    // "blue" is a name QColor knows, yet it is not taken here: the dot falls back to a fixed grey,
    // while the hex colour above is used as it stands.
    QCOMPARE(d.shown(u"colorDot"_s, 1)->property("dotColor").value<QColor>(),
             QColor(0x6c, 0x75, 0x7d));
    // Neither row has an active flag, and absent shows as active.
    QCOMPARE(d.table(u"lookupTable"_s)->cellText(1, 2), u"Đang bật"_s);
}

void TicketAdminTest::closedSwitchShowsTheStoredValue()
{
    TicketDesk d;
    // Two lists in turn: open at first, closed after the reload. The switch can therefore turn on
    // only through what the server says is stored.
    d.server.on("GET", kStatuses,
                Reply::ok(json::array{json::object{{"id", 4}, {"name", "Chờ"}, {"is_closed", 0}}}));
    d.server.on("GET", kStatuses,
                Reply::ok(json::array{json::object{{"id", 4}, {"name", "Chờ"}, {"is_closed", 1}}}));
    d.server.on("POST", u"/api/v1/ticket/statuses/4/toggle-closed"_s,
                Reply::fail(u"Không đổi được"_s));
    d.server.on("POST", u"/api/v1/ticket/statuses/4/toggle-closed"_s, Reply::ok());
    d.open(4);
    QTRY_VERIFY(d.shown(u"closedSwitch"_s));
    d.click(u"closedSwitch"_s);
    const auto closedSwitch = [&d] { return d.shown<QCheckBox>(u"closedSwitch"_s); };
    // Checked straight after the click, without waiting: the switch must not run ahead of the
    // answer and show as closed.
    QVERIFY(closedSwitch() && !closedSwitch()->isChecked());
    QTRY_COMPARE(noticeText(), u"Không đổi được"_s);
    // The cell's switch may be made anew while the answer is taken in: look it up each time.
    QTRY_VERIFY(closedSwitch() && closedSwitch()->isEnabled());
    QVERIFY(!closedSwitch()->isChecked());
    // A refused change causes no reload.
    QCOMPARE(d.sent("GET", kStatuses).size(), 1);
    d.click(u"closedSwitch"_s);
    QTRY_COMPARE(d.sent("GET", kStatuses).size(), 2);
    // The request names no target state; it sends an empty object, and the address alone says
    // which status to change.
    QCOMPARE(d.sent("POST", u"/api/v1/ticket/statuses/4/toggle-closed"_s).last().bodyText(),
             u"{}"_s);
    // Comes from the is_closed of 1 in the second list, not from the click.
    QTRY_VERIFY(d.shown<QCheckBox>(u"closedSwitch"_s) &&
                d.shown<QCheckBox>(u"closedSwitch"_s)->isChecked());
}

void TicketAdminTest::rightsShowOnlyTheirControls()
{
    TicketDesk d;
    d.server.on("GET", kStatuses, Reply::ok(json::array{json::object{{"id", 4}, {"name", "Chờ"}}}));
    d.server.on("GET", kLookupPaths.at(2), Reply::ok(json::array{json::object{{"id", 1}}}));
    d.server.on("GET", kDepartments, Reply::ok(deptAnswer()));
    // Holds the right for services alone, so the same page must show controls on one tab and
    // withhold them on the others.
    d.open(4, {u"ticket.services.manage"_s});
    QTRY_VERIFY(d.shown(u"closedSwitch"_s));
    // Without the right the switch stays visible, since it also tells the status's state, but it
    // cannot be used. The add and edit buttons are left out entirely.
    QVERIFY(!d.shown(u"closedSwitch"_s)->isEnabled());
    QVERIFY(!d.shown(u"addLookup"_s));
    QVERIFY(!d.shown(u"editLookup"_s));
    d.page->frame()->tabBar()->setCurrentIndex(5);
    QTRY_VERIFY(d.shown(u"addLookup"_s));
    // The add row is there at once; the rows' own buttons come with the list's answer.
    QTRY_VERIFY(d.shown(u"editLookup"_s));
    d.page->frame()->tabBar()->setCurrentIndex(2);
    QTRY_VERIFY(d.table(u"departmentsTable"_s));
    QVERIFY(!d.shown(u"addDepartment"_s));
    // Checked once the table is there; earlier, the buttons would be missing merely because no
    // rows were drawn.
    QCOMPARE(d.shownCount(u"deptStaff"_s), 0);
}

void TicketAdminTest::predefinedReplies()
{
    TicketDesk d;
    d.server.on("GET", kPredefined,
                Reply::ok(json::array{json::object{
                    {"id", 5}, {"name", "Chào"}, {"message", "Dòng 1\nDòng 2\nDòng 3"}}}));
    d.server.on("POST", kPredefined, Reply::ok());
    d.open(6);
    QTRY_VERIFY(d.shown(u"editPredefined"_s));
    d.click(u"editPredefined"_s);
    QTRY_VERIFY(d.dialog(u"predefinedDialog"_s));
    auto *message = d.shown<QPlainTextEdit>(u"predefinedMessage"_s);
    QCOMPARE(message->toPlainText(), u"Dòng 1\nDòng 2\nDòng 3"_s);
    // Blank lines and blanks at both ends are cut from the body, while the line break between the
    // two lines stays.
    message->setPlainText(u"\n\n  Xin chào\nQuý khách  \n\n"_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.sent("POST", kPredefined).size(), 1);
    const json::value body = *d.sent("POST", kPredefined).last().json;
    QCOMPARE(body, (json::value{{"id", 5}, {"name", "Chào"}, {"message", "Xin chào\nQuý khách"}}));
    // The comparison above does not depend on the order of the members, so the id's place at the
    // front is checked on its own.
    QCOMPARE(body.as_object().begin()->key(), "id");
    QTRY_COMPARE(d.sent("GET", kPredefined).size(), 2);

    QTRY_VERIFY(d.shown(u"addPredefined"_s));
    d.click(u"addPredefined"_s);
    QTRY_VERIFY(d.dialog(u"predefinedDialog"_s));
    d.click(u"dialogCancel"_s);
    QTRY_VERIFY(!d.dialog(u"predefinedDialog"_s));
    // Still only the earlier save: cancelling the new reply sent nothing.
    QCOMPARE(d.sent("POST", kPredefined).size(), 1);
}

QTEST_MAIN(TicketAdminTest)
#include "ticket_admin_test.moc"
