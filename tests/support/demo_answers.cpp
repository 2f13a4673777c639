#include "support/demo_answers.h"

#include "core/json_utils.h"
#include "support/fixture_store.h"

#include <QDate>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;

namespace {

// The days a rates grid request asks for: a month ("year_month") or "date_from" to "date_to".
std::optional<std::pair<QDate, QDate>> askedDays(const RecordedRequest &request)
{
    const QDate month =
        QDate::fromString(request.queryValue(u"year_month"_s) + u"-01"_s, Qt::ISODate);
    if (month.isValid())
        return std::pair{month, month.addMonths(1).addDays(-1)};
    const QDate from = QDate::fromString(request.queryValue(u"date_from"_s), Qt::ISODate);
    const QDate to = QDate::fromString(request.queryValue(u"date_to"_s), Qt::ISODate);
    if (from.isValid() && to.isValid() && from <= to && from.daysTo(to) < 370)
        return std::pair{from, to};
    return std::nullopt;
}

// The day of the written grid that stands for `day`: the same weekday, in the same week of the
// month where the grid has one, so that weekend prices stay on weekends.
qsizetype sourceDay(const QList<QDate> &written, const QDate &day)
{
    qsizetype last = -1;
    int week = 0;
    const int wanted = (day.day() - 1) / 7;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i].dayOfWeek() != day.dayOfWeek())
            continue;
        last = i;
        if (week++ == wanted)
            return i;
    }
    return last >= 0 ? last : day.day() % qMax<qsizetype>(written.size(), 1);
}

// The written grid moved onto the asked days: headers anew, each row's day lists and day flags
// taken from the day that stands for each asked day.
void moveGrid(json::object &grid, QDate from, QDate to)
{
    QList<QDate> written;
    for (const json::object &h : asList(member(grid, "headers")))
        written.append(QDate::fromString(fieldText(h, "date"), Qt::ISODate));
    if (written.isEmpty() || written.contains(QDate()))
        return;
    QList<qsizetype> source;
    json::array headers;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        source.append(sourceDay(written, d));
        const int dow = d.dayOfWeek() % 7; // 0 is Sunday
        headers.push_back(json::object{{"date", toJson(d.toString(Qt::ISODate))},
                                       {"day", d.day()},
                                       {"dow", dow},
                                       {"is_weekend", dow == 0 || dow == 6}});
    }
    grid["headers"] = std::move(headers);
    grid["date_from"] = toJson(from.toString(Qt::ISODate));
    grid["date_to"] = toJson(to.toString(Qt::ISODate));
    json::value *rows = grid.if_contains("rows");
    if (!rows || !rows->is_array())
        return;
    for (json::value &row : rows->get_array()) {
        if (!row.is_object())
            continue;
        for (auto &member : row.get_object()) {
            json::value &v = member.value();
            if (v.is_array() && qsizetype(v.get_array().size()) == written.size()) {
                json::array moved;
                for (const qsizetype i : source)
                    moved.push_back(v.get_array()[std::size_t(i)]);
                v = std::move(moved);
            } else if (member.key() == "flags" && v.is_object()) {
                json::object moved;
                for (qsizetype k = 0; k < source.size(); ++k) {
                    const std::string old = written[source[k]].toString(Qt::ISODate).toStdString();
                    if (const json::value *f = v.get_object().if_contains(old))
                        moved[from.addDays(k).toString(Qt::ISODate).toStdString()] = *f;
                }
                v = std::move(moved);
            }
        }
    }
}

Reply ratesGrid(Reply reply, const RecordedRequest &request)
{
    const auto days = askedDays(request);
    std::optional<json::value> body = parseJson(reply.body);
    if (!days || reply.status != 200 || !body || !body->is_object())
        return reply;
    json::value *data = body->get_object().if_contains("data");
    json::value *grid =
        data && data->is_object() ? data->get_object().if_contains("grid") : nullptr;
    if (!grid || !grid->is_object())
        return reply;
    moveGrid(grid->get_object(), days->first, days->second);
    reply.body = jsonText(*body);
    return reply;
}

} // namespace

Reply demoAnswer(const FixtureStore &store, const RecordedRequest &request)
{
    Reply reply = store.answer(request);
    if (request.method == "GET" && request.path == u"/api/v1/pms/rates/grid")
        return ratesGrid(std::move(reply), request);
    return reply;
}
