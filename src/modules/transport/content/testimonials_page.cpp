/*
 * Shows testimonials in the generic record page and opens their form. The description fixes texts,
 * permission and columns; loadAnswer() fetches the list, and cells() builds a row from a record,
 * with a text widget for the content and _stars() for the rating. Adding, editing and deleting go
 * through the repository the page was built with.
 */
#include "modules/transport/content/testimonials_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "modules/transport/content/clipped_text.h"
#include "modules/transport/content/testimonial_form_dialog.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace transport {

namespace {

QString testimonialsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_testi."_s + key, fallback);
}

// The order of the columns is the order of the values in cells(): customer, content, stars,
// status.
RecordPageDescription testimonialsDescription()
{
    return {
        .objectName = u"transportTestimonialsPage"_s,
        .title = testimonialsText(u"title"_s, u"Đánh giá khách hàng"_s),
        .addText = testimonialsText(u"them"_s, u"Thêm đánh giá"_s),
        .permission = u"transport.cms.manage"_s,
        .listKey = "testimonials",
        .columns = {{testimonialsText(u"khach"_s, u"Khách hàng"_s), 1},
                    {testimonialsText(u"noi_dung"_s, u"Nội dung"_s), 3},
                    {testimonialsText(u"sao"_s, u"Đánh giá"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = testimonialsText(u"xoa_title"_s, u"Xoá đánh giá?"_s),
        .deleteNameKey = "customer_name",
    };
}

} // namespace

TransportTestimonialsPage::TransportTestimonialsPage(ModuleContext ctx, QString key,
                                                     TransportRepository &repo, QWidget *parent)
    : RecordPage(std::move(ctx), repo, testimonialsDescription(), parent), _key(std::move(key))
{
    // Comes last, when the base and _key are ready and virtual calls reach the overrides of this
    // class.
    start();
}

QString TransportTestimonialsPage::_stars(const boost::json::object &testimonial)
{
    // Clamping first keeps the two counts adding up to five: a rating of 3 gives three filled and
    // two hollow stars, a 7 gives five and none. A 0 stays 0 here and shows five hollow stars,
    // while the form raises it to 1.
    const int filled =
        int(std::clamp<qint64>(asInt(member(testimonial, "rating")).value_or(5), 0, 5));
    return QString(filled, u'★') + QString(5 - filled, u'☆');
}

QCoro::Task<boost::json::object> TransportTestimonialsPage::loadAnswer()
{
    return _repo->transportTestimonials();
}

QCoro::Task<boost::json::object> TransportTestimonialsPage::deleteRecord(qint64 id)
{
    return _repo->deleteTransportTestimonial(id);
}

WebRow TransportTestimonialsPage::cells(const boost::json::object &r) const
{
    // Made without a parent and handed to the row through WebCell::widget() below.
    auto *content = new ClippedText(asStr(member(r, "content")), 2);
    content->setObjectName(u"testimonialContentCell"_s);
    content->setFont(kitFont(14));
    return {WebCell(asStr(member(r, "customer_name"))), WebCell::widget(content),
            WebCell::plain(_stars(r), AppColor::warning), activeBadge(r)};
}

QCoro::Task<DialogEnd>
TransportTestimonialsPage::openForm(std::optional<boost::json::object> record)
{
    return openSavingDialog(new TestimonialFormDialog(*_repo, std::move(record), this));
}

} // namespace transport
