/*
 * Reads, writes and converts JSON values, and formats money and dates in the interface language.
 * The as... readings accept numbers sent as numbers or as texts and give a neutral result for what
 * they cannot read; several of them go through asStr, so its exact text decides their outcome.
 * Parsing feeds pieces to a Boost parser whose handler rereads real numbers exactly, and writing
 * uses the shortest text that gives the same number back. The money and date formatters keep a
 * cached locale that is rebuilt when the language changes.
 */
#include "core/base/json_utils.h"

#include "core/base/flag_readings.h"
#include "core/base/form_reading_probe.h"
#include "core/base/i18n.h"

#include <QLocale>
#include <algorithm>
#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr double int64Low = -9223372036854775808.0; // -2^63
constexpr double int64High = 9223372036854775808.0; //  2^63, not itself representable

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Gives -1 for a character that is no digit in the base: "a" is 10 in base 16 but is turned away
// in base 10.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'a' && u <= u'f')
        d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        d = u - u'A' + 10;
    return d < base ? d : -1;
}

// Shortest round-trip text; writes into `buf` (at least 32 bytes), returns the length.
std::size_t realChars(double d, char *buf)
{
    // Shortest form would write whole amounts such as 1000000 as "1e+06".
    const bool wholeAmount = std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e16;
    const auto res = wholeAmount ? std::to_chars(buf, buf + 32, d, std::chars_format::fixed)
                                 : std::to_chars(buf, buf + 32, d);
    std::size_t n = static_cast<std::size_t>(res.ptr - buf);
    const std::string_view text(buf, n);
    // Marks the number as real: 1000000 becomes "1000000.0", so it reads back as a real number and
    // not as an integer. Texts with a point, an exponent, "inf" or "nan" are left alone.
    if (text.find_first_of(".e") == std::string_view::npos &&
        text.find("inf") == std::string_view::npos && text.find("nan") == std::string_view::npos) {
        buf[n++] = '.';
        buf[n++] = '0';
    }
    return n;
}

// Signed whole number: optional sign, decimal digits or "0x" and hexadecimal digits.
std::optional<qint64> readInt(QStringView s)
{
    s = s.trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    int base = 10;
    // A bare "0x" is too short for this branch and then fails as a decimal at the "x".
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty())
        return std::nullopt;
    // The negative side reaches one further, to 2^63, so that the smallest qint64 can be read.
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    quint64 magnitude = 0;
    for (const QChar c : s) {
        const int d = digitValue(c, base);
        // Tests before multiplying, so magnitude cannot overflow. With 922337203685477580 read so
        // far, a last digit 7 still fits the positive limit and 8 is refused. The test for d < 0
        // comes first because -1 would turn into a huge unsigned number.
        if (d < 0 || magnitude > (limit - quint64(d)) / quint64(base))
            return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(d);
    }
    if (!negative)
        return qint64(magnitude);
    // A magnitude of 2^63 does not fit a positive qint64, so it cannot be converted and then
    // negated.
    return magnitude == quint64(1) << 63 ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
}

// Length of the unsigned decimal at the start of `s` ("12", "1.5", ".5", "5.", "1e-3"); 0 when
// there is none.
qsizetype decimalLength(QStringView s)
{
    qsizetype i = 0;
    qsizetype digits = 0;
    while (i < s.size() && isAsciiDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isAsciiDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < s.size() && isAsciiDigit(s[j]))
            ++j;
        // An exponent sign without digits spoils the whole number: "1e" gives 0, not the length of
        // "1".
        if (j == expStart)
            return 0;
        i = j;
    }
    return i;
}

// Beyond the range of double: infinity when the value is huge, 0 when it is tiny.
double outOfRange(std::string_view text)
{
    // The decimal exponent of the first significant digit decides which of the two it is.
    long long position = 0;
    long long fractionIndex = 0;
    bool found = false;
    bool point = false;
    std::size_t i = 0;
    // position ends as the power of ten of the first nonzero digit: 2 for "123.4", -3 for "0.001".
    // Leading zeros before the point do not count.
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            point = true;
        } else if (!point) {
            if (found)
                ++position;
            else
                found = c != '0';
        } else {
            ++fractionIndex;
            if (!found && c != '0') {
                found = true;
                position = -fractionIndex;
            }
        }
    }
    long long exponent = 0;
    if (i < text.size()) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        // Capped so that an exponent of many digits cannot overflow.
        for (; i < text.size(); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    // The caller has already found the text out of range, so the sign of the sum is enough:
    // "1e400" gives 400 and infinity, "0.001e-400" gives -403 and 0. A text of zeros alone gives
    // 0.
    return found && position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Reads an unsigned decimal already checked by decimalLength.
double decimalValue(QStringView s)
{
    const std::string text = s.toLatin1().toStdString();
    double d = 0;
    // from_chars ignores the process locale, so the point is the decimal sign everywhere. It
    // leaves d unchanged when the number is out of range, hence the separate branch.
    const auto res = std::from_chars(text.data(), text.data() + text.size(), d);
    if (res.ec == std::errc::result_out_of_range)
        return outOfRange(text);
    return d;
}

// A real number: optional sign, then "NaN", "Infinity" or a decimal with optional exponent.
std::optional<double> readDouble(QStringView s)
{
    s = s.trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    double d = 0;
    // Only these exact spellings count; "nan" or "inf" is no number here. NaN and infinity can
    // therefore reach callers from a text.
    if (s == u"NaN")
        d = std::numeric_limits<double>::quiet_NaN();
    else if (s == u"Infinity")
        d = std::numeric_limits<double>::infinity();
    else if (!s.isEmpty() && decimalLength(s) == s.size())
        d = decimalValue(s);
    else
        return std::nullopt;
    return negative ? -d : d;
}

// Digit groups "1.234.567" or "1,500,000": a first group of 1-3 digits without a leading zero,
// then groups of exactly three, all joined by the same separator.
bool isGroupedWhole(QStringView s)
{
    qsizetype first = 0;
    while (first < s.size() && isAsciiDigit(s[first]))
        ++first;
    // Digits that run to the end have no separator and are left to the plain decimal reading. A
    // leading zero rules groups out, so "0.125" stays a fraction.
    if (first < 1 || first > 3 || s[0] == u'0' || first == s.size())
        return false;
    const QChar sep = s[first];
    if (sep != u'.' && sep != u',')
        return false;
    qsizetype i = first;
    while (i < s.size()) {
        // Needs the same separator and three more characters each time. "1.234.56" fails for its
        // short last group, "1.234,567" for its mixed separators, and "12.1250" because a digit
        // stands where a separator should.
        if (s[i] != sep || i + 4 > s.size())
            return false;
        for (qsizetype k = i + 1; k < i + 4; ++k) {
            if (!isAsciiDigit(s[k]))
                return false;
        }
        i += 4;
    }
    return true;
}

void appendEscaped(QByteArray &out, json::string_view s)
{
    static constexpr char hex[] = "0123456789abcdef";
    for (const char c : s) {
        // Compared as unsigned: where char is signed, the bytes of UTF-8 letters would be negative
        // and pass for control characters. They are copied as they are.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += c;
        }
    }
}

// Writes compact text, descending into arrays and objects by calling itself and keeping members in
// their stored order.
void appendJson(QByteArray &out, const json::value &v)
{
    char buf[32];
    switch (v.kind()) {
    case json::kind::null:
        out += "null";
        break;
    case json::kind::bool_:
        out += v.get_bool() ? "true" : "false";
        break;
    case json::kind::int64:
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v.get_int64()).ptr - buf);
        break;
    case json::kind::uint64:
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v.get_uint64()).ptr - buf);
        break;
    case json::kind::double_:
        // JSON has no spelling for NaN or infinity, so both are sent as null.
        if (std::isfinite(v.get_double()))
            out.append(buf, qsizetype(realChars(v.get_double(), buf)));
        else
            out += "null";
        break;
    case json::kind::string:
        out += '"';
        appendEscaped(out, v.get_string());
        out += '"';
        break;
    case json::kind::array: {
        out += '[';
        bool first = true;
        for (const json::value &e : v.get_array()) {
            if (!first)
                out += ',';
            first = false;
            appendJson(out, e);
        }
        out += ']';
        break;
    }
    case json::kind::object: {
        out += '{';
        bool first = true;
        for (const auto &m : v.get_object()) {
            if (!first)
                out += ',';
            first = false;
            out += '"';
            appendEscaped(out, m.key());
            out += "\":";
            appendJson(out, m.value());
        }
        out += '}';
        break;
    }
    }
}

// Builds values like Boost's own parser, but reads real numbers with std::from_chars: Boost 1.81
// rounds some 16-17 digit numbers to a neighbouring double, so what we send would not read back.
class ExactNumberHandler {
public:
    // basic_parser requires these limits from its handler; here they are the most the containers
    // can hold.
    static constexpr std::size_t max_object_size = json::object::max_size();
    static constexpr std::size_t max_array_size = json::array::max_size();
    static constexpr std::size_t max_key_size = json::string::max_size();
    static constexpr std::size_t max_string_size = json::string::max_size();

    // Values are pushed in reading order; closing an array or object replaces its last n elements
    // or members by the finished container.
    json::value_stack st;

    bool on_document_begin(json::error_code &) { return true; }
    bool on_document_end(json::error_code &) { return true; }
    bool on_object_begin(json::error_code &) { return true; }
    bool on_object_end(std::size_t n, json::error_code &)
    {
        st.push_object(n);
        return true;
    }
    bool on_array_begin(json::error_code &) { return true; }
    bool on_array_end(std::size_t n, json::error_code &)
    {
        st.push_array(n);
        return true;
    }
    bool on_key_part(json::string_view s, std::size_t, json::error_code &)
    {
        // Parts of a key or string gather on the stack until on_key or on_string completes them.
        st.push_chars(s);
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code &)
    {
        st.push_key(s);
        return true;
    }
    bool on_string_part(json::string_view s, std::size_t, json::error_code &)
    {
        st.push_chars(s);
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code &)
    {
        st.push_string(s);
        return true;
    }
    bool on_number_part(json::string_view s, json::error_code &)
    {
        // A number cut by the end of a piece arrives in parts: "12." may come here and "5" later
        // in on_double, which needs the full "12.5".
        _number.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, json::string_view, json::error_code &)
    {
        // An integer is already exact, so its gathered text is dropped; left in place, it would be
        // put in front of the next real number.
        _number.clear();
        st.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, json::string_view, json::error_code &)
    {
        _number.clear();
        st.push_uint64(u);
        return true;
    }
    bool on_double(double d, json::string_view s, json::error_code &)
    {
        _number.append(s.data(), s.size());
        double exact = 0;
        const char *end = _number.data() + _number.size();
        const auto res = std::from_chars(_number.data(), end, exact);
        // The new reading counts only if it used the whole text without error; otherwise, as for a
        // number out of range, the parser's own value stays.
        if (res.ec == std::errc() && res.ptr == end)
            d = exact;
        _number.clear();
        st.push_double(d);
        return true;
    }
    bool on_bool(bool b, json::error_code &)
    {
        st.push_bool(b);
        return true;
    }
    bool on_null(json::error_code &)
    {
        st.push_null();
        return true;
    }
    bool on_comment_part(json::string_view, json::error_code &) { return true; }
    bool on_comment(json::string_view, json::error_code &) { return true; }

private:
    // Text of the number being read, empty between numbers; each number event has to clear it.
    std::string _number;
};

// The QLocale of an interface language code ("vi", "en-US"); C when Qt does not know it.
QLocale languageLocale(const QString &code)
{
    return QLocale(code.section(u'-', 0, 0));
}

// Keeps one locale and rebuilds it when the language code changes. The made flag is needed because
// an empty code would equal the initial madeFor. The statics have no lock, so calls must not
// overlap on several threads.
const QLocale &moneyLocale()
{
    static QString madeFor;
    static QLocale locale = QLocale::c();
    static bool made = false;
    const QString &code = AppI18n::instance().locale();
    if (!made || code != madeFor) {
        locale = languageLocale(code);
        // Without a known language the C locale would write no digit groups, so United States
        // English is used instead.
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        locale.setNumberOptions(QLocale::DefaultNumberOptions);
        madeFor = code;
        made = true;
    }
    return locale;
}

// The language's short numeric date as the "yMd" skeleton writes it: day and month unpadded, the
// year in full ("dd/MM/yy" becomes "d/M/yyyy"). Qt's short formats pad where the skeleton does not.
QString yMdPattern(const QString &shortFormat)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < shortFormat.size();) {
        const QChar c = shortFormat[i];
        // Letters between quotes are literal text in a Qt pattern and must not be taken for
        // fields. A doubled quote switches twice and changes nothing.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && (c == u'y' || c == u'd' || c == u'M')) {
            qsizetype run = 0;
            while (i + run < shortFormat.size() && shortFormat[i + run] == c)
                ++run;
            // A year run of whatever length becomes four letters, while "dd" and "MM" shrink to
            // one; a longer run such as "MMM" names the month and is kept.
            if (c == u'y')
                out += u"yyyy"_s;
            else
                out += run <= 2 ? QString(c) : QString(run, c);
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The locale and pattern belong together: the locale supplies the names and digits the pattern
// asks for.
struct DateFormat {
    QLocale locale = QLocale::c();
    QString pattern;
};

const DateFormat &dateFormat()
{
    static QString madeFor;
    static DateFormat format;
    static bool made = false;
    const QString &code = AppI18n::instance().locale();
    if (!made || code != madeFor) {
        format.locale = languageLocale(code);
        // An unknown language gets a fixed day-first pattern, since there is no short format of
        // its own to derive one from.
        if (format.locale.language() == QLocale::C) {
            format.locale = QLocale::c();
            format.pattern = u"dd/MM/yyyy"_s;
        } else {
            format.pattern = yMdPattern(format.locale.dateFormat(QLocale::ShortFormat));
        }
        madeFor = code;
        made = true;
    }
    return format;
}

// "YYYY-MM-DD..." as a calendar date, out-of-range months and days rolling over.
std::optional<QDate> leadingDate(QStringView s)
{
    // The length is checked first, so the fixed positions read below exist. Whatever follows the
    // tenth character, such as a time, is ignored.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return std::nullopt;
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isAsciiDigit(s[i]))
            return std::nullopt;
    }
    int year = s.left(4).toInt();
    const int month = s.mid(5, 2).toInt();
    const int day = s.mid(8, 2).toInt();
    if (year == 0)
        year = -1; // QDate has no year 0; the year before 1 is -1
    // Starting from 1 January lets bad parts roll over: "2024-02-30" goes to 1 February, then 29
    // days on to 1 March 2024, and "2024-13-01" becomes 1 January 2025.
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

// The first `n` characters, never splitting a surrogate pair.
QString leftChars(const QString &s, qsizetype n)
{
    qsizetype i = 0;
    for (qsizetype count = 0; i < s.size() && count < n; ++count)
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    return s.left(i);
}

} // namespace

QString toQString(json::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

json::string toJsonString(const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    return json::string(json::string_view(utf8.constData(), std::size_t(utf8.size())));
}

json::value toJson(const QString &s)
{
    return json::value(toJsonString(s));
}

// The result refers into v, or to a shared null when v is no object or lacks the key, so it must
// not be kept longer than v.
const json::value &member(const json::value &v, std::string_view key)
{
    static const json::value none;
    if (const json::object *o = v.if_object())
        return member(*o, key);
    return none;
}

const json::value &member(const json::object &o, std::string_view key)
{
    static const json::value none;
    const auto it = o.find(json::string_view(key.data(), key.size()));
    return it != o.end() ? it->value() : none;
}

QString asStr(const json::value &v)
{
    switch (v.kind()) {
    case json::kind::null:
        return {};
    case json::kind::bool_:
        return v.get_bool() ? u"true"_s : u"false"_s;
    case json::kind::int64:
        return QString::number(v.get_int64());
    case json::kind::uint64:
        return QString::number(v.get_uint64());
    case json::kind::double_:
        // A real number keeps its point: 1.0 reads as "1.0", not "1", which matters to readers
        // that compare texts.
        return realText(v.get_double());
    case json::kind::string:
        return toQString(v.get_string());
    case json::kind::array:
    case json::kind::object:
        break;
    }
    // Lists and objects come back as their JSON text.
    return QString::fromUtf8(jsonText(v));
}

std::optional<qint64> asInt(const json::value &v)
{
    switch (v.kind()) {
    case json::kind::null:
        return std::nullopt;
    case json::kind::int64:
        return v.get_int64();
    case json::kind::uint64:
        if (v.get_uint64() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v.get_uint64());
    case json::kind::double_: {
        // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        const double d = std::trunc(v.get_double());
        // Written as a negated test so that NaN, for which both comparisons are false, is refused
        // too. The upper bound is exclusive because 2^63 itself does not fit.
        if (!(d >= int64Low && d < int64High))
            return std::nullopt;
        return qint64(d);
    }
    default:
        // Texts must be whole numbers: the text "12.5" gives nothing, although the number 12.5
        // gives 12. A boolean reads as "true" or "false" and also gives nothing.
        return readInt(asStr(v));
    }
}

// Missing and unreadable values give 0, so a caller that must tell them from a real zero has to
// check the value first. The texts "NaN" and "Infinity" pass through as such.
double asDouble(const json::value &v)
{
    switch (v.kind()) {
    case json::kind::null:
        return 0;
    case json::kind::int64:
        return double(v.get_int64());
    case json::kind::uint64:
        return double(v.get_uint64());
    case json::kind::double_:
        return v.get_double();
    default:
        return readDouble(asStr(v)).value_or(0);
    }
}

// Copies the records and skips elements that are no objects, so positions in the result can differ
// from those in the array.
QList<json::object> asList(const json::value &v)
{
    QList<json::object> out;
    if (const json::array *a = v.if_array()) {
        for (const json::value &e : *a) {
            if (const json::object *o = e.if_object())
                out.append(*o);
        }
    }
    return out;
}

json::object asMap(const json::value &v)
{
    if (const json::object *o = v.if_object())
        return *o;
    return {};
}

bool asFlag(const json::value &v)
{
    noteFormReading();
    // Texts must match exactly: "1" and "true" are on, but "1.0" is not, unlike in the form with a
    // default.
    return trueOrNumberOne(v) ||
           (v.is_string() && (v.get_string() == "1" || v.get_string() == "true"));
}

QString realText(double d)
{
    char buf[32];
    return QString::fromLatin1(buf, qsizetype(realChars(d, buf)));
}

QByteArray jsonText(const json::value &v)
{
    QByteArray out;
    appendJson(out, v);
    return out;
}

QString fieldText(const json::object &o, std::string_view key)
{
    return asStr(member(o, key));
}

std::optional<json::value> parseJson(QByteArrayView text)
{
    JsonPieceReader reader;
    reader.write(text);
    return reader.finish();
}

struct JsonPieceReader::State {
    json::basic_parser<ExactNumberHandler> parser{json::parse_options{}};
    bool failed = false;
};

JsonPieceReader::JsonPieceReader() : _state(std::make_unique<State>())
{
    // The value stack has to be reset before the first value is pushed onto it.
    _state->parser.handler().st.reset();
}

// Defined here, where State is complete, because the unique_ptr has to be able to delete it.
JsonPieceReader::~JsonPieceReader() = default;

bool JsonPieceReader::write(QByteArrayView piece)
{
    // Once a piece has failed, later ones are not looked at; an empty piece just reports the state
    // so far.
    if (_state->failed || piece.isEmpty())
        return !_state->failed;
    json::error_code ec;
    // The true tells the parser that more may follow, so a number at the end of the piece is not
    // closed yet.
    const std::size_t used =
        _state->parser.write_some(true, piece.data(), std::size_t(piece.size()), ec);
    // Text left over after a whole value is no JSON either.
    _state->failed = ec || used < std::size_t(piece.size());
    return !_state->failed;
}

std::optional<json::value> JsonPieceReader::finish()
{
    if (_state->failed)
        return std::nullopt;
    json::error_code ec;
    // An empty last write announces the end of the text. It completes a lone number such as "12"
    // and makes an unfinished value an error.
    _state->parser.write_some(false, nullptr, 0, ec);
    if (ec || !_state->parser.done())
        return std::nullopt;
    // Moves the built value out, so a reader serves a single text.
    return _state->parser.handler().st.release();
}

// Removes blanks, splits off the sign, then tries digit groups before a plain decimal. "1.500" is
// therefore 1500 while "1.5" is 1.5 and "12,5" is 12.5.
std::optional<double> parseMoney(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            s += c;
    }
    QStringView rest(s);
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'-' || rest.front() == u'+')) {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    if (rest.isEmpty())
        return std::nullopt;
    double amount = 0;
    if (isGroupedWhole(rest)) {
        QString digits;
        for (const QChar c : rest) {
            if (isAsciiDigit(c))
                digits += c;
        }
        amount = decimalValue(digits);
    } else {
        QString decimal = rest.toString();
        decimal.replace(u',', u'.');
        // "1,234.5" is no pure grouping and becomes "1.234.5" here, of which only "1.234" is a
        // decimal, so it is refused.
        if (decimalLength(decimal) != decimal.size())
            return std::nullopt;
        amount = decimalValue(decimal);
    }
    // A text such as "1e999" reads as infinity and is no amount.
    if (!std::isfinite(amount))
        return std::nullopt;
    // Adding 0.0 turns the negative zero of "-0" into plain zero.
    return (negative ? -amount : amount) + 0.0;
}

QString formatMoney(const json::value &v)
{
    return formatMoney(asDouble(v));
}

QString formatMoney(double v)
{
    // Halves round away from zero: 2.5 shows as 3 and -2.5 as -3.
    const double whole = std::round(v);
    const QLocale &locale = moneyLocale();
    // Whole numbers are formatted as integers, which also shows -0.4 as "0" without a minus sign.
    // Huge amounts and NaN fail this test and take the other path.
    if (whole >= int64Low && whole < int64High)
        return locale.toString(qint64(whole));
    return locale.toString(whole, 'f', 0);
}

QString formatCurrency(const json::value &v, const QString &code)
{
    const QString upper = code.toUpper();
    // A missing code counts as VND; other codes are shown in capitals after the amount.
    const QString sign = upper.isEmpty() || upper == u"VND" ? u"₫"_s : upper;
    return formatMoney(v) + u' ' + sign;
}

QString fmtDate(const json::value &v)
{
    if (v.is_null())
        return {};
    const QString text = asStr(v);
    // Works on the text alone, so a time or zone after the date does not shift the day, unlike the
    // QDateTime overload, which converts to local time. A text without a leading date is cut to
    // ten characters.
    if (const auto date = leadingDate(text))
        return fmtDate(*date);
    return leftChars(text, 10);
}

QString fmtDate(const QDateTime &dt)
{
    return fmtDate(dt.toLocalTime().date());
}

QString fmtDate(const QDate &d)
{
    const DateFormat &format = dateFormat();
    return format.locale.toString(d, format.pattern);
}

// Does not depend on the interface language, unlike fmtDate.
QString isoDate(const QDate &d)
{
    return d.toString(u"yyyy-MM-dd"_s);
}

bool isJsonTrue(const json::value &v)
{
    return v.is_bool() && v.get_bool();
}

bool readsAsOne(const json::value &v)
{
    // Goes through asInt, so 1.9 is cut to 1 and counts, as do the texts " 1 " and "0x1"; JSON
    // true does not.
    return asInt(v) == 1;
}

bool textIsOne(const json::value &v)
{
    // The integer 1 and the text "1" match, but the real number 1.0 reads as "1.0" and does not.
    return asStr(v) == u"1"_s;
}

bool trueOrNumberOne(const json::value &v)
{
    switch (v.kind()) {
    case json::kind::bool_:
        return v.get_bool();
    case json::kind::int64:
        return v.get_int64() == 1;
    case json::kind::uint64:
        return v.get_uint64() == 1;
    case json::kind::double_:
        return v.get_double() == 1.0;
    default:
        return false;
    }
}

bool languageFlag(const json::value &v)
{
    return trueOrNumberOne(v) || (v.is_string() && v.get_string() == "1");
}

bool onUnlessTextZero(const json::value &v)
{
    // The real number 0.0 reads as "0.0" and JSON false as "false", so both count as on.
    return asStr(v) != u"0"_s;
}

bool setUnlessNullOrFalse(const json::value &v)
{
    // Everything else counts as set, including the number 0 and an empty text.
    return !(v.is_null() || (v.is_bool() && !v.get_bool()));
}
