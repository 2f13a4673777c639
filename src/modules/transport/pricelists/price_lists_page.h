#pragma once

// The price lists: name (opening the list's items on a page of their own, for everyone),
// currency, validity and whether in use; added, edited and deleted by those who may manage
// pricing. Without that right the edit buttons stay in view, disabled.
//
//   new transport::TransportPriceListsPage(ctx, repos.transport);

#include "modules/transport/transport_record_page.h"

namespace transport {

class TransportPriceListsPage : public RecordPage {
    Q_OBJECT
public:
    TransportPriceListsPage(ModuleContext ctx, TransportRepository &repo,
                            QWidget *parent = nullptr);

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    WebCell actionsCell(const QList<boost::json::object> &records, qsizetype at) override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;

private:
    void _openDetail(const boost::json::object &record);

    ModuleContext _context;
};

} // namespace transport
