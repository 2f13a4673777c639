/*
 * Construction routes a fixed list of URL schemes to this object's "open" method through
 * QDesktopServices, and destruction unregisters the same list.
 */
#include "support/url_sink.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

UrlSink::UrlSink()
    : _schemes{u"http"_s, u"https"_s,  u"file"_s,       u"ftp"_s,
               u"data"_s, u"mailto"_s, u"javascript"_s, u"ms-settings"_s}
{
    for (const QString &scheme : _schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlSink::~UrlSink()
{
    for (const QString &scheme : _schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}
