/*
 * Drives the stock page, its ledger dialog and the items and suppliers pages against a scripted
 * HTTP server, then checks what is shown and which requests went out. Each test builds its own
 * StockFixture, scripts the replies, opens the page and polls until the answer has been drawn.
 * Held replies freeze a load half way, so the state before an answer and answers arriving out of
 * order can be checked. Requests are read back from the server's record, where index 0 is the load
 * sent by opening the page. The last test swaps scripted replies for the demo fixtures folder.
 */
#include "bills_fixture.h"
#include "modules/restaurant/stock/inventory_items_page.h"
#include "modules/restaurant/stock/inventory_stock_page.h"
#include "modules/restaurant/stock/inventory_suppliers_page.h"
#include "support/client_wait.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

const QString kStockPath = u"/api/v1/restaurant/inventory/stock"_s;
// The ledger of one item is fetched from this path plus a slash and the item's id, such as "/4".
const QString kStockLedgerPath = u"/api/v1/restaurant/inventory/ledger"_s;

// Quantity, minimum and cost are taken as JSON values, so a row can mix numbers, text and null and
// exercise how the page reads each form.
json::object stockRow(qint64 id, const char *name, json::value quantity, json::value minimum,
                      json::value cost)
{
    return json::object{{"id", id},
                        {"category_name", "Thịt cá"},
                        {"code", "C"},
                        {"name", name},
                        {"stock_unit", "kg"},
                        {"quantity", quantity},
                        {"min_stock", minimum},
                        {"avg_cost", cost}};
}

// Five rows with ids 1 to 5, so table row n holds id n + 1. The total is independent of the rows:
// they come to 50005 + 25002.5, far from 1250000.4, so a tile that added up rows would fail. The
// low count of 2 agrees with "Equal" and "Text", the two rows below or at their minimum.
json::object stockAnswer(qint64 outlet, json::array expiring)
{
    return json::object{
        {"outlets", json::array{json::object{{"id", 1}, {"name", "Quận 1"}},
                                json::object{{"id", 2}, {"name", "Thảo Điền"}}}},
        {"categories", json::array{json::object{{"id", 3}, {"name", "Thịt cá"}}}},
        {"current_outlet", outlet},
        {"rows",
         json::array{stockRow(1, "Equal", 5, 5, 10001), stockRow(2, "Above", 5.001, 5, 0),
                     stockRow(3, "No minimum", -2, 0, 0), stockRow(4, "Text", "3.5", "4", "x"),
                     stockRow(5, "Half", 2.5, nullptr, 10001)}},
        {"expiring", std::move(expiring)},
        {"total_value", "1250000.4"},
        {"low_count", 2}};
}

// One lot is enough to bring up the expiring card; tests that pass an empty array instead get no
// card.
json::array stockLots()
{
    return json::array{json::object{{"name", "Tôm sú"},
                                    {"lot_no", "L-01"},
                                    {"quantity", 1.5},
                                    {"stock_unit", "kg"},
                                    {"expiry_date", "2026-12-18"},
                                    {"doc_number", "NK-001"}}};
}

struct StockFixture : PageFixture {
    // Opening the page sends the first stock load by itself, so tests script that reply before
    // calling this.
    InventoryStockPage *open()
    {
        page = push(new InventoryStockPage(u"admin/restaurant/inventory/stock"_s, repo));
        return page;
    }
    WebTable *table() const { return shown<WebTable>(u"stockTable"_s); }
    // Gives -1 while no table is shown, which keeps "not drawn yet" apart from a table with 0
    // rows.
    int rows() const { return table() ? table()->rowCount() : -1; }
    void openLedger(int row) { tapRow(table(), row); }
    bool lowIconIn(int row) const
    {
        // The warning glyph after the name is read with it.
        WebTable *t = table();
        // False also when there is no table, so a negated check means something only after the
        // rows have been waited for.
        return t && t->cellText(row, 2).endsWith(u", Dưới định mức"_s);
    }
    QList<RecordedRequest> loads() const { return server.requestsTo("GET", kStockPath); }

    // A QPointer turns null when the page is destroyed, so it cannot dangle.
    QPointer<InventoryStockPage> page;
};

} // namespace

// Qt Test runs the private slots as separate tests, in the order they are declared.
class StockLevelsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsTilesAndLots();
    void filtersWaitForFilterButton();
    void failedLoadKeepsAnswer();
    void laterFilterWinsOverSlowerAnswer();
    void ledgerAsksForShownOutletAndPeriod();
    void failedLedgerShowsMessageAndRetries();
    void demoStockItemsAndSuppliers();
};

void StockLevelsPageTest::rowsTilesAndLots()
{
    StockFixture f;
    // The reply is held so that the waiting state can be checked at leisure; otherwise the answer
    // might be drawn before the first check.
    f.server.on("GET", kStockPath, Reply::ok(stockAnswer(1, stockLots())).held());
    f.open();
    // Before the answer: the spinner, no tiles, no lots card, no table.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.shown(u"loadingSpinner"_s));
    QVERIFY(!f.table());
    QVERIFY(f.texts(u"statValue"_s).isEmpty());
    QVERIFY(!f.shown(u"expiringCard"_s));
    f.server.release();
    QTRY_COMPARE(f.rows(), 5);
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    // The tile drops the fraction and groups by thousands with dots: "1250000.4" becomes
    // "1.250.000".
    QCOMPARE(f.texts(u"statValue"_s), (QStringList{u"1.250.000"_s, u"2"_s}));
    const WebTable *t = f.table();
    // Equal to the minimum is low; just above is not; no minimum is never low.
    QVERIFY(f.lowIconIn(0));
    QVERIFY(!f.lowIconIn(1));
    // This row holds -2, which is below its minimum of 0, yet it gets no icon because 0 means no
    // minimum is set.
    QVERIFY(!f.lowIconIn(2));
    QVERIFY(f.lowIconIn(3));
    // Whole quantities are shown plain and others with three decimals, so 5 stays "5" and "3.5"
    // becomes "3.500". The dot in "5.001" is a decimal point here, unlike the thousands dot in the
    // money columns.
    QCOMPARE(t->cellText(0, 4), u"5"_s);
    QCOMPARE(t->cellText(1, 4), u"5.001"_s);
    QCOMPARE(t->cellText(3, 4), u"3.500"_s);
    // Quantity times average cost: 5 × 10001 = 50005, written "50.005".
    QCOMPARE(t->cellText(0, 6), u"50.005"_s);
    // The cost "x" is not a number, so the row's value falls back to 0 rather than an error.
    QCOMPARE(t->cellText(3, 6), u"0"_s);
    // 2.5 × 10001 = 25002.5, rounded up.
    QCOMPARE(t->cellText(4, 6), u"25.003"_s);
    QCOMPARE(t->cellText(4, 5), u"10.001"_s);
    QCOMPARE(t->cellText(0, 7), u"Thẻ kho"_s);
    WebTable *lots = f.shown<WebTable>(u"lotsTable"_s);
    QVERIFY(lots);
    // Six lot fields fill five cells, because the quantity and its unit are joined: 1.5 and "kg"
    // become "1.500 kg".
    QCOMPARE(PageFixture::rowTexts(lots, 0),
             (QStringList{u"Tôm sú"_s, u"L-01"_s, u"1.500 kg"_s, u"2026-12-18"_s, u"NK-001"_s}));
    QCOMPARE(f.shown<QComboBox>(u"stockOutlet"_s)->currentText(), u"Quận 1"_s);
}

void StockLevelsPageTest::filtersWaitForFilterButton()
{
    StockFixture f;
    f.server.on("GET", kStockPath, Reply::ok(stockAnswer(1, json::array{})));
    f.open();
    QTRY_COMPARE(f.rows(), 5);
    QVERIFY(!f.shown(u"expiringCard"_s));
    // The first load names no outlet; the page takes the shown one from current_outlet in the
    // answer.
    QVERIFY(f.loads().at(0).query.isEmpty());
    f.choose(u"stockOutlet"_s, u"Thảo Điền"_s);
    f.choose(u"stockCategory"_s, u"Thịt cá"_s);
    f.shown<QCheckBox>(u"stockLowOnly"_s)->click();
    f.type(u"stockSearch"_s, u"bo"_s);
    // Nothing loads until the filter is pressed: the next load is the filter's.
    f.tap(u"stockFilter"_s);
    QTRY_COMPARE(f.loads().size(), 2);
    // Lists compare in order, so this fixes the order of the parameters as well as their values.
    // The chosen names are sent as the ids from the answer, and the ticked box as "1". Had any
    // control loaded on its own, the second request would carry fewer filters than these four.
    QCOMPARE(f.loads().at(1).query, (QList<QPair<QString, QString>>{{u"outlet_id"_s, u"2"_s},
                                                                    {u"category_id"_s, u"3"_s},
                                                                    {u"low"_s, u"1"_s},
                                                                    {u"q"_s, u"bo"_s}}));
    // Return in the search field loads just as the filter button does.
    QTest::keyClick(f.shown<QLineEdit>(u"stockSearch"_s), Qt::Key_Return);
    QTRY_COMPARE(f.loads().size(), 3);
}

void StockLevelsPageTest::failedLoadKeepsAnswer()
{
    StockFixture f;
    f.server.on("GET", kStockPath, Reply::ok(stockAnswer(1, json::array{})));
    // The replies are used in turn: rows, this failure, then rows again.
    f.server.on("GET", kStockPath, Reply::fail(u"Máy chủ bận"_s));
    f.server.on("GET", kStockPath, Reply::ok(stockAnswer(1, json::array{})));
    f.open();
    QTRY_COMPARE(f.rows(), 5);
    f.tap(u"stockFilter"_s);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Máy chủ bận"_s});
    // The error stands beside the old rows instead of replacing them.
    QCOMPARE(f.rows(), 5);
    f.tap(u"stockFilter"_s);
    QTRY_VERIFY(f.texts(u"errorText"_s).isEmpty());
}

// Two loads overlap here, and the older one answers last. The replies differ in row count, 5
// against 1, so the count alone tells which answer is on screen.
void StockLevelsPageTest::laterFilterWinsOverSlowerAnswer()
{
    StockFixture f;
    json::object later = stockAnswer(2, json::array{});
    later["rows"] = json::array{stockRow(9, "Later", 1, 0, 0)};
    f.server.on("GET", kStockPath, Reply::ok(stockAnswer(1, json::array{})).held());
    f.server.on("GET", kStockPath, Reply::ok(later));
    f.open();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // A filter while the first answer is on its way: only the later one shows.
    f.tap(u"stockFilter"_s);
    QTRY_COMPARE(f.rows(), 1);
    f.server.release();
    // Waiting until no answer is outstanding makes sure the late reply has reached the client;
    // checking the rows sooner would pass without proving anything.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.rows(), 1);
    // While a load runs the ledger does not open.
    f.server.holdEveryAnswer();
    f.tap(u"stockFilter"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.openLedger(0);
    QVERIFY(!f.shown(u"stockLedgerDialog"_s));
    f.server.holdEveryAnswer(false);
    f.server.release();
    QTRY_VERIFY(noAnswerOut(f.api));
    // The last answer read; its table comes with the redraw after it.
    QTRY_COMPARE(f.rows(), 1);
    // The tap made during the load was dropped, not kept for later: the dialog stays away after
    // the answer too.
    QVERIFY(!f.shown(u"stockLedgerDialog"_s));
    QCOMPARE(f.table()->cellText(0, 2), u"Later"_s);
}

void StockLevelsPageTest::ledgerAsksForShownOutletAndPeriod()
{
    StockFixture f;
    f.server.on("GET", kStockPath, Reply::ok(stockAnswer(1, json::array{})));
    // The figures balance: opening 2 + in 5 - out 3.5 = closing 3.5. One total is text and the
    // others numbers, so both forms are read.
    f.server.on("GET", kStockLedgerPath + u"/4"_s,
                Reply::ok(json::object{
                    {"opening", 2},
                    {"in", "5"},
                    {"out", 3.5},
                    {"closing", 3.5},
                    {"movements", json::array{json::object{{"movement_date", "2026-12-14"},
                                                           {"doc_number", "XK-1"},
                                                           {"doc_type", "issue"},
                                                           {"quantity", -3.5},
                                                           {"unit_cost", 120000},
                                                           {"balance_after", 3.5}}}}}));
    f.open();
    QTRY_COMPARE(f.rows(), 5);
    // Another outlet chosen without "Lọc": the rows are still outlet 1's, and so is the ledger.
    f.choose(u"stockOutlet"_s, u"Thảo Điền"_s);
    // Row 3 holds the item with id 4, which gives the "/4" in the scripted path.
    f.openLedger(3);
    QTRY_VERIFY(f.shown<WebTable>(u"ledgerTable"_s));
    // Reads the server's record afresh on each call, so the polling checks below see requests as
    // they arrive.
    const auto ledgerLoads = [&f] {
        return f.server.requestsTo("GET", kStockLedgerPath + u"/4"_s);
    };
    // Empty date fields are left out of the query altogether.
    QCOMPARE(ledgerLoads().at(0).query, (QList<QPair<QString, QString>>{{u"outlet_id"_s, u"1"_s}}));
    QCOMPARE(f.texts(u"ledgerIn"_s), QStringList{u"Nhập: 5"_s});
    QCOMPARE(f.texts(u"ledgerOut"_s), QStringList{u"Xuất: 3.500"_s});
    WebTable *t = f.shown<WebTable>(u"ledgerTable"_s);
    QCOMPARE(PageFixture::rowTexts(t, 0), (QStringList{u"2026-12-14"_s, u"XK-1"_s, u"issue"_s,
                                                       u"-3.500"_s, u"120.000"_s, u"3.500"_s}));
    f.tap(u"ledgerFilter"_s);
    QTRY_COMPARE(ledgerLoads().size(), 2);
    QCOMPARE(ledgerLoads().at(1).query, (QList<QPair<QString, QString>>{{u"outlet_id"_s, u"1"_s}}));
    f.type(u"ledgerFrom"_s, u"2026-12-01"_s);
    f.type(u"ledgerTo"_s, u"cuoi thang"_s);
    f.tap(u"ledgerFilter"_s);
    QTRY_COMPARE(ledgerLoads().size(), 3);
    // The page does not check the dates itself: text that is no date goes to the server as typed.
    QCOMPARE(ledgerLoads().at(2).query,
             (QList<QPair<QString, QString>>{{u"outlet_id"_s, u"1"_s},
                                             {u"from"_s, u"2026-12-01"_s},
                                             {u"to"_s, u"cuoi thang"_s}}));
    QTRY_VERIFY(f.shown<WebTable>(u"ledgerTable"_s));
    f.tap(u"ledgerClose"_s);
    QTRY_VERIFY(!f.shown(u"ledgerClose"_s));
    // Filtering and closing the ledger leave the stock list alone; it was loaded once, on opening.
    QCOMPARE(f.loads().size(), 1);
}

// The ledger's first load fails inside the open dialog, and its own filter button serves as the
// retry.
void StockLevelsPageTest::failedLedgerShowsMessageAndRetries()
{
    StockFixture f;
    f.server.on("GET", kStockPath, Reply::ok(stockAnswer(1, json::array{})));
    f.server.on("GET", kStockLedgerPath + u"/1"_s, Reply::fail(u"Không đọc được thẻ kho"_s));
    // The second answer has no movements entry, which must give an empty table and not an error.
    f.server.on("GET", kStockLedgerPath + u"/1"_s,
                Reply::ok(json::object{{"opening", 1}, {"closing", 1}}));
    f.open();
    QTRY_COMPARE(f.rows(), 5);
    f.openLedger(0);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Không đọc được thẻ kho"_s});
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    f.tap(u"ledgerFilter"_s);
    QTRY_VERIFY(f.shown<WebTable>(u"ledgerTable"_s));
    QVERIFY(f.texts(u"errorText"_s).isEmpty());
    QCOMPARE(f.shown<WebTable>(u"ledgerTable"_s)->rowCount(), 0);
    f.tap(u"ledgerClose"_s);
    QTRY_VERIFY(!f.shown(u"ledgerClose"_s));
}

void StockLevelsPageTest::demoStockItemsAndSuppliers()
{
    // Declared before the fixture, so it is destroyed after it; the server's fallback keeps a
    // reference to this store.
    FixtureStore store(FixtureStore::demoFixturesDir());
    if (!store.exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    StockFixture f;
    // No path is scripted in this test, so the requests of all three pages are answered from the
    // store.
    f.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    f.open();
    QTRY_COMPARE(f.rows(), 58);
    QVERIFY(f.shown<WebTable>(u"lotsTable"_s));
    QCOMPARE(f.shown<QComboBox>(u"stockOutlet"_s)->currentText(), u"Sen Vàng – Quận 1"_s);
    f.choose(u"stockOutlet"_s, u"Sen Vàng – Thảo Điền"_s);
    f.tap(u"stockFilter"_s);
    // The table can be missing between two redraws, and the polled expression then gives -1
    // instead of using a null pointer. The row is tapped after this wait because a tap during a
    // load opens no ledger.
    QTRY_COMPARE(
        f.shown<WebTable>(u"lotsTable"_s) ? f.shown<WebTable>(u"lotsTable"_s)->rowCount() : -1, 2);
    f.openLedger(0);
    QTRY_VERIFY(f.shown<WebTable>(u"ledgerTable"_s));
    QCOMPARE(f.shown<WebTable>(u"ledgerTable"_s)->rowCount(), 5);
    f.tap(u"ledgerClose"_s);
    QTRY_VERIFY(!f.shown(u"ledgerClose"_s));

    auto *items = f.push(
        new InventoryItemsPage(demoContext(), u"admin/restaurant/inventory/items"_s, f.repo));
    QTRY_COMPARE(f.shown<WebTable>(u"itemsTable"_s) ? f.shown<WebTable>(u"itemsTable"_s)->rowCount()
                                                    : -1,
                 60);
    QCOMPARE(f.texts(u"categoryName"_s),
             (QStringList{u"Thịt cá"_s, u"Rau củ"_s, u"Gia vị"_s, u"Đồ uống"_s}));
    f.choose(u"itemCategoryFilter"_s, u"Đồ uống"_s);
    // Choosing a category narrows the items from 60 to 15 straight away, with no filter button to
    // press as on the stock page.
    QTRY_COMPARE(f.shown<WebTable>(u"itemsTable"_s) ? f.shown<WebTable>(u"itemsTable"_s)->rowCount()
                                                    : -1,
                 15);
    QCOMPARE(f.shown<WebTable>(u"itemsTable"_s)->cellText(0, 4), u"thùng = 24 lon"_s);
    Q_UNUSED(items);

    f.push(new InventorySuppliersPage(demoContext(), u"admin/restaurant/inventory/suppliers"_s,
                                      f.repo));
    QTRY_COMPARE(f.shown<WebTable>(u"suppliersTable"_s)
                     ? f.shown<WebTable>(u"suppliersTable"_s)->rowCount()
                     : -1,
                 4);
}

// The test class is defined in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(StockLevelsPageTest)
#include "stock_levels_page_test.moc"
