#pragma once

// Strict reading of an answer's `data` for repositories that hand back plain objects and lists.
// A missing value (null) reads as empty; a value of another shape is an answer that cannot be
// read: it raises MalformedAnswer, which pages show as any failed request.
//
//   json::object answer = strictObject(co_await api.get(path), "/api/v1/ticket/dashboard");
//   json::object saved = objectOrUnreadable(co_await api.post(path, body), "crm answer");
//   QList<json::object> rows = strictList(co_await api.get(path), "/api/v1/ticket/statuses");

#include "core/base/malformed.h"

#include <QList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <string_view>

// Null gives an empty object, an object itself; anything else raises MalformedAnswer.
boost::json::object strictObject(const boost::json::value &v, std::string_view what);

// An object itself; anything else, null too, raises MalformedAnswer.
boost::json::object objectOrUnreadable(const boost::json::value &v, std::string_view what);

// Null gives an empty list; a list of objects its objects in order; a list holding anything but
// objects, or any other value, raises MalformedAnswer.
QList<boost::json::object> strictList(const boost::json::value &v, std::string_view what);
