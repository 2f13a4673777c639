/*
 * Runs the pipeline board and the pipelines page against the demo's data files, so a change to
 * those files or to what the pages read shows up here as a wrong count or name. A fixture answers
 * the window's requests from a FixtureStore and holds the PageStack that each test puts its page
 * on. Both tests wait for the page to fill, check what it shows, and end by asking whether the
 * reads recorded so far had a data file behind them.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "modules/crm/leads/lead_detail_page.h"
#include "modules/crm/pipeline/board_column.h"
#include "modules/crm/pipeline/pipeline_board_page.h"
#include "modules/crm/pipeline/pipelines_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/widget_driver.h"

#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The board and the pipelines page over the demo's own data files.
struct BoardDemoFixture : CrmWindow {
    BoardDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        stack = new PageStack(&window);
        stack->resize(1366, 768);
        stack->show();
    }
    // Writes are passed over; a read for which fileFor() is empty fails the check. It judges the
    // requests recorded so far, so call it after the pages have loaded.
    bool allServed() const
    {
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }
    QStringList columnNames(PipelineBoardPage *page) const
    {
        QStringList out;
        for (BoardColumn *c : page->columns())
            out << asStr(member(c->stage(), "name"));
        return out;
    }

    FixtureStore store;
    PageStack *stack = nullptr;
};

} // namespace

class LeadBoardDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boardShowsBothPipelines();
    void pipelinesPageShowsTheDemoPipelines();
};

void LeadBoardDemoTest::boardShowsBothPipelines()
{
    BoardDemoFixture f;
    auto *page = new PipelineBoardPage(demoContext(), u"admin/crm/pipeline-board"_s, f.repo);
    f.stack->setFirstPage(page);
    QTRY_COMPARE(page->columns().size(), 6);
    QCOMPARE(f.columnNames(page), (QStringList{u"Mới"_s, u"Báo giá"_s, u"Đàm phán"_s, u"Hợp đồng"_s,
                                               u"Đặt cọc"_s, u"Chốt thắng"_s}));
    int leads = 0;
    bool tagged = false;
    for (BoardColumn *c : page->columns()) {
        leads += int(c->cards()->cards().size());
        for (const BoardCard &card : c->cards()->cards())
            tagged = tagged || !card.tags.isEmpty();
    }
    // The sum over the six columns of the board shown first.
    QCOMPARE(leads, 18);
    QVERIFY(tagged);
    auto *chooser = page->findChild<QComboBox *>(u"boardPipelineChooser"_s);
    QCOMPARE(chooser->count(), 3);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the test
    // emits it by hand.
    chooser->setCurrentIndex(1);
    Q_EMIT chooser->activated(1);
    QTRY_COMPARE(page->columns().size(), 4);
    QCOMPARE(page->chosenPipelineId(), 2);

    // A card opens its lead's page from the demo's data.
    BoardCardList *list = page->columns().at(0)->cards();
    QTest::mouseClick(list, Qt::LeftButton, {}, list->cardRect(0).center() - QPoint(40, 0));
    LeadDetailPage *detail = nullptr;
    // The assignment sits inside the retried expression, so the lookup runs again on each try
    // until the page exists.
    QTRY_VERIFY((detail = f.stack->findChild<LeadDetailPage *>()));
    QTRY_VERIFY(!detail->findChildren<QLabel *>().isEmpty());

    QVERIFY(f.allServed());
}

void LeadBoardDemoTest::pipelinesPageShowsTheDemoPipelines()
{
    BoardDemoFixture f;
    auto *page = new PipelinesPage(demoContext(), u"admin/crm/pipeline-pipelines"_s, f.repo);
    f.stack->setFirstPage(page);
    QTRY_COMPARE(page->findChildren<QWidget *>(u"pipelineCard"_s).size(), 3);
    QStringList names;
    for (QLabel *l : page->findChildren<QLabel *>(u"pipelineName"_s))
        names << l->text();
    QCOMPARE(names,
             (QStringList{u"Khách đoàn & MICE"_s, u"Khách lẻ OTA"_s, u"Mẫu chuẩn của nền tảng"_s}));
    QCOMPARE(page->findChildren<QWidget *>(u"stageRow"_s).size(), 13);
    // The third card goes with the third name checked above, the platform's pipeline: it can be
    // duplicated but offers no editing.
    QWidget *platform = page->findChildren<QWidget *>(u"pipelineCard"_s).at(2);
    QStringList badges;
    for (WebBadge *b : platform->findChildren<WebBadge *>(u"pipelineBadge"_s))
        badges << b->text();
    QVERIFY(badges.contains(u"Nền tảng"_s));
    QVERIFY(!platform->findChild<QWidget *>(u"editPipeline"_s));
    QVERIFY(platform->findChild<QWidget *>(u"duplicatePipeline"_s));
    QVERIFY(f.allServed());
}

QTEST_MAIN(LeadBoardDemoTest)
#include "lead_board_demo_test.moc"
