// The three dialogs of the group page: the lines of rooms to add, the bookings to link and the
// group's price table, driven as a person would.

#include "core/base/json_utils.h"
#include "modules/pms/groups/booking_group_add_rooms_dialog.h"
#include "modules/pms/groups/booking_group_link_dialog.h"
#include "modules/pms/groups/booking_group_pricing_dialog.h"
#include "support/json_text.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using testjson::parsed;

// Registers the type for Qt Test tables: the "sent" column of ratesReadAsMoney holds an optional
// whose empty state means that the price must be missing from the result.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The order matters as well as the ids: linesKeepTheirOwnValues picks index 1 in the room type box
// and expects id 5 from it.
QList<json::object> roomTypes()
{
    return {json::object{{"id", 4}, {"name", "Deluxe"}},
            json::object{{"id", 5}, {"name", "Suite"}}};
}

// A null discountType leaves the key out altogether, which is a different case from the text
// "none". The two dates are the ones the dialog's first line is expected to start with.
json::object group(const char *discountType = "percent")
{
    json::object g{{"arrival_date", "2026-12-30"}, {"departure_date", "2027-01-02"}};
    if (discountType)
        g["discount_type"] = discountType;
    return g;
}

// Returns the lines in the order findChildren meets them, and callers take index 1 as the second
// line. A line counts as gone once it or its direct parent has been hidden, even if the widget
// itself has not been deleted yet.
QList<QWidget *> lines(QDialog &dialog)
{
    QList<QWidget *> out;
    // isHidden() tells whether a widget was hidden itself, not whether it can be seen now, so the
    // parent has to be asked separately.
    for (QWidget *w : dialog.findChildren<QWidget *>(u"roomLine"_s))
        if (!w->isHidden() && w->parentWidget() && !w->parentWidget()->isHidden())
            out << w;
    return out;
}

// A child of the line at `index` once it is on screen; null until then.
template<typename T>
T *lineChild(QDialog &dialog, int index, const QString &name)
{
    // The lines are collected again on every call, so a call inside a QTRY_ wait sees the widgets
    // that stand at that moment. An index past the end gives null instead of a failed assertion in
    // QList.
    const QList<QWidget *> shown = lines(dialog);
    return index < shown.size() ? shown.at(index)->findChild<T *>(name) : nullptr;
}

// The rates are spliced in as raw JSON, so a caller can pass a map, an array or a number in a
// given spelling such as 99.50. The text has to be valid JSON by itself.
json::object priceAnswer(const char *rates)
{
    const QByteArray text = QByteArray(R"({"room_types": [
        {"id": 4, "name": "Deluxe", "base_price": 1500000},
        {"id": 5, "name": "Suite", "base_price": 3000000}], "rates": )") +
                            rates + "}";
    return parsed(text.constData()).as_object();
}

} // namespace

// Qt Test runs a slot once for every row that the slot of the same name with _data adds. Each test
// builds its own dialog, so no row depends on what an earlier one left behind.
class BookingGroupDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roomRowJson_data();
    void roomRowJson();
    void removingStopsAtOneLine();
    void linesKeepTheirOwnValues();
    void discountOffered_data();
    void discountOffered();
    void datePickedIntoTheLine();
    void linkListsBookings();
    void linkWithoutBookings();
    void priceStartText_data();
    void priceStartText();
    void ratesReadAsMoney_data();
    void ratesReadAsMoney();
    void untouchedPricesAreSentAsLoaded_data();
    void untouchedPricesAreSentAsLoaded();
    void readOnlyPriceTable();
};

// The expected JSON is compared as text, so these rows also fix the order of the keys and that the
// numbers go out unquoted.
void BookingGroupDialogsTest::roomRowJson_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("adults");
    QTest::addColumn<QString>("json");
    QTest::newRow("as typed")
        << u"3"_s << u"4"_s
        << uR"({"room_type_id":5,"quantity":3,"checkin_date":"2026-12-30","checkout_date":"2027-01-02","adults":4})"_s;
    // Text left empty falls back to 1 room and 2 adults.
    QTest::newRow("empty quantity and adults")
        << QString() << QString()
        << uR"({"room_type_id":5,"quantity":1,"checkin_date":"2026-12-30","checkout_date":"2027-01-02","adults":2})"_s;
    // A typed 0 is not taken for an empty field, so the quantity goes out as 0 and not as 1. The
    // blanks around the adults are trimmed, giving 1.
    QTest::newRow("zero quantity stays")
        << u"0"_s << u" 1 "_s
        << uR"({"room_type_id":5,"quantity":0,"checkin_date":"2026-12-30","checkout_date":"2027-01-02","adults":1})"_s;
}

void BookingGroupDialogsTest::roomRowJson()
{
    QFETCH(QString, quantity);
    QFETCH(QString, adults);
    QFETCH(QString, json);
    // Both dates carry a blank on one side, while the expected JSON has them trimmed.
    BookingGroupAddRoomsDialog::RoomRow row{5, quantity, u" 2026-12-30"_s, u"2027-01-02 "_s,
                                            adults};
    QCOMPARE(testjson::text(row.toJson()), json);
}

// Goes from one line to two and back to one, because the remove button has to be disabled again on
// the way down and not only at the start.
void BookingGroupDialogsTest::removingStopsAtOneLine()
{
    BookingGroupAddRoomsDialog dialog(roomTypes(), group());
    dialog.show();
    QCOMPARE(lines(dialog).size(), 1);
    QVERIFY(!lines(dialog).first()->findChild<QToolButton *>(u"removeLine"_s)->isEnabled());

    QTest::mouseClick(dialog.findChild<QPushButton *>(u"addLineButton"_s), Qt::LeftButton);
    // The wait runs the event loop until the line count is right, so the test holds whether the
    // line appears during the click or a moment later.
    QTRY_COMPARE(lines(dialog).size(), 2);
    for (QWidget *line : lines(dialog))
        QVERIFY(line->findChild<QToolButton *>(u"removeLine"_s)->isEnabled());

    QTest::mouseClick(lines(dialog).first()->findChild<QToolButton *>(u"removeLine"_s),
                      Qt::LeftButton);
    QTRY_COMPARE(lines(dialog).size(), 1);
    // The rows held as data must shrink together with the widgets, since the JSON to send is made
    // from the data.
    QCOMPARE(dialog.rows().size(), 1);
    QVERIFY(!lines(dialog).first()->findChild<QToolButton *>(u"removeLine"_s)->isEnabled());
}

// Fills the second line and removes the first, so the values have to follow their line from index
// 1 to index 0 instead of staying with the position.
void BookingGroupDialogsTest::linesKeepTheirOwnValues()
{
    BookingGroupAddRoomsDialog dialog(roomTypes(), group());
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"addLineButton"_s), Qt::LeftButton);
    QTRY_COMPARE(lines(dialog).size(), 2);

    // Second line: Suite, 2 rooms, 3 adults.
    auto *type = lines(dialog).at(1)->findChild<QComboBox *>(u"roomType"_s);
    // Setting the index in code does not emit activated(), which Qt keeps for a choice made by the
    // user, so the signal is emitted by hand on the next line.
    type->setCurrentIndex(1);
    Q_EMIT type->activated(1);
    // The data is waited for first and the widget after it. The box is then looked up again
    // through lineChild, because the old pointer may belong to a line that has been rebuilt.
    QTRY_COMPARE(dialog.rows().at(1).roomTypeId, 5);
    QTRY_VERIFY(lineChild<QComboBox>(dialog, 1, u"roomType"_s));
    QCOMPARE(lineChild<QComboBox>(dialog, 1, u"roomType"_s)->currentText(), u"Suite"_s);
    auto *quantity = lines(dialog).at(1)->findChild<QLineEdit *>(u"quantity"_s);
    // Selecting the start value makes the first key replace it; otherwise the typed 2 would be
    // added to what the field already holds.
    quantity->selectAll();
    QTest::keyClicks(quantity, u"2x"_s); // digits only
    auto *adults = lines(dialog).at(1)->findChild<QLineEdit *>(u"adults"_s);
    adults->selectAll();
    QTest::keyClicks(adults, u"3"_s);

    // Removing the first line keeps what the second one holds.
    QTest::mouseClick(lines(dialog).first()->findChild<QToolButton *>(u"removeLine"_s),
                      Qt::LeftButton);
    QTRY_COMPARE(lines(dialog).size(), 1);
    // Room type 5, quantity 2 and 3 adults are the second line's values; the dates are still those
    // of the group, as they were not touched.
    QCOMPARE(
        testjson::listText(dialog.items()),
        uR"([{"room_type_id":5,"quantity":2,"checkin_date":"2026-12-30","checkout_date":"2027-01-02","adults":3}])"_s);
    QCOMPARE(lines(dialog).first()->findChild<QLineEdit *>(u"quantity"_s)->text(), u"2"_s);
}

void BookingGroupDialogsTest::discountOffered_data()
{
    QTest::addColumn<QByteArray>("discountType");
    QTest::addColumn<bool>("offered");
    QTest::newRow("percent") << QByteArray("percent") << true;
    QTest::newRow("fixed") << QByteArray("fixed") << true;
    // The empty value stands for a missing key: the test turns it into a null pointer, and a group
    // without a discount type is still offered the discount.
    QTest::newRow("absent") << QByteArray() << true;
    QTest::newRow("none") << QByteArray("none") << false;
}

void BookingGroupDialogsTest::discountOffered()
{
    QFETCH(QByteArray, discountType);
    QFETCH(bool, offered);
    BookingGroupAddRoomsDialog dialog(
        roomTypes(), group(discountType.isEmpty() ? nullptr : discountType.constData()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *box = dialog.findChild<QCheckBox *>(u"discountApply"_s);
    // Without a discount the check box must not exist at all; a disabled one would fail here.
    QCOMPARE(box != nullptr, offered);
    QVERIFY(!dialog.discountApply());
    if (box) {
        // A plain mouseClick aims at the middle of the widget, which can lie beyond the label when
        // the box is stretched. Eight pixels from the left edge, at half the height, the click
        // lands on the indicator.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); // the box

        QVERIFY(dialog.discountApply());
    }
}

void BookingGroupDialogsTest::datePickedIntoTheLine()
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    // The window owns the dialog, so a check that fails and leaves the function early still gets
    // it deleted. On the normal path it is deleted at the end, before the window goes.
    auto *dialog = new BookingGroupAddRoomsDialog(roomTypes(), group(), &window);
    // open() returns at once, where exec() would block here and leave nobody to press the buttons.
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"checkoutDate"_s), Qt::LeftButton);
    QDialog *picker = nullptr;
    // The assignment is part of the condition, so the lookup is repeated until the picker exists
    // and can be seen.
    QTRY_VERIFY((picker = dialog->findChild<QDialog *>(u"datePicker"_s)) && picker->isVisible());
    auto *calendar = picker->findChild<QCalendarWidget *>(u"dateCalendar"_s);
    QCOMPARE(calendar->selectedDate(), QDate(2027, 1, 2)); // opens on the line's date
    QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
    calendar->setSelectedDate(QDate(2027, 1, 5));
    QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QTRY_COMPARE(dialog->rows().first().checkout, u"2027-01-05"_s);
    QCOMPARE(dialog->rows().first().checkin, u"2026-12-30"_s); // the other date stays
    QTRY_VERIFY(lineChild<QPushButton>(*dialog, 0, u"checkoutDate"_s));
    QCOMPARE(lineChild<QPushButton>(*dialog, 0, u"checkoutDate"_s)->text(), u"2027-01-05"_s);
    delete dialog;
}

// The second booking has its id as text and has neither room nor dates. It still gets a button
// named after the number, and choosing it gives 9101 as an integer.
void BookingGroupDialogsTest::linkListsBookings()
{
    BookingGroupLinkDialog dialog({json::object{{"id", 9100},
                                                {"guest_name", "Lê Cường"},
                                                {"room_type_name", "Suite"},
                                                {"checkin_date", "2026-12-30"},
                                                {"checkout_date", "2027-01-01"},
                                                {"booking_status", "Confirmed"}},
                                   json::object{{"id", "9101"}, {"guest_name", "Phạm Dung"}}});
    dialog.show();
    auto *entry = dialog.findChild<QPushButton *>(u"linkable_9100"_s);
    QVERIFY(entry);
    QCOMPARE(entry->findChild<QLabel *>(u"linkableTitle"_s)->text(), u"#9100  Lê Cường"_s);
    QCOMPARE(entry->findChild<QLabel *>(u"linkableDetails"_s)->text(),
             u"Suite · 2026-12-30 → 2027-01-01 · Confirmed"_s);
    QVERIFY(!dialog.findChild<QLabel *>(u"noLinkableNote"_s));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"linkable_9101"_s), Qt::LeftButton);
    // A single press on a booking accepts the dialog; there is no separate button to confirm the
    // choice.
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(dialog.selectedId(), std::optional<qint64>(9101));
}

void BookingGroupDialogsTest::linkWithoutBookings()
{
    BookingGroupLinkDialog dialog({});
    dialog.show();
    QCOMPARE(dialog.findChild<QLabel *>(u"noLinkableNote"_s)->text(),
             u"Không có booking nào chưa thuộc nhóm."_s);
    QStringList buttons;
    for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
        buttons << b->objectName();
    // Comparing the whole list of names shows that cancelling is the one thing left to press when
    // there is nothing to link.
    QCOMPARE(buttons, QStringList{u"linkCancel"_s});
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::mouseClick(dialog.findChild<QAbstractButton *>(u"linkCancel"_s), Qt::LeftButton);
    QCOMPARE(rejected.size(), 1);
    QVERIFY(!dialog.selectedId());
}

// The keys of the rates map are room type ids written as text. The two columns hold what the
// fields of room types 4 and 5 must show.
void BookingGroupDialogsTest::priceStartText_data()
{
    QTest::addColumn<QByteArray>("rates");
    QTest::addColumn<QString>("deluxe");
    QTest::addColumn<QString>("suite");
    QTest::newRow("fractions kept")
        << QByteArray(R"({"4": 1234.6, "5": 99.50})") << u"1234.6"_s << u"99.5"_s;
    QTest::newRow("whole reals") << QByteArray(R"({"4": 1500000.0, "5": 2})") << u"1500000"_s
                                 << u"2"_s;
    // Prices sent as text are read as numbers before they are shown: " 980000.50 " loses its
    // blanks and its trailing zero and becomes 980000.5.
    QTest::newRow("numeric text") << QByteArray(R"({"4": "1500000", "5": " 980000.50 "})")
                                  << u"1500000"_s << u"980000.5"_s;
    // Shown as it came, these would read back as 12125 and 1000500.
    QTest::newRow("fractions like thousands")
        << QByteArray(R"({"4": 12.125, "5": "1000.500"})") << u"12.1250"_s << u"1000.5"_s;
    // An entry that cannot be read shows 0, while room type 5, which has no entry here, stays
    // empty.
    QTest::newRow("unreadable text counts 0")
        << QByteArray(R"({"4": "abc"})") << u"0"_s << QString();
    QTest::newRow("no entries") << QByteArray(R"({})") << QString() << QString();
    // An array in place of the map is treated like a map without entries.
    QTest::newRow("not a map") << QByteArray(R"([])") << QString() << QString();
}

void BookingGroupDialogsTest::priceStartText()
{
    QFETCH(QByteArray, rates);
    QFETCH(QString, deluxe);
    QFETCH(QString, suite);
    BookingGroupPricingDialog dialog(priceAnswer(rates.constData()), true);
    QCOMPARE(dialog.findChild<QLineEdit *>(u"rate_4"_s)->text(), deluxe);
    QCOMPARE(dialog.findChild<QLineEdit *>(u"rate_5"_s)->text(), suite);
    // The base price comes from the room type and not from the rates, so it is the same in every
    // row. The expected text uses formatMoney, which leaves the format itself out of this test.
    QCOMPARE(dialog.findChild<QLabel *>(u"basePrice_4"_s)->text(),
             u"gốc "_s + formatMoney(1500000.0));
}

void BookingGroupDialogsTest::ratesReadAsMoney_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<double>>("sent");
    QTest::newRow("dotted thousands") << u"1.500.000"_s << std::optional(1500000.0);
    QTest::newRow("comma thousands") << u"1,500,000"_s << std::optional(1500000.0);
    QTest::newRow("plain") << u"1500000"_s << std::optional(1500000.0);
    // A comma followed by a single digit cannot start a group of thousands, so it is read as the
    // decimal mark and gives 1500000.5.
    QTest::newRow("decimal comma") << u"1500000,5"_s << std::optional(1500000.5);
    QTest::newRow("blanks around") << u"  980000 "_s << std::optional(980000.0);
    // Blank or unreadable text leaves the room type out of the result; it is not sent as a price
    // of 0.
    QTest::newRow("empty left out") << u"   "_s << std::optional<double>();
    QTest::newRow("letters left out") << u"1tr5"_s << std::optional<double>();
}

void BookingGroupDialogsTest::ratesReadAsMoney()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<double>, sent);
    BookingGroupPricingDialog dialog(priceAnswer(R"({"4": 1000000})"), true);
    dialog.show();
    auto *suite = dialog.findChild<QLineEdit *>(u"rate_5"_s);
    // The Suite has no loaded rate, so its field starts empty and the keys typed here are its
    // whole text.
    QTest::keyClicks(suite, typed);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::mouseClick(dialog.findChild<QAbstractButton *>(u"pricingSave"_s), Qt::LeftButton);
    // Saving closes the dialog in all rows, also where the typed text cannot be read.
    QCOMPARE(accepted.size(), 1);
    QMap<qint64, double> expected{{4, 1000000.0}};
    if (sent)
        expected.insert(5, *sent);
    QCOMPARE(dialog.rates(), expected);
}

// The Deluxe price is loaded and left alone while the Suite is edited, so a save must return the
// loaded number and not a second reading of the text on screen.
void BookingGroupDialogsTest::untouchedPricesAreSentAsLoaded_data()
{
    QTest::addColumn<QByteArray>("rates");
    QTest::addColumn<double>("deluxe");
    QTest::newRow("fraction") << QByteArray(R"({"4": 99.50})") << 99.5;
    QTest::newRow("thousands-like text") << QByteArray(R"({"4": "1000.500"})") << 1000.5;
    QTest::newRow("whole") << QByteArray(R"({"4": 1500000})") << 1500000.0;
    // The field shows this as 12.1250, and the saved value has to be 12.125 again.
    QTest::newRow("three fraction digits") << QByteArray(R"({"4": 12.125})") << 12.125;
    // Unlike unreadable text that was typed, an unreadable price that was loaded is sent, as 0.
    QTest::newRow("unreadable text") << QByteArray(R"({"4": "abc"})") << 0.0;
}

void BookingGroupDialogsTest::untouchedPricesAreSentAsLoaded()
{
    QFETCH(QByteArray, rates);
    QFETCH(double, deluxe);
    BookingGroupPricingDialog dialog(priceAnswer(rates.constData()), true);
    dialog.show();
    QTest::keyClicks(dialog.findChild<QLineEdit *>(u"rate_5"_s), u"2500000"_s);
    QTest::mouseClick(dialog.findChild<QAbstractButton *>(u"pricingSave"_s), Qt::LeftButton);
    // The doubles are compared exactly, which works because these values have an exact binary
    // form. The outer parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    QCOMPARE(dialog.rates(), (QMap<qint64, double>{{4, deluxe}, {5, 2500000.0}}));
}

// With false as the second argument the fields cannot be edited, including the one without a rate,
// and the remaining button reads as closing instead of cancelling.
void BookingGroupDialogsTest::readOnlyPriceTable()
{
    BookingGroupPricingDialog dialog(priceAnswer(R"({"4": 1000000})"), false);
    dialog.show();
    QVERIFY(!dialog.findChild<QAbstractButton *>(u"pricingSave"_s));
    for (const QString &name : {u"rate_4"_s, u"rate_5"_s})
        QVERIFY(dialog.findChild<QLineEdit *>(name)->isReadOnly());
    QCOMPARE(dialog.findChild<QAbstractButton *>(u"pricingCancel"_s)->text(), u"Đóng"_s);
}

// The test class is declared in a .cpp file, so the moc output has to be included below it for the
// slots to be found.
QTEST_MAIN(BookingGroupDialogsTest)
#include "booking_group_dialogs_test.moc"
