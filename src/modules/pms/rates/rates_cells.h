#pragma once

// What the rates grid shows and edits, apart from any widget: the show items, the pending
// edits, the value rules of a cell and the reading of what a person types into one.

#include "modules/pms/rates_data.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace rates {

struct ShowItem {
    QString key;
    QString label;
};

// The items of the chips, in their order, with translated labels.
QList<ShowItem> showItems();
QString itemLabel(const QString &key);
// The three 0/1 items a tap toggles.
bool isToggleItem(const QString &key);

// "Deluxe (DLX)"; the name alone without a code.
QString roomTypeLabel(const RatesData::RoomType &type);

struct RateEdit {
    QString date;
    qint64 rp = 0;
    qint64 rt = 0;
    double value = 0;
};

// "12|3|2025-03-01"
QString editKey(qint64 roomTypeId, qint64 ratePlanId, const QString &date);

// Pending edits in the order they were first made; replacing one keeps its place.
class PendingEdits {
public:
    const RateEdit *find(const QString &key) const;
    void put(const QString &key, RateEdit edit);
    void remove(const QString &key);
    void clear();
    bool isEmpty() const { return _keys.isEmpty(); }
    qsizetype size() const { return _keys.size(); }
    const QList<QString> &keys() const { return _keys; }

private:
    QList<QString> _keys;
    QHash<QString, RateEdit> _edits;
};

double loadedValue(const RatesData::Row &row, qsizetype day);
// Only "availability" keeps a stored number; none where the row has none for the day.
std::optional<qint64> storedValue(const RatesData &data, const RatesData::Row &row, qsizetype day);
// The value an edit is compared with: the stored number where there is one, else the loaded
// value; none when the row has no value for the day.
std::optional<double> serverValue(const RatesData &data, const RatesData::Row &row, qsizetype day);
bool flagSet(const RatesData::Row &row, const QString &date, std::string_view flag);
bool restricted(const RatesData::Row &row, const QString &date);

// The editor's first text: a rate as the server sent it, every other item as a whole number.
QString editorText(double value, bool rate);
// What a person typed into a cell; none when it does not read or is negative. Rates are read
// as money ("1.250.000"), every other item is rounded to a whole number.
std::optional<double> readCellEntry(const QString &text, bool rate);

// Rounds halves away from zero.
qint64 wholeNumber(double v);

// The days of a quick range of `days` days starting today.
std::pair<QDate, QDate> quickRange(const QDate &today, int days);

} // namespace rates
