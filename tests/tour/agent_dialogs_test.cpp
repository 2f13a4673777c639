/*
 * Opens the agents page against a scripted server and checks the dialogs reached from an agent's
 * row: the ledger with its payment form, and the net rates with adding and deleting. Tests script
 * the replies, open the page through DialogsFixture, press through to a dialog, then compare the
 * shown text and the requests sent. Results arrive over the event loop, so expected changes are
 * polled with the QTRY macros. Reloads are proven by counting GET requests: one from opening, and
 * one more after a successful save or delete.
 */
#include "support/round_trip.h"
#include "tour_sales_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/agents/agents_page.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

const QString kDialogAgents = u"/api/v1/tour/agents"_s;
// The 5 in these paths is the id that dialogAgent() gives; changing one without the other leaves
// the dialogs asking for paths with no script.
const QString kLedger = u"/api/v1/tour/agents/5/ledger"_s;
const QString kPayments = u"/api/v1/tour/agents/5/payments"_s;
const QString kRates = u"/api/v1/tour/agents/5/rates"_s;

// The limit is a parameter so that a test can pass -1, which the ledger shows as unlimited.
json::object dialogAgent(json::value creditLimit = 20000000)
{
    return {{"id", 5},
            {"name", "Đại lý vé Hồng Ngọc Hà Nội"},
            {"commission_type", "percent"},
            {"commission_value", 8},
            {"credit_limit", std::move(creditLimit)},
            {"status", 1}};
}

// Puts the transactions and the balance under a "data" key inside the reply.
Reply ledgerReply(json::array transactions, double balance)
{
    return Reply::ok(json::object{
        {"data", json::object{{"transactions", std::move(transactions)}, {"balance", balance}}}});
}

// A null type leaves the key out entirely instead of sending a null, which gives the ledger a row
// with no type to label.
json::object transaction(const char *type, double amount, double after, const char *notes = "")
{
    json::object tx{{"created_at", "2026-11-02 09:15"},
                    {"amount", amount},
                    {"balance_after", after},
                    {"notes", notes}};
    if (type)
        tx["type"] = type;
    return tx;
}

// The second rate has no unit code and no dates, to show how missing fields are displayed. Option
// 32 is the one addRateBodies() picks, and rate 7 is the one deleteRateAtOnce() removes.
Reply ratesReply()
{
    return Reply::ok(json::object{
        {"options",
         json::array{
             json::object{{"id", 31}, {"name", "Du thuyền 5 sao"}, {"tour_name", "Hạ Long 2N1Đ"}},
             json::object{{"id", 32}, {"name", "Tiêu chuẩn"}, {"tour_name", "Sa Pa 3N2Đ"}}}},
        {"rates", json::array{json::object{{"id", 7},
                                           {"tour_name", "Hạ Long 2N1Đ"},
                                           {"option_name", "Du thuyền 5 sao"},
                                           {"unit_code", "ADULT"},
                                           {"net_price", 2150000},
                                           {"valid_from", "2026-01-01"},
                                           {"valid_to", "2026-12-31"}},
                              json::object{{"id", 8},
                                           {"tour_name", "Sa Pa 3N2Đ"},
                                           {"option_name", "Tiêu chuẩn"},
                                           {"net_price", 1800000}}}}});
}

// Adds to the sales fixture one agent in the table and a helper for each dialog that presses its
// button and waits for it to show.
struct DialogsFixture : SalesFixture<AgentsPage> {
    void open(json::object agent = dialogAgent())
    {
        // Balances are keyed by the agent's id as text, so "5" here belongs to the id in
        // dialogAgent().
        server.on("GET", kDialogAgents,
                  Reply::ok(json::object{{"agents", json::array{std::move(agent)}},
                                         {"balances", json::object{{"5", 12500000}}}}));
        // Qualified because this open() hides the base's one.
        SalesFixture::open({u"tour.agents.manage"_s}, u"admin/tour/agents"_s);
        // The buttons the helpers press belong to this row, so nothing may be pressed before it is
        // there. The first half of the condition guards the second while the table does not exist
        // yet.
        QTRY_VERIFY(table(u"agentsTable"_s) && table(u"agentsTable"_s)->rowCount() == 1);
    }
    QDialog *ledger()
    {
        press(u"agentLedgerButton"_s);
        // On failure QTRY_VERIFY runs a bare return, which does not compile in a function
        // returning a pointer, so it sits in a lambda. A timeout therefore ends only the lambda,
        // and the helper still returns whatever dialog() finds.
        [&] { QTRY_VERIFY(dialog(u"agentLedgerDialog"_s)); }();
        return dialog(u"agentLedgerDialog"_s);
    }
    QDialog *rates()
    {
        press(u"agentRatesButton"_s);
        [&] { QTRY_VERIFY(dialog(u"agentRatesDialog"_s)); }();
        return dialog(u"agentRatesDialog"_s);
    }
    // The button is looked up inside the ledger dialog, so ledger() has to be called first.
    QDialog *payment()
    {
        press(u"agentPayButton"_s, dialog(u"agentLedgerDialog"_s));
        [&] { QTRY_VERIFY(dialog(u"agentPaymentDialog"_s)); }();
        return dialog(u"agentPaymentDialog"_s);
    }
};

} // namespace

class AgentDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ledgerRows();
    void ledgerWithoutTransactionsOrLimit();
    void paymentRefusesAmounts_data();
    void paymentRefusesAmounts();
    void paymentReloadsLedgerAndPage();
    void refusedPaymentKeepsTyping();
    void rateRows();
    void addRateBodies();
    void deleteRateAtOnce();
    void agentWithoutIdOffersNothing_data();
    void agentWithoutIdOffersNothing();
};

void AgentDialogsTest::ledgerRows()
{
    DialogsFixture f;
    // Four rows for four cases: two ordinary ones, a negative adjustment without notes, and one
    // without a type.
    f.server.on("GET", kLedger,
                ledgerReply(json::array{transaction("booking_debt", 4500000, 4500000, "TB-260101"),
                                        transaction("payment", 2000000, 2500000, "CK Vietcombank"),
                                        transaction("adjustment", -50000, 2450000),
                                        transaction(nullptr, 100, 2450100)},
                            2450100));
    f.open();
    QDialog *d = f.ledger();
    QCOMPARE(d->windowTitle(), u"Sổ công nợ — Đại lý vé Hồng Ngọc Hà Nội"_s);
    QTRY_VERIFY(f.table(u"agentLedgerTable"_s, d));
    QTRY_VERIFY(f.table(u"agentLedgerTable"_s, d)->rowCount() == 4);
    WebTable *t = f.table(u"agentLedgerTable"_s, d);
    // The last badge equals the first: a row with no type is shown as a booking debt.
    const QStringList badges{u"Nợ booking"_s, u"Thanh toán"_s, u"Điều chỉnh"_s, u"Nợ booking"_s};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(t->cellText(i, 1), badges.at(i));
    QCOMPARE(t->cellText(0, 0), u"2026-11-02 09:15"_s);
    // Column 2 is the amount and column 3 the balance after it, with dots between thousands:
    // 2000000 reads 2.000.000.
    QCOMPARE(t->cellText(1, 2), u"2.000.000"_s);
    QCOMPARE(t->cellText(1, 3), u"2.500.000"_s);
    QCOMPARE(t->cellText(1, 4), u"CK Vietcombank"_s);
    QCOMPARE(f.label(u"agentLedgerLimit"_s, d), u"Hạn mức: 20.000.000"_s);
    QCOMPARE(f.label(u"agentLedgerBalance"_s, d), u"Công nợ hiện tại: 2.450.100"_s);
    QVERIFY(d->findChild<QAbstractButton *>(u"agentPayButton"_s));
}

// Covers the sparse case: a reply with no "data" key and no balance, and an agent whose limit is
// -1. The ledger must show a balance of 0, the empty table text and an unlimited credit line.
void AgentDialogsTest::ledgerWithoutTransactionsOrLimit()
{
    DialogsFixture f;
    f.server.on("GET", kLedger, Reply::ok(json::object{{"transactions", json::array()}}));
    f.open(dialogAgent(-1));
    QDialog *d = f.ledger();
    QTRY_COMPARE(f.count("GET", kLedger), 1);
    QTRY_COMPARE(f.label(u"agentLedgerBalance"_s, d), u"Công nợ hiện tại: 0"_s);
    QCOMPARE(f.table(u"agentLedgerTable"_s, d)->rowCount(), 0);
    QCOMPARE(d->findChild<QLabel *>(u"webTableEmpty"_s)->text(), u"Chưa có giao dịch."_s);
    QCOMPARE(f.label(u"agentLedgerLimit"_s, d), u"Hạn mức: Không giới hạn"_s);
}

// Zero and -5 are numbers but not above zero; the other two hold no number at all. All four must
// give the same message.
void AgentDialogsTest::paymentRefusesAmounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("zero") << u"0"_s;
    QTest::newRow("negative") << u"-5"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("not a number") << u"năm trăm"_s;
}

// The form has to refuse by itself: the dialog stays open with both fields as typed, and no POST
// goes out.
void AgentDialogsTest::paymentRefusesAmounts()
{
    QFETCH(QString, amount);
    DialogsFixture f;
    f.server.on("GET", kLedger, ledgerReply({}, 0));
    f.open();
    f.ledger();
    QDialog *pay = f.payment();
    f.type(pay, u"paymentAmount"_s, amount);
    f.type(pay, u"paymentNotes"_s, u"Tiền mặt"_s);
    f.press(u"paymentSave"_s, pay);
    // Polling for the message first means the press has been handled by the time the POST count is
    // checked below.
    QTRY_COMPARE(f.label(u"paymentMessage"_s, pay), u"Số tiền không hợp lệ."_s);
    QVERIFY(f.dialog(u"agentPaymentDialog"_s));
    QCOMPARE(pay->findChild<QLineEdit *>(u"paymentAmount"_s)->text(), amount);
    QCOMPARE(pay->findChild<QLineEdit *>(u"paymentNotes"_s)->text(), u"Tiền mặt"_s);
    QCOMPARE(f.count("POST", kPayments), 0);
}

void AgentDialogsTest::paymentReloadsLedgerAndPage()
{
    DialogsFixture f;
    f.server.on("GET", kLedger, ledgerReply({}, 12500000));
    f.server.on("POST", kPayments, Reply::ok());
    f.open();
    QDialog *ledger = f.ledger();
    // Waits for the first ledger request, so that a count of 2 later can only come from the
    // reload.
    QTRY_COMPARE(f.count("GET", kLedger), 1);
    // Empty notes send the amount alone; grouped money reads whole.
    QDialog *pay = f.payment();
    // Dots group thousands, so this is 1500000 and not 1.5. It is sent as a real number, hence the
    // ".0" in the expected body.
    f.type(pay, u"paymentAmount"_s, u"1.500.000"_s);
    // Notes of spaces alone are trimmed to nothing, and the key is then left out of the body.
    f.type(pay, u"paymentNotes"_s, u"   "_s);
    f.press(u"paymentSave"_s, pay);
    QTRY_COMPARE(f.count("POST", kPayments), 1);
    QCOMPARE(f.bodyOf("POST", kPayments), uR"({"amount":1500000.0})"_s);
    QTRY_VERIFY(!f.dialog(u"agentPaymentDialog"_s));
    // A saved payment changes both the ledger and the agent's balance in the list, so both are
    // fetched again.
    QTRY_COMPARE(f.count("GET", kLedger), 2);
    QTRY_COMPARE(f.count("GET", kDialogAgents), 2);
    // The same pointer as before: the open ledger is refilled, not closed and opened anew.
    QVERIFY(f.dialog(u"agentLedgerDialog"_s) == ledger);
    pay = f.payment();
    // The comma is the decimal sign, so 250000,5 is sent as 250000.5; the spaces around the notes
    // are trimmed.
    f.type(pay, u"paymentAmount"_s, u"250000,5"_s);
    f.type(pay, u"paymentNotes"_s, u" CK Techcombank "_s);
    f.press(u"paymentSave"_s, pay);
    // The second POST must have arrived before the body is read, or the first payment's body would
    // be compared.
    QTRY_COMPARE(f.count("POST", kPayments), 2);
    QCOMPARE(f.bodyOf("POST", kPayments), uR"({"amount":250000.5,"notes":"CK Techcombank"})"_s);
    // One load from opening and one after each of the two payments.
    QTRY_COMPARE(f.count("GET", kDialogAgents), 3);
}

// A refusal by the server shows its text in the same message label as the form's own check, and
// the typed amount survives it.
void AgentDialogsTest::refusedPaymentKeepsTyping()
{
    DialogsFixture f;
    f.server.on("GET", kLedger, ledgerReply({}, 0));
    f.server.on("POST", kPayments, Reply::fail(u"Vượt quá công nợ"_s));
    f.open();
    f.ledger();
    QDialog *pay = f.payment();
    f.type(pay, u"paymentAmount"_s, u"99000000"_s);
    f.press(u"paymentSave"_s, pay);
    QTRY_COMPARE(f.label(u"paymentMessage"_s, pay), u"Vượt quá công nợ"_s);
    QVERIFY(f.dialog(u"agentPaymentDialog"_s));
    QCOMPARE(pay->findChild<QLineEdit *>(u"paymentAmount"_s)->text(), u"99000000"_s);
    // Cancelling afterwards asks before the typed amount goes, and reloads nothing.
    f.press(u"paymentCancel"_s, pay);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QVERIFY(f.dialog(u"agentPaymentDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_VERIFY(!f.dialog(u"agentPaymentDialog"_s));
    // Still the single load from opening: neither the refusal nor the cancel fetched anything
    // again.
    QCOMPARE(f.count("GET", kLedger), 1);
    QCOMPARE(f.count("GET", kDialogAgents), 1);
}

void AgentDialogsTest::rateRows()
{
    DialogsFixture f;
    f.server.on("GET", kRates, ratesReply());
    f.open();
    QDialog *d = f.rates();
    QCOMPARE(d->windowTitle(), u"Giá net — Đại lý vé Hồng Ngọc Hà Nội"_s);
    // The table is looked up anew on each try, because it may not exist yet when the dialog
    // appears; the pointer is taken only after the rows are in.
    QTRY_VERIFY(f.table(u"agentRatesTable"_s, d));
    QTRY_VERIFY(f.table(u"agentRatesTable"_s, d)->rowCount() == 2);
    WebTable *t = f.table(u"agentRatesTable"_s, d);
    QCOMPARE(t->cellText(0, 0), u"Hạ Long 2N1Đ"_s);
    QCOMPARE(t->cellText(0, 2), u"ADULT"_s);
    QCOMPARE(t->cellText(0, 3), u"2.150.000"_s);
    QCOMPARE(t->cellText(0, 4), u"2026-01-01"_s);
    // A rate with no unit code applies to every ticket type, and the cell says so instead of
    // staying blank.
    QCOMPARE(t->cellText(1, 2), u"Mọi loại vé"_s);
    QCOMPARE(d->findChildren<QAbstractButton *>(u"deleteRateButton"_s).size(), 2);
}

// Goes through one add dialog three times: refused by the form, refused by the server, then
// accepted.
void AgentDialogsTest::addRateBodies()
{
    DialogsFixture f;
    f.server.on("GET", kRates, ratesReply());
    // Two replies for the same request are used in order: the first POST is refused and the second
    // succeeds, so these lines must not be swapped.
    f.server.on("POST", kRates, Reply::fail(u"Trùng giá net"_s));
    f.server.on("POST", kRates, Reply::ok());
    f.open();
    QDialog *d = f.rates();
    QTRY_VERIFY(f.table(u"agentRatesTable"_s, d));
    QTRY_VERIFY(f.table(u"agentRatesTable"_s, d)->rowCount() == 2); // the options are in
    f.press(u"addRateButton"_s, d);
    QTRY_VERIFY(f.dialog(u"addRateDialog"_s));
    QDialog *add = f.dialog(u"addRateDialog"_s);
    // An option is required.
    f.press(u"rateSave"_s, add);
    QTRY_COMPARE(f.label(u"rateMessage"_s, add), u"Vui lòng chọn tour/option."_s);
    QCOMPARE(f.count("POST", kRates), 0);
    // Every ticket type, empty price and no dates: the option and a price of 0 only.
    f.choose(add, u"rateOption"_s, u"Sa Pa 3N2Đ — Tiêu chuẩn"_s);
    f.press(u"rateSave"_s, add);
    QTRY_COMPARE(f.count("POST", kRates), 1);
    // The unit code and dates are absent from the body, not sent as null or empty text, while an
    // empty price becomes 0.
    QCOMPARE(f.bodyOf("POST", kRates), uR"({"option_id":32,"net_price":0.0})"_s);
    QTRY_COMPARE(f.label(u"rateMessage"_s, add), u"Trùng giá net"_s);
    QVERIFY(f.dialog(u"addRateDialog"_s));
    // A disabled button ignores presses, so the second attempt waits until the save button is back
    // and enabled after the refusal.
    QTRY_VERIFY(add->findChild<QAbstractButton *>(u"rateSave"_s));
    QTRY_VERIFY(add->findChild<QAbstractButton *>(u"rateSave"_s)->isEnabled());
    f.choose(add, u"rateUnit"_s, u"CHILD"_s);
    f.type(add, u"rateNetPrice"_s, u"1.250.000"_s);
    f.type(add, u"rateValidFrom"_s, u" 2026-06-01 "_s);
    f.press(u"rateSave"_s, add);
    QTRY_COMPARE(f.count("POST", kRates), 2);
    // Option 32 is still chosen from the attempt before. The start date is trimmed, and the
    // untouched end date stays out of the body.
    QCOMPARE(
        f.bodyOf("POST", kRates),
        uR"({"option_id":32,"unit_code":"CHILD","net_price":1250000.0,"valid_from":"2026-06-01"})"_s);
    QTRY_VERIFY(!f.dialog(u"addRateDialog"_s));
    // Only the accepted save closes the form and loads the rates again.
    QTRY_COMPARE(f.count("GET", kRates), 2);
}

// Pressing delete sends the request straight away, with no confirmation to answer. The first
// attempt is refused and must change nothing; the second succeeds and reloads.
void AgentDialogsTest::deleteRateAtOnce()
{
    DialogsFixture f;
    f.server.on("GET", kRates, ratesReply());
    // The path holds the rate's id but not the agent's. Rate 7 is the first row, whose button is
    // pressed below.
    f.server.on("DELETE", kDialogAgents + u"/rates/7"_s, Reply::fail(u"Đang được dùng"_s));
    f.server.on("DELETE", kDialogAgents + u"/rates/7"_s, Reply::ok());
    f.open();
    QDialog *d = f.rates();
    QTRY_VERIFY(f.table(u"agentRatesTable"_s, d));
    QTRY_VERIFY(f.table(u"agentRatesTable"_s, d)->rowCount() == 2);
    f.press(u"deleteRateButton"_s, d);
    QTRY_COMPARE(f.count("DELETE", kDialogAgents + u"/rates/7"_s), 1);
    QTRY_COMPARE(f.label(u"agentRatesError"_s, d), u"Đang được dùng"_s);
    // After the refusal both rows remain, and the rates have been fetched only once.
    QCOMPARE(f.table(u"agentRatesTable"_s, d)->rowCount(), 2);
    QCOMPARE(f.count("GET", kRates), 1);
    // The button may be missing or disabled while the first request ends; pressing too early would
    // send no second DELETE.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"deleteRateButton"_s, d) &&
                f.shown<QAbstractButton>(u"deleteRateButton"_s, d)->isEnabled());
    f.press(u"deleteRateButton"_s, d);
    QTRY_COMPARE(f.count("DELETE", kDialogAgents + u"/rates/7"_s), 2);
    QTRY_COMPARE(f.count("GET", kRates), 2);
    QTRY_VERIFY(!f.shown<QLabel>(u"agentRatesError"_s, d)); // the reload cleared it
}

void AgentDialogsTest::agentWithoutIdOffersNothing_data()
{
    // The id is kept as JSON text, so one column can hold both a string and numbers; the test
    // parses it without a check, so it must be valid JSON.
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("unreadable") << QByteArray(R"("không rõ")");
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("negative") << QByteArray("-3");
}

// Its ledger, rates and edit would all address record 0: the row offers none of them, and no
// request goes out (the server has no script for one).
void AgentDialogsTest::agentWithoutIdOffersNothing()
{
    QFETCH(QByteArray, id);
    json::object agent = dialogAgent();
    // Replaces the usual 5, while the rest of the agent stays as in the other tests.
    agent["id"] = *parseJson(id);
    DialogsFixture f;
    f.open(agent);
    WebTable *t = f.table(u"agentsTable"_s);
    // A timeout inside open() returns only from open(), so the table is checked again. Without it,
    // the missing buttons below would prove nothing.
    QVERIFY(t);
    QVERIFY(!f.shown<QAbstractButton>(u"agentLedgerButton"_s));
    QVERIFY(!f.shown<QAbstractButton>(u"agentRatesButton"_s));
    QVERIFY(!f.shown<QAbstractButton>(u"editAgentButton"_s));
    // Makes one known request after the page has loaded, so a stray request from the page would
    // show up in the count that follows.
    roundTrip(f);
    QCOMPARE(f.server.requests().size(), 2); // the list and the round trip alone
}

QTEST_MAIN(AgentDialogsTest)
#include "agent_dialogs_test.moc"
