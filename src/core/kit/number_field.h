#pragma once

// A save's check of a count or an amount typed in a field (typed_numbers.h).
//
//   dialog->setSave([=] { return send(checkedNumber(amount, parseMoney, NumberFloor::aboveZero)); });

#include "core/base/typed_numbers.h"

class QLineEdit;

// The number typed in `field` (0 where the floor reads what is no number so). A refusal takes
// the field into view with the focus and is thrown as an ApiException, which a dialog's save
// shows while it keeps everything typed.
double checkedNumber(QLineEdit *field, std::optional<double> (*read)(const QString &),
                     NumberFloor floor);
