/*
 * Checks the document form from opening to saving: which fields a type shows, what the request
 * body holds, and what happens when the server refuses. Each test scripts the answers first, opens
 * the list, waits for its four rows and only then opens the form, either from the create menu or
 * through the view of row 0. formData() builds the answer the form is filled from, and FormFixture
 * reads the open dialog back through its visible widgets. Saved bodies are taken from the server's
 * record and compared with what was loaded and typed.
 */
#include "stock_document_fixture.h"
#include "support/client_wait.h"
#include "support/held_clock.h"

#include <QDate>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace stockdoctest;

namespace {

// Built from kDocsPath, which is defined earlier in this translation unit and is therefore
// initialised first.
const QString kFormDataPath = kDocsPath + u"/form-data"_s;
const QString kTemplatePath = kDocsPath + u"/count-template"_s;

// Item ids come both as numbers and as the string "103", and the stock map is keyed by strings.
// Item 103 has no stock entry, so its label ends in "tồn 0". Suppliers are an array here, while
// the list answer gives them as a map from id to name.
json::object formData(json::object doc, json::array lines = {})
{
    return json::object{
        {"doc", std::move(doc)},
        {"outlets", json::object{{"1", json::object{{"name", "Bếp trung tâm"}}},
                                 {"2", json::object{{"name", "Chi nhánh Quận 3"}}}}},
        {"suppliers", json::array{json::object{{"id", 3}, {"name", "Nông trại Rau Đà Lạt"}}}},
        {"items", json::array{json::object{{"id", 101}, {"name", "Xà lách"}},
                              json::object{{"id", 102}, {"name", "Sữa tươi"}},
                              json::object{{"id", "103"}, {"name", "Cà chua"}}}},
        {"stock", json::object{{"101", 2}, {"102", 2.5}}},
        {"lines", std::move(lines)}};
}

// A null box gives an empty list, so a comparison fails with a readable difference instead of a
// crash.
QStringList itemEntries(QComboBox *box)
{
    QStringList out;
    for (int i = 0; box && i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

struct FormFixture : DocFixture {
    // Only visible edits are returned, and tests use the index as the line number. The list is
    // empty when the form is closed or the type hides the field, so check one of these before
    // calling at(0).
    QList<QLineEdit *> lineEdits(const QString &name) const
    {
        QList<QLineEdit *> out;
        if (QDialog *d = dialog(u"docForm"_s))
            for (QLineEdit *e : d->findChildren<QLineEdit *>(name))
                if (e->isVisible())
                    out << e;
        return out;
    }
    QList<QComboBox *> lineItems() const
    {
        QList<QComboBox *> out;
        if (QDialog *d = dialog(u"docForm"_s))
            for (QComboBox *b : d->findChildren<QComboBox *>(u"docLineItem"_s))
                if (b->isVisible())
                    out << b;
        return out;
    }
    // Counts lines by their visible item boxes, one to a line. A closed form also gives 0.
    int lineCount() const { return int(lineItems().size()); }
    // A new document is posted to the list path, the default here; an edited one goes to its own
    // path, such as kDocsPath + "/11".
    QList<RecordedRequest> saves(const QString &path = kDocsPath) const
    {
        return server.requestsTo("POST", path);
    }
    // The visible named children of the open form.
    bool formShows(const QString &name) const
    {
        // A closed form reads as false, just like a hidden field, so !formShows() means something
        // only after the dialog is known to be open.
        QDialog *d = dialog(u"docForm"_s);
        if (!d)
            return false;
        for (QWidget *w : d->findChildren<QWidget *>(name))
            if (w->isVisible())
                return true;
        return false;
    }
};

} // namespace

// The test functions build their own FormFixture, so the page, the scripted answers and the
// recorded requests do not carry over from one to the next.
class StockDocumentFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fieldsFollowType_data();
    void fieldsFollowType();
    void createSendsEveryKeyAndStartsToday();
    void editKeepsItsValuesAndLines();
    void linesKeepTypingWhenOthersChange();
    void countTemplateReplacesLines();
    void refusedSaveKeepsDialogThenSuccessClosesOnce();
    void receiveSendsOrderBack();
    void formDataFailureOpensNothing();
};

// Qt Test pairs this with fieldsFollowType() by the _data suffix and runs that test once for each
// row. A name in neither list is simply not checked for that type.
void StockDocumentFormTest::fieldsFollowType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("complete");
    // "complete" is false here although the test opens the page with the right to approve: an
    // order can only be saved as a draft from this form.
    QTest::newRow("purchase order")
        << u"purchase_order"_s
        << QStringList{u"docSupplier"_s,  u"docExpected"_s, u"docLineUnit"_s,
                       u"docLinePrice"_s, u"docLineLot"_s,  u"docLineExpiry"_s}
        << QStringList{u"docTargetStore"_s, u"docInvoice"_s, u"docLoadStock"_s} << false;
    QTest::newRow("receipt") << u"receipt"_s
                             << QStringList{u"docSupplier"_s, u"docInvoice"_s, u"docLinePrice"_s,
                                            u"docLineLot"_s}
                             << QStringList{u"docTargetStore"_s, u"docExpected"_s,
                                            u"docLoadStock"_s}
                             << true;
    QTest::newRow("transfer") << u"transfer"_s << QStringList{u"docTargetStore"_s}
                              << QStringList{u"docSupplier"_s, u"docExpected"_s,  u"docInvoice"_s,
                                             u"docLineUnit"_s, u"docLinePrice"_s, u"docLoadStock"_s}
                              << true;
    QTest::newRow("waste") << u"waste"_s << QStringList{u"docReason"_s}
                           << QStringList{u"docSupplier"_s, u"docTargetStore"_s, u"docLinePrice"_s,
                                          u"docLoadStock"_s}
                           << true;
    // The one type that offers to load lines from stock.
    QTest::newRow("count") << u"count"_s << QStringList{u"docLoadStock"_s, u"docAddLine"_s}
                           << QStringList{u"docSupplier"_s, u"docTargetStore"_s, u"docLineLot"_s}
                           << true;
}

void StockDocumentFormTest::fieldsFollowType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(bool, complete);
    FormFixture f;
    // The form is drawn by the type the server returns, not the one asked for.
    json::object doc{{"doc_type", toJson(type)}};
    // The answer holds one line because the docLine fields belong to lines; with none, they would
    // be missing for every type.
    f.server.on("GET", kFormDataPath,
                Reply::ok(formData(doc, json::array{json::object{{"item_id", 101}}})));
    f.open();
    QTRY_COMPARE(f.rows(), 4);
    f.create(u"receipt"_s);
    QTRY_VERIFY(f.dialog(u"docForm"_s));
    // No store is chosen in the list filter, so the query has the type alone, without outlet_id.
    // last() is the latest request, so this check must come before anything else is sent.
    QCOMPARE(f.server.last().query, (QList<QPair<QString, QString>>{{u"type"_s, u"receipt"_s}}));
    for (const QString &name : shown)
        QVERIFY2(f.formShows(name), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(!f.formShows(name), qPrintable(name));
    // Compared both ways: the button must be there for the types that can complete and absent for
    // the order.
    QCOMPARE(f.formShows(u"docSaveComplete"_s), complete);
    // A transfer names its store as the source. startsWith() lets the accessible name go on after
    // the label.
    const QString storeLabel = type == u"transfer" ? u"Kho xuất"_s : u"Kho"_s;
    QVERIFY(f.shown<QComboBox>(u"docStore"_s)->accessibleName().startsWith(storeLabel));
}

void StockDocumentFormTest::createSendsEveryKeyAndStartsToday()
{
    FormFixture f;
    // A transfer hides the supplier, expected date and invoice fields, yet their loaded values
    // must go back with the save. The answer has no doc_date, which makes the form fill in today,
    // and no to_location_id, which leaves the target store unchosen.
    json::object doc{{"doc_type", "transfer"},
                     {"location_id", 1},
                     {"supplier_id", 3},
                     {"expected_date", "2026-12-30"},
                     {"supplier_invoice_no", " HD 1 "}};
    f.server.on("GET", kFormDataPath, Reply::ok(formData(doc)));
    f.server.on("POST", kDocsPath, Reply::ok());
    // Only the right to manage, so that the complete button is held back by permission; the type
    // itself would allow it.
    f.open({kManage});
    QTRY_COMPARE(f.rows(), 4);
    // The store chosen in the list goes with the request even before "Lọc".
    f.choose(u"docStoreFilter"_s, u"Chi nhánh Quận 3"_s);
    f.create(u"transfer"_s);
    QTRY_VERIFY(f.dialog(u"docForm"_s));
    QCOMPARE(f.server.last().query, (QList<QPair<QString, QString>>{{u"type"_s, u"transfer"_s},
                                                                    {u"outlet_id"_s, u"2"_s}}));
    QCOMPARE(f.texts(u"formTitle"_s), QStringList{u"Chuyển kho"_s});
    const QString today = localToday().toString(u"yyyy-MM-dd"_s);
    QCOMPARE(f.shown<QLineEdit>(u"docDate"_s)->text(), today);
    // Without the right to approve only the draft is offered.
    QVERIFY(!f.formShows(u"docSaveComplete"_s));
    QCOMPARE(f.shown<QComboBox>(u"docTargetStore"_s)->currentIndex(), -1);
    f.choose(u"docTargetStore"_s, u"Chi nhánh Quận 3"_s);
    f.type(u"docReason"_s, u" bổ sung "_s);
    f.tap(u"docAddLine"_s);
    QTRY_COMPARE(f.lineCount(), 1);
    // Whole stock is written plain and a fraction with three decimals: 2 gives "2", 2.5 gives
    // "2.500", and an item without an entry gives "0".
    QCOMPARE(itemEntries(f.lineItems().at(0)),
             (QStringList{u"Xà lách — tồn 2"_s, u"Sữa tươi — tồn 2.500"_s, u"Cà chua — tồn 0"_s}));
    chooseText(f.lineItems().at(0), u"docLineItem"_s, u"Sữa tươi — tồn 2.500"_s);
    // Typed while there is a single line, so the name can mean only one field. The spaces are
    // trimmed on saving but the comma stays: " 1,5 " is sent as "1,5".
    f.type(u"docLineQty"_s, u" 1,5 "_s);
    f.tap(u"docAddLine"_s);
    QTRY_COMPARE(f.lineCount(), 2);
    f.tap(u"docSaveDraft"_s);
    QTRY_COMPARE(f.saves().size(), 1);
    // Compared as text, so the order of the keys counts as well. The invoice " HD 1 " is sent
    // trimmed, the target is the chosen store 2, and the untouched second line is still sent, with
    // item_id 0, unit "stock" and empty strings elsewhere.
    QCOMPARE(f.saves().at(0).bodyText(),
             uR"({"doc_type":"transfer","location_id":1,"to_location_id":2,"supplier_id":3,)"
             uR"("supplier_invoice_no":"HD 1","doc_date":")"_s +
                 today +
                 uR"(","expected_date":"2026-12-30","reason":"bổ sung","note":"",)"
                 uR"("purchase_order_id":0,"complete_now":false,"lines":[)"
                 uR"({"item_id":102,"qty":"1,5","unit":"stock","price":"","lot_no":"",)"
                 uR"("expiry_date":""},{"item_id":0,"qty":"","unit":"stock","price":"",)"
                 uR"("lot_no":"","expiry_date":""}]})"_s);
    QTRY_VERIFY(!f.dialog(u"docForm"_s));
    QTRY_COMPARE(noticeText(), u"Đã lưu phiếu."_s);
    // One load from opening the page and one after the save.
    QTRY_COMPARE(f.loads(), 2);
}

void StockDocumentFormTest::editKeepsItsValuesAndLines()
{
    FormFixture f;
    // Store 9 is not among the outlets, and a purchase order has no target store field to show 4
    // in. Both must survive the save unchanged.
    json::object doc{
        {"doc_type", "purchase_order"}, {"doc_date", "2026-12-02"}, {"location_id", 9},
        {"to_location_id", 4},          {"supplier_id", 3},         {"note", "giao sáng"},
        {"supplier_invoice_no", "x"}};
    // The first line has both forms of each value, and the input_ ones win: quantity 2.5 over 9,
    // price 350000 over 1. The second has only qty and price, which are then used, while its item
    // "x" becomes 0 and its empty unit becomes "stock".
    json::array lines{
        json::object{{"item_id", 101},
                     {"input_qty", 2.5},
                     {"qty", 9},
                     {"input_unit", "purchase"},
                     {"input_price", "350000"},
                     {"price", 1},
                     {"lot_no", "L1"},
                     {"expiry_date", "2026-12-20"}},
        json::object{{"item_id", "x"}, {"qty", 4}, {"price", 12000}, {"input_unit", ""}}};
    // Row 0 of the list has id 11. Viewing it asks for this path, and the edit button then asks
    // for edit-data below.
    f.server.on("GET", kDocsPath + u"/11"_s,
                Reply::ok(json::object{{"doc", json::object{{"doc_type", "purchase_order"},
                                                            {"doc_number", "PO-1"},
                                                            {"status", "draft"}}}}));
    f.server.on("GET", kDocsPath + u"/11/edit-data"_s, Reply::ok(formData(doc, lines)));
    f.server.on("POST", kDocsPath + u"/11"_s, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 4);
    f.view(0);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    f.tap(u"docEdit"_s);
    QTRY_VERIFY(f.dialog(u"docForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s), QStringList{u"Sửa Đơn đặt hàng"_s});
    QCOMPARE(f.shown<QLineEdit>(u"docDate"_s)->text(), u"2026-12-02"_s);
    // A store none of the outlets has shows no choice.
    QCOMPARE(f.shown<QComboBox>(u"docStore"_s)->currentIndex(), -1);
    QCOMPARE(f.shown<QComboBox>(u"docSupplier"_s)->currentText(), u"Nông trại Rau Đà Lạt"_s);
    QCOMPARE(f.lineCount(), 2);
    QCOMPARE(f.lineItems().at(0)->currentText(), u"Xà lách — tồn 2"_s);
    QCOMPARE(f.lineItems().at(1)->currentIndex(), -1);
    // Quantities in the edits are written without padding, unlike the stock in the item labels.
    QCOMPARE(f.lineEdits(u"docLineQty"_s).at(0)->text(), u"2.5"_s);
    QCOMPARE(f.lineEdits(u"docLineQty"_s).at(1)->text(), u"4"_s);
    QCOMPARE(f.lineEdits(u"docLinePrice"_s).at(1)->text(), u"12000"_s);
    // Saved without touching a field, so each difference between the answer and the body comes
    // from the form's own conversion.
    f.tap(u"docSaveDraft"_s);
    QTRY_COMPARE(f.saves(kDocsPath + u"/11"_s).size(), 1);
    // location_id is 9 although the store box shows no choice: the form sends the loaded id until
    // another store is picked. The missing expected_date and reason go out as empty strings, and
    // purchase_order_id as 0.
    QCOMPARE(f.saves(kDocsPath + u"/11"_s).at(0).bodyText(),
             uR"({"doc_type":"purchase_order","location_id":9,"to_location_id":4,"supplier_id":3,)"
             uR"("supplier_invoice_no":"x","doc_date":"2026-12-02","expected_date":"",)"
             uR"("reason":"","note":"giao sáng","purchase_order_id":0,"complete_now":false,)"
             uR"("lines":[{"item_id":101,"qty":"2.5","unit":"purchase","price":"350000",)"
             uR"("lot_no":"L1","expiry_date":"2026-12-20"},{"item_id":0,"qty":"4",)"
             uR"("unit":"stock","price":"12000","lot_no":"","expiry_date":""}]})"_s);
    QTRY_VERIFY(!f.dialog(u"docForm"_s));
}

void StockDocumentFormTest::linesKeepTypingWhenOthersChange()
{
    FormFixture f;
    json::object doc{{"doc_type", "receipt"}};
    // Item 103 is a number here and a string in the item list; the two must still match, as the
    // sent item_id 103 shows at the end.
    json::array lines{json::object{{"item_id", 101}}, json::object{{"item_id", 102}},
                      json::object{{"item_id", 103}}};
    f.server.on("GET", kFormDataPath, Reply::ok(formData(doc, lines)));
    f.server.on("POST", kDocsPath, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 4);
    f.create(u"receipt"_s);
    QTRY_VERIFY(f.dialog(u"docForm"_s));
    QCOMPARE(f.lineCount(), 3);
    // These pointers are used only before a line is removed. Later checks fetch the edits again,
    // because the widgets and their indexes may have changed.
    const QList<QLineEdit *> qty = f.lineEdits(u"docLineQty"_s);
    const QList<QLineEdit *> lot = f.lineEdits(u"docLineLot"_s);
    qty.at(0)->setText(u"1"_s);
    qty.at(2)->setText(u"3"_s);
    lot.at(2)->setText(u"L3"_s);
    f.type(u"docNote"_s, u"kiểm"_s);
    // Removing the middle line, choosing a unit and adding a line leave the rest as typed.
    pressButton(f.dialog(u"docForm"_s)->findChildren<QAbstractButton *>(u"docLineRemove"_s).at(1),
                u"docLineRemove"_s);
    QTRY_COMPARE(f.lineCount(), 2);
    // Hidden boxes are left out so that index 0 is the first line on show.
    QList<QComboBox *> units;
    for (QComboBox *b : f.dialog(u"docForm"_s)->findChildren<QComboBox *>(u"docLineUnit"_s))
        if (b->isVisible())
            units << b;
    chooseText(units.at(0), u"docLineUnit"_s, u"Mua"_s);
    f.tap(u"docAddLine"_s);
    QTRY_COMPARE(f.lineCount(), 3);
    // With the middle line gone, the former third line is at index 1 and keeps both its quantity 3
    // and its lot L3.
    QCOMPARE(f.lineEdits(u"docLineQty"_s).at(0)->text(), u"1"_s);
    QCOMPARE(f.lineEdits(u"docLineQty"_s).at(1)->text(), u"3"_s);
    QCOMPARE(f.lineEdits(u"docLineLot"_s).at(1)->text(), u"L3"_s);
    QCOMPARE(f.shown<QLineEdit>(u"docNote"_s)->text(), u"kiểm"_s);
    // Completing cannot be undone: a no to its question sends nothing and keeps the form.
    f.tap(u"docSaveComplete"_s);
    f.answer(u"Hoàn tất phiếu"_s, false);
    // Waits for the client to settle before checking that nothing was sent; otherwise a late
    // request could arrive after the check.
    QTRY_VERIFY(settledClient(f.api));
    QVERIFY(f.saves().isEmpty());
    QVERIFY(f.dialog(u"docForm"_s));
    QCOMPARE(f.lineCount(), 3);
    QCOMPARE(f.lineEdits(u"docLineLot"_s).at(1)->text(), u"L3"_s);
    f.saveAndComplete();
    QTRY_COMPARE(f.saves().size(), 1);
    // Copied because saves() returns a temporary list. The reference "sent" below points into this
    // copy.
    const json::object body = f.saves().at(0).json->as_object();
    QCOMPARE(body.at("complete_now").as_bool(), true);
    const json::array &sent = body.at("lines").as_array();
    QCOMPARE(sent.size(), size_t(3));
    // "Mua" in the unit box is sent as "purchase". The choice made on the first line stays with it
    // after the later line was added.
    QCOMPARE(sent.at(0).at("unit").as_string(), "purchase");
    QCOMPARE(sent.at(1).at("item_id").as_int64(), 103);
    QCOMPARE(sent.at(1).at("lot_no").as_string(), "L3");
    // The added line has no item chosen and is sent as 0.
    QCOMPARE(sent.at(2).at("item_id").as_int64(), 0);
}

void StockDocumentFormTest::countTemplateReplacesLines()
{
    FormFixture f;
    json::object doc{{"doc_type", "count"}};
    f.server.on("GET", kFormDataPath,
                Reply::ok(formData(doc, json::array{json::object{{"item_id", 101}}})));
    // Two answers for one path are given out in the order they were registered: the first request
    // fails and the second succeeds.
    f.server.on("GET", kTemplatePath, Reply::fail(u"Kho chưa có tồn"_s));
    // Of the three entries, the one without an item still makes a line, while the string "nope" is
    // skipped, so two lines are expected.
    f.server.on(
        "GET", kTemplatePath,
        Reply::ok(json::object{{"lines", json::array{json::object{{"item_id", 102}, {"qty", 2.5}},
                                                     json::object{{"qty", 7}}, "nope"}}}));
    f.open();
    QTRY_COMPARE(f.rows(), 4);
    f.create(u"count"_s);
    QTRY_VERIFY(f.dialog(u"docForm"_s));
    // Typed over the loaded line, so that a failed template request which rebuilt the lines would
    // be noticed.
    f.lineEdits(u"docLineQty"_s).at(0)->setText(u"5"_s);
    // Without a store chosen the template is asked for store 0; a failure keeps the lines.
    f.tap(u"docLoadStock"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Kho chưa có tồn"_s});
    QCOMPARE(f.server.last().query, (QList<QPair<QString, QString>>{{u"outlet_id"_s, u"0"_s}}));
    QCOMPARE(f.lineCount(), 1);
    QCOMPARE(f.lineEdits(u"docLineQty"_s).at(0)->text(), u"5"_s);
    f.choose(u"docStore"_s, u"Bếp trung tâm"_s);
    f.tap(u"docLoadStock"_s);
    // Two lines prove a replacement: adding to the existing line would give three.
    QTRY_COMPARE(f.lineCount(), 2);
    QCOMPARE(f.server.last().query, (QList<QPair<QString, QString>>{{u"outlet_id"_s, u"1"_s}}));
    QCOMPARE(f.lineItems().at(0)->currentText(), u"Sữa tươi — tồn 2.500"_s);
    // The entry without an item_id opens with no choice but keeps its quantity of 7.
    QCOMPARE(f.lineItems().at(1)->currentIndex(), -1);
    QCOMPARE(f.lineEdits(u"docLineQty"_s).at(0)->text(), u"2.5"_s);
    QCOMPARE(f.lineEdits(u"docLineQty"_s).at(1)->text(), u"7"_s);
    // The error line stays until something else replaces it.
    QCOMPARE(f.texts(u"formError"_s), QStringList{u"Kho chưa có tồn"_s});
}

void StockDocumentFormTest::refusedSaveKeepsDialogThenSuccessClosesOnce()
{
    FormFixture f;
    f.server.on("GET", kFormDataPath, Reply::ok(formData(json::object{{"doc_type", "waste"}})));
    // held() keeps the refusal back until release(), which leaves time to look at the form while
    // the save is under way. The second POST gets the success registered next.
    f.server.on("POST", kDocsPath, Reply::fail(u"Lý do là bắt buộc"_s).held());
    f.server.on("POST", kDocsPath, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 4);
    f.create(u"waste"_s);
    QTRY_VERIFY(f.dialog(u"docForm"_s));
    f.type(u"docNote"_s, u"sữa hết hạn"_s);
    f.saveAndComplete();
    // While saving every button is disabled and the dialog does not close.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.shown<QAbstractButton>(u"docSaveDraft"_s)->isEnabled());
    QVERIFY(!f.shown<QAbstractButton>(u"docSaveComplete"_s)->isEnabled());
    QVERIFY(!f.shown<QAbstractButton>(u"formNo"_s)->isEnabled());
    QVERIFY(!f.shown<QAbstractButton>(u"docAddLine"_s)->isEnabled());
    // Escape normally closes a QDialog, so the form has to ignore it while the answer is pending.
    QTest::keyClick(f.dialog(u"docForm"_s), Qt::Key_Escape);
    QVERIFY(f.dialog(u"docForm"_s));
    f.server.release();
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Lý do là bắt buộc"_s});
    // A refusal enables the buttons again and leaves the typed note, so the user can correct the
    // form and save once more.
    QVERIFY(f.shown<QAbstractButton>(u"docSaveDraft"_s)->isEnabled());
    QCOMPARE(f.shown<QLineEdit>(u"docNote"_s)->text(), u"sữa hết hạn"_s);
    // Only the first load: a refused save does not refresh the list.
    QCOMPARE(f.loads(), 1);
    f.tap(u"docSaveDraft"_s);
    QTRY_VERIFY(!f.dialog(u"docForm"_s));
    QCOMPARE(f.saves().size(), 2);
    // The flag follows the button pressed for this save; the earlier attempt to complete leaves
    // nothing behind.
    QCOMPARE(f.saves().at(1).json->at("complete_now").as_bool(), false);
    QTRY_COMPARE(noticeText(), u"Đã lưu phiếu."_s);
    QTRY_COMPARE(f.loads(), 2);
    // Counts the loads again once the client has settled, to catch a second reload that would come
    // after the first had passed the check.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.loads(), 2);
}

void StockDocumentFormTest::receiveSendsOrderBack()
{
    FormFixture f;
    // The order is partly received and the user has only the right to manage, which is enough for
    // the receive button to be offered.
    f.server.on("GET", kDocsPath + u"/11"_s,
                Reply::ok(json::object{
                    {"doc", json::object{{"doc_type", "purchase_order"}, {"status", "partial"}}},
                    {"can_approve", true}}));
    json::object draft{{"doc_type", "receipt"},
                       {"location_id", 1},
                       {"supplier_id", 3},
                       {"purchase_order_id", "11"}};
    // This answer wraps the form data in "data", whereas form-data and edit-data give it at the
    // top level; the form must open from either.
    f.server.on("GET", kDocsPath + u"/11/receive-draft"_s,
                Reply::ok(json::object{{"data", formData(draft)}}));
    f.server.on("POST", kDocsPath, Reply::ok());
    f.open({kManage});
    QTRY_COMPARE(f.rows(), 4);
    f.view(0);
    QTRY_VERIFY(f.dialog(u"docView"_s));
    f.tap(u"docReceive"_s);
    QTRY_VERIFY(f.dialog(u"docForm"_s));
    // The view has to be gone by the time the form is up.
    QVERIFY(!f.dialog(u"docView"_s));
    // A receipt drafted from an order opens as a new document.
    QCOMPARE(f.texts(u"formTitle"_s), QStringList{u"Phiếu nhập"_s});
    f.tap(u"docSaveDraft"_s);
    QTRY_COMPARE(f.saves().size(), 1);
    // The order id arrives as the string "11" and is sent as a number. The POST goes to the list
    // path and not to /11, so a new receipt is made and the order is not overwritten.
    QCOMPARE(f.saves().at(0).json->at("purchase_order_id").as_int64(), 11);
    QCOMPARE(f.saves().at(0).json->at("doc_type").as_string(), "receipt");
}

void StockDocumentFormTest::formDataFailureOpensNothing()
{
    FormFixture f;
    // With no form to write the error in, the server's message has to appear as a notice.
    f.server.on("GET", kFormDataPath, Reply::fail(u"Loại phiếu không hợp lệ"_s));
    f.open();
    QTRY_COMPARE(f.rows(), 4);
    f.create(u"count"_s);
    QTRY_COMPARE(noticeText(), u"Loại phiếu không hợp lệ"_s);
    QVERIFY(noticeIsError());
    // Checked after the notice is up, when the failed answer has been handled and a form would no
    // longer be on its way.
    QVERIFY(!f.dialog(u"docForm"_s));
}

// The .moc file included next holds the meta-object code of the test class; it is needed here
// because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StockDocumentFormTest)
#include "stock_document_form_test.moc"
