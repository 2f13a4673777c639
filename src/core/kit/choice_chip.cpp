/*
 * Keeps a checkable button showing the page's choice rather than the outcome of a click. Qt
 * toggles the button when it is clicked; the handler connected in the constructor puts the stored
 * choice back and then runs the page's callback, which may change the choice or delete the chip.
 */
#include "core/kit/choice_chip.h"

using namespace Qt::StringLiterals;

ChoiceChip::ChoiceChip(const QString &text, bool chosen, std::function<void()> onPressed,
                       ChoiceChipOptions options, QWidget *parent)
    : QPushButton(text, parent), _chosen(chosen), _onPressed(std::move(onPressed)),
      _options(options)
{
    setCheckable(true);
    setChecked(chosen);
    setAccessibleName(text);
    setCursor(_onPressed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(_onPressed ? Qt::StrongFocus : Qt::NoFocus);
    _restyle();
    // The chip's state follows the page, not the click: the handler decides.
    connect(this, &QPushButton::clicked, this, [this] {
        setChecked(_chosen);
        if (_onPressed) {
            auto pressed = _onPressed; // it may delete this chip
            pressed();
        }
    });
}

// Does not run the callback: setChecked emits toggled, not clicked.
void ChoiceChip::setChosen(bool chosen)
{
    _chosen = chosen;
    setChecked(chosen);
    _restyle();
}

void ChoiceChip::_restyle()
{
    QString look;
    if (_chosen) {
        QColor fill = _options.fill;
        // Fades only the background: an opaque fill with fillOpacity 0.35 is written as alpha
        // 0.350, while the border keeps the full colour.
        fill.setAlphaF(fill.alphaF() * _options.fillOpacity);
        look =
            u"background: rgba(%1,%2,%3,%4); color: #212529; border: 1px solid rgba(%1,%2,%3,1);"_s
                .arg(fill.red())
                .arg(fill.green())
                .arg(fill.blue())
                .arg(fill.alphaF(), 0, 'f', 3);
    } else {
        look = u"background: white; color: #495057; border: 1px solid #CED4DA;"_s;
    }
    setStyleSheet(u"QPushButton { border-radius: 12px; padding: 3px 10px; %1 }"
                  u"QPushButton:focus { border: 2px solid #007BFF; }"_s.arg(look));
}
