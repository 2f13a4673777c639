/*
 * Checks the suppliers page through a scripted server: the list, the search, the right to make
 * changes, and the form that adds or edits a supplier. SupplierFixture scripts the list reply,
 * opens the page with chosen permissions and finds widgets by row. The tests then act as a user
 * would and compare both the screen and the recorded requests. Counting GETs shows when the list
 * is fetched again, and counting POSTs shows what was saved.
 */
#include "bills_fixture.h"
#include "modules/restaurant/stock/inventory_suppliers_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

const QString kSuppliersPath = u"/api/v1/restaurant/inventory/suppliers"_s;
const QString kSuppliersManage = u"restaurant.inventory.manage"_s;

// Four entries but three rows: the last is a string, not an object, and the page skips it. The
// other three cover is_active when it is missing, 0 and the text "2".
json::object suppliersAnswer()
{
    return json::object{
        {"data",
         json::object{
             {"suppliers",
              json::array{json::object{{"id", 3},
                                       {"name", "Nông trại Rau Đà Lạt"},
                                       {"tax_code", "5801234567"},
                                       {"contact_name", "Chị Hạnh"},
                                       {"phone", "0263 382 1111"},
                                       {"email", "rau@dalat.vn"},
                                       {"payment_terms", "30 ngày"}},
                          json::object{{"id", 4}, {"name", "Bia Sài Gòn"}, {"is_active", 0}},
                          json::object{{"id", 5}, {"name", "Hải sản"}, {"is_active", "2"}},
                          "not a supplier"}}}}};
}

struct SupplierFixture : PageFixture {
    // The list reply is scripted before the page is pushed, because opening it sends the first
    // load. Replies a test adds for the same path afterwards serve the later loads. The default
    // permissions include the right to manage suppliers; pass an empty list to open the page
    // without it.
    InventorySuppliersPage *open(Reply reply = Reply::ok(suppliersAnswer()),
                                 QStringList permissions = {kSuppliersManage})
    {
        server.on("GET", kSuppliersPath, std::move(reply));
        page = push(new InventorySuppliersPage(ModuleContext({}, std::move(permissions)),
                                               u"admin/restaurant/inventory/suppliers"_s, repo));
        return page;
    }
    WebTable *table() const { return shown<WebTable>(u"suppliersTable"_s); }
    int rows() const { return table() ? table()->rowCount() : -1; }
    // Null when there is no table, when the cell has no widget, or when that widget is not a
    // button.
    QAbstractButton *editIn(int row) const
    {
        WebTable *t = table();
        QWidget *cell = t ? t->cellWidget(row, 5) : nullptr;
        return qobject_cast<QAbstractButton *>(cell);
    }
    // Looks for the label's presence inside the name cell. It is also false without a table, so
    // wait for the rows first.
    bool badgeIn(int row) const
    {
        WebTable *t = table();
        QWidget *cell = t ? t->cellWidget(row, 0) : nullptr;
        return cell && cell->findChild<QLabel *>(u"supplierInactive"_s);
    }
    int loads() const { return int(server.requestsTo("GET", kSuppliersPath).size()); }
    // A new supplier is posted to the list path itself, an edited one to that path plus a slash
    // and its id.
    QList<RecordedRequest> saves(const QString &path) const
    {
        return server.requestsTo("POST", path);
    }

    QPointer<InventorySuppliersPage> page;
};

} // namespace

class SuppliersPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listShowsRowsAndBadges();
    void searchOnlyOnEnter();
    void failedLoadKeepsRowsUntilNextSuccess();
    void withoutRightNothingChangesData();
    void newSupplierChecksNameAndSendsTrimmedBody();
    void editStartsFromRowAndSaveFailureKeepsValues();
    void cancelFetchesNothing();
};

void SuppliersPageTest::listShowsRowsAndBadges()
{
    SupplierFixture f;
    f.open();
    QTRY_COMPARE(f.rows(), 3);
    QVERIFY(f.server.last().query.isEmpty());
    const WebTable *t = f.table();
    // Column 0 is left out because the name sits in a cell widget, which is read through
    // supplierName below; column 5 holds the edit button.
    QCOMPARE(PageFixture::rowTexts(t, 0).mid(1, 4),
             (QStringList{u"5801234567"_s, u"Chị Hạnh"_s, u"0263 382 1111"_s, u"30 ngày"_s}));
    QCOMPARE(f.texts(u"supplierName"_s),
             (QStringList{u"Nông trại Rau Đà Lạt"_s, u"Bia Sài Gòn"_s, u"Hải sản"_s}));
    // Missing counts as active; 0 and 2 are not set, as the form reads them.
    QVERIFY(!f.badgeIn(0));
    QVERIFY(f.badgeIn(1));
    QVERIFY(f.badgeIn(2));
    QCOMPARE(f.editIn(0)->toolTip(), u"Sửa"_s);
    QCOMPARE(f.editIn(0)->accessibleName(), u"Sửa"_s);
    QVERIFY(f.shown(u"addSupplierButton"_s));
}

void SuppliersPageTest::searchOnlyOnEnter()
{
    SupplierFixture f;
    f.open();
    QTRY_COMPARE(f.loads(), 1);
    QTRY_COMPARE(f.rows(), 3);
    // Blanks are sent as typed; typing alone fetches nothing.
    f.type(u"supplierSearch"_s, u"  "_s);
    // Lets the client come to rest first, so a fetch started by typing would already be in the
    // count.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.loads(), 1);
    QTest::keyClick(f.shown<QLineEdit>(u"supplierSearch"_s), Qt::Key_Return);
    QTRY_COMPARE(f.loads(), 2);
    // Two blanks are a search like any other: they are neither trimmed nor treated as empty.
    QCOMPARE(f.server.requestsTo("GET", kSuppliersPath).at(1).queryValue(u"q"_s), u"  "_s);
    f.type(u"supplierSearch"_s, QString());
    QTest::keyClick(f.shown<QLineEdit>(u"supplierSearch"_s), Qt::Key_Return);
    QTRY_COMPARE(f.loads(), 3);
    // With an empty field the q parameter is left out, not sent as an empty value.
    QVERIFY(f.server.requestsTo("GET", kSuppliersPath).at(2).query.isEmpty());
}

void SuppliersPageTest::failedLoadKeepsRowsUntilNextSuccess()
{
    SupplierFixture f;
    f.open();
    // Scripts answer in turn: the list, a failure, then an empty list.
    f.server.on("GET", kSuppliersPath, Reply::fail(u"Máy chủ bận"_s));
    f.server.on("GET", kSuppliersPath, Reply::ok(json::object{{"suppliers", json::array{}}}));
    // The first list must be on screen before Return is pressed, or there would be no rows for the
    // failure to keep.
    QTRY_COMPARE(f.rows(), 3);
    QTest::keyClick(f.shown<QLineEdit>(u"supplierSearch"_s), Qt::Key_Return);
    QTRY_COMPARE(f.loads(), 2);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Máy chủ bận"_s});
    QTRY_COMPARE(f.rows(), 3);
    QTest::keyClick(f.shown<QLineEdit>(u"supplierSearch"_s), Qt::Key_Return);
    // 0 and not -1: an empty list still shows its table.
    QTRY_COMPARE(f.rows(), 0);
    QTRY_VERIFY(f.texts(u"errorText"_s).isEmpty());
}

// Without the right the list can still be read, but the ways to change it are gone.
void SuppliersPageTest::withoutRightNothingChangesData()
{
    SupplierFixture f;
    f.open(Reply::ok(suppliersAnswer()), {});
    QTRY_COMPARE(f.rows(), 3);
    QVERIFY(!f.shown(u"addSupplierButton"_s));
    // Asks for the cell's widget directly, because editIn would also give null for a widget that
    // is not a button.
    for (int row = 0; row < 3; ++row)
        QVERIFY(!f.table()->cellWidget(row, 5));
}

// Goes through the form twice: a blank name is stopped in the form, then a corrected one is sent
// and the list is fetched again.
void SuppliersPageTest::newSupplierChecksNameAndSendsTrimmedBody()
{
    SupplierFixture f;
    f.server.on("POST", kSuppliersPath, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 3);
    f.tap(u"addSupplierButton"_s);
    QTRY_VERIFY(f.dialog(u"supplierForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Thêm nhà cung cấp"_s);
    QVERIFY(f.shown<QCheckBox>(u"supplierActive"_s)->isChecked());
    f.type(u"supplier_name"_s, u"   "_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Tên nhà cung cấp không được để trống."_s});
    // A name of three blanks counts as empty, and the form refuses it before any request is made.
    QVERIFY(f.saves(kSuppliersPath).isEmpty());
    f.type(u"supplier_name"_s, u" Hải sản Vũng Tàu "_s);
    f.type(u"supplier_phone"_s, u" 0254 "_s);
    f.type(u"supplier_note"_s, u"giao sáng"_s);
    // New suppliers start ticked, so one click clears the box and the body carries "is_active":0.
    f.shown<QCheckBox>(u"supplierActive"_s)->click();
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.saves(kSuppliersPath).size(), 1);
    // The body is compared as text, so the order of the keys matters too. Blanks around values are
    // cut, " 0254 " becoming "0254", and fields left empty are sent as "" rather than omitted.
    QCOMPARE(f.saves(kSuppliersPath).at(0).bodyText(),
             uR"({"name":"Hải sản Vũng Tàu","tax_code":"","contact_name":"","phone":"0254",)"
             uR"("email":"","address":"","payment_terms":"","note":"giao sáng","is_active":0})"_s);
    QTRY_VERIFY(!f.dialog(u"supplierForm"_s));
    // The second load is the refresh after a successful save; the first came from opening the
    // page.
    QTRY_COMPARE(f.loads(), 2);
}

void SuppliersPageTest::editStartsFromRowAndSaveFailureKeepsValues()
{
    SupplierFixture f;
    const QString path = kSuppliersPath + u"/4"_s;
    f.server.on("POST", path, Reply::fail(u"Tên đã tồn tại"_s));
    f.open();
    QTRY_COMPARE(f.rows(), 3);
    // Row 1 is the supplier with id 4, hence the path scripted above.
    pressButton(f.editIn(1), u"edit"_s);
    QTRY_VERIFY(f.dialog(u"supplierForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Sửa nhà cung cấp"_s);
    QCOMPARE(f.shown<QLineEdit>(u"supplier_name"_s)->text(), u"Bia Sài Gòn"_s);
    QVERIFY(!f.shown<QCheckBox>(u"supplierActive"_s)->isChecked());
    f.type(u"supplier_email"_s, u"bia@sg.vn"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Tên đã tồn tại"_s});
    QCOMPARE(f.saves(path).size(), 1);
    QVERIFY(f.dialog(u"supplierForm"_s));
    QCOMPARE(f.shown<QLineEdit>(u"supplier_email"_s)->text(), u"bia@sg.vn"_s);
    // A failed save does not refresh the list, and the form stays open with what was typed.
    QCOMPARE(f.loads(), 1);

    // Closing it drops the typed e-mail only after asking, and sends nothing more.
    f.tap(u"formNo"_s);
    // Answers the question about losing the typed text; without this the form would stay open.
    f.dropTyped();
    QTRY_VERIFY(!f.dialog(u"supplierForm"_s));
    QCOMPARE(f.saves(path).size(), 1);

    // An is_active of 2 starts unticked as well.
    pressButton(f.editIn(2), u"edit"_s);
    QTRY_VERIFY(f.dialog(u"supplierForm"_s));
    QVERIFY(!f.shown<QCheckBox>(u"supplierActive"_s)->isChecked());
}

// Nothing is typed here, so the form closes at once, without the question that dropTyped answers
// in the test above.
void SuppliersPageTest::cancelFetchesNothing()
{
    SupplierFixture f;
    f.open();
    QTRY_COMPARE(f.rows(), 3);
    pressButton(f.editIn(0), u"edit"_s);
    QTRY_VERIFY(f.dialog(u"supplierForm"_s));
    // This supplier has no is_active at all, and the form starts ticked, in line with the missing
    // badge in the list.
    QVERIFY(f.shown<QCheckBox>(u"supplierActive"_s)->isChecked());
    f.tap(u"formNo"_s);
    QTRY_VERIFY(!f.dialog(u"supplierForm"_s));
    // Counting before the client is at rest could miss a fetch still on its way.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.loads(), 1);
    QVERIFY(f.server.requestsTo("POST", kSuppliersPath + u"/3"_s).isEmpty());
}

// The moc output is included after this because the test class lives in the .cpp itself.
QTEST_MAIN(SuppliersPageTest)
#include "suppliers_page_test.moc"
