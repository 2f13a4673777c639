#include "modules/crm/pipeline/pipeline_parts.h"

#include "core/json_utils.h"
#include "core/web_badge.h"

using namespace Qt::StringLiterals;

WebBadge *pipelineTintBadge(const QString &text, const QColor &color)
{
    QColor tint = color;
    tint.setAlphaF(0.15f);
    auto *badge = new WebBadge(text, tint, color);
    badge->setAccessibleName(text);
    return badge;
}

std::optional<bool> pipelineFlag(const json::value &value)
{
    if (value.is_bool())
        return value.get_bool();
    if (value.is_int64() || value.is_uint64() || value.is_string()) {
        const std::optional<qint64> n = value.is_string()
                                            ? (asStr(value) == u"1"   ? std::optional<qint64>(1)
                                               : asStr(value) == u"0" ? std::optional<qint64>(0)
                                                                      : std::nullopt)
                                            : asInt(value);
        if (n == 1)
            return true;
        if (n == 0)
            return false;
    }
    return std::nullopt;
}
