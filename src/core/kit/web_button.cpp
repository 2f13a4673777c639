/*
 * Draws a flat push button itself, while QPushButton still supplies clicks, focus and
 * accessibility. Two labels are kept: _label is the button's own, _shown is what is measured and
 * painted, which may be a temporary busy text. Label changes reach the screen through showLabel,
 * and changes of the action or the busy state go through refreshEnabled, which derives the enabled
 * state from both. The size hint and the painting share the same font, padding and icon sizes, so
 * they must change together.
 */
#include "core/kit/web_button.h"

#include "core/base/literal_caption.h"
#include "core/kit/icons.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kButtonPadX = 12;
constexpr int kButtonPadY = 9;
constexpr int kIcon = 16;
constexpr int kIconGap = 6;

QFont labelFont()
{
    return kitFont(13.5, QFont::Medium);
}

// Whole pixels that hold the text: a rounded-down advance would elide it.
int textWidth(const QFont &font, const QString &text)
{
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

// Scales the alpha the colour already has: one at 0.5 with factor 0.5 ends at 0.25.
QColor withAlpha(QColor c, qreal factor)
{
    c.setAlphaF(float(c.alphaF() * factor));
    return c;
}

} // namespace

WebButton::WebButton(const QString &label, std::function<void()> onPressed,
                     WebButtonOptions options, QWidget *parent)
    : QPushButton(parent), _options(std::move(options))
{
    setFlat(true);
    setFont(labelFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // Connected once for the button's lifetime; the action is looked up at each click, so
    // setOnPressed needs no reconnecting.
    connect(this, &QPushButton::clicked, this, [this] {
        if (_onPressed && !_busy) {
            auto action = _onPressed; // the action may replace or delete this button
            action();
        }
    });
    _label = label;
    showLabel(label);
    setOnPressed(std::move(onPressed));
}

// While busy the new label is only stored; setBusy(false) then shows it.
void WebButton::setLabel(const QString &label)
{
    _label = label;
    if (!_busy)
        showLabel(label);
}

void WebButton::setOnPressed(std::function<void()> onPressed)
{
    _onPressed = std::move(onPressed);
    refreshEnabled();
}

void WebButton::setBusy(bool busy, const QString &busyLabel)
{
    _busy = busy;
    // Without a busy text the button keeps its own label while it is disabled.
    showLabel(busy && !busyLabel.isEmpty() ? busyLabel : _label);
    refreshEnabled();
}

QColor WebButton::contentColor() const
{
    if (_options.outlined)
        return _options.color;
    return _options.foreground.value_or(QColor(Qt::white));
}

QColor WebButton::fillColor() const
{
    if (_options.outlined)
        return QColor(Qt::transparent);
    return isEnabled() ? _options.color : withAlpha(_options.color, 0.5);
}

// A 40 pixel label with an icon asks for 40 + 16 + 6 + 2 * 12 = 86 pixels; with an empty label the
// gap is left out.
QSize WebButton::sizeHint() const
{
    const QFontMetrics fm(font());
    int w = textWidth(font(), _shown);
    int h = fm.height();
    if (_options.icon) {
        w += kIcon + (_shown.isEmpty() ? 0 : kIconGap);
        h = qMax(h, kIcon);
    }
    return {w + 2 * kButtonPadX, h + 2 * kButtonPadY};
}

QSize WebButton::minimumSizeHint() const
{
    return sizeHint();
}

void WebButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the one-pixel outline lies on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 4, 4);

    QColor content = contentColor();
    if (_options.outlined) {
        QColor line = _options.color;
        if (!isEnabled()) {
            line = withAlpha(line, 0.5);
            content = withAlpha(content, 0.5);
        }
        p.setPen(QPen(line, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    } else {
        p.fillPath(shape, fillColor());
    }

    // Hover, press and focus marks are left out while disabled, even with the pointer over the
    // button.
    if (isEnabled()) {
        // Material state layers in the content colour.
        qreal layer = 0;
        if (isDown())
            layer = 0.10;
        else if (_keyboardFocus)
            layer = 0.10;
        else if (underMouse())
            layer = 0.08;
        if (layer > 0)
            p.fillPath(shape, withAlpha(contentColor(), layer));
        if (_keyboardFocus) {
            p.setPen(QPen(AppColor::primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
            if (!_options.outlined) { // the mark stays visible on a fill of the same blue
                p.setPen(QPen(Qt::white, 1));
                p.drawRoundedRect(box.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
            }
        }
    }

    const QFontMetrics fm(font());
    int contentWidth = textWidth(font(), _shown);
    if (_options.icon)
        contentWidth += kIcon + (_shown.isEmpty() ? 0 : kIconGap);
    const QRect inner = rect().adjusted(kButtonPadX, kButtonPadY, -kButtonPadX, -kButtonPadY);
    // Centred in the button; an icon-only button narrower than its padding (a 28 wide row
    // button) centres its glyph in its whole width instead of past its left padding.
    int x = inner.left() + qMax(0, (inner.width() - contentWidth) / 2);
    // At 28 wide the inner width is 4, too little for a 16 pixel glyph, so x becomes (28 - 16) / 2
    // = 6 rather than 12.
    if (contentWidth > inner.width() && contentWidth <= width())
        x = (width() - contentWidth) / 2;
    if (_options.icon) {
        paintGlyph(p, QRectF(x, inner.center().y() + 1 - kIcon / 2.0, kIcon, kIcon), _options.icon,
                   content);
        x += kIcon + kIconGap;
    }
    p.setPen(content);
    p.setFont(font());
    const QRect textRect(x, inner.top(), inner.right() + 1 - x, inner.height());
    // The extra pixel keeps a label that just fits from being elided through a rounding
    // difference.
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(_shown, Qt::ElideRight, textRect.width() + 1));
}

void WebButton::focusInEvent(QFocusEvent *event)
{
    const auto reason = event->reason();
    // Only focus that arrives by Tab, Shift+Tab or a shortcut shows the ring; a mouse click does
    // not.
    _keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                     reason == Qt::ShortcutFocusReason;
    QPushButton::focusInEvent(event);
}

void WebButton::focusOutEvent(QFocusEvent *event)
{
    _keyboardFocus = false;
    QPushButton::focusOutEvent(event);
}

void WebButton::changeEvent(QEvent *event)
{
    // The enabled state also changes when a parent widget is disabled or enabled, which
    // refreshEnabled does not see.
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QPushButton::changeEvent(event);
}

bool WebButton::event(QEvent *event)
{
    // A tooltip set after construction would otherwise never reach the accessible name of an
    // icon-only button.
    if (event->type() == QEvent::ToolTipChange && _shown.isEmpty())
        setAccessibleName(toolTip());
    return QPushButton::event(event);
}

void WebButton::showLabel(const QString &label)
{
    _shown = label;
    // The caption is painted as it stands; "&" in the button's own text would make a shortcut.
    setText(literalCaption(label));
    // Set explicitly, so the accessible name does not carry the doubled ampersands of the caption.
    setAccessibleName(label.isEmpty() ? toolTip() : label);
    // The new text may change the size hint, so the layout has to ask again.
    updateGeometry();
    update();
}

void WebButton::refreshEnabled()
{
    setEnabled(_onPressed && !_busy);
    // setEnabled sends no change event when the state stays the same, as for a new button with an
    // action, so the cursor is set here too.
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Doubles each ampersand, which Qt shows as a single one: "A & B" becomes "A && B".
QString literalCaption(const QString &text)
{
    QString escaped = text;
    return escaped.replace(u'&', u"&&"_s);
}
