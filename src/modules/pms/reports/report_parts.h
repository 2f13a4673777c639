#pragma once

// What the revenue and statistics tabs share: the date-range bar, the waiting box, the list
// reader and the readings of figures.

#include "core/base/async.h"
#include "core/frames/answer_frame.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <utility>

class WebButton;

namespace reports {

// Day 1 to the last day of the month of `today`, as year-month-day texts.
std::pair<QString, QString> monthRange(const QDate &today);

// A list of objects; anything that is not a list reads as empty, an element that is not an
// object is left out.
QList<boost::json::object> maps(const boost::json::value &v);

// The answer's currency in upper case, "₫" for none or VND.
QString currencySign(const QString &code);
// formatMoney of the amount, a space and the sign.
QString amountText(const boost::json::value &amount, const QString &sign);
// A whole count: an integer, a number's whole part, a whole-number text; else 0.
qint64 wholeCount(const boost::json::value &v);
// A decimal figure: a number or numeric text; else 0.
double decimalValue(const boost::json::value &v);
// 12.5 gives "12.5%", 40 gives "40.0%".
QString percentText(const boost::json::value &v);

// "Từ ngày" [first day] "Đến ngày" [last day] [action], wrapping when narrow. The buttons
// are "rangeFrom", "rangeTo" and "rangeAction".
class RangeBar : public QWidget {
    Q_OBJECT
public:
    using OnDay = std::function<void(QString)>;
    RangeBar(QString from, QString to, QString actionLabel, OnDay onFrom, OnDay onTo,
             std::function<void()> onAction, QWidget *parent = nullptr);
    ~RangeBar() override;

    QString from() const { return _from; }
    QString to() const { return _to; }

private:
    QCoro::Task<> _pick(bool first);

    PageLifetime _life;
    QString _from;
    QString _to;
    OnDay _onFrom;
    OnDay _onTo;
    WebButton *_fromButton;
    WebButton *_toButton;
};

// How a report's figures load: the centred progress indicator in their place while they load,
// a failure as the message in red.
AnswerFrameSetup frameLook();

} // namespace reports
