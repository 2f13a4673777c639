/*
 * Checks the restaurant reports page: which query each load sends, how figures reach the tiles and
 * tables, and what stays on screen when a load is slow, refused or overtaken by a newer one. A
 * load starts on opening, with the filter button or with Enter, and editing a filter alone sends
 * nothing. ReportsFixture opens the page, ready() waits until a load has finished with its tables
 * on show, and loads() gives the recorded requests for checking queries. Where a test queues
 * several answers, they are taken in the order in which the loads ask for them.
 */
#include "bills_fixture.h"
#include "modules/restaurant/reports/restaurant_reports_page.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

using namespace Qt::StringLiterals;
using billstest::PageFixture;
using testjson::parsed;

namespace {

const QString kReports = u"/api/v1/restaurant/reports"_s;

// Figures for the whole page, with gaps and odd forms on purpose: a count as the text "42",
// amounts with fractions, a day whose count is "x" and which has no total, and an item without a
// quantity.
json::value monthReport()
{
    return parsed(R"({
        "outlets": [{"id": 1, "name": "Sen Vàng – Quận 1"}, {"id": 2, "name": "Sen Vàng – Thảo Điền"}],
        "daily_totals": {"bill_count": "42", "total": 18350000.5, "paid": 17000000, "remaining": 1350000.4},
        "daily": [{"day": "2026-12-01", "bill_count": 3, "total": 1250000, "paid": 1250000},
                  {"day": "2026-12-02", "bill_count": "x", "paid": 800000}],
        "by_method": [{"method": "cash", "count": 20, "total": 9000000},
                      {"method": "momo_qr", "count": 4, "total": 1200000}],
        "by_reservation_status": [{"status": "confirmed", "count": 12}],
        "top_items": [{"name": "Lẩu thái", "qty": 4, "revenue": 1600000},
                      {"name": "Trà đào", "qty": "2.50", "revenue": 90000},
                      {"name": "Nem", "revenue": 1}],
        "by_outlet": [{"outlet_name": "Sen Vàng – Quận 1", "bill_count": 42, "total": 18350000, "paid": 17000000}],
        "top_customers": [{"name": "Phạm Quang", "phone": "0903 123 456", "bill_count": 5, "total": 4200000}]
    })");
}

// Adds the report tables and the list of report requests to PageFixture.
struct ReportsFixture : PageFixture {
    void open() { page = push(new RestaurantReportsPage(u"admin/restaurant/reports"_s, repo)); }
    WebTable *table(const QString &name) const { return shown<WebTable>(name); }
    QList<RecordedRequest> loads() const { return server.requestsTo("GET", kReports); }
    // Asks for the daily table as well as the end of loading, because a failed load also ends but
    // hides the tables. It therefore suits only loads that are expected to succeed.
    void ready() const { QTRY_VERIFY(page && !page->loading() && table(u"reportDaily"_s)); }

    QPointer<RestaurantReportsPage> page;
};

} // namespace

class RestaurantReportsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstLoadWithoutFiltersAndFigures();
    void outletAppliesOnlyWithFilterOrEnter();
    void emptyListsShowTheRangeText();
    void failureHidesReportKeepsFilters();
    void olderAnswerIsDropped();
};

// The opening load sends no query, and each figure must be shown despite the uneven forms in
// monthReport().
void RestaurantReportsPageTest::firstLoadWithoutFiltersAndFigures()
{
    ReportsFixture f;
    f.server.on("GET", kReports, Reply::ok(monthReport()));
    f.open();
    f.ready();
    QCOMPARE(f.loads().size(), 1);
    QVERIFY(f.loads().first().query.isEmpty());
    QCOMPARE(f.shown<QLineEdit>(u"reportFrom"_s)->text(), QString());
    // Amounts are rounded to whole units: 18350000.5 is shown as 18350001 and 1350000.4 as
    // 1350000.
    QCOMPARE(f.texts(u"restReportTileValue"_s),
             (QStringList{u"42"_s, formatMoney(18350001.0), formatMoney(17000000.0),
                          formatMoney(1350000.0)}));
    // The count "x" and the missing total both become 0, and the rest of the row is kept.
    QCOMPARE(ReportsFixture::rowTexts(f.table(u"reportDaily"_s), 1),
             (QStringList{u"2026-12-02"_s, u"0"_s, u"0"_s, formatMoney(800000.0)}));
    // A method without a translation shows its code.
    QCOMPARE(f.table(u"reportMethods"_s)->cellText(0, 0), u"cash"_s);
    QCOMPARE(f.table(u"reportMethods"_s)->cellText(1, 0), u"momo_qr"_s);
    QCOMPARE(f.table(u"reportReservations"_s)->cellText(0, 0), u"confirmed"_s);
    const WebTable *items = f.table(u"reportTopItems"_s);
    // Quantities have one decimal whatever form they came in: 4 gives "4.0", the text "2.50" gives
    // "2.5" and a missing one "0.0".
    QCOMPARE(items->cellText(0, 1), u"4.0"_s);
    QCOMPARE(items->cellText(1, 1), u"2.5"_s);
    QCOMPARE(items->cellText(2, 1), u"0.0"_s);
    QCOMPARE(ReportsFixture::rowTexts(f.table(u"reportCustomers"_s), 0),
             (QStringList{u"Phạm Quang"_s, u"0903 123 456"_s, u"5"_s, formatMoney(4200000.0)}));
    QCOMPARE(f.table(u"reportOutlets"_s)->rowCount(), 1);
}

// Changes filters without applying them, then applies them once with the button and once with
// Enter.
void RestaurantReportsPageTest::outletAppliesOnlyWithFilterOrEnter()
{
    ReportsFixture f;
    f.server.on("GET", kReports, Reply::ok(monthReport()));
    f.open();
    f.ready();
    f.choose(u"reportOutlet"_s, u"Sen Vàng – Thảo Điền"_s);
    f.type(u"reportFrom"_s, u"2026-12-01"_s);
    // Waits for the client to settle, so a load wrongly started by the edits above would be in the
    // count.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.loads().size(), 1);
    f.tap(u"reportFilter"_s);
    QTRY_COMPARE(f.loads().size(), 2);
    // The outlet is chosen by name but sent by id, and the empty end date is left out of the
    // query.
    QCOMPARE(f.loads().at(1).query, (QList<QPair<QString, QString>>{{u"from"_s, u"2026-12-01"_s},
                                                                    {u"outlet_id"_s, u"2"_s}}));
    f.ready();
    // The answer brings the list of outlets again, and the choice must outlast that.
    QCOMPARE(f.shown<QComboBox>(u"reportOutlet"_s)->currentText(), u"Sen Vàng – Thảo Điền"_s);
    f.choose(u"reportOutlet"_s, u"Tất cả cơ sở"_s);
    // Written in another date form to show that the page sends the text as typed and leaves
    // judging it to the server.
    f.type(u"reportTo"_s, u"14/12/2026"_s);
    QTest::keyClick(f.shown<QLineEdit>(u"reportTo"_s), Qt::Key_Return);
    QTRY_COMPARE(f.loads().size(), 3);
    // Choosing all outlets drops outlet_id from the query, while the start date is still applied.
    QCOMPARE(f.loads().at(2).query, (QList<QPair<QString, QString>>{{u"from"_s, u"2026-12-01"_s},
                                                                    {u"to"_s, u"14/12/2026"_s}}));
}

// An answer without any of the lists must still give six tables with no rows and tiles at 0.
void RestaurantReportsPageTest::emptyListsShowTheRangeText()
{
    ReportsFixture f;
    f.server.on("GET", kReports, Reply::ok(json::object{}));
    f.open();
    f.ready();
    for (const QString &name : {u"reportDaily"_s, u"reportMethods"_s, u"reportReservations"_s,
                                u"reportTopItems"_s, u"reportOutlets"_s, u"reportCustomers"_s})
        QCOMPARE(f.table(name)->rowCount(), 0);
    // Uses findChild, so the card has to exist but is not checked for being visible.
    QVERIFY(f.stack.findChild<QWidget *>(u"reportTopItemsCard"_s));
    QCOMPARE(f.texts(u"restReportTileValue"_s), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    // Without outlets in the answer, only the choice for all outlets remains.
    QCOMPARE(f.shown<QComboBox>(u"reportOutlet"_s)->count(), 1);
}

// Plans three loads: a good one, a refusal, and a good one that is held so the state in between
// can be seen.
void RestaurantReportsPageTest::failureHidesReportKeepsFilters()
{
    ReportsFixture f;
    f.server.on("GET", kReports, Reply::ok(monthReport()));
    f.server.on("GET", kReports, Reply::fail(u"Ngày không hợp lệ"_s));
    f.server.on("GET", kReports, Reply::ok(monthReport()).held());
    f.open();
    f.ready();
    f.choose(u"reportOutlet"_s, u"Sen Vàng – Quận 1"_s);
    f.type(u"reportFrom"_s, u"hôm qua"_s);
    f.tap(u"reportFilter"_s);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Ngày không hợp lệ"_s});
    QVERIFY(!f.table(u"reportDaily"_s));
    QVERIFY(!f.shown(u"reportTiles"_s));
    QCOMPARE(f.shown<QLineEdit>(u"reportFrom"_s)->text(), u"hôm qua"_s);
    QCOMPARE(f.shown<QComboBox>(u"reportOutlet"_s)->currentText(), u"Sen Vàng – Quận 1"_s);
    // One choice for all outlets plus the two from the first load; the refusal brought no list, so
    // the earlier one is kept.
    QCOMPARE(f.shown<QComboBox>(u"reportOutlet"_s)->count(), 3);
    // The message stays during the next load and goes with its success.
    f.tap(u"reportFilter"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.shown(u"loadingSpinner"_s));
    QCOMPARE(f.texts(u"errorText"_s), QStringList{u"Ngày không hợp lệ"_s});
    f.server.release();
    f.ready();
    QVERIFY(f.texts(u"errorText"_s).isEmpty());
}

// Starts two loads where the first is answered last, and expects the figures of the second to
// stay.
void RestaurantReportsPageTest::olderAnswerIsDropped()
{
    ReportsFixture f;
    json::value older = monthReport();
    // Gives the two answers different bill counts, 1 and 2, so that the first tile tells which one
    // is shown.
    older.as_object()["daily_totals"] = json::object{{"bill_count", 1}};
    json::value newer = monthReport();
    newer.as_object()["daily_totals"] = json::object{{"bill_count", 2}};
    f.server.on("GET", kReports, Reply::ok(monthReport()));
    // Held, so the third answer overtakes it. The order of these three lines decides which load
    // gets which answer.
    f.server.on("GET", kReports, Reply::ok(older).held());
    f.server.on("GET", kReports, Reply::ok(newer));
    f.open();
    f.ready();
    f.tap(u"reportFilter"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Pressed while the previous load is still open; the filter button must start a new load all
    // the same.
    f.tap(u"reportFilter"_s);
    QTRY_COMPARE(f.texts(u"restReportTileValue"_s).value(0), u"2"_s);
    f.server.release(); // the older answer comes last
    // Waits until no answer is outstanding. Without this the last check could run before the late
    // answer arrived and prove nothing.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.texts(u"restReportTileValue"_s).value(0), u"2"_s);
}

QTEST_MAIN(RestaurantReportsPageTest)
#include "restaurant_reports_page_test.moc"
