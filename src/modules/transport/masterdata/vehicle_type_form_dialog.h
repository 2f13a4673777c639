#pragma once

// The vehicle type form: adds a type (no record) or edits the given one. The dialog
// "vehicleTypeForm" holds "vtypeName", "vtypeCategory", "vtypeSeats", "vtypeLuggage",
// "vtypeDoors", "vtypeTransmission", "vtypeFuel", "vtypeDescription", "vtypeActive".
// Counts that are empty or not whole numbers go as 4 seats, 2 pieces of luggage and 4 doors.

#include "modules/transport/masterdata/vocabulary.h"
#include "modules/transport/transport_form_dialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TransportRepository;

namespace transport {

class VehicleTypeFormDialog : public FormDialog {
    Q_OBJECT
public:
    VehicleTypeFormDialog(TransportRepository &repo, Vocabulary transmissions, Vocabulary fuels,
                          std::optional<boost::json::object> record, QWidget *parent);

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    TransportRepository *_repo;
    qint64 _id = 0;
    QString _transmission;
    QString _fuel;
    QLineEdit *_name;
    QLineEdit *_category;
    QLineEdit *_seats;
    QLineEdit *_luggage;
    QLineEdit *_doors;
    QPlainTextEdit *_description;
    QCheckBox *_active;
};

} // namespace transport
