// Lazily made widget cells of WebTable: made when their row shows, when the keyboard or a
// screen reader reaches them, and deleted with their rows.

#include "core/base/i18n.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_table.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks that a table of 300 rows makes its button cells on demand and deletes them with their
// rows. LazyPage puts the table into a scrolling window, and the maker of each lazy cell notes its
// row number in the set made. Cases build the page, call show, which waits for row 0 to be made,
// then scroll, press Tab, query accessibility or replace the rows, and look at made again. The
// last case needs no page: it compares the size announced for a row's action buttons with the size
// they turn out to have.
constexpr int kLazyTestRows = 300;

// A page that scrolls, a line edit before and after a table of rows with two buttons each.
struct LazyPage {
    LazyPage()
    {
        window->resize(800, 600);
        auto *outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        outer->addWidget(scroll);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        before = new QLineEdit;
        before->setObjectName(u"before"_s);
        column->addWidget(before);
        // The makers capture this and write to made, so the page must stay at its address while
        // the table lives. The members with initialisers, made among them, are ready before this
        // body runs.
        table = new WebTable({{u"Tên"_s, 2}, {u"Thao tác"_s, 1}}, rows(u"R"_s));
        column->addWidget(table);
        column->addWidget(new QLineEdit);
        scroll->setWidget(content);
    }

    // The prefix tells one set of rows from the next: R0 and N0 are both row 0, but from different
    // calls. Both sets record into the same made.
    QList<WebRow> rows(const QString &prefix)
    {
        QList<WebRow> out;
        for (int r = 0; r < kLazyTestRows; ++r) {
            out.append({WebCell(prefix + QString::number(r)),
                        WebCell::lazyWidget(
                            [this, r, prefix] {
                                made.insert(r);
                                auto *w = new QWidget;
                                // This name is what cellText gives for the cell and what a screen
                                // reader reads, for example "Thao tác R290".
                                w->setAccessibleName(u"Thao tác "_s + prefix + QString::number(r));
                                auto *line = new QHBoxLayout(w);
                                line->setContentsMargins(0, 0, 0, 0);
                                for (const QString &name : {u"open"_s, u"drop"_s}) {
                                    auto *b = new QPushButton(name);
                                    // Object names join the action and the row, as in open200, so
                                    // that button can find a single button in the whole window.
                                    b->setObjectName(name + QString::number(r));
                                    line->addWidget(b);
                                }
                                return w;
                            },
                            QSize(120, 28))});
        }
        return out;
    }

    // A failed check in here returns from this helper alone; the calling case is marked as failed
    // but runs on.
    void show()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(made.contains(0));
    }

    // Looks among the widgets that exist and gives null for a row not made yet. Unlike cellWidget
    // it makes nothing, so it can be used to prove that a row is still unmade.
    QPushButton *button(const QString &name, int row) const
    {
        return window->findChild<QPushButton *>(name + QString::number(row));
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QScrollArea *scroll = nullptr;
    QLineEdit *before = nullptr;
    WebTable *table = nullptr;
    QSet<int> made;
};

} // namespace

class WebTableLazyTest : public QObject {
    Q_OBJECT

private slots:
    void init() { AppI18n::instance().setTable(u"vi"_s, {}); }

    void madeWhenTheirRowShows()
    {
        LazyPage page;
        // Only the first screen's rows are made with the rows.
        QVERIFY(!page.made.contains(100));
        // The limit is loose because the number of rows on the first screen depends on the font
        // and style; it just has to be far below 300.
        QVERIFY(page.made.size() < 60);
        page.show();
        QCoreApplication::processEvents();
        const int madeShown = int(page.made.size());
        QVERIFY(madeShown < 60);
        QVERIFY(!page.button(u"open"_s, 200));

        // Scrolled into view: the rows on screen get their widgets, laid out in their cells.
        const QRect target = page.table->rowRect(200);
        // rowRect is in the table's coordinates, while the scroll bar counts from the top of the
        // page's content, which also holds the line edit above the table. Without the mapping the
        // view would stop short of the row.
        page.scroll->verticalScrollBar()->setValue(
            page.table->mapTo(page.scroll->widget(), target.topLeft()).y());
        QTRY_VERIFY(page.made.contains(200));
        QPushButton *open = page.button(u"open"_s, 200);
        QVERIFY(open);
        // Being made and being shown can come in different turns of the event loop, so the
        // geometry is read after the button is visible.
        QTRY_VERIFY(open->isVisible());
        const QRect at(open->mapTo(page.table, QPoint(0, 0)), open->size());
        QVERIFY2(page.table->rowRect(200).contains(at), "the widget sits in its row");
        QVERIFY(page.made.size() < madeShown + 40); // only the rows that came into view
        QVERIFY(!page.made.contains(kLazyTestRows - 1));
        // The cell's widget is the container returned by the maker, which is the button's parent,
        // not the button.
        QCOMPARE(page.table->cellWidget(200, 1), open->parentWidget());

        // Asked for: made at once, and named like a widget cell.
        QVERIFY(!page.made.contains(280));
        QVERIFY(page.table->cellWidget(280, 1));
        QVERIFY(page.made.contains(280));
        QCOMPARE(page.table->cellText(290, 1), u"Thao tác R290"_s);
    }

    void reachedByTab()
    {
        LazyPage page;
        page.show();
        // Counts up from row 0 to the first row missing from made. As show has waited for row 0,
        // the result is at least 1 and the row before it has its buttons.
        const int firstUnmade = [&] {
            int r = 0;
            while (page.made.contains(r))
                ++r;
            return r;
        }();
        QVERIFY(firstUnmade < 100);

        // From before the table, Tab goes to the first row's buttons (past the table's own
        // sideways scroller).
        page.before->setFocus();
        QTRY_VERIFY(page.before->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == page.table->scrollArea())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page.button(u"open"_s, 0));

        // Past the rows already made, row after row.
        page.button(u"drop"_s, firstUnmade - 1)->setFocus(Qt::TabFocusReason);
        // Tab can move the focus just to widgets that exist, so focusing the last made row has to
        // bring the next row into being before the key is pressed.
        QTRY_VERIFY(page.button(u"open"_s, firstUnmade));
        for (int r = firstUnmade; r < firstUnmade + 3; ++r) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), page.button(u"open"_s, r));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), page.button(u"drop"_s, r));
        }
        // And back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // The loop ended on the drop button of row firstUnmade + 2, so one step back stays in that
        // row and the next step crosses into the row above.
        QCOMPARE(QApplication::focusWidget(), page.button(u"open"_s, firstUnmade + 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), page.button(u"drop"_s, firstUnmade + 1));

        // A row reached in the middle of the list finds its neighbours on both sides.
        QPushButton *middle = qobject_cast<QWidget *>(page.table->cellWidget(150, 1))
                                  ->findChild<QPushButton *>(u"open150"_s);
        // Row 150 was made by being asked for, far from the rows on screen. Giving it the focus
        // must make row 149 as well, or Backtab would jump to a much earlier button.
        middle->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(page.button(u"drop"_s, 149));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), page.button(u"drop"_s, 149));
        // Two presses from drop149: the first reaches open150, the second drop150.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page.button(u"drop"_s, 150));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page.button(u"open"_s, 151));
    }

    void reachedByAScreenReader()
    {
        LazyPage page;
        page.show();
        QVERIFY(!page.made.contains(250));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(page.table->body());
        QVERIFY(iface && iface->tableInterface());
        QAccessibleInterface *cell = iface->tableInterface()->cellAt(250, 1);
        QVERIFY(cell);
        // The lazy cell reports one child; by the time child(0) has returned it, the maker must
        // have run, which the check of made below confirms.
        QCOMPARE(cell->childCount(), 1);
        QAccessibleInterface *content = cell->child(0);
        QVERIFY(content);
        QVERIFY(page.made.contains(250));
        QCOMPARE(content->object(), page.table->cellWidget(250, 1));
        QCOMPARE(content->text(QAccessible::Name), u"Thao tác R250"_s);
        QCOMPARE(content->childCount(), 2);
        // A painted cell has no child.
        QCOMPARE(iface->tableInterface()->cellAt(260, 0)->childCount(), 0);
        // Asking about the painted cell of row 260 leaves the lazy cell of the same row unmade.
        QVERIFY(!page.made.contains(260));
    }

    void deletedWithTheirRows()
    {
        LazyPage page;
        page.show();
        // A QPointer turns null when its widget is deleted, which is how the end of the old rows
        // is seen. Row 220 is far off screen but made here because cellWidget asks for it.
        QPointer<QWidget> first = page.table->cellWidget(0, 1);
        QPointer<QWidget> far = page.table->cellWidget(220, 1);
        QVERIFY(first && far);
        // Cleared after both widgets were asked for, so that from here on made tells which makers
        // ran because of the new rows.
        page.made.clear();
        page.table->setRows(page.rows(u"N"_s));
        QTRY_VERIFY(!first && !far);
        // The old rows never made are not made now; the new ones are made as they show.
        QVERIFY(!page.made.contains(220));
        QTRY_VERIFY(page.made.contains(0));
        QCOMPARE(page.table->cellText(0, 1), u"Thao tác N0"_s);
        QCOMPARE(page.table->cellText(0, 0), u"N0"_s);
        page.table->setRows({});
        QCOMPARE(page.table->rowCount(), 0);
        // With no rows left, row 0 is out of range and gives null instead of a widget.
        QVERIFY(!page.table->cellWidget(0, 1));
    }

    // A row's action buttons made late take the room their row was laid out with; a row with
    // none has an empty cell.
    void rowActionsTakeTheRoomTheyWereGiven()
    {
        QCOMPARE(listRowActionsCell(0, [] { return QList<QWidget *>{}; }).kind,
                 WebCell::Kind::Empty);
        for (int count = 1; count <= 3; ++count) {
            const WebCell cell = listRowActionsCell(count, [count] {
                QList<QWidget *> buttons;
                for (int b = 0; b < count; ++b)
                    buttons << listRowButton(Glyph::pen, AppColor::secondary, u"Sửa"_s,
                                             u"edit"_s + QString::number(b), [] {});
                return buttons;
            });
            QVERIFY(cell.hasMaker());
            // The maker hands back a widget without a parent, so it is owned here and deleted at
            // the end of each turn.
            const std::unique_ptr<QWidget> made(cell.maker()());
            QCOMPARE(made->findChildren<QAbstractButton *>().size(), count);
            // lazySize is known before a button exists and the row is laid out with it. If the
            // finished widget wanted more, it would not fit the room kept for it.
            QCOMPARE(made->sizeHint().expandedTo(made->minimumSizeHint()), cell.lazySize());
        }
    }
};

QTEST_MAIN(WebTableLazyTest)
#include "web_table_lazy_test.moc"
