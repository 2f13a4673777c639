#include "crm_test_fixture.h"

#include "modules/crm/pipeline/leadlist/pipeline_leads_page.h"
#include "modules/crm/pipeline/nurture/pipeline_nurture_page.h"
#include "modules/crm/pipeline/rules/pipeline_assignment_page.h"
#include "support/fixture_store.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

class PipelineDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leadListPagesAndFilters();
    void rulesAndCampaigns();
};

namespace {

// The pipeline pages over the demo's own data files.
struct PipelineDemoFixture : CrmWindow {
    PipelineDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        layout = new QVBoxLayout(&window);
    }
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

const QStringList kDemoRights{u"pipeline.leads.create"_s,      u"pipeline.leads.edit"_s,
                              u"pipeline.leads.delete"_s,      u"pipeline.leads.assign"_s,
                              u"pipeline.assignment.manage"_s, u"pipeline.assignment.distribute"_s,
                              u"pipeline.assignment.rotate"_s, u"pipeline.nurture.manage"_s};

} // namespace

void PipelineDemoTest::leadListPagesAndFilters()
{
    PipelineDemoFixture f;
    QVERIFY(f.store.exists());
    auto *page = new PipelineLeadsPage(ModuleContext({}, kDemoRights),
                                       u"admin/crm/pipeline-leads"_s, f.repo);
    f.layout->addWidget(page);
    QTRY_VERIFY(visibleTable(page, u"leadsTable"_s));
    QCOMPARE(visibleTable(page, u"leadsTable"_s)->rowCount(), 20);
    QTRY_COMPARE(page->findChild<QComboBox *>(u"leadSourceFilter"_s)->count(), 5);
    QCOMPARE(page->findChild<QComboBox *>(u"leadAssigneeFilter"_s)->count(), 6);
    QVERIFY(page->findChild<QComboBox *>(u"leadStageFilter"_s)->itemText(1).contains(u" › "_s));
    QCOMPARE(visibleTexts(page, u"pagerRange"_s).value(0), u"Hiển thị 1–20 / 60"_s);
    pressButton(CrmWindow::shown(page, u"nextPageButton"_s).value(0), u"nextPageButton"_s);
    QTRY_COMPARE(visibleTexts(page, u"pagerRange"_s).value(0), u"Hiển thị 21–40 / 60"_s);
    chooseText(page->findChild<QComboBox *>(u"leadStatusFilter"_s), u"leadStatusFilter"_s,
               u"Thắng"_s);
    QTRY_COMPARE(visibleTexts(page, u"pagerRange"_s).value(0), u"Hiển thị 1–6 / 6"_s);
    QVERIFY(f.allServed());
}

void PipelineDemoTest::rulesAndCampaigns()
{
    PipelineDemoFixture f;
    auto *rules = new PipelineAssignmentPage(ModuleContext({}, kDemoRights),
                                             u"admin/crm/pipeline-assignment"_s, f.repo);
    auto *nurture = new PipelineNurturePage(ModuleContext({}, kDemoRights),
                                            u"admin/crm/pipeline-nurture"_s, f.repo);
    f.layout->addWidget(rules);
    f.layout->addWidget(nurture);
    QTRY_COMPARE(CrmWindow::shown<QWidget>(rules, u"ruleRow"_s).size(), 6);
    QCOMPARE(visibleTexts(rules, u"statName"_s).size(), 5);
    QVERIFY(visibleTexts(rules, u"rulePipeline"_s).contains(u"Tất cả"_s));
    QVERIFY(visibleTexts(rules, u"rulePipeline"_s).contains(u"#3"_s));
    QTRY_COMPARE(CrmWindow::shown<QWidget>(nurture, u"campaignCard"_s).size(), 3);
    QVERIFY(visibleTexts(nurture, u"campaignStep"_s).contains(u"Chờ 1n 2g → email"_s));
    QVERIFY(visibleTexts(nurture, u"campaignBadge"_s).contains(u"Nền tảng"_s));
    QVERIFY(f.allServed());
}

QTEST_MAIN(PipelineDemoTest)
#include "pipeline_demo_test.moc"
