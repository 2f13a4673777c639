/*
 * Turns the statistics answers into widgets: rangeFigures builds the headline tiles and the room
 * type table, breakdown the shares, daily occupancy, peak days, lead time and cancellations. Both
 * work in one pass from a JSON object to a finished widget tree, reading figures through the
 * tolerant readers of the report parts, so a missing number shows as zero. They fetch nothing and
 * keep no reference to the answer; new data means building a new tree. The layout classes TwoCols
 * and StatTiles rearrange their children on resize, according to their own width rather than the
 * window's.
 */
#include "modules/pms/reports/statistics_sections.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/reports/report_charts.h"
#include "modules/pms/reports/report_parts.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

constexpr char32_t kStatsArrowUp = 0xF062;
constexpr char32_t kStatsArrowDown = 0xF063;
constexpr char32_t kStatsClock = 0xF017;
constexpr char32_t kStatsBan = 0xF05E;
constexpr Qt::Alignment kStatsCentre = Qt::AlignCenter;
constexpr Qt::Alignment kStatsRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr QColor kStatsRed = AppColor::danger;
constexpr QColor kStatsGreen = AppColor::success;

QString statsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.reports."_s + key, fallback);
}

QString statsCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// Goes through wholeCount, so a missing or unreadable count prints "0" and 2.7 prints "2".
QString countText(const json::value &v)
{
    return QString::number(wholeCount(v));
}

// The bold 16-point title of a section, after an optional icon in the title's colour.
QWidget *statsTitle(const QString &text, char32_t icon = 0, const QColor &color = {},
                    const QString &note = {})
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins({});
    row->setSpacing(6);
    // An invalid colour, which is what the default argument gives, means the normal text colour.
    // The icon and the title share the result.
    const QString colour = (color.isValid() ? color : AppColor::text).name();
    if (icon) {
        auto *glyph = new QLabel(faGlyph(icon));
        glyph->setFont(faFont(14));
        glyph->setStyleSheet(u"color: "_s + colour + u';');
        row->addWidget(glyph);
    }
    auto *label = new QLabel(text);
    label->setObjectName(u"statTitle"_s);
    // Stops QLabel from guessing the format, so a title holding markup characters is shown
    // literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(16, QFont::Bold));
    label->setStyleSheet(u"color: "_s + colour + u';');
    row->addWidget(label);
    if (!note.isEmpty()) {
        auto *small = new QLabel(u"("_s + note + u')');
        small->setObjectName(u"statNote"_s);
        small->setFont(kitFont(12));
        small->setStyleSheet(colorSheet(AppColor::secondary));
        row->addWidget(small);
    }
    // Takes up the spare width, keeping icon, title and note together at the left.
    row->addStretch(1);
    return box;
}

// Value text in a tile, shrunk from its size until it fits the width it gets.
class StatsFitLabel : public QWidget {
public:
    StatsFitLabel(QString text, qreal px, QColor color)
        : _text(std::move(text)), _px(px), _color(color)
    {
        setObjectName(u"statValue"_s);
        setMinimumWidth(10);
        // Ignored lets the layout give any width without asking how long the text is; a long
        // amount then shrinks instead of widening its tile.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The height is measured at the full size and stays fixed, so tiles in a row keep equal
        // heights even when one value is drawn smaller.
        setFixedHeight(QFontMetrics(kitFont(_px, QFont::Medium)).height());
        setAccessibleName(_text);
    }
    const QString &text() const { return _text; }
    qreal shownSize() const
    {
        // Tries sizes downward in steps of 1 until the text fits. Starting from 26 it measures 26,
        // 25 and so on to 9; 8 is the floor and is accepted without measuring. The result depends
        // on the current width, so it is worked out again at each paint instead of being stored.
        qreal px = _px;
        while (px > 8 &&
               QFontMetrics(kitFont(px, QFont::Medium)).horizontalAdvance(_text) > width())
            px -= 1;
        return px;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(kitFont(shownSize(), QFont::Medium));
        p.setPen(_color);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, _text);
    }

private:
    QString _text;
    qreal _px;
    QColor _color;
};

// The QFrame selector also matches QLabel, which derives from QFrame, so labels placed inside
// would take on the fill and the rounded corners. That is why the labels in the cards and tiles
// set a transparent background themselves.
QWidget *statsFilled(const QColor &color, int radius)
{
    auto *box = new QFrame;
    box->setStyleSheet(
        u"QFrame { background: %1; border-radius: %2px; }"_s.arg(color.name()).arg(radius));
    return box;
}

// One pass over the groups feeds both the bars and the table, so the two list the same groups in
// the same order. A group with count 12 and percent 40 gets a bar of length value 12 with the
// trailing text "12 · 40.0%".
QWidget *leadSection(const json::object &lead)
{
    const QList<json::object> groups = maps(member(lead, "groups"));
    QList<BarRow> bars;
    QList<WebRow> cells;
    for (const json::object &g : groups) {
        const QString pct = percentText(member(g, "percent"));
        bars.append({fieldText(g, "label"), countText(member(g, "count")) + u" · "_s + pct,
                     decimalValue(member(g, "count"))});
        cells.append(
            {WebCell(fieldText(g, "label")), WebCell(countText(member(g, "count"))), WebCell(pct)});
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(12);
    const QString title =
        statsText(u"thoi_gian_dat_truoc_lead_time"_s, u"Thời gian đặt trước (Lead Time)"_s);
    // The bars are moved into the chart here; the list must not be read after this line.
    auto *chart = new Bars(std::move(bars), AppColor::warning);
    chart->setAccessibleName(title);
    column->addWidget(chart);
    auto *table = new WebTable({{statsText(u"nhom"_s, u"Nhóm"_s), 3},
                                {statsText(u"so_booking"_s, u"Số booking"_s), 2, kStatsCentre},
                                {u"%"_s, 1, kStatsCentre}},
                               std::move(cells));
    table->setObjectName(u"leadTable"_s);
    column->addWidget(table);
    auto *box = new StatBox(statsTitle(title, kStatsClock), content);
    box->setObjectName(u"leadBox"_s);
    return box;
}

// Shows the same counts three ways: as cards, as a ring and, by source, as a table. The rates are
// read from the answer, not computed from the counts, so they carry whatever rounding the answer
// has.
QWidget *cancellationSection(const json::object &c)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(12);
    auto *cards = new QWidget;
    cards->setObjectName(u"cancelCards"_s);
    auto *flow = new FlowLayout(10, 10);
    flow->setContentsMargins({});
    cards->setLayout(flow);
    const QString cancelled = statsCommon(u"da_huy"_s, u"Đã hủy"_s);
    const QString successful = statsText(u"thanh_cong"_s, u"Thành công"_s);
    flow->addWidget(miniCard(statsText(u"tong_booking"_s, u"Tổng booking"_s),
                             countText(member(c, "total")), AppColor::info));
    flow->addWidget(miniCard(cancelled, countText(member(c, "cancelled")), AppColor::danger));
    flow->addWidget(
        miniCard(u"No Show"_s, countText(member(c, "no_show")), AppColor::warning, true));
    flow->addWidget(miniCard(statsText(u"ty_le_huy"_s, u"Tỷ lệ hủy"_s),
                             percentText(member(c, "cancel_rate")), AppColor::secondary));
    flow->addWidget(miniCard(successful, countText(member(c, "successful")), AppColor::success));
    column->addWidget(cards);
    // Slices take the decimal reading while the cards show whole counts; for ordinary integer
    // counts the two agree.
    QList<PieSlice> slices{{successful, decimalValue(member(c, "successful"))},
                           {cancelled, decimalValue(member(c, "cancelled"))},
                           {u"No Show"_s, decimalValue(member(c, "no_show"))}};
    // Matched to the slices by position: successful green, cancelled red, no-show orange.
    // Reordering one list means reordering the other.
    const QList<QColor> colours{argb(0xFF2E7D32), argb(0xFFC62828), argb(0xFFF57C00)};
    const QString title = statsText(u"ty_le_huy_no_show"_s, u"Tỷ lệ hủy & No Show"_s);
    // The empty second argument means the ring is given no trailing texts; the counts already
    // stand in the cards above.
    auto *ring = new PieChart(std::move(slices), {}, colours, true);
    ring->setObjectName(u"cancelRing"_s);
    ring->setAccessibleName(title);
    column->addWidget(ring);
    QList<WebRow> cells;
    for (const json::object &row : maps(member(c, "by_source")))
        cells.append({WebCell(fieldText(row, "source")), WebCell(countText(member(row, "total"))),
                      WebCell(countText(member(row, "cancelled"))),
                      WebCell(countText(member(row, "no_show"))),
                      WebCell(percentText(member(row, "cancel_rate")))});
    auto *table = new WebTable({{statsCommon(u"nguon"_s, u"Nguồn"_s), 3},
                                {statsText(u"tong"_s, u"Tổng"_s), 1, kStatsCentre},
                                {statsCommon(u"huy"_s, u"Hủy"_s), 1, kStatsCentre},
                                {statsCommon(u"no_show"_s, u"No Show"_s), 1, kStatsCentre},
                                {statsText(u"ty_le_huy"_s, u"Tỷ lệ hủy"_s), 2, kStatsCentre}},
                               std::move(cells));
    table->setObjectName(u"cancelTable"_s);
    column->addWidget(table);
    auto *box = new StatBox(statsTitle(title, kStatsBan), content);
    box->setObjectName(u"cancelBox"_s);
    return box;
}

} // namespace

// Swaps the parts of a year-month-day text as text, without checking that it is a real date:
// "2024-03-05" becomes "05/03/2024".
QString dmy(const QString &text)
{
    const QStringList parts = text.split(u'-');
    // Anything that does not split into exactly three parts, an empty text included, is returned
    // unchanged.
    if (parts.size() != 3)
        return text;
    return parts.at(2) + u'/' + parts.at(1) + u'/' + parts.at(0);
}

// Adding both widgets to the layout makes this box their parent, so it deletes them and callers
// must not.
StatBox::StatBox(QWidget *title, QWidget *content, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    column->addWidget(title);
    column->addWidget(content);
}

void StatBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(argb(0xFFE8E8E8), 1));
    p.setBrush(Qt::white);
    // The half-pixel inset centres the 1-pixel pen on the edge pixels; without it half of the
    // outline would fall outside the widget and be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

TwoCols::TwoCols(QWidget *first, QWidget *second, QWidget *parent) : QWidget(parent)
{
    // Starts stacked; the first resize event picks the direction that suits the real width.
    _box = new QBoxLayout(QBoxLayout::TopToBottom, this);
    _box->setContentsMargins({});
    _box->setSpacing(15);
    // Equal stretch gives the two columns the same width when side by side, and the top alignment
    // keeps the shorter one from being centred against the taller.
    _box->addWidget(first, 1, Qt::AlignTop);
    _box->addWidget(second, 1, Qt::AlignTop);
}

bool TwoCols::isSideBySide() const
{
    return _box->direction() == QBoxLayout::LeftToRight;
}

void TwoCols::resizeEvent(QResizeEvent *event)
{
    const auto direction = event->size().width() >= kSideBySideFrom ? QBoxLayout::LeftToRight
                                                                    : QBoxLayout::TopToBottom;
    // Changing the direction makes the layout start over, so it is done only when the threshold is
    // crossed, not on each pixel of a drag.
    if (_box->direction() != direction)
        _box->setDirection(direction);
    QWidget::resizeEvent(event);
}

StatTiles::StatTiles(QList<QWidget *> tiles, QWidget *parent)
    : QWidget(parent), _tiles(std::move(tiles))
{
    _grid = new QGridLayout(this);
    _grid->setContentsMargins({});
    // Lays the tiles out two per row at once, so the grid is filled and _oneRow has a value before
    // the first resize event compares against it.
    arrange(false);
}

// Rebuilds the grid for one of two shapes, four tiles per row or two. It can be called repeatedly,
// because it first undoes what the previous call left in the grid.
void StatTiles::arrange(bool oneRow)
{
    _oneRow = oneRow;
    // This takes the tile out of the layout but neither deletes nor hides it; it remains a child
    // of this widget and is placed again below.
    for (QWidget *tile : _tiles)
        _grid->removeWidget(tile);
    // Clears the stretch of the widest shape. Going from four columns to two would otherwise leave
    // columns 2 and 3 with a stretch of 1, and these empty columns would take half the width.
    for (int c = 0; c < 4; ++c)
        _grid->setColumnStretch(c, 0);
    const int spacing = oneRow ? 12 : 10;
    _grid->setHorizontalSpacing(spacing);
    _grid->setVerticalSpacing(spacing);
    const int perRow = oneRow ? 4 : 2;
    // Row and column follow from the index: tile 3 goes to row 1, column 1 with two per row, and
    // to row 0, column 3 with four.
    for (int i = 0; i < int(_tiles.size()); ++i)
        _grid->addWidget(_tiles.at(i), i / perRow, i % perRow);
    for (int c = 0; c < perRow; ++c)
        _grid->setColumnStretch(c, 1);
}

void StatTiles::resizeEvent(QResizeEvent *event)
{
    const bool oneRow = event->size().width() >= kOneRowFrom;
    // Rearranging is limited to a change of shape; within one shape the grid itself adapts the
    // tile widths.
    if (oneRow != _oneRow)
        arrange(oneRow);
    QWidget::resizeEvent(event);
}

// A fixed-width coloured card with the value above its label. `dark` switches the ink from white
// to the normal text colour, for fills too light to carry white text.
QWidget *miniCard(const QString &label, const QString &value, const QColor &color, bool dark)
{
    QWidget *card = statsFilled(color, 4);
    card->setObjectName(u"miniCard"_s);
    card->setFixedWidth(150);
    // Lets a screen reader announce label and value together, as in "No Show: 3".
    card->setAccessibleName(label + u": "_s + value);
    const QString ink = dark ? AppColor::text.name() : u"white"_s;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(2);
    auto *big = new QLabel(value);
    big->setObjectName(u"miniValue"_s);
    big->setFont(kitFont(22, QFont::Bold));
    big->setStyleSheet(u"color: "_s + ink + u"; background: transparent;"_s);
    auto *small = new QLabel(label);
    small->setObjectName(u"miniLabel"_s);
    small->setFont(kitFont(12));
    small->setStyleSheet(u"color: "_s + ink + u"; background: transparent;"_s);
    column->addWidget(big);
    column->addWidget(small);
    return card;
}

QWidget *stat(const QString &label, const QString &value, const QColor &color,
              const QColor &textColor)
{
    QWidget *tile = statsFilled(color, 4);
    tile->setObjectName(u"statTile"_s);
    tile->setAccessibleName(label + u": "_s + value);
    // The value label asks for almost no width, so this floor keeps a tile from collapsing in a
    // narrow grid.
    tile->setMinimumWidth(60);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    // Unlike a mini card, a tile has no fixed width, so its value is drawn by the label that
    // shrinks to fit.
    column->addWidget(new StatsFitLabel(value, 26, textColor));
    auto *small = new QLabel(label);
    small->setObjectName(u"statLabel"_s);
    small->setStyleSheet(u"color: "_s + textColor.name() + u"; background: transparent;"_s);
    column->addWidget(small);
    return tile;
}

// `key` names the field that identifies a row, which lets sources and nationalities share one
// table. The rows keep the order of the answer.
QWidget *shareTable(const QList<json::object> &rows, const char *key, const QString &firstColumn,
                    const QString &sign)
{
    QList<WebRow> cells;
    for (const json::object &row : rows)
        cells.append({WebCell(fieldText(row, key)), WebCell(countText(member(row, "count"))),
                      WebCell(percentText(member(row, "percentage"))),
                      WebCell(amountText(member(row, "revenue"), sign))});
    return new WebTable({{firstColumn, 3},
                         {statsText(u"so_booking"_s, u"Số booking"_s), 2, kStatsCentre},
                         {u"%"_s, 1, kStatsCentre},
                         {statsText(u"doanh_thu"_s, u"Doanh thu"_s), 3, kStatsRight}},
                        std::move(cells));
}

// Builds a pie and a table from the same rows. The caller names the returned box, since the table
// inside has the same object name in both uses and can be told apart only through its box.
QWidget *shareBox(const QString &title, const QString &note, const QList<json::object> &rows,
                  const char *key, const QString &firstColumn, const QString &sign)
{
    QList<PieSlice> slices;
    QList<QString> trailers;
    // Slices and trailing texts are appended together, so entry i of one belongs to entry i of the
    // other. The pie is sized by count; the printed percentage is the answer's own.
    for (const json::object &row : rows) {
        slices.append({fieldText(row, key), decimalValue(member(row, "count"))});
        trailers.append(countText(member(row, "count")) + u" · "_s +
                        percentText(member(row, "percentage")));
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(12);
    // Both lists are moved away here. The empty colour list leaves the choice of colours to the
    // chart.
    auto *pie = new PieChart(std::move(slices), std::move(trailers), {}, false);
    pie->setAccessibleName(title);
    column->addWidget(pie);
    QWidget *table = shareTable(rows, key, firstColumn, sign);
    table->setObjectName(u"shareTable"_s);
    column->addWidget(table);
    return new StatBox(statsTitle(title, 0, {}, note), content);
}

// Used for the highest and the lowest days alike. The ranking comes from the answer; nothing is
// sorted here. A day with 18 of 20 rooms taken shows "18/20" in the last column.
QWidget *peakTable(const QList<json::object> &rows)
{
    QList<WebRow> cells;
    for (const json::object &row : rows)
        cells.append(
            {WebCell(dmy(fieldText(row, "date"))), WebCell(percentText(member(row, "rate"))),
             WebCell(countText(member(row, "occupied")) + u'/' + countText(member(row, "total")))});
    return new WebTable({{statsCommon(u"ngay"_s, u"Ngày"_s), 2},
                         {statsCommon(u"cong_suat"_s, u"Công suất"_s), 2},
                         {statsText(u"phong_da_dat"_s, u"Phòng đã đặt"_s), 2}},
                        std::move(cells));
}

QWidget *breakdown(const json::object &answer)
{
    const QString sign = currencySign(asStr(member(answer, "currency")));
    auto *view = new QWidget;
    view->setObjectName(u"breakdownSections"_s);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins({});
    column->setSpacing(15);

    QWidget *sources = shareBox(statsCommon(u"nguon_dat_phong"_s, u"Nguồn đặt phòng"_s), {},
                                maps(member(answer, "source_stats")), "source",
                                statsCommon(u"nguon"_s, u"Nguồn"_s), sign);
    sources->setObjectName(u"sourceShare"_s);
    QWidget *nations = shareBox(statsText(u"quoc_tich_khach"_s, u"Quốc tịch khách"_s), u"Top 10"_s,
                                maps(member(answer, "nationality_stats")), "nationality",
                                statsCommon(u"quoc_tich"_s, u"Quốc tịch"_s), sign);
    nations->setObjectName(u"nationalityShare"_s);
    auto *shares = new TwoCols(sources, nations);
    shares->setObjectName(u"shareColumns"_s);
    column->addWidget(shares);

    // Kept in a local so that the arrays looked up below stay alive while they are read.
    const json::object peak = asMap(member(answer, "peak_occupancy"));
    QList<QString> labels;
    // if_array gives null for a value that is not an array, so a missing or malformed list leaves
    // the chart without labels instead of throwing.
    if (const json::array *a = member(peak, "chart_labels").if_array())
        for (const json::value &v : *a)
            labels.append(asStr(v));
    QList<double> values;
    // An unreadable entry becomes 0 and is not skipped, so later values keep their place against
    // the day labels.
    if (const json::array *a = member(peak, "chart_data").if_array())
        for (const json::value &v : *a)
            values.append(decimalValue(v));
    const QString dailyTitle =
        statsText(u"cong_suat_phong_theo_ngay"_s, u"Công suất phòng theo ngày"_s);
    auto *daily = new DailyChart(std::move(labels), std::move(values));
    daily->setAccessibleName(dailyTitle);
    auto *dailyBox = new StatBox(statsTitle(dailyTitle), daily);
    dailyBox->setObjectName(u"dailyBox"_s);
    column->addWidget(dailyBox);

    // The tables are named before they are handed to their boxes, which then own them.
    QWidget *highest = peakTable(maps(member(peak, "highest")));
    highest->setObjectName(u"highestTable"_s);
    QWidget *lowest = peakTable(maps(member(peak, "lowest")));
    lowest->setObjectName(u"lowestTable"_s);
    auto *peaks = new TwoCols(new StatBox(statsTitle(statsText(u"ngay_cong_suat_cao_nhat"_s,
                                                               u"Ngày công suất cao nhất"_s),
                                                     kStatsArrowUp, kStatsRed),
                                          highest),
                              new StatBox(statsTitle(statsText(u"ngay_cong_suat_thap_nhat"_s,
                                                               u"Ngày công suất thấp nhất"_s),
                                                     kStatsArrowDown, kStatsGreen),
                                          lowest));
    peaks->setObjectName(u"peakColumns"_s);
    column->addWidget(peaks);

    // The two closing sections stand below each other at full width, each built from its own
    // sub-object of the answer.
    column->addWidget(leadSection(asMap(member(answer, "lead_time_stats"))));
    column->addWidget(cancellationSection(asMap(member(answer, "cancellation_stats"))));
    return view;
}

QWidget *rangeFigures(const json::object &answer)
{
    const QString code = asStr(member(answer, "currency"));
    // Both forms of the currency are needed: the tiles pass the raw code to formatCurrency, while
    // the table rows append the ready sign.
    const QString sign = currencySign(code);
    auto *view = new QWidget;
    view->setObjectName(u"rangeFigures"_s);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins({});
    column->setSpacing(15);
    // The order here is the reading order: StatTiles fills row by row, so in the two-per-row shape
    // bookings and revenue stand above occupancy and nightly rate.
    auto *tiles = new StatTiles(
        {stat(statsCommon(u"dat_phong"_s, u"Đặt phòng"_s),
              countText(member(answer, "total_bookings")), AppColor::info),
         stat(u"Doanh thu"_s, formatCurrency(member(answer, "total_revenue"), code),
              AppColor::success),
         stat(statsText(u"cong_suat_phong"_s, u"Công suất phòng"_s),
              percentText(member(answer, "occupancy_rate")), AppColor::warning, AppColor::text),
         stat(statsText(u"adr_trung_binh_dem"_s, u"ADR (trung bình/đêm)"_s),
              formatCurrency(member(answer, "adr"), code), AppColor::secondary)});
    tiles->setObjectName(u"statTiles"_s);
    column->addWidget(tiles);
    QList<WebRow> cells;
    // The cells are filled before the table is built, because the list is moved into it; an answer
    // without room types leaves the list empty and the table shows its empty text.
    for (const json::object &row : maps(member(answer, "by_room_type")))
        cells.append({WebCell(fieldText(row, "room_type_name")),
                      WebCell(countText(member(row, "bookings"))),
                      WebCell(amountText(member(row, "revenue"), sign))});
    auto *table = new WebTable({{statsCommon(u"loai_phong"_s, u"Loại phòng"_s), 4},
                                {statsText(u"so_dat_phong"_s, u"Số đặt phòng"_s), 2},
                                {statsText(u"tong_doanh_thu"_s, u"Tổng doanh thu"_s), 3}},
                               std::move(cells),
                               {.emptyText = statsText(u"khong_co_du_lieu_trong_khoang_nay"_s,
                                                       u"Không có dữ liệu trong khoảng này."_s)});
    table->setObjectName(u"roomTypeTable"_s);
    column->addWidget(new WebCard(
        table, {.title = statsText(u"theo_loai_phong"_s, u"Theo loại phòng"_s), .padding = {}}));
    return view;
}

} // namespace reports
