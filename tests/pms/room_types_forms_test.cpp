/*
 * Checks the forms for room types and rooms, with their label tables and number texts. Most tests
 * open a form in a window with a test server, fill fields by object name, press save and compare
 * the request body, the notice and the result the form closes with. Refused input must send
 * nothing and leave the form open. When an existing record is edited, values that the form's lists
 * do not know must come back from it unchanged.
 */
#include "core/frames/form_guards.h"
#include "modules/pms/roomtypes/room_form_page.h"
#include "modules/pms/roomtypes/room_labels.h"
#include "modules/pms/roomtypes/room_type_form_page.h"
#include "property_test_window.h"
#include "support/notice_timing.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const QString kRoomTypesPath = u"/api/v1/pms/room-types"_s;
const QString kRoomsPath = u"/api/v1/pms/rooms"_s;

// The types offered by the room form, with ids 1 and 2. Tests use any other id, such as 7, for a
// type that is not on offer.
QList<json::object> twoTypes()
{
    return {propertyJson(R"({"id": 1, "name": "Standard"})").as_object(),
            propertyJson(R"({"id": 2, "name": "Deluxe Twin"})").as_object()};
}

// The body as raw text, so a comparison also covers the order of keys and the way numbers are
// written, such as 0.0 against 0. It needs at least one request to have been sent.
QString sentText(const TestServer &server)
{
    return server.last().bodyText();
}

} // namespace

class RoomTypesFormsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the guards are in place before any form is built.
    void initTestCase() { installFormGuards(); }
    void labelTables();
    void shortestNumbers_data();
    void shortestNumbers();
    void nameOnlySendsDefaults();
    void unreadableNumbersFallBack_data();
    void unreadableNumbersFallBack();
    void editingKeepsStoredValues();
    void noNameIsRefused();
    void refusedSaveKeepsForm();
    void leaving_data();
    void leaving();
    void roomChecksInOrder_data();
    void roomChecksInOrder();
    void newRoomsSendTextUnsplit();
    void editingRoomKeepsUnknownStates_data();
    void editingRoomKeepsUnknownStates();
    void roomFormOffersGivenTypesOnly();
    void tabOrderFollowsReading();
};

// The tables are ordered pairs of stored value and label. A value outside a table is its own
// label, so an unknown state is still readable.
void RoomTypesFormsTest::labelTables()
{
    const RoomLabelTable status = roomStatusLabels();
    QCOMPARE(status.size(), 4);
    QCOMPARE(status.at(0), std::pair(u"available"_s, u"Còn trống"_s));
    QCOMPARE(status.at(3), std::pair(u"out_of_order"_s, u"Ngừng sử dụng"_s));
    QCOMPARE(cleaningLabels().at(2), std::pair(u"in_progress"_s, u"Đang dọn"_s));
    QCOMPARE(roomLabelOf(status, u"occupied"_s), u"Đang có khách"_s);
    QCOMPARE(roomLabelOf(status, u"blocked"_s), u"blocked"_s);
    // An unknown value is added at the end, making five entries. A known or an empty one adds
    // nothing, so the list stays at four without doubles or a blank line.
    QCOMPARE(withStoredValue(status, u"blocked"_s).last(), std::pair(u"blocked"_s, u"blocked"_s));
    QCOMPARE(withStoredValue(status, u"occupied"_s).size(), 4);
    QCOMPARE(withStoredValue(status, QString()).size(), 4);
    QCOMPARE(roomBedTypes().first(), u"Single"_s);
    QCOMPARE(roomViews().last(), u"Courtyard"_s);
}

// The text is the shortest that gives the number back: 22.5 without trailing zeros, and 1500000 in
// full rather than in exponent form, which a user could not easily edit.
void RoomTypesFormsTest::shortestNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 120.0 << u"120"_s;
    QTest::newRow("half") << 22.5 << u"22.5"_s;
    QTest::newRow("tenth") << 0.1 << u"0.1"_s;
    QTest::newRow("large whole") << 1500000.0 << u"1500000"_s;
}

void RoomTypesFormsTest::shortestNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(shortestNumberText(value), text);
}

// Only the name is filled in, and it is sent trimmed. The other fields show what empty means for
// each: null for description, bed, area and view, an empty text for the code, 2 guests, and 0 for
// the counts and the price.
void RoomTypesFormsTest::nameOnlySendsDefaults()
{
    PropertyWindow w;
    w.server.on("POST", kRoomTypesPath, Reply::ok(json::object{{"room_type_id", 9}}));
    w.push(new RoomTypeFormPage(w.pms));
    QCOMPARE(w.find<QLabel>(u"appBarTitle"_s)->text(), u"Thêm loại phòng"_s);
    w.type(u"typeName"_s, u"  Phòng Gia Đình  "_s);
    w.click(u"saveButton"_s);
    QTRY_VERIFY(w.closing->closed);
    // A result of true is what tells the caller that something was saved; leaving without saving
    // gives an invalid QVariant.
    QCOMPARE(w.closing->result, QVariant(true));
    QCOMPARE(sentText(w.server),
             uR"({"hotel_id":3,"name":"Phòng Gia Đình","room_type_code":"","description":null,)"
             uR"("max_occupancy":2,"bed_type":null,"room_area":null,"room_view":null,)"
             uR"("total_rooms":0,"base_price":0.0,"sort_order":0,"status":true})"_s);
    QCOMPARE(noticeText(), u"Đã lưu loại phòng."_s);
    QVERIFY(!noticeIsError());
}

// Each row types into one field and names the JSON value that must be sent. Unreadable text falls
// back to the field's default instead of blocking the save. "1.5" is not a whole number, so the
// sort order becomes 0. In prices dots can group digits and a comma is the decimal sign:
// "1.500.000" gives 1500000.0 and "12,5" gives 12.5.
void RoomTypesFormsTest::unreadableNumbersFallBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sent");
    QTest::newRow("capacity letters")
        << u"typeCapacity"_s << u"ba"_s << u"max_occupancy"_s << u"2"_s;
    QTest::newRow("capacity empty")
        << u"typeCapacity"_s << QString() << u"max_occupancy"_s << u"2"_s;
    QTest::newRow("capacity typed") << u"typeCapacity"_s << u"4"_s << u"max_occupancy"_s << u"4"_s;
    QTest::newRow("rooms letters") << u"typeTotalRooms"_s << u"x"_s << u"total_rooms"_s << u"0"_s;
    QTest::newRow("order real") << u"typeSortOrder"_s << u"1.5"_s << u"sort_order"_s << u"0"_s;
    QTest::newRow("price letters") << u"typeBasePrice"_s << u"abc"_s << u"base_price"_s << u"0.0"_s;
    QTest::newRow("price grouped")
        << u"typeBasePrice"_s << u"1.500.000"_s << u"base_price"_s << u"1500000.0"_s;
    QTest::newRow("price decimal comma")
        << u"typeBasePrice"_s << u"12,5"_s << u"base_price"_s << u"12.5"_s;
    QTest::newRow("area letters") << u"typeArea"_s << u"rộng"_s << u"room_area"_s << u"null"_s;
    QTest::newRow("area decimal") << u"typeArea"_s << u"22.5"_s << u"room_area"_s << u"22.5"_s;
    // "inf" can be parsed as a floating-point number, but JSON has no way to write infinity, so it
    // must be treated like unreadable text.
    QTest::newRow("area not finite") << u"typeArea"_s << u"inf"_s << u"room_area"_s << u"null"_s;
}

void RoomTypesFormsTest::unreadableNumbersFallBack()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, sent);
    PropertyWindow w;
    w.server.on("POST", kRoomTypesPath, Reply::ok(json::object{{"room_type_id", 9}}));
    w.push(new RoomTypeFormPage(w.pms));
    w.type(u"typeName"_s, u"Suite"_s);
    w.type(field, typed);
    w.click(u"saveButton"_s);
    QTRY_VERIFY(w.closing->closed);
    const json::object &body = w.server.last().json->as_object();
    // Compares the value as JSON text, so one string column can hold an integer, a real or null,
    // and "0.0" is not taken for "0".
    QCOMPARE(QString::fromUtf8(jsonText(body.at(key.toStdString()))), sent);
}

// Opens a type whose bed and view are not in the form's lists and saves without touching anything.
// Then opens it again with another status and the bed cleared.
void RoomTypesFormsTest::editingKeepsStoredValues()
{
    PropertyWindow w;
    w.server.on("PATCH", kRoomTypesPath + u"/5"_s, Reply::ok());
    const json::object type = propertyJson(R"({"id": 5, "name": "Family Suite",
        "room_type_code": "FAM", "bed_type": "Bunk", "room_view": "Ocean", "room_area": 0,
        "max_occupancy": 4, "total_rooms": 6, "base_price": 1.234, "sort_order": 3,
        "description": "Hai phòng ngủ"})")
                                  .as_object();
    w.push(new RoomTypeFormPage(w.pms, type));
    QCOMPARE(w.find<QLabel>(u"appBarTitle"_s)->text(), u"Sửa loại phòng"_s);
    QCOMPARE(w.entries(u"typeBedType"_s).last(), u"Bunk"_s);
    QCOMPARE(w.chosen(u"typeBedType"_s), u"Bunk"_s);
    // The "choose" entry, the seven known bed types and the stored "Bunk" added at the end.
    QCOMPARE(w.entries(u"typeBedType"_s).size(), 1 + 7 + 1);
    QCOMPARE(w.chosen(u"typeView"_s), u"Ocean"_s);
    // A stored area of 0 means none: the field is empty, and null is sent back.
    QCOMPARE(w.text(u"typeArea"_s), QString());
    // The extra zero keeps the dot a decimal sign. With exactly three digits after it, "1.234"
    // would look like a grouped 1234, whereas four digits cannot be a group.
    QCOMPARE(w.text(u"typeBasePrice"_s), u"1.2340"_s);
    QVERIFY(w.find<QCheckBox>(u"typeActive"_s)->isChecked()); // a missing status is active
    w.click(u"saveButton"_s);
    QTRY_VERIFY(w.closing->closed);
    QCOMPARE(w.server.last().method, QByteArray("PATCH"));
    const json::object &body = w.server.last().json->as_object();
    QCOMPARE(body.at("bed_type"), json::value("Bunk"));
    QCOMPARE(body.at("room_view"), json::value("Ocean"));
    QVERIFY(body.at("room_area").is_null());
    // The stored price goes back as it came, not re-read as 1234.
    QCOMPARE(body.at("base_price"), json::value(1.234));
    QCOMPARE(body.at("max_occupancy"), json::value(4));
    QCOMPARE(body.at("status"), json::value(true));

    PropertyWindow second;
    second.server.on("PATCH", kRoomTypesPath + u"/5"_s, Reply::ok());
    json::object stopped = type;
    // Here the status is the number 0, not false. It must be read as inactive, while a missing
    // status is read as active.
    stopped["status"] = 0;
    second.push(new RoomTypeFormPage(second.pms, stopped));
    QVERIFY(!second.find<QCheckBox>(u"typeActive"_s)->isChecked());
    // Choosing the first entry clears the value. The stored "Bunk" is kept only as long as the
    // user leaves it chosen.
    second.choose(u"typeBedType"_s, u"-- Chọn --"_s);
    second.click(u"saveButton"_s);
    QTRY_VERIFY(second.closing->closed);
    QVERIFY(second.server.last().json->as_object().at("bed_type").is_null());
    QCOMPARE(second.server.last().json->as_object().at("status"), json::value(false));
}

// A name of spaces counts as empty once trimmed, so the check stops the save before any request.
void RoomTypesFormsTest::noNameIsRefused()
{
    PropertyWindow w;
    w.push(new RoomTypeFormPage(w.pms));
    w.type(u"typeName"_s, u"   "_s);
    w.click(u"saveButton"_s);
    QTRY_COMPARE(noticeText(), u"Vui lòng nhập tên loại phòng."_s);
    QVERIFY(noticeIsError());
    QVERIFY(!w.closing->closed);
    QVERIFY(w.server.requests().isEmpty());
}

// While the save runs both buttons are off, so the form can neither be sent twice nor cancelled
// halfway. A refusal must then give back the form with everything typed in it.
void RoomTypesFormsTest::refusedSaveKeepsForm()
{
    PropertyWindow w;
    w.server.on("POST", kRoomTypesPath, Reply::fail(u"Mã loại phòng đã tồn tại"_s).held());
    w.push(new RoomTypeFormPage(w.pms));
    w.type(u"typeName"_s, u"Deluxe"_s);
    w.type(u"typeCode"_s, u"DLX"_s);
    w.click(u"saveButton"_s);
    QTRY_COMPARE(w.server.heldAnswers(), 1);
    QVERIFY(!w.button(u"saveButton"_s)->isEnabled());
    QVERIFY(!w.button(u"cancelButton"_s)->isEnabled());
    QCOMPARE(w.button(u"saveButton"_s)->text(), u"Đang lưu…"_s);
    w.server.release();
    QTRY_COMPARE(noticeText(), u"Mã loại phòng đã tồn tại"_s);
    QVERIFY(noticeIsError());
    QTRY_VERIFY(w.button(u"saveButton"_s)->isEnabled());
    QVERIFY(!w.closing->closed);
    QCOMPARE(w.text(u"typeCode"_s), u"DLX"_s);
    // One request in all: the refused save is not repeated by itself.
    QCOMPARE(w.server.requests().size(), 1);
}

// All three ways of leaving an untouched form must end alike, with an invalid result, so the
// caller does not take it for a save.
void RoomTypesFormsTest::leaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariant>("result");
    QTest::newRow("Hủy") << u"cancel"_s << QVariant();
    QTest::newRow("back arrow") << u"back"_s << QVariant();
    QTest::newRow("Escape") << u"escape"_s << QVariant();
}

void RoomTypesFormsTest::leaving()
{
    QFETCH(QString, how);
    QFETCH(QVariant, result);
    // Runs the same check on both forms, each in a window of its own, as closing a form uses up
    // its window.
    for (int form = 0; form < 2; ++form) {
        PropertyWindow w;
        if (form == 0)
            w.push(new RoomTypeFormPage(w.pms));
        else
            w.push(new RoomFormPage(w.pms, twoTypes(), 1));
        if (how == u"cancel")
            w.click(u"cancelButton"_s);
        else if (how == u"back")
            w.click(u"appBarBack"_s);
        else
            QVERIFY(w.stack.closeTopmost());
        QTRY_VERIFY(w.closing->closed);
        QCOMPARE(w.closing->result, result);
        QVERIFY(w.server.requests().isEmpty());
    }
}

// The type is checked before the numbers: with both missing, the notice is about the type. The
// notice for missing numbers depends on the mode, since a new entry takes several rooms and an
// edit just one.
void RoomTypesFormsTest::roomChecksInOrder_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("withType");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("notice");
    QTest::newRow("new, no type") << false << false << u"101"_s << u"Vui lòng chọn loại phòng."_s;
    QTest::newRow("new, no numbers")
        << false << true << u"  \n "_s << u"Vui lòng nhập ít nhất một số phòng."_s;
    QTest::newRow("edit, no number") << true << true << u"  "_s << u"Vui lòng nhập số phòng."_s;
    QTest::newRow("edit, neither") << true << false << QString() << u"Vui lòng chọn loại phòng."_s;
}

void RoomTypesFormsTest::roomChecksInOrder()
{
    QFETCH(bool, editing);
    QFETCH(bool, withType);
    QFETCH(QString, numbers);
    QFETCH(QString, notice);
    PropertyWindow w;
    if (editing) {
        json::object room{{"id", 40}, {"room_number", "101"}};
        // Left out, the room has no type at all, which must be refused like a new room without a
        // choice.
        if (withType)
            room["room_type_id"] = 1;
        w.push(new RoomFormPage(w.pms, twoTypes(), std::nullopt, room));
        w.type(u"roomNumber"_s, numbers);
    } else {
        w.push(new RoomFormPage(w.pms, twoTypes(),
                                withType ? std::optional<qint64>(2) : std::nullopt));
        // The field's name differs by mode: "roomNumbers" takes several lines for new rooms,
        // "roomNumber" holds the one being edited.
        w.type(u"roomNumbers"_s, numbers);
    }
    w.click(u"saveButton"_s);
    QTRY_COMPARE(noticeText(), notice);
    QVERIFY(noticeIsError());
    QVERIFY(!w.closing->closed);
    QVERIFY(w.server.requests().isEmpty());
}

// The numbers are sent exactly as typed, with comma, line break and trailing space, because the
// server does the splitting. The floor is an ordinary field and is trimmed.
void RoomTypesFormsTest::newRoomsSendTextUnsplit()
{
    PropertyWindow w;
    // The answer's message says which room was skipped. The form must show that message and not a
    // fixed text, or the user would not learn that 103 was not created.
    w.server.on("POST", kRoomsPath,
                Reply::ok(propertyJson(R"({"created": 2, "message": "Đã tạo 2 phòng, bỏ qua 103",
                                           "skipped": ["103"]})")));
    w.push(new RoomFormPage(w.pms, twoTypes(), 2));
    QCOMPARE(w.find<QLabel>(u"appBarTitle"_s)->text(), u"Thêm phòng"_s);
    QCOMPARE(w.chosen(u"roomType"_s), u"Deluxe Twin"_s);
    QCOMPARE(w.chosen(u"roomStatus"_s), u"Còn trống"_s);
    QCOMPARE(w.chosen(u"roomCleaning"_s), u"Sạch"_s);
    w.type(u"roomNumbers"_s, u"101, 102\n103 "_s);
    w.type(u"roomFloor"_s, u" 1 "_s);
    w.choose(u"roomCleaning"_s, u"Bẩn"_s);
    w.click(u"saveButton"_s);
    QTRY_VERIFY(w.closing->closed);
    QCOMPARE(w.closing->result, QVariant(true));
    const json::object &body = w.server.last().json->as_object();
    QStringList keys;
    // The key is a view that need not end in a null character, so its length is passed along.
    for (const auto &entry : body)
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    QCOMPARE(keys, QStringList({u"hotel_id"_s, u"room_type_id"_s, u"room_numbers"_s, u"floor"_s,
                                u"status"_s, u"cleaning_status"_s, u"notes"_s}));
    QCOMPARE(body.at("room_type_id"), json::value(2));
    QCOMPARE(body.at("room_numbers"), toJson(u"101, 102\n103 "_s));
    QCOMPARE(body.at("floor"), json::value("1"));
    QCOMPARE(body.at("status"), json::value("available"));
    QCOMPARE(body.at("cleaning_status"), json::value("dirty"));
    QVERIFY(body.at("notes").is_null());
    QCOMPARE(noticeText(), u"Đã tạo 2 phòng, bỏ qua 103"_s);
    QVERIFY(!noticeIsError());
    // Shown for six seconds, not the usual four.
    QCOMPARE(noticeClosesAfter(), std::optional(std::chrono::milliseconds(6000)));
}

void RoomTypesFormsTest::editingRoomKeepsUnknownStates_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("cleaning");
    QTest::addColumn<QString>("statusShown");
    QTest::addColumn<QString>("cleaningShown");
    QTest::newRow("known") << u"maintenance"_s << u"in_progress"_s << u"Bảo trì"_s << u"Đang dọn"_s;
    // A stored state outside the tables comes back unchanged: saving "available" over a
    // blocked room would release it.
    QTest::newRow("unknown") << u"blocked"_s << u"inspected"_s << u"blocked"_s << u"inspected"_s;
}

// Saves an edited room with nothing changed, and expects status and cleaning to go back as they
// were stored, whether or not the tables know them. The notes are the exception: they are trimmed.
void RoomTypesFormsTest::editingRoomKeepsUnknownStates()
{
    QFETCH(QString, status);
    QFETCH(QString, cleaning);
    QFETCH(QString, statusShown);
    QFETCH(QString, cleaningShown);
    PropertyWindow w;
    w.server.on("PATCH", kRoomsPath + u"/40"_s, Reply::ok());
    json::object room{{"id", 40},
                      {"room_number", "305"},
                      {"floor", "3"},
                      {"room_type_id", 2},
                      {"status", toJson(status)},
                      {"notes", " góc "},
                      {"cleaning_status", toJson(cleaning)}};
    w.push(new RoomFormPage(w.pms, twoTypes(), std::nullopt, room));
    QCOMPARE(w.find<QLabel>(u"appBarTitle"_s)->text(), u"Sửa phòng"_s);
    QCOMPARE(w.chosen(u"roomStatus"_s), statusShown);
    QCOMPARE(w.chosen(u"roomCleaning"_s), cleaningShown);
    QCOMPARE(w.text(u"roomNumber"_s), u"305"_s);
    w.click(u"saveButton"_s);
    QTRY_VERIFY(w.closing->closed);
    QCOMPARE(w.closing->result, QVariant(true));
    QCOMPARE(w.server.last().method, QByteArray("PATCH"));
    const json::object &body = w.server.last().json->as_object();
    QCOMPARE(body.at("room_type_id"), json::value(2));
    QCOMPARE(body.at("room_number"), json::value("305"));
    // An edit sends the single "room_number"; the plural key belongs to creating rooms.
    QVERIFY(!body.contains("room_numbers"));
    QCOMPARE(body.at("status"), toJson(status));
    QCOMPARE(body.at("cleaning_status"), toJson(cleaning));
    QCOMPARE(body.at("notes"), json::value("góc"));
    QCOMPARE(noticeText(), u"Đã lưu phòng."_s);
}

void RoomTypesFormsTest::roomFormOffersGivenTypesOnly()
{
    // The edited room's own type is stopped: it is not offered, but its id is kept and sent.
    PropertyWindow w;
    w.server.on("PATCH", kRoomsPath + u"/41"_s, Reply::ok());
    // Type 7 is not among the two given types, so the list cannot show it. Were the id taken from
    // the list alone, saving would lose the room's type or be refused for want of one.
    json::object room{{"id", 41}, {"room_number", "9"}, {"room_type_id", 7}};
    w.push(new RoomFormPage(w.pms, twoTypes(), std::nullopt, room));
    QCOMPARE(w.entries(u"roomType"_s),
             QStringList({u"-- Chọn loại phòng --"_s, u"Standard"_s, u"Deluxe Twin"_s}));
    w.click(u"saveButton"_s);
    QTRY_VERIFY(w.closing->closed);
    QCOMPARE(w.server.last().json->as_object().at("room_type_id"), json::value(7));
}

// Tab from the first field visits the named controls in the order they are read.
static QStringList tabOrder(QWidget *first, int steps)
{
    QStringList names;
    first->setFocus();
    // Lets pending events run, so that the focus change has been handled before the first Tab is
    // sent.
    QTest::qWait(0);
    names << first->objectName();
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // Controls without a name are skipped, and a name is taken once, so going round past the
        // last control adds nothing.
        if (now && !now->objectName().isEmpty() && !names.contains(now->objectName()))
            names << now->objectName();
    }
    return names;
}

void RoomTypesFormsTest::tabOrderFollowsReading()
{
    PropertyWindow w;
    w.push(new RoomTypeFormPage(w.pms));
    QTRY_VERIFY(w.find(u"typeName"_s));
    // Twelve steps for thirteen names, the first being there before any Tab. Each step must
    // therefore reach a new named control: one extra stop in between would leave the list short at
    // its end. The multi-line fields must also let Tab move on rather than take it as text.
    QCOMPARE(tabOrder(w.find(u"typeName"_s), 12),
             QStringList({u"typeName"_s, u"typeCode"_s, u"typeBedType"_s, u"typeView"_s,
                          u"typeArea"_s, u"typeDescription"_s, u"typeCapacity"_s,
                          u"typeTotalRooms"_s, u"typeBasePrice"_s, u"typeSortOrder"_s,
                          u"typeActive"_s, u"saveButton"_s, u"cancelButton"_s}));
    PropertyWindow rooms;
    rooms.push(new RoomFormPage(rooms.pms, twoTypes(), 1));
    QTRY_VERIFY(rooms.find(u"roomType"_s));
    // Seven steps for eight names, counted in the same way.
    QCOMPARE(tabOrder(rooms.find(u"roomType"_s), 7),
             QStringList({u"roomType"_s, u"roomNumbers"_s, u"roomFloor"_s, u"roomStatus"_s,
                          u"roomCleaning"_s, u"roomNotes"_s, u"saveButton"_s, u"cancelButton"_s}));
}

QTEST_MAIN(RoomTypesFormsTest)
#include "room_types_forms_test.moc"
