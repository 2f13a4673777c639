#pragma once

// A page's request whose failure is shown as an error notice, so that a step reads
//
//   auto alive = _life.watch();
//   auto request = _repo->groupPricing(_groupId);
//   const std::optional<json::object> prices =
//       co_await answerOrNotice(this, alive, std::move(request));
//   if (!prices)
//       co_return; // failed (the notice is on screen) or the page closed

#include "core/base/api_client.h"
#include "core/desktop/notices.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// The answer of `request`; none when the page behind `alive` closed meanwhile, or when the
// request failed, whose message `page` then shows as an error notice.
template<typename T>
QCoro::Task<std::optional<T>> answerOrNotice(QWidget *page, std::weak_ptr<void> alive,
                                             QCoro::Task<T> request)
{
    std::optional<T> answer;
    try {
        answer = co_await std::move(request);
    } catch (const ApiException &e) {
        if (!alive.expired())
            showSnack(page, e.message(), {.error = true});
        co_return std::nullopt;
    }
    if (alive.expired())
        co_return std::nullopt;
    co_return answer;
}
