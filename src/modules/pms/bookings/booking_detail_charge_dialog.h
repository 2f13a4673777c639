#pragma once

// Asks for one extra charge of a booking: an optional item of the service list, the
// description, the quantity and the unit price. "Thêm" runs the dialog's save (body() is the
// request); leaving with typed input ("Hủy", Escape, a click beside it) asks first.

#include "core/frames/scrim_dialog.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

class QLineEdit;

class BookingDetailChargeDialog : public ScrimDialog {
    Q_OBJECT
public:
    // `items`: the service list, categories flattened; empty offers no service choice.
    BookingDetailChargeDialog(QList<boost::json::object> items, const QString &currency,
                              QWidget *parent = nullptr);
    boost::json::object body() const;

    // A quantity as typed: a point decimal number, surrounding blanks allowed; 1 otherwise.
    static double readQuantity(const QString &text);
    // A unit price as typed (money: digit groups and a decimal comma are read); 0 otherwise.
    static double readPrice(const QString &text);

private:
    void _choose(std::optional<qint64> id);

    const QList<boost::json::object> _items;
    std::optional<qint64> _itemId;
    QLineEdit *_description;
    QLineEdit *_quantity;
    QLineEdit *_price;
};
