#pragma once

// The rates and availability grid as PmsRepository::ratesGrid delivers it: the hotel's room
// types and rate plans, one header per day and one row per room type and plan, plus the state
// of the channel push. Element i of a row's `values` and `stored` belongs to `headers[i]`.

#include <QHash>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>

struct RatesData {
    struct RoomTypePlan {
        qint64 id = 0;
        QString name;
        bool primary = false;
    };
    struct RoomType {
        qint64 id = 0;
        QString name;
        QString code;
        qint64 totalRooms = 0;
        QList<RoomTypePlan> plans;
    };
    struct Plan {
        qint64 id = 0;
        QString name;
        QString code;
        QString description;
        double baseRate = 0;
        bool active = false;
        QList<qint64> roomTypeIds;
        QList<qint64> primaryRoomTypeIds;
        // The plan as the answer holds it, which its editor opens on.
        boost::json::object record;
    };
    struct DayHeader {
        QString date; // yyyy-MM-dd as the server wrote it
        qint64 day = 0;
        qint64 dow = 0;
        bool weekend = false;
    };
    struct Row {
        qint64 roomTypeId = 0;
        qint64 ratePlanId = 0;
        QString name;
        qint64 totalRooms = 0;
        QList<double> values;
        QList<std::optional<qint64>> stored;       // nothing where no value is stored for the day
        QHash<QString, boost::json::object> flags; // per date text
    };
    struct Channel {
        bool configured = false;
        QString provider;
        qint64 pendingAvail = 0;
        qint64 pendingRestr = 0;
    };

    QString currency;
    QList<RoomType> roomTypes;
    QList<Plan> plans;
    QString showItem; // the quantity the grid holds
    QList<DayHeader> headers;
    QList<Row> rows;
    Channel channel;

    // Fails with MalformedAnswer when "grid" is not an object or a list is of the wrong shape.
    static RatesData fromJson(const boost::json::object &data);
};
