#pragma once

// A figure card of the tour dashboard and reports: the icon at the start in the card's colour,
// the value large and bold in that colour with its label under it in grey, and a top edge of
// the colour. The value label is named "tourStatValue".

#include <QColor>
#include <QString>

class QWidget;

QWidget *tourStatCard(const QString &label, const QString &value, const QColor &color,
                      char32_t icon);
