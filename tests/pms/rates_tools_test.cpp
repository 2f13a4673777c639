// Bulk edits and the recalculation of availability on the rates page against the test server:
// which cells an apply touches and with what value, the operators on rates, apply and save,
// and the recalculation's preview and write.

#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "modules/pms/rates/rates_bulk.h"
#include "rates_test_grid.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ratestest;

namespace {

// Both routes take POST requests; the grid is read with GET and saved with POST on gridPath, so
// request counts on the three paths stay separate.
const QString pushPath = u"/api/v1/pms/rates/push"_s;
const QString recalcPath = u"/api/v1/pms/rates/recalculate"_s;

// A week from Tuesday 1 December 2026 to Monday 7 December.
json::object week(const char *item, QList<Row> rows, bool channel = true)
{
    // The seven dates become columns 0 to 6, and the tests name days by that offset: 0 is Tuesday
    // the 1st, 4 is Saturday, 5 is Sunday and 6 is Monday the 7th.
    return answer(item, days(QDate(2026, 12, 1), 7), rows, channel);
}

json::object availabilityWeek()
{
    // In the first row `stored` departs from `values` on two days: 3 against 4 on day 1, and null
    // on day 2. A recalculation is compared with the stored number, so these gaps matter there.
    // The second row gives no `stored` list.
    return week("availability", {{.rt = 1,
                                  .rp = 10,
                                  .values = {5, 4, 4, 4, 4, 4, 4},
                                  .stored = {5, 3, nullptr, 4, 4, 4, 4}},
                                 {.rt = 2, .rp = 20, .values = {2, 2, 2, 2, 2, 2, 2}}});
}

json::object ratesWeek()
{
    // The first three days each serve one case of the relative operators: 500 gives a round
    // result, 5 gives a half that must be rounded, and 0 is a base they must leave alone.
    return week("rates", {{.rt = 1, .rp = 10, .values = {500, 5, 0, 1000, 1000, 1000, 1000}}});
}

void press(QWidget *page, const QString &name)
{
    // The button is looked up afresh on each try, so one that appears or becomes enabled only
    // after a load is still found. A press therefore also serves as a wait for the page to accept
    // it.
    QAbstractButton *b = nullptr;
    QTRY_VERIFY2((b = control(page, name)) && b->isEnabled(), qPrintable(name));
    pressButton(b, name);
}

std::unique_ptr<RatesPage> openRates(Desk &desk, TestServer &server)
{
    // Answers to the same method and path are handed out in the order they are set, so the
    // availability grid must be given before the rates grid. Both must be in place before the page
    // opens, because opening sends the first GET.
    server.on("GET", gridPath, Reply::ok(availabilityWeek()));
    server.on("GET", gridPath, Reply::ok(ratesWeek()));
    auto page = desk.open();
    // The QTRY macros contain a plain `return;`, which does not compile in a function that returns
    // a pointer. Wrapping each one in a lambda called on the spot gives that return a void
    // function to leave.
    [&] { QTRY_COMPARE(page->grid()->columnCount(), 7); }();
    press(page.get(), u"ratesItem_rates"_s);
    [&] { QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2); }();
    // Both items have seven columns, so the column count cannot tell that the rates have replaced
    // the availability. The second request followed by an editable grid is what shows it.
    [&] { QTRY_VERIFY(page->grid()->editable()); }();
    return page;
}

// Real key presses go through the field's input filter, which setText would bypass; the tests on
// refused letters depend on this. Selecting the whole text and pressing Backspace first removes
// what an earlier call typed.
void typeValue(RatesPage *page, const QString &text)
{
    QLineEdit *edit = nullptr;
    QTRY_VERIFY((edit = control<QLineEdit>(page, u"ratesBulkValue"_s)));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// An absent edit comes back as nullopt, which keeps it apart from a pending edit whose value is 0.
// `day` counts from 1 December, so day 4 looks up the key for 2026-12-05.
std::optional<double> editOf(RatesPage *page, qint64 rt, qint64 rp, int day)
{
    const rates::RateEdit *e =
        page->edits().find(rates::editKey(rt, rp, isoDate(QDate(2026, 12, 1).addDays(day))));
    return e ? std::optional<double>(e->value) : std::nullopt;
}

} // namespace

// Each test that needs a page builds its own server, desk and page in that order, so they are
// destroyed in reverse and the page goes before what it talks to. Grid answers are set before the
// page is opened.
class RatesToolsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and each data row. A notice left on screen would otherwise be
    // read by the next test, for example by the one that expects noticeText() to be empty.
    void cleanup() { hideSnack(); }

    void operatorsOnABase_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("result");
        QTest::newRow("pct up") << u"pct_up"_s << 500.0 << 10.0 << 550.0;
        // 150 percent off 500 would be -250; the result stops at 0, since a negative rate is not a
        // valid value.
        QTest::newRow("pct down past 100") << u"pct_down"_s << 500.0 << 150.0 << 0.0;
        // 5 less half is 2.5, which must give 3. Rounding halves to the even number would give 2,
        // so this row fixes the direction.
        QTest::newRow("pct down, half away from zero") << u"pct_down"_s << 5.0 << 50.0 << 3.0;
        // Amounts are rounded like percentages: 500.4 goes back to 500, so a step below half a
        // unit changes nothing.
        QTest::newRow("amount up") << u"amt_up"_s << 500.0 << 0.4 << 500.0;
        QTest::newRow("amount down past the base") << u"amt_down"_s << 500.0 << 900.0 << 0.0;
    }
    void operatorsOnABase()
    {
        QFETCH(QString, op);
        QFETCH(double, base);
        QFETCH(double, x);
        QFETCH(double, result);
        QCOMPARE(rates::relativeResult(op, base, x), result);
    }

    void readingTheValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("value"); // -1: refused
        // The comma is the decimal sign, so the text reads as 12.5. A number of nights has to be
        // whole and becomes 13, while the rate in the next row keeps its fraction.
        QTest::newRow("nights round up") << u"12,5"_s << u"min_nights"_s << u"set"_s << 13.0;
        QTest::newRow("rate keeps decimals") << u"12,5"_s << u"rates"_s << u"set"_s << 12.5;
        // For a rate the points group thousands, so two of them are fine here, though the last row
        // refuses the same shape for availability.
        QTest::newRow("rate as money") << u"1.500.000"_s << u"rates"_s << u"set"_s << 1500000.0;
        QTest::newRow("amount as money") << u"150.000"_s << u"rates"_s << u"amt_up"_s << 150000.0;
        // The operator matters as well as the item: on the same rates item an amount is read as
        // money, but a percentage is read as a plain decimal number.
        QTest::newRow("percent stays a decimal") << u"1,5"_s << u"rates"_s << u"pct_up"_s << 1.5;
        QTest::newRow("blank") << u"  "_s << u"rates"_s << u"set"_s << -1.0;
        QTest::newRow("two points") << u"1.2.3"_s << u"availability"_s << u"set"_s << -1.0;
    }
    void readingTheValue()
    {
        QFETCH(QString, text);
        QFETCH(QString, item);
        QFETCH(QString, op);
        QFETCH(double, value);
        const std::optional<double> read = rates::readBulkValue(text, item, op);
        // -1 can stand for a refusal because accepted values are never negative, so no successful
        // reading can be mistaken for it.
        QCOMPARE(read.value_or(-1), value);
    }

    // Only the chosen weekdays change, in every row.
    void setTouchesOnlyTheChosenWeekdays()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availabilityWeek()));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        // Weekdays are numbered from 0 for Sunday to 6 for Saturday, and they start out chosen.
        // Pressing a day toggles it, so pressing 1 to 5 leaves only the weekend.
        for (const int dow : {1, 2, 3, 4, 5})
            press(page.get(), u"ratesDay_"_s + QString::number(dow));
        QCOMPARE(page->bulkDays(), QSet<int>({0, 6}));
        typeValue(page.get(), u"3"_s);
        press(page.get(), u"ratesApply"_s);
        // Saturday 5 and Sunday 6 December in both rows; the other days untouched.
        QCOMPARE(page->edits().size(), 4);
        QCOMPARE(editOf(page.get(), 1, 10, 4), std::optional<double>(3));
        QCOMPARE(editOf(page.get(), 1, 10, 5), std::optional<double>(3));
        QCOMPARE(editOf(page.get(), 2, 20, 4), std::optional<double>(3));
        QCOMPARE(editOf(page.get(), 2, 20, 5), std::optional<double>(3));
        // A value equal to a cell's server value leaves no edit there but counts as handled.
        typeValue(page.get(), u"2"_s);
        // Sunday and Saturday are switched off by a second press before Monday is switched on.
        // Otherwise the next apply would also overwrite the four weekend edits with 2.
        for (const int dow : {0, 6})
            press(page.get(), u"ratesDay_"_s + QString::number(dow));
        press(page.get(), u"ratesDay_1"_s); // Monday 7 December only
        press(page.get(), u"ratesApply"_s);
        // The second row already holds 2 on Monday, so no edit is made there. The first row holds
        // 4, so it gets one.
        QCOMPARE(editOf(page.get(), 2, 20, 6), std::nullopt);
        QCOMPARE(editOf(page.get(), 1, 10, 6), std::optional<double>(2));
        QVERIFY(noticeText().isEmpty());
        // The count on the button covers pending cells from both applies: four weekend cells with
        // 3, plus the single Monday cell with 2.
        QCOMPARE(control<WebButton>(page.get(), u"ratesSave"_s)->label(), u"Lưu thay đổi (5)"_s);
    }

    void refusals()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availabilityWeek()));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        // Each character is one the field accepts, so the text gets in and the refusal has to come
        // from reading it at the moment of applying.
        typeValue(page.get(), u"1.2.3"_s);
        press(page.get(), u"ratesApply"_s);
        QCOMPARE(noticeText(), u"Nhập giá trị hợp lệ (số ≥ 0)."_s);
        QVERIFY(noticeIsError());
        QCOMPARE(page->edits().size(), 0);
        // The value is made valid first, so the second refusal can only come from the missing
        // weekdays. One press on each of the seven turns the whole week off.
        typeValue(page.get(), u"2"_s);
        for (const int dow : {0, 1, 2, 3, 4, 5, 6})
            press(page.get(), u"ratesDay_"_s + QString::number(dow));
        press(page.get(), u"ratesApply"_s);
        QCOMPARE(noticeText(), u"Chưa chọn thứ nào trong tuần."_s);
        QVERIFY(noticeIsError());
        QCOMPARE(page->edits().size(), 0);
        // The field takes only digits, points and commas; "Xóa" empties it.
        typeValue(page.get(), u"a-7"_s);
        // The minus sign is dropped along with the letter, so a negative number cannot be typed at
        // all.
        QCOMPARE(control<QLineEdit>(page.get(), u"ratesBulkValue"_s)->text(), u"7"_s);
        press(page.get(), u"ratesClear"_s);
        QCOMPARE(control<QLineEdit>(page.get(), u"ratesBulkValue"_s)->text(), QString());
        QTRY_VERIFY(!control(page.get(), u"ratesClear"_s)->isEnabled());
    }

    // Relative operators start from the pending value, else the server value, and leave a
    // base of 0 alone; a second apply compounds.
    void relativeOperatorsOnRates()
    {
        TestServer server;
        Desk desk(server);
        auto page = openRates(desk, server);
        chooseText(control<QComboBox>(page.get(), u"ratesBulkOp"_s), u"op"_s, u"+% Tăng %"_s);
        QTRY_COMPARE(page->bulkOperator(), u"pct_up"_s);
        typeValue(page.get(), u"10"_s);
        press(page.get(), u"ratesApply"_s);
        // 500 plus 10 percent is 550, and 1000 on day 3 becomes 1100. The zero on day 2 must leave
        // no edit at all, not an edit with the value 0.
        QCOMPARE(editOf(page.get(), 1, 10, 0), std::optional<double>(550));
        QCOMPARE(editOf(page.get(), 1, 10, 1), std::optional<double>(6)); // 5.5 rounds up
        QCOMPARE(editOf(page.get(), 1, 10, 2), std::nullopt);             // a base of 0
        QCOMPARE(editOf(page.get(), 1, 10, 3), std::optional<double>(1100));
        press(page.get(), u"ratesApply"_s);
        // The second apply starts from the pending 550 and gives 605; starting again from the
        // server's 500 would give 550 once more. In the same way 1100 becomes 1210.
        QCOMPARE(editOf(page.get(), 1, 10, 0), std::optional<double>(605));
        QCOMPARE(editOf(page.get(), 1, 10, 3), std::optional<double>(1210));

        // The label begins with the minus sign U+2212, not the keyboard hyphen, so it is written
        // as an escape to keep the two apart in the source.
        chooseText(control<QComboBox>(page.get(), u"ratesBulkOp"_s), u"op"_s,
                   u"\u2212 Giảm giá trị"_s);
        QTRY_COMPARE(page->bulkOperator(), u"amt_down"_s);
        typeValue(page.get(), u"1.000"_s); // an amount of money: one thousand
        press(page.get(), u"ratesApply"_s);
        // The bases are now the pending 605 and 1210. Taking off 1000 gives -395, held at 0, and
        // 210.
        QCOMPARE(editOf(page.get(), 1, 10, 0), std::optional<double>(0));
        QCOMPARE(editOf(page.get(), 1, 10, 3), std::optional<double>(210));

        chooseText(control<QComboBox>(page.get(), u"ratesBulkOp"_s), u"op"_s, u"="_s);
        QTRY_COMPARE(page->bulkOperator(), u"set"_s);
        typeValue(page.get(), u"1250000,5"_s);
        press(page.get(), u"ratesApply"_s);
        // `set` does not depend on the old value, so day 2 with its base of 0 takes the number
        // too. It also keeps the half that the relative operators would have rounded away.
        QCOMPARE(editOf(page.get(), 1, 10, 2), std::optional<double>(1250000.5));
    }

    void toggleItemsSetOnOrOff()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availabilityWeek()));
        // Holding this answer stops the load halfway, which gives the test time to look at the
        // page between the request and its reply.
        server.on(
            "GET", gridPath,
            Reply::ok(week("stop_sell", {{.rt = 1, .rp = 10, .values = {0, 1, 0, 1, 0, 1, 0}}}))
                .held());
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        press(page.get(), u"ratesItem_stop_sell"_s);
        // A held answer means the request has reached the server, so the checks that follow run
        // during the load and not before it has begun.
        QTRY_COMPARE(server.heldAnswers(), 1);
        QCOMPARE(server.requestsTo("GET", gridPath).size(), 2);
        // Nothing applies while the new item's grid is on its way.
        QVERIFY(page->isLoading());
        QVERIFY(!control(page.get(), u"ratesApply"_s)->isEnabled());
        server.release();
        QTRY_VERIFY(!page->isLoading());
        QTRY_VERIFY(control(page.get(), u"ratesBulkOff"_s));
        QVERIFY(!control<QLineEdit>(page.get(), u"ratesBulkValue"_s));
        press(page.get(), u"ratesBulkOff"_s);
        QTRY_VERIFY(control(page.get(), u"ratesBulkOff"_s)->isChecked());
        press(page.get(), u"ratesApply"_s);
        // Off writes 0, which differs from the server only on days 1, 3 and 5 where the value is
        // 1. That leaves three edits for seven chosen days.
        QCOMPARE(page->edits().size(), 3);
        QCOMPARE(editOf(page.get(), 1, 10, 1), std::optional<double>(0));
        press(page.get(), u"ratesBulkOn"_s);
        press(page.get(), u"ratesApply"_s);
        // On writes 1, which differs on days 0, 2, 4 and 6. The three earlier edits now equal the
        // server's 1 and disappear, so the count is 4 and not 7.
        QCOMPARE(page->edits().size(), 4);
        QCOMPARE(editOf(page.get(), 1, 10, 0), std::optional<double>(1));
    }

    // In range mode "Áp dụng & Lưu" saves at once and, with a channel, pushes: one notice.
    void applyAndSavePushesWithAChannel()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availabilityWeek()));
        // The second grid has one row only, so a save over the range covers exactly seven cells,
        // matching the count in the save's answer.
        server.on("GET", gridPath,
                  Reply::ok(week("availability",
                                 {{.rt = 1, .rp = 10, .values = {5, 4, 4, 4, 4, 4, 4}}})));
        server.on("POST", gridPath,
                  Reply::ok(json::object{{"saved", 7}, {"skipped", 0}, {"has_dirty", true}}));
        server.on("POST", pushPath, Reply::ok(json::object{{"message", "Đã đẩy 7 thay đổi."}}));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        typeValue(page.get(), u"abc"_s); // letters are not taken
        press(page.get(), u"ratesRangeTab"_s);
        // Going to range mode loads the grid again. Values are typed only after that load, so that
        // the apply works on the second grid.
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        QTRY_VERIFY(!page->isLoading() && control(page.get(), u"ratesApplySave"_s));
        QCOMPARE(control<QLineEdit>(page.get(), u"ratesBulkValue"_s)->text(), QString());
        typeValue(page.get(), u"6"_s);
        press(page.get(), u"ratesApplySave"_s);
        // The two sentences come from two answers: the count from the save and the message from
        // the push. They are joined into one notice once both have replied.
        QTRY_COMPARE(noticeText(), u"Đã lưu 7 ô. Đã đẩy 7 thay đổi."_s);
        const json::value body = *server.requestsTo("POST", gridPath).at(0).json;
        // The whole week is chosen by default, and 6 differs from each of the seven values, so no
        // cell is left out of the request.
        QCOMPARE(member(body, "cells").as_array().size(), std::size_t(7));
        // The third GET is the reload after saving; the first two came from opening the page and
        // from switching to range mode. No edits may be left pending by then.
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 3);
        QCOMPARE(page->edits().size(), 0);
    }

    void applyAndSaveWithoutAChannelOnlySaves()
    {
        TestServer server;
        server.on("GET", gridPath,
                  Reply::ok(week("availability",
                                 {{.rt = 1, .rp = 10, .values = {5, 4, 4, 4, 4, 4, 4}}}, false)));
        // This answer has neither `skipped` nor `has_dirty`, so the notice must come out right
        // with those members absent.
        server.on("POST", gridPath, Reply::ok(json::object{{"saved", 7}}));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        press(page.get(), u"ratesRangeTab"_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        QTRY_VERIFY(!page->isLoading());
        typeValue(page.get(), u"1"_s);
        press(page.get(), u"ratesApplySave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu 7 ô."_s);
        // The notice appears once the whole action is over, so a push would already have been
        // counted here.
        QCOMPARE(server.requestsTo("POST", pushPath).size(), 0);
    }

    // Month mode: a preview whose differences become edits; nothing is written.
    void recalculationPreviewBecomesEdits()
    {
        TestServer server;
        server.on("GET", gridPath,
                  Reply::ok(week("availability",
                                 {{.rt = 1,
                                   .rp = 10,
                                   .values = {5, 4, 4, 4, 4, 4, 4},
                                   .stored = {5, 3, nullptr, 4, 4, 4, 4}},
                                  {.rt = 1, .rp = 11, .values = {5, 4, 4, 4, 4, 4, 4}},
                                  {.rt = 2, .rp = 20, .values = {2, 2, 2, 2, 2, 2, 2}}})));
        // The entries mix forms on purpose: ids and availabilities come as numbers or as strings,
        // and 4.7 must be cut to 4, not rounded to 5. Type 9 has no row and 1 January lies outside
        // the week, so those two can reach no cell.
        json::array calculated{
            json::object{{"room_type_id", 1}, {"date", "2026-12-01"}, {"availability", 5}},
            json::object{{"room_type_id", "1"}, {"date", "2026-12-02"}, {"availability", 4.7}},
            json::object{{"room_type_id", 2}, {"date", "2026-12-03"}, {"availability", "1"}},
            json::object{{"room_type_id", 9}, {"date", "2026-12-03"}, {"availability", 1}},
            json::object{{"room_type_id", 2}, {"date", "2027-01-01"}, {"availability", 1}}};
        server.on("POST", recalcPath,
                  Reply::ok(json::object{{"calculated", calculated}, {"updated", 0}}).held());
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        // A pending edit that the computed value matches goes away.
        typeValue(page.get(), u"9"_s);
        // Only weekday 2 stays chosen, so the 9 goes into Tuesday 1 December, the day for which
        // the answer computes 5.
        for (const int dow : {0, 1, 3, 4, 5, 6})
            press(page.get(), u"ratesDay_"_s + QString::number(dow));
        press(page.get(), u"ratesApply"_s);
        QCOMPARE(editOf(page.get(), 1, 10, 0), std::optional<double>(9));
        press(page.get(), u"ratesRecalc"_s);
        QTRY_COMPARE(server.heldAnswers(), 1);
        QVERIFY(page->isLoading());
        QVERIFY(!control(page.get(), u"ratesRecalc"_s)->isEnabled());
        server.release();
        QTRY_VERIFY(!page->isLoading());
        // The five days count every entry in the answer, even those without a cell. The two
        // differing cells are type 1 on the 2nd, 4 against a stored 3, and type 2 on the 3rd, 1
        // against 2.
        QCOMPARE(noticeText(),
                 u"Đã tính 5 ngày, 2 ô khác số đang lưu. Xem lại rồi bấm \"Lưu thay đổi\"."_s);
        QCOMPARE(editOf(page.get(), 1, 10, 0), std::nullopt);
        // The grid shows 4 on this day already, yet an edit of 4 is kept because the stored number
        // is 3. Without it the stored number could not be brought up to date by saving.
        QCOMPARE(editOf(page.get(), 1, 10, 1), std::optional<double>(4));
        QCOMPARE(editOf(page.get(), 1, 11, 1), std::nullopt); // only the first row of a type
        QCOMPARE(editOf(page.get(), 2, 20, 2), std::optional<double>(1));
        // Type 1 has two rows but its id is sent once. The text is compared byte for byte, so the
        // order of the members counts as well.
        QCOMPARE(jsonText(*server.requestsTo("POST", recalcPath).at(0).json),
                 QByteArray(R"({"room_type_ids":[1,2],"date_from":"2026-12-01",)"
                            R"("date_to":"2026-12-07","preview":true,"mark_dirty":false})"));
        QCOMPARE(server.requestsTo("POST", gridPath).size(), 0);
    }

    void recalculationThatChangesNothing()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availabilityWeek()));
        // The row of type 2 has no stored list, so the computed 2 is compared with its value of 2
        // and nothing differs.
        server.on("POST", recalcPath,
                  Reply::ok(json::object{
                      {"calculated",
                       json::array{json::object{
                           {"room_type_id", 2}, {"date", "2026-12-01"}, {"availability", 2}}}}}));
        server.on("POST", recalcPath, Reply::fail(u"Đang khóa sổ"_s));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        press(page.get(), u"ratesRecalc"_s);
        QTRY_COMPARE(noticeText(), u"Đã tính: số lưu đã khớp booking, không có gì đổi."_s);
        QCOMPARE(page->edits().size(), 0);
        // The button is disabled while a calculation runs, so its return marks the first one as
        // finished before the second, which fails, is started.
        QTRY_VERIFY(control(page.get(), u"ratesRecalc"_s)->isEnabled());
        press(page.get(), u"ratesRecalc"_s);
        QTRY_COMPARE(noticeText(), u"Đang khóa sổ"_s);
        QVERIFY(noticeIsError());
        QTRY_VERIFY(!page->isLoading());
    }

    // Range mode: a question; no sends nothing; yes writes, marks dirty and reloads.
    void recalculationOverARangeWrites()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availabilityWeek()));
        server.on("POST", recalcPath,
                  Reply::ok(json::object{{"updated", 14}, {"message", "Đã ghi 14 ô."}}));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        press(page.get(), u"ratesRangeTab"_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        QTRY_VERIFY(!page->isLoading());
        press(page.get(), u"ratesRecalc"_s);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = question()));
        // The page already counts as loading while the question is open, so answering no has to
        // end that state as well as send nothing.
        QVERIFY(page->isLoading());
        bool named = false;
        // The label with the question has no object name to search by, so each label in the dialog
        // is compared with the full sentence, dates included.
        for (QLabel *l : q->findChildren<QLabel *>())
            named =
                named ||
                l->text() ==
                    u"Tính lại và GHI tình trạng phòng từ 2026-12-01 đến 2026-12-07 theo booking hiện có?"_s;
        QVERIFY(named);
        pressButton(q->findChild<QAbstractButton *>(u"confirmNo"_s), u"no"_s);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(server.requestsTo("POST", recalcPath).size(), 0);
        press(page.get(), u"ratesRecalc"_s);
        QTRY_VERIFY((q = question()));
        pressButton(q->findChild<QAbstractButton *>(u"confirmYes"_s), u"yes"_s);
        QTRY_COMPARE(noticeText(), u"Đã ghi 14 ô."_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 3);
        // Answering no sent nothing, so the first request on record belongs to the yes. Its two
        // flags are the reverse of those in month mode: not a preview, and marked dirty.
        QCOMPARE(jsonText(*server.requestsTo("POST", recalcPath).at(0).json),
                 QByteArray(R"({"room_type_ids":[1,2],"date_from":"2026-12-01",)"
                            R"("date_to":"2026-12-07","preview":false,"mark_dirty":true})"));
        QTRY_VERIFY(!page->isLoading());
    }

    // "Áp dụng & Lưu" whose value is refused saves nothing, also not the edits made before.
    void applyAndSaveWithARefusedValueSavesNothing()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availabilityWeek()));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        press(page.get(), u"ratesRangeTab"_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        QTRY_VERIFY(!page->isLoading());
        typeValue(page.get(), u"3"_s);
        press(page.get(), u"ratesApply"_s);
        // The number of pending edits is kept so that the end of the test can show that the
        // refused apply neither added nor removed any.
        const qsizetype pending = page->edits().size();
        QVERIFY(pending > 0);
        typeValue(page.get(), u"1.2.3"_s);
        press(page.get(), u"ratesApplySave"_s);
        QCOMPARE(noticeText(), u"Nhập giá trị hợp lệ (số ≥ 0)."_s);
        // A count of zero proves something only when no request can still be on its way, so the
        // client is left to settle first.
        QTRY_VERIFY(settledClient(desk.api));
        QCOMPARE(server.requestsTo("POST", gridPath).size(), 0);
        QCOMPARE(page->edits().size(), pending);
    }

    // A preview that answers once another item is shown belongs to no grid on screen: its
    // availability numbers never become pending rates. "Tính lại" is not offered again meanwhile.
    void recalculationPreviewAnsweringAfterAnotherItemIsDropped()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availabilityWeek()));
        server.on("GET", gridPath, Reply::ok(ratesWeek()));
        json::array calculated{
            json::object{{"room_type_id", 1}, {"date", "2026-12-02"}, {"availability", 1}},
            json::object{{"room_type_id", 1}, {"date", "2026-12-03"}, {"availability", 2}}};
        server.on("POST", recalcPath, Reply::ok(json::object{{"calculated", calculated}}).held());
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        press(page.get(), u"ratesRecalc"_s);
        QTRY_COMPARE(server.heldAnswers(), 1);
        QCOMPARE(server.requestsTo("POST", recalcPath).size(), 1);
        // The spy is created after the preview was sent and while it is held, so the first reply
        // it sees can only be the rates grid. The server's own count rises when a request arrives,
        // which is too early to say the page has its answer.
        QSignalSpy answered(desk.api.findChild<QNetworkAccessManager *>(),
                            &QNetworkAccessManager::finished);
        press(page.get(), u"ratesItem_rates"_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        // The rates have come while the preview still runs: "Tính lại" still waits for it.
        QTRY_COMPARE(answered.size(), 1);
        // Either state will do while rates are shown: the button may be gone, or present but
        // disabled.
        QVERIFY(!control(page.get(), u"ratesRecalc"_s) ||
                !control(page.get(), u"ratesRecalc"_s)->isEnabled());
        QCOMPARE(server.heldAnswers(), 1);
        server.release();
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->grid()->editable());
        // The rates grid has a row for type 1 and both dates lie in its week, so the late 1 and 2
        // would fit cells there. Only dropping the whole answer keeps the edits at 0.
        QCOMPARE(page->edits().size(), 0);
        QCOMPARE(control<WebButton>(page.get(), u"ratesSave"_s)->label(), u"Lưu thay đổi"_s);
        QCOMPARE(server.requestsTo("POST", recalcPath).size(), 1);
    }

    // While a push runs the saves are held, so nothing is sent beside it; once it and its
    // reload have answered, apply and save saves and pushes.
    void savesWaitForARunningPush()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availabilityWeek()));
        // The first push is held to keep it running; the second, sent by the later apply and save,
        // is answered at once.
        server.on("POST", pushPath,
                  Reply::ok(json::object{{"message", "Đã đẩy 3 thay đổi."}}).held());
        server.on("POST", pushPath, Reply::ok(json::object{{"message", "Đã đẩy 3 thay đổi."}}));
        server.on("POST", gridPath,
                  Reply::ok(json::object{{"saved", 14}, {"skipped", 0}, {"has_dirty", true}}));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 7);
        press(page.get(), u"ratesRangeTab"_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        QTRY_VERIFY(!page->isLoading());
        press(page.get(), u"ratesPush"_s);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = question()));
        pressButton(q->findChild<QAbstractButton *>(u"confirmYes"_s), u"yes"_s);
        QTRY_COMPARE(server.heldAnswers(), 1);
        QCOMPARE(server.requestsTo("POST", pushPath).size(), 1);
        // A value can be typed during the push and stays in the field for the save that follows.
        // Only sending is held back.
        typeValue(page.get(), u"4"_s);
        QVERIFY(!control(page.get(), u"ratesApplySave"_s)->isEnabled());
        server.release();
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 3);
        press(page.get(), u"ratesApplySave"_s);
        QTRY_COMPARE(server.requestsTo("POST", pushPath).size(), 2);
        // Exactly one save shows that none was queued while the push ran. The 14 in the notice is
        // the server's figure, not a count of edits: 4 equals several values of the first row, so
        // fewer cells are sent.
        QCOMPARE(server.requestsTo("POST", gridPath).size(), 1);
        QTRY_COMPARE(noticeText(), u"Đã lưu 14 ô. Đã đẩy 3 thay đổi."_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 4);
        QCOMPARE(page->edits().size(), 0);
    }
};

// Creates the application object and runs the slots. Because the class with Q_OBJECT lives in this
// source file, its generated moc code has to be included after it.
QTEST_MAIN(RatesToolsTest)
#include "rates_tools_test.moc"
