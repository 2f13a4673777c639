/*
 * Runs the contract, proposal and expense list pages against the JSON fixtures of the demo and
 * drives them through mouse, key and combo box input. Each test builds its own fixture, which lets
 * a file-backed store answer whatever the test server has no set reply for, and puts one list page
 * at the bottom of a page stack. The test then filters or opens a row, acts on what opened and
 * waits for the visible result. It ends by checking that the reads the server recorded all had a
 * fixture file behind them.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/contracts/contract_detail_page.h"
#include "modules/crm/sales/contracts/contracts_page.h"
#include "modules/crm/sales/expenses/expenses_page.h"
#include "modules/crm/sales/proposals/proposal_detail_page.h"
#include "modules/crm/sales/proposals/proposals_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The contract, proposal and expense pages over the demo's own data files.
struct SalesDemoFixture : CrmWindow {
    // Takes a plain function pointer, so the lambdas the tests pass must capture nothing; the
    // repository reaches them as the argument.
    explicit SalesDemoFixture(QWidget *(*make)(CrmRepository &))
        : store(FixtureStore::demoFixturesDir())
    {
        // Installed before the page is made, so that the page's first load already finds the store
        // behind the server.
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        stack = new PageStack(&window);
        stack->resize(1366, 768);
        stack->show();
        stack->setFirstPage(make(repo));
    }
    WebTable *table(const QString &name) const { return visibleTable(stack, name); }
    // Looks only at the page on top of the stack and gives null when there is no page or no shown
    // match, which lets a QTRY_VERIFY poll it until the button appears.
    QAbstractButton *button(const QString &name) const
    {
        QWidget *top = stack->currentPage();
        return top ? shown(top, name).value(0) : nullptr;
    }
    void shot(const QString &file) const
    {
        // Pictures are written only when the variable is set, whatever its value, so an ordinary
        // run leaves no files behind.
        if (qEnvironmentVariableIsSet("SALES_DEMO_SHOT"))
            stack->grab().save(u"/tmp/"_s + file);
    }
    // Writes are skipped because they need no file of their own. A read without a file makes the
    // whole check fail, even if the page coped with the answer it got. It covers only requests
    // made so far, so call it last.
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

class ContractDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so a missing folder is reported
        // once and not as a row of timeouts.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    // Runs after each test function, so a notice left by one test can't satisfy the noticeText()
    // check of the next.
    void cleanup() { hideSnack(); }
    void contractsFilterOpenAndSend();
    void proposalsOpenAndChangeStatus();
    void expensesFilterByCategory();
};

void ContractDemoTest::contractsFilterOpenAndSend()
{
    SalesDemoFixture f([](CrmRepository &repo) -> QWidget * {
        return new ContractsPage(demoContext(), u"admin/crm/contracts"_s, repo);
    });
    QTRY_VERIFY(f.table(u"contractsTable"_s));
    QCOMPARE(f.table(u"contractsTable"_s)->rowCount(), 6);
    f.shot(u"contracts.png"_s);
    QTRY_VERIFY(f.button(u"status-expired"_s));
    pressButton(f.button(u"status-expired"_s), u"status-expired"_s);
    // The table is looked up afresh in each poll, and the null test comes first, so a moment
    // without a visible table counts as "not yet". The filter takes the 6 rows down to 2.
    QTRY_VERIFY(f.table(u"contractsTable"_s) && f.table(u"contractsTable"_s)->rowCount() == 2);

    tapTableRow(f.table(u"contractsTable"_s), 0);
    QTRY_VERIFY(f.stack->findChild<ContractDetailPage *>() && f.button(u"sendButton"_s));
    // Row 0 was tapped while the list held only expired contracts, so the detail must carry the
    // expired badge.
    QCOMPARE(f.stack->currentPage()->findChild<WebBadge *>(u"validityBadge"_s)->text(),
             u"Đã hết hạn"_s);
    f.shot(u"contract_detail.png"_s);
    pressButton(f.button(u"sendButton"_s), u"sendButton"_s);
    QTRY_COMPARE(noticeText(), u"Đã gửi hợp đồng cho khách hàng."_s);
    QTest::keyClick(f.stack->currentPage(), Qt::Key_Escape);
    QTRY_VERIFY(qobject_cast<ContractsPage *>(f.stack->currentPage()));
    // Still 2 rows and not 6: coming back from the detail keeps the filter that was chosen before.
    QTRY_VERIFY(f.table(u"contractsTable"_s) && f.table(u"contractsTable"_s)->rowCount() == 2);
    QVERIFY(f.allServed());
}

void ContractDemoTest::proposalsOpenAndChangeStatus()
{
    SalesDemoFixture f([](CrmRepository &repo) -> QWidget * {
        return new ProposalsPage(demoContext(), u"admin/crm/proposals"_s, repo);
    });
    QTRY_VERIFY(f.table(u"proposalsTable"_s));
    QCOMPARE(f.table(u"proposalsTable"_s)->rowCount(), 5);
    QTRY_VERIFY(f.button(u"status-6"_s));
    // The number in brackets is the count of proposals with that status, here 1 of the 5 listed.
    QCOMPARE(f.button(u"status-6"_s)->text(), u"Chấp nhận (1)"_s);
    f.shot(u"proposals.png"_s);
    tapTableRow(f.table(u"proposalsTable"_s), 0);
    QComboBox *menu = nullptr;
    // The menu pointer is set inside the polled condition, and only once the detail page exists,
    // so after this line it belongs to the opened page.
    QTRY_VERIFY(f.stack->findChild<ProposalDetailPage *>() &&
                (menu = f.stack->currentPage()->findChild<QComboBox *>(u"statusMenu"_s)));
    f.shot(u"proposal_detail.png"_s);
    chooseText(menu, u"statusMenu"_s, u"Đã gửi"_s);
    QTRY_COMPARE(noticeText(), u"Đã đổi trạng thái đề xuất."_s);
    QVERIFY(f.allServed());
}

void ContractDemoTest::expensesFilterByCategory()
{
    SalesDemoFixture f([](CrmRepository &repo) -> QWidget * {
        return new ExpensesPage(demoContext(), u"admin/crm/expenses"_s, repo);
    });
    QTRY_VERIFY(f.table(u"expensesTable"_s));
    QCOMPARE(f.table(u"expensesTable"_s)->rowCount(), 7);
    auto *categories = f.stack->currentPage()->findChild<QComboBox *>(u"expenseCategoryFilter"_s);
    // Polled on its own because the table being there doesn't prove that the categories have
    // arrived.
    QTRY_COMPARE(categories->count(), 3);
    chooseText(categories, u"expenseCategoryFilter"_s, u"Đi lại"_s);
    QTRY_VERIFY(f.table(u"expensesTable"_s) && f.table(u"expensesTable"_s)->rowCount() == 2);
    f.shot(u"expenses.png"_s);
    tapTableRow(f.table(u"expensesTable"_s), 0);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"expenseForm"_s)));
    QVERIFY(!form->findChild<QLineEdit *>(u"expenseName"_s)->text().isEmpty());
    f.shot(u"expense_form.png"_s);
    // The form is saved as it was opened. Its closing is the sign that the write was accepted.
    pressButton(form->findChild<QAbstractButton *>(u"expenseFormSave"_s), u"expenseFormSave"_s);
    QTRY_VERIFY(!f.dialog(u"expenseForm"_s));
    QVERIFY(f.allServed());
}

QTEST_MAIN(ContractDemoTest)
#include "contract_demo_test.moc"
