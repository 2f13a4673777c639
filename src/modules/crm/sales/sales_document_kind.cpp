/*
 * Hands out one constant table per document kind, holding text keys, a rights prefix, pointers to
 * CrmRepository methods, a form opener and a formatter for the delete question. The tables keep no
 * repository and no record: a caller such as SalesListPage keeps the table's address and calls
 * through the pointers on its own repository. A null pointer or an empty text marks a step the
 * kind lacks, so callers test those pointers before use. The helpers in the unnamed namespace turn
 * a record into question parameters, and the name they emit has to match the placeholder in that
 * kind's deleteQuestion.
 */
#include "modules/crm/sales/sales_document_kind.h"

#include "core/base/json_utils.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/contracts/contract_form.h"
#include "modules/crm/sales/credit_notes/credit_note_form.h"
#include "modules/crm/sales/estimate_form.h"
#include "modules/crm/sales/invoice_form.h"

using namespace Qt::StringLiterals;

namespace {

// The question names the document by its number, quoted as text.
TParams numberAsText(const json::object &record)
{
    // For a record numbered "A-12" the estimate question reads: Xóa báo giá "A-12"? The key here
    // must stay equal to the {number} placeholder.
    return {{u"number"_s, toJson(asStr(member(record, "number")))}};
}

// The question names the credit note by its integer number, 0 without one.
TParams numberAsInteger(const json::object &record)
{
    // A number of 7 asks "Xóa phiếu ghi có 7?". One that asInt cannot read still yields a
    // question, with 0 in it.
    return {{u"number"_s, json::value(asInt(member(record, "number")).value_or(0))}};
}

TParams subjectAsText(const json::object &record)
{
    // Contracts and proposals are named by subject, so their questions carry {subject} instead of
    // {number}.
    return {{u"subject"_s, toJson(asStr(member(record, "subject")))}};
}

} // namespace

const SalesDocumentKind &estimateKind()
{
    // A function-local static is built on the first call and lives to the end of the program, so
    // its address may be kept. The texts prefix ends in a dot because text() joins it to the key
    // as is, giving "admin.app.crm_estimates.da_xoa"; the rights prefix has none because callers
    // add ".edit" with its own dot.
    static const SalesDocumentKind kind{
        .texts = u"admin.app.crm_estimates."_s,
        .rights = u"crm.estimates"_s,
        .record = "estimate",
        .title = {u"bao_gia"_s, u"Báo giá"_s},
        .detailName = u"estimateDetailPage"_s,
        .read = &CrmRepository::estimate,
        .lookups = &CrmRepository::estimateLookups,
        .remove = &CrmRepository::deleteEstimate,
        .form = showEstimateForm,
        .send = &CrmRepository::sendEstimate,
        .deleteTitle = {u"xoa_bao_gia"_s, u"Xóa báo giá"_s},
        .deleteQuestion = {u"xoa_bao_gia_hoi"_s, u"Xóa báo giá \"{number}\"?"_s},
        .questionParams = numberAsText,
        .deleted = {u"da_xoa"_s, u"Đã xóa báo giá."_s},
        .created = {u"da_tao"_s, u"Đã tạo báo giá."_s},
        .sent = {u"da_gui"_s, u"Đã gửi báo giá cho khách hàng."_s},
    };
    return kind;
}

const SalesDocumentKind &invoiceKind()
{
    // Keys such as da_xoa and da_tao recur in other kinds; only the texts prefix keeps them apart.
    static const SalesDocumentKind kind{
        .texts = u"admin.app.crm_invoices."_s,
        .rights = u"crm.invoices"_s,
        .record = "invoice",
        .title = {u"hoa_don"_s, u"Hóa đơn"_s},
        .detailName = u"invoiceDetailPage"_s,
        .read = &CrmRepository::invoice,
        .lookups = &CrmRepository::invoiceLookups,
        .remove = &CrmRepository::deleteInvoice,
        .form = showInvoiceForm,
        .send = &CrmRepository::sendInvoice,
        .deleteTitle = {u"xoa_hoa_don"_s, u"Xóa hóa đơn"_s},
        .deleteQuestion = {u"xoa_hoa_don_hoi"_s, u"Xóa hóa đơn \"{number}\"?"_s},
        .questionParams = numberAsText,
        .deleted = {u"da_xoa"_s, u"Đã xóa hóa đơn."_s},
        .created = {u"da_tao"_s, u"Đã tạo hóa đơn."_s},
        .sent = {u"da_gui"_s, u"Đã gửi hóa đơn cho khách hàng."_s},
    };
    return kind;
}

const SalesDocumentKind &creditNoteKind()
{
    // The null send and the empty sent text belong together: with no sending step there is no
    // message to show after it. Calling through the null member pointer would be undefined
    // behaviour.
    static const SalesDocumentKind kind{
        .texts = u"admin.app.crm_credit_notes."_s,
        .rights = u"crm.credit_notes"_s,
        .record = "credit_note",
        .title = {u"ghi_co"_s, u"Ghi có"_s},
        .detailName = u"creditNoteDetailPage"_s,
        .read = &CrmRepository::creditNote,
        .lookups = &CrmRepository::creditNoteLookups,
        .remove = &CrmRepository::deleteCreditNote,
        .form = showCreditNoteForm,
        .send = nullptr,
        .deleteTitle = {u"xoa_phieu"_s, u"Xóa phiếu ghi có"_s},
        .deleteQuestion = {u"xoa_phieu_hoi"_s, u"Xóa phiếu ghi có {number}?"_s},
        .questionParams = numberAsInteger,
        .deleted = {u"da_xoa"_s, u"Đã xóa phiếu ghi có."_s},
        .created = {u"da_tao"_s, u"Đã tạo phiếu ghi có."_s},
        .sent = {},
    };
    return kind;
}

const SalesDocumentKind &contractKind()
{
    // The delete texts speak of moving the contract to the trash, unlike the other kinds, which
    // speak of deleting. The question needs subjectAsText, since number parameters would leave
    // {subject} unfilled.
    static const SalesDocumentKind kind{
        .texts = u"admin.app.crm_contracts."_s,
        .rights = u"crm.contracts"_s,
        .record = "contract",
        .title = {u"hop_dong"_s, u"Hợp đồng"_s},
        .detailName = u"contractDetailPage"_s,
        .read = &CrmRepository::contract,
        .lookups = &CrmRepository::contractLookups,
        .remove = &CrmRepository::deleteContract,
        .form = showContractForm,
        .send = &CrmRepository::sendContract,
        .deleteTitle = {u"xoa_hop_dong"_s, u"Xóa hợp đồng"_s},
        .deleteQuestion = {u"xoa_hop_dong_hoi"_s,
                           u"Chuyển hợp đồng \"{subject}\" vào thùng rác?"_s},
        .questionParams = subjectAsText,
        .deleted = {u"da_xoa"_s, u"Đã chuyển hợp đồng vào thùng rác."_s},
        .created = {u"da_tao"_s, u"Đã tạo hợp đồng."_s},
        .sent = {u"da_gui"_s, u"Đã gửi hợp đồng cho khách hàng."_s},
    };
    return kind;
}

const SalesDocumentKind &proposalKind()
{
    // With lookups and form null, SalesListPage::fetchLookups() yields no request, and its edit()
    // and add() return at once. The created text is therefore empty.
    static const SalesDocumentKind kind{
        .texts = u"admin.app.crm_proposals."_s,
        .rights = u"crm.proposals"_s,
        .record = "proposal",
        .title = {u"de_xuat"_s, u"Đề xuất"_s},
        .detailName = u"proposalDetailPage"_s,
        .read = &CrmRepository::proposal,
        .lookups = nullptr,
        .remove = &CrmRepository::deleteProposal,
        .form = nullptr,
        .send = nullptr,
        .deleteTitle = {u"xoa_de_xuat"_s, u"Xóa đề xuất"_s},
        .deleteQuestion = {u"xoa_de_xuat_hoi"_s, u"Xóa đề xuất \"{subject}\"?"_s},
        .questionParams = subjectAsText,
        .deleted = {u"da_xoa"_s, u"Đã xóa đề xuất."_s},
        .created = {},
        .sent = {},
    };
    return kind;
}
