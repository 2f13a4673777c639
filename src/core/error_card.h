#pragma once

// A page's failure shown above its content: a card holding the message in red.
//
//   column->insertWidget(1, errorCard(e.message()));

#include <QString>

class QWidget;

// The card "errorCard" with the red plain-text label "errorText".
QWidget *errorCard(const QString &message);
