/*
 * Qt Test cases that drive the survey list page against a scripted server. Each test registers
 * answers for the lookups and the list, waits for the table, then presses buttons and checks the
 * requests, notices and dialogs that follow. SurveysWindow opens the page with a set of rights,
 * while surveyRow and surveyLookups supply the JSON. A reload shows up as a second entry in
 * f.lists(), so the sizes 1 and 2 tell whether an action fetched the list again. The row buttons
 * sit in column 5, and f.cell(0, 5) is called before one of them is pressed.
 */
#include "projects_fixture.h"

#include "modules/crm/surveys/survey_status.h"
#include "modules/crm/surveys/surveys_page.h"
#include "support/client_wait.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;
using namespace crmrecords;

namespace {

const QString kSurveys = u"/api/v1/crm/surveys"_s;
const QString kSurveyLookups = u"/api/v1/crm/surveys/lookups"_s;
// Default rights of SurveysWindow, enough for every button these tests press. actionsFollowRights
// passes a shorter list to see buttons disappear.
const QStringList kSurveyRights{u"surveys.create"_s, u"surveys.edit"_s, u"surveys.delete"_s,
                                u"surveys.results"_s};

// The field types are mixed: questions_count is a number, responses_count is text and is_anonymous
// is 1. chipsAndColumns expects both counts to be shown alike, as "5" and "128".
json::object surveyRow(qint64 id, json::value status = "active")
{
    return {{"id", id},
            {"title", "Khảo sát hài lòng khách lưu trú tháng 11"},
            {"status", std::move(status)},
            {"is_anonymous", 1},
            {"start_date", "2026-11-01"},
            {"end_date", "2026-11-30"},
            {"questions_count", 5},
            {"responses_count", "128"}};
}

json::object surveyLookups()
{
    // Three statuses come from the server, yet the page is expected to show four chips, because
    // "Tất cả" is added in front of them.
    return {{"statuses", json::array{json::object{{"id", "draft"}, {"name", "Nháp"}},
                                     json::object{{"id", "active"}, {"name", "Đang hoạt động"}},
                                     json::object{{"id", "closed"}, {"name", "Đã đóng"}}}}};
}

struct SurveysWindow : RecordListWindow<SurveysPage> {
    explicit SurveysWindow(QStringList rights = kSurveyRights)
        : RecordListWindow(kSurveys, std::move(rights), u"surveys"_s)
    {
    }
};

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data feeds rows to
// the slot of the same name. A new test has to be declared among these slots to be run.
class SurveysPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chipsAndColumns();
    void statusAndPeriod_data();
    void statusAndPeriod();
    void toggleByStatus_data();
    void toggleByStatus();
    void failedToggleKeepsTheList();
    void createNeedsTheLookups();
    void failedLookupsKeepCreateAndEditOff();
    void editFetchesThenPassesTheSurvey();
    void failedFetchBeforeEditIsReported();
    void deleteAsksThenReloads();
    void resultsOpenOverTheList();
    void actionsFollowRights();
};

void SurveysPageTest::chipsAndColumns()
{
    SurveysWindow f;
    f.server.on("GET", kSurveyLookups, Reply::ok(surveyLookups()));
    f.server.on("GET", kSurveys, pageReply(json::array{surveyRow(1)}, 1));
    QTRY_VERIFY(f.table());
    QStringList chips;
    for (QAbstractButton *c : CrmWindow::shown(f.page, u"surveysChip"_s))
        chips << c->text();
    QCOMPARE(chips, (QStringList{u"Tất cả"_s, u"Nháp"_s, u"Đang hoạt động"_s, u"Đã đóng"_s}));
    QCOMPARE(f.labelAt(0, 0), u"Khảo sát hài lòng khách lưu trú tháng 11"_s);
    QCOMPARE(f.table()->cellText(0, 2), u"5"_s);
    QCOMPARE(f.table()->cellText(0, 3), u"128"_s);
    // Rows open nothing.
    tapTableRow(f.table(), 0);
    // The chip shows the name from the lookups, but the query checked below must carry its id,
    // "closed", and start at page 1.
    pressButton(f.chip(u"Đã đóng"_s), u"chip"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    // Checked after the second list request, so a page wrongly opened by the row tap has had time
    // to appear.
    QCOMPARE(f.stack->currentPage(), static_cast<QWidget *>(f.page));
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"1"_s}, {u"status"_s, u"closed"_s}}));
}

void SurveysPageTest::statusAndPeriod_data()
{
    // Rows are raw JSON so that a case can leave fields out altogether. The counts column joins
    // questions and responses, so "3/0" means three questions and no responses.
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("counts");
    QTest::newRow("active")
        << QByteArray(
               R"({"id":1,"status":"active","start_date":"2026-11-01","end_date":"2026-11-30"})")
        << u"Đang hoạt động"_s << u"2026-11-01 → 2026-11-30"_s << u"0/0"_s;
    // A period with a start but no end keeps the arrow and leaves its right side blank.
    QTest::newRow("closed, start only")
        << QByteArray(R"({"id":1,"status":"closed","start_date":"2026-11-01"})") << u"Đã đóng"_s
        << u"2026-11-01 → "_s << u"0/0"_s;
    // Without a start date the period is "-", even though an end date is present. The empty status
    // is labelled as a draft.
    QTest::newRow("empty status, end only")
        << QByteArray(R"({"id":1,"status":"","end_date":"2026-11-30","questions_count":3})")
        << u"Nháp"_s << u"-"_s << u"3/0"_s;
    // A status outside the lookups also falls back to the draft label, and a count that is not a
    // number reads as 0.
    QTest::newRow("unknown status")
        << QByteArray(R"({"id":1,"status":"archived","responses_count":"x"})") << u"Nháp"_s
        << u"-"_s << u"0/0"_s;
}

void SurveysPageTest::statusAndPeriod()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, status);
    QFETCH(QString, period);
    QFETCH(QString, counts);
    SurveysWindow f;
    f.server.on("GET", kSurveyLookups, Reply::ok(surveyLookups()));
    // The parse result is dereferenced unchecked, so each row above must be valid JSON.
    f.server.on("GET", kSurveys, pageReply(json::array{*parseJson(row)}, 1));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 1), status);
    QCOMPARE(f.table()->cellText(0, 4), period);
    QCOMPARE(f.table()->cellText(0, 2) + u'/' + f.table()->cellText(0, 3), counts);
}

void SurveysPageTest::toggleByStatus_data()
{
    // Here sent is the status the button must post, and tip its tooltip. An active survey is
    // closed; the other three cases, the empty status among them, move to active.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("sent");
    QTest::newRow("active closes") << u"active"_s << u"Đóng"_s << u"closed"_s;
    QTest::newRow("draft starts") << u"draft"_s << u"Mở"_s << u"active"_s;
    QTest::newRow("closed starts") << u"closed"_s << u"Mở"_s << u"active"_s;
    QTest::newRow("empty starts") << QString() << u"Mở"_s << u"active"_s;
}

void SurveysPageTest::toggleByStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, tip);
    QFETCH(QString, sent);
    SurveysWindow f;
    f.server.on("GET", kSurveyLookups, Reply::ok(surveyLookups()));
    f.server.on("GET", kSurveys, pageReply(json::array{surveyRow(4, toJson(status))}, 1));
    // The 4 in the path is the id given to surveyRow above, so the two have to change together.
    f.server.on("POST", kSurveys + u"/4/status"_s, Reply::ok(json::object()));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    QCOMPARE(f.button(u"toggleSurveyButton"_s)->toolTip(), tip);
    f.press(u"toggleSurveyButton"_s);
    QTRY_COMPARE(noticeText(), u"Đã cập nhật trạng thái khảo sát."_s);
    // The whole body is compared, so an extra field would fail too. For the closed row it must
    // read {"status":"active"}.
    QCOMPARE(f.server.requestsTo("POST", kSurveys + u"/4/status"_s).last().bodyText(),
             uR"({"status":")"_s + sent + uR"("})"_s);
    QVERIFY(!f.dialog(u"confirmDialog"_s)); // no question first
    QTRY_COMPARE(f.lists().size(), 2);
}

void SurveysPageTest::failedToggleKeepsTheList()
{
    SurveysWindow f;
    f.server.on("GET", kSurveyLookups, Reply::ok(surveyLookups()));
    f.server.on("GET", kSurveys, pageReply(json::array{surveyRow(4)}, 1));
    // The message of the refusal is expected word for word in the notice, marked as an error.
    f.server.on("POST", kSurveys + u"/4/status"_s, Reply::fail(u"Khảo sát chưa có câu hỏi"_s));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    f.press(u"toggleSurveyButton"_s);
    QTRY_COMPARE(noticeText(), u"Khảo sát chưa có câu hỏi"_s);
    QVERIFY(noticeIsError());
    // A successful toggle brings this to 2. After a refusal it stays at the first load.
    QCOMPARE(f.lists().size(), 1);
}

void SurveysPageTest::createNeedsTheLookups()
{
    SurveysWindow f;
    // The held answer stays back until release(), which leaves time to look at the page with its
    // list shown but its lookups still missing.
    f.server.on("GET", kSurveyLookups, Reply::ok(surveyLookups()).held());
    f.server.on("GET", kSurveys, pageReply(json::array{}, 0));
    f.server.on("POST", kSurveys, Reply::ok(json::object{{"id", 9}}));
    QTRY_VERIFY(f.table());
    // Waiting for the held answer makes sure that release() has something to let go, and that the
    // button is checked while the lookups are still out.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.button(u"addSurveyButton"_s)->isEnabled());
    f.server.release();
    QTRY_VERIFY(f.button(u"addSurveyButton"_s)->isEnabled());
    f.press(u"addSurveyButton"_s);
    QTRY_VERIFY(f.dialog(u"surveyForm"_s));
    QDialog *form = f.dialog(u"surveyForm"_s);
    QCOMPARE(form->windowTitle(), u"Tạo khảo sát"_s);
    form->findChild<QLineEdit *>(u"surveyTitle"_s)->setText(u"Khảo sát mới"_s);
    pressButton(form->findChild<QAbstractButton *>(u"surveyFormSave"_s), u"surveyFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã tạo khảo sát."_s);
    // Creating reloads the list: one request for the first load and one after the save.
    QTRY_COMPARE(f.lists().size(), 2);
}

void SurveysPageTest::failedLookupsKeepCreateAndEditOff()
{
    SurveysWindow f;
    f.server.on("GET", kSurveyLookups, Reply::fail(u"Lỗi danh mục"_s));
    // Two list answers are registered. The first is held, so that the failed lookups are sure to
    // arrive before it; the second serves the reload pressed later on.
    f.server.on("GET", kSurveys, pageReply(json::array{surveyRow(4)}, 1).held());
    f.server.on("GET", kSurveys, pageReply(json::array{surveyRow(4)}, 1));
    // A failure that comes before the list is cleared by the list's answer.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_COMPARE(visibleTexts(f.page, u"errorText"_s), QStringList{u"Lỗi danh mục"_s});
    f.server.release();
    QTRY_VERIFY(f.table());
    QVERIFY(visibleTexts(f.page, u"errorText"_s).isEmpty());
    // The error text is gone, but the lookups are still missing, and that is what keeps the button
    // off.
    QVERIFY(!f.button(u"addSurveyButton"_s)->isEnabled());
    QVERIFY(f.cell(0, 5));
    f.press(u"editSurveyButton"_s);
    // A fetch or a form the press started would stand before the reload after it.
    f.press(u"reloadButton"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    // The absence checks below mean something only once no answer is outstanding.
    QTRY_VERIFY(noAnswerOut(f.api));
    QVERIFY(f.server.requestsTo("GET", kSurveys + u"/4"_s).isEmpty()); // not even fetched
    QVERIFY(!f.dialog(u"surveyForm"_s));
    // Toggle, delete and results still work.
    QTRY_VERIFY(f.table() && f.cell(0, 5));
    QVERIFY(f.button(u"toggleSurveyButton"_s)->isEnabled());
    QVERIFY(f.button(u"surveyResultsButton"_s)->isEnabled());
}

void SurveysPageTest::editFetchesThenPassesTheSurvey()
{
    SurveysWindow f;
    f.server.on("GET", kSurveyLookups, Reply::ok(surveyLookups()));
    f.server.on("GET", kSurveys, pageReply(json::array{surveyRow(4)}, 1));
    // The fetched survey has another title than the row in the list, so the title in the form
    // tells which of the two was passed on.
    json::object fetched = surveyRow(4, "closed");
    fetched["title"] = "Tiêu đề đầy đủ";
    fetched["is_anonymous"] = true;
    f.server.on("GET", kSurveys + u"/4"_s, Reply::ok(json::object{{"survey", fetched}}));
    f.server.on("PATCH", kSurveys + u"/4"_s, Reply::ok(json::object{{"id", 4}}));
    QTRY_VERIFY(f.table());
    // The table can be there before the lookups, and editing is off without them, so the press has
    // to wait for both.
    QTRY_VERIFY(f.page->hasLookups());
    QVERIFY(f.cell(0, 5));
    f.press(u"editSurveyButton"_s);
    QTRY_VERIFY(f.dialog(u"surveyForm"_s));
    QDialog *form = f.dialog(u"surveyForm"_s);
    QCOMPARE(form->windowTitle(), u"Sửa khảo sát"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"surveyTitle"_s)->text(), u"Tiêu đề đầy đủ"_s);
    QVERIFY(form->findChild<QCheckBox *>(u"surveyAnonymous"_s)->isChecked());
    pressButton(form->findChild<QAbstractButton *>(u"surveyFormSave"_s), u"surveyFormSave"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    // Unlike creating, toggling and deleting, a saved edit shows no notice; the reloaded list is
    // the sign of success.
    QVERIFY(noticeText().isEmpty());
    // The flag has to go back as a JSON boolean, since as_bool() does not accept the number 1.
    QVERIFY(member(*f.server.requestsTo("PATCH", kSurveys + u"/4"_s).last().json, "is_anonymous")
                .as_bool());
}

void SurveysPageTest::failedFetchBeforeEditIsReported()
{
    SurveysWindow f;
    f.server.on("GET", kSurveyLookups, Reply::ok(surveyLookups()));
    f.server.on("GET", kSurveys, pageReply(json::array{surveyRow(4)}, 1));
    f.server.on("GET", kSurveys + u"/4"_s, Reply::fail(u"Không tìm thấy khảo sát"_s, 404));
    QTRY_VERIFY(f.table());
    QTRY_VERIFY(f.page->hasLookups());
    QVERIFY(f.cell(0, 5));
    f.press(u"editSurveyButton"_s);
    QTRY_COMPARE(noticeText(), u"Không tìm thấy khảo sát"_s);
    QVERIFY(noticeIsError());
    // The notice has already appeared at this point, so the failed fetch has been dealt with and
    // no form may follow it.
    QVERIFY(!f.dialog(u"surveyForm"_s));
}

void SurveysPageTest::deleteAsksThenReloads()
{
    SurveysWindow f;
    f.server.on("GET", kSurveyLookups, Reply::ok(surveyLookups()));
    f.server.on("GET", kSurveys, pageReply(json::array{surveyRow(4)}, 1));
    // The answer carries null as its data, so the page must take a delete as done without reading
    // anything from it.
    f.server.on("DELETE", kSurveys + u"/4"_s, Reply::ok(nullptr));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    f.press(u"deleteSurveyButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    // The question must name the survey by the title in its row, quotes included.
    QVERIFY(visibleTexts(f.dialog(u"confirmDialog"_s), QString())
                .contains(u"Xóa khảo sát \"Khảo sát hài lòng khách lưu trú tháng 11\" và toàn bộ "
                          u"dữ liệu?"_s));
    f.answer(true);
    QTRY_COMPARE(noticeText(), u"Đã xóa khảo sát."_s);
    QTRY_COMPARE(f.lists().size(), 2);
}

void SurveysPageTest::resultsOpenOverTheList()
{
    SurveysWindow f;
    f.server.on("GET", kSurveyLookups, Reply::ok(surveyLookups()));
    f.server.on("GET", kSurveys, pageReply(json::array{surveyRow(4)}, 1));
    f.server.on("GET", kSurveys + u"/4/results"_s,
                Reply::ok(json::object{{"survey", surveyRow(4)}, {"response_count", 2}}));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    QCOMPARE(f.button(u"surveyResultsButton"_s)->toolTip(), u"Kết quả"_s);
    f.press(u"surveyResultsButton"_s);
    QTRY_COMPARE(f.stack->currentPage()->objectName(), u"surveyResultsPage"_s);
    // The key goes to whichever page is on top, here the results page, which must close and
    // uncover the same list page.
    QTest::keyClick(f.stack->currentPage(), Qt::Key_Escape);
    QTRY_COMPARE(f.stack->currentPage(), static_cast<QWidget *>(f.page));
    // No reload: only the one pressed now loads the list again.
    f.press(u"reloadButton"_s);
    // One load at the start and one from this press make 2. A reload on coming back from the
    // results would make it 3.
    QTRY_COMPARE(f.lists().size(), 2);
    // Once no answer is outstanding the size is read again, to catch a request that came late.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.lists().size(), 2);
}

void SurveysPageTest::actionsFollowRights()
{
    // With the delete right alone, the other buttons must be absent and not merely disabled, which
    // is why button() is expected to find nothing for them.
    SurveysWindow f(QStringList{u"surveys.delete"_s});
    f.server.on("GET", kSurveyLookups, Reply::ok(surveyLookups()));
    f.server.on("GET", kSurveys, pageReply(json::array{surveyRow(4)}, 1));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 5));
    QVERIFY(!f.button(u"surveyResultsButton"_s));
    QVERIFY(!f.button(u"toggleSurveyButton"_s));
    QVERIFY(!f.button(u"editSurveyButton"_s));
    QVERIFY(f.button(u"deleteSurveyButton"_s));
    QVERIFY(!f.button(u"addSurveyButton"_s));
    QCOMPARE(surveyStatusColor(u"closed"_s), QColor(0xDC2626));
    QCOMPARE(surveyStatusColor(u"active"_s), QColor(0x22C55E));
    // An unknown status gets the fallback colour. QColor ignores the alpha bits of such a number,
    // so these six-digit values are opaque.
    QCOMPARE(surveyStatusColor(u"x"_s), QColor(0x64748B));
}

QTEST_MAIN(SurveysPageTest)
#include "surveys_page_test.moc"
