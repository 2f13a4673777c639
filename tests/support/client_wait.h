#pragma once

// A definite moment for a test that shows a late answer changes nothing: every request the
// client sent has had its answer (or its failure) read and handed on to whoever asked.
//
//   server.release();
//   QTRY_VERIFY(noAnswerOut(api));
//   QCOMPARE(page->outletId(), 3);

#include "core/base/api_client.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

inline bool noAnswerOut(const ApiClient &api)
{
    // The client lets go of each reply once it has read it and resumed the one who asked.
    const auto *http = api.findChild<QNetworkAccessManager *>();
    return http && http->findChildren<QNetworkReply *>().isEmpty();
}

// The page settled after a step that must send nothing: a turn of the event loop for what the step
// posted (a load started on a zero timer), then every request out answered and handed on. A
// request the step sent is then in the server's log.
//
//   f.tap(u"confirmNo"_s);
//   QTRY_VERIFY(settledClient(f.api));
//   QVERIFY(f.server.requestsTo("POST", path).isEmpty());
inline bool settledClient(const ApiClient &api)
{
    QCoreApplication::processEvents();
    return noAnswerOut(api);
}
