/*
 * Turns raw review JSON into words, colours and two painted widgets. ReviewStars reduces a rating
 * to a star count once, at construction, and only paints it afterwards. ReviewClampedText breaks
 * its text anew whenever it is measured or painted; both go through _linesFor, so the reserved
 * height and the drawn lines agree for the same width and font.
 */
#include "modules/restaurant/reviews/review_parts.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kReviewStarSize = 14;
constexpr int kReviewStarGap = 1;

// Places ten points around the centre, alternating between the outer radius and 45% of it. A 13 px
// wide box gives radii of 6.5 and 2.925.
QPainterPath reviewStarPath(const QRectF &box)
{
    QPainterPath path;
    const QPointF centre = box.center();
    const qreal outer = box.width() / 2.0;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees from -90; y grows downward in Qt, so point 0 is the top tip.
        const qreal angle = -M_PI / 2.0 + i * M_PI / 5.0;
        const qreal r = (i % 2 == 0) ? outer : inner;
        const QPointF p(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

} // namespace

QString reviewStatusLabel(const QString &status)
{
    if (status == u"approved")
        return t(u"admin.app.review.st_approved"_s, u"Đã duyệt"_s);
    if (status == u"hidden")
        return t(u"admin.app.review.st_hidden"_s, u"Đã ẩn"_s);
    return t(u"admin.app.review.st_pending"_s, u"Chờ duyệt"_s);
}

// Uses the same cases and fallback as reviewStatusLabel; change both together so that a badge's
// word and colour match.
QColor reviewStatusColor(const QString &status)
{
    if (status == u"approved")
        return AppColor::success;
    if (status == u"hidden")
        return AppColor::secondary;
    return AppColor::warning;
}

// The review date is tested first, because an invitation that was sent and then answered can carry
// both dates.
QString reviewInviteState(const json::object &invite)
{
    if (!asStr(member(invite, "reviewed_at")).isEmpty())
        return t(u"admin.app.review.da_danh_gia"_s, u"Đã đánh giá"_s);
    if (!asStr(member(invite, "review_requested_at")).isEmpty())
        return t(u"admin.app.review.da_moi"_s, u"Đã gửi mời"_s);
    return t(u"admin.app.review.chua_moi"_s, u"Chưa mời"_s);
}

ReviewStars::ReviewStars(const json::value &rating, QWidget *parent)
    : QWidget(parent), _filled(filledFor(rating))
{
    setObjectName(u"reviewStars"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The stars are only painted, so the count is spelled out for assistive tools.
    setAccessibleName(QString::number(_filled) + u"/5 ★"_s);
}

int ReviewStars::filledFor(const json::value &rating)
{
    // Clamping happens in 64 bits, before the narrowing to int: 7 gives 5, -2 gives 0, and a
    // rating asInt cannot read gives 0.
    return int(std::clamp<qint64>(asInt(rating).value_or(0), 0, 5));
}

QSize ReviewStars::sizeHint() const
{
    // Five stars and four gaps: 74 by 14 px.
    return {5 * kReviewStarSize + 4 * kReviewStarGap, kReviewStarSize};
}

void ReviewStars::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int top = (height() - kReviewStarSize) / 2;
    for (int n = 1; n <= 5; ++n) {
        // The half-pixel inset leaves room for the outline inside the 14 px cell. Star 3 starts at
        // x = 2 * 15 + 0.5 = 30.5.
        const QRectF box((n - 1) * (kReviewStarSize + kReviewStarGap) + 0.5, top + 0.5,
                         kReviewStarSize - 1, kReviewStarSize - 1);
        const QPainterPath star = reviewStarPath(box);
        if (n <= _filled) {
            p.fillPath(star, AppColor::warning);
        } else {
            p.setPen(QPen(AppColor::warning, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(star);
        }
    }
}

// Line breaks become spaces so the text flows as one paragraph, while the tooltip keeps them. A
// limit below 1 is raised to 1, since _linesFor would never reach a last line at 0 and would not
// cut at all.
ReviewClampedText::ReviewClampedText(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent), _text(QString(text).replace(u'\n', u' ')), _maxLines(std::max(1, maxLines))
{
    setAccessibleName(text);
    setToolTip(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ReviewClampedText::setTextColor(const QColor &color)
{
    _color = color;
    update();
}

// Wraps the text at the given width with the widget's current font, so a font set after
// construction counts too. Empty text or a width of 0 or less gives no lines.
QStringList ReviewClampedText::_linesFor(int width) const
{
    QStringList lines;
    if (_text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(_text, font());
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line receives all the remaining text, not just its wrapped part;
        // otherwise elidedText would see a piece that fits and add no ellipsis. With three lines
        // allowed, this happens once two are stored.
        if (int(lines.size()) == _maxLines - 1) {
            const QString rest = _text.mid(line.textStart());
            lines << fontMetrics().elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << _text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int ReviewClampedText::heightForWidth(int width) const
{
    // Empty text still takes the height of one line.
    const int count = std::max<int>(1, int(_linesFor(width).size()));
    return count * fontMetrics().lineSpacing();
}

QSize ReviewClampedText::sizeHint() const
{
    // Text 500 px wide asks for 320 px and its wrapped height; text 100 px wide asks for 102 px.
    return {std::min(fontMetrics().horizontalAdvance(_text) + 2, 320), heightForWidth(320)};
}

QSize ReviewClampedText::minimumSizeHint() const
{
    return {40, fontMetrics().lineSpacing()};
}

void ReviewClampedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    // The colour stays invalid until setTextColor is called, and the palette's text colour is used
    // until then.
    p.setPen(_color.isValid() ? _color : palette().color(QPalette::WindowText));
    const int step = fontMetrics().lineSpacing();
    int y = 0;
    for (const QString &line : _linesFor(width())) {
        p.drawText(QRect(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    }
}
