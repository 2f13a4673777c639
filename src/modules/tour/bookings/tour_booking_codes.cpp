/*
 * Keeps the booking and payment codes in two fixed tables and answers the lists, labels and
 * colours from them. The lists walk a table in its order and the lookups search it for an exact
 * match, so an added entry reaches both. Labels are translated on each call rather than stored.
 */
#include "modules/tour/bookings/tour_booking_codes.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct TourCodeEntry {
    const char *code;
    // Appended to "admin.app.tour_bookings." when the label is looked up.
    const char *key;
    const char16_t *fallback;
    QColor color;
};

const std::array<TourCodeEntry, 4> kTourBookingStatusCodes{{
    {"pending", "cho_duyet", u"Chờ duyệt", AppColor::warning},
    {"confirmed", "xac_nhan", u"Xác nhận", AppColor::success},
    {"completed", "hoan_thanh", u"Hoàn thành", AppColor::secondary},
    {"cancelled", "da_huy", u"Đã hủy", AppColor::danger},
}};

// The colours stay unset because no function here reads a payment colour.
const std::array<TourCodeEntry, 3> kTourPaymentCodes{{
    {"unpaid", "chua_thanh_toan", u"Chưa thanh toán", {}},
    {"partial", "tam_ung", u"Tạm ứng", {}},
    {"paid", "da_thanh_toan", u"Đã thanh toán", {}},
}};

QString tourCodeLabel(const TourCodeEntry &e)
{
    return t(u"admin.app.tour_bookings."_s + QString::fromLatin1(e.key),
             QString::fromUtf16(e.fallback));
}

// The size is a template parameter so that one function serves tables of different lengths.
template<size_t N>
QList<QPair<QString, QString>> tourCodeList(const std::array<TourCodeEntry, N> &entries)
{
    QList<QPair<QString, QString>> out;
    for (const TourCodeEntry &e : entries)
        out.append({QString::fromLatin1(e.code), tourCodeLabel(e)});
    return out;
}

// Returns a pointer into the constant table, so it stays valid, or null for an unknown code;
// callers must test it before use.
template<size_t N>
const TourCodeEntry *tourCodeFind(const std::array<TourCodeEntry, N> &entries, const QString &code)
{
    for (const TourCodeEntry &e : entries)
        if (code == QLatin1StringView(e.code))
            return &e;
    return nullptr;
}

} // namespace

QList<QPair<QString, QString>> tourBookingStatuses()
{
    return tourCodeList(kTourBookingStatusCodes);
}

QList<QPair<QString, QString>> tourPaymentStatuses()
{
    return tourCodeList(kTourPaymentCodes);
}

QString tourBookingStatusLabel(const QString &code)
{
    const TourCodeEntry *e = tourCodeFind(kTourBookingStatusCodes, code);
    return e ? tourCodeLabel(*e) : code;
}

QColor tourBookingStatusColor(const QString &code)
{
    const TourCodeEntry *e = tourCodeFind(kTourBookingStatusCodes, code);
    return e ? e->color : AppColor::warning;
}

QString tourPaymentLabel(const QString &code)
{
    const TourCodeEntry *e = tourCodeFind(kTourPaymentCodes, code);
    return e ? tourCodeLabel(*e) : code;
}
