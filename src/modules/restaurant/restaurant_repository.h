#pragma once

// The restaurant module's one client of "/api/v1/restaurant/": point of sale, menu, inventory
// and marketing. Every method sends one request and completes with the answer's data as an
// object ({} when the server sent none). Reads are GET with a query of the filters that are set;
// every write is a POST (deletes and actions too).
//
//   RestaurantRepository repo(api);
//   json::object board = co_await repo.posBoard(0);     // 0: the server picks the outlet
//   co_await repo.saveMenuItem(0, body);                // id < 1 creates, else updates
//
// Failures: ApiException from ApiClient unchanged; MalformedAnswer when the data is neither
// null nor an object.

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

// The optional filters of the stock ledger.
struct InventoryLedgerRange {
    QString from;
    qint64 outletId = 0;
    QString to;
};

class RestaurantRepository {
public:
    using Map = boost::json::object;
    using Task = QCoro::Task<boost::json::object>;

    explicit RestaurantRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    // The answer's data as an object: {} for null, MalformedAnswer for anything else.
    static Map _m(const boost::json::value &data);

    // Outlets and dashboard.
    Task dashboard();
    Task outlets();
    Task saveOutlet(qint64 id, Map body);
    Task deleteOutlet(qint64 id);

    // Table areas and tables.
    Task restaurantTables(qint64 outletId);
    Task saveTableArea(qint64 id, Map body);
    Task deleteTableArea(qint64 id);
    Task saveRestaurantTable(qint64 id, Map body);
    Task deleteRestaurantTable(qint64 id);

    // Orders. A table id of 0 opens a new takeaway order.
    Task posBoard(qint64 outletId);
    Task openOrder(qint64 outletId, qint64 tableId);
    Task orderDetail(qint64 orderId);
    Task addOrderItem(qint64 orderId, qint64 menuItemId, qint64 qty, std::optional<QString> notes,
                      QList<qint64> optionIds, std::optional<QString> lineDiscountType,
                      std::optional<double> lineDiscountValue);
    Task voidOrderItem(qint64 orderItemId, QString reason);
    Task confirmOrderItem(qint64 orderItemId);
    Task sendToKitchen(qint64 orderId);
    Task closeToBill(qint64 orderId);
    Task splitBill(qint64 orderId, QList<qint64> orderItemIds);
    Task cancelOrder(qint64 orderId, QString reason);

    // Bills.
    Task billHistory(qint64 outletId);
    Task billDetail(qint64 billId);
    Task settleBill(qint64 billId, QString method, double amount, std::optional<qint64> bookingId,
                    std::optional<QString> referenceNo);
    Task discountBill(qint64 billId, QString discountType, double discountValue,
                      std::optional<QString> reason);
    Task refundBill(qint64 billId, qint64 settlementId, double refundAmount, QString reason);
    Task cancelBill(qint64 billId, QString reason);

    // Reservations; a null id creates.
    Task reservationBoard(qint64 outletId);
    Task saveReservation(Map body, std::optional<qint64> id);
    Task setReservationStatus(qint64 id, QString status);
    Task seatReservation(qint64 id, std::optional<qint64> tableId);
    Task deleteReservation(qint64 id);

    // Shifts and day close.
    Task shiftBoard(qint64 outletId);
    Task shiftDetail(qint64 shiftId);
    Task openShift(qint64 outletId, QString businessDate, double openingCash, QString note);
    Task closeShift(qint64 shiftId, double countedCash, QString note);
    Task dayClose(QString date, qint64 outletId);
    Task saveDayClose(qint64 outletId, QString date, QString note);

    // Print gateways and printers.
    Task restaurantPrinters(qint64 outletId);
    Task createPrintGateway(Map body);
    Task revokePrintGateway(qint64 id);
    Task savePrinter(qint64 id, Map body);
    Task deletePrinter(qint64 id);

    // Menu.
    Task restaurantMenu(qint64 outletId);
    Task saveMenuCategory(qint64 id, Map body);
    Task deleteMenuCategory(qint64 id);
    Task saveMenuItem(qint64 id, Map body);
    Task deleteMenuItem(qint64 id);
    Task menuItemForm(qint64 id);
    Task saveMenuOptionGroup(qint64 id, Map body);
    Task deleteMenuOptionGroup(qint64 id);
    Task saveMenuOption(qint64 id, Map body);
    Task deleteMenuOption(qint64 id);

    // Stock documents.
    Task inventoryDocuments(QString from, qint64 outletId, QString q, QString status, QString to,
                            QString type);
    Task inventoryDocument(qint64 id);
    Task inventoryDocumentFormData(qint64 outletId, QString type);
    Task inventoryDocumentEditData(qint64 id);
    Task inventoryDocumentReceiveDraft(qint64 purchaseOrderId);
    Task inventoryCountTemplate(qint64 outletId);
    Task saveInventoryDocument(qint64 id, Map body);
    Task markInventoryDocumentOrdered(qint64 id);
    Task completeInventoryDocument(qint64 id);
    Task cancelInventoryDocument(qint64 id);

    // Stock items, suppliers and stock.
    Task inventoryItems(qint64 categoryId, QString q);
    Task saveInventoryItem(qint64 id, Map body);
    Task saveInventoryCategory(qint64 id, Map body);
    Task deleteInventoryCategory(qint64 id);
    Task inventorySuppliers(QString q);
    Task saveInventorySupplier(qint64 id, Map body);
    Task inventoryStock(qint64 categoryId, bool low, qint64 outletId, QString q);
    Task inventoryLedger(qint64 itemId, InventoryLedgerRange range = {});

    // Promotions; a null id creates.
    Task promotionBoard();
    Task savePromotion(Map body, std::optional<qint64> id);
    Task togglePromotion(qint64 id);

    // Reviews.
    Task reviewBoard(qint64 outletId, QString status);
    Task replyReview(qint64 id, QString adminReply, bool emailGuest);
    Task setReviewStatus(qint64 id, QString status);
    Task resendReviewInvite(qint64 inviteId);
    Task saveReviewSettings(qint64 outletId, QString googlePlaceId, bool reviewInviteEnabled);
    Task syncGoogleReviews(qint64 outletId);

    // Reports.
    Task reports(QString from, qint64 outletId, QString to);

private:
    Task _get(QString path, std::optional<QList<QPair<QString, QString>>> query = std::nullopt);
    Task _post(QString path, Map body = {});
    // The collection path for an id below 1, else the record's path.
    Task _save(QString collection, qint64 id, Map body);
    Task _delete(QString recordPath);

    ApiClient *_api;
};
