#pragma once

// Strict reading of an answer's `data` for repositories that hand back plain objects and lists.
// A missing value (null) reads as empty; a value of another shape is a fault of the server that
// no page reports as a failed request: it raises MalformedData, which is not an ApiException, so
// pages that catch ApiException only let it pass to their task helper, which drops it.
//
//   json::object answer = strictObject(co_await api.get(path), "/api/v1/ticket/dashboard");
//   QList<json::object> rows = strictList(co_await api.get(path), "/api/v1/ticket/statuses");

#include <QList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

class MalformedData : public std::runtime_error {
public:
    explicit MalformedData(const std::string &detail) : std::runtime_error(detail) {}
};

// Null gives an empty object, an object itself; anything else raises MalformedData.
boost::json::object strictObject(const boost::json::value &v, std::string_view what);

// Null gives an empty list; a list of objects its objects in order; a list holding anything but
// objects, or any other value, raises MalformedData.
QList<boost::json::object> strictList(const boost::json::value &v, std::string_view what);
