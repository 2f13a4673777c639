#pragma once

// The routes between two locations: name, its two ends named from the locations of the same
// answer ("-" when unknown), distance in km and duration in minutes as sent, and whether in
// use; added, edited and deleted by those who may manage the transport content.
//
//   new transport::TransportRoutesPage(ctx, repos.transport);

#include "modules/transport/transport_record_page.h"

namespace transport {

class TransportRoutesPage : public RecordPage {
    Q_OBJECT
public:
    TransportRoutesPage(ModuleContext ctx, TransportRepository &repo, QWidget *parent = nullptr);

    // The name of location `id` among the loaded answer's locations; "-" when none matches.
    QString _locationName(qint64 id) const;

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;
};

} // namespace transport
