/*
 * Opens the hotel pages over scripted server answers and lists, for each row, the control to press
 * and the method and path of the request expected of it. An opener registers its answers first,
 * then shows the page, and where the control sits deeper it presses a tab or waits for a dialog's
 * field. Row builders cover families that differ in one word, such as branding images and data
 * files. Some rows also carry a step that brings back a control or an input once a write has used
 * it up. Ids in the fixtures return in control names and paths, so they have to change together.
 */
#pragma once

// The one-click writes of the hotel pages in the one-write table.

#include "dialog_rows_pms.h"
#include "write_rows.h"

#include "modules/pms/bookings/booking_detail_page.h"
#include "modules/pms/bookings/bookings_page.h"
#include "modules/pms/channels/channel_manager_page.h"
#include "modules/pms/data/data_control_page.h"
#include "modules/pms/engine/booking_currency_tab.h"
#include "modules/pms/engine/booking_engine_page.h"
#include "modules/pms/engine/promotions_tab.h"
#include "modules/pms/engine/translations_page.h"
#include "modules/pms/frontdesk/no_show_scanner.h"
#include "modules/pms/groups/booking_group_detail_page.h"
#include "modules/pms/hotel_selection.h"
#include "modules/pms/hotels/hotel_staff_page.h"
#include "modules/pms/hotels/hotels_page.h"
#include "modules/pms/notifications/notification_settings_page.h"
#include "modules/pms/pricing/pricing_rules_page.h"
#include "modules/pms/reviews/reviews_page.h"
#include "modules/pms/roomtypes/room_type_content_page.h"
#include "modules/pms/roomtypes/room_types_page.h"
#include "modules/pms/services/service_catalog_page.h"

#include "auth/token_storage.h"
#include "core/base/clock.h"
#include "core/base/event_counter.h"
#include "core/base/key_value_store.h"
#include "core/desktop/file_pick.h"
#include "core/frames/action_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

namespace programtest {

using namespace Qt::StringLiterals;

// The hotel's reviews: one waiting.
inline void openHotelReviews(Program &p)
{
    // The id 7 returns in `rejectButton_7`, `replyField_7`, `replyButton_7` and in the paths below
    // `/reviews/7/`. The status is `pending` because the reject row needs a review that is still
    // undecided.
    loads(p, u"/api/v1/pms/reviews"_s,
          json::object{{"reviews", json::array{json::object{
                                       {"id", 7}, {"status", "pending"}, {"overall_rating", 9}}}},
                       {"total", 1},
                       {"per_page", 20},
                       {"invites", json::array{}}});
    p.showPage(new ReviewsPage(Program::everyRight({u"pms.reviews.manage"_s}),
                               u"admin/pms/reviews"_s, p.repos.pms));
}

// The channel manager: Beds24 in use, Channex configured too, one Channex property on, its
// webhook `registered` or not.
inline void openChannelManagerWith(Program &p, bool registered)
{
    // The property has two ids. Its own `id` 5 is the one that ends the control names and sits in
    // the paths, as in `propertyToggle_5` and `/properties/5/toggle`; the channel's `cx-1` appears
    // in no row.
    loads(
        p, u"/api/v1/pms/channel-manager"_s,
        json::object{{"provider", "beds24"},
                     {"configured", json::object{{"beds24", true}, {"channex", true}}},
                     {"providers", json::object{{"beds24", "Beds24"}, {"channex", "Channex"}}},
                     {"properties", json::array{json::object{{"id", 5},
                                                             {"property_id", "cx-1"},
                                                             {"is_active", 1},
                                                             {"webhook_registered", registered}}}},
                     {"other_mappings", json::object{}}});
    p.showPage(new ChannelManagerPage(Program::everyRight({u"pms.channel.manage"_s}),
                                      u"admin/pms/channel-manager"_s, p.repos.pms, std::nullopt));
}

// Starts with the webhook not registered, which the register row needs; the row that tests a
// webhook calls openChannelManagerWith with true instead. Taking nothing but the program lets a
// row name this function directly as its opener.
inline void openChannelManager(Program &p)
{
    openChannelManagerWith(p, false);
}

// The Beds24 settings opened from the channel manager, its account `connected` or not.
inline void openBeds24Settings(Program &p, bool connected)
{
    // The config answer is registered before the Configure button is pressed, since the press is
    // what opens the dialog that shows it. The last step waits for `beds24ConnectKey`, so a caller
    // can use the dialog's fields right after this returns. The same button is awaited for both
    // values of `connected`, so the dialog has to offer it even when the account is already
    // connected.
    loads(p, u"/api/v1/pms/channel-manager/config"_s,
          json::object{{"beds24", json::object{{"connected", connected}, {"prop_id", "204"}}}});
    openChannelManager(p);
    p.press(u"channelConfigure_beds24"_s);
    pmsAwaitField(p, u"channelConfigDialog"_s, u"beds24ConnectKey"_s);
}

// What a Beds24 connect answers: the account connected.
inline json::object beds24Connected()
{
    // The `config` part has the same shape as the answer openBeds24Settings scripts, with
    // `connected` turned to true and the property id still 204. Both ways of connecting, by invite
    // code and by API key, answer with it, so a change to the config's shape belongs in both
    // places.
    return {{"success", true},
            {"message", "Đã kết nối Beds24."},
            {"config",
             json::object{{"beds24", json::object{{"connected", true}, {"prop_id", "204"}}}}}};
}

// The account's properties, as a fetch of the channel's list answers.
inline json::object channelPropertiesFetched()
{
    // The id `cx-9` differs from the `cx-1` already on the page, so the fetched property is a new
    // one. The Channex and the Beds24 fetch rows share this answer.
    return {{"success", true},
            {"data", json::array{json::object{{"id", "cx-9"}, {"title", "Biển Xanh"}}}}};
}

// The Channex property's room mapping opened from its card.
inline void openChannexMapping(Program &p)
{
    // The mapping's answers are scripted before the page opens. The field awaited at the end,
    // `mapRoomId_4_0`, carries the same room type id 4 as `mappingClear_4` and `mappingAdd_4`, so
    // once it shows, the room type that the clear row works on is on screen.
    scriptRoomMapping(p);
    openChannexInUse(p);
    p.press(u"propertyMap_5"_s);
    pmsAwaitField(p, u"channelMappingDialog"_s, u"mapRoomId_4_0"_s);
}

// A room type emptied by the clear of its mapping offers the clear again once a row is added.
inline void addMappingRow(Program &p)
{
    p.press(u"mappingAdd_4"_s);
}

// A booking group with one booking in it.
inline void openGroupWithBooking(Program &p)
{
    // One fixture serves five rows: check-in, check-out, unlinking, the invoice and the
    // confirmation. The booking's id 9002 is the last part of the unlink path, and the group's id
    // 31 is in all five paths.
    loads(p, u"/api/v1/pms/booking-groups/31"_s,
          json::object{{"group", json::object{{"id", 31}, {"group_name", "Đoàn Vietravel"}}},
                       {"bookings", json::array{json::object{{"id", 9002},
                                                             {"guest_name", "Lê Lan"},
                                                             {"booking_status", "Confirmed"}}}}});
    p.showPage(
        new BookingGroupDetailPage(p.repos.pms, Program::everyRight({u"pms.groups.manage"_s}), 31));
}

// An empty booking group's page, opened with `right`.
inline void openEmptyGroup(Program &p, const QString &right)
{
    // The right is a parameter because the two rows that use an empty group need different ones:
    // `pms.groups.manage` for the automatic room assignment and `pms.groups.delete` for deleting
    // the group.
    loads(p, u"/api/v1/pms/booking-groups/31"_s,
          json::object{{"group", json::object{{"id", 31}, {"group_name", "Đoàn Vietravel"}}},
                       {"bookings", json::array{}}});
    p.showPage(new BookingGroupDetailPage(p.repos.pms, Program::everyRight({right}), 31));
}

// Booking 77's detail page in `status`.
inline void openBookingDetail(Program &p, const char *status)
{
    // The status decides which step of the booking's life a row can take: `Confirmed` for
    // check-in, no show and cancel, `Operational` for check-out, `Cancelled` for restore. The text
    // goes into the answer unchecked, so a misspelt status would surface later, as a button that
    // does not show.
    loads(p, u"/api/v1/pms/bookings/77"_s,
          json::object{
              {"booking",
               json::object{{"id", 77}, {"guest_name", "Lê Lan"}, {"booking_status", status}}},
              {"currency", "VND"}});
    // The id 77 given to the page has to match the path scripted above; with another number the
    // page would ask for a booking this fixture does not answer for.
    p.showPage(
        new BookingDetailPage(p.repos.pms, Program::everyRight({u"pms.bookings.manage"_s}), 77));
}

// The pricing rules page with one rule and one room type.
inline void openPricingRules(Program &p)
{
    // Rule 4 starts active, so the toggle row's answer of `is_active` 0 is a real change, and its
    // id ends `ruleToggle_4` and `ruleDelete_4`. The room type's name matters too: the bulk apply
    // row picks `Superior` by its text, so renaming it here breaks that row.
    loads(p, u"/api/v1/pms/pricing-rules"_s,
          json::object{{"rules", json::array{json::object{{"id", 4},
                                                          {"rule_name", "Hè"},
                                                          {"rule_type", "seasonality"},
                                                          {"adjustment_type", "percentage"},
                                                          {"adjustment_value", 10},
                                                          {"is_active", 1},
                                                          {"conditions", json::object{}}}}},
                       {"room_types", json::array{json::object{{"id", 2}, {"name", "Superior"}}}},
                       {"logs", json::array{}},
                       {"settings", json::object{}}});
    p.showPage(new PricingRulesPage(Program::everyRight({u"pms.pricing_rules.manage"_s}),
                                    u"admin/pms/pricing-rules"_s, p.repos.pms));
}

// The booking engine page on its tab `tab`, with one add-on.
inline void openBookingEngine(Program &p, const QString &tab)
{
    // The facility `wifi` stands in two places under the same key: in `facilities` as switched on,
    // and in the catalogue as an item with a label. The add-on's id 7 returns in the path of the
    // delete row, `/booking-engine/addons/7`.
    loads(
        p, u"/api/v1/pms/booking-engine"_s,
        json::object{
            {"settings", json::object{{"hotel_name", "Biển Ngọc"}}},
            {"facilities", json::object{{"wifi", true}}},
            {"facility_catalog",
             json::array{json::object{
                 {"label", "Chung"},
                 {"items", json::array{json::object{{"key", "wifi"}, {"name", "Wi-Fi"}}}}}}},
            {"addons", json::array{json::object{
                           {"id", 7}, {"name", "Bữa sáng"}, {"price", 150000}, {"is_active", 1}}}},
            {"currency", "VND"}});
    p.showPage(new BookingEnginePage(Program::everyRight({u"pms.booking_engine.manage"_s}),
                                     u"admin/pms/booking-engine"_s, {}, p.repos.pms));
    // Nothing is pressed for `settings`, so the page has to open on that tab by itself. Any other
    // name is joined to the prefix: `addons` presses `tab_addons`, `facilities` presses
    // `tab_facilities`.
    if (tab != u"settings")
        p.press(u"tab_"_s + tab);
}

// The booking engine's currencies: VND with USD and EUR, their rates fetched from an API.
inline json::object engineCurrencyAnswer()
{
    // Used twice over: as what the tab loads and as what its saves and the fetch of rates answer,
    // so the tab shows the same state after a write as before it. Rates count units of the other
    // currency for one VND, the default: 1,000,000 VND times 0.000039 is 39 USD. VND itself has no
    // entry among the rates.
    return json::object{{"default_currency", "VND"},
                        {"supported_currencies", json::array{"VND", "USD", "EUR"}},
                        {"default_language", "vi"},
                        {"supported_languages", json::array{"vi", "en"}},
                        {"all_currencies", json::array{"VND", "USD", "EUR"}},
                        {"all_languages", json::object{{"vi", "Tiếng Việt"}, {"en", "English"}}},
                        {"rates", json::object{{"USD", 0.000039}, {"EUR", 0.000036}}},
                        {"rates_api_available", true}};
}

inline void openEngineCurrency(Program &p)
{
    loads(p, u"/api/v1/pms/booking-engine/currency"_s, engineCurrencyAnswer());
    // The tab is shown on its own, without the booking engine page around it, so there is no tab
    // to press first and the booking engine's main answer need not be scripted.
    p.showPage(new BookingCurrencyTab(p.repos.pms, true));
}

// The translations page: one room type, English and Korean; `pending` (a language code) has one
// thing to translate, the other language nothing.
inline void openEngineTranslationsPending(Program &p, const char *pending)
{
    // Nothing is ever translated in this fixture, so `translated` is fixed at 0. `coverage(1, 0)`
    // means one text still to do, and `coverage(0, 0)` means there is no text of that kind at all.
    const auto coverage = [](qint64 total, qint64 percent) {
        return json::object{{"total", total}, {"translated", 0}, {"percent", percent}};
    };
    // Coverage is keyed by the one language in `pending`; the other has no entry, which is how it
    // comes to have nothing to translate. With `ko`, the counts are 1 room type, 0 facilities and
    // 0 add-ons, so a run over every language comes down to a single request for Korean. Adding a
    // second entry here, or a second nonzero total, could turn one press into several requests and
    // break the rows that expect one.
    loads(
        p, u"/api/v1/pms/translations"_s,
        json::object{{"languages", json::array{json::object{{"code", "en"}, {"name", "English"}},
                                               json::object{{"code", "ko"}, {"name", "한국어"}}}},
                     {"room_types", json::array{json::object{{"id", 3}, {"name", "Deluxe Biển"}}}},
                     {"facilities", json::array{}},
                     {"addons", json::array{}},
                     {"translations", json::object{}},
                     {"coverage",
                      json::object{{pending, json::object{{"room_types", coverage(1, 0)},
                                                          {"facilities", coverage(0, 0)},
                                                          {"addon_services", coverage(0, 0)}}}}}});
    p.showPage(new TranslationsPage(Program::everyRight({u"pms.booking_engine.manage"_s}),
                                    u"admin/pms/booking-engine/translations"_s, p.repos.pms,
                                    std::nullopt));
}

inline void openEngineTranslations(Program &p)
{
    // Korean is the second language of the list, so the rows for a run of every language show that
    // a language with nothing to do, English, is passed over on the way to
    // `/translations/ko/translate`.
    openEngineTranslationsPending(p, "ko");
}

inline void openEngineTranslationsEnglish(Program &p)
{
    // With the first language pending, the editor's own runs have work as well, since the editor
    // shows English room types. The rows on this opener expect `/translations/en/translate`.
    openEngineTranslationsPending(p, "en");
}

// The service catalogue, its reload answering after a while.
inline void loadServiceCatalogue(Program &p)
{
    // The rows that delete item 11 and category 1, and the one that picks the category `Nhà hàng`,
    // take these from serviceCatalogueAnswer, so that answer has to keep them.
    loads(p, u"/api/v1/pms/service-catalog"_s, serviceCatalogueAnswer());
    showServiceCatalogue(p);
}

// The tenant's hotels: one of its own and the platform's default.
inline void openHotels(Program &p)
{
    // Both hotel rows act on hotel 1, which is neither the default nor shared, so it can be made
    // the default and deleted. Hotel 7 is there as the current default, the one that hotel 1 would
    // replace.
    loads(p, u"/api/v1/pms/hotels"_s,
          json::object{{"hotels", json::array{json::object{{"id", 1},
                                                           {"name", "Hương Giang"},
                                                           {"status", 1},
                                                           {"is_default", 0}},
                                              json::object{{"id", 7},
                                                           {"name", "Palora Đà Nẵng"},
                                                           {"is_default", 1},
                                                           {"shared", true}}}}});
    // Static, so that the address handed to TokenStorage stays valid after this function returns,
    // while the page is still open. There is one store for every call, so whatever is written to
    // it is still there the next time the hotels page is opened.
    static MemoryKeyValueStore store;
    // The page is given the selection itself, through `*selection`, so it must outlive this
    // function. It is made on the heap with the window as its parent rather than as a local.
    auto *selection = new HotelSelection(p.repos.pms, TokenStorage(&store), &p.window);
    p.showPage(new HotelsPage(Program::everyRight({u"pms.hotels.manage"_s, u"pms.hotels.delete"_s}),
                              u"admin/pms/hotels"_s, p.repos.pms, *selection));
}

// The hotel's room types: one with no room.
inline void openRoomTypes(Program &p)
{
    // The type has no rooms in its entry, the case in which the delete row can expect a DELETE for
    // `/room-types/2` after a single question.
    loads(p, u"/api/v1/pms/rooms"_s,
          json::object{{"currency", "VND"},
                       {"room_types", json::array{json::object{
                                          {"id", 2}, {"name", "Deluxe Twin"}, {"status", 1}}}}});
    p.showPage(new RoomTypesPage(Program::everyRight({u"pms.room_types.delete"_s}),
                                 u"admin/pms/rooms"_s, p.repos.pms, {}));
}

// A room type's images and amenities: one image that is not the main one.
inline void openRoomContent(Program &p)
{
    // Two ids are in play. The image rows use the image's id 33, as in
    // `/room-type-images/33/primary`, while the amenities row uses the room type's id 12. The
    // image has `is_primary` 0, so making it the main one is still a change to ask for. The
    // amenity `tv` is in the catalogue and among the selected ones, so the amenities tab starts
    // with a choice to save.
    loads(
        p, u"/api/v1/pms/room-types/12/content"_s,
        json::object{
            {"images",
             json::array{json::object{
                 {"id", 33}, {"full_url", ""}, {"caption", "Ban công"}, {"is_primary", 0}}}},
            {"catalog",
             json::object{
                 {"room",
                  json::object{{"label", "Phòng"},
                               {"items", json::object{{"tv", json::object{{"name_vi", "TV"}}}}}}}}},
            {"selected_amenities", json::array{"tv"}}});
    p.showPage(new RoomTypeContentPage(
        p.repos.pms, Program::everyRight({u"pms.room_types.manage"_s}), 12, u"Deluxe"_s, {}));
}

// The booking engine's photos tab: photos 7 and 8 in the gallery, a logo and a cover set.
inline void openEnginePhotos(Program &p)
{
    const auto photo = [](qint64 id, const char *caption) {
        return json::object{{"id", id},
                            {"full_url", ""},
                            {"caption", caption},
                            {"tags", json::array{}},
                            {"room_type_ids", json::array{}}};
    };
    // Each photo has its part: 7 is ticked by choosePhoto for the delete row, and 8 is the tile
    // chosen for a branding image. The branding holds a logo and a cover, and the two rows that
    // remove an image use exactly these. The favicon has no entry, so a removal row for it would
    // find nothing set.
    loads(p, u"/api/v1/pms/booking-engine/photos"_s,
          json::object{
              {"photos", json::array{photo(7, "Hồ bơi"), photo(8, "Sảnh")}},
              {"room_types", json::array{}},
              {"tags", json::array{}},
              {"branding",
               json::object{{"logo", json::object{{"path", "logo.png"}, {"full_url", ""}}},
                            {"cover", json::object{{"path", "cover.jpg"}, {"full_url", ""}}}}}});
    p.showPage(new BookingPhotosTab(p.repos.pms, true));
}

// Ticks photo 7 of the gallery.
inline void choosePhoto(Program &p)
{
    QWidget *card = nullptr;
    QTRY_VERIFY((card = p.shown(u"photoCard_7"_s)));
    // The box is looked up once, as soon as its card shows, and the next check then polls until it
    // is enabled. The null test comes first in that check, so a card without a box fails the test
    // instead of being dereferenced.
    auto *box = card->findChild<QCheckBox *>(u"photoSelect"_s);
    QTRY_VERIFY(box && box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    // Waits until the tick has taken effect on the page, so that the delete button is on screen
    // when this returns and can be pressed straight away.
    QTRY_VERIFY(p.shown(u"deleteSelectedButton"_s));
}

// Once the delete and its reload have answered (the selection emptied), photo 7 again.
inline void choosePhotoAgain(Program &p)
{
    // The wait below covers the runner and the selection together. Clicking while photo 7 still
    // counts as chosen would untick it, and clicking while the delete is under way could have the
    // reload take the new tick away again. The runner is used without a null check, so the tab has
    // to have an ActionRunner among its children.
    auto *tab = p.window.findChild<BookingPhotosTab *>();
    QVERIFY(tab);
    QTRY_VERIFY(!tab->findChild<ActionRunner *>()->busy() && tab->selected().isEmpty());
    choosePhoto(p);
}

// The file dialog answers with one picture.
inline void pickOnePicture(Program &)
{
    // Replaces the program-wide file picker, so no native dialog opens and the answer comes at
    // once. The replacement stays in force after the row that set it, until something assigns the
    // hook again. The lambda captures nothing, so the coroutine depends on no object that could be
    // gone by the time it runs. The file's content is the three letters `png`, not a real image.
    pickLocalFiles = [](PickOptions) -> QCoro::Task<QList<PickedFile>> {
        co_return QList<PickedFile>{{u"anh.png"_s, QByteArray("png")}};
    };
}

inline void openEnginePhotosPicking(Program &p)
{
    // The picker is replaced before the page opens, so a press of an upload button can already
    // rely on it.
    pickOnePicture(p);
    openEnginePhotos(p);
}

// The booking list with booking 501 in `status` (no room, so a check-out is one request).
inline void openBookingList(Program &p, const char *status)
{
    // Dates count from today, so the stay is a current one on whatever day the test runs. Run on
    // 30 January, `day(0)` gives 30 January and `day(2)` gives 1 February, a stay of two nights.
    const auto day = [](int fromToday) {
        return toJson(localToday().addDays(fromToday).toString(Qt::ISODate));
    };
    // The status selects the actions a row can reach: `Confirmed` for check-in, no show and
    // cancel, `Operational` for check-out, `Cancelled` for restore and delete. The id 501 is in
    // the path of each of these rows.
    loads(p, u"/api/v1/pms/bookings"_s,
          json::object{{"bookings", json::array{json::object{{"id", 501},
                                                             {"guest_name", "Lê Lan"},
                                                             {"booking_status", status},
                                                             {"checkin_date", day(0)},
                                                             {"checkout_date", day(2)}}}},
                       {"total", 1},
                       {"page", 1},
                       {"per_page", 25}});
    // The page takes the counter by reference, so it is made on the heap with the window as its
    // parent; a local would be gone as soon as this function returned.
    auto *tick = new EventCounter(&p.window);
    p.showPage(
        new BookingsPage(Program::everyRight({u"pms.bookings.manage"_s, u"pms.bookings.delete"_s}),
                         *tick, p.repos.pms));
}

// Ticks booking 501 in the no-show scanner once its list shows.
inline void tickOverdue(Program &p)
{
    // Serves both as the last step of the scanner row's opener and as the step that prepares the
    // same press again. The box may therefore be found ticked or not, and the test of `isChecked`
    // keeps a second call from unticking it.
    QCheckBox *box = nullptr;
    QTRY_VERIFY((box = p.shown<QCheckBox>(u"noShowTick_501"_s)) && box->isEnabled());
    if (!box->isChecked()) // on the box itself, not its caption
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    // The tick is read back, so a click that missed the box fails here and not later at the mark
    // button.
    QTRY_VERIFY(box->isChecked());
}

// Types `text` into the page's line `name` once it shows.
inline void pmsTypeOnPage(Program &p, const QString &name, const QString &text)
{
    // If the line never shows, the check reports its name and returns from this helper alone; the
    // caller's next lines still run. The text is set in one go and replaces what was there, so
    // calling this twice does not double it.
    QLineEdit *line = nullptr;
    QTRY_VERIFY2((line = p.shown<QLineEdit>(name)), qPrintable(name));
    line->setText(text);
}

// The data page with every kind the server offers, its files saved nowhere.
inline void openDataControl(Program &p)
{
    const auto kind = [](const char *key, const char *label) {
        return json::object{{"key", key}, {"label", label}};
    };
    // The keys end the buttons' names and, in the rows, the paths as well: `rates` belongs to
    // `exportButton_rates`, `templateButton_rates`, `/data/export/rates` and
    // `/data/template/rates`. The four kinds thus stand behind eight of the nine download rows;
    // the ninth, for today's guests, has a button of its own.
    loads(p, u"/api/v1/pms/data"_s,
          json::object{
              {"types", json::array{kind("bookings", "Đặt phòng"), kind("rates", "Giá & tồn phòng"),
                                    kind("room_types", "Loại phòng"), kind("rooms", "Phòng")}},
              {"hotels", json::array{json::object{{"id", 1}, {"name", "Sông Hàn"}}}}});
    p.showPage(
        new DataControlPage(Program::everyRight({u"pms.settings.manage"_s, u"pms.bookings.view"_s}),
                            u"admin/pms/data"_s, p.repos.pms, pmsSavedNowhere));
}

// A file of the data page: `control` reads it from `path` and saves it; nothing reloads.
inline WriteRow dataDownloadRow(const char *name, const QString &control, const QString &path)
{
    // The two falses say that no question is asked and that nothing is loaded again. All these
    // rows share one answer: the CSV text is a header line `id` and one line of data, which agrees
    // with its `count` of 1.
    return {name,    openDataControl,
            control, "GET",
            path,    false,
            false,   json::object{{"filename", "du-lieu.csv"}, {"csv", "id\n1\n"}, {"count", 1}}};
}

// A branding image of `type` (logo, cover, favicon) uploaded from a picked file.
inline WriteRow brandUploadRow(const char *name, const QString &type)
{
    // The type is found in the button's name only: `cover` presses `brandUpload_cover`, while all
    // three types post to the same path. A row therefore tells the cover from the logo by the
    // button it presses, not by the address.
    return {name, openEnginePhotosPicking, u"brandUpload_"_s + type, "POST",
            u"/api/v1/pms/booking-engine/branding"_s};
}

// Whenever the gallery chooser shows, photo 8 is chosen in it, as a click does.
inline void choosePhoto8WhenAsked(Program &p)
{
    // The chooser opens after the row's button is pressed, when the opener has long returned, so a
    // timer has to do the choosing. It belongs to the window and ends with it, which matters
    // because the lambda holds `p` by reference. It is not stopped after the first choice, so a
    // chooser opened by a repeated press is answered too.
    auto *choosing = new QTimer(&p.window);
    QObject::connect(choosing, &QTimer::timeout, &p.window, [&p] {
        // Dialog and tile are both looked up afresh on every tick. If the chooser is open but its
        // photos have not arrived, that tick does nothing and the next one, 20 ms later, tries
        // again.
        if (QDialog *chooser = p.dialog(u"photoChooser"_s))
            if (auto *tile = chooser->findChild<QAbstractButton *>(u"chooserTile_8"_s))
                tile->click();
    });
    choosing->start(20);
}

// A branding image of `type` chosen from the gallery.
inline WriteRow brandGalleryRow(const char *name, const QString &type)
{
    // The opener is the same for every type; `type` goes only into the button's name, as in
    // `brandGallery_logo`. The photo chosen has to exist in the gallery of openEnginePhotos, which
    // is why the two are used together.
    return {name,
            [](Program &p) {
                choosePhoto8WhenAsked(p);
                openEnginePhotos(p);
            },
            u"brandGallery_"_s + type, "POST",
            u"/api/v1/pms/booking-engine/branding/from-gallery"_s};
}

// A branding image of `type` that is set, removed after the question.
inline WriteRow brandRemoveRow(const char *name, const QString &type)
{
    // A removal posts to the same path as a choice from the gallery; the button and the final
    // `true`, for the question asked first, set the two rows apart. It works for the types that
    // openEnginePhotos has set, logo and cover.
    return {name,
            openEnginePhotos,
            u"brandRemove_"_s + type,
            "POST",
            u"/api/v1/pms/booking-engine/branding/from-gallery"_s,
            true};
}

// The rates page on a grid of one day of one room type, 5 rooms kept (for the channels, with
// one).
inline void openRatesDay(Program &p, bool channel)
{
    // Starts from the common rates answer and replaces just the parts these rows depend on: the
    // channel's state and the grid. The assignment to `configured` goes into an existing `channel`
    // object, so ratesAnswer has to supply one.
    json::object answer = ratesAnswer();
    answer["channel"].as_object()["configured"] = channel;
    const QString today = isoDate(localToday());
    // `values` and `stored` have one entry for each header, here one, and both are 5, so the grid
    // opens with nothing pending. Qt counts weekdays from 1 for Monday to 7 for Sunday, and the
    // remainder by 7 makes Sunday 0: a Wednesday stays 3, a Sunday goes from 7 to 0.
    answer["grid"] =
        json::object{{"show_item", "availability"},
                     {"headers", json::array{json::object{{"date", toJson(today)},
                                                          {"day", localToday().day()},
                                                          {"dow", localToday().dayOfWeek() % 7}}}},
                     {"rows", json::array{json::object{{"room_type_id", 1},
                                                       {"rate_plan_id", 10},
                                                       {"name", "Deluxe"},
                                                       {"total_rooms", 6},
                                                       {"values", json::array{5}},
                                                       {"stored", json::array{5}}}}}};
    loads(p, u"/api/v1/pms/rates/grid"_s, answer);
    showRatesPage(p);
}

inline void openRatesOneDay(Program &p)
{
    // A configured channel is the setting for the rows that save single cells and preview the
    // recalculation; the range row passes false.
    openRatesDay(p, true);
}

// Today's cell of that grid set to 7 rooms, pending.
inline void editRatesDay(Program &p)
{
    RatesPage *page = nullptr;
    // Waits for the page to exist and to have finished loading, so that the edit is laid over the
    // grid that was loaded and is not swept away by an answer still on its way.
    QTRY_VERIFY((page = p.window.findChild<RatesPage *>()) && !page->isLoading());
    // The cell is named by date, `rt` 1 and `rp` 10, which have to equal the room type and rate
    // plan of the grid's one row. The grid's stored value is 5, so 7 is a change; writing 5 here
    // would leave nothing to save.
    const QString cell = u"[{\"date\":\"%1\",\"rp\":10,\"rt\":1,\"value\":7}]"_s;
    // The edit goes in through the page's own way of restoring unsaved input, with no cell editor
    // opened. Its result is checked, so a cell that the page refuses fails here and not at the
    // save.
    QVERIFY(page->putBackUnsavedInput(cell.arg(isoDate(localToday()))));
}

// The range's value typed into the bulk bar.
inline void typeRatesRange(Program &p)
{
    QLineEdit *value = nullptr;
    QTRY_VERIFY((value = p.shown<QLineEdit>(u"ratesBulkValue"_s)));
    // Cleared first because this also runs again after a save: keys are added to what the line
    // holds, so a second call without the clear could leave `66` in place of `6`.
    value->clear();
    QTest::keyClicks(value, u"6"_s);
}

// That grid in range mode, the range's value typed; without a channel, whose push would be a
// second write.
inline void openRatesRange(Program &p)
{
    openRatesDay(p, false);
    // The bulk bar's value is typed after the range tab is pressed, since typeRatesRange waits for
    // a line that has to be on screen.
    p.press(u"ratesRangeTab"_s);
    typeRatesRange(p);
}

// Booking 77, checked in, with one charge and no invoice yet.
inline void openBookingWithCharge(Program &p)
{
    // The charge's id 3 ends the path of the delete row, `/bookings/77/charges/3`. Its figures
    // agree with each other: a quantity of 1 at a rate of 50000 makes an amount of 50000. No
    // invoice is mentioned in the answer, so the charge is still open to deletion.
    loads(
        p, u"/api/v1/pms/bookings/77"_s,
        json::object{{"booking",
                      json::object{{"id", 77},
                                   {"guest_name", "Lê Lan"},
                                   {"booking_status", "Operational"},
                                   {"charges", json::array{json::object{{"id", 3},
                                                                        {"description", "Minibar"},
                                                                        {"qty", 1},
                                                                        {"rate", 50000},
                                                                        {"amount", 50000}}}}}},
                     {"currency", "VND"}});
    p.showPage(
        new BookingDetailPage(p.repos.pms, Program::everyRight({u"pms.bookings.manage"_s}), 77));
}

// Fields are filled by position. After the path come whether a question has to be confirmed,
// whether the page loads again after the write, the write's answer, the step that makes the
// control usable once more, and the reason a request stores nothing. A row that needs a later
// field has to spell out those before it, so `false, false, json::object{}, {}` often stands in
// between; leaving one out would shift the rest.
inline std::vector<WriteRow> pmsWriteRows()
{
    return {
        // The header's save is the settings tab's save, shown above every tab's content.
        {"booking engine: save the settings from the header",
         [](Program &p) { openBookingEngine(p, u"settings"_s); }, u"headerSaveButton"_s, "PATCH",
         u"/api/v1/pms/booking-engine"_s},
        brandUploadRow("booking engine photos: upload the cover", u"cover"_s),
        brandUploadRow("booking engine photos: upload the favicon", u"favicon"_s),
        brandRemoveRow("booking engine photos: remove the cover", u"cover"_s),
        brandGalleryRow("booking engine photos: the logo from the gallery", u"logo"_s),
        brandGalleryRow("booking engine photos: the cover from the gallery", u"cover"_s),
        brandGalleryRow("booking engine photos: the favicon from the gallery", u"favicon"_s),
        dataDownloadRow("data control: export the bookings", u"exportButton_bookings"_s,
                        u"/api/v1/pms/data/export/bookings"_s),
        dataDownloadRow("data control: export the rates", u"exportButton_rates"_s,
                        u"/api/v1/pms/data/export/rates"_s),
        dataDownloadRow("data control: export the room types", u"exportButton_room_types"_s,
                        u"/api/v1/pms/data/export/room_types"_s),
        dataDownloadRow("data control: export the rooms", u"exportButton_rooms"_s,
                        u"/api/v1/pms/data/export/rooms"_s),
        dataDownloadRow("data control: the bookings' import template", u"templateButton_bookings"_s,
                        u"/api/v1/pms/data/template/bookings"_s),
        dataDownloadRow("data control: the rates' import template", u"templateButton_rates"_s,
                        u"/api/v1/pms/data/template/rates"_s),
        dataDownloadRow("data control: the room types' import template",
                        u"templateButton_room_types"_s, u"/api/v1/pms/data/template/room_types"_s),
        dataDownloadRow("data control: the rooms' import template", u"templateButton_rooms"_s,
                        u"/api/v1/pms/data/template/rooms"_s),
        dataDownloadRow("data control: today's check-in guests", u"guestsButton"_s,
                        u"/api/v1/pms/data/checkin-guests-today"_s),
        {"hotel reviews: approve",
         [](Program &p) {
             // Repeats the answer of openHotelReviews, which the two rows below use, so a change
             // to the shape of a review belongs in both places.
             loads(p, u"/api/v1/pms/reviews"_s,
                   json::object{
                       {"reviews", json::array{json::object{
                                       {"id", 7}, {"status", "pending"}, {"overall_rating", 9}}}},
                       {"total", 1},
                       {"per_page", 20},
                       {"invites", json::array{}}});
             p.showPage(new ReviewsPage(Program::everyRight({u"pms.reviews.manage"_s}),
                                        u"admin/pms/reviews"_s, p.repos.pms));
         },
         u"approveButton_7"_s, "POST", u"/api/v1/pms/reviews/7/status"_s},
        {"hotel reviews: reject", openHotelReviews, u"rejectButton_7"_s, "POST",
         u"/api/v1/pms/reviews/7/status"_s},
        {"hotel reviews: reply",
         [](Program &p) {
             openHotelReviews(p);
             // The card's box makes its editor when a person first clicks it.
             QWidget *box = nullptr;
             QTRY_VERIFY((box = p.shown(u"replyField_7"_s)));
             // A real click is needed here, because setting text requires the editor, and the
             // editor does not exist until the box has been clicked.
             QTest::mouseClick(box, Qt::LeftButton);
             QPlainTextEdit *field = nullptr;
             // Box and editor go by the same name, so the lookup is repeated with the editor's
             // type. Asking for a QPlainTextEdit before the click would only run into the timeout.
             QTRY_VERIFY((field = p.shown<QPlainTextEdit>(u"replyField_7"_s)));
             field->setPlainText(u"Cảm ơn quý khách."_s);
         },
         u"replyButton_7"_s, "POST", u"/api/v1/pms/reviews/7/reply"_s},
        {"hotel reviews: resend an invite",
         [](Program &p) {
             // The review list is empty, so the invite is the one thing to act on. An invite has
             // no id of its own here; the booking's id 12 ends `resendButton_12` and stands in the
             // path. With `reviewed` false the guest has not answered yet, so sending again makes
             // sense.
             loads(p, u"/api/v1/pms/reviews"_s,
                   json::object{{"reviews", json::array{}},
                                {"total", 0},
                                {"per_page", 20},
                                {"invites", json::array{json::object{{"booking_id", 12},
                                                                     {"guest_name", "Kim"},
                                                                     {"reviewed", false}}}},
                                {"invites_total", 1}});
             p.showPage(new ReviewsPage(Program::everyRight({u"pms.reviews.manage"_s}),
                                        u"admin/pms/reviews"_s, p.repos.pms));
             // The invites are listed under the log tab, so that tab has to be open before the
             // resend button can be pressed.
             p.press(u"reviewsTabLog"_s);
         },
         u"resendButton_12"_s, "POST", u"/api/v1/pms/reviews/invites/12/resend"_s, true},
        // Outside a page stack the page stays after its save.
        {"hotel staff: save the staff",
         [](Program &p) {
             // Person 5 is on the staff list and in `assigned`, so the page opens with a choice
             // already made and the row can save without ticking anyone. The hotel's id 1 in the
             // path has to match the one given to the page below.
             p.server.on("GET", u"/api/v1/pms/hotels/1/staff"_s,
                         Reply::ok(json::object{
                             {"staff", json::array{json::object{
                                           {"id", 5}, {"name", "Lan"}, {"email", "lan@ks.vn"}}}},
                             {"assigned", json::array{5}}}));
             p.showPage(new HotelStaffPage(p.repos.pms, 1, u"Hương Giang"_s));
         },
         u"saveButton"_s, "POST", u"/api/v1/pms/hotels/1/staff"_s, false, false},
        {"booking list: check in", [](Program &p) { openBookingList(p, "Confirmed"); },
         u"checkInAction"_s, "POST", u"/api/v1/pms/bookings/501/status"_s},
        {"booking list: check out",
         [](Program &p) {
             openBookingList(p, "Operational");
             // A lost check-out reads the booking again to decide on its room.
             loads(p, u"/api/v1/pms/bookings/501"_s,
                   json::object{
                       {"booking", json::object{{"id", 501}, {"booking_status", "Operational"}}}});
         },
         u"checkOutAction"_s, "POST", u"/api/v1/pms/bookings/501/status"_s, true},
        {"booking list: no show", [](Program &p) { openBookingList(p, "Confirmed"); },
         u"noShowAction"_s, "POST", u"/api/v1/pms/bookings/501/status"_s, true},
        {"booking list: cancel", [](Program &p) { openBookingList(p, "Confirmed"); },
         u"cancelAction"_s, "POST", u"/api/v1/pms/bookings/501/cancel"_s, true},
        {"booking list: restore", [](Program &p) { openBookingList(p, "Cancelled"); },
         u"restoreAction"_s, "POST", u"/api/v1/pms/bookings/501/status"_s},
        {"booking list: delete", [](Program &p) { openBookingList(p, "Cancelled"); },
         u"deleteAction"_s, "DELETE", u"/api/v1/pms/bookings/501"_s, true},
        {"no-show scanner: mark the ticked bookings",
         [](Program &p) {
             loads(p, u"/api/v1/pms/bookings/overdue"_s,
                   json::object{
                       {"bookings", json::array{json::object{{"id", 501},
                                                             {"guest_name", "Lê Lan"},
                                                             {"booking_status", "Confirmed"}}}}});
             // The scanner is started detached, so this function can go on to tick a booking while
             // the dialog is open; waiting for the scanner to finish would hold everything up
             // until somebody closed it.
             runDetached(ended(showNoShowScanner(&p.window, &p.repos.pms)));
             // Marking works on ticked bookings, so one has to be ticked before the row presses
             // `noShowMark`. The row names the same function again as its repeat step, for a list
             // that has been loaded anew.
             tickOverdue(p);
         },
         u"noShowMark"_s, "POST", u"/api/v1/pms/bookings/batch-no-show"_s, true, true,
         json::object{{"updated", 1}}, tickOverdue},
        {"booking engine photos: delete chosen photos",
         [](Program &p) {
             openEnginePhotos(p);
             // The first tick has no earlier delete to wait for. The repeat step is
             // choosePhotoAgain, which lets the delete and its reload finish before it ticks.
             choosePhoto(p);
         },
         u"deleteSelectedButton"_s, "POST", u"/api/v1/pms/booking-engine/photos/delete"_s, true,
         true, json::object{}, choosePhotoAgain},
        {"booking engine photos: save the order",
         [](Program &p) {
             openEnginePhotos(p);
             // The save button belongs to the arranging of photos, so this is entered here and,
             // through the row's repeat step, once more after a save. No photo is moved, so the
             // save has to be possible with the order as it was loaded.
             p.press(u"arrangeButton"_s);
         },
         u"saveOrderButton"_s, "PUT", u"/api/v1/pms/booking-engine/photos/order"_s, false, true,
         json::object{}, [](Program &p) { p.press(u"arrangeButton"_s); }},
        {"booking engine photos: upload photos", openEnginePhotosPicking, u"uploadPhotosButton"_s,
         "POST", u"/api/v1/pms/booking-engine/photos"_s, false, true,
         json::object{{"photo", json::object{{"id", 9}}}}},
        brandUploadRow("booking engine photos: upload the logo", u"logo"_s),
        brandRemoveRow("booking engine photos: remove the logo", u"logo"_s),
        {"booking group: assign rooms automatically",
         [](Program &p) { openEmptyGroup(p, u"pms.groups.manage"_s); }, u"autoAssignButton"_s,
         "POST", u"/api/v1/pms/booking-groups/31/auto-assign"_s},
        {"booking group: check the group in", openGroupWithBooking, u"checkInButton"_s, "POST",
         u"/api/v1/pms/booking-groups/31/check-in"_s, true},
        {"booking group: check the group out", openGroupWithBooking, u"checkOutButton"_s, "POST",
         u"/api/v1/pms/booking-groups/31/check-out"_s, true},
        {"booking group: unlink a booking", openGroupWithBooking, u"unlinkButton"_s, "DELETE",
         u"/api/v1/pms/booking-groups/31/bookings/9002"_s, true},
        {"booking group: create the invoice", openGroupWithBooking, u"invoiceButton"_s, "POST",
         u"/api/v1/pms/booking-groups/31/invoice"_s, true, true, json::object{{"invoice_id", 12}}},
        {"booking group: send the confirmation", openGroupWithBooking, u"sendConfirmationButton"_s,
         "POST", u"/api/v1/pms/booking-groups/31/send-confirmation"_s, true},
        {"booking detail: restore", [](Program &p) { openBookingDetail(p, "Cancelled"); },
         u"restoreButton"_s, "POST", u"/api/v1/pms/bookings/77/status"_s},
        {"booking detail: check out", [](Program &p) { openBookingDetail(p, "Operational"); },
         u"checkOutButton"_s, "POST", u"/api/v1/pms/bookings/77/status"_s, true},
        {"pricing rules: preview run",
         [](Program &p) {
             // A preview needs neither rules nor room types, so all the lists are empty. It posts
             // to the same `/pricing-rules/run` as the row that forecasts and applies; the preview
             // asks no question first, while applying does.
             loads(p, u"/api/v1/pms/pricing-rules"_s,
                   json::object{{"rules", json::array{}},
                                {"room_types", json::array{}},
                                {"logs", json::array{}},
                                {"settings", json::object{}}});
             p.showPage(new PricingRulesPage(Program::everyRight({u"pms.pricing_rules.manage"_s}),
                                             u"admin/pms/pricing-rules"_s, p.repos.pms));
         },
         u"pricingPreview"_s, "POST", u"/api/v1/pms/pricing-rules/run"_s, false, true,
         json::object{{"message", "Đã tính 30 ngày."}}},
        {"pricing rules: toggle a rule", openPricingRules, u"ruleToggle_4"_s, "POST",
         u"/api/v1/pms/pricing-rules/4/toggle"_s, false, true, json::object{{"is_active", 0}}},
        {"pricing rules: delete a rule", openPricingRules, u"ruleDelete_4"_s, "DELETE",
         u"/api/v1/pms/pricing-rules/4"_s, true},
        {"pricing rules: save the schedule", openPricingRules, u"pricingSaveSchedule"_s, "POST",
         u"/api/v1/pms/pricing-rules/settings"_s},
        {"pricing rules: bulk apply",
         [](Program &p) {
             openPricingRules(p);
             QComboBox *type = nullptr;
             // The room type is picked before the row presses apply. Its text comes from the
             // fixture of openPricingRules, and the poll waits for the box to show before it is
             // used.
             QTRY_VERIFY((type = p.shown<QComboBox>(u"bulkRoomType"_s)));
             chooseText(type, u"bulkRoomType"_s, u"Superior"_s);
         },
         u"bulkApply"_s, "POST", u"/api/v1/pms/pricing-rules/apply"_s, true, true,
         json::object{{"message", "Đã áp dụng 31 ngày."}}},
        {"booking engine: save the settings",
         [](Program &p) { openBookingEngine(p, u"settings"_s); }, u"settingsSaveButton"_s, "PATCH",
         u"/api/v1/pms/booking-engine"_s},
        {"booking engine: save the facilities",
         [](Program &p) { openBookingEngine(p, u"facilities"_s); }, u"facilitiesSaveButton"_s,
         "POST", u"/api/v1/pms/booking-engine/facilities"_s},
        {"booking engine: delete an add-on", [](Program &p) { openBookingEngine(p, u"addons"_s); },
         u"addonDelete"_s, "DELETE", u"/api/v1/pms/booking-engine/addons/7"_s, true},
        // The saves refill the tab from their own answer: no reload.
        {"booking engine: save the currencies", openEngineCurrency, u"currencySave"_s, "PATCH",
         u"/api/v1/pms/booking-engine/currency"_s, false, false, engineCurrencyAnswer()},
        {"booking engine: save the exchange rates", openEngineCurrency, u"ratesSave"_s, "PUT",
         u"/api/v1/pms/booking-engine/exchange-rates"_s, false, false, engineCurrencyAnswer()},
        {"booking engine: fetch the exchange rates", openEngineCurrency, u"ratesFetch"_s, "POST",
         u"/api/v1/pms/booking-engine/exchange-rates/fetch"_s, true, false, engineCurrencyAnswer()},
        {"booking engine: delete a promotion",
         [](Program &p) {
             // Promotion 1 is the only one, so the plain name `promoDelete`, which carries no id,
             // can mean no other. Its id shows up in the path alone.
             loads(p, u"/api/v1/pms/promotions"_s,
                   json::object{{"promotions", json::array{json::object{{"id", 1},
                                                                        {"name", "Hè"},
                                                                        {"promo_type", "basic"},
                                                                        {"discount_percent", 10},
                                                                        {"is_active", 1}}}},
                                {"promo_types", json::array{}},
                                {"room_types", json::array{}},
                                {"rate_plans", json::array{}}});
             // The promo codes come from a path of their own, so they are scripted as well, as an
             // empty list, before the tab is shown.
             loads(p, u"/api/v1/pms/promo-codes"_s, json::object{{"promo_codes", json::array{}}});
             p.showPage(new PromotionsTab(p.repos.pms, true));
         },
         u"promoDelete"_s, "DELETE", u"/api/v1/pms/promotions/1"_s, true},
        {"translations: save",
         [](Program &p) {
             // Korean is the pending language here, yet the row saves to `/translations/en`: the
             // editor opens on English, the first language of the list, and its save does not
             // depend on the coverage.
             openEngineTranslations(p);
             // The 3 in the field's name is the id of the fixture's one room type. The fixture
             // holds no translations, so the typed name is the change that gives the save
             // something to send.
             pmsTypeOnPage(p, u"ed_rt|3|name"_s, u"Sea Deluxe"_s);
         },
         u"saveTranslationsButton"_s, "PATCH", u"/api/v1/pms/translations/en"_s},
        {"translations: AI run", openEngineTranslations, u"aiRun_lang_ko"_s, "POST",
         u"/api/v1/pms/translations/ko/translate"_s, true, true,
         json::object{{"total", 1}, {"translated", 1}}},
        {"service catalogue: add a category",
         [](Program &p) {
             loadServiceCatalogue(p);
             pmsTypeOnPage(p, u"newCategoryName"_s, u"Spa"_s);
         },
         u"addCategoryButton"_s, "POST", u"/api/v1/pms/service-catalog/categories"_s},
        {"service catalogue: add an item",
         [](Program &p) {
             loadServiceCatalogue(p);
             // The category is chosen before the name and price are typed, and all three are in
             // place when the row presses the add button. The text has to be that of a category in
             // the catalogue's answer.
             QComboBox *category = nullptr;
             QTRY_VERIFY((category = p.shown<QComboBox>(u"newItemCategory"_s)));
             chooseText(category, u"newItemCategory"_s, u"Nhà hàng"_s);
             pmsTypeOnPage(p, u"newItemName"_s, u"Giặt ủi"_s);
             // The price is typed the Vietnamese way, with a dot between the thousands: fifty
             // thousand, not fifty.
             pmsTypeOnPage(p, u"newItemPrice"_s, u"50.000"_s);
         },
         u"addItemButton"_s, "POST", u"/api/v1/pms/service-catalog/items"_s},
        {"service catalogue: delete an item", loadServiceCatalogue, u"delete_item_11"_s, "DELETE",
         u"/api/v1/pms/service-catalog/items/11"_s, true},
        {"service catalogue: delete a category", loadServiceCatalogue, u"delete_category_1"_s,
         "DELETE", u"/api/v1/pms/service-catalog/categories/1"_s, true},
        {"room type content: make an image the main one", openRoomContent, u"contentMakeMain"_s,
         "POST", u"/api/v1/pms/room-type-images/33/primary"_s},
        {"room type content: delete an image", openRoomContent, u"contentDelete"_s, "DELETE",
         u"/api/v1/pms/room-type-images/33"_s, true},
        {"room type content: save the amenities",
         [](Program &p) {
             openRoomContent(p);
             QTabWidget *tabs = nullptr;
             // Takes the first tab widget found under the window, waiting until the page has built
             // it. The amenities are the second tab, index 1; putting another tab in front of them
             // would leave the row on the wrong one, where its save button does not show.
             QTRY_VERIFY((tabs = p.window.findChild<QTabWidget *>()));
             tabs->setCurrentIndex(1);
         },
         u"contentSaveAmenities"_s, "PUT", u"/api/v1/pms/room-types/12/amenities"_s, false, false},
        {"hotels: make a hotel the default", openHotels, u"setDefaultButton_1"_s, "POST",
         u"/api/v1/pms/hotels/1/default"_s},
        {"hotels: delete a hotel", openHotels, u"deleteHotelButton_1"_s, "DELETE",
         u"/api/v1/pms/hotels/1"_s, true},
        {"room types: delete a room type", openRoomTypes, u"typeDeleteButton_2"_s, "DELETE",
         u"/api/v1/pms/room-types/2"_s, true},
        {"rates: push to the channels",
         [](Program &p) {
             loads(p, u"/api/v1/pms/rates/grid"_s, ratesAnswer());
             showRatesPage(p);
         },
         u"ratesPush"_s, "POST", u"/api/v1/pms/rates/push"_s, true, true,
         json::object{{"message", "Đã đẩy."}}},
        {"rates: delete a rate plan",
         [](Program &p) {
             // Plan 11 is added to those of the common answer, which stay as they are. It applies
             // to room type 1 but is the primary plan of none, so deleting it takes no room type's
             // main plan away. Its id ends both `planDelete_11` and the path.
             json::object answer = ratesAnswer();
             answer["plans"].as_array().push_back(
                 json::object{{"id", 11},
                              {"name", "Giá cuối tuần"},
                              {"base_rate", 1800000},
                              {"is_active", 1},
                              {"room_type_ids", json::array{1}},
                              {"primary_room_type_ids", json::array{}}});
             loads(p, u"/api/v1/pms/rates/grid"_s, answer);
             showRatesPage(p);
         },
         u"planDelete_11"_s, "DELETE", u"/api/v1/pms/rate-plans/11"_s, true},
        {"data control: save the API settings",
         [](Program &p) {
             // Only the API settings matter here, so the answer offers no kinds of data and the
             // page gets no function for saving files. The download rows use openDataControl,
             // which supplies both.
             loads(p, u"/api/v1/pms/data"_s, json::object{{"hotels", json::array{}}});
             p.showPage(new DataControlPage(Program::everyRight({u"pms.settings.manage"_s}),
                                            u"admin/pms/data"_s, p.repos.pms));
         },
         u"saveApiButton"_s, "PATCH", u"/api/v1/pms/data/api-settings"_s},
        {"notification settings: save",
         [](Program &p) {
             // The settings are an empty object, so the page has to build its form without any
             // stored value, and the row saves it unchanged.
             p.server.on("GET", u"/api/v1/pms/settings/notifications"_s,
                         Reply::ok(json::object{{"settings", json::object{}}}));
             p.showPage(
                 new NotificationSettingsPage(Program::everyRight({u"pms.settings.manage"_s}),
                                              u"admin/pms/notifications"_s, p.repos.pms));
         },
         u"notifSave"_s, "POST", u"/api/v1/pms/settings/notifications"_s, false, false},
        {"channel manager: test a connection",
         openChannelManager,
         u"channelTest_beds24"_s,
         "POST",
         u"/api/v1/pms/channel-manager/test-connection"_s,
         false,
         false,
         json::object{{"success", true}},
         {},
         "a test of the connection stores nothing"},
        {"channel manager: register a property's webhook", openChannelManager,
         u"propertyWebhook_5"_s, "POST", u"/api/v1/pms/channel-manager/properties/5/webhook"_s,
         false, true, json::object{{"success", true}}},
        {"channel manager: test a property's webhook",
         [](Program &p) { openChannelManagerWith(p, true); },
         u"propertyWebhookTest_5"_s,
         "POST",
         u"/api/v1/pms/channel-manager/properties/5/webhook-test"_s,
         false,
         false,
         json::object{{"success", true}},
         {},
         "a test of the webhook stores nothing"},
        {"channel manager: use another channel", openChannelManager, u"channelSelect_channex"_s,
         "PATCH", u"/api/v1/pms/channel-manager/provider"_s, true},
        {"channel manager: switch a property off", openChannelManager, u"propertyToggle_5"_s,
         "POST", u"/api/v1/pms/channel-manager/properties/5/toggle"_s, true},
        {"channel manager: remove a property", openChannelManager, u"propertyRemove_5"_s, "DELETE",
         u"/api/v1/pms/channel-manager/properties/5"_s, true},
        {"channel manager: sync now",
         [](Program &p) {
             // Only Beds24 is configured and there are no properties, so the page has a single
             // channel to sync. The answer is written out here because openChannelManager would
             // bring Channex and its property along.
             loads(p, u"/api/v1/pms/channel-manager"_s,
                   json::object{{"provider", "beds24"},
                                {"configured", json::object{{"beds24", true}}},
                                {"providers", json::object{{"beds24", "Beds24"}}},
                                {"properties", json::array{}},
                                {"other_mappings", json::object{}}});
             p.showPage(new ChannelManagerPage(Program::everyRight({u"pms.channel.manage"_s}),
                                               u"admin/pms/channel-manager"_s, p.repos.pms,
                                               std::nullopt));
         },
         u"channelSync_beds24"_s, "POST", u"/api/v1/pms/channel-manager/sync-now"_s, true, true,
         json::object{{"success", true}, {"message", "Đã đồng bộ."}}},
        // The other AI runs: each queues the one job its fixture has pending. The editor's runs
        // cover the language and type it shows, English room types.
        {"translations: AI run of every language", openEngineTranslations, u"aiRun_all"_s, "POST",
         u"/api/v1/pms/translations/ko/translate"_s, true, true,
         json::object{{"total", 1}, {"translated", 1}}},
        {"translations: translate every language again", openEngineTranslations, u"aiForce_all"_s,
         "POST", u"/api/v1/pms/translations/ko/translate"_s, true, true,
         json::object{{"total", 1}, {"translated", 1}}},
        {"translations: translate a language again", openEngineTranslations, u"aiForce_lang_ko"_s,
         "POST", u"/api/v1/pms/translations/ko/translate"_s, true, true,
         json::object{{"total", 1}, {"translated", 1}}},
        {"translations: AI run of the first language", openEngineTranslationsEnglish,
         u"aiRun_lang_en"_s, "POST", u"/api/v1/pms/translations/en/translate"_s, true, true,
         json::object{{"total", 1}, {"translated", 1}}},
        {"translations: translate the first language again", openEngineTranslationsEnglish,
         u"aiForce_lang_en"_s, "POST", u"/api/v1/pms/translations/en/translate"_s, true, true,
         json::object{{"total", 1}, {"translated", 1}}},
        {"translations: AI run of the editor's texts", openEngineTranslationsEnglish,
         u"aiRun_editor"_s, "POST", u"/api/v1/pms/translations/en/translate"_s, true, true,
         json::object{{"total", 1}, {"translated", 1}}},
        {"translations: translate the editor's texts again", openEngineTranslationsEnglish,
         u"aiForce_editor"_s, "POST", u"/api/v1/pms/translations/en/translate"_s, true, true,
         json::object{{"total", 1}, {"translated", 1}}},
        {"pricing rules: forecast and apply", openPricingRules, u"pricingPush"_s, "POST",
         u"/api/v1/pms/pricing-rules/run"_s, true, true,
         json::object{{"message", "Đã ghi giá 30 ngày."}}},
        {"rates: save the changes",
         [](Program &p) {
             openRatesOneDay(p);
             // The save needs a pending cell. The grid is loaded again from the same fixture after
             // the save, with 5 still stored, so the row repeats this edit to have 7 pending once
             // more.
             editRatesDay(p);
         },
         u"ratesSave"_s, "POST", u"/api/v1/pms/rates/grid"_s, false, true,
         json::object{{"saved", 1}}, editRatesDay},
        {"rates: apply the range and save", openRatesRange, u"ratesApplySave"_s, "POST",
         u"/api/v1/pms/rates/grid"_s, false, true, json::object{{"saved", 1}}, typeRatesRange},
        // The preview of the month loads nothing; its edits come from its own answer.
        {"rates: preview the recalculated availability",
         openRatesOneDay,
         u"ratesRecalc"_s,
         "POST",
         u"/api/v1/pms/rates/recalculate"_s,
         false,
         false,
         json::object{{"calculated", json::array{}}},
         {},
         "a preview of the recalculation stores nothing"},
        {"booking detail: delete a charge", openBookingWithCharge, u"deleteCharge"_s, "DELETE",
         u"/api/v1/pms/bookings/77/charges/3"_s, true},
        // Its delete closes a pushed page; shown as the first page here, it stays.
        {"booking detail: check in", [](Program &p) { openBookingDetail(p, "Confirmed"); },
         u"checkInButton"_s, "POST", u"/api/v1/pms/bookings/77/status"_s},
        {"booking detail: no show", [](Program &p) { openBookingDetail(p, "Confirmed"); },
         u"noShowButton"_s, "POST", u"/api/v1/pms/bookings/77/status"_s, true},
        {"booking detail: cancel", [](Program &p) { openBookingDetail(p, "Confirmed"); },
         u"cancelButton"_s, "POST", u"/api/v1/pms/bookings/77/cancel"_s, true},
        {"booking group: delete", [](Program &p) { openEmptyGroup(p, u"pms.groups.delete"_s); },
         u"deleteButton"_s, "DELETE", u"/api/v1/pms/booking-groups/31"_s, true, false},
        // The downloads of a record's papers: each read goes once, saved nowhere here.
        {"booking detail: registration card", openBookingDetailSavingNowhere, u"regCardButton"_s,
         "GET", u"/api/v1/pms/bookings/77/registration-card"_s, false, false},
        {"booking group: rooming list (CSV)", openGroupSavingNowhere, u"roomingCsvButton"_s, "GET",
         u"/api/v1/pms/booking-groups/31/rooming-list"_s, false, false,
         json::object{{"filename", "rooming.csv"}, {"csv", "phong,khach\n101,Lê Lan\n"}}},
        {"booking group: rooming list (PDF)", openGroupSavingNowhere, u"roomingPdfButton"_s, "GET",
         u"/api/v1/pms/booking-groups/31/rooming-list"_s, false, false},
        // The channel manager with Channex in use and Beds24 configured beside it.
        {"channel manager: use the other configured channel", openChannexInUse,
         u"channelSelect_beds24"_s, "PATCH", u"/api/v1/pms/channel-manager/provider"_s, true},
        {"channel manager: stop using the channel", openChannexInUse, u"channelStop"_s, "PATCH",
         u"/api/v1/pms/channel-manager/provider"_s, true},
        {"channel manager: sync the channel in use", openChannexInUse, u"channelSync_channex"_s,
         "POST", u"/api/v1/pms/channel-manager/sync-now"_s, true, true,
         json::object{{"success", true}, {"message", "Đã đồng bộ."}}},
        {"channel manager: test the connection of the channel in use",
         openChannexInUse,
         u"channelTest_channex"_s,
         "POST",
         u"/api/v1/pms/channel-manager/test-connection"_s,
         false,
         false,
         json::object{{"success", true}},
         {},
         "a test of the connection stores nothing"},
        // Inside the channel manager's setup dialogs.
        {"channel manager: fetch the Channex properties to add",
         [](Program &p) {
             // The dialog is opened by a press on the page, and its fetch button awaited, before
             // the row itself presses that button. The fetch only lists what could be added, so no
             // property is added by this row.
             openChannelManager(p);
             p.press(u"channelAddProperty"_s);
             pmsAwaitField(p, u"channelAddPropertyDialog"_s, u"addPropertyFetch"_s);
         },
         u"addPropertyFetch"_s,
         "POST",
         u"/api/v1/pms/channel-manager/fetch-properties"_s,
         false,
         false,
         channelPropertiesFetched(),
         {},
         "a fetch of the account's properties stores nothing"},
        {"channel manager: connect Beds24 by invite code",
         [](Program &p) {
             openBeds24Settings(p, false);
             // The line is used without a wait because openBeds24Settings has already waited for a
             // control of the same dialog. Calling this on a dialog still being built would
             // dereference a null pointer.
             p.shown<QLineEdit>(u"beds24InviteCode"_s)->setText(u"INV-7781"_s);
         },
         u"beds24ConnectInvite"_s,
         "POST",
         u"/api/v1/pms/channel-manager/beds24/connect"_s,
         false,
         false,
         beds24Connected(),
         {},
         nullptr,
         {u"/api/v1/pms/channel-manager/config"_s}},
        {"channel manager: connect Beds24 by API key",
         [](Program &p) {
             openBeds24Settings(p, false);
             // Connecting by key posts to the same path as connecting by invite code. What sets
             // the rows apart is the line that is filled in and the button pressed, so each fills
             // only its own line.
             p.shown<QLineEdit>(u"beds24ApiKey"_s)->setText(u"key-204"_s);
         },
         u"beds24ConnectKey"_s,
         "POST",
         u"/api/v1/pms/channel-manager/beds24/connect"_s,
         false,
         false,
         beds24Connected(),
         {},
         nullptr,
         {u"/api/v1/pms/channel-manager/config"_s}},
        {"channel manager: disconnect Beds24",
         [](Program &p) { openBeds24Settings(p, true); },
         u"beds24Disconnect"_s,
         "POST",
         u"/api/v1/pms/channel-manager/beds24/disconnect"_s,
         true,
         true,
         json::object{},
         {},
         nullptr,
         {u"/api/v1/pms/channel-manager/config"_s}},
        {"channel manager: fetch the Beds24 properties",
         [](Program &p) { openBeds24Settings(p, true); },
         u"beds24FetchProperties"_s,
         "POST",
         u"/api/v1/pms/channel-manager/fetch-properties"_s,
         false,
         false,
         channelPropertiesFetched(),
         {},
         "a fetch of the account's properties stores nothing"},
        // The clear takes the room type's rows away with its button, which a new row brings back.
        {"room mapping: clear a room type",
         openChannexMapping,
         u"mappingClear_4"_s,
         "DELETE",
         u"/api/v1/pms/channel-manager/mapping"_s,
         true,
         false,
         json::object{},
         addMappingRow,
         nullptr,
         {u"/api/v1/pms/channel-manager/mapping"_s}},
        // Beds24 has no rate plans to fetch after the rooms.
        {"room mapping: fetch the channel's rooms",
         [](Program &p) {
             // The config answer, with its property id `B-1`, is scripted before anything is
             // pressed. Here the mapping is opened from the channel's own button,
             // `channelMap_beds24`, and not from a property's card as in openChannexMapping,
             // although Channex is the channel in use.
             p.server.on("GET", u"/api/v1/pms/channel-manager/config"_s,
                         Reply::ok(json::object{{"beds24", json::object{{"prop_id", "B-1"}}}}));
             scriptRoomMapping(p);
             openChannexInUse(p);
             p.press(u"channelMap_beds24"_s);
             // Waits for the fetch button inside the mapping dialog, so the row does not press
             // before the dialog has been filled.
             pmsAwaitField(p, u"channelMappingDialog"_s, u"mappingFetch"_s);
         },
         u"mappingFetch"_s,
         "POST",
         u"/api/v1/pms/channel-manager/fetch-room-types"_s,
         false,
         false,
         json::object{{"success", true},
                      {"data", json::array{json::object{{"id", "r1"}, {"name", "Deluxe"}}}}},
         {},
         "a fetch of the channel's rooms stores nothing"},
    };
}

} // namespace programtest
