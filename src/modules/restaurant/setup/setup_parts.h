#pragma once

// What the restaurant set-up pages (tables, printers, outlets, reservations) share: icon
// buttons, typed whole numbers, the board of answers that may wrap it in `data` and how a
// set-up form closed.

#include "core/frames/dialog_end.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;
struct ListPage;

// How a set-up form closed, with the answer of the write that closed it (empty otherwise). A
// caller that reloads does so also after a write that may have been done (`end.changedServer()`)
// but says nothing of a success then.
struct SetupFormEnd {
    DialogEnd end;
    boost::json::object answer;
};

// The answer's `data` member when it is an object, else the answer itself.
boost::json::object setupBoard(const boost::json::object &answer);

// Whether the board still holds its rows beside the list's: a page that reads them from the
// board keeps them there; from the others they are moved out, not copied, as a list of
// thousands would be held twice.
enum class BoardRows : quint8 { Kept, Taken };

// Awaits a board's `request` and gives the list frame its `key` rows, the board (setupBoard of
// the answer, unless `inData` is false) beside them, whole unless its rows are Taken (its `key`
// then an empty list).
QCoro::Task<ListPage> setupBoardRows(QCoro::Task<boost::json::object> request, std::string key,
                                     bool inData = true, BoardRows rows = BoardRows::Kept);

// An empty layout added to `column`, for a part of the page built again with each answer.
QVBoxLayout *setupSlot(QVBoxLayout *column);

// A typed whole number (decimal, optional sign); `fallback` for anything else ("2.5", "", "x").
qint64 setupWholeNumber(const QString &text, qint64 fallback);

// An icon-only button whose tooltip is also its accessible name.
QToolButton *setupIconButton(char32_t glyph, const QColor &color, const QString &tip,
                             const QString &name);

// A row's "Sửa" (pen) and "Xóa" (trash) icon buttons, named `editName` and `deleteName`, added
// to `row` 2 px apart and held to the left by a stretch.
void setupRowActions(QHBoxLayout *row, const QString &editName, std::function<void()> onEdit,
                     const QString &deleteName, std::function<void()> onDelete);

// The same buttons in a table cell of their own, without margins.
QWidget *setupRowActionsCell(const QString &editName, std::function<void()> onEdit,
                             const QString &deleteName, std::function<void()> onDelete);

// Puts `widget` (or nothing) in `slot` in place of what it held.
void setupReplaceIn(QBoxLayout *slot, QWidget *widget);

// The texts of a JSON list (its text elements, in order); empty for anything else.
QStringList setupTexts(const boost::json::value &list);

// Plain text on one line that is cut with an ellipsis when its space runs short; it asks for
// its whole width and its tooltip holds the whole text.
QLabel *setupElidedLabel(const QString &text, qreal px, const QColor &color = {},
                         bool bold = false);
