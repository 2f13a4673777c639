#pragma once

// What the photos tab's files share: its texts and the readings of the overview answer.

#include "core/base/i18n.h"
#include "core/base/json_utils.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>

namespace PhotoGlyph {
inline constexpr char32_t images = 0xF302;
inline constexpr char32_t gripLines = 0xF7A4;
inline constexpr char32_t bed = 0xF236;
inline constexpr char32_t stamp = 0xF5BF;
inline constexpr char32_t imagePlus = 0xF03E;
inline constexpr char32_t link = 0xF0C1;
} // namespace PhotoGlyph

// A text of the photos tab, looked up under "admin.app.booking_media.".
inline QString photoText(const char *key, const char *fallback, const TParams &params = {})
{
    return t(QStringLiteral("admin.app.booking_media.") + QString::fromLatin1(key),
             QString::fromUtf8(fallback), params);
}

inline QString commonText(const char *key, const char *fallback)
{
    return t(QStringLiteral("admin.app.common.") + QString::fromLatin1(key),
             QString::fromUtf8(fallback));
}

// A list of objects; anything else (missing, null, not a list) is empty, and entries that are
// not objects are left out.
inline QList<boost::json::object> photoList(const boost::json::value &v)
{
    QList<boost::json::object> out;
    if (const auto *a = v.if_array())
        for (const boost::json::value &e : *a)
            if (const auto *o = e.if_object())
                out.append(*o);
    return out;
}

inline boost::json::object photoMap(const boost::json::value &v)
{
    const auto *o = v.if_object();
    return o ? *o : boost::json::object{};
}

inline qint64 photoId(const boost::json::object &o, std::string_view key = "id")
{
    return asInt(member(o, key)).value_or(0);
}

inline QString photoCaption(const boost::json::object &o, const QString &empty)
{
    const QString caption = fieldText(o, "caption");
    return caption.isEmpty() ? empty : caption;
}

// The number of entries of a list member; 0 when it is not a list.
inline qint64 photoCount(const boost::json::object &o, std::string_view key)
{
    const auto *a = member(o, key).if_array();
    return a ? qint64(a->size()) : 0;
}

// A row of the ordering lists: a drag mark, the photo's thumbnail (the grey mark for none), its
// caption with `underCaption` below it, and `trailing` at the end (both may be null).
QWidget *photoOrderRow(const std::optional<boost::json::object> &photo, QWidget *trailing,
                       QWidget *underCaption);

// Takes a widget that a rebuild replaces out of the window at once (so nothing finds it any
// more) and deletes it once the event under way, perhaps its own button's click, is over.
inline void photoDiscard(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}
