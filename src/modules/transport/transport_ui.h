#pragma once

// What the transport pages and dialogs share: their texts, the page notice, the row icon
// buttons, the fixed-pitch font of codes and plates, and the readings of typed numbers.
//
//   auto *edit = transport::rowIconButton(Glyph::pen, AppColor::secondary, tip, u"editButton"_s,
//                                         [this, r] { _form(r); });
//   body["passengers"] = transport::wholeNumber(_passengers->text()).value_or(1);

#include <QColor>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class QWidget;

namespace transport {

// t() of "admin.app.common.<key>", "admin.app.transport_bookings.<key>" and
// "admin.app.transport_vehicles.<key>".
QString commonText(const QString &key, const QString &fallback);
QString bookingsText(const QString &key, const QString &fallback);
QString vehiclesText(const QString &key, const QString &fallback);

// The page notice: the text alone, in the standard look, on the window of `context`.
void toast(QWidget *context, const QString &text);

// An 18-pixel icon button of a table row, named for screen readers by its tooltip.
QToolButton *rowIconButton(char32_t glyph, const QColor &color, const QString &tip,
                           const QString &objectName, std::function<void()> onPressed);
// The size of `count` row icon buttons side by side with 2 between.
QSize rowIconButtonsSize(int count);

// A fixed-pitch font for booking numbers and registration plates.
QFont codeFont();

// The list of records under `key` of an answer, moved out of it rather than copied: the answer
// stays with its page for what else it holds, and a list of thousands is not held twice.
QList<boost::json::object> takeRecords(boost::json::object &answer, const char *key);

// A transport page's header ("transportHeader"): its title in bold at 20 pixels, its actions.
QWidget *transportHeader(const QString &title, QList<QWidget *> actions);

// Plain text in red, for error lines and cards.
QLabel *redText(const QString &text);

// A typed whole number: blanks around it ignored; a real's text form of a whole value ("2.0",
// as a stored count reads back) counts as that number. None for anything else.
std::optional<qint64> wholeNumber(const QString &text);

// "2025-03-01 08:30:00" as typed: "2025-03-01T08:30"; shorter texts unchanged.
QString typingDateTime(const QString &stored);
// What was typed, trimmed, with its first "T" made a blank.
QString sentDateTime(const QString &typed);

} // namespace transport

namespace transport {

// Fields side by side in equal parts with gaps of 8, at any width.
QWidget *equalRow(const QList<QWidget *> &fields);

// A compact drop-down's accessible name and tooltip from its label.
void nameInput(QWidget *input, const QString &label);

} // namespace transport
