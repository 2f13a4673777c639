// The rates page's bulk edits and the recalculation of availability: the controls of the bulk
// bar, the apply over the chosen weekdays of every loaded row, and "Tính lại".

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/rates/rates_bulk.h"
#include "modules/pms/rates/rates_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

const QColor kBulkGreen = AppColor::success;
const QColor kBulkRed = AppColor::danger;
const QColor kBulkGrey = AppColor::secondary;
const QColor kBulkAmber = AppColor::warning;

QString recalcQuestion(const QString &from, const QString &to)
{
    return t(u"admin.app.rates.tinh_lai_va_ghi_tinh_trang_phong"_s,
             u"Tính lại và GHI tình trạng phòng từ {from} đến {to} theo booking hiện có?"_s,
             {{u"from"_s, toJson(from)}, {u"to"_s, toJson(to)}});
}

QString recalcChanged(qsizetype length, qint64 changed)
{
    return t(
        u"admin.app.rates.da_tinh_ngay_o_khac_so_dang_luu"_s,
        u"Đã tính {length} ngày, {changed} ô khác số đang lưu. Xem lại rồi bấm \"Lưu thay đổi\"."_s,
        {{u"length"_s, qint64(length)}, {u"changed"_s, changed}});
}

} // namespace

bool RatesPage::_hasDays() const
{
    // The order matters: _data is tested before it is dereferenced. Passing this test is also what
    // lets _recalc call first() and last() on the headers.
    return _data && !_data->rows.isEmpty() && !_data->headers.isEmpty();
}

// While a load is on its way the grid shown may belong to another item or range than the one
// chosen: a bulk apply waits for it, as the cells do.
bool RatesPage::_canApply() const
{
    return _hasDays() && !isLoading();
}

// Builds the value part of the bar for the item shown: two buttons for a toggle item, otherwise
// the number field, preceded by the operator list when rates are shown. Buttons and list are new
// on each call, while _bulkValue is one lasting field that is handed out again.
QList<QWidget *> RatesPage::_bulkValueControls()
{
    if (rates::isToggleItem(_showItem)) {
        const auto choice = [this](const QString &name, const QString &text, QColor color,
                                   bool on) {
            auto *b = new WebButton(text,
                                    [this, on] {
                                        _bulkOn = on;
                                        // The checked and outlined looks are fixed when a button
                                        // is built, so a new choice shows only after a redraw.
                                        _redraw();
                                    },
                                    {.color = color, .outlined = _bulkOn != on});
            b->setObjectName(name);
            b->setCheckable(true);
            b->setChecked(_bulkOn == on);
            return b;
        };
        return {choice(u"ratesBulkOn"_s, t(u"admin.app.rates.kich_hoat"_s, u"KÍCH HOẠT"_s),
                       kBulkRed, true),
                choice(u"ratesBulkOff"_s, t(u"admin.app.rates.huy_kich_hoat"_s, u"HỦY KÍCH HOẠT"_s),
                       kBulkGrey, false)};
    }
    QList<QWidget *> out;
    if (_showItem == u"rates"_s) {
        FormDropdown<QString>::Options ops;
        for (const rates::BulkOperator &op : rates::bulkOperators())
            ops.append({op.key, op.label});
        auto *box = formDropdown<QString>(_bulkOp, ops, [this](std::optional<QString> v) {
            // An empty choice falls back to "set", so _bulkOp always holds a key here.
            _bulkOp = v.value_or(u"set"_s);
            _redraw();
        });
        box->setObjectName(u"ratesBulkOp"_s);
        box->setFixedWidth(118);
        box->setAccessibleName(t(u"admin.app.rates.phep_tinh"_s, u"Phép tính"_s));
        out << box;
    }
    // The object name doubles as the mark that the field is already set up. Without this test each
    // rebuild would add another validator and another returnPressed connection, and after three
    // rebuilds one Enter would apply a relative change three times.
    if (_bulkValue->objectName().isEmpty()) {
        _bulkValue->setObjectName(u"ratesBulkValue"_s);
        _bulkValue->setFixedWidth(120);
        _bulkValue->setPlaceholderText(t(u"admin.app.rates.gia_tri"_s, u"Giá trị"_s));
        _bulkValue->setAccessibleName(_bulkValue->placeholderText());
        _bulkValue->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // The validator only limits the characters; text such as "1,,2" or an empty field still
        // gets through, and _applyBulk has to deal with the refusal from readBulkValue.
        _bulkValue->setValidator(
            new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), _bulkValue));
        // This connection outlives the rebuilds of the bar, so whether an apply is possible is
        // asked at each key press, not once at set-up as for the buttons.
        connect(_bulkValue, &QLineEdit::returnPressed, this, [this] {
            if (_canApply())
                _applyBulk();
        });
    }
    out << _bulkValue;
    return out;
}

QWidget *RatesPage::_weekdayChips()
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // The week is shown from Monday to Sunday, so 0, which stands for Sunday, comes last.
    for (const int dow : {1, 2, 3, 4, 5, 6, 0}) {
        const bool on = _bulkDays.contains(dow);
        const QString label = rates::gridWeekdayLabel(dow);
        auto *chip = new QPushButton(label);
        chip->setObjectName(u"ratesDay_"_s + QString::number(dow));
        chip->setCheckable(true);
        chip->setChecked(on);
        chip->setAccessibleName(label);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            on ? u"QPushButton { border-radius:12px; padding:3px 9px; background:#E8F5E9;"
                 " color:#1E7E34; border:1px solid %1; }"_s.arg(AppColor::success.name())
               : u"QPushButton { border-radius:12px; padding:3px 9px; background:white;"
                 " color:#495057; border:1px solid #CED4DA; }"_s);
        connect(chip, &QPushButton::clicked, this, [this, dow] {
            // remove tells whether the day was in the set, which makes this a toggle: a chosen day
            // is dropped, any other is added.
            if (!_bulkDays.remove(dow))
                _bulkDays.insert(dow);
            _redraw();
        });
        line->addWidget(chip);
    }
    return row;
}

// Makes the apply button and, in range mode only, the one that also saves. Whether they get a
// handler is decided here at build time, so the bar must be built again once a load ends for them
// to start working.
QList<QWidget *> RatesPage::_bulkActions()
{
    QList<QWidget *> out;
    auto *apply = new WebButton(t(u"admin.app.common.ap_dung"_s, u"Áp dụng"_s), {},
                                {.icon = Glyph::check, .color = kBulkGreen});
    apply->setObjectName(u"ratesApply"_s);
    if (_canApply())
        apply->setOnPressed([this] { _applyBulk(); });
    out << apply;
    if (_rangeMode) {
        auto *applySave = new WebButton(t(u"admin.app.rates.ap_dung_luu"_s, u"Áp dụng & Lưu"_s), {},
                                        {.icon = Glyph::floppyDisk, .color = kBulkRed});
        applySave->setObjectName(u"ratesApplySave"_s);
        if (_canApply())
            applySave->setOnPressed(
                [this] { _run(u"save"_s, [this] { return _applyAndSave(); }); });
        _actions->hold(applySave);
        out << applySave;
    }
    return out;
}

// The press handler is attached only when the grid has days and no load runs; _recalc repeats the
// same test because the state can change between building the button and pressing it.
WebButton *RatesPage::_recalcButton()
{
    auto *recalc =
        new WebButton(t(u"admin.app.rates.tinh_lai"_s, u"Tính lại"_s), {},
                      {.icon = Glyph::rotate, .color = kBulkAmber, .foreground = AppColor::text});
    recalc->setObjectName(u"ratesRecalc"_s);
    if (_hasDays() && !_loading)
        // Outside a range it previews what it would write: a check that stores nothing.
        recalc->setOnPressed([this] {
            _run(
                u"recalc"_s, [this] { return _recalc(); },
                _rangeMode ? Purpose::change : Purpose::check);
        });
    _actions->hold(recalc);
    return recalc;
}

// Writes the bulk value into the cells of the chosen weekdays in every loaded row and returns true
// only if at least one cell was handled. The value is read once before the loops, so an unreadable
// one leaves all cells untouched.
bool RatesPage::_applyBulk()
{
    if (!_canApply())
        return false;
    double x = 0;
    if (rates::isToggleItem(_showItem)) {
        x = _bulkOn ? 1 : 0;
    } else {
        const std::optional<double> read =
            rates::readBulkValue(_bulkValue->text(), _showItem, _bulkOp);
        if (!read) {
            showSnack(this,
                      t(u"admin.app.rates.nhap_gia_tri_hop_le_so_0"_s,
                        u"Nhập giá trị hợp lệ (số ≥ 0)."_s),
                      {.error = true});
            return false;
        }
        x = *read;
    }
    // _bulkOp keeps its last choice while another item is shown. Without the test for rates, a
    // leftover "pct_up" would turn a plain 2 for minimum nights into a percentage.
    const bool relative = _showItem == u"rates"_s && rates::isRelative(_bulkOp);
    int handled = 0;
    for (int row = 0; row < _data->rows.size(); ++row) {
        const RatesData::Row &r = _data->rows.at(row);
        for (int day = 0; day < _data->headers.size(); ++day) {
            const RatesData::DayHeader &h = _data->headers.at(day);
            if (!_bulkDays.contains(rates::gridWeekday(h.dow)))
                continue;
            if (!relative) {
                _putCell(row, day, x);
                ++handled;
                continue;
            }
            // A pending edit takes precedence over the server's value as the base, so relative
            // changes build on what was already entered: with 1000000 from the server and 1200000
            // pending, 10 percent up gives 1320000, not 1100000.
            std::optional<double> base;
            if (const rates::RateEdit *e =
                    _edits.find(rates::editKey(r.roomTypeId, r.ratePlanId, h.date)))
                base = e->value;
            else
                base = rates::serverValue(*_data, r, day);
            // A missing or zero base is passed over and not counted as handled, so raising by an
            // amount never gives a price to a cell that had none.
            if (!base || *base <= 0)
                continue;
            _putCell(row, day, rates::relativeResult(_bulkOp, *base, x));
            ++handled;
        }
    }
    // One redraw after the loops covers all the cells written.
    _redraw();
    if (handled == 0)
        showSnack(this,
                  t(u"admin.app.rates.chua_chon_thu_nao_trong_tuan"_s,
                    u"Chưa chọn thứ nào trong tuần."_s),
                  {.error = true});
    return handled > 0;
}

// Chains the apply and the save. False from _applyBulk ends it, whether a load was running, the
// value was refused or no cell was handled.
QCoro::Task<> RatesPage::_applyAndSave()
{
    // A refused value saves nothing, not even the edits made before.
    if (!_applyBulk() || _edits.isEmpty() || !_data)
        co_return;
    co_await _save(_data->channel.configured);
}

// Asks the server to work out availability for the dates and room types of the grid. In range mode
// it asks for confirmation, has the result written and loads the grid again; otherwise it turns
// the answer into pending edits that the person can look over and save.
QCoro::Task<> RatesPage::_recalc()
{
    if (!_hasDays() || _loading)
        co_return;
    // The page can be destroyed while the coroutine is suspended. After each co_await this watch
    // must be tested before any member is touched.
    auto alive = _life.watch();
    // The preview belongs to the grid it was asked for: another month, range or item shown
    // when it answers drops it.
    const int stamp = _dataStamp;
    // Several rows can share a room type under different rate plans, so rows of types 5, 5 and 7
    // send just 5 and 7, in grid order.
    QList<qint64> types;
    for (const RatesData::Row &r : std::as_const(_data->rows))
        if (!types.contains(r.roomTypeId))
            types << r.roomTypeId;
    // The dates are copied, since _data may be replaced while the question or the request is
    // pending.
    const QString from = _data->headers.first().date;
    const QString to = _data->headers.last().date;
    const bool range = _rangeMode;
    _redraw(); // the grid shows it loading
    // A failure is told by the runner; one that may have changed the availability loads the
    // grid again.
    if (range) {
        const QString title =
            t(u"admin.app.rates.tinh_lai_tinh_trang_phong"_s, u"Tính lại tình trạng phòng"_s);
        const QString question = recalcQuestion(from, to);
        const bool yes = co_await confirmDialog(this, title, question);
        if (alive.expired())
            co_return;
        if (yes) {
            const PmsRepository::AvailabilityRecalc done =
                co_await _repo->recalcAvailability(from, to, types, false, true);
            if (alive.expired())
                co_return;
            showSnack(this, done.message);
            // The pending edits are not touched in this branch; the new numbers reach the grid
            // through this load.
            co_await _load();
            if (alive.expired())
                co_return;
        }
    } else {
        const PmsRepository::AvailabilityRecalc preview =
            co_await _repo->recalcAvailability(from, to, types, true, false);
        if (alive.expired())
            co_return;
        // _data is tested again because it may have been dropped during the wait. The item matters
        // too: the numbers are room counts, and under another item they would be entered as rates
        // or nights.
        if (_dataStamp != stamp || !_data || _data->showItem != u"availability"_s)
            co_return;
        qint64 changed = 0;
        for (const json::object &entry : preview.calculated) {
            const qint64 type = asInt(member(entry, "room_type_id")).value_or(0);
            const QString date = fieldText(entry, "date");
            // The answer names only room type and date, so both are looked up in the grid. The
            // search stops at the first row of the type, and that row alone receives the edit.
            int row = -1;
            for (int i = 0; i < _data->rows.size() && row < 0; ++i)
                if (_data->rows.at(i).roomTypeId == type)
                    row = i;
            int day = -1;
            for (int i = 0; i < _data->headers.size() && day < 0; ++i)
                if (_data->headers.at(i).date == date)
                    day = i;
            // An entry whose room type or date is not in the grid has no cell to go to and is
            // skipped.
            if (row < 0 || day < 0)
                continue;
            const double value = double(asInt(member(entry, "availability")).value_or(0));
            const RatesData::Row &r = _data->rows.at(row);
            const QString key = rates::editKey(r.roomTypeId, r.ratePlanId, date);
            const std::optional<double> server = rates::serverValue(*_data, r, day);
            // With 3 on the server, a calculated 3 removes an earlier pending edit of 5, since
            // nothing is left to save, while a calculated 2 is put as an edit and counted. A cell
            // without a server value always takes the edit.
            if (server && *server == value) {
                _edits.remove(key);
            } else {
                _edits.put(key,
                           {.date = date, .rp = r.ratePlanId, .rt = r.roomTypeId, .value = value});
                ++changed;
            }
        }
        // The notice sets the number of calculated entries beside the number of cells that differ;
        // with none differing, a separate text says that the saved numbers already match.
        const QString notice = changed > 0
                                   ? recalcChanged(preview.calculated.size(), changed)
                                   : t(u"admin.app.rates.da_tinh_so_luu_da_khop_booking"_s,
                                       u"Đã tính: số lưu đã khớp booking, không có gì đổi."_s);
        showSnack(this, notice, {.duration = std::chrono::seconds(7)});
    }
}
