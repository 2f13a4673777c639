/*
 * Builds one dialog for both creating and editing a survey. The constructor fills the fields from
 * the given record, or from an empty one, and keeps the id, whose presence later picks update over
 * create. write() checks the title, _body() reads the widgets back into one JSON object, and the
 * repository sends it. The status alone is read from a member rather than a widget, since the
 * dropdown reports each choice through a callback.
 */
#include "modules/crm/surveys/survey_form.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/records/crm_record_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString surveyFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.surveys."_s + key, fallback);
}

class SurveyForm : public CrmRecordForm {
public:
    SurveyForm(CrmRepository &repo, json::object lookups, std::optional<json::object> survey,
               QWidget *parent);

private:
    QCoro::Task<json::object> write() override;
    json::object _body() const;

    // Empty for a new survey; write() and setCreates() both go by it.
    std::optional<qint64> _id;
    QLineEdit *_title = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_start = nullptr;
    QLineEdit *_end = nullptr;
    QCheckBox *_anonymous = nullptr;
    // Status code to send, kept current by the dropdown's callback because _body() has no pointer
    // to the dropdown.
    QString _status;
};

SurveyForm::SurveyForm(CrmRepository &repo, json::object lookups,
                       std::optional<json::object> survey, QWidget *parent)
    : CrmRecordForm(repo, parent)
{
    setObjectName(u"surveyForm"_s);
    setWindowTitle(survey ? surveyFormText(u"sua_khao_sat"_s, u"Sửa khảo sát"_s)
                          : surveyFormText(u"tao_khao_sat"_s, u"Tạo khảo sát"_s));
    // A new survey reads from an empty object, so the field setup below is the same for both
    // modes.
    const json::object record = survey ? *survey : json::object();
    if (survey)
        _id = asInt(member(record, "id"));
    const auto text = [&record](std::string_view key) { return asStr(member(record, key)); };
    // A record without a status starts as a draft, so the dropdown and _body() have a code even if
    // the user picks nothing.
    _status = text("status").isEmpty() ? u"draft"_s : text("status");

    _title = new QLineEdit(text("title"));
    _title->setObjectName(u"surveyTitle"_s);
    _description = new QPlainTextEdit(text("description"));
    _description->setObjectName(u"surveyDescription"_s);
    // Tab moves on to the next field instead of typing a tab.
    _description->setTabChangesFocus(true);
    // Room for three text lines at the widget's font, plus 14 pixels; with a line spacing of 16
    // that is 62 pixels.
    _description->setFixedHeight(_description->fontMetrics().lineSpacing() * 3 + 14);

    FormDropdown<QString>::Options statuses;
    for (const json::object &s : leadMapList(member(lookups, "statuses")))
        statuses.append({asStr(member(s, "id")), asStr(member(s, "name"))});
    // An empty choice is ignored, so _status keeps the last real code.
    auto *status = formDropdown<QString>(_status, statuses, [this](std::optional<QString> v) {
        if (v)
            _status = *v;
    });
    status->setObjectName(u"surveyStatus"_s);

    _start = new QLineEdit(text("start_date"));
    _start->setObjectName(u"surveyStart"_s);
    _end = new QLineEdit(text("end_date"));
    _end->setObjectName(u"surveyEnd"_s);
    _anonymous = new QCheckBox(surveyFormText(u"thu_thap_an_danh"_s, u"Thu thập ẩn danh"_s));
    _anonymous->setObjectName(u"surveyAnonymous"_s);
    // The flag as this form sends it (true) reads back as set, so an unchanged save keeps it.
    _anonymous->setChecked(asFlag(member(record, "is_anonymous")));

    auto *note = new QLabel(surveyFormText(
        u"cau_hoi_tren_web"_s, u"Soạn câu hỏi trên giao diện web (admin/crm/surveys)."_s));
    note->setObjectName(u"surveyQuestionsNote"_s);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(kitFont(12));
    // Starts from the label's own palette so that only the text colour changes.
    QPalette grey = note->palette();
    grey.setColor(QPalette::WindowText, AppColor::secondary);
    note->setPalette(grey);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(
        formField(surveyFormText(u"tieu_de"_s, u"Tiêu đề"_s), _title, {.required = true}));
    column->addWidget(formField(surveyFormText(u"mo_ta"_s, u"Mô tả"_s), _description));
    column->addWidget(formRow(
        {formField(t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), status), new QWidget}));
    column->addWidget(
        formRow({_dateField(surveyFormText(u"ngay_bat_dau"_s, u"Ngày bắt đầu"_s), _start),
                 _dateField(surveyFormText(u"ngay_ket_thuc"_s, u"Ngày kết thúc"_s), _end)}));
    column->addWidget(_anonymous);
    column->addWidget(note);
    column->addStretch(1);

    setUpForm(content, 560, u"surveyForm"_s);
    setCreates(!_id);
    _title->setFocus();
}

// Sends all six fields, changed or not. Texts lose their outer blanks and dates go as typed; a
// cleared field goes as empty text, not left out.
json::object SurveyForm::_body() const
{
    json::object body;
    body["title"] = toJson(_title->text().trimmed());
    body["description"] = toJson(_description->toPlainText().trimmed());
    body["status"] = toJson(_status);
    body["is_anonymous"] = _anonymous->isChecked();
    body["start_date"] = toJson(_start->text().trimmed());
    body["end_date"] = toJson(_end->text().trimmed());
    return body;
}

QCoro::Task<json::object> SurveyForm::write()
{
    // A title of blanks alone trims to empty and stops here, before any request is made; the
    // exception carries the message.
    if (_title->text().trimmed().isEmpty())
        throw ApiException(surveyFormText(u"can_tieu_de"_s, u"Vui lòng nhập tiêu đề."_s));
    json::object body = _body();
    QCoro::Task<json::object> request =
        _id ? repo().updateSurvey(*_id, std::move(body)) : repo().createSurvey(std::move(body));
    co_return co_await std::move(request);
}

} // namespace

QCoro::Task<RecordFormEnd> showSurveyForm(QWidget *context, CrmRepository &repo,
                                          json::object lookups, std::optional<json::object> survey)
{
    co_return co_await openRecordForm(
        new SurveyForm(repo, std::move(lookups), std::move(survey), context));
}
