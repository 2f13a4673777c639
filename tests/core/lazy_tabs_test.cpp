/*
 * Tests a tab frame that asks for a tab's data when the tab is shown while its content is absent.
 * LazyTabsProbe supplies the tabs: its flags say which content is present and its counters note
 * each load, so a test steers and watches the frame from outside. Nothing loads before start(),
 * and a test that sets a flag calls redraw() to have it drawn. lazyLoadEnding() plays a load that
 * ends well or throws, which the frame has to turn into its error line.
 */
#include "core/frames/lazy_tabs.h"

#include "core/base/api_client.h"
#include "support/task_wait.h"

#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Three tabs over flags the test sets, counting the loads each asks for.
struct LazyTabsProbe {
    QList<bool> present{false, false, false};
    // A load only counts and never sets its flag, so a tab stays absent until the test says
    // otherwise.
    QList<int> loads{0, 0, 0};

    // The callbacks keep this probe's address, so it has to outlive the frame; the tests declare
    // it first for that reason.
    QList<LazyTab> tabs()
    {
        QList<LazyTab> out;
        for (int i = 0; i < 3; ++i)
            out.append({u"Tab %1"_s.arg(i), [this, i] { return present.at(i); },
                        [this, i] { ++loads[i]; },
                        [i] {
                            auto *l = new QLabel(u"content %1"_s.arg(i));
                            l->setObjectName(u"content"_s);
                            return static_cast<QWidget *>(l);
                        }});
        return out;
    }
};

// A tab's load that ends as `how` says: "ok", or the failure it throws.
QCoro::Task<> lazyLoadEnding(QString how)
{
    if (how == u"api")
        throw ApiException(u"Máy chủ bận"_s);
    if (how == u"unreadable")
        throw UnreadableAnswer();
    if (how == u"other")
        throw std::runtime_error("not an object");
    // Reached for "ok", and it leaves the task without a failure.
    co_return;
}

// Text of the first visible label other than the error line, empty when there is none. Labels
// count as visible only once the frame is shown.
QString lazyShownText(const LazyTabFrame &frame)
{
    for (QLabel *l : frame.findChildren<QLabel *>())
        if (l->isVisible() && l->objectName() != u"tabErrorLine")
            return l->text();
    return {};
}

} // namespace

class LazyTabsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstTab_data();
    void firstTab();
    void loadsWhenShownWhileAbsent();
    void failedLoadGoesToTheRedLine_data();
    void failedLoadGoesToTheRedLine();
};

void LazyTabsTest::firstTab_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QList<int>>("loads");
    // With three tabs, -2 is held to 0 and 7 to 2. Unclamped, 7 names no tab: tab 0 is shown but
    // no load is asked for.
    QTest::newRow("in range") << 1 << true << 1 << QList<int>{0, 1, 0};
    QTest::newRow("below, clamped") << -2 << true << 0 << QList<int>{1, 0, 0};
    QTest::newRow("above, clamped") << 7 << true << 2 << QList<int>{0, 0, 1};
    QTest::newRow("above, unclamped") << 7 << false << 0 << QList<int>{0, 0, 0};
}

void LazyTabsTest::firstTab()
{
    QFETCH(int, first);
    QFETCH(bool, clamp);
    QFETCH(int, shown);
    QFETCH(QList<int>, loads);
    LazyTabsProbe probe;
    LazyTabFrame frame(probe.tabs(), first, {.clampFirst = clamp});
    frame.show();
    QCOMPARE(probe.loads, QList<int>({0, 0, 0})); // nothing before start
    frame.start();
    QCOMPARE(frame.current(), shown);
    QCOMPARE(probe.loads, loads);
    QCOMPARE(lazyShownText(frame), u"Đang tải…"_s);
}

void LazyTabsTest::loadsWhenShownWhileAbsent()
{
    LazyTabsProbe probe;
    LazyTabFrame frame(probe.tabs(), 0);
    frame.show();
    frame.start();
    probe.present[0] = true;
    frame.redraw();
    QTRY_COMPARE(lazyShownText(frame), u"content 0"_s);
    frame.tabBar()->setCurrentIndex(2);
    QTRY_COMPARE(probe.loads, QList<int>({1, 0, 1}));
    frame.setError(u"Máy chủ bận"_s);
    // Tab 0 has its content, so coming back to it adds no load and the counts stay at 1, 0, 1.
    frame.tabBar()->setCurrentIndex(0);
    QTRY_COMPARE(lazyShownText(frame), u"content 0"_s);
    QCOMPARE(probe.loads, QList<int>({1, 0, 1}));
    frame.tabBar()->setCurrentIndex(2);
    QTRY_COMPARE(probe.loads, QList<int>({1, 0, 2})); // still absent: asked again
    // The error set two tab changes earlier is still there: moving between tabs does not clear it.
    QCOMPARE(frame.error(), u"Máy chủ bận"_s);
}

void LazyTabsTest::failedLoadGoesToTheRedLine_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("error");
    QTest::newRow("answered") << u"ok"_s << QString();
    QTest::newRow("refused") << u"api"_s << u"Máy chủ bận"_s;
    QTest::newRow("unreadable answer") << u"unreadable"_s << unreadableAnswerText();
    // A failure of the page's own reading is told the same way, not lost.
    QTest::newRow("another failure") << u"other"_s << unreadableAnswerText();
}

void LazyTabsTest::failedLoadGoesToTheRedLine()
{
    QFETCH(QString, how);
    QFETCH(QString, error);
    LazyTabsProbe probe;
    LazyTabFrame frame(probe.tabs(), 0);
    frame.show();
    // The frame catches the failure itself; one that got through would come out of this wait.
    awaitTask(frame.guarded(lazyLoadEnding(how)));
    QCOMPARE(frame.error(), error);
    QCOMPARE(frame.findChild<QLabel *>(u"tabErrorLine"_s)->isVisible(), !error.isEmpty());
    // Started unawaited, the same.
    LazyTabFrame started(probe.tabs(), 0);
    // A second frame, so that an error left by the awaited load cannot pass for this one's.
    started.show();
    started.run(lazyLoadEnding(how));
    if (!error.isEmpty())
        QTRY_COMPARE(started.error(), error);
}

QTEST_MAIN(LazyTabsTest)
#include "lazy_tabs_test.moc"
