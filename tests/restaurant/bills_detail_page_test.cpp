/*
 * Drives the bill detail page against a scripted server and checks three things: what it shows for
 * an answer, which actions it offers, and what its dialogs send. `detailAnswer` builds one full
 * bill that tests alter before handing it to `DetailFixture::open`, which scripts it for the GET
 * and pushes the page. `run` then plays short text steps on the visible widgets, and the test
 * compares recorded requests, notices and dialog state. Pages load and save asynchronously, so
 * checks that depend on a reply use the QTRY macros, and replies must be scripted before the step
 * that asks for them.
 */
#include "bills_fixture.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/bills/bill_detail_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

// Lets a JSON value travel through a QTest data column, which stores it in a QVariant. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(boost::json::value)

namespace {

const QString kBill = u"/api/v1/restaurant/bills/125"_s;

// Only payment 2 carries a reference, so the reference column can be checked on one row while the
// others stay empty.
json::object detailSettlement(qint64 id, const char *method, double amount, double refunded,
                              const char *status = "completed")
{
    return {{"id", id},
            {"method", method},
            {"amount", amount},
            {"refunded_amount", refunded},
            {"reference_no", id == 2 ? "QR-7781" : ""},
            {"status", status}};
}

// Bill HD-000125: an item with options and a note, discount, service charge and VAT as text,
// five payments of which only the first two may be refunded.
json::object detailAnswer(const char *status = "open", json::value flag = true)
{
    // The sums agree: 250000 - 25000 + 12500 + 23750 = 261250, and less the 211250 paid leaves
    // 50000. `remaining` has an extra 0.4 to show that it is rounded both on the page and in the
    // settle dialog. Some numbers come as text on purpose (tax, the second quantity, booking 306),
    // since the page must read both forms. `flag` feeds all four permissions at once and may be
    // any JSON value, not just a boolean.
    return {{"bill",
             {{"bill_number", "HD-000125"},
              {"status", status},
              {"subtotal", 250000},
              {"discount_amount", 25000},
              {"service_charge", 12500},
              {"tax", "23750"},
              {"tip_amount", 0},
              {"total", 261250}}},
            {"items",
             json::array{
                 json::object{{"name", "Phở bò tái"},
                              {"options", json::array{json::object{{"option_name", "Thêm bò"}},
                                                      json::object{{"option_name", "Không hành"}}}},
                              {"note", "Ít hành"},
                              {"qty", 2},
                              {"unit_price", 80000},
                              {"line_total", 160000}},
                 json::object{{"name", "Trà đá"},
                              {"qty", "1.5"},
                              {"unit_price", 60000},
                              {"line_total", 90000}}}},
            {"settlements", json::array{detailSettlement(1, "cash", 100000, 0),
                                        detailSettlement(2, "qr", 100000, 40000),
                                        detailSettlement(3, "folio_charge", 50000, 0),
                                        detailSettlement(4, "card", 30000, 0, "refunded"),
                                        detailSettlement(5, "momo", 20000, 20000)}},
            {"paid", 211250},
            {"remaining", 50000.4},
            {"methods", json::array{"cash", "card", "qr", "bank_transfer", "folio_charge"}},
            {"eligibleBookings",
             json::array{json::object{{"id", 305}, {"label", "Phòng 305 — Nguyễn Văn An"}},
                         json::object{{"id", "306"}, {"label", "Phòng 306 — Trần Thị Bình"}}}},
            {"canSettle", flag},
            {"canDiscount", flag},
            {"canVoid", flag},
            {"canRefund", flag}};
}

// Adds the bill page and its readers to the shared page fixture. A test makes its own instance, so
// scripts and recorded requests do not carry over between rows.
struct DetailFixture : PageFixture {
    // Scripts the answer first, then pushes the page for bill 125, the same id that ends `kBill`.
    BillDetailPage *open(json::object answer = detailAnswer())
    {
        server.on("GET", kBill, Reply::ok(std::move(answer)));
        page = push(new BillDetailPage(repo, 125));
        return page;
    }
    // Gives each visible sum row as "label = value" in the order of the widget tree, so a
    // comparison checks wording, amounts and order together. Rows that exist but are hidden are
    // left out.
    QStringList sumRows() const
    {
        QStringList rows;
        for (QWidget *row : page->findChildren<QWidget *>(u"sumRow"_s))
            if (row->isVisible())
                rows << row->findChild<QLabel *>(u"sumLabel"_s)->text() + u" = "_s +
                            row->findChild<QLabel *>(u"sumValue"_s)->text();
        return rows;
    }
    // The payment id is the end of the object name, so all widgets are searched and filtered by
    // prefix. Names are sorted as text, which is number order only while the ids have one digit,
    // as here.
    QStringList refundButtons() const
    {
        QStringList names;
        for (QWidget *w : page->findChildren<QWidget *>())
            if (w->objectName().startsWith(u"refundButton_"_s) && w->isVisible())
                names << w->objectName();
        names.sort();
        return names;
    }
    // Runs steps such as "tap settleButton", "type settleAmount 1.500.000",
    // "choose settleMethod Ghi vào phòng".
    void run(const QStringList &steps)
    {
        // The first two spaces separate verb, name and value; the value keeps all later spaces.
        // "type settleReference  QR-88 " therefore types " QR-88 " with a space on both sides,
        // which is how the trimming rows work. A verb other than "tap" or "type" is taken as
        // "choose".
        for (const QString &step : steps) {
            const QString verb = step.section(u' ', 0, 0);
            const QString name = step.section(u' ', 1, 1);
            const QString value = step.section(u' ', 2);
            if (verb == u"tap") {
                // Waits for the widget, because the page may still be loading or the dialog
                // opening when the step starts. The name is printed if it never shows up.
                QTRY_VERIFY2(shown<QAbstractButton>(name), qPrintable(name));
                tap(name);
            } else if (verb == u"type") {
                QTRY_VERIFY2(shown<QLineEdit>(name), qPrintable(name));
                type(name, value);
            } else {
                QTRY_VERIFY2(shown<QComboBox>(name), qPrintable(name));
                choose(name, value);
            }
        }
    }

    // Turns null by itself when the page is deleted, so the fixture never holds a dangling
    // pointer.
    QPointer<BillDetailPage> page;
};

} // namespace

// Qt Test calls the private slots by name. A slot ending in `_data` fills a table, and the slot
// without the suffix runs once for each row of it.
class BillsDetailPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row. Without it a notice from one row could still be
    // showing when the next reads `noticeText()`, and the dismissal rows expect none.
    void cleanup() { hideSnack(); }
    void showsLinesSumsAndPayments();
    void bareBillShowsFixedRowsOnly();
    void unreadableAmountsShowMissing_data();
    void unreadableAmountsShowMissing();
    void actionsFollowFlagAndStatus_data();
    void actionsFollowFlagAndStatus();
    void settleStartsOnRemaining_data();
    void settleStartsOnRemaining();
    void dialogsSendTheirBodies_data();
    void dialogsSendTheirBodies();
    void dismissedDialogSendsNothing_data();
    void dismissedDialogSendsNothing();
    void refusalShowsMessageAndKeepsBill();
    void percentOverHundredRefused();
    void amountPaidAboveZero_data();
    void amountPaidAboveZero();
    void runningActionDisablesDialogButtons();
    void actionsWaitForTheReloadAfterAWrite();
    void loadFailureShowsMessage();
};

void BillsDetailPageTest::showsLinesSumsAndPayments()
{
    DetailFixture f;
    f.open();
    QTRY_VERIFY(f.shown(u"billCard"_s));
    QCOMPARE(f.shown<QLabel>(u"appBarTitle"_s)->text(), u"Hóa đơn HD-000125"_s);

    auto *lines = f.shown<WebTable>(u"billLinesTable"_s);
    QCOMPARE(lines->rowCount(), 2);
    // The first column holds a widget rather than plain text, so options and note are read from
    // its labels.
    QWidget *pho = lines->cellWidget(0, 0);
    QStringList optionLines;
    for (QLabel *l : pho->findChildren<QLabel *>(u"billItemOption"_s))
        optionLines << l->text();
    QCOMPARE(optionLines, (QStringList{u"+ Thêm bò"_s, u"+ Không hành"_s}));
    QCOMPARE(pho->findChild<QLabel *>(u"billItemNote"_s)->text(), u"Ít hành"_s);
    QVERIFY(pho->findChild<QLabel *>(u"billItemNote"_s)->font().italic());
    // Tea has neither options nor a note, so its cell holds a single label; empty extra labels
    // would fail here.
    QWidget *tea = lines->cellWidget(1, 0);
    QCOMPARE(tea->findChildren<QLabel *>().size(), 1);
    // The quantity as sent, amounts as money.
    QCOMPARE(lines->cellText(1, 1), u"1.5"_s);
    QCOMPARE(lines->cellText(0, 2), u"80.000₫"_s);
    QCOMPARE(lines->cellText(0, 3), u"160.000₫"_s);

    // The discount is sent as a positive 25000 and shown with a minus. The tip of 0 gets no row,
    // the text "23750" reads as money, and 50000.4 is shown as 50.000₫.
    QCOMPARE(f.sumRows(), (QStringList{u"Tạm tính = 250.000₫"_s, u"Giảm giá = -25.000₫"_s,
                                       u"Phí dịch vụ = 12.500₫"_s, u"Thuế = 23.750₫"_s,
                                       u"Tổng cộng = 261.250₫"_s, u"Đã thu = 211.250₫"_s,
                                       u"Còn lại = 50.000₫"_s}));

    auto *payments = f.shown<WebTable>(u"paymentsTable"_s);
    QCOMPARE(payments->rowCount(), 5);
    QStringList methods;
    for (int r = 0; r < 5; ++r)
        methods << payments->cellText(r, 0);
    // "momo" has no label of its own, so the code from the server is shown as it came.
    QCOMPARE(methods,
             (QStringList{u"Tiền mặt"_s, u"QR"_s, u"Ghi vào phòng"_s, u"Thẻ"_s, u"momo"_s}));
    QCOMPARE(payments->cellText(1, 2), u"40.000₫"_s);
    QCOMPARE(payments->cellText(1, 3), u"QR-7781"_s);
    QCOMPARE(payments->cellText(1, 4), u"Hoàn tất"_s);
    QCOMPARE(payments->cellText(3, 4), u"Đã hoàn"_s);
    // Folio charges, refunded payments and fully refunded amounts offer no refund.
    QCOMPARE(f.refundButtons(), (QStringList{u"refundButton_1"_s, u"refundButton_2"_s}));
}

// An answer with little more than a status must still give a usable page. The title drops the
// number, the four fixed sums stay, and the discount of -5 gets no row, as only a discount above
// zero is worth one. The bill is open, yet no settle button shows because the permissions are
// absent.
void BillsDetailPageTest::bareBillShowsFixedRowsOnly()
{
    DetailFixture f;
    f.open(json::object{{"bill", {{"status", "open"}, {"discount_amount", -5}}}});
    QTRY_VERIFY(f.shown(u"billCard"_s));
    QCOMPARE(f.shown<QLabel>(u"appBarTitle"_s)->text(), u"Hóa đơn"_s);
    // Figures the server left out show as missing, not as nothing owed.
    QCOMPARE(f.sumRows(), (QStringList{u"Tạm tính = —"_s, u"Tổng cộng = —"_s, u"Đã thu = —"_s,
                                       u"Còn lại = —"_s}));
    QStringList empties;
    for (QLabel *l : f.page->findChildren<QLabel *>(u"webTableEmpty"_s))
        if (l->isVisible())
            empties << l->text();
    QCOMPARE(empties, (QStringList{u"Chưa có món."_s, u"Chưa có khoản thanh toán."_s}));
    QVERIFY(!f.shown(u"settleButton"_s));
}

void BillsDetailPageTest::unreadableAmountsShowMissing_data()
{
    // Each value is valid JSON that is not an amount, even the list that has a number inside it.
    QTest::addColumn<json::value>("amount");
    QTest::newRow("null") << json::value(nullptr);
    QTest::newRow("words") << json::value("chưa tính");
    QTest::newRow("a list") << json::value(json::array{250000});
}

void BillsDetailPageTest::unreadableAmountsShowMissing()
{
    QFETCH(json::value, amount);
    json::object answer = detailAnswer();
    // A reference into `answer`, so the edits must be done before `answer` is moved into `open`.
    json::object &bill = answer["bill"].as_object();
    bill["subtotal"] = amount;
    bill["total"] = amount;
    answer["paid"] = amount;
    answer["remaining"] = amount;
    answer["items"].as_array()[0].as_object()["line_total"] = amount;
    DetailFixture f;
    f.open(std::move(answer));
    QTRY_VERIFY(f.shown(u"billCard"_s));
    const QStringList rows = f.sumRows();
    // Only the damaged figures turn into a dash. Tax keeps its amount, and the last three of the
    // rows are total, paid and remaining.
    QCOMPARE(rows.first(), u"Tạm tính = —"_s);
    QVERIFY(rows.contains(u"Thuế = 23.750₫"_s));
    QCOMPARE(rows.mid(rows.size() - 3),
             (QStringList{u"Tổng cộng = —"_s, u"Đã thu = —"_s, u"Còn lại = —"_s}));
    auto *lines = f.shown<WebTable>(u"billLinesTable"_s);
    QVERIFY(lines);
    QCOMPARE(lines->cellText(0, 3), u"—"_s);
    // The second item was left alone: one unreadable amount does not spoil its neighbours in the
    // table.
    QCOMPARE(lines->cellText(1, 3), u"90.000₫"_s);
}

void BillsDetailPageTest::actionsFollowFlagAndStatus_data()
{
    // The flag is kept as JSON text so one column can hold a boolean, a number, a string or null.
    // Only a real `true` opens the actions; 1 and "true" do not. Discount, settle and cancel also
    // need an open bill, while refunds follow the flag alone and stay at 2 for paid and void.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<int>("refunds");
    QTest::newRow("open, true") << u"open"_s << "true"_ba << true << 2;
    QTest::newRow("paid, true: refunds only") << u"paid"_s << "true"_ba << false << 2;
    QTest::newRow("void, true") << u"void"_s << "true"_ba << false << 2;
    QTest::newRow("open, 1") << u"open"_s << "1"_ba << false << 0;
    QTest::newRow("open, text true") << u"open"_s << "\"true\""_ba << false << 0;
    QTest::newRow("open, false") << u"open"_s << "false"_ba << false << 0;
    QTest::newRow("open, null") << u"open"_s << "null"_ba << false << 0;
}

void BillsDetailPageTest::actionsFollowFlagAndStatus()
{
    QFETCH(QString, status);
    QFETCH(QByteArray, flag);
    QFETCH(bool, actions);
    QFETCH(int, refunds);
    DetailFixture f;
    // The temporary UTF-8 bytes live until the end of this statement, long enough for the status
    // to be copied into the answer. The parse result is dereferenced unchecked, so a new row's
    // flag has to be valid JSON.
    f.open(detailAnswer(status.toUtf8().constData(), *parseJson(flag)));
    QTRY_VERIFY(f.shown(u"billCard"_s));
    QCOMPARE(f.shown(u"discountButton"_s) != nullptr, actions);
    QCOMPARE(f.shown(u"settleButton"_s) != nullptr, actions);
    QCOMPARE(f.shown(u"cancelBillButton"_s) != nullptr, actions);
    QCOMPARE(f.refundButtons().size(), refunds);
}

void BillsDetailPageTest::settleStartsOnRemaining_data()
{
    // The prefilled amount is a whole number, with halves rounded away from zero: 99.5 gives 100
    // and -5.5 gives -6. It has no thousands dots, unlike amounts on the page.
    QTest::addColumn<double>("remaining");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounded down") << 120.4 << u"120"_s;
    QTest::newRow("half away from zero") << 99.5 << u"100"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("negative keeps sign") << -5.5 << u"-6"_s;
    QTest::newRow("large, no grouping") << 1500000.0 << u"1500000"_s;
}

void BillsDetailPageTest::settleStartsOnRemaining()
{
    QFETCH(double, remaining);
    QFETCH(QString, text);
    json::object answer = detailAnswer();
    answer["remaining"] = remaining;
    DetailFixture f;
    f.open(answer);
    f.run({u"tap settleButton"_s});
    QTRY_VERIFY(f.shown<QLineEdit>(u"settleAmount"_s));
    QCOMPARE(f.shown<QLineEdit>(u"settleAmount"_s)->text(), text);
    QCOMPARE(f.shown<QComboBox>(u"settleMethod"_s)->currentText(), u"Tiền mặt"_s);
    // With cash preselected there is no room to charge, so the booking choice stays hidden.
    QVERIFY(!f.shown(u"settleBooking"_s));
}

// Bodies are compared as exact text, so key order and the ".0" of amounts count. Optional fields
// differ by action: an empty settle reference or discount reason is left out, whereas an empty
// refund reason is sent as "".
void BillsDetailPageTest::dialogsSendTheirBodies_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message"); // the answer's; empty: none
    QTest::addColumn<QString>("notice");

    // Nothing is typed: 50000.4 was rounded to 50000 when the dialog opened, and that is the sum
    // sent.
    QTest::newRow("settle as prefilled")
        << QStringList{u"tap settleButton"_s, u"tap formYes"_s} << u"settle"_s
        << uR"({"method":"cash","amount":50000.0})"_s << u"Đã thu tiền"_s << u"Đã thu tiền"_s;
    QTest::newRow("settle, grouped amount and reference")
        << QStringList{u"tap settleButton"_s, u"type settleAmount 1.500.000"_s,
                       u"type settleReference  QR-88 "_s, u"choose settleMethod QR"_s,
                       u"tap formYes"_s}
        << u"settle"_s << uR"({"method":"qr","amount":1500000.0,"reference_no":"QR-88"})"_s
        << QString() << u"Đã lưu."_s;
    // A dot groups thousands, so "1.000" means one thousand, not one.
    QTest::newRow("settle, dotted thousand")
        << QStringList{u"tap settleButton"_s, u"type settleAmount 1.000"_s, u"tap formYes"_s}
        << u"settle"_s << uR"({"method":"cash","amount":1000.0})"_s << QString() << u"Đã lưu."_s;
    QTest::newRow("settle to a room")
        << QStringList{u"tap settleButton"_s, u"choose settleMethod Ghi vào phòng"_s,
                       u"choose settleBooking Phòng 305 — Nguyễn Văn An"_s, u"tap formYes"_s}
        << u"settle"_s << uR"({"method":"folio_charge","amount":50000.0,"booking_id":305})"_s
        << QString() << u"Đã lưu."_s;
    // The booking was picked while the method was a room charge. After switching to card its id
    // must not go out with the payment.
    QTest::newRow("booking dropped after switching to card")
        << QStringList{u"tap settleButton"_s, u"choose settleMethod Ghi vào phòng"_s,
                       u"choose settleBooking Phòng 306 — Trần Thị Bình"_s,
                       u"choose settleMethod Thẻ"_s, u"tap formYes"_s}
        << u"settle"_s << uR"({"method":"card","amount":50000.0})"_s << QString() << u"Đã lưu."_s;
    QTest::newRow("discount percent, no reason")
        << QStringList{u"tap discountButton"_s, u"choose discountType Theo phần trăm"_s,
                       u"type discountValue 10"_s, u"tap formYes"_s}
        << u"discount"_s << uR"({"discount_type":"percent","discount_value":10.0})"_s << QString()
        << u"Đã lưu."_s;
    // No type is chosen here, so this row also fixes that a discount starts as a fixed amount.
    QTest::newRow("discount amount with reason")
        << QStringList{u"tap discountButton"_s, u"type discountValue 25.000"_s,
                       u"type discountReason  Khách quen "_s, u"tap formYes"_s}
        << u"discount"_s
        << uR"({"discount_type":"fixed","discount_value":25000.0,"discount_reason":"Khách quen"})"_s
        << QString() << u"Đã lưu."_s;
    // Payment 2 was 100000 with 40000 already refunded, so the dialog starts on the remaining
    // 60000.
    QTest::newRow("refund what is left")
        << QStringList{u"tap refundButton_2"_s, u"tap formYes"_s} << u"refund"_s
        << uR"({"settlement_id":2,"refund_amount":60000.0,"refund_reason":""})"_s
        << u"Đã hoàn tiền"_s << u"Đã hoàn tiền"_s;
    QTest::newRow("refund a typed part")
        << QStringList{u"tap refundButton_1"_s, u"type refundAmount 20.000"_s,
                       u"type refundReason Sai món"_s, u"tap formYes"_s}
        << u"refund"_s
        << uR"({"settlement_id":1,"refund_amount":20000.0,"refund_reason":"Sai món"})"_s
        << QString() << u"Đã lưu."_s;
    QTest::newRow("cancel, reason trimmed")
        << QStringList{u"tap cancelBillButton"_s, u"type cancelReason  Khách bỏ về "_s,
                       u"tap formYes"_s}
        << u"cancel"_s << uR"({"reason":"Khách bỏ về"})"_s << QString() << u"Đã lưu."_s;
}

void BillsDetailPageTest::dialogsSendTheirBodies()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, action);
    QFETCH(QString, body);
    QFETCH(QString, message);
    QFETCH(QString, notice);
    DetailFixture f;
    const QString path = kBill + u'/' + action;
    // An answer without a message makes the page fall back to its own "Đã lưu."; with one, the
    // server's wording becomes the notice.
    f.server.on("POST", path,
                Reply::ok(message.isEmpty()
                              ? json::value(json::object{})
                              : json::value(json::object{{"message", toJson(message)}})));
    f.open();
    QTRY_VERIFY(f.shown(u"billCard"_s));
    f.run(steps);
    // Waits for the request to arrive before reading its body; `at(0)` relies on there being one.
    QTRY_COMPARE(f.server.requestsTo("POST", path).size(), 1);
    QCOMPARE(f.server.requestsTo("POST", path).at(0).bodyText(), body);
    QTRY_COMPARE(noticeText(), notice);
    QVERIFY(!noticeIsError());
    // The bill as it now stands.
    QTRY_COMPARE(f.server.requestsTo("GET", kBill).size(), 2);
    // The reload must be over before the dialog is looked for, since the page counts as busy until
    // then.
    QTRY_VERIFY(!f.page->isBusy());
    // Dialogs are named after the action, "settle" giving "settleDialog", except that "cancel"
    // belongs to "cancelBillDialog".
    QVERIFY(!f.dialog(action == u"cancel" ? u"cancelBillDialog"_s : action + u"Dialog"_s));
}

void BillsDetailPageTest::dismissedDialogSendsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    // The way out of the dialog: "no" taps its refusing button, "escape" presses the key, and
    // other values click beside the form.
    QTest::addColumn<QString>("how");
    QTest::newRow("settle, Hủy") << u"settleButton"_s << u"settleDialog"_s << u"no"_s;
    QTest::newRow("discount, Escape") << u"discountButton"_s << u"discountDialog"_s << u"escape"_s;
    QTest::newRow("refund, click beside")
        << u"refundButton_1"_s << u"refundDialog"_s << u"beside"_s;
    QTest::newRow("cancel, click beside")
        << u"cancelBillButton"_s << u"cancelBillDialog"_s << u"beside"_s;
}

void BillsDetailPageTest::dismissedDialogSendsNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, how);
    DetailFixture f;
    f.open();
    f.run({u"tap "_s + button});
    QTRY_VERIFY(f.dialog(dialog));
    QDialog *d = f.dialog(dialog);
    if (how == u"no")
        f.tap(u"formNo"_s);
    else if (how == u"escape")
        QTest::keyClick(d, Qt::Key_Escape);
    else
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, 4));
    QTRY_VERIFY(!f.dialog(dialog));
    // Lets the client come to rest first; counting at once could miss a request still on its way.
    // The single request is the page's own load.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(noticeText(), QString());
}

void BillsDetailPageTest::refusalShowsMessageAndKeepsBill()
{
    DetailFixture f;
    f.server.on("POST", kBill + u"/settle"_s, Reply::fail(u"Ca thu ngân chưa mở"_s));
    f.open();
    f.run({u"tap settleButton"_s, u"tap formYes"_s});
    // The refusal shows inside the dialog, which stays; closing it sends nothing more.
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Ca thu ngân chưa mở"_s});
    QVERIFY(f.shown(u"settleDialog"_s));
    f.tap(u"formNo"_s);
    QTRY_VERIFY(!f.shown(u"settleDialog"_s));
    QTRY_VERIFY(!f.page->isBusy());
    QTRY_VERIFY(settledClient(f.api));
    // A refused payment changed nothing, so the bill is not fetched again.
    QCOMPARE(f.server.requestsTo("GET", kBill).size(), 1);
    QVERIFY(f.shown(u"settleButton"_s)->isEnabled());
}

// The limit is checked before sending: 150 percent brings up the message, the dialog keeps the
// typed value, and no POST is made.
void BillsDetailPageTest::percentOverHundredRefused()
{
    DetailFixture f;
    f.open();
    f.run({u"tap discountButton"_s, u"choose discountType Theo phần trăm"_s,
           u"type discountValue 150"_s, u"tap formYes"_s});
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Phần trăm không được lớn hơn 100."_s});
    QDialog *d = f.dialog(u"discountDialog"_s);
    QVERIFY(d);
    QCOMPARE(d->findChild<QLineEdit *>(u"discountValue"_s)->text(), u"150"_s);
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.server.requestsTo("POST", kBill + u"/discount"_s).size(), 0);
}

void BillsDetailPageTest::amountPaidAboveZero_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("empty") << QString();
    // The largest double is about 1.8e308, so this text has the form of a number but no finite
    // value.
    QTest::newRow("too large to hold") << u"1e309"_s;
    QTest::newRow("negative") << u"-100"_s;
    QTest::newRow("zero") << u"0"_s;
}

// A payment that does not read as an amount above zero is refused at its field, with what was
// typed kept, and nothing goes out.
void BillsDetailPageTest::amountPaidAboveZero()
{
    QFETCH(QString, typed);
    DetailFixture f;
    f.open();
    f.run({u"tap settleButton"_s});
    QTRY_VERIFY(f.shown<QLineEdit>(u"settleAmount"_s));
    QLineEdit *amount = f.shown<QLineEdit>(u"settleAmount"_s);
    // Replaces the prefilled 50000 in one go, which also lets the empty row clear the field.
    amount->setText(typed);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Nhập một số lớn hơn 0."_s});
    QVERIFY(f.dialog(u"settleDialog"_s));
    QCOMPARE(amount->text(), typed);
    QCOMPARE(amount->window()->focusWidget(), amount); // its window gives it back the keys
    QCOMPARE(f.server.requestsTo("POST", kBill + u"/settle"_s).size(), 0);
}

void BillsDetailPageTest::runningActionDisablesDialogButtons()
{
    DetailFixture f;
    // A held answer stays with the server until `release`, which freezes the page in its busy
    // state for the checks below.
    f.server.on("POST", kBill + u"/discount"_s, Reply::ok().held());
    f.open();
    f.run({u"tap discountButton"_s, u"type discountValue 5"_s, u"tap formYes"_s});
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.page->isBusy());
    for (const QString &name : {u"discountButton"_s, u"settleButton"_s, u"cancelBillButton"_s,
                                u"refundButton_1"_s, u"refundButton_2"_s})
        QVERIFY2(!f.shown(name)->isEnabled(), qPrintable(name));
    // Sent straight to the button to show that a click on it while disabled opens nothing.
    QTest::mouseClick(f.shown(u"settleButton"_s), Qt::LeftButton);
    QVERIFY(!f.dialog(u"settleDialog"_s));
    f.server.release();
    QTRY_VERIFY(!f.page->isBusy());
    // The button is looked up anew, as it may be absent for a moment around the reload; the first
    // half guards the second against null.
    QTRY_VERIFY(f.shown(u"settleButton"_s) && f.shown(u"settleButton"_s)->isEnabled());
    QCOMPARE(f.server.requestsTo("POST", kBill + u"/discount"_s).size(), 1);
}

void BillsDetailPageTest::actionsWaitForTheReloadAfterAWrite()
{
    DetailFixture f;
    f.server.on("POST", kBill + u"/settle"_s, Reply::ok());
    f.open();
    json::object after = detailAnswer();
    // The new figure differs from the first 50000.4, so the amount the dialog opens with later
    // tells which answer it used.
    after["remaining"] = 20000;
    f.server.on("GET", kBill, Reply::ok(after).held());
    f.run({u"tap settleButton"_s, u"tap formYes"_s});
    QTRY_VERIFY(!f.dialog(u"settleDialog"_s));
    // The bill loads again: a second payment cannot start on the amount that was left before.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requestsTo("GET", kBill).size(), 2);
    // The payment itself is done and its dialog gone, but the page stays busy until the second GET
    // is answered.
    QVERIFY(f.page->isBusy());
    for (const QString &name : {u"settleButton"_s, u"refundButton_1"_s})
        QVERIFY2(!f.shown(name)->isEnabled(), qPrintable(name));
    QTest::mouseClick(f.shown(u"settleButton"_s), Qt::LeftButton);
    QVERIFY(!f.dialog(u"settleDialog"_s));
    f.server.release();
    QTRY_VERIFY(!f.page->isBusy());
    f.run({u"tap settleButton"_s});
    QTRY_VERIFY(f.shown<QLineEdit>(u"settleAmount"_s));
    // Prefilled from the reloaded bill; 50000 here would mean the old figure was kept.
    QCOMPARE(f.shown<QLineEdit>(u"settleAmount"_s)->text(), u"20000"_s);
    QCOMPARE(f.server.requestsTo("POST", kBill + u"/settle"_s).size(), 1);
}

void BillsDetailPageTest::loadFailureShowsMessage()
{
    DetailFixture f;
    f.server.on("GET", kBill, Reply::fail(u"Không tìm thấy hóa đơn"_s, 404));
    // Pushed by hand because `open` would script a successful answer for the same path.
    f.page = f.push(new BillDetailPage(f.repo, 125));
    QTRY_VERIFY(f.shown<QLabel>(u"errorText"_s));
    QCOMPARE(f.shown<QLabel>(u"errorText"_s)->text(), u"Không tìm thấy hóa đơn"_s);
    QVERIFY(!f.shown(u"billCard"_s));
}

// The test class is declared in a .cpp, so the generated meta-object code has to be included at
// the end, after the class.
QTEST_MAIN(BillsDetailPageTest)
#include "bills_detail_page_test.moc"
