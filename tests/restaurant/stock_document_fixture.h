/*
 * Serves a scripted inventory document list from the test server and drives the real page over it
 * as a user would. A test calls open(), which registers the list answer and pushes the page, and
 * then waits for rows() to reach the expected count before it acts. The helpers find widgets by
 * object name at each call, so they follow the page when it rebuilds its table or opens a dialog.
 * Requests are read back from the server's record, which is how loads() tells a reload from the
 * first load.
 */
#pragma once

// The stock document page over the test server: small answers of the list, a document and the
// form data, and the controls the tests reach.

#include "bills_fixture.h"
#include "core/desktop/notices.h"
#include "modules/restaurant/stock/documents/inventory_documents_page.h"
#include "support/notice_probe.h"

#include <QMenu>

namespace stockdoctest {

using namespace Qt::StringLiterals;

inline const QString kDocsPath = u"/api/v1/restaurant/inventory-documents"_s;
inline const QString kManage = u"restaurant.inventory.manage"_s;
inline const QString kApprove = u"restaurant.inventory.approve"_s;

// Four rows, and the later ones are uneven on purpose of lookup: location "2" is a string,
// supplier 99, location 7, type "audit" and status "checking" have no entry in the maps below, and
// the last row has no id. Tests wait for exactly four rows, so adding or removing one here means
// changing them too.
inline json::object docsBoard()
{
    return json::object{
        {"docs", json::array{json::object{{"id", 11},
                                          {"doc_number", "PO-2612-001"},
                                          {"doc_type", "purchase_order"},
                                          {"doc_date", "2026-12-02"},
                                          {"location_id", 1},
                                          {"supplier_id", 3},
                                          {"total_amount", 12.5},
                                          {"status", "ordered"}},
                             json::object{{"id", 12},
                                          {"doc_number", "HH-2612-002"},
                                          {"doc_type", "waste"},
                                          {"doc_date", "2026-12-05"},
                                          {"location_id", "2"},
                                          {"supplier_id", 99},
                                          {"total_amount", 1500000},
                                          {"status", "completed"}},
                             json::object{{"id", 13},
                                          {"doc_number", "KK-2612-003"},
                                          {"doc_type", "audit"},
                                          {"location_id", 7},
                                          {"total_amount", "0"},
                                          {"status", "cancelled"}},
                             json::object{{"doc_number", "CK-2612-004"},
                                          {"doc_type", "transfer"},
                                          {"status", "checking"}}}},
        {"outlets", json::object{{"1", json::object{{"name", "Bếp trung tâm"}}},
                                 {"2", json::object{{"name", "Chi nhánh Quận 3"}}}}},
        {"suppliers", json::object{{"3", "Nông trại Rau Đà Lạt"}}},
        {"typeLabels", json::object{{"purchase_order", "Đơn đặt hàng"},
                                    {"receipt", "Phiếu nhập"},
                                    {"transfer", "Chuyển kho"},
                                    {"waste", "Hủy hàng"},
                                    {"count", "Kiểm kê"}}},
        {"statusLabels", json::object{{"draft", "Nháp"},
                                      {"ordered", "Đã đặt"},
                                      {"completed", "Hoàn tất"},
                                      {"cancelled", "Đã hủy"}}}};
}

struct DocFixture : billstest::PageFixture {
    // Grants both permissions by default; a test passes {kManage} alone to see the page without
    // the right to approve.
    InventoryDocumentsPage *open(QStringList permissions = {kManage, kApprove},
                                 Reply reply = Reply::ok(docsBoard()))
    {
        // Registered before the page is pushed, because the page asks for the list without further
        // prompting.
        server.on("GET", kDocsPath, std::move(reply));
        page = push(new InventoryDocumentsPage(ModuleContext({}, std::move(permissions)),
                                               u"admin/restaurant/inventory/documents"_s, repo));
        return page;
    }
    WebTable *table() const { return shown<WebTable>(u"docTable"_s); }
    // -1 stands for no table on show, which keeps it apart from a table with 0 rows.
    int rows() const { return table() ? table()->rowCount() : -1; }
    int loads() const { return int(server.requestsTo("GET", kDocsPath).size()); }
    // Needs at least one recorded load, since constLast() may not be called on an empty list.
    RecordedRequest lastLoad() const { return server.requestsTo("GET", kDocsPath).constLast(); }
    QMenu *createMenu() const { return stack.findChild<QMenu *>(u"docCreateMenu"_s); }
    // Picks a type of the "Tạo phiếu" menu.
    void create(const QString &type)
    {
        // As a person can: once the button that opens the menu takes a press again.
        QTRY_VERIFY(shown(u"docCreateButton"_s) && shown(u"docCreateButton"_s)->isEnabled());
        QMenu *menu = createMenu();
        QVERIFY(menu);
        // findChild() sees only actions the menu owns. An action added to the menu but parented
        // elsewhere is found by the loop over actions() below.
        QAction *action = menu->findChild<QAction *>(u"docCreate_"_s + type);
        if (!action) {
            for (QAction *a : menu->actions())
                if (a->objectName() == u"docCreate_"_s + type)
                    action = a;
        }
        // A failed check leaves only this helper; the calling test records the failure and runs
        // on.
        QVERIFY2(action, qPrintable(type));
        action->trigger();
    }
    // Opens the view of the table's row.
    void view(int row)
    {
        // Assigned inside the polled condition, so each try takes the button now in column 7 and
        // not one from a table that has since been refilled.
        QAbstractButton *view = nullptr;
        // As a person can: once the list has loaded again after a step.
        QTRY_VERIFY(table() &&
                    (view = qobject_cast<QAbstractButton *>(table()->cellWidget(row, 7))) &&
                    view->isEnabled());
        pressButton(view, u"docViewButton"_s);
    }
    // "Lưu & hoàn tất", and yes to the question it asks before it sends.
    void saveAndComplete()
    {
        tap(u"docSaveComplete"_s);
        answer(u"Hoàn tất phiếu"_s, true);
    }
    QStringList viewButtons() const
    {
        // Stays empty when no view is open, the same result as a view with no visible "doc"
        // button.
        QStringList names;
        QDialog *d = dialog(u"docView"_s);
        if (!d)
            return names;
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->objectName().startsWith(u"doc"_s))
                names << b->objectName();
        return names;
    }
    QString snackColor() const
    {
        QWidget *snack = currentSnack();
        return snack ? snack->styleSheet() : QString();
    }

    // Turns null by itself once the page is destroyed, so a test may check it after the page is
    // gone.
    QPointer<InventoryDocumentsPage> page;
};

} // namespace stockdoctest
