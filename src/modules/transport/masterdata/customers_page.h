#pragma once

// The transport customers, people and companies: name (the company name under it when there
// is one), kind, phone, e-mail, country and whether in use; added, edited and deleted by those
// who may manage customers.
//
//   new transport::TransportCustomersPage(ctx, repos.transport);

#include "modules/transport/transport_record_page.h"

namespace transport {

class TransportCustomersPage : public RecordPage {
    Q_OBJECT
public:
    TransportCustomersPage(ModuleContext ctx, TransportRepository &repo, QWidget *parent = nullptr);

    // "Công ty" for "company", "Cá nhân" for anything else.
    static QString _typeLabel(const QString &type);

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;
};

} // namespace transport
