#pragma once

// The records under `key` of an answer, moved out of it rather than copied: the answer stays
// with its page for what else it holds, and a list of thousands is neither copied nor held
// twice.
//
//   QList<json::object> rows = takeRecords(answer, "bookings"); // answer["bookings"] is now []

#include <QList>
#include <boost/json/value.hpp>

inline QList<boost::json::object> takeRecords(boost::json::object &answer, const char *key)
{
    QList<boost::json::object> rows;
    if (boost::json::value *list = answer.if_contains(key); list && list->is_array()) {
        boost::json::array taken = std::move(list->get_array());
        rows.reserve(qsizetype(taken.size()));
        for (boost::json::value &e : taken)
            if (boost::json::object *o = e.if_object())
                rows.append(std::move(*o));
    }
    return rows;
}
