#pragma once

// A read of the test's own after a step that should set nothing going: once it and every answer
// out beside it are in, whatever the step set going has been sent and answered. `t` is any
// fixture with the test server as `server` and its client as `api`.
//
//   pressButton(noButton, u"confirmNo"_s);
//   roundTrip(f);
//   QVERIFY(f.server.requestsTo("DELETE", path).isEmpty());

#include "support/client_wait.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QString>
#include <QTest>

inline const QString kRoundTripPath = QStringLiteral("/api/v1/test/round-trip");

template<typename T>
void roundTrip(T &t)
{
    t.server.on("GET", kRoundTripPath, Reply::ok());
    awaitTask(t.api.get(kRoundTripPath));
    QTRY_VERIFY(noAnswerOut(t.api));
}
