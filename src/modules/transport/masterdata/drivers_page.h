#pragma once

// The drivers: employee code, name, telephone, licence number, class and expiry, and a state
// ("active", "inactive", "suspended", or any other text shown as stored), added, edited and
// deleted by those who may manage drivers.
//
//   new transport::TransportDriversPage(ctx, repos.transport);

#include "modules/transport/masterdata/vocabulary.h"
#include "modules/transport/transport_record_page.h"

#include <QColor>

namespace transport {

class TransportDriversPage : public RecordPage {
    Q_OBJECT
public:
    TransportDriversPage(ModuleContext ctx, TransportRepository &repo, QWidget *parent = nullptr);

    static Vocabulary _statusLabels();
    // Green for "active" alone.
    static QColor _statusColor(const QString &status);

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;
};

} // namespace transport
