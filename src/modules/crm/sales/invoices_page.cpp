#include "modules/crm/sales/invoices_page.h"

#include "core/app_theme.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/list_frame.h"
#include "core/notices.h"
#include "core/request_notice.h"
#include "core/web_badge.h"
#include "core/web_table.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/crm/sales/invoice_form.h"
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

InvoicesPage::InvoicesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                           DetailOpener openDetail, QWidget *parent)
    : SalesListPage(std::move(ctx), std::move(key), repo, parent),
      _openDetail(openDetail ? std::move(openDetail) : DetailOpener(openInvoiceDetail))
{
    setObjectName(u"invoicesPage"_s);
    QList<SalesChip> chips{{0, invoicesText(u"tat_ca"_s, u"Tất cả"_s), false}};
    for (const qint64 code : {1, 4, 3, 5})
        chips.append({code, invoiceStatusLabel(code), true});
    setUp({.title = invoicesText(u"hoa_don"_s, u"Hóa đơn"_s),
           .createLabel = invoicesText(u"tao_hoa_don"_s, u"Tạo hóa đơn"_s),
           .searchHint = invoicesText(u"tim_kiem"_s, u"Tìm hóa đơn..."_s),
           .emptyText = invoicesText(u"khong_co_hoa_don"_s, u"Không tìm thấy hóa đơn nào"_s),
           .objectPrefix = u"invoice"_s},
          std::move(chips), u"crm.invoices"_s);
    start();
}

InvoicesPage::~InvoicesPage()
{
    _life.end();
}

QCoro::Task<CrmPage> InvoicesPage::fetch(qint64 page, QString query, qint64 status)
{
    return repo().invoices(std::move(query), page, status);
}

std::optional<QCoro::Task<json::object>> InvoicesPage::fetchLookups()
{
    return repo().invoiceLookups();
}

QList<WebCol> InvoicesPage::columns() const
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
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
    const json::value &overdue = member(row, "overdue");
    return {
        WebCell::plain(asStr(member(row, "number")), AppColor::primary, QFont::Bold),
        WebCell(client),
        WebCell(asStr(member(row, "date"))),
        WebCell::widget(invoicesDueCell(asStr(member(row, "due_date")),
                                        isJsonTrue(overdue))),
        WebCell(salesAmount(salesNumber(member(row, "total")))),
        WebCell::badge(invoiceStatusLabel(code), invoiceStatusColor(code)),
    };
}

void InvoicesPage::view(const json::object &row)
{
    reloadWhen(_openDetail(this, repo(), ctx(), asInt(member(row, "id")).value_or(0)));
}

QCoro::Task<> InvoicesPage::edit(json::object row)
{
    if (!lookups() || !_can(u"crm.invoices.edit"_s))
        co_return;
    const std::optional<qint64> id = asInt(member(row, "id"));
    if (!id)
        co_return;
    auto alive = _life.watch();
    const json::object lookupsNow = *lookups();
    // A failed read is shown as any failed action is.
    auto detailRequest = repo().invoice(*id);
    const std::optional<json::object> detail =
        co_await answerOrNotice(this, alive, std::move(detailRequest));
    if (!detail || alive.expired())
        co_return;
    std::optional<json::object> invoiceArg = row;
    std::optional<json::object> detailArg = detail;
    const DocumentFormEnd end =
        co_await showInvoiceForm(this, repo(), lookupsNow, invoiceArg, detailArg);
    if ((end.saved || end.unconfirmed) && !alive.expired())
        _load();
}

QCoro::Task<> InvoicesPage::remove(json::object row)
{
    const std::optional<qint64> id = rowId(row);
    if (!id)
        co_return;
    const QString title = invoicesText(u"xoa_hoa_don"_s, u"Xóa hóa đơn"_s);
    const QString message = invoicesText(u"xoa_hoa_don_hoi"_s, u"Xóa hóa đơn \"{number}\"?"_s,
                                         {{u"number"_s, toJson(asStr(member(row, "number")))}});
    CrmRepository *r = &repo();
    co_await deleteAndReload(
        title, message, id, [r](qint64 invoiceId) { return r->deleteInvoice(invoiceId); },
        invoicesText(u"da_xoa"_s, u"Đã xóa hóa đơn."_s));
}

QCoro::Task<> InvoicesPage::add()
{
    if (!lookups())
        co_return;
    auto alive = _life.watch();
    const json::object lookupsNow = *lookups();
    std::optional<json::object> none;
    const DocumentFormEnd end = co_await showInvoiceForm(this, repo(), lookupsNow, none, none);
    if (alive.expired() || !(end.saved || end.unconfirmed))
        co_return;
    if (end.saved)
        showSnack(this, invoicesText(u"da_tao"_s, u"Đã tạo hóa đơn."_s));
    _load();
}
