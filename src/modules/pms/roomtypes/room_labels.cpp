/*
 * Pairs the stored room states with translated labels, holds the fixed bed and view lists, and
 * converts numbers to and from text. A drop-down passes its table through withStoredValue() first,
 * while roomLabelOf() serves places that only show a label.
 */
#include "modules/pms/roomtypes/room_labels.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"

#include <cmath>

using namespace Qt::StringLiterals;

RoomLabelTable roomStatusLabels()
{
    return {
        {u"available"_s, t(u"admin.app.calendar.con_trong"_s, u"Còn trống"_s)},
        {u"occupied"_s, t(u"admin.app.room.dang_co_khach"_s, u"Đang có khách"_s)},
        {u"maintenance"_s, t(u"admin.app.room.bao_tri"_s, u"Bảo trì"_s)},
        {u"out_of_order"_s, t(u"admin.app.room.ngung_su_dung"_s, u"Ngừng sử dụng"_s)},
    };
}

RoomLabelTable cleaningLabels()
{
    return {
        {u"clean"_s, t(u"admin.app.calendar.sach"_s, u"Sạch"_s)},
        {u"dirty"_s, t(u"admin.app.room.ban"_s, u"Bẩn"_s)},
        {u"in_progress"_s, t(u"admin.app.room.dang_don"_s, u"Đang dọn"_s)},
    };
}

const QStringList &roomBedTypes()
{
    static const QStringList list{u"Single"_s, u"Double"_s, u"Twin"_s, u"Queen"_s,
                                  u"King"_s,   u"Triple"_s, u"Suite"_s};
    return list;
}

const QStringList &roomViews()
{
    static const QStringList list{u"City"_s,     u"Garden"_s, u"Pool"_s,     u"Ocean"_s,
                                  u"Mountain"_s, u"Lake"_s,   u"Courtyard"_s};
    return list;
}

QString roomLabelOf(const RoomLabelTable &table, const QString &value)
{
    for (const auto &[key, label] : table)
        if (key == value)
            return label;
    return value;
}

// The table is taken by value, so the extra entry goes into this copy and not into the caller's
// table.
RoomLabelTable withStoredValue(RoomLabelTable table, const QString &value)
{
    if (value.isEmpty())
        return table;
    for (const auto &entry : table)
        if (entry.first == value)
            return table;
    table.append({value, value});
    return table;
}

QString shortestNumberText(double value)
{
    // Below 9e15 a double holds whole numbers exactly (up to 2^53, about 9.007e15) and the cast
    // cannot overflow: 120.0 gives "120", while 22.5, infinities and NaN go on to realText().
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9e15)
        return QString::number(qint64(value));
    QString text = realText(value);
    if (text.endsWith(u".0"_s))
        text.chop(2);
    return text;
}

std::optional<qint64> typedWholeNumber(const QString &text)
{
    bool ok = false;
    // A number beyond 64 bits also clears `ok` and so gives no value.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}
