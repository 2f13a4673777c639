#include "core/kit/kit_label.h"

#include "core/kit/app_theme.h"

#include <QLabel>
#include <QPalette>

namespace {

QLabel *plainLabelIn(const QString &text, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    if (color.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
    return label;
}

} // namespace

QLabel *kitLabel(const QString &text, qreal px, const QColor &color, bool bold)
{
    return kitLabel(text, px, color, bold ? QFont::Bold : QFont::Normal);
}

QLabel *kitLabel(const QString &text, qreal px, const QColor &color, QFont::Weight weight)
{
    return fontLabel(text, kitFont(px, weight), color);
}

QLabel *fontLabel(const QString &text, const QFont &font, const QColor &color)
{
    QLabel *label = plainLabelIn(text, color);
    label->setFont(font);
    return label;
}

QLabel *pixelLabel(const QString &text, int px, const QColor &color, QFont::Weight weight)
{
    QLabel *label = plainLabelIn(text, color);
    QFont f = label->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    label->setFont(f);
    return label;
}
