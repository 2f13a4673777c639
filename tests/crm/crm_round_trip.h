#pragma once

// A read of the test's own after a step that should set nothing going: once it and every answer
// out beside it are in, whatever the step set going has been sent and answered.
//
//   pressButton(noButton, u"confirmNo"_s);
//   roundTrip(f);
//   QVERIFY(f.server.requestsTo("DELETE", path).isEmpty());

#include "crm_test_fixture.h"
#include "support/client_wait.h"

namespace crmtest {

inline const QString kRoundTripPath = QStringLiteral("/api/v1/test/round-trip");

inline void roundTrip(CrmWindow &w)
{
    w.server.on("GET", kRoundTripPath, Reply::ok());
    auto read = w.start(w.api.get(kRoundTripPath));
    QTRY_VERIFY(read->value && noAnswerOut(w.api));
}

} // namespace crmtest
