#pragma once

// A text field for a typed figure (quantity, price, discount, amount). A figure loaded from the
// server is shown in its shortest decimal form and, while its text stays as shown, is read and
// sent exactly as loaded; typed text is read by the money routine, unreadable text as 0.
//
//   auto *qty = new NumberField(member(item, "qty"));   // shows "1.125", sends 1.125
//   body["qty"] = qty->jsonValue();

#include <QLineEdit>
#include <boost/json/value.hpp>
#include <optional>

class NumberField : public QLineEdit {
    Q_OBJECT
public:
    // A field starting with `text` as if typed.
    explicit NumberField(const QString &text, QWidget *parent = nullptr);
    // A field showing the loaded figure `loaded` (a number, or a text read as one).
    explicit NumberField(const boost::json::value &loaded, QWidget *parent = nullptr);
    // A field showing `shown` for the loaded figure `loaded`.
    NumberField(const QString &shown, double loaded, QWidget *parent = nullptr);

    double value() const;
    boost::json::value jsonValue() const;

private:
    bool _untouched() const;

    std::optional<double> _loaded;
    QString _loadedText;
};
