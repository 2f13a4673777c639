#pragma once

// The discount codes a transport booking can carry: code, discount, validity, uses against the
// limit and whether in use, added, edited and deleted by those who may manage pricing. The
// server applies the discount; the page only keeps the codes.
//
//   new transport::TransportCouponsPage(ctx, key, repos.transport);

#include "modules/transport/transport_record_page.h"

namespace transport {

class TransportCouponsPage : public RecordPage {
    Q_OBJECT
public:
    TransportCouponsPage(ModuleContext ctx, QString key, TransportRepository &repo,
                         QWidget *parent = nullptr);

    // The discount as the table shows it: a percentage as the server wrote its number, any
    // other type as an amount of money.
    static QString _value(const boost::json::object &coupon);
    // "used/limit", "∞" for a coupon without a limit.
    static QString _uses(const boost::json::object &coupon);

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;

private:
    QString _key;
};

} // namespace transport
