// The frame of every page that shows one answer: what it shows for an answer and for a failure,
// what "Thử lại" does, which of two overlapping answers it keeps, what a reload shows meanwhile,
// and that a frame deleted during its wait is left alone.
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/frames/answer_frame.h"
#include "support/client_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Qt Test keeps table values as QVariant, so a type needs this declaration before addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(Reply)

namespace {

const QString kFigures = u"/api/v1/figures"_s;

// A coroutine rather than a plain bool, because the client's third argument must return a task. It
// finishes at once with false.
QCoro::Task<bool> noRefresh()
{
    co_return false;
}

// "total" read strictly: anything but a number is an answer the page cannot read.
QCoro::Task<json::object> fetchFigures(ApiClient *api, QString day)
{
    const ApiQuery query{{u"day"_s, day}};
    const json::value data = co_await api->get(kFigures, query);
    const json::object figures = asMap(data);
    // The strict check makes a wrong shape fail the load. The "unreadable answer" row sends the
    // text "nhiều" as its total and ends here, where a lenient reading would have shown 0. The
    // exception travels out through the awaited task, so the frame meets it as it meets a failed
    // request.
    if (!member(figures, "total").is_number())
        throw MalformedAnswer("figures: \"total\" is not a number");
    co_return figures;
}

// A page holding one frame over the test server; its content is one label with the total of
// the day it asked for.
struct Desk {
    // The lambdas below capture this, so a Desk must stay where it was built. The default setup
    // serves the tests that do not depend on an option.
    explicit Desk(AnswerFrameSetup setup = {})
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); })
    {
        window.resize(600, 400);
        auto *column = new QVBoxLayout(&window);
        frame = new AnswerFrame(
            [this] {
                // The day is read when a load starts and passed by value, so changing it
                // afterwards affects the next reload and leaves a running request alone.
                return answerShown(fetchFigures(&api, day), [this](const json::object &f) {
                    // Counts the views made from answers, which tells an answer that was dropped
                    // from one that was built and then replaced.
                    ++built;
                    auto *label =
                        new QLabel(asStr(member(f, "day")) + u": "_s +
                                   QString::number(asInt(member(f, "total")).value_or(0)));
                    label->setObjectName(u"figures"_s);
                    return label;
                });
            },
            std::move(setup), &window);
        column->addWidget(frame);
        // isVisible() is false for every child of a hidden window, so without this the lookups
        // below would find nothing.
        window.show();
    }

    // Looks through all descendants and returns the first visible one of that name, or null.
    // Existing is not enough: a widget that is present but hidden counts as not shown.
    template<typename W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    QString figures() const
    {
        // No visible label gives an empty string, so the tests compare against QString() to say
        // that no content is on screen.
        auto *label = shown<QLabel>(u"figures"_s);
        return label ? label->text() : QString();
    }
    QString error() const
    {
        auto *label = shown<QLabel>(u"errorText"_s);
        return label ? label->text() : QString();
    }
    bool spinning() const { return shown(u"loadingSpinner"_s) != nullptr; }

    // The order of these members matters. The api is built from the server's address, so the
    // server comes first; destruction runs in reverse, so the window and the frame in it go before
    // the client they load through.
    TestServer server;
    ApiClient api;
    QWidget window;
    AnswerFrame *frame = nullptr;
    QString day = u"2026-03-01"_s;
    int built = 0;
};

Reply figures(const char *day, qint64 total)
{
    return Reply::ok(json::object{{"day", day}, {"total", total}});
}

} // namespace

class AnswerFrameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answerOrFailure_data();
    void answerOrFailure();
    void retryLoadsAgain();
    void onlyTheLatestAnswerShows_data();
    void onlyTheLatestAnswerShows();
    void reloadShowsTheWaitAsSetUp_data();
    void reloadShowsTheWaitAsSetUp();
    void failedReloadKeepsContentWhenSetUp_data();
    void failedReloadKeepsContentWhenSetUp();
    void frameDeletedWhileWaiting();
};

void AnswerFrameTest::answerOrFailure_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("answer") << figures("2026-03-01", 12) << u"2026-03-01: 12"_s << QString();
    QTest::newRow("refused") << Reply::fail(u"Không có quyền"_s, 403) << QString()
                             << u"Không có quyền"_s;
    QTest::newRow("server error") << Reply::fail(u"Lỗi máy chủ"_s, 500) << QString()
                                  << u"Lỗi máy chủ"_s;
    QTest::newRow("unreadable answer")
        << Reply::ok(json::object{{"day", "2026-03-01"}, {"total", "nhiều"}}) << QString()
        << unreadableAnswerText();
    QTest::newRow("not json") << Reply::raw("<html>", "text/html") << QString()
                              << unreadableAnswerText();
}

void AnswerFrameTest::answerOrFailure()
{
    QFETCH(Reply, reply);
    QFETCH(QString, content);
    QFETCH(QString, error);
    Desk d;
    // Holding the answer keeps the load in its waiting state until release(), so the spinner and
    // loading() can be checked without racing the server.
    d.server.on("GET", kFigures, reply.held());
    QVERIFY(d.spinning()); // before the first load, too
    d.frame->reload();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.spinning());
    QVERIFY(d.frame->loading());
    // Attached before the release, so the signal cannot be missed, and the count of 1 below
    // belongs to this load.
    QSignalSpy settled(d.frame, &AnswerFrame::settled);
    d.server.release();
    QTRY_COMPARE(settled.size(), 1);
    QVERIFY(!d.spinning());
    QVERIFY(!d.frame->loading());
    // A view laid into the shown frame shows with the next turn of the event loop.
    QTRY_COMPARE(d.figures(), content);
    QTRY_COMPARE(d.error(), error);
    QCOMPARE(d.shown(u"errorCard"_s) != nullptr, !error.isEmpty());
    QCOMPARE(d.shown(u"retryButton"_s) != nullptr, !error.isEmpty());
    QCOMPARE(d.frame->content() != nullptr, !content.isEmpty());
}

void AnswerFrameTest::retryLoadsAgain()
{
    Desk d;
    // Replies registered for the same path are used in turn: the first load gets the 503, the
    // retry gets the held 7.
    d.server.on("GET", kFigures, Reply::fail(u"Máy chủ bận"_s, 503));
    d.server.on("GET", kFigures, figures("2026-03-01", 7).held());
    d.frame->reload();
    QTRY_COMPARE(d.error(), u"Máy chủ bận"_s);
    QVERIFY(d.figures().isEmpty());

    pressButton(d.shown<QAbstractButton>(u"retryButton"_s), u"retryButton"_s);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.spinning());
    d.server.release();
    QTRY_COMPARE(d.figures(), u"2026-03-01: 7"_s);
    QVERIFY(d.error().isEmpty());
    QVERIFY(!d.shown(u"errorCard"_s));
    QVERIFY(!d.spinning());
    // One request from reload() and one from the button: the retry asked the server again, and
    // exactly once.
    QCOMPARE(d.server.requestsTo("GET", kFigures).size(), 2);
}

void AnswerFrameTest::onlyTheLatestAnswerShows_data()
{
    QTest::addColumn<bool>("spinnerOnReload");
    QTest::addColumn<Reply>("first");
    QTest::newRow("older answer comes last") << false << figures("2026-03-01", 1).held();
    QTest::newRow("older failure comes last") << false << Reply::fail(u"Quá hạn"_s, 504).held();
    // The older load still running once the latest answered must not bring the wait back.
    QTest::newRow("older answer last, wait shown") << true << figures("2026-03-01", 1).held();
}

void AnswerFrameTest::onlyTheLatestAnswerShows()
{
    QFETCH(bool, spinnerOnReload);
    QFETCH(Reply, first);
    Desk d({.spinnerOnReload = spinnerOnReload});
    // The first request is held while the second is answered at once, so the answers arrive in the
    // reverse of the order they were asked for.
    d.server.on("GET", kFigures, first);
    d.server.on("GET", kFigures, figures("2026-03-02", 2));
    d.frame->reload();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    d.day = u"2026-03-02"_s;
    d.frame->reload();
    QTRY_COMPARE(d.figures(), u"2026-03-02: 2"_s);
    QVERIFY(!d.spinning());
    // The first answer arrives and changes nothing.
    d.server.release();
    // Without this wait the checks below could pass simply because the older answer had not
    // arrived yet.
    QTRY_VERIFY(noAnswerOut(d.api));
    QCOMPARE(d.figures(), u"2026-03-02: 2"_s);
    QVERIFY(d.error().isEmpty());
    QVERIFY(!d.spinning());
    QVERIFY(!d.frame->loading());
    // One view was made over two loads: the older answer never reached the builder, rather than
    // being built and hidden.
    QCOMPARE(d.built, 1);
}

void AnswerFrameTest::reloadShowsTheWaitAsSetUp_data()
{
    QTest::addColumn<bool>("spinnerOnReload");
    QTest::newRow("content stays") << false;
    QTest::newRow("progress in its place") << true;
}

void AnswerFrameTest::reloadShowsTheWaitAsSetUp()
{
    QFETCH(bool, spinnerOnReload);
    Desk d({.spinnerOnReload = spinnerOnReload});
    d.server.on("GET", kFigures, figures("2026-03-01", 3));
    d.server.on("GET", kFigures, figures("2026-03-01", 4).held());
    d.frame->reload();
    QTRY_COMPARE(d.figures(), u"2026-03-01: 3"_s);
    // This reload starts with content already on screen, the one case where spinnerOnReload makes
    // a difference; the two totals, 3 and 4, tell which answer is showing.
    d.frame->reload();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QCOMPARE(d.spinning(), spinnerOnReload);
    QCOMPARE(d.figures(), spinnerOnReload ? QString() : u"2026-03-01: 3"_s);
    d.server.release();
    QTRY_COMPARE(d.figures(), u"2026-03-01: 4"_s);
    QVERIFY(!d.spinning());
}

void AnswerFrameTest::failedReloadKeepsContentWhenSetUp_data()
{
    QTest::addColumn<bool>("contentUnderError");
    QTest::newRow("error in place of the content") << false;
    QTest::newRow("content under the error") << true;
}

void AnswerFrameTest::failedReloadKeepsContentWhenSetUp()
{
    QFETCH(bool, contentUnderError);
    Desk d({.contentUnderError = contentUnderError});
    d.server.on("GET", kFigures, figures("2026-03-01", 5));
    d.server.on("GET", kFigures, Reply::fail(u"Ngày không hợp lệ"_s));
    d.frame->reload();
    QTRY_COMPARE(d.figures(), u"2026-03-01: 5"_s);
    d.frame->reload();
    QTRY_COMPARE(d.error(), u"Ngày không hợp lệ"_s);
    // The error shows in both rows; only the older figure, 5, stays or goes with the option.
    QCOMPARE(d.figures(), contentUnderError ? u"2026-03-01: 5"_s : QString());
    QVERIFY(!d.spinning());
}

void AnswerFrameTest::frameDeletedWhileWaiting()
{
    Desk d;
    d.server.on("GET", kFigures, figures("2026-03-01", 9).held());
    d.frame->reload();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QPointer<AnswerFrame> frame = d.frame;
    // Deleted directly and not with deleteLater(), so the frame is gone while its request is still
    // out. The child leaves its parent's list, so the window does not delete it a second time.
    delete d.frame;
    d.frame = nullptr;
    QVERIFY(!frame);
    // The answer arrives for a frame that has gone: nothing is built, nothing is touched.
    d.server.release();
    QTRY_VERIFY(noAnswerOut(d.api));
    // The counter lives in the Desk, which outlives the frame, so it can still be read here.
    QCOMPARE(d.built, 0);
    QVERIFY(!d.shown(u"figures"_s));
}

QTEST_MAIN(AnswerFrameTest)
#include "answer_frame_test.moc"
