/*
 * Checks the operations list page against scripted server replies: cell texts, paging, late
 * answers, rights, and the way into the detail page and the resource directory. Replies registered
 * for the same path are used in the order they were added, and the last one keeps answering later
 * requests, so a test scripts the whole exchange before it opens the page. Tests then press
 * buttons by object name and count the requests the server recorded. Many checks are that
 * something was not requested, and these hold only after a wait that would have let the request or
 * answer through.
 */
#include "operations_fixture.h"
#include "support/client_wait.h"
#include "support/round_trip.h"
#include "tour_list_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/operations/operation_detail_page.h"
#include "modules/tour/operations/operations_page.h"
#include "modules/tour/resources/resources_page.h"
#include "support/notice_probe.h"

#include <QTabBar>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

const QString kOperations = u"/api/v1/tour/operations"_s;
// The one right that brings the management button into a row; withoutRightShortcutsStay opens the
// page without it.
const QStringList kOperationRights{u"tour.operations.manage"_s};

// The two slot counts differ in type, a number and a text, so the expected "12/30" shows that both
// forms are read. The empty vehicle note is there to come out as a dash.
json::object operationRow(qint64 id, const char *tour)
{
    return {{"id", id},
            {"tour_name", tour},
            {"departure_date", "2026-12-18"},
            {"confirmed_slots", 12},
            {"slots_total", "30"},
            {"guide_name", "Lê Thị Hoa"},
            {"vehicle_notes", ""},
            {"state", "open"}};
}

// Call open() only after the replies are registered, because the page asks for its list as soon as
// it starts.
struct OperationsFixture : OperationsWindow<OperationsPage> {
    void open(QStringList rights = kOperationRights)
    {
        page = new OperationsPage(ModuleContext({}, std::move(rights)), u"admin/tour/operations"_s,
                                  repo);
        start(page);
    }
    WebTable *list() const { return table(u"operationsTable"_s); }
    // The list pointer is null until a table is on screen, so it is tested first on each try.
    void loaded(int rows) const { QTRY_VERIFY(list() && list()->rowCount() == rows); }
    // Matches the exact path: a request for operation 7 is not counted, which lets the tests count
    // list reloads alone.
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kOperations); }
};

} // namespace

class OperationsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cells();
    void pager_data();
    void pager();
    void olderAnswerIsDropped();
    void withoutRightShortcutsStay();
    void detailClosesIntoSamePage();
    void shortcutsOpenTheirTab_data();
    void shortcutsOpenTheirTab();
    void rowWithoutIdOffersNoManagement();
};

void OperationsPageTest::cells()
{
    // With nothing but a state, the slots must fall back to "0/0".
    json::object bare{{"state", "cancelled"}};
    json::object odd = operationRow(2, "Sa Pa 3 ngày 2 đêm");
    // A state the page has no label for is shown as it came, and a null guide gives the same dash
    // as an empty note.
    odd["state"] = "running";
    odd["vehicle_notes"] = "Xe 29 chỗ";
    odd["guide_name"] = nullptr;
    OperationsFixture f;
    f.server.on("GET", kOperations,
                tourPageReply(json::array{operationRow(1, "Hạ Long"), odd, bare}, 3));
    f.open();
    f.loaded(3);
    WebTable *t = f.list();
    QCOMPARE(t->cellText(0, 2), u"12/30"_s);
    QCOMPARE(t->cellText(0, 3), u"Lê Thị Hoa"_s);
    QCOMPARE(t->cellText(0, 4), u"—"_s);
    QCOMPARE(t->cellText(0, 5), u"Mở"_s);
    QCOMPARE(t->cellText(1, 3), u"—"_s);
    QCOMPARE(t->cellText(1, 4), u"Xe 29 chỗ"_s);
    QCOMPARE(t->cellText(1, 5), u"running"_s);
    QCOMPARE(t->cellText(2, 2), u"0/0"_s);
    QCOMPARE(t->cellText(2, 5), u"Hủy"_s);
}

// The limit lies between 20 and 21 rows at 20 a page: 20 fit on one page and need no pager, 21
// need a second and give "1 / 2".
void OperationsPageTest::pager_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("pagerText");
    QTest::newRow("20 of 20") << QByteArray(
                                     R"({"data":{"items":[],"pager":{"total":20,"perPage":20}}})")
                              << QString();
    QTest::newRow("21 of 20") << QByteArray(
                                     R"({"data":{"items":[],"pager":{"total":21,"perPage":20}}})")
                              << u"1 / 2"_s;
    // Without "data" the total is not read: rows, and no pager.
    QTest::newRow("items only") << QByteArray(R"({"items":[{"id":1}],"total":50})") << QString();
}

void OperationsPageTest::pager()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, pagerText);
    OperationsFixture f;
    f.server.on("GET", kOperations, Reply::ok(*parseJson(answer)));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    // Compares the whole query, so an extra parameter on the first load would fail here as well as
    // a wrong page.
    QCOMPARE(f.lists().first().query, (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}}));
    expectTourPager(f, pagerText);
}

// Two page changes overlap and the first one's answer arrives last. The page must keep what the
// newer request brought.
void OperationsPageTest::olderAnswerIsDropped()
{
    OperationsFixture f;
    // A total of 60 is large enough for the pager to go forward twice.
    Reply slow = tourPageReply(json::array{operationRow(1, "CU")}, 60);
    f.server.on("GET", kOperations, tourPageReply(json::array{operationRow(1, "TRANG-1")}, 60));
    f.server.on("GET", kOperations, slow.held());
    f.server.on("GET", kOperations, tourPageReply(json::array{operationRow(3, "TRANG-3")}, 60));
    f.open();
    f.loaded(1);
    f.press(u"pagerForward"_s);
    // Waits until the second request has reached the server and its reply is held; pressing again
    // before that would not prove that the two requests overlap.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"pagerForward"_s));
    f.press(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QTRY_VERIFY(f.list() && f.list()->cellText(0, 0) == u"TRANG-3"_s);
    // The older answer comes last.
    f.server.release();
    // Waits until the client has no answer outstanding. Without this the comparison below could
    // pass before the late answer had been handled.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.list()->cellText(0, 0), u"TRANG-3"_s);
}

void OperationsPageTest::withoutRightShortcutsStay()
{
    OperationsFixture f;
    f.server.on("GET", kOperations, tourPageReply(json::array{operationRow(1, "Hạ Long")}, 1));
    f.open(QStringList{});
    f.loaded(1);
    // The row has a valid id, so the missing right is the only reason for its action cell to hold
    // no button.
    QVERIFY(!f.list()->cellWidget(0, 6)->findChild<QAbstractButton *>());
    for (const QString &kind : ResourcesPage::kinds())
        QVERIFY(f.shown<QAbstractButton>(u"operationsResources_"_s + kind));
}

// The detail page is opened from page 2, and closing it must reload page 2, not return to page 1.
void OperationsPageTest::detailClosesIntoSamePage()
{
    json::object noId = operationRow(0, "Không mã");
    noId.erase("id");
    OperationsFixture f;
    // The total of 25, not the two rows sent, is what gives the pager its second page.
    f.server.on("GET", kOperations,
                tourPageReply(json::array{operationRow(7, "Hạ Long"), noId}, 25));
    f.server.on("GET", kOperations + u"/7"_s, Reply::ok(json::object{}));
    f.server.on("GET", kOperations + u"/0"_s, Reply::ok(json::object{}));
    f.open();
    f.loaded(2);
    f.press(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QTRY_COMPARE(f.label(u"pagerText"_s), u"2 / 2"_s);
    // The button to press must belong to the reloaded table, so its rows are awaited first.
    QTRY_VERIFY(f.list() && f.list()->rowCount() == 2);
    pressButton(f.list()->cellWidget(0, 6)->findChild<QAbstractButton *>(),
                u"manageOperationButton"_s);
    QTRY_VERIFY(qobject_cast<OperationDetailPage *>(f.top()));
    QTRY_COMPARE(f.count("GET", kOperations + u"/7"_s), 1);
    closePage(f.top());
    // Third list request: the first load, the step forward, and the reload after closing.
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"2"_s);
    // A row without an id offers nothing to open: it would ask for operation 0.
    QTRY_VERIFY(f.list() && f.list()->rowCount() == 2);
    // Both a cell with no widget and a widget without the button are accepted.
    QWidget *cell = f.list()->cellWidget(1, 6);
    QVERIFY(!cell || !cell->findChild<QAbstractButton *>(u"manageOperationButton"_s));
    QCOMPARE(f.count("GET", kOperations + u"/0"_s), 0);
}

// Tab numbers follow the directory's order of guides, drivers, vehicles; a reordering there must
// be repeated here.
void OperationsPageTest::shortcutsOpenTheirTab_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("tab");
    QTest::newRow("guides") << u"guides"_s << 0;
    QTest::newRow("drivers") << u"drivers"_s << 1;
    QTest::newRow("vehicles") << u"vehicles"_s << 2;
}

void OperationsPageTest::shortcutsOpenTheirTab()
{
    QFETCH(QString, kind);
    QFETCH(int, tab);
    OperationsFixture f;
    f.server.on("GET", kOperations, tourPageReply(json::array{}, 0));
    f.server.on("GET", u"/api/v1/tour/resources/"_s + kind,
                Reply::ok(json::object{{"items", json::array{}}}));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    f.press(u"operationsResources_"_s + kind);
    QTRY_VERIFY(qobject_cast<ResourcesPage *>(f.top()));
    QCOMPARE(f.top()->findChild<QTabBar *>(u"resourcesTabs"_s)->currentIndex(), tab);
    QTRY_COMPARE(f.count("GET", u"/api/v1/tour/resources/"_s + kind), 1);
    closePage(f.top());
    // A request caused by the closing needs time to reach the server, so the count is read only
    // after a further round trip.
    roundTrip(f);
    QCOMPARE(f.lists().size(), 1); // the directory closing reloads nothing
}

// An id of 0 and an absent id are treated alike. The third row, with id 3, is the control: it must
// hold exactly one button, which shows the right is present and the first two are empty because of
// their ids.
void OperationsPageTest::rowWithoutIdOffersNoManagement()
{
    json::object zero = operationRow(0, "Không mã");
    json::object missing = operationRow(5, "Thiếu mã");
    missing.erase("id");
    OperationsFixture f;
    f.server.on("GET", kOperations,
                tourPageReply(json::array{zero, missing, operationRow(3, "Hạ Long")}, 3));
    f.open();
    f.loaded(3);
    for (int row = 0; row < 2; ++row)
        QVERIFY2(f.list()->cellWidget(row, 6)->findChildren<QAbstractButton *>().isEmpty(),
                 qPrintable(QString::number(row)));
    QCOMPARE(f.list()->cellWidget(2, 6)->findChildren<QAbstractButton *>().size(), 1);
}

QTEST_MAIN(OperationsPageTest)
#include "operations_page_test.moc"
