/*
 * Drives the stock document list page against a scripted server and reads the result back from
 * visible widgets and recorded requests. A test queues replies by method and path, opens the page
 * through DocFixture, waits for the rows, then presses widgets by object name. The JSON helpers
 * build the answer for a single document, so a test changes just the fields it is about. Replies
 * for one path are used in the order they were queued, and a document's reply has to be queued
 * before its row is opened. The last test answers from a folder of demo fixtures instead.
 */
#include "stock_document_fixture.h"
#include "support/client_wait.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace stockdoctest;
using billstest::PageFixture;

namespace {

// Builds the data part of the answer to reading one document, with every side object present but
// empty, so a test fills in just what it checks. Store 1 is the sole outlet: a document at
// location 1 shows "Bếp trung tâm", while one at location 5 has no name to show.
json::object docAnswer(json::object doc, json::value canApprove = nullptr)
{
    json::object data{{"doc", std::move(doc)},
                      {"lines", json::array{}},
                      {"outlets", json::object{{"1", json::object{{"name", "Bếp trung tâm"}}}}},
                      {"supplier", json::object{}},
                      {"po", json::object{}},
                      {"receipts", json::array{}}};
    // Null stands for "leave the key out", which lets a test tell an absent right from one sent
    // with the wrong type. The helper therefore cannot send an explicit null.
    if (!canApprove.is_null())
        data["can_approve"] = std::move(canApprove);
    return data;
}

// The id is 11 whatever path the document is served under, so a test that serves it as /12 has an
// answer whose own id differs from the row that was opened.
json::object docRow(const char *type, const char *status)
{
    return json::object{{"id", 11},
                        {"doc_number", "PO-1"},
                        {"doc_type", type},
                        {"status", status},
                        {"location_id", 1}};
}

} // namespace

// Each test function builds its own DocFixture, so scripts, recorded requests and load counts
// start afresh and no test depends on the order of the slots.
class StockDocumentListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listShowsLabelsBadgesAndMoney();
    void filtersGoOnlyWhenAsked();
    void failedLoadKeepsRowsAndOlderAnswersAreDropped();
    void createMenuFollowsRightAndLabels();
    // Qt Test pairs this with viewButtons() by the _data suffix; renaming one of the two alone
    // would leave QFETCH without its columns.
    void viewButtons_data();
    void viewButtons();
    void viewShowsFactsLinksAndLines();
    void actionsAskFirstAndShowTheAnswer();
    void failuresShowRedNotices();
    void stepHoldsTheListUntilItLoadedAgain();
    void demoDocumentsOpenAndMoveOn();
};

void StockDocumentListTest::listShowsLabelsBadgesAndMoney()
{
    DocFixture f;
    f.open({});
    QTRY_COMPARE(f.rows(), 4);
    // A first load with untouched filters carries no parameters at all, not parameters with empty
    // values.
    QVERIFY(f.lastLoad().query.isEmpty());
    const WebTable *t = f.table();
    // mid(0, 7) stops before column 7, which holds the button widget that opens the document.
    QCOMPARE(PageFixture::rowTexts(t, 0).mid(0, 7),
             (QStringList{u"PO-2612-001"_s, u"Đơn đặt hàng"_s, u"2026-12-02"_s, u"Bếp trung tâm"_s,
                          u"Nông trại Rau Đà Lạt"_s, u"13"_s, u"Đã đặt"_s}));
    // A store given as text still names it; an unknown supplier leaves the cell empty.
    QCOMPARE(PageFixture::rowTexts(t, 1).mid(3, 3),
             (QStringList{u"Chi nhánh Quận 3"_s, QString(), u"1.500.000"_s}));
    // Keys without a label show as they are; unknown stores are empty.
    QCOMPARE(PageFixture::rowTexts(t, 2).mid(1, 3),
             (QStringList{u"audit"_s, QString(), QString()}));
    QCOMPARE(t->cellText(3, 6), u"checking"_s);
    // Without the right to manage no create menu, but every row with a usable id opens; the
    // one without offers nothing (it would read document 0).
    QVERIFY(!f.shown(u"docCreateButton"_s));
    for (int row = 0; row < 3; ++row)
        QVERIFY(f.table()->cellWidget(row, 7));
    QVERIFY(!f.table()->cellWidget(3, 7));
}

// Choosing and typing merely change the widgets; a load starts with the filter button or Enter.
// Labels have to reach the server as keys or ids: "Hủy hàng" goes out as waste, "Nháp" as draft
// and "Chi nhánh Quận 3" as 2.
void StockDocumentListTest::filtersGoOnlyWhenAsked()
{
    DocFixture f;
    f.open();
    QTRY_COMPARE(f.rows(), 4);
    f.choose(u"docTypeFilter"_s, u"Hủy hàng"_s);
    f.choose(u"docStatusFilter"_s, u"Nháp"_s);
    f.choose(u"docStoreFilter"_s, u"Chi nhánh Quận 3"_s);
    f.type(u"docFrom"_s, u"2026-12-01"_s);
    // Let the client come to rest before counting. Comparing at once would also pass if a choice
    // had started a load that was not yet recorded.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.loads(), 1);
    f.tap(u"docFilterButton"_s);
    QTRY_COMPARE(f.loads(), 2);
    // The query is compared as an ordered list, so the order of the parameters is fixed too. The
    // end date and the search text are still empty and must be missing here.
    QCOMPARE(f.lastLoad().query, (QList<QPair<QString, QString>>{{u"type"_s, u"waste"_s},
                                                                 {u"status"_s, u"draft"_s},
                                                                 {u"outlet_id"_s, u"2"_s},
                                                                 {u"from"_s, u"2026-12-01"_s}}));
    // Back to every type and store; Enter in the number field asks too.
    f.choose(u"docTypeFilter"_s, u"Tất cả loại"_s);
    f.choose(u"docStoreFilter"_s, u"Tất cả kho"_s);
    f.type(u"docTo"_s, u"2026-12-31"_s);
    f.type(u"docSearch"_s, u"PO 1"_s);
    QTest::keyClick(f.shown<QLineEdit>(u"docSearch"_s), Qt::Key_Return);
    QTRY_COMPARE(f.loads(), 3);
    // The "all" entries remove type and outlet_id altogether, while status and from keep what was
    // set before the previous load.
    QCOMPARE(f.lastLoad().query, (QList<QPair<QString, QString>>{{u"status"_s, u"draft"_s},
                                                                 {u"from"_s, u"2026-12-01"_s},
                                                                 {u"to"_s, u"2026-12-31"_s},
                                                                 {u"q"_s, u"PO 1"_s}}));
    // No filter has changed since the last load, so this also shows that asking again with the
    // same values still sends a request.
    QTest::keyClick(f.shown<QLineEdit>(u"docFrom"_s), Qt::Key_Return);
    QTRY_COMPARE(f.loads(), 4);
}

// Covers two rules of loading: a failure shows its message over the rows already there, and an
// answer overtaken by a newer request is ignored. The second needs two requests under way at once,
// which a held reply makes possible.
void StockDocumentListTest::failedLoadKeepsRowsAndOlderAnswersAreDropped()
{
    DocFixture f;
    f.open();
    // Scripts answer in turn: the list, a failure, a slow list, then a quick empty one.
    f.server.on("GET", kDocsPath, Reply::fail(u"Máy chủ bận"_s));
    // A held reply keeps its request open until release(), so the next request can be answered
    // first.
    f.server.on("GET", kDocsPath, Reply::ok(docsBoard()).held());
    f.server.on("GET", kDocsPath, Reply::ok(json::object{{"docs", json::array{}}}));
    QTRY_COMPARE(f.rows(), 4);
    f.tap(u"docFilterButton"_s);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Máy chủ bận"_s});
    // The failed load must not empty the table.
    QCOMPARE(f.rows(), 4);
    f.tap(u"docFilterButton"_s);
    // Wait until the slow request has taken the held reply. Pressing again sooner would leave it
    // open which request gets the held reply and which the empty list.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.tap(u"docFilterButton"_s);
    QTRY_COMPARE(f.rows(), 0);
    // A load that succeeds also removes the message of the earlier failure.
    QTRY_VERIFY(f.texts(u"errorText"_s).isEmpty());
    f.server.release(); // the older answer comes last
    // The row count below means something only once the late answer has been delivered. If the
    // page took it, the rows of docsBoard() would come back in place of the empty list.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.rows(), 0);
}

// The menu entries come from the labels in the list answer, not from a fixed list in the page, so
// a second answer without labels must clear what the first one filled.
void StockDocumentListTest::createMenuFollowsRightAndLabels()
{
    DocFixture f;
    f.open({kManage});
    // Queued after open(), so the first load still gets its four rows and this answer goes to the
    // reload further down.
    f.server.on("GET", kDocsPath, Reply::ok(json::object{{"docs", json::array{}}}));
    QTRY_COMPARE(f.rows(), 4);
    QVERIFY(f.shown(u"docCreateButton"_s));
    QStringList entries;
    for (QAction *a : f.createMenu()->actions())
        entries << a->text();
    QCOMPARE(entries, (QStringList{u"Đơn đặt hàng"_s, u"Phiếu nhập"_s, u"Chuyển kho"_s,
                                   u"Hủy hàng"_s, u"Kiểm kê"_s}));

    // An empty label map leaves the menu empty and the type filter with its first entry.
    f.tap(u"docFilterButton"_s);
    QTRY_COMPARE(f.rows(), 0);
    QTRY_VERIFY(f.createMenu()->actions().isEmpty());
    QCOMPARE(f.shown<QComboBox>(u"docTypeFilter"_s)->count(), 1);
    QCOMPARE(f.shown<QComboBox>(u"docTypeFilter"_s)->itemText(0), u"Tất cả loại"_s);
}

// Each row gives a document's type and status with the two rights, and the object names of the
// expected buttons from left to right. The close button is expected first in every row.
void StockDocumentListTest::viewButtons_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<int>("canApprove"); // 0 absent, 1 true, 2 the number 1
    QTest::addColumn<QStringList>("buttons");
    const QString close = u"docClose"_s;
    // An order draft is marked as ordered instead of completed, so docComplete stays away even
    // though can_approve is true.
    QTest::newRow("order draft") << u"purchase_order"_s << u"draft"_s << true << 1
                                 << QStringList{close, u"docOrdered"_s, u"docEdit"_s,
                                                u"docCancel"_s};
    QTest::newRow("order ordered") << u"purchase_order"_s << u"ordered"_s << true << 0
                                   << QStringList{close, u"docReceive"_s, u"docCancel"_s};
    // Once part of the goods has arrived the order can still receive but can no longer be
    // cancelled; compare the row above.
    QTest::newRow("order partial")
        << u"purchase_order"_s << u"partial"_s << true << 0 << QStringList{close, u"docReceive"_s};
    // Receiving depends on the right to manage; can_approve does not stand in for it.
    QTest::newRow("order partial, no right")
        << u"purchase_order"_s << u"partial"_s << false << 1 << QStringList{close};
    // Completing a draft needs can_approve alone, while editing and cancelling need the right to
    // manage.
    QTest::newRow("waste draft, approve only")
        << u"waste"_s << u"draft"_s << false << 1 << QStringList{close, u"docComplete"_s};
    // Only a JSON true counts as approval. The number 1 does not, so docComplete is missing while
    // the manage buttons remain.
    QTest::newRow("waste draft, approve as 1") << u"waste"_s << u"draft"_s << true << 2
                                               << QStringList{close, u"docEdit"_s, u"docCancel"_s};
    QTest::newRow("receipt draft, all")
        << u"receipt"_s << u"draft"_s << true << 1
        << QStringList{close, u"docEdit"_s, u"docComplete"_s, u"docCancel"_s};
    // The status ordered offers receiving for a purchase order only; on a transfer it leaves
    // nothing but close.
    QTest::newRow("transfer ordered")
        << u"transfer"_s << u"ordered"_s << true << 1 << QStringList{close};
    QTest::newRow("count completed")
        << u"count"_s << u"completed"_s << true << 1 << QStringList{close};
    QTest::newRow("order cancelled")
        << u"purchase_order"_s << u"cancelled"_s << true << 1 << QStringList{close};
}

void StockDocumentListTest::viewButtons()
{
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(int, canApprove);
    QFETCH(QStringList, buttons);
    DocFixture f;
    // Turns the column's code into JSON: 1 becomes true, 2 the number 1, and 0 a null that
    // docAnswer() leaves out of the answer.
    json::value approve = canApprove == 1   ? json::value(true)
                          : canApprove == 2 ? json::value(1)
                                            : json::value();
    // The byte arrays made by toUtf8() live until the end of this statement, so the pointers stay
    // valid while docRow() runs. Row 0 of the list is document 11.
    f.server.on("GET", kDocsPath + u"/11"_s,
                Reply::ok(docAnswer(docRow(type.toUtf8().constData(), status.toUtf8().constData()),
                                    approve)));
    f.open(manage ? QStringList{kManage} : QStringList{});
    QTRY_COMPARE(f.rows(), 4);
    f.view(0);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    QCOMPARE(f.viewButtons(), buttons);
    f.tap(u"docClose"_s);
    QTRY_VERIFY(!f.dialog(u"docView"_s));
    QTRY_VERIFY(settledClient(f.api));
    // Opening and closing a document must not reload the list; the wait before this line gives a
    // stray load time to be counted.
    QCOMPARE(f.loads(), 1);
}

// Opens three documents in one run, a receipt, an order and a transfer, because each type shows
// different facts. All three answers are scripted before the page opens, under the ids of rows 0,
// 1 and 2.
void StockDocumentListTest::viewShowsFactsLinksAndLines()
{
    DocFixture f;
    // The target store 0 and the empty reason are there to be left out: neither may appear among
    // the facts. The half in the total checks the rounding.
    json::object receipt{
        {"doc_type", "receipt"}, {"doc_number", "NK-2612-007"}, {"doc_date", "2026-12-08"},
        {"location_id", 1},      {"to_location_id", 0},         {"supplier_invoice_no", "HD 0042"},
        {"reason", ""},          {"status", "draft"},           {"total_amount", 2450000.5}};
    json::object answer = docAnswer(receipt);
    answer["supplier"] = json::object{{"name", "Nông trại Rau Đà Lạt"}};
    answer["po"] = json::object{{"doc_number", "PO-2612-001"}};
    // input_unit decides which unit follows the name: purchase takes purchase_unit, giving "Xà
    // lách (thùng)", and stock takes stock_unit, giving "Cà chua (kg)". The second line has its
    // quantity as text and no lot or expiry date.
    answer["lines"] = json::array{json::object{{"name", "Xà lách"},
                                               {"input_unit", "purchase"},
                                               {"purchase_unit", "thùng"},
                                               {"stock_unit", "kg"},
                                               {"input_qty", 2},
                                               {"input_price", 350000},
                                               {"amount", 700000},
                                               {"lot_no", "L01"},
                                               {"expiry_date", "2026-12-20"}},
                                  json::object{{"name", "Cà chua"},
                                               {"input_unit", "stock"},
                                               {"purchase_unit", "thùng"},
                                               {"stock_unit", "kg"},
                                               {"input_qty", "1.25"},
                                               {"input_price", 30000.4},
                                               {"amount", 37500}}};
    f.server.on("GET", kDocsPath + u"/11"_s, Reply::ok(answer));
    // Location 5 is not among the outlets of docAnswer(), and the date is missing, so both
    // fallbacks are seen in one document.
    json::object order{{"doc_type", "purchase_order"},
                       {"doc_number", "PO-2612-001"},
                       {"location_id", 5},
                       {"status", "partial"}};
    json::object orderAnswer = docAnswer(order);
    orderAnswer["receipts"] =
        json::array{json::object{{"doc_number", "NK-1"}}, json::object{{"doc_number", "NK-2"}}};
    f.server.on("GET", kDocsPath + u"/12"_s, Reply::ok(orderAnswer));
    // Source and target are both store 1 since that is the one outlet with a name; the two facts
    // are told apart by their captions.
    json::object transfer{{"doc_type", "transfer"},
                          {"doc_number", "CK-1"},
                          {"location_id", 1},
                          {"to_location_id", 1},
                          {"status", "draft"}};
    f.server.on("GET", kDocsPath + u"/13"_s, Reply::ok(docAnswer(transfer)));
    f.open();
    QTRY_COMPARE(f.rows(), 4);

    f.view(0);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    QCOMPARE(f.texts(u"docViewTitle"_s), QStringList{u"Phiếu nhập NK-2612-007"_s});
    QCOMPARE(f.texts(u"docFact"_s), (QStringList{u"Ngày: 2026-12-08"_s, u"Kho: Bếp trung tâm"_s,
                                                 u"Nhà cung cấp: Nông trại Rau Đà Lạt"_s,
                                                 u"Số HĐ NCC: HD 0042"_s, u"Trạng thái: Nháp"_s}));
    QCOMPARE(f.texts(u"docPo"_s), QStringList{u"Theo đơn: PO-2612-001"_s});
    // A receipt points to its order, and an order to its receipts; neither view may show the
    // other's line.
    QVERIFY(f.texts(u"docReceipts"_s).isEmpty());
    const WebTable *lines = f.shown<WebTable>(u"docLines"_s);
    // A receipt has a fifth column, where the lot number and expiry date share a cell. The
    // transfer below has four.
    QCOMPARE(lines->columns().size(), 5);
    QCOMPARE(PageFixture::rowTexts(lines, 0),
             (QStringList{u"Xà lách (thùng)"_s, u"2.0"_s, u"350.000"_s, u"700.000"_s,
                          u"L01 2026-12-20"_s}));
    // The price 30000.4 is shown as 30.000, with the dot grouping thousands, whereas the dot in
    // 1.25 marks decimals.
    QCOMPARE(PageFixture::rowTexts(lines, 1),
             (QStringList{u"Cà chua (kg)"_s, u"1.25"_s, u"30.000"_s, u"37.500"_s, QString()}));
    // A half rounds up: 2450000.5 becomes 2.450.001.
    QCOMPARE(f.texts(u"docTotal"_s), QStringList{u"Tổng: 2.450.001"_s});
    f.tap(u"docClose"_s);
    QTRY_VERIFY(!f.dialog(u"docView"_s));

    // An order lists its receipts; a store the outlets lack shows its id.
    f.view(1);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    QCOMPARE(f.texts(u"docReceipts"_s), QStringList{u"Phiếu nhận: NK-1, NK-2"_s});
    QVERIFY(f.texts(u"docPo"_s).isEmpty());
    // value() gives an empty string when the list is too short, so a missing fact fails the
    // comparison instead of stopping the program.
    QCOMPARE(f.texts(u"docFact"_s).value(1), u"Kho: 5"_s);
    QCOMPARE(f.texts(u"docFact"_s).value(0), u"Ngày: "_s);
    f.tap(u"docClose"_s);
    QTRY_VERIFY(!f.dialog(u"docView"_s));

    // A transfer names its target store; without lines the table is empty; no lot column.
    f.view(2);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    QCOMPARE(f.texts(u"docFact"_s),
             (QStringList{u"Ngày: "_s, u"Kho: Bếp trung tâm"_s, u"Kho nhận: Bếp trung tâm"_s,
                          u"Trạng thái: Nháp"_s}));
    QCOMPARE(f.shown<WebTable>(u"docLines"_s)->columns().size(), 4);
    QCOMPARE(f.shown<WebTable>(u"docLines"_s)->rowCount(), 0);
}

// Follows a step from its button through the question to the request, the notice and the reload.
// The load count goes 1, 2, 3, one more for each step that succeeds and none for the one refused
// at the question.
void StockDocumentListTest::actionsAskFirstAndShowTheAnswer()
{
    DocFixture f;
    // Approval is true so that the view offers docComplete as well. This one script answers all
    // three openings of the document.
    f.server.on("GET", kDocsPath + u"/11"_s, Reply::ok(docAnswer(docRow("waste", "draft"), true)));
    f.server.on("POST", kDocsPath + u"/11/cancel"_s,
                Reply::ok(json::object{{"message", "Đã hủy phiếu."}}));
    f.server.on("POST", kDocsPath + u"/11/complete"_s, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 4);

    // "Hủy" closes the view, then asks; "Không" sends nothing.
    f.view(0);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    f.tap(u"docCancel"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QVERIFY(!f.dialog(u"docView"_s));
    f.tap(u"confirmNo"_s);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QTRY_VERIFY(settledClient(f.api));
    // Checked after the client has settled, so a request sent in spite of "Không" would already be
    // recorded.
    QVERIFY(f.server.requestsTo("POST", kDocsPath + u"/11/cancel"_s).isEmpty());

    f.view(0);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    f.tap(u"docCancel"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.tap(u"confirmYes"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kDocsPath + u"/11/cancel"_s).size(), 1);
    // The cancel request carries a reason field even though the dialog took no text; the body is
    // compared literally.
    QCOMPARE(f.server.requestsTo("POST", kDocsPath + u"/11/cancel"_s).at(0).bodyText(),
             uR"({"reason":""})"_s);
    QTRY_COMPARE(noticeText(), u"Đã hủy phiếu."_s);
    QVERIFY(f.snackColor().contains(u"#28a745"_s));
    QTRY_COMPARE(f.loads(), 2);

    // An answer without a message shows nothing, and the list still reloads.
    hideSnack();
    f.view(0);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    f.tap(u"docComplete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.tap(u"confirmYes"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kDocsPath + u"/11/complete"_s).size(), 1);
    QTRY_COMPARE(f.loads(), 3);
    // The cancel message was hidden before this step. Otherwise its text could still be found here
    // and hide whether this step showed one.
    QCOMPARE(noticeText(), QString());
}

// One failure happens while reading a document, the other while taking a step. Both end in an
// error notice with no dialog open.
void StockDocumentListTest::failuresShowRedNotices()
{
    DocFixture f;
    f.server.on("GET", kDocsPath + u"/11"_s, Reply::fail(u"Không tìm thấy phiếu"_s, 404));
    // The answer keeps id 11 although it is served as /12. The step below must still go to
    // /12/ordered, so the page has to use the id of the opened row and not the one inside the
    // answer.
    json::object order = docRow("purchase_order", "draft");
    order["doc_number"] = "PO-9";
    f.server.on("GET", kDocsPath + u"/12"_s, Reply::ok(docAnswer(order)));
    f.server.on("POST", kDocsPath + u"/12/ordered"_s, Reply::fail(u"Chưa có dòng hàng"_s));
    f.open();
    QTRY_COMPARE(f.rows(), 4);
    f.view(0);
    QTRY_COMPARE(noticeText(), u"Không tìm thấy phiếu"_s);
    QVERIFY(f.snackColor().contains(u"#dc3545"_s));
    QVERIFY(!f.dialog(u"docView"_s));

    // "Đã đặt hàng" runs at once; its refusal shows and the list stays as it was.
    f.view(1);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    f.tap(u"docOrdered"_s);
    QTRY_COMPARE(noticeText(), u"Chưa có dòng hàng"_s);
    QVERIFY(noticeIsError());
    // The view closes when the step starts and does not come back after the refusal.
    QVERIFY(!f.dialog(u"docView"_s));
    QVERIFY(!f.dialog(u"confirmDialog"_s));
    QTRY_VERIFY(settledClient(f.api));
    // A refused step does not reload the list; the first load remains the only one.
    QCOMPARE(f.loads(), 1);
}

// Holds first the step's answer and then the reload's, which freezes the page in each of the two
// phases. In both, the row button and the create button must be disabled, and they return when the
// new list has arrived.
void StockDocumentListTest::stepHoldsTheListUntilItLoadedAgain()
{
    DocFixture f;
    f.server.on("GET", kDocsPath + u"/11"_s, Reply::ok(docAnswer(docRow("waste", "draft"), true)));
    f.server.on("POST", kDocsPath + u"/11/complete"_s, Reply::ok().held());
    f.open();
    // The load after the step waits too.
    f.server.on("GET", kDocsPath, Reply::ok(docsBoard()).held());
    QTRY_COMPARE(f.rows(), 4);
    f.view(0);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    f.tap(u"docComplete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.tap(u"confirmYes"_s);
    // While the step runs and while the list loads after it, no document opens to take it again.
    const auto viewHeld = [&f] {
        // The widget is looked up on each call, since a reload may replace the row's button and
        // leave an older pointer dangling.
        auto *view = qobject_cast<QAbstractButton *>(f.table()->cellWidget(0, 7));
        return view && !view->isEnabled();
    };
    // The held answer is the POST here; after the release below, the count of 1 stands for the
    // reload's GET.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(viewHeld());
    QVERIFY(!f.shown(u"docCreateButton"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(f.loads(), 2);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(viewHeld());
    QVERIFY(!f.shown(u"docCreateButton"_s)->isEnabled());
    QTest::mouseClick(f.table()->cellWidget(0, 7), Qt::LeftButton);
    QVERIFY(!f.dialog(u"docView"_s));
    f.server.release();
    // The table is tested first because viewHeld() goes through it without a check of its own, and
    // this condition is polled while the list is rebuilt.
    QTRY_VERIFY(f.table() && !viewHeld());
    QVERIFY(f.shown(u"docCreateButton"_s)->isEnabled());
    // The step was sent once, in spite of the extra click during the reload.
    QCOMPARE(f.server.requestsTo("POST", kDocsPath + u"/11/complete"_s).size(), 1);
}

// Runs the page on the demo fixtures rather than on hand-made answers, opening each document and
// each kind of form. At the end it checks that the reads it caused are covered by fixture files.
void StockDocumentListTest::demoDocumentsOpenAndMoveOn()
{
    // Declared before the fixture, and so destroyed after it: the server's fallback below keeps a
    // reference to this store.
    FixtureStore store(FixtureStore::demoFixturesDir());
    if (!store.exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    DocFixture f;
    f.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    f.page = f.push(new InventoryDocumentsPage(demoContext(),
                                               u"admin/restaurant/inventory/documents"_s, f.repo));
    QTRY_COMPARE(f.rows(), 10);
    // Every document opens; drafts edit, open orders receive.
    for (int row = 0; row < f.rows(); ++row) {
        f.view(row);
        QTRY_VERIFY(f.dialog(u"docView"_s));
        const QStringList buttons = f.viewButtons();
        // Prefers editing, then receiving, and otherwise closes, so each document follows the
        // furthest path its buttons allow.
        const QString next = buttons.contains(u"docEdit"_s)      ? u"docEdit"_s
                             : buttons.contains(u"docReceive"_s) ? u"docReceive"_s
                                                                 : u"docClose"_s;
        f.tap(next);
        QTRY_VERIFY(!f.dialog(u"docView"_s));
        if (next == u"docClose") {
            // A document with nothing to edit or receive must be completed or cancelled; any other
            // status here means that a button is missing.
            QVERIFY(f.table()->cellText(row, 6) == u"Hoàn tất"_s ||
                    f.table()->cellText(row, 6) == u"Đã hủy"_s);
            continue;
        }
        QTRY_VERIFY(f.dialog(u"docForm"_s));
        f.tap(u"formNo"_s);
        QTRY_VERIFY(!f.dialog(u"docForm"_s));
    }
    // A new count of each store loads its stock, and saves.
    f.create(u"count"_s);
    QTRY_VERIFY(f.dialog(u"docForm"_s));
    f.tap(u"docLoadStock"_s);
    // The lines appear once the stock has been answered, so the form is saved only after at least
    // ten are there.
    QTRY_VERIFY(f.stack.findChildren<QWidget *>(u"docLine"_s).size() >= 10);
    f.saveAndComplete();
    QTRY_VERIFY(!f.dialog(u"docForm"_s));
    QTRY_COMPARE(noticeText(), u"Đã lưu phiếu."_s);
    for (const QString &type : {u"purchase_order"_s, u"receipt"_s, u"transfer"_s, u"waste"_s}) {
        f.create(type);
        QTRY_VERIFY(f.dialog(u"docForm"_s));
        f.tap(u"formNo"_s);
        QTRY_VERIFY(!f.dialog(u"docForm"_s));
    }
    // Writes need no fixture file, but a read without one fails the test and names its path, even
    // if the page coped with the answer.
    for (const RecordedRequest &r : f.server.requests())
        QVERIFY2(FixtureStore::isWrite(r.method) || !store.fileFor(r).isEmpty(),
                 qPrintable(r.path));
}

// The test class is defined in this .cpp, so its moc output has to be included after it; without
// that the meta-object code for Q_OBJECT would be missing at link time.
QTEST_MAIN(StockDocumentListTest)
#include "stock_document_list_test.moc"
