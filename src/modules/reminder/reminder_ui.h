#pragma once

// What the reminder tabs share: their texts, labels of server text, the row icon buttons, the
// add button over a list and the scrolling column of a tab.

#include <QColor>
#include <QString>
#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;
class WebButton;

namespace ReminderGlyph {
inline constexpr char32_t paperPlane = 0xF1D8;
} // namespace ReminderGlyph

// t("admin.app." + key, fallback).
QString reminderText(const QString &key, const QString &fallback);

// Server text in a plain-text label of `px` pixels, in `color` when valid.
QLabel *reminderLabel(const QString &text, qreal px = 14, const QColor &color = {},
                      bool bold = false);

// A small icon-only button of a table row, named `name`, its tooltip (when given) its
// accessible name.
WebButton *reminderRowButton(char32_t icon, const QColor &color, const QString &tip,
                             const QString &name, std::function<void()> onPressed,
                             bool withTooltip = true);

// The filled "+" button over a list, aligned right, named `name`.
QWidget *reminderAddRow(const QString &label, const QString &name,
                        std::function<void()> onPressed);

// A tab's scrolling column; `column` receives its layout.
QWidget *reminderTabColumn(QVBoxLayout *&column);
