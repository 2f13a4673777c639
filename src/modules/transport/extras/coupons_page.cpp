/*
 * Lists coupons in the generic record page and opens their form. Much of the code turns stored
 * fields into short texts: _value() picks percent or money by the discount type, _uses() joins the
 * count and the limit, and cells() joins the two validity dates. loadAnswer() supplies the
 * records, and its answer also carries the type choices that openForm() hands to the form.
 */
#include "modules/transport/extras/coupons_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "modules/transport/extras/coupon_form_dialog.h"
#include "modules/transport/extras/text_choices.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

QString couponsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_coupons."_s + key, fallback);
}

// These five columns and the five values cells() returns go together by position.
RecordPageDescription couponsDescription()
{
    return {
        .objectName = u"transportCouponsPage"_s,
        .title = couponsText(u"title"_s, u"Mã giảm giá"_s),
        .addText = couponsText(u"them"_s, u"Thêm mã"_s),
        .permission = u"transport.pricing.manage"_s,
        .listKey = "coupons",
        .columns = {{couponsText(u"ma"_s, u"Mã"_s), 1},
                    {couponsText(u"gia_tri"_s, u"Giá trị"_s), 1},
                    {pricingText(u"hieu_luc"_s, u"Hiệu lực"_s), 1},
                    {couponsText(u"luot_dung"_s, u"Lượt dùng"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = couponsText(u"xoa_title"_s, u"Xoá mã?"_s),
        .deleteNameKey = "code",
    };
}

} // namespace

TransportCouponsPage::TransportCouponsPage(ModuleContext ctx, QString key,
                                           TransportRepository &repo, QWidget *parent)
    : RecordPage(std::move(ctx), repo, couponsDescription(), parent), _key(std::move(key))
{
    // Left to the end of construction: in the base constructor, virtual calls would not yet reach
    // the overrides below.
    start();
}

QString TransportCouponsPage::_value(const boost::json::object &coupon)
{
    // With the type "percent" a value of 10 becomes "10%"; a missing or different type, even one
    // that differs in case, goes to formatMoney().
    const json::value &value = member(coupon, "discount_value");
    if (asStr(member(coupon, "discount_type")) == u"percent"_s)
        return asStr(value) + u'%';
    return formatMoney(value);
}

QString TransportCouponsPage::_uses(const boost::json::object &coupon)
{
    // A count of 3 with a limit of 100 gives "3/100"; an empty limit gives "3/∞".
    const QString limit = asStr(member(coupon, "usage_limit"));
    return asStr(member(coupon, "used_count")) + u'/' + (limit.isEmpty() ? u"∞"_s : limit);
}

QCoro::Task<boost::json::object> TransportCouponsPage::loadAnswer()
{
    return _repo->coupons();
}

QCoro::Task<boost::json::object> TransportCouponsPage::deleteRecord(qint64 id)
{
    return _repo->deleteCoupon(id);
}

WebRow TransportCouponsPage::cells(const boost::json::object &r) const
{
    // The arrow stays when a side is empty, so an open start and an open end look different.
    const QString validity =
        asStr(member(r, "valid_from")) + u" → "_s + asStr(member(r, "valid_to"));
    return {WebCell::plain(asStr(member(r, "code")), {}, QFont::Bold), WebCell(_value(r)),
            WebCell(validity), WebCell(_uses(r)), activeBadge(r)};
}

QCoro::Task<DialogEnd> TransportCouponsPage::openForm(std::optional<boost::json::object> record)
{
    auto *form = new CouponFormDialog(*_repo, std::move(record),
                                      textChoices(answer(), "discount_types"), this);
    return openSavingDialog(form);
}

} // namespace transport
