#pragma once

// How the stock pages write quantities.
//
//   stockQuantityText(json::value(2.5));   // "2.500"
//   stockQuantityText(json::value("24"));  // "24"
//   stockFormNumber(member(item, "purchase_factor"), u"1"_s);   // "2.5", or "1" when absent

#include <QString>
#include <boost/json/value.hpp>

// A quantity read as a number (unreadable or absent = 0): whole without decimals, any other
// value with exactly three decimals.
QString stockQuantityText(const boost::json::value &value);

// A number as a form starts with it: `fallback` when absent, else its shortest form.
QString stockFormNumber(const boost::json::value &value, const QString &fallback);
