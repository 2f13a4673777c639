// Arbitrary answers through the restaurant's readers: the repository's reading of every answer,
// the point-of-sale board and order, the bills, the shifts, the stock documents with their view
// and form, and the stock pages' quantities.
#include "answer_bench.h"

#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/restaurant/bills/bill_detail_page.h"
#include "modules/restaurant/bills/bills_page.h"
#include "modules/restaurant/pos/pos_order_page.h"
#include "modules/restaurant/pos/pos_page.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/shifts/shift_dialogs.h"
#include "modules/restaurant/shifts/shifts_page.h"
#include "modules/restaurant/stock/documents/document_form_dialog.h"
#include "modules/restaurant/stock/documents/document_labels.h"
#include "modules/restaurant/stock/documents/document_view_dialog.h"
#include "modules/restaurant/stock/documents/inventory_documents_page.h"
#include "modules/restaurant/stock/inventory_stock_page.h"
#include "modules/restaurant/stock/stock_ledger_dialog.h"
#include "modules/restaurant/stock/stock_numbers.h"

#include <QPushButton>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Sends one decoded answer through the restaurant's pages and dialogs, chosen by route in
// kReaders. Pages work through repo(), while the shift, document view and document form dialogs
// are built from the answer itself once answerObject() has accepted it. Before any reader runs,
// the entry point puts every scalar of the answer through the stock quantity formatting. All
// readers share one repository, created on first use and never deleted.
RestaurantRepository &repo()
{
    static RestaurantRepository *r = new RestaurantRepository(bench().api());
    return *r;
}

// The answer as the repository hands it on; nullopt where it refuses it.
std::optional<json::object> answerObject(const FuzzAnswer &a)
{
    // Only MalformedAnswer counts as a refusal and becomes nullopt, on which callers skip the part
    // that needs the data. Any other exception passes through to the caller.
    try {
        return RestaurantRepository::_m(a.value);
    } catch (const MalformedAnswer &) {
        return std::nullopt;
    }
}

// Every number and text of the answer as the stock pages write a quantity.
void stockNumbers(const json::value &v)
{
    // Walks down to the scalars: for {"a": [1, "2.5"]} the checks below run on 1 and on "2.5".
    // Lists and objects return early, so an empty one is not checked at all.
    if (const json::array *list = v.if_array()) {
        for (const json::value &e : *list)
            stockNumbers(e);
        return;
    }
    if (const json::object *o = v.if_object()) {
        for (const auto &entry : *o)
            stockNumbers(entry.value());
        return;
    }
    bool number = false;
    const double back = stockQuantityText(v).toDouble(&number);
    require(number && std::isfinite(back));
    stockFormNumber(v, u"1"_s);
}

// Serves new documents, with no editId, as well as stored ones. A refused answer opens no form.
void documentForm(const FuzzAnswer &a, std::optional<qint64> editId)
{
    if (const auto data = answerObject(a)) {
        auto *form =
            new DocumentFormDialog(repo(), *data, editId, u"Phiếu"_s, true, bench().window());
        // Reads the body from the freshly built form, before drive() can change any of its fields.
        form->body(false);
        bench().drive(form);
    }
}

const QList<FuzzReader> kReaders = {
    {"GET /api/v1/restaurant/orders/board",
     [](const FuzzAnswer &) {
         bench().drive(new PosPage(bench().context(), u"admin/restaurant/orders"_s, repo()));
     }},
    {"GET /api/v1/restaurant/orders/_",
     [](const FuzzAnswer &a) {
         if (const auto data = answerObject(a)) {
             for (const json::object &item : asList(member(*data, "items")))
                 posItemFigures(item);
         }
         // Outside the condition above, so the page also runs when answerObject() refuses the
         // answer.
         bench().drive(new PosOrderPage(repo(), bench().context(), 201));
     }},
    {"GET /api/v1/restaurant/bills",
     [](const FuzzAnswer &) {
         bench().drive(new BillsPage(bench().context(), u"admin/restaurant/bills"_s, repo()));
     }},
    {"GET /api/v1/restaurant/bills/_",
     [](const FuzzAnswer &) { bench().drive(new BillDetailPage(repo(), 125)); }},
    {"GET /api/v1/restaurant/shifts",
     [](const FuzzAnswer &) {
         bench().drive(new ShiftsPage(bench().context(), u"admin/restaurant/shifts"_s, repo()));
     }},
    {"GET /api/v1/restaurant/shifts/_",
     [](const FuzzAnswer &a) {
         if (const auto data = answerObject(a))
             bench().runAndDismiss(showShiftDetail(bench().window(), *data));
     }},
    {"GET /api/v1/restaurant/inventory-documents",
     [](const FuzzAnswer &) {
         bench().drive(new InventoryDocumentsPage(
             bench().context(), u"admin/restaurant/inventory/documents"_s, repo()));
     }},
    {"GET /api/v1/restaurant/inventory-documents/_",
     [](const FuzzAnswer &a) {
         if (const auto data = answerObject(a)) {
             // Both label maps come from the same answer as the document, so the dialog meets
             // arbitrary labels and arbitrary fields together.
             const DocLabels types = docLabels(member(*data, "typeLabels"));
             const DocLabels statuses = docLabels(member(*data, "statusLabels"));
             bench().drive(new DocumentViewDialog(*data, types, statuses, true, bench().window()));
         }
     }},
    {"GET /api/v1/restaurant/inventory-documents/form-data",
     [](const FuzzAnswer &a) { documentForm(a, std::nullopt); }},
    {"GET /api/v1/restaurant/inventory-documents/_/edit-data",
     [](const FuzzAnswer &a) { documentForm(a, 204); }},
    {"GET /api/v1/restaurant/inventory-documents/_/receive-draft",
     [](const FuzzAnswer &a) { documentForm(a, std::nullopt); }},
    {"GET /api/v1/restaurant/inventory-documents/count-template",
     [](const FuzzAnswer &) {
         // A count's form from the demo, then its "load the current stock" with this answer.
         std::optional<json::object> data;
         // The target is a parameter, not a capture: a coroutine copies its parameters into its
         // own frame, whereas captures stay in the lambda object.
         auto read = [](std::optional<json::object> *into) -> QCoro::Task<> {
             *into = co_await repo().inventoryDocumentFormData(1, u"count"_s);
         };
         bench().run(read(&data));
         // Without the form data there is no dialog to build, so a missing result fails here and
         // not at the dereference below.
         require(data.has_value());
         auto *form = new DocumentFormDialog(repo(), *data, std::nullopt, u"Kiểm kê"_s, true,
                                             bench().window());
         form->show();
         // Found by object name, so docLoadStock must stay the name of the form's button.
         form->findChild<QPushButton *>(u"docLoadStock"_s)->click();
         // Has to stand between the click and body(true), so that the body is read after the
         // click's work has been given time to finish.
         bench().settle();
         form->body(true);
         bench().drive(form);
     }},
    {"GET /api/v1/restaurant/inventory/stock",
     [](const FuzzAnswer &) {
         bench().drive(new InventoryStockPage(u"admin/restaurant/inventory/stock"_s, repo()));
     }},
    {"GET /api/v1/restaurant/inventory/ledger/_",
     [](const FuzzAnswer &) {
         bench().drive(new StockLedgerDialog(repo(), 101, u"Gạo"_s, bench().window()));
     }},
};

} // namespace

PALORA_ANSWER_TARGET(kReaders)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Runs for every input that decodes, whichever route it belongs to; an input that does not
    // decode still goes to runAnswerTarget().
    if (const auto answer = readFuzzAnswer(data, size))
        stockNumbers(answer->value);
    return runAnswerTarget(kReaders, data, size);
}
