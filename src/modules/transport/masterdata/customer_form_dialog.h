#pragma once

// The customer form: adds a customer (no record) or edits the given one. The dialog
// "customerForm" holds "customerType", "customerName", "customerCompany" (shown for companies
// only, and sent whatever the kind), "customerPhone", "customerEmail", "customerCountry",
// "customerAddress", "customerNotes", "customerActive". A kind outside the two codes goes back
// as stored until another is chosen.

#include "modules/transport/transport_form_dialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TransportRepository;

namespace transport {

class CustomerFormDialog : public FormDialog {
    Q_OBJECT
public:
    CustomerFormDialog(TransportRepository &repo, std::optional<boost::json::object> record,
                       QWidget *parent);

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    void _setType(const QString &type);

    TransportRepository *_repo;
    qint64 _id = 0;
    QString _type;
    QLineEdit *_name;
    QLineEdit *_company;
    QWidget *_companyField;
    QLineEdit *_phone;
    QLineEdit *_email;
    QLineEdit *_country;
    QLineEdit *_address;
    QPlainTextEdit *_notes;
    QCheckBox *_active;
};

} // namespace transport
