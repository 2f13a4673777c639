/*
 * Turns the codes and raw values of pricing rules into the texts the pricing pages show. The label
 * tables are lists of code and label pairs, searched by labelOf and hasKey, and they are built
 * anew on each call through t(). conditionText picks one of three private helpers by rule type,
 * and these build their text from the day, weekday and label functions above them. Nothing here
 * keeps changing state, so the functions can be called in any order.
 */
#include "modules/pms/pricing/pricing_labels.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"

#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pricing {

// The list order is also the order of the options in the rule form's type dropdown.
Labels typeLabels()
{
    return {{u"occupancy"_s, t(u"admin.app.common.cong_suat"_s, u"Công suất"_s)},
            {u"seasonality"_s, t(u"admin.app.pricing_rules.theo_mua"_s, u"Theo mùa"_s)},
            {u"custom_event"_s,
             t(u"admin.app.pricing_rules.su_kien_dac_biet"_s, u"Sự kiện đặc biệt"_s)}};
}

Labels seasonLabels()
{
    return {{u"low_season"_s, t(u"admin.app.pricing_rules.mua_thap_diem"_s, u"Mùa thấp điểm"_s)},
            {u"high_season"_s, t(u"admin.app.pricing_rules.mua_cao_diem"_s, u"Mùa cao điểm"_s)},
            {u"holiday"_s, t(u"admin.app.pricing_rules.le_hoi"_s, u"Lễ hội"_s)}};
}

// The first match wins. An empty result can also be an empty label, so hasKey is the way to test
// whether a code is known.
QString labelOf(const Labels &labels, const QString &key)
{
    for (const auto &[k, label] : labels)
        if (k == key)
            return label;
    return {};
}

bool hasKey(const Labels &labels, const QString &key)
{
    for (const auto &entry : labels)
        if (entry.first == key)
            return true;
    return false;
}

// Drops everything from the first space on, then swaps the parts round. Just the number of parts
// is checked, not whether they are digits; anything but three parts comes back whole, time
// included.
QString dmy(const QString &day)
{
    const QString date = day.section(u' ', 0, 0);
    const QStringList parts = date.split(u'-');
    if (parts.size() != 3)
        return day;
    return parts.at(2) + u'/' + parts.at(1) + u'/' + parts.at(0);
}

// Takes a bare day: no time is cut off here, unlike in dmy.
QString dm(const QString &day)
{
    const QStringList parts = day.split(u'-');
    if (parts.size() != 3)
        return day;
    return parts.at(2) + u'/' + parts.at(1);
}

QString weekdayLabel(qint64 isoDay)
{
    static const char16_t *const labels[] = {u"T2", u"T3", u"T4", u"T5", u"T6", u"T7", u"CN"};
    // The range check guards the array index below: 1 reads slot 0 ("T2"), 7 reads slot 6 ("CN").
    if (isoDay < 1 || isoDay > 7)
        return {};
    return QString::fromUtf16(labels[isoDay - 1]);
}

// A value that gives no integer becomes 0.
qint64 lookupInt(const json::value &v)
{
    return asInt(v).value_or(0);
}

QList<std::pair<qint64, QString>> roomTypeLookup(const QList<json::object> &roomTypes)
{
    QList<std::pair<qint64, QString>> out;
    for (const json::object &type : roomTypes)
        out.append({lookupInt(member(type, "id")), fieldText(type, "name")});
    return out;
}

// Scans in list order, so the first of two equal ids wins. `found` may be null; it tells a room
// type with an empty name from an id that is not in the list.
QString lookupName(const QList<std::pair<qint64, QString>> &lookup, qint64 id, bool *found)
{
    for (const auto &[key, name] : lookup)
        if (key == id) {
            if (found)
                *found = true;
            return name;
        }
    if (found)
        *found = false;
    return {};
}

namespace {

QString occupancyText(const json::value &conditions)
{
    const QString min = realText(asDouble(member(conditions, "min")));
    const json::value &maxValue = member(conditions, "max");
    // A null upper bound means no limit and reads as 100, the same default the rule form uses.
    const QString max = maxValue.is_null() ? u"100"_s : realText(asDouble(maxValue));
    return t(u"admin.app.pricing_rules.cong_suat"_s, u"Công suất {min}% – {max}%"_s,
             {{u"min"_s, toJson(min)}, {u"max"_s, toJson(max)}});
}

// Joins the parts that are present, for example "Mùa cao điểm · 20/12 - 31/12 · T7, CN". An
// unknown season, a range with one end missing and an empty day list are each left out.
QString seasonText(const json::value &conditions)
{
    QStringList parts;
    const QString season = asStr(member(conditions, "season_type"));
    if (hasKey(seasonLabels(), season))
        parts << labelOf(seasonLabels(), season);
    const QString from = asStr(member(conditions, "date_from"));
    const QString to = asStr(member(conditions, "date_to"));
    if (!from.isEmpty() && !to.isEmpty())
        parts << dm(from) + u" - "_s + dm(to);
    const json::value &days = member(conditions, "days_of_week");
    if (days.is_array() && !days.get_array().empty()) {
        QStringList names;
        for (const json::value &d : days.get_array()) {
            const std::optional<qint64> n = asInt(d);
            // An entry outside 1 to 7 keeps its own text, so weekdayLabel cannot blank it.
            names << (n && *n >= 1 && *n <= 7 ? weekdayLabel(*n) : asStr(d));
        }
        parts << names.join(u", "_s);
    }
    return parts.join(u" · "_s);
}

QString eventText(const json::value &conditions)
{
    QStringList parts;
    const QString name = asStr(member(conditions, "event_name"));
    if (!name.isEmpty())
        parts << name;
    const QString start = asStr(member(conditions, "event_start"));
    const QString end = asStr(member(conditions, "event_end"));
    if (!start.isEmpty() && !end.isEmpty())
        parts << dmy(start) + u" - "_s + dmy(end);
    return parts.join(u" · "_s);
}

} // namespace

QString conditionText(const json::object &rule)
{
    const json::value &raw = member(rule, "conditions");
    // Conditions that are not an object are replaced by an empty one, so the helpers can look up
    // members without checking.
    const json::value conditions = raw.is_object() ? raw : json::value(json::object());
    const QString type = fieldText(rule, "rule_type");
    if (type == u"occupancy"_s)
        return occupancyText(conditions);
    if (type == u"seasonality"_s)
        return seasonText(conditions);
    // Also the path for a rule type that is neither occupancy nor seasonality.
    return eventText(conditions);
}

QString adjustmentText(const json::object &rule, const QString &currency)
{
    const double v = asDouble(member(rule, "adjustment_value"));
    // Zero gets a plus too; a negative value already carries its minus.
    const QString sign = v >= 0 ? u"+"_s : QString();
    if (fieldText(rule, "adjustment_type") == u"percentage"_s)
        return sign + realText(v) + u'%';
    return sign + formatCurrency(json::value(v), currency);
}

QString currencyMark(const QString &code)
{
    const QString upper = code.toUpper();
    return upper.isEmpty() || upper == u"VND"_s ? u"₫"_s : upper;
}

QString dayText(const QDate &d)
{
    return isoDate(d);
}

} // namespace pricing
