/*
 * Turns loaded JSON values into the texts an edit form shows, and typed texts back into the values
 * it sends. A money or percent field pairs a number-to-text function with a reader of typed text,
 * and edited() applies the pair to decide what a save sends. Flags take their own path through
 * asFlag, with a default for values that say nothing. The readings that fill a form also notify
 * one process-wide observer.
 */
#include "core/base/form_readings.h"

#include "core/base/form_reading_probe.h"

#include "core/base/i18n.h"
#include "core/base/number_text.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A number the server sent, as a number or as a text holding one.
std::optional<double> loadedNumber(const json::value &v)
{
    if (v.is_number())
        return asDouble(v);
    if (!v.is_string())
        return std::nullopt;
    bool ok = false;
    const double d = asStr(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

QString loadedText(const json::value &v, QString (*numberText)(double))
{
    if (v.is_null())
        return {};
    if (const std::optional<double> d = loadedNumber(v))
        return numberText(*d);
    return asStr(v).trimmed();
}

// Rebuilds the text the field opened with and compares it with the typed one, so numberText must
// be the function that filled the field. Loaded 12.125 shown as "12.1250" and left alone returns
// the loaded value; a cleared field gives nullopt even when a value was loaded.
std::optional<json::value> edited(const QString &text, const json::value &loaded,
                                  QString (*numberText)(double),
                                  std::optional<double> (*read)(const QString &))
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    if (!loaded.is_null() && typed == loadedText(loaded, numberText))
        return loaded;
    if (const std::optional<double> d = read(typed))
        return json::value(*d);
    return std::nullopt;
}

QString percentText(double d)
{
    return shortNumberText(d);
}

QString moneyText(double d)
{
    return moneyEditText(d);
}

} // namespace

// Built on first use, so a reading made during static initialisation finds an empty function, not
// an unconstructed one.
std::function<void()> &formReadingObserver()
{
    static std::function<void()> observer;
    return observer;
}

void observeFormReadings(std::function<void()> observer)
{
    formReadingObserver() = std::move(observer);
}

void noteFormReading()
{
    if (const std::function<void()> &observer = formReadingObserver())
        observer();
}

bool asFlag(const json::value &v, bool whenAbsent)
{
    noteFormReading();
    // A number or boolean is read as it stands (only 1 is on), a text as "true", "false" or the
    // number it holds; anything else says nothing, so the form's default holds.
    if (v.is_bool() || v.is_number())
        return asFlag(v);
    // "1.0" holds 1 and is on, "2" is off, while "yes" or an empty text falls through to
    // whenAbsent.
    if (v.is_string()) {
        const json::string &s = v.get_string();
        if (s == "true" || s == "false")
            return s == "true";
        bool isNumber = false;
        const double n = QString::fromUtf8(s.data(), qsizetype(s.size())).toDouble(&isNumber);
        if (isNumber)
            return n == 1.0;
    }
    return whenAbsent;
}

const json::value &member(const std::optional<json::object> &record, std::string_view key)
{
    static const json::value none;
    return record ? member(*record, key) : none;
}

QString moneyEditText(double amount)
{
    if (!std::isfinite(amount))
        return {};
    QString text = shortNumberText(amount);
    // "12.125" would read back as the group 12125, so a zero is added to break the group of three.
    // "0.125" reads back unchanged, since a group cannot start with 0.
    if (parseMoney(text) != amount && text.contains(u'.'))
        text += u'0';
    return text;
}

QString moneyEditText(const json::value &amount, const QString &whenAbsent)
{
    noteFormReading();
    return amount.is_null() ? whenAbsent : loadedText(amount, moneyText);
}

bool moneyTextUnchanged(const QString &text, const json::value &loaded)
{
    return !loaded.is_null() && text.trimmed() == loadedText(loaded, moneyText);
}

std::optional<json::value> editedMoney(const QString &text, const json::value &loaded)
{
    return edited(text, loaded, moneyText, parseMoney);
}

std::optional<double> parsePercent(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            s += c == u',' ? u'.' : c;
    }
    // Commas are already points here, so "1,234.5" has become "1.234.5" and is refused. Exponents
    // are refused too.
    static const QRegularExpression decimal(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    if (!decimal.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    // Adding 0.0 turns a typed "-0" into plain zero.
    return d + 0.0;
}

QString percentEditText(const json::value &percent)
{
    noteFormReading();
    return loadedText(percent, percentText);
}

std::optional<json::value> editedPercent(const QString &text, const json::value &loaded)
{
    return edited(text, loaded, percentText, parsePercent);
}

std::optional<json::value> editedNumber(const QString &text, const json::value &loaded,
                                        std::optional<double> (*read)(const QString &))
{
    return edited(text, loaded, percentText, read);
}

QString percentOverMessage()
{
    return t(u"admin.app.common.phan_tram_toi_da"_s, u"Phần trăm không được lớn hơn 100."_s);
}

// Exactly 100 passes, and negative values are not refused here.
std::optional<QString> percentRefusal(double percent)
{
    if (percent > 100)
        return percentOverMessage();
    return std::nullopt;
}
