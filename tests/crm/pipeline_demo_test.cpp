/*
 * Loads the CRM pipeline pages with answers taken from the demo data files and checks the counts,
 * labels and filters they show. Each test builds its own PipelineDemoFixture, puts one or two
 * pages into its window and waits with the QTRY macros until the loaded data is on screen; plain
 * QCOMPARE lines after that do not wait. The expected numbers come from the demo data, so the two
 * must change together. Each test also calls allServed(), which catches a page reading something
 * the store has no file for.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/pipeline/dashboard/pipeline_dashboard_page.h"
#include "modules/crm/pipeline/leadlist/pipeline_leads_page.h"
#include "modules/crm/pipeline/nurture/pipeline_nurture_page.h"
#include "modules/crm/pipeline/pipeline_bars.h"
#include "modules/crm/pipeline/reports/pipeline_reports_page.h"
#include "modules/crm/pipeline/rules/pipeline_assignment_page.h"
#include "modules/crm/pipeline/sources/pipeline_sources_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

class PipelineDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leadListPagesAndFilters();
    void rulesAndCampaigns();
    void sourcesReportAndExport();
    void dashboard();
};

namespace {

// The pipeline pages over the demo's own data files.
struct PipelineDemoFixture : CrmWindow {
    PipelineDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        // The lambda keeps a pointer to this fixture, so the fixture must stay in place while the
        // server can still answer. No test here sets replies of its own.
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        // The window owns the layout, and addWidget() hands it the pages too, so no test deletes a
        // page.
        layout = new QVBoxLayout(&window);
    }
    // Looks up a file for each recorded read and stops at the first without one. Writes are passed
    // over. With no requests yet it returns true, so call it after the pages have loaded.
    bool allServed() const
    {
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }
    FixtureStore store;
    QVBoxLayout *layout = nullptr;
};

} // namespace

void PipelineDemoTest::leadListPagesAndFilters()
{
    PipelineDemoFixture f;
    QVERIFY(f.store.exists());
    auto *page = new PipelineLeadsPage(demoContext(), u"admin/crm/pipeline-leads"_s, f.repo);
    f.layout->addWidget(page);
    QTRY_VERIFY(visibleTable(page, u"leadsTable"_s));
    QCOMPARE(visibleTable(page, u"leadsTable"_s)->rowCount(), 20);
    QTRY_VERIFY(page->findChild<QComboBox *>(u"leadSourceFilter"_s));
    // The filter entries may come later than the table, hence the second wait. The count of 5
    // includes the first entry, "all", so there are four sources.
    QTRY_COMPARE(page->findChild<QComboBox *>(u"leadSourceFilter"_s)->count(), 5);
    QCOMPARE(page->findChild<QComboBox *>(u"leadAssigneeFilter"_s)->count(), 6);
    // Entry 0 is "all", so entry 1 is the first real stage; the separator shows that it carries
    // its pipeline's name.
    QVERIFY(page->findChild<QComboBox *>(u"leadStageFilter"_s)->itemText(1).contains(u" › "_s));
    QCOMPARE(visibleTexts(page, u"pagerRange"_s).value(0), u"Hiển thị 1–20 / 60"_s);
    pressButton(CrmWindow::shown(page, u"nextPageButton"_s).value(0), u"nextPageButton"_s);
    QTRY_COMPARE(visibleTexts(page, u"pagerRange"_s).value(0), u"Hiển thị 21–40 / 60"_s);
    chooseText(page->findChild<QComboBox *>(u"leadStatusFilter"_s), u"leadStatusFilter"_s,
               u"Thắng"_s);
    // The filter is set while page 2 is open. A range starting at 1 shows that the page went back
    // to the first page.
    QTRY_COMPARE(visibleTexts(page, u"pagerRange"_s).value(0), u"Hiển thị 1–6 / 6"_s);
    QVERIFY(f.allServed());
}

void PipelineDemoTest::rulesAndCampaigns()
{
    PipelineDemoFixture f;
    auto *rules =
        new PipelineAssignmentPage(demoContext(), u"admin/crm/pipeline-assignment"_s, f.repo);
    auto *nurture = new PipelineNurturePage(demoContext(), u"admin/crm/pipeline-nurture"_s, f.repo);
    f.layout->addWidget(rules);
    f.layout->addWidget(nurture);
    QTRY_COMPARE(CrmWindow::shown<QWidget>(rules, u"ruleRow"_s).size(), 6);
    QCOMPARE(visibleTexts(rules, u"statName"_s).size(), 5);
    QVERIFY(visibleTexts(rules, u"rulePipeline"_s).contains(u"Tất cả"_s));
    QVERIFY(visibleTexts(rules, u"rulePipeline"_s).contains(u"#3"_s));
    // The two pages load independently, so the campaigns need a wait of their own after the rules.
    QTRY_COMPARE(CrmWindow::shown<QWidget>(nurture, u"campaignCard"_s).size(), 3);
    QVERIFY(visibleTexts(nurture, u"campaignStep"_s).contains(u"Chờ 1n 2g → email"_s));
    QVERIFY(visibleTexts(nurture, u"campaignBadge"_s).contains(u"Nền tảng"_s));
    QVERIFY(f.allServed());
}

void PipelineDemoTest::sourcesReportAndExport()
{
    // Declared before the fixture and so destroyed after it: the folder outlives the page that
    // writes into it.
    QTemporaryDir home;
    // Must be set before the export is pressed, because the file is expected under this folder's
    // Downloads.
    qputenv("USERPROFILE", home.path().toUtf8());
    PipelineDemoFixture f;
    auto *sources = new PipelineSourcesPage(demoContext(), u"admin/crm/pipeline-sources"_s, f.repo);
    auto *report = new PipelineReportsPage(u"admin/crm/pipeline-reports"_s, f.repo);
    f.layout->addWidget(sources);
    f.layout->addWidget(report);
    QTRY_COMPARE(CrmWindow::shown<QWidget>(sources, u"sourceRow"_s).size(), 6);
    QCOMPARE(visibleTexts(sources, u"sourcePlatform"_s).size(), 1);
    // Six rows less the one platform source leave five that can be edited.
    QCOMPARE(CrmWindow::shown(sources, u"editSourceButton"_s).size(), 5);
    QTRY_COMPARE(CrmWindow::shown<QWidget>(report, u"metricCard"_s).size(), 4);
    QCOMPARE(CrmWindow::shown<PipelineTrack>(report, u"sourceBar"_s).size(), 7);
    QVERIFY(visibleTable(report, u"ownerReportTable"_s));
    // Clears an earlier notice so that the text awaited below can only come from the export.
    hideSnack();
    pressButton(CrmWindow::shown(report, u"exportCsvButton"_s).value(0), u"exportCsvButton"_s);
    const QString path = QDir(home.path()).filePath(u"Downloads/Báo cáo pipeline 2025.csv"_s);
    // Waiting for the notice also makes sure the file has been written before it is opened.
    QTRY_COMPARE(noticeText(), u"Đã lưu "_s + path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).startsWith(u"Giai đoạn,Số lead"_s));
    QVERIFY(f.allServed());
    hideSnack();
    qunsetenv("USERPROFILE");
}

void PipelineDemoTest::dashboard()
{
    PipelineDemoFixture f;
    auto *page = new PipelineDashboardPage(u"admin/crm/pipeline-dashboard"_s, f.repo);
    f.layout->addWidget(page);
    QTRY_COMPARE(CrmWindow::shown<QWidget>(page, u"statCard"_s).size(), 4);
    QCOMPARE(CrmWindow::shown<PipelineTrack>(page, u"stageBar"_s).size(), 7);
    QCOMPARE(CrmWindow::shown<QWidget>(page, u"activitySubject"_s).size(), 12);
    QVERIFY(f.allServed());
}

QTEST_MAIN(PipelineDemoTest)
#include "pipeline_demo_test.moc"
