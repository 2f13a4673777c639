/*
 * Runs the project list, project detail and goals pages over the demo's fixture files instead of
 * hand-written answers. Each test builds its own fixture, whose server falls back to the file
 * store, puts one page in a page stack and waits for the widgets to show the expected values. The
 * tests end by checking that the reads they caused had a file behind them. The expected names and
 * counts come from the fixture data and must change with it.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/kit/web_table.h"
#include "modules/crm/goals/goals_page.h"
#include "modules/crm/projects/project_detail_page.h"
#include "modules/crm/projects/projects_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/widget_driver.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The console's project and goal pages over the demo's own data files.
struct ProjectsDemo : CrmWindow {
    ProjectsDemo() : store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        stack = new PageStack(&window);
        stack->resize(1366, 768);
        stack->show();
    }
    // Looked up on each call, because a reload rebuilds the table and a kept pointer could dangle.
    WebTable *table(const QString &name) const { return visibleTable(stack, name); }
    QStringList labels(const QString &name) const { return visibleTexts(stack, name); }
    // Goes through the requests recorded so far, so it belongs at the end of a test. Writes are
    // skipped, since the demo answers nothing to them; a read without a file makes the result
    // false.
    bool allServed() const
    {
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }
    ModuleContext ctx() const { return demoContext(); }

    FixtureStore store;
    PageStack *stack = nullptr;
};

} // namespace

class ProjectsDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this first and skips the other tests if it fails, so a missing folder gives one
    // clear message.
    void initTestCase()
    {
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void projectsListPagesAndFilters();
    void projectDetailFromTheList();
    void goalsWithLookups();
};

void ProjectsDemoTest::projectsListPagesAndFilters()
{
    ProjectsDemo f;
    f.stack->setFirstPage(new ProjectsPage(f.ctx(), u"admin/crm/projects"_s, f.repo));
    QTRY_VERIFY(f.table(u"projectsTable"_s));
    QCOMPARE(f.table(u"projectsTable"_s)->rowCount(), 20);
    QCOMPARE(f.labels(u"pagerRange"_s), QStringList{u"Hiển thị 1–20 / 45"_s});
    // 45 projects at 20 a page make 3 pages, the last with 45 - 40 = 5 rows. Step 0 waits for page
    // 2 and step 1 for page 3; without the wait, the second press could come before the first had
    // taken effect.
    for (int step = 0; step < 2; ++step) {
        QAbstractButton *next = CrmWindow::shown(f.stack, u"nextPageButton"_s).value(0);
        pressButton(next, u"nextPageButton"_s);
        QTRY_COMPARE(f.labels(u"pagerPage"_s), QStringList{u"Trang %1 / 3"_s.arg(step + 2)});
    }
    QTRY_VERIFY(f.table(u"projectsTable"_s));
    QTRY_COMPARE(f.table(u"projectsTable"_s)->rowCount(), 5);
    // The first chip is pressed from page 3, so it shows that filtering goes back to page 1. Only
    // the start of the label is compared, as the page count depends on the filter. The buttons are
    // collected once, so they have to survive the reloads.
    for (QAbstractButton *chip : CrmWindow::shown(f.stack, u"projectsChip"_s)) {
        pressButton(chip, u"projectsChip"_s);
        QTRY_VERIFY(f.table(u"projectsTable"_s) &&
                    f.labels(u"pagerPage"_s).value(0).startsWith(u"Trang 1 /"_s));
    }
    QVERIFY(f.allServed());
}

void ProjectsDemoTest::projectDetailFromTheList()
{
    ProjectsDemo f;
    f.stack->setFirstPage(new ProjectsPage(f.ctx(), u"admin/crm/projects"_s, f.repo));
    QTRY_VERIFY(f.table(u"projectsTable"_s));
    tapTableRow(f.table(u"projectsTable"_s), 0);
    QTRY_VERIFY(!f.labels(u"projectClientName"_s).isEmpty());
    QCOMPARE(f.stack->findChild<QLabel *>(u"recordTitle"_s)->text(),
             u"Website đặt phòng — Công ty TNHH Du lịch Biển Xanh"_s);
    QCOMPARE(f.labels(u"projectTaskName"_s).size(), 5);
    QVERIFY(f.labels(u"noTasksText"_s).isEmpty());
    QCOMPARE(f.labels(u"invoiceNumber"_s), (QStringList{u"INV-2026-0041"_s, u"#42"_s}));
    QCOMPARE(f.labels(u"expenseAmount"_s), (QStringList{u"18000000"_s, u"2450001"_s}));
    // Edit and save against the demo: its write answers nothing, so the detail is asked again.
    pressButton(f.stack->currentPage()->findChild<QAbstractButton *>(u"editButton"_s),
                u"editButton"_s);
    QTRY_VERIFY(f.dialog(u"projectForm"_s));
    pressButton(f.dialog(u"projectForm"_s)->findChild<QAbstractButton *>(u"projectFormSave"_s),
                u"projectFormSave"_s);
    // One GET came from opening the page, the second follows the save. It is counted first because
    // the old client name alone could satisfy the next check.
    QTRY_COMPARE(f.server.requestsTo("GET", u"/api/v1/crm/projects/1"_s).size(), 2);
    QTRY_VERIFY(!f.labels(u"projectClientName"_s).isEmpty());
    QVERIFY(f.allServed());
}

void ProjectsDemoTest::goalsWithLookups()
{
    ProjectsDemo f;
    auto *page = new GoalsPage(f.ctx(), u"admin/crm/goals"_s, f.repo);
    f.stack->setFirstPage(page);
    QTRY_VERIFY(f.table(u"goalsTable"_s));
    // The form opened below takes its choices from the lookups, so they must be there before the
    // edit button is pressed.
    QTRY_VERIFY(page->hasLookups());
    QCOMPARE(f.table(u"goalsTable"_s)->rowCount(), 7);
    QVERIFY(f.labels(u"goalTitleText"_s).contains(u"Doanh thu quý 4 đạt 2 tỷ"_s));
    QCOMPARE(f.labels(u"goalOverdueBadge"_s).size(), 2);
    QVERIFY(!CrmWindow::shown(f.stack, u"checkInGoalButton"_s).isEmpty());
    // The KPI's form over the demo's lookups.
    pressButton(CrmWindow::shown(f.stack, u"editGoalButton"_s).value(0), u"editGoalButton"_s);
    QTRY_VERIFY(f.dialog(u"goalForm"_s));
    QDialog *form = f.dialog(u"goalForm"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"goalStaff"_s)->currentText(), u"Trần Thị Mai"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"goalUnit"_s)->currentText(), u"VNĐ"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"goalUnit"_s)->count(), 4);
    form->reject();
    QVERIFY(f.allServed());
}

QTEST_MAIN(ProjectsDemoTest)
#include "projects_demo_test.moc"
