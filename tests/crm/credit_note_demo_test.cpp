/*
 * Walks one credit note from the list to its detail page, applies part of it to an invoice and
 * returns, with the demo's data files as the server's answers. The fixture sends requests that
 * have no scripted reply to the FixtureStore and shows the list as the first page of a PageStack;
 * the detail page goes on top of it. The steps share that one stack and must run in this order,
 * since each starts on the page the step before has left.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/credit_notes/credit_note_detail_page.h"
#include "modules/crm/sales/credit_notes/credit_notes_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The credit note pages over the demo's own data files.
struct CreditNoteDemoFixture : CrmWindow {
    CreditNoteDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        // Must be in place before the list page is created, as the page's first load is answered
        // from here.
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        stack = new PageStack(&window);
        stack->resize(1366, 768);
        stack->show();
        stack->setFirstPage(new CreditNotesPage(demoContext(), u"admin/crm/credit-notes"_s, repo));
    }
    WebTable *table() const { return visibleTable(stack, u"creditNotesTable"_s); }
    QAbstractButton *button(const QString &name) const
    {
        // Searches the top page alone, so a button of the same name on a covered page is not
        // returned.
        QWidget *top = stack->currentPage();
        return top ? shown(top, name).value(0) : nullptr;
    }
    int listLoads() const
    {
        return int(server.requestsTo("GET", u"/api/v1/crm/credit-notes"_s).size());
    }
    bool allServed() const
    {
        // Writes are left out, as no data file is expected for them; a read without one makes the
        // result false.
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }

    FixtureStore store;
    PageStack *stack = nullptr;
};

} // namespace

class CreditNoteDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the test functions, so missing files give
        // one clear message.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void cleanup() { hideSnack(); }
    void listsFiltersAndAppliesANote();
};

void CreditNoteDemoTest::listsFiltersAndAppliesANote()
{
    CreditNoteDemoFixture f;
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 7);
    const bool shots = qEnvironmentVariableIsSet("CREDIT_NOTE_SHOT");
    if (shots)
        f.stack->grab().save(u"/tmp/credit_notes.png"_s);
    QTRY_VERIFY(f.button(u"status-1"_s));
    pressButton(f.button(u"status-1"_s), u"status-1"_s);
    QTRY_VERIFY(f.table() && f.table()->rowCount() == 3);
    // The row is found by its number, without relying on the list's order; -1 means it is not
    // there.
    int row = -1;
    for (int i = 0; i < f.table()->rowCount(); ++i)
        if (f.table()->cellText(i, 0) == u"CN-2026-4"_s)
            row = i;
    QVERIFY(row >= 0);
    QCOMPARE(f.table()->cellText(row, 4), u"Đang mở"_s);

    tapTableRow(f.table(), row);
    QTRY_VERIFY(f.stack->findChild<CreditNoteDetailPage *>() && f.button(u"applyButton"_s));
    if (shots)
        f.stack->grab().save(u"/tmp/credit_note_detail.png"_s);
    pressButton(f.button(u"applyButton"_s), u"applyButton"_s);
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = f.dialog(u"recordPicker"_s)));
    // Only the invoices of the note's own client are offered.
    QTRY_VERIFY(!CrmWindow::shown<QPushButton>(picker, u"pickerRow"_s).isEmpty());
    const QList<QPushButton *> rows = CrmWindow::shown<QPushButton>(picker, u"pickerRow"_s);
    for (QPushButton *b : rows)
        QVERIFY2(b->text().contains(u"Lê Văn Hùng"_s), qPrintable(b->text()));
    pressButton(rows.first(), u"pickerRow"_s);
    QDialog *amount = nullptr;
    QTRY_VERIFY((amount = f.dialog(u"applyDialog"_s)));
    // The dot groups thousands here, so "500.000" goes out as 500000.0.
    amount->findChild<QLineEdit *>(u"applyAmount"_s)->setText(u"500.000"_s);
    pressButton(amount->findChild<QAbstractButton *>(u"applyDialogSave"_s), u"applyDialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã áp dụng vào hóa đơn."_s);
    const QList<RecordedRequest> applied =
        f.server.requestsTo("POST", u"/api/v1/crm/credit-notes/3/apply"_s);
    QCOMPARE(applied.size(), 1);
    QCOMPARE(asDouble(member(*applied.at(0).json, "amount")), 500000.0);

    // Leaving after a change loads the list again, with its filter.
    const int before = f.listLoads();
    QTest::keyClick(f.stack->currentPage(), Qt::Key_Escape);
    QTRY_VERIFY(qobject_cast<CreditNotesPage *>(f.stack->currentPage()));
    QTRY_COMPARE(f.listLoads(), before + 1);
    // Three rows again, not the seven of the full list, show that the status filter outlived the
    // visit.
    QTRY_VERIFY(f.table() && f.table()->rowCount() == 3);
    QVERIFY(f.allServed());
}

QTEST_MAIN(CreditNoteDemoTest)
#include "credit_note_demo_test.moc"
