/*
 * Tests the line editor of a sales document on its own, with no server and no page around it.
 * DocumentLines is built from a tax list, an optional document and its items; the tests type into
 * its named fields and compare three results: the total labels, `items()` and the object filled by
 * `addDiscountTo()`. JSON is compared as text, so key order and the form of a number, such as 1.0
 * or "450000", are part of what is checked. Two data tables cover the arithmetic of the totals and
 * the two ways of reading a typed number, one for money and one for quantities and percentages.
 */
#include "core/base/json_utils.h"
#include "modules/crm/sales/document_lines.h"
#include "modules/crm/sales/number_field.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One rate is a number and the other a text, and both have to work: the combo box shows them as
// "8.0%" and "10.0%".
QList<json::object> linesTaxes()
{
    return {json::object{{"id", 1}, {"name", "VAT 8%"}, {"rate", 8}},
            json::object{{"id", 2}, {"name", "VAT 10%"}, {"rate", "10"}}};
}

struct LinesFixture {
    explicit LinesFixture(std::optional<json::object> document = std::nullopt,
                          QList<json::object> items = {})
        : lines(linesTaxes(), document, items)
    {
        // The widget has to be shown, because `label()` and `removes()` leave out whatever is not
        // visible.
        lines.resize(900, 500);
        lines.show();
    }
    QList<QLineEdit *> fields(const QString &name) const
    {
        return lines.findChildren<QLineEdit *>(name);
    }
    // `value(row)` gives null for a row that does not exist, so callers must add their lines
    // first.
    QLineEdit *field(const QString &name, int row = 0) const { return fields(name).value(row); }
    // A hidden label reads as an empty string. The totals table uses this to expect the discount
    // line to be absent.
    QString label(const QString &name) const
    {
        auto *l = lines.findChild<QLabel *>(name);
        return l && l->isVisible() ? l->text() : QString();
    }
    // Leaves out hidden buttons, so its size can be polled to see when a removed line has gone
    // from view.
    QList<QPushButton *> removes() const
    {
        QList<QPushButton *> out;
        for (auto *b : lines.findChildren<QPushButton *>(u"lineRemove"_s))
            if (b->isVisible())
                out << b;
        return out;
    }
    void addLine() const
    {
        pressButton(lines.findChild<QPushButton *>(u"addLineButton"_s), u"addLineButton"_s);
    }
    DocumentLines lines;
};

} // namespace

class DocumentLinesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void totals_data();
    void totals();
    void dropRuleAndKeyOrder();
    void loadedFiguresReturnAsLoaded();
    void typedFiguresByTheirReading_data();
    void typedFiguresByTheirReading();
    void removeNeedsTwoLines();
    void taxChoiceReplacesTheRate();
};

void DocumentLinesTest::totals_data()
{
    QTest::addColumn<QStringList>("qty");
    QTest::addColumn<QStringList>("rate");
    QTest::addColumn<int>("taxIndex"); // -1: none, on every line
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("adjustment");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("discountText"); // empty: the line is hidden
    QTest::addColumn<QString>("total");

    // The comma is taken as the decimal sign: 1.5 × 10 = 15.00.
    QTest::newRow("comma decimal")
        << QStringList{u"1,5"_s} << QStringList{u"10"_s} << -1 << u"percent"_s << u"0"_s << u"0"_s
        << u"Tạm tính: 15.00"_s << u"Thuế: 0.00"_s << QString() << u"Tổng cộng: 15.00"_s;
    // A quantity with both a point and a comma is not guessed at: "1.234,5" reads as 0, and so 0 ×
    // 10 = 0.00.
    QTest::newRow("mixed separators read as 0")
        << QStringList{u"1.234,5"_s} << QStringList{u"10"_s} << -1 << u"percent"_s << u"0"_s
        << u"0"_s << u"Tạm tính: 0.00"_s << u"Thuế: 0.00"_s << QString() << u"Tổng cộng: 0.00"_s;
    // In a price the points group thousands: "1.500.000" is 1500000, and twice that is 3000000.00.
    QTest::newRow("grouped amount") << QStringList{u"2"_s} << QStringList{u"1.500.000"_s} << -1
                                    << u"percent"_s << u"0"_s << u"0"_s << u"Tạm tính: 3000000.00"_s
                                    << u"Thuế: 0.00"_s << QString() << u"Tổng cộng: 3000000.00"_s;
    // Tax index 1 is the 10% rate. Tax is taken on the full 200, giving 20, and the discount is
    // 10% of 200, not of 220. The total is 200 + 20 − 20 − 5 = 195. Tax after the discount would
    // be 18.
    QTest::newRow("tax before percent discount, negative adjustment")
        << QStringList{u"2"_s} << QStringList{u"100"_s} << 1 << u"percent"_s << u"10"_s << u"-5"_s
        << u"Tạm tính: 200.00"_s << u"Thuế: 20.00"_s << u"Giảm giá: -20.00"_s
        << u"Tổng cộng: 195.00"_s;
    // The total is not held at zero: 200 − 250 = −50.
    QTest::newRow("fixed discount above the subtotal")
        << QStringList{u"1"_s} << QStringList{u"200"_s} << -1 << u"fixed"_s << u"250"_s << u"0"_s
        << u"Tạm tính: 200.00"_s << u"Thuế: 0.00"_s << u"Giảm giá: -250.00"_s
        << u"Tổng cộng: -50.00"_s;
    // The minus sign is kept in the sum, 200 − (−30) = 230, while the label appears for positive
    // discounts only.
    QTest::newRow("negative discount hides its line and raises the total")
        << QStringList{u"1"_s} << QStringList{u"200"_s} << -1 << u"fixed"_s << u"-30"_s << u"0"_s
        << u"Tạm tính: 200.00"_s << u"Thuế: 0.00"_s << QString() << u"Tổng cộng: 230.00"_s;
    // In binary floating point 0.1 + 0.1 + 0.1 is slightly more than 0.3, so the labels must round
    // to two places to show 0.30.
    QTest::newRow("three tenths") << QStringList{u"0.1"_s, u"0.1"_s, u"0.1"_s}
                                  << QStringList{u"1"_s, u"1"_s, u"1"_s} << -1 << u"percent"_s
                                  << u"0"_s << u"0"_s << u"Tạm tính: 0.30"_s << u"Thuế: 0.00"_s
                                  << QString() << u"Tổng cộng: 0.30"_s;
}

void DocumentLinesTest::totals()
{
    QFETCH(QStringList, qty);
    QFETCH(QStringList, rate);
    QFETCH(int, taxIndex);
    QFETCH(QString, type);
    QFETCH(QString, discount);
    QFETCH(QString, adjustment);
    QFETCH(QString, subtotal);
    QFETCH(QString, tax);
    QFETCH(QString, discountText);
    QFETCH(QString, total);
    LinesFixture f;
    // The editor starts with one empty line, so only the lines beyond the first are added.
    for (qsizetype i = 1; i < qty.size(); ++i)
        f.addLine();
    for (qsizetype i = 0; i < qty.size(); ++i) {
        f.field(u"lineQty"_s, int(i))->setText(qty.at(i));
        f.field(u"lineRate"_s, int(i))->setText(rate.at(i));
        // With -1 the box is left alone, which means no tax on that line and not the first entry.
        if (taxIndex >= 0) {
            auto *box = f.lines.findChildren<QComboBox *>(u"lineTax"_s).value(int(i));
            chooseText(box, u"lineTax"_s, box->itemText(taxIndex));
        }
    }
    // Percent is the starting type, so only the "fixed" rows have to change it.
    if (type == u"fixed"_s)
        chooseText(f.lines.findChild<QComboBox *>(u"discountType"_s), u"discountType"_s,
                   u"Cố định"_s);
    f.field(u"discountValue"_s)->setText(discount);
    f.field(u"adjustmentValue"_s)->setText(adjustment);
    QCOMPARE(f.label(u"totalSubtotal"_s), subtotal);
    QCOMPARE(f.label(u"totalTax"_s), tax);
    QCOMPARE(f.label(u"totalDiscount"_s), discountText);
    QCOMPARE(f.label(u"totalGrand"_s), total);
}

// A line is dropped when its description is blank and its quantity is empty or 0. Either one alone
// keeps it: a new line survives through its quantity of 1.0, and the third line below through its
// description.
void DocumentLinesTest::dropRuleAndKeyOrder()
{
    LinesFixture f;
    // An untouched new line is sent, with an empty description.
    QCOMPARE(jsonText(f.lines.items()),
             QByteArray(R"([{"description":"","qty":1.0,"rate":0.0,"tax_id":0,"unit":""}])"));
    f.addLine();
    f.addLine();
    f.field(u"lineQty"_s, 0)->setText(u""_s); // empty description, empty quantity: dropped
    f.field(u"lineDescription"_s, 1)->setText(u"   "_s);
    f.field(u"lineQty"_s, 1)->setText(u"0"_s); // blanks count as empty: dropped
    f.field(u"lineDescription"_s, 2)->setText(u" Phòng Deluxe "_s);
    f.field(u"lineQty"_s, 2)->setText(u"0"_s); // a description keeps it
    // Read as money, this becomes 1850000.0 in the output, while the description and the unit lose
    // their outer blanks.
    f.field(u"lineRate"_s, 2)->setText(u"1.850.000"_s);
    f.field(u"lineUnit"_s, 2)->setText(u" đêm "_s);
    QCOMPARE(
        jsonText(f.lines.items()),
        QByteArray(
            R"([{"description":"Phòng Deluxe","qty":0.0,"rate":1850000.0,"tax_id":0,"unit":"đêm"}])"));
    // With its description gone, the third line has a quantity of 0 and nothing else that counts.
    // Its price and unit do not save it, so the list ends up empty.
    f.field(u"lineDescription"_s, 2)->clear();
    QVERIFY(f.lines.items().empty());

    json::object body;
    f.lines.addDiscountTo(body);
    QCOMPARE(jsonText(body),
             QByteArray(R"({"discount_type":"percent","discount_percent":0.0,"adjustment":0.0})"));
}

void DocumentLinesTest::loadedFiguresReturnAsLoaded()
{
    // The empty `discount_type` has to fall back to "percent", and the adjustment arrives as a
    // text, a form that must survive the round trip.
    const json::object document{
        {"discount_type", ""}, {"discount_percent", 12.5}, {"adjustment", "1.125"}};
    // The stored `tax_rate` of 8 disagrees on purpose with tax 2 of the list, which is 10%. The
    // second item lacks most keys and has a null price.
    const QList<json::object> items{json::object{{"description", "Tiệc buffet"},
                                                 {"qty", 1.125},
                                                 {"rate", "450000"},
                                                 {"unit", "suất"},
                                                 {"tax_id", 2},
                                                 {"tax_rate", 8}}, // stored rate kept
                                    json::object{{"qty", 2}, {"rate", nullptr}}};
    LinesFixture f(document, items);
    QCOMPARE(f.fields(u"lineQty"_s).size(), 2);
    QCOMPARE(f.field(u"lineQty"_s)->text(), u"1.125"_s);
    QCOMPARE(f.field(u"lineRate"_s)->text(), u"450000.0"_s);
    QCOMPARE(f.field(u"lineQty"_s, 1)->text(), u"2.0"_s);
    QCOMPARE(f.field(u"discountValue"_s)->text(), u"12.5"_s);
    // As it came, "1.125" would read back as 1125 through the money reading.
    QCOMPARE(f.field(u"adjustmentValue"_s)->text(), u"1.1250"_s);
    QCOMPARE(f.lines.discountType(), u"percent"_s);
    QCOMPARE(f.label(u"totalTax"_s), u"Thuế: 40500.00"_s); // 8 % of 506250, not 10 %
    // An untouched price returns in the form it was loaded in, so the text "450000" stays a text.
    // The null price has no figure to keep and is sent as 0.0.
    QCOMPARE(
        jsonText(f.lines.items()),
        QByteArray(
            R"([{"description":"Tiệc buffet","qty":1.125,"rate":"450000","tax_id":2,"unit":"suất"},)"
            R"({"description":"","qty":2.0,"rate":0.0,"tax_id":0,"unit":""}])"));
    json::object body;
    f.lines.addDiscountTo(body);
    QCOMPARE(
        jsonText(body),
        QByteArray(R"({"discount_type":"percent","discount_percent":12.5,"adjustment":"1.125"})"));
    // Back at the shown text, the loaded figure returns.
    f.field(u"lineRate"_s)->setText(u"450001"_s);
    f.field(u"lineRate"_s)->setText(u"450000.0"_s);
    QCOMPARE(jsonText(member(f.lines.items().at(0), "rate")), QByteArray(R"("450000")"));
}

void DocumentLinesTest::typedFiguresByTheirReading_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("discountType"); // the label chosen; empty: "%"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    // Money reads digit groups as thousands; quantities and percentages keep the point.
    QTest::newRow("price grouped")
        << u"lineRate"_s << QString() << u"1.250"_s << QByteArray("1250.0");
    QTest::newRow("price decimal comma")
        << u"lineRate"_s << QString() << u"12,5"_s << QByteArray("12.5");
    // The same kind of text that means thousands in a price means a fraction here: "2.125" stays
    // 2.125.
    QTest::newRow("quantity point")
        << u"lineQty"_s << QString() << u"2.125"_s << QByteArray("2.125");
    QTest::newRow("quantity comma") << u"lineQty"_s << QString() << u"1,5"_s << QByteArray("1.5");
    QTest::newRow("quantity two points")
        << u"lineQty"_s << QString() << u"1.234,5"_s << QByteArray("0.0");
    QTest::newRow("percent point")
        << u"discountValue"_s << QString() << u"2.125"_s << QByteArray("2.125");
    // Typed exactly as in the row before, but the fixed type is an amount of money, so the point
    // groups thousands and gives 2125.0. The key is `discount_percent` for both types.
    QTest::newRow("fixed discount grouped")
        << u"discountValue"_s << u"Cố định"_s << u"2.125"_s << QByteArray("2125.0");
    QTest::newRow("adjustment grouped")
        << u"adjustmentValue"_s << QString() << u"1.500"_s << QByteArray("1500.0");
}

void DocumentLinesTest::typedFiguresByTheirReading()
{
    QFETCH(QString, field);
    QFETCH(QString, discountType);
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    LinesFixture f;
    f.field(u"lineDescription"_s)->setText(u"Phòng"_s); // a line of no quantity stays
    if (!discountType.isEmpty())
        chooseText(f.lines.findChild<QComboBox *>(u"discountType"_s), u"discountType"_s,
                   discountType);
    f.field(field)->setText(typed);
    json::object body;
    f.lines.addDiscountTo(body);
    const json::object line = f.lines.items().at(0).as_object();
    // Price and quantity are looked up in the line, the discount and the adjustment in the body. A
    // field name not listed here would end up at the adjustment.
    const json::value &got = field == u"lineRate"_s        ? member(line, "rate")
                             : field == u"lineQty"_s       ? member(line, "qty")
                             : field == u"discountValue"_s ? member(body, "discount_percent")
                                                           : member(body, "adjustment");
    QCOMPARE(jsonText(got), sent);
}

void DocumentLinesTest::removeNeedsTwoLines()
{
    LinesFixture f;
    // A document keeps at least one line, so the remove button of a single line is visible but
    // disabled.
    QCOMPARE(f.removes().size(), 1);
    QVERIFY(!f.removes().at(0)->isEnabled());
    f.addLine();
    f.field(u"lineDescription"_s, 1)->setText(u"Xe đưa đón"_s);
    QTRY_COMPARE(f.removes().size(), 2);
    QVERIFY(f.removes().at(0)->isEnabled() && f.removes().at(1)->isEnabled());
    // A new line takes its place in the tab order, before "Thêm dòng".
    QCOMPARE(f.removes().at(0)->nextInFocusChain(), f.field(u"lineDescription"_s, 1));
    QCOMPARE(f.removes().at(1)->nextInFocusChain(),
             f.lines.findChild<QWidget *>(u"addLineButton"_s));
    // Removes the first line, so the description checked at the end proves that the right one
    // stayed.
    pressButton(f.removes().at(0), u"lineRemove"_s);
    QTRY_COMPARE(f.removes().size(), 1);
    QCOMPARE(f.lines.lineCount(), 1);
    QVERIFY(!f.removes().at(0)->isEnabled());
    QCOMPARE(asStr(member(f.lines.items().at(0), "description")), u"Xe đưa đón"_s);
}

void DocumentLinesTest::taxChoiceReplacesTheRate()
{
    LinesFixture f;
    auto *box = f.lines.findChild<QComboBox *>(u"lineTax"_s);
    QCOMPARE(box->count(), 2); // no empty entry
    QCOMPARE(box->itemText(0), u"VAT 8% (8.0%)"_s);
    // No entry is selected at first. Such a line is sent with `tax_id` 0 and adds no tax.
    QCOMPARE(box->currentIndex(), -1);
    f.field(u"lineRate"_s)->setText(u"100"_s);
    chooseText(box, u"lineTax"_s, u"VAT 10% (10.0%)"_s);
    // 10% of 100, worked out at once, with no second edit of the line.
    QCOMPARE(f.label(u"totalTax"_s), u"Thuế: 10.00"_s);
    chooseText(box, u"lineTax"_s, u"VAT 8% (8.0%)"_s);
    QCOMPARE(f.label(u"totalTax"_s), u"Thuế: 8.00"_s);
    // The id from the tax list is sent, not the position in the box, which would be 0 here.
    QCOMPARE(jsonText(member(f.lines.items().at(0), "tax_id")), QByteArray("1"));
}

QTEST_MAIN(DocumentLinesTest)
#include "document_lines_test.moc"
