#include "core/elided_label.h"

#include "core/app_theme.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString &text, ElidedLabelOptions options, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // One line: line breaks of the server's text become blanks.
    QString line = text;
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    setText(line);
    setToolTip(text);
    setFont(kitFont(options.small ? 12 : 14, options.weight));
    if (options.color.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, options.color);
        setPalette(p);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    return {qMin(fontMetrics().horizontalAdvance(text()) + 2, 40), fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    p.drawText(contentsRect(), (alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
               shownText());
}
