/*
 * Drives the expenses page against a scripted server and checks both what it shows and what it
 * asks for. ExpenseListFixture holds the server, the window and the page. A test first registers
 * the answers it needs, then calls open(), which builds the page, and then works the widgets and
 * reads the recorded requests back. Many checks count list loads, so a step that loads the list
 * once more or once less shifts the later numbers in the same test. Loads end asynchronously,
 * which is why counts and widgets are mostly waited for with the QTRY macros.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/expenses/expenses_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The list path, and also the stem for one expense, as in kExpenseList + "/2". Requests for a
// single expense are not counted as list loads.
const QString kExpenseList = u"/api/v1/crm/expenses"_s;
const QString kExpenseListLookups = u"/api/v1/crm/expenses/lookups"_s;
const QStringList kExpenseListRights{u"crm.expenses.create"_s, u"crm.expenses.edit"_s,
                                     u"crm.expenses.delete"_s};

// Builds one row as the list sends it. The amount is text here, while another test sends a number,
// so both forms are covered. is_billable is a raw JSON value so that a test can pass a number,
// text, a bool or null.
json::object expenseListRow(qint64 id, json::value billable = 0)
{
    return {{"id", id},
            {"name", "Quảng cáo Facebook"},
            {"category", "Marketing"},
            {"amount", "250000"},
            {"date", "2026-12-05"},
            {"is_billable", std::move(billable)},
            {"client_name", "Ngô Gia Huy"}};
}

// The expenses page in a window of its own. The list answer is left to each test and has to be
// registered before open(), since the page loads its data without further prompting.
struct ExpenseListFixture : CrmWindow {
    void open(QStringList rights = kExpenseListRights,
              Reply lookups = Reply::ok(json::object{
                  {"categories", json::array{json::object{{"id", 1}, {"name", "Marketing"}},
                                             json::object{{"id", 2}, {"name", "Đi lại"}}}},
                  {"taxes", json::array{}},
                  {"projects", json::array{}}}))
    {
        // Registered before the page exists, so the answer is ready whenever the page asks for its
        // lookups.
        server.on("GET", kExpenseListLookups, std::move(lookups));
        auto *layout = new QVBoxLayout(&window);
        page =
            new ExpensesPage(ModuleContext({}, std::move(rights)), u"admin/crm/expenses"_s, repo);
        // Adding the page to the window's layout makes the window its parent, so the window
        // deletes it and the fixture keeps a plain pointer.
        layout->addWidget(page);
    }
    WebTable *table() const { return visibleTable(page, u"expensesTable"_s); }
    // The list loads so far, in the order they were sent. first() is the opening load and last()
    // the newest.
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kExpenseList); }
    QComboBox *categories() const
    {
        return page->findChild<QComboBox *>(u"expenseCategoryFilter"_s);
    }
    // Null while the button is not shown, because value(0) of an empty list gives a null pointer.
    // Tests use that as the visibility check.
    QAbstractButton *allCategories() const
    {
        return CrmWindow::shown(page, u"allCategoriesButton"_s).value(0);
    }
    // Picks a day the way a user does: a click on the field opens the calendar dialog, the day is
    // selected, and OK confirms it. It does not wait for the list load that follows, so the caller
    // has to.
    void pickDay(const QString &field, QDate day) const
    {
        auto *edit = page->findChild<QLineEdit *>(field);
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QDialog *picker = nullptr;
        [&] { QTRY_VERIFY((picker = page->findChild<QDialog *>(u"datePicker"_s))); }();
        picker->findChild<QCalendarWidget *>()->setSelectedDate(day);
        QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        // Waits until the dialog is gone. Otherwise a second pickDay() could find the old picker
        // and set the day on the wrong field.
        [&] { QTRY_COMPARE(page->findChildren<QDialog *>(u"datePicker"_s).size(), 0); }();
    }
    // Moves to page 2 so that the next filter's return to page 1 shows.
    void nextPage() const
    {
        // Counted before the press, so the wait below is for exactly the load this press causes.
        // The caller can then rely on the count having grown by one.
        const qsizetype before = lists().size();
        QAbstractButton *next = nullptr;
        [&] {
            QTRY_VERIFY((next = CrmWindow::shown(page, u"nextPageButton"_s).value(0)) &&
                        next->isEnabled());
        }();
        pressButton(next, u"nextPageButton"_s);
        [&] { QTRY_COMPARE(lists().size(), before + 1); }();
    }
    ExpensesPage *page = nullptr;
};

} // namespace

class ExpenseListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each test function and after each data row. A notice left showing
    // would otherwise be read by the next noticeText().
    void cleanup() { hideSnack(); }
    void filtersGoBackToPageOne();
    void billableReadsOne_data();
    void billableReadsOne();
    void cellsAndRowTaps();
    void rowTapWithoutTheRightDoesNothing();
    void deleteAsksAndReloads();
};

// Each filter is changed from page 2, so the page=1 in the next request must come from the filter
// itself. The total of 45 gives the list a further page, which nextPage() needs.
void ExpenseListTest::filtersGoBackToPageOne()
{
    ExpenseListFixture f;
    f.server.on("GET", kExpenseList, pageReply(json::array{expenseListRow(1)}, 45));
    f.open();
    QTRY_VERIFY(f.table());
    QTRY_COMPARE(f.categories()->count(), 2);
    // No category is chosen at first: the box shows empty text, and the button that clears the
    // choice is hidden.
    QCOMPARE(f.categories()->currentText(), QString());
    QVERIFY(!f.allCategories());
    const RecordedRequest first = f.lists().first();
    // The whole query is compared, so a filter that is not set must be left out, not sent empty.
    QCOMPARE(first.query, (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}}));

    f.nextPage();
    chooseText(f.categories(), u"expenseCategoryFilter"_s, u"Đi lại"_s);
    // Three loads: the opening one, the page turn and the category.
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().queryValue(u"category"_s), u"Đi lại"_s);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"1"_s);
    QTRY_VERIFY(f.allCategories());
    QCOMPARE(f.allCategories()->text(), u"Tất cả danh mục"_s);

    f.nextPage();
    f.pickDay(u"expenseFrom"_s, QDate(2026, 12, 20));
    f.pickDay(u"expenseTo"_s, QDate(2026, 12, 1)); // the wrong order goes as it is
    // Six loads: the page turn made the fourth, and each of the two dates loads the list once.
    QTRY_COMPARE(f.lists().size(), 6);
    RecordedRequest last = f.lists().last();
    QCOMPARE(last.queryValue(u"page"_s), u"1"_s);
    QCOMPARE(last.queryValue(u"date_from"_s), u"2026-12-20"_s);
    QCOMPARE(last.queryValue(u"date_to"_s), u"2026-12-01"_s);
    QCOMPARE(last.queryValue(u"category"_s), u"Đi lại"_s);

    f.nextPage();
    pressButton(f.allCategories(), u"allCategoriesButton"_s);
    QTRY_COMPARE(f.lists().size(), 8);
    last = f.lists().last();
    QCOMPARE(last.queryValue(u"page"_s), u"1"_s);
    // The two checks belong together. This one rules out an empty category parameter, and the next
    // rules out one with a value, so the parameter must be gone altogether.
    QVERIFY(!last.query.contains(qMakePair(u"category"_s, QString())));
    QCOMPARE(last.queryValue(u"category"_s), QString());
    // Clearing the category leaves the other filters alone.
    QCOMPARE(last.queryValue(u"date_from"_s), u"2026-12-20"_s);
    QCOMPARE(f.categories()->currentText(), QString());
    QTRY_VERIFY(!f.allCategories());

    f.nextPage();
    auto *search = f.page->findChild<QLineEdit *>(u"expenseSearch"_s);
    QCOMPARE(search->width(), 220);
    search->setText(u" taxi "_s);
    QTest::keyClick(search, Qt::Key_Return);
    // Setting the text alone sends nothing. Return brings the tenth load, after the ninth from the
    // page turn, and " taxi " is sent trimmed.
    QTRY_COMPARE(f.lists().size(), 10);
    QCOMPARE(f.lists().last().queryValue(u"q"_s), u"taxi"_s);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"1"_s);
}

// The flag column is JSON text that the test parses, so "1" in quotes is a string and 1.0 a
// floating-point number. Those two and plain 1 read as yes. true and 2 read as no, so this is a
// test for the value one and not for truthiness.
void ExpenseListTest::billableReadsOne_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1") << QByteArray("1") << u"Có"_s;
    QTest::newRow("text 1") << QByteArray(R"("1")") << u"Có"_s;
    QTest::newRow("1.0") << QByteArray("1.0") << u"Có"_s;
    QTest::newRow("true") << QByteArray("true") << u"Không"_s;
    QTest::newRow("2") << QByteArray("2") << u"Không"_s;
    QTest::newRow("0") << QByteArray("0") << u"Không"_s;
    QTest::newRow("missing") << QByteArray("null") << u"Không"_s;
}

void ExpenseListTest::billableReadsOne()
{
    QFETCH(QByteArray, flag);
    QFETCH(QString, shown);
    ExpenseListFixture f;
    f.server.on("GET", kExpenseList,
                pageReply(json::array{expenseListRow(1, json::parse(flag.toStdString()))}, 1));
    // An empty rights list: the table is still expected, so showing the rows needs none of the
    // three rights.
    f.open({});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 4), shown);
}

void ExpenseListTest::cellsAndRowTaps()
{
    ExpenseListFixture f;
    // Has no category, date, billable flag or client, to show what the cells fall back to: an
    // empty category but a dash for the client.
    json::object bare{{"id", 2}, {"name", "Giấy in"}, {"amount", 1280000.5}};
    f.server.on("GET", kExpenseList, pageReply(json::array{expenseListRow(1), bare}, 2));
    f.server.on("GET", kExpenseList + u"/2"_s,
                Reply::ok(json::object{{"expense", json::object{{"id", 2},
                                                                {"name", "Giấy in A4"},
                                                                {"category_id", 1},
                                                                {"amount", 1280000.5}}}}));
    f.server.on("PATCH", kExpenseList + u"/2"_s, Reply::ok(json::object{{"id", 2}}));
    f.server.on("GET", kExpenseList + u"/1"_s, Reply::fail(u"Chi phí không tồn tại"_s, 404));
    f.open();
    QTRY_VERIFY(f.table());
    WebTable *table = f.table();
    QCOMPARE(table->cellWidget(0, 0)->property("text").toString(), u"Quảng cáo Facebook"_s);
    QCOMPARE(table->cellText(0, 1), u"Marketing"_s);
    // Both forms of amount end up with two decimals: the text "250000" becomes 250000.00, and the
    // number 1280000.5 becomes 1280000.50.
    QCOMPARE(table->cellText(0, 2), u"250000.00"_s);
    QCOMPARE(table->cellText(0, 3), u"2026-12-05"_s);
    QCOMPARE(table->cellText(0, 5), u"Ngô Gia Huy"_s);
    QCOMPARE(table->cellText(1, 1), QString());
    QCOMPARE(table->cellText(1, 2), u"1280000.50"_s);
    QCOMPARE(table->cellText(1, 5), u"-"_s);
    QVERIFY(CrmWindow::shown(f.page, u"viewRowButton"_s).isEmpty());
    QCOMPARE(CrmWindow::shown(f.page, u"editRowButton"_s).size(), 2);
    QCOMPARE(CrmWindow::shown(f.page, u"deleteRowButton"_s).size(), 2);
    QTRY_VERIFY(CrmWindow::shown(f.page, u"addExpenseButton"_s).value(0) &&
                CrmWindow::shown(f.page, u"addExpenseButton"_s).value(0)->isEnabled());

    // A failed read is told and opens nothing.
    tapTableRow(table, 0);
    QTRY_COMPARE(noticeText(), u"Chi phí không tồn tại"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"expenseForm"_s));

    // A tap edits the expense read afresh, then the list loads again without a notice.
    hideSnack();
    tapTableRow(table, 1);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"expenseForm"_s)));
    // The list row says "Giấy in" and the single read says "Giấy in A4", so this text proves that
    // the form was filled from the fresh read.
    QCOMPARE(form->findChild<QLineEdit *>(u"expenseName"_s)->text(), u"Giấy in A4"_s);
    pressButton(form->findChild<QAbstractButton *>(u"expenseFormSave"_s), u"expenseFormSave"_s);
    // The opening load and the one after saving. The failed tap on the first row added none.
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(noticeText(), QString());
}

// With the delete right alone, the tap must neither open the form nor ask the server for the
// expense.
void ExpenseListTest::rowTapWithoutTheRightDoesNothing()
{
    ExpenseListFixture f;
    f.server.on("GET", kExpenseList, pageReply(json::array{expenseListRow(1)}, 1));
    f.open({u"crm.expenses.delete"_s});
    QTRY_VERIFY(f.table());
    // Waits for the lookups first, so that the tap cannot seem to do nothing just because the page
    // is still loading.
    QTRY_COMPARE(f.categories()->count(), 2);
    tapTableRow(f.table(), 0);
    // There is no event to wait for when nothing should happen, so the absence checks come after a
    // round trip instead of right after the tap.
    roundTrip(f);
    QVERIFY(!f.dialog(u"expenseForm"_s));
    QVERIFY(f.server.requestsTo("GET", kExpenseList + u"/1"_s).isEmpty());
    QVERIFY(CrmWindow::shown(f.page, u"editRowButton"_s).isEmpty());
    QVERIFY(CrmWindow::shown(f.page, u"addExpenseButton"_s).isEmpty());
}

// Deleting goes through a question that names the expense. The DELETE is confirmed by a notice,
// and the list then loads a second time.
void ExpenseListTest::deleteAsksAndReloads()
{
    ExpenseListFixture f;
    f.server.on("GET", kExpenseList, pageReply(json::array{expenseListRow(4)}, 1));
    f.server.on("DELETE", kExpenseList + u"/4"_s, Reply::ok());
    f.open();
    QAbstractButton *remove = nullptr;
    QTRY_VERIFY((remove = CrmWindow::shown(f.page, u"deleteRowButton"_s).value(0)));
    pressButton(remove, u"deleteRowButton"_s);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
    QCOMPARE(question->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Xóa chi phí"_s);
    QCOMPARE(question->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa chi phí \"Quảng cáo Facebook\"?"_s);
    pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đã xóa chi phí."_s);
    QTRY_COMPARE(f.lists().size(), 2);
}

QTEST_MAIN(ExpenseListTest)
#include "expense_list_test.moc"
