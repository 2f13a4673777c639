#include "modules/crm/sales/proposals/proposal_detail_page.h"

#include "core/app_theme.h"
#include "core/elided_label.h"
#include "core/form_kit.h"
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
#include "modules/crm/sales/proposals/proposals_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString proposalDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_proposals."_s + key, fallback, params);
}

QString proposalInvoiceText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_invoices."_s + key, fallback);
}

QWidget *proposalDetailCard(QWidget *body, const QString &name)
{
    auto *card = new WebCard(body, {.accent = AppColor::border});
    card->setObjectName(name);
    return card;
}

} // namespace

ProposalDetailPage::ProposalDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 proposalId,
                                       QWidget *parent)
    : SalesDetailPage(proposalDetailText(u"de_xuat"_s, u"Đề xuất"_s), repo, std::move(ctx), parent),
      _id(proposalId)
{
    setObjectName(u"proposalDetailPage"_s);
    start(load());
}

ProposalDetailPage::~ProposalDetailPage()
{
    _life.end();
}

QCoro::Task<json::object> ProposalDetailPage::fetch()
{
    return repo().proposal(_id);
}

json::object ProposalDetailPage::_p() const
{
    return asMap(member(detail(), "proposal"));
}

void ProposalDetailPage::draw()
{
    const json::object p = _p();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_titleRow());
    if (ctx().can(u"crm.proposals.edit"_s))
        column->addWidget(_statusCard());
    column->addWidget(_headerCard());
    const QString text = asStr(member(p, "content"));
    if (!text.isEmpty()) {
        // The proposal's own words, never read as markup.
        QLabel *l = wrappedLabel(text);
        l->setObjectName(u"contentText"_s);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(proposalDetailCard(l, u"contentCard"_s));
    }
    column->addWidget(
        proposalDetailCard(itemsTable(asList(member(detail(), "items"))), u"itemsCard"_s));
    column->addWidget(_figures());
    const QString terms = asStr(member(p, "terms"));
    if (!terms.isEmpty()) {
        QLabel *l = wrappedLabel(t(u"admin.app.crm_estimates.dieu_khoan"_s, u"Điều khoản"_s) +
                                 u": "_s + terms);
        l->setObjectName(u"termsText"_s);
        column->addWidget(proposalDetailCard(l, u"termsCard"_s));
    }
    const QString note = asStr(member(p, "clientnote"));
    if (!note.isEmpty()) {
        QLabel *l = wrappedLabel(proposalInvoiceText(u"ghi_chu_khach"_s, u"Ghi chú cho khách"_s) +
                                 u": "_s + note);
        l->setObjectName(u"clientNoteText"_s);
        column->addWidget(proposalDetailCard(l, u"clientNoteCard"_s));
    }
    showBody(content);
}

QWidget *ProposalDetailPage::_titleRow()
{
    const json::object p = _p();
    const qint64 status = proposalStatusCode(member(p, "status"));
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *title = new ElidedLabel(asStr(member(p, "subject")), {.weight = QFont::Bold});
    title->setObjectName(u"proposalTitle"_s);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    line->addWidget(title, 1);
    auto *badge = new WebBadge(proposalStatusLabel(status), proposalStatusColor(status));
    badge->setObjectName(u"statusBadge"_s);
    line->addWidget(badge);
    if (ctx().can(u"crm.proposals.delete"_s))
        line->addWidget(guarded(
            titleIconButton(Glyph::trash, t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"deleteButton"_s,
                            [this] { runExclusive([this] { return _delete(); }); })));
    return row;
}

QWidget *ProposalDetailPage::_statusCard()
{
    const qint64 status = proposalStatusCode(member(_p(), "status"));
    FormDropdown<qint64>::Options options;
    bool listed = false;
    for (const qint64 code : kProposalStatusChoices) {
        options.append({code, proposalStatusLabel(code)});
        listed = listed || code == status;
    }
    const QString label = t(u"admin.app.crm_tasks.trang_thai"_s, u"Trạng thái"_s);
    auto *menu = formDropdown<qint64>(listed ? std::optional<qint64>(status) : std::nullopt,
                                      std::move(options), [this](std::optional<qint64> v) {
                                          if (v)
                                              _choose(*v);
                                      });
    menu->setObjectName(u"statusMenu"_s);
    menu->setAccessibleName(label);
    guarded(menu);
    auto *card = proposalDetailCard(formField(label, menu), u"statusCard"_s);
    return card;
}

void ProposalDetailPage::_choose(qint64 code)
{
    // The status the page was drawn with: choosing it again changes nothing.
    if (code == proposalStatusCode(member(_p(), "status")))
        return;
    runExclusive([this, code] { return _setStatus(code); });
}

QWidget *ProposalDetailPage::_headerCard()
{
    const json::object p = _p();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    QLabel *name = wrappedLabel(asStr(member(p, "client_name")), {}, true);
    name->setObjectName(u"clientName"_s);
    QFont f = name->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    name->setFont(f);
    column->addWidget(name);
    const QString company = asStr(member(p, "company_name"));
    if (!company.isEmpty()) {
        QLabel *l = wrappedLabel(company, AppColor::secondary);
        l->setObjectName(u"companyName"_s);
        column->addWidget(l);
    }
    QLabel *dates = wrappedLabel(proposalInvoiceText(u"ngay_lap"_s, u"Ngày lập"_s) + u": "_s +
                                     asStr(member(p, "date")) + u"   "_s +
                                     proposalDetailText(u"mo_den"_s, u"Mở đến"_s) + u": "_s +
                                     asStr(member(p, "open_till")),
                                 AppColor::secondary);
    dates->setObjectName(u"proposalDates"_s);
    column->addWidget(dates);
    const QString reference = asStr(member(p, "reference_no"));
    if (!reference.isEmpty()) {
        QLabel *l = wrappedLabel(t(u"admin.app.crm_estimates.so_tham_chieu"_s, u"Số tham chiếu"_s) +
                                     u": "_s + reference,
                                 AppColor::secondary);
        l->setObjectName(u"proposalReference"_s);
        column->addWidget(l);
    }
    return proposalDetailCard(body, u"clientCard"_s);
}

QWidget *ProposalDetailPage::_figures()
{
    return proposalDetailCard(figureRows(_p()), u"figuresCard"_s);
}

QCoro::Task<> ProposalDetailPage::_setStatus(qint64 code)
{
    const std::optional<qint64> id = asInt(member(_p(), "id"));
    if (!id || !ctx().can(u"crm.proposals.edit"_s))
        co_return;
    auto alive = _life.watch();
    try {
        co_await repo().setProposalStatus(*id, code);
    } catch (...) {
        // The menu goes back to the stored status; the runner tells why, and after a lost
        // answer loads the proposal again.
        if (!alive.expired())
            redraw();
        throw;
    }
    if (alive.expired())
        co_return;
    _markChanged();
    start(load());
    showSnack(this, proposalDetailText(u"da_doi_trang_thai"_s, u"Đã đổi trạng thái đề xuất."_s));
}

QCoro::Task<> ProposalDetailPage::_delete()
{
    const json::object p = _p();
    const std::optional<qint64> id = asInt(member(p, "id"));
    if (!id)
        co_return;
    const QString title = proposalDetailText(u"xoa_de_xuat"_s, u"Xóa đề xuất"_s);
    TParams params;
    params.append(qMakePair(u"subject"_s, toJson(asStr(member(p, "subject")))));
    const QString message =
        proposalDetailText(u"xoa_de_xuat_hoi"_s, u"Xóa đề xuất \"{subject}\"?"_s, params);
    CrmRepository *r = &repo();
    const qint64 proposalId = *id;
    std::function<QCoro::Task<json::value>()> write = [r, proposalId] {
        return r->deleteProposal(proposalId);
    };
    const bool deleted = co_await confirmedWrite(title, message, write);
    if (!deleted)
        co_return;
    _markChanged();
    closePage(this, true);
}

QCoro::Task<bool> openProposalDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                     qint64 proposalId)
{
    const QVariant result =
        co_await pushPage(from, new ProposalDetailPage(repo, std::move(ctx), proposalId));
    co_return result.toBool();
}
