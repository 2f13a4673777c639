/*
 * Lists proposals and holds the status labels and colours that the detail page uses too. The
 * constructor makes one chip for all proposals and one for each status that can be chosen, hands
 * them to the list frame and starts it. fetch() passes page, query and status on to the
 * repository, and columns() and cells() describe the table by position, so their orders must
 * agree. view() opens a row's proposal and gives the opener's task to the frame.
 */
#include "modules/crm/sales/proposals/proposals_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/proposals/proposal_detail_page.h"
#include "modules/crm/sales/sales_document_kind.h"
#include "modules/crm/sales/sales_format.h"

using namespace Qt::StringLiterals;

namespace {

QString proposalsText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_proposals."_s + key, fallback, params);
}

QString proposalsDash(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

} // namespace

qint64 proposalStatusCode(const json::value &status)
{
    return asInt(status).value_or(1);
}

QString proposalStatusLabel(qint64 code)
{
    switch (code) {
    case 2:
        return proposalsText(u"da_gui"_s, u"Đã gửi"_s);
    case 5:
        return proposalsText(u"tu_choi"_s, u"Từ chối"_s);
    case 6:
        return proposalsText(u"chap_nhan"_s, u"Chấp nhận"_s);
    default:
        return proposalsText(u"ban_nhap"_s, u"Bản nháp"_s);
    }
}

QColor proposalStatusColor(qint64 code)
{
    switch (code) {
    case 5:
        return AppColor::danger;
    case 6:
        return AppColor::success;
    // A sent proposal (2) shares this neutral colour with drafts and unknown codes, so only the
    // label tells them apart.
    default:
        return AppColor::secondary;
    }
}

// An empty openDetail falls back to openProposalDetail(). The test in the conditional is evaluated
// before the move, so the function is still whole when it is checked.
ProposalsPage::ProposalsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                             DetailOpener openDetail, QWidget *parent)
    : SalesListPage(std::move(ctx), std::move(key), repo, parent),
      _openDetail(openDetail ? std::move(openDetail) : DetailOpener(openProposalDetail))
{
    setObjectName(u"proposalsPage"_s);
    // Code 0 is not in kProposalStatusChoices, so the chip for all proposals cannot clash with a
    // real status.
    QList<SalesChip> chips{{0, proposalsText(u"tat_ca"_s, u"Tất cả"_s), false}};
    for (const qint64 code : kProposalStatusChoices)
        chips.append({code, proposalStatusLabel(code), true});
    setUp({.title = proposalsText(u"de_xuat"_s, u"Đề xuất"_s),
           .searchHint = proposalsText(u"tim_kiem"_s, u"Tìm đề xuất..."_s),
           .emptyText = proposalsText(u"khong_co_de_xuat"_s, u"Không tìm thấy đề xuất nào"_s),
           .objectPrefix = u"proposal"_s},
          std::move(chips), proposalKind());
    // Comes last, once the chips and texts are set and the overrides of this class can be reached.
    start();
}

ProposalsPage::~ProposalsPage()
{
    _life.end();
}

QCoro::Task<CrmPage> ProposalsPage::fetch(qint64 page, QString query, qint64 status)
{
    return repo().proposals(page, std::move(query), status);
}

QList<WebCol> ProposalsPage::columns() const
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Seven columns against the six cells that cells() returns: the last one has no caption and
    // gets no content here.
    return {
        {proposalsText(u"chu_de"_s, u"Chủ đề"_s), 4},
        {t(u"admin.app.crm_invoices.khach_hang"_s, u"Khách hàng"_s), 3},
        {t(u"admin.app.crm_invoices.ngay_lap"_s, u"Ngày lập"_s), 2},
        {proposalsText(u"mo_den"_s, u"Mở đến"_s), 2},
        {t(u"admin.app.crm_invoices.tong_tien"_s, u"Tổng tiền"_s), 2, right},
        {t(u"admin.app.crm_tasks.trang_thai"_s, u"Trạng thái"_s), 3},
        {{}, 2},
    };
}

QList<WebCell> ProposalsPage::cells(const json::object &row) const
{
    const qint64 code = proposalStatusCode(member(row, "status"));
    auto *subject = new ElidedLabel(asStr(member(row, "subject")),
                                    {.color = AppColor::primary, .weight = QFont::Bold});
    subject->setObjectName(u"proposalSubject"_s);
    subject->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // An empty client or end date shows as "-", while the creation date is shown as it stands.
    return {
        WebCell::widget(subject),
        WebCell(proposalsDash(asStr(member(row, "client_name")))),
        WebCell(asStr(member(row, "date"))),
        WebCell(proposalsDash(asStr(member(row, "open_till")))),
        WebCell(salesAmount(amountOrZero(member(row, "total")))),
        WebCell::badge(proposalStatusLabel(code), proposalStatusColor(code)),
    };
}

void ProposalsPage::view(const json::object &row)
{
    // The task is passed on without being awaited here; its true result means that the row on
    // screen is out of date.
    reloadWhen(_openDetail(this, repo(), ctx(), asInt(member(row, "id")).value_or(0)));
}
