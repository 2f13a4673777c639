/*
 * Drives the pipeline assignment page against a scripted server and checks both what it shows and
 * what it sends. Tests build an AssignmentFixture, which registers the answer to the list request
 * before it creates the page, then find widgets by object name and press them as a user would.
 * Results are read back from the visible texts, the notice and the requests the server recorded. A
 * write must have its answer registered before its button is pressed, and a successful one is
 * followed by a reload, so the count of list requests tells whether the page refreshed.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "modules/crm/pipeline/rules/assignment_rule_form.h"
#include "modules/crm/pipeline/rules/pipeline_assignment_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace crmtest;

// Declared ahead of the data: moc does not read escapes inside raw strings.
class PipelineAssignmentPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. A notice still showing could
    // otherwise satisfy or spoil the next noticeText() check, such as the one in
    // toggleResendsTheLoadedRow() that expects no text.
    void cleanup() { hideSnack(); }
    void rowsAndStatistics();
    void rights_data();
    void rights();
    void formOpensAsTheRowShows_data();
    void formOpensAsTheRowShows();
    void formBody_data();
    void formBody();
    void refusedSaveKeepsTheDialog();
    void toggleResendsTheLoadedRow();
    void distributeRotateAndDelete();
    void failedLoadThenEmptyLists();
};

namespace {

// A GET on this bare path is the list load. Writes use the same path or extend it: "/3" for rule
// 3, "/distribute/2" for pipeline 2, "/rotate" for the rotation.
const QString kRules = u"/api/v1/crm/pipeline/assignment"_s;
const QString kManage = u"pipeline.assignment.manage"_s;
const QString kDistribute = u"pipeline.assignment.distribute"_s;
const QString kRotate = u"pipeline.assignment.rotate"_s;
const QStringList kAllRights{kManage, kDistribute, kRotate};

// The rules differ in what they lack. Rule 1 is complete, rule 2 has no pipeline and an empty
// config, rule 3 names a pipeline and a strategy the page does not know, and rule 4 has no active
// flag and a priority that is not a number. Ids follow the order of the rows, so row n holds id n
// + 1; formBody() builds its expected path from that.
json::object rulesAnswer()
{
    // Inside the raw string the backslashes reach the JSON parser, so config_json is a string that
    // itself holds JSON: {"weights":{"7":3}}.
    return parseJson(R"({
      "rules": [
        {"id": 1, "name": "Khách đoàn theo trọng số", "pipeline_id": 1, "strategy": "weighted",
         "priority": 10, "is_active": 1, "config_json": "{\"weights\":{\"7\":3}}"},
        {"id": 2, "name": "Mọi pipeline", "strategy": "sequential", "priority": -2,
         "is_active": false, "config_json": ""},
        {"id": 3, "name": "Luật lạ", "pipeline_id": 9, "strategy": "lottery", "is_active": true},
        {"id": 4, "name": "Không cờ", "pipeline_id": 2, "strategy": "kpi", "priority": "x"}
      ],
      "stats": [{"staff_name": "Quân", "count": 3}, {"staff_name": "Lan", "count": 12},
                {"staff_name": "Hà"}],
      "pipelines": [{"id": 1, "name": "Khách đoàn & MICE"}, {"id": 2, "name": "Khách lẻ OTA"}]
    })")
        ->as_object();
}

// Owns one page inside the CrmWindow's window, with defaults that suit the tests needing every
// right and a successful load. Tests of rights or of a failed load pass their own arguments.
struct AssignmentFixture : CrmWindow {
    explicit AssignmentFixture(QStringList rights = kAllRights,
                               Reply answer = Reply::ok(rulesAnswer()))
    {
        // Has to come before the page exists, so that its first load finds an answer.
        server.on("GET", kRules, std::move(answer));
        page = new PipelineAssignmentPage(ModuleContext({}, std::move(rights)),
                                          u"admin/crm/pipeline-assignment"_s, repo, &window);
        page->resize(1200, 800);
        page->show();
    }
    // Waits for two things at once: no write in progress and the expected number of rows. The row
    // count alone would not do after a toggle, because the old list has four rows too.
    void waitRows(int n = 4) const
    {
        // The rows a write's reload brings, not the held ones it replaces.
        [&] { QTRY_VERIFY(!page->writing() && rows().size() == n); }();
    }
    QList<QWidget *> rows() const { return shown<QWidget>(page, u"ruleRow"_s); }
    QStringList texts(const QString &name) const { return visibleTexts(page, name); }
    // Goes row by row, so the texts line up with the rules. A badge can be a button or a plain
    // label, as ruleActive is depending on the manage right, hence the two casts.
    QStringList badgeTexts(const QString &name) const
    {
        QStringList out;
        for (QWidget *row : rows())
            for (QWidget *w : row->findChildren<QWidget *>(name))
                out << (qobject_cast<QAbstractButton *>(w)
                            ? qobject_cast<QAbstractButton *>(w)->text()
                            : qobject_cast<QLabel *>(w)->text());
        return out;
    }
    // Without a row the whole page is searched, which suits the header buttons; with one, only
    // that row. The result is null when no such button is shown, and rights() relies on that to
    // test for absence.
    QAbstractButton *button(const QString &name, int row = -1) const
    {
        return shown(row < 0 ? page : rows().value(row), name).value(0);
    }
    // QTRY_VERIFY leaves its enclosing function with a bare return, which a function returning a
    // pointer cannot contain, so the lambda takes it. After a timeout the failure is recorded and
    // the result is null.
    QDialog *awaitDialog(const QString &name) const
    {
        QDialog *d = nullptr;
        [&] { QTRY_VERIFY((d = dialog(name))); }();
        return d;
    }
    // Waits for the question first, so it can be called straight after the press that raises it.
    void answerConfirm(bool yes) const
    {
        QDialog *d = awaitDialog(u"confirmDialog"_s);
        pressButton(d->findChild<QAbstractButton *>(yes ? u"confirmYes"_s : u"confirmNo"_s),
                    u"confirm"_s);
    }
    // Counts list requests sent, not answers applied. The page's opening load is the first, so one
    // successful write makes it 2. Call waitRows() before using the rows of a reload.
    qsizetype loads() const { return server.requestsTo("GET", kRules).size(); }

    PipelineAssignmentPage *page = nullptr;
};

// A Boost.JSON object iterates in insertion order, so the result also pins the order of the
// fields. Keys are views with a length, which is passed on rather than relying on a terminator.
QStringList keysOf(const json::value &body)
{
    QStringList out;
    for (const auto &m : body.as_object())
        out << QString::fromUtf8(m.key().data(), qsizetype(m.key().size()));
    return out;
}

// A request body as the test writes it.
QString sentText(const char *text)
{
    // The literals hold Vietnamese text as UTF-8 bytes, so they are decoded as such before being
    // compared with a request body.
    return QString::fromUtf8(text);
}

} // namespace

void PipelineAssignmentPageTest::rowsAndStatistics()
{
    AssignmentFixture f;
    f.waitRows();
    QCOMPARE(f.texts(u"ruleName"_s), (QStringList{u"Khách đoàn theo trọng số"_s, u"Mọi pipeline"_s,
                                                  u"Luật lạ"_s, u"Không cờ"_s}));
    // A rule without a pipeline reads as all of them. Id 9 is not among the pipelines of the
    // answer, so the row falls back to the number itself.
    QCOMPARE(f.texts(u"rulePipeline"_s),
             (QStringList{u"Khách đoàn & MICE"_s, u"Tất cả"_s, u"#9"_s, u"Khách lẻ OTA"_s}));
    // A strategy with no label of its own is shown as the server sent it.
    QCOMPARE(f.badgeTexts(u"ruleStrategy"_s),
             (QStringList{u"Theo trọng số"_s, u"Vòng tròn (round-robin)"_s, u"lottery"_s,
                          u"Theo KPI"_s}));
    // Rule 3 has no priority and rule 4 has "x"; both read as 0.
    QCOMPARE(f.texts(u"rulePriority"_s), (QStringList{u"10"_s, u"-2"_s, u"0"_s, u"0"_s}));
    // JSON true and false count as 1 and 0; a missing flag is "Không".
    QCOMPARE(f.badgeTexts(u"ruleActive"_s),
             (QStringList{u"Có"_s, u"Không"_s, u"Có"_s, u"Không"_s}));
    // The statistics in the server's order, a missing count as 0.
    QCOMPARE(f.texts(u"statName"_s), (QStringList{u"Quân"_s, u"Lan"_s, u"Hà"_s}));
    QCOMPARE(f.texts(u"statCount"_s), (QStringList{u"3"_s, u"12"_s, u"0"_s}));
    // Id 0 stands for every pipeline, the same value the form sends for that choice; an id that is
    // not listed gets the "#" form.
    QCOMPARE(f.page->_pipelineName(0), u"Tất cả"_s);
    QCOMPARE(f.page->_pipelineName(7), u"#7"_s);
    // The rule for every pipeline has no "Phân bổ lead"; its columns still stand under the
    // others'.
    for (const QString &column : {u"rulePipeline"_s, u"ruleStrategy"_s, u"rulePriority"_s}) {
        // Left edges are mapped into the coordinates of their own row, so rows at different
        // heights can be compared directly.
        QList<int> lefts;
        for (QWidget *row : f.rows())
            lefts << f.shown<QWidget>(row, column).value(0)->mapTo(row, QPoint(0, 0)).x();
        QVERIFY2(std::all_of(lefts.cbegin(), lefts.cend(), [&](int x) { return x == lefts[0]; }),
                 qPrintable(column));
    }
}

// The distribute list has one entry per row of rulesAnswer(). Row 1 is 0 even with all rights,
// because its rule has no pipeline to distribute to.
void PipelineAssignmentPageTest::rights_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QList<int>>("distribute"); // per row
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("rotate");
    QTest::newRow("all") << kAllRights << QList<int>{1, 0, 1, 1} << true << true;
    QTest::newRow("distribute only")
        << QStringList{kDistribute} << QList<int>{1, 0, 1, 1} << false << false;
    QTest::newRow("rotate only") << QStringList{kRotate} << QList<int>{0, 0, 0, 0} << false << true;
    QTest::newRow("none") << QStringList{} << QList<int>{0, 0, 0, 0} << false << false;
}

// Absence is what matters here: a button the user has no right to is not shown at all, rather than
// shown disabled.
void PipelineAssignmentPageTest::rights()
{
    QFETCH(QStringList, rights);
    QFETCH(QList<int>, distribute);
    QFETCH(bool, manage);
    QFETCH(bool, rotate);
    AssignmentFixture f(rights);
    f.waitRows();
    QCOMPARE(bool(f.button(u"addRuleButton"_s)), manage);
    QCOMPARE(bool(f.button(u"rotateButton"_s)), rotate);
    // True when neither right that puts buttons in a row is held. The rotate right does not count,
    // since its button is in the header.
    const bool blank = !rights.contains(kManage) && !rights.contains(kDistribute);
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(bool(f.button(u"distributeButton"_s, row)), bool(distribute.at(row)));
        QCOMPARE(bool(f.button(u"editRuleButton"_s, row)), manage);
        QCOMPARE(bool(f.button(u"deleteRuleButton"_s, row)), manage);
        // The active badge is a button only for managers.
        QCOMPARE(bool(f.button(u"ruleActive"_s, row)), manage);
        // Looked up even when it holds no buttons: the empty cell must keep its width of 96, so
        // the row does not close up where the actions would be.
        QWidget *actions = f.rows().at(row)->findChild<QWidget *>(u"ruleActions"_s);
        if (blank)
            QCOMPARE(actions->width(), 96);
    }
}

// Each row gives what the form should contain for the rule at that index, including where this
// differs from the text in the list.
void PipelineAssignmentPageTest::formOpensAsTheRowShows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("pipeline");
    QTest::addColumn<QString>("strategy");
    QTest::addColumn<QString>("priority");
    QTest::addColumn<QString>("config");
    QTest::addColumn<bool>("active");
    QTest::newRow("weighted") << 0 << u"Khách đoàn & MICE"_s << u"Theo trọng số"_s << u"10"_s
                              << u"{\"weights\":{\"7\":3}}"_s << true;
    QTest::newRow("inactive, all pipelines, empty config")
        << 1 << u"Tất cả pipeline"_s << u"Vòng tròn (round-robin)"_s << u"-2"_s << u"{}"_s << false;
    // The list shows "#9" and "lottery" for this rule, but the form has no such choices: the
    // pipeline box is left without text and the strategy box shows the round-robin entry.
    QTest::newRow("unknown strategy and pipeline")
        << 2 << QString() << u"Vòng tròn (round-robin)"_s << u"0"_s << u"{}"_s << true;
    // Shown "Không" (no flag): the switch opens off, so an unchanged save keeps it off.
    QTest::newRow("no flag") << 3 << u"Khách lẻ OTA"_s << u"Theo KPI"_s << u"0"_s << u"{}"_s
                             << false;
}

// Opens the form through the row's edit button, so the values pass through the same loading as for
// a user.
void PipelineAssignmentPageTest::formOpensAsTheRowShows()
{
    QFETCH(int, row);
    QFETCH(QString, pipeline);
    QFETCH(QString, strategy);
    QFETCH(QString, priority);
    QFETCH(QString, config);
    QFETCH(bool, active);
    AssignmentFixture f;
    f.waitRows();
    pressButton(f.button(u"editRuleButton"_s, row), u"editRuleButton"_s);
    QDialog *d = f.awaitDialog(u"ruleForm"_s);
    QCOMPARE(d->windowTitle(), u"Sửa luật"_s);
    QCOMPARE(d->findChild<QComboBox *>(u"rulePipeline"_s)->currentText(), pipeline);
    QCOMPARE(d->findChild<QComboBox *>(u"ruleStrategy"_s)->currentText(), strategy);
    QCOMPARE(d->findChild<QLineEdit *>(u"rulePriority"_s)->text(), priority);
    QCOMPARE(d->findChild<QPlainTextEdit *>(u"ruleConfig"_s)->toPlainText(), config);
    QCOMPARE(d->findChild<QCheckBox *>(u"ruleActive"_s)->isChecked(), active);
    // The count is the same for every data row, so an unknown strategy is not added to the
    // choices.
    QCOMPARE(d->findChild<QComboBox *>(u"ruleStrategy"_s)->count(), 6);
}

// An empty priority or config means that formBody() leaves the field as the form opened it; it
// does not mean clearing the field. To test a cleared config, the data uses blanks.
void PipelineAssignmentPageTest::formBody_data()
{
    QTest::addColumn<int>("row"); // -1: a new rule
    QTest::addColumn<QString>("priority");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("body");
    QTest::newRow("new rule unchanged")
        << -1 << QString() << QString()
        << sentText(
               R"({"name":"","pipeline_id":0,"strategy":"sequential","priority":0,"is_active":1,"config_json":"{}"})");
    // Blanks around the number are dropped and the sign is kept. A config of blanks only is sent
    // as an empty string, whereas an untouched empty one is sent as "{}".
    QTest::newRow("signed priority, emptied config")
        << 0 << u" -3 "_s << u"  "_s
        << sentText(
               R"({"name":"Khách đoàn theo trọng số","pipeline_id":1,"strategy":"weighted","priority":-3,"is_active":1,"config_json":""})");
    // 2.5 is not a whole number and becomes 0 rather than 2. The config is trimmed but not checked
    // as JSON. Pipeline 9 survives although the box cannot show it, while the unknown strategy is
    // replaced by "sequential", the entry the form fell back to.
    QTest::newRow("fraction priority, config not JSON, unknown pipeline kept")
        << 2 << u"2.5"_s << u" {weights "_s
        << sentText(
               R"({"name":"Luật lạ","pipeline_id":9,"strategy":"sequential","priority":0,"is_active":1,"config_json":"{weights"})");
    // Text that is no number gives 0, and the missing flag is sent as 0, matching the switch that
    // opened off.
    QTest::newRow("letters")
        << 3 << u"abc"_s << QString()
        << sentText(
               R"({"name":"Không cờ","pipeline_id":2,"strategy":"kpi","priority":0,"is_active":0,"config_json":"{}"})");
}

// Saves a new or an existing rule and compares the exact text of the request, so field order and
// number formats count as well as the values.
void PipelineAssignmentPageTest::formBody()
{
    QFETCH(int, row);
    QFETCH(QString, priority);
    QFETCH(QString, config);
    QFETCH(QString, body);
    AssignmentFixture f;
    f.server.on("POST", kRules, Reply::ok(json::object{}));
    // Any of the four rules can be edited by a data row, so each gets its PATCH answer.
    for (int id = 1; id <= 4; ++id)
        f.server.on("PATCH", kRules + u"/"_s + QString::number(id), Reply::ok(json::object{}));
    f.waitRows();
    if (row < 0)
        pressButton(f.button(u"addRuleButton"_s), u"addRuleButton"_s);
    else
        pressButton(f.button(u"editRuleButton"_s, row), u"editRuleButton"_s);
    QDialog *d = f.awaitDialog(u"ruleForm"_s);
    if (!priority.isEmpty())
        d->findChild<QLineEdit *>(u"rulePriority"_s)->setText(priority);
    if (!config.isEmpty())
        d->findChild<QPlainTextEdit *>(u"ruleConfig"_s)->setPlainText(config);
    pressButton(d->findChild<QAbstractButton *>(u"ruleFormSave"_s), u"ruleFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu luật."_s);
    QTRY_COMPARE(f.loads(), 2);
    // The last request is the reload, so the write is the one before it. This holds only after the
    // wait above has seen the second load.
    const RecordedRequest sent = f.server.requests().at(f.server.requests().size() - 2);
    QCOMPARE(sent.method, row < 0 ? QByteArray("POST") : QByteArray("PATCH"));
    if (row >= 0)
        QCOMPARE(sent.path, kRules + u"/"_s + QString::number(row + 1));
    QCOMPARE(sent.bodyText(), body);
    QCOMPARE(keysOf(*sent.json), (QStringList{u"name"_s, u"pipeline_id"_s, u"strategy"_s,
                                              u"priority"_s, u"is_active"_s, u"config_json"_s}));
}

// A refused save must lose nothing: the dialog stays open with its input, the server's message is
// shown as an error and the list is not loaded again.
void PipelineAssignmentPageTest::refusedSaveKeepsTheDialog()
{
    AssignmentFixture f;
    f.server.on("POST", kRules, Reply::fail(u"Tên đã tồn tại"_s));
    f.waitRows();
    pressButton(f.button(u"addRuleButton"_s), u"addRuleButton"_s);
    QDialog *d = f.awaitDialog(u"ruleForm"_s);
    QCOMPARE(d->windowTitle(), u"Thêm luật"_s);
    // The blanks show that trimming applies to the request only: "Luật mới" is sent, while the
    // field keeps the text as typed.
    d->findChild<QLineEdit *>(u"ruleName"_s)->setText(u"  Luật mới "_s);
    chooseText(d->findChild<QComboBox *>(u"rulePipeline"_s), u"rulePipeline"_s, u"Khách lẻ OTA"_s);
    chooseText(d->findChild<QComboBox *>(u"ruleStrategy"_s), u"ruleStrategy"_s, u"Theo khu vực"_s);
    pressButton(d->findChild<QAbstractButton *>(u"ruleFormSave"_s), u"ruleFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Tên đã tồn tại"_s);
    QVERIFY(noticeIsError());
    QVERIFY(f.dialog(u"ruleForm"_s));
    QCOMPARE(d->findChild<QLineEdit *>(u"ruleName"_s)->text(), u"  Luật mới "_s);
    QCOMPARE(
        f.server.requestsTo("POST", kRules).last().bodyText(),
        sentText(
            R"({"name":"Luật mới","pipeline_id":2,"strategy":"region","priority":0,"is_active":1,"config_json":"{}"})"));
    QCOMPARE(f.loads(), 1);
}

// The switch in a row sends the whole rule with is_active inverted, built from the loaded data and
// not through the form.
void PipelineAssignmentPageTest::toggleResendsTheLoadedRow()
{
    AssignmentFixture f;
    f.server.on("PATCH", kRules + u"/2"_s, Reply::ok(json::object{}));
    f.server.on("PATCH", kRules + u"/3"_s, Reply::fail(u"Không đổi được"_s));
    f.waitRows();
    // Row 1 is inactive, so 1 is sent. Its missing pipeline goes out as 0 and its empty config as
    // "{}".
    pressButton(f.button(u"ruleActive"_s, 1), u"ruleActive"_s);
    QTRY_COMPARE(f.loads(), 2);
    QCOMPARE(
        f.server.requestsTo("PATCH", kRules + u"/2"_s).last().bodyText(),
        sentText(
            R"({"name":"Mọi pipeline","pipeline_id":0,"strategy":"sequential","priority":-2,"is_active":1,"config_json":"{}"})"));
    // A successful toggle gives no notice; the reloaded row is the only feedback.
    QCOMPARE(noticeText(), QString());
    // The raw strategy goes back unchanged; a refusal is shown and loads nothing.
    f.waitRows();
    pressButton(f.button(u"ruleActive"_s, 2), u"ruleActive"_s);
    QTRY_COMPARE(noticeText(), u"Không đổi được"_s);
    QCOMPARE(
        f.server.requestsTo("PATCH", kRules + u"/3"_s).last().bodyText(),
        sentText(
            R"({"name":"Luật lạ","pipeline_id":9,"strategy":"lottery","priority":0,"is_active":0,"config_json":"{}"})"));
    QCOMPARE(f.loads(), 2);
}

void PipelineAssignmentPageTest::distributeRotateAndDelete()
{
    AssignmentFixture f;
    // held() keeps the answer back until release(), so the write is still running while the
    // buttons are checked. Without it the disabled state could pass unseen.
    f.server.on("POST", kRules + u"/distribute/2"_s, Reply::ok(json::object{}).held());
    f.server.on("POST", kRules + u"/distribute/1"_s, Reply::ok(json::object{{"distributed", 5}}));
    // The skipped count is a string on purpose: it must still appear as 2 in the notice.
    f.server.on("POST", kRules + u"/rotate"_s,
                Reply::ok(json::object{{"rotated", 4}, {"skipped", "2"}}));
    f.server.on("DELETE", kRules + u"/1"_s, Reply::ok());
    f.waitRows();
    // The pipeline's id goes in the path, without a question; no count reads as 0.
    pressButton(f.button(u"distributeButton"_s, 3), u"distributeButton"_s);
    // One write at a time: while it runs, no row button and no rotation can start another.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Buttons are looked up anew for each check, since a reload can replace the row widgets and a
    // stored pointer would then dangle.
    QVERIFY(!f.button(u"distributeButton"_s, 3)->isEnabled());
    QVERIFY(!f.button(u"ruleActive"_s, 0)->isEnabled());
    QVERIFY(!f.button(u"rotateButton"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Đã phân bổ 0 lead"_s);
    QCOMPARE(f.server.requestsTo("POST", kRules + u"/distribute/2"_s).size(), 1);
    QTRY_COMPARE(f.loads(), 2);
    f.waitRows();
    // Back once the reload the write awaits has answered.
    QVERIFY(f.button(u"rotateButton"_s)->isEnabled());
    // Row 0 belongs to pipeline 1, so this uses the other answer. The count of 5 differs from the
    // earlier 0, so the wait cannot pass on the previous notice.
    pressButton(f.button(u"distributeButton"_s, 0), u"distributeButton"_s);
    QTRY_COMPARE(noticeText(), u"Đã phân bổ 5 lead"_s);
    QTRY_COMPARE(f.loads(), 3);
    QCOMPARE(f.server.requestsTo("POST", kRules + u"/distribute/1"_s).last().bodyText(), u"{}"_s);

    // "Không" to the rotation sends nothing.
    pressButton(f.button(u"rotateButton"_s), u"rotateButton"_s);
    f.answerConfirm(false);
    pressButton(f.button(u"rotateButton"_s), u"rotateButton"_s);
    f.answerConfirm(true);
    QTRY_COMPARE(noticeText(), u"Đã xoay 4 lead, bỏ qua 2"_s);
    QTRY_COMPARE(f.loads(), 4);
    // Two presses but one request: only the confirmed rotation was sent.
    QCOMPARE(f.server.requestsTo("POST", kRules + u"/rotate"_s).size(), 1);

    f.waitRows();
    // The rows were rebuilt after the rotation, hence the wait before this press. Deleting asks
    // first and names the rule in the question.
    pressButton(f.button(u"deleteRuleButton"_s, 0), u"deleteRuleButton"_s);
    QDialog *confirm = f.awaitDialog(u"confirmDialog"_s);
    QCOMPARE(confirm->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xoá luật \"Khách đoàn theo trọng số\"?"_s);
    f.answerConfirm(true);
    QTRY_COMPARE(noticeText(), u"Đã xoá luật."_s);
    // One opening load plus one for each completed write: two distributions, one rotation and one
    // deletion. The declined rotation added none.
    QTRY_COMPARE(f.loads(), 5);
}

void PipelineAssignmentPageTest::failedLoadThenEmptyLists()
{
    AssignmentFixture f(kAllRights, Reply::fail(u"Máy chủ bận"_s, 500));
    // The opening load gets the failure passed to the fixture; this answer serves the load that
    // follows the save.
    f.server.on("GET", kRules,
                Reply::ok(json::object{{"rules", json::array{}}, {"stats", json::array{}}}));
    f.server.on("POST", kRules, Reply::ok(json::object{}));
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Máy chủ bận"_s});
    QVERIFY(f.texts(u"statName"_s).isEmpty());
    // The header stays usable; the load after a save replaces the error.
    pressButton(f.button(u"addRuleButton"_s), u"addRuleButton"_s);
    QDialog *d = f.awaitDialog(u"ruleForm"_s);
    pressButton(d->findChild<QAbstractButton *>(u"ruleFormSave"_s), u"ruleFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu luật."_s);
    // One placeholder for the empty rules and one for the empty statistics. The answer also lacks
    // a pipelines list, which must not count as an error.
    QTRY_COMPARE(f.texts(u"pipelineNoData"_s).size(), 2);
    QVERIFY(f.texts(u"errorText"_s).isEmpty());
}

// Provides main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(PipelineAssignmentPageTest)
#include "pipeline_assignment_page_test.moc"
