/*
 * Runs the CRM reports page in a test window against a scripted server and checks what it asks for
 * and what it shows. Each page test registers its replies, opens the window, then presses chips,
 * the reload button or the year selector and waits for the widgets to follow. Replies added for
 * the same path are used in the order they were added, so a test scripts the first load and later
 * ones separately. A held reply stays back until release(), which lets a test look at the page
 * between request and answer. The bar height rows call the drawing code directly, with no page or
 * server.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/records/crm_progress_bar.h"
#include "modules/crm/reports/crm_reports_page.h"
#include "modules/crm/reports/report_parts.h"
#include "support/client_wait.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kReports = u"/api/v1/crm/reports/"_s;
// Read once at program start, so each expected year in these tests is counted from the same base.
const int kThisYear = localToday().year();

// The default overview answer. month_expenses is text on purpose, and two figures carry fractions
// to show rounding. max_monthly is 100 while T2 has a revenue of 200, so one bar goes past the
// maximum and must be capped.
json::object overviewData(json::value profit = 1500)
{
    return {
        {"total_revenue", 2845000000.4},
        {"month_expenses", "75000000.5"},
        {"net_profit", std::move(profit)},
        {"outstanding", 186000000},
        {"monthly", json::array{json::object{{"label", "T1"}, {"revenue", 50}, {"expenses", 0}},
                                json::object{{"label", "T2"}, {"revenue", 200}, {"expenses", 25}}}},
        {"max_monthly", 100}};
}

// The maximum is passed apart from the months because the page takes it from the answer and does
// not work it out from the rows.
json::object revenueData(json::array months, json::value max = 100)
{
    return {{"months", std::move(months)}, {"max", std::move(max)}};
}

json::object month(const char *label, json::value count, json::value paid, json::value unpaid,
                   json::value total)
{
    return {{"label", label},
            {"count", std::move(count)},
            {"paid", std::move(paid)},
            {"unpaid", std::move(unpaid)},
            {"total", std::move(total)}};
}

// The window the page tests share. page is null until open() has run, and the lookups below search
// under it, so call open() before using them. asked() reads only the server's record.
struct ReportsWindow : CrmWindow {
    ReportsWindow() { hideSnack(); }
    // Register the replies before this call, because the page sends its overview request as soon
    // as it opens.
    void open()
    {
        // The layout belongs to the window, so adding the page makes the window its parent and
        // owner. Nothing here deletes the page.
        auto *layout = new QVBoxLayout(&window);
        page = new CrmReportsPage(u"admin/crm/reports"_s, repo);
        layout->addWidget(page);
        // Waits with the event loop running until the chips are built. A failed check returns from
        // the lambda alone, so the failure is recorded but the test goes on after open().
        [this] { QTRY_VERIFY(chip(u"Tổng quan"_s)); }();
    }
    // Gives the recorded GET requests for one report in the order they were sent, so at(1) is the
    // second request and last() the newest.
    QList<RecordedRequest> asked(const QString &what) const
    {
        return server.requestsTo("GET", kReports + what);
    }
    // Chips share one object name, so the text on them tells them apart. Returns null when no
    // shown chip has the label, which is what open() waits on.
    QAbstractButton *chip(const QString &label) const
    {
        for (QAbstractButton *c : shown(page, u"reportChip"_s))
            if (c->text() == label)
                return c;
        return nullptr;
    }
    void pick(const QString &label) const { pressButton(chip(label), label); }
    QStringList texts(const QString &name) const { return visibleTexts(page, name); }
    // findChildren also returns hidden widgets, such as those of a tab that is not on screen, so
    // only a visible one counts. Null means that nothing with this name is shown at the moment.
    template<typename W = QWidget>
    W *shownChild(const QString &name) const
    {
        for (W *w : page->findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    bool spinning() const { return shownChild(u"loadingSpinner"_s) != nullptr; }
    // Null on a tab without a year selector and while a reload rebuilds it. Wait for it with
    // QTRY_VERIFY before using the pointer, and fetch it again after a reload.
    QComboBox *years() const { return shownChild<QComboBox>(u"reportYear"_s); }
    // The year the selector shows; empty while a reload rebuilds it.
    QString yearShown() const { return years() ? years()->currentText() : QString(); }

    // Owned by the window through its layout.
    CrmReportsPage *page = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. Tests that need a page build their own ReportsWindow, so no replies or
// page state carry over from one to the next.
class CrmReportsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheOverview();
    void switchingShowsKeptDataAndAsksAgain();
    void yearChoiceEmptiesBothYearlyTabs();
    void olderYearNeverReplacesNewer();
    void revenueTableSums_data();
    void revenueTableSums();
    void barHeights_data();
    void barHeights();
    void netProfitColour_data();
    void netProfitColour();
    void expenseCategories();
    void clientsAndProjects();
    void failedLoadKeepsHeaderAndChips();
    void hiddenTabFailureLeavesShownTab();
};

// The page starts on the overview with this year set, shows a spinner until the answer comes, and
// needs a single request for it.
void CrmReportsPageTest::opensOnTheOverview()
{
    ReportsWindow f;
    // Held, because an answer given at once could replace the spinner before the test sees it.
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()).held());
    // Answers the reload at the end of the test.
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()));
    f.open();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.spinning());
    f.server.release();
    QVERIFY(f.chip(u"Tổng quan"_s)->isChecked());
    QCOMPARE(f.page->year(), kThisYear);
    // Figures are rounded to whole numbers, whether they come as a number or as text: 2845000000.4
    // becomes 2845000000 and "75000000.5" becomes 75000001.
    QTRY_COMPARE(f.texts(u"metricValue"_s),
                 (QStringList{u"2845000000"_s, u"75000001"_s, u"1500"_s, u"186000000"_s}));
    QCOMPARE(f.texts(u"metricLabel"_s),
             (QStringList{u"Doanh thu"_s, u"Chi phí (tháng)"_s, u"Lợi nhuận ròng"_s, u"Còn nợ"_s}));
    QCOMPARE(f.texts(u"reportLegendText"_s), (QStringList{u"Doanh thu"_s, u"Chi phí"_s}));
    QCOMPARE(f.server.requests().size(), 1);
    // The chip already chosen sends nothing: the next request is the reload's.
    f.pick(u"Tổng quan"_s);
    pressButton(CrmWindow::shown(f.page, u"reloadButton"_s).value(0), u"reloadButton"_s);
    QTRY_COMPARE(f.server.requests().size(), 2);
    // Both requests went to the overview, so neither opening nor reloading touched another report.
    QCOMPARE(f.asked(u"overview"_s).size(), 2);
}

// Going back to a tab shows its last answer at once and still asks the server for a newer one.
void CrmReportsPageTest::switchingShowsKeptDataAndAsksAgain()
{
    ReportsWindow f;
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()));
    // The request sent on coming back to the overview. Holding it proves that what is on screen
    // then is the kept data.
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()).held());
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()));
    f.server.on("GET", kReports + u"clients"_s, Reply::ok(json::array()));
    f.open();
    // The first answer must have arrived before the tab is left, or there would be nothing to
    // keep.
    QTRY_VERIFY(f.shownChild(u"reportOverview"_s));
    f.pick(u"Khách hàng"_s);
    QTRY_VERIFY(f.shownChild(u"reportClients"_s));
    f.pick(u"Tổng quan"_s);
    // From the kept answer, before the server answers again.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.shownChild(u"reportOverview"_s));
    // A spinner here would mean that the kept data had been thrown away while the new answer was
    // on its way.
    QVERIFY(!f.spinning());
    QCOMPARE(f.asked(u"overview"_s).size(), 2);
    f.server.release();
    // The reload button asks for the tab shown.
    pressButton(CrmWindow::shown(f.page, u"reloadButton"_s).value(0), u"reloadButton"_s);
    QTRY_COMPARE(f.asked(u"overview"_s).size(), 3);
    // Still the one request from the visit, so reloading the overview left the clients report
    // alone.
    QCOMPARE(f.asked(u"clients"_s).size(), 1);
}

// The year is shared by the revenue and expenses tabs. Choosing another one reloads the tab shown
// and drops the data of the other, which belongs to the old year.
void CrmReportsPageTest::yearChoiceEmptiesBothYearlyTabs()
{
    ReportsWindow f;
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()));
    f.server.on("GET", kReports + u"revenue"_s, Reply::ok(revenueData(json::array())));
    f.server.on("GET", kReports + u"expenses"_s,
                Reply::ok(json::object{{"categories", json::array()}}));
    // The second expenses answer is held so that the emptied tab can be seen before it fills
    // again.
    f.server.on("GET", kReports + u"expenses"_s,
                Reply::ok(json::object{{"categories", json::array()}}).held());
    f.open();
    // Expenses is visited first so that it has data to lose when the year changes on the revenue
    // tab.
    f.pick(u"Chi phí"_s);
    QTRY_VERIFY(f.years());
    f.pick(u"Doanh thu"_s);
    QTRY_VERIFY(f.years());
    QStringList listed;
    // The selector offers four years, newest first. If this year were 2030, it would list 2030,
    // 2029, 2028 and 2027.
    for (int i = 0; i < f.years()->count(); ++i)
        listed << f.years()->itemText(i);
    QCOMPARE(listed, (QStringList{QString::number(kThisYear), QString::number(kThisYear - 1),
                                  QString::number(kThisYear - 2), QString::number(kThisYear - 3)}));
    QCOMPARE(f.asked(u"revenue"_s).last().queryValue(u"year"_s), QString::number(kThisYear));

    chooseText(f.years(), u"reportYear"_s, QString::number(kThisYear - 2));
    QTRY_COMPARE(f.asked(u"revenue"_s).size(), 2);
    QCOMPARE(f.asked(u"revenue"_s).last().queryValue(u"year"_s), QString::number(kThisYear - 2));
    QCOMPARE(f.asked(u"expenses"_s).size(), 1); // only the tab shown reloads
    QCOMPARE(f.page->year(), kThisYear - 2);
    QTRY_COMPARE(f.yearShown(), QString::number(kThisYear - 2));

    // The other yearly tab was emptied: a spinner, and the year chosen.
    f.pick(u"Chi phí"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Unlike a plain return to a tab, which shows the kept data, this one must wait: the kept
    // expenses were those of another year.
    QVERIFY(f.spinning());
    QCOMPARE(f.asked(u"expenses"_s).size(), 2);
    f.server.release();
    QCOMPARE(f.asked(u"expenses"_s).last().queryValue(u"year"_s), QString::number(kThisYear - 2));
    QTRY_VERIFY(f.years());
}

// Answers can arrive in another order than their requests. The label of the first bar tells which
// of the three answers is on screen.
void CrmReportsPageTest::olderYearNeverReplacesNewer()
{
    ReportsWindow f;
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()));
    const json::array first{month("cũ", 1, 1, 0, 1)};
    const json::array late{month("năm trước", 1, 1, 0, 1)};
    const json::array fresh{month("mới", 1, 1, 0, 1)};
    f.server.on("GET", kReports + u"revenue"_s, Reply::ok(revenueData(first)));
    // The reload's answer, for this year. It is held until the answer for the newer choice has
    // been shown.
    f.server.on("GET", kReports + u"revenue"_s, Reply::ok(revenueData(late)).held());
    f.server.on("GET", kReports + u"revenue"_s, Reply::ok(revenueData(fresh)));
    f.open();
    f.pick(u"Doanh thu"_s);
    // Gives an empty text while the bars are missing or have no month, so the waits below can poll
    // it safely through a rebuild.
    auto label = [&f] {
        auto *bars = f.shownChild<CrmReportBars>(u"reportBars"_s);
        return bars && bars->count() ? bars->label(0) : QString();
    };
    QTRY_COMPARE(label(), u"cũ"_s);
    // A reload keeps the year on screen, so another year is chosen while this year's answer is
    // still on its way.
    pressButton(CrmWindow::shown(f.page, u"reloadButton"_s).value(0), u"reloadButton"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // The selector must still be there with the reload unanswered, or no other year could be
    // chosen at this point.
    QVERIFY(f.years());
    chooseText(f.years(), u"reportYear"_s, QString::number(kThisYear - 3));
    QTRY_COMPARE(f.asked(u"revenue"_s).size(), 3);
    // Request 1 is the reload, for this year, and request 2 is the choice made after it. Request 0
    // was the first load.
    QCOMPARE(f.asked(u"revenue"_s).at(1).queryValue(u"year"_s), QString::number(kThisYear));
    QCOMPARE(f.asked(u"revenue"_s).at(2).queryValue(u"year"_s), QString::number(kThisYear - 3));
    QTRY_COMPARE(label(), u"mới"_s);
    // The late answer comes and is dropped.
    f.server.release();
    // Waits until no answer is outstanding. Without this the next check could pass simply because
    // the late answer had not been handled yet.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(label(), u"mới"_s);
    QTRY_COMPARE(f.yearShown(), QString::number(kThisYear - 3));
}

// The rows column counts the sum row too, so a year of two months has 3 rows and an empty year has
// 1.
void CrmReportsPageTest::revenueTableSums_data()
{
    QTest::addColumn<QByteArray>("months");
    QTest::addColumn<QStringList>("sumRow");
    QTest::addColumn<int>("rows");
    // Values are added first and rounded last: 100.4 + 100.4 = 200.8 gives 201, though each row
    // shows 100. Likewise 0.4 + 0.4 gives 1, and 120 + 80.6 gives 201. The count "3" sent as text
    // still adds up to 5.
    QTest::newRow("unrounded sums")
        << QByteArray(R"([{"label":"T1","count":2,"paid":100.4,"unpaid":0.4,"total":120},
                          {"label":"T2","count":"3","paid":"100.4","unpaid":0.4,"total":80.6}])")
        << QStringList{u"Tổng cộng"_s, u"5"_s, u"201"_s, u"1"_s, u"201"_s} << 3;
    // Paid and unpaid make 20, but the column must show the 5 that the server sent.
    QTest::newRow("total is the server's, not paid plus unpaid")
        << QByteArray(R"([{"label":"T1","count":1,"paid":10,"unpaid":10,"total":5}])")
        << QStringList{u"Tổng cộng"_s, u"1"_s, u"10"_s, u"10"_s, u"5"_s} << 2;
    QTest::newRow("empty year") << QByteArray("[]")
                                << QStringList{u"Tổng cộng"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s} << 1;
    // Text that is no number, a null and the missing unpaid field all count as 0, and the month
    // keeps its row.
    QTest::newRow("unreadable values")
        << QByteArray(R"([{"label":"T1","count":"x","paid":"y","total":null}])")
        << QStringList{u"Tổng cộng"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s} << 2;
}

void CrmReportsPageTest::revenueTableSums()
{
    QFETCH(QByteArray, months);
    QFETCH(QStringList, sumRow);
    QFETCH(int, rows);
    ReportsWindow f;
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()));
    // Text that does not parse turns into an empty list.
    const json::value parsed = parseJson(months).value_or(json::array());
    f.server.on("GET", kReports + u"revenue"_s, Reply::ok(revenueData(parsed.as_array())));
    f.open();
    f.pick(u"Doanh thu"_s);
    WebTable *table = nullptr;
    // The macro repeats the expression until it is true, so table is set on the pass that finds
    // the visible table. The extra parentheses mark the assignment as intended.
    QTRY_VERIFY((table = visibleTable(f.page, u"revenueTable"_s)));
    QCOMPARE(table->rowCount(), rows);
    QStringList last;
    for (int c = 0; c < 5; ++c)
        last << table->cellText(rows - 1, c);
    QCOMPARE(last, sumRow);
    auto *bars = f.shownChild<CrmReportBars>(u"reportBars"_s);
    // One group of bars for each month. The sum row is in the table alone.
    QCOMPARE(bars->count(), rows - 1);
    QCOMPARE(bars->height(), 140);
    // Only the row with the unrounded sums has three rows. Each cell is rounded by itself: 100.4
    // shows 100 in both months and 80.6 shows 81.
    if (rows == 3) {
        QCOMPARE(table->cellText(0, 2), u"100"_s);
        QCOMPARE(table->cellText(1, 2), u"100"_s);
        QCOMPARE(table->cellText(1, 4), u"81"_s);
    }
}

// Heights stay between 1 and 100. A value of 250 against a maximum of 100 is cut to 100, and a
// value or maximum of 0 or less gives 1, so a bar never vanishes and nothing is divided by zero.
void CrmReportsPageTest::barHeights_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("height");
    QTest::newRow("zero shows 1") << 0.0 << 100.0 << 1.0;
    QTest::newRow("half") << 50.0 << 100.0 << 50.0;
    QTest::newRow("over the maximum") << 250.0 << 100.0 << 100.0;
    QTest::newRow("negative") << -5.0 << 100.0 << 1.0;
    QTest::newRow("maximum 0") << 40.0 << 0.0 << 1.0;
    QTest::newRow("maximum below 0") << 40.0 << -3.0 << 1.0;
}

void CrmReportsPageTest::barHeights()
{
    QFETCH(double, value);
    QFETCH(double, max);
    QFETCH(double, height);
    QCOMPARE(crmReportBarHeight(value, max), height);
    // With one series the bar reads "total" from the month.
    CrmReportBars one({json::object{{"label", "T1"}, {"total", value}}}, max);
    QCOMPARE(one.heights(0), QList<double>{height});
    // The last argument turns on two series, read from "revenue" and "expenses". The expenses of 0
    // give the second bar its lowest height of 1.
    CrmReportBars two({json::object{{"label", "T1"}, {"revenue", value}, {"expenses", 0}}}, max,
                      true);
    QCOMPARE(two.heights(0), (QList<double>{height, 1.0}));
}

// The rows sit on both sides of the border: a profit of 0 still counts as green, and -1 is the
// first whole number shown in red.
void CrmReportsPageTest::netProfitColour_data()
{
    QTest::addColumn<int>("profit");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("zero is green") << 0 << QColor(0x28A745);
    QTest::newRow("below zero is red") << -1 << QColor(0xDC3545);
}

void CrmReportsPageTest::netProfitColour()
{
    QFETCH(int, profit);
    QFETCH(QColor, colour);
    ReportsWindow f;
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData(profit)));
    f.open();
    QTRY_COMPARE(f.texts(u"metricValue"_s).size(), 4);
    QLabel *value = nullptr;
    // The four metric values share one object name, so the label is found by its text. Neither 0
    // nor -1 equals another figure in overviewData(), which keeps the match unique.
    for (QLabel *l : f.page->findChildren<QLabel *>(u"metricValue"_s))
        if (l->text() == QString::number(profit))
            value = l;
    QVERIFY(value);
    QCOMPARE(value->palette().color(QPalette::WindowText), colour);
    // Two series in the overview, heights from the server's maximum.
    auto *bars = f.shownChild<CrmReportBars>(u"reportBars"_s);
    // T1 has a revenue of 50 and expenses of 0, so its heights are 50 and the lowest, 1. T2's
    // revenue of 200 is cut to 100, and its expenses of 25 stay 25.
    QCOMPARE(bars->heights(0), (QList<double>{50.0, 1.0}));
    QCOMPARE(bars->heights(1), (QList<double>{100.0, 25.0}));
}

// Three answers in turn: full data, a category maximum of 0, and no categories. Each reload moves
// on to the next.
void CrmReportsPageTest::expenseCategories()
{
    ReportsWindow f;
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()));
    f.server.on(
        "GET", kReports + u"expenses"_s,
        Reply::ok(json::object{
            {"grand_total", 1500.5},
            {"categories", json::array{json::object{{"category", "Lương"}, {"total", 1000}},
                                       json::object{{"category", "Marketing"}, {"total", 250.5}}}},
            {"max_category", 1000},
            {"months", json::array{json::object{{"label", "T1"}, {"total", 10}}}},
            {"max_monthly", 0}}));
    f.server.on("GET", kReports + u"expenses"_s,
                Reply::ok(json::object{
                    {"categories", json::array{json::object{{"category", "Lương"}, {"total", 5}}}},
                    {"max_category", 0}}));
    f.server.on("GET", kReports + u"expenses"_s,
                Reply::ok(json::object{{"categories", json::array()}}));
    f.open();
    f.pick(u"Chi phí"_s);
    // The total is the server's grand_total of 1500.5, rounded up. The two categories alone would
    // make 1250.5.
    QTRY_COMPARE(f.texts(u"expensesGrandTotal"_s), QStringList{u"Tổng chi phí: 1501"_s});
    QCOMPARE(f.texts(u"expenseCategoryTotal"_s), (QStringList{u"1000"_s, u"251"_s}));
    QList<double> shares;
    for (CrmProgressBar *b : f.page->findChildren<CrmProgressBar *>(u"expenseCategoryBar"_s))
        if (b->isVisible())
            shares << b->share();
    // The share is the category's total over max_category and is not rounded: 250.5 / 1000 =
    // 0.2505, although the text beside it shows 251.
    QCOMPARE(shares, (QList<double>{1.0, 0.2505}));
    // A monthly maximum of 0 draws 1-pixel bars.
    QCOMPARE(f.shownChild<CrmReportBars>(u"reportBars"_s)->heights(0), QList<double>{1.0});

    // A category maximum of 0: empty bars, nothing divided by zero.
    pressButton(CrmWindow::shown(f.page, u"reloadButton"_s).value(0), u"reloadButton"_s);
    QTRY_COMPARE(f.texts(u"expenseCategoryTotal"_s), QStringList{u"5"_s});
    for (CrmProgressBar *b : f.page->findChildren<CrmProgressBar *>(u"expenseCategoryBar"_s))
        if (b->isVisible())
            QCOMPARE(b->share(), 0.0);

    pressButton(CrmWindow::shown(f.page, u"reloadButton"_s).value(0), u"reloadButton"_s);
    QTRY_COMPARE(f.texts(u"noCategoriesText"_s), QStringList{u"Không có dữ liệu"_s});
    // This answer has no grand_total, and a missing figure shows as 0.
    QCOMPARE(f.texts(u"expensesGrandTotal"_s), QStringList{u"Tổng chi phí: 0"_s});
}

void CrmReportsPageTest::clientsAndProjects()
{
    ReportsWindow f;
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()));
    // An empty company name must show as a dash, a count sent as text must still be read, and
    // 18400000.5 must round up to 18400001.
    f.server.on("GET", kReports + u"clients"_s,
                Reply::ok(json::array{json::object{{"client_name", "Nguyễn Văn Hùng"},
                                                   {"company_name", ""},
                                                   {"invoice_count", "2"},
                                                   {"total_revenue", 18400000.5}}}));
    f.server.on("GET", kReports + u"clients"_s, Reply::ok(json::array()));
    // The first project has a progress above 100. The second has only a name and a status, so its
    // other cells show what stands in for missing fields.
    f.server.on(
        "GET", kReports + u"projects"_s,
        Reply::ok(json::object{
            {"projects", json::array{json::object{{"name", "Website"},
                                                  {"client_name", "Biển Xanh"},
                                                  {"status", "on_hold"},
                                                  {"progress", 150},
                                                  {"deadline", "2027-01-01"},
                                                  {"completed_tasks", 3},
                                                  {"total_tasks", 8}},
                                     json::object{{"name", "OTA"}, {"status", "archived"}}}}}));
    f.open();
    f.pick(u"Khách hàng"_s);
    WebTable *clients = nullptr;
    QTRY_VERIFY((clients = visibleTable(f.page, u"clientsTable"_s)));
    QCOMPARE(clients->cellText(0, 1), u"-"_s);
    QCOMPARE(clients->cellText(0, 2), u"2"_s);
    QCOMPARE(clients->cellText(0, 3), u"18400001"_s);

    f.pick(u"Dự án"_s);
    WebTable *projects = nullptr;
    QTRY_VERIFY((projects = visibleTable(f.page, u"projectsReportTable"_s)));
    QCOMPARE(projects->rowCount(), 2);
    QCOMPARE(projects->cellText(0, 2), u"Tạm dừng"_s);
    QCOMPARE(projects->cellText(0, 5), u"3 / 8"_s);
    QCOMPARE(projects->cellText(1, 1), u"-"_s);
    // A status the page has no wording for is shown as the server sent it, while on_hold above has
    // its own text.
    QCOMPARE(projects->cellText(1, 2), u"archived"_s);
    QCOMPARE(projects->cellText(1, 4), u"-"_s);
    QCOMPARE(projects->cellText(1, 5), u"0 / 0"_s);
    // The progress column holds a widget, not text. The cast gives null if the cell holds anything
    // else, so both are checked before use.
    auto *full = qobject_cast<CrmProgressBar *>(projects->cellWidget(0, 3));
    auto *none = qobject_cast<CrmProgressBar *>(projects->cellWidget(1, 3));
    QVERIFY(full && none);
    // A progress of 150 is capped at a full bar, and the missing one counts as 0.
    QCOMPARE(full->share(), 1.0);
    QCOMPARE(none->share(), 0.0);
    QCOMPARE(full->width(), 100);

    // An empty client list: the heading row alone.
    f.pick(u"Khách hàng"_s);
    QTRY_COMPARE(f.asked(u"clients"_s).size(), 2);
    // The kept answer with its one client may still be on screen, so the wait is for a table
    // without rows and not just for a visible table.
    QTRY_VERIFY((clients = visibleTable(f.page, u"clientsTable"_s)) && clients->rowCount() == 0);
}

// A failed load puts the server's message in place of the report and leaves the chips working, so
// the user can move to another tab or come back and try again.
void CrmReportsPageTest::failedLoadKeepsHeaderAndChips()
{
    ReportsWindow f;
    f.server.on("GET", kReports + u"overview"_s, Reply::fail(u"Lỗi báo cáo"_s, 500));
    f.server.on("GET", kReports + u"overview"_s, Reply::ok(overviewData()));
    f.server.on("GET", kReports + u"projects"_s, Reply::ok(json::object()));
    f.open();
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Lỗi báo cáo"_s});
    QVERIFY(f.chip(u"Dự án"_s)->isEnabled());
    // Another tab clears the message at once.
    f.pick(u"Dự án"_s);
    // Checked without waiting: the message must go with the press itself, before the projects
    // answer arrives.
    QVERIFY(f.texts(u"errorText"_s).isEmpty());
    QTRY_VERIFY(visibleTable(f.page, u"projectsReportTable"_s));
    f.pick(u"Tổng quan"_s);
    // Coming back asks again and gets the second reply, whose four figures take the place of the
    // failure.
    QTRY_COMPARE(f.texts(u"metricValue"_s).size(), 4);
    QVERIFY(f.texts(u"errorText"_s).isEmpty());
}

// A tab left while it loads: its late failure leaves the tab on screen as it is.
void CrmReportsPageTest::hiddenTabFailureLeavesShownTab()
{
    ReportsWindow f;
    // Held so that the failure arrives after the user has moved to a tab that loaded well.
    f.server.on("GET", kReports + u"overview"_s, Reply::fail(u"Lỗi báo cáo"_s, 500).held());
    f.server.on("GET", kReports + u"projects"_s, Reply::ok(json::object()));
    f.open();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.pick(u"Dự án"_s);
    QTRY_VERIFY(visibleTable(f.page, u"projectsReportTable"_s));
    // The failure of the tab left comes last.
    f.server.release();
    // The failure must have been handled before the checks below, or they would prove nothing.
    QTRY_VERIFY(noAnswerOut(f.api));
    // The failed report is not asked for again while its tab is hidden.
    QCOMPARE(f.asked(u"overview"_s).size(), 1);
    QVERIFY(f.texts(u"errorText"_s).isEmpty());
    QVERIFY(visibleTable(f.page, u"projectsReportTable"_s));
}

// Creates a QApplication, which the widgets need. The moc include below is there because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(CrmReportsPageTest)
#include "crm_reports_page_test.moc"
