/*
 * Drives the pipeline board page through clicks, keys, drags and accessibility actions, and checks
 * both what it shows and which requests it sends. A fixture serves one small board of three stages
 * from a scripted server, and a test swaps the answer by setting a function that is asked again at
 * each board read. Moves go out as a POST naming the target stage, after which the board is read
 * again, so many tests count both kinds of request. Where a test must prove that nothing more was
 * sent, it makes a round trip to the server first and counts afterwards.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "modules/crm/leads/lead_detail_page.h"
#include "modules/crm/pipeline/board_column.h"
#include "modules/crm/pipeline/pipeline_board_page.h"
#include "support/client_wait.h"
#include "support/drawn_caption.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QAccessible>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kBoard = u"/api/v1/crm/pipeline/board"_s;
const QString kLookups = u"/api/v1/crm/pipeline/lookups"_s;
// The edit right allows dragging and the move menu, the create right shows the add button, and the
// assign right adds the assignee field to the new-lead form.
const QStringList kBoardRights{u"pipeline.leads.create"_s, u"pipeline.leads.edit"_s,
                               u"pipeline.leads.assign"_s};

// The board that most tests start from. Some values are odd on purpose of the checks: the colours
// "zzz" and "oops" cannot be parsed, stage 12 has no count, and lead 102 has a value of 0 and
// empty or null fields. pipelineId replaces the id of the shown pipeline without adding it to the
// list, and pipelines = 1 cuts the list to its first entry.
json::object boardAnswer(qint64 pipelineId = 1, int pipelines = 2)
{
    json::object board = parseJson(R"({
      "pipeline": {"id": 1},
      "pipelines": [{"id": 1, "name": "Khách đoàn & MICE"}, {"id": 2, "name": "Khách lẻ OTA"}],
      "stages": [
        {"id": 11, "name": "Mới", "color": "#17a2b8", "count": 2, "total_value": 150000000,
         "leads": [
           {"id": 101, "name": "Đoàn Vingroup", "stage_id": 11, "company": "Vingroup",
            "value": 120000000, "currency": "VND", "assigned_name": "Nguyễn Thị Lan",
            "next_follow_up": "2026-12-20 09:30:00",
            "tags": [{"name": "VIP", "color": "#dc3545"}, {"name": "Tết", "color": "oops"}]},
           {"id": 102, "name": "Hội nghị FPT", "stage_id": 11, "company": "", "value": 0,
            "currency": "USD", "assigned_name": "", "next_follow_up": null, "tags": []}
         ]},
        {"id": 12, "name": "Báo giá", "color": "zzz", "total_value": 0, "leads": []},
        {"id": 13, "name": "Chốt", "color": "#28a745", "count": 0, "total_value": 0, "leads": []}
      ]
    })")
                             ->as_object();
    board["pipeline"] = json::object{{"id", pipelineId}};
    if (pipelines == 1)
        board["pipelines"].as_array().resize(1);
    return board;
}

// A window with the board page on its stack. With wait the constructor returns once the three
// standard columns stand; without it the caller can still set boardFor before the first read is
// answered, which a test needs when its first board is not the standard one.
struct BoardFixture : CrmWindow {
    explicit BoardFixture(QStringList rights = kBoardRights, bool wait = true)
    {
        // boardFor is looked up at each request, not captured, so a test can change the answer
        // between two loads. Other requests get no answer here and must be scripted with
        // server.on().
        server.setFallback([this](const RecordedRequest &r) -> std::optional<Reply> {
            if (r.method == "GET" && r.path == kBoard)
                return boardFor ? boardFor(r) : Reply::ok(boardAnswer());
            return std::nullopt;
        });
        stack = new PageStack(&window);
        stack->resize(1300, 800);
        stack->show();
        page = new PipelineBoardPage(ModuleContext({}, std::move(rights)),
                                     u"admin/crm/pipeline-board"_s, repo);
        stack->setFirstPage(page);
        // On failure QTRY_COMPARE returns from the function around it, here the lambda, so the
        // constructor still finishes and the test body runs on.
        if (wait)
            [this] { QTRY_COMPARE(page->columns().size(), 3); }();
    }
    // Counts board reads received by the server, the first load included, so one reload makes it
    // 2. It says nothing about whether the answer has been applied.
    qsizetype loads() const { return server.requestsTo("GET", kBoard).size(); }
    // The failure on screen; none while the board or the wait stands.
    QLabel *boardError() const
    {
        auto *error = page->findChild<QLabel *>(u"boardError"_s);
        return error && error->isVisible() ? error : nullptr;
    }
    // Columns are found by object name, "stage-" and the stage's id, such as "stage-11". The
    // result is null when no column matches, so cards() and cardPoint() need a stage that is on
    // the board.
    BoardColumn *column(const QString &name) const
    {
        for (BoardColumn *c : page->columns())
            if (c->objectName() == name)
                return c;
        return nullptr;
    }
    BoardCardList *cards(const QString &stage) const { return column(stage)->cards(); }
    QPoint cardPoint(const QString &stage, int index) const
    {
        return cards(stage)->cardRect(index).center() + QPoint(-40, 0);
    }
    // Press on a card and move past the drag distance; yields whether a drag began, and runs
    // `during` while it is under way.
    bool dragCard(const QString &stage, int index, std::function<void(QDrag *)> during = {})
    {
        BoardCardList *list = cards(stage);
        bool started = false;
        // The signal is handled while the mouse move is still being processed, so `started` is
        // settled before the release. The link is cut at the end; otherwise a second drag on the
        // same list would also run the first call's `during`.
        auto link = QObject::connect(list, &BoardCardList::dragStarted, list, [&](QDrag *d) {
            started = true;
            if (during)
                during(d);
        });
        const QPoint at = cardPoint(stage, index);
        QTest::mousePress(list, Qt::LeftButton, {}, at);
        // The move covers 30 + 10 = 40 pixels in Manhattan length, against Qt's default drag
        // distance of 10.
        QTest::mouseMove(list, at + QPoint(30, 10));
        QTest::mouseRelease(list, Qt::LeftButton, {}, at + QPoint(30, 10));
        QObject::disconnect(link);
        return started;
    }
    // While this is empty the standard board is served; setting it back to {} restores that.
    std::function<std::optional<Reply>(const RecordedRequest &)> boardFor;
    PageStack *stack = nullptr;
    PipelineBoardPage *page = nullptr;
};

// A minimal lead as a drag carries it: acceptedLead() is given this text to compare the lead's
// stage with the column's own.
QByteArray leadText(qint64 id, qint64 stageId)
{
    return jsonText(json::object{{"id", id}, {"name", "Đoàn Vingroup"}, {"stage_id", stageId}});
}

} // namespace

class LeadBoardPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsAndChooser();
    void chooserLeavesAnUnlistedId();
    void oneOrNoPipelineHasNoChooser();
    void lateAnswerIsDropped();
    void columnsAndCards();
    void failedLoadShowsItsMessage();
    void dragMovesToAnotherStage_data();
    void dragMovesToAnotherStage();
    void ownColumnAndForeignDropsAreRefused();
    void lostMoveAnswerLoadsTheBoardAgain_data();
    void lostMoveAnswerLoadsTheBoardAgain();
    void moveMenu();
    void moveMenuShowsAStageNameAsItStands();
    void keyboardAndAccessibility();
    void moveButtonIsInTheTree();
    void rightsWithoutEdit();
    void addReadsLookupsOnce_data();
    void addReadsLookupsOnce();
    void failedLookupsOpenNoForm();
    void openReloadsOnlyOnChange();
    void badInputNeverCrashes();
    void reloadKeepsColumnsAndScroll();
};

void LeadBoardPageTest::loadsAndChooser()
{
    BoardFixture f;
    QCOMPARE(f.loads(), 1);
    // The first load names no pipeline and leaves the choice to the server; later loads send the
    // id that the answer brought back.
    QVERIFY(!f.server.requests().first().hasQuery);
    auto *chooser = f.page->findChild<QComboBox *>(u"boardPipelineChooser"_s);
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->count(), 2);
    QCOMPARE(chooser->currentIndex(), 0);
    QCOMPARE(chooser->width(), 220);
    QCOMPARE(chooser->itemData(1, Qt::ToolTipRole).toString(), u"Khách lẻ OTA"_s);

    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_COMPARE(f.loads(), 2);
    QCOMPARE(f.server.requestsTo("GET", kBoard).last().queryValue(u"pipeline_id"_s), u"1"_s);

    // The standard answer names pipeline 1 whatever was asked. Echoing the requested id lets the
    // page end on pipeline 2, since it takes its chosen id from the answer.
    f.boardFor = [](const RecordedRequest &r) {
        return Reply::ok(boardAnswer(r.queryValue(u"pipeline_id"_s).toLongLong()));
    };
    // Changing the index alone does not emit activated(), so the signal that stands for a user's
    // choice is sent separately.
    chooser->setCurrentIndex(1);
    Q_EMIT chooser->activated(1);
    QTRY_COMPARE(f.loads(), 3);
    QCOMPARE(f.server.requestsTo("GET", kBoard).last().queryValue(u"pipeline_id"_s), u"2"_s);
    QTRY_COMPARE(f.page->chosenPipelineId(), 2);
    QCOMPARE(chooser->currentIndex(), 1);
}

// The answer shows pipeline 9 while the list holds 1 and 2. The chooser then selects nothing,
// index -1, rather than naming a wrong pipeline, and a reload still asks for 9.
void LeadBoardPageTest::chooserLeavesAnUnlistedId()
{
    BoardFixture f({}, false);
    f.boardFor = [](const RecordedRequest &) { return Reply::ok(boardAnswer(9)); };
    QTRY_COMPARE(f.page->chosenPipelineId(), 9);
    auto *chooser = f.page->findChild<QComboBox *>(u"boardPipelineChooser"_s);
    QTRY_VERIFY(chooser->isVisible());
    QCOMPARE(chooser->currentIndex(), -1);
    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_COMPARE(f.loads(), 2);
    QCOMPARE(f.server.requestsTo("GET", kBoard).last().queryValue(u"pipeline_id"_s), u"9"_s);
}

void LeadBoardPageTest::oneOrNoPipelineHasNoChooser()
{
    // One listed pipeline leaves nothing to choose. The chooser widget still exists and is merely
    // hidden, which is why it can be found and asked for its visibility.
    BoardFixture f({}, false);
    f.boardFor = [](const RecordedRequest &) { return Reply::ok(boardAnswer(1, 1)); };
    QTRY_COMPARE(f.page->columns().size(), 3);
    QVERIFY(!f.page->findChild<QComboBox *>(u"boardPipelineChooser"_s)->isVisible());
}

// Two reads overlap: a reload of pipeline 1 is held back while pipeline 2 is chosen and answered.
// The held answer then arrives last and must not replace the newer board.
void LeadBoardPageTest::lateAnswerIsDropped()
{
    BoardFixture f;
    json::object other = boardAnswer(2);
    // With a single stage the column count tells which answer is on screen: 1 for pipeline 2, 3
    // for pipeline 1.
    other["stages"].as_array().resize(1);
    f.boardFor = [other](const RecordedRequest &r) {
        if (r.queryValue(u"pipeline_id"_s) == u"1")
            return Reply::ok(boardAnswer(1)).held();
        return Reply::ok(other);
    };
    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    // The reload has to be waiting at the server before the other pipeline is chosen, or the order
    // of the two reads would not be fixed.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    auto *chooser = f.page->findChild<QComboBox *>(u"boardPipelineChooser"_s);
    chooser->setCurrentIndex(1);
    Q_EMIT chooser->activated(1);
    QTRY_COMPARE(f.page->columns().size(), 1);
    // The older answer comes last.
    f.server.release();
    // The page still shows one column before the old answer has come in, so the checks below mean
    // something only once the client has no answer outstanding.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.page->columns().size(), 1);
    QCOMPARE(f.page->chosenPipelineId(), 2);
}

void LeadBoardPageTest::columnsAndCards()
{
    BoardFixture f;
    QStringList names;
    for (BoardColumn *c : f.page->columns())
        names << c->objectName();
    QCOMPARE(names, (QStringList{u"stage-11"_s, u"stage-12"_s, u"stage-13"_s}));
    BoardColumn *first = f.column(u"stage-11"_s);
    QCOMPARE(first->width(), 292);
    QCOMPARE(first->accent(), QColor(0x17, 0xa2, 0xb8));
    // A colour that cannot be parsed, here "zzz", falls back to the grey 6C757D; the tag colour
    // "oops" below does the same.
    QCOMPARE(f.column(u"stage-12"_s)->accent(), QColor::fromRgba(0xFF6C757D));
    // The total comes from the stage's total_value, not from its cards: the two leads add up to
    // 120000000, while the summary shows 150000000.
    QCOMPARE(first->findChild<QLabel *>(u"stageSummary"_s)->text(),
             u"2 · "_s + formatMoney(150000000.0) + u" ₫"_s);
    // Stage 12 has no count in the answer, so its summary starts with 0. Four characters cover the
    // digit, a space, the dot and a space.
    QCOMPARE(f.column(u"stage-12"_s)->findChild<QLabel *>(u"stageSummary"_s)->text().left(4),
             u"0 · "_s);
    QVERIFY(f.column(u"stage-12"_s)->findChild<QLabel *>(u"boardNoLeads"_s)->isVisible());
    QVERIFY(!first->findChild<QLabel *>(u"boardNoLeads"_s)->isVisible());
    QVERIFY(f.page->boardScroller()->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);

    const QList<BoardCard> &cards = f.cards(u"stage-11"_s)->cards();
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards.at(0).identity, u"lead-101"_s);
    // The answer holds "2026-12-20 09:30:00"; the card drops the seconds.
    QCOMPARE(cards.at(0).followUp, u"2026-12-20 09:30"_s);
    QCOMPARE(cards.at(0).tags.size(), 2);
    QCOMPARE(cards.at(0).tags.at(1).color, QColor::fromRgba(0xFF6C757D));
    // A lead worth 0 still shows its value; empty lines and tags take no room.
    QVERIFY(!cards.at(1).value.isEmpty());
    QVERIFY(cards.at(1).height < cards.at(0).height);
    // Cards are stacked from 0 with a gap of 8 pixels, so the second one starts at the first one's
    // height plus 8.
    QCOMPARE(cards.at(1).top, cards.at(0).height + 8);
    // 24 pixels less than the column's width of 292.
    QCOMPARE(f.cards(u"stage-11"_s)->width(), 268);
}

// A failed reload puts the server's message in place of the columns but leaves the chooser, so the
// user can still pick another pipeline. The next good answer brings the columns back and hides the
// message.
void LeadBoardPageTest::failedLoadShowsItsMessage()
{
    BoardFixture f;
    f.boardFor = [](const RecordedRequest &) { return Reply::fail(u"Máy chủ bận"_s, 500); };
    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_VERIFY(f.boardError());
    QCOMPARE(f.boardError()->text(), u"Máy chủ bận"_s);
    QVERIFY(!f.page->boardScroller()->isVisible());
    QVERIFY(f.page->findChild<QComboBox *>(u"boardPipelineChooser"_s)->isVisible());
    f.boardFor = {};
    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_VERIFY(f.page->boardScroller()->isVisible());
    QVERIFY(!f.boardError());
}

void LeadBoardPageTest::dragMovesToAnotherStage_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("accepted") << false;
    QTest::newRow("refused") << true;
}

// The drop is played inside dragCard()'s callback, because the QDrag and its data are at hand only
// while the drag runs. Accepted or refused, the move is followed by exactly one board read; the
// two cases differ in the notice.
void LeadBoardPageTest::dragMovesToAnotherStage()
{
    QFETCH(bool, refused);
    BoardFixture f;
    const QString path = u"/api/v1/crm/pipeline/leads/101/stage"_s;
    f.server.on("POST", path,
                refused ? Reply::fail(u"Giai đoạn đã khoá"_s) : Reply::ok(json::object()));
    BoardCardList *list = f.cards(u"stage-11"_s);
    BoardColumn *target = f.column(u"stage-13"_s);
    bool litDuring = false;
    QString draggedDuring;
    // A failed QVERIFY in here leaves only the lambda. The drop is then never sent, and litDuring
    // stays false, so the checks after the drag fail too.
    const bool started = f.dragCard(u"stage-11"_s, 0, [&](QDrag *drag) {
        QVERIFY(drag->mimeData()->hasFormat(QString::fromLatin1(kBoardLeadMime)));
        // The lead travels in the board's own format and not as text, so a target that takes plain
        // text finds nothing to insert.
        QVERIFY(!drag->mimeData()->hasText());
        const json::value lead =
            *parseJson(drag->mimeData()->data(QString::fromLatin1(kBoardLeadMime)));
        QCOMPARE(lead, json::value(f.cards(u"stage-11"_s)->cards().at(0).lead));
        // The hot spot is the press point measured from the card's corner, so the picture stays
        // under the pointer where the card was gripped.
        QCOMPARE(drag->hotSpot(), f.cardPoint(u"stage-11"_s, 0) - list->cardRect(0).topLeft());
        QCOMPARE(drag->pixmap().deviceIndependentSize().toSize(), list->cardRect(0).size());
        // The picture is the card at 0.85: its white body lets a little through.
        const QImage picture = drag->pixmap().toImage();
        // An image counts physical pixels, so the 8 pixels in from the bottom right corner are
        // scaled by the device pixel ratio.
        const QPoint inside(picture.width() - 8 * int(picture.devicePixelRatio()),
                            picture.height() - 8 * int(picture.devicePixelRatio()));
        // 0.85 × 255 = 216.75, which rounds to 217; a difference of 2 is allowed for rounding in
        // the drawing.
        QVERIFY(qAbs(picture.pixelColor(inside).alpha() - 217) <= 2);
        draggedDuring = list->draggingIdentity();
        QMimeData *mime = drag->mimeData();
        const QPoint at = target->rect().center();
        // sendEvent() returns after the event has been handled, so lit() can be read on the next
        // line. The drop that follows has to put the highlight out again.
        QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        litDuring = target->lit();
        QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
    });
    // Offscreen the toolkit's drag ends at once; the test dropped while it ran.
    QVERIFY(started);
    QCOMPARE(draggedDuring, u"lead-101"_s);
    QVERIFY(litDuring);
    QVERIFY(!target->lit());
    QTRY_COMPARE(f.server.requestsTo("POST", path).size(), 1);
    // The body names only the target stage; the lead's id is in the path.
    QCOMPARE(*f.server.requestsTo("POST", path).first().json, json::value({{"stage_id", 13}}));
    QTRY_COMPARE(f.loads(), 2);
    if (refused) {
        QTRY_COMPARE(noticeText(), u"Giai đoạn đã khoá"_s);
        QVERIFY(noticeIsError());
    } else {
        QTRY_COMPARE(noticeText(), u"Đã chuyển \"Đoàn Vingroup\" sang Chốt."_s);
        QVERIFY(!noticeIsError());
    }
    QVERIFY(list->draggingIdentity().isEmpty());
    // A second move or an extra board read would arrive late, so the counts are taken again after
    // a round trip.
    roundTrip(f);
    QCOMPARE(f.loads(), 2);
    QCOMPARE(f.server.requestsTo("POST", path).size(), 1);
}

void LeadBoardPageTest::ownColumnAndForeignDropsAreRefused()
{
    BoardFixture f;
    f.server.expectUnscripted(false);
    BoardCardList *list = f.cards(u"stage-11"_s);
    BoardColumn *own = f.column(u"stage-11"_s);
    BoardColumn *other = f.column(u"stage-13"_s);
    // Null data is refused like any other drag that is not this board's.
    QVERIFY(!own->acceptedLead(nullptr));
    // Builds drag data by hand. A null token leaves the token format out altogether, while any
    // other token, even a wrong one, is set, so both cases can be tried. Each result is a
    // temporary that lives to the end of its statement, long enough for the acceptedLead() call it
    // is passed to.
    const auto mimeOf = [](const QByteArray &lead, const QByteArray &token) {
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(kBoardLeadMime), lead);
        if (!token.isNull())
            mime->setData(QString::fromLatin1(kBoardTokenMime), token);
        return std::unique_ptr<QMimeData>(mime);
    };
    const QByteArray token = list->boardToken();
    QVERIFY(!token.isEmpty());
    // The same lead and token are refused by stage 11, which already holds the lead, and accepted
    // by stage 13, so the stage alone decides here.
    QVERIFY(!own->acceptedLead(mimeOf(leadText(101, 11), token).get()));
    QVERIFY(other->acceptedLead(mimeOf(leadText(101, 11), token).get()));
    // Another program's drag carries no token of this board, or another one.
    QVERIFY(!other->acceptedLead(mimeOf(leadText(101, 11), {}).get()));
    QVERIFY(!other->acceptedLead(mimeOf(leadText(101, 11), "{other}").get()));
    // A matching token is not enough: the lead must also parse.
    QVERIFY(!other->acceptedLead(mimeOf("not json", token).get()));
    // The text is the same JSON that was accepted above, but without the board's own format it is
    // refused.
    QMimeData text;
    text.setText(QString::fromUtf8(leadText(101, 11)));
    QVERIFY(!other->acceptedLead(&text));

    // Dropped on its own column: nothing lights, nothing is sent.
    bool litOwn = true;
    f.dragCard(u"stage-11"_s, 0, [&](QDrag *drag) {
        QDragEnterEvent enter(own->rect().center(), Qt::MoveAction, drag->mimeData(),
                              Qt::LeftButton, {});
        QApplication::sendEvent(own, &enter);
        litOwn = own->lit() || enter.isAccepted();
        // Qt would not deliver a drop after a refused enter. Sending it anyway checks that the
        // drop handler refuses the lead by itself.
        QDropEvent drop(own->rect().center(), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(own, &drop);
    });
    QVERIFY(!litOwn);
    roundTrip(f);
    QCOMPARE(f.server.requests().size(), 2); // the board's and the round trip's
}

void LeadBoardPageTest::lostMoveAnswerLoadsTheBoardAgain_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("acted, then dropped") << true;
    QTest::newRow("unreadable answer") << false;
}

// The move may have been done: the board says so, holds its columns until the board read
// after it answered, then shows where the server holds the lead; the move went once.
void LeadBoardPageTest::lostMoveAnswerLoadsTheBoardAgain()
{
    QFETCH(bool, dropped);
    // Built without waiting, so that boardFor is in place for read 1 and the numbering of the
    // reads holds.
    BoardFixture f(kBoardRights, false);
    int reads = 0;
    f.boardFor = [&reads](const RecordedRequest &) {
        if (++reads == 1)
            return Reply::ok(boardAnswer());
        // From the second read on, lead 101 stands under stage 12, as if the move had been done.
        // Read 2 is held back so that the time between the lost answer and the fresh board can be
        // observed.
        json::object moved = boardAnswer();
        json::array &stages = moved["stages"].as_array();
        // The lead is copied out before the erase, which would otherwise destroy it.
        json::value lead = stages[0].as_object()["leads"].as_array()[0];
        lead.as_object()["stage_id"] = 12;
        stages[0].as_object()["leads"].as_array().erase(
            stages[0].as_object()["leads"].as_array().begin());
        stages[1].as_object()["leads"].as_array().push_back(lead);
        return reads == 2 ? Reply::ok(moved).held() : Reply::ok(moved);
    };
    QTRY_COMPARE(f.page->columns().size(), 3);
    const QString path = u"/api/v1/crm/pipeline/leads/101/stage"_s;
    // Two ways to lose the answer: the connection drops with no answer, or a page of HTML comes
    // where JSON is expected. In neither case can the page know whether the lead was moved.
    f.server.on("POST", path,
                dropped ? Reply::ok(json::object()).dropBeforeAnswer()
                        : Reply::raw("<html><body>502 Bad Gateway</body></html>", "text/html"));
    BoardCardList *list = f.cards(u"stage-11"_s);
    QTest::mouseClick(list, Qt::LeftButton, {}, list->menuRect(0).center());
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = f.page->findChild<QMenu *>(u"boardMoveMenu"_s)) && menu->isVisible());
    QAction *quote = menu->findChild<QAction *>(u"moveTo-12"_s);
    QVERIFY(quote);
    // The entry is looked up first and triggered after the close. Even a menu that deletes itself
    // on closing does so through the event loop, so the action still exists on the next line.
    menu->close();
    quote->trigger();
    QTRY_VERIFY(noticeText().contains(u"có thể đã được lưu"_s));
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.loads(), 2);
    // Until the held read is answered the columns stay on screen but disabled, so no further move
    // can start from a board that may be out of date.
    QVERIFY(!f.column(u"stage-12"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(f.cards(u"stage-12"_s)->cards().size(), 1);
    QTRY_VERIFY(f.column(u"stage-12"_s)->isEnabled());
    QCOMPARE(f.cards(u"stage-11"_s)->cards().size(), 1);
    QCOMPARE(f.server.requestsTo("POST", path).size(), 1);
}

// The menu lists every stage of the board in order, with the lead's own stage disabled. Entry 1 is
// stage 12, so the POST must carry stage_id 12.
void LeadBoardPageTest::moveMenu()
{
    BoardFixture f;
    const QString path = u"/api/v1/crm/pipeline/leads/101/stage"_s;
    f.server.on("POST", path, Reply::ok(json::object()));
    BoardCardList *list = f.cards(u"stage-11"_s);
    QTest::mouseClick(list, Qt::LeftButton, {}, list->menuRect(0).center());
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = f.page->findChild<QMenu *>(u"boardMoveMenu"_s)) && menu->isVisible());
    QStringList texts;
    QList<bool> enabled;
    for (QAction *a : menu->actions()) {
        texts << a->text();
        enabled << a->isEnabled();
    }
    QCOMPARE(texts,
             (QStringList{u"Chuyển sang Mới"_s, u"Chuyển sang Báo giá"_s, u"Chuyển sang Chốt"_s}));
    QCOMPARE(enabled, (QList<bool>{false, true, true}));
    menu->actions().at(1)->trigger();
    QTRY_COMPARE(f.server.requestsTo("POST", path).size(), 1);
    QCOMPARE(*f.server.requestsTo("POST", path).first().json, json::value({{"stage_id", 12}}));
    QTRY_COMPARE(f.loads(), 2);
    // The click on the menu button must not count as a click on the card, which would have read
    // the lead.
    QVERIFY(f.server.requestsTo("GET", u"/api/v1/crm/pipeline/leads/101"_s).isEmpty());
}

// Qt reads a single & in an action's text as a mnemonic mark and does not draw it. The comparison
// is therefore made on the caption as drawn, where the & of the stage's name must appear.
void LeadBoardPageTest::moveMenuShowsAStageNameAsItStands()
{
    BoardFixture f(kBoardRights, false);
    f.boardFor = [](const RecordedRequest &) {
        json::object board = boardAnswer();
        board["stages"].as_array()[1].as_object()["name"] = "Đàm phán & Chốt";
        return Reply::ok(board);
    };
    QTRY_COMPARE(f.page->columns().size(), 3);
    BoardCardList *list = f.cards(u"stage-11"_s);
    QVERIFY(list);
    QTest::mouseClick(list, Qt::LeftButton, {}, list->menuRect(0).center());
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = f.page->findChild<QMenu *>(u"boardMoveMenu"_s)) && menu->isVisible());
    QCOMPARE(drawnCaption(menu->actions().at(1)->text()), u"Chuyển sang Đàm phán & Chốt"_s);
    menu->close();
}

void LeadBoardPageTest::keyboardAndAccessibility()
{
    BoardFixture f;
    // The answer's content does not matter here, as only the request is counted; a failure is the
    // shortest one to script.
    f.server.on("GET", u"/api/v1/crm/pipeline/leads/102"_s, Reply::fail(u"x"_s));
    BoardCardList *list = f.cards(u"stage-11"_s);
    list->setFocus();
    // Taking the focus makes the first card current, so one press of Down reaches lead 102, and
    // Return then opens that one.
    QCOMPARE(list->current(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->current(), 1);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = f.page->findChild<QMenu *>(u"boardMoveMenu"_s)) && menu->isVisible());
    menu->close();
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(f.server.requestsTo("GET", u"/api/v1/crm/pipeline/leads/102"_s).size(), 1);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->childCount(), 2);
    // The name joins the card's title, company, value, assignee, follow-up time and tags with
    // commas. The value is taken from the card because it is formatted text.
    QCOMPARE(iface->child(0)->text(QAccessible::Name),
             u"Đoàn Vingroup, Vingroup, "_s + list->cards().at(0).value +
                 u", Nguyễn Thị Lan, 2026-12-20 09:30, VIP, Tết"_s);
    QCOMPARE(iface->child(0)->role(), QAccessible::ListItem);
    QVERIFY(iface->child(0)->state().focusable);
    QVERIFY(!f.column(u"stage-12"_s)
                 ->findChild<WebButton *>(u"boardAddLead"_s)
                 ->accessibleName()
                 .isEmpty());
}

// A screen-reader user moves a lead through the card's "Chuyển sang…" button and its menu,
// both in the tree.
void LeadBoardPageTest::moveButtonIsInTheTree()
{
    BoardFixture f;
    const QString path = u"/api/v1/crm/pipeline/leads/101/stage"_s;
    f.server.on("POST", path, Reply::ok(json::object()));
    BoardCardList *list = f.cards(u"stage-11"_s);
    QAccessibleInterface *card = QAccessible::queryAccessibleInterface(list)->child(0);
    QCOMPARE(card->childCount(), 1);
    QAccessibleInterface *move = card->child(0);
    QVERIFY(move);
    // Named after its card, as a row's button is: a reader tabbing through the buttons alone
    // hears which lead each one moves.
    QCOMPARE(move->text(QAccessible::Name), u"Chuyển sang…: Đoàn Vingroup"_s);
    QCOMPARE(
        QAccessible::queryAccessibleInterface(list)->child(1)->child(0)->text(QAccessible::Name),
        u"Chuyển sang…: Hội nghị FPT"_s);
    QCOMPARE(move->role(), QAccessible::ButtonMenu);
    QCOMPARE(move->parent(), card);
    QCOMPARE(card->indexOfChild(move), 0);
    // Accessible rectangles are in screen coordinates, while menuRect() is relative to the list,
    // hence the mapping.
    QCOMPARE(move->rect(),
             QRect(list->mapToGlobal(list->menuRect(0).topLeft()), list->menuRect(0).size()));
    QCOMPARE(move->childCount(), 0);

    QVERIFY(move->actionInterface());
    move->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = f.page->findChild<QMenu *>(u"boardMoveMenu"_s)) && menu->isVisible());
    QVERIFY(move->state().expanded);
    // The menu hangs under the button only while it is open: the button had no children before the
    // press and has one now.
    QCOMPARE(move->childCount(), 1);
    QAccessibleInterface *entries = move->child(0);
    QCOMPARE(entries->object(), menu);
    QCOMPARE(move->indexOfChild(entries), 0);
    QCOMPARE(entries->childCount(), 3);
    QAccessibleInterface *quote = entries->child(1);
    QCOMPARE(quote->text(QAccessible::Name), u"Chuyển sang Báo giá"_s);
    quote->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(f.server.requestsTo("POST", path).size(), 1);
    QCOMPARE(*f.server.requestsTo("POST", path).first().json, json::value({{"stage_id", 12}}));
}

// Without the edit right a lead can be opened and nothing more: no menu button, also none in the
// accessibility tree, no drag, no add button, and the Menu key opens nothing.
void LeadBoardPageTest::rightsWithoutEdit()
{
    BoardFixture f(QStringList{});
    f.server.on("GET", u"/api/v1/crm/pipeline/leads/101"_s, Reply::fail(u"x"_s));
    BoardCardList *list = f.cards(u"stage-11"_s);
    QVERIFY(list->menuRect(0).isEmpty());
    QCOMPARE(QAccessible::queryAccessibleInterface(list)->child(0)->childCount(), 0);
    QVERIFY(!f.dragCard(u"stage-11"_s, 0));
    QTest::mouseClick(list, Qt::LeftButton, {}, f.cardPoint(u"stage-11"_s, 0));
    QTRY_COMPARE(f.server.requestsTo("GET", u"/api/v1/crm/pipeline/leads/101"_s).size(), 1);
    for (BoardColumn *c : f.page->columns())
        QVERIFY(!c->findChild<WebButton *>(u"boardAddLead"_s)->isVisible());
    QTest::keyClick(list, Qt::Key_Menu);
    QVERIFY(!f.page->findChild<QMenu *>(u"boardMoveMenu"_s));
}

void LeadBoardPageTest::addReadsLookupsOnce_data()
{
    QTest::addColumn<bool>("canAssign");
    QTest::newRow("assign right") << true;
    QTest::newRow("no assign right") << false;
}

void LeadBoardPageTest::addReadsLookupsOnce()
{
    QFETCH(bool, canAssign);
    QStringList rights{u"pipeline.leads.create"_s};
    if (canAssign)
        rights << u"pipeline.leads.assign"_s;
    BoardFixture f(rights);
    f.server.on("GET", kLookups, Reply::ok(*parseJson(R"({
      "pipelines": [{"id": 1, "name": "Khách đoàn", "stages": [{"id": 11, "name": "Mới"},
                                                              {"id": 12, "name": "Báo giá"}]}],
      "staff": [{"id": 7, "name": "Lan"}], "sources": ["Website"]})")));
    // Round 1 reads the lookups and round 2 must reuse them, so the count after both is still 1.
    // Each form starts on the stage of the column whose button was pressed.
    for (int round = 1; round <= 2; ++round) {
        WebButton *add = f.column(u"stage-12"_s)->findChild<WebButton *>(u"boardAddLead"_s);
        pressButton(add, u"boardAddLead"_s);
        QDialog *form = nullptr;
        QTRY_VERIFY((form = f.dialog(u"leadForm"_s)));
        auto *stage = form->findChild<QComboBox *>(u"leadStage"_s);
        QVERIFY(stage);
        QCOMPARE(stage->currentText(), u"Báo giá"_s);
        // The assignee field is left out of the form altogether without the right, not just
        // hidden, since findChild() also finds hidden widgets.
        QCOMPARE(bool(form->findChild<QWidget *>(u"leadAssigned"_s)), canAssign);
        pressButton(form->findChild<QAbstractButton *>(u"leadFormCancel"_s), u"leadFormCancel"_s);
        // The first form has to be gone before the next round, or the lookup by name could return
        // the old one.
        QTRY_VERIFY(!f.dialog(u"leadForm"_s));
    }
    QCOMPARE(f.server.requestsTo("GET", kLookups).size(), 1);
    // Cancelling changes nothing, so the board is not read again.
    QCOMPARE(f.loads(), 1);
}

// Without lookups no form opens; the server's message is shown as an error notice and the three
// columns stay.
void LeadBoardPageTest::failedLookupsOpenNoForm()
{
    BoardFixture f;
    f.server.on("GET", kLookups, Reply::fail(u"Không đọc được danh mục"_s, 500));
    pressButton(f.column(u"stage-11"_s)->findChild<WebButton *>(u"boardAddLead"_s),
                u"boardAddLead"_s);
    QTRY_COMPARE(noticeText(), u"Không đọc được danh mục"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"leadForm"_s));
    QCOMPARE(f.page->columns().size(), 3);
}

// The lead's page opens even though its read fails, and Escape closes it. Nothing was changed
// there, so coming back must not load the board; the round trip gives a late load time to show up.
void LeadBoardPageTest::openReloadsOnlyOnChange()
{
    BoardFixture f;
    f.server.on("GET", u"/api/v1/crm/pipeline/leads/101"_s, Reply::fail(u"Không tìm thấy"_s));
    BoardCardList *list = f.cards(u"stage-11"_s);
    QTest::mouseClick(list, Qt::LeftButton, {}, f.cardPoint(u"stage-11"_s, 0));
    LeadDetailPage *detail = nullptr;
    QTRY_VERIFY((detail = f.stack->findChild<LeadDetailPage *>()));
    QTRY_COMPARE(f.server.requestsTo("GET", u"/api/v1/crm/pipeline/leads/101"_s).size(), 1);
    QTest::keyClick(detail, Qt::Key_Escape);
    QTRY_VERIFY(!f.stack->findChild<LeadDetailPage *>());
    roundTrip(f);
    QCOMPARE(f.loads(), 1);
}

void LeadBoardPageTest::badInputNeverCrashes()
{
    // The edit right is granted so that a move would be allowed; what stops it is the missing id
    // of the lead.
    BoardFixture f({u"pipeline.leads.edit"_s}, false);
    f.boardFor = [](const RecordedRequest &) {
        // Entries that are not objects are skipped: of three stages "rác" is dropped, leaving 2
        // columns, and of two leads the 7 is dropped, leaving 1 card. The pipeline id "x" is read
        // as 0, and a null list of leads gives an empty column.
        return Reply::ok(*parseJson(R"({"pipeline": {"id": "x"}, "pipelines": "no",
          "stages": [{"name": "Không mã", "count": "?", "leads": [{"name": "Không mã lead",
                      "tags": [{"name": 5}], "value": "abc"}, 7]},
                     {"id": 4, "name": "Bốn", "leads": null}, "rác"]})"));
    };
    QTRY_COMPARE(f.page->columns().size(), 2);
    QCOMPARE(f.page->chosenPipelineId(), 0);
    BoardColumn *odd = f.page->columns().at(0);
    QCOMPARE(odd->cards()->cards().size(), 1);
    BoardCardList *list = odd->cards();
    // A lead without an id is neither opened nor moved.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->cardRect(0).center() - QPoint(40, 0));
    // The result of dragCard() is not checked, because only the requests matter: whether or not a
    // drag starts, no move may be sent.
    f.dragCard(odd->objectName(), 0, [&](QDrag *drag) {
        BoardColumn *four = f.page->columns().at(1);
        QDragEnterEvent enter(four->rect().center(), Qt::MoveAction, drag->mimeData(),
                              Qt::LeftButton, {});
        QApplication::sendEvent(four, &enter);
        QDropEvent drop(four->rect().center(), Qt::MoveAction, drag->mimeData(), Qt::LeftButton,
                        {});
        QApplication::sendEvent(four, &drop);
    });
    roundTrip(f);
    QCOMPARE(f.server.requests().size(), 2); // the board's and the round trip's

    f.boardFor = [](const RecordedRequest &) {
        // An answer with no stages at all is an empty board, not a failure, so the columns go away
        // and no error shows.
        return Reply::ok(json::object{{"pipeline", json::object{{"id", 3}}}});
    };
    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_COMPARE(f.page->columns().size(), 0);
    QVERIFY(!f.boardError());
}

// A reload must keep the column widgets and update them in place; building them anew would throw
// the user back to the top of a long column.
void LeadBoardPageTest::reloadKeepsColumnsAndScroll()
{
    BoardFixture f;
    json::object many = boardAnswer();
    json::array &leads = many["stages"].as_array()[0].as_object()["leads"].as_array();
    // Adds 40 copies of lead 101 with the ids 500 to 539; with the two leads already there that
    // makes 42 cards.
    for (int i = 0; i < 40; ++i) {
        json::object lead = leads.at(0).as_object();
        lead["id"] = 500 + i;
        leads.push_back(lead);
    }
    f.boardFor = [many](const RecordedRequest &) { return Reply::ok(many); };
    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_COMPARE(f.cards(u"stage-11"_s)->cards().size(), 42);
    BoardColumn *first = f.column(u"stage-11"_s);
    // A scroll bar clamps its value to its range, so the 200 set below would be cut short if the
    // cards were not laid out yet.
    QTRY_VERIFY(first->scroller()->verticalScrollBar()->maximum() > 200);
    first->scroller()->verticalScrollBar()->setValue(200);
    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_COMPARE(f.loads(), 3);
    // loads() already counts the third read when the server receives it. The round trip gives its
    // answer time to reach the page before the column and its scroll position are compared.
    roundTrip(f);
    // Compares pointers: the same widget must still serve stage 11.
    QCOMPARE(f.column(u"stage-11"_s), first);
    QCOMPARE(first->scroller()->verticalScrollBar()->value(), 200);
}

QTEST_MAIN(LeadBoardPageTest)
#include "lead_board_page_test.moc"
