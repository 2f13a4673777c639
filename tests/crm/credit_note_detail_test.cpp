/*
 * Opens the credit note detail page on scripted answers and checks what it draws, which actions it
 * offers, what it sends and the result it closes with. The builders produce a full note and a set
 * of invoices, and the tests vary parts of them. NoteDetailFixture opens the page in its
 * constructor, so the note's own answers are passed to it, while answers for invoices, lookups and
 * writes are registered afterwards, before the press that needs them. The result read after
 * leave() is true once a write has gone through and false when none has.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/credit_notes/credit_note_detail_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The 3 must match the id the fixture passes to openCreditNoteDetail().
const QString kNote = u"/api/v1/crm/credit-notes/3"_s;
const QString kNoteInvoices = u"/api/v1/crm/invoices"_s;
const QStringList kNoteRights{u"crm.credit_notes.edit"_s, u"crm.credit_notes.delete"_s};

// Null for either argument leaves the key out of the answer, which is how the tests get a note
// with no balance or no client.
json::object noteDetail(json::value remaining = 1551250, json::value clientId = 7)
{
    // The sums agree: 3000000 less the 5% discount of 150000, plus 204000 tax, less 2750 makes the
    // total of 3051250. Amounts come both as numbers and as text, and the page has to read both.
    json::object cn{{"id", 3},
                    {"prefix", "CN-"},
                    {"number", 4},
                    {"status", 1},
                    {"client_name", "Lê Văn Hùng"},
                    {"company_name", "Công ty TNHH Du lịch Biển Xanh"},
                    {"currency_id", 1},
                    {"date", "2026-11-20"},
                    {"reference_no", "BX-CN-112"},
                    {"discount_type", "percent"},
                    {"discount_percent", 5},
                    {"subtotal", 3000000},
                    {"discount_total", 150000},
                    {"total_tax", "204000"},
                    {"adjustment", -2750},
                    {"total", 3051250},
                    {"clientnote", "Trừ vào hóa đơn kế tiếp."},
                    {"adminnote", "không hiện"}};
    if (!clientId.is_null())
        cn["client_id"] = std::move(clientId);
    // The lines add up to 1125015, not to the subtotal of 3000000, so a page that summed the lines
    // would fail the test. The one application of 1500000 leaves 3051250 - 1500000 = 1551250, the
    // default balance.
    json::object d{{"credit_note", std::move(cn)},
                   {"items", json::array{json::object{{"description", "Trả lại phòng Deluxe"},
                                                      {"qty", 2},
                                                      {"rate", "7.5"},
                                                      {"tax_rate", 8},
                                                      {"subtotal", 15}},
                                         json::object{{"description", "Phụ thu"},
                                                      {"qty", 2.5},
                                                      {"rate", 450000},
                                                      {"tax_rate", "0"},
                                                      {"subtotal", "1125000"}}}},
                   {"applications", json::array{json::object{{"applied_at", "2026-11-25 11:20:00"},
                                                             {"invoice_number", "INV-2026-0017"},
                                                             {"amount", 1500000}}}}};
    if (!remaining.is_null())
        d["remaining"] = std::move(remaining);
    return d;
}

json::object bareNoteDetail()
{
    // The fields are blanked, not removed: empty strings, a zero and empty arrays. `cn` refers
    // into `d`, so the changes land in the returned object.
    json::object d = noteDetail();
    json::object &cn = d["credit_note"].as_object();
    cn["reference_no"] = "";
    cn["clientnote"] = "";
    cn["discount_total"] = 0;
    cn["company_name"] = "";
    d["applications"] = json::array{};
    d["items"] = json::array{};
    return d;
}

json::object noteInvoice(json::value id, json::value clientId, const char *number)
{
    // As in noteDetail(), a null id or client leaves the key out. The total of 2500000.5 appears
    // in the picker as 2500000.50.
    json::object inv{{"number", number}, {"client_name", "Lê Văn Hùng"}, {"total", 2500000.5}};
    if (!id.is_null())
        inv["id"] = std::move(id);
    if (!clientId.is_null())
        inv["client_id"] = std::move(clientId);
    return inv;
}

json::array noteInvoices()
{
    // For client 7 only INV-12 and INV-13 qualify, the second with its client id as text. INV-11
    // belongs to client 8, INV-X has no id to apply to, INV-14 names no client, and INV-15 has
    // client 0.
    return json::array{noteInvoice(11, 8, "INV-11"),     noteInvoice(12, 7, "INV-12"),
                       noteInvoice(13, "7", "INV-13"),   noteInvoice("14", nullptr, "INV-14"),
                       noteInvoice(nullptr, 7, "INV-X"), noteInvoice(15, 0, "INV-15")};
}

struct NoteDetailFixture : CrmDetailWindow {
    // `then` answers the loads after the first.
    explicit NoteDetailFixture(Reply answer, QStringList rights = kNoteRights,
                               std::optional<Reply> then = std::nullopt)
    {
        server.on("GET", kNote, std::move(answer));
        if (then)
            server.on("GET", kNote, std::move(*then));
        // Runs detached because the task ends only when the page closes, while the constructor has
        // to return with it open. The outcome is stored in `closing`, where leave() and the tests
        // read it.
        runDetached(recordClosing(
            openCreditNoteDetail(first, repo, ModuleContext({}, std::move(rights)), 3), closing));
        // A visible title is the sign that the note has been loaded, so a test can look at cards
        // and buttons without waiting again.
        [this] { QTRY_VERIFY(page() && !visibleTexts(page(), u"creditNoteTitle"_s).isEmpty()); }();
    }
    CreditNoteDetailPage *page() const { return stack->findChild<CreditNoteDetailPage *>(); }
    QAbstractButton *button(const QString &name) const
    {
        // Null stands for "not offered": the button is hidden or absent, or the page has gone.
        return page() ? shown(page(), name).value(0) : nullptr;
    }
    // The value of the visible label-value row labelled `label`.
    QString kv(const QString &label) const
    {
        // The rows share their object names, so the value is found through the label's parent.
        // "(none)" tells an absent row from one that shows the "—" of an empty value.
        for (QLabel *l : page()->findChildren<QLabel *>(u"kvLabel"_s))
            if (l->isVisible() && l->text() == label)
                return l->parentWidget()->findChild<QLabel *>(u"kvValue"_s)->text();
        return u"(none)"_s;
    }
    bool cardShown(const QString &name) const
    {
        for (QWidget *w : page()->findChildren<QWidget *>(name))
            if (w->isVisible())
                return true;
        return false;
    }
    // Opens the picker through the apply action and waits for its rows.
    QDialog *openPicker()
    {
        pressButton(button(u"applyButton"_s), u"applyButton"_s);
        QDialog *picker = nullptr;
        // On a timeout QTRY_VERIFY executes a plain `return;`, which does not compile in a
        // function that returns a pointer; inside the lambda it does. The caller then gets null.
        [&] { QTRY_VERIFY((picker = dialog(u"recordPicker"_s))); }();
        return picker;
    }
    static QStringList rowNames(QDialog *picker)
    {
        QStringList names;
        for (QPushButton *b : shown<QPushButton>(picker, u"pickerRow"_s))
            names << b->text();
        return names;
    }
    // Picks the invoice named `name` and waits for the amount dialog.
    QDialog *pickInvoice(const QString &name)
    {
        QDialog *picker = openPicker();
        // The dialog can be up before its rows have arrived, so the named one is waited for.
        [&] { QTRY_VERIFY(rowNames(picker).contains(name)); }();
        for (QPushButton *b : shown<QPushButton>(picker, u"pickerRow"_s))
            if (b->text() == name) {
                // Leaves the loop at once, because the press may close the picker and take the
                // other buttons with it.
                pressButton(b, u"pickerRow"_s);
                break;
            }
        QDialog *amount = nullptr;
        [&] { QTRY_VERIFY((amount = dialog(u"applyDialog"_s))); }();
        return amount;
    }
    void leave()
    {
        // Escape leaves the page. The wait matters because tests read `closing->result` right
        // after this call.
        QTest::keyClick(page(), Qt::Key_Escape);
        [this] { QTRY_VERIFY(closing->closed); }();
    }
};

} // namespace

class CreditNoteDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Some tests require an empty notice at their end, so one must not carry over into the next
    // test.
    void cleanup() { hideSnack(); }
    void showsEveryCardOfAFullNote();
    void leavesOutEmptyCards();
    void applyNeedsTheRightAndABalance_data();
    void applyNeedsTheRightAndABalance();
    void pickerOffersOnlyTheNotesClient_data();
    void pickerOffersOnlyTheNotesClient();
    void amountsThatSendNothing_data();
    void amountsThatSendNothing();
    void appliedAmountIsReadAsMoney_data();
    void appliedAmountIsReadAsMoney();
    void applyReloadsAndHidesTheActionAtZero();
    void refusedApplyChangesNothing();
    void failedReloadAfterAnApplyStillYieldsTrue();
    void editShowsTheAnswerWithoutAFetch();
    void failedLookupsAreTold();
    void deleteClosesWithTrueAndNoNotice();
};

void CreditNoteDetailTest::showsEveryCardOfAFullNote()
{
    NoteDetailFixture f(Reply::ok(noteDetail()));
    // The title joins prefix and number: "CN-" and 4 give CN-4.
    QCOMPARE(visibleTexts(f.page(), u"creditNoteTitle"_s).value(0), u"Phiếu ghi có CN-4"_s);
    auto *badge = f.page()->findChild<WebBadge *>(u"statusBadge"_s);
    QCOMPARE(badge->text(), u"Đang mở"_s);
    QCOMPARE(visibleTexts(f.page(), u"clientName"_s).value(0), u"Lê Văn Hùng"_s);
    QCOMPARE(visibleTexts(f.page(), u"companyName"_s).value(0),
             u"Công ty TNHH Du lịch Biển Xanh"_s);
    QCOMPARE(f.kv(u"Ngày lập"_s), u"2026-11-20"_s);
    QCOMPARE(f.kv(u"Tham chiếu"_s), u"BX-CN-112"_s);
    QCOMPARE(f.kv(u"Số dư còn lại"_s), u"1551250.00 / 3051250.00"_s);
    WebTable *items = visibleTable(f.page(), u"itemsTable"_s);
    QVERIFY(items);
    QCOMPARE(items->rowCount(), 2);
    // Quantity and tax have one decimal and money two: 2 becomes 2.0, the text "7.5" becomes 7.50
    // and 8 becomes 8.0%.
    const QStringList first{items->cellText(0, 0), items->cellText(0, 1), items->cellText(0, 2),
                            items->cellText(0, 3), items->cellText(0, 4)};
    QCOMPARE(first,
             (QStringList{u"Trả lại phòng Deluxe"_s, u"2.0"_s, u"7.50"_s, u"8.0%"_s, u"15.00"_s}));
    QCOMPARE(items->cellText(1, 1), u"2.5"_s);
    QCOMPARE(items->cellText(1, 3), u"0.0%"_s);
    QCOMPARE(items->cellText(1, 4), u"1125000.00"_s);
    QCOMPARE(f.kv(u"Tạm tính"_s), u"3000000.00"_s);
    // The discount is stored as 150000 and shown as a deduction, while the adjustment of -2750
    // brings its own sign.
    QCOMPARE(f.kv(u"Giảm giá"_s), u"-150000.00"_s);
    QCOMPARE(f.kv(u"Thuế"_s), u"204000.00"_s);
    QCOMPARE(f.kv(u"Điều chỉnh"_s), u"-2750.00"_s);
    QCOMPARE(f.kv(u"Tổng cộng"_s), u"3051250.00"_s);
    QVERIFY(f.cardShown(u"applicationsCard"_s));
    // The date part is built with fmtDate(), so this fixes the text around the date and not the
    // date's format.
    QCOMPARE(
        visibleTexts(f.page(), u"applicationText"_s),
        QStringList{fmtDate(json::value("2026-11-25 11:20:00")) + u" — Hóa đơn #INV-2026-0017"_s});
    QCOMPARE(visibleTexts(f.page(), u"applicationAmount"_s), QStringList{u"1500000.00"_s});
    QCOMPARE(visibleTexts(f.page(), u"clientNoteText"_s).value(0),
             u"Ghi chú cho khách: Trừ vào hóa đơn kế tiếp."_s);
    // The internal note is not shown.
    for (QLabel *l : f.page()->findChildren<QLabel *>())
        QVERIFY(!l->text().contains(u"không hiện"_s));
}

void CreditNoteDetailTest::leavesOutEmptyCards()
{
    json::object d = bareNoteDetail();
    d["credit_note"].as_object()["status"] = 2;
    d["credit_note"].as_object()["client_name"] = "<b>Lan</b>";
    NoteDetailFixture f(Reply::ok(d));
    QCOMPARE(f.page()->findChild<WebBadge *>(u"statusBadge"_s)->text(), u"Đã đóng"_s);
    // Rows and cards differ: an empty reference keeps its row with a dash and a zero discount is
    // still shown as -0.00, while the applications and client note cards disappear.
    QCOMPARE(f.kv(u"Tham chiếu"_s), u"—"_s);
    QCOMPARE(f.kv(u"Giảm giá"_s), u"-0.00"_s);
    QVERIFY(!f.cardShown(u"applicationsCard"_s));
    QVERIFY(!f.cardShown(u"clientNoteCard"_s));
    QVERIFY(visibleTexts(f.page(), u"companyName"_s).isEmpty());
    QLabel *name = f.page()->findChild<QLabel *>(u"clientName"_s);
    QCOMPARE(name->text(), u"<b>Lan</b>"_s);
    QCOMPARE(name->textFormat(), Qt::PlainText);
    WebTable *items = visibleTable(f.page(), u"itemsTable"_s);
    QVERIFY(items);
    QCOMPARE(items->rowCount(), 0);
}

void CreditNoteDetailTest::applyNeedsTheRightAndABalance_data()
{
    // JSON text, so that a row can choose the type. "null" makes noteDetail() drop the key, and a
    // missing balance counts as none; the text "0.01" counts as a balance.
    QTest::addColumn<QByteArray>("remaining");
    QTest::addColumn<bool>("canEdit");
    QTest::addColumn<bool>("offered");
    QTest::newRow("balance, right") << QByteArray("1551250") << true << true;
    QTest::newRow("balance as text") << QByteArray(R"("0.01")") << true << true;
    QTest::newRow("zero") << QByteArray("0") << true << false;
    QTest::newRow("below zero") << QByteArray("-5") << true << false;
    QTest::newRow("missing") << QByteArray("null") << true << false;
    QTest::newRow("no edit right") << QByteArray("1551250") << false << false;
}

void CreditNoteDetailTest::applyNeedsTheRightAndABalance()
{
    QFETCH(QByteArray, remaining);
    QFETCH(bool, canEdit);
    QFETCH(bool, offered);
    // Without the edit right the fixture still grants delete, so the check on the delete button
    // holds in every row.
    const QStringList rights = canEdit ? kNoteRights : QStringList{u"crm.credit_notes.delete"_s};
    NoteDetailFixture f(Reply::ok(noteDetail(json::parse(remaining.toStdString()))), rights);
    QCOMPARE(f.button(u"applyButton"_s) != nullptr, offered);
    QCOMPARE(f.button(u"editButton"_s) != nullptr, canEdit);
    QVERIFY(f.button(u"deleteButton"_s));
    if (offered)
        QCOMPARE(f.button(u"applyButton"_s)->accessibleName(), u"Áp dụng vào hóa đơn"_s);
}

void CreditNoteDetailTest::pickerOffersOnlyTheNotesClient_data()
{
    QTest::addColumn<QByteArray>("clientId");
    QTest::addColumn<QStringList>("offered");
    const QString total = u" — Lê Văn Hùng (2500000.50)"_s;
    QTest::newRow("client 7") << QByteArray("7")
                              << QStringList{u"#INV-12"_s + total, u"#INV-13"_s + total};
    QTest::newRow("client as text")
        << QByteArray(R"("7")") << QStringList{u"#INV-12"_s + total, u"#INV-13"_s + total};
    // A note without a client is matched with client 0, so only INV-15 is offered and INV-14,
    // which has no client either, is not.
    QTest::newRow("no client") << QByteArray("null") << QStringList{u"#INV-15"_s + total};
}

void CreditNoteDetailTest::pickerOffersOnlyTheNotesClient()
{
    QFETCH(QByteArray, clientId);
    QFETCH(QStringList, offered);
    NoteDetailFixture f(Reply::ok(noteDetail(1551250, json::parse(clientId.toStdString()))));
    // All six invoices are served whatever was asked, so the narrowing to the note's client is
    // done on the page's side.
    f.server.on("GET", kNoteInvoices, pageReply(noteInvoices(), 6));
    QDialog *picker = f.openPicker();
    QCOMPARE(picker->windowTitle(), u"Chọn hóa đơn"_s);
    QCOMPARE(picker->findChild<QLineEdit *>(u"pickerSearch"_s)->placeholderText(),
             u"Gõ số hóa đơn hoặc tên khách..."_s);
    QTRY_COMPARE(NoteDetailFixture::rowNames(picker), offered);
    // The search is the first page for the typed text, without a status.
    picker->findChild<QLineEdit *>(u"pickerSearch"_s)->setText(u" INV "_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kNoteInvoices).size(), 2);
    const RecordedRequest typed = f.server.requestsTo("GET", kNoteInvoices).at(1);
    // Compares the whole query, so any extra parameter would fail; the blanks around " INV " are
    // trimmed.
    QCOMPARE(typed.query,
             (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}, {u"q"_s, u"INV"_s}}));
    pressButton(picker->findChild<QAbstractButton *>(u"pickerCancel"_s), u"pickerCancel"_s);
    QTRY_VERIFY(!f.dialog(u"recordPicker"_s));
    QVERIFY(!f.dialog(u"applyDialog"_s));
    QVERIFY(f.server.requestsTo("POST", kNote + u"/apply"_s).isEmpty());
}

void CreditNoteDetailTest::amountsThatSendNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no number") << u"mười nghìn"_s << false;
    QTest::newRow("zero") << u"0"_s << false;
    QTest::newRow("below zero") << u"-5"_s << false;
    QTest::newRow("cancelled") << u"100"_s << true;
}

void CreditNoteDetailTest::amountsThatSendNothing()
{
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    NoteDetailFixture f(Reply::ok(noteDetail()));
    f.server.on("GET", kNoteInvoices, pageReply(noteInvoices(), 6));
    QDialog *amount = f.pickInvoice(u"#INV-12 — Lê Văn Hùng (2500000.50)"_s);
    // The field opens with the balance in it, so the "empty" row really clears it.
    amount->findChild<QLineEdit *>(u"applyAmount"_s)->setText(typed);
    const QString button = cancel ? u"applyDialogCancel"_s : u"applyDialogSave"_s;
    pressButton(amount->findChild<QAbstractButton *>(button), button);
    if (cancel) {
        // A typed amount is dropped only after a yes.
        QDialog *question = nullptr;
        QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
        QCOMPARE(question->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Bỏ các thay đổi?"_s);
        pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    }
    // An amount that is no number or not above zero closes the dialog quietly: no request, no
    // notice, result false.
    QTRY_VERIFY(!f.dialog(u"applyDialog"_s));
    // No QTRY can wait for a request that should not come, so a round trip passes before the
    // absence is checked.
    roundTrip(f);
    QVERIFY(f.server.requestsTo("POST", kNote + u"/apply"_s).isEmpty());
    QCOMPARE(noticeText(), QString());
    f.leave();
    QCOMPARE(f.closing->result.toBool(), false);
}

void CreditNoteDetailTest::appliedAmountIsReadAsMoney_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("body");
    // Here an empty column means the offered amount is left as it is, unlike in
    // amountsThatSendNothing_data(), where it is typed in.
    QTest::newRow("as offered") << QString()
                                << QByteArray(R"({"invoice_id":13,"amount":1551250.0})");
    // A single comma is a decimal point, so 1,5 is 1.5; repeated dots or commas are thousands
    // groups, so 1.500.000 and 1,500,000 are both 1500000.
    QTest::newRow("comma as the point")
        << u"1,5"_s << QByteArray(R"({"invoice_id":13,"amount":1.5})");
    QTest::newRow("dot groups") << u"1.500.000"_s
                                << QByteArray(R"({"invoice_id":13,"amount":1500000.0})");
    QTest::newRow("comma groups") << u"1,500,000"_s
                                  << QByteArray(R"({"invoice_id":13,"amount":1500000.0})");
    // An amount over the balance of 1551250 is sent unchanged; the page does not cap it and leaves
    // a refusal to the server.
    QTest::newRow("above the balance")
        << u"9999999.99"_s << QByteArray(R"({"invoice_id":13,"amount":9999999.99})");
}

void CreditNoteDetailTest::appliedAmountIsReadAsMoney()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, body);
    NoteDetailFixture f(Reply::ok(noteDetail()));
    f.server.on("GET", kNoteInvoices, pageReply(noteInvoices(), 6));
    f.server.on("POST", kNote + u"/apply"_s, Reply::ok(json::object{}));
    QDialog *amount = f.pickInvoice(u"#INV-13 — Lê Văn Hùng (2500000.50)"_s);
    auto *field = amount->findChild<QLineEdit *>(u"applyAmount"_s);
    // The offered amount is the note's balance, not the invoice's total of 2500000.50.
    QCOMPARE(field->text(), u"1551250.00"_s);
    QVERIFY(!amount->findChildren<QLabel *>().isEmpty());
    bool helpShown = false;
    for (QLabel *l : amount->findChildren<QLabel *>())
        helpShown = helpShown || l->text() == u"Còn lại tối đa: 1551250.00"_s;
    QVERIFY(helpShown);
    QTRY_VERIFY(field->hasFocus());
    if (!typed.isEmpty())
        field->setText(typed);
    pressButton(amount->findChild<QAbstractButton *>(u"applyDialogSave"_s), u"applyDialogSave"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kNote + u"/apply"_s).size(), 1);
    // Compared byte for byte, so the order of the keys and the ".0" of a whole amount count too.
    QCOMPARE(f.server.requestsTo("POST", kNote + u"/apply"_s).at(0).body, body);
}

void CreditNoteDetailTest::applyReloadsAndHidesTheActionAtZero()
{
    // The second application of 1551250 uses up the balance: 1500000 + 1551250 = 3051250, the
    // note's total.
    json::object after = noteDetail(0);
    after["applications"].as_array().push_back(json::object{
        {"applied_at", "2026-12-15"}, {"invoice_number", "INV-12"}, {"amount", 1551250}});
    NoteDetailFixture f(Reply::ok(noteDetail()), kNoteRights, Reply::ok(after));
    f.server.on("GET", kNoteInvoices, pageReply(noteInvoices(), 6));
    // held() keeps the answer back until release(), which gives the test a moment in which the
    // application is under way.
    f.server.on("POST", kNote + u"/apply"_s, Reply::ok(json::object{}).held());
    QDialog *amount = f.pickInvoice(u"#INV-12 — Lê Văn Hùng (2500000.50)"_s);
    pressButton(amount->findChild<QAbstractButton *>(u"applyDialogSave"_s), u"applyDialogSave"_s);
    // One action at a time: while the application is sent no other write can start.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.button(u"applyButton"_s)->isEnabled());
    QVERIFY(!f.button(u"editButton"_s)->isEnabled() && !f.button(u"deleteButton"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Đã áp dụng vào hóa đơn."_s);
    QVERIFY(!noticeIsError());
    // The new balance reaches the page through a second read of the note; the apply answer is an
    // empty object and carries nothing to show.
    QTRY_COMPARE(f.server.requestsTo("GET", kNote).size(), 2);
    // At a balance of 0 the action goes away altogether, not just disabled.
    QTRY_VERIFY(!f.button(u"applyButton"_s));
    QTRY_COMPARE(visibleTexts(f.page(), u"applicationText"_s).size(), 2);
    QCOMPARE(f.kv(u"Số dư còn lại"_s), u"0.00 / 3051250.00"_s);
    QVERIFY(f.button(u"editButton"_s)->isEnabled());
    f.leave();
    QCOMPARE(f.closing->result.toBool(), true);
}

void CreditNoteDetailTest::refusedApplyChangesNothing()
{
    NoteDetailFixture f(Reply::ok(noteDetail()));
    f.server.on("GET", kNoteInvoices, pageReply(noteInvoices(), 6));
    f.server.on("POST", kNote + u"/apply"_s, Reply::fail(u"Vượt quá số dư hóa đơn"_s));
    QDialog *amount = f.pickInvoice(u"#INV-12 — Lê Văn Hùng (2500000.50)"_s);
    pressButton(amount->findChild<QAbstractButton *>(u"applyDialogSave"_s), u"applyDialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Vượt quá số dư hóa đơn"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(f.server.requestsTo("GET", kNote).size(), 1);
    // The refusal stays in the dialog, with the amount as it was; "Hủy" closes it.
    QVERIFY(amount->isVisible());
    QCOMPARE(amount->findChild<QLineEdit *>(u"applyAmount"_s)->text(), u"1551250.00"_s);
    // The amount was not edited, so cancelling asks no question, unlike the "cancelled" row of
    // amountsThatSendNothing().
    pressButton(amount->findChild<QAbstractButton *>(u"applyDialogCancel"_s),
                u"applyDialogCancel"_s);
    QTRY_VERIFY(f.button(u"applyButton"_s) && f.button(u"applyButton"_s)->isEnabled());
    QCOMPARE(f.server.requestsTo("POST", kNote + u"/apply"_s).size(), 1);
    f.leave();
    QCOMPARE(f.closing->result.toBool(), false);
}

void CreditNoteDetailTest::failedReloadAfterAnApplyStillYieldsTrue()
{
    NoteDetailFixture f(Reply::ok(noteDetail()), kNoteRights,
                        Reply::fail(u"Máy chủ đang bảo trì"_s, 503));
    f.server.on("GET", kNoteInvoices, pageReply(noteInvoices(), 6));
    f.server.on("POST", kNote + u"/apply"_s, Reply::ok(json::object{}));
    QDialog *amount = f.pickInvoice(u"#INV-12 — Lê Văn Hùng (2500000.50)"_s);
    pressButton(amount->findChild<QAbstractButton *>(u"applyDialogSave"_s), u"applyDialogSave"_s);
    // The error stands on the page, which can still be left with Escape.
    QTRY_COMPARE(visibleTexts(f.page(), u"errorText"_s).value(0), u"Máy chủ đang bảo trì"_s);
    // The application went through, so the list must learn of it.
    f.leave();
    QCOMPARE(f.closing->result.toBool(), true);
}

void CreditNoteDetailTest::editShowsTheAnswerWithoutAFetch()
{
    NoteDetailFixture f(Reply::ok(noteDetail()));
    // The form is opened only after the lookups have been read, as failedLookupsAreTold() shows
    // for the failing case.
    f.server.on("GET", u"/api/v1/crm/credit-notes/lookups"_s,
                Reply::ok(json::object{{"taxes", json::array{}}, {"currencies", json::array{}}}));
    json::object saved = noteDetail();
    saved["credit_note"].as_object()["reference_no"] = "BX-CN-113";
    f.server.on("PATCH", kNote, Reply::ok(saved));
    pressButton(f.button(u"editButton"_s), u"editButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"creditNoteForm"_s)));
    QCOMPARE(form->windowTitle(), u"Sửa phiếu ghi có"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"documentReference"_s)->text(), u"BX-CN-112"_s);
    QCOMPARE(form->findChildren<QLineEdit *>(u"lineDescription"_s).size(), 2);
    form->findChild<QLineEdit *>(u"documentReference"_s)->setText(u"BX-CN-113"_s);
    pressButton(form->findChild<QAbstractButton *>(u"creditNoteFormSave"_s),
                u"creditNoteFormSave"_s);
    // A further read would still answer with BX-CN-112. The new reference and the unchanged count
    // of reads show that the page uses the PATCH answer.
    QTRY_COMPARE(f.kv(u"Tham chiếu"_s), u"BX-CN-113"_s);
    QCOMPARE(f.server.requestsTo("GET", kNote).size(), 1);
    const json::value body = *f.server.requestsTo("PATCH", kNote).at(0).json;
    QCOMPARE(asStr(member(body, "reference_no")), u"BX-CN-113"_s);
    // The client goes along in the body although the test left it alone.
    QCOMPARE(asInt(member(body, "client_id")), std::optional<qint64>(7));
    f.leave();
    QCOMPARE(f.closing->result.toBool(), true);
}

void CreditNoteDetailTest::failedLookupsAreTold()
{
    NoteDetailFixture f(Reply::ok(noteDetail()));
    f.server.on("GET", u"/api/v1/crm/credit-notes/lookups"_s,
                Reply::fail(u"Không đọc được danh mục"_s, 500));
    pressButton(f.button(u"editButton"_s), u"editButton"_s);
    QTRY_COMPARE(noticeText(), u"Không đọc được danh mục"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"creditNoteForm"_s));
    // The action is usable again after the failure, so the user can retry.
    QTRY_VERIFY(f.button(u"editButton"_s)->isEnabled());
}

void CreditNoteDetailTest::deleteClosesWithTrueAndNoNotice()
{
    NoteDetailFixture f(Reply::ok(noteDetail()));
    // The first delete is refused and the second accepted. In between, the page has to stay open
    // with its button enabled again.
    f.server.on("DELETE", kNote, Reply::fail(u"Phiếu đã áp dụng"_s));
    f.server.on("DELETE", kNote, Reply::ok());
    pressButton(f.button(u"deleteButton"_s), u"deleteButton"_s);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
    // The question uses the bare number 4, without the prefix that the title shows.
    QCOMPARE(question->findChild<QLabel *>(u"confirmMessage"_s)->text(), u"Xóa phiếu ghi có 4?"_s);
    pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Phiếu đã áp dụng"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.closing->closed);
    // The old notice has to go, or the check for an empty text at the end would find it.
    hideSnack();

    QTRY_VERIFY(f.button(u"deleteButton"_s) && f.button(u"deleteButton"_s)->isEnabled());
    pressButton(f.button(u"deleteButton"_s), u"deleteButton"_s);
    QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
    pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    // An accepted delete closes the page by itself, so leave() is not called here.
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result.toBool(), true);
    QCOMPARE(noticeText(), QString());
    QCOMPARE(f.server.requestsTo("DELETE", kNote).size(), 2);
}

QTEST_MAIN(CreditNoteDetailTest)
#include "credit_note_detail_test.moc"
