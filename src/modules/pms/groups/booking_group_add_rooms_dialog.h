#pragma once

// Asks which rooms to add to a group: lines of room type, quantity, dates and adults, and
// whether the group's discount applies. Accepted with "Tạo booking"; items() and
// discountApply() then hold what to send.

#include <QList>
#include <QString>
#include <boost/json/object.hpp>

#include "core/base/async.h"
#include "core/frames/saving_dialog.h"

class QVBoxLayout;

class BookingGroupAddRoomsDialog : public SavingDialog {
    Q_OBJECT
public:
    // One line of the dialog, its numbers kept as typed.
    struct RoomRow {
        qint64 roomTypeId = 0;
        QString quantity = QStringLiteral("1");
        QString checkin;
        QString checkout;
        QString adults = QStringLiteral("2");

        boost::json::object toJson() const;
    };

    // `roomTypes` must not be empty; `group` gives the dates and the discount type.
    BookingGroupAddRoomsDialog(QList<boost::json::object> roomTypes, boost::json::object group,
                               QWidget *parent = nullptr);
    ~BookingGroupAddRoomsDialog() override;

    const QList<RoomRow> &rows() const { return _rows; }
    QList<boost::json::object> items() const;
    // False whenever the checkbox is not offered.
    bool discountApply() const { return _discountShown && _discountApply; }

private:
    RoomRow _newRow() const;
    void _redraw();
    QWidget *_line(qsizetype index);
    QCoro::Task<> _pickDate(qsizetype index, bool checkin);

    PageLifetime _life;
    QList<boost::json::object> _roomTypes;
    QString _arrival;
    QString _departure;
    bool _discountShown = false;
    bool _discountApply = false;
    QList<RoomRow> _rows;
    QVBoxLayout *_linesLayout = nullptr;
    QWidget *_lines = nullptr;
};
