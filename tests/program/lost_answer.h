#pragma once

// A write's answer lost after the server acted on it, and how the tables read what a page says
// about it.

#include "support/notice_probe.h"
#include "support/test_server.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace programtest {

// How the answer to a write is lost after the server acted on it.
enum class Loss { dropped, unreadable };

inline Reply lostAnswer(Loss loss)
{
    if (loss == Loss::dropped)
        return Reply::ok().withDelay(300).dropBeforeAnswer();
    return Reply::raw("<html><body>502 Bad Gateway</body></html>", "text/html").withDelay(300);
}

// Whether the notice, the page or a dialog over it says `text`.
inline bool says(const QString &text)
{
    if (noticeText().contains(text))
        return true;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QLabel *label : top->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(text))
                return true;
    }
    return false;
}

// Whether it says the write may have been saved, in the words every page's text for it shares
// ("Thay đổi có thể đã được lưu.", "Thanh toán có thể đã được ghi nhận.").
inline bool saysMaybeSaved()
{
    return says(QStringLiteral("có thể đã"));
}

} // namespace programtest
