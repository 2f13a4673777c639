#pragma once

// The main window's content area over the demo's canned answers, with the demo's own rights,
// and the buttons of a page that open its add and edit forms and dialogs: what the
// accessibility tests open, page after page.

#include "auth/token_storage.h"
#include "core/api_client.h"
#include "core/key_value_store.h"
#include "core/menu.h"
#include "core/navigation.h"
#include "core/pms_tick.h"
#include "core/scroll_area_accessible.h"
#include "core/widget_accessible.h"
#include "modules/pms/hotel_selection.h"
#include "shell/route_context.h"
#include "shell/route_table.h"
#include "shell/session_repositories.h"
#include "support/fixture_store.h"
#include "support/route_page_context.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "tenant/module_context.h"
#include "tenant/tenant_repository.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

struct A11yConsole {
    A11yConsole()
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
        TenantRepository tenant(api);
        ctx = awaitTask(tenant.fetchModuleContext());
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        stack = new PageStack;
        column->addWidget(stack);
        window.resize(1366, 768);
        window.show();
        awaitTask(hotel.load());
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // What the program installs at start-up, then the console.
    static std::unique_ptr<A11yConsole> started()
    {
        installScrollAreaAccessibility();
        installWidgetAccessibility();
        return std::make_unique<A11yConsole>();
    }
    // Back to an empty first page, nothing over it.
    void reset()
    {
        closeOverlays();
        stack->setFirstPage(new QWidget);
    }

    QWidget *build(const RouteEntry &entry)
    {
        node.key = entry.key;
        node.label = entry.page;
        node.route = entry.key;
        const RouteContext context = routePageContext(ctx, node, entry.key, repos, hotel, tick);
        return entry.build(context);
    }
    // Shows the route's page as the first page.
    bool open(const QString &key)
    {
        const RouteEntry *entry = RouteTable::standard().find(key);
        if (!entry || !entry->build)
            return false;
        stack->setFirstPage(build(*entry));
        return true;
    }
    // Waits until what was opened has asked for what it loads and had its answers: no request
    // for a while (at most a few seconds, for pages that poll). A real event loop, which keeps
    // answering a screen reader without pauses.
    void settle()
    {
        QElapsedTimer total;
        total.start();
        QElapsedTimer quiet;
        quiet.start();
        qsizetype seen = server.requests().size();
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (server.requests().size() != seen) {
                seen = server.requests().size();
                quiet.restart();
            }
            if (quiet.elapsed() >= latencyMs + 200 || total.elapsed() >= 4000 + latencyMs)
                loop.quit();
        });
        tick.start(20);
        loop.exec();
    }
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

    // How long each answer takes, as over a network: a form is read before its lookups come.
    int latencyMs = 0;
    TestServer server;
    FixtureStore store;
    MemoryKeyValueStore keys;
    ApiClient api;
    SessionRepositories repos;
    HotelSelection hotel;
    PmsTick tick;
    ModuleContext ctx;
    MenuNode node;
    QWidget window;
    PageStack *stack = nullptr;
};

// What a button says: its accessible name, else its text.
inline QString a11yButtonName(const QAbstractButton *button)
{
    QString name = button->accessibleName();
    if (name.isEmpty())
        name = button->text();
    return name.remove(QLatin1Char('&')).trimmed();
}

inline bool a11yOpensAForm(const QString &name)
{
    return name.startsWith(QStringLiteral("Thêm")) || name.startsWith(QStringLiteral("Tạo")) ||
           name.startsWith(QStringLiteral("Sửa"));
}

// The page's add buttons ("Thêm…", "Tạo…"), each name once, and its first edit button ("Sửa",
// a row's).
inline QStringList a11yFormOpeners(QWidget *page)
{
    QStringList names;
    bool edit = false;
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
        const QString name = a11yButtonName(b);
        if (!b->isVisible() || !b->isEnabled() || !a11yOpensAForm(name) || names.contains(name))
            continue;
        if (name.startsWith(QStringLiteral("Sửa"))) {
            if (edit)
                continue;
            edit = true;
        }
        names << name;
    }
    return names;
}

inline QAbstractButton *a11yButtonNamed(QWidget *page, const QString &name)
{
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled() && a11yButtonName(b) == name)
            return b;
    return nullptr;
}
