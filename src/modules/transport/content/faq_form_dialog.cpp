/*
 * Collects one question with its answer, group, position and active state, and turns the inputs
 * into the JSON body to save. The constructor fills the inputs from the given record or from an
 * empty one, so adding and editing share the same path. body() reads the inputs back, and send()
 * passes such a body to the repository together with _id.
 */
#include "modules/transport/content/faq_form_dialog.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/transport/content/service_form_dialog.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

FaqFormDialog::FaqFormDialog(TransportRepository &repo, std::optional<boost::json::object> faq,
                             QWidget *parent)
    : FormDialog(u"faqForm"_s,
                 faq ? t(u"admin.app.transport_faqs.sua_title"_s, u"Sửa FAQ"_s)
                     : t(u"admin.app.transport_faqs.them_title"_s, u"Thêm FAQ"_s),
                 520, parent),
      _repo(&repo)
{
    setCreates(!faq);
    const json::object &r = recordOrEmpty(faq);
    // Stays 0 for a new entry; send() passes the id beside the body, which doesn't contain it.
    _id = asInt(member(r, "id")).value_or(0);
    _question = plainLine(u"faqQuestion"_s, fieldText(r, "question"));
    _answer = contentLines(u"faqAnswer"_s, fieldText(r, "answer"), 4);
    _category = plainLine(u"faqCategory"_s, fieldText(r, "category"));
    _sortOrder = plainLine(u"faqSortOrder"_s, sortOrderText(r), true);
    _active = activeSwitch(startsActive(faq), u"faqActive"_s);

    QVBoxLayout *form = formColumn();
    form->addWidget(
        requiredField(t(u"admin.app.transport_faqs.cau_hoi"_s, u"Câu hỏi"_s), _question));
    form->addWidget(formField(t(u"admin.app.transport_faqs.tra_loi"_s, u"Câu trả lời"_s), _answer));
    form->addWidget(equalRow(
        {formField(t(u"admin.app.transport_faqs.nhom"_s, u"Nhóm"_s), _category),
         formField(t(u"admin.app.transport_services.thu_tu"_s, u"Thứ tự"_s), _sortOrder)}));
    form->addWidget(_active);
    form->addStretch(1);

    // Follows the order on screen, taking the group before the position that shares its row.
    chainTabs({_question, _answer, _category, _sortOrder, _active});
    _question->setFocus();
}

// Every key is sent even when its input is empty: a cleared answer goes as an empty string, not as
// a missing member. Outer blanks are trimmed from the three texts, and the switch goes as the
// number 1 or 0, not as a boolean.
boost::json::object FaqFormDialog::body() const
{
    json::object b;
    b["question"] = toJsonString(_question->text().trimmed());
    b["answer"] = toJsonString(_answer->toPlainText().trimmed());
    b["category"] = toJsonString(_category->text().trimmed());
    b["sort_order"] = wholeNumber(_sortOrder->text()).value_or(0);
    b["status"] = _active->isChecked() ? 1 : 0;
    return b;
}

QCoro::Task<boost::json::object> FaqFormDialog::send(boost::json::object body)
{
    return _repo->saveTransportFaq(std::move(body), _id);
}

} // namespace transport
