/*
 * Drives the reservations page against a scripted test server and checks what it shows and which
 * requests it sends. The fixture registers answers per method and path, then pushes a real page
 * that loads its board from them. Tests wait for the expected row count first, because the load is
 * asynchronous, and only then press buttons, fill in dialogs and read the recorded requests. Most
 * expectations rest on one shared board of seven rows, where the row index is the reservation id
 * minus one. A successful action shows up as a notice plus a second load of the board.
 */
#include "bills_fixture.h"
#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "modules/restaurant/reservations/reservations_page.h"
#include "support/client_wait.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"

#include <QDate>
#include <QLabel>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

const QString kResvPath = u"/api/v1/restaurant/reservations"_s;
const QString kResvManage = u"restaurant.reservations.manage"_s;

// Computed from the current day, not fixed, because the seat button depends on whether a
// reservation is for today.
QString resvToday()
{
    return localToday().toString(Qt::ISODate);
}

QString resvTomorrow()
{
    return localToday().addDays(1).toString(Qt::ISODate);
}

// Builds one reservation as the server would send it. Date and time go in as given, so odd shapes
// such as "19:30:00" or a date with a time part reach the page. Keys in extra are written last and
// replace a basic field of the same name.
json::object resvRow(qint64 id, const QString &status, const QString &date, const QString &time,
                     json::object extra = {})
{
    json::object r{{"id", id},
                   {"reservation_date", toJson(date)},
                   {"reservation_time", toJson(time)},
                   {"status", toJson(status)}};
    for (auto &kv : extra)
        r[kv.key()] = kv.value();
    return r;
}

// An empty rows argument alone means the seven standard rows. A board that really has none needs
// withRows set to false as well.
json::object resvBoard(json::array rows = {}, bool withRows = true)
{
    if (withRows && rows.empty()) {
        // Each row stands for one case: 1 requested today, 2 confirmed for tomorrow with a table
        // that is not listed, 3 seated with an order, 4 confirmed with a time inside its date, 5
        // completed, 6 an unknown status, 7 confirmed today with table 5. Tests address these by
        // index, so append new rows and adjust the expected count of 7.
        rows =
            json::array{resvRow(1, u"requested"_s, resvToday(), u"19:30:00"_s,
                                {{"party_size", 6},
                                 {"guest_name", "Anh Minh"},
                                 {"guest_phone", "0905 111 222"},
                                 {"special_request", "Sinh nhật"},
                                 {"customer_type", "walk_in"}}),
                        resvRow(2, u"confirmed"_s, resvTomorrow(), u"9:30"_s,
                                {{"party_size", "4"},
                                 {"guest_name", "Chị Lan"},
                                 {"table_id", 99},
                                 {"customer_type", "vip"}}),
                        resvRow(3, u"seated"_s, resvToday(), u"12:00"_s,
                                {{"party_size", 2}, {"guest_name", "Ông Hải"}, {"order_id", 201}}),
                        resvRow(4, u"confirmed"_s, resvToday() + u" 10:00:00"_s, u"10:00"_s,
                                {{"party_size", 2}, {"table_id", 5}}),
                        resvRow(5, u"completed"_s, resvToday(), u"11:00"_s),
                        resvRow(6, u"waitlist"_s, resvToday(), u"11:30"_s),
                        resvRow(7, u"confirmed"_s, resvToday(), u"20:00"_s, {{"table_id", 5}})};
    }
    // The preorder counts are keyed by reservation id as text. Id 2 has three dishes and id 1 has
    // an explicit zero, which must give no badge. Table 99 of reservation 2 is deliberately absent
    // from the tables.
    return json::object{
        {"outlets", json::array{json::object{{"id", 1}, {"name", "Nhà hàng Sen"}},
                                json::object{{"id", 2}, {"name", "Quầy bar hồ bơi"}}}},
        {"reservations", std::move(rows)},
        {"preorderCounts", {{"2", 3}, {"1", 0}}},
        {"tables", json::array{json::object{{"id", 5}, {"name", "T05"}},
                               json::object{{"id", 6}, {"name", "T06"}}}},
        {"currentOutlet", 1}};
}

struct ResvFixture : PageFixture {
    // Registers the board answer before the page exists, so the first load finds it.
    ReservationsPage *open(Reply reply = Reply::ok(resvBoard()),
                           QStringList permissions = {kResvManage})
    {
        server.on("GET", kResvPath, std::move(reply));
        return start(std::move(permissions));
    }
    // For tests that register their own sequence of answers first; open() ends here too.
    ReservationsPage *start(QStringList permissions = {kResvManage})
    {
        page = push(new ReservationsPage(ModuleContext({}, std::move(permissions)),
                                         u"admin/restaurant/reservations"_s, repo));
        return page;
    }
    WebTable *table() const { return shown<WebTable>(u"reservationsTable"_s); }
    // Gives -1 while no table is shown, so waiting for 0 proves that an empty table is on screen
    // and not just that the load is unfinished.
    int rows() const { return table() ? table()->rowCount() : -1; }
    // The names of the buttons in one row's action cell, in order.
    QStringList rowButtons(int row) const
    {
        // Needs a shown table, so wait on rows() first. A row without an action widget gives an
        // empty list, the same as a widget without buttons.
        QStringList names;
        if (QWidget *cell = table()->cellWidget(row, 4))
            for (QAbstractButton *b : cell->findChildren<QAbstractButton *>())
                names << b->objectName();
        return names;
    }
    QAbstractButton *rowButton(int row, const QString &name) const
    {
        // Returns null when the table, the cell or the button is absent.
        QWidget *cell = table() ? table()->cellWidget(row, 4) : nullptr;
        return cell ? cell->findChild<QAbstractButton *>(name) : nullptr;
    }
    void tapRowButton(int row, const QString &name) { pressButton(rowButton(row, name), name); }
    QList<RecordedRequest> posts(const QString &path) const
    {
        return server.requestsTo("POST", path);
    }
    // Counts board requests: 1 after opening, 2 once an action has caused a reload.
    int loads() const { return int(server.requestsTo("GET", kResvPath).size()); }

    // Turns null by itself if the page is destroyed.
    QPointer<ReservationsPage> page;
};

// The buttons shared by the requested and confirmed rows. The order matters, because the lists are
// compared element by element.
const QStringList kResvOpenButtons{u"resvEdit"_s, u"resvNoShow"_s, u"resvCancel"_s,
                                   u"resvDelete"_s};

} // namespace

class ReservationsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test and every data row. Several of them wait for the same "Đã lưu." text,
    // and a notice left over from the previous one would satisfy that wait too early.
    void cleanup() { hideSnack(); }
    void rowsShowTimeGuestAndStatus();
    void buttonsFollowStatusAndDay();
    void withoutRightListOnly();
    void emptyAndFailedLoads();
    void seatSendsChosenTable_data();
    void seatSendsChosenTable();
    void newReservationBody_data();
    void newReservationBody();
    void editKeepsUnlistedValues();
    void refusedSaveKeepsForm();
    void statusActions_data();
    void statusActions();
    void actionRunsAloneAndRefusalIsNotice();
    void outletChoiceDropsAnswerLeftBehind();
};

void ReservationsPageTest::rowsShowTimeGuestAndStatus()
{
    ResvFixture f;
    f.open();
    QTRY_COMPARE(f.rows(), 7);
    const WebTable *table = f.table();
    // The stored "19:30:00" loses its seconds, while "9:30" below stays as it is, without a
    // leading zero.
    QCOMPARE(table->cellText(0, 0), resvToday() + u" 19:30"_s);
    QCOMPARE(table->cellText(1, 0), resvTomorrow() + u" 9:30"_s);
    // The party size is accepted as the number 6 and as the text "4"; a row without one leaves the
    // cell blank.
    QCOMPARE(table->cellText(0, 2), u"6"_s);
    QCOMPARE(table->cellText(1, 2), u"4"_s);
    QCOMPARE(table->cellText(4, 2), QString());
    const QStringList statuses{table->cellText(0, 3), table->cellText(1, 3), table->cellText(2, 3),
                               table->cellText(4, 3), table->cellText(5, 3)};
    // The last entry is a status the page has no label for, so its raw text is shown.
    QCOMPARE(statuses, (QStringList{u"Chờ xác nhận"_s, u"Đã xác nhận"_s, u"Đã xếp bàn"_s,
                                    u"Hoàn tất"_s, u"waitlist"_s}));
    // Colours and labels are also asked for directly, since no row on the board is cancelled or a
    // no-show.
    QCOMPARE(ReservationsPage::_statusColor(u"requested"_s), QColor(0x6C, 0x75, 0x7D));
    QCOMPARE(ReservationsPage::_statusColor(u"confirmed"_s), QColor(0x17, 0xA2, 0xB8));
    QCOMPARE(ReservationsPage::_statusColor(u"seated"_s), QColor(0x00, 0x7B, 0xFF));
    QCOMPARE(ReservationsPage::_statusColor(u"no_show"_s), QColor(0xDC, 0x35, 0x45));
    QCOMPARE(ReservationsPage::_statusLabel(u"cancelled"_s), u"Đã hủy"_s);
    QCOMPARE(ReservationsPage::_statusLabel(u"no_show"_s), u"Không đến"_s);
    // Reservation 4 has no guest name and gets a dash. A missing phone number, by contrast,
    // produces no label at all, so only one is found below.
    QCOMPARE(f.texts(u"guestName"_s).mid(0, 4),
             (QStringList{u"Anh Minh"_s, u"Chị Lan"_s, u"Ông Hải"_s, u"—"_s}));
    QCOMPARE(f.texts(u"guestPhone"_s), QStringList{u"0905 111 222"_s});
    QCOMPARE(f.texts(u"preorderBadge"_s), QStringList{u"3 món chọn trước"_s});
    // The single badge must sit in the guest cell of reservation 2, which proves the count is
    // matched by id and not by position.
    QCOMPARE(f.table()->cellWidget(1, 1)->findChild<WebBadge *>(u"preorderBadge"_s)->text(),
             u"3 món chọn trước"_s);
    // The first load names no outlet. The page takes its outlet from currentOutlet in the answer,
    // here 1.
    QCOMPARE(f.server.last().rawTarget, QByteArray("/api/v1/restaurant/reservations?"));
    QCOMPARE(f.page->outletId(), 1);
}

void ReservationsPageTest::buttonsFollowStatusAndDay()
{
    ResvFixture f;
    f.open();
    QTRY_COMPARE(f.rows(), 7);
    // Requested and for today, so it can be both confirmed and seated.
    QCOMPARE(f.rowButtons(0), (QStringList{u"resvConfirm"_s, u"resvSeat"_s} + kResvOpenButtons));
    // Another day, and a date carrying a time part, offer no seat.
    QCOMPARE(f.rowButtons(1), kResvOpenButtons);
    QCOMPARE(f.rowButtons(3), kResvOpenButtons);
    // Already confirmed and for today: seating remains, confirming is gone.
    QCOMPARE(f.rowButtons(6), (QStringList{u"resvSeat"_s} + kResvOpenButtons));
    // A seated row shows its order number in place of buttons. Completed and unknown statuses get
    // no buttons either.
    QCOMPARE(f.rowButtons(2), QStringList());
    QCOMPARE(f.table()->cellWidget(2, 4)->findChild<QLabel *>(u"orderNumber"_s)->text(), u"#201"_s);
    QCOMPARE(f.rowButtons(4), QStringList());
    QCOMPARE(f.rowButtons(5), QStringList());
    QVERIFY(f.shown(u"addReservationButton"_s));
    QCOMPARE(f.shown(u"outletDropdown"_s)->width(), 200);
}

void ReservationsPageTest::withoutRightListOnly()
{
    ResvFixture f;
    // The same board opened with no permissions at all.
    f.open(Reply::ok(resvBoard()), {});
    QTRY_COMPARE(f.rows(), 7);
    QVERIFY(!f.shown(u"addReservationButton"_s));
    QVERIFY(f.shown(u"outletDropdown"_s));
    for (int row = 0; row < 7; ++row)
        QCOMPARE(f.rowButtons(row), QStringList());
    // Without the right the action column is empty altogether, so even the order number of the
    // seated row is gone.
    QVERIFY(f.texts(u"orderNumber"_s).isEmpty());
}

void ReservationsPageTest::emptyAndFailedLoads()
{
    ResvFixture f;
    // Two answers for one path, used in the order given. The first is held back so that the
    // spinner can be seen before the empty board arrives; the second refuses the load after the
    // outlet change.
    f.server.on("GET", kResvPath, Reply::ok(resvBoard({}, false)).held());
    f.server.on("GET", kResvPath, Reply::fail(u"Phiên đăng nhập đã hết hạn"_s, 422));
    f.start();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.shown(u"loadingSpinner"_s));
    f.server.release();
    QTRY_COMPARE(f.rows(), 0);
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    f.choose(u"outletDropdown"_s, u"Quầy bar hồ bơi"_s);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Phiên đăng nhập đã hết hạn"_s});
    // Choosing an outlet sends its id, not its name.
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"2"_s);
    // The page's controls stay, so the person can pick another outlet or try again.
    QVERIFY(f.shown(u"outletDropdown"_s));
    QVERIFY(f.shown(u"retryButton"_s));
}

void ReservationsPageTest::seatSendsChosenTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("body");
    // An empty "starts" means nothing is preselected, and an empty "choose" leaves the list alone.
    // With no table selected the body is an empty object, not a table_id of null or 0.
    QTest::newRow("no table chosen") << 0 << QString() << QString() << u"{}"_s;
    QTest::newRow("reserved table kept") << 6 << u"T05"_s << QString() << uR"({"table_id":5})"_s;
    QTest::newRow("another table") << 6 << u"T05"_s << u"T06"_s << uR"({"table_id":6})"_s;
}

void ReservationsPageTest::seatSendsChosenTable()
{
    QFETCH(int, row);
    QFETCH(QString, starts);
    QFETCH(QString, choose);
    QFETCH(QString, body);
    ResvFixture f;
    // Only rows 0 and 6 are used by the data, holding ids 1 and 7. A data row for another index
    // needs this mapping extended.
    const qint64 id = row == 0 ? 1 : 7;
    const QString path = kResvPath + u'/' + QString::number(id) + u"/seat"_s;
    f.server.on("POST", path, Reply::ok(json::object{{"message", "Đã xếp bàn cho khách."}}));
    f.open();
    QTRY_COMPARE(f.rows(), 7);
    f.tapRowButton(row, u"resvSeat"_s);
    QTRY_VERIFY(f.dialog(u"seatDialog"_s));
    QCOMPARE(f.shown<QComboBox>(u"seatTable"_s)->currentText(), starts);
    // Just the two tables of the board, with no "none" entry, unlike the table list in the
    // reservation form.
    QCOMPARE(f.shown<QComboBox>(u"seatTable"_s)->count(), 2);
    if (!choose.isEmpty())
        f.choose(u"seatTable"_s, choose);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.posts(path).size(), 1);
    QCOMPARE(f.posts(path).at(0).bodyText(), body);
    QTRY_COMPARE(noticeText(), u"Đã xếp bàn cho khách."_s);
    QTRY_COMPARE(f.loads(), 2);
}

void ReservationsPageTest::newReservationBody_data()
{
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("tail");
    // "tail" is the middle of the expected body, from party_size to guest_name. Blank or
    // non-numeric party text is sent as 1, and table_id is left out unless a table was chosen.
    QTest::newRow("as started, party blank")
        << QString() << QString() << QString()
        << uR"("party_size":1,"customer_type":"walk_in","guest_name":"Anh Minh",)"_s;
    QTest::newRow("letters in party, a table, hotel guest")
        << u"sáu"_s << u"T06"_s << u"Khách khách sạn"_s
        << uR"("party_size":1,"customer_type":"hotel_guest","table_id":6,"guest_name":"Anh Minh",)"_s;
    QTest::newRow("a whole party, corporate")
        << u"12"_s << QString() << u"Doanh nghiệp"_s
        << uR"("party_size":12,"customer_type":"corporate","guest_name":"Anh Minh",)"_s;
}

void ReservationsPageTest::newReservationBody()
{
    QFETCH(QString, party);
    QFETCH(QString, table);
    QFETCH(QString, type);
    QFETCH(QString, tail);
    ResvFixture f;
    // Held back so that the form can be examined while its request is still out.
    f.server.on("POST", kResvPath, Reply::ok().held());
    f.open();
    QTRY_COMPARE(f.rows(), 7);
    f.tap(u"addReservationButton"_s);
    QTRY_VERIFY(f.dialog(u"reservationForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Thêm đặt bàn"_s);
    QCOMPARE(f.shown<QLineEdit>(u"resvDate"_s)->text(), resvToday());
    QCOMPARE(f.shown<QLineEdit>(u"resvTime"_s)->text(), u"19:00"_s);
    QCOMPARE(f.shown<QLineEdit>(u"resvParty"_s)->text(), u"2"_s);
    QCOMPARE(f.shown<QComboBox>(u"resvType"_s)->currentText(), u"Khách vãng lai"_s);
    QCOMPARE(f.shown<QComboBox>(u"resvTable"_s)->currentText(), u"— Chưa chọn bàn —"_s);
    // Typed even when the value is empty: this replaces the default of 2, which is how the blank
    // case arises.
    f.type(u"resvParty"_s, party);
    if (!table.isEmpty())
        f.choose(u"resvTable"_s, table);
    if (!type.isEmpty())
        f.choose(u"resvType"_s, type);
    // The surrounding spaces must not reach the server; the expected body has the trimmed name.
    f.type(u"resvGuestName"_s, u" Anh Minh "_s);
    f.type(u"resvPhone"_s, u"0905111222"_s);
    f.type(u"resvRequest"_s, u"Sinh nhật, 6 khách"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.posts(kResvPath).size(), 1);
    // The whole text is compared, so the order of the keys counts as well as their values.
    QCOMPARE(f.posts(kResvPath).at(0).bodyText(),
             uR"({"outlet_id":1,"reservation_date":")"_s + resvToday() +
                 uR"(","reservation_time":"19:00",)"_s + tail +
                 uR"("guest_phone":"0905111222","special_request":"Sinh nhật, 6 khách"})"_s);
    // The form waits for the answer, open and locked.
    QVERIFY(f.dialog(u"reservationForm"_s));
    QVERIFY(!f.shown(u"formYes"_s)->isEnabled());
    f.server.release();
    QTRY_VERIFY(!f.dialog(u"reservationForm"_s));
    QTRY_COMPARE(noticeText(), u"Đã lưu."_s);
    QTRY_COMPARE(f.loads(), 2);
}

void ReservationsPageTest::editKeepsUnlistedValues()
{
    ResvFixture f;
    const QString path = kResvPath + u"/2"_s;
    f.server.on("POST", path, Reply::ok(json::object{{"message", "Đã cập nhật đặt bàn."}}));
    f.open();
    QTRY_COMPARE(f.rows(), 7);
    f.tapRowButton(1, u"resvEdit"_s);
    QTRY_VERIFY(f.dialog(u"reservationForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Sửa đặt bàn"_s);
    QCOMPARE(f.shown<QLineEdit>(u"resvDate"_s)->text(), resvTomorrow());
    QCOMPARE(f.shown<QLineEdit>(u"resvTime"_s)->text(), u"9:30"_s);
    QCOMPARE(f.shown<QLineEdit>(u"resvParty"_s)->text(), u"4"_s);
    QCOMPARE(f.shown<QLineEdit>(u"resvGuestName"_s)->text(), u"Chị Lan"_s);
    // An emptied date is not stopped by the form; it goes out as an empty string.
    f.type(u"resvDate"_s, QString());
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.posts(path).size(), 1);
    // The type "vip" and table 99 were never chosen here and must survive an edit unchanged. The
    // party size came as the text "4" and is sent as a number.
    QCOMPARE(f.posts(path).at(0).bodyText(),
             uR"({"outlet_id":1,"reservation_date":"","reservation_time":"9:30",)"
             uR"("party_size":4,"customer_type":"vip","table_id":99,"guest_name":"Chị Lan",)"
             uR"("guest_phone":"","special_request":""})"_s);
    QTRY_COMPARE(noticeText(), u"Đã cập nhật đặt bàn."_s);
    QTRY_COMPARE(f.loads(), 2);

    // A longer stored time goes into the form as its first five characters.
    QTRY_COMPARE(f.rows(), 7);
    f.tapRowButton(0, u"resvEdit"_s);
    QTRY_VERIFY(f.dialog(u"reservationForm"_s));
    QCOMPARE(f.shown<QLineEdit>(u"resvTime"_s)->text(), u"19:30"_s);
    QCOMPARE(f.shown<QLineEdit>(u"resvRequest"_s)->text(), u"Sinh nhật"_s);
    f.tap(u"formNo"_s);
    QTRY_VERIFY(!f.dialog(u"reservationForm"_s));
}

void ReservationsPageTest::refusedSaveKeepsForm()
{
    ResvFixture f;
    // The first save is refused and the second accepted, so one form goes through both outcomes.
    f.server.on("POST", kResvPath, Reply::fail(u"Bàn đã có người đặt giờ này"_s));
    f.server.on("POST", kResvPath, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 7);
    f.tap(u"addReservationButton"_s);
    QTRY_VERIFY(f.dialog(u"reservationForm"_s));
    f.type(u"resvGuestName"_s, u"Anh Minh"_s);
    f.type(u"resvParty"_s, u"6"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Bàn đã có người đặt giờ này"_s});
    QVERIFY(f.dialog(u"reservationForm"_s));
    QCOMPARE(f.shown<QLineEdit>(u"resvGuestName"_s)->text(), u"Anh Minh"_s);
    QCOMPARE(f.shown<QLineEdit>(u"resvParty"_s)->text(), u"6"_s);
    QVERIFY(f.shown(u"formYes"_s)->isEnabled());
    // A refusal does not reload the board, so the count is still that of the opening load.
    QCOMPARE(f.loads(), 1);
    f.tap(u"formYes"_s);
    QTRY_VERIFY(!f.dialog(u"reservationForm"_s));
    QTRY_COMPARE(noticeText(), u"Đã lưu."_s);
    QTRY_COMPARE(f.loads(), 2);
    QCOMPARE(f.posts(kResvPath).size(), 2);
}

void ReservationsPageTest::statusActions_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<bool>("yes");
    // Path endings for reservation 1, appended to the reservations path. Confirming is sent at
    // once, while the other actions ask first.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::newRow("confirm") << u"resvConfirm"_s << QString() << true << u"/1/status"_s
                             << uR"({"status":"confirmed"})"_s;
    QTest::newRow("no-show, no") << u"resvNoShow"_s << u"Đánh dấu khách không đến?"_s << false
                                 << u"/1/status"_s << QString();
    QTest::newRow("no-show, yes") << u"resvNoShow"_s << u"Đánh dấu khách không đến?"_s << true
                                  << u"/1/status"_s << uR"({"status":"no_show"})"_s;
    QTest::newRow("cancel") << u"resvCancel"_s << u"Hủy đặt bàn này?"_s << true << u"/1/status"_s
                            << uR"({"status":"cancelled"})"_s;
    QTest::newRow("delete") << u"resvDelete"_s << u"Xóa đặt bàn này?"_s << true << u"/1/delete"_s
                            << u"{}"_s;
}

void ReservationsPageTest::statusActions()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(QString, path);
    QFETCH(QString, body);
    ResvFixture f;
    f.server.on("POST", kResvPath + path, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 7);
    f.tapRowButton(0, button);
    if (!question.isEmpty()) {
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        QCOMPARE(f.texts(u"confirmMessage"_s).value(0), question);
        QCOMPARE(f.buttonText(u"confirmYes"_s), u"Đồng ý"_s);
        QCOMPARE(f.buttonText(u"confirmNo"_s), u"Hủy"_s);
        f.tap(yes ? u"confirmYes"_s : u"confirmNo"_s);
        QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    }
    if (!yes) {
        // Let the client settle before counting; straight after the dialog closes, a wrongly sent
        // request might not have been recorded yet.
        QTRY_VERIFY(settledClient(f.api));
        QVERIFY(f.posts(kResvPath + path).isEmpty());
        return;
    }
    QTRY_COMPARE(f.posts(kResvPath + path).size(), 1);
    QCOMPARE(f.posts(kResvPath + path).at(0).bodyText(), body);
    // Without a message every action says the same.
    QTRY_COMPARE(noticeText(), u"Đã lưu."_s);
    QVERIFY(!noticeIsError());
    QTRY_COMPARE(f.loads(), 2);
}

void ReservationsPageTest::actionRunsAloneAndRefusalIsNotice()
{
    ResvFixture f;
    // Holding the refusal keeps the page busy long enough to check the locked buttons.
    f.server.on("POST", kResvPath + u"/1/status"_s, Reply::fail(u"Đặt bàn đã bị hủy"_s).held());
    f.open();
    QTRY_COMPARE(f.rows(), 7);
    f.tapRowButton(0, u"resvConfirm"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.page->isBusy());
    // Nothing that starts another action can be pressed meanwhile.
    for (const QString &name : kResvOpenButtons)
        QVERIFY2(!f.rowButton(1, name)->isEnabled(), qPrintable(name));
    QVERIFY(!f.rowButton(6, u"resvSeat"_s)->isEnabled());
    QVERIFY(!f.shown(u"addReservationButton"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Đặt bàn đã bị hủy"_s);
    // The server's refusal text appears as an ordinary notice, not as an error.
    QVERIFY(!noticeIsError());
    QTRY_VERIFY(!f.page->isBusy());
    QVERIFY(f.rowButton(1, u"resvEdit"_s)->isEnabled());
    QVERIFY(f.shown(u"addReservationButton"_s)->isEnabled());
    // Only a settled client shows that no reload follows the refusal; the old rows stay.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.loads(), 1);
    QCOMPARE(f.rows(), 7);
}

void ReservationsPageTest::outletChoiceDropsAnswerLeftBehind()
{
    ResvFixture f;
    // No rows and outlet 2 make this board distinguishable from the standard one, which has seven
    // rows and outlet 1.
    json::object second = resvBoard({}, false);
    second["currentOutlet"] = 2;
    // Answers for the opening load, the first outlet choice (held) and the second choice.
    f.server.on("GET", kResvPath, Reply::ok(resvBoard()));
    f.server.on("GET", kResvPath, Reply::ok(resvBoard()).held());
    f.server.on("GET", kResvPath, Reply::ok(second));
    f.start();
    QTRY_COMPARE(f.rows(), 7);
    f.choose(u"outletDropdown"_s, u"Quầy bar hồ bơi"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // The dropdown must remain usable while a load is still out, or the second choice could not be
    // made.
    QTRY_VERIFY(f.shown(u"outletDropdown"_s));
    f.choose(u"outletDropdown"_s, u"Nhà hàng Sen"_s);
    QTRY_COMPARE(f.loads(), 3);
    QTRY_COMPARE(f.rows(), 0);
    // The answer for the outlet left comes last.
    f.server.release();
    // Wait until the late answer has arrived. Had it been applied, the page would show seven rows
    // and outlet 1.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.rows(), 0);
    QCOMPARE(f.page->outletId(), 2);
}

QTEST_MAIN(ReservationsPageTest)
#include "reservations_page_test.moc"
