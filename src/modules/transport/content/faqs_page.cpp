/*
 * Supplies what is particular to the question list, while RecordPage runs the page itself.
 * faqsDescription() gives the texts, the permission and the JSON keys; the overrides load and
 * delete through the repository, turn a record into cells and open the form.
 */
#include "modules/transport/content/faqs_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "modules/transport/content/clipped_text.h"
#include "modules/transport/content/faq_form_dialog.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// A function rather than a constant, so the texts are looked up when a page is made. The four
// columns must keep the order of the four cells that cells() returns.
RecordPageDescription faqsDescription()
{
    return {
        .objectName = u"transportFaqsPage"_s,
        .title = t(u"admin.app.transport_faqs.title"_s, u"FAQ"_s),
        .addText = t(u"admin.app.transport_faqs.them"_s, u"Thêm FAQ"_s),
        .permission = u"transport.cms.manage"_s,
        .listKey = "faqs",
        .columns = {{t(u"admin.app.transport_faqs.cau_hoi"_s, u"Câu hỏi"_s), 3},
                    {customersText(u"loai"_s, u"Loại"_s), 1},
                    {t(u"admin.app.transport_services.thu_tu"_s, u"Thứ tự"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = t(u"admin.app.transport_faqs.xoa_title"_s, u"Xoá FAQ?"_s),
        .deleteNameKey = "question",
    };
}

} // namespace

TransportFaqsPage::TransportFaqsPage(ModuleContext ctx, QString key, TransportRepository &repo,
                                     QWidget *parent)
    : RecordPage(std::move(ctx), repo, faqsDescription(), parent), _key(std::move(key))
{
    // Called here and not in the base constructor, because during that one the overrides of this
    // class are not yet in effect.
    start();
}

QCoro::Task<boost::json::object> TransportFaqsPage::loadAnswer()
{
    return _repo->transportFaqs();
}

QCoro::Task<boost::json::object> TransportFaqsPage::deleteRecord(qint64 id)
{
    return _repo->deleteTransportFaq(id);
}

// A question without an answer gets a plain cell with no second line, and an empty category shows
// as "-".
WebRow TransportFaqsPage::cells(const boost::json::object &r) const
{
    const QString group = asStr(member(r, "category"));
    return {nameWithClippedLine(asStr(member(r, "question")), asStr(member(r, "answer"))),
            WebCell(group.isEmpty() ? u"-"_s : group), WebCell(asStr(member(r, "sort_order"))),
            activeBadge(r)};
}

// No record opens the form for a new entry; a given one is moved into the form for editing.
QCoro::Task<DialogEnd> TransportFaqsPage::openForm(std::optional<boost::json::object> record)
{
    return openSavingDialog(new FaqFormDialog(*_repo, std::move(record), this));
}

} // namespace transport
