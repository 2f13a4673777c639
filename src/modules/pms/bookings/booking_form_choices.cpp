/*
 * Builds the value and label pairs behind the booking form's lists, and answers whether a value is
 * among them. The first half of a pair is the code kept with the booking and does not change with
 * the language; the second half is what the person reads. Each call builds a new list, so labels
 * follow the translation in force at that moment.
 */
#include "modules/pms/bookings/booking_form_choices.h"

#include "core/base/i18n.h"
#include "modules/pms/pms_ui.h"

using namespace Qt::StringLiterals;

namespace {

QString formText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.booking_form."_s + key, fallback);
}

} // namespace

BookingChoices bookingTitles()
{
    return {{u"Mr"_s, formText(u"ong"_s, u"Ông"_s)},
            {u"Mrs"_s, formText(u"ba"_s, u"Bà"_s)},
            {u"Ms"_s, formText(u"co"_s, u"Cô"_s)},
            {u"Dr"_s, formText(u"tien_si"_s, u"Tiến sĩ"_s)}};
}

BookingChoices bookingSources()
{
    BookingChoices list{{u"Direct"_s, formText(u"truc_tiep"_s, u"Trực tiếp"_s)},
                        {u"Travel Agent"_s, formText(u"dai_ly_du_lich"_s, u"Đại lý du lịch"_s)},
                        {u"Corporate"_s, formText(u"doanh_nghiep"_s, u"Doanh nghiệp"_s)}};
    // These names read the same in any language, so each serves as both value and label.
    for (const QString &ota : {u"Booking.com"_s, u"Agoda"_s, u"Expedia"_s, u"Traveloka"_s,
                               u"Trip.com"_s, u"Airbnb"_s, u"Vntrip"_s, u"Mytour"_s, u"Gotadi"_s})
        list.append({ota, ota});
    list.append({u"Walk-in"_s, formText(u"khach_vang_lai"_s, u"Khách vãng lai"_s)});
    list.append({u"Phone"_s, t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s)});
    list.append({u"Other"_s, formText(u"khac"_s, u"Khác"_s)});
    return list;
}

BookingChoices bookingPayments()
{
    return {
        {u"pay_at_hotel"_s, formText(u"thanh_toan_tai_khach_san"_s, u"Thanh toán tại khách sạn"_s)},
        {u"paid_online"_s, formText(u"thanh_toan_truc_tuyen"_s, u"Thanh toán trực tuyến"_s)},
        {u"cash"_s, formText(u"tien_mat"_s, u"Tiền mặt"_s)},
        {u"bank_transfer"_s, formText(u"chuyen_khoan"_s, u"Chuyển khoản"_s)},
        {u"card"_s, formText(u"the"_s, u"Thẻ"_s)},
        {u"other"_s, formText(u"khac"_s, u"Khác"_s)}};
}

BookingChoices bookingStatuses()
{
    BookingChoices list;
    // Codes and their order come from bookingStatusCodes, so a status added there shows up here
    // without a change.
    for (const QString &code : bookingStatusCodes())
        list.append({code, statusLabel(code)});
    return list;
}

BookingChoices bookingCurrencies()
{
    return {{u"VND"_s, u"VND"_s}, {u"USD"_s, u"USD"_s}, {u"EUR"_s, u"EUR"_s}};
}

bool hasChoice(const BookingChoices &choices, const QString &value)
{
    // Compares values, not labels, and minds upper and lower case: "usd" is not found among the
    // currencies.
    for (const auto &c : choices)
        if (c.first == value)
            return true;
    return false;
}

BookingChoices withValue(BookingChoices choices, const QString &value)
{
    // With the three currencies, "JPY" adds a fourth entry labelled "JPY", while "USD" leaves the
    // list as it is.
    if (!hasChoice(choices, value))
        choices.append({value, value});
    return choices;
}
