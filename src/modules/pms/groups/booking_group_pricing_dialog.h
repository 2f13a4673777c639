#pragma once

// The group's own nightly price per room type. Editable, it is accepted with "Lưu" and
// rates() holds the prices to save; read-only it only shows them.

#include "core/frames/saving_dialog.h"

#include <QList>
#include <QMap>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

class QLineEdit;

class BookingGroupPricingDialog : public SavingDialog {
    Q_OBJECT
public:
    // `answer` is the price answer: "room_types" and "rates" keyed by the id as text.
    BookingGroupPricingDialog(const boost::json::object &answer, bool editable,
                              QWidget *parent = nullptr);

    // The text a field opens with: the group's price as the server sent it, empty when the
    // room type has none.
    static QString startText(const boost::json::object &answer, qint64 roomTypeId);

    // Room type id to price for every field holding an amount; empty and unreadable fields
    // are left out. A field the person left as it opened sends the server's price unchanged.
    QMap<qint64, double> rates() const;

private:
    struct PriceField {
        qint64 id = 0;
        QLineEdit *field = nullptr;
        boost::json::value loaded;
    };
    QList<PriceField> _fields;
};
