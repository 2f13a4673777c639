#pragma once

// Server text in plain-text labels. Neither wraps; a caller that wants wrapping turns it on.
//
//   QLabel *caption = kitLabel(u"Tổng"_s, 13, AppColor::secondary, true);
//   QLabel *figure = pixelLabel(count, 24, AppColor::primary, QFont::Bold);
//   QLabel *name = fontLabel(title, kitFont(14, QFont::DemiBold));

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

// In the kit's type: `px` pixels (see kitFont), bold or not, in `color` when valid.
QLabel *kitLabel(const QString &text, qreal px = 14, const QColor &color = {}, bool bold = false);
// The same in `weight` (the semi-bold of boards and forms).
QLabel *kitLabel(const QString &text, qreal px, const QColor &color, QFont::Weight weight);

// In `font`, in `color` when valid.
QLabel *fontLabel(const QString &text, const QFont &font, const QColor &color = {});

// In the label's own font set to `px` pixels and `weight`, in `color` when valid.
QLabel *pixelLabel(const QString &text, int px, const QColor &color = {},
                   QFont::Weight weight = QFont::Normal);
