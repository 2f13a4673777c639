#pragma once

// Lists the bookings that belong to no group; a click on one closes the dialog accepted with
// that booking's id.

#include <QDialog>
#include <QList>
#include <boost/json/object.hpp>
#include <optional>

class BookingGroupLinkDialog : public QDialog {
    Q_OBJECT
public:
    explicit BookingGroupLinkDialog(QList<boost::json::object> linkable, QWidget *parent = nullptr);

    const std::optional<qint64> &selectedId() const { return _selected; }

private:
    std::optional<qint64> _selected;
};
