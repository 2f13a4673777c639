/*
 * Requests one dashboard answer and builds the page content from it: a row of four figure cards
 * above a card of recent bookings. The constructor sets up the frame with the request and starts
 * it; the frame's callback passes the JSON object to _shown, which assembles both parts. Since
 * both read that same object, the figures and the bookings come from one answer.
 */
#include "modules/tour/dashboard/tour_dashboard_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/answer_frame.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
#include "modules/tour/dashboard/tour_stat_card.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_ui.h"

#include <QBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Icon code points for three of the cards; the departures card takes its icon from the kit's Glyph
// names instead.
constexpr char32_t kTourDashRoute = 0xF4D7;
constexpr char32_t kTourDashCart = 0xF07A;
constexpr char32_t kTourDashMoney = 0xF0D6;

QString tourDashText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_dashboard."_s + key, fallback);
}

// A value that cannot be read as an integer shows as "0", so a card does not stay blank.
QString tourDashCount(const boost::json::value &v)
{
    return QString::number(asInt(v).value_or(0));
}

} // namespace

TourDashboardPage::TourDashboardPage(QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"tourDashboardPage"_s);
    QVBoxLayout *column = tourPageColumn(this);
    column->setSpacing(16);
    column->addWidget(
        new PageHeader(tourDashText(u"bang_dieu_khien"_s, u"Bảng điều khiển Tour"_s)));
    // The frame is given a function rather than a result, so the request is made when the function
    // is called and not while the page is being laid out.
    _frame = new AnswerFrame([this] {
        return answerShown(_repo->dashboard(),
                           [this](const json::object &map) { return _shown(map); });
    });
    column->addWidget(_frame);
    column->addStretch(1);
    // Starts the first request, after the frame has its place in the page.
    _frame->reload();
}

TourDashboardPage::~TourDashboardPage() = default;

// Builds a fresh widget from the answer. It has no parent here, so the caller has to take it over.
QWidget *TourDashboardPage::_shown(const json::object &map)
{
    auto *shown = new QWidget;
    auto *column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    // The same 16 pixels as the page column uses, so the gap between the figures and the bookings
    // equals the gap under the header.
    column->setSpacing(16);
    column->addWidget(_stats(map));
    column->addWidget(_recentBookings(map));
    return shown;
}

// Each card is added with a stretch of 1, so the four share the width evenly as far as their
// minimum sizes allow. The three counts are formatted as whole numbers and the revenue as money.
QWidget *TourDashboardPage::_stats(const json::object &map)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    line->addWidget(tourStatCard(tourDashText(u"tong_so_tour"_s, u"Tổng số tour"_s),
                                 tourDashCount(member(map, "total_tours")), AppColor::brand,
                                 kTourDashRoute),
                    1);
    line->addWidget(
        tourStatCard(tourDashText(u"khoi_hanh_trong_thang"_s, u"Khởi hành trong tháng"_s),
                     tourDashCount(member(map, "departures_this_month")), argb(0xFF00A0FD),
                     Glyph::calendar),
        1);
    line->addWidget(tourStatCard(tourDashText(u"dat_tour_trong_thang"_s, u"Đặt tour trong tháng"_s),
                                 tourDashCount(member(map, "bookings_this_month")),
                                 argb(0xFFFF914D), kTourDashCart),
                    1);
    line->addWidget(
        tourStatCard(tourDashText(u"doanh_thu_trong_thang"_s, u"Doanh thu trong tháng"_s),
                     formatMoney(member(map, "revenue_this_month")), AppColor::success,
                     kTourDashMoney),
        1);
    return row;
}

QWidget *TourDashboardPage::_recentBookings(const json::object &map)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Kept in a local list so that the records live through the loop below.
    const QList<json::object> bookings = asList(member(map, "recent_bookings"));
    // With no bookings the message takes the place of the entries and the loop adds nothing, so
    // the titled card is still shown.
    if (bookings.isEmpty())
        column->addWidget(
            kitLabel(tourDashText(u"chua_co_dat_tour"_s, u"Chưa có đặt tour gần đây."_s), 14,
                     AppColor::secondary, QFont::Normal, {.name = u"recentBookingsEmpty"_s}));
    for (const json::object &b : bookings) {
        auto *entry = new QWidget;
        // The entries share this name, as their labels share theirs, so a search by name finds one
        // match for each booking, in a page with several.
        entry->setObjectName(u"recentBooking"_s);
        auto *lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(
            kitLabel(asStr(member(b, "booking_code")) + u" — "_s + asStr(member(b, "client_name")),
                     14, {}, QFont::DemiBold, {.name = u"recentBookingTitle"_s}));
        // The currency comes from the booking itself and follows the formatted amount: status
        // "Paid" and currency "USD" give "Paid  •  ", the amount and then " USD".
        lines->addWidget(kitLabel(
            asStr(member(b, "status_label")) + u"  •  "_s + formatMoney(member(b, "total_amount")) +
                u' ' + asStr(member(b, "currency")),
            13, AppColor::secondary, QFont::Normal, {.name = u"recentBookingLine"_s}));
        column->addWidget(entry);
    }
    // The card wraps the finished column, so the entries and the empty message get the same title
    // and frame.
    auto *card =
        new WebCard(body, {.title = tourDashText(u"dat_tour_gan_day"_s, u"Đặt tour gần đây"_s)});
    card->setObjectName(u"recentBookingsCard"_s);
    return card;
}
