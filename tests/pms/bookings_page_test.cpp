/*
 * Drives a BookingsPage against a scripted HTTP server and checks both the requests it sends and
 * the widgets it shows for the answers. Replies for the list path are scripted on the fixture's
 * server before the page opens, and successive replies go to successive requests in that order.
 * Answers come back through the event loop, so the tests poll with the QTRY macros before they
 * look at the table, the pager or the recorded queries. The current day is passed in, which keeps
 * week and month ranges the same whenever the tests run. Held replies let a test act while a load
 * is still under way.
 */
#include "core/base/api_client.h"
#include "core/base/event_counter.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/pms/bookings/booking_form_page.h"
#include "modules/pms/bookings/bookings_page.h"
#include "modules/pms/pms_repository.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kBookings = u"/api/v1/pms/bookings"_s;
// The expected ranges depend on this day: its week runs from Monday the 14th to Sunday the 20th,
// and its month ends on the 31st.
const QDate kToday(2026, 12, 15); // a Tuesday

// Only the fields a test varies are parameters. The checkout date is fixed at 2026-12-22, so a
// check-in passed here should fall before it.
json::object booking(qint64 id, const char *status, const char *checkin = "2026-12-20",
                     std::optional<qint64> roomId = std::nullopt)
{
    json::object b{{"id", id},
                   {"ota_booking_code", ""},
                   {"guest_first_name", "Lan"},
                   {"guest_last_name", "Trần"},
                   {"room_type_name", "Deluxe"},
                   {"checkin_date", checkin},
                   {"checkout_date", "2026-12-22"},
                   {"booking_status", status},
                   {"booking_source", "Agoda"},
                   {"total_amount", 1500000}};
    // Without a room the key is left out altogether rather than sent as null.
    if (roomId)
        b["room_id"] = *roomId;
    return b;
}

// A negative total means "as many as there are rows here". Pager tests pass a larger total, for
// example 26 with a single row on page 2. The page size sent is 25 however many rows the array
// holds.
Reply listReply(json::array bookings, qint64 total = -1, qint64 page = 1)
{
    // The size is taken before the array is moved into the reply, because a moved-from array can
    // no longer be counted on to hold its rows.
    const qint64 count = qint64(bookings.size());
    return Reply::ok(json::object{{"bookings", std::move(bookings)},
                                  {"total", total < 0 ? count : total},
                                  {"page", page},
                                  {"per_page", 25},
                                  {"currency", "VND"}});
}

// The first line of a two-line cell.
QString topLine(WebTable *table, int row, int col)
{
    // A cell without a widget or label gives an empty string, so a comparison fails instead of
    // crashing. The table itself must not be null.
    QWidget *cell = table->cellWidget(row, col);
    auto *label = cell ? cell->findChild<QLabel *>() : nullptr;
    return label ? label->text() : QString();
}

// Names keep the order of the recorded query, so comparing the whole list checks the order of the
// parameters and also that no unexpected one was sent.
QStringList queryNames(const RecordedRequest &r)
{
    QStringList names;
    for (const auto &p : r.query)
        names << p.first;
    return names;
}

struct Fixture {
    // By default the user may manage and delete bookings but not create them; a test that needs
    // the new-booking button has to pass that permission itself.
    explicit Fixture(QStringList permissions = {u"pms.bookings.manage"_s, u"pms.bookings.delete"_s},
                     QDate today = kToday)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api), today(today), permissions(std::move(permissions))
    {
        repo.setHotelId(3);
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Call this after scripting the first reply, since opening the page leads to a list request.
    // The fixture keeps ownership of the returned pointer, and a second call would destroy the
    // earlier page. The page is really shown because some tests check the visibility of its
    // children.
    BookingsPage *open()
    {
        page.reset(new BookingsPage(ModuleContext({}, permissions), tick, repo,
                                    [d = today] { return d; }));
        page->resize(1400, 900);
        page->show();
        return page.get();
    }

    // Looked up again on each call, because there is no table until rows have been loaded. The
    // result is null until then, which is what the tests poll on.
    WebTable *table() const { return page->findChild<WebTable *>(u"bookingsTable"_s); }
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return page->findChild<T *>(name);
    }
    void choose(const QString &boxName, const QString &label)
    {
        chooseText(find<QComboBox>(boxName), boxName, label);
    }
    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
    // Counts requests received, not answers delivered: a request whose reply is still held is
    // already included.
    qsizetype listCount() const { return server.requestsTo("GET", kBookings).size(); }
    // Needs at least one recorded request, so wait for the table or for listCount() first.
    RecordedRequest lastList() const { return server.requestsTo("GET", kBookings).last(); }
    // A missing label reads as an empty string, so this can be polled while the page is still
    // changing.
    QString label(const QString &name) const
    {
        auto *l = find<QLabel>(name);
        return l ? l->text() : QString();
    }

    // The order of these members matters. The client needs the server's address and the repository
    // needs the client, so they are built in that order. The page comes last and is therefore
    // destroyed first, while the repository and counter it was given still exist.
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    EventCounter tick;
    QDate today;
    QStringList permissions;
    std::unique_ptr<BookingsPage> page;
};

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data. The
// class has no fields, so nothing carries over from one test to the next.
class BookingsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstLoadAsksForThisWeek();
    void presetRanges_data();
    void presetRanges();
    void presetWaitsForFilter();
    void filtersAndClear();
    void pager();
    void emptyPager();
    void oversizedPageShowsRowsAsked();
    void staleSearchAnswerDropped();
    void counterReloadKeepsFiltersAndPage();
    void errorShownWithRetry();
    void rowActionSendsAndReloads();
    void actionsFollowPermissions_data();
    void actionsFollowPermissions();
    void cellsAndTints();
    void deletedWhileLoadingDoesNothing();
    void savedFormReloads_data();
    void savedFormReloads();
};

void BookingsPageTest::firstLoadAsksForThisWeek()
{
    Fixture f;
    f.server.on("GET", kBookings, listReply({booking(1, "Confirmed")}));
    f.open();
    QTRY_VERIFY(f.table());
    const RecordedRequest r = f.lastList();
    // Status, source and search text are still at their defaults and must be absent, not sent
    // empty.
    QCOMPARE(queryNames(r),
             (QStringList{u"hotel_id"_s, u"page"_s, u"per_page"_s, u"from"_s, u"to"_s}));
    QCOMPARE(r.queryValue(u"page"_s), u"1"_s);
    QCOMPARE(r.queryValue(u"per_page"_s), u"25"_s);
    QCOMPARE(r.queryValue(u"from"_s), u"2026-12-14"_s);
    QCOMPARE(r.queryValue(u"to"_s), u"2026-12-20"_s);
    QCOMPARE(f.find<QComboBox>(u"presetFilter"_s)->currentText(), u"Tuần này"_s);
}

// Each row gives a preset key, the day it is asked on and the expected first and last day, both
// inclusive. 2026-08-31 is a Monday, so its week starts that same day and ends on 6 September.
// 2026-12-20 is a Sunday and closes the week that began six days earlier.
void BookingsPageTest::presetRanges_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("week over a month end")
        << u"this_week"_s << QDate(2026, 8, 31) << u"2026-08-31"_s << u"2026-09-06"_s;
    QTest::newRow("week from a Sunday")
        << u"this_week"_s << QDate(2026, 12, 20) << u"2026-12-14"_s << u"2026-12-20"_s;
    QTest::newRow("leap February")
        << u"this_month"_s << QDate(2028, 2, 10) << u"2028-02-01"_s << u"2028-02-29"_s;
    QTest::newRow("tomorrow over a year end")
        << u"tomorrow"_s << QDate(2026, 12, 31) << u"2027-01-01"_s << u"2027-01-01"_s;
    QTest::newRow("today") << u"today"_s << kToday << u"2026-12-15"_s << u"2026-12-15"_s;
    // A key that is not a known preset gives no range at all; the empty strings stand for that.
    QTest::newRow("other") << u"last_year"_s << kToday << QString() << QString();
}

void BookingsPageTest::presetRanges()
{
    QFETCH(QString, preset);
    QFETCH(QDate, today);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const auto range = BookingsPage::presetRange(preset, today);
    QCOMPARE(range ? isoDate(range->first) : QString(), from);
    QCOMPARE(range ? isoDate(range->second) : QString(), to);
}

void BookingsPageTest::presetWaitsForFilter()
{
    Fixture f;
    f.server.on("GET", kBookings, listReply({}));
    f.open();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.listCount(), 1);
    f.choose(u"presetFilter"_s, u"Hôm nay"_s);
    // Gives a request wrongly started by the combo box a chance to go out, so that the unchanged
    // count below means something.
    QCoreApplication::processEvents();
    QCOMPARE(f.listCount(), 1);
    f.click(u"filterButton"_s);
    QTRY_COMPARE(f.listCount(), 2);
    QCOMPARE(f.lastList().queryValue(u"from"_s), u"2026-12-15"_s);
    QCOMPARE(f.lastList().queryValue(u"to"_s), u"2026-12-15"_s);
}

void BookingsPageTest::filtersAndClear()
{
    Fixture f;
    f.server.on("GET", kBookings, listReply({}));
    f.open();
    QTRY_COMPARE(f.listCount(), 1);
    f.choose(u"statusFilter"_s, u"Đã xác nhận"_s);
    f.choose(u"sourceFilter"_s, u"Booking.com"_s);
    // The outer blanks must be trimmed, while the inner spaces, the ampersand and the plus must
    // arrive intact. An unescaped ampersand would split the parameter in two, and a bare plus
    // could be read as a space.
    QTest::keyClicks(f.find<QLineEdit>(u"searchField"_s), u"  Lan & Co+1  "_s);
    QTest::keyClick(f.find<QLineEdit>(u"searchField"_s), Qt::Key_Return);
    QTRY_COMPARE(f.listCount(), 2);
    RecordedRequest r = f.lastList();
    QCOMPARE(queryNames(r), (QStringList{u"hotel_id"_s, u"page"_s, u"per_page"_s, u"status"_s,
                                         u"source"_s, u"from"_s, u"to"_s, u"q"_s}));
    // The combo box shows a Vietnamese label, but the query carries the status value used by the
    // API.
    QCOMPARE(r.queryValue(u"status"_s), u"Confirmed"_s);
    QCOMPARE(r.queryValue(u"source"_s), u"Booking.com"_s);
    QCOMPARE(r.queryValue(u"q"_s), u"Lan & Co+1"_s);

    QTRY_VERIFY(f.table());
    f.click(u"clearButton"_s);
    QTRY_COMPARE(f.listCount(), 3);
    r = f.lastList();
    // Clearing also drops the dates, so the page goes to "all time" and not back to the week it
    // opened with.
    QCOMPARE(queryNames(r), (QStringList{u"hotel_id"_s, u"page"_s, u"per_page"_s}));
    QCOMPARE(f.find<QComboBox>(u"presetFilter"_s)->currentText(), u"Tất cả thời gian"_s);
    QCOMPARE(f.find<QComboBox>(u"statusFilter"_s)->currentText(), u"Tất cả"_s);
    QCOMPARE(f.find<QComboBox>(u"sourceFilter"_s)->currentText(), u"Tất cả"_s);
    QVERIFY(f.find<QLineEdit>(u"searchField"_s)->text().isEmpty());

    // Only blanks: no "q".
    QTest::keyClicks(f.find<QLineEdit>(u"searchField"_s), u"   "_s);
    f.click(u"filterButton"_s);
    QTRY_COMPARE(f.listCount(), 4);
    QVERIFY(!queryNames(f.lastList()).contains(u"q"_s));
}

// 26 bookings at 25 per page make two pages, the second holding only row 26. The buttons are
// checked at both ends: no previous on page 1, no next on page 2.
void BookingsPageTest::pager()
{
    Fixture f;
    json::array first;
    for (int i = 1; i <= 25; ++i)
        first.push_back(booking(i, "Confirmed"));
    f.server.on("GET", kBookings, listReply(first, 26, 1));
    f.server.on("GET", kBookings, listReply({booking(26, "Confirmed")}, 26, 2));
    f.open();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.label(u"pagerRange"_s), u"Hiển thị 1–25 / 26"_s);
    QCOMPARE(f.label(u"pagerPage"_s), u"Trang 1 / 2"_s);
    QVERIFY(!f.find<WebButton>(u"prevPageButton"_s)->isEnabled());
    f.click(u"nextPageButton"_s);
    QTRY_COMPARE(f.label(u"pagerPage"_s), u"Trang 2 / 2"_s);
    QCOMPARE(f.lastList().queryValue(u"page"_s), u"2"_s);
    QCOMPARE(f.label(u"pagerRange"_s), u"Hiển thị 26–26 / 26"_s);
    QVERIFY(!f.find<WebButton>(u"nextPageButton"_s)->isEnabled());
    QVERIFY(f.find<WebButton>(u"prevPageButton"_s)->isEnabled());
    QCOMPARE(f.table()->rowCount(), 1);
}

void BookingsPageTest::emptyPager()
{
    Fixture f;
    f.server.on("GET", kBookings, listReply({}, 0));
    f.open();
    QTRY_VERIFY(f.table());
    // With no rows the range starts at 0 rather than 1, yet the pager still counts one page, so it
    // never reads "1 / 0".
    QCOMPARE(f.label(u"pagerRange"_s), u"Hiển thị 0–0 / 0"_s);
    QCOMPARE(f.label(u"pagerPage"_s), u"Trang 1 / 1"_s);
    QVERIFY(!f.find<WebButton>(u"prevPageButton"_s)->isEnabled());
    QVERIFY(!f.find<WebButton>(u"nextPageButton"_s)->isEnabled());
    QCOMPARE(f.table()->rowCount(), 0);

    // Page 3 of 60 rows starts at 2 × 25 + 1 = 51. A full page would end at 75, so the end is
    // capped at the total of 60, and 60 / 25 rounds up to 3 pages.
    const BookingsPage::PagerNumbers n = BookingsPage::pagerNumbers(60, 3, 25);
    QCOMPARE(n.fromRow, 51);
    QCOMPARE(n.toRow, 60);
    QCOMPARE(n.pageCount, 3);
}

// A server that sends far more rows than a page holds: only the page asked for is shown.
void BookingsPageTest::oversizedPageShowsRowsAsked()
{
    Fixture f;
    json::array rows;
    for (int i = 1; i <= 3000; ++i)
        rows.push_back(booking(i, "Confirmed"));
    f.server.on("GET", kBookings, listReply(rows, 3000, 1));
    f.open();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 25);
    // Row index 24 is the last one shown and holds booking 25, so the rows kept are the first 25
    // in the order received.
    QCOMPARE(topLine(f.table(), 24, 0), u"#25"_s);
    QCOMPARE(f.label(u"pagerRange"_s), u"Hiển thị 1–25 / 3000"_s);
}

void BookingsPageTest::staleSearchAnswerDropped()
{
    Fixture f;
    f.server.on("GET", kBookings, listReply({booking(1, "Confirmed")}).held());
    f.server.on("GET", kBookings, listReply({booking(2, "Confirmed")}));
    auto *http = f.api.findChild<QNetworkAccessManager *>();
    QVERIFY(http);
    // The spy has to exist before the page opens, or the count of finished replies could miss one.
    QSignalSpy answered(http, &QNetworkAccessManager::finished);
    f.open();
    // The first request must have reached the server before the search is sent; otherwise the
    // search could be given the held reply.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.listCount(), 1);
    QTest::keyClicks(f.find<QLineEdit>(u"searchField"_s), u"Lan"_s);
    QTest::keyClick(f.find<QLineEdit>(u"searchField"_s), Qt::Key_Return);
    QTRY_VERIFY(f.table());
    QCOMPARE(topLine(f.table(), 0, 0), u"#2"_s);
    // The first answer arrives last and changes nothing.
    f.server.release();
    // Waits until both network replies have finished on the client side. Checking right after
    // release() could pass simply because the late answer had not arrived yet.
    QTRY_COMPARE(answered.size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(topLine(f.table(), 0, 0), u"#2"_s);
    QVERIFY(f.find(u"loadingBar"_s)->isHidden());
}

void BookingsPageTest::counterReloadKeepsFiltersAndPage()
{
    Fixture f;
    json::array full;
    for (int i = 1; i <= 25; ++i)
        full.push_back(booking(i, "Confirmed"));
    // 60 bookings make three pages. The third reply, for the reload, is held so that the page can
    // be inspected while it waits.
    f.server.on("GET", kBookings, listReply(full, 60, 1));
    f.server.on("GET", kBookings, listReply(full, 60, 2));
    f.server.on("GET", kBookings, listReply(full, 60, 2).held());
    f.open();
    QTRY_VERIFY(f.table());
    f.click(u"nextPageButton"_s);
    QTRY_COMPARE(f.label(u"pagerPage"_s), u"Trang 2 / 3"_s);
    // Chosen but not yet filtered: the stored values are what a reload sends.
    f.choose(u"presetFilter"_s, u"Tháng này"_s);
    f.choose(u"sourceFilter"_s, u"Agoda"_s);
    QTRY_VERIFY(f.find(u"loadingBar"_s) && f.find(u"loadingBar"_s)->isHidden());
    // A QPointer turns null when its table is destroyed, so a new table that happened to get the
    // same address could not pass for the old one.
    const QPointer<WebTable> shown = f.table();
    // Advancing the counter is the only trigger here: the filter button is not pressed, yet the
    // reload sends the newly chosen source and month together with the current page.
    f.tick.advance();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.listCount(), 3);
    // The table stays on screen, under the progress bar, until the answer.
    QVERIFY(f.find(u"loadingBar"_s)->isVisible());
    QVERIFY(shown && shown == f.table());
    f.server.release();
    QTRY_VERIFY(f.find(u"loadingBar"_s) && f.find(u"loadingBar"_s)->isHidden());
    const RecordedRequest r = f.lastList();
    QCOMPARE(r.queryValue(u"page"_s), u"2"_s);
    QCOMPARE(r.queryValue(u"source"_s), u"Agoda"_s);
    QCOMPARE(r.queryValue(u"from"_s), u"2026-12-01"_s);
    QCOMPARE(r.queryValue(u"to"_s), u"2026-12-31"_s);
    QCOMPARE(f.find<QComboBox>(u"sourceFilter"_s)->currentText(), u"Agoda"_s);
}

void BookingsPageTest::errorShownWithRetry()
{
    Fixture f;
    f.server.on("GET", kBookings, Reply::fail(u"<b>Máy chủ</b> bận"_s, 500));
    f.server.on("GET", kBookings, listReply({booking(4, "Confirmed")}));
    f.open();
    QTRY_VERIFY(f.find<QLabel>(u"errorText"_s));
    auto *error = f.find<QLabel>(u"errorText"_s);
    // The server's message contains markup on purpose. It must appear literally, so the label's
    // format has to be plain text and not detected automatically.
    QCOMPARE(error->text(), u"<b>Máy chủ</b> bận"_s);
    QCOMPARE(error->textFormat(), Qt::PlainText);
    QVERIFY(f.find(u"filterButton"_s)->isEnabled());
    QTRY_VERIFY(f.find<QAbstractButton>(u"retryButton"_s) &&
                f.find<QAbstractButton>(u"retryButton"_s)->isEnabled());
    f.click(u"retryButton"_s);
    QTRY_VERIFY(f.table());
    // Polled, as the old label may go only after the table has appeared. The pointer taken above
    // must not be used past the retry.
    QTRY_VERIFY(!f.find<QLabel>(u"errorText"_s));
}

void BookingsPageTest::rowActionSendsAndReloads()
{
    Fixture f;
    f.server.on("GET", kBookings, listReply({booking(5, "Confirmed", "2026-12-20", 12)}));
    f.server.on("GET", kBookings, listReply({booking(5, "Operational", "2026-12-20", 12)}));
    f.server.on("POST", kBookings + u"/5/status"_s, Reply::ok(json::object{}));
    f.open();
    QTRY_VERIFY(f.table());
    // Column 8 holds the row's action buttons.
    auto *actions = f.table()->cellWidget(0, 8);
    QVERIFY(actions);
    auto *checkIn = actions->findChild<QToolButton *>(u"checkInAction"_s);
    QVERIFY(checkIn);
    QCOMPARE(checkIn->accessibleName(), u"Nhận phòng"_s);
    QTest::mouseClick(checkIn, Qt::LeftButton);
    // A second list request shows that the page reloaded after the action; by then the status
    // change has been recorded and can be examined.
    QTRY_COMPARE(f.listCount(), 2);
    const auto posts = f.server.requestsTo("POST", kBookings + u"/5/status"_s);
    QCOMPARE(posts.size(), 1);
    QCOMPARE(asStr(member(*posts.first().json, "new_status")), u"Operational"_s);
    // A plain check-in leaves this key out entirely instead of sending it as false.
    QVERIFY(!posts.first().json->as_object().contains("force_checkin"));
    // The cell is looked up again because the reload can replace its widgets. Booking 5 now comes
    // back as Operational, so check-out is offered.
    QTRY_VERIFY(f.table() && f.table()->cellWidget(0, 8) &&
                f.table()->cellWidget(0, 8)->findChild<QToolButton *>(u"checkOutAction"_s));
}

// Each row pairs permissions and a booking status with the exact buttons expected, in display
// order. Viewing needs neither permission; editing and status changes need the manage one.
void BookingsPageTest::actionsFollowPermissions_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("buttons");
    const QString manage = u"pms.bookings.manage"_s;
    const QString del = u"pms.bookings.delete"_s;
    QTest::newRow("view only") << QStringList{} << u"Confirmed"_s << QStringList{u"viewAction"_s};
    QTest::newRow("delete only") << QStringList{del} << u"Confirmed"_s
                                 << QStringList{u"viewAction"_s, u"deleteAction"_s};
    QTest::newRow("pending") << QStringList{manage, del} << u"Confirmation Pending"_s
                             << QStringList{u"viewAction"_s,    u"editAction"_s,
                                            u"checkInAction"_s, u"noShowAction"_s,
                                            u"cancelAction"_s,  u"deleteAction"_s};
    // Even with the delete permission, a booking in this status gets no delete button.
    QTest::newRow("in house never deleted")
        << QStringList{manage, del} << u"Operational"_s
        << QStringList{u"viewAction"_s, u"editAction"_s, u"checkOutAction"_s};
    QTest::newRow("cancelled") << QStringList{manage} << u"Cancelled"_s
                               << QStringList{u"viewAction"_s, u"editAction"_s, u"restoreAction"_s};
    QTest::newRow("completed") << QStringList{manage, del} << u"Completed"_s
                               << QStringList{u"viewAction"_s, u"editAction"_s, u"deleteAction"_s};
}

void BookingsPageTest::actionsFollowPermissions()
{
    QFETCH(QStringList, permissions);
    QFETCH(QString, status);
    QFETCH(QStringList, buttons);
    Fixture f(permissions);
    f.server.on("GET", kBookings, listReply({booking(8, status.toUtf8().constData())}));
    f.open();
    QTRY_VERIFY(f.table());
    QStringList shown;
    // Hidden buttons would be listed too, so an action that is not allowed must not be created at
    // all. The comparison also fixes the order of the buttons.
    for (auto *b : f.table()->cellWidget(0, 8)->findChildren<QToolButton *>())
        shown << b->objectName();
    QCOMPARE(shown, buttons);
    // None of the data rows grants the create permission, so this button must be missing in each
    // of them.
    QCOMPARE(bool(f.find(u"newBookingButton"_s)), false);
}

void BookingsPageTest::cellsAndTints()
{
    Fixture f;
    json::object coded = booking(1, "Confirmed", "2026-12-14");
    // One character over the limit: the cell keeps the first 15 and adds three dots. The second
    // booking's code has exactly 15 and is shown whole.
    coded["ota_booking_code"] = "ABCDEFGHIJKLMNOP"; // 16
    coded["guest_phone"] = "0901";
    coded["room_number"] = "101";
    json::object exact = booking(2, "Cancelled", "2026-12-15");
    exact["ota_booking_code"] = "ABCDEFGHIJKLMNO"; // 15
    // With neither a room type nor a room number the cell falls back to a single dash.
    exact["room_type_name"] = nullptr;
    f.server.on("GET", kBookings,
                listReply({coded, exact, booking(3, "Confirmed", "2026-12-15"),
                           booking(4, "Confirmed", "2026-12-16")}));
    f.open();
    QTRY_VERIFY(f.table());
    WebTable *t = f.table();
    // Collects all labels of a cell, so an unexpected extra line fails the comparison as well.
    const auto texts = [t](int row, int col) {
        QStringList out;
        for (auto *l : t->cellWidget(row, col)->findChildren<QLabel *>())
            out << l->text();
        return out;
    };
    QCOMPARE(texts(0, 0), (QStringList{u"#1"_s, u"ABCDEFGHIJKLMNO..."_s}));
    QCOMPARE(texts(1, 0), (QStringList{u"#2"_s, u"ABCDEFGHIJKLMNO"_s}));
    QCOMPARE(texts(0, 1), (QStringList{u"Lan Trần"_s, u"0901"_s}));
    QCOMPARE(texts(0, 2), (QStringList{u"Deluxe"_s, u"Phòng 101"_s}));
    QCOMPARE(texts(1, 2), (QStringList{u"-"_s}));
    QCOMPARE(t->cellText(0, 7), formatMoney(1500000.0) + u" ₫"_s);
    // Tints follow the check-in date relative to the 15th: the 14th is past and gets the first
    // colour, the 15th gets the second, and the 16th gets neither. Row 1 shows that a cancelled
    // booking arriving today is tinted too.
    QCOMPARE(t->rowBackground(0), QColor::fromRgba(0xFFFDE2E2));
    QCOMPARE(t->rowBackground(1), QColor::fromRgba(0xFFFFF3CD));
    QCOMPARE(t->rowBackground(2), QColor::fromRgba(0xFFFFF3CD));
    QVERIFY(t->rowBackground(3) != QColor::fromRgba(0xFFFDE2E2));
    QVERIFY(t->rowBackground(3) != QColor::fromRgba(0xFFFFF3CD));
}

void BookingsPageTest::deletedWhileLoadingDoesNothing()
{
    Fixture f;
    f.server.on("GET", kBookings, listReply({booking(1, "Confirmed")}).held());
    auto *http = f.api.findChild<QNetworkAccessManager *>();
    QSignalSpy answered(http, &QNetworkAccessManager::finished);
    f.open();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.listCount(), 1);
    // Confirms that the page is still in its first load when it is destroyed below.
    QVERIFY(f.find(u"loadingSpinner"_s));
    // From here on the fixture's page is null, so its lookup helpers must not be called. The
    // released answer then arrives with no page left to receive it.
    f.page.reset();
    f.server.release();
    QTRY_COMPARE(answered.size(), 1);
    // Lets any code waiting on the reply resume, so that a use of the destroyed page or a further
    // request would happen inside this test.
    QCoreApplication::processEvents();
    QCOMPARE(f.listCount(), 1);
}

void BookingsPageTest::savedFormReloads_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void BookingsPageTest::savedFormReloads()
{
    QFETCH(bool, saved);
    Fixture f({u"pms.bookings.create"_s});
    // Opening the form sends requests that are not scripted here, and the server has to be told to
    // expect them.
    f.server.expectUnscripted(); // the form's own lookups
    f.server.on("GET", kBookings, listReply({}));
    // Declared after the fixture, so the stack and the pages it holds are destroyed while the
    // repository and counter still exist.
    PageStack stack;
    f.open();
    // The page is handed over to the stack. The fixture's own pointer is null afterwards, so the
    // lookups below go through the stack's first page.
    stack.setFirstPage(f.page.release());
    stack.show();
    auto *page = qobject_cast<BookingsPage *>(stack.firstPage());
    QTRY_VERIFY(page->findChild<WebTable *>(u"bookingsTable"_s));
    QTest::mouseClick(page->findChild<QAbstractButton *>(u"newBookingButton"_s), Qt::LeftButton);
    QTRY_COMPARE(stack.pushedPages().size(), 1);
    auto *form = qobject_cast<BookingFormPage *>(stack.pushedPages().first());
    QVERIFY(form);
    // The second argument tells whether the form was saved, and only a saved form may cause the
    // list to reload.
    QVERIFY(stack.close(form, saved));
    if (saved)
        QTRY_COMPARE(f.listCount(), 2);
    // After a cancel there is nothing to wait for, so pending events are processed to expose an
    // unwanted reload. After a save this would catch a second one.
    QCoreApplication::processEvents();
    QCOMPARE(f.listCount(), saved ? 2 : 1);
}

// The test class with Q_OBJECT is defined in a .cpp file, so its generated .moc has to be included
// after the class.
QTEST_MAIN(BookingsPageTest)
#include "bookings_page_test.moc"
