#pragma once

// Colours the server sends as hex text.
//
//   QColor c = hexColorOr(asStr(member(row, "color")), QColor::fromRgba(0xFF6C757D));

#include <QColor>
#include <QStringView>
#include <optional>

// "#RRGGBB" is opaque, "#AARRGGBB" carries its alpha first, "#RGB" doubles each digit
// ("#fff" is white); the "#" may be left out. Any other text is not a colour.
std::optional<QColor> parseHexColor(QStringView text);

// parseHexColor, or `fallback` when the text is not a colour.
QColor hexColorOr(QStringView text, const QColor &fallback);

// The stricter reading some screens keep: the first "#" is dropped wherever it stands, and
// what is left must be exactly six hexadecimal digits, read as opaque RGB. "#fff" and
// eight digits are not colours here, so a tag's white text never lands on white.
QColor sixDigitColorOr(QStringView text, const QColor &fallback);
