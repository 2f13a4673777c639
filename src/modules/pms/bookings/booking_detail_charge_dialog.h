#pragma once

// Asks for one extra charge of a booking: an optional item of the service list, the
// description, the quantity and the unit price. Accepted with "Thêm"; body() is then the
// request to send. Leaving with typed input ("Hủy", Escape, a click beside it) asks first.

#include "core/async.h"
#include "core/scrim_dialog.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

class FormChanges;
class QLineEdit;

class BookingDetailChargeDialog : public ScrimDialog {
    Q_OBJECT
public:
    // `items`: the service list, categories flattened; empty offers no service choice.
    BookingDetailChargeDialog(QList<boost::json::object> items, const QString &currency,
                              QWidget *parent = nullptr);
    ~BookingDetailChargeDialog() override;

    boost::json::object body() const;

    void reject() override;

    // A quantity as typed: a point decimal number, surrounding blanks allowed; 1 otherwise.
    static double readQuantity(const QString &text);
    // A unit price as typed (money: digit groups and a decimal comma are read); 0 otherwise.
    static double readPrice(const QString &text);

private:
    void _choose(std::optional<qint64> id);
    QCoro::Task<> _askToLeave();

    PageLifetime _life;

    const QList<boost::json::object> _items;
    std::optional<qint64> _itemId;
    QLineEdit *_description;
    QLineEdit *_quantity;
    QLineEdit *_price;
    FormChanges *_changes;
    bool _asking = false;
};
