/*
 * Shows the restaurant report for a date range and an outlet as a row of total tiles above several
 * tables. The page builds its filter bar once; each load then reads the filters, asks the
 * repository and replaces the content below with widgets built from the answer. The last answer is
 * kept in _report, which the tiles, the tables and the outlet choices all read, so it has to be
 * stored before any of them is built. The free functions at the top turn report entries into
 * tiles, columns and cards.
 */
#include "modules/restaurant/reports/restaurant_reports_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/answer_frame.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// Code points of the icon font: faGlyph() turns them into text, and the label needs faFont() to
// draw them.
constexpr char32_t kRestReportReceipt = 0xF543;
constexpr char32_t kRestReportMoney = 0xF0D6;
constexpr char32_t kRestReportPayments = 0xF09D;
constexpr char32_t kRestReportDebt = 0xF05E;
// A lower bound, not a fixed width: a tile with a long amount can grow beyond it.
constexpr int kRestReportTileWidth = 230;

QString restReportText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.rest_report."_s + key, fallback);
}

// A value that can't be read as a whole number shows as 0, so a tile or cell is not left blank.
QString restReportCount(const json::value &v)
{
    return QString::number(asInt(v).value_or(0));
}

// Builds one card with the icon on the left and the label over the value on the right. `color` is
// used for the icon, the value and the accent of the card, so one argument sets the look of the
// whole tile.
QWidget *restReportTile(const QString &label, const QString &value, const QColor &color,
                        char32_t icon)
{
    auto *tile = new QWidget;
    tile->setObjectName(u"restReportTile"_s);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *glyph = new QLabel(faGlyph(icon));
    glyph->setFont(faFont(28));
    // The palette is copied, changed and set again; WindowText is the role a QLabel draws its text
    // with.
    QPalette palette = glyph->palette();
    palette.setColor(QPalette::WindowText, color);
    glyph->setPalette(palette);
    row->addWidget(glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(kitLabel(label, 12, AppColor::secondary));
    QLabel *shown = kitLabel(value, 22, color, QFont::DemiBold);
    shown->setObjectName(u"restReportTileValue"_s);
    // The number alone wouldn't tell a screen reader what it counts, so label and value are
    // joined, as in "Số hóa đơn: 12".
    shown->setAccessibleName(label + u": "_s + value);
    texts->addWidget(shown);
    // The stretch gives the texts the width that the icon leaves over.
    row->addLayout(texts, 1);
    auto *card = new WebCard(tile, {.accent = color});
    card->setMinimumWidth(kRestReportTileWidth);
    return card;
}

// Describes one table column: its header, its share of the width and the function that makes its
// cell from a report entry. Header and cell content stay together, so a column can be added or
// moved in one place.
struct RestReportColumn {
    QString label;
    int flex;
    std::function<WebCell(const json::object &)> cell;
};

// Builds a titled card around a table. The same column list is walked once for the headers and
// once for each entry, which keeps cells under their headers: three entries with four columns give
// three rows of four cells. An empty list leaves the table with its "no data" text.
QWidget *restReportTable(const QString &name, const QString &title, const QList<json::object> &list,
                         const QList<RestReportColumn> &columns)
{
    QList<WebCol> cols;
    for (const RestReportColumn &c : columns)
        cols.append({c.label, c.flex});
    QList<WebRow> rows;
    for (const json::object &entry : list) {
        WebRow row;
        for (const RestReportColumn &c : columns)
            row << c.cell(entry);
        rows.append(std::move(row));
    }
    auto *table = new WebTable(
        std::move(cols), std::move(rows),
        {.emptyText = restReportText(u"trong"_s, u"Không có dữ liệu trong khoảng ngày này."_s)});
    table->setObjectName(name);
    auto *card = new WebCard(table, {.title = title, .padding = {}});
    // The card's object name comes from the table's, so "reportDaily" sits in "reportDailyCard".
    card->setObjectName(name + u"Card"_s);
    return card;
}

// Returns a cell function for one key. It keeps the pointer and not a copy of the text, so the key
// must outlive the function; the string literals passed below do.
std::function<WebCell(const json::object &)> restReportTextCell(const char *key)
{
    return [key](const json::object &o) { return WebCell(asStr(member(o, key))); };
}

// Like the text cell, but a count that can't be read shows as 0.
std::function<WebCell(const json::object &)> restReportCountCell(const char *key)
{
    return [key](const json::object &o) { return WebCell(restReportCount(member(o, key))); };
}

// Formats the amount as money without adding a currency sign.
std::function<WebCell(const json::object &)> restReportMoneyCell(const char *key)
{
    return [key](const json::object &o) { return WebCell(formatMoney(member(o, key))); };
}

// Puts two cards side by side at equal width. The top alignment lets a short card keep its own
// height next to a longer one.
QWidget *restReportPair(QWidget *left, QWidget *right)
{
    auto *pair = new QWidget;
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 1, Qt::AlignTop);
    return pair;
}

} // namespace

// Builds the filter bar, then the frame that loads the report, and starts the first load last. The
// order matters: the loader reads the date lines, and showing an answer refills the outlet
// dropdown, so both must exist by then.
RestaurantReportsPage::RestaurantReportsPage(QString key, RestaurantRepository &repo,
                                             QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"restaurantReportsPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    outer->addWidget(pageScroll(inner), 1);
    column->addWidget(new PageHeader(restReportText(u"title"_s, u"Báo cáo nhà hàng"_s)));

    auto *bar = new QWidget;
    auto *flow = new FlowLayout(12, 8, bar);
    flow->setContentsMargins(0, 0, 0, 0);
    // Makes a labelled date line and adds it to the bar. Pressing Enter in it reloads, just like
    // the filter button.
    auto dateField = [this, flow](const QString &name, const QString &label) {
        auto *edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setPlaceholderText(u"YYYY-MM-DD"_s);
        edit->setFixedWidth(150);
        connect(edit, &QLineEdit::returnPressed, this, [this] { _reload(); });
        flow->addWidget(formField(label, edit));
        return edit;
    };
    _from = dateField(u"reportFrom"_s, restReportText(u"tu_ngay"_s, u"Từ ngày"_s));
    _to = dateField(u"reportTo"_s, restReportText(u"den_ngay"_s, u"Đến ngày"_s));
    // Starts without options. Choosing an outlet just stores its id; the report changes with the
    // next reload, by the button or by Enter in a date line.
    _outlets = formDropdown<qint64>(qint64(0), {},
                                    [this](std::optional<qint64> id) { _outlet = id.value_or(0); });
    _outlets->setObjectName(u"reportOutlet"_s);
    _outlets->setMinimumWidth(200);
    flow->addWidget(formField(restReportText(u"co_so"_s, u"Cơ sở"_s), _outlets));
    // No report has come yet, so this first call offers just "Tất cả cơ sở".
    _fillOutlets();
    auto *filter = new WebButton(restReportText(u"loc"_s, u"Lọc"_s), [this] { _reload(); },
                                 {.icon = Glyph::magnifyingGlass});
    filter->setObjectName(u"reportFilter"_s);
    filter->setAccessibleName(filter->label());
    // The stretch above the button pushes it to the bottom of its box, away from the height of the
    // field labels.
    auto *filterBox = new QWidget;
    auto *filterColumn = new QVBoxLayout(filterBox);
    filterColumn->setContentsMargins(0, 0, 0, 0);
    filterColumn->addStretch(1);
    filterColumn->addWidget(filter);
    flow->addWidget(filterBox);
    column->addWidget(bar);

    // Loads may overlap (the button stays usable): only the latest answer counts.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->reports(_from->text(), _outlet, _to->text()),
                               [this](const json::object &answer) { return _shown(answer); });
        },
        {.spinnerOnReload = true, .spacing = 16});
    column->addWidget(_frame);
    column->addStretch(1);
    _reload();
}

RestaurantReportsPage::~RestaurantReportsPage() = default;

// Follows the frame, since the page keeps no loading state of its own.
bool RestaurantReportsPage::loading() const
{
    return _frame->loading();
}

void RestaurantReportsPage::_reload()
{
    _frame->reload();
}

// Stores the answer and builds the content for it. It takes the answer by value so that an
// unwrapped one can be moved into _report.
QWidget *RestaurantReportsPage::_shown(json::object answer)
{
    // The report may come inside a "data" object or as the answer itself. The wrapped one is
    // copied, because `data` points into `answer`; anything else under "data" counts as an
    // ordinary field.
    if (const json::value *data = answer.if_contains("data"); data && data->is_object())
        _report = data->as_object();
    else
        _report = std::move(answer);
    // Needs the new _report, which brings the outlets to choose from.
    _fillOutlets();
    auto *shown = new QWidget;
    auto *column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_tiles());
    column->addWidget(_tables());
    return shown;
}

// Rebuilds the choices from the outlets of the last report, with 0 for all of them in front.
// _outlet is passed along as the selection, so a reload doesn't lose the chosen outlet.
void RestaurantReportsPage::_fillOutlets()
{
    FormDropdown<qint64>::Options options;
    options.append({0, restReportText(u"tat_ca_co_so"_s, u"Tất cả cơ sở"_s)});
    for (const json::object &o : asList(member(_report, "outlets")))
        options.append({asInt(member(o, "id")).value_or(0), asStr(member(o, "name"))});
    _outlets->rebuild(_outlet, std::move(options));
}

// The totals are taken from "daily_totals" as they came and not added up from the daily rows.
QWidget *RestaurantReportsPage::_tiles()
{
    const json::object totals = asMap(member(_report, "daily_totals"));
    auto *tiles = new QWidget;
    tiles->setObjectName(u"reportTiles"_s);
    auto *flow = new FlowLayout(16, 16, tiles);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(restReportTile(restReportText(u"so_hoa_don"_s, u"Số hóa đơn"_s),
                                   restReportCount(member(totals, "bill_count")), AppColor::primary,
                                   kRestReportReceipt));
    flow->addWidget(restReportTile(restReportText(u"tong_doanh_thu"_s, u"Tổng doanh thu"_s),
                                   formatMoney(member(totals, "total")), AppColor::success,
                                   kRestReportMoney));
    flow->addWidget(restReportTile(restReportText(u"da_thu"_s, u"Đã thu"_s),
                                   formatMoney(member(totals, "paid")), AppColor::secondary,
                                   kRestReportPayments));
    flow->addWidget(restReportTile(restReportText(u"con_no"_s, u"Còn nợ"_s),
                                   formatMoney(member(totals, "remaining")), AppColor::danger,
                                   kRestReportDebt));
    return tiles;
}

// Lays out the six tables: the daily one and the customers at full width, the other four in two
// pairs. Labels used by several tables are fetched once at the top, so the same figure has the
// same header everywhere.
QWidget *RestaurantReportsPage::_tables()
{
    const QString bills = restReportText(u"so_hoa_don"_s, u"Số hóa đơn"_s);
    const QString total = restReportText(u"tong_cong"_s, u"Tổng cộng"_s);
    const QString paid = restReportText(u"da_thu"_s, u"Đã thu"_s);
    const QString times = restReportText(u"so_lan"_s, u"Số lần"_s);
    // The method code is part of the translation key, so "cash" is looked up as
    // "admin.app.rest_report.method_cash". A code without a translation is shown as it came.
    auto methodCell = [](const json::object &o) {
        const QString method = asStr(member(o, "method"));
        return WebCell(t(u"admin.app.rest_report.method_"_s + method, method));
    };
    // Quantities are read as real numbers, so half a portion isn't cut to a whole one as a count
    // would be.
    auto qtyCell = [](const json::object &o) {
        return WebCell(realText(asDouble(member(o, "qty"))));
    };

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Each definition gives the header, the width share and the cell: here the bill count gets one
    // part where the day and the amounts get two.
    column->addWidget(
        restReportTable(u"reportDaily"_s, restReportText(u"theo_ngay"_s, u"Doanh thu theo ngày"_s),
                        asList(member(_report, "daily")),
                        {{restReportText(u"ngay"_s, u"Ngày"_s), 2, restReportTextCell("day")},
                         {bills, 1, restReportCountCell("bill_count")},
                         {total, 2, restReportMoneyCell("total")},
                         {paid, 2, restReportMoneyCell("paid")}}));
    column->addWidget(restReportPair(
        restReportTable(
            u"reportMethods"_s,
            restReportText(u"theo_phuong_thuc"_s, u"Doanh thu theo phương thức thanh toán"_s),
            asList(member(_report, "by_method")),
            {{restReportText(u"phuong_thuc"_s, u"Phương thức"_s), 2, methodCell},
             {times, 1, restReportCountCell("count")},
             {total, 2, restReportMoneyCell("total")}}),
        restReportTable(
            u"reportReservations"_s, restReportText(u"dat_ban"_s, u"Đặt bàn theo trạng thái"_s),
            asList(member(_report, "by_reservation_status")),
            {{restReportText(u"trang_thai"_s, u"Trạng thái"_s), 2, restReportTextCell("status")},
             {times, 1, restReportCountCell("count")}})));
    // The amount of an item comes from "revenue", unlike the "total" of the other tables, though
    // it stands under the same header.
    column->addWidget(restReportPair(
        restReportTable(u"reportTopItems"_s, restReportText(u"mon_ban_chay"_s, u"Món bán chạy"_s),
                        asList(member(_report, "top_items")),
                        {{restReportText(u"mon"_s, u"Món"_s), 3, restReportTextCell("name")},
                         {restReportText(u"so_luong"_s, u"Số lượng"_s), 1, qtyCell},
                         {total, 2, restReportMoneyCell("revenue")}}),
        restReportTable(
            u"reportOutlets"_s, restReportText(u"theo_co_so"_s, u"Doanh thu theo cơ sở"_s),
            asList(member(_report, "by_outlet")),
            {{restReportText(u"co_so"_s, u"Cơ sở"_s), 2, restReportTextCell("outlet_name")},
             {bills, 1, restReportCountCell("bill_count")},
             {total, 2, restReportMoneyCell("total")},
             {paid, 2, restReportMoneyCell("paid")}})));
    // Customers get the full width, as this table has a phone column beside name, count and
    // amount.
    column->addWidget(restReportTable(
        u"reportCustomers"_s, restReportText(u"khach_hang"_s, u"Khách hàng"_s),
        asList(member(_report, "top_customers")),
        {{restReportText(u"khach_hang"_s, u"Khách hàng"_s), 2, restReportTextCell("name")},
         {restReportText(u"dien_thoai"_s, u"Điện thoại"_s), 2, restReportTextCell("phone")},
         {bills, 1, restReportCountCell("bill_count")},
         {restReportText(u"tong_chi_tieu"_s, u"Tổng chi tiêu"_s), 2,
          restReportMoneyCell("total")}}));
    return body;
}
