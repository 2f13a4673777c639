#pragma once

// The transport services shown on the public pages (airport transfer, car hire by the day,
// tours): name with its short description, type, order and whether shown, added, edited and
// deleted by those who may manage the transport content. The type choices come with the list.
//
//   new transport::TransportServicesPage(ctx, repos.transport);

#include "modules/transport/transport_record_page.h"

namespace transport {

class TransportServicesPage : public RecordPage {
    Q_OBJECT
public:
    TransportServicesPage(ModuleContext ctx, TransportRepository &repo, QWidget *parent = nullptr);

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;
};

} // namespace transport
