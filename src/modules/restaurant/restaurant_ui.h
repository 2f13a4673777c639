#pragma once

// What the restaurant pages share: the money text, the plain notice, the outlet drop-down and
// what a page does once a write answered.
//
//   header->addAction(outletDropdown(outlets, _outletId, [this](qint64 id) { _pick(id); }));

#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "core/frames/action_runner.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QColor>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QBoxLayout;
class QComboBox;
class QLabel;
class QVBoxLayout;
class QWidget;

// The icon font's glyphs of the point of sale.
namespace PosGlyph {
inline constexpr char32_t bag = 0xF290;
inline constexpr char32_t kitchen = 0xF2E7;
inline constexpr char32_t split = 0xF0C4;
inline constexpr char32_t receipt = 0xF543;
inline constexpr char32_t cancel = 0xF05E;
inline constexpr char32_t checkCircle = 0xF058;
inline constexpr char32_t bin = 0xF1F8;
} // namespace PosGlyph

// formatMoney of the amount followed directly by "₫"; "—" when it is no number.
QString restaurantMoney(const boost::json::value &amount);

// An amount typed into a restaurant form: the shared money reading ("1.500.000" is 1500000),
// 0 when the text cannot be read.
double restaurantAmount(const QString &text);

// An amount rounded to a whole number (halves away from zero), without grouping, as a form's
// starting text: 120.4 gives "120", -5.5 gives "-6".
QString wholeAmountText(double amount);

// The short notice at the bottom of the window in its default style (never the error colour).
void plainNotice(QWidget *context, const QString &message);

// A drop-down of the outlets (value: `id` as an integer, text: `name`) showing `chosen`; picking
// an entry calls `onPick` with its id. Named "outletDropdown", 220 wide.
QComboBox *outletDropdown(const QList<boost::json::object> &outlets, qint64 chosen,
                          std::function<void(qint64)> onPick);

// A wrapping plain-text label for a card's body, named `name`.
QLabel *restaurantCardText(const QString &text, const QColor &color, const QString &name);

// A load's message in place of a page's content: red, centred, named "errorText".
QLabel *restaurantErrorText(const QString &message);

struct RestaurantActionOptions {
    // Close the page after success (the page's own reload is then skipped).
    bool pop = false;
    // Show the answer's `message`, or "Đã lưu." without one, after success.
    bool showResult = false;
};

// The rest of a page's write once it answered, as the action the page's ActionRunner runs: a
// form closed without a write does nothing; a write that may have been done (its form said so)
// loads the page again without a word of success; one that succeeded tells its answer when
// `showResult`, then closes the page (`pop`) or awaits `reload`. A failure the write throws goes
// on to the runner, which tells it and reloads after one that may have been done.
//
//   _actions->run([this] {
//       return afterRestaurantWrite(this, _life.watch(), writeEnd(_repo->sendToKitchen(_id)),
//                                   [this] { return _loadTask(); });
//   });
QCoro::Task<> afterRestaurantWrite(QWidget *page, std::weak_ptr<void> alive,
                                   QCoro::Task<SetupFormEnd> write, ActionRunner::Action reload,
                                   RestaurantActionOptions options = {});
// A one-click write of a page, made when it is pressed.
using RestaurantWrite = std::function<QCoro::Task<boost::json::object>()>;
// A one-click write as a form that saved with its answer.
QCoro::Task<SetupFormEnd> writeEnd(QCoro::Task<boost::json::object> write);
