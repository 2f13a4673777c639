/*
 * Hands addresses to the system and turns a refusal into a notice. Web addresses pass the check of
 * webAddress() first; those of a fixed scheme are assembled by schemeAddress() instead. Both
 * routes return true only when QDesktopServices accepts the URL.
 */
#include "core/desktop/url_open.h"

#include "core/base/i18n.h"
#include "core/desktop/notices.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

std::optional<QUrl> webAddress(const QString &text)
{
    const QUrl url(text.trimmed());
    // "example.com/a" has no scheme and counts as relative; "mailto:a@b" is absolute but has no
    // host. Both end here.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    return url;
}

bool openWebAddress(QWidget *context, const QString &address, const QString &cannotOpen,
                    bool asError)
{
    if (address.trimmed().isEmpty())
        return false;
    const std::optional<QUrl> url = webAddress(address);
    // A rejected address skips openUrl() and falls through to the same notice as a failed opening.
    if (url && QDesktopServices::openUrl(*url))
        return true;
    showSnack(context,
              cannotOpen.isEmpty()
                  ? t(u"admin.app.common.cannot_open_browser"_s, u"Không mở được trình duyệt."_s)
                  : cannotOpen,
              {.error = asError});
    return false;
}

QUrl schemeAddress(const QString &scheme, const QString &path)
{
    QUrl url;
    url.setScheme(scheme);
    // DecodedMode takes a percent sign literally: "a%20b" goes out as "a%2520b", not as a blank.
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

bool openSchemeAddress(QWidget *context, const QString &scheme, const QString &path,
                       const QString &cannotOpen)
{
    if (QDesktopServices::openUrl(schemeAddress(scheme, path)))
        return true;
    showSnack(context, cannotOpen, {.error = true});
    return false;
}
