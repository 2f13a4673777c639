#include "modules/crm/sales/number_field.h"

#include "core/json_utils.h"
#include "modules/crm/sales/sales_format.h"

NumberField::NumberField(const QString &text, QWidget *parent) : QLineEdit(text, parent)
{
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

NumberField::NumberField(const boost::json::value &loaded, QWidget *parent)
    : NumberField(realText(salesNumber(loaded)), parent)
{
    _loaded = salesNumber(loaded);
    _loadedText = text();
}

NumberField::NumberField(const QString &shown, double loaded, QWidget *parent)
    : NumberField(shown, parent)
{
    _loaded = loaded;
    _loadedText = shown;
}

bool NumberField::_untouched() const
{
    return _loaded && text() == _loadedText;
}

double NumberField::value() const
{
    if (_untouched())
        return *_loaded;
    return parseMoney(text()).value_or(0);
}

boost::json::value NumberField::jsonValue() const
{
    return boost::json::value(value());
}
