/*
 * Tests the dialog that edits the option groups and options of a menu item, opened from the menu
 * page's item table. The menu answer supplies the items and the item's form answer the groups; an
 * accepted save makes the dialog read the form again, and closing the dialog reloads the menu.
 * Counting GETs on those two paths is how the tests tell a reload from none. OptionsFixture
 * scripts the menu itself, so a test adds the form and POST answers, then calls openPage() and
 * openOptions() in that order. The last test takes its answers from fixture files instead.
 */
#include "bills_fixture.h"
#include "core/kit/web_badge.h"
#include "modules/restaurant/menu/menu_page.h"
#include "support/client_wait.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

const QString kOptionsMenuPath = u"/api/v1/restaurant/menu"_s;
// 101 is the id of the first item in optionsMenu(); the two must change together.
const QString kOptionsFormPath = u"/api/v1/restaurant/menu/items/101/form"_s;

// There is one category and so one items table, which lets shown() find it by name alone. The
// second item has no id, which itemWithoutIdOffersNoAction() needs.
json::object optionsMenu()
{
    return json::object{
        {"outlets", json::array{json::object{{"id", 1}, {"name", "Sen Vàng – Quận 1"}}}},
        {"current_outlet", 1},
        {"categories",
         json::array{json::object{
             {"id", 14},
             {"name", "Đồ uống"},
             {"items", json::array{json::object{{"id", 101},
                                                {"category_id", 14},
                                                {"name", "Cà phê sữa đá"},
                                                {"base_price", 35000}},
                                   json::object{{"name", "Trà đá"}, {"base_price", 5000}}}}}}}};
}

// The groups run from complete to sparse: 41 has its fields set, 42 lacks the required flag and
// sort order, 43 has an empty type and 44 an unknown one, both without options. The price changes
// cover zero, a fraction, a negative amount and a missing value. Tests address groups by position,
// so the order matters.
json::object optionsForm(bool withTypes = true)
{
    json::object form{
        {"option_groups",
         json::array{
             json::object{
                 {"id", 41},
                 {"name", "Size"},
                 {"selection_type", "single"},
                 {"is_required", 1},
                 {"sort_order", 1},
                 {"options",
                  json::array{json::object{{"id", 411}, {"name", "Nhỏ"}, {"price_delta", 0}},
                              json::object{{"id", 412},
                                           {"name", "Lớn"},
                                           {"price_delta", 500.4},
                                           {"sort_order", 2}}}}},
             json::object{
                 {"id", 42},
                 {"name", "Topping"},
                 {"selection_type", "multiple"},
                 {"options",
                  json::array{
                      json::object{{"id", 421}, {"name", "Shot espresso"}, {"price_delta", 15000}},
                      json::object{{"id", 422}, {"name", "Ít đá"}, {"price_delta", -3000}},
                      json::object{{"id", 423}, {"name", "Ống hút giấy"}}}}},
             json::object{{"id", 43}, {"name", "Độ ngọt"}, {"selection_type", ""}},
             json::object{{"id", 44}, {"name", "Nhiệt độ"}, {"selection_type", "any"}}}}};
    // Without this list the group form must still offer both types.
    if (withTypes)
        form["selection_types"] = json::array{"single", "multiple"};
    return form;
}

struct OptionsFixture : PageFixture {
    // Scripted once, this answer also serves the reload after the dialog closes.
    OptionsFixture() { server.on("GET", kOptionsMenuPath, Reply::ok(optionsMenu())); }
    void openPage()
    {
        page = push(new RestaurantMenuPage(repo, ModuleContext({}, {u"restaurant.menu.manage"_s}),
                                           u"admin/restaurant/menu"_s));
    }
    // Opens the options of the item on `row` and waits for its groups.
    void openOptions(int row = 0)
    {
        QTRY_VERIFY(shown<WebTable>(u"itemsTable"_s));
        // Column 3 holds the row's action buttons. An item without an id has no widget there,
        // hence the check before looking inside it.
        QWidget *cell = shown<WebTable>(u"itemsTable"_s)->cellWidget(row, 3);
        QVERIFY(cell);
        pressButton(cell->findChild<QAbstractButton *>(u"itemOptions"_s), u"itemOptions"_s);
        // Returns once the dialog is up. Its groups may still be loading, so callers wait for the
        // number of group cards.
        QTRY_VERIFY(dialog(u"itemOptionsDialog"_s));
    }
    // Cards in the order they were made, which is the index tapInGroup() takes: 0 is Size, 1
    // Topping. findChildren() returns hidden widgets as well, so those are filtered out.
    QList<QFrame *> groupCards() const
    {
        QList<QFrame *> cards;
        for (QFrame *c : stack.findChildren<QFrame *>(u"groupCard"_s))
            if (c->isVisible())
                cards << c;
        return cards;
    }
    // A group without the badge leaves no gap in the list, so an index here is not always the
    // group's index.
    QStringList badges(const QString &name) const
    {
        QStringList out;
        for (WebBadge *b : stack.findChildren<WebBadge *>(name))
            if (b->isVisible())
                out << b->text();
        return out;
    }
    // The button names repeat in each card, so the search stays inside one card; tap() would press
    // the first visible match.
    void tapInGroup(int group, const QString &name)
    {
        const QList<QFrame *> cards = groupCards();
        QVERIFY(group < cards.size());
        pressButton(cards.at(group)->findChild<QAbstractButton *>(name), name);
    }
    // Finds the row by the name shown on it. The first visible match is pressed, so option names
    // must differ across all groups of the form.
    void tapInOption(const QString &option, const QString &name)
    {
        for (QWidget *row : stack.findChildren<QWidget *>(u"optionRow"_s)) {
            auto *label = row->findChild<QLabel *>(u"optionName"_s);
            if (row->isVisible() && label && label->text() == option) {
                pressButton(row->findChild<QAbstractButton *>(name), name);
                // Stops at the first match, so the loop does not go on over rows that the press
                // may have changed.
                return;
            }
        }
        QFAIL(qPrintable(u"no option "_s + option));
    }
    // Counts requests received, not answers drawn, so the count can rise before the page shows the
    // new menu.
    int menuLoads() const { return int(server.requestsTo("GET", kOptionsMenuPath).size()); }
    // Takes another path so that a test can prove the form of a different item was not asked for.
    int formLoads(const QString &path = kOptionsFormPath) const
    {
        return int(server.requestsTo("GET", path).size());
    }

    // Turns null when the page is deleted, which closingReloadsTheMenu() does through this
    // pointer.
    QPointer<RestaurantMenuPage> page;
};

} // namespace

class MenuOptionsDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupsBadgesAndPriceChanges();
    void closingReloadsTheMenu_data();
    void closingReloadsTheMenu();
    void groupFormBody_data();
    void groupFormBody();
    void optionFormKeepsPriceAsSent_data();
    void optionFormKeepsPriceAsSent();
    void refusedOptionSaveStaysOpen();
    void failedDeleteLeavesOnlyItsMessage();
    void unreadableDeleteShowsTheGroupsAgain();
    void itemWithoutIdOffersNoAction();
    void demoDrinkOptions();
};

void MenuOptionsDialogTest::groupsBadgesAndPriceChanges()
{
    OptionsFixture f;
    // Here the form comes wrapped in a `data` object, while the other tests send it bare; both
    // must be read alike.
    f.server.on("GET", kOptionsFormPath, Reply::ok(json::object{{"data", optionsForm()}}));
    f.openPage();
    f.openOptions();
    QTRY_COMPARE(f.groupCards().size(), 4);
    QCOMPARE(f.server.last().rawTarget, QByteArray("/api/v1/restaurant/menu/items/101/form?"));
    QCOMPARE(f.dialog(u"itemOptionsDialog"_s)->windowTitle(), u"Tùy chọn: Cà phê sữa đá"_s);
    QCOMPARE(f.texts(u"groupName"_s),
             (QStringList{u"Size"_s, u"Topping"_s, u"Độ ngọt"_s, u"Nhiệt độ"_s}));
    // Only "multiple" reads as a multiple choice. The empty type of group 43 and the unknown "any"
    // of group 44 are shown as a single choice.
    QCOMPARE(f.badges(u"groupSelection"_s),
             (QStringList{u"Chọn một"_s, u"Chọn nhiều"_s, u"Chọn một"_s, u"Chọn một"_s}));
    // One badge for four groups: only Size sends is_required.
    QCOMPARE(f.badges(u"groupRequired"_s), QStringList{u"Bắt buộc"_s});
    QCOMPARE(f.texts(u"optionName"_s),
             (QStringList{u"Nhỏ"_s, u"Lớn"_s, u"Shot espresso"_s, u"Ít đá"_s, u"Ống hút giấy"_s}));
    // A discount keeps its sign rather than reading as free.
    QCOMPARE(f.texts(u"optionPrice"_s),
             (QStringList{u"0"_s, u"+500"_s, u"+15.000"_s, u"-3.000"_s, u"0"_s}));
    QCOMPARE(f.shown<QPushButton>(u"addGroup"_s)->text(), u"Thêm nhóm tùy chọn"_s);
    // Groups without any options still get their button for adding one.
    QCOMPARE(f.stack.findChildren<QPushButton *>(u"addOption"_s).size(), 4);
}

void MenuOptionsDialogTest::closingReloadsTheMenu_data()
{
    // 0 presses the close button, 1 sends Escape and 2 deletes the page under the dialog.
    QTest::addColumn<int>("how");
    QTest::newRow("Đóng") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("page closed") << 2;
}

void MenuOptionsDialogTest::closingReloadsTheMenu()
{
    QFETCH(int, how);
    OptionsFixture f;
    f.server.on("GET", kOptionsFormPath, Reply::ok(optionsForm()));
    f.openPage();
    f.openOptions();
    QTRY_COMPARE(f.groupCards().size(), 4);
    // The baseline: opening the options has not loaded the menu again.
    QCOMPARE(f.menuLoads(), 1);
    if (how == 2) {
        // The dialog goes with its page, and nothing loads for a page that has gone.
        delete f.page.data();
        QTRY_VERIFY(!f.dialog(u"itemOptionsDialog"_s));
        QTRY_VERIFY(settledClient(f.api));
        QCOMPARE(f.menuLoads(), 1);
        return;
    }
    // Escape must take the same way out as the button, so both end in the reload checked below.
    if (how == 1)
        QTest::keyClick(f.dialog(u"itemOptionsDialog"_s), Qt::Key_Escape);
    else
        f.tap(u"optionsClose"_s);
    QTRY_VERIFY(!f.dialog(u"itemOptionsDialog"_s));
    // One load from opening the page and one from closing the dialog.
    QTRY_COMPARE(f.menuLoads(), 2);
}

void MenuOptionsDialogTest::groupFormBody_data()
{
    // The index counts the cards on screen and is not the id: 0 is group 41 and 2 is group 43.
    QTest::addColumn<int>("group"); // -1: a new group
    QTest::addColumn<bool>("types");
    QTest::addColumn<QString>("startType");
    QTest::addColumn<bool>("startRequired");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    const QString base = u"/api/v1/restaurant/menu/option-groups"_s;
    // Both types must be on offer even though the answer names none. The required flag is sent as
    // 0 or 1, not as a boolean.
    QTest::newRow("new, no types in the answer")
        << -1 << false << u"Chọn một"_s << false << QString() << base
        << uR"({"menu_item_id":101,"name":"Đá","selection_type":"single","is_required":0,"sort_order":0})"_s;
    // Only name and type are changed here, so the required flag and sort order 1 must come back as
    // they were sent.
    QTest::newRow("existing, required")
        << 0 << true << u"Chọn một"_s << true << u"Chọn nhiều"_s << base + u"/41"_s
        << uR"({"menu_item_id":101,"name":"Đá","selection_type":"multiple","is_required":1,"sort_order":1})"_s;
    // The empty type is saved as "single", matching what the form showed, and the missing sort
    // order as 0.
    QTest::newRow("existing, empty type starts single")
        << 2 << true << u"Chọn một"_s << false << QString() << base + u"/43"_s
        << uR"({"menu_item_id":101,"name":"Đá","selection_type":"single","is_required":0,"sort_order":0})"_s;
}

// Opens the form for a new or existing group, checks what it starts with, then saves and compares
// the body as text, so key order and number format count too.
void MenuOptionsDialogTest::groupFormBody()
{
    QFETCH(int, group);
    QFETCH(bool, types);
    QFETCH(QString, startType);
    QFETCH(bool, startRequired);
    QFETCH(QString, choose);
    QFETCH(QString, path);
    QFETCH(QString, body);
    OptionsFixture f;
    f.server.on("GET", kOptionsFormPath, Reply::ok(optionsForm(types)));
    // A new group posts to the base path and an existing one to the path with its id, so a request
    // to the wrong one fails the count below.
    f.server.on("POST", path, Reply::ok());
    f.openPage();
    f.openOptions();
    QTRY_COMPARE(f.groupCards().size(), 4);
    if (group < 0)
        f.tap(u"addGroup"_s);
    else
        f.tapInGroup(group, u"groupEdit"_s);
    QTRY_VERIFY(f.dialog(u"groupForm"_s));
    // value(0) gives an empty string when no title is visible, so the comparison fails cleanly
    // instead of reading past the list.
    QCOMPARE(f.texts(u"formTitle"_s).value(0),
             group < 0 ? u"Thêm nhóm tùy chọn"_s : u"Sửa nhóm tùy chọn"_s);
    auto *typeBox = f.shown<QComboBox>(u"groupSelectionChoice"_s);
    QCOMPARE(typeBox->currentText(), startType);
    QCOMPARE(typeBox->count(), 2);
    QCOMPARE(typeBox->itemText(1), u"Chọn nhiều"_s);
    QCOMPARE(f.shown<QCheckBox>(u"groupRequiredBox"_s)->isChecked(), startRequired);
    QCOMPARE(f.shown<QLineEdit>(u"groupName"_s)->placeholderText(), u"Size, Topping..."_s);
    // The cards behind the form have labels of this same name; asking for a QLineEdit is what
    // picks the form's field. The typed spaces must be gone from the body.
    f.type(u"groupName"_s, u" Đá "_s);
    if (!choose.isEmpty())
        f.choose(u"groupSelectionChoice"_s, choose);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", path).size(), 1);
    QCOMPARE(f.server.requestsTo("POST", path).at(0).bodyText(), body);
    QTRY_VERIFY(!f.dialog(u"groupForm"_s));
    // The dialog reads its groups again and stays open.
    QTRY_COMPARE(f.formLoads(), 2);
    QVERIFY(f.dialog(u"itemOptionsDialog"_s));
    // A save inside the dialog leaves the menu alone; it reloads when the dialog closes.
    QCOMPARE(f.menuLoads(), 1);
}

void MenuOptionsDialogTest::optionFormKeepsPriceAsSent_data()
{
    // The body's group_id comes from the group the option sits in: 41 for the first group, 42 for
    // the second.
    QTest::addColumn<QString>("option"); // empty: a new option of the second group
    QTest::addColumn<QString>("startDelta");
    QTest::addColumn<QString>("delta");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    const QString base = u"/api/v1/restaurant/menu/options"_s;
    // The list shows this price as +500, but the field holds 500.4, so saving without touching it
    // must not round the stored value.
    QTest::newRow("existing, unchanged")
        << u"Lớn"_s << u"500.4"_s << QString() << base + u"/412"_s
        << uR"({"group_id":41,"name":"Lớn","price_delta":500.4,"sort_order":2})"_s;
    // A dot groups thousands: "-5.000" is sent as -5000.
    QTest::newRow("existing discount, grouped")
        << u"Ít đá"_s << u"-3000"_s << u"-5.000"_s << base + u"/422"_s
        << uR"({"group_id":42,"name":"Ít đá","price_delta":-5000,"sort_order":0})"_s;
    // A comma marks decimals: "2,5" is sent as 2.5. A missing price change starts the field at 0.
    QTest::newRow("existing without a change")
        << u"Ống hút giấy"_s << u"0"_s << u"2,5"_s << base + u"/423"_s
        << uR"({"group_id":42,"name":"Ống hút giấy","price_delta":2.5,"sort_order":0})"_s;
    // Text that is no number is sent as 0. The empty name is sent too, so refusing it is left to
    // the server.
    QTest::newRow("new, letters")
        << QString() << u"0"_s << u"abc"_s << base
        << uR"({"group_id":42,"name":"","price_delta":0,"sort_order":0})"_s;
}

void MenuOptionsDialogTest::optionFormKeepsPriceAsSent()
{
    QFETCH(QString, option);
    QFETCH(QString, startDelta);
    QFETCH(QString, delta);
    QFETCH(QString, path);
    QFETCH(QString, body);
    OptionsFixture f;
    f.server.on("GET", kOptionsFormPath, Reply::ok(optionsForm()));
    f.server.on("POST", path, Reply::ok());
    f.openPage();
    f.openOptions();
    QTRY_COMPARE(f.groupCards().size(), 4);
    // Group index 1 is Topping, which gives the new option group_id 42.
    if (option.isEmpty())
        f.tapInGroup(1, u"addOption"_s);
    else
        f.tapInOption(option, u"optionEdit"_s);
    QTRY_VERIFY(f.dialog(u"optionForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0),
             option.isEmpty() ? u"Thêm tùy chọn"_s : u"Sửa tùy chọn"_s);
    QCOMPARE(f.shown<QLineEdit>(u"optionDelta"_s)->text(), startDelta);
    // An empty `delta` leaves the field untouched, so the body shows what the form does with the
    // value it loaded.
    if (!delta.isEmpty())
        f.type(u"optionDelta"_s, delta);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", path).size(), 1);
    QCOMPARE(f.server.requestsTo("POST", path).at(0).bodyText(), body);
    QTRY_VERIFY(!f.dialog(u"optionForm"_s));
    QTRY_COMPARE(f.formLoads(), 2);
}

// The name is left empty and the server refuses it. The form must keep what was typed, and the
// groups under it must neither reload nor disappear.
void MenuOptionsDialogTest::refusedOptionSaveStaysOpen()
{
    OptionsFixture f;
    const QString path = u"/api/v1/restaurant/menu/options"_s;
    f.server.on("GET", kOptionsFormPath, Reply::ok(optionsForm()));
    f.server.on("POST", path, Reply::fail(u"Tên tùy chọn là bắt buộc"_s));
    f.openPage();
    f.openOptions();
    QTRY_COMPARE(f.groupCards().size(), 4);
    f.tapInGroup(0, u"addOption"_s);
    QTRY_VERIFY(f.dialog(u"optionForm"_s));
    f.type(u"optionDelta"_s, u"7000"_s);
    f.type(u"optionSort"_s, u"3"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Tên tùy chọn là bắt buộc"_s});
    QVERIFY(f.dialog(u"optionForm"_s));
    QCOMPARE(f.shown<QLineEdit>(u"optionDelta"_s)->text(), u"7000"_s);
    // The refused request still carried the typed price and sort order as numbers.
    QCOMPARE(f.server.requestsTo("POST", path).at(0).bodyText(),
             uR"({"group_id":41,"name":"","price_delta":7000,"sort_order":3})"_s);
    // The one load is from opening the dialog; a refused save changed nothing, so nothing is read
    // again.
    QCOMPARE(f.formLoads(), 1);
    // "Hủy" closes the form alone, after asking since something was typed.
    f.tap(u"formNo"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    // The lookup stays inside the question itself, with two more dialogs open beneath it.
    pressButton(f.dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"confirmYes"_s);
    QTRY_VERIFY(!f.dialog(u"optionForm"_s));
    // Two dialogs are stacked here, and dropping the form must leave the lower one open.
    QVERIFY(f.dialog(u"itemOptionsDialog"_s));
    QCOMPARE(f.groupCards().size(), 4);
}

// Covers a declined delete of a group and then a refused delete of an option. A refusal replaces
// the groups with the server's message, and a fresh start takes closing and opening the dialog
// again.
void MenuOptionsDialogTest::failedDeleteLeavesOnlyItsMessage()
{
    OptionsFixture f;
    const QString optionPath = u"/api/v1/restaurant/menu/options/421/delete"_s;
    const QString groupPath = u"/api/v1/restaurant/menu/option-groups/42/delete"_s;
    f.server.on("GET", kOptionsFormPath, Reply::ok(optionsForm()));
    // The group's path has no answer scripted, because declining must send nothing to it.
    f.server.on("POST", optionPath, Reply::fail(u"Tùy chọn đang được dùng trong đơn"_s));
    f.openPage();
    f.openOptions();
    QTRY_COMPARE(f.groupCards().size(), 4);
    // A declined question sends nothing.
    f.tapInGroup(1, u"groupDelete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.texts(u"confirmMessage"_s).value(0),
             u"Xóa nhóm tùy chọn này và toàn bộ tùy chọn bên trong?"_s);
    f.tap(u"confirmNo"_s);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    f.tapInOption(u"Shot espresso"_s, u"optionDelete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.texts(u"confirmTitle"_s).value(0), u"Xác nhận xóa"_s);
    QCOMPARE(f.texts(u"confirmMessage"_s).value(0), u"Xóa tùy chọn này?"_s);
    f.tap(u"confirmYes"_s);
    QTRY_COMPARE(f.texts(u"optionsError"_s), QStringList{u"Tùy chọn đang được dùng trong đơn"_s});
    // The message stands in place of the groups, so the button for adding one is gone as well.
    QVERIFY(f.groupCards().isEmpty());
    QVERIFY(!f.shown(u"addGroup"_s));
    QVERIFY(f.server.requestsTo("POST", groupPath).isEmpty());
    // A refusal does not read the groups again, unlike the unreadable answer in the next test.
    QCOMPARE(f.formLoads(), 1);
    // Opening the dialog again reads the groups again.
    f.tap(u"optionsClose"_s);
    QTRY_COMPARE(f.menuLoads(), 2);
    f.openOptions();
    QTRY_COMPARE(f.groupCards().size(), 4);
    // The first load and the one from opening the dialog again.
    QCOMPARE(f.formLoads(), 2);
}

void MenuOptionsDialogTest::unreadableDeleteShowsTheGroupsAgain()
{
    // A gateway's page in place of the answer: the option may have gone. The dialog says so over
    // the groups read again, not in their place as a refusal is.
    OptionsFixture f;
    const QString optionPath = u"/api/v1/restaurant/menu/options/421/delete"_s;
    f.server.on("GET", kOptionsFormPath, Reply::ok(optionsForm()));
    // HTML with status 504 instead of JSON, so the client cannot tell whether the delete was
    // carried out.
    f.server.on("POST", optionPath, Reply::raw("<html>504</html>", "text/html", 504));
    f.openPage();
    f.openOptions();
    QTRY_COMPARE(f.groupCards().size(), 4);
    f.tapInOption(u"Shot espresso"_s, u"optionDelete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.tap(u"confirmYes"_s);
    // The outcome is unknown, so the dialog has to ask the server which options are left.
    QTRY_COMPARE(f.formLoads(), 2);
    // Said in a notice, because the error line would take the place of the groups.
    QTRY_VERIFY(noticeText().contains(u"Thay đổi có thể đã được lưu."_s));
    QTRY_COMPARE(f.groupCards().size(), 4);
    QVERIFY(f.texts(u"optionsError"_s).isEmpty());
    // The delete is not sent a second time, even though its outcome is unknown.
    QCOMPARE(f.server.requestsTo("POST", optionPath).size(), 1);
}

// No form answer is scripted, since the page must not ask for one by itself.
void MenuOptionsDialogTest::itemWithoutIdOffersNoAction()
{
    OptionsFixture f;
    f.openPage();
    QTRY_VERIFY(f.shown<WebTable>(u"itemsTable"_s));
    // The item on row 1 has no id: no options, edit or delete that would address item 0.
    QVERIFY(f.shown<WebTable>(u"itemsTable"_s)->cellWidget(0, 3));
    // The whole cell is empty, so there is no button left that could send a request with id 0.
    QVERIFY(!f.shown<WebTable>(u"itemsTable"_s)->cellWidget(1, 3));
    // Gives a stray request time to reach the server before the count is read.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.formLoads(u"/api/v1/restaurant/menu/items/0/form"_s), 0);
}

void MenuOptionsDialogTest::demoDrinkOptions()
{
    // Declared before the fixture because the fallback keeps a reference to it: locals are
    // destroyed in reverse order, so the store outlives the server.
    FixtureStore store(FixtureStore::demoFixturesDir());
    // A missing folder fails the test instead of skipping it, so it cannot go unnoticed.
    if (!store.exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    // The plain fixture, because OptionsFixture would script its own menu for the same path.
    PageFixture f;
    f.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    f.push(new RestaurantMenuPage(f.repo, demoContext(), u"admin/restaurant/menu"_s));
    // All four tables share one name, so they are counted and indexed here instead of taken with
    // shown().
    QTRY_COMPARE(f.stack.findChildren<WebTable *>(u"itemsTable"_s).size(), 4);
    // The drinks table is the fourth.
    WebTable *drinks = f.stack.findChildren<WebTable *>(u"itemsTable"_s).at(3);
    QCOMPARE(drinks->cellText(0, 0), u"Cà phê sữa đá"_s);
    QWidget *cell = drinks->cellWidget(0, 3);
    pressButton(cell->findChild<QAbstractButton *>(u"itemOptions"_s), u"itemOptions"_s);
    QTRY_COMPARE(f.texts(u"groupName"_s), (QStringList{u"Size"_s, u"Độ ngọt"_s, u"Topping"_s}));
    // The discount must keep its sign with the fixture data as well.
    QVERIFY(f.texts(u"optionPrice"_s).contains(u"-3.000"_s));
    f.tap(u"optionsClose"_s);
    // The second load comes from closing the dialog, and waiting for it puts it among the requests
    // checked below.
    QTRY_COMPARE(f.server.requestsTo("GET", kOptionsMenuPath).size(), 2);
    // Every request made on the way must have a fixture file; a path without one fails the test
    // and is named in the message.
    for (const RecordedRequest &r : f.server.requests())
        QVERIFY2(!store.fileFor(r).isEmpty(), qPrintable(r.path));
}

// The class is declared in a .cpp file, so the moc output has to be included below for its slots
// to be found.
QTEST_MAIN(MenuOptionsDialogTest)
#include "menu_options_dialog_test.moc"
