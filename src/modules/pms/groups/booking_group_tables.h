#pragma once

// The fixed tables of booking groups, each key with its translated label, in list order.

#include "core/base/i18n.h"

#include <QColor>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <string_view>
#include <utility>

using GroupChoices = QList<std::pair<QString, QString>>;

// draft, tentative, confirmed, cancelled.
GroupChoices groupStatuses();
// agency, corporate, tour_operator, event, other.
GroupChoices groupTypes();
// none, percent ("%"), fixed.
GroupChoices groupDiscountTypes();
// none, roh ("ROH"), custom.
GroupChoices groupRateTypes();

// The label of `key`, or `key` itself when the table lacks it.
QString groupStatusLabel(const QString &key);
QString groupTypeLabel(const QString &key);

// The badge colour of a status (opaque ARGB); grey for every status without its own colour.
QColor groupStatusColor(const QString &key);

// A booking-group text: "admin.app.booking_groups." and `key`.
QString groupText(const QString &key, const QString &fallback, const TParams &params = {});
