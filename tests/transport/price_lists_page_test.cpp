// The price lists page: its cells, the rights (add, delete, the edit button shown disabled and
// the name that opens a list either way), the form's starting values and body, and the page of
// a list pushed under a bar titled with its name.

#include "transport_test_fixture.h"

#include "core/desktop/navigation.h"
#include "modules/transport/pricelists/price_lists_page.h"
#include "support/json_text.h"

#include <QCheckBox>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

// Runs the price lists page as the first page of a PageStack, because pressing a list's name
// pushes that list's items page over it. Tests build the fixture with a set of rights, script the
// GET of the lists and wait for the table before touching its buttons. The form posts a new list
// to the lists' path and an edited one to that path plus its id; a delete adds /delete after the
// id. A second GET marks the reload after a successful change.
const QString kLists = u"/api/v1/transport/price-lists"_s;
const QString kPricing = u"transport.pricing.manage"_s;

json::value listRow(const char *text)
{
    return testjson::parsed(text);
}

// Builds on TransportWindow directly and not on RecordPageFixture, which puts the page straight
// into the window; this page needs a stack around it to push onto.
struct ListsFixture : TransportWindow {
    explicit ListsFixture(QStringList rights = {kPricing})
    {
        stack = put(new PageStack);
        page = new transport::TransportPriceListsPage(ModuleContext({}, std::move(rights)), repo);
        stack->setFirstPage(page);
    }
    void answer(json::array lists)
    {
        server.on("GET", kLists, Reply::ok(json::object{{"lists", std::move(lists)}}));
    }
    QDialog *form() const { return dialog(u"priceListForm"_s); }
    // Looks the field up inside the form, so wait for form() before calling it.
    QLineEdit *line(const QString &name) const { return one<QLineEdit>(name, form()); }
    void save() { click(u"priceListFormSave"_s, 0, form()); }
    // value(0) gives null for an empty list, so this also tells whether a page is pushed at all.
    QWidget *pushed() const { return stack->pushedPages().value(0); }

    PageStack *stack;
    transport::TransportPriceListsPage *page;
};

} // namespace

class PriceListsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cells_data();
    void cells();
    void withTheRight();
    void withoutTheRight();
    void nameOpensTheListsPage();
    void newListBody();
    void editedListStartsAndSends();
    void deletesAfterTheQuestion();
};

// Dates are shown as sent, and the arrow stays even when both are absent. Status is read by value:
// 1 and 1.0 are active, while an absent status and the text "0" show as paused.
void PriceListsPageTest::cells_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("full")
        << QByteArray(
               R"({"id":1,"name":"Bảng giá 2026","currency":"VND","valid_from":"2026-01-01","valid_to":"2026-12-31","status":1})")
        << QStringList{u"Bảng giá 2026"_s, u"VND"_s, u"2026-01-01 → 2026-12-31"_s, u"Hoạt động"_s};
    QTest::newRow("missing keys") << QByteArray(R"({"id":2})")
                                  << QStringList{QString(), QString(), u" → "_s, u"Tạm dừng"_s};
    QTest::newRow("dates as sent, status 1.0")
        << QByteArray(R"({"id":3,"name":"A","valid_from":"01/03/2026","status":1.0})")
        << QStringList{u"A"_s, QString(), u"01/03/2026 → "_s, u"Hoạt động"_s};
    QTest::newRow("status text 0") << QByteArray(R"({"id":4,"name":"B","status":"0"})")
                                   << QStringList{u"B"_s, QString(), u" → "_s, u"Tạm dừng"_s};
}

void PriceListsPageTest::cells()
{
    QFETCH(QByteArray, row);
    QFETCH(QStringList, cells);
    ListsFixture f;
    f.answer({listRow(row.constData())});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 5);
    QCOMPARE(f.table()->columns().at(0).flex, 2);
    // Runs over the four expected texts, so the fifth column is not compared here.
    for (int c = 0; c < cells.size(); ++c)
        QCOMPARE(f.table()->cellText(0, c), cells.at(c));
}

void PriceListsPageTest::withTheRight()
{
    ListsFixture f;
    f.answer({listRow(R"({"id":1,"name":"A"})"), listRow(R"({"name":"Không mã"})")});
    QTRY_VERIFY(f.table());
    QVERIFY(f.one(u"transportAddButton"_s)->isEnabled());
    // Both rows have an edit button, so the index equals the row here. That does not hold for the
    // delete buttons, of which there is one for two rows.
    const QList<QAbstractButton *> edits =
        TransportWindow::shown<QAbstractButton>(&f.window, u"transportEditButton"_s);
    QCOMPARE(edits.size(), 2);
    QVERIFY(edits.at(0)->isEnabled());
    QVERIFY(!edits.at(1)->isEnabled()); // a list without a usable id is not edited
    // nor deleted: the delete would address list 0
    QCOMPARE(TransportWindow::shown(&f.window, u"transportDeleteButton"_s).size(), 1);
}

void PriceListsPageTest::withoutTheRight()
{
    ListsFixture f(QStringList{u"transport.bookings.edit"_s});
    f.answer({listRow(R"({"id":1,"name":"A"})")});
    QTRY_VERIFY(f.table());
    QVERIFY(!f.one(u"transportAddButton"_s));
    QVERIFY(!f.one(u"transportDeleteButton"_s));
    // Unlike add and delete, which are gone without the right, edit stays in place disabled and
    // keeps its accessible name.
    auto *edit = f.one<QAbstractButton>(u"transportEditButton"_s);
    QVERIFY(edit);
    QVERIFY(!edit->isEnabled());
    QCOMPARE(edit->accessibleName(), u"Sửa"_s);
}

// With or without the right, and for a list without a usable id (the items of list 0).
void PriceListsPageTest::nameOpensTheListsPage()
{
    ListsFixture f(QStringList{});
    f.answer({listRow(R"({"id":2,"name":"Đại lý Đà Nẵng"})"), listRow(R"({"name":"Nháp"})")});
    // An empty list of items is enough, since the test reads the pushed page's title and buttons
    // and no rows.
    f.server.on("GET", kLists + u"/2"_s,
                Reply::ok(json::object{{"items", json::array{}}, {"methods", json::array{}}}));
    f.server.on("GET", kLists + u"/0"_s, Reply::ok(json::object{{"items", json::array{}}}));
    QTRY_VERIFY(f.table());
    f.click(u"priceListOpen"_s, 0);
    QTRY_VERIFY(f.pushed());
    // The title can come only from the pressed row, because the scripted answer for list 2 holds
    // no name.
    QCOMPARE(f.pushed()->findChild<QLabel *>(u"appBarTitle"_s)->text(), u"Đại lý Đà Nẵng"_s);
    QTRY_COMPARE(f.sent("GET", kLists + u"/2"_s).size(), 1);
    // The card shows that the answer has arrived, so the check for the add button does not run on
    // a page that is still loading.
    QTRY_VERIFY(f.pushed()->findChild<QWidget *>(u"listCard"_s));
    // Without the right the items page offers no add.
    QVERIFY(!TransportWindow::shown(f.pushed(), u"transportAddButton"_s).value(0));
    pressButton(f.pushed()->findChild<QAbstractButton *>(u"appBarBack"_s), u"appBarBack"_s);
    QTRY_VERIFY(!f.pushed());
    QCOMPARE(f.sent("GET", kLists).size(), 1); // coming back loads nothing

    // A list without an id opens nothing: it would ask for list 0.
    const QList<QPushButton *> links = f.table()->findChildren<QPushButton *>(u"priceListOpen"_s);
    QCOMPARE(links.size(), 2);
    QVERIFY(!links.at(1)->isEnabled());
    QCOMPARE(f.sent("GET", kLists + u"/0"_s).size(), 0);
}

void PriceListsPageTest::newListBody()
{
    ListsFixture f;
    f.answer({});
    f.server.on("POST", kLists, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportAddButton"_s);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->windowTitle(), u"Thêm bảng giá"_s);
    // A new list starts with VND and active, while the dates are empty and show their format as a
    // placeholder.
    QCOMPARE(f.line(u"priceListCurrency"_s)->text(), u"VND"_s);
    QCOMPARE(f.line(u"priceListFrom"_s)->placeholderText(), u"YYYY-MM-DD"_s);
    QVERIFY(f.one<QCheckBox>(u"priceListActive"_s, f.form())->isChecked());
    // Saving without a name must stop in the form. Waiting for the message first means that the
    // save has been handled by the time the POST list is checked.
    f.save();
    QTRY_VERIFY(f.one(u"priceListNameRequired"_s, f.form()));
    QVERIFY(f.sent("POST", kLists).isEmpty());
    f.type(u"priceListName"_s, u" Bảng giá mùa hè "_s, f.form());
    // Clearing the field has to win over the VND default, so the body carries an empty currency.
    f.type(u"priceListCurrency"_s, u""_s, f.form());
    f.type(u"priceListTo"_s, u"   "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kLists).size(), 1);
    // The name is trimmed, and a date of spaces becomes an empty text, not null. The checked box
    // is sent as the number 1.
    QCOMPARE(
        f.sent("POST", kLists).at(0).bodyText(),
        uR"({"name":"Bảng giá mùa hè","currency":"","valid_from":"","valid_to":"","status":1})"_s);
    QTRY_VERIFY(!f.form());
    QTRY_COMPARE(f.sent("GET", kLists).size(), 2);
}

void PriceListsPageTest::editedListStartsAndSends()
{
    ListsFixture f;
    // The first list has an empty currency and no status, to show the form's fallbacks; the second
    // has both set, to show that stored values win.
    f.answer({listRow(R"({"id":5,"name":"Đại lý","currency":"","valid_from":"2026-03-01"})"),
              listRow(R"({"id":6,"name":"Cũ","currency":"USD","status":0})")});
    f.server.on("POST", kLists + u"/5"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    // List 6 is opened and cancelled first, so the later checks on list 5 would also notice USD or
    // the cleared box carrying over from one form to the next.
    f.click(u"transportEditButton"_s, 1);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.line(u"priceListCurrency"_s)->text(), u"USD"_s);
    QVERIFY(!f.one<QCheckBox>(u"priceListActive"_s, f.form())->isChecked());
    f.click(u"priceListFormCancel"_s, 0, f.form());
    QTRY_VERIFY(!f.form());

    f.click(u"transportEditButton"_s, 0);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->windowTitle(), u"Sửa bảng giá"_s);
    // An empty stored currency starts as VND, and an absent status starts checked. Both are sent
    // that way on saving, even though neither field was touched.
    QCOMPARE(f.line(u"priceListCurrency"_s)->text(), u"VND"_s);
    QVERIFY(f.one<QCheckBox>(u"priceListActive"_s, f.form())->isChecked());
    // The date is trimmed but not rewritten: 31/12/2026 goes out as typed, although the
    // placeholder shows another order.
    f.type(u"priceListTo"_s, u" 31/12/2026 "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kLists + u"/5"_s).size(), 1);
    QCOMPARE(
        f.sent("POST", kLists + u"/5"_s).at(0).bodyText(),
        uR"({"name":"Đại lý","currency":"VND","valid_from":"2026-03-01","valid_to":"31/12/2026","status":1})"_s);
    QTRY_COMPARE(f.sent("GET", kLists).size(), 2);
}

void PriceListsPageTest::deletesAfterTheQuestion()
{
    ListsFixture f;
    f.answer({listRow(R"({"id":5,"name":"Đại lý"})")});
    f.server.on("POST", kLists + u"/5/delete"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportDeleteButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.one<QLabel>(u"confirmTitle"_s, f.dialog(u"confirmDialog"_s))->text(),
             u"Xoá bảng giá?"_s);
    // The question names the list, so the user can see which row the button belonged to.
    QCOMPARE(f.one<QLabel>(u"confirmMessage"_s, f.dialog(u"confirmDialog"_s))->text(), u"Đại lý"_s);
    // Refusing first shows that the button alone sends nothing. The same button then has to ask
    // again before the delete goes out.
    f.confirm(false);
    QVERIFY(f.sent("POST", kLists + u"/5/delete"_s).isEmpty());
    f.click(u"transportDeleteButton"_s);
    f.confirm(true);
    QTRY_COMPARE(f.sent("POST", kLists + u"/5/delete"_s).size(), 1);
    // The first load plus the reload after the confirmed delete.
    QTRY_COMPARE(f.sent("GET", kLists).size(), 2);
}

// Supplies main(); the .moc include below is needed because the test class with Q_OBJECT is
// defined in this source file.
QTEST_MAIN(PriceListsPageTest)
#include "price_lists_page_test.moc"
