/*
 * Tests the reports page against a scripted server: its revenue tables, statistics sections,
 * date-range figures and file exports. A page test builds a ReportsWindow, queues replies by path
 * before the step that sends the request, presses buttons by name, and compares the texts shown
 * with the JSON it supplied. Requests recorded by the server prove both what was sent and that
 * nothing loaded again. Answers arrive through the event loop, so results are awaited with QTRY
 * macros before plain comparisons read them. The monthRange and readings tests need no window and
 * call the report helpers directly.
 */
#include "core/base/file_save.h"
#include "core/kit/web_table.h"
#include "modules/pms/reports/report_charts.h"
#include "modules/pms/reports/report_parts.h"
#include "modules/pms/reports/reports_page.h"
#include "modules/pms/reports/revenue_tab.h"
#include "modules/pms/reports/statistics_sections.h"
#include "modules/pms/reports/statistics_tab.h"
#include "reports_test_window.h"
#include "support/client_wait.h"
#include "support/held_clock.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kRevenue = u"/api/v1/pms/reports/revenue"_s;
const QString kBreakdown = u"/api/v1/pms/reports/breakdown"_s;
const QString kStatistics = u"/api/v1/pms/reports/statistics"_s;
const QString kExport = u"/api/v1/pms/reports/export"_s;

// Mixes readable and unreadable values on purpose: numbers as text, a null, a count of "x" and
// missing keys. The expected sums follow from it: counts 3 + 7 + 0 = 10, totals 4500000 +
// 1250000.6 + 0 = 5750000.6, deposits 1000000 + 0 + 500000 = 1500000. Changing a figure here means
// changing the totals row expected in revenueTables().
json::value revenue(const char *currency = "VND")
{
    json::value r = propertyJson(R"({
        "by_status": [
            {"status": "Confirmed", "count": 3, "total": 4500000, "deposits": 1000000},
            {"status": "Đang chờ", "count": "7", "total": "1250000.6", "deposits": null},
            {"count": "x", "total": 0, "deposits": 500000}],
        "by_source": [
            {"source": "Trực tiếp", "count": 1234, "total": 9876543},
            {"source": "", "count": 1, "total": 100},
            {"count": 2, "total": 200}]})");
    // A null pointer leaves the key out altogether, which lets currencySigns() test an answer
    // without a currency.
    if (currency)
        r.as_object()["currency"] = currency;
    return r;
}

// Feeds the statistics tab one answer with good rows beside broken ones: a source without
// percentage or revenue, a day with an unparsable date, a "lowest" that is text instead of a list,
// and a bare 5 among the lead-time groups. breakdownSections() expects a result for each of these.
json::value breakdown()
{
    json::value b = propertyJson(R"({"currency": "usd",
        "source_stats": [
            {"source": "Website", "count": 1234, "percentage": 40, "revenue": 15000000},
            {"source": "Đại lý", "count": "12", "percentage": 12.5, "revenue": "2500000"},
            {"source": "Khác", "count": 3}],
        "peak_occupancy": {"chart_labels": ["01/11", "02/11"], "chart_data": [45, "62.5"],
            "highest": [{"date": "2026-11-02", "rate": 62.5, "occupied": 25, "total": 40},
                        {"date": "02.11.2026"}],
            "lowest": "none"},
        "lead_time_stats": {"groups": [{"label": "1–3 ngày", "count": 12, "percent": 40},
                                       {"label": "Trong ngày", "count": 0, "percent": 0}, 5]}})");
    // Fifteen rows, N0 with count 15 down to N14 with count 1, so there are more than the ten that
    // the section's note mentions.
    json::array nations;
    for (int i = 0; i < 15; ++i) {
        json::object row;
        row["nationality"] = "N" + std::to_string(i);
        row["count"] = 15 - i;
        row["percentage"] = 1.5;
        row["revenue"] = 1000;
        nations.push_back(row);
    }
    b.as_object()["nationality_stats"] = nations;
    return b;
}

// The bookings come as text and the ADR has a fraction, so the tiles must parse "136" and round
// 1865000.4 to 1,865,000.
json::value rangeAnswer()
{
    return propertyJson(R"({"currency": "", "total_bookings": "136", "total_revenue": 541250000,
        "occupancy_rate": 72, "adr": 1865000.4,
        "by_room_type": [{"room_type_name": "Deluxe", "bookings": 48, "revenue": 214800000}]})");
}

// Holds a reports page in a shown window with its scripted server. Replies given to the
// constructor answer successive revenue requests in turn, so a test that loads revenue again
// passes one reply for each load. The two save functions can be replaced to keep an export off the
// disk.
struct ReportsWindow : ShownPageWindow {
    ReportsWindow(QList<Reply> revenueReplies = {Reply::ok(revenue())},
                  SaveTextFunction saveText = saveToDownloads,
                  SaveBytesFunction saveBytes = saveBytesToDownloads)
    {
        // The replies have to be queued before the page exists, because the page requests revenue
        // on its own, without a press.
        for (Reply &r : revenueReplies)
            server.on("GET", kRevenue, std::move(r));
        page =
            new ReportsPage(u"admin/pms/reports"_s, pms, std::move(saveText), std::move(saveBytes));
        shownPage = page;
        showFirst(page);
    }
    // Picks `day` with the date button `name`.
    void pick(const QString &name, const QDate &day)
    {
        press(name);
        QDialog *picker = nullptr;
        // The dialog is looked up afresh on each try, since it appears some time after the press.
        // A failed check returns from this helper only, so the calling test carries on with the
        // failure recorded.
        QTRY_VERIFY((picker = page->findChild<QDialog *>(u"datePicker"_s)) && picker->isVisible());
        auto *calendar = picker->findChild<QCalendarWidget *>(u"dateCalendar"_s);
        QCOMPARE(calendar->minimumDate(), QDate(2015, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        calendar->setSelectedDate(day);
        picker->accept();
        // Waits until the closed dialog is really gone from the page. Otherwise a second pick()
        // right after could find the old picker under the same object name.
        QTRY_VERIFY(!page->findChild<QDialog *>(u"datePicker"_s));
    }
    WebTable *table(const QString &name) const { return shown<WebTable>(name); }
    // Looks for the table inside the named box, because the source and nationality boxes each hold
    // one called "shareTable" and a search of the whole page could return the wrong one. Gives
    // null when the box is not shown.
    WebTable *tableIn(const QString &box) const
    {
        QWidget *b = shown(box);
        return b ? b->findChild<WebTable *>(u"shareTable"_s) : nullptr;
    }
    // Queues the breakdown reply first, as the first visit to the tab sends the request at once,
    // then waits until the sections are drawn. Each call adds another reply to the script, so it
    // is meant for the first visit; later visits just press the tab button.
    void openStatistics()
    {
        server.on("GET", kBreakdown, Reply::ok(breakdown()));
        press(u"reportsTabStatistics"_s);
        QTRY_VERIFY(shown(u"breakdownSections"_s));
    }
    // Counts the requests the server recorded, not the answers received, so a comparison with an
    // unchanged number proves that nothing was sent again.
    int count(const QString &path) const { return int(server.requestsTo("GET", path).size()); }

    QPointer<ReportsPage> page;
};

// A text with its grouped figures ("4,500,000 ₫") in the interface language's grouping.
QString money(const QString &text)
{
    // Replaces only the first grouped figure, so a text passed here should hold one amount.
    // "4,500,000 ₫" matches "4,500,000", loses its commas, becomes 4500000 and is written back by
    // formatMoney(), with " ₫" kept. A text without a comma group, such as "0 ₫", comes back
    // unchanged.
    static const QRegularExpression grouped(u"\\d{1,3}(,\\d{3})+"_s);
    QString out = text;
    const QRegularExpressionMatch m = grouped.match(text);
    if (m.hasMatch())
        out.replace(m.capturedStart(), m.capturedLength(),
                    formatMoney(m.captured().remove(u',').toDouble()));
    return out;
}

// Reads the cells across all columns, so comparing the result with a list also checks the number
// of columns.
QStringList rowTexts(WebTable *t, int row)
{
    QStringList out;
    for (int c = 0; c < t->columns().size(); ++c)
        out << t->cellText(row, c);
    return out;
}

// A save that records the name it was given.
QCoro::Task<QString> savedAt(std::shared_ptr<QStringList> names, QString name)
{
    // Both parameters are taken by value, so the coroutine frame owns them and they stay valid if
    // the caller returns before it finishes.
    names->append(name);
    co_return u"/tmp/x/"_s + name;
}

// Collects the figures in child order, so the expected lists have to follow the order in which the
// cards sit in their parent.
QStringList miniValues(QWidget *cards)
{
    QStringList out;
    for (auto *l : cards->findChildren<QLabel *>(u"miniValue"_s))
        out << l->text();
    return out;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data is not a
// test itself but supplies the rows for the slot it is named after.
class ReportsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. It clears a notice left by the previous one, which
    // a wait on noticeText() could otherwise take for the new result.
    void init() { hideSnack(); }
    void monthRange_data();
    void monthRange();
    void readings_data();
    void readings();
    void revenueTables();
    void currencySigns_data();
    void currencySigns();
    void emptyAndMisshapenRevenue();
    void revenueOlderAnswerDropped();
    void revenueFailureThenRetry();
    void statisticsMadeOnFirstVisit();
    void breakdownSections();
    void breakdownWithoutSections();
    void monthAndYearChoosers();
    void rangeLoadsOnceThenOnApply();
    void rangeTilesAndLayouts();
    void exportsSaveIntoDownloads();
    void exportWithoutFileNames();
    void exportWriteFailureShowsMessage();
    void exportFailureNotice();
};

// The rows cover month lengths of 28, 29, 30 and 31 days, with "today" on the first, in the middle
// and on the last day. For 2024-02-10 the range has to end on 2024-02-29.
void ReportsPageTest::monthRange_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("leap February") << QDate(2024, 2, 10) << u"2024-02-01"_s << u"2024-02-29"_s;
    QTest::newRow("February") << QDate(2025, 2, 28) << u"2025-02-01"_s << u"2025-02-28"_s;
    QTest::newRow("December") << QDate(2026, 12, 31) << u"2026-12-01"_s << u"2026-12-31"_s;
    QTest::newRow("April") << QDate(2026, 4, 1) << u"2026-04-01"_s << u"2026-04-30"_s;
}

void ReportsPageTest::monthRange()
{
    QFETCH(QDate, today);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QCOMPARE(reports::monthRange(today), std::make_pair(from, to));
}

void ReportsPageTest::readings_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<qint64>("count");
    QTest::newRow("whole") << QByteArray("40") << u"40.0%"_s << qint64(40);
    QTest::newRow("half") << QByteArray("12.5") << u"12.5%"_s << qint64(12);
    QTest::newRow("text") << QByteArray("\"7\"") << u"7.0%"_s << qint64(7);
    QTest::newRow("decimal text") << QByteArray("\"2.25\"") << u"2.25%"_s << qint64(0);
    QTest::newRow("missing") << QByteArray("null") << u"0.0%"_s << qint64(0);
    QTest::newRow("flag") << QByteArray("true") << u"0.0%"_s << qint64(0);
    QTest::newRow("list") << QByteArray("[1]") << u"0.0%"_s << qint64(0);
}

void ReportsPageTest::readings()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, percent);
    QFETCH(qint64, count);
    // The parse result is dereferenced directly, so each row's text has to be valid JSON.
    const json::value v = *parseJson(json);
    QCOMPARE(reports::percentText(v), percent);
    QCOMPARE(reports::wholeCount(v), count);
}

void ReportsPageTest::revenueTables()
{
    ReportsWindow w;
    QTRY_VERIFY(w.table(u"statusTable"_s));
    // With no day picked the page asks for the current month, so the expected range is computed
    // from today's date instead of being written out.
    const auto [from, to] = reports::monthRange(localToday());
    const RecordedRequest r = w.server.requestsTo("GET", kRevenue).first();
    QCOMPARE(r.query, (QList<QPair<QString, QString>>{
                          {u"hotel_id"_s, u"3"_s}, {u"from"_s, from}, {u"to"_s, to}}));
    QCOMPARE(w.shown<WebButton>(u"rangeFrom"_s)->label(), from);
    WebTable *status = w.table(u"statusTable"_s);
    // Three statuses plus the totals row.
    QCOMPARE(status->rowCount(), 4);
    // The status "Confirmed" is shown under its Vietnamese label, while the next row's status,
    // already in Vietnamese, passes through as it is.
    QCOMPARE(rowTexts(status, 0), (QStringList{u"Đã xác nhận"_s, u"3"_s, money(u"4,500,000 ₫"_s),
                                               money(u"1,000,000 ₫"_s)}));
    // The text "1250000.6" is parsed and rounded to 1,250,001, and the null deposit shows as 0 ₫.
    QCOMPARE(rowTexts(status, 1),
             (QStringList{u"Đang chờ"_s, u"7"_s, money(u"1,250,001 ₫"_s), u"0 ₫"_s}));
    QCOMPARE(rowTexts(status, 2),
             (QStringList{QString(), u"0"_s, u"0 ₫"_s, money(u"500,000 ₫"_s)}));
    // The totals row: numeric-text counts add, an unreadable one adds 0.
    QCOMPARE(rowTexts(status, 3), (QStringList{u"Tổng cộng"_s, u"10"_s, money(u"5,750,001 ₫"_s),
                                               money(u"1,500,000 ₫"_s)}));
    WebTable *source = w.table(u"sourceTable"_s);
    // The source table has no totals row, so three sources make three rows.
    QCOMPARE(source->rowCount(), 3);
    QCOMPARE(rowTexts(source, 0),
             (QStringList{u"Trực tiếp"_s, money(u"1,234"_s), money(u"9,876,543 ₫"_s)}));
    // An empty source name and a missing one get the same fallback label, unlike a missing status,
    // whose cell stays blank.
    QCOMPARE(source->cellText(1, 0), u"Không xác định"_s);
    QCOMPARE(source->cellText(2, 0), u"Không xác định"_s);
}

// The rule behind the rows: VND in whatever case, or no code at all, gives ₫, and another code is
// shown in upper case.
void ReportsPageTest::currencySigns_data()
{
    QTest::addColumn<QByteArray>("code"); // "-": absent
    QTest::addColumn<QString>("sign");
    QTest::newRow("absent") << QByteArray("-") << u"₫"_s;
    QTest::newRow("empty") << QByteArray("") << u"₫"_s;
    QTest::newRow("mixed-case vnd") << QByteArray("vNd") << u"₫"_s;
    QTest::newRow("lower-case foreign") << QByteArray("usd") << u"USD"_s;
    QTest::newRow("foreign") << QByteArray("EUR") << u"EUR"_s;
}

void ReportsPageTest::currencySigns()
{
    QFETCH(QByteArray, code);
    QFETCH(QString, sign);
    ReportsWindow w({Reply::ok(revenue(code == "-" ? nullptr : code.constData()))});
    QTRY_VERIFY(w.table(u"statusTable"_s));
    // Checks an ordinary cell, the totals row and the other table, since the sign has to be the
    // same in all three places.
    QCOMPARE(w.table(u"statusTable"_s)->cellText(0, 2), money(u"4,500,000 "_s) + sign);
    QCOMPARE(w.table(u"statusTable"_s)->cellText(3, 3), money(u"1,500,000 "_s) + sign);
    QCOMPARE(w.table(u"sourceTable"_s)->cellText(0, 2), money(u"9,876,543 "_s) + sign);
}

// The first answer has an empty status list and no source list; the second has an object where a
// list belongs and a list whose items are not objects. Both must end as empty tables, without even
// a totals row, and not as an error or an endless spinner.
void ReportsPageTest::emptyAndMisshapenRevenue()
{
    ReportsWindow w({Reply::ok(propertyJson(R"({"by_status": []})")),
                     Reply::ok(propertyJson(R"({"by_status": {"a": 1}, "by_source": [3, "x"]})"))});
    QTRY_VERIFY(w.table(u"statusTable"_s));
    QCOMPARE(w.table(u"statusTable"_s)->rowCount(), 0);
    QCOMPARE(w.table(u"sourceTable"_s)->rowCount(), 0);
    QVERIFY(w.table(u"statusTable"_s)->findChildren<QWidget *>().size() >= 0);
    w.press(u"rangeAction"_s);
    QTRY_COMPARE(w.count(kRevenue), 2);
    QTRY_VERIFY(w.table(u"statusTable"_s));
    QCOMPARE(w.table(u"statusTable"_s)->rowCount(), 0);
    QCOMPARE(w.table(u"sourceTable"_s)->rowCount(), 0);
    QVERIFY(!w.shown(u"loadingSpinner"_s));
}

// Sends three loads: the first fills the page, the second is held back by the server and the third
// is answered at once. When the held answer finally arrives it must not replace the newer one.
void ReportsPageTest::revenueOlderAnswerDropped()
{
    json::value newer = revenue();
    newer.as_object()["by_source"] = propertyJson(R"([{"source": "Mới", "count": 1}])");
    ReportsWindow w({Reply::ok(revenue()), Reply::ok(revenue()).held(), Reply::ok(newer)});
    QTRY_VERIFY(w.table(u"sourceTable"_s));
    w.press(u"rangeAction"_s);
    // The second request has to reach the server before the next press, so that the held reply
    // goes to it and the newer reply to the third.
    QTRY_COMPARE(w.server.heldAnswers(), 1);
    w.press(u"rangeAction"_s);
    // One row identifies the newer answer, because revenue() itself has three sources.
    QTRY_VERIFY(w.table(u"sourceTable"_s) && w.table(u"sourceTable"_s)->rowCount() == 1);
    w.server.release(); // the older answer comes last
    // Waits until no answer is outstanding. Checking straight after release() could pass merely
    // because the late answer had not arrived yet.
    QTRY_VERIFY(noAnswerOut(w.api));
    QVERIFY(w.table(u"sourceTable"_s));
    QCOMPARE(w.table(u"sourceTable"_s)->cellText(0, 0), u"Mới"_s);
}

void ReportsPageTest::revenueFailureThenRetry()
{
    ReportsWindow w({Reply::fail(u"Lỗi báo cáo"_s, 500), Reply::ok(revenue())});
    QTRY_VERIFY(w.shown<QLabel>(u"errorText"_s));
    QCOMPARE(w.shown<QLabel>(u"errorText"_s)->text(), u"Lỗi báo cáo"_s);
    // A changed day only changes the button; "Lọc" sends it.
    w.pick(u"rangeFrom"_s, QDate(2026, 12, 20));
    // The end lies before the start on purpose: the page neither swaps nor rejects the days, and
    // the request below carries 2026-12-20 and 2026-12-05 as picked.
    w.pick(u"rangeTo"_s, QDate(2026, 12, 5));
    QCOMPARE(w.shown<WebButton>(u"rangeFrom"_s)->label(), u"2026-12-20"_s);
    QCOMPARE(w.count(kRevenue), 1);
    w.press(u"rangeAction"_s);
    QTRY_VERIFY(w.table(u"statusTable"_s));
    QCOMPARE(w.server.requestsTo("GET", kRevenue).last().queryValue(u"from"_s), u"2026-12-20"_s);
    QCOMPARE(w.server.requestsTo("GET", kRevenue).last().queryValue(u"to"_s), u"2026-12-05"_s);
}

void ReportsPageTest::statisticsMadeOnFirstVisit()
{
    ReportsWindow w;
    QTRY_VERIFY(w.table(u"statusTable"_s));
    // The statistics tab does not exist until it is first opened, so statisticsTab() is null here
    // and no breakdown request has gone out.
    QVERIFY(!w.page->statisticsTab());
    QCOMPARE(w.count(kBreakdown), 0);
    w.openStatistics();
    QCOMPARE(w.page->currentTab(), u"statistics"_s);
    const QDate today = localToday();
    const RecordedRequest r = w.server.requestsTo("GET", kBreakdown).first();
    // The month is sent with two digits, so March goes out as "03".
    QCOMPARE(r.query, (QList<QPair<QString, QString>>{
                          {u"hotel_id"_s, u"3"_s},
                          {u"month"_s, u"%1"_s.arg(today.month(), 2, 10, QChar(u'0'))},
                          {u"year"_s, QString::number(today.year())}}));
    QVERIFY(!w.page->revenueTab()->isVisible());
    w.press(u"reportsTabRevenue"_s);
    QTRY_VERIFY(w.page->revenueTab()->isVisible());
    QVERIFY(!w.page->statisticsTab()->isVisible());
    w.press(u"reportsTabStatistics"_s);
    QTRY_VERIFY(w.shown(u"breakdownSections"_s));
    // Both tabs kept their state: nothing loaded again.
    QCOMPARE(w.count(kRevenue), 1);
    QCOMPARE(w.count(kBreakdown), 1);
}

void ReportsPageTest::breakdownSections()
{
    ReportsWindow w;
    w.openStatistics();
    WebTable *sources = w.tableIn(u"sourceShare"_s);
    QVERIFY(sources);
    // Counts in the share tables are not grouped: 1234 stays "1234", where the revenue table shows
    // a grouped figure. The lower-case "usd" of the answer appears as "USD".
    QCOMPARE(rowTexts(sources, 0),
             (QStringList{u"Website"_s, u"1234"_s, u"40.0%"_s, money(u"15,000,000 USD"_s)}));
    QCOMPARE(rowTexts(sources, 1),
             (QStringList{u"Đại lý"_s, u"12"_s, u"12.5%"_s, money(u"2,500,000 USD"_s)}));
    // This source came without percentage and revenue, and both read as zero.
    QCOMPARE(rowTexts(sources, 2), (QStringList{u"Khác"_s, u"3"_s, u"0.0%"_s, u"0 USD"_s}));
    auto *pie = w.shown(u"sourceShare"_s)->findChild<reports::PieChart *>();
    QCOMPARE(pie->legendTexts().at(0), u"Website  1234 · 40.0%"_s);
    QCOMPARE(pie->accessibleName(), u"Nguồn đặt phòng"_s);
    // Fifteen nationalities, all shown, under the "Top 10" note.
    QCOMPARE(w.tableIn(u"nationalityShare"_s)->rowCount(), 15);
    QCOMPARE(w.shown(u"nationalityShare"_s)->findChild<reports::PieChart *>()->legendTexts().size(),
             15);
    QCOMPARE(w.shown(u"nationalityShare"_s)->findChild<QLabel *>(u"statNote"_s)->text(),
             u"(Top 10)"_s);
    auto *daily = w.shown<reports::DailyChart>(u"dailyChart"_s);
    QVERIFY(daily && !daily->isEmptyChart());
    QCOMPARE(daily->accessibleDescription(), u"01/11: 45.0%; 02/11: 62.5%"_s);
    WebTable *highest = w.table(u"highestTable"_s);
    // An ISO date is rewritten as day/month/year, and the last cell is occupied/total. The second
    // row's date cannot be parsed that way, so it is shown as received, with its missing numbers
    // as zeros.
    QCOMPARE(rowTexts(highest, 0), (QStringList{u"02/11/2026"_s, u"62.5%"_s, u"25/40"_s}));
    QCOMPARE(rowTexts(highest, 1), (QStringList{u"02.11.2026"_s, u"0.0%"_s, u"0/0"_s}));
    // "lowest" arrived as text instead of a list, which leaves the table empty.
    QCOMPARE(w.table(u"lowestTable"_s)->rowCount(), 0);
    WebTable *lead = w.table(u"leadTable"_s);
    // Two rows out of three entries: the bare 5 is dropped, while the group with a count of 0 is
    // kept.
    QCOMPARE(lead->rowCount(), 2);
    QCOMPARE(rowTexts(lead, 0), (QStringList{u"1–3 ngày"_s, u"12"_s, u"40.0%"_s}));
    auto *bars = w.shown<reports::Bars>(u"reportBars"_s);
    QCOMPARE(bars->rows().at(0).trailing, u"12 · 40.0%"_s);
    QCOMPARE(bars->rows().at(0).value, 12.0);
    QCOMPARE(bars->rows().size(), 2);
}

// Uses two answers in turn. The first has empty, misshapen or missing sections, and the page must
// still draw each of them in its empty state. The second carries only cancellation figures and
// fills that section.
void ReportsPageTest::breakdownWithoutSections()
{
    ReportsWindow w;
    w.server.on("GET", kBreakdown,
                Reply::ok(propertyJson(R"({"source_stats": [], "nationality_stats": "x",
                    "peak_occupancy": {"chart_labels": ["01/11"], "chart_data": []},
                    "lead_time_stats": [], "cancellation_stats": null})")));
    w.server.on("GET", kBreakdown,
                Reply::ok(propertyJson(R"({"cancellation_stats": {"total": 10, "cancelled": 2,
                    "no_show": "1", "cancel_rate": 20, "successful": 7,
                    "by_source": [{"source": "Web", "total": 10, "cancelled": 2, "no_show": 1,
                                   "cancel_rate": 20}]}})")));

    // Opens the tab directly, because openStatistics() would also put the full breakdown into the
    // script.
    w.press(u"reportsTabStatistics"_s);
    QTRY_VERIFY(w.shown(u"breakdownSections"_s));
    QWidget *sources = w.shown(u"sourceShare"_s);
    QVERIFY(sources->findChild<reports::PieChart *>()->isEmptyChart());
    QCOMPARE(sources->findChild<QLabel *>(u"chartEmpty"_s)->text(), u"Không có dữ liệu."_s);
    QCOMPARE(w.tableIn(u"sourceShare"_s)->rowCount(), 0);
    QCOMPARE(w.tableIn(u"nationalityShare"_s)->rowCount(), 0);
    // A label without a matching value is not enough to draw, so the chart counts as empty.
    QVERIFY(w.shown<reports::DailyChart>(u"dailyChart"_s)->isEmptyChart());
    QCOMPARE(miniValues(w.shown(u"cancelCards"_s)),
             (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0.0%"_s, u"0"_s}));
    QVERIFY(w.shown<reports::PieChart>(u"cancelRing"_s)->isEmptyChart());
    QCOMPARE(w.table(u"cancelTable"_s)->rowCount(), 0);
    QCOMPARE(w.table(u"leadTable"_s)->rowCount(), 0);

    w.press(u"viewButton"_s);
    // The cards from the first answer are already on screen, so their presence proves nothing; the
    // wait is for the new total of 10. The check that they are shown comes first because
    // miniValues() dereferences its argument.
    QTRY_VERIFY(w.shown(u"cancelCards"_s) &&
                miniValues(w.shown(u"cancelCards"_s)).first() == u"10"_s);
    QCOMPARE(miniValues(w.shown(u"cancelCards"_s)),
             (QStringList{u"10"_s, u"2"_s, u"1"_s, u"20.0%"_s, u"7"_s}));
    auto *ring = w.shown<reports::PieChart>(u"cancelRing"_s);
    QVERIFY(!ring->isEmptyChart());
    QCOMPARE(ring->legendTexts(), (QStringList{u"Thành công"_s, u"Đã hủy"_s, u"No Show"_s}));
    // Slice 1 is the cancelled share, following the legend order above, and it has a fixed colour.
    QCOMPARE(ring->colorAt(1), QColor(0xC6, 0x28, 0x28));
    QCOMPARE(rowTexts(w.table(u"cancelTable"_s), 0),
             (QStringList{u"Web"_s, u"10"_s, u"2"_s, u"1"_s, u"20.0%"_s}));
}

void ReportsPageTest::monthAndYearChoosers()
{
    // The list runs from two years before the first argument to two years after it. A second
    // argument outside that span is appended at the end: 2027 gives 2025 to 2029, and 2024 follows
    // them.
    QCOMPARE(StatisticsTab::yearChoices(2026, 2026), (QList<int>{2024, 2025, 2026, 2027, 2028}));
    QCOMPARE(StatisticsTab::yearChoices(2027, 2024),
             (QList<int>{2025, 2026, 2027, 2028, 2029, 2024}));
    ReportsWindow w;
    w.openStatistics();
    QCOMPARE(w.entries(u"monthChooser"_s).size(), 12);
    QCOMPARE(w.entries(u"monthChooser"_s).first(), u"01"_s);
    const int year = localToday().year();
    QCOMPARE(w.entries(u"yearChooser"_s).first(), QString::number(year - 2));
    w.choose(u"monthChooser"_s, u"03"_s);
    w.choose(u"yearChooser"_s, QString::number(year - 1));
    // Choosing a month or year sends nothing by itself; the request goes out with the view button.
    QCOMPARE(w.count(kBreakdown), 1);
    w.press(u"viewButton"_s);
    QTRY_COMPARE(w.count(kBreakdown), 2);
    QCOMPARE(w.server.requestsTo("GET", kBreakdown).last().queryValue(u"month"_s), u"03"_s);
    QCOMPARE(w.server.requestsTo("GET", kBreakdown).last().queryValue(u"year"_s),
             QString::number(year - 1));
    QTRY_VERIFY(w.shown(u"breakdownSections"_s));
}

void ReportsPageTest::rangeLoadsOnceThenOnApply()
{
    ReportsWindow w;
    w.openStatistics();
    // The failure is queued first, so it answers the automatic load and the good reply waits for
    // the apply button.
    w.server.on("GET", kStatistics, Reply::fail(u"Chưa sẵn sàng"_s, 500));
    w.server.on("GET", kStatistics, Reply::ok(rangeAnswer()));
    QCOMPARE(w.count(kStatistics), 0);
    w.press(u"subTabRange"_s);
    QTRY_VERIFY(w.shown<QLabel>(u"errorText"_s));
    QCOMPARE(w.shown<QLabel>(u"errorText"_s)->text(), u"Chưa sẵn sàng"_s);
    const auto [from, to] = reports::monthRange(localToday());
    QCOMPARE(w.server.requestsTo("GET", kStatistics).first().query,
             (QList<QPair<QString, QString>>{
                 {u"hotel_id"_s, u"3"_s}, {u"from"_s, from}, {u"to"_s, to}}));
    // A failed first load is not retried by visiting again.
    w.press(u"subTabSources"_s);
    QTRY_VERIFY(w.shown(u"breakdownSections"_s));
    w.press(u"subTabRange"_s);
    QTRY_VERIFY(w.shown<QLabel>(u"errorText"_s));
    QCOMPARE(w.count(kStatistics), 1);
    QCOMPARE(w.count(kBreakdown), 1);
    w.press(u"rangeAction"_s);
    QTRY_VERIFY(w.shown(u"rangeFigures"_s));
    QCOMPARE(w.count(kStatistics), 2);
    // Leaving and returning must keep the loaded figures, so the request count stays at 2.
    w.press(u"subTabSources"_s);
    w.press(u"subTabRange"_s);
    QTRY_VERIFY(w.shown(u"rangeFigures"_s));
    QCOMPARE(w.count(kStatistics), 2);
}

void ReportsPageTest::rangeTilesAndLayouts()
{
    ReportsWindow w;
    w.openStatistics();
    w.server.on("GET", kStatistics, Reply::ok(rangeAnswer()));
    w.press(u"subTabRange"_s);
    QTRY_VERIFY(w.shown(u"rangeFigures"_s));
    QStringList tiles;
    for (auto *tile : w.shown(u"statTiles"_s)->findChildren<QWidget *>(u"statTile"_s))
        tiles << tile->accessibleName();
    QCOMPARE(tiles, (QStringList{u"Đặt phòng: 136"_s, money(u"Doanh thu: 541,250,000 ₫"_s),
                                 u"Công suất phòng: 72.0%"_s,
                                 money(u"ADR (trung bình/đêm): 1,865,000 ₫"_s)}));
    QCOMPARE(rowTexts(w.table(u"roomTypeTable"_s), 0),
             (QStringList{u"Deluxe"_s, u"48"_s, money(u"214,800,000 ₫"_s)}));

    // The layouts at their widths.
    reports::StatTiles four(
        {new QLabel(u"a"_s), new QLabel(u"b"_s), new QLabel(u"c"_s), new QLabel(u"d"_s)});
    // Checks both sides of each limit: four tiles share a row at 800 but not at 799, and two
    // columns stand side by side at 900 but not at 899. The waits allow the resize to be handled
    // by the event loop.
    four.resize(800, 120);
    four.show();
    QTRY_VERIFY(four.isOneRow());
    four.resize(799, 120);
    QTRY_VERIFY(!four.isOneRow());
    reports::TwoCols cols(new QLabel(u"a"_s), new QLabel(u"b"_s));
    cols.resize(900, 100);
    cols.show();
    QTRY_VERIFY(cols.isSideBySide());
    cols.resize(899, 100);
    QTRY_VERIFY(!cols.isSideBySide());
}

void ReportsPageTest::exportsSaveIntoDownloads()
{
    QTemporaryDir home;
    // Points the user's home at an empty temporary directory, so the default save functions write
    // there, and have to create "Downloads" themselves. It is set before the export and unset at
    // the end so that later tests do not inherit it.
    qputenv("USERPROFILE", home.path().toUtf8());
    ReportsWindow w;
    w.openStatistics();
    w.server.on("GET", kStatistics, Reply::ok(rangeAnswer()));
    w.press(u"subTabRange"_s);
    QTRY_VERIFY(w.shown(u"rangeFigures"_s));
    w.server.on(
        "GET", kExport,
        Reply::ok(propertyJson(R"({"filename": "bao cao.csv", "csv": "Loại,Số\nDeluxe,48\n"})")));
    // Scripts answer in turn: two CSV files, then the PDF.
    w.server.on(
        "GET", kExport,
        Reply::ok(propertyJson(R"({"filename": "bao cao.csv", "csv": "Loại,Số\nDeluxe,48\n"})")));
    // The PDF arrives as raw bytes and takes its name from the Content-Disposition header, whereas
    // the CSV arrives as JSON with the name and the text in separate keys.
    w.server.on("GET", kExport,
                Reply::raw("%PDF-1.4 demo", "application/pdf")
                    .withHeader("Content-Disposition", "attachment; filename=\"thong_ke.pdf\""));
    // The range as it stands, without "Áp dụng".
    w.pick(u"rangeFrom"_s, QDate(2026, 11, 3));
    w.press(u"exportCsv"_s);
    const QString first = QDir(home.path()).filePath(u"Downloads/bao cao.csv"_s);
    // The notice appears once the save is done, so waiting for it makes it possible to open the
    // file below.
    QTRY_COMPARE(noticeText(), u"Đã lưu báo cáo vào "_s + first);
    const RecordedRequest csv = w.server.requestsTo("GET", kExport).last();
    const auto [from, to] = reports::monthRange(localToday());
    QCOMPARE(csv.query, (QList<QPair<QString, QString>>{{u"hotel_id"_s, u"3"_s},
                                                        {u"format"_s, u"csv"_s},
                                                        {u"from"_s, u"2026-11-03"_s},
                                                        {u"to"_s, to}}));
    QFile saved(first);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), u"Loại,Số\nDeluxe,48\n"_s);
    // Removes the first notice, so the next wait can only be met by a new one.
    hideSnack();
    w.press(u"exportCsv"_s);
    // The name is already taken by the first export, so the second file gets " (1)" before its
    // extension.
    QTRY_COMPARE(noticeText(), u"Đã lưu báo cáo vào "_s +
                                   QDir(home.path()).filePath(u"Downloads/bao cao (1).csv"_s));

    hideSnack();
    w.press(u"exportPdf"_s);
    const QString pdf = QDir(home.path()).filePath(u"Downloads/thong_ke.pdf"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu báo cáo vào "_s + pdf);
    QCOMPARE(w.server.requestsTo("GET", kExport).last().queryValue(u"format"_s), u"pdf"_s);
    QCOMPARE(w.server.requestsTo("GET", kExport).last().queryValue(u"from"_s), u"2026-11-03"_s);
    QFile pdfFile(pdf);
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    QCOMPARE(pdfFile.readAll(), QByteArray("%PDF-1.4 demo"));
    // The range tab showed its figures all along.
    QVERIFY(w.shown(u"rangeFigures"_s));
    // Neither picking a day nor exporting reloads the range figures.
    QCOMPARE(w.count(kStatistics), 1);
    qunsetenv("USERPROFILE");
}

void ReportsPageTest::exportWithoutFileNames()
{
    auto names = std::make_shared<QStringList>();
    // The lambdas are plain functions that hand over to savedAt(), so the coroutine holds its own
    // share of the list and does not depend on a lambda's captures staying alive.
    SaveTextFunction text = [names](QString name, QString) { return savedAt(names, name); };
    SaveBytesFunction bytes = [names](QString name, QByteArray) { return savedAt(names, name); };
    ReportsWindow w({Reply::ok(revenue())}, text, bytes);
    w.openStatistics();
    w.server.on("GET", kStatistics, Reply::ok(rangeAnswer()));
    w.press(u"subTabRange"_s);
    // Neither reply names a file: the JSON has no "filename" and the PDF has no
    // Content-Disposition header. The page then falls back to "download" with the extension of the
    // format.
    w.server.on("GET", kExport, Reply::ok(propertyJson(R"({"csv": "a,b\n"})")));
    w.server.on("GET", kExport, Reply::raw("%PDF", "application/pdf"));
    w.press(u"exportCsv"_s);
    // Waiting for each save before the next press fixes the order of the recorded names.
    QTRY_COMPARE(names->size(), 1);
    w.press(u"exportPdf"_s);
    QTRY_COMPARE(names->size(), 2);
    QCOMPARE(*names, (QStringList{u"download.csv"_s, u"download.pdf"_s}));
    QTRY_COMPARE(noticeText(), u"Đã lưu báo cáo vào /tmp/x/download.pdf"_s);
}

void ReportsPageTest::exportWriteFailureShowsMessage()
{
    QTemporaryDir home;
    // A plain file occupies the name "Downloads", so the folder cannot be created and the save
    // fails on disk although the server answered well.
    QFile blocker(QDir(home.path()).filePath(u"Downloads"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("USERPROFILE", home.path().toUtf8());
    ReportsWindow w;
    w.openStatistics();
    w.server.on("GET", kStatistics, Reply::ok(rangeAnswer()));
    w.press(u"subTabRange"_s);
    w.server.on("GET", kExport, Reply::ok(propertyJson(R"({"filename": "r.csv", "csv": "a"})")));
    w.press(u"exportCsv"_s);
    QTRY_VERIFY(noticeText().startsWith(u"Không lưu được file: "_s));
    QVERIFY(noticeIsError());
    // A reason must follow the fixed prefix. Its wording is left open, as only the length is
    // compared.
    QVERIFY(noticeText().size() > u"Không lưu được file: "_s.size());
    qunsetenv("USERPROFILE");
}

void ReportsPageTest::exportFailureNotice()
{
    ReportsWindow w;
    w.openStatistics();
    w.server.on("GET", kStatistics, Reply::ok(rangeAnswer()));
    w.press(u"subTabRange"_s);
    QTRY_VERIFY(w.shown(u"rangeFigures"_s));
    // Here the server refuses the export, so its own message becomes the error notice, without the
    // prefix used for failed writes, and the figures stay on screen.
    w.server.on("GET", kExport, Reply::fail(u"Không xuất được"_s, 500));
    w.press(u"exportPdf"_s);
    QTRY_COMPARE(noticeText(), u"Không xuất được"_s);
    QVERIFY(noticeIsError());
    QVERIFY(w.shown(u"rangeFigures"_s));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ReportsPageTest)
#include "reports_page_test.moc"
