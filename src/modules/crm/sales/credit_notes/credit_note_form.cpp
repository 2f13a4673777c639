/*
 * Fits the shared document form to credit notes: a constant bundles the kind's name, its texts and
 * the repository calls that create and update, and showCreditNoteForm passes it on with the
 * caller's data. The status label and colour also live here, for the list and the detail page to
 * share.
 */
#include "modules/crm/sales/credit_notes/credit_note_form.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/document_form.h"

using namespace Qt::StringLiterals;

namespace {

QString creditNoteFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_credit_notes."_s + key, fallback);
}

// `editing` changes only the title; the other texts serve both a new and an existing note.
DocumentFormTexts creditNoteFormTexts(bool editing)
{
    return {.objectPrefix = u"creditNoteForm"_s,
            .title = editing ? creditNoteFormText(u"sua_phieu"_s, u"Sửa phiếu ghi có"_s)
                             : creditNoteFormText(u"tao_phieu"_s, u"Tạo phiếu ghi có"_s),
            .dateLabel = t(u"admin.app.crm_invoices.ngay_lap"_s, u"Ngày lập"_s),
            .noLinesText = creditNoteFormText(u"can_it_nhat_mot_dong"_s,
                                              u"Phiếu ghi có cần ít nhất một dòng."_s),
            .clientHint = t(u"admin.app.crm_estimates.chon_khach_hang"_s, u"Chọn khách hàng"_s),
            .referenceLabel = creditNoteFormText(u"so_tham_chieu"_s, u"Số tham chiếu"_s)};
}

// The texts are given as a function, so t() runs when the form asks for them and not while this
// constant is initialised.
const DocumentFormKind kCreditNoteForm{"credit_note", creditNoteFormTexts,
                                       &CrmRepository::createCreditNote,
                                       &CrmRepository::updateCreditNote};

} // namespace

QString creditNoteStatusLabel(qint64 status)
{
    if (status == 1)
        return creditNoteFormText(u"dang_mo"_s, u"Đang mở"_s);
    return creditNoteFormText(u"da_dong"_s, u"Đã đóng"_s);
}

// Must stay in step with creditNoteStatusLabel: 1 alone counts as open in both.
QColor creditNoteStatusColor(qint64 status)
{
    return status == 1 ? AppColor::success : AppColor::secondary;
}

// Not a coroutine itself: it moves its arguments on and returns the form's own task. The kind it
// passes is a constant that lives as long as the program.
QCoro::Task<DocumentFormEnd> showCreditNoteForm(QWidget *context, CrmRepository &repo,
                                                json::object lookups,
                                                std::optional<json::object> creditNote,
                                                std::optional<json::object> detail)
{
    return showDocumentForm(context, repo, std::move(lookups), std::move(creditNote),
                            std::move(detail), kCreditNoteForm);
}
