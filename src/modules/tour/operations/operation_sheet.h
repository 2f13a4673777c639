#pragma once

// What the operation detail page keeps of one operation while it is open: the loaded answer
// and the info tab's working copy (fields and service lines), which its tabs read and edit.

#include <QHash>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>

struct OperationSheet {
    boost::json::object answer;
    // guide_name, guide_phone, vehicle_notes, hotel_name, restaurant_name, notes.
    QHash<QString, QString> texts;
    qint64 vehicleVendorId = 0;
    // Each line whole as the server sent it; a new line holds only the keys set on it.
    QList<boost::json::object> lines;
    // Something was typed or chosen since the last load.
    bool edited = false;

    // Fills the working copy from an answer (or its "data" object).
    void fill(const boost::json::object &loaded);
    // The body of the save, keys in the order the server reads them.
    boost::json::object body() const;
    QList<boost::json::object> vendors() const;
    boost::json::object departure() const;
};
