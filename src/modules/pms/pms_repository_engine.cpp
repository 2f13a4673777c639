/*
 * Talks to the booking engine side of the PMS API: settings, add-ons, currency, photos, branding,
 * promotions, promo codes, room type content and translations. A method builds a path and a body
 * and hands them to a request helper of the same class. Where the reply has to be unpacked, the
 * method is a coroutine that awaits it; otherwise it returns the helper's task as it is. The code
 * here keeps no state between calls and catches no exception, so one thrown during a request
 * surfaces where the caller awaits the task.
 */
#include "modules/pms/pms_repository.h"

#include "core/base/json_utils.h"
#include "modules/pms/pms_json_lists.h"

using namespace Qt::StringLiterals;

namespace {

const QString enginePath = u"/api/v1/pms/booking-engine"_s;
// Spells out the text of enginePath again, so a change to that base has to be made in both
// constants.
const QString photosPath = u"/api/v1/pms/booking-engine/photos"_s;
const QString roomTypesPath = u"/api/v1/pms/room-types"_s;
const QString roomTypeImagesPath = u"/api/v1/pms/room-type-images"_s;
const QString translationsPath = u"/api/v1/pms/translations"_s;
// 180000 ms is three minutes; translateAi is the one call here that passes a limit of its own.
constexpr std::chrono::milliseconds kTranslateAiLimit{180000};

} // namespace

QCoro::Task<json::object> PmsRepository::bookingEngine()
{
    co_return _m(co_await _get(enginePath));
}

QCoro::Task<json::value> PmsRepository::saveBookingEngine(json::object body)
{
    return _patch(enginePath, std::move(body));
}

QCoro::Task<json::value> PmsRepository::saveFacilities(QList<QString> keys)
{
    // extra_info goes out as an empty object whatever the keys are, so callers cannot set it
    // through this method.
    return _post(enginePath + u"/facilities"_s,
                 json::object{{"facilities", textArray(keys)}, {"extra_info", json::object{}}});
}

QCoro::Task<json::value> PmsRepository::saveAddon(std::optional<qint64> id, json::object body)
{
    return _save(enginePath + u"/addons"_s, id, std::move(body));
}

QCoro::Task<json::value> PmsRepository::deleteAddon(qint64 id)
{
    return _delete(enginePath + u"/addons"_s + _id(id));
}

QCoro::Task<json::object> PmsRepository::bookingCurrency()
{
    co_return _m(co_await _get(enginePath + u"/currency"_s));
}

QCoro::Task<json::object> PmsRepository::saveBookingCurrency(json::object body)
{
    co_return _m(co_await _patch(enginePath + u"/currency"_s, std::move(body)));
}

QCoro::Task<json::object> PmsRepository::fetchBookingRates()
{
    co_return _m(co_await _post(enginePath + u"/exchange-rates/fetch"_s));
}

QCoro::Task<json::object> PmsRepository::saveBookingRates(json::object rates)
{
    // Wraps the map one level down: rates {"USD": 1} is sent as {"rates": {"USD": 1}}. The body is
    // a named variable because GCC 12 rejects braced temporaries inside a co_await expression.
    json::object body{{"rates", std::move(rates)}};
    co_return _m(co_await _put(enginePath + u"/exchange-rates"_s, std::move(body)));
}

QCoro::Task<json::object> PmsRepository::bookingPhotos()
{
    co_return _m(co_await _get(photosPath));
}

QCoro::Task<json::object> PmsRepository::uploadBookingPhoto(QString fileName, QByteArray bytes)
{
    // The parameters live in the coroutine frame until the upload ends, so passing them without a
    // move is enough. The new photo is taken from the "photo" member of the reply.
    co_return _memberMap(co_await _postFile(photosPath, bytes, u"image"_s, fileName), "photo");
}

QCoro::Task<json::value> PmsRepository::updateBookingPhoto(qint64 id, json::object body)
{
    return _patch(photosPath + _id(id), std::move(body));
}

// Removes many photos in one request, with the ids in a POST body. An empty list is not filtered
// out and still sends a request.
QCoro::Task<json::value> PmsRepository::deleteBookingPhotos(QList<qint64> ids)
{
    return _post(photosPath + u"/delete"_s, json::object{{"ids", idArray(ids)}});
}

// ids and roomTypeIds have the same type, so swapping them compiles without a warning. The three
// lists are put in the body even when they are empty.
QCoro::Task<json::value>
PmsRepository::bulkBookingPhotos(QList<qint64> ids, QList<qint64> roomTypeIds, QList<QString> tags)
{
    return _post(photosPath + u"/bulk"_s, json::object{{"ids", idArray(ids)},
                                                       {"tags", textArray(tags)},
                                                       {"room_type_ids", idArray(roomTypeIds)}});
}

// The order of photoIds is the data being saved, so callers must pass the ids already sorted the
// way they should appear.
QCoro::Task<json::value> PmsRepository::reorderBookingPhotos(QList<qint64> photoIds)
{
    return _put(photosPath + u"/order"_s, json::object{{"photo_ids", idArray(photoIds)}});
}

QCoro::Task<json::object> PmsRepository::roomTypePhotos(qint64 roomTypeId)
{
    co_return _m(co_await _get(enginePath + u"/room-types"_s + _id(roomTypeId) + u"/photos"_s));
}

// Writes to the same path that roomTypePhotos reads, so the two must change together.
QCoro::Task<json::value> PmsRepository::setRoomTypePhotos(qint64 roomTypeId, QList<qint64> photoIds)
{
    return _put(enginePath + u"/room-types"_s + _id(roomTypeId) + u"/photos"_s,
                json::object{{"photo_ids", idArray(photoIds)}});
}

QCoro::Task<json::value> PmsRepository::uploadBranding(QString type, QString fileName,
                                                       QByteArray bytes)
{
    // This is a plain function whose parameters end when it returns, so the bytes and the name are
    // moved into the call instead of being kept here. The type travels as a form field beside the
    // file.
    return _postFile(enginePath + u"/branding"_s, std::move(bytes), u"image"_s, std::move(fileName),
                     {{u"type"_s, type}});
}

QCoro::Task<json::value> PmsRepository::setBranding(QString type, std::optional<qint64> photoId)
{
    // photo_id starts as null and is overwritten only when a photo is given, so the key is present
    // either way: photoId 7 sends 7, and nullopt sends null.
    json::object body{{"type", toJson(type)}, {"photo_id", nullptr}};
    if (photoId)
        body["photo_id"] = *photoId;
    return _post(enginePath + u"/branding/from-gallery"_s, std::move(body));
}

QCoro::Task<json::object> PmsRepository::promotions()
{
    co_return _m(co_await _get(u"/api/v1/pms/promotions"_s));
}

QCoro::Task<json::value> PmsRepository::savePromotion(std::optional<qint64> id, json::object body)
{
    return _save(u"/api/v1/pms/promotions"_s, id, std::move(body));
}

QCoro::Task<json::value> PmsRepository::deletePromotion(qint64 id)
{
    return _delete(u"/api/v1/pms/promotions"_s + _id(id));
}

QCoro::Task<QList<json::object>> PmsRepository::promoCodes()
{
    co_return _requiredList(co_await _get(u"/api/v1/pms/promo-codes"_s), "promo_codes");
}

QCoro::Task<json::value> PmsRepository::savePromoCode(std::optional<qint64> id, json::object body)
{
    return _save(u"/api/v1/pms/promo-codes"_s, id, std::move(body));
}

QCoro::Task<json::value> PmsRepository::deletePromoCode(qint64 id)
{
    return _delete(u"/api/v1/pms/promo-codes"_s + _id(id));
}

QCoro::Task<json::object> PmsRepository::roomTypeContent(qint64 roomTypeId)
{
    co_return _m(co_await _get(roomTypesPath + _id(roomTypeId) + u"/content"_s));
}

QCoro::Task<json::value> PmsRepository::saveRoomTypeAmenities(qint64 roomTypeId,
                                                              QList<QString> amenities)
{
    return _put(roomTypesPath + _id(roomTypeId) + u"/amenities"_s,
                json::object{{"amenities", textArray(amenities)}});
}

// Attaches images by URL and returns the ids found under "image_ids". uploadRoomTypeImage is the
// counterpart that sends the file itself.
QCoro::Task<QList<qint64>> PmsRepository::addRoomTypeImages(qint64 roomTypeId,
                                                            QList<QString> imageUrls,
                                                            std::optional<QString> caption,
                                                            bool isPrimary)
{
    json::object body{{"image_urls", textArray(imageUrls)}};
    // Only nullopt leaves the key out; an empty caption is still sent, unlike in
    // uploadRoomTypeImage.
    if (caption)
        body["caption"] = toJson(*caption);
    body["is_primary"] = isPrimary;
    const json::value data =
        co_await _post(roomTypesPath + _id(roomTypeId) + u"/images"_s, std::move(body));
    co_return optionalIntList(data, "image_ids");
}

QCoro::Task<json::object> PmsRepository::uploadRoomTypeImage(qint64 roomTypeId, QByteArray bytes,
                                                             std::optional<QString> caption,
                                                             QString fileName, bool isPrimary)
{
    ApiQuery fields;
    // An empty caption is dropped just like a missing one, so no blank form field is sent.
    if (caption && !caption->isEmpty())
        fields.append({u"caption"_s, *caption});
    // Form fields are text, so the flag becomes "1" or "0", while addRoomTypeImages sends a JSON
    // boolean.
    fields.append({u"is_primary"_s, isPrimary ? u"1"_s : u"0"_s});
    co_return _m(co_await _postFile(roomTypesPath + _id(roomTypeId) + u"/images/upload"_s, bytes,
                                    u"image"_s, fileName, fields));
}

QCoro::Task<json::value> PmsRepository::deleteRoomTypeImage(qint64 imageId)
{
    // The image id alone addresses the image; the room type is not part of this path.
    return _delete(roomTypeImagesPath + _id(imageId));
}

QCoro::Task<json::value> PmsRepository::setRoomTypeImagePrimary(qint64 imageId)
{
    return _post(roomTypeImagesPath + _id(imageId) + u"/primary"_s);
}

QCoro::Task<json::object> PmsRepository::translations()
{
    co_return _m(co_await _get(translationsPath));
}

QCoro::Task<json::value> PmsRepository::saveTranslations(QString lang, json::object body)
{
    return _patch(translationsPath + _seg(lang), std::move(body));
}

QCoro::Task<json::object> PmsRepository::translateAi(QString lang, QString type, bool force)
{
    json::object body{{"type", toJson(type)}, {"force", force}};
    // Named because it is used twice, for preparing the body and for the request, and both must
    // get the same path.
    const QString path = translationsPath + _seg(lang) + u"/translate"_s;
    // One call translates a whole content type; it can take far longer than the usual limit.
    std::optional<json::object> scoped = _b(path, body);
    // Calls the API client directly so that the limit can be passed along; the other POST requests
    // here use the `_post` helper and give no limit.
    const std::optional<std::chrono::milliseconds> limit = kTranslateAiLimit;
    co_return _m(co_await _api->post(path, std::move(scoped), limit));
}
