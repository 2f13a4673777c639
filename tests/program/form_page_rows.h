#pragma once

// The full-window form table (every_form_page_test): every form the program pushes over the
// window as a page, opened from its page as a person opens it. A new full-window form joins with
// one row here.

#include "write_rows_pms.h"

#include "core/frames/form_page.h"
#include "support/fixture_store.h"
#include "support/type_keys.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <vector>

namespace programtest {

using namespace Qt::StringLiterals;

struct FormPageRow {
    const char *name;
    // The class of the form page, as the coverage test names it ("page:<class>").
    QString page;
    // Scripts what the page and the form load, shows the page and opens the form from it.
    std::function<void(Program &)> open;
    // Changes what a person changes in the form.
    std::function<void(QWidget *form)> fill;
    QString save;
    QByteArray method;
    QString path;
    json::object answer = {};
    // An edit's form stays after a save that may have been done; a create's closes.
    bool edits = false;
};

// Types `text` into the field `name` of the form (a line or a multi-line field).
inline void typeInForm(QWidget *form, const QString &name, const QString &text)
{
    QWidget *field = nullptr;
    QTRY_VERIFY2((field = form->findChild<QWidget *>(name)) && field->isVisible(),
                 qPrintable(name));
    field->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    typeKeys(field, text);
}

// What the demo answers for every load no script answers: a form reading a whole record.
inline void demoAnswersTheRest(Program &p)
{
    static const FixtureStore store(FixtureStore::demoFixturesDir());
    p.server.setFallback([](const RecordedRequest &r) { return store.answer(r); });
    p.server.expectUnscripted();
}

// The hotels page of openHotels, for someone who may also add a hotel.
inline void openHotelsToAdd(Program &p)
{
    loads(
        p, u"/api/v1/pms/hotels"_s,
        json::object{{"hotels",
                      json::array{json::object{
                          {"id", 1}, {"name", "Hương Giang"}, {"status", 1}, {"is_default", 0}}}}});
    static MemoryKeyValueStore store;
    auto *selection = new HotelSelection(p.repos.pms, TokenStorage(&store), &p.window);
    p.showPage(new HotelsPage(Program::everyRight({u"pms.hotels.create"_s, u"pms.hotels.manage"_s}),
                              u"admin/pms/hotels"_s, p.repos.pms, *selection));
}

// The room types page of openRoomTypes, for someone who may add room types and rooms.
inline void openRoomTypesToAdd(Program &p)
{
    loads(p, u"/api/v1/pms/rooms"_s,
          json::object{{"currency", "VND"},
                       {"room_types", json::array{json::object{
                                          {"id", 2}, {"name", "Deluxe Twin"}, {"status", 1}}}}});
    p.showPage(
        new RoomTypesPage(Program::everyRight({u"pms.room_types.create"_s, u"pms.rooms.create"_s}),
                          u"admin/pms/rooms"_s, p.repos.pms, {}));
}

inline std::vector<FormPageRow> formPageRows()
{
    return {
        {"hotel form: add", u"HotelFormPage"_s,
         [](Program &p) {
             openHotelsToAdd(p);
             p.press(u"addHotelButton"_s);
         },
         [](QWidget *form) {
             typeInForm(form, u"hotelCode"_s, u"HG"_s);
             typeInForm(form, u"hotelName"_s, u"Hương Giang"_s);
         },
         u"saveButton"_s, "POST", u"/api/v1/pms/hotels"_s},
        {"hotel staff: save",
         u"HotelStaffPage"_s,
         [](Program &p) {
             p.server.on(
                 "GET", u"/api/v1/pms/hotels/1/staff"_s,
                 Reply::ok(json::object{
                     {"staff",
                      json::array{json::object{{"id", 5}, {"name", "Lan"}, {"email", "lan@ks.vn"}},
                                  json::object{{"id", 6}, {"name", "Minh"}}}},
                     {"assigned", json::array{5}}}));
             openHotelsToAdd(p);
             p.press(u"staffButton_1"_s);
         },
         [](QWidget *form) {
             QCheckBox *box = nullptr;
             QTRY_VERIFY((box = form->findChild<QCheckBox *>(u"staffAllowed_6"_s)) &&
                         box->isVisible());
             QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
             QTRY_VERIFY(box->isChecked());
         },
         u"saveButton"_s,
         "POST",
         u"/api/v1/pms/hotels/1/staff"_s,
         {},
         true},
        {"room type form: add",
         u"RoomTypeFormPage"_s,
         [](Program &p) {
             openRoomTypesToAdd(p);
             p.press(u"addRoomTypeButton"_s);
         },
         [](QWidget *form) { typeInForm(form, u"typeName"_s, u"Suite"_s); },
         u"saveButton"_s,
         "POST",
         u"/api/v1/pms/room-types"_s,
         {{"room_type_id", 41}}},
        {"room form: add rooms",
         u"RoomFormPage"_s,
         [](Program &p) {
             openRoomTypesToAdd(p);
             QWidget *header = nullptr;
             QTRY_VERIFY((header = p.shown(u"typeHeader_2"_s)));
             QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(8, 8)); // unfolds its rooms
             p.press(u"addRoomButton_2"_s);
         },
         [](QWidget *form) { typeInForm(form, u"roomNumbers"_s, u"101, 102"_s); },
         u"saveButton"_s,
         "POST",
         u"/api/v1/pms/rooms"_s,
         {{"created", 2}, {"message", "Đã tạo 2 phòng."}}},
        {"pricing rule form: add",
         u"PricingRuleFormPage"_s,
         [](Program &p) {
             openPricingRules(p);
             p.press(u"pricingCreate"_s);
         },
         [](QWidget *form) {
             typeInForm(form, u"ruleName"_s, u"Tết"_s);
             typeInForm(form, u"ruleValue"_s, u"15"_s);
         },
         u"ruleSave"_s,
         "POST",
         u"/api/v1/pms/pricing-rules"_s,
         {{"id", 41}}},
        {"booking form: edit",
         u"BookingFormPage"_s,
         [](Program &p) {
             demoAnswersTheRest(p);
             // The booking the list shows, as the demo holds its first one.
             p.server.on("GET", u"/api/v1/pms/bookings/501"_s,
                         FixtureStore::replyFromFile(FixtureStore::demoFixturesDir() +
                                                     u"/GET/api/v1/pms/bookings/8806.json"_s));
             openBookingList(p, "Confirmed");
             p.press(u"editAction"_s);
         },
         [](QWidget *form) { typeInForm(form, u"notes"_s, u"Khách đến muộn"_s); },
         u"saveButton"_s,
         "PATCH",
         u"/api/v1/pms/bookings/501"_s,
         {},
         true},
    };
}

} // namespace programtest
