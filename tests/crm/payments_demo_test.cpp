/*
 * Runs the payments page against the demo's data files instead of scripted answers. One test walks
 * from the list through the mode filter and a payment's dialog to its invoice and back, then
 * checks that the page kept its state. The expected counts and sums come from those data files and
 * must change with them.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/crm/sales/payments_page.h"
#include "support/client_wait.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The payments page over the demo's own data files.
struct PaymentsDemoFixture : CrmWindow {
    PaymentsDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        // Requests without an answer of their own are served from the store. The lambda holds
        // this, so the fixture must stay where it was built.
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        stack = new PageStack(&window);
        stack->resize(1366, 768);
        stack->show();
        stack->setFirstPage(new PaymentsPage(demoContext(), u"admin/crm/payments"_s, repo));
    }
    WebTable *table() const { return visibleTable(stack, u"paymentsTable"_s); }
    // Writes are skipped; a read for which the store has no file makes this false.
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

class PaymentsDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so a missing folder gives this one
        // message instead of puzzling row counts.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void cleanup() { hideSnack(); }
    void listsFiltersAndOpensAPaymentsInvoice();
};

void PaymentsDemoTest::listsFiltersAndOpensAPaymentsInvoice()
{
    PaymentsDemoFixture f;
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 12);
    QCOMPARE(visibleTexts(f.stack, u"totalReceived"_s).value(0), u"52248500.00"_s);
    QCOMPARE(f.table()->cellText(0, 4), u"momo"_s);

    auto *mode = f.stack->findChild<QComboBox *>(u"paymentModeFilter"_s);
    mode->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it.
    Q_EMIT mode->activated(1);
    QTRY_VERIFY(f.table() && f.table()->rowCount() == 4);
    for (int r = 0; r < 4; ++r)
        QCOMPARE(f.table()->cellText(r, 4), u"Tiền mặt"_s);

    tapTableRow(f.table(), 0);
    QDialog *d = nullptr;
    QTRY_VERIFY((d = f.dialog(u"paymentDialog"_s)));
    const QString title = d->windowTitle();
    QVERIFY(title.startsWith(u"Thanh toán #"_s));
    pressButton(d->findChild<QAbstractButton *>(u"openInvoiceButton"_s), u"openInvoiceButton"_s);
    QTRY_VERIFY(f.stack->findChild<InvoiceDetailPage *>() &&
                f.stack->currentPage() == f.stack->findChild<InvoiceDetailPage *>());
    // Counted before going back, so a load caused by the return itself would break the count
    // below.
    const qsizetype lists = f.server.requestsTo("GET", u"/api/v1/crm/payments"_s).size();
    QTest::keyClick(f.stack->currentPage(), Qt::Key_Escape);
    QTRY_VERIFY(qobject_cast<PaymentsPage *>(f.stack->currentPage()));
    // Only the reload pressed now loads the list again.
    pressButton(CrmWindow::shown(f.stack->currentPage(), u"reloadButton"_s).value(0),
                u"reloadButton"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", u"/api/v1/crm/payments"_s).size(), lists + 1);
    QTRY_VERIFY(noAnswerOut(f.api));
    // Compared again once no answer is outstanding, to catch a second load that started late.
    QCOMPARE(f.server.requestsTo("GET", u"/api/v1/crm/payments"_s).size(), lists + 1);
    QTRY_VERIFY(f.table());
    // Still the four filtered rows, not the twelve of the start: the filter survived the visit to
    // the invoice.
    QCOMPARE(f.table()->rowCount(), 4);
    QVERIFY(f.allServed());
}

QTEST_MAIN(PaymentsDemoTest)
#include "payments_demo_test.moc"
