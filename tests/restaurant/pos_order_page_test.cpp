/*
 * Opens the order page for order 5 against a scripted server and checks the figures, which actions
 * are offered, the request bodies and what follows success, refusal or a lost answer. OrderFixture
 * owns the server, client, repository and window; a test registers its POST answers, calls open(),
 * which waits until the order is drawn, then taps widgets found by object name. loads() and
 * posts() read the server's record: one load after opening, a second when an action made the page
 * reload. Notices live outside the fixture, so the test class clears them between tests.
 */
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/pos/pos_dialogs.h"
#include "modules/restaurant/pos/pos_order_page.h"
#include "modules/restaurant/restaurant_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The 5 here must match the id given to PosOrderPage in the fixture and in the paths of the tests.
const QString kOrder = u"/api/v1/restaurant/orders/5"_s;
const QString kOrders = u"restaurant.orders.manage"_s;
const QString kVoid = u"restaurant.order_void.manage"_s;
const QString kDiscount = u"restaurant.discount.manage"_s;

// Handed to ApiClient as its last callback; it ends at once with false and sends nothing, so it
// adds no traffic to the server's record.
QCoro::Task<bool> orderNoRefresh()
{
    co_return false;
}

// A plain line: one piece, no options, discount or note, neither voided nor billed. Callers change
// only the fields their case is about.
json::object orderItem(qint64 id, const char *name, double price, const char *kitchen)
{
    return {{"id", id},
            {"name_snapshot", name},
            {"qty", 1},
            {"price_snapshot", price},
            {"options", json::array{}},
            {"line_discount_amount", 0},
            {"notes", ""},
            {"kitchen_status", kitchen},
            {"is_voided", 0},
            {"bill_id", nullptr}};
}

// Five items: new with options, note and discount; preparing without qty; voided; billed;
// an unknown kitchen status.
json::object orderDetailAnswer(const char *status = "open",
                               json::object table = {{"name", "Bàn 2"}})
{
    // Unit price is 120 + 15 + 0 = 135, and the line total 2 × 135 − 25 = 245. The free option
    // stays in the list to show that it is still printed.
    json::object pho = orderItem(11, "Phở bò tái", 120, "new");
    pho["qty"] = 2;
    pho["options"] = json::array{
        json::object{{"option_name_snapshot", "Thêm bò"}, {"price_delta_snapshot", 15}},
        json::object{{"option_name_snapshot", "Không hành"}, {"price_delta_snapshot", 0}}};
    pho["line_discount_amount"] = 25;
    pho["notes"] = "Ít hành";
    json::object coffee = orderItem(12, "Cà phê sữa đá", 12.5, "preparing");
    // Removed, not set to zero: the missing key is the case under test.
    coffee.erase("qty");
    json::object bun = orderItem(13, "Bún chả Hà Nội", 50, "confirmed");
    bun["is_voided"] = 1;
    bun["voided_reason"] = "Khách đổi món";
    json::object tea = orderItem(14, "Trà đá", 30, "served");
    tea["qty"] = 3;
    tea["bill_id"] = 9;
    json::object cake = orderItem(15, "Bánh flan", 20, "cooking");
    // menuData is keyed by dish id as text and has an entry for 101 only, so 102 opens without
    // options. unbilledCount is 3 because items 11, 12 and 15 are neither voided nor billed; the
    // page gets it as a separate field, so a test can set it apart from the items.
    return {
        {"order", {{"status", status}, {"walkin_name", ""}}},
        {"table", std::move(table)},
        {"outlet", {{"name", "Nhà hàng Sen"}}},
        {"items", json::array{pho, coffee, bun, tea, cake}},
        {"categories",
         json::array{json::object{
             {"name", "Món chính"},
             {"items",
              json::array{
                  json::object{{"id", 101}, {"name", "Phở bò tái"}, {"base_price", 65000}},
                  json::object{{"id", 102}, {"name", "Cà phê sữa đá"}, {"base_price", 29000}}}}}}},
        {"menuData",
         {{"101",
           {{"groups",
             json::array{json::object{
                 {"name", "Thêm"},
                 {"options",
                  json::array{
                      json::object{{"id", 501}, {"name", "Thêm bò"}, {"price_delta", 15000}},
                      json::object{
                          {"id", 502}, {"name", "Bớt bánh"}, {"price_delta", -5000}}}}}}}}}}},
        {"bills",
         json::array{json::object{
             {"bill_number", "B-0009"}, {"total", 90}, {"paid_amount", 0}, {"status", "open"}}}},
        {"unbilledCount", 3}};
}

struct OrderFixture {
    explicit OrderFixture(QStringList permissions = {kOrders, kVoid, kDiscount})
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return orderNoRefresh(); }),
          repo(api), permissions(std::move(permissions))
    {
        // Widgets count as visible only inside a shown window, and shown() looks for visible ones
        // only, so the stack is shown before any page is pushed. The empty first page is what
        // remains once the order page closes.
        stack.resize(1366, 768);
        stack.setFirstPage(new QWidget);
        stack.show();
    }
    ~OrderFixture()
    {
        // A dialog left open still has a coroutine waiting on it. Rejecting it lets that coroutine
        // finish here, before the members it uses are destroyed.
        for (QDialog *d : stack.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        // Their waits run on from the event loop: let them end while the window stands.
        QCoreApplication::sendPostedEvents();
    }

    // Opens order 5 and waits for its first answer.
    void open(json::object detail = orderDetailAnswer())
    {
        server.on("GET", kOrder, Reply::ok(std::move(detail)));
        page = new PosOrderPage(repo, ModuleContext({}, permissions), 5);
        // The push is a coroutine and the test is an ordinary function, so it is started detached
        // and its result is watched through the widgets.
        runDetached(push(&stack, page));
        // The status label appears with a loaded order only, so a test whose load fails cannot use
        // open().
        QTRY_VERIFY(shown(u"orderStatus"_s));
    }
    // Static, with pointers as parameters: the coroutine frame keeps its own copies and does not
    // depend on the fixture's this.
    static QCoro::Task<> push(PageStack *stack, QWidget *page) { co_await stack->push(page); }

    // Returns the first visible match, or null when the page is gone or nothing by that name is on
    // screen. findChildren also returns hidden widgets, hence the filter.
    template<typename T = QWidget>
    T *shown(const QString &name) const
    {
        if (!page)
            return nullptr;
        for (T *w : page->findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Dialogs are looked up from the stack, not the page, and closed ones are skipped, so null
    // also serves as the sign that a dialog has closed.
    template<typename T = QWidget>
    T *inDialog(const QString &name) const
    {
        for (QDialog *d : stack.findChildren<QDialog *>())
            if (d->isVisible())
                if (T *w = d->findChild<T *>(name))
                    return w;
        return nullptr;
    }
    void tap(const QString &name) { pressButton(shown<QAbstractButton>(name), name); }
    void tapInDialog(const QString &name) { pressButton(inDialog<QAbstractButton>(name), name); }
    // A press toggles the box, so ticking the same item twice clears it again.
    void tick(qint64 itemId)
    {
        const QString name = u"itemBox_"_s + QString::number(itemId);
        pressButton(shown<QAbstractButton>(name), name);
    }
    int loads() const { return int(server.requestsTo("GET", kOrder).size()); }
    // The tail starts after "orders", which covers both "/5/items" for the order and
    // "/items/12/void" for a single item.
    QList<RecordedRequest> posts(const QString &tail) const
    {
        return server.requestsTo("POST", u"/api/v1/restaurant/orders"_s + tail);
    }

    // Order matters: the client is built from the server's address and the repository from the
    // client. Destruction runs in reverse, so the stack and its pages go before the objects they
    // use.
    TestServer server;
    ApiClient api;
    RestaurantRepository repo;
    QStringList permissions;
    PageStack stack;
    // Becomes null when the page is deleted, which the cancel test waits for.
    QPointer<PosOrderPage> page;
};

} // namespace

class PosOrderPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test and each data row. A notice left over would otherwise
    // satisfy the next test's wait for its text.
    void cleanup() { hideSnack(); }
    void itemFigures_data();
    void itemFigures();
    void itemLines();
    void takeawayHeader();
    void gating_data();
    void gating();
    void itemActionsFollowItemState();
    void addItemBody_data();
    void addItemBody();
    void addItemClosedSendsNothing();
    void percentOverHundredRefused();
    void quantityAboveZero_data();
    void quantityAboveZero();
    void addItemThatMayHaveBeenSavedReloads();
    void actionWhileBusyIsDropped();
    void refusalKeepsTicks();
    void successReloadsAndClearsTicks();
    void voidAsksReason();
    void cancelClosesPage();
    void loadFailureShowsMessage();
};

void PosOrderPageTest::itemFigures_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("kitchen");
    QTest::addColumn<QString>("bill");

    QTest::newRow("options, quantity and discount")
        << 0 << u"2"_s << u"135"_s << u"245"_s << u"Chờ xác nhận"_s << QString();
    // Without a quantity the cell shows 0, yet the total counts one piece: 12.5 rounds up to 13 in
    // both money columns.
    QTest::newRow("no qty counts one piece, halves round up")
        << 1 << u"0"_s << u"13"_s << u"13"_s << u"Đang làm"_s << QString();
    QTest::newRow("voided still shows figures")
        << 2 << u"1"_s << u"50"_s << u"50"_s << u"Đã xác nhận"_s << QString();
    // 3 × 30 = 90, and bill_id 9 shows as "#9".
    QTest::newRow("billed") << 3 << u"3"_s << u"30"_s << u"90"_s << u"Đã lên"_s << u"#9"_s;
    // A status the page does not know is shown as it came, not blanked.
    QTest::newRow("unknown kitchen status")
        << 4 << u"1"_s << u"20"_s << u"20"_s << u"cooking"_s << QString();
}

void PosOrderPageTest::itemFigures()
{
    QFETCH(int, row);
    QFETCH(QString, qty);
    QFETCH(QString, unit);
    QFETCH(QString, total);
    QFETCH(QString, kitchen);
    QFETCH(QString, bill);
    OrderFixture f;
    f.open();
    auto *table = f.shown<WebTable>(u"itemsTable"_s);
    QVERIFY(table);
    // The row index follows the item order in orderDetailAnswer(). Column 0 is a composed cell,
    // which itemLines() checks.
    QCOMPARE(table->cellText(row, 1), qty);
    QCOMPARE(table->cellText(row, 2), unit);
    QCOMPARE(table->cellText(row, 3), total);
    QCOMPARE(table->cellText(row, 4), kitchen);
    QCOMPARE(table->cellText(row, 5), bill);
}

void PosOrderPageTest::itemLines()
{
    OrderFixture f;
    f.open();
    auto *table = f.shown<WebTable>(u"itemsTable"_s);
    QWidget *pho = table->cellWidget(0, 0);
    QStringList options;
    for (QLabel *l : pho->findChildren<QLabel *>(u"itemOption"_s))
        options << l->text();
    // Options are listed by name alone, with no price beside them, the free one included.
    QCOMPARE(options, (QStringList{u"+ Thêm bò"_s, u"+ Không hành"_s}));
    QCOMPARE(pho->findChild<QLabel *>(u"itemNote"_s)->text(), u"📝 Ít hành"_s);
    QCOMPARE(pho->findChild<QLabel *>(u"itemDiscount"_s)->text(), u"-25"_s);
    QVERIFY(!pho->findChild<QLabel *>(u"itemName"_s)->font().strikeOut());

    QWidget *bun = table->cellWidget(2, 0);
    QVERIFY(bun->findChild<QLabel *>(u"itemName"_s)->font().strikeOut());
    QCOMPARE(bun->findChild<QLabel *>(u"itemVoidReason"_s)->text(), u"Đã hủy: Khách đổi món"_s);
    // Voided and billed lines carry no tick box, so they cannot be picked for a split bill.
    QVERIFY(!bun->findChild<QCheckBox *>());
    QVERIFY(!table->cellWidget(3, 0)->findChild<QCheckBox *>());

    QCOMPARE(f.shown<WebTable>(u"billsTable"_s)->cellText(0, 0), u"B-0009"_s);
    QCOMPARE(f.shown<QLabel>(u"orderTable"_s)->text(), u"Bàn: Bàn 2"_s);
    // The answer holds an empty walk-in name, which gives no label at all.
    QVERIFY(!f.shown(u"orderGuest"_s));
}

void PosOrderPageTest::takeawayHeader()
{
    OrderFixture f;
    // The empty braces make an empty table object, and an order without a table name is titled as
    // takeaway.
    json::object detail = orderDetailAnswer("open", {});
    detail["order"].as_object()["walkin_name"] = "Chị Hoa";
    detail["bills"] = json::array{};
    f.open(detail);
    QCOMPARE(f.shown<QLabel>(u"orderTable"_s)->text(), u"Bàn: Mang về"_s);
    QCOMPARE(f.shown<QLabel>(u"orderGuest"_s)->text(), u"Khách: Chị Hoa"_s);
    // With no bills the whole card is left out, not shown empty.
    QVERIFY(!f.shown(u"billsCard"_s));
}

void PosOrderPageTest::gating_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("actionRow");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("boxes");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("voidButton");

    // Read across the rows: the action row needs the orders key and an order that is not closed;
    // confirm follows the orders key and void the void key, whatever the status; the boxes need no
    // key, but a closed order has none. Cancel appears in this row alone.
    QTest::newRow("open, every key")
        << u"open"_s << QStringList{kOrders, kVoid} << true << true << true << true << true;
    QTest::newRow("billed, orders only")
        << u"billed"_s << QStringList{kOrders} << true << false << true << true << false;
    QTest::newRow("closed order, every key")
        << u"closed"_s << QStringList{kOrders, kVoid} << false << false << false << true << true;
    QTest::newRow("open, void only")
        << u"open"_s << QStringList{kVoid} << false << false << true << false << true;
    QTest::newRow("open, no key") << u"open"_s << QStringList{} << false << false << true << false
                                  << false;
}

void PosOrderPageTest::gating()
{
    QFETCH(QString, status);
    QFETCH(QStringList, keys);
    QFETCH(bool, actionRow);
    QFETCH(bool, cancel);
    QFETCH(bool, boxes);
    QFETCH(bool, confirm);
    QFETCH(bool, voidButton);
    OrderFixture f(keys);
    // The temporary byte array lives until the end of this statement, which is long enough for the
    // text to be copied into the answer.
    f.open(orderDetailAnswer(status.toUtf8().constData()));
    QCOMPARE(f.shown(u"sendKitchenButton"_s) != nullptr, actionRow);
    QCOMPARE(f.shown(u"closeBillButton"_s) != nullptr, actionRow);
    QCOMPARE(f.shown(u"menuCard"_s) != nullptr, actionRow);
    QCOMPARE(f.shown(u"cancelOrderButton"_s) != nullptr, cancel);
    QCOMPARE(f.shown(u"itemBox_11"_s) != nullptr, boxes);
    QCOMPARE(f.shown(u"confirmItem_11"_s) != nullptr, confirm);
    QCOMPARE(f.shown(u"voidItem_11"_s) != nullptr, voidButton);
    if (actionRow) {
        QVERIFY(f.shown(u"closeBillButton"_s)->isEnabled());
        // Nothing is ticked yet, so splitting is off, while closing the bill is open because three
        // items are unbilled.
        QVERIFY(!f.shown(u"splitBillButton"_s)->isEnabled());
    }
}

void PosOrderPageTest::itemActionsFollowItemState()
{
    OrderFixture f;
    json::object detail = orderDetailAnswer();
    // Only the count changes; the items themselves remain unbilled. The close button checked at
    // the end therefore follows this field.
    detail["unbilledCount"] = 0;
    f.open(detail);
    // Preparing: void only; voided and billed: nothing.
    QVERIFY(!f.shown(u"confirmItem_12"_s));
    QVERIFY(f.shown(u"voidItem_12"_s));
    for (const char *name : {"confirmItem_13", "voidItem_13", "confirmItem_14", "voidItem_14"})
        QVERIFY2(!f.shown(QString::fromLatin1(name)), name);
    QVERIFY(!f.shown(u"closeBillButton"_s)->isEnabled());
}

void PosOrderPageTest::addItemBody_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("discountType"); // empty: left as it was
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("body");

    // With the discount value left empty, neither discount key is sent, and the absent note is
    // sent as null.
    QTest::newRow("as it opens")
        << QString() << QString() << QStringList{} << QString() << QString()
        << uR"({"menu_item_id":101,"qty":1,"notes":null,"option_ids":[]})"_s;
    // Spaces around the quantity are dropped, and a note of spaces alone counts as no note.
    QTest::newRow("blank note")
        << u" 2 "_s << u"   "_s << QStringList{} << QString() << QString()
        << uR"({"menu_item_id":101,"qty":2,"notes":null,"option_ids":[]})"_s;
    QTest::newRow("note trimmed")
        << u"2"_s << u"  it cay "_s << QStringList{} << QString() << QString()
        << uR"({"menu_item_id":101,"qty":2,"notes":"it cay","option_ids":[]})"_s;
    // Traced tick by tick: [502], [502, 501], [501], [501, 502]. Unticking removes the option and
    // ticking again puts it last, so the body has 501 first.
    QTest::newRow("options in tick order, one unticked")
        << u"3"_s << QString() << QStringList{u"502"_s, u"501"_s, u"502"_s, u"502"_s} << QString()
        << QString() << uR"({"menu_item_id":101,"qty":3,"notes":null,"option_ids":[501,502]})"_s;
    // The dot groups thousands here, so "10.000" is ten thousand. The number goes out as 10000.0
    // because bodies are compared as text.
    QTest::newRow("grouped amount")
        << QString() << QString() << QStringList{} << QString() << u"10.000"_s
        << uR"({"menu_item_id":101,"qty":1,"notes":null,"option_ids":[],)"
           uR"("line_discount_type":"fixed","line_discount_value":10000.0})"_s;
    // Here the dot is a decimal point: "12.5" stays twelve and a half.
    QTest::newRow("percent") << QString() << QString() << QStringList{} << u"%"_s << u"12.5"_s
                             << uR"({"menu_item_id":101,"qty":1,"notes":null,"option_ids":[],)"
                                uR"("line_discount_type":"percent","line_discount_value":12.5})"_s;
    // Text that is no number still marks a discount as begun: its type is sent and the value key
    // left out.
    QTest::newRow("value not a number: type alone")
        << QString() << QString() << QStringList{} << QString() << u"abc"_s
        << uR"({"menu_item_id":101,"qty":1,"notes":null,"option_ids":[],"line_discount_type":"fixed"})"_s;
}

void PosOrderPageTest::addItemBody()
{
    QFETCH(QString, qty);
    QFETCH(QString, note);
    QFETCH(QStringList, ticks);
    QFETCH(QString, discountType);
    QFETCH(QString, discount);
    QFETCH(QString, body);
    OrderFixture f;
    f.server.on("POST", u"/api/v1/restaurant/orders/5/items"_s, Reply::ok());
    f.open();
    f.tap(u"menuChip_101"_s);
    QTRY_VERIFY(f.inDialog(u"posQty"_s));
    if (!qty.isEmpty()) {
        // The field opens with a quantity in it. Selecting it first makes the typing replace that
        // value, not add to it.
        f.inDialog<QLineEdit>(u"posQty"_s)->selectAll();
        QTest::keyClicks(f.inDialog(u"posQty"_s), qty);
    }
    QTest::keyClicks(f.inDialog(u"posNote"_s), note);
    for (const QString &id : ticks)
        f.tapInDialog(u"posOption_"_s + id);
    // An empty type in the data leaves the box as it opened, which the bodies show to be "fixed".
    if (!discountType.isEmpty())
        chooseText(f.inDialog<QComboBox>(u"posDiscountType"_s), u"posDiscountType"_s, discountType);
    QTest::keyClicks(f.inDialog(u"posDiscountValue"_s), discount);
    f.tapInDialog(u"posAddYes"_s);
    QTRY_COMPARE(f.posts(u"/5/items"_s).size(), 1);
    QCOMPARE(f.posts(u"/5/items"_s).at(0).bodyText(), body);
    // The added dish is shown by loading the order again, hence the second GET.
    QTRY_COMPARE(f.loads(), 2);
}

void PosOrderPageTest::addItemClosedSendsNothing()
{
    OrderFixture f(QStringList{kOrders});
    f.open();
    f.tap(u"menuChip_102"_s);
    // No options for this dish, and no discount without its key.
    QTRY_VERIFY(f.inDialog(u"posQty"_s));
    QVERIFY(!f.inDialog(u"posDiscountValue"_s));
    QVERIFY(!f.inDialog<QCheckBox>(u"posOption_501"_s));
    f.tapInDialog(u"posAddNo"_s);
    QTRY_VERIFY(!f.inDialog(u"posQty"_s));
    // The menu is back once the closed dialog's turn has ended.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"menuChip_101"_s) &&
                f.shown<QAbstractButton>(u"menuChip_101"_s)->isEnabled());
    f.tap(u"menuChip_101"_s);
    QTRY_VERIFY(f.inDialog(u"posQty"_s));
    // Escape must act like the No button: the dialog closes and nothing is posted.
    QTest::keyClick(f.inDialog(u"posQty"_s), Qt::Key_Escape);
    QTRY_VERIFY(!f.inDialog(u"posQty"_s));
    QVERIFY(f.posts(u"/5/items"_s).isEmpty());
    // Backing out twice causes no reload either.
    QCOMPARE(f.loads(), 1);
}

void PosOrderPageTest::percentOverHundredRefused()
{
    OrderFixture f;
    f.open();
    f.tap(u"menuChip_101"_s);
    QTRY_VERIFY(f.inDialog(u"posQty"_s));
    chooseText(f.inDialog<QComboBox>(u"posDiscountType"_s), u"posDiscountType"_s, u"%"_s);
    QTest::keyClicks(f.inDialog(u"posDiscountValue"_s), u"150"_s);
    f.tapInDialog(u"posAddYes"_s);
    QTRY_COMPARE(noticeText(), u"Phần trăm không được lớn hơn 100."_s);
    // The dialog stays open with the value in place, so it can be corrected.
    QCOMPARE(f.inDialog<QLineEdit>(u"posDiscountValue"_s)->text(), u"150"_s);
    // Waits for the client to go idle, so that the missing POST is not just a late one.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.posts(u"/5/items"_s).size(), 0);
}

void PosOrderPageTest::quantityAboveZero_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("empty") << QString();
    // The largest double is about 1.8e308, so this text is written as a number but has no finite
    // value.
    QTest::newRow("too large to hold") << u"1e309"_s;
    QTest::newRow("negative") << u"-1"_s;
    QTest::newRow("zero") << u"0"_s;
}

// A quantity that is no whole number above zero is refused at its field, with what was typed
// kept, and nothing goes out.
void PosOrderPageTest::quantityAboveZero()
{
    QFETCH(QString, typed);
    OrderFixture f;
    f.open();
    f.tap(u"menuChip_101"_s);
    QTRY_VERIFY(f.inDialog(u"posQty"_s));
    auto *qty = f.inDialog<QLineEdit>(u"posQty"_s);
    // Set directly, not typed: typing an empty string would leave the opening quantity in place
    // and the "empty" row would test nothing.
    qty->setText(typed);
    QTest::keyClicks(f.inDialog(u"posNote"_s), u"it cay"_s);
    f.tapInDialog(u"posAddYes"_s);
    QTRY_COMPARE(noticeText(), u"Nhập một số lớn hơn 0."_s);
    // The same field object is found again, which shows the dialog stayed open and was not
    // rebuilt.
    QCOMPARE(f.inDialog<QLineEdit>(u"posQty"_s), qty);
    QCOMPARE(qty->text(), typed);
    QCOMPARE(qty->window()->focusWidget(), qty); // its window gives it back the keys
    QCOMPARE(f.posts(u"/5/items"_s).size(), 0);
}

void PosOrderPageTest::addItemThatMayHaveBeenSavedReloads()
{
    OrderFixture f;
    // The server takes the request but the connection ends without an answer, so the client cannot
    // tell whether the dish was saved.
    f.server.on("POST", u"/api/v1/restaurant/orders/5/items"_s, Reply::ok().dropBeforeAnswer());
    f.open();
    f.tap(u"menuChip_102"_s);
    QTRY_VERIFY(f.inDialog(u"posQty"_s));
    QTest::keyClicks(f.inDialog(u"posNote"_s), u"Ít cay"_s);
    f.tapInDialog(u"posAddYes"_s);
    QTRY_COMPARE(f.posts(u"/5/items"_s).size(), 1);
    // The dish may be on the order: the dialog closes at once, nothing asked, and the order
    // loads again while the page says why, the menu held until it has answered.
    QTRY_VERIFY(!f.inDialog(u"posQty"_s));
    QTRY_VERIFY(noticeText().contains(u"có thể đã được lưu."_s));
    QTRY_COMPARE(f.loads(), 2);
    QTRY_VERIFY(!f.page->isBusy());
    // Checked again after the reload, since a successful load must not wipe the warning.
    QVERIFY(noticeText().contains(u"có thể đã được lưu."_s));
    // Still one POST: sending it again unasked could put the dish on the order twice.
    QCOMPARE(f.posts(u"/5/items"_s).size(), 1);
}

void PosOrderPageTest::actionWhileBusyIsDropped()
{
    OrderFixture f;
    // Held, so the page stays busy until release() and the disabled buttons can be checked without
    // a race.
    f.server.on("POST", u"/api/v1/restaurant/orders/5/send-to-kitchen"_s, Reply::ok().held());
    f.open();
    f.tap(u"sendKitchenButton"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.page->isBusy());
    for (const char *name : {"sendKitchenButton", "closeBillButton", "cancelOrderButton",
                             "menuChip_101", "confirmItem_11", "voidItem_12"})
        QVERIFY2(!f.shown(QString::fromLatin1(name))->isEnabled(), name);
    // The boxes stay usable while busy.
    f.tick(11);
    QVERIFY(f.page->isBusy());
    f.server.release();
    QTRY_VERIFY(!f.page->isBusy());
    QCOMPARE(f.posts(u"/5/send-to-kitchen"_s).size(), 1);
    QVERIFY(f.posts(u"/5/bill"_s).isEmpty());
    QTRY_COMPARE(f.loads(), 2);
}

void PosOrderPageTest::refusalKeepsTicks()
{
    OrderFixture f;
    f.server.on("POST", u"/api/v1/restaurant/orders/5/split-bill"_s,
                Reply::fail(u"Món đã vào bill khác"_s));
    f.open();
    // Ticked as 12, then 11, against the row order, so the later check can tell tick order from
    // table order.
    f.tick(12);
    f.tick(11);
    QVERIFY(f.shown(u"splitBillButton"_s)->isEnabled());
    f.tap(u"splitBillButton"_s);
    QTRY_COMPARE(noticeText(), u"Món đã vào bill khác"_s);
    // A refusal by the server is shown as an ordinary notice, not in the error style.
    QVERIFY(!noticeIsError());
    QTRY_VERIFY(!f.page->isBusy());
    QCOMPARE(f.page->selectedItems(), (QList<qint64>{12, 11}));
    QVERIFY(f.shown<QCheckBox>(u"itemBox_11"_s)->isChecked());
    QVERIFY(f.shown(u"splitBillButton"_s)->isEnabled());
    // A refusal changed nothing on the server, so there is no reload and the ticks stay valid for
    // another try.
    QCOMPARE(f.loads(), 1);
}

void PosOrderPageTest::successReloadsAndClearsTicks()
{
    OrderFixture f;
    f.server.on("POST", u"/api/v1/restaurant/orders/5/split-bill"_s, Reply::ok());
    f.open();
    f.tick(12);
    // Item 15 is ticked here and unticked below, so the body must hold [12, 11] with no trace of
    // it.
    f.tick(15);
    f.tick(11);
    f.tick(15);
    f.tap(u"splitBillButton"_s);
    QTRY_COMPARE(f.loads(), 2);
    QCOMPARE(f.posts(u"/5/split-bill"_s).at(0).bodyText(), uR"({"order_item_ids":[12,11]})"_s);
    QTRY_VERIFY(f.page->selectedItems().isEmpty());
    // The box may be absent for a moment around the reload, so each try tests for it before
    // reading its state.
    QTRY_VERIFY(f.shown<QCheckBox>(u"itemBox_11"_s) &&
                !f.shown<QCheckBox>(u"itemBox_11"_s)->isChecked());
    QVERIFY(!f.shown(u"splitBillButton"_s)->isEnabled());
    // Success is silent; the reloaded order is the only feedback.
    QCOMPARE(noticeText(), QString());
}

void PosOrderPageTest::voidAsksReason()
{
    OrderFixture f;
    // The void path names the item alone and not the order, unlike the other actions.
    f.server.on("POST", u"/api/v1/restaurant/orders/items/12/void"_s, Reply::ok());
    f.open();
    // A blank reason sends nothing.
    f.tap(u"voidItem_12"_s);
    QTRY_VERIFY(f.inDialog(u"posReason"_s));
    QTest::keyClicks(f.inDialog(u"posReason"_s), u"   "_s);
    f.tapInDialog(u"posReasonYes"_s);
    // A blank reason closes the dialog as a refusal would, with no notice awaited here.
    QTRY_VERIFY(!f.inDialog(u"posReason"_s));
    QVERIFY(f.posts(u"/items/12/void"_s).isEmpty());

    // The button stays disabled until the closed dialog's turn has ended, and a press before that
    // would do nothing.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"voidItem_12"_s) &&
                f.shown<QAbstractButton>(u"voidItem_12"_s)->isEnabled());
    f.tap(u"voidItem_12"_s);
    QTRY_VERIFY(f.inDialog(u"posReason"_s));
    // The reason field has the focus when the dialog opens, so a user can type at once.
    QTRY_COMPARE(f.inDialog(u"posReason"_s)->window()->focusWidget(), f.inDialog(u"posReason"_s));
    QTest::keyClicks(f.inDialog(u"posReason"_s), u" Het mon "_s);
    f.tapInDialog(u"posReasonYes"_s);
    QTRY_COMPARE(f.posts(u"/items/12/void"_s).size(), 1);
    // The reason is trimmed before it is sent.
    QCOMPARE(f.posts(u"/items/12/void"_s).at(0).bodyText(), uR"({"reason":"Het mon"})"_s);
    QTRY_COMPARE(f.loads(), 2);
}

void PosOrderPageTest::cancelClosesPage()
{
    OrderFixture f;
    f.server.on("POST", u"/api/v1/restaurant/orders/5/cancel"_s, Reply::ok());
    f.open();
    f.tap(u"cancelOrderButton"_s);
    QTRY_VERIFY(f.inDialog(u"posReason"_s));
    QTest::keyClicks(f.inDialog(u"posReason"_s), u"Khach di"_s);
    f.tapInDialog(u"posReasonYes"_s);
    // Success pops the page off the stack.
    QTRY_VERIFY(f.stack.pushedPages().isEmpty());
    QCOMPARE(f.posts(u"/5/cancel"_s).at(0).bodyText(), uR"({"reason":"Khach di"})"_s);
    // Deletion can come later than the pop, so it gets its own wait; the QPointer shows it by
    // turning null.
    QTRY_VERIFY(!f.page);
    // The page is closing, so the cancelled order is not loaded again.
    QCOMPARE(f.loads(), 1);
}

void PosOrderPageTest::loadFailureShowsMessage()
{
    OrderFixture f;
    f.server.on("GET", kOrder, Reply::fail(u"Không tìm thấy đơn"_s, 404));
    // Pushed by hand, because open() would register a good answer and wait for a status label that
    // a failed load never shows.
    f.page = new PosOrderPage(f.repo, ModuleContext({}, f.permissions), 5);
    runDetached(OrderFixture::push(&f.stack, f.page));
    QTRY_VERIFY(f.shown<QLabel>(u"errorText"_s));
    QCOMPARE(f.shown<QLabel>(u"errorText"_s)->text(), u"Không tìm thấy đơn"_s);
    QVERIFY(!f.shown(u"sendKitchenButton"_s));
    // The back button must survive a failed load, or the user would be stuck on the message.
    QVERIFY(f.shown(u"appBarBack"_s));
}

QTEST_MAIN(PosOrderPageTest)
#include "pos_order_page_test.moc"
