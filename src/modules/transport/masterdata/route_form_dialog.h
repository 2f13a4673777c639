#pragma once

// The route form: adds a route (no record) or edits the given one, its ends chosen among the
// locations the page held when the form opened. The dialog "routeForm" holds "routeName",
// "routeFrom", "routeTo", "routeDistance", "routeDuration", "routeDescription",
// "routeActive". An end outside the offered locations goes back as stored until another is
// chosen; distance and duration go as typed text.

#include "modules/transport/transport_form_dialog.h"

#include <QList>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TransportRepository;

namespace transport {

class RouteFormDialog : public FormDialog {
    Q_OBJECT
public:
    RouteFormDialog(TransportRepository &repo, QList<boost::json::object> locations,
                    std::optional<boost::json::object> record, QWidget *parent);

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    // A drop-down of "— Chọn —" (0) and the offered locations, on `selected`.
    QWidget *_locationDropdown(qint64 selected, std::function<void(qint64)> onChange) const;

    TransportRepository *_repo;
    QList<boost::json::object> _locations;
    qint64 _id = 0;
    qint64 _fromId = 0;
    qint64 _toId = 0;
    QLineEdit *_name;
    QLineEdit *_distance;
    QLineEdit *_duration;
    QPlainTextEdit *_description;
    QCheckBox *_active;
};

} // namespace transport
