/*
 * Checks the PmsRepository calls for hotels, staff, rooms, the service catalogue, notifications,
 * reports and reviews, from the request sent to the result read. It uses the shared request and
 * answer tables and adds two things to them: text forms for three record types, so that their
 * results can be compared as strings, and an answer function that returns a file when the query
 * asks for PDF. The PDF export also has a slot of its own, because the request table drops results
 * and the file's bytes and name need checking.
 */
#include "pms_endpoint_table.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace pmstest;

// Must stay outside the unnamed namespace below: the shown() template in pmstest finds this
// overload through the namespace of its argument's type, and that lookup does not reach into an
// unnamed one. The same holds for the next two overloads.
QString shownText(const PmsRepository::HotelStaff &s)
{
    // Sorted so that the text does not depend on the order in which the set is walked.
    QList<qint64> ids(s.assigned.begin(), s.assigned.end());
    std::sort(ids.begin(), ids.end());
    return pmstest::shownText(ids) + u' ' + pmstest::shownText(s.staff);
}

QString shownText(const PmsRepository::RoomTypesWithRooms &r)
{
    return r.currency + u' ' + pmstest::shownText(r.types);
}

// The three fields are joined by single spaces, so an empty message leaves two spaces in a row, as
// in "0  []".
QString shownText(const PmsRepository::RoomsCreated &r)
{
    return QString::number(r.created) + u' ' + r.message + u' ' + pmstest::shownText(r.skipped);
}

namespace {

// Used both as the body of the file reply and as the bytes expected back in statisticsPdf().
const QByteArray pdf("%PDF-1.4");

// The statistics PDF comes as a file; everything else as the usual envelope.
Reply fileOrEnvelope(const RecordedRequest &r)
{
    // The query alone decides, so the table rows and statisticsPdf() can share this function. The
    // CSV export carries format=csv and falls through to the envelope.
    if (r.queryValue(u"format"_s) == u"pdf")
        return Reply::raw(pdf, "application/pdf")
            .withHeader("Content-Disposition", "attachment; filename=\"thong-ke-10.pdf\"");
    return Reply::ok(anyAnswer());
}

} // namespace

class PmsPropertyEndpointsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    // The function is passed on because the PDF export rows expect a file, not the default
    // envelope.
    void requests() { checkRequestRow(fileOrEnvelope); }
    void answers_data();
    void answers() { checkAnswerRow(); }
    // Has no _data partner, so it runs once and without QFETCH.
    void statisticsPdf();
};

void PmsPropertyEndpointsTest::requests_data()
{
    addRequestColumns();

    // Hotels and their staff: never scoped, whatever hotel is current.
    requestRow("create hotel", PMS_CALL(saveHotel(std::nullopt, {{"name", "Hội An"}})), "POST",
               "/api/v1/pms/hotels", R"({"name":"Hội An"})");
    // The current hotel is 7 here, yet neither the path nor the body may mention it; only the 4
    // passed to the call counts.
    requestRow("update hotel", PMS_CALL(saveHotel(4, {{"star_rating", 4}})), "PATCH",
               "/api/v1/pms/hotels/4", R"({"star_rating":4})");
    // No query at all is expected, unlike the deletes of rooms and services below, which carry
    // hotel_id.
    requestRow("delete hotel", PMS_CALL(deleteHotel(4)), "DELETE", "/api/v1/pms/hotels/4");
    // Making the current hotel the default must still send the request, with an empty object as
    // body.
    requestRow("default hotel while it is current", PMS_CALL(setDefaultHotel(4)), "POST",
               "/api/v1/pms/hotels/4/default", "{}", 4);
    // Having no current hotel changes nothing either: the id comes from the argument.
    requestRow("default hotel, no hotel", PMS_CALL(setDefaultHotel(4)), "POST",
               "/api/v1/pms/hotels/4/default", "{}", 0);
    // The trailing question mark is part of the raw target: the query is empty but its separator
    // is still sent.
    requestRow("staff", PMS_CALL(hotelStaff(7)), "GET", "/api/v1/pms/hotels/7/staff?");
    requestRow("save staff", PMS_CALL(saveHotelStaff(7, {2, 5})), "POST",
               "/api/v1/pms/hotels/7/staff", R"({"staff_ids":[2,5]})");

    // Room types and rooms.
    requestRow("rooms", PMS_CALL(roomTypesWithRooms()), "GET", "/api/v1/pms/rooms?hotel_id=7");
    // As with hotels, nullopt creates with POST and an id updates with PATCH, but from here on
    // hotel_id is put in front of the fields.
    requestRow("create room type", PMS_CALL(saveRoomType(std::nullopt, {{"name", "Deluxe"}})),
               "POST", "/api/v1/pms/room-types", R"({"hotel_id":7,"name":"Deluxe"})");
    requestRow("update room type", PMS_CALL(saveRoomType(3, {{"base_price", 950000.0}})), "PATCH",
               "/api/v1/pms/room-types/3", R"({"hotel_id":7,"base_price":950000.0})");
    requestRow("delete room type", PMS_CALL(deleteRoomType(3)), "DELETE",
               "/api/v1/pms/room-types/3?hotel_id=7");
    // The room numbers travel as one string, exactly as given; the client does not split them into
    // a list.
    requestRow("create rooms",
               PMS_CALL(createRooms({{"room_type_id", 3}, {"room_numbers", "101, 102"}})), "POST",
               "/api/v1/pms/rooms", R"({"hotel_id":7,"room_type_id":3,"room_numbers":"101, 102"})");
    requestRow("update room", PMS_CALL(updateRoom(12, {{"floor", 1}})), "PATCH",
               "/api/v1/pms/rooms/12", R"({"hotel_id":7,"floor":1})");
    requestRow("delete room", PMS_CALL(deleteRoom(12)), "DELETE",
               "/api/v1/pms/rooms/12?hotel_id=7");

    // Service catalogue.
    requestRow("create item", PMS_CALL(saveServiceItem(std::nullopt, {{"name", "Giặt ủi"}})),
               "POST", "/api/v1/pms/service-catalog/items", R"({"hotel_id":7,"name":"Giặt ủi"})");
    requestRow("update item", PMS_CALL(saveServiceItem(6, {{"price", 50000.0}})), "PATCH",
               "/api/v1/pms/service-catalog/items/6", R"({"hotel_id":7,"price":50000.0})");
    requestRow("delete item", PMS_CALL(deleteServiceItem(6)), "DELETE",
               "/api/v1/pms/service-catalog/items/6?hotel_id=7");
    requestRow("create category",
               PMS_CALL(saveServiceCategory(std::nullopt, {{"name", "Minibar"}})), "POST",
               "/api/v1/pms/service-catalog/categories", R"({"hotel_id":7,"name":"Minibar"})");
    requestRow("update category", PMS_CALL(saveServiceCategory(2, {{"sort_order", 1}})), "PATCH",
               "/api/v1/pms/service-catalog/categories/2", R"({"hotel_id":7,"sort_order":1})");
    requestRow("delete category", PMS_CALL(deleteServiceCategory(2)), "DELETE",
               "/api/v1/pms/service-catalog/categories/2?hotel_id=7");

    // Notification settings.
    requestRow("notification settings", PMS_CALL(notificationSettings()), "GET",
               "/api/v1/pms/settings/notifications?hotel_id=7");
    requestRow("save notification settings",
               PMS_CALL(saveNotificationSettings({{"email_new_booking", true}})), "POST",
               "/api/v1/pms/settings/notifications", R"({"hotel_id":7,"email_new_booking":true})");

    // Reports.
    requestRow("revenue", PMS_CALL(reportRevenue(u"2026-10-01"_s, u"2026-10-31"_s)), "GET",
               "/api/v1/pms/reports/revenue?hotel_id=7&from=2026-10-01&to=2026-10-31");
    // Month and year are passed as text and go into the query unchanged.
    requestRow("breakdown", PMS_CALL(reportBreakdown(u"10"_s, u"2026"_s)), "GET",
               "/api/v1/pms/reports/breakdown?hotel_id=7&month=10&year=2026");
    requestRow("statistics", PMS_CALL(reportStatistics(u"2026-10-01"_s, u"2026-10-31"_s)), "GET",
               "/api/v1/pms/reports/statistics?hotel_id=7&from=2026-10-01&to=2026-10-31");
    // Parameter order matters because the target is compared raw: format comes after the hotel and
    // before the dates.
    requestRow("export CSV", PMS_CALL(exportStatisticsCsv(u"2026-10-01"_s, u"2026-10-31"_s)), "GET",
               "/api/v1/pms/reports/export?hotel_id=7&format=csv&from=2026-10-01&to=2026-10-31");
    requestRow("export PDF", PMS_CALL(exportStatisticsPdf(u"2026-10-01"_s, u"2026-10-31"_s)), "GET",
               "/api/v1/pms/reports/export?hotel_id=7&format=pdf&from=2026-10-01&to=2026-10-31");
    // With hotel 0 the query starts at format, with no hotel_id=0. The empty body is spelled out
    // only to reach the hotel parameter after it.
    requestRow("export PDF, no hotel",
               PMS_CALL(exportStatisticsPdf(u"2026-10-01"_s, u"2026-10-31"_s)), "GET",
               "/api/v1/pms/reports/export?format=pdf&from=2026-10-01&to=2026-10-31", "", 0);

    // Reviews.
    requestRow("reviews, no filters", PMS_CALL(reviews({}, {}, 1, 1)), "GET",
               "/api/v1/pms/reviews?hotel_id=7&page=1&log_page=1");
    // Given filters sit between the hotel and the page numbers; in the row above, the ones not
    // given are left out and not sent as empty values.
    requestRow("reviews, filters", PMS_CALL(reviews(u"pending"_s, u"30d"_s, 2, 3)), "GET",
               "/api/v1/pms/reviews?hotel_id=7&status=pending&period=30d&page=2&log_page=3");
    // Each filter is dropped on its own: period is sent although status is missing.
    requestRow("reviews, period only", PMS_CALL(reviews({}, u"7d"_s, 1, 2)), "GET",
               "/api/v1/pms/reviews?hotel_id=7&period=7d&page=1&log_page=2");
    // The review id goes into the path, and the new status into the body beside the hotel.
    requestRow("review status", PMS_CALL(setReviewStatus(8, u"approved"_s)), "POST",
               "/api/v1/pms/reviews/8/status", R"({"hotel_id":7,"status":"approved"})");
    requestRow("reply", PMS_CALL(replyReview(8, u"Cảm ơn quý khách"_s)), "POST",
               "/api/v1/pms/reviews/8/reply", R"({"hotel_id":7,"reply":"Cảm ơn quý khách"})");
    requestRow("resend invite", PMS_CALL(resendReviewInvite(41)), "POST",
               "/api/v1/pms/reviews/invites/41/resend", R"({"hotel_id":7})");
}

// Every row runs against hotel 7 with fixed data, so arguments that only shape the request can be
// left empty, as in the report rows.
void PmsPropertyEndpointsTest::answers_data()
{
    addAnswerColumns();
    const QString bad = malformed;

    answerRow("hotel saved as it comes", PMS_ANSWER(saveHotel(std::nullopt, {})), R"({"id":4})",
              uR"({"id":4})"_s);
    // A missing assigned list reads as nobody assigned, while a missing staff list fails two rows
    // below.
    answerRow("staff, none assigned", PMS_ANSWER(hotelStaff(7)),
              R"({"staff":[{"id":3,"name":"Lan"}]})", uR"([] [{"id":3,"name":"Lan"}])"_s);
    // Four entries give three ids: the second 3 is a duplicate, "5" is read as 5 and "x" becomes
    // 0.
    answerRow("staff, assigned read as a set", PMS_ANSWER(hotelStaff(7)),
              R"({"assigned":[3,"5",3,"x"],"staff":[]})", u"[0,3,5] []"_s);
    answerRow("staff, no staff list", PMS_ANSWER(hotelStaff(7)), R"({"assigned":[3]})", bad);
    // Text is converted inside the list, but a text in place of the list is an error.
    answerRow("staff, assigned not a list", PMS_ANSWER(hotelStaff(7)),
              R"({"assigned":"3","staff":[]})", bad);
    // The shown text is the currency, a space and the list; each room type is passed through with
    // its rooms.
    answerRow("rooms", PMS_ANSWER(roomTypesWithRooms()),
              R"({"currency":"VND","room_types":[{"id":1,"rooms":[]}]})",
              uR"(VND [{"id":1,"rooms":[]}])"_s);
    answerRow("rooms, no room types", PMS_ANSWER(roomTypesWithRooms()), R"({"currency":"VND"})",
              bad);
    answerRow("rooms, a room type not an object", PMS_ANSWER(roomTypesWithRooms()),
              R"({"room_types":[1]})", bad);
    // Creating returns the new id, read from room_type_id. The next row shows that a plain id
    // member is not taken in its place.
    answerRow("room type created", PMS_ANSWER(saveRoomType(std::nullopt, {})),
              R"({"room_type_id":9})", u"9"_s);
    answerRow("room type created, no id", PMS_ANSWER(saveRoomType(std::nullopt, {})), R"({"id":9})",
              bad);
    // An update needs no id in the answer: the 3 that was passed in is returned.
    answerRow("room type updated keeps its id", PMS_ANSWER(saveRoomType(3, {})), "{}", u"3"_s);
    answerRow("rooms created", PMS_ANSWER(createRooms({})),
              R"({"created":2,"message":"Đã tạo 2 phòng","skipped":["101"]})",
              u"2 Đã tạo 2 phòng [101]"_s);
    // Missing members fall back to 0, an empty message and an empty list, hence the two spaces
    // before the brackets.
    answerRow("rooms created, nothing said", PMS_ANSWER(createRooms({})), "{}", u"0  []"_s);
    // Types are converted both ways: "1" is read as the number 1, and the room number 101 becomes
    // text. List entries are shown without quotes.
    answerRow("rooms created, numbers as text", PMS_ANSWER(createRooms({})),
              R"({"created":"1","skipped":[101,"A2"]})", u"1  [101,A2]"_s);
    answerRow("rooms created, skipped not a list", PMS_ANSWER(createRooms({})),
              R"({"skipped":"101"})", bad);
    answerRow("notification settings", PMS_ANSWER(notificationSettings()),
              R"({"settings":{"email_new_booking":1}})", uR"({"email_new_booking":1})"_s);
    // Settings of the wrong type read as an empty object, just like missing ones in the next row,
    // so this call is more lenient than the reports below.
    answerRow("notification settings, a list", PMS_ANSWER(notificationSettings()),
              R"({"settings":[1]})", u"{}"_s);
    answerRow("notification settings, absent", PMS_ANSWER(notificationSettings()), "{}", u"{}"_s);
    answerRow("revenue, not an object", PMS_ANSWER(reportRevenue({}, {})), "[]", bad);
    // The answer null is refused here, although some of the save calls pass their answer through
    // as it comes.
    answerRow("breakdown, not an object", PMS_ANSWER(reportBreakdown({}, {})), "null", bad);
    answerRow("statistics, not an object", PMS_ANSWER(reportStatistics({}, {})), "1", bad);
    answerRow("CSV export", PMS_ANSWER(exportStatisticsCsv({}, {})),
              R"({"filename":"thong-ke.csv","csv":"a;b"})",
              uR"({"filename":"thong-ke.csv","csv":"a;b"})"_s);
    answerRow("CSV export, not an object", PMS_ANSWER(exportStatisticsCsv({}, {})), R"("a,b")",
              bad);
    answerRow("reviews, not an object", PMS_ANSWER(reviews({}, {}, 1, 1)), "[]", bad);
}

void PmsPropertyEndpointsTest::statisticsPdf()
{
    // Declared before the Hotel so that it is destroyed after it; the client inside the Hotel
    // talks to this server's address.
    TestServer server;
    server.setFallback([](const RecordedRequest &r) { return fileOrEnvelope(r); });
    Hotel h(server, 7);
    // Waits for the download to finish; a failed call would throw here, before the comparisons.
    const DownloadedFile file =
        awaitTask(h.repo.exportStatisticsPdf(u"2026-10-01"_s, u"2026-10-31"_s));
    QCOMPARE(file.bytes, pdf);
    // The name comes from the Content-Disposition header, with the quotes around it removed.
    QCOMPARE(file.fileName, u"thong-ke-10.pdf"_s);
}

// This test needs an event loop but no display, so the main function without a GUI is enough. The
// moc include below has to follow the class definition.
QTEST_GUILESS_MAIN(PmsPropertyEndpointsTest)
#include "pms_property_endpoints_test.moc"
