/*
 * Fetches one ticket and opens it in the modal sheet, which gets the answer ready-made, so a
 * failed load shows an error on the page and no sheet. The hooks lead back from the sheet to this
 * page, to reload its list or show a message, and do nothing once the page has gone.
 */
#include "modules/ticket/ticket_page.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/list_frame.h"
#include "modules/ticket/ticket_repository.h"
#include "modules/ticket/ticket_sheet.h"

#include <QPointer>

QCoro::Task<> TicketPage::_openTicket(qint64 id)
{
    auto alive = _life.watch();
    json::object answer;
    try {
        answer = co_await _repo->ticket(id);
    } catch (const ApiException &e) {
        if (!alive.expired())
            _apiErr(e.message());
        co_return;
    }
    // The page may have gone during the request, and the code below reads its members.
    if (alive.expired())
        co_return;
    const std::weak_ptr<void> life = alive;
    TicketSheetHooks hooks{
        .canEdit = _ctx.can(QStringLiteral("ticket.tickets.edit")),
        .canReply = _ctx.can(QStringLiteral("ticket.tickets.reply")),
        .listChanged =
            [this, life] {
                if (!life.expired())
                    _tickets->reload();
            },
        .refused =
            [this, life](const QString &message) {
                if (!life.expired())
                    _apiErr(message);
            },
    };
    co_await openAndWait(
        new TicketSheet(*_repo, id, std::move(answer), std::move(hooks), window()));
}
