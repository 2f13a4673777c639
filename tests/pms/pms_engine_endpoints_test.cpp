/*
 * Checks the booking engine, promotion, room type content and translation calls of PmsRepository
 * in both directions: the request a call sends and what it makes of the answer. Each _data
 * function fills a table, and Qt Test runs the slot of the same name once per row, which hands
 * over to the shared checker. A row stores its call as a lambda that runs only when the row's turn
 * comes. Every row gets its own server and repository, so rows share no state and can be added or
 * reordered freely.
 */
#include "pms_endpoint_table.h"

using namespace Qt::StringLiterals;
using namespace pmstest;

namespace {

const QByteArray jpeg("JPEG");

} // namespace

// Declared in a .cpp file, so its moc output has to be included after it, at the end of the file;
// without that the slots have no meta-object.
class PmsEngineEndpointsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Tied to requests() by name alone: renaming one without the other leaves QFETCH without any
    // data.
    void requests_data();
    // Given no answer function, the checker replies with anyAnswer(). It also demands exactly one
    // request, so a call that sent a second one would fail its row.
    void requests() { checkRequestRow(); }
    void answers_data();
    // A row expecting malformed passes only if MalformedAnswer is thrown; the others compare the
    // returned value as text.
    void answers() { checkAnswerRow(); }
};

void PmsEngineEndpointsTest::requests_data()
{
    // Columns must exist before the first row, in the order requestRow streams its values: call,
    // hotel, verb, target, body.
    addRequestColumns();

    // Settings, facilities and add-ons.
    requestRow("engine", PMS_CALL(bookingEngine()), "GET", "/api/v1/pms/booking-engine?hotel_id=7");
    // Bodies are compared as text, so member order counts: hotel_id first, then the fields in the
    // order passed.
    requestRow("save engine",
               PMS_CALL(saveBookingEngine({{"theme_color", "#FF0000"}, {"deposit_percent", 30}})),
               "PATCH", "/api/v1/pms/booking-engine",
               R"({"hotel_id":7,"theme_color":"#FF0000","deposit_percent":30})");
    // An empty selection still goes out as [], and extra_info is sent as an empty object although
    // the call is given none.
    requestRow("facilities, none", PMS_CALL(saveFacilities({})), "POST",
               "/api/v1/pms/booking-engine/facilities",
               R"({"hotel_id":7,"facilities":[],"extra_info":{}})");
    requestRow("facilities", PMS_CALL(saveFacilities({u"wifi"_s, u"hồ bơi"_s})), "POST",
               "/api/v1/pms/booking-engine/facilities",
               R"({"hotel_id":7,"facilities":["wifi","hồ bơi"],"extra_info":{}})");
    // The optional id chooses the request: nullopt gives POST on the collection, while 3 in the
    // next row gives PATCH on addons/3. Promotions and promo codes below follow the same rule.
    requestRow("create add-on", PMS_CALL(saveAddon(std::nullopt, {{"name", "Đưa đón"}})), "POST",
               "/api/v1/pms/booking-engine/addons", R"({"hotel_id":7,"name":"Đưa đón"})");
    // The price is a double and must keep its decimal point; 250000 would not match.
    requestRow("update add-on", PMS_CALL(saveAddon(3, {{"price", 250000.0}})), "PATCH",
               "/api/v1/pms/booking-engine/addons/3", R"({"hotel_id":7,"price":250000.0})");
    // A delete has no body, so the hotel travels in the query instead.
    requestRow("delete add-on", PMS_CALL(deleteAddon(3)), "DELETE",
               "/api/v1/pms/booking-engine/addons/3?hotel_id=7");

    // Currency and exchange rates.
    requestRow("currency", PMS_CALL(bookingCurrency()), "GET",
               "/api/v1/pms/booking-engine/currency?hotel_id=7");
    // The inner braces hold two strings and must come out as a JSON array, not as a name with its
    // value.
    requestRow("save currency",
               PMS_CALL(saveBookingCurrency(
                   {{"default_currency", "VND"}, {"supported_currencies", {"VND", "USD"}}})),
               "PATCH", "/api/v1/pms/booking-engine/currency",
               R"({"hotel_id":7,"default_currency":"VND","supported_currencies":["VND","USD"]})");
    requestRow("fetch rates", PMS_CALL(fetchBookingRates()), "POST",
               "/api/v1/pms/booking-engine/exchange-rates/fetch", R"({"hotel_id":7})");
    // The rates are nested under a member of their own, unlike the saves that merge their fields
    // next to hotel_id.
    requestRow("save rates", PMS_CALL(saveBookingRates({{"USD", 25400.0}, {"EUR", 27500.5}})),
               "PUT", "/api/v1/pms/booking-engine/exchange-rates",
               R"({"hotel_id":7,"rates":{"USD":25400.0,"EUR":27500.5}})");

    // Photos and branding.
    requestRow("photos", PMS_CALL(bookingPhotos()), "GET",
               "/api/v1/pms/booking-engine/photos?hotel_id=7");
    // Uploads are multipart forms, which sentBody flattens in the order the parts arrived, so
    // hotel_id has to come before the file.
    requestRow("upload photo", PMS_CALL(uploadBookingPhoto(u"sảnh.jpg"_s, jpeg)), "POST",
               "/api/v1/pms/booking-engine/photos", "hotel_id=7; image@sảnh.jpg:JPEG");
    // With hotel 0 the hotel_id field is left out altogether instead of being sent as 0.
    requestRow("upload photo, no hotel", PMS_CALL(uploadBookingPhoto(u"a.jpg"_s, jpeg)), "POST",
               "/api/v1/pms/booking-engine/photos", "image@a.jpg:JPEG", 0);
    requestRow("update photo",
               PMS_CALL(updateBookingPhoto(5, {{"caption", "Sảnh"}, {"is_logo", false}})), "PATCH",
               "/api/v1/pms/booking-engine/photos/5",
               R"({"hotel_id":7,"caption":"Sảnh","is_logo":false})");
    requestRow("delete photos", PMS_CALL(deleteBookingPhotos({5, 6})), "POST",
               "/api/v1/pms/booking-engine/photos/delete", R"({"hotel_id":7,"ids":[5,6]})");
    // The call takes photos, room types, tags, but the body puts tags before room_type_ids. The 2
    // is the room type, so swapped arguments would show up here.
    requestRow("bulk photos", PMS_CALL(bulkBookingPhotos({5, 6}, {2}, {u"room"_s, u"view"_s})),
               "POST", "/api/v1/pms/booking-engine/photos/bulk",
               R"({"hotel_id":7,"ids":[5,6],"tags":["room","view"],"room_type_ids":[2]})");
    // The order of the ids is the message itself: 6,5 must not be sorted.
    requestRow("reorder photos", PMS_CALL(reorderBookingPhotos({6, 5})), "PUT",
               "/api/v1/pms/booking-engine/photos/order", R"({"hotel_id":7,"photo_ids":[6,5]})");
    requestRow("room type photos", PMS_CALL(roomTypePhotos(2)), "GET",
               "/api/v1/pms/booking-engine/room-types/2/photos?hotel_id=7");
    // Clearing the photos needs an explicit empty list; the member must not be dropped.
    requestRow("set room type photos, none", PMS_CALL(setRoomTypePhotos(2, {})), "PUT",
               "/api/v1/pms/booking-engine/room-types/2/photos",
               R"({"hotel_id":7,"photo_ids":[]})");
    requestRow("upload branding", PMS_CALL(uploadBranding(u"logo"_s, u"logo.png"_s, "PNG")), "POST",
               "/api/v1/pms/booking-engine/branding", "hotel_id=7; type=logo; image@logo.png:PNG");
    requestRow("branding from gallery", PMS_CALL(setBranding(u"cover"_s, 5)), "POST",
               "/api/v1/pms/booking-engine/branding/from-gallery",
               R"({"hotel_id":7,"type":"cover","photo_id":5})");
    // Removal is sent as an explicit null, so photo_id stays in the body.
    requestRow("branding removed", PMS_CALL(setBranding(u"favicon"_s, std::nullopt)), "POST",
               "/api/v1/pms/booking-engine/branding/from-gallery",
               R"({"hotel_id":7,"type":"favicon","photo_id":null})");

    // Promotions and promo codes.
    requestRow("promotions", PMS_CALL(promotions()), "GET", "/api/v1/pms/promotions?hotel_id=7");
    requestRow("create promotion", PMS_CALL(savePromotion(std::nullopt, {{"name", "Hè"}})), "POST",
               "/api/v1/pms/promotions", R"({"hotel_id":7,"name":"Hè"})");
    requestRow("update promotion", PMS_CALL(savePromotion(9, {{"discount_percent", 10}})), "PATCH",
               "/api/v1/pms/promotions/9", R"({"hotel_id":7,"discount_percent":10})");
    requestRow("delete promotion", PMS_CALL(deletePromotion(9)), "DELETE",
               "/api/v1/pms/promotions/9?hotel_id=7");
    requestRow("promo codes", PMS_CALL(promoCodes()), "GET", "/api/v1/pms/promo-codes?hotel_id=7");
    requestRow("create promo code", PMS_CALL(savePromoCode(std::nullopt, {{"code", "HE2026"}})),
               "POST", "/api/v1/pms/promo-codes", R"({"hotel_id":7,"code":"HE2026"})");
    requestRow("update promo code", PMS_CALL(savePromoCode(4, {{"max_uses", 50}})), "PATCH",
               "/api/v1/pms/promo-codes/4", R"({"hotel_id":7,"max_uses":50})");
    requestRow("delete promo code", PMS_CALL(deletePromoCode(4)), "DELETE",
               "/api/v1/pms/promo-codes/4?hotel_id=7");

    // Room type content.
    requestRow("content", PMS_CALL(roomTypeContent(2)), "GET",
               "/api/v1/pms/room-types/2/content?hotel_id=7");
    requestRow("amenities", PMS_CALL(saveRoomTypeAmenities(2, {u"wifi"_s, u"tv"_s})), "PUT",
               "/api/v1/pms/room-types/2/amenities", R"({"hotel_id":7,"amenities":["wifi","tv"]})");
    // Without a caption the member is absent, while is_primary is sent even at its default of
    // false.
    requestRow("add images, no caption", PMS_CALL(addRoomTypeImages(2, {u"https://a.vn/1.jpg"_s})),
               "POST", "/api/v1/pms/room-types/2/images",
               R"({"hotel_id":7,"image_urls":["https://a.vn/1.jpg"],"is_primary":false})");
    // The two adjacent raw literals are joined by the compiler into one body; the split adds no
    // characters.
    requestRow("add images, caption and primary",
               PMS_CALL(addRoomTypeImages(2, {u"https://a.vn/1.jpg"_s}, u"Giường đôi"_s, true)),
               "POST", "/api/v1/pms/room-types/2/images",
               R"({"hotel_id":7,"image_urls":["https://a.vn/1.jpg"],"caption":"Giường đôi",)"
               R"("is_primary":true})");
    // No caption field is expected here, the same as in the next row, which passes nullopt. The
    // form writes the flag as 1 or 0, where the JSON bodies above have true or false.
    requestRow("upload image, empty caption, primary",
               PMS_CALL(uploadRoomTypeImage(2, jpeg, u""_s, u"x.jpg"_s, true)), "POST",
               "/api/v1/pms/room-types/2/images/upload",
               "hotel_id=7; is_primary=1; image@x.jpg:JPEG");
    requestRow("upload image, no caption",
               PMS_CALL(uploadRoomTypeImage(2, jpeg, std::nullopt, u"x.jpg"_s, false)), "POST",
               "/api/v1/pms/room-types/2/images/upload",
               "hotel_id=7; is_primary=0; image@x.jpg:JPEG");
    // A caption that is present goes between hotel_id and is_primary.
    requestRow("upload image, caption",
               PMS_CALL(uploadRoomTypeImage(2, jpeg, u"Ban công"_s, u"x.jpg"_s, false)), "POST",
               "/api/v1/pms/room-types/2/images/upload",
               "hotel_id=7; caption=Ban công; is_primary=0; image@x.jpg:JPEG");
    // An image is addressed by its own id, so the path names no room type.
    requestRow("delete image", PMS_CALL(deleteRoomTypeImage(11)), "DELETE",
               "/api/v1/pms/room-type-images/11?hotel_id=7");
    requestRow("primary image", PMS_CALL(setRoomTypeImagePrimary(11)), "POST",
               "/api/v1/pms/room-type-images/11/primary", R"({"hotel_id":7})");

    // Translations.
    requestRow("translations", PMS_CALL(translations()), "GET",
               "/api/v1/pms/translations?hotel_id=7");
    // The language appears only in the path; the translated groups are merged into the body beside
    // hotel_id.
    requestRow("save translations",
               PMS_CALL(saveTranslations(u"en"_s, {{"facilities", {{"wifi", "Wi-Fi"}}}})), "PATCH",
               "/api/v1/pms/translations/en", R"({"hotel_id":7,"facilities":{"wifi":"Wi-Fi"}})");
    // The slash becomes %2F and the space %20, so the code stays one path segment; unescaped, it
    // would add a segment and name another path. The target is compared raw, so the encoding
    // itself is checked.
    requestRow("save translations, language code encoded as one segment",
               PMS_CALL(saveTranslations(u"zh/Hant x"_s, {})), "PATCH",
               "/api/v1/pms/translations/zh%2FHant%20x", R"({"hotel_id":7})");
    requestRow("translate", PMS_CALL(translateAi(u"en"_s, u"addon_services"_s, true)), "POST",
               "/api/v1/pms/translations/en/translate",
               R"({"hotel_id":7,"type":"addon_services","force":true})");
    // Dots stay as they are and only the slash is escaped: ../ja becomes ..%2Fja, which is one
    // segment and not a step up the path.
    requestRow("translate, language code encoded",
               PMS_CALL(translateAi(u"../ja"_s, u"room_types"_s, false)), "POST",
               "/api/v1/pms/translations/..%2Fja/translate",
               R"({"hotel_id":7,"type":"room_types","force":false})");
}

// The rows hold only the data; checkAnswerRow wraps it with Reply::ok. The text must be valid JSON
// even in the failing rows, since it is parsed before the call is made.
void PmsEngineEndpointsTest::answers_data()
{
    addAnswerColumns();
    // The same text that checkAnswerRow looks for, under a name short enough to keep most rows on
    // one line.
    const QString bad = malformed;

    answerRow("engine", PMS_ANSWER(bookingEngine()), R"({"settings":{}})", uR"({"settings":{}})"_s);
    answerRow("engine, not an object", PMS_ANSWER(bookingEngine()), "[]", bad);
    // Saving the engine hands back whatever the server answers, so null is accepted, while saving
    // the currency below insists on an object.
    answerRow("engine saved as it comes", PMS_ANSWER(saveBookingEngine({})), "null", u"null"_s);
    answerRow("currency, not an object", PMS_ANSWER(bookingCurrency()), R"("VND")", bad);
    answerRow("currency saved, not an object", PMS_ANSWER(saveBookingCurrency({})), "null", bad);
    answerRow("rates fetched", PMS_ANSWER(fetchBookingRates()), R"({"rates":{"USD":25400}})",
              uR"({"rates":{"USD":25400}})"_s);
    answerRow("rates fetched, not an object", PMS_ANSWER(fetchBookingRates()), "[]", bad);
    answerRow("rates saved, not an object", PMS_ANSWER(saveBookingRates({})), "true", bad);
    answerRow("photos, not an object", PMS_ANSWER(bookingPhotos()), "[]", bad);
    // Only the photo member is returned; count is dropped.
    answerRow("photo uploaded", PMS_ANSWER(uploadBookingPhoto(u"a.jpg"_s, jpeg)),
              R"({"photo":{"id":5,"full_url":"https://a.vn/5.jpg"},"count":3})",
              uR"({"id":5,"full_url":"https://a.vn/5.jpg"})"_s);
    // This row and the next two break the answer at different depths: the member is missing, it is
    // a list, or the data around it is a list.
    answerRow("photo uploaded, no photo", PMS_ANSWER(uploadBookingPhoto(u"a.jpg"_s, jpeg)),
              R"({"id":5})", bad);
    answerRow("photo uploaded, photo a list", PMS_ANSWER(uploadBookingPhoto(u"a.jpg"_s, jpeg)),
              R"({"photo":[5]})", bad);
    answerRow("photo uploaded, data a list", PMS_ANSWER(uploadBookingPhoto(u"a.jpg"_s, jpeg)),
              R"([{"photo":{}}])", bad);
    answerRow("room type photos, not an object", PMS_ANSWER(roomTypePhotos(2)), "[]", bad);
    answerRow("promotions, not an object", PMS_ANSWER(promotions()), "[]", bad);
    answerRow("promo codes", PMS_ANSWER(promoCodes()),
              R"({"promo_codes":[{"code":"HE"},{"code":"TET"}]})",
              uR"([{"code":"HE"},{"code":"TET"}])"_s);
    // A missing list is an error here, unlike the missing image_ids further down, which reads as
    // empty.
    answerRow("promo codes absent", PMS_ANSWER(promoCodes()), "{}", bad);
    answerRow("promo codes, data a list", PMS_ANSWER(promoCodes()), R"([{"code":"HE"}])", bad);
    // One entry of the wrong type fails the whole answer; it is not skipped.
    answerRow("promo codes, an entry not an object", PMS_ANSWER(promoCodes()),
              R"({"promo_codes":["HE"]})", bad);
    answerRow("content, not an object", PMS_ANSWER(roomTypeContent(2)), "[]", bad);
    // Ids are converted one by one and none is dropped: 3 stays, "4" becomes 4, null and "x"
    // become 0, and 5.9 is cut to 5.
    answerRow("images added", PMS_ANSWER(addRoomTypeImages(2, {})),
              R"({"image_ids":[3,"4",null,"x",5.9]})", u"[3,4,0,0,5]"_s);
    answerRow("images added, no ids", PMS_ANSWER(addRoomTypeImages(2, {})), "{}", u"[]"_s);
    // Leniency covers the entries and a missing list, but a member that is present and not a list
    // still fails.
    answerRow("images added, ids not a list", PMS_ANSWER(addRoomTypeImages(2, {})),
              R"({"image_ids":3})", bad);
    answerRow("image uploaded, not an object",
              PMS_ANSWER(uploadRoomTypeImage(2, jpeg, std::nullopt, u"x.jpg"_s, false)), "[]", bad);
    answerRow("translations, not an object", PMS_ANSWER(translations()), "[]", bad);
    answerRow("translated", PMS_ANSWER(translateAi(u"en"_s, u"facilities"_s, false)),
              R"({"translated":3,"total":4,"errors":1})",
              uR"({"translated":3,"total":4,"errors":1})"_s);
    // A bare 3 is valid JSON, so it passes the parsing step and the failure comes from the call.
    answerRow("translated, not an object", PMS_ANSWER(translateAi(u"en"_s, u"facilities"_s, false)),
              "3", bad);
}

// Starts a QCoreApplication, which gives the network calls an event loop without needing a
// display.
QTEST_GUILESS_MAIN(PmsEngineEndpointsTest)
#include "pms_engine_endpoints_test.moc"
