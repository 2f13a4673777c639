/*
 * Builds the scrolled frame of a list page and runs single server actions for it. The two
 * functions are independent: the frame hands back an inner layout to refill, while the action
 * leaves failure messages to answerOrNotice and reports success itself.
 */
#include "modules/pms/pms_list_parts.h"

#include "core/notices.h"
#include "core/page_header.h"
#include "core/request_notice.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout *pmsListPageFrame(QWidget *page, QWidget *header)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(16);
    column->addWidget(header);
    auto *holder = new QWidget;
    auto *body = new QVBoxLayout(holder);
    body->setContentsMargins({});
    column->addWidget(holder);
    column->addStretch(1);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins({});
    outer->addWidget(pageScroll(content));
    return body;
}

QCoro::Task<bool> pmsRunAction(QWidget *page, std::weak_ptr<void> alive,
                               std::function<QCoro::Task<boost::json::value>()> action,
                               QString done)
{
    // `action` stays in this coroutine's frame while the request runs; a lambda coroutine reads
    // its captures from the lambda object, which must therefore outlive it.
    QCoro::Task<boost::json::value> request = action();
    const std::optional<boost::json::value> answer =
        co_await answerOrNotice(page, alive, std::move(request));
    if (!answer)
        co_return false; // failed (the notice is on screen) or the page closed
    showSnack(page, done);
    co_return true;
}
