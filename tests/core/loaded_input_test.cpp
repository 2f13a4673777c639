// What a reload after a write puts into an input of a page form: the answer's value while the
// person has not changed the input since the last load, or once it shows what they typed (or
// once a write of it succeeded); what was typed and is not shown as saved stays.

#include "core/frames/unsaved_input.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class LoadedInputTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reloadRefillsWhatWasNotTyped_data();
    void reloadRefillsWhatWasNotTyped();
    void aLineKeepsItsText();
};

void LoadedInputTest::reloadRefillsWhatWasNotTyped_data()
{
    QTest::addColumn<QString>("typed"); // after the first load of "a"; empty for none
    QTest::addColumn<bool>("stored");   // a write of what was typed succeeded
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("shown"); // after each answer
    QTest::newRow("untouched") << QString() << false << QStringList{u"b"_s, u"c"_s}
                               << QStringList{u"b"_s, u"c"_s};
    QTest::newRow("typed, the answer holds what was there")
        << u"x"_s << false << QStringList{u"a"_s, u"a"_s} << QStringList{u"x"_s, u"x"_s};
    QTest::newRow("typed, the answer holds another value")
        << u"x"_s << false << QStringList{u"b"_s} << QStringList{u"x"_s};
    QTest::newRow("typed, the answer shows it saved, then a later change")
        << u"x"_s << false << QStringList{u"x"_s, u"y"_s} << QStringList{u"x"_s, u"y"_s};
    QTest::newRow("typed, kept, then shown saved")
        << u"x"_s << false << QStringList{u"a"_s, u"x"_s, u"z"_s}
        << QStringList{u"x"_s, u"x"_s, u"z"_s};
    QTest::newRow("typed and stored, the server writes it its way")
        << u"x "_s << true << QStringList{u"x"_s} << QStringList{u"x"_s};
}

void LoadedInputTest::reloadRefillsWhatWasNotTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, shown);
    LoadedInput loaded;
    QString input;
    loaded.refill(u"name"_s, input, u"a"_s);
    QCOMPARE(input, u"a"_s);
    if (!typed.isEmpty())
        input = typed;
    if (stored)
        loaded.saved(u"name"_s, input);
    for (qsizetype i = 0; i < answers.size(); ++i) {
        loaded.refill(u"name"_s, input, answers.at(i));
        QCOMPARE(input, shown.at(i));
    }
}

void LoadedInputTest::aLineKeepsItsText()
{
    LoadedInput loaded;
    QLineEdit line;
    loaded.refill(u"emails"_s, &line, u"le.tan@songhan.vn"_s);
    QCOMPARE(line.text(), u"le.tan@songhan.vn"_s);
    line.setText(u"quan.ly@songhan.vn"_s);
    line.setModified(true);
    loaded.refill(u"emails"_s, &line, u"le.tan@songhan.vn"_s);
    QCOMPARE(line.text(), u"quan.ly@songhan.vn"_s);
    QVERIFY(line.isModified()); // still unsaved input
    loaded.clear();             // another record: everything is filled anew
    loaded.refill(u"emails"_s, &line, u"dat.phong@songhan.vn"_s);
    QCOMPARE(line.text(), u"dat.phong@songhan.vn"_s);
}

QTEST_MAIN(LoadedInputTest)
#include "loaded_input_test.moc"
