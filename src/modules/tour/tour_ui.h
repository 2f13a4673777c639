#pragma once

// What the tour pages share on screen: the row buttons, the id a row action may use, and
// drop-downs that keep a stored value they do not list.

#include "core/form_kit.h"

#include <QColor>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

class WebButton;

// Font Awesome's "right-left": the swap of a status change.
inline constexpr char32_t kTourSwapGlyph = 0xF362;

// A small icon button of a table row, named for screen readers by its tooltip.
WebButton *tourRowButton(char32_t icon, const QColor &color, const QString &tip,
                         const QString &name, std::function<void()> onPressed,
                         bool outlined = false);

// The row's record id; none when "id" is unreadable or not above 0, so that no action
// addresses record 0 or creates a copy in place of an edit.
std::optional<qint64> tourRowId(const boost::json::object &row);

// `options` with `stored` appended (shown as itself) when it is not empty and not listed, so a
// drop-down opened on a value the server added keeps it.
FormDropdown<QString>::Options withStoredOption(FormDropdown<QString>::Options options,
                                                const QString &stored);

// A field's text read as a whole number (blanks around it ignored); `fallback` when it is not one.
qint64 tourWholeNumber(const QString &text, qint64 fallback);
// A typed amount of money; `fallback` when unreadable.
double tourMoney(const QString &text, double fallback);
