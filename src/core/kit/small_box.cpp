/*
 * Draws a coloured tile with a large figure, a label below it, a faint icon and a link strip along
 * the bottom. SmallBox paints the whole background itself, strip shade and icon included, and its
 * child widgets draw only white text and the hover tint over it. The figure takes its font from
 * the widget that holds it and shrinks from there to fit the width left by the layout.
 */
#include "core/kit/small_box.h"

#include "core/kit/app_theme.h"
#include "core/kit/icons.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kStripPadY = 6;
constexpr int kArrow = 15;
constexpr int kArrowGap = 6;
constexpr int kBoxIcon = 64;
constexpr int kBoxIconRight = 12;

// The link strip: footer text and an arrow in a circle, centred.
class FooterStrip : public QAbstractButton {
public:
    FooterStrip(const QString &text, QWidget *parent) : QAbstractButton(parent)
    {
        setText(text);
        setFont(kitFont(13));
        // Repaints the strip when the pointer enters or leaves, which the underMouse() test in
        // paintEvent() relies on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // The taller of text and arrow plus the padding on both sides: a font 17 high gives 17 +
        // 12 = 29, one 12 high gives 15 + 12 = 27.
        return {fm.horizontalAdvance(text()) + kArrowGap + kArrow,
                qMax(fm.height(), kArrow) + 2 * kStripPadY};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFontMetrics fm(font());
        const int textWidth = fm.horizontalAdvance(text());
        const int total = textWidth + kArrowGap + kArrow;
        int x = (width() - total) / 2;
        // A strip without a tap action is disabled and so never tinted.
        if (isEnabled() && (underMouse() || hasFocus()))
            p.fillRect(rect(), argb(0x14000000));
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(QRect(x, 0, textWidth, height()), Qt::AlignCenter, text());
        x += textWidth + kArrowGap;
        paintGlyph(p, QRectF(x, (height() - kArrow) / 2.0, kArrow, kArrow), Glyph::arrowCircleRight,
                   Qt::white);
    }
};

// The figure in its box's large type, made smaller only when a long one (an amount) would
// otherwise be cut at the box's edge.
class FittedValue : public QLabel {
public:
    using QLabel::QLabel;

    // With no minimum width the layout may make the label narrower than its text, which is what
    // gives _fit() something to do.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // Picks up a new font inherited from the holder. _fitting keeps the font change made by
        // _fit() itself from calling it again.
        if (event->type() == QEvent::FontChange && !_fitting)
            _fit();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        _fit();
    }

private:
    void _fit()
    {
        // Measured from the parent's font, not its own, which may already be reduced; that way the
        // figure grows back when the box gets wider.
        const QFont base = parentWidget() ? parentWidget()->font() : font();
        QFont f = base;
        // Measured as the label measures its size hint, which rounds the advance up.
        const auto need = [this](const QFont &font) {
            return QFontMetrics(font).boundingRect(QRect(), Qt::TextSingleLine, text()).width();
        };
        const int full = need(base);
        if (full > width() && width() > 0 && base.pointSizeF() > 0) {
            // A 30-point figure 150 wide in a 100-wide label starts at 20 points. Text width does
            // not follow the point size exactly, so the loop takes off half a point at a time
            // until it fits or reaches 9.
            f.setPointSizeF(std::max(9.0, base.pointSizeF() * width() / full));
            while (need(f) > width() && f.pointSizeF() > 9.0)
                f.setPointSizeF(std::max(9.0, f.pointSizeF() - 0.5));
        }
        if (f == font())
            return;
        _fitting = true;
        setFont(f);
        _fitting = false;
    }
    bool _fitting = false;
};

QLabel *valueLabel(const QString &value)
{
    auto *l = new FittedValue(value);
    l->setObjectName(QStringLiteral("smallBoxValue"));
    // Characters that look like markup in the value are shown as they are.
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

SmallBox::SmallBox(QColor color, const QString &value, const QString &label,
                   SmallBoxOptions options, QWidget *parent)
    : SmallBox(color, valueLabel(value), label, std::move(options), parent)
{
}

SmallBox::SmallBox(QColor color, QWidget *value, const QString &label, SmallBoxOptions options,
                   QWidget *parent)
    : QWidget(parent), _color(color), _icon(options.icon)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The labels inherit this palette, so their text is white on the box's colour.
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    white.setColor(QPalette::Text, Qt::white);
    setPalette(white);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    // Carries the large font for whatever value widget is put in it; FittedValue reads it as its
    // base size.
    auto *valueHolder = new QWidget(content);
    valueHolder->setFont(kitFont(34, QFont::Bold));
    // With an icon the right margin is 12 + 64 - 16 = 60, as the column's own margin already keeps
    // 16 of the 76 pixels clear.
    auto *valueBox = new QVBoxLayout(valueHolder);
    // The figure keeps clear of the faint icon: a long one (an amount) is made smaller instead.
    valueBox->setContentsMargins(
        0, 0, _icon ? kBoxIconRight + kBoxIcon - column->contentsMargins().right() : 0, 0);
    // The box owns the value widget from here on.
    value->setParent(valueHolder);
    valueBox->addWidget(value);
    column->addWidget(valueHolder);
    column->addSpacing(4);
    auto *labelText = new QLabel(label, content);
    labelText->setObjectName(QStringLiteral("smallBoxLabel"));
    labelText->setTextFormat(Qt::PlainText);
    labelText->setWordWrap(true);
    labelText->setFont(kitFont(15));
    column->addWidget(labelText);
    column->addSpacing(14);

    _strip = new FooterStrip(options.footer, this);
    _strip->setObjectName(QStringLiteral("smallBoxFooter"));
    // The link says which box it goes on from ("Xem đặt phòng: Nhận phòng hôm nay"), as a card's
    // buttons say their card: two boxes may lead to the same page.
    _strip->setAccessibleName(options.footer.isEmpty() || label.isEmpty()
                                  ? (options.footer.isEmpty() ? label : options.footer)
                                  : options.footer + QStringLiteral(": ") + label);
    if (options.onTap) {
        _strip->setCursor(Qt::PointingHandCursor);
        _strip->setFocusPolicy(Qt::StrongFocus);
        connect(_strip, &QAbstractButton::clicked, this, [tap = options.onTap] { tap(); });
    } else {
        // Being disabled, it takes neither clicks nor focus; its text stays white because
        // paintEvent() sets the pen itself.
        _strip->setEnabled(false);
    }

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(content);
    v->addWidget(_strip);
}

void SmallBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(shape, _color);
    // The clip gives the strip's shade the rounded lower corners of the box. Child widgets paint
    // after this, so the text lies over the icon.
    p.setClipPath(shape);
    p.fillRect(_strip->geometry(), argb(0x1A000000));
    if (_icon)
        paintGlyph(p, QRectF(width() - kBoxIconRight - kBoxIcon, 8, kBoxIcon, kBoxIcon), _icon,
                   argb(0x26000000));
}
