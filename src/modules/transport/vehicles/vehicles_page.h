#pragma once

// The fleet: registration, make, model, year, type, colour and state of every vehicle, added,
// edited and deleted by those who may manage vehicles. The form's type choices are fetched
// before it opens; when that fails the types of the loaded list serve, without a message.
//
//   new transport::TransportVehiclesPage(ctx, repos.transport);

#include "modules/transport/transport_record_page.h"

namespace transport {

class TransportVehiclesPage : public RecordPage {
    Q_OBJECT
public:
    TransportVehiclesPage(ModuleContext ctx, TransportRepository &repo, QWidget *parent = nullptr);

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    void answerLoaded(const boost::json::object &answer) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<bool> prepareForm() override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;

private:
    QList<std::pair<qint64, QString>> _typesOfAnswer() const;

    boost::json::object _types;                 // of the loaded answer: type id as text to its name
    QList<std::pair<qint64, QString>> _choices; // the form's, read before it opens
};

} // namespace transport
