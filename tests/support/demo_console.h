#pragma once

// The console's pages built by the route table over the demo's canned answers, one at a time
// in a window of the common front-desk size. The walks over every page (the accessibility walk,
// the layout check) open their pages here.
//
//   DemoConsole console({.shellFrame = true});
//   for (const QString &key : DemoConsole::builtRoutes())
//       console.open(key);
//
// With `shellFrame` the page gets the room the main window leaves it beside the sidebar and
// under the header; else the whole window. Without `permissions` the pages get the demo's own
// user and rights (GET /api/v1/me and /api/v1/modules).

#include "auth/token_storage.h"
#include "core/base/api_client.h"
#include "core/base/event_counter.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/desktop/navigation.h"
#include "core/frames/first_focus.h"
#include "core/kit/menu.h"
#include "modules/pms/hotel_selection.h"
#include "shell/app_header.h"
#include "shell/route_context.h"
#include "shell/route_table.h"
#include "shell/session_repositories.h"
#include "shell/sidebar.h"
#include "support/client_wait.h"
#include "support/fixture_store.h"
#include "support/route_page_context.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "tenant/module_context.h"
#include "tenant/tenant_repository.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <optional>

struct DemoConsoleOptions {
    std::optional<QStringList> permissions; // none: the demo's own
    bool shellFrame = false;
    QSize window{1366, 768};
};

// A page the console opens from another one: the route it starts on and the buttons (object
// names) pressed one after another to reach it.
struct DemoOpenedPage {
    const char *name;
    QString route;
    QStringList presses;
};

struct DemoConsole {
    explicit DemoConsole(DemoConsoleOptions options = {})
        : store(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../tools/devserver/fixtures")),
          api(
              server.baseUrl(), [] { return QStringLiteral("demo-token"); },
              [] { return noRefresh(); }),
          repos(api), hotel(repos.pms, TokenStorage(&keys))
    {
        server.expectUnscripted();
        server.setFallback([this](const RecordedRequest &r) {
            Reply reply = store.answer(r);
            return latencyMs > 0 ? reply.withDelay(latencyMs) : reply;
        });
        if (options.permissions) {
            ctx = ModuleContext(boost::json::object{{"id", 7}, {"name", "Nguyễn Thị Lan"}},
                                *options.permissions);
        } else {
            TenantRepository tenant(api);
            ctx = awaitTask(tenant.fetchModuleContext());
        }
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(options.shellFrame ? Sidebar::kWidth : 0,
                                   options.shellFrame ? AppHeader::kHeight : 0, 0, 0);
        stack = new PageStack;
        column->addWidget(stack);
        window.resize(options.window);
        window.show();
        awaitTask(hotel.load());
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Every route key whose page is built, in the table's order.
    static QStringList builtRoutes()
    {
        QStringList keys;
        for (const RouteEntry &entry : RouteTable::standard().entries())
            if (entry.build)
                keys << entry.key;
        return keys;
    }

    // The pages reached from other pages rather than from the menu: the full-window forms.
    static QList<DemoOpenedPage> openedPages()
    {
        const QString bookings = QStringLiteral("admin/pms/bookings");
        return {
            {"new booking form", bookings, {QStringLiteral("newBookingButton")}},
            {"booking edit form", bookings, {QStringLiteral("editAction")}},
            {"booking detail", bookings, {QStringLiteral("viewAction")}},
            {"booking groups", bookings, {QStringLiteral("groupsButton")}},
            {"new hotel form",
             QStringLiteral("admin/pms/hotels"),
             {QStringLiteral("addHotelButton")}},
            {"new room type form",
             QStringLiteral("admin/pms/rooms"),
             {QStringLiteral("addRoomTypeButton")}},
            {"new pricing rule form",
             QStringLiteral("admin/pms/pricing-rules"),
             {QStringLiteral("pricingCreate")}},
        };
    }

    QWidget *build(const RouteEntry &entry)
    {
        node.key = entry.key;
        node.label = entry.page;
        node.route = entry.key;
        const RouteContext context = routePageContext(ctx, node, entry.key, repos, hotel, tick);
        return entry.build(context);
    }

    // The route's page as the first page; null when the table builds none for it.
    QWidget *open(const QString &key)
    {
        const RouteEntry *entry = RouteTable::standard().find(key);
        if (!entry || !entry->build)
            return nullptr;
        QWidget *page = build(*entry);
        stack->setFirstPage(page);
        focusFirst(page, FirstFocus::control); // as the main window does with the page it opens
        return page;
    }

    // Waits until what was opened has asked for what it loads and had its answers: no answer
    // out, and two turns of the event loop after that (the shows and layouts the last answer
    // posted, a load started on a zero timer) sent no further request. A real event loop, which
    // keeps answering a screen reader without pauses.
    void settle()
    {
        QEventLoop loop;
        qsizetype seen = -1;
        int quietTurns = 0;
        QTimer turn;
        turn.setSingleShot(true);
        turn.setInterval(0);
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (!noAnswerOut(api) || turn.isActive())
                return;
            seen = server.requests().size();
            quietTurns = 0;
            look.stop();
            turn.start();
        });
        QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
            QCoreApplication::sendPostedEvents();
            if (!noAnswerOut(api) || server.requests().size() != seen) {
                look.start();
                return;
            }
            if (++quietTurns >= 2)
                loop.quit();
            else
                turn.start();
        });
        // Only against a page that never stops asking; it then settles no better.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        look.start();
        loop.exec();
    }
    // Whether a request of the client's is still without its answer.
    bool awaitingAnswers() const { return !noAnswerOut(api); }
    // Closes every dialog and pushed page over the first page.
    void closeOverlays()
    {
        for (int guard = 0; guard < 10 && stack->hasOverlay(); ++guard) {
            if (QDialog *dialog = stack->topDialog())
                dialog->reject();
            else if (!stack->pushedPages().isEmpty())
                stack->close(stack->pushedPages().last());
            QCoreApplication::processEvents();
        }
    }
    // Back to an empty first page, nothing over it.
    void reset()
    {
        closeOverlays();
        stack->setFirstPage(new QWidget);
    }

    // How long each answer takes, as over a network: a form is read before its lookups come.
    int latencyMs = 0;
    TestServer server;
    FixtureStore store;
    MemoryKeyValueStore keys;
    ApiClient api;
    SessionRepositories repos;
    HotelSelection hotel;
    EventCounter tick;
    ModuleContext ctx;
    MenuNode node;
    QWidget window;
    PageStack *stack = nullptr;
};
