#pragma once

// A page's failure shown above its content: a card holding the message in red, and for pages
// with no control of their own to try again, a "Thử lại" button.
//
//   column->insertWidget(1, errorCard(e.message()));

#include <QString>
#include <functional>

class QWidget;

// The card "errorCard" with the red plain-text label "errorText", and with `retry` the button
// "retryButton" that calls it.
QWidget *errorCard(const QString &message, std::function<void()> retry = {});
