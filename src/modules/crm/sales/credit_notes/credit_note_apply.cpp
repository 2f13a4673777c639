// Applying a credit note's remaining balance to an invoice: the invoice is picked among the
// invoices of the note's own client, then the amount is asked. Nothing is sent for an amount
// that is not above 0; whether it fits the balances is the server's to decide.

#include "modules/crm/sales/credit_notes/credit_note_detail_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/owned_dialog.h"
#include "core/kit/form_kit.h"
#include "modules/crm/crm_pickers.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/money_dialog.h"
#include "modules/crm/sales/sales_format.h"

#include <QLineEdit>
#include <QPointer>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString creditNoteApplyText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_credit_notes."_s + key, fallback, params);
}

// The first page of the invoices matching `q`, kept to those of `clientId` in the server's
// order, as picker rows "#number — client (total)". An invoice without an integer id cannot
// take an application and is left out.
QCoro::Task<QList<json::object>> creditNoteInvoiceChoices(CrmRepository *repo, qint64 clientId,
                                                          QString q)
{
    const CrmPage page = co_await repo->invoices(std::move(q));
    QList<json::object> out;
    for (const json::object &inv : page.items) {
        const std::optional<qint64> client = asInt(member(inv, "client_id"));
        const std::optional<qint64> id = asInt(member(inv, "id"));
        if (!client || *client != clientId || !id)
            continue;
        json::object choice;
        choice["id"] = *id;
        choice["name"] = toJson(u'#' + asStr(member(inv, "number")) + u" — "_s +
                                asStr(member(inv, "client_name")) + u" ("_s +
                                salesAmount(asDouble(member(inv, "total"))) + u')');
        out << std::move(choice);
    }
    co_return out;
}

} // namespace

QCoro::Task<> CreditNoteDetailPage::_apply()
{
    const double remaining = _remaining();
    if (!ctx().can(u"crm.credit_notes.edit"_s) || !(remaining > 0))
        co_return;
    auto alive = _life.watch();
    const qint64 clientId = asInt(member(record(), "client_id")).value_or(0);
    CrmRepository *r = &repo();
    RecordSearch search = [r, clientId](QString q) {
        return creditNoteInvoiceChoices(r, clientId, std::move(q));
    };
    const QString hint =
        creditNoteApplyText(u"go_so_hoa_don"_s, u"Gõ số hóa đơn hoặc tên khách..."_s);
    const QString pickerTitle = creditNoteApplyText(u"chon_hoa_don"_s, u"Chọn hóa đơn"_s);
    const std::optional<json::object> picked =
        co_await showRecordPicker(this, hint, std::move(search), pickerTitle);
    if (!picked || alive.expired())
        co_return;
    const std::optional<qint64> invoiceId = asInt(member(*picked, "id"));
    if (!invoiceId)
        co_return;

    const QString title = creditNoteApplyText(u"ap_dung"_s, u"Áp dụng vào hóa đơn"_s);
    auto *dialog = new SalesMoneyDialog(u"applyDialog"_s, title, this);
    const QString remainingText = salesAmount(remaining);
    auto *amount = new QLineEdit(remainingText);
    amount->setObjectName(u"applyAmount"_s);
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    const QString amountLabel = creditNoteApplyText(u"so_tien"_s, u"Số tiền"_s);
    amount->setAccessibleName(amountLabel);
    TParams params;
    params.append(qMakePair(u"amount"_s, toJson(remainingText)));
    dialog->addField(formField(
        amountLabel, amount,
        {.help = creditNoteApplyText(u"con_lai_toi_da"_s, u"Còn lại tối đa: {amount}"_s, params)}));
    dialog->finish(creditNoteApplyText(u"ap_dung_btn"_s, u"Áp dụng"_s));
    dialog->setFocusProxy(amount);
    amount->setFocus();

    // The dialog sends the application itself: a refusal stays in it with what was typed.
    const qint64 id = pageId();
    const qint64 invoice = *invoiceId;
    auto applied = std::make_shared<std::optional<json::object>>();
    dialog->setSave([r, id, invoice, amount, applied]() -> QCoro::Task<> {
        const std::optional<double> value = parseMoney(amount->text());
        if (!value || !std::isfinite(*value) || *value <= 0)
            return nothingToSend();
        return keepAnswer(r->applyCreditNote(id, invoice, *value), applied);
    });
    dialog->setCreates();
    // Also after an application that may have been done: the note shows what the server holds.
    const DialogEnd end = co_await openSavingDialog(dialog);
    if (!end.changedServer() || alive.expired() || (end && !*applied))
        co_return;
    _markChanged();
    if (end)
        showSnack(this, creditNoteApplyText(u"da_ap_dung"_s, u"Đã áp dụng vào hóa đơn."_s));
    co_await load();
}
