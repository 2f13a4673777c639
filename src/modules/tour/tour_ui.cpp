#include "modules/tour/tour_ui.h"

#include "core/json_utils.h"
#include "core/web_button.h"

using namespace Qt::StringLiterals;

WebButton *tourRowButton(char32_t icon, const QColor &color, const QString &tip,
                         const QString &name, std::function<void()> onPressed, bool outlined)
{
    auto *b = new WebButton({}, std::move(onPressed),
                            {.icon = icon, .color = color, .outlined = outlined});
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFixedSize(28, 28);
    return b;
}

std::optional<qint64> tourRowId(const json::object &row)
{
    const std::optional<qint64> id = asInt(member(row, "id"));
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

FormDropdown<QString>::Options withStoredOption(FormDropdown<QString>::Options options,
                                                const QString &stored)
{
    if (stored.isEmpty())
        return options;
    for (const auto &o : options)
        if (o.first == stored)
            return options;
    options.append({stored, stored});
    return options;
}

qint64 tourWholeNumber(const QString &text, qint64 fallback)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

double tourMoney(const QString &text, double fallback)
{
    return parseMoney(text).value_or(fallback);
}
