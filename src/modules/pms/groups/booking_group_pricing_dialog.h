#pragma once

// The group's own nightly price per room type. Editable, it is accepted with "Lưu" and
// rates() holds the prices to save; read-only it only shows them.

#include <QDialog>
#include <QList>
#include <QMap>
#include <boost/json/object.hpp>

class QLineEdit;

class BookingGroupPricingDialog : public QDialog {
    Q_OBJECT
public:
    // `answer` is the price answer: "room_types" and "rates" keyed by the id as text.
    BookingGroupPricingDialog(const boost::json::object &answer, bool editable,
                              QWidget *parent = nullptr);

    // The text a field opens with: the group's price rounded to a whole number, empty when
    // the room type has none.
    static QString startText(const boost::json::object &answer, qint64 roomTypeId);

    // Room type id to price for every field holding an amount; empty and unreadable fields
    // are left out.
    QMap<qint64, double> rates() const;

private:
    QList<QPair<qint64, QLineEdit *>> _fields;
};
