#pragma once

// The driver form: adds a driver (no record) or edits the given one. The dialog "driverForm"
// holds "driverCode", "driverName", "driverPhone", "driverEmail", "driverLicenseNo",
// "driverLicenseClass", "driverLicenseExpiry", "driverStatus". Every value goes as text; a
// state outside the vocabulary goes back as stored until another is chosen.

#include "modules/transport/masterdata/vocabulary.h"
#include "modules/transport/transport_form_dialog.h"

class QLineEdit;
class TransportRepository;

namespace transport {

class DriverFormDialog : public FormDialog {
    Q_OBJECT
public:
    DriverFormDialog(TransportRepository &repo, Vocabulary statuses,
                     std::optional<boost::json::object> record, QWidget *parent);

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    TransportRepository *_repo;
    qint64 _id = 0;
    QString _status;
    QLineEdit *_code;
    QLineEdit *_name;
    QLineEdit *_phone;
    QLineEdit *_email;
    QLineEdit *_licenseNo;
    QLineEdit *_licenseClass;
    QLineEdit *_licenseExpiry;
};

} // namespace transport
