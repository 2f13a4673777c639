#pragma once

// The location form: adds a place (no record) or edits the given one. The dialog
// "locationForm" holds "locationType", "locationName", "locationAddress", "locationCity",
// "locationDistrict", "locationCountry", "locationLat", "locationLng",
// "locationDescription", "locationActive". Coordinates go as typed, trimmed, as text; a kind
// outside the offered codes goes back as stored until another is chosen.

#include "modules/transport/transport_form_dialog.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TransportRepository;

namespace transport {

class LocationFormDialog : public FormDialog {
    Q_OBJECT
public:
    LocationFormDialog(TransportRepository &repo, QStringList typeCodes,
                       std::optional<boost::json::object> record, QWidget *parent);

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    TransportRepository *_repo;
    qint64 _id = 0;
    QString _type;
    QLineEdit *_name;
    QLineEdit *_address;
    QLineEdit *_city;
    QLineEdit *_district;
    QLineEdit *_country;
    QLineEdit *_lat;
    QLineEdit *_lng;
    QPlainTextEdit *_description;
    QCheckBox *_active;
};

} // namespace transport
