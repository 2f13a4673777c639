#include "modules/crm/sales/number_field.h"

#include "core/base/amount_readings.h"
#include "core/base/form_reading_probe.h"
#include "core/base/form_readings.h"
#include "core/base/json_utils.h"
#include "modules/crm/sales/sales_format.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A quantity or rate as typed: "," read as ".", the usual decimal notation otherwise.
std::optional<double> typedFigure(const QString &text)
{
    QString s = text.trimmed();
    s.replace(u',', u'.');
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// `shown`, unless it is an amount whose fraction would read as a group of thousands: then the
// money form that reads back ("12.1250").
QString loadedText(NumberField::Reading reading, double figure, const QString &shown)
{
    if (reading == NumberField::money && parseMoney(shown) != figure)
        return moneyEditText(figure);
    return shown;
}

} // namespace

NumberField::NumberField(Reading reading, const QString &text, QWidget *parent)
    : QLineEdit(text, parent), _reading(reading)
{
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

// The sales forms' shape of a figure: 2.0, 12.5.
NumberField::NumberField(Reading reading, const boost::json::value &loaded, QWidget *parent)
    : NumberField(reading, loaded, realText(amountOrZero(loaded)), parent)
{
}

NumberField::NumberField(Reading reading, const boost::json::value &loaded, const QString &shown,
                         QWidget *parent)
    : NumberField(reading, loadedText(reading, amountOrZero(loaded), shown), parent)
{
    noteFormReading();
    // A stored value that is no number starts at 0.0 and is read like typed text.
    if (amountFigure(loaded)) {
        _loaded = loaded;
        _loadedText = text();
    }
}

bool NumberField::_untouched() const
{
    return !_loaded.is_null() && text() == _loadedText;
}

double NumberField::value() const
{
    if (_untouched())
        return amountOrZero(_loaded);
    const std::optional<double> typed = _reading == money     ? parseMoney(text())
                                        : _reading == percent ? parsePercent(text())
                                                              : typedFigure(text());
    return typed.value_or(0);
}

boost::json::value NumberField::jsonValue() const
{
    // A figure the server wrote as text goes back as that text.
    if (_untouched() && _loaded.is_string())
        return _loaded;
    return boost::json::value(value());
}
