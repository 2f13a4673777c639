#pragma once

// The steps every frame that sends a write goes by (the form save, the action runner, the list
// frame's delete and save): the wait, the failure caught, whether the page still stands, and how
// the write ended (writeOutcome).
//
//   const auto outcome = co_await settleWrite(alive, [this] { return _repo->send(_id); });
//   if (!outcome)
//       co_return;                                    // the page went meanwhile
//   if (outcome->end != WriteOutcome::done)
//       showSnack(this, outcome->text, {.error = true});
//   if (outcome->maybeDoneAnyway())
//       reload();                                     // show what the server holds

#include "core/base/api_failures.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Sends `write` and reads how it ended. `write` is called inside the wait, so a check that
// throws before anything is sent is a refusal too. None once `alive` expired meanwhile: the page
// went, and nothing of it may be touched.
QCoro::Task<std::optional<WriteOutcome>> settleWrite(std::weak_ptr<void> alive,
                                                     std::function<QCoro::Task<>()> write,
                                                     QString savedWords = {},
                                                     Purpose purpose = Purpose::change);
