#pragma once

// The time the notice on screen stands for, read from its own timer rather than a clock.
//
//   QCOMPARE(noticeClosesAfter(), std::optional(std::chrono::milliseconds(4000)));
//   runNoticeTimeOut();
//   QTRY_VERIFY(!currentSnack());

#include <chrono>
#include <optional>

// How long the notice on screen stands before it goes by itself; empty when none is on screen
// or it waits for the person.
std::optional<std::chrono::milliseconds> noticeClosesAfter();

// Lets the notice's own time run out now, where a person would wait for it.
void runNoticeTimeOut();
