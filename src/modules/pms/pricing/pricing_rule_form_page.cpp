/*
 * Edits one pricing rule, or creates one when no rule is passed in. The constructor copies the
 * rule into page state: six text inputs that live as long as the page, and plain members for the
 * dropdowns, dates and weekdays. _render builds the visible body from that state, and a change
 * that affects the body writes its member and renders again. _save reads the same state, checks it
 * and sends it through the repository. Date picking and saving are coroutines that can outlast the
 * page, so after waiting they test a token from _life before touching it.
 */
#include "modules/pms/pricing/pricing_rule_form_page.h"

#include "core/base/api_client.h"
#include "core/base/clock.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/form_header.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/pms_date_picker.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pricing/pricing_labels.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kFormSlidersGlyph = 0xF1DE;
const QColor kFormAmber = AppColor::warning;

// A number for a text input: a whole value without decimals, any other as a real number.
QString trimNumber(double v)
{
    // 10.0 becomes "10" and 12.5 goes to realText. The finite and size checks come before the
    // cast, which is undefined for a value that qint64 cannot hold.
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    return realText(v);
}

std::optional<double> decimal(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// An unset day goes out as null, not as an empty text.
json::value dayOrNull(const QString &day)
{
    return day.isEmpty() ? json::value(nullptr) : toJson(day);
}

} // namespace

PricingRuleFormPage::PricingRuleFormPage(PmsRepository &repo, QList<json::object> roomTypes,
                                         std::optional<json::object> rule, Clock today,
                                         QWidget *parent)
    : FormPage(parent), _repo(&repo), _roomTypes(std::move(roomTypes)), _rule(std::move(rule)),
      _clock(std::move(today))
{
    setObjectName(u"pricingRuleForm"_s);
    // A new rule starts from an empty object, so the reads below serve both cases and fall back to
    // their defaults.
    const json::object r = _rule.value_or(json::object());
    const json::value &rawConditions = member(r, "conditions");
    // A copy that is an object in either case, so the condition reads below need no check of their
    // own.
    const json::value c = rawConditions.is_object() ? rawConditions : json::value(json::object());
    const bool editing = _editing();

    _nameCtrl = _text(u"ruleName"_s, fieldText(r, "rule_name"));
    // 100 is the priority of a new rule and of a stored one without a readable number; _save falls
    // back to the same value.
    _priorityCtrl =
        _text(u"rulePriority"_s,
              editing ? QString::number(asInt(member(r, "priority")).value_or(100)) : u"100"_s,
              Qt::ImhDigitsOnly);
    _valueCtrl = _text(u"ruleValue"_s,
                       editing ? trimNumber(asDouble(member(r, "adjustment_value"))) : u"0"_s,
                       Qt::ImhFormattedNumbersOnly);
    // The stored names are "min" and "max", while _save sends these two as "occ_min" and
    // "occ_max". A new rule, or a null maximum, starts at 0 to 100 or ends at 100 respectively.
    _occMinCtrl = _text(u"ruleOccMin"_s, editing ? trimNumber(asDouble(member(c, "min"))) : u"0"_s,
                        Qt::ImhFormattedNumbersOnly);
    _occMaxCtrl = _text(
        u"ruleOccMax"_s,
        !editing || member(c, "max").is_null() ? u"100"_s : trimNumber(asDouble(member(c, "max"))),
        Qt::ImhFormattedNumbersOnly);
    _eventNameCtrl = _text(u"ruleEventName"_s, asStr(member(c, "event_name")));
    // 0 stands for all room types, the first option of the dropdown in _ruleCard.
    _roomTypeId = asInt(member(r, "room_type_id")).value_or(0);
    const QString type = fieldText(r, "rule_type");
    // A type or season without a label would match no dropdown option, so it is replaced by a
    // known one here. Saving then sends the replacement.
    _ruleType = pricing::hasKey(pricing::typeLabels(), type) ? type : u"seasonality"_s;
    _adjustmentType = fieldText(r, "adjustment_type") == u"fixed"_s ? u"fixed"_s : u"percentage"_s;
    _isActive = asFlag(member(r, "is_active"), true);
    const QString season = asStr(member(c, "season_type"));
    _seasonType = pricing::hasKey(pricing::seasonLabels(), season) ? season : u"low_season"_s;
    _dateFrom = asStr(member(c, "date_from"));
    _dateTo = asStr(member(c, "date_to"));
    _eventStart = asStr(member(c, "event_start"));
    _eventEnd = asStr(member(c, "event_end"));
    // Entries that give no integer are dropped, and the set swallows duplicates: [6, 7, 6] is kept
    // as 6 and 7.
    const json::value &days = member(c, "days_of_week");
    if (days.is_array())
        for (const json::value &d : days.get_array())
            if (const std::optional<qint64> n = asInt(d))
                _days.insert(*n);

    auto *content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 16, 16, 16);
    _column->setSpacing(16);
    // _render inserts the body at index 0, above this stretch, so the form stays at the top.
    _column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new FormHeader(
        editing ? t(u"admin.app.pricing_rules.sua_quy_tac_gia"_s, u"Sửa quy tắc giá"_s)
                : t(u"admin.app.pricing_rules.tao_quy_tac_gia"_s, u"Tạo quy tắc giá"_s),
        [this] { requestClose(); }));
    outer->addWidget(pageScroll(content));
    // The save button made in _render calls save() of the base class, which is given _save here.
    setSave([this] { return _save(); }, editing ? Kind::edit : Kind::create);
    // Needs _column and the inputs from above. The focus is set afterwards, because only now does
    // the name input sit in the visible body.
    _render();
    _nameCtrl->setFocus();
}

PricingRuleFormPage::~PricingRuleFormPage()
{
    // Expires the tokens taken with watch(), so a _pick or _save that resumes later leaves without
    // using the page.
    _life.end();
}

// Runs a task nobody waits for. A failure is shown as an error notice on this page, and _life ties
// the task to the page's lifetime.
void PricingRuleFormPage::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

// The page is the first parent, and the input stays hidden until a card takes it in. The hints
// only steer an on-screen keyboard and do not restrict what is typed, so _save parses the texts
// itself.
QLineEdit *PricingRuleFormPage::_text(const QString &name, const QString &value,
                                      Qt::InputMethodHints type)
{
    auto *edit = new QLineEdit(value, this);
    edit->setObjectName(name);
    edit->setInputMethodHints(type);
    edit->hide();
    return edit;
}

// `field` must point to a member of the page: the click handler keeps the pointer and _pick writes
// through it later. The button's text is fixed when it is built, so a new day shows after the next
// _render.
QWidget *PricingRuleFormPage::_dateBtn(const QString &name, const QString &label, QString *field)
{
    const QString shown =
        field->isEmpty() ? t(u"admin.app.pricing_rules.chon_ngay"_s, u"Chọn ngày"_s) : *field;
    auto *button =
        new WebButton(shown, [this, field] { _start(_pick(field)); },
                      {.icon = Glyph::calendar, .color = AppColor::secondary, .outlined = true});
    button->setObjectName(name);
    button->setAccessibleName(label + u": "_s + shown);
    return formField(label, button);
}

// Waits for the user's choice and stores it in `field` in the form yyyy-MM-dd. Without a choice
// the old day stays and the form is not marked as edited.
QCoro::Task<> PricingRuleFormPage::_pick(QString *field)
{
    auto alive = _life.watch();
    const QString current = *field;
    // The clock passed to the constructor decides what today is; an empty one falls back to the
    // local date.
    const QDate today = _clock ? _clock() : localToday();
    const std::optional<QDate> picked = co_await pickFieldDate(this, current, today);
    // The token is tested before anything else, since both `this` and `field` are invalid once the
    // page is gone.
    if (alive.expired() || !picked)
        co_return;
    *field = pricing::dayText(*picked);
    markEdited();
    _render();
}

// Replaces the whole body with one built from the current state. The six text inputs are the
// exception: they move from the old body to the new one, which keeps their text while the other
// widgets are made afresh.
void PricingRuleFormPage::_render()
{
    // Remembered by object name, because the focused widget itself may be replaced. It has to be
    // read before the inputs are hidden and moved, which takes their focus away.
    const QString focused = focusWidget() ? focusWidget()->objectName() : QString();
    for (QLineEdit *edit :
         {_nameCtrl, _priorityCtrl, _valueCtrl, _occMinCtrl, _occMaxCtrl, _eventNameCtrl}) {
        edit->hide();
        // Back to the page as parent. An input left in the old body would be deleted with it, and
        // its pointer would dangle.
        edit->setParent(this);
    }
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_ruleCard());
    column->addWidget(_conditionCard());

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const QString label = _editing()
                              ? t(u"admin.app.pricing_rules.cap_nhat"_s, u"Cập nhật"_s)
                              : t(u"admin.app.pricing_rules.tao_quy_tac"_s, u"Tạo quy tắc"_s);
    auto *save = new WebButton(label, [this] { this->save(); }, {.icon = Glyph::floppyDisk});
    save->setObjectName(u"ruleSave"_s);
    auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { requestClose(); },
                                 {.color = AppColor::secondary});
    cancel->setObjectName(u"ruleCancel"_s);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // Null on the first run, when there is nothing to replace.
    if (_body) {
        _column->removeWidget(_body);
        _body->hide();
        // Deletion has to wait for the event loop: _render is often called from a click or choice
        // handler of a widget inside this old body, which must survive until its handler returns.
        _body->deleteLater();
    }
    _body = body;
    _column->insertWidget(0, body);
    // A child added to a parent that is already visible does not appear until it is shown.
    body->show();
    // The inputs the new body holds; the others wait hidden on the page.
    for (QLineEdit *edit :
         {_nameCtrl, _priorityCtrl, _valueCtrl, _occMinCtrl, _occMaxCtrl, _eventNameCtrl})
        if (edit->parentWidget() != this)
            edit->show();
    // The buttons are new on each render, so the base class has to be given the current pair.
    setAnswerButtons(save, cancel);
    // An input the chosen rule type does not use can still be found by name, but it is hidden on
    // the page and gets no focus.
    if (!focused.isEmpty())
        if (auto *again = findChild<QWidget *>(focused);
            again && again->isVisible() && again->isEnabled())
            again->setFocus();
}

// Builds the card with the settings that do not depend on the rule type. The dropdown handlers
// store the choice and render again, and a cleared choice falls back to a default, so the members
// hold a usable value throughout.
QWidget *PricingRuleFormPage::_ruleCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Id 0 comes first and is what _save sends for a rule that covers all room types.
    FormDropdown<qint64>::Options types{
        {0, t(u"admin.app.pricing_rules.tat_ca_loai_phong"_s, u"Tất cả loại phòng"_s)}};
    types.append(idOptions(_roomTypes, _roomTypeId));
    auto *roomType = formDropdown<qint64>(_roomTypeId, types, [this](std::optional<qint64> v) {
        _roomTypeId = v.value_or(0);
        _render();
    });
    roomType->setObjectName(u"ruleRoomType"_s);
    column->addWidget(formRow(
        {formField(t(u"admin.app.pricing_rules.ten_quy_tac"_s, u"Tên quy tắc"_s), _nameCtrl,
                   {.required = true}),
         formField(t(u"admin.app.common.loai_phong"_s, u"Loại phòng"_s), roomType),
         formField(
             t(u"admin.app.pricing_rules.uu_tien_nho_cao_hon"_s, u"Ưu tiên (nhỏ = cao hơn)"_s),
             _priorityCtrl,
             {.help = t(u"admin.app.pricing_rules.1_cao_nhat_su_kien_cong_suat_theo"_s,
                        u"1 = cao nhất. Sự kiện > Công suất > Theo mùa."_s)})},
        {3, 2, 2}));

    FormDropdown<QString>::Options ruleTypes;
    for (const auto &entry : pricing::typeLabels())
        ruleTypes.append(entry);
    auto *ruleType = formDropdown<QString>(_ruleType, ruleTypes, [this](std::optional<QString> v) {
        // The new type decides which inputs _conditionCard shows, so the render is what swaps the
        // card.
        _ruleType = v.value_or(u"seasonality"_s);
        _render();
    });
    ruleType->setObjectName(u"ruleType"_s);
    const FormDropdown<QString>::Options adjustments{
        {u"percentage"_s, t(u"admin.app.pricing_rules.phan_tram"_s, u"Phần trăm (%)"_s)},
        {u"fixed"_s, t(u"admin.app.pricing_rules.so_tien_co_dinh"_s, u"Số tiền cố định"_s)}};
    auto *adjustment =
        formDropdown<QString>(_adjustmentType, adjustments, [this](std::optional<QString> v) {
            _adjustmentType = v.value_or(u"percentage"_s);
            _render();
        });
    adjustment->setObjectName(u"ruleAdjustmentType"_s);
    column->addWidget(formRow(
        {formField(t(u"admin.app.pricing_rules.loai_quy_tac"_s, u"Loại quy tắc"_s), ruleType),
         formField(t(u"admin.app.pricing_rules.loai_dieu_chinh"_s, u"Loại điều chỉnh"_s),
                   adjustment),
         formField(t(u"admin.app.pricing_rules.gia_tri_dieu_chinh"_s, u"Giá trị điều chỉnh"_s),
                   _valueCtrl,
                   {.help = t(u"admin.app.pricing_rules.duong_tang_gia_am_giam_gia"_s,
                              u"Dương = tăng giá, âm = giảm giá"_s)})}));
    // A new rule has no such box, and _save likewise sends the flag only when editing.
    if (_editing()) {
        auto *active = new QCheckBox(t(u"admin.app.pricing_rules.kich_hoat"_s, u"Kích hoạt"_s));
        active->setObjectName(u"ruleActive"_s);
        active->setChecked(_isActive);
        // No render is needed, as the box shows its own state and nothing else on the form depends
        // on it. clicked fires for the user's action and not for setChecked.
        connect(active, &QCheckBox::clicked, this, [this](bool on) { _isActive = on; });
        column->addWidget(active, 0, Qt::AlignLeft);
    }
    return new WebCard(
        body, {.title = t(u"admin.app.pricing_rules.quy_tac"_s, u"Quy tắc"_s), .icon = Glyph::pen});
}

// Builds the inputs of the chosen rule type and takes only those text inputs into the card. The
// values of the other types stay in the page's state, so switching the type back and forth loses
// nothing typed.
QWidget *PricingRuleFormPage::_conditionCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QString title;
    if (_ruleType == u"occupancy"_s) {
        title = t(u"admin.app.pricing_rules.dieu_kien_cong_suat"_s, u"Điều kiện công suất"_s);
        column->addWidget(formRow(
            {formField(
                 t(u"admin.app.pricing_rules.cong_suat_toi_thieu"_s, u"Công suất tối thiểu %"_s),
                 _occMinCtrl),
             formField(t(u"admin.app.pricing_rules.cong_suat_toi_da"_s, u"Công suất tối đa %"_s),
                       _occMaxCtrl)}));
    } else if (_ruleType == u"custom_event"_s) {
        title = t(u"admin.app.pricing_rules.dieu_kien_su_kien"_s, u"Điều kiện sự kiện"_s);
        column->addWidget(formRow(
            {formField(t(u"admin.app.pricing_rules.ten_su_kien"_s, u"Tên sự kiện"_s),
                       _eventNameCtrl),
             _dateBtn(u"ruleEventStart"_s, t(u"admin.app.pricing_rules.bat_dau"_s, u"Bắt đầu"_s),
                      &_eventStart),
             _dateBtn(u"ruleEventEnd"_s, t(u"admin.app.pricing_rules.ket_thuc"_s, u"Kết thúc"_s),
                      &_eventEnd)}));
    } else {
        // The last branch is seasonality, since the constructor and the dropdown limit the type to
        // the three known ones.
        title = t(u"admin.app.pricing_rules.dieu_kien_theo_mua"_s, u"Điều kiện theo mùa"_s);
        FormDropdown<QString>::Options seasons;
        for (const auto &entry : pricing::seasonLabels())
            seasons.append(entry);
        auto *season =
            formDropdown<QString>(_seasonType, seasons, [this](std::optional<QString> v) {
                _seasonType = v.value_or(u"low_season"_s);
                _render();
            });
        season->setObjectName(u"ruleSeason"_s);
        column->addWidget(formRow(
            {formField(t(u"admin.app.pricing_rules.loai_mua"_s, u"Loại mùa"_s), season,
                       {.help = t(u"admin.app.pricing_rules.chi_la_nhan_khong_anh_huong_cach"_s,
                                  u"Chỉ là nhãn, không ảnh hưởng cách tính."_s)}),
             _dateBtn(u"ruleDateFrom"_s, t(u"admin.app.common.tu_ngay"_s, u"Từ ngày"_s),
                      &_dateFrom),
             _dateBtn(u"ruleDateTo"_s, t(u"admin.app.common.den_ngay"_s, u"Đến ngày"_s),
                      &_dateTo)}));
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(6, 6, chips);
        flow->setContentsMargins(0, 0, 0, 0);
        // ISO weekday numbers, 1 for Monday to 7 for Sunday, which are also the values stored in
        // _days and sent by _save.
        for (qint64 d = 1; d <= 7; ++d) {
            const bool on = _days.contains(d);
            auto *chip = new QPushButton(pricing::weekdayLabel(d));
            chip->setObjectName(u"ruleDay_"_s + QString::number(d));
            chip->setCheckable(true);
            chip->setChecked(on);
            chip->setAccessibleName(chip->text());
            chip->setCursor(Qt::PointingHandCursor);
            // The style is chosen once from `on`, so a click needs the render below to change the
            // chip's colours.
            chip->setStyleSheet(
                on ? u"QPushButton { border-radius:12px; padding:4px 12px; background:#CFE2FF;"
                     " color:#084298; border:1px solid #0D6EFD; }"_s
                   : u"QPushButton { border-radius:12px; padding:4px 12px; background:white;"
                     " color:#495057; border:1px solid #CED4DA; }"_s);
            connect(chip, &QPushButton::clicked, this, [this, d] {
                // remove returns true when the day was in the set, so this toggles it: from 6 and
                // 7, a click on 6 leaves 7, and another click brings 6 back.
                if (!_days.remove(d))
                    _days.insert(d);
                _render();
            });
            flow->addWidget(chip);
        }
        // No chip chosen means every day; _save then sends an empty list.
        column->addWidget(
            formField(t(u"admin.app.pricing_rules.ngay_trong_tuan"_s, u"Ngày trong tuần"_s), chips,
                      {.help = t(u"admin.app.pricing_rules.khong_chon_ngay_nao_moi_ngay"_s,
                                 u"Không chọn ngày nào = mọi ngày"_s)}));
    }
    return new WebCard(body, {.title = title, .icon = kFormSlidersGlyph, .accent = kFormAmber});
}

// Checks the inputs, builds the request and sends it. A failed check shows its own notice and then
// throws, which stops the save before anything is sent; a failure of the request passes on to the
// caller of this task.
QCoro::Task<> PricingRuleFormPage::_save()
{
    // Taken before the wait, while the page is sure to exist.
    auto alive = _life.watch();
    const QString name = _nameCtrl->text().trimmed();
    if (name.isEmpty()) {
        showSnack(this,
                  t(u"admin.app.pricing_rules.vui_long_nhap_ten_quy_tac"_s,
                    u"Vui lòng nhập tên quy tắc."_s),
                  {.error = true});
        // The message is empty because the notice above has already told the user what to correct.
        throw ApiException(QString());
    }
    // A comma counts as the decimal mark: "12,5" becomes "12.5" and parses as 12.5. Blank text
    // gives no value and ends in the notice below.
    const std::optional<double> value =
        decimal(QString(_valueCtrl->text().trimmed()).replace(u',', u'.'));
    if (!value) {
        showSnack(this,
                  t(u"admin.app.pricing_rules.gia_tri_dieu_chinh_phai_la_so"_s,
                    u"Giá trị điều chỉnh phải là số."_s),
                  {.error = true});
        throw ApiException(QString());
    }
    json::object body;
    body["rule_name"] = toJson(name);
    body["room_type_id"] = _roomTypeId;
    body["rule_type"] = toJson(_ruleType);
    bool ok = false;
    const qint64 priority = _priorityCtrl->text().trimmed().toLongLong(&ok);
    // Text that is not a whole number is not refused but sent as 100, the default for a new rule.
    body["priority"] = ok ? priority : qint64(100);
    body["adjustment_type"] = toJson(_adjustmentType);
    body["adjustment_value"] = *value;
    if (_editing())
        body["is_active"] = _isActive;
    // Only the fields of the chosen type are sent, whatever is still held for the others. They go
    // at the top level of the body, while the constructor reads them from the nested "conditions"
    // object.
    if (_ruleType == u"seasonality"_s) {
        body["season_type"] = toJson(_seasonType);
        body["date_from"] = dayOrNull(_dateFrom);
        body["date_to"] = dayOrNull(_dateTo);
        QList<qint64> days = _days.values();
        // The set has no order of its own, so the days are sorted to send the same list for the
        // same choice: 7, 1 and 6 go out as [1, 6, 7].
        std::sort(days.begin(), days.end());
        json::array list;
        for (const qint64 d : days)
            list.push_back(d);
        body["days_of_week"] = std::move(list);
    } else if (_ruleType == u"occupancy"_s) {
        // Text that does not parse, blank included, falls back to the full range, 0 to 100.
        body["occ_min"] = decimal(_occMinCtrl->text()).value_or(0.0);
        body["occ_max"] = decimal(_occMaxCtrl->text()).value_or(100.0);
    } else {
        // The event name may be empty, as no check above covers it, and an unset start or end goes
        // out as null.
        body["event_name"] = toJson(_eventNameCtrl->text().trimmed());
        body["event_start"] = dayOrNull(_eventStart);
        body["event_end"] = dayOrNull(_eventEnd);
    }
    // Only an existing rule has an id; a new one is saved with none.
    const std::optional<qint64> id =
        _editing() ? asInt(member(*_rule, "id")) : std::optional<qint64>();
    PmsRepository *repo = _repo;
    // `id` and `body` are locals of the coroutine, so they stay valid through the wait even if the
    // page closes.
    co_await repo->savePricingRule(id, body);
    // If the page closed meanwhile, only the notice is skipped; the request has already finished.
    if (alive.expired())
        co_return;
    showSnack(this, _editing() ? t(u"admin.app.pricing_rules.da_cap_nhat_quy_tac_gia"_s,
                                   u"Đã cập nhật quy tắc giá."_s)
                               : t(u"admin.app.pricing_rules.da_tao_quy_tac_gia"_s,
                                   u"Đã tạo quy tắc giá."_s));
}
