/*
 * Runs the survey pages and the CRM reports page over the demo's data files instead of
 * hand-written answers. Every request without a scripted reply falls through to a FixtureStore,
 * which looks up the file that belongs to it. The expected numbers are therefore facts about those
 * files and change with them. Both tests end by checking that the reads they caused were all
 * backed by a file.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/kit/web_table.h"
#include "modules/crm/reports/crm_reports_page.h"
#include "modules/crm/reports/report_parts.h"
#include "modules/crm/surveys/survey_answer_list.h"
#include "modules/crm/surveys/surveys_page.h"
#include "support/fixture_store.h"
#include "support/held_clock.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The survey and report pages over the demo's own data files.
struct SurveysDemo : CrmWindow {
    // The store is set up before the fallback is installed, and pages are added by the tests
    // afterwards, so their first request already finds it.
    SurveysDemo() : store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        stack = new PageStack(&window);
        stack->resize(1366, 768);
        // The lookups count visible widgets, and a widget inside a hidden stack is not visible.
        stack->show();
    }
    WebTable *table(const QString &name) const { return visibleTable(stack, name); }
    QStringList labels(const QString &name) const { return visibleTexts(stack, name); }
    // Goes through all requests recorded so far, so it belongs at the end of a test. Writes are
    // left out; a read for which the store finds no file makes the result false.
    bool allServed() const
    {
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }
    // Without a text the first visible button of that name is returned; with one, the text must
    // match exactly. Null if there is none.
    QAbstractButton *button(const QString &name, const QString &text = {}) const
    {
        for (QAbstractButton *b : shown(stack, name))
            if (text.isEmpty() || b->text() == text)
                return b;
        return nullptr;
    }

    FixtureStore store;
    PageStack *stack = nullptr;
};

} // namespace

class SurveysDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failure here makes Qt Test skip the test functions, so a missing folder is reported once
    // with its remedy and not as a series of timeouts.
    void initTestCase()
    {
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void surveysAndTheirResults();
    void everyReportTab();
};

// Lists the demo surveys, then opens the results of one of them and compares its figures.
void SurveysDemoTest::surveysAndTheirResults()
{
    SurveysDemo f;
    const ModuleContext ctx({}, {u"surveys.create"_s, u"surveys.edit"_s, u"surveys.results"_s});
    auto *page = new SurveysPage(ctx, u"admin/crm/surveys"_s, f.repo);
    f.stack->setFirstPage(page);
    QTRY_VERIFY(f.table(u"surveysTable"_s));
    // The table and the lookups are waited for separately, as one being there does not show that
    // the other has arrived.
    QTRY_VERIFY(page->hasLookups());
    QCOMPARE(f.table(u"surveysTable"_s)->rowCount(), 5);
    QStringList statuses;
    for (int r = 0; r < 5; ++r)
        statuses << f.table(u"surveysTable"_s)->cellText(r, 1);
    // Asks that each of the three statuses occurs somewhere, without fixing the order of the
    // surveys.
    QVERIFY(statuses.contains(u"Nháp"_s) && statuses.contains(u"Đang hoạt động"_s) &&
            statuses.contains(u"Đã đóng"_s));
    // No text is given, so this is the first visible results button in the table.
    pressButton(f.button(u"surveyResultsButton"_s), u"surveyResultsButton"_s);
    QTRY_COMPARE(f.labels(u"statValue"_s), (QStringList{u"128"_s, u"5"_s, u"Có"_s}));
    QCOMPARE(f.labels(u"ratingAverage"_s), QStringList{u"4.25 / 5"_s});
    // The results open as a new page on the stack, so the list is searched there and not in the
    // surveys page.
    auto *answers = f.stack->currentPage()->findChild<SurveyAnswerList *>();
    QVERIFY(answers && answers->count() == 20);
    QVERIFY(f.labels(u"noAnswersText"_s).contains(u"Chưa có câu trả lời"_s));
    QVERIFY(f.allServed());
}

// Presses each report chip in turn and then steps the revenue report back through the years.
void SurveysDemoTest::everyReportTab()
{
    SurveysDemo f;
    f.stack->setFirstPage(new CrmReportsPage(u"admin/crm/reports"_s, f.repo));
    // The four metrics mark the end of the first load; the chips are pressed after that.
    QTRY_COMPARE(f.labels(u"metricValue"_s).size(), 4);
    const QList<std::pair<QString, QString>> tabs{{u"Doanh thu"_s, u"reportRevenue"_s},
                                                  {u"Chi phí"_s, u"reportExpenses"_s},
                                                  {u"Khách hàng"_s, u"reportClients"_s},
                                                  {u"Dự án"_s, u"reportProjects"_s}};
    // Several widgets may bear the name, hidden ones among them; one visible match is enough.
    const auto shownNamed = [&f](const QString &name) {
        for (QWidget *w : f.stack->findChildren<QWidget *>(name))
            if (w->isVisible())
                return true;
        return false;
    };
    for (const auto &[chip, content] : tabs) {
        pressButton(f.button(u"reportChip"_s, chip), chip);
        QTRY_VERIFY(shownNamed(content));
        QVERIFY(f.labels(u"errorText"_s).isEmpty());
    }
    // The loop ended on the projects tab, so its table is visible while the clients table no
    // longer is.
    QCOMPARE(f.table(u"projectsReportTable"_s)->rowCount(), 4);
    QCOMPARE(f.table(u"clientsTable"_s), nullptr);
    // Each of the four years has figures.
    pressButton(f.button(u"reportChip"_s, u"Doanh thu"_s), u"Doanh thu"_s);
    // Steps 1 to 3 years back from today's year: with 2026 as the current year that is 2025, 2024
    // and 2023.
    for (int back = 1; back < 4; ++back) {
        QComboBox *years = nullptr;
        // findChild would return a hidden box as well, so the visible year label decides whether
        // the box may be used. The lookup is repeated on each poll, as each choice of a year loads
        // the report anew.
        QTRY_VERIFY((years = visibleTexts(f.stack, u"reportYearLabel"_s).isEmpty()
                                 ? nullptr
                                 : f.stack->findChild<QComboBox *>(u"reportYear"_s)));
        const QString year = QString::number(localToday().year() - back);
        chooseText(years, u"reportYear"_s, year);
        QTRY_VERIFY(f.table(u"revenueTable"_s) && f.table(u"revenueTable"_s)->rowCount() == 13);
    }
    QVERIFY(f.allServed());
}

QTEST_MAIN(SurveysDemoTest)
#include "surveys_demo_test.moc"
