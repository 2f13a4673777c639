/*
 * Drives the restaurant order board page against a test server and checks both what is drawn and
 * which requests go out. A test first queues answers on the server, then opens the page on a page
 * stack, waits for the board, taps widgets by object name and inspects the recorded requests.
 * Loading and opening run as coroutines, so results are awaited with QTRY macros, and held answers
 * freeze a request midway to show the state in between. Answers must be registered before the page
 * is opened, because opening starts the first load.
 */
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "modules/restaurant/pos/pos_order_page.h"
#include "modules/restaurant/pos/pos_page.h"
#include "modules/restaurant/pos/pos_table_tile.h"
#include "modules/restaurant/restaurant_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// These paths serve both to register an answer and to count the requests that arrived, so the two
// uses must stay the same string.
const QString kBoard = u"/api/v1/restaurant/orders/board"_s;
const QString kOpen = u"/api/v1/restaurant/orders/open"_s;
const QString kManage = u"restaurant.orders.manage"_s;

// Finishes at once with false, without waiting on anything. The fixture hands it to ApiClient as
// its last callback.
QCoro::Task<bool> posNoRefresh()
{
    co_return false;
}

// An empty info object stands for a table with neither order nor reservation. The id also makes
// the name, so 2 gives "Bàn 2".
json::object posTable(qint64 id, const char *status, json::object info = {})
{
    return {{"id", id},
            {"name", "Bàn " + std::to_string(id)},
            {"capacity", 4},
            {"status", status},
            {"info", std::move(info)}};
}

// The three tables differ on purpose: free, occupied with both an order and a reservation, and a
// status the page does not know. The takeaway has an empty walkin_name, so its title has to fall
// back to a general text. Changing these values breaks the expected texts in several tests.
json::object posBoardAnswer(qint64 current, json::array outlets)
{
    return {
        {"outlets", std::move(outlets)},
        {"currentOutlet", current},
        {"areas",
         json::array{json::object{
             {"name", "Tầng trệt"},
             {"tables",
              json::array{posTable(1, "available"),
                          posTable(2, "occupied",
                                   {{"order", {{"id", 41}, {"guest_name", "Anh Minh"}}},
                                    {"reservation", {{"time", "19:00"}, {"guest_name", "Lan"}}}}),
                          posTable(3, "waiting")}}}}},
        {"openTakeaway",
         json::array{
             json::object{{"id", 52}, {"walkin_name", ""}, {"created_at", "2026-12-15 11:02"}}}}};
}

json::array oneOutlet()
{
    return {json::object{{"id", 3}, {"name", "Nhà hàng Sen"}}};
}

// The second id is a string while the first is a number, so the page has to read both forms;
// choosing the bar must still ask for outlet_id=4.
json::array twoOutlets()
{
    return {json::object{{"id", 3}, {"name", "Nhà hàng Sen"}},
            json::object{{"id", "4"}, {"name", "Quầy bar hồ bơi"}}};
}

// Member order matters: members are built from top to bottom, with api needing the server's
// address and repo needing api. They are destroyed in reverse, so the stack goes before the repo,
// client and server.
struct PosFixture {
    explicit PosFixture(QStringList permissions = {kManage})
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return posNoRefresh(); }),
          repo(api), permissions(std::move(permissions))
    {
        stack.resize(1366, 768);
        stack.setFirstPage(new QWidget);
        stack.show();
    }

    PosPage *open()
    {
        // The push is started but not awaited, so the page is returned before its board has
        // loaded. Tests have to wait for a widget before they touch it.
        page = new PosPage(ModuleContext({}, permissions), u"admin/restaurant/orders"_s, repo);
        runDetached(push(&stack, page));
        return page;
    }
    static QCoro::Task<> push(PageStack *stack, QWidget *page) { co_await stack->push(page); }

    // Searches by object name and skips hidden matches, since findChildren returns those too. It
    // returns null when nothing visible matches, which lets tests wait for a widget or assert that
    // it is absent.
    template<typename T = QWidget>
    T *shown(const QString &name) const
    {
        for (T *w : page->findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Looks at the topmost pushed page only, and gives null both for an empty stack and for a page
    // of another type.
    PosOrderPage *orderPage() const
    {
        const QList<QWidget *> pushed = stack.pushedPages();
        return pushed.isEmpty() ? nullptr : qobject_cast<PosOrderPage *>(pushed.last());
    }
    void tap(const QString &name) { pressButton(shown<QAbstractButton>(name), name); }

    TestServer server;
    ApiClient api;
    RestaurantRepository repo;
    QStringList permissions;
    PageStack stack;
    QPointer<PosPage> page;
};

// The order screen's own load, answered so that it shows and can be closed.
void answerOrderDetail(TestServer &server, qint64 orderId)
{
    server.on("GET", u"/api/v1/restaurant/orders/"_s + QString::number(orderId),
              Reply::ok(json::object{{"order", {{"status", "open"}}}, {"items", json::array{}}}));
}

} // namespace

class PosPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and data row, so a notice left by one does not
    // show up in the next one's noticeText().
    void cleanup() { hideSnack(); }
    void boardShowsAreasAndTakeaways();
    void headerControls_data();
    void headerControls();
    void noOutletAsksForOne();
    void loadFailureShowsMessage();
    void tileOpensOrderAndBoardReloads();
    void secondTapWhileOpeningSendsNothing();
    void answerWithoutOrderOpensNothing();
    void refusedOpenIsPlainNotice();
    void unreadableOpenAnswerIsANotice();
    void withoutKeyOnlyOpenOrdersOpen();
    void resumeTakeawayAskNothing();
    void answerForLeftOutletIsDropped();
};

void PosPageTest::boardShowsAreasAndTakeaways()
{
    PosFixture f;
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, oneOutlet())));
    f.open();
    QTRY_VERIFY(f.shown(u"areaCard"_s));
    // The first load names no outlet; the page takes the one the answer gives as currentOutlet.
    QVERIFY(!f.server.last().query.size());

    auto *free = f.shown<PosTableTile>(u"posTile_1"_s);
    auto *busy = f.shown<PosTableTile>(u"posTile_2"_s);
    auto *odd = f.shown<PosTableTile>(u"posTile_3"_s);
    QVERIFY(free && busy && odd);
    QCOMPARE(free->frameColor(), QColor(0x28, 0xA7, 0x45));
    QCOMPARE(busy->frameColor(), QColor(0xDC, 0x35, 0x45));
    // An unknown status keeps its own text, in grey.
    QCOMPARE(odd->frameColor(), QColor(0x6C, 0x75, 0x7D));
    QCOMPARE(odd->findChild<QLabel *>(u"posTileStatus"_s)->text(), u"waiting"_s);
    // Order and reservation: only the order's line.
    QCOMPARE(busy->findChild<QLabel *>(u"posTileInfo"_s)->toolTip(), u"#41 Anh Minh"_s);
    QVERIFY(!free->findChild<QLabel *>(u"posTileInfo"_s));

    auto *takeaway = f.shown<QLabel>(u"takeawayTitle"_s);
    QVERIFY(takeaway);
    QCOMPARE(takeaway->text(), u"#52 — Khách vãng lai"_s);
}

void PosPageTest::headerControls_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("twoOutlets");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<bool>("dropdown");
    QTest::addColumn<bool>("takeaway");

    QTest::newRow("one outlet, with key") << true << false << qint64(3) << false << true;
    QTest::newRow("two outlets, with key") << true << true << qint64(3) << true << true;
    QTest::newRow("without key") << false << true << qint64(3) << true << false;
    // With current 0 there is no outlet to open an order for, so the takeaway button is missing
    // although the permission is there. The areas are still drawn. By contrast, the dropdown
    // depends on the number of outlets and not on the permission, as the row above shows.
    QTest::newRow("server named no outlet") << true << false << qint64(0) << false << false;
}

void PosPageTest::headerControls()
{
    QFETCH(bool, manage);
    QFETCH(bool, twoOutlets);
    QFETCH(qint64, current);
    QFETCH(bool, dropdown);
    QFETCH(bool, takeaway);
    PosFixture f(manage ? QStringList{kManage} : QStringList{});
    // The fetched bool hides the function of the same name, hence the :: in front of the call.
    f.server.on("GET", kBoard,
                Reply::ok(posBoardAnswer(current, twoOutlets ? ::twoOutlets() : oneOutlet())));
    f.open();
    QTRY_VERIFY(f.shown(u"areaCard"_s));
    QCOMPARE(f.shown(u"outletDropdown"_s) != nullptr, dropdown);
    QCOMPARE(f.shown(u"newTakeawayButton"_s) != nullptr, takeaway);
}

// No outlets and current 0 give the prompt alone. One outlet with current 0, as in headerControls,
// still draws the areas.
void PosPageTest::noOutletAsksForOne()
{
    PosFixture f;
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(0, {})));
    f.open();
    QTRY_VERIFY(f.shown(u"noOutletText"_s));
    QVERIFY(!f.shown(u"areaCard"_s));
    QVERIFY(!f.shown(u"takeawayCard"_s));
}

void PosPageTest::loadFailureShowsMessage()
{
    PosFixture f;
    f.server.on("GET", kBoard, Reply::fail(u"Không có quyền"_s, 403));
    f.open();
    QTRY_VERIFY(f.shown<QLabel>(u"errorText"_s));
    QCOMPARE(f.shown<QLabel>(u"errorText"_s)->text(), u"Không có quyền"_s);
    QVERIFY(!f.shown(u"loadingSpinner"_s));
}

void PosPageTest::tileOpensOrderAndBoardReloads()
{
    PosFixture f;
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, twoOutlets())));
    // The reload waits, so that the old board can be seen standing meanwhile.
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, twoOutlets())).held());
    f.server.on("POST", kOpen, Reply::ok(json::object{{"order_id", 77}}));
    answerOrderDetail(f.server, 77);
    f.open();
    QTRY_VERIFY(f.shown(u"posTile_1"_s));

    f.tap(u"posTile_1"_s);
    QTRY_VERIFY(f.orderPage());
    // value(0) yields a default request if none was recorded, so a missing request fails the
    // comparison below instead of reading out of range.
    const RecordedRequest open = f.server.requestsTo("POST", kOpen).value(0);
    QCOMPARE(open.bodyText(), uR"({"outlet_id":3,"table_id":1})"_s);
    // The board stays busy for as long as the order screen is open, not just until the server has
    // answered.
    QVERIFY(f.page->isBusy());

    // Waits for the order's own load to finish before going back, so that closing happens from a
    // settled screen.
    QTRY_VERIFY(f.orderPage()->findChild<QLabel *>(u"orderStatus"_s));
    pressButton(f.orderPage()->findChild<QAbstractButton *>(u"appBarBack"_s), u"appBarBack"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requestsTo("GET", kBoard).size(), 2);
    // The reload names the adopted outlet and keeps the old board on screen.
    QCOMPARE(f.server.requestsTo("GET", kBoard).at(1).queryValue(u"outlet_id"_s), u"3"_s);
    // findChild accepts a hidden widget too. This proves that the tile was not removed, whether or
    // not the page is visible at this moment.
    QVERIFY(f.page->findChild<QWidget *>(u"posTile_1"_s));
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    f.server.release();
    QTRY_VERIFY(!f.page->isBusy());
    QTRY_VERIFY(f.shown(u"posTile_1"_s)); // drawn again by the reload
}

void PosPageTest::secondTapWhileOpeningSendsNothing()
{
    PosFixture f;
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, oneOutlet())));
    // Order id 0 means that no order screen opens after the release, so the page becomes idle
    // again by itself.
    f.server.on("POST", kOpen, Reply::ok(json::object{{"order_id", 0}}).held());
    f.open();
    QTRY_VERIFY(f.shown(u"posTile_1"_s));
    f.tap(u"posTile_1"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.shown(u"newTakeawayButton"_s)->isEnabled());
    // The other tiles are held too: a tap on one does nothing.
    QVERIFY(!f.shown(u"posTile_2"_s)->isEnabled());
    QTest::mouseClick(f.shown<QAbstractButton>(u"posTile_2"_s), Qt::LeftButton);
    f.server.release();
    QTRY_VERIFY(!f.page->isBusy());
    // Counted after the page is idle again, so a request sent on release would be included.
    QCOMPARE(f.server.requestsTo("POST", kOpen).size(), 1);
    QVERIFY(f.shown(u"newTakeawayButton"_s)->isEnabled());
}

void PosPageTest::answerWithoutOrderOpensNothing()
{
    PosFixture f;
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, oneOutlet())));
    f.server.on("POST", kOpen, Reply::ok());
    f.open();
    QTRY_VERIFY(f.shown(u"newTakeawayButton"_s));
    f.tap(u"newTakeawayButton"_s);
    // Waiting for the request first keeps the idle check below from passing before the tap has had
    // its effect. A takeaway is sent as table_id 0.
    QTRY_COMPARE(f.server.requestsTo("POST", kOpen).size(), 1);
    QCOMPARE(f.server.last().bodyText(), uR"({"outlet_id":3,"table_id":0})"_s);
    QTRY_VERIFY(!f.page->isBusy());
    QVERIFY(!f.orderPage());
    QCOMPARE(noticeText(), QString());
    // An answer without an order is passed over silently: no notice and no reload, so the first
    // load stays the only one.
    QCOMPARE(f.server.requestsTo("GET", kBoard).size(), 1);
}

void PosPageTest::refusedOpenIsPlainNotice()
{
    PosFixture f;
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, oneOutlet())));
    f.server.on("POST", kOpen, Reply::fail(u"Bàn đang dọn"_s));
    f.open();
    QTRY_VERIFY(f.shown(u"posTile_1"_s));
    f.tap(u"posTile_1"_s);
    QTRY_COMPARE(noticeText(), u"Bàn đang dọn"_s);
    // A refusal with a message from the server is shown as an ordinary notice, not in the error
    // style.
    QVERIFY(!noticeIsError());
    QVERIFY(!f.page->isBusy());
    QTRY_VERIFY(f.shown(u"posTile_1"_s)); // drawn again by the reload
}

// An order answer of the wrong shape is reported like any failure: no crash, no order screen,
// and the board usable again.
void PosPageTest::unreadableOpenAnswerIsANotice()
{
    PosFixture f;
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, oneOutlet())));
    // An array where an object with order_id is expected.
    f.server.on("POST", kOpen, Reply::ok(json::array{1, 2}));
    f.open();
    QTRY_VERIFY(f.shown(u"posTile_1"_s));
    f.tap(u"posTile_1"_s);
    QTRY_VERIFY(!noticeText().isEmpty());
    QTRY_VERIFY(!f.page->isBusy());
    QVERIFY(!f.orderPage());
    QTRY_VERIFY(f.shown(u"posTile_1"_s)); // drawn again by the reload
}

void PosPageTest::withoutKeyOnlyOpenOrdersOpen()
{
    // Without the permission, tile 2 still opens because its info holds order 41. Tiles 1 and 3
    // have no order and must stay silent.
    PosFixture f(QStringList{});
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, oneOutlet())));
    f.server.on("POST", kOpen, Reply::ok(json::object{{"order_id", 41}}));
    answerOrderDetail(f.server, 41);
    f.open();
    QTRY_VERIFY(f.shown(u"posTile_1"_s));
    // A free table would make the server open a new order.
    QTest::mouseClick(f.shown(u"posTile_1"_s), Qt::LeftButton);
    QTest::mouseClick(f.shown(u"posTile_3"_s), Qt::LeftButton);
    QVERIFY(f.server.requestsTo("POST", kOpen).isEmpty());
    f.tap(u"posTile_2"_s);
    QTRY_VERIFY(f.orderPage());
    // One request in total, so a late one from the two earlier clicks would show up here as well.
    QCOMPARE(f.server.requestsTo("POST", kOpen).size(), 1);
}

void PosPageTest::resumeTakeawayAskNothing()
{
    PosFixture f(QStringList{});
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, oneOutlet())));
    answerOrderDetail(f.server, 52);
    f.open();
    QTRY_VERIFY(f.shown(u"takeawayResume_52"_s));
    f.tap(u"takeawayResume_52"_s);
    QTRY_VERIFY(f.orderPage());
    // The takeaway already has its id, 52, so the order screen opens straight from it without
    // asking the server to open an order.
    QVERIFY(f.server.requestsTo("POST", kOpen).isEmpty());
    f.stack.close(f.orderPage());
    QTRY_COMPARE(f.server.requestsTo("GET", kBoard).size(), 2);
}

// Load 1 adopts outlet 3, load 2 asks for outlet 4 and is held, load 3 asks for outlet 3 and is
// answered. Releasing load 2 last must not switch the page to outlet 4.
void PosPageTest::answerForLeftOutletIsDropped()
{
    PosFixture f;
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, twoOutlets())));
    // The answer for outlet 4 comes after the one asked later for outlet 3.
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(4, twoOutlets())).held());
    f.server.on("GET", kBoard, Reply::ok(posBoardAnswer(3, twoOutlets())));
    f.open();
    QTRY_VERIFY(f.shown(u"outletDropdown"_s));
    chooseText(f.shown<QComboBox>(u"outletDropdown"_s), u"outletDropdown"_s, u"Quầy bar hồ bơi"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requestsTo("GET", kBoard).at(1).queryValue(u"outlet_id"_s), u"4"_s);
    chooseText(f.shown<QComboBox>(u"outletDropdown"_s), u"outletDropdown"_s, u"Nhà hàng Sen"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kBoard).size(), 3);
    // The dropdown can be missing for a moment while the board is redrawn. The empty string then
    // stands in and the macro tries again, where a null pointer would crash.
    QTRY_COMPARE(f.shown<QComboBox>(u"outletDropdown"_s)
                     ? f.shown<QComboBox>(u"outletDropdown"_s)->currentText()
                     : QString(),
                 u"Nhà hàng Sen"_s);
    f.server.release();
    // Waits until no answer is outstanding, so the late one has arrived before the outlet is
    // checked. Without this the checks could pass too early.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.page->outletId(), 3);
    QCOMPARE(f.shown<QComboBox>(u"outletDropdown"_s)->currentText(), u"Nhà hàng Sen"_s);
}

// The .moc include below is needed because the Q_OBJECT class is declared in this source file
// itself.
QTEST_MAIN(PosPageTest)
#include "pos_page_test.moc"
