/*
 * Walks through the estimate list and detail pages over the demo's data files instead of replies
 * scripted one by one. Requests reach the FixtureStore through the server's fallback. The test
 * opens a converted estimate, returns, then converts an open one, and finally checks that a file
 * stood behind each read.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/estimate_detail_page.h"
#include "modules/crm/sales/estimates_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The estimate pages over the demo's own data files.
struct EstimateDemoFixture : CrmWindow {
    EstimateDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        stack = new PageStack(&window);
        stack->resize(1366, 768);
        stack->show();
        stack->setFirstPage(new EstimatesPage(demoContext(), u"admin/crm/estimates"_s, repo));
    }
    WebTable *table() const { return visibleTable(stack, u"estimatesTable"_s); }
    QAbstractButton *button(const QString &name) const
    {
        QWidget *top = stack->currentPage();
        return top ? shown(top, name).value(0) : nullptr;
    }
    // Writes are skipped, so a missing file counts against reads alone.
    bool allServed() const
    {
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }

    FixtureStore store;
    PageStack *stack = nullptr;
};

} // namespace

class EstimateDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // When `initTestCase()` fails, Qt Test runs none of the test functions, so a missing folder
    // gives one clear message instead of a series of timeouts.
    void initTestCase()
    {
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void cleanup() { hideSnack(); }
    void listsOpensAndConvertsAnEstimate();
};

void EstimateDemoTest::listsOpensAndConvertsAnEstimate()
{
    EstimateDemoFixture f;
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 6);
    QTRY_VERIFY(f.button(u"status-3"_s));
    // The row counts, the "(2)" and the invoice number 41 below come from the data files, so
    // changing those files means changing these expectations.
    QCOMPARE(f.button(u"status-3"_s)->text(), u"Đã chuyển đổi (2)"_s);
    QCOMPARE(f.table()->cellText(2, 5), u"Đã chuyển đổi"_s);

    tapTableRow(f.table(), 2); // converted: only the link and delete
    QTRY_VERIFY(f.stack->findChild<EstimateDetailPage *>() && f.button(u"deleteButton"_s));
    QVERIFY(!f.button(u"convertButton"_s) && !f.button(u"sendButton"_s) &&
            !f.button(u"editButton"_s));
    // Escape closes the detail page, and the list must be current again before the next row is
    // tapped.
    QTest::keyClick(f.stack->currentPage(), Qt::Key_Escape);
    QTRY_VERIFY(qobject_cast<EstimatesPage *>(f.stack->currentPage()) && f.table());

    tapTableRow(f.table(), 0);
    QTRY_VERIFY(f.stack->findChild<EstimateDetailPage *>() && f.button(u"convertButton"_s));
    pressButton(f.button(u"convertButton"_s), u"convertButton"_s);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
    pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đã chuyển thành hóa đơn #41."_s);
    QVERIFY(f.allServed());
}

QTEST_MAIN(EstimateDemoTest)
#include "estimate_demo_test.moc"
