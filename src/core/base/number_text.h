#pragma once

// The shortest number texts of the console's tables and forms.
//
//   shortNumberText(10.0);   // "10"
//   shortNumberText(12.5);   // "12.5"
//   realText(10.0);          // "10.0" (json_utils.h: the form that always shows a fraction)

#include <QString>

// A whole value without a fraction, any other value in the shortest decimal form that reads
// back as the same number; no grouping.
QString shortNumberText(double value);
