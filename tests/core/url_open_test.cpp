// Which server-given addresses reach the system browser, and the notice for the others.

#include "core/desktop/notices.h"
#include "core/desktop/url_open.h"
#include "support/notice_probe.h"
#include "support/url_sink.h"

#include <QLabel>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Runs webAddress and openWebAddress over tables of addresses, good and bad. The first turns text
// into a URL or into nothing; the second reports whether it opened the address and may show a
// notice over the window given to it. Before each case init makes a fresh window and waits until
// it is exposed. A UrlSink created ahead of the call collects what is opened, so a case can
// compare that list, the returned flag and the notice text with the expected row.
class UrlOpenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> _window;

private Q_SLOTS:
    void init();
    void cleanup();
    void webAddress_data();
    void webAddress();
    void opensOnlyWebAddresses_data();
    void opensOnlyWebAddresses();
    void emptyAddressDoesNothing();
};

void UrlOpenTest::init()
{
    _window = std::make_unique<QWidget>();
    _window->resize(600, 400);
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
}

void UrlOpenTest::cleanup()
{
    // The notice is hidden while its window still exists, so none is left over for the next case
    // to read.
    hideSnack();
    _window.reset();
}

void UrlOpenTest::webAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url"); // empty: refused

    QTest::newRow("https") << u"https://paloraquenta.vn/admin/crm"_s
                           << u"https://paloraquenta.vn/admin/crm"_s;
    QTest::newRow("http with port and query")
        << u"http://127.0.0.1:8765/x?a=1&b=2"_s << u"http://127.0.0.1:8765/x?a=1&b=2"_s;
    // QUrl lower-cases the scheme and the host, so the expected text differs from the input here.
    QTest::newRow("upper-case scheme")
        << u"HTTPS://PaloraQuenta.vn/"_s << u"https://paloraquenta.vn/"_s;
    QTest::newRow("blanks around")
        << u"  https://paloraquenta.vn/a  "_s << u"https://paloraquenta.vn/a"_s;
    QTest::newRow("javascript") << u"javascript:alert(document.cookie)"_s << QString();
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    // The drive letter before the colon reads like a one-letter scheme, so this is not the same
    // case as a missing scheme.
    QTest::newRow("windows path") << u"C:\\Windows\\System32\\cmd.exe"_s << QString();
    QTest::newRow("data") << u"data:text/html,<script>alert(1)</script>"_s << QString();
    QTest::newRow("other scheme") << u"ms-settings:privacy"_s << QString();
    QTest::newRow("relative") << u"/admin/crm"_s << QString();
    QTest::newRow("no scheme") << u"paloraquenta.vn/admin"_s << QString();
    // With a single slash the rest is a path and the host stays empty: a web scheme alone does not
    // make an address acceptable.
    QTest::newRow("no host") << u"https:/admin"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void UrlOpenTest::webAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    // The leading colons are needed: inside the class the test slot of the same name hides the
    // free function.
    const std::optional<QUrl> parsed = ::webAddress(text);
    QCOMPARE(parsed.has_value(), !url.isEmpty());
    if (parsed)
        QCOMPARE(parsed->toString(), url);
}

void UrlOpenTest::opensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("shown");

    QTest::newRow("web address") << u"https://paloraquenta.vn/admin/tour"_s << QString() << true
                                 << QString();
    QTest::newRow("default notice")
        << u"file:///etc/passwd"_s << QString() << false << u"Không mở được trình duyệt."_s;
    QTest::newRow("caller's notice") << u"javascript:alert(1)"_s << u"Không mở được liên kết."_s
                                     << false << u"Không mở được liên kết."_s;
}

void UrlOpenTest::opensOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, notice);
    QFETCH(bool, opens);
    QFETCH(QString, shown);

    UrlSink browser;
    QCOMPARE(openWebAddress(_window.get(), address, notice), opens);
    // Compared before first() is called, since a failed QCOMPARE leaves the function and first()
    // must not run on an empty list.
    QCOMPARE(browser.opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(browser.opened.first(), QUrl(address));
    QCOMPARE(noticeText(), shown);
}

void UrlOpenTest::emptyAddressDoesNothing()
{
    UrlSink browser;
    // Blanks count as no address: the call returns false like a refused one, but raises no notice.
    QVERIFY(!openWebAddress(_window.get(), u"  "_s));
    QVERIFY(browser.opened.isEmpty());
    QVERIFY(!currentSnack());
}

QTEST_MAIN(UrlOpenTest)
#include "url_open_test.moc"
