/*
 * Fills a dialog from a project record and turns its fields back into a JSON body for the
 * repository. The constructor reads the record once, into widgets and into plain members for the
 * client, status and billing code, whose stored values differ from the text on show. Dropdown and
 * picker callbacks keep those members current. On save, write() checks name and client, collects
 * the body from widgets and members, and creates or updates depending on whether _id is set.
 */
#include "modules/crm/projects/project_form.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_pickers.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/projects/project_status.h"
#include "modules/crm/records/crm_record_form.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Callers pass only the last part of the key. Texts shared with the invoices go through t() with
// their full key instead.
QString projectFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_projects."_s + key, fallback);
}

// A plain text box of fixed height, so longer text scrolls instead of stretching the form. Tab
// moves on to the next field rather than inserting a tab character.
QPlainTextEdit *projectNoteBox(const QString &text, const QString &name)
{
    auto *box = new QPlainTextEdit(text);
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    // Three text lines plus 14 pixels: a line spacing of 16 gives 16 * 3 + 14 = 62.
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 3 + 14);
    return box;
}

class ProjectForm : public CrmRecordForm {
public:
    ProjectForm(CrmRepository &repo, std::optional<json::object> project,
                std::optional<json::object> detail, QWidget *parent);

private:
    QCoro::Task<json::object> write() override;
    QCoro::Task<> _pickClient();
    json::object _body() const;
    void _showClient();

    // Empty while creating; decides between createProject and updateProject in write().
    std::optional<qint64> _id;
    QLineEdit *_name = nullptr;
    QLineEdit *_client = nullptr;
    QLineEdit *_start = nullptr;
    QLineEdit *_deadline = nullptr;
    CrmFigureField *_cost = nullptr;
    CrmFigureField *_rate = nullptr;
    CrmFigureField *_hours = nullptr;
    QPlainTextEdit *_description = nullptr;
    QPlainTextEdit *_notes = nullptr;
    // 0 means no client is chosen, which write() refuses.
    qint64 _clientId = 0;
    // For display only: _body() sends the id and leaves the name out.
    QString _clientName;
    // The status code as sent to the server, not the translated label.
    QString _status;
    QString _billing;
};

ProjectForm::ProjectForm(CrmRepository &repo, std::optional<json::object> project,
                         std::optional<json::object> detail, QWidget *parent)
    : CrmRecordForm(repo, parent)
{
    setObjectName(u"projectForm"_s);
    setWindowTitle(project ? projectFormText(u"sua_du_an"_s, u"Sửa dự án"_s)
                           : projectFormText(u"tao_du_an"_s, u"Tạo dự án"_s));
    // The id comes from `project` alone. Passing only `detail` would fill the fields but still
    // create a new project.
    if (project)
        _id = asInt(member(*project, "id"));
    // The detail's project wins over the passed one. With neither, the record stays empty and the
    // defaults below apply.
    json::object record;
    if (detail && member(*detail, "project").is_object())
        record = member(*detail, "project").as_object();
    else if (project)
        record = *project;
    const auto text = [&record](std::string_view key) { return asStr(member(record, key)); };

    _name = new QLineEdit(text("name"));
    _name->setObjectName(u"projectName"_s);
    _clientId = asInt(member(record, "client_id")).value_or(0);
    _clientName = text("client_name");
    // A record without a status or billing type starts as "open" and "fixed", so both members hold
    // a code even if their dropdowns are never touched.
    _status = text("status").isEmpty() ? u"open"_s : text("status");
    _billing = text("billing_type").isEmpty() ? u"fixed"_s : text("billing_type");

    const QString clientLabel = t(u"admin.app.crm_invoices.khach_hang"_s, u"Khách hàng"_s);
    _client = new QLineEdit;
    _client->setObjectName(u"projectClient"_s);
    _client->setPlaceholderText(projectFormText(u"chon_khach_hang"_s, u"Chọn khách hàng"_s));
    _client->setAccessibleName(clientLabel);
    // The client is set through the picker because the server needs an id, which typed text could
    // not supply.
    crmTapField(_client, Glyph::magnifyingGlass, [this] { run(_pickClient()); });
    _showClient();

    FormDropdown<QString>::Options statuses;
    for (const QString &code : crmProjectStatuses())
        statuses.append({code, crmProjectStatusLabel(code)});
    // The callback may get no value; the previous code then stays, so _status is not emptied.
    auto *status = formDropdown<QString>(_status, statuses, [this](std::optional<QString> v) {
        if (v)
            _status = *v;
    });
    status->setObjectName(u"projectStatus"_s);
    auto *billing =
        formDropdown<QString>(_billing,
                              {{u"fixed"_s, projectFormText(u"gia_co_dinh"_s, u"Giá cố định"_s)},
                               {u"hourly"_s, projectFormText(u"theo_gio"_s, u"Theo giờ"_s)},
                               {u"milestone"_s, projectFormText(u"theo_moc"_s, u"Theo mốc"_s)}},
                              [this](std::optional<QString> v) {
                                  if (v)
                                      _billing = *v;
                              });
    billing->setObjectName(u"projectBilling"_s);

    // Today stands in for an empty start date, in a new project and an edited one alike. An empty
    // deadline stays empty, and write() does not require one.
    _start = new QLineEdit(text("start_date").isEmpty() ? _today() : text("start_date"));
    _start->setObjectName(u"projectStart"_s);
    _deadline = new QLineEdit(text("deadline"));
    _deadline->setObjectName(u"projectDeadline"_s);

    const auto figure = [&record](std::string_view key, const QString &name) {
        auto *field = new CrmFigureField(asDouble(member(record, key)));
        field->setObjectName(name);
        return field;
    };
    _cost = figure("project_cost", u"projectCost"_s);
    _rate = figure("rate_per_hour", u"projectRate"_s);
    _hours = figure("estimated_hours", u"projectHours"_s);
    _description = projectNoteBox(text("description"), u"projectDescription"_s);
    _notes = projectNoteBox(text("notes"), u"projectNotes"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formField(projectFormText(u"ten"_s, u"Tên"_s), _name, {.required = true}));
    column->addWidget(
        formRow({formField(clientLabel, _client, {.required = true}),
                 formField(projectFormText(u"trang_thai"_s, u"Trạng thái"_s), status)}));
    column->addWidget(
        formRow({formField(projectFormText(u"hinh_thuc_phi"_s, u"Hình thức tính phí"_s), billing),
                 _dateField(projectFormText(u"ngay_bat_dau"_s, u"Ngày bắt đầu"_s), _start),
                 _dateField(projectFormText(u"han_chot"_s, u"Hạn chót"_s), _deadline)}));
    column->addWidget(
        formRow({formField(projectFormText(u"chi_phi_du_kien"_s, u"Chi phí dự kiến"_s), _cost),
                 formField(projectFormText(u"don_gia_gio"_s, u"Đơn giá theo giờ"_s), _rate),
                 formField(projectFormText(u"so_gio_du_kien"_s, u"Số giờ dự kiến"_s), _hours)}));
    column->addWidget(formField(projectFormText(u"mo_ta"_s, u"Mô tả"_s), _description));
    column->addWidget(formField(projectFormText(u"ghi_chu"_s, u"Ghi chú"_s), _notes));
    column->addStretch(1);

    setUpForm(content, 640, u"projectForm"_s);
    // Uses the same test as write(), so what the base class is told agrees with the request that
    // is sent.
    setCreates(!_id);
    _name->setFocus();
}

// The field does not follow _clientName by itself, so this must be called after each change to it.
void ProjectForm::_showClient()
{
    _client->setText(_clientName);
}

// Waits for the picker, then replaces id and name together, so the client on show is the one that
// will be saved.
QCoro::Task<> ProjectForm::_pickClient()
{
    // Taken before the wait, because the form may be destroyed while the picker is open.
    auto alive = _life.watch();
    // The search holds the repository pointer rather than the form, so a query does not reach
    // through `this`.
    CrmRepository *r = &repo();
    RecordSearch search = [r](QString q) { return r->pickContacts(std::move(q)); };
    const QString hint =
        t(u"admin.app.crm_invoices.go_ten_khach"_s, u"Gõ tên, email hoặc điện thoại..."_s);
    const QString title = projectFormText(u"chon_khach_hang"_s, u"Chọn khách hàng"_s);
    const std::optional<json::object> picked =
        co_await showRecordPicker(this, hint, std::move(search), title);
    // Without a pick the former client stays. After the form's end no member may be touched, so
    // this test comes before the assignments.
    if (!picked || alive.expired())
        co_return;
    // A record without a readable id becomes 0, so write() asks for a client again.
    _clientId = asInt(member(*picked, "id")).value_or(0);
    _clientName = asStr(member(*picked, "name"));
    _showClient();
}

// Sends the full set of fields on an update too, not just the changed ones. Texts are trimmed, and
// an emptied text goes out as an empty string, which differs from leaving the key out.
json::object ProjectForm::_body() const
{
    json::object body;
    body["name"] = toJson(_name->text().trimmed());
    body["description"] = toJson(_description->toPlainText().trimmed());
    body["client_id"] = _clientId;
    body["status"] = toJson(_status);
    body["billing_type"] = toJson(_billing);
    body["start_date"] = toJson(_start->text().trimmed());
    body["deadline"] = toJson(_deadline->text().trimmed());
    // A field that yields no figure is sent as 0, here and in the two below.
    body["project_cost"] = _cost->figure().value_or(0.0);
    body["rate_per_hour"] = _rate->figure().value_or(0.0);
    body["estimated_hours"] = _hours->figure().value_or(0.0);
    body["notes"] = toJson(_notes->toPlainText().trimmed());
    return body;
}

// Both checks throw before a request is made, so nothing is sent for an incomplete form. They run
// in order: with name and client both missing, only the name's message is raised. A name of blanks
// counts as missing because it is trimmed first.
QCoro::Task<json::object> ProjectForm::write()
{
    if (_name->text().trimmed().isEmpty())
        throw ApiException(projectFormText(u"nhap_ten"_s, u"Vui lòng nhập tên dự án."_s));
    if (_clientId <= 0)
        throw ApiException(
            t(u"admin.app.crm_invoices.chon_khach_hang_truoc"_s, u"Vui lòng chọn khách hàng."_s));
    json::object body = _body();
    // Only the chosen branch runs, so the body is moved once.
    QCoro::Task<json::object> request =
        _id ? repo().updateProject(*_id, std::move(body)) : repo().createProject(std::move(body));
    co_return co_await std::move(request);
}

} // namespace

// `repo` is passed on by reference and must outlive the dialog. `context` becomes the form's
// parent.
QCoro::Task<RecordFormEnd> showProjectForm(QWidget *context, CrmRepository &repo,
                                           std::optional<json::object> project,
                                           std::optional<json::object> detail)
{
    co_return co_await openRecordForm(
        new ProjectForm(repo, std::move(project), std::move(detail), context));
}
