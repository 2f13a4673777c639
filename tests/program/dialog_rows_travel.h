#pragma once

// The tour and transport dialogs in the dialog table.

#include "dialog_rows.h"

#include "core/file_pick.h"
#include "core/owned_dialog.h"
#include "modules/tour/agents/agent_form.h"
#include "modules/tour/coupons/coupon_form_dialog.h"
#include "modules/tour/reconciliation/reconciliation_import_dialog.h"
#include "modules/tour/tours/tour_form.h"
#include "modules/tour/vendors/vendor_form_dialog.h"
#include "modules/transport/bookings/booking_form_dialog.h"

namespace programtest {

using namespace Qt::StringLiterals;

inline QCoro::Task<std::optional<PickedFile>> pickStatement(QStringList)
{
    co_return PickedFile{u"agoda.csv"_s, QByteArray("external_booking_id,gross_amount\n")};
}

inline std::vector<DialogRow> travelDialogRows()
{
    return {
        {"tour: Thêm Tour", u"tourForm"_s,
         [](Program &p) {
             runDetached(ended(showTourForm(&p.window, p.repos.tour, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"tourName"_s, u"Huế"_s); }, "POST", u"/api/v1/tour/tours"_s},
        {"tour: Thêm nhà cung cấp", u"vendorForm"_s,
         [](Program &p) {
             TourRepository *tour = &p.repos.tour;
             runDetached(ended(showVendorForm(&p.window, std::nullopt, [tour](json::object body) {
                 return tour->saveVendor(std::move(body));
             })));
         },
         [](QDialog *d) { typeIn(d, u"vendor_name"_s, u"Xe Hoàng Long"_s); }, "POST",
         u"/api/v1/tour/vendors"_s},
        {"tour: Thêm mã giảm giá", u"couponForm"_s,
         [](Program &p) {
             TourRepository *tour = &p.repos.tour;
             runDetached(ended(showCouponForm(&p.window, std::nullopt, [tour](json::object body) {
                 return tour->saveCoupon(std::move(body));
             })));
         },
         [](QDialog *d) { typeIn(d, u"coupon_code"_s, u"TET2027"_s); }, "POST",
         u"/api/v1/tour/coupons"_s},
        {"tour: Thêm đại lý", u"agentForm"_s,
         [](Program &p) { runDetached(ended(showAgentForm(&p.window, p.repos.tour))); },
         [](QDialog *d) { typeIn(d, u"agentName"_s, u"Vietravel Đà Nẵng"_s); }, "POST",
         u"/api/v1/tour/agents"_s},
        {"tour: Nhập sao kê OTA", u"reconciliationImport"_s,
         [](Program &p) {
             runDetached(ended(
                 showReconciliationImport(&p.window, p.repos.tour, {}, [](QStringList extensions) {
                     return pickStatement(extensions);
                 })));
         },
         [](QDialog *d) {
             QAbstractButton *pick = nullptr;
             QTRY_VERIFY((pick = d->findChild<QAbstractButton *>(u"reconImportPick"_s)));
             QTest::mouseClick(pick, Qt::LeftButton);
             QTRY_VERIFY(d->findChild<QLabel *>(u"reconImportFileName"_s)->text() ==
                         u"agoda.csv"_s);
             typeIn(d, u"reconImportProvider"_s, u"Agoda"_s);
         },
         "POST", u"/api/v1/tour/reconciliation/import"_s},
        {"transport: Thêm đặt xe", u"bookingForm"_s,
         [](Program &p) {
             const json::object data{
                 {"customers", json::array{}},
                 {"services", json::array{}},
                 {"locations", json::array{json::object{{"id", 10}, {"name", "Sân bay"}},
                                           json::object{{"id", 11}, {"name", "Quận 1"}}}},
                 {"vehicle_types", json::array{}},
                 {"vehicles", json::array{}},
                 {"drivers", json::array{}}};
             runDetached(ended(openOwnedDialog(new transport::BookingFormDialog(
                 p.repos.transport, data, std::nullopt, &p.window))));
         },
         [](QDialog *d) {
             chooseIn(d, u"bookingPickupPlace"_s, u"Sân bay"_s);
             chooseIn(d, u"bookingDropoffPlace"_s, u"Quận 1"_s);
             typeIn(d, u"bookingNewPhone"_s, u"0905 111 222"_s);
             typeIn(d, u"bookingPickupTime"_s, u"2026-12-20T08:30"_s);
             typeIn(d, u"bookingNewName"_s, u"Nguyễn Văn An"_s);
         },
         "POST", u"/api/v1/transport/bookings"_s},
    };
}

} // namespace programtest
