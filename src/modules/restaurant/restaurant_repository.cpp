/*
 * Turns restaurant operations into single HTTP requests and hands back the data of each answer as
 * a JSON object. A request method only builds a path below the common root plus a query or a body,
 * then returns the task of _get or _post; many saves and the deletes pass through _save and
 * _delete on the way. The two coroutines await the ApiClient and check the shape of what came
 * back. The client pointer is the one piece of state, so nothing is cached between calls.
 * Exceptions are not caught here and reach whoever awaits the task.
 */
#include "modules/restaurant/restaurant_repository.h"

#include "core/base/api_client.h"
#include "core/base/api_query.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

namespace {

// Has no slash at its end, so a path passed to _get or _post must begin with one: "/bills" gives
// "/api/v1/restaurant/bills".
const QString kRestaurantRoot = u"/api/v1/restaurant"_s;

// The leading slash lets the result stand straight behind a collection: 42 gives "/42", so
// "/bills" becomes "/bills/42". The id is not checked; 0 or a negative number ends up in the path
// as it is.
QString restaurantId(qint64 id)
{
    return u'/' + QString::number(id);
}

// Keeps the order and the duplicates of the list; an empty list gives an empty JSON array, not
// null.
json::array restaurantIds(const QList<qint64> &ids)
{
    json::array a;
    for (const qint64 id : ids)
        a.push_back(id);
    return a;
}

// Keeps the key in the body when there is no text: nullopt becomes JSON null. Callers that want
// the key left out test the optional themselves, as settleBill does with reference_no.
json::value textOrNull(const std::optional<QString> &s)
{
    return s ? toJson(*s) : json::value(nullptr);
}

} // namespace

// Keeps the address of the client without owning it, so the client must outlive this repository
// and any copy of it.
RestaurantRepository::RestaurantRepository(ApiClient &api) : _api(&api) {}

// Takes a const reference, so an object is copied into the result. _get avoids that copy for
// objects; _post comes through here with each answer.
RestaurantRepository::Map RestaurantRepository::_m(const json::value &data)
{
    return strictObject(data, "restaurant answer data");
}

// A coroutine that takes its arguments by value: path and query live in its frame, so the
// temporaries built by the callers stay valid across the wait.
RestaurantRepository::Task RestaurantRepository::_get(QString path, std::optional<ApiQuery> query)
{
    // An object is moved out of the answer, not copied: a list of thousands is large.
    json::value data = co_await _api->get(kRestaurantRoot + path, std::move(query));
    if (json::object *o = data.if_object())
        co_return std::move(*o);
    // Only values that are no object get this far, so _m either returns the empty map or throws.
    co_return _m(data);
}

// The shared end of all writes. Without a body the default argument of the class passes on an
// empty JSON object, as plain actions such as sendToKitchen do.
RestaurantRepository::Task RestaurantRepository::_post(QString path, Map body)
{
    co_return _m(co_await _api->post(kRestaurantRoot + path, std::move(body)));
}

// Chooses between create and update by the id alone: with "/outlets", id 0 posts to "/outlets" and
// id 7 to "/outlets/7". Negative ids count as new too. The id is not added to the body, so only
// the path names the record.
RestaurantRepository::Task RestaurantRepository::_save(QString collection, qint64 id, Map body)
{
    return _post(id < 1 ? collection : collection + restaurantId(id), std::move(body));
}

// Expects the full path of one record, id included: "/menu/items/5" is posted to as
// "/menu/items/5/delete". A bare collection would build "/menu/items/delete", which names no
// record.
RestaurantRepository::Task RestaurantRepository::_delete(QString recordPath)
{
    return _post(recordPath + u"/delete"_s);
}

// ---- Outlets and dashboard ----

RestaurantRepository::Task RestaurantRepository::dashboard()
{
    return _get(u"/dashboard"_s);
}
RestaurantRepository::Task RestaurantRepository::outlets()
{
    return _get(u"/outlets"_s);
}
RestaurantRepository::Task RestaurantRepository::saveOutlet(qint64 id, Map body)
{
    return _save(u"/outlets"_s, id, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::deleteOutlet(qint64 id)
{
    return _delete(u"/outlets"_s + restaurantId(id));
}

// ---- Table areas and tables ----

RestaurantRepository::Task RestaurantRepository::restaurantTables(qint64 outletId)
{
    return _get(u"/tables"_s, ApiQueryBuilder().number(u"outlet_id"_s, outletId).pairs());
}
// Areas have a collection of their own below the tables, so area and table ids must not be mixed:
// area 3 is "/tables/areas/3", table 3 is "/tables/3".
RestaurantRepository::Task RestaurantRepository::saveTableArea(qint64 id, Map body)
{
    return _save(u"/tables/areas"_s, id, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::deleteTableArea(qint64 id)
{
    return _delete(u"/tables/areas"_s + restaurantId(id));
}
RestaurantRepository::Task RestaurantRepository::saveRestaurantTable(qint64 id, Map body)
{
    return _save(u"/tables"_s, id, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::deleteRestaurantTable(qint64 id)
{
    return _delete(u"/tables"_s + restaurantId(id));
}

// ---- Orders ----

RestaurantRepository::Task RestaurantRepository::posBoard(qint64 outletId)
{
    return _get(u"/orders/board"_s, ApiQueryBuilder().number(u"outlet_id"_s, outletId).pairs());
}
// Both ids are sent as they are, 0 included: a takeaway order at outlet 2 posts table_id 0 instead
// of leaving the key out.
RestaurantRepository::Task RestaurantRepository::openOrder(qint64 outletId, qint64 tableId)
{
    return _post(u"/orders/open"_s, {{"outlet_id", outletId}, {"table_id", tableId}});
}
RestaurantRepository::Task RestaurantRepository::orderDetail(qint64 orderId)
{
    return _get(u"/orders"_s + restaurantId(orderId));
}
// Example: for order 12, menu item 7 and quantity 2 without notes, options or discount,
// "/orders/12/items" gets menu_item_id 7, qty 2, notes null and option_ids [].
RestaurantRepository::Task
RestaurantRepository::addOrderItem(qint64 orderId, qint64 menuItemId, qint64 qty,
                                   std::optional<QString> notes, QList<qint64> optionIds,
                                   std::optional<QString> lineDiscountType,
                                   std::optional<double> lineDiscountValue)
{
    Map body{{"menu_item_id", menuItemId},
             {"qty", qty},
             {"notes", textOrNull(notes)},
             {"option_ids", restaurantIds(optionIds)}};
    // The discount keys are absent, not null, when unset. The two are tested apart, so a caller
    // has to give both or neither if the discount is to be complete.
    if (lineDiscountType)
        body["line_discount_type"] = toJson(*lineDiscountType);
    if (lineDiscountValue)
        body["line_discount_value"] = *lineDiscountValue;
    return _post(u"/orders"_s + restaurantId(orderId) + u"/items"_s, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::voidOrderItem(qint64 orderItemId, QString reason)
{
    return _post(u"/orders/items"_s + restaurantId(orderItemId) + u"/void"_s,
                 {{"reason", toJson(reason)}});
}
RestaurantRepository::Task RestaurantRepository::confirmOrderItem(qint64 orderItemId)
{
    return _post(u"/orders/items"_s + restaurantId(orderItemId) + u"/confirm"_s);
}
RestaurantRepository::Task RestaurantRepository::sendToKitchen(qint64 orderId)
{
    return _post(u"/orders"_s + restaurantId(orderId) + u"/send-to-kitchen"_s);
}
RestaurantRepository::Task RestaurantRepository::closeToBill(qint64 orderId)
{
    return _post(u"/orders"_s + restaurantId(orderId) + u"/bill"_s);
}
// The ids are those of order lines and go as an array even when there is one: 31 and 32 give
// order_item_ids [31, 32].
RestaurantRepository::Task RestaurantRepository::splitBill(qint64 orderId,
                                                           QList<qint64> orderItemIds)
{
    return _post(u"/orders"_s + restaurantId(orderId) + u"/split-bill"_s,
                 {{"order_item_ids", restaurantIds(orderItemIds)}});
}
RestaurantRepository::Task RestaurantRepository::cancelOrder(qint64 orderId, QString reason)
{
    return _post(u"/orders"_s + restaurantId(orderId) + u"/cancel"_s, {{"reason", toJson(reason)}});
}

// ---- Bills ----

RestaurantRepository::Task RestaurantRepository::billHistory(qint64 outletId)
{
    return _get(u"/bills"_s, ApiQueryBuilder().number(u"outlet_id"_s, outletId).pairs());
}
RestaurantRepository::Task RestaurantRepository::billDetail(qint64 billId)
{
    return _get(u"/bills"_s + restaurantId(billId));
}
RestaurantRepository::Task RestaurantRepository::settleBill(qint64 billId, QString method,
                                                            double amount,
                                                            std::optional<qint64> bookingId,
                                                            std::optional<QString> referenceNo)
{
    Map body{{"method", toJson(method)}, {"amount", amount}};
    // Unlike the notes of addOrderItem, an unset booking or reference leaves its key out. The
    // optional is tested, not the number, so a booking id of 0 would be sent.
    if (bookingId)
        body["booking_id"] = *bookingId;
    if (referenceNo)
        body["reference_no"] = toJson(*referenceNo);
    return _post(u"/bills"_s + restaurantId(billId) + u"/settle"_s, std::move(body));
}
// Type and value are plain parameters and always sent together, unlike the line discount of
// addOrderItem. The optional reason goes under discount_reason, not reason.
RestaurantRepository::Task RestaurantRepository::discountBill(qint64 billId, QString discountType,
                                                              double discountValue,
                                                              std::optional<QString> reason)
{
    Map body{{"discount_type", toJson(discountType)}, {"discount_value", discountValue}};
    if (reason)
        body["discount_reason"] = toJson(*reason);
    return _post(u"/bills"_s + restaurantId(billId) + u"/discount"_s, std::move(body));
}
// Needs two ids: the bill in the path and, in the body, the settlement to refund. Both are qint64,
// so swapped arguments compile and address the wrong records.
RestaurantRepository::Task RestaurantRepository::refundBill(qint64 billId, qint64 settlementId,
                                                            double refundAmount, QString reason)
{
    return _post(u"/bills"_s + restaurantId(billId) + u"/refund"_s,
                 {{"settlement_id", settlementId},
                  {"refund_amount", refundAmount},
                  {"refund_reason", toJson(reason)}});
}
RestaurantRepository::Task RestaurantRepository::cancelBill(qint64 billId, QString reason)
{
    return _post(u"/bills"_s + restaurantId(billId) + u"/cancel"_s, {{"reason", toJson(reason)}});
}

// ---- Reservations ----

RestaurantRepository::Task RestaurantRepository::reservationBoard(qint64 outletId)
{
    return _get(u"/reservations"_s, ApiQueryBuilder().number(u"outlet_id"_s, outletId).pairs());
}
// Here a missing optional, not an id below 1, means create: nullopt posts to "/reservations",
// while 0 posts to "/reservations/0". Pass no 0 for a new reservation.
RestaurantRepository::Task RestaurantRepository::saveReservation(Map body, std::optional<qint64> id)
{
    return _post(id ? u"/reservations"_s + restaurantId(*id) : u"/reservations"_s, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::setReservationStatus(qint64 id, QString status)
{
    return _post(u"/reservations"_s + restaurantId(id) + u"/status"_s,
                 {{"status", toJson(status)}});
}
// Without a table the body is an empty object rather than table_id null, so the request says
// nothing about the table.
RestaurantRepository::Task RestaurantRepository::seatReservation(qint64 id,
                                                                 std::optional<qint64> tableId)
{
    Map body;
    if (tableId)
        body["table_id"] = *tableId;
    return _post(u"/reservations"_s + restaurantId(id) + u"/seat"_s, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::deleteReservation(qint64 id)
{
    return _delete(u"/reservations"_s + restaurantId(id));
}

// ---- Shifts and day close ----

RestaurantRepository::Task RestaurantRepository::shiftBoard(qint64 outletId)
{
    return _get(u"/shifts"_s, ApiQueryBuilder().number(u"outlet_id"_s, outletId).pairs());
}
RestaurantRepository::Task RestaurantRepository::shiftDetail(qint64 shiftId)
{
    return _get(u"/shifts"_s + restaurantId(shiftId));
}
RestaurantRepository::Task RestaurantRepository::openShift(qint64 outletId, QString businessDate,
                                                           double openingCash, QString note)
{
    return _post(u"/shifts/open"_s, {{"outlet_id", outletId},
                                     {"business_date", toJson(businessDate)},
                                     {"opening_cash", openingCash},
                                     {"note", toJson(note)}});
}
RestaurantRepository::Task RestaurantRepository::closeShift(qint64 shiftId, double countedCash,
                                                            QString note)
{
    return _post(u"/shifts"_s + restaurantId(shiftId) + u"/close"_s,
                 {{"counted_cash", countedCash}, {"note", toJson(note)}});
}
// Shares its path with saveDayClose; GET and POST tell them apart. The outlet comes last here but
// first there, so mind the order of the arguments.
RestaurantRepository::Task RestaurantRepository::dayClose(QString date, qint64 outletId)
{
    return _get(u"/shifts/day-close"_s,
                ApiQueryBuilder().number(u"outlet_id"_s, outletId).always(u"date"_s, date).pairs());
}
// Date and note are both QString, so swapping them compiles.
RestaurantRepository::Task RestaurantRepository::saveDayClose(qint64 outletId, QString date,
                                                              QString note)
{
    return _post(u"/shifts/day-close"_s,
                 {{"outlet_id", outletId}, {"date", toJson(date)}, {"note", toJson(note)}});
}

// ---- Print gateways and printers ----

RestaurantRepository::Task RestaurantRepository::restaurantPrinters(qint64 outletId)
{
    return _get(u"/printers"_s, ApiQueryBuilder().number(u"outlet_id"_s, outletId).pairs());
}
RestaurantRepository::Task RestaurantRepository::createPrintGateway(Map body)
{
    return _post(u"/printers/gateways"_s, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::revokePrintGateway(qint64 id)
{
    return _post(u"/printers/gateways"_s + restaurantId(id) + u"/revoke"_s);
}
RestaurantRepository::Task RestaurantRepository::savePrinter(qint64 id, Map body)
{
    return _save(u"/printers/items"_s, id, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::deletePrinter(qint64 id)
{
    return _delete(u"/printers/items"_s + restaurantId(id));
}

// ---- Menu ----

RestaurantRepository::Task RestaurantRepository::restaurantMenu(qint64 outletId)
{
    return _get(u"/menu"_s, ApiQueryBuilder().number(u"outlet_id"_s, outletId).pairs());
}
// Categories, items, option groups and options each have a collection of their own, so an id must
// go to the method of its kind. Options are not nested below their group in the path; a link to
// the group has to travel in the body.
RestaurantRepository::Task RestaurantRepository::saveMenuCategory(qint64 id, Map body)
{
    return _save(u"/menu/categories"_s, id, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::deleteMenuCategory(qint64 id)
{
    return _delete(u"/menu/categories"_s + restaurantId(id));
}
RestaurantRepository::Task RestaurantRepository::saveMenuItem(qint64 id, Map body)
{
    return _save(u"/menu/items"_s, id, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::deleteMenuItem(qint64 id)
{
    return _delete(u"/menu/items"_s + restaurantId(id));
}
// Hands over an engaged but empty query, where other reads without filters leave it at nullopt.
// The id is not tested for being new: 0 asks for "/menu/items/0/form".
RestaurantRepository::Task RestaurantRepository::menuItemForm(qint64 id)
{
    return _get(u"/menu/items"_s + restaurantId(id) + u"/form"_s, ApiQuery{});
}
RestaurantRepository::Task RestaurantRepository::saveMenuOptionGroup(qint64 id, Map body)
{
    return _save(u"/menu/option-groups"_s, id, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::deleteMenuOptionGroup(qint64 id)
{
    return _delete(u"/menu/option-groups"_s + restaurantId(id));
}
RestaurantRepository::Task RestaurantRepository::saveMenuOption(qint64 id, Map body)
{
    return _save(u"/menu/options"_s, id, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::deleteMenuOption(qint64 id)
{
    return _delete(u"/menu/options"_s + restaurantId(id));
}

// ---- Stock documents ----

RestaurantRepository::Task RestaurantRepository::inventoryDocuments(QString from, qint64 outletId,
                                                                    QString q, QString status,
                                                                    QString to, QString type)
{
    // The parameters stand in alphabetical order, not in the order of this query, and all but the
    // outlet are QString. Swapped texts compile, so check the positions at a call.
    return _get(u"/inventory-documents"_s, ApiQueryBuilder()
                                               .text(u"type"_s, type)
                                               .text(u"status"_s, status)
                                               .number(u"outlet_id"_s, outletId)
                                               .text(u"from"_s, from)
                                               .text(u"to"_s, to)
                                               .text(u"q"_s, q)
                                               .pairs());
}
RestaurantRepository::Task RestaurantRepository::inventoryDocument(qint64 id)
{
    return _get(u"/inventory-documents"_s + restaurantId(id));
}
RestaurantRepository::Task RestaurantRepository::inventoryDocumentFormData(qint64 outletId,
                                                                           QString type)
{
    return _get(u"/inventory-documents/form-data"_s,
                ApiQueryBuilder().always(u"type"_s, type).number(u"outlet_id"_s, outletId).pairs());
}
RestaurantRepository::Task RestaurantRepository::inventoryDocumentEditData(qint64 id)
{
    return _get(u"/inventory-documents"_s + restaurantId(id) + u"/edit-data"_s);
}
// The id of the purchase order is used as a stock document id, so the purchase order is itself one
// of these documents: 15 reads "/inventory-documents/15/receive-draft".
RestaurantRepository::Task
RestaurantRepository::inventoryDocumentReceiveDraft(qint64 purchaseOrderId)
{
    return _get(u"/inventory-documents"_s + restaurantId(purchaseOrderId) + u"/receive-draft"_s);
}
// The outlet goes through always() as text, hence the conversion, where the other reads by outlet
// use number(); it is a fixed part of this query and not an optional filter.
RestaurantRepository::Task RestaurantRepository::inventoryCountTemplate(qint64 outletId)
{
    return _get(u"/inventory-documents/count-template"_s,
                ApiQueryBuilder().always(u"outlet_id"_s, QString::number(outletId)).pairs());
}
RestaurantRepository::Task RestaurantRepository::saveInventoryDocument(qint64 id, Map body)
{
    return _save(u"/inventory-documents"_s, id, std::move(body));
}
// This and completeInventoryDocument send an id and no content, so edits in an open form must be
// saved with saveInventoryDocument first to count.
RestaurantRepository::Task RestaurantRepository::markInventoryDocumentOrdered(qint64 id)
{
    return _post(u"/inventory-documents"_s + restaurantId(id) + u"/ordered"_s);
}
RestaurantRepository::Task RestaurantRepository::completeInventoryDocument(qint64 id)
{
    return _post(u"/inventory-documents"_s + restaurantId(id) + u"/complete"_s);
}
RestaurantRepository::Task RestaurantRepository::cancelInventoryDocument(qint64 id)
{
    return _post(u"/inventory-documents"_s + restaurantId(id) + u"/cancel"_s, {{"reason", ""}});
}

// ---- Stock items, suppliers and stock ----

RestaurantRepository::Task RestaurantRepository::inventoryItems(qint64 categoryId, QString q)
{
    return _get(u"/inventory/items"_s,
                ApiQueryBuilder().text(u"q"_s, q).number(u"category_id"_s, categoryId).pairs());
}
RestaurantRepository::Task RestaurantRepository::saveInventoryItem(qint64 id, Map body)
{
    return _save(u"/inventory/items"_s, id, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::saveInventoryCategory(qint64 id, Map body)
{
    return _save(u"/inventory/categories"_s, id, std::move(body));
}
RestaurantRepository::Task RestaurantRepository::deleteInventoryCategory(qint64 id)
{
    return _delete(u"/inventory/categories"_s + restaurantId(id));
}
RestaurantRepository::Task RestaurantRepository::inventorySuppliers(QString q)
{
    return _get(u"/inventory/suppliers"_s, ApiQueryBuilder().text(u"q"_s, q).pairs());
}
RestaurantRepository::Task RestaurantRepository::saveInventorySupplier(qint64 id, Map body)
{
    return _save(u"/inventory/suppliers"_s, id, std::move(body));
}
// The bool stands between two qint64 ids, and C++ converts between these types silently, so a
// misplaced argument still compiles.
RestaurantRepository::Task RestaurantRepository::inventoryStock(qint64 categoryId, bool low,
                                                                qint64 outletId, QString q)
{
    return _get(u"/inventory/stock"_s, ApiQueryBuilder()
                                           .number(u"outlet_id"_s, outletId)
                                           .number(u"category_id"_s, categoryId)
                                           .flag(u"low"_s, low)
                                           .text(u"q"_s, q)
                                           .pairs());
}
// The item is part of the path and so required: item 9 reads "/inventory/ledger/9". The range
// holds the optional filters and by default has no dates and outlet 0.
RestaurantRepository::Task RestaurantRepository::inventoryLedger(qint64 itemId,
                                                                 InventoryLedgerRange range)
{
    return _get(u"/inventory/ledger"_s + restaurantId(itemId),
                ApiQueryBuilder()
                    .number(u"outlet_id"_s, range.outletId)
                    .text(u"from"_s, range.from)
                    .text(u"to"_s, range.to)
                    .pairs());
}

// ---- Promotions ----

RestaurantRepository::Task RestaurantRepository::promotionBoard()
{
    return _get(u"/promotions"_s);
}
// Follows saveReservation, not _save: only nullopt creates, and an id of 0 would address
// "/promotions/0".
RestaurantRepository::Task RestaurantRepository::savePromotion(Map body, std::optional<qint64> id)
{
    return _post(id ? u"/promotions"_s + restaurantId(*id) : u"/promotions"_s, std::move(body));
}
// The request names no wanted state, so a caller cannot ask for on or off the way setReviewStatus
// asks for a given status.
RestaurantRepository::Task RestaurantRepository::togglePromotion(qint64 id)
{
    return _post(u"/promotions"_s + restaurantId(id) + u"/toggle"_s);
}

// ---- Reviews ----

RestaurantRepository::Task RestaurantRepository::reviewBoard(qint64 outletId, QString status)
{
    return _get(
        u"/reviews"_s,
        ApiQueryBuilder().number(u"outlet_id"_s, outletId).text(u"status"_s, status).pairs());
}
RestaurantRepository::Task RestaurantRepository::replyReview(qint64 id, QString adminReply,
                                                             bool emailGuest)
{
    return _post(u"/reviews"_s + restaurantId(id) + u"/reply"_s,
                 {{"admin_reply", toJson(adminReply)}, {"email_guest", emailGuest}});
}
RestaurantRepository::Task RestaurantRepository::setReviewStatus(qint64 id, QString status)
{
    return _post(u"/reviews"_s + restaurantId(id) + u"/status"_s, {{"status", toJson(status)}});
}
RestaurantRepository::Task RestaurantRepository::resendReviewInvite(qint64 inviteId)
{
    return _post(u"/reviews/invites"_s + restaurantId(inviteId) + u"/resend"_s);
}
// Sends the place id and the invite switch together, so a caller that changes one must pass the
// current value of the other with it.
RestaurantRepository::Task RestaurantRepository::saveReviewSettings(qint64 outletId,
                                                                    QString googlePlaceId,
                                                                    bool reviewInviteEnabled)
{
    return _post(u"/reviews/settings"_s, {{"outlet_id", outletId},
                                          {"google_place_id", toJson(googlePlaceId)},
                                          {"review_invite_enabled", reviewInviteEnabled}});
}
RestaurantRepository::Task RestaurantRepository::syncGoogleReviews(qint64 outletId)
{
    return _post(u"/reviews/sync-google"_s, {{"outlet_id", outletId}});
}

// ---- Reports ----

RestaurantRepository::Task RestaurantRepository::reports(QString from, qint64 outletId, QString to)
{
    // Both ends of the period are passed on as the texts given; they are not parsed or compared
    // here.
    return _get(u"/reports"_s, ApiQueryBuilder()
                                   .text(u"from"_s, from)
                                   .text(u"to"_s, to)
                                   .number(u"outlet_id"_s, outletId)
                                   .pairs());
}
