#pragma once

// Lists as the hotel endpoints send and answer them.

#include <QList>
#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <string>
#include <string_view>

// `key` in double quotes, for the messages of malformed answers.
std::string quotedKey(std::string_view key);

boost::json::array idArray(const QList<qint64> &ids);
boost::json::array textArray(const QList<QString> &texts);
boost::json::array objectArray(const QList<boost::json::object> &objects);

// The member `key` of `data` as a list of integers, 0 for an element that is not one; absent or
// null gives an empty list, anything else but a list fails with MalformedAnswer.
QList<qint64> optionalIntList(const boost::json::value &data, std::string_view key);
// The same with each element's text (asStr).
QList<QString> optionalTextList(const boost::json::value &data, std::string_view key);
