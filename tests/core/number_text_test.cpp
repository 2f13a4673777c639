/*
 * Checks two number formatters against one table of doubles, and a label that shortens what it
 * shows but not what it holds. Each table row gives a value with its shortest text and the text
 * that always carries a fraction.
 */
#include "core/base/json_utils.h"
#include "core/base/number_text.h"
#include "core/kit/elided_label.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

class NumberTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortest_data();
    void shortest();
    void elidedLabelKeepsItsText();
};

void NumberTextTest::shortest_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("withFraction"); // realText, the form that always shows one
    QTest::newRow("whole") << 10.0 << u"10"_s << u"10.0"_s;
    QTest::newRow("fraction") << 12.5 << u"12.5"_s << u"12.5"_s;
    QTest::newRow("tenth") << 0.1 << u"0.1"_s << u"0.1"_s;
    QTest::newRow("negative whole") << -50000.0 << u"-50000"_s << u"-50000.0"_s;
    QTest::newRow("million, never an exponent") << 1000000.0 << u"1000000"_s << u"1000000.0"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s << u"0.0"_s;
    // The two forms part ways here: the short text drops the sign of negative zero, while realText
    // keeps it.
    QTest::newRow("negative zero") << -0.0 << u"0"_s << u"-0.0"_s;
}

void NumberTextTest::shortest()
{
    QFETCH(double, value);
    QFETCH(QString, shortText);
    QFETCH(QString, withFraction);
    QCOMPARE(shortNumberText(value), shortText);
    QCOMPARE(realText(value), withFraction);
}

void NumberTextTest::elidedLabelKeepsItsText()
{
    // The line break in the source text comes back from text() as a space, so the label stays on
    // one line.
    ElidedLabel label(u"Giảm giá mùa hè cho tour biển\nđặt trước 15 ngày"_s);
    label.resize(400, label.sizeHint().height());
    QCOMPARE(label.text(), u"Giảm giá mùa hè cho tour biển đặt trước 15 ngày"_s);
    QCOMPARE(label.shownText(), label.text());
    QCOMPARE(label.textFormat(), Qt::PlainText);
    // At 400 pixels the whole text fits and shownText equals text. At 60 it must end in an
    // ellipsis, while text() stays complete.
    label.resize(60, label.height());
    QVERIFY(label.shownText().endsWith(u'…'));
    QCOMPARE(label.text(),
             u"Giảm giá mùa hè cho tour biển đặt trước 15 ngày"_s); // whole for readers
    QCOMPARE(label.minimumSizeHint().width(), 0);                   // never widens its column
}

QTEST_MAIN(NumberTextTest)
#include "number_text_test.moc"
