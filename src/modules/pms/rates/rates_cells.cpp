/*
 * Holds the rules for a grid cell's value, from the number the server sent to the edit waiting to
 * be saved. editKey identifies a cell by room type, rate plan and date, and PendingEdits stores
 * its new value under that key. serverValue supplies the number such an edit is compared with,
 * while readCellEntry and editorText convert between numbers and the editor's text.
 */
#include "modules/pms/rates/rates_cells.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace rates {

QList<ShowItem> showItems()
{
    return {
        {u"availability"_s, t(u"admin.app.rates.tinh_trang_phong"_s, u"Tình trạng phòng"_s)},
        {u"rates"_s, t(u"admin.app.common.gia"_s, u"Giá"_s)},
        {u"min_nights"_s, t(u"admin.app.rates.so_dem_toi_thieu"_s, u"Số đêm tối thiểu"_s)},
        {u"max_nights"_s, t(u"admin.app.booking_engine.so_dem_toi_da"_s, u"Số đêm tối đa"_s)},
        {u"stop_sell"_s, t(u"admin.app.rates.ngung_ban"_s, u"Ngừng bán"_s)},
        {u"close_arrival"_s, u"CTA"_s},
        {u"close_depart"_s, u"CTD"_s},
    };
}

QString itemLabel(const QString &key)
{
    // A key that is not among the items comes back as its own label.
    for (const ShowItem &item : showItems())
        if (item.key == key)
            return item.label;
    return key;
}

bool isToggleItem(const QString &key)
{
    return key == u"stop_sell"_s || key == u"close_arrival"_s || key == u"close_depart"_s;
}

QString roomTypeLabel(const RatesData::RoomType &type)
{
    return type.code.isEmpty() ? type.name : type.name + u" ("_s + type.code + u')';
}

QString editKey(qint64 roomTypeId, qint64 ratePlanId, const QString &date)
{
    return QString::number(roomTypeId) + u'|' + QString::number(ratePlanId) + u'|' + date;
}

// The pointer leads into the hash, so use it before the next put, remove or clear.
const RateEdit *PendingEdits::find(const QString &key) const
{
    const auto it = _edits.constFind(key);
    return it == _edits.constEnd() ? nullptr : &it.value();
}

void PendingEdits::put(const QString &key, RateEdit edit)
{
    // The key list holds the order and the hash the values, and both must cover the same keys.
    // Testing before the insert keeps a replaced edit from being listed twice.
    if (!_edits.contains(key))
        _keys.append(key);
    _edits.insert(key, std::move(edit));
}

void PendingEdits::remove(const QString &key)
{
    if (_edits.remove(key))
        _keys.removeOne(key);
}

void PendingEdits::clear()
{
    _keys.clear();
    _edits.clear();
}

// Gives 0 for a day beyond the row's values; serverValue reports that case as none, which tells a
// missing value from a real 0.
double loadedValue(const RatesData::Row &row, qsizetype day)
{
    return day < row.values.size() ? row.values.at(day) : 0.0;
}

std::optional<qint64> storedValue(const RatesData &data, const RatesData::Row &row, qsizetype day)
{
    if (data.showItem != u"availability"_s || day >= row.stored.size())
        return std::nullopt;
    return row.stored.at(day);
}

std::optional<double> serverValue(const RatesData &data, const RatesData::Row &row, qsizetype day)
{
    // This tests presence, not size: a stored 0 still wins over a loaded 4.
    if (const auto stored = storedValue(data, row, day))
        return double(*stored);
    if (day < row.values.size())
        return row.values.at(day);
    return std::nullopt;
}

bool flagSet(const RatesData::Row &row, const QString &date, std::string_view flag)
{
    const auto it = row.flags.constFind(date);
    // The console writes these as 1/0, so true and "1" are set too.
    return it != row.flags.constEnd() && asFlag(member(it.value(), flag));
}

bool restricted(const RatesData::Row &row, const QString &date)
{
    return flagSet(row, date, "ss") || flagSet(row, date, "cta") || flagSet(row, date, "ctd");
}

qint64 wholeNumber(double v)
{
    return qint64(std::llround(v));
}

QString editorText(double value, bool rate)
{
    return rate ? moneyEditText(value) : QString::number(wholeNumber(value));
}

std::optional<double> readCellEntry(const QString &text, bool rate)
{
    std::optional<double> number;
    if (rate) {
        number = parseMoney(text);
    } else {
        bool ok = false;
        // replace changes the string in place, hence the copy of the const text.
        const double v = QString(text).replace(u',', u'.').toDouble(&ok);
        if (ok)
            number = double(wholeNumber(v));
    }
    if (!number || !std::isfinite(*number) || *number < 0)
        return std::nullopt;
    return number;
}

std::pair<QDate, QDate> quickRange(const QDate &today, int days)
{
    // Both ends count, so 7 days from 1 March end on 7 March.
    return {today, today.addDays(days - 1)};
}

} // namespace rates
