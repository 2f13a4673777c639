/*
 * Keeps one table of vehicle states and answers from it by a search for the state's value. The
 * labels of the drop-down and the text and colour of a badge come from the same rows, so a state
 * is added in one place.
 */
#include "modules/transport/vehicles/vehicle_status.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

struct VehicleState {
    QString value;
    const char16_t *fallback;
    QColor color;
};

const QList<VehicleState> &vehicleStates()
{
    // The order of the rows is the order of vehicleStatusLabels().
    static const QList<VehicleState> states{
        {u"available"_s, u"Sẵn sàng", AppColor::success},
        {u"reserved"_s, u"Đã giữ chỗ", AppColor::info},
        {u"on_trip"_s, u"Đang chạy", AppColor::primary},
        {u"rented"_s, u"Đang cho thuê", AppColor::warning},
        {u"maintenance"_s, u"Bảo trì", AppColor::secondary},
        {u"inactive"_s, u"Ngừng dùng", AppColor::danger},
    };
    return states;
}

QString vehicleStateText(const VehicleState &s)
{
    // Looked up at each call, so the static table holds the fallback and no translated text.
    return t(u"admin.app.transport_vehicles.st_"_s + s.value, QString::fromUtf16(s.fallback));
}

} // namespace

StatusLabels vehicleStatusLabels()
{
    StatusLabels labels;
    for (const VehicleState &s : vehicleStates())
        labels.append({s.value, vehicleStateText(s)});
    return labels;
}

QString vehicleStatusLabel(const QString &status)
{
    for (const VehicleState &s : vehicleStates())
        if (s.value == status)
            return vehicleStateText(s);
    return status;
}

QColor vehicleStatusColor(const QString &status)
{
    for (const VehicleState &s : vehicleStates())
        if (s.value == status)
            return s.color;
    // Maintenance has this colour too, so the label is what tells an unknown state from it.
    return AppColor::secondary;
}

} // namespace transport
