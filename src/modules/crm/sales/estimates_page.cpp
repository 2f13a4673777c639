/*
 * Supplies the estimate's part of the shared list page. The constructor hands the base its chips
 * and texts and then starts it; the overrides provide the rows, the table layout, the edit rule
 * and the way a row opens. Status code, label and colour come from the detail page's functions, so
 * the list and the page agree on what is converted.
 */
#include "modules/crm/sales/estimates_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/estimate_detail_page.h"
#include "modules/crm/sales/estimate_form.h"
#include "modules/crm/sales/sales_document_kind.h"
#include "modules/crm/sales/sales_format.h"

using namespace Qt::StringLiterals;

namespace {

QString estimatesText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_estimates."_s + key, fallback, params);
}

QString estimatesInvoiceText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_invoices."_s + key, fallback);
}

} // namespace

EstimatesPage::EstimatesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                             DetailOpener openDetail, QWidget *parent)
    : SalesListPage(std::move(ctx), std::move(key), repo, parent),
      _openDetail(openDetail ? std::move(openDetail) : DetailOpener(openEstimateDetail))
{
    setObjectName(u"estimatesPage"_s);
    // Chip 0 stands for all estimates. The other two take their labels from estimateStatusLabel(),
    // so a chip reads like the badge in its rows.
    QList<SalesChip> chips{{0, estimatesText(u"tat_ca"_s, u"Tất cả"_s), false}};
    for (const qint64 code : {1, 3})
        chips.append({code, estimateStatusLabel(code), true});
    setUp({.title = estimatesText(u"bao_gia"_s, u"Báo giá"_s),
           .createLabel = estimatesText(u"tao_bao_gia"_s, u"Tạo báo giá"_s),
           .searchHint = estimatesText(u"tim_kiem"_s, u"Tìm báo giá..."_s),
           .emptyText = estimatesText(u"khong_co_bao_gia"_s, u"Không tìm thấy báo giá nào"_s),
           .objectPrefix = u"estimate"_s},
          std::move(chips), estimateKind());
    // Comes last: by now the opener, the texts and the chips are in place.
    start();
}

EstimatesPage::~EstimatesPage()
{
    _life.end();
}

QCoro::Task<CrmPage> EstimatesPage::fetch(qint64 page, QString query, qint64 status)
{
    return repo().estimates(page, std::move(query), status);
}

// The order must match cells(), which fills the first six columns; the seventh has no heading and
// gets no cell there.
QList<WebCol> EstimatesPage::columns() const
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {estimatesText(u"so_bao_gia"_s, u"Số báo giá"_s), 2},
        {estimatesInvoiceText(u"khach_hang"_s, u"Khách hàng"_s), 4},
        {estimatesInvoiceText(u"ngay_lap"_s, u"Ngày lập"_s), 2},
        {estimatesText(u"ngay_het_han"_s, u"Ngày hết hạn"_s), 2},
        {estimatesInvoiceText(u"tong_tien"_s, u"Tổng tiền"_s), 2, right},
        {t(u"admin.app.crm_tasks.trang_thai"_s, u"Trạng thái"_s), 3},
        {{}, 3},
    };
}

QList<WebCell> EstimatesPage::cells(const json::object &row) const
{
    QString client = asStr(member(row, "client_name"));
    if (client.isEmpty())
        client = u"-"_s;
    // A row without a readable status shows the draft badge, and rowEditable() treats it as a
    // draft too.
    const qint64 code = estimateStatusCode(member(row, "status"));
    return {
        WebCell::plain(asStr(member(row, "number")), AppColor::primary, QFont::Bold),
        WebCell(client),
        WebCell(asStr(member(row, "date"))),
        WebCell(asStr(member(row, "expiry_date"))),
        WebCell(salesAmount(amountOrZero(member(row, "total")))),
        WebCell::badge(estimateStatusLabel(code), estimateStatusColor(code)),
    };
}

// The same test as on the detail page, so a converted estimate is closed to editing in both
// places.
bool EstimatesPage::rowEditable(const json::object &row) const
{
    return estimateStatusCode(member(row, "status")) != 3;
}

void EstimatesPage::view(const json::object &row)
{
    // The opener's task yields true when the estimate was changed or deleted, which is what
    // decides about the reload.
    reloadWhen(_openDetail(this, repo(), ctx(), asInt(member(row, "id")).value_or(0)));
}
