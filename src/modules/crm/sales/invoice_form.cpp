/*
 * Supplies the invoice's texts and its create and update calls to the shared document form, which
 * does the rest.
 */
#include "modules/crm/sales/invoice_form.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/document_form.h"

using namespace Qt::StringLiterals;

namespace {

QString invoiceFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_invoices."_s + key, fallback);
}

// Only the title depends on editing. The due date has two keys: it is read from due_date but sent
// as duedate, so they must not be merged.
DocumentFormTexts invoiceFormTexts(bool editing)
{
    return {.objectPrefix = u"invoiceForm"_s,
            .title = editing ? invoiceFormText(u"sua_hoa_don"_s, u"Sửa hóa đơn"_s)
                             : invoiceFormText(u"tao_hoa_don"_s, u"Tạo hóa đơn"_s),
            .dateLabel = invoiceFormText(u"ngay_lap"_s, u"Ngày lập"_s),
            .dueLabel = invoiceFormText(u"ngay_het_han"_s, u"Ngày hết hạn"_s),
            .dueReadKey = u"due_date"_s,
            .dueWriteKey = u"duedate"_s,
            .noLinesText =
                invoiceFormText(u"can_it_nhat_mot_dong"_s, u"Hóa đơn cần ít nhất một dòng."_s)};
}

// Holds the text function itself, not its result, so no translation is looked up while static
// objects are being built.
const DocumentFormKind kInvoiceForm{"invoice", invoiceFormTexts, &CrmRepository::createInvoice,
                                    &CrmRepository::updateInvoice};

} // namespace

QCoro::Task<DocumentFormEnd> showInvoiceForm(QWidget *context, CrmRepository &repo,
                                             json::object lookups,
                                             std::optional<json::object> invoice,
                                             std::optional<json::object> detail)
{
    // Returns the shared form's task directly; kInvoiceForm has static lifetime, so it stays valid
    // throughout the wait.
    return showDocumentForm(context, repo, std::move(lookups), std::move(invoice),
                            std::move(detail), kInvoiceForm);
}
