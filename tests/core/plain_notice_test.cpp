#include "core/notices.h"
#include "core/plain_notice.h"
#include "support/notice_probe.h"

#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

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
    QTRY_COMPARE(noticeText(), u"Hai"_s);
    hideSnack();
    QTRY_COMPARE(noticeText(), u"Ba"_s);
    hideSnack();
    letTimePass(10ms);
    QCOMPARE(noticeText(), QString());
}

void PlainNoticeTest::aReplacingNoticeKeepsTheQueue()
{
    showPlainNotice(_window.get(), u"Một"_s);
    showPlainNotice(_window.get(), u"Hai"_s);
    showSnack(_window.get(), u"Lỗi"_s, {.error = true});
    letTimePass(10ms);
    QCOMPARE(noticeText(), u"Lỗi"_s);
    hideSnack();
    QTRY_COMPARE(noticeText(), u"Hai"_s);
}

void PlainNoticeTest::closesAfterTheDefaultTime()
{
    showPlainNotice(_window.get(), u"Một"_s);
    showPlainNotice(_window.get(), u"Hai"_s);
    letTimePass(3500ms);
    QCOMPARE(noticeText(), u"Một"_s);
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), u"Hai"_s, 2000);
}

QTEST_MAIN(PlainNoticeTest)
#include "plain_notice_test.moc"
