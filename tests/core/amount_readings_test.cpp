// The amounts some pages read from an answer: a number or a text that reads wholly as a finite
// number is a figure; words, blanks, flags and the texts of NaN or Infinity are none (0 where a
// page needs a number).

#include "core/base/amount_readings.h"

#include <QTest>
#include <boost/json/parse.hpp>

Q_DECLARE_METATYPE(std::optional<double>)

class AmountReadingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<double>>("figure");
        const auto none = std::optional<double>();
        QTest::newRow("whole number") << "1500000" << std::optional(1500000.0);
        QTest::newRow("fraction") << "12.125" << std::optional(12.125);
        QTest::newRow("negative") << "-3" << std::optional(-3.0);
        QTest::newRow("text") << "\"12.125\"" << std::optional(12.125);
        QTest::newRow("text with spaces and an exponent") << "\" 1e3 \"" << std::optional(1000.0);
        QTest::newRow("empty text") << "\"\"" << none;
        QTest::newRow("words") << "\"mười\"" << none;
        QTest::newRow("grouped digits") << "\"1.500.000\"" << none;
        QTest::newRow("infinity as text") << "\"inf\"" << none;
        QTest::newRow("NaN as text") << "\"NaN\"" << none;
        QTest::newRow("flag") << "true" << none;
        QTest::newRow("null") << "null" << none;
        QTest::newRow("object") << "{\"value\":1}" << none;
    }
    void figures()
    {
        QFETCH(QString, json);
        QFETCH(std::optional<double>, figure);
        const boost::json::value v = boost::json::parse(json.toStdString());
        QCOMPARE(amountFigure(v), figure);
        QCOMPARE(amountOrZero(v), figure.value_or(0));
    }
};

QTEST_APPLESS_MAIN(AmountReadingsTest)
#include "amount_readings_test.moc"
