#include "modules/tour/coupons/coupons_page.h"

#include "core/action_runner.h"
#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/list_frame.h"
#include "core/page_header.h"
#include "core/web_button.h"
#include "core/web_table.h"
#include "modules/tour/coupons/coupon_form_dialog.h"
#include "modules/tour/planning/plan_fields.h"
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
    _gate = new ActionRunner(this, [this] { return _list->load(); });
    setObjectName(u"couponsPage"_s);
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(couponsText(u"title"_s, u"Mã giảm giá"_s)));
    if (_ctx.can(u"tour.coupons.manage"_s)) {
        auto *add =
            new WebButton(couponsCommon(u"them"_s, u"Thêm"_s),
                          [this] { _gate->run([this] { return _openForm(std::nullopt); }); },
                          {.icon = Glyph::plus});
        add->setObjectName(u"addCouponButton"_s);
        _column->addWidget(add, 0, Qt::AlignLeft);
    }
    _list = new ListFrame(
        [this](qint64 page) { return planPageOf(_repo->coupons(page), page); },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.pager = ListPager::chevrons,
         .card = WebCardOptions{.title = couponsText(u"danh_sach"_s, u"Danh sách mã giảm giá"_s)},
         .failuresInCard = true});
    connect(_list, &ListFrame::settled, this, [this] {
        holdTourButtons(_gate, this,
                        {u"addCouponButton"_s, u"editCouponButton"_s, u"deleteCouponButton"_s});
    });
    _column->addWidget(_list);
    _column->addStretch(1);
    _list->reload();
}

CouponsPage::~CouponsPage()
{
    _life.end();
}

QString CouponsPage::_discountText(const json::object &coupon)
{
    const json::value &value = member(coupon, "discount_value");
    if (asStr(member(coupon, "discount_type")) == u"percent"_s) {
        const double rounded = std::round(asDouble(value)) + 0.0;
        return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0) + u'%';
    }
    return formatMoney(value);
}

QString CouponsPage::_validText(const json::object &coupon)
{
    const QString from = asStr(member(coupon, "valid_from"));
    const QString to = asStr(member(coupon, "valid_to"));
    if (from.isEmpty() && to.isEmpty())
        return u"—"_s;
    return (from.isEmpty() ? u"…"_s : from) + u" → "_s + (to.isEmpty() ? u"…"_s : to);
}

QWidget *CouponsPage::_table(const Rows &coupons)
{
    const bool canManage = _ctx.can(u"tour.coupons.manage"_s);
    QList<WebRow> rows;
    rows.reserve(coupons.size());
    for (const json::object &c : coupons) {
        // Without a readable id an edit would create a new coupon and a delete address record 0.
        const std::optional<qint64> id = rowId(c);
        QWidget *buttons = tourEditDeleteCell(
            canManage && id.has_value(), u"editCouponButton"_s,
            [this, id] { _gate->run([this, id] { return _openForm(id); }); },
            u"deleteCouponButton"_s, [this, c] { _gate->run([this, c] { return _delete(c); }); });
        WebRow row;
        row << WebCell::plain(asStr(member(c, "code")), {}, QFont::DemiBold);
        row << tourOneLine(asStr(member(c, "description")));
        row << WebCell(_discountText(c));
        row << WebCell(formatMoney(member(c, "min_amount")));
        row << WebCell(couponUses(c));
        row << tourOneLine(_validText(c));
        row << (asFlag(member(c, "is_active"))
                    ? WebCell::badge(couponsCommon(u"hoat_dong"_s, u"Hoạt động"_s),
                                     AppColor::success)
                    : WebCell::badge(couponsCommon(u"tat"_s, u"Tắt"_s), AppColor::secondary));
        row << WebCell::widget(buttons);
        rows << row;
    }
    const QList<WebCol> cols{
        {couponsText(u"ma"_s, u"Mã"_s), 2},
        {couponsCommon(u"mo_ta"_s, u"Mô tả"_s), 3},
        {couponsText(u"giam_gia"_s, u"Giảm giá"_s), 1},
        {couponsText(u"don_toi_thieu"_s, u"Đơn tối thiểu"_s), 1},
        {couponsText(u"luot_dung"_s, u"Đã dùng"_s), 1},
        {couponsText(u"hieu_luc"_s, u"Hiệu lực"_s), 2},
        {couponsCommon(u"trang_thai"_s, u"Trạng thái"_s), 1},
        {{}, 1},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = couponsText(u"trong"_s, u"Chưa có mã giảm giá nào."_s)});
    table->setObjectName(u"couponsTable"_s);
    return table;
}

QCoro::Task<> CouponsPage::_openForm(std::optional<qint64> id)
{
    std::optional<json::object> coupon;
    if (id) {
        const std::weak_ptr<void> alive = _life.watch();
        coupon = co_await _list->recordFor(_repo->coupon(*id));
        if (alive.expired() || !coupon)
            co_return;
    }
    CouponSave save = [this, id](json::object body) {
        return _list->saveThenReload(_repo->saveCoupon(std::move(body), id));
    };
    co_await showCouponForm(this, std::move(coupon), std::move(save));
}

QCoro::Task<> CouponsPage::_delete(json::object coupon)
{
    const QString question = couponsText(u"xoa_noi_dung"_s, u"Xóa mã \"{code}\"?"_s,
                                         {{u"code"_s, toJson(asStr(member(coupon, "code")))}});
    ListDelete step{.question = question, .id = rowId(coupon), .remove = [this](qint64 id) {
                        return withoutAnswer(_repo->deleteCoupon(id));
                    }};
    co_await _list->deleteAfterQuestion(std::move(step));
}
