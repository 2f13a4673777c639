/*
 * Turns typed prices into the JSON numbers a request body carries, and builds the small field
 * widgets that menu forms share.
 */
#include "modules/restaurant/menu/menu_parts.h"

#include "core/base/form_readings.h"
#include "core/base/json_utils.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QWidget>
#include <cmath>

using namespace Qt::StringLiterals;

json::value menuTypedAmount(const QString &text, const json::value &loaded)
{
    // An untouched field sends back the loaded value itself, so its JSON type and precision
    // survive the round trip.
    if (moneyTextUnchanged(text, loaded))
        return loaded;
    const std::optional<double> amount = parseMoney(text);
    if (!amount)
        return 0;
    QString digits;
    bool separated = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
        else if (c == u'.' || c == u',')
            separated = true;
    }
    // Grouped thousands read as their digits alone; any other separator marks a decimal part.
    const double whole = std::trunc(*amount);
    // "150.000" reads as 150000 and its digits give 150000 too, so it goes out as an integer;
    // "12,5" gives digits 125 against 12.5 and stays real. The 9e15 bound below keeps the cast
    // within the whole numbers a double holds exactly.
    const bool grouped = !separated || std::abs(digits.toDouble() - std::abs(*amount)) < 0.5;
    if (whole == *amount && grouped && std::abs(whole) < 9e15)
        return qint64(whole);
    return *amount;
}

QLineEdit *menuLine(const QString &name, const QString &text, const QString &label,
                    const QString &hint)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    return edit;
}

QWidget *menuPair(QWidget *left, QWidget *right)
{
    auto *pair = new QWidget;
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return pair;
}

QString menuStarred(const QString &label)
{
    return label + u" *"_s;
}
