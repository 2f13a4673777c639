#pragma once

// A text field for a typed figure of a sales document. A figure loaded from the server is shown
// in its decimal form with at least one fraction digit (2 shows "2.0") and, while its text stays
// as shown, is read as loaded and sent as that number, or as the same text when the server wrote
// it as one; typed text is read by the field's reading, unreadable text as 0.
//
//   auto *price = new NumberField(NumberField::money, member(item, "rate"));   // 12.125: "12.1250"
//   auto *qty = new NumberField(NumberField::quantity, member(item, "qty"));   // 1.125: "1.125"
//   body["rate"] = price->jsonValue();

#include <QLineEdit>
#include <boost/json/value.hpp>

class NumberField : public QLineEdit {
    Q_OBJECT
public:
    // Money through parseMoney (digit groups joined); a percentage and a quantity with "," or "."
    // before the fraction.
    enum Reading { money, percent, quantity };

    // A field starting with `text` as if typed.
    NumberField(Reading reading, const QString &text, QWidget *parent = nullptr);
    // A field showing the loaded figure `loaded` (a number, or a text holding one).
    NumberField(Reading reading, const boost::json::value &loaded, QWidget *parent = nullptr);
    // The same, showing `shown` where the reading takes it back as the loaded figure.
    NumberField(Reading reading, const boost::json::value &loaded, const QString &shown,
                QWidget *parent = nullptr);

    // A discount read as an amount or as a percentage; a text left as loaded keeps its value.
    void setReading(Reading reading) { _reading = reading; }

    double value() const;
    boost::json::value jsonValue() const;

private:
    bool _untouched() const;

    Reading _reading;
    boost::json::value _loaded;
    QString _loadedText;
};
