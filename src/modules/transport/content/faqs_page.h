#pragma once

// The questions and answers of the public transport pages: question with one line of its
// answer, group, position and whether shown, added, edited and deleted by those who may manage
// the transport content.
//
//   new transport::TransportFaqsPage(ctx, key, repos.transport);

#include "modules/transport/transport_record_page.h"

namespace transport {

class TransportFaqsPage : public RecordPage {
    Q_OBJECT
public:
    TransportFaqsPage(ModuleContext ctx, QString key, TransportRepository &repo,
                      QWidget *parent = nullptr);

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;

private:
    QString _key;
};

} // namespace transport
