/*
 * Drives the credit note form against a scripted server and checks what it shows, what it refuses
 * and the exact JSON it sends. Each test queues its replies, opens the form through the fixture,
 * edits fields by object name, presses save and then waits for the shared outcome to be filled. A
 * new note goes out as a POST, while an existing one goes out as a PATCH to the id in the caller's
 * record. Replies are scripted before the save that needs them, and results are polled because
 * they arrive through the event loop.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/sales/credit_notes/credit_note_form.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kCreditNotes = u"/api/v1/crm/credit-notes"_s;
const QString kCreditNotePick = u"/api/v1/crm/contacts/pick"_s;

// The default currency is deliberately the second entry. A form that just took the first would
// show VND and fail the new note test.
json::object creditNoteLookups()
{
    return {
        {"taxes", json::array{json::object{{"id", 1}, {"name", "VAT 8%"}, {"rate", 8}}}},
        {"currencies",
         json::array{
             json::object{{"id", 1}, {"code", "VND"}, {"name", "Việt Nam Đồng"}},
             json::object{{"id", 2}, {"code", "USD"}, {"name", "US Dollar"}, {"is_default", 1}}}}};
}

// A stored note whose values all differ from a blank form: currency 1 is not the default, the
// adjustment is negative and the client note is filled. A field the form failed to load would
// therefore show up in the sent body.
json::object creditNoteRecord(qint64 id)
{
    return {{"id", id},
            {"prefix", "CN-"},
            {"number", 4},
            {"client_id", 101},
            {"client_name", "Lê Văn Hùng"},
            {"currency_id", 1},
            {"date", "2026-11-20"},
            {"reference_no", "BX-112"},
            {"discount_type", "percent"},
            {"discount_percent", 5},
            {"adjustment", -2750},
            {"clientnote", "Trừ vào hóa đơn sau"},
            {"adminnote", ""}};
}

using CreditNoteFormOutcome = Outcome<DocumentFormEnd>;

struct CreditNoteFormFixture : CrmFormWindow {
    // Without arguments the form opens for a new note. With a record it edits that note, and
    // detail adds the lines and possibly a fuller record. The returned outcome has no value while
    // the form is still open, so tests use it to tell a finished save from a refused one.
    std::shared_ptr<CreditNoteFormOutcome>
    open(std::optional<json::object> creditNote = std::nullopt,
         std::optional<json::object> detail = std::nullopt)
    {
        return openForm(showCreditNoteForm(&window, repo, creditNoteLookups(),
                                           std::move(creditNote), std::move(detail)),
                        u"creditNoteForm"_s);
    }
    // Gives null when the form has no such field, which the due date check below relies on.
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }
    // Only presses the button. The request is answered later, so callers must wait for the outcome
    // or a notice before they check anything.
    void save() const
    {
        pressButton(find<QAbstractButton>(u"creditNoteFormSave"_s), u"creditNoteFormSave"_s);
    }
};

} // namespace

class CreditNoteFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row. A notice left on screen could otherwise
    // satisfy the next test's wait for the same text.
    void cleanup() { hideSnack(); }
    void newNoteStartsRefusesInOrderAndPosts();
    void referenceIsTrimmed_data();
    void referenceIsTrimmed();
    void detailRecordWinsWithTheCallersId();
    void emptyLinesOpenOneLineAndARefusalKeepsTheForm();
};

void CreditNoteFormTest::newNoteStartsRefusesInOrderAndPosts()
{
    CreditNoteFormFixture f;
    f.server.on("GET", kCreditNotePick,
                Reply::ok(json::object{
                    {"items", json::array{json::object{{"id", 102}, {"name", "Phạm Thu Hà"}}}}}));
    // The id 8 is what the outcome's saved record must carry once the form ends.
    f.server.on("POST", kCreditNotes, Reply::ok(json::object{{"id", 8}, {"number", 8}}));
    auto out = f.open();
    // Kept in one variable and reused in the expected body, so the date shown and the date sent
    // are held to the same day.
    const QString today = localToday().toString(Qt::ISODate);
    QCOMPARE(f.form->windowTitle(), u"Tạo phiếu ghi có"_s);
    QCOMPARE(f.edit(u"documentDate"_s)->text(), today);
    QVERIFY(f.edit(u"documentDate"_s)->isReadOnly());
    QVERIFY(!f.edit(u"documentDueDate"_s));
    QCOMPARE(f.edit(u"documentReference"_s)->text(), QString());
    QVERIFY(!f.edit(u"documentReference"_s)->isReadOnly());
    // Currency 2 is chosen through its is_default flag, not its position.
    QCOMPARE(f.shownIn(u"documentCurrency"_s), u"USD — US Dollar"_s);
    QCOMPARE(f.edit(u"discountValue"_s)->text(), u"0.0"_s);
    QCOMPARE(f.edit(u"adjustmentValue"_s)->text(), u"0.0"_s);
    QCOMPARE(f.form->findChildren<QLineEdit *>(u"lineDescription"_s).size(), 1);

    // The client is asked for first, even with every line empty; then the lines.
    f.edit(u"lineQty"_s)->setText(u"0"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng chọn khách hàng."_s);
    QVERIFY(noticeIsError());
    QTest::mouseClick(f.edit(u"documentClient"_s), Qt::LeftButton, {},
                      f.edit(u"documentClient"_s)->rect().center());
    QDialog *picker = nullptr;
    // The assignment sits inside the polled condition, so picker is looked up again on each try
    // and holds the dialog once the wait succeeds.
    QTRY_VERIFY((picker = f.dialog(u"recordPicker"_s)));
    QCOMPARE(picker->windowTitle(), u"Chọn khách hàng"_s);
    // The rows come from the scripted contacts reply, after the dialog itself. Calling first() on
    // an empty list is not allowed, so this wait must stay ahead of it.
    QTRY_VERIFY(!CrmWindow::shown(picker, u"pickerRow"_s).isEmpty());
    pressButton(CrmWindow::shown(picker, u"pickerRow"_s).first(), u"pickerRow"_s);
    QTRY_COMPARE(f.edit(u"documentClient"_s)->text(), u"Phạm Thu Hà"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Phiếu ghi có cần ít nhất một dòng."_s);
    QVERIFY(noticeIsError());
    // Both refusals must happen in the form itself, before any request leaves it.
    QVERIFY(f.server.requestsTo("POST", kCreditNotes).isEmpty());

    f.edit(u"lineDescription"_s)->setText(u"Hoàn tiền phòng"_s);
    f.edit(u"lineQty"_s)->setText(u"2"_s);
    // The dots are thousands separators here: 1.500.000 must be sent as 1500000.0, not as 1.5.
    f.edit(u"lineRate"_s)->setText(u"1.500.000"_s);
    // The outer blanks must be gone from the body, while those between the words stay.
    f.find<QPlainTextEdit>(u"documentClientNote"_s)->setPlainText(u"  Cảm ơn quý khách "_s);
    f.save();
    QTRY_VERIFY(out->value);
    QCOMPARE(asInt(member(*(*out->value).saved, "id")), std::optional<qint64>(8));
    // The whole body is compared as text, so key order and number form count too: quantity 2 goes
    // out as 2.0, but ids stay whole. The currency is 2 because the default was left alone, and a
    // line without a tax sends tax_id 0.
    QCOMPARE(f.sentBody("POST", kCreditNotes),
             uR"({"client_id":102,"date":")"_s + today +
                 uR"(","currency_id":2,"reference_no":"","discount_type":"percent",)"
                 uR"("discount_percent":0.0,"adjustment":0.0,"clientnote":"Cảm ơn quý khách",)"
                 uR"("adminnote":"","items":[{"description":"Hoàn tiền phòng","qty":2.0,)"
                 uR"("rate":1500000.0,"tax_id":0,"unit":""}]})"_s);
}

// The form opens with BX-112 already in the field, so the first row clears a stored reference and
// the last one types the same text again.
void CreditNoteFormTest::referenceIsTrimmed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("blanks only") << u"   "_s << QString();
    QTest::newRow("blanks around") << u"  PO 77 "_s << u"PO 77"_s;
    QTest::newRow("kept") << u"BX-112"_s << u"BX-112"_s;
}

void CreditNoteFormTest::referenceIsTrimmed()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    CreditNoteFormFixture f;
    f.server.on("PATCH", kCreditNotes + u"/4"_s, Reply::ok(json::object{{"id", 4}}));
    // This detail has lines but no credit_note, so the head fields must come from the caller's
    // record.
    const json::object detail{
        {"items", json::array{json::object{
                      {"description", "Trả phòng"}, {"qty", 3}, {"rate", 850000}, {"tax_id", 1}}}}};
    auto out = f.open(creditNoteRecord(4), detail);
    QCOMPARE(f.form->windowTitle(), u"Sửa phiếu ghi có"_s);
    QCOMPARE(f.edit(u"documentReference"_s)->text(), u"BX-112"_s);
    f.edit(u"documentReference"_s)->setText(typed);
    f.save();
    QTRY_VERIFY(out->value);
    const auto patches = f.server.requestsTo("PATCH", kCreditNotes + u"/4"_s);
    QCOMPARE(patches.size(), 1);
    const json::value body = *patches.at(0).json;
    QCOMPARE(asStr(member(body, "reference_no")), sent);
    // In the blanks only row the key must hold an empty string. A null or a missing key would not
    // tell the server to clear the reference.
    QVERIFY(member(body, "reference_no").is_string());
    QVERIFY(!body.as_object().contains("duedate"));
    QVERIFY(!body.as_object().contains("status") && !body.as_object().contains("total"));
}

void CreditNoteFormTest::detailRecordWinsWithTheCallersId()
{
    CreditNoteFormFixture f;
    f.server.on("PATCH", kCreditNotes + u"/4"_s, Reply::ok(json::object{{"id", 4}}));
    // Every value changed here differs from the caller's record, so the checks below can tell
    // which of the two filled the form.
    json::object stored = creditNoteRecord(99); // the caller's id is the one written to
    stored["reference_no"] = "PO-78";
    stored["date"] = "2026-11-22";
    stored["currency_id"] = 2;
    auto out = f.open(creditNoteRecord(4),
                      json::object{{"credit_note", stored},
                                   {"items", json::array{json::object{{"description", "Phụ thu"},
                                                                      {"qty", 1},
                                                                      {"rate", "450000"},
                                                                      {"tax_id", 1}}}}});
    QCOMPARE(f.edit(u"documentReference"_s)->text(), u"PO-78"_s);
    QCOMPARE(f.edit(u"documentDate"_s)->text(), u"2026-11-22"_s);
    QCOMPARE(f.shownIn(u"documentCurrency"_s), u"USD — US Dollar"_s);
    QCOMPARE(f.edit(u"documentClient"_s)->text(), u"Lê Văn Hùng"_s);
    f.save();
    QTRY_VERIFY(out->value);
    // Nothing was edited, so this is a plain load and save. The rate came as the text "450000" and
    // goes back as text, while the numeric quantity 1 becomes 1.0. The path ends in 4, although
    // the stored record says 99.
    QCOMPARE(f.sentBody("PATCH", kCreditNotes + u"/4"_s),
             uR"({"client_id":101,"date":"2026-11-22","currency_id":2,"reference_no":"PO-78",)"
             uR"("discount_type":"percent","discount_percent":5.0,"adjustment":-2750.0,)"
             uR"("clientnote":"Trừ vào hóa đơn sau","adminnote":"","items":[{"description":)"
             uR"("Phụ thu","qty":1.0,"rate":"450000","tax_id":1,"unit":""}]})"_s);
}

void CreditNoteFormTest::emptyLinesOpenOneLineAndARefusalKeepsTheForm()
{
    CreditNoteFormFixture f;
    // Two replies on one route are used in the order they were added: the first save is refused,
    // and the second is accepted but held until release().
    f.server.on("PATCH", kCreditNotes + u"/4"_s, Reply::fail(u"Phiếu đã đóng"_s));
    f.server.on("PATCH", kCreditNotes + u"/4"_s, Reply::ok(json::object{{"id", 4}}).held());
    // An empty list of lines must still leave the user one line to type in.
    auto out = f.open(creditNoteRecord(4), json::object{{"items", json::array{}}});
    QCOMPARE(f.form->findChildren<QLineEdit *>(u"lineDescription"_s).size(), 1);
    f.save();
    QTRY_COMPARE(noticeText(), u"Phiếu đã đóng"_s);
    QVERIFY(noticeIsError());
    QVERIFY(f.form->isVisible());
    QVERIFY(!out->value);
    // The button has to come back after a refusal, or the user could not try again.
    QVERIFY(f.find<QAbstractButton>(u"creditNoteFormSave"_s)->isEnabled());
    const json::value first = *f.server.requestsTo("PATCH", kCreditNotes + u"/4"_s).at(0).json;
    // The untouched line is not dropped: it goes out with quantity 1 and rate 0.
    QCOMPARE(jsonText(member(first, "items")),
             QByteArray(R"([{"description":"","qty":1.0,"rate":0.0,"tax_id":0,"unit":""}])"));

    // While the second save runs the form cannot be dismissed.
    f.save();
    QTRY_VERIFY(!f.find<QAbstractButton>(u"creditNoteFormSave"_s)->isEnabled());
    // Waits until the server really holds the request, so the attempts to close below fall in the
    // middle of the save.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTest::keyClick(f.form, Qt::Key_Escape);
    // Escape and a direct reject() are two ways to dismiss a dialog, and both must be ignored
    // while saving.
    f.form->reject();
    QVERIFY(f.form->isVisible());
    f.server.release();
    QTRY_VERIFY(out->value);
    // One refused and one accepted request: neither the retry nor the attempts to close may send
    // another.
    QCOMPARE(f.server.requestsTo("PATCH", kCreditNotes + u"/4"_s).size(), 2);
}

QTEST_MAIN(CreditNoteFormTest)
#include "credit_note_form_test.moc"
