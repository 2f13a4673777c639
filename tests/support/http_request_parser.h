#pragma once

// Reads HTTP/1.1 requests for the test server: request line, headers, sized or chunked bodies,
// form-style queries, JSON and multipart bodies.

#include "support/test_server.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace testhttp {

enum class Parse { Incomplete, Done, Bad };

struct ParsedHead {
    Parse state = Parse::Incomplete;
    bool headComplete = false;   // the head is in, the body may not be
    bool expectContinue = false; // the client waits for "100 Continue" before the body
    qsizetype consumed = 0;      // bytes of the buffer this request used, when Done
};

// Parses the request at the front of `buffer` into `request`.
ParsedHead parseRequest(const QByteArray &buffer, RecordedRequest &request);

// "a=1&b=x+y" decoded form-style ("+" a space, %XX as UTF-8), in order; empty pieces skipped.
QList<QPair<QString, QString>> decodeQuery(const QByteArray &query);

} // namespace testhttp
