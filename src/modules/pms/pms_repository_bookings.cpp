/*
 * Sends the requests for bookings, rooms, booking groups, the data page and the dashboard, and
 * turns the answers into what the callers use. Most methods do this in one step: append to a path
 * prefix, await a verb of the frame, which adds the current hotel, then pass the answer on as it
 * came or run it through a checking helper or a record's fromJson. Check-out is the exception, as
 * it chains several of these methods in a fixed order. All are coroutines, so they take their
 * arguments by value, and the repository must outlive each unfinished task, which may use it after
 * resuming.
 */
#include "modules/pms/pms_repository.h"

#include "core/base/api_query.h"
#include "core/base/json_utils.h"
#include "modules/pms/checkout_room.h"
#include "modules/pms/pms_json_lists.h"

using namespace Qt::StringLiterals;

namespace {

// The prefixes end without a slash because _id and _seg supply the leading one: bookingsPath +
// _id(42) gives "/api/v1/pms/bookings/42".
const QString bookingsPath = u"/api/v1/pms/bookings"_s;
const QString groupsPath = u"/api/v1/pms/booking-groups"_s;
const QString roomsPath = u"/api/v1/pms/rooms"_s;
const QString dataPath = u"/api/v1/pms/data"_s;

} // namespace

// ---- Bookings ----

QCoro::Task<BookingPage> PmsRepository::listBookings(qint64 page, BookingFilter filter)
{
    const ApiQuery query = ApiQueryBuilder()
                               .page(page)
                               .always(u"per_page"_s, QString::number(kBookingsPerPage))
                               .text(u"status"_s, filter.status)
                               .text(u"source"_s, filter.source)
                               .text(u"from"_s, filter.from)
                               .text(u"to"_s, filter.to)
                               .text(u"q"_s, filter.q)
                               .pairs();
    // The requested page goes to the parser as well as into the query.
    co_return BookingPage::fromJson(co_await _get(bookingsPath, query), page);
}

QCoro::Task<BookingDetail> PmsRepository::bookingDetail(qint64 id)
{
    const json::value data = co_await _get(bookingsPath + _id(id));
    // Both parts come from one answer. A missing "booking" object ends the call with
    // MalformedAnswer.
    co_return BookingDetail{_memberMap(data, "booking"), _text(data, "currency")};
}

QCoro::Task<CreatedBooking> PmsRepository::createBooking(json::object body)
{
    const json::value data = co_await _post(bookingsPath, std::move(body));
    // The id is checked only after the server has answered, so a MalformedAnswer here does not
    // prove that no booking was created; look before sending the same body again.
    co_return CreatedBooking{_requiredInt(data, "booking_id"), optionalWarning(data)};
}

QCoro::Task<json::value> PmsRepository::updateBooking(qint64 id, json::object body)
{
    co_return co_await _patch(bookingsPath + _id(id), std::move(body));
}

QCoro::Task<json::value> PmsRepository::deleteBooking(qint64 id)
{
    co_return co_await _delete(bookingsPath + _id(id));
}

QCoro::Task<StatusChangeResult> PmsRepository::changeStatus(qint64 id, QString status, bool force)
{
    // Without `force` the override member is left out altogether, not sent as false. With hotel 7
    // current, changeStatus(5, "Completed") posts "hotel_id" 7 and "new_status" "Completed" to
    // "/api/v1/pms/bookings/5/status".
    json::object body{{"new_status", toJson(status)}};
    if (force)
        body["force_checkin"] = true;
    const json::value data = co_await _post(bookingsPath + _id(id) + u"/status"_s, body);
    co_return StatusChangeResult::fromJson(data);
}

QCoro::Task<json::value> PmsRepository::cancelBooking(qint64 id)
{
    co_return co_await _post(bookingsPath + _id(id) + u"/cancel"_s);
}

QCoro::Task<CheckOutResult> PmsRepository::checkOut(qint64 id, std::optional<qint64> roomId)
{
    CheckOutResult out;
    // The status change must come first and its failure is not caught: if the server refuses it,
    // the exception leaves here and the room is never touched.
    out.result = co_await changeStatus(id, u"Completed"_s);
    // Without a room id the room step is skipped and markedDirty keeps its initial value.
    if (roomId)
        out.markedDirty = co_await markRoomAfterCheckOut(this, *roomId);
    co_return out;
}

// The room half of checkOut, a free function that works through the repository's public methods.
// It holds only a pointer, so the repository must live until the task ends. Exceptions that are
// not an ApiException still reach the caller, although the booking is completed by then.
QCoro::Task<bool> markRoomAfterCheckOut(PmsRepository *repo, qint64 roomId)
{
    // Only a refusal of the room step is forgiven here, a malformed answer is too (it is an
    // ApiException).
    try {
        // The status has to be read first because the housekeeping request names no target status.
        // Posting it for a room that is already dirty could move that room to another status.
        const json::object room = co_await repo->roomDetail(roomId);
        if (asStr(member(room, "cleaning_status")) == u"clean")
            co_return co_await repo->toggleHousekeeping(roomId) == u"dirty";
    } catch (const ApiException &) {
    }
    // Reached when the room was not "clean", so nothing was posted, and after a caught
    // ApiException. The result is true only if the server itself answered "dirty".
    co_return false;
}

QCoro::Task<json::value> PmsRepository::moveBookingToRoom(qint64 id, qint64 roomId,
                                                          std::optional<QString> checkin)
{
    // "checkin" is added only when the caller gives one; otherwise the request names just the
    // room.
    json::object body{{"room_id", roomId}};
    if (checkin)
        body["checkin"] = toJson(*checkin);
    co_return co_await _post(bookingsPath + _id(id) + u"/room"_s, body);
}

QCoro::Task<QList<json::object>> PmsRepository::transferRooms(qint64 id)
{
    co_return _requiredList(co_await _get(bookingsPath + _id(id) + u"/transfer-rooms"_s), "rooms");
}

QCoro::Task<json::value> PmsRepository::addBookingCharge(qint64 id, json::object charge)
{
    co_return co_await _post(bookingsPath + _id(id) + u"/charges"_s, std::move(charge));
}

QCoro::Task<json::value> PmsRepository::deleteBookingCharge(qint64 id, qint64 chargeId)
{
    // Both ids travel in the path: booking 5 and charge 9 give "/api/v1/pms/bookings/5/charges/9".
    co_return co_await _delete(bookingsPath + _id(id) + u"/charges"_s + _id(chargeId));
}

QCoro::Task<qint64> PmsRepository::createBookingInvoice(qint64 id, bool markPaid,
                                                        QString paymentMode)
{
    const json::object body{{"payment_mode", toJson(paymentMode)}, {"mark_paid", markPaid}};
    co_return _requiredInt(co_await _post(bookingsPath + _id(id) + u"/invoice"_s, body),
                           "invoice_id");
}

QCoro::Task<DownloadedFile> PmsRepository::bookingRegistrationCard(qint64 id)
{
    // The answer is a file and not JSON data, hence _getBytes; the query is still scoped to the
    // hotel.
    co_return co_await _getBytes(bookingsPath + _id(id) + u"/registration-card"_s);
}

QCoro::Task<QList<json::object>> PmsRepository::bookingsOverdue()
{
    const json::value data = co_await _get(bookingsPath + u"/overdue"_s);
    // An answer without "bookings" fails here, so it cannot be mistaken for a day with nothing
    // overdue.
    co_return _requiredList(_m(data), "bookings");
}

QCoro::Task<json::object> PmsRepository::batchNoShow(QList<qint64> bookingIds)
{
    // All ids go out in a single request, and the server's summary object is returned without
    // looking into it.
    const json::object body{{"booking_ids", idArray(bookingIds)}};
    co_return _m(co_await _post(bookingsPath + u"/batch-no-show"_s, body));
}

QCoro::Task<json::object> PmsRepository::immigrationExport(QString date)
{
    const ApiQuery query{{u"date"_s, date}};
    co_return _m(co_await _get(bookingsPath + u"/export-immigration"_s, query));
}

QCoro::Task<json::object> PmsRepository::aiParseBooking(QString description)
{
    const json::object body{{"description", toJson(description)}};
    co_return _m(co_await _post(bookingsPath + u"/ai-parse"_s, body));
}

// ---- Calendar, rooms and housekeeping ----

QCoro::Task<CalendarData> PmsRepository::calendar(QString from, QString to)
{
    const ApiQuery query{{u"date_from"_s, from}, {u"date_to"_s, to}};
    const json::value data = co_await _get(u"/api/v1/pms/calendar"_s, query);
    co_return CalendarData::fromJson(data);
}

QCoro::Task<QList<json::object>> PmsRepository::availableRooms(QString checkin, QString checkout,
                                                               std::optional<qint64> excludeId,
                                                               qint64 roomTypeId)
{
    // The room type is sent even when it is 0, unlike in pricingRules, where 0 is left out.
    const ApiQuery query = ApiQueryBuilder()
                               .always(u"room_type_id"_s, QString::number(roomTypeId))
                               .always(u"checkin_date"_s, checkin)
                               .always(u"checkout_date"_s, checkout)
                               .given(u"exclude_id"_s, excludeId)
                               .pairs();
    co_return _requiredList(co_await _get(roomsPath + u"/available"_s, query), "rooms");
}

QCoro::Task<BookingFormMeta> PmsRepository::bookingFormMeta()
{
    co_return BookingFormMeta::fromJson(co_await _get(u"/api/v1/pms/booking-form"_s));
}

QCoro::Task<json::object> PmsRepository::roomDetail(qint64 roomId)
{
    // Unwraps the "room" object, so callers read members such as "cleaning_status" directly, as
    // markRoomAfterCheckOut does.
    co_return _memberMap(co_await _get(roomsPath + _id(roomId)), "room");
}

QCoro::Task<QString> PmsRepository::toggleHousekeeping(qint64 roomId)
{
    // The request carries no wanted status; the server decides the new one and this returns what
    // it reports.
    co_return _text(co_await _post(roomsPath + _id(roomId) + u"/housekeeping"_s),
                    "cleaning_status");
}

QCoro::Task<ServiceCatalog> PmsRepository::serviceCatalog()
{
    const json::value data = co_await _get(u"/api/v1/pms/service-catalog"_s);
    co_return ServiceCatalog{_requiredList(data, "categories"), _text(data, "currency")};
}

// ---- Group bookings ----

QCoro::Task<PagedRows> PmsRepository::bookingGroups(qint64 page)
{
    const ApiQuery query{{u"page"_s, QString::number(page)}};
    co_return PagedRows::fromJson(co_await _get(groupsPath, query));
}

QCoro::Task<json::object> PmsRepository::bookingGroup(qint64 id)
{
    co_return _m(co_await _get(groupsPath + _id(id)));
}

QCoro::Task<json::object> PmsRepository::createBookingGroup(json::object body)
{
    co_return _m(co_await _post(groupsPath, std::move(body)));
}

QCoro::Task<json::object> PmsRepository::updateBookingGroup(qint64 id, json::object body)
{
    co_return _m(co_await _patch(groupsPath + _id(id), std::move(body)));
}

QCoro::Task<json::value> PmsRepository::deleteBookingGroup(qint64 id)
{
    co_return co_await _delete(groupsPath + _id(id));
}

QCoro::Task<QList<json::object>> PmsRepository::groupCompanies(QString search)
{
    const json::value data =
        co_await _get(groupsPath + u"/companies"_s, ApiQueryBuilder().text(u"q"_s, search).pairs());
    // _m first makes sure that the answer is an object, then the list itself is required.
    co_return _requiredList(_m(data), "items");
}

QCoro::Task<json::object> PmsRepository::addGroupCompany(QString name)
{
    const json::object body{{"name", toJson(name)}};
    co_return _m(co_await _post(groupsPath + u"/companies"_s, body));
}

QCoro::Task<json::value> PmsRepository::linkGroupBooking(qint64 groupId, qint64 bookingId)
{
    const json::object body{{"booking_id", bookingId}};
    co_return co_await _post(groupsPath + _id(groupId) + u"/link"_s, body);
}

QCoro::Task<json::value> PmsRepository::unlinkGroupBooking(qint64 groupId, qint64 bookingId)
{
    // Linking sends the booking id in the body, while unlinking puts it in the path: group 3 and
    // booking 12 give "/api/v1/pms/booking-groups/3/bookings/12".
    co_return co_await _delete(groupsPath + _id(groupId) + u"/bookings"_s + _id(bookingId));
}

QCoro::Task<json::object> PmsRepository::addGroupRooms(qint64 groupId, QList<json::object> items,
                                                       bool discountApply)
{
    const json::object body{{"items", objectArray(items)}, {"discount_apply", discountApply}};
    co_return _m(co_await _post(groupsPath + _id(groupId) + u"/rooms"_s, body));
}

QCoro::Task<json::object> PmsRepository::autoAssignGroup(qint64 groupId)
{
    co_return _m(co_await _post(groupsPath + _id(groupId) + u"/auto-assign"_s));
}

QCoro::Task<json::object> PmsRepository::groupCheckIn(qint64 groupId)
{
    co_return _m(co_await _post(groupsPath + _id(groupId) + u"/check-in"_s));
}

QCoro::Task<json::object> PmsRepository::groupCheckOut(qint64 groupId)
{
    co_return _m(co_await _post(groupsPath + _id(groupId) + u"/check-out"_s));
}

QCoro::Task<json::object> PmsRepository::groupPricing(qint64 groupId)
{
    co_return _m(co_await _get(groupsPath + _id(groupId) + u"/pricing"_s));
}

QCoro::Task<json::value> PmsRepository::saveGroupPricing(qint64 groupId, QMap<qint64, double> rates)
{
    // JSON member names are text, so each room type id is written in decimal. QMap iterates by
    // number, so ids 11 and 3 go out as "3", then "11". An empty map sends an empty "rates"
    // object.
    json::object prices;
    for (auto it = rates.cbegin(); it != rates.cend(); ++it)
        prices[std::to_string(it.key())] = it.value();
    const json::object body{{"rates", std::move(prices)}};
    co_return co_await _put(groupsPath + _id(groupId) + u"/pricing"_s, body);
}

QCoro::Task<json::value> PmsRepository::sendGroupConfirmation(qint64 groupId)
{
    co_return co_await _post(groupsPath + _id(groupId) + u"/send-confirmation"_s);
}

QCoro::Task<qint64> PmsRepository::createGroupInvoice(qint64 groupId)
{
    co_return _requiredInt(co_await _post(groupsPath + _id(groupId) + u"/invoice"_s), "invoice_id");
}

QCoro::Task<json::object> PmsRepository::groupRoomingList(qint64 groupId)
{
    co_return _m(co_await _get(groupsPath + _id(groupId) + u"/rooming-list"_s));
}

QCoro::Task<DownloadedFile> PmsRepository::groupRoomingListPdf(qint64 groupId)
{
    // Same path as groupRoomingList; only "format" asks for the file instead of JSON.
    const ApiQuery query{{u"format"_s, u"pdf"_s}};
    co_return co_await _getBytes(groupsPath + _id(groupId) + u"/rooming-list"_s, query);
}

// ---- Data page and dashboard ----

QCoro::Task<json::object> PmsRepository::dataControl()
{
    co_return _m(co_await _get(dataPath));
}

QCoro::Task<json::value> PmsRepository::saveApiSettings(QString allowedOrigin, QString embedOrigins)
{
    const json::object body{{"allowed_origin", toJson(allowedOrigin)},
                            {"embed_allowed_origins", toJson(embedOrigins)}};
    co_return co_await _patch(dataPath + u"/api-settings"_s, body);
}

QCoro::Task<json::object> PmsRepository::importCsv(QString type, QByteArray bytes,
                                                   QString duplicateAction, QString fileName,
                                                   qint64 hotelId)
{
    // `hotelId` is the argument here and hides the method of that name, so the import goes to the
    // caller's hotel.
    const ApiQuery fields{{u"hotel_id"_s, QString::number(hotelId)},
                          {u"duplicate_action"_s, duplicateAction}};
    co_return _m(co_await _postFile(dataPath + u"/import"_s + _seg(type), std::move(bytes),
                                    u"csv_file"_s, fileName, fields));
}

QCoro::Task<json::object> PmsRepository::dataTemplate(QString type)
{
    // The type is free text, so _seg encodes it: a "/" inside it must not start a new path
    // segment.
    co_return _m(co_await _get(dataPath + u"/template"_s + _seg(type)));
}

QCoro::Task<json::object> PmsRepository::exportData(QString type, QString from, QString to,
                                                    qint64 hotelId)
{
    // This "hotel_id" replaces the one the frame puts in: with hotel 7 current and 9 passed, only
    // 9 is sent, still in first place.
    const ApiQuery query = ApiQueryBuilder()
                               .always(u"hotel_id"_s, QString::number(hotelId))
                               .text(u"date_from"_s, from)
                               .text(u"date_to"_s, to)
                               .pairs();
    co_return _m(co_await _get(dataPath + u"/export"_s + _seg(type), query));
}

QCoro::Task<json::object> PmsRepository::checkinGuestsToday(qint64 hotelId)
{
    // As in exportData, the passed hotel wins over the current one.
    const ApiQuery query{{u"hotel_id"_s, QString::number(hotelId)}};
    co_return _m(co_await _get(dataPath + u"/checkin-guests-today"_s, query));
}

QCoro::Task<json::object> PmsRepository::dashboardToday()
{
    // Takes no hotel argument, so the answer depends on the hotel that is current when the request
    // is built.
    co_return _m(co_await _get(u"/api/v1/pms/dashboard/today"_s));
}
