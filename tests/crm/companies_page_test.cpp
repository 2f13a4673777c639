/*
 * Runs the company list page in a real window against a fake server and checks paging, search,
 * status labels, row clicks, deletion and a failed load. Each test builds its own
 * CompaniesFixture, queues the replies it needs, then waits until the table is visible before
 * touching any widget. Results are read back from three places: visible widgets found by object
 * name, the notice text, and the requests the server recorded. Opening a company is swapped for a
 * callback that only notes the id, so a row click can be checked without building the detail page.
 */
#include "crm_test_fixture.h"

#include "core/kit/web_table.h"
#include "modules/crm/companies/companies_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kCompanies = u"/api/v1/crm/companies"_s;
const QStringList kAllRights{u"crm.companies.create"_s, u"crm.companies.edit"_s,
                             u"crm.companies.delete"_s};

// deals_count is text that holds no number, which statusBadge expects to be shown as 0. The status
// argument takes any JSON value, so a test can send a number, text, a boolean or null.
json::object companyRow(qint64 id, const char *name, json::value status = 1)
{
    return {{"id", id},          {"name", name},        {"phone", "0236 3822 111"},
            {"email", "a@b.vn"}, {"contacts_count", 2}, {"deals_count", "x"},
            {"status", status}};
}

// Ids run upward from firstId, so companyRows(2, 7) gives companies 7 and 8. A count of 0 gives an
// empty array.
json::array companyRows(qint64 count, qint64 firstId = 1)
{
    json::array rows;
    for (qint64 i = 0; i < count; ++i)
        rows.push_back(companyRow(firstId + i, "Công ty"));
    return rows;
}

// Puts the page in the window of CrmWindow and finds its widgets by object name. The page's
// callback captures this, so a fixture must stay where it was built.
struct CompaniesFixture : CrmWindow {
    explicit CompaniesFixture(QStringList rights = kAllRights)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new CompaniesPage(
            ModuleContext({}, std::move(rights)), u"admin/crm/companies"_s, repo,
            [this](QWidget *, CrmRepository &, ModuleContext, qint64 id) -> QCoro::Task<bool> {
                // The id is noted during the call itself, before the returned task is awaited. The
                // lambda is a plain function that hands back another coroutine's task, so its
                // captured this is not needed after it returns.
                opened << id;
                return openedResult();
            });
        layout->addWidget(page);
    }
    // Answers false at once, as a detail page does when it closes with nothing changed.
    static QCoro::Task<bool> openedResult() { co_return false; }

    // Returns null while no table with this name is visible, so waiting on it is how the tests
    // wait for a finished load, and its absence is how they see a failed one.
    WebTable *table() const
    {
        for (auto *t : page->findChildren<WebTable *>(u"companiesTable"_s))
            if (t->isVisible())
                return t;
        return nullptr;
    }
    // An empty result means either that no such label is visible or that the visible one has no
    // text.
    QString label(const QString &name) const
    {
        for (auto *l : page->findChildren<QLabel *>(name))
            if (l->isVisible())
                return l->text();
        return {};
    }
    // Buttons repeated in each row share one name, and index picks among the visible ones. An
    // index past the end gives null, which the tests without rights rely on.
    QAbstractButton *button(const QString &name, int index = 0) const
    {
        return shown(page, name).value(index);
    }
    // The click lands a quarter of the way across the body, at the middle height of the row.
    // rowRect is in the table's coordinates, so the point is mapped into the body before its y is
    // used. If no table is visible, the QVERIFY records the failure and leaves only this helper,
    // not the calling test.
    void tapRow(int row) const
    {
        WebTable *t = table();
        QVERIFY(t);
        const QPoint at(t->body()->width() / 4,
                        t->body()->mapFrom(t, t->rowRect(row).center()).y());
        QTest::mouseClick(t->body(), Qt::LeftButton, {}, at);
    }
    // Every load of the list leaves one GET here, so the size tells whether the page has reloaded.
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kCompanies); }

    // Owned by the window once the layout takes it in, so the fixture does not delete it.
    CompaniesPage *page = nullptr;
    QList<qint64> opened;
};

} // namespace

class CompaniesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pager_data();
    void pager();
    void searchOfBlanksRestartsWithoutTerm();
    void statusBadge_data();
    void statusBadge();
    void actionButtonsNeverOpenTheRow();
    void withoutRightsRowsStillOpen();
    void deleteAfterConfirmation();
    void failedDeleteKeepsTheList();
    void failedLoadShowsTheMessage();
};

// The range starts at (page - 1) * perPage + 1 and spans the rows received: page 3 of 20 with 5
// rows gives 2 * 20 + 1 = 41 up to 45. The page count is rounded up, so 45 / 20 gives 3. An empty
// list still reads as page 1 of 1, with a range of 0–0.
void CompaniesPageTest::pager_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");

    QTest::newRow("no rows") << 0LL << 0LL << 1LL << 20LL << u"Hiển thị 0–0 / 0"_s
                             << u"Trang 1 / 1"_s << false << false;
    QTest::newRow("full first page") << 20LL << 45LL << 1LL << 20LL << u"Hiển thị 1–20 / 45"_s
                                     << u"Trang 1 / 3"_s << false << true;
    QTest::newRow("short last page") << 5LL << 45LL << 3LL << 20LL << u"Hiển thị 41–45 / 45"_s
                                     << u"Trang 3 / 3"_s << true << false;
    // A page size of 0 gives no usable page count; with 20 in its place, 45 companies again make 3
    // pages.
    QTest::newRow("per page of 0 read as 20")
        << 20LL << 45LL << 1LL << 0LL << u"Hiển thị 1–20 / 45"_s << u"Trang 1 / 3"_s << false
        << true;
}

void CompaniesPageTest::pager()
{
    QFETCH(qint64, rows);
    QFETCH(qint64, total);
    QFETCH(qint64, page);
    QFETCH(qint64, perPage);
    QFETCH(QString, range);
    QFETCH(QString, pageText);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    CompaniesFixture f;
    f.server.on("GET", kCompanies, pageReply(companyRows(rows), total, page, perPage));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.label(u"pagerRange"_s), range);
    QCOMPARE(f.label(u"pagerPage"_s), pageText);
    QCOMPARE(f.button(u"prevPageButton"_s)->isEnabled(), prev);
    QCOMPARE(f.button(u"nextPageButton"_s)->isEnabled(), next);
    QCOMPARE(f.table()->rowCount(), int(rows));
    // Only the cases with a further page press the button. What matters is the page asked for, one
    // above the page in the reply, since the fake server answers with the same rows again.
    if (next) {
        pressButton(f.button(u"nextPageButton"_s), u"nextPageButton"_s);
        QTRY_COMPARE(f.lists().size(), 2);
        QCOMPARE(f.lists().last().queryValue(u"page"_s), QString::number(page + 1));
    }
}

void CompaniesPageTest::searchOfBlanksRestartsWithoutTerm()
{
    CompaniesFixture f;
    // The reply claims page 2 whatever page was asked for. The next button is therefore expected
    // to ask for page 3, even right after a search that asked for page 1.
    f.server.on("GET", kCompanies, pageReply(companyRows(20), 45, 2));
    QTRY_VERIFY(f.table());
    auto *search = f.page->findChild<QLineEdit *>(u"companySearch"_s);
    search->setText(u"  Sao Việt  "_s);
    QCOMPARE(f.lists().size(), 1); // typing alone starts nothing
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 2);
    // The whole query is compared as an ordered list, so an additional key or a changed order
    // fails too. The spaces around the term are trimmed and the inner one stays.
    QCOMPARE(f.lists().last().query,
             (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}, {u"q"_s, u"Sao Việt"_s}}));

    // The request is seen before its answer is shown: wait for the new pager.
    // Paged on past the first page, so the blank search below must bring it back.
    QTRY_VERIFY(f.button(u"nextPageButton"_s) && f.button(u"nextPageButton"_s)->isEnabled());
    pressButton(f.button(u"nextPageButton"_s), u"nextPageButton"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"3"_s);
    // Paging keeps the term that was last submitted.
    QCOMPARE(f.lists().last().queryValue(u"q"_s), u"Sao Việt"_s);

    // Blanks trim down to nothing, and then the q key is left out altogether instead of being sent
    // empty. The page goes back from 3 to 1.
    search->setText(u"   "_s);
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 4);
    QCOMPARE(f.lists().last().query, (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}}));
}

void CompaniesPageTest::statusBadge_data()
{
    // The status is kept as JSON source text so that the number 1, the text "1" and true remain
    // three different inputs. Each row must be valid JSON, because statusBadge dereferences the
    // parsed result without checking it.
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << QByteArray("1") << u"Đang hoạt động"_s;
    QTest::newRow("text 1") << QByteArray(R"("1")") << u"Đang hoạt động"_s;
    QTest::newRow("true as the form saves it") << QByteArray("true") << u"Đang hoạt động"_s;
    QTest::newRow("0") << QByteArray("0") << u"Ngừng hoạt động"_s;
    QTest::newRow("false") << QByteArray("false") << u"Ngừng hoạt động"_s;
    QTest::newRow("missing") << QByteArray("null") << u"Ngừng hoạt động"_s;
}

void CompaniesPageTest::statusBadge()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, label);
    CompaniesFixture f;
    json::object row = companyRow(1, "Biển Xanh", *parseJson(status));
    f.server.on("GET", kCompanies, pageReply(json::array{row}, 1));
    QTRY_VERIFY(f.table());
    // Column 5 holds the status, 3 the contact count and 4 the deal count.
    QCOMPARE(f.table()->cellText(0, 5), label);
    QCOMPARE(f.table()->cellText(0, 3), u"2"_s);
    QCOMPARE(f.table()->cellText(0, 4), u"0"_s); // unreadable count
}

void CompaniesPageTest::actionButtonsNeverOpenTheRow()
{
    CompaniesFixture f;
    f.server.on("GET", kCompanies, pageReply(companyRows(2, 7), 2));
    // The edit form asks for the staff list when it opens, so that request needs an answer as
    // well.
    f.server.on("GET", u"/api/v1/crm/lookups"_s, Reply::ok(json::object{{"staff", json::array()}}));
    QTRY_VERIFY(f.table());
    pressButton(f.button(u"editCompanyButton"_s, 1), u"editCompanyButton"_s);
    QTRY_VERIFY(f.dialog(u"companyForm"_s));
    f.dialog(u"companyForm"_s)->reject();
    pressButton(f.button(u"deleteCompanyButton"_s, 0), u"deleteCompanyButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.dialog(u"confirmDialog"_s)->reject();
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    // Checked once both dialogs have been dismissed, so a click that leaked from either button to
    // its row would have left an id here.
    QVERIFY(f.opened.isEmpty());
    QTRY_VERIFY(f.table()->isEnabled()); // the delete's question answered: the rows come back
    f.tapRow(1);
    // The second row is company 7 + 1 = 8. Comparing the whole list also shows that nothing else
    // was opened before it.
    QTRY_COMPARE(f.opened, QList<qint64>{8});
}

void CompaniesPageTest::withoutRightsRowsStillOpen()
{
    CompaniesFixture f(QStringList{});
    f.server.on("GET", kCompanies, pageReply(companyRows(1, 5), 1));
    QTRY_VERIFY(f.table());
    // With no rights these buttons are not shown at all, rather than shown disabled. Opening a row
    // needs none of the three rights.
    QVERIFY(!f.button(u"editCompanyButton"_s));
    QVERIFY(!f.button(u"deleteCompanyButton"_s));
    QVERIFY(!f.button(u"addCompanyButton"_s));
    f.tapRow(0);
    QTRY_COMPARE(f.opened, QList<qint64>{5});
}

void CompaniesPageTest::deleteAfterConfirmation()
{
    CompaniesFixture f;
    f.server.on("GET", kCompanies, pageReply(json::array{companyRow(9, "Sao Việt")}, 1));
    f.server.on("DELETE", kCompanies + u"/9"_s, Reply::ok(nullptr));
    QTRY_VERIFY(f.table());
    pressButton(f.button(u"deleteCompanyButton"_s), u"deleteCompanyButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QDialog *confirm = f.dialog(u"confirmDialog"_s);
    bool asked = false;
    // The question is searched for among all labels of the dialog, and it must name the company
    // from the clicked row.
    for (QLabel *l : confirm->findChildren<QLabel *>())
        asked = asked || l->text() == u"Xóa công ty \"Sao Việt\"?";
    QVERIFY(asked);
    pressButton(confirm->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đã xóa công ty."_s);
    QVERIFY(!noticeIsError());
    // The first load plus one reload after the successful delete.
    QTRY_COMPARE(f.lists().size(), 2);
}

void CompaniesPageTest::failedDeleteKeepsTheList()
{
    CompaniesFixture f;
    f.server.on("GET", kCompanies, pageReply(json::array{companyRow(9, "Sao Việt")}, 1));
    f.server.on("DELETE", kCompanies + u"/9"_s, Reply::fail(u"Công ty còn hóa đơn"_s));
    QTRY_VERIFY(f.table());
    pressButton(f.button(u"deleteCompanyButton"_s), u"deleteCompanyButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    pressButton(f.dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Công ty còn hóa đơn"_s);
    QVERIFY(noticeIsError());
    // A refused delete asks for no new list, so the row already on screen stays.
    QCOMPARE(f.lists().size(), 1);
    QCOMPARE(f.table()->rowCount(), 1);
}

void CompaniesPageTest::failedLoadShowsTheMessage()
{
    CompaniesFixture f;
    // Replies for the same path are used in the order they were added: the first load gets the 403
    // and the reload gets the rows.
    f.server.on("GET", kCompanies, Reply::fail(u"Không có quyền"_s, 403));
    f.server.on("GET", kCompanies, pageReply(companyRows(1), 1)); // the next load
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không có quyền"_s);
    // The search stays to try again with; no table shows.
    QVERIFY(f.page->findChild<QLineEdit *>(u"companySearch"_s)->isVisible());
    QVERIFY(!f.table());
    pressButton(f.button(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_VERIFY(f.table());
    // Once the reload succeeds, the old message must no longer be visible.
    QVERIFY(f.label(u"errorText"_s).isEmpty());
}

QTEST_MAIN(CompaniesPageTest)
#include "companies_page_test.moc"
