// The console's pages, and every add and edit form and dialog they open, read the way a screen
// reader reads them (accessibility_walker.py: the whole tree, the client's cache on, over a
// private D-Bus session and accessibility bus on a private X display), from the first moment
// after each press. The demo's answers come a quarter of a second late, as over a network, so
// that a form is read before its lookups come and while it lays out again. A page that leaves
// the accessibility layer holding a widget it deleted, or an interface that counts a child it
// then cannot give, ends this program; a page that stops answering hangs the walk.

#include "a11y_console.h"
#include "core/kit/web_table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Why the walk cannot run here; empty once the display and both buses are up.
QString a11yMissing;
std::vector<pid_t> a11yChildren;

// Starts `argv` and reads the first line it writes to the descriptor that "{fd}" in its
// arguments names. Empty on failure.
std::string a11ySpawnForLine(std::vector<std::string> argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    for (std::string &a : argv) {
        if (const auto at = a.find("{fd}"); at != std::string::npos)
            a.replace(at, 4, std::to_string(fds[1]));
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // It goes with the test, however the test ends: an aborted walk left its display and
        // buses running.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        // Their chatter is not ours; nor do they hold the test's output open if the test ends
        // before it can stop them (the test runner waits for that output to close).
        if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    a11yChildren.push_back(pid);
    std::string line;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    return line;
}

void a11yStopChildren()
{
    for (auto it = a11yChildren.rbegin(); it != a11yChildren.rend(); ++it) {
        kill(*it, SIGTERM);
        waitpid(*it, nullptr, 0);
    }
    a11yChildren.clear();
}

bool a11yCommandWorks(const char *command)
{
    return std::system(command) == 0;
}

// A display, a session bus and the accessibility bus, all our own, before the application
// exists: the platform connects to the bus while it starts.
void a11yStartBuses()
{
    if (!a11yCommandWorks("command -v Xvfb >/dev/null 2>&1 && command -v dbus-daemon "
                          ">/dev/null 2>&1 && test -x /usr/libexec/at-spi-bus-launcher")) {
        a11yMissing = u"no accessibility bus here: Xvfb, dbus-daemon or at-spi2-core "
                      "(/usr/libexec/at-spi-bus-launcher) is missing; scripts/setup.sh "
                      "installs them"_s;
        return;
    }
    if (!a11yCommandWorks("/usr/bin/python3 -c 'import gi; gi.require_version(\"Atspi\", "
                          "\"2.0\"); from gi.repository import Atspi' >/dev/null 2>&1")) {
        a11yMissing = u"no accessibility client here: /usr/bin/python3 cannot load the "
                      "AT-SPI bindings (python3-pyatspi); scripts/setup.sh installs them"_s;
        return;
    }
    const std::string display = a11ySpawnForLine(
        {"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    if (display.empty()) {
        a11yMissing = u"no accessibility bus here: Xvfb did not start"_s;
        return;
    }
    setenv("DISPLAY", (":" + display).c_str(), 1);
    const std::string address = a11ySpawnForLine(
        {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"});
    if (address.empty()) {
        a11yMissing = u"no accessibility bus here: dbus-daemon did not start"_s;
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    unsetenv("AT_SPI_BUS_ADDRESS");
    // The session bus starts the accessibility bus on this first call.
    if (!a11yCommandWorks("timeout 20 dbus-send --session --print-reply --dest=org.a11y.Bus "
                          "/org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1")) {
        a11yMissing = u"no accessibility bus here: at-spi-bus-launcher did not answer"_s;
        return;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
}

} // namespace

class AccessibilityWalkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void everyBuiltRoute_data();
    void everyBuiltRoute();
    void pagesOpenedFromTheBookingList_data();
    void pagesOpenedFromTheBookingList();
    void groupPages();
    void dialogs_data();
    void dialogs();

private:
    // Waits until the walker has finished `count` more whole walks.
    void walkTimes(int count);
    // Has the walker drop its walk and start again from the top: what was just pressed is read
    // from the first moment.
    void readFromNow();
    // Presses each of the page's add and edit buttons in turn, reads what opens and closes it.
    void openEachForm(const QString &route);
    void closeOverlays();
    void openRoute(const QString &key);
    QAbstractButton *button(const QString &name) const;
    void press(const QString &name);

    std::unique_ptr<A11yConsole> _console;
    QProcess _walker;
    int _walks = 0;
    QByteArray _walkerOut;
    QString _lastWalk; // "walk N NODES MS", for a failure's message
};

void AccessibilityWalkTest::initTestCase()
{
    if (!a11yMissing.isEmpty())
        QFAIL(qPrintable(a11yMissing)); // what scripts/setup.sh installs
    _console = A11yConsole::started();
    _console->latencyMs = 250;
    connect(&_walker, &QProcess::readyReadStandardOutput, this, [this] {
        _walkerOut += _walker.readAllStandardOutput();
        qsizetype end;
        while ((end = _walkerOut.indexOf('\n')) >= 0) {
            const QByteArray line = _walkerOut.left(end);
            _walkerOut.remove(0, end + 1);
            if (line.startsWith("walk ")) {
                ++_walks;
                _lastWalk = QString::fromLatin1(line);
                if (qEnvironmentVariableIsSet("PALORA_A11Y_VERBOSE"))
                    qInfo("%s", line.constData());
            } else if (line == "ready")
                _walks = 0;
        }
    });
    const QString script = QStringLiteral(QT_TESTCASE_SOURCEDIR "/a11y/accessibility_walker.py");
    QVERIFY(QFile::exists(script));
    _walker.start(u"/usr/bin/python3"_s,
                  {script, QString::number(QCoreApplication::applicationPid())});
    QVERIFY2(_walker.waitForStarted(), qPrintable(_walker.errorString()));
    walkTimes(2);
}

void AccessibilityWalkTest::cleanupTestCase()
{
    if (_walker.state() != QProcess::NotRunning) {
        _walker.closeWriteChannel(); // the walker ends when its input closes
        if (!_walker.waitForFinished(5000))
            _walker.kill();
    }
    _console.reset();
}

void AccessibilityWalkTest::cleanup()
{
    if (!_console)
        return;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->reject();
    }
    // An empty first page closes whatever was pushed above the last one.
    _console->stack->setFirstPage(new QWidget);
    walkTimes(1);
}

void AccessibilityWalkTest::walkTimes(int count)
{
    // A real event loop, not QTRY's: QTest::qWait sleeps between its turns, and every one of
    // the walker's many small calls would wait out such a sleep.
    const int target = _walks + count;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (_walks >= target || _walker.state() == QProcess::NotRunning)
            loop.quit();
    };
    const auto read =
        connect(&_walker, &QProcess::readyReadStandardOutput, &loop, check, Qt::QueuedConnection);
    const auto ended = connect(&_walker, &QProcess::finished, &loop, check);
    limit.start(60000);
    check();
    if (_walks < target && _walker.state() != QProcess::NotRunning)
        loop.exec();
    disconnect(read);
    disconnect(ended);
    QVERIFY2(_walker.state() != QProcess::NotRunning,
             qPrintable(u"the walker ended: "_s +
                        QString::fromUtf8(_walker.readAllStandardError().right(2000))));
    QVERIFY2(_walks >= target,
             qPrintable(u"the accessibility walk stopped answering; last: "_s + _lastWalk));
}

void AccessibilityWalkTest::readFromNow()
{
    _walker.write("restart\n");
}

void AccessibilityWalkTest::closeOverlays()
{
    _console->closeOverlays();
    QTRY_VERIFY(!_console->stack->hasOverlay());
}

void AccessibilityWalkTest::openEachForm(const QString &route)
{
    QWidget *page = _console->stack->currentPage();
    QVERIFY(page);
    for (const QString &name : a11yFormOpeners(page)) {
        QAbstractButton *opener = nullptr;
        QTRY_VERIFY2((page = _console->stack->currentPage()), qPrintable(route));
        QTRY_VERIFY2((opener = a11yButtonNamed(page, name)), qPrintable(route + u" › "_s + name));
        // A crash names the form it happened in.
        qInfo("%s", qPrintable(u"reading "_s + route + u" › "_s + name));
        QPointer<QAbstractButton> pressed(opener);
        opener->click();
        readFromNow();
        // A form that waits for its lookups opens a while after the press: until it does (or
        // the page is ready for the next press, for a form that opens in the page), there is
        // nothing to read or close yet.
        QTRY_VERIFY2(_console->stack->hasOverlay() || !pressed || pressed->isEnabled(),
                     qPrintable(route + u" › "_s + name));
        // A form that opens once its lookups have answered is there when the page has settled.
        if (!_console->stack->hasOverlay())
            _console->settle();
        walkTimes(2);
        closeOverlays();
        _console->settle();
        if (QTest::currentTestFailed())
            return;
    }
}

void AccessibilityWalkTest::openRoute(const QString &key)
{
    QVERIFY(_console->open(key));
}

QAbstractButton *AccessibilityWalkTest::button(const QString &name) const
{
    QWidget *page = _console->stack->currentPage();
    return page ? page->findChild<QAbstractButton *>(name) : nullptr;
}

// Presses the button as soon as it is there and can be used: the walk goes on meanwhile.
void AccessibilityWalkTest::press(const QString &name)
{
    QTRY_VERIFY2(button(name) && button(name)->isEnabled() && button(name)->isVisible(),
                 qPrintable(name));
    button(name)->click();
    readFromNow();
}

void AccessibilityWalkTest::everyBuiltRoute_data()
{
    QTest::addColumn<QString>("key");
    for (const RouteEntry &entry : RouteTable::standard().entries()) {
        if (entry.build)
            QTest::newRow(qPrintable(entry.key)) << entry.key;
    }
}

// Each page read while it loads and once it stands, then each of its add and edit forms and
// dialogs as it opens.
void AccessibilityWalkTest::everyBuiltRoute()
{
    QFETCH(QString, key);
    openRoute(key);
    readFromNow();
    walkTimes(1);
    _console->settle();
    openEachForm(key);
}

void AccessibilityWalkTest::pagesOpenedFromTheBookingList_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("new booking form") << u"newBookingButton"_s;
    QTest::newRow("booking edit form") << u"editAction"_s;
    QTest::newRow("booking detail") << u"viewAction"_s;
}

// Pressed right away, the way the crash was found: the page builds while it is read.
void AccessibilityWalkTest::pagesOpenedFromTheBookingList()
{
    QFETCH(QString, opener);
    openRoute(u"admin/pms/bookings"_s);
    press(opener);
    QTRY_VERIFY(!_console->stack->pushedPages().isEmpty());
    walkTimes(1);
    // Full-window forms have the form header's back control; the booking detail its own.
    QTRY_VERIFY(button(u"appBarBack"_s) || button(u"backButton"_s));
    press(button(u"appBarBack"_s) ? u"appBarBack"_s : u"backButton"_s);
    QTRY_VERIFY(_console->stack->pushedPages().isEmpty());
    walkTimes(2);
}

// The group list from the booking list, and a group's detail from the list.
void AccessibilityWalkTest::groupPages()
{
    openRoute(u"admin/pms/bookings"_s);
    press(u"groupsButton"_s);
    QTRY_COMPARE(_console->stack->pushedPages().size(), 1);
    walkTimes(1);
    WebTable *table = nullptr;
    QTRY_VERIFY((table = _console->stack->currentPage()->findChild<WebTable *>(u"groupsTable"_s)) &&
                table->rowCount() > 0);
    const QPoint at(table->body()->width() / 2,
                    table->body()->mapFrom(table, table->rowRect(0).center()).y());
    QTest::mouseClick(table->body(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(_console->stack->pushedPages().size(), 2);
    walkTimes(3);
}

void AccessibilityWalkTest::dialogs_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("presses");
    const QString bookings = u"admin/pms/bookings"_s;
    QTest::newRow("cancel confirmation") << bookings << QStringList{u"cancelAction"_s};
    QTest::newRow("no-show scan") << bookings << QStringList{u"noShowScanButton"_s};
    QTest::newRow("immigration export") << bookings << QStringList{u"immigrationExportButton"_s};
    QTest::newRow("extra charge") << bookings << QStringList{u"viewAction"_s, u"addChargeButton"_s};
    QTest::newRow("new group") << bookings << QStringList{u"groupsButton"_s, u"addGroupButton"_s};
}

// Each dialog read while it opens and once it stands, then the page under it again.
void AccessibilityWalkTest::dialogs()
{
    QFETCH(QString, route);
    QFETCH(QStringList, presses);
    openRoute(route);
    for (const QString &name : presses)
        press(name);
    QPointer<QDialog> dialog;
    QTRY_VERIFY((dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) ||
                (dialog = _console->window.findChild<QDialog *>()));
    walkTimes(2);
    if (dialog)
        dialog->reject();
    walkTimes(1);
}

int main(int argc, char *argv[])
{
    a11yStartBuses();
    if (!a11yMissing.isEmpty())
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int result = 0;
    {
        QApplication app(argc, argv);
        AccessibilityWalkTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    a11yStopChildren();
    return result;
}

#include "accessibility_walk_test.moc"
