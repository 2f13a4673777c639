#pragma once

// The vehicle states the fleet knows, with their labels in the form's order and badge colours.

#include <QColor>
#include <QList>
#include <QString>
#include <utility>

namespace transport {

using StatusLabels = QList<std::pair<QString, QString>>;

StatusLabels vehicleStatusLabels();
// The label of `status`; the text itself when it has none.
QString vehicleStatusLabel(const QString &status);
// Grey for a state outside the vocabulary.
QColor vehicleStatusColor(const QString &status);

} // namespace transport
