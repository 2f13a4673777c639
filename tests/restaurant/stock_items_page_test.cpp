/*
 * Tests the stock items page: its table, the item and category forms, the ledger of an item, and
 * the two functions that turn JSON numbers into text. Apart from the number tests, each test opens
 * the page on a scripted server through ItemsFixture, acts on widgets by object name, then checks
 * the visible texts and the recorded requests. A successful save or delete must load the list
 * again, so the count of list requests shows whether a change went through. Checks that nothing
 * was sent wait for the client to settle first.
 */
#include "bills_fixture.h"
#include "modules/restaurant/stock/inventory_items_page.h"
#include "modules/restaurant/stock/stock_numbers.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

const QString kItemsPath = u"/api/v1/restaurant/inventory/items"_s;
const QString kCategoriesPath = u"/api/v1/restaurant/inventory/categories"_s;
const QString kItemsManage = u"restaurant.inventory.manage"_s;

// Three items that differ in how complete their data is. The purchase factor comes as text, as a
// fraction and as a whole number; item 12 names a category that does not exist and is inactive;
// item 13 has no category or purchase unit and an unreadable minimum stock. Category 4 comes
// before 2, so the order shown can be told from an order by id.
json::object itemsAnswer()
{
    return json::object{
        {"data",
         json::object{
             {"items", json::array{json::object{{"id", 11},
                                                {"code", "BIA"},
                                                {"name", "Bia lon"},
                                                {"category_id", 4},
                                                {"stock_unit", "lon"},
                                                {"purchase_unit", "thùng"},
                                                {"purchase_factor", "24"},
                                                {"min_stock", 48},
                                                {"last_cost", 15500}},
                                   json::object{{"id", 12},
                                                {"name", "Bánh phở tươi"},
                                                {"category_id", 99},
                                                {"stock_unit", "kg"},
                                                {"purchase_unit", "bao"},
                                                {"purchase_factor", 2.5},
                                                {"is_active", 0}},
                                   json::object{{"id", 13},
                                                {"name", "Nước mắm"},
                                                {"stock_unit", "chai"},
                                                {"purchase_factor", 12},
                                                {"min_stock", "abc"}}}},
             {"categories",
              json::array{json::object{{"id", 4}, {"name", "Đồ uống"}},
                          json::object{{"id", 2}, {"name", "Gia vị"}, {"sort_order", 3}}}}}}};
}

// Opens the page and finds its widgets. The lookups tolerate a table that is not there, so they
// can be polled by the QTRY macros while the page loads or rebuilds itself.
struct ItemsFixture : PageFixture {
    // Queues the list reply before creating the page, so the first load already finds it. The
    // right to manage is given by default; pass an empty list to open the page without it.
    InventoryItemsPage *open(Reply reply = Reply::ok(itemsAnswer()),
                             QStringList permissions = {kItemsManage})
    {
        server.on("GET", kItemsPath, std::move(reply));
        page = push(new InventoryItemsPage(ModuleContext({}, std::move(permissions)),
                                           u"admin/restaurant/inventory/items"_s, repo));
        return page;
    }
    WebTable *table() const { return shown<WebTable>(u"itemsTable"_s); }
    // -1 means that no table is shown, which keeps a page still loading apart from a table with no
    // rows.
    int rows() const { return table() ? table()->rowCount() : -1; }
    // Column 7 holds the row's buttons. A null result can mean a missing table, cell or button, so
    // a test should first wait for the rows.
    QAbstractButton *inRow(int row, const QString &name) const
    {
        WebTable *t = table();
        QWidget *cell = t ? t->cellWidget(row, 7) : nullptr;
        return cell ? cell->findChild<QAbstractButton *>(name) : nullptr;
    }
    bool badgeIn(int row) const
    {
        // The badge after the name is read with it.
        WebTable *t = table();
        // The cell text joins name and badge with a comma, so item 12 ends in ", Ngừng dùng".
        return t && t->cellText(row, 1).endsWith(u", Ngừng dùng"_s);
    }
    // findChildren() also returns hidden buttons, so these are filtered out. The rest keep their
    // order, which lets a test pick a category's button by position: 0 is "Đồ uống" and 1 is "Gia
    // vị".
    QList<QToolButton *> visible(const QString &name) const
    {
        QList<QToolButton *> out;
        for (QToolButton *b : stack.findChildren<QToolButton *>(name))
            if (b->isVisible())
                out << b;
        return out;
    }
    int loads() const { return int(server.requestsTo("GET", kItemsPath).size()); }

    // Becomes null by itself if the page is destroyed, so it never dangles.
    QPointer<InventoryItemsPage> page;
};

} // namespace

class StockItemsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quantityTexts_data();
    void quantityTexts();
    void tableShowsItemsAndCategories();
    void searchOnEnterAndFilterAtOnce();
    void withoutRightOnlyTheLedger();
    void itemFormChecksAndSendsInOrder();
    void itemFormKeepsUnknownCategoryAndShowsFailure();
    void newCategoryRow();
    void categoryFormAndDelete();
    void ledgerShowsMovementsOrItsFailure();
};

// Gives each JSON value with two expected texts: the one for reading in tables and the one for a
// form field.
void StockItemsPageTest::quantityTexts_data()
{
    QTest::addColumn<QString>("value"); // JSON text
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("form");
    QTest::newRow("whole") << u"24"_s << u"24"_s << u"24"_s;
    // A fraction gets three decimals for reading, 2.500, but stays 2.5 in a form, where it will be
    // edited and sent back.
    QTest::newRow("fraction") << u"2.5"_s << u"2.500"_s << u"2.5"_s;
    QTest::newRow("text") << u"\"1.25\""_s << u"1.250"_s << u"1.25"_s;
    QTest::newRow("negative") << u"-3"_s << u"-3"_s << u"-3"_s;
    // Text that is no number counts as 0 in both, and does not fall back to the form's default.
    QTest::newRow("unreadable") << u"\"abc\""_s << u"0"_s << u"0"_s;
    // An absent value is where the two differ most: the table text is 0, while the form takes the
    // fallback the caller passes, here 1.
    QTest::newRow("absent") << u"null"_s << u"0"_s << u"1"_s;
}

void StockItemsPageTest::quantityTexts()
{
    QFETCH(QString, value);
    QFETCH(QString, quantity);
    QFETCH(QString, form);
    // Parsing the column as JSON lets one string column carry numbers, quoted text and null alike.
    // The check below must come before the value is dereferenced.
    const std::optional<json::value> v = parseJson(value.toUtf8());
    QVERIFY(v);
    QCOMPARE(stockQuantityText(*v), quantity);
    QCOMPARE(stockFormNumber(*v, u"1"_s), form);
}

// Checks the table against the uneven data of itemsAnswer(): what is missing or unknown has to end
// as an empty cell or 0, never as a raw id or broken text.
void StockItemsPageTest::tableShowsItemsAndCategories()
{
    ItemsFixture f;
    f.open();
    QTRY_COMPARE(f.rows(), 3);
    QVERIFY(f.server.last().query.isEmpty());
    const WebTable *t = f.table();
    // Columns 2 to 6. The factor "24" arrives as text and still gives "thùng = 24 lon". In the
    // cost 15.500 the dot groups thousands, unlike the decimal dot in 2.500 kg below.
    QCOMPARE(PageFixture::rowTexts(t, 0).mid(2, 5),
             (QStringList{u"Đồ uống"_s, u"lon"_s, u"thùng = 24 lon"_s, u"48"_s, u"15.500"_s}));
    // An unknown category shows empty; a fraction with three decimals; no purchase unit, no text.
    QCOMPARE(t->cellText(1, 2), QString());
    QCOMPARE(t->cellText(1, 4), u"bao = 2.500 kg"_s);
    QCOMPARE(t->cellText(2, 4), QString());
    // The minimum stock "abc" is shown as 0.
    QCOMPARE(t->cellText(2, 5), u"0"_s);
    // Item 11 has no is_active field and counts as active; the badge needs an explicit 0, as on
    // item 12.
    QVERIFY(!f.badgeIn(0));
    QVERIFY(f.badgeIn(1));
    QCOMPARE(f.texts(u"categoryName"_s), (QStringList{u"Đồ uống"_s, u"Gia vị"_s}));
    QVERIFY(f.shown(u"addItemButton"_s));
    QVERIFY(f.shown(u"newCategoryRow"_s));
    QCOMPARE(f.inRow(0, u"itemEdit"_s)->toolTip(), u"Sửa"_s);
    QCOMPARE(f.inRow(0, u"itemLedger"_s)->toolTip(), u"Thẻ kho"_s);
}

// The two filters behave differently: typing waits for Enter, while choosing a category loads
// immediately. Each request carries both filters, and the chosen category has to survive the
// reload.
void StockItemsPageTest::searchOnEnterAndFilterAtOnce()
{
    ItemsFixture f;
    f.open();
    QTRY_COMPARE(f.rows(), 3);
    f.type(u"itemSearch"_s, u"bia"_s);
    QTRY_VERIFY(settledClient(f.api));
    // Typing alone has sent nothing; the count is still that of the first load.
    QCOMPARE(f.loads(), 1);
    QTest::keyClick(f.shown<QLineEdit>(u"itemSearch"_s), Qt::Key_Return);
    QTRY_COMPARE(f.loads(), 2);
    QTRY_COMPARE(f.rows(), 3);
    f.choose(u"itemCategoryFilter"_s, u"Gia vị"_s);
    QTRY_COMPARE(f.loads(), 3);
    // The third list request, at index 2, comes from the category choice and still holds the
    // search text typed earlier.
    const RecordedRequest last = f.server.requestsTo("GET", kItemsPath).at(2);
    QCOMPARE(last.query,
             (QList<QPair<QString, QString>>{{u"q"_s, u"bia"_s}, {u"category_id"_s, u"2"_s}}));
    // Wait until the filter is shown before the next line reads it, as that line uses the pointer
    // without a check.
    QTRY_VERIFY(f.shown<QComboBox>(u"itemCategoryFilter"_s));
    QTRY_COMPARE(f.shown<QComboBox>(u"itemCategoryFilter"_s)->currentText(), u"Gia vị"_s);
}

// Without the right to manage, the buttons for adding, editing and deleting are absent, not just
// disabled. The rows still offer the ledger, which only reads.
void StockItemsPageTest::withoutRightOnlyTheLedger()
{
    ItemsFixture f;
    f.open(Reply::ok(itemsAnswer()), {});
    QTRY_COMPARE(f.rows(), 3);
    QVERIFY(!f.shown(u"addItemButton"_s));
    QVERIFY(!f.shown(u"newCategoryRow"_s));
    QVERIFY(f.visible(u"categoryEdit"_s).isEmpty());
    QVERIFY(f.visible(u"categoryDelete"_s).isEmpty());
    QVERIFY(!f.inRow(0, u"itemEdit"_s));
    QVERIFY(f.inRow(0, u"itemLedger"_s));
}

// Takes the form for a new item from its defaults through two refused attempts to a successful
// save. The refusals happen in the page, without a request.
void StockItemsPageTest::itemFormChecksAndSendsInOrder()
{
    ItemsFixture f;
    f.server.on("POST", kItemsPath, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 3);
    f.tap(u"addItemButton"_s);
    QTRY_VERIFY(f.dialog(u"itemForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Thêm nguyên liệu"_s);
    // A new item starts with a purchase factor of 1, a minimum stock of 0 and the active box
    // ticked.
    QCOMPARE(f.shown<QLineEdit>(u"itemFactor"_s)->text(), u"1"_s);
    QCOMPARE(f.shown<QLineEdit>(u"itemMinStock"_s)->text(), u"0"_s);
    QVERIFY(f.shown<QCheckBox>(u"itemActive"_s)->isChecked());
    // A name without a stock unit, then a stock unit of blanks: nothing goes.
    f.type(u"itemFormName"_s, u"Thịt bò thăn"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s),
                 QStringList{u"Tên và đơn vị tồn kho không được để trống."_s});
    f.type(u"itemStockUnit"_s, u"  "_s);
    f.tap(u"formYes"_s);
    // The error text from the first attempt may still be showing, so it proves nothing about this
    // one; the missing POST does.
    QTRY_VERIFY(settledClient(f.api));
    QVERIFY(f.server.requestsTo("POST", kItemsPath).isEmpty());
    f.type(u"itemCode"_s, u" TB01 "_s);
    f.type(u"itemStockUnit"_s, u" kg "_s);
    f.type(u"itemFactor"_s, u" 1,5"_s);
    f.type(u"itemMinStock"_s, u"2.5"_s);
    f.choose(u"itemCategory"_s, u"Gia vị"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kItemsPath).size(), 1);
    // The body is compared as text, which fixes the order of the fields too. Code and stock unit
    // are trimmed, but the factor goes out exactly as typed, " 1,5" with its blank and comma, and
    // as a string. Category is sent as the number 2 and the tick as 1.
    QCOMPARE(f.server.requestsTo("POST", kItemsPath).at(0).bodyText(),
             uR"({"code":"TB01","name":"Thịt bò thăn","category_id":2,"stock_unit":"kg",)"
             uR"("purchase_unit":"","purchase_factor":" 1,5","min_stock":"2.5","note":"",)"
             uR"("is_active":1})"_s);
    QTRY_VERIFY(!f.dialog(u"itemForm"_s));
    QTRY_COMPARE(f.loads(), 2);
}

// Edits item 12, whose category 99 is not in the list, and saves it unchanged. The form must send
// back what it was given, and a refusal must leave it open with the server's message.
void StockItemsPageTest::itemFormKeepsUnknownCategoryAndShowsFailure()
{
    ItemsFixture f;
    const QString path = kItemsPath + u"/12"_s;
    f.server.on("POST", path, Reply::fail(u"Mã đã tồn tại"_s));
    f.open();
    QTRY_COMPARE(f.rows(), 3);
    pressButton(f.inRow(1, u"itemEdit"_s), u"itemEdit"_s);
    QTRY_VERIFY(f.dialog(u"itemForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Sửa nguyên liệu"_s);
    // The field shows 2.5 and not the 2.500 of the table, so saving without a change sends back
    // the same number.
    QCOMPARE(f.shown<QLineEdit>(u"itemFactor"_s)->text(), u"2.5"_s);
    QCOMPARE(f.shown<QLineEdit>(u"itemMinStock"_s)->text(), u"0"_s);
    QVERIFY(!f.shown<QCheckBox>(u"itemActive"_s)->isChecked());
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Mã đã tồn tại"_s});
    const QString body = f.server.requestsTo("POST", path).at(0).bodyText();
    // No category with this id can be chosen, yet the form has to keep it; otherwise saving would
    // quietly move the item out of its category.
    QVERIFY2(body.contains(u"\"category_id\":99,"_s), qPrintable(body));
    QVERIFY2(body.contains(u"\"purchase_factor\":\"2.5\","_s), qPrintable(body));
    QVERIFY2(body.endsWith(u"\"is_active\":0}"_s), qPrintable(body));
    QVERIFY(f.dialog(u"itemForm"_s));
    QCOMPARE(f.loads(), 1);
    f.tap(u"formNo"_s);
    QTRY_VERIFY(!f.dialog(u"itemForm"_s));
    QTRY_VERIFY(settledClient(f.api));
    // Neither the refused save nor closing the form loads the list again.
    QCOMPARE(f.loads(), 1);
}

// The first scripted answer refuses the new category and the second accepts it, so the same text
// is sent twice with different results.
void StockItemsPageTest::newCategoryRow()
{
    ItemsFixture f;
    f.server.on("POST", kCategoriesPath, Reply::fail(u"Nhóm đã có"_s));
    f.server.on("POST", kCategoriesPath, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 3);
    f.type(u"newCategoryName"_s, u"   "_s);
    f.tap(u"newCategoryAdd"_s);
    QTRY_VERIFY(settledClient(f.api));
    // A name made of blanks is stopped before any request, which also leaves the scripted refusal
    // for the next attempt.
    QVERIFY(f.server.requestsTo("POST", kCategoriesPath).isEmpty());
    f.type(u"newCategoryName"_s, u" Rau củ "_s);
    f.tap(u"newCategoryAdd"_s);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Nhóm đã có"_s});
    QCOMPARE(f.server.requestsTo("POST", kCategoriesPath).at(0).bodyText(),
             uR"({"name":"Rau củ"})"_s);
    // The request held the trimmed "Rau củ", but after a failure the field keeps the text as
    // typed, so the user can try again.
    QCOMPARE(f.shown<QLineEdit>(u"newCategoryName"_s)->text(), u" Rau củ "_s);
    f.tap(u"newCategoryAdd"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kCategoriesPath).size(), 2);
    QTRY_VERIFY(f.shown<QLineEdit>(u"newCategoryName"_s));
    // The field is emptied only after success, together with the reload and the removal of the old
    // message.
    QTRY_COMPARE(f.shown<QLineEdit>(u"newCategoryName"_s)->text(), QString());
    QTRY_COMPARE(f.loads(), 2);
    QTRY_VERIFY(f.texts(u"errorText"_s).isEmpty());
}

// Category edits go to the category's own path, and a delete to that path with /delete added. Both
// are followed by a reload of the list.
void StockItemsPageTest::categoryFormAndDelete()
{
    ItemsFixture f;
    f.server.on("POST", kCategoriesPath + u"/2"_s, Reply::ok());
    f.server.on("POST", kCategoriesPath + u"/4/delete"_s, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 3);
    // The second button belongs to "Gia vị", id 2. value() gives null when the list is too short,
    // so a missing button does not read past its end.
    pressButton(f.visible(u"categoryEdit"_s).value(1), u"categoryEdit"_s);
    QTRY_VERIFY(f.dialog(u"categoryForm"_s));
    QCOMPARE(f.shown<QLineEdit>(u"categoryFormName"_s)->text(), u"Gia vị"_s);
    QCOMPARE(f.shown<QLineEdit>(u"categoryFormOrder"_s)->text(), u"3"_s);
    f.type(u"categoryFormOrder"_s, u"2.5"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kCategoriesPath + u"/2"_s).size(), 1);
    // An order that is not a whole number is not rounded: 2.5 goes out as 0.
    QCOMPARE(f.server.requestsTo("POST", kCategoriesPath + u"/2"_s).at(0).bodyText(),
             uR"({"name":"Gia vị","sort_order":0})"_s);
    QTRY_COMPARE(f.loads(), 2);
    // The rows must be back before the delete button is looked up, so that it belongs to the
    // reloaded page.
    QTRY_COMPARE(f.rows(), 3);

    // The delete asks first; "Hủy" sends nothing, "Xóa" deletes and loads again.
    pressButton(f.visible(u"categoryDelete"_s).value(0), u"categoryDelete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.texts(u"confirmTitle"_s).value(0), u"Xác nhận xóa"_s);
    QCOMPARE(f.texts(u"confirmMessage"_s).value(0),
             u"Xóa nhóm này? Nguyên liệu trong nhóm sẽ không bị xóa."_s);
    f.tap(u"confirmNo"_s);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QTRY_VERIFY(settledClient(f.api));
    // The first delete button belongs to category 4; after "Hủy" its delete path must have had no
    // request.
    QVERIFY(f.server.requestsTo("POST", kCategoriesPath + u"/4/delete"_s).isEmpty());
    pressButton(f.visible(u"categoryDelete"_s).value(0), u"categoryDelete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.tap(u"confirmYes"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kCategoriesPath + u"/4/delete"_s).size(), 1);
    QTRY_COMPARE(f.loads(), 3);
}

// Opens the ledger of two items, one with movements and one whose request fails. The page is
// opened without rights, since reading a ledger needs none.
void StockItemsPageTest::ledgerShowsMovementsOrItsFailure()
{
    ItemsFixture f;
    const QString ledgerPath = u"/api/v1/restaurant/inventory/ledger"_s;
    // Numbers arrive as text and as numbers, and the movements have fewer and fewer fields; the
    // last has a quantity alone. All three must still give a row.
    f.server.on("GET", ledgerPath + u"/11"_s,
                Reply::ok(json::object{
                    {"opening", "10"},
                    {"closing", 8.5},
                    {"movements", json::array{json::object{{"movement_date", "2026-12-14"},
                                                           {"doc_number", "PX-001"},
                                                           {"doc_type", "issue"},
                                                           {"quantity", -3},
                                                           {"balance_after", 7}},
                                              json::object{{"doc_type", "odd"},
                                                           {"quantity", "1.25"},
                                                           {"balance_after", 8.25}},
                                              json::object{{"quantity", 0}}}}}));
    f.server.on("GET", ledgerPath + u"/12"_s, Reply::fail(u"Không đọc được thẻ kho"_s));
    f.open(Reply::ok(itemsAnswer()), {});
    QTRY_COMPARE(f.rows(), 3);
    pressButton(f.inRow(0, u"itemLedger"_s), u"itemLedger"_s);
    QTRY_VERIFY(f.shown<WebTable>(u"ledgerTable"_s));
    QVERIFY(f.server.requestsTo("GET", ledgerPath + u"/11"_s).at(0).query.isEmpty());
    QCOMPARE(f.texts(u"ledgerTitle"_s), QStringList{u"Thẻ kho: Bia lon"_s});
    QCOMPARE(f.texts(u"ledgerOpening"_s), QStringList{u"Tồn đầu: 10"_s});
    QCOMPARE(f.texts(u"ledgerClosing"_s), QStringList{u"Tồn cuối: 8.500"_s});
    WebTable *t = f.shown<WebTable>(u"ledgerTable"_s);
    QCOMPARE(t->rowCount(), 3);
    // The document type is shown as the server sent it, and a negative quantity keeps its sign.
    QCOMPARE(PageFixture::rowTexts(t, 0),
             (QStringList{u"2026-12-14"_s, u"PX-001"_s, u"issue"_s, u"-3"_s, u"7"_s}));
    QCOMPARE(t->cellText(1, 2), u"odd"_s);
    QCOMPARE(t->cellText(1, 3), u"1.250"_s);
    QCOMPARE(t->cellText(2, 3), u"0"_s);
    f.tap(u"ledgerClose"_s);
    QTRY_VERIFY(!f.shown<WebTable>(u"ledgerTable"_s));

    // A failed ledger shows its message, and "Đóng" still closes.
    pressButton(f.inRow(1, u"itemLedger"_s), u"itemLedger"_s);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Không đọc được thẻ kho"_s});
    // The spinner has to be gone after a failure too, or the ledger would seem to be still loading
    // beside the message.
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    f.tap(u"ledgerClose"_s);
    QTRY_VERIFY(!f.shown(u"ledgerClose"_s));
}

// As the test class is defined in this .cpp, its moc output is included after it to supply the
// meta-object code.
QTEST_MAIN(StockItemsPageTest)
#include "stock_items_page_test.moc"
