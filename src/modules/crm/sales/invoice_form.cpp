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

QCoro::Task<std::optional<json::object>> showInvoiceForm(QWidget *context, CrmRepository &repo,
                                                         json::object lookups,
                                                         std::optional<json::object> invoice,
                                                         std::optional<json::object> detail)
{
    // The detail's own record wins over the caller's copy; the lines are the detail's.
    std::optional<json::object> document = invoice;
    QList<json::object> items;
    if (detail) {
        if (const json::object *stored = member(*detail, "invoice").if_object())
            document = *stored;
        items = asList(member(*detail, "items"));
    }
    const bool editing = invoice.has_value();
    // The id that is written to is the caller's invoice's.
    if (document && invoice)
        (*document)["id"] = member(*invoice, "id");
    auto *form =
        new InvoiceForm(repo, lookups, std::move(document), std::move(items), editing, context);
    co_return co_await openDocumentForm(form);
}
