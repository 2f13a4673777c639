// The room and rate mapping dialog against the test server: blocks and cells as loaded, the
// rows a save sends with their percentages, the fetch that turns cells into drop-downs, the
// provider differences, deleting a room type's mapping, and failures.

#include "channel_test_desk.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace channeltest;
namespace json = boost::json;

namespace {

// Builds one stored mapping row in the server's shape. The plan and the percentage are taken as
// json::value because tests pass them both as numbers and as text, such as plan "9" and percentage
// "2.5", and the dialog has to read either form.
json::object row(qint64 type, json::value plan, const char *room, const char *roomName,
                 const char *rate, const char *rateName, json::value pct)
{
    return {{"room_type_id", type},         {"pms_rate_plan_id", plan},
            {"channel_room_type_id", room}, {"channel_room_type_name", roomName},
            {"channel_rate_plan_id", rate}, {"channel_rate_plan_name", rateName},
            {"rate_adjust_pct", pct}};
}

// Wraps the given rows in a full GET answer with three room types and two rate plans. The ids come
// on purpose as an integer, as text ("2") and as a double (2.0), so a dialog that read just one
// form would lose a block or a plan. Superior has no code, which covers the heading without
// brackets.
json::object mappingAnswer(json::array rows)
{
    return {{"room_types",
             json::array{json::object{{"id", 1}, {"name", "Deluxe"}, {"room_type_code", "DLX"}},
                         json::object{{"id", "2"}, {"name", "Superior"}},
                         json::object{{"id", 3}, {"name", "Suite"}, {"room_type_code", "FAM"}}}},
            {"rate_plans", json::array{json::object{{"id", 1}, {"name", "Giá tiêu chuẩn"}},
                                       json::object{{"id", 2.0}, {"name", "Không hoàn hủy"}}}},
            {"rows", rows}};
}

// The row set most tests start from: two rows for room type 1, one for 2, none for 3, and one for
// type 99, which mappingAnswer does not list. Within type 1 the second row names plan 9, also
// unlisted. Expected counts, cell indexes and sent rows in the tests below depend on this order.
json::array storedRows()
{
    return {row(1, 1, "r1", "Deluxe cũ", "p1", "BAR", 0),
            row(1, "9", "rx", "Phòng cũ", "", "", "2.5"), row(2, 2, "", "", "p2", "", 10),
            row(99, 1, "gone", "", "", "", 0)};
}

// What openMapping hands to a test. The answer stays an empty optional while the dialog is open.
// Once it closes, it holds true if the stored mapping was changed and false if not, so tests wait
// for has_value() before reading it with two dereferences, one for the pointer and one for the
// optional.
struct Opened {
    QDialog *dialog = nullptr;
    std::shared_ptr<std::optional<bool>> answer;
};

// Starts the dialog without blocking, so the test can go on driving it, and returns once its
// window is found. The mapping itself may not have been loaded by then; a test that needs loaded
// cells has to wait for them or use a helper that does.
Opened openMapping(ChannelDesk &desk, const QString &provider = u"channex"_s,
                   const QString &propertyId = u"cx-1"_s, const QString &subtitle = {})
{
    Opened o;
    o.answer = desk.start(showChannelMappingDialog(&desk.host, &desk.repo, u"Channex"_s, propertyId,
                                                   provider, subtitle));
    // QTRY_VERIFY leaves the enclosing function with a bare return when it fails, which does not
    // compile in a function that returns a value. The void lambda takes that return instead; after
    // a failure openMapping still returns, with a null dialog.
    [&] { QTRY_VERIFY((o.dialog = openDialog(u"channelMappingDialog"_s))); }();
    return o;
}

// Replaces the text of a field by key presses rather than setText, so that whatever the field does
// with typed input takes place. Without selectAll the keys would be added to the loaded text,
// giving for example "07" instead of "7". A failed QVERIFY leaves this helper alone, not the
// calling test.
void typeInto(QDialog *dialog, const QString &name, const QString &text)
{
    QLineEdit *edit = lineEdit(dialog, name);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Lists the texts of a drop-down in order, so a test can compare the offered choices and their
// sequence in one step.
QStringList entries(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Waits for a drop-down to show, since cells are filled or rebuilt only after an answer has
// arrived. The lambda is needed for the same reason as in openMapping, and the name is put in the
// failure message because many cells are looked up this way.
QComboBox *combo(QDialog *dialog, const QString &name)
{
    QComboBox *box = nullptr;
    [&] { QTRY_VERIFY2((box = shown<QComboBox>(dialog, name)), qPrintable(name)); }();
    return box;
}

// Returns the rows of the latest save, so after a refused save and a second try it gives the
// second body. Call it only after a PUT has reached the server: last() must not be used on an
// empty list.
json::array sentRows(const TestServer &server)
{
    const json::object body = bodyOf(server.requestsTo("PUT", path("/mapping")).last());
    return member(body, "mappings").as_array();
}

} // namespace

// Drives the dialog through its widgets and checks the requests the server recorded. Each test
// makes its own server and desk and scripts the replies before opening the dialog, so tests share
// no mapping data. Widget names end in the room type id and, for cells, the row's index within
// that block: mapPct_1_0 is the first row of type 1.
class ChannelMappingDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and data row. A notice left showing could
    // otherwise satisfy the next test's wait for noticeText() before its own action had finished.
    void cleanup() { hideSnack(); }

    void loadedBlocksAndCells()
    {
        TestServer server;
        server.on("GET", path("/mapping"), Reply::ok(mappingAnswer(storedRows())));
        ChannelDesk desk(server);
        Opened o = openMapping(desk, u"channex"_s, u"cx-1"_s, u"Nha Trang"_s);
        QTRY_VERIFY(shown<QWidget>(o.dialog, u"mappingType_1"_s));
        QCOMPARE(queryOf(server.last()), u"hotel_id=5&provider=channex&property_id=cx-1"_s);
        QCOMPARE(textOf(o.dialog, u"mappingSubtitle"_s), u"Nha Trang · cx-1"_s);
        QCOMPARE(textOf(o.dialog, u"mappingTypeName_1"_s), u"Deluxe (DLX)"_s);
        QCOMPARE(textOf(o.dialog, u"mappingTypeName_2"_s), u"Superior"_s);
        QCOMPARE(textOf(o.dialog, u"mappingEmpty_3"_s), u"Chưa ánh xạ."_s);
        // Suite has no rows, so there is no mapping to delete and the button is not offered.
        QVERIFY(!shown(o.dialog, u"mappingClear_3"_s));
        QVERIFY(shown(o.dialog, u"mappingClear_1"_s));
        QCOMPARE(textOf(o.dialog, u"mapPlan_1_0"_s), u"Giá tiêu chuẩn"_s);
        // Plan 9 is not among the hotel's plans, so the cell shows its number and the drop-down
        // gets one more entry after the listed ones. That keeps the stored plan selected rather
        // than falling back to "—".
        QCOMPARE(textOf(o.dialog, u"mapPlan_1_1"_s), u"#9"_s);
        QCOMPARE(entries(combo(o.dialog, u"mapPlan_1_1"_s)),
                 QStringList({u"—"_s, u"Giá tiêu chuẩn"_s, u"Không hoàn hủy"_s, u"#9"_s}));
        QCOMPARE(textOf(o.dialog, u"mapPlan_2_0"_s), u"Không hoàn hủy"_s);
        QCOMPARE(textOf(o.dialog, u"mapRoomId_1_0"_s), u"r1"_s);
        QCOMPARE(textOf(o.dialog, u"mapRoomLabel_1_0"_s), u"Deluxe cũ"_s);
        QCOMPARE(lineEdit(o.dialog, u"mapRoomId_1_0"_s)->placeholderText(),
                 u"ID phòng trên kênh"_s);
        QCOMPARE(lineEdit(o.dialog, u"mapRateId_1_0"_s)->placeholderText(),
                 u"ID gói giá trên kênh"_s);
        // Three stored forms and their display: the number 0 shows as "0", the text "2.5" as it
        // stands, and the number 10 with a decimal as "10.0".
        QCOMPARE(textOf(o.dialog, u"mapPct_1_0"_s), u"0"_s);
        QCOMPARE(textOf(o.dialog, u"mapPct_1_1"_s), u"2.5"_s);
        QCOMPARE(textOf(o.dialog, u"mapPct_2_0"_s), u"10.0"_s);
        // Type 99 has a row but is not in room_types, so it gets no block. Its row is still held
        // and goes out again with a save, as the next test checks.
        QVERIFY(!shown<QWidget>(o.dialog, u"mappingType_99"_s));
        QCOMPARE(shown(o.dialog, u"mapRemove_1_0"_s)->accessibleName(), u"Bỏ dòng"_s);
        press(o.dialog, u"mappingClose"_s);
        QTRY_VERIFY(o.answer->has_value());
        // Nothing was saved or deleted, so closing answers false.
        QVERIFY(!**o.answer);
    }

    // A row with only a rate id goes; one with only a plan does not; rows of room types the
    // hotel no longer lists go too; removed rows do not.
    void saveSendsTheNonEmptyRows()
    {
        TestServer server;
        server.on("GET", path("/mapping"), Reply::ok(mappingAnswer(storedRows())));
        // Replies for the same method and path are used in the order they were added: the first
        // save is refused, the second succeeds.
        server.on("PUT", path("/mapping"), Reply::fail(u"Trùng ánh xạ"_s));
        server.on("PUT", path("/mapping"), Reply::ok());
        ChannelDesk desk(server);
        Opened o = openMapping(desk);
        // Suite starts empty, so this row gets index 0 and the next added one index 1.
        press(o.dialog, u"mappingAdd_3"_s);
        typeInto(o.dialog, u"mapPct_3_0"_s, u"7"_s); // a plan-less, id-less row: not sent
        press(o.dialog, u"mappingAdd_3"_s);
        // The spaces around the id and the name check trimming. It happens only in what is sent:
        // after the refused save the field still reads " p9 ", while the body carries "p9".
        typeInto(o.dialog, u"mapRateId_3_1"_s, u" p9 "_s);
        typeInto(o.dialog, u"mapRateLabel_3_1"_s, u" Suite BAR "_s);
        press(o.dialog, u"mapRemove_1_0"_s);
        // Removing the first row moves the plan 9 row up to index 0, so the vanished index 1 is
        // the sign that the block has been rebuilt. Saving is left until then.
        QTRY_VERIFY(!shown(o.dialog, u"mapRemove_1_1"_s));
        press(o.dialog, u"mappingSave"_s);
        QTRY_COMPARE(noticeText(), u"Trùng ánh xạ"_s);
        QVERIFY(noticeIsError());
        // The button is disabled while a save is running, and a press on a disabled button does
        // nothing. The second try therefore waits for it to be enabled again.
        QTRY_VERIFY(shown(o.dialog, u"mappingSave"_s) &&
                    shown(o.dialog, u"mappingSave"_s)->isEnabled());
        QCOMPARE(textOf(o.dialog, u"mapRateId_3_1"_s), u" p9 "_s);
        press(o.dialog, u"mappingSave"_s);
        QTRY_VERIFY(o.answer->has_value());
        QVERIFY(**o.answer);
        QCOMPARE(noticeText(), u"Đã lưu ánh xạ."_s);
        const RecordedRequest put = server.requestsTo("PUT", path("/mapping")).last();
        // The first 56 bytes end with the comma after property_id, which checks the head of the
        // body without the rows; these are compared separately below.
        QCOMPARE(jsonText(bodyOf(put)).left(56),
                 QByteArray(R"({"hotel_id":5,"provider":"channex","property_id":"cx-1",)"));
        // Comparing text also fixes the order of rows and members and the form of numbers. Loaded
        // rows keep their loaded order, with type 99 among them, and the added Suite row comes
        // last. Plan "9" is sent as the number 9, a row without a plan sends 0, and the loaded 10
        // goes out as 10.0.
        QCOMPARE(
            jsonText(json::value(sentRows(server))),
            QByteArray(R"([{"room_type_id":1,"pms_rate_plan_id":9,"channel_room_type_id":"rx",)"
                       R"("channel_room_type_name":"Phòng cũ","channel_rate_plan_id":"",)"
                       R"("channel_rate_plan_name":"","rate_adjust_pct":2.5},)"
                       R"({"room_type_id":2,"pms_rate_plan_id":2,"channel_room_type_id":"",)"
                       R"("channel_room_type_name":"","channel_rate_plan_id":"p2",)"
                       R"("channel_rate_plan_name":"","rate_adjust_pct":10.0},)"
                       R"({"room_type_id":99,"pms_rate_plan_id":1,"channel_room_type_id":"gone",)"
                       R"("channel_room_type_name":"","channel_rate_plan_id":"",)"
                       R"("channel_rate_plan_name":"","rate_adjust_pct":0},)"
                       R"({"room_type_id":3,"pms_rate_plan_id":0,"channel_room_type_id":"",)"
                       R"("channel_room_type_name":"","channel_rate_plan_id":"p9",)"
                       R"("channel_rate_plan_name":"Suite BAR","rate_adjust_pct":0}])"));
    }

    // Gives what is typed, what the field then shows and the JSON number sent. The last two differ
    // because the field lets through input that is not yet a number, and only the save turns it
    // into one, with 0 for whatever cannot be read.
    void percentages_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("whole") << u"5"_s << u"5"_s << QByteArray("5");
        QTest::newRow("comma") << u"2,5"_s << u"2,5"_s << QByteArray("2.5");
        QTest::newRow("negative") << u"-3"_s << u"-3"_s << QByteArray("-3");
        QTest::newRow("empty") << QString() << QString() << QByteArray("0");
        // Both points stay in the field, but "1.2.3" is not a number, so 0 is sent.
        QTest::newRow("two points") << u"1.2.3"_s << u"1.2.3"_s << QByteArray("0");
        // A minus typed last stays while the number after it is typed; the save drops it.
        QTest::newRow("filtered") << u"a-5b,2x-"_s << u"-5,2-"_s << QByteArray("-5.2");
        // The second minus is not accepted after the first, and a minus without digits is sent as
        // 0.
        QTest::newRow("lone minus") << u"--"_s << u"-"_s << QByteArray("0");
        // A minus after a digit is accepted, so "-1-2" stands. With digits after it, it is not the
        // trailing minus that the save drops, so the text is no number and 0 is sent.
        QTest::newRow("pasted") << u"x-1-2"_s << u"-1-2"_s << QByteArray("0");
    }
    void percentages()
    {
        QFETCH(QString, typed);
        // Within this test the name hides the shown() helper, so widgets are reached through
        // lineEdit() and press() instead.
        QFETCH(QString, shown);
        QFETCH(QByteArray, sent);
        TestServer server;
        server.on("GET", path("/mapping"),
                  Reply::ok(mappingAnswer({row(1, 1, "r1", "", "", "", 0)})));
        server.on("PUT", path("/mapping"), Reply::ok());
        ChannelDesk desk(server);
        Opened o = openMapping(desk);
        QLineEdit *pct = lineEdit(o.dialog, u"mapPct_1_0"_s);
        pct->setFocus();
        pct->selectAll();
        // Clears the loaded "0" explicitly. In the "empty" case keyClicks has nothing to type, so
        // the selected text would otherwise stay and the empty field would go untested.
        QTest::keyClick(pct, Qt::Key_Backspace);
        QTest::keyClicks(pct, typed);
        QCOMPARE(pct->text(), shown);
        press(o.dialog, u"mappingSave"_s);
        QTRY_VERIFY(o.answer->has_value());
        // Compared as JSON text so that 5 and 5.0 count as different.
        QCOMPARE(jsonText(member(sentRows(server).at(0), "rate_adjust_pct")), sent);
    }

    // A room type whose stored rows were all removed sends no row: its mapping is deleted, so the
    // saved mapping is the one the dialog showed.
    void removingEveryRowOfARoomTypeDeletesItsMapping()
    {
        TestServer server;
        server.on("GET", path("/mapping"), Reply::ok(mappingAnswer(storedRows())));
        server.on("PUT", path("/mapping"), Reply::ok());
        server.on("DELETE", path("/mapping"), Reply::ok());
        ChannelDesk desk(server);
        Opened o = openMapping(desk);
        press(o.dialog, u"mapRemove_1_0"_s);
        // The remaining row takes over index 0, so the same button name is pressed twice. Waiting
        // here makes sure the second press meets the rebuilt block and not the row just removed.
        QTRY_VERIFY(!shown(o.dialog, u"mapRemove_1_1"_s));
        press(o.dialog, u"mapRemove_1_0"_s);
        QTRY_VERIFY(shown<QLabel>(o.dialog, u"mappingEmpty_1"_s));
        press(o.dialog, u"mappingSave"_s);
        QTRY_VERIFY(o.answer->has_value());
        QVERIFY(**o.answer);
        QCOMPARE(noticeText(), u"Đã lưu ánh xạ."_s);
        QCOMPARE(sentRows(server).size(), std::size_t(2)); // Superior and the unlisted type
        const QList<RecordedRequest> deletes = server.requestsTo("DELETE", path("/mapping"));
        // Only Deluxe lost rows it had when loaded. Suite has no rows either, but it had none to
        // begin with, so no DELETE is sent for it.
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.at(0).queryValue(u"room_type_id"_s), u"1"_s);
    }

    // The one row has a plan and a channel room id made of a single space. Trimmed, that id is
    // empty, and a plan alone does not make a row worth sending, so nothing is left to save.
    void nothingToSaveIsRefusedBeforeAnyRequest()
    {
        TestServer server;
        server.on("GET", path("/mapping"),
                  Reply::ok(mappingAnswer({row(2, 1, " ", "", "", "", 0)})));
        ChannelDesk desk(server);
        Opened o = openMapping(desk);
        QTRY_VERIFY(shown(o.dialog, u"mapRemove_2_0"_s));
        press(o.dialog, u"mappingSave"_s);
        QTRY_COMPARE(noticeText(), u"Chưa có dòng ánh xạ nào để lưu."_s);
        QVERIFY(noticeIsError());
        // The single request is the GET that loaded the dialog, so the refusal came without a PUT
        // or DELETE.
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(openDialog(u"channelMappingDialog"_s));
    }

    // After a fetch the cells are drop-downs; names follow the channel; a stored id the channel
    // no longer lists keeps an entry; rate plans follow the row's channel room.
    void fetchTurnsCellsIntoDropDowns()
    {
        TestServer server;
        server.on("GET", path("/mapping"), Reply::ok(mappingAnswer(storedRows())));
        // r1 is listed twice: the later name wins, but the entry stays in its first place. r2 has
        // an empty name and is shown by its id. The notice counts the three items received, while
        // the drop-down offers two rooms.
        json::array rooms{json::object{{"id", "r1"}, {"name", "Deluxe Ocean"}},
                          json::object{{"id", "r2"}, {"name", ""}},
                          json::object{{"id", "r1"}, {"name", "Deluxe Ocean View"}}};
        // p1 belongs to r1 and p2 to r2. p3 has an empty room id, which ties it to no room, so it
        // is offered whatever room a row has.
        json::array plans{
            json::object{{"id", "p1"}, {"name", "BAR Deluxe"}, {"room_type_id", "r1"}},
            json::object{{"id", "p2"}, {"name", "BAR Superior"}, {"room_type_id", "r2"}},
            json::object{{"id", "p3"}, {"name", "Any room"}, {"room_type_id", ""}}};
        server.on("POST", path("/fetch-room-types"),
                  Reply::ok(json::object{{"success", true}, {"data", rooms}}));
        server.on("POST", path("/fetch-rate-plans"),
                  Reply::ok(json::object{{"success", true}, {"data", plans}}));
        server.on("PUT", path("/mapping"), Reply::ok());
        ChannelDesk desk(server);
        Opened o = openMapping(desk);
        press(o.dialog, u"mappingFetch"_s);
        QTRY_COMPARE(noticeText(), u"Đã lấy 3 phòng, 3 gói giá từ kênh."_s);
        QCOMPARE(jsonText(bodyOf(server.requestsTo("POST", path("/fetch-rate-plans")).at(0))),
                 QByteArray(R"({"hotel_id":5,"provider":"channex","property_id":"cx-1"})"));
        QComboBox *room = combo(o.dialog, u"mapRoom_1_0"_s);
        QCOMPARE(entries(room), QStringList({u"—"_s, u"Deluxe Ocean View"_s, u"r2"_s}));
        QCOMPARE(room->currentText(), u"Deluxe Ocean View"_s);
        // The channel does not list rx, so the row keeps it as an extra last entry under its
        // stored name. Without that entry, a save after a fetch would lose the stored room.
        QCOMPARE(entries(combo(o.dialog, u"mapRoom_1_1"_s)),
                 QStringList({u"—"_s, u"Deluxe Ocean View"_s, u"r2"_s, u"Phòng cũ"_s}));
        QCOMPARE(textOf(o.dialog, u"mapRoom_1_1"_s), u"Phòng cũ"_s);
        // The row's room is r1, so p1 and the roomless p3 are offered and p2 is left out.
        QCOMPARE(entries(combo(o.dialog, u"mapRate_1_0"_s)),
                 QStringList({u"—"_s, u"BAR Deluxe"_s, u"Any room"_s}));
        // No plan names the row's room: every plan is offered.
        QCOMPARE(entries(combo(o.dialog, u"mapRate_1_1"_s)), QStringList({u"—"_s, u"Any room"_s}));
        // A row without a channel room is offered the plans of no room, and its own.
        QCOMPARE(entries(combo(o.dialog, u"mapRate_2_0"_s)),
                 QStringList({u"—"_s, u"Any room"_s, u"BAR Superior"_s}));

        // The new room is picked by the text "r2" because it has no name. The rate list is then
        // rebuilt: p2 now fits, p3 still does, and p1, still the row's chosen plan, moves to the
        // end as an extra entry instead of being cleared by the room change.
        chooseText(combo(o.dialog, u"mapRoom_1_0"_s), u"room"_s, u"r2"_s);
        QTRY_COMPARE(entries(combo(o.dialog, u"mapRate_1_0"_s)),
                     QStringList({u"—"_s, u"BAR Superior"_s, u"Any room"_s, u"BAR Deluxe"_s}));
        chooseText(combo(o.dialog, u"mapRate_1_0"_s), u"rate"_s, u"BAR Superior"_s);
        QTRY_COMPARE(textOf(o.dialog, u"mapRate_1_0"_s), u"BAR Superior"_s);
        press(o.dialog, u"mappingSave"_s);
        QTRY_VERIFY(o.answer->has_value());
        const json::object first = sentRows(server).at(0).as_object();
        QCOMPARE(member(first, "channel_room_type_id"), json::value("r2"));
        // The stored name "Deluxe cũ" is replaced by the chosen entry's text, which for a room
        // without a name is its id.
        QCOMPARE(member(first, "channel_room_type_name"), json::value("r2"));
        QCOMPARE(member(first, "channel_rate_plan_id"), json::value("p2"));
        QCOMPARE(member(first, "channel_rate_plan_name"), json::value("BAR Superior"));
    }

    // Runs the refusal once at each of the two requests a fetch makes.
    void fetchRefusals_data()
    {
        QTest::addColumn<bool>("roomsFail");
        QTest::newRow("rooms") << true;
        QTest::newRow("rate plans") << false;
    }
    // Both refusals come as an ok reply whose body has success set to false, so the dialog has to
    // look at that member and show the message beside it.
    void fetchRefusals()
    {
        QFETCH(bool, roomsFail);
        TestServer server;
        server.on("GET", path("/mapping"), Reply::ok(mappingAnswer(storedRows())));
        json::array rooms{json::object{{"id", "r1"}, {"name", "Deluxe Ocean"}}};
        server.on("POST", path("/fetch-room-types"),
                  Reply::ok(roomsFail
                                ? json::object{{"success", false}, {"message", "Sai property"}}
                                : json::object{{"success", true}, {"data", rooms}}));
        server.on(
            "POST", path("/fetch-rate-plans"),
            Reply::ok(json::object{{"success", false}, {"message", "Không lấy được gói giá"}}));
        ChannelDesk desk(server);
        Opened o = openMapping(desk);
        press(o.dialog, u"mappingFetch"_s);
        QTRY_COMPARE(noticeText(), roomsFail ? u"Sai property"_s : u"Không lấy được gói giá"_s);
        QVERIFY(noticeIsError());
        // The rate plans are asked for only after the rooms have arrived, so a refusal of the
        // rooms means no second request.
        QCOMPARE(server.requestsTo("POST", path("/fetch-rate-plans")).size(), roomsFail ? 0 : 1);
        QTRY_VERIFY(shown(o.dialog, u"mappingFetch"_s) &&
                    shown(o.dialog, u"mappingFetch"_s)->isEnabled());
        // The fetched rooms are not applied either.
        QVERIFY(shown<QLineEdit>(o.dialog, u"mapRoomId_1_0"_s));
        QVERIFY(!shown<QComboBox>(o.dialog, u"mapRoom_1_0"_s));
    }

    // For this provider the rate cell holds the name of a price field, such as "price2", typed by
    // hand. It has no name cell beside it, and a fetch asks for rooms only.
    void beds24HasPriceFieldsAndNoRatePlans()
    {
        TestServer server;
        server.on("GET", path("/mapping"),
                  Reply::ok(mappingAnswer({row(1, 1, "511", "Deluxe", "price2", "", 0)})));
        // The channel gives the room id as the number 511 while the row stores the text "511". The
        // two must match for the cell to show "Deluxe Sea" after the fetch.
        server.on("POST", path("/fetch-room-types"),
                  Reply::ok(json::object{
                      {"success", true},
                      {"data", json::array{json::object{{"id", 511}, {"name", "Deluxe Sea"}}}}}));
        ChannelDesk desk(server);
        Opened o = openMapping(desk, u"beds24"_s, u"204871"_s);
        QLineEdit *rate = lineEdit(o.dialog, u"mapRateId_1_0"_s);
        QCOMPARE(rate->placeholderText(), u"price1"_s);
        QCOMPARE(rate->text(), u"price2"_s);
        QVERIFY(!shown<QLineEdit>(o.dialog, u"mapRateLabel_1_0"_s));
        bool priceHeading = false;
        // The heading is looked for by its text among all labels of the dialog, and hidden ones do
        // not count.
        for (QLabel *l : o.dialog->findChildren<QLabel *>())
            priceHeading =
                priceHeading || (l->isVisibleTo(o.dialog) && l->text() == u"Trường giá"_s);
        QVERIFY(priceHeading);
        press(o.dialog, u"mappingFetch"_s);
        QTRY_COMPARE(noticeText(), u"Đã lấy 1 phòng, 0 gói giá từ kênh."_s);
        QCOMPARE(server.requestsTo("POST", path("/fetch-rate-plans")).size(), 0);
        QCOMPARE(textOf(o.dialog, u"mapRoom_1_0"_s), u"Deluxe Sea"_s);
        // The rate cell is still a text field after the fetch, as there are no plans to build a
        // drop-down from.
        QVERIFY(lineEdit(o.dialog, u"mapRateId_1_0"_s));
    }

    // This provider has no fetch button, so ids are typed by hand. The rate name field is there,
    // unlike for beds24.
    void hlsTypesIdsWithoutAFetch()
    {
        TestServer server;
        server.on("GET", path("/mapping"), Reply::ok(mappingAnswer({})));
        ChannelDesk desk(server);
        Opened o = openMapping(desk, u"hls"_s, u"HLS-9"_s);
        QTRY_VERIFY(shown(o.dialog, u"mappingAdd_1"_s));
        QVERIFY(!shown(o.dialog, u"mappingFetch"_s));
        press(o.dialog, u"mappingAdd_1"_s);
        QVERIFY(lineEdit(o.dialog, u"mapRoomId_1_0"_s));
        QVERIFY(lineEdit(o.dialog, u"mapRateLabel_1_0"_s));
    }

    // The delete asks inside the dialog; the property id is query-encoded before the hotel
    // id; a failure keeps the rows, a success empties the block and Close then answers true.
    void deletingARoomTypesMapping()
    {
        TestServer server;
        server.on("GET", path("/mapping"), Reply::ok(mappingAnswer(storedRows())));
        server.on("DELETE", path("/mapping"), Reply::fail(u"Đang đồng bộ"_s));
        server.on("DELETE", path("/mapping"), Reply::ok());
        ChannelDesk desk(server);
        // The space and the ampersand in the property id would break the query if sent raw.
        // Encoded, "cx 1&a" becomes "cx+1%26a" in the address checked below.
        Opened o = openMapping(desk, u"channex"_s, u"cx 1&a"_s);
        press(o.dialog, u"mappingClear_1"_s);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = question()));
        QVERIFY(questionText(q).contains(u"Xóa toàn bộ ánh xạ của \"Deluxe (DLX)\"?"_s));
        answerQuestion(false);
        // Answering no sends nothing, so the refused DELETE scripted first is still there for the
        // next try.
        QCOMPARE(server.requestsTo("DELETE", path("/mapping")).size(), 0);
        press(o.dialog, u"mappingClear_1"_s);
        answerQuestion(true);
        QTRY_COMPARE(noticeText(), u"Đang đồng bộ"_s);
        // After the refusal the block is back with both of its rows.
        QTRY_VERIFY(shown(o.dialog, u"mappingClear_1"_s));
        QVERIFY(shown(o.dialog, u"mapRemove_1_1"_s));
        QCOMPARE(server.requestsTo("DELETE", path("/mapping")).at(0).rawTarget,
                 QByteArray("/api/v1/pms/channel-manager/mapping?provider=channex&room_type_id=1"
                            "&property_id=cx+1%26a&hotel_id=5"));
        press(o.dialog, u"mappingClear_1"_s);
        answerQuestion(true);
        QTRY_VERIFY(shown<QLabel>(o.dialog, u"mappingEmpty_1"_s));
        // Only the deleted room type is emptied; the Superior row stays.
        QVERIFY(shown(o.dialog, u"mapRemove_2_0"_s));
        // Escape closes the dialog like the Close button. The answer is true although nothing was
        // saved, because the delete has already changed the stored mapping.
        QTest::keyClick(o.dialog, Qt::Key_Escape);
        QTRY_VERIFY(o.answer->has_value());
        QVERIFY(**o.answer);
    }

    // A delete whose answer was lost may have been done: that room type shows what the server
    // holds now, and what was typed for another one stays.
    void lostDeleteLoadsItsRoomTypeAgain()
    {
        TestServer server;
        server.on("GET", path("/mapping"), Reply::ok(mappingAnswer(storedRows())));
        // The second load stands for the server after the delete was carried out: no rows for type
        // 1. Its row for type 2 has an empty room id, so the typed "r2" would vanish if the whole
        // dialog were loaded again.
        server.on("GET", path("/mapping"),
                  Reply::ok(mappingAnswer(json::array{row(2, 2, "", "", "p2", "", 10)})));
        server.on("DELETE", path("/mapping"), Reply::ok().dropBeforeAnswer());
        ChannelDesk desk(server);
        Opened o = openMapping(desk);
        typeInto(o.dialog, u"mapRoomId_2_0"_s, u"r2"_s);
        press(o.dialog, u"mappingClear_1"_s);
        answerQuestion(true);
        QTRY_VERIFY(noticeText().endsWith(u"Thay đổi có thể đã được lưu."_s));
        QTRY_VERIFY(shown<QLabel>(o.dialog, u"mappingEmpty_1"_s));
        QCOMPARE(server.requestsTo("GET", path("/mapping")).size(), 2);
        QCOMPARE(lineEdit(o.dialog, u"mapRoomId_2_0"_s)->text(), u"r2"_s);
        // The lost delete is not sent a second time; the dialog finds out what happened by
        // loading.
        QCOMPARE(server.requestsTo("DELETE", path("/mapping")).size(), 1);
    }

    // Covers a refusal by the server and two answers that arrive but have the wrong shape: rows
    // given as text, and room types given as numbers.
    void loadFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("refused") << 0;
        QTest::newRow("rows not a list") << 1;
        QTest::newRow("room type not an object") << 2;
    }
    void loadFailures()
    {
        QFETCH(int, kind);
        TestServer server;
        // Starts from a valid answer and spoils one member, so the failure can come only from that
        // member.
        json::object bad = mappingAnswer({});
        if (kind == 1)
            bad["rows"] = "none";
        if (kind == 2)
            bad["room_types"] = json::array{1, 2};
        server.on("GET", path("/mapping"),
                  kind == 0 ? Reply::fail(u"Không có quyền"_s, 403) : Reply::ok(bad));
        // The good answer for the retry, used once the failing one is spent.
        server.on("GET", path("/mapping"), Reply::ok(mappingAnswer({})));
        ChannelDesk desk(server);
        Opened o = openMapping(desk);
        QTRY_VERIFY(shown<QLabel>(o.dialog, u"errorText"_s));
        // A refusal shows the server's own message; an answer that cannot be read shows the
        // general text.
        QCOMPARE(textOf(o.dialog, u"errorText"_s),
                 kind == 0 ? u"Không có quyền"_s : unreadableAnswerText());
        // With no mapping loaded, Save stays disabled, so a save cannot go out from a dialog that
        // does not know the stored rows.
        QVERIFY(!shown(o.dialog, u"mappingSave"_s)->isEnabled());
        // "Thử lại" asks again, and the room types replace the failure.
        press(o.dialog, u"retryButton"_s);
        QTRY_VERIFY(shown<QWidget>(o.dialog, u"mappingType_3"_s));
        QVERIFY(!shown<QLabel>(o.dialog, u"errorText"_s));
        QCOMPARE(server.requestsTo("GET", path("/mapping")).size(), 2);
        press(o.dialog, u"mappingClose"_s);
        QTRY_VERIFY(o.answer->has_value());
        QVERIFY(!**o.answer);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ChannelMappingDialogTest)
#include "channel_mapping_dialog_test.moc"
