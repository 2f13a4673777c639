#pragma once

// Opens a web address that came from the server (a menu entry, an update download) in the
// system browser. Only absolute http and https addresses are handed to the system: anything
// else could start a local program or open a local file.
//
//   openWebAddress(this, node.url, t(u"admin.app.common.cannot_open_browser"_s,
//                                    u"Không mở được trình duyệt."_s));

#include <QString>
#include <QUrl>
#include <optional>

class QWidget;

// The address as a URL when it is an absolute http or https address with a host (blanks
// around it ignored); none otherwise.
std::optional<QUrl> webAddress(const QString &text);

// An empty address opens nothing and shows nothing. An address that is not an absolute
// http/https one, or that the system fails to open, shows `cannotOpen` as a notice near
// `context` (the "Không mở được trình duyệt." text when `cannotOpen` is empty), in the error
// style when `asError`. True when the system took the address.
bool openWebAddress(QWidget *context, const QString &address, const QString &cannotOpen = {},
                    bool asError = false);

// The address of a fixed `scheme` ("tel", "mailto") with `path` as its path, percent-encoded
// where the path syntax requires it: a "?" or "#" in the stored value stays part of the path
// and cannot add a query (mail headers) or a fragment.
QUrl schemeAddress(const QString &scheme, const QString &path);

// Hands the address of `scheme` and `path` to the system's handler; when nothing opens it,
// `cannotOpen` as an error notice near `context`. True when the system took the address.
bool openSchemeAddress(QWidget *context, const QString &scheme, const QString &path,
                       const QString &cannotOpen);
