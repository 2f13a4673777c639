/*
 * Tests the survey dialog for creating and editing: what it shows from a stored survey and exactly
 * what it sends on saving. Each test opens the form with fixed lookups, fills or leaves its
 * fields, presses save and then looks at the recorded request and at the outcome. The outcome gets
 * a value when the form ends, so an empty one means that the dialog is still waiting for the user.
 * Passing a survey to open() selects editing, which goes out as PATCH to that id; without one the
 * form sends a POST.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/surveys/survey_form.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kSurveys = u"/api/v1/crm/surveys"_s;
using Answer = RecordFormEnd;

// Ids and names differ, so a test that picks a status by its name shows that the id is what gets
// sent. The order matters too: a new survey starts on the first entry.
json::object formSurveyLookups()
{
    return {{"statuses", json::array{json::object{{"id", "draft"}, {"name", "Nháp"}},
                                     json::object{{"id", "active"}, {"name", "Đang hoạt động"}},
                                     json::object{{"id", "closed"}, {"name", "Đã đóng"}}}}};
}

struct SurveyFormWindow : CrmFormWindow {
    // There is no cleanup slot in this test class; clearing the notice here keeps one from an
    // earlier test out of the checks.
    SurveyFormWindow() { hideSnack(); }
    // Answers to the save can be queued before or after this call, as the form is given its
    // lookups directly and does not fetch them.
    std::shared_ptr<Outcome<Answer>> open(std::optional<json::object> survey = std::nullopt)
    {
        return openForm(showSurveyForm(&window, repo, formSurveyLookups(), std::move(survey)),
                        u"surveyForm"_s);
    }
    QLineEdit *field(const QString &name) const { return find<QLineEdit>(name); }
    void save() const
    {
        pressButton(find<QAbstractButton>(u"surveyFormSave"_s), u"surveyFormSave"_s);
    }
};

} // namespace

class SurveysFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newSurveyBody();
    void blankTitleSendsNothing();
    void anonymousFlagReadsBack_data();
    void anonymousFlagReadsBack();
    void editKeepsUnlistedStatusAndDates();
    void refusalKeepsTheDialogOpen();
};

// Checks the defaults of an empty form first, then the body sent after filling it.
void SurveysFormTest::newSurveyBody()
{
    SurveyFormWindow f;
    f.server.on("POST", kSurveys, Reply::ok(json::object{{"id", 3}}));
    auto out = f.open();
    QCOMPARE(f.form->windowTitle(), u"Tạo khảo sát"_s);
    QCOMPARE(f.shownIn(u"surveyStatus"_s), u"Nháp"_s);
    QVERIFY(f.field(u"surveyStart"_s)->text().isEmpty());
    QVERIFY(f.field(u"surveyEnd"_s)->text().isEmpty());
    QVERIFY(!f.find<QCheckBox>(u"surveyAnonymous"_s)->isChecked());
    QCOMPARE(f.find<QLabel>(u"surveyQuestionsNote"_s)->text(),
             u"Soạn câu hỏi trên giao diện web (admin/crm/surveys)."_s);
    // The blanks around title and description must be gone from the body below, while those
    // between the words stay.
    f.field(u"surveyTitle"_s)->setText(u"  Góp ý dịch vụ spa  "_s);
    f.find<QPlainTextEdit>(u"surveyDescription"_s)->setPlainText(u" Gửi sau khi dùng "_s);
    f.choose(u"surveyStatus"_s, u"Đang hoạt động"_s);
    f.find<QCheckBox>(u"surveyAnonymous"_s)->setChecked(true);
    f.save();
    QTRY_VERIFY(out->value);
    // Comparing the whole text fixes the order of the keys and their types: the status as
    // "active", the flag as true and not 1, and untouched dates as empty strings.
    QCOMPARE(
        f.sentBody("POST", kSurveys),
        uR"({"title":"Góp ý dịch vụ spa","description":"Gửi sau khi dùng","status":"active",)"_s
        uR"("is_anonymous":true,"start_date":"","end_date":""})"_s);
}

// A title of blanks counts as empty after trimming. No reply is queued, since nothing may reach
// the server.
void SurveysFormTest::blankTitleSendsNothing()
{
    SurveyFormWindow f;
    auto out = f.open();
    f.field(u"surveyTitle"_s)->setText(u"   "_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng nhập tiêu đề."_s);
    QVERIFY(noticeIsError());
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(!out->value);
}

// Stored flags come in several forms. 1, "1" and true tick the box; 2 does not, so the rule is not
// simply "anything but zero".
void SurveysFormTest::anonymousFlagReadsBack_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("text 1") << QByteArray(R"("1")") << true;
    QTest::newRow("true, as the form sends it") << QByteArray("true") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("missing") << QByteArray("null") << false;
    QTest::newRow("2") << QByteArray("2") << false;
}

void SurveysFormTest::anonymousFlagReadsBack()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, ticked);
    SurveyFormWindow f;
    f.server.on("PATCH", kSurveys + u"/7"_s, Reply::ok(json::object()));
    // The row called "missing" arrives here as a key holding null. The dereference needs every
    // stored value in the table to be valid JSON.
    json::object survey{{"id", 7}, {"title", "Khảo sát"}, {"is_anonymous", *parseJson(stored)}};
    auto out = f.open(survey);
    QCOMPARE(f.find<QCheckBox>(u"surveyAnonymous"_s)->isChecked(), ticked);
    f.save();
    QTRY_VERIFY(out->value);
    const RecordedRequest patch = f.server.requestsTo("PATCH", kSurveys + u"/7"_s).last();
    // Whatever form was stored, the flag goes back as a real boolean: a stored "1" is sent as
    // true.
    const json::value &sent = member(*patch.json, "is_anonymous");
    QVERIFY(sent.is_bool());
    QCOMPARE(sent.as_bool(), ticked);
}

// Saving an edit without touching anything must not alter values the form cannot display or would
// not accept as new.
void SurveysFormTest::editKeepsUnlistedStatusAndDates()
{
    SurveyFormWindow f;
    f.server.on("PATCH", kSurveys + u"/7"_s, Reply::ok(json::object()));
    json::object survey{{"id", 7},
                        {"title", "Khảo sát"},
                        {"status", "archived"},
                        {"start_date", "2026-12-01 00:00:00"},
                        {"end_date", "2026-11-01"}};
    auto out = f.open(survey);
    QCOMPARE(f.form->windowTitle(), u"Sửa khảo sát"_s);
    // "archived" is not among the lookups, so nothing is selected, and yet the body below still
    // carries it.
    QCOMPARE(f.find<QComboBox>(u"surveyStatus"_s)->currentIndex(), -1);
    f.save();
    QTRY_VERIFY(out->value);
    // The time part of the start date survives, and the end date goes out although it lies before
    // the start. Keys the stored survey lacked are sent with defaults: an empty description and a
    // false flag.
    QCOMPARE(f.sentBody("PATCH", kSurveys + u"/7"_s),
             uR"({"title":"Khảo sát","description":"","status":"archived","is_anonymous":false,)"_s
             uR"("start_date":"2026-12-01 00:00:00","end_date":"2026-11-01"})"_s);
}

// A refusal must cost the user nothing: the dialog stays, the typed title is kept and saving is
// possible again.
void SurveysFormTest::refusalKeepsTheDialogOpen()
{
    SurveyFormWindow f;
    f.server.on("POST", kSurveys, Reply::fail(u"Tiêu đề đã tồn tại"_s));
    auto out = f.open();
    f.field(u"surveyTitle"_s)->setText(u"Trùng"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Tiêu đề đã tồn tại"_s);
    // The button is polled, because the notice may appear before the form has become usable again.
    QTRY_VERIFY(f.find<QAbstractButton>(u"surveyFormSave"_s)->isEnabled());
    QCOMPARE(f.field(u"surveyTitle"_s)->text(), u"Trùng"_s);
    QVERIFY(f.form->isVisible());
    QVERIFY(!out->value);
}

QTEST_MAIN(SurveysFormTest)
#include "surveys_form_test.moc"
