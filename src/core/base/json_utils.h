#pragma once

// Coercion of the server's loosely typed JSON, and the display formats of amounts and dates.
//
//   const auto &b = member(row, "guest_name");     // null when absent
//   QString name = asStr(b);                        // never fails
//   std::optional<qint64> id = asInt(member(row, "id"));
//   label->setText(formatCurrency(member(row, "total"), asStr(member(row, "currency"))));

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>
#include <string_view>

namespace json = boost::json;

// Text conversions between Qt and Boost.JSON (both UTF-8 aware).
QString toQString(json::string_view s);
json::string toJsonString(const QString &s);
json::value toJson(const QString &s);

// The member `key` of `v` when `v` is an object holding it, else a shared null value.
const json::value &member(const json::value &v, std::string_view key);
const json::value &member(const json::object &o, std::string_view key);

QString asStr(const json::value &v);
std::optional<qint64> asInt(const json::value &v);
double asDouble(const json::value &v);
QList<json::object> asList(const json::value &v);
json::object asMap(const json::value &v);

// A flag the console may itself have written as true/1/"1"/"true".
bool asFlag(const json::value &v);

// Shortest text that reads back to `d`, with ".0" on whole values (150000.0, 0.1).
QString realText(double d);

// The JSON text we send: members in insertion order, whole numbers as integers, reals as realText.
QByteArray jsonText(const json::value &v);

// A member of a record as text (asStr of member).
QString fieldText(const json::object &o, std::string_view key);

// Parses JSON text; nullopt when it is not JSON.
std::optional<json::value> parseJson(QByteArrayView text);

// Reads one JSON text handed over in pieces, so that a large answer can be read a little at a
// time between events. Reads exactly as parseJson does.
class JsonPieceReader {
public:
    JsonPieceReader();
    ~JsonPieceReader();
    JsonPieceReader(const JsonPieceReader &) = delete;
    JsonPieceReader &operator=(const JsonPieceReader &) = delete;

    // False once the text read so far cannot be JSON; later pieces are then ignored.
    bool write(QByteArrayView piece);
    // The value, or nullopt when the text was not JSON or ended early.
    std::optional<json::value> finish();

private:
    struct State;
    std::unique_ptr<State> _state;
};

// An amount of money typed by a person ("150.000", "1,500,000", "12,5"); nullopt when unreadable.
std::optional<double> parseMoney(const QString &text);

QString formatMoney(const json::value &v);
QString formatMoney(double v);
QString formatCurrency(const json::value &v, const QString &code);
QString fmtDate(const json::value &v);
QString fmtDate(const QDateTime &dt);
QString fmtDate(const QDate &d);

// A local calendar date as the server's text (2026-10-02).
QString isoDate(const QDate &d);

// Flags the console never writes, each read back by the rule its answer is given under.
// Set only when the value is the JSON value true: 1, "1" and "true" do not count.
bool isJsonTrue(const json::value &v);
// Set only when asInt reads it as 1 (1, 1.0, "1", " 1"): JSON true does not count.
bool readsAsOne(const json::value &v);
// Set only when its text is exactly "1" (the number 1 or the text "1"): 1.0, " 1" and JSON true
// do not count.
bool textIsOne(const json::value &v);
