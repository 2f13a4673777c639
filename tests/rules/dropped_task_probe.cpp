// Built only by the test rules/dropped_task, which expects the compiler to refuse it: the call
// below drops the request's task, so its failure would go unseen.
#include "core/base/api_client.h"

void dropsItsTask(ApiClient &api)
{
    api.get(QStringLiteral("/api/v1/menu"));
}
