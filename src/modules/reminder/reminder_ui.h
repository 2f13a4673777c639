#pragma once

// What the reminder tabs share: their texts, labels of server text, the row icon buttons, the
// add button over a list and the scrolling column of a tab.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
class WebButton;

namespace ReminderGlyph {
inline constexpr char32_t paperPlane = 0xF1D8;
} // namespace ReminderGlyph

// t("admin.app." + key, fallback).
QString reminderText(const QString &key, const QString &fallback);

// A small icon-only button of a table row, named `name`, its tooltip (when given) its
// accessible name.
WebButton *reminderRowButton(char32_t icon, const QColor &color, const QString &tip,
                             const QString &name, std::function<void()> onPressed,
                             bool withTooltip = true);

// The filled "+" button over a list, aligned right, named `name`.
QWidget *reminderAddRow(const QString &label, const QString &name, std::function<void()> onPressed);

// A tab's scrolling column; `column` receives its layout.
QWidget *reminderTabColumn(QVBoxLayout *&column);

// A row's action icons, made the first time the row is painted or reached with the keyboard:
// a list of thousands of reminders then makes its buttons only for the rows on screen.
// `count` icons of 28 with 4 between, made by `build`. They are placed without a layout, so
// making them asks nothing of the table around.
class ReminderRowActions : public QWidget {
public:
    ReminderRowActions(int count, std::function<QList<QWidget *>()> build,
                       const QString &accessibleName);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Makes the buttons now (a test or a screen reader asking for them).
    void build();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    int _count;
    std::function<QList<QWidget *>()> _build;
    bool _built = false;
    bool _queued = false;
};
