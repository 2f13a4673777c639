/*
 * Turns a server list into drop-down entries: without an answer, or without a list under the key,
 * textChoices() gives no names, and textChoiceBox() takes an empty list as the sign to offer the
 * built-in ones.
 */
#include "modules/transport/extras/text_choices.h"

#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"

namespace transport {

QStringList textChoices(const std::optional<boost::json::object> &answer, std::string_view key)
{
    QStringList names;
    if (!answer)
        return names;
    const json::value &list = member(*answer, key);
    if (!list.is_array())
        return names;
    for (const json::value &entry : list.get_array())
        names << asStr(entry);
    return names;
}

QWidget *textChoiceBox(const QString &objectName, QStringList offered, const QStringList &builtIn,
                       QString *value)
{
    if (offered.isEmpty())
        offered = builtIn;
    if (!offered.contains(*value))
        offered << *value;
    FormDropdown<QString>::Options options;
    for (const QString &name : std::as_const(offered))
        options.append({name, name});
    const QString fallback = builtIn.value(0);
    // The callback keeps the caller's pointer, so the string must live as long as the box can
    // report a choice. With no built-in names the fallback is an empty text.
    auto *box = formDropdown<QString>(
        *value, std::move(options), [value, fallback](std::optional<QString> chosen) {
            *value = chosen && !chosen->isEmpty() ? *chosen : fallback;
        });
    box->setObjectName(objectName);
    return box;
}

} // namespace transport
