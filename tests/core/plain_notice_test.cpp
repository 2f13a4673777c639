/*
 * Checks that plain notices queue up: showPlainNotice shows its text at once when the screen is
 * free and otherwise waits for the current notice to close. showSnack does not wait and replaces
 * what is shown. Each test gets a new window from init, and cleanup hides the last notice.
 */
#include "core/desktop/notices.h"
#include "core/kit/plain_notice.h"
#include "support/notice_probe.h"
#include "support/notice_timing.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

class PlainNoticeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { hideSnack(); }
    void waitsForTheNoticeOnScreen();
    void aReplacingNoticeKeepsTheQueue();
    void closesAfterTheDefaultTime();

private:
    std::unique_ptr<QWidget> _window;
};

void PlainNoticeTest::init()
{
    // Assigning here destroys the previous test's window, after cleanup has hidden its notice.
    _window = std::make_unique<QWidget>();
    _window->resize(640, 480);
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
}

void PlainNoticeTest::waitsForTheNoticeOnScreen()
{
    showPlainNotice(_window.get(), u"Một"_s);
    QCOMPARE(noticeText(), u"Một"_s);
    QVERIFY(!noticeIsError());
    showPlainNotice(_window.get(), u"Hai"_s);
    showPlainNotice(_window.get(), u"Ba"_s);
    QCOMPARE(noticeText(), u"Một"_s);
    hideSnack();
    // The next text is awaited with a retry, since it may appear on a later event than the one
    // that closed the last. Order is first in, first out: "Hai", then "Ba".
    QTRY_COMPARE(noticeText(), u"Hai"_s);
    hideSnack();
    QTRY_COMPARE(noticeText(), u"Ba"_s);
    hideSnack();
    QCoreApplication::processEvents();
    QCOMPARE(noticeText(), QString());
    // Nothing is left in the queue: the next notice shows at once.
    showPlainNotice(_window.get(), u"Bốn"_s);
    QCOMPARE(noticeText(), u"Bốn"_s);
}

void PlainNoticeTest::aReplacingNoticeKeepsTheQueue()
{
    showPlainNotice(_window.get(), u"Một"_s);
    showPlainNotice(_window.get(), u"Hai"_s);
    showSnack(_window.get(), u"Lỗi"_s, {.error = true});
    // Gives a wrongly started "Hai" the chance to appear. Being replaced also ends "Một", but that
    // must not release the queue while the error is on screen.
    QCoreApplication::processEvents();
    QCOMPARE(noticeText(), u"Lỗi"_s);
    hideSnack();
    QTRY_COMPARE(noticeText(), u"Hai"_s);
}

void PlainNoticeTest::closesAfterTheDefaultTime()
{
    showPlainNotice(_window.get(), u"Một"_s);
    showPlainNotice(_window.get(), u"Hai"_s);
    QCOMPARE(noticeText(), u"Một"_s);
    QCOMPARE(noticeClosesAfter(), std::optional(std::chrono::milliseconds(4000)));
    runNoticeTimeOut();
    QTRY_COMPARE(noticeText(), u"Hai"_s);
}

QTEST_MAIN(PlainNoticeTest)
#include "plain_notice_test.moc"
