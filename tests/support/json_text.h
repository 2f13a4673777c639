#pragma once

// JSON written inline in tests, and answers turned back into text for exact comparisons.
//
//   const json::value answer = parsed(R"({"bookings": [], "total": 0})");
//   QCOMPARE(text(member(answer, "total")), u"0"_s);

#include "core/base/json_utils.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace testjson {

inline json::value parsed(const char *text)
{
    const auto v = parseJson(QByteArray(text));
    if (!v)
        qFatal("bad JSON in a test: %s", text);
    return *v;
}

inline QString text(const json::value &v)
{
    return QString::fromUtf8(jsonText(v));
}

inline QString listText(const QList<json::object> &list)
{
    json::array a;
    for (const json::object &o : list)
        a.push_back(o);
    return text(a);
}

} // namespace testjson
