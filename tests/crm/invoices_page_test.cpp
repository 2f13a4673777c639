#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/invoices_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kInvoices = u"/api/v1/crm/invoices"_s;
const QString kLookups = u"/api/v1/crm/invoices/lookups"_s;
// The default rights offer every button; a test of fewer rights passes its own list to the
// fixture.
const QStringList kInvoiceRights{u"crm.invoices.create"_s, u"crm.invoices.edit"_s,
                                 u"crm.invoices.delete"_s};

// The total, status and overdue flag are JSON values and not plain types, so a test can pass a
// text, null or object where a number or a bool is usual.
json::object invoiceRow(qint64 id, json::value total = 1500000, json::value status = 1,
                        json::value overdue = false)
{
    return {{"id", id},
            {"number", "INV-" + std::to_string(id)},
            {"client_name", "Lê Văn Hùng"},
            {"date", "2026-11-20"},
            {"due_date", "2026-12-05"},
            {"overdue", std::move(overdue)},
            {"total", std::move(total)},
            {"status", std::move(status)}};
}

// The total is given apart from the rows, so an answer can claim 45 invoices and carry 5. The
// counts mix numbers with the text "7" and leave out status 4, which the chips must show as 0.
Reply invoicesReply(json::array rows, qint64 total, qint64 page = 1, qint64 perPage = 20)
{
    return Reply::ok(
        json::object{{"items", std::move(rows)},
                     {"total", total},
                     {"page", page},
                     {"per_page", perPage},
                     {"status_counts", json::object{{"1", 12}, {"3", "7"}, {"5", 2}}}});
}

// Ids run from 1, so the row at index i holds invoice i + 1: index 1 is invoice 2.
json::array invoiceRows(qint64 n)
{
    json::array rows;
    for (qint64 i = 1; i <= n; ++i)
        rows.push_back(invoiceRow(i));
    return rows;
}

// Empty arrays are enough: the page needs the lookups to have arrived, not to contain anything.
Reply lookupsReply()
{
    return Reply::ok(json::object{
        {"taxes", json::array{}}, {"currencies", json::array{}}, {"payment_modes", json::array{}}});
}

struct InvoicesFixture : CrmWindow {
    // The rights are kept until open(), because the page is built there and not in the
    // constructor.
    explicit InvoicesFixture(QStringList rights = kInvoiceRights) : _rights(std::move(rights)) {}

    // Call this once per fixture and after the replies are registered, since the page asks for its
    // data without further prompting. The layout gives the page to the window, which then owns it.
    void open()
    {
        auto *layout = new QVBoxLayout(&window);
        page = new InvoicesPage(
            ModuleContext({}, _rights), u"admin/crm/invoices"_s, repo,
            [this](QWidget *, CrmRepository &, ModuleContext, qint64 id) -> QCoro::Task<bool> {
                // Records the id, then hands openedChanged by value to a separate coroutine, so
                // the task refers to nothing in the lambda. The flag is read when an invoice is
                // opened, so a test must set it before the tap.
                opened << id;
                return detailResult(openedChanged);
            });
        layout->addWidget(page);
    }
    static QCoro::Task<bool> detailResult(bool changed) { co_return changed; }

    WebTable *table() const { return visibleTable(page, u"invoicesTable"_s); }
    // Gives an empty text when no such label is visible, so comparing with QString() checks that
    // an error is no longer shown.
    QString label(const QString &name) const { return visibleTexts(page, name).value(0); }
    // Gives null when fewer than i + 1 such buttons are visible. Tests use this to check that a
    // button is missing, and must check it before calling anything on the result.
    QAbstractButton *button(const QString &name, int i = 0) const
    {
        return shown(page, name).value(i);
    }
    // Matches the list path exactly: the lookups and the reads of a single invoice lie below it
    // and are not counted.
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kInvoices); }

    InvoicesPage *page = nullptr;
    QList<qint64> opened;
    bool openedChanged = false;

private:
    QStringList _rights;
};

} // namespace

class InvoicesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The notice outlives the fixture, so it is hidden here lest the next test read it as its own.
    void cleanup() { hideSnack(); }
    void opensWithLookupsAndListAndCountsChips();
    void pager_data();
    void pager();
    void searchAndChipsReturnToPageOne();
    void cells_data();
    void cells();
    void rightsOfferTheButtons();
    void failedLookupsReplaceTheBodyUntilAListLoads();
    void detailReloadsOnlyOnTrue();
    void failedReadBeforeEditIsShown();
    void deleteKeepsThePage();
    void olderAnswerIsDropped();
    void aHugeFirstPageShowsOnlyAPage_data();
    void aHugeFirstPageShowsOnlyAPage();
};

void InvoicesPageTest::opensWithLookupsAndListAndCountsChips()
{
    InvoicesFixture f;
    // Both answers are held so that the page can be examined before it has any data.
    f.server.on("GET", kLookups, lookupsReply().held());
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(2), 2).held());
    f.open();
    QTRY_COMPARE(f.server.heldAnswers(), 2);
    QCOMPARE(f.server.requests().size(), 2);
    QCOMPARE(f.server.requests().at(0).path, kLookups);
    QCOMPARE(f.server.requests().at(1).path, kInvoices);
    // The first query has the page and nothing else: no empty q and no status for the "all" chip.
    QCOMPARE(f.server.requests().at(1).query,
             (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}}));
    // Before the first answer: counts of 0 and the create button shown but disabled.
    QTRY_VERIFY(f.button(u"status-1"_s) && f.button(u"addInvoiceButton"_s));
    QCOMPARE(f.button(u"status-1"_s)->text(), u"Chưa thanh toán (0)"_s);
    QVERIFY(!f.button(u"addInvoiceButton"_s)->isEnabled());
    f.server.release();
    QTRY_VERIFY(f.table() && f.button(u"addInvoiceButton"_s)->isEnabled());

    // The list shows while the lookups are still on the way; creating waits for them.
    InvoicesFixture g;
    // Only the lookups are held this time, so the list has to show without them.
    g.server.on("GET", kLookups, lookupsReply().held());
    g.server.on("GET", kInvoices, invoicesReply(invoiceRows(2), 2));
    g.open();
    QTRY_VERIFY(g.table());
    QCOMPARE(g.server.heldAnswers(), 1);
    QVERIFY(!g.button(u"addInvoiceButton"_s)->isEnabled());
    QStringList chips;
    // The chips stand in this order on the page, with 4, partly paid, between 1 and 3.
    for (const char *code : {"0", "1", "4", "3", "5"})
        chips << g.button(u"status-"_s + QString::fromLatin1(code))->text();
    // The chip for all has no count. Status 4 is missing from the reply and shows 0, and the text
    // "7" for status 3 is read as 7.
    QCOMPARE(chips,
             (QStringList{u"Tất cả"_s, u"Chưa thanh toán (12)"_s, u"Thanh toán một phần (0)"_s,
                          u"Đã thanh toán (7)"_s, u"Đã hủy (2)"_s}));
    QVERIFY(g.button(u"status-0"_s)->isChecked());
    g.server.release();
    QTRY_VERIFY(g.button(u"addInvoiceButton"_s)->isEnabled());
    // The lookups are asked for once, even though the list was shown before they came.
    QCOMPARE(g.server.requestsTo("GET", kLookups).size(), 1);
}

void InvoicesPageTest::pager_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    // With no rows the range is 0–0, but the page count stays at 1 and never shows as 0.
    QTest::newRow("empty") << 0LL << 1LL << 20LL << u"Hiển thị 0–0 / 0"_s << u"Trang 1 / 1"_s
                           << false << false;
    // 45 rows at 20 a page make 3 pages. Page 3 starts at 2 × 20 + 1 = 41 and is cut off at the
    // total, 45.
    QTest::newRow("last page") << 45LL << 3LL << 20LL << u"Hiển thị 41–45 / 45"_s
                               << u"Trang 3 / 3"_s << true << false;
    QTest::newRow("page size 0 counts as 20")
        << 45LL << 1LL << 0LL << u"Hiển thị 1–20 / 45"_s << u"Trang 1 / 3"_s << false << true;
}

void InvoicesPageTest::pager()
{
    QFETCH(qint64, total);
    QFETCH(qint64, page);
    QFETCH(qint64, perPage);
    QFETCH(QString, range);
    QFETCH(QString, pageText);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    InvoicesFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    // At most 5 rows are sent, yet the last case expects 1–20. The range therefore comes from the
    // page, the page size and the total, not from the rows received.
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(total ? 5 : 0), total, page, perPage));
    f.open();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.label(u"pagerRange"_s), range);
    QCOMPARE(f.label(u"pagerPage"_s), pageText);
    QCOMPARE(f.button(u"prevPageButton"_s)->isEnabled(), prev);
    QCOMPARE(f.button(u"nextPageButton"_s)->isEnabled(), next);
    if (prev) {
        pressButton(f.button(u"prevPageButton"_s), u"prevPageButton"_s);
        QTRY_COMPARE(f.lists().size(), 2);
        // The page first asked for 1 and was answered with, say, 3. Going back asks for 2, so the
        // step starts from the page in the answer.
        QCOMPARE(f.lists().last().queryValue(u"page"_s), QString::number(page - 1));
    }
}

void InvoicesPageTest::searchAndChipsReturnToPageOne()
{
    InvoicesFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    // The reply says page 2, so a search or chip that kept the current page would be seen in the
    // next query.
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(20), 45, 2));
    f.open();
    QTRY_VERIFY(f.table());
    auto *search = f.page->findChild<QLineEdit *>(u"invoiceSearch"_s);
    search->setText(u"  Hùng  "_s);
    QCOMPARE(f.lists().size(), 1); // typing alone does not search
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 2);
    // The blanks around the word are cut off, and the page goes back to 1. The comparison covers
    // the order of the parameters as well.
    QCOMPARE(f.lists().last().query,
             (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}, {u"q"_s, u"Hùng"_s}}));
    QTRY_VERIFY(f.button(u"status-3"_s));
    pressButton(f.button(u"status-3"_s), u"status-3"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().query,
             (QList<QPair<QString, QString>>{
                 {u"page"_s, u"1"_s}, {u"q"_s, u"Hùng"_s}, {u"status"_s, u"3"_s}}));
    QTRY_VERIFY(f.button(u"status-3"_s) && f.button(u"status-3"_s)->isChecked());
    // The chosen chip again loads page 1 again; blanks search without q.
    pressButton(f.button(u"status-3"_s), u"status-3"_s);
    QTRY_COMPARE(f.lists().size(), 4);
    search->setText(u"   "_s);
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 5);
    // Clearing the search drops q but keeps the chosen status, so the two filters are independent.
    QCOMPARE(f.lists().last().query,
             (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}, {u"status"_s, u"3"_s}}));
    QTRY_VERIFY(f.button(u"status-0"_s));
    pressButton(f.button(u"status-0"_s), u"status-0"_s);
    QTRY_COMPARE(f.lists().size(), 6);
    // Status 0 stands for all and is left out of the query, not sent as 0.
    QCOMPARE(f.lists().last().query, (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}}));
}

// The values are kept as JSON text, so each row can give its own type, and are parsed in the test.
void InvoicesPageTest::cells_data()
{
    QTest::addColumn<QByteArray>("total");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("overdue");
    QTest::addColumn<QString>("totalText");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<bool>("badge");
    // A total sent as text is still read, and is shown with two decimals: "1234.5" becomes
    // 1234.50.
    QTest::newRow("text total, overdue")
        << QByteArray(R"("1234.5")") << QByteArray("4") << QByteArray("true") << u"1234.50"_s
        << u"Thanh toán một phần"_s << true;
    // A text that is no number shows as 0.00, and the status 2 falls back to the unpaid label. An
    // overdue value of 1 gives no badge, since only a real true does.
    QTest::newRow("no number, status 2, overdue 1")
        << QByteArray(R"("abc")") << QByteArray("2") << QByteArray("1") << u"0.00"_s
        << u"Chưa thanh toán"_s << false;
    QTest::newRow("missing status, overdue text")
        << QByteArray("1500000") << QByteArray("null") << QByteArray(R"("true")") << u"1500000.00"_s
        << u"Chưa thanh toán"_s << false;
    // The status may come as text, while an object for the total shows as 0.00.
    QTest::newRow("status text 3")
        << QByteArray("{}") << QByteArray(R"("3")") << QByteArray("false") << u"0.00"_s
        << u"Đã thanh toán"_s << false;
}

void InvoicesPageTest::cells()
{
    QFETCH(QByteArray, total);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, overdue);
    QFETCH(QString, totalText);
    QFETCH(QString, statusText);
    QFETCH(bool, badge);
    InvoicesFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    json::object row = invoiceRow(1, *parseJson(total), *parseJson(status), *parseJson(overdue));
    // With the client name missing, the cell shows a dash instead of staying empty.
    row.erase("client_name");
    f.server.on("GET", kInvoices, invoicesReply(json::array{row}, 1));
    f.open();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 0), u"INV-1"_s);
    QCOMPARE(f.table()->cellText(0, 1), u"-"_s);
    QCOMPARE(f.table()->cellText(0, 4), totalText);
    QCOMPARE(f.table()->cellText(0, 5), statusText);
    // Unlike the button lookups, this also finds hidden widgets, so 0 means that no badge was made
    // at all.
    QCOMPARE(f.page->findChildren<QWidget *>(u"overdueBadge"_s).size(), badge ? 1 : 0);
}

void InvoicesPageTest::rightsOfferTheButtons()
{
    InvoicesFixture f(QStringList{});
    f.server.on("GET", kLookups, lookupsReply());
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(2), 2));
    f.open();
    QTRY_VERIFY(f.table());
    // Without the right to create, the button is absent. That differs from waiting for the
    // lookups, when it is shown but disabled.
    QVERIFY(!f.button(u"addInvoiceButton"_s));
    QCOMPARE(CrmWindow::shown(f.page, u"viewRowButton"_s).size(), 2);
    QVERIFY(CrmWindow::shown(f.page, u"editRowButton"_s).isEmpty());
    QVERIFY(CrmWindow::shown(f.page, u"deleteRowButton"_s).isEmpty());
    // Viewing needs none of the three rights. The second row holds invoice 2, so opening the first
    // by mistake would be noticed.
    pressButton(f.button(u"viewRowButton"_s, 1), u"viewRowButton"_s);
    QTRY_COMPARE(f.opened, QList<qint64>{2});
}

void InvoicesPageTest::failedLookupsReplaceTheBodyUntilAListLoads()
{
    InvoicesFixture f;
    // The failure is held so that it arrives after the list; the error must then join the table
    // and not replace it.
    f.server.on("GET", kLookups, Reply::fail(u"Không tải được danh mục"_s, 500).held());
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(1), 1));
    f.open();
    QTRY_VERIFY(f.table());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.server.release();
    // Told above the list that came first, as a failed load is.
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không tải được danh mục"_s);
    QVERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 1);
    QVERIFY(!f.button(u"addInvoiceButton"_s)->isEnabled());
    pressButton(f.button(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QTRY_COMPARE(f.label(u"errorText"_s), QString());
    QTRY_VERIFY(f.table());
    QCOMPARE(f.server.requestsTo("GET", kLookups).size(), 1); // the list only
    // The reload cleared the message but did not fetch the lookups, so creating stays disabled.
    QVERIFY(!f.button(u"addInvoiceButton"_s)->isEnabled());
    // Without lookups the edit button does nothing.
    pressButton(f.button(u"editRowButton"_s), u"editRowButton"_s);
    // Gives a request sent by mistake the time to reach the server; checked at once, the empty
    // result would prove nothing.
    roundTrip(f);
    QVERIFY(f.server.requestsTo("GET", kInvoices + u"/1"_s).isEmpty());
}

void InvoicesPageTest::detailReloadsOnlyOnTrue()
{
    InvoicesFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(3), 3));
    f.open();
    QTRY_VERIFY(f.table());
    // Index 2 is invoice 3. openedChanged is still false, so this opening must not load the list
    // again.
    tapTableRow(f.table(), 2);
    QTRY_COMPARE(f.opened, QList<qint64>{3});
    f.openedChanged = true;
    tapTableRow(f.table(), 0);
    QTRY_COMPARE(f.lists().size(), 2);
    QTRY_VERIFY(noAnswerOut(f.api));
    // One load at the start and one after the second opening make 2. A reload after the first
    // opening as well would have made 3.
    QCOMPARE(f.lists().size(), 2);
}

void InvoicesPageTest::failedReadBeforeEditIsShown()
{
    InvoicesFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(1), 1));
    // Replies are taken in order: the first read fails, the second succeeds.
    f.server.on("GET", kInvoices + u"/1"_s, Reply::fail(u"Hóa đơn không tồn tại"_s, 404));
    f.server.on("GET", kInvoices + u"/1"_s,
                Reply::ok(json::object{{"invoice", invoiceRow(1)}, {"items", json::array{}}}));
    f.open();
    // The enabled create button is the sign that the lookups have arrived. Pressed any earlier,
    // the edit button would do nothing.
    QTRY_VERIFY(f.button(u"addInvoiceButton"_s) && f.button(u"addInvoiceButton"_s)->isEnabled());
    QTRY_VERIFY(f.button(u"editRowButton"_s));
    pressButton(f.button(u"editRowButton"_s), u"editRowButton"_s);
    QTRY_COMPARE(noticeText(), u"Hóa đơn không tồn tại"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"invoiceForm"_s));

    // A read that succeeds opens the form on it; closed unsaved, nothing loads again.
    pressButton(f.button(u"editRowButton"_s), u"editRowButton"_s);
    QTRY_VERIFY(f.dialog(u"invoiceForm"_s));
    QCOMPARE(f.dialog(u"invoiceForm"_s)->windowTitle(), u"Sửa hóa đơn"_s);
    pressButton(f.dialog(u"invoiceForm"_s)->findChild<QAbstractButton *>(u"invoiceFormCancel"_s),
                u"invoiceFormCancel"_s);
    QTRY_VERIFY(!f.dialog(u"invoiceForm"_s));
    // The count is still the one load from the start, so neither the failed read nor the cancelled
    // form reloaded the list.
    QCOMPARE(f.lists().size(), 1);
}

void InvoicesPageTest::deleteKeepsThePage()
{
    InvoicesFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(20), 45, 2));
    f.server.on("DELETE", kInvoices + u"/2"_s, Reply::ok());
    f.open();
    QTRY_VERIFY(f.table());
    // The reply says page 2, so this asks for page 3.
    pressButton(f.button(u"nextPageButton"_s), u"nextPageButton"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    // Index 1 is invoice 2, the one whose DELETE has a reply.
    QTRY_VERIFY(f.button(u"deleteRowButton"_s, 1));
    pressButton(f.button(u"deleteRowButton"_s, 1), u"deleteRowButton"_s);
    QDialog *confirm = nullptr;
    QTRY_VERIFY((confirm = f.dialog(u"confirmDialog"_s)));
    pressButton(confirm->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đã xóa hóa đơn."_s);
    QTRY_COMPARE(f.lists().size(), 3);
    // The reply keeps saying page 2, so a 3 here shows that the reload repeats the page last asked
    // for and goes neither to page 1 nor to the one answered.
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"3"_s);
}

void InvoicesPageTest::olderAnswerIsDropped()
{
    InvoicesFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    // The two replies differ in their number of rows, 1 and 3, so the row count tells which answer
    // is on screen. The first is held, so the second overtakes it.
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(1), 1).held());
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(3), 3));
    f.open();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTest::mouseClick(f.button(u"reloadButton"_s), Qt::LeftButton);
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 3);
    // The older answer comes last.
    f.server.release();
    // Waits until the late answer has been taken in; without this the last check could pass before
    // it arrived.
    QTRY_VERIFY(noAnswerOut(f.api));
    // A count of 1 here would mean that the older answer had replaced the newer one.
    QCOMPARE(f.table()->rowCount(), 3);
}

void InvoicesPageTest::aHugeFirstPageShowsOnlyAPage_data()
{
    QTest::addColumn<qint64>("perPage");
    QTest::newRow("page of 20") << 20LL;
    // The size is sent as 0, which counts as 20, so both cases expect the same result.
    QTest::newRow("page size left out") << 0LL;
}

// A server that answers page 1 with every row it has: the page shows the rows of one page, and
// the pager counts the rest.
void InvoicesPageTest::aHugeFirstPageShowsOnlyAPage()
{
    QFETCH(qint64, perPage);
    // 76,923 rows at 20 a page fill 3,846 pages and leave 3 rows over, hence the 3847 pages
    // expected below.
    constexpr qint64 kRows = 76'923;
    InvoicesFixture f;
    f.server.on("GET", kLookups, lookupsReply());
    f.server.on("GET", kInvoices, invoicesReply(invoiceRows(kRows), kRows, 1, perPage));
    f.open();
    QTRY_VERIFY(f.table());
    // The rows are cut to one page even though the answer brought them all, so the table never has
    // to build tens of thousands of rows.
    QCOMPARE(f.table()->rowCount(), 20);
    QCOMPARE(f.label(u"pagerRange"_s), u"Hiển thị 1–20 / 76923"_s);
    QCOMPARE(f.label(u"pagerPage"_s), u"Trang 1 / 3847"_s);
}

QTEST_MAIN(InvoicesPageTest)
#include "invoices_page_test.moc"
