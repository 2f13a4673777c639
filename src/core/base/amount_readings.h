#pragma once

// Amounts as the sales documents, the lead's value and the restaurant's figures read them from an
// answer. Beside json_utils' asDouble, which reads a text of NaN or Infinity too and no exponent,
// these read only finite figures:
//
//   amountFigure(member(bill, "total"))     // 12.5 or "12.5" or " 1e3 ": a figure; "", "abc": none
//   amountOrZero(member(invoice, "total"))  // the same, anything else as 0

#include <boost/json/value.hpp>
#include <optional>

// A number, or a text that reads wholly as a finite number (spaces around it allowed, an
// exponent too); none for anything else, so that a left-out amount can show as missing.
std::optional<double> amountFigure(const boost::json::value &v);

// The figure, or 0 where the value holds none.
double amountOrZero(const boost::json::value &v);
