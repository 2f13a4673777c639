/*
 * Tests the restaurant menu page from outside, against a scripted server. A test queues replies
 * for the menu GET and for the POSTs it expects, opens the page, works its widgets by object name,
 * and then checks both what is shown and the exact requests recorded. Replies queued for one route
 * are used in the order they were added, so scripting has to come before the action that triggers
 * the request. Network and redraw are asynchronous, which is why state after an action is awaited
 * with QTRY macros before plain comparisons read it. The last test takes its answers from stored
 * demo fixtures instead of a scripted menu.
 */
#include "bills_fixture.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/restaurant/menu/menu_page.h"
#include "support/client_wait.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

const QString kMenuPath = u"/api/v1/restaurant/menu"_s;
// The right that lets the page change data. The fixture passes it by default, and a test passes an
// empty list to go without.
const QString kMenuManage = u"restaurant.menu.manage"_s;

// Builds the menu reply. With `current` empty the `current_outlet` key is left out altogether
// rather than sent as null, and `twoOutlets` false lists only outlet 1.
json::object menuAnswer(std::optional<qint64> current = 1, bool twoOutlets = true)
{
    json::array outlets{json::object{{"id", 1}, {"name", "Sen Vàng – Quận 1"}}};
    if (twoOutlets)
        outlets.push_back(json::object{{"id", 2}, {"name", "Sen Vàng – Thảo Điền"}});
    // The gaps and odd values are deliberate inputs, so filling them in would weaken tests. Item
    // 101 has no availability, 102 has unreadable text, 103 has neither price nor category, and
    // 104 has a number as text. Category 11 has no active flag, while 14 is off, has no items or
    // sort order, and names outlet 9, which is not in the outlet list.
    json::object answer{
        {"outlets", std::move(outlets)},
        {"categories",
         json::array{
             json::object{
                 {"id", 11},
                 {"name", "Khai vị"},
                 {"sort_order", 3},
                 {"items",
                  json::array{
                      json::object{{"id", 101},
                                   {"category_id", 11},
                                   {"name", "Gỏi cuốn"},
                                   {"description", "Tôm thịt"},
                                   {"base_price", 99.5},
                                   {"sort_order", 2}},
                      json::object{{"id", 102},
                                   {"category_id", 11},
                                   {"name", "Chả giò"},
                                   {"base_price", 85000},
                                   {"is_available", "abc"}},
                      json::object{{"id", 103}, {"name", "Nem nướng"}, {"is_available", 0}},
                      json::object{{"id", 104}, {"name", "Gỏi ngó sen"}, {"is_available", "2"}}}}},
             json::object{{"id", 14},
                          {"name", "Đồ uống"},
                          {"is_active", 0},
                          {"outlet_id", 9},
                          {"items", json::array{}}}}}};
    if (current)
        answer["current_outlet"] = *current;
    return json::object{{"data", std::move(answer)}};
}

struct MenuFixture : PageFixture {
    // Queues one menu reply and then opens the page. Tests that need several menu replies in a row
    // queue them on the server themselves and call openPage(), because a reply added here would
    // join that queue.
    RestaurantMenuPage *open(Reply reply = Reply::ok(menuAnswer()),
                             QStringList permissions = {kMenuManage})
    {
        server.on("GET", kMenuPath, std::move(reply));
        return openPage(std::move(permissions));
    }
    RestaurantMenuPage *openPage(QStringList permissions = {kMenuManage})
    {
        page = push(new RestaurantMenuPage(repo, ModuleContext({}, std::move(permissions)),
                                           u"admin/restaurant/menu"_s));
        return page;
    }
    // Hidden cards are skipped, so a card index in the tests counts visible cards in the order
    // findChildren returns them.
    QList<WebCard *> categoryCards() const
    {
        QList<WebCard *> cards;
        for (WebCard *c : stack.findChildren<WebCard *>(u"categoryCard"_s))
            if (c->isVisible())
                cards << c;
        return cards;
    }
    // The title text carries the item count, as in "Khai vị (4)", so comparing titles checks
    // names, order and counts at once.
    QStringList titles() const
    {
        QStringList out;
        for (WebCard *c : categoryCards())
            out << c->findChild<QLabel *>(u"webCardTitle"_s)->text();
        return out;
    }
    // Looks inside one card, since every category card may hold widgets of the same name. Returns
    // null when the card does not exist or has no such child; `card` must not be negative. The
    // default type lets buttons be looked up without naming one.
    template<typename T = QAbstractButton>
    T *inCard(int card, const QString &name) const
    {
        const QList<WebCard *> cards = categoryCards();
        return card < cards.size() ? cards.at(card)->findChild<T *>(name) : nullptr;
    }
    void tapInCard(int card, const QString &name) { pressButton(inCard(card, name), name); }
    // A button of an item row of the first category's table.
    void tapInRow(int row, const QString &name)
    {
        auto *table = shown<WebTable>(u"itemsTable"_s);
        // A failed QVERIFY returns from this helper only, so the calling test runs on and reports
        // its own failures after this one.
        QVERIFY(table);
        // Column 3 holds the row's buttons as a cell widget; columns 0 to 2 are the name, the
        // price and the availability text.
        QWidget *cell = table->cellWidget(row, 3);
        QVERIFY(cell);
        pressButton(cell->findChild<QAbstractButton *>(name), name);
    }
    QList<RecordedRequest> posts(const QString &path) const
    {
        return server.requestsTo("POST", path);
    }
    // Counts menu requests that have arrived, not answers shown. A held request already counts, so
    // a test that needs the redrawn page must also wait for the widgets.
    int loads() const { return int(server.requestsTo("GET", kMenuPath).size()); }

    // Becomes null by itself if the page is destroyed, so it does not dangle.
    QPointer<RestaurantMenuPage> page;
};

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in `_data` first to supply the
// rows for its namesake. Each test builds its own fixture, so no server queue or page carries over
// from one test or row to the next.
class MenuPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void categoriesItemsAndFlags();
    void singleOutletAndFirstAnswerWithoutOutlet();
    void withoutRightNothingChangesData();
    void chosenOutletIsAskedAndKept();
    void categoryFormBody_data();
    void categoryFormBody();
    void itemFormStartsAndSends_data();
    void itemFormStartsAndSends();
    void refusedSaveStaysOpenWithMessage();
    void deletesAskFirst_data();
    void deletesAskFirst();
    void demoMenuOfBothOutlets();
};

void MenuPageTest::categoriesItemsAndFlags()
{
    MenuFixture f;
    f.open();
    QTRY_COMPARE(f.titles(), (QStringList{u"Khai vị (4)"_s, u"Đồ uống (0)"_s}));
    // The first load names no outlet and follows the server's.
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), QString());
    // An empty query value could also come from `outlet_id=`, so the raw target is checked to
    // prove that the parameter is not sent at all.
    QVERIFY(!f.server.last().rawTarget.contains("outlet_id"));
    QCOMPARE(f.page->outletId(), 1);
    const WebTable *table = f.shown<WebTable>(u"itemsTable"_s);
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 4);
    // The table shows whole amounts: 99.5 appears as 100, and 85000 further down as 85.000. mid(0,
    // 3) leaves out the button column.
    QCOMPARE(PageFixture::rowTexts(table, 0).mid(0, 3),
             (QStringList{u"Gỏi cuốn"_s, u"100"_s, u"Còn món"_s}));
    // Missing or unreadable availability is on; only 1 is on among numbers.
    QCOMPARE(table->cellText(1, 2), u"Còn món"_s);
    QCOMPARE(table->cellText(1, 1), u"85.000"_s);
    QCOMPARE(table->cellText(2, 2), u"Hết món"_s);
    // Item 103 has no price in the answer and is shown as 0.
    QCOMPARE(table->cellText(2, 1), u"0"_s);
    // This item's availability is the text "2". It is read as a number other than 1 and so is off,
    // unlike "abc", which is no number and counts as on.
    QCOMPARE(table->cellText(3, 2), u"Hết món"_s);
    // Exactly one such text is expected, because only the second category is empty.
    QCOMPARE(f.texts(u"noItemText"_s), QStringList{u"Chưa có món nào."_s});
    // Only the category switched off carries the badge.
    QVERIFY(!f.inCard<WebBadge>(0, u"categoryOffBadge"_s));
    QCOMPARE(f.inCard<WebBadge>(1, u"categoryOffBadge"_s)->text(), u"Tắt"_s);
    QVERIFY(f.shown(u"addCategoryButton"_s)->isEnabled());
    QCOMPARE(f.shown<QComboBox>(u"outletDropdown"_s)->currentText(), u"Sen Vàng – Quận 1"_s);
}

// Covers the page without a known outlet, first while the answer is still awaited and then when
// the answer names none.
void MenuPageTest::singleOutletAndFirstAnswerWithoutOutlet()
{
    MenuFixture f;
    // A held reply is kept back until release(), which gives the test a stable moment to inspect
    // the waiting page.
    f.open(Reply::ok(menuAnswer(std::nullopt, false)).held());
    // Before the answer: the outlet card, a disabled add button and the spinner under them.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.shown(u"outletCard"_s));
    QVERIFY(!f.shown(u"addCategoryButton"_s)->isEnabled());
    QVERIFY(f.shown(u"loadingSpinner"_s));
    f.server.release();
    QTRY_COMPARE(f.categoryCards().size(), 2);
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    QCOMPARE(f.shown<QComboBox>(u"outletDropdown"_s)->count(), 1);
    // The page does not adopt the only outlet in the list. The id stays 0 and adding a category
    // stays disabled.
    QCOMPARE(f.page->outletId(), 0);
    QVERIFY(!f.shown(u"addCategoryButton"_s)->isEnabled());
}

void MenuPageTest::withoutRightNothingChangesData()
{
    MenuFixture f;
    f.open(Reply::ok(menuAnswer()), {});
    QTRY_COMPARE(f.categoryCards().size(), 2);
    // The answer does contain a category that is switched off, so the missing badge comes from the
    // missing right and not from the data.
    for (const QString &name :
         {u"addCategoryButton"_s, u"categoryEdit"_s, u"addItemButton"_s, u"categoryDelete"_s,
          u"itemOptions"_s, u"itemEdit"_s, u"itemDelete"_s, u"categoryOffBadge"_s})
        QVERIFY2(!f.shown(name), qPrintable(name));
    // Changing the outlet only reads data, so the dropdown remains without the right.
    QVERIFY(f.shown(u"outletDropdown"_s));
    QCOMPARE(f.shown<WebTable>(u"itemsTable"_s)->cellText(0, 3), QString());
}

// Plays out a race between two outlet changes. The first load shows outlet 1, the second asks for
// outlet 2 and is held, and the third asks for outlet 1 again and is answered first. When the
// answer for outlet 2 finally arrives, it must not replace the newer page.
void MenuPageTest::chosenOutletIsAskedAndKept()
{
    MenuFixture f;
    f.server.on("GET", kMenuPath, Reply::ok(menuAnswer()));
    // The answer for the outlet left behind comes last and is dropped.
    f.server.on("GET", kMenuPath, Reply::ok(menuAnswer(2)).held());
    // An answer without `current_outlet` keeps the outlet just chosen.
    f.server.on("GET", kMenuPath, Reply::ok(menuAnswer(std::nullopt)));
    f.server.on("POST", u"/api/v1/restaurant/menu/categories/11"_s, Reply::ok());
    f.openPage();
    QTRY_COMPARE(f.categoryCards().size(), 2);
    f.choose(u"outletDropdown"_s, u"Sen Vàng – Thảo Điền"_s);
    // Waiting here makes sure that the second request has taken the held reply. Otherwise the next
    // choice could be made before it and the replies would go to the wrong requests.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"2"_s);
    f.choose(u"outletDropdown"_s, u"Sen Vàng – Quận 1"_s);
    QTRY_COMPARE(f.loads(), 3);
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"1"_s);
    // Testing shown() first keeps the wait going when the button is not there, instead of using a
    // null pointer.
    QTRY_VERIFY(f.shown(u"addCategoryButton"_s) && f.shown(u"addCategoryButton"_s)->isEnabled());
    f.server.release();
    // The late answer must have been delivered before the outlet is checked, or the test would
    // pass without having tried the race.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.page->outletId(), 1);
    QTRY_VERIFY(f.shown(u"addCategoryButton"_s) && f.shown(u"addCategoryButton"_s)->isEnabled());
    QCOMPARE(f.shown<QComboBox>(u"outletDropdown"_s)->currentText(), u"Sen Vàng – Quận 1"_s);
    // An edit then names the outlet on the page, not the category's own.
    f.tapInCard(0, u"categoryEdit"_s);
    QTRY_VERIFY(f.dialog(u"categoryForm"_s));
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.posts(u"/api/v1/restaurant/menu/categories/11"_s).size(), 1);
    QCOMPARE(f.posts(u"/api/v1/restaurant/menu/categories/11"_s).at(0).bodyText(),
             uR"({"outlet_id":1,"name":"Khai vị","sort_order":3,"is_active":1})"_s);
    // Saving triggers a reload, and that reload must still ask for the chosen outlet.
    QTRY_COMPARE(f.loads(), 4);
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"1"_s);
}

// An empty `sort` leaves the loaded order untouched. New categories are posted to the base path
// and existing ones to the base path plus their id.
void MenuPageTest::categoryFormBody_data()
{
    QTest::addColumn<int>("card"); // -1: a new category
    QTest::addColumn<QString>("startName");
    QTest::addColumn<QString>("startSort");
    QTest::addColumn<bool>("startTicked");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<bool>("untick");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    const QString base = u"/api/v1/restaurant/menu/categories"_s;
    QTest::newRow("new") << -1 << QString() << u"0"_s << true << u"5"_s << false << base
                         << uR"({"outlet_id":1,"name":"Lẩu","sort_order":5,"is_active":1})"_s;
    // An order of "2.5" is not a whole number and is sent as 0.
    QTest::newRow("new, switched off, order not a number")
        << -1 << QString() << u"0"_s << true << u"2.5"_s << true << base
        << uR"({"outlet_id":1,"name":"Lẩu","sort_order":0,"is_active":0})"_s;
    QTest::newRow("existing, flag missing counts as on")
        << 0 << u"Khai vị"_s << u"3"_s << true << QString() << false << base + u"/11"_s
        << uR"({"outlet_id":1,"name":"Lẩu","sort_order":3,"is_active":1})"_s;
    // Category 14 has no sort order, so the field starts at 0, and a negative order is accepted.
    // The body names outlet 1, the one on the page, although the category itself carries outlet 9.
    QTest::newRow("existing, off stays off")
        << 1 << u"Đồ uống"_s << u"0"_s << false << u"-1"_s << false << base + u"/14"_s
        << uR"({"outlet_id":1,"name":"Lẩu","sort_order":-1,"is_active":0})"_s;
}

// Opens the form for a new or existing category, checks its starting values, edits it and compares
// the body sent.
void MenuPageTest::categoryFormBody()
{
    QFETCH(int, card);
    QFETCH(QString, startName);
    QFETCH(QString, startSort);
    QFETCH(bool, startTicked);
    QFETCH(QString, sort);
    QFETCH(bool, untick);
    QFETCH(QString, path);
    QFETCH(QString, body);
    MenuFixture f;
    f.server.on("POST", path, Reply::ok());
    f.open();
    QTRY_COMPARE(f.categoryCards().size(), 2);
    if (card < 0)
        f.tap(u"addCategoryButton"_s);
    else
        f.tapInCard(card, u"categoryEdit"_s);
    QTRY_VERIFY(f.dialog(u"categoryForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), card < 0 ? u"Thêm danh mục"_s : u"Sửa danh mục"_s);
    QCOMPARE(f.shown<QLineEdit>(u"categoryName"_s)->text(), startName);
    QCOMPARE(f.shown<QLineEdit>(u"categorySort"_s)->text(), startSort);
    QCOMPARE(f.shown<QCheckBox>(u"categoryActive"_s)->isChecked(), startTicked);
    // The blanks around the name are trimmed before sending; the expected bodies contain just
    // "Lẩu".
    f.type(u"categoryName"_s, u"  Lẩu "_s);
    if (!sort.isEmpty())
        f.type(u"categorySort"_s, sort);
    // click() toggles the box, so `untick` is only right for rows that start ticked.
    if (untick)
        f.shown<QCheckBox>(u"categoryActive"_s)->click();
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.posts(path).size(), 1);
    // Bodies are compared as text, so key order and number format count as well as the values.
    QCOMPARE(f.posts(path).at(0).bodyText(), body);
    QTRY_VERIFY(!f.dialog(u"categoryForm"_s));
    // One load came from opening the page and the second follows the successful save.
    QTRY_COMPARE(f.loads(), 2);
}

// An empty `price` leaves the price field as it was loaded. The rows cover how typed prices turn
// into JSON numbers and what the form falls back on when the item lacks a value.
void MenuPageTest::itemFormStartsAndSends_data()
{
    QTest::addColumn<int>("row"); // -1: a new item from the second card
    QTest::addColumn<QString>("startPrice");
    QTest::addColumn<QString>("startCategory");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    const QString base = u"/api/v1/restaurant/menu/items"_s;
    // A price loaded for editing goes back exactly as the server sent it.
    QTest::newRow("existing, unchanged price")
        << 0 << u"99.5"_s << u"Khai vị"_s << QString() << base + u"/101"_s
        << uR"({"category_id":11,"name":"Gỏi cuốn","description":"Tôm thịt","base_price":99.5,"sort_order":2,"is_available":1})"_s;
    // The form shows the plain 85000 although the table groups it. Typed "150.000" is taken as
    // grouped thousands and sent as 150000. The unreadable availability of this item goes back as
    // 1.
    QTest::newRow("existing, grouped thousands")
        << 1 << u"85000"_s << u"Khai vị"_s << u"150.000"_s << base + u"/102"_s
        << uR"({"category_id":11,"name":"Chả giò","description":"","base_price":150000,"sort_order":0,"is_available":1})"_s;
    // Item 103 names no category, so the form starts with the one whose card it is in, 11. A
    // decimal comma is accepted: "12,5" is sent as 12.5.
    QTest::newRow("no category on the item: the card's")
        << 2 << u"0"_s << u"Khai vị"_s << u"12,5"_s << base + u"/103"_s
        << uR"({"category_id":11,"name":"Nem nướng","description":"","base_price":12.5,"sort_order":0,"is_available":0})"_s;
    // A new item starts with an empty price, and text that is no number is sent as 0.
    QTest::newRow("new, letters")
        << -1 << QString() << u"Đồ uống"_s << u"abc"_s << base
        << uR"({"category_id":14,"name":"Trà đá","description":"","base_price":0,"sort_order":0,"is_available":1})"_s;
    // The dot is a decimal point here, unlike in "150.000", and the text comparison tells 12.0
    // from 12.
    QTest::newRow("new, real as typed")
        << -1 << QString() << u"Đồ uống"_s << u"12.0"_s << base
        << uR"({"category_id":14,"name":"Trà đá","description":"","base_price":12.0,"sort_order":0,"is_available":1})"_s;
}

void MenuPageTest::itemFormStartsAndSends()
{
    QFETCH(int, row);
    QFETCH(QString, startPrice);
    QFETCH(QString, startCategory);
    QFETCH(QString, price);
    QFETCH(QString, path);
    QFETCH(QString, body);
    MenuFixture f;
    f.server.on("POST", path, Reply::ok());
    f.open();
    QTRY_COMPARE(f.categoryCards().size(), 2);
    if (row < 0)
        f.tapInCard(1, u"addItemButton"_s);
    else
        f.tapInRow(row, u"itemEdit"_s);
    QTRY_VERIFY(f.dialog(u"itemForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), row < 0 ? u"Thêm món"_s : u"Sửa món ăn"_s);
    QCOMPARE(f.shown<QLineEdit>(u"itemPrice"_s)->text(), startPrice);
    QCOMPARE(f.shown<QComboBox>(u"itemCategory"_s)->currentText(), startCategory);
    // Of the rows used here, only row 2 has availability 0. A new item, row -1, starts as
    // available.
    QCOMPARE(f.shown<QCheckBox>(u"itemAvailable"_s)->isChecked(), row != 2);
    if (row < 0)
        f.type(u"itemName"_s, u" Trà đá "_s);
    if (!price.isEmpty())
        f.type(u"itemPrice"_s, price);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.posts(path).size(), 1);
    QCOMPARE(f.posts(path).at(0).bodyText(), body);
    QTRY_VERIFY(!f.dialog(u"itemForm"_s));
    QTRY_COMPARE(f.loads(), 2);
}

// The first save is refused and the second accepted, so the form has to keep the edits for another
// attempt without retyping.
void MenuPageTest::refusedSaveStaysOpenWithMessage()
{
    MenuFixture f;
    const QString path = u"/api/v1/restaurant/menu/items/101"_s;
    f.server.on("POST", path, Reply::fail(u"Tên món đã tồn tại"_s));
    f.server.on("POST", path, Reply::ok());
    f.open();
    QTRY_COMPARE(f.categoryCards().size(), 2);
    f.tapInRow(0, u"itemEdit"_s);
    QTRY_VERIFY(f.dialog(u"itemForm"_s));
    f.choose(u"itemCategory"_s, u"Đồ uống"_s);
    f.type(u"itemName"_s, u"Gỏi cuốn chay"_s);
    f.shown<QPlainTextEdit>(u"itemDescription"_s)->setPlainText(u" Đậu hũ, nấm "_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Tên món đã tồn tại"_s});
    QVERIFY(f.dialog(u"itemForm"_s));
    QCOMPARE(f.shown<QLineEdit>(u"itemName"_s)->text(), u"Gỏi cuốn chay"_s);
    QCOMPARE(f.shown<QComboBox>(u"itemCategory"_s)->currentText(), u"Đồ uống"_s);
    // A refused save must not reload the menu.
    QCOMPARE(f.loads(), 1);
    f.tap(u"formYes"_s);
    QTRY_VERIFY(!f.dialog(u"itemForm"_s));
    // Index 1 is the second attempt. It carries the edits made before the refusal, with the
    // description trimmed and the untouched price still 99.5.
    QCOMPARE(
        f.posts(path).at(1).bodyText(),
        uR"({"category_id":14,"name":"Gỏi cuốn chay","description":"Đậu hũ, nấm","base_price":99.5,"sort_order":2,"is_available":1})"_s);
    QTRY_COMPARE(f.loads(), 2);
    // Closing a form without saving sends nothing.
    QTRY_COMPARE(f.categoryCards().size(), 2);
    f.tap(u"addCategoryButton"_s);
    QTRY_VERIFY(f.dialog(u"categoryForm"_s));
    QTest::keyClick(f.dialog(u"categoryForm"_s), Qt::Key_Escape);
    QTRY_VERIFY(!f.dialog(u"categoryForm"_s));
    // A save would be out by now.
    QVERIFY(noAnswerOut(f.api));
    // The four requests are the opening load, the refused save, the accepted save and the reload
    // after it. Escape adds none.
    QCOMPARE(f.server.requests().size(), 4);
}

// `refused` matters only in rows that answer yes, since a declined question sends no request.
void MenuPageTest::deletesAskFirst_data()
{
    QTest::addColumn<bool>("category");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("refused");
    QTest::newRow("item, declined") << false << false << false;
    QTest::newRow("item, yes") << false << true << false;
    QTest::newRow("category, yes, refused") << true << true << true;
    QTest::newRow("category, declined") << true << false << false;
}

void MenuPageTest::deletesAskFirst()
{
    QFETCH(bool, category);
    QFETCH(bool, yes);
    QFETCH(bool, refused);
    MenuFixture f;
    // Deletes are POST requests to a `/delete` path. Item 102 is row 1 of the first category's
    // table, the row tapped below.
    const QString path = category ? u"/api/v1/restaurant/menu/categories/11/delete"_s
                                  : u"/api/v1/restaurant/menu/items/102/delete"_s;
    f.server.on("POST", path, refused ? Reply::fail(u"Danh mục đang có đơn mở"_s) : Reply::ok());
    f.open();
    QTRY_COMPARE(f.categoryCards().size(), 2);
    if (category)
        f.tapInCard(0, u"categoryDelete"_s);
    else
        f.tapInRow(1, u"itemDelete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.texts(u"confirmTitle"_s).value(0), u"Xác nhận xóa"_s);
    QCOMPARE(f.texts(u"confirmMessage"_s).value(0),
             category ? u"Xóa danh mục này và toàn bộ món bên trong?"_s : u"Xóa món này?"_s);
    f.tap(yes ? u"confirmYes"_s : u"confirmNo"_s);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    if (!yes) {
        // A delete would be out by now.
        QVERIFY(noAnswerOut(f.api));
        // The single request is the load made on opening.
        QCOMPARE(f.server.requests().size(), 1);
        return;
    }
    QTRY_COMPARE(f.posts(path).size(), 1);
    QCOMPARE(f.posts(path).at(0).bodyText(), u"{}"_s);
    if (refused) {
        QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Danh mục đang có đơn mở"_s});
        // After a refused delete the error appears and the menu stays on the page.
        QCOMPARE(f.categoryCards().size(), 2);
    } else {
        QTRY_COMPARE(f.loads(), 2);
        QVERIFY(!f.shown(u"errorCard"_s));
    }
}

// Runs the page on the stored demo data and checks that both outlets show their own menu.
void MenuPageTest::demoMenuOfBothOutlets()
{
    FixtureStore store(FixtureStore::demoFixturesDir());
    // Without the fixtures folder the test fails rather than being skipped, so a missing setup
    // cannot look like a pass.
    if (!store.exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    MenuFixture f;
    // No replies are scripted in this test, so its requests are answered from the store. The
    // lambda holds a reference to `store`, which therefore has to be declared before the fixture
    // so that it is destroyed after it.
    f.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    f.openPage(demoContext().permissions());
    QTRY_COMPARE(f.titles(), (QStringList{u"Khai vị (3)"_s, u"Món chính (4)"_s, u"Lẩu (2)"_s,
                                          u"Đồ uống (4)"_s, u"Món theo mùa (0)"_s}));
    QCOMPARE(f.shown<WebTable>(u"itemsTable"_s)->cellText(0, 0), u"Gỏi cuốn tôm thịt"_s);
    f.choose(u"outletDropdown"_s, u"Sen Vàng – Thảo Điền"_s);
    // The second outlet has four categories instead of five, so cards left over from the first
    // outlet would show up here.
    QTRY_COMPARE(f.titles(), (QStringList{u"Khai vị (1)"_s, u"Món chính (2)"_s, u"Lẩu (1)"_s,
                                          u"Đồ uống (2)"_s}));
    QCOMPARE(f.page->outletId(), 2);
    // Each request the page made must match a fixture file; the path is printed for one that does
    // not.
    for (const RecordedRequest &r : f.server.requests())
        QVERIFY2(!store.fileFor(r).isEmpty(), qPrintable(r.path));
}

// Supplies main(). The generated moc code is included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_MAIN(MenuPageTest)
#include "menu_page_test.moc"
