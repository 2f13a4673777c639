#pragma once

// The vehicle form: adds a vehicle (no record) or edits the given one. The dialog
// "vehicleForm" holds "vehicleType", "vehicleRegistration", "vehicleBrand", "vehicleModel",
// "vehicleYear", "vehicleVin", "vehicleColor", "vehicleMileage", "vehicleStatus".

#include "modules/transport/transport_form_dialog.h"
#include "modules/transport/vehicles/vehicle_status.h"

#include <QList>
#include <optional>
#include <utility>

class QLineEdit;
class TransportRepository;

namespace transport {

using TypeChoices = QList<std::pair<qint64, QString>>;

class VehicleFormDialog : public FormDialog {
    Q_OBJECT
public:
    VehicleFormDialog(TransportRepository &repo, TypeChoices types, StatusLabels statuses,
                      std::optional<boost::json::object> record, QWidget *parent);

protected:
    std::optional<QString> check() const override;
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    QLineEdit *_line(const QString &name, const QString &text, bool numeric = false);

    TransportRepository *_repo;
    qint64 _id = 0;
    qint64 _typeId = 0;
    QString _status;
    QLineEdit *_registration;
    QLineEdit *_brand;
    QLineEdit *_model;
    QLineEdit *_year;
    QLineEdit *_vin;
    QLineEdit *_color;
    QLineEdit *_mileage;
};

} // namespace transport
