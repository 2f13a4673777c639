#include "support/demo_answers.h"

#include "core/base/json_utils.h"
#include "support/fixture_store.h"
#include "support/http_request_parser.h"

#include <QDate>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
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

// Text as the server's search compares it: without case or accents ("Đà Lạt" finds "da lat").
QString searchForm(const QString &text)
{
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c == u'đ' || c == u'Đ' ? QChar(u'd') : c;
    return out.toCaseFolded();
}

// The fields a search looks in.
constexpr std::string_view kSearchedFields[] = {"name", "code", "title"};

bool isSearchable(const json::value &row)
{
    const auto *o = row.if_object();
    return o && std::any_of(std::begin(kSearchedFields), std::end(kSearchedFields),
                            [o](std::string_view key) { return o->contains(key); });
}

// The list of an answer: the data itself, else its longest list of records with a name or code,
// beside the smaller lists a page picks from (categories, outlets); with the object holding it.
std::pair<json::array *, json::object *> searchedList(json::value &data)
{
    if (data.is_array())
        return {&data.get_array(), nullptr};
    std::pair<json::array *, json::object *> best{nullptr, nullptr};
    const auto look = [&best](json::object &in) {
        for (auto &m : in) {
            json::value &v = m.value();
            if (v.is_array() &&
                std::any_of(v.get_array().begin(), v.get_array().end(), isSearchable) &&
                (!best.first || v.get_array().size() > best.first->size()))
                best = {&v.get_array(), &in};
        }
    };
    if (data.is_object()) {
        look(data.get_object());
        if (json::value *inner = data.get_object().if_contains("data"); inner && inner->is_object())
            look(inner->get_object());
    }
    return best;
}

// A count beside the list that counted the whole list now counts what is left.
void recount(json::object *holder, std::size_t before, std::size_t after)
{
    if (!holder)
        return;
    const auto fix = [&](json::object &o) {
        if (json::value *total = o.if_contains("total"); total && asInt(*total) == qint64(before))
            *total = after;
    };
    fix(*holder);
    if (json::value *pager = holder->if_contains("pager"); pager && pager->is_object())
        fix(pager->get_object());
}

// A search ("q") over a list whose file does not answer that search itself: the rows whose name,
// code or title holds the text, as the server filters.
Reply searched(Reply reply, const QString &q)
{
    std::optional<json::value> body = parseJson(reply.body);
    json::value *data =
        body && body->is_object() ? body->get_object().if_contains("data") : nullptr;
    if (!data)
        return reply;
    const auto [list, holder] = searchedList(*data);
    if (!list)
        return reply;
    const QString wanted = searchForm(q.trimmed());
    const std::size_t before = list->size();
    json::array kept;
    for (json::value &row : *list) {
        const json::object *o = row.if_object();
        const bool found =
            o && std::any_of(std::begin(kSearchedFields), std::end(kSearchedFields),
                             [&](std::string_view key) {
                                 return searchForm(fieldText(*o, key)).contains(wanted);
                             });
        if (found)
            kept.push_back(std::move(row));
    }
    *list = std::move(kept);
    recount(holder, before, list->size());
    reply.body = jsonText(*body);
    return reply;
}

// Whether the file answering a request was written for its search.
bool answersTheSearch(const QString &file)
{
    const QString stem = QFileInfo(file).completeBaseName();
    const qsizetype at = stem.indexOf(u'@');
    if (at < 0)
        return false;
    const auto pairs = testhttp::decodeQuery(stem.mid(at + 1).toUtf8());
    return std::any_of(pairs.begin(), pairs.end(), [](const auto &p) { return p.first == u"q"; });
}

// The booking list's filters: the booking's status and source, a period its stay meets, and a
// search over the guest, the phone, the OTA code and the room.
struct BookingFilters {
    QString status, source, from, to, q;
    bool any() const
    {
        return !status.isEmpty() || !source.isEmpty() || !from.isEmpty() || !to.isEmpty() ||
               !q.trimmed().isEmpty();
    }
    bool keeps(const json::object &b) const
    {
        if (!status.isEmpty() && fieldText(b, "booking_status") != status)
            return false;
        if (!source.isEmpty() && fieldText(b, "booking_source") != source)
            return false;
        const QString checkin = fieldText(b, "checkin_date").left(10);
        const QString checkout = fieldText(b, "checkout_date").left(10);
        if (!to.isEmpty() && checkin > to)
            return false;
        if (!from.isEmpty() && checkout < from)
            return false;
        if (q.trimmed().isEmpty())
            return true;
        const QString wanted = searchForm(q.trimmed());
        const QString guest =
            fieldText(b, "guest_first_name") + u' ' + fieldText(b, "guest_last_name");
        return std::any_of(std::begin(kBookingSearched), std::end(kBookingSearched),
                           [&](std::string_view key) {
                               return searchForm(fieldText(b, key)).contains(wanted);
                           }) ||
               searchForm(guest).contains(wanted);
    }
    static constexpr std::string_view kBookingSearched[] = {
        "guest_first_name", "guest_last_name", "guest_phone", "ota_booking_code", "room_number"};
};

const QStringList kBookingFilterKeys{u"status"_s, u"source"_s, u"from"_s, u"to"_s, u"q"_s};

// The booking list as the server filters it: the rows of the asking hotel's written pages that
// the filters keep, and of those the page asked for. The hotel's first page counts its pages: a
// page past them would be answered by a file of no page of that hotel.
Reply filteredBookings(const FixtureStore &store, const RecordedRequest &request, Reply reply,
                       const BookingFilters &filters)
{
    std::optional<json::value> body = parseJson(reply.body);
    json::value *data =
        body && body->is_object() ? body->get_object().if_contains("data") : nullptr;
    if (!data || !data->is_object())
        return reply;
    json::object &shownPage = data->get_object();
    RecordedRequest unfiltered = request;
    unfiltered.query.removeIf([](const auto &pair) {
        return pair.first == u"page" || kBookingFilterKeys.contains(pair.first);
    });
    const auto writtenPage = [&](qint64 page) {
        RecordedRequest ask = unfiltered;
        ask.query.append({u"page"_s, QString::number(page)});
        return ask;
    };
    const json::value first =
        member(parseJson(store.answer(writtenPage(1)).body).value_or(json::value()), "data");
    const qint64 writtenPerPage = asInt(member(first, "per_page")).value_or(0);
    const qint64 writtenTotal = asInt(member(first, "total")).value_or(0);
    const qint64 lastPage =
        writtenPerPage > 0 ? qMax<qint64>(1, (writtenTotal + writtenPerPage - 1) / writtenPerPage)
                           : 1;
    QSet<QString> read;
    json::array kept;
    for (qint64 page = 1; page <= lastPage; ++page) {
        const RecordedRequest ask = writtenPage(page);
        const QString file = store.fileFor(ask);
        if (file.isEmpty() || read.contains(file))
            break;
        read.insert(file);
        const json::value answer = parseJson(store.answer(ask).body).value_or(json::value());
        const json::value &rows = member(member(answer, "data"), "bookings");
        if (!rows.is_array())
            break;
        for (const json::value &row : rows.get_array())
            if (row.is_object() && filters.keeps(row.get_object()))
                kept.push_back(row);
    }
    const qint64 perPage =
        qMax<qint64>(1, asInt(member(shownPage, "per_page"))
                            .value_or(request.queryValue(u"per_page"_s).toLongLong()));
    const qint64 page = qMax<qint64>(1, request.queryValue(u"page"_s).toLongLong());
    json::array shown;
    for (qint64 i = (page - 1) * perPage; i < qint64(kept.size()) && i < page * perPage; ++i)
        shown.push_back(kept[std::size_t(i)]);
    shownPage["bookings"] = std::move(shown);
    shownPage["total"] = kept.size();
    shownPage["page"] = page;
    shownPage["per_page"] = perPage;
    reply.body = jsonText(*body);
    return reply;
}

} // namespace

Reply demoAnswer(const FixtureStore &store, const RecordedRequest &request)
{
    Reply reply = store.answer(request);
    if (request.method != "GET" || reply.status != 200)
        return reply;
    if (request.path == u"/api/v1/pms/rates/grid")
        return ratesGrid(std::move(reply), request);
    if (request.path == u"/api/v1/pms/bookings") {
        const BookingFilters filters{request.queryValue(u"status"_s),
                                     request.queryValue(u"source"_s), request.queryValue(u"from"_s),
                                     request.queryValue(u"to"_s), request.queryValue(u"q"_s)};
        if (filters.any())
            return filteredBookings(store, request, std::move(reply), filters);
    }
    if (const QString q = request.queryValue(u"q"_s);
        !q.trimmed().isEmpty() && !answersTheSearch(store.fileFor(request)))
        return searched(std::move(reply), q);
    return reply;
}
