/*
 * Drives the manifest, costing and assignment tabs of a tour operation against a scripted server
 * and checks both what they show and what they send. A typical test registers answers by method
 * and path on the fixture's server, puts one tab into the fixture's window, waits for it to fill,
 * presses buttons or fills in a dialog, then compares labels, request bodies and request counts.
 * Answers must be registered before the action that asks for them, and several for one route are
 * served in the order given. Requests finish asynchronously, so results are polled with the QTRY
 * macros. The assignment tab is handed its data and a reload callback, where the other two load
 * their own.
 */
#include "support/round_trip.h"
#include "tour_sales_fixture.h"

#include "core/base/json_utils.h"
#include "core/kit/web_card.h"
#include "modules/tour/operations/operation_assign_tab.h"
#include "modules/tour/operations/operation_costing_tab.h"
#include "modules/tour/operations/operation_manifest_tab.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// The 7 has to match the id the tests pass to ManifestTab and CostingTab, or their requests would
// miss the registered routes. Check-ins, cost deletions and assignments go to paths without it.
const QString kOp = u"/api/v1/tour/operations/7"_s;

// The id is a JSON value and not an integer so that a test can pass it as a number, a text or a
// real.
json::object manifestBooking(const json::value &id, const char *code, int adults, int children,
                             int infants)
{
    return {{"id", id},
            {"booking_code", code},
            {"client_name", "Nguyễn Thị Mai"},
            {"adults", adults},
            {"children", children},
            {"infants", infants},
            {"client_phone", "0987"},
            {"client_email", "mai@gmail.com"}};
}

// A null checkedIn means not checked in yet; a time such as "2026-12-18 07:45" means the passenger
// is.
json::object passenger(qint64 id, const char *name, const json::value &checkedIn)
{
    return {{"id", id},
            {"full_name", name},
            {"type", "adult"},
            {"passport_number", "C123"},
            {"checked_in_at", checkedIn}};
}

// The manifest of booking 15 ("TB-1") with `passengers`.
Reply manifestWith(json::array passengers, int adults = 1)
{
    // The passengers are keyed by the booking's id written as text, so "15" here must stay equal
    // to the 15 given to the booking. With a different key the card would find no passengers and
    // show no check-in buttons.
    return Reply::ok(
        json::object{{"bookings", json::array{manifestBooking(15, "TB-1", adults, 0, 0)}},
                     {"passengersByBooking", json::object{{"15", std::move(passengers)}}}});
}

// Adds to the shared sales fixture what the tab tests need: placing a tab in the window and
// finding the check-in buttons. A test that needs a second tab makes a second fixture, as
// costingSummary() does.
struct TabFixture : SalesFixture<QWidget> {
    // Returns the tab under its own type. The layout makes it a child of the window, which then
    // owns it, so tests never delete it. Call it once per fixture: a QWidget takes only one
    // layout, and a second would not be installed.
    template<typename Tab>
    Tab *put(Tab *tab)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(tab);
        page = tab;
        return tab;
    }
    // Buttons that are not on screen are left out, so the size is the number of passengers a
    // person could press. Tests index the list in the order of the passengers in the manifest, and
    // call it again after each change instead of keeping the list.
    QList<QPushButton *> checkins() const
    {
        QList<QPushButton *> found;
        for (QPushButton *b : window.findChildren<QPushButton *>(u"checkinButton"_s))
            if (b->isVisible())
                found << b;
        return found;
    }
};

// The data covers the uneven forms the tab must read: a vendor id as text against a numeric one in
// the vendor list, a vendor (99) that is not listed, a cost with no vendor or amounts, an actual
// amount with a fraction, a profit sent as text and an empty currency. Tests rely on the row order
// 51, 52, 53.
json::object costingAnswer()
{
    return {
        {"costs", json::array{json::object{{"id", 51},
                                           {"cost_type", "Xe đưa đón"},
                                           {"vendor_id", "7"},
                                           {"estimated_amount", 4500000},
                                           {"actual_amount", 4600000.4},
                                           {"notes", "Đã chuyển khoản"}},
                              json::object{{"id", 52}, {"cost_type", "Khác"}, {"vendor_id", 99}},
                              json::object{{"id", 53}, {"cost_type", "HDV"}}}},
        {"vendors", json::array{json::object{{"id", 7}, {"name", "Nhà xe Hoàng Long"}},
                                json::object{{"id", "10"}, {"name", "Khách sạn Hoa Biển"}}}},
        {"revenue", 69360000},
        {"totalCost", 1500000},
        {"profit", "-250000"},
        {"departure", json::object{{"currency", ""}}}};
}

// The answer the assignment tab is built from. Its departure id, 501, differs from the operation's
// 7, so a test sees which of them went into the path. The type "boat" has neither a label nor
// resources, and the vehicle's id is text.
json::object assignAnswer(bool withDrivers = false)
{
    json::object resources{
        {"guide", json::array{json::object{{"id", 101}, {"name", "Lê Thị Hoa"}},
                              json::object{{"id", 102}, {"name", "Nguyễn Văn Nam"}}}},
        {"vehicle", json::array{json::object{{"id", "301"}, {"plate_number", "14B-123.45"}}}}};
    // Without this the driver type has no list at all, which assignWithoutResourcesSendsZero()
    // depends on.
    if (withDrivers)
        resources["driver"] = json::array{json::object{{"id", 201}, {"name", "Hùng"}}};
    return {
        {"departure", json::object{{"id", 501}}},
        {"assignments",
         json::object{{"assignments", json::array{json::object{{"id", 71},
                                                               {"resource_type", "vehicle"},
                                                               {"resource_name", "14B-123.45"},
                                                               {"notes", "Xe 29 chỗ"}},
                                                  json::object{{"id", 72},
                                                               {"resource_type", "boat"},
                                                               {"resource_name", "Du thuyền"}}}},
                      {"resources", resources}}}};
}

// Stands in for the page's reload. A QCoro task starts running when it is called, so the count
// rises at once, even if nobody awaits it. It takes a pointer so that the coroutine keeps its own
// copy of the address and does not depend on the lambda that called it.
QCoro::Task<> tabsCountReload(int *reloads)
{
    ++*reloads;
    // Without a co_return the function would not be a coroutine and could not produce the task.
    co_return;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. The tests that show a tab build their own fixture, so none
// depends on the server answers or the window of another.
class OperationTabsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manifestCardsAndTotal();
    void passengersUnderTextOrNumberKey_data();
    void passengersUnderTextOrNumberKey();
    void toggleFollowsTheServer();
    void toggleKeepsThePlace();
    void failedToggleIsToldOverTheTab();
    void passengerWithoutIdSendsNothing_data();
    void passengerWithoutIdSendsNothing();
    void otherPassengerWaitsForTheToggle();
    void manifestEmpty();
    void costingSummary();
    void costingEmptyAnswerShowsCards();
    void addCost();
    void deleteCostReloads();
    void assignChoosesFirstOfType();
    void assignWithoutResourcesSendsZero();
    void conflictWarnsAndReloads();
    void assignWithoutAnAnswerReloads();
    void unassignAndRefusal();
    void assignNeedsTheDeparturesId_data();
    void assignNeedsTheDeparturesId();
};

void OperationTabsTest::manifestCardsAndTotal()
{
    json::object first = manifestBooking(15, "TB-1201", 2, 1, 1);
    first["pickup_name"] = "36 Hàng Bè";
    first["special_requests"] = "Ăn chay";
    const json::object second = manifestBooking(16, "TB-1202", 3, 0, 0);
    TabFixture f;
    // This manifest is wrapped in "data" while manifestWith() sends it bare; the tab has to read
    // both.
    f.server.on(
        "GET", kOp + u"/manifest"_s,
        Reply::ok(json::object{{"data", json::object{{"bookings", json::array{first, second}}}}}));
    f.put(new ManifestTab(f.repo, 7));
    // All guests of both bookings count, children and infants too: 2 + 1 + 1 from the first and 3
    // from the second make 7.
    QTRY_COMPARE(f.label(u"manifestTotal"_s), u"Tổng số khách: 7"_s);
    const QList<WebCard *> cards = f.window.findChildren<WebCard *>(u"manifestBooking"_s);
    QCOMPARE(cards.size(), 2);
    QStringList texts;
    for (QLabel *l : cards.at(0)->findChildren<QLabel *>())
        texts << l->text();
    // The card counts its own booking only: 2 adults, 1 child and 1 infant are 4 guests.
    QVERIFY(texts.contains(u"TB-1201 — Nguyễn Thị Mai (4 khách)"_s));
    QVERIFY(texts.contains(u"0987  mai@gmail.com"_s));
    QVERIFY(texts.contains(u"Điểm đón: 36 Hàng Bè"_s));
    QVERIFY(texts.contains(u"Yêu cầu: Ăn chay"_s));
    texts.clear();
    for (QLabel *l : cards.at(1)->findChildren<QLabel *>())
        texts << l->text();
    QVERIFY(texts.contains(u"TB-1202 — Nguyễn Thị Mai (3 khách)"_s));
    // The second booking has no pickup and no requests, and those lines must be left out, not
    // shown with an empty value.
    for (const QString &text : texts)
        QVERIFY(!text.startsWith(u"Điểm đón"_s) && !text.startsWith(u"Yêu cầu"_s));
}

// The rows hold JSON source, parsed in the test: the quoted "15" becomes a text, 15 an integer and
// 15.0 a real.
void OperationTabsTest::passengersUnderTextOrNumberKey_data()
{
    QTest::addColumn<QByteArray>("bookingId");
    QTest::newRow("number") << QByteArray("15");
    QTest::newRow("text") << QByteArray(R"("15")");
    QTest::newRow("real") << QByteArray("15.0");
}

void OperationTabsTest::passengersUnderTextOrNumberKey()
{
    QFETCH(QByteArray, bookingId);
    const json::object manifest{
        {"bookings", json::array{manifestBooking(*parseJson(bookingId), "TB-1", 1, 0, 0)}},
        {"passengersByBooking", json::object{{"15", json::array{passenger(1, "Mai", nullptr)}}}}};
    // The lookup is called directly, with no tab or server. Each form of the id has to lead to the
    // key "15"; a real written out as "15.0" would find nobody.
    const QList<json::object> found =
        ManifestTab::passengersOf(manifest, asList(member(manifest, "bookings")).first());
    QCOMPARE(found.size(), 1);
    QCOMPARE(asStr(member(found.first(), "full_name")), u"Mai"_s);
}

void OperationTabsTest::toggleFollowsTheServer()
{
    TabFixture f;
    f.server.on(
        "GET", kOp + u"/manifest"_s,
        Reply::ok(json::object{
            {"bookings", json::array{manifestBooking(15, "TB-1", 2, 0, 0)}},
            {"passengersByBooking",
             json::object{{"15", json::array{passenger(8001, "Mai", nullptr),
                                             passenger(8002, "Lan", "2026-12-18 07:45")}}}}}));
    const QString toggle = u"/api/v1/tour/operations/check-in/8001"_s;
    // The two answers serve the first and the second press in that order. The first is wrapped in
    // "data" and holds true, the second is bare and holds the text "true".
    f.server.on("POST", toggle,
                Reply::ok(json::object{{"data", json::object{{"checked_in", true}}}}));
    f.server.on("POST", toggle, Reply::ok(json::object{{"checked_in", "true"}}));
    f.put(new ManifestTab(f.repo, 7));
    QTRY_COMPARE(f.checkins().size(), 2);
    QCOMPARE(f.checkins().at(0)->text(), u"Chưa check-in"_s);
    QCOMPARE(f.checkins().at(1)->text(), u"Đã check-in"_s);
    pressButton(f.checkins().at(0), u"checkinButton"_s);
    QTRY_VERIFY(f.checkins().size() == 2 && f.checkins().at(0)->text() == u"Đã check-in"_s);
    // The request names the passenger in its path and carries no wanted state, so the button can
    // only take its new state from the answer.
    QCOMPARE(f.bodyOf("POST", toggle), u"{}"_s);
    // Only JSON true counts as checked in.
    pressButton(f.checkins().at(0), u"checkinButton"_s);
    QTRY_VERIFY(f.checkins().size() == 2 && f.checkins().at(0)->text() == u"Chưa check-in"_s);
    // Two toggles later the manifest has still been loaded only once, so the buttons changed
    // without a reload.
    QCOMPARE(f.count("GET", kOp + u"/manifest"_s), 1);
}

// A check-in changes that passenger's button alone: a long manifest stays where it was
// scrolled to, and the button the person pressed stays.
void OperationTabsTest::toggleKeepsThePlace()
{
    // The ids run from 8001 to 8030, so the button at index 15 belongs to passenger 8016, the one
    // whose check-in is answered below.
    json::array passengers;
    for (qint64 i = 0; i < 30; ++i)
        passengers.push_back(passenger(8001 + i, "Khách", nullptr));
    TabFixture f;
    f.server.on("GET", kOp + u"/manifest"_s, manifestWith(std::move(passengers), 30));
    f.server.on("POST", u"/api/v1/tour/operations/check-in/8016"_s,
                Reply::ok(json::object{{"checked_in", true}}));
    f.put(new ManifestTab(f.repo, 7));
    // A low window makes 30 passengers overflow, without which there would be no scrolling to
    // test.
    f.window.resize(700, 400);
    QTRY_COMPARE(f.checkins().size(), 30);
    auto *scroll = f.window.findChild<QScrollArea *>();
    QScrollBar *bar = scroll->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // QPointer turns null if the button is deleted. A plain pointer could dangle, or even equal a
    // new button made at the same address.
    QPointer<QPushButton> middle = f.checkins().at(15);
    scroll->ensureWidgetVisible(middle);
    const int place = bar->value();
    // The place must lie strictly between both ends, or a jump to the top or the bottom could pass
    // for staying put.
    QVERIFY(place > 0 && place < bar->maximum());
    middle->click();
    QTRY_COMPARE(f.checkins().at(15)->text(), u"Đã check-in"_s);
    // The button is disabled while the check-in runs, so the comparisons wait until it has ended.
    QTRY_VERIFY(f.checkins().at(15)->isEnabled());
    // The same button: the focus a person left on it is not dropped with a rebuilt list.
    QCOMPARE(f.checkins().at(15), middle.data());
    QCOMPARE(bar->value(), place);
}

// A refused check-in is told over the page; the passengers stay, to be pressed again.
void OperationTabsTest::failedToggleIsToldOverTheTab()
{
    TabFixture f;
    f.server.on("GET", kOp + u"/manifest"_s,
                manifestWith(json::array{passenger(8001, "Mai", nullptr)}));
    f.server.on("POST", u"/api/v1/tour/operations/check-in/8001"_s,
                Reply::fail(u"Khởi hành đã đóng"_s));
    f.put(new ManifestTab(f.repo, 7));
    QTRY_COMPARE(f.checkins().size(), 1);
    pressButton(f.checkins().at(0), u"checkinButton"_s);
    QTRY_COMPARE(noticeText(), u"Khởi hành đã đóng"_s);
    QVERIFY(noticeIsError());
    // The press is over only when the button can be used again; its text must then still be the
    // old one, since nothing was checked in.
    QTRY_VERIFY(f.checkins().size() == 1 && f.checkins().at(0)->isEnabled());
    QCOMPARE(f.checkins().at(0)->text(), u"Chưa check-in"_s);
}

void OperationTabsTest::passengerWithoutIdSendsNothing_data()
{
    QTest::addColumn<json::value>("id");
    QTest::newRow("no id") << json::value(nullptr);
    QTest::newRow("id 0") << json::value(0);
    QTest::newRow("unreadable id") << json::value("x");
}

// No passenger is addressed as record 0.
void OperationTabsTest::passengerWithoutIdSendsNothing()
{
    QFETCH(json::value, id);
    json::object nameless = passenger(1, "Mai", nullptr);
    // A null row stands for a passenger without the "id" key at all, so the key is erased and not
    // set to null.
    if (id.is_null())
        nameless.erase("id");
    else
        nameless["id"] = id;
    TabFixture f;
    f.server.on("GET", kOp + u"/manifest"_s, manifestWith(json::array{nameless}));
    f.put(new ManifestTab(f.repo, 7));
    QTRY_COMPARE(f.checkins().size(), 1);
    QVERIFY(!f.checkins().at(0)->isEnabled());
    QTest::mouseClick(f.checkins().at(0), Qt::LeftButton);
    // A request sent by mistake would arrive a little later. The round trip gives it time to reach
    // the server before the requests are counted.
    roundTrip(f);
    QCOMPARE(f.server.requests().size(), 2); // the manifest's and the round trip's
}

// While one passenger's check-in runs, another passenger's button takes no press either.
void OperationTabsTest::otherPassengerWaitsForTheToggle()
{
    TabFixture f;
    f.server.on(
        "GET", kOp + u"/manifest"_s,
        manifestWith(json::array{passenger(8001, "Mai", nullptr), passenger(8002, "Lan", nullptr)},
                     2));
    const QString first = u"/api/v1/tour/operations/check-in/8001"_s;
    // The answer is held back until release(), which keeps the first check-in running for as long
    // as the checks below need.
    f.server.on("POST", first, Reply::ok(json::object{{"checked_in", true}}).held());
    f.put(new ManifestTab(f.repo, 7));
    QTRY_COMPARE(f.checkins().size(), 2);
    pressButton(f.checkins().at(0), u"checkinButton"_s);
    // Once the server holds the answer, the request is known to be under way and the other button
    // can be checked without a race.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.count("POST", first), 1);
    QVERIFY(!f.checkins().at(1)->isEnabled());
    QTest::mouseClick(f.checkins().at(1), Qt::LeftButton);
    f.server.release();
    QTRY_VERIFY(f.checkins().size() == 2 && f.checkins().at(0)->text() == u"Đã check-in"_s);
    QTRY_VERIFY(f.checkins().at(1)->isEnabled());
    // The press made while the button was disabled must be dropped, not kept and sent once the
    // first check-in is done.
    QCOMPARE(f.count("POST", u"/api/v1/tour/operations/check-in/8002"_s), 0);
}

void OperationTabsTest::manifestEmpty()
{
    TabFixture f;
    f.server.on("GET", kOp + u"/manifest"_s, Reply::ok(json::object{{"bookings", json::array{}}}));
    f.put(new ManifestTab(f.repo, 7));
    QTRY_COMPARE(f.count("GET", kOp + u"/manifest"_s), 1);
    QTRY_COMPARE(f.label(u"manifestEmpty"_s), u"Chưa có khách đã xác nhận cho khởi hành này."_s);
    // With no bookings the message replaces the total; a total of 0 guests is not shown beside it.
    QVERIFY(!f.shown<QLabel>(u"manifestTotal"_s));
}

void OperationTabsTest::costingSummary()
{
    TabFixture f;
    f.server.on("GET", kOp + u"/costing"_s, Reply::ok(json::object{{"data", costingAnswer()}}));
    f.put(new CostingTab(f.repo, 7));
    QTRY_VERIFY(f.shown<QLabel>(u"costingProfit"_s));
    // The currency in the answer is an empty text, for which the tab falls back to VND.
    QCOMPARE(f.label(u"costingRevenue"_s), formatMoney(69360000.0) + u" VND"_s);
    // The total cost arrives as a positive 1500000 and is shown with a minus, as an amount taken
    // off the revenue.
    QCOMPARE(f.label(u"costingTotal"_s), u"-"_s + formatMoney(1500000.0) + u" VND"_s);
    QCOMPARE(f.label(u"costingProfit"_s), formatMoney(-250000.0) + u" VND"_s);
    QVERIFY(f.label(u"costingProfit"_s).startsWith(u'-'));
    // The profit is -250000, so it has the red of a loss, while the revenue below is green.
    QCOMPARE(f.shown<QLabel>(u"costingProfit"_s)->palette().color(QPalette::WindowText),
             QColor(0xDC, 0x35, 0x45));
    QCOMPARE(f.shown<QLabel>(u"costingRevenue"_s)->palette().color(QPalette::WindowText),
             QColor(0x28, 0xA7, 0x45));
    WebTable *t = f.table(u"costsTable"_s);
    QCOMPARE(t->rowCount(), 3);
    // The cost names its vendor as the text "7" and the vendor list has the number 7; they must
    // still match.
    QCOMPARE(t->cellText(0, 1), u"Nhà xe Hoàng Long"_s);
    // The fraction is dropped for display: 4600000.4 is shown as 4600000.
    QCOMPARE(t->cellText(0, 3), formatMoney(4600000.0));
    // Vendor 99 is not in the list and the third cost has no vendor. Both cells stay empty, and no
    // raw id is shown.
    QCOMPARE(t->cellText(1, 1), QString());
    QCOMPARE(t->cellText(2, 1), QString());

    json::object even = costingAnswer();
    // Zero is the boundary of the colour choice: it counts as no loss and is green. The currency
    // is shown as it was sent, "usd", without a change of case.
    even["profit"] = 0;
    even["departure"] = json::object{{"currency", "usd"}};
    TabFixture g;
    g.server.on("GET", kOp + u"/costing"_s, Reply::ok(even));
    g.put(new CostingTab(g.repo, 7));
    QTRY_VERIFY(g.shown<QLabel>(u"costingProfit"_s));
    QCOMPARE(g.label(u"costingProfit"_s), u"0 usd"_s);
    QCOMPARE(g.shown<QLabel>(u"costingProfit"_s)->palette().color(QPalette::WindowText),
             QColor(0x28, 0xA7, 0x45));
}

void OperationTabsTest::costingEmptyAnswerShowsCards()
{
    TabFixture f;
    // A successful answer with no costing in it. Holding it first gives the test time to see the
    // spinner.
    Reply slow = Reply::ok();
    f.server.on("GET", kOp + u"/costing"_s, slow.held());
    f.put(new CostingTab(f.repo, 7));
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.window.findChild<QWidget *>(u"loadingSpinner"_s));
    f.server.release();
    QTRY_VERIFY(f.shown<QLabel>(u"costingProfit"_s));
    QVERIFY(!f.shown<QWidget>(u"loadingSpinner"_s));
    QCOMPARE(f.table(u"costsTable"_s)->rowCount(), 0);
}

void OperationTabsTest::addCost()
{
    TabFixture f;
    f.server.on("GET", kOp + u"/costing"_s, Reply::ok(costingAnswer()));
    // The first save is refused and the second accepted, so one test covers both ends of the form.
    f.server.on("POST", kOp + u"/costs"_s, Reply::fail(u"Thiếu loại chi phí"_s));
    f.server.on("POST", kOp + u"/costs"_s, Reply::ok());
    f.put(new CostingTab(f.repo, 7));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addCostButton"_s));
    f.press(u"addCostButton"_s);
    QTRY_VERIFY(f.dialog(u"costForm"_s));
    f.press(u"costFormCancel"_s, f.dialog(u"costForm"_s));
    QTRY_VERIFY(!f.dialog(u"costForm"_s));
    // Cancelling must neither send the cost nor load the costing again; the round trip lets a
    // stray request show up before the counts.
    roundTrip(f);
    QCOMPARE(f.count("POST", kOp + u"/costs"_s), 0);
    QCOMPARE(f.count("GET", kOp + u"/costing"_s), 1);
    f.press(u"addCostButton"_s);
    QTRY_VERIFY(f.dialog(u"costForm"_s));
    QDialog *d = f.dialog(u"costForm"_s);
    QCOMPARE(d->findChild<QComboBox *>(u"cost_vendor_id"_s)->currentText(), u"-- Không --"_s);
    // Amounts are typed the Vietnamese way, with dots between thousands and a comma before
    // decimals: "1.500.000" is sent as 1500000.0 and "12,5" as 12.5.
    f.type(d, u"cost_estimated_amount"_s, u"1.500.000"_s);
    f.type(d, u"cost_actual_amount"_s, u"12,5"_s);
    f.type(d, u"cost_notes"_s, u" ghi chú "_s);
    f.press(u"costFormSave"_s, d);
    // The refusal is shown inside the form, which stays open, so the same dialog is corrected and
    // saved again below.
    QTRY_COMPARE(f.label(u"costFormMessage"_s, d), u"Thiếu loại chi phí"_s);
    // An untouched vendor choice goes out as null, an empty cost type as an empty text, and the
    // notes keep their outer spaces.
    QCOMPARE(f.bodyOf("POST", kOp + u"/costs"_s),
             uR"({"cost_type":"","vendor_id":null,"estimated_amount":1500000.0,)"
             uR"("actual_amount":12.5,"notes":" ghi chú "})"_s);
    f.type(d, u"cost_cost_type"_s, u"Vé tham quan"_s);
    f.choose(d, u"cost_vendor_id"_s, u"Khách sạn Hoa Biển"_s);
    f.press(u"costFormSave"_s, d);
    QTRY_VERIFY(!f.dialog(u"costForm"_s));
    // The last request is the accepted one; the first in the list is still the refused save.
    const json::value body = *f.server.requestsTo("POST", kOp + u"/costs"_s).last().json;
    QCOMPARE(testjson::text(member(body, "vendor_id")), u"10"_s);
    // One load came from opening the tab and one from the accepted save.
    QTRY_COMPARE(f.count("GET", kOp + u"/costing"_s), 2);
}

void OperationTabsTest::deleteCostReloads()
{
    TabFixture f;
    f.server.on("GET", kOp + u"/costing"_s, Reply::ok(costingAnswer()));
    f.server.on("DELETE", u"/api/v1/tour/operations/costs/51"_s, Reply::ok());
    f.put(new CostingTab(f.repo, 7));
    QTRY_VERIFY(f.table(u"costsTable"_s) && f.table(u"costsTable"_s)->rowCount() == 3);
    // The cell's widget may be the button itself or a container around it, so both are tried. Row
    // 0 is cost 51, the id expected in the path.
    pressButton(f.table(u"costsTable"_s)->cellWidget(0, 5)->findChild<QAbstractButton *>()
                    ? f.table(u"costsTable"_s)->cellWidget(0, 5)->findChild<QAbstractButton *>()
                    : qobject_cast<QAbstractButton *>(f.table(u"costsTable"_s)->cellWidget(0, 5)),
                u"deleteCostButton"_s);
    QTRY_COMPARE(f.count("DELETE", u"/api/v1/tour/operations/costs/51"_s), 1);
    QTRY_COMPARE(f.count("GET", kOp + u"/costing"_s), 2);
}

void OperationTabsTest::assignChoosesFirstOfType()
{
    // Declared before the fixture so that it is destroyed after it: the tab's callback holds a
    // reference to this counter.
    int reloads = 0;
    TabFixture f;
    f.server.on("POST", u"/api/v1/tour/operations/501/assign"_s, Reply::ok());
    auto *tab = f.put(
        new AssignTab(f.repo, assignAnswer(), [&reloads] { return tabsCountReload(&reloads); }));
    QTRY_VERIFY(f.table(u"assignmentsTable"_s));
    WebTable *t = f.table(u"assignmentsTable"_s);
    QCOMPARE(t->cellText(0, 0), u"Xe"_s);
    // A type without a label is shown under its raw name, so a new type from the server still
    // appears in the table.
    QCOMPARE(t->cellText(1, 0), u"boat"_s);
    QCOMPARE(AssignTab::_typeLabel(u"guide"_s), u"HDV"_s);
    f.press(u"assignButton"_s);
    QTRY_VERIFY(f.dialog(u"assignForm"_s));
    QDialog *d = f.dialog(u"assignForm"_s);
    QCOMPARE(d->findChild<QComboBox *>(u"assign_type"_s)->currentText(), u"HDV"_s);
    QCOMPARE(d->findChild<QComboBox *>(u"assign_resource"_s)->currentText(), u"Lê Thị Hoa"_s);
    f.choose(d, u"assign_resource"_s, u"Nguyễn Văn Nam"_s);
    // Changing the type must refill the resources and choose the first one; the guide picked just
    // before must not remain.
    f.choose(d, u"assign_type"_s, u"Xe"_s);
    QCOMPARE(d->findChild<QComboBox *>(u"assign_resource"_s)->currentText(), u"14B-123.45"_s);
    f.type(d, u"assign_notes"_s, u" xe chính "_s);
    f.press(u"assignFormSave"_s, d);
    QTRY_VERIFY(!f.dialog(u"assignForm"_s));
    // The vehicle's id came as the text "301" and is sent as a number.
    QCOMPARE(f.bodyOf("POST", u"/api/v1/tour/operations/501/assign"_s),
             uR"({"resource_type":"vehicle","resource_id":301,"notes":" xe chính "})"_s);
    QTRY_COMPARE(reloads, 1);
    roundTrip(f);
    // An assignment without conflicts gives no notice. The round trip before this leaves time for
    // a late one to appear.
    QVERIFY(noticeText().isEmpty());
    Q_UNUSED(tab);
}

void OperationTabsTest::assignWithoutResourcesSendsZero()
{
    int reloads = 0;
    TabFixture f;
    f.put(new AssignTab(f.repo, assignAnswer(), [&reloads] { return tabsCountReload(&reloads); }));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"assignButton"_s));
    f.press(u"assignButton"_s);
    QTRY_VERIFY(f.dialog(u"assignForm"_s));
    QDialog *d = f.dialog(u"assignForm"_s);
    f.press(u"assignFormCancel"_s, d);
    QTRY_VERIFY(!f.dialog(u"assignForm"_s));
    QCOMPARE(reloads, 0);
    // Registered only now, because the cancelled form above must not send anything.
    f.server.on("POST", u"/api/v1/tour/operations/501/assign"_s, Reply::ok());
    f.press(u"assignButton"_s);
    QTRY_VERIFY(f.dialog(u"assignForm"_s));
    d = f.dialog(u"assignForm"_s);
    f.choose(d, u"assign_type"_s, u"Tài xế"_s);
    // The answer has no drivers, so the choice is empty, yet the form can still be saved and sends
    // 0 as the resource id.
    QCOMPARE(d->findChild<QComboBox *>(u"assign_resource"_s)->count(), 0);
    f.press(u"assignFormSave"_s, d);
    QTRY_COMPARE(f.count("POST", u"/api/v1/tour/operations/501/assign"_s), 1);
    QCOMPARE(f.bodyOf("POST", u"/api/v1/tour/operations/501/assign"_s),
             uR"({"resource_type":"driver","resource_id":0,"notes":""})"_s);
    QTRY_COMPARE(reloads, 1);
}

void OperationTabsTest::conflictWarnsAndReloads()
{
    int reloads = 0;
    TabFixture f;
    // The answer is a success that lists a conflict: the assignment stands, so the tab warns about
    // the clash and still reloads.
    f.server.on("POST", u"/api/v1/tour/operations/501/assign"_s,
                Reply::ok(json::object{
                    {"data", json::object{{"conflicts", json::array{json::object{{"id", 9}}}}}}}));
    f.put(new AssignTab(f.repo, assignAnswer(true),
                        [&reloads] { return tabsCountReload(&reloads); }));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"assignButton"_s));
    f.press(u"assignButton"_s);
    QTRY_VERIFY(f.dialog(u"assignForm"_s));
    f.press(u"assignFormSave"_s, f.dialog(u"assignForm"_s));
    QTRY_COMPARE(noticeText(), u"Đã gán — nhưng nguồn lực trùng lịch với khởi hành khác."_s);
    QTRY_COMPARE(reloads, 1);
}

// The assignment went out and its answer was lost: the server may hold it, so the dialog closes
// at once (the same assignment cannot go twice), the tab says so and loads the operation again,
// without a conflict warning.
void OperationTabsTest::assignWithoutAnAnswerReloads()
{
    int reloads = 0;
    TabFixture f;
    // The server receives the request, then drops the connection without answering, which differs
    // from a refusal with a message.
    f.server.on("POST", u"/api/v1/tour/operations/501/assign"_s, Reply::ok().dropBeforeAnswer());
    f.put(new AssignTab(f.repo, assignAnswer(), [&reloads] { return tabsCountReload(&reloads); }));
    f.press(u"assignButton"_s);
    QTRY_VERIFY(f.dialog(u"assignForm"_s));
    QDialog *d = f.dialog(u"assignForm"_s);
    f.press(u"assignFormSave"_s, d);
    QTRY_VERIFY(!f.dialog(u"assignForm"_s));
    // The notice must say that the assignment may have been made, since the tab cannot know
    // whether it was.
    QVERIFY(noticeText().contains(u"có thể đã"_s));
    QTRY_COMPARE(reloads, 1);
    QCOMPARE(f.count("POST", u"/api/v1/tour/operations/501/assign"_s), 1);
    QVERIFY(!noticeText().contains(u"trùng lịch"_s));
}

void OperationTabsTest::unassignAndRefusal()
{
    int reloads = 0;
    TabFixture f;
    const QString path = u"/api/v1/tour/operations/assignments/71"_s;
    f.server.on("DELETE", path, Reply::fail(u"Không gỡ được"_s));
    f.server.on("DELETE", path, Reply::ok());
    f.put(new AssignTab(f.repo, assignAnswer(), [&reloads] { return tabsCountReload(&reloads); }));
    QTRY_VERIFY(f.table(u"assignmentsTable"_s));
    // The table and its button are looked up anew for each press, so no pointer is kept across an
    // update of the tab.
    const auto removeFirst = [&f] {
        WebTable *t = f.table(u"assignmentsTable"_s);
        QWidget *cell = t->cellWidget(0, 3);
        auto *b = qobject_cast<QAbstractButton *>(cell);
        pressButton(b ? b : cell->findChild<QAbstractButton *>(), u"unassignButton"_s);
    };
    removeFirst();
    QTRY_COMPARE(f.label(u"assignError"_s), u"Không gỡ được"_s);
    // A refusal changes nothing on the server, so there is no reload and both rows stay.
    QCOMPARE(reloads, 0);
    QCOMPARE(f.table(u"assignmentsTable"_s)->rowCount(), 2);
    QTRY_VERIFY(f.table(u"assignmentsTable"_s));
    // The second press has to wait until the button is enabled again after the refused request.
    QTRY_VERIFY(f.table(u"assignmentsTable"_s)->cellWidget(0, 3)->isEnabled());
    removeFirst();
    QTRY_COMPARE(f.count("DELETE", path), 2);
    QTRY_COMPARE(reloads, 1);
}

// Each row is a departure whose id cannot be used: missing, zero, not a number, or no departure at
// all.
void OperationTabsTest::assignNeedsTheDeparturesId_data()
{
    QTest::addColumn<json::value>("departure");
    QTest::newRow("no id") << json::value(json::object{});
    QTest::newRow("id 0") << json::value(json::object{{"id", 0}});
    QTest::newRow("unreadable id") << json::value(json::object{{"id", "x"}});
    QTest::newRow("no departure") << json::value(nullptr);
}

// Resources are assigned to a departure by its id: without one nothing is offered or sent.
void OperationTabsTest::assignNeedsTheDeparturesId()
{
    QFETCH(json::value, departure);
    json::object answer = assignAnswer();
    answer["departure"] = departure;
    int reloads = 0;
    TabFixture f;
    f.put(new AssignTab(f.repo, answer, [&reloads] { return tabsCountReload(&reloads); }));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"assignButton"_s));
    // The button stays visible but disabled, so the person sees that assigning exists and cannot
    // start it.
    QVERIFY(!f.shown<QAbstractButton>(u"assignButton"_s)->isEnabled());
    roundTrip(f);
    QCOMPARE(f.server.requests().size(), 1); // the round trip alone
}

// Supplies main() with the application object that widgets need. The include after it brings in
// the meta-object code of the test class, which is required because the class is declared in a
// source file and not in a header.
QTEST_MAIN(OperationTabsTest)
#include "operation_tabs_test.moc"
