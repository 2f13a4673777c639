#include "modules/crm/sales/contracts/contract_detail_page.h"

#include "core/app_theme.h"
#include "core/elided_label.h"
#include "core/flow_layout.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/list_parts.h"
#include "core/navigation.h"
#include "core/notices.h"
#include "core/request_notice.h"
#include "core/web_badge.h"
#include "core/web_card.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/contracts/contract_form.h"
#include "modules/crm/sales/contracts/contracts_page.h"
#include "modules/crm/sales/sales_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString contractDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_contracts."_s + key, fallback, params);
}

constexpr char32_t kContractSendGlyph = 0xF1D8; // paper plane

QWidget *contractDetailCard(QWidget *body, const QString &name)
{
    auto *card = new WebCard(body, {.accent = AppColor::border});
    card->setObjectName(name);
    return card;
}

} // namespace

ContractDetailPage::ContractDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 contractId,
                                       QWidget *parent)
    : SalesDetailPage(contractDetailText(u"hop_dong"_s, u"Hợp đồng"_s), repo, std::move(ctx),
                      parent),
      _id(contractId)
{
    setObjectName(u"contractDetailPage"_s);
    start(load());
}

ContractDetailPage::~ContractDetailPage()
{
    _life.end();
}

QCoro::Task<json::object> ContractDetailPage::fetch()
{
    return repo().contract(_id);
}

json::object ContractDetailPage::_ct() const
{
    return asMap(member(detail(), "contract"));
}

void ContractDetailPage::draw()
{
    const json::object ct = _ct();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_titleRow());
    column->addWidget(_badges());
    column->addWidget(_headerCard());
    const QString description = asStr(member(ct, "description"));
    if (!description.isEmpty()) {
        QLabel *l =
            wrappedLabel(contractDetailText(u"mo_ta"_s, u"Mô tả"_s) + u": "_s + description);
        l->setObjectName(u"descriptionText"_s);
        column->addWidget(contractDetailCard(l, u"descriptionCard"_s));
    }
    const QString text = asStr(member(ct, "content"));
    if (!text.isEmpty()) {
        // The contract's own words, never read as markup.
        QLabel *l = wrappedLabel(text);
        l->setObjectName(u"contentText"_s);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(contractDetailCard(l, u"contentCard"_s));
    }
    showBody(content);
}

QWidget *ContractDetailPage::_titleRow()
{
    const json::object ct = _ct();
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *title = new ElidedLabel(asStr(member(ct, "subject")), {.weight = QFont::Bold});
    title->setObjectName(u"contractTitle"_s);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    line->addWidget(title, 1);
    const bool expired = contractExpired(member(ct, "expired"));
    auto *validity = expired ? new WebBadge(contractDetailText(u"het_han"_s, u"Đã hết hạn"_s),
                                            AppColor::secondary)
                             : new WebBadge(contractDetailText(u"hieu_luc"_s, u"Đang hiệu lực"_s),
                                            AppColor::success);
    validity->setObjectName(u"validityBadge"_s);
    line->addWidget(validity);
    line->addWidget(
        copyLinkButton(asStr(member(detail(), "public_url")),
                       contractDetailText(u"sao_chep_link_ky"_s, u"Sao chép link ký"_s)));
    if (ctx().can(u"crm.contracts.edit"_s)) {
        line->addWidget(guarded(titleIconButton(
            kContractSendGlyph, t(u"admin.app.crm_estimates.gui"_s, u"Gửi"_s), u"sendButton"_s,
            [this] { runExclusive([this] { return _send(); }); })));
        line->addWidget(guarded(
            titleIconButton(Glyph::pen, t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editButton"_s,
                            [this] { runExclusive([this] { return _edit(); }); })));
    }
    if (ctx().can(u"crm.contracts.delete"_s))
        line->addWidget(guarded(
            titleIconButton(Glyph::trash, t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"deleteButton"_s,
                            [this] { runExclusive([this] { return _delete(); }); })));
    return row;
}

QWidget *ContractDetailPage::_badges()
{
    const json::object ct = _ct();
    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    if (contractIsOne(member(ct, "signed"))) {
        auto *b = new WebBadge(contractDetailText(u"da_ky_boi"_s, u"Đã ký bởi"_s) + u": "_s +
                                   asStr(member(ct, "signed_by")),
                               AppColor::success);
        b->setObjectName(u"signedByBadge"_s);
        flow->addWidget(b);
    }
    if (contractIsOne(member(ct, "sent"))) {
        auto *b =
            new WebBadge(contractDetailText(u"da_gui_badge"_s, u"Đã gửi"_s), AppColor::secondary);
        b->setObjectName(u"sentBadge"_s);
        flow->addWidget(b);
    }
    return row;
}

QWidget *ContractDetailPage::_headerCard()
{
    const json::object ct = _ct();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    QLabel *name = wrappedLabel(asStr(member(ct, "client_name")), {}, true);
    name->setObjectName(u"clientName"_s);
    QFont f = name->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    name->setFont(f);
    column->addWidget(name);
    const QString company = asStr(member(ct, "company_name"));
    if (!company.isEmpty()) {
        QLabel *l = wrappedLabel(company, AppColor::secondary);
        l->setObjectName(u"companyName"_s);
        column->addWidget(l);
    }
    const QString type = asStr(member(ct, "type_name"));
    if (!type.isEmpty()) {
        QLabel *l = wrappedLabel(contractDetailText(u"loai"_s, u"Loại hợp đồng"_s) + u": "_s + type,
                                 AppColor::secondary);
        l->setObjectName(u"contractTypeLine"_s);
        column->addWidget(l);
    }
    QString end = asStr(member(ct, "dateend"));
    if (end.isEmpty())
        end = u"—"_s;
    QLabel *dates =
        wrappedLabel(contractDetailText(u"ngay_bat_dau"_s, u"Ngày bắt đầu"_s) + u": "_s +
                         asStr(member(ct, "datestart")) + u"   "_s +
                         contractDetailText(u"ngay_ket_thuc"_s, u"Ngày kết thúc"_s) + u": "_s + end,
                     AppColor::secondary);
    dates->setObjectName(u"contractDates"_s);
    column->addWidget(dates);
    QLabel *value = wrappedLabel(contractDetailText(u"gia_tri"_s, u"Giá trị"_s) + u": "_s +
                                     salesAmount(asDouble(member(ct, "contract_value"))) + u' ' +
                                     asStr(member(ct, "currency_code")),
                                 {}, true);
    value->setObjectName(u"contractValueLine"_s);
    column->addWidget(value);
    return contractDetailCard(body, u"clientCard"_s);
}

QCoro::Task<> ContractDetailPage::_send()
{
    const std::optional<qint64> id = asInt(member(_ct(), "id"));
    if (!id || !ctx().can(u"crm.contracts.edit"_s))
        co_return;
    auto alive = _life.watch();
    auto request = repo().sendContract(*id);
    co_await std::move(request);
    if (alive.expired())
        co_return;
    showSnack(this, contractDetailText(u"da_gui"_s, u"Đã gửi hợp đồng cho khách hàng."_s));
    _markChanged();
    co_await load();
}

QCoro::Task<> ContractDetailPage::_edit()
{
    if (!ctx().can(u"crm.contracts.edit"_s))
        co_return;
    auto alive = _life.watch();
    // A failed read is shown as any failed action is.
    auto lookupsRequest = repo().contractLookups();
    const std::optional<json::object> lookups =
        co_await answerOrNotice(this, alive, std::move(lookupsRequest));
    if (!lookups)
        co_return;
    std::optional<json::object> contract = _ct();
    std::optional<json::object> current = detail();
    const DocumentFormEnd end =
        co_await showContractForm(this, repo(), *lookups, contract, current);
    if (alive.expired())
        co_return;
    if (end.saved) {
        _markChanged(*end.saved);
    } else if (end.unconfirmed) {
        _markChanged();
        co_await load();
    }
}

QCoro::Task<> ContractDetailPage::_delete()
{
    const json::object ct = _ct();
    const std::optional<qint64> id = asInt(member(ct, "id"));
    if (!id)
        co_return;
    const QString title = contractDetailText(u"xoa_hop_dong"_s, u"Xóa hợp đồng"_s);
    TParams params;
    params.append(qMakePair(u"subject"_s, toJson(asStr(member(ct, "subject")))));
    const QString message = contractDetailText(
        u"xoa_hop_dong_hoi"_s, u"Chuyển hợp đồng \"{subject}\" vào thùng rác?"_s, params);
    CrmRepository *r = &repo();
    const qint64 contractId = *id;
    std::function<QCoro::Task<json::value>()> write = [r, contractId] {
        return r->deleteContract(contractId);
    };
    const bool deleted = co_await confirmedWrite(title, message, write);
    if (!deleted)
        co_return;
    _markChanged();
    closePage(this, true);
}

QCoro::Task<bool> openContractDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                     qint64 contractId)
{
    const QVariant result =
        co_await pushPage(from, new ContractDetailPage(repo, std::move(ctx), contractId));
    co_return result.toBool();
}
