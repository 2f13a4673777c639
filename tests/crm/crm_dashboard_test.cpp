/*
 * Checks the CRM dashboard page: when it reads its data, and how it turns the reply into figures,
 * lists and a bar chart of leads. The fixture scripts one reply and builds the page without
 * showing it, because the read starts only when the page is first shown. Tests then show the page,
 * wait until a figure or bar exists, and compare widgets found by object name. Further cases cover
 * odd colours, missing keys, a failed read with a retry, and the demo fixtures.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/base/json_utils.h"
#include "modules/crm/dashboard/crm_dashboard_page.h"
#include "support/client_wait.h"
#include "support/fixture_store.h"

#include <QAbstractButton>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kDashboard = u"/api/v1/crm/dashboard"_s;

// The values are uneven on purpose: a count sent as text, a contract without a value, no proposal
// block, an invoice without a client, and the completed flag as 1, 0, true and absent. The tests
// below check how each of them is shown.
json::object fullDashboard()
{
    return parseJson(R"({
      "total_contacts": 128, "active_leads": "14", "pipeline_value": 350000000, "deals_won": 9,
      "lead_by_status": [{"name": "Mới", "color": "#22c55e", "count": 5},
                         {"name": "Báo giá", "color": "#abcd", "count": 10},
                         {"name": "Thua", "count": 0}],
      "invoice": {"total_count": 40, "outstanding": 12500000, "overdue_count": 3},
      "revenue_this_month": 87000000,
      "estimate": {"pending_count": 4, "pending_value": 20000000},
      "contract": {"active_count": 6},
      "upcoming_activities": [{"subject": "Gặp khách", "date": "2025-03-08 09:00"}],
      "recent_invoices": [{"number": "INV-7", "client_firstname": "Hà", "client_lastname": "Phạm", "total": 1500000},
                          {"number": "INV-8", "total": 0}],
      "contracts_expiring_soon": [],
      "recent_activities": [{"subject": "Gọi", "date": "2025-03-07", "completed": 1},
                            {"subject": "Họp", "date": "2025-03-06", "completed": 0},
                            {"subject": "Email", "date": "2025-03-05", "completed": true},
                            {"subject": "Ghi chú", "date": "2025-03-04"}]
    })")
        ->as_object();
}

struct DashboardFixture : CrmWindow {
    // The reply is in place before the page exists, and the page is not shown here, so each test
    // decides when the read begins. The window is the page's parent and owns it.
    explicit DashboardFixture(Reply answer)
    {
        server.on("GET", kDashboard, std::move(answer));
        page = new CrmDashboardPage(u"admin/crm/dashboard"_s, repo, &window);
        page->resize(1200, 800);
    }
    // Gives an empty text until the card is built. A loaded card shows at least "0", so waiting
    // for a text that is not empty means waiting for the data.
    QString figure(const QString &card) const
    {
        QWidget *c = page->findChild<QWidget *>(card);
        return c ? c->findChild<QLabel *>(u"figureValue"_s)->text() : QString();
    }
    // Rows are read from their tooltips, and the message of an empty list from its text. The card
    // must already exist, so wait for a figure before calling this.
    QStringList lines(const QString &card) const
    {
        QStringList out;
        QWidget *c = page->findChild<QWidget *>(card);
        for (QLabel *l : c->findChildren<QLabel *>(u"dashLine"_s))
            out << l->toolTip();
        for (QLabel *l : c->findChildren<QLabel *>(u"dashEmpty"_s))
            out << l->text();
        return out;
    }
    QList<QWidget *> bars() const { return page->findChildren<QWidget *>(u"leadBar"_s); }
    CrmDashboardPage *page = nullptr;
};

} // namespace

class CrmDashboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsWhenFirstShown();
    void figuresAndLists();
    void bars_data();
    void bars();
    void barColours_data();
    void barColours();
    void failedReadShowsOnlyTheHeaderAndMessage();
    void missingKeysShowZeroAndEmpty();
    void demoData();
};

void CrmDashboardTest::readsWhenFirstShown()
{
    DashboardFixture f(Reply::ok(fullDashboard()));
    // Leaves time for a request sent by the constructor to arrive, so the empty check below means
    // something.
    roundTrip(f);
    QVERIFY(f.server.requestsTo("GET", kDashboard).isEmpty());
    f.page->show();
    QVERIFY(!f.page->findChildren<QWidget *>(u"loadingSpinner"_s).isEmpty());
    QTRY_VERIFY(!f.figure(u"figureContacts"_s).isEmpty());
    // Hiding and showing the page again must not start a second read.
    f.page->hide();
    f.page->show();
    roundTrip(f);
    QCOMPARE(f.server.requestsTo("GET", kDashboard).size(), 1);
}

void CrmDashboardTest::figuresAndLists()
{
    DashboardFixture f(Reply::ok(fullDashboard()));
    f.page->show();
    QTRY_VERIFY(!f.figure(u"figureContacts"_s).isEmpty());
    QCOMPARE(f.figure(u"figureContacts"_s), u"128"_s);
    // The reply holds "14" as text, and it must read the same as a number would.
    QCOMPARE(f.figure(u"figureLeads"_s), u"14"_s);
    QCOMPARE(f.figure(u"figurePipeline"_s), formatMoney(350000000.0));
    QCOMPARE(f.figure(u"figureWon"_s), u"9"_s);
    QCOMPARE(f.figure(u"figureInvoices"_s), u"40"_s);
    QCOMPARE(f.figure(u"figureOutstanding"_s), formatMoney(12500000.0));
    QCOMPARE(f.figure(u"figureOverdue"_s), u"3"_s);
    QCOMPARE(f.figure(u"figureRevenue"_s), formatMoney(87000000.0));
    QCOMPARE(f.figure(u"figureEstimates"_s), u"4 · "_s + formatMoney(20000000.0));
    // The contract block has a count but no value, so its amount is zero. Proposals have no block
    // at all and show zero for both parts.
    QCOMPARE(f.figure(u"figureContracts"_s), u"6 · "_s + formatMoney(0.0));
    QCOMPARE(f.figure(u"figureProposals"_s), u"0 · "_s + formatMoney(0.0));
    QCOMPARE(f.lines(u"listUpcoming"_s), QStringList{u"Gặp khách · 2025-03-08 09:00"_s});
    // The client is first name, a space, last name. With both missing only that space is left,
    // which gives three spaces between the dots of INV-8.
    QCOMPARE(f.lines(u"listInvoices"_s),
             (QStringList{u"INV-7 · Hà Phạm · "_s + formatMoney(1500000.0),
                          u"INV-8 ·   · "_s + formatMoney(0.0)}));
    QCOMPARE(f.lines(u"listExpiring"_s), QStringList{u"Không có dữ liệu."_s});
    // The tick follows the flag reader: 1, true.
    QCOMPARE(f.lines(u"listRecent"_s),
             (QStringList{u"Gọi · 2025-03-07 ✓"_s, u"Họp · 2025-03-06"_s, u"Email · 2025-03-05 ✓"_s,
                          u"Ghi chú · 2025-03-04"_s}));
}

// A bar's height is its count's share of the largest count, on a scale of 100, with the largest
// taken as at least 1 and no bar lower than 2. So 5 of 10 gives 50, a lone 0.5 is measured against
// 1 and gives 50, and 1 of 1000 would give 0.1 but is raised to 2. The floor of 1 also avoids
// dividing by zero when all counts are zero.
void CrmDashboardTest::bars_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<QStringList>("counts");
    QTest::newRow("scaled to the largest") << QByteArray(R"([{"count":5},{"count":10}])")
                                           << QList<int>{50, 100} << QStringList{u"5"_s, u"10"_s};
    QTest::newRow("all zero: stubs") << QByteArray(R"([{"count":0},{"count":0}])")
                                     << QList<int>{2, 2} << QStringList{u"0"_s, u"0"_s};
    QTest::newRow("half of the floor scale")
        << QByteArray(R"([{"count":0.5}])") << QList<int>{50} << QStringList{u"0"_s};
    QTest::newRow("tiny share: floor of 2") << QByteArray(R"([{"count":1},{"count":1000}])")
                                            << QList<int>{2, 100} << QStringList{u"1"_s, u"1000"_s};
}

void CrmDashboardTest::bars()
{
    QFETCH(QByteArray, rows);
    QFETCH(QList<int>, heights);
    QFETCH(QStringList, counts);
    json::object data = fullDashboard();
    // Only the lead rows are replaced, so the rest of the page is filled as usual.
    data["lead_by_status"] = *parseJson(rows);
    DashboardFixture f(Reply::ok(data));
    f.page->show();
    QTRY_COMPARE(f.bars().size(), heights.size());
    // Heights and counts settle with the layout, which a busy machine may run a little later.
    const auto barHeights = [&f] {
        QList<int> seen;
        for (QWidget *bar : f.bars())
            seen << bar->height();
        return seen;
    };
    QTRY_COMPARE(barHeights(), heights);
    // The width is fixed, so a small count gives a low bar but not a narrow one.
    for (QWidget *bar : f.bars())
        QCOMPARE(bar->width(), 22);
    QTRY_COMPARE(visibleTexts(f.page, u"leadBarCount"_s), counts);
    QCOMPARE(f.page->findChild<QWidget *>(u"leadChart"_s)->height(), 150);
}

// Text that cannot be used as a colour falls back to the same blue, and so does a four digit form.
void CrmDashboardTest::barColours_data()
{
    QTest::addColumn<QByteArray>("colour");
    QTest::addColumn<QColor>("drawn");
    const QColor blue(0x00, 0xA0, 0xFD);
    QTest::newRow("six digits") << QByteArray(R"("#22c55e")") << QColor(0x22, 0xC5, 0x5E);
    QTest::newRow("three digits expand") << QByteArray(R"("#abc")") << QColor(0xAA, 0xBB, 0xCC);
    QTest::newRow("eight digits, alpha first")
        << QByteArray(R"("#8022c55e")") << QColor(0x22, 0xC5, 0x5E, 0x80);
    QTest::newRow("four digits") << QByteArray(R"("#abcd")") << blue;
    QTest::newRow("not hex") << QByteArray(R"("#zzzzzz")") << blue;
    QTest::newRow("missing") << QByteArray("null") << blue;
}

void CrmDashboardTest::barColours()
{
    QFETCH(QByteArray, colour);
    QFETCH(QColor, drawn);
    // The last data row puts a JSON null under the key, which must be treated like having no
    // colour.
    json::object row{{"name", "Mới"}, {"count", 3}, {"color", *parseJson(colour)}};
    json::object data = fullDashboard();
    data["lead_by_status"] = json::array{row};
    DashboardFixture f(Reply::ok(data));
    f.page->show();
    QTRY_COMPARE(f.bars().size(), 1);
    // Comparing rgba() includes alpha, so the half transparent case cannot pass as an opaque one.
    QCOMPARE(f.bars().at(0)->property("barColor").value<QColor>().rgba(), drawn.rgba());
}

void CrmDashboardTest::failedReadShowsOnlyTheHeaderAndMessage()
{
    DashboardFixture f(Reply::fail(u"Không tải được bảng điều khiển"_s, 500));
    // Queued behind the failure, this answers the retry.
    f.server.on("GET", kDashboard, Reply::ok(fullDashboard()));
    f.page->show();
    QTRY_COMPARE(visibleTexts(f.page, u"errorText"_s),
                 QStringList{u"Không tải được bảng điều khiển"_s});
    QVERIFY(!f.page->findChild<QWidget *>(u"figureContacts"_s));
    QVERIFY(!f.page->findChild<QWidget *>(u"leadChart"_s));
    // Looks for visible spinners only, since a hidden one may still exist as a child of the page.
    QTRY_VERIFY(CrmWindow::shown<QWidget>(f.page, u"loadingSpinner"_s).isEmpty());
    // "Thử lại" reads again and the figures take the error's place.
    pressButton(f.page->findChild<QAbstractButton *>(u"retryButton"_s), u"retryButton"_s);
    QTRY_COMPARE(f.figure(u"figureContacts"_s), u"128"_s);
    QVERIFY(visibleTexts(f.page, u"errorText"_s).isEmpty());
    // One failed read and one retry: the page must not try again by itself.
    QCOMPARE(f.server.requests().size(), 2);
}

void CrmDashboardTest::missingKeysShowZeroAndEmpty()
{
    // The invoice block is a string instead of an object, and must count as missing without
    // spoiling the other figures.
    DashboardFixture f(
        Reply::ok(json::object{{"invoice", "x"}, {"lead_by_status", json::array()}}));
    f.page->show();
    QTRY_VERIFY(!f.figure(u"figureContacts"_s).isEmpty());
    QCOMPARE(f.figure(u"figureContacts"_s), u"0"_s);
    QCOMPARE(f.figure(u"figurePipeline"_s), formatMoney(0.0));
    QCOMPARE(f.figure(u"figureInvoices"_s), u"0"_s);
    QVERIFY(f.bars().isEmpty());
    QCOMPARE(f.lines(u"listRecent"_s), QStringList{u"Không có dữ liệu."_s});
    // The empty chart says so too.
    QTRY_COMPARE(visibleTexts(f.page, u"dashEmpty"_s).size(), 5);
}

void CrmDashboardTest::demoData()
{
    // Declared before the window because the server's fallback keeps a reference to it, and locals
    // are destroyed in reverse order.
    FixtureStore store(FixtureStore::demoFixturesDir());
    // A missing folder fails the test instead of skipping it, so a machine without the fixtures
    // cannot report success.
    if (!store.exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    CrmWindow w;
    // Scripts no single route, so the page's requests are answered from the stored fixtures.
    w.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    auto *page = new CrmDashboardPage(u"admin/crm/dashboard"_s, w.repo, &w.window);
    page->resize(1366, 768);
    page->show();
    QTRY_COMPARE(page->findChildren<QWidget *>(u"leadBar"_s).size(), 5);
    // Full height marks the fourth status as the one with the largest count.
    QCOMPARE(page->findChildren<QWidget *>(u"leadBar"_s).at(3)->height(), 100);
    QCOMPARE(page->findChild<QWidget *>(u"figureContacts"_s)
                 ->findChild<QLabel *>(u"figureValue"_s)
                 ->text(),
             u"128"_s);
    QCOMPARE(
        page->findChild<QWidget *>(u"listRecent"_s)->findChildren<QLabel *>(u"dashLine"_s).size(),
        3);
}

QTEST_MAIN(CrmDashboardTest)
#include "crm_dashboard_test.moc"
