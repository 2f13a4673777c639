#pragma once

// The pickers of the sales forms and filters. The date picker runs from 1 January 2020 to
// 1 January 2100 and opens on the date a field's text reads as (a date or a date and time,
// ISO 8601), else on today; a stored date outside the range opens at the nearer end. The
// client picker searches the CRM contacts.
//
//   if (const auto day = co_await pickSalesDate(this, field->text()))
//       field->setText(isoDate(*day));
//   if (const auto client = co_await pickSalesClient(this, repo, title))
//       ...   // {id, name}

#include <QDate>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// None when the picker closed without a date.
QCoro::Task<std::optional<QDate>> pickSalesDate(QWidget *parent, QString current);

// The calendar date `text` reads as (a date or a date and time, ISO 8601); invalid otherwise.
QDate salesDateOf(const QString &text);

// The contact picker titled `title` with the client search hint; none when closed without a
// choice.
QCoro::Task<std::optional<boost::json::object>> pickSalesClient(QWidget *parent,
                                                                CrmRepository *repo, QString title);
