#pragma once

// How the sales documents write their figures (they read them with core's amountOrZero), and the
// invoice status table.
//
//   row << WebCell(salesAmount(amountOrZero(member(inv, "total"))));    // "1234.50"
//   badge(invoiceStatusLabel(code), invoiceStatusColor(code));

#include "core/base/amount_readings.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <boost/json/value.hpp>

// Two decimals, "." as the point, no grouping: 1500000 gives "1500000.00".
QString salesAmount(double amount);

// The day `days` calendar days after `from` as year-month-day: counted in dates, never in hours,
// so a month end, a year end or a clock change moves nothing.
QString salesDateAfter(const QDate &from, int days);

// The invoice's status code: asInt of `status`, 1 when that gives none.
qint64 invoiceStatusCode(const boost::json::value &status);

QString invoiceStatusLabel(qint64 code);
QColor invoiceStatusColor(qint64 code);

// The label of a payment mode code ("cash", "bank_transfer", "card"; anything else "Khác").
QString paymentModeLabel(const QString &mode);
