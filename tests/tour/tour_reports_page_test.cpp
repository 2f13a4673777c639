/*
 * Runs the tour reports page against a scripted server and checks what it shows and which requests
 * it sends. A test registers replies for the summary and revenue paths, opens the page through
 * ReportsWindow, then polls with QTRY_COMPARE until the answers have reached the widgets. Replies
 * registered for the same path are expected to be served in that order. A held reply stays out
 * until release(), so a test can look at the page while it loads or let an older answer come last.
 */
#include "support/round_trip.h"
#include "tour_media_fixture.h"

#include "core/kit/web_table.h"
#include "modules/tour/reports/tour_reports_page.h"
#include "support/client_wait.h"
#include "support/held_clock.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace tourpages;
using testjson::parsed;

namespace {

const QString kSummary = u"/api/v1/tour/reports"_s;
const QString kRevenue = u"/api/v1/tour/reports/revenue"_s;

// The second row covers odd numbers: a count of 2.7 and no total. The first row's count is text,
// "9".
json::value summaryOf(int bookings)
{
    json::object s = parsed(R"({"totalRevenue": 98765432.5, "cancellationRate": 12.5,
        "byStatus": [{"booking_status": "confirmed", "count": "9", "total": 50000000},
                     {"booking_status": "cancelled", "count": 2.7}]})")
                         .as_object();
    s["totalBookings"] = bookings;
    return s;
}

// The tour name marks the answer, so a test can tell which reply filled the table. The second
// month row has no month number.
json::value revenueOf(const char *tour)
{
    json::object r = parsed(R"({"monthly": [{"month": 3, "count": 4, "total": 12000000},
                                            {"count": 1, "total": 500}]})")
                         .as_object();
    r["byTour"] = json::array{json::object{{"tour_name", tour}, {"count", 5}, {"total", 7000000}}};
    return r;
}

struct ReportsWindow : PageWindow {
    void open() { page = put(new TourReportsPage(u"admin/tour/reports"_s, repo)); }
    WebTable *table(const QString &name) const { return shown<WebTable>(name); }
    // Gives an empty string while the table or the row is missing, so QTRY_COMPARE can poll it
    // before the answer has come.
    QString cell(const QString &name, int row, int col) const
    {
        WebTable *t = table(name);
        return t && row < t->rowCount() ? t->cellText(row, col) : QString();
    }
    // A failed QVERIFY2 leaves just this helper, not the calling test. setText() does not send the
    // Return key, so this alone stands for typing without confirming.
    void type(const QString &name, const QString &text) const
    {
        auto *edit = shown<QLineEdit>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->setText(text);
    }

    // Null until open() has run, and null again once the page is destroyed.
    QPointer<TourReportsPage> page;
};

} // namespace

class TourReportsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void figuresAndTables();
    void revenueOnlyAfterSummary();
    void yearsAndReloads();
    void olderYearAnswerIsDropped();
};

void TourReportsPageTest::figuresAndTables()
{
    ReportsWindow f;
    // Holding the summary keeps the page in its first state until release().
    f.server.on("GET", kSummary, Reply::ok(summaryOf(11)).held());
    f.server.on("GET", kRevenue, Reply::ok(revenueOf("Hạ Long 2N1Đ")));
    f.open();
    // Before the answers: zeros and empty tables, no spinner.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_COMPARE(f.texts(u"tourStatValue"_s), (QStringList{u"0"_s, u"0"_s, u"0.0%"_s}));
    QCOMPARE(f.table(u"tourReportStatus"_s)->rowCount(), 0);
    f.server.release();
    // 98765432.5 is shown rounded up, as 98765433.
    QTRY_COMPARE(f.texts(u"tourStatValue"_s),
                 (QStringList{u"11"_s, formatMoney(98765433.0), u"12.5%"_s}));
    QVERIFY(f.to("GET", kSummary).first().query.isEmpty());
    QCOMPARE(f.to("GET", kRevenue).first().query,
             (QList<QPair<QString, QString>>{{u"year"_s, QString::number(localToday().year())}}));
    QCOMPARE(f.cell(u"tourReportStatus"_s, 0, 0), u"confirmed"_s);
    QCOMPARE(f.cell(u"tourReportStatus"_s, 0, 1), u"9"_s);
    QCOMPARE(f.cell(u"tourReportStatus"_s, 0, 2), formatMoney(50000000.0));
    // 2.7 is cut to 2, not rounded to 3; the missing total beside it counts as 0.
    QCOMPARE(f.cell(u"tourReportStatus"_s, 1, 1), u"2"_s);
    QCOMPARE(f.cell(u"tourReportStatus"_s, 1, 2), u"0"_s);
    QCOMPARE(f.cell(u"tourReportTours"_s, 0, 0), u"Hạ Long 2N1Đ"_s);
    QCOMPARE(f.cell(u"tourReportMonths"_s, 0, 0), u"Tháng 3"_s);
    // A missing month number becomes 0 and the row is still shown.
    QCOMPARE(f.cell(u"tourReportMonths"_s, 1, 0), u"Tháng 0"_s);
    QCOMPARE(f.cell(u"tourReportMonths"_s, 1, 2), u"500"_s);
}

void TourReportsPageTest::revenueOnlyAfterSummary()
{
    ReportsWindow f;
    f.server.on("GET", kSummary, Reply::ok(summaryOf(11)));
    // Served to the second summary request, the one sent by the tap below.
    f.server.on("GET", kSummary, Reply::fail(u"Ngày không hợp lệ"_s));
    f.server.on("GET", kRevenue, Reply::ok(revenueOf("Sa Pa")));
    f.open();
    QTRY_COMPARE(f.cell(u"tourReportTours"_s, 0, 0), u"Sa Pa"_s);
    f.type(u"tourReportFrom"_s, u"14/12/2026"_s);
    f.tap(u"tourReportShow"_s);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Ngày không hợp lệ"_s});
    // The date goes out just as typed, and the empty end date is left out of the query.
    QCOMPARE(f.to("GET", kSummary).last().query,
             (QList<QPair<QString, QString>>{{u"from"_s, u"14/12/2026"_s}}));
    // Still the one request from opening: the failed summary kept revenue from being asked for.
    QCOMPARE(f.to("GET", kRevenue).size(), 1);
    // The figures shown before stay.
    QCOMPARE(f.texts(u"tourStatValue"_s).value(0), u"11"_s);
    QCOMPARE(f.cell(u"tourReportTours"_s, 0, 0), u"Sa Pa"_s);
}

void TourReportsPageTest::yearsAndReloads()
{
    const int now = localToday().year();
    // Three years back to one ahead: 2026 gives 2023 to 2027.
    QCOMPARE(TourReportsPage::_years(2026), (QList<int>{2023, 2024, 2025, 2026, 2027}));
    ReportsWindow f;
    f.server.on("GET", kSummary, Reply::ok(summaryOf(1)));
    f.server.on("GET", kRevenue, Reply::ok(revenueOf("Huế")));
    f.open();
    QTRY_COMPARE(f.to("GET", kRevenue).size(), 1);
    auto *year = f.shown<QComboBox>(u"tourReportYear"_s);
    QCOMPARE(year->count(), 5);
    QCOMPARE(year->itemText(0), QString::number(now - 3));
    QCOMPARE(year->itemText(4), QString::number(now + 1));
    QCOMPARE(year->currentText(), QString::number(now));
    // Typing alone does not reload; picking a year does, with the dates as they stand.
    f.type(u"tourReportTo"_s, u"2026-12-31"_s);
    // Without this wait the count below could pass while a request was still on its way.
    roundTrip(f);
    QCOMPARE(f.to("GET", kSummary).size(), 1);
    chooseText(year, u"year"_s, QString::number(now - 2));
    QTRY_COMPARE(f.to("GET", kRevenue).size(), 2);
    QCOMPARE(f.to("GET", kRevenue).last().queryValue(u"year"_s), QString::number(now - 2));
    QCOMPARE(f.to("GET", kSummary).last().query,
             (QList<QPair<QString, QString>>{{u"to"_s, u"2026-12-31"_s}}));
    QCOMPARE(f.page->year(), now - 2);
    // Return in a date field reloads as well.
    QTest::keyClick(f.shown<QLineEdit>(u"tourReportTo"_s), Qt::Key_Return);
    QTRY_COMPARE(f.to("GET", kRevenue).size(), 3);
}

void TourReportsPageTest::olderYearAnswerIsDropped()
{
    const int now = localToday().year();
    ReportsWindow f;
    f.server.on("GET", kSummary, Reply::ok(summaryOf(1)));
    f.server.on("GET", kRevenue, Reply::ok(revenueOf("Đà Lạt")));
    f.server.on("GET", kRevenue, Reply::ok(revenueOf("Phú Quốc (cũ)")).held());
    f.server.on("GET", kRevenue, Reply::ok(revenueOf("Côn Đảo")));
    f.open();
    QTRY_COMPARE(f.cell(u"tourReportTours"_s, 0, 0), u"Đà Lạt"_s);
    auto *year = f.shown<QComboBox>(u"tourReportYear"_s);
    chooseText(year, u"year"_s, QString::number(now - 1));
    // The second year's request must be waiting at the server before the third year is picked, or
    // the two answers would not cross.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    chooseText(f.shown<QComboBox>(u"tourReportYear"_s), u"year"_s, QString::number(now + 1));
    QTRY_COMPARE(f.cell(u"tourReportTours"_s, 0, 0), u"Côn Đảo"_s);
    // The older answer comes last.
    f.server.release();
    // The old answer has to be fully handled first; otherwise the check below would pass merely
    // because it had not arrived.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.cell(u"tourReportTours"_s, 0, 0), u"Côn Đảo"_s);
    QCOMPARE(f.page->year(), now + 1);
}

QTEST_MAIN(TourReportsPageTest)
#include "tour_reports_page_test.moc"
