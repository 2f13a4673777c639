/*
 * Builds the testimonial inputs from a record and turns them back into a JSON body. The
 * constructor copies what it needs into the inputs, _rating and _id, and the record itself is not
 * kept. body() then reads that state, and send() passes the finished body to the repository
 * together with the id.
 */
#include "modules/transport/content/testimonial_form_dialog.h"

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
#include <algorithm>

using namespace Qt::StringLiterals;

namespace transport {

namespace {

QString testimonialFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_testi."_s + key, fallback);
}

} // namespace

TestimonialFormDialog::TestimonialFormDialog(TransportRepository &repo,
                                             std::optional<boost::json::object> testimonial,
                                             QWidget *parent)
    : FormDialog(u"testimonialForm"_s,
                 testimonial ? testimonialFormText(u"sua_title"_s, u"Sửa đánh giá"_s)
                             : testimonialFormText(u"them_title"_s, u"Thêm đánh giá"_s),
                 480, parent),
      _repo(&repo)
{
    setCreates(!testimonial);
    const json::object &r = recordOrEmpty(testimonial);
    // A record without a readable id gives 0, which is also what a new testimonial sends.
    _id = asInt(member(r, "id")).value_or(0);
    // The clamp runs on 64 bits before the cast to int, so a huge number ends at 5 instead of
    // wrapping to some other value. A stored 9 becomes 5 and a 0 becomes 1; a new testimonial
    // keeps the member's initial 5.
    if (testimonial)
        _rating = int(std::clamp<qint64>(asInt(member(r, "rating")).value_or(5), 1, 5));
    _customer = plainLine(u"testimonialCustomer"_s, fieldText(r, "customer_name"));
    _content = contentLines(u"testimonialContent"_s, fieldText(r, "content"), 4);
    FormDropdown<int>::Options stars;
    for (int n = 5; n >= 1; --n)
        stars.append({n, QString::number(n) + u" ★"_s});
    // The callback stores the choice in _rating, which is what body() sends, so no pointer to the
    // dropdown is kept. An empty choice counts as 5.
    auto *rating = formDropdown<int>(_rating, std::move(stars),
                                     [this](std::optional<int> n) { _rating = n.value_or(5); });
    rating->setObjectName(u"testimonialRating"_s);
    _active = activeSwitch(startsActive(testimonial), u"testimonialActive"_s);

    QVBoxLayout *form = formColumn();
    form->addWidget(requiredField(testimonialFormText(u"khach"_s, u"Khách hàng"_s), _customer));
    form->addWidget(formField(testimonialFormText(u"noi_dung"_s, u"Nội dung"_s), _content));
    form->addWidget(formField(testimonialFormText(u"sao"_s, u"Đánh giá"_s), rating));
    form->addWidget(_active);
    form->addStretch(1);

    // Tab follows the order in which the fields were added to the form; a new input needs a place
    // in both.
    chainTabs({_customer, _content, rating, _active});
    _customer->setFocus();
}

boost::json::object TestimonialFormDialog::body() const
{
    json::object b;
    b["customer_name"] = toJsonString(_customer->text().trimmed());
    b["content"] = toJsonString(_content->toPlainText().trimmed());
    b["rating"] = _rating;
    b["status"] = _active->isChecked() ? 1 : 0;
    return b;
}

QCoro::Task<boost::json::object> TestimonialFormDialog::send(boost::json::object body)
{
    return _repo->saveTransportTestimonial(std::move(body), _id);
}

} // namespace transport
