/*
 * Shows today's figures and the recent bookings of a hotel, and leads on to the bookings, rooms
 * and reports pages. Each answer of dashboardToday() is stored in _data, and the whole view is
 * then built from it: four tiles, then a table. A click on a row reads _data again, so the rows on
 * screen and the stored answer have to come from the same load. Loads start in the constructor,
 * from the refresh button and from the event counter. Page changes go out through the _goToRoute
 * callback, while a single booking is opened through bookings_links.
 */
#include "modules/pms/frontdesk/front_desk_dashboard_page.h"

#include "core/base/api_client.h"
#include "core/base/event_counter.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/reload_runner.h"
#include "core/desktop/notices.h"
#include "core/frames/answer_frame.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/bookings/bookings_links.h"
#include "modules/pms/frontdesk/front_desk_dashboard_tiles.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pms_ui.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

namespace G {
// These code points lie in the Unicode private use area, so they turn into icons only in a font
// that defines them there.
constexpr char32_t logIn = 0xF2F6;
constexpr char32_t logOut = 0xF2F5;
constexpr char32_t bed = 0xF236;
constexpr char32_t money = 0xF0D6;
} // namespace G

// Used by the arrivals and departures tiles and by the card's link, which lead to the same route
// and depend on the same right, kViewBookings.
const QString kBookingsRoute = u"admin/pms/bookings"_s;
const QString kViewBookings = u"pms.bookings.view"_s;

// Occupied rooms in the tile's own type, then " / " and the total in a smaller one.
QWidget *roomsValue(const QString &occupied, const QString &total)
{
    // Two labels in a row, because one plain text label has only one font. With 12 and 40 they
    // read "12" and " / 40". Both sit at the bottom, so the smaller text doesn't float at
    // mid-height, and the stretch keeps them together at the left.
    auto *value = new QWidget;
    auto *row = new QHBoxLayout(value);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *used = new QLabel(occupied);
    used->setObjectName(u"roomsOccupied"_s);
    // QLabel guesses the format by default; plain text keeps a value from the answer from being
    // read as markup.
    used->setTextFormat(Qt::PlainText);
    auto *all = fontLabel(u" / "_s + total, kitFont(15), Qt::white);
    all->setObjectName(u"roomsTotal"_s);
    row->addWidget(used, 0, Qt::AlignBottom);
    row->addWidget(all, 0, Qt::AlignBottom);
    row->addStretch(1);
    return value;
}

} // namespace

DashboardPage::DashboardPage(ModuleContext ctx, GoToRoute goToRoute, EventCounter &tick,
                             PmsRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _goToRoute(std::move(goToRoute)), _repo(&repo)
{
    setObjectName(u"pmsDashboardPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->dashboardToday(), [this](const json::object &data) {
                // _data has to be set before _contentView() runs, since _tiles() and _recentCard()
                // dereference it without a check.
                _data = data;
                return _contentView();
            });
        },
        messageLook(u"dashboard"_s), this);
    layout->addWidget(_frame);
    // A load that the counter sets off has no button behind it, so its error message is shown as a
    // snack over the page.
    new ReloadRunner(
        tick, this, [this] { return _frame->load(); },
        [this](const QString &m) { showSnack(this, m, {.error = true}); });
    // Labels go through t() while the view is built, so a change of language reaches them only
    // when the view is drawn again.
    connect(&AppI18n::instance(), &AppI18n::changed, _frame, &AnswerFrame::redraw);
    // The first load comes last, as reload() uses _frame.
    reload();
}

DashboardPage::~DashboardPage()
{
    // Ended before the members and child widgets are destroyed, so that work tied to _life can
    // tell that the page is going.
    _life.end();
}

void DashboardPage::reload()
{
    _frame->reload();
}

void DashboardPage::_go(const QString &routeKey)
{
    // The callback may be empty, and calling an empty std::function throws; a click then does
    // nothing.
    if (_goToRoute)
        _goToRoute(routeKey);
}

void DashboardPage::_openBooking(int row)
{
    if (!_data)
        return;
    // The row number counts in the same list that _recentCard() turned into rows, with nothing
    // sorted or left out there. Row 2 is therefore the third entry of recent_bookings. A change to
    // the order or a filter in one place has to be made in the other too.
    const QList<json::object> bookings = asList(member(*_data, "recent_bookings"));
    if (row < 0 || row >= bookings.size())
        return;
    const std::optional<qint64> id = asInt(member(bookings.at(row), "id"));
    if (!id)
        return; // nothing to open
    // Coming back does not reload: the next hotel event or the refresh button does.
    runThenIfChanged(
        bookings_links::openDetail(this, _repo, _ctx, *id), [] {}, _life);
}

QWidget *DashboardPage::_contentView()
{
    auto *content = new QWidget;
    content->setObjectName(u"dashboardContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(0);

    WebButton *refresh = reloadButton([this] { reload(); });
    refresh->setObjectName(u"dashboardRefresh"_s);
    column->addWidget(new PageHeader(
        t(u"admin.app.dashboard.bang_dieu_khien_pms"_s, u"Bảng điều khiển PMS"_s), {refresh}));

    column->addSpacing(16);
    column->addWidget(_tiles());
    column->addSpacing(20);
    column->addWidget(_recentCard());
    column->addSpacing(24);
    // Takes up the spare height, so that the tiles and the card stay at the top when the window is
    // taller than they are.
    column->addStretch(1);

    QScrollArea *scroll = pageScroll(content);
    scroll->setObjectName(u"dashboardScroll"_s);
    // Without a sideways scroll bar the content has to fit the width on hand, which the tiles do
    // by going from four columns to two.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

QWidget *DashboardPage::_tiles()
{
    const json::object &d = *_data;
    const QString currency = fieldText(d, "currency");
    const bool viewBookings = _ctx.can(kViewBookings);
    // Stays empty without the right to view bookings, so the arrivals and departures tiles then
    // get no tap handler. Their figures and footer text are passed either way.
    std::function<void()> toBookings;
    if (viewBookings)
        toBookings = [this] { _go(kBookingsRoute); };
    const QString seeBookings = t(u"admin.app.dashboard.xem_dat_phong"_s, u"Xem đặt phòng"_s);

    auto *arrivals =
        new SmallBox(argb(0xFF00A0FD), fieldText(d, "today_checkin"),
                     t(u"admin.app.dashboard.nhan_phong_hom_nay"_s, u"Nhận phòng hôm nay"_s),
                     {.icon = G::logIn, .footer = seeBookings, .onTap = toBookings});
    arrivals->setObjectName(u"arrivalsTile"_s);
    auto *departures =
        new SmallBox(argb(0xFFFF914D), fieldText(d, "today_checkout"),
                     t(u"admin.app.dashboard.tra_phong_hom_nay"_s, u"Trả phòng hôm nay"_s),
                     {.icon = G::logOut, .footer = seeBookings, .onTap = toBookings});
    departures->setObjectName(u"departuresTile"_s);
    auto *rooms = new SmallBox(
        AppColor::brand, roomsValue(fieldText(d, "occupied_rooms"), fieldText(d, "total_rooms")),
        t(u"admin.app.dashboard.phong_dang_su_dung"_s, u"Phòng đang sử dụng"_s),
        {.icon = G::bed,
         .footer = t(u"admin.app.common.quan_ly_phong"_s, u"Quản lý phòng"_s),
         .onTap = [this] { _go(u"admin/pms/rooms"_s); }});
    rooms->setObjectName(u"roomsTile"_s);
    auto *revenue = new SmallBox(
        AppColor::success, formatCurrency(member(d, "revenue_today"), currency),
        t(u"admin.app.dashboard.doanh_thu_hom_nay"_s, u"Doanh thu hôm nay"_s),
        {.icon = G::money,
         .footer = t(u"admin.app.dashboard.bao_cao_doanh_thu"_s, u"Báo cáo doanh thu"_s),
         .onTap = [this] { _go(u"admin/pms/reports"_s); }});
    revenue->setObjectName(u"revenueTile"_s);
    // The order here is the reading order. In two columns, arrivals and departures share the first
    // row, with rooms and revenue below them.
    return new FrontDeskDashboardTiles({arrivals, departures, rooms, revenue});
}

QWidget *DashboardPage::_recentCard()
{
    const json::object &d = *_data;
    const QString currency = fieldText(d, "currency");
    QList<WebRow> rows;
    for (const json::object &b : asList(member(d, "recent_bookings"))) {
        const QString status = fieldText(b, "booking_status");
        const BadgeStyle chip = statusChipStyle(status);
        // Trimming removes the joining space when one of the names is empty: no first name and the
        // last name "An" gives "An", and two empty names give an empty cell.
        const QString guest =
            (fieldText(b, "guest_first_name") + u' ' + fieldText(b, "guest_last_name")).trimmed();
        // The seven cells follow the order of the columns in cols below; moving or adding one
        // means changing both. The badge takes its text from statusLabel() and its colours from
        // the same status, and the amount uses the currency of the whole answer, not one of the
        // booking.
        rows.append({WebCell::plain(u'#' + fieldText(b, "id"), AppColor::primary), guest,
                     fieldText(b, "room_type_name"), fieldText(b, "checkin_date"),
                     fieldText(b, "checkout_date"),
                     WebCell::badge(statusLabel(status), chip.color, chip.textColor, chip.bordered),
                     formatCurrency(member(b, "total_amount"), currency)});
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebCol> cols{{u"ID"_s, 1},
                       {t(u"admin.app.common.khach"_s, u"Khách"_s), 3},
                       {t(u"admin.app.common.loai_phong"_s, u"Loại phòng"_s), 2},
                       {t(u"admin.app.common.nhan_phong"_s, u"Nhận phòng"_s), 2},
                       {t(u"admin.app.common.tra_phong"_s, u"Trả phòng"_s), 2},
                       {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2},
                       {t(u"admin.app.common.so_tien"_s, u"Số tiền"_s), 2, right}};
    auto *table = new WebTable(std::move(cols), std::move(rows),
                               {.onRowTap = [this](int row) { _openBooking(row); },
                                .emptyText = t(u"admin.app.dashboard.chua_co_dat_phong_gan_day"_s,
                                               u"Chưa có đặt phòng gần đây."_s)});
    table->setObjectName(u"recentBookingsTable"_s);

    // Stays empty without the right to view bookings, and the card then has no link in its header.
    // The table is shown in both cases.
    QList<QWidget *> actions;
    if (_ctx.can(kViewBookings)) {
        const QString allText = t(u"admin.app.dashboard.xem_tat_ca"_s, u"Xem tất cả"_s);
        QPushButton *all = arrowLink(allText);
        all->setObjectName(u"viewAllBookings"_s);
        connect(all, &QPushButton::clicked, this, [this] { _go(kBookingsRoute); });
        actions.append(all);
    }
    auto *card = new WebCard(
        table, {.title = t(u"admin.app.dashboard.dat_phong_gan_day"_s, u"Đặt phòng gần đây"_s),
                .accent = AppColor::border,
                .actions = actions,
                .padding = {}});
    card->setObjectName(u"recentBookingsCard"_s);
    return card;
}
