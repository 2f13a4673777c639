/*
 * Makes a badge whose background is the text colour with its alpha lowered; the caller owns the
 * widget.
 */
#include "modules/crm/pipeline/pipeline_parts.h"

#include "core/base/json_utils.h"
#include "core/kit/web_badge.h"

using namespace Qt::StringLiterals;

WebBadge *pipelineTintBadge(const QString &text, const QColor &color)
{
    QColor tint = color;
    tint.setAlphaF(0.15f);
    auto *badge = new WebBadge(text, tint, color);
    badge->setAccessibleName(text);
    return badge;
}
