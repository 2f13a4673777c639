#include "modules/crm/sales/estimate_form.h"

#include "core/i18n.h"
#include "core/json_utils.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/document_form.h"
#include "modules/crm/sales/document_lines.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kEstimateValidDays = 30;

QString estimateFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_estimates."_s + key, fallback);
}

class EstimateForm : public DocumentForm {
public:
    EstimateForm(CrmRepository &repo, const json::object &lookups,
                 std::optional<json::object> document, QList<json::object> items, bool editing,
                 QWidget *parent)
        : DocumentForm(repo, lookups, std::move(document), std::move(items),
                       {.objectPrefix = u"estimateForm"_s,
                        .title = editing ? estimateFormText(u"sua_bao_gia"_s, u"Sửa báo giá"_s)
                                         : estimateFormText(u"tao_bao_gia"_s, u"Tạo báo giá"_s),
                        .dateLabel = t(u"admin.app.crm_invoices.ngay_lap"_s, u"Ngày lập"_s),
                        .dueLabel = estimateFormText(u"ngay_het_han"_s, u"Ngày hết hạn"_s),
                        .dueReadKey = u"expiry_date"_s,
                        .noLinesText = estimateFormText(u"can_it_nhat_mot_dong"_s,
                                                        u"Báo giá cần ít nhất một dòng."_s),
                        .dueDefaultDays = kEstimateValidDays,
                        .clientHint = estimateFormText(u"chon_khach_hang"_s, u"Chọn khách hàng"_s),
                        .referenceLabel = estimateFormText(u"so_tham_chieu"_s, u"Số tham chiếu"_s),
                        .termsLabel = estimateFormText(u"dieu_khoan"_s, u"Điều khoản"_s)},
                       parent)
    {
    }

protected:
    json::object body() const override
    {
        json::object body;
        body["client_id"] = clientId();
        body["date"] = toJson(dateText());
        body["expirydate"] = toJson(dueText());
        body["currency_id"] = currencyId();
        body["reference_no"] = toJson(referenceText());
        lines()->addDiscountTo(body);
        body["clientnote"] = toJson(clientNote());
        body["adminnote"] = toJson(adminNote());
        body["terms"] = toJson(termsText());
        body["items"] = lines()->items();
        return body;
    }

    QCoro::Task<json::object> write(std::optional<qint64> id, json::object body) override
    {
        if (id)
            return repo().updateEstimate(*id, std::move(body));
        return repo().createEstimate(std::move(body));
    }
};

} // namespace

QCoro::Task<DocumentFormEnd> showEstimateForm(QWidget *context, CrmRepository &repo,
                                                          json::object lookups,
                                                          std::optional<json::object> estimate,
                                                          std::optional<json::object> detail)
{
    DocumentSource source = documentSource(estimate, detail, "estimate");
    const bool editing = estimate.has_value();
    auto *form = new EstimateForm(repo, lookups, std::move(source.document),
                                  std::move(source.items), editing, context);
    co_return co_await openDocumentForm(form);
}
