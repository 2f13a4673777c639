/*
 * Drives the restaurant tables page against a scripted server and checks both what it draws and
 * which requests it sends. tablesAnswer builds the JSON for a load, TablesFixture queues it, opens
 * the page and finds controls inside one area card or one table tile. A typical path waits for the
 * two area cards, opens a form or a confirmation, presses a button and compares the POST, then
 * counts the GETs, because an accepted write is followed by a second load. Load replies are queued
 * before the page is created, and waiting checks come before plain ones because answers arrive
 * through the event loop.
 */
#include "bills_fixture.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/restaurant/setup/tables_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"

#include <QFrame>
#include <QLabel>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

// The load is a GET here and a new table is a POST to the same address. Areas sit below it at
// /areas, and a record adds its id, as in /102 or /areas/10/delete.
const QString kTablesPath = u"/api/v1/restaurant/tables"_s;
// Without this right the add, edit and delete controls are expected to be absent, not merely
// disabled.
const QString kTablesManage = u"restaurant.tables.manage"_s;

// The records are uneven and the tests depend on it: T02 has no capacity, T03 carries its capacity
// as the text "6", and T04 has a status that table_statuses does not list. Changing one of them
// changes the expected labels, form values and request bodies below.
json::object tablesAnswer(qint64 current = 1, bool areas = true)
{
    json::array list;
    // With areas false the key is still sent, holding an empty array, so the page sees an outlet
    // without areas and not an incomplete answer.
    if (areas) {
        list.push_back(json::object{
            {"id", 10},
            {"name", "Tầng 1"},
            {"sort_order", 1},
            {"tables",
             json::array{
                 json::object{{"id", 101},
                              {"name", "T01"},
                              {"capacity", 4},
                              {"status", "available"},
                              {"sort_order", 1}},
                 json::object{{"id", 102}, {"name", "T02"}, {"status", "occupied"}},
                 json::object{
                     {"id", 103}, {"name", "T03"}, {"capacity", "6"}, {"status", "reserved"}},
                 json::object{
                     {"id", 104}, {"name", "T04"}, {"capacity", 2}, {"status", "broken"}}}}});
        // No sort_order and no tables: this area gives the "(0 bàn)" title and the text for an
        // empty area.
        list.push_back(json::object{{"id", 11}, {"name", "Sân thượng"}, {"tables", json::array{}}});
    }
    // No table has the status "cleaning", but it is listed, so the edit form can offer it as a
    // choice.
    json::object answer{
        {"outlets", json::array{json::object{{"id", 1}, {"name", "Nhà hàng Sen"}},
                                json::object{{"id", 2}, {"name", "Quầy bar hồ bơi"}}}},
        {"areas", std::move(list)},
        {"table_statuses", json::array{"available", "occupied", "reserved", "cleaning"}}};
    // Passing 0 leaves the key out altogether, which stands for an answer that names no outlet.
    if (current > 0)
        answer["current_outlet"] = current;
    return answer;
}

// Adds lookups by area position and by table name to the shared fixture. They search the widget
// tree again at each call, so a test holds no pointer to a card that a reload may replace.
struct TablesFixture : PageFixture {
    // Queues one load reply and then pushes the page. Tests that need different answers for
    // successive loads queue them themselves and create the page directly.
    RestaurantTablesPage *open(Reply reply = Reply::ok(tablesAnswer()),
                               QStringList permissions = {kTablesManage})
    {
        // Queued before the page exists, so that its first load finds an answer.
        server.on("GET", kTablesPath, std::move(reply));
        page = push(new RestaurantTablesPage(repo, ModuleContext({}, std::move(permissions)),
                                             u"admin/restaurant/tables"_s));
        return page;
    }
    // The position in this list is the area index that inArea and tapInArea take: with the
    // standard answer 0 is area 10 and 1 is area 11.
    QList<WebCard *> areaCards() const
    {
        QList<WebCard *> cards;
        // findChildren also returns hidden widgets. Without the visibility test a hidden card
        // would shift the indexes.
        for (WebCard *c : stack.findChildren<WebCard *>(u"areaCard"_s))
            if (c->isVisible())
                cards << c;
        return cards;
    }
    // Follows the order of areaCards, so title i belongs to the card that inArea(i, ...) searches.
    QStringList areaTitles() const
    {
        QStringList titles;
        for (WebCard *c : areaCards())
            titles << c->findChild<QLabel *>(u"webCardTitle"_s)->text();
        return titles;
    }
    // A control of that name inside the first visible card of the given area index.
    template<typename T = QAbstractButton>
    T *inArea(int area, const QString &name) const
    {
        const QList<WebCard *> cards = areaCards();
        // An index past the last card gives null instead of an assertion in at(). Only the upper
        // end is tested, so area must not be negative.
        return area < cards.size() ? cards.at(area)->findChild<T *>(name) : nullptr;
    }
    void tapInArea(int area, const QString &name) { pressButton(inArea(area, name), name); }
    // A control of that name inside the tile of the table named `table`.
    void tapInTile(const QString &table, const QString &name)
    {
        // Searches the tiles of every area at once and presses in the first visible match, so
        // table names have to be unique across the answer.
        for (QFrame *tile : stack.findChildren<QFrame *>(u"tableTile"_s)) {
            auto *label = tile->findChild<QLabel *>(u"tableName"_s);
            if (tile->isVisible() && label && label->text() == table) {
                pressButton(tile->findChild<QAbstractButton *>(name), name);
                return;
            }
        }
        // QFAIL returns from this helper only. The calling test is marked as failed but runs on to
        // its next statement.
        QFAIL(qPrintable(u"no tile "_s + table));
    }
    // The method matters because kTablesPath receives both the loads and the new tables. Counting
    // by path alone would mix them.
    QList<RecordedRequest> posts(const QString &path) const
    {
        return server.requestsTo("POST", path);
    }

    // A QPointer, so it reads as null once the page is destroyed instead of dangling.
    QPointer<RestaurantTablesPage> page;
};

} // namespace

// Each slot builds its own fixture, so queued replies and request counts start from nothing. The
// exact counts, such as two GETs after a save, rely on that.
class TablesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void areasShowCountsAndTiles();
    void outletAndHintByState_data();
    void outletAndHintByState();
    // The name lacks the underscore of a "_data" function, so Qt Test runs this slot as a test of
    // its own and not as a table of rows.
    void withoutRightNothingChangesData();
    void areaFormReadsWholeNumbers_data();
    void areaFormReadsWholeNumbers();
    void newTableStartsAvailable();
    void editTableKeepsStatusAndId();
    void refusedSaveStaysOpenThenSucceeds();
    void formClosedWithoutSaveSendsNothing();
    void deleteAsksAndReportsFailure_data();
    void deleteAsksAndReportsFailure();
    void failedLoadKeepsPreviousAreas();
    void outletChoiceLoadsForIt();
};

void TablesPageTest::areasShowCountsAndTiles()
{
    TablesFixture f;
    f.open();
    // The number in the title is the length of the area's tables array: four records give "(4
    // bàn)", an empty array "(0 bàn)".
    QTRY_COMPARE(f.areaTitles(), (QStringList{u"Tầng 1 (4 bàn)"_s, u"Sân thượng (0 bàn)"_s}));
    QCOMPARE(f.texts(u"tableName"_s), (QStringList{u"T01"_s, u"T02"_s, u"T03"_s, u"T04"_s}));
    // A missing capacity is shown as 0 and the text "6" is read as a number. The edit form treats
    // the missing one differently and opens it as 2.
    QCOMPARE(f.texts(u"tableCapacity"_s),
             (QStringList{u"Sức chứa: 4"_s, u"Sức chứa: 0"_s, u"Sức chứa: 6"_s, u"Sức chứa: 2"_s}));
    QStringList badges;
    for (WebBadge *b : f.stack.findChildren<WebBadge *>(u"tableStatus"_s))
        badges << b->text();
    // Listed statuses appear under their Vietnamese label. One without a label appears as the raw
    // text, here "broken", so the user still sees what the server sent.
    QCOMPARE(badges, (QStringList{u"Trống"_s, u"Đang có khách"_s, u"Đã đặt trước"_s, u"broken"_s}));
    const QList<WebBadge *> all = f.stack.findChildren<WebBadge *>(u"tableStatus"_s);
    // Badges follow tile order, so 0, 2 and 3 are T01, T03 and T04: available, reserved and the
    // fallback for an unknown status.
    QCOMPARE(all.at(0)->badgeStyle().color, QColor(0x28, 0xA7, 0x45));
    QCOMPARE(all.at(2)->badgeStyle().color, QColor(0xFF, 0xC1, 0x07));
    QCOMPARE(all.at(3)->badgeStyle().color, QColor(0x6C, 0x75, 0x7D));
    QVERIFY(all.at(3)->badgeStyle().bordered);
    QVERIFY(!all.at(0)->badgeStyle().bordered);
    // The width does not depend on the name, capacity or status.
    for (QFrame *tile : f.stack.findChildren<QFrame *>(u"tableTile"_s))
        QCOMPARE(tile->width(), 140);
    // A list of exactly one text also proves that the area with four tables does not show it.
    QCOMPARE(f.texts(u"noTableText"_s), QStringList{u"Chưa có bàn nào trong khu vực này."_s});
    QVERIFY(!f.shown(u"noAreaCard"_s));
    // Before the first answer the page knows no outlet, so the query is empty and just the
    // question mark remains.
    QCOMPARE(f.server.last().rawTarget, QByteArray("/api/v1/restaurant/tables?"));
    // The outlet comes from current_outlet in the answer, not from a choice by the user.
    QCOMPARE(f.page->outletId(), 1);
}

void TablesPageTest::outletAndHintByState_data()
{
    QTest::addColumn<qint64>("current");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("addEnabled");
    QTest::addColumn<bool>("hint");
    // With no outlet named there is nothing to add an area to: the button is shown but disabled,
    // and the hint stays away although the area list is empty.
    QTest::newRow("no outlet named") << qint64(0) << true << false << false;
    QTest::newRow("outlet, no areas") << qint64(2) << true << true << true;
    // The hint depends on the outlet and its empty list, not on the right to change them.
    QTest::newRow("outlet, no areas, read only") << qint64(2) << false << false << true;
}

void TablesPageTest::outletAndHintByState()
{
    QFETCH(qint64, current);
    QFETCH(bool, manage);
    QFETCH(bool, addEnabled);
    QFETCH(bool, hint);
    TablesFixture f;
    // Held, so that the page can be examined while its load is under way. release() below lets the
    // answer through.
    f.open(Reply::ok(tablesAnswer(current, false)).held(),
           manage ? QStringList{kTablesManage} : QStringList{});
    // Before the first answer: the outlet card, a disabled add button and the spinner.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.shown(u"outletCard"_s));
    // Without the right there is no add button, and shown() would give null here.
    if (manage)
        QVERIFY(!f.shown(u"addAreaButton"_s)->isEnabled());
    QVERIFY(f.shown(u"loadingSpinner"_s));
    QCOMPARE(f.server.requestsTo("GET", kTablesPath).size(), 1);
    f.server.release();
    // The card is built again when the answer comes: look the list up at every try.
    QTRY_VERIFY(f.shown<QComboBox>(u"outletDropdown"_s) &&
                f.shown<QComboBox>(u"outletDropdown"_s)->count() == 2);
    // The comparison with nullptr turns the pointer into a bool, since QCOMPARE needs both sides
    // to have the same type.
    QCOMPARE(f.shown(u"noAreaCard"_s) != nullptr, hint);
    QCOMPARE(f.shown(u"addAreaButton"_s) != nullptr, manage);
    // An answer naming outlet 2 enables the button. One naming none leaves it as it was during the
    // load.
    if (manage)
        QCOMPARE(f.shown(u"addAreaButton"_s)->isEnabled(), addEnabled);
    // value(0) gives an empty string when no text is found, so a missing hint fails the comparison
    // instead of reading past the list.
    if (hint)
        QCOMPARE(f.texts(u"noAreaText"_s).value(0),
                 u"Chưa có khu vực nào — bấm \"Thêm khu vực\" để bắt đầu."_s);
}

void TablesPageTest::withoutRightNothingChangesData()
{
    TablesFixture f;
    f.open(Reply::ok(tablesAnswer()), {});
    QTRY_COMPARE(f.areaCards().size(), 2);
    // Covers page, area and table level, so a control that forgets the right is named in the
    // failure message.
    for (const QString &name : {u"addAreaButton"_s, u"areaEdit"_s, u"addTableButton"_s,
                                u"areaDelete"_s, u"tableEdit"_s, u"tableDelete"_s})
        QVERIFY2(!f.shown(name), qPrintable(name));
    // Reading stays possible: the outlet can still be chosen and the four tables are listed.
    QVERIFY(f.shown(u"outletDropdown"_s));
    QCOMPARE(f.texts(u"tableName"_s).size(), 4);
}

// An empty sort means that the field is left as the form opened it. The bodies are compared as
// text, so the order of their keys counts too.
void TablesPageTest::areaFormReadsWholeNumbers_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::newRow("new, as started") << false << QString() << kTablesPath + u"/areas"_s
                                     << uR"({"outlet_id":1,"name":"Sân vườn","sort_order":0})"_s;
    // A leading minus is part of a whole number, so -3 is sent unchanged.
    QTest::newRow("new, signed") << false << u"-3"_s << kTablesPath + u"/areas"_s
                                 << uR"({"outlet_id":1,"name":"Sân vườn","sort_order":-3})"_s;
    // "2.5" is neither cut to 2 nor replaced by the stored 1. Text that is no whole number becomes
    // 0.
    QTest::newRow("existing, decimal falls back")
        << true << u"2.5"_s << kTablesPath + u"/areas/10"_s
        << uR"({"outlet_id":1,"name":"Sân vườn","sort_order":0})"_s;
    QTest::newRow("existing, letters fall back")
        << true << u"abc"_s << kTablesPath + u"/areas/10"_s
        << uR"({"outlet_id":1,"name":"Sân vườn","sort_order":0})"_s;
    QTest::newRow("existing, typed") << true << u"7"_s << kTablesPath + u"/areas/10"_s
                                     << uR"({"outlet_id":1,"name":"Sân vườn","sort_order":7})"_s;
}

void TablesPageTest::areaFormReadsWholeNumbers()
{
    QFETCH(bool, existing);
    QFETCH(QString, sort);
    QFETCH(QString, path);
    QFETCH(QString, body);
    TablesFixture f;
    // Held, so that the form can be checked between the press and the answer.
    f.server.on("POST", path, Reply::ok().held());
    f.open();
    QTRY_COMPARE(f.areaCards().size(), 2);
    // Card 0 is area 10, which is where the /areas/10 address comes from. A new area starts from
    // the button outside the cards.
    if (existing)
        f.tapInArea(0, u"areaEdit"_s);
    else
        f.tap(u"addAreaButton"_s);
    QTRY_VERIFY(f.dialog(u"areaForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), existing ? u"Sửa khu vực"_s : u"Thêm khu vực"_s);
    QCOMPARE(f.shown<QLineEdit>(u"areaName"_s)->text(), existing ? u"Tầng 1"_s : QString());
    // An existing area opens with its stored order 1, a new one with 0. The "as started" row sends
    // that 0 untouched.
    QCOMPARE(f.shown<QLineEdit>(u"areaSort"_s)->text(), existing ? u"1"_s : u"0"_s);
    // The spaces around the name are trimmed before sending, as the expected bodies show.
    f.type(u"areaName"_s, u" Sân vườn "_s);
    if (!sort.isEmpty())
        f.type(u"areaSort"_s, sort);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.posts(path).size(), 1);
    QCOMPARE(f.posts(path).at(0).bodyText(), body);
    // One press, one request: "Lưu" waits for the answer.
    QVERIFY(!f.shown(u"formYes"_s)->isEnabled());
    f.server.release();
    QTRY_VERIFY(!f.dialog(u"areaForm"_s));
    // The first GET opened the page and the second is the reload that follows the accepted save.
    QTRY_COMPARE(f.server.requestsTo("GET", kTablesPath).size(), 2);
    // Unlike the first load, the reload names the outlet, so the page stays on the one the user
    // was working in.
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"1"_s);
}

void TablesPageTest::newTableStartsAvailable()
{
    TablesFixture f;
    f.server.on("POST", kTablesPath, Reply::ok());
    f.open();
    QTRY_COMPARE(f.areaCards().size(), 2);
    // Card 1 is the empty area 11, and its id becomes area_id in the body.
    f.tapInArea(1, u"addTableButton"_s);
    QTRY_VERIFY(f.dialog(u"tableForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Thêm bàn"_s);
    // The form starts a new table at two seats, order 0 and the status labelled "Trống".
    QCOMPARE(f.shown<QLineEdit>(u"tableCapacity"_s)->text(), u"2"_s);
    QCOMPARE(f.shown<QLineEdit>(u"tableSort"_s)->text(), u"0"_s);
    QCOMPARE(f.shown<QComboBox>(u"tableStatusChoice"_s)->currentText(), u"Trống"_s);
    f.type(u"tableName"_s, u"S01"_s);
    // Neither entry is a usable whole number: "2.5" falls back to the starting capacity 2 and the
    // emptied order to 0.
    f.type(u"tableCapacity"_s, u"2.5"_s);
    f.type(u"tableSort"_s, QString());
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.posts(kTablesPath).size(), 1);
    // The status travels as the server's key "available", not as the label in the list.
    QCOMPARE(f.posts(kTablesPath).at(0).bodyText(),
             uR"({"area_id":11,"name":"S01","capacity":2,"status":"available","sort_order":0})"_s);
    QTRY_VERIFY(!f.dialog(u"tableForm"_s));
    QTRY_COMPARE(f.server.requestsTo("GET", kTablesPath).size(), 2);
}

void TablesPageTest::editTableKeepsStatusAndId()
{
    TablesFixture f;
    // Two addresses, one for each table edited, so each save is counted apart.
    f.server.on("POST", kTablesPath + u"/102"_s, Reply::ok());
    f.server.on("POST", kTablesPath + u"/104"_s, Reply::ok());
    f.open();
    QTRY_COMPARE(f.areaCards().size(), 2);
    // Missing capacity opens as 2; a chosen status is sent.
    f.tapInTile(u"T02"_s, u"tableEdit"_s);
    QTRY_VERIFY(f.dialog(u"tableForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Sửa bàn"_s);
    QCOMPARE(f.shown<QLineEdit>(u"tableCapacity"_s)->text(), u"2"_s);
    // The choice is made by label, and the body below carries the matching key "cleaning".
    f.choose(u"tableStatusChoice"_s, u"Đang dọn dẹp"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.posts(kTablesPath + u"/102"_s).size(), 1);
    QCOMPARE(f.posts(kTablesPath + u"/102"_s).at(0).bodyText(),
             uR"({"area_id":10,"name":"T02","capacity":2,"status":"cleaning","sort_order":0})"_s);
    QTRY_VERIFY(!f.dialog(u"tableForm"_s));
    // A status outside the choices stays as it was.
    QTRY_COMPARE(f.server.requestsTo("GET", kTablesPath).size(), 2);
    // tapInTile does not wait, so the tiles have to be on screen before it is called.
    QTRY_COMPARE(f.texts(u"tableName"_s).size(), 4);
    f.tapInTile(u"T04"_s, u"tableEdit"_s);
    QTRY_VERIFY(f.dialog(u"tableForm"_s));
    // Saved without touching a field: "broken" goes back as it came and is not replaced by one of
    // the listed statuses.
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.posts(kTablesPath + u"/104"_s).size(), 1);
    QCOMPARE(f.posts(kTablesPath + u"/104"_s).at(0).bodyText(),
             uR"({"area_id":10,"name":"T04","capacity":2,"status":"broken","sort_order":0})"_s);
}

void TablesPageTest::refusedSaveStaysOpenThenSucceeds()
{
    TablesFixture f;
    // Replies for one address are used in the order queued: the first save is refused, the second
    // accepted.
    f.server.on("POST", kTablesPath, Reply::fail(u"Tên bàn đã tồn tại"_s));
    f.server.on("POST", kTablesPath, Reply::ok());
    f.open();
    QTRY_COMPARE(f.areaCards().size(), 2);
    f.tapInArea(0, u"addTableButton"_s);
    QTRY_VERIFY(f.dialog(u"tableForm"_s));
    f.type(u"tableName"_s, u"T01"_s);
    f.type(u"tableCapacity"_s, u"8"_s);
    f.tap(u"formYes"_s);
    // The server's own text appears inside the form, where the user can correct the entry.
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Tên bàn đã tồn tại"_s});
    QVERIFY(f.dialog(u"tableForm"_s));
    QCOMPARE(f.shown<QLineEdit>(u"tableName"_s)->text(), u"T01"_s);
    QCOMPARE(f.shown<QLineEdit>(u"tableCapacity"_s)->text(), u"8"_s);
    QVERIFY(f.shown(u"formYes"_s)->isEnabled());
    // A refused save changed nothing, so there is no reload yet.
    QCOMPARE(f.server.requestsTo("GET", kTablesPath).size(), 1);
    // Only the name is typed again. The capacity 8 in the second body shows that the form kept the
    // rest.
    f.type(u"tableName"_s, u"T09"_s);
    f.tap(u"formYes"_s);
    QTRY_VERIFY(!f.dialog(u"tableForm"_s));
    QCOMPARE(f.posts(kTablesPath).size(), 2);
    QCOMPARE(f.posts(kTablesPath).at(1).bodyText(),
             uR"({"area_id":10,"name":"T09","capacity":8,"status":"available","sort_order":0})"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kTablesPath).size(), 2);
}

void TablesPageTest::formClosedWithoutSaveSendsNothing()
{
    TablesFixture f;
    f.open();
    QTRY_COMPARE(f.areaCards().size(), 2);
    f.tap(u"addAreaButton"_s);
    QTRY_VERIFY(f.dialog(u"areaForm"_s));
    f.type(u"areaName"_s, u"Tầng 2"_s);
    // Typed, the form asks before it drops the name; untouched, it closes at once.
    QTest::keyClick(f.dialog(u"areaForm"_s), Qt::Key_Escape);
    f.dropTyped();
    QTRY_VERIFY(!f.dialog(u"areaForm"_s));
    f.tapInArea(0, u"addTableButton"_s);
    QTRY_VERIFY(f.dialog(u"tableForm"_s));
    f.tap(u"formNo"_s);
    QTRY_VERIFY(!f.dialog(u"tableForm"_s));
    // Nothing was typed into this form, so it closed without a question.
    QVERIFY(!f.dialog(u"confirmDialog"_s));
    // A save would be out by now.
    QVERIFY(noAnswerOut(f.api));
    // The one request is the load that opened the page.
    QCOMPARE(f.server.requests().size(), 1);
}

// The refused column has no effect when the answer is no, because the test returns before it looks
// at a reply.
void TablesPageTest::deleteAsksAndReportsFailure_data()
{
    QTest::addColumn<bool>("area");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("refused");
    QTest::newRow("table, no") << false << false << false;
    QTest::newRow("table, yes") << false << true << false;
    QTest::newRow("area, yes, refused") << true << true << true;
    QTest::newRow("area, yes") << true << true << false;
}

void TablesPageTest::deleteAsksAndReportsFailure()
{
    QFETCH(bool, area);
    QFETCH(bool, yes);
    QFETCH(bool, refused);
    TablesFixture f;
    // The area is number 10, card 0, and the table is number 103, tile T03. Both deletes are POSTs
    // to an address ending in /delete.
    const QString path =
        area ? kTablesPath + u"/areas/10/delete"_s : kTablesPath + u"/103/delete"_s;
    f.server.on("POST", path,
                refused ? Reply::fail(u"Khu vực còn bàn đang phục vụ"_s) : Reply::ok());
    f.open();
    QTRY_COMPARE(f.areaCards().size(), 2);
    if (area)
        f.tapInArea(0, u"areaDelete"_s);
    else
        f.tapInTile(u"T03"_s, u"tableDelete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.texts(u"confirmTitle"_s).value(0), u"Xác nhận xóa"_s);
    // The area's question also warns that the tables inside it go with it.
    QCOMPARE(f.texts(u"confirmMessage"_s).value(0),
             area ? u"Xóa khu vực này và toàn bộ bàn bên trong?"_s : u"Xóa bàn này?"_s);
    f.tap(yes ? u"confirmYes"_s : u"confirmNo"_s);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    if (!yes) {
        // A delete would be out by now.
        QVERIFY(noAnswerOut(f.api));
        QVERIFY(f.posts(path).isEmpty());
        // What follows expects a delete to have been sent, so this row ends here.
        return;
    }
    QTRY_COMPARE(f.posts(path).size(), 1);
    // A refusal is shown on the page and the areas stay as they were. An accepted delete is
    // followed by a reload.
    if (refused) {
        QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Khu vực còn bàn đang phục vụ"_s});
        QCOMPARE(f.areaCards().size(), 2);
    } else {
        QTRY_COMPARE(f.server.requestsTo("GET", kTablesPath).size(), 2);
        QVERIFY(!f.shown(u"errorCard"_s));
    }
    // Holds for both outcomes: a refusal belongs in the error card and a success needs no message.
    QVERIFY(noticeText().isEmpty());
}

void TablesPageTest::failedLoadKeepsPreviousAreas()
{
    TablesFixture f;
    f.server.on("POST", kTablesPath + u"/103/delete"_s, Reply::ok());
    // In order: the opening load, the reload after the delete, which fails, and the load after the
    // outlet is chosen.
    f.server.on("GET", kTablesPath, Reply::ok(tablesAnswer()));
    f.server.on("GET", kTablesPath, Reply::fail(u"Máy chủ bận"_s, 503));
    f.server.on("GET", kTablesPath, Reply::ok(tablesAnswer()));
    f.page = f.push(new RestaurantTablesPage(f.repo, ModuleContext({}, {kTablesManage}),
                                             u"admin/restaurant/tables"_s));
    QTRY_COMPARE(f.areaCards().size(), 2);
    f.tapInTile(u"T03"_s, u"tableDelete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.tap(u"confirmYes"_s);
    // The delete itself was accepted. The error comes from the reload behind it.
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Máy chủ bận"_s});
    // Still "(4 bàn)" although T03 was deleted: the page keeps its last good answer when a load
    // fails.
    QCOMPARE(f.areaTitles(), (QStringList{u"Tầng 1 (4 bàn)"_s, u"Sân thượng (0 bàn)"_s}));
    QVERIFY(f.shown(u"outletCard"_s));
    // A later answer takes the card away.
    f.choose(u"outletDropdown"_s, u"Nhà hàng Sen"_s);
    QTRY_VERIFY(!f.shown(u"errorCard"_s));
}

void TablesPageTest::outletChoiceLoadsForIt()
{
    TablesFixture f;
    // The answer for the outlet left behind comes last and is dropped.
    f.server.on("GET", kTablesPath, Reply::ok(tablesAnswer()));
    f.server.on("GET", kTablesPath, Reply::ok(tablesAnswer(2)).held());
    // This answer has no areas, unlike the held one, so the hint card tells which of the two was
    // drawn.
    f.server.on("GET", kTablesPath, Reply::ok(tablesAnswer(1, false)));
    f.page = f.push(new RestaurantTablesPage(f.repo, ModuleContext({}, {kTablesManage}),
                                             u"admin/restaurant/tables"_s));
    QTRY_COMPARE(f.areaCards().size(), 2);
    f.choose(u"outletDropdown"_s, u"Quầy bar hồ bơi"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kTablesPath).size(), 2);
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"2"_s);
    f.choose(u"outletDropdown"_s, u"Nhà hàng Sen"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kTablesPath).size(), 3);
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"1"_s);
    QTRY_VERIFY(f.shown(u"noAreaCard"_s));
    // release() reports how many answers it let go: the one for outlet 2.
    QCOMPARE(f.server.release(), 1);
    // Waits until no request is open, so the late answer has arrived before the page is checked.
    QTRY_VERIFY(noAnswerOut(f.api));
    // Had the late answer been applied, its two areas would have replaced the hint.
    QVERIFY(f.shown(u"noAreaCard"_s));
    QCOMPARE(f.page->outletId(), 1);
}

// Supplies main() with an application object, which widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TablesPageTest)
#include "tables_page_test.moc"
