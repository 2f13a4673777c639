#include "modules/crm/sales/invoice_detail_page.h"

#include "core/app_theme.h"
#include "core/confirm_dialog.h"
#include "core/flow_layout.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/list_parts.h"
#include "core/navigation.h"
#include "core/notices.h"
#include "core/request_notice.h"
#include "core/web_badge.h"
#include "core/web_button.h"
#include "core/web_card.h"
#include "core/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/invoice_form.h"
#include "modules/crm/sales/sales_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString invoiceDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_invoices."_s + key, fallback, params);
}

constexpr char32_t kInvoiceSendGlyph = 0xF1D8; // paper plane

QWidget *invoiceDetailCard(QWidget *body, const QString &name)
{
    auto *card = new WebCard(body, {.accent = AppColor::border});
    card->setObjectName(name);
    return card;
}

} // namespace

InvoiceDetailPage::InvoiceDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 invoiceId,
                                     QWidget *parent)
    : SalesDetailPage(invoiceDetailText(u"hoa_don"_s, u"Hóa đơn"_s), repo, std::move(ctx), parent),
      _id(invoiceId)
{
    setObjectName(u"invoiceDetailPage"_s);
    start(load());
}

InvoiceDetailPage::~InvoiceDetailPage()
{
    _life.end();
}

QCoro::Task<json::object> InvoiceDetailPage::fetch()
{
    return repo().invoice(_id);
}

json::object InvoiceDetailPage::_inv() const
{
    return asMap(member(detail(), "invoice"));
}

std::optional<qint64> InvoiceDetailPage::_invoiceId() const
{
    return asInt(member(_inv(), "id"));
}

bool InvoiceDetailPage::_open() const
{
    const qint64 status = invoiceStatusCode(member(_inv(), "status"));
    return status != 3 && status != 5;
}

void InvoiceDetailPage::draw()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_titleRow());
    column->addWidget(_actionRow());
    column->addWidget(_clientCard());
    column->addWidget(
        invoiceDetailCard(itemsTable(asList(member(detail(), "items"))), u"itemsCard"_s));
    column->addWidget(_figures());

    const QList<json::object> credits = asList(member(detail(), "credit_applications"));
    if (!credits.isEmpty()) {
        auto *body = new QWidget;
        auto *lines = new QVBoxLayout(body);
        lines->addWidget(
            wrappedLabel(invoiceDetailText(u"cong_no_da_ap"_s, u"Công nợ đã áp dụng"_s), {}, true));
        for (const json::object &c : credits) {
            QLabel *l = wrappedLabel(asStr(member(c, "credit_note_number")) + u": "_s +
                                         salesAmount(salesNumber(member(c, "amount"))) + u" ("_s +
                                         asStr(member(c, "applied_at")) + u')',
                                     AppColor::secondary);
            l->setObjectName(u"creditApplication"_s);
            lines->addWidget(l);
        }
        column->addWidget(invoiceDetailCard(body, u"creditsCard"_s));
    }
    column->addWidget(_paymentsCard());

    const QList<json::object> available = asList(member(detail(), "available_credits"));
    if (!available.isEmpty() && ctx().can(u"crm.invoices.manage"_s) && _open()) {
        auto *banner = new QWidget;
        banner->setObjectName(u"creditBanner"_s);
        auto *line = new QHBoxLayout(banner);
        QLabel *text = wrappedLabel(
            invoiceDetailText(u"co_phieu_ghi_co"_s, u"Khách hàng có {n} phiếu ghi có còn số dư."_s,
                              {{u"n"_s, json::value(qint64(available.size()))}}));
        text->setObjectName(u"creditBannerText"_s);
        line->addWidget(text, 1);
        auto *apply = new WebButton(invoiceDetailText(u"ap_dung_cong_no"_s, u"Áp dụng công nợ"_s),
                                    [this] { runExclusive([this] { return _applyCredit(); }); },
                                    {.color = AppColor::info});
        apply->setObjectName(u"applyCreditButton"_s);
        line->addWidget(guarded(apply));
        column->addWidget(invoiceDetailCard(banner, u"creditBannerCard"_s));
    }

    const QString note = asStr(member(_inv(), "clientnote"));
    if (!note.isEmpty()) {
        QLabel *l = wrappedLabel(invoiceDetailText(u"ghi_chu_khach"_s, u"Ghi chú cho khách"_s) +
                                 u": "_s + note);
        l->setObjectName(u"clientNoteText"_s);
        column->addWidget(invoiceDetailCard(l, u"clientNoteCard"_s));
    }
    showBody(content);
}

QWidget *InvoiceDetailPage::_titleRow()
{
    const json::object inv = _inv();
    const qint64 status = invoiceStatusCode(member(inv, "status"));
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel *title = wrappedLabel(invoiceDetailText(u"hoa_don"_s, u"Hóa đơn"_s) + u' ' +
                                     asStr(member(inv, "number")),
                                 {}, true);
    title->setObjectName(u"invoiceTitle"_s);
    title->setWordWrap(false);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    line->addWidget(title);
    auto *badge = new WebBadge(invoiceStatusLabel(status), invoiceStatusColor(status));
    badge->setObjectName(u"statusBadge"_s);
    line->addWidget(badge);
    line->addStretch(1);
    line->addWidget(copyLinkButton(asStr(member(detail(), "public_url"))));
    if (ctx().can(u"crm.invoices.manage"_s))
        line->addWidget(guarded(titleIconButton(
            kInvoiceSendGlyph, invoiceDetailText(u"gui"_s, u"Gửi"_s), u"sendButton"_s,
            [this] { runExclusive([this] { return _send(); }); })));
    if (ctx().can(u"crm.invoices.edit"_s))
        line->addWidget(guarded(
            titleIconButton(Glyph::pen, t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editButton"_s,
                            [this] { runExclusive([this] { return _edit(); }); })));
    if (ctx().can(u"crm.invoices.delete"_s))
        line->addWidget(guarded(
            titleIconButton(Glyph::trash, t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"deleteButton"_s,
                            [this] { runExclusive([this] { return _delete(); }); })));
    return row;
}

QWidget *InvoiceDetailPage::_actionRow()
{
    const json::object einvoice = asMap(member(detail(), "einvoice"));
    const QString number = asStr(member(einvoice, "number"));
    const json::value &draftMode = member(einvoice, "draft_mode");
    const bool draft = isJsonTrue(draftMode);
    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    if (!number.isEmpty()) {
        auto *badge = new WebBadge(invoiceDetailText(u"so_hddt"_s, u"Số HĐĐT"_s) + u": "_s + number,
                                   AppColor::success);
        badge->setObjectName(u"einvoiceNumber"_s);
        flow->addWidget(badge);
    } else if (ctx().can(u"crm.invoices.manage"_s)) {
        const QString label =
            draft ? invoiceDetailText(u"xem_truoc_hddt"_s, u"Xem trước HĐĐT (nháp)"_s)
                  : invoiceDetailText(u"phat_hanh_hddt"_s, u"Phát hành HĐĐT"_s);
        auto *issue =
            new WebButton(label, [this] { runExclusive([this] { return _issueEinvoice(); }); },
                          {.color = AppColor::success});
        issue->setObjectName(u"einvoiceButton"_s);
        flow->addWidget(guarded(issue));
    }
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
    const json::object inv = _inv();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    QLabel *name = wrappedLabel(asStr(member(inv, "client_name")), {}, true);
    name->setObjectName(u"clientName"_s);
    QFont f = name->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    name->setFont(f);
    column->addWidget(name);
    const QString company = asStr(member(inv, "company_name"));
    if (!company.isEmpty())
        column->addWidget(wrappedLabel(company, AppColor::secondary));
    QLabel *dates = wrappedLabel(invoiceDetailText(u"ngay_lap"_s, u"Ngày lập"_s) + u": "_s +
                                     asStr(member(inv, "date")) + u"   "_s +
                                     invoiceDetailText(u"ngay_het_han"_s, u"Ngày hết hạn"_s) +
                                     u": "_s + asStr(member(inv, "due_date")),
                                 AppColor::secondary);
    dates->setObjectName(u"invoiceDates"_s);
    column->addWidget(dates);
    return invoiceDetailCard(body, u"clientCard"_s);
}

QWidget *InvoiceDetailPage::_figures()
{
    const json::object inv = _inv();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    const auto text = [](const QString &key, const QString &fallback) {
        return invoiceDetailText(key, fallback);
    };
    column->addWidget(_tot(text(u"tam_tinh"_s, u"Tạm tính"_s), salesNumber(member(inv, "subtotal")),
                           false, u"figSubtotal"_s));
    const double discount = salesNumber(member(inv, "discount_total"));
    if (discount > 0)
        column->addWidget(
            _tot(text(u"giam_gia"_s, u"Giảm giá"_s), -discount, false, u"figDiscount"_s));
    column->addWidget(_tot(text(u"thue"_s, u"Thuế"_s), salesNumber(member(inv, "total_tax")), false,
                           u"figTax"_s));
    column->addWidget(_tot(text(u"tong_cong"_s, u"Tổng cộng"_s), salesNumber(member(inv, "total")),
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
    return invoiceDetailCard(body, u"figuresCard"_s);
}

QWidget *InvoiceDetailPage::_paymentsCard()
{
    const bool canPay = ctx().can(u"crm.invoices.pay"_s);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    auto *heading = new QHBoxLayout;
    heading->addWidget(wrappedLabel(
        invoiceDetailText(u"lich_su_thanh_toan"_s, u"Lịch sử thanh toán"_s), {}, true));
    heading->addStretch(1);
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
        WebCell actions;
        if (canPay) {
            auto *buttons = new QWidget;
            auto *line = new QHBoxLayout(buttons);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            line->addStretch(1);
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
        rows << WebRow{WebCell(asStr(member(p, "date"))),
                       WebCell(salesAmount(salesNumber(member(p, "amount")))),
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
    return invoiceDetailCard(body, u"paymentsCard"_s);
}

QString InvoiceDetailPage::_modeLabel(const json::object &payment)
{
    return paymentModeLabel(asStr(member(payment, "payment_mode")));
}

QCoro::Task<> InvoiceDetailPage::_send()
{
    const std::optional<qint64> id = _invoiceId();
    if (!id)
        co_return;
    auto alive = _life.watch();
    auto request = repo().sendInvoice(*id);
    co_await std::move(request);
    if (alive.expired())
        co_return;
    showSnack(this, invoiceDetailText(u"da_gui"_s, u"Đã gửi hóa đơn cho khách hàng."_s));
    _markChanged();
    co_await load();
}

QCoro::Task<> InvoiceDetailPage::_edit()
{
    const std::optional<qint64> id = _invoiceId();
    if (!id || !ctx().can(u"crm.invoices.edit"_s))
        co_return;
    auto alive = _life.watch();
    auto lookupsRequest = repo().invoiceLookups();
    const std::optional<json::object> lookups =
        co_await answerOrNotice(this, alive, std::move(lookupsRequest));
    if (!lookups)
        co_return;
    std::optional<json::object> invoice = _inv();
    std::optional<json::object> current = detail();
    const DocumentFormEnd end = co_await showInvoiceForm(this, repo(), *lookups, invoice, current);
    if (alive.expired())
        co_return;
    if (end.saved) {
        _markChanged(*end.saved);
    } else if (end.unconfirmed) {
        _markChanged();
        co_await load();
    }
}

QCoro::Task<> InvoiceDetailPage::_delete()
{
    const std::optional<qint64> id = _invoiceId();
    if (!id)
        co_return;
    const QString title = invoiceDetailText(u"xoa_hoa_don"_s, u"Xóa hóa đơn"_s);
    const QString message =
        invoiceDetailText(u"xoa_hoa_don_hoi"_s, u"Xóa hóa đơn \"{number}\"?"_s,
                          {{u"number"_s, toJson(asStr(member(_inv(), "number")))}});
    CrmRepository *r = &repo();
    const qint64 invoiceId = *id;
    std::function<QCoro::Task<json::value>()> write = [r, invoiceId] {
        return r->deleteInvoice(invoiceId);
    };
    const bool deleted = co_await confirmedWrite(title, message, write);
    if (!deleted)
        co_return;
    _markChanged();
    closePage(this, true);
}

QCoro::Task<> InvoiceDetailPage::_issueEinvoice()
{
    const std::optional<qint64> id = _invoiceId();
    if (!id)
        co_return;
    auto alive = _life.watch();
    const json::value &draftMode = member(asMap(member(detail(), "einvoice")), "draft_mode");
    const bool draft = isJsonTrue(draftMode);
    const QString title = draft ? invoiceDetailText(u"xem_truoc_hddt"_s, u"Xem trước HĐĐT (nháp)"_s)
                                : invoiceDetailText(u"phat_hanh_hddt"_s, u"Phát hành HĐĐT"_s);
    const QString message =
        draft ? invoiceDetailText(u"xem_truoc_hddt_hoi"_s,
                                  u"Tạo bản xem trước hóa đơn nháp (chưa phát hành chính thức)?"_s)
              : invoiceDetailText(u"phat_hanh_hddt_hoi"_s,
                                  u"Phát hành hóa đơn điện tử cho hóa đơn \"{number}\"?"_s,
                                  {{u"number"_s, toJson(asStr(member(_inv(), "number")))}});
    const bool confirmed = co_await confirmDialog(this, title, message);
    if (!confirmed || alive.expired())
        co_return;
    auto answerRequest = repo().issueEinvoice(*id);
    const std::optional<json::object> answer = co_await std::move(answerRequest);
    if (alive.expired())
        co_return;
    _markChanged(*answer);
    showSnack(this, invoiceDetailText(u"hddt_ok"_s, u"Đã xử lý hóa đơn điện tử."_s));
}

QCoro::Task<> InvoiceDetailPage::_cancel()
{
    const std::optional<qint64> id = _invoiceId();
    if (!id)
        co_return;
    const QString title = invoiceDetailText(u"huy_hoa_don"_s, u"Hủy hóa đơn"_s);
    const QString message =
        invoiceDetailText(u"huy_hoa_don_hoi"_s, u"Hủy hóa đơn \"{number}\"?"_s,
                          {{u"number"_s, toJson(asStr(member(_inv(), "number")))}});
    CrmRepository *r = &repo();
    const qint64 invoiceId = *id;
    std::function<QCoro::Task<json::value>()> write = [r, invoiceId] {
        return r->cancelInvoice(invoiceId);
    };
    const bool cancelled = co_await confirmedWrite(title, message, write);
    if (!cancelled)
        co_return;
    _markChanged();
    co_await load();
}

QCoro::Task<bool> openInvoiceDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 invoiceId)
{
    const QVariant result =
        co_await pushPage(from, new InvoiceDetailPage(repo, std::move(ctx), invoiceId));
    co_return result.toBool();
}
