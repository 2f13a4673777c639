#pragma once

// Page arithmetic on whole numbers from the server: a sum that would leave the 64-bit range
// stops at its end instead of overflowing, so an absurd count shows as a huge number rather
// than as undefined behaviour.
//
//   QString::number(clampedSum({adults, children, infants}));
//   total = clampedAdd(total, count);

#include <QtGlobal>
#include <initializer_list>

qint64 clampedAdd(qint64 a, qint64 b);
qint64 clampedSum(std::initializer_list<qint64> terms);
