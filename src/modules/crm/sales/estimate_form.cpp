/*
 * Describes the estimate to the shared document form and opens it. Texts, JSON keys, the default
 * validity and the two repository calls are gathered in kEstimateForm; showEstimateForm() adds no
 * logic and passes its arguments on with it.
 */
#include "modules/crm/sales/estimate_form.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/document_form.h"

using namespace Qt::StringLiterals;

namespace {

// Opened on 1 March, a new estimate is offered 31 March as its expiry date.
constexpr int kEstimateValidDays = 30;

QString estimateFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_estimates."_s + key, fallback);
}

// The expiry date is read as `expiry_date` but written as `expirydate`, so the two keys must not
// be merged.
DocumentFormTexts estimateFormTexts(bool editing)
{
    return {.objectPrefix = u"estimateForm"_s,
            .title = editing ? estimateFormText(u"sua_bao_gia"_s, u"Sửa báo giá"_s)
                             : estimateFormText(u"tao_bao_gia"_s, u"Tạo báo giá"_s),
            .dateLabel = t(u"admin.app.crm_invoices.ngay_lap"_s, u"Ngày lập"_s),
            .dueLabel = estimateFormText(u"ngay_het_han"_s, u"Ngày hết hạn"_s),
            .dueReadKey = u"expiry_date"_s,
            .dueWriteKey = u"expirydate"_s,
            .noLinesText =
                estimateFormText(u"can_it_nhat_mot_dong"_s, u"Báo giá cần ít nhất một dòng."_s),
            .dueDefaultDays = kEstimateValidDays,
            .clientHint = estimateFormText(u"chon_khach_hang"_s, u"Chọn khách hàng"_s),
            .referenceLabel = estimateFormText(u"so_tham_chieu"_s, u"Số tham chiếu"_s),
            .termsLabel = estimateFormText(u"dieu_khoan"_s, u"Điều khoản"_s)};
}

// Holds the function and not its result, so the texts are looked up when called and not during
// static initialisation.
const DocumentFormKind kEstimateForm{"estimate", estimateFormTexts, &CrmRepository::createEstimate,
                                     &CrmRepository::updateEstimate};

} // namespace

QCoro::Task<DocumentFormEnd> showEstimateForm(QWidget *context, CrmRepository &repo,
                                              json::object lookups,
                                              std::optional<json::object> estimate,
                                              std::optional<json::object> detail)
{
    return showDocumentForm(context, repo, std::move(lookups), std::move(estimate),
                            std::move(detail), kEstimateForm);
}
