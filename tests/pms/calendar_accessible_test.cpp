// The room calendar as a screen reader reads it: rooms and bars as the grid's children, the
// keyboard's cell as its focused child, and no child outliving the rows it was made from.

#include "calendar_test_desk.h"
#include "core/base/json_utils.h"
#include "modules/pms/calendar/calendar_geometry.h"
#include "modules/pms/pms_ui.h"
#include "support/test_server.h"

#include <QAccessible>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using namespace calendartest;

// The shared answer with one more booking that has no room yet.
json::object withUnassigned()
{
    json::object answer = calendar(40);
    json::object waiting = booking();
    waiting["id"] = 502;
    waiting["guest_name"] = "Lê Văn C";
    waiting["booking_status"] = "Confirmation Pending";
    waiting["checkin"] = "2026-12-14";
    waiting["checkout"] = "2026-12-15";
    waiting["col_start"] = 0;
    waiting["col_span"] = 1;
    answer["bookings_by_room"].as_object()["0"] = json::array{waiting};
    return answer;
}

QAccessibleInterface *gridOf(CalendarPage *page)
{
    return QAccessible::queryAccessibleInterface(page->grid());
}

QString nameOf(QAccessibleInterface *iface)
{
    return iface ? iface->text(QAccessible::Name) : u"<none>"_s;
}

QStringList childNames(QAccessibleInterface *grid)
{
    QStringList names;
    for (int i = 0; i < grid->childCount(); ++i)
        names << nameOf(grid->child(i));
    return names;
}

QString stay(const char *in, const char *out, const char *status)
{
    return fmtDate(QDate::fromString(QString::fromLatin1(in), Qt::ISODate)) + u" → "_s +
           fmtDate(QDate::fromString(QString::fromLatin1(out), Qt::ISODate)) + u", "_s +
           statusLabel(QString::fromLatin1(status));
}

// Where the grid paints a local rectangle, on the screen.
QRect onScreen(QWidget *grid, const QRectF &local)
{
    const QRect r = local.toAlignedRect();
    return QRect(grid->mapToGlobal(r.topLeft()), r.size());
}

} // namespace

class CalendarAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    // Room by room: the room's label, then its bars; the unassigned bookings last.
    void roomsAndBarsAreChildren()
    {
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(withUnassigned()));
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        CalendarGrid *grid = page->grid();
        QAccessibleInterface *iface = gridOf(page.get());
        QVERIFY(iface);
        QCOMPARE(nameOf(iface), u"Lịch phòng"_s);

        QCOMPARE(childNames(iface),
                 (QStringList{u"101 – Deluxe, Sạch"_s,
                              u"Trần Thị B, Phòng 101, "_s +
                                  stay("2026-12-16", "2026-12-18", "Confirmed"),
                              u"102 – Deluxe, Sạch"_s, u"103 – Standard, Sạch"_s, u"104, Sạch"_s,
                              u"Lê Văn C, Chưa gán phòng (1), "_s +
                                  stay("2026-12-14", "2026-12-15", "Confirmation Pending")}));
        QAccessibleInterface *room = iface->child(0);
        QAccessibleInterface *bar = iface->child(1);
        QCOMPARE(room->role(), QAccessible::RowHeader);
        QCOMPARE(bar->role(), QAccessible::Cell);
        QCOMPARE(iface->child(5)->role(), QAccessible::Cell);
        QCOMPARE(bar->parent(), iface);
        QCOMPARE(iface->indexOfChild(bar), 1);
        QCOMPARE(iface->indexOfChild(iface->child(4)), 4);
        QVERIFY(!iface->child(-1));
        QVERIFY(!iface->child(iface->childCount()));

        // Each sits where it is painted, and the grid finds it there.
        const int top = grid->roomRowTop(11);
        QCOMPARE(room->rect(), onScreen(grid, QRectF(0, top, kCalendarLabelWidth, 34)));
        QCOMPARE(bar->rect(), onScreen(grid, calendarBarRect(booking(), 30, grid->dayWidth())
                                                 .translated(kCalendarLabelWidth, top)));
        QCOMPARE(iface->childAt(bar->rect().center().x(), bar->rect().center().y()), bar);
        QCOMPARE(iface->childAt(room->rect().center().x(), room->rect().center().y()), room);
        const QPoint emptyDay =
            grid->mapToGlobal(QPoint(int(kCalendarLabelWidth + grid->dayWidth() * 10), top + 17));
        QVERIFY(!iface->childAt(emptyDay.x(), emptyDay.y()));
        QVERIFY(!bar->state().invalid);
        QVERIFY(!bar->state().offscreen);
        QVERIFY(bar->state().focusable);
    }

    // The keyboard's cell is the focused child: the bar under it, or the empty day itself.
    void focusFollowsTheCursor()
    {
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40)));
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        CalendarGrid *grid = page->grid();
        QAccessibleInterface *iface = gridOf(page.get());
        QVERIFY(!iface->focusChild());
        QVERIFY(focusGrid(page.get()));

        for (int i = 0; i < 35; ++i)
            QTest::keyClick(grid, Qt::Key_Left); // to the room's own cell, wherever it began
        QAccessibleInterface *own = iface->focusChild();
        QVERIFY(own);
        QCOMPARE(own->role(), QAccessible::RowHeader);
        QCOMPARE(iface->indexOfChild(own), 0);
        QVERIFY(own->state().focused);
        QCOMPARE(iface->childCount(), 5);          // no empty cell while the cursor is on the room
        QTest::keyClick(grid, Qt::Key_Right);      // the first day
        const int rooms = iface->childCount() - 1; // four rooms and one bar, then the cell
        QCOMPARE(rooms, 5);
        QAccessibleInterface *cell = iface->focusChild();
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(nameOf(cell), u"101, "_s + fmtDate(today));
        QCOMPARE(iface->indexOfChild(cell), rooms);
        QVERIFY(cell->state().focused);

        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);
        QAccessibleInterface *bar = iface->focusChild();
        QCOMPARE(bar, iface->child(1));
        QVERIFY(bar->state().focused);
        QCOMPARE(iface->childCount(), rooms); // no empty cell to stand for

        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Down);
        cell = iface->focusChild();
        QCOMPARE(nameOf(cell), u"102, "_s + fmtDate(today.addDays(4)));
        QCOMPARE(iface->child(rooms), cell);
        QVERIFY(!bar->state().focused);
        QCOMPARE(cell->rect(), onScreen(grid, QRectF(kCalendarLabelWidth + 4 * grid->dayWidth(),
                                                     grid->roomRowTop(12), grid->dayWidth(), 34)));

        page->findChild<QPushButton *>(u"calendarView"_s)->setFocus();
        QTRY_VERIFY(!grid->hasFocus());
        QVERIFY(!iface->focusChild());
        QCOMPARE(iface->childCount(), rooms);
    }

    void rebuildRetiresOldChildren_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::newRow("bars") << false;
        QTest::newRow("the keyboard's empty cell") << true;
    }

    // A reload builds new rows: children asked for before answer as invalid (never with the
    // rows they were made from), are let go, and the grid hands out children of the new rows.
    void rebuildRetiresOldChildren()
    {
        QFETCH(bool, focused);
        json::object moved = booking();
        moved["guest_name"] = "Phạm D";
        moved["col_start"] = 0; // now under the keyboard's cell
        json::object fewer = calendar(40, moved);
        fewer["floors"].as_array()[0].as_object()["rooms"].as_array().resize(2);
        TestServer server;
        server.on("GET", calendarPath, Reply::ok(calendar(40)));
        server.on("GET", calendarPath, Reply::ok(fewer));
        Desk desk(server);
        auto page = desk.open();
        QTRY_VERIFY(gridShown(page.get()));
        CalendarGrid *grid = page->grid();
        QAccessibleInterface *iface = gridOf(page.get());
        if (focused)
            QVERIFY(focusGrid(page.get()));
        QAccessibleInterface *old = focused ? iface->focusChild() : iface->child(4);
        QVERIFY(old && old->isValid());
        const QAccessible::Id oldId = QAccessible::uniqueId(old);

        desk.tick.advance(); // a feed event reloads the page
        QTRY_COMPARE(grid->roomRowTop(13), -1);
        old = QAccessible::accessibleInterface(oldId);
        QVERIFY(!old || !old->isValid());
        QVERIFY(!old || nameOf(old).isEmpty());
        QVERIFY(!old || old->rect().isNull());

        QCOMPARE(childNames(iface), (QStringList{u"101 – Deluxe, Sạch"_s,
                                                 u"Phạm D, Phòng 101, "_s +
                                                     stay("2026-12-16", "2026-12-18", "Confirmed"),
                                                 u"102 – Deluxe, Sạch"_s}));
        QVERIFY(!QAccessible::accessibleInterface(oldId));
        QVERIFY(!iface->child(3));
        QVERIFY(!iface->child(4));
        if (focused)
            QCOMPARE(iface->focusChild(), iface->child(1));
    }
};

QTEST_MAIN(CalendarAccessibleTest)
#include "calendar_accessible_test.moc"
