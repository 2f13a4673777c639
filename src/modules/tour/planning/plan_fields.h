#pragma once

// What the departures, schedules, vendors, reconciliation and operations pages share: how their
// forms read typed numbers, keep loaded money, read paged answers, and lay out row buttons.

#include "core/frames/list_frame.h"

#include <QColor>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <string_view>

class QWidget;

// Font Awesome glyphs of the planning and operations pages.
inline constexpr char32_t kPlanPlayGlyph = 0xF04B;  // "play": starts a generation
inline constexpr char32_t kPlanGearGlyph = 0xF013;  // "gear": manage an operation
inline constexpr char32_t kPlanPdfGlyph = 0xF1C1;   // "file-pdf"
inline constexpr char32_t kPlanSendGlyph = 0xF1D8;  // "paper-plane"
inline constexpr char32_t kPlanGuideGlyph = 0xF21D; // "street-view": a person on a pin
inline constexpr char32_t kPlanCarGlyph = 0xF1B9;   // "car"
inline constexpr char32_t kPlanBusGlyph = 0xF207;   // "bus"

// The record's value under `key` in text form; `whenAbsent` when there is no record or the value
// is missing or null.
QString planText(const std::optional<boost::json::object> &record, std::string_view key,
                 const QString &whenAbsent = {});

// A whole-number field: blanks around it ignored. A real's text form with nothing but zeros
// after the point ("30.0", as a loaded 30.0 shows) reads as that whole number; anything else
// that is not a plain whole number gives `fallback`.
qint64 planWhole(const QString &text, qint64 fallback);

// A real-number field that is not money: a plain number (blanks ignored); `fallback` otherwise.
double planReal(const QString &text, double fallback);

// The text, or null when it is empty.
boost::json::value planTextOrNull(const QString &text);

// `key` of the answer's "data" object when it is there, else of the answer itself.
const boost::json::value &planLookUp(const boost::json::object &answer, std::string_view key);

// The answer's "data" object when it has one, else the answer.
boost::json::object planData(const boost::json::object &answer);

// Page `page` of a paged list answer: "items", and "pager" with "total" (else, with
// `topTotal`, a top-level "total") and "perPage" (else 20).
ListPage planPage(const boost::json::object &answer, qint64 page, bool topTotal = true);
// The request of page `page` read so.
QCoro::Task<ListPage> planPageOf(QCoro::Task<boost::json::object> request, qint64 page,
                                 bool topTotal = true);

struct PlanRowAction {
    char32_t icon;
    QColor color;
    QString tip;
    QString name;
    std::function<void()> onPressed;
};

// A row's icon buttons (26 px, icons 18) in their order; an empty cell for no actions.
QWidget *planRowButtons(const QList<PlanRowAction> &actions);
