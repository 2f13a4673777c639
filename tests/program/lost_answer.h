#pragma once

// A write's answer lost after the server acted on it, and how the tables read what a page says
// about it.

#include "support/notice_probe.h"
#include "support/test_server.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <utility>
#include <vector>

namespace programtest {

// How the answer to a write is lost after the server acted on it: the connection dropped, an
// answer that cannot be read, or a gateway in front of the API that gave up waiting for it and
// answered with its own page while the API went on (core reads a 502 and a 503 alike).
enum class Loss { dropped, unreadable, gatewayTimeout };

inline Reply lostAnswer(Loss loss)
{
    switch (loss) {
    case Loss::dropped:
        return Reply::ok().dropBeforeAnswer();
    case Loss::unreadable:
        break;
    case Loss::gatewayTimeout:
        return Reply::raw("<html><body><h1>504 Gateway Time-out</h1></body></html>", "text/html",
                          504);
    }
    return Reply::raw("<html><body>Bảo trì</body></html>", "text/html");
}

// Each loss with the words of a table row's name.
inline const std::vector<std::pair<Loss, const char *>> &losses()
{
    static const std::vector<std::pair<Loss, const char *>> all{
        {Loss::dropped, "acted then dropped"},
        {Loss::unreadable, "unreadable answer"},
        {Loss::gatewayTimeout, "gateway timed out"}};
    return all;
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
