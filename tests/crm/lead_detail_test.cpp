/*
 * Drives the lead detail page through its widgets against a scripted server, checking both what
 * the page shows and what it sends. LeadDetailFixture opens lead 40 and waits until its name is on
 * screen; the JSON builders supply the lead, its surrounding data and the lookups. A test that
 * expects a reload scripts the reply to the action, puts the next record in `answer`, and only
 * then presses the button, because the reload follows by itself. Request counts, exact bodies, the
 * notice text and the result recorded on closing are the evidence. demoLead stands apart: it runs
 * lead 201 from a fixtures folder.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/choice_chip.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/crm/leads/lead_detail_page.h"
#include "support/client_wait.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// Also the prefix of the action paths: posts("won") counts requests to this path plus "/won".
const QString kLead = u"/api/v1/crm/pipeline/leads/40"_s;
const QString kLookups = u"/api/v1/crm/pipeline/lookups"_s;
const QStringList kAllRights{u"pipeline.leads.edit"_s, u"pipeline.leads.delete"_s,
                             u"pipeline.leads.assign"_s, u"crm.companies.create"_s,
                             u"crm.contacts.create"_s};

// The values are picked for their edge cases: phone is empty, the second tag's color "xyz" is no
// color, and next_follow_up carries seconds. lost_reason is filled whatever the status, so a test
// can tell that the status, not the text, decides whether its row appears.
json::object leadRecord(const char *status = "open")
{
    json::object lead = parseJson(R"({
      "id": 40, "name": "Đoàn Hàn Quốc", "company": "Sao Việt", "email": "a@saoviet.vn",
      "phone": "", "website": "saoviet.vn", "value": 1500000, "currency": "VND",
      "source": "Website", "priority": 1, "assigned": 5, "assigned_name": "Trần Minh Quân",
      "pipeline_id": 7, "stage_id": 11, "next_follow_up": "2025-03-07 09:05:33",
      "expected_close_date": "2025-04-30", "lost_reason": "Giá cao", "description": "",
      "tags": [{"id": 1, "name": "VIP", "color": "#22c55e"}, {"id": 2, "name": "Đoàn lớn", "color": "xyz"}]
    })")
                            ->as_object();
    lead["status"] = status;
    return lead;
}

// Wraps a lead in the answer the page loads. Stage 11 matches the lead's stage_id; stages 12 and
// 13 have no color. One activity has only "2025-03" as its time, and one file gives its size as a
// string, so the tests cover uneven data too. The lead is taken by value and moved in, so a
// caller's copy stays usable.
json::object detailData(json::object lead = leadRecord())
{
    json::object data = parseJson(R"({
      "crm": {"company_name": "", "contact_name": "Kim Min-ji"},
      "stages": [{"id": 11, "name": "Mới", "color": "#00a0fd"}, {"id": 12, "name": "Báo giá"},
                 {"id": 13, "name": "Đàm phán"}],
      "notes": [{"staff_name": "Lan", "created_at": "2025-03-07 09:05:33", "note": "Gọi lại thứ hai"}],
      "activities": [{"created_at": "2025-03-06 08:00:00", "subject": "Gửi báo giá", "staff_name": "Quân"},
                     {"created_at": "2025-03", "subject": "Hẹn gặp", "staff_name": ""}],
      "files": [{"file_name": "bao_gia.pdf", "file_size": 1536}, {"file_name": "so_do.png", "file_size": "300"}]
    })")
                            ->as_object();
    data["lead"] = std::move(lead);
    return data;
}

// Staff 5 is the assignee in leadRecord and staff 3 is somebody else, which gives the assign tests
// one pick that changes nothing and one that does.
Reply lookupsReply()
{
    return Reply::ok(parseJson(R"({
      "pipelines": [{"id": 7, "name": "Khách đoàn", "stages": [{"id": 11, "name": "Mới"}]}],
      "staff": [{"id": 3, "name": "Nguyễn Thị Lan"}, {"id": 5, "name": "Trần Minh Quân"}],
      "sources": ["Website"], "priorities": [{"id": 1}, {"id": 3}], "tags": []
    })")
                         ->as_object());
}

// Opens the page for lead 40 and returns from its constructor once the first load is on screen.
// Tests therefore start with loads() at 1, and a count of 2 means exactly one reload.
struct LeadDetailFixture : CrmDetailWindow {
    explicit LeadDetailFixture(json::object data = detailData(), QStringList rights = kAllRights)
    {
        // The lead's answer can change between loads: tests set `answer` before the next one.
        answer = Reply::ok(data);
        // Captures `this` and reads `answer` when the request arrives, not when the fixture is
        // built. Requests other than the lead's own GET get nullopt here, so a test has to script
        // them with server.on.
        server.setFallback([this](const RecordedRequest &r) -> std::optional<Reply> {
            if (r.method == "GET" && r.path == kLead)
                return answer;
            return std::nullopt;
        });
        // The page's result arrives only when it closes, so the wait for it runs detached and ends
        // up in `closing`, where tests read `closed` and `result`.
        runDetached(recordClosing(
            openLeadDetail(first, repo, ModuleContext({}, std::move(rights)), 40), closing));
        // On failure QTRY_VERIFY returns from the function around it. The lambda limits that to
        // this one wait, so the rest of the constructor still runs.
        [this] { QTRY_VERIFY(page()); }();
        [this] { QTRY_VERIFY(!texts(u"leadName"_s).isEmpty()); }();
    }
    LeadDetailPage *page() const { return stack->findChild<LeadDetailPage *>(u"leadDetailPage"_s); }
    QStringList texts(const QString &name) const { return visibleTexts(page(), name); }
    // value(0) on an empty list gives null, and offers() turns that null into "not offered".
    // press() needs a button that is there.
    QAbstractButton *button(const QString &name) const { return shown(page(), name).value(0); }
    bool offers(const QString &name) const { return button(name) != nullptr; }
    void press(const QString &name) const { pressButton(button(name), name); }
    ChoiceChip *chip(qint64 stageId) const
    {
        return shown<ChoiceChip>(page(), u"stageChip-"_s + QString::number(stageId)).value(0);
    }
    // Looks among all fields of this name for a visible one. Null means the user has no note
    // field, which permissionsDecideTheActions relies on. The pointer should be fetched again
    // after a reload rather than kept.
    QPlainTextEdit *note() const
    {
        for (auto *e : page()->findChildren<QPlainTextEdit *>(u"noteField"_s))
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Includes the load made by the constructor.
    qsizetype loads() const { return server.requestsTo("GET", kLead).size(); }
    qsizetype posts(const char *action) const
    {
        return server.requestsTo("POST", kLead + u'/' + QString::fromLatin1(action)).size();
    }
    // Waits for the dialog first, since it need not be up yet when the press that asks for it
    // returns.
    void answerConfirm(bool yes) const
    {
        QDialog *d = nullptr;
        [&] { QTRY_VERIFY((d = dialog(u"confirmDialog"_s))); }();
        const QString name = yes ? u"confirmYes"_s : u"confirmNo"_s;
        pressButton(d->findChild<QAbstractButton *>(name), name);
    }
    // Waits until the closing is recorded; `closing->result` means nothing before that.
    void closeByEscape() const
    {
        QTest::keyClick(page(), Qt::Key_Escape);
        [this] { QTRY_VERIFY(closing->closed); }();
    }

    // Assign it before the action that reloads. Once the event loop runs, the reload may already
    // have been answered with the old value.
    Reply answer;
};

} // namespace

class LeadDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // noticeText() takes no window, so a notice left over from one test would be seen by the next,
    // and the checks for an empty notice would fail.
    void cleanup() { hideSnack(); }
    void showsCardsRowsNotesActivitiesAndFiles();
    void statusDecidesTheActions_data();
    void statusDecidesTheActions();
    void permissionsDecideTheActions_data();
    void permissionsDecideTheActions();
    void stageMoveMarksChangedAndReloads();
    void secondActionWhileOneRunsSendsNothing();
    void notes_data();
    void notes();
    void lostSendsTheReasonAndCancelSendsNothing_data();
    void lostSendsTheReasonAndCancelSendsNothing();
    void assignAsksLookupsOnceAndSkipsTheCurrentAssignee();
    void assignPickerAnswersTheKeyboard();
    void failedLookupsAreAskedAgain();
    void convertThenShowsTheCrmNames();
    void deleteClosesWithYes();
    void reloadFailureAfterSuccessShowsItsMessage();
    void editSavesThroughTheLeadForm();
    void demoLead();
};

void LeadDetailTest::showsCardsRowsNotesActivitiesAndFiles()
{
    // "lost" brings up the lost reason row. The contact id marks the lead as converted, which adds
    // the CRM row and removes convertButton.
    json::object converted = leadRecord("lost");
    converted["crm_contact_id"] = 77;
    LeadDetailFixture f(detailData(converted));
    QCOMPARE(f.texts(u"leadName"_s), QStringList{u"Đoàn Hàn Quốc"_s});
    QCOMPARE(f.texts(u"leadStatusBadge"_s), QStringList{u"Thua"_s});
    // Values are compared in row order. The empty phone shows as "-", priority 1 as its label, and
    // the follow-up time 09:05:33 is cut to 09:05. The last value is the contact name alone, with
    // no separator, because company_name is empty.
    QCOMPARE(f.texts(u"leadKvValue"_s),
             (QStringList{u"Sao Việt"_s, u"a@saoviet.vn"_s, u"-"_s, u"saoviet.vn"_s,
                          formatCurrency(json::value(1500000), u"VND"_s), u"Website"_s,
                          u"Khẩn cấp"_s, u"Trần Minh Quân"_s, u"2025-03-07 09:05"_s,
                          u"2025-04-30"_s, u"Giá cao"_s, u"Kim Min-ji"_s}));
    QList<WebBadge *> tags = f.page()->findChildren<WebBadge *>(u"leadTagBadge"_s);
    QCOMPARE(tags.size(), 2);
    // The first tag keeps its own color; the unreadable "xyz" falls back to grey 6C757D.
    QCOMPARE(tags.at(0)->badgeStyle().color.rgb(), QColor(0x22, 0xC5, 0x5E).rgb());
    QCOMPARE(tags.at(1)->badgeStyle().color.rgb(), QColor(0x6C, 0x75, 0x7D).rgb());
    QCOMPARE(f.texts(u"noteMeta"_s), QStringList{u"Lan · 2025-03-07 09:05"_s});
    QCOMPARE(f.texts(u"noteText"_s), QStringList{u"Gọi lại thứ hai"_s});
    auto *table = visibleTable(f.page(), u"leadActivitiesTable"_s);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->cellText(0, 0), u"2025-03-06 08:00"_s);
    // A time too short to hold a date and minutes is shown as it came.
    QCOMPARE(table->cellText(1, 0), u"2025-03"_s);
    QCOMPARE(table->cellText(0, 1), u"Gửi báo giá"_s);
    // Sizes are whole KB, rounded to the nearest: 1536 / 1024 is 1.5 and shows as 2. The size sent
    // as the string "300" shows 0, in line with 300 / 1024, about 0.29.
    QCOMPARE(f.texts(u"fileLine"_s),
             (QStringList{u"bao_gia.pdf  (2 KB)"_s, u"so_do.png  (0 KB)"_s}));
    QVERIFY(!f.offers(u"convertButton"_s));
    QVERIFY(f.chip(11)->chosen());
    QVERIFY(!f.chip(12)->chosen());
}

// The last two rows pin down a split: a status the page doesn't know still gets the badge of an
// open lead, but the actions need exactly "open", in lower case. An empty or capitalized status is
// therefore offered reopen instead of won and lost.
void LeadDetailTest::statusDecidesTheActions_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<bool>("open");
    QTest::newRow("open") << u"open"_s << u"Đang mở"_s << true;
    QTest::newRow("won") << u"won"_s << u"Thắng"_s << false;
    QTest::newRow("lost") << u"lost"_s << u"Thua"_s << false;
    QTest::newRow("empty counts as closed") << QString() << u"Đang mở"_s << false;
    QTest::newRow("Open is no open") << u"Open"_s << u"Đang mở"_s << false;
}

void LeadDetailTest::statusDecidesTheActions()
{
    QFETCH(QString, status);
    QFETCH(QString, badge);
    QFETCH(bool, open);
    // A null QString becomes an empty C string here, not a null pointer, so the "empty" row sends
    // "status": "".
    LeadDetailFixture f(detailData(leadRecord(status.toUtf8().constData())));
    QCOMPARE(f.texts(u"leadStatusBadge"_s), QStringList{badge});
    QCOMPARE(f.offers(u"wonButton"_s), open);
    QCOMPARE(f.offers(u"lostButton"_s), open);
    QCOMPARE(f.offers(u"reopenButton"_s), !open);
    QCOMPARE(f.chip(12)->reacts(), open);
    QVERIFY(!f.chip(11)->reacts()); // the current stage never reacts
    // Assigning, converting and adding notes don't depend on the status; they stay on offer for
    // closed leads as well.
    QVERIFY(f.offers(u"assignButton"_s) && f.offers(u"convertButton"_s));
    QVERIFY(f.note());
    QCOMPARE(f.texts(u"leadKvLabel"_s).contains(u"Lý do thua"_s), status == u"lost");
}

// `offered` must list the names in the order of the loop in permissionsDecideTheActions, since the
// lists are compared whole. convertButton is missing from the second row, which lacks
// crm.contacts.create, and also from the third, which has both create rights but no edit right.
void LeadDetailTest::permissionsDecideTheActions_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QStringList>("offered");
    const QStringList all{u"editButton"_s,   u"deleteButton"_s,  u"wonButton"_s,    u"lostButton"_s,
                          u"assignButton"_s, u"convertButton"_s, u"addNoteButton"_s};
    QTest::newRow("every right") << kAllRights << all;
    QTest::newRow("edit without creating contacts")
        << QStringList{u"pipeline.leads.edit"_s, u"crm.companies.create"_s}
        << QStringList{u"editButton"_s, u"wonButton"_s, u"lostButton"_s, u"addNoteButton"_s};
    QTest::newRow("assign and delete only")
        << QStringList{u"pipeline.leads.assign"_s, u"pipeline.leads.delete"_s,
                       u"crm.companies.create"_s, u"crm.contacts.create"_s}
        << QStringList{u"deleteButton"_s, u"assignButton"_s};
    QTest::newRow("no rights") << QStringList() << QStringList();
}

void LeadDetailTest::permissionsDecideTheActions()
{
    QFETCH(QStringList, rights);
    QFETCH(QStringList, offered);
    LeadDetailFixture f(detailData(), rights);
    QStringList seen;
    for (const QString &name : {u"editButton"_s, u"deleteButton"_s, u"wonButton"_s, u"lostButton"_s,
                                u"assignButton"_s, u"convertButton"_s, u"addNoteButton"_s})
        if (f.offers(name))
            seen << name;
    QCOMPARE(seen, offered);
    // The edit right governs more than buttons: without it the note field is gone and the stage
    // chips don't react. The lead is open here, so status can't be the cause.
    const bool mayEdit = rights.contains(u"pipeline.leads.edit"_s);
    QCOMPARE(f.note() != nullptr, mayEdit);
    QCOMPARE(f.chip(12)->reacts(), mayEdit);
}

// Follows one stage move from the tap to the closing result: the POST carries the new stage id,
// the reload shows stage 12 as chosen, and the page then closes with true so that its opener can
// learn of the change.
void LeadDetailTest::stageMoveMarksChangedAndReloads()
{
    LeadDetailFixture f;
    json::object moved = leadRecord();
    moved["stage_id"] = 12;
    f.server.on("POST", kLead + u"/stage"_s, Reply::ok(json::object{}));
    f.answer = Reply::ok(detailData(moved));
    pressButton(f.chip(12), u"stageChip-12"_s);
    QTRY_COMPARE(noticeText(), u"Đã chuyển giai đoạn."_s);
    QVERIFY(!noticeIsError());
    QCOMPARE(f.server.requestsTo("POST", kLead + u"/stage"_s).at(0).bodyText(),
             u"{\"stage_id\":12}"_s);
    QTRY_COMPARE(f.loads(), 2);
    // The null check comes first because the loop may poll at a moment when no chip is visible.
    QTRY_VERIFY(f.chip(12) && f.chip(12)->chosen());
    // The roles have swapped: 12 is now the current stage and stops reacting, while 11 can be
    // picked again.
    QVERIFY(!f.chip(12)->reacts());
    QVERIFY(f.chip(11)->reacts());
    f.closeByEscape();
    QCOMPARE(f.closing->result, QVariant(true));
}

void LeadDetailTest::secondActionWhileOneRunsSendsNothing()
{
    LeadDetailFixture f;
    // The held reply keeps the action running until release(), which gives the checks below a
    // stable moment in which the page is busy.
    f.server.on("POST", kLead + u"/won"_s, Reply::ok(json::object{}).held());
    f.answer = Reply::ok(detailData(leadRecord("won")));
    f.press(u"wonButton"_s);
    f.answerConfirm(true);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.posts("won"), 1);
    QVERIFY(f.page()->busy());
    // Every runner control is held back meanwhile; a tap on one does nothing.
    for (const QString &name : {u"wonButton"_s, u"lostButton"_s, u"assignButton"_s,
                                u"convertButton"_s, u"addNoteButton"_s})
        QVERIFY2(!f.button(name)->isEnabled(), qPrintable(name));
    QVERIFY(!f.chip(12)->isEnabled());
    QTest::mouseClick(f.button(u"wonButton"_s), Qt::LeftButton);
    QVERIFY(!f.dialog(u"confirmDialog"_s));
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Đã đánh dấu thắng."_s);
    // The notice comes before the page is idle again, so the state after the reload is waited for
    // separately.
    QTRY_VERIFY(!f.page()->busy());
    QTRY_VERIFY(f.offers(u"reopenButton"_s));
    QVERIFY(f.button(u"reopenButton"_s)->isEnabled());
    QVERIFY(!f.offers(u"wonButton"_s));
    QVERIFY(!f.chip(12)->reacts());
    // Counted again at the end, so a click that had merely been queued during the first action
    // would show up as a second POST.
    QCOMPARE(f.posts("won"), 1);
}

// An empty `sent` means that no request may leave the page. For the blank row `accepted` only
// picks a reply that is not used.
void LeadDetailTest::notes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("sent");
    QTest::newRow("added") << u"  Khách hỏi giá phòng  "_s << true
                           << u"{\"note\":\"Khách hỏi giá phòng\"}"_s;
    QTest::newRow("refused: text kept")
        << u"Khách hỏi giá"_s << false << u"{\"note\":\"Khách hỏi giá\"}"_s;
    QTest::newRow("blank: nothing sent") << u"  \n "_s << true << QString();
}

void LeadDetailTest::notes()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, sent);
    LeadDetailFixture f;
    const QString path = kLead + u"/notes"_s;
    f.server.on("POST", path,
                accepted ? Reply::ok(json::object{}) : Reply::fail(u"Ghi chú quá dài"_s));
    f.answer = Reply::ok(detailData());
    f.note()->setPlainText(text);
    f.press(u"addNoteButton"_s);
    if (sent.isEmpty()) {
        // Nothing can be waited for when nothing should happen. The round trip gives a wrongly
        // sent note time to arrive, so the empty list below proves something.
        roundTrip(f);
        QVERIFY(f.server.requestsTo("POST", path).isEmpty());
        QCOMPARE(noticeText(), QString());
        return;
    }
    QTRY_COMPARE(f.server.requestsTo("POST", path).size(), 1);
    QCOMPARE(f.server.requestsTo("POST", path).at(0).bodyText(), sent);
    if (accepted) {
        QTRY_COMPARE(noticeText(), u"Đã thêm ghi chú."_s);
        QTRY_COMPARE(f.loads(), 2);
        QTRY_VERIFY(f.note() && f.note()->toPlainText().isEmpty());
    } else {
        QTRY_COMPARE(noticeText(), u"Ghi chú quá dài"_s);
        QVERIFY(noticeIsError());
        QTRY_VERIFY(!f.page()->busy());
        // The untouched text lets the user correct a refused note, and a refusal doesn't reload
        // the lead.
        QCOMPARE(f.note()->toPlainText(), text);
        QCOMPARE(f.loads(), 1);
    }
    f.closeByEscape();
    // A refused note changed nothing, so the page closes with an explicit false, not with an empty
    // QVariant.
    QCOMPARE(f.closing->result, QVariant(accepted));
}

// `sent` is empty only for the cancel row. An empty reason is still a request, with the body
// {"reason":""}, so the two cases stay distinct.
void LeadDetailTest::lostSendsTheReasonAndCancelSendsNothing_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("sent");
    QTest::newRow("reason trimmed")
        << u" Giá cao \n"_s << u"lostOk"_s << u"{\"reason\":\"Giá cao\"}"_s;
    QTest::newRow("empty reason is sent") << QString() << u"lostOk"_s << u"{\"reason\":\"\"}"_s;
    QTest::newRow("cancel") << u"Giá cao"_s << u"lostCancel"_s << QString();
}

void LeadDetailTest::lostSendsTheReasonAndCancelSendsNothing()
{
    QFETCH(QString, reason);
    QFETCH(QString, button);
    QFETCH(QString, sent);
    LeadDetailFixture f;
    json::object lost = leadRecord("lost");
    // The reloaded lead has no reason, which lets the end of the test check that the row is still
    // there and shows "-".
    lost["lost_reason"] = "";
    f.server.on("POST", kLead + u"/lost"_s, Reply::ok(json::object{}));
    f.answer = Reply::ok(detailData(lost));
    f.press(u"lostButton"_s);
    QDialog *d = nullptr;
    QTRY_VERIFY((d = f.dialog(u"lostDialog"_s)));
    auto *field = d->findChild<QPlainTextEdit *>(u"lostReason"_s);
    // The reason field must take the focus by itself, so the user can type at once.
    QTRY_COMPARE(QApplication::focusWidget(), field);
    field->setPlainText(reason);
    pressButton(d->findChild<QAbstractButton *>(button), button);
    if (sent.isEmpty()) {
        // A reason was typed: closing without it asks first.
        QDialog *question = nullptr;
        QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
        pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    }
    QTRY_VERIFY(!f.dialog(u"lostDialog"_s));
    if (sent.isEmpty()) {
        // The dialog has closed by now; the round trip leaves time for a stray POST to show before
        // the count is checked.
        roundTrip(f);
        QCOMPARE(f.posts("lost"), 0);
        return;
    }
    QTRY_COMPARE(f.posts("lost"), 1);
    QCOMPARE(f.server.requestsTo("POST", kLead + u"/lost"_s).at(0).bodyText(), sent);
    QTRY_COMPARE(noticeText(), u"Đã đánh dấu thua."_s);
    QTRY_VERIFY(f.offers(u"reopenButton"_s));
    const QStringList labels = f.texts(u"leadKvLabel"_s);
    const QStringList values = f.texts(u"leadKvValue"_s);
    // Labels and values are parallel lists, so the label's position finds its value without fixing
    // the row number.
    QCOMPARE(values.at(labels.indexOf(u"Lý do thua"_s)), u"-"_s);
}

void LeadDetailTest::assignAsksLookupsOnceAndSkipsTheCurrentAssignee()
{
    LeadDetailFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    // Opens the picker, checks that entry 5 is marked as current and entry 3 is not, then picks
    // the given entry and waits for the dialog to close. It can run twice because the assignee
    // stays 5 until the second pick.
    const auto choose = [&f](const QString &entry) {
        f.press(u"assignButton"_s);
        QDialog *d = nullptr;
        QTRY_VERIFY((d = f.dialog(u"staffChoiceDialog"_s)));
        auto *current = d->findChild<QPushButton *>(u"staffChoice-5"_s);
        QVERIFY(current->property("current").toBool());
        QVERIFY(!d->findChild<QPushButton *>(u"staffChoice-3"_s)->property("current").toBool());
        pressButton(d->findChild<QPushButton *>(entry), entry);
        QTRY_VERIFY(!f.dialog(u"staffChoiceDialog"_s));
    };
    // Picking the present assignee just closes the dialog: no POST and no notice.
    choose(u"staffChoice-5"_s);
    roundTrip(f);
    QCOMPARE(f.posts("assign"), 0);
    QCOMPARE(noticeText(), QString());

    f.server.on("POST", kLead + u"/assign"_s, Reply::ok(json::object{}));
    choose(u"staffChoice-3"_s);
    QTRY_COMPARE(f.posts("assign"), 1);
    QCOMPARE(f.server.requestsTo("POST", kLead + u"/assign"_s).at(0).bodyText(),
             u"{\"assigned\":3}"_s);
    QTRY_COMPARE(noticeText(), u"Đã phân công."_s);
    QTRY_COMPARE(f.loads(), 2);
    // The picker was opened twice but the lookups were requested once, so the page keeps a
    // successful answer.
    QCOMPARE(f.server.requestsTo("GET", kLookups).size(), 1);
}

// Covers the picker without a mouse: Escape leaves it, Tab moves between entries, Return picks.
// The assign reply is held so that the second Return falls while the first is still running.
void LeadDetailTest::assignPickerAnswersTheKeyboard()
{
    LeadDetailFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    f.server.on("POST", kLead + u"/assign"_s, Reply::ok(json::object{}).held());
    const auto open = [&f] {
        f.press(u"assignButton"_s);
        QDialog *d = nullptr;
        // The wait needs its own lambda: QTRY_VERIFY contains a bare return, which would not
        // compile in a lambda that returns a QDialog pointer.
        [&] { QTRY_VERIFY((d = f.dialog(u"staffChoiceDialog"_s))); }();
        // An entry takes the keyboard at once.
        [&] {
            QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()) &&
                        QApplication::focusWidget()->objectName().startsWith(u"staffChoice-"_s));
        }();
        return d;
    };
    // Escape sends nothing and asks nothing: a pick is the only answer.
    open();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!f.dialog(u"staffChoiceDialog"_s));
    QVERIFY(!f.dialog(u"confirmDialog"_s));

    open();
    // Tab is pressed until entry 3 has the focus, at most four times, so a broken tab order fails
    // the comparison below instead of looping forever.
    for (int i = 0; i < 4 && QApplication::focusWidget()->objectName() != u"staffChoice-3"_s; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *entry = QApplication::focusWidget();
    QCOMPARE(entry->objectName(), u"staffChoice-3"_s);
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::keyClick(entry, Qt::Key_Return); // while the assignment runs
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // The picker stays open until the server has answered, and closes only after release().
    QVERIFY(f.dialog(u"staffChoiceDialog"_s));
    f.server.release();
    QTRY_VERIFY(!f.dialog(u"staffChoiceDialog"_s));
    QTRY_COMPARE(f.loads(), 2);
    // Two presses of Return, one POST: the second was ignored.
    QCOMPARE(f.posts("assign"), 1);
}

void LeadDetailTest::failedLookupsAreAskedAgain()
{
    LeadDetailFixture f;
    // Two replies for one path are used in the order they were added: the first request fails, the
    // second succeeds.
    f.server.on("GET", kLookups, Reply::fail(u"Không tải được danh mục"_s, 500));
    f.server.on("GET", kLookups, lookupsReply());
    f.press(u"assignButton"_s);
    QTRY_COMPARE(noticeText(), u"Không tải được danh mục"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"staffChoiceDialog"_s));
    // The edit form needs the same lookups as the picker. A failed answer must not be kept, so
    // this press asks again and the count reaches 2.
    f.press(u"editButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"leadForm"_s)));
    QCOMPARE(f.server.requestsTo("GET", kLookups).size(), 2);
    form->reject();
    QTRY_VERIFY(!f.dialog(u"leadForm"_s));
    // Lets work that was queued by closing the form run, then waits for outstanding answers,
    // before the fixture and its api are destroyed.
    QCoreApplication::sendPostedEvents();
    QTRY_VERIFY(noAnswerOut(f.api));
}

// The company id in the reloaded record is what removes convertButton and adds the CRM row. With
// both names present they are joined by " / ", unlike the single name in
// showsCardsRowsNotesActivitiesAndFiles.
void LeadDetailTest::convertThenShowsTheCrmNames()
{
    LeadDetailFixture f;
    json::object converted = leadRecord();
    converted["crm_company_id"] = 9;
    json::object data = detailData(converted);
    data["crm"] = json::object{{"company_name", "Sao Việt"}, {"contact_name", "Kim Min-ji"}};
    f.server.on("POST", kLead + u"/convert"_s, Reply::ok(json::object{{"company_id", 9}}));
    f.answer = Reply::ok(data);
    QVERIFY(f.texts(u"leadKvLabel"_s).indexOf(u"Đã chuyển sang CRM"_s) < 0);
    f.press(u"convertButton"_s);
    f.answerConfirm(true);
    QTRY_COMPARE(noticeText(), u"Đã chuyển sang CRM."_s);
    QTRY_VERIFY(!f.offers(u"convertButton"_s));
    QCOMPARE(f.texts(u"leadKvValue"_s).last(), u"Sao Việt / Kim Min-ji"_s);
}

// After a successful delete there is nothing to reload: the page closes by itself, without Escape,
// and reports true.
void LeadDetailTest::deleteClosesWithYes()
{
    LeadDetailFixture f;
    f.server.on("DELETE", kLead, Reply::ok());
    f.press(u"deleteButton"_s);
    f.answerConfirm(true);
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result, QVariant(true));
    QCOMPARE(noticeText(), u"Đã xóa lead."_s);
    QCOMPARE(f.server.requestsTo("DELETE", kLead).size(), 1);
}

// The reopening succeeds but the load after it fails. The notice tells of the success while the
// page replaces the lead with the server's error text. The result is still true, since the lead
// did change.
void LeadDetailTest::reloadFailureAfterSuccessShowsItsMessage()
{
    LeadDetailFixture f(detailData(leadRecord("won")));
    f.server.on("POST", kLead + u"/reopen"_s, Reply::ok(json::object{}));
    f.answer = Reply::fail(u"Lead không còn tồn tại"_s, 404);
    f.press(u"reopenButton"_s);
    QTRY_COMPARE(noticeText(), u"Đã mở lại lead."_s);
    QTRY_COMPARE(f.loads(), 2);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Lead không còn tồn tại"_s});
    QVERIFY(f.texts(u"leadName"_s).isEmpty());
    f.closeByEscape();
    QCOMPARE(f.closing->result, QVariant(true));
}

void LeadDetailTest::editSavesThroughTheLeadForm()
{
    LeadDetailFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    f.server.on("PATCH", kLead, Reply::ok(json::object{{"id", 40}}));
    f.answer = Reply::ok(detailData());
    f.press(u"editButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"leadForm"_s)));
    QCOMPARE(form->findChild<QLineEdit *>(u"leadField_name"_s)->text(), u"Đoàn Hàn Quốc"_s);
    // The form is saved with nothing edited, and that still sends a PATCH and reloads the lead.
    const QString save = u"leadFormSave"_s;
    pressButton(form->findChild<QAbstractButton *>(save), save);
    QTRY_COMPARE(f.loads(), 2);
    QCOMPARE(f.server.requestsTo("PATCH", kLead).size(), 1);
    // Checks only the tail of the body: `assigned` comes last and keeps the assignee 5 that the
    // lead was loaded with.
    QVERIFY(f.server.requestsTo("PATCH", kLead).at(0).bodyText().endsWith(u"\"assigned\":5}"_s));
    f.closeByEscape();
    QCOMPARE(f.closing->result, QVariant(true));
}

void LeadDetailTest::demoLead()
{
    // Must be declared before `w`, whose server calls it by reference. Locals are destroyed in
    // reverse order, so the window goes first.
    FixtureStore store(FixtureStore::demoFixturesDir());
    if (!store.exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    CrmWindow w;
    w.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    // The page stack is built by hand because LeadDetailFixture is tied to lead 40 and to its own
    // `answer`.
    auto *stack = new PageStack(&w.window);
    stack->resize(1366, 768);
    stack->show();
    auto *first = new QWidget;
    stack->setFirstPage(first);
    auto closing = std::make_shared<Closing>();
    runDetached(recordClosing(openLeadDetail(first, w.repo, demoContext(), 201), closing));
    QTRY_COMPARE(visibleTexts(stack, u"leadName"_s), QStringList{u"Đoàn khách Hàn Quốc tháng 3"_s});
    QCOMPARE(visibleTexts(stack, u"noteText"_s).size(), 2);
    QCOMPARE(visibleTable(stack, u"leadActivitiesTable"_s)->rowCount(), 3);
    QCOMPARE(visibleTexts(stack, u"fileLine"_s),
             QStringList{u"bao_gia_doan_han_quoc.pdf  (243 KB)"_s});
    QVERIFY(CrmWindow::shown<ChoiceChip>(stack, u"stageChip-12"_s).value(0)->chosen());
    pressButton(CrmWindow::shown(stack, u"editButton"_s).value(0), u"editButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = w.dialog(u"leadForm"_s)));
    // The form shows names where the lead holds ids, so this also proves that the lookups and the
    // lead in the fixtures fit together.
    QCOMPARE(form->findChild<QComboBox *>(u"leadPipeline"_s)->currentText(),
             u"Khách đoàn & MICE"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"leadStage"_s)->currentText(), u"Báo giá"_s);
    form->reject();
    // The dialog's waiter runs on from the event loop: let it end before the test does.
    QTRY_VERIFY(!w.dialog(u"leadForm"_s));
    QCoreApplication::sendPostedEvents();
    QTRY_VERIFY(noAnswerOut(w.api));
    // Each request made along the way must have a fixture file; otherwise the test fails and names
    // the path that has none.
    for (const RecordedRequest &r : w.server.requests())
        QVERIFY2(!store.fileFor(r).isEmpty(), qPrintable(r.path));
}

QTEST_MAIN(LeadDetailTest)
#include "lead_detail_test.moc"
