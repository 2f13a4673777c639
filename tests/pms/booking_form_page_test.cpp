/*
 * Tests the booking form page as a user meets it: opened on a page stack, filled by mouse and
 * keyboard, and answered by a scripted server. A Fixture ties client, repository, stack and page
 * together, and its Closing record tells when the form has left and with what result. A typical
 * test scripts its answers, opens the form, waits for formShown(), acts, and then compares the
 * widgets, the notice and the recorded requests. Answers marked held stay back until release(),
 * which lets a test look at the busy state or make an answer arrive late. Answers queued for one
 * route are dealt out in order, so the order of requests matters.
 */
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/form_guards.h"
#include "core/kit/web_button.h"
#include "modules/pms/bookings/booking_form_country_picker.h"
#include "modules/pms/bookings/booking_form_page.h"
#include "modules/pms/bookings/bookings_links.h"
#include "modules/pms/pms_repository.h"
#include "support/client_wait.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/type_keys.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString metaPath = u"/api/v1/pms/booking-form"_s;
const QString roomsPath = u"/api/v1/pms/rooms/available"_s;
// Also the stem of other routes: "/7" after it is one booking, read by GET and saved by PATCH, and
// "/ai-parse" is the assistant.
const QString bookingsPath = u"/api/v1/pms/bookings"_s;

// Dereferences the parse result without a check, so it is meant for literals known to be valid
// JSON.
json::value parsed(const char *text)
{
    return *parseJson(QByteArray(text));
}

// The three room types differ on purpose: Deluxe has status 1 and its price as a string, Suite has
// no status at all, and Closed has the string "0". The form offers the first two and leaves out
// the third.
json::value meta(const char *currency = "USD")
{
    json::value m = parsed(R"({
        "room_types": [
            {"id": 1, "name": "Deluxe", "status": 1, "base_price": "1250000"},
            {"id": 2, "name": "Suite", "base_price": 2000000},
            {"id": 3, "name": "Closed", "status": "0", "base_price": 100}],
        "rate_plans": [{"id": 4, "name": "BAR"}],
        "countries": ["Vietnam", "Japan", "France"]})");
    m.as_object()["currency"] = currency;
    return m;
}

// An edited booking: 1,000,000 over 3 nights, its room 305 no longer among the free ones.
const char *editedBooking = R"({"booking": {
    "guest_title": "Mrs", "guest_first_name": "Lan", "guest_last_name": "Trần",
    "guest_email": "lan@example.com", "guest_phone": "0905", "guest_country": "Vietnam",
    "nationality": "Japan", "date_of_birth": "1980-05-01", "passport_number": "B123",
    "guest_address": "Huế", "booking_source": "Hotels.com", "ota_booking_code": "HX9",
    "booking_status": "Confirmed", "room_type_id": 1, "room_id": 21, "room_number": "305",
    "checkin_date": "2026-10-02", "checkout_date": "2026-10-05", "adults": 2, "children": 1,
    "infants": 0, "total_amount": 1000000, "deposit": 250000.5, "discount": "12.125",
    "currency_iso": "JPY", "payment_type": "cash", "rate_plan_id": 4,
    "special_requests": "Tầng cao", "notes": "VIP"}, "currency": "JPY"})";

// Types as a keyboard would, letters outside ASCII included.
// The control Tab moves to from `w`.
QWidget *nextTab(QWidget *w)
{
    // The focus chain is a ring, so coming back to `w` ends the walk. Widgets that Tab would pass
    // over, being hidden, disabled or without a Tab focus policy, are skipped; null means that no
    // other control can take the focus.
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled())
            return n;
    return nullptr;
}

// Shared between the fixture and the coroutine that waits for the page, so it stays valid
// whichever of the two goes first.
struct Closing {
    // Needed beside the result, because a form left without saving yields an invalid QVariant, the
    // same as the value before anything has closed.
    bool closed = false;
    QVariant result;
};

// Runs detached and waits at co_await until the page leaves the stack. The shared pointer is taken
// by value so that the coroutine frame keeps the record alive. The result is stored before the
// flag, so a test that sees closed can read it.
QCoro::Task<> openAndRecord(PageStack *stack, QWidget *page, std::shared_ptr<Closing> closing)
{
    closing->result = co_await stack->push(page);
    closing->closed = true;
}

// One window, its hotel client and an opened form.
struct Fixture {
    // The client gets a fixed token and a refresh that reports failure. A plain widget goes in as
    // first page, so that the form has something to return to. The stack is really shown, since
    // the tests check visibility and focus and send mouse clicks.
    explicit Fixture(TestServer &server)
        : api(
              server.baseUrl(), [] { return u"tok"_s; }, [] { return noRefresh(); }),
          pms(api)
    {
        stack.setFirstPage(new QWidget);
        stack.resize(1100, 1400);
        stack.show();
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Returns as soon as the page is pushed, before its data has come, so tests wait for
    // formShown() or a filled list before they touch the fields. `page` is a bare pointer; once
    // the form has left, the tests read `closing` and the server instead.
    BookingFormPage *open(std::optional<qint64> id = {}, BookingFormPresets presets = {})
    {
        page = new BookingFormPage(pms, id, presets);
        runDetached(openAndRecord(&stack, page, closing));
        return page;
    }
    // Finds a child by object name and type. The result is null when the name is unknown, the type
    // differs or the form is not built yet.
    template<typename T = QLineEdit>
    T *field(const QString &name) const
    {
        return page->findChild<T *>(name);
    }
    QComboBox *list(const QString &name) const { return field<QComboBox>(name); }
    WebButton *button(const QString &name) const { return field<WebButton>(name); }
    // The scroll area exists only once the form is built; while loading, and after a failed load,
    // it is missing.
    bool formShown() const { return field<QWidget>(u"formScroll"_s) != nullptr; }

    // Replaces the text through key events rather than setText(), which would not emit textEdited.
    // An empty `text` just clears the field.
    void type(const QString &name, const QString &text) const
    {
        QLineEdit *edit = field(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        if (!text.isEmpty())
            typeKeys(edit, text);
    }
    // Moves through the list with the keyboard, as a person does, to the entry `text`.
    void choose(const QString &name, const QString &text) const
    {
        QComboBox *combo = list(name);
        const int target = combo->findText(text);
        QVERIFY2(target >= 0, qPrintable(text));
        // Moves one entry per key press, so the entries passed on the way are chosen for a moment
        // too. Going from the placeholder to Suite passes Deluxe, and the form sees both changes;
        // tests that count room requests have to allow for that.
        while (combo->currentIndex() != target) {
            combo = list(name);
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    void click(const QString &name) const
    {
        QWidget *w = field<QWidget>(name);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    QDialog *openPicker(const QString &dateField) const
    {
        click(dateField);
        QDialog *dialog = nullptr;
        // QTRY_VERIFY leaves its function with a plain return, which does not compile where a
        // pointer must be returned. The lambda takes that return; on a timeout the dialog stays
        // null and the callers check for it.
        [&] { QTRY_VERIFY((dialog = page->findChild<QDialog *>(u"datePicker"_s))); }();
        return dialog;
    }
    void pickDate(const QString &dateField, QDate date) const
    {
        QDialog *dialog = openPicker(dateField);
        QVERIFY(dialog);
        dialog->findChild<QCalendarWidget *>()->setSelectedDate(date);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        // Waits until the dialog object is gone and not merely hidden, or the next openPicker()
        // could find the old one by its name.
        QTRY_COMPARE(page->findChildren<QDialog *>(u"datePicker"_s).size(), 0);
    }
    // An absent list gives no entries rather than a crash, so a test can wait on this straight
    // after open(), while the form is still loading.
    QStringList entries(const QString &name) const
    {
        QStringList out;
        if (!list(name))
            return out;
        for (int i = 0; i < list(name)->count(); ++i)
            out << list(name)->itemText(i);
        return out;
    }

    // The order of these members matters. They are destroyed from the bottom up, so the stack with
    // its pages goes before the repository and the client that the pages work with.
    ApiClient api;
    PmsRepository pms;
    PageStack stack;
    BookingFormPage *page = nullptr;
    std::shared_ptr<Closing> closing = std::make_shared<Closing>();
};

// Three nights, 2 to 5 October, and no room type. With Deluxe at 1250000 a night the total comes
// to 3750000.
const BookingFormPresets october{.checkin = u"2026-10-02"_s, .checkout = u"2026-10-05"_s};

// `changed` stays empty while the form is open, then holds what openForm yields. The optional thus
// tells three states apart: still open, left without a change, and saved.
QCoro::Task<> openThrough(QWidget *from, PmsRepository *repo, bookings_links::FormOpening opening,
                          std::shared_ptr<std::optional<bool>> changed)
{
    *changed = co_await bookings_links::openForm(from, repo, std::move(opening));
}

} // namespace

// Lets a FormOpening be stored in a column of a test table and fetched back. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(bookings_links::FormOpening)

class BookingFormPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, while cleanup() runs after each test and each data row.
    // leavingWithoutSave() expects an empty notice, so a notice left over from an earlier row
    // would make it fail.
    void initTestCase() { installFormGuards(); }
    void cleanup() { hideSnack(); }
    // Qt Test calls a _data function before the test of the same name and then runs that test once
    // per row. Rows share no state, as the server and the fixture are local to the test body.
    void openingsSetUpTheForm_data();
    void openingsSetUpTheForm();
    void newBookingStartsWithDefaults_data();
    void newBookingStartsWithDefaults();
    void loadFailureShowsMessage();
    void checksInOrder_data();
    void checksInOrder();
    void createSendsBodyAndClosesTrue_data();
    void createSendsBodyAndClosesTrue();
    void editKeepsLoadedMoneyAndSendsPatch();
    void editKeepsAStoredChoiceTheListsLost();
    void editRecomputesOnlyWhenDateChanges();
    void priceRule();
    void groupedAmounts_data();
    void groupedAmounts();
    void staleRoomsAnswerDropped();
    void roomsFailureKeepsOffer();
    void datePickerRanges_data();
    void datePickerRanges();
    void checkoutFollowsCheckin();
    void datePickerOpensFromKeyboard_data();
    void datePickerOpensFromKeyboard();
    void typedDateCountsLikeAPick();
    void saveFailureKeepsForm();
    void unreadableCreateAnswerLeavesOnce_data();
    void unreadableCreateAnswerLeavesOnce();
    void leavingWithoutSave_data();
    void leavingWithoutSave();
    void leavingWithChangesAsks_data();
    void leavingWithChangesAsks();
    void listsKeepWhatWasChosen();
    void countryPicker();
    void assistantCopiesAnswer();
    void assistantNeedsText();
};

void BookingFormPageTest::openingsSetUpTheForm_data()
{
    using bookings_links::FormOpening;
    QTest::addColumn<FormOpening>("opening");
    QTest::addColumn<QString>("checkin");
    QTest::addColumn<QString>("checkout");
    QTest::addColumn<QString>("roomType");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<bool>("changed");
    const QDate today = localToday();
    // Without a room type there is no price to take, so the price is empty and the total 0. The
    // stay defaults to one night from today.
    QTest::newRow("new booking") << FormOpening::newBooking() << isoDate(today)
                                 << isoDate(today.addDays(1)) << u"-- Chọn hạng phòng --"_s
                                 << u"Tự động gán phòng"_s << QString() << u"0"_s << QString()
                                 << u"cancelButton"_s << false;
    // The checkout is worked out from the night and has to cross into the next year. One night of
    // room type 1 costs 1250000, which is both price and total; room id 11 shows as "101".
    QTest::newRow("a room's last night of the year")
        << FormOpening::roomNight(1, 11, QDate(2026, 12, 31)) << u"2026-12-31"_s << u"2027-01-01"_s
        << u"Deluxe"_s << u"101"_s << u"1250000"_s << u"1250000"_s << QString() << u"cancelButton"_s
        << false;
    // 1000000 over 3 nights shows as 333333 a night. Room 305 is not in the list of free rooms,
    // yet has to appear. This row leaves by saving, so the opener must report a change.
    QTest::newRow("a booking to edit")
        << FormOpening::edit(7) << u"2026-10-02"_s << u"2026-10-05"_s << u"Deluxe"_s << u"305"_s
        << u"333333"_s << u"1000000"_s << u"Lan"_s << u"saveButton"_s << true;
}

// Each screen's way into the form (the list's new booking, the calendar's free night of a room,
// a booking to edit) and what the opener yields when the form leaves.
void BookingFormPageTest::openingsSetUpTheForm()
{
    QFETCH(bookings_links::FormOpening, opening);
    QFETCH(QString, checkin);
    QFETCH(QString, checkout);
    QFETCH(QString, roomType);
    QFETCH(QString, room);
    QFETCH(QString, price);
    QFETCH(QString, total);
    QFETCH(QString, firstName);
    QFETCH(QString, leaveBy);
    QFETCH(bool, changed);
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", bookingsPath + u"/7"_s, Reply::ok(parsed(editedBooking)));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[{"id":11,"room_number":"101"},
                                            {"id":22,"room_number":"306"}]})")));
    server.on("PATCH", bookingsPath + u"/7"_s, Reply::ok(json::object{}));
    Fixture f(server);
    auto yielded = std::make_shared<std::optional<bool>>();
    // The opener is handed a widget of the stack and builds the page itself, so the fixture's
    // open() is not used here.
    runDetached(openThrough(f.stack.firstPage(), &f.pms, opening, yielded));
    // The cast gives null as long as the plain first page is still the current one, which makes
    // this a wait for the form to arrive. It also gives the fixture its page, without which
    // field() and click() could not work.
    QTRY_VERIFY((f.page = qobject_cast<BookingFormPage *>(f.stack.currentPage())));
    QTRY_VERIFY(f.formShown());

    // Checked with a wait, as the free rooms come by a request of their own, possibly after the
    // form is already shown.
    QTRY_COMPARE(f.list(u"room"_s)->currentText(), room);
    QCOMPARE(f.field(u"checkin"_s)->text(), checkin);
    QCOMPARE(f.field(u"checkout"_s)->text(), checkout);
    QCOMPARE(f.list(u"roomType"_s)->currentText(), roomType);
    QCOMPARE(f.field(u"price"_s)->text(), price);
    QCOMPARE(f.field(u"total"_s)->text(), total);
    QCOMPARE(f.field(u"firstName"_s)->text(), firstName);
    QCOMPARE(server.requestsTo("GET", bookingsPath + u"/7"_s).size(), opening.bookingId ? 1 : 0);

    f.click(leaveBy);
    QTRY_VERIFY(yielded->has_value());
    // The first star goes through the shared pointer, the second through the optional, known to be
    // filled by the wait above.
    QCOMPARE(**yielded, changed);
    QCOMPARE(server.requestsTo("PATCH", bookingsPath + u"/7"_s).size(), changed ? 1 : 0);
}

// A new booking takes USD over from the hotel but starts in VND when the hotel uses JPY or names
// no currency. An edited booking in JPY still shows JPY, as editKeepsLoadedMoneyAndSendsPatch()
// checks.
void BookingFormPageTest::newBookingStartsWithDefaults_data()
{
    QTest::addColumn<QString>("hotelCurrency");
    QTest::addColumn<QString>("currency");
    QTest::newRow("hotel in USD") << u"USD"_s << u"USD"_s;
    QTest::newRow("hotel in JPY") << u"JPY"_s << u"VND"_s;
    QTest::newRow("no currency") << QString() << u"VND"_s;
}

void BookingFormPageTest::newBookingStartsWithDefaults()
{
    QFETCH(QString, hotelCurrency);
    QFETCH(QString, currency);
    TestServer server;
    json::value m = meta();
    m.as_object()["currency"] = toJson(hotelCurrency);
    server.on("GET", metaPath, Reply::ok(m));
    Fixture f(server);
    f.open();
    QTRY_VERIFY(f.formShown());

    const QDate today = localToday();
    QCOMPARE(f.field(u"checkin"_s)->text(), isoDate(today));
    QCOMPARE(f.field(u"checkout"_s)->text(), isoDate(today.addDays(1)));
    QCOMPARE(f.field<QLabel>(u"nights"_s)->text(), u"1 đêm"_s);
    // Closed is missing because its status is "0"; Suite is offered although it has no status.
    QCOMPARE(f.entries(u"roomType"_s),
             QStringList({u"-- Chọn hạng phòng --"_s, u"Deluxe"_s, u"Suite"_s}));
    QCOMPARE(f.list(u"roomType"_s)->currentIndex(), 0);
    QCOMPARE(f.entries(u"room"_s), QStringList{u"Tự động gán phòng"_s});
    QCOMPARE(f.field(u"total"_s)->text(), u"0"_s);
    QCOMPARE(f.list(u"currency"_s)->currentText(), currency);
    QCOMPARE(f.list(u"currency"_s)->count(), 3);
    // An edited booking with the source "Hotels.com" has 16 entries, one more, for the stored
    // value that these 15 do not include.
    QCOMPARE(f.list(u"source"_s)->count(), 15);
    QCOMPARE(f.list(u"source"_s)->currentText(), u"Trực tiếp"_s);
    QCOMPARE(f.list(u"title"_s)->currentText(), u"Ông"_s);
    // The assistant's text box belongs to new bookings; the editing tests check that it is absent
    // there.
    QVERIFY(f.field<QWidget>(u"aiDescription"_s));
    QVERIFY(f.field(u"firstName"_s)->isVisible());
    QVERIFY(f.field(u"total"_s)->isVisible());
    // These three hops fix the Tab order where it could go wrong: from one field to the next in
    // the same row, and from the checkout date straight to the number of adults.
    QCOMPARE(nextTab(f.field(u"lastName"_s)), f.field(u"email"_s));
    QCOMPARE(nextTab(f.list(u"title"_s)), f.field(u"firstName"_s));
    QCOMPARE(nextTab(f.field(u"checkout"_s)), f.field(u"adults"_s));
    QCOMPARE(server.requests().size(), 1); // no room type: no rooms asked

    // Not a check: with this variable set, the run also saves a picture of the form for someone to
    // look at.
    if (qEnvironmentVariableIsSet("BOOKING_FORM_SHOT")) {
        f.type(u"firstName"_s, u"An"_s);
        f.stack.grab().save(u"/tmp/booking_form.png"_s);
    }
}

// The form needs both the lists and the booking. Here the lists arrive and the booking does not,
// and that is enough for the server's message to take the place of the form.
void BookingFormPageTest::loadFailureShowsMessage()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", bookingsPath + u"/9"_s, Reply::fail(u"Không tìm thấy đặt phòng"_s, 404));
    Fixture f(server);
    f.open(9);
    QTRY_COMPARE(f.field<QLabel>(u"loadError"_s)->text(), u"Không tìm thấy đặt phòng"_s);
    QVERIFY(f.field<QLabel>(u"loadError"_s)->isVisible());
    QVERIFY(!f.formShown());
    QCOMPARE(server.requests().size(), 2);
}

// The rows pin the order of the checks: names, then room type, then nights. The first row breaks
// all three rules and must report the names; the third breaks two and must report the room type. A
// last name of spaces counts as missing, and an unreadable checkout counts as no night.
void BookingFormPageTest::checksInOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("chooseType");
    QTest::addColumn<QString>("checkout");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fault"); // the field that takes the focus
    const QString names = u"Vui lòng nhập Tên và Họ của khách."_s;
    const QString type = u"Vui lòng chọn hạng phòng."_s;
    const QString nights = u"Ngày trả phòng phải sau ngày nhận phòng."_s;
    QTest::newRow("everything missing: names first")
        << QString() << QString() << false << u"2026-10-02"_s << names << u"firstName"_s;
    QTest::newRow("blank last name")
        << u"An"_s << u"   "_s << true << u"2026-10-05"_s << names << u"lastName"_s;
    QTest::newRow("no room type, no night: room type first")
        << u"An"_s << u"Ng"_s << false << u"2026-10-02"_s << type << u"roomType"_s;
    QTest::newRow("same day") << u"An"_s << u"Ng"_s << true << u"2026-10-02"_s << nights
                              << u"checkout"_s;
    QTest::newRow("unreadable checkout")
        << u"An"_s << u"Ng"_s << true << u"2026-13-40"_s << nights << u"checkout"_s;
}

void BookingFormPageTest::checksInOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, chooseType);
    QFETCH(QString, checkout);
    QFETCH(QString, message);
    QFETCH(QString, fault);
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath, Reply::ok(json::object{{"rooms", json::array{}}}));
    Fixture f(server);
    // The checkout goes in as a preset because the date picker could not set up this case: picking
    // the check-in day as checkout moves it on to the next day, as checkoutFollowsCheckin() shows.
    f.open({}, {.checkin = u"2026-10-02"_s, .checkout = checkout});
    QTRY_VERIFY(f.formShown());
    f.type(u"firstName"_s, first);
    f.type(u"lastName"_s, last);
    if (chooseType)
        f.choose(u"roomType"_s, u"Suite"_s);
    f.click(u"saveButton"_s);
    QTRY_COMPARE(noticeText(), message);
    QVERIFY(noticeIsError());
    // Asks the window for its focus widget instead of the application, which works even when the
    // test window is not the active one.
    QTRY_COMPARE(f.page->window()->focusWidget(), f.field<QWidget>(fault));
    // Enter in a field checks as "Lưu" does.
    hideSnack();
    // The first notice has been hidden, so the same message can only come from the Enter key.
    QTest::keyClick(f.field<QWidget>(u"firstName"_s), Qt::Key_Return);
    QTRY_COMPARE(noticeText(), message);
    QVERIFY(server.requestsTo("POST", bookingsPath).isEmpty());
    QVERIFY(!f.closing->closed);
}

// A warning in the server's answer does not make the save a failure; its text is put after the
// usual notice.
void BookingFormPageTest::createSendsBodyAndClosesTrue_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("notice");
    QTest::newRow("plain") << QByteArray(R"({"booking_id":55})") << u"Đã tạo đặt phòng #55."_s;
    QTest::newRow("with warning") << QByteArray(R"({"booking_id":55,"warning":"Phòng chưa dọn"})")
                                  << u"Đã tạo đặt phòng #55. Phòng chưa dọn"_s;
}

// Fills the form with input that needs tidying, saves it, and compares the whole request as text.
// That covers the order of the keys, the nulls and the way numbers are written, so a new or moved
// field shows up here.
void BookingFormPageTest::createSendsBodyAndClosesTrue()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, notice);
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[{"id":11,"room_number":"101"}]})")));
    // Held back so that the busy button can be looked at while the save is under way.
    server.on("POST", bookingsPath, Reply::ok(*parseJson(answer)).held());
    Fixture f(server);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());

    f.choose(u"title"_s, u"Bà"_s);
    f.type(u"firstName"_s, u" An "_s);
    f.type(u"lastName"_s, u"Nguyễn"_s);
    f.type(u"email"_s, u" an@example.com"_s);
    // Not a full name from the list of countries, but free text is allowed and is sent as typed.
    f.type(u"country"_s, u"Viet"_s);
    f.choose(u"source"_s, u"Agoda"_s);
    f.choose(u"roomType"_s, u"Deluxe"_s);
    QTRY_COMPARE(f.entries(u"room"_s), QStringList({u"Tự động gán phòng"_s, u"101"_s}));
    f.choose(u"room"_s, u"101"_s);
    // Not a number, so the request falls back to 1 adult. The cleared discount further down is
    // sent as 0.0 in the same way.
    f.type(u"adults"_s, u"hai"_s);
    f.type(u"deposit"_s, u"150.000"_s);
    f.type(u"discount"_s, QString());
    // Special requests keep their outer spaces in the request, unlike the names and the email,
    // which are trimmed.
    typeKeys(f.field<QPlainTextEdit>(u"specialRequests"_s), u" Tầng cao "_s);
    // The price comes from the room type, and 1250000 over the three nights makes the total of
    // 3750000.
    QCOMPARE(f.field(u"price"_s)->text(), u"1250000"_s);
    QCOMPARE(f.field(u"total"_s)->text(), u"3750000"_s);

    f.click(u"saveButton"_s);
    // A held answer means that the request has reached the server, so the form must be in its
    // saving state from here until release().
    QTRY_COMPARE(server.heldAnswers(), 1);
    QVERIFY(f.button(u"saveButton"_s)->isBusy());
    QCOMPARE(f.button(u"saveButton"_s)->text(), u"Đang lưu…"_s);
    QVERIFY(!f.button(u"saveButton"_s)->isEnabled());
    QVERIFY(!f.button(u"cancelButton"_s)->isEnabled());
    server.release();
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result, QVariant(true));
    QCOMPARE(noticeText(), notice);
    QVERIFY(!noticeIsError());

    const auto posts = server.requestsTo("POST", bookingsPath);
    QCOMPARE(posts.size(), 1);
    // The title shown as "Bà" goes out as "Mrs". Amounts read from the fields are sent as
    // decimals, such as 3750000.0, while an empty date of birth and an unset rate plan are sent as
    // null.
    QCOMPARE(posts.first().bodyText(),
             uR"({"guest_title":"Mrs","guest_first_name":"An","guest_last_name":"Nguyễn",)"
             uR"("guest_email":"an@example.com","guest_phone":"","guest_country":"Viet",)"
             uR"("nationality":"","date_of_birth":null,"passport_number":"","guest_address":"",)"
             uR"("booking_source":"Agoda","ota_booking_code":"",)"
             uR"("booking_status":"Confirmation Pending","room_type_id":1,"room_id":11,)"
             uR"("checkin_date":"2026-10-02","checkout_date":"2026-10-05","adults":1,)"
             uR"("children":0,"infants":0,"total_amount":3750000.0,"deposit":150000.0,)"
             uR"("discount":0.0,"currency_iso":"USD","payment_type":"pay_at_hotel",)"
             uR"("rate_plan_id":null,"special_requests":" Tầng cao ","notes":""})"_s);
    const auto rooms = server.requestsTo("GET", roomsPath);
    // Choosing Deluxe is a single step from the placeholder, hence one request. Picking a room or
    // typing amounts must not ask for rooms again, and a new booking has no id of its own to
    // exclude.
    QCOMPARE(rooms.size(), 1);
    QCOMPARE(rooms.first().queryValue(u"room_type_id"_s), u"1"_s);
    QCOMPARE(rooms.first().queryValue(u"checkin_date"_s), u"2026-10-02"_s);
    QVERIFY(rooms.first().queryValue(u"exclude_id"_s).isEmpty());
}

// Opens a stored booking and saves it untouched; the request must then give back what was loaded,
// down to the form of the numbers.
void BookingFormPageTest::editKeepsLoadedMoneyAndSendsPatch()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", bookingsPath + u"/7"_s, Reply::ok(parsed(editedBooking)));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[{"id":22,"room_number":"306"}]})")));
    server.on("PATCH", bookingsPath + u"/7"_s, Reply::ok(json::object{}));
    Fixture f(server);
    f.open(7);
    // The free rooms come first and the booking's own room 305 is added at the end, since the
    // server did not list it.
    QTRY_COMPARE(f.entries(u"room"_s), QStringList({u"Tự động gán phòng"_s, u"306"_s, u"305"_s}));
    QCOMPARE(f.list(u"room"_s)->currentText(), u"305"_s);
    // The booking's own id goes along with the question for free rooms, so that it can be left out
    // of account.
    QCOMPARE(server.requestsTo("GET", roomsPath).first().queryValue(u"exclude_id"_s), u"7"_s);
    QVERIFY(!f.field<QWidget>(u"aiDescription"_s));

    // The loaded total stays as it came, though it is not a whole multiple of the nights.
    QCOMPARE(f.field(u"price"_s)->text(), u"333333"_s);
    QCOMPARE(f.field(u"total"_s)->text(), u"1000000"_s);
    QCOMPARE(f.field(u"deposit"_s)->text(), u"250000.5"_s);
    // As it came, "12.125" would read back as 12125.
    QCOMPARE(f.field(u"discount"_s)->text(), u"12.1250"_s);
    QCOMPARE(f.list(u"source"_s)->count(), 16);
    QCOMPARE(f.list(u"source"_s)->currentText(), u"Hotels.com"_s);
    QCOMPARE(f.list(u"currency"_s)->currentText(), u"JPY"_s);
    QCOMPARE(f.list(u"title"_s)->currentText(), u"Bà"_s);
    QCOMPARE(f.field(u"country"_s)->text(), u"Vietnam"_s);

    f.click(u"saveButton"_s);
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result, QVariant(true));
    QCOMPARE(noticeText(), u"Đã lưu đặt phòng."_s);
    const auto patches = server.requestsTo("PATCH", bookingsPath + u"/7"_s);
    QCOMPARE(patches.size(), 1);
    // Untouched amounts go back in the form they arrived in: the total as the whole number 1000000
    // and the discount as the string "12.125", not as the "12.1250" in its field.
    QCOMPARE(patches.first().bodyText(),
             uR"({"guest_title":"Mrs","guest_first_name":"Lan","guest_last_name":"Trần",)"
             uR"("guest_email":"lan@example.com","guest_phone":"0905","guest_country":"Vietnam",)"
             uR"("nationality":"Japan","date_of_birth":"1980-05-01","passport_number":"B123",)"
             uR"("guest_address":"Huế","booking_source":"Hotels.com","ota_booking_code":"HX9",)"
             uR"("booking_status":"Confirmed","room_type_id":1,"room_id":21,)"
             uR"("checkin_date":"2026-10-02","checkout_date":"2026-10-05","adults":2,)"
             uR"("children":1,"infants":0,"total_amount":1000000,"deposit":250000.5,)"
             uR"("discount":"12.125","currency_iso":"JPY","payment_type":"cash","rate_plan_id":4,)"
             uR"("special_requests":"Tầng cao","notes":"VIP"})"_s);
}

// A booking of a room type no longer offered, on a rate plan no longer listed, shows both as
// "#id" rather than blank, and an unchanged save sends them back as they were.
void BookingFormPageTest::editKeepsAStoredChoiceTheListsLost()
{
    // Room type 3 is in the lists but closed, while rate plan 9 is not listed at all. Both have to
    // end up as an extra entry named after the id.
    json::value booking = parsed(editedBooking);
    booking.at("booking").as_object()["room_type_id"] = 3;
    booking.at("booking").as_object()["rate_plan_id"] = 9;
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", bookingsPath + u"/7"_s, Reply::ok(booking));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[]})")));
    server.on("PATCH", bookingsPath + u"/7"_s, Reply::ok(json::object{}));
    Fixture f(server);
    f.open(7);
    QTRY_VERIFY(f.formShown());
    // The lost choice comes after the regular entries, so the positions of the others do not
    // shift.
    QTRY_COMPARE(f.list(u"roomType"_s)->currentText(), u"#3"_s);
    QCOMPARE(f.entries(u"roomType"_s),
             QStringList({u"-- Chọn hạng phòng --"_s, u"Deluxe"_s, u"Suite"_s, u"#3"_s}));
    QCOMPARE(f.list(u"ratePlan"_s)->currentText(), u"#9"_s);
    f.click(u"saveButton"_s);
    QTRY_VERIFY(f.closing->closed);
    const auto sent = server.requestsTo("PATCH", bookingsPath + u"/7"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(asInt(member(*sent.first().json, "room_type_id")), std::optional<qint64>(3));
    QCOMPARE(asInt(member(*sent.first().json, "rate_plan_id")), std::optional<qint64>(9));
}

void BookingFormPageTest::editRecomputesOnlyWhenDateChanges()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", bookingsPath + u"/7"_s, Reply::ok(parsed(editedBooking)));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[]})")));
    Fixture f(server);
    f.open(7);
    // Waits for the request made on loading, so that the count of 3 at the end has a known start.
    QTRY_COMPARE(server.requestsTo("GET", roomsPath).size(), 1);
    QTRY_COMPARE(f.list(u"room"_s)->currentText(), u"305"_s);

    // Another room type keeps the price in editing mode and clears the room.
    f.choose(u"roomType"_s, u"Suite"_s);
    // Suite costs 2000000 a night, but this booking keeps its agreed price; only the room is given
    // up, as it belonged to the former type.
    QCOMPARE(f.list(u"room"_s)->currentText(), u"Tự động gán phòng"_s);
    QCOMPARE(f.field(u"total"_s)->text(), u"1000000"_s);
    QCOMPARE(f.field(u"price"_s)->text(), u"333333"_s);

    f.pickDate(u"checkout"_s, QDate(2026, 10, 6));
    QCOMPARE(f.field(u"checkout"_s)->text(), u"2026-10-06"_s);
    QCOMPARE(f.field<QLabel>(u"nights"_s)->text(), u"4 đêm"_s);
    // The extra night makes four: 4 × 333333 = 1333332. From here on the rounded price per night
    // counts, no longer the loaded total.
    QCOMPARE(f.field(u"total"_s)->text(), u"1333332"_s);
    // One request on loading, one for the new room type and one for the new checkout.
    QTRY_COMPARE(server.requestsTo("GET", roomsPath).size(), 3);
}

// The total follows the price, nights times price, until it is typed by hand, and the next usable
// price takes over again. No room type is chosen, so no answer for rooms needs to be scripted.
void BookingFormPageTest::priceRule()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    Fixture f(server);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());
    f.type(u"price"_s, u"1,250,000"_s);
    QCOMPARE(f.field(u"total"_s)->text(), u"3750000"_s);
    f.type(u"total"_s, u"3500000"_s);
    QCOMPARE(f.field(u"total"_s)->text(), u"3500000"_s);
    // A price of 0, like an empty one below, is no basis for a total, so the total typed by hand
    // stays.
    f.type(u"price"_s, u"0"_s);
    QCOMPARE(f.field(u"total"_s)->text(), u"3500000"_s);
    f.type(u"price"_s, QString());
    QCOMPARE(f.field(u"total"_s)->text(), u"3500000"_s);
    // A comma with one digit after it is a decimal comma. The total itself is rounded to a whole
    // amount.
    f.type(u"price"_s, u"333333,5"_s);
    QCOMPARE(f.field(u"total"_s)->text(), u"1000001"_s); // 1,000,000.5 rounds away from zero
}

// What follows the separator decides: three digits make a group, so "150.000" is one hundred and
// fifty thousand, while the single digit in "12,5" makes a decimal. Text that cannot be read
// counts as 0 and does not stop the save.
void BookingFormPageTest::groupedAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("dot groups") << u"150.000"_s << u"150000.0"_s;
    QTest::newRow("comma groups") << u"1,500,000"_s << u"1500000.0"_s;
    QTest::newRow("spaced groups") << u"1 500 000"_s << u"1500000.0"_s;
    QTest::newRow("decimal comma") << u"12,5"_s << u"12.5"_s;
    QTest::newRow("unreadable") << u"abc"_s << u"0.0"_s;
}

void BookingFormPageTest::groupedAmounts()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[]})")));
    server.on("POST", bookingsPath, Reply::ok(parsed(R"({"booking_id":1})")));
    Fixture f(server);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());
    f.type(u"firstName"_s, u"An"_s);
    f.type(u"lastName"_s, u"Ng"_s);
    f.choose(u"roomType"_s, u"Suite"_s);
    // Has to come after the room type, because choosing Suite fills in a total of its own, 3 ×
    // 2000000, over whatever stood there.
    f.type(u"total"_s, typed);
    f.type(u"deposit"_s, typed);
    f.type(u"discount"_s, typed);
    f.click(u"saveButton"_s);
    QTRY_VERIFY(f.closing->closed);
    const QString body = server.requestsTo("POST", bookingsPath).first().bodyText();
    // A single arg() fills all three places, as they carry the same marker. The three amounts are
    // read by the same rule and stand next to each other in the request.
    const QString amounts = u"\"total_amount\":%1,\"deposit\":%1,\"discount\":%1,"_s.arg(sent);
    QVERIFY2(body.contains(amounts), qPrintable(body));
}

// Two room requests are under way at once and the older answer arrives last. It must not replace
// the rooms of the type chosen since, nor undo the room picked from them.
void BookingFormPageTest::staleRoomsAnswerDropped()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath,
              Reply::ok(parsed(R"({"rooms":[{"id":11,"room_number":"101"}]})")).held());
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[{"id":31,"room_number":"201"}]})")));
    Fixture f(server);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());
    f.choose(u"roomType"_s, u"Deluxe"_s);
    // Deluxe's request must have reached the server before Suite is chosen, or the held answer
    // could go to the wrong one of the two.
    QTRY_COMPARE(server.heldAnswers(), 1);
    f.choose(u"roomType"_s, u"Suite"_s);
    QTRY_COMPARE(f.entries(u"room"_s), QStringList({u"Tự động gán phòng"_s, u"201"_s}));
    f.choose(u"room"_s, u"201"_s);

    // The slow answer comes in last.
    server.release();
    // Lets the late answer get through to the client first; without this wait the checks below
    // could pass simply because it was still on its way.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(server.requestsTo("GET", roomsPath).size(), 2);
    QCOMPARE(f.entries(u"room"_s), QStringList({u"Tự động gán phòng"_s, u"201"_s}));
    QCOMPARE(f.list(u"room"_s)->currentText(), u"201"_s);
    QCOMPARE(f.field(u"price"_s)->text(), u"2000000"_s);
}

// When a later request for rooms fails, the rooms already offered stay and the message is shown.
// The price does not depend on that answer: 2 to 7 October is five nights, 5 × 1250000 = 6250000.
void BookingFormPageTest::roomsFailureKeepsOffer()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[{"id":11,"room_number":"101"}]})")));
    server.on("GET", roomsPath, Reply::fail(u"Không tải được phòng"_s, 500));
    Fixture f(server);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());
    f.choose(u"roomType"_s, u"Deluxe"_s);
    QTRY_COMPARE(f.entries(u"room"_s), QStringList({u"Tự động gán phòng"_s, u"101"_s}));
    f.pickDate(u"checkout"_s, QDate(2026, 10, 7));
    QTRY_COMPARE(noticeText(), u"Không tải được phòng"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(f.entries(u"room"_s), QStringList({u"Tự động gán phòng"_s, u"101"_s}));
    QCOMPARE(f.field(u"total"_s)->text(), u"6250000"_s);
}

// A date of birth may run from 1900 up to today, while both stay dates share one wide range. The
// check-in and check-out picks lie near opposite ends of that range, and in both cases the
// checkout stays after the check-in, so it is not moved.
void BookingFormPageTest::datePickerRanges_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QDate>("pick");
    QTest::newRow("date of birth")
        << u"dateOfBirth"_s << QDate(1900, 1, 1) << localToday() << QDate(1961, 4, 30);
    QTest::newRow("check-in") << u"checkin"_s << QDate(2000, 1, 1) << QDate(2100, 1, 1)
                              << QDate(2001, 3, 4);
    QTest::newRow("check-out") << u"checkout"_s << QDate(2000, 1, 1) << QDate(2100, 1, 1)
                               << QDate(2099, 12, 31);
}

void BookingFormPageTest::datePickerRanges()
{
    QFETCH(QString, field);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QDate, pick);
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    Fixture f(server);
    f.open();
    QTRY_VERIFY(f.formShown());
    QDialog *dialog = f.openPicker(field);
    QVERIFY(dialog);
    auto *calendar = dialog->findChild<QCalendarWidget *>();
    QCOMPARE(calendar->minimumDate(), first);
    QCOMPARE(calendar->maximumDate(), last);
    // The calendar would not take a date outside its range, so the limits are compared before this
    // pick is made.
    calendar->setSelectedDate(pick);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QTRY_COMPARE(f.field(field)->text(), isoDate(pick));

    // Cancelling changes nothing.
    dialog = f.openPicker(field);
    QVERIFY(dialog);
    dialog->findChild<QCalendarWidget *>()->setSelectedDate(pick.addDays(-1));
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    QTRY_COMPARE(f.page->findChildren<QDialog *>(u"datePicker"_s).size(), 0);
    QCOMPARE(f.field(field)->text(), isoDate(pick));
}

// The key is held as an int in the table and turned back into a Qt::Key in the test. The rows
// cover three ways to open the picker, each on a different date field.
void BookingFormPageTest::datePickerOpensFromKeyboard_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Enter on check-in")
        << u"checkin"_s << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Space on check-out")
        << u"checkout"_s << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    QTest::newRow("Alt+Down on date of birth")
        << u"dateOfBirth"_s << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier);
}

void BookingFormPageTest::datePickerOpensFromKeyboard()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    Fixture f(server);
    f.open();
    QTRY_VERIFY(f.formShown());
    QLineEdit *edit = f.field(field);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key(key), modifiers);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = f.page->findChild<QDialog *>(u"datePicker"_s)));
    // A birth lies in the past; a stay after today, so the check-out stays where it is put.
    const QDate pick = field == u"dateOfBirth"_s ? QDate(2020, 2, 29) : QDate(2099, 2, 28);
    dialog->findChild<QCalendarWidget *>()->setSelectedDate(pick);
    // Confirms with the Space key as well, so the picker is both opened and closed without the
    // mouse.
    QTest::keyClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                    Qt::Key_Space);
    QTRY_COMPARE(f.field(field)->text(), isoDate(pick));
}

void BookingFormPageTest::typedDateCountsLikeAPick()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    // The two answers carry different rooms, so "102" in the list shows that the typed date caused
    // a second request.
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[{"id":11,"room_number":"101"}]})")));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[{"id":12,"room_number":"102"}]})")));
    Fixture f(server);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());
    f.choose(u"roomType"_s, u"Deluxe"_s);
    QTRY_COMPARE(f.entries(u"room"_s), QStringList({u"Tự động gán phòng"_s, u"101"_s}));

    QLineEdit *checkout = f.field(u"checkout"_s);
    checkout->setFocus();
    checkout->selectAll();
    QTest::keyClicks(checkout, u"2026-10-07x"_s); // the letter is refused
    QCOMPARE(checkout->text(), u"2026-10-07"_s);
    // Leaving the field is what a user does after typing. From here the date has to work like a
    // picked one: new rooms are asked for with the new checkout, and five nights make 5 × 1250000
    // = 6250000.
    QTest::keyClick(checkout, Qt::Key_Tab);
    QTRY_COMPARE(f.entries(u"room"_s), QStringList({u"Tự động gán phòng"_s, u"102"_s}));
    QCOMPARE(f.field(u"total"_s)->text(), u"6250000"_s);
    QCOMPARE(server.requestsTo("GET", roomsPath).last().queryValue(u"checkout_date"_s),
             u"2026-10-07"_s);
}

// The checkout moves only when it would no longer lie after the check-in, and then to the day
// after it. A check-in moved to an earlier day leaves the checkout alone, which makes the stay
// longer.
void BookingFormPageTest::checkoutFollowsCheckin()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    Fixture f(server);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());
    // The same day as the check-in would be a stay of no nights, so the form goes on to 3 October.
    f.pickDate(u"checkout"_s, QDate(2026, 10, 2));
    QCOMPARE(f.field(u"checkout"_s)->text(), u"2026-10-03"_s);
    f.pickDate(u"checkin"_s, QDate(2026, 11, 20));
    QCOMPARE(f.field(u"checkout"_s)->text(), u"2026-11-21"_s);
    QCOMPARE(f.field<QLabel>(u"nights"_s)->text(), u"1 đêm"_s);
    // 21 November still lies after 1 November, so the checkout stays and the stay grows to 20
    // nights.
    f.pickDate(u"checkin"_s, QDate(2026, 11, 1));
    QCOMPARE(f.field(u"checkout"_s)->text(), u"2026-11-21"_s);
    QCOMPARE(f.field<QLabel>(u"nights"_s)->text(), u"20 đêm"_s);
}

// The server may have booked already: the form never sends again, says so and returns to the
// list, which reloads.
void BookingFormPageTest::unreadableCreateAnswerLeavesOnce_data()
{
    // Three answers that report success but give no usable booking id: it is absent, it is text,
    // or the JSON breaks off in the middle of a key. The last one goes out as raw text, because a
    // JSON value could not express it.
    QTest::addColumn<Reply>("answer");
    QTest::newRow("no id") << Reply::ok(parsed(R"({"warning":null})"));
    QTest::newRow("id not a number") << Reply::ok(parsed(R"({"booking_id":"năm lăm"})"));
    QTest::newRow("cut-off json") << Reply::raw(R"({"success":true,"data":{"booking_i)",
                                                "application/json", 201);
}

void BookingFormPageTest::unreadableCreateAnswerLeavesOnce()
{
    QFETCH(Reply, answer);
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[]})")));
    server.on("POST", bookingsPath, answer.held());
    Fixture f(server);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());
    f.type(u"firstName"_s, u"An"_s);
    f.type(u"lastName"_s, u"Ng"_s);
    f.choose(u"roomType"_s, u"Suite"_s);
    f.click(u"saveButton"_s);
    // Presses save again right after the first click, and once more below while the answer is
    // held. Neither may send anything, as the single POST at the end shows.
    f.button(u"saveButton"_s)->click();
    QTRY_COMPARE(server.heldAnswers(), 1);
    f.button(u"saveButton"_s)->click();
    server.release();
    QTRY_VERIFY(f.closing->closed);
    // A third kind of end beside saved and not saved. It lets the opener treat the booking as
    // possibly stored, where a plain true would claim too much and an empty result would say that
    // nothing had happened.
    QCOMPARE(formPageEnd(f.closing->result).kind(), DialogEnd::maybeSaved);
    QCOMPARE(noticeText(),
             u"Không đọc được câu trả lời của máy chủ. Đặt phòng có thể đã được lưu."_s);
    QVERIFY(noticeIsError());
    QCOMPARE(server.requestsTo("POST", bookingsPath).size(), 1);
}

// A refused save gives the form back as it was: still open, buttons usable, and the total in the
// grouping it was typed in. The second save then succeeds without any further input.
void BookingFormPageTest::saveFailureKeepsForm()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[]})")));
    server.on("POST", bookingsPath, Reply::fail(u"Phòng đã có khách"_s).held());
    server.on("POST", bookingsPath, Reply::ok(parsed(R"({"booking_id":8})")));
    Fixture f(server);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());
    f.type(u"firstName"_s, u"An"_s);
    f.type(u"lastName"_s, u"Ng"_s);
    f.choose(u"roomType"_s, u"Suite"_s);
    f.type(u"total"_s, u"5.000.000"_s);
    f.click(u"saveButton"_s);
    QTRY_COMPARE(server.heldAnswers(), 1);
    QVERIFY(f.button(u"saveButton"_s)->isBusy());
    server.release();
    QTRY_COMPARE(noticeText(), u"Phòng đã có khách"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.closing->closed);
    QVERIFY(!f.button(u"saveButton"_s)->isBusy());
    QCOMPARE(f.button(u"saveButton"_s)->text(), u"Lưu"_s);
    QVERIFY(f.button(u"cancelButton"_s)->isEnabled());
    QCOMPARE(f.field(u"firstName"_s)->text(), u"An"_s);
    QCOMPARE(f.field(u"total"_s)->text(), u"5.000.000"_s);
    QCOMPARE(f.list(u"roomType"_s)->currentText(), u"Suite"_s);

    f.click(u"saveButton"_s);
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result, QVariant(true));
    const auto posts = server.requestsTo("POST", bookingsPath);
    QCOMPARE(posts.size(), 2);
    // Equal bytes in both requests prove that neither the failure nor the notice altered a value
    // in the form.
    QCOMPARE(posts.at(0).body, posts.at(1).body);
}

void BookingFormPageTest::leavingWithoutSave_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QVariant>("result");
    QTest::newRow("cancel") << u"cancelButton"_s << QVariant();
    QTest::newRow("back arrow") << u"appBarBack"_s << QVariant();
}

// An unchanged form leaves at once and yields an invalid QVariant, whichever button is used. The
// room type comes in as a preset, so rooms are asked for on opening although the user has changed
// nothing.
void BookingFormPageTest::leavingWithoutSave()
{
    QFETCH(QString, button);
    QFETCH(QVariant, result);
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[]})")).held());
    Fixture f(server);
    f.open({}, {.checkin = u"2026-10-02"_s, .checkout = u"2026-10-05"_s, .roomTypeId = 1});
    QTRY_COMPARE(server.heldAnswers(), 1);
    f.click(button);
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result, result);
    QVERIFY(server.requestsTo("POST", bookingsPath).isEmpty());
    // The rooms answer arriving after the close changes and shows nothing.
    server.release();
    // The late answer has to get through before the notice is checked, or the empty text would
    // only show that it had not come yet.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(noticeText(), QString());
}

void BookingFormPageTest::leavingWithChangesAsks_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QVariant>("result");
    // Three ways out with two answers each make six rows. The result matters only in the rows that
    // drop the changes, since after "keep" the form has not closed.
    for (const bool drop : {false, true}) {
        const char *answer = drop ? "drop" : "keep";
        QTest::addRow("Escape, %s", answer) << u"escape"_s << drop << QVariant();
        QTest::addRow("back arrow, %s", answer) << u"appBarBack"_s << drop << QVariant();
        QTest::addRow("cancel, %s", answer) << u"cancelButton"_s << drop << QVariant();
    }
}

// Typed changes are not dropped without a word; an unchanged form closes at once (above).
void BookingFormPageTest::leavingWithChangesAsks()
{
    QFETCH(QString, way);
    QFETCH(bool, drop);
    QFETCH(QVariant, result);
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[]})")));
    Fixture f(server);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());
    // One typed name is enough to count as a change, and without it there would be no question to
    // answer.
    f.type(u"firstName"_s, u"An"_s);
    if (way == u"escape"_s)
        QTest::keyClick(f.field(u"firstName"_s), Qt::Key_Escape);
    else
        f.click(way);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = f.stack.findChild<QDialog *>(u"confirmDialog"_s)));
    QTRY_VERIFY(question->isVisible());
    QCOMPARE(question->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Bỏ các thay đổi?"_s);
    QTest::mouseClick(question->findChild<QPushButton *>(drop ? u"confirmYes"_s : u"confirmNo"_s),
                      Qt::LeftButton);
    if (drop) {
        QTRY_VERIFY(f.closing->closed);
        QCOMPARE(f.closing->result, result);
    } else {
        // Keeping means that the question goes away while the form stays open with its text. The
        // wait comes first, so that the form is checked after the answer has taken effect.
        QTRY_VERIFY(!question->isVisible());
        QVERIFY(!f.closing->closed);
        QCOMPARE(f.field(u"firstName"_s)->text(), u"An"_s);
    }
    QVERIFY(server.requestsTo("POST", bookingsPath).isEmpty());
}

// Escape on an open list closes the list only; the wheel over a list without focus scrolls.
void BookingFormPageTest::listsKeepWhatWasChosen()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[]})")));
    Fixture f(server);
    // Low enough that the form no longer fits, so its scroll bar has somewhere to go in the wheel
    // check below.
    f.stack.resize(1100, 500);
    f.open({}, october);
    QTRY_VERIFY(f.formShown());
    QComboBox *currency = f.list(u"currency"_s);
    QVERIFY(currency);
    const QString chosen = currency->currentText();
    currency->setFocus();
    // Alt+Down opens the list without moving the choice. The Escape that follows goes to the open
    // popup; had it reached the form, it would have been a way to leave.
    QTest::keyClick(currency, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(!f.closing->closed);
    QCOMPARE(currency->currentText(), chosen);

    // The focus moves away from the currency list first, because the rule under test concerns a
    // list that does not have it.
    f.field(u"firstName"_s)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f.field<QWidget>(u"firstName"_s));
    auto *scroll = f.field<QScrollArea>(u"formScroll"_s);
    const int before = scroll->verticalScrollBar()->value();
    const QPointF at = QRectF(currency->rect()).center();
    // One notch downwards, sent straight to the list. A plain QComboBox would go to its next
    // entry; here the choice must stay, and the scroll area must move down instead.
    QWheelEvent wheel(at, currency->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(currency, &wheel);
    QCOMPARE(currency->currentText(), chosen);
    QVERIFY(scroll->verticalScrollBar()->value() > before);
}

// An empty filter gives the whole list. Otherwise a country matches when it contains the text
// anywhere, in capital or small letters: "AN" finds Japan and France but not Vietnam. The order of
// the list is kept.
void BookingFormPageTest::countryPicker()
{
    const QStringList countries{u"Vietnam"_s, u"Japan"_s, u"France"_s};
    QCOMPARE(countryOptions(countries, {}), countries);
    QCOMPARE(countryOptions(countries, u"AN"_s), QStringList({u"Japan"_s, u"France"_s}));
    QCOMPARE(countryOptions(countries, u"x"_s), QStringList());

    QString stored;
    // The callback writes to `stored` by reference, so that variable has to be declared before the
    // picker and thus outlive it.
    BookingFormCountryPicker picker(u"Vietnam"_s, countries,
                                    [&stored](const QString &v) { stored = v; });
    picker.show();
    QCOMPARE(picker.text(), u"Vietnam"_s);
    picker.selectAll();
    QTest::keyClick(&picker, Qt::Key_Delete);
    QCOMPARE(stored, QString());
    QCOMPARE(picker.shownOptions(), countries);
    // The callback gets the text as typed, not the matching country: "fr" is stored while the list
    // offers France.
    QTest::keyClicks(&picker, u"fr"_s);
    QCOMPARE(stored, u"fr"_s);
    QCOMPARE(picker.shownOptions(), QStringList{u"France"_s});
}

// The answer mixes values to copy with values to leave: a total of 0, a source in another spelling
// and a passport number must not reach the form, while names, dates, guests, room type and
// requests must.
void BookingFormPageTest::assistantCopiesAnswer()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    server.on("GET", roomsPath, Reply::ok(parsed(R"({"rooms":[]})")));
    server.on("POST", bookingsPath + u"/ai-parse"_s,
              Reply::ok(parsed(R"({
        "guest_first_name": "An", "guest_last_name": "Nguyễn Văn", "checkin_date": "2026-12-01",
        "checkout_date": "2026-12-03", "adults": 2, "total_amount": 0,
        "booking_source": "booking.com", "room_type_id": 2, "special_requests": "Giường đôi",
        "passport_number": "X1"})"))
                  .held());
    Fixture f(server);
    f.open();
    QTRY_VERIFY(f.formShown());
    // Typed before the assistant runs, so that its answer meets a price already set. The price has
    // to survive, although Suite brings a base price of 2000000.
    f.type(u"price"_s, u"900000"_s);
    typeKeys(f.field<QPlainTextEdit>(u"aiDescription"_s), u"  An, 2 người lớn  "_s);
    f.click(u"aiFillButton"_s);
    QTRY_COMPARE(server.heldAnswers(), 1);
    QCOMPARE(f.button(u"aiFillButton"_s)->text(), u"Đang phân tích…"_s);
    QVERIFY(!f.button(u"aiFillButton"_s)->isEnabled());
    server.release();
    QTRY_COMPARE(noticeText(), u"AI đã điền form — kiểm tra lại trước khi lưu."_s);
    QVERIFY(f.button(u"aiFillButton"_s)->isEnabled());

    // The description is trimmed, and nothing else from the form is sent along.
    QCOMPARE(server.requestsTo("POST", bookingsPath + u"/ai-parse"_s).first().bodyText(),
             uR"({"description":"An, 2 người lớn"})"_s);
    QCOMPARE(f.field(u"firstName"_s)->text(), u"An"_s);
    QCOMPARE(f.field(u"checkout"_s)->text(), u"2026-12-03"_s);
    QCOMPARE(f.field(u"adults"_s)->text(), u"2"_s);
    // 1 to 3 December is two nights, so 2 × 900000 = 1800000.
    QCOMPARE(f.field(u"total"_s)->text(), u"1800000"_s); // a total of 0: the price rule's
    QCOMPARE(f.field(u"price"_s)->text(), u"900000"_s);
    QCOMPARE(f.list(u"source"_s)->currentText(), u"Trực tiếp"_s);
    QCOMPARE(f.list(u"roomType"_s)->currentText(), u"Suite"_s);
    QCOMPARE(f.field<QPlainTextEdit>(u"specialRequests"_s)->toPlainText(), u"Giường đôi"_s);
    QCOMPARE(f.field(u"passport"_s)->text(), QString());
    // Both dates and the room type change in one answer, yet the rooms are asked for once, not
    // once per field.
    QCOMPARE(server.requestsTo("GET", roomsPath).size(), 1);
}

// Spaces alone count as no description. No answer is scripted for the assistant's route, as the
// form is expected to stop at its own message.
void BookingFormPageTest::assistantNeedsText()
{
    TestServer server;
    server.on("GET", metaPath, Reply::ok(meta()));
    Fixture f(server);
    f.open();
    QTRY_VERIFY(f.formShown());
    typeKeys(f.field<QPlainTextEdit>(u"aiDescription"_s), u"   "_s);
    f.click(u"aiFillButton"_s);
    QTRY_COMPARE(noticeText(), u"Nhập mô tả đặt phòng."_s);
    QVERIFY(noticeIsError());
}

QTEST_MAIN(BookingFormPageTest)
#include "booking_form_page_test.moc"
