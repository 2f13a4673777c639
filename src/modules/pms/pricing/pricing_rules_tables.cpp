// The pricing rules page's tables: the rules with their actions, the bulk apply card and the
// log of price changes with its filter.

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pricing/pricing_forecast_page.h"
#include "modules/pms/pricing/pricing_labels.h"
#include "modules/pms/pricing/pricing_rule_form_page.h"
#include "modules/pms/pricing/pricing_rules_page.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const QColor kTableTeal = argb(0xFF20C997);
const QColor kTableAmber = AppColor::warning;
const QColor kTableRed = AppColor::danger;
const QColor kTableGreen = AppColor::success;
const QColor kTableGrey = AppColor::secondary;
constexpr char32_t kTablePlayGlyph = 0xF04B;
constexpr char32_t kTablePauseGlyph = 0xF04C;
constexpr char32_t kTableUpGlyph = 0xF062;
constexpr char32_t kTableDownGlyph = 0xF063;
constexpr char32_t kTableDashGlyph = 0xF068;
constexpr char32_t kTableWandGlyph = 0xF0D0;
constexpr char32_t kTableHistoryGlyph = 0xF1DA;
constexpr char32_t kTableFilterGlyph = 0xF0B0;

// An icon button without text, so the tip has to serve twice, as the tooltip and as the accessible
// name. `foreground` is for light colours such as amber, where the caller asks for dark text.
WebButton *squareButton(const QString &name, char32_t glyph, QColor color, const QString &tip,
                        std::function<void()> action, std::optional<QColor> foreground = {})
{
    auto *b = new WebButton({}, std::move(action),
                            {.icon = glyph, .color = color, .foreground = foreground});
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

} // namespace

// Picks the colour by type: teal for occupancy, red for an event, amber for the rest.
WebCell PricingRulesPage::_typeBadge(const QString &type)
{
    QString label = pricing::labelOf(pricing::typeLabels(), type);
    // A type the labels don't know shows its raw code, so the badge is not left empty.
    if (label.isEmpty())
        label = type;
    if (type == u"occupancy"_s)
        return WebCell::badge(label, kTableTeal);
    if (type == u"custom_event"_s)
        return WebCell::badge(label, kTableRed);
    return WebCell::badge(label, kTableAmber, AppColor::text);
}

// Builds one row per rule out of the last answer. It reads `*_data` untested and so relies on
// `_render()` calling it only once there is data.
QWidget *PricingRulesPage::_rulesTable()
{
    // Made once for the table, so the rows don't each go through the room types again.
    const auto lookup = pricing::roomTypeLookup(_list("room_types"));
    const QString currency = asStr(member(*_data, "currency"));
    QList<WebRow> rows;
    for (const json::object &rule : _list("rules")) {
        // The number shown is `rule_no` if the rule has one, else the id. Actions don't use it: a
        // rule with number 3 and id 57 shows 3, while its buttons send 57 and are named after 57.
        const json::value &no = member(rule, "rule_no");
        const QString id = no.is_null() ? fieldText(rule, "id") : asStr(no);
        bool found = false;
        QString type =
            pricing::lookupName(lookup, pricing::lookupInt(member(rule, "room_type_id")), &found);
        // No match in the lookup reads as "all room types", which is how a rule that isn't bound
        // to one room type gets its text.
        if (!found)
            type = t(u"admin.app.notif.all"_s, u"Tất cả"_s);

        // The sign alone decides arrow and colour: 10 gives a red arrow up, -10 a green arrow
        // down, 0 a grey dash. Whether the value is a percentage or an amount matters only to the
        // text beside it.
        const double v = asDouble(member(rule, "adjustment_value"));
        const QColor colour = v > 0 ? kTableRed : v < 0 ? kTableGreen : kTableGrey;
        auto *adjust = new QWidget;
        auto *line = new QHBoxLayout(adjust);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto *arrow = new QLabel(faGlyph(v > 0   ? kTableUpGlyph
                                         : v < 0 ? kTableDownGlyph
                                                 : kTableDashGlyph));
        arrow->setFont(faFont(12));
        arrow->setStyleSheet(u"color:%1"_s.arg(colour.name()));
        line->addWidget(arrow);
        auto *text = new QLabel(pricing::adjustmentText(rule, currency));
        // Rule data isn't markup; without this Qt would guess the format from the content.
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(u"ruleAdjust_"_s + fieldText(rule, "id"));
        text->setStyleSheet(u"color:%1;font-weight:bold"_s.arg(colour.name()));
        // The colour is also kept as a property, where it can be read without taking the style
        // sheet apart.
        text->setProperty("colour", colour);
        line->addWidget(text);
        line->addStretch(1);

        const bool on = asFlag(member(rule, "is_active"));
        const WebCell state =
            on ? WebCell::badge(t(u"admin.app.common.dang_bat"_s, u"Đang bật"_s), kTableGreen)
               : WebCell::badge(t(u"admin.app.pricing_rules.dang_tat"_s, u"Đang tắt"_s),
                                kTableGrey);

        // The cells follow the order of the nine columns declared below, so a column added or
        // moved there needs the same change here. A missing priority counts as 0. Without the
        // right to manage the last cell is empty but still present, which keeps the row complete.
        rows.append({id, fieldText(rule, "rule_name"), _typeBadge(fieldText(rule, "rule_type")),
                     type, WebCell::plain(pricing::conditionText(rule)),
                     QString::number(asInt(member(rule, "priority")).value_or(0)),
                     WebCell::widget(adjust), state,
                     _canManage() ? WebCell::widget(_ruleActions(rule)) : WebCell()});
    }
    // The number after a title is the column's share of the width, so the condition with 4 gets
    // four times the room of the ID with 1.
    auto *table = new WebTable({{u"ID"_s, 1},
                                {t(u"admin.app.pricing_rules.ten_quy_tac"_s, u"Tên quy tắc"_s), 3},
                                // Wide enough for "Sự kiện đặc biệt" on one line.
                                {t(u"admin.app.common.loai"_s, u"Loại"_s), 3},
                                {t(u"admin.app.common.loai_phong"_s, u"Loại phòng"_s), 2},
                                {t(u"admin.app.pricing_rules.dieu_kien"_s, u"Điều kiện"_s), 4},
                                {t(u"admin.app.pricing_rules.uu_tien"_s, u"Ưu tiên"_s), 1},
                                {t(u"admin.app.pricing_rules.dieu_chinh"_s, u"Điều chỉnh"_s), 2},
                                {t(u"admin.app.pricing_rules.kich_hoat"_s, u"Kích hoạt"_s), 2},
                                {t(u"admin.app.common.thao_tac"_s, u"Thao tác"_s), 3}},
                               std::move(rows),
                               {.emptyText = t(u"admin.app.pricing_rules.chua_co_quy_tac_gia_nao"_s,
                                               u"Chưa có quy tắc giá nào."_s)});
    table->setObjectName(u"pricingRules"_s);
    // No padding, so the table reaches the edges of its card.
    return new WebCard(table, {.accent = AppColor::primary, .padding = {}});
}

// Builds the edit, toggle and delete buttons of one rule. All three are given to the runner with
// `hold()` and start their work through it, so two rows can't be changed at the same time.
QWidget *PricingRulesPage::_ruleActions(const json::object &rule)
{
    // The id is kept in two forms: as text to give the buttons distinct object names, which
    // `_render()` relies on to restore the focus, and as a number for the requests.
    const QString idText = fieldText(rule, "id");
    const qint64 id = pricing::lookupInt(member(rule, "id"));
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(4);
    // `rule` refers into a list that is gone once the table is built, while the button can be
    // pressed much later. The handler therefore needs an object of its own.
    const json::object copy = rule;
    WebButton *edit = squareButton(
        u"ruleEdit_"_s + idText, Glyph::pen, kTableGrey, t(u"admin.app.common.sua"_s, u"Sửa"_s),
        [this, copy] {
            // Having a rule is what makes the form edit instead of create. The room types are read
            // at the press, not when the row was built.
            _actions->run([this, copy] {
                return _push(new PricingRuleFormPage(*_repo, _list("room_types"), copy, _clock));
            });
        });
    _actions->hold(edit);
    line->addWidget(edit);
    const bool on = asFlag(member(rule, "is_active"));
    // Sends the id and no wanted state, so the server does the switching; the row shows the
    // outcome after the load in `_act()`. `write` captures the repository and the id but not the
    // page.
    const std::function<void()> toggle = [this, id] {
        PmsRepository *repo = _repo;
        Write write = [repo, id] { return pricing::pricingWriteTask(repo->togglePricingRule(id)); };
        const QString done = t(u"admin.app.pricing_rules.da_doi_trang_thai_quy_tac"_s,
                               u"Đã đổi trạng thái quy tắc."_s);
        _actions->run([this, write, done] { return _act(write, done); });
    };
    // The button shows what a press will do, not how things stand: an active rule gets the amber
    // pause, an inactive one the green play. The state itself is in the badge column.
    WebButton *toggleButton =
        on ? squareButton(u"ruleToggle_"_s + idText, kTablePauseGlyph, kTableAmber,
                          t(u"admin.app.common.tat"_s, u"Tắt"_s), toggle, AppColor::text)
           : squareButton(u"ruleToggle_"_s + idText, kTablePlayGlyph, kTableGreen,
                          t(u"admin.app.pricing_rules.kich_hoat"_s, u"Kích hoạt"_s), toggle);
    _actions->hold(toggleButton);
    line->addWidget(toggleButton);
    // The confirmation is part of the action, so the runner is taken from the moment the question
    // opens and not just while the request is sent.
    WebButton *removeButton =
        squareButton(u"ruleDelete_"_s + idText, Glyph::trash, kTableRed,
                     t(u"admin.app.common.xoa_2"_s, u"Xoá"_s),
                     [this, id] { _actions->run([this, id] { return _deleteRule(id); }); });
    _actions->hold(removeButton);
    line->addWidget(removeButton);
    line->addStretch(1);
    return cell;
}

// Asks, then leaves the request, the notice and the reload to `_act()`. It is meant to be run by
// the action runner, which also receives the exception of a refused delete.
QCoro::Task<> PricingRulesPage::_deleteRule(qint64 id)
{
    auto alive = _life.watch();
    const QString title = t(u"admin.app.pricing_rules.xoa_quy_tac"_s, u"Xoá quy tắc"_s);
    const QString question = t(u"admin.app.pricing_rules.xoa_quy_tac_nay"_s, u"Xoá quy tắc này?"_s);
    const bool yes = co_await confirmDialog(this, title, question);
    // The page may have been closed while the question was open, so the lifetime is tested before
    // `_repo` is read.
    if (!yes || alive.expired())
        co_return;
    PmsRepository *repo = _repo;
    Write write = [repo, id] { return pricing::pricingWriteTask(repo->deletePricingRule(id)); };
    co_await _act(std::move(write),
                  t(u"admin.app.pricing_rules.da_xoa_quy_tac"_s, u"Đã xoá quy tắc."_s));
}

// Holds the room type and the dates for both buttons. The forecast button hands over just the room
// type; the dates matter to the apply button alone.
QWidget *PricingRulesPage::_bulkCard()
{
    const auto lookup = pricing::roomTypeLookup(_list("room_types"));
    auto *controls = new QWidget;
    auto *flow = new FlowLayout(16, 8, controls);
    flow->setContentsMargins(0, 0, 0, 0);
    FormDropdown<qint64>::Options types;
    for (const auto &[id, name] : lookup)
        types.append({id, name});
    // No choice is a state of its own here, unlike in the log filter, where 0 stands for every
    // room type. An apply has to name one room type.
    auto *type =
        formDropdown<qint64>(_bulkRoomTypeId, types,
                             [this](std::optional<qint64> v) {
                                 // The redraw is needed, not cosmetic: the forecast button gets
                                 // its action while it is built, and only if a room type is
                                 // chosen.
                                 _bulkRoomTypeId = v;
                                 _render();
                             },
                             {.emptyLabel = t(u"admin.app.common.chon"_s, u"-- Chọn --"_s)});
    type->setObjectName(u"bulkRoomType"_s);
    type->setMinimumWidth(200);
    flow->addWidget(formField(t(u"admin.app.common.loai_phong"_s, u"Loại phòng"_s), type));
    flow->addWidget(
        _dateBtn(u"bulkFrom"_s, t(u"admin.app.common.tu_ngay"_s, u"Từ ngày"_s), &_bulkFrom));
    flow->addWidget(
        _dateBtn(u"bulkTo"_s, t(u"admin.app.common.den_ngay"_s, u"Đến ngày"_s), &_bulkTo));
    auto *forecast = new WebButton(t(u"admin.app.pricing_rules.xem_du_bao"_s, u"Xem dự báo"_s), {},
                                   {.icon = 0xF06E, .color = kTableTeal, .outlined = true});
    forecast->setObjectName(u"bulkForecast"_s);
    if (_bulkRoomTypeId) {
        // Id and name are copied into the handler, so it opens the forecast for the room type the
        // button was built with.
        const qint64 id = *_bulkRoomTypeId;
        const QString name = pricing::lookupName(lookup, id);
        // Started outside the runner, so looking at a forecast neither waits for a write nor
        // blocks one. `_push()` still reloads the rules if that page reports a change.
        forecast->setOnPressed(
            [this, id, name] { _start(_push(new PricingForecastPage(*_repo, id, name))); });
    }
    flow->addWidget(forecast);
    if (_canManage()) {
        auto *apply = new WebButton(
            t(u"admin.app.pricing_rules.ap_dung_ngay"_s, u"Áp dụng ngay"_s), {},
            {.icon = kTableWandGlyph, .color = kTableAmber, .foreground = AppColor::text});
        apply->setObjectName(u"bulkApply"_s);
        // Pressable even without a room type, unlike the forecast button; `_applyBulk()` answers
        // that case with a notice.
        apply->setOnPressed([this] { _actions->run([this] { return _applyBulk(); }); });
        _actions->hold(apply);
        flow->addWidget(apply);
    }
    return new WebCard(controls,
                       {.title = t(u"admin.app.pricing_rules.ap_dung_gia_tu_dong_hang_loat"_s,
                                   u"Áp dụng giá tự động (Hàng loạt)"_s),
                        .icon = kTableWandGlyph,
                        .accent = kTableAmber});
}

// Writes prices for one room type over the chosen dates, after a question. Like the other writes
// it runs inside the action runner.
QCoro::Task<> PricingRulesPage::_applyBulk()
{
    auto alive = _life.watch();
    // Tested before the dialog, so nobody is asked to confirm something that can't be sent.
    if (!_bulkRoomTypeId) {
        showSnack(this, t(u"admin.app.pricing_rules.chon_loai_phong"_s, u"Chọn loại phòng."_s),
                  {.error = true});
        co_return;
    }
    const QString title = t(u"admin.app.pricing_rules.ap_dung_ngay"_s, u"Áp dụng ngay"_s);
    const QString question = t(u"admin.app.pricing_rules.ap_dung_gia_tu_dong_vao_bang_gia"_s,
                               u"Áp dụng giá tự động vào bảng giá cho khoảng ngày đã chọn?"_s);
    const bool yes = co_await confirmDialog(this, title, question);
    // The choice lives in the page and not in this coroutine, so it is tested again after the
    // wait; the line below reads the optional directly.
    if (!yes || alive.expired() || !_bulkRoomTypeId)
        co_return;
    // Read after the confirmation, so the request carries what the page holds at that moment. The
    // copies then keep it fixed while the request runs.
    const qint64 type = *_bulkRoomTypeId;
    const QString from = _bulkFrom;
    const QString to = _bulkTo;
    PmsRepository *repo = _repo;
    // A refusal is told by the runner and loads nothing; a lost answer loads the rules again.
    const QString message = co_await repo->applyPricing(type, from, to);
    if (alive.expired())
        co_return;
    // The text is the server's own answer, so it stays up for six seconds to leave time to read
    // it.
    showSnack(this, message, {.duration = std::chrono::seconds(6)});
    // Brings in the log entries the apply has made. They show up if their dates and room type fall
    // within the log filter.
    co_await _load();
}

// Shows the price changes of the last answer below their filter. The filtering is done by the
// server: nothing here drops or sorts a row, so the table matches the filter values of the load
// that filled it, not necessarily those in the inputs.
QWidget *PricingRulesPage::_logCard()
{
    const auto lookup = pricing::roomTypeLookup(_list("room_types"));
    // Worked out once, as the whole answer has a single currency that both price columns share.
    const QString mark = pricing::currencyMark(asStr(member(*_data, "currency")));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *filters = new QWidget;
    auto *flow = new FlowLayout(16, 8, filters);
    // The card has no side padding so that the table can reach its edges; the filters bring their
    // own 16 pixels instead.
    flow->setContentsMargins(16, 0, 16, 0);
    // The entry with 0 stands for all room types and matches the start value of `_logRoomTypeId`,
    // so the dropdown has a choice from the beginning. `_load()` passes the 0 on as it is.
    FormDropdown<qint64>::Options types{{0, t(u"admin.app.notif.all"_s, u"Tất cả"_s)}};
    for (const auto &[id, name] : lookup)
        types.append({id, name});
    // Changes the field and redraws, but the rows stay as they are until the filter button or
    // another load fetches new ones.
    auto *type = formDropdown<qint64>(_logRoomTypeId, types, [this](std::optional<qint64> v) {
        _logRoomTypeId = v.value_or(0);
        _render();
    });
    type->setObjectName(u"logRoomType"_s);
    type->setMinimumWidth(200);
    flow->addWidget(formField(t(u"admin.app.common.loai_phong"_s, u"Loại phòng"_s), type));
    flow->addWidget(
        _dateBtn(u"logFrom"_s, t(u"admin.app.common.tu_ngay"_s, u"Từ ngày"_s), &_logFrom));
    flow->addWidget(
        _dateBtn(u"logTo"_s, t(u"admin.app.common.den_ngay"_s, u"Đến ngày"_s), &_logTo));
    // Goes through `_start()` and isn't held, so it can be pressed again while a load is running.
    // Pressing it twice with different dates is fine, because the later load's answer is the one
    // that counts.
    auto *filter =
        new WebButton(t(u"admin.app.common.loc"_s, u"Lọc"_s), [this] { _start(_load()); },
                      {.icon = kTableFilterGlyph, .color = kTableGrey, .outlined = true});
    filter->setObjectName(u"logFilter"_s);
    flow->addWidget(filter);
    column->addWidget(filters);

    QList<WebRow> rows;
    for (const json::object &log : _list("logs")) {
        QString name = fieldText(log, "room_type_name");
        // An entry that comes without a room type name is shown by its id: 12 becomes "#12", so
        // the row can still be told apart.
        if (name.isEmpty())
            name = u'#' + fieldText(log, "room_type_id");
        const QString rules = fieldText(log, "applied_rules");
        // The cells follow the six columns below. An entry without applied rules gets a dash,
        // which tells an empty value from a column that failed to fill.
        rows.append({pricing::dmy(fieldText(log, "target_date")), name,
                     formatMoney(member(log, "old_rate")) + u' ' + mark,
                     formatMoney(member(log, "new_rate")) + u' ' + mark,
                     WebCell::plain(rules.isEmpty() ? u"—"_s : rules),
                     WebCell::plain(fieldText(log, "created_at"), kTableGrey)});
    }
    auto *table =
        new WebTable({{t(u"admin.app.common.ngay"_s, u"Ngày"_s), 2},
                      {t(u"admin.app.common.loai_phong"_s, u"Loại phòng"_s), 3},
                      {t(u"admin.app.pricing_rules.gia_cu"_s, u"Giá cũ"_s), 2,
                       Qt::AlignRight | Qt::AlignVCenter},
                      {t(u"admin.app.pricing_rules.gia_moi"_s, u"Giá mới"_s), 2,
                       Qt::AlignRight | Qt::AlignVCenter},
                      {t(u"admin.app.pricing_rules.quy_tac_ap_dung"_s, u"Quy tắc áp dụng"_s), 4},
                      {t(u"admin.app.pricing_rules.thoi_diem"_s, u"Thời điểm"_s), 3}},
                     std::move(rows),
                     {.emptyText = t(u"admin.app.pricing_rules.chua_co_thay_doi_gia_nao_trong"_s,
                                     u"Chưa có thay đổi giá nào trong khoảng này."_s)});
    table->setObjectName(u"pricingLog"_s);
    column->addWidget(table);
    // The padding leaves 12 pixels above the filters and none at the sides or the bottom, where
    // the table meets the card's edge.
    return new WebCard(body, {.title = t(u"admin.app.pricing_rules.nhat_ky_thay_doi_gia"_s,
                                         u"Nhật ký thay đổi giá"_s),
                              .icon = kTableHistoryGlyph,
                              .padding = QMargins(0, 12, 0, 0)});
}
