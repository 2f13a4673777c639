#pragma once

// The hotel dialogs in the dialog table.

#include "dialog_rows.h"

#include "core/saving_dialog.h"
#include "modules/pms/bookings/booking_detail_charge_dialog.h"
#include "modules/pms/bookings/booking_detail_invoice_dialog.h"
#include "modules/pms/channels/channel_setup.h"
#include "modules/pms/groups/booking_group_detail_page.h"

namespace programtest {

using namespace Qt::StringLiterals;

// A booking group's detail page, loaded with two room types and its dates.
inline void openGroup(Program &p)
{
    p.server.on("GET", u"/api/v1/pms/booking-groups/31"_s,
                Reply::ok(json::object{
                    {"group", json::object{{"id", 31},
                                           {"group_name", "Đoàn Vietravel"},
                                           {"arrival_date", "2026-12-30"},
                                           {"departure_date", "2027-01-02"}}},
                    {"bookings", json::array{}},
                    {"room_types", json::array{json::object{{"id", 4}, {"name", "Deluxe"}}}}}));
    p.showPage(
        new BookingGroupDetailPage(p.repos.pms, Program::everyRight({u"pms.groups.manage"_s}), 31));
}

inline std::vector<DialogRow> pmsDialogRows()
{
    return {
        {"hotel: Thêm property Channex", u"channelAddPropertyDialog"_s,
         [](Program &p) {
             runDetached(ended(showAddChannelPropertyDialog(&p.window, &p.repos.pms)));
         },
         [](QDialog *d) { typeIn(d, u"addPropertyId"_s, u"P-77"_s); }, "POST",
         u"/api/v1/pms/channel-manager/properties"_s},
        {"booking detail: Thêm phụ phí", u"chargeDialog"_s,
         [](Program &p) {
             auto *dialog = new BookingDetailChargeDialog({}, u"VND"_s, &p.window);
             PmsRepository *pms = &p.repos.pms;
             dialog->setSave([pms, dialog] {
                 return answerNotNeeded(pms->addBookingCharge(77, dialog->body()));
             });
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
                 return answerNotNeeded(pms->createBookingInvoice(
                     77, dialog->markPaid(), dialog->paymentMode().value_or(QString())));
             });
             runDetached(ended(openSavingDialog(dialog)));
         },
         [](QDialog *d) { chooseIn(d, u"invoiceMode"_s, u"Tiền mặt"_s); }, "POST",
         u"/api/v1/pms/bookings/77/invoice"_s, json::object{{"invoice_id", 12}}},
        {"booking group: Thêm phòng", u"groupAddRoomsDialog"_s,
         [](Program &p) {
             openGroup(p);
             p.press(u"addRoomsButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"quantity"_s, u"3"_s); }, "POST",
         u"/api/v1/pms/booking-groups/31/rooms"_s, json::object{{"message", "Tạo 3 booking"}}},
        {"booking group: Bảng giá", u"groupPricingDialog"_s,
         [](Program &p) {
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
