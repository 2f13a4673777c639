/*
 * Builds the page of one proposal from the loaded JSON and lets staff with the edit right change
 * its status. The constructor starts the load; the base then keeps the answer and calls draw(),
 * which makes a new column of cards and hands it to showBody(). A status picked in the menu goes
 * through _choose() to the exclusive runner and on to _setStatus(), which writes it, marks the
 * page changed and loads again. openProposalDetail() pushes the page and turns its result into a
 * bool.
 */
#include "modules/crm/sales/proposals/proposal_detail_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/proposals/proposals_page.h"
#include "modules/crm/sales/sales_document_kind.h"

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

} // namespace

ProposalDetailPage::ProposalDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 proposalId,
                                       QWidget *parent)
    : SalesDetailPage(proposalKind(), proposalId, repo, std::move(ctx), parent)
{
    // Started here and not in the base constructor, because a virtual call made during base
    // construction would not reach this class's draw().
    start(load());
}

ProposalDetailPage::~ProposalDetailPage()
{
    // Ends the life before the base destructors run, so a coroutine that still waits finds its
    // watch expired and leaves the page alone.
    _life.end();
}

void ProposalDetailPage::draw()
{
    const json::object p = record();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_titleRow());
    // Without the edit right the card is left out; the badge in the title row still shows the
    // status.
    if (ctx().can(u"crm.proposals.edit"_s))
        column->addWidget(_statusCard());
    column->addWidget(_headerCard());
    addContentCard(column, asStr(member(p, "content")));
    // The lines lie beside the record in the detail, not inside it, hence detail() here and
    // record() elsewhere.
    column->addWidget(detailCard(itemsTable(asList(member(detail(), "items"))), u"itemsCard"_s));
    column->addWidget(_figures());
    addNoteCard(column, t(u"admin.app.crm_estimates.dieu_khoan"_s, u"Điều khoản"_s),
                asStr(member(p, "terms")), u"terms"_s);
    addClientNote(column, p);
    showBody(content);
}

QWidget *ProposalDetailPage::_titleRow()
{
    const json::object p = record();
    const qint64 status = proposalStatusCode(member(p, "status"));
    auto *title = new ElidedLabel(asStr(member(p, "subject")), {.weight = QFont::Bold});
    title->setObjectName(u"proposalTitle"_s);
    QHBoxLayout *line = nullptr;
    QWidget *row = titleRow(
        title, statusBadge(proposalStatusLabel(status), proposalStatusColor(status)), true, line);
    // The empty function is what an edit button would run, so this relies on the proposal kind
    // having no form: addEditAndDelete() makes that button only for a kind with one.
    addEditAndDelete(line, {});
    return row;
}

QWidget *ProposalDetailPage::_statusCard()
{
    const qint64 status = proposalStatusCode(member(record(), "status"));
    FormDropdown<qint64>::Options options;
    // Tells whether the stored code can be selected. A stored 3 is not among 1, 2, 5 and 6, so the
    // menu opens with nothing selected although the badge reads as a draft; a missing status
    // counts as 1 and selects the draft.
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
    auto *card = detailCard(formField(label, menu), u"statusCard"_s);
    return card;
}

void ProposalDetailPage::_choose(qint64 code)
{
    // The status the page was drawn with: choosing it again changes nothing.
    if (code == proposalStatusCode(member(record(), "status")))
        return;
    // The lambda is no coroutine itself, and _setStatus() takes the code by value, so the running
    // task does not depend on the lambda's captures.
    runExclusive([this, code] { return _setStatus(code); });
}

QWidget *ProposalDetailPage::_headerCard()
{
    const json::object p = record();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    addClientLines(column, p);
    // This line appears even when a date is empty, while the reference line below is dropped
    // without a text.
    addDatesLine(column, proposalInvoiceText(u"ngay_lap"_s, u"Ngày lập"_s),
                 asStr(member(p, "date")), proposalDetailText(u"mo_den"_s, u"Mở đến"_s),
                 asStr(member(p, "open_till")), u"proposalDates"_s);
    addInfoLine(column, t(u"admin.app.crm_estimates.so_tham_chieu"_s, u"Số tham chiếu"_s),
                asStr(member(p, "reference_no")), u"proposalReference"_s);
    return detailCard(body, u"clientCard"_s);
}

QWidget *ProposalDetailPage::_figures()
{
    return detailCard(figureRows(record()), u"figuresCard"_s);
}

QCoro::Task<> ProposalDetailPage::_setStatus(qint64 code)
{
    // The right is checked again at the moment of writing, and a record without an id sends no
    // request.
    const std::optional<qint64> id = asInt(member(record(), "id"));
    if (!id || !ctx().can(u"crm.proposals.edit"_s))
        co_return;
    auto alive = _life.watch();
    // A handler cannot contain co_await, so it only redraws and rethrows; any new request is left
    // to the runner.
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
    // Only sets the flag, since this write brings back no detail. It comes before the load so that
    // leaving the page meanwhile still reports the change.
    _markChanged();
    start(load());
    showSnack(this, proposalDetailText(u"da_doi_trang_thai"_s, u"Đã đổi trạng thái đề xuất."_s));
}

QCoro::Task<bool> openProposalDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                     qint64 proposalId)
{
    // Waits until the page is closed; a result that holds no value converts to false, which means
    // unchanged.
    const QVariant result =
        co_await pushPage(from, new ProposalDetailPage(repo, std::move(ctx), proposalId));
    co_return result.toBool();
}
