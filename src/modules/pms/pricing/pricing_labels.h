#pragma once

// What the pricing rules pages share: the label tables, the day displays, the room type lookup
// and the texts a rule's condition and adjustment read as.

#include <QDate>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <qcoro/qcorotask.h>
#include <utility>

namespace pricing {

using Labels = QList<std::pair<QString, QString>>;

// "occupancy", "seasonality", "custom_event".
Labels typeLabels();
// "low_season", "high_season", "holiday".
Labels seasonLabels();
// The label of `key` in `labels`; empty when it has none.
QString labelOf(const Labels &labels, const QString &key);
bool hasKey(const Labels &labels, const QString &key);

// "2026-12-31 08:00" → "31/12/2026"; a text of another shape unchanged.
QString dmy(const QString &day);
// "2026-12-31" → "31/12"; a text of another shape unchanged.
QString dm(const QString &day);
// "T2" … "T7", "CN" for 1 (Monday) … 7 (Sunday); empty for anything else.
QString weekdayLabel(qint64 isoDay);

// The value as an integer: an integer, a number cut to its integer part, a text parsed.
qint64 lookupInt(const boost::json::value &v);
// Room type id to name, in list order.
QList<std::pair<qint64, QString>> roomTypeLookup(const QList<boost::json::object> &roomTypes);
QString lookupName(const QList<std::pair<qint64, QString>> &lookup, qint64 id,
                   bool *found = nullptr);

// The rules table's condition text of one rule.
QString conditionText(const boost::json::object &rule);
// "+10.0%", "-5.0%", "+300.000 ₫"; its sign decides the colour and arrow of the column.
QString adjustmentText(const boost::json::object &rule, const QString &currency);

// The log's currency mark: the code in capitals, "₫" for none or VND.
QString currencyMark(const QString &code);

// A write whose answer the caller does not read, as a task of no value.
template<typename T>
QCoro::Task<> pricingWriteTask(QCoro::Task<T> request)
{
    co_await std::move(request);
}

// A day as the pages send it (yyyy-MM-dd).
QString dayText(const QDate &d);

} // namespace pricing
