#pragma once

// Server text in plain-text labels. None wraps unless its look says so.
//
//   QLabel *caption = kitLabel(u"Tổng"_s, 13, AppColor::secondary, true);
//   QLabel *figure = pixelLabel(count, 24, AppColor::primary, QFont::Bold);
//   QLabel *name = fontLabel(title, kitFont(14, QFont::DemiBold), {}, {.name = u"title"_s});
//   QLabel *note = plainTextLabel(text, {}, {.wrap = true, .style = u"font-size:12px"_s});
//   QLabel *code = kitLabel(code, 22, {}, QFont::Bold, {.select = LabelLook::Select::keys});

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

class QLabel;

// What a label has beyond its text, type and colour.
struct LabelLook {
    QString name; // the object name
    bool wrap = false;
    // A page's own style sheet, for the pages drawn with them.
    QString style;
    // The label lets the mouse through to the control it sits on.
    bool mouseThrough = false;
    // Where the text stands in the label; the label's own alignment when none is given.
    Qt::Alignment align = {};
    // Text a person can select and copy: with the mouse, or with the keys too (the label then
    // takes Tab focus, or the keys could not reach it).
    enum class Select { none, mouse, keys } select = Select::none;
    // Room between the label's edges and its text.
    QMargins margins;
    // What a screen reader calls the label when that is not its text.
    QString accessibleName;
};

// In the label's own font, in `color` when valid.
QLabel *plainTextLabel(const QString &text, const QColor &color = {}, const LabelLook &look = {});

// In the kit's type: `px` pixels (see kitFont), bold or not, in `color` when valid.
QLabel *kitLabel(const QString &text, qreal px = 14, const QColor &color = {}, bool bold = false);
// The same in `weight` (the semi-bold of boards and forms).
QLabel *kitLabel(const QString &text, qreal px, const QColor &color, QFont::Weight weight,
                 const LabelLook &look = {});

// In `font`, in `color` when valid.
QLabel *fontLabel(const QString &text, const QFont &font, const QColor &color = {},
                  const LabelLook &look = {});

// In the label's own font set to `px` pixels and `weight`, in `color` when valid.
QLabel *pixelLabel(const QString &text, int px, const QColor &color = {},
                   QFont::Weight weight = QFont::Normal, const LabelLook &look = {});
