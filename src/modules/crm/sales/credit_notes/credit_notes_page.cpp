/*
 * Fills the shared sales list with credit notes: the constructor passes texts, chips and the
 * credit note kind to setUp and then calls start, while the overrides supply the request, the
 * headings, the cells and the opening of a row. A chip's number goes to the server unchanged as
 * the status. Status names and colours come from the credit note form's functions, so chips,
 * badges and the detail page agree.
 */
#include "modules/crm/sales/credit_notes/credit_notes_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/credit_notes/credit_note_detail_page.h"
#include "modules/crm/sales/credit_notes/credit_note_form.h"
#include "modules/crm/sales/sales_document_kind.h"
#include "modules/crm/sales/sales_format.h"

using namespace Qt::StringLiterals;

namespace {

QString creditNotesText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_credit_notes."_s + key, fallback, params);
}

QString creditNotesInvoiceText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_invoices."_s + key, fallback);
}

} // namespace

// An empty `openDetail` is replaced by openCreditNoteDetail, so view can call _openDetail without
// testing it.
CreditNotesPage::CreditNotesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                                 DetailOpener openDetail, QWidget *parent)
    : SalesListPage(std::move(ctx), std::move(key), repo, parent),
      _openDetail(openDetail ? std::move(openDetail) : DetailOpener(openCreditNoteDetail))
{
    setObjectName(u"creditNotesPage"_s);
    // The numbers are the values that fetch sends: 0 for all, 1 for open and 2 for closed.
    // Renumbering a chip would change what is asked of the server.
    QList<SalesChip> chips{{0, t(u"admin.app.crm_contracts.tat_ca"_s, u"Tất cả"_s), false},
                           {1, creditNoteStatusLabel(1), false},
                           {2, creditNoteStatusLabel(2), false}};
    setUp({.title = creditNotesText(u"ghi_co"_s, u"Ghi có"_s),
           .createLabel = creditNotesText(u"tao_phieu"_s, u"Tạo phiếu ghi có"_s),
           .searchHint = creditNotesText(u"tim_kiem"_s, u"Tìm phiếu ghi có..."_s),
           .emptyText = creditNotesText(u"khong_co"_s, u"Không tìm thấy phiếu ghi có nào"_s),
           .objectPrefix = u"creditNote"_s},
          std::move(chips), creditNoteKind());
    // Comes after setUp has the chips and the kind, and in this constructor so that virtual calls
    // reach the overrides below.
    start();
}

CreditNotesPage::~CreditNotesPage()
{
    // Ended while this class's members still exist, before the base destructor runs.
    _life.end();
}

QCoro::Task<CrmPage> CreditNotesPage::fetch(qint64 page, QString query, qint64 status)
{
    return repo().creditNotes(page, std::move(query), status);
}

QList<WebCol> CreditNotesPage::columns() const
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The order must match cells(), which gives five cells for these six columns: the last has
    // neither a heading nor a cell.
    return {
        {creditNotesText(u"so_phieu"_s, u"Số phiếu"_s), 2},
        {creditNotesInvoiceText(u"khach_hang"_s, u"Khách hàng"_s), 3},
        {creditNotesText(u"ngay_lap"_s, u"Ngày lập"_s), 2},
        {creditNotesInvoiceText(u"tong_cong"_s, u"Tổng cộng"_s), 2, right},
        {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2},
        {{}, 3},
    };
}

QList<WebCell> CreditNotesPage::cells(const json::object &row) const
{
    QString client = asStr(member(row, "client_name"));
    if (client.isEmpty())
        client = u"-"_s;
    // A number that does not read as an integer leaves the prefix alone: "CN-" with 12 gives
    // "CN-12", without it "CN-".
    const std::optional<qint64> number = asInt(member(row, "number"));
    // An unreadable status becomes 0 and is shown as closed, although the chip for closed notes
    // asks for 2.
    const qint64 code = asInt(member(row, "status")).value_or(0);
    return {
        WebCell::plain(asStr(member(row, "prefix")) +
                           (number ? QString::number(*number) : QString()),
                       AppColor::primary, QFont::Bold),
        WebCell(client),
        WebCell(asStr(member(row, "date"))),
        WebCell(salesAmount(amountOrZero(member(row, "total")))),
        WebCell::badge(creditNoteStatusLabel(code), creditNoteStatusColor(code)),
    };
}

void CreditNotesPage::view(const json::object &row)
{
    // The opener's task yields true when the note was changed or deleted, and reloadWhen takes
    // that answer. An unreadable id is passed on as 0.
    reloadWhen(_openDetail(this, repo(), ctx(), asInt(member(row, "id")).value_or(0)));
}
