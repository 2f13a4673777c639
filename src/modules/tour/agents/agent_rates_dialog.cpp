/*
 * Lists the net prices held for one agent and lets permitted staff add or delete one. A single
 * load brings both the rates for the table and the options a new rate can name, so adding stays
 * off until a load has succeeded. Adding and deleting pass through the same gate and, when the
 * server took them, load again; the table is never patched locally. Each drawing makes new delete
 * buttons, which must then be put under the gate again.
 */
#include "modules/tour/agents/agent_rates_dialog.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString ratesText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_agents."_s + key, fallback);
}

QString ratesAllUnits()
{
    return ratesText(u"moi_loai_ve"_s, u"Mọi loại vé"_s);
}

// Adds one net rate of the agent; closes with true once the server took it.
class AddRateDialog : public TourSalesForm {
public:
    AddRateDialog(TourRepository &repo, qint64 agentId, const QList<json::object> &options,
                  QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    json::object _body() const;

    TourRepository *_repo;
    qint64 _agentId;
    // Both follow their dropdowns. An empty `_unit` is a valid choice and stands for all ticket
    // types, whereas an empty `_option` stops the save.
    std::optional<qint64> _option;
    std::optional<QString> _unit;
    QLineEdit *_netPrice = nullptr;
    QLineEdit *_validFrom = nullptr;
    QLineEdit *_validTo = nullptr;
};

AddRateDialog::AddRateDialog(TourRepository &repo, qint64 agentId,
                             const QList<json::object> &options, QWidget *parent)
    : TourSalesForm(u"addRateDialog"_s, u"rate"_s, ratesText(u"them_gia_net"_s, u"Thêm giá net"_s),
                    parent),
      _repo(&repo), _agentId(agentId)
{
    setCreates();
    FormDropdown<qint64>::Options optionEntries;
    // The tour's name comes first because an option's name alone does not tell its tour: option
    // Standard of tour Hue reads "Hue — Standard".
    for (const json::object &o : options)
        optionEntries.append({asInt(member(o, "id")).value_or(0),
                              asStr(member(o, "tour_name")) + u" — "_s + asStr(member(o, "name"))});
    // Starts without a choice, so the user has to pick the option and no first entry is saved by
    // accident.
    auto *option = formDropdown<qint64>(std::nullopt, optionEntries,
                                        [this](std::optional<qint64> v) { _option = v; });
    option->setObjectName(u"rateOption"_s);
    auto *unit = formDropdown<QString>(
        std::nullopt,
        {{u"ADULT"_s, u"ADULT"_s}, {u"CHILD"_s, u"CHILD"_s}, {u"INFANT"_s, u"INFANT"_s}},
        [this](std::optional<QString> v) { _unit = v; }, {.emptyLabel = ratesAllUnits()});
    unit->setObjectName(u"rateUnit"_s);
    _netPrice = new QLineEdit;
    _netPrice->setObjectName(u"rateNetPrice"_s);
    _netPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _validFrom = new QLineEdit;
    _validFrom->setObjectName(u"rateValidFrom"_s);
    _validFrom->setPlaceholderText(u"YYYY-MM-DD"_s);
    _validTo = new QLineEdit;
    _validTo->setObjectName(u"rateValidTo"_s);
    _validTo->setPlaceholderText(u"YYYY-MM-DD"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formField(u"Option"_s, option, {.required = true}));
    column->addWidget(formRow(
        {formField(ratesText(u"loai_ve"_s, u"Loại vé"_s), unit),
         formField(ratesText(u"gia_net_label"_s, u"Giá net"_s), _netPrice, {.required = true})}));
    column->addWidget(formRow({formField(ratesText(u"tu_ngay"_s, u"Từ ngày"_s), _validFrom),
                               formField(ratesText(u"den_ngay"_s, u"Đến ngày"_s), _validTo)}));
    layOut(content, column, 440, 440, {option, unit, _netPrice, _validFrom, _validTo});
}

// Needs `_option` to be set, as it is read without a test. Ticket type and dates are left out when
// empty instead of being sent as empty text: with option 7, a price of 450000 and nothing else,
// the body holds just `option_id` and `net_price`.
json::object AddRateDialog::_body() const
{
    json::object body;
    body["option_id"] = *_option;
    if (_unit)
        body["unit_code"] = toJson(*_unit);
    body["net_price"] = parseMoney(_netPrice->text()).value_or(0);
    const QString from = _validFrom->text().trimmed();
    if (!from.isEmpty())
        body["valid_from"] = toJson(from);
    const QString to = _validTo->text().trimmed();
    if (!to.isEmpty())
        body["valid_to"] = toJson(to);
    return body;
}

QCoro::Task<> AddRateDialog::save()
{
    // This has to come before `_body`, which would otherwise read an empty optional.
    if (!_option) {
        refuse(ratesText(u"option_bat_buoc"_s, u"Vui lòng chọn tour/option."_s));
        co_return;
    }
    json::object body = _body();
    // The body is copied into the closure, so fields edited while the write runs do not change
    // what is sent.
    const Write write = [this, body] { return _repo->saveAgentRate(_agentId, body); };
    co_await submit(write);
}

// Keeps the rates and options as last loaded and draws the table from them; a failure sets
// `_error` and leaves both lists as they were. `_agentId` is read from the row once, so loading
// and adding address the same record.
class RatesDialog : public SavingDialog {
public:
    RatesDialog(TourRepository &repo, json::object agent, bool canManage, QWidget *parent);
    // Expires the watches handed out, so a load, add or delete that resumes later does not go on
    // in a destroyed dialog.
    ~RatesDialog() override { _life.end(); }

    void start() { runDetached(_load(), {}, &_life); }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _addRate();
    QCoro::Task<> _deleteRate(json::object rate);
    void _render();

    PageLifetime _life;
    TourRepository *_repo;
    json::object _agent;
    qint64 _agentId;
    bool _canManage;
    QList<json::object> _options;
    QList<json::object> _rates;
    std::optional<QString> _error;
    LatestLoad _loads;
    // Adds and deletes, one at a time; their buttons are held until the rates loaded again.
    ActionRunner *_gate;

    QLabel *_errorLine = nullptr;
    WebTable *_table = nullptr;
    // Off until the options came: a rate names one of them.
    QWidget *_add = nullptr;
};

// `_agentId` is read from `_agent`, as the parameter has been moved from by then. This relies on
// `_agent` being declared before `_agentId`, since members are initialised in the order of their
// declaration. A message from the gate goes into the same `_error` that a failed load uses.
RatesDialog::RatesDialog(TourRepository &repo, json::object agent, bool canManage, QWidget *parent)
    : SavingDialog(parent), _repo(&repo), _agent(std::move(agent)),
      _agentId(asInt(member(_agent, "id")).value_or(0)), _canManage(canManage),
      _gate(new ActionRunner(
          this, [this] { return _load(); },
          [this](const QString &message) {
              _error = message;
              _render();
          }))
{
    setObjectName(u"agentRatesDialog"_s);
    setWindowTitle(ratesText(u"gia_net"_s, u"Giá net"_s) + u" — "_s +
                   asStr(member(_agent, "name")));
    // Without the right to manage there is no head row: this stays null, and so does `_add`, which
    // the load tests for that reason.
    QHBoxLayout *head = nullptr;
    if (_canManage) {
        auto *add = new WebButton(ratesText(u"them_gia_net"_s, u"Thêm giá net"_s),
                                  [this] { _gate->run([this] { return _addRate(); }); },
                                  {.icon = Glyph::plus, .color = AppColor::success});
        add->setObjectName(u"addRateButton"_s);
        add->setEnabled(false);
        _add = add;
        head = new QHBoxLayout;
        head->addStretch(1);
        head->addWidget(add);
    }
    _errorLine = tourMessageLine(u"agentRatesError"_s);
    const QList<WebCol> cols{
        {u"Tour"_s, 2},
        {u"Option"_s, 2},
        {ratesText(u"loai_ve"_s, u"Loại vé"_s), 1},
        {ratesText(u"gia_net_label"_s, u"Giá net"_s), 1, Qt::AlignRight | Qt::AlignVCenter},
        {ratesText(u"tu_ngay"_s, u"Từ ngày"_s), 1},
        {ratesText(u"den_ngay"_s, u"Đến ngày"_s), 1},
        {{}, 1},
    };
    _table = new WebTable(cols, {},
                          {.emptyText = ratesText(u"rates_trong"_s, u"Chưa có giá net riêng."_s)});
    _table->setObjectName(u"agentRatesTable"_s);
    // Wider than the ledger: seven columns at 640 would cut the names and the delete buttons.
    layOutTourListDialog(this, head, _errorLine, _table, u"agentRatesClose"_s, 800);
    // Draws the empty table before any answer came; it needs the table and the message line built
    // above.
    _render();
}

QCoro::Task<> RatesDialog::_load()
{
    QCoro::Task<bool> loaded = _loads.run(
        _repo->agentRates(_agentId), _life.watch(),
        [this](json::object answer) {
            const json::object data = tourAnswerData(answer);
            // Options and rates come from one answer and are replaced together, so the add dialog
            // offers choices as fresh as the table.
            _options = asList(member(data, "options"));
            _rates = asList(member(data, "rates"));
            _error.reset();
            // `_add` is null without the right to manage. During an add or delete the gate holds
            // the button, and the load at the end of that action must not enable it early.
            if (_add && !_gate->busy())
                _add->setEnabled(true);
            _render();
        },
        [this](const QString &message) {
            // The lists are left alone, so the rates loaded before stay readable next to the
            // message.
            _error = message;
            _render();
        });
    co_await std::move(loaded);
}

void RatesDialog::_render()
{
    setTourMessage(_errorLine, _error.value_or(QString()));
    QList<WebRow> rows;
    rows.reserve(_rates.size());
    // The delete button below captures its own copy of `rate`, because the next load replaces
    // `_rates` while a click may still be handled.
    for (const json::object &rate : std::as_const(_rates)) {
        const QString unit = asStr(member(rate, "unit_code"));
        // Made for each rate, even one without a delete button, so that the row fills all seven
        // columns.
        auto *actions = new QWidget;
        auto *line = new QHBoxLayout(actions);
        line->setContentsMargins(0, 0, 0, 0);
        // A delete of a row without a readable id would address record 0.
        if (_canManage && rowId(rate))
            line->addWidget(tourRowButton(
                Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                u"deleteRateButton"_s,
                [this, rate] { _gate->run([this, rate] { return _deleteRate(rate); }); }, true));
        line->addStretch(1);
        WebRow row;
        row << tourOneLine(asStr(member(rate, "tour_name")));
        row << tourOneLine(asStr(member(rate, "option_name")));
        // Ticket types are codes: a badge keeps each whole on one line.
        row << (unit.isEmpty()
                    ? WebCell::badge(ratesAllUnits(), Qt::transparent, AppColor::secondary, true)
                    : WebCell::badge(unit, AppColor::info));
        row << WebCell(formatMoney(member(rate, "net_price")));
        row << WebCell(asStr(member(rate, "valid_from")));
        row << WebCell(asStr(member(rate, "valid_to")));
        row << WebCell::widget(actions);
        rows << row;
    }
    _table->setRows(std::move(rows));
    // The buttons the gate knew went with the old rows, so the new ones are handed to it by name.
    // This follows `setRows`, which puts them into the table; called earlier, it would miss them.
    holdTourButtons(_gate, this, {u"addRateButton"_s, u"deleteRateButton"_s});
}

QCoro::Task<> RatesDialog::_addRate()
{
    // Taken before the wait, since `_life` itself may be gone afterwards.
    auto alive = _life.watch();
    const DialogEnd added =
        co_await openSavingDialog(new AddRateDialog(*_repo, _agentId, _options, this));
    // A dialog closed without a change on the server leaves the table as it is. Otherwise the new
    // rate appears through this load, with the names and values the server gives it.
    if (added.changedServer() && !alive.expired())
        co_await _load();
}

// `rate` is taken by value and so lives in the coroutine's own frame. It stays valid across the
// waits, even when a redraw deletes the button whose handler started this.
QCoro::Task<> RatesDialog::_deleteRate(json::object rate)
{
    const std::optional<qint64> id = rowId(rate);
    // Such rows have no delete button; the test also keeps the dereference below valid on its own.
    if (!id)
        co_return;
    auto alive = _life.watch();
    // If this throws, the function ends before the load and the exception passes to the gate that
    // runs it.
    co_await _repo->deleteAgentRate(*id);
    // The rate is already deleted when the dialog closed meanwhile; only the refresh is dropped.
    if (!alive.expired())
        co_await _load();
}

} // namespace

QCoro::Task<> showAgentRates(QWidget *context, TourRepository &repo, json::object agent,
                             bool canManage)
{
    // Rates added to a row without a readable id would be stored on record 0.
    const bool writable = canManage && rowId(agent);
    // `agent` is moved only after its id was tested for `writable`. Without a readable id the
    // dialog still opens, but offers neither adding nor deleting.
    auto *dialog = new RatesDialog(repo, std::move(agent), writable, context);
    // The load has to start before the wait below, which ends only when the dialog has closed.
    dialog->start();
    co_await openOwnedDialog(dialog);
}
