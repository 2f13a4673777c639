/*
 * Shows a dialog that adds or edits one agent and sends the whole record to the server. The
 * constructor fills the fields from the given row, or with defaults for a new agent; the two
 * dropdowns write each choice into a member, while the text fields are read at saving. Saving
 * checks the name and the percentage, then builds the body and hands the write to the base class.
 * Whether a row was given decides the title, the start values and the id that is sent.
 */
#include "modules/tour/agents/agent_form.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAgentFormWidth = 520;

QString agentFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_agents."_s + key, fallback);
}

// The record's text under `key` when it is not empty, else `fallback`.
QString agentChoice(const std::optional<json::object> &agent, std::string_view key,
                    const QString &fallback)
{
    const QString stored = agent ? asStr(member(*agent, key)) : QString();
    return stored.isEmpty() ? fallback : stored;
}

// `_agent` stays as it was given for the form's whole life: saving takes the id from it, and its
// stored amounts go into the reading of the number fields next to the typed text.
class AgentForm : public TourSalesForm {
public:
    AgentForm(TourRepository &repo, std::optional<json::object> agent, QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    QLineEdit *_line(const QString &name, std::string_view key, const QString &whenAdding = {},
                     Qt::InputMethodHints hints = {});
    json::object _body() const;
    // The commission of a "percent" agent is a percentage; any other is money.
    json::value _commissionValue() const;

    TourRepository *_repo;
    std::optional<json::object> _agent;
    // The dropdowns' callbacks keep these two up to date; the check and the body read them and not
    // the widgets.
    QString _commissionType;
    QString _currency;

    QLineEdit *_name = nullptr;
    QLineEdit *_contact = nullptr;
    QLineEdit *_phone = nullptr;
    QLineEdit *_email = nullptr;
    QLineEdit *_commission = nullptr;
    QLineEdit *_creditLimit = nullptr;
    QLineEdit *_notes = nullptr;
    QCheckBox *_active = nullptr;
};

// `whenAdding` counts for a new agent only. An edited row shows its own text, even an empty one,
// so a default never hides what is stored.
QLineEdit *AgentForm::_line(const QString &name, std::string_view key, const QString &whenAdding,
                            Qt::InputMethodHints hints)
{
    auto *field = new QLineEdit(_agent ? asStr(member(*_agent, key)) : whenAdding);
    field->setObjectName(name);
    field->setInputMethodHints(hints);
    return field;
}

// The title tests `agent` before it is moved into `_agent`, which holds because the base class is
// initialised before the members. In the body only `_agent` still has the row.
AgentForm::AgentForm(TourRepository &repo, std::optional<json::object> agent, QWidget *parent)
    : TourSalesForm(u"agentForm"_s, u"agentForm"_s,
                    agent ? agentFormText(u"sua"_s, u"Sửa đại lý"_s)
                          : agentFormText(u"them"_s, u"Thêm đại lý"_s),
                    parent),
      _repo(&repo), _agent(std::move(agent))
{
    setCreates(!_agent);
    // Set before the fields, because the commission's text below is formatted by its type. A row
    // with an empty type counts as percent, one with an empty currency as VND.
    _commissionType = agentChoice(_agent, "commission_type", u"percent"_s);
    _currency = agentChoice(_agent, "currency", u"VND"_s);

    constexpr auto number = Qt::ImhFormattedNumbersOnly;
    _name = _line(u"agentName"_s, "name");
    _contact = _line(u"agentContact"_s, "contact_person");
    _phone = _line(u"agentPhone"_s, "phone", {}, Qt::ImhDialableCharactersOnly);
    _email = _line(u"agentEmail"_s, "email", {}, Qt::ImhEmailCharactersOnly);
    _commission = _line(u"agentCommission"_s, "commission_value", u"0"_s, number);
    _creditLimit = _line(u"agentCreditLimit"_s, "credit_limit", u"0"_s, number);
    // For a stored row the raw text from `_line` is replaced by the form meant for editing, which
    // differs between a percentage and money. A new agent keeps the 0 it was given above.
    if (_agent) {
        const json::value &commission = member(_agent, "commission_value");
        _commission->setText(_commissionType == u"percent" ? percentEditText(commission)
                                                           : moneyEditText(commission));
        _creditLimit->setText(moneyEditText(member(_agent, "credit_limit")));
    }
    _notes = _line(u"agentNotes"_s, "notes");
    // A new agent starts as active; a stored one follows its `status`, which the body writes back
    // as 1 or 0.
    _active = tourInUseCheck(u"agentActive"_s, !_agent || asFlag(member(*_agent, "status")));

    // A value the server added stays chosen rather than silently turning into the first entry.
    auto *type = formDropdown<QString>(
        _commissionType,
        withStoredOption({{u"percent"_s, agentFormText(u"phan_tram"_s, u"Phần trăm (%)"_s)},
                          {u"fixed"_s, agentFormText(u"co_dinh"_s, u"Cố định / booking"_s)}},
                         _commissionType),
        [this](std::optional<QString> v) { _commissionType = v.value_or(u"percent"_s); });
    type->setObjectName(u"agentCommissionType"_s);
    auto *currency = formDropdown<QString>(
        _currency,
        withStoredOption({{u"VND"_s, u"VND"_s}, {u"USD"_s, u"USD"_s}, {u"EUR"_s, u"EUR"_s}},
                         _currency),
        [this](std::optional<QString> v) { _currency = v.value_or(u"VND"_s); });
    currency->setObjectName(u"agentCurrency"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(
        formField(agentFormText(u"ten"_s, u"Tên đại lý"_s), _name, {.required = true}));
    column->addWidget(
        formRow({formField(agentFormText(u"nguoi_lien_he"_s, u"Người liên hệ"_s), _contact),
                 formField(t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s), _phone)}));
    column->addWidget(formField(u"Email"_s, _email));
    column->addWidget(
        formRow({formField(agentFormText(u"loai_hoa_hong"_s, u"Loại hoa hồng"_s), type),
                 formField(agentFormText(u"hoa_hong"_s, u"Hoa hồng"_s), _commission),
                 formField(agentFormText(u"tien_te"_s, u"Tiền tệ"_s), currency)}));
    column->addWidget(formField(agentFormText(u"han_muc"_s, u"Hạn mức"_s), _creditLimit));
    column->addWidget(formField(t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), _notes));
    column->addWidget(_active, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    layOut(content, column, kAgentFormWidth, 600,
           {_name, _contact, _phone, _email, type, _commission, currency, _creditLimit, _notes,
            _active});
}

json::value AgentForm::_commissionValue() const
{
    // The type chosen now decides, not the stored one: after a switch from percent to fixed the
    // same text is read as money. When the reader gives no value, 0.0 is used.
    const auto read = _commissionType == u"percent" ? editedPercent : editedMoney;
    return read(_commission->text(), member(_agent, "commission_value")).value_or(0.0);
}

// The keys are sent on each save, whether or not the user changed their fields, so a note that was
// cleared is part of the update too.
json::object AgentForm::_body() const
{
    json::object body;
    body["name"] = toJson(_name->text().trimmed());
    body["contact_person"] = toJson(_contact->text().trimmed());
    body["email"] = toJson(_email->text().trimmed());
    body["phone"] = toJson(_phone->text().trimmed());
    body["commission_type"] = toJson(_commissionType);
    body["commission_value"] = _commissionValue();
    body["credit_limit"] =
        editedMoney(_creditLimit->text(), member(_agent, "credit_limit")).value_or(0.0);
    body["currency"] = toJson(_currency);
    body["status"] = _active->isChecked() ? 1 : 0;
    body["notes"] = toJson(_notes->text().trimmed());
    return body;
}

QCoro::Task<> AgentForm::save()
{
    // Spaces alone are no name, since the body would send the trimmed, empty text.
    if (_name->text().trimmed().isEmpty()) {
        refuse(agentFormText(u"ten_bat_buoc"_s, u"Tên đại lý bắt buộc."_s), _name);
        co_return;
    }
    // The check is worked out for either type but counts only for percent. A fixed commission of
    // 500000 therefore goes through, whatever the check says of it as a percentage.
    if (const auto over = percentRefusal(asDouble(_commissionValue()));
        over && _commissionType == u"percent") {
        refuse(*over, _commission);
        co_return;
    }
    const std::optional<qint64> id = _agent ? rowId(*_agent) : std::nullopt;
    json::object body = _body();
    // Body and id are copied into the closure, so the write sends the values that were checked
    // here even if a field changes while it runs.
    const Write write = [this, body, id] { return _repo->saveAgent(body, id); };
    co_await submit(write);
}

} // namespace

// The form takes the row over and gets `context` as its parent; the caller resumes with the end
// the dialog reports.
QCoro::Task<DialogEnd> showAgentForm(QWidget *context, TourRepository &repo,
                                     std::optional<json::object> agent)
{
    co_return co_await openSavingDialog(new AgentForm(repo, std::move(agent), context));
}
