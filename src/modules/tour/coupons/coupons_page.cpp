/*
 * Shows the coupons in a paged table and sends adding, editing and deleting through the
 * repository. The list frame is configured with callbacks for fetching, drawing and changing
 * records, and it shares one runner with the add button. Adding and editing meet in the same
 * coroutine: an edit fetches its record first, then both open the form with a save action that
 * writes and reloads the list. The right to manage decides whether the add button is built, and
 * the list asks for it through a callback.
 */
#include "modules/tour/coupons/coupons_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/tour/coupons/coupon_form_dialog.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_list_body.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString couponsText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_coupons."_s + key, fallback, params);
}

QString couponsCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// Uses so far against the limit, where a limit of 0 means none: 3 used of 50 gives "3/50", 3 used
// with a limit of 0 gives "3/∞". A count that cannot be read as an integer is taken as 0.
QString couponUses(const json::object &coupon)
{
    const qint64 used = asInt(member(coupon, "used_count")).value_or(0);
    const qint64 most = asInt(member(coupon, "max_uses")).value_or(0);
    return QString::number(used) + u'/' + (most == 0 ? u"∞"_s : QString::number(most));
}

} // namespace

CouponsPage::CouponsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    // Created first because the add button and the list both need it. The callback reads _list
    // only when it runs, so the list may still be null here but must be set before the first run.
    _gate = new ActionRunner(this, [this] { return _list->load(); });
    setObjectName(u"couponsPage"_s);
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(couponsText(u"title"_s, u"Mã giảm giá"_s)));
    // Tested once, while the page is built: a right gained later does not bring the button. The
    // list's canManage callback below asks again whenever it is called.
    if (_ctx.can(u"tour.coupons.manage"_s)) {
        auto *add =
            new WebButton(couponsCommon(u"them"_s, u"Thêm"_s),
                          [this] { _gate->run([this] { return _openForm(std::nullopt); }); },
                          {.icon = Glyph::plus});
        add->setObjectName(u"addCouponButton"_s);
        _column->addWidget(add, 0, Qt::AlignLeft);
    }
    // The name in `held` must match the object name given to the add button above; it is the only
    // link between the list and that button.
    _list = tourListFrame(
        this, _gate,
        {.title = couponsText(u"danh_sach"_s, u"Danh sách mã giảm giá"_s),
         .fetch = [this](qint64 page) { return planPageOf(_repo->coupons(page), page); },
         .columns = {{couponsText(u"ma"_s, u"Mã"_s), 2},
                     {couponsCommon(u"mo_ta"_s, u"Mô tả"_s), 3},
                     {couponsText(u"giam_gia"_s, u"Giảm giá"_s), 1},
                     {couponsText(u"don_toi_thieu"_s, u"Đơn tối thiểu"_s), 1},
                     {couponsText(u"luot_dung"_s, u"Đã dùng"_s), 1},
                     {couponsText(u"hieu_luc"_s, u"Hiệu lực"_s), 2},
                     {couponsCommon(u"trang_thai"_s, u"Trạng thái"_s), 1}},
         .cells = [](const json::object &c) { return _cells(c); },
         .tableName = u"couponsTable"_s,
         .emptyText = couponsText(u"trong"_s, u"Chưa có mã giảm giá nào."_s),
         .canManage = [this] { return _ctx.can(u"tour.coupons.manage"_s); },
         .editName = u"editCouponButton"_s,
         .edit = [this](std::optional<qint64> id) { return _openForm(id); },
         .deleteName = u"deleteCouponButton"_s,
         .deleteQuestion =
             [](const json::object &coupon) {
                 // The code goes in as a parameter, so the translated sentence can place it
                 // freely. With the fallback text, the code ABC gives: Xóa mã "ABC"?
                 return couponsText(u"xoa_noi_dung"_s, u"Xóa mã \"{code}\"?"_s,
                                    {{u"code"_s, toJson(asStr(member(coupon, "code")))}});
             },
         .deleteRecord = [this](qint64 id) { return withoutAnswer(_repo->deleteCoupon(id)); },
         .held = {u"addCouponButton"_s}});
    _column->addWidget(_list);
    _column->addStretch(1);
    _list->reload();
}

CouponsPage::~CouponsPage()
{
    // Runs before the members and child widgets are destroyed. An _openForm still waiting for its
    // record holds a watch on this lifetime and checks it when it resumes.
    _life.end();
}

QString CouponsPage::_discountText(const json::object &coupon)
{
    const json::value &value = member(coupon, "discount_value");
    if (asStr(member(coupon, "discount_type")) == u"percent"_s) {
        // Halves round away from zero, so 12.5 shows as "13%". A value of -0.4 rounds to negative
        // zero; adding 0.0 makes that a plain zero, so "0%" appears without a minus sign.
        const double rounded = std::round(asDouble(value)) + 0.0;
        return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0) + u'%';
    }
    return formatMoney(value);
}

// The dates are shown as stored, without parsing. A missing side becomes "…", so a coupon with
// only an end date reads "… → 2025-12-31".
QString CouponsPage::_validText(const json::object &coupon)
{
    const QString from = asStr(member(coupon, "valid_from"));
    const QString to = asStr(member(coupon, "valid_to"));
    if (from.isEmpty() && to.isEmpty())
        return u"—"_s;
    return (from.isEmpty() ? u"…"_s : from) + u" → "_s + (to.isEmpty() ? u"…"_s : to);
}

// The cells follow the order of the columns given in the constructor. A column added, removed or
// moved there needs the same change here.
WebRow CouponsPage::_cells(const json::object &c)
{
    WebRow row;
    row << WebCell::plain(asStr(member(c, "code")), {}, QFont::DemiBold);
    row << tourOneLine(asStr(member(c, "description")));
    row << WebCell(_discountText(c));
    row << WebCell(formatMoney(member(c, "min_amount")));
    row << WebCell(couponUses(c));
    row << tourOneLine(_validText(c));
    row << tourActiveBadge(asFlag(member(c, "is_active")));
    return row;
}

// Without an id the form opens empty at once. With one, the single record is fetched first, so the
// form does not depend on what the table row holds.
QCoro::Task<> CouponsPage::_openForm(std::optional<qint64> id)
{
    std::optional<json::object> coupon;
    if (id) {
        // Taken before the wait, because the page can be destroyed while the record is on its way.
        // After resuming, it is tested before any member is used; an empty record also ends here,
        // with no form opened.
        const std::weak_ptr<void> alive = _life.watch();
        coupon = co_await _list->recordFor(_repo->coupon(*id));
        if (alive.expired() || !coupon)
            co_return;
    }
    // The id is captured with the page, so an edit is saved under the id it was opened with and a
    // new coupon is saved without one.
    CouponSave save = [this, id](json::object body) {
        return _list->saveThenReload(_repo->saveCoupon(std::move(body), id));
    };
    // The task finishes only when the form has closed, so a run started from the add button lasts
    // as long as its form. The result is not needed, since the save action reloads the list
    // itself.
    co_await showCouponForm(this, std::move(coupon), std::move(save));
}
