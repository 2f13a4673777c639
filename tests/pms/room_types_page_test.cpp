/*
 * Drives the room types page through a real window against a scripted server, checking what it
 * draws, which requests it sends and when it reloads. Each test builds its own window, registers
 * the replies it needs, waits until the first load has ended and then clicks widgets found by
 * object name. Request counts are the main evidence: one GET of the room list means nothing was
 * reloaded, two mean the action refreshed it. Network and redraw results arrive through the event
 * loop, so checks that depend on them use the QTRY macros before plain comparisons follow.
 */
#include "core/frames/form_guards.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/pms/roomtypes/room_types_page.h"
#include "property_test_window.h"
#include "support/client_wait.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The same path loads the list with GET and creates rooms with POST; housekeeping and single-room
// paths extend it, so counts are kept per method and path.
const QString kRooms = u"/api/v1/pms/rooms"_s;
const QString kData = u"/api/v1/pms/data"_s;

// The full set of keys, and the default for a window. permissionsGateButtons_data tries each of
// these alone, so a key added here needs a row there.
const QStringList kEveryKey{u"pms.room_types.create"_s, u"pms.room_types.manage"_s,
                            u"pms.room_types.delete"_s, u"pms.rooms.create"_s,
                            u"pms.rooms.manage"_s,      u"pms.rooms.delete"_s,
                            u"pms.calendar.manage"_s};

// The gaps are deliberate. Type 2 has no code, status or rooms, type 3 is stopped with an empty
// room list, room 102 has an empty floor, and room 103 has no number, no floor and statuses
// without a translated label. Several tests depend on these exact ids and values.
json::value inventory()
{
    return propertyJson(R"({"currency": "VND", "room_types": [
        {"id": 1, "name": "Standard", "room_type_code": "STD", "bed_type": "Double",
         "max_occupancy": 2, "base_price": 650000, "status": 1, "rooms": [
            {"id": 101, "room_number": "101", "floor": "1", "status": "available",
             "cleaning_status": "dirty", "room_type_id": 1},
            {"id": 102, "room_number": "102", "floor": "", "status": "out_of_order",
             "cleaning_status": "clean", "room_type_id": 1},
            {"id": 103, "status": "blocked", "cleaning_status": "inspected", "room_type_id": 1}]},
        {"id": 2, "name": "Deluxe Twin", "base_price": 900000},
        {"id": 3, "name": "Family Suite", "room_type_code": "FAM", "status": 0, "rooms": []}]})");
}

// Stands in for the file picker and finishes at once with no file, as if the person had cancelled,
// so no native dialog can block a run.
QCoro::Task<std::optional<PickedFile>> noPick(QStringList)
{
    co_return std::nullopt;
}

struct RoomsWindow : PropertyWindow {
    // Passing nullopt as the answer leaves the list request without a reply, so that a test can
    // register its own, such as a failure.
    explicit RoomsWindow(QStringList permissions = kEveryKey,
                         std::optional<json::value> answer = inventory())
    {
        // Registered before the page is built and shown, so the reply is in place whenever the
        // first load goes out.
        if (answer)
            server.on("GET", kRooms, Reply::ok(*answer));
        page = new RoomTypesPage(ModuleContext({}, std::move(permissions)), u"admin/pms/rooms"_s,
                                 pms, [](QStringList e) { return noPick(std::move(e)); });
        showFirst(page);
    }
    // True for each way the first load can end: cards, the empty note or an error. It looks for
    // card 1 in particular, so an inventory without type 1 would never count as loaded.
    bool loaded() const
    {
        return find(u"typeCard_1"_s) || find(u"noRoomTypes"_s) || find(u"errorText"_s);
    }
    // A person's click on a card's header row, beside its buttons.
    void fold(qint64 id)
    {
        // Looked up on each call, since a redraw may have replaced the header. The QVERIFY below
        // returns from this helper only; the calling test runs on to its next check.
        QWidget *header = find(u"typeHeader_"_s + QString::number(id));
        QVERIFY(header);
        // The point lies 8 pixels from the left edge at half height, away from the buttons. Each
        // call toggles, so a second one folds the card again.
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(8, header->height() / 2));
    }
    // The rooms table of an unfolded card on screen; null while the card is folded.
    WebTable *rooms(qint64 id) const
    {
        // Tables of the same name that exist but are not shown are passed over, so the result
        // reflects what is on screen and not merely what is in the object tree.
        for (auto *table : page->findChildren<WebTable *>(u"roomsTable_"_s + QString::number(id)))
            if (table->isVisible())
                return table;
        return nullptr;
    }
    int requestsTo(const QByteArray &method, const QString &path) const
    {
        return int(server.requestsTo(method, path).size());
    }

    // A QPointer turns null if the page is destroyed, so it cannot dangle.
    QPointer<RoomTypesPage> page;
};

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once per row,
// so the two names must stay paired.
class RoomTypesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the guards are in place for every form the tests open.
    void initTestCase() { installFormGuards(); }
    void cardsShowTheTypes();
    void emptyAndFailedLoads();
    void foldingKeepsAcrossReloads();
    void iconButtonsNeverFold();
    void roomRows();
    void permissionsGateButtons_data();
    void permissionsGateButtons();
    void cleaningClickPatchesTheBadge();
    void cleaningFailureKeepsBadge();
    void formsOfferActiveTypes();
    void cancelledFormReloadsNothing();
    void deleteAsksThenReloads_data();
    void deleteAsksThenReloads();
    void deleteFailureReloadsNothing();
    void importOffersTypes_data();
    void importOffersTypes();
    void contentPageOpens();
};

void RoomTypesPageTest::cardsShowTheTypes()
{
    RoomsWindow w;
    QTRY_VERIFY(w.loaded());
    QCOMPARE(w.find<QLabel>(u"typeName"_s)->text(), u"Standard"_s);
    QWidget *card = w.find(u"typeCard_1"_s);
    // 650000 is shown with dots between thousands and the currency sign taken from the VND list.
    QCOMPARE(card->findChild<QLabel *>(u"typePrice"_s)->text(), u"650.000 ₫"_s);
    QCOMPARE(card->findChild<QLabel *>(u"typeStatus"_s)->text(), u"Hoạt động"_s);
    bool codeShown = false;
    // The code badge is searched for by text among all badges of the card, so its position and any
    // other badges don't matter.
    for (auto *badge : card->findChildren<WebBadge *>())
        codeShown = codeShown || badge->text() == u"STD";
    QVERIFY(codeShown);
    // A type without "status" is active; status 0 is stopped.
    QCOMPARE(w.find(u"typeCard_2"_s)->findChild<QLabel *>(u"typeStatus"_s)->text(), u"Hoạt động"_s);
    QCOMPARE(w.find(u"typeCard_3"_s)->findChild<QLabel *>(u"typeStatus"_s)->text(), u"Ngừng"_s);
    // Every card starts folded.
    QVERIFY(!w.rooms(1) && !w.rooms(2) && !w.rooms(3));
    // Types 1 and 2 count as active; type 3, with status 0, is left out. The forms offer the same
    // selection.
    QCOMPARE(w.page->activeTypes().size(), 2);
}

void RoomTypesPageTest::emptyAndFailedLoads()
{
    {
        // The inner scope destroys this window before the second one is built.
        RoomsWindow w(kEveryKey, propertyJson(R"({"currency": "VND", "room_types": []})"));
        QTRY_VERIFY(w.find(u"noRoomTypes"_s));
        QCOMPARE(w.find<QLabel>(u"noRoomTypes"_s)->text(), u"Chưa có loại phòng nào."_s);
        QVERIFY(!w.find(u"typeCard_1"_s));
    }
    RoomsWindow w(kEveryKey, std::nullopt);
    // The failure is registered before the first wait. The server's own message must reach the
    // error text unchanged.
    w.server.on("GET", kRooms, Reply::fail(u"Không có quyền xem phòng"_s, 403));
    QTRY_VERIFY(w.find(u"errorText"_s));
    QCOMPARE(w.find<QLabel>(u"errorText"_s)->text(), u"Không có quyền xem phòng"_s);
    // The header and its buttons stay.
    QVERIFY(w.button(u"addRoomTypeButton"_s));
}

void RoomTypesPageTest::foldingKeepsAcrossReloads()
{
    RoomsWindow w;
    w.server.on("POST", kRooms,
                Reply::ok(propertyJson(R"({"created": 1, "message": "Đã tạo 1 phòng"})")));
    QTRY_VERIFY(w.loaded());
    w.fold(1);
    QTRY_VERIFY(w.rooms(1));

    // Unfolding and folding type 2 leaves only type 1 in the set, which shows that cards fold
    // independently and that a closed card is forgotten.
    w.fold(2);
    QTRY_VERIFY(w.rooms(2));
    w.fold(2);
    QTRY_VERIFY(!w.rooms(2));
    QCOMPARE(w.page->unfolded(), QSet<qint64>({1}));

    // A room saved from the unfolded card: the list reloads and the card is still unfolded.
    w.click(u"addRoomButton_1"_s);
    QTRY_VERIFY(w.find(u"roomFormPage"_s));
    w.type(u"roomNumbers"_s, u"104"_s);
    w.click(u"saveButton"_s);
    // One GET from the first load and one from the save. Waiting for the second comes first, since
    // the table seen before it could still be the old one.
    QTRY_COMPARE(w.requestsTo("GET", kRooms), 2);
    QTRY_VERIFY(w.rooms(1));
    QVERIFY(!w.rooms(2));
    // The form was opened from card 1, so the new room must be posted under that type without the
    // person choosing it.
    QCOMPARE(w.server.requestsTo("POST", kRooms).first().json->as_object().at("room_type_id"),
             json::value(1));
}

void RoomTypesPageTest::iconButtonsNeverFold()
{
    RoomsWindow w;
    QTRY_VERIFY(w.loaded());
    // The keyboard folds too.
    QWidget *header = w.find(u"typeHeader_2"_s);
    header->setFocus();
    QTest::keyClick(header, Qt::Key_Space);
    QTRY_VERIFY(w.rooms(2));
    // The header is looked up again because unfolding may redraw the card. Focus has to be on the
    // current header, or the next key press would go elsewhere.
    QTRY_VERIFY(w.find(u"typeHeader_2"_s) && w.find(u"typeHeader_2"_s)->hasFocus());
    w.click(u"typeEditButton_1"_s);
    QTRY_VERIFY(w.find(u"roomTypeFormPage"_s));
    // Checked while the form is open and again after cancelling, so a fold caused by either step
    // would be caught.
    QVERIFY(!w.page->unfolded().contains(1));
    w.click(u"cancelButton"_s);
    QTRY_VERIFY(!w.find(u"roomTypeFormPage"_s));
    QVERIFY(!w.page->unfolded().contains(1));
}

void RoomTypesPageTest::roomRows()
{
    // No permissions at all: reading the list and unfolding cards must work without any key.
    RoomsWindow w(QStringList{});
    QTRY_VERIFY(w.loaded());
    w.fold(1);
    QTRY_VERIFY(w.rooms(1));
    WebTable *table = w.rooms(1);
    // The columns are number, floor, status and cleaning status. An empty floor (102) and a
    // missing one (103) both show a dash.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->cellText(0, 0), u"101"_s);
    QCOMPARE(table->cellText(0, 1), u"1"_s);
    QCOMPARE(table->cellText(0, 2), u"Còn trống"_s);
    QCOMPARE(table->cellText(0, 3), u"Bẩn"_s);
    QCOMPARE(table->cellText(1, 1), u"-"_s);
    QCOMPARE(table->cellText(1, 2), u"Ngừng sử dụng"_s);
    QCOMPARE(table->cellText(1, 3), u"Sạch"_s);
    // Values no table holds show as they are; a missing number is an empty cell.
    QCOMPARE(table->cellText(2, 0), QString());
    QCOMPARE(table->cellText(2, 1), u"-"_s);
    QCOMPARE(table->cellText(2, 2), u"blocked"_s);
    QCOMPARE(table->cellText(2, 3), u"inspected"_s);
    w.fold(3);
    QTRY_VERIFY(w.rooms(3));
    // An empty room list still unfolds to a table, with zero rows.
    QCOMPARE(w.rooms(3)->rowCount(), 0);
}

// Each row grants a single key and lists all the buttons it should bring out, so a button tied to
// the wrong key fails in two rows.
void RoomTypesPageTest::permissionsGateButtons_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("none") << QString() << QStringList();
    QTest::newRow("types create") << u"pms.room_types.create"_s
                                  << QStringList{u"addRoomTypeButton"_s, u"importRoomsButton"_s};
    QTest::newRow("types manage") << u"pms.room_types.manage"_s
                                  << QStringList{u"typeContentButton_1"_s, u"typeEditButton_1"_s};
    QTest::newRow("types delete") << u"pms.room_types.delete"_s
                                  << QStringList{u"typeDeleteButton_1"_s};
    QTest::newRow("rooms create") << u"pms.rooms.create"_s << QStringList{u"addRoomButton_1"_s};
    QTest::newRow("rooms manage") << u"pms.rooms.manage"_s << QStringList{u"roomEditButton_101"_s};
    QTest::newRow("rooms delete") << u"pms.rooms.delete"_s
                                  << QStringList{u"roomDeleteButton_101"_s};
    QTest::newRow("calendar manage")
        << u"pms.calendar.manage"_s << QStringList{u"cleaningBadge_101"_s};
}

void RoomTypesPageTest::permissionsGateButtons()
{
    QFETCH(QString, key);
    QFETCH(QStringList, shown);
    // An empty key must become an empty list; a list holding one empty string would be a different
    // case.
    RoomsWindow w(key.isEmpty() ? QStringList() : QStringList{key});
    QTRY_VERIFY(w.loaded());
    w.fold(1);
    QTRY_VERIFY(w.rooms(1));
    QStringList buttons;
    // The single bars bind tighter than the double ampersand, so visibility is required of all
    // three name patterns. Names ending in _1 or _101, or without an underscore, are kept: with
    // the type manage key, typeEditButton_1 stays while typeEditButton_2 and typeEditButton_3 are
    // dropped as repeats.
    for (auto *b : w.page->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->objectName().endsWith(u"_1") | b->objectName().endsWith(u"_101") |
                                  !b->objectName().contains(u'_'))
            buttons << b->objectName();
    // Both lists are sorted because the order of the object tree is not part of the check.
    buttons.sort();
    shown.sort();
    QCOMPARE(buttons, shown);
}

void RoomTypesPageTest::cleaningClickPatchesTheBadge()
{
    RoomsWindow w;
    // The reply is held back until release(), which keeps the request in flight long enough to
    // test the badge in its waiting state.
    w.server.on("POST", kRooms + u"/101/housekeeping"_s,
                Reply::ok(json::object{{"cleaning_status", "in_progress"}}).held());
    QTRY_VERIFY(w.loaded());
    w.fold(1);
    QTRY_VERIFY(w.find(u"cleaningBadge_101"_s));
    QAbstractButton *badge = w.find<QAbstractButton>(u"cleaningBadge_101"_s);
    QCOMPARE(badge->text(), u"Bẩn"_s);
    w.click(u"cleaningBadge_101"_s);
    // A second click while it runs would switch the room back: the badge waits.
    QTRY_COMPARE(w.server.heldAnswers(), 1);
    QVERIFY(!badge->isEnabled());
    QTest::mouseClick(badge, Qt::LeftButton);
    w.server.release();
    QTRY_COMPARE(badge->text(), u"Đang dọn"_s);
    QVERIFY(badge->isEnabled());
    // The same badge redrawn, nothing reloaded.
    QCOMPARE(w.find<QAbstractButton>(u"cleaningBadge_101"_s), badge);
    QCOMPARE(w.requestsTo("POST", kRooms + u"/101/housekeeping"_s), 1);
    QCOMPARE(w.requestsTo("GET", kRooms), 1);
    // The body names only the hotel; the next cleaning status comes from the reply, here
    // in_progress for a room that was dirty.
    QCOMPARE(w.server.last().json->as_object(), json::object({{"hotel_id", 3}}));
    // The data under the page follows: a fold redraws from it.
    w.fold(1);
    QTRY_VERIFY(!w.rooms(1));
    w.fold(1);
    QTRY_VERIFY(w.rooms(1));
    QCOMPARE(w.find<QAbstractButton>(u"cleaningBadge_101"_s)->text(), u"Đang dọn"_s);

    // Without the key the badge is only drawn.
    RoomsWindow reader(QStringList{u"pms.rooms.manage"_s});
    QTRY_VERIFY(reader.loaded());
    reader.fold(1);
    QTRY_VERIFY(reader.rooms(1));
    QVERIFY(!reader.find(u"cleaningBadge_101"_s));
    // Without the calendar key the cell holds no widget, only its text, so there is nothing to
    // click.
    QCOMPARE(reader.rooms(1)->cellWidget(0, 3), nullptr);
    QCOMPARE(reader.rooms(1)->cellText(0, 3), u"Bẩn"_s);
}

void RoomTypesPageTest::cleaningFailureKeepsBadge()
{
    RoomsWindow w;
    w.server.on("POST", kRooms + u"/101/housekeeping"_s, Reply::fail(u"Phòng đang có khách"_s));
    QTRY_VERIFY(w.loaded());
    w.fold(1);
    QTRY_VERIFY(w.find(u"cleaningBadge_101"_s));
    w.click(u"cleaningBadge_101"_s);
    QTRY_COMPARE(noticeText(), u"Phòng đang có khách"_s);
    QVERIFY(noticeIsError());
    // The label changes only on success, so after a refusal the room still reads as dirty.
    QCOMPARE(w.find<QAbstractButton>(u"cleaningBadge_101"_s)->text(), u"Bẩn"_s);
}

void RoomTypesPageTest::formsOfferActiveTypes()
{
    RoomsWindow w;
    QTRY_VERIFY(w.loaded());
    w.fold(1);
    QTRY_VERIFY(w.rooms(1));
    w.click(u"roomEditButton_101"_s);
    QTRY_VERIFY(w.find(u"roomFormPage"_s));
    // The placeholder comes first, then the active types. Family Suite is missing because its
    // status is 0.
    QCOMPARE(w.entries(u"roomType"_s),
             QStringList({u"-- Chọn loại phòng --"_s, u"Standard"_s, u"Deluxe Twin"_s}));
    QCOMPARE(w.chosen(u"roomType"_s), u"Standard"_s);
    QCOMPARE(w.text(u"roomNumber"_s), u"101"_s);
}

void RoomTypesPageTest::cancelledFormReloadsNothing()
{
    RoomsWindow w;
    QTRY_VERIFY(w.loaded());
    w.click(u"addRoomTypeButton"_s);
    QTRY_VERIFY(w.find(u"roomTypeFormPage"_s));
    w.click(u"cancelButton"_s);
    QTRY_VERIFY(!w.find(u"roomTypeFormPage"_s));
    // Letting the client settle first matters: a reload still under way could otherwise be missed
    // by the count.
    QTRY_VERIFY(settledClient(w.api));
    QCOMPARE(w.requestsTo("GET", kRooms), 1);
}

void RoomTypesPageTest::deleteAsksThenReloads_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("done");
    QTest::newRow("room") << u"roomDeleteButton_101"_s << u"/api/v1/pms/rooms/101"_s
                          << u"Xoá phòng 101?"_s << u"Đã xoá phòng."_s;
    // Room 103 has no number, so the question has a gap where the number would be, yet the request
    // still goes to the right id.
    QTest::newRow("room without number") << u"roomDeleteButton_103"_s << u"/api/v1/pms/rooms/103"_s
                                         << u"Xoá phòng ?"_s << u"Đã xoá phòng."_s;
    QTest::newRow("room type") << u"typeDeleteButton_1"_s << u"/api/v1/pms/room-types/1"_s
                               << u"Xoá loại phòng \"Standard\"?"_s << u"Đã xoá loại phòng."_s;
}

void RoomTypesPageTest::deleteAsksThenReloads()
{
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(QString, message);
    QFETCH(QString, done);
    RoomsWindow w;
    w.server.on("DELETE", path, Reply::ok());
    QTRY_VERIFY(w.loaded());
    w.fold(1);
    QTRY_VERIFY(w.rooms(1));
    w.click(button);
    QTRY_VERIFY(w.find<QLabel>(u"confirmMessage"_s));
    QCOMPARE(w.find<QLabel>(u"confirmMessage"_s)->text(), message);
    // Declining comes first and must send nothing; the same button is then used again to confirm,
    // which also shows that the dialog can be reopened.
    w.answer(false);
    QTRY_VERIFY(!w.stack.topDialog());
    QCOMPARE(w.requestsTo("DELETE", path), 0);

    w.click(button);
    w.answer(true);
    QTRY_COMPARE(noticeText(), done);
    QCOMPARE(w.requestsTo("DELETE", path), 1);
    // The hotel id travels in the query for a DELETE, whereas the housekeeping POST carries it in
    // the body.
    QCOMPARE(w.server.requestsTo("DELETE", path).first().queryValue(u"hotel_id"_s), u"3"_s);
    QTRY_COMPARE(w.requestsTo("GET", kRooms), 2);
}

void RoomTypesPageTest::deleteFailureReloadsNothing()
{
    RoomsWindow w;
    w.server.on("DELETE", u"/api/v1/pms/room-types/2"_s, Reply::fail(u"Loại phòng còn phòng"_s));
    w.server.on("GET", kData, Reply::fail(u"Không tải được dữ liệu nhập"_s));
    QTRY_VERIFY(w.loaded());
    w.click(u"typeDeleteButton_2"_s);
    w.answer(true);
    QTRY_COMPARE(noticeText(), u"Loại phòng còn phòng"_s);
    QVERIFY(noticeIsError());
    // A failed import lookup opens no dialog.
    w.click(u"importRoomsButton"_s);
    QTRY_COMPARE(noticeText(), u"Không tải được dữ liệu nhập"_s);
    QVERIFY(!w.stack.topDialog());
    QTRY_VERIFY(settledClient(w.api));
    // Neither the refused delete nor the failed lookup may refresh the list, so only the first
    // load is counted.
    QCOMPARE(w.requestsTo("GET", kRooms), 1);
    QVERIFY(w.find(u"typeCard_2"_s));
}

void RoomTypesPageTest::importOffersTypes_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QString>("types");
    QTest::addColumn<QStringList>("offered");
    const QString both =
        uR"([{"key": "bookings", "label": "Đặt phòng"}, {"key": "room_types", "label": "Loại phòng"},
             {"key": "rooms", "label": "Phòng"}])"_s;
    QTest::newRow("both") << kEveryKey << both << QStringList{u"Loại phòng"_s, u"Phòng"_s};
    // Importing rooms creates rooms: only for those who may.
    QTest::newRow("no room create")
        << QStringList{u"pms.room_types.create"_s} << both << QStringList{u"Loại phòng"_s};
    // When the server offers neither room types nor rooms, the dialog falls back to room types.
    // Bookings are never offered on this page.
    QTest::newRow("neither offered")
        << kEveryKey << uR"([{"key": "bookings", "label": "Đặt phòng"}])"_s
        << QStringList{u"Loại phòng"_s};
}

void RoomTypesPageTest::importOffersTypes()
{
    QFETCH(QStringList, permissions);
    QFETCH(QString, types);
    QFETCH(QStringList, offered);
    RoomsWindow w(permissions);
    // The types string is dereferenced straight after parsing, so each data row must hold valid
    // JSON.
    json::object lookups{{"hotels", propertyJson(R"([{"id": 3, "name": "Hương Giang"}])")},
                         {"types", *parseJson(types.toUtf8())}};
    w.server.on("GET", kData, Reply::ok(lookups));
    QTRY_VERIFY(w.loaded());
    w.click(u"importRoomsButton"_s);
    QTRY_VERIFY(w.stack.topDialog() && w.stack.topDialog()->objectName() == u"pmsCsvImportDialog");
    // With a single type there is nothing to choose, so the selector is absent altogether and not
    // just reduced to one entry.
    if (offered.size() > 1)
        QCOMPARE(w.entries(u"importTypeField"_s), offered);
    else
        QVERIFY(!w.find(u"importTypeField"_s));
    QCOMPARE(w.chosen(u"importHotelField"_s), u"Hương Giang"_s);
    w.click(u"importCancelButton"_s);
    QTRY_VERIFY(!w.stack.topDialog());
    QCOMPARE(w.requestsTo("GET", kRooms), 1);
}

void RoomTypesPageTest::contentPageOpens()
{
    RoomsWindow w;
    QTRY_VERIFY(w.loaded());
    w.server.on("GET", u"/api/v1/pms/room-types/1/content"_s, Reply::ok(json::object{}));
    w.click(u"typeContentButton_1"_s);
    // Accepts the page either by name lookup or as the top of the stack itself.
    QTRY_VERIFY(w.find(u"roomTypeContentPage"_s) ||
                w.top()->objectName() == u"roomTypeContentPage");
    QCOMPARE(w.top()->findChild<QLabel *>(u"appBarTitle"_s)->text(), u"Nội dung: Standard"_s);
    auto *tabs = w.top()->findChild<QTabWidget *>(u"roomContentTabs"_s);
    QCOMPARE(tabs->tabText(0), u"Ảnh"_s);
    QCOMPARE(tabs->tabText(1), u"Tiện nghi"_s);
    w.click(u"appBarBack"_s);
    // The cast gives both sides the same pointer type, which the comparison macro needs. Coming
    // back must show the original page, without a reload.
    QTRY_COMPARE(w.top(), static_cast<QWidget *>(w.page));
    QTRY_VERIFY(settledClient(w.api));
    QCOMPARE(w.requestsTo("GET", kRooms), 1);
}

// Supplies main(). The moc output is included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(RoomTypesPageTest)
#include "room_types_page_test.moc"
