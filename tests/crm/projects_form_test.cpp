/*
 * Drives the dialog that creates and edits a project and checks what it shows, what it sends and
 * how it ends. A test builds its own ProjectFormWindow, scripts the server replies it needs, opens
 * the dialog with or without a record, fills fields found by object name and presses save. The
 * result arrives later through the Outcome that open() returns: its value stays unset while the
 * dialog is up, and once set it holds an answer only after a successful save.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/projects/project_form.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kProjects = u"/api/v1/crm/projects"_s;
using Answer = RecordFormEnd;

// Adds the project form's object names to the shared window. The constructor calls hideSnack()
// first, since tests here expect noticeText() to be empty or to equal their own message.
struct ProjectFormWindow : CrmFormWindow {
    ProjectFormWindow() { hideSnack(); }
    std::shared_ptr<Outcome<Answer>> open(std::optional<json::object> project = std::nullopt,
                                          std::optional<json::object> detail = std::nullopt)
    {
        return openForm(showProjectForm(&window, repo, std::move(project), std::move(detail)),
                        u"projectForm"_s);
    }
    QLineEdit *field(const QString &name) const { return find<QLineEdit>(name); }
    // Sets the text directly rather than by key presses, so it also works on the read-only
    // deadline field.
    void type(const QString &name, const QString &text) const { field(name)->setText(text); }
    void save() const
    {
        pressButton(find<QAbstractButton>(u"projectFormSave"_s), u"projectFormSave"_s);
    }
};

// A complete record with id 5. The three amounts have different JSON kinds, an integer, a real and
// a string; updateKeepsLoadedValues() expects the form to show them as 150000000.0, 12.5 and 80.0.
json::object storedProject()
{
    return {{"id", 5},
            {"name", "Website đặt phòng"},
            {"client_id", 3},
            {"client_name", "Công ty TNHH Du lịch Biển Xanh"},
            {"status", "in_progress"},
            {"billing_type", "hourly"},
            {"start_date", "2026-10-01"},
            {"deadline", "2026-12-31"},
            {"project_cost", 150000000},
            {"rate_per_hour", 12.5},
            {"estimated_hours", "80"},
            {"description", "Mô tả"},
            {"notes", "Ghi chú"}};
}

} // namespace

class ProjectsFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newProjectStartsFromDefaults();
    void checksRunInOrderBeforeAnyRequest();
    void createSendsTheBodyInOrder();
    void updateKeepsLoadedValues();
    // Qt Test calls this slot first and then runs numbersAreReadAsMoney() once for each row it
    // adds. The pairing rests on the _data suffix, so both must be renamed together.
    void numbersAreReadAsMoney_data();
    void numbersAreReadAsMoney();
    void detailProjectComesFirst();
    void clientWithoutNameStillPasses();
    void pickedClientIsSent();
    void refusalKeepsTheDialogOpen();
    void closingYieldsNothing();
    void dateFieldOpensThePicker_data();
    void dateFieldOpensThePicker();
};

void ProjectsFormTest::newProjectStartsFromDefaults()
{
    ProjectFormWindow f;
    f.open();
    QCOMPARE(f.form->windowTitle(), u"Tạo dự án"_s);
    QCOMPARE(f.shownIn(u"projectStatus"_s), u"Đang mở"_s);
    QCOMPARE(f.shownIn(u"projectBilling"_s), u"Giá cố định"_s);
    QCOMPARE(f.field(u"projectStart"_s)->text(), localToday().toString(Qt::ISODate));
    QVERIFY(f.field(u"projectDeadline"_s)->text().isEmpty());
    for (const QString &name : {u"projectCost"_s, u"projectRate"_s, u"projectHours"_s})
        QCOMPARE(f.field(name)->text(), u"0.0"_s);
    QVERIFY(f.field(u"projectClient"_s)->text().isEmpty());
    QCOMPARE(f.field(u"projectClient"_s)->placeholderText(), u"Chọn khách hàng"_s);
}

void ProjectsFormTest::checksRunInOrderBeforeAnyRequest()
{
    ProjectFormWindow f;
    auto out = f.open();
    // Blanks alone count as no name. No client is set either, so the first notice also proves that
    // the name is checked before the client.
    f.type(u"projectName"_s, u"   "_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng nhập tên dự án."_s);
    QVERIFY(noticeIsError());
    f.type(u"projectName"_s, u"Dự án A"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng chọn khách hàng."_s);
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(f.form->isVisible());
    QVERIFY(!out->value);
}

void ProjectsFormTest::createSendsTheBodyInOrder()
{
    ProjectFormWindow f;
    f.server.on("POST", kProjects, Reply::ok(json::object{{"id", 77}, {"name", "X"}}));
    // A record without an id is created; its client comes along.
    json::object draft{{"client_id", 4}, {"client_name", "Sao Việt"}, {"status", "archived"}};
    // The draft has no billing type, start date or amounts, so those come from the form's
    // defaults, while the status "archived" goes out unchanged.
    auto out = f.open(draft);
    f.type(u"projectName"_s, u"  Dự án & mới  "_s);
    f.type(u"projectDeadline"_s, u" 2027-01-31 "_s);
    f.type(u"projectCost"_s, u"1.500.000"_s);
    f.find<QPlainTextEdit>(u"projectDescription"_s)->setPlainText(u"  Mô tả  "_s);
    f.save();
    QTRY_VERIFY(out->value);
    // The set value says that the dialog has ended; the answer in it is the record from the
    // server's reply, hence id 77.
    QCOMPARE(asInt(member(*(*out->value).answer, "id")), 77);
    const QString today = localToday().toString(Qt::ISODate);
    // Compared as text, so the key order and the number format count too: an untouched amount must
    // go out as 0.0. The trimmed name keeps its inner ampersand.
    QCOMPARE(f.sentBody("POST", kProjects),
             uR"({"name":"Dự án & mới","description":"Mô tả","client_id":4,"status":"archived",)"_s
             uR"("billing_type":"fixed","start_date":")"_s +
                 today +
                 uR"(","deadline":"2027-01-31","project_cost":1500000.0,"rate_per_hour":0.0,)"_s
                 uR"("estimated_hours":0.0,"notes":""})"_s);
    QVERIFY(noticeText().isEmpty()); // the caller says what happened
}

void ProjectsFormTest::updateKeepsLoadedValues()
{
    ProjectFormWindow f;
    f.server.on("PATCH", kProjects + u"/5"_s,
                Reply::ok(json::object{{"project", storedProject()}}));
    auto out = f.open(storedProject());
    QCOMPARE(f.form->windowTitle(), u"Sửa dự án"_s);
    QCOMPARE(f.field(u"projectCost"_s)->text(), u"150000000.0"_s);
    QCOMPARE(f.field(u"projectRate"_s)->text(), u"12.5"_s);
    QCOMPARE(f.field(u"projectHours"_s)->text(), u"80.0"_s);
    QCOMPARE(f.shownIn(u"projectStatus"_s), u"Đang thực hiện"_s);
    QCOMPARE(f.shownIn(u"projectBilling"_s), u"Theo giờ"_s);
    f.choose(u"projectStatus"_s, u"Tạm dừng"_s);
    f.choose(u"projectBilling"_s, u"Theo mốc"_s);
    f.save();
    QTRY_VERIFY(out->value);
    // The PATCH carries the whole form, not only the two changed choices, so a value lost on
    // loading would show up here.
    QCOMPARE(f.sentBody("PATCH", kProjects + u"/5"_s),
             uR"({"name":"Website đặt phòng","description":"Mô tả","client_id":3,)"_s
             uR"("status":"on_hold","billing_type":"milestone","start_date":"2026-10-01",)"_s
             uR"("deadline":"2026-12-31","project_cost":150000000.0,"rate_per_hour":12.5,)"_s
             uR"("estimated_hours":80.0,"notes":"Ghi chú"})"_s);
}

void ProjectsFormTest::numbersAreReadAsMoney_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    // Repeated separators mark digit groups, while the single separator in "1,5" and "12.5" marks
    // decimals.
    QTest::newRow("dot groups") << u"1.500.000"_s << u"1500000.0"_s;
    QTest::newRow("comma groups") << u"1,500,000"_s << u"1500000.0"_s;
    QTest::newRow("decimal comma") << u"1,5"_s << u"1.5"_s;
    QTest::newRow("decimal point") << u"12.5"_s << u"12.5"_s;
    QTest::newRow("letters") << u"abc"_s << u"0.0"_s;
    QTest::newRow("empty") << QString() << u"0.0"_s;
}

void ProjectsFormTest::numbersAreReadAsMoney()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    ProjectFormWindow f;
    f.server.on("PATCH", kProjects + u"/5"_s, Reply::ok(json::object()));
    auto out = f.open(storedProject());
    // The record holds 80 hours, so the empty row also shows that clearing the field sends 0.0
    // instead of the loaded value.
    f.type(u"projectHours"_s, typed);
    f.save();
    QTRY_VERIFY(out->value);
    const json::value body = *f.server.requestsTo("PATCH", kProjects + u"/5"_s).last().json;
    QCOMPARE(realText(asDouble(member(body, "estimated_hours"))), sent);
    QVERIFY(member(body, "estimated_hours").is_double());
}

void ProjectsFormTest::detailProjectComesFirst()
{
    ProjectFormWindow f;
    f.server.on("PATCH", kProjects + u"/5"_s, Reply::ok(json::object()));
    // The row passed in has another name and no client name, so the texts shown tell which record
    // filled the form: the client's name can come only from the detail.
    json::object row{{"id", 5}, {"name", "Tên trong danh sách"}, {"client_id", 3}};
    json::object fresh = storedProject();
    fresh["id"] = 999; // the id of the record passed in decides
    fresh["name"] = "Tên mới nhất";
    auto out = f.open(row, json::object{{"project", fresh}});
    QCOMPARE(f.field(u"projectName"_s)->text(), u"Tên mới nhất"_s);
    QCOMPARE(f.field(u"projectClient"_s)->text(), u"Công ty TNHH Du lịch Biển Xanh"_s);
    f.save();
    QTRY_VERIFY(out->value);
    QCOMPARE(f.server.requestsTo("PATCH", kProjects + u"/5"_s).size(), 1);
}

void ProjectsFormTest::clientWithoutNameStillPasses()
{
    ProjectFormWindow f;
    f.server.on("PATCH", kProjects + u"/5"_s, Reply::ok(json::object()));
    json::object project = storedProject();
    // The client check looks at the id, not at the visible name: id 3 with an empty name passes,
    // while checksRunInOrderBeforeAnyRequest() has no client at all and is refused.
    project["client_name"] = "";
    auto out = f.open(project);
    QVERIFY(f.field(u"projectClient"_s)->text().isEmpty()); // the placeholder shows
    f.save();
    QTRY_VERIFY(out->value);
    QCOMPARE(
        asInt(member(*f.server.requestsTo("PATCH", kProjects + u"/5"_s).last().json, "client_id")),
        3);
}

void ProjectsFormTest::pickedClientIsSent()
{
    ProjectFormWindow f;
    f.server.on("GET", u"/api/v1/crm/contacts/pick"_s,
                Reply::ok(json::object{
                    {"items", json::array{json::object{{"id", "21"}, {"name", "Lê Minh Tuấn"}}}}}));
    f.server.on("PATCH", kProjects + u"/5"_s, Reply::ok(json::object()));
    auto out = f.open(storedProject());
    QTest::keyClick(f.field(u"projectClient"_s), Qt::Key_Space);
    QDialog *picker = nullptr;
    // The picker may appear after the key press returns, so the lookup is repeated until it yields
    // a dialog.
    QTRY_VERIFY((picker = f.dialog(u"recordPicker"_s)));
    QCOMPARE(picker->windowTitle(), u"Chọn khách hàng"_s);
    // The rows come from the pick request. Wait for one before calling first(), which must not be
    // used on an empty list.
    QTRY_VERIFY(!CrmWindow::shown(picker, u"pickerRow"_s).isEmpty());
    pressButton(CrmWindow::shown(picker, u"pickerRow"_s).first(), u"pickerRow"_s);
    QTRY_COMPARE(f.field(u"projectClient"_s)->text(), u"Lê Minh Tuấn"_s);
    f.save();
    QTRY_VERIFY(out->value);
    QCOMPARE(
        asInt(member(*f.server.requestsTo("PATCH", kProjects + u"/5"_s).last().json, "client_id")),
        21);
}

void ProjectsFormTest::refusalKeepsTheDialogOpen()
{
    ProjectFormWindow f;
    f.server.on("PATCH", kProjects + u"/5"_s, Reply::fail(u"Tên dự án đã tồn tại"_s));
    auto out = f.open(storedProject());
    f.type(u"projectName"_s, u"Tên khác"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Tên dự án đã tồn tại"_s);
    QVERIFY(noticeIsError());
    // Saving must be possible again after a refusal, with the typed name kept, so the user can
    // correct it and retry. The button is polled because it may follow the notice.
    QTRY_VERIFY(f.find<QAbstractButton>(u"projectFormSave"_s)->isEnabled());
    QVERIFY(f.find<QAbstractButton>(u"projectFormCancel"_s)->isEnabled());
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.field(u"projectName"_s)->text(), u"Tên khác"_s);
    QVERIFY(!out->value);
}

void ProjectsFormTest::closingYieldsNothing()
{
    for (int way = 0; way < 2; ++way) {
        ProjectFormWindow f;
        auto out = f.open(storedProject());
        if (way == 0)
            pressButton(f.find<QAbstractButton>(u"projectFormCancel"_s), u"projectFormCancel"_s);
        else
            QTest::keyClick(f.form, Qt::Key_Escape);
        QTRY_VERIFY(out->value);
        // Closing does set the value, which ends the wait, but leaves the answer empty: that is
        // how giving up differs from saving.
        QVERIFY(!(*out->value).answer);
        QVERIFY(f.server.requests().isEmpty());
    }
}

void ProjectsFormTest::dateFieldOpensThePicker_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("initial");
    QTest::newRow("date") << u"2026-12-31"_s << QDate(2026, 12, 31);
    // The calendar ignores the time part. A deadline it cannot read, such as 31/12/2026, or an
    // empty one starts it at today.
    QTest::newRow("date and time") << u"2026-12-31T08:30:00"_s << QDate(2026, 12, 31);
    QTest::newRow("unreadable") << u"31/12/2026"_s << localToday();
    QTest::newRow("empty") << QString() << localToday();
}

void ProjectsFormTest::dateFieldOpensThePicker()
{
    QFETCH(QString, stored);
    QFETCH(QDate, initial);
    ProjectFormWindow f;
    json::object project = storedProject();
    project["deadline"] = toJson(stored);
    f.open(project);
    QLineEdit *deadline = f.field(u"projectDeadline"_s);
    QVERIFY(deadline->isReadOnly());
    QTest::mouseClick(deadline, Qt::LeftButton);
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = f.dialog(u"datePicker"_s)));
    auto *calendar = picker->findChild<QCalendarWidget *>(u"dateCalendar"_s);
    QCOMPARE(calendar->selectedDate(), initial);
    QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
    // Cancelled: unchanged; picked: the date as YYYY-MM-DD.
    picker->reject();
    // Wait for the first picker to go, or the second lookup could find it again.
    QTRY_VERIFY(!f.dialog(u"datePicker"_s));
    // Opening and cancelling rewrites nothing: the time part and even the unreadable text stay in
    // the field as stored.
    QCOMPARE(deadline->text(), stored);
    QTest::mouseClick(deadline, Qt::LeftButton);
    QTRY_VERIFY((picker = f.dialog(u"datePicker"_s)));
    picker->findChild<QCalendarWidget *>(u"dateCalendar"_s)->setSelectedDate(QDate(2027, 2, 3));
    QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QTRY_COMPARE(deadline->text(), u"2027-02-03"_s);
}

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT is included below
// it.
QTEST_MAIN(ProjectsFormTest)
#include "projects_form_test.moc"
