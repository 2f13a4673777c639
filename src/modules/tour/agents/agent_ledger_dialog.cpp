/*
 * Shows an agent's account, with its limit, balance and transactions, and lets permitted staff
 * record a payment. The entry function starts the first load and then waits for the dialog; a load
 * stores its answer in members, and one drawing method puts them on the widgets. The payment
 * button goes through a gate: a second dialog writes the payment, the ledger loads again, and the
 * page beneath is told last. The lifetime object is ended in the destructor, so work that resumes
 * later can tell that the dialog has gone.
 */
#include "modules/tour/agents/agent_ledger_dialog.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/frames/action_runner.h"
#include "core/frames/form_guards.h"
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

QString ledgerText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_agents."_s + key, fallback);
}

// The id every call of the dialogs uses: 0 when the row holds none.
qint64 ledgerAgentId(const json::object &agent)
{
    return asInt(member(agent, "id")).value_or(0);
}

// Records one payment of the agent; closes with true once the server took it.
class PaymentDialog : public TourSalesForm {
public:
    PaymentDialog(TourRepository &repo, qint64 agentId, QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    TourRepository *_repo;
    qint64 _agentId;
    QLineEdit *_amount = nullptr;
    QLineEdit *_notes = nullptr;
};

PaymentDialog::PaymentDialog(TourRepository &repo, qint64 agentId, QWidget *parent)
    : TourSalesForm(u"agentPaymentDialog"_s, u"payment"_s,
                    ledgerText(u"ghi_thanh_toan"_s, u"Ghi nhận thanh toán"_s), parent),
      _repo(&repo), _agentId(agentId)
{
    setCreates();
    _amount = new QLineEdit;
    _amount->setObjectName(u"paymentAmount"_s);
    _amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _notes = new QLineEdit;
    _notes->setObjectName(u"paymentNotes"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(
        formField(ledgerText(u"so_tien"_s, u"Số tiền"_s), _amount, {.required = true}));
    column->addWidget(formField(t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), _notes));
    layOut(content, column, 360, 300, {_amount, _notes});
}

QCoro::Task<> PaymentDialog::save()
{
    const double amount = parseMoney(_amount->text()).value_or(0);
    // A text that cannot be read became 0 above, so it is refused just like 0 or a negative
    // amount. Written this way the test also refuses NaN, which `amount <= 0` would let through.
    if (!(amount > 0)) {
        refuse(ledgerText(u"so_tien_loi"_s, u"Số tiền không hợp lệ."_s), _amount);
        co_return;
    }
    const QString notes = _notes->text().trimmed();
    // Note and amount are copied, so the write sends exactly the values checked above, whatever
    // happens to the fields meanwhile.
    const Write write = [this, notes, amount] {
        return _repo->recordAgentPayment(_agentId, notes, amount);
    };
    co_await submit(write);
}

// The account as last loaded lives in `_transactions`, `_balanceValue` and `_error`, and `_render`
// shows it. A failed load sets only `_error`, so the earlier rows and balance stay visible along
// with the message.
class LedgerDialog : public SavingDialog {
public:
    LedgerDialog(TourRepository &repo, json::object agent, bool canManage,
                 std::function<void()> reload, QWidget *parent);
    // Expires the watches handed out, so a load or payment that resumes afterwards does not touch
    // the destroyed dialog.
    ~LedgerDialog() override { _life.end(); }

    // Must follow the constructor, as the answer is drawn on its widgets. The load runs detached,
    // so the dialog can appear before its data.
    void start() { runDetached(_load(), {}, &_life); }

    static WebCell _typeBadge(const QString &type);

private:
    QCoro::Task<> _load();
    QCoro::Task<> _pay();
    void _render();

    PageLifetime _life;
    TourRepository *_repo;
    json::object _agent;
    bool _canManage;
    std::function<void()> _reload;
    QList<json::object> _transactions;
    double _balanceValue = 0;
    std::optional<QString> _error;
    LatestLoad _loads;
    // A payment at a time: its button is held until the ledger loaded again.
    ActionRunner *_gate;

    QLabel *_balance = nullptr;
    QLabel *_errorLine = nullptr;
    WebTable *_table = nullptr;
};

LedgerDialog::LedgerDialog(TourRepository &repo, json::object agent, bool canManage,
                           std::function<void()> reload, QWidget *parent)
    : SavingDialog(parent), _repo(&repo), _agent(std::move(agent)), _canManage(canManage),
      _reload(std::move(reload)), _gate(new ActionRunner(this, [this] { return _load(); }))
{
    setObjectName(u"agentLedgerDialog"_s);
    setWindowTitle(ledgerText(u"so_cong_no"_s, u"Sổ công nợ"_s) + u" — "_s +
                   asStr(member(_agent, "name")));
    // The limit comes from the row the dialog was opened with; a load does not refresh it. Zero or
    // less means no limit: 0 shows the unlimited text, 5000000 the formatted amount.
    const double limit = asDouble(member(_agent, "credit_limit"));
    auto *limitLabel = new QLabel(
        ledgerText(u"han_muc"_s, u"Hạn mức"_s) + u": "_s +
        (limit > 0 ? formatMoney(limit) : ledgerText(u"khong_gioi_han"_s, u"Không giới hạn"_s)));
    limitLabel->setObjectName(u"agentLedgerLimit"_s);
    // Keeps QLabel from guessing whether the text is rich text.
    limitLabel->setTextFormat(Qt::PlainText);
    _balance = new QLabel;
    _balance->setObjectName(u"agentLedgerBalance"_s);
    _balance->setTextFormat(Qt::PlainText);
    _balance->setFont(kitFont(14, QFont::Bold));
    auto *head = new QHBoxLayout;
    head->addWidget(limitLabel);
    head->addSpacing(16);
    head->addWidget(_balance);
    head->addStretch(1);
    // Without the right the button is not created at all, so no later step can enable it.
    if (_canManage) {
        auto *pay = new WebButton(ledgerText(u"ghi_thanh_toan"_s, u"Ghi nhận thanh toán"_s),
                                  [this] { _gate->run([this] { return _pay(); }); },
                                  {.icon = Glyph::plus, .color = AppColor::success});
        pay->setObjectName(u"agentPayButton"_s);
        _gate->hold(pay);
        head->addWidget(pay);
    }
    _errorLine = tourMessageLine(u"agentLedgerError"_s);

    const QList<WebCol> cols{
        {ledgerText(u"thoi_gian"_s, u"Thời gian"_s), 2},
        {ledgerText(u"loai"_s, u"Loại"_s), 1},
        {ledgerText(u"so_tien"_s, u"Số tiền"_s), 1, Qt::AlignRight | Qt::AlignVCenter},
        {ledgerText(u"so_du"_s, u"Số dư"_s), 1, Qt::AlignRight | Qt::AlignVCenter},
        {t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), 2},
    };
    _table = new WebTable(cols, {},
                          {.emptyText = ledgerText(u"ledger_trong"_s, u"Chưa có giao dịch."_s)});
    _table->setObjectName(u"agentLedgerTable"_s);
    layOutTourListDialog(this, head, _errorLine, _table, u"agentLedgerClose"_s);
    // The first drawing comes before any answer and shows a balance of 0 and no rows. It uses the
    // labels and the table, so it has to stay after their creation.
    _render();
}

// Any type but the two tested ones, an unknown or empty one included, is shown as booking debt.
WebCell LedgerDialog::_typeBadge(const QString &type)
{
    if (type == u"payment"_s)
        return WebCell::badge(ledgerText(u"loai_thanh_toan"_s, u"Thanh toán"_s), AppColor::success);
    if (type == u"adjustment"_s)
        return WebCell::badge(ledgerText(u"loai_dieu_chinh"_s, u"Điều chỉnh"_s),
                              AppColor::secondary);
    return WebCell::badge(ledgerText(u"loai_no_booking"_s, u"Nợ booking"_s), AppColor::warning);
}

QCoro::Task<> LedgerDialog::_load()
{
    // Passing the watch ties the callbacks to this dialog's life. The bool of the result is not
    // used, since the callbacks deal with both outcomes; waiting for it lets `_pay` go on only
    // after the load has finished.
    QCoro::Task<bool> loaded = _loads.run(
        _repo->agentLedger(ledgerAgentId(_agent)), _life.watch(),
        [this](json::object answer) {
            const json::object data = tourAnswerData(answer);
            _transactions = asList(member(data, "transactions"));
            _balanceValue = asDouble(member(data, "balance"));
            // A good answer also takes away the message of an earlier failed load.
            _error.reset();
            _render();
        },
        [this](const QString &message) {
            _error = message;
            _render();
        });
    co_await std::move(loaded);
}

// Builds the balance, the message and the rows anew from the members and makes no request, so it
// serves the first drawing, a good answer and a failure alike.
void LedgerDialog::_render()
{
    _balance->setText(ledgerText(u"cong_no"_s, u"Công nợ hiện tại"_s) + u": "_s +
                      formatMoney(_balanceValue));
    setTourMessage(_errorLine, _error.value_or(QString()));
    QList<WebRow> rows;
    rows.reserve(_transactions.size());
    // `as_const` keeps the loop from detaching the shared list.
    for (const json::object &tx : std::as_const(_transactions)) {
        WebRow row;
        row << WebCell(asStr(member(tx, "created_at"))); // a time is never cut
        row << _typeBadge(asStr(member(tx, "type")));
        row << WebCell(formatMoney(member(tx, "amount")));
        // The running balance is the one the server gives for each transaction; nothing is summed
        // up here.
        row << WebCell(formatMoney(member(tx, "balance_after")));
        row << tourOneLine(asStr(member(tx, "notes")), {}, QFont::Normal, true);
        rows << row;
    }
    _table->setRows(std::move(rows));
}

QCoro::Task<> LedgerDialog::_pay()
{
    // Taken before the first wait: afterwards `_life` may be gone with the dialog, while this
    // local copy can still be asked.
    auto alive = _life.watch();
    const DialogEnd paid =
        co_await openSavingDialog(new PaymentDialog(*_repo, ledgerAgentId(_agent), this));
    // A payment dialog closed without a change on the server needs no load and no word to the
    // page.
    if (!paid.changedServer() || alive.expired())
        co_return;
    co_await _load();
    // The dialog can also close during the load, so the watch is asked again before `_reload` is
    // read. An empty callback is allowed and skipped.
    if (!alive.expired() && _reload)
        _reload();
}

} // namespace

QCoro::Task<> showAgentLedger(QWidget *context, TourRepository &repo, json::object agent,
                              bool canManage, std::function<void()> reload)
{
    // A payment to a row without a readable id would be booked on record 0.
    const bool writable = canManage && rowId(agent);
    // `agent` is moved only after `writable` was worked out from it. A row without a readable id
    // can still be viewed, but gets no payment button.
    auto *dialog = new LedgerDialog(repo, std::move(agent), writable, std::move(reload), context);
    // Started before the wait below, which lasts until the dialog closes.
    dialog->start();
    co_await openOwnedDialog(dialog);
}
