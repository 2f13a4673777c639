// The page of a menu entry the console does not have, and opening the entry's web address.

#include "core/desktop/notices.h"
#include "core/kit/menu.h"
#include "core/kit/page_header.h"
#include "shell/web_link_page.h"
#include "support/notice_probe.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The route is set even when there is no address, so what differs between the rows comes from the
// address alone.
MenuNode entry(std::optional<QString> url)
{
    MenuNode node;
    node.key = u"guide"_s;
    node.label = u"Hướng dẫn sử dụng"_s;
    node.iconName = u"fa-book"_s;
    node.route = u"admin/help"_s;
    node.url = std::move(url);
    return node;
}

} // namespace

// Takes every address the page hands to the system, whatever its scheme.
class Opened : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Called by its name through setUrlHandler, so it has to stay a slot named "open" that takes a
    // QUrl.
    void open(const QUrl &url) { urls << url; }
};

class WebLinkPageTest : public QObject {
    Q_OBJECT

private:
    // The url handlers point at this object until cleanupTestCase removes them.
    Opened _opened;
    // Holds more than the two web schemes on purpose: an address that should have been refused is
    // then recorded in `urls` and does not start a program on the machine.
    const QStringList _schemes{u"http"_s,       u"https"_s,  u"file"_s,
                               u"javascript"_s, u"mailto"_s, u"ftp"_s};

private Q_SLOTS:
    void initTestCase()
    {
        for (const QString &scheme : _schemes)
            QDesktopServices::setUrlHandler(scheme, &_opened, "open");
    }
    void cleanupTestCase()
    {
        for (const QString &scheme : _schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Runs before each data row, so neither an address nor a notice from the row before can decide
    // the next one.
    void init()
    {
        _opened.urls.clear();
        hideSnack();
    }

    void showsTheEntryAndTheButtonOnlyWithAnAddress_data()
    {
        QTest::addColumn<std::optional<QString>>("url");
        QTest::addColumn<bool>("button");
        QTest::newRow("with address") << std::optional(u"https://web.example/help"_s) << true;
        QTest::newRow("without") << std::optional<QString>() << false;
    }
    void showsTheEntryAndTheButtonOnlyWithAnAddress()
    {
        QFETCH(std::optional<QString>, url);
        QFETCH(bool, button);
        WebLinkPage page(entry(url));
        QCOMPARE(page.findChild<PageHeader *>()->titleLabel()->text(), u"Hướng dẫn sử dụng"_s);
        QCOMPARE(page.findChild<QLabel *>(u"webLinkTitle"_s)->text(), u"Hướng dẫn sử dụng"_s);
        QCOMPARE(page.findChild<QLabel *>(u"webLinkNote"_s)->text(),
                 u"Chức năng này chưa có trong app, đang dùng được trên web."_s);
        // Without an address the button must not exist at all, so the search has to give null. A
        // disabled button would fail the row.
        auto *open = page.findChild<QPushButton *>(u"openWebButton"_s);
        QCOMPARE(open != nullptr, button);
        if (open)
            QCOMPARE(open->accessibleName(), u"Mở trên web"_s);
    }

    void opensOnlyAbsoluteWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://songhan.example.vn/admin/help"_s << true;
        QTest::newRow("http") << u"http://songhan.example.vn/admin/help?x=1"_s << true;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        QTest::newRow("mail") << u"mailto:lan@songhan.vn"_s << false;
        QTest::newRow("ftp") << u"ftp://songhan.example.vn/x"_s << false;
        QTest::newRow("relative") << u"/admin/help"_s << false;
        QTest::newRow("no host") << u"https:///admin"_s << false;
    }
    void opensOnlyAbsoluteWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QWidget window;
        // The page is a child of the window and is deleted with it, so nothing else has to own it.
        auto *page = new WebLinkPage(entry(url), &window);
        window.resize(800, 600);
        window.show();
        // The click is sent only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(page->findChild<QPushButton *>(u"openWebButton"_s), Qt::LeftButton);
        if (opened) {
            QCOMPARE(_opened.urls, QList<QUrl>{QUrl(url)});
            QVERIFY(!currentSnack());
        } else {
            QVERIFY(_opened.urls.isEmpty());
            QCOMPARE(noticeText(), u"Không mở được trình duyệt."_s);
            // A refused address is told as a plain notice, not as an error.
            QVERIFY(!currentSnack()->property("error").toBool());
        }
        hideSnack();
    }

    // The optional holds a value here, but an empty one, unlike the row without an address above.
    // Opening is called directly and must do nothing, not even show the refusal notice.
    void anEmptyAddressDoesNothing()
    {
        QWidget window;
        auto *page = new WebLinkPage(entry(QString()), &window);
        window.show();
        page->_open();
        QVERIFY(_opened.urls.isEmpty());
        QVERIFY(!currentSnack());
    }
};

QTEST_MAIN(WebLinkPageTest)
#include "web_link_page_test.moc"
