/*
 * Shared pieces of the report tabs: tolerant readers that turn loosely typed JSON into numbers and
 * display texts, a date-range bar, and the look of a loading frame. The readers answer 0 or an
 * empty list for input they can't use, so callers can format or sum without checking first. The
 * bar owns its two day texts and reports a change through callbacks; fetching is left to whoever
 * supplied the action.
 */
#include "modules/pms/reports/report_parts.h"

#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/date_picker.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"

#include <QLabel>
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports {

std::pair<QString, QString> monthRange(const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    // The last day is found by stepping back from the next month's first, which copes with month
    // lengths and leap years: 2024-02-01 becomes 2024-03-01, then 2024-02-29.
    return {isoDate(first), isoDate(first.addMonths(1).addDays(-1))};
}

QList<json::object> maps(const json::value &v)
{
    return asList(v);
}

QString currencySign(const QString &code)
{
    const QString upper = code.toUpper();
    return upper.isEmpty() || upper == u"VND" ? u"₫"_s : upper;
}

QString amountText(const json::value &amount, const QString &sign)
{
    return formatMoney(amount) + u' ' + sign;
}

qint64 wholeCount(const json::value &v)
{
    // A NaN or infinite double has no whole part, so it is answered here, before asInt sees it.
    if (v.is_double() && !std::isfinite(v.get_double()))
        return 0;
    return asInt(v).value_or(0);
}

double decimalValue(const json::value &v)
{
    if (!v.is_number() && !v.is_string())
        return 0;
    const double d = asDouble(v);
    // A text can also read as infinity or NaN; one such figure would spoil a sum or a chart's
    // scale.
    return std::isfinite(d) ? d : 0.0;
}

QString percentText(const json::value &v)
{
    return realText(decimalValue(v)) + u'%';
}

RangeBar::RangeBar(QString from, QString to, QString actionLabel, OnDay onFrom, OnDay onTo,
                   std::function<void()> onAction, QWidget *parent)
    : QWidget(parent), _from(std::move(from)), _to(std::move(to)), _onFrom(std::move(onFrom)),
      _onTo(std::move(onTo))
{
    auto *flow = new FlowLayout(8, 8);
    flow->setContentsMargins({});
    setLayout(flow);
    const QString fromLabel = t(u"admin.app.common.tu_ngay"_s, u"Từ ngày"_s);
    const QString toLabel = t(u"admin.app.common.den_ngay"_s, u"Đến ngày"_s);
    auto caption = [](const QString &text) {
        auto *label = new QLabel(text);
        label->setMinimumHeight(30);
        return label;
    };
    flow->addWidget(caption(fromLabel));
    _fromButton = new WebButton(_from, [this] { runDetached(_pick(true), {}, &_life); },
                                {.icon = Glyph::calendar, .outlined = true});
    _fromButton->setObjectName(u"rangeFrom"_s);
    _fromButton->setAccessibleName(fromLabel + u' ' + _from);
    flow->addWidget(_fromButton);
    flow->addWidget(caption(toLabel));
    _toButton = new WebButton(_to, [this] { runDetached(_pick(false), {}, &_life); },
                              {.icon = Glyph::calendar, .outlined = true});
    _toButton->setObjectName(u"rangeTo"_s);
    _toButton->setAccessibleName(toLabel + u' ' + _to);
    flow->addWidget(_toButton);
    auto *action = new WebButton(actionLabel, std::move(onAction), {.color = AppColor::primary});
    action->setObjectName(u"rangeAction"_s);
    flow->addWidget(action);
}

RangeBar::~RangeBar()
{
    // Expires the watch held by a _pick that is still waiting for its dialog.
    _life.end();
}

QCoro::Task<> RangeBar::_pick(bool first)
{
    // Taken before the wait, because this bar may be destroyed while the picker is open.
    auto alive = _life.watch();
    const QDate shown = QDate::fromString(first ? _from : _to, Qt::ISODate);
    // A text that is not an ISO date opens the picker on today.
    const QDate initial = shown.isValid() ? shown : localToday();
    const QDate earliest(2015, 1, 1);
    const QDate latest(2100, 1, 1);
    const std::optional<QDate> picked = co_await pickDate(this, initial, earliest, latest);
    // Must come before any member is touched. A dismissed picker leaves the day as it was and
    // calls nothing.
    if (alive.expired() || !picked)
        co_return;
    const QString day = isoDate(*picked);
    if (first) {
        // The stored day and the button are updated before the callback, so a listener that asks
        // from() gets the new day.
        _from = day;
        _fromButton->setLabel(day);
        _fromButton->setAccessibleName(t(u"admin.app.common.tu_ngay"_s, u"Từ ngày"_s) + u' ' + day);
        if (_onFrom)
            _onFrom(day);
    } else {
        _to = day;
        _toButton->setLabel(day);
        _toButton->setAccessibleName(t(u"admin.app.common.den_ngay"_s, u"Đến ngày"_s) + u' ' + day);
        if (_onTo)
            _onTo(day);
    }
}

AnswerFrameSetup frameLook()
{
    return {.spinnerOnReload = true,
            .errorView = [](const QString &message) -> QWidget * { return errorText(message); },
            .spinnerView = [] { return loadingSpinnerRow(24); }};
}

} // namespace reports
