/*
 * Supplies a shared list page with what is particular to invoices. The constructor hands over the
 * texts and status chips and then starts the page. After that the overrides turn a page number,
 * query and status into a repository call, and each returned row into cells. Opening a row runs
 * the stored opener, whose result goes to reloadWhen(). Column headings and cells are matched by
 * position, so columns() and cells() must change together.
 */
#include "modules/crm/sales/invoices_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/crm/sales/invoice_form.h"
#include "modules/crm/sales/sales_document_kind.h"
#include "modules/crm/sales/sales_format.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString invoicesText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_invoices."_s + key, fallback, params);
}

QWidget *invoicesDueCell(const QString &due, bool overdue)
{
    // The badge stands under the date, so neither is cut in a narrow column.
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *text = new QLabel(due);
    text->setObjectName(u"dueDateText"_s);
    text->setTextFormat(Qt::PlainText);
    column->addWidget(text, 0, Qt::AlignLeft);
    if (overdue) {
        auto *badge = new WebBadge(invoicesText(u"qua_han"_s, u"Quá hạn"_s), AppColor::danger);
        badge->setObjectName(u"overdueBadge"_s);
        column->addWidget(badge, 0, Qt::AlignLeft);
    }
    return cell;
}

} // namespace

// An empty `openDetail` is replaced by openInvoiceDetail here, so view() can call the stored
// opener without a check; calling an empty std::function would throw.
InvoicesPage::InvoicesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                           DetailOpener openDetail, QWidget *parent)
    : SalesListPage(std::move(ctx), std::move(key), repo, parent),
      _openDetail(openDetail ? std::move(openDetail) : DetailOpener(openInvoiceDetail))
{
    setObjectName(u"invoicesPage"_s);
    QList<SalesChip> chips{{0, invoicesText(u"tat_ca"_s, u"Tất cả"_s), false}};
    // The codes stand in display order, not numeric order: after the chip for 0 come 1, 4, 3 and
    // 5.
    for (const qint64 code : {1, 4, 3, 5})
        chips.append({code, invoiceStatusLabel(code), true});
    setUp({.title = invoicesText(u"hoa_don"_s, u"Hóa đơn"_s),
           .createLabel = invoicesText(u"tao_hoa_don"_s, u"Tạo hóa đơn"_s),
           .searchHint = invoicesText(u"tim_kiem"_s, u"Tìm hóa đơn..."_s),
           .emptyText = invoicesText(u"khong_co_hoa_don"_s, u"Không tìm thấy hóa đơn nào"_s),
           .objectPrefix = u"invoice"_s},
          std::move(chips), invoiceKind());
    // Started here, after setUp(): virtual calls made from the base constructor would not reach
    // this class's overrides.
    start();
}

InvoicesPage::~InvoicesPage()
{
    // Ended in this body, before _openDetail and then the base part are destroyed.
    _life.end();
}

QCoro::Task<CrmPage> InvoicesPage::fetch(qint64 page, QString query, qint64 status)
{
    // The repository takes the query before the page, the reverse of this method's own order.
    return repo().invoices(std::move(query), page, status);
}

QList<WebCol> InvoicesPage::columns() const
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Seven columns against six cells: the last, untitled one gets nothing from cells().
    return {
        {invoicesText(u"so_hoa_don"_s, u"Số hóa đơn"_s), 2},
        {invoicesText(u"khach_hang"_s, u"Khách hàng"_s), 4},
        {invoicesText(u"ngay_lap"_s, u"Ngày lập"_s), 2},
        {invoicesText(u"ngay_het_han"_s, u"Ngày hết hạn"_s), 2},
        {invoicesText(u"tong_tien"_s, u"Tổng tiền"_s), 2, right},
        {t(u"admin.app.crm_tasks.trang_thai"_s, u"Trạng thái"_s), 3},
        {{}, 3},
    };
}

QList<WebCell> InvoicesPage::cells(const json::object &row) const
{
    QString client = asStr(member(row, "client_name"));
    if (client.isEmpty())
        client = u"-"_s;
    const qint64 code = invoiceStatusCode(member(row, "status"));
    // Whether an invoice is overdue is read from the row, not worked out from the due date.
    const json::value &overdue = member(row, "overdue");
    return {
        WebCell::plain(asStr(member(row, "number")), AppColor::primary, QFont::Bold),
        WebCell(client),
        WebCell(asStr(member(row, "date"))),
        WebCell::widget(invoicesDueCell(asStr(member(row, "due_date")), isJsonTrue(overdue))),
        WebCell(salesAmount(amountOrZero(member(row, "total")))),
        WebCell::badge(invoiceStatusLabel(code), invoiceStatusColor(code)),
    };
}

void InvoicesPage::view(const json::object &row)
{
    reloadWhen(_openDetail(this, repo(), ctx(), asInt(member(row, "id")).value_or(0)));
}
