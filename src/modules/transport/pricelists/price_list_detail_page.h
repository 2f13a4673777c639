#pragma once

// The items of one price list: service, vehicle type, route and pricing method with the fixed
// price, each referenced record named from the same answer. Those who may manage pricing add
// items (once an answer is in), edit them and delete them at once, without a question.
//
//   co_await transport::openPriceListDetail(this, repo, ctx, listId, listName);

#include "modules/transport/transport_record_page.h"

#include <QStringList>

namespace transport {

class TransportPriceListDetailPage : public RecordPage {
    Q_OBJECT
public:
    TransportPriceListDetailPage(ModuleContext ctx, TransportRepository &repo, qint64 listId,
                                 QWidget *parent = nullptr);

    // The name of the record `stored` refers to among `list`; "—" when nothing is stored and
    // "#" with the stored text when no record matches.
    static QString _nameOf(const QList<boost::json::object> &list,
                           const boost::json::value &stored);

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    void answerLoaded(const boost::json::object &answer) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;
    QCoro::Task<bool> removeRecord(boost::json::object record) override;
    void refreshHeader() override;

private:
    qint64 _listId;
    QList<boost::json::object> _services;
    QList<boost::json::object> _vehicleTypes;
    QList<boost::json::object> _locations;
    QStringList _methods;
};

// The items page of list `listId` under a top bar titled `title`: the screen the opener pushes.
QWidget *priceListDetailScreen(TransportRepository &repo, ModuleContext ctx, qint64 listId,
                               QString title);
// Pushes that screen; ends when it closes.
QCoro::Task<> openPriceListDetail(QWidget *from, TransportRepository &repo, ModuleContext ctx,
                                  qint64 listId, QString title);

} // namespace transport
