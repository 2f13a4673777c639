#pragma once

#include <QString>

// Text for a button, check box or menu entry shown exactly as it stands: "&" would otherwise
// mark a shortcut and vanish ("Smith & Co").
QString literalCaption(const QString &text);
