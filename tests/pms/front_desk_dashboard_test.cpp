/*
 * Tests the front desk dashboard page against a scripted server: its figures, recent bookings,
 * navigation, layout and reloading. Each test makes a Desk, scripts the replies for the dashboard
 * address and only then calls open(), as the page starts loading by itself. Replies scripted for
 * the same address are used in order, one per load, and a held reply waits until release(). Ticks
 * of the shared EventCounter make the page load again, and the keys it navigates to collect in
 * Desk::routes. Most checks wait with the QTRY macros because answers arrive through the event
 * loop.
 */
#include "core/base/api_client.h"
#include "core/base/event_counter.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/kit/small_box.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/bookings/booking_detail_page.h"
#include "modules/pms/frontdesk/front_desk_dashboard_page.h"
#include "modules/pms/frontdesk/front_desk_dashboard_tiles.h"
#include "modules/pms/pms_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/test_server.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kToday = u"/api/v1/pms/dashboard/today"_s;
const QString kView = u"pms.bookings.view"_s;

// One booking as the server lists it. Stay dates and room type are fixed, so tests that need them
// absent or null change the returned object.
json::object recent(qint64 id, const char *first, const char *last,
                    const char *status = "Confirmed", double total = 1500000)
{
    return {{"id", id},
            {"guest_first_name", first},
            {"guest_last_name", last},
            {"room_type_name", "Deluxe"},
            {"checkin_date", "2026-12-15"},
            {"checkout_date", "2026-12-17"},
            {"booking_status", status},
            {"total_amount", total}};
}

// A whole dashboard answer. Tests tell successive answers apart by the arrivals figure, while
// departures, rooms and revenue stay at 3, 18 of 40 and 21200000 throughout.
json::object today(json::array bookings = {}, const char *currency = "VND", qint64 arrivals = 5)
{
    return {{"currency", currency},
            {"today_checkin", arrivals},
            {"today_checkout", 3},
            {"occupied_rooms", 18},
            {"total_rooms", 40},
            {"revenue_today", 21200000.0},
            {"recent_bookings", std::move(bookings)}};
}

// Member order matters: the client is built from the server's address and the repository from the
// client, so they must be declared in that order. The page comes last and is therefore destroyed
// first, while everything it was given still exists.
struct Desk {
    explicit Desk(QStringList permissions = {kView})
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api), permissions(std::move(permissions))
    {
        repo.setHotelId(4);
    }
    // A coroutine that finishes with false without waiting for anything, so a refresh can't hold a
    // test up.
    static QCoro::Task<bool> noRefresh() { co_return false; }

    DashboardPage *open(int width = 1200)
    {
        // The route callback captures this desk, so the page must not outlive it. The page also
        // gets the desk's own tick, which is how d.tick.advance() reaches it.
        page = std::make_unique<DashboardPage>(
            ModuleContext({}, permissions), [this](const QString &key) { routes << key; }, tick,
            repo);
        page->resize(width, 900);
        page->show();
        return page.get();
    }

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        // Needs a living page: there is no null check, so it must not be called before open(),
        // after page.reset() or after page.release().
        return page->findChild<T *>(name);
    }
    SmallBox *tile(const QString &name) const { return find<SmallBox>(name); }
    // The tile's big value as shown.
    QString value(const QString &tileName) const
    {
        SmallBox *box = tile(tileName);
        if (!box)
            return {};
        if (auto *plain = box->findChild<QLabel *>(u"smallBoxValue"_s))
            return plain->text();
        // The rooms tile has two labels instead of one. Their texts are joined without a
        // separator, so "18" and " / 40" give "18 / 40". A missing tile or label gives an empty
        // string, which lets callers poll this before the tiles exist.
        auto *used = box->findChild<QLabel *>(u"roomsOccupied"_s);
        auto *all = box->findChild<QLabel *>(u"roomsTotal"_s);
        return used && all ? used->text() + all->text() : QString();
    }
    WebTable *table() const { return find<WebTable>(u"recentBookingsTable"_s); }
    // Counts requests received, answered or not, so a held load is included.
    qsizetype loads() const { return server.requestsTo("GET", kToday).size(); }

    TestServer server;
    ApiClient api;
    PmsRepository repo;
    EventCounter tick;
    QStringList permissions;
    QStringList routes;
    std::unique_ptr<DashboardPage> page;
};

} // namespace

class FrontDeskDashboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tilesShowTodaysFigures();
    void recentBookingRows_data();
    void recentBookingRows();
    void emptyRecentBookings();
    void recentBookingOpensItsDetail();
    void navigationFollowsPermission_data();
    void navigationFollowsPermission();
    void tilesPerRow_data();
    void tilesPerRow();
    void counterReloadKeepsFiguresUntilAnswer();
    void errorReplacesContentAndCounterRecovers();
    void refreshButtonReloads();
    void olderAnswerDropped();
    void closedWhileLoadingDoesNothing();
};

void FrontDeskDashboardTest::tilesShowTodaysFigures()
{
    Desk d;
    d.server.on("GET", kToday, Reply::ok(today({}, "usd", 7)));
    d.open();
    // Checked without a wait, straight after opening, because the spinner belongs to the time
    // before the first answer.
    QVERIFY(d.find(u"dashboardSpinner"_s));
    QTRY_VERIFY(d.tile(u"arrivalsTile"_s));
    // The hotel id set on the repository must travel with the request as a query value.
    QCOMPARE(d.server.last().queryValue(u"hotel_id"_s), u"4"_s);
    QCOMPARE(d.value(u"arrivalsTile"_s), u"7"_s);
    QCOMPARE(d.value(u"departuresTile"_s), u"3"_s);
    QCOMPARE(d.value(u"roomsTile"_s), u"18 / 40"_s);
    // The code was sent in lower case as "usd" and must be shown in upper case, after an amount
    // grouped with dots.
    QCOMPARE(d.value(u"revenueTile"_s), u"21.200.000 USD"_s);
    QCOMPARE(d.tile(u"arrivalsTile"_s)->color(), QColor::fromRgba(0xFF00A0FD));
    QCOMPARE(d.tile(u"departuresTile"_s)->color(), QColor::fromRgba(0xFFFF914D));
    QCOMPARE(d.tile(u"roomsTile"_s)->color(), QColor::fromRgba(0xFFFF0000));
    QCOMPARE(d.tile(u"revenueTile"_s)->color(), QColor::fromRgba(0xFF28A745));
    // The total is in the smaller, normal type.
    auto *total = d.tile(u"roomsTile"_s)->findChild<QLabel *>(u"roomsTotal"_s);
    QCOMPARE(total->font().weight(), QFont::Normal);
    auto *occupied = d.tile(u"roomsTile"_s)->findChild<QLabel *>(u"roomsOccupied"_s);
    // fontInfo gives the size really used on screen, which can be compared even when a font was
    // set in points.
    QVERIFY(total->fontInfo().pixelSize() < occupied->fontInfo().pixelSize());
    auto *card = d.find<WebCard>(u"recentBookingsCard"_s);
    QVERIFY(card);
    QCOMPARE(card->accent(), QColor::fromRgba(0xFFDEE2E6));
}

void FrontDeskDashboardTest::recentBookingRows_data()
{
    // The guest column covers how the names are joined: with one of them missing there must be no
    // stray space, and with both missing the cell is empty. The amount column covers the code's
    // case, the dong sign for VND and the same sign when no code is given.
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("guest");
    QTest::addColumn<QString>("amount");
    QTest::newRow("lower-case code")
        << u"usd"_s << u"Lan"_s << u"Trần"_s << u"Lan Trần"_s << u"1.500.000 USD"_s;
    QTest::newRow("dong") << u"VND"_s << u"Lan"_s << u"Trần"_s << u"Lan Trần"_s << u"1.500.000 ₫"_s;
    QTest::newRow("no code") << QString() << u"Lan"_s << u"Trần"_s << u"Lan Trần"_s
                             << u"1.500.000 ₫"_s;
    QTest::newRow("last name only")
        << u"VND"_s << QString() << u"Trần"_s << u"Trần"_s << u"1.500.000 ₫"_s;
    QTest::newRow("first name only")
        << u"VND"_s << u"Lan"_s << QString() << u"Lan"_s << u"1.500.000 ₫"_s;
    QTest::newRow("no name") << u"VND"_s << QString() << QString() << QString() << u"1.500.000 ₫"_s;
}

void FrontDeskDashboardTest::recentBookingRows()
{
    QFETCH(QString, currency);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, guest);
    QFETCH(QString, amount);
    json::object b = recent(9055, "", "", "Operational");
    b["guest_first_name"] = toJson(first);
    b["guest_last_name"] = toJson(last);
    // The second row lacks a member altogether and has another set to null, as the two cases reach
    // the page differently but must both end as empty cells.
    json::object second = recent(9046, "Phúc", "Phan", "Completed", 50000);
    second.erase("room_type_name");
    second["checkin_date"] = nullptr;
    json::array rows{b, second};
    Desk d;
    // The temporary byte array lives until the end of this statement, so the pointer stays good
    // while today() builds the answer from it.
    d.server.on("GET", kToday, Reply::ok(today(rows, currency.toUtf8().constData())));
    d.open();
    QTRY_VERIFY(d.table());
    WebTable *table = d.table();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columns().size(), 7);
    QCOMPARE(table->columns().first().label, u"ID"_s);
    QVERIFY(table->columns().last().align & Qt::AlignRight);
    QCOMPARE(table->cellText(0, 0), u"#9055"_s);
    QCOMPARE(table->cellText(0, 1), guest);
    QCOMPARE(table->cellText(0, 2), u"Deluxe"_s);
    QCOMPARE(table->cellText(0, 3), u"2026-12-15"_s);
    QCOMPARE(table->cellText(0, 4), u"2026-12-17"_s);
    // Statuses are shown in Vietnamese, not as sent: "Operational" here and "Completed" in the
    // second row.
    QCOMPARE(table->cellText(0, 5), u"Đang ở"_s);
    QCOMPARE(table->cellText(0, 6), amount);
    // Server order; absent or null members show as empty text.
    QCOMPARE(table->cellText(1, 0), u"#9046"_s);
    QCOMPARE(table->cellText(1, 5), u"Hoàn tất"_s);
    QCOMPARE(table->cellText(1, 2), QString());
    QCOMPARE(table->cellText(1, 3), QString());
    // Only the part before the first space is compared, so the check holds for whichever currency
    // the data row uses.
    QCOMPARE(table->cellText(1, 6).section(u' ', 0, 0), u"50.000"_s);
}

void FrontDeskDashboardTest::emptyRecentBookings()
{
    Desk d;
    d.server.on("GET", kToday, Reply::ok(today()));
    d.open();
    QTRY_VERIFY(d.table());
    QCOMPARE(d.table()->rowCount(), 0);
    auto *empty = d.table()->findChild<QLabel *>(u"webTableEmpty"_s);
    QVERIFY(empty);
    QCOMPARE(empty->text(), u"Chưa có đặt phòng gần đây."_s);
}

// A tapped row opens that booking's detail over the dashboard; closing it loads nothing again.
void FrontDeskDashboardTest::recentBookingOpensItsDetail()
{
    Desk d;
    // Without this, lookups no reply was scripted for would count against the test.
    d.server.expectUnscripted(); // the detail page's own lookups
    json::array rows{recent(9055, "Lan", "Trần", "Confirmed"),
                     recent(9046, "Phúc", "Phan", "Completed")};
    d.server.on("GET", kToday, Reply::ok(today(rows)));
    // Declared after the desk so that the stack, and the page inside it, are gone before the
    // server, client and repository are.
    PageStack stack;
    d.open();
    // Releasing leaves d.page null, so d.table() and d.find() can't be used from here on; the
    // table is fetched through the stack instead.
    stack.setFirstPage(d.page.release());
    stack.show();
    WebTable *table = nullptr;
    QTRY_VERIFY(table = stack.firstPage()->findChild<WebTable *>(u"recentBookingsTable"_s));
    QTRY_COMPARE(table->rowCount(), 2);
    // rowRect is in the table's coordinates but the click goes to its body, so the row's centre is
    // mapped across. Row 1 is the second booking, 9046, which also shows that the row hit, not
    // simply the first, decides what opens.
    const QPoint at(table->body()->width() / 2,
                    table->body()->mapFrom(table, table->rowRect(1).center()).y());
    QTest::mouseClick(table->body(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(stack.pushedPages().size(), 1);
    QVERIFY(qobject_cast<BookingDetailPage *>(stack.pushedPages().first()));
    QTRY_VERIFY(!d.server.requestsTo("GET", u"/api/v1/pms/bookings/9046"_s).isEmpty());
    QVERIFY(d.server.requestsTo("GET", u"/api/v1/pms/bookings/9055"_s).isEmpty());
    QVERIFY(stack.close(stack.pushedPages().first(), true));
    QTRY_VERIFY(stack.pushedPages().isEmpty());
    QCoreApplication::processEvents();
    // Events are processed first so that a reload set off by the closing would have had its chance
    // to be sent.
    QCOMPARE(d.loads(), 1);
}

void FrontDeskDashboardTest::navigationFollowsPermission_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("route"); // empty: the tile does not react
    const QStringList viewer{kView};
    const QStringList other{u"pms.bookings.manage"_s};
    // Only arrivals and departures depend on the view permission, since they lead to the bookings
    // list. Rooms and revenue must react for both users.
    QTest::newRow("arrivals, viewer") << viewer << u"arrivalsTile"_s << u"admin/pms/bookings"_s;
    QTest::newRow("departures, viewer") << viewer << u"departuresTile"_s << u"admin/pms/bookings"_s;
    QTest::newRow("rooms, viewer") << viewer << u"roomsTile"_s << u"admin/pms/rooms"_s;
    QTest::newRow("revenue, viewer") << viewer << u"revenueTile"_s << u"admin/pms/reports"_s;
    QTest::newRow("arrivals, no view") << other << u"arrivalsTile"_s << QString();
    QTest::newRow("departures, no view") << other << u"departuresTile"_s << QString();
    QTest::newRow("rooms, no view") << other << u"roomsTile"_s << u"admin/pms/rooms"_s;
    QTest::newRow("revenue, no view") << other << u"revenueTile"_s << u"admin/pms/reports"_s;
}

void FrontDeskDashboardTest::navigationFollowsPermission()
{
    QFETCH(QStringList, permissions);
    QFETCH(QString, tile);
    QFETCH(QString, route);
    Desk d(permissions);
    d.server.on("GET", kToday, Reply::ok(today({recent(1, "Lan", "Trần")})));
    d.open();
    QTRY_VERIFY(d.tile(tile));
    QAbstractButton *strip = d.tile(tile)->footerStrip();
    QCOMPARE(strip->isEnabled(), !route.isEmpty());
    // The click is sent to a disabled strip too, to prove that it adds no route.
    QTest::mouseClick(strip, Qt::LeftButton);
    QCOMPARE(d.routes, route.isEmpty() ? QStringList() : QStringList{route});

    // "Xem tất cả" goes with the same permission.
    auto *all = d.find<QPushButton>(u"viewAllBookings"_s);
    // The button is left out entirely without the permission, unlike the tile strips, which stay
    // but are disabled.
    QCOMPARE(all != nullptr, permissions.contains(kView));
    if (all) {
        // Drops the tile's route so that the comparison below sees the button's alone.
        d.routes.clear();
        QCOMPARE(all->accessibleName(), u"Xem tất cả"_s);
        QTest::mouseClick(all, Qt::LeftButton);
        QCOMPARE(d.routes, QStringList{u"admin/pms/bookings"_s});
    }
    QCOMPARE(d.loads(), 1);
}

void FrontDeskDashboardTest::tilesPerRow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // 899 and 900 sit on either side of the switch from two columns to four.
    QTest::newRow("899") << 899 << 2;
    QTest::newRow("900") << 900 << 4;
    QTest::newRow("narrow") << 420 << 2;
}

void FrontDeskDashboardTest::tilesPerRow()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    Desk d;
    d.server.on("GET", kToday, Reply::ok(today()));
    d.open();
    QTRY_VERIFY(d.find(u"dashboardTiles"_s));
    QWidget *tiles = d.find(u"dashboardTiles"_s);
    // Make the tiles' own width the one under test.
    QTRY_VERIFY(tiles->width() > 0);
    // The page is wider than its tiles by some margin, so the difference is added to its present
    // width. If the page were 1200 and the tiles 1160, a target of 899 would give 1200 + 899 -
    // 1160 = 939.
    d.page->resize(d.page->width() + width - tiles->width(), 900);
    QTRY_COMPARE(tiles->width(), width);

    const QStringList names{u"arrivalsTile"_s, u"departuresTile"_s, u"roomsTile"_s,
                            u"revenueTile"_s};
    // Gaps of 16 lie between the columns and the division rounds down. For 900 and four columns
    // that is (900 - 48) / 4 = 213, with tiles at x 0, 229, 458 and 687; for 899 and two columns
    // it is 883 / 2 = 441, with the second tile at 457.
    const int tileWidth = (width - (columns - 1) * 16) / columns;
    QTRY_COMPARE(d.tile(names[0])->width(), tileWidth);
    for (int i = 0; i < names.size(); ++i) {
        const QRect g = d.tile(names[i])->geometry();
        QCOMPARE(g.width(), tileWidth);
        QCOMPARE(g.x(), (i % columns) * (tileWidth + 16));
        if (i % columns != 0)
            QCOMPARE(g.y(), d.tile(names[i - 1])->geometry().y());
    }
    const QRect first = d.tile(names[0])->geometry();
    const QRect last = d.tile(names[3])->geometry();
    // With two columns the fourth tile is in the second row, one gap below the first.
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the extra 1.
    if (columns == 2)
        QCOMPARE(last.y(), first.bottom() + 1 + 16);
    else
        QCOMPARE(last.y(), first.y());
}

void FrontDeskDashboardTest::counterReloadKeepsFiguresUntilAnswer()
{
    Desk d;
    d.server.on("GET", kToday, Reply::ok(today({}, "VND", 5)));
    d.server.on("GET", kToday, Reply::ok(today({recent(2, "Vy", "Phan")}, "VND", 6)).held());
    d.open();
    QTRY_COMPARE(d.value(u"arrivalsTile"_s), u"5"_s);
    d.tick.advance();
    // A held answer proves that the second request has reached the server, so the checks that
    // follow really run in the middle of a load.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QCOMPARE(d.loads(), 2);
    // The old figures stay while the new answer is on its way.
    QCOMPARE(d.value(u"arrivalsTile"_s), u"5"_s);
    QVERIFY(!d.find(u"dashboardSpinner"_s));
    d.server.release();
    QTRY_COMPARE(d.value(u"arrivalsTile"_s), u"6"_s);
    QCOMPARE(d.table()->cellText(0, 0), u"#2"_s);
}

void FrontDeskDashboardTest::errorReplacesContentAndCounterRecovers()
{
    Desk d;
    d.server.on("GET", kToday, Reply::ok(today({}, "VND", 5)));
    d.server.on("GET", kToday, Reply::fail(u"Khách sạn không tồn tại"_s, 404));
    d.server.on("GET", kToday, Reply::ok(today({}, "VND", 9)));
    d.open();
    QTRY_COMPARE(d.value(u"arrivalsTile"_s), u"5"_s);
    d.tick.advance();
    QTRY_VERIFY(d.find<QLabel>(u"dashboardError"_s));
    QCOMPARE(d.find<QLabel>(u"dashboardError"_s)->text(), u"Khách sạn không tồn tại"_s);
    // Plain text keeps a message from the server from being read as markup.
    QCOMPARE(d.find<QLabel>(u"dashboardError"_s)->textFormat(), Qt::PlainText);
    // The old figures are not shown, and the refresh button went with them.
    QTRY_VERIFY(!d.tile(u"arrivalsTile"_s));
    QVERIFY(!d.find(u"dashboardRefresh"_s));
    // With the refresh button gone the counter still works, and the next good answer must bring
    // the tiles back and remove the error.
    d.tick.advance();
    QTRY_COMPARE(d.value(u"arrivalsTile"_s), u"9"_s);
    QTRY_VERIFY(!d.find(u"dashboardError"_s));
}

void FrontDeskDashboardTest::refreshButtonReloads()
{
    Desk d;
    d.server.on("GET", kToday, Reply::ok(today({}, "VND", 1)));
    d.server.on("GET", kToday, Reply::ok(today({}, "VND", 2)));
    d.open();
    QTRY_VERIFY(d.find(u"dashboardRefresh"_s));
    auto *refresh = d.find<QAbstractButton>(u"dashboardRefresh"_s);
    QCOMPARE(refresh->accessibleName(), u"Tải lại"_s);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTRY_COMPARE(d.value(u"arrivalsTile"_s), u"2"_s);
    QCOMPARE(d.loads(), 2);
}

void FrontDeskDashboardTest::olderAnswerDropped()
{
    Desk d;
    d.server.on("GET", kToday, Reply::ok(today({}, "VND", 1)));
    // The middle answer is held so that a tick can arrive during its load. Figures 1, 2 and 3 show
    // which answer is on screen.
    d.server.on("GET", kToday, Reply::ok(today({}, "VND", 2)).held());
    d.server.on("GET", kToday, Reply::ok(today({}, "VND", 3)));
    d.open();
    QTRY_COMPARE(d.value(u"arrivalsTile"_s), u"1"_s);
    d.tick.advance();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // A tick while a load runs loads once more after it, on the newest figures.
    d.tick.advance();
    d.server.release();
    QTRY_COMPARE(d.value(u"arrivalsTile"_s), u"3"_s);
    // Waits until no request is pending, so that a late answer or a fourth load would show up in
    // the checks after it.
    QTRY_VERIFY(noAnswerOut(d.api));
    QCOMPARE(d.loads(), 3);
    QCOMPARE(d.value(u"arrivalsTile"_s), u"3"_s);
}

void FrontDeskDashboardTest::closedWhileLoadingDoesNothing()
{
    Desk d;
    d.server.on("GET", kToday, Reply::ok(today()).held());
    d.open();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // Destroys the page while its request is still unanswered. From here only the desk's members
    // may be used, not find() or value().
    d.page.reset();
    // The late answer finds no page, and a tick after the page went reaches nobody.
    d.tick.advance();
    d.server.release();
    QTRY_VERIFY(noAnswerOut(d.api));
    // The one load is the page's own first; the tick must not have added a second.
    QCOMPARE(d.loads(), 1);
}

// QTEST_MAIN runs every private slot as a test and pairs each one with its _data slot. The class
// with Q_OBJECT is declared in a .cpp, so its moc output has to be included at the end, after the
// declaration.
QTEST_MAIN(FrontDeskDashboardTest)
#include "front_desk_dashboard_test.moc"
