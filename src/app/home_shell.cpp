#include "app/home_shell.h"

#include "app/home_waiting_view.h"
#include "auth/auth_repository.h"
#include "core/base/i18n.h"
#include "core/base/update_check.h"
#include "core/desktop/update_dialog.h"
#include "notifications/notifications_feed.h"
#include "shell/app_shell.h"

#include <QStackedLayout>
#include <exception>
#include <optional>
#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace {

// Both answers, or the first failure as soon as it arrives. Each request holds its repository:
// the shell may go while they are under way.
class HomeLoadRace : public QObject {
    Q_OBJECT
public:
    std::optional<ModuleContext> context;
    std::optional<QList<MenuNode>> menu;
    std::exception_ptr failure;

    bool settled() const { return failure || (context && menu); }
    void fail()
    {
        if (!failure)
            failure = std::current_exception();
    }
    void check()
    {
        if (settled())
            emit done();
    }

signals:
    void done();
};

QCoro::Task<> raceContext(std::shared_ptr<TenantRepository> tenant,
                          std::shared_ptr<HomeLoadRace> race)
{
    try {
        race->context = co_await tenant->fetchModuleContext();
    } catch (...) {
        race->fail();
    }
    race->check();
}

QCoro::Task<QList<MenuNode>> fetchMenu(std::shared_ptr<MenuRepository> menus)
{
    co_return co_await menus->fetch();
}

QCoro::Task<> raceMenu(std::shared_ptr<MenuRepository> menus, std::shared_ptr<HomeLoadRace> race)
{
    try {
        race->menu = co_await menus->fetch();
    } catch (...) {
        race->fail();
    }
    race->check();
}

} // namespace

HomeShell::HomeShell(AuthRepository &auth, QWidget *parent)
    : QWidget(parent), _auth(&auth), _tenantRepo(std::make_shared<TenantRepository>(auth.api())),
      _menuRepo(std::make_shared<MenuRepository>(auth.api())),
      _notifications(new NotificationsFeed(auth.api(), this)), _views(new QStackedLayout(this))
{
    setObjectName(u"homeShell"_s);
    _waiting =
        new HomeWaitingView([this] { runDetached(_auth->logout()); }, [this] { _startLoad(); });
    _views->addWidget(_waiting);
    connect(&AppI18n::instance(), &AppI18n::changed, this,
            [this] { runDetached(_reloadMenu(), {}, &_life); });
    _startLoad();
}

HomeShell::~HomeShell()
{
    _life.end();
    disconnect(&AppI18n::instance(), nullptr, this, nullptr);
    // The main window listens to the feed, so it goes first.
    delete _appShell;
    _appShell = nullptr;
    _notifications->dispose();
}

void HomeShell::_startLoad()
{
    _error.clear();
    _waiting->setError({});
    runDetached(_load(), {}, &_life);
}

QCoro::Task<> HomeShell::_load()
{
    auto alive = _life.watch();
    const quint64 menuRequest = ++_menuRequest;
    QString failure;
    try {
        // Both requests leave now; the first failure ends the wait.
        auto race = std::make_shared<HomeLoadRace>();
        runDetached(raceContext(_tenantRepo, race));
        runDetached(raceMenu(_menuRepo, race));
        if (!race->settled())
            co_await qCoro(race.get(), &HomeLoadRace::done);
        if (alive.expired())
            co_return;
        if (race->failure)
            std::rethrow_exception(race->failure);
        ModuleContext context = std::move(*race->context);
        QList<MenuNode> menu = std::move(*race->menu);
        _context = std::move(context);
        // A reload asked for after this request has the newer labels.
        if (menuRequest == _menuRequest || !_menu)
            _menu = std::move(menu);
        _showLoaded();
        _notifications->start();
        runDetached(_checkUpdate(), {}, &_life);
        co_return;
    } catch (const ApiException &e) {
        failure = e.message();
    } catch (...) {
        failure = noConnectionText();
    }
    if (alive.expired())
        co_return;
    _error = failure;
    _waiting->setError(_error);
}

void HomeShell::_showLoaded()
{
    if (_appShell) {
        _appShell->setMenu(*_menu);
    } else {
        _appShell = new AppShell(_auth, *_context, _notifications, *_menu);
        _views->addWidget(_appShell);
        _views->setCurrentWidget(_appShell);
        Q_EMIT opened();
        return;
    }
    _views->setCurrentWidget(_appShell);
}

QCoro::Task<> HomeShell::_reloadMenu()
{
    auto alive = _life.watch();
    const quint64 request = ++_menuRequest;
    std::optional<QList<MenuNode>> menu;
    try {
        menu = co_await fetchMenu(_menuRepo);
    } catch (...) {
        // The menu stays as it was.
    }
    if (alive.expired() || !menu || request != _menuRequest)
        co_return;
    _menu = std::move(menu);
    if (_appShell)
        _appShell->setMenu(*_menu);
}

QCoro::Task<> HomeShell::_checkUpdate()
{
    auto alive = _life.watch();
    std::optional<AppUpdate> update = co_await checkAppUpdate(&_auth->api());
    if (alive.expired() || !update)
        co_return;
    showUpdateDialog(this, std::move(*update));
}

#include "home_shell.moc"
