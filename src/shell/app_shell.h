#pragma once

// The main window of a signed-in session: the sidebar built from the menu tree, the header,
// the quick bar of the selected module and the content area, in which the route table builds
// the page of the selected entry. It owns what lives for the session below the home shell:
// the module repositories, the current hotel and the hotel event counter. It keeps the tray's
// unread count current, counts hotel events and announces new bookings.
//
//   auto *shell = new AppShell(&auth, ctx, feed, menu);
//   shell->setMenu(reloadedMenu);   // after a change of language
//
// The content page is built afresh exactly when the selected key path ("pms/calendar") or the
// current hotel changes: two entries with one route key are two pages.

#include "core/base/async.h"
#include "core/base/event_counter.h"
#include "core/kit/menu.h"
#include "shell/menu_hit.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppHeader;
class AuthRepository;
class HotelSelection;
class NotificationsFeed;
class PmsRepository;
class QVBoxLayout;
class QuickBarToggle;
class Sidebar;
struct AppEvent;
struct SessionRepositories;

// Screens the frame opens over itself; empty ones fall back to those of shell_hooks.h.
struct ShellOpeners {
    std::function<void(QWidget *context, const ModuleContext &ctx, NotificationsFeed &feed,
                       PmsRepository &pms)>
        notificationPanel;
    std::function<void(QWidget *context, qint64 bookingId, const ModuleContext &ctx,
                       PmsRepository &pms)>
        bookingDetail;
};

class AppShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 700;
    static constexpr std::chrono::milliseconds newBookingNoticeDuration{12000};
    static inline const QString quickbarHiddenKey = QStringLiteral("module_quickbar_hidden");

    AppShell(AuthRepository *auth, ModuleContext context, NotificationsFeed *feed,
             QList<MenuNode> menu, ShellOpeners openers = {}, QWidget *parent = nullptr);
    ~AppShell() override;

    // A menu tree fetched again: the entry at the selected path becomes the selection; when
    // the path is gone the old entry stays selected, and so does its page.
    void setMenu(QList<MenuNode> menu);

    const QList<MenuNode> &menu() const { return _menu; }
    const ModuleContext &context() const { return _ctx; }
    SessionRepositories &repositories() const { return *_repos; }
    HotelSelection &hotelSelection() const { return *_hotel; }
    EventCounter &pmsTick() { return _pmsTick; }

    const std::optional<MenuNode> &selected() const { return _selected; }
    const std::optional<QString> &selectedPath() const { return _selectedPath; }
    const QSet<QString> &expanded() const { return _expanded; }
    bool sidebarOpen() const { return _sidebarOpen; }
    bool quickbarHidden() const { return _quickbarHidden; }
    // The selected key path, "@" and the current hotel id.
    QString contentKey() const;
    // The page in the content area (the empty-menu text without a selection).
    QWidget *contentPage() const { return _page; }

    // Selects the leaf that carries `routeKey` as a sidebar tap would; nothing when none does.
    void _goToRoute(const QString &routeKey);
    // Selects without redrawing; the groups above the entry are expanded (never collapsed).
    void _select(const MenuNode &node, const QString &path);

    // Depth first in list order; only nodes without children match, the first match wins.
    std::optional<MenuHit> _findByRoute(const QString &routeKey) const;
    static std::optional<MenuHit>
    _findByRoute(const QString &routeKey, const QList<MenuNode> &nodes, const QString &prefix = {});
    // The key path of a node of the tree (by identity, group or leaf); none when not in it.
    std::optional<QString> _pathOf(const MenuNode *node) const;
    static std::optional<QString> _pathOf(const MenuNode *node, const QList<MenuNode> &nodes,
                                          const QString &prefix = {});
    // The node at a key path, taking the first node of each key; null when a segment is missing.
    const MenuNode *_byPath(const QString &path) const;
    static const MenuNode *_byPath(const QString &path, const QList<MenuNode> &nodes);
    // The entries of the selected module for the quick bar; empty when fewer than two.
    QList<MenuHit> _quickbarItems() const;
    static QList<MenuHit> _quickbarItems(const QList<MenuNode> &menu,
                                         const std::optional<QString> &selectedPath);

    void _onNewEvent(const AppEvent &event);
    void _onFeedChanged();
    void _onHotelChanged();
    void _toggleQuickbar();

    // F6 and Shift+F6: the focus goes to the next (previous) part of the window among the
    // sidebar, the header, the quick bar and the page.
    void _focusNextPart(bool forward);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _buildFrame();
    void _chooseFirstPage();
    QCoro::Task<> _readQuickbarFlag();
    void _tapSidebar(const MenuNode &node, const QString &path);
    void _rebuild();
    void _rebuildQuickBar();
    void _updateContent();
    void _arrange();
    QList<QWidget *> _parts() const;
    bool _narrow() const { return width() < kNarrowBelow; }

    QPointer<AuthRepository> _auth;
    ModuleContext _ctx;
    QPointer<NotificationsFeed> _feed;
    QList<MenuNode> _menu;
    ShellOpeners _openers;

    // Declared in this order so that the selection goes before the repositories it uses.
    std::unique_ptr<SessionRepositories> _repos;
    std::unique_ptr<HotelSelection> _hotel;
    EventCounter _pmsTick;

    std::optional<MenuNode> _selected;
    std::optional<QString> _selectedPath;
    bool _sidebarOpen = true;
    bool _widthChecked = false;
    QSet<QString> _expanded;
    bool _quickbarHidden = false;

    Sidebar *_sidebar = nullptr;
    QWidget *_dim = nullptr;
    QWidget *_pane = nullptr;
    QVBoxLayout *_paneLayout = nullptr;
    AppHeader *_header = nullptr;
    QWidget *_quickBar = nullptr;
    QuickBarToggle *_toggle = nullptr;
    QWidget *_contentArea = nullptr;
    QWidget *_page = nullptr;
    // What the page on screen was built for.
    std::optional<QString> _pageKey;
    std::optional<MenuNode> _pageNode;
    // The page built next gets the focus (it was opened from the sidebar or the quick bar).
    bool _focusNewPage = false;
    bool _shownOnce = false;
    // Where the focus was in the page when F6 took it away.
    QPointer<QWidget> _pageFocus;

    PageLifetime _life;
};
