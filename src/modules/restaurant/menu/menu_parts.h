#pragma once

// What the menu page and the item options dialog share: typed prices sent as typed and the
// fields of their forms.

#include <QString>
#include <boost/json/value.hpp>

class QLineEdit;
class QWidget;

// A typed amount of money as the body sends it: a whole number as an integer ("150.000" is
// 150000), one with a decimal part as a real number ("12,5" is 12.5); 0 when unreadable. While
// the text is the one the field opened with on `loaded`, `loaded` itself.
boost::json::value menuTypedAmount(const QString &text, const boost::json::value &loaded);

// A one-line field named `name` for screen readers after `label`.
QLineEdit *menuLine(const QString &name, const QString &text, const QString &label,
                    const QString &hint = {});

// Two fields side by side, each taking half of the row.
QWidget *menuPair(QWidget *left, QWidget *right);

// A label followed by " *": the field is marked, not checked.
QString menuStarred(const QString &label);
