/*
 * Drives the pipelines page against a scripted server: cards with badges and stages, the pipeline
 * and stage forms, duplicating, deleting and failed loads. PipelinesFixture queues the list
 * answer, shows the page and waits for cards or the empty-list label, so a test starts from a
 * drawn page. The test then queues an answer for a write, presses a button, and compares the
 * request received, the notice or loads(). The server goes on giving its last list answer, so
 * after a write the same two pipelines come back, whatever was sent.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "modules/crm/pipeline/pipeline_forms.h"
#include "modules/crm/pipeline/pipeline_parts.h"
#include "modules/crm/pipeline/pipelines_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kPipelines = u"/api/v1/crm/pipeline/pipelines"_s;
const QString kStages = u"/api/v1/crm/pipeline/pipelines/stages"_s;
const QString kManage = u"pipeline.pipelines.manage"_s;

// Pipeline 1 is the tenant's own; pipeline 2 is a platform one, since its editable is 1 and not
// true. Flags come as number, text and boolean. Stage 12 lacks order, probability and sla_hours,
// and its colour is a name, not a hex code.
json::object pipelinesAnswer()
{
    return parseJson(R"({"pipelines": [
      {"id": 1, "name": "Khách đoàn & MICE", "description": "Đoàn lớn", "rotate_interval_hours": 12,
       "is_default": 1, "auto_rotate": "1", "is_active": 0, "editable": true, "lead_count": 18,
       "stages": [
         {"id": 11, "name": "Mới", "order": 1, "color": "#17a2b8", "probability": 10,
          "sla_hours": 24, "auto_action": "move_next"},
         {"id": 12, "name": "Báo giá", "color": "orange", "auto_action": "escalate"}
       ]},
      {"id": 2, "name": "Mẫu nền tảng", "is_default": true, "is_active": false, "editable": 1,
       "stages": [{"id": 21, "name": "Mới", "order": 1}]}
    ]})")
        ->as_object();
}

// Window, server and page for one test. rights is what the user holds, permission the key the page
// asks for; they are separate because the page offers its controls only when the first contains
// the second.
struct PipelinesFixture : CrmWindow {
    explicit PipelinesFixture(QStringList rights = {kManage}, QString permission = kManage,
                              json::object answer = pipelinesAnswer())
    {
        server.on("GET", kPipelines, Reply::ok(std::move(answer)));
        page = new PipelinesPage(ModuleContext({}, std::move(rights)), u"admin/crm/x"_s, repo,
                                 std::move(permission), &window);
        page->resize(1200, 800);
        page->show();
        [this] { QTRY_VERIFY(!cards().isEmpty() || label(u"pipelinesEmpty"_s)); }();
    }
    // Visible cards only, in the order findChildren gives them: index 0 is pipeline 1 and index 1
    // is pipeline 2.
    QList<QWidget *> cards() const
    {
        QList<QWidget *> out;
        for (QWidget *c : page->findChildren<QWidget *>(u"pipelineCard"_s))
            if (c->isVisible())
                out << c;
        return out;
    }
    // Searches the given widget, or the whole page when it is null, and passes over hidden labels.
    // A null result means none is visible.
    QLabel *label(const QString &name, QWidget *in = nullptr) const
    {
        for (QLabel *l : (in ? in : page)->findChildren<QLabel *>(name))
            if (l->isVisible())
                return l;
        return nullptr;
    }
    QStringList badges(int card) const
    {
        QStringList out;
        for (WebBadge *b : cards().at(card)->findChildren<WebBadge *>(u"pipelineBadge"_s))
            out << b->text();
        return out;
    }
    QAbstractButton *button(const QString &name, int card = -1) const
    {
        return shown(card < 0 ? page : cards().value(card), name).value(0);
    }
    QDialog *awaitDialog(const QString &name) const
    {
        QDialog *d = nullptr;
        // The macro's bare return needs a function without a result, hence the lambda. The inner
        // parentheses mark the assignment as meant; it is repeated on each poll.
        [&] { QTRY_VERIFY((d = dialog(name))); }();
        return d;
    }
    qsizetype loads() const { return server.requestsTo("GET", kPipelines).size(); }

    PipelinesPage *page = nullptr;
};

// Lists the keys in the order they were sent. Comparing two JSON objects ignores that order, so
// the tests that care about it check the keys separately.
QStringList keysOf(const json::value &body)
{
    QStringList out;
    for (const auto &m : body.as_object())
        out << QString::fromUtf8(m.key().data(), qsizetype(m.key().size()));
    return out;
}

} // namespace

// No slot depends on another: those that need a page build their own window and server.
class PipelinesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void coloursAndNumbers();
    void cardsBadgesAndStages();
    void rightsFollowTheRouteKey_data();
    void rightsFollowTheRouteKey();
    void newPipelineForm();
    void editPipelineSendsWhatTheCardShows();
    void refusedSaveKeepsTheDialog();
    void stageForm();
    void duplicateAndDeletes();
    void failedLoadAndEmptyList();
};

void PipelinesPageTest::coloursAndNumbers()
{
    QCOMPARE(pipelineStageDotColor(u"#22c55e"_s), QColor(0x22, 0xc5, 0x5e));
    // Only # with six hex digits is accepted. QColor itself would also take #fff, #ff22c55e and
    // orange, so the function has to be stricter than a plain QColor parse; what it refuses
    // becomes the default blue.
    for (const QString &bad : {u"22c55e"_s, u"#fff"_s, u"#ff22c55e"_s, u"orange"_s, QString()})
        QCOMPARE(pipelineStageDotColor(bad), QColor::fromRgba(0xFF00A0FD));
    QCOMPARE(pipelineWholeNumber(u" 12 "_s), std::optional<qint64>(12));
    // A fraction is refused rather than cut to 12. The empty optional leaves room for a default
    // chosen by the field, 24 for the interval in newPipelineForm() and 0 for the probability in
    // stageForm().
    for (const QString &bad : {u"12.5"_s, u"abc"_s, QString()})
        QCOMPARE(pipelineWholeNumber(bad), std::nullopt);
}

void PipelinesPageTest::cardsBadgesAndStages()
{
    PipelinesFixture f;
    QCOMPARE(f.cards().size(), 2);
    // is_default 1 gives the first badge, auto_rotate "1" with 12 hours the second, is_active 0
    // the third.
    QCOMPARE(f.badges(0),
             (QStringList{u"Mặc định"_s, u"Auto-rotate (12h)"_s, u"Tắt"_s, u"18 lead"_s}));
    // A platform pipeline (editable 1, not true); JSON true and false count like 1 and 0.
    QCOMPARE(f.badges(1), (QStringList{u"Mặc định"_s, u"Tắt"_s, u"Nền tảng"_s, u"0 lead"_s}));
    auto *badge = f.cards().at(0)->findChild<WebBadge *>(u"pipelineBadge"_s);
    QCOMPARE(badge->badgeStyle().textColor, QColor::fromRgba(0xFF00A0FD));
    // 0.15 x 255 is 38.25, kept as 38.
    QCOMPARE(badge->badgeStyle().color.alpha(), 38); // 15 %

    QStringList orders, probabilities, slas;
    for (QLabel *l : f.cards().at(0)->findChildren<QLabel *>(u"stageOrder"_s))
        orders << l->text();
    for (QLabel *l : f.cards().at(0)->findChildren<QLabel *>(u"stageProbability"_s))
        probabilities << l->text();
    for (QLabel *l : f.cards().at(0)->findChildren<QLabel *>(u"stageSla"_s))
        slas << l->text();
    // Stage 12 has none of these values; each shows as 0 instead of being left out.
    QCOMPARE(orders, (QStringList{u"1"_s, u"0"_s}));
    QCOMPARE(probabilities, (QStringList{u"10%"_s, u"0%"_s}));
    QCOMPARE(slas, (QStringList{u"SLA 24h"_s, u"SLA 0h"_s}));
}

void PipelinesPageTest::rightsFollowTheRouteKey_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("permission");
    QTest::addColumn<bool>("manage");
    QTest::newRow("pipelines key") << QStringList{kManage} << kManage << true;
    // The telling row: the user holds the pipelines right, but the page was opened under the
    // settings key, so nothing may be managed.
    QTest::newRow("settings key, pipelines right")
        << QStringList{kManage} << u"pipeline.settings.manage"_s << false;
    QTest::newRow("settings key and right")
        << QStringList{u"pipeline.settings.manage"_s} << u"pipeline.settings.manage"_s << true;
}

void PipelinesPageTest::rightsFollowTheRouteKey()
{
    QFETCH(QStringList, rights);
    QFETCH(QString, permission);
    QFETCH(bool, manage);
    PipelinesFixture f(rights, permission);
    QCOMPARE(f.page->managePermission(), permission);
    QCOMPARE(bool(f.button(u"addPipelineButton"_s)), manage);
    // The tenant's pipeline: every action; the platform one: duplicate only.
    QCOMPARE(bool(f.button(u"duplicatePipeline"_s, 0)), manage);
    QCOMPARE(bool(f.button(u"editPipeline"_s, 0)), manage);
    QCOMPARE(bool(f.button(u"deletePipeline"_s, 0)), manage);
    QCOMPARE(f.shown(f.cards().at(0), u"editStage"_s).size(), manage ? 2 : 0);
    QCOMPARE(bool(f.button(u"addStageButton"_s, 0)), manage);
    QCOMPARE(bool(f.button(u"duplicatePipeline"_s, 1)), manage);
    QVERIFY(!f.button(u"editPipeline"_s, 1));
    QVERIFY(!f.button(u"deletePipeline"_s, 1));
    QVERIFY(!f.button(u"editStage"_s, 1));
    QVERIFY(!f.button(u"addStageButton"_s, 1));
}

void PipelinesPageTest::newPipelineForm()
{
    PipelinesFixture f;
    f.server.on("POST", kPipelines, Reply::ok(json::object{{"id", 3}}));
    pressButton(f.button(u"addPipelineButton"_s), u"addPipelineButton"_s);
    QDialog *form = f.awaitDialog(u"pipelineForm"_s);
    QCOMPARE(form->windowTitle(), u"Thêm pipeline"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"pipelineInterval"_s)->text(), u"24"_s);
    QVERIFY(form->findChild<QCheckBox *>(u"pipelineActive"_s)->isChecked());
    QVERIFY(!form->findChild<QCheckBox *>(u"pipelineDefault"_s)->isChecked());
    QVERIFY(!form->findChild<QCheckBox *>(u"pipelineAutoRotate"_s)->isChecked());
    form->findChild<QLineEdit *>(u"pipelineName"_s)->setText(u"  Khách lẻ OTA "_s);
    // Not a whole number, so the form sends its default of 24, neither 12 nor 12.5. The save still
    // goes through.
    form->findChild<QLineEdit *>(u"pipelineInterval"_s)->setText(u"12.5"_s);
    pressButton(form->findChild<QAbstractButton *>(u"pipelineFormSave"_s), u"pipelineFormSave"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kPipelines).size(), 1);
    const json::value body = *f.server.requestsTo("POST", kPipelines).first().json;
    QCOMPARE(keysOf(body),
             (QStringList{u"name"_s, u"description"_s, u"is_default"_s, u"auto_rotate"_s,
                          u"rotate_interval_hours"_s, u"is_active"_s}));
    QCOMPARE(body, *parseJson(R"({"name": "Khách lẻ OTA", "description": "", "is_default": 0,
      "auto_rotate": 0, "rotate_interval_hours": 24, "is_active": 1})"));
    QTRY_COMPARE(noticeText(), u"Đã lưu pipeline."_s);
    QTRY_COMPARE(f.loads(), 2);
    // No wait here: by the time the reload has been asked for, the dialog must already be closed.
    QVERIFY(!f.dialog(u"pipelineForm"_s));
}

void PipelinesPageTest::editPipelineSendsWhatTheCardShows()
{
    json::object answer = pipelinesAnswer();
    json::object &first = answer["pipelines"].as_array()[0].as_object();
    first.erase("is_active"); // missing: active, as the card shows it
    // Text "0" has to count as off; a check for mere presence, or for text that is not empty,
    // would show the default badge.
    first["is_default"] = "0";
    PipelinesFixture f({kManage}, kManage, answer);
    QCOMPARE(f.badges(0), (QStringList{u"Auto-rotate (12h)"_s, u"18 lead"_s}));
    const QString path = kPipelines + u"/1"_s;
    f.server.on("PATCH", path, Reply::ok(json::object()));
    pressButton(f.button(u"editPipeline"_s, 0), u"editPipeline"_s);
    QDialog *form = f.awaitDialog(u"pipelineForm"_s);
    QCOMPARE(form->windowTitle(), u"Sửa pipeline"_s);
    QCOMPARE(form->findChild<QPlainTextEdit *>(u"pipelineDescription"_s)->toPlainText(),
             u"Đoàn lớn"_s);
    pressButton(form->findChild<QAbstractButton *>(u"pipelineFormSave"_s), u"pipelineFormSave"_s);
    QTRY_COMPARE(f.server.requestsTo("PATCH", path).size(), 1);
    // Nothing was edited, so the body mirrors the card: the absent is_active goes as 1, and
    // auto_rotate "1" as the number 1.
    QCOMPARE(*f.server.requestsTo("PATCH", path).first().json,
             *parseJson(R"({"name": "Khách đoàn & MICE", "description": "Đoàn lớn",
               "is_default": 0, "auto_rotate": 1, "rotate_interval_hours": 12, "is_active": 1})"));
}

void PipelinesPageTest::refusedSaveKeepsTheDialog()
{
    PipelinesFixture f;
    f.server.on("POST", kPipelines, Reply::fail(u"Tên không được trống"_s));
    pressButton(f.button(u"addPipelineButton"_s), u"addPipelineButton"_s);
    QDialog *form = f.awaitDialog(u"pipelineForm"_s);
    // A value other than the default of 24, so that a form reset by the refusal would be noticed.
    form->findChild<QLineEdit *>(u"pipelineInterval"_s)->setText(u"48"_s);
    pressButton(form->findChild<QAbstractButton *>(u"pipelineFormSave"_s), u"pipelineFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Tên không được trống"_s);
    QVERIFY(noticeIsError());
    QVERIFY(f.dialog(u"pipelineForm"_s));
    QCOMPARE(form->findChild<QLineEdit *>(u"pipelineInterval"_s)->text(), u"48"_s);
    QCOMPARE(f.loads(), 1);
}

void PipelinesPageTest::stageForm()
{
    PipelinesFixture f;
    f.server.on("POST", kStages, Reply::ok(json::object{{"id", 14}}));
    f.server.on("PATCH", kStages + u"/12"_s, Reply::ok(json::object()));
    pressButton(f.button(u"addStageButton"_s, 0), u"addStageButton"_s);
    QDialog *form = f.awaitDialog(u"stageForm"_s);
    QCOMPARE(form->windowTitle(), u"Thêm giai đoạn"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"stageColor"_s)->text(), u"#22c55e"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"stageAutoAction"_s)->currentText(), u"Không"_s);
    form->findChild<QLineEdit *>(u"stageName"_s)->setText(u"Đặt cọc"_s);
    // Not a number, so 0 is sent, unlike the interval of the pipeline form, which falls back to
    // 24.
    form->findChild<QLineEdit *>(u"stageProbability"_s)->setText(u"abc"_s);
    form->findChild<QLineEdit *>(u"stageSla"_s)->setText(u"150"_s);
    pressButton(form->findChild<QAbstractButton *>(u"stageFormSave"_s), u"stageFormSave"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kStages).size(), 1);
    const json::value body = *f.server.requestsTo("POST", kStages).first().json;
    // The path has no pipeline id, so the body names the pipeline, taken from the card whose
    // button was pressed. No order is sent.
    QCOMPARE(keysOf(body), (QStringList{u"pipeline_id"_s, u"name"_s, u"color"_s, u"probability"_s,
                                        u"sla_hours"_s, u"auto_action"_s}));
    QCOMPARE(body, *parseJson(R"({"pipeline_id": 1, "name": "Đặt cọc", "color": "#22c55e",
      "probability": 0, "sla_hours": 150, "auto_action": null})"));
    QTRY_COMPARE(noticeText(), u"Đã lưu giai đoạn."_s);
    QTRY_COMPARE(f.loads(), 2);

    // An action of the server's own goes back unchanged; "Không" sends null.
    for (int round = 0; round < 2; ++round) {
        // The count of loads only says that the request arrived. The cards are drawn later, so
        // wait until both stage buttons are back before pressing one.
        QTRY_VERIFY(f.cards().size() == 2 && f.shown(f.cards().at(0), u"editStage"_s).size() == 2);
        pressButton(f.shown(f.cards().at(0), u"editStage"_s).at(1), u"editStage"_s);
        QDialog *edit = f.awaitDialog(u"stageForm"_s);
        // The form shows the colour text as the server sent it; the fallback to blue belongs to
        // the dot alone.
        QCOMPARE(edit->findChild<QLineEdit *>(u"stageColor"_s)->text(), u"orange"_s);
        // Index 0 is the "Không" entry. The server's list has not changed between the rounds, so
        // the form opens with escalate again and the null can only come from this choice.
        if (round == 1)
            edit->findChild<QComboBox *>(u"stageAutoAction"_s)->setCurrentIndex(0);
        pressButton(edit->findChild<QAbstractButton *>(u"stageFormSave"_s), u"stageFormSave"_s);
        QTRY_COMPARE(f.server.requestsTo("PATCH", kStages + u"/12"_s).size(), round + 1);
        const json::value sent =
            member(*f.server.requestsTo("PATCH", kStages + u"/12"_s).at(round).json, "auto_action");
        QCOMPARE(sent, round == 0 ? json::value("escalate") : json::value(nullptr));
        // The dialog has to be gone before the next round, or awaitDialog() could return this one
        // again.
        QTRY_VERIFY(!f.dialog(u"stageForm"_s));
    }
}

void PipelinesPageTest::duplicateAndDeletes()
{
    PipelinesFixture f;
    f.server.on("POST", kPipelines + u"/2/duplicate"_s, Reply::ok(json::object{{"id", 5}}));
    pressButton(f.button(u"duplicatePipeline"_s, 1), u"duplicatePipeline"_s);
    QTRY_COMPARE(noticeText(), u"Đã nhân bản pipeline."_s);
    QTRY_COMPARE(f.loads(), 2);

    // Cancelling a question sends nothing; yes deletes.
    f.server.on("DELETE", kPipelines + u"/1"_s, Reply::ok());
    QTRY_VERIFY(f.cards().size() == 2 && f.button(u"deletePipeline"_s, 0));
    pressButton(f.button(u"deletePipeline"_s, 0), u"deletePipeline"_s);
    QDialog *ask = f.awaitDialog(u"confirmDialog"_s);
    QCOMPARE(ask->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Xoá pipeline"_s);
    QCOMPARE(ask->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xoá pipeline \"Khách đoàn & MICE\" và toàn bộ giai đoạn?"_s);
    pressButton(ask->findChild<QAbstractButton *>(u"confirmNo"_s), u"confirmNo"_s);
    // Closed first, so that the next awaitDialog() finds the new question and not this one.
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QVERIFY(f.server.requestsTo("DELETE", kPipelines + u"/1"_s).isEmpty());
    pressButton(f.button(u"deletePipeline"_s, 0), u"deletePipeline"_s);
    ask = f.awaitDialog(u"confirmDialog"_s);
    pressButton(ask->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(f.server.requestsTo("DELETE", kPipelines + u"/1"_s).size(), 1);
    QTRY_COMPARE(noticeText(), u"Đã xoá pipeline."_s);
    // The first load, one after duplicating and one after deleting.
    QTRY_COMPARE(f.loads(), 3);

    f.server.on("DELETE", kStages + u"/11"_s, Reply::fail(u"Giai đoạn đang có lead"_s));
    QTRY_VERIFY(f.cards().size() == 2 && f.shown(f.cards().at(0), u"deleteStage"_s).size() == 2);
    pressButton(f.shown(f.cards().at(0), u"deleteStage"_s).at(0), u"deleteStage"_s);
    ask = f.awaitDialog(u"confirmDialog"_s);
    pressButton(ask->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Giai đoạn đang có lead"_s);
    QVERIFY(noticeIsError());
    // That something does not happen cannot be waited for. Without this step, a count still at 3
    // might only mean that a reload had not reached the server yet.
    roundTrip(f);
    QCOMPARE(f.loads(), 3);
}

void PipelinesPageTest::failedLoadAndEmptyList()
{
    {
        // The answer has no pipelines key at all, and that counts as an empty list, not as an
        // error.
        PipelinesFixture f({kManage}, kManage, json::object{});
        QVERIFY(f.label(u"pipelinesEmpty"_s));
        QCOMPARE(f.label(u"pipelinesEmpty"_s)->text(), u"Không có dữ liệu."_s);
    }
    CrmWindow w;
    // PipelinesFixture always answers with success, so this page is built by hand. The refusal is
    // served to the first load, the empty list to the retry.
    w.server.on("GET", kPipelines, Reply::fail(u"Không có quyền"_s, 403));
    w.server.on("GET", kPipelines, Reply::ok(json::object{{"pipelines", json::array{}}}));
    auto *page =
        new PipelinesPage(ModuleContext({}, {kManage}), u"k"_s, w.repo, kManage, &w.window);
    page->show();
    QLabel *error = nullptr;
    QTRY_VERIFY((error = page->findChild<QLabel *>(u"errorText"_s)));
    QCOMPARE(error->text(), u"Không có quyền"_s);
    // Adding does not depend on a loaded list, so the button is there after the failure too.
    QVERIFY(w.shown(page, u"addPipelineButton"_s).size() == 1);
    // The failure is no dead end: "Thử lại" asks again.
    auto *retry = page->findChild<QAbstractButton *>(u"retryButton"_s);
    QVERIFY(retry);
    pressButton(retry, u"retryButton"_s);
    QTRY_VERIFY(page->findChild<QLabel *>(u"pipelinesEmpty"_s));
}

QTEST_MAIN(PipelinesPageTest)
#include "pipelines_page_test.moc"
