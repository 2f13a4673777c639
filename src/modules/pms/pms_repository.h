#pragma once

// The one client of the hotel endpoints under "/api/v1/pms/". Every request goes through the
// frame below, which scopes it to the current hotel: "hotel_id" first in the query (GET), the
// JSON body (POST, PATCH, PUT) or the form fields (upload), or appended to the path (DELETE).
// Nothing is scoped while `hotelId` is 0, nor anything under "/api/v1/pms/hotels".
//
//   PmsRepository pms(api);
//   pms.setHotelId(7);                                   // HotelSelection::select does this
//   QList<json::object> hotels = co_await pms.hotels();
//
// Failures: ApiException from ApiClient unchanged; MalformedAnswer (core/base/malformed.h) when an
// answer lacks a member its method requires.
//
// Adding an endpoint: declare it in the section of its area below and define it in that area's
// pms_repository_<area>.cpp through the frame only, for instance
//
//   QCoro::Task<json::object> PmsRepository::booking(qint64 id)
//   {
//       co_return _m(co_await _get(u"/api/v1/pms/bookings"_s + _id(id)));
//   }
//   QCoro::Task<QList<json::object>> PmsRepository::rooms(QString status)
//   {
//       const json::value data = co_await _get(u"/api/v1/pms/rooms"_s, {{u"status"_s, status}});
//       co_return _requiredList(data, "rooms");
//   }

#include "core/base/api_client.h"
#include "modules/pms/pms_records.h"

#include <QList>
#include <QSet>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string_view>

struct RatesData;

class PmsRepository {
public:
    explicit PmsRepository(ApiClient &api);

    // The current hotel; 0 means none is chosen. Read whenever a request is built.
    qint64 hotelId() const { return _hotelId; }
    void setHotelId(qint64 id) { _hotelId = id; }

    ApiClient &api() const { return *_api; }

    // Hotels (never scoped): the tenant's hotels in server order.
    QCoro::Task<QList<boost::json::object>> hotels();

    // ---- Bookings and front desk (pms_repository_bookings.cpp) ----
    // Bookings.
    QCoro::Task<BookingPage> listBookings(qint64 page, BookingFilter filter = {});
    QCoro::Task<BookingDetail> bookingDetail(qint64 id);
    QCoro::Task<CreatedBooking> createBooking(boost::json::object body);
    QCoro::Task<boost::json::value> updateBooking(qint64 id, boost::json::object body);
    QCoro::Task<boost::json::value> deleteBooking(qint64 id);
    // "force_checkin" true goes only with `force` (the early check-in override).
    QCoro::Task<StatusChangeResult> changeStatus(qint64 id, QString status, bool force = false);
    QCoro::Task<boost::json::value> cancelBooking(qint64 id);
    // Completes the booking, then turns a clean room dirty; a refused room step only leaves
    // markedDirty false.
    QCoro::Task<CheckOutResult> checkOut(qint64 id, std::optional<qint64> roomId);
    QCoro::Task<boost::json::value> moveBookingToRoom(qint64 id, qint64 roomId,
                                                      std::optional<QString> checkin = {});
    QCoro::Task<QList<boost::json::object>> transferRooms(qint64 id);
    QCoro::Task<boost::json::value> addBookingCharge(qint64 id, boost::json::object charge);
    QCoro::Task<boost::json::value> deleteBookingCharge(qint64 id, qint64 chargeId);
    QCoro::Task<qint64> createBookingInvoice(qint64 id, bool markPaid, QString paymentMode);
    QCoro::Task<DownloadedFile> bookingRegistrationCard(qint64 id);
    QCoro::Task<QList<boost::json::object>> bookingsOverdue();
    QCoro::Task<boost::json::object> batchNoShow(QList<qint64> bookingIds);
    QCoro::Task<boost::json::object> immigrationExport(QString date);
    QCoro::Task<boost::json::object> aiParseBooking(QString description);

    // Calendar, rooms and housekeeping.
    QCoro::Task<CalendarData> calendar(QString from, QString to);
    QCoro::Task<QList<boost::json::object>> availableRooms(QString checkin, QString checkout,
                                                           std::optional<qint64> excludeId,
                                                           qint64 roomTypeId);
    QCoro::Task<BookingFormMeta> bookingFormMeta();
    QCoro::Task<boost::json::object> roomDetail(qint64 roomId);
    // The room's new cleaning status.
    QCoro::Task<QString> toggleHousekeeping(qint64 roomId);
    QCoro::Task<ServiceCatalog> serviceCatalog();

    // Group bookings.
    QCoro::Task<PagedRows> bookingGroups(qint64 page);
    QCoro::Task<boost::json::object> bookingGroup(qint64 id);
    QCoro::Task<boost::json::object> createBookingGroup(boost::json::object body);
    QCoro::Task<boost::json::object> updateBookingGroup(qint64 id, boost::json::object body);
    QCoro::Task<boost::json::value> deleteBookingGroup(qint64 id);
    QCoro::Task<QList<boost::json::object>> groupCompanies(QString search);
    QCoro::Task<boost::json::object> addGroupCompany(QString name);
    QCoro::Task<boost::json::value> linkGroupBooking(qint64 groupId, qint64 bookingId);
    QCoro::Task<boost::json::value> unlinkGroupBooking(qint64 groupId, qint64 bookingId);
    QCoro::Task<boost::json::object> addGroupRooms(qint64 groupId, QList<boost::json::object> items,
                                                   bool discountApply);
    QCoro::Task<boost::json::object> autoAssignGroup(qint64 groupId);
    QCoro::Task<boost::json::object> groupCheckIn(qint64 groupId);
    QCoro::Task<boost::json::object> groupCheckOut(qint64 groupId);
    QCoro::Task<boost::json::object> groupPricing(qint64 groupId);
    // Room type id to price; prices go out as real numbers (150000.0).
    QCoro::Task<boost::json::value> saveGroupPricing(qint64 groupId, QMap<qint64, double> rates);
    QCoro::Task<boost::json::value> sendGroupConfirmation(qint64 groupId);
    QCoro::Task<qint64> createGroupInvoice(qint64 groupId);
    QCoro::Task<boost::json::object> groupRoomingList(qint64 groupId);
    QCoro::Task<DownloadedFile> groupRoomingListPdf(qint64 groupId);

    // Data page and dashboard. The data methods taking a hotel id address that hotel, not
    // necessarily the current one; a type is encoded as one path segment.
    QCoro::Task<boost::json::object> dataControl();
    QCoro::Task<boost::json::value> saveApiSettings(QString allowedOrigin, QString embedOrigins);
    QCoro::Task<boost::json::object> importCsv(QString type, QByteArray bytes,
                                               QString duplicateAction, QString fileName,
                                               qint64 hotelId);
    QCoro::Task<boost::json::object> dataTemplate(QString type);
    QCoro::Task<boost::json::object> exportData(QString type, QString from, QString to,
                                                qint64 hotelId);
    QCoro::Task<boost::json::object> checkinGuestsToday(qint64 hotelId);
    QCoro::Task<boost::json::object> dashboardToday();

    // ---- Rates, pricing and channels (pms_repository_rates.cpp) ----

    // The grid's optional filters; each is sent only when given, the ids only when not empty.
    struct RatesGridFilter {
        std::optional<QString> yearMonth; // yyyy-MM
        std::optional<QString> dateFrom;
        std::optional<QString> dateTo;
        std::optional<qint64> maxDays;
        std::optional<qint64> roomTypeId;
        std::optional<qint64> ratePlanId;
        QList<qint64> roomTypeIds;
    };
    struct RateCellsSaved {
        bool hasDirty = false;
        qint64 saved = 0;
        qint64 skipped = 0;
    };
    struct AvailabilityRecalc {
        QList<boost::json::object> calculated;
        QString message;
        qint64 updated = 0;
    };
    struct PriceForecast {
        QString currency;
        QList<boost::json::object> days;
    };

    QCoro::Task<RatesData> ratesGrid(QString showItem, RatesGridFilter filter = {});
    // Each cell: "room_type_id", "rate_plan_id", "date", "field", "value".
    QCoro::Task<RateCellsSaved> saveRateCells(QList<boost::json::object> cells);
    QCoro::Task<AvailabilityRecalc> recalcAvailability(QString dateFrom, QString dateTo,
                                                       QList<qint64> roomTypeIds,
                                                       bool preview = false,
                                                       bool markDirty = false);
    // The server's "message".
    QCoro::Task<QString> pushRatesToChannels();
    QCoro::Task<boost::json::value> saveRatePlan(std::optional<qint64> id,
                                                 boost::json::object body);
    QCoro::Task<boost::json::value> deleteRatePlan(qint64 id);

    // Empty dates and a room type of 0 are left out of the log filter.
    QCoro::Task<boost::json::object> pricingRules(QString logDateFrom = {}, QString logDateTo = {},
                                                  qint64 logRoomType = 0);
    // The new rule's id on create, the given one on update.
    QCoro::Task<qint64> savePricingRule(std::optional<qint64> id, boost::json::object body);
    QCoro::Task<boost::json::value> deletePricingRule(qint64 id);
    // The rule's new state, 1 or 0.
    QCoro::Task<qint64> togglePricingRule(qint64 id);
    QCoro::Task<boost::json::value> savePricingSchedule(bool autoEnabled, qint64 cronHour,
                                                        QString cronMode);
    // `mode` "preview" or "push"; the server's "message".
    QCoro::Task<QString> runPricingForecast(QString mode);
    QCoro::Task<PriceForecast> pricingForecast(qint64 roomTypeId);
    // The server's "message".
    QCoro::Task<QString> applyPricing(qint64 roomTypeId, QString dateFrom, QString dateTo);

    // Channel manager; `provider` is a key that channelManager lists, "none" for no channel.
    QCoro::Task<boost::json::object> channelManager();
    QCoro::Task<boost::json::object> channelConfig();
    QCoro::Task<boost::json::value> channelSaveProvider(QString provider);
    // `fields` in their order with "provider" set (last, or in place of a given one).
    QCoro::Task<boost::json::object> channelSaveCredentials(QString provider,
                                                            boost::json::object fields);
    QCoro::Task<boost::json::object> channelTest(QString provider);
    QCoro::Task<boost::json::object> channelSync(QString provider);
    QCoro::Task<boost::json::object> channelFetchProperties(QString provider);
    QCoro::Task<boost::json::object> channelFetchRoomTypes(QString provider, QString propertyId);
    QCoro::Task<boost::json::object> channelFetchRatePlans(QString provider, QString propertyId);
    QCoro::Task<boost::json::object> channelMapping(QString provider, QString propertyId);
    QCoro::Task<boost::json::value> channelSaveMapping(QString provider, QString propertyId,
                                                       QList<boost::json::object> mappings);
    QCoro::Task<boost::json::value> channelDeleteMapping(QString provider, qint64 roomTypeId,
                                                         QString propertyId);
    QCoro::Task<boost::json::value> channelAddProperty(QString propertyId, QString propertyName,
                                                       qint64 pushDelay);
    QCoro::Task<boost::json::value> channelRemoveProperty(qint64 id);
    QCoro::Task<boost::json::value> channelToggleProperty(qint64 id);
    QCoro::Task<boost::json::object> channelRegisterWebhook(qint64 id);
    QCoro::Task<boost::json::object> channelTestWebhook(qint64 id);
    // The last 100 entries.
    QCoro::Task<QList<boost::json::object>> channelLogs();
    // The caller fills one of the two and leaves the other empty.
    QCoro::Task<boost::json::object> channelBeds24Connect(QString apiKey, QString inviteCode);
    QCoro::Task<boost::json::value> channelBeds24Disconnect();

    // ---- Booking engine and content (pms_repository_engine.cpp) ----

    QCoro::Task<boost::json::object> bookingEngine();
    QCoro::Task<boost::json::value> saveBookingEngine(boost::json::object body);
    QCoro::Task<boost::json::value> saveFacilities(QList<QString> keys);
    QCoro::Task<boost::json::value> saveAddon(std::optional<qint64> id, boost::json::object body);
    QCoro::Task<boost::json::value> deleteAddon(qint64 id);

    QCoro::Task<boost::json::object> bookingCurrency();
    QCoro::Task<boost::json::object> saveBookingCurrency(boost::json::object body);
    // The server fetches current rates and answers the currency settings with them.
    QCoro::Task<boost::json::object> fetchBookingRates();
    // `rates`: currency code to rate.
    QCoro::Task<boost::json::object> saveBookingRates(boost::json::object rates);

    QCoro::Task<boost::json::object> bookingPhotos();
    // The stored photo.
    QCoro::Task<boost::json::object> uploadBookingPhoto(QString fileName, QByteArray bytes);
    QCoro::Task<boost::json::value> updateBookingPhoto(qint64 id, boost::json::object body);
    QCoro::Task<boost::json::value> deleteBookingPhotos(QList<qint64> ids);
    // Adds the tags and room types to those each photo has.
    QCoro::Task<boost::json::value> bulkBookingPhotos(QList<qint64> ids, QList<qint64> roomTypeIds,
                                                      QList<QString> tags);
    QCoro::Task<boost::json::value> reorderBookingPhotos(QList<qint64> photoIds);
    QCoro::Task<boost::json::object> roomTypePhotos(qint64 roomTypeId);
    // The first photo is the room type's main one.
    QCoro::Task<boost::json::value> setRoomTypePhotos(qint64 roomTypeId, QList<qint64> photoIds);
    // `type` "logo", "cover" or "favicon".
    QCoro::Task<boost::json::value> uploadBranding(QString type, QString fileName,
                                                   QByteArray bytes);
    // Without a photo the branding image is removed.
    QCoro::Task<boost::json::value> setBranding(QString type, std::optional<qint64> photoId);

    QCoro::Task<boost::json::object> promotions();
    QCoro::Task<boost::json::value> savePromotion(std::optional<qint64> id,
                                                  boost::json::object body);
    QCoro::Task<boost::json::value> deletePromotion(qint64 id);
    QCoro::Task<QList<boost::json::object>> promoCodes();
    QCoro::Task<boost::json::value> savePromoCode(std::optional<qint64> id,
                                                  boost::json::object body);
    QCoro::Task<boost::json::value> deletePromoCode(qint64 id);

    QCoro::Task<boost::json::object> roomTypeContent(qint64 roomTypeId);
    QCoro::Task<boost::json::value> saveRoomTypeAmenities(qint64 roomTypeId,
                                                          QList<QString> amenities);
    // The new images' ids.
    QCoro::Task<QList<qint64>> addRoomTypeImages(qint64 roomTypeId, QList<QString> imageUrls,
                                                 std::optional<QString> caption = std::nullopt,
                                                 bool isPrimary = false);
    // An empty caption is not sent.
    QCoro::Task<boost::json::object> uploadRoomTypeImage(qint64 roomTypeId, QByteArray bytes,
                                                         std::optional<QString> caption,
                                                         QString fileName, bool isPrimary);
    QCoro::Task<boost::json::value> deleteRoomTypeImage(qint64 imageId);
    QCoro::Task<boost::json::value> setRoomTypeImagePrimary(qint64 imageId);

    QCoro::Task<boost::json::object> translations();
    // `body`: the changed "room_types", "facilities" and "addons".
    QCoro::Task<boost::json::value> saveTranslations(QString lang, boost::json::object body);
    // `type` "room_types", "facilities" or "addon_services"; `force` translates again what is
    // translated already.
    QCoro::Task<boost::json::object> translateAi(QString lang, QString type, bool force);

    // ---- Property setup, reports and reviews (pms_repository_property.cpp) ----

    struct HotelStaff {
        QSet<qint64> assigned;
        QList<boost::json::object> staff;
    };
    struct RoomTypesWithRooms {
        QString currency;
        QList<boost::json::object> types; // each with its "rooms"
    };
    struct RoomsCreated {
        qint64 created = 0;
        QString message;
        QList<QString> skipped; // room numbers the server did not create
    };

    // Hotels and their staff are never scoped.
    QCoro::Task<boost::json::value> saveHotel(std::optional<qint64> id, boost::json::object body);
    QCoro::Task<boost::json::value> deleteHotel(qint64 id);
    QCoro::Task<boost::json::value> setDefaultHotel(qint64 id);
    QCoro::Task<HotelStaff> hotelStaff(qint64 hotelId);
    // The caller sends the ids in ascending order.
    QCoro::Task<boost::json::value> saveHotelStaff(qint64 hotelId, QList<qint64> staffIds);

    QCoro::Task<RoomTypesWithRooms> roomTypesWithRooms();
    // The new room type's id on create, the given one on update.
    QCoro::Task<qint64> saveRoomType(std::optional<qint64> id, boost::json::object body);
    QCoro::Task<boost::json::value> deleteRoomType(qint64 id);
    // Its "room_numbers" may name several rooms; the server splits it.
    QCoro::Task<RoomsCreated> createRooms(boost::json::object body);
    QCoro::Task<boost::json::value> updateRoom(qint64 roomId, boost::json::object body);
    QCoro::Task<boost::json::value> deleteRoom(qint64 roomId);

    QCoro::Task<boost::json::value> saveServiceItem(std::optional<qint64> id,
                                                    boost::json::object body);
    QCoro::Task<boost::json::value> deleteServiceItem(qint64 id);
    QCoro::Task<boost::json::value> saveServiceCategory(std::optional<qint64> id,
                                                        boost::json::object body);
    QCoro::Task<boost::json::value> deleteServiceCategory(qint64 id);

    // The "settings" object; empty when it is absent or not an object.
    QCoro::Task<boost::json::object> notificationSettings();
    QCoro::Task<boost::json::value> saveNotificationSettings(boost::json::object body);

    QCoro::Task<boost::json::object> reportRevenue(QString from, QString to);
    QCoro::Task<boost::json::object> reportBreakdown(QString month, QString year);
    QCoro::Task<boost::json::object> reportStatistics(QString from, QString to);
    // "filename" and "csv" (the file as text).
    QCoro::Task<boost::json::object> exportStatisticsCsv(QString from, QString to);
    QCoro::Task<DownloadedFile> exportStatisticsPdf(QString from, QString to);

    // An empty status or period is left out.
    QCoro::Task<boost::json::object> reviews(QString status, QString period, qint64 page,
                                             qint64 logPage);
    QCoro::Task<boost::json::value> setReviewStatus(qint64 reviewId, QString status);
    QCoro::Task<boost::json::value> replyReview(qint64 reviewId, QString reply);
    QCoro::Task<boost::json::value> resendReviewInvite(qint64 bookingId);

protected:
    // True when hotelId >= 1 and the path is not under "/api/v1/pms/hotels".
    bool _hotelScoped(const QString &path) const;
    // "hotel_id" first when scoped, then `query` over it; an own "hotel_id" keeps first place.
    ApiQuery _q(const QString &path, const ApiQuery &query = {}) const;
    // The same for a JSON body; the hotel id is a JSON integer.
    boost::json::object _b(const QString &path, const boost::json::object &body = {}) const;

    // The verbs; each returns the envelope's data as it comes.
    QCoro::Task<boost::json::value> _get(QString path, ApiQuery query = {});
    QCoro::Task<boost::json::value> _post(QString path,
                                          std::optional<boost::json::object> body = std::nullopt);
    QCoro::Task<boost::json::value> _patch(QString path,
                                           std::optional<boost::json::object> body = std::nullopt);
    QCoro::Task<boost::json::value> _put(QString path, boost::json::object body);
    QCoro::Task<boost::json::value> _delete(QString path);
    QCoro::Task<boost::json::value> _postFile(QString path, QByteArray bytes, QString fieldName,
                                              QString fileName, ApiQuery fields = {});
    // A file download (ApiClient::getBytes) with the query `_q` builds.
    QCoro::Task<DownloadedFile> _getBytes(QString path, ApiQuery query = {});

    // Create or update: POST to the collection without an id, PATCH to collection/id with one.
    QCoro::Task<boost::json::value> _save(QString collection, std::optional<qint64> id,
                                          boost::json::object body);
    // The same, yielding the new id (the required integer `idKey` of the answer) on create and
    // the given id on update.
    QCoro::Task<qint64> _saveReturningId(QString collection, std::optional<qint64> id,
                                         boost::json::object body, std::string idKey);

    // Path pieces: "/" and the id in decimal; "/" and a text from data encoded as one segment.
    static QString _id(qint64 id);
    static QString _seg(const QString &text);

    // Answer patterns. The "required" ones, `_m` and `_memberMap` fail with MalformedAnswer.
    static boost::json::object _m(const boost::json::value &data);
    static boost::json::object _memberMap(const boost::json::value &data, std::string_view key);
    static QList<boost::json::object> _requiredList(const boost::json::value &data,
                                                    std::string_view key);
    // Absent or null gives an empty list; anything else but a list of objects fails.
    static QList<boost::json::object> _optionalList(const boost::json::value &data,
                                                    std::string_view key);
    static QString _text(const boost::json::value &data, std::string_view key);
    static qint64 _intOr0(const boost::json::value &data, std::string_view key);
    static qint64 _requiredInt(const boost::json::value &data, std::string_view key);
    // True exactly when the member is JSON true.
    static bool _flag(const boost::json::value &data, std::string_view key);

    // The one place a malformed answer is raised.
    [[noreturn]] static void _malformed(std::string_view what);

private:
    ApiClient *_api;
    qint64 _hotelId = 0;
};
