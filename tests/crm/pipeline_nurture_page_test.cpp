/*
 * Drives PipelineNurturePage against scripted replies and checks its cards, rights, campaign form,
 * toggle, delete and load order. By default NurtureFixture sets the replies for campaigns and
 * stages, shows the page and waits for three cards, so a test starts on a loaded page; with open
 * set to false the test sets its own replies and calls show() itself. Request bodies are compared
 * as whole texts, so key order and the difference between null and empty both count. In these
 * tests a write that succeeds is followed by one more campaign load, and a refused one by none.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/pipeline/nurture/nurture_campaign_form.h"
#include "modules/crm/pipeline/nurture/pipeline_nurture_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

// Declared ahead of the data: moc does not read escapes inside raw strings.
class PipelineNurturePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test, so that no notice is carried into the next one, where some checks
    // expect none.
    void cleanup() { hideSnack(); }
    void loadsOneAfterTheOther();
    void cardsBadgesAndSteps();
    void rightsAndPlatformCampaigns();
    void newCampaignDefaults();
    void editedStepsAndBody();
    void refusedSaveKeepsTheDialog();
    void toggleSendsTheLoadedValues();
    void deleteAsks();
    void failedStagesDropBoth();
};

namespace {

const QString kNurture = u"/api/v1/crm/pipeline/nurture"_s;
const QString kStages = u"/api/v1/crm/pipeline/nurture/stages"_s;
const QString kManage = u"pipeline.nurture.manage"_s;

// Three campaigns, used by index throughout: 0 is complete, 1 lacks several fields and 2 is a
// platform one. Flags come as numbers and as JSON booleans, and action data as an object, a text,
// an empty text or not at all. Many expected bodies below rest on these differences.
json::object campaignsAnswer()
{
    return parseJson(R"({"campaigns": [
      {"id": 1, "name": "Chăm sóc sau báo giá", "description": "Nhắc khách sau khi gửi báo giá",
       "trigger_stage_id": 12, "stage_name": "Báo giá", "is_active": 1, "editable": true,
       "steps_count": 5, "active_enrollments": 8,
       "steps": [
         {"delay_days": 1, "delay_hours": 2, "action_type": "email",
          "action_data": {"subject": "Báo giá"}},
         {"delay_days": 0, "delay_hours": 4, "action_type": "zalo", "action_data": "Xin chào"},
         {"delay_days": 2, "action_type": "", "action_data": ""}
       ]},
      {"id": 2, "name": "Nhắc khách cũ dịp Tết", "trigger_stage_id": 0, "is_active": false,
       "editable": true, "steps": [{"delay_days": 3, "delay_hours": 0, "action_type": "telegram"}]},
      {"id": 3, "name": "Mẫu nền tảng", "is_active": true, "editable": 1, "steps": []}
    ]})")
        ->as_object();
}

// Stage 12 is the trigger of the first campaign, which lets the form preselect "Báo giá".
json::object stagesAnswer()
{
    return parseJson(R"({"stages": [{"id": 11, "name": "Mới"}, {"id": 12, "name": "Báo giá"}]})")
        ->as_object();
}

struct NurtureFixture : CrmWindow {
    // The replies are set before show(), because the page starts loading once it is there.
    explicit NurtureFixture(QStringList rights = {kManage}, bool open = true)
    {
        if (!open)
            return;
        server.on("GET", kNurture, Reply::ok(campaignsAnswer()));
        server.on("GET", kStages, Reply::ok(stagesAnswer()));
        show(std::move(rights));
        waitCards(3);
    }
    void show(QStringList rights)
    {
        // The window is the parent and deletes the page; no layout is involved, so the size is set
        // by hand.
        page = new PipelineNurturePage(ModuleContext({}, std::move(rights)),
                                       u"admin/crm/pipeline-nurture"_s, repo, &window);
        page->resize(1200, 800);
        page->show();
    }
    void waitCards(int n) const
    {
        [&] { QTRY_COMPARE(cards().size(), n); }();
    }
    // Collected afresh on each call. Do not keep the pointers over a reload, which may build new
    // cards.
    QList<QWidget *> cards() const { return shown<QWidget>(page, u"campaignCard"_s); }
    // The card must exist, as at() does not allow an index past the end.
    QStringList texts(const QString &name, int card) const
    {
        return visibleTexts(cards().at(card), name);
    }
    // Without a card the whole page is searched, which is how the header's add button is found.
    // Null means there is no such button, and the rights test relies on that.
    QAbstractButton *button(const QString &name, int card = -1) const
    {
        return shown(card < 0 ? page : cards().value(card), name).value(0);
    }
    QDialog *awaitDialog(const QString &name) const
    {
        QDialog *d = nullptr;
        // The wait macro contains a plain return, which a function returning a pointer cannot
        // hold, so it sits in a lambda of its own. If the wait fails, the result is null.
        [&] { QTRY_VERIFY((d = dialog(name))); }();
        return d;
    }
    // Counts campaign loads only; the stages have a path of their own.
    qsizetype loads() const { return server.requestsTo("GET", kNurture).size(); }

    PipelineNurturePage *page = nullptr;
};

// The step rows in the form, without hidden ones, which findChildren() would return too. Tests
// rely on the rows coming in the order of the steps.
QList<QWidget *> stepRows(QDialog *d)
{
    QList<QWidget *> out;
    for (QWidget *w : d->findChildren<QWidget *>(u"stepRow"_s))
        if (w->isVisible())
            out << w;
    return out;
}

// A request body as the test writes it.
QString sentText(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

void PipelineNurturePageTest::loadsOneAfterTheOther()
{
    NurtureFixture f({kManage}, false);
    // Holding the campaigns shows whether the stages are asked for at the same time or afterwards.
    f.server.on("GET", kNurture, Reply::ok(campaignsAnswer()).held());
    f.server.on("GET", kStages, Reply::ok(stagesAnswer()));
    f.show({kManage});
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requests().size(), 1); // the stages wait for the campaigns
    QVERIFY(f.page->findChild<QWidget *>(u"loadingSpinner"_s));
    f.server.release();
    f.waitCards(3);
    // Index 0 is the campaigns request, so the stages must be the second one.
    QCOMPARE(f.server.requests().at(1).path, kStages);
}

void PipelineNurturePageTest::cardsBadgesAndSteps()
{
    NurtureFixture f;
    QCOMPARE(f.texts(u"campaignName"_s, 0), QStringList{u"Chăm sóc sau báo giá"_s});
    // "5 bước" is the steps_count field, not the length of the list, which holds three steps.
    QCOMPARE(f.texts(u"campaignBadge"_s, 0),
             (QStringList{u"Báo giá"_s, u"5 bước"_s, u"8 đang chạy"_s, u"Bật"_s}));
    QCOMPARE(f.texts(u"campaignDescription"_s, 0),
             QStringList{u"Nhắc khách sau khi gửi báo giá"_s});
    // The third step has no delay_hours, which shows as 0g, and an empty type, which leaves the
    // text ending after the arrow and its space.
    QCOMPARE(f.texts(u"campaignStep"_s, 0),
             (QStringList{u"Chờ 1n 2g → email"_s, u"Chờ 0n 4g → zalo"_s, u"Chờ 2n 0g → "_s}));
    // JSON false is off; no stage name, no badge; missing counts are 0.
    QCOMPARE(f.texts(u"campaignBadge"_s, 1),
             (QStringList{u"0 bước"_s, u"0 đang chạy"_s, u"Tắt"_s}));
    QCOMPARE(f.texts(u"campaignStep"_s, 1), QStringList{u"Chờ 3n 0g → telegram"_s});
    QVERIFY(f.texts(u"campaignDescription"_s, 1).isEmpty());
    // The platform badge comes first, and the missing stage again leaves no badge.
    QCOMPARE(f.texts(u"campaignBadge"_s, 2),
             (QStringList{u"Nền tảng"_s, u"0 bước"_s, u"0 đang chạy"_s, u"Bật"_s}));
}

void PipelineNurturePageTest::rightsAndPlatformCampaigns()
{
    // Both turns build a new page, since the rights are handed over when it is made.
    for (const bool manage : {true, false}) {
        NurtureFixture f(manage ? QStringList{kManage} : QStringList{});
        QCOMPARE(bool(f.button(u"addCampaignButton"_s)), manage);
        // Cards 0 and 1 are editable, so for them the right alone decides about the buttons.
        for (int card = 0; card < 2; ++card)
            for (const QString &name :
                 {u"toggleCampaignButton"_s, u"editCampaignButton"_s, u"deleteCampaignButton"_s})
                QCOMPARE(bool(f.button(name, card)), manage);
        // editable 1 is not true: a platform campaign, without buttons.
        QVERIFY(f.shown(f.cards().at(2), u"toggleCampaignButton"_s).isEmpty());
        QVERIFY(f.shown(f.cards().at(2), u"editCampaignButton"_s).isEmpty());
        QVERIFY(f.shown(f.cards().at(2), u"deleteCampaignButton"_s).isEmpty());
    }
}

void PipelineNurturePageTest::newCampaignDefaults()
{
    NurtureFixture f;
    f.server.on("POST", kNurture, Reply::ok(json::object{}));
    pressButton(f.button(u"addCampaignButton"_s), u"addCampaignButton"_s);
    QDialog *d = f.awaitDialog(u"campaignForm"_s);
    QCOMPARE(d->windowTitle(), u"Thêm kịch bản"_s);
    QCOMPARE(d->findChild<QComboBox *>(u"campaignStage"_s)->currentText(), u"— Không —"_s);
    QVERIFY(d->findChild<QCheckBox *>(u"campaignActive"_s)->isChecked());
    // A new campaign starts without steps; the one in the body below is there only because the
    // test adds it.
    QVERIFY(stepRows(d).isEmpty());
    // A step added and saved unchanged.
    pressButton(d->findChild<QAbstractButton *>(u"addStepButton"_s), u"addStepButton"_s);
    QTRY_COMPARE(stepRows(d).size(), 1);
    QCOMPARE(d->findChild<QComboBox *>(u"stepType"_s)->count(), 8);
    pressButton(d->findChild<QAbstractButton *>(u"campaignFormSave"_s), u"campaignFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu kịch bản."_s);
    QTRY_COMPARE(f.loads(), 2);
    // The untouched form sends an empty name as it is, "no stage" as null, the checked box as the
    // number 1 and empty action data as null. The new step starts with no delay and the type
    // email.
    QCOMPARE(
        f.server.requestsTo("POST", kNurture).last().bodyText(),
        sentText(
            R"({"name":"","description":"","trigger_stage_id":null,"is_active":1,"steps":[{"delay_days":0,"delay_hours":0,"action_type":"email","action_data":null}]})"));
}

void PipelineNurturePageTest::editedStepsAndBody()
{
    NurtureFixture f;
    f.server.on("PATCH", kNurture + u"/1"_s, Reply::ok(json::object{}));
    pressButton(f.button(u"editCampaignButton"_s, 0), u"editCampaignButton"_s);
    QDialog *d = f.awaitDialog(u"campaignForm"_s);
    QCOMPARE(d->windowTitle(), u"Sửa kịch bản"_s);
    QCOMPARE(d->findChild<QComboBox *>(u"campaignStage"_s)->currentText(), u"Báo giá"_s);
    QList<QWidget *> rows = stepRows(d);
    // Here the form follows the steps list, so there are three rows although the badge says five.
    QCOMPARE(rows.size(), 3);
    // An object as action data opens as its compact text; an empty type opens as email.
    QCOMPARE(rows.at(0)->findChild<QLineEdit *>(u"stepData"_s)->text(),
             sentText(R"({"subject":"Báo giá"})"));
    QCOMPARE(rows.at(2)->findChild<QComboBox *>(u"stepType"_s)->currentText(), u"email"_s);
    // Remove the middle step; type fractions, letters and blanks into the others.
    pressButton(rows.at(1)->findChild<QAbstractButton *>(u"removeStepButton"_s),
                u"removeStepButton"_s);
    // Wait for the row to go and fetch the list again: the old one still points to the removed
    // row. From here on index 1 is the former third step.
    QTRY_COMPARE(stepRows(d).size(), 2);
    rows = stepRows(d);
    // Blanks around a number are dropped, giving 3. "1.5" and "ba" are no whole numbers and are
    // sent as 0, replacing the loaded 2 hours and 2 days.
    rows.at(0)->findChild<QLineEdit *>(u"stepDays"_s)->setText(u" 3 "_s);
    rows.at(0)->findChild<QLineEdit *>(u"stepHours"_s)->setText(u"1.5"_s);
    rows.at(1)->findChild<QLineEdit *>(u"stepDays"_s)->setText(u"ba"_s);
    rows.at(1)->findChild<QLineEdit *>(u"stepData"_s)->setText(u"   "_s);
    chooseText(rows.at(1)->findChild<QComboBox *>(u"stepType"_s), u"stepType"_s, u"add_task"_s);
    chooseText(d->findChild<QComboBox *>(u"campaignStage"_s), u"campaignStage"_s, u"— Không —"_s);
    d->findChild<QLineEdit *>(u"campaignName"_s)->setText(u"  Sau báo giá "_s);
    pressButton(d->findChild<QAbstractButton *>(u"campaignFormSave"_s), u"campaignFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu kịch bản."_s);
    // The action data was loaded as an object but goes back as a text holding that JSON, hence the
    // escaped quotes. The name is trimmed, blank data becomes null, and the untouched description
    // is sent along.
    QCOMPARE(
        f.server.requestsTo("PATCH", kNurture + u"/1"_s).last().bodyText(),
        sentText(
            R"({"name":"Sau báo giá","description":"Nhắc khách sau khi gửi báo giá","trigger_stage_id":null,"is_active":1,"steps":[{"delay_days":3,"delay_hours":0,"action_type":"email","action_data":"{\"subject\":\"Báo giá\"}"},{"delay_days":0,"delay_hours":0,"action_type":"add_task","action_data":null}]})"));

    // An unknown type shows no entry and goes back unchanged; "Hủy" drops every change.
    QTRY_COMPARE(f.loads(), 2);
    // Cards may be replaced by the reload, so the next press waits until it has been asked for and
    // three cards stand. The reply is still the fixed one, so the edit does not show in them.
    f.waitCards(3);
    pressButton(f.button(u"editCampaignButton"_s, 1), u"editCampaignButton"_s);
    d = f.awaitDialog(u"campaignForm"_s);
    // "telegram" is not among the types offered, so nothing is selected, yet the body further down
    // must still carry it.
    QCOMPARE(d->findChild<QComboBox *>(u"stepType"_s)->currentIndex(), -1);
    QVERIFY(!d->findChild<QCheckBox *>(u"campaignActive"_s)->isChecked());
    pressButton(d->findChild<QAbstractButton *>(u"addStepButton"_s), u"addStepButton"_s);
    pressButton(d->findChild<QAbstractButton *>(u"campaignFormCancel"_s), u"campaignFormCancel"_s);
    // The old form must be gone first; otherwise awaitDialog() could return it instead of the new
    // one.
    QTRY_VERIFY(!f.dialog(u"campaignForm"_s));
    pressButton(f.button(u"editCampaignButton"_s, 1), u"editCampaignButton"_s);
    d = f.awaitDialog(u"campaignForm"_s);
    // One step again: the row added before cancelling was not kept.
    QCOMPARE(stepRows(d).size(), 1);
    f.server.on("PATCH", kNurture + u"/2"_s, Reply::ok(json::object{}));
    pressButton(d->findChild<QAbstractButton *>(u"campaignFormSave"_s), u"campaignFormSave"_s);
    QTRY_COMPARE(f.server.requestsTo("PATCH", kNurture + u"/2"_s).size(), 1);
    // The form turns the loaded trigger stage 0 into null, unlike the toggle, which sends the 0
    // back. The missing description becomes an empty text.
    QCOMPARE(
        f.server.requestsTo("PATCH", kNurture + u"/2"_s).last().bodyText(),
        sentText(
            R"({"name":"Nhắc khách cũ dịp Tết","description":"","trigger_stage_id":null,"is_active":0,"steps":[{"delay_days":3,"delay_hours":0,"action_type":"telegram","action_data":null}]})"));
}

void PipelineNurturePageTest::refusedSaveKeepsTheDialog()
{
    NurtureFixture f;
    f.server.on("POST", kNurture, Reply::fail(u"Thiếu tên"_s));
    pressButton(f.button(u"addCampaignButton"_s), u"addCampaignButton"_s);
    QDialog *d = f.awaitDialog(u"campaignForm"_s);
    // Gives the form some content, so that the check after the refusal can tell a kept form from
    // one that was reset.
    pressButton(d->findChild<QAbstractButton *>(u"addStepButton"_s), u"addStepButton"_s);
    pressButton(d->findChild<QAbstractButton *>(u"campaignFormSave"_s), u"campaignFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Thiếu tên"_s);
    QVERIFY(noticeIsError());
    QVERIFY(f.dialog(u"campaignForm"_s));
    QCOMPARE(stepRows(d).size(), 1);
    // Only the first load: a refused save must not fetch the campaigns again.
    QCOMPARE(f.loads(), 1);
}

void PipelineNurturePageTest::toggleSendsTheLoadedValues()
{
    NurtureFixture f;
    f.server.on("PATCH", kNurture + u"/1"_s, Reply::ok(json::object{}));
    f.server.on("PATCH", kNurture + u"/2"_s, Reply::fail(u"Không đổi được"_s));
    // Campaign 1 is on, so the body must carry is_active 0, with all its other fields sent back as
    // well.
    pressButton(f.button(u"toggleCampaignButton"_s, 0), u"toggleCampaignButton"_s);
    QTRY_COMPARE(f.loads(), 2);
    // Texts untrimmed, the object data as compact text, the empty type kept empty.
    QCOMPARE(
        f.server.requestsTo("PATCH", kNurture + u"/1"_s).last().bodyText(),
        sentText(
            R"({"name":"Chăm sóc sau báo giá","description":"Nhắc khách sau khi gửi báo giá","trigger_stage_id":12,"is_active":0,"steps":[{"delay_days":1,"delay_hours":2,"action_type":"email","action_data":"{\"subject\":\"Báo giá\"}"},{"delay_days":0,"delay_hours":4,"action_type":"zalo","action_data":"Xin chào"},{"delay_days":2,"delay_hours":0,"action_type":"","action_data":null}]})"));
    // A toggle that succeeds is silent; only the refused one below tells the user something.
    QCOMPARE(noticeText(), QString());
    f.waitCards(3);
    // The buttons stay held until the reload after the write has answered.
    QTRY_VERIFY(f.button(u"toggleCampaignButton"_s, 1) &&
                f.button(u"toggleCampaignButton"_s, 1)->isEnabled());
    pressButton(f.button(u"toggleCampaignButton"_s, 1), u"toggleCampaignButton"_s);
    QTRY_COMPARE(noticeText(), u"Không đổi được"_s);
    // A trigger stage of 0 goes back as 0; JSON false flips to 1.
    QCOMPARE(
        f.server.requestsTo("PATCH", kNurture + u"/2"_s).last().bodyText(),
        sentText(
            R"({"name":"Nhắc khách cũ dịp Tết","description":"","trigger_stage_id":0,"is_active":1,"steps":[{"delay_days":3,"delay_hours":0,"action_type":"telegram","action_data":null}]})"));
    // Still the first load and the one after the first toggle; the refused toggle adds none.
    QCOMPARE(f.loads(), 2);
}

void PipelineNurturePageTest::deleteAsks()
{
    NurtureFixture f;
    f.server.on("DELETE", kNurture + u"/2"_s, Reply::ok());
    pressButton(f.button(u"deleteCampaignButton"_s, 1), u"deleteCampaignButton"_s);
    QDialog *confirm = f.awaitDialog(u"confirmDialog"_s);
    // The question names the campaign, so it also shows that the button of card 1 belongs to
    // campaign 2.
    QCOMPARE(confirm->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xoá kịch bản \"Nhắc khách cũ dịp Tết\" và toàn bộ bước + lead đang chạy?"_s);
    pressButton(confirm->findChild<QAbstractButton *>(u"confirmNo"_s), u"confirmNo"_s);
    pressButton(f.button(u"deleteCampaignButton"_s, 1), u"deleteCampaignButton"_s);
    confirm = f.awaitDialog(u"confirmDialog"_s);
    pressButton(confirm->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đã xoá kịch bản."_s);
    // Two questions but one request: answering no deleted nothing.
    QCOMPARE(f.server.requestsTo("DELETE", kNurture + u"/2"_s).size(), 1);
    QTRY_COMPARE(f.loads(), 2);
}

void PipelineNurturePageTest::failedStagesDropBoth()
{
    NurtureFixture f({kManage}, false);
    f.server.on("GET", kNurture, Reply::ok(campaignsAnswer()));
    // The stages fail on the first load and succeed on the next, as the two replies are used in
    // turn.
    f.server.on("GET", kStages, Reply::fail(u"Không tải được giai đoạn"_s, 500));
    f.server.on("GET", kStages, Reply::ok(stagesAnswer()));
    f.server.on("POST", kNurture, Reply::ok(json::object{}));
    f.show({kManage});
    QTRY_COMPARE(visibleTexts(f.page, u"errorText"_s), QStringList{u"Không tải được giai đoạn"_s});
    // The campaigns themselves were answered, but without the stages none of them is shown.
    QVERIFY(f.cards().isEmpty());
    // The header stays usable; the load after a save brings the campaigns back.
    pressButton(f.button(u"addCampaignButton"_s), u"addCampaignButton"_s);
    QDialog *d = f.awaitDialog(u"campaignForm"_s);
    pressButton(d->findChild<QAbstractButton *>(u"campaignFormSave"_s), u"campaignFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu kịch bản."_s);
    // The save leads to a fresh load of both, and with the stages now answered the cards appear
    // and the error text goes.
    f.waitCards(3);
    QVERIFY(visibleTexts(f.page, u"errorText"_s).isEmpty());
}

QTEST_MAIN(PipelineNurturePageTest)
#include "pipeline_nurture_page_test.moc"
