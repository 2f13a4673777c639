#pragma once

// The short notice on screen, as tests read it.
//
//   QTRY_COMPARE(noticeText(), u"Đã lưu đặt phòng."_s);
//   QVERIFY(noticeIsError());

#include <QString>
#include <chrono>

// The notice's text; empty when none is on screen.
QString noticeText();

// Whether the notice on screen has the error style.
bool noticeIsError();

// Waits as a person would, for a timer of `span`: notices go by themselves after a while.
void letTimePass(std::chrono::milliseconds span);
