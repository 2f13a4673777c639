/*
 * Checks which texts are read as hex colours and what comes back for the rest. parses() expects
 * the same colour from parseHexColor() and hexColorOr(), and fallsBack() expects no value from the
 * first and the caller's fallback from the second. Only three, six or eight hex digits count, with
 * or without one leading #.
 */
#include "core/kit/color_utils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ColorUtilsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parses_data();
    void parses();
    void fallsBack_data();
    void fallsBack();
};

void ColorUtilsTest::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("argb");

    QTest::newRow("six digits are opaque") << u"#1A2B3C"_s << 0xFF1A2B3Cu;
    QTest::newRow("six without #") << u"1a2b3c"_s << 0xFF1A2B3Cu;
    QTest::newRow("eight are alpha first") << u"#80FF0000"_s << 0x80FF0000u;
    QTest::newRow("eight without #") << u"00ffffff"_s << 0x00FFFFFFu;
    QTest::newRow("three are doubled") << u"#fff"_s << 0xFFFFFFFFu;
    // Each digit is written twice: 1, a, F become 11, AA, FF, with full alpha in front.
    QTest::newRow("three mixed") << u"#1aF"_s << 0xFF11AAFFu;
    QTest::newRow("three without #") << u"000"_s << 0xFF000000u;
}

void ColorUtilsTest::parses()
{
    QFETCH(QString, text);
    QFETCH(quint32, argb);
    const auto color = parseHexColor(text);
    QVERIFY(color.has_value());
    QCOMPARE(color->rgba(), argb);
    // No row expects magenta, so a wrongly returned fallback would show up here.
    QCOMPARE(hexColorOr(text, Qt::magenta).rgba(), argb);
}

void ColorUtilsTest::fallsBack_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("only #") << u"#"_s;
    QTest::newRow("four digits") << u"#ffff"_s;
    QTest::newRow("five digits") << u"#12345"_s;
    QTest::newRow("seven digits") << u"#1234567"_s;
    QTest::newRow("nine digits") << u"#123456789"_s;
    QTest::newRow("not hex") << u"#12345G"_s;
    // QColor itself knows colour names, so the text must be checked before it could reach that
    // parser.
    QTest::newRow("colour name") << u"red"_s;
    QTest::newRow("two #") << u"##fff"_s;
    QTest::newRow("blank around") << u" #ffffff"_s;
    QTest::newRow("0x prefix") << u"0xFFFFFF"_s;
    // Six characters long, so a length check alone would let it through; the sign has to be
    // refused as a non-digit.
    QTest::newRow("sign") << u"+12345"_s;
    QTest::newRow("full-width digits") << u"#１２３"_s;
}

void ColorUtilsTest::fallsBack()
{
    QFETCH(QString, text);
    QVERIFY(!parseHexColor(text).has_value());
    const QColor fallback = QColor::fromRgba(0xFF6C757D);
    QCOMPARE(hexColorOr(text, fallback), fallback);
}

QTEST_GUILESS_MAIN(ColorUtilsTest)
#include "color_utils_test.moc"
