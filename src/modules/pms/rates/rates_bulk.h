#pragma once

// The arithmetic of the rates page's bulk edits, apart from any widget: the rate operators,
// the reading of the bulk value and the weekday labels of the grid's days.

#include <QList>
#include <QString>
#include <optional>

namespace rates {

struct BulkOperator {
    QString key;
    QString label;
};

// "set", "pct_up", "pct_down", "amt_up", "amt_down" with their drop-down texts.
QList<BulkOperator> bulkOperators();
// Whether the operator changes a cell from its base rather than setting it.
bool isRelative(const QString &op);

// The bulk value typed for `showItem` under `op`; none when it does not read or is below 0.
// An amount of money (a rate set, or raised or lowered by an amount) is read as money
// ("1.500.000"), a percentage and every other item as a decimal number with "," or "."; items
// other than rates are rounded to a whole number.
std::optional<double> readBulkValue(const QString &text, const QString &showItem,
                                    const QString &op);

// The new value of a relative operator on base `base` > 0: 0 when the result falls below 0,
// else the result rounded to a whole number, halves away from zero.
double relativeResult(const QString &op, double base, double x);

// "CN" for 0 (Sunday), "T2" … "T7" for 1 … 6; `dow` is taken modulo 7.
QString gridWeekdayLabel(qint64 dow);
int gridWeekday(qint64 dow);

} // namespace rates
