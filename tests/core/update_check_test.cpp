// The update check against the test server, and the dialog it leads to: optional or forced,
// its change notes, and which download addresses reach the system.

#include "core/base/api_client.h"
#include "core/base/app_version.h"
#include "core/base/json_utils.h"
#include "core/base/update_check.h"
#include "core/desktop/notices.h"
#include "core/desktop/update_dialog.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/url_sink.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Covers two halves that meet only in the AppUpdate value. The check tests give TestServer a
// prepared Reply, run checkAppUpdate through a Client and look at the optional result, while the
// dialog tests build an AppUpdate by hand with update() and need no server. Dialog outcomes are
// read from outside: a QPointer shows whether the dialog was destroyed, a UrlSink which addresses
// were opened, and the current notice what the user was told. Expected results in the check rows
// are relative to the 1.0.17 that ownVersion pins, so raising the app version means revisiting
// them.
Q_DECLARE_METATYPE(Reply)

namespace {

const QString versionPath = u"/api/v1/app/version"_s;

// Bundles an ApiClient with fixed answers for its two callbacks. The server's base address is read
// in the constructor, so the TestServer has to exist before the Client.
struct Client {
    explicit Client(TestServer &server)
        : api(
              server.baseUrl(), [] { return u"tok"_s; }, [] { return noRefresh(); })
    {
    }
    // The co_return is what makes this a coroutine. It finishes with false without awaiting
    // anything, so it adds no request of its own to the one that check() counts.
    static QCoro::Task<bool> noRefresh() { co_return false; }

    ApiClient api;
};

// Defaults describe a version one patch above the app's own, with an https address the dialog will
// open. Passing {} as url replaces that default with an empty string; leaving the argument out
// keeps it.
AppUpdate update(bool force, QString url = u"https://paloraquenta.vn/tai/setup-1.0.18.exe"_s,
                 json::array changes = {})
{
    return AppUpdate{u"1.0.18"_s, std::move(url), force, std::move(changes)};
}

// Searches the whole widget tree below parent, not just direct children, and several labels may
// share one name, as the change notes do. No match gives an empty list, so a missing label shows
// up as a failed comparison and not as a null pointer.
QStringList labelTexts(const QWidget *parent, const QString &objectName)
{
    QStringList texts;
    for (const QLabel *label : parent->findChildren<QLabel *>(objectName))
        texts.append(label->text());
    return texts;
}

// Looks the button up by object name, which optional and forced dialogs share. The result is not
// checked, so the dialog must still exist and hold that button.
void clickDownload(UpdateDialog *dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"updateDownload"_s), Qt::LeftButton);
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row. Every run
// gets a new _window from init(), which the dialog tests use as parent, so no dialog carries over
// to the next row.
class UpdateCheckTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> _window;

private Q_SLOTS:
    void init();
    void cleanup();

    void ownVersion();
    void compareVersions_data();
    void compareVersions();
    void check_data();
    void check();
    void changesKeptAsSent();
    void failuresYieldNone_data();
    void failuresYieldNone();

    void optionalDialogTexts();
    void optionalDialogCloses_data();
    void optionalDialogCloses();
    void forcedDialogStaysOpen();
    void unsafeAddressIsRefused_data();
    void unsafeAddressIsRefused();
    void emptyAddressOpensNothing();
};

// The window has to be on screen before a test starts, because the dialog tests check visibility
// and size and send real mouse and key events.
void UpdateCheckTest::init()
{
    _window = std::make_unique<QWidget>();
    _window->resize(900, 640);
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
}

// unsafeAddressIsRefused ends with a notice showing, while other tests require currentSnack() to
// be null, so the notice is cleared between runs.
void UpdateCheckTest::cleanup()
{
    hideSnack();
    _window.reset();
}

void UpdateCheckTest::ownVersion()
{
    QCOMPARE(appVersion(), u"1.0.17"_s);
}

void UpdateCheckTest::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");

    QTest::newRow("equal") << u"1.0.17"_s << u"1.0.17"_s << 0;
    QTest::newRow("patch above") << u"1.0.17"_s << u"1.0.18"_s << -1;
    QTest::newRow("patch below") << u"1.0.18"_s << u"1.0.17"_s << 1;
    // As text "1.0.9" would sort after "1.0.10"; as numbers 9 is below 10, hence -1.
    QTest::newRow("numbers, not text") << u"1.0.9"_s << u"1.0.10"_s << -1;
    QTest::newRow("missing part is 0") << u"1.0.17"_s << u"1.1"_s << -1;
    QTest::newRow("short equal") << u"1"_s << u"1.0.0"_s << 0;
    QTest::newRow("fourth part ignored") << u"1.0.17"_s << u"1.0.17.1"_s << 0;
    QTest::newRow("major decides") << u"2"_s << u"1.99.99"_s << 1;
    QTest::newRow("two digits") << u"10.0.0"_s << u"9.9.9"_s << 1;
    QTest::newRow("non-number part is 0") << u"1.x.5"_s << u"1.0.5"_s << 0;
    // The third part "17-beta" is not a number and counts as 0 as a whole, so the version compares
    // as 1.0.0 and not as 1.0.17.
    QTest::newRow("suffix makes part 0") << u"1.0.17-beta"_s << u"1.0.0"_s << 0;
    QTest::newRow("empty") << QString() << u"0.0.0"_s << 0;
    QTest::newRow("empty below") << QString() << u"0.0.1"_s << -1;
}

void UpdateCheckTest::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    // The leading :: is needed because the test slot has the same name and would otherwise hide
    // the free function.
    QCOMPARE(::compareVersions(a, b), result);
}

void UpdateCheckTest::check_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("kind"); // none, optional, forced
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("url");

    // A null argument leaves the key out, while "" sends it with an empty value, so rows can test
    // missing and empty separately. The windows object is always sent, even when it has no
    // entries.
    const auto answer = [](const char *winLatest, const char *winUrl, const char *latest,
                           const char *url, const char *min) {
        json::object windows;
        if (winLatest)
            windows["latest"] = winLatest;
        if (winUrl)
            windows["url"] = winUrl;
        json::object data{{"platforms", json::object{{"windows", windows}}},
                          {"notes_url", "https://paloraquenta.vn/phien-ban"},
                          {"api_rev", 42}};
        if (latest)
            data["latest"] = latest;
        if (url)
            data["download_url"] = url;
        if (min)
            data["min_supported"] = min;
        return Reply::ok(data);
    };
    // The two addresses differ so that the expected url shows which level of the answer it was
    // taken from.
    const char *win = "https://paloraquenta.vn/tai/windows.exe";
    const char *top = "https://paloraquenta.vn/tai/chung.exe";

    QTest::newRow("same version") << answer("1.0.17", win, "1.0.17", top, "1.0.0") << u"none"_s
                                  << QString() << QString();
    QTest::newRow("patch above") << answer("1.0.18", win, nullptr, top, "1.0.0") << u"optional"_s
                                 << u"1.0.18"_s << QString::fromUtf8(win);
    QTest::newRow("minor above, short") << answer("1.1", win, nullptr, nullptr, nullptr)
                                        << u"optional"_s << u"1.1"_s << QString::fromUtf8(win);
    QTest::newRow("fourth part only") << answer("1.0.17.1", win, nullptr, nullptr, nullptr)
                                      << u"none"_s << QString() << QString();
    QTest::newRow("older") << answer("1.0.16", win, nullptr, nullptr, nullptr) << u"none"_s
                           << QString() << QString();
    // 1.0.17 is below the lowest supported 1.0.18, and 1.0.20 is available, so the update is
    // forced. The next row moves the limit to 1.0.17 itself, which still counts as supported.
    QTest::newRow("below lowest supported") << answer("1.0.20", win, nullptr, nullptr, "1.0.18")
                                            << u"forced"_s << u"1.0.20"_s << QString::fromUtf8(win);
    QTest::newRow("lowest supported equal")
        << answer("1.0.20", win, nullptr, nullptr, "1.0.17") << u"optional"_s << u"1.0.20"_s
        << QString::fromUtf8(win);
    // The app is below the lowest supported version here too, but the newest one on offer is its
    // own 1.0.17. With nothing newer to download, no update is reported.
    QTest::newRow("forced needs a newer version")
        << answer("1.0.17", win, nullptr, nullptr, "1.0.18") << u"none"_s << QString() << QString();
    QTest::newRow("empty lowest supported")
        << answer("1.0.18", win, nullptr, nullptr, "") << u"optional"_s << u"1.0.18"_s
        << QString::fromUtf8(win);
    // Version and address fall back separately: the version comes from the top level, yet the
    // address stays the windows one although a top-level address is present.
    QTest::newRow("windows latest empty: top level")
        << answer("", win, "1.0.19", top, nullptr) << u"optional"_s << u"1.0.19"_s
        << QString::fromUtf8(win);
    QTest::newRow("windows url empty: top level")
        << answer("1.0.18", "", nullptr, top, nullptr) << u"optional"_s << u"1.0.18"_s
        << QString::fromUtf8(top);
    QTest::newRow("no windows entry") << answer(nullptr, nullptr, "1.0.18", top, nullptr)
                                      << u"optional"_s << u"1.0.18"_s << QString::fromUtf8(top);
    // A missing address does not suppress the update; it is reported with an empty url, the case
    // emptyAddressOpensNothing follows into the dialog.
    QTest::newRow("no address at all") << answer("1.0.18", nullptr, nullptr, nullptr, nullptr)
                                       << u"optional"_s << u"1.0.18"_s << QString();
    QTest::newRow("no version at all")
        << answer(nullptr, win, nullptr, top, "1.0.18") << u"none"_s << QString() << QString();
    // A platforms value of the wrong type is passed over and the top-level version still counts,
    // unlike a wrong type for changes, which failuresYieldNone expects to void the whole answer.
    QTest::newRow("platforms not an object")
        << Reply::ok(json::object{{"platforms", "windows"}, {"latest", "1.0.18"}}) << u"optional"_s
        << u"1.0.18"_s << QString();
    // A JSON number is accepted as a version and turned into text: 2 becomes "2", compared as
    // 2.0.0, which is above 1.0.17.
    QTest::newRow("number version")
        << Reply::ok(json::object{{"latest", 2}}) << u"optional"_s << u"2"_s << QString();
}

void UpdateCheckTest::check()
{
    QFETCH(Reply, reply);
    QFETCH(QString, kind);
    QFETCH(QString, latest);
    QFETCH(QString, url);

    TestServer server;
    server.on("GET", versionPath, reply);
    Client c(server);
    const std::optional<AppUpdate> found = awaitTask(checkAppUpdate(&c.api));

    // Exactly one request, without a query string, so the check neither repeats itself nor sends
    // parameters in the address.
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(!server.last().hasQuery);
    QCOMPARE(found.has_value(), kind != u"none");
    // Rows of kind "none" end here, so their latest and url columns are only placeholders.
    if (!found)
        return;
    QCOMPARE(found->latest, latest);
    QCOMPARE(found->downloadUrl, url);
    QCOMPARE(found->force, kind == u"forced");
    QVERIFY(found->changes.empty());
}

void UpdateCheckTest::changesKeptAsSent()
{
    TestServer server;
    // Mixes text, a number, a blank string and null to separate two steps: checkAppUpdate hands
    // the array on untouched, and changeNotes does the filtering, dropping the blank and the null
    // and turning 5 into "5".
    const json::array changes{"Sửa lỗi in hoá đơn", 5, "  ", nullptr};
    server.on("GET", versionPath,
              Reply::ok(json::object{{"latest", "1.0.18"}, {"changes", changes}}));
    Client c(server);
    const auto found = awaitTask(checkAppUpdate(&c.api));
    QVERIFY(found);
    QCOMPARE(found->changes, changes);
    QCOMPARE(changeNotes(found->changes), (QStringList{u"Sửa lỗi in hoá đơn"_s, u"5"_s}));
}

void UpdateCheckTest::failuresYieldNone_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::newRow("refused") << Reply::fail(u"Không có quyền"_s, 403);
    QTest::newRow("server error") << Reply::raw("oops", "text/plain", 500);
    // 1.0.18 alone would be reported as an update, so the empty result in this row comes from
    // changes being a string.
    QTest::newRow("changes not a list")
        << Reply::ok(json::object{{"latest", "1.0.18"}, {"changes", "Sửa lỗi"}});
    QTest::newRow("no answer") << Reply::ok().never();
    QTest::newRow("connection dropped")
        << Reply::ok(json::object{{"latest", "1.0.18"}}).dropMidBody(5);
}

void UpdateCheckTest::failuresYieldNone()
{
    QFETCH(Reply, reply);
    TestServer server;
    server.on("GET", versionPath, reply);
    Client c(server);
    // Shortens both limits so that the row whose reply never arrives ends quickly. Every kind of
    // failure has to come back as an empty optional, with no exception reaching the caller.
    c.api.setTimeLimits(300ms, 300ms);
    QVERIFY(!awaitTask(checkAppUpdate(&c.api)));
}

void UpdateCheckTest::optionalDialogTexts()
{
    // Five entries become three notes: the empty and the blank one are dropped and 5 is shown as
    // text. The entry with tags has to appear literally.
    QPointer<UpdateDialog> dialog = showUpdateDialog(
        _window.get(),
        update(false, {}, {"Sửa lỗi in hoá đơn", "", "   ", 5, "Thêm báo cáo <b>doanh thu</b>"}));
    QVERIFY(dialog->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), dialog.data());
    QCOMPARE(dialog->property("refusesClose").toBool(), false);
    QCOMPARE(labelTexts(dialog, u"updateTitle"_s), QStringList{u"Có bản mới 1.0.18"_s});
    QCOMPARE(labelTexts(dialog, u"updateBody"_s),
             QStringList{u"Đã có phiên bản mới. Tải về để có đầy đủ tính năng và sửa lỗi."_s});
    QCOMPARE(
        labelTexts(dialog, u"updateNote"_s),
        (QStringList{u"• Sửa lỗi in hoá đơn"_s, u"• 5"_s, u"• Thêm báo cáo <b>doanh thu</b>"_s}));
    // QLabel guesses the format by default and would render the tags in a server note as bold, so
    // each label in the dialog must be set to plain text.
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    auto *later = dialog->findChild<QPushButton *>(u"updateLater"_s);
    QVERIFY(later);
    QCOMPARE(later->text(), u"Để sau"_s);
    QCOMPARE(later->accessibleName(), u"Để sau"_s);
    auto *download = dialog->findChild<QPushButton *>(u"updateDownload"_s);
    QCOMPARE(download->accessibleName(), u"Tải bản mới"_s);
    // The dim layer covers the window it belongs to.
    QCOMPARE(dialog->geometry().size(), _window->size());
}

void UpdateCheckTest::optionalDialogCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("later") << u"later"_s;
    QTest::newRow("escape") << u"escape"_s;
    QTest::newRow("click beside") << u"beside"_s;
    QTest::newRow("back button") << u"back"_s;
    QTest::newRow("close") << u"close"_s;
    QTest::newRow("download") << u"download"_s;
}

void UpdateCheckTest::optionalDialogCloses()
{
    QFETCH(QString, how);
    // Created before any click, so that an address opened by the dialog ends up in browser.opened.
    UrlSink browser;
    QPointer<UpdateDialog> dialog = showUpdateDialog(_window.get(), update(false));
    if (how == u"later")
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"updateLater"_s), Qt::LeftButton);
    else if (how == u"escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == u"beside")
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
    else if (how == u"back")
        QTest::mousePress(dialog, Qt::BackButton, {}, QPoint(4, 4));
    else if (how == u"close")
        dialog->close();
    else
        clickDownload(dialog);

    // A QPointer turns null when its object is destroyed, so this waits for deletion, not just for
    // hiding, and runs the event loop meanwhile.
    QTRY_VERIFY(!dialog);
    const QList<QUrl> expected =
        how == u"download" ? QList<QUrl>{QUrl(u"https://paloraquenta.vn/tai/setup-1.0.18.exe"_s)}
                           : QList<QUrl>{};
    QCOMPARE(browser.opened, expected);
    QVERIFY(!currentSnack());
}

// Tries each way out that closes an optional dialog, plus a direct reject(), then the download
// button, which opens the address but must not close a forced dialog.
void UpdateCheckTest::forcedDialogStaysOpen()
{
    UrlSink browser;
    QPointer<UpdateDialog> dialog = showUpdateDialog(_window.get(), update(true));
    QVERIFY(dialog->isForced());
    QCOMPARE(dialog->property("refusesClose").toBool(), true);
    QVERIFY(!dialog->findChild<QPushButton *>(u"updateLater"_s));
    QCOMPARE(labelTexts(dialog, u"updateBody"_s),
             QStringList{u"Phiên bản này đã quá cũ — vui lòng tải bản mới để tiếp tục dùng."_s});

    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mousePress(dialog, Qt::BackButton, {}, QPoint(4, 4));
    dialog->reject();
    QVERIFY(!dialog->close());
    clickDownload(dialog);
    // Carries out any deletion that the attempts above may have scheduled. Without it a dialog
    // already marked for deletion could still pass the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), dialog.data());
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(u"https://paloraquenta.vn/tai/setup-1.0.18.exe"_s)});
    // Nothing the user can do closes a forced dialog, so the test destroys it itself.
    delete dialog;
}

void UpdateCheckTest::unsafeAddressIsRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("force");
    QTest::newRow("script") << u"javascript:alert(1)"_s << false;
    QTest::newRow("local file") << u"file:///C:/Windows/System32/calc.exe"_s << false;
    QTest::newRow("ftp") << u"ftp://paloraquenta.vn/setup.exe"_s << false;
    QTest::newRow("relative path") << u"/tai/setup.exe"_s << false;
    QTest::newRow("no scheme") << u"paloraquenta.vn/tai/setup.exe"_s << false;
    // The scheme is fine but the host is empty, so checking for https alone would not be enough to
    // refuse it.
    QTest::newRow("no host") << u"https:///setup.exe"_s << false;
    QTest::newRow("forced, local file") << u"file:///tmp/x.exe"_s << true;
}

void UpdateCheckTest::unsafeAddressIsRefused()
{
    QFETCH(QString, address);
    QFETCH(bool, force);
    UrlSink browser;
    QPointer<UpdateDialog> dialog = showUpdateDialog(_window.get(), update(force, address));
    clickDownload(dialog);

    // Refusing the address does not change how the dialog behaves: a forced one stays, an optional
    // one still closes.
    if (force)
        QVERIFY(dialog && dialog->isVisible());
    else
        QTRY_VERIFY(!dialog);
    QVERIFY(browser.opened.isEmpty());
    QCOMPARE(noticeText(), u"Không mở được trình duyệt."_s);
    // Matters for the forced row; in the others the pointer is already null and the delete does
    // nothing.
    delete dialog;
}

// An empty address differs from a refused one: the optional dialog closes and no browser opens,
// but no notice appears either.
void UpdateCheckTest::emptyAddressOpensNothing()
{
    UrlSink browser;
    QPointer<UpdateDialog> dialog = showUpdateDialog(_window.get(), update(false, {}));
    clickDownload(dialog);
    QTRY_VERIFY(!dialog);
    QVERIFY(browser.opened.isEmpty());
    QVERIFY(!currentSnack());
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it.
QTEST_MAIN(UpdateCheckTest)
#include "update_check_test.moc"
