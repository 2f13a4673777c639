/*
 * Turns form text and paged JSON answers into typed values for the planning pages, and builds
 * their row buttons. An absent key and a stored null are treated alike, because the lookups test
 * what member() returns for null. An unreadable number or missing value yields a default, not an
 * error. planPageOf awaits a request and hands its answer to planPage, which finds the rows
 * through planLookUp.
 */
#include "modules/tour/planning/plan_fields.h"

#include "core/base/json_utils.h"
#include "core/kit/web_button.h"
#include "modules/tour/tour_ui.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

QString planText(const std::optional<json::object> &record, std::string_view key,
                 const QString &whenAbsent)
{
    if (!record)
        return whenAbsent;
    const json::value &v = member(*record, key);
    return v.is_null() ? whenAbsent : asStr(v);
}

qint64 planWhole(const QString &text, qint64 fallback)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok);
    if (ok)
        return n;
    // Reached for text such as "30.0", which toLongLong refuses: the pattern captures 30, while
    // "30.5" does not match and gives the fallback.
    static const QRegularExpression wholeReal(u"^([+-]?\\d+)\\.0+$"_s);
    const QRegularExpressionMatch m = wholeReal.match(trimmed);
    if (m.hasMatch()) {
        // The pattern sets no limit on digits, so a number beyond 64 bits still matches and has to
        // fail here.
        const qint64 whole = m.captured(1).toLongLong(&ok);
        if (ok)
            return whole;
    }
    return fallback;
}

double planReal(const QString &text, double fallback)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

json::value planTextOrNull(const QString &text)
{
    // Blanks are not trimmed, so "  " stays a string.
    return text.isEmpty() ? json::value(nullptr) : toJson(text);
}

const json::value &planLookUp(const json::object &answer, std::string_view key)
{
    // A null inside "data" also falls through to the top level.
    const json::value &nested = member(member(answer, "data"), key);
    return nested.is_null() ? member(answer, key) : nested;
}

json::object planData(const json::object &answer)
{
    const json::value &data = member(answer, "data");
    return data.is_object() ? data.as_object() : answer;
}

ListPage planPage(const json::object &answer, qint64 page, bool topTotal)
{
    ListPage shown;
    shown.rows = asList(planLookUp(answer, "items"));
    const json::value &pager = member(member(answer, "data"), "pager");
    const json::value &total = member(pager, "total");
    shown.total = asInt(total.is_null() && topTotal ? member(answer, "total") : total).value_or(0);
    shown.perPage = asInt(member(pager, "perPage")).value_or(20);
    shown.page = page;
    shown.answer = answer;
    return shown;
}

QCoro::Task<ListPage> planPageOf(QCoro::Task<json::object> request, qint64 page, bool topTotal)
{
    co_return planPage(co_await std::move(request), page, topTotal);
}

QWidget *planRowButtons(const QList<PlanRowAction> &actions)
{
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    for (const PlanRowAction &a : actions) {
        WebButton *button = tourRowButton(a.icon, a.color, a.tip, a.name, a.onPressed);
        button->setFixedSize(26, 26);
        button->setIconSize(QSize(18, 18));
        line->addWidget(button);
    }
    line->addStretch(1);
    return cell;
}
