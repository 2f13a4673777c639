#pragma once

// What the support desk's tabs share: their texts, the colour of server colour text, the row
// icon buttons, the add button over a list and the scrolling column of a tab.

#include <QColor>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;
class WebButton;

namespace TicketGlyph {
inline constexpr char32_t users = 0xF0C0;
} // namespace TicketGlyph

// t("admin.app." + key, fallback).
QString ticketText(const QString &key, const QString &fallback);

// A server colour given as hex text; the theme's grey when it is not one.
QColor ticketColor(const QString &text);

// A small icon-only button of a table row, named `name`, its tooltip its accessible name.
WebButton *ticketRowButton(char32_t icon, const QColor &color, const QString &tip,
                           const QString &name, std::function<void()> onPressed);

// A row's action cell: the `first` buttons, then, with `can`, the edit and delete icons named
// `editName` and `deleteName`.
QWidget *ticketRowActions(bool can, const QString &editName, std::function<void()> onEdit,
                          const QString &deleteName, std::function<void()> onDelete,
                          QList<QWidget *> first = {});

// The filled "+" button over a list, aligned right, named `name`.
QWidget *ticketAddRow(const QString &label, const QString &name, std::function<void()> onPressed);

// A tab's scrolling column with `margin` around; `column` receives its layout.
QWidget *ticketTabColumn(QVBoxLayout *&column, int margin = 12);

// `Xóa "name"?` for the delete question of a row.
QString ticketDeleteQuestion(const boost::json::object &row);

// "Đang bật" on green when `active`, else "Tắt" on grey, for status badges.
QString ticketActiveText(bool active);
QColor ticketActiveColor(bool active);
