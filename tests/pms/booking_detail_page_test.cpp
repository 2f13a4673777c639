/*
 * Drives the booking detail page as a user would and checks what it shows, which requests reach a
 * local test server, and what it hands back when it closes. A test registers canned answers, opens
 * the page through Desk, clicks or types, and polls with the QTRY macros, because loading, dialogs
 * and closing all finish from the event loop. Desk shares two records with coroutines that run on
 * after the call: Closing, filled when the page leaves the stack, and SaveLog, filled in place of
 * writing a file. Answers have to be registered before the step that requests them. The last test
 * puts the page in a plain dialog, without Desk.
 */
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/file_save.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/bookings/booking_detail_charge_dialog.h"
#include "modules/pms/bookings/booking_detail_invoice_dialog.h"
#include "modules/pms/bookings/booking_detail_page.h"
#include "modules/pms/bookings/booking_form_page.h"
#include "modules/pms/pms_repository.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/type_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using testjson::parsed;

namespace {

// The 42 in these paths has to match the id Desk::open gives the page, and the "id" in
// sampleBooking(). A test that deletes a charge appends the charge id, so charge 8 becomes
// kCharges + "/8".
const QString kDetail = u"/api/v1/pms/bookings/42"_s;
const QString kCharges = u"/api/v1/pms/bookings/42/charges"_s;
const QString kInvoice = u"/api/v1/pms/bookings/42/invoice"_s;
const QString kCard = u"/api/v1/pms/bookings/42/registration-card"_s;
const QString kStatus = u"/api/v1/pms/bookings/42/status"_s;
const QString kCatalog = u"/api/v1/pms/service-catalog"_s;
// Desk::open falls back to this list, so a test that names no permissions runs as someone who may
// change bookings.
const QStringList kManage{u"pms.bookings.manage"_s};

// Two nights in March, two charges, one status change among the events.
json::object sampleBooking()
{
    // The amounts are picked so that each sum on the page differs from the others: the charges
    // give 2 x 50000 + 1.5 x 40000 = 160000, the balance is 1000000 - 300000 - 50000 = 650000, and
    // room plus charges is 1160000. Tests copy this object and overwrite single keys, so changing
    // a value here moves the expected texts in several of them.
    return parsed(R"({
        "id": 42, "booking_status": "Confirmed", "booking_source": "Agoda",
        "room_type_name": "Deluxe", "room_id": 21, "room_number": "305",
        "checkin_date": "2025-03-10", "checkout_date": "2025-03-12",
        "rate_plan_name": "BAR", "booking_date": "2025-03-01 10:00:00",
        "ota_booking_code": "AG-991",
        "total_amount": 1000000, "deposit": 300000, "discount": 50000, "tax_fee": 80000,
        "payment_type": "cash", "paloraquenta_invoice_id": null,
        "special_requests": "Tầng cao", "notes": "",
        "charges": [
            {"id": 7, "description": "Minibar", "qty": 2.0, "rate": 50000, "amount": 100000},
            {"id": 8, "description": "Giặt ủi", "qty": 1.5, "rate": 40000, "amount": 60000}],
        "charges_total": 160000,
        "timeline": [
            {"event_type": "created", "created_at": "2025-03-01 10:00", "description": "Tạo"},
            {"event_type": "status_change", "created_at": "2025-03-02 08:00",
             "description": "Xác nhận", "old_value": "Confirmation Pending",
             "new_value": "Confirmed"}],
        "guest_title": "Mrs", "guest_first_name": "Lan", "guest_last_name": "Trần",
        "guest_email": "lan@example.com", "guest_phone": "0905", "guest_country": "Vietnam",
        "nationality": "Japan", "date_of_birth": "1980-05-01", "passport_number": "B123",
        "guest_address": ""})")
        .as_object();
}

// The currency travels beside the booking, not inside it, which is why rowsFollowBooking treats
// that key apart from the others.
Reply detailReply(const json::object &booking, const char *currency = "VND")
{
    return Reply::ok(json::object{{"booking", booking}, {"currency", currency}});
}

// Shared between the detached coroutine that waits for the page to close and the test that polls
// it. An invalid result means that nothing was handed back yet.
struct Closing {
    bool closed = false;
    QVariant result;
};

// The shared pointer is taken by value so that the coroutine frame keeps the record alive for as
// long as it is suspended, even if the Desk that made it is gone.
QCoro::Task<> openAndRecord(PageStack *stack, QWidget *page, std::shared_ptr<Closing> closing)
{
    // The result is stored before the flag is raised, so a test that has seen closed == true can
    // read result at once.
    closing->result = co_await stack->push(page);
    closing->closed = true;
}

// What the injected save function was handed, and what it answers.
struct SaveLog {
    QString name;
    QByteArray bytes;
    QString failure; // thrown as FileSaveError when set
    int calls = 0;
};

// Stands in for the page's save function. Name and bytes are parameters by value because a
// coroutine copies those into its frame, while a reference could outlive what it points to.
QCoro::Task<QString> recordSave(std::shared_ptr<SaveLog> log, QString name, QByteArray bytes)
{
    // Counted before the possible throw, so a save that fails still shows up as one call;
    // registrationCardSaved relies on that.
    ++log->calls;
    log->name = name;
    log->bytes = bytes;
    if (!log->failure.isEmpty())
        throw FileSaveError(log->failure);
    // The returned path is what the page puts in its success notice, so the folder here and the
    // expected text in registrationCardSaved_data have to agree.
    co_return u"/home/lan/Downloads/"_s + name;
}

// Yields null when no modal window is open, when the one on top is of another type, or when it is
// hidden. That makes it fit for polling both ways: wait until it is non-null for a dialog to open,
// and until it is null for it to close.
template<typename T>
T *modal()
{
    auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Finds the button by object name anywhere below root and insists that it is enabled, since a
// simulated click on a disabled button would do nothing and the test would fail much later. A
// failed QVERIFY in here leaves only this helper: the test is marked as failed, but its caller
// runs on.
void clickButton(QWidget *root, const QString &name)
{
    QVERIFY(root);
    auto *button = root->findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QVERIFY2(button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types as a keyboard would, letters outside ASCII included.
void choose(QComboBox *box, const QString &label)
{
    QVERIFY(box);
    // Looked up by the visible label, so the caller has to spell the item just as it is shown,
    // rounding and currency sign included.
    const int i = box->findText(label);
    QVERIFY2(i >= 0, qPrintable(label));
    box->setCurrentIndex(i);
    // Qt emits activated only when a user picks an item, not when setCurrentIndex is called, so it
    // is raised by hand for code that listens to that signal.
    Q_EMIT box->activated(i);
}

// One window holding a page stack; the detail page is pushed over a blank first page.
struct Desk {
    Desk()
        : api(
              server.baseUrl(), [] { return u"tok"_s; }, [] { return noRefresh(); }),
          repo(api)
    {
        // This id comes back as "hotel_id":3 in the request bodies the tests compare as text.
        repo.setHotelId(3);
        stack.setFirstPage(new QWidget);
        stack.resize(1300, 900);
        stack.show();
    }
    // Answers that no new token could be had. It is static so that worksInsideDialog can use it
    // without building a Desk.
    static QCoro::Task<bool> noRefresh() { co_return false; }

    BookingDetailPage *open(QStringList permissions = kManage)
    {
        // The QPointer is set before the page is pushed, so find() works as soon as open()
        // returns. The page gets no parent here; it is handed to the stack in the push below.
        page = new BookingDetailPage(repo, ModuleContext({}, permissions), 42,
                                     [log = saves](QString name, QByteArray bytes) {
                                         // The log is captured as a shared pointer, so a save
                                         // still running keeps it valid without reaching back into
                                         // Desk.
                                         return recordSave(log, std::move(name), std::move(bytes));
                                     });
        // Runs without being awaited, because push only finishes once the page has closed. open()
        // therefore returns while the page is still loading, and the outcome is read later from
        // closing.
        runDetached(openAndRecord(&stack, page, closing));
        return page;
    }
    // Opens the page and waits for the loaded body.
    BookingDetailPage *openLoaded(QStringList permissions = kManage)
    {
        // Waits for up to 5 seconds. A timeout only prints a warning and still returns the page,
        // so the failure surfaces at the caller's first check on the loaded body. Answers must be
        // registered before this is called.
        open(std::move(permissions));
        if (!QTest::qWaitFor([this] { return find(u"detailBody"_s) != nullptr; }, 5000))
            qWarning("the booking did not load");
        return page;
    }

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        // Once the page is destroyed the QPointer is null and the lookup yields null rather than
        // touching a dead object.
        return page ? page->findChild<T *>(name) : nullptr;
    }
    // The value text of a label-and-value row.
    QString kv(const QString &label) const
    {
        auto *row = find(u"kv "_s + label);
        auto *value = row ? row->findChild<QLabel *>(u"kvValue"_s) : nullptr;
        return value ? value->text() : u"<none>"_s;
    }
    WebButton *button(const QString &name) const { return find<WebButton>(name); }
    WebTable *charges() const { return find<WebTable>(u"chargesTable"_s); }
    // The measure for reloads: 1 after the page has opened, 2 once a change made it fetch the
    // booking again, and still 1 after a change that failed or was declined.
    qsizetype loads() const { return server.requestsTo("GET", kDetail).size(); }

    // The order of these members matters. The client needs the server's address and the repository
    // needs the client, so they are built in that order; destruction runs backwards, so the stack
    // goes before the repository and client its page was built on.
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    PageStack stack;
    // A QPointer because the page is destroyed after it closes, while Desk lives on;
    // closingHandsBackChangedFlag waits for it to turn null.
    QPointer<BookingDetailPage> page;
    std::shared_ptr<Closing> closing = std::make_shared<Closing>();
    std::shared_ptr<SaveLog> saves = std::make_shared<SaveLog>();
};

} // namespace

class BookingDetailPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A zone whose clocks move forward on 30 March 2025.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }
    // QTest runs this after each test function and each data row. A notice left standing would
    // otherwise still be there for the next row, and addChargeWithoutCatalogue expects none at
    // all.
    void cleanup() { hideSnack(); }
    void showsBookingCards();
    void rowsFollowBooking_data();
    void rowsFollowBooking();
    void paymentBadge_data();
    void paymentBadge();
    void statusButtons_data();
    void statusButtons();
    void invoicedBookingIsReadOnly();
    void timelineEntries();
    void loadFailureReplacesBody();
    void twoColumnsFromBreakpoint();
    void addChargeSendsBodyAndReloads_data();
    void addChargeSendsBodyAndReloads();
    void chosenServiceFillsOnlyEmptyFields();
    void addChargeWithoutCatalogue();
    void chargeAsksBeforeDroppingWhatWasTyped_data();
    void chargeAsksBeforeDroppingWhatWasTyped();
    void addChargeFailureKeepsBooking();
    void deleteChargeAsksFirst_data();
    void deleteChargeAsksFirst();
    void invoiceNeedsPaymentMode();
    void invoiceCreatedAndChargesLocked();
    void registrationCardSaved_data();
    void registrationCardSaved();
    void busyLocksActionsButNotEditOrBack();
    void statusActionReloads();
    void failedStatusActionChangesNothing();
    void editLeftWithoutSaveChangesNothing();
    void closingHandsBackChangedFlag_data();
    void closingHandsBackChangedFlag();
    void worksInsideDialog_data();
    void worksInsideDialog();
};

void BookingDetailPageTest::showsBookingCards()
{
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    desk.open();
    // No event loop has run since open(), so the answer cannot have been handled yet and the
    // loading state is certain to be there.
    QVERIFY(desk.find(u"loading"_s));
    QTRY_VERIFY(desk.find(u"detailBody"_s));

    QCOMPARE(desk.find<QLabel>(u"appBarTitle"_s)->text(), u"Booking #42"_s);
    QCOMPARE(desk.find<QLabel>(u"detailTitle"_s)->text(), u"Booking #42"_s);
    QVERIFY(desk.find<WebBadge>(u"statusChip"_s));
    QVERIFY(!desk.find(u"dayUseBadge"_s));

    QCOMPARE(desk.kv(u"Room Type"_s), u"Deluxe"_s);
    QCOMPARE(desk.kv(u"Room"_s), u"305"_s);
    QCOMPARE(desk.kv(u"Nights"_s), u"2"_s);
    QCOMPARE(desk.kv(u"OTA Code"_s), u"AG-991"_s);
    QCOMPARE(desk.kv(u"Rate Plan"_s), u"BAR"_s);
    // The sample has no "checked_in_at", so the row is left out altogether; the "checked in" row
    // in rowsFollowBooking_data covers the other case.
    QCOMPARE(desk.kv(u"Checked In"_s), u"<none>"_s);

    // The balance leaves tax and charges out.
    QCOMPARE(desk.kv(u"Total Amount"_s), u"1.000.000 ₫"_s);
    QCOMPARE(desk.kv(u"Tax"_s), u"80.000 ₫"_s);
    // 1000000 total - 300000 deposit - 50000 discount = 650000. With the tax of 80000 added it
    // would read 730000, with the charges 810000.
    QCOMPARE(desk.kv(u"Balance Due"_s), u"650.000 ₫"_s);
    QCOMPARE(desk.find<QLabel>(u"specialRequests"_s)->text(), u"Tầng cao"_s);
    // The sample's notes are an empty string, and for that no label is built, as opposed to an
    // empty one.
    QVERIFY(!desk.find(u"internalNotes"_s));
    QVERIFY(desk.button(u"createInvoiceButton"_s));

    WebTable *table = desk.charges();
    QVERIFY(table);
    // Four columns of data plus one for the delete button, which is why the tests find that button
    // in column 4. An invoiced booking has only the first four.
    QCOMPARE(table->columns().size(), 5);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->cellText(0, 0), u"Minibar"_s);
    // A whole quantity loses its decimals, 2.0 becoming "2", while 1.5 in the next row keeps them.
    QCOMPARE(table->cellText(0, 1), u"2"_s);
    QCOMPARE(table->cellText(1, 1), u"1.5"_s);
    QCOMPARE(table->cellText(0, 2), u"50.000 ₫"_s);
    QCOMPARE(table->cellText(1, 3), u"60.000 ₫"_s);
    QCOMPARE(desk.find<QLabel>(u"chargesTotal"_s)->text(), u"Tổng phụ phí: 160.000 ₫"_s);
    // 1000000 for the room + 160000 of charges = 1160000. Deposit, discount and tax play no part
    // in this sum.
    QCOMPARE(desk.find<QLabel>(u"grandTotal"_s)->text(),
             u"Tổng cộng (Phòng + Phụ phí): 1.160.000 ₫"_s);

    QCOMPARE(desk.kv(u"Name"_s), u"Mrs Lan Trần"_s);
    QCOMPARE(desk.kv(u"Passport"_s), u"B123"_s);
    // An empty address removes its row, unlike an empty email, which keeps its row and shows "-".
    QCOMPARE(desk.kv(u"Address"_s), u"<none>"_s);
    // Opening the page costs one request. The service catalogue and the registration card are not
    // fetched until someone asks for them.
    QCOMPARE(desk.server.requests().size(), 1);
}

void BookingDetailPageTest::rowsFollowBooking_data()
{
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

    QTest::newRow("two nights") << R"({"checkin_date":"2025-03-10","checkout_date":"2025-03-12"})"
                                << "Nights"
                                << "2";
    // A stay never counts less than one night: the difference is 0 here and -2 in the next row,
    // and both read 1. A date that cannot be parsed ends at 1 as well.
    QTest::newRow("same day") << R"({"checkin_date":"2025-03-10","checkout_date":"2025-03-10"})"
                              << "Nights"
                              << "1";
    QTest::newRow("reversed") << R"({"checkin_date":"2025-03-12","checkout_date":"2025-03-10"})"
                              << "Nights"
                              << "1";
    QTest::newRow("unreadable") << R"({"checkin_date":"soon","checkout_date":"2025-03-12"})"
                                << "Nights"
                                << "1";
    // Four calendar days, but only 95 hours, because 30 March has 23 hours in the zone set by
    // initTestCase. Dividing elapsed time by 24 hours and cutting off the fraction would give 3,
    // so nights have to be counted by date.
    QTest::newRow("over a clock change")
        << R"({"checkin_date":"2025-03-29","checkout_date":"2025-04-02"})"
        << "Nights"
        << "4";
    // Null counts fall back to one adult and no children, not to "0 / 0" or a dash.
    QTest::newRow("no guests given") << R"({"adults":null,"children":null})"
                                     << "Adults / Children"
                                     << "1 / 0";
    QTest::newRow("guests") << R"({"adults":2,"children":1})"
                            << "Adults / Children"
                            << "2 / 1";
    QTest::newRow("empty value") << R"({"guest_email":""})"
                                 << "Email"
                                 << "-";
    QTest::newRow("address when given") << R"({"guest_address":"Huế"})"
                                        << "Address"
                                        << "Huế";
    QTest::newRow("name without title") << R"({"guest_title":""})"
                                        << "Name"
                                        << "Lan Trần";
    QTest::newRow("checked in") << R"({"checked_in_at":"2025-03-10 14:00"})"
                                << "Checked In"
                                << "2025-03-10 14:00";
    QTest::newRow("no room") << R"({"room_number":""})"
                             << "Room"
                             << "<none>";
    // The code is shown in capitals after the amount, and 1234.6 is rounded to a whole number and
    // grouped with a dot: "1.235 USD". VND, as the other tests show, gets its sign instead of its
    // code.
    QTest::newRow("foreign currency") << R"({"currency":"usd","total_amount":1234.6})"
                                      << "Total Amount"
                                      << "1.235 USD";
}

void BookingDetailPageTest::rowsFollowBooking()
{
    QFETCH(QString, patch);
    QFETCH(QString, label);
    QFETCH(QString, value);
    json::object booking = sampleBooking();
    QString currency = u"VND"_s;
    // Kept in a variable of its own because the loop below runs over a reference into it; looping
    // over parsed(...).as_object() directly could leave that reference pointing into a destroyed
    // temporary.
    const json::value changes = parsed(patch.toUtf8().constData());
    for (const auto &[key, v] : changes.as_object()) {
        // "currency" is a field of the reply, not of the booking, so it is taken out of the patch
        // and passed to detailReply instead.
        if (key == "currency")
            currency = asStr(v);
        else
            booking[key] = v;
    }
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(booking, currency.toUtf8().constData()));
    desk.openLoaded();
    QCOMPARE(desk.kv(label), value);
}

// With an empty or null payment type the badge goes by pay_at_hotel, which may arrive as the
// number 1 or the text "1"; 0 or a missing flag means paid online. The sample has no such flag, so
// "flag missing" only needs to clear the type.
void BookingDetailPageTest::paymentBadge_data()
{
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<quint32>("textColor");

    QTest::newRow("at hotel, number") << R"({"payment_type":"","pay_at_hotel":1})"
                                      << "Pay at Hotel" << 0xFFFFC107u << 0xFF212529u;
    QTest::newRow("at hotel, text") << R"({"payment_type":"","pay_at_hotel":"1"})"
                                    << "Pay at Hotel" << 0xFFFFC107u << 0xFF212529u;
    QTest::newRow("flag off") << R"({"payment_type":"","pay_at_hotel":0})"
                              << "Online Payment" << 0xFF28A745u << 0xFFFFFFFFu;
    QTest::newRow("flag missing") << R"({"payment_type":null})"
                                  << "Online Payment" << 0xFF28A745u << 0xFFFFFFFFu;
    QTest::newRow("transfer") << R"({"payment_type":"bank_transfer"})"
                              << "Bank Transfer" << 0xFF28A745u << 0xFFFFFFFFu;
    QTest::newRow("other") << R"({"payment_type":"other"})"
                           << "Other" << 0xFF6C757Du << 0xFFFFFFFFu;
    // A code the page does not know is not shown as it stands: the badge says "Unknown", in the
    // same colours as "Other".
    QTest::newRow("voucher code") << R"({"payment_type":"VOUCHER-12"})"
                                  << "Unknown" << 0xFF6C757Du << 0xFFFFFFFFu;
}

void BookingDetailPageTest::paymentBadge()
{
    QFETCH(QString, patch);
    QFETCH(QString, text);
    QFETCH(quint32, color);
    QFETCH(quint32, textColor);
    json::object booking = sampleBooking();
    const json::value changes = parsed(patch.toUtf8().constData());
    for (const auto &[key, v] : changes.as_object())
        booking[key] = v;
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(booking));
    desk.openLoaded();
    auto *badge = desk.find<WebBadge>(u"paymentBadge"_s);
    QVERIFY(badge);
    QCOMPARE(badge->text(), text);
    QCOMPARE(badge->badgeStyle().color, argb(color));
    QCOMPARE(badge->badgeStyle().textColor, argb(textColor));
}

// The expected names are listed in the order in which the buttons appear, and statusButtons
// compares the lists as they are, so swapping two buttons on the page fails a row just as a
// missing one does.
void BookingDetailPageTest::statusButtons_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QStringList>("buttons");

    const QStringList open{u"checkInButton"_s, u"noShowButton"_s,  u"cancelButton"_s,
                           u"editButton"_s,    u"regCardButton"_s, u"backButton"_s};
    QTest::newRow("confirmed") << "Confirmed" << kManage << open;
    QTest::newRow("pending") << "Confirmation Pending" << kManage << open;
    QTest::newRow("in house") << "Operational" << kManage
                              << QStringList{u"checkOutButton"_s, u"editButton"_s,
                                             u"regCardButton"_s, u"backButton"_s};
    const QStringList ended{u"restoreButton"_s, u"editButton"_s, u"regCardButton"_s,
                            u"backButton"_s};
    QTest::newRow("cancelled") << "Cancelled" << kManage << ended;
    QTest::newRow("no show") << "No Show" << kManage << ended;
    QTest::newRow("completed") << "Completed" << kManage
                               << QStringList{u"editButton"_s, u"regCardButton"_s, u"backButton"_s};
    // A status the page has no rule for offers no status change, just as "Completed" does, but the
    // booking can still be edited and its card printed.
    QTest::newRow("unknown status")
        << "Archived" << kManage
        << QStringList{u"editButton"_s, u"regCardButton"_s, u"backButton"_s};
    // Without the manage permission even a confirmed booking keeps only the two buttons that
    // change nothing.
    QTest::newRow("without manage") << "Confirmed" << QStringList{u"pms.bookings.view"_s}
                                    << QStringList{u"regCardButton"_s, u"backButton"_s};
}

void BookingDetailPageTest::statusButtons()
{
    QFETCH(QString, status);
    QFETCH(QStringList, permissions);
    QFETCH(QStringList, buttons);
    json::object booking = sampleBooking();
    booking["booking_status"] = toJson(status);
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(booking));
    desk.openLoaded(permissions);

    QStringList shown;
    // findChildren also returns hidden widgets, so a button that is not allowed must not be
    // created at all; hiding it would not pass.
    for (auto *b : desk.find(u"detailActions"_s)->findChildren<WebButton *>())
        shown << b->objectName();
    QCOMPARE(shown, buttons);

    // The charge and invoice controls follow the permission alone. Their presence is expected for
    // each status in the table, cancelled and completed included, as long as no invoice exists.
    const bool manage = permissions.contains(u"pms.bookings.manage"_s);
    QCOMPARE(desk.button(u"addChargeButton"_s) != nullptr, manage);
    QCOMPARE(desk.button(u"createInvoiceButton"_s) != nullptr, manage);
    QCOMPARE(!desk.find(u"chargesTable"_s)->findChildren<WebButton *>(u"deleteCharge"_s).isEmpty(),
             manage);
}

// Once an invoice id is present the charges are frozen, even for someone with the manage
// permission: no add button, no delete column, and the invoice button shows the number instead of
// offering to create one.
void BookingDetailPageTest::invoicedBookingIsReadOnly()
{
    json::object booking = sampleBooking();
    booking["paloraquenta_invoice_id"] = "INV-9";
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(booking));
    desk.openLoaded();

    WebButton *invoice = desk.button(u"invoiceButton"_s);
    QVERIFY(invoice);
    QCOMPARE(invoice->label(), u"Invoice #INV-9"_s);
    // The button is enabled and gets clicked on purpose; the request count at the end still
    // expects just the first load.
    QVERIFY(invoice->isEnabled());
    QTest::mouseClick(invoice, Qt::LeftButton);
    QVERIFY(!desk.button(u"createInvoiceButton"_s));
    QVERIFY(!desk.button(u"addChargeButton"_s));
    QCOMPARE(desk.charges()->columns().size(), 4);
    QVERIFY(desk.find(u"chargesTable"_s)->findChildren<WebButton *>(u"deleteCharge"_s).isEmpty());
    QVERIFY(desk.find(u"grandTotal"_s));
    QCOMPARE(desk.server.requests().size(), 1);
}

void BookingDetailPageTest::timelineEntries()
{
    json::object booking = sampleBooking();
    // The two entries cover the edges of the change label: empty old and new values give no label,
    // while a missing old value with a new one leaves the left side of the arrow blank, " →
    // Operational". The dot's colour depends on the type of event.
    booking["timeline"] = parsed(R"([
        {"event_type": "note", "created_at": "x", "description": "A", "old_value": "",
         "new_value": ""},
        {"event_type": "status_change", "created_at": "y", "description": "B",
         "new_value": "Operational"}])");
    // Only the list is emptied, while "charges_total" still says 160000. The total line has to
    // vanish all the same, so it depends on there being charges, not on the sum.
    booking["charges"] = json::array();
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(booking));
    desk.openLoaded();

    const auto entries = desk.find(u"timelineCard"_s)->findChildren<QWidget *>(u"timelineEntry"_s);
    QCOMPARE(entries.size(), 2);
    QVERIFY(!entries[0]->findChild<QLabel *>(u"timelineChange"_s));
    QCOMPARE(
        entries[0]->findChild<QLabel *>(u"timelineDot"_s)->property("dotColor").value<QColor>(),
        argb(0xFF00A0FD));
    QCOMPARE(entries[1]->findChild<QLabel *>(u"timelineChange"_s)->text(), u" → Operational"_s);
    QCOMPARE(
        entries[1]->findChild<QLabel *>(u"timelineDot"_s)->property("dotColor").value<QColor>(),
        argb(0xFFFD7E14));
    QVERIFY(!desk.find(u"noTimeline"_s));
    QCOMPARE(desk.charges()->rowCount(), 0);
    QVERIFY(!desk.find(u"chargesTotal"_s));

    // The placeholder needs a page that loads a booking without events, so a second Desk with a
    // server of its own is built.
    booking["timeline"] = json::array();
    Desk empty;
    empty.server.on("GET", kDetail, detailReply(booking));
    empty.openLoaded();
    QCOMPARE(empty.find<QLabel>(u"noTimeline"_s)->text(), u"No timeline events recorded."_s);
}

void BookingDetailPageTest::loadFailureReplacesBody()
{
    Desk desk;
    desk.server.on("GET", kDetail, Reply::fail(u"Không tìm thấy booking"_s, 404));
    desk.open();
    // Existence is not enough, since the label may be there and hidden before the failure; it has
    // to be visible.
    QTRY_VERIFY(desk.find<QLabel>(u"loadError"_s) &&
                desk.find<QLabel>(u"loadError"_s)->isVisible());
    QCOMPARE(desk.find<QLabel>(u"loadError"_s)->text(), u"Không tìm thấy booking"_s);
    QVERIFY(!desk.find(u"detailBody"_s));
    // The progress bar is hidden rather than deleted when loading ends, hence the check on
    // visibility and not on null.
    QVERIFY(!desk.find<QProgressBar>(u"loading"_s)->isVisible());
    // The page can still be left.
    QTest::mouseClick(desk.find<QToolButton>(u"appBarBack"_s), Qt::LeftButton);
    QTRY_VERIFY(desk.closing->closed);
    QCOMPARE(desk.closing->result, QVariant(false));
}

void BookingDetailPageTest::twoColumnsFromBreakpoint()
{
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    desk.openLoaded();
    QWidget *cards = desk.find(u"detailCards"_s);
    // Brings the cards area, not the window, to the wanted width, by changing the window by the
    // difference. If the window is 1300 wide and the cards 1240, asking for 899 resizes the window
    // to 959. The layout may settle differently after a resize, so it tries up to four times and
    // reports whether the width was met exactly.
    auto place = [&](int cardsWidth) {
        for (int round = 0; round < 4 && cards->width() != cardsWidth; ++round) {
            desk.stack.resize(desk.stack.width() + cardsWidth - cards->width(), 900);
            QTest::qWait(0);
            QApplication::processEvents();
        }
        return cards->width() == cardsWidth;
    };
    QWidget *guest = desk.find(u"guestCard"_s);
    QWidget *timeline = desk.find(u"timelineCard"_s);
    // Positions are mapped into the cards area because the two cards may have different parents,
    // which makes their own x and y no basis for comparison.
    auto topLeft = [cards](QWidget *w) { return w->mapTo(cards, QPoint(0, 0)); };

    // One pixel below the breakpoint: the guest card starts at or below the lower edge of the
    // timeline, with the same left edge. At 900 it must stand to the right of it.
    QVERIFY(place(899));
    QTRY_VERIFY(topLeft(guest).y() > topLeft(timeline).y() + timeline->height() - 1);
    QCOMPARE(topLeft(guest).x(), topLeft(timeline).x());

    QVERIFY(place(900));
    QTRY_VERIFY(topLeft(guest).x() > topLeft(timeline).x() + timeline->width() - 1);
    // Both columns start at the same height. The width check after this allows the guest card to
    // be up to 16 pixels off five sevenths of the timeline: for a timeline of 511 the exact value
    // is 365, and 350 to 380 passes.
    QCOMPARE(topLeft(guest).y(), topLeft(desk.find(u"bookingInfoCard"_s)).y());
    // Seven parts to five.
    QVERIFY(qAbs(timeline->width() * 5 - guest->width() * 7) < 7 * 16);
}

// The sent column is the exact text of the request body, so the order of the keys and the form of
// the numbers, 2.0 rather than 2, are part of what is checked.
void BookingDetailPageTest::addChargeSendsBodyAndReloads_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("byEnter");

    QTest::newRow("plain")
        << "2"
        << "150000"
        << R"({"hotel_id":3,"description":"Xe đưa đón","qty":2.0,"rate":150000.0})" << false;
    // Enter in a field adds, as "Thêm" does; it never cancels.
    QTest::newRow("decimal quantity, blanks, Enter")
        << " 1.5 "
        << "  20000 "
        << R"({"hotel_id":3,"description":"Xe đưa đón","qty":1.5,"rate":20000.0})" << true;
    // Input that is not a number does not block the request: the quantity falls back to 1 and the
    // price to 0.
    QTest::newRow("unreadable numbers")
        << "abc"
        << "n/a"
        << R"({"hotel_id":3,"description":"Xe đưa đón","qty":1.0,"rate":0.0})" << false;
    // Prices are money: grouped digits and a decimal comma read as staff write them.
    QTest::newRow("grouped price")
        << "1"
        << "150.000"
        << R"({"hotel_id":3,"description":"Xe đưa đón","qty":1.0,"rate":150000.0})" << false;
    QTest::newRow("decimal comma price")
        << "1"
        << "12,5"
        << R"({"hotel_id":3,"description":"Xe đưa đón","qty":1.0,"rate":12.5})" << false;
    QTest::newRow("comma quantity")
        << "1,5"
        << "10"
        << R"({"hotel_id":3,"description":"Xe đưa đón","qty":1.0,"rate":10.0})" << false;
}

void BookingDetailPageTest::addChargeSendsBodyAndReloads()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, sent);
    QFETCH(bool, byEnter);
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    // Without categories there is nothing to pick, so the dialog opens without the service list.
    desk.server.on("GET", kCatalog, Reply::ok(parsed(R"({"categories": [], "currency": "USD"})")));
    desk.server.on("POST", kCharges, Reply::ok(json::object{{"id", 9}}));
    desk.openLoaded();

    clickButton(desk.page, u"addChargeButton"_s);
    QTRY_VERIFY(modal<BookingDetailChargeDialog>());
    auto *dialog = modal<BookingDetailChargeDialog>();
    QVERIFY(!dialog->findChild<QComboBox *>(u"chargeService"_s));
    QCOMPARE(dialog->findChild<QLineEdit *>(u"chargeQuantity"_s)->text(), u"1"_s);
    // The blanks around the text are typed on purpose; the expected bodies have it trimmed.
    typeKeys(dialog->findChild<QLineEdit *>(u"chargeDescription"_s), u"  Xe đưa đón "_s);
    auto *qty = dialog->findChild<QLineEdit *>(u"chargeQuantity"_s);
    // The field starts out with "1", so without selecting it first a typed 2 would be added to
    // that text instead of replacing it.
    qty->selectAll();
    QTest::keyClicks(qty, quantity);
    QTest::keyClicks(dialog->findChild<QLineEdit *>(u"chargePrice"_s), price);
    if (byEnter)
        QTest::keyClick(qty, Qt::Key_Return);
    else
        clickButton(dialog, u"chargeAdd"_s);

    QTRY_COMPARE(desk.server.requestsTo("POST", kCharges).size(), 1);
    QCOMPARE(testjson::text(*desk.server.requestsTo("POST", kCharges).first().json), sent);
    // A charge that was accepted makes the page fetch the booking again, so its totals come from
    // the server. The wait for the button that follows makes sure the page is no longer busy
    // before it is left.
    QTRY_COMPARE(desk.loads(), 2);
    QTRY_VERIFY(desk.button(u"addChargeButton"_s)->isEnabled());
    clickButton(desk.page, u"backButton"_s);
    QTRY_VERIFY(desk.closing->closed);
    // True tells whoever opened the page that the booking changed, so that it can refresh its own
    // view.
    QCOMPARE(desk.closing->result, QVariant(true));
}

void BookingDetailPageTest::chosenServiceFillsOnlyEmptyFields()
{
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    desk.server.on("GET", kCatalog, Reply::ok(parsed(R"({"categories": [
        {"name": "Ăn uống", "items": [{"id": 5, "name": "Bữa sáng", "price": 120000}]},
        {"name": "Trống"},
        {"name": "Xe", "items": [{"id": "6", "name": "Đưa đón", "price": 300000.5}]}]})")));
    desk.server.on("POST", kCharges, Reply::ok());
    desk.openLoaded();

    clickButton(desk.page, u"addChargeButton"_s);
    QTRY_VERIFY(modal<BookingDetailChargeDialog>());
    auto *dialog = modal<BookingDetailChargeDialog>();
    auto *services = dialog->findChild<QComboBox *>(u"chargeService"_s);
    QVERIFY(services);
    // Two items from three categories: the one without an "items" key adds nothing and does no
    // harm. Items of the others end up in one flat list.
    QCOMPARE(services->count(), 2);
    QCOMPARE(services->itemText(0), u"Bữa sáng — 120.000 ₫"_s);
    // The label rounds 300000.5 to 300.001, but choosing the item fills in the exact price, and
    // that is what gets sent.
    QCOMPARE(services->itemText(1), u"Đưa đón — 300.001 ₫"_s);

    typeKeys(dialog->findChild<QLineEdit *>(u"chargeDescription"_s), u"Đón sân bay"_s);
    // Escape on the open list closes the list only.
    services->setFocus();
    // Alt+Down opens the list of a combo box. Escape then goes to the popup, and the dialog
    // underneath must not take it as a wish to leave.
    QTest::keyClick(services, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(dialog->isVisible());
    QCOMPARE(modal<BookingDetailChargeDialog>(), dialog);
    choose(services, u"Đưa đón — 300.001 ₫"_s);
    // The typed description survives the choice, while the price, still empty, is filled from the
    // catalogue.
    QCOMPARE(dialog->findChild<QLineEdit *>(u"chargeDescription"_s)->text(), u"Đón sân bay"_s);
    QCOMPARE(dialog->findChild<QLineEdit *>(u"chargePrice"_s)->text(), u"300000.5"_s);
    clickButton(dialog, u"chargeAdd"_s);

    QTRY_COMPARE(desk.server.requestsTo("POST", kCharges).size(), 1);
    // The second item's id is the text "6" in the catalogue and goes out as the number 6. The
    // other tests leave the service out and expect no service_item_id key at all.
    QCOMPARE(
        testjson::text(*desk.server.requestsTo("POST", kCharges).first().json),
        uR"({"hotel_id":3,"service_item_id":6,"description":"Đón sân bay","qty":1.0,"rate":300000.5})"_s);
}

void BookingDetailPageTest::addChargeWithoutCatalogue()
{
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    desk.server.on("GET", kCatalog, Reply::fail(u"Lỗi"_s, 500));
    desk.openLoaded();

    clickButton(desk.page, u"addChargeButton"_s);
    QTRY_VERIFY(modal<BookingDetailChargeDialog>());
    auto *dialog = modal<BookingDetailChargeDialog>();
    // A failed catalogue costs only the list of services. The dialog opens without it, and no
    // notice appears, since a charge can still be typed by hand.
    QVERIFY(!dialog->findChild<QComboBox *>(u"chargeService"_s));
    QVERIFY(!currentSnack());
    clickButton(dialog, u"chargeCancel"_s);
    QTRY_VERIFY(!modal<BookingDetailChargeDialog>());
    QVERIFY(desk.button(u"addChargeButton"_s)->isEnabled());
    // Leaving is the page's next step: by then a charge sent on cancel would have had its answer.
    clickButton(desk.page, u"backButton"_s);
    QTRY_VERIFY(desk.closing->closed);
    // An empty list of requests proves little while something may still be on its way, so the
    // check waits until the client has no answer outstanding.
    QTRY_VERIFY(noAnswerOut(desk.api));
    QVERIFY(desk.server.requestsTo("POST", kCharges).isEmpty());
    QCOMPARE(desk.loads(), 1);
    QCOMPARE(desk.closing->result, QVariant(false));
}

void BookingDetailPageTest::chargeAsksBeforeDroppingWhatWasTyped_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape") << u"escape"_s;
    QTest::newRow("Hủy") << u"cancel"_s;
    QTest::newRow("a click beside the card") << u"beside"_s;
    QTest::newRow("the mouse's back button") << u"back"_s;
}

// Typed input is dropped only after a yes; an untouched dialog closes at once (above).
void BookingDetailPageTest::chargeAsksBeforeDroppingWhatWasTyped()
{
    QFETCH(QString, way);
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    desk.server.on("GET", kCatalog, Reply::ok(parsed(R"({"categories": []})")));
    desk.openLoaded();

    clickButton(desk.page, u"addChargeButton"_s);
    QTRY_VERIFY(modal<BookingDetailChargeDialog>());
    auto *dialog = modal<BookingDetailChargeDialog>();
    auto *description = dialog->findChild<QLineEdit *>(u"chargeDescription"_s);
    typeKeys(description, u"Giặt ủi"_s);
    // Point (4, 4) lies in the corner of the dialog window, outside the card drawn in it. The same
    // spot serves for the plain click and for the mouse's back button; only the button differs.
    const auto leave = [&] {
        if (way == u"escape"_s)
            QTest::keyClick(description, Qt::Key_Escape);
        else if (way == u"cancel"_s)
            clickButton(dialog, u"chargeCancel"_s);
        else
            QTest::mouseClick(dialog, way == u"back"_s ? Qt::BackButton : Qt::LeftButton, {},
                              QPoint(4, 4));
    };
    // Answers no first and yes second on the same dialog. After the no, the dialog and the typed
    // text must be untouched, so that the second attempt asks again.
    for (const bool drop : {false, true}) {
        leave();
        QDialog *question = nullptr;
        // The charge dialog is itself the active modal widget until the question opens, so the
        // object name is needed to tell the two apart.
        QTRY_VERIFY((question = qobject_cast<QDialog *>(QApplication::activeModalWidget())) &&
                    question->objectName() == u"confirmDialog"_s);
        // The answer is handed over from the event loop; the question is gone after it.
        const QPointer<QDialog> asked = question;
        clickButton(question, drop ? u"confirmYes"_s : u"confirmNo"_s);
        QTRY_VERIFY(!asked);
        if (!drop) {
            QCOMPARE(modal<BookingDetailChargeDialog>(), dialog);
            QCOMPARE(description->text(), u"Giặt ủi"_s);
        }
    }
    QTRY_VERIFY(!modal<BookingDetailChargeDialog>());
    QVERIFY(desk.server.requestsTo("POST", kCharges).isEmpty());
}

void BookingDetailPageTest::addChargeFailureKeepsBooking()
{
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    desk.server.on("GET", kCatalog, Reply::ok(parsed(R"({"categories": []})")));
    desk.server.on("POST", kCharges, Reply::fail(u"Mô tả là bắt buộc"_s));
    desk.openLoaded();

    clickButton(desk.page, u"addChargeButton"_s);
    QTRY_VERIFY(modal<BookingDetailChargeDialog>());
    // Clicked with an empty description: the dialog does not refuse it, and the message shown is
    // the server's own.
    clickButton(modal<BookingDetailChargeDialog>(), u"chargeAdd"_s);
    QTRY_COMPARE(noticeText(), u"Mô tả là bắt buộc"_s);
    QVERIFY(noticeIsError());
    QTRY_VERIFY(desk.button(u"addChargeButton"_s)->isEnabled());
    // A refused charge must not trigger a reload, and the flag handed back at the end stays false.
    QCOMPARE(desk.loads(), 1);
    QCOMPARE(desk.charges()->rowCount(), 2);
    QTest::keyClick(desk.page, Qt::Key_Escape);
    QTRY_VERIFY(desk.closing->closed);
    QCOMPARE(desk.closing->result, QVariant(false));
}

void BookingDetailPageTest::deleteChargeAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("fails");
    QTest::newRow("confirmed") << true << false;
    QTest::newRow("declined") << false << false;
    QTest::newRow("refused by server") << true << true;
}

void BookingDetailPageTest::deleteChargeAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(bool, fails);
    // Charge 8 is the second one in the sample, which is row 1 of the table; the click further
    // down has to delete by that id and not by row number.
    const QString path = kCharges + u"/8"_s;
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    desk.server.on("DELETE", path, fails ? Reply::fail(u"Đã xuất hoá đơn"_s) : Reply::ok());
    desk.openLoaded();

    QWidget *remove = desk.charges()->cellWidget(1, 4);
    QVERIFY(remove);
    // The expected name is its text for assistive technology, which a button showing just an icon
    // would otherwise lack.
    QCOMPARE(remove->accessibleName(), u"Xóa"_s);
    QTest::mouseClick(qobject_cast<QAbstractButton *>(remove), Qt::LeftButton);
    QTRY_VERIFY(modal<ConfirmDialog>());
    auto *dialog = modal<ConfirmDialog>();
    QCOMPARE(dialog->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Xóa phụ phí"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa \"Giặt ủi\" khỏi booking?"_s);
    QCOMPARE(dialog->findChild<QPushButton *>(u"confirmNo"_s)->text(), u"Hủy"_s);
    QCOMPARE(dialog->findChild<WebButton *>(u"confirmYes"_s)->label(), u"Xóa"_s);
    clickButton(dialog, yes ? u"confirmYes"_s : u"confirmNo"_s);
    QTRY_VERIFY(!modal<ConfirmDialog>());

    if (yes)
        QTRY_COMPARE(desk.server.requestsTo("DELETE", path).size(), 1);
    if (fails) {
        QTRY_COMPARE(noticeText(), u"Đã xuất hoá đơn"_s);
        QVERIFY(noticeIsError());
    }
    // Only a deletion that was both confirmed and accepted counts as a change: it gives the second
    // load and the true result. Declining and being refused both leave one load and false.
    const bool changed = yes && !fails;
    QTRY_COMPARE(desk.loads(), changed ? 2 : 1);
    // Waits for the delete button of the other charge, as it is locked while the page is busy.
    QTRY_VERIFY(desk.charges()->cellWidget(0, 4)->isEnabled());
    clickButton(desk.page, u"backButton"_s);
    QTRY_VERIFY(desk.closing->closed);
    QCOMPARE(desk.closing->result, QVariant(changed));
    // Counted once more after all answers are in, so that a request sent in spite of a no, or sent
    // twice, would be caught.
    QTRY_VERIFY(noAnswerOut(desk.api));
    QCOMPARE(desk.server.requestsTo("DELETE", path).size(), yes ? 1 : 0);
}

void BookingDetailPageTest::invoiceNeedsPaymentMode()
{
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    desk.openLoaded();

    clickButton(desk.page, u"createInvoiceButton"_s);
    QTRY_VERIFY(modal<BookingDetailInvoiceDialog>());
    auto *dialog = modal<BookingDetailInvoiceDialog>();
    auto *mode = dialog->findChild<QComboBox *>(u"invoiceMode"_s);
    QCOMPARE(mode->count(), 4);
    // Set before the failing attempt to show later that the refusal keeps what was entered.
    dialog->findChild<QCheckBox *>(u"invoiceMarkPaid"_s)->click();
    clickButton(dialog, u"invoiceCreate"_s);
    // The dialog stays with what was set; the list at fault takes the focus.
    QTRY_COMPARE(noticeText(), u"Vui lòng chọn phương thức thanh toán."_s);
    QVERIFY(noticeIsError());
    QCOMPARE(modal<BookingDetailInvoiceDialog>(), dialog);
    // The notice has to belong to the dialog; on the page it would lie behind the modal window.
    QCOMPARE(currentSnack()->parentWidget(), dialog);
    QTRY_COMPARE(dialog->focusWidget(), mode);
    QVERIFY(dialog->findChild<QCheckBox *>(u"invoiceMarkPaid"_s)->isChecked());
    QVERIFY(desk.server.requestsTo("POST", kInvoice).isEmpty());

    // Answered only from here on, since the first attempt must end in the dialog without any
    // request.
    desk.server.on("POST", kInvoice, Reply::ok(json::object{{"invoice_id", 7}}));
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    choose(mode, u"Thẻ"_s);
    // Enter on the list confirms the dialog, as the create button does.
    QTest::keyClick(mode, Qt::Key_Return);
    QTRY_COMPARE(desk.server.requestsTo("POST", kInvoice).size(), 1);
    QCOMPARE(testjson::text(*desk.server.requestsTo("POST", kInvoice).first().json),
             uR"({"hotel_id":3,"payment_mode":"card","mark_paid":true})"_s);
    QTRY_VERIFY(!modal<BookingDetailInvoiceDialog>());
}

void BookingDetailPageTest::invoiceCreatedAndChargesLocked()
{
    json::object invoiced = sampleBooking();
    // A number here and the text "INV-9" in invoicedBookingIsReadOnly: the page has to accept both
    // forms of the id.
    invoiced["paloraquenta_invoice_id"] = 7101;
    Desk desk;
    // Two answers for one path are served in turn: the first load gets the booking without an
    // invoice, the reload after creating one gets it with the number.
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    desk.server.on("GET", kDetail, detailReply(invoiced));
    desk.server.on("POST", kInvoice, Reply::ok(json::object{{"invoice_id", 7101}}));
    desk.openLoaded();

    clickButton(desk.page, u"createInvoiceButton"_s);
    QTRY_VERIFY(modal<BookingDetailInvoiceDialog>());
    auto *dialog = modal<BookingDetailInvoiceDialog>();
    choose(dialog->findChild<QComboBox *>(u"invoiceMode"_s), u"Thẻ"_s);
    dialog->findChild<QCheckBox *>(u"invoiceMarkPaid"_s)->click();
    clickButton(dialog, u"invoiceCreate"_s);

    QTRY_COMPARE(desk.server.requestsTo("POST", kInvoice).size(), 1);
    QCOMPARE(testjson::text(*desk.server.requestsTo("POST", kInvoice).first().json),
             uR"({"hotel_id":3,"payment_mode":"card","mark_paid":true})"_s);
    QTRY_COMPARE(noticeText(), u"Đã tạo hoá đơn #7101."_s);
    QVERIFY(!noticeIsError());
    QTRY_VERIFY(desk.button(u"invoiceButton"_s));
    QCOMPARE(desk.button(u"invoiceButton"_s)->label(), u"Invoice #7101"_s);
    QVERIFY(!desk.button(u"addChargeButton"_s));
    QCOMPARE(desk.charges()->columns().size(), 4);
    QTest::keyClick(desk.page, Qt::Key_Escape);
    QTRY_VERIFY(desk.closing->closed);
    QCOMPARE(desk.closing->result, QVariant(true));
}

// Two different failures lead to a notice: a file that cannot be written gets a prefix in front of
// the save error's text, while a refusal by the server is shown in the server's words.
void BookingDetailPageTest::registrationCardSaved_data()
{
    QTest::addColumn<bool>("serverFails");
    QTest::addColumn<QString>("saveFailure");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("error");

    QTest::newRow("saved") << false << QString()
                           << u"Đã lưu phiếu đăng ký vào /home/lan/Downloads/phieu-42.pdf"_s
                           << false;
    QTest::newRow("folder not writable")
        << false << u"Không ghi được /home/lan/Downloads/phieu-42.pdf"_s
        << u"Không lưu được file: Không ghi được /home/lan/Downloads/phieu-42.pdf"_s << true;
    QTest::newRow("server refuses") << true << QString() << u"Không có phiếu"_s << true;
}

void BookingDetailPageTest::registrationCardSaved()
{
    QFETCH(bool, serverFails);
    QFETCH(QString, saveFailure);
    QFETCH(QString, notice);
    QFETCH(bool, error);
    Desk desk;
    desk.saves->failure = saveFailure;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    // The file name comes from the Content-Disposition header. busyLocksActionsButNotEditOrBack
    // leaves the header out and gets "download.pdf".
    desk.server.on("GET", kCard,
                   serverFails ? Reply::fail(u"Không có phiếu"_s, 404)
                               : Reply::raw("%PDF-1.4 card", "application/pdf")
                                     .withHeader("Content-Disposition",
                                                 "attachment; filename=\"phieu-42.pdf\""));
    desk.openLoaded();

    clickButton(desk.page, u"regCardButton"_s);
    QTRY_COMPARE(noticeText(), notice);
    QCOMPARE(noticeIsError(), error);
    // A refusal by the server must not reach the save function at all; a failing save counts as
    // one call.
    QCOMPARE(desk.saves->calls, serverFails ? 0 : 1);
    if (!serverFails) {
        QCOMPARE(desk.saves->name, u"phieu-42.pdf"_s);
        QCOMPARE(desk.saves->bytes, QByteArray("%PDF-1.4 card"));
    }
    QTRY_VERIFY(desk.button(u"regCardButton"_s)->isEnabled());
    QVERIFY(desk.button(u"checkInButton"_s)->isEnabled());
    // Fetching the card changes nothing in the booking, so there is no reload and the page closes
    // with false.
    QCOMPARE(desk.loads(), 1);
    clickButton(desk.page, u"backButton"_s);
    QTRY_VERIFY(desk.closing->closed);
    QCOMPARE(desk.closing->result, QVariant(false));
}

void BookingDetailPageTest::busyLocksActionsButNotEditOrBack()
{
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    // The held answer keeps the page busy until release() is called, which leaves time to look at
    // the buttons in between.
    desk.server.on("GET", kCard, Reply::raw("x", "application/pdf").held());
    desk.openLoaded();

    clickButton(desk.page, u"regCardButton"_s);
    // Makes sure that the request has reached the server; without this wait the checks below might
    // run before or after the busy state.
    QTRY_COMPARE(desk.server.heldAnswers(), 1);
    for (const QString &locked :
         {u"checkInButton"_s, u"noShowButton"_s, u"cancelButton"_s, u"regCardButton"_s,
          u"addChargeButton"_s, u"createInvoiceButton"_s})
        QVERIFY2(!desk.button(locked)->isEnabled(), qPrintable(locked));
    QVERIFY(!desk.charges()->cellWidget(0, 4)->isEnabled());
    // Leaving and editing stay possible, so a slow answer cannot trap the user on the page.
    QVERIFY(desk.button(u"editButton"_s)->isEnabled());
    QVERIFY(desk.button(u"backButton"_s)->isEnabled());
    desk.server.release();
    QTRY_VERIFY(desk.button(u"checkInButton"_s)->isEnabled());
    QVERIFY(desk.charges()->cellWidget(0, 4)->isEnabled());
    QCOMPARE(desk.saves->name, u"download.pdf"_s);
}

void BookingDetailPageTest::statusActionReloads()
{
    json::object inHouse = sampleBooking();
    inHouse["booking_status"] = "Operational";
    json::object done = inHouse;
    done["booking_status"] = "Completed";
    Desk desk;
    // Served in order: the guest is in house on the first load and the booking is completed on the
    // reload.
    desk.server.on("GET", kDetail, detailReply(inHouse));
    desk.server.on("GET", kDetail, detailReply(done));
    desk.server.on("POST", kStatus, Reply::ok());
    desk.server.on("GET", u"/api/v1/pms/rooms/21"_s,
                   Reply::ok(parsed(R"({"room": {"id": 21, "cleaning_status": "dirty"}})")));
    desk.openLoaded();

    clickButton(desk.page, u"checkOutButton"_s);
    QTRY_VERIFY(modal<ConfirmDialog>());
    // The page is busy from the moment the question opens, not only once the request is sent, so a
    // second check-out cannot be started.
    QVERIFY(!desk.button(u"checkOutButton"_s)->isEnabled());
    clickButton(modal<ConfirmDialog>(), u"confirmYes"_s);
    QTRY_COMPARE(desk.loads(), 2);
    QCOMPARE(testjson::text(*desk.server.requestsTo("POST", kStatus).first().json),
             uR"({"hotel_id":3,"new_status":"Completed"})"_s);
    // The booking's room went to the action: its housekeeping state was read.
    QCOMPARE(desk.server.requestsTo("GET", u"/api/v1/pms/rooms/21"_s).size(), 1);
    // The completed status offers no check-out, so the button has to vanish, not just be disabled,
    // once the reloaded booking is drawn.
    QTRY_VERIFY(!desk.button(u"checkOutButton"_s));
    QVERIFY(desk.button(u"regCardButton"_s)->isEnabled());
    QTest::mouseClick(desk.find<QToolButton>(u"appBarBack"_s), Qt::LeftButton);
    QTRY_VERIFY(desk.closing->closed);
    QCOMPARE(desk.closing->result, QVariant(true));
}

void BookingDetailPageTest::failedStatusActionChangesNothing()
{
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    desk.server.on("POST", kStatus, Reply::fail(u"Phòng chưa sẵn sàng"_s));
    desk.openLoaded();

    clickButton(desk.page, u"checkInButton"_s);
    // Check-in sends its request without asking first, unlike check-out, so there is no dialog to
    // answer here.
    QTRY_COMPARE(noticeText(), u"Phòng chưa sẵn sàng"_s);
    QTRY_VERIFY(desk.button(u"checkInButton"_s)->isEnabled());
    QCOMPARE(desk.loads(), 1);
    // Closes through the stack rather than through a control on the page; the result must still be
    // the page's own flag.
    QVERIFY(desk.stack.closeTopmost());
    QTRY_VERIFY(desk.closing->closed);
    QCOMPARE(desk.closing->result, QVariant(false));
}

void BookingDetailPageTest::editLeftWithoutSaveChangesNothing()
{
    Desk desk;
    desk.server.on("GET", kDetail, detailReply(sampleBooking()));
    // The form's own data fails to load, which is enough: it can be opened and left again without
    // a booking form to fill in.
    desk.server.on("GET", u"/api/v1/pms/booking-form"_s, Reply::fail(u"Bảo trì"_s, 503));
    desk.openLoaded();

    clickButton(desk.page, u"editButton"_s);
    QTRY_VERIFY(qobject_cast<BookingFormPage *>(desk.stack.currentPage()));
    auto *form = qobject_cast<BookingFormPage *>(desk.stack.currentPage());
    QTRY_VERIFY(form->findChild<QLabel *>(u"loadError"_s));
    QTRY_COMPARE(form->findChild<QLabel *>(u"loadError"_s)->text(), u"Bảo trì"_s);
    clickButton(form, u"appBarBack"_s);
    // The very same page object returns to the top; it was covered, not rebuilt.
    QTRY_COMPARE(desk.stack.currentPage(), desk.page.data());
    clickButton(desk.page, u"backButton"_s);
    QTRY_VERIFY(desk.closing->closed);
    QCOMPARE(desk.closing->result, QVariant(false));
    // Nothing reloaded the detail on the way back.
    QTRY_VERIFY(noAnswerOut(desk.api));
    QCOMPARE(desk.loads(), 1);
}

void BookingDetailPageTest::closingHandsBackChangedFlag_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("escape key") << "escape";
    QTest::newRow("window-wide close") << "topmost";
    QTest::newRow("app bar arrow") << "arrow";
    QTest::newRow("back button") << "back";
}

// Each way of leaving is tried without and with a change before it, so a way that forgets the
// flag, or always says true, fails.
void BookingDetailPageTest::closingHandsBackChangedFlag()
{
    QFETCH(QString, how);
    for (const bool change : {false, true}) {
        // Each pass gets a Desk of its own, since the page can be closed only once and the count
        // of loads has to start from zero.
        Desk desk;
        desk.server.on("GET", kDetail, detailReply(sampleBooking()));
        desk.server.on("POST", kStatus, Reply::ok());
        desk.openLoaded();
        if (change) {
            clickButton(desk.page, u"checkInButton"_s);
            QTRY_COMPARE(desk.loads(), 2);
        }
        // Escape goes to a button inside the page rather than to the page itself, to show that the
        // key works wherever the focus is.
        if (how == u"escape")
            QTest::keyClick(desk.button(u"regCardButton"_s), Qt::Key_Escape);
        else if (how == u"topmost")
            QVERIFY(desk.stack.closeTopmost());
        else if (how == u"arrow")
            QTest::mouseClick(desk.find<QToolButton>(u"appBarBack"_s), Qt::LeftButton);
        else
            clickButton(desk.page, u"backButton"_s);
        QTRY_VERIFY(desk.closing->closed);
        QCOMPARE(desk.closing->result, QVariant(change));
        // Besides handing back its result the closed page has to be destroyed, which happens from
        // the event loop, hence the wait.
        QTRY_VERIFY(!desk.page);
    }
}

void BookingDetailPageTest::worksInsideDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("back button") << "back";
    QTest::newRow("escape key") << "escape";
}

// With no page stack around it, the page has to close the dialog that holds it. The changed flag
// has no way out here; all the dialog reports is Rejected.
void BookingDetailPageTest::worksInsideDialog()
{
    QFETCH(QString, how);
    TestServer server;
    server.on("GET", kDetail, detailReply(sampleBooking()));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return Desk::noRefresh(); });
    // Declared before the dialog so that it is destroyed after it: the layout makes the page a
    // child of the dialog, and the page uses the repository.
    PmsRepository repo(api);
    QDialog overlay;
    overlay.resize(1100, 820);
    // No save function is passed, so the page uses its default one; the test therefore never
    // clicks the registration card button.
    auto *page = new BookingDetailPage(repo, ModuleContext({}, kManage), 42);
    auto *box = new QVBoxLayout(&overlay);
    box->addWidget(page);
    QSignalSpy finished(&overlay, &QDialog::finished);
    // open() returns at once, whereas exec() would block here until the dialog closes.
    overlay.open();
    QTRY_VERIFY(page->findChild<QWidget *>(u"detailBody"_s));
    QWidget *cards = page->findChild<QWidget *>(u"detailCards"_s);
    QVERIFY(cards->width() >= BookingDetailPage::kTwoColumnsFrom);

    if (how == u"back")
        clickButton(page, u"backButton"_s);
    else
        QTest::keyClick(page->findChild<WebButton *>(u"regCardButton"_s), Qt::Key_Escape);
    // The signal must come exactly once; a page that closed the dialog twice over would be seen
    // here.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    QVERIFY(!overlay.isVisible());
}

// The test class is defined in a .cpp file, so the moc output has to be included after it; without
// that the slots and data functions would have no meta-object code to link against.
QTEST_MAIN(BookingDetailPageTest)
#include "booking_detail_page_test.moc"
