// The room calendar against the test server: stale range answers, dragging bars to other rooms
// and days, and the question before a move to another room type.

#include "calendar_test_desk.h"
#include "core/base/api_client.h"
#include "core/base/event_counter.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/app_theme.h"
#include "modules/pms/calendar/calendar_geometry.h"
#include "modules/pms/calendar/calendar_grid.h"
#include "modules/pms/calendar/calendar_page.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pms_ui.h"
#include "support/client_wait.h"
#include "support/drawn_caption.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

using namespace calendartest;

// Where a move of booking 501, the one booking() describes, is posted. The tests count requests to
// this path to tell whether a move was sent.
const QString movePath = u"/api/v1/pms/bookings/501/room"_s;

// Yields the monthly figure as a user would see it. A missing or hidden label gives an empty text,
// so a figure left in a hidden label does not count as shown.
QString monthly(const QWidget *page)
{
    auto *label = page->findChild<QLabel *>(u"calendarMonthly"_s);
    return label && label->isVisibleTo(page) ? label->text() : QString();
}

// A person pressing on the bar and moving the pointer by `days` day widths onto `toRoom`.
void drag(CalendarGrid *grid, double days, qint64 toRoom)
{
    // The bar's place is computed with the same geometry function the page's bars are tested
    // against, for the 30 days the page opens with.
    const double w = grid->dayWidth();
    const QRectF bar = calendarBarRect(booking(), 30, w);
    // Ten pixels inside the bar's left edge and 17 below the top of room 11's row, which is the
    // middle of a bar that starts at 3 and is 28 high.
    const QPoint start(int(kCalendarLabelWidth + bar.left() + 10), grid->roomRowTop(11) + 17);
    // The end is measured from the press point, so the 10-pixel offset cancels out and the pointer
    // travels the given day widths, rounded to a whole pixel.
    const QPoint end(start.x() + int(std::lround(days * w)), grid->roomRowTop(toRoom) + 17);
    QTest::mousePress(grid, Qt::LeftButton, {}, start);
    // Two short downward steps come before the jump, so the pointer leaves the press point
    // gradually, as a hand would. They change no x, so they add nothing to the days moved.
    QTest::mouseMove(grid, start + QPoint(0, 4));
    QTest::mouseMove(grid, start + QPoint(0, 12));
    QTest::mouseMove(grid, end);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, end);
}

// Right-clicks the bar of booking 501 and yields the menu that opens; null when none opens.
// The one-cell table of a rich text whose cell reads ` label ` (the status chip); null when none.
const QTextTable *statusChipIn(QTextFrame *frame, const QString &label)
{
    // Searches depth first, because a chip can sit in a table nested within the tooltip's layout
    // tables.
    for (QTextFrame *child : frame->childFrames()) {
        // Layout tables have the same type as the chip, so the one-cell shape is tested first and
        // the cell's text decides.
        if (const auto *table = qobject_cast<const QTextTable *>(child);
            table && table->rows() == 1 && table->columns() == 1) {
            // Selects from the start of the cell to the end of its first block. Trimming then
            // removes the padding spaces around the label before the comparison.
            QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
            cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            if (cell.selectedText().trimmed() == label)
                return table;
        }
        if (const QTextTable *inner = statusChipIn(child, label))
            return inner;
    }
    return nullptr;
}

// Right-clicks the same point of the bar where drag() presses and waits for a visible menu,
// yielding null when the wait runs out. The caller closes the menu if it wants to open another.
QMenu *openBarMenu(CalendarGrid *grid)
{
    const QRectF bar = calendarBarRect(booking(), 30, grid->dayWidth());
    QTest::mouseClick(
        grid, Qt::RightButton, {},
        QPoint(int(kCalendarLabelWidth + bar.left() + 10), grid->roomRowTop(11) + 17));
    QMenu *menu = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        // Looks through the whole list instead of taking the first match, since a menu closed
        // earlier may still exist as a hidden child of the window.
        for (QMenu *m : grid->window()->findChildren<QMenu *>(u"calendarBarMenu"_s))
            if (m->isVisible())
                menu = m;
        return menu != nullptr;
    });
    return opened ? menu : nullptr;
}

// Finds an entry by its data value, such as "checkin", so the tests do not depend on the caption.
// Yields null when no entry carries the value.
QAction *menuEntry(QMenu *menu, const QString &value)
{
    for (QAction *a : menu->actions())
        if (a->data().toString() == value)
            return a;
    return nullptr;
}

// Yields the confirmation that currently blocks the application, or null when there is none or the
// active modal window is of another kind. The tests poll it, so call it again after each step
// instead of keeping the pointer.
ConfirmDialog *question()
{
    auto *dialog = qobject_cast<ConfirmDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

// Drives the real page against a local test server. Each test first registers its answers, then
// lets a Desk open the page, acts on the grid or its buttons, and checks both what is shown and
// which requests arrived. Answers for one path are used in the order registered, and the last one
// serves later requests too. A held answer waits for release(), which lets a test look at the page
// while a request is still running. Network results arrive through the event loop, so the checks
// on them poll with the QTRY macros.
class CalendarPageTest : public QObject {
    Q_OBJECT

private slots:
    // The answer for the earlier range arrives last; the page keeps the newer one.
    void staleRangeAnswerIsDropped()
    {
        TestServer server;
        // The first request gets this held answer and the second the immediate one, so the replies
        // arrive in the opposite order to the requests.
        server.on("GET", calendarPath, Reply::ok(calendar(11)).held());
        server.on("GET", calendarPath, Reply::ok(calendar(22)));
        Desk desk(server);
        auto page = desk.open();
        // The first request must have reached the server before the click. Otherwise the second
        // could take the held answer and the order would not be reversed.
        QTRY_COMPARE(server.heldAnswers(), 1);
        QTest::mouseClick(page->findChild<QPushButton *>(u"calendarNext"_s), Qt::LeftButton);
        QTRY_COMPARE(monthly(page.get()), u"22.0%"_s);
        const auto requests = server.requestsTo("GET", calendarPath);
        // The new range starts on 13 January and ends on 11 February, 30 days counting both, so
        // one step keeps the length of the range.
        QCOMPARE(requests[1].queryValue(u"date_from"_s), u"2027-01-13"_s);
        QCOMPARE(requests[1].queryValue(u"date_to"_s), u"2027-02-11"_s);
        // The first answer comes last.
        server.release();
        // Waits until no request is outstanding. Checking the figure straight after release()
        // would pass before the late answer had reached the page.
        QTRY_VERIFY(noAnswerOut(desk.api));
        QCOMPARE(monthly(page.get()), u"22.0%"_s);
        QCOMPARE(page->from(), QDate(2027, 1, 13));
    }

    // A failed load's message goes as soon as the next load starts, not when it answers.
    void oldErrorLeavesWhileNextLoadRuns()
    {
        TestServer server;
        server.on("GET", calendarPath, Reply::fail(u"Lịch tạm thời không có"_s, 500));
        // Held so that the state between the start of the load and its answer lasts long enough to
        // be checked.
        server.on("GET", calendarPath, Reply::ok(calendar(22)).held());
        Desk desk(server);
        auto page = desk.open();
        auto *error = page->findChild<QLabel *>(u"calendarError"_s);
        QVERIFY(error);
        QTRY_VERIFY(error->isVisibleTo(page.get()));
        QCOMPARE(error->text(), u"Lịch tạm thời không có"_s);
        QTest::mouseClick(page->findChild<QPushButton *>(u"calendarNext"_s), Qt::LeftButton);
        // Once the server holds an answer, the second load is known to have started, and the
        // message must already be gone.
        QTRY_COMPARE(server.heldAnswers(), 1);
        QVERIFY(!error->isVisibleTo(page.get()));
        server.release();
        QTRY_COMPARE(monthly(page.get()), u"22.0%"_s);
        QVERIFY(!error->isVisibleTo(page.get()));
    }

    // The booking's check-in is 16 December, and each expected date is that day plus the rounded
    // distance: 1.4 gives 1 and the 17th, 1.5 gives 2 and the 18th, -1.5 gives -2 and the 14th.
    // Rooms 11 and 12 share a type, and room 14 has none.
    void dragMovesRoomAndDays_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<qint64>("toRoom");
        QTest::addColumn<QString>("checkin"); // empty: none sent
        QTest::addColumn<bool>("byKeys");     // Ctrl with an arrow on the stay, a day per press
        QTest::newRow("1.4 days in the same row") << 1.4 << qint64(11) << u"2026-12-17"_s << false;
        QTest::newRow("1.5 days round up") << 1.5 << qint64(11) << u"2026-12-18"_s << false;
        QTest::newRow("back 1.5 days, away from zero")
            << -1.5 << qint64(11) << u"2026-12-14"_s << false;
        QTest::newRow("other row, same type, same days") << 0.0 << qint64(12) << QString() << false;
        QTest::newRow("other row and a day later") << 1.0 << qint64(12) << u"2026-12-17"_s << false;
        QTest::newRow("room without a type: no question")
            << 0.0 << qint64(14) << QString() << false;
        QTest::newRow("Ctrl+Right: a day later") << 1.0 << qint64(11) << u"2026-12-17"_s << true;
        QTest::newRow("Ctrl+Left: a day earlier") << -1.0 << qint64(11) << u"2026-12-15"_s << true;
    }
    void dragMovesRoomAndDays()
    {
        QFETCH(double, days);
        QFETCH(qint64, toRoom);
        QFETCH(QString, checkin);
        QFETCH(bool, byKeys);
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40)));
        server.on("POST", movePath, Reply::ok());
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        // Ties the grid's real column width to the tested formula and the width of the view around
        // it. drag() turns days into pixels with this width.
        QCOMPARE(page->grid()->dayWidth(),
                 calendarDayWidth(page->grid()->parentWidget()->width(), 30));

        if (byKeys) {
            CalendarGrid *grid = page->grid();
            QVERIFY(focusGrid(page.get()));
            // 35 presses are more than the 30 days plus the room's own cell, so the cursor ends at
            // column -1 wherever it began. Four steps right then lead from -1 to column 3, which
            // lies on the stay.
            for (int i = 0; i < 35; ++i)
                QTest::keyClick(grid, Qt::Key_Left);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(grid, Qt::Key_Right);
            QCOMPARE(grid->cursorCell(), std::optional(std::pair<qint64, int>(11, 3)));
            // With Ctrl the arrow moves the stay under the cursor instead of the cursor alone, and
            // one press is one day.
            QTest::keyClick(grid, days > 0 ? Qt::Key_Right : Qt::Key_Left, Qt::ControlModifier);
            QCOMPARE(grid->cursorCell()->second, days > 0 ? 4 : 2); // the cursor goes along
        } else {
            drag(page->grid(), days, toRoom);
        }
        QTRY_COMPARE(server.requestsTo("POST", movePath).size(), 1);
        const auto body = server.requestsTo("POST", movePath).first().json;
        // The body must be present and an object before the reads below dereference it.
        QVERIFY(body && body->is_object());
        // The target room is sent even if it has not changed, while the check-in goes along only
        // when the day changes.
        QCOMPARE(asInt(member(*body, "room_id")), std::optional<qint64>(toRoom));
        QCOMPARE(member(*body, "checkin").is_null(), checkin.isEmpty());
        if (!checkin.isEmpty())
            QCOMPARE(asStr(member(*body, "checkin")), checkin);
        // The label that follows a drag has to be gone once the move was sent, and the keyboard
        // path must not leave one either.
        QVERIFY(!page->findChild<QLabel *>(u"calendarDragLabel"_s));
        QTRY_COMPARE(server.requestsTo("GET", calendarPath).size(), 2); // reloaded
    }

    // 0.4 of a day rounds to 0, and the bar is dropped on its own room, so there is nothing to
    // change and no request to make.
    void smallDragSendsNothing()
    {
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40)));
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        drag(page->grid(), 0.4, 11);
        // Even a drag without effect must end: the grid may not go on holding a booking as the one
        // being dragged.
        QVERIFY(!page->grid()->dragId());
        // A full round trip to the server on another range. A move sent by mistake would have had
        // time to arrive, so the empty list below means that none was sent.
        awaitTask(desk.repo.calendar(u"2026-01-01"_s, u"2026-01-02"_s));
        QVERIFY(server.requestsTo("POST", movePath).isEmpty());
    }

    // Room 13 has another type than the booking's room, which is what brings up the question. Both
    // answers run through the same steps, since the drag alone must not write.
    void otherRoomTypeAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("declined") << false;
        QTest::newRow("accepted") << true;
    }
    void otherRoomTypeAsksFirst()
    {
        QFETCH(bool, yes);
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40)));
        server.on("POST", movePath, Reply::ok());
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        // No day shift, so an accepted move should carry the new room but no check-in.
        drag(page->grid(), 0, 13);
        QTRY_VERIFY(question());
        const auto labels = question()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) {
            return l->text() == u"Phòng đích khác loại phòng. Tiếp tục?"_s;
        }));
        // The dialog is asked for anew and its buttons are found by object name, so the click does
        // not depend on the captions.
        QTest::mouseClick(
            question()->findChild<QPushButton *>(yes ? u"confirmYes"_s : u"confirmNo"_s),
            Qt::LeftButton);
        QTRY_VERIFY(!question());
        // Yes can be waited for, as a request must come. No has nothing to wait for, so a round
        // trip gives a wrongly sent move the time to show up.
        if (yes)
            QTRY_COMPARE(server.requestsTo("POST", movePath).size(), 1);
        else
            awaitTask(desk.repo.calendar(u"2026-01-01"_s, u"2026-01-02"_s));
        const auto posts = server.requestsTo("POST", movePath);
        QCOMPARE(posts.size(), yes ? 1 : 0);
        if (yes) {
            QCOMPARE(asInt(member(*posts.first().json, "room_id")), std::optional<qint64>(13));
            QVERIFY(member(*posts.first().json, "checkin").is_null());
        }
    }

    // The "Xem" checks: an end before the start first, then at most 92 days.
    void rangeLimits_data()
    {
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("notice"); // empty: the range loads
        QTest::newRow("92 days load") << today.addDays(91) << QString();
        QTest::newRow("93 days do not") << today.addDays(92) << u"Chọn tối đa 92 ngày."_s;
        QTest::newRow("end before start")
            << today.addDays(-1) << u"Ngày kết thúc phải sau ngày bắt đầu."_s;
    }
    void rangeLimits()
    {
        QFETCH(QDate, to);
        QFETCH(QString, notice);
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40)));
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        QTest::mouseClick(page->findChild<QPushButton *>(u"calendarTo"_s), Qt::LeftButton);
        QDialog *picker = nullptr;
        // The dialog appears after the click is handled, so the search repeats. The assignment
        // inside the condition keeps the pointer for the lines below, and the null check comes
        // before isVisible().
        QTRY_VERIFY((picker = page->findChild<QDialog *>(u"datePicker"_s)) && picker->isVisible());
        // Sets the day directly in the calendar and accepts the dialog, which avoids clicking on
        // cells whose places depend on the style and the month.
        picker->findChild<QCalendarWidget *>()->setSelectedDate(to);
        picker->accept();
        QTRY_COMPARE(page->to(), to);
        QCOMPARE(server.requestsTo("GET", calendarPath).size(), 1); // nothing loads before "Xem"
        QTest::mouseClick(page->findChild<QPushButton *>(u"calendarView"_s), Qt::LeftButton);
        if (notice.isEmpty()) {
            // The second request is the one "Xem" caused, and its end date must be the picked day,
            // not the one the page opened with.
            QTRY_COMPARE(server.requestsTo("GET", calendarPath).size(), 2);
            QCOMPARE(server.requestsTo("GET", calendarPath)[1].queryValue(u"date_to"_s),
                     to.toString(Qt::ISODate));
            QTRY_VERIFY(gridShown(page.get()));
            // The rest covers the refused ranges, where a notice appears and nothing loads.
            return;
        }
        QTRY_VERIFY(currentSnack());
        QCOMPARE(currentSnack()->findChild<QLabel *>(u"snackText"_s)->text(), notice);
        // The error property marks the notice as a refusal, as distinct from a plain message such
        // as the one after a successful change.
        QVERIFY(currentSnack()->property("error").toBool());
        // This request goes to the calendar path as well, so it counts in the next line: one for
        // opening the page and one for this, none for the refused range.
        awaitTask(desk.repo.calendar(u"2026-01-01"_s, u"2026-01-02"_s));
        QCOMPARE(server.requestsTo("GET", calendarPath).size(), 2); // only the one above
    }

    // The bar's menu: check-in asks "Check-in booking <guest>?" first, then changes the status
    // and reloads. The guest's "&" shows as sent, in the menu and in the question.
    void menuCheckIn()
    {
        // An ampersand in a Qt menu or label text can mark a shortcut letter and vanish when
        // drawn, so the guest's name must be escaped on its way there.
        json::object withAmpersand = booking();
        withAmpersand["guest_name"] = "Trần & Co";
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40, withAmpersand)));
        server.on("POST", u"/api/v1/pms/bookings/501/status"_s, Reply::ok(json::object{}));
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        QMenu *menu = openBarMenu(page->grid());
        QVERIFY(menu);
        QStringList texts;
        // Compares captions as they are drawn, because the raw action text may contain the doubled
        // ampersand.
        for (QAction *a : menu->actions())
            texts << drawnCaption(a->text());
        QAction *checkIn = menuEntry(menu, u"checkin"_s);
        // The first entry is the guest's name as a heading. The others are the confirmed booking's
        // entries in the order the menu shows them.
        QCOMPARE(texts, (QStringList{u"Trần & Co"_s, u"Xem chi tiết"_s, u"Check-in"_s,
                                     u"Không đến"_s, u"Hủy booking"_s, u"Chuyển phòng"_s}));
        QVERIFY(checkIn);
        // Triggering the entry only asks. The request further down may go out after the question
        // is accepted.
        checkIn->trigger();
        QTRY_VERIFY(question());
        const auto labels = question()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) {
            return l->text() == u"Check-in booking Trần & Co?"_s;
        }));
        QTest::mouseClick(question()->findChild<QPushButton *>(u"confirmYes"_s), Qt::LeftButton);
        QTRY_COMPARE(server.requestsTo("POST", u"/api/v1/pms/bookings/501/status"_s).size(), 1);
        // Checking in is a status change: the booking becomes "Operational", and the value is sent
        // in English whatever the caption says.
        QCOMPARE(asStr(member(
                     *server.requestsTo("POST", u"/api/v1/pms/bookings/501/status"_s).first().json,
                     "new_status")),
                 u"Operational"_s);
        // The second calendar request is the reload, which is how the changed status reaches the
        // bar.
        QTRY_COMPARE(server.requestsTo("GET", calendarPath).size(), 2);
    }

    // A menu entry that writes runs one at a time until the reload after it: a second entry
    // picked meanwhile does nothing, and while the check-in and its reload run a menu opened
    // again offers only "view".
    void menuWriteRunsOnce()
    {
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40, booking())));
        // The reload's answer is held as well as the write's, so the test can stop in both phases:
        // the write running, then the reload running.
        server.on("GET", calendarPath, Reply::ok(calendar(40, booking())).held());
        server.on("POST", u"/api/v1/pms/bookings/501/status"_s, Reply::ok(json::object{}).held());
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        CalendarGrid *grid = page->grid();
        const auto posts = [&server] {
            return server.requestsTo("POST", u"/api/v1/pms/bookings/501/status"_s).size();
        };
        QMenu *menu = openBarMenu(grid);
        QVERIFY(menu);
        // Both entries are triggered without returning to the event loop in between, so the second
        // one arrives before the first question has been answered.
        menuEntry(menu, u"checkin"_s)->trigger();
        // The same menu's other entry right after: the check-in's question stays the only one.
        menuEntry(menu, u"noshow"_s)->trigger();
        menu->close();
        QTRY_VERIFY(question());
        const QWidgetList windows = QApplication::topLevelWidgets();
        // Counts among the top-level windows, because question() yields only the active dialog and
        // would not reveal a second one behind it.
        QCOMPARE(std::count_if(
                     windows.begin(), windows.end(),
                     [](QWidget *w) { return qobject_cast<ConfirmDialog *>(w) && w->isVisible(); }),
                 1);
        const auto labels = question()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *l) { return l->text().startsWith(u"Check-in booking"_s); }));
        QTest::mouseClick(question()->findChild<QPushButton *>(u"confirmYes"_s), Qt::LeftButton);
        // Waits until the status request is with the server. From here the write is running and
        // its answer is held back.
        QTRY_COMPARE(server.heldAnswers(), 1);
        QCOMPARE(posts(), 1);
        // The first pass looks at the menu while the write is out. The second releases that answer
        // and looks again while the reload it caused is held.
        for (const bool reloading : {false, true}) {
            if (reloading) {
                server.release();
                // Both conditions are needed: the reload has been sent, and the one held answer is
                // now the reload's, no longer the write's.
                QTRY_COMPARE(server.requestsTo("GET", calendarPath).size(), 2);
                QTRY_COMPARE(server.heldAnswers(), 1);
            }
            QMenu *again = openBarMenu(grid);
            QVERIFY(again);
            QVERIFY(menuEntry(again, u"view"_s)->isEnabled());
            for (const QString &value : {u"checkin"_s, u"noshow"_s, u"cancel"_s, u"transfer"_s})
                QVERIFY2(!menuEntry(again, value)->isEnabled(), qPrintable(value));
            // Triggers the disabled entry from code, as a click on it could not. It must not bring
            // up a question.
            menuEntry(again, u"checkin"_s)->trigger();
            again->close();
            QVERIFY(!question());
        }
        server.release();
        // The runner stays busy until the reload's answer has been handled, which happens some
        // time after the release.
        QTRY_COMPARE(page->findChild<ActionRunner *>()->busy(), false);
        // Still one status request, so the entries tried in between sent nothing later either.
        QCOMPARE(posts(), 1);
        // With the runner free the entries come back, so the block is temporary and needs no new
        // page.
        QMenu *after = openBarMenu(grid);
        QVERIFY(after);
        QVERIFY(menuEntry(after, u"checkin"_s)->isEnabled());
        after->close();
    }

    // Keyboard alone: the arrows move a cursor cell over the rooms, a screen reader hears the
    // room, the day and the booking there, Enter opens it and the menu key asks for its menu.
    void keyboardDrivesTheGrid()
    {
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40)));
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        CalendarGrid *grid = page->grid();
        // Cuts the page off from the grid's signals. Otherwise Enter would open a booking or a
        // form and the menu key a menu, which could take the focus from the keys that follow.
        QObject::disconnect(grid, nullptr, page.get(), nullptr); // only the grid's own answers
        QSignalSpy opened(grid, &CalendarGrid::bookingClicked);
        QSignalSpy empty(grid, &CalendarGrid::emptyCellClicked);
        QSignalSpy menu(grid, &CalendarGrid::menuRequested);
        QCOMPARE(grid->focusPolicy(), Qt::StrongFocus);
        QVERIFY(focusGrid(page.get()));
        // The cursor is optional, so its presence is checked before the lines below read through
        // it. Focusing the grid puts it on the first room, 11.
        QVERIFY(grid->cursorCell());
        QCOMPARE(grid->cursorCell()->first, 11);

        // More presses than there are cells to the left, so this also checks that the cursor stops
        // at column -1 and does not wrap round or go on counting.
        for (int i = 0; i < 35; ++i)
            QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->cursorCell()->second, -1); // stops at the room's own cell
        QTest::keyClick(grid, Qt::Key_Return);    // which opens nothing
        QCOMPARE(empty.size(), 0);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->cursorCell(), std::optional(std::pair<qint64, int>(11, 3)));
        // The spoken text must name the room number, the guest, the date in the page's own format
        // and the translated status. The order and the words between them are left open.
        const QString said = grid->accessibleDescription();
        for (const QString &part :
             {u"101"_s, u"Trần Thị B"_s, fmtDate(QDate(2026, 12, 16)), statusLabel(u"Confirmed"_s)})
            QVERIFY2(said.contains(part), qPrintable(said));

        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        // The signal carries the booking's JSON object, read back from the spy's first argument,
        // so the receiver needs no lookup of its own.
        QCOMPARE(asInt(member(opened.first().first().value<json::object>(), "id")).value_or(0),
                 qint64(501));
        // The menu key and Shift+F10 are two ways to ask for the same menu, hence two signals.
        QTest::keyClick(grid, Qt::Key_Menu);
        QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(menu.size(), 2);

        // Down to the next room: an empty cell offers a new booking there.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->cursorCell()->first, 12);
        // The keypad's Enter is a separate key code from Return, which was used on the stay, so
        // both must open the cell.
        QTest::keyClick(grid, Qt::Key_Enter);
        QCOMPARE(empty.size(), 1);
        // The first argument is the room's object and the second the column. The column is still
        // 3, so moving down keeps the day.
        QCOMPARE(asInt(member(empty.first().first().value<json::object>(), "id")).value_or(0),
                 qint64(12));
        QCOMPARE(empty.first().at(1).toInt(), 3);
        QTest::keyClick(grid, Qt::Key_Menu); // no bar here: no menu
        QCOMPARE(menu.size(), 2);
        // The earlier count is unchanged: Enter on the empty cell asked for a new booking and did
        // not open one.
        QCOMPARE(opened.size(), 1);
    }

    // The status legend names every colour a bar is painted in.
    void legendCoversEveryBarColour()
    {
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40)));
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        auto *legend = page->findChild<QWidget *>(u"calendarStatusLegend"_s);
        QVERIFY(legend);
        // Labels without text are left out, so the list holds just the status names.
        QStringList labels;
        for (QLabel *l : legend->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                labels << l->text();
        // The expected names go through the same statusLabel() the page can use, so a new
        // translation does not break the test. The comparison covers the order and also fails on a
        // missing or an extra status.
        QStringList expected;
        for (const char *status : {"Confirmation Pending", "Confirmed", "Operational", "Completed",
                                   "Cancelled", "No Show"})
            expected << statusLabel(QString::fromLatin1(status));
        QCOMPARE(labels, expected);
    }

    // The cancelled row stands apart: its chip has a border, and the other two must have none.
    void barTipAfterShortRest_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("bordered");
        QTest::newRow("confirmed") << u"Confirmed"_s << false;
        QTest::newRow("cancelled, a light chip with a border") << u"Cancelled"_s << true;
        QTest::newRow("no-show") << u"No Show"_s << false;
    }

    // Resting on a bar shows its card well before the toolkit's own 700 ms, with the status
    // coloured as its chip.
    void barTipAfterShortRest()
    {
        QFETCH(QString, status);
        QFETCH(bool, bordered);
        json::object bar = booking();
        bar["booking_status"] = status.toStdString();
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40, bar)));
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        CalendarGrid *grid = page->grid();
        // The plain booking() suffices for the place, since only the status differs and the
        // rectangle comes from the columns and the cut flags.
        const QRectF rect = calendarBarRect(booking(), 30, grid->dayWidth());
        const QPoint on(int(kCalendarLabelWidth + rect.left() + 10), grid->roomRowTop(11) + 17);
        // The tooltip is shared by the whole application. One left by the previous row would make
        // the wait below succeed at once with the old text.
        QToolTip::hideText();
        QTest::mouseMove(grid, QPoint(5, 5)); // from off the bar, whatever the last row left
        QTest::mouseMove(grid, on);
        QTRY_VERIFY(QToolTip::isVisible());
        const QString html = QToolTip::text();
        QVERIFY(html.contains(u"Trần Thị B"_s));
        // The status as the tooltip draws it: its chip's fill, text colour and border.
        QTextDocument drawn;
        drawn.setHtml(html);
        const QTextTable *chip = statusChipIn(drawn.rootFrame(), statusLabel(status));
        QVERIFY2(chip, qPrintable(html));
        const QTextCharFormat text = chip->cellAt(0, 0).firstCursorPosition().charFormat();
        const BadgeStyle look = statusChipStyle(status);
        // The fill belongs to the cell, the text colour to the characters in it and the border to
        // the table, so the three are read from different formats.
        QCOMPARE(chip->cellAt(0, 0).format().background().color(), look.color);
        QCOMPARE(text.foreground().color(), look.textColor);
        // The width alone tells whether a border is drawn. Its style and colour matter only when
        // there is one.
        QCOMPARE(chip->format().border() > 0, bordered);
        if (bordered) {
            QCOMPARE(chip->format().borderStyle(), QTextFrameFormat::BorderStyle_Solid);
            QCOMPARE(chip->format().borderBrush().color(), AppColor::border);
        }
        QToolTip::hideText();
    }

    void housekeepingToggle_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("a click on the indicator") << false;
        QTest::newRow("Space on the room's own cell") << true;
    }

    // The indicator, or Space on the room's own cell left of its days, flips the room's state
    // in place, without reloading the calendar, and says so; a screen reader on that cell hears
    // the new state. Space on a day or on a stay flips nothing.
    void housekeepingToggle()
    {
        QFETCH(bool, byKeyboard);
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40)));
        server.on("POST", u"/api/v1/pms/rooms/11/housekeeping"_s,
                  Reply::ok(json::object{{"cleaning_status", "dirty"}}));
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        CalendarGrid *grid = page->grid();
        // A point in the room column, left of the days, on the mark that shows whether room 11 is
        // clean.
        const QPoint indicator(15, grid->roomRowTop(11) + 17);
        // Sends the tooltip event straight to the grid, so the current text can be read at once
        // without waiting for the pointer to rest.
        const auto hoverText = [&] {
            QHelpEvent help(QEvent::ToolTip, indicator, grid->mapToGlobal(indicator));
            QApplication::sendEvent(grid, &help);
            return QToolTip::text();
        };
        QCOMPARE(hoverText(), u"Sạch"_s);
        QSignalSpy flips(grid, &CalendarGrid::cleaningClicked);
        if (byKeyboard) {
            QVERIFY(focusGrid(page.get()));
            QCOMPARE(grid->cursorCell()->first, 11);
            // Space on a day cell is tried first, and its effect would show in the spy's count
            // further down.
            QTest::keyClick(grid, Qt::Key_Space); // today
            for (int i = 0; i < 35; ++i)
                QTest::keyClick(grid, Qt::Key_Left);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(grid, Qt::Key_Right);
            QCOMPARE(grid->cursorCell(), std::optional(std::pair<qint64, int>(11, 3)));
            QTest::keyClick(grid, Qt::Key_Space); // the stay of Trần Thị B
            // Covers both earlier presses, on the day and on the stay: neither may flip the room.
            QCOMPARE(flips.size(), 0);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(grid, Qt::Key_Left);
            // Four steps left undo the four steps right and bring the cursor from column 3 back to
            // the room's own cell.
            QCOMPARE(grid->cursorCell(), std::optional(std::pair<qint64, int>(11, -1)));
            QVERIFY2(grid->accessibleDescription().endsWith(u"Sạch"_s),
                     qPrintable(grid->accessibleDescription()));
            QTest::keyClick(grid, Qt::Key_Space);
        } else {
            QTest::mouseClick(grid, Qt::LeftButton, {}, indicator);
        }
        QCOMPARE(flips.size(), 1);
        // Polls, because the state changes with the server's answer and not with the click.
        // "dirty" in that answer is shown as "Cần dọn".
        QTRY_COMPARE(hoverText(), u"Cần dọn"_s);
        QTRY_COMPARE(noticeText(), u"Phòng 101: Cần dọn"_s);
        if (byKeyboard)
            QVERIFY2(grid->accessibleDescription().endsWith(u"Cần dọn"_s),
                     qPrintable(grid->accessibleDescription()));
        QCOMPARE(server.requestsTo("POST", u"/api/v1/pms/rooms/11/housekeeping"_s).size(), 1);
        // Still the single request from opening the page, so the new state came from the write's
        // answer and not from a reload.
        QCOMPARE(server.requestsTo("GET", calendarPath).size(), 1);
    }

    // A stay dragged while another write of the page runs is not moved, and the page says so.
    void dragWhileWritingIsRefusedAloud()
    {
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40)));
        // Room 12's write is held so that the page is still saving when the drag of the booking in
        // room 11 begins.
        server.on("POST", u"/api/v1/pms/rooms/12/housekeeping"_s,
                  Reply::ok(json::object{{"cleaning_status", "dirty"}}).held());
        server.on("POST", movePath, Reply::ok());
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        CalendarGrid *grid = page->grid();
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(15, grid->roomRowTop(12) + 17));
        // The write has to be under way before the drag, or the move would find the page idle and
        // be accepted.
        QTRY_COMPARE(server.heldAnswers(), 1);
        // A move that would otherwise be sent: one day later in the same room, with no question
        // about the room type.
        drag(grid, 1.0, 11);
        QTRY_COMPARE(noticeText(), u"Đang lưu thay đổi trước, thử lại sau khi xong."_s);
        server.release();
        // The first write finishes normally and reports its own result, so the refused drag has
        // not disturbed it.
        QTRY_COMPARE(noticeText(), u"Phòng 102: Cần dọn"_s);
        // Checked after the first write ended, which shows that the refused move was dropped and
        // not kept to be sent afterwards.
        QVERIFY(server.requestsTo("POST", movePath).isEmpty());
    }

    // Scrolled to the last room and day, the date header and the room column stay at the top
    // and left of the view, drawn and answering there; the sideways bar stays on the page.
    void headerAndRoomsStayInView()
    {
        // Twenty rooms, with ids 100 to 119 and numbers 300 to 319, make the grid taller than the
        // 600-pixel page. Thirty days of at least 38 pixels need 1140, more than its width of 900,
        // so both scroll bars are needed.
        json::array rooms;
        for (int i = 0; i < 20; ++i)
            rooms.push_back(
                json::object{{"id", 100 + i}, {"room_number", std::to_string(300 + i)}});
        const json::object answer{
            {"floors", json::array{json::object{{"floor", "3"}, {"rooms", rooms}}}},
            {"occupancy_data",
             json::object{
                 {"2027-01-12", json::object{{"rate", 50}, {"occupied", 10}, {"total", 20}}}}}};
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(answer));
        server.on("POST", u"/api/v1/pms/rooms/119/housekeeping"_s,
                  Reply::ok(json::object{{"cleaning_status", "dirty"}}));
        Desk desk(server);
        auto page = desk.open({900, 600});
        // A room that is not in the grid has a negative top, so a positive one means that the
        // answer has arrived and been laid out.
        QTRY_VERIFY(page->grid()->roomRowTop(119) > 0);
        CalendarGrid *grid = page->grid();
        auto *scroll = page->findChild<QScrollArea *>(u"calendarScroll"_s);
        QScrollBar *sideways = scroll->horizontalScrollBar();
        QScrollBar *down = scroll->verticalScrollBar();
        QTRY_VERIFY(sideways->isVisible() && down->isVisible());
        QVERIFY(page->rect().contains(
            QRect(sideways->mapTo(page.get(), QPoint(0, 0)), sideways->size())));

        QVERIFY(focusGrid(page.get()));
        // Nineteen steps lead from room 100 to 119 and 29 from column 0 to 29. The view has to
        // follow the cursor, so afterwards both bars must stand at their ends.
        for (int i = 0; i < 19; ++i)
            QTest::keyClick(grid, Qt::Key_Down);
        for (int i = 0; i < 29; ++i)
            QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->cursorCell(), std::optional(std::pair<qint64, int>(119, 29)));
        QCOMPARE(sideways->value(), sideways->maximum());
        QCOMPARE(down->value(), down->maximum());

        QWidget *view = scroll->viewport();
        const QImage shown = view->grab().toImage();
        // The top left corner must show the header's background. If the header and the room column
        // scrolled away with the content, a part of the rows would be there instead.
        QCOMPARE(shown.pixelColor(5, 5).rgb(), QColor::fromRgba(0xFFF8F9FA).rgb()); // the corner
        // The indicator of the room at the bottom of the view, and the day at its right.
        QTest::mouseClick(grid, Qt::LeftButton, {},
                          grid->mapFrom(view, QPoint(15, view->height() - 17)));
        QTRY_COMPARE(server.requestsTo("POST", u"/api/v1/pms/rooms/119/housekeeping"_s).size(), 1);
        // Half a day in from the right edge is the middle of the last column. The y lies in the
        // middle of the row directly below the date header, which reports how many rooms are
        // taken.
        const QPoint lastDay =
            grid->mapFrom(view, QPoint(view->width() - int(grid->dayWidth() / 2),
                                       CalendarGrid::kHeaderHeight + CalendarGrid::kRowHeight / 2));
        QHelpEvent help(QEvent::ToolTip, lastDay, grid->mapToGlobal(lastDay));
        QApplication::sendEvent(grid, &help);
        // The text is built from the occupied and total numbers of that day, 10 and 20, and not
        // from its rate of 50.
        QCOMPARE(QToolTip::text(), u"10/20 phòng"_s);
        QToolTip::hideText();

        // Back up to the first room: it shows below the date header, not under it.
        for (int i = 0; i < 19; ++i)
            QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(grid->cursorCell()->first, 100);
        // Measured in the view, the row must start below the pinned date header and the occupancy
        // row under it. Scrolling just far enough for the row to enter the view would leave it
        // covered.
        const int top = grid->mapTo(view, QPoint(0, grid->roomRowTop(100))).y();
        QVERIFY2(top >= CalendarGrid::kHeaderHeight + CalendarGrid::kRowHeight,
                 qPrintable(QString::number(top)));
        // The row's lower edge has to be in view as well, so the whole row can be seen.
        QVERIFY(top + CalendarGrid::kRowHeight <= view->height());
    }

    // The demo's answer reads and draws: 40 rooms on 3 floors. With CALENDAR_SCREENSHOT set the
    // page is saved there as a picture.
    void demoFixtureDraws()
    {
        const QString file = FixtureStore::demoFixturesDir() + u"/GET/api/v1/pms/calendar.json"_s;
        QVERIFY(!file.isEmpty());
        TestServer server;
        server.on("GET", calendarPath, FixtureStore::replyFromFile(file));
        Desk desk(server);
        auto page = desk.open({1500, 1000}, QDate(2026, 12, 15));
        QTRY_VERIFY(page->grid()->roomRowTop(101) > 0);
        // Rooms 101 to 140 are the 40 of the fixture. A higher top for 140 than for 127 shows that
        // the rows follow one another downwards.
        QVERIFY(page->grid()->roomRowTop(140) > page->grid()->roomRowTop(127));
        // 141 does not exist, and a negative top is how the grid reports an unknown room.
        QVERIFY(page->grid()->roomRowTop(141) < 0);
        // Taller than the page: the grid scrolls inside the card, which stays within the page.
        auto *card = page->findChild<QWidget *>(u"calendarCard"_s);
        // The bar appears after the layout has settled, hence the wait before the card's size is
        // compared with the page.
        QTRY_VERIFY(
            page->findChild<QScrollArea *>(u"calendarScroll"_s)->verticalScrollBar()->isVisible());
        QVERIFY(page->rect().contains(QRect(card->mapTo(page.get(), QPoint(0, 0)), card->size())));
        // Wide enough for 38-pixel days: the grid fits the card without scrolling.
        QTRY_VERIFY(page->grid()->width() <= page->grid()->parentWidget()->width() + 1);
        // Without the variable this step is skipped, so a normal run writes no file. With it, a
        // picture that cannot be saved fails the test.
        if (const QString path = qEnvironmentVariable("CALENDAR_SCREENSHOT"); !path.isEmpty())
            QVERIFY(page->grab().save(path));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include must stay below,
// since the Q_OBJECT class is declared in this source file.
QTEST_MAIN(CalendarPageTest)
#include "calendar_page_test.moc"
