/*
 * Tests the desktop integration from outside: the autostart entry on disk, the tray icon and its
 * menu, and a main window that goes to the tray when closed. Before each test init() empties a
 * temporary config folder, points XDG_CONFIG_HOME at it, clears the text table and shows a new
 * window. Tests of the whole shell then call startShell(), which waits for DesktopShell::init to
 * finish and reads the single instance back. Afterwards cleanup() deletes the shell before the
 * window it was started on, so that no instance reaches the next test.
 */
#include "core/base/i18n.h"
#include "core/desktop/autostart_xdg.h"
#include "core/desktop/desktop_shell.h"
#include "core/desktop/desktop_tray_menu.h"
#include "core/desktop/desktop_window.h"
#include "support/task_wait.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The path holds a blank on purpose: an Exec check that uses it fails if the path is written
// without quotes.
const QString program = u"/opt/palora quenta/bin/palora-quenta"_s;
const char *const buildProgram = "/home/an/pq/build/default/src/palora-quenta";

// A main window that records whether a close really went through.
class MainWindow : public QWidget {
public:
    // Raised only when closeEvent() runs, so a close that is stopped before it reaches the widget
    // leaves the count at 0.
    int closedForGood = 0;

protected:
    // Accepts without condition. When close() returns false in a test, something ahead of this
    // handler has refused it.
    void closeEvent(QCloseEvent *event) override
    {
        ++closedForGood;
        event->accept();
    }
};

// Writes a separator as "-" and an action as its object name, so one list comparison checks order
// and grouping together, whatever the language of the texts.
QStringList itemKeys(const QMenu *menu)
{
    QStringList keys;
    for (const QAction *action : menu->actions())
        keys.append(action->isSeparator() ? u"-"_s : action->objectName());
    return keys;
}

// Searches by object name among the menu's direct children. An action owned by another parent and
// merely added to the menu gives null here.
QAction *item(const QMenu *menu, const QString &key)
{
    return menu->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

} // namespace

class DesktopShellTest : public QObject {
    Q_OBJECT

private:
    // Made once for the whole run. init() deletes and recreates the folder at the same path, so
    // the object stays valid throughout.
    QTemporaryDir _config;
    std::unique_ptr<MainWindow> _window;

    // Built here by hand rather than asked of XdgAutostart, so that comparing the two paths is a
    // real check.
    QString entryPath() const { return _config.filePath(u"autostart/palora-quenta.desktop"_s); }

    // A file that is missing or cannot be opened reads as empty, so a contains() check on it
    // simply fails.
    QByteArray entryText() const
    {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The tray is given as present: the offscreen desktop has none, and the icon object works
    // the same without one.
    DesktopPlatform platformWithTray() const
    {
        DesktopPlatform platform;
        // The real autostart class, not a substitute: it writes into the temporary folder, since
        // XDG_CONFIG_HOME points there.
        platform.autostart = std::make_unique<XdgAutostart>();
        platform.executablePath = program;
        platform.trayAvailable = true;
        return platform;
    }

    // Waits until set-up has finished, so the tray icon and menu can be used as soon as this
    // returns. If set-up fails, the exception passes on to the calling test.
    DesktopShell *startShell()
    {
        awaitTask(DesktopShell::init(_window.get(), platformWithTray()));
        return DesktopShell::instance();
    }

    // The autostart folder made unwritable, also for the superuser: a file in its place.
    void blockAutostartFolder()
    {
        // Call this before anything has created the autostart folder, because a directory cannot
        // be opened for writing. The empty file stays after return and keeps a folder of that name
        // from being made.
        QFile file(_config.filePath(u"autostart"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(_config.isValid());
        // An entry left by the test before would make autostart look switched on. The folder
        // itself goes too, hence the mkpath() after it.
        QDir(_config.path()).removeRecursively();
        QVERIFY(QDir().mkpath(_config.path()));
        // Set anew for each test, as relativeConfigHomeIsIgnored() leaves a relative value behind.
        qputenv("XDG_CONFIG_HOME", _config.path().toUtf8());
        // With an empty table the texts fall back to the Vietnamese ones that the tests expect.
        // This also drops an English table set by an earlier test.
        AppI18n::instance().setTable(u"vi"_s, {});
        _window = std::make_unique<MainWindow>();
        _window->show();
    }

    void cleanup()
    {
        // The shell goes first, as it works on the window. Tests that start no shell need no
        // special case, since deleting a null pointer does nothing.
        delete DesktopShell::instance();
        _window.reset();
    }

    // --- start at log-on -------------------------------------------------------------------

    void firstWindowSizeFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        // The expected sizes are 1280 x 800, cut to the available area less 16 in width and 40 in
        // height. Here 728 - 40 = 688 limits the height, while 1366 - 16 = 1350 leaves the width
        // at 1280. In the narrow row both are cut: 1024 - 16 = 1008 and 600 - 40 = 560.
        QTest::newRow("1366 x 768 with a task bar") << QRect(0, 0, 1366, 728) << QSize(1280, 688);
        QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1040) << QSize(1280, 800);
        QTest::newRow("narrow and short") << QRect(0, 0, 1024, 600) << QSize(1008, 560);
        // An empty rectangle must count as no limit. Taken as a real area it would give a size
        // below zero.
        QTest::newRow("unknown screen") << QRect() << QSize(1280, 800);
    }
    void firstWindowSizeFitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QCOMPARE(firstWindowSize(available), size);
    }

    void autostartEntryIsWrittenReadAndRemoved()
    {
        XdgAutostart autostart;
        autostart.setup(u"PALORA QUENTA"_s, program);
        QCOMPARE(autostart.entryPath(), entryPath());
        // setup() only tells the object its name and program; it must not switch autostart on.
        QVERIFY(!autostart.isEnabled());

        QVERIFY(autostart.enable());
        QVERIFY(autostart.isEnabled());
        const QByteArray text = entryText();
        // The group header has to be the very first line. In the checks below, the newline before
        // each key pins it to the start of a line, so a longer key that ends in the same word does
        // not match.
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        QVERIFY(text.contains("\nName=PALORA QUENTA\n"));
        QVERIFY(text.contains("\nExec=\"/opt/palora quenta/bin/palora-quenta\"\n"));

        QVERIFY(autostart.disable());
        // Switching off removes the file rather than marking it hidden.
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(!autostart.isEnabled());
        // A second disable() finds no file and still reports success, because the wanted state
        // already holds.
        QVERIFY(autostart.disable());
    }

    void hiddenEntryCountsAsOff()
    {
        QVERIFY(QDir().mkpath(_config.filePath(u"autostart"_s)));
        QFile file(entryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The blanks around the equals sign matter: key files allow them, so a search for the
        // exact text "Hidden=true" would miss this entry and take it for switched on.
        file.write("[Desktop Entry]\nType=Application\nExec=palora-quenta\nHidden = true\n");
        // Closing writes the buffered bytes out before the entry is read back through another file
        // object.
        file.close();
        XdgAutostart autostart;
        autostart.setup(u"PALORA QUENTA"_s, program);
        QVERIFY(!autostart.isEnabled());
    }

    // An entry written by a build folder's copy, met by the program as installed or not.
    void installedProgramTakesOverTheEntry_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QByteArray>("entry"); // empty: none
        QTest::addColumn<bool>("moved");
        const QByteArray fromBuild =
            "[Desktop Entry]\nType=Application\nExec=\"" + QByteArray(buildProgram) + "\"\n";
        QTest::newRow("installed: moved onto it") << true << fromBuild << true;
        QTest::newRow("not installed: kept") << false << fromBuild << false;
        // Hidden=true is added to an entry that otherwise would be moved, so this row shows that
        // being switched off wins over being installed.
        QTest::newRow("installed, switched off: kept off")
            << true << QByteArray(fromBuild + "Hidden=true\n") << false;
        QTest::newRow("installed, no entry: none written") << true << QByteArray() << false;
    }
    void installedProgramTakesOverTheEntry()
    {
        QFETCH(bool, installed);
        QFETCH(QByteArray, entry);
        QFETCH(bool, moved);
        QTemporaryDir prefix;
        QVERIFY(QDir().mkpath(prefix.filePath(u"bin"_s)));
        // The rows differ only in whether this launcher lies under share/applications next to the
        // program's bin folder. It is left empty, so its presence alone decides.
        if (installed) {
            QVERIFY(QDir().mkpath(prefix.filePath(u"share/applications"_s)));
            QFile launcher(prefix.filePath(u"share/applications/palora-quenta.desktop"_s));
            QVERIFY(launcher.open(QIODevice::WriteOnly));
        }
        if (!entry.isEmpty()) {
            QVERIFY(QDir().mkpath(_config.filePath(u"autostart"_s)));
            QFile file(entryPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(entry);
        }
        const QString installedProgram = prefix.filePath(u"bin/palora-quenta"_s);
        XdgAutostart autostart;
        // The takeover happens inside setup(); the test calls neither enable() nor disable().
        autostart.setup(u"PALORA QUENTA"_s, installedProgram);
        // No entry means off, and setup() must leave it so instead of writing one.
        if (entry.isEmpty()) {
            QVERIFY(!QFile::exists(entryPath()));
            return;
        }
        // In the switched-off row the old program path must remain as well, so a hidden entry is
        // not touched even when the program is installed.
        const QByteArray exec = moved ? installedProgram.toUtf8() : QByteArray(buildProgram);
        QVERIFY2(entryText().contains("\nExec=\"" + exec + "\"\n"), entryText().constData());
        QCOMPARE(autostart.isEnabled(), !entry.contains("Hidden"));
    }

    void refusedEnableReportsOff()
    {
        blockAutostartFolder();
        XdgAutostart autostart;
        autostart.setup(u"PALORA QUENTA"_s, program);
        // The failure comes back as the return value, not as an exception, and the state read
        // afterwards must agree with it.
        QVERIFY(!autostart.enable());
        QVERIFY(!autostart.isEnabled());
    }

    void relativeConfigHomeIsIgnored()
    {
        // The XDG base directory rules accept absolute paths only, so a relative value has to fall
        // back to .config under HOME.
        qputenv("XDG_CONFIG_HOME", "relative/config");
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", _config.path().toUtf8());
        XdgAutostart autostart;
        autostart.setup(u"PALORA QUENTA"_s, program);
        const QString path = autostart.entryPath();
        // HOME is restored before the comparison, because a failing QCOMPARE returns from the
        // method at once and would leave it changed for later tests.
        qputenv("HOME", home);
        QCOMPARE(path, _config.filePath(u".config/autostart/palora-quenta.desktop"_s));
    }

    void execValueQuotesThePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << u"/usr/bin/palora-quenta"_s << u"\"/usr/bin/palora-quenta\""_s;
        QTest::newRow("blank") << u"/opt/My Apps/pq"_s << u"\"/opt/My Apps/pq\""_s;
        // Two escapings follow each other. Quoting for Exec puts a backslash before the double
        // quote, giving a\"b, and the rule for string values then doubles each backslash, giving
        // a\\"b in the file. The C++ literal adds its own escapes on top of that.
        QTest::newRow("double quote") << u"/opt/a\"b"_s << u"\"/opt/a\\\\\"b\""_s;
        QTest::newRow("dollar") << u"/opt/$HOME/pq"_s << u"\"/opt/\\\\$HOME/pq\""_s;
        QTest::newRow("backtick") << u"/opt/a`b"_s << u"\"/opt/a\\\\`b\""_s;
        // One backslash becomes two by the Exec quoting and four by the string escaping.
        QTest::newRow("backslash, four in the file") << u"/opt/a\\b"_s << u"\"/opt/a\\\\\\\\b\""_s;
        // A single percent sign starts a field code in an Exec line, so a literal one is written
        // twice.
        QTest::newRow("percent doubled") << u"/opt/100%/pq"_s << u"\"/opt/100%%/pq\""_s;
        // Only the string escaping touches a newline, so it ends up as one backslash and the
        // letter n.
        QTest::newRow("newline") << u"/opt/a\nb"_s << u"\"/opt/a\\nb\""_s;
    }
    void execValueQuotesThePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(XdgAutostart::execValue(path), exec);
    }

    // --- window and tray -------------------------------------------------------------------

    void closingHidesTheWindowWhileTheShellStands()
    {
        DesktopWindow controller(_window.get());
        QSignalSpy requests(&controller, &DesktopWindow::closeRequested);
        // While this is on, a close is refused and reported through closeRequested instead. The
        // window's own handler is not reached, which the count of 0 below shows.
        controller.setPreventClose(true);

        QVERIFY(!_window->close());
        QCOMPARE(requests.size(), 1);
        QCOMPARE(_window->closedForGood, 0);

        controller.setPreventClose(false);
        QVERIFY(_window->close());
        QCOMPARE(_window->closedForGood, 1);
    }

    void closeGoesToTheTrayAndAClickBringsItBack()
    {
        DesktopShell *shell = startShell();
        QVERIFY(shell);

        // The close is refused, yet the window is gone from the screen: hiding takes the place of
        // closing.
        QVERIFY(!_window->close());
        QVERIFY(!_window->isVisible());
        QCOMPARE(_window->closedForGood, 0);
        QCOMPARE(DesktopShell::instance(), shell);
        // By default Qt ends the program once its last window is closed, which would take the tray
        // icon along with it.
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());

        // Context is the reason given for a request for the menu, and it must not bring the window
        // up; Trigger is the plain click.
        Q_EMIT shell->trayIcon()->activated(QSystemTrayIcon::Context);
        QVERIFY(!_window->isVisible());
        Q_EMIT shell->trayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(_window->isVisible());
        // Activation reaches the application through the event loop, so it is polled for rather
        // than checked once.
        QTRY_COMPARE(QApplication::activeWindow(), _window.get());
    }

    void trayMenuFollowsTheTable()
    {
        // Built without a shell: the check mark comes from the argument and the texts from the
        // current table.
        auto menu = makeTrayMenu(true);
        QCOMPARE(itemKeys(menu.get()),
                 (QStringList{u"open"_s, u"-"_s, u"autostart"_s, u"-"_s, u"quit"_s}));
        QCOMPARE(item(menu.get(), u"open"_s)->text(), u"Mở PALORA QUENTA"_s);
        QCOMPARE(item(menu.get(), u"autostart"_s)->text(), u"Tự khởi động cùng Windows"_s);
        QCOMPARE(item(menu.get(), u"quit"_s)->text(), u"Thoát"_s);
        QVERIFY(!item(menu.get(), u"open"_s)->isCheckable());
        QVERIFY(item(menu.get(), u"autostart"_s)->isCheckable());
        QVERIFY(item(menu.get(), u"autostart"_s)->isChecked());
        // The temporary menu lives until the end of the full expression, so the item may be used
        // here but not kept.
        QVERIFY(!item(makeTrayMenu(false).get(), u"autostart"_s)->isChecked());

        // Texts are looked up while a menu is being built, so a menu made after the change carries
        // the new language.
        AppI18n::instance().setTable(u"en"_s, {{u"admin.app.desktop_shell.thoat"_s, u"Quit"_s}});
        QCOMPARE(item(makeTrayMenu(false).get(), u"quit"_s)->text(), u"Quit"_s);
    }

    void setUpShowsTheStoredAutostartState()
    {
        XdgAutostart existing;
        existing.setup(u"PALORA QUENTA"_s, program);
        // The entry is on disk before the shell starts, so the mark on the item can only come from
        // reading it back.
        QVERIFY(existing.enable());

        DesktopShell *shell = startShell();
        QVERIFY(shell->autostartOn());
        QCOMPARE(shell->trayMenu(), shell->trayIcon()->contextMenu());
        QVERIFY(item(shell->trayMenu(), u"autostart"_s)->isChecked());
        QCOMPARE(shell->trayIcon()->toolTip(), u"PALORA QUENTA"_s);
    }

    void autostartItemSwitchesTheEntry()
    {
        DesktopShell *shell = startShell();
        QVERIFY(!item(shell->trayMenu(), u"autostart"_s)->isChecked());

        // The item is fetched again at each step instead of being kept, so the test holds whether
        // a switch updates the menu or replaces it.
        item(shell->trayMenu(), u"autostart"_s)->trigger();
        QVERIFY(shell->autostartOn());
        QVERIFY(entryText().contains("Exec=\"/opt/palora quenta/bin/palora-quenta\""));
        QVERIFY(item(shell->trayMenu(), u"autostart"_s)->isChecked());
        // Whatever the switch did to the menu, the icon must show the same one that trayMenu()
        // returns.
        QCOMPARE(shell->trayIcon()->contextMenu(), shell->trayMenu());

        item(shell->trayMenu(), u"autostart"_s)->trigger();
        QVERIFY(!shell->autostartOn());
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(!item(shell->trayMenu(), u"autostart"_s)->isChecked());
    }

    void refusedAutostartLeavesTheMarkOnTheRealState()
    {
        blockAutostartFolder();
        DesktopShell *shell = startShell();

        // Triggering a checkable action flips its mark by itself, before the result is known.
        // After a refusal the mark therefore has to be put back to the state on disk.
        item(shell->trayMenu(), u"autostart"_s)->trigger();

        QVERIFY(!shell->autostartOn());
        QVERIFY(!item(shell->trayMenu(), u"autostart"_s)->isChecked());
    }

    void openItemShowsTheWindow()
    {
        DesktopShell *shell = startShell();
        _window->close();
        QVERIFY(!_window->isVisible());
        item(shell->trayMenu(), u"open"_s)->trigger();
        QVERIFY(_window->isVisible());
    }

    void quitRemovesTheIconAndClosesTheWindow()
    {
        DesktopShell *shell = startShell();
        QVERIFY(shell->trayIcon()->isVisible());

        // Quitting has to lift the refusal of closes first; otherwise this close would only hide
        // the window and the count below would stay 0.
        item(shell->trayMenu(), u"quit"_s)->trigger();

        QVERIFY(!shell->trayIcon()->isVisible());
        QVERIFY(!_window->isVisible());
        QCOMPARE(_window->closedForGood, 1);
    }

    void tooltipCarriesTheUnreadCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("none") << 0 << u"PALORA QUENTA"_s;
        // Counts below one give the bare name, so a negative number never shows up in the tooltip.
        QTest::newRow("below zero") << -2 << u"PALORA QUENTA"_s;
        QTest::newRow("one") << 1 << u"PALORA QUENTA — 1 thông báo chưa đọc"_s;
        QTest::newRow("three") << 3 << u"PALORA QUENTA — 3 thông báo chưa đọc"_s;
    }
    void tooltipCarriesTheUnreadCount()
    {
        QFETCH(int, count);
        QFETCH(QString, tooltip);
        DesktopShell *shell = startShell();
        // A static call that reaches the icon through the running instance. The failed set-up test
        // makes the same call with no shell.
        DesktopShell::setUnread(count);
        QCOMPARE(shell->trayIcon()->toolTip(), tooltip);
    }

    void tooltipUsesTheCurrentLanguage()
    {
        AppI18n::instance().setTable(
            u"en"_s, {{u"admin.app.desktop_shell.palora_quenta_thong_bao_chua_doc"_s,
                       u"PALORA QUENTA — {count} unread"_s}});
        // The number replaces {count} in the table's text, and no shell is needed for it. A count
        // of 0 takes the bare name instead, without that text.
        QCOMPARE(DesktopShell::unreadToolTip(12), u"PALORA QUENTA — 12 unread"_s);
        QCOMPARE(DesktopShell::unreadToolTip(0), u"PALORA QUENTA"_s);
    }

    void surfaceShowsOnlyAHiddenWindow()
    {
        startShell();
        DesktopShell::surface(); // visible already: nothing changes
        QVERIFY(_window->isVisible());

        _window->close();
        QVERIFY(!_window->isVisible());
        DesktopShell::surface();
        QVERIFY(_window->isVisible());
        // The offscreen platform activates every window it shows, so the focus is not checked.
        QVERIFY(!_window->testAttribute(Qt::WA_ShowWithoutActivating));
    }

    // --- failed set-up -----------------------------------------------------------------------

    void failedSetUpLeavesAPlainWindow_data()
    {
        // Each row spoils one thing that set-up needs and leaves the rest as in
        // platformWithTray().
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<QString>("iconPath");
        QTest::newRow("no tray on the desktop") << false << QString();
        QTest::newRow("icon cannot be loaded") << true << _config.filePath(u"missing.ico"_s);
    }
    void failedSetUpLeavesAPlainWindow()
    {
        QFETCH(bool, trayAvailable);
        QFETCH(QString, iconPath);
        DesktopPlatform platform = platformWithTray();
        platform.trayAvailable = trayAvailable;
        platform.iconPath = iconPath;

        // A failure inside init() comes out of the awaited task as an exception, so the caller can
        // catch it and go on with the window alone.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 awaitTask(DesktopShell::init(_window.get(), std::move(platform))));

        QVERIFY(!DesktopShell::instance());
        // Had set-up left this switched off, a plain window without a tray could be closed while
        // the program ran on unseen.
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        // Without an instance both static calls must do nothing: setUnread() has no icon to
        // change, and surface() leaves the hidden window hidden.
        DesktopShell::setUnread(4);
        _window->hide();
        DesktopShell::surface();
        QVERIFY(!_window->isVisible());
        _window->show();
        // This close must go through, which shows that no refusal of closes outlived the failed
        // set-up.
        QVERIFY(_window->close());
        QCOMPARE(_window->closedForGood, 1);
    }

    void builtInIconLoads()
    {
        // A QIcon made from an unreadable path reports no error, so the list of sizes is what
        // tells whether the image was loaded.
        QVERIFY(!QIcon(DesktopShell::trayIconPath()).availableSizes().isEmpty());
        QVERIFY(QIcon(DesktopShell::trayIconPath()).availableSizes().contains(QSize(16, 16)));
    }
};

QTEST_MAIN(DesktopShellTest)
#include "desktop_shell_test.moc"
