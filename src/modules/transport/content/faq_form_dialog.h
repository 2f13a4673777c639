#pragma once

// The question form: adds an entry (no record) or edits the given one. The dialog "faqForm"
// holds "faqQuestion", "faqAnswer", "faqCategory", "faqSortOrder" and "faqActive". A position
// that is not a whole number goes as 0.

#include "modules/transport/transport_form_dialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TransportRepository;

namespace transport {

class FaqFormDialog : public FormDialog {
    Q_OBJECT
public:
    FaqFormDialog(TransportRepository &repo, std::optional<boost::json::object> faq,
                  QWidget *parent);

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    TransportRepository *_repo;
    qint64 _id = 0;
    QLineEdit *_question;
    QPlainTextEdit *_answer;
    QLineEdit *_category;
    QLineEdit *_sortOrder;
    QCheckBox *_active;
};

} // namespace transport
