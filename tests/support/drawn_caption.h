#pragma once

#include <QString>

// A button's, check box's or menu entry's text as the toolkit draws it: "&&" is one "&", a lone
// "&" marks a shortcut and is not drawn.
QString drawnCaption(const QString &text);
