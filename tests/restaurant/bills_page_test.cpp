/*
 * Drives the bills list page against a scripted server and checks both the cells, dropdown and
 * messages on screen and the requests behind them. The page tests script their answers before
 * pushing the page, since the push starts the first load, then poll until the expected widget
 * shows. Answers for one path are used in the order scripted, which the late-answer test depends
 * on. The JSON builders vary the current outlet, the number of outlets and the rows.
 */
#include "bills_fixture.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/bills/bill_detail_page.h"
#include "modules/restaurant/bills/bills_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"

#include <QLabel>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

// Requests are matched without their query, so a load with outlet_id=2 counts under this path too.
const QString kHistory = u"/api/v1/restaurant/bills"_s;

// Outlet 1 is there whatever the count, and a count above 2 still gives two outlets, so only 1 and
// 2 match the dropdown's size.
json::array billsOutlets(int count)
{
    json::array outlets{json::object{{"id", 1}, {"name", "Nhà hàng Sen"}}};
    if (count > 1)
        outlets.push_back(json::object{{"id", 2}, {"name", "Quầy bar hồ bơi"}});
    return outlets;
}

// A null `current` leaves the currentOutlet key out instead of sending null; 0 is not null and is
// sent.
json::object billsAnswer(json::value current, json::array outlets, json::array bills)
{
    json::object answer{{"outlets", std::move(outlets)}, {"bills", std::move(bills)}};
    if (!current.is_null())
        answer["currentOutlet"] = current;
    return answer;
}

// The bills differ in field shapes: a total as fraction, string and integer, a table id as number,
// 0 and absent. Other tests expect three rows and tap row 1 for bill 126, so keep the count and
// order.
json::array billsDay()
{
    return {
        json::object{{"id", 125},
                     {"bill_number", "HD-000125"},
                     {"table_id", 12},
                     {"total", 12.5},
                     {"status", "paid"},
                     {"created_at", "2026-12-15 12:04"}},
        json::object{{"id", 126},
                     {"bill_number", "HD-000126"},
                     {"table_id", 0},
                     {"total", "1500000"},
                     {"status", "open"},
                     {"created_at", "2026-12-15 12:30"}},
        json::object{
            {"id", 127}, {"bill_number", "HD-000127"}, {"total", 98000}, {"status", "on_hold"}}};
}

} // namespace

class BillsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and data row. The notice is not held by the fixture, so it has
    // to be hidden here before the next test.
    void cleanup() { hideSnack(); }
    void statusLook_data();
    void statusLook();
    void listShowsBillsInServerOrder();
    void outletDropdown_data();
    void outletDropdown();
    void noBillsKeepsHeader();
    void loadFailureReplacesPage();
    void answerForLeftOutletIsDropped();
    void rowOpensDetailWithoutReloadAfter();
};

// The last row gives a status outside the other four, which must look like an open bill.
void BillsPageTest::statusLook_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("color");
    QTest::newRow("paid") << u"paid"_s << u"Đã thanh toán"_s << QColor(0x28, 0xA7, 0x45);
    QTest::newRow("void") << u"void"_s << u"Đã hủy"_s << QColor(0x6C, 0x75, 0x7D);
    QTest::newRow("refunded") << u"refunded"_s << u"Đã hoàn"_s << QColor(0xFD, 0x7E, 0x14);
    QTest::newRow("open") << u"open"_s << u"Đang mở"_s << QColor(0xFF, 0xC1, 0x07);
    QTest::newRow("unknown") << u"split"_s << u"Đang mở"_s << QColor(0xFF, 0xC1, 0x07);
}

void BillsPageTest::statusLook()
{
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(QColor, color);
    const BillStatusLook look = billStatusLook(status);
    QCOMPARE(look.label, label);
    QCOMPARE(look.color, color);
}

void BillsPageTest::listShowsBillsInServerOrder()
{
    PageFixture f;
    f.server.on("GET", kHistory, Reply::ok(billsAnswer(1, billsOutlets(2), billsDay())));
    f.push(new BillsPage({}, u"admin/restaurant/bills"_s, f.repo));
    // push() returns before the answer is in, so the table has to be polled for before its pointer
    // is taken.
    QTRY_VERIFY(f.shown<WebTable>(u"billsTable"_s));
    // The first load names no outlet: the server chooses.
    QCOMPARE(f.server.last().rawTarget, QByteArray("/api/v1/restaurant/bills?"));
    const WebTable *table = f.shown<WebTable>(u"billsTable"_s);
    QCOMPARE(table->rowCount(), 3);
    // The total 12.5 is shown as 13₫, rounded to a whole amount.
    QCOMPARE(PageFixture::rowTexts(table, 0),
             (QStringList{u"HD-000125"_s, u"#12"_s, u"13₫"_s, u"Đã thanh toán"_s,
                          u"2026-12-15 12:04"_s}));
    // Table 0 reads as takeaway, and a total sent as the string "1500000" is grouped like a
    // number.
    QCOMPARE(PageFixture::rowTexts(table, 1),
             (QStringList{u"HD-000126"_s, u"Mang về"_s, u"1.500.000₫"_s, u"Đang mở"_s,
                          u"2026-12-15 12:30"_s}));
    // A missing table id reads like 0, on_hold falls back to the open label, and a missing time
    // leaves the cell empty.
    QCOMPARE(PageFixture::rowTexts(table, 2),
             (QStringList{u"HD-000127"_s, u"Mang về"_s, u"98.000₫"_s, u"Đang mở"_s, QString()}));
}

void BillsPageTest::outletDropdown_data()
{
    QTest::addColumn<int>("outlets");
    QTest::addColumn<int>("current"); // -1: absent
    QTest::addColumn<QString>("shown");
    QTest::newRow("one outlet still offered") << 1 << 1 << u"Nhà hàng Sen"_s;
    QTest::newRow("two outlets") << 2 << 2 << u"Quầy bar hồ bơi"_s;
    // Outlet 0 matches no entry, so the box shows no selection instead of falling to the first
    // outlet.
    QTest::newRow("server named outlet 0") << 2 << 0 << QString();
    QTest::newRow("no current outlet") << 1 << -1 << QString();
}

void BillsPageTest::outletDropdown()
{
    QFETCH(int, outlets);
    QFETCH(int, current);
    QFETCH(QString, shown);
    PageFixture f;
    f.server.on("GET", kHistory,
                Reply::ok(billsAnswer(current < 0 ? json::value() : json::value(current),
                                      billsOutlets(outlets), billsDay())));
    auto *page = f.push(new BillsPage({}, u"admin/restaurant/bills"_s, f.repo));
    QTRY_VERIFY(f.shown<QComboBox>(u"outletDropdown"_s));
    auto *box = f.shown<QComboBox>(u"outletDropdown"_s);
    QCOMPARE(box->count(), outlets);
    QCOMPARE(box->currentText(), shown);
    // An absent outlet (-1) and outlet 0 both end as 0 on the page.
    QCOMPARE(page->outletId(), qint64(std::max(current, 0)));
    // The list shows what the server chose either way.
    QCOMPARE(f.shown<WebTable>(u"billsTable"_s)->rowCount(), 3);
}

// An empty list is still a successful answer, so the message belongs to the table and the dropdown
// stays for choosing another outlet.
void BillsPageTest::noBillsKeepsHeader()
{
    PageFixture f;
    f.server.on("GET", kHistory, Reply::ok(billsAnswer(1, billsOutlets(1), {})));
    f.push(new BillsPage({}, u"admin/restaurant/bills"_s, f.repo));
    QTRY_VERIFY(f.shown<WebTable>(u"billsTable"_s));
    QCOMPARE(f.shown<WebTable>(u"billsTable"_s)->rowCount(), 0);
    QTRY_VERIFY(f.shown<QLabel>(u"webTableEmpty"_s));
    QCOMPARE(f.shown<QLabel>(u"webTableEmpty"_s)->text(), u"Chưa có hóa đơn nào."_s);
    QVERIFY(f.shown(u"outletDropdown"_s));
}

void BillsPageTest::loadFailureReplacesPage()
{
    PageFixture f;
    f.server.on("GET", kHistory, Reply::fail(u"Không có quyền xem hóa đơn"_s, 403));
    f.push(new BillsPage({}, u"admin/restaurant/bills"_s, f.repo));
    QTRY_VERIFY(f.shown<QLabel>(u"errorText"_s));
    QCOMPARE(f.shown<QLabel>(u"errorText"_s)->text(), u"Không có quyền xem hóa đơn"_s);
    QVERIFY(f.shown(u"retryButton"_s));
    QVERIFY(!f.shown(u"outletDropdown"_s));
    QVERIFY(!f.shown(u"loadingSpinner"_s));
}

// Outlet 2's held answer carries no bills: applied late, it would turn the dropdown to outlet 2
// and the row count from 3 to 0.
void BillsPageTest::answerForLeftOutletIsDropped()
{
    PageFixture f;
    f.server.on("GET", kHistory, Reply::ok(billsAnswer(1, billsOutlets(2), billsDay())));
    // Outlet 2's answer arrives after the one asked later for outlet 1.
    f.server.on("GET", kHistory, Reply::ok(billsAnswer(2, billsOutlets(2), {})).held());
    f.server.on("GET", kHistory, Reply::ok(billsAnswer(1, billsOutlets(2), billsDay())));
    auto *page = f.push(new BillsPage({}, u"admin/restaurant/bills"_s, f.repo));
    QTRY_VERIFY(f.shown(u"outletDropdown"_s));
    f.choose(u"outletDropdown"_s, u"Quầy bar hồ bơi"_s);
    // A held answer shows that the request for outlet 2 has reached the server before its query is
    // read.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requestsTo("GET", kHistory).size(), 2);
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"2"_s);
    // The earlier rows stay while the answer is awaited.
    QCOMPARE(f.shown<WebTable>(u"billsTable"_s)->rowCount(), 3);
    f.choose(u"outletDropdown"_s, u"Nhà hàng Sen"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kHistory).size(), 3);
    f.server.release(); // outlet 2's answer comes last
    // Without this wait the checks below could pass merely because the late answer had not arrived
    // yet.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(page->outletId(), 1);
    QCOMPARE(f.shown<QComboBox>(u"outletDropdown"_s)->currentText(), u"Nhà hàng Sen"_s);
    QCOMPARE(f.shown<WebTable>(u"billsTable"_s)->rowCount(), 3);
}

void BillsPageTest::rowOpensDetailWithoutReloadAfter()
{
    PageFixture f;
    f.server.on("GET", kHistory, Reply::ok(billsAnswer(1, billsOutlets(1), billsDay())));
    f.server.on(
        "GET", u"/api/v1/restaurant/bills/126"_s,
        Reply::ok(json::object{{"bill", {{"bill_number", "HD-000126"}, {"status", "open"}}}}));
    f.push(new BillsPage({}, u"admin/restaurant/bills"_s, f.repo));
    QTRY_VERIFY(f.shown<WebTable>(u"billsTable"_s));
    WebTable *table = f.shown<WebTable>(u"billsTable"_s);
    // Row 1 is bill 126, whose id makes the detail path scripted above.
    PageFixture::tapRow(table, 1);
    QTRY_VERIFY(qobject_cast<BillDetailPage *>(f.pushed()));
    QTRY_COMPARE(f.server.requestsTo("GET", u"/api/v1/restaurant/bills/126"_s).size(), 1);
    // The title may be missing while pages change, so an empty text stands in until it shows.
    QTRY_COMPARE(f.shown<QLabel>(u"appBarTitle"_s) ? f.shown<QLabel>(u"appBarTitle"_s)->text()
                                                   : QString(),
                 u"Hóa đơn HD-000126"_s);
    f.tap(u"appBarBack"_s);
    QTRY_VERIFY(qobject_cast<BillsPage *>(f.pushed()));
    // Lets a reload started by going back reach the server before the requests are counted.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.server.requestsTo("GET", kHistory).size(), 1);
}

QTEST_MAIN(BillsPageTest)
#include "bills_page_test.moc"
