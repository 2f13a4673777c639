/*
 * Turns a company record into editable inputs and sends the result back as a create or an update.
 * One table drives the text inputs, the required check and the request body, so these stay in
 * step. The dropdowns write each choice into members at once, while text is read from the inputs
 * only when the body is built. The constructor doesn't wait for the staff list: it starts that
 * request last, and the assignee dropdown is rebuilt when the answer arrives.
 */
#include "modules/crm/companies/company_form.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_repository.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One text field of the form: the record's member it shows and the body sends (its input is
// "company_<key>"), its label (a text key, or none when the label stands as it is), the input's
// hints, and the message shown when "Lưu" finds it empty (none: it may stay empty).
struct CompanyField {
    // Serves as the JSON member name and, through fromLatin1(), as the key of _fields, so it must
    // stay plain ASCII and unique in the table.
    const char *key;
    const char16_t *labelKey;
    const char16_t *label;
    Qt::InputMethodHints hints = {};
    const char16_t *missingKey = nullptr;
    // Having this text is also what makes a field required: the constructor marks the label by it
    // and _save() tests it. In the table only "name" sets it.
    const char16_t *missing = nullptr;
};

// The text fields in the order the form shows them, two to a row, and the body sends them.
const CompanyField kCompanyFields[] = {
    {"name",
     u"admin.app.common.ten",
     u"Tên",
     {},
     u"admin.app.crm_companies.nhap_ten_cong_ty",
     u"Vui lòng nhập tên công ty."},
    {"vat_number", u"admin.app.crm_companies.ma_so_thue", u"Mã số thuế"},
    {"phone", u"admin.app.common.dien_thoai", u"Điện thoại", Qt::ImhDialableCharactersOnly},
    {"email", nullptr, u"Email", Qt::ImhEmailCharactersOnly},
    {"website", nullptr, u"Website"},
    {"address", u"admin.app.crm_companies.dia_chi", u"Địa chỉ"},
    {"city", u"admin.app.crm_companies.thanh_pho", u"Thành phố"},
    {"state", u"admin.app.crm_companies.tinh_bang", u"Tỉnh/Bang"},
    {"zip", u"admin.app.crm_companies.ma_buu_dien", u"Mã bưu điện"},
    {"country", u"admin.app.crm_companies.quoc_gia", u"Quốc gia"},
};

// Takes the full text key, unlike the two helpers below, which add a prefix. A null key returns
// the label untranslated, as for "Email" and "Website".
QString companyFieldText(const char16_t *key, const char16_t *fallback)
{
    const QString text = QString::fromUtf16(fallback);
    return key ? t(QString::fromUtf16(key), text) : text;
}

// Adds the module's prefix: "sua_cong_ty" is looked up as "admin.app.crm_companies.sua_cong_ty".
QString companyFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_companies."_s + key, fallback);
}

QString companyFormCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

class CompanyForm : public CrmFormDialog {
public:
    CompanyForm(CrmRepository &repo, std::optional<json::object> company, QWidget *parent);
    // Ends the lifetime before the members are destroyed, so a staff request still under way finds
    // its watch expired and leaves the form alone.
    ~CompanyForm() override { _life.end(); }

private:
    QCoro::Task<> _loadStaff();
    QCoro::Task<> _save();
    json::object _body() const;
    FormDropdown<qint64>::Options _assigneeOptions() const;

    PageLifetime _life;
    // Borrowed, not owned: the repository must outlive the form.
    CrmRepository *_repo;
    // Empty when creating. The constructor fills the inputs from it; after that only its id is
    // read.
    std::optional<json::object> _company;

    // The text inputs by their field's key.
    QHash<QString, QLineEdit *> _fields;
    bool _status = true;
    // 0 means nobody is assigned.
    qint64 _assigned = 0;
    // Stays empty until _loadStaff() succeeds.
    QList<json::object> _staff;

    // Kept as a member, unlike the status box, because _loadStaff() rebuilds it later.
    FormDropdown<qint64> *_assignee = nullptr;
};

CompanyForm::CompanyForm(CrmRepository &repo, std::optional<json::object> company, QWidget *parent)
    : CrmFormDialog(parent), _repo(&repo), _company(std::move(company))
{
    setObjectName(u"companyForm"_s);
    setWindowTitle(_company ? companyFormText(u"sua_cong_ty"_s, u"Sửa công ty"_s)
                            : companyFormText(u"them_cong_ty"_s, u"Thêm công ty"_s));
    // A new company reads from this empty object, so the inputs are filled by the same code in
    // both cases.
    const json::object none;
    const json::object &c = _company ? *_company : none;
    // A new company starts as active; an existing one keeps its own flag.
    _status = !_company || asFlag(member(c, "status"));
    _assigned = asInt(member(c, "assigned")).value_or(0);

    QList<QWidget *> order;
    QList<QWidget *> labelled;
    for (const CompanyField &f : kCompanyFields) {
        auto *input = new QLineEdit(asStr(member(c, f.key)));
        const QString key = QString::fromLatin1(f.key);
        input->setObjectName(u"company_"_s + key);
        input->setInputMethodHints(f.hints);
        _fields.insert(key, input);
        order << input;
        labelled << formField(companyFieldText(f.labelKey, f.label), input,
                              {.required = f.missing != nullptr});
    }

    // Needs _assigned to be set already. _staff is still empty here, so the options are only "—"
    // and what idOptions() adds for the current id.
    _assignee =
        formDropdown<qint64>(_assigned, _assigneeOptions(),
                             [this](std::optional<qint64> v) { _assigned = v.value_or(0); });
    _assignee->setObjectName(u"companyAssigned"_s);
    const QString activeText = companyFormText(u"hoat_dong"_s, u"Đang hoạt động"_s);
    // A cleared choice counts as active here, whereas a cleared assignee counts as nobody.
    auto *statusBox = formDropdown<bool>(
        _status, {{true, activeText}, {false, companyFormText(u"ngung"_s, u"Ngừng hoạt động"_s)}},
        [this](std::optional<bool> v) { _status = v.value_or(true); });
    statusBox->setObjectName(u"companyStatus"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // Ten fields make five rows, with i running 0, 2, 4, 6, 8.
    for (qsizetype i = 0; i < labelled.size(); i += 2)
        column->addWidget(formRow(labelled.mid(i, 2)));
    column->addWidget(
        formRow({formField(companyFormText(u"nguoi_phu_trach"_s, u"Người phụ trách"_s), _assignee),
                 formField(companyFormCommon(u"trang_thai"_s, u"Trạng thái"_s), statusBox)}));
    column->addStretch(1);

    setUpFrame(content, 640, u"companyForm"_s, [this] { return _save(); });
    // Uses the same test as _save(): a record without a readable id is created, not updated.
    setCreates(!_company || !asInt(member(*_company, "id")));

    // Qt links tab stops only between widgets of one window, so this comes after the content has
    // been handed to setUpFrame().
    order << _assignee << statusBox << cancelButton() << saveButton();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // This is the "name" input, because the table starts with it.
    order.constFirst()->setFocus();

    runDetached(_loadStaff(), {}, &_life);
}

FormDropdown<qint64>::Options CompanyForm::_assigneeOptions() const
{
    // Id 0 is the value _body() sends when nobody is chosen.
    FormDropdown<qint64>::Options options{{0, u"—"_s}};
    // Someone no longer listed stays chosen, so an unchanged save keeps them.
    options.append(idOptions(_staff, _assigned));
    return options;
}

QCoro::Task<> CompanyForm::_loadStaff()
{
    // Taken before the wait, because afterwards the form, and _life with it, may be gone.
    auto alive = _life.watch();
    // The answer goes into a local first; no member may be touched until the watch has been
    // checked.
    QList<json::object> staff;
    try {
        staff = co_await _repo->staff();
    } catch (const ApiException &) {
        co_return; // the dropdown keeps "—" and the current id
    }
    if (alive.expired())
        co_return;
    // Must come before rebuild(), since _assigneeOptions() reads _staff.
    _staff = std::move(staff);
    // Passes the present _assigned, so a choice made while the list was loading is kept.
    _assignee->rebuild(_assigned, _assigneeOptions());
}

// Sends every field, changed or not. Text is trimmed, so "  ABC " goes out as "ABC", and a cleared
// input is still sent rather than left out.
json::object CompanyForm::_body() const
{
    json::object body;
    for (const CompanyField &f : kCompanyFields)
        body[f.key] = toJson(_fields.value(QString::fromLatin1(f.key))->text().trimmed());
    body["status"] = _status;
    body["assigned"] = _assigned;
    return body;
}

// Not a coroutine itself: it has no co_await, so a failed check throws straight out of the call,
// before any request is made.
QCoro::Task<> CompanyForm::_save()
{
    for (const CompanyField &f : kCompanyFields) {
        if (f.missing && _fields.value(QString::fromLatin1(f.key))->text().trimmed().isEmpty())
            throw ApiException(companyFieldText(f.missingKey, f.missing));
    }
    const std::optional<qint64> id =
        _company ? asInt(member(*_company, "id")) : std::optional<qint64>();
    return answerNotNeeded(id ? _repo->updateCompany(*id, _body()) : _repo->createCompany(_body()));
}

} // namespace

// The repository is held by reference across the wait, so it must live until the dialog has
// closed. The record is moved into the form.
QCoro::Task<DialogEnd> showCompanyForm(QWidget *context, CrmRepository &repo,
                                       std::optional<json::object> company)
{
    co_return co_await openCrmForm(new CompanyForm(repo, std::move(company), context));
}
