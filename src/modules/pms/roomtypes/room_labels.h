#pragma once

// How a room's occupancy status and cleaning state read, and the fixed bed and view lists of the
// room type form. The tables are built at each call so their labels follow the interface
// language; their order is the order of the drop-downs.
//
//   for (const auto &[value, label] : roomStatusLabels()) ...
//   badge->setText(roomLabelOf(cleaningLabels(), asStr(member(room, "cleaning_status"))));

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

using RoomLabelTable = QList<std::pair<QString, QString>>;

RoomLabelTable roomStatusLabels();
RoomLabelTable cleaningLabels();

// Values that are also their labels, never translated.
const QStringList &roomBedTypes();
const QStringList &roomViews();

// The label of `value` in `table`; the value itself when the table does not hold it.
QString roomLabelOf(const RoomLabelTable &table, const QString &value);

// The table with a stored `value` it does not hold as one more last entry, so that saving a
// record unchanged sends the stored value back. An empty value adds nothing.
RoomLabelTable withStoredValue(RoomLabelTable table, const QString &value);

// A number in its shortest form: 120, not 120.0; 22.5.
QString shortestNumberText(double value);

// A typed whole number ("12", " 3 "); none for anything else ("1.5", "abc", "").
std::optional<qint64> typedWholeNumber(const QString &text);
