#pragma once

// One event of the tenant's notification stream ("pms.booking.created", ...), never changed
// after it is read.

#include <QMetaType>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

struct AppEvent {
    qint64 id = 0;
    QString type;
    QString entityType;
    std::optional<qint64> entityId;
    QString createdAt; // the server's text
    boost::json::object data;
    std::optional<bool> read; // none when the server sent no boolean

    // Throws MalformedAnswer (core/base/malformed.h) without a whole-number `id` or without text
    // `type`, `entity_type` or `created_at`.
    static AppEvent fromJson(const boost::json::object &object);
};

Q_DECLARE_METATYPE(AppEvent)
