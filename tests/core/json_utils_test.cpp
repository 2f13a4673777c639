/*
 * Checks the helpers that turn JSON values into text, numbers, flags, lists, money and dates, and
 * those that read and write JSON text. Most tests are driven by tables: a slot ending in _data
 * adds named rows, and Qt Test runs the slot of the same name once per row, where QFETCH picks up
 * the columns by name and type. JSON input is written as text and goes through the real parser, so
 * a row also depends on which number kind the parser chooses. The interface language and the time
 * zone belong to the whole process, so tests that need them hold a guard object for the length of
 * the comparison.
 */
#include "core/base/flag_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"

#include <QTest>
#include <cmath>
#include <ctime>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Ends the whole run when a row's input does not parse, so a typing slip in a table can't pass as
// a JSON null. Tests that expect a parse failure must call parseJson directly.
json::value parsed(const QByteArray &text)
{
    const auto v = parseJson(text);
    if (!v)
        qFatal("test input is not JSON: %s", text.constData());
    return *v;
}

// Switches the interface language for one test and back to Vietnamese after it.
struct Language {
    // The previous language is not saved: the destructor sets Vietnamese whatever was active
    // before, so a nested guard would not bring back the outer one's language.
    explicit Language(const QString &code) { AppI18n::instance().setTable(code, {}); }
    ~Language() { AppI18n::instance().setTable(u"vi"_s, {}); }
};

// Runs with the process's time zone set to `zone`, restoring the previous one after.
struct Zone {
    // An empty zone leaves the machine's own setting in place. Both members are filled before the
    // variable is changed, and _had is kept apart because qgetenv returns an empty array for an
    // unset variable as well as for an empty one.
    explicit Zone(const QByteArray &zone)
        : _had(qEnvironmentVariableIsSet("TZ")), _old(qgetenv("TZ"))
    {
        if (!zone.isEmpty()) {
            qputenv("TZ", zone);
            // The C library may keep the zone it read earlier; tzset makes it read TZ again.
            tzset();
        }
    }
    ~Zone()
    {
        // A variable that was unset must be removed, not set to empty text: an empty TZ is a
        // setting of its own and need not mean the machine's default zone.
        if (_had)
            qputenv("TZ", _old);
        else
            qunsetenv("TZ");
        tzset();
    }
    bool _had;
    QByteArray _old;
};

// The limits come from numeric_limits because C++ has no negative literals: in
// -9223372036854775808 the digits are read first, and they don't fit a signed 64-bit integer.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

} // namespace

// Qt Test finds these slots through the meta-object, so a new test has to be declared here, and
// its table must carry exactly the test's name plus _data. A _data slot is not run as a test
// itself.
class JsonUtilsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void asStrWritesEachKind_data();
    void asStrWritesEachKind();
    void asIntReadsNumbersAndText_data();
    void asIntReadsNumbersAndText();
    void asDoubleReadsNumbersAndText_data();
    void asDoubleReadsNumbersAndText();
    void asListKeepsOnlyObjects_data();
    void asListKeepsOnlyObjects();
    void asMapAndMemberNeverFail();
    void asFlagAcceptsEveryWrittenForm_data();
    void asFlagAcceptsEveryWrittenForm();
    void serverFlagsKeepTheirOwnRule_data();
    void serverFlagsKeepTheirOwnRule();
    void namedFlagsReadTheirOwnForms_data();
    void namedFlagsReadTheirOwnForms();
    void recordRulesReadTheirOwnForms_data();
    void recordRulesReadTheirOwnForms();

    void jsonTextWritesWhatWeSend_data();
    void jsonTextWritesWhatWeSend();
    void jsonTextOfNonFiniteRealIsNull();
    void parseJsonReadsRealsExactly_data();
    void parseJsonReadsRealsExactly();
    void parseJsonRejectsWhatIsNotJson_data();
    void parseJsonRejectsWhatIsNotJson();
    void pieceReaderReadsAsWholeText_data();
    void pieceReaderReadsAsWholeText();

    void parseMoneyReadsTypedAmounts_data();
    void parseMoneyReadsTypedAmounts();

    void formatMoneyUsesLanguageGrouping_data();
    void formatMoneyUsesLanguageGrouping();
    void formatCurrency_data();
    void formatCurrency();
    void fmtDateWritesShortDate_data();
    void fmtDateWritesShortDate();
    void fmtDateOfDateTimeUsesLocalDate();
    void isoDateIsServerText();
};

// Numbers keep their kind in the text: the integer 2 gives "2" while the real 2.0 gives "2.0".
// Rules that compare text, such as textIsOne, depend on this difference.
void JsonUtilsTest::asStrWritesEachKind_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    // QString compares a null and an empty string as equal, so this row accepts either.
    QTest::newRow("null") << "null"_ba << QString();
    QTest::newRow("zero") << "0"_ba << u"0"_s;
    QTest::newRow("false") << "false"_ba << u"false"_s;
    QTest::newRow("true") << "true"_ba << u"true"_s;
    QTest::newRow("whole") << "2"_ba << u"2"_s;
    QTest::newRow("whole real") << "2.0"_ba << u"2.0"_s;
    QTest::newRow("big whole real") << "150000.0"_ba << u"150000.0"_s;
    // The spelling of the input is not kept, just its value: 1.5E5 is written out as 150000.0,
    // whereas 1e300 further down stays in exponent form.
    QTest::newRow("1.5E5") << "1.5E5"_ba << u"150000.0"_s;
    QTest::newRow("million") << "1000000.0"_ba << u"1000000.0"_s;
    QTest::newRow("tenth") << "0.1"_ba << u"0.1"_s;
    QTest::newRow("negative zero") << "-0.0"_ba << u"-0.0"_s;
    QTest::newRow("huge real") << "1e300"_ba << u"1e+300"_s;
    QTest::newRow("negative") << "-42"_ba << u"-42"_s;
    // This is 2^64 - 1, beyond a signed 64-bit integer. It must not turn negative or become a real
    // on its way to text.
    QTest::newRow("uint64") << "18446744073709551615"_ba << u"18446744073709551615"_s;
    // Blanks around the text survive here, unlike in asInt and asDouble, which read past them.
    QTest::newRow("text") << "\" Lan \""_ba << u" Lan "_s;
    QTest::newRow("vietnamese") << "\"Phòng đôi\""_ba << u"Phòng đôi"_s;
    // Lists and objects come out as compact JSON with the members in their input order, b before
    // a.
    QTest::newRow("list") << "[1, {\"b\": 2.0, \"a\": null}]"_ba << u"[1,{\"b\":2.0,\"a\":null}]"_s;
}

void JsonUtilsTest::asStrWritesEachKind()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QCOMPARE(asStr(parsed(json)), text);
}

// The value column counts just where has is true; in the other rows the 0 is a filler. Text must
// be a whole integer, so "4.2" and "1e3" give nothing, although the JSON number 4.8 is accepted
// and cut down.
void JsonUtilsTest::asIntReadsNumbersAndText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("has");
    QTest::addColumn<qint64>("value");
    QTest::newRow("null") << "null"_ba << false << 0LL;
    QTest::newRow("whole") << "42"_ba << true << 42LL;
    QTest::newRow("text") << "\"42\""_ba << true << 42LL;
    QTest::newRow("text with blanks") << "\" 42\\t\""_ba << true << 42LL;
    QTest::newRow("signed text") << "\"-17\""_ba << true << -17LL;
    QTest::newRow("plus sign") << "\"+5\""_ba << true << 5LL;
    QTest::newRow("leading zeros") << "\"007\""_ba << true << 7LL;
    // Hexadecimal is read after an optional sign: 0x1F is 1 * 16 + 15 = 31. The prefix without
    // digits is refused.
    QTest::newRow("hex") << "\"0x1F\""_ba << true << 31LL;
    QTest::newRow("negative hex") << "\"-0x10\""_ba << true << -16LL;
    QTest::newRow("bare 0x") << "\"0x\""_ba << false << 0LL;
    QTest::newRow("decimal point text") << "\"4.2\""_ba << false << 0LL;
    QTest::newRow("exponent text") << "\"1e3\""_ba << false << 0LL;
    QTest::newRow("empty text") << "\"\""_ba << false << 0LL;
    QTest::newRow("sign only") << "\"-\""_ba << false << 0LL;
    QTest::newRow("inner blank") << "\"4 2\""_ba << false << 0LL;
    // These are Arabic-Indic digits for 12. Unicode counts them as digits, but only ASCII ones are
    // to be read.
    QTest::newRow("arabic digits") << "\"١٢\""_ba << false << 0LL;
    // The fraction is dropped, not rounded: 4.8 gives 4, and -2.9 gives -2 where rounding down
    // would give -3.
    QTest::newRow("real cut down") << "4.8"_ba << true << 4LL;
    QTest::newRow("real cut toward zero") << "-2.9"_ba << true << -2LL;
    QTest::newRow("true") << "true"_ba << false << 0LL;
    QTest::newRow("list") << "[1]"_ba << false << 0LL;
    QTest::newRow("max text") << "\"9223372036854775807\""_ba << true << int64Max;
    QTest::newRow("min text") << "\"-9223372036854775808\""_ba << true << int64Min;
    QTest::newRow("above max text") << "\"9223372036854775808\""_ba << false << 0LL;
    QTest::newRow("below min text") << "\"-9223372036854775809\""_ba << false << 0LL;
    // 0x8000000000000000 is 2^63, one above the largest qint64. With a minus sign the same digits
    // are exactly the smallest one, so the range check has to take the sign into account.
    QTest::newRow("hex above max") << "\"0x8000000000000000\""_ba << false << 0LL;
    QTest::newRow("min hex") << "\"-0x8000000000000000\""_ba << true << int64Min;
    QTest::newRow("max number") << "9223372036854775807"_ba << true << int64Max;
    // The parser holds this number as an unsigned 64-bit value; a plain cast would wrap it to the
    // smallest qint64 instead of reporting nothing.
    QTest::newRow("uint64 above max") << "9223372036854775808"_ba << false << 0LL;
    // A real has to be checked against the range before the cast, since converting one that
    // doesn't fit is undefined in C++. The limit is about 9.22e18, so 1e19 is refused and 9.2e18
    // below is taken.
    QTest::newRow("real above range") << "1e19"_ba << false << 0LL;
    QTest::newRow("real below range") << "-1e19"_ba << false << 0LL;
    QTest::newRow("real in range") << "9.2e18"_ba << true << 9200000000000000000LL;
}

void JsonUtilsTest::asIntReadsNumbersAndText()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, has);
    QFETCH(qint64, value);
    const std::optional<qint64> got = asInt(parsed(json));
    QCOMPARE(got.has_value(), has);
    // An empty optional must not be dereferenced, so the value is compared only where one is
    // expected.
    if (has)
        QCOMPARE(*got, value);
}

// There is no "nothing" result here: what can't be read gives 0.0, so a caller can't tell "abc"
// from a real zero.
void JsonUtilsTest::asDoubleReadsNumbersAndText_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("value");
    QTest::newRow("null") << "null"_ba << 0.0;
    QTest::newRow("whole") << "7"_ba << 7.0;
    QTest::newRow("real") << "2.5"_ba << 2.5;
    QTest::newRow("text") << "\" 2.5 \""_ba << 2.5;
    // A comma is not a decimal sign here, and the text is not read up to it either: "3,5" gives 0,
    // not 3.5 or 3. Reading commas is left to parseMoney.
    QTest::newRow("comma text") << "\"3,5\""_ba << 0.0;
    QTest::newRow("exponent text") << "\"1e3\""_ba << 1000.0;
    QTest::newRow("signed exponent") << "\"-1.5E-2\""_ba << -0.015;
    QTest::newRow("leading point") << "\".5\""_ba << 0.5;
    QTest::newRow("trailing point") << "\"5.\""_ba << 5.0;
    QTest::newRow("Infinity") << "\"Infinity\""_ba << inf;
    QTest::newRow("-Infinity") << "\"-Infinity\""_ba << -inf;
    // Infinity is accepted in its full spelling, with or without a minus sign, but not in the
    // short form.
    QTest::newRow("inf is not read") << "\"inf\""_ba << 0.0;
    QTest::newRow("hex is not read") << "\"0x10\""_ba << 0.0;
    // The largest double is about 1.8e308, so 1e400 becomes infinity rather than a failed read.
    // Too small a value, two rows down, becomes 0.
    QTest::newRow("overflow text") << "\"1e400\""_ba << inf;
    QTest::newRow("negative overflow text") << "\"-123456e400\""_ba << -inf;
    QTest::newRow("underflow text") << "\"0.0001e-400\""_ba << 0.0;
    QTest::newRow("words") << "\"abc\""_ba << 0.0;
    QTest::newRow("true") << "true"_ba << 0.0;
    QTest::newRow("object") << "{}"_ba << 0.0;
}

void JsonUtilsTest::asDoubleReadsNumbersAndText()
{
    QFETCH(QByteArray, json);
    QFETCH(double, value);
    QCOMPARE(asDouble(parsed(json)), value);
}

// Elements that are not objects are dropped, and the rest keep their order. The inner list [{}] is
// not flattened, so its object is lost too, and text that merely looks like a list is not parsed.
void JsonUtilsTest::asListKeepsOnlyObjects_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("kept");
    QTest::newRow("mixed") << "[{\"id\":1}, 2, null, {\"id\":3}, [{}]]"_ba
                           << u"[{\"id\":1},{\"id\":3}]"_s;
    QTest::newRow("object") << "{\"id\":1}"_ba << u"[]"_s;
    QTest::newRow("null") << "null"_ba << u"[]"_s;
    QTest::newRow("text") << "\"[{}]\""_ba << u"[]"_s;
}

void JsonUtilsTest::asListKeepsOnlyObjects()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, kept);
    // The kept objects are put back into one array so that a single text comparison checks their
    // number, order and content.
    json::array got;
    for (const json::object &o : asList(parsed(json)))
        got.push_back(o);
    QCOMPARE(QString::fromUtf8(jsonText(got)), kept);
}

// Wrong kinds give empty results instead of errors: asMap gives an empty object for a list or a
// null, and member gives a JSON null for a missing key or a parent that is no object. This lets
// callers chain lookups without checking each step.
void JsonUtilsTest::asMapAndMemberNeverFail()
{
    const json::value row = parsed("{\"name\":\"Lan\",\"id\":7}");
    QCOMPARE(asMap(row), row.get_object());
    QVERIFY(asMap(parsed("[1]")).empty());
    QVERIFY(asMap(json::value()).empty());

    QCOMPARE(asStr(member(row, "name")), u"Lan"_s);
    QVERIFY(member(row, "missing").is_null());
    QVERIFY(member(parsed("[1]"), "name").is_null());
    QVERIFY(member(json::value(), "name").is_null());
    // member also takes an object directly. The -1 stands for a failed read, so it can't be
    // mistaken for the expected 7.
    QCOMPARE(asInt(member(row.get_object(), "id")).value_or(-1), 7LL);
}

// Set means true, a number equal to 1, or the text "1" or "true". It is not a test for non-zero or
// non-empty, as 2 and "yes" are both unset.
void JsonUtilsTest::asFlagAcceptsEveryWrittenForm_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("set");
    QTest::newRow("true") << "true"_ba << true;
    QTest::newRow("false") << "false"_ba << false;
    QTest::newRow("1") << "1"_ba << true;
    QTest::newRow("1.0") << "1.0"_ba << true;
    QTest::newRow("0") << "0"_ba << false;
    QTest::newRow("2") << "2"_ba << false;
    QTest::newRow("text 1") << "\"1\""_ba << true;
    QTest::newRow("text true") << "\"true\""_ba << true;
    QTest::newRow("text 0") << "\"0\""_ba << false;
    QTest::newRow("text yes") << "\"yes\""_ba << false;
    QTest::newRow("null") << "null"_ba << false;
}

void JsonUtilsTest::asFlagAcceptsEveryWrittenForm()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, set);
    QCOMPARE(asFlag(parsed(json)), set);
}

// Each reading of a flag the console never writes holds to its own rule, where asFlag would
// take every form the console writes.
void JsonUtilsTest::serverFlagsKeepTheirOwnRule_data()
{
    // One column per reading: isJsonTrue, readsAsOne and textIsOne. The rows are chosen where they
    // part: the JSON true satisfies the first alone, and the number 1 the other two.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("jsonTrue");
    QTest::addColumn<bool>("asOne");
    QTest::addColumn<bool>("textOne");
    QTest::newRow("true") << "true"_ba << true << false << false;
    QTest::newRow("false") << "false"_ba << false << false << false;
    QTest::newRow("1") << "1"_ba << false << true << true;
    // As a number this equals 1, but its text is "1.0", so textIsOne says no.
    QTest::newRow("1.0") << "1.0"_ba << false << true << false;
    QTest::newRow("text 1") << "\"1\""_ba << false << true << true;
    // readsAsOne looks past the blanks; textIsOne compares the text as it stands.
    QTest::newRow("text with blanks") << "\" 1 \""_ba << false << true << false;
    QTest::newRow("text true") << "\"true\""_ba << false << false << false;
    QTest::newRow("0") << "0"_ba << false << false << false;
    QTest::newRow("2") << "2"_ba << false << false << false;
    QTest::newRow("null") << "null"_ba << false << false << false;
}

void JsonUtilsTest::serverFlagsKeepTheirOwnRule()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, jsonTrue);
    QFETCH(bool, asOne);
    QFETCH(bool, textOne);
    const json::value v = parsed(json);
    QCOMPARE(isJsonTrue(v), jsonTrue);
    QCOMPARE(readsAsOne(v), asOne);
    QCOMPARE(textIsOne(v), textOne);
}

// One table serves two functions: the language column chooses between languageFlag and
// trueOrNumberOne, and the row name carries the function's name so that a failure shows which one
// was called.
void JsonUtilsTest::namedFlagsReadTheirOwnForms_data()
{
    QTest::addColumn<bool>("language");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("set");
    for (const bool language : {true, false}) {
        const char *reading = language ? "languageFlag" : "trueOrNumberOne";
        QTest::addRow("%s: true", reading) << language << "true"_ba << true;
        QTest::addRow("%s: 1", reading) << language << "1"_ba << true;
        QTest::addRow("%s: 1.0", reading) << language << "1.0"_ba << true;
        // A reading through asInt would cut 1.5 down to 1 and call the flag set; both functions
        // must compare the uncut number.
        QTest::addRow("%s: 1.5", reading) << language << "1.5"_ba << false;
        QTest::addRow("%s: 0", reading) << language << "0"_ba << false;
        QTest::addRow("%s: false", reading) << language << "false"_ba << false;
        QTest::addRow("%s: text true", reading) << language << "\"true\""_ba << false;
        QTest::addRow("%s: null", reading) << language << "null"_ba << false;
        // The two functions differ in this row alone: languageFlag takes the text "1" and
        // trueOrNumberOne doesn't, so the expected result is the language column itself.
        QTest::addRow("%s: text 1", reading) << language << "\"1\""_ba << language;
    }
}

void JsonUtilsTest::namedFlagsReadTheirOwnForms()
{
    QFETCH(bool, language);
    QFETCH(QByteArray, json);
    QFETCH(bool, set);
    const json::value v = parsed(json);
    QCOMPARE(language ? languageFlag(v) : trueOrNumberOne(v), set);
}

// A room type's status (on sale unless "0") and a day's closing (closed unless missing, null or
// false), each with its own rule.
void JsonUtilsTest::recordRulesReadTheirOwnForms_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("onSale");
    QTest::addColumn<bool>("closed");
    // Empty input marks a member that isn't there. The test builds that case by looking up a key
    // in an empty object.
    QTest::newRow("missing") << QByteArray() << true << false;
    QTest::newRow("null") << "null"_ba << true << false;
    // The two rules disagree on zero: it takes a room type off sale, yet it closes a day, because
    // it is neither null nor false.
    QTest::newRow("0") << "0"_ba << false << true;
    QTest::newRow("text 0") << "\"0\""_ba << false << true;
    // The status rule goes by text, and this one reads "0.0" rather than "0", so the room type
    // stays on sale.
    QTest::newRow("0.0") << "0.0"_ba << true << true;
    QTest::newRow("1") << "1"_ba << true << true;
    QTest::newRow("false") << "false"_ba << true << false;
    QTest::newRow("true") << "true"_ba << true << true;
    QTest::newRow("a closing's record")
        << "{\"closed_at\":\"2026-03-02 23:10\"}"_ba << true << true;
}

void JsonUtilsTest::recordRulesReadTheirOwnForms()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, onSale);
    QFETCH(bool, closed);
    // Empty text is not JSON and would end the run inside parsed, so the missing member comes from
    // a real lookup that finds nothing.
    const json::value v = json.isEmpty() ? member(parsed("{}"), "status") : parsed(json);
    QCOMPARE(onUnlessTextZero(v), onSale);
    QCOMPARE(setUnlessNullOrFalse(v), closed);
}

// These rows fix the exact text: no blanks, members in their input order, and reals that keep
// their decimal point even when whole.
void JsonUtilsTest::jsonTextWritesWhatWeSend_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("money real") << "150000.0"_ba << u"150000.0"_s;
    QTest::newRow("tenth") << "0.1"_ba << u"0.1"_s;
    QTest::newRow("whole") << "2"_ba << u"2"_s;
    QTest::newRow("whole real") << "2.0"_ba << u"2.0"_s;
    QTest::newRow("int64 min") << "-9223372036854775808"_ba << u"-9223372036854775808"_s;
    QTest::newRow("uint64 max") << "18446744073709551615"_ba << u"18446744073709551615"_s;
    QTest::newRow("order kept") << "{\"z\":1,\"a\":2,\"m\":{\"y\":true,\"b\":null}}"_ba
                                << u"{\"z\":1,\"a\":2,\"m\":{\"y\":true,\"b\":null}}"_s;
    QTest::newRow("blanks dropped") << " [ 1 , [ ] , { } ] "_ba << u"[1,[],{}]"_s;
    // Quotes and backslashes are escaped, but the slash is left bare, although JSON would also
    // allow it to be escaped.
    QTest::newRow("quote and backslash") << R"("say \"hi\" \\ /")"_ba << uR"("say \"hi\" \\ /")"_s;
    QTest::newRow("control chars")
        << R"("a\nb\t\u0001\u001f")"_ba << uR"("a\u000ab\u0009\u0001\u001f")"_s;
    QTest::newRow("utf-8 passed through") << "\"Phòng \\u00e9 😀\""_ba << u"\"Phòng é 😀\""_s;
    QTest::newRow("escaped key") << R"({"a\"b":1})"_ba << uR"({"a\"b":1})"_s;
}

void JsonUtilsTest::jsonTextWritesWhatWeSend()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    const json::value v = parsed(json);
    QCOMPARE(QString::fromUtf8(jsonText(v)), text);
    // What was written must read back as an equal value. Boost.JSON ignores the order of members
    // when it compares objects, so order is held by the text comparison above, not by this one.
    const auto back = parseJson(jsonText(v));
    QVERIFY(back);
    QCOMPARE(*back, v);
}

// JSON has no way to write NaN or infinity, so null takes their place and the text stays
// parseable. Such values can arise from input too: parseJson reads 1e400 as infinity, which would
// then be written as null.
void JsonUtilsTest::jsonTextOfNonFiniteRealIsNull()
{
    json::object o;
    o["nan"] = std::numeric_limits<double>::quiet_NaN();
    o["inf"] = -std::numeric_limits<double>::infinity();
    o["amount"] = 150000.0;
    // An int is stored as an integer and gets no decimal point, unlike the whole real 150000.0
    // above it.
    o["count"] = 3;
    o["name"] = toJson(u"Lan\n"_s);
    QCOMPARE(jsonText(o),
             R"({"nan":null,"inf":null,"amount":150000.0,"count":3,"name":"Lan\u000a"})"_ba);
}

void JsonUtilsTest::parseJsonReadsRealsExactly_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("value");
    // Boost.JSON 1.81's own parser reads the first three one step off.
    QTest::newRow("16 digits") << "9036040.261939943"_ba << 9036040.261939943;
    QTest::newRow("17 digits") << "8033314.0441355845"_ba << 8033314.0441355845;
    QTest::newRow("tiny") << "-2.128409656321987e-239"_ba << -2.128409656321987e-239;
    QTest::newRow("tenth") << "0.1"_ba << 0.1;
    // A number beyond the range of double is still valid JSON: it reads as infinity, and one too
    // small reads as 0, instead of failing the whole text.
    QTest::newRow("overflow") << "1e400"_ba << std::numeric_limits<double>::infinity();
    QTest::newRow("underflow") << "1e-400"_ba << 0.0;
}

void JsonUtilsTest::parseJsonReadsRealsExactly()
{
    QFETCH(QByteArray, json);
    QFETCH(double, value);
    const json::value v = parsed(json);
    // get_double requires the value to hold a double, so the kind is checked first. It also shows
    // that a result of 0 or infinity is still stored as a real.
    QVERIFY(v.is_double());
    QCOMPARE(v.get_double(), value);
    // The same number is read again inside a list, where a bracket ends it instead of the end of
    // the text, and where it isn't the top-level value.
    const json::value inList = parsed("[" + json + "]");
    QCOMPARE(inList.get_array()[0].get_double(), value);
}

void JsonUtilsTest::parseJsonRejectsWhatIsNotJson_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << "  "_ba;
    QTest::newRow("open object") << "{"_ba;
    QTest::newRow("trailing comma") << "[1,]"_ba;
    QTest::newRow("two values") << "1 2"_ba;
    QTest::newRow("extra text") << "{} x"_ba;
    QTest::newRow("comment") << "[1 /* c */]"_ba;
    // The byte 0xFF never occurs in UTF-8, so a string holding it must be refused even though its
    // quotes match.
    QTest::newRow("bad utf-8") << "\"\xff\""_ba;
    QTest::newRow("NaN") << "NaN"_ba;
    // A reader that calls itself for each level could run out of stack here, so nesting has to be
    // cut off early with a normal failure.
    QTest::newRow("deep lists") << QByteArray(100000, '[');
    // These 5000 objects are properly closed around a 1, so the text is grammatical and depth is
    // the one reason to refuse it.
    QTest::newRow("deep objects") << QByteArray("{\"a\":").repeated(5000) + "1" +
                                         QByteArray(5000, '}');
}

void JsonUtilsTest::parseJsonRejectsWhatIsNotJson()
{
    QFETCH(QByteArray, text);
    QVERIFY(!parseJson(text));
}

// Valid and broken texts are mixed, because the reader fed in pieces must agree with parseJson on
// failures as well as on values.
void JsonUtilsTest::pieceReaderReadsAsWholeText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("object") << R"({"name":"Phòng đôi","rates":[1,2.5,-0.0,1e3],"ok":true})"_ba;
    // Nothing after the last digit marks the end of this number, so the reader can't complete it
    // until finish is called.
    QTest::newRow("number at the end") << "9036040.261939943"_ba;
    QTest::newRow("blanks around") << "  {\"a\": null}  \n"_ba;
    QTest::newRow("extra text") << "{} x"_ba;
    QTest::newRow("two values") << "1 2"_ba;
    QTest::newRow("cut short") << R"({"success": tr)"_ba;
    QTest::newRow("bad utf-8") << "[\"a\xff\"]"_ba;
    QTest::newRow("blank") << "   "_ba;
}

// Every place a text can be cut into pieces reads as the whole text does.
void JsonUtilsTest::pieceReaderReadsAsWholeText()
{
    QFETCH(QByteArray, text);
    const std::optional<json::value> whole = parseJson(text);
    // The marker for a failed read is not JSON itself, so jsonText can't produce it and a failure
    // can't match a successful read.
    const QByteArray expected = whole ? jsonText(*whole) : "<not json>"_ba;
    // Two cuts give three pieces, and both bounds are inclusive, so empty pieces at the start,
    // middle and end are covered. For "1 2", cuts at 1 and 2 feed "1", " " and "2"; its 3 bytes
    // give 10 pairs of cuts in all. Cuts fall between bytes, so they also split multi-byte
    // letters, words such as true, and numbers.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        for (qsizetype second = cut; second <= text.size(); ++second) {
            JsonPieceReader reader;
            reader.write(QByteArrayView(text).first(cut));
            reader.write(QByteArrayView(text).sliced(cut, second - cut));
            reader.write(QByteArrayView(text).sliced(second));
            const std::optional<json::value> read = reader.finish();
            QCOMPARE(read ? jsonText(*read) : "<not json>"_ba, expected);
        }
    }
}

// A dot or a comma can mean grouping or decimals, and the digits decide. Groups of exactly three
// after a first group of one to three digits mean thousands; otherwise a single separator is the
// decimal sign.
void JsonUtilsTest::parseMoneyReadsTypedAmounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("has");
    QTest::addColumn<double>("value");
    QTest::newRow("dot groups") << u"150.000"_s << true << 150000.0;
    QTest::newRow("comma groups") << u"1,500,000"_s << true << 1500000.0;
    QTest::newRow("dot groups, millions") << u"1.000.000"_s << true << 1000000.0;
    // This could be read as a decimal, but three digits after the separator make it a group: 1234,
    // not 1.234.
    QTest::newRow("one dot group") << u"1.234"_s << true << 1234.0;
    QTest::newRow("decimal comma") << u"12,5"_s << true << 12.5;
    // No grouped number starts with a group of 0, so three digits after a leading zero are
    // decimals here.
    QTest::newRow("leading zero comma") << u"0,926"_s << true << 0.926;
    QTest::newRow("leading zero dot") << u"0.926"_s << true << 0.926;
    QTest::newRow("decimal dot") << u"1.5"_s << true << 1.5;
    QTest::newRow("four decimals") << u"1.2345"_s << true << 1.2345;
    // A first group of four digits can't belong to a grouped number, so the dot is a decimal sign.
    QTest::newRow("four-digit first group") << u"1234.567"_s << true << 1234.567;
    QTest::newRow("plain") << u"150000"_s << true << 150000.0;
    QTest::newRow("zero") << u"0"_s << true << 0.0;
    QTest::newRow("negative groups") << u"-1.500"_s << true << -1500.0;
    QTest::newRow("negative decimal") << u"-12,5"_s << true << -12.5;
    QTest::newRow("negative zero") << u"-0"_s << true << 0.0;
    QTest::newRow("blanks") << u" 150 000 "_s << true << 150000.0;
    // Pasted amounts may hold U+00A0 or U+202F between groups; both are dropped like ordinary
    // blanks.
    QTest::newRow("no-break spaces") << u"1\u00a0500\u202f000"_s << true << 1500000.0;
    QTest::newRow("blank in groups") << u"1. 500. 000"_s << true << 1500000.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("blank only") << u"  "_s << false << 0.0;
    QTest::newRow("sign only") << u"-"_s << false << 0.0;
    QTest::newRow("words") << u"abc"_s << false << 0.0;
    // Two different separators are refused instead of guessing which one is the decimal sign.
    QTest::newRow("mixed separators") << u"1.234,5"_s << false << 0.0;
    QTest::newRow("mixed group separators") << u"1.234,567"_s << false << 0.0;
    QTest::newRow("short later group") << u"1.00.000"_s << false << 0.0;
    QTest::newRow("two commas") << u"1,5,0"_s << false << 0.0;
    QTest::newRow("NaN") << u"NaN"_s << false << 0.0;
    QTest::newRow("Infinity") << u"Infinity"_s << false << 0.0;
    // A 1 followed by 400 zeros is beyond double. Unlike asDouble, which gives infinity for such
    // text, parseMoney gives nothing.
    QTest::newRow("too large") << u"1%1"_s.arg(QString(400, u'0')) << false << 0.0;
}

void JsonUtilsTest::parseMoneyReadsTypedAmounts()
{
    QFETCH(QString, text);
    QFETCH(bool, has);
    QFETCH(double, value);
    const std::optional<double> got = parseMoney(text);
    QCOMPARE(got.has_value(), has);
    if (has) {
        QCOMPARE(*got, value);
        // 0.0 and -0.0 compare as equal, so the comparison above can't see a stray minus sign.
        // "-0" must come back as plain zero, and only amounts below zero may carry the sign.
        QVERIFY(!std::signbit(*got) || value < 0);
    }
}

// Amounts are rounded to whole units, with halves going away from zero: 2.5 gives 3 and -2.5 gives
// -3. Dots group the digits in Vietnamese, commas in English and in a language that isn't known.
void JsonUtilsTest::formatMoneyUsesLanguageGrouping_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("vi text half up") << u"vi"_s << "\"1234567.5\""_ba << u"1.234.568"_s;
    QTest::newRow("vi null") << u"vi"_s << "null"_ba << u"0"_s;
    QTest::newRow("vi half") << u"vi"_s << "2.5"_ba << u"3"_s;
    QTest::newRow("vi negative half") << u"vi"_s << "-2.5"_ba << u"-3"_s;
    // Rounding -0.4 gives zero, and the minus sign must go with it, so the text is "0" and not
    // "-0".
    QTest::newRow("vi small negative") << u"vi"_s << "-0.4"_ba << u"0"_s;
    QTest::newRow("vi below a thousand") << u"vi"_s << "999"_ba << u"999"_s;
    QTest::newRow("vi thousand") << u"vi"_s << "1000"_ba << u"1.000"_s;
    QTest::newRow("vi negative") << u"vi"_s << "-1234567"_ba << u"-1.234.567"_s;
    QTest::newRow("vi beyond int64") << u"vi"_s << "1e20"_ba << u"100.000.000.000.000.000.000"_s;
    // The last digit is 8, not 7: the amount passes through a double, which can't hold 2^63 - 1
    // and takes the nearest value, 2^63.
    QTest::newRow("vi int64 max") << u"vi"_s << "9223372036854775807"_ba
                                  << u"9.223.372.036.854.775.808"_s;
    QTest::newRow("en") << u"en"_s << "1234567"_ba << u"1,234,567"_s;
    QTest::newRow("en negative half") << u"en"_s << "-1234567.5"_ba << u"-1,234,568"_s;
    QTest::newRow("en with region") << u"en-GB"_s << "1234567"_ba << u"1,234,567"_s;
    // Coming after the English rows, this would show a grouping held over from an earlier
    // language.
    QTest::newRow("vi again") << u"vi"_s << "1234567"_ba << u"1.234.567"_s;
    QTest::newRow("unknown language") << u"xx"_s << "1234567"_ba << u"1,234,567"_s;
    QTest::newRow("empty language") << QString() << "1234567"_ba << u"1,234,567"_s;
}

void JsonUtilsTest::formatMoneyUsesLanguageGrouping()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    Language lang(language);
    QCOMPARE(formatMoney(parsed(json)), text);
}

// The amount follows formatMoney's rounding and grouping. A missing code or vnd in lower case
// gives the ₫ sign; the other codes are written after the amount in capitals.
void JsonUtilsTest::formatCurrency_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("no code") << u"vi"_s << "250000"_ba << QString() << u"250.000 ₫"_s;
    QTest::newRow("lower vnd") << u"vi"_s << "250000"_ba << u"vnd"_s << u"250.000 ₫"_s;
    QTest::newRow("eur") << u"vi"_s << "250000"_ba << u"eur"_s << u"250.000 EUR"_s;
    // No decimals are written even for a currency that has cents, so 12.6 becomes 13.
    QTest::newRow("usd rounded") << u"en"_s << "12.6"_ba << u"USD"_s << u"13 USD"_s;
    QTest::newRow("text amount") << u"en"_s << "\"1500000\""_ba << u"vnd"_s << u"1,500,000 ₫"_s;
}

void JsonUtilsTest::formatCurrency()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, json);
    QFETCH(QString, code);
    QFETCH(QString, text);
    Language lang(language);
    // Inside the class the plain name finds this test slot, which takes no arguments; the leading
    // :: reaches the helper.
    QCOMPARE(::formatCurrency(parsed(json), code), text);
}

void JsonUtilsTest::fmtDateWritesShortDate_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    // For text, the date is taken as written and not moved to the local zone. In Kiritimati, at
    // UTC+14, this moment is already 13:30 on 6 June, yet 5 June is expected.
    const QByteArray lateUtc = "\"2024-06-05T23:30:00Z\"";
    QTest::newRow("vi") << u"vi"_s << QByteArray() << lateUtc << u"5/6/2024"_s;
    QTest::newRow("vi far east zone")
        << u"vi"_s << "Pacific/Kiritimati"_ba << lateUtc << u"5/6/2024"_s;
    // Here a conversion would go back instead: 00:30 at +14:00 is 10:30 UTC on 4 June, which is
    // 23:30 on 3 June in Pago Pago at UTC-11.
    QTest::newRow("vi far west zone") << u"vi"_s << "Pacific/Pago_Pago"_ba
                                      << "\"2024-06-05T00:30:00+14:00\""_ba << u"5/6/2024"_s;
    QTest::newRow("en") << u"en"_s << QByteArray() << lateUtc << u"6/5/2024"_s;
    QTest::newRow("en far east zone")
        << u"en"_s << "Pacific/Kiritimati"_ba << lateUtc << u"6/5/2024"_s;
    QTest::newRow("unknown language") << u"xx"_s << QByteArray() << lateUtc << u"05/06/2024"_s;
    QTest::newRow("date only") << u"vi"_s << QByteArray() << "\"2024-12-31\""_ba << u"31/12/2024"_s;
    // Out-of-range months and days carry over instead of being refused: month 13 of 2024 is
    // January 2025, and 30 February 2023 is 2 March. Zero steps back, so month 0 is the December
    // before and day 0 the last day of the previous month.
    QTest::newRow("month 13") << u"vi"_s << QByteArray() << "\"2024-13-01\""_ba << u"1/1/2025"_s;
    QTest::newRow("day 32") << u"vi"_s << QByteArray() << "\"2024-01-32\""_ba << u"1/2/2024"_s;
    QTest::newRow("30 February") << u"vi"_s << QByteArray() << "\"2023-02-30\""_ba << u"2/3/2023"_s;
    QTest::newRow("month 0") << u"vi"_s << QByteArray() << "\"2024-00-10\""_ba << u"10/12/2023"_s;
    QTest::newRow("day 0") << u"vi"_s << QByteArray() << "\"2024-03-00\""_ba << u"29/2/2024"_s;
    // Month 99 is 96 + 3, so eight years on, in March 2032. Day 99 is 98 days after 1 March: 92 of
    // them lead to 1 June and the last 6 to 7 June.
    QTest::newRow("month 99 day 99")
        << u"vi"_s << QByteArray() << "\"2024-99-99\""_ba << u"7/6/2032"_s;
    // Text that doesn't start with a date in year-month-day form is shown as it is, cut to its
    // first ten characters. This one has exactly ten.
    QTest::newRow("not a date") << u"vi"_s << QByteArray() << "\"05/06/2024\""_ba
                                << u"05/06/2024"_s;
    QTest::newRow("long text") << u"vi"_s << QByteArray() << "\"Nhận phòng lúc 14 giờ chiều\""_ba
                               << u"Nhận phòng"_s;
    QTest::newRow("short text") << u"vi"_s << QByteArray() << "\"sắp tới\""_ba << u"sắp tới"_s;
    // One-digit months and days don't count as a date, so the cut applies and keeps the first
    // digit of the hour.
    QTest::newRow("single-digit month")
        << u"vi"_s << QByteArray() << "\"2024-6-5 10:00\""_ba << u"2024-6-5 1"_s;
    // Each of these emoji takes two UTF-16 units. The cut counts whole characters and keeps ten of
    // the eleven; ten units would leave five.
    QTest::newRow("emoji kept whole")
        << u"vi"_s << QByteArray() << "\"😀😀😀😀😀😀😀😀😀😀😀\""_ba << u"😀😀😀😀😀😀😀😀😀😀"_s;
    QTest::newRow("number") << u"vi"_s << QByteArray() << "20240605"_ba << u"20240605"_s;
    QTest::newRow("null") << u"vi"_s << QByteArray() << "null"_ba << QString();
}

void JsonUtilsTest::fmtDateWritesShortDate()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    Language lang(language);
    // The zone has to be set before fmtDate runs. Rows with an empty zone run in the machine's own
    // one, and must give the same result wherever the tests run.
    Zone tz(zone);
    QCOMPARE(fmtDate(parsed(json)), text);
}

void JsonUtilsTest::fmtDateOfDateTimeUsesLocalDate()
{
    Language lang(u"vi"_s);
    Zone tz("Pacific/Kiritimati"); // UTC+14
    // A QDateTime is a point in time, so unlike date text it is shown by the local calendar: 23:30
    // UTC on 5 June is 13:30 on 6 June at UTC+14. A plain QDate has no zone and stays on its day.
    const QDateTime lateUtc(QDate(2024, 6, 5), QTime(23, 30), Qt::UTC);
    QCOMPARE(fmtDate(lateUtc), u"6/6/2024"_s);
    QCOMPARE(fmtDate(QDate(2024, 6, 5)), u"5/6/2024"_s);
    QCOMPARE(fmtDate(QDate(2024, 11, 25)), u"25/11/2024"_s);
    // An invalid date gives empty text rather than a made-up day.
    QCOMPARE(fmtDate(QDate()), QString());
}

// The form is fixed at four, two and two digits, unlike fmtDate's, which changes with the
// language. The year 987 needs a leading zero to keep that width.
void JsonUtilsTest::isoDateIsServerText()
{
    QCOMPARE(isoDate(QDate(2026, 10, 2)), u"2026-10-02"_s);
    QCOMPARE(isoDate(QDate(987, 1, 5)), u"0987-01-05"_s);
}

// This main creates a QCoreApplication, so the tests need no display. The class with Q_OBJECT is
// defined in a source file, so moc's output has to be included here, after the definition.
QTEST_GUILESS_MAIN(JsonUtilsTest)
#include "json_utils_test.moc"
