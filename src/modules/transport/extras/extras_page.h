#pragma once

// The extras a transport booking can add (child seat, name board, waiting time): name, type,
// price, pricing method and whether offered, added, edited and deleted by those who may manage
// pricing. The type and method choices come with the list.
//
//   new transport::TransportExtrasPage(ctx, repos.transport);

#include "modules/transport/transport_record_page.h"

namespace transport {

class TransportExtrasPage : public RecordPage {
    Q_OBJECT
public:
    TransportExtrasPage(ModuleContext ctx, TransportRepository &repo, QWidget *parent = nullptr);

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;
};

} // namespace transport
