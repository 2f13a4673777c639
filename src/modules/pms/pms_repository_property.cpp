/*
 * Covers the property side of the PMS API: hotels and their staff, room types and rooms, the
 * service catalog, notification settings, reports and guest reviews. Saves and deletes mostly
 * return the task of a request helper unchanged, while reads await the reply and turn it into an
 * object or a small result struct. Those structs are filled by position, so the order of values
 * here must follow the order of their fields. The report calls share two query builders, which
 * keeps their date parameters alike.
 */
#include "modules/pms/pms_repository.h"

#include "core/base/api_query.h"
#include "core/base/json_utils.h"
#include "modules/pms/pms_json_lists.h"

using namespace Qt::StringLiterals;

namespace {

const QString hotelsPath = u"/api/v1/pms/hotels"_s;
// One path for several jobs: a GET lists room types with their rooms, a POST creates rooms, and
// with an id added it updates or deletes a single room.
const QString kPropertyRoomsPath = u"/api/v1/pms/rooms"_s;
const QString catalogPath = u"/api/v1/pms/service-catalog"_s;
const QString notificationsPath = u"/api/v1/pms/settings/notifications"_s;
const QString reportsPath = u"/api/v1/pms/reports"_s;
const QString reviewsPath = u"/api/v1/pms/reviews"_s;

// Adds both keys without looking at the values, so an empty date is not left out here and the
// order of the two dates is not checked.
ApiQuery range(const QString &from, const QString &to)
{
    return {{u"from"_s, from}, {u"to"_s, to}};
}

// Puts the format in front of the range: "csv" with two dates gives format, from, to.
ApiQuery exportQuery(const QString &format, const QString &from, const QString &to)
{
    return ApiQuery{{u"format"_s, format}} + range(from, to);
}

} // namespace

QCoro::Task<json::value> PmsRepository::saveHotel(std::optional<qint64> id, json::object body)
{
    return _save(hotelsPath, id, std::move(body));
}

QCoro::Task<json::value> PmsRepository::deleteHotel(qint64 id)
{
    return _delete(hotelsPath + _id(id));
}

QCoro::Task<json::value> PmsRepository::setDefaultHotel(qint64 id)
{
    // Sends an explicit empty object as the body, where resendReviewInvite passes no body at all.
    return _post(hotelsPath + _id(id) + u"/default"_s, json::object{});
}

// Splits one reply into the ids assigned to the hotel and the list of staff.
QCoro::Task<PmsRepository::HotelStaff> PmsRepository::hotelStaff(qint64 hotelId)
{
    const json::value data = co_await _get(hotelsPath + _id(hotelId) + u"/staff"_s);
    HotelStaff out;
    // Collected into a set, so an id that occurs twice counts once: 3, 5, 3 leaves 3 and 5.
    for (const qint64 id : optionalIntList(data, "assigned"))
        out.assigned.insert(id);
    out.staff = _requiredList(data, "staff");
    co_return out;
}

QCoro::Task<json::value> PmsRepository::saveHotelStaff(qint64 hotelId, QList<qint64> staffIds)
{
    return _post(hotelsPath + _id(hotelId) + u"/staff"_s,
                 json::object{{"staff_ids", idArray(staffIds)}});
}

QCoro::Task<PmsRepository::RoomTypesWithRooms> PmsRepository::roomTypesWithRooms()
{
    const json::value data = co_await _get(kPropertyRoomsPath);
    co_return RoomTypesWithRooms{_text(data, "currency"), _requiredList(data, "room_types")};
}

// Returns the id read from "room_type_id", so a caller that has just created a room type can go on
// working with it; saveHotel hands back the raw reply instead.
QCoro::Task<qint64> PmsRepository::saveRoomType(std::optional<qint64> id, json::object body)
{
    return _saveReturningId(u"/api/v1/pms/room-types"_s, id, std::move(body), "room_type_id");
}

QCoro::Task<json::value> PmsRepository::deleteRoomType(qint64 id)
{
    return _delete(u"/api/v1/pms/room-types"_s + _id(id));
}

QCoro::Task<PmsRepository::RoomsCreated> PmsRepository::createRooms(json::object body)
{
    const json::value data = co_await _post(kPropertyRoomsPath, std::move(body));
    // One request can create several rooms, so the result carries a count, a message and the list
    // of those skipped.
    co_return RoomsCreated{_intOr0(data, "created"), _text(data, "message"),
                           optionalTextList(data, "skipped")};
}

QCoro::Task<json::value> PmsRepository::updateRoom(qint64 roomId, json::object body)
{
    return _patch(kPropertyRoomsPath + _id(roomId), std::move(body));
}

QCoro::Task<json::value> PmsRepository::deleteRoom(qint64 roomId)
{
    return _delete(kPropertyRoomsPath + _id(roomId));
}

QCoro::Task<json::value> PmsRepository::saveServiceItem(std::optional<qint64> id, json::object body)
{
    return _save(catalogPath + u"/items"_s, id, std::move(body));
}

QCoro::Task<json::value> PmsRepository::deleteServiceItem(qint64 id)
{
    return _delete(catalogPath + u"/items"_s + _id(id));
}

QCoro::Task<json::value> PmsRepository::saveServiceCategory(std::optional<qint64> id,
                                                            json::object body)
{
    return _save(catalogPath + u"/categories"_s, id, std::move(body));
}

QCoro::Task<json::value> PmsRepository::deleteServiceCategory(qint64 id)
{
    return _delete(catalogPath + u"/categories"_s + _id(id));
}

QCoro::Task<json::object> PmsRepository::notificationSettings()
{
    // Settings are unwrapped from the "settings" member on reading, but saveNotificationSettings
    // sends its body without adding such a wrapper.
    co_return asMap(member(co_await _get(notificationsPath), "settings"));
}

QCoro::Task<json::value> PmsRepository::saveNotificationSettings(json::object body)
{
    return _post(notificationsPath, std::move(body));
}

QCoro::Task<json::object> PmsRepository::reportRevenue(QString from, QString to)
{
    co_return _m(co_await _get(reportsPath + u"/revenue"_s, range(from, to)));
}

QCoro::Task<json::object> PmsRepository::reportBreakdown(QString month, QString year)
{
    const ApiQuery query{{u"month"_s, month}, {u"year"_s, year}};
    co_return _m(co_await _get(reportsPath + u"/breakdown"_s, query));
}

QCoro::Task<json::object> PmsRepository::reportStatistics(QString from, QString to)
{
    co_return _m(co_await _get(reportsPath + u"/statistics"_s, range(from, to)));
}

// Uses the same endpoint as exportStatisticsPdf, but reads the CSV reply as JSON, whereas the PDF
// comes back as raw bytes. Changing the format string alone would therefore break the reading of
// the reply.
QCoro::Task<json::object> PmsRepository::exportStatisticsCsv(QString from, QString to)
{
    const ApiQuery query = exportQuery(u"csv"_s, from, to);
    co_return _m(co_await _get(reportsPath + u"/export"_s, query));
}

QCoro::Task<DownloadedFile> PmsRepository::exportStatisticsPdf(QString from, QString to)
{
    return _getBytes(reportsPath + u"/export"_s, exportQuery(u"pdf"_s, from, to));
}

// page and logPage are two separate positions with the same type, so take care not to swap them.
// The log page is turned into text first and goes out under its own key, log_page.
QCoro::Task<json::object> PmsRepository::reviews(QString status, QString period, qint64 page,
                                                 qint64 logPage)
{
    co_return _m(co_await _get(reviewsPath, ApiQueryBuilder()
                                                .text(u"status"_s, status)
                                                .text(u"period"_s, period)
                                                .page(page)
                                                .always(u"log_page"_s, QString::number(logPage))
                                                .pairs()));
}

QCoro::Task<json::value> PmsRepository::setReviewStatus(qint64 reviewId, QString status)
{
    return _post(reviewsPath + _id(reviewId) + u"/status"_s,
                 json::object{{"status", toJson(status)}});
}

QCoro::Task<json::value> PmsRepository::replyReview(qint64 reviewId, QString reply)
{
    return _post(reviewsPath + _id(reviewId) + u"/reply"_s, json::object{{"reply", toJson(reply)}});
}

// Takes the id of a booking, not of a review as setReviewStatus and replyReview do; both are plain
// integers, so the compiler will not catch a mix-up.
QCoro::Task<json::value> PmsRepository::resendReviewInvite(qint64 bookingId)
{
    return _post(reviewsPath + u"/invites"_s + _id(bookingId) + u"/resend"_s);
}
