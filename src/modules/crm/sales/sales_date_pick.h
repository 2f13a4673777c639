#pragma once

// The date picker of the sales forms and filters: from 1 January 2020 to 1 January 2100,
// opening on the date a field's text reads as (a date or a date and time, ISO 8601), else on
// today; a stored date outside the range opens at the nearer end.
//
//   if (const auto day = co_await pickSalesDate(this, field->text()))
//   field->setText(isoDate(*day));

#include <QDate>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// None when the picker closed without a date.
QCoro::Task<std::optional<QDate>> pickSalesDate(QWidget *parent, QString current);

// The calendar date `text` reads as (a date or a date and time, ISO 8601); invalid otherwise.
QDate salesDateOf(const QString &text);
