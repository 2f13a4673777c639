#pragma once

// The transport service form: adds a service (no record) or edits the given one. The dialog
// "serviceForm" holds "serviceName", "serviceType", "serviceDescription", "serviceContent",
// "serviceSortOrder" and "serviceActive". Without type choices from the list it offers
// "transfer"; a stored type outside the choices is shown and sent back as stored. An order
// that is not a whole number goes as 0.

#include "modules/transport/transport_form_dialog.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TransportRepository;

namespace transport {

class ServiceFormDialog : public FormDialog {
    Q_OBJECT
public:
    ServiceFormDialog(TransportRepository &repo, QStringList types,
                      std::optional<boost::json::object> service, QWidget *parent);

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    TransportRepository *_repo;
    qint64 _id = 0;
    QString _type;
    QLineEdit *_name;
    QPlainTextEdit *_description;
    QPlainTextEdit *_content;
    QLineEdit *_sortOrder;
    QCheckBox *_active;
};

// The text form of a record's `sort_order`, "0" when absent: what a content form starts with.
QString sortOrderText(const boost::json::object &record);

// A content form's text input of `lines` lines whose Tab moves on.
QPlainTextEdit *contentLines(const QString &objectName, const QString &text, int lines);

} // namespace transport
