/*
 * Checks the service catalogue page: how typed prices are read, how rows and columns are drawn,
 * and what adding, editing and deleting send. CatalogWindow scripts the first catalogue, shows the
 * page inside a PropertyWindow, and the tests then work through widget names. Write bodies are
 * compared as text, so the order of keys and the form of numbers count as well. Several answers
 * scripted for one path are used in turn, so a refusal followed by a success plays a user who
 * tries twice. After a successful change the page loads the catalogue again, and loads() counts
 * that.
 */
#include "core/frames/form_guards.h"
#include "core/kit/web_table.h"
#include "modules/pms/services/service_catalog_page.h"
#include "property_test_window.h"

#include <QBoxLayout>
#include <QLabel>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kCatalog = u"/api/v1/pms/service-catalog"_s;
const QString kCategories = u"/api/v1/pms/service-catalog/categories"_s;
const QString kItems = u"/api/v1/pms/service-catalog/items"_s;

// Mixes plain values with awkward ones: a price with a fraction, a price given as text, the
// sort_order "x", an empty unit, the unit "suite" that the page does not list, and a third
// category with neither items nor sort_order. Row and category positions are used as indexes by
// the tests, so a new entry belongs at the end.
json::value catalog(const char *currency = "VND")
{
    json::value c = propertyJson(R"({"categories": [
        {"id": 1, "name": "Nhà hàng", "sort_order": 1, "items": [
            {"id": 11, "category_id": 1, "name": "Buffet sáng", "price": 150000, "unit": "phần"},
            {"id": 12, "category_id": 1, "name": "Phòng riêng", "price": 12.5, "unit": "suite"}]},
        {"id": 2, "name": "Minibar", "sort_order": "x", "items": [
            {"id": 21, "category_id": 2, "name": "Nước suối", "price": "15000", "unit": ""},
            {"id": 22, "category_id": 2, "name": "Đá", "price": 5000, "unit": "kg"}]},
        {"id": 3, "name": "Giặt ủi"}]})");
    c.as_object()["currency"] = currency;
    return c;
}

const QStringList kManage{u"pms.service_catalog.manage"_s};

// A window holding the page and its scripted server for one test. Permissions and the first answer
// can be replaced; by default a manager sees the catalogue above.
struct CatalogWindow : PropertyWindow {
    // With nullopt no catalogue is scripted, and the test has to add its own answer before its
    // first wait lets the load run.
    explicit CatalogWindow(QStringList permissions = kManage,
                           std::optional<json::value> answer = catalog())
    {
        if (answer)
            server.on("GET", kCatalog, Reply::ok(*answer));
        page = new ServiceCatalogPage(ModuleContext({}, std::move(permissions)),
                                      u"admin/pms/service-catalog"_s, pms);
        showFirst(page);
    }
    // True for a failed load as well, so a test that needs the rows waits for items() instead.
    bool loaded() const { return find(u"serviceColumns"_s) || find(u"errorText"_s); }
    // Null until a visible table for the category exists, so waiting on items(1) also waits for
    // the load to be drawn. Hidden tables of the same name are passed over.
    WebTable *items(int categoryId) const
    {
        for (auto *t :
             page->findChildren<WebTable *>(u"itemsTable_"_s + QString::number(categoryId)))
            if (t->isVisible())
                return t;
        return nullptr;
    }
    int loads() const { return int(server.requestsTo("GET", kCatalog).size()); }
    // The body of the last write to `path`.
    QString sent(const QString &path) const
    {
        // Only POST requests are looked at; the tests of PATCH read the recorded requests
        // directly.
        const QList<RecordedRequest> writes = server.requestsTo("POST", path);
        return writes.isEmpty() ? QString() : writes.last().bodyText();
    }

    // Becomes null by itself if the page is deleted by its parent, so it never dangles.
    QPointer<ServiceCatalogPage> page;
};

} // namespace

class ServiceCatalogueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFormGuards(); }
    void priceReadings_data();
    void priceReadings();
    void currencySigns_data();
    void currencySigns();
    void itemRows();
    void columnsBreakAt1000();
    void readOnlyWithoutPermission();
    void noCategoriesNote();
    void loadFailureHidesColumns();
    void addCategory();
    void addItemKeepsInputUntilSuccess();
    void lostAddAnswerClearsAndReloads_data();
    void lostAddAnswerClearsAndReloads();
    void rowsWithoutUsableIdOfferNothing();
    void freeUnitRoundTrip();
    void editPriceRefusedKeepsDialog();
    void editCategorySendsWhatIsTyped();
    void deletedChoiceClearedByNextLoad();
};

// The rows fix how a lone kind of mark is read. Followed by groups of three digits it is a
// grouping mark, so 100.000 is 100000; otherwise it is a decimal mark, so 1,5 is 1.5. Point and
// comma are treated alike, but a text holding both is refused.
void ServiceCatalogueTest::priceReadings_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("read"); // NaN: refused
    const double no = std::nan("");
    QTest::newRow("whole") << u"150000"_s << 150000.0;
    QTest::newRow("grouped by point") << u"100.000"_s << 100000.0;
    QTest::newRow("grouped by comma") << u"1,500,000"_s << 1500000.0;
    QTest::newRow("decimal comma") << u"1,5"_s << 1.5;
    QTest::newRow("decimal point") << u"12.5"_s << 12.5;
    QTest::newRow("blanks") << u" 12,5 "_s << 12.5;
    // Zero is a price of its own, while an empty text is refused.
    QTest::newRow("zero") << u"0"_s << 0.0;
    QTest::newRow("mixed marks") << u"1,000.50"_s << no;
    QTest::newRow("negative") << u"-5"_s << no;
    QTest::newRow("NaN") << u"NaN"_s << no;
    QTest::newRow("Infinity") << u"Infinity"_s << no;
    QTest::newRow("letters") << u"abc"_s << no;
    QTest::newRow("empty") << QString() << no;
}

void ServiceCatalogueTest::priceReadings()
{
    QFETCH(QString, typed);
    QFETCH(double, read);
    const std::optional<double> price = ServiceCatalogPage::readPrice(typed);
    // NaN does not equal even itself, so the refused rows have to be told apart with isnan before
    // any comparison.
    if (std::isnan(read))
        QVERIFY(!price);
    else
        QCOMPARE(price, std::optional(read));
}

// Codes come in lower case here: usd is written as USD, while vnd and a missing code both give the
// sign ₫.
void ServiceCatalogueTest::currencySigns_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("sign");
    QTest::newRow("usd") << u"usd"_s << u"USD"_s;
    QTest::newRow("vnd") << u"vnd"_s << u"₫"_s;
    QTest::newRow("empty") << QString() << u"₫"_s;
}

void ServiceCatalogueTest::currencySigns()
{
    QFETCH(QString, code);
    QFETCH(QString, sign);
    QCOMPARE(ServiceCatalogPage::currencySign(code), sign);
    // The bytes from toUtf8() live until the end of this statement, and by then catalog() has
    // copied them into the JSON value.
    CatalogWindow w(kManage, catalog(code.toUtf8().constData()));
    QTRY_VERIFY(w.items(1));
    // The same rule seen in the table: 150000 is grouped with points and followed by a blank and
    // the sign.
    QCOMPARE(w.items(1)->cellText(0, 1), u"150.000 "_s + sign);
}

void ServiceCatalogueTest::itemRows()
{
    // Opened without permissions, since reading the rows needs none.
    CatalogWindow w(QStringList{});
    QTRY_VERIFY(w.items(1));
    WebTable *food = w.items(1);
    QCOMPARE(food->cellText(0, 0), u"Buffet sáng"_s);
    // A unit the page knows is shown by its label, so "phần" becomes "Phần"; the unknown "suite"
    // below is shown as it came.
    QCOMPARE(food->cellText(0, 2), u"Phần"_s);
    // Whole amounts in the table.
    QCOMPARE(food->cellText(1, 1), u"13 ₫"_s);
    QCOMPARE(food->cellText(1, 2), u"suite"_s);
    // The price came as the text "15000" and is still read as a number.
    QCOMPARE(w.items(2)->cellText(0, 1), u"15.000 ₫"_s);
    // An empty unit is drawn as a dash.
    QCOMPARE(w.items(2)->cellText(0, 2), u"-"_s);
    QCOMPARE(w.items(2)->cellText(1, 2), u"Kg"_s);
    // A category without an items key gets an empty table, not a missing one.
    QCOMPARE(w.items(3)->rowCount(), 0);
    auto *categories = w.find<WebTable>(u"categoriesTable"_s);
    // Column 1 is the sort order. The "x" of the second category is not a number and is shown as
    // 0.
    QCOMPARE(categories->cellText(0, 1), u"1"_s);
    QCOMPARE(categories->cellText(1, 1), u"0"_s);
    QCOMPARE(categories->cellText(2, 0), u"Giặt ủi"_s);
}

void ServiceCatalogueTest::columnsBreakAt1000()
{
    CatalogWindow w;
    QTRY_VERIFY(w.loaded());
    QWidget *columns = w.find(u"serviceColumns"_s);
    auto *box = qobject_cast<QBoxLayout *>(columns->layout());
    QVERIFY(box);
    // 999 and 1000 are the two sides of the break. The inner widget is resized directly, so its
    // own width decides and not the window's. The direction is compared without waiting, so the
    // switch has to happen within the resize itself.
    columns->resize(999, 600);
    QCOMPARE(box->direction(), QBoxLayout::TopToBottom);
    QCOMPARE(box->spacing(), 14);
    columns->resize(1000, 600);
    QCOMPARE(box->direction(), QBoxLayout::LeftToRight);
    QCOMPARE(box->spacing(), 16);
    // The two columns share the width 5 to 7. Leaving margins and minimum sizes aside, 1000 less
    // the spacing of 16 gives 984, split into 410 and 574.
    QCOMPARE(box->stretch(0), 5);
    QCOMPARE(box->stretch(1), 7);
}

void ServiceCatalogueTest::readOnlyWithoutPermission()
{
    // The user does hold a permission, just another one, so having some permission must not be
    // enough to edit.
    CatalogWindow w(QStringList{u"pms.rooms.manage"_s});
    QTRY_VERIFY(w.items(1));
    QVERIFY(!w.find(u"addCategoryCard"_s));
    QVERIFY(!w.find(u"addItemCard"_s));
    // Goes through every button on the page, so a control added later without a permission check
    // fails here under its own name.
    for (auto *b : w.page->findChildren<QAbstractButton *>())
        QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
    QCOMPARE(w.items(1)->cellWidget(0, 3), nullptr);

    // The counterpart: a manager does get buttons with these names, so their absence above is not
    // merely a changed name.
    CatalogWindow manager;
    QTRY_VERIFY(manager.items(1));
    QVERIFY(manager.find(u"edit_item_11"_s));
    QVERIFY(manager.find(u"delete_category_3"_s));
}

void ServiceCatalogueTest::noCategoriesNote()
{
    // The note is shown to managers and readers alike, but only a manager has the add form, whose
    // category list then holds nothing except the placeholder.
    for (const QStringList &permissions : {kManage, QStringList()}) {
        CatalogWindow w(permissions, propertyJson(R"({"categories": [], "currency": "VND"})"));
        QTRY_VERIFY(w.find(u"noCategoriesNote"_s));
        QCOMPARE(w.find<QLabel>(u"noCategoriesNote"_s)->text(),
                 u"Tạo danh mục trước khi thêm dịch vụ."_s);
        if (!permissions.isEmpty())
            QCOMPARE(w.entries(u"newItemCategory"_s), QStringList{u"-- Chọn --"_s});
    }
}

void ServiceCatalogueTest::loadFailureHidesColumns()
{
    CatalogWindow w(kManage, std::nullopt);
    // The page is already showing, but its request is not answered until the wait below runs the
    // event loop, so scripting the refusal here is early enough.
    w.server.on("GET", kCatalog, Reply::fail(u"Không có quyền"_s, 403));
    QTRY_VERIFY(w.find(u"errorText"_s));
    QCOMPARE(w.find<QLabel>(u"errorText"_s)->text(), u"Không có quyền"_s);
    QVERIFY(!w.find(u"serviceColumns"_s));
}

void ServiceCatalogueTest::addCategory()
{
    CatalogWindow w;
    w.server.on("POST", kCategories, Reply::fail(u"Tên đã có"_s));
    w.server.on("POST", kCategories, Reply::ok());
    QTRY_VERIFY(w.loaded());
    // A name of blanks counts as empty and is stopped on the page, before any request is sent.
    w.type(u"newCategoryName"_s, u"   "_s);
    w.click(u"addCategoryButton"_s);
    QTRY_COMPARE(noticeText(), u"Tên danh mục không được để trống."_s);
    QVERIFY(w.server.requestsTo("POST", kCategories).isEmpty());

    w.type(u"newCategoryName"_s, u" Spa "_s);
    // 1.5 is not a whole number, so the request below carries sort_order 0, while the field itself
    // keeps the typed text.
    w.type(u"newCategorySort"_s, u"1.5"_s);
    w.click(u"addCategoryButton"_s);
    QTRY_COMPARE(noticeText(), u"Tên đã có"_s);
    QVERIFY(noticeIsError());
    // Refused: what was typed stays.
    QCOMPARE(w.text(u"newCategoryName"_s), u" Spa "_s);
    // A refused add changes nothing on the server, so the list is not loaded again.
    QCOMPARE(w.loads(), 1);

    // The button is off while a request runs; a click before it returns would have no effect.
    QTRY_VERIFY(w.button(u"addCategoryButton"_s)->isEnabled());
    w.click(u"addCategoryButton"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu danh mục."_s);
    // The name goes trimmed: " Spa " was typed and "Spa" is sent.
    QCOMPARE(w.sent(kCategories), uR"({"hotel_id":3,"name":"Spa","sort_order":0})"_s);
    QTRY_COMPARE(w.loads(), 2);
    // Success clears the name only; the sort field keeps its text for the next category.
    QTRY_COMPARE(w.text(u"newCategoryName"_s), QString());
    QCOMPARE(w.text(u"newCategorySort"_s), u"1.5"_s);
}

void ServiceCatalogueTest::lostAddAnswerClearsAndReloads_data()
{
    QTest::addColumn<bool>("item");
    QTest::newRow("Thêm danh mục") << false;
    QTest::newRow("Thêm dịch vụ") << true;
}

// The add may have been done: the name typed is not offered again, and the list shows what the
// server holds before the button comes back.
void ServiceCatalogueTest::lostAddAnswerClearsAndReloads()
{
    QFETCH(bool, item);
    CatalogWindow w;
    const QString path = item ? kItems : kCategories;
    // The connection is dropped in place of an answer, so the page cannot tell whether the server
    // carried out the add.
    w.server.on("POST", path, Reply::ok().dropBeforeAnswer());
    // The window answers the first load; the reload after the add waits for the test.
    w.server.on("GET", kCatalog, Reply::ok(catalog()).held());
    w.server.on("GET", kCatalog, Reply::ok(catalog()));
    QTRY_VERIFY(w.loaded());
    const QString name = item ? u"newItemName"_s : u"newCategoryName"_s;
    const QString button = item ? u"addItemButton"_s : u"addCategoryButton"_s;
    // An item needs a category and a readable price too, or the page would refuse it and send
    // nothing.
    if (item) {
        w.choose(u"newItemCategory"_s, u"Minibar"_s);
        w.type(u"newItemPrice"_s, u"20.000"_s);
    }
    w.type(name, u"Spa"_s);
    w.click(button);
    // Only the closing sentence is compared, so the wording of the connection error in front of it
    // may vary.
    QTRY_VERIFY(noticeText().endsWith(u"Thay đổi có thể đã được lưu."_s));
    QCOMPARE(w.text(name), QString());
    QTRY_COMPARE(w.server.heldAnswers(), 1);
    QCOMPARE(w.loads(), 2);
    QVERIFY(!w.button(button)->isEnabled());
    w.server.release();
    QTRY_VERIFY(w.button(button)->isEnabled());
    // The lost add is not sent again by itself, which could have created the entry twice.
    QCOMPARE(w.server.requestsTo("POST", path).size(), 1);
}

void ServiceCatalogueTest::rowsWithoutUsableIdOfferNothing()
{
    // Covers an id of 0, a missing id and an id that is not a number, plus a usable item 5 inside
    // a category whose own id is unusable.
    CatalogWindow w(kManage, propertyJson(R"({"categories": [
        {"id": 0, "name": "Nhà hàng", "items": [{"name": "Buffet sáng", "price": 1}]},
        {"id": "x", "name": "Minibar", "items": [{"id": 5, "name": "Đá", "price": 1}]}]})"));
    QTRY_VERIFY(w.loaded());
    for (QAbstractButton *b : w.page->findChildren<QAbstractButton *>()) {
        const QString name = b->objectName();
        QVERIFY2(!name.startsWith(u"edit_category"_s) && !name.startsWith(u"delete_category"_s),
                 qPrintable(name));
        // A missing id read as 0 would show up as a button ending in _0, which would then act on
        // an item that does not exist.
        QVERIFY2(!name.startsWith(u"edit_item_0"_s) && !name.startsWith(u"delete_item_0"_s),
                 qPrintable(name));
    }
    // An item's buttons depend on its own id, not on that of its category.
    QVERIFY(w.find(u"delete_item_5"_s));
}

void ServiceCatalogueTest::addItemKeepsInputUntilSuccess()
{
    CatalogWindow w;
    w.server.on("POST", kItems, Reply::fail(u"Trùng tên"_s));
    w.server.on("POST", kItems, Reply::ok());
    QTRY_VERIFY(w.loaded());
    // The checks come in order: with no category chosen the first notice is about name and
    // category, and only after a category is set does the price get its turn.
    w.type(u"newItemName"_s, u"Bia"_s);
    w.click(u"addItemButton"_s);
    QTRY_COMPARE(noticeText(), u"Tên dịch vụ và danh mục không được để trống."_s);
    w.choose(u"newItemCategory"_s, u"Minibar"_s);
    // This text passes the field's filter, as it holds only digits and marks, and is refused when
    // read because it mixes both marks.
    w.type(u"newItemPrice"_s, u"1,000.50"_s);
    w.click(u"addItemButton"_s);
    QTRY_COMPARE(noticeText(), u"Giá phải là số ≥ 0."_s);
    // The price field takes only digits and marks.
    w.type(u"newItemPrice"_s, u"-3x0"_s);
    QCOMPARE(w.text(u"newItemPrice"_s), u"30"_s);
    w.type(u"newItemPrice"_s, u"100.000"_s);
    // The entry for another unit opens a free text field, which is left empty here on purpose.
    w.choose(u"newItemUnit"_s, u"Khác..."_s);
    QTRY_VERIFY(w.find(u"newItemFreeUnit"_s)->isVisible());
    // Neither refusal so far has reached the server.
    QVERIFY(w.server.requestsTo("POST", kItems).isEmpty());

    w.click(u"addItemButton"_s);
    QTRY_COMPARE(noticeText(), u"Trùng tên"_s);
    QCOMPARE(w.text(u"newItemName"_s), u"Bia"_s);
    QCOMPARE(w.text(u"newItemPrice"_s), u"100.000"_s);
    QTRY_VERIFY(w.button(u"addItemButton"_s)->isEnabled());

    w.click(u"addItemButton"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu dịch vụ."_s);
    // 100.000 is a grouped whole amount; the empty free unit goes as empty text.
    QCOMPARE(w.sent(kItems), uR"({"hotel_id":3,"category_id":2,"name":"Bia","price":100000.0,)"
                             uR"("unit":"__other__","unit_other":""})"_s);
    QTRY_COMPARE(w.loads(), 2);
    // Success clears name and price, while category and unit stay chosen across the reload, ready
    // for another item of the same kind.
    QTRY_COMPARE(w.text(u"newItemName"_s), QString());
    QCOMPARE(w.text(u"newItemPrice"_s), QString());
    QTRY_COMPARE(w.chosen(u"newItemCategory"_s), u"Minibar"_s);
    QCOMPARE(w.chosen(u"newItemUnit"_s), u"Khác..."_s);
}

// Opens an item and saves it untouched; the request has to give back exactly what was loaded.
void ServiceCatalogueTest::freeUnitRoundTrip()
{
    CatalogWindow w;
    w.server.on("PATCH", kItems + u"/12"_s, Reply::ok());
    QTRY_VERIFY(w.items(1));
    w.click(u"edit_item_12"_s);
    QTRY_VERIFY(w.find(u"serviceItemDialog"_s));
    // "suite" is not among the listed units, so the dialog selects the entry for another unit and
    // puts the text in the free field.
    QCOMPARE(w.chosen(u"itemUnit"_s), u"Khác..."_s);
    QCOMPARE(w.text(u"itemFreeUnit"_s), u"suite"_s);
    QVERIFY(w.find(u"itemFreeUnit"_s)->isVisible());
    // The table rounds this price to 13, but the dialog shows the full 12.5. Were it filled from
    // the table's text, saving without an edit would change the price.
    QCOMPARE(w.text(u"itemPrice"_s), u"12.5"_s);
    QCOMPARE(w.chosen(u"itemCategory"_s), u"Nhà hàng"_s);
    // Three entries for three categories: the dialog offers no placeholder, as an existing item
    // already has its category.
    QCOMPARE(w.entries(u"itemCategory"_s).size(), 3);
    w.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu dịch vụ."_s);
    QTRY_VERIFY(!w.stack.topDialog());
    QCOMPARE(w.server.requestsTo("PATCH", kItems + u"/12"_s).first().bodyText(),
             uR"({"hotel_id":3,"category_id":1,"name":"Phòng riêng","price":12.5,)"
             uR"("unit":"__other__","unit_other":"suite"})"_s);
    QTRY_COMPARE(w.loads(), 2);
}

void ServiceCatalogueTest::editPriceRefusedKeepsDialog()
{
    CatalogWindow w;
    w.server.on("PATCH", kItems + u"/11"_s, Reply::ok());
    QTRY_VERIFY(w.items(1));
    w.click(u"edit_item_11"_s);
    QTRY_VERIFY(w.find(u"serviceItemDialog"_s));
    // The stored price is put in without grouping marks.
    QCOMPARE(w.text(u"itemPrice"_s), u"150000"_s);
    w.type(u"itemName"_s, u"Buffet trưa"_s);
    // In the add form -3x0 became 30, but here the minus sign has to reach the check: with it
    // filtered out, -5 would be saved as 5.
    for (const QString &bad : {u"-5"_s, u"abc"_s, u"NaN"_s, u"Infinity"_s}) {
        w.type(u"itemPrice"_s, bad);
        w.click(u"dialogSave"_s);
        QTRY_COMPARE(noticeText(), u"Giá phải là số ≥ 0."_s);
        QVERIFY(noticeIsError());
        // Each round expects the same text, so the old notice is hidden first; otherwise the next
        // wait would be met by it.
        hideSnack();
        // Still open, the edits kept.
        QTRY_VERIFY(w.find<QAbstractButton>(u"dialogSave"_s)->isEnabled());
        QCOMPARE(w.text(u"itemName"_s), u"Buffet trưa"_s);
    }
    QVERIFY(w.server.requestsTo("PATCH", kItems + u"/11"_s).isEmpty());
    // Choosing a listed unit hides the free field, and the body below then carries the key "ly"
    // with no unit_other.
    w.choose(u"itemUnit"_s, u"Ly"_s);
    QVERIFY(!w.find(u"itemFreeUnit"_s)->isVisible());
    w.type(u"itemPrice"_s, u"175.000"_s);
    w.click(u"dialogSave"_s);
    QTRY_VERIFY(!w.stack.topDialog());
    QCOMPARE(w.server.requestsTo("PATCH", kItems + u"/11"_s).first().bodyText(),
             uR"({"hotel_id":3,"category_id":1,"name":"Buffet trưa","price":175000.0,)"
             uR"("unit":"ly"})"_s);
}

void ServiceCatalogueTest::editCategorySendsWhatIsTyped()
{
    CatalogWindow w;
    w.server.on("PATCH", kCategories + u"/2"_s, Reply::ok());
    QTRY_VERIFY(w.items(1));
    w.click(u"edit_category_2"_s);
    QTRY_VERIFY(w.find(u"serviceCategoryDialog"_s));
    QCOMPARE(w.text(u"categoryName"_s), u"Minibar"_s);
    // The loaded "x" appears in the field as 0, as it does in the table.
    QCOMPARE(w.text(u"categorySort"_s), u"0"_s);
    // The add form stops a blank name, but this dialog sends it as an empty text and leaves the
    // decision to the server. A sort order that is not a number goes as 0.
    w.type(u"categoryName"_s, u"   "_s);
    w.type(u"categorySort"_s, u"abc"_s);
    w.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu danh mục."_s);
    QCOMPARE(w.server.requestsTo("PATCH", kCategories + u"/2"_s).first().bodyText(),
             uR"({"hotel_id":3,"name":"","sort_order":0})"_s);
}

void ServiceCatalogueTest::deletedChoiceClearedByNextLoad()
{
    // Two different catalogues are needed in turn, so the default answer is left out: first the
    // full one, then one without Minibar.
    CatalogWindow w(kManage, std::nullopt);
    w.server.on("GET", kCatalog, Reply::ok(catalog()));
    json::value after = catalog();
    // The second entry, at begin() + 1, is the category with id 2.
    after.as_object()["categories"].as_array().erase(
        after.as_object()["categories"].as_array().begin() + 1);
    w.server.on("GET", kCatalog, Reply::ok(after));
    w.server.on("DELETE", kCategories + u"/2"_s, Reply::ok());
    QTRY_VERIFY(w.loaded());
    // Chosen in the add form before the category is deleted, so the form holds a choice that is
    // about to vanish.
    w.choose(u"newItemCategory"_s, u"Minibar"_s);
    w.click(u"delete_category_2"_s);
    QTRY_VERIFY(w.find<QLabel>(u"confirmMessage"_s));
    QCOMPARE(w.find<QLabel>(u"confirmMessage"_s)->text(),
             u"Xóa danh mục này và toàn bộ dịch vụ bên trong?"_s);
    w.answer(true);
    QTRY_COMPARE(noticeText(), u"Đã xóa danh mục."_s);
    QTRY_COMPARE(w.loads(), 2);
    QTRY_VERIFY(!w.find(u"itemsCard_2"_s));
    // The reload no longer offers Minibar, and the choice falls back to the placeholder instead of
    // moving to a neighbouring category.
    QCOMPARE(w.chosen(u"newItemCategory"_s), u"-- Chọn --"_s);
    // Name and price are valid, so only the lost category can cause the refusal: the deleted id 2
    // must not linger in the form.
    w.type(u"newItemName"_s, u"Bia"_s);
    w.type(u"newItemPrice"_s, u"30000"_s);
    w.click(u"addItemButton"_s);
    QTRY_COMPARE(noticeText(), u"Tên dịch vụ và danh mục không được để trống."_s);
}

QTEST_MAIN(ServiceCatalogueTest)
#include "service_catalogue_test.moc"
