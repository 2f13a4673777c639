/*
 * Shows one pricing rule in a dialog, checks it and sends it to the repository as a JSON body. The
 * constructor fills the fields from the given rule, or from defaults when there is none. The
 * dropdowns write their choice into members as it changes, while the text fields and the check box
 * are read when saving. save() refuses a blank name, builds the body with _body() and leaves the
 * write to submit() of the base form. The presence of a rule decides between editing and adding
 * throughout.
 */
#include "modules/tour/pricing/pricing_rule_form.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/number_text.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPricingRuleFormWidth = 520;

QString ruleFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_pricing."_s + key, fallback);
}

// Empty for no value, else the shortest number text (10, 12.5).
QString ruleNumberText(const json::value &v)
{
    return v.is_null() ? QString() : shortNumberText(asDouble(v));
}

// The fallback covers three cases at once: no rule, a rule without the key, and a rule whose value
// is empty text.
QString ruleChoice(const std::optional<json::object> &rule, std::string_view key,
                   const QString &fallback)
{
    const QString stored = rule ? asStr(member(*rule, key)) : QString();
    return stored.isEmpty() ? fallback : stored;
}

// The loaded tours, with the rule's own tour kept when the list no longer holds it.
FormDropdown<qint64>::Options ruleTourOptions(const QList<json::object> &tours,
                                              std::optional<qint64> stored,
                                              const QString &storedName)
{
    // A stored tour missing from the list is appended last, so the dropdown still has an entry for
    // the current id. With tours 1 and 2 and a stored 7, the options are 1, 2 and 7, and the last
    // is labelled "7" if the rule carries no tour name.
    FormDropdown<qint64>::Options options;
    bool listed = false;
    for (const json::object &tour : tours) {
        const qint64 id = asInt(member(tour, "id")).value_or(0);
        listed = listed || (stored && *stored == id);
        options.append({id, asStr(member(tour, "name"))});
    }
    if (stored && !listed)
        options.append({*stored, storedName.isEmpty() ? QString::number(*stored) : storedName});
    return options;
}

class PricingRuleForm : public TourSalesForm {
public:
    PricingRuleForm(TourRepository &repo, const QList<json::object> &tours,
                    std::optional<json::object> rule, QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    QLineEdit *_line(const QString &name, const QString &text, Qt::InputMethodHints hints = {});
    json::object _body() const;

    TourRepository *_repo;
    // Kept for the life of the form: it supplies the id to save under and the loaded amount that
    // editedMoney compares the typed text with.
    std::optional<json::object> _rule;
    // Empty means the rule applies to all tours, which is also the dropdown's empty entry.
    std::optional<qint64> _tourId;
    // These two hold the server's own codes, not the translated labels, and go into the body
    // unchanged.
    QString _ruleType;
    QString _adjustmentType;

    QLineEdit *_name = nullptr;
    QLineEdit *_min = nullptr;
    QLineEdit *_max = nullptr;
    QLineEdit *_adjustment = nullptr;
    QLineEdit *_priority = nullptr;
    QCheckBox *_active = nullptr;
};

QLineEdit *PricingRuleForm::_line(const QString &name, const QString &text,
                                  Qt::InputMethodHints hints)
{
    auto *field = new QLineEdit(text);
    field->setObjectName(name);
    field->setInputMethodHints(hints);
    return field;
}

// The base class is initialized before the members, so the title can still test `rule` before it
// is moved into _rule. From there on the body has to read _rule.
PricingRuleForm::PricingRuleForm(TourRepository &repo, const QList<json::object> &tours,
                                 std::optional<json::object> rule, QWidget *parent)
    : TourSalesForm(u"pricingRuleForm"_s, u"ruleForm"_s,
                    rule ? ruleFormText(u"sua"_s, u"Sửa quy tắc"_s)
                         : ruleFormText(u"them"_s, u"Thêm quy tắc"_s),
                    parent),
      _repo(&repo), _rule(std::move(rule))
{
    setCreates(!_rule);
    // An empty object stands in for a missing rule, so the field reads below need no separate
    // branch. It must be a named local, because `r` refers to it until the constructor ends.
    const json::object none;
    const json::object &r = _rule ? *_rule : none;
    _tourId = _rule ? asInt(member(r, "tour_id")) : std::nullopt;
    _ruleType = ruleChoice(_rule, "rule_type", u"occupancy"_s);
    _adjustmentType = ruleChoice(_rule, "adjustment_type", u"percent"_s);

    constexpr auto number = Qt::ImhFormattedNumbersOnly;
    _name = _line(u"ruleName"_s, asStr(member(r, "name")));
    _name->setPlaceholderText(ruleFormText(u"ten_hint"_s, u"vd: Giảm giá phút chót"_s));
    _min = _line(u"ruleMin"_s, ruleNumberText(member(r, "threshold_min")), number);
    _max = _line(u"ruleMax"_s, ruleNumberText(member(r, "threshold_max")), number);
    const json::value &adjustment = member(r, "adjustment_value");
    // Needs _adjustmentType to be set already: a fixed amount is shown as money text, a percentage
    // such as 12.5 as a short number. A new rule starts at 0.
    _adjustment = _line(u"ruleAdjustment"_s,
                        !_rule                          ? u"0"_s
                        : _adjustmentType == u"fixed"_s ? moneyEditText(adjustment)
                                                        : ruleNumberText(adjustment),
                        number);
    _priority =
        _line(u"rulePriority"_s, _rule ? asStr(member(r, "priority")) : u"0"_s, Qt::ImhDigitsOnly);
    // A new rule starts out active; an existing one follows its stored status.
    _active = tourInUseCheck(u"ruleActive"_s, !_rule || asFlag(member(r, "status")));

    auto *tour = formDropdown<qint64>(
        _tourId, ruleTourOptions(tours, _tourId, asStr(member(r, "tour_name"))),
        [this](std::optional<qint64> v) { _tourId = v; },
        {.emptyLabel = ruleFormText(u"moi_tour"_s, u"Mọi tour"_s)});
    tour->setObjectName(u"ruleTour"_s);
    // Values the server added stay chosen rather than silently turning into the first entry.
    auto *type = formDropdown<QString>(
        _ruleType,
        withStoredOption(
            {{u"occupancy"_s, ruleFormText(u"occupancy"_s, u"Tỉ lệ lấp đầy"_s)},
             {u"days_before"_s, ruleFormText(u"days_before"_s, u"Số ngày trước khởi hành"_s)}},
            _ruleType),
        [this](std::optional<QString> v) { _ruleType = v.value_or(u"occupancy"_s); });
    type->setObjectName(u"ruleType"_s);
    auto *adjustmentType = formDropdown<QString>(
        _adjustmentType,
        withStoredOption(
            {{u"percent"_s, t(u"admin.app.tour_agents.phan_tram"_s, u"Phần trăm (%)"_s)},
             {u"fixed"_s, ruleFormText(u"co_dinh"_s, u"Số tiền cố định"_s)}},
            _adjustmentType),
        [this](std::optional<QString> v) { _adjustmentType = v.value_or(u"percent"_s); });
    adjustmentType->setObjectName(u"ruleAdjustmentType"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(
        formField(ruleFormText(u"ten"_s, u"Tên quy tắc"_s), _name, {.required = true}));
    column->addWidget(formField(ruleFormText(u"ap_dung"_s, u"Áp dụng cho"_s), tour));
    column->addWidget(formField(ruleFormText(u"loai_dieu_kien"_s, u"Loại điều kiện"_s), type));
    column->addWidget(formRow({formField(ruleFormText(u"tu"_s, u"Từ"_s), _min),
                               formField(ruleFormText(u"den"_s, u"Đến"_s), _max)}));
    column->addWidget(wrappedLabel(
        ruleFormText(u"nguong_hint"_s,
                     u"Để trống 1 trong 2 ô nghĩa là không giới hạn phía đó. Tỉ lệ lấp đầy tính "
                     u"theo % (0-100); số ngày là số nguyên."_s),
        AppColor::secondary, false, true));
    column->addWidget(formRow(
        {formField(ruleFormText(u"kieu_dieu_chinh"_s, u"Kiểu điều chỉnh"_s), adjustmentType),
         formField(ruleFormText(u"dieu_chinh"_s, u"Điều chỉnh"_s), _adjustment)}));
    column->addWidget(formField(ruleFormText(u"uu_tien"_s, u"Ưu tiên"_s), _priority));
    column->addWidget(_active, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    layOut(content, column, kPricingRuleFormWidth, 600,
           {_name, tour, type, _min, _max, adjustmentType, _adjustment, _priority, _active});
}

// Reads the current state of the controls without changing anything. The meaning of the adjustment
// text depends on the adjustment type chosen at this moment, not on the one that was loaded.
json::object PricingRuleForm::_body() const
{
    // An empty field becomes null, which leaves that side of the range open. A typed 0 stays 0 and
    // is a real limit, so the two must not be merged: from "80" and "" comes threshold_min 80 and
    // threshold_max null.
    const auto threshold = [](const QLineEdit *field) {
        const std::optional<double> v = tourReal(field->text());
        return v ? json::value(*v) : json::value(nullptr);
    };
    // A fixed adjustment is an amount of money; a percentage keeps its plain reading.
    const json::value adjustment =
        _adjustmentType == u"fixed"_s
            ? editedMoney(_adjustment->text(), member(_rule, "adjustment_value")).value_or(0.0)
            : json::value(tourReal(_adjustment->text()).value_or(0));
    json::object body;
    body["name"] = toJson(_name->text().trimmed());
    if (_tourId)
        body["tour_id"] = *_tourId;
    body["rule_type"] = toJson(_ruleType);
    body["threshold_min"] = threshold(_min);
    body["threshold_max"] = threshold(_max);
    body["adjustment_type"] = toJson(_adjustmentType);
    body["adjustment_value"] = adjustment;
    // Text that does not read as a whole number is sent as priority 0.
    body["priority"] = tourWholeNumber(_priority->text(), 0);
    // The status travels as the number 1 or 0, not as a JSON boolean.
    body["status"] = _active->isChecked() ? 1 : 0;
    return body;
}

QCoro::Task<> PricingRuleForm::save()
{
    // The name is tested trimmed, just as _body() sends it, so blanks alone do not count as a
    // name. The refusal returns before a body is built or a request made, and passes the field
    // along with the message.
    if (_name->text().trimmed().isEmpty()) {
        refuse(ruleFormText(u"ten_bat_buoc"_s, u"Tên quy tắc bắt buộc."_s), _name);
        co_return;
    }
    // The id decides what the repository does: with one it updates that rule, without one it adds
    // a new rule.
    const std::optional<qint64> id = _rule ? rowId(*_rule) : std::nullopt;
    json::object body = _body();
    // The body and id are captured by value, so the write sends what was in the fields when saving
    // began, even if they change afterwards.
    const Write write = [this, body, id] { return _repo->savePricingRule(body, id); };
    co_await submit(write);
}

} // namespace

// `tours` is needed just while the constructor copies it into the dropdown options. `repo` is kept
// by pointer and must outlive the dialog.
QCoro::Task<DialogEnd> showPricingRuleForm(QWidget *context, TourRepository &repo,
                                           QList<json::object> tours,
                                           std::optional<json::object> rule)
{
    co_return co_await openSavingDialog(new PricingRuleForm(repo, tours, std::move(rule), context));
}
