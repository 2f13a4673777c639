/*
 * Walks through the invoice list, its paging and status filters, an invoice's detail and a
 * payment, with a server that answers from the demo data files and not from scripted replies.
 * InvoiceDemoFixture passes requests to a FixtureStore and shows the list as the first page of a
 * stack, on which the detail page later opens. The expected numbers and row counts therefore
 * depend on what those files contain.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/crm/sales/invoices_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The invoice pages over the demo's own data files.
struct InvoiceDemoFixture : CrmWindow {
    InvoiceDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        stack = new PageStack(&window);
        stack->resize(1366, 768);
        stack->show();
        stack->setFirstPage(new InvoicesPage(demoContext(), u"admin/crm/invoices"_s, repo));
    }
    WebTable *table(const QString &name) const { return visibleTable(stack, name); }
    // Looks only in the stack's current page, so buttons of the list are not found while the
    // detail is on top. Null when there is no page or no match.
    QAbstractButton *button(const QString &name) const
    {
        QWidget *top = stack->currentPage();
        return top ? shown(top, name).value(0) : nullptr;
    }
    // Writes are exempt from needing a data file; a single read without one gives false.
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

class InvoiceDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A QFAIL here keeps the test from running, so missing data is reported as such and not as a
    // wait that timed out.
    void initTestCase()
    {
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void cleanup() { hideSnack(); }
    void listPagesFiltersAndOpensAnInvoice();
};

void InvoiceDemoTest::listPagesFiltersAndOpensAnInvoice()
{
    InvoiceDemoFixture f;
    QTRY_VERIFY(f.table(u"invoicesTable"_s));
    QCOMPARE(f.table(u"invoicesTable"_s)->rowCount(), 20);
    QTRY_VERIFY(f.button(u"addInvoiceButton"_s) && f.button(u"addInvoiceButton"_s)->isEnabled());
    pressButton(f.button(u"nextPageButton"_s), u"nextPageButton"_s);
    // The table can be gone while a page loads, so its pointer is tested first on each try. With
    // 20 rows a page, page 2 starts at 0021.
    QTRY_VERIFY(f.table(u"invoicesTable"_s) &&
                f.table(u"invoicesTable"_s)->cellText(0, 0) == u"INV-2026-0021"_s);
    QTRY_VERIFY(f.button(u"status-5"_s));
    pressButton(f.button(u"status-5"_s), u"status-5"_s);
    QTRY_VERIFY(f.table(u"invoicesTable"_s) && f.table(u"invoicesTable"_s)->rowCount() == 4);
    QCOMPARE(f.table(u"invoicesTable"_s)->cellText(0, 5), u"Đã hủy"_s);

    pressButton(f.button(u"status-1"_s), u"status-1"_s);
    QTRY_VERIFY(f.table(u"invoicesTable"_s) &&
                f.table(u"invoicesTable"_s)->cellText(0, 0) == u"INV-2026-0001"_s);
    tapTableRow(f.table(u"invoicesTable"_s), 0);
    QTRY_VERIFY(f.stack->findChild<InvoiceDetailPage *>() && f.button(u"addPaymentButton"_s));
    QVERIFY(f.button(u"applyCreditButton"_s));
    pressButton(f.button(u"addPaymentButton"_s), u"addPaymentButton"_s);
    QDialog *d = nullptr;
    QTRY_VERIFY((d = f.dialog(u"paymentDialog"_s)));
    pressButton(d->findChild<QAbstractButton *>(u"paymentDialogSave"_s), u"paymentDialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã ghi nhận thanh toán."_s);
    QVERIFY(f.allServed());
}

QTEST_MAIN(InvoiceDemoTest)
#include "invoice_demo_test.moc"
