/*
 * Opens the time dialog from a detached coroutine, checks what it shows, types an hour, presses a
 * button and compares the time that the coroutine stored.
 */
#include "core/base/async.h"
#include "core/kit/time_picker.h"
#include "support/widget_driver.h"

#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// `picked` is empty both before the answer and after a cancel, so `done` tells the two apart.
struct TimeOutcome {
    bool done = false;
    std::optional<QTime> picked;
};

// Holds the outcome by shared pointer, so the place it writes to lives as long as the coroutine
// does. `done` is set last, when `picked` already has its value.
QCoro::Task<> keepTime(QCoro::Task<std::optional<QTime>> task, std::shared_ptr<TimeOutcome> out)
{
    out->picked = co_await std::move(task);
    out->done = true;
}

} // namespace

class TimePickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void picks_data();
    void picks();
};

// The cancelled row types an hour as well, to show that an edit is dropped and not handed back.
void TimePickerTest::picks_data()
{
    QTest::addColumn<QTime>("initial");
    QTest::addColumn<int>("shownHour");
    QTest::addColumn<int>("shownMinute");
    QTest::addColumn<QString>("keys"); // typed into the hour field, then the button pressed
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picked"); // empty: nothing picked

    QTest::newRow("unchanged") << QTime(9, 30) << 9 << 30 << QString() << u"timePickerOk"_s
                               << u"09:30"_s;
    QTest::newRow("hour typed") << QTime(9, 30) << 9 << 30 << u"14"_s << u"timePickerOk"_s
                                << u"14:30"_s;
    QTest::newRow("cancelled") << QTime(9, 30) << 9 << 30 << u"14"_s << u"timePickerCancel"_s
                               << QString();
    QTest::newRow("no initial time opens at midnight")
        << QTime() << 0 << 0 << QString() << u"timePickerOk"_s << u"00:00"_s;
}

void TimePickerTest::picks()
{
    QFETCH(QTime, initial);
    QFETCH(int, shownHour);
    QFETCH(int, shownMinute);
    QFETCH(QString, keys);
    QFETCH(QString, button);
    QFETCH(QString, picked);
    QWidget window;
    window.show();
    auto out = std::make_shared<TimeOutcome>();
    runDetached(keepTime(pickTime(&window, initial), out));
    QDialog *dialog = nullptr;
    // The dialog is looked up again on each try, since it may not exist yet when the detached task
    // returns.
    QTRY_VERIFY((dialog = window.findChild<QDialog *>(u"timePicker"_s)) && dialog->isVisible());
    auto *hour = dialog->findChild<QSpinBox *>(u"timePickerHour"_s);
    QCOMPARE(hour->value(), shownHour);
    QCOMPARE(dialog->findChild<QSpinBox *>(u"timePickerMinute"_s)->value(), shownMinute);
    QVERIFY(!hour->accessibleName().isEmpty());
    QCOMPARE(dialog->findChild<QPushButton *>(u"timePickerOk"_s)->text(), u"Đồng ý"_s);
    QCOMPARE(dialog->findChild<QPushButton *>(u"timePickerCancel"_s)->text(), u"Hủy"_s);
    if (!keys.isEmpty()) {
        // Selects the shown hour so that the typed digits replace it: 9 becomes 14.
        hour->selectAll();
        QTest::keyClicks(hour, keys);
    }
    pressButton(dialog->findChild<QPushButton *>(button), button);
    QTRY_VERIFY(out->done);
    // A cancel leaves no time, which is turned into the empty string the table uses.
    QCOMPARE(out->picked ? out->picked->toString(u"HH:mm"_s) : QString(), picked);
}

QTEST_MAIN(TimePickerTest)
#include "time_picker_test.moc"
