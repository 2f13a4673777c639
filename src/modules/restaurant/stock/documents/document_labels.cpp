/*
 * Reads the server's label and outlet maps and makes the small text buttons that the stock
 * document screens share. The map readers accept any JSON value and give an empty result when it
 * is not an object, so callers need not check first.
 */
#include "modules/restaurant/stock/documents/document_labels.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

DocLabels docLabels(const json::value &map)
{
    DocLabels out;
    if (!map.is_object())
        return out;
    for (const auto &entry : map.get_object())
        out.append({toQString(entry.key()), asStr(entry.value())});
    return out;
}

QString docLabel(const DocLabels &labels, const QString &key)
{
    // Searches from the front, so the first entry wins if a key occurs twice.
    for (const auto &entry : labels)
        if (entry.first == key)
            return entry.second;
    return key;
}

QList<QPair<qint64, QString>> docOutlets(const json::value &outlets)
{
    QList<QPair<qint64, QString>> out;
    if (!outlets.is_object())
        return out;
    for (const auto &entry : outlets.get_object()) {
        // An entry whose key is not a number is kept with its name: "12" gives id 12, "main" gives
        // id 0.
        bool whole = false;
        const qint64 id = toQString(entry.key()).toLongLong(&whole);
        out.append({whole ? id : 0, asStr(member(entry.value(), "name"))});
    }
    return out;
}

QString docOutletName(const json::value &outlets, const json::value &id)
{
    const std::optional<qint64> number = asInt(id);
    if (!number || !outlets.is_object())
        return {};
    // Object keys are text, so the number is written out again in plain decimal: 5 finds "5" but
    // not "05".
    const json::string key = toJsonString(QString::number(*number));
    const json::object &map = outlets.get_object();
    const auto found = map.find(key);
    if (found == map.end())
        return {};
    return asStr(member(found->value(), "name"));
}

QString docText(const char *key, const QString &fallback)
{
    return t(u"admin.app.inv."_s + QString::fromLatin1(key), fallback);
}

QPushButton *docTextButton(const QString &label, const QString &name, char32_t glyph)
{
    auto *button = new QPushButton(label);
    // Glyph 0 means a button without an icon.
    if (glyph)
        button->setIcon(faIcon(glyph, AppColor::primary));
    button->setObjectName(name);
    button->setAccessibleName(label);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QPushButton { color: %1; border: none; padding: 4px 8px; } "
        "QPushButton:disabled { color: #ADB5BD; }"_s.arg(AppColor::primary.name()));
    return button;
}
