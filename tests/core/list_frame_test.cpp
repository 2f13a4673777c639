// The list frame every list page stands on: which answer it shows, how it fails, how many rows it
// shows, where a delete leaves it and which row actions it lets through.
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/frames/list_frame.h"
#include "core/kit/pagination_bar.h"
#include "core/kit/web_table.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

// Lets a prepared answer stand as a column of the test data.
Q_DECLARE_METATYPE(Reply)

namespace {

const QString kList = u"/api/v1/things"_s;

QCoro::Task<bool> noRefresh()
{
    co_return false;
}

// Ids count up from the first one, and each name repeats its id: rows(41, 1) is one row with id 41
// called "Dòng 41". A count of 0 gives an empty list.
json::array rows(qint64 from, qint64 count)
{
    json::array out;
    for (qint64 i = 0; i < count; ++i)
        out.push_back(json::object{{"id", from + i}, {"name", "Dòng " + std::to_string(from + i)}});
    return out;
}

// The first argument is the first row's id, not a page number: page(21, 20, 60) is the second of
// three pages. The total is sent as given and need not fit the rows.
Reply page(qint64 from, qint64 count, qint64 total, qint64 perPage = 20)
{
    return Reply::ok(
        json::object{{"items", rows(from, count)}, {"total", total}, {"per_page", perPage}});
}

// "items" read strictly: anything but a list is an answer the page cannot read.
ListPage readThings(const json::object &answer, qint64 page)
{
    // Checked before anything else is read, so that a wrong type ends as a failure the frame shows
    // and not as an empty list.
    const json::value &items = member(answer, "items");
    if (!items.is_array())
        throw MalformedAnswer("things: \"items\" is not a list");
    ListPage shown;
    shown.rows = asList(items);
    // A total that cannot be read counts as 0, a page size as 20.
    shown.total = asInt(member(answer, "total")).value_or(0);
    shown.perPage = asInt(member(answer, "per_page")).value_or(20);
    // The page the server says it sent, as some lists read it; else the one asked for.
    shown.page = asInt(member(answer, "page")).value_or(page);
    return shown;
}

QCoro::Task<ListPage> fetchThings(ApiClient *api, qint64 page, QString term, QString kind)
{
    // The term and the filter are added only when they are set, so a plain load sends nothing but
    // the page number.
    ApiQuery query{{u"page"_s, QString::number(page)}};
    if (!term.isEmpty())
        query.append({u"q"_s, term});
    if (!kind.isEmpty())
        query.append({u"kind"_s, kind});
    const json::value data = co_await api->get(kList, query);
    co_return readThings(asMap(data), page);
}

// A table that notes each width its height is asked for. Its column asks for more room than
// the window has, so that its own hint is never narrower than where it stands.
class MeasuredTable : public WebTable {
public:
    MeasuredTable(QList<int> *measured, QList<WebRow> rows)
        : WebTable({{u"Tên"_s, 12}}, std::move(rows)), _measured(measured)
    {
    }
    // The width is noted first and the real height returned, so the layout behaves as with a plain
    // table.
    int heightForWidth(int width) const override
    {
        _measured->append(width);
        return WebTable::heightForWidth(width);
    }

private:
    // Not owned: the list belongs to the Desk and gathers the widths of every table the frame
    // builds.
    QList<int> *_measured;
};

// A window holding one frame over the test server, the way a page holds it.
struct Desk {
    explicit Desk(ListFrameSetup setup = {.pager = ListPager::range})
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); })
    {
        window.resize(900, 700);
        auto *column = new QVBoxLayout(&window);
        // The first callback reads `frame` when it is called, not when it is made. That works
        // because the member is set by then: nothing loads until a test calls reload() or
        // goToPage(). Both callbacks keep this Desk's address, so it must stay where it is.
        frame =
            new ListFrame([this](qint64 p) { return fetchThings(&api, p, frame->term(), kind); },
                          [this](const ListPage &shown) {
                              QList<WebRow> cells;
                              for (const json::object &r : shown.rows)
                                  cells.append({asStr(member(r, "name"))});
                              auto *table = new MeasuredTable(&measured, std::move(cells));
                              table->setObjectName(u"thingsTable"_s);
                              return table;
                          },
                          std::move(setup));
        search = frame->searchBox(u"thingsSearch"_s, u"Tìm"_s, 200);
        column->addWidget(search);
        column->addWidget(frame);
        window.show();
    }
    // Questions still open are answered with a rejection, and posted events are delivered, while
    // the window, client and server still exist; the members go only after this body has run.
    ~Desk()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }

    // Hidden widgets of the same name are passed over, so null means that nothing of that name can
    // be seen, whether it is hidden or was never built.
    template<typename W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    WebTable *table() const { return shown<WebTable>(u"thingsTable"_s); }
    // -1 says that no table is shown, which is not the same as 0, a table without rows.
    int tableRows() const { return table() ? table()->rowCount() : -1; }
    QString error() const
    {
        auto *label = shown<QLabel>(u"errorText"_s);
        return label ? label->text() : QString();
    }
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kList); }
    QDialog *question() const
    {
        for (QDialog *d : window.findChildren<QDialog *>(u"confirmDialog"_s))
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // Waits for the question to come up and, after the press, for it to be gone, because the frame
    // may do both later than the call that caused them.
    void answerQuestion(bool yes)
    {
        QTRY_VERIFY(question());
        const QString name = yes ? u"confirmYes"_s : u"confirmNo"_s;
        pressButton(question()->findChild<QAbstractButton *>(name), name);
        QTRY_VERIFY(!question());
    }
    // What a page hands the frame for one row. For id 41 the request is a DELETE of
    // /api/v1/things/41. The id may be empty, and the frame then has to do nothing.
    ListDelete deleteOf(std::optional<qint64> id)
    {
        return {.question = u"Xóa dòng này?"_s,
                .id = id,
                .remove =
                    [this](qint64 rowId) {
                        return withoutAnswer(api.del(kList + u'/' + QString::number(rowId)));
                    },
                .done = u"Đã xóa."_s};
    }

    // Comes before the client, which takes its address from it, and so outlives the client too.
    TestServer server;
    ApiClient api;
    QWidget window;
    // Owned by the window through its layout, like the search box below.
    ListFrame *frame = nullptr;
    QLineEdit *search = nullptr;
    // Read at each fetch, so a test can set the filter at any time before a load.
    QString kind;
    QList<int> measured; // the widths the table was measured at
};

} // namespace

// Each test builds its own Desk, so the prepared answers, the request log and the frame start
// fresh every time.
class ListFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstLoadShowsTheSpinnerThenTheRowsAndPager();
    void theTableIsLaidOutAtItsPlacesWidthOnly_data();
    void theTableIsLaidOutAtItsPlacesWidthOnly();
    void onlyTheLatestAnswerIsShown();
    void everyFailureIsShownAndTheListLoadsAgain_data();
    void everyFailureIsShownAndTheListLoadsAgain();
    void aFailedReloadKeepsTheRowsShown();
    void atMostThePageSizeIsShown_data();
    void atMostThePageSizeIsShown();
    void emptyPagePastTheFirstLoadsThePageBefore_data();
    void emptyPagePastTheFirstLoadsThePageBefore();
    void deleteAsksSendsTellsAndLoadsAgain();
    void secondDeleteWhileOneRunsIsDropped();
    void deleteHoldsTheRowsUntilTheListLoadedAgain_data();
    void deleteHoldsTheRowsUntilTheListLoadedAgain();
    void deleteRefusedIsANoticeOrInTheCard_data();
    void deleteRefusedIsANoticeOrInTheCard();
    void noUsableIdAsksAndSendsNothing_data();
    void noUsableIdAsksAndSendsNothing();
    void searchStartsAtPageOneAndKeepsTheFilters();
    void chevronPagerShowsOnlyPastOnePage_data();
    void chevronPagerShowsOnlyPastOnePage();
    void chevronPagerHoldsTheServersPageWithinThePages_data();
    void chevronPagerHoldsTheServersPageWithinThePages();
};

void ListFrameTest::firstLoadShowsTheSpinnerThenTheRowsAndPager()
{
    Desk d;
    Reply slow = page(1, 3, 3);
    // A held answer stays at the server until release(), which keeps the frame in its loading
    // state for as long as the checks need.
    d.server.on("GET", kList, slow.held());
    d.frame->reload();
    // The request has arrived and waits, so the load is surely under way when the spinner is
    // looked for.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.shown(u"loadingSpinner"_s));
    d.server.release();
    QTRY_COMPARE(d.tableRows(), 3);
    QVERIFY(!d.shown(u"loadingSpinner"_s));
    QVERIFY(!d.shown(u"errorCard"_s));
    QCOMPARE(d.shown<QLabel>(u"pagerRange"_s)->text(), u"Hiển thị 1–3 / 3"_s);
    QCOMPARE(d.lists().at(0).queryValue(u"page"_s), u"1"_s);
}

void ListFrameTest::theTableIsLaidOutAtItsPlacesWidthOnly_data()
{
    QTest::addColumn<bool>("inCard");
    QTest::newRow("bare") << false;
    QTest::newRow("in a card") << true;
}

void ListFrameTest::theTableIsLaidOutAtItsPlacesWidthOnly()
{
    // A table of thousands of rows measures them all at every width it is asked about, the more
    // so at a narrow one where its texts wrap: a new one is not laid out at a new widget's
    // default width on its way to its place.
    QFETCH(bool, inCard);
    std::optional<WebCardOptions> card;
    if (inCard)
        card = WebCardOptions{};
    Desk d({.pager = ListPager::range, .card = card});
    d.window.resize(1100, 700);
    QVERIFY(QTest::qWaitForWindowExposed(&d.window));
    d.server.on("GET", kList, page(1, 3, 3));
    d.server.on("GET", kList, page(4, 3, 3));
    // The first round puts a table where none was, the second replaces one. The second answer
    // starts at id 4, so the first cell tells which table is in place.
    for (const QString &first : {u"Dòng 1"_s, u"Dòng 4"_s}) {
        // Forgets the widths of the round before; only this load's tables count.
        d.measured.clear();
        d.frame->reload();
        QTRY_COMPARE(d.table() ? d.table()->cellText(0, 0) : QString(), first);
        // Layout requests are posted events, so the width is final only after they have been
        // delivered.
        QCoreApplication::sendPostedEvents();
        const int placed = d.table()->width();
        // Makes sure the place is wide enough for the comparison to mean something: a new widget's
        // default width, 640 for a window or 100 for a child, falls short of it.
        QVERIFY(placed > 900);
        QVERIFY(!d.measured.isEmpty());
        for (const int w : std::as_const(d.measured))
            QVERIFY2(w >= placed, qPrintable(u"measured at %1, shown at %2"_s.arg(w).arg(placed)));
    }
}

void ListFrameTest::onlyTheLatestAnswerIsShown()
{
    Desk d;
    Reply older = page(1, 2, 2);
    // The first request's answer is held and the second's comes at once, so the answers arrive in
    // the opposite order to the requests.
    d.server.on("GET", kList, older.held());
    d.server.on("GET", kList, page(100, 1, 1));
    d.frame->reload();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    d.frame->reload();
    QTRY_COMPARE(d.tableRows(), 1);
    QCOMPARE(d.lists().size(), 2);
    d.server.release();
    // Waits until the client has read the old answer as well. Without it the checks below could
    // pass just because that answer had not arrived yet.
    QTRY_VERIFY(noAnswerOut(d.api));
    QCOMPARE(d.tableRows(), 1);
    QCOMPARE(d.table()->cellText(0, 0), u"Dòng 100"_s);
}

void ListFrameTest::everyFailureIsShownAndTheListLoadsAgain_data()
{
    QTest::addColumn<Reply>("failure");
    QTest::addColumn<QString>("message");
    // A refusal is shown in the server's own words. The other rows are answers that cannot be
    // read, each broken at another depth, and they share one general text.
    QTest::newRow("refused") << Reply::fail(u"Không có quyền"_s, 403) << u"Không có quyền"_s;
    QTest::newRow("items not a list")
        << Reply::ok(json::object{{"items", "ba dòng"}}) << unreadableAnswerText();
    QTest::newRow("data not an object") << Reply::ok(json::array{1, 2}) << unreadableAnswerText();
    QTest::newRow("not JSON") << Reply::raw("<html>", "text/html") << unreadableAnswerText();
}

void ListFrameTest::everyFailureIsShownAndTheListLoadsAgain()
{
    QFETCH(Reply, failure);
    QFETCH(QString, message);
    // With `retry` the error comes with the button pressed below.
    Desk d({.pager = ListPager::range, .retry = true});
    d.server.on("GET", kList, failure);
    d.server.on("GET", kList, page(1, 2, 2));
    d.frame->reload();
    QTRY_COMPARE(d.error(), message);
    QVERIFY(!d.shown(u"loadingSpinner"_s));
    // Nothing had loaded before, so there are no rows to keep; compare
    // aFailedReloadKeepsTheRowsShown().
    QVERIFY(!d.table());
    pressButton(d.shown<QAbstractButton>(u"retryButton"_s), u"retryButton"_s);
    QTRY_COMPARE(d.tableRows(), 2);
    QVERIFY(!d.shown(u"errorCard"_s));
}

void ListFrameTest::aFailedReloadKeepsTheRowsShown()
{
    Desk d;
    d.server.on("GET", kList, page(1, 2, 2));
    d.server.on("GET", kList, Reply::fail(u"Máy chủ bận"_s, 503));
    d.frame->reload();
    QTRY_COMPARE(d.tableRows(), 2);
    d.frame->reload();
    QTRY_COMPARE(d.error(), u"Máy chủ bận"_s);
    // The error joins the rows of the first load and does not replace them.
    QCOMPARE(d.tableRows(), 2);
}

void ListFrameTest::atMostThePageSizeIsShown_data()
{
    // `asked` is the page size in the frame's setup, and 0 leaves it to the answer. In the first
    // row the answer claims 76923 rows a page, but the 20 asked for hold.
    QTest::addColumn<qint64>("asked");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<int>("shownRows");
    QTest::newRow("the page size it asked for") << qint64(20) << qint64(76923) << 20;
    QTest::newRow("the answer's own page size") << qint64(0) << qint64(20) << 20;
    QTest::newRow("fewer rows than a page") << qint64(50) << qint64(50) << 30;
}

void ListFrameTest::atMostThePageSizeIsShown()
{
    QFETCH(qint64, asked);
    QFETCH(qint64, perPage);
    QFETCH(int, shownRows);
    Desk d({.pager = ListPager::range, .pageSize = asked});
    // The two cut rows get far more than a page, 76923 / 20 = 3846 rows in whole numbers. The
    // third gets 30, fewer than its page of 50, and all of them show.
    const qint64 sent = shownRows == 30 ? 30 : 76923 / 20;
    d.server.on("GET", kList, page(1, sent, 76923, perPage));
    d.frame->reload();
    QTRY_VERIFY(d.table());
    QCOMPARE(d.tableRows(), shownRows);
    // The rows the frame keeps are cut too, not only those the table draws.
    QCOMPARE(d.frame->shown()->rows.size(), shownRows);
}

void ListFrameTest::emptyPagePastTheFirstLoadsThePageBefore_data()
{
    // At 20 rows a page, a total of 40 makes page 2 the last one and 5 makes it page 1. A total of
    // 0 still lands on page 1, never on page 0.
    QTest::addColumn<qint64>("totalAfter");
    QTest::addColumn<QString>("landsOn");
    // The last row of page 3 went: page 3 is empty, page 2 the last one.
    QTest::newRow("one page back") << qint64(40) << u"2"_s;
    // Rows went elsewhere too: the total says page 1 is the last.
    QTest::newRow("back to the last page there is") << qint64(5) << u"1"_s;
    // Nothing is left at all.
    QTest::newRow("nothing left") << qint64(0) << u"1"_s;
}

void ListFrameTest::emptyPagePastTheFirstLoadsThePageBefore()
{
    QFETCH(qint64, totalAfter);
    QFETCH(QString, landsOn);
    Desk d;
    // Given out in this order: page 3 with its single row 41, the same page empty after the
    // delete, then the page the frame falls back to. That last answer has 20 rows in every case,
    // so only the page number asked for tells the cases apart.
    d.server.on("GET", kList, page(41, 1, 41));
    d.server.on("GET", kList, page(1, 0, totalAfter));
    d.server.on("GET", kList, page(21, 20, totalAfter));
    d.server.on("DELETE", kList + u"/41"_s, Reply::ok());
    d.frame->goToPage(3);
    QTRY_COMPARE(d.tableRows(), 1);
    d.frame->deleteRow(d.deleteOf(rowId(d.frame->shown()->rows.at(0))));
    d.answerQuestion(true);
    // Three list requests: the first load, the reload of page 3 that comes back empty, and the one
    // that follows from it.
    QTRY_COMPARE(d.lists().size(), 3);
    QCOMPARE(d.lists().at(1).queryValue(u"page"_s), u"3"_s);
    QCOMPARE(d.lists().at(2).queryValue(u"page"_s), landsOn);
    QTRY_COMPARE(d.tableRows(), 20);
    QCOMPARE(d.frame->page(), landsOn.toLongLong());
    // The empty page never showed: no table without rows under a pager past the end.
    QVERIFY(d.shown<QLabel>(u"pagerRange"_s)->text() != u"Hiển thị 41–40 / 40"_s);
}

void ListFrameTest::deleteAsksSendsTellsAndLoadsAgain()
{
    Desk d;
    d.server.on("GET", kList, page(1, 2, 2));
    // The list as it is after row 1 went: only id 2 is left.
    d.server.on("GET", kList, page(2, 1, 1));
    d.server.on("DELETE", kList + u"/1"_s, Reply::ok());
    d.frame->reload();
    QTRY_COMPARE(d.tableRows(), 2);
    // "Hủy" sends nothing.
    d.frame->deleteRow(d.deleteOf(1));
    QTRY_VERIFY(d.question());
    QCOMPARE(d.question()->findChild<QLabel *>(u"confirmMessage"_s)->text(), u"Xóa dòng này?"_s);
    QCOMPARE(d.question()->findChild<QAbstractButton *>(u"confirmNo"_s)->text(), u"Hủy"_s);
    d.answerQuestion(false);
    QVERIFY(d.server.requestsTo("DELETE", kList + u"/1"_s).isEmpty());
    d.frame->deleteRow(d.deleteOf(1));
    d.answerQuestion(true);
    QTRY_COMPARE(d.tableRows(), 1);
    QCOMPARE(d.server.requestsTo("DELETE", kList + u"/1"_s).size(), 1);
    QCOMPARE(noticeText(), u"Đã xóa."_s);
    // The first load and the reload after the delete; the question answered with "Hủy" caused no
    // load.
    QCOMPARE(d.lists().size(), 2);
}

void ListFrameTest::secondDeleteWhileOneRunsIsDropped()
{
    Desk d;
    d.server.on("GET", kList, page(1, 2, 2));
    // Both the delete and the reload after it are held, so the test can press again within each of
    // the two stages.
    d.server.on("GET", kList, page(2, 1, 1).held());
    d.server.on("DELETE", kList + u"/1"_s, Reply::ok().held());
    d.frame->reload();
    QTRY_COMPARE(d.tableRows(), 2);
    d.frame->deleteRow(d.deleteOf(1));
    QTRY_VERIFY(d.question());
    // While the question is open: no second question.
    d.frame->deleteRow(d.deleteOf(1));
    // Gives a second question the chance to appear before the dialogs are counted.
    QCoreApplication::processEvents();
    QCOMPARE(d.window.findChildren<QDialog *>(u"confirmDialog"_s).size(), 1);
    d.answerQuestion(true);
    // While the delete runs, then while the list reloads after it.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    d.frame->deleteRow(d.deleteOf(1));
    QVERIFY(!d.question());
    // Lets the delete finish, which starts the reload; that one is held in its turn.
    d.server.release();
    QTRY_COMPARE(d.lists().size(), 2);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    d.frame->deleteRow(d.deleteOf(1));
    QVERIFY(!d.question());
    d.server.release();
    QTRY_COMPARE(d.tableRows(), 1);
    // Four calls for row 1, yet a single request: only the first one counted.
    QCOMPARE(d.server.requestsTo("DELETE", kList + u"/1"_s).size(), 1);
    // Once everything answered the next delete asks again.
    d.frame->deleteRow(d.deleteOf(2));
    d.answerQuestion(false);
    // A press straight after "Hủy", before that answer reached the frame, asks for itself.
    d.frame->deleteRow(d.deleteOf(2));
    QTRY_VERIFY(d.question());
    // Pressed directly and not through answerQuestion(), which would wait and give the frame time
    // to take in the answer.
    pressButton(d.question()->findChild<QAbstractButton *>(u"confirmNo"_s), u"confirmNo"_s);
    d.frame->deleteRow(d.deleteOf(2));
    d.answerQuestion(false);
    QCOMPARE(d.server.requestsTo("DELETE", kList + u"/2"_s).size(), 0);
}

void ListFrameTest::deleteHoldsTheRowsUntilTheListLoadedAgain_data()
{
    QTest::addColumn<Reply>("answer");
    QTest::addColumn<bool>("inCard");
    QTest::addColumn<QString>("told");
    // Told when the request went out but its answer was lost or cannot be read. The row may be
    // gone or not, so the list loads again as it does after a success.
    const QString maybe = u"Thay đổi có thể đã được lưu."_s;
    QTest::newRow("deleted") << Reply::ok().held() << false << u"Đã xóa."_s;
    QTest::newRow("acted, then dropped") << Reply::ok().held().dropBeforeAnswer() << false << maybe;
    QTest::newRow("unreadable answer")
        << Reply::raw("<html>502</html>", "text/html").held() << false << maybe;
    QTest::newRow("unreadable answer, in the card")
        << Reply::raw("<html>502</html>", "text/html").held() << true << maybe;
}

// From the press until the list has loaded again, the table offers nothing: not while asking,
// not while the delete runs, not while the reload after it runs, whether the row went or the
// answer was lost (which is said, over the table the reload drew). "Hủy" gives it back at once.
void ListFrameTest::deleteHoldsTheRowsUntilTheListLoadedAgain()
{
    QFETCH(Reply, answer);
    QFETCH(bool, inCard);
    QFETCH(QString, told);
    Desk d({.pager = ListPager::range, .failuresInCard = inCard});
    d.server.on("GET", kList, page(1, 2, 2));
    d.server.on("GET", kList, page(2, 1, 1).held());
    d.server.on("DELETE", kList + u"/1"_s, answer);
    d.frame->reload();
    QTRY_COMPARE(d.tableRows(), 2);
    d.frame->deleteRow(d.deleteOf(1));
    QTRY_VERIFY(d.question());
    // Held from the moment the question opens, before anything is sent.
    QVERIFY(!d.table()->isEnabled());
    d.answerQuestion(false);
    // Waited for, since the frame takes up the answer a little after the dialog has closed.
    QTRY_VERIFY(d.table()->isEnabled());

    d.frame->deleteRow(d.deleteOf(1));
    d.answerQuestion(true);
    // Checked without waiting: between the "yes" and the request leaving there must be no moment
    // in which the rows can be used.
    QVERIFY(!d.table()->isEnabled());
    QTRY_COMPARE(d.server.heldAnswers(), 1); // the delete runs
    QVERIFY(!d.table()->isEnabled());
    d.server.release();
    QTRY_COMPARE(d.lists().size(), 2);
    QTRY_COMPARE(d.server.heldAnswers(), 1); // the reload runs
    QVERIFY(!d.table()->isEnabled());
    d.server.release();
    QTRY_COMPARE(d.tableRows(), 1);
    QTRY_VERIFY(d.table()->isEnabled());
    if (inCard) {
        // Only the end is compared, so the message may say more before it.
        QTRY_VERIFY(d.error().endsWith(told));
    } else {
        QTRY_VERIFY(noticeText().endsWith(told));
        // A finished delete is the only case told as a plain notice; a lost answer counts as an
        // error.
        QCOMPARE(noticeIsError(), told != u"Đã xóa."_s);
    }
    // A delete whose answer was lost is not sent a second time.
    QCOMPARE(d.server.requestsTo("DELETE", kList + u"/1"_s).size(), 1);
}

void ListFrameTest::deleteRefusedIsANoticeOrInTheCard_data()
{
    QTest::addColumn<bool>("inCard");
    QTest::newRow("notice over the page") << false;
    QTest::newRow("in the error card") << true;
}

void ListFrameTest::deleteRefusedIsANoticeOrInTheCard()
{
    QFETCH(bool, inCard);
    Desk d({.pager = ListPager::range, .failuresInCard = inCard});
    d.server.on("GET", kList, page(1, 2, 2));
    // The server says no in a readable answer, so it is certain that the row is still there. That
    // sets this case apart from the lost answers above.
    d.server.on("DELETE", kList + u"/2"_s, Reply::fail(u"Đang được dùng"_s));
    d.frame->reload();
    QTRY_COMPARE(d.tableRows(), 2);
    d.frame->deleteRow(d.deleteOf(2));
    d.answerQuestion(true);
    if (inCard) {
        QTRY_COMPARE(d.error(), u"Đang được dùng"_s);
    } else {
        QTRY_COMPARE(noticeText(), u"Đang được dùng"_s);
        QVERIFY(noticeIsError());
        QVERIFY(!d.shown(u"errorCard"_s));
    }
    // The list stays as it was and offers its rows again: nothing loads again after a refusal.
    QCOMPARE(d.tableRows(), 2);
    QVERIFY(d.table()->isEnabled());
    QCOMPARE(d.lists().size(), 1);
}

void ListFrameTest::noUsableIdAsksAndSendsNothing_data()
{
    // A usable id is a number above zero. Everything else, a null included, has to come out of
    // rowId() as no id.
    QTest::addColumn<json::value>("id");
    QTest::newRow("missing") << json::value(nullptr);
    QTest::newRow("zero") << json::value(0);
    QTest::newRow("negative") << json::value(-4);
    QTest::newRow("text") << json::value("abc");
}

void ListFrameTest::noUsableIdAsksAndSendsNothing()
{
    QFETCH(json::value, id);
    const json::object row{{"id", id}, {"name", "Không mã"}};
    // The id reader is checked alone first; the frame is then given the same empty result.
    QCOMPARE(rowId(row), std::nullopt);
    Desk d;
    d.server.on("GET", kList, page(1, 1, 1));
    d.frame->reload();
    QTRY_COMPARE(d.tableRows(), 1);
    d.frame->deleteRow(d.deleteOf(rowId(row)));
    QVERIFY(!d.question());
    // The next request the frame sends is its reload's, not a delete.
    d.frame->reload();
    // Two requests in all, the first load and this reload, leave no room for a delete in between.
    QTRY_COMPARE(d.server.requests().size(), 2);
    QCOMPARE(d.server.last().method, QByteArray("GET"));
    QVERIFY(!d.question());
}

void ListFrameTest::searchStartsAtPageOneAndKeepsTheFilters()
{
    Desk d;
    d.kind = u"vip"_s;
    // Ids 21 to 40, the second of three pages, so that the search has a page to come back from.
    d.server.on("GET", kList, page(21, 20, 60));
    d.frame->goToPage(2);
    QTRY_COMPARE(d.tableRows(), 20);
    // The blanks around the term are dropped, while the space and the "&" inside it have to arrive
    // as part of one value and not split the query.
    d.search->setText(u"  Hà Nội & Huế "_s);
    QTest::keyClick(d.search, Qt::Key_Return);
    QTRY_COMPARE(d.lists().size(), 2);
    const RecordedRequest searched = d.lists().at(1);
    QCOMPARE(searched.queryValue(u"page"_s), u"1"_s);
    QCOMPARE(searched.queryValue(u"q"_s), u"Hà Nội & Huế"_s);
    QCOMPARE(searched.queryValue(u"kind"_s), u"vip"_s);
    // A page step keeps both the term and the filter.
    QTRY_VERIFY(d.shown<QAbstractButton>(u"nextPageButton"_s));
    pressButton(d.shown<QAbstractButton>(u"nextPageButton"_s), u"nextPageButton"_s);
    QTRY_COMPARE(d.lists().size(), 3);
    QCOMPARE(d.lists().at(2).queryValue(u"q"_s), u"Hà Nội & Huế"_s);
    QCOMPARE(d.lists().at(2).queryValue(u"kind"_s), u"vip"_s);
}

void ListFrameTest::chevronPagerShowsOnlyPastOnePage_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<QString>("pagerText");
    // 20 rows fit one page of 20, so there is no bar; the 21st row makes a second page. A page
    // size of 0 must not be divided by, and the bar then reads as a single page.
    QTest::newRow("one full page") << qint64(20) << qint64(20) << QString();
    QTest::newRow("one row more") << qint64(21) << qint64(20) << u"1 / 2"_s;
    QTest::newRow("page size 0") << qint64(5) << qint64(0) << u"1 / 1"_s;
    // One row a page would make four million million pages; the count shown stops at 999999.
    QTest::newRow("huge total") << qint64(4'000'000'000'000) << qint64(1) << u"1 / 999999"_s;
}

void ListFrameTest::chevronPagerShowsOnlyPastOnePage()
{
    QFETCH(qint64, total);
    QFETCH(qint64, perPage);
    QFETCH(QString, pagerText);
    Desk d({.pager = ListPager::chevrons});
    d.server.on("GET", kList, page(1, 1, total, perPage));
    d.frame->reload();
    QTRY_VERIFY(d.table());
    auto *text = d.shown<QLabel>(u"pagerText"_s);
    // An empty text in the data means that the whole bar stays away, so there is no label to read.
    if (pagerText.isEmpty()) {
        QVERIFY(!d.shown(u"paginationBar"_s));
        return;
    }
    QVERIFY(text);
    QCOMPARE(text->text(), pagerText);
}

void ListFrameTest::chevronPagerHoldsTheServersPageWithinThePages_data()
{
    QTest::addColumn<qint64>("serverPage");
    QTest::addColumn<QString>("pagerText");
    QTest::addColumn<QString>("chevron"); // the one that leads to page 2
    // 60 rows at 20 a page are 3 pages, and the server's number is held between 1 and 3. So 7
    // reads as 3 and 0 as 1, and the two extreme numbers land on the same ends.
    QTest::newRow("past the last page") << qint64(7) << u"3 / 3"_s << u"pagerBack"_s;
    QTest::newRow("largest number")
        << std::numeric_limits<qint64>::max() << u"3 / 3"_s << u"pagerBack"_s;
    QTest::newRow("page 0") << qint64(0) << u"1 / 3"_s << u"pagerForward"_s;
    QTest::newRow("smallest number")
        << std::numeric_limits<qint64>::min() << u"1 / 3"_s << u"pagerForward"_s;
}

void ListFrameTest::chevronPagerHoldsTheServersPageWithinThePages()
{
    QFETCH(qint64, serverPage);
    QFETCH(QString, pagerText);
    QFETCH(QString, chevron);
    Desk d({.pager = ListPager::chevrons});
    // Built by hand because page() sends no "page" field, and that field is what readThings()
    // takes over as the page shown.
    json::object answer{
        {"items", rows(1, 20)}, {"total", 60}, {"per_page", 20}, {"page", serverPage}};
    d.server.on("GET", kList, Reply::ok(answer));
    d.frame->reload();
    QTRY_VERIFY(d.table());
    auto *text = d.shown<QLabel>(u"pagerText"_s);
    QVERIFY(text);
    QCOMPARE(text->text(), pagerText);
    // The other chevron has no page to go to.
    const QString other = chevron == u"pagerBack"_s ? u"pagerForward"_s : u"pagerBack"_s;
    auto *otherChevron = d.shown<QAbstractButton>(other);
    QVERIFY(otherChevron);
    QVERIFY(!otherChevron->isEnabled());
    // The step counts from the page held, not from the server's number: back from 3 or forward
    // from 1, both ask for page 2.
    pressButton(d.shown<QAbstractButton>(chevron), chevron);
    QTRY_COMPARE(d.lists().size(), 2);
    QCOMPARE(d.lists().at(1).queryValue(u"page"_s), u"2"_s);
}

QTEST_MAIN(ListFrameTest)
#include "list_frame_test.moc"
