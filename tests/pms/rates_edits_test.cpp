// Cell edits, saving and the push of the rates page against the test server: how typed
// values and toggles become pending edits, what a save sends and keeps, and the push.

#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "rates_test_grid.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets a Reply be a column of a test table, whose cells are held as QVariant. The macro
// specializes a Qt template, so it has to stand at global scope and before the first
// addColumn<Reply>.
Q_DECLARE_METATYPE(Reply)
using namespace ratestest;

namespace {

const QString pushPath = u"/api/v1/pms/rates/push"_s;

json::object grid(const char *item)
{
    const QString key = QString::fromLatin1(item);
    // The free and stored numbers differ on purpose: day 1 has 4 free but 3 stored, and day 2 has
    // 0 free and nothing stored. A test can thus tell which of the two the page used.
    if (key == u"availability"_s)
        return answer(item, days(QDate(2026, 12, 1), 3),
                      {{.rt = 1, .rp = 10, .values = {5, 4, 0}, .stored = {5, 3, nullptr}},
                       {.rt = 2, .rp = 20, .values = {2, 2, 2}}});
    if (key == u"rates"_s)
        return answer(item, days(QDate(2026, 12, 1), 3),
                      {{.rt = 1, .rp = 10, .values = {1250000.5, 1250000, 1800000}}});
    // Serves both min_nights and stop_sell. As a toggle, the 2 of the first day counts as set.
    return answer(item, days(QDate(2026, 12, 1), 3), {{.rt = 1, .rp = 10, .values = {2, 0, 1}}});
}

// The page on `item`: availability opens first; any other item after its chip, with `shown`
// as its grid when given, and `reloaded` as every later grid when given.
std::unique_ptr<RatesPage> openOn(Desk &desk, TestServer &server, const char *item,
                                  QStringList permissions = {u"pms.rates.manage"_s},
                                  std::optional<json::object> shown = std::nullopt,
                                  std::optional<json::object> reloaded = std::nullopt)
{
    // The replies are registered in the order the page will ask: availability on opening, then the
    // grid of the chosen chip, then the reload.
    server.on("GET", gridPath, Reply::ok(grid("availability")));
    if (QByteArray(item) != "availability")
        server.on("GET", gridPath, Reply::ok(shown.value_or(grid(item))));
    if (reloaded)
        server.on("GET", gridPath, Reply::ok(*reloaded));
    auto page = desk.open(permissions);
    // The QTRY macros contain a plain `return;`, which does not compile in a function that returns
    // a value, hence the void lambda. A timeout therefore marks the test as failed but does not
    // leave openOn; the lines after it still run.
    [&] { QTRY_COMPARE(page->grid()->columnCount(), 3); }();
    if (QByteArray(item) != "availability") {
        auto *chip = control(page.get(), u"ratesItem_"_s + QString::fromLatin1(item));
        pressButton(chip, u"chip"_s);
        // Two requests mean that the chip's load has been sent, not that it has been answered.
        [&] { QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2); }();
        // The grid is not editable while it loads, so becoming editable marks the end of the load.
        // Without permissions that would never happen, and the wait is skipped.
        [&] { QTRY_VERIFY(page->grid()->editable() || !permissions.size()); }();
    }
    return page;
}

// Opens a cell's editor by a click in the middle of the cell. Returns null if no editor appeared
// in time, so callers check the result before sending it keys.
EditCell *openEditor(RatesPage *page, int line, int column)
{
    RatesGrid *grid = page->grid();
    QTest::mouseClick(grid->dayBlock(), Qt::LeftButton, {}, grid->cellRect(line, column).center());
    EditCell *editor = nullptr;
    // The assignment is part of the condition and is repeated on each try, so `editor` ends up as
    // the one found last. Focus is awaited too, since the editor is meant to receive keys next.
    [&] { QTRY_VERIFY((editor = grid->editor()) && editor->hasFocus()); }();
    return editor;
}

// Replaces a cell's value as a user would. There is no selectAll here: the editor opens with its
// text selected, so the first key overwrites it. Waiting for the editor to close ensures that the
// value has been committed before the caller looks at the edits.
void type(RatesPage *page, int line, int column, const QString &text)
{
    EditCell *editor = openEditor(page, line, column);
    // Leaves this helper alone; the calling test goes on, though it is already marked as failed.
    QVERIFY(editor);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!page->grid()->editor());
}

// The value pending under a "room type|plan|date" key, or nullopt where the cell has no edit. This
// keeps an edit to 0 apart from no edit.
std::optional<double> editValue(RatesPage *page, const QString &key)
{
    const rates::RateEdit *e = page->edits().find(key);
    return e ? std::optional<double>(e->value) : std::nullopt;
}

WebButton *button(RatesPage *page, const QString &name)
{
    return control<WebButton>(page, name);
}

} // namespace

class RatesEditsTest : public QObject {
    Q_OBJECT

private slots:
    // Clears the notice left by the test before, which could otherwise satisfy a wait for the same
    // text too early.
    void init() { hideSnack(); }

    void typedValuesBecomeEdits_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("typed");
        // A negative number can stand for "no edit" because none of the typed texts yields one.
        QTest::addColumn<double>("edit"); // -1: no edit
        // Availability compares with the stored number where there is one.
        QTest::newRow("stored number typed") << QByteArray("availability") << 1 << u"3"_s << -1.0;
        // The number typed equals the 4 free rooms, yet it is an edit, because the stored number
        // is 3.
        QTest::newRow("free rooms typed") << QByteArray("availability") << 1 << u"4"_s << 4.0;
        // With nothing stored the comparison falls back to the value in the grid, which is 0 as
        // typed.
        QTest::newRow("no stored number") << QByteArray("availability") << 2 << u"0"_s << -1.0;
        QTest::newRow("comma in a rate") << QByteArray("rates") << 1 << u"1,5"_s << 1.5;
        // Dots in groups of three are read as thousands, and the result differs from the 1800000
        // of that day.
        QTest::newRow("grouped rate") << QByteArray("rates") << 2 << u"1.250.000"_s << 1250000.0;
        // Whole-number items round instead of refusing a fraction: 1,5 becomes 2, against a server
        // value of 0.
        QTest::newRow("comma elsewhere") << QByteArray("min_nights") << 1 << u"1,5"_s << 2.0;
        QTest::newRow("letters refused") << QByteArray("min_nights") << 1 << u"x-"_s << -1.0;
        // The comparison is made on numbers, not texts: "2,0" is the 2 already there.
        QTest::newRow("server value") << QByteArray("min_nights") << 0 << u"2,0"_s << -1.0;
    }
    void typedValuesBecomeEdits()
    {
        QFETCH(QByteArray, item);
        QFETCH(int, day);
        QFETCH(QString, typed);
        QFETCH(double, edit);
        TestServer server;
        Desk desk(server);
        auto page = openOn(desk, server, item.constData());
        EditCell *editor = openEditor(page.get(), 0, day);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!page->grid()->editor());
        // Day 0 is 2026-12-01. The fixed zero in the text holds for single-digit dates, which is
        // enough for three days.
        const QString key = u"1|10|2026-12-0"_s + QString::number(day + 1);
        if (edit < 0)
            QCOMPARE(editValue(page.get(), key), std::nullopt);
        else
            QCOMPARE(editValue(page.get(), key), std::optional<double>(edit));
    }

    // The editor opens on the server's value; a click and click-away changes nothing for a
    // rate, while whole-number items keep their rounding.
    void editorOpensOnTheServerValue_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("text");
        // The fraction must survive in the text, or closing the editor untouched would turn
        // 1250000.5 into another rate.
        QTest::newRow("rate with decimals") << QByteArray("rates") << 0 << u"1250000.5"_s;
        // Opens on the 3 stored, not on the 4 free rooms.
        QTest::newRow("stored availability") << QByteArray("availability") << 1 << u"3"_s;
    }
    void editorOpensOnTheServerValue()
    {
        QFETCH(QByteArray, item);
        QFETCH(int, day);
        QFETCH(QString, text);
        TestServer server;
        Desk desk(server);
        auto page = openOn(desk, server, item.constData());
        EditCell *editor = openEditor(page.get(), 0, day);
        QVERIFY(editor);
        QCOMPARE(editor->text(), text);
        // The whole text is selected, which the type() helper relies on.
        QCOMPARE(editor->selectedText(), text);
        // Clicking another cell commits this one first.
        QTest::mouseClick(page->grid()->dayBlock(), Qt::LeftButton, {},
                          page->grid()->cellRect(0, 2).center());
        // From here on the editor is fetched from the grid again, as `editor` belonged to the cell
        // that the click has just closed.
        QTRY_VERIFY(page->grid()->editor() && page->grid()->editor()->hasFocus());
        QCOMPARE(page->edits().size(), 0);
        // An emptied editor only closes.
        page->grid()->editor()->clear();
        QTest::keyClick(page->grid()->editor(), Qt::Key_Return);
        QTRY_VERIFY(!page->grid()->editor());
        // An empty text does not count as 0; it leaves the cell as the server has it.
        QCOMPARE(page->edits().size(), 0);
    }

    // A rate of three decimals opens in a text that reads back as itself, not as thousands.
    void rateWithThreeDecimalsOpensAsItself_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("text");
        // Written as 12.125 the dot would be read as a thousands mark and give 12125. The extra
        // zero makes four decimals, which cannot be a group of three.
        QTest::newRow("12.125") << 0 << u"12.1250"_s;
        QTest::newRow("99.875") << 1 << u"99.8750"_s;
        // Needs no extra zero; this text already reads back as 0.125.
        QTest::newRow("0.125") << 2 << u"0.125"_s;
    }
    void rateWithThreeDecimalsOpensAsItself()
    {
        QFETCH(int, day);
        QFETCH(QString, text);
        TestServer server;
        Desk desk(server);
        const json::object rates = answer("rates", days(QDate(2026, 12, 1), 3),
                                          {{.rt = 1, .rp = 10, .values = {12.125, 99.875, 0.125}}});
        auto page = openOn(desk, server, "rates", {u"pms.rates.manage"_s}, rates);
        EditCell *editor = openEditor(page.get(), 0, day);
        QVERIFY(editor);
        QCOMPARE(editor->text(), text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!page->grid()->editor());
        // Return commits the untouched text, so an edit here would show that it was read back as
        // another number.
        QCOMPARE(page->edits().size(), 0);
    }

    void toggleFlippedBackLosesItsEdit()
    {
        TestServer server;
        Desk desk(server);
        auto page = openOn(desk, server, "stop_sell");
        RatesGrid *grid = page->grid();
        // A toggle opens no editor. The click changes the value at once, from 0 to 1, and the
        // check follows without a wait.
        QTest::mouseClick(grid->dayBlock(), Qt::LeftButton, {}, grid->cellRect(0, 1).center());
        QCOMPARE(editValue(page.get(), u"1|10|2026-12-02"_s), std::optional<double>(1));
        QCOMPARE(button(page.get(), u"ratesSave"_s)->label(), u"Lưu thay đổi (1)"_s);
        QTest::mouseClick(grid->dayBlock(), Qt::LeftButton, {}, grid->cellRect(0, 1).center());
        // The second click returns to the server's 0, and the edit is removed, not kept with the
        // value 0. Otherwise the page would count and send a change that is none.
        QCOMPARE(page->edits().size(), 0);
        QCOMPARE(button(page.get(), u"ratesSave"_s)->label(), u"Lưu thay đổi"_s);
        QVERIFY(!button(page.get(), u"ratesSave"_s)->isEnabled());
        QVERIFY(!button(page.get(), u"ratesClear"_s)->isEnabled());
        QTest::mouseClick(grid->dayBlock(), Qt::LeftButton, {}, grid->cellRect(0, 0).center());
        // The first day holds 2, which counts as set, so one click makes it 0 and that is a real
        // edit.
        QCOMPARE(editValue(page.get(), u"1|10|2026-12-01"_s), std::optional<double>(0));
        pressButton(button(page.get(), u"ratesClear"_s), u"clear"_s);
        QCOMPARE(page->edits().size(), 0);
    }

    // Both cases save the same two cells; has_dirty in the answer decides whether the notice also
    // mentions the channel.
    void saveSendsTheEditsInOrder_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("notice");
        QTest::newRow("marked for the channel")
            << true
            << u"Đã lưu 2 ô. Đã đánh dấu chờ đồng bộ lên kênh — bấm \"Đẩy lên kênh\" để gửi."_s;
        QTest::newRow("nothing to push") << false << u"Đã lưu 2 ô."_s;
    }
    void saveSendsTheEditsInOrder()
    {
        QFETCH(bool, dirty);
        QFETCH(QString, notice);
        TestServer server;
        Desk desk(server);
        auto page = openOn(desk, server, "rates");
        server.on("POST", gridPath,
                  Reply::ok(json::object{{"saved", 2}, {"skipped", 0}, {"has_dirty", dirty}}));
        // The later day is typed first, so that the order of typing and the order of dates differ.
        type(page.get(), 0, 2, u"2.000.000"_s);
        type(page.get(), 0, 0, u"990000"_s);
        pressButton(button(page.get(), u"ratesSave"_s), u"save"_s);
        QTRY_COMPARE(noticeText(), notice);
        const auto saves = server.requestsTo("POST", gridPath);
        QCOMPARE(saves.size(), 1);
        // The cells go out in the order they were typed, 3 December before 1 December. The body is
        // compared as text, so the order of the keys counts as well, and rates are sent with a
        // decimal point: 2000000.0.
        QCOMPARE(
            saves.at(0).bodyText(),
            uR"({"cells":[{"room_type_id":1,"rate_plan_id":10,"date":"2026-12-03","field":"rates","value":2000000.0},)"
            uR"({"room_type_id":1,"rate_plan_id":10,"date":"2026-12-01","field":"rates","value":990000.0}]})"_s);
        // The opening, the chip and the reload after the save make three loads.
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 3);
        QCOMPARE(page->edits().size(), 0);
    }

    void wholeNumberItemsAreSentAsIntegers()
    {
        TestServer server;
        Desk desk(server);
        auto page = openOn(desk, server, "availability");
        server.on("POST", gridPath, Reply::ok(json::object{{"saved", 1}}));
        // Typed into the second line, room type 2 with plan 20. 7,4 rounds to 7 and must be sent
        // as 7, not as 7.0 like a rate.
        type(page.get(), 1, 0, u"7,4"_s);
        pressButton(button(page.get(), u"ratesSave"_s), u"save"_s);
        QTRY_COMPARE(server.requestsTo("POST", gridPath).size(), 1);
        QCOMPARE(
            server.requestsTo("POST", gridPath).at(0).bodyText(),
            uR"({"cells":[{"room_type_id":2,"rate_plan_id":20,"date":"2026-12-01","field":"availability","value":7}]})"_s);
    }

    // A refusal keeps every edit and loads nothing. After an answer that was lost or cannot be
    // read the grid is loaded again: a sent cell it shows with the value sent is saved, every
    // other stays pending.
    void failedSaveKeepsWhatTheServerLacks_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("reloads");
        // What the reloaded grid shows in the first cell: 2 is the value from before the save, 3
        // the value that was sent.
        QTest::addColumn<double>("firstCellAfter");
        QTest::addColumn<QStringList>("kept");
        const QStringList both{u"1|10|2026-12-01"_s, u"1|10|2026-12-02"_s};
        const QString maybe = u"Thay đổi có thể đã được lưu."_s;
        // A refusal is a clear answer, so the page shows the server's own text and does not load
        // again.
        QTest::newRow("refused") << Reply::fail(u"Ngày đã khóa"_s) << u"Ngày đã khóa"_s << false
                                 << 2.0 << both;
        // A "success" that does not say what it saved is no save.
        QTest::newRow("success without a count")
            << Reply::ok(json::object{{"has_dirty", true}}) << maybe << true << 2.0 << both;
        QTest::newRow("success of another shape")
            << Reply::ok(json::array{1, 2}) << maybe << true << 2.0 << both;
        const QStringList second{u"1|10|2026-12-02"_s};
        // This case and the next get the same lost answer. They differ in what the reload shows,
        // and this alone decides which edits stay.
        QTest::newRow("dropped, nothing saved")
            << Reply::ok().dropBeforeAnswer() << maybe << true << 2.0 << both;
        QTest::newRow("dropped, the first cell saved")
            << Reply::ok().dropBeforeAnswer() << maybe << true << 3.0 << second;
        QTest::newRow("unreadable, the first cell saved")
            << Reply::raw("<html><body>502 Bad Gateway</body></html>", "text/html") << maybe << true
            << 3.0 << second;
    }
    void failedSaveKeepsWhatTheServerLacks()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, notice);
        QFETCH(bool, reloads);
        QFETCH(double, firstCellAfter);
        QFETCH(QStringList, kept);
        TestServer server;
        Desk desk(server);
        // nullopt leaves the first min_nights grid at 2, 0, 1; the grid given last answers the
        // reload. Its second cell is still 0, so the 4 typed there is never found saved.
        auto page = openOn(desk, server, "min_nights", {u"pms.rates.manage"_s}, std::nullopt,
                           answer("min_nights", days(QDate(2026, 12, 1), 3),
                                  {{.rt = 1, .rp = 10, .values = {firstCellAfter, 0, 1}}}));
        server.on("POST", gridPath, reply);
        type(page.get(), 0, 0, u"3"_s);
        type(page.get(), 0, 1, u"4"_s);
        pressButton(button(page.get(), u"ratesSave"_s), u"save"_s);
        // Looks for a part of the text, since the notice may say more than the column holds.
        QTRY_VERIFY(noticeText().contains(notice));
        QVERIFY(noticeIsError());
        // The save button is disabled while a save runs and when nothing is pending. Its return
        // shows that the attempt is over and that edits remain.
        QTRY_VERIFY(button(page.get(), u"ratesSave"_s)->isEnabled());
        // Opening the page and choosing the chip account for two loads; a third is the reload.
        QCOMPARE(server.requestsTo("GET", gridPath).size(), reloads ? 3 : 2);
        QCOMPARE(page->edits().keys(), kept);
        // The page does not repeat the save by itself, even when the answer was lost.
        QCOMPARE(server.requestsTo("POST", gridPath).size(), 1);
    }

    // Only what was sent, with the value sent, leaves the pending edits: after a save that
    // answered, and after one whose answer was lost once the server saved both cells.
    void editsTypedDuringASaveAreKept_data()
    {
        QTest::addColumn<Reply>("reply");
        // held() keeps the answer back until release(), which leaves the save running while the
        // test types on.
        QTest::newRow("answered") << Reply::ok(json::object{{"saved", 2}}).held();
        QTest::newRow("answer lost") << Reply::ok().held().dropBeforeAnswer();
    }
    void editsTypedDuringASaveAreKept()
    {
        QFETCH(Reply, reply);
        TestServer server;
        Desk desk(server);
        // The reload shows 3 and 4, the two values that were sent, so the server has saved both.
        auto page = openOn(desk, server, "min_nights", {u"pms.rates.manage"_s}, std::nullopt,
                           answer("min_nights", days(QDate(2026, 12, 1), 3),
                                  {{.rt = 1, .rp = 10, .values = {3, 4, 1}}}));
        server.on("POST", gridPath, reply);
        type(page.get(), 0, 0, u"3"_s);
        type(page.get(), 0, 1, u"4"_s);
        pressButton(button(page.get(), u"ratesSave"_s), u"save"_s);
        // Waits until the request has reached the server; typing earlier could slip the new values
        // into the save itself.
        QTRY_COMPARE(server.heldAnswers(), 1);
        QCOMPARE(button(page.get(), u"ratesSave"_s)->label(), u"Đang lưu…"_s);
        QVERIFY(!button(page.get(), u"ratesSave"_s)->isEnabled());
        type(page.get(), 0, 1, u"6"_s); // changed while the save runs
        type(page.get(), 0, 2, u"5"_s); // new while the save runs
        // Confirms that the save was still unanswered after the typing, without which the test
        // would prove nothing.
        QCOMPARE(server.heldAnswers(), 1);
        server.release();
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 3);
        // Once the reload has answered, the button is back.
        QTRY_VERIFY(button(page.get(), u"ratesSave"_s)->isEnabled());
        // The first cell was sent as 3 and is still 3, so it is dropped. The second was sent as 4
        // but is 6 by now, and the third was not sent, so both stay.
        QCOMPARE(page->edits().keys(),
                 (QList<QString>{u"1|10|2026-12-02"_s, u"1|10|2026-12-03"_s}));
        QCOMPARE(editValue(page.get(), u"1|10|2026-12-02"_s), std::optional<double>(6));
    }

    void pushWithEditsIsRefusedBeforeAnyQuestion()
    {
        TestServer server;
        Desk desk(server);
        auto page = openOn(desk, server, "min_nights");
        // Nothing has been typed yet, so the 3 counts what waits for the channel and not the
        // page's own edits.
        QCOMPARE(button(page.get(), u"ratesPush"_s)->label(), u"Đẩy lên kênh (3)"_s);
        type(page.get(), 0, 0, u"3"_s);
        pressButton(button(page.get(), u"ratesPush"_s), u"push"_s);
        QTRY_COMPARE(noticeText(), u"Lưu các thay đổi trước khi đẩy lên kênh."_s);
        // The refusal comes before the confirmation dialog, so the user is not asked about a push
        // that cannot happen.
        QVERIFY(!question());
        QCOMPARE(server.requestsTo("POST", pushPath).size(), 0);
    }

    void pushReloadsAfterSuccessAndFailure_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("notice");
        QTest::newRow("pushed") << false << u"Đã gửi 12 thay đổi."_s;
        QTest::newRow("refused") << true << u"Kênh không phản hồi"_s;
    }
    void pushReloadsAfterSuccessAndFailure()
    {
        QFETCH(bool, fails);
        QFETCH(QString, notice);
        TestServer server;
        Desk desk(server);
        auto page = openOn(desk, server, "availability");
        server.on("POST", pushPath,
                  fails ? Reply::fail(u"Kênh không phản hồi"_s, 502)
                        : Reply::ok(json::object{{"message", "Đã gửi 12 thay đổi."}}));
        pressButton(button(page.get(), u"ratesPush"_s), u"push"_s);
        ConfirmDialog *dialog = nullptr;
        // The press does not send anything yet; the page asks first, and the dialog is awaited as
        // it may appear a moment later.
        QTRY_VERIFY((dialog = question()));
        pressButton(dialog->findChild<QAbstractButton *>(u"confirmYes"_s), u"yes"_s);
        QTRY_COMPARE(noticeText(), notice);
        QCOMPARE(noticeIsError(), fails);
        // Availability needs no chip, so the opening is one load and the reload the second. It
        // comes after a refusal too, in which case the error notice is shown as well.
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        QCOMPARE(server.requestsTo("POST", pushPath).at(0).bodyText(), u"{}"_s);
    }

    void withoutPermissionCellsAreInert()
    {
        TestServer server;
        Desk desk(server);
        auto page = openOn(desk, server, "availability", {});
        // The bulk bar is left out for a user who may just look, and the hint names the right that
        // is missing.
        QVERIFY(!control<QWidget>(page.get(), u"ratesBulkBar"_s));
        QCOMPARE(
            control<QLabel>(page.get(), u"ratesHint"_s)->text(),
            u"Bạn chỉ có quyền xem giá. Sửa giá, tình trạng phòng và ràng buộc cần quyền quản lý giá."_s);
        QVERIFY(!page->grid()->editable());
        QTest::mouseClick(page->grid()->dayBlock(), Qt::LeftButton, {},
                          page->grid()->cellRect(0, 0).center());
        QVERIFY(!page->grid()->editor());
    }

    // While a load runs the old grid stays under the progress mark and no cell is editable;
    // a channel-less hotel shows the grey text instead of the push button.
    void duringALoadNoCellIsEditable()
    {
        TestServer server;
        Desk desk(server);
        // Both replies are registered before the page opens, since opening starts the first load.
        // The second is held so that the test can look at the page in the middle of changing
        // months.
        server.on("GET", gridPath, Reply::ok(grid("availability")));
        server.on("GET", gridPath,
                  Reply::ok(answer("availability", days(QDate(2027, 1, 1), 31), {}, false)).held());
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 3);
        pressButton(control(page.get(), u"ratesNextMonth"_s), u"next"_s);
        QTRY_COMPARE(server.heldAnswers(), 1);
        QTRY_VERIFY(control<QWidget>(page.get(), u"ratesLoadingMark"_s));
        // Still the three days of December, not the 31 of the month being loaded.
        QCOMPARE(page->grid()->columnCount(), 3);
        QVERIFY(!page->grid()->editable());
        QTest::mouseClick(page->grid()->dayBlock(), Qt::LeftButton, {},
                          page->grid()->cellRect(0, 0).center());
        QVERIFY(!page->grid()->editor());
        server.release();
        // The second answer was built without a channel, so the push button gives way to the text
        // once it has arrived.
        QTRY_VERIFY(control<QLabel>(page.get(), u"ratesNoChannel"_s));
        QVERIFY(!control<QWidget>(page.get(), u"ratesPush"_s));
        QVERIFY(!control<QWidget>(page.get(), u"ratesLoadingMark"_s));
    }
};

// Starts a full QApplication, which the widgets, clicks and keys of these tests need.
QTEST_MAIN(RatesEditsTest)
#include "rates_edits_test.moc"
