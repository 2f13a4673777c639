#include "modules/crm/companies/company_form.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/async.h"
#include "core/form_kit.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/notices.h"
#include "core/web_button.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_repository.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The text fields in the order the body sends them.
constexpr std::array<const char *, 10> kCompanyFieldKeys{"name",    "vat_number", "phone", "email",
                                                         "website", "address",    "city",  "state",
                                                         "zip",     "country"};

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
    ~CompanyForm() override { _life.end(); }

private:
    QCoro::Task<> _loadStaff();
    QCoro::Task<> _save();
    json::object _body() const;
    FormDropdown<qint64>::Options _assigneeOptions() const;

    PageLifetime _life;
    CrmRepository *_repo;
    std::optional<json::object> _company;

    std::array<QLineEdit *, kCompanyFieldKeys.size()> _fields{};
    bool _status = true;
    qint64 _assigned = 0;
    QList<json::object> _staff;

    FormDropdown<qint64> *_assignee = nullptr;
};

CompanyForm::CompanyForm(CrmRepository &repo, std::optional<json::object> company, QWidget *parent)
    : CrmFormDialog(parent), _repo(&repo), _company(std::move(company))
{
    setObjectName(u"companyForm"_s);
    setWindowTitle(_company ? companyFormText(u"sua_cong_ty"_s, u"Sửa công ty"_s)
                            : companyFormText(u"them_cong_ty"_s, u"Thêm công ty"_s));
    const json::object none;
    const json::object &c = _company ? *_company : none;
    _status = !_company || asFlag(member(c, "status"));
    _assigned = asInt(member(c, "assigned")).value_or(0);

    for (size_t i = 0; i < kCompanyFieldKeys.size(); ++i) {
        auto *field = new QLineEdit(asStr(member(c, kCompanyFieldKeys[i])));
        field->setObjectName(u"company_"_s + QString::fromLatin1(kCompanyFieldKeys[i]));
        _fields[i] = field;
    }
    _fields[2]->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _fields[3]->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    _assignee =
        formDropdown<qint64>(_assigned, _assigneeOptions(),
                             [this](std::optional<qint64> v) { _assigned = v.value_or(0); });
    _assignee->setObjectName(u"companyAssigned"_s);
    const QString activeText = companyFormText(u"hoat_dong"_s, u"Đang hoạt động"_s);
    auto *statusBox = formDropdown<bool>(
        _status, {{true, activeText}, {false, companyFormText(u"ngung"_s, u"Ngừng hoạt động"_s)}},
        [this](std::optional<bool> v) { _status = v.value_or(true); });
    statusBox->setObjectName(u"companyStatus"_s);

    const auto field = [this](const QString &label, int index, bool required = false) {
        return formField(label, _fields[size_t(index)], {.required = required});
    };
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formRow({field(companyFormCommon(u"ten"_s, u"Tên"_s), 0, true),
                               field(companyFormText(u"ma_so_thue"_s, u"Mã số thuế"_s), 1)}));
    column->addWidget(formRow(
        {field(companyFormCommon(u"dien_thoai"_s, u"Điện thoại"_s), 2), field(u"Email"_s, 3)}));
    column->addWidget(
        formRow({field(u"Website"_s, 4), field(companyFormText(u"dia_chi"_s, u"Địa chỉ"_s), 5)}));
    column->addWidget(formRow({field(companyFormText(u"thanh_pho"_s, u"Thành phố"_s), 6),
                               field(companyFormText(u"tinh_bang"_s, u"Tỉnh/Bang"_s), 7)}));
    column->addWidget(formRow({field(companyFormText(u"ma_buu_dien"_s, u"Mã bưu điện"_s), 8),
                               field(companyFormText(u"quoc_gia"_s, u"Quốc gia"_s), 9)}));
    column->addWidget(
        formRow({formField(companyFormText(u"nguoi_phu_trach"_s, u"Người phụ trách"_s), _assignee),
                 formField(companyFormCommon(u"trang_thai"_s, u"Trạng thái"_s), statusBox)}));
    column->addStretch(1);

    setUpFrame(content, 640, u"companyForm"_s, [this] { return _save(); });
    setCreates(!_company || !asInt(member(*_company, "id")));

    QList<QWidget *> order(_fields.begin(), _fields.end());
    order << _assignee << statusBox << cancelButton() << saveButton();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    _fields[0]->setFocus();

    runDetached(_loadStaff(), {}, &_life);
}

FormDropdown<qint64>::Options CompanyForm::_assigneeOptions() const
{
    FormDropdown<qint64>::Options options{{0, u"—"_s}};
    bool listed = _assigned == 0;
    for (const json::object &s : _staff) {
        const qint64 id = asInt(member(s, "id")).value_or(0);
        listed = listed || id == _assigned;
        options.append({id, asStr(member(s, "name"))});
    }
    // Someone no longer listed stays chosen, so an unchanged save keeps them.
    if (!listed)
        options.append({_assigned, u'#' + QString::number(_assigned)});
    return options;
}

QCoro::Task<> CompanyForm::_loadStaff()
{
    auto alive = _life.watch();
    QList<json::object> staff;
    try {
        staff = co_await _repo->staff();
    } catch (const ApiException &) {
        co_return; // the dropdown keeps "—" and the current id
    }
    if (alive.expired())
        co_return;
    _staff = std::move(staff);
    _assignee->rebuild(_assigned, _assigneeOptions());
}

json::object CompanyForm::_body() const
{
    json::object body;
    for (size_t i = 0; i < kCompanyFieldKeys.size(); ++i)
        body[kCompanyFieldKeys[i]] = toJson(_fields[i]->text().trimmed());
    body["status"] = _status;
    body["assigned"] = _assigned;
    return body;
}

QCoro::Task<> CompanyForm::_save()
{
    if (_fields[0]->text().trimmed().isEmpty())
        throw ApiException(companyFormText(u"nhap_ten_cong_ty"_s, u"Vui lòng nhập tên công ty."_s));
    const std::optional<qint64> id =
        _company ? asInt(member(*_company, "id")) : std::optional<qint64>();
    return answerNotNeeded(id ? _repo->updateCompany(*id, _body()) : _repo->createCompany(_body()));
}

} // namespace

QCoro::Task<DialogEnd> showCompanyForm(QWidget *context, CrmRepository &repo,
                                       std::optional<json::object> company)
{
    co_return co_await openCrmForm(new CompanyForm(repo, std::move(company), context));
}
