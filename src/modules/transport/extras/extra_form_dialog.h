#pragma once

// The extra form: adds an extra (no record) or edits the given one. The dialog "extraForm"
// holds "extraName", "extraType", "extraPrice", "extraMethod" and "extraActive". Without
// choices from the list it offers the type "flat" and the method "FIXED"; a stored type or
// method outside the choices is shown and sent back as stored. The price is read as money and
// goes back as loaded while untouched.

#include "modules/transport/transport_form_dialog.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class TransportRepository;

namespace transport {

class ExtraFormDialog : public FormDialog {
    Q_OBJECT
public:
    ExtraFormDialog(TransportRepository &repo, QStringList types, QStringList methods,
                    std::optional<boost::json::object> extra, QWidget *parent);

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    TransportRepository *_repo;
    std::optional<boost::json::object> _extra;
    qint64 _id = 0;
    QString _type;
    QString _method;
    QLineEdit *_name;
    QLineEdit *_price;
    QCheckBox *_active;
};

} // namespace transport
