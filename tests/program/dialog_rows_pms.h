/*
 * Builds the table rows for the hotel dialogs. A row pairs an opener, which brings one dialog up,
 * with a step that makes a change in it, and names the request that belongs to that dialog.
 * Openers script the server's answers first and then show a page and press its button, or put the
 * dialog straight over the program's window. The ids in those answers come back in widget names
 * and request paths, so they have to change together: plan 10 is behind planEdit_10 and
 * /rate-plans/10. File savers and pickers are coroutines with fixed results, so no row depends on
 * files on disk.
 */
#pragma once

// The hotel dialogs in the dialog table.

#include "dialog_rows.h"

#include "core/frames/saving_dialog.h"
#include "modules/pms/bookings/booking_detail_charge_dialog.h"
#include "modules/pms/bookings/booking_detail_invoice_dialog.h"
#include "modules/pms/bookings/booking_detail_page.h"
#include "modules/pms/calendar/calendar_transfer_dialog.h"
#include "modules/pms/channels/channel_manager_page.h"
#include "modules/pms/channels/channel_setup.h"
#include "modules/pms/data/data_control_page.h"
#include "modules/pms/engine/booking_engine_page.h"
#include "modules/pms/engine/booking_photos_tab.h"
#include "modules/pms/engine/promotions_tab.h"
#include "modules/pms/frontdesk/immigration_export.h"
#include "modules/pms/frontdesk/no_show_scanner.h"
#include "modules/pms/groups/booking_group_agency_picker.h"
#include "modules/pms/groups/booking_group_detail_page.h"
#include "modules/pms/rates/rates_page.h"
#include "modules/pms/roomtypes/room_type_content_page.h"
#include "modules/pms/services/service_catalog_page.h"

#include <QCheckBox>
#include <QTimer>

namespace programtest {

using namespace Qt::StringLiterals;

// A booking group's detail page, loaded with two room types, its dates and a booking of no
// group.
inline void openGroup(Program &p)
{
    // The answer is scripted before the page is shown, so that it is there for the page's first
    // load. Room type 4 is the one the pricing row edits as rate_4, and booking 9100 is the one
    // the link row reaches as linkable_9100.
    p.server.on(
        "GET", u"/api/v1/pms/booking-groups/31"_s,
        Reply::ok(json::object{
            {"group", json::object{{"id", 31},
                                   {"group_name", "Đoàn Vietravel"},
                                   {"arrival_date", "2026-12-30"},
                                   {"departure_date", "2027-01-02"}}},
            {"bookings", json::array{}},
            {"room_types", json::array{json::object{{"id", 4}, {"name", "Deluxe"}}}},
            {"linkable", json::array{json::object{{"id", 9100}, {"guest_name", "Lê Lan"}},
                                     json::object{{"id", 9101}, {"guest_name", "Vũ Hà"}}}}}));
    // The 31 given to the page has to match the 31 in the scripted path and in the paths of the
    // rows that use this helper.
    p.showPage(
        new BookingGroupDetailPage(p.repos.pms, Program::everyRight({u"pms.groups.manage"_s}), 31));
}

// A download's file save that writes nothing and says where it would have gone.
inline QCoro::Task<QString> savedBytesNowhere(QString name, QByteArray)
{
    // Nothing here suspends, so the task ends with its result at once. The name is taken by value
    // and lives in the coroutine's own frame. A name of "khach.csv" gives "/tmp/khach.csv", and
    // the bytes are dropped.
    co_return u"/tmp/"_s + name;
}

// The same for a save that hands over text: the content is a QString here and a QByteArray above,
// so the two cannot be swapped where a page takes both.
inline QCoro::Task<QString> savedTextNowhere(QString name, QString)
{
    co_return u"/tmp/"_s + name;
}

// Booking 77's detail page, confirmed, its papers saved nowhere.
inline void openBookingDetailSavingNowhere(Program &p)
{
    // Booking 77 stands both in this path and in the page's constructor below; if they differ, the
    // page asks for a booking that has no answer here.
    p.server.on("GET", u"/api/v1/pms/bookings/77"_s,
                Reply::ok(json::object{{"booking", json::object{{"id", 77},
                                                                {"guest_name", "Lê Lan"},
                                                                {"booking_status", "Confirmed"}}},
                                       {"currency", "VND"}}));
    p.showPage(new BookingDetailPage(p.repos.pms, Program::everyRight({u"pms.bookings.manage"_s}),
                                     77, savedBytesNowhere));
}

// Booking group 31's detail page, its rooming lists saved nowhere.
inline void openGroupSavingNowhere(Program &p)
{
    // This answer is smaller than the one in openGroup: it has no dates, room types or linkable
    // bookings, so rows that need those have to open the group the other way.
    p.server.on("GET", u"/api/v1/pms/booking-groups/31"_s,
                Reply::ok(json::object{
                    {"group", json::object{{"id", 31}, {"group_name", "Đoàn Vietravel"}}},
                    {"bookings", json::array{}}}));
    // The page takes two savers, the one for text first and the one for bytes after it.
    p.showPage(new BookingGroupDetailPage(p.repos.pms,
                                          Program::everyRight({u"pms.groups.manage"_s}), 31,
                                          savedTextNowhere, savedBytesNowhere));
}

// The room mapping of a channel: Deluxe mapped to "r1" under the standard rate.
inline void scriptRoomMapping(Program &p)
{
    // The row ties three ids together: room type 4 and rate plan 1 have to appear in the lists
    // above it, and "r1" is the channel's own id. There is no channel rate id in the row, which
    // leaves that field for the mapping rows to type.
    p.server.on("GET", u"/api/v1/pms/channel-manager/mapping"_s,
                Reply::ok(json::object{
                    {"room_types", json::array{json::object{{"id", 4}, {"name", "Deluxe"}}}},
                    {"rate_plans", json::array{json::object{{"id", 1}, {"name", "Giá chuẩn"}}}},
                    {"rows", json::array{json::object{{"room_type_id", 4},
                                                      {"pms_rate_plan_id", 1},
                                                      {"channel_room_type_id", "r1"}}}}}));
}

// The channel manager with Channex in use, Beds24 configured beside it, and one Channex
// property.
inline void openChannexInUse(Program &p)
{
    // Both channels are configured but "provider" names Channex, so Beds24 is the other channel
    // that the second mapping row opens. The property carries two kinds of id: 5 is the one in the
    // button name propertyMap_5, while "cx-1" is the channel's.
    p.server.on("GET", u"/api/v1/pms/channel-manager"_s,
                Reply::ok(json::object{
                    {"provider", "channex"},
                    {"configured", json::object{{"beds24", true}, {"channex", true}}},
                    {"providers", json::object{{"beds24", "Beds24"}, {"channex", "Channex"}}},
                    {"properties", json::array{json::object{{"id", 5},
                                                            {"property_id", "cx-1"},
                                                            {"channel_property_id", "cx-1"},
                                                            {"name", "Biển Xanh"},
                                                            {"is_active", 1},
                                                            {"webhook_registered", true}}}},
                    {"other_mappings", json::object{}}}));
    p.showPage(new ChannelManagerPage(Program::everyRight({u"pms.channel.manage"_s}),
                                      u"admin/pms/channel-manager"_s, p.repos.pms, std::nullopt));
}

// A dialog that loads before it shows its fields: waits until `field` is there.
inline void pmsAwaitField(Program &p, const QString &dialog, const QString &field)
{
    // The dialog is looked up afresh on each try, so it may appear late and its fields later
    // still. A failure returns from this helper alone, with the field's name as the message; the
    // caller's next statement still runs.
    QTRY_VERIFY2(p.dialog(dialog) && p.dialog(dialog)->findChild<QWidget *>(field),
                 qPrintable(field));
}

// The service catalogue with one category of one item.
inline json::object serviceCatalogueAnswer()
{
    // A fresh object is built on each call. Item 11 points back to its category through
    // category_id 1, and the two ids return in edit_category_1, edit_item_11 and the PATCH paths
    // of the service rows.
    return json::object{
        {"categories",
         json::array{json::object{{"id", 1},
                                  {"name", "Nhà hàng"},
                                  {"sort_order", 1},
                                  {"items", json::array{json::object{{"id", 11},
                                                                     {"category_id", 1},
                                                                     {"name", "Buffet sáng"},
                                                                     {"price", 150000},
                                                                     {"unit", "phần"}}}}}}},
        {"currency", "VND"}};
}

// Scripts no answer itself: whoever calls it has to register one for the catalogue beforehand, as
// openServiceCatalogue does.
inline void showServiceCatalogue(Program &p)
{
    p.showPage(new ServiceCatalogPage(Program::everyRight({u"pms.service_catalog.manage"_s}),
                                      u"admin/pms/service-catalog"_s, p.repos.pms));
}

// Scripts the standard catalogue and then shows the page, in that order, so the first load already
// finds its answer.
inline void openServiceCatalogue(Program &p)
{
    p.server.on("GET", u"/api/v1/pms/service-catalog"_s, Reply::ok(serviceCatalogueAnswer()));
    showServiceCatalogue(p);
}

// The booking engine's promotions, none yet, and one room type.
inline void openPromotions(Program &p)
{
    // The list of promotions is empty, so this setup suits the rows that create something. The row
    // that edits a promotion scripts its own answer with one in it.
    p.server.on(
        "GET", u"/api/v1/pms/promotions"_s,
        Reply::ok(json::object{
            {"promotions", json::array{}},
            {"promo_types", json::array{json::object{{"type", "basic"}, {"label", "Cơ bản"}}}},
            {"room_types", json::array{json::object{{"id", 4}, {"name", "Deluxe"}}}},
            {"rate_plans", json::array{}}}));
    // Promo codes come from a path of their own, so the tab needs this second answer beside the
    // promotions.
    p.server.on("GET", u"/api/v1/pms/promo-codes"_s,
                Reply::ok(json::object{{"promo_codes", json::array{}}}));
    p.showPage(new PromotionsTab(p.repos.pms, true));
}

// The rates grid of one room type with one plan, its channel connected.
inline json::object ratesAnswer()
{
    // Plan 10 is described twice and both places have to agree: under its room type, where
    // is_primary marks it, and in the list of plans, where room_type_ids and primary_room_type_ids
    // point back to room type 1. The grid has neither headers nor rows, as the row that uses this
    // answer edits a plan and no cell.
    return json::object{
        {"currency", "VND"},
        {"room_types", json::array{json::object{
                           {"id", 1},
                           {"name", "Deluxe"},
                           {"plans", json::array{json::object{
                                         {"id", 10}, {"name", "Giá chuẩn"}, {"is_primary", 1}}}}}}},
        {"grid", json::object{{"show_item", "availability"},
                              {"headers", json::array{}},
                              {"rows", json::array{}}}},
        {"plans", json::array{json::object{{"id", 10},
                                           {"name", "Giá chuẩn"},
                                           {"base_rate", 1500000},
                                           {"is_active", 1},
                                           {"room_type_ids", json::array{1}},
                                           {"primary_room_type_ids", json::array{1}}}}},
        {"channel", json::object{{"configured", true}, {"pending_avail", 2}}}};
}

// The photo a person picks.
inline QCoro::Task<std::optional<PickedFile>> pmsPickedFile(QStringList)
{
    // The file exists in memory alone: a name and four bytes. The filter list passed in is
    // ignored, so a page gets this file whatever kinds it asks for.
    co_return PickedFile{u"phong.jpg"_s, QByteArrayLiteral("\xff\xd8\xff\xe0")};
}

// Room type 12's content: no image yet.
inline void openRoomTypeContent(Program &p)
{
    // An empty list of images means that a row which adds one starts from nothing. The 12 has to
    // match the id given to the page below.
    p.server.on("GET", u"/api/v1/pms/room-types/12/content"_s,
                Reply::ok(json::object{{"images", json::array{}}}));
    // The picker is passed in here, so an upload started on this page gets phong.jpg without a
    // file window that would wait for a person.
    p.showPage(new RoomTypeContentPage(p.repos.pms,
                                       Program::everyRight({u"pms.room_types.manage"_s}), 12,
                                       u"Deluxe"_s, pmsPickedFile));
}

// Scripts nothing itself: the answer for the rates grid has to be registered before the call.
inline void showRatesPage(Program &p)
{
    p.showPage(new RatesPage(Program::everyRight({u"pms.rates.manage"_s}), u"admin/pms/rates"_s,
                             p.repos.pms, std::nullopt));
}

// Text saver for the data page and the immigration export. It writes nothing and answers with the
// path under /tmp that the name would have had.
inline QCoro::Task<QString> pmsSavedNowhere(QString name, QString)
{
    co_return u"/tmp/"_s + name;
}

// The CSV a person picks: one header line and one room, 101, which fits the answer of the import
// row that counts one line.
inline QCoro::Task<std::optional<PickedFile>> pmsPickedCsv(QStringList)
{
    co_return PickedFile{u"phong.csv"_s, QByteArrayLiteral("room_number\n101\n")};
}

// Each question asked over the window (the scanner asks before it marks) is answered yes as
// soon as it shows.
inline void pmsAnswerYes(Program &p)
{
    // The timer is a child of the window and goes away with it. Nothing stops it earlier, so later
    // questions in the same program are answered as well.
    auto *answering = new QTimer(&p.window);
    // The lambda holds the program by reference, which works as long as the program outlives its
    // window. Naming the window as context ends the connection when the window goes.
    QObject::connect(answering, &QTimer::timeout, &p.window, [&p] {
        // Most ticks may find no question, and then nothing happens; the next tick looks again.
        // Both lookups are checked because the dialog may be gone, or its button not yet built, at
        // the moment the timer fires.
        if (QDialog *question = p.dialog(u"confirmDialog"_s))
            if (auto *yes = question->findChild<QAbstractButton *>(u"confirmYes"_s))
                yes->click();
    });
    // Every 20 milliseconds, repeating. A single shot could fire before the question is up and
    // leave it open for good.
    answering->start(20);
}

// The booking engine's gallery of photos 7 and 8, with one room type.
inline void openEngineGallery(Program &p)
{
    // Both photos belong to room type 4, the one room type in the answer below. The address is
    // left empty, so there is no picture to fetch.
    const auto photo = [](qint64 id, const char *caption) {
        return json::object{{"id", id},
                            {"full_url", ""},
                            {"caption", caption},
                            {"tags", json::array{}},
                            {"room_type_ids", json::array{4}}};
    };
    // Photo 7 comes first and 8 second. The logo row picks tile 8, so it has to move past the
    // first tile to reach its choice.
    p.server.on("GET", u"/api/v1/pms/booking-engine/photos"_s,
                Reply::ok(json::object{
                    {"photos", json::array{photo(7, "Hồ bơi"), photo(8, "Sảnh")}},
                    {"room_types", json::array{json::object{{"id", 4}, {"name", "Deluxe"}}}},
                    {"tags", json::array{}}}));
    p.showPage(new BookingPhotosTab(p.repos.pms, true));
}

// Returns the rows in a fixed order. The openers and the change steps capture nothing, so a row
// keeps no state between runs and works on whatever program or dialog it is handed.
inline std::vector<DialogRow> pmsDialogRows()
{
    // Each row gives its title, the object name of the dialog, the opener, the change step, then
    // the method and path of the request. What follows is optional: the server's answer and a run
    // of flags that are told apart by position alone, so a new flag has to go in the right place.
    return {
        {"data control: Nhập dữ liệu từ CSV", u"pmsCsvImportDialog"_s,
         [](Program &p) {
             // The key "rooms" of the one type is what the button name importButton_rooms and the
             // last part of the import path are made of.
             p.server.on(
                 "GET", u"/api/v1/pms/data"_s,
                 Reply::ok(json::object{
                     {"types", json::array{json::object{{"key", "rooms"}, {"label", "Phòng"}}}},
                     {"hotels", json::array{json::object{{"id", 1}, {"name", "Sông Hàn"}}}}}));
             p.showPage(new DataControlPage(Program::everyRight({u"pms.settings.manage"_s}),
                                            u"admin/pms/data"_s, p.repos.pms, pmsSavedNowhere,
                                            pmsPickedCsv));
             p.press(u"importButton_rooms"_s);
         },
         [](QDialog *d) {
             // The page's picker answers with phong.csv, so this press chooses the file without a
             // file window.
             pressButton(d->findChild<QAbstractButton *>(u"pickCsvButton"_s), u"pickCsvButton"_s);
             // Submitting is possible once the file has been taken in, which may need a turn of
             // the event loop, hence the wait before the focus moves.
             QTRY_VERIFY(d->findChild<QAbstractButton *>(u"importSubmitButton"_s)->isEnabled());
             d->findChild<QWidget *>(u"importHotelField"_s)->setFocus();
         },
         "POST", u"/api/v1/pms/data/import/rooms"_s,
         json::object{{"message", "Đã nhập 1 dòng."}, {"imported", 1}}, false, false, false,
         /*openerShowsNoChange=*/true},
        {"booking list: Quét Không đến", u"noShowScanner"_s,
         [](Program &p) {
             // One overdue booking, 501, which gives the tick box noShowTick_501.
             p.server.on(
                 "GET", u"/api/v1/pms/bookings/overdue"_s,
                 Reply::ok(json::object{
                     {"bookings", json::array{json::object{{"id", 501},
                                                           {"guest_name", "Lê Lan"},
                                                           {"booking_status", "Confirmed"}}}}}));
             // Started before the scanner opens, so the timer is already running when the scanner
             // asks its question.
             pmsAnswerYes(p);
             // The scanner is a coroutine that lasts as long as its dialog. It is detached, not
             // awaited, so that the opener can return while the dialog is up.
             runDetached(ended(showNoShowScanner(&p.window, &p.repos.pms)));
         },
         [](QDialog *d) {
             // The box comes with the loaded list, so it is looked up again on each try until it
             // can be used. The inner parentheses keep the assignment apart from the checks that
             // follow it.
             QCheckBox *box = nullptr;
             QTRY_VERIFY((box = d->findChild<QCheckBox *>(u"noShowTick_501"_s)) &&
                         box->isVisible() && box->isEnabled());
             box->setFocus();
             // Space toggles a check box, so this relies on the box starting unticked: a box
             // already ticked would be cleared, and the wait below would run out.
             QTest::keyClick(box, Qt::Key_Space);
             QTRY_VERIFY(box->isChecked());
         },
         "POST", u"/api/v1/pms/bookings/batch-no-show"_s, json::object{{"message", "Đã đánh dấu."}},
         true, true},
        {"booking list: Xuất nhanh (Xuất nhập cảnh)", u"immigrationExport"_s,
         [](Program &p) {
             // The export has nothing to fill in, so its change step is empty. Its request is a
             // GET whose answer brings the file name and the CSV text.
             runDetached(ended(showImmigrationExport(&p.window, &p.repos.pms, pmsSavedNowhere)));
         },
         [](QDialog *) {}, "GET", u"/api/v1/pms/bookings/export-immigration"_s,
         json::object{{"count", 1}, {"filename", "khach.csv"}, {"csv", "ho_ten\nLê Lan\n"}}, true},
        {"booking engine: Chọn ảnh cho logo", u"photoChooser"_s,
         [](Program &p) {
             openEngineGallery(p);
             p.press(u"brandGallery_logo"_s);
         },
         [](QDialog *d) { tabToEntry(d, u"chooserTile_8"_s); }, "POST",
         u"/api/v1/pms/booking-engine/branding/from-gallery"_s, json::object{}, true},
        {"booking engine: Ảnh của loại phòng", u"roomPhotosDialog"_s,
         [](Program &p) {
             // Two photos are needed here: 8 is taken out by the change step, and 7 has to remain
             // as a place for the keyboard.
             p.server.on("GET", u"/api/v1/pms/booking-engine/room-types/4/photos"_s,
                         Reply::ok(json::object{
                             {"photos", json::array{json::object{{"id", 7}, {"full_url", ""}},
                                                    json::object{{"id", 8}, {"full_url", ""}}}}}));
             openEngineGallery(p);
             p.press(u"chooseRoomPhotos_4"_s);
         },
         [](QDialog *d) {
             // Photo 8 leaves the room type's set; the keyboard stays on the one left.
             const auto rowOf = [d](qint64 id) -> QWidget * {
                 // Rows are found by their photoId property, not by name. A widget without that
                 // property reads as 0 and so cannot match 7 or 8. Hidden widgets are passed over,
                 // so a row that has been hidden counts as gone.
                 for (QWidget *w : d->findChildren<QWidget *>())
                     if (w->isVisible() && w->property("photoId").toLongLong() == id)
                         return w;
                 return nullptr;
             };
             QWidget *row = nullptr;
             QTRY_VERIFY((row = rowOf(8)));
             pressButton(row->findChild<QAbstractButton *>(u"removeRoomPhoto"_s),
                         u"removeRoomPhoto"_s);
             // Waits for both halves of the change: 8 no longer visible and 7 visible. Row 7 is
             // then looked up anew, since the list may have been rebuilt and an older pointer
             // would be stale.
             QTRY_VERIFY(!rowOf(8) && rowOf(7));
             rowOf(7)->setFocus();
         },
         "PUT", u"/api/v1/pms/booking-engine/room-types/4/photos"_s, json::object{}},
        {"booking engine: Sửa khuyến mãi", u"promotionForm"_s,
         [](Program &p) {
             // This row needs a promotion to edit, so it does not use openPromotions, whose list
             // is empty. Id 1 returns in the PATCH path.
             p.server.on("GET", u"/api/v1/pms/promotions"_s,
                         Reply::ok(json::object{
                             {"promotions", json::array{json::object{{"id", 1},
                                                                     {"name", "Hè"},
                                                                     {"promo_type", "basic"},
                                                                     {"discount_percent", 10},
                                                                     {"is_active", 1}}}},
                             {"promo_types",
                              json::array{json::object{{"type", "basic"}, {"label", "Cơ bản"}}}},
                             {"room_types", json::array{}},
                             {"rate_plans", json::array{}}}));
             p.server.on("GET", u"/api/v1/pms/promo-codes"_s,
                         Reply::ok(json::object{{"promo_codes", json::array{}}}));
             p.showPage(new PromotionsTab(p.repos.pms, true));
             // The button's name carries no id; with a single promotion in the list there is just
             // one it can mean.
             p.press(u"promoEdit"_s);
         },
         [](QDialog *d) { typeIn(d, u"promoName"_s, u"Hè rực rỡ"_s); }, "PATCH",
         u"/api/v1/pms/promotions/1"_s},
        {"hotel: Thêm property Channex", u"channelAddPropertyDialog"_s,
         [](Program &p) {
             // This dialog needs no page behind it: it is opened over the window with the
             // repository it saves through.
             runDetached(ended(showAddChannelPropertyDialog(&p.window, &p.repos.pms)));
         },
         [](QDialog *d) { typeIn(d, u"addPropertyId"_s, u"P-77"_s); }, "POST",
         u"/api/v1/pms/channel-manager/properties"_s},
        {"channel manager: Cấu hình kênh", u"channelConfigDialog"_s,
         [](Program &p) {
             // The stored property id is "P-1" and the change step types "P-2", so there is a real
             // difference to save.
             p.server.on("GET", u"/api/v1/pms/channel-manager/config"_s,
                         Reply::ok(json::object{{"channex", json::object{{"property_id", "P-1"},
                                                                         {"has_api_key", true}}}}));
             openChannexInUse(p);
             p.press(u"channelConfigure_channex"_s);
             // The dialog loads its configuration before its fields exist. Without this wait the
             // change step could type into a field that is not there yet.
             pmsAwaitField(p, u"channelConfigDialog"_s, u"channelField_channex_property_id"_s);
         },
         [](QDialog *d) { typeIn(d, u"channelField_channex_property_id"_s, u"P-2"_s); }, "PATCH",
         u"/api/v1/pms/channel-manager/credentials"_s},
        {"channel manager: Ánh xạ phòng", u"channelMappingDialog"_s,
         [](Program &p) {
             // The mapping is scripted before the page and the dialog, as it is the dialog that
             // loads it once the button is pressed.
             scriptRoomMapping(p);
             openChannexInUse(p);
             p.press(u"propertyMap_5"_s);
             pmsAwaitField(p, u"channelMappingDialog"_s, u"mapRoomId_4_0"_s);
         },
         [](QDialog *d) { typeIn(d, u"mapRateId_4_0"_s, u"bar"_s); }, "PUT",
         u"/api/v1/pms/channel-manager/mapping"_s},
        {"channel manager: Ánh xạ phòng của kênh khác", u"channelMappingDialog"_s,
         [](Program &p) {
             // The same dialog, opened for the channel that is not in use. Beds24 has its own
             // configuration here, and the button is named after the channel instead of after a
             // property.
             p.server.on("GET", u"/api/v1/pms/channel-manager/config"_s,
                         Reply::ok(json::object{{"beds24", json::object{{"prop_id", "B-1"}}}}));
             scriptRoomMapping(p);
             openChannexInUse(p);
             p.press(u"channelMap_beds24"_s);
             pmsAwaitField(p, u"channelMappingDialog"_s, u"mapRoomId_4_0"_s);
         },
         [](QDialog *d) { typeIn(d, u"mapRateId_4_0"_s, u"bar"_s); }, "PUT",
         u"/api/v1/pms/channel-manager/mapping"_s},
        {"rates: Sửa gói giá", u"ratePlanEditor"_s,
         [](Program &p) {
             // The grid has to be answered before showRatesPage, which scripts nothing. Plan 10 in
             // that answer gives the button planEdit_10 its name.
             p.server.on("GET", u"/api/v1/pms/rates/grid"_s, Reply::ok(ratesAnswer()));
             showRatesPage(p);
             p.press(u"planEdit_10"_s);
         },
         [](QDialog *d) { typeIn(d, u"planName"_s, u"Giá linh hoạt"_s); }, "PATCH",
         u"/api/v1/pms/rate-plans/10"_s},
        {"booking group: Sửa nhóm", u"bookingGroupForm"_s,
         [](Program &p) {
             openGroup(p);
             p.press(u"editButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"groupName"_s, u"Đoàn Saigontourist"_s); }, "PATCH",
         u"/api/v1/pms/booking-groups/31"_s, json::object{{"group", json::object{{"id", 31}}}}},
        {"booking group: Liên kết booking", u"groupLinkDialog"_s,
         [](Program &p) {
             // Either of the two linkable bookings would do; the change step moves the keyboard to
             // the first, 9100, and types nothing.
             openGroup(p);
             p.press(u"linkButton"_s);
         },
         [](QDialog *d) { tabToEntry(d, u"linkable_9100"_s); }, "POST",
         u"/api/v1/pms/booking-groups/31/link"_s, json::object{{"id", 41}}, true},
        {"service catalogue: Sửa danh mục", u"serviceCategoryDialog"_s,
         [](Program &p) {
             openServiceCatalogue(p);
             p.press(u"edit_category_1"_s);
         },
         [](QDialog *d) { typeIn(d, u"categoryName"_s, u"Ẩm thực"_s); }, "PATCH",
         u"/api/v1/pms/service-catalog/categories/1"_s},
        {"service catalogue: Sửa dịch vụ", u"serviceItemDialog"_s,
         [](Program &p) {
             openServiceCatalogue(p);
             p.press(u"edit_item_11"_s);
         },
         [](QDialog *d) { typeIn(d, u"itemName"_s, u"Buffet trưa"_s); }, "PATCH",
         u"/api/v1/pms/service-catalog/items/11"_s},
        {"booking engine: Thêm dịch vụ", u"addonDialog"_s,
         [](Program &p) {
             // No add-ons yet, so the row starts from an empty list and creates the first one.
             p.server.on("GET", u"/api/v1/pms/booking-engine"_s,
                         Reply::ok(json::object{{"settings", json::object{{"hotel_name", "Biển"}}},
                                                {"addons", json::array{}},
                                                {"currency", "VND"}}));
             p.showPage(new BookingEnginePage(Program::everyRight({u"pms.booking_engine.manage"_s}),
                                              u"admin/pms/booking-engine"_s, {}, p.repos.pms));
             // The add button belongs to the add-ons tab, so the tab has to be opened first.
             p.press(u"tab_addons"_s);
             p.press(u"addAddonButton"_s);
         },
         [](QDialog *d) {
             // Name and price are both filled. The price is typed as Vietnamese amounts are
             // written, with a dot between the thousands: 250.000 is two hundred and fifty
             // thousand.
             typeIn(d, u"addonName"_s, u"Đưa đón"_s);
             typeIn(d, u"addonPrice"_s, u"250.000"_s);
         },
         "POST", u"/api/v1/pms/booking-engine/addons"_s},
        {"booking engine: Tạo khuyến mãi", u"promotionForm"_s,
         [](Program &p) {
             openPromotions(p);
             p.press(u"addPromotionButton"_s);
         },
         [](QDialog *d) {
             // A new promotion gets both a name and a percentage, while the row that edits one
             // changes the name alone.
             typeIn(d, u"promoName"_s, u"Hè rực rỡ"_s);
             typeIn(d, u"promoPercent"_s, u"15"_s);
         },
         "POST", u"/api/v1/pms/promotions"_s},
        {"booking engine: Tạo mã giảm giá", u"promoCodeForm"_s,
         [](Program &p) {
             openPromotions(p);
             p.press(u"addCodeButton"_s);
         },
         [](QDialog *d) {
             // Code, name and value are filled in turn, so the new promo code has all three before
             // it is saved.
             typeIn(d, u"codeCode"_s, u"HE2027"_s);
             typeIn(d, u"codeName"_s, u"Hè"_s);
             typeIn(d, u"codeValue"_s, u"10"_s);
         },
         "POST", u"/api/v1/pms/promo-codes"_s},
        // Photo 7 chosen on its card: its room types and tags set in one go.
        {"booking engine: Gán thẻ / phòng", u"photoBulkDialog"_s,
         [](Program &p) {
             openEngineGallery(p);
             // The cards arrive with the photos, so the tick box is awaited until it is shown and
             // enabled.
             QCheckBox *box = nullptr;
             QTRY_VERIFY((box = p.shown<QCheckBox>(u"photoSelect"_s)) && box->isEnabled());
             // The click is aimed near the left edge, where a check box draws its mark, at half
             // its height: for a box 20 high that is the point (8, 10). The bulk button works on
             // the chosen photos, so the tick has to come before it.
             QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
             p.press(u"bulkAssignButton"_s);
         },
         [](QDialog *d) {
             QAbstractButton *chip = nullptr;
             // The chip is named after room type 4 of the gallery answer. Once it is clicked, the
             // keyboard is taken on to the save button, since the mouse click alone says nothing
             // about where the focus ends.
             QTRY_VERIFY((chip = d->findChild<QAbstractButton *>(u"roomChip_4"_s)) &&
                         chip->isVisible());
             QTest::mouseClick(chip, Qt::LeftButton);
             tabToEntry(d, u"bulkSave"_s);
         },
         "POST", u"/api/v1/pms/booking-engine/photos/bulk"_s},
        {"booking engine: Sửa ảnh", u"photoEditDialog"_s,
         [](Program &p) {
             // A gallery of its own with a single photo, 7, and no room types or tags, as this row
             // changes just the caption.
             p.server.on(
                 "GET", u"/api/v1/pms/booking-engine/photos"_s,
                 Reply::ok(json::object{
                     {"photos", json::array{json::object{{"id", 7},
                                                         {"full_url", ""},
                                                         {"caption", "Hồ bơi"},
                                                         {"tags", json::array{}},
                                                         {"room_type_ids", json::array{}}}}},
                     {"room_types", json::array{}},
                     {"tags", json::array{}}}));
             p.showPage(new BookingPhotosTab(p.repos.pms, true));
             QWidget *card = nullptr;
             QTRY_VERIFY((card = p.shown(u"photoCard_7"_s)));
             // The click lands near the card's top left corner; without a point given, it would go
             // to the middle of the card.
             QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
         },
         [](QDialog *d) { typeIn(d, u"photoCaption"_s, u"Hồ bơi vô cực"_s); }, "PATCH",
         u"/api/v1/pms/booking-engine/photos/7"_s},
        {"room type content: Thêm ảnh bằng URL", u"contentUrlDialog"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/pms/room-types/12/content"_s,
                         Reply::ok(json::object{{"images", json::array{}}}));
             // The page is built without a file picker, since this dialog takes a typed address
             // and no file.
             p.showPage(new RoomTypeContentPage(p.repos.pms,
                                                Program::everyRight({u"pms.room_types.manage"_s}),
                                                12, u"Deluxe"_s, {}));
             p.press(u"contentAddUrl"_s);
         },
         [](QDialog *d) { typeIn(d, u"urlAddress"_s, u"https://cdn.example/p.jpg"_s); }, "POST",
         u"/api/v1/pms/room-types/12/images"_s, json::object{{"image_ids", json::array{40}}}},
        // A choice of the gallery's photos: the keyboard picks a tile, then goes on to the add.
        {"room type content: Chọn từ thư viện", u"contentGalleryDialog"_s,
         [](Program &p) {
             // One photo in the gallery. Its tile is called galleryPick_0 after its place in the
             // list, not after its id 7, so a photo put in front of it would take over that name.
             p.server.on(
                 "GET", u"/api/v1/pms/booking-engine/photos"_s,
                 Reply::ok(json::object{
                     {"photos", json::array{json::object{{"id", 7},
                                                         {"full_url", "https://cdn.example/7.jpg"},
                                                         {"caption", "Hồ bơi"}}}}}));
             openRoomTypeContent(p);
             p.press(u"contentFromGallery"_s);
         },
         [](QDialog *d) {
             QAbstractButton *tile = nullptr;
             // The tiles come with the gallery's answer, so the first one is awaited before Space
             // picks it.
             QTRY_VERIFY((tile = d->findChild<QAbstractButton *>(u"galleryPick_0"_s)) &&
                         tile->isVisible());
             QTest::keyClick(tile, Qt::Key_Space);
             // Looked up once, when the tile is already visible. The null check makes a missing
             // button a failed check instead of a crash.
             QAbstractButton *add = d->findChild<QAbstractButton *>(u"galleryPickConfirm"_s);
             // A disabled button cannot take the focus, so the pick has to enable it before the
             // keyboard can be moved there.
             QTRY_VERIFY(add && add->isEnabled());
             tabToEntry(d, u"galleryPickConfirm"_s);
         },
         "POST", u"/api/v1/pms/room-types/12/images"_s,
         json::object{{"image_ids", json::array{41}}}},
        {"room type content: Tải ảnh lên", u"contentUploadDialog"_s,
         [](Program &p) {
             openRoomTypeContent(p);
             // The file comes from the picker that openRoomTypeContent gives the page, which
             // leaves just the caption to type.
             p.press(u"contentUpload"_s);
         },
         [](QDialog *d) { typeIn(d, u"uploadCaption"_s, u"Ban công"_s); }, "POST",
         u"/api/v1/pms/room-types/12/images/upload"_s},
        {"booking group: Chọn công ty", u"agencyPicker"_s,
         [](Program &p) {
             // With no companies in the answer, the typed name matches none, and the picker can
             // offer to add it as a new one.
             p.server.on("GET", u"/api/v1/pms/booking-groups/companies"_s,
                         Reply::ok(json::object{{"items", json::array{}}}));
             runDetached(ended(pickGroupAgency(&p.window, p.repos.pms)));
         },
         [](QDialog *d) {
             typeIn(d, u"agencySearch"_s, u"Du lịch Sông Hàn"_s);
             // Declared as a plain QWidget because the comparison with focusWidget() below needs
             // the same type on both sides.
             QWidget *add = nullptr;
             QTRY_VERIFY((add = d->findChild<QWidget *>(u"agencyAdd"_s)) && add->isVisible());
             // The key is sent to the search field, and the focus has to move from there to the
             // add entry: the change step ends on the entry that Enter would act on.
             QTest::keyClick(d->findChild<QLineEdit *>(u"agencySearch"_s), Qt::Key_Down);
             QTRY_COMPARE(QApplication::focusWidget(), add);
         },
         "POST", u"/api/v1/pms/booking-groups/companies"_s,
         json::object{{"id", 41}, {"name", "Du lịch Sông Hàn"}}, true},
        {"room calendar: Chuyển phòng", u"calendarTransferDialog"_s,
         [](Program &p) {
             // The dialog is built here directly, without the calendar page. It gets the booking
             // to move and a list with one free room, whose id 101 gives the widget name
             // transferRoom_101.
             auto *dialog =
                 new CalendarTransferDialog(json::object{{"id", 77}, {"guest_name", "Lê Lan"}},
                                            {json::object{{"id", 101},
                                                          {"room_number", "101"},
                                                          {"available", true},
                                                          {"same_type", true}}},
                                            &p.window);
             // Taken as a pointer because the save runs after this opener has returned: the lambda
             // copies the pointer, while a reference to a local would be dangling by then.
             PmsRepository *pms = &p.repos.pms;
             dialog->setSave([pms, dialog] {
                 // The choice is read when the save runs, not when the dialog opens. With room 101
                 // picked this gives 101; with no pick the empty object has no "id" and the result
                 // is 0.
                 const qint64 room =
                     asInt(member(dialog->selected().value_or(json::object()), "id")).value_or(0);
                 return answerNotNeeded(pms->moveBookingToRoom(77, room, std::nullopt));
             });
             dialog->setCreates(); // as its page declares it
             runDetached(ended(openSavingDialog(dialog)));
         },
         [](QDialog *d) {
             // A typed search is input to keep; a pick alone is not.
             typeIn(d, u"transferSearch"_s, u"10"_s);
             // The search text "10" is the start of "101", so the room is still in the list when
             // it is looked for after typing.
             QWidget *room = nullptr;
             QTRY_VERIFY((room = d->findChild<QWidget *>(u"transferRoom_101"_s)));
             QTest::mouseClick(room, Qt::LeftButton);
             // Waits until the pick has been taken in and the dialog can be confirmed; then the
             // focus goes back to the search field.
             QTRY_VERIFY(d->findChild<QAbstractButton *>(u"transferOk"_s)->isEnabled());
             d->findChild<QLineEdit *>(u"transferSearch"_s)->setFocus();
         },
         "POST", u"/api/v1/pms/bookings/77/room"_s},
        {"booking detail: Thêm phụ phí", u"chargeDialog"_s,
         [](Program &p) {
             // Built without its page, in VND. The opener therefore has to supply the save itself,
             // for booking 77, the number in the request path.
             auto *dialog = new BookingDetailChargeDialog({}, u"VND"_s, &p.window);
             PmsRepository *pms = &p.repos.pms;
             dialog->setSave([pms, dialog] {
                 // The body is read from the dialog at the moment of saving, so it holds what the
                 // change step typed.
                 return answerNotNeeded(pms->addBookingCharge(77, dialog->body()));
             });
             dialog->setCreates(); // as its page declares it
             runDetached(ended(openSavingDialog(dialog)));
         },
         [](QDialog *d) {
             typeIn(d, u"chargeDescription"_s, u"Giặt ủi"_s);
             typeIn(d, u"chargePrice"_s, u"50.000"_s);
         },
         "POST", u"/api/v1/pms/bookings/77/charges"_s},
        {"booking detail: Tạo hoá đơn", u"invoiceDialog"_s,
         [](Program &p) {
             auto *dialog = new BookingDetailInvoiceDialog(&p.window);
             PmsRepository *pms = &p.repos.pms;
             dialog->setSave([pms, dialog] {
                 // Both values are read at saving time. If no payment mode has been chosen, a null
                 // string is passed on; the change step picks one, so here there is a value.
                 return answerNotNeeded(pms->createBookingInvoice(
                     77, dialog->markPaid(), dialog->paymentMode().value_or(QString())));
             });
             dialog->setCreates(); // as its page declares it
             runDetached(ended(openSavingDialog(dialog)));
         },
         [](QDialog *d) { chooseIn(d, u"invoiceMode"_s, u"Tiền mặt"_s); }, "POST",
         u"/api/v1/pms/bookings/77/invoice"_s, json::object{{"invoice_id", 12}}},
        {"booking group: Thêm phòng", u"groupAddRoomsDialog"_s,
         [](Program &p) {
             openGroup(p);
             // The quantity typed is 3, and the scripted answer speaks of three bookings to go
             // with it.
             p.press(u"addRoomsButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"quantity"_s, u"3"_s); }, "POST",
         u"/api/v1/pms/booking-groups/31/rooms"_s, json::object{{"message", "Tạo 3 booking"}}},
        {"booking group: Bảng giá", u"groupPricingDialog"_s,
         [](Program &p) {
             // Scripted before openGroup, as the dialog has a path of its own beside the group's.
             // No rates are stored yet, so room type 4 has just its base price of 1500000, and the
             // 1.350.000 typed into rate_4 is a new rate.
             p.server.on(
                 "GET", u"/api/v1/pms/booking-groups/31/pricing"_s,
                 Reply::ok(json::object{
                     {"room_types", json::array{json::object{
                                        {"id", 4}, {"name", "Deluxe"}, {"base_price", 1500000}}}},
                     {"rates", json::object{}}}));
             openGroup(p);
             p.press(u"pricingButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"rate_4"_s, u"1.350.000"_s); }, "PUT",
         u"/api/v1/pms/booking-groups/31/pricing"_s},
    };
}

} // namespace programtest
