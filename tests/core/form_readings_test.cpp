/*
 * Checks the way a record's JSON values reach a form field and the way typed text goes back or is
 * refused. Each _data function fills a table of rows, and Qt Test runs the test function of the
 * same name once per row. Loaded values are given as JSON source and parsed in the test body, so a
 * row can tell the number 12.125 from the text "12.125". Money and percent read the same text
 * differently: a dot before three digits groups them in money but is a decimal point in a percent.
 * The class holds no state, so rows and tests do not depend on each other.
 */
#include "core/base/form_readings.h"
#include "core/base/json_utils.h"
#include "core/base/typed_numbers.h"
#include "support/json_text.h"

#include <QTest>

using namespace Qt::StringLiterals;
using testjson::parsed;
using testjson::text;

class FormReadingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flagWithDefault_data();
    void flagWithDefault();
    void moneyOpensInTextThatReadsBack_data();
    void moneyOpensInTextThatReadsBack();
    void untouchedFieldSendsLoadedValue_data();
    void untouchedFieldSendsLoadedValue();
    void editedFieldSendsTypedValue_data();
    void editedFieldSendsTypedValue();
    void percentReadsWithoutDigitGroups_data();
    void percentReadsWithoutDigitGroups();
    void countsAndAmountsPaid_data();
    void countsAndAmountsPaid();
};

// A record without the flag, or with a value no flag is written as, keeps the form's own
// default; every written form reads back.
void FormReadingsTest::flagWithDefault_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("absent");
    QTest::addColumn<bool>("set");
    // The null rows expect the default back, whichever it is. A value that really is a flag must
    // win over the default, so those rows pass the opposite default; otherwise they would pass
    // even if the value were never read.
    QTest::newRow("null keeps on") << "null"_ba << true << true;
    QTest::newRow("null keeps off") << "null"_ba << false << false;
    QTest::newRow("true") << "true"_ba << false << true;
    QTest::newRow("1") << "1"_ba << false << true;
    QTest::newRow("1.0") << "1.0"_ba << false << true;
    QTest::newRow("text 1") << "\"1\""_ba << false << true;
    QTest::newRow("text true") << "\"true\""_ba << false << true;
    QTest::newRow("false") << "false"_ba << true << false;
    QTest::newRow("0") << "0"_ba << true << false;
    QTest::newRow("text 0") << "\"0\""_ba << true << false;
    // A number other than 1 counts as off, not as unreadable: with the default on, 2 still has to
    // give false.
    QTest::newRow("2 is off") << "2"_ba << true << false;
    QTest::newRow("text false") << "\"false\""_ba << true << false;
    QTest::newRow("text 2 is off") << "\"2\""_ba << true << false;
    // Text that is neither a number nor a written flag leaves the default alone, so "x" gives true
    // with the default on and "yes" gives false with it off.
    QTest::newRow("other text keeps on") << "\"x\""_ba << true << true;
    QTest::newRow("other text keeps off") << "\"yes\""_ba << false << false;
    QTest::newRow("empty text keeps on") << "\"\""_ba << true << true;
    QTest::newRow("object keeps on") << "{}"_ba << true << true;
    // The menu's flags are on only at 1, also written as digits, and a text that is no number
    // says nothing.
    QTest::newRow("digits 1.0") << "\"1.0\""_ba << false << true;
    QTest::newRow("digits with blanks, 2 is off") << "\" 2 \""_ba << true << false;
}

void FormReadingsTest::flagWithDefault()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, absent);
    QFETCH(bool, set);
    QCOMPARE(asFlag(parsed(value.constData()), absent), set);
}

void FormReadingsTest::moneyOpensInTextThatReadsBack_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QString>("shown");
    // Shown as 12.125 the field would read back as 12125, since a dot before three digits groups
    // them. The added zero makes it 12.1250, which reads back as 12.125.
    QTest::newRow("three decimals") << "12.125"_ba << u"12.1250"_s;
    QTest::newRow("three decimals, two digits") << "99.875"_ba << u"99.8750"_s;
    QTest::newRow("negative three decimals") << "-12.125"_ba << u"-12.1250"_s;
    // One decimal cannot be mistaken for a digit group, so no zero is added. The whole part is
    // written out in full, without exponent or grouping.
    QTest::newRow("long whole part") << "1234567.5"_ba << u"1234567.5"_s;
    QTest::newRow("tenth") << "0.1"_ba << u"0.1"_s;
    // A whole part of 0 does not start a digit group, so 0.125 reads back correctly without the
    // extra zero.
    QTest::newRow("three decimals after 0") << "0.125"_ba << u"0.125"_s;
    QTest::newRow("whole real") << "150000.0"_ba << u"150000"_s;
    QTest::newRow("whole") << "150000"_ba << u"150000"_s;
    // Text that holds a number is shown as that number would be: "150000.00" loses its decimals,
    // and "12.125" gets the fourth one.
    QTest::newRow("text with decimals") << "\"150000.00\""_ba << u"150000"_s;
    QTest::newRow("text with three decimals") << "\"12.125\""_ba << u"12.1250"_s;
    QTest::newRow("null") << "null"_ba << QString();
    QTest::newRow("text that is no number") << "\"abc\""_ba << u"abc"_s;
}

void FormReadingsTest::moneyOpensInTextThatReadsBack()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QString, shown);
    const json::value value = parsed(loaded.constData());
    QCOMPARE(moneyEditText(value), shown);
    // Reading back is checked only where a JSON number was loaded, because null and text have no
    // number to compare with. The comparison is exact, with no rounding margin.
    if (value.is_number())
        QCOMPARE(parseMoney(shown), std::optional<double>(asDouble(value)));
}

void FormReadingsTest::untouchedFieldSendsLoadedValue_data()
{
    // One column is both the input and the expected output, so a row fits here only if its value
    // prints exactly as it is written.
    QTest::addColumn<QByteArray>("loaded");
    QTest::newRow("real") << "12.125"_ba;
    QTest::newRow("large real") << "1234567.5"_ba;
    QTest::newRow("whole") << "150000"_ba;
    // The trailing zero and the quotes must survive. A value read again from the field would be
    // the number 12.1, so this row shows that the loaded value itself is sent.
    QTest::newRow("text with decimals") << "\"12.10\""_ba;
    QTest::newRow("text that is no number") << "\"abc\""_ba;
}

void FormReadingsTest::untouchedFieldSendsLoadedValue()
{
    QFETCH(QByteArray, loaded);
    const json::value value = parsed(loaded.constData());
    const QString shown = moneyEditText(value);
    // If nothing were sent, value_or gives JSON null, which equals no row, so the comparison fails
    // instead of reading an empty optional.
    QCOMPARE(text(editedMoney(shown, value).value_or(nullptr)), QString::fromLatin1(loaded));
    // Blanks around the shown text are not an edit.
    QCOMPARE(text(editedMoney(u"  "_s + shown + u" "_s, value).value_or(nullptr)),
             QString::fromLatin1(loaded));
    // The percent field has to be compared with its own opening text, which need not be the one
    // the money field shows.
    QCOMPARE(text(editedPercent(percentEditText(value), value).value_or(nullptr)),
             QString::fromLatin1(loaded));
}

void FormReadingsTest::editedFieldSendsTypedValue_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("money");   // what editedMoney sends; empty: nothing
    QTest::addColumn<QString>("percent"); // what editedPercent sends
    // Both readers get the same typed text: "150.000" is 150000 as money and 150 as a percent. The
    // ".0" shows that whole amounts are sent as real numbers too.
    QTest::newRow("digit groups") << "12.125"_ba << u"150.000"_s << u"150000.0"_s << u"150.0"_s;
    QTest::newRow("decimal comma") << "12.125"_ba << u"12,5"_s << u"12.5"_s << u"12.5"_s;
    // The money field opened with 12.1250, so 12.125 counts as typed and becomes 12125.
    QTest::newRow("the shortest text") << "12.125"_ba << u"12.125"_s << u"12125.0"_s << u"12.125"_s;
    // The comma follows the same rule as the dot: before three digits it groups them in money and
    // is a decimal comma in a percent.
    QTest::newRow("new record") << "null"_ba << u"2,125"_s << u"2125.0"_s << u"2.125"_s;
    // Emptying the field sends nothing at all, neither 0 nor null, even though a value had been
    // loaded.
    QTest::newRow("emptied") << "12.125"_ba << u" "_s << QString() << QString();
    QTest::newRow("not a number") << "12.125"_ba << u"12a"_s << QString() << QString();
    QTest::newRow("percent sign") << "5"_ba << u"5%"_s << QString() << QString();
}

void FormReadingsTest::editedFieldSendsTypedValue()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QString, typed);
    QFETCH(QString, money);
    QFETCH(QString, percent);
    const json::value value = parsed(loaded.constData());
    const auto sentMoney = editedMoney(typed, value);
    // An empty string stands for nothing sent. It cannot hide a sent value, as even an empty JSON
    // text prints its two quotes.
    QCOMPARE(sentMoney ? text(*sentMoney) : QString(), money);
    const auto sentPercent = editedPercent(typed, value);
    QCOMPARE(sentPercent ? text(*sentPercent) : QString(), percent);
}

void FormReadingsTest::percentReadsWithoutDigitGroups_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<double>>("read");
    QTest::newRow("three decimals") << u"2.125"_s << std::optional<double>(2.125);
    QTest::newRow("decimal comma") << u"2,5"_s << std::optional<double>(2.5);
    QTest::newRow("above 100") << u"150"_s << std::optional<double>(150);
    // Blanks inside the number are dropped as well as those around it, so " 1 0 " reads as 10.
    QTest::newRow("blanks") << u" 1 0 "_s << std::optional<double>(10);
    QTest::newRow("fraction only") << u".5"_s << std::optional<double>(0.5);
    QTest::newRow("negative") << u"-5"_s << std::optional<double>(-5);
    // Without digit groups a second separator has no meaning, so the whole text is refused rather
    // than read in part.
    QTest::newRow("two separators") << u"1.000,5"_s << std::optional<double>();
    QTest::newRow("exponent") << u"1e2"_s << std::optional<double>();
    QTest::newRow("empty") << QString() << std::optional<double>();
}

void FormReadingsTest::percentReadsWithoutDigitGroups()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<double>, read);
    QCOMPARE(parsePercent(typed), read);
}

// An amount paid or a quantity ordered is a finite number above zero, or refused; where 0 is a
// value a person can mean, only a negative number is refused and what reads as none stays 0.
void FormReadingsTest::countsAndAmountsPaid_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("money");
    QTest::addColumn<bool>("zeroAllowed");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    const QString aboveZero = u"Nhập một số lớn hơn 0."_s;
    const QString negative = u"Số không được âm."_s;
    QTest::newRow("money paid") << u"150.000"_s << true << false << QString();
    // The largest double is about 1.8e308, so this text and the 400 nines below both overflow.
    // Infinity is above zero, so the check has to ask for a finite number too.
    QTest::newRow("money too large to hold") << u"1e309"_s << true << false << aboveZero;
    QTest::newRow("money of many digits") << QString(400, u'9') << true << false << aboveZero;
    QTest::newRow("money empty") << QString() << true << false << aboveZero;
    QTest::newRow("money negative") << u"-100"_s << true << false << aboveZero;
    QTest::newRow("money zero") << u"0"_s << true << false << aboveZero;
    QTest::newRow("count") << u" 2 "_s << false << false << QString();
    QTest::newRow("count with an exponent") << u"1e309"_s << false << false << aboveZero;
    QTest::newRow("count negative") << u"-1"_s << false << false << aboveZero;
    QTest::newRow("count zero") << u"0"_s << false << false << aboveZero;
    // A count is neither rounded nor cut: 1.5 is refused, not taken as 1 or 2.
    QTest::newRow("count of a fraction") << u"1.5"_s << false << false << aboveZero;
    QTest::newRow("zero allowed: zero") << u"0"_s << false << true << QString();
    // Where zero is allowed, being accepted does not prove that a number was typed, because "abc"
    // and an empty field pass as 0.
    QTest::newRow("zero allowed: unreadable reads as 0") << u"abc"_s << false << true << QString();
    QTest::newRow("zero allowed: empty") << QString() << true << true << QString();
    QTest::newRow("zero allowed: negative count") << u"-2"_s << false << true << negative;
    QTest::newRow("zero allowed: negative money") << u"-50.000"_s << true << true << negative;
}

void FormReadingsTest::countsAndAmountsPaid()
{
    QFETCH(QString, typed);
    QFETCH(bool, money);
    QFETCH(bool, zeroAllowed);
    QFETCH(QString, refusal);
    // The reader is passed in as a function, so one check serves both kinds of field. parseMoney
    // and parseWhole must keep the same signature for this choice to compile.
    const auto refused = numberRefusal(typed, money ? parseMoney : parseWhole,
                                       zeroAllowed ? NumberFloor::zero : NumberFloor::aboveZero);
    QCOMPARE(refused.value_or(QString()), refusal);
}

// The class with Q_OBJECT is defined in a source file, so the .moc include below must stay, or its
// meta-object is missing when linking.
QTEST_MAIN(FormReadingsTest)
#include "form_readings_test.moc"
