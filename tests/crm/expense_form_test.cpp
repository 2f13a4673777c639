/*
 * Drives the expense form against a scripted server and checks its starting values, its refusals,
 * how a typed amount is read and the exact JSON it sends. Tests register replies, open the form
 * through the fixture, work on widgets by object name and save. They then wait for the outcome,
 * which gets its value when the form's task ends, before reading the recorded request. A refused
 * save has to leave that outcome empty and the form open.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/sales/expenses/expense_form.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kExpenses = u"/api/v1/crm/expenses"_s;
const QString kExpensePick = u"/api/v1/crm/contacts/pick"_s;

// Ids and rates come as whole numbers, decimals and text on purpose: the record's plain 2 must
// still find category "2" and tax 2.0. Both taxes share a name, so only the rate tells them apart.
json::object expenseLookups()
{
    return {{"categories", json::array{json::object{{"id", 1}, {"name", "Marketing"}},
                                       json::object{{"id", "2"}, {"name", "Đi lại"}}}},
            {"taxes", json::array{json::object{{"id", 1}, {"name", "VAT"}, {"rate", 10}},
                                  json::object{{"id", 2.0}, {"name", "VAT"}, {"rate", "8.5"}}}},
            {"projects", json::array{json::object{{"id", 3}, {"name", "Khai trương"}}}}};
}

// The saved expense the edit tests start from. Its billable flag is the text "1", which must tick
// the box and go out as the number 1.
json::object expenseRecord()
{
    return {{"id", 5},
            {"name", "Taxi đón đoàn"},
            {"category_id", 2},
            {"amount", 650000},
            {"tax_id", 2},
            {"date", "2026-11-30"},
            {"project_id", 3},
            {"client_id", 101},
            {"client_name", "Lê Văn Hùng"},
            {"payment_mode", "bank_transfer"},
            {"is_billable", "1"},
            {"note", "Sân bay"}};
}

using ExpenseFormOutcome = Outcome<std::optional<json::object>>;

// The outcome has two levels: the outer value is set once the form has closed, and the optional
// inside it is empty if the form was dismissed without saving.
struct ExpenseFormFixture : CrmFormWindow {
    std::shared_ptr<ExpenseFormOutcome> open(std::optional<json::object> expense = std::nullopt,
                                             std::optional<json::object> detail = std::nullopt)
    {
        return openForm(savedAnswer(showExpenseForm(&window, repo, expenseLookups(),
                                                    std::move(expense), std::move(detail))),
                        u"expenseForm"_s);
    }
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }
    void save() const
    {
        pressButton(find<QAbstractButton>(u"expenseFormSave"_s), u"expenseFormSave"_s);
    }
};

} // namespace

class ExpenseFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row, so that an old notice can't be taken for a new one.
    void cleanup() { hideSnack(); }
    void newExpenseStartsRefusesInOrderAndPosts();
    void typedAmountIsReadAsMoney_data();
    void typedAmountIsReadAsMoney();
    void editStartsFromTheDetailOrTheRow();
    void billableStartsOnlyForOne_data();
    void billableStartsOnlyForOne();
    void refusalKeepsWhatWasTyped();
};

void ExpenseFormTest::newExpenseStartsRefusesInOrderAndPosts()
{
    ExpenseFormFixture f;
    f.server.on("GET", kExpensePick,
                Reply::ok(json::object{
                    {"items", json::array{json::object{{"id", 102}, {"name", "Phạm Thu Hà"}}}}}));
    f.server.on("POST", kExpenses, Reply::ok(json::object{{"id", 12}}));
    auto out = f.open();
    const QString today = localToday().toString(Qt::ISODate);
    QCOMPARE(f.form->windowTitle(), u"Thêm chi phí"_s);
    QCOMPARE(f.edit(u"expenseAmount"_s)->text(), u"0.0"_s);
    QCOMPARE(f.edit(u"expenseDate"_s)->text(), today);
    QVERIFY(f.edit(u"expenseDate"_s)->isReadOnly());
    // The category, tax and project boxes start with nothing chosen, while the payment mode starts
    // on cash.
    QCOMPARE(f.shownIn(u"expenseCategory"_s), QString());
    QCOMPARE(f.shownIn(u"expenseTax"_s), QString());
    QCOMPARE(f.shownIn(u"expenseProject"_s), QString());
    QCOMPARE(f.shownIn(u"expensePaymentMode"_s), u"Tiền mặt"_s);
    QVERIFY(!f.find<QCheckBox>(u"expenseBillable"_s)->isChecked());
    QCOMPARE(f.edit(u"expenseClient"_s)->placeholderText(), u"Chọn khách hàng"_s);
    QStringList taxes;
    auto *taxBox = f.find<QComboBox>(u"expenseTax"_s);
    for (int i = 0; i < taxBox->count(); ++i)
        taxes << taxBox->itemText(i);
    // Rates are shown with one decimal, so 10 becomes 10.0 and the text "8.5" stays 8.5. The list
    // has no entry for "no tax"; leaving the box alone sends 0.
    QCOMPARE(taxes, (QStringList{u"VAT (10.0%)"_s, u"VAT (8.5%)"_s}));

    // The name is asked for first, even without a category; then the category.
    f.edit(u"expenseName"_s)->setText(u"  "_s);
    // A name made only of blanks counts as empty.
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng nhập tên chi phí."_s);
    QVERIFY(noticeIsError());
    f.edit(u"expenseName"_s)->setText(u" Vé máy bay "_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng chọn danh mục."_s);
    // Neither refusal may have reached the server.
    QVERIFY(f.server.requestsTo("POST", kExpenses).isEmpty());

    f.choose(u"expenseCategory"_s, u"Đi lại"_s);
    // Several dots are read as thousands separators, so this goes out as 3860000.0.
    f.edit(u"expenseAmount"_s)->setText(u"3.860.000"_s);
    f.choose(u"expensePaymentMode"_s, u"Thẻ"_s);
    f.find<QCheckBox>(u"expenseBillable"_s)->setChecked(true);
    QTest::mouseClick(f.edit(u"expenseClient"_s), Qt::LeftButton, {},
                      f.edit(u"expenseClient"_s)->rect().center());
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = f.dialog(u"recordPicker"_s)));
    QCOMPARE(picker->windowTitle(), u"Chọn khách hàng"_s);
    // The picker's rows arrive with the contacts reply, so the test waits for one before pressing
    // the first.
    QTRY_VERIFY(!CrmWindow::shown(picker, u"pickerRow"_s).isEmpty());
    pressButton(CrmWindow::shown(picker, u"pickerRow"_s).first(), u"pickerRow"_s);
    QTRY_COMPARE(f.edit(u"expenseClient"_s)->text(), u"Phạm Thu Hà"_s);
    f.save();
    QTRY_VERIFY(out->value);
    // The raw text fixes key order and types: the name is trimmed, category "2" becomes the number
    // 2, the unchosen tax and project are 0, and the ticked box is 1, not true.
    QCOMPARE(f.sentBody("POST", kExpenses),
             uR"({"name":"Vé máy bay","category_id":2,"amount":3860000.0,"tax_id":0,"date":")"_s +
                 today +
                 uR"(","project_id":0,"client_id":102,"payment_mode":"card","is_billable":1,)"
                 uR"("note":""})"_s);
}

void ExpenseFormTest::typedAmountIsReadAsMoney_data()
{
    QTest::addColumn<QString>("typed");
    // The expected amount is kept as JSON text, so that 650000.0 and 650000 count as different.
    QTest::addColumn<QByteArray>("sent");
    // An empty text means the field is left alone. It then holds "650000.0", whose single dot must
    // be read back as a decimal point and not as a separator.
    QTest::newRow("untouched") << QString() << QByteArray("650000.0");
    QTest::newRow("comma as the point") << u"1250,5"_s << QByteArray("1250.5");
    // A dot and a comma together are not taken as groups and decimals: the text gives no number
    // and 0.0 is sent, not 1250.5.
    QTest::newRow("two points") << u"1.250,5"_s << QByteArray("0.0");
    // Two commas are separators, whereas the single comma in 1250,5 is a decimal point.
    QTest::newRow("comma groups") << u"1,500,000"_s << QByteArray("1500000.0");
    // The form doesn't refuse a negative amount; it passes the sign on and leaves the decision to
    // the server.
    QTest::newRow("negative") << u"-200"_s << QByteArray("-200.0");
    QTest::newRow("no number") << u"abc"_s << QByteArray("0.0");
}

void ExpenseFormTest::typedAmountIsReadAsMoney()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    ExpenseFormFixture f;
    f.server.on("PATCH", kExpenses + u"/5"_s, Reply::ok(json::object{{"id", 5}}));
    // Opened without a detail, the form takes its values from the row alone.
    auto out = f.open(expenseRecord());
    QCOMPARE(f.edit(u"expenseAmount"_s)->text(), u"650000.0"_s);
    if (!typed.isEmpty())
        f.edit(u"expenseAmount"_s)->setText(typed);
    f.save();
    QTRY_VERIFY(out->value);
    const json::value body = *f.server.requestsTo("PATCH", kExpenses + u"/5"_s).at(0).json;
    QCOMPARE(jsonText(member(body, "amount")), sent);
}

void ExpenseFormTest::editStartsFromTheDetailOrTheRow()
{
    ExpenseFormFixture f;
    f.server.on("PATCH", kExpenses + u"/5"_s, Reply::ok(json::object{{"id", 5}}));
    // The detail differs from the row in id and name: the name shown must be the detail's, while
    // the request must go to the row's 5 and not to 99.
    json::object stored = expenseRecord();
    stored["id"] = 99; // the row's id is the one written to
    stored["name"] = "Taxi sân bay";
    auto out = f.open(expenseRecord(), json::object{{"expense", stored}});
    QCOMPARE(f.form->windowTitle(), u"Sửa chi phí"_s);
    QCOMPARE(f.edit(u"expenseName"_s)->text(), u"Taxi sân bay"_s);
    QCOMPARE(f.shownIn(u"expenseCategory"_s), u"Đi lại"_s);
    QCOMPARE(f.shownIn(u"expenseTax"_s), u"VAT (8.5%)"_s);
    QCOMPARE(f.shownIn(u"expenseProject"_s), u"Khai trương"_s);
    QCOMPARE(f.shownIn(u"expensePaymentMode"_s), u"Chuyển khoản"_s);
    QCOMPARE(f.edit(u"expenseClient"_s)->text(), u"Lê Văn Hùng"_s);
    QCOMPARE(f.find<QPlainTextEdit>(u"expenseNote"_s)->toPlainText(), u"Sân bay"_s);
    f.save();
    QTRY_VERIFY(out->value);
    // Nothing was edited, so this shows that loading and saving keep each value.
    QCOMPARE(f.sentBody("PATCH", kExpenses + u"/5"_s),
             uR"({"name":"Taxi sân bay","category_id":2,"amount":650000.0,"tax_id":2,)"
             uR"("date":"2026-11-30","project_id":3,"client_id":101,)"
             uR"("payment_mode":"bank_transfer","is_billable":1,"note":"Sân bay"})"_s);

    // A detail without its expense: the row's values stand.
    ExpenseFormFixture g;
    // Here the detail's expense is text where an object is expected, so it is passed over. The
    // second fixture brings a window and server of its own.
    auto rowOnly = g.open(expenseRecord(), json::object{{"expense", "x"}});
    QCOMPARE(g.edit(u"expenseName"_s)->text(), u"Taxi đón đoàn"_s);
    g.form->reject();
    QTRY_VERIFY(rowOnly->value);
    // Dismissing ends the task too, but with nothing inside the outcome.
    QVERIFY(!*rowOnly->value);
}

void ExpenseFormTest::billableStartsOnlyForOne_data()
{
    // The flag is JSON text, parsed in the test, so that the number 1, the text "1" and true keep
    // their different types. The last row stores a null under the key.
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<bool>("checked");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("text 1") << QByteArray(R"("1")") << true;
    // Only one, as number or text, ticks the box; true and 2 do not.
    QTest::newRow("true") << QByteArray("true") << false;
    QTest::newRow("2") << QByteArray("2") << false;
    QTest::newRow("missing") << QByteArray("null") << false;
}

void ExpenseFormTest::billableStartsOnlyForOne()
{
    QFETCH(QByteArray, flag);
    QFETCH(bool, checked);
    ExpenseFormFixture f;
    json::object record = expenseRecord();
    record["is_billable"] = json::parse(flag.toStdString());
    f.open(record);
    QCOMPARE(f.find<QCheckBox>(u"expenseBillable"_s)->isChecked(), checked);
}

void ExpenseFormTest::refusalKeepsWhatWasTyped()
{
    ExpenseFormFixture f;
    // Two replies for the same address are used in turn: the first save is refused, the second is
    // held until release().
    f.server.on("PATCH", kExpenses + u"/5"_s, Reply::fail(u"Số tiền không hợp lệ"_s));
    f.server.on("PATCH", kExpenses + u"/5"_s, Reply::ok(json::object{{"id", 5}}).held());
    auto out = f.open(expenseRecord());
    f.edit(u"expenseAmount"_s)->setText(u"-1"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Số tiền không hợp lệ"_s);
    // After a refusal the form stays open with the typed text, and the outcome is still empty, so
    // the user can correct and save again.
    QVERIFY(noticeIsError() && f.form->isVisible() && !out->value);
    QCOMPARE(f.edit(u"expenseAmount"_s)->text(), u"-1"_s);
    // The button must be enabled again before the second save can be pressed.
    QTRY_VERIFY(f.find<QAbstractButton>(u"expenseFormSave"_s)->isEnabled());
    f.save();
    QTRY_VERIFY(!f.find<QAbstractButton>(u"expenseFormSave"_s)->isEnabled());
    // Only once the request is waiting at the server does Escape test a save that is pending.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTest::keyClick(f.form, Qt::Key_Escape);
    QVERIFY(f.form->isVisible());
    f.server.release();
    QTRY_VERIFY(out->value);
}

QTEST_MAIN(ExpenseFormTest)
#include "expense_form_test.moc"
