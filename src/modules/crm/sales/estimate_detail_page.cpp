#include "modules/crm/sales/estimate_detail_page.h"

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
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/estimate_form.h"
#include "modules/crm/sales/sales_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString estimateDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_estimates."_s + key, fallback, params);
}

QString estimateInvoiceText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_invoices."_s + key, fallback);
}

constexpr char32_t kEstimateSendGlyph = 0xF1D8; // paper plane

QWidget *estimateDetailCard(QWidget *body, const QString &name)
{
    auto *card = new WebCard(body, {.accent = AppColor::border});
    card->setObjectName(name);
    return card;
}

} // namespace

qint64 estimateStatusCode(const json::value &status)
{
    return asInt(status).value_or(1);
}

QString estimateStatusLabel(qint64 code)
{
    if (code == 3)
        return estimateDetailText(u"da_chuyen_doi"_s, u"Đã chuyển đổi"_s);
    return estimateDetailText(u"ban_nhap"_s, u"Bản nháp"_s);
}

QColor estimateStatusColor(qint64 code)
{
    return code == 3 ? AppColor::success : AppColor::secondary;
}

EstimateDetailPage::EstimateDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 estimateId,
                                       QWidget *parent)
    : SalesDetailPage(estimateDetailText(u"bao_gia"_s, u"Báo giá"_s), repo, std::move(ctx), parent),
      _id(estimateId)
{
    setObjectName(u"estimateDetailPage"_s);
    start(load());
}

EstimateDetailPage::~EstimateDetailPage()
{
    _life.end();
}

QCoro::Task<json::object> EstimateDetailPage::fetch()
{
    return repo().estimate(_id);
}

json::object EstimateDetailPage::_est() const
{
    return asMap(member(detail(), "estimate"));
}

std::optional<qint64> EstimateDetailPage::_estimateId() const
{
    return asInt(member(_est(), "id"));
}

bool EstimateDetailPage::_editable() const
{
    return estimateStatusCode(member(_est(), "status")) != 3;
}

void EstimateDetailPage::draw()
{
    const json::object est = _est();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_titleRow());
    column->addWidget(_actionRow());
    column->addWidget(_headerCard());
    column->addWidget(
        estimateDetailCard(itemsTable(asList(member(detail(), "items"))), u"itemsCard"_s));
    column->addWidget(_figures());
    const QString terms = asStr(member(est, "terms"));
    if (!terms.isEmpty()) {
        QLabel *l =
            wrappedLabel(estimateDetailText(u"dieu_khoan"_s, u"Điều khoản"_s) + u": "_s + terms);
        l->setObjectName(u"termsText"_s);
        column->addWidget(estimateDetailCard(l, u"termsCard"_s));
    }
    const QString note = asStr(member(est, "clientnote"));
    if (!note.isEmpty()) {
        QLabel *l = wrappedLabel(estimateInvoiceText(u"ghi_chu_khach"_s, u"Ghi chú cho khách"_s) +
                                 u": "_s + note);
        l->setObjectName(u"clientNoteText"_s);
        column->addWidget(estimateDetailCard(l, u"clientNoteCard"_s));
    }
    showBody(content);
}

QWidget *EstimateDetailPage::_titleRow()
{
    const json::object est = _est();
    const qint64 status = estimateStatusCode(member(est, "status"));
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel *title = wrappedLabel(estimateDetailText(u"bao_gia"_s, u"Báo giá"_s) + u' ' +
                                     asStr(member(est, "number")),
                                 {}, true);
    title->setObjectName(u"estimateTitle"_s);
    title->setWordWrap(false);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    line->addWidget(title);
    auto *badge = new WebBadge(estimateStatusLabel(status), estimateStatusColor(status));
    badge->setObjectName(u"statusBadge"_s);
    line->addWidget(badge);
    line->addStretch(1);
    line->addWidget(copyLinkButton(asStr(member(detail(), "public_url"))));
    if (ctx().can(u"crm.estimates.manage"_s) && _editable())
        line->addWidget(guarded(titleIconButton(
            kEstimateSendGlyph, estimateDetailText(u"gui"_s, u"Gửi"_s), u"sendButton"_s,
            [this] { runExclusive([this] { return _send(); }); })));
    if (ctx().can(u"crm.estimates.edit"_s) && _editable())
        line->addWidget(guarded(
            titleIconButton(Glyph::pen, t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editButton"_s,
                            [this] { runExclusive([this] { return _edit(); }); })));
    if (ctx().can(u"crm.estimates.delete"_s))
        line->addWidget(guarded(
            titleIconButton(Glyph::trash, t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"deleteButton"_s,
                            [this] { runExclusive([this] { return _delete(); }); })));
    return row;
}

QWidget *EstimateDetailPage::_actionRow()
{
    const json::object est = _est();
    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    if (ctx().can(u"crm.estimates.manage"_s) && _editable()) {
        auto *convert =
            new WebButton(estimateDetailText(u"chuyen_thanh_hoa_don"_s, u"Chuyển thành hóa đơn"_s),
                          [this] { runExclusive([this] { return _convert(); }); },
                          {.icon = Glyph::check, .color = AppColor::success});
        convert->setObjectName(u"convertButton"_s);
        flow->addWidget(guarded(convert));
    }
    const qint64 invoiceId = asInt(member(est, "invoice_id")).value_or(0);
    if (invoiceId > 0) {
        auto *badge = new WebBadge(estimateDetailText(u"hoa_don"_s, u"Hóa đơn"_s) + u" #"_s +
                                       QString::number(invoiceId),
                                   AppColor::success);
        badge->setObjectName(u"invoiceBadge"_s);
        flow->addWidget(badge);
    }
    // Only 1 reads as sent (1.0 and "1" too); true does not.
    const json::value &sent = member(est, "sent");
    if (readsAsOne(sent)) {
        auto *badge =
            new WebBadge(estimateDetailText(u"da_gui_badge"_s, u"Đã gửi"_s), AppColor::secondary);
        badge->setObjectName(u"sentBadge"_s);
        flow->addWidget(badge);
    }
    return row;
}

QWidget *EstimateDetailPage::_headerCard()
{
    const json::object est = _est();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    QLabel *name = wrappedLabel(asStr(member(est, "client_name")), {}, true);
    name->setObjectName(u"clientName"_s);
    QFont f = name->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    name->setFont(f);
    column->addWidget(name);
    const QString company = asStr(member(est, "company_name"));
    if (!company.isEmpty())
        column->addWidget(wrappedLabel(company, AppColor::secondary));
    QLabel *dates = wrappedLabel(estimateInvoiceText(u"ngay_lap"_s, u"Ngày lập"_s) + u": "_s +
                                     asStr(member(est, "date")) + u"   "_s +
                                     estimateDetailText(u"ngay_het_han"_s, u"Ngày hết hạn"_s) +
                                     u": "_s + asStr(member(est, "expiry_date")),
                                 AppColor::secondary);
    dates->setObjectName(u"estimateDates"_s);
    column->addWidget(dates);
    const QString reference = asStr(member(est, "reference_no"));
    if (!reference.isEmpty()) {
        QLabel *l = wrappedLabel(estimateDetailText(u"so_tham_chieu"_s, u"Số tham chiếu"_s) +
                                     u": "_s + reference,
                                 AppColor::secondary);
        l->setObjectName(u"estimateReference"_s);
        column->addWidget(l);
    }
    return estimateDetailCard(body, u"clientCard"_s);
}

QWidget *EstimateDetailPage::_figures()
{
    return estimateDetailCard(figureRows(_est()), u"figuresCard"_s);
}

QCoro::Task<> EstimateDetailPage::_send()
{
    const std::optional<qint64> id = _estimateId();
    if (!id)
        co_return;
    auto alive = _life.watch();
    auto request = repo().sendEstimate(*id);
    co_await std::move(request);
    if (alive.expired())
        co_return;
    showSnack(this, estimateDetailText(u"da_gui"_s, u"Đã gửi báo giá cho khách hàng."_s));
    _markChanged();
    co_await load();
}

QCoro::Task<> EstimateDetailPage::_convert()
{
    const std::optional<qint64> id = _estimateId();
    if (!id)
        co_return;
    auto alive = _life.watch();
    const QString title = estimateDetailText(u"chuyen_thanh_hoa_don"_s, u"Chuyển thành hóa đơn"_s);
    const QString message = estimateDetailText(
        u"chuyen_thanh_hoa_don_hoi"_s, u"Chuyển báo giá \"{number}\" thành hóa đơn?"_s,
        {{u"number"_s, toJson(asStr(member(_est(), "number")))}});
    const bool confirmed = co_await confirmDialog(this, title, message);
    if (!confirmed || alive.expired())
        co_return;
    auto request = repo().convertEstimate(*id);
    const std::optional<json::object> answer = co_await std::move(request);
    if (alive.expired())
        co_return;
    _markChanged();
    // The notice names the invoice of the conversion's answer; the page stays and reloads.
    TParams params;
    params.append(
        qMakePair(u"id"_s, json::value(asInt(member(*answer, "invoice_id")).value_or(0))));
    showSnack(this,
              estimateDetailText(u"da_chuyen"_s, u"Đã chuyển thành hóa đơn #{id}."_s, params));
    co_await load();
}

QCoro::Task<> EstimateDetailPage::_edit()
{
    const std::optional<qint64> id = _estimateId();
    if (!id || !ctx().can(u"crm.estimates.edit"_s) || !_editable())
        co_return;
    auto alive = _life.watch();
    auto lookupsRequest = repo().estimateLookups();
    const std::optional<json::object> lookups =
        co_await answerOrNotice(this, alive, std::move(lookupsRequest));
    if (!lookups)
        co_return;
    std::optional<json::object> estimate = _est();
    std::optional<json::object> current = detail();
    const DocumentFormEnd end = co_await showEstimateForm(this, repo(), *lookups, estimate, current);
    if (alive.expired())
        co_return;
    if (end.saved) {
        _markChanged(*end.saved);
    } else if (end.unconfirmed) {
        _markChanged();
        co_await load();
    }
}

QCoro::Task<> EstimateDetailPage::_delete()
{
    const std::optional<qint64> id = _estimateId();
    if (!id)
        co_return;
    const QString title = estimateDetailText(u"xoa_bao_gia"_s, u"Xóa báo giá"_s);
    const QString message =
        estimateDetailText(u"xoa_bao_gia_hoi"_s, u"Xóa báo giá \"{number}\"?"_s,
                           {{u"number"_s, toJson(asStr(member(_est(), "number")))}});
    CrmRepository *r = &repo();
    const qint64 estimateId = *id;
    std::function<QCoro::Task<json::value>()> write = [r, estimateId] {
        return r->deleteEstimate(estimateId);
    };
    const bool deleted = co_await confirmedWrite(title, message, write);
    if (!deleted)
        co_return;
    _markChanged();
    closePage(this, true);
}

QCoro::Task<bool> openEstimateDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                     qint64 estimateId)
{
    const QVariant result =
        co_await pushPage(from, new EstimateDetailPage(repo, std::move(ctx), estimateId));
    co_return result.toBool();
}
