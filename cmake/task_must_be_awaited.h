#pragma once

// Read ahead of every source of the console (first in the shared precompiled header, or given
// with -include where a target has none), before QCoro's own header defines its task type. It
// marks that type [[nodiscard]]: a coroutine whose task nobody awaits, keeps or hands on is
// then a compile error (the build treats warnings as errors), since such a task's failure goes
// unseen. A task that is meant to run on by itself is handed to `runDetached` (core/base/async.h),
// which reports its failure.

namespace QCoro {
template<typename T>
class [[nodiscard]] Task;
} // namespace QCoro
