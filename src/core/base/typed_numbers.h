#pragma once

// Counts and amounts a person types where a wrong number must not go out: an amount paid, a
// quantity ordered, a count of guests.
//
//   if (const auto refusal = numberRefusal(qty->text(), parseWhole, NumberFloor::aboveZero))
//       error(*refusal);

#include <QString>
#include <optional>

// Above zero (an amount paid, a quantity ordered), or zero too, where the form reads what it
// cannot read as 0 (a count of guests of a service, its unit cost) and only a negative number
// is refused.
enum class NumberFloor { aboveZero, zero };

// Why the typed number is refused, or none. `read` is the field's own reading (parseMoney for
// money); for aboveZero an empty or unreadable text is refused too, so that no 0 or 1 is sent
// in place of what was typed.
std::optional<QString> numberRefusal(const QString &text,
                                     std::optional<double> (*read)(const QString &),
                                     NumberFloor floor);

// A whole number typed by a person ("3", " 12 "); none for anything else.
std::optional<double> parseWhole(const QString &text);
