#pragma once

// The price list form: adds a list (no record) or edits the given one. The dialog
// "priceListForm" holds "priceListName", "priceListCurrency" (starting at "VND"),
// "priceListFrom", "priceListTo", "priceListActive". Dates go as typed, trimmed.

#include "modules/transport/transport_form_dialog.h"

class QCheckBox;
class QLineEdit;
class TransportRepository;

namespace transport {

class PriceListFormDialog : public FormDialog {
    Q_OBJECT
public:
    PriceListFormDialog(TransportRepository &repo, std::optional<boost::json::object> record,
                        QWidget *parent);

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    TransportRepository *_repo;
    qint64 _id = 0;
    QLineEdit *_name;
    QLineEdit *_currency;
    QLineEdit *_from;
    QLineEdit *_to;
    QCheckBox *_active;
};

} // namespace transport
