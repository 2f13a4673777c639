#pragma once

// Lists the bookings that belong to no group; a click on one runs the dialog's save (the link)
// with that booking's id, and a link that succeeded closes it.

#include "core/frames/saving_dialog.h"

#include <QList>
#include <boost/json/object.hpp>
#include <optional>

class BookingGroupLinkDialog : public SavingDialog {
    Q_OBJECT
public:
    explicit BookingGroupLinkDialog(QList<boost::json::object> linkable, QWidget *parent = nullptr);

    const std::optional<qint64> &selectedId() const { return _selected; }

private:
    std::optional<qint64> _selected;
};
