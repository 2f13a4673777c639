/*
 * Exercises the invoice detail page from the call that opens it to the value that call returns.
 * DetailFixture scripts the server, puts an empty first page on a stack and starts
 * openInvoiceDetail as a detached coroutine; the tests then press buttons on the page, and when it
 * closes the coroutine stores the outcome in a shared Closing. Some writes answer with the new
 * detail, others make the page fetch again; loads(), which is 1 after opening, tells them apart.
 * The returned flag says whether the invoice was changed.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "support/client_wait.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kInvoice = u"/api/v1/crm/invoices/9"_s;
const QString kLookups = u"/api/v1/crm/invoices/lookups"_s;
const QStringList kAllRights{u"crm.invoices.manage"_s, u"crm.invoices.edit"_s,
                             u"crm.invoices.delete"_s, u"crm.invoices.pay"_s};

// Builds an answer whose sums agree: 2 x 150000 = 300000, 8 percent tax is 24000, the total is
// 324000, and 224000 is due after the 100000 paid. Some numbers are text and the second item has
// no quantity or rate, so the page must read both forms and cope with gaps. Status and e-invoice
// are parameters because the buttons depend on them.
json::object detailAnswer(json::value status = 1, json::value einvoice = json::object{})
{
    return {{"invoice", json::object{{"id", 9},
                                     {"number", "INV-2026-0009"},
                                     {"status", std::move(status)},
                                     {"client_id", 101},
                                     {"client_name", "Lê Văn Hùng"},
                                     {"company_name", "Biển Xanh"},
                                     {"date", "2026-11-20"},
                                     {"due_date", "2026-12-05"},
                                     {"subtotal", 300000},
                                     {"discount_total", 0},
                                     {"total_tax", "24000"},
                                     {"total", 324000},
                                     {"clientnote", ""}}},
            {"items", json::array{json::object{{"description", "Tiệc buffet"},
                                               {"qty", "2"},
                                               {"rate", 150000},
                                               {"tax_rate", 8}},
                                  json::object{{"description", "Khác"}}}},
            {"payments", json::array{json::object{{"id", 55},
                                                  {"date", "2026-11-22"},
                                                  {"amount", 100000},
                                                  {"payment_mode", ""},
                                                  {"note", "Đợt 1"}}}},
            {"credit_applications", json::array{}},
            {"available_credits",
             json::array{json::object{{"id", 3}, {"number", "CN-3"}, {"remaining", 75000}},
                         json::object{{"id", 5}, {"number", "CN-5"}, {"remaining", "120000"}}}},
            {"einvoice", std::move(einvoice)},
            {"total_credited", 0},
            {"total_paid", 100000},
            {"balance_due", 224000},
            {"public_url", "https://songhan.paloraquenta.vn/invoice/9/abc"}};
}

// Cash comes first, which makes it the mode a new payment starts with.
Reply paymentLookups()
{
    return Reply::ok(json::object{
        {"payment_modes", json::array{json::object{{"id", "cash"}, {"name", "Tiền mặt"}},
                                      json::object{{"id", "card"}, {"name", "Thẻ"}}}}});
}

// Shared by the test and the coroutine that waits for the page to close. The result means
// something only once closed is true.
struct Closing {
    bool closed = false;
    QVariant result;
};

// Waits until the detail of invoice 9 is left and records what it returned. The shared_ptr is
// taken by value, so the coroutine owns a share and Closing stays alive even if the fixture goes
// first. The widget and the repository are plain pointers that must stay valid while the page is
// open.
QCoro::Task<> openInvoiceAndRecord(QWidget *from, CrmRepository *repo, ModuleContext ctx,
                                   std::shared_ptr<Closing> closing)
{
    closing->closed = false;
    closing->result =
        QVariant::fromValue(co_await openInvoiceDetail(from, *repo, std::move(ctx), 9));
    // Set last, so a test that sees closed can already read the result.
    closing->closed = true;
}

// The constructor opens the page at once, so replies that a test adds afterwards must be
// registered before it starts waiting. Passing no answer leaves the detail route without a reply
// here.
struct DetailFixture : CrmWindow {
    explicit DetailFixture(std::optional<Reply> answer = Reply::ok(detailAnswer()),
                           QStringList rights = kAllRights)
    {
        // Registered before the page opens, so it serves the first load; a reply added later for
        // the same route serves the reload.
        if (answer)
            server.on("GET", kInvoice, std::move(*answer));
        stack = new PageStack(&window);
        stack->resize(1200, 800);
        stack->show();
        // An empty page underneath gives the stack something to return to when the detail closes.
        auto *first = new QWidget;
        stack->setFirstPage(first);
        // Detached because the call does not finish until the page closes, while the constructor
        // must return for the test to act.
        runDetached(
            openInvoiceAndRecord(first, &repo, ModuleContext({}, std::move(rights)), closing));
    }
    void waitLoaded() const
    {
        // On a timeout QTRY_VERIFY returns from the function around it. That ends this lambda and
        // not the calling test, which goes on to its next line.
        [this] { QTRY_VERIFY(page() && label(u"invoiceTitle"_s)); }();
    }
    // Searched anew on each call, because the page does not exist before it opens or after it has
    // closed.
    InvoiceDetailPage *page() const { return stack->findChild<InvoiceDetailPage *>(); }
    QLabel *label(const QString &name) const
    {
        return page() ? visibleLabel(page(), name) : nullptr;
    }
    // findChildren returns hidden widgets too, so labels that are not on screen are passed over.
    // Null when none is visible.
    static QLabel *visibleLabel(QWidget *in, const QString &name)
    {
        for (QLabel *l : in->findChildren<QLabel *>(name))
            if (l->isVisible())
                return l;
        return nullptr;
    }
    QAbstractButton *button(const QString &name) const { return shown(page(), name).value(0); }
    void press(const QString &name) const { pressButton(button(name), name); }
    // Lists the visible sums as name=value in the order of the array, whatever their order on the
    // page. A figure that is not shown is left out, so comparing the whole list also checks which
    // ones are absent.
    QStringList figures() const
    {
        QStringList out;
        for (const char *name : {"figSubtotal", "figDiscount", "figTax", "figTotal", "figCredited",
                                 "figPaid", "figBalance"})
            for (QWidget *w : page()->findChildren<QWidget *>(QString::fromLatin1(name)))
                if (w->isVisible())
                    out << QString::fromLatin1(name) + u'=' +
                               w->findChild<QLabel *>(u"figureValue"_s)->text();
        return out;
    }
    // The wait sits in a lambda because QTRY_VERIFY contains a plain return, which does not fit a
    // function returning a pointer. After a timeout the result is null.
    QDialog *awaitDialog(const QString &name) const
    {
        QDialog *d = nullptr;
        [&] { QTRY_VERIFY((d = dialog(name))); }();
        return d;
    }
    void confirm() const
    {
        QDialog *d = awaitDialog(u"confirmDialog"_s);
        if (d) // a failed wait has already failed the test
            pressButton(d->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    }
    // Includes the first load, so 1 means that nothing was fetched again.
    qsizetype loads() const { return server.requestsTo("GET", kInvoice).size(); }
    void leave() const { QTest::keyClick(page(), Qt::Key_Escape); }

    PageStack *stack = nullptr;
    std::shared_ptr<Closing> closing = std::make_shared<Closing>();
};

} // namespace

class InvoiceDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Removes a notice left by one test so that the next cannot take it for its own.
    void cleanup() { hideSnack(); }
    void showsTheInvoice();
    void controlsByRightAndStatus_data();
    void controlsByRightAndStatus();
    void copyLinkNeedsALink();
    void writesThatReplaceTheDetailFetchNothing();
    void writesThatReloadFetchAgain();
    void paymentDialogStartsFromTheBalance();
    void editingAPaymentSendsItsBody();
    void refusedPaymentLeavesTheDetail();
    void creditDialogSendsTheChosenCredit();
    void failedLookupsBeforeAPaymentAreShown();
    void editAnswerBecomesTheDetail();
    void leavingYieldsTheChangedFlag_data();
    void leavingYieldsTheChangedFlag();
    void deleteClosesWithTrue();
    void badAnswersNeverCrash_data();
    void badAnswersNeverCrash();
};

// Checks how raw values are displayed: amounts get two decimals, the text "2" is read as a number,
// and a missing quantity or rate appears as 0.00.
void InvoiceDetailTest::showsTheInvoice()
{
    DetailFixture f;
    f.waitLoaded();
    QCOMPARE(f.label(u"invoiceTitle"_s)->text(), u"Hóa đơn INV-2026-0009"_s);
    QCOMPARE(f.label(u"invoiceDates"_s)->text(),
             u"Ngày lập: 2026-11-20   Ngày hết hạn: 2026-12-05"_s);
    WebTable *items = f.page()->findChild<WebTable *>(u"itemsTable"_s);
    QCOMPARE(items->cellText(0, 1), u"2.00"_s);
    QCOMPARE(items->cellText(0, 2), u"150000.00"_s);
    QCOMPARE(items->cellText(0, 3), u"8.00"_s);
    QCOMPARE(items->cellText(0, 4), u"300000.00"_s);
    QCOMPARE(items->cellText(1, 1), u"0.00"_s);
    QCOMPARE(items->cellText(1, 4), u"0.00"_s);
    // Discount and credited are 0 and do not appear. The paid sum is shown as negative because it
    // comes off the total: 324000 - 100000 = 224000.
    QCOMPARE(f.figures(),
             (QStringList{u"figSubtotal=300000.00"_s, u"figTax=24000.00"_s, u"figTotal=324000.00"_s,
                          u"figPaid=-100000.00"_s, u"figBalance=224000.00"_s}));
    WebTable *payments = f.page()->findChild<WebTable *>(u"paymentsTable"_s);
    QCOMPARE(payments->cellText(0, 1), u"100000.00"_s);
    // An empty payment mode gets a fallback label and not a blank cell.
    QCOMPARE(payments->cellText(0, 2), u"Khác"_s);
    QCOMPARE(f.label(u"creditBannerText"_s)->text(), u"Khách hàng có 2 phiếu ghi có còn số dư."_s);
}

// Each row gives the status, e-invoice and rights, then the buttons expected. A null status still
// offers the full set. Paid (3) and cancelled (5) lose cancel, add payment and apply credit, but
// payments already made can still be edited and deleted. An empty label means that there is no
// e-invoice button whose text could be compared.
void InvoiceDetailTest::controlsByRightAndStatus_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("einvoice");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("einvoiceLabel");
    const QStringList all{u"copyLinkButton"_s,   u"sendButton"_s,        u"editButton"_s,
                          u"deleteButton"_s,     u"einvoiceButton"_s,    u"cancelInvoiceButton"_s,
                          u"addPaymentButton"_s, u"editPaymentButton"_s, u"deletePaymentButton"_s,
                          u"applyCreditButton"_s};
    QTest::newRow("open, all rights, missing e-invoice")
        << QByteArray("null") << QByteArray("null") << kAllRights << all << u"Phát hành HĐĐT"_s;
    QTest::newRow("paid, draft e-invoice")
        << QByteArray("3") << QByteArray(R"({"number":"","draft_mode":true})") << kAllRights
        << QStringList{u"copyLinkButton"_s,     u"sendButton"_s,     u"editButton"_s,
                       u"deleteButton"_s,       u"einvoiceButton"_s, u"editPaymentButton"_s,
                       u"deletePaymentButton"_s}
        << u"Xem trước HĐĐT (nháp)"_s;
    // draft_mode counts only as a JSON true: with 1 the button offers to issue the e-invoice and
    // not to preview a draft.
    QTest::newRow("cancelled, draft_mode 1 is no draft")
        << QByteArray("5") << QByteArray(R"({"number":"","draft_mode":1})") << kAllRights
        << QStringList{u"copyLinkButton"_s,     u"sendButton"_s,     u"editButton"_s,
                       u"deleteButton"_s,       u"einvoiceButton"_s, u"editPaymentButton"_s,
                       u"deletePaymentButton"_s}
        << u"Phát hành HĐĐT"_s;
    // Takes all names but index 4, einvoiceButton: once a number exists that button goes, even
    // though draft_mode is true.
    QTest::newRow("issued e-invoice")
        << QByteArray("4") << QByteArray(R"({"number":"0000123","draft_mode":true})") << kAllRights
        << QStringList(all).mid(0, 4) + QStringList(all).mid(5) << QString();
    QTest::newRow("no rights") << QByteArray("1") << QByteArray("{}") << QStringList{}
                               << QStringList{u"copyLinkButton"_s} << QString();
}

void InvoiceDetailTest::controlsByRightAndStatus()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, einvoice);
    QFETCH(QStringList, rights);
    QFETCH(QStringList, present);
    QFETCH(QString, einvoiceLabel);
    DetailFixture f(Reply::ok(detailAnswer(*parseJson(status), *parseJson(einvoice))), rights);
    f.waitLoaded();
    QStringList found;
    // The order here must match the lists in the data rows, since QCOMPARE compares string lists
    // position by position.
    for (const QString &name :
         {u"copyLinkButton"_s, u"sendButton"_s, u"editButton"_s, u"deleteButton"_s,
          u"einvoiceButton"_s, u"cancelInvoiceButton"_s, u"addPaymentButton"_s,
          u"editPaymentButton"_s, u"deletePaymentButton"_s, u"applyCreditButton"_s})
        if (f.button(name))
            found << name;
    QCOMPARE(found, present);
    if (!einvoiceLabel.isEmpty())
        QCOMPARE(f.button(u"einvoiceButton"_s)->text(), einvoiceLabel);
    // Recognises the issued row by its number in the raw JSON; the label with the number is
    // expected there and nowhere else.
    const bool issued = einvoice.contains("0000123");
    QCOMPARE(CrmWindow::shown<QWidget>(f.page(), u"einvoiceNumber"_s).size(), issued ? 1 : 0);
}

// Without public_url the button is still present but disabled; with it, the exact link lands on
// the clipboard.
void InvoiceDetailTest::copyLinkNeedsALink()
{
    json::object answer = detailAnswer();
    answer.erase("public_url");
    DetailFixture f(Reply::ok(answer));
    f.waitLoaded();
    QVERIFY(!f.button(u"copyLinkButton"_s)->isEnabled());

    DetailFixture g;
    g.waitLoaded();
    g.press(u"copyLinkButton"_s);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"https://songhan.paloraquenta.vn/invoice/9/abc"_s);
    QTRY_COMPARE(noticeText(), u"Đã sao chép liên kết!"_s);
}

// Issuing the e-invoice and applying a credit both answer with a full detail, which the page takes
// over directly. The load count staying at 1 proves that no fetch followed.
void InvoiceDetailTest::writesThatReplaceTheDetailFetchNothing()
{
    DetailFixture f;
    json::object issued = detailAnswer(1, json::object{{"number", "0000777"}});
    f.server.on("POST", kInvoice + u"/issue-einvoice"_s, Reply::ok(issued));
    json::object credited = detailAnswer();
    credited["total_credited"] = 75000;
    // No credit is left in this answer, so the apply button must vanish after the write.
    credited["available_credits"] = json::array{};
    f.server.on("POST", kInvoice + u"/apply-credit"_s, Reply::ok(credited));
    f.waitLoaded();

    f.press(u"einvoiceButton"_s);
    f.confirm();
    QTRY_VERIFY(!CrmWindow::shown<QWidget>(f.page(), u"einvoiceNumber"_s).isEmpty());
    QTRY_COMPARE(noticeText(), u"Đã xử lý hóa đơn điện tử."_s);
    // The request carries an empty JSON object, not an empty body.
    QCOMPARE(f.server.requestsTo("POST", kInvoice + u"/issue-einvoice"_s).at(0).bodyText(),
             u"{}"_s);

    QTRY_VERIFY(f.button(u"applyCreditButton"_s));
    f.press(u"applyCreditButton"_s);
    QDialog *d = f.awaitDialog(u"creditDialog"_s);
    pressButton(d->findChild<QAbstractButton *>(u"creditDialogSave"_s), u"creditDialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã áp dụng công nợ vào hóa đơn."_s);
    QTRY_VERIFY(f.figures().contains(u"figCredited=-75000.00"_s));
    QVERIFY(!f.button(u"applyCreditButton"_s));
    QCOMPARE(f.loads(), 1);
}

// Send, cancel and deleting a payment answer without a detail, so the page fetches again after
// each: 2, 3 and then 4 loads. Of the three, only send goes out without a confirmation.
void InvoiceDetailTest::writesThatReloadFetchAgain()
{
    DetailFixture f;
    f.server.on("POST", kInvoice + u"/send"_s, Reply::ok());
    f.server.on("POST", kInvoice + u"/cancel"_s, Reply::ok());
    f.server.on("DELETE", u"/api/v1/crm/invoices/payments/55"_s, Reply::ok());
    f.waitLoaded();
    f.press(u"sendButton"_s); // no question
    QTRY_COMPARE(f.loads(), 2);
    QCOMPARE(noticeText(), u"Đã gửi hóa đơn cho khách hàng."_s);
    // Held until the reload after the send has answered.
    QTRY_VERIFY(f.button(u"cancelInvoiceButton"_s) &&
                f.button(u"cancelInvoiceButton"_s)->isEnabled());
    f.press(u"cancelInvoiceButton"_s);
    QDialog *question = f.awaitDialog(u"confirmDialog"_s);
    QVERIFY(!CrmWindow::shown<QLabel>(question, {}).isEmpty());
    f.confirm();
    QTRY_COMPARE(f.loads(), 3);
    // The rows before the reload stay disabled until its answer replaces them.
    QTRY_VERIFY(f.button(u"deletePaymentButton"_s) &&
                f.button(u"deletePaymentButton"_s)->isEnabled());
    f.press(u"deletePaymentButton"_s);
    f.confirm();
    QTRY_COMPARE(f.loads(), 4);
    QCOMPARE(f.server.requestsTo("DELETE", u"/api/v1/crm/invoices/payments/55"_s).size(), 1);
}

// A new payment starts from the balance due, today's date and the first mode. The typed amount 1,5
// is sent as 1.5, and the spaces around the note are dropped.
void InvoiceDetailTest::paymentDialogStartsFromTheBalance()
{
    DetailFixture f;
    f.server.on("GET", kLookups, paymentLookups());
    json::object paid = detailAnswer(3);
    f.server.on("POST", kInvoice + u"/payments"_s, Reply::ok(paid));
    f.waitLoaded();
    f.press(u"addPaymentButton"_s);
    QDialog *d = f.awaitDialog(u"paymentDialog"_s);
    QCOMPARE(f.server.requestsTo("GET", kLookups).size(), 1);
    auto *amount = d->findChild<QLineEdit *>(u"paymentAmount"_s);
    // The balance is filled in without decimals, whereas an existing payment opens with its amount
    // as 100000.0.
    QCOMPARE(amount->text(), u"224000"_s);
    QCOMPARE(d->findChild<QLineEdit *>(u"paymentDate"_s)->text(),
             localToday().toString(Qt::ISODate));
    QCOMPARE(d->findChild<QComboBox *>(u"paymentMode"_s)->currentText(), u"Tiền mặt"_s);
    amount->setText(u"1,5"_s);
    d->findChild<QPlainTextEdit *>(u"paymentNote"_s)->setPlainText(u" chuyển khoản "_s);
    pressButton(d->findChild<QAbstractButton *>(u"paymentDialogSave"_s), u"paymentDialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã ghi nhận thanh toán."_s);
    QCOMPARE(f.server.requestsTo("POST", kInvoice + u"/payments"_s).at(0).bodyText(),
             uR"({"amount":1.5,"payment_mode":"cash","date":")"_s +
                 localToday().toString(Qt::ISODate) + uR"(","note":"chuyển khoản"})"_s);
    // The answer is the new detail: paid, so no new payment is offered; nothing was fetched.
    QTRY_VERIFY(!f.button(u"addPaymentButton"_s));
    QCOMPARE(f.loads(), 1);
    QCOMPARE(f.server.requestsTo("GET", kLookups).size(), 1);
}

// The dialog is filled from payment 55 of the detail. Only the mode is changed, so amount, date
// and note must go back as they came. The answer holds no detail, which is why a second load
// follows.
void InvoiceDetailTest::editingAPaymentSendsItsBody()
{
    DetailFixture f;
    f.server.on("GET", kLookups, paymentLookups());
    f.server.on("PATCH", u"/api/v1/crm/invoices/payments/55"_s, Reply::ok());
    f.waitLoaded();
    f.press(u"editPaymentButton"_s);
    QDialog *d = f.awaitDialog(u"paymentDialog"_s);
    QCOMPARE(d->findChild<QLineEdit *>(u"paymentAmount"_s)->text(), u"100000.0"_s);
    QCOMPARE(d->findChild<QLineEdit *>(u"paymentDate"_s)->text(), u"2026-11-22"_s);
    chooseText(d->findChild<QComboBox *>(u"paymentMode"_s), u"paymentMode"_s, u"Thẻ"_s);
    pressButton(d->findChild<QAbstractButton *>(u"paymentDialogSave"_s), u"paymentDialogSave"_s);
    QTRY_COMPARE(f.loads(), 2);
    QCOMPARE(f.server.requestsTo("PATCH", u"/api/v1/crm/invoices/payments/55"_s).at(0).bodyText(),
             uR"({"amount":100000.0,"payment_mode":"card","date":"2026-11-22","note":"Đợt 1"})"_s);
    QTRY_COMPARE(noticeText(), u"Đã ghi nhận thanh toán."_s);
}

// After a refusal the figures and the load count stay as they were and nothing counts as changed,
// so leaving returns false.
void InvoiceDetailTest::refusedPaymentLeavesTheDetail()
{
    DetailFixture f;
    f.server.on("GET", kLookups, paymentLookups());
    f.server.on("POST", kInvoice + u"/payments"_s, Reply::fail(u"Số tiền vượt quá số dư"_s));
    f.waitLoaded();
    f.press(u"addPaymentButton"_s);
    QDialog *d = f.awaitDialog(u"paymentDialog"_s);
    d->findChild<QLineEdit *>(u"paymentAmount"_s)->setText(u"999999999"_s);
    pressButton(d->findChild<QAbstractButton *>(u"paymentDialogSave"_s), u"paymentDialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Số tiền vượt quá số dư"_s);
    QVERIFY(noticeIsError());
    // The dialog stays with the amount as typed, to be corrected.
    QVERIFY(f.dialog(u"paymentDialog"_s) == d && d->isVisible());
    QCOMPARE(d->findChild<QLineEdit *>(u"paymentAmount"_s)->text(), u"999999999"_s);
    QVERIFY(f.figures().contains(u"figBalance=224000.00"_s));
    QCOMPARE(f.loads(), 1);
    f.leave();
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result.toBool(), false);
}

// The amount starts from the balance due of 224000 and not from what remains on the credit, so it
// stays the same when another credit is chosen.
void InvoiceDetailTest::creditDialogSendsTheChosenCredit()
{
    DetailFixture f;
    f.server.on("POST", kInvoice + u"/apply-credit"_s, Reply::ok(detailAnswer()));
    f.waitLoaded();
    f.press(u"applyCreditButton"_s);
    QDialog *d = f.awaitDialog(u"creditDialog"_s);
    auto *choice = d->findChild<QComboBox *>(u"creditChoice"_s);
    QCOMPARE(choice->currentText(), u"CN-3 (còn lại: 75000.00)"_s);
    QCOMPARE(d->findChild<QLineEdit *>(u"creditAmount"_s)->text(), u"224000"_s);
    chooseText(choice, u"creditChoice"_s, u"CN-5 (còn lại: 120000.00)"_s);
    QCOMPARE(d->findChild<QLineEdit *>(u"creditAmount"_s)->text(), u"224000"_s);
    pressButton(d->findChild<QAbstractButton *>(u"creditDialogSave"_s), u"creditDialogSave"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kInvoice + u"/apply-credit"_s).size(), 1);
    // The wait above guarantees that request 0 exists. The id is compared as JSON text, so it must
    // be the number 5 and not a string; the amount is compared as a double, so 224000 and 224000.0
    // both pass.
    const json::value body = *f.server.requestsTo("POST", kInvoice + u"/apply-credit"_s).at(0).json;
    QCOMPARE(jsonText(member(body, "credit_note_id")), QByteArray("5"));
    QCOMPARE(asDouble(member(body, "amount")), 224000.0);
}

// Payment and edit both need the lookups first, so a failure opens neither dialog. The second
// request shows that a failed answer is not kept: the next action asks again.
void InvoiceDetailTest::failedLookupsBeforeAPaymentAreShown()
{
    DetailFixture f;
    f.server.on("GET", kLookups, Reply::fail(u"Máy chủ bận"_s, 503));
    f.waitLoaded();
    f.press(u"addPaymentButton"_s);
    QTRY_COMPARE(noticeText(), u"Máy chủ bận"_s);
    QVERIFY(!f.dialog(u"paymentDialog"_s));
    f.press(u"editButton"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kLookups).size(), 2);
    QVERIFY(!f.dialog(u"invoiceForm"_s));
}

// The answer to the PATCH is displayed directly. Its balance of 1.5 occurs nowhere in the first
// answer, so seeing it proves where the new detail came from.
void InvoiceDetailTest::editAnswerBecomesTheDetail()
{
    DetailFixture f;
    f.server.on("GET", kLookups, Reply::ok(json::object{{"taxes", json::array{}}}));
    json::object updated = detailAnswer();
    updated["balance_due"] = 1.5;
    f.server.on("PATCH", kInvoice, Reply::ok(updated));
    f.waitLoaded();
    f.press(u"editButton"_s);
    QDialog *form = f.awaitDialog(u"invoiceForm"_s);
    QCOMPARE(form->windowTitle(), u"Sửa hóa đơn"_s);
    QCOMPARE(form->findChildren<QLineEdit *>(u"lineQty"_s).size(), 2);
    pressButton(form->findChild<QAbstractButton *>(u"invoiceFormSave"_s), u"invoiceFormSave"_s);
    QTRY_VERIFY(f.figures().contains(u"figBalance=1.50"_s));
    QCOMPARE(f.loads(), 1);
    const json::value body = *f.server.requestsTo("PATCH", kInvoice).at(0).json;
    // The form sends the due date under duedate, while the detail carries it as due_date.
    QCOMPARE(jsonText(member(body, "duedate")), QByteArray(R"("2026-12-05")"));
    f.leave();
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result.toBool(), true);
}

void InvoiceDetailTest::leavingYieldsTheChangedFlag_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("failReload");
    QTest::newRow("nothing changed") << false << false;
    QTest::newRow("a write, then leave") << true << false;
    QTest::newRow("a write, then leave the error view") << true << true;
}

// The result depends on whether a write succeeded, not on how the reload after it went: a sent
// invoice still yields true when the page ends in its error view.
void InvoiceDetailTest::leavingYieldsTheChangedFlag()
{
    QFETCH(bool, write);
    QFETCH(bool, failReload);
    DetailFixture f;
    // The second reply on this route: the fixture's own answer serves the opening, this one the
    // reload after the send.
    if (failReload)
        f.server.on("GET", kInvoice, Reply::fail(u"Mất kết nối"_s, 500));
    f.server.on("POST", kInvoice + u"/send"_s, Reply::ok());
    f.waitLoaded();
    if (write) {
        f.press(u"sendButton"_s);
        QTRY_COMPARE(f.loads(), 2);
    }
    // Waits for the error view so that Escape is pressed there and not while the reload is still
    // running.
    if (failReload)
        QTRY_VERIFY(f.page() && f.label(u"errorText"_s));
    f.leave();
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result.toBool(), write);
}

// The first delete is refused and leaves the page open; the second succeeds and closes it with
// true, without a notice.
void InvoiceDetailTest::deleteClosesWithTrue()
{
    DetailFixture f;
    f.server.on("DELETE", kInvoice, Reply::fail(u"Không thể xóa"_s));
    f.server.on("DELETE", kInvoice, Reply::ok());
    f.waitLoaded();
    f.press(u"deleteButton"_s);
    f.confirm();
    QTRY_COMPARE(noticeText(), u"Không thể xóa"_s);
    QVERIFY(!f.closing->closed);
    // Clears the refusal, which the final check for an empty notice would otherwise find.
    hideSnack();
    f.press(u"deleteButton"_s);
    f.confirm();
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result.toBool(), true);
    QVERIFY(noticeText().isEmpty());
}

// An array where an object is expected gives the error view. An object with gaps is still
// displayed, here with no invoice, a text in place of the payments list and numbers written as
// text.
void InvoiceDetailTest::badAnswersNeverCrash_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("error");
    QTest::newRow("no object") << QByteArray("[1,2]") << true;
    QTest::newRow("no invoice, no einvoice, numbers as text")
        << QByteArray(
               R"({"items":[{"qty":"x","rate":"2,5"}],"payments":"none","balance_due":"12.5"})")
        << false;
}

void InvoiceDetailTest::badAnswersNeverCrash()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, error);
    DetailFixture f(Reply::ok(*parseJson(data)));
    if (error) {
        QTRY_VERIFY(f.page() && f.label(u"errorText"_s));
        f.leave();
        QTRY_VERIFY(f.closing->closed);
        QCOMPARE(f.closing->result.toBool(), false);
        return;
    }
    f.waitLoaded();
    // With no invoice number the title is just its fixed part, including the trailing space.
    QCOMPARE(f.label(u"invoiceTitle"_s)->text(), u"Hóa đơn "_s);
    QCOMPARE(f.button(u"einvoiceButton"_s)->text(), u"Phát hành HĐĐT"_s);
    // The text "12.5" is read as a number and shown with two decimals, while the unreadable
    // quantity x falls back to 0.00.
    QVERIFY(f.figures().contains(u"figBalance=12.50"_s));
    QCOMPARE(f.page()->findChild<WebTable *>(u"itemsTable"_s)->cellText(0, 1), u"0.00"_s);
    // Without an invoice id no action sends anything.
    f.press(u"sendButton"_s);
    // Comes before the check that nothing was sent, so that a request caused by the press is not
    // missed merely because it had yet to arrive.
    roundTrip(f);
    QVERIFY(f.server.requestsTo("POST", u"/api/v1/crm/invoices/0/send"_s).isEmpty());
}

QTEST_MAIN(InvoiceDetailTest)
#include "invoice_detail_test.moc"
