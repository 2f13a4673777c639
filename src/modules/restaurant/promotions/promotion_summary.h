#pragma once

// How a promotion reads in the list and starts in its form.

#include <QList>
#include <QString>
#include <boost/json/object.hpp>

// The conditions of `promotion` in one line ("Tối thiểu 500.000₫ · 1,7 · 17:00–19:00"), with the
// outlet and category names of `board`; "—" without any.
QString promotionConditions(const boost::json::object &promotion, const boost::json::object &board);

// An hour as the list shows it and the form starts it: H:mm and H:mm:ss as HH:mm, any other
// text cut to its first five characters.
QString promotionHour(const QString &text);

// The whole numbers of a text of comma-separated pieces, in order; other pieces are dropped.
QList<qint64> promotionIds(const QString &text);
