#pragma once

// The drop-downs of the transport forms whose choices are names the server lists (extra types,
// pricing methods, discount types, service types), with built-in names when it lists none.
//
//   const QStringList types = transport::textChoices(answer, "types");
//   auto *box = transport::textChoiceBox(u"extraType"_s, types, {u"flat"_s}, &_type);

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <optional>
#include <string_view>

class QWidget;

namespace transport {

// The text form of every entry of the list `key` of `answer`; none when it is not a list.
QStringList textChoices(const std::optional<boost::json::object> &answer, std::string_view key);

// A drop-down over `offered` (`builtIn` when empty) that shows and keeps `*value`. A value
// outside the offered names is shown as an entry of its own, so what is shown is what is saved.
// Choosing an entry sets `*value`; an entry without a name sets the first built-in one.
QWidget *textChoiceBox(const QString &objectName, QStringList offered, const QStringList &builtIn,
                       QString *value);

} // namespace transport
