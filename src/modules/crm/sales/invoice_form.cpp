#include "modules/crm/sales/invoice_form.h"

#include "core/i18n.h"
#include "core/json_utils.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/document_form.h"

using namespace Qt::StringLiterals;

namespace {

QString invoiceFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_invoices."_s + key, fallback);
}

class InvoiceForm : public DocumentForm {
public:
    InvoiceForm(CrmRepository &repo, const json::object &lookups,
                std::optional<json::object> document, QList<json::object> items, bool editing,
                QWidget *parent)
        : DocumentForm(repo, lookups, std::move(document), std::move(items),
                       {.objectPrefix = u"invoiceForm"_s,
                        .title = editing ? invoiceFormText(u"sua_hoa_don"_s, u"Sửa hóa đơn"_s)
                                         : invoiceFormText(u"tao_hoa_don"_s, u"Tạo hóa đơn"_s),
                        .dateLabel = invoiceFormText(u"ngay_lap"_s, u"Ngày lập"_s),
                        .dueLabel = invoiceFormText(u"ngay_het_han"_s, u"Ngày hết hạn"_s),
                        .dueReadKey = u"due_date"_s,
                        .noLinesText = invoiceFormText(u"can_it_nhat_mot_dong"_s,
                                                       u"Hóa đơn cần ít nhất một dòng."_s)},
                       parent)
    {
    }

protected:
    QCoro::Task<json::object> write(std::optional<qint64> id, json::object body) override
    {
        if (id)
            return repo().updateInvoice(*id, std::move(body));
        return repo().createInvoice(std::move(body));
    }
};

} // namespace

QCoro::Task<DocumentFormEnd> showInvoiceForm(QWidget *context, CrmRepository &repo,
                                                         json::object lookups,
                                                         std::optional<json::object> invoice,
                                                         std::optional<json::object> detail)
{
    DocumentSource source = documentSource(invoice, detail, "invoice");
    const bool editing = invoice.has_value();
    auto *form = new InvoiceForm(repo, lookups, std::move(source.document), std::move(source.items),
                                 editing, context);
    co_return co_await openDocumentForm(form);
}
