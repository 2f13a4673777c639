// The invoice page's money received: the payment dialog (new and changed payments), the
// deletion of a payment and the application of a credit note's balance. The dialogs close
// before anything is sent; the server accepts or refuses each amount.

#include "modules/crm/sales/invoice_detail_page.h"

#include "core/base/async.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/owned_dialog.h"
#include "core/kit/date_picker.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/money_dialog.h"
#include "modules/crm/sales/number_field.h"
#include "modules/crm/sales/sales_format.h"

#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString paymentsText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_invoices."_s + key, fallback, params);
}

// The amount a dialog starts from: the balance due as the server wrote it, sent as loaded
// while untouched.
NumberField *balanceField(const json::value &balance)
{
    // A missing balance gives an empty field, so that the user is not offered an invented amount.
    if (balance.is_null())
        return new NumberField(NumberField::money, QString());
    return new NumberField(NumberField::money, balance, asStr(balance));
}

// Lets the user pick a day for the payment and writes it into the field in ISO form. The watch
// given here belongs to the dialog, which may be closed while the calendar is open.
QCoro::Task<> pickPaymentDate(QWidget *dialog, QPointer<QLineEdit> field, std::weak_ptr<void> alive)
{
    const QDate first(2020, 1, 1);
    const QDate last(2100, 1, 1);
    QDate start = QDate::fromString(field->text().trimmed(), Qt::ISODate);
    // Empty or unreadable text is no valid ISO date, so the calendar then opens at today.
    if (!start.isValid())
        start = localToday();
    // Keeps the opening day inside the selectable range: a payment dated in 2019 opens at 1
    // January 2020. Today's date passes through the same limit.
    start = std::clamp(start, first, last);
    const std::optional<QDate> day = co_await pickDate(dialog, start, first, last);
    // Leaving the calendar without a day keeps the date that was there.
    if (alive.expired() || !field || !day)
        co_return;
    field->setText(isoDate(*day));
}

} // namespace

// Records a new payment, or changes the given one. It loads the payment modes, builds the dialog,
// lets the dialog send, and then brings the page up to date. The page may close at each wait, so
// the watch is tested before the page is used again.
QCoro::Task<> InvoiceDetailPage::_paymentDialog(std::optional<json::object> payment)
{
    auto alive = _life.watch();
    const bool editing = payment.has_value();
    // Gives p something to refer to for a new payment, so the fields below read an empty object
    // without a special case. Both it and the payment live in the coroutine's frame and stay valid
    // across the waits.
    const json::object none;
    const json::object &p = editing ? *payment : none;
    // A copy, so the starting amount does not depend on what happens to the loaded detail while
    // the modes are being read.
    const json::value balance = member(detail(), "balance_due");
    QString mode = asStr(member(p, "payment_mode"));
    // A new payment has no mode, and an old one may lack it; both start from cash, the same value
    // a cleared box falls back to.
    if (mode.isEmpty())
        mode = u"cash"_s;

    // The modes are read before every opening; a failure is shown as failed actions are.
    auto lookupsRequest = repo().invoiceLookups();
    const std::optional<json::object> lookups =
        co_await answerOrNotice(this, alive, std::move(lookupsRequest));
    // Without the modes no dialog is built, so there is nothing to clean up at this point.
    if (!lookups || alive.expired())
        co_return;

    FormDropdown<QString>::Options modes;
    for (const json::object &m : asList(member(*lookups, "payment_modes")))
        modes.append({asStr(member(m, "id")), asStr(member(m, "name"))});

    auto *dialog =
        new SalesMoneyDialog(u"paymentDialog"_s,
                             editing ? paymentsText(u"sua_thanh_toan"_s, u"Sửa thanh toán"_s)
                                     : paymentsText(u"them_thanh_toan"_s, u"Thêm thanh toán"_s),
                             this);
    // A change starts from the payment's own amount, a new payment from what is still due.
    NumberField *amount =
        editing ? new NumberField(NumberField::money, member(p, "amount")) : balanceField(balance);
    amount->setObjectName(u"paymentAmount"_s);
    const QString amountLabel = paymentsText(u"so_tien"_s, u"Số tiền"_s);
    amount->setAccessibleName(amountLabel);
    dialog->addField(formField(amountLabel, amount, {.required = true}));

    // Shared by the dropdown's callback, which writes it, and the save callback, which reads it;
    // both run after the code here has moved on.
    auto chosenMode = std::make_shared<QString>(mode);
    auto *modeBox =
        formDropdown<QString>(mode, std::move(modes), [chosenMode](std::optional<QString> v) {
            *chosenMode = v && !v->isEmpty() ? *v : u"cash"_s;
        });
    modeBox->setObjectName(u"paymentMode"_s);
    const QString modeLabel = paymentsText(u"hinh_thuc"_s, u"Hình thức"_s);
    modeBox->setAccessibleName(modeLabel);
    dialog->addField(formField(modeLabel, modeBox));

    const QString dateLabel = paymentsText(u"ngay"_s, u"Ngày"_s);
    auto *date = new QLineEdit(editing ? asStr(member(p, "date")) : isoDate(localToday()));
    date->setObjectName(u"paymentDate"_s);
    date->setReadOnly(true);
    date->setAccessibleName(dateLabel);
    QPointer<QLineEdit> dateGuard(date);
    SalesMoneyDialog *owner = dialog;
    crmTapField(date, Glyph::calendar, [owner, dateGuard] {
        // Tied to the dialog's life, not the page's, because the field and the calendar's parent
        // both belong to the dialog.
        runDetached(pickPaymentDate(owner, dateGuard, owner->_life.watch()), {}, &owner->_life);
    });
    dialog->addField(formField(dateLabel, date));

    const QString noteLabel = paymentsText(u"ghi_chu"_s, u"Ghi chú"_s);
    auto *note = new QPlainTextEdit(asStr(member(p, "note")));
    note->setObjectName(u"paymentNote"_s);
    note->setAccessibleName(noteLabel);
    note->setTabChangesFocus(true);
    note->setFixedHeight(note->fontMetrics().lineSpacing() * 2 + 16);
    dialog->addField(formField(noteLabel, note));
    dialog->finish(t(u"admin.app.common.luu"_s, u"Lưu"_s));

    // The dialog sends the payment itself: a refusal stays in it with what was typed.
    CrmRepository *r = &repo();
    const std::optional<qint64> invoiceId = recordId();
    // Set only when an existing payment has a readable id. The save callback uses it to choose
    // between updating and adding.
    const std::optional<qint64> paymentId = editing ? asInt(member(p, "id")) : std::nullopt;
    // The save callback fills these and the code after the dialog reads them, so they are shared
    // and not local to either.
    auto added = std::make_shared<std::optional<json::object>>();
    auto updated = std::make_shared<std::optional<json::value>>();
    // Reads the fields at each call, so a second try after a refusal sends the corrected values.
    // The lambda is no coroutine itself: it builds the body, passes it on and returns the task, so
    // no suspended frame relies on its captures.
    dialog->setSave([=]() -> QCoro::Task<> {
        json::object body;
        body["amount"] = amount->jsonValue();
        body["payment_mode"] = toJson(*chosenMode);
        body["date"] = toJson(date->text().trimmed());
        body["note"] = toJson(note->toPlainText().trimmed());
        if (paymentId)
            return keepAnswer(r->updateInvoicePayment(*paymentId, std::move(body)), updated);
        return keepAnswer(r->addInvoicePayment(invoiceId.value_or(0), std::move(body)), added);
    });
    dialog->setCreates(!editing);
    // A change needs the payment's id, a new payment the invoice's. The dialog has not been opened
    // yet, so it has to be disposed of here. This also means the fallback to 0 in the save
    // callback is not reached for a new payment.
    if ((editing && !paymentId) || (!editing && !invoiceId)) {
        dialog->deleteLater();
        co_return;
    }

    // Also after a payment that may have been recorded: the invoice shows what the server holds.
    const DialogEnd end = co_await openSavingDialog(dialog);
    // Ends here if nothing can have changed on the server, or if the page closed in the meantime.
    if (!end.changedServer() || alive.expired())
        co_return;
    // Adding yields an object that can update the page directly. After a change, or an unconfirmed
    // result, that object is absent or not relied on, so the invoice is read again.
    if (end && *added) {
        _markChanged(**added);
    } else {
        _markChanged();
        co_await load();
        // The reload is one more wait, so the page is checked again before the message is shown on
        // it.
        if (alive.expired())
            co_return;
    }
    // An unconfirmed save reloads the page but is not announced as recorded.
    if (end)
        showSnack(this, paymentsText(u"da_ghi_thanh_toan"_s, u"Đã ghi nhận thanh toán."_s));
}

// Asks with the payment's amount in the question, deletes on the server and reloads, since the
// paid sum and the balance come from there. A payment without a readable id is left alone.
QCoro::Task<> InvoiceDetailPage::_deletePayment(json::object payment)
{
    const std::optional<qint64> paymentId = asInt(member(payment, "id"));
    if (!paymentId)
        co_return;
    const QString title = paymentsText(u"xoa_thanh_toan"_s, u"Xóa thanh toán"_s);
    const QString message =
        paymentsText(u"xoa_thanh_toan_hoi"_s, u"Xóa khoản thanh toán {amount}?"_s,
                     {{u"amount"_s, toJson(salesAmount(asDouble(member(payment, "amount"))))}});
    CrmRepository *r = &repo();
    // Copied so that the callback needs neither the payment object nor the page.
    const qint64 id = *paymentId;
    std::function<QCoro::Task<json::value>()> write = [r, id] {
        return r->deleteInvoicePayment(id);
    };
    const bool deleted = co_await confirmedWrite(title, message, write);
    if (!deleted)
        co_return;
    _markChanged();
    co_await load();
}

// Lets the user choose one of the customer's credit notes and an amount, then applies it to this
// invoice. It begins with the first credit and the balance due, and does nothing if no credit is
// available.
QCoro::Task<> InvoiceDetailPage::_applyCredit()
{
    const QList<json::object> credits = asList(member(detail(), "available_credits"));
    if (credits.isEmpty())
        co_return;
    auto alive = _life.watch();
    // The first credit is chosen in advance. An unreadable id becomes 0, which the save callback
    // takes as no choice.
    auto chosen = std::make_shared<qint64>(asInt(member(credits.first(), "id")).value_or(0));

    auto *dialog = new SalesMoneyDialog(
        u"creditDialog"_s, paymentsText(u"ap_dung_cong_no"_s, u"Áp dụng công nợ"_s), this);
    FormDropdown<qint64>::Options options;
    // Credits without an id are dropped and repeated ones are listed once: ids 4, 4 and 9 give two
    // entries, 4 and 9.
    QList<qint64> seen;
    for (const json::object &c : credits) {
        const std::optional<qint64> id = asInt(member(c, "id"));
        if (!id || seen.contains(*id)) // each entry needs a value of its own
            continue;
        seen << *id;
        options.append({*id, asStr(member(c, "number")) + u" ("_s +
                                 paymentsText(u"con_lai"_s, u"còn lại"_s) + u": "_s +
                                 salesAmount(amountOrZero(member(c, "remaining"))) + u')'});
    }
    const QString creditLabel = paymentsText(u"phieu_ghi_co"_s, u"Phiếu ghi có"_s);
    auto *creditBox =
        formDropdown<qint64>(*chosen, std::move(options),
                             [chosen](std::optional<qint64> v) { *chosen = v.value_or(0); });
    creditBox->setObjectName(u"creditChoice"_s);
    creditBox->setAccessibleName(creditLabel);
    dialog->addField(formField(creditLabel, creditBox));

    NumberField *amount = balanceField(member(detail(), "balance_due"));
    amount->setObjectName(u"creditAmount"_s);
    const QString amountLabel = paymentsText(u"so_tien"_s, u"Số tiền"_s);
    amount->setAccessibleName(amountLabel);
    dialog->addField(formField(amountLabel, amount, {.required = true}));
    dialog->finish(paymentsText(u"ap_dung_cong_no"_s, u"Áp dụng công nợ"_s));

    // The dialog sends the credit itself: a refusal stays in it with what was typed.
    CrmRepository *r = &repo();
    const std::optional<qint64> id = recordId();
    auto applied = std::make_shared<std::optional<json::object>>();
    dialog->setSave([r, id, chosen, amount, applied]() -> QCoro::Task<> {
        // An id of 0 comes from a cleared box or an unreadable credit, so no request is made for
        // it.
        if (*chosen <= 0)
            return nothingToSend();
        return keepAnswer(r->applyInvoiceCredit(id.value_or(0), *chosen, amount->value()), applied);
    });
    dialog->setCreates();
    // The dialog was never opened, so it is released here. Past this check the id is present, and
    // the fallback to 0 in the save callback does not come into play.
    if (!id) {
        dialog->deleteLater();
        co_return;
    }

    const DialogEnd end = co_await openSavingDialog(dialog);
    if (!end.changedServer() || alive.expired())
        co_return;
    if (!end) { // may have been applied: the invoice shows what the server holds
        _markChanged();
        co_await load();
        co_return;
    }
    // Guards the access below, as the answer is only there if the save callback stored one.
    if (!*applied)
        co_return;
    // The answer updates the page directly, so no second read is needed on this path.
    _markChanged(**applied);
    showSnack(this, paymentsText(u"da_ap_dung_cong_no"_s, u"Đã áp dụng công nợ vào hóa đơn."_s));
}
