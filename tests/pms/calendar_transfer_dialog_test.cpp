// The room transfer dialog: its two groups, the search, and what may be chosen.

#include "core/base/json_utils.h"
#include "modules/pms/calendar/calendar_transfer_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The two flags are set independently, so a free room of another type and a taken room of the same
// type can both be made.
json::object room(qint64 id, const char *number, bool available, bool sameType)
{
    return json::object{{"id", id},
                        {"room_number", number},
                        {"room_type_name", "Deluxe"},
                        {"available", available},
                        {"same_type", sameType}};
}

const json::object booking{{"id", 501}, {"guest_name", "Trần Thị B"}, {"room_type", "Deluxe"}};

QWidget *line(QWidget *dialog, const QString &number)
{
    return dialog->findChild<QWidget *>(u"transferRoom_"_s + number);
}

// Group captions are recognised by the " (" before their count, so other label texts used here
// must not contain it. Hidden labels are skipped, as a filtered group may leave one behind.
QStringList captions(QWidget *dialog)
{
    QStringList out;
    for (auto *label : dialog->findChildren<QLabel *>())
        if (label->text().contains(u" ("_s) && label->isVisibleTo(dialog))
            out << label->text();
    return out;
}

} // namespace

class CalendarTransferDialogTest : public QObject {
    Q_OBJECT

private slots:
    void groupsSearchAndChoice()
    {
        // Grouping goes by availability, not by type: 201 and 301 are free although 301 is of
        // another type, which gives 2 free and 1 taken.
        CalendarTransferDialog dialog(booking,
                                      {room(21, "201", true, true), room(22, "202", false, true),
                                       room(31, "301", true, false)});
        dialog.show();
        QCOMPARE(dialog.windowTitle(), u"Chuyển phòng — Trần Thị B"_s);
        QCOMPARE(captions(&dialog), (QStringList{u"Còn trống (2)"_s, u"Đã có khách (1)"_s}));
        auto *ok = dialog.findChild<QPushButton *>(u"transferOk"_s);
        QVERIFY(!ok->isEnabled());

        QTest::mouseClick(line(&dialog, u"202"_s), Qt::LeftButton);
        QVERIFY(!ok->isEnabled()); // occupied rooms cannot be chosen

        QTest::mouseClick(line(&dialog, u"301"_s), Qt::LeftButton);
        QVERIFY(ok->isEnabled());

        auto *search = dialog.findChild<QLineEdit *>(u"transferSearch"_s);
        // "20" matches 201 and 202 but not 301, so each group keeps one room and the chosen room
        // drops out of the list.
        QTest::keyClicks(search, u"20"_s);
        QTRY_COMPARE(captions(&dialog), (QStringList{u"Còn trống (1)"_s, u"Đã có khách (1)"_s}));
        search->setText(u"999"_s);
        QTRY_VERIFY(dialog.findChild<QLabel *>(u"transferEmpty"_s));
        QVERIFY(ok->isEnabled()); // the hidden choice stays

        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.selected());
        // Id 31 is room 301, chosen before the search hid it.
        QCOMPARE(asInt(member(*dialog.selected(), "id")), std::optional<qint64>(31));
    }

    void everyRoomTaken()
    {
        // With no free room the list of captions has a single entry: the group for free rooms
        // shows no caption at all, not one with a zero.
        CalendarTransferDialog dialog(
            booking, {room(22, "202", false, true), room(23, "203", false, false)});
        dialog.show();
        QCOMPARE(captions(&dialog), QStringList{u"Đã có khách (2)"_s});
        QTest::mouseClick(line(&dialog, u"203"_s), Qt::LeftButton);
        QVERIFY(!dialog.findChild<QPushButton *>(u"transferOk"_s)->isEnabled());
    }
};

QTEST_MAIN(CalendarTransferDialogTest)
#include "calendar_transfer_dialog_test.moc"
