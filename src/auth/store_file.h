#pragma once

// The fallback store file's content, apart from the file: a JSON object of texts by key.

#include <QByteArrayView>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

// The map the text holds; nullopt when it is no JSON object (empty, cut short, not JSON).
std::optional<boost::json::object> readStoreMap(QByteArrayView text);

// The text kept under `key`; nullopt when absent or not a text.
std::optional<QString> storedText(const boost::json::object &map, const QString &key);
