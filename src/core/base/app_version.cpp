/*
 * Compares versions part by part as numbers, not as text, so 1.0.10 ranks above 1.0.9.
 */
#include "core/base/app_version.h"

#include <QStringList>
#include <array>

namespace {

std::array<qint64, 3> versionParts(const QString &text)
{
    std::array<qint64, 3> parts{0, 0, 0};
    const QStringList pieces = text.split(u'.');
    // "1.2" fills two parts and leaves the third 0.
    for (qsizetype i = 0; i < qsizetype(parts.size()) && i < pieces.size(); ++i) {
        bool ok = false;
        const qint64 n = pieces[i].trimmed().toLongLong(&ok);
        // A suffix spoils its whole part: "1.0.17-beta" reads as 1.0.0.
        parts[size_t(i)] = ok ? n : 0;
    }
    return parts;
}

} // namespace

QString appVersion()
{
    return QString::fromLatin1(PALORA_VERSION);
}

int compareVersions(const QString &a, const QString &b)
{
    const auto pa = versionParts(a);
    const auto pb = versionParts(b);
    for (size_t i = 0; i < pa.size(); ++i) {
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    }
    return 0;
}
