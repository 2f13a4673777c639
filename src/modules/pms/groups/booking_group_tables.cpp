/*
 * Supplies the fixed choices of booking groups as key and label pairs, plus the label and colour
 * of a single key. The tables are built anew on each call, with their texts looked up through t()
 * at that moment, so nothing here holds a label from an earlier language. A label lookup builds
 * its table and searches it from the front.
 */
#include "modules/pms/groups/booking_group_tables.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"

using namespace Qt::StringLiterals;

QString groupText(const QString &key, const QString &fallback, const TParams &params)
{
    return t(u"admin.app.booking_groups."_s + key, fallback, params);
}

namespace {

// Falling back to the key keeps an unlisted value readable: a status "archived" is shown as
// "archived" instead of as an empty badge.
QString labelIn(const GroupChoices &table, const QString &key)
{
    for (const auto &[k, label] : table)
        if (k == key)
            return label;
    return key;
}

} // namespace

GroupChoices groupStatuses()
{
    return {{u"draft"_s, groupText(u"nhap"_s, u"Nháp"_s)},
            {u"tentative"_s, groupText(u"tam_giu"_s, u"Tạm giữ"_s)},
            {u"confirmed"_s, groupText(u"da_xac_nhan"_s, u"Đã xác nhận"_s)},
            {u"cancelled"_s, groupText(u"da_huy"_s, u"Đã hủy"_s)}};
}

GroupChoices groupTypes()
{
    return {{u"agency"_s, groupText(u"dai_ly"_s, u"Đại lý"_s)},
            {u"corporate"_s, groupText(u"doanh_nghiep"_s, u"Doanh nghiệp"_s)},
            {u"tour_operator"_s, groupText(u"cong_ty_lu_hanh"_s, u"Công ty lữ hành"_s)},
            {u"event"_s, groupText(u"su_kien"_s, u"Sự kiện"_s)},
            {u"other"_s, groupText(u"khac"_s, u"Khác"_s)}};
}

GroupChoices groupDiscountTypes()
{
    // The percent label is a bare sign that needs no translation, so it does not go through
    // groupText().
    return {{u"none"_s, groupText(u"khong"_s, u"Không"_s)},
            {u"percent"_s, u"%"_s},
            {u"fixed"_s, groupText(u"so_tien_co_dinh"_s, u"Số tiền cố định"_s)}};
}

GroupChoices groupRateTypes()
{
    return {{u"none"_s, groupText(u"gia_goc"_s, u"Giá gốc loại phòng"_s)},
            {u"roh"_s, u"ROH"_s},
            {u"custom"_s, groupText(u"gia_tuy_chinh"_s, u"Tùy chỉnh theo loại phòng"_s)}};
}

QString groupStatusLabel(const QString &key)
{
    return labelIn(groupStatuses(), key);
}

QString groupTypeLabel(const QString &key)
{
    return labelIn(groupTypes(), key);
}

QColor groupStatusColor(const QString &key)
{
    if (key == u"confirmed")
        return AppColor::success;
    if (key == u"tentative")
        return AppColor::warning;
    if (key == u"cancelled")
        return AppColor::danger;
    // "draft" has no branch above, so it gets this colour together with unknown keys and the empty
    // string.
    return AppColor::secondary;
}
