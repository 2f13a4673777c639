#pragma once

// The places transfers start from and end at: name and address, kind (a code shown as
// stored), city, country and whether in use, added, edited and deleted by those who may manage
// locations.
//
//   new transport::TransportLocationsPage(ctx, repos.transport);

#include "modules/transport/transport_record_page.h"

#include <QStringList>

namespace transport {

class TransportLocationsPage : public RecordPage {
    Q_OBJECT
public:
    TransportLocationsPage(ModuleContext ctx, TransportRepository &repo, QWidget *parent = nullptr);

    // The kinds of place the form offers, in its order; they have no translated labels.
    static QStringList _typeCodes();

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;
};

} // namespace transport
