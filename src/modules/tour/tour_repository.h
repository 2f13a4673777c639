#pragma once

// The tour module's data access: the catalogue, sales and operations. Every operation sends one
// request under "/api/v1/tour" through the one shared ApiClient; making one sends nothing.
//
//   TourRepository repo(api);
//   const TourPage page = TourPage::fromJson(co_await repo.tours(2, u"Hạ Long"_s));
//   co_await repo.saveTour(body, 7);             // PATCH /tours/7; without an id POST /tours
//
// Results: an object (null answers as an empty one), or a list of objects where named.
// Failures: ApiException from ApiClient unchanged; MalformedAnswer (core/base/malformed.h) when the
// answer is of another JSON type than the operation reads.

#include <QByteArray>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

// 1 when `perPage` is 0, else the pages `total` rows fill, held within 1 … 999999.
qint64 tourPageCount(qint64 total, qint64 perPage);

// One page of the tour list as the server answered it.
struct TourPage {
    QList<boost::json::object> items;
    qint64 total = 0;
    qint64 page = 1;
    qint64 perPage = 15;

    qint64 pageCount() const { return tourPageCount(total, perPage); }

    // Throws MalformedAnswer when "items" is no list of objects or a number is no JSON number.
    static TourPage fromJson(const boost::json::object &map);
};

// The images a branding save uploads; an image without bytes is left out, and so is a name or
// type that is empty.
struct TourBrandingFiles {
    std::optional<QByteArray> logo;
    QString logoName;
    QString logoMime;
    std::optional<QByteArray> favicon;
    QString faviconName;
    QString faviconMime;
};

class TourRepository {
public:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;
    using Id = std::optional<qint64>;

    explicit TourRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    // ---- Catalogue and sales (tour_repository.cpp) ----
    QCoro::Task<Object> tours(qint64 page, QString q);
    QCoro::Task<Object> saveTour(Object body, Id id = std::nullopt);
    QCoro::Task<Object> deleteTour(qint64 id);

    QCoro::Task<Object> tourSettings();
    QCoro::Task<Object> saveTourSettings(TourBrandingFiles files);
    QCoro::Task<Object> removeTourBranding(QString kind);
    // The image address of a stored branding file; empty for a name that is empty, "." or "..".
    QString brandingUrl(const QString &fileName) const;

    QCoro::Task<Object> dashboard();
    QCoro::Task<Object> reportSummary(QString from, QString to);
    QCoro::Task<Object> reportRevenue(int year);

    QCoro::Task<Object> bookings(qint64 page, QString q, QString status);
    QCoro::Task<Object> bookingForm();
    QCoro::Task<Object> booking(qint64 id);
    QCoro::Task<Object> saveBooking(Object body, Id id = std::nullopt);
    QCoro::Task<Object> deleteBooking(qint64 id);
    QCoro::Task<Object> changeBookingStatus(qint64 id, QString status);
    QCoro::Task<Rows> bookingDeparturesForTour(qint64 tourId);

    QCoro::Task<Object> agents();
    QCoro::Task<Object> saveAgent(Object body, Id id = std::nullopt);
    QCoro::Task<Object> agentLedger(qint64 agentId);
    QCoro::Task<Object> recordAgentPayment(qint64 agentId, QString notes, double amount);
    QCoro::Task<Object> agentRates(qint64 agentId);
    QCoro::Task<Object> saveAgentRate(qint64 agentId, Object body);
    QCoro::Task<Object> deleteAgentRate(qint64 rateId);

    QCoro::Task<Object> coupons(qint64 page);
    QCoro::Task<Object> coupon(qint64 id);
    QCoro::Task<Object> saveCoupon(Object body, Id id = std::nullopt);
    QCoro::Task<Object> deleteCoupon(qint64 id);

    QCoro::Task<Object> pricingRules();
    QCoro::Task<Object> savePricingRule(Object body, Id id = std::nullopt);
    QCoro::Task<Object> deletePricingRule(qint64 id);

    QCoro::Task<Object> distribution();
    QCoro::Task<Object> createDistribution(Object body);
    QCoro::Task<Object> revokeDistribution(qint64 id);
    QCoro::Task<Object> hub();
    QCoro::Task<Object> createHubConnection(Object body);
    QCoro::Task<Object> mapHubProduct(Object body);
    QCoro::Task<Object> resolveHubConflict(qint64 conflictId, QString status);
    QCoro::Task<Object> simulateHub(qint64 connectionId, Object event);

    QCoro::Task<Rows> mediaItems();
    QCoro::Task<Object> uploadMedia(QString fileName, QByteArray bytes);
    QCoro::Task<Object> deleteMedia(qint64 id);

    QCoro::Task<Object> locations(qint64 page, QString q, std::optional<QString> continent = {},
                                  std::optional<QString> country = {});
    QCoro::Task<Object> location(qint64 id);
    QCoro::Task<Object> saveLocation(Object body, Id id = std::nullopt);
    QCoro::Task<Object> deleteLocation(qint64 id);
    QCoro::Task<Object> seedVnProvinces();
    QCoro::Task<Object> seedPopularLocations();

    QCoro::Task<Object> routes(qint64 page, QString q, Id tourId = std::nullopt);
    QCoro::Task<Object> routeForm();
    QCoro::Task<Object> route(qint64 id);
    QCoro::Task<Object> saveRoute(Object body, Id id = std::nullopt);
    QCoro::Task<Object> deleteRoute(qint64 id);

    // ---- Operations (tour_repository_operations.cpp) ----
    QCoro::Task<Object> departures(qint64 page, QString q, QString state, QString from, QString to);
    QCoro::Task<Object> departureForm();
    QCoro::Task<Object> departure(qint64 id);
    QCoro::Task<Object> saveDeparture(Object body, Id id = std::nullopt);
    QCoro::Task<Object> deleteDeparture(qint64 id);
    QCoro::Task<Object> recalculateDepartureSlots(qint64 id);

    QCoro::Task<Rows> schedules();
    QCoro::Task<Object> scheduleForm();
    QCoro::Task<Object> schedule(qint64 id);
    QCoro::Task<Object> saveSchedule(Object body, Id id = std::nullopt);
    QCoro::Task<Object> deleteSchedule(qint64 id);
    QCoro::Task<Object> generateSchedule(Id scheduleId, int months);

    QCoro::Task<Object> operations(qint64 page);
    QCoro::Task<Object> operation(qint64 id);
    QCoro::Task<Object> saveOperation(qint64 id, Object body);
    QCoro::Task<Object> operationManifest(qint64 id);
    QCoro::Task<Object> togglePassengerCheckin(qint64 passengerId);
    QCoro::Task<Object> operationCosting(qint64 id);
    QCoro::Task<Object> saveOperationCost(qint64 operationId, Object body);
    QCoro::Task<Object> deleteOperationCost(qint64 costId);
    QCoro::Task<Object> assignOperationResource(qint64 operationId, Object body);
    QCoro::Task<Object> unassignOperationResource(qint64 assignmentId);
    QCoro::Task<Object> operationVoucher(qint64 id);
    QCoro::Task<Object> sendOperationVoucher(qint64 id, QString email);

    // `type`: "guides", "drivers" or "vehicles".
    QCoro::Task<Object> operationResources(QString type);
    QCoro::Task<Object> saveOperationResource(QString type, Object body, Id id = std::nullopt);
    QCoro::Task<Object> deleteOperationResource(QString type, qint64 id);

    QCoro::Task<Object> vendors(qint64 page, QString q);
    QCoro::Task<Object> vendor(qint64 id);
    QCoro::Task<Object> saveVendor(Object body, Id id = std::nullopt);
    QCoro::Task<Object> deleteVendor(qint64 id);

    QCoro::Task<Object> reconciliation();
    QCoro::Task<Object> reconciliationView(qint64 statementId);
    QCoro::Task<Object> importReconciliation(QByteArray bytes, QString fileName,
                                             std::optional<QString> providerLabel = {},
                                             Id connectionId = std::nullopt);

private:
    using Query = QList<QPair<QString, QString>>;

    // "/api/v1/tour/" + `collection`, then "/" + the id when given.
    static QString _path(const char *collection, Id id = std::nullopt);
    static Object _m(const boost::json::value &data);
    // A list of objects; null gives none.
    static Rows _rows(const boost::json::value &data, const char *what);

    QCoro::Task<Object> _get(QString path, Query query = {});
    QCoro::Task<Object> _post(QString path, Object body = {});
    QCoro::Task<Object> _put(QString path, Object body);
    QCoro::Task<Object> _patch(QString path, Object body);
    QCoro::Task<Object> _delete(QString path);
    // POST to the collection without an id, else PUT (PATCH when `patch`) to the record.
    QCoro::Task<Object> _save(const char *collection, Object body, Id id, bool patch = false);

    ApiClient *_api;

public:
    // ---- Tour planning (tour_repository_planning.cpp) ----
    // recalculateDepartureSlots under the deadline of a recalculation (120 s), not the 20 s one.
    QCoro::Task<Object> recountDepartureSeats(qint64 id);
};
