#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/estimates_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kEstimates = u"/api/v1/crm/estimates"_s;
const QString kEstimateLookups = u"/api/v1/crm/estimates/lookups"_s;

json::object estimateListRow(qint64 id, json::value status)
{
    json::object row{{"id", id},
                     {"number", "EST-" + std::to_string(id)},
                     {"client_name", ""},
                     {"date", "2026-12-01"},
                     {"expiry_date", "2026-12-31"},
                     {"total", "1250.5"}};
    // A null status leaves the key out altogether, which lets a test show a row that has no status
    // at all.
    if (!status.is_null())
        row["status"] = std::move(status);
    return row;
}

struct EstimatesFixture : CrmWindow {
    void open(QStringList rights)
    {
        // The lookups are the same for each test, so they are scripted here; the list reply is
        // left to the test.
        server.on("GET", kEstimateLookups,
                  Reply::ok(json::object{{"taxes", json::array{}}, {"currencies", json::array{}}}));
        auto *layout = new QVBoxLayout(&window);
        // The page gets no parent here; adding it to the layout below makes it a child of window.
        page = new EstimatesPage(
            ModuleContext({}, std::move(rights)), u"admin/crm/estimates"_s, repo,
            [this](QWidget *, CrmRepository &, ModuleContext, qint64 id) -> QCoro::Task<bool> {
                // The lambda is no coroutine itself: it notes the id at once and returns a task
                // from a static function, so no coroutine frame relies on its captured pointer.
                opened << id;
                return detailResult();
            });
        layout->addWidget(page);
    }
    static QCoro::Task<bool> detailResult() { co_return true; }
    WebTable *table() const { return visibleTable(page, u"estimatesTable"_s); }
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kEstimates); }
    EstimatesPage *page = nullptr;
    QList<qint64> opened;
};

} // namespace

class EstimateListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void chipsCellsAndTheConvertedRowsButtons();
    void detailThatChangedReloadsAndChipsFilter();
};

void EstimateListTest::chipsCellsAndTheConvertedRowsButtons()
{
    EstimatesFixture f;
    // Status comes as a number, as unknown text and not at all, and one count is the text "2", to
    // show how the page copes with each.
    f.server.on(
        "GET", kEstimates,
        Reply::ok(json::object{{"items", json::array{estimateListRow(1, 3), estimateListRow(2, "x"),
                                                     estimateListRow(3, nullptr)}},
                               {"total", 3},
                               {"page", 1},
                               {"per_page", 20},
                               {"status_counts", json::object{{"1", 4}, {"3", "2"}}}}));
    // All three rights are granted, so a missing edit button can only be due to the row.
    f.open({u"crm.estimates.create"_s, u"crm.estimates.edit"_s, u"crm.estimates.delete"_s});
    QTRY_VERIFY(f.table());
    QStringList chips;
    for (const char *code : {"0", "1", "3"})
        chips
            << CrmWindow::shown(f.page, u"status-"_s + QString::fromLatin1(code)).value(0)->text();
    // The reply has no count for code 0, and its chip shows no brackets; the text count reads like
    // a number.
    QCOMPARE(chips, (QStringList{u"Tất cả"_s, u"Bản nháp (4)"_s, u"Đã chuyển đổi (2)"_s}));
    WebTable *table = f.table();
    QCOMPARE(table->cellText(0, 0), u"EST-1"_s);
    QCOMPARE(table->cellText(0, 1), u"-"_s);
    QCOMPARE(table->cellText(0, 3), u"2026-12-31"_s);
    QCOMPARE(table->cellText(0, 4), u"1250.50"_s);
    QCOMPARE(table->cellText(0, 5), u"Đã chuyển đổi"_s);
    // Unknown text and a missing status both fall back to the draft label.
    QCOMPARE(table->cellText(1, 5), u"Bản nháp"_s);
    QCOMPARE(table->cellText(2, 5), u"Bản nháp"_s);
    // The converted row keeps delete but offers no edit.
    QCOMPARE(CrmWindow::shown(f.page, u"editRowButton"_s).size(), 2);
    QCOMPARE(CrmWindow::shown(f.page, u"deleteRowButton"_s).size(), 3);
}

void EstimateListTest::detailThatChangedReloadsAndChipsFilter()
{
    EstimatesFixture f;
    f.server.on("GET", kEstimates, pageReply(json::array{estimateListRow(7, 1)}, 1));
    // Opening a row and filtering are tried without any rights.
    f.open({});
    QTRY_VERIFY(f.table());
    tapTableRow(f.table(), 0);
    QTRY_COMPARE(f.opened, QList<qint64>{7});
    // The first request came from opening the page, the second from the detail answering true.
    QTRY_COMPARE(f.lists().size(), 2);
    QAbstractButton *converted = CrmWindow::shown(f.page, u"status-3"_s).value(0);
    // The chip is looked up afresh at each retry, so that the one pressed is on show after the
    // reload.
    QTRY_VERIFY((converted = CrmWindow::shown(f.page, u"status-3"_s).value(0)));
    pressButton(converted, u"status-3"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().queryValue(u"status"_s), u"3"_s);
    // Choosing a filter asks for the first page of the narrowed list.
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"1"_s);
}

QTEST_MAIN(EstimateListTest)
#include "estimate_list_test.moc"
