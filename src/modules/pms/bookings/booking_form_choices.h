#pragma once

// The fixed choice tables of the booking form, each value with its shown label, in list order.
// A value the table lacks (a loaded booking's own) is added at the end by withValue.

#include <QList>
#include <QString>
#include <utility>

using BookingChoices = QList<std::pair<QString, QString>>;

BookingChoices bookingTitles();
BookingChoices bookingSources();
BookingChoices bookingPayments();
BookingChoices bookingStatuses();
BookingChoices bookingCurrencies();

bool hasChoice(const BookingChoices &choices, const QString &value);
// `choices`, with `value` (labelled by itself) at the end when it is not among them.
BookingChoices withValue(BookingChoices choices, const QString &value);
