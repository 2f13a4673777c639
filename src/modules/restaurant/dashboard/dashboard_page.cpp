/*
 * Asks the server for the dashboard once the page is built and draws the answer as two rows of
 * coloured tiles, three above and two below. The constructor sets up the scrolling column with a
 * title and an AnswerFrame, whose loader joins the request to _body. _body builds the whole
 * content from the answer it is given, using _stat for each tile, and keeps nothing in the page,
 * so a further load simply yields a new body.
 */
#include "modules/restaurant/dashboard/dashboard_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/answer_frame.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// Code points from Unicode's private use area: they have no meaning in a normal text font, so a
// label showing one needs faFont, as _stat sets it.
constexpr char32_t kDashStore = 0xF54E;       // store
constexpr char32_t kDashChair = 0xF6C0;       // chair
constexpr char32_t kDashMenuBook = 0xF518;    // book-open
constexpr char32_t kDashPayments = 0xF53A;    // money-bill-wave
constexpr char32_t kDashCheckCircle = 0xF058; // circle-check
constexpr QColor kDashBlue = argb(0xFF00A0FD);
constexpr QColor kDashOrange = argb(0xFFFF914D);
constexpr QColor kDashRed = AppColor::brand;

QString dashText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.rest_dashboard."_s + key, fallback);
}

} // namespace

RestaurantDashboardPage::RestaurantDashboardPage(QString key, RestaurantRepository &repo,
                                                 QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"restaurantDashboardPage"_s);
    // The outer layout has no margins and the 16 pixel padding sits inside the scrolled widget, so
    // the scroll area reaches the page's edges, and title, padding and tiles scroll together.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new PageHeader(dashText(u"bang_dieu_khien"_s, u"Dashboard Nhà hàng"_s)));
    _frame = new AnswerFrame([this] {
        return answerShown(_repo->dashboard(), [this](const json::object &d) { return _body(d); });
    });
    column->addWidget(_frame);
    column->addStretch(1);
    outer->addWidget(pageScroll(inner), 1);
    _frame->reload();
}

RestaurantDashboardPage::~RestaurantDashboardPage() = default;

QWidget *RestaurantDashboardPage::_body(const json::object &d)
{
    // Counted from the list itself, while the table and item figures come as ready numbers; the
    // same count also decides on the invitation below.
    const qsizetype outletCount = asList(member(d, "outlets")).size();
    auto *body = new QWidget;
    body->setObjectName(u"dashboardFigures"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *first = new QHBoxLayout;
    // No gap is needed here because each tile brings 6 pixels on either side: two neighbours are 6
    // + 6 = 12 apart, the same as the column's spacing between the rows. Equal stretch factors
    // share the width evenly among the tiles of a row.
    first->setSpacing(0);
    first->addWidget(_stat(u"statOutlets"_s, dashText(u"co_so"_s, u"Cơ sở (Outlet)"_s),
                           QString::number(outletCount), kDashBlue, kDashStore),
                     1);
    first->addWidget(_stat(u"statTables"_s, dashText(u"ban_an"_s, u"Bàn ăn"_s),
                           QString::number(asInt(member(d, "tableCount")).value_or(0)),
                           AppColor::success, kDashChair),
                     1);
    first->addWidget(_stat(u"statItems"_s,
                           dashText(u"mon_trong_thuc_don"_s, u"Món trong thực đơn"_s),
                           QString::number(asInt(member(d, "itemCount")).value_or(0)), kDashOrange,
                           kDashMenuBook),
                     1);
    column->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(0);
    second->addWidget(_stat(u"statRevenue"_s, dashText(u"tong_doanh_thu"_s, u"Tổng doanh thu"_s),
                            formatMoney(member(d, "revenueTotal")), kDashRed, kDashPayments),
                      1);
    second->addWidget(_stat(u"statPaid"_s, dashText(u"da_thu"_s, u"Đã thu"_s),
                            formatMoney(member(d, "revenuePaid")), AppColor::success,
                            kDashCheckCircle),
                      1);
    column->addLayout(second);
    if (outletCount == 0) {
        column->addSpacing(4); // 16 below the tiles with the column's 12
        auto *invite = new WebCard(restaurantCardText(
            dashText(u"bat_dau_tao_co_so"_s,
                     u"Bắt đầu bằng cách tạo cơ sở (outlet) nhà hàng đầu tiên của bạn."_s),
            AppColor::secondary, u"firstOutletText"_s));
        invite->setObjectName(u"firstOutletCard"_s);
        column->addWidget(invite);
    }
    return body;
}

// Returns a holder around the card, not the card itself; the object name and the accessible name
// belong to the card inside.
QWidget *RestaurantDashboardPage::_stat(const QString &name, const QString &label,
                                        const QString &value, const QColor &color, char32_t icon)
{
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *glyph = new QLabel(faGlyph(icon));
    glyph->setFont(faFont(32));
    // palette() gives a read-only reference, so a copy is changed and set back; only WindowText,
    // the colour a label draws its text in, differs.
    QPalette palette = glyph->palette();
    palette.setColor(QPalette::WindowText, color);
    glyph->setPalette(palette);
    row->addWidget(glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *figure = setupElidedLabel(value, 22, color, true);
    figure->setObjectName(u"statValue"_s);
    texts->addWidget(figure);
    QLabel *caption = kitLabel(label, 12, AppColor::secondary);
    caption->setObjectName(u"statLabel"_s);
    caption->setWordWrap(true);
    texts->addWidget(caption);
    row->addLayout(texts, 1);
    auto *card = new WebCard(inner, {.accent = color});
    card->setObjectName(name);
    // Joins caption and figure into one phrase, such as "Bàn ăn: 12", and holds the full value
    // even where the figure on screen is cut short.
    card->setAccessibleName(label + u": "_s + value);
    auto *holder = new QWidget;
    auto *margins = new QHBoxLayout(holder);
    margins->setContentsMargins(6, 0, 6, 0);
    margins->addWidget(card);
    return holder;
}
