#pragma once

// The booking form: creates a booking (no row) or edits the given row of the list, over the
// choices the server gave for it. A new booking picks an existing customer or types a new one,
// and may tick extras and give a coupon; an edit shows and sends the discount instead. The
// client checks and prices nothing: a subtotal of 0 leaves the pricing to the server.
//
// Named "bookingForm"; its inputs "bookingCustomer", "bookingNewName", "bookingNewPhone",
// "bookingNewEmail", "bookingService", "bookingServiceType", "bookingPickupPlace",
// "bookingDropoffPlace", "bookingPickupTime", "bookingReturnTime", "bookingPassengers",
// "bookingLuggage", "bookingVehicleType", "bookingVehicle", "bookingDriver",
// "bookingExtra_<id>", "bookingCoupon", "bookingSubtotal", "bookingDiscount", "bookingTax",
// "bookingNotes".

#include "modules/transport/transport_form_dialog.h"

#include <QList>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class TransportRepository;

namespace transport {

class BookingFormDialog : public FormDialog {
    Q_OBJECT
public:
    BookingFormDialog(TransportRepository &repo, boost::json::object formData,
                      std::optional<boost::json::object> row, QWidget *parent);

protected:
    std::optional<QString> check() const override;
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    QWidget *_choice(const QString &name, const QString &label, std::string_view list,
                     qint64 *value, bool withPlate = false);
    QLineEdit *_line(const QString &name, const QString &text, bool numeric = false);
    QWidget *_extras(const QList<boost::json::object> &extras);
    void _toggleExtra(qint64 id, bool on);

    TransportRepository *_repo;
    boost::json::object _data;
    std::optional<boost::json::object> _row;
    bool _isEdit;

    qint64 _customerId = 0;
    qint64 _serviceId = 0;
    QString _serviceType;
    qint64 _pickupId = 0;
    qint64 _dropoffId = 0;
    qint64 _vehicleTypeId = 0;
    qint64 _vehicleId = 0;
    qint64 _driverId = 0;
    QList<qint64> _extraIds;

    QWidget *_newCustomer = nullptr;
    QLineEdit *_newName = nullptr;
    QLineEdit *_newPhone = nullptr;
    QLineEdit *_newEmail = nullptr;
    QLineEdit *_pickupTime;
    QLineEdit *_returnTime;
    QLineEdit *_passengers;
    QLineEdit *_luggage;
    QLineEdit *_coupon = nullptr;
    QLineEdit *_subtotal;
    QLineEdit *_discount;
    QLineEdit *_tax;
    QPlainTextEdit *_notes;
};

} // namespace transport
