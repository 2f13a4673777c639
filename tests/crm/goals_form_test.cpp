/*
 * Drives the goal dialog on its own, without the goals page. GoalFormWindow::open() shows it with
 * the lookups passed in, so the dialog needs no request of its own before saving. It returns an
 * outcome whose value stays empty until the dialog has ended. No goal means a new one, sent with
 * POST to the collection, while a given goal is edited with PATCH under its id. The tests fill in
 * fields, save, and then compare the body that was sent or the notice that was shown.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/goals/goal_form.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kGoals = u"/api/v1/crm/goals"_s;
using Answer = RecordFormEnd;

// Passing false leaves out the "goal" type, which a new goal otherwise starts with. Among the
// parents, the one with id "x" is there to be dropped, and id 4 is the goal that storedGoal()
// returns.
json::object formLookups(bool withGoalType = true)
{
    json::array types{json::object{{"id", "kpi"}, {"name", "KPI"}}};
    // Put in front, so "goal" comes before "kpi" in the list.
    if (withGoalType)
        types.insert(types.begin(), json::object{{"id", "goal"}, {"name", "Mục tiêu"}});
    return {{"types", types},
            {"statuses", json::array{json::object{{"id", "active"}, {"name", "Đang thực hiện"}},
                                     json::object{{"id", "completed"}, {"name", "Hoàn thành"}}}},
            {"parents", json::array{json::object{{"id", 1}, {"title", "Doanh thu năm"}},
                                    json::object{{"id", "x"}, {"title", "Không có số"}},
                                    json::object{{"id", 4}, {"title", "Chính nó"}}}},
            {"staff", json::array{json::object{{"id", 8}, {"name", "Trần Thị Mai"}},
                                  json::object{{"id", 9}, {"name", "Lê Minh Tuấn"}}}},
            {"units", json::array{"VNĐ", "khách", "%"}}};
}

// The target is a number and the current value a text, so both forms are read. The due date
// carries a time, which has to come back unchanged.
json::object storedGoal()
{
    return {{"id", 4},
            {"title", "Doanh thu quý 4 đạt 2 tỷ"},
            {"description", "KPI"},
            {"type", "kpi"},
            {"parent_id", 1},
            {"staff_id", 8},
            {"status", "active"},
            {"target_value", 100},
            {"current_value", "62.5"},
            {"unit", "VNĐ"},
            {"start_date", "2026-10-01"},
            {"due_date", "2026-12-31 00:00:00"}};
}

struct GoalFormWindow : CrmFormWindow {
    // Clears a notice left by an earlier test. The test class has no cleanup() of its own, so this
    // is done as each window is made.
    GoalFormWindow() { hideSnack(); }
    // The returned outcome is shared with the running dialog, and its value is set when the dialog
    // ends. Tests wait on it for success and check that it is still empty when the dialog must
    // stay open.
    std::shared_ptr<Outcome<Answer>> open(std::optional<json::object> goal = std::nullopt,
                                          json::object lookups = formLookups())
    {
        return openForm(showGoalForm(&window, repo, std::move(lookups), std::move(goal)),
                        u"goalForm"_s);
    }
    QLineEdit *field(const QString &name) const { return find<QLineEdit>(name); }
    void save() const { pressButton(find<QAbstractButton>(u"goalFormSave"_s), u"goalFormSave"_s); }
};

} // namespace

class GoalsFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newGoalWithOnlyATitle();
    void blankTitleSendsNothing();
    void editShowsTheRecord();
    void emptyChoicesMeanNone();
    void figuresAreReadAsMoney_data();
    void figuresAreReadAsMoney();
    void missingGoalTypeStillSendsGoal();
    void refusalKeepsTheDialogOpen();
};

// Checks the defaults of an empty form and the body they lead to. The title is trimmed before it
// is sent.
void GoalsFormTest::newGoalWithOnlyATitle()
{
    GoalFormWindow f;
    f.server.on("POST", kGoals, Reply::ok(json::object{{"id", 12}}));
    auto out = f.open();
    QCOMPARE(f.form->windowTitle(), u"Thêm Mục tiêu"_s);
    QCOMPARE(f.shownIn(u"goalType"_s), u"Mục tiêu"_s);
    QCOMPARE(f.shownIn(u"goalStatus"_s), u"Đang thực hiện"_s);
    QCOMPARE(f.shownIn(u"goalParent"_s), u"-- Không --"_s);
    QCOMPARE(f.shownIn(u"goalStaff"_s), u"-- Không gán --"_s);
    QCOMPARE(f.shownIn(u"goalUnit"_s), u"-- Chọn --"_s);
    QVERIFY(f.field(u"goalStart"_s)->text().isEmpty());
    QVERIFY(f.field(u"goalDue"_s)->text().isEmpty());
    QVERIFY(f.field(u"goalTarget"_s)->text().isEmpty());
    f.field(u"goalTitle"_s)->setText(u"  Đón 5.000 lượt khách  "_s);
    f.save();
    QTRY_VERIFY(out->value);
    // The outcome carries the server's reply, so the caller can learn the new id.
    QCOMPARE(asInt(member(*(*out->value).answer, "id")), 12);
    // Compared as text, so the order of the keys counts too. The empty fields differ in form:
    // parent and figures are null, staff is 0, and unit and dates are empty strings.
    QCOMPARE(
        f.sentBody("POST", kGoals),
        uR"({"title":"Đón 5.000 lượt khách","description":"","type":"goal","parent_id":null,)"_s
        uR"("staff_id":0,"status":"active","target_value":null,"current_value":null,)"_s
        uR"("unit":"","start_date":"","due_date":""})"_s);
}

void GoalsFormTest::blankTitleSendsNothing()
{
    GoalFormWindow f;
    auto out = f.open();
    f.field(u"goalTitle"_s)->setText(u"   "_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng nhập tiêu đề."_s);
    QVERIFY(noticeIsError());
    // The title is checked before anything is sent, and opening the dialog asks for nothing, so
    // there must be no request at all.
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(!out->value);
}

void GoalsFormTest::editShowsTheRecord()
{
    GoalFormWindow f;
    f.server.on("PATCH", kGoals + u"/4"_s, Reply::ok(json::object{{"id", 4}}));
    auto out = f.open(storedGoal());
    QCOMPARE(f.form->windowTitle(), u"Chỉnh sửa Mục tiêu"_s);
    QCOMPARE(f.shownIn(u"goalType"_s), u"KPI"_s);
    QCOMPARE(f.shownIn(u"goalParent"_s), u"Doanh thu năm"_s);
    QCOMPARE(f.shownIn(u"goalStaff"_s), u"Trần Thị Mai"_s);
    QCOMPARE(f.shownIn(u"goalUnit"_s), u"VNĐ"_s);
    // Figures are shown as decimals, so the stored 100 becomes "100.0" in the field and is also
    // sent back that way.
    QCOMPARE(f.field(u"goalTarget"_s)->text(), u"100.0"_s);
    QCOMPARE(f.field(u"goalCurrent"_s)->text(), u"62.5"_s);
    QCOMPARE(f.field(u"goalDue"_s)->text(), u"2026-12-31 00:00:00"_s); // as sent
    // Every parent with a whole-number id is offered, the edited goal too.
    auto *parents = f.find<QComboBox>(u"goalParent"_s);
    // The "none" entry plus the parents with ids 1 and 4. The one with id "x" is left out.
    QCOMPARE(parents->count(), 3);
    QCOMPARE(parents->itemText(2), u"Chính nó"_s);
    f.choose(u"goalStatus"_s, u"Hoàn thành"_s);
    f.save();
    QTRY_VERIFY(out->value);
    // Just the status was changed, yet the whole record is sent. The fields left alone must
    // therefore survive the trip through the form.
    QCOMPARE(f.sentBody("PATCH", kGoals + u"/4"_s),
             uR"({"title":"Doanh thu quý 4 đạt 2 tỷ","description":"KPI","type":"kpi",)"_s
             uR"("parent_id":1,"staff_id":8,"status":"completed","target_value":100.0,)"_s
             uR"("current_value":62.5,"unit":"VNĐ","start_date":"2026-10-01",)"_s
             uR"("due_date":"2026-12-31 00:00:00"})"_s);
}

// Starts from a goal that has all three choices set, so the empty values must come from choosing
// the "none" entries. Each field has its own: null for the parent, 0 for the staff member and an
// empty string for the unit.
void GoalsFormTest::emptyChoicesMeanNone()
{
    GoalFormWindow f;
    f.server.on("PATCH", kGoals + u"/4"_s, Reply::ok(json::object()));
    auto out = f.open(storedGoal());
    f.choose(u"goalParent"_s, u"-- Không --"_s);
    f.choose(u"goalStaff"_s, u"-- Không gán --"_s);
    f.choose(u"goalUnit"_s, u"-- Chọn --"_s);
    f.save();
    QTRY_VERIFY(out->value);
    const json::value body = *f.server.requestsTo("PATCH", kGoals + u"/4"_s).last().json;
    QVERIFY(member(body, "parent_id").is_null());
    QCOMPARE(asInt(member(body, "staff_id")), 0);
    QCOMPARE(asStr(member(body, "unit")), QString());
}

// A single comma is a decimal sign, so "1,5" gives 1.5. Repeated dots or commas separate groups,
// so "1.500.000" and "1,500,000" both give 1500000.0. Text that is no number is sent as null,
// without an error.
void GoalsFormTest::figuresAreReadAsMoney_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("decimal comma") << u"1,5"_s << u"1.5"_s;
    QTest::newRow("dot groups") << u"1.500.000"_s << u"1500000.0"_s;
    QTest::newRow("comma groups") << u"1,500,000"_s << u"1500000.0"_s;
    QTest::newRow("letters") << u"abc"_s << u"null"_s;
    QTest::newRow("blank") << u"  "_s << u"null"_s;
}

void GoalsFormTest::figuresAreReadAsMoney()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    GoalFormWindow f;
    f.server.on("PATCH", kGoals + u"/4"_s, Reply::ok(json::object()));
    auto out = f.open(storedGoal());
    f.field(u"goalTarget"_s)->setText(typed);
    f.save();
    QTRY_VERIFY(out->value);
    const json::value body = *f.server.requestsTo("PATCH", kGoals + u"/4"_s).last().json;
    // Compares the JSON text of the value, so that null and a number can be checked in the same
    // way.
    QCOMPARE(QString::fromUtf8(jsonText(member(body, "target_value"))), sent);
}

void GoalsFormTest::missingGoalTypeStillSendsGoal()
{
    GoalFormWindow f;
    f.server.on("POST", kGoals, Reply::ok(json::object()));
    auto out = f.open(std::nullopt, formLookups(false));
    // The box has nothing selected, since the default type is not among the choices. The request
    // must still say "goal", not the "kpi" that is on offer.
    QCOMPARE(f.find<QComboBox>(u"goalType"_s)->currentIndex(), -1);
    f.field(u"goalTitle"_s)->setText(u"Mục tiêu"_s);
    f.save();
    QTRY_VERIFY(out->value);
    QCOMPARE(asStr(member(*f.server.requestsTo("POST", kGoals).last().json, "type")), u"goal"_s);
}

// A refused save must not lose what was typed: the message is shown, the dialog stays open with 70
// in the field, and the outcome stays empty.
void GoalsFormTest::refusalKeepsTheDialogOpen()
{
    GoalFormWindow f;
    f.server.on("PATCH", kGoals + u"/4"_s, Reply::fail(u"Giá trị không hợp lệ"_s));
    auto out = f.open(storedGoal());
    f.field(u"goalCurrent"_s)->setText(u"70"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Giá trị không hợp lệ"_s);
    // Waited for, because the button may be enabled again a little after the notice appears. Only
    // then can the user try once more.
    QTRY_VERIFY(f.find<QAbstractButton>(u"goalFormSave"_s)->isEnabled());
    QCOMPARE(f.field(u"goalCurrent"_s)->text(), u"70"_s);
    QVERIFY(f.form->isVisible());
    QVERIFY(!out->value);
}

QTEST_MAIN(GoalsFormTest)
#include "goals_form_test.moc"
