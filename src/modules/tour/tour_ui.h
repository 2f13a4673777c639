#pragma once

// What the tour pages share on screen: the row buttons and drop-downs that keep a stored value
// they do not list.

#include "core/kit/form_kit.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <functional>
#include <initializer_list>
#include <optional>

class ActionRunner;
class QAbstractButton;
class QVBoxLayout;
class QWidget;
class SavingDialog;
class WebButton;

// Font Awesome's "right-left": the swap of a status change.
inline constexpr char32_t kTourSwapGlyph = 0xF362;

// A small icon button of a table row, named for screen readers by its tooltip.
WebButton *tourRowButton(char32_t icon, const QColor &color, const QString &tip,
                         const QString &name, std::function<void()> onPressed,
                         bool outlined = false);

// A row's edit and delete buttons (26 px, named `editName` and `deleteName`), in a cell that is
// empty when `shown` is false: without the right, or without a readable id.
QWidget *tourEditDeleteCell(bool shown, const QString &editName, std::function<void()> onEdit,
                            const QString &deleteName, std::function<void()> onDelete);

// Hands the controls named `names` under `owner` to `runner`, which holds them while a write
// and its reload run; after every redraw, which makes them anew.
void holdTourButtons(ActionRunner *runner, QWidget *owner, const QStringList &names);

// `options` with `stored` appended (shown as itself) when it is not empty and not listed, so a
// drop-down opened on a value the server added keeps it.
FormDropdown<QString>::Options withStoredOption(FormDropdown<QString>::Options options,
                                                const QString &stored);

// A field's text read as a whole number (blanks around it ignored); `fallback` when it is not one.
qint64 tourWholeNumber(const QString &text, qint64 fallback);
// A booking's guests: its "adults", "children" and "infants", each 0 when unreadable; the sum
// holds at the ends of qint64 instead of overflowing.
qint64 tourGuests(const boost::json::object &booking);

// The scrolling column of a tour page, with the page's margins; `page` gets it as its content.
QVBoxLayout *tourPageColumn(QWidget *page);

// Hides and deletes each widget later (it may hold the button whose click got here), and
// clears its pointer.
void dropTourWidgets(std::initializer_list<QWidget **> widgets);

// A form dialog's frame: `content` in a scroll area `width` wide, then "Hủy" and the save
// button at the end, as the dialog frame's answer row (Enter presses the save button).
void layOutTourForm(SavingDialog *dialog, QWidget *content, int width, int height, QWidget *cancel,
                    QAbstractButton *save);
