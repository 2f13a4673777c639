/*
 * Builds and paints the tile for one table: name, seats, status badge and, where there is one, a
 * line for the current order or reservation. The constructor reads the JSON once and creates the
 * child labels; paintEvent draws the frame and focus ring beneath them. Badge and border share one
 * colour, looked up from the status. A tile keeps no link to its data, so a changed table needs a
 * new tile.
 */
#include "modules/restaurant/pos/pos_table_tile.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_badge.h"
#include "modules/restaurant/restaurant_ui.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionFocusRect>

using namespace Qt::StringLiterals;

namespace {

// Shared by the constructor and sizeHint, which must agree on the width.
constexpr int kTileWidth = 130;

struct PosTableStatus {
    const char16_t *status;
    const char16_t *key;
    const char16_t *fallback;
    QColor color;
};

const PosTableStatus kPosTableStatuses[] = {
    {u"available", u"admin.app.pos.st_available", u"Trống", AppColor::success},
    {u"occupied", u"admin.app.pos.st_occupied", u"Có khách", AppColor::danger},
    {u"reserved", u"admin.app.pos.st_reserved", u"Đã đặt", QColor(0xFF, 0x91, 0x4D)},
    {u"cleaning", u"admin.app.pos.st_cleaning", u"Đang dọn", AppColor::secondary},
};

// Matches exactly and with regard to case; an unknown or empty status gives null, which both
// callers below handle. The pointer refers to the static table, so it stays valid.
const PosTableStatus *posTableStatus(const QString &status)
{
    for (const PosTableStatus &s : kPosTableStatuses)
        if (status == QStringView(s.status))
            return &s;
    return nullptr;
}

// A line of the tile cut with an ellipsis when it is too long.
class PosElidedLine : public QLabel {
public:
    PosElidedLine(QString text, const QColor &color) : _full(std::move(text))
    {
        // The line contains a guest's name, which must appear literally even if it looks like
        // markup.
        setTextFormat(Qt::PlainText);
        setFont(kitFont(12));
        if (color.isValid()) {
            QPalette p = palette();
            p.setColor(QPalette::WindowText, color);
            setPalette(p);
        }
        setToolTip(_full);
        setAccessibleName(_full);
        // Overrides the minimum a QLabel derives from its text; otherwise a long line would demand
        // its full width and never be cut.
        setMinimumWidth(1);
        setText(_full);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from _full, not from the text on display, so a wider label gets its characters
        // back. In a tile the line has 130 - 2 * 10 = 110 pixels.
        setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
    }

private:
    QString _full;
};

} // namespace

QString posTableStatusLabel(const QString &status)
{
    const PosTableStatus *s = posTableStatus(status);
    // A status missing from the table is shown as the server sent it.
    return s ? t(QString::fromUtf16(s->key), QString::fromUtf16(s->fallback)) : status;
}

QColor posTableStatusColor(const QString &status)
{
    const PosTableStatus *s = posTableStatus(status);
    return s ? s->color : AppColor::secondary;
}

PosTableTile::PosTableTile(const json::object &table, QWidget *parent) : QAbstractButton(parent)
{
    const QString status = asStr(member(table, "status"));
    _color = posTableStatusColor(status);
    setObjectName(u"posTile_"_s + QString::number(asInt(member(table, "id")).value_or(0)));
    setFixedWidth(kTileWidth);
    setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    const QString name = asStr(member(table, "name"));
    QLabel *nameLabel = kitLabel(name, 14, {}, QFont::DemiBold);
    nameLabel->setObjectName(u"posTileName"_s);
    column->addWidget(nameLabel);
    const QString seats = QString::number(asInt(member(table, "capacity")).value_or(0)) + u' ' +
                          t(u"admin.app.pos.ghe"_s, u"ghế"_s);
    column->addWidget(kitLabel(seats, 12, AppColor::secondary));
    const QString label = posTableStatusLabel(status);
    auto *badge = new WebBadge(label, _color);
    badge->setObjectName(u"posTileStatus"_s);
    column->addWidget(badge, 0, Qt::AlignLeft);

    const json::object info = asMap(member(table, "info"));
    const json::object order = asMap(member(info, "order"));
    const json::object reservation = asMap(member(info, "reservation"));
    QString line;
    QColor lineColor;
    // An order takes precedence over a reservation. Order 12 for An gives "#12 An" in blue; a
    // reservation at 18:30 gives "18:30 — An", with lineColor left invalid so that the label keeps
    // its default colour.
    if (!order.empty()) {
        line = u'#' + asStr(member(order, "id")) + u' ' + asStr(member(order, "guest_name"));
        lineColor = QColor(0x00, 0xA0, 0xFD);
    } else if (!reservation.empty()) {
        line = asStr(member(reservation, "time")) + u" — "_s +
               asStr(member(reservation, "guest_name"));
    }
    // Both forms contain fixed characters, so the line is empty only when the table has neither.
    if (!line.isEmpty()) {
        auto *extra = new PosElidedLine(line, lineColor);
        extra->setObjectName(u"posTileInfo"_s);
        column->addWidget(extra);
    }
    // Mouse events over the labels go to the tile itself. This has to come after the last child is
    // added, as findChildren sees only those that exist by now.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The tile sets no button text, so this is what a screen reader announces, for example "B1, Có
    // khách, #12 An".
    setAccessibleName(line.isEmpty() ? name + u", "_s + label
                                     : name + u", "_s + label + u", "_s + line);
}

QSize PosTableTile::sizeHint() const
{
    // The height follows the layout, so a tile with an order or reservation line asks for more
    // than one without.
    return QSize(kTileWidth, layout()->sizeHint().height());
}

void PosTableTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 1.5 pen width, so the whole stroke falls inside the widget and its outer edge
    // isn't clipped.
    const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(QPen(_color, 1.5));
    p.setBrush(isDown() ? QColor(0xF1, 0xF3, 0xF5) : QColor(Qt::white));
    p.drawRoundedRect(frame, 6, 6);
    if (hasFocus()) {
        p.setPen(QPen(AppColor::primary, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The dashed ring sits 0.75 + 2.5 = 3.25 pixels from the edge, clear of the border; the
        // empty brush above keeps it from painting over the fill.
        p.drawRoundedRect(frame.adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
    }
}
