#pragma once

// The customer testimonials of the public transport pages: customer, two lines of the text,
// the stars and whether shown, added, edited and deleted by those who may manage the transport
// content.
//
//   new transport::TransportTestimonialsPage(ctx, key, repos.transport);

#include "modules/transport/transport_record_page.h"

namespace transport {

class TransportTestimonialsPage : public RecordPage {
    Q_OBJECT
public:
    TransportTestimonialsPage(ModuleContext ctx, QString key, TransportRepository &repo,
                              QWidget *parent = nullptr);

    // Five stars in all, as many filled as the rating held within 0 to 5 (5 when unreadable).
    static QString _stars(const boost::json::object &testimonial);

protected:
    QCoro::Task<boost::json::object> loadAnswer() override;
    QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
    WebRow cells(const boost::json::object &record) const override;
    QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;

private:
    QString _key;
};

} // namespace transport
