/*
 * Shows one estimate as a column of cards and runs its actions. The constructor starts the load,
 * and draw() builds the whole body anew from record() and detail(), so this class keeps no widget
 * pointers that could go stale. Status 3 is the one switch: _editable() tests it, and the title
 * row, the action row and _edit() follow its answer. _convert() asks, sends, marks the page
 * changed and loads again, which lets the buttons catch up with the new status. It also holds a
 * watch on _life, because the page can close while it waits.
 */
#include "modules/crm/sales/estimate_detail_page.h"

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
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/estimate_form.h"
#include "modules/crm/sales/sales_document_kind.h"
#include "modules/crm/sales/sales_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// `params` fill the named placeholders of a text, such as {number} in the conversion question or
// {id} in its notice.
QString estimateDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_estimates."_s + key, fallback, params);
}

QString estimateInvoiceText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_invoices."_s + key, fallback);
}

} // namespace

qint64 estimateStatusCode(const json::value &status)
{
    // A record without a readable status thus counts as a draft: it gets the draft label and stays
    // editable instead of being locked.
    return asInt(status).value_or(1);
}

QString estimateStatusLabel(qint64 code)
{
    // Code 2, for example, falls through to the draft label. _editable() tests for the same 3, so
    // the badge and the offered actions agree.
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
    : SalesDetailPage(estimateKind(), estimateId, repo, std::move(ctx), parent)
{
    // Started from this body, when the base is complete and virtual calls such as draw() already
    // resolve to this class.
    start(load());
}

EstimateDetailPage::~EstimateDetailPage()
{
    // Ended here, while the members still exist, so that a _convert() resumed later finds its
    // watch expired and returns without touching the page.
    _life.end();
}

// Reads the current record on each call and caches nothing, so a reload that brings status 3
// withdraws send, convert and edit at the next draw.
bool EstimateDetailPage::_editable() const
{
    return estimateStatusCode(member(record(), "status")) != 3;
}

void EstimateDetailPage::draw()
{
    const json::object est = record();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_titleRow());
    column->addWidget(_actionRow());
    column->addWidget(_headerCard());
    // The lines come from the detail answer's `items`; the other cards read the record itself.
    column->addWidget(detailCard(itemsTable(asList(member(detail(), "items"))), u"itemsCard"_s));
    column->addWidget(_figures());
    addNoteCard(column, estimateDetailText(u"dieu_khoan"_s, u"Điều khoản"_s),
                asStr(member(est, "terms")), u"terms"_s);
    addClientNote(column, est);
    showBody(content);
}

QWidget *EstimateDetailPage::_titleRow()
{
    const json::object est = record();
    const qint64 status = estimateStatusCode(member(est, "status"));
    // Filled in by numberedTitleRow() with the row's layout, so the buttons can be added only
    // after that call.
    QHBoxLayout *line = nullptr;
    QWidget *row = numberedTitleRow(
        u"estimateTitle"_s, statusBadge(estimateStatusLabel(status), estimateStatusColor(status)),
        line);
    // Sending needs both the manage permission and an estimate that is not converted yet.
    if (ctx().can(u"crm.estimates.manage"_s) && _editable())
        line->addWidget(
            sendButton(estimateDetailText(u"gui"_s, u"Gửi"_s), [this] { return sendDocument(); }));
    // The flag covers editing alone: a converted estimate loses its edit action but can still be
    // deleted.
    addEditAndDelete(
        line, [this] { return _edit(); }, _editable());
    return row;
}

QWidget *EstimateDetailPage::_actionRow()
{
    const json::object est = record();
    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    if (ctx().can(u"crm.estimates.manage"_s) && _editable()) {
        // runExclusive() gets a function and not a running task, so _convert() begins only when it
        // is called from there.
        auto *convert =
            new WebButton(estimateDetailText(u"chuyen_thanh_hoa_don"_s, u"Chuyển thành hóa đơn"_s),
                          [this] { runExclusive([this] { return _convert(); }); },
                          {.icon = Glyph::check, .color = AppColor::success});
        convert->setObjectName(u"convertButton"_s);
        flow->addWidget(guarded(convert));
    }
    // The badge follows the stored invoice id and not the status. An id of 42 gives "Hóa đơn #42";
    // a missing id becomes 0 and shows nothing.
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
    const json::object est = record();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    addClientLines(column, est);
    addDatesLine(column, estimateInvoiceText(u"ngay_lap"_s, u"Ngày lập"_s),
                 asStr(member(est, "date")),
                 estimateDetailText(u"ngay_het_han"_s, u"Ngày hết hạn"_s),
                 asStr(member(est, "expiry_date")), u"estimateDates"_s);
    addInfoLine(column, estimateDetailText(u"so_tham_chieu"_s, u"Số tham chiếu"_s),
                asStr(member(est, "reference_no")), u"estimateReference"_s);
    return detailCard(body, u"clientCard"_s);
}

QWidget *EstimateDetailPage::_figures()
{
    return detailCard(figureRows(record()), u"figuresCard"_s);
}

// Order matters here: confirm, send, mark as changed, notify, reload. Each wait that is followed
// by more work on the page has its own expiry test.
QCoro::Task<> EstimateDetailPage::_convert()
{
    const std::optional<qint64> id = recordId();
    if (!id)
        co_return;
    // Taken before the first wait, since the page may be destroyed while the dialog or the request
    // is pending.
    auto alive = _life.watch();
    const QString title = estimateDetailText(u"chuyen_thanh_hoa_don"_s, u"Chuyển thành hóa đơn"_s);
    const QString message = estimateDetailText(
        u"chuyen_thanh_hoa_don_hoi"_s, u"Chuyển báo giá \"{number}\" thành hóa đơn?"_s,
        {{u"number"_s, toJson(asStr(member(record(), "number")))}});
    const bool confirmed = co_await confirmDialog(this, title, message);
    // A refusal and a closed page end alike, before a request has been made.
    if (!confirmed || alive.expired())
        co_return;
    auto request = repo().convertEstimate(*id);
    const std::optional<json::object> answer = co_await std::move(request);
    if (alive.expired())
        co_return;
    // Marked before the reload, so the opener still learns of the conversion if loading again
    // fails.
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
    // Tested again at the click, because the buttons reflect the record as it was when they were
    // drawn.
    if (recordId() && _editable())
        co_await editDocument();
}

QCoro::Task<bool> openEstimateDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                     qint64 estimateId)
{
    const QVariant result =
        co_await pushPage(from, new EstimateDetailPage(repo, std::move(ctx), estimateId));
    // An invalid QVariant converts to false, so a page that ends without a result counts as
    // unchanged.
    co_return result.toBool();
}
