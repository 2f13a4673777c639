/*
 * Builds the chain the tests run on: a TestServer, an ApiClient pointed at its base URL and a
 * TicketRepository over that client. TicketDesk adds a window, and its open() puts a TicketPage
 * over the same repository into it. Lookup helpers find widgets by object name among the visible
 * ones and give null when none matches, so a test can poll them.
 */
#pragma once

// What the support desk tests share: a repository over the test server and a window to open
// the desk in.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "modules/ticket/ticket_repository.h"
#include "support/client_wait.h"
#include "support/round_trip.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/type_keys.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

namespace tickettest {

// Ends at once with false and sends nothing, so this callback adds no request to the ones a test
// counts.
inline QCoro::Task<bool> ticketNoRefresh()
{
    co_return false;
}

// The member order matters: the client is built from the server's URL and the repository from the
// client, and they are destroyed in reverse.
struct TicketServer {
    TicketServer()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return ticketNoRefresh(); }),
          repo(api)
    {
    }

    // The leading "::" is needed, because the member's name hides the free function inside the
    // struct.
    void roundTrip() { ::roundTrip(*this); }

    TestServer server;
    ApiClient api;
    TicketRepository repo;
};

} // namespace tickettest

#include "core/kit/web_table.h"
#include "modules/ticket/ticket_page.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace tickettest {

// The default for open(); a test of missing rights passes a shorter list.
inline const QStringList kAllTicketRights{
    QStringLiteral("ticket.tickets.create"),     QStringLiteral("ticket.tickets.delete"),
    QStringLiteral("ticket.tickets.edit"),       QStringLiteral("ticket.tickets.reply"),
    QStringLiteral("ticket.departments.manage"), QStringLiteral("ticket.priorities.manage"),
    QStringLiteral("ticket.statuses.manage"),    QStringLiteral("ticket.services.manage"),
    QStringLiteral("ticket.settings.manage")};

// The desk in a window; scripts go on `server` before `open`.
struct TicketDesk : TicketServer {
    TicketDesk() { window.resize(1200, 800); }
    // The body runs before any member is destroyed, so dialogs close while window, repository and
    // server still exist.
    ~TicketDesk()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        // Their waits run on from the event loop: let them end while the window stands.
        QCoreApplication::sendPostedEvents();
    }

    // Call it once, as it installs the window's layout. The layout makes the page a child of the
    // window, which deletes it before the base's repository goes.
    void open(int tab, QStringList rights = kAllTicketRights)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new TicketPage(ModuleContext({}, std::move(rights)), QStringLiteral("admin/ticket"),
                              repo, tab);
        layout->addWidget(page);
        window.show();
    }

    // The shown widget of that name in the page or a dialog over it.
    template<typename W = QWidget>
    W *shown(const QString &name, int index = 0) const
    {
        // Only visible matches are counted: with one hidden widget followed by two shown ones,
        // index 1 gives the last.
        int seen = 0;
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible() && seen++ == index)
                return w;
        return nullptr;
    }
    template<typename W = QWidget>
    int shownCount(const QString &name) const
    {
        int n = 0;
        for (W *w : window.findChildren<W *>(name))
            n += w->isVisible() ? 1 : 0;
        return n;
    }
    WebTable *table(const QString &name) const { return shown<WebTable>(name); }
    bool loading() const { return shown(QStringLiteral("loadingText")) != nullptr; }
    // Empty both when no error label is shown and when the shown label has no text.
    QString errorLine() const
    {
        auto *l = shown<QLabel>(QStringLiteral("tabErrorLine"));
        return l ? l->text() : QString();
    }
    void click(const QString &name, int index = 0) const
    {
        pressButton(shown<QAbstractButton>(name, index), name);
    }
    QDialog *dialog(const QString &name) const { return shown<QDialog>(name); }
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, path);
    }

    QWidget window;
    TicketPage *page = nullptr;
};

} // namespace tickettest
