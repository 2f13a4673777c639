#pragma once

// The vehicle types of the fleet: name, group, seats, transmission, fuel and whether in use,
// added, edited and deleted by those who may manage vehicles. Values outside the transmission
// and fuel vocabularies show as stored.
//
//   new transport::TransportVehicleTypesPage(ctx, repos.transport);

#include "modules/transport/masterdata/vocabulary.h"
#include "modules/transport/transport_record_page.h"

namespace transport {

class TransportVehicleTypesPage : public RecordPage {
    Q_OBJECT
public:
    TransportVehicleTypesPage(ModuleContext ctx, TransportRepository &repo,
                              QWidget *parent = nullptr);

    static Vocabulary _transmissionLabels();
    static Vocabulary _fuelLabels();

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;
};

} // namespace transport
