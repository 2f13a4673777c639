#pragma once

// The two vocabularies of tour bookings: booking statuses (with their badge colours) and
// payment statuses, each in the order the filter, the status dialog and the form offer them.
// Codes compare exactly; a code outside a vocabulary is shown as itself.

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

// Code and label, in vocabulary order.
QList<QPair<QString, QString>> tourBookingStatuses();
QList<QPair<QString, QString>> tourPaymentStatuses();

QString tourBookingStatusLabel(const QString &code);
QColor tourBookingStatusColor(const QString &code); // amber for an unknown code
QString tourPaymentLabel(const QString &code);
