/*
 * Runs the hotels page, the hotel form and the staff page in a test window against scripted server
 * replies, then checks the widgets, the notices and the request bodies. Opening the page fetches
 * the hotel list twice, once for the page and once for the shared HotelSelection, and a successful
 * action repeats both. Cases therefore wait for a count of 2 before they click and for 4
 * afterwards. The fixture owns the store, the selection and the permissions, while the server and
 * the repository come from its base class.
 */
#include "auth/token_storage.h"
#include "core/base/key_value_store.h"
#include "core/frames/form_guards.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/pms/hotel_selection.h"
#include "modules/pms/hotels/hotel_form_page.h"
#include "modules/pms/hotels/hotel_staff_page.h"
#include "modules/pms/hotels/hotels_page.h"
#include "property_test_window.h"
#include "support/client_wait.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString kHotels = u"/api/v1/pms/hotels"_s;

const QStringList kHotelKeys{u"pms.hotels.create"_s, u"pms.hotels.manage"_s,
                             u"pms.hotels.delete"_s};

// Each row covers a different case. Hotel 1 is complete and not shared, hotel 2 lacks star_rating,
// status and shared, and hotel 7 is both shared and the default. Many expectations below depend on
// these ids and on the row order.
json::value hotelList()
{
    return propertyJson(R"({"hotels": [
        {"id": 1, "code": "HG-HUE", "name": "Khách sạn Hương Giang", "star_rating": 4,
         "phone": "0234 3822 122", "email": "info@huonggiang.vn", "status": 1, "is_default": 0,
         "shared": false},
        {"id": 2, "code": "HA-01", "name": "Hội An Riverside", "email": "a@b.vn", "is_default": 0},
        {"id": 7, "code": "PLAT", "name": "Palora Đà Nẵng", "status": 1, "is_default": 1,
         "shared": true}]})");
}

// Permissions default to all three hotel keys, so a case names them only to take some away.
// Passing nullopt registers no list reply; a case that needs its own sequence must do so, because
// a reply registered here would be used first.
struct HotelsWindow : PropertyWindow {
    explicit HotelsWindow(QStringList permissions = kHotelKeys,
                          std::optional<json::value> answer = hotelList())
        : PropertyWindow(0), selection(pms, TokenStorage(&store))
    {
        if (answer)
            server.on("GET", kHotels, Reply::ok(*answer));
        ctx = ModuleContext({}, std::move(permissions));
    }
    void open()
    {
        page = new HotelsPage(ctx, u"admin/pms/hotels"_s, pms, selection);
        showFirst(page);
    }
    bool loaded() const { return find(u"hotelsTable"_s) || find(u"errorText"_s); }
    WebTable *table() const { return find<WebTable>(u"hotelsTable"_s); }
    // Counts the requests of the page and of the selection together, since both go to the same
    // path: 2 after opening, 4 after one reload.
    int listLoads() const { return int(server.requestsTo("GET", kHotels).size()); }

    // The store is declared before the selection, which holds a pointer to it through TokenStorage
    // and so must be destroyed first.
    MemoryKeyValueStore store;
    HotelSelection selection;
    ModuleContext ctx;
    QPointer<HotelsPage> page;
};

// Collects the names of the visible buttons below root; unnamed ones are skipped. The result is
// sorted so that it does not depend on the widget tree, which means expected lists must be in
// alphabetical order too, such as delete, edit, staff.
QStringList namedButtons(QWidget *root)
{
    QStringList out;
    for (auto *b : root->findChildren<QAbstractButton *>())
        if (!b->objectName().isEmpty() && b->isVisible())
            out << b->objectName();
    out.sort();
    return out;
}

} // namespace

class HotelsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first case, so the guards are installed before any window
    // exists.
    void initTestCase() { installFormGuards(); }
    void tableShowsHotels();
    void sharedHotelsOfferOnlyStaff();
    void permissionsGateButtons_data();
    void permissionsGateButtons();
    void rowWithoutUsableIdOffersNothing_data();
    void rowWithoutUsableIdOffersNothing();
    void everyLoadReloadsSelection();
    void makeDefaultAsksNothing();
    void deleteAsksFirst();
    void refusedActionKeepsList();
    void formBodyInOrder_data();
    void formBodyInOrder();
    void formRefusesMissingCodeOrName();
    void editFormOpensFromTheRow();
    void staffSaveSendsSortedIds();
    void staffLoadFailure();
};

// The columns checked by number are 0 code, 1 name, 2 stars, 5 status and 7 owner. Moving a column
// means adjusting these numbers and the 6 and 8 used in sharedHotelsOfferOnlyStaff.
void HotelsPageTest::tableShowsHotels()
{
    HotelsWindow w;
    w.open();
    QTRY_VERIFY(w.table());
    WebTable *t = w.table();
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->cellText(0, 0), u"HG-HUE"_s);
    QCOMPARE(t->cellAt(0, 0)->font()->family(), u"Consolas"_s);
    QCOMPARE(t->cellAt(0, 0)->color, QColor(0xE8, 0x3E, 0x8C));
    QCOMPARE(t->cellText(0, 1), u"Khách sạn Hương Giang"_s);
    QCOMPARE(t->cellText(0, 2), u"4★"_s);
    QCOMPARE(t->cellText(0, 5), u"Đang hoạt động"_s);
    QCOMPARE(t->cellText(0, 7), u"Của bạn"_s);
    // Missing stars and status: 0★ and inactive in the list.
    QCOMPARE(t->cellText(1, 2), u"0★"_s);
    QCOMPARE(t->cellText(1, 5), u"Ngừng hoạt động"_s);
    QCOMPARE(t->cellText(2, 7), u"Nền tảng"_s);
    QVERIFY(w.find(u"defaultHotelNote"_s));
}

// All three permissions are granted here, so what is absent from the row of hotel 7 is absent
// because the hotel is shared. Only staff assignment remains, next to a lock label whose tooltip
// gives the reason. Row 0 is the contrast: a hotel that is not shared offers all its actions.
void HotelsPageTest::sharedHotelsOfferOnlyStaff()
{
    HotelsWindow w;
    w.open();
    QTRY_VERIFY(w.table());
    QWidget *actions = w.table()->cellWidget(2, 8);
    QTRY_COMPARE(namedButtons(actions), QStringList{u"staffButton_7"_s});
    QVERIFY(actions->findChild<QLabel *>(u"sharedLock_7"_s));
    QVERIFY(actions->findChild<QLabel *>(u"sharedLock_7"_s)
                ->toolTip()
                .startsWith(u"Khách sạn dùng chung của nền tảng"_s));
    // The shared default shows its badge, never a button.
    QCOMPARE(qobject_cast<WebBadge *>(
                 w.table()->cellWidget(2, 6)->findChild<WebBadge *>(u"defaultBadge"_s))
                 ->text(),
             u"★ Mặc định"_s);
    QCOMPARE(namedButtons(w.table()->cellWidget(0, 8)),
             QStringList({u"deleteHotelButton_1"_s, u"editHotelButton_1"_s, u"staffButton_1"_s}));
    QVERIFY(w.find(u"setDefaultButton_1"_s));
    QVERIFY(!w.find(u"setDefaultButton_7"_s));
}

// Each key is granted alone, and the expected list names every button on the whole page, so a
// button tied to the wrong key fails its row. The manage key covers editing, setting the default
// and staff; for the shared hotel 7 it yields only the staff button, and the delete key yields
// nothing there.
void HotelsPageTest::permissionsGateButtons_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("create") << QStringList{u"pms.hotels.create"_s}
                            << QStringList{u"addHotelButton"_s};
    QTest::newRow("manage") << QStringList{u"pms.hotels.manage"_s}
                            << QStringList{u"editHotelButton_1"_s,  u"editHotelButton_2"_s,
                                           u"setDefaultButton_1"_s, u"setDefaultButton_2"_s,
                                           u"staffButton_1"_s,      u"staffButton_2"_s,
                                           u"staffButton_7"_s};
    QTest::newRow("delete") << QStringList{u"pms.hotels.delete"_s}
                            << QStringList{u"deleteHotelButton_1"_s, u"deleteHotelButton_2"_s};
}

void HotelsPageTest::permissionsGateButtons()
{
    QFETCH(QStringList, permissions);
    QFETCH(QStringList, shown);
    HotelsWindow w(permissions);
    w.open();
    QTRY_VERIFY(w.table());
    QTRY_COMPARE(namedButtons(w.page), shown);
}

void HotelsPageTest::rowWithoutUsableIdOffersNothing_data()
{
    QTest::addColumn<QByteArray>("id");
    // The fragments bring their own trailing comma, so an empty one still leaves valid JSON when
    // it is spliced in before "code".
    QTest::newRow("no id") << QByteArray();
    QTest::newRow("zero") << QByteArray(R"("id": 0,)");
    QTest::newRow("text") << QByteArray(R"("id": "HG",)");
}

// Nothing on the row could address record 0: no default, edit, staff or delete.
void HotelsPageTest::rowWithoutUsableIdOffersNothing()
{
    QFETCH(QByteArray, id);
    const QByteArray list =
        R"({"hotels": [{)" + id + R"( "code": "HG-HUE", "name": "Hương Giang", "is_default": 0}]})";
    HotelsWindow w(kHotelKeys, propertyJson(list.constData()));
    w.open();
    QTRY_VERIFY(w.table());
    QCOMPARE(w.table()->rowCount(), 1);
    // The add button stays because it belongs to the page and needs no record id.
    QCOMPARE(namedButtons(w.page), QStringList{u"addHotelButton"_s});
}

// The selection must be reloaded even when the page's own list fails, so that the rest of the
// program does not depend on this page's success. The order of the two replies matters: the first
// goes to the page and produces the error text, the second to the selection.
void HotelsPageTest::everyLoadReloadsSelection()
{
    HotelsWindow w(kHotelKeys, std::nullopt);
    // The page's own load fails; the selection's, right after it, succeeds.
    w.server.on("GET", kHotels, Reply::fail(u"Lỗi máy chủ"_s, 500));
    w.server.on("GET", kHotels, Reply::ok(hotelList()));
    QSignalSpy changed(&w.selection, &HotelSelection::changed);
    w.open();
    QTRY_VERIFY(w.find(u"errorText"_s));
    QCOMPARE(w.find<QLabel>(u"errorText"_s)->text(), u"Lỗi máy chủ"_s);
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(w.listLoads(), 2);
    // No remembered hotel: the default one.
    QCOMPARE(w.selection.current(), qint64(7));
    QCOMPARE(w.pms.hotelId(), qint64(7));
}

// Setting the default acts at once, without a confirmation dialog, unlike deletion. The reply is
// held back so that the button can be observed while the request is pending.
void HotelsPageTest::makeDefaultAsksNothing()
{
    HotelsWindow w;
    w.server.on("POST", kHotels + u"/1/default"_s, Reply::ok().held());
    w.open();
    QTRY_VERIFY(w.table());
    // Both opening requests must have arrived before the click; a late one could otherwise be
    // mistaken for the reload that is checked at the end.
    QTRY_COMPARE(w.listLoads(), 2);
    w.click(u"setDefaultButton_1"_s);
    // A double click sends once.
    QTRY_COMPARE(w.server.heldAnswers(), 1);
    QVERIFY(!w.button(u"setDefaultButton_1"_s)->isEnabled());
    // The button is disabled while the request runs, so this second click must have no effect; the
    // request count of 1 below confirms it.
    QTest::mouseClick(w.button(u"setDefaultButton_1"_s), Qt::LeftButton);
    w.server.release();
    QTRY_COMPARE(noticeText(), u"Đã đặt làm khách sạn mặc định."_s);
    QVERIFY(!w.stack.topDialog());
    QCOMPARE(w.server.requestsTo("POST", kHotels + u"/1/default"_s).size(), 1);
    const RecordedRequest sent = w.server.requestsTo("POST", kHotels + u"/1/default"_s).first();
    // Hotel requests are never scoped, even with a hotel chosen.
    QCOMPARE(sent.bodyText(), u"{}"_s);
    QTRY_COMPARE(w.listLoads(), 4);
}

// Goes through the dialog twice with the same button: declining sends nothing and closes it,
// accepting sends the DELETE. The page must stay usable after a refusal, or the second click would
// find no button.
void HotelsPageTest::deleteAsksFirst()
{
    HotelsWindow w;
    w.server.on("DELETE", kHotels + u"/2"_s, Reply::ok());
    w.open();
    QTRY_VERIFY(w.table());
    QTRY_COMPARE(w.listLoads(), 2);
    w.click(u"deleteHotelButton_2"_s);
    QTRY_VERIFY(w.find<QLabel>(u"confirmMessage"_s));
    QCOMPARE(w.find<QLabel>(u"confirmMessage"_s)->text(), u"Xóa khách sạn này?"_s);
    w.answer(false);
    QTRY_VERIFY(!w.stack.topDialog());
    QVERIFY(w.server.requestsTo("DELETE", kHotels + u"/2"_s).isEmpty());
    w.click(u"deleteHotelButton_2"_s);
    w.answer(true);
    QTRY_COMPARE(noticeText(), u"Đã xóa khách sạn."_s);
    const RecordedRequest sent = w.server.requestsTo("DELETE", kHotels + u"/2"_s).first();
    // The path alone names the hotel; a scoping parameter would show up as a query string.
    QVERIFY(!sent.hasQuery);
    QTRY_COMPARE(w.listLoads(), 4);
}

// When the server refuses an action, its own message becomes the error notice and the table stays
// as it was, without a reload.
void HotelsPageTest::refusedActionKeepsList()
{
    HotelsWindow w;
    w.server.on("POST", kHotels + u"/2/default"_s, Reply::fail(u"Khách sạn đã ngừng"_s));
    w.open();
    QTRY_VERIFY(w.table());
    QTRY_COMPARE(w.listLoads(), 2);
    w.click(u"setDefaultButton_2"_s);
    QTRY_COMPARE(noticeText(), u"Khách sạn đã ngừng"_s);
    QVERIFY(noticeIsError());
    // A missing reload can only be proved once no request is left running, so the client has to
    // settle before the count is compared.
    QTRY_VERIFY(settledClient(w.api));
    QCOMPARE(w.listLoads(), 2);
    QVERIFY(w.table());
}

// Bodies are compared as text, so the order of the keys counts as well as their values. The status
// label becomes 1 or 0, and stars that are not a number become 0 instead of blocking the save. The
// settings text is sent as a plain string even when it is not JSON, and fields left alone go out
// as "" or 0.
void HotelsPageTest::formBodyInOrder_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("stars");
    QTest::addColumn<QString>("body");
    QTest::newRow("active") << u"Hoạt động"_s << u"5"_s
                            << uR"({"code":"HG","name":"Hương Giang","phone":"0234","email":"",)"
                               uR"("star_rating":5,"address":"12 Lê Lợi","description":"",)"
                               uR"("sort_order":0,"status":1,"settings_json":"not json"})"_s;
    QTest::newRow("inactive, letters for stars")
        << u"Ngừng hoạt động"_s << u"năm"_s
        << uR"({"code":"HG","name":"Hương Giang","phone":"0234","email":"",)"
           uR"("star_rating":0,"address":"12 Lê Lợi","description":"",)"
           uR"("sort_order":0,"status":0,"settings_json":"not json"})"_s;
}

void HotelsPageTest::formBodyInOrder()
{
    QFETCH(QString, status);
    QFETCH(QString, stars);
    QFETCH(QString, body);
    HotelsWindow w;
    w.server.on("POST", kHotels, Reply::ok());
    w.push(new HotelFormPage(w.pms));
    QCOMPARE(w.find<QLabel>(u"appBarTitle"_s)->text(), u"Thêm khách sạn"_s);
    QVERIFY(!w.find(u"slugNote"_s));
    // The surrounding blanks are deliberate: " HG " must be sent as "HG", and the address below
    // loses its trailing blank in the same way.
    w.type(u"hotelCode"_s, u" HG "_s);
    w.type(u"hotelName"_s, u"Hương Giang"_s);
    w.type(u"hotelPhone"_s, u"0234"_s);
    w.type(u"hotelStars"_s, stars);
    w.type(u"hotelAddress"_s, u"12 Lê Lợi "_s);
    w.type(u"hotelSettings"_s, u"not json"_s);
    w.choose(u"hotelStatus"_s, status);
    w.click(u"saveButton"_s);
    QTRY_VERIFY(w.closing->closed);
    QCOMPARE(w.closing->result, QVariant(true));
    // The form was pushed without the hotels page beneath it, so no list reload follows and the
    // last request is the POST.
    QCOMPARE(w.server.last().bodyText(), body);
    QCOMPARE(noticeText(), u"Đã tạo khách sạn."_s);
}

// A name of three blanks counts as missing, since the text is trimmed before the check. The form
// must stay open with its input and send nothing.
void HotelsPageTest::formRefusesMissingCodeOrName()
{
    HotelsWindow w;
    w.push(new HotelFormPage(w.pms));
    w.type(u"hotelCode"_s, u"HG"_s);
    w.type(u"hotelName"_s, u"   "_s);
    w.click(u"saveButton"_s);
    QTRY_COMPARE(noticeText(), u"Mã và tên khách sạn là bắt buộc."_s);
    QVERIFY(noticeIsError());
    QVERIFY(!w.closing->closed);
    QVERIFY(w.server.requests().isEmpty());
}

// The form is filled from the listed row: the missing star rating appears as "0", and saving
// without any edit sends the existing code HA-01 back in the PATCH.
void HotelsPageTest::editFormOpensFromTheRow()
{
    HotelsWindow w;
    w.server.on("PATCH", kHotels + u"/2"_s, Reply::ok());
    w.open();
    QTRY_VERIFY(w.table());
    QTRY_COMPARE(w.listLoads(), 2);
    w.click(u"editHotelButton_2"_s);
    QTRY_VERIFY(w.find(u"hotelFormPage"_s));
    QCOMPARE(w.find<QLabel>(u"appBarTitle"_s)->text(), u"Sửa khách sạn"_s);
    QVERIFY(w.find(u"slugNote"_s));
    // Listed as inactive, but a missing status opens as active and is saved as 1.
    QCOMPARE(w.chosen(u"hotelStatus"_s), u"Hoạt động"_s);
    QCOMPARE(w.text(u"hotelStars"_s), u"0"_s);
    w.click(u"saveButton"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu khách sạn."_s);
    const json::object body =
        w.server.requestsTo("PATCH", kHotels + u"/2"_s).first().json->as_object();
    QCOMPARE(body.at("status"), json::value(1));
    QCOMPARE(body.at("code"), json::value("HA-01"));
    QTRY_COMPARE(w.listLoads(), 4);
}

// Assigned ids may be text: "3" ticks the box of staff member 3. Starting from 12, 99 and 3,
// ticking 5 and unticking 12 leaves 3, 5 and 99. Id 99 has no row in the staff list, so nobody
// could have unticked it, and dropping it would remove an assignment unseen.
void HotelsPageTest::staffSaveSendsSortedIds()
{
    HotelsWindow w;
    w.server.on("GET", kHotels + u"/7/staff"_s,
                Reply::ok(propertyJson(R"({"assigned": [12, 99, "3"], "staff": [
                    {"id": 3, "name": "Lê Thu", "email": "thu@hg.vn"},
                    {"id": 12, "name": "Trần An", "email": "an@hg.vn"},
                    {"id": 5, "name": "Phạm Bình", "email": "binh@hg.vn"}]})")));
    w.server.on("POST", kHotels + u"/7/staff"_s, Reply::ok());
    w.open();
    QTRY_VERIFY(w.table());
    QTRY_COMPARE(w.listLoads(), 2);
    w.click(u"staffButton_7"_s);
    QTRY_VERIFY(w.find(u"staffTable"_s));
    QCOMPARE(w.find<QLabel>(u"appBarTitle"_s)->text(),
             u"Gán nhân viên cho khách sạn: Palora Đà Nẵng"_s);
    QVERIFY(w.find<QCheckBox>(u"staffAllowed_3"_s)->isChecked());
    QVERIFY(w.find<QCheckBox>(u"staffAllowed_12"_s)->isChecked());
    QVERIFY(!w.find<QCheckBox>(u"staffAllowed_5"_s)->isChecked());
    w.click(u"staffAllowed_5"_s);
    w.click(u"staffAllowed_12"_s);
    w.click(u"saveButton"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu danh sách nhân viên."_s);
    // Sorted, the unknown id 99 kept.
    QCOMPARE(w.server.requestsTo("POST", kHotels + u"/7/staff"_s).first().bodyText(),
             uR"({"staff_ids":[3,5,99]})"_s);
    QTRY_COMPARE(w.listLoads(), 4);
}

// Opened directly for hotel 4, the page shows the server's message when the staff list cannot be
// read. There must be no save button then, because saving without the current assignments would
// send a list the user never saw.
void HotelsPageTest::staffLoadFailure()
{
    HotelsWindow w;
    w.server.on("GET", kHotels + u"/4/staff"_s, Reply::fail(u"Không tìm thấy khách sạn"_s, 404));
    w.push(new HotelStaffPage(w.pms, 4, u"Cũ"_s));
    QTRY_VERIFY(w.find(u"errorText"_s));
    QCOMPARE(w.find<QLabel>(u"errorText"_s)->text(), u"Không tìm thấy khách sạn"_s);
    QVERIFY(!w.find(u"saveButton"_s));
}

QTEST_MAIN(HotelsPageTest)
#include "hotels_page_test.moc"
