/*
 * Does the number work behind a bulk edit and keeps no state of its own. The operator keys are
 * plain strings: readBulkValue uses the key to choose how typed text is read, and relativeResult
 * uses it again to compute a cell's new value from its base. gridWeekday brings a day number into
 * 0 to 6, the index that gridWeekdayLabel needs.
 */
#include "modules/pms/rates/rates_bulk.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "modules/pms/rates/rates_cells.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace rates {

QList<BulkOperator> bulkOperators()
{
    return {
        {u"set"_s, u"="_s},
        {u"pct_up"_s, u"+% "_s + t(u"admin.app.rates.bulk_pct_up"_s, u"Tăng %"_s)},
        {u"pct_down"_s, u"\u2212% "_s + t(u"admin.app.rates.bulk_pct_down"_s, u"Giảm %"_s)},
        {u"amt_up"_s, u"+ "_s + t(u"admin.app.rates.bulk_amt_up"_s, u"Tăng giá trị"_s)},
        {u"amt_down"_s, u"\u2212 "_s + t(u"admin.app.rates.bulk_amt_down"_s, u"Giảm giá trị"_s)}};
}

bool isRelative(const QString &op)
{
    return op != u"set"_s;
}

std::optional<double> readBulkValue(const QString &text, const QString &showItem, const QString &op)
{
    const QString typed = text.trimmed();
    const bool rate = showItem == u"rates"_s;
    std::optional<double> x;
    if (rate && (op == u"set"_s || op == u"amt_up"_s || op == u"amt_down"_s)) {
        x = parseMoney(typed);
    } else {
        bool ok = false;
        const double v = QString(typed).replace(u',', u'.').toDouble(&ok);
        if (ok)
            x = v;
    }
    if (!x || !std::isfinite(*x) || *x < 0)
        return std::nullopt;
    if (!rate)
        return double(wholeNumber(*x));
    return x;
}

double relativeResult(const QString &op, double base, double x)
{
    double v = base;
    // A base of 1000000 with x = 15 gives 1150000; lowering by 120 percent goes negative and ends
    // as 0.
    if (op == u"pct_up"_s)
        v = base * (1 + x / 100);
    else if (op == u"pct_down"_s)
        v = base * (1 - x / 100);
    else if (op == u"amt_up"_s)
        v = base + x;
    else if (op == u"amt_down"_s)
        v = base - x;
    return v < 0 ? 0.0 : double(wholeNumber(v));
}

int gridWeekday(qint64 dow)
{
    // The C++ remainder keeps the sign: -1 % 7 is -1, and adding 7 before the second remainder
    // gives 6.
    return int(((dow % 7) + 7) % 7);
}

QString gridWeekdayLabel(qint64 dow)
{
    static const char16_t *const labels[] = {u"CN", u"T2", u"T3", u"T4", u"T5", u"T6", u"T7"};
    return QString::fromUtf16(labels[gridWeekday(dow)]);
}

} // namespace rates
