// The main window frame: first page, selection and expansion, the content rebuild rule, the
// sidebar at narrow widths, the quick bar and its stored flag, the header.

#include "shell_session.h"

#include "core/base/i18n.h"
#include "core/frames/form_guards.h"
#include "modules/dashboard/home_dashboard_page.h"
#include "modules/pms/frontdesk/front_desk_dashboard_page.h"
#include "modules/pms/hotel_picker.h"
#include "shell/quick_bar_toggle.h"
#include "shell/session_repositories.h"
#include "shell/web_link_page.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace shelltest;

namespace {

// r lies below two groups and s below one, so selecting r has to open p and p/q, while s needs
// only p.
const char *deepMenu = R"([
  {"key": "home", "label": "Home", "route": "admin/home"},
  {"key": "p", "label": "P", "children": [
    {"key": "q", "label": "Q", "children": [
      {"key": "r", "label": "R", "route": "admin/r"}
    ]},
    {"key": "s", "label": "S", "route": "admin/s"}
  ]}
])";

// One route key under two entries; both open the web link page.
const char *twinMenu = R"([
  {"key": "a", "label": "A", "children": [
    {"key": "x", "label": "X", "route": "admin/web-only"},
    {"key": "y", "label": "Y", "route": "admin/web-only"}
  ]}
])";

// The first leaf opens the home dashboard. The labels differ from those of the menus set later, so
// a changed label shows that the new tree is in use.
const char *homeMenu = R"([
  {"key": "home", "label": "Trang chủ", "route": "admin/dashboard"},
  {"key": "other", "label": "Khác", "route": "admin/other"}
])";

// Gives an empty string for a null page and for a page without that label, so a wrong page fails
// the comparison instead of crashing the test.
QString pageTitle(QWidget *page)
{
    auto *title = page ? page->findChild<QLabel *>(u"webLinkTitle"_s) : nullptr;
    return title ? title->text() : QString();
}

} // namespace

// Each test makes its own Session, sets up the server's replies and the store's values, and only
// then calls open(), since the window starts loading at that point. The hotel list arrives later
// through the event loop, and the hotel is part of the content key, so checks on the page wait for
// hotelLoaded() first. Tests of the layout alone wait for it at their end.
class AppShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstPage_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("path"); // empty: nothing selected

        // The route admin/pms/dashboard is looked for in the whole tree first, so p/d wins over
        // the routed leaves a and p/b before it.
        QTest::newRow("hotel dashboard wins wherever it is")
            << uR"([{"key": "a", "label": "A", "route": "admin/x"},
                    {"key": "p", "label": "P", "children": [
                      {"key": "b", "label": "B", "route": "admin/b"},
                      {"key": "d", "label": "D", "route": "admin/pms/dashboard"}]}])"_s
            << u"p/d"_s;
        // g is passed over because its only leaf has no route. b then wins over z by order,
        // although its routed leaf e lies two levels deeper than z.
        QTest::newRow("else the first routed leaf of the first module having one")
            << uR"([{"key": "g", "label": "G", "children": [{"key": "n", "label": "N"}]},
                    {"key": "b", "label": "B", "children": [
                      {"key": "c", "label": "C", "children": [
                        {"key": "e", "label": "E", "route": "admin/e"}]}]},
                    {"key": "z", "label": "Z", "route": "admin/z"}])"_s
            << u"b/c/e"_s;
        // g has the hotel dashboard's route but also children, so it cannot be a page, and the
        // search falls back to its first routed leaf.
        QTest::newRow("a group carrying the route does not count")
            << uR"([{"key": "g", "label": "G", "route": "admin/pms/dashboard", "children": [
                      {"key": "c", "label": "C", "route": "admin/c"}]}])"_s
            << u"g/c"_s;
        QTest::newRow("leaves without routes") << uR"([{"key": "n", "label": "N"}])"_s << QString();
        QTest::newRow("empty menu") << u"[]"_s << QString();
    }
    void firstPage()
    {
        QFETCH(QString, menu);
        QFETCH(QString, path);
        Session s;
        // open() gets a bare pointer into this array, so the bytes are held in a named variable
        // and not in a temporary.
        const QByteArray text = menu.toUtf8();
        AppShell &shell = s.open(text.constData());
        QTRY_VERIFY(s.hotelLoaded());

        // No selection becomes an empty string, which is how the data rows write it.
        QCOMPARE(shell.selectedPath().value_or(QString()), path);
        QWidget *page = shell.contentPage();
        QVERIFY(page);
        if (path.isEmpty()) {
            auto *label = qobject_cast<QLabel *>(page);
            QVERIFY(label);
            QCOMPARE(label->objectName(), u"emptyMenuText"_s);
            QCOMPARE(label->text(), u"Không có mục menu nào khả dụng."_s);
            QVERIFY(shell.findChild<QuickBarToggle *>()->isHidden());
        } else {
            // The hotel's front desk is built; the other routes here show their web link.
            QVERIFY(qobject_cast<WebLinkPage *>(page) || qobject_cast<DashboardPage *>(page));
            QVERIFY(s.row(path)->isSelected());
            // The groups above the first page are open.
            const QStringList segments = path.split(u'/');
            // Checks the proper prefixes only. For b/c/e these are b and b/c; for a leaf at the
            // top the loop does not run.
            for (qsizetype i = 1; i < segments.size(); ++i)
                QVERIFY(shell.expanded().contains(segments.mid(0, i).join(u'/')));
        }
    }

    void selectionOpensGroupsAndNeverClosesThem()
    {
        Session s;
        AppShell &shell = s.open(deepMenu);
        QTRY_VERIFY(s.hotelLoaded());
        QCOMPARE(shell.selectedPath(), u"home"_s);
        // row() gives null for an entry that is not drawn, and r is not drawn while its groups are
        // closed.
        QVERIFY(!s.row(u"p/q/r"_s));

        shell._goToRoute(u"admin/r"_s);
        QCOMPARE(shell.selectedPath(), u"p/q/r"_s);
        // The set holds full paths, not keys, so groups with the same key in different modules
        // open separately.
        QCOMPARE(shell.expanded(), (QSet<QString>{u"p"_s, u"p/q"_s}));
        QVERIFY(s.row(u"p/q/r"_s)->isSelected());
        QVERIFY(s.row(u"p"_s)->isExpanded());
        QVERIFY(!s.row(u"p"_s)->isSelected()); // a group is never drawn as selected

        // Collapsing p and selecting elsewhere leaves p closed.
        QTest::mouseClick(s.row(u"p"_s), Qt::LeftButton);
        QVERIFY(!shell.expanded().contains(u"p"_s));
        QVERIFY(!s.row(u"p/s"_s));
        QTest::mouseClick(s.row(u"home"_s), Qt::LeftButton);
        QCOMPARE(shell.selectedPath(), u"home"_s);
        QVERIFY(!shell.expanded().contains(u"p"_s));
        // p/q stays in the set although closing p took its row away, so it will be open again once
        // p is.
        QVERIFY(shell.expanded().contains(u"p/q"_s));

        // Until something below it is selected again.
        shell._goToRoute(u"admin/s"_s);
        // Only the groups above the new selection are added; nothing is taken out of the set.
        QVERIFY(shell.expanded().contains(u"p"_s));
        QVERIFY(s.row(u"p/s"_s)->isSelected());
    }

    void goToRouteIgnoresKeysNoLeafCarries()
    {
        Session s;
        AppShell &shell = s.open(deepMenu);
        QTRY_VERIFY(s.hotelLoaded());
        // A QPointer turns null when its widget is destroyed, so a new page that happened to get
        // the old address could not pass for the old one.
        const QPointer<QWidget> page = shell.contentPage();
        shell._goToRoute(u"admin/unknown"_s);
        // Like an unknown key, an empty one leaves both selection and page alone.
        shell._goToRoute(QString());
        QCOMPARE(shell.selectedPath(), u"home"_s);
        QCOMPARE(shell.contentPage(), page.data());
    }

    void contentIsRebuiltOnlyForAnotherPathOrHotel()
    {
        Session s(twoHotels);
        AppShell &shell = s.open(twinMenu);
        // With two hotels the shell starts on hotel 3, and the keys below end in that number.
        QTRY_COMPARE(shell.hotelSelection().current(), 3);
        // The content key is the path, "@" and the hotel id. A change in either part makes a new
        // page, while the route plays no part in it.
        QCOMPARE(shell.contentKey(), u"a/x@3"_s);
        QCOMPARE(shell.repositories().dash.hotelId(), 3);
        const QPointer<QWidget> first = shell.contentPage();

        // Redraws of the frame keep the page.
        QTest::mouseClick(shell.findChild<QToolButton *>(u"menuToggle"_s), Qt::LeftButton);
        QVERIFY(!shell.sidebarOpen());
        shell.resize(900, 600);
        // Opens the sidebar again, so that the row clicked next is on show. That click selects the
        // entry already selected and must not rebuild the page either.
        QTest::mouseClick(shell.findChild<QToolButton *>(u"menuToggle"_s), Qt::LeftButton);
        QTest::mouseClick(s.row(u"a/x"_s), Qt::LeftButton);
        QCOMPARE(shell.contentPage(), first.data());

        // The same route key under another entry is another page.
        QTest::mouseClick(s.row(u"a/y"_s), Qt::LeftButton);
        // Both entries carry admin/web-only, so a key made from the route would have kept the old
        // page.
        QCOMPARE(shell.contentKey(), u"a/y@3"_s);
        QVERIFY(shell.contentPage() != first.data());
        // The old page is destroyed only once events are processed, so its end is waited for and
        // not checked at once.
        QTRY_VERIFY(!first);
        const QPointer<QWidget> second = shell.contentPage();

        // Another hotel rebuilds whatever is shown and moves the dashboard's hotel along.
        awaitTask(shell.hotelSelection().select(5));
        // The path part stays a/y and only the hotel part changes from 3 to 5, which is enough for
        // a rebuild.
        QCOMPARE(shell.contentKey(), u"a/y@5"_s);
        // The repositories have to follow the selection too, or the new page would ask for the
        // data of the hotel just left.
        QCOMPARE(shell.repositories().dash.hotelId(), 5);
        QCOMPARE(shell.repositories().pms.hotelId(), 5);
        QTRY_VERIFY(!second);
        QVERIFY(shell.contentPage());
    }

    // Formats follow the language: the open page is made again at once.
    void languageSwitchRebuildsTheOpenPage()
    {
        // The table goes back to its start even when a check below fails.
        struct LanguageReset {
            // A failing check returns from the test function, and the destructor still runs then.
            // Being declared before both sessions, this object is destroyed after them, so the
            // reset meets no open window.
            ~LanguageReset() { AppI18n::instance().reset(); }
        } languageReset;
        {
            Session s;
            AppShell &shell = s.open(twinMenu);
            QTRY_VERIFY(s.hotelLoaded());
            const QPointer<QWidget> before = shell.contentPage();
            QVERIFY(before);
            // The table may be empty: the change of language code alone has to bring the rebuild.
            AppI18n::instance().setTable(u"en"_s, {});
            QTRY_VERIFY(!before);
            QVERIFY(shell.contentPage());
            QTRY_VERIFY(shell.contentPage()->isVisible());
            // The key is the same as before the switch, so the language change has to force the
            // rebuild without help from the key comparison.
            QCOMPARE(shell.contentKey(), u"a/x@3"_s);
            // Puts the start language back before the second session, whose first check expects
            // its separators.
            AppI18n::instance().reset();
        }
        // The web link page shows no amount; the home dashboard shows the day's revenue,
        // which the rebuilt page writes with the new language's separators.
        Session s;
        // The reply has to be in place before open(), because the dashboard is the first page and
        // asks for it on its own.
        s.server.on("GET", u"/api/v1/dashboard"_s,
                    Reply::ok(json::object{{"pms", json::object{{"revenueToday", 86450000.5}}}}));
        AppShell &shell = s.open(homeMenu);
        QTRY_VERIFY(s.hotelLoaded());
        // Looks the page and the label up on each call, since a pointer kept across a language
        // switch would lead to a destroyed page.
        const auto revenue = [&shell] {
            QWidget *page = shell.contentPage();
            auto *label = page ? page->findChild<QLabel *>(u"revenueToday"_s) : nullptr;
            return label ? label->text() : QString();
        };
        QVERIFY(qobject_cast<HomeDashboardPage *>(shell.contentPage()));
        // The amount 86450000.5 is shown without decimals and rounded half up, hence the 1 at the
        // end.
        QTRY_COMPARE(revenue(), u"86.450.001"_s);
        const QPointer<QWidget> before = shell.contentPage();
        const QString key = shell.contentKey();

        AppI18n::instance().setTable(u"en"_s, {});
        // Waits for the old page to go, so the amount read next can only come from the rebuilt
        // one.
        QTRY_VERIFY(!before);
        QVERIFY(qobject_cast<HomeDashboardPage *>(shell.contentPage()));
        QTRY_COMPARE(revenue(), u"86,450,001"_s);
        QCOMPARE(shell.contentKey(), key);

        // Switching back has to rebuild once more; the dots return only if the page is written
        // again.
        AppI18n::instance().setTable(u"vi"_s, {});
        QTRY_COMPARE(revenue(), u"86.450.001"_s);
    }

    void hotelPickerNeedsTwoHotels_data()
    {
        QTest::addColumn<QByteArray>("hotels");
        QTest::addColumn<bool>("shown");
        QTest::newRow("one") << QByteArray(oneHotel) << false;
        QTest::newRow("two") << QByteArray(twoHotels) << true;
    }
    void hotelPickerNeedsTwoHotels()
    {
        QFETCH(QByteArray, hotels);
        QFETCH(bool, shown);
        Session s(hotels.constData());
        AppShell &shell = s.open(twinMenu);
        QTRY_VERIFY(s.hotelLoaded());
        auto *picker = shell.findChild<HotelPicker *>();
        // The picker exists with one hotel as well. Only its visibility depends on the number of
        // hotels.
        QVERIFY(picker);
        QCOMPARE(picker->isVisible(), shown);
    }

    void newMenuKeepsThePageWhereThePathStays()
    {
        Session s;
        s.server.on("GET", u"/api/v1/dashboard"_s, Reply::ok(json::object{}));
        AppShell &shell = s.open(homeMenu);
        QTRY_VERIFY(s.hotelLoaded());
        QVERIFY(qobject_cast<HomeDashboardPage *>(shell.contentPage()));
        const QPointer<QWidget> page = shell.contentPage();

        // The path "home" is in both trees and only the labels differ, so the page must survive
        // while the entry and the rows take the new texts.
        shell.setMenu(menuOf(R"([{"key": "home", "label": "Home", "route": "admin/dashboard"},
                                 {"key": "other", "label": "Other", "route": "admin/other"}])"));
        QCOMPARE(shell.selected()->label, u"Home"_s);
        QCOMPARE(s.row(u"other"_s)->text(), u"Other"_s);
        QCOMPARE(shell.contentPage(), page.data());

        // A tree without the path keeps the old entry and its page.
        shell.setMenu(menuOf(R"([{"key": "other", "label": "Other", "route": "admin/other"}])"));
        // The new tree has no node at "home". The selection is kept all the same, so the user is
        // not thrown off an open page by a menu update.
        QCOMPARE(shell.selectedPath(), u"home"_s);
        // The old entry has to stay readable after its tree was replaced, so it must not depend on
        // nodes that went with that tree.
        QCOMPARE(shell.selected()->label, u"Home"_s);
        QCOMPARE(shell.contentPage(), page.data());
        // The sidebar is drawn from the new tree alone, so the kept selection has no row there.
        QVERIFY(!s.row(u"home"_s));
    }

    void webLinkPageFollowsTheNewMenusLabel()
    {
        Session s;
        AppShell &shell = s.open(R"([{"key": "w", "label": "Trên web", "route": "admin/w"}])");
        QTRY_VERIFY(s.hotelLoaded());
        QCOMPARE(pageTitle(shell.contentPage()), u"Trên web"_s);
        shell.setMenu(menuOf(R"([{"key": "w", "label": "On the web", "route": "admin/w"}])"));
        // Checked without waiting: the title has to be updated within setMenu() itself, though
        // path and hotel, and with them the content key, are unchanged.
        QCOMPARE(pageTitle(shell.contentPage()), u"On the web"_s);
    }

    void sidebarStartsClosedBelow700_data()
    {
        QTest::addColumn<int>("firstWidth");
        QTest::addColumn<int>("laterWidth");
        QTest::addColumn<bool>("open");
        // 700 is the first width that starts open. Each row then resizes across that border, 699
        // to 1200 and 700 to 500, to show that only the first width decides.
        QTest::newRow("699") << 699 << 1200 << false;
        QTest::newRow("700") << 700 << 500 << true;
    }
    void sidebarStartsClosedBelow700()
    {
        QFETCH(int, firstWidth);
        QFETCH(int, laterWidth);
        QFETCH(bool, open);
        Session s;
        AppShell &shell = s.open(deepMenu, firstWidth);
        // The check comes after the window is exposed, when the first width is in effect.
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QCOMPARE(shell.sidebarOpen(), open);
        // Later sizes change the arrangement only.
        shell.resize(laterWidth, 700);
        QCOMPARE(shell.sidebarOpen(), open);
        auto *sidebar = shell.findChild<Sidebar *>();
        QCOMPARE(sidebar->isVisible(), open);
        QTRY_VERIFY(s.hotelLoaded());
    }

    void sidebarBesideOrOverTheContent()
    {
        Session s;
        AppShell &shell = s.open(deepMenu, 1000);
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        auto *pane = shell.findChild<QWidget *>(u"contentPane"_s);
        auto *dim = shell.findChild<QWidget *>(u"sidebarDim"_s);
        auto *sidebar = shell.findChild<Sidebar *>();
        // The sidebar takes 250 of the 1000 pixels, and the pane starts at x 250 with the other
        // 750.
        QCOMPARE(pane->geometry(), QRect(250, 0, 750, 700));
        QVERIFY(!dim->isVisible());

        shell.resize(600, 700);
        // At 600 the pane gets the full width from x 0. The sidebar keeps its 250 pixels and lies
        // over it, with the dim shown as long as it is open.
        QCOMPARE(pane->geometry(), QRect(0, 0, 600, 700));
        QVERIFY(dim->isVisible());
        QCOMPARE(sidebar->geometry(), QRect(0, 0, 250, 700));

        // A press on the dimmed content closes the sidebar.
        QTest::mouseClick(dim, Qt::LeftButton, {}, QPoint(500, 300));
        QVERIFY(!shell.sidebarOpen());
        QVERIFY(!dim->isVisible());
        QVERIFY(!sidebar->isVisible());
        QTRY_VERIFY(s.hotelLoaded());
    }

    void narrowTapsOnLeavesCloseTheSidebar()
    {
        Session s;
        AppShell &shell = s.open(deepMenu, 600);
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        // A window of 600 starts with its sidebar closed, so the menu button has to open it before
        // any row can be tapped.
        QVERIFY(!shell.sidebarOpen());
        QTest::mouseClick(shell.findChild<QToolButton *>(u"menuToggle"_s), Qt::LeftButton);
        QVERIFY(shell.sidebarOpen());

        // A group only opens or closes.
        QTest::mouseClick(s.row(u"p"_s), Qt::LeftButton);
        QVERIFY(shell.sidebarOpen());
        QVERIFY(shell.expanded().contains(u"p"_s));

        // This row exists only because the tap before opened p.
        QTest::mouseClick(s.row(u"p/s"_s), Qt::LeftButton);
        QCOMPARE(shell.selectedPath(), u"p/s"_s);
        // Over narrow content an open sidebar would cover part of the page just chosen, so
        // choosing a leaf closes it.
        QVERIFY(!shell.sidebarOpen());
        QTRY_VERIFY(s.hotelLoaded());
    }

    void wideTapsKeepTheSidebar()
    {
        Session s;
        AppShell &shell = s.open(deepMenu, 900);
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        // The same two taps as in the narrow test, at a width where the sidebar stands beside the
        // content and hides nothing.
        QTest::mouseClick(s.row(u"p"_s), Qt::LeftButton);
        QTest::mouseClick(s.row(u"p/s"_s), Qt::LeftButton);
        QCOMPARE(shell.selectedPath(), u"p/s"_s);
        QVERIFY(shell.sidebarOpen());
        QTRY_VERIFY(s.hotelLoaded());
    }

    void quickBarShowsTheModulesEntries()
    {
        Session s;
        AppShell &shell = s.open(R"([
          {"key": "one", "label": "One", "children": [
            {"key": "only", "label": "Only", "route": "admin/only"}]},
          {"key": "two", "label": "Two", "children": [
            {"key": "a", "label": "A", "route": "admin/a"},
            {"key": "b", "label": "B", "route": "admin/b"}]}])");
        QTRY_VERIFY(s.hotelLoaded());
        auto *toggle = shell.findChild<QuickBarToggle *>();
        QCOMPARE(shell.selectedPath(), u"one/only"_s);
        // Module "one" has a single entry, so the bar is not made at all, and its toggle, which
        // would have nothing to switch, is hidden.
        QVERIFY(!shell.findChild<QWidget *>(u"quickBar"_s));
        QVERIFY(toggle->isHidden());

        shell._goToRoute(u"admin/a"_s);
        // The buttons are named "quickNav:" plus the entry's path, so entries with equal keys in
        // different modules stay apart.
        auto *current = shell.findChild<QPushButton *>(u"quickNav:two/a"_s);
        auto *other = shell.findChild<QPushButton *>(u"quickNav:two/b"_s);
        QVERIFY(current && other);
        QVERIFY(toggle->isVisible());
        QVERIFY(current->property("current").toBool());
        // The current entry is marked by a property and not by disabling it, so it can still take
        // clicks and the focus.
        QVERIFY(current->isEnabled());

        // A click on the current entry has to leave the selection as it is.
        QTest::mouseClick(current, Qt::LeftButton);
        QCOMPARE(shell.selectedPath(), u"two/a"_s);
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(shell.selectedPath(), u"two/b"_s);
        // The button is looked up again on each try and "other" is not reused, so the check holds
        // whether the bar keeps its buttons or makes new ones.
        QTRY_VERIFY(
            shell.findChild<QPushButton *>(u"quickNav:two/b"_s)->property("current").toBool());
    }

    // By keys alone: Return on a group's row opens or closes it with the focus left on the row;
    // Return on an entry opens its page with the focus on the page's first control; F6 and
    // Shift+F6 go round the sidebar, the header, the quick bar and the page.
    void keysWalkTheFrame()
    {
        installFormGuards();
        Session s;
        AppShell &shell = s.open(R"([
          {"key": "two", "label": "Two", "children": [
            {"key": "a", "label": "A", "route": "admin/a", "url": "https:\/\/web.example.vn\/a"},
            {"key": "b", "label": "B", "route": "admin/b", "url": "https:\/\/web.example.vn\/b"}]},
          {"key": "three", "label": "Three", "children": [
            {"key": "c", "label": "C", "route": "admin/c"}]}])");
        // Qt reports a focus widget only for an active window, so exposure alone would not be
        // enough for the key tests.
        QVERIFY(QTest::qWaitForWindowActive(&shell));
        QTRY_VERIFY(s.hotelLoaded());
        // True if the focus is on the part itself or on something inside it. A missing part or no
        // focus at all counts as false.
        const auto focusIn = [](QWidget *part) {
            QWidget *focus = QApplication::focusWidget();
            return part && focus && (part == focus || part->isAncestorOf(focus));
        };
        s.row(u"three"_s)->setFocus(Qt::TabFocusReason);
        // Keys go to whatever has the focus, not to a fixed row, so a lost focus makes the next
        // step fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(shell.expanded().contains(u"three"_s));
        // The row is looked up again after the change, so the focus has to be on the row now drawn
        // for "three", even if the sidebar made its rows anew.
        QCOMPARE(QApplication::focusWidget(), s.row(u"three"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!shell.expanded().contains(u"three"_s));
        QCOMPARE(QApplication::focusWidget(), s.row(u"three"_s));

        s.row(u"two/b"_s)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(shell.selectedPath(), u"two/b"_s);
        // Waits, because the focus may reach the new page only after further events.
        QTRY_VERIFY(focusIn(shell.contentPage()));

        // Round the parts, from the page on.
        const QStringList forward{u"sidebar"_s, u"appHeader"_s, u"quickBar"_s, u"page"_s};
        for (const QString &part : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
            // The page is fetched through contentPage() because "page" is only a word of this
            // list, while the other three are object names.
            QWidget *expected =
                part == u"page"_s ? shell.contentPage() : shell.findChild<QWidget *>(part);
            // Names the part in the failure text, since the same line runs for all four stops.
            QVERIFY2(focusIn(expected), qPrintable(part));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(focusIn(shell.findChild<QWidget *>(u"quickBar"_s)));
        // Coming back into the bar puts the focus on the current entry, two/b, and not on the
        // first one, two/a.
        QCOMPARE(QApplication::focusWidget()->objectName(), u"quickNav:two/b"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        // Two steps back from the quick bar pass the header and reach the sidebar, where the focus
        // lands on the row of the selected entry.
        QCOMPARE(QApplication::focusWidget(), s.row(u"two/b"_s));
    }

    // Only the exact text "1" hides the bar. Other text, a missing value and a failing read all
    // leave it shown, so a damaged setting cannot take the bar away.
    void quickbarFlagIsReadAsExactlyOne_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("1") << std::optional(u"1"_s) << false << true;
        QTest::newRow("0") << std::optional(u"0"_s) << false << false;
        QTest::newRow("true") << std::optional(u"true"_s) << false << false;
        QTest::newRow("1 with a blank") << std::optional(u"1 "_s) << false << false;
        QTest::newRow("nothing stored") << std::optional<QString>() << false << false;
        // The value itself would hide the bar; the failing read has to win and leave it shown.
        QTest::newRow("store fails") << std::optional(u"1"_s) << true << false;
    }
    void quickbarFlagIsReadAsExactlyOne()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, failing);
        QFETCH(bool, hidden);
        Session s;
        // The flag is read as the window opens, so value and failure have to be set before open().
        if (stored)
            s.store.values.insert(AppShell::quickbarHiddenKey, *stored);
        s.store.failing = failing;
        AppShell &shell = s.open(twinMenu);
        if (hidden)
            QTRY_VERIFY(shell.quickbarHidden());
        // The hotel list (which reads the store too) has come, so the flag's read is over.
        QTRY_COMPARE(s.server.requestsTo("GET", hotelsPath).size(), 1);
        // With a failing store the hotel may never count as loaded, so those rows rely on the
        // hotel request alone.
        QTRY_VERIFY(s.hotelLoaded() || failing);
        QCOMPARE(shell.quickbarHidden(), hidden);
        QCOMPARE(shell.findChild<QWidget *>(u"quickBar"_s) != nullptr, !hidden);
    }

    void togglingTheQuickBarStoresTheFlag()
    {
        Session s;
        AppShell &shell = s.open(twinMenu);
        QTRY_VERIFY(s.hotelLoaded());
        auto *toggle = shell.findChild<QuickBarToggle *>()->button();
        QCOMPARE(toggle->text(), u"Ẩn menu nhanh"_s);
        // Opening the window reads the flag but must not write a default into the store.
        QVERIFY(!s.store.values.contains(AppShell::quickbarHiddenKey));

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(shell.quickbarHidden());
        // The flag in the shell changes with the click, while the write to the store ends later
        // and is waited for.
        QTRY_COMPARE(s.store.values.value(AppShell::quickbarHiddenKey), u"1"_s);
        QCOMPARE(toggle->text(), u"Hiện menu nhanh"_s);
        QTRY_VERIFY(!shell.findChild<QWidget *>(u"quickBar"_s));

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!shell.quickbarHidden());
        // Showing the bar again stores "0" and does not remove the value, so the key stays in the
        // store after the first use.
        QTRY_COMPARE(s.store.values.value(AppShell::quickbarHiddenKey), u"0"_s);
        QVERIFY(shell.findChild<QWidget *>(u"quickBar"_s));
    }

    void headerShowsTheUserOnWideWindows()
    {
        Session s;
        AppShell &shell = s.open(twinMenu, 900);
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        auto *name = shell.findChild<QLabel *>(u"userName"_s);
        auto *logout = shell.findChild<QToolButton *>(u"logoutButton"_s);
        QCOMPARE(name->text(), u"Nguyễn Thị Lan"_s);
        QVERIFY(name->isVisible());
        QCOMPARE(logout->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(logout->text(), u"Đăng xuất"_s);

        // One pixel below the 700 at which the sidebar starts open; here the header drops the
        // user's name and the button's text.
        shell.resize(699, 700);
        QVERIFY(!name->isVisible());
        QCOMPARE(logout->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Without visible text the accessible name is what still tells a screen reader what the
        // button does.
        QCOMPARE(logout->accessibleName(), u"Đăng xuất"_s);
        QTRY_VERIFY(s.hotelLoaded());
    }

    void logoutSignsOut()
    {
        Session s;
        s.server.on("POST", u"/api/v1/auth/logout"_s, Reply::ok());
        AppShell &shell = s.open(twinMenu);
        QTRY_VERIFY(s.hotelLoaded());
        // The spy has to be connected before the click, or a change signalled early would be
        // missed.
        QSignalSpy changed(&s.auth, &AuthRepository::changed);
        QTest::mouseClick(shell.findChild<QToolButton *>(u"logoutButton"_s), Qt::LeftButton);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(s.server.requestsTo("POST", u"/api/v1/auth/logout"_s).size(), 1);
        // By the time the change is signalled the user already has to be signed out, as listeners
        // may ask right then.
        QVERIFY(!s.auth.isSignedIn());
    }

    void everyRepositorySharesTheOneClient()
    {
        Session s;
        AppShell &shell = s.open(twinMenu);
        QTRY_VERIFY(s.hotelLoaded());
        SessionRepositories &r = shell.repositories();
        ApiClient *api = &s.auth.api();
        // Compares addresses: the repositories have to use the very client object held by the auth
        // repository, not one set up alike.
        for (ApiClient *used :
             {&r.pms.api(), &r.tour.api(), &r.crm.api(), &r.rest.api(), &r.transport.api(),
              &r.einvoice.api(), &r.ai.api(), &r.termPages.api(), &r.doc.api(), &r.reminder.api(),
              &r.ticket.api(), &r.affiliate.api(), &r.apiAdmin.api(), &r.backup.api(),
              &r.settings.api(), &r.feedback.api()})
            QCOMPARE(used, api);
        // The count works only with a first page that loads nothing; twinMenu opens a web link
        // page, so no page request mixes in.
        QCOMPARE(s.server.requests().size(), 1); // the hotel list; making them sent nothing
    }
};

// Needs a full QApplication, because these tests show real windows, click in them and move the
// focus.
QTEST_MAIN(AppShellTest)
#include "app_shell_test.moc"
