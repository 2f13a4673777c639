/*
 * Checks the pipeline reports page against a scripted server: how it rounds and formats figures,
 * draws the funnel and source bars, copes with odd JSON, and exports CSV. ReportsFixture queues
 * the report answer, shows the page in a CrmWindow and finds widgets by object name. The answer
 * arrives asynchronously, so a test calls waitReport() before it reads the report. The export
 * tests add answers for the CSV route and watch the button, the notice and the save.
 */
#include "crm_test_fixture.h"

#include "core/base/file_save.h"
#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "modules/crm/pipeline/pipeline_bars.h"
#include "modules/crm/pipeline/reports/pipeline_reports_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace crmtest;

// Declared ahead of the data: moc does not read escapes inside raw strings.
class PipelineReportsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each test function and data row. noticeText() is asked without
    // naming a window, so a message left standing could satisfy the next test's wait.
    void cleanup() { hideSnack(); }
    void money_data();
    void money();
    void funnel_data();
    void funnel();
    void metricsAndTables();
    void sourcesShareThePalette();
    void missingListsShowNoData();
    void exportSavesIntoDownloads();
    void exportFailures();
};

namespace {

const QString kReports = u"/api/v1/crm/pipeline/reports"_s;
const QString kCsv = u"/api/v1/crm/pipeline/reports/csv"_s;

// One report with awkward values: counts and money as text, amounts ending in .5, an owner with a
// total of 0. The source counts add up to 12, and there are enough sources to wrap round the
// palette; the exact figures are relied on below.
json::object fullReport()
{
    return parseJson(R"({
      "conversion_rate": 12, "avg_conversion_days": 2.25, "open_count": 5, "won_count": 1,
      "lost_count": 2,
      "leads_by_stage": [{"name": "Mới", "count": 4, "total_value": 1234567.5},
                         {"name": "Báo giá", "count": "3", "total_value": -1500}],
      "time_in_stage": [{"stage_name": "Mới", "avg_hours": 5, "lead_count": 4},
                        {"stage_name": "Báo giá", "avg_hours": 7.46, "lead_count": 3}],
      "source_stats": [{"source": "facebook", "count": 6}, {"source": "website", "count": 2},
                       {"source": "ota", "count": 1}, {"source": "referral", "count": 1},
                       {"source": "tiktok", "count": 0}, {"source": "zalo", "count": 0},
                       {"source": "hotline", "count": 2}],
      "owner_performance": [
        {"owner_name": "Lan", "total": 3, "open_count": 1, "won": 2, "lost": 0, "won_value": 999999.5},
        {"owner_name": "Quân", "total": 0, "won": 0, "won_value": 0},
        {"owner_name": "Hà", "total": 8, "open_count": 6, "won": 1, "lost": 1, "won_value": "1000"}
      ]
    })")
        ->as_object();
}

// Window, server and page for one test. An empty save leaves the page its own way of saving, which
// exportSavesIntoDownloads() uses to write real files; exportFailures() passes a routine that
// throws instead.
struct ReportsFixture : CrmWindow {
    explicit ReportsFixture(Reply answer = Reply::ok(fullReport()), SaveTextFunction save = {})
    {
        server.on("GET", kReports, std::move(answer));
        page = new PipelineReportsPage(u"admin/crm/pipeline-reports"_s, repo, std::move(save),
                                       &window);
        page->resize(1200, 800);
        page->show();
    }
    // Ends on either outcome, funnel bars or a visible error text, so tests of failed loads can
    // use it too. The macro's return on a timeout leaves only the lambda, not the calling test.
    void waitReport() const
    {
        [&] {
            QTRY_VERIFY(!funnel().isEmpty() || !visibleTexts(page, u"errorText"_s).isEmpty());
        }();
    }
    QList<PipelineFunnelBar *> funnel() const
    {
        return shown<PipelineFunnelBar>(page, u"funnelBar"_s);
    }
    QStringList funnelTexts() const
    {
        QStringList out;
        for (PipelineFunnelBar *b : funnel())
            out << b->text();
        return out;
    }
    WebTable *table(const QString &name) const { return visibleTable(page, name); }
    QStringList column(const QString &name, int col) const
    {
        QStringList out;
        WebTable *t = table(name);
        for (int row = 0; t && row < t->rowCount(); ++row)
            out << t->cellText(row, col);
        return out;
    }
    QAbstractButton *exportButton() const { return shown(page, u"exportCsvButton"_s).value(0); }

    PipelineReportsPage *page = nullptr;
};

// A save routine whose file system refuses every file.
QCoro::Task<QString> refusedSave(int *calls)
{
    ++*calls;
    throw FileSaveError(u"/tmp/Downloads: Permission denied"_s);
    // Never reached, but the co_return makes this a coroutine: the error thrown above is kept in
    // the task and surfaces where the task is awaited, not at the call.
    co_return QString();
}

} // namespace

// Halves move away from zero: 1234567.5 gives 1.234.568 and -2.5 gives -3. These halves are exact
// in a double, so the rows test the rounding rule and not a binary approximation.
void PipelineReportsPageTest::money_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << 0.0 << u"0 ₫"_s;
    QTest::newRow("999") << 999.0 << u"999 ₫"_s;
    QTest::newRow("1000") << 1000.0 << u"1.000 ₫"_s;
    QTest::newRow("half up") << 1234567.5 << u"1.234.568 ₫"_s;
    // The carry adds a digit, so grouping has to come after rounding: 999999.5 becomes 1000000 and
    // then gets two dots.
    QTest::newRow("half into a new group") << 999999.5 << u"1.000.000 ₫"_s;
    QTest::newRow("negative") << -1500.0 << u"-1.500 ₫"_s;
    QTest::newRow("negative half away from zero") << -2.5 << u"-3 ₫"_s;
    QTest::newRow("millions") << 45000000.0 << u"45.000.000 ₫"_s;
}

void PipelineReportsPageTest::money()
{
    QFETCH(double, amount);
    QFETCH(QString, shown);
    QCOMPARE(pipelineReportMoney(amount), shown);
}

// The first bar is won + open + lost. The two others give their percentage of that sum, each
// rounded by itself: 1 of 3 is 33 %, and 1 of 8 is 12.5 %, shown as 13 %. A sum of 0 gives 0 %.
void PipelineReportsPageTest::funnel_data()
{
    QTest::addColumn<QByteArray>("counts");
    QTest::addColumn<QStringList>("bars");
    QTest::newRow("no leads") << QByteArray("{}")
                              << QStringList{u"Tất cả lead: 0"_s, u"Thắng: 0 (0%)"_s,
                                             u"Thua: 0 (0%)"_s};
    QTest::newRow("a third each") << QByteArray(
                                         R"({"won_count": 1, "open_count": 1, "lost_count": 1})")
                                  << QStringList{u"Tất cả lead: 3"_s, u"Thắng: 1 (33%)"_s,
                                                 u"Thua: 1 (33%)"_s};
    QTest::newRow("12.5 rounds up")
        << QByteArray(R"({"won_count": 1, "open_count": "6", "lost_count": 1})")
        << QStringList{u"Tất cả lead: 8"_s, u"Thắng: 1 (13%)"_s, u"Thua: 1 (13%)"_s};
    // "2" is read as 2, while "x" and null count as 0, so the sum is 2 and the won share is 2 of
    // 2.
    QTest::newRow("counts as text and junk")
        << QByteArray(R"({"won_count": "2", "open_count": "x", "lost_count": null})")
        << QStringList{u"Tất cả lead: 2"_s, u"Thắng: 2 (100%)"_s, u"Thua: 0 (0%)"_s};
}

void PipelineReportsPageTest::funnel()
{
    QFETCH(QByteArray, counts);
    QFETCH(QStringList, bars);
    ReportsFixture f(Reply::ok(*parseJson(counts)));
    f.waitReport();
    QCOMPARE(f.funnelTexts(), bars);
    // Bar lengths are fixed steps that do not follow the counts: the same three values are
    // expected for each data row, even the one without leads.
    QCOMPARE(f.funnel().at(0)->fraction(), 1.0);
    QCOMPARE(f.funnel().at(1)->fraction(), 0.85);
    QCOMPARE(f.funnel().at(2)->fraction(), 0.6);
    QCOMPARE(f.funnel().at(2)->color(), QColor::fromRgba(0xFFDC3545));
}

void PipelineReportsPageTest::metricsAndTables()
{
    ReportsFixture f;
    f.waitReport();
    // A rate of 12 gains a decimal, while the average of 2.25 days keeps both of its own. Won and
    // lost follow.
    QCOMPARE(visibleTexts(f.page, u"metricValue"_s),
             (QStringList{u"12.0%"_s, u"2.25"_s, u"1"_s, u"2"_s}));
    for (QWidget *card : f.shown<QWidget>(f.page, u"metricCard"_s))
        QCOMPARE(card->width(), 200);
    QCOMPARE(f.column(u"stageReportTable"_s, 1), (QStringList{u"4"_s, u"3"_s}));
    QCOMPARE(f.column(u"stageReportTable"_s, 2), (QStringList{u"1.234.568 ₫"_s, u"-1.500 ₫"_s}));
    // Hours are rounded to one decimal: 5 becomes 5.0 and 7.46 becomes 7.5.
    QCOMPARE(f.column(u"timeReportTable"_s, 1), (QStringList{u"5.0"_s, u"7.5"_s}));
    // Win rates: 2 of 3 is 67 %, a total of 0 is 0 %, 1 of 8 rounds 12.5 up.
    QCOMPARE(f.column(u"ownerReportTable"_s, 5), (QStringList{u"67%"_s, u"0%"_s, u"13%"_s}));
    QCOMPARE(f.column(u"ownerReportTable"_s, 6),
             (QStringList{u"1.000.000 ₫"_s, u"0 ₫"_s, u"1.000 ₫"_s}));
    QCOMPARE(f.column(u"ownerReportTable"_s, 2), (QStringList{u"1"_s, u"0"_s, u"6"_s}));

    // An unrounded rate keeps its digits.
    ReportsFixture g(Reply::ok(json::object{{"conversion_rate", 0.1 + 0.2}}));
    g.waitReport();
    QCOMPARE(visibleTexts(g.page, u"metricValue"_s).value(0), u"0.30000000000000004%"_s);
}

void PipelineReportsPageTest::sourcesShareThePalette()
{
    ReportsFixture f;
    f.waitReport();
    const QList<PipelineTrack *> bars = f.shown<PipelineTrack>(f.page, u"sourceBar"_s);
    QCOMPARE(bars.size(), 7);
    // A bar shows a share of all leads, not of the largest source: 6 of 12 is 0.5, where 6
    // measured against the maximum of 6 would be a full bar.
    QCOMPARE(bars.at(0)->fraction(), 0.5);
    QCOMPARE(bars.at(4)->fraction(), 0.0);
    QCOMPARE(bars.at(5)->barColor(), QColor::fromRgba(0xFF8B5CF6));
    QCOMPARE(bars.at(6)->barColor(), bars.at(0)->barColor()); // the seventh takes the first colour
    QCOMPARE(bars.at(0)->height(), 6);
    QCOMPARE(visibleTexts(f.page, u"sourceCount"_s).value(6), u"2"_s);

    // Counts all 0: every bar empty, every badge 0.
    ReportsFixture g(Reply::ok(
        *parseJson(R"({"source_stats": [{"source": "a", "count": 0}, {"source": "b"}, 7, "x"]})")));
    g.waitReport();
    const QList<PipelineTrack *> empty = g.shown<PipelineTrack>(g.page, u"sourceBar"_s);
    // The entries 7 and "x" are no objects and get no bar; source b has no count and still gets
    // one.
    QCOMPARE(empty.size(), 2);
    for (PipelineTrack *bar : empty)
        QCOMPARE(bar->fraction(), 0.0);
    QCOMPARE(visibleTexts(g.page, u"sourceCount"_s), (QStringList{u"0"_s, u"0"_s}));
}

void PipelineReportsPageTest::missingListsShowNoData()
{
    ReportsFixture f(Reply::ok(
        *parseJson(R"({"won_count": 3, "leads_by_stage": "none", "owner_performance": []})")));
    f.waitReport();
    // One per list: leads_by_stage is text, owner_performance is empty, and time_in_stage and
    // source_stats are absent.
    QCOMPARE(visibleTexts(f.page, u"pipelineNoData"_s).size(), 4);
    QCOMPARE(f.funnel().size(), 3);
    QCOMPARE(visibleTexts(f.page, u"metricValue"_s).value(2), u"3"_s);

    // A report that is no object is a failed load.
    ReportsFixture g(Reply::ok(json::array{1}));
    g.waitReport();
    QCOMPARE(visibleTexts(g.page, u"errorText"_s).size(), 1);
}

void PipelineReportsPageTest::exportSavesIntoDownloads()
{
    QTemporaryDir home;
    // The page's own saving finds Downloads under this variable, so the test writes into a
    // temporary folder and not the real home. It has to be set before the export starts.
    qputenv("USERPROFILE", home.path().toUtf8());
    const QString csv = u"Giai đoạn,Số lead\nMới,4\nBáo giá,\"3\"\n"_s;
    ReportsFixture f(Reply::fail(u"Không tải được báo cáo"_s, 500));
    const Reply csvAnswer =
        Reply::ok(json::object{{"filename", "Báo cáo pipeline 2025.csv"}, {"csv", toJson(csv)}});
    // Answers for a route are used in the order they were added. The first export gets the held
    // copy, which stays back until release(), so the busy state can be inspected; the second gets
    // the plain one.
    f.server.on("GET", kCsv, Reply(csvAnswer).held());
    f.server.on("GET", kCsv, csvAnswer);
    f.waitReport();
    // After a failed load the export still works; while it runs its button says so, held.
    pressButton(f.exportButton(), u"exportCsvButton"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.page->exporting());
    QVERIFY(!f.exportButton()->isEnabled());
    QCOMPARE(f.exportButton()->text(), u"Đang xuất..."_s);
    f.server.release();
    const QString first = QDir(home.path()).filePath(u"Downloads/Báo cáo pipeline 2025.csv"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu "_s + first);
    QVERIFY(!noticeIsError());
    QTRY_VERIFY(f.exportButton()->isEnabled());
    QCOMPARE(f.exportButton()->text(), u"Xuất CSV"_s);
    QFile file(first);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: UTF-8 without a byte order mark, with line ends and quotes as the
    // server sent them.
    QCOMPARE(file.readAll(), csv.toUtf8());

    pressButton(f.exportButton(), u"exportCsvButton"_s);
    const QString second = QDir(home.path()).filePath(u"Downloads/Báo cáo pipeline 2025 (1).csv"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu "_s + second);
    QVERIFY(QFile::exists(second));
    qunsetenv("USERPROFILE");
}

void PipelineReportsPageTest::exportFailures()
{
    int saves = 0;
    // saves is declared before the fixture, so the counter outlives the page that is given this
    // routine.
    SaveTextFunction failing = [&saves](QString, QString) { return refusedSave(&saves); };
    ReportsFixture f(Reply::ok(fullReport()), failing);
    f.server.on("GET", kCsv, Reply::fail(u"Không xuất được"_s, 500));
    f.server.on("GET", kCsv, Reply::ok(json::object{{"filename", "a.csv"}, {"csv", "x"}}));
    f.waitReport();
    // A refused request: a red notice, nothing written.
    pressButton(f.exportButton(), u"exportCsvButton"_s);
    QTRY_COMPARE(noticeText(), u"Không xuất được"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(saves, 0);
    QTRY_VERIFY(f.exportButton()->isEnabled());
    // The file system refuses: the program's "could not save" notice, and the button returns.
    pressButton(f.exportButton(), u"exportCsvButton"_s);
    QTRY_COMPARE(noticeText(), u"Không lưu được file: /tmp/Downloads: Permission denied"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(saves, 1);
    QTRY_VERIFY(f.exportButton()->isEnabled());
    QVERIFY(!f.page->exporting());
}

QTEST_MAIN(PipelineReportsPageTest)
#include "pipeline_reports_page_test.moc"
