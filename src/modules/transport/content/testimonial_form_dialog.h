#pragma once

// The testimonial form: adds a testimonial (no record) or edits the given one. The dialog
// "testimonialForm" holds "testimonialCustomer", "testimonialContent", "testimonialRating"
// (5 ★ down to 1 ★) and "testimonialActive". A stored rating is held within 1 to 5; an
// unreadable one starts at 5.

#include "modules/transport/transport_form_dialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TransportRepository;

namespace transport {

class TestimonialFormDialog : public FormDialog {
    Q_OBJECT
public:
    TestimonialFormDialog(TransportRepository &repo, std::optional<boost::json::object> testimonial,
                          QWidget *parent);

    int rating() const { return _rating; }

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    TransportRepository *_repo;
    qint64 _id = 0;
    int _rating = 5;
    QLineEdit *_customer;
    QPlainTextEdit *_content;
    QCheckBox *_active;
};

} // namespace transport
