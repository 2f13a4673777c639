/*
 * Drives the facilities and add-ons tabs of the booking engine page against a scripted server,
 * checking both what the widgets show and what is sent. Tests build their own EngineDesk, script
 * the answer to a write before the click that causes it, and wait with the QTRY_ macros because
 * answers come in through the event loop. The number of GETs to the engine path tells how often
 * the page has loaded: 1 is the opening, 2 the reload after a first write. The helpers look the
 * add-on dialog up afresh on each call, so a null from them also serves as the sign that it has
 * closed.
 */
#include "booking_engine_fixture.h"
#include "core/frames/save_dialog.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"

namespace {

const QString kFacilitiesPath = u"/api/v1/pms/booking-engine/facilities"_s;
const QString kAddonsPath = u"/api/v1/pms/booking-engine/addons"_s;

// Goes by the active modal window, so the answer is null when no modal is up, when the modal is of
// another kind, and when the dialog is hidden. Tests rely on that null to see that a save has
// closed the dialog.
SaveDialog *addonDialog()
{
    auto *dialog = qobject_cast<SaveDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Null means either that no dialog is open or that it has no such field. Tests that dereference
// the result first wait for a field to appear.
QLineEdit *addonInput(const QString &name)
{
    return addonDialog() ? addonDialog()->findChild<QLineEdit *>(name) : nullptr;
}

// Replaces the whole text: the selection is removed by a key press, then the new text goes in. A
// failed QVERIFY2 here leaves this helper only; the test is marked failed, but its next line still
// runs.
void typeInto(const QString &name, const QString &text)
{
    QLineEdit *edit = addonInput(name);
    QVERIFY2(edit, qPrintable(name));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    edit->insert(text); // typed as a person would, letters beyond ASCII included
}

// The toggles of the groups share one object name, so a group is known only by its place, counted
// from 0. An index past the last toggle gives null.
QPushButton *groupToggle(EngineDesk &desk, int group)
{
    const QList<QPushButton *> toggles =
        desk.page->findChildren<QPushButton *>(u"facilityGroupToggle"_s);
    return group < toggles.size() ? toggles.at(group) : nullptr;
}

} // namespace

class BookingEngineTabsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test, so that a notice left on screen cannot satisfy the next test's wait
    // for a notice.
    void cleanup() { hideSnack(); }

    // The count is of chosen keys, not of ticked rows: wifi has two rows, yet clearing it takes 3
    // down to 2. Choosing all in the first group then appends wifi, gym and spa to the two keys
    // left, which gives the order expected in the request.
    void facilitiesTickAcrossGroups()
    {
        EngineDesk desk;
        desk.open();
        desk.tab(u"facilities"_s);
        QTRY_VERIFY(desk.find(u"facilityCount"_s));
        QCOMPARE(desk.find<QLabel>(u"facilityCount"_s)->text(), u"Đã chọn 3 tiện nghi"_s);
        // "wifi" stands in two groups: ticked in both, cleared in both.
        const QList<CheckRow *> wifi = desk.page->findChildren<CheckRow *>(u"fac-wifi"_s);
        QCOMPARE(wifi.size(), 2);
        QVERIFY(wifi.at(0)->value() && wifi.at(1)->value());
        // One tick by name has to reach both rows, as they stand for the same key.
        desk.tick(u"fac-wifi"_s);
        QVERIFY(!wifi.at(0)->value() && !wifi.at(1)->value());
        QCOMPARE(desk.find<QLabel>(u"facilityCount"_s)->text(), u"Đã chọn 2 tiện nghi"_s);
        // Choose all adds the missing keys at the end, in the group's order.
        QCOMPARE(groupToggle(desk, 0)->text(), u"Chọn tất cả"_s);
        QTest::mouseClick(groupToggle(desk, 0), Qt::LeftButton);
        QCOMPARE(groupToggle(desk, 0)->text(), u"Bỏ chọn tất cả"_s);
        QVERIFY(wifi.at(1)->value());
        // An empty group changes nothing.
        QCOMPARE(groupToggle(desk, 2)->text(), u"Chọn tất cả"_s);
        QTest::mouseClick(groupToggle(desk, 2), Qt::LeftButton);
        QCOMPARE(groupToggle(desk, 2)->text(), u"Chọn tất cả"_s);

        desk.server.on("POST", kFacilitiesPath, Reply::ok());
        desk.click(u"facilitiesSaveButton"_s);
        QTRY_COMPARE(desk.server.requestsTo("POST", kFacilitiesPath).size(), 1);
        const json::value body = *desk.server.requestsTo("POST", kFacilitiesPath).first().json;
        // The list is compared in order, so the sequence of the keys in the request is fixed too.
        // extra_info is sent even when it is an empty object.
        QCOMPARE(engineKeys(body), (QStringList{u"hotel_id"_s, u"facilities"_s, u"extra_info"_s}));
        // The key outside the catalogue is sent back.
        QCOMPARE(body.at("facilities"),
                 (json::value(json::array{"pool", "helipad", "wifi", "gym", "spa"})));
        QCOMPARE(body.at("extra_info"), json::value(json::object{}));
        QTRY_COMPARE(noticeText(), u"Đã lưu tiện nghi."_s);
        // The script still answers with the stored choice, so after this second load the count
        // falls from 5 back to 3. That shows the page took the server's facilities and did not
        // keep its own ticks.
        QTRY_COMPARE(desk.server.requestsTo("GET", kEnginePath).size(), 2);
        QTRY_COMPARE(desk.find<QLabel>(u"facilityCount"_s)->text(), u"Đã chọn 3 tiện nghi"_s);
    }

    // Each write's reload refills only what it saved.
    void writesKeepUnsavedEditsElsewhere()
    {
        // Follows four loads: the opening, then one each after the facilities save, the add-on
        // delete and the settings save. An edit made on a tab that was not being saved has to
        // outlive each of these reloads.
        EngineDesk desk;
        desk.open();
        desk.type(u"field_whatsapp_number"_s, u"+84 905"_s);
        desk.tab(u"facilities"_s);
        QTRY_VERIFY(desk.find(u"fac-tv"_s));
        desk.tick(u"fac-tv"_s);
        desk.server.on("POST", kFacilitiesPath, Reply::ok());
        desk.click(u"facilitiesSaveButton"_s);
        QTRY_COMPARE(desk.server.requestsTo("GET", kEnginePath).size(), 2);
        // Ticked after the facilities save, so gym is an unsaved edit. The add-on delete's reload,
        // and later the settings save's, must leave it ticked.
        desk.tick(u"fac-gym"_s);
        desk.tab(u"addons"_s);
        QTRY_VERIFY(desk.find(u"addonsTable"_s));
        desk.server.on("DELETE", kAddonsPath + u"/7"_s, Reply::ok());
        pressButton(desk.page->findChildren<WebButton *>(u"addonDelete"_s).first(),
                    u"addonDelete"_s);
        answerEngineQuestion(true);
        QTRY_COMPARE(desk.server.requestsTo("GET", kEnginePath).size(), 3);
        QTRY_COMPARE(noticeText(), u"Đã xóa dịch vụ thêm."_s);
        desk.tab(u"facilities"_s);
        QTRY_VERIFY(desk.ticked(u"fac-gym"_s));
        desk.tab(u"settings"_s);
        QTRY_COMPARE(desk.text(u"whatsapp_number"_s), u"+84 905"_s);
        // A settings save refills the settings and leaves the facility choice alone.
        desk.server.on("PATCH", kEnginePath, Reply::ok());
        desk.click(u"headerSaveButton"_s);
        QTRY_COMPARE(desk.server.requestsTo("GET", kEnginePath).size(), 4);
        // The loaded settings hold no number, so an empty field proves that this reload did refill
        // the settings, where the two earlier ones left "+84 905" standing.
        QTRY_COMPARE(desk.text(u"whatsapp_number"_s), QString());
        desk.tab(u"facilities"_s);
        QTRY_VERIFY(desk.ticked(u"fac-gym"_s));
        // A DELETE names the hotel in the query, where the facilities POST carries hotel_id in its
        // body.
        const RecordedRequest del = desk.server.requestsTo("DELETE", kAddonsPath + u"/7"_s).first();
        QCOMPARE(del.queryValue(u"hotel_id"_s), u"5"_s);
    }

    void addonList()
    {
        EngineDesk desk;
        desk.open();
        desk.tab(u"addons"_s);
        QTRY_VERIFY(desk.find(u"addonsTable"_s));
        auto *table = desk.find<WebTable>(u"addonsTable"_s);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->cellText(0, 0), u"Bữa sáng buffet"_s);
        // Only the start and the end of the price are checked, which leaves the grouping mark
        // between the digits open.
        QVERIFY(table->cellText(0, 1).endsWith(u" ₫"_s));
        QVERIFY(table->cellText(0, 1).startsWith(u"150"_s));
        QCOMPARE(table->cellText(1, 1), u"25 USD"_s);
        QCOMPARE(table->cellText(1, 2), u"-"_s);
        QCOMPARE(table->cellText(1, 3), u"0"_s);
        QCOMPARE(table->cellText(0, 4), u"Hoạt động"_s);
        // The console writes the flag as true, so true reads back as active.
        QCOMPARE(table->cellText(1, 4), u"Hoạt động"_s);

        // A desk built with an empty list still gets the table but neither button. The table is
        // awaited first, since on a page not yet filled the missing buttons would prove nothing.
        EngineDesk reader(QStringList{});
        reader.open();
        reader.tab(u"addons"_s);
        QTRY_VERIFY(reader.find(u"addonsTable"_s));
        QVERIFY(!reader.find(u"addAddonButton"_s));
        QVERIFY(!reader.find(u"addonEdit"_s));
    }

    // Takes one dialog through three saves: refused by the form itself, refused by the server,
    // then accepted. Input is judged on saving and the fields keep the raw text, so nothing has to
    // be typed twice.
    void newAddonIsCheckedWhenSaved()
    {
        EngineDesk desk;
        desk.open();
        desk.tab(u"addons"_s);
        QTRY_VERIFY(desk.find(u"addAddonButton"_s));
        desk.click(u"addAddonButton"_s);
        QTRY_VERIFY(addonInput(u"addonName"_s));
        QCOMPARE(addonInput(u"addonMaxQuantity"_s)->text(), u"10"_s);
        QCOMPARE(addonInput(u"addonSortOrder"_s)->text(), u"0"_s);
        QVERIFY(addonDialog()->findChild<CheckRow *>(u"addonActive"_s)->value());
        QVERIFY(!addonDialog()->findChild<CheckRow *>(u"addonPerBooking"_s)->value());
        QVERIFY(addonDialog()->findChild<QLabel *>() != nullptr);
        // Price label names the engine's currency.
        bool labelled = false;
        // The price label is searched for by how its text begins, among all labels of the dialog.
        for (QLabel *l : addonDialog()->findChildren<QLabel *>())
            labelled = labelled || l->text().startsWith(u"Giá (VND)"_s);
        QVERIFY(labelled);

        // No name: the dialog stays with what was typed and shows why.
        typeInto(u"addonPrice"_s, u"1,000"_s);
        // "1,000" is a readable price, so it is the missing name that stops this save.
        pressButton(addonDialog()->saveButton(), u"dialogSave"_s);
        QTRY_COMPARE(noticeText(), u"Nhập tên dịch vụ và giá (số ≥ 0)."_s);
        QVERIFY(addonDialog());
        QCOMPARE(addonInput(u"addonPrice"_s)->text(), u"1,000"_s);

        // The server refuses: still open, input as typed.
        desk.server.on("POST", kAddonsPath, Reply::fail(u"Tên đã tồn tại"_s));
        // Answers for one route are used in the order they were added: the first save is refused,
        // the second accepted.
        desk.server.on("POST", kAddonsPath, Reply::ok());
        typeInto(u"addonName"_s, u"  Giặt ủi  "_s);
        // Neither "2.5" nor "abc" is a whole number. The request falls back to the values a new
        // add-on starts with, 10 and 0.
        typeInto(u"addonMaxQuantity"_s, u"2.5"_s);
        typeInto(u"addonSortOrder"_s, u"abc"_s);
        QTest::mouseClick(addonDialog()->findChild<CheckRow *>(u"addonPerBooking"_s),
                          Qt::LeftButton);
        pressButton(addonDialog()->saveButton(), u"dialogSave"_s);
        QTRY_COMPARE(noticeText(), u"Tên đã tồn tại"_s);
        // The notice alone is not enough to go on: the dialog must also have left its saving state
        // before the button is pressed again.
        QTRY_VERIFY(addonDialog() && !addonDialog()->saving());
        QCOMPARE(addonInput(u"addonName"_s)->text(), u"  Giặt ủi  "_s);

        pressButton(addonDialog()->saveButton(), u"dialogSave"_s);
        QTRY_VERIFY(!addonDialog());
        QCOMPARE(desk.server.requestsTo("POST", kAddonsPath).size(), 2);
        const json::value body = *desk.server.requestsTo("POST", kAddonsPath).last().json;
        QCOMPARE(engineKeys(body),
                 (QStringList{u"hotel_id"_s, u"name"_s, u"description"_s, u"price"_s, u"unit"_s,
                              u"max_quantity"_s, u"refund_policy"_s, u"sort_order"_s,
                              u"per_booking"_s, u"is_active"_s}));
        // The spaces around the name are dropped in the request only; the field above still showed
        // them. "1,000" is read as a grouped thousand.
        QCOMPARE(body.at("name"), json::value("Giặt ủi"));
        QCOMPARE(body.at("price"), json::value(1000.0));
        QCOMPARE(body.at("max_quantity"), json::value(10));
        QCOMPARE(body.at("sort_order"), json::value(0));
        QCOMPARE(body.at("per_booking"), json::value(true));
        QCOMPARE(body.at("is_active"), json::value(true));
        QTRY_COMPARE(noticeText(), u"Đã lưu dịch vụ thêm."_s);
        QTRY_COMPARE(desk.server.requestsTo("GET", kEnginePath).size(), 2);
    }

    void editAddonOpensWithItsValues()
    {
        EngineDesk desk;
        desk.open();
        desk.tab(u"addons"_s);
        QTRY_VERIFY(desk.find(u"addonEdit"_s));
        pressButton(desk.page->findChildren<WebButton *>(u"addonEdit"_s).at(1), u"addonEdit"_s);
        QTRY_VERIFY(addonInput(u"addonName"_s));
        QCOMPARE(addonInput(u"addonName"_s)->text(), u"Đưa đón sân bay Cam Ranh"_s);
        QCOMPARE(addonInput(u"addonPrice"_s)->text(), u"25"_s);
        QCOMPARE(addonInput(u"addonMaxQuantity"_s)->text(), u"10"_s);
        QVERIFY(addonDialog()->findChild<CheckRow *>(u"addonActive"_s)->value());
        // The label takes the add-on's own currency, here in small letters though the table shows
        // "25 USD", and not the engine's VND.
        bool labelled = false;
        for (QLabel *l : addonDialog()->findChildren<QLabel *>())
            labelled = labelled || l->text().startsWith(u"Giá (usd)"_s);
        QVERIFY(labelled);
        // Dots count as group marks here, so the request carries 1000000.0. The active flag and
        // the sort order go along in the PATCH although they were not touched.
        typeInto(u"addonPrice"_s, u"1.000.000"_s);
        desk.server.on("PATCH", kAddonsPath + u"/8"_s, Reply::ok());
        pressButton(addonDialog()->saveButton(), u"dialogSave"_s);
        QTRY_VERIFY(!addonDialog());
        const json::value body =
            *desk.server.requestsTo("PATCH", kAddonsPath + u"/8"_s).first().json;
        QCOMPARE(body.at("price"), json::value(1000000.0));
        QCOMPARE(body.at("is_active"), json::value(true));
        QCOMPARE(body.at("sort_order"), json::value(0));
    }

    void declinedDeleteSendsNothing()
    {
        EngineDesk desk;
        desk.open();
        desk.tab(u"addons"_s);
        QTRY_VERIFY(desk.find(u"addonDelete"_s));
        desk.click(u"addonDelete"_s);
        QTRY_VERIFY(engineQuestion());
        bool named = false;
        for (QLabel *l : engineQuestion()->findChildren<QLabel *>())
            named = named || l->text() == u"Xóa dịch vụ \"Bữa sáng buffet\"?"_s;
        QVERIFY(named);
        answerEngineQuestion(false);
        // The question must be gone before the count below is taken, or zero requests could just
        // mean that the answer had not been handled yet.
        QTRY_VERIFY(!engineQuestion());
        QCOMPARE(desk.server.requestsTo("DELETE", kAddonsPath + u"/7"_s).size(), 0);
    }
};

QTEST_MAIN(BookingEngineTabsTest)
#include "booking_engine_tabs_test.moc"
