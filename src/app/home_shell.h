#pragma once

// The signed-in top level: loads the module context and the menu (at the same time), then
// shows the main window, starts the notification feed and checks for a newer version in the
// background. Until then it shows HomeWaitingView, with a retry after a failure. The menu is
// fetched again at every change of the translations.
//
//   stack->setFirstPage(new HomeShell(auth));

#include "core/base/async.h"
#include "core/kit/menu.h"
#include "tenant/module_context.h"
#include "tenant/tenant_repository.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class AppShell;
class AuthRepository;
class HomeWaitingView;
class NotificationsFeed;
class QStackedLayout;

class HomeShell : public QWidget {
    Q_OBJECT
public:
    explicit HomeShell(AuthRepository &auth, QWidget *parent = nullptr);
    // Stops listening to the translations, drops the main window, then disposes the feed.
    ~HomeShell() override;

    NotificationsFeed &notifications() const { return *_notifications; }
    // Null until the first load succeeded.
    AppShell *appShell() const { return _appShell; }
    const std::optional<ModuleContext> &moduleContext() const { return _context; }
    const std::optional<QList<MenuNode>> &menu() const { return _menu; }
    const QString &errorText() const { return _error; }

Q_SIGNALS:
    // The main window is shown for the first time.
    void opened();

private:
    void _startLoad();
    QCoro::Task<> _load();
    QCoro::Task<> _reloadMenu();
    QCoro::Task<> _checkUpdate();
    void _showLoaded();

    PageLifetime _life;
    AuthRepository *_auth;
    // Shared with the requests under way, which may outlive the shell.
    std::shared_ptr<TenantRepository> _tenantRepo;
    std::shared_ptr<MenuRepository> _menuRepo;
    NotificationsFeed *_notifications;
    std::optional<ModuleContext> _context;
    std::optional<QList<MenuNode>> _menu;
    QString _error;
    // Every menu request takes the next number; only the latest may replace the menu.
    quint64 _menuRequest = 0;

    QStackedLayout *_views;
    HomeWaitingView *_waiting;
    AppShell *_appShell = nullptr;
};
