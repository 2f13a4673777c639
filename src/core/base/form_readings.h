#pragma once

// What a form reads from the record it opened on and sends back: flags, amounts of money and
// percentages, so that a save without a change sends every value as the record holds it.
//
//   active->setChecked(asFlag(member(row, "is_active"), true));   // a missing flag counts as on
//
//   price->setText(moneyEditText(member(item, "price")));      // 12.125 shows as "12.1250"
//   body["price"] = editedMoney(price->text(), member(item, "price")).value_or(0.0);
//
//   rate->setText(percentEditText(member(code, "discount_value")));
//   const auto percent = editedPercent(rate->text(), member(code, "discount_value"));
//   if (const auto refusal = percentRefusal(asDouble(percent.value_or(0.0)))) error(*refusal);
//
// A field whose text is still the one it opened with sends the loaded value itself, exactly as
// the server sent it (12.125, "12.13", 150000). An empty field reads as nothing (nullopt).

#include "core/base/json_utils.h"

#include <QString>
#include <optional>

// asFlag (json_utils.h), with `whenAbsent` for a value that is missing, null or no flag at all
// (a text that is neither "true", "false" nor a number, a list, an object).
bool asFlag(const json::value &v, bool whenAbsent);

// The member `key` of a record that may be absent (a form opened to add one); null when it is.
const json::value &member(const std::optional<json::object> &record, std::string_view key);

// An amount in the shortest text that parseMoney reads back as the same number: no digit
// groups, "." before the fraction, and a fourth fraction digit where three would read as a
// group of thousands (12.125 shows as "12.1250", 1234567.5 as "1234567.5").
QString moneyEditText(double amount);
// The same for a loaded value; `whenAbsent` for null, a text that is no number as it came.
QString moneyEditText(const json::value &amount, const QString &whenAbsent = {});

// What a money field sends: the loaded value while the text is unchanged, else the typed amount
// through parseMoney; nullopt when the field is empty or cannot be read.
std::optional<json::value> editedMoney(const QString &text, const json::value &loaded);
// Whether a money field still holds the text it opened with on `loaded` (never for null).
bool moneyTextUnchanged(const QString &text, const json::value &loaded);

// A percentage typed by a person: blanks removed, "," or "." before the fraction, never digit
// groups ("2.125" is 2.125); nullopt when it cannot be read.
std::optional<double> parsePercent(const QString &text);
QString percentEditText(const json::value &percent);
// As editedMoney, read as a percentage.
std::optional<json::value> editedPercent(const QString &text, const json::value &loaded);
// The same, typed text read by a page's own reading of numbers (one that refuses "12,5").
std::optional<json::value> editedNumber(const QString &text, const json::value &loaded,
                                        std::optional<double> (*read)(const QString &));

// The refusal of a percentage above 100.
QString percentOverMessage();
// What every percent discount is checked by: percentOverMessage above 100, else none.
std::optional<QString> percentRefusal(double percent);
