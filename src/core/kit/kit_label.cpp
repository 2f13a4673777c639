/*
 * Builds labels that show their text literally. plainTextLabel creates the label and applies the
 * parts of a LabelLook that are set; fontLabel and pixelLabel put a font on top, and both kitLabel
 * overloads end in fontLabel. The labels have no parent, so the caller has to place them in a
 * layout or widget.
 */
#include "core/kit/kit_label.h"

#include "core/kit/app_theme.h"

#include <QLabel>
#include <QPalette>

QLabel *plainTextLabel(const QString &text, const QColor &color, const LabelLook &look)
{
    auto *label = new QLabel(text);
    // By default QLabel guesses at rich text, and markup in the text would be rendered.
    label->setTextFormat(Qt::PlainText);
    if (!look.name.isEmpty())
        label->setObjectName(look.name);
    if (look.wrap)
        label->setWordWrap(true);
    if (!look.style.isEmpty())
        label->setStyleSheet(look.style);
    if (look.mouseThrough)
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (look.align)
        label->setAlignment(look.align);
    if (look.select == LabelLook::Select::mouse) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    } else if (look.select == LabelLook::Select::keys) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
    }
    if (!look.margins.isNull())
        label->setContentsMargins(look.margins);
    if (!look.accessibleName.isEmpty())
        label->setAccessibleName(look.accessibleName);
    if (color.isValid()) {
        QPalette p = label->palette();
        // Without a colour group this sets the active, inactive and disabled colour alike.
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
    return label;
}

QLabel *kitLabel(const QString &text, qreal px, const QColor &color, bool bold)
{
    // Passing a QFont::Weight selects the other overload, not this one again.
    return kitLabel(text, px, color, bold ? QFont::Bold : QFont::Normal);
}

QLabel *kitLabel(const QString &text, qreal px, const QColor &color, QFont::Weight weight,
                 const LabelLook &look)
{
    return fontLabel(text, kitFont(px, weight), color, look);
}

QLabel *fontLabel(const QString &text, const QFont &font, const QColor &color,
                  const LabelLook &look)
{
    QLabel *label = plainTextLabel(text, color, look);
    label->setFont(font);
    return label;
}

QLabel *pixelLabel(const QString &text, int px, const QColor &color, QFont::Weight weight,
                   const LabelLook &look)
{
    QLabel *label = plainTextLabel(text, color, look);
    // Starting from the label's font keeps its family and other traits.
    QFont f = label->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    label->setFont(f);
    return label;
}
