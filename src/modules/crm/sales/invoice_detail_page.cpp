/*
 * Draws one invoice as a column of cards and runs the actions offered on them. draw() builds the
 * whole body from record() and detail(), and rights, status and the data decide which buttons and
 * cards appear. The buttons start their coroutines through runExclusive(). Once an action has
 * changed the invoice it calls _markChanged(), either with the server's answer or followed by
 * load(). openInvoiceDetail() pushes the page and turns its result into a plain yes or no for the
 * opener.
 */
#include "modules/crm/sales/invoice_detail_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/invoice_form.h"
#include "modules/crm/sales/sales_document_kind.h"
#include "modules/crm/sales/sales_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Puts the invoice prefix before the key, so "gui" is looked up as "admin.app.crm_invoices.gui".
// The params fill marks such as {n} or {number} in the text.
QString invoiceDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_invoices."_s + key, fallback, params);
}

} // namespace

InvoiceDetailPage::InvoiceDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 invoiceId,
                                     QWidget *parent)
    : SalesDetailPage(invoiceKind(), invoiceId, repo, std::move(ctx), parent)
{
    start(load());
}

InvoiceDetailPage::~InvoiceDetailPage()
{
    // Runs before the base part is destroyed. The coroutines hold watches on _life and test them
    // after a wait, before they use the page again.
    _life.end();
}

// Tells whether the invoice still takes money or can be cancelled: codes 3 and 5 say no, any other
// code says yes. It decides on the cancel button, the button for a new payment and the credit
// banner, so a change here moves all three.
bool InvoiceDetailPage::_open() const
{
    const qint64 status = invoiceStatusCode(member(record(), "status"));
    return status != 3 && status != 5;
}

// Builds a new content widget from the loaded data and hands it over with showBody() only when it
// is complete. Nothing is updated in place, so a value that changes on the server appears after
// the next draw.
void InvoiceDetailPage::draw()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_titleRow());
    column->addWidget(_actionRow());
    column->addWidget(_clientCard());
    column->addWidget(detailCard(itemsTable(asList(member(detail(), "items"))), u"itemsCard"_s));
    column->addWidget(_figures());

    const QList<json::object> credits = asList(member(detail(), "credit_applications"));
    // The card is left out when no credit was applied, so there is no empty heading between the
    // figures and the payments.
    if (!credits.isEmpty()) {
        auto *body = new QWidget;
        auto *lines = new QVBoxLayout(body);
        lines->addWidget(
            wrappedLabel(invoiceDetailText(u"cong_no_da_ap"_s, u"Công nợ đã áp dụng"_s), {}, true));
        for (const json::object &c : credits) {
            // Each line reads number, amount and time of application: a credit note "CN7" gives
            // "CN7: amount (applied_at)".
            QLabel *l = wrappedLabel(asStr(member(c, "credit_note_number")) + u": "_s +
                                         salesAmount(amountOrZero(member(c, "amount"))) + u" ("_s +
                                         asStr(member(c, "applied_at")) + u')',
                                     AppColor::secondary);
            l->setObjectName(u"creditApplication"_s);
            lines->addWidget(l);
        }
        column->addWidget(detailCard(body, u"creditsCard"_s));
    }
    column->addWidget(_paymentsCard());

    const QList<json::object> available = asList(member(detail(), "available_credits"));
    // The banner needs three things at once: a credit with something to apply, the right to manage
    // invoices, and an invoice that is still open.
    if (!available.isEmpty() && ctx().can(u"crm.invoices.manage"_s) && _open()) {
        auto *banner = new QWidget;
        banner->setObjectName(u"creditBanner"_s);
        auto *line = new QHBoxLayout(banner);
        // The number shown is the length of the list as the server sent it, so three entries fill
        // {n} with 3.
        QLabel *text = wrappedLabel(
            invoiceDetailText(u"co_phieu_ghi_co"_s, u"Khách hàng có {n} phiếu ghi có còn số dư."_s,
                              {{u"n"_s, json::value(qint64(available.size()))}}));
        text->setObjectName(u"creditBannerText"_s);
        line->addWidget(text, 1);
        // The inner lambda only describes the work. The coroutine begins when runExclusive() calls
        // it, so a tap that is turned away there starts nothing.
        auto *apply = new WebButton(invoiceDetailText(u"ap_dung_cong_no"_s, u"Áp dụng công nợ"_s),
                                    [this] { runExclusive([this] { return _applyCredit(); }); },
                                    {.color = AppColor::info});
        apply->setObjectName(u"applyCreditButton"_s);
        line->addWidget(guarded(apply));
        column->addWidget(detailCard(banner, u"creditBannerCard"_s));
    }

    addClientNote(column, record());
    showBody(content);
}

// Builds the row with the number and the status badge, then adds the buttons the user may use.
QWidget *InvoiceDetailPage::_titleRow()
{
    const json::object inv = record();
    const qint64 status = invoiceStatusCode(member(inv, "status"));
    // Filled in by numberedTitleRow(), which takes it as its last argument. The buttons below are
    // added to this layout, so that call has to come first.
    QHBoxLayout *line = nullptr;
    QWidget *row =
        numberedTitleRow(u"invoiceTitle"_s,
                         statusBadge(invoiceStatusLabel(status), invoiceStatusColor(status)), line);
    if (ctx().can(u"crm.invoices.manage"_s))
        line->addWidget(
            sendButton(invoiceDetailText(u"gui"_s, u"Gửi"_s), [this] { return sendDocument(); }));
    addEditAndDelete(line, [this] { return _edit(); });
    return row;
}

// Builds the row under the title: the e-invoice number or the button that requests one, then the
// cancel button. The row is returned even if neither applies, so draw() can add it without a
// check.
QWidget *InvoiceDetailPage::_actionRow()
{
    const json::object einvoice = asMap(member(detail(), "einvoice"));
    const QString number = asStr(member(einvoice, "number"));
    const json::value &draftMode = member(einvoice, "draft_mode");
    const bool draft = isJsonTrue(draftMode);
    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    // A number means the e-invoice exists, so its badge takes the place of the issue button.
    // Without a number, the button appears only for those who may manage invoices.
    if (!number.isEmpty()) {
        auto *badge = new WebBadge(invoiceDetailText(u"so_hddt"_s, u"Số HĐĐT"_s) + u": "_s + number,
                                   AppColor::success);
        badge->setObjectName(u"einvoiceNumber"_s);
        flow->addWidget(badge);
    } else if (ctx().can(u"crm.invoices.manage"_s)) {
        // Draft mode changes the wording only; both labels lead to _issueEinvoice(), which reads
        // the mode again for its question.
        const QString label =
            draft ? invoiceDetailText(u"xem_truoc_hddt"_s, u"Xem trước HĐĐT (nháp)"_s)
                  : invoiceDetailText(u"phat_hanh_hddt"_s, u"Phát hành HĐĐT"_s);
        auto *issue =
            new WebButton(label, [this] { runExclusive([this] { return _issueEinvoice(); }); },
                          {.color = AppColor::success});
        issue->setObjectName(u"einvoiceButton"_s);
        flow->addWidget(guarded(issue));
    }
    // Cancelling asks for the edit right, not the manage right used for the e-invoice above, and
    // is offered only while _open() holds.
    if (ctx().can(u"crm.invoices.edit"_s) && _open()) {
        auto *cancel = new WebButton(invoiceDetailText(u"huy_hoa_don"_s, u"Hủy hóa đơn"_s),
                                     [this] { runExclusive([this] { return _cancel(); }); },
                                     {.color = AppColor::danger, .outlined = true});
        cancel->setObjectName(u"cancelInvoiceButton"_s);
        flow->addWidget(guarded(cancel));
    }
    return row;
}

QWidget *InvoiceDetailPage::_clientCard()
{
    const json::object inv = record();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    addClientLines(column, inv);
    addDatesLine(column, invoiceDetailText(u"ngay_lap"_s, u"Ngày lập"_s),
                 asStr(member(inv, "date")),
                 invoiceDetailText(u"ngay_het_han"_s, u"Ngày hết hạn"_s),
                 asStr(member(inv, "due_date")), u"invoiceDates"_s);
    return detailCard(body, u"clientCard"_s);
}

// Lists the sums from subtotal to balance. The first four come from the invoice record; the
// credited, paid and due sums come from the detail. Nothing is added up here, so the balance is
// the server's figure even if the lines above it would give another.
QWidget *InvoiceDetailPage::_figures()
{
    const json::object inv = record();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    const auto text = [](const QString &key, const QString &fallback) {
        return invoiceDetailText(key, fallback);
    };
    column->addWidget(_tot(text(u"tam_tinh"_s, u"Tạm tính"_s),
                           amountOrZero(member(inv, "subtotal")), false, u"figSubtotal"_s));
    const double discount = amountOrZero(member(inv, "discount_total"));
    // Deductions are stored as positive numbers and shown negated: a discount of 50 appears as
    // -50, and one of 0 has no line. The credited and paid sums below follow the same rule.
    if (discount > 0)
        column->addWidget(
            _tot(text(u"giam_gia"_s, u"Giảm giá"_s), -discount, false, u"figDiscount"_s));
    // Unlike the deductions, tax is shown even when it is zero.
    column->addWidget(_tot(text(u"thue"_s, u"Thuế"_s), amountOrZero(member(inv, "total_tax")),
                           false, u"figTax"_s));
    column->addWidget(_tot(text(u"tong_cong"_s, u"Tổng cộng"_s), amountOrZero(member(inv, "total")),
                           true, u"figTotal"_s));
    const double credited = asDouble(member(detail(), "total_credited"));
    if (credited > 0)
        column->addWidget(_tot(text(u"da_tru_cong_no"_s, u"Đã trừ công nợ"_s), -credited, false,
                               u"figCredited"_s));
    const double paid = asDouble(member(detail(), "total_paid"));
    if (paid > 0)
        column->addWidget(
            _tot(text(u"da_thanh_toan"_s, u"Đã thanh toán"_s), -paid, false, u"figPaid"_s));
    column->addWidget(_tot(text(u"so_du"_s, u"Số dư cần thanh toán"_s),
                           asDouble(member(detail(), "balance_due")), true, u"figBalance"_s));
    return detailCard(body, u"figuresCard"_s);
}

// Shows the payments as a table under a heading. The pay right is read once and decides on both
// the button for a new payment and the buttons in each row.
QWidget *InvoiceDetailPage::_paymentsCard()
{
    const bool canPay = ctx().can(u"crm.invoices.pay"_s);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    auto *heading = new QHBoxLayout;
    heading->addWidget(wrappedLabel(
        invoiceDetailText(u"lich_su_thanh_toan"_s, u"Lịch sử thanh toán"_s), {}, true));
    heading->addStretch(1);
    // A new payment also needs an open invoice, while the row buttons below depend on the pay
    // right alone.
    if (canPay && _open()) {
        auto *add = new WebButton(invoiceDetailText(u"them_thanh_toan"_s, u"Thêm thanh toán"_s),
                                  [this] { runExclusive([this] { return _paymentDialog(); }); },
                                  {.icon = Glyph::plus});
        add->setObjectName(u"addPaymentButton"_s);
        heading->addWidget(guarded(add));
    }
    column->addLayout(heading);

    QList<WebRow> rows;
    for (const json::object &p : asList(member(detail(), "payments"))) {
        // Stays an empty cell for users without the pay right, so each row still has five cells
        // for the five columns.
        WebCell actions;
        if (canPay) {
            auto *buttons = new QWidget;
            auto *line = new QHBoxLayout(buttons);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            line->addStretch(1);
            // The payment is captured by value in both lambdas, because the loop variable is gone
            // by the time someone taps the button.
            line->addWidget(guarded(crmRowButton(
                Glyph::pen, AppColor::secondary, t(u"admin.app.common.sua"_s, u"Sửa"_s),
                u"editPaymentButton"_s,
                [this, p] { runExclusive([this, p] { return _paymentDialog(p); }); })));
            line->addWidget(guarded(crmRowButton(
                Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                u"deletePaymentButton"_s,
                [this, p] { runExclusive([this, p] { return _deletePayment(p); }); })));
            actions = WebCell::widget(buttons);
        }
        // The order must match the headers below: date, amount, payment mode, note, buttons.
        rows << WebRow{WebCell(asStr(member(p, "date"))),
                       WebCell(salesAmount(amountOrZero(member(p, "amount")))),
                       WebCell(_modeLabel(p)), WebCell(asStr(member(p, "note"))), actions};
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto *table = new WebTable(
        {{invoiceDetailText(u"ngay"_s, u"Ngày"_s), 2},
         {invoiceDetailText(u"so_tien"_s, u"Số tiền"_s), 2, right},
         {invoiceDetailText(u"hinh_thuc"_s, u"Hình thức"_s), 2},
         {invoiceDetailText(u"ghi_chu"_s, u"Ghi chú"_s), 4},
         {{}, 2}},
        std::move(rows),
        {.emptyText = invoiceDetailText(u"chua_co_thanh_toan"_s, u"Chưa có thanh toán nào"_s)});
    table->setObjectName(u"paymentsTable"_s);
    column->addWidget(table);
    return detailCard(body, u"paymentsCard"_s);
}

QString InvoiceDetailPage::_modeLabel(const json::object &payment)
{
    return paymentModeLabel(asStr(member(payment, "payment_mode")));
}

QCoro::Task<> InvoiceDetailPage::_edit()
{
    // Without a record id there is nothing to edit, so the tap has no effect.
    if (recordId())
        co_await editDocument();
}

// Asks first, with a question that depends on draft mode, and then has the server handle the
// e-invoice. The id is taken before the question, so the request concerns the invoice that was on
// screen when the button was tapped.
QCoro::Task<> InvoiceDetailPage::_issueEinvoice()
{
    const std::optional<qint64> id = recordId();
    if (!id)
        co_return;
    // Taken before the first wait, since a watch can only report the end of a page that was alive
    // when it was made.
    auto alive = _life.watch();
    const json::value &draftMode = member(asMap(member(detail(), "einvoice")), "draft_mode");
    const bool draft = isJsonTrue(draftMode);
    const QString title = draft ? invoiceDetailText(u"xem_truoc_hddt"_s, u"Xem trước HĐĐT (nháp)"_s)
                                : invoiceDetailText(u"phat_hanh_hddt"_s, u"Phát hành HĐĐT"_s);
    // A draft gets a question saying that nothing is officially issued yet; the real issue names
    // the invoice number, so the user can check which one is meant.
    const QString message =
        draft ? invoiceDetailText(u"xem_truoc_hddt_hoi"_s,
                                  u"Tạo bản xem trước hóa đơn nháp (chưa phát hành chính thức)?"_s)
              : invoiceDetailText(u"phat_hanh_hddt_hoi"_s,
                                  u"Phát hành hóa đơn điện tử cho hóa đơn \"{number}\"?"_s,
                                  {{u"number"_s, toJson(asStr(member(record(), "number")))}});
    const bool confirmed = co_await confirmDialog(this, title, message);
    // Stops on a refusal, and also when the page closed while the question was open.
    if (!confirmed || alive.expired())
        co_return;
    auto answerRequest = repo().issueEinvoice(*id);
    const std::optional<json::object> answer = co_await std::move(answerRequest);
    if (alive.expired())
        co_return;
    _markChanged(*answer);
    showSnack(this, invoiceDetailText(u"hddt_ok"_s, u"Đã xử lý hóa đơn điện tử."_s));
}

// Asks, cancels on the server and reloads, because the status decides which buttons draw() offers.
// A missing id ends it before any question.
QCoro::Task<> InvoiceDetailPage::_cancel()
{
    const std::optional<qint64> id = recordId();
    if (!id)
        co_return;
    const QString title = invoiceDetailText(u"huy_hoa_don"_s, u"Hủy hóa đơn"_s);
    const QString message =
        invoiceDetailText(u"huy_hoa_don_hoi"_s, u"Hủy hóa đơn \"{number}\"?"_s,
                          {{u"number"_s, toJson(asStr(member(record(), "number")))}});
    // The callback keeps the repository pointer and a copy of the id, so the write itself reads
    // nothing from the page.
    CrmRepository *r = &repo();
    const qint64 invoiceId = *id;
    std::function<QCoro::Task<json::value>()> write = [r, invoiceId] {
        return r->cancelInvoice(invoiceId);
    };
    const bool cancelled = co_await confirmedWrite(title, message, write);
    // Without a completed cancellation the page stays as it is: no change is marked and nothing is
    // read again.
    if (!cancelled)
        co_return;
    // Marked before the reload, so the change is noted whatever becomes of the read that follows.
    _markChanged();
    co_await load();
}

QCoro::Task<bool> openInvoiceDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 invoiceId)
{
    // The opener waits here until the page is closed. The repository is passed by reference and
    // must outlive the page.
    const QVariant result =
        co_await pushPage(from, new InvoiceDetailPage(repo, std::move(ctx), invoiceId));
    // A page closed without a result gives an empty QVariant, which reads as false, so the opener
    // sees no change.
    co_return result.toBool();
}
