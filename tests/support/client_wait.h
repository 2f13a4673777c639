#pragma once

// A definite moment for a test that shows a late answer changes nothing: every request the
// client sent has had its answer (or its failure) read and handed on to whoever asked.
//
//   server.release();
//   QTRY_VERIFY(noAnswerOut(api));
//   QCOMPARE(page->outletId(), 3);

#include "core/api_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

inline bool noAnswerOut(const ApiClient &api)
{
    // The client lets go of each reply once it has read it and resumed the one who asked.
    const auto *http = api.findChild<QNetworkAccessManager *>();
    return http && http->findChildren<QNetworkReply *>().isEmpty();
}
