/*
 * Drives the invoice form through its own widgets against a scripted server, and checks what it
 * shows, what it refuses and the exact JSON it sends. A test builds an InvoiceFormFixture,
 * registers the replies it needs before the action that asks for them, and calls open(), which
 * starts the form as a task and waits for its dialog. The returned outcome stays empty while the
 * form waits for the user and takes a value once the form has ended, so it tells a finished save
 * from a refused one. Notices are shared by the whole process, which is why they are hidden after
 * each test.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/frames/form_guards.h"
#include "modules/crm/sales/invoice_form.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// Creating posts to this path; editing sends PATCH to it with the invoice id appended, as in "/7".
const QString kInvoices = u"/api/v1/crm/invoices"_s;
const QString kPick = u"/api/v1/crm/contacts/pick"_s;

// USD comes first and carries a true flag, VND comes second and carries the text "1". A form that
// took the first entry, or took true for the mark, would start on USD, so seeing VND proves the
// rule.
json::object formLookups()
{
    return {{"taxes", json::array{json::object{{"id", 1}, {"name", "VAT 8%"}, {"rate", 8}},
                                  json::object{{"id", 2}, {"name", "VAT 10%"}, {"rate", 10}}}},
            {"currencies",
             json::array{
                 json::object{{"id", 2},
                              {"code", "USD"},
                              {"name", "US Dollar"},
                              {"is_default", true}}, // true is not the default mark
                 json::object{
                     {"id", 1}, {"code", "VND"}, {"name", "Việt Nam Đồng"}, {"is_default", "1"}}}}};
}

using FormOutcome = Outcome<DocumentFormEnd>;

// Widgets are found by object name, so renaming one in the form breaks the lookup here at run
// time, not at compile time.
struct InvoiceFormFixture : CrmWindow {
    // With no invoice the form creates; with a row it edits that row. The detail is passed apart
    // from the row because the two can disagree or the detail can lack the invoice.
    std::shared_ptr<FormOutcome> open(json::object lookups = formLookups(),
                                      std::optional<json::object> invoice = std::nullopt,
                                      std::optional<json::object> detail = std::nullopt)
    {
        auto out = start(showInvoiceForm(&window, repo, std::move(lookups), std::move(invoice),
                                         std::move(detail)));
        // QTRY_VERIFY leaves its function with a bare return on failure, which does not compile in
        // a function that returns a value. The lambda takes that return; the failure is recorded,
        // but the lines after it still run.
        [&] { QTRY_VERIFY(dialog(u"invoiceForm"_s)); }();
        form = dialog(u"invoiceForm"_s);
        return out;
    }
    // Invoice lines repeat the same object names, so i chooses the line: 0 is the first, 1 the
    // second. An index past the end gives null.
    QLineEdit *edit(const QString &name, int i = 0) const
    {
        return form->findChildren<QLineEdit *>(name).value(i);
    }
    QComboBox *combo(const QString &name) const { return form->findChild<QComboBox *>(name); }
    QAbstractButton *button(const QString &name) const
    {
        return form->findChild<QAbstractButton *>(name);
    }
    void save() const { pressButton(button(u"invoiceFormSave"_s), u"invoiceFormSave"_s); }
    // Needs a reply for kPick registered beforehand, since the rows come from the server. A name
    // that no row bears presses nothing, and the last wait then fails.
    void pickClient(const QString &name)
    {
        QTest::mouseClick(edit(u"documentClient"_s), Qt::LeftButton, {},
                          edit(u"documentClient"_s)->rect().center());
        QDialog *picker = nullptr;
        // The assignment is repeated at each poll, so picker holds the dialog as soon as the check
        // succeeds.
        [&] { QTRY_VERIFY((picker = dialog(u"recordPicker"_s))); }();
        [&] { QTRY_VERIFY(!shown(picker, u"pickerRow"_s).isEmpty()); }();
        for (QAbstractButton *b : shown(picker, u"pickerRow"_s))
            if (b->text() == name)
                pressButton(b, u"pickerRow"_s);
        [&] { QTRY_COMPARE(edit(u"documentClient"_s)->text(), name); }();
    }
    QDialog *form = nullptr;
};

// The ids differ from any used for invoices, so client_id 102 in a sent body can only have come
// from picking the second row or from storedRow().
Reply pickAnswer()
{
    return Reply::ok(
        json::object{{"items", json::array{json::object{{"id", 101}, {"name", "Lê Văn Hùng"}},
                                           json::object{{"id", 102}, {"name", "Phạm Thu Hà"}}}}});
}

// With the type "fixed", discount_percent carries an amount, here 150000, not a percentage. The
// stored key is due_date while the form sends duedate, so the two spellings are not
// interchangeable.
json::object storedRow()
{
    return {{"id", 7},
            {"number", "INV-2026-0007"},
            {"client_id", 102},
            {"client_name", "Phạm Thu Hà"},
            {"date", "2026-11-20"},
            {"due_date", "2026-12-05"},
            {"currency_id", 2},
            {"discount_type", "fixed"},
            {"discount_percent", 150000},
            {"adjustment", 0},
            {"clientnote", "Cảm ơn"},
            {"adminnote", "Khách quen"}};
}

} // namespace

class InvoiceFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFormGuards(); }
    // Runs after each test and each data row. A notice left showing would satisfy the next test's
    // wait for a notice before its own had appeared.
    void cleanup() { hideSnack(); }
    void newInvoiceStartsAndRefusesInOrder();
    void newInvoicePostsItsKeysInOrder();
    void editFromTheRowWhenTheDetailLacksTheInvoice();
    void detailRecordWinsAndNoCurrenciesSendZero();
    void refusalKeepsEverythingTyped_data();
    void refusalKeepsEverythingTyped();
    void savingCannotBeDismissed();
    void dueDateComesFromThePicker();
    void opensOnTheClientWhichTakesTyping();
    void linesAreAddedAndRemovedByKeys();
};

// The checks on a form just opened come first, because the later steps change the fields they
// read.
void InvoiceFormTest::newInvoiceStartsAndRefusesInOrder()
{
    InvoiceFormFixture f;
    auto out = f.open();
    QCOMPARE(f.form->windowTitle(), u"Tạo hóa đơn"_s);
    QCOMPARE(f.edit(u"documentDate"_s)->text(), localToday().toString(Qt::ISODate));
    QCOMPARE(f.edit(u"documentDueDate"_s)->text(), QString());
    // No currency was chosen, so this is the default, marked by the text "1" in formLookups().
    QCOMPARE(f.combo(u"documentCurrency"_s)->currentText(), u"VND — Việt Nam Đồng"_s);
    QCOMPARE(f.edit(u"discountValue"_s)->text(), u"0.0"_s);
    QCOMPARE(f.edit(u"adjustmentValue"_s)->text(), u"0.0"_s);
    QCOMPARE(f.form->findChildren<QLineEdit *>(u"lineDescription"_s).size(), 1);

    // No client and no line: the client is named first, and nothing is sent.
    f.edit(u"lineQty"_s)->setText(u"0"_s);
    // The quantity was set to 0 first, so both faults are present at once and the notice shows
    // which is told first.
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng chọn khách hàng."_s);
    QVERIFY(noticeIsError());
    f.server.on("GET", kPick, pickAnswer());
    f.pickClient(u"Lê Văn Hùng"_s);
    QCOMPARE(f.edit(u"documentClient"_s)->text(), u"Lê Văn Hùng"_s);
    // The client is now set and one line is still on screen, but its quantity is 0, so it does not
    // count. A line with quantity 1 does count even with no description and a rate of 0, as the
    // next test shows.
    f.save();
    QTRY_COMPARE(noticeText(), u"Hóa đơn cần ít nhất một dòng."_s);
    QVERIFY(f.server.requestsTo("POST", kInvoices).isEmpty());
    QVERIFY(f.form->isVisible());
    // An empty outcome means the form has not ended: both refusals left it waiting for the user.
    QVERIFY(!out->value);
}

// The body is compared as text, not as parsed JSON, so key order, number format and empty values
// are all part of what is checked.
void InvoiceFormTest::newInvoicePostsItsKeysInOrder()
{
    InvoiceFormFixture f;
    f.server.on("GET", kPick, pickAnswer());
    f.server.on("POST", kInvoices, Reply::ok(json::object{{"id", 41}, {"number", "INV-41"}}));
    auto out = f.open();
    f.pickClient(u"Phạm Thu Hà"_s);
    // The blanks around the note must be gone from the body, where "Cảm ơn" stands without them.
    f.form->findChild<QPlainTextEdit *>(u"documentClientNote"_s)->setPlainText(u" Cảm ơn "_s);
    f.save();
    QTRY_VERIFY(out->value);
    // The number was never typed; it comes from the server's answer, so the outcome hands back the
    // saved record and not the form's own fields.
    QCOMPARE(asStr(member(*(*out->value).saved, "number")), u"INV-41"_s);
    const QString today = localToday().toString(Qt::ISODate);
    // Fields left alone are still sent: the due date as an empty text, the tax as 0, and the
    // amounts with a decimal, as 0.0. The untouched first line goes out with quantity 1.0.
    QCOMPARE(
        f.server.requestsTo("POST", kInvoices).at(0).bodyText(),
        uR"({"client_id":102,"date":")"_s + today +
            uR"(","duedate":"","currency_id":1,"discount_type":"percent","discount_percent":0.0,)"
            uR"("adjustment":0.0,"clientnote":"Cảm ơn","adminnote":"",)"
            uR"("items":[{"description":"","qty":1.0,"rate":0.0,"tax_id":0,"unit":""}]})"_s);
}

void InvoiceFormTest::editFromTheRowWhenTheDetailLacksTheInvoice()
{
    InvoiceFormFixture f;
    f.server.on("PATCH", kInvoices + u"/7"_s, Reply::ok(json::object{{"id", 7}}));
    // The detail has items but no invoice, so the header fields must come from storedRow(). The
    // quantity 1.125 shows that three decimals survive being shown and read back.
    const json::object detail{{"items", json::array{json::object{{"description", "Phòng Deluxe"},
                                                                 {"qty", 1.125},
                                                                 {"rate", 1850000},
                                                                 {"unit", "đêm"},
                                                                 {"tax_id", 2},
                                                                 {"tax_rate", 10}}}}};
    auto out = f.open(formLookups(), storedRow(), detail);
    QCOMPARE(f.form->windowTitle(), u"Sửa hóa đơn"_s);
    // The stored currency_id 2 wins over the default, which would be VND.
    QCOMPARE(f.combo(u"documentCurrency"_s)->currentText(), u"USD — US Dollar"_s);
    QCOMPARE(f.edit(u"discountValue"_s)->text(), u"150000.0"_s);
    f.save();
    QTRY_VERIFY(out->value);
    // Nothing was edited, so the body must give back what was stored. The whole numbers gain a
    // decimal, 1850000 becoming 1850000.0, and tax_rate is read with the line but not sent.
    QCOMPARE(
        f.server.requestsTo("PATCH", kInvoices + u"/7"_s).at(0).bodyText(),
        uR"({"client_id":102,"date":"2026-11-20","duedate":"2026-12-05","currency_id":2,)"
        uR"("discount_type":"fixed","discount_percent":150000.0,"adjustment":0.0,)"
        uR"("clientnote":"Cảm ơn","adminnote":"Khách quen",)"
        uR"("items":[{"description":"Phòng Deluxe","qty":1.125,"rate":1850000.0,"tax_id":2,"unit":"đêm"}]})"_s);
}

void InvoiceFormTest::detailRecordWinsAndNoCurrenciesSendZero()
{
    InvoiceFormFixture f;
    f.server.on("PATCH", kInvoices + u"/7"_s, Reply::ok(json::object{{"id", 7}}));
    json::object stored = storedRow();
    // The row and the detail now differ in this name, so the text in the client field tells which
    // one was used.
    stored["client_name"] = "Phạm Thu Hà (mới)";
    stored.erase("currency_id");
    const json::object detail{{"invoice", stored}, {"items", json::array{}}};
    // The taxes are a text instead of an array and the currencies are missing altogether; the form
    // must still open and save.
    auto out = f.open(json::object{{"taxes", "none"}}, storedRow(), detail);
    QCOMPARE(f.edit(u"documentClient"_s)->text(), u"Phạm Thu Hà (mới)"_s);
    QCOMPARE(f.combo(u"documentCurrency"_s)->count(), 0);
    // An empty items array still gives one blank line to type in.
    QCOMPARE(f.form->findChildren<QLineEdit *>(u"lineDescription"_s).size(), 1);
    f.save();
    QTRY_VERIFY(out->value);
    const json::value body = *f.server.requestsTo("PATCH", kInvoices + u"/7"_s).at(0).json;
    // Comparing the JSON text tells the number 0 from null and from the text "0".
    QCOMPARE(jsonText(member(body, "currency_id")), QByteArray("0"));
}

void InvoiceFormTest::refusalKeepsEverythingTyped_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // Kind 0 is a refusal whose message must be shown word for word. Kind 1 is a success whose
    // data is an array, so it has no fixed message and the test looks for a part of the text.
    QTest::newRow("server refusal") << 0 << u"Số hóa đơn đã tồn tại"_s;
    QTest::newRow("data that is no object") << 1 << QString();
}

void InvoiceFormTest::refusalKeepsEverythingTyped()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    InvoiceFormFixture f;
    f.server.on("PATCH", kInvoices + u"/7"_s,
                kind == 0 ? Reply::fail(message) : Reply::ok(json::array{1, 2}));
    // The empty detail has no items, so the line filled in below is the blank one the form adds.
    auto out = f.open(formLookups(), storedRow(), json::object{});
    f.edit(u"lineDescription"_s)->setText(u"Tiệc buffet"_s);
    f.edit(u"lineRate"_s)->setText(u"450.000"_s);
    f.edit(u"adjustmentValue"_s)->setText(u"-5"_s);
    f.save();
    QTRY_VERIFY(!noticeText().isEmpty());
    QVERIFY(noticeIsError());
    if (!message.isEmpty())
        QCOMPARE(noticeText(), message);
    QVERIFY(f.form->isVisible());
    // An answer that cannot be read may follow a save that was done: "Lưu" is not offered again.
    QCOMPARE(f.button(u"invoiceFormSave"_s)->isEnabled(), kind == 0);
    if (kind == 1)
        QVERIFY2(noticeText().contains(u"có thể đã được lưu"_s), qPrintable(noticeText()));
    // Cancelling stays possible in both cases; otherwise the unreadable answer, which disables
    // saving, would leave no button to close the form.
    QVERIFY(f.button(u"invoiceFormCancel"_s)->isEnabled());
    QCOMPARE(f.edit(u"lineDescription"_s)->text(), u"Tiệc buffet"_s);
    QCOMPARE(f.edit(u"lineRate"_s)->text(), u"450.000"_s);
    QCOMPARE(f.edit(u"adjustmentValue"_s)->text(), u"-5"_s);
    QVERIFY(!out->value);
    const json::value body = *f.server.requestsTo("PATCH", kInvoices + u"/7"_s).at(0).json;
    // The typed "-5" stays as it is on screen but is sent as -5.0, so an adjustment may be
    // negative.
    QCOMPARE(jsonText(member(body, "adjustment")), QByteArray("-5.0"));
}

void InvoiceFormTest::savingCannotBeDismissed()
{
    InvoiceFormFixture f;
    // The held reply keeps the save under way for as long as the test needs.
    f.server.on("PATCH", kInvoices + u"/7"_s,
                Reply::ok(json::object{{"id", 7}, {"number", "INV-7"}}).held());
    auto out = f.open(formLookups(), storedRow(), json::object{});
    f.save();
    QTRY_VERIFY(!f.button(u"invoiceFormSave"_s)->isEnabled());
    QVERIFY(!f.button(u"invoiceFormCancel"_s)->isEnabled());
    // Waits until the request has reached the server, so the attempts to close below fall within
    // the save.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTest::keyClick(f.form, Qt::Key_Escape);
    // Calling reject() directly also covers ways of closing that do not go through the Escape key.
    f.form->reject();
    QVERIFY(f.form->isVisible());
    f.server.release();
    QTRY_VERIFY(out->value);
    QCOMPARE(asStr(member(*(*out->value).saved, "number")), u"INV-7"_s);
    QCOMPARE(f.server.requestsTo("PATCH", kInvoices + u"/7"_s).size(), 1);
}

void InvoiceFormTest::dueDateComesFromThePicker()
{
    InvoiceFormFixture f;
    auto out = f.open(formLookups(), storedRow(), json::object{});
    QLineEdit *due = f.edit(u"documentDueDate"_s);
    // Typing cannot change the date, so the click that follows has to open the picker.
    QVERIFY(due->isReadOnly());
    QTest::mouseClick(due, Qt::LeftButton, {}, due->rect().center());
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = f.dialog(u"datePicker"_s)));
    auto *calendar = picker->findChild<QCalendarWidget *>(u"dateCalendar"_s);
    // The calendar starts on the stored due date, 2026-12-05, and not on today.
    QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 5));
    QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
    calendar->setSelectedDate(QDate(2027, 1, 10));
    picker->accept();
    QTRY_COMPARE(due->text(), u"2027-01-10"_s);
    QVERIFY(f.form->isVisible());
}

// The form opens on its first field, the client search; Enter on another field presses "Lưu"
// (which names the client missing), and a letter typed in the client field opens the search
// with it.
void InvoiceFormTest::opensOnTheClientWhichTakesTyping()
{
    InvoiceFormFixture f;
    f.server.on("GET", kPick, pickAnswer());
    auto out = f.open();
    // Asks the form for its focus widget and not the application, so this holds even when the
    // window is not active.
    QTRY_COMPARE(f.form->focusWidget(), f.edit(u"documentClient"_s));
    QTest::keyClick(f.combo(u"documentCurrency"_s), Qt::Key_Return);
    QTRY_COMPARE(noticeText(), u"Vui lòng chọn khách hàng."_s);
    QVERIFY(f.server.requestsTo("POST", kInvoices).isEmpty());
    hideSnack();

    QTest::keyClicks(f.edit(u"documentClient"_s), u"H"_s);
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = f.dialog(u"recordPicker"_s)));
    // The letter that opened the search must not be lost: it is already in the search field.
    QCOMPARE(picker->findChild<QLineEdit *>(u"pickerSearch"_s)->text(), u"H"_s);
    picker->reject();
    QTRY_VERIFY(!f.dialog(u"recordPicker"_s));
    QVERIFY(f.form->isVisible());
}

// "Thêm dòng" puts the focus in the new line's first field; each line's remove button follows
// the line's fields in the Tab order, named with its line, and the only line cannot go.
void InvoiceFormTest::linesAreAddedAndRemovedByKeys()
{
    InvoiceFormFixture f;
    f.open();
    // Keys reach the focus of the active window only.
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form));
    // Searches again at each call, since the buttons come and go with their lines and a kept list
    // would be out of date.
    const auto removes = [&f] { return f.form->findChildren<QAbstractButton *>(u"lineRemove"_s); };
    QTRY_COMPARE(removes().size(), 1);
    QVERIFY(!removes().first()->isEnabled());
    f.button(u"addLineButton"_s)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.button(u"addLineButton"_s), Qt::Key_Return);
    QTRY_COMPARE(removes().size(), 2);
    // Index 1 is the new second line; focus on index 0 would mean the key had left the user on the
    // old one.
    QCOMPARE(QApplication::focusWidget(), f.edit(u"lineDescription"_s, 1));
    QCOMPARE(removes().at(1)->accessibleName(), u"Xóa dòng 2"_s);
    QVERIFY(removes().first()->isEnabled());

    // This finds the first line's tax box, the field just before that line's remove button in the
    // Tab order.
    f.combo(u"lineTax"_s)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), removes().first());
    QCOMPARE(removes().first()->accessibleName(), u"Xóa dòng 1"_s);

    removes().at(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(removes().at(1), Qt::Key_Return);
    QTRY_COMPARE(removes().size(), 1);
    // The pressed button is gone with its line, so the focus has to move to a line that remains.
    QCOMPARE(QApplication::focusWidget(), f.edit(u"lineDescription"_s, 0));
    QVERIFY(!removes().first()->isEnabled());
}

// The .moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(InvoiceFormTest)
#include "invoice_form_test.moc"
