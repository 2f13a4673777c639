#pragma once

// A read of the test's own after a step that should set nothing going: once it and every answer
// out beside it are in, whatever the step set going has been sent and answered.
//
//   f.press(u"costFormCancel"_s, form);
//   roundTrip(f);
//   QCOMPARE(f.count("POST", costs), 0);

#include "support/client_wait.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QString>
#include <QTest>

namespace tourtest {

inline const QString kRoundTripPath = QStringLiteral("/api/v1/test/round-trip");

// `t` is any fixture with the test server as `server` and its client as `api`.
template<typename T>
void roundTrip(T &t)
{
    t.server.on("GET", kRoundTripPath, Reply::ok());
    awaitTask(t.api.get(kRoundTripPath));
    QTRY_VERIFY(noAnswerOut(t.api));
}

} // namespace tourtest
