#pragma once

// The lines block of the invoice, estimate and credit note forms: one row per line
// (description, quantity, unit price, unit, tax, remove), "Thêm dòng", the discount and the
// adjustment, and the totals, which follow every keystroke. At save it yields the `items` list
// and the three discount values of the body.
//
//   _lines = new DocumentLines(asList(member(lookups, "taxes")), document, items);
//   const boost::json::array items = _lines->items();   // empty: refuse the save
//   _lines->addDiscountTo(body);

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <optional>

class FormDropdownBase;
class NumberField;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class DocumentLines : public QWidget {
    Q_OBJECT
public:
    struct Line {
        QWidget *row = nullptr;
        QLineEdit *description = nullptr;
        NumberField *quantity = nullptr;
        NumberField *unitPrice = nullptr;
        QLineEdit *unit = nullptr;
        QPushButton *remove = nullptr;
        qint64 taxId = 0;
        double taxRate = 0;
    };
    struct Totals {
        double subtotal = 0;
        double tax = 0;
        double discount = 0;
        double total = 0;
    };

    // `document` is the stored document (none for a new one), `items` its detail's lines.
    DocumentLines(QList<boost::json::object> taxes,
                  const std::optional<boost::json::object> &document,
                  const QList<boost::json::object> &items, QWidget *parent = nullptr);

    Totals _totals() const;
    static double _num(const NumberField *field);

    // The lines left after the drop rule, in order.
    boost::json::array items() const;
    // `discount_type`, `discount_percent` and `adjustment`, in this order.
    void addDiscountTo(boost::json::object &body) const;

    qsizetype lineCount() const { return _lines.size(); }
    const QString &discountType() const { return _discountType; }
    // The first and last control, for the form's tab order.
    QWidget *firstControl() const;

private:
    QWidget *_lineRow(Line &line);
    void _addLine(std::optional<boost::json::object> item);
    void _removeLine(QWidget *row);
    void _showTotals();
    void _refreshRemoveButtons();
    // Keeps the tab order in reading order after lines come and go.
    void _retab();

    QList<boost::json::object> _taxes;
    QList<Line> _lines;
    QString _discountType = QStringLiteral("percent");
    QPushButton *_add = nullptr;
    FormDropdownBase *_type = nullptr;
    NumberField *_discount = nullptr;
    NumberField *_adjustment = nullptr;
    QVBoxLayout *_rows = nullptr;
    QLabel *_subtotalLabel = nullptr;
    QLabel *_taxLabel = nullptr;
    QLabel *_discountLabel = nullptr;
    QLabel *_totalLabel = nullptr;
};
