/*
 * Draws the whole window from one selected menu entry, the set of open groups and a few flags.
 * Taps, menu reloads and hotel changes alter that state first and then call _rebuild, which
 * refreshes the sidebar, header, quick bar and page and sets the geometry last. The page survives
 * a rebuild while its key and entry still match, so its state is not lost. Feed signals take
 * another path: they advance the hotel event counter, announce bookings and set the unread counts
 * without a rebuild. The stored quick bar flag is read in the background and applied only if the
 * shell still exists.
 */
#include "shell/app_shell.h"

#include "auth/auth_repository.h"
#include "auth/token_storage.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/desktop/desktop_shell.h"
#include "core/desktop/notices.h"
#include "core/frames/opener_page.h"
#include "core/kit/app_theme.h"
#include "modules/pms/hotel_selection.h"
#include "notifications/notifications_feed.h"
#include "shell/app_header.h"
#include "shell/quick_bar.h"
#include "shell/quick_bar_toggle.h"
#include "shell/route_context.h"
#include "shell/route_table.h"
#include "shell/session_repositories.h"
#include "shell/shell_hooks.h"
#include "shell/sidebar.h"
#include "shell/web_link_page.h"

#include "core/frames/first_focus.h"
#include "shell/sidebar_row.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Dims the content under the sidebar on narrow windows; a press closes the sidebar.
class DimLayer : public QWidget {
public:
    DimLayer(std::function<void()> onPress, QWidget *parent)
        : QWidget(parent), _onPress(std::move(onPress))
    {
        setObjectName(u"sidebarDim"_s);
        setAccessibleName(t(u"admin.app.shell.toggle_menu"_s, u"Thu gọn / mở rộng menu"_s));
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), argb(0x66000000)); }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting the press keeps it from travelling on to the shell underneath.
        event->accept();
        if (_onPress)
            _onPress();
    }

private:
    std::function<void()> _onPress;
};

// A free function that takes its text by value: the write touches no member, so it may finish
// after the shell is gone.
QCoro::Task<> writeQuickbarFlag(QString value)
{
    try {
        co_await KeyValueStore::shared().write(AppShell::quickbarHiddenKey, value);
    } catch (...) {
        // The flag only saves a display preference; the bar follows the click regardless.
    }
}

// Compares only these five fields, so a change among a node's children does not count as a
// different entry.
bool sameEntry(const MenuNode &a, const MenuNode &b)
{
    return a.key == b.key && a.label == b.label && a.iconName == b.iconName && a.route == b.route &&
           a.url == b.url;
}

} // namespace

AppShell::AppShell(AuthRepository *auth, ModuleContext context, NotificationsFeed *feed,
                   QList<MenuNode> menu, ShellOpeners openers, QWidget *parent)
    : QWidget(parent), _auth(auth), _ctx(std::move(context)), _feed(feed), _menu(std::move(menu)),
      _openers(std::move(openers))
{
    setObjectName(u"appShell"_s);
    if (!_openers.notificationPanel)
        _openers.notificationPanel = openNotificationPanel;
    if (!_openers.bookingDetail)
        _openers.bookingDetail = openBookingDetail;

    // `auth` must not be null here, although later uses allow for its having gone; `feed` may be
    // null throughout.
    ApiClient &api = auth->api();
    _repos = std::make_unique<SessionRepositories>(api);
    // A storage of its own over the program's store; it holds nothing itself.
    _hotel = std::make_unique<HotelSelection>(_repos->pms, TokenStorage());
    connect(_hotel.get(), &HotelSelection::changed, this, &AppShell::_onHotelChanged);
    // The open page is made again in the new language, with its formats. Queued, so that the
    // program's own locale has changed first.
    connect(
        &AppI18n::instance(), &AppI18n::changed, this,
        [this] {
            // With _page null the key test in _updateContent cannot hold, so a new page is built
            // although path and hotel are the same.
            if (_page) {
                _page->hide();
                _page->deleteLater();
                _page = nullptr;
            }
            _updateContent();
        },
        Qt::QueuedConnection);

    _buildFrame();

    // Started after _buildFrame because a change of hotel ends in _rebuild, which uses the sidebar
    // and the header without a null check.
    runDetached(_hotel->load());
    if (_feed) {
        connect(_feed, &NotificationsFeed::changed, this, &AppShell::_onFeedChanged);
        connect(_feed, &NotificationsFeed::onNewEvent, this, &AppShell::_onNewEvent);
        // The signal reports later changes only; events the feed already holds are counted here.
        _header->setUnread(_feed->unreadCount());
    }
    runDetached(_readQuickbarFlag());
    _chooseFirstPage();
    _rebuild();
}

// Ending _life first lets a flag read still under way see that the shell is gone. The child
// widgets are deleted here by hand because ~QWidget would do it only after the members,
// repositories included, were destroyed.
AppShell::~AppShell()
{
    _life.end();
    // Pages and the header go while the repositories and the selection they use still stand.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void AppShell::_buildFrame()
{
    setAutoFillBackground(true);
    QPalette frame = palette();
    frame.setColor(QPalette::Window, AppColor::frame);
    setPalette(frame);

    // The pane's layout stacks header, toggle and content area. The pane itself, the dim layer and
    // the sidebar are in no layout; _arrange sets their geometry, which lets the sidebar lie over
    // the pane.
    _pane = new QWidget(this);
    _pane->setObjectName(u"contentPane"_s);
    _paneLayout = new QVBoxLayout(_pane);
    _paneLayout->setContentsMargins(0, 0, 0, 0);
    _paneLayout->setSpacing(0);

    _header = new AppHeader(_hotel.get(), {.toggleMenu =
                                               [this] {
                                                   _sidebarOpen = !_sidebarOpen;
                                                   _rebuild();
                                               },
                                           .openNotifications =
                                               [this] {
                                                   if (_feed)
                                                       _openers.notificationPanel(
                                                           this, _ctx, *_feed, _repos->pms);
                                               },
                                           .logout =
                                               [this] {
                                                   if (_auth)
                                                       runDetached(_auth->logout());
                                               }});
    _header->setUserName(asStr(member(_ctx.user(), "name")));
    _paneLayout->addWidget(_header);

    _toggle = new QuickBarToggle([this] { _toggleQuickbar(); });
    _paneLayout->addWidget(_toggle);

    _contentArea = new QWidget;
    _contentArea->setObjectName(u"contentArea"_s);
    _contentArea->setAutoFillBackground(true);
    QPalette page = _contentArea->palette();
    page.setColor(QPalette::Window, AppColor::page);
    _contentArea->setPalette(page);
    auto *contentLayout = new QVBoxLayout(_contentArea);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    _paneLayout->addWidget(_contentArea, 1);

    _dim = new DimLayer(
        [this] {
            _sidebarOpen = false;
            _rebuild();
        },
        this);
    _dim->hide();

    _sidebar = new Sidebar(
        [this](const MenuNode &node, const QString &path) { _tapSidebar(node, path); }, this);

    for (const bool forward : {true, false}) {
        auto *key = new QShortcut(
            forward ? QKeySequence(Qt::Key_F6) : QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
        // Active only while the focus is inside the shell, so a separate dialog window does not
        // trigger it.
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, [this, forward] { _focusNextPart(forward); });
    }
}

void AppShell::setMenu(QList<MenuNode> menu)
{
    _menu = std::move(menu);
    if (_selectedPath) {
        // _selected is a copy and not a pointer into the tree, so replacing _menu cannot leave it
        // dangling; it is only refreshed here, for example with a translated label.
        if (const MenuNode *node = _byPath(*_selectedPath))
            _selected = *node;
    }
    _rebuild();
}

QString AppShell::contentKey() const
{
    // Path "pms/calendar" in hotel 7 gives "pms/calendar@7"; without a selection only "@7" is
    // left.
    return _selectedPath.value_or(QString()) + u'@' + QString::number(_hotel->current());
}

// Prefers the dashboard, then the first leaf in menu order. With no leaf at all nothing is
// selected, and _updateContent asks the route table for its page without a context.
void AppShell::_chooseFirstPage()
{
    if (auto hit = _findByRoute(u"admin/pms/dashboard"_s)) {
        _select(*hit->node, hit->path);
        return;
    }
    for (const MenuNode &top : std::as_const(_menu)) {
        if (const MenuNode *leaf = top.firstLeaf()) {
            _select(*leaf, _pathOf(leaf).value_or(top.key));
            return;
        }
    }
}

QCoro::Task<> AppShell::_readQuickbarFlag()
{
    // Taken before the wait: after co_await the shell may be destroyed, so no member may be
    // touched until the watch has been checked.
    auto alive = _life.watch();
    std::optional<QString> value;
    try {
        value = co_await KeyValueStore::shared().read(quickbarHiddenKey);
    } catch (...) {
        co_return; // an unreadable store leaves the bar shown
    }
    // Only a stored "1" hides the bar; a missing value or "0" leaves it as it is.
    if (alive.expired() || value != u"1"_s)
        co_return;
    _quickbarHidden = true;
    _rebuild();
}

void AppShell::_toggleQuickbar()
{
    _quickbarHidden = !_quickbarHidden;
    _rebuild();
    runDetached(writeQuickbarFlag(_quickbarHidden ? u"1"_s : u"0"_s));
}

void AppShell::_goToRoute(const QString &routeKey)
{
    if (auto hit = _findByRoute(routeKey)) {
        _select(*hit->node, hit->path);
        // Must be set before _rebuild, where _updateContent uses it up.
        _focusNewPage = true;
        _rebuild();
    }
}

void AppShell::_tapSidebar(const MenuNode &node, const QString &path)
{
    if (node.isGroup()) {
        // remove() returns false when the path was not in the set, so each tap flips the group
        // between open and closed.
        if (!_expanded.remove(path))
            _expanded.insert(path);
    } else if (node.route) {
        _select(node, path);
        _focusNewPage = true;
        // On a narrow window the open sidebar covers the page, so choosing an entry closes it.
        if (_narrow())
            _sidebarOpen = false;
    } else {
        // A leaf without a route changes nothing, so nothing is redrawn.
        return;
    }
    _rebuild();
    // The row is drawn anew: the focus stays on it, a group's for good, a page's until the page
    // shows and takes it (not on the sidebar's first row, where the toolkit would put it).
    const QWidget *focus = QApplication::focusWidget();
    const bool inPage = _page && focus && (focus == _page || _page->isAncestorOf(focus));
    if (node.isGroup() || !inPage)
        if (SidebarRow *row = _sidebar->row(path); row && row->isVisible())
            row->setFocus(Qt::TabFocusReason);
}

void AppShell::_onNewEvent(const AppEvent &event)
{
    if (!event.type.startsWith(u"pms."_s))
        return;
    // Each event whose type starts with "pms." moves the counter, but only a created booking goes
    // on to the notice below.
    _pmsTick.advance();
    if (event.type != u"pms.booking.created"_s)
        return;
    DesktopShell::surface();

    const EventText text = describeNewBooking(event);
    // Title "A" with subtitle "B" becomes "A  (B)"; without a subtitle the title stands alone.
    const QString message =
        text.subtitle.isEmpty() ? text.title : text.title + u"  ("_s + text.subtitle + u')';
    SnackOptions options{.duration = newBookingNoticeDuration};
    if (event.entityId) {
        // The notice can outlast both this call and the shell, so the action holds its own copy of
        // the event and a guarded pointer. It exists only when entityId is set, which makes the
        // dereference inside it valid.
        options.action = SnackAction{
            t(u"admin.app.common.view"_s, u"Xem"_s), [shell = QPointer<AppShell>(this), event] {
                if (!shell)
                    return;
                if (shell->_feed)
                    shell->_feed->markRead(event);
                shell->_openers.bookingDetail(shell, *event.entityId, shell->_ctx,
                                              shell->_repos->pms);
            }};
    }
    showSnack(this, message, std::move(options));
}

void AppShell::_onFeedChanged()
{
    if (!_feed)
        return;
    const int unread = _feed->unreadCount();
    DesktopShell::setUnread(unread);
    _header->setUnread(unread);
}

void AppShell::_onHotelChanged()
{
    // Set before the rebuild, so that the page made for the new hotel finds the dashboard
    // repository already switched.
    _repos->dash.setHotelId(_hotel->current());
    _rebuild();
}

// Callers change the state first and then call this. _arrange comes last because it stacks the dim
// layer and the sidebar above the rest. A plain resize skips this and only updates the header and
// the geometry.
void AppShell::_rebuild()
{
    _sidebar->setRows(_menu, _selectedPath, _expanded);
    _header->refreshPicker();
    _header->setNarrow(_narrow());
    _rebuildQuickBar();
    _updateContent();
    _arrange();
}

void AppShell::_rebuildQuickBar()
{
    if (_quickBar) {
        // The old bar remains a child until the event loop deletes it; without a name it cannot be
        // found by one in the meantime.
        _quickBar->setObjectName(QString());
        _quickBar->hide();
        _quickBar->deleteLater(); // its button may be the one being pressed
        _quickBar = nullptr;
    }
    const QList<MenuHit> items = _quickbarItems();
    // The toggle depends on the entries alone, not on the hidden flag, or a hidden bar could not
    // be brought back.
    _toggle->setVisible(!items.isEmpty());
    _toggle->setBarHidden(_quickbarHidden);
    if (items.isEmpty() || _quickbarHidden)
        return;
    _quickBar =
        new QuickBar(items, *_selectedPath, [this](const MenuNode &node, const QString &path) {
            // _rebuild replaces _quickBar, so the lines after it work on the new bar, while the
            // old one, which owns this callback, lives on until its deferred deletion.
            _select(node, path);
            _focusNewPage = true;
            _rebuild();
            // On the entry drawn anew until the page shows and takes the focus.
            const QWidget *focus = QApplication::focusWidget();
            if (_quickBar && _page && !(focus && (focus == _page || _page->isAncestorOf(focus)))) {
                // A widget added to a layout is otherwise shown only from the event loop, and a
                // hidden entry would fail the test below.
                _quickBar->show();
                if (auto *entry = _quickBar->findChild<QWidget *>(u"quickNav:"_s + path);
                    entry && entry->isVisible())
                    entry->setFocus(Qt::TabFocusReason);
            }
        });
    // Index 1 lies between the header and the toggle.
    _paneLayout->insertWidget(1, _quickBar);
}

// Keeps or replaces the page. Going from hotel 7 to 9 turns "pms/calendar@7" into
// "pms/calendar@9", so a new page is built. Without a selection the key is empty rather than "@7",
// so the empty page outlasts a change of hotel.
void AppShell::_updateContent()
{
    const std::optional<QString> key =
        _selected ? std::optional<QString>(contentKey()) : std::nullopt;
    // Read and cleared before any return, so that a later rebuild does not pull the focus into the
    // page.
    const bool opened = std::exchange(_focusNewPage, false);
    if (_page && key == _pageKey) {
        // An equal key is not enough: a reloaded menu may carry another route at the same path.
        const bool sameRoute = !_selected || _pageNode->route == _selected->route;
        // Pages without state of their own show the entry as it is now (a menu in another
        // language); pages with state keep it while their key holds.
        const bool stateless = qobject_cast<WebLinkPage *>(_page) != nullptr;
        if (sameRoute && (!stateless || sameEntry(*_pageNode, *_selected))) {
            if (opened) // its entry pressed again: the page it shows takes the focus
                focusFirst(_page, FirstFocus::control);
            return;
        }
    }
    // Looked up before the old page is hidden, because hiding it moves the focus elsewhere.
    const QWidget *focus = QApplication::focusWidget();
    const bool focusInPage = _page && focus && _page->isAncestorOf(focus);
    if (_page) {
        _page->hide();
        _page->deleteLater(); // the page may be the one asking for the change
    }
    if (_selected) {
        // The context is a local, so the pointer handed to content() is valid only during that
        // call. goToRoute may be called much later and therefore guards the shell.
        const RouteContext context{
            .ctx = _ctx,
            .node = *_selected,
            .key = _selected->route.value_or(QString()),
            .url = _selected->url,
            .repos = *_repos,
            .hotel = *_hotel,
            .tick = _pmsTick,
            .goToRoute =
                [shell = QPointer<AppShell>(this)](const QString &routeKey) {
                    if (shell)
                        shell->_goToRoute(routeKey);
                },
        };
        _page = RouteTable::standard().content(&context);
    } else {
        _page = RouteTable::standard().content(nullptr);
    }
    markInnerPage(_page);
    // Stored with the page because setMenu can replace _selected while the page stays.
    _pageKey = key;
    _pageNode = _selected;
    _contentArea->layout()->addWidget(_page);
    // A page opened, or made again under the focus (another hotel, another language).
    if (opened || focusInPage)
        focusFirst(_page, FirstFocus::control);
}

void AppShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first page is built in the constructor, before the window is visible, so it gets the
    // focus at the first show. Later shows leave the focus alone.
    if (!std::exchange(_shownOnce, true) && _page)
        focusFirst(_page, FirstFocus::control);
}

// The list order is the F6 order; parts that are hidden or do not exist are left out.
QList<QWidget *> AppShell::_parts() const
{
    QList<QWidget *> parts;
    for (QWidget *part :
         {static_cast<QWidget *>(_sidebar), static_cast<QWidget *>(_header), _quickBar, _page})
        if (part && part->isVisible())
            parts << part;
    return parts;
}

void AppShell::_focusNextPart(bool forward)
{
    const QList<QWidget *> parts = _parts();
    if (parts.isEmpty())
        return;
    QWidget *focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (focus && (parts[i] == focus || parts[i]->isAncestorOf(focus)))
            at = i;
    // Remembered so that F6 can come back to the same field of the page.
    if (at >= 0 && parts[at] == _page)
        _pageFocus = focus;
    const qsizetype n = parts.size();
    for (qsizetype step = 1; step <= n; ++step) {
        // The extra "+ n" is needed because % keeps the sign: with 4 parts, going back from 0
        // gives -1 % 4 = -1, then (-1 + 4) % 4 = 3. With the focus in no part, the walk starts at
        // the first part, or at the last when going back.
        const qsizetype i = at < 0 ? (forward ? step - 1 : n - step)
                                   : ((at + (forward ? step : -step)) % n + n) % n;
        QWidget *part = parts[i];
        QWidget *target = nullptr;
        if (part == _sidebar && _selectedPath)
            target = _sidebar->row(*_selectedPath);
        else if (part == _quickBar && _selectedPath)
            target = _quickBar->findChild<QWidget *>(u"quickNav:"_s + *_selectedPath);
        else if (part == _page && _pageFocus && _page->isAncestorOf(_pageFocus) &&
                 _pageFocus->isVisible() && _pageFocus->isEnabled())
            target = _pageFocus;
        // The selected row may be missing or hidden, and the remembered widget may belong to an
        // earlier page; the part's first tab stop then stands in. A part without one is passed
        // over.
        if (!target || !target->isVisible())
            target = firstTabStop(part);
        if (target) {
            target->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void AppShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The real width is known only from the first resize, which decides whether the sidebar starts
    // closed. Later resizes leave the user's choice alone.
    if (!_widthChecked) {
        _widthChecked = true;
        if (_narrow())
            _sidebarOpen = false;
    }
    _header->setNarrow(_narrow());
    _arrange();
}

// From 700 pixels up the sidebar takes its width from the pane. At 699 and below the pane keeps
// the full width and an open sidebar lies over it.
void AppShell::_arrange()
{
    const int w = width();
    const int h = height();
    const bool open = _sidebarOpen;
    if (!_narrow()) {
        _dim->hide();
        _sidebar->setVisible(open);
        const int left = open ? Sidebar::kWidth : 0;
        _sidebar->setGeometry(0, 0, Sidebar::kWidth, h);
        _pane->setGeometry(left, 0, w - left, h);
        return;
    }
    _pane->setGeometry(0, 0, w, h);
    _dim->setGeometry(0, 0, w, h);
    _dim->setVisible(open);
    _sidebar->setVisible(open);
    _sidebar->setGeometry(0, 0, Sidebar::kWidth, h);
    if (open) {
        // The order matters: the dim layer goes above the pane, then the sidebar above the dim
        // layer, so that it stays bright and can be clicked.
        _dim->raise();
        _sidebar->raise();
    }
}
