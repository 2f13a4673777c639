/*
 * Tests the payments page with scripted server answers: the list and its total, the filters, a
 * failed load, and the dialog for one payment. The fixture puts a small function in place of the
 * invoice page; it records the invoice id it was given, so no second page is needed. Most checks
 * count list requests and compare their queries, since the page should load once for each action
 * and no more. Where a test claims that nothing further happens, it first waits until no answer is
 * outstanding.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/payments_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kPayments = u"/api/v1/crm/payments"_s;
using Query = QList<QPair<QString, QString>>;

// The defaults make an ordinary cash payment; the other arguments replace one value with null, an
// empty text or an unknown mode. The amount is a text with one decimal, "1500000.5", so that a
// test can see it shown with two.
json::object paymentRow(qint64 id, json::value mode = "cash", json::value client = "Lê Văn Hùng",
                        json::value transaction = "FT123")
{
    json::object row{{"id", id},
                     {"date", "2026-12-02"},
                     {"invoice_number", "INV-" + std::to_string(id)},
                     {"amount", "1500000.5"},
                     {"payment_mode", std::move(mode)},
                     {"transaction_id", std::move(transaction)}};
    // A null client leaves the key out altogether, while an empty text is kept as a value. The
    // table has to show "-" for both.
    if (!client.is_null())
        row["client_name"] = std::move(client);
    return row;
}

// With 20 rows to a page, total decides how many pages there are: 45 makes three. The page number
// is taken from the caller and need not match the one requested.
Reply paymentsReply(json::array rows, qint64 total, qint64 page = 1, json::value received = 2350.5)
{
    return Reply::ok(json::object{{"items", std::move(rows)},
                                  {"total", total},
                                  {"page", page},
                                  {"per_page", 20},
                                  {"total_received", std::move(received)}});
}

// The invoice has no status and the transaction id is empty, so the dialog has to fill in for
// both.
json::object paymentAnswer(json::value mode = "bank_transfer")
{
    return {
        {"payment", json::object{{"id", 5},
                                 {"date", "2026-12-02"},
                                 {"amount", 825000},
                                 {"payment_mode", std::move(mode)},
                                 {"payment_method", "Vietcombank"},
                                 {"transaction_id", ""},
                                 {"note", "Đợt 1"},
                                 {"created_at", "2026-12-02 09:15:00"}}},
        {"invoice", json::object{{"id", 7}, {"number", "INV-7"}, {"client_name", "Phạm Thu Hà"}}}};
}

struct PaymentsFixture : CrmWindow {
    void open()
    {
        auto *layout = new QVBoxLayout(&window);
        // The last argument is what the page calls to open an invoice. The id is noted at the
        // moment of the call.
        page = new PaymentsPage(
            ModuleContext({}, {}), u"admin/crm/payments"_s, repo,
            [this](QWidget *, CrmRepository &, ModuleContext, qint64 id) -> QCoro::Task<bool> {
                opened << id;
                // The lambda is a plain function that returns a task from a static coroutine.
                // Written as a coroutine itself, it would reach its captures through the lambda
                // object, which would have to outlive the task.
                return detailResult();
            });
        layout->addWidget(page);
    }
    static QCoro::Task<bool> detailResult() { co_return true; }

    WebTable *table() const { return visibleTable(page, u"paymentsTable"_s); }
    QString total() const { return visibleTexts(page, u"totalReceived"_s).value(0); }
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kPayments); }
    // Needs at least one list request to have been made. The pairs keep the order in which they
    // were sent, so comparing them checks that order too.
    Query lastQuery() const { return lists().last().query; }
    // Goes through the dialog as a user would: click the field, select the day, confirm. It waits
    // for the dialog to disappear at the end, because the next call looks for a dialog of the same
    // name and could otherwise find the old one.
    void pickDay(const QString &field, QDate day)
    {
        auto *edit = page->findChild<QLineEdit *>(field);
        QTest::mouseClick(edit, Qt::LeftButton);
        QDialog *picker = nullptr;
        [&] { QTRY_VERIFY((picker = page->findChild<QDialog *>(u"datePicker"_s))); }();
        picker->findChild<QCalendarWidget *>()->setSelectedDate(day);
        QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QTRY_COMPARE(page->findChildren<QDialog *>(u"datePicker"_s).size(), 0);
    }

    PaymentsPage *page = nullptr;
    QList<qint64> opened;
};

} // namespace

class PaymentsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void opensWithTheTotalAndTheRows();
    void filtersSendOnlyWhatIsSetAndReturnToPageOne();
    void failedLoadReplacesTheBodyUntilARetry();
    void paymentDialogOpensItsInvoiceAboveTheList();
    void failedOrIncompletePaymentReadsOpenNoDialog();
};

// Checks the page while its first load is held back, then the table once the answer is let
// through. The four rows go from complete to almost empty.
void PaymentsPageTest::opensWithTheTotalAndTheRows()
{
    PaymentsFixture f;
    // Row 2 has an unknown mode, no client and an empty transaction. Row 3 has a null mode, an
    // empty client and a null transaction. Row 4 has nothing but an amount that is not a number.
    json::array rows{paymentRow(1), paymentRow(2, "momo", nullptr, ""),
                     paymentRow(3, nullptr, "", nullptr), json::object{{"amount", "x"}}};
    f.server.on("GET", kPayments, paymentsReply(rows, 4, 1, "2350.5").held());
    f.open();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // While the load runs, the total shows a placeholder and there is no table yet.
    QTRY_COMPARE(f.total(), u"…"_s);
    QVERIFY(!f.table());
    QVERIFY(!visibleTexts(f.page, u"loadingSpinner"_s).isEmpty() ||
            f.page->findChild<QWidget *>(u"loadingSpinner"_s));
    f.server.release();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.lists().size(), 1);
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"1"_s}}));
    // The total came as the text "2350.5"; it is read as an amount and shown with two decimals.
    QTRY_COMPARE(f.total(), u"2350.50"_s);
    WebTable *table = f.table();
    QCOMPARE(table->columns().size(), 6); // no action column
    QCOMPARE(table->rowCount(), 4);
    // A known mode is translated, "cash" to "Tiền mặt", and an unknown one such as "momo" is shown
    // as it came. A missing client or transaction reads "-", a missing date, number or mode stays
    // empty, and the amount "x" becomes 0.00.
    const QList<QStringList> expected{
        {u"2026-12-02"_s, u"INV-1"_s, u"Lê Văn Hùng"_s, u"1500000.50"_s, u"Tiền mặt"_s, u"FT123"_s},
        {u"2026-12-02"_s, u"INV-2"_s, u"-"_s, u"1500000.50"_s, u"momo"_s, u"-"_s},
        {u"2026-12-02"_s, u"INV-3"_s, u"-"_s, u"1500000.50"_s, QString(), u"-"_s},
        {QString(), QString(), u"-"_s, u"0.00"_s, QString(), u"-"_s},
    };
    for (int r = 0; r < expected.size(); ++r)
        for (int c = 0; c < 6; ++c)
            QCOMPARE(table->cellText(r, c), expected.at(r).at(c));
}

// Each filter is tried from a later page, so that the return to page 1 can be seen in the query.
// The request counts run through the whole test: one for opening, then one for each step.
void PaymentsPageTest::filtersSendOnlyWhatIsSetAndReturnToPageOne()
{
    PaymentsFixture f;
    // This one answer serves the whole test. It says page 2 of three each time, so the next-page
    // button stays usable and asks for page 3 whenever it is pressed.
    f.server.on("GET", kPayments, paymentsReply(json::array{paymentRow(1)}, 45, 2));
    f.open();
    QTRY_VERIFY(f.table());
    auto nextPage = [&] {
        // The count is taken before the press, so the helper works at any point of the test.
        const qsizetype before = f.lists().size();
        auto *next = f.page->findChild<QAbstractButton *>(u"nextPageButton"_s);
        QTRY_VERIFY(next && next->isVisible() && next->isEnabled());
        pressButton(next, u"nextPageButton"_s);
        QTRY_COMPARE(f.lists().size(), before + 1);
        QCOMPARE(f.lists().last().queryValue(u"page"_s), u"3"_s);
    };

    nextPage();
    auto *search = f.page->findChild<QLineEdit *>(u"paymentSearch"_s);
    // Spaces alone are no search text: the list is loaded again from page 1, but no "q" is sent.
    search->setText(u"   "_s);
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"1"_s}}));

    nextPage();
    auto *mode = f.page->findChild<QComboBox *>(u"paymentModeFilter"_s);
    QCOMPARE(mode->currentText(), u"Mọi hình thức"_s);
    mode->setCurrentIndex(2);
    // activated() is what a user's choice emits; setting the index from code does not, so it is
    // sent by hand.
    Q_EMIT mode->activated(2);
    QTRY_COMPARE(f.lists().size(), 5);
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"1"_s}, {u"payment_mode"_s, u"bank_transfer"_s}}));

    nextPage();
    search->setText(u" FT12 "_s);
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 7);
    // The search text is trimmed, and the mode chosen earlier is still sent along with it.
    QCOMPARE(
        f.lastQuery(),
        (Query{{u"page"_s, u"1"_s}, {u"q"_s, u"FT12"_s}, {u"payment_mode"_s, u"bank_transfer"_s}}));

    // A start after the end goes out as it is; typing into a date field does nothing.
    nextPage();
    auto *from = f.page->findChild<QLineEdit *>(u"dateFromField"_s);
    QVERIFY(from->isReadOnly());
    QCOMPARE(from->placeholderText(), u"Từ ngày"_s);
    f.pickDay(u"dateFromField"_s, QDate(2026, 12, 20));
    QTRY_COMPARE(f.lists().size(), 9);
    f.pickDay(u"dateToField"_s, QDate(2026, 12, 1));
    // Picking the end date loads once more: each date takes effect by itself, without waiting for
    // the other.
    QTRY_COMPARE(f.lists().size(), 10);
    QCOMPARE(from->text(), u"2026-12-20"_s);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"1"_s);
    QCOMPARE(f.lists().last().queryValue(u"date_from"_s), u"2026-12-20"_s);
    QCOMPARE(f.lists().last().queryValue(u"date_to"_s), u"2026-12-01"_s);

    // Back to every mode: no payment_mode is sent.
    mode->setCurrentIndex(0);
    Q_EMIT mode->activated(0);
    QTRY_COMPARE(f.lists().size(), 11);
    // A key that is not in the query reads as an empty text. The end date is still sent, so
    // clearing one filter leaves the others alone.
    QCOMPARE(f.lists().last().queryValue(u"payment_mode"_s), QString());
    QCOMPARE(f.lists().last().queryValue(u"date_to"_s), u"2026-12-01"_s);

    // A cancelled picker changes nothing.
    QTest::mouseClick(from, Qt::LeftButton);
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = f.page->findChild<QDialog *>(u"datePicker"_s)));
    // The picker opens on the date in the field, which also shows that the field's text can be
    // read back as a date.
    QCOMPARE(picker->findChild<QCalendarWidget *>()->selectedDate(), QDate(2026, 12, 20));
    picker->reject();
    QTRY_COMPARE(f.page->findChildren<QDialog *>(u"datePicker"_s).size(), 0);
    QCOMPARE(from->text(), u"2026-12-20"_s);
    // Only the reload pressed now loads the list again.
    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_COMPARE(f.lists().size(), 12);
    // A stray load might still be on its way when the count first reaches 12, so it is compared
    // again after the last answer is in.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.lists().size(), 12);
}

// The answers are used in order: the first load fails with the server's message, and the reload
// gets the rows. An error replaces both the table and the total, and the retry must remove it
// again.
void PaymentsPageTest::failedLoadReplacesTheBodyUntilARetry()
{
    PaymentsFixture f;
    f.server.on("GET", kPayments, Reply::fail(u"Máy chủ bận"_s, 500));
    f.server.on("GET", kPayments, paymentsReply(json::array{paymentRow(1)}, 1));
    f.open();
    QTRY_COMPARE(visibleTexts(f.page, u"errorText"_s).value(0), u"Máy chủ bận"_s);
    QVERIFY(!f.table());
    QVERIFY(f.total().isEmpty()); // no total card over an error
    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_VERIFY(f.table());
    QCOMPARE(f.total(), u"2350.50"_s);
    QVERIFY(visibleTexts(f.page, u"errorText"_s).isEmpty());
}

// Opens the same payment twice, closing the dialog the first time and going on to the invoice the
// second time.
void PaymentsPageTest::paymentDialogOpensItsInvoiceAboveTheList()
{
    PaymentsFixture f;
    f.server.on("GET", kPayments, paymentsReply(json::array{paymentRow(5)}, 1));
    // The two answers differ in their mode, so the second dialog can show "Chuyển khoản" only if
    // the payment was read again instead of being remembered.
    f.server.on("GET", kPayments + u"/5"_s, Reply::ok(paymentAnswer("momo")));
    f.server.on("GET", kPayments + u"/5"_s, Reply::ok(paymentAnswer()));
    f.open();
    QTRY_VERIFY(f.table());

    tapTableRow(f.table(), 0);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = f.dialog(u"paymentDialog"_s)));
    QCOMPARE(dialog->windowTitle(), u"Thanh toán #5"_s);
    // The number 825000 is shown as "825000.00" and the empty transaction id as "-". The unknown
    // mode "momo" stands as it came.
    QCOMPARE(visibleTexts(dialog, u"paymentValue"_s),
             (QStringList{u"2026-12-02"_s, u"825000.00"_s, u"momo"_s, u"Vietcombank"_s, u"-"_s,
                          u"Đợt 1"_s, u"Phạm Thu Hà"_s, u"2026-12-02 09:15:00"_s}));
    QCOMPARE(visibleTexts(dialog, u"paymentInvoiceNumber"_s), QStringList{u"#INV-7"_s});
    // An invoice without a status reads as status 1.
    QCOMPARE(dialog->findChild<WebBadge *>(u"paymentInvoiceStatus"_s)->text(),
             u"Chưa thanh toán"_s);
    pressButton(dialog->findChild<QAbstractButton *>(u"closePaymentButton"_s),
                u"closePaymentButton"_s);
    QTRY_VERIFY(!f.dialog(u"paymentDialog"_s));
    QVERIFY(f.opened.isEmpty());

    tapTableRow(f.table(), 0);
    QTRY_VERIFY((dialog = f.dialog(u"paymentDialog"_s)));
    QCOMPARE(visibleTexts(dialog, u"paymentValue"_s).value(2), u"Chuyển khoản"_s);
    pressButton(dialog->findChild<QAbstractButton *>(u"openInvoiceButton"_s),
                u"openInvoiceButton"_s);
    // 7 is the invoice's id, not the payment's, which is 5.
    QTRY_COMPARE(f.opened, QList<qint64>{7});
    QVERIFY(!f.dialog(u"paymentDialog"_s));
    // The invoice page yielded true, yet the list is not loaded again: only the reload pressed
    // now loads it.
    pressButton(f.page->findChild<QAbstractButton *>(u"reloadButton"_s), u"reloadButton"_s);
    // Two loads in all: the one on opening and the reload just pressed.
    QTRY_COMPARE(f.lists().size(), 2);
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.lists().size(), 2);
}

// Three reads of the same payment get three answers: an error, a payment without an invoice, and
// an invoice without an id. The first two open no dialog; the third does, but offers no way to the
// invoice.
void PaymentsPageTest::failedOrIncompletePaymentReadsOpenNoDialog()
{
    PaymentsFixture f;
    f.server.on("GET", kPayments, paymentsReply(json::array{paymentRow(5)}, 1));
    f.server.on("GET", kPayments + u"/5"_s, Reply::fail(u"Không tìm thấy thanh toán"_s, 404));
    f.server.on("GET", kPayments + u"/5"_s,
                Reply::ok(json::object{{"payment", json::object{{"id", 5}}}}));
    json::object noInvoiceId = paymentAnswer();
    noInvoiceId["invoice"] = json::object{{"number", "INV-7"}};
    f.server.on("GET", kPayments + u"/5"_s, Reply::ok(noInvoiceId));
    f.open();
    QTRY_VERIFY(f.table());

    tapTableRow(f.table(), 0);
    QTRY_COMPARE(noticeText(), u"Không tìm thấy thanh toán"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"paymentDialog"_s));
    // Removes the error so that it does not stand over the next attempts.
    hideSnack();

    tapTableRow(f.table(), 0); // without an invoice map
    // Waiting for the second request, and then for its answer, gives the dialog its chance to
    // appear. Checked straight after the tap, its absence would prove nothing.
    QTRY_COMPARE(f.server.requestsTo("GET", kPayments + u"/5"_s).size(), 2);
    QTRY_VERIFY(noAnswerOut(f.api));
    QVERIFY(!f.dialog(u"paymentDialog"_s));

    tapTableRow(f.table(), 0); // an invoice without an id: no link
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = f.dialog(u"paymentDialog"_s)));
    // The button is still there but disabled, since there is no id to open.
    QVERIFY(!dialog->findChild<QAbstractButton *>(u"openInvoiceButton"_s)->isEnabled());
}

QTEST_MAIN(PaymentsPageTest)
#include "payments_page_test.moc"
