// WebTable as assistive technology sees it, and columns that never break a value.

#include "core/app_theme.h"
#include "core/i18n.h"
#include "core/web_badge.h"
#include "core/web_button.h"
#include "core/web_table.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Shown {
    explicit Shown(WebTable *table, int width)
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        layout->addStretch(1);
        window->resize(width, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

QList<WebCol> bookingColumns()
{
    return {{u"Mã"_s, 1},
            {u"Nhận phòng"_s, 1},
            {u"Trạng thái"_s, 1},
            {u"Tổng"_s, 1, Qt::AlignRight | Qt::AlignVCenter},
            {QString(), 1}};
}

WebRow bookingRow(const QString &code, const QString &checkin, QPushButton **button = nullptr)
{
    auto *open = new WebButton(u"Xem"_s, [] {});
    if (button)
        *button = open;
    return {WebCell(code), WebCell(checkin), WebCell::badge(u"Đã xác nhận"_s, Qt::darkGreen),
            WebCell::plain(u"1.500.000 ₫"_s, Qt::darkGreen), WebCell::widget(open)};
}

QAccessibleTableInterface *tableOf(WebTable *table)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(table->body());
    return iface ? iface->tableInterface() : nullptr;
}

QString name(QAccessibleInterface *iface)
{
    return iface ? iface->text(QAccessible::Name) : u"<none>"_s;
}

} // namespace

class WebTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { AppI18n::instance().setTable(u"vi"_s, {}); }

    void everyCellIsReadable()
    {
        QPushButton *view = nullptr;
        auto *table =
            new WebTable(bookingColumns(), {bookingRow(u"B-501"_s, u"16/12/2026"_s, &view),
                                            bookingRow(u"B-502"_s, u"17/12/2026"_s)});
        Shown shown(table, 1000);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(table->body());
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QAccessibleTableInterface *grid = iface->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->columnCount(), 5);

        // Painted cells: text, badge and amount.
        QCOMPARE(name(grid->cellAt(0, 0)), u"B-501"_s);
        QCOMPARE(name(grid->cellAt(1, 1)), u"17/12/2026"_s);
        QCOMPARE(name(grid->cellAt(0, 2)), u"Đã xác nhận"_s);
        QCOMPARE(name(grid->cellAt(0, 3)), u"1.500.000 ₫"_s);
        QAccessibleInterface *checkin = grid->cellAt(1, 1);
        QCOMPARE(checkin->role(), QAccessible::Cell);
        QAccessibleTableCellInterface *cell = checkin->tableCellInterface();
        QVERIFY(cell);
        QCOMPARE(cell->rowIndex(), 1);
        QCOMPARE(cell->columnIndex(), 1);
        const QList<QAccessibleInterface *> heads = cell->columnHeaderCells();
        QCOMPARE(heads.size(), 1);
        QCOMPARE(name(heads.first()), u"Nhận phòng"_s);
        QCOMPARE(heads.first()->role(), QAccessible::ColumnHeader);

        // Each cell sits where it is painted, and the table finds it there.
        const QRect bodyRect(table->body()->mapToGlobal(QPoint(0, 0)), table->body()->size());
        QVERIFY(bodyRect.contains(checkin->rect()));
        QCOMPARE(iface->childAt(checkin->rect().center().x(), checkin->rect().center().y()),
                 checkin);
        QCOMPARE(iface->indexOfChild(checkin), iface->indexOfChild(grid->cellAt(0, 0)) + 6);

        // The row's button is a child of its cell.
        QAccessibleInterface *actions = grid->cellAt(0, 4);
        QCOMPARE(actions->childCount(), 1);
        QCOMPARE(actions->child(0)->object(), view);
        QCOMPARE(actions->child(0)->role(), QAccessible::Button);
        QCOMPARE(name(actions->child(0)), u"Xem"_s);
        QCOMPARE(grid->cellAt(0, 3)->childCount(), 0);
        QVERIFY(!grid->cellAt(2, 0));
    }

    void newRowsReplaceTheCells()
    {
        auto *table = new WebTable(bookingColumns(), {bookingRow(u"B-501"_s, u"16/12/2026"_s),
                                                      bookingRow(u"B-502"_s, u"17/12/2026"_s)});
        Shown shown(table, 1000);
        QAccessibleTableInterface *grid = tableOf(table);
        QAccessibleInterface *old = grid->cellAt(1, 0);
        QCOMPARE(name(old), u"B-502"_s);
        table->setRows({bookingRow(u"B-777"_s, u"01/01/2027"_s)});
        grid = tableOf(table);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(name(grid->cellAt(0, 0)), u"B-777"_s);
        QVERIFY(!grid->cellAt(1, 0));
    }

    void valuesNeverBreak_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("eight columns at 1366") << 1366 << 8;
        QTest::newRow("eight columns at 700") << 700 << 8;
        QTest::newRow("twelve columns at 650") << 650 << 12;
    }

    // Amounts, dates and statuses stay on one line, whole; the table scrolls sideways first.
    void valuesNeverBreak()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QList<WebCol> cols;
        WebRow values;
        WebRow names;
        for (int c = 0; c < columns; ++c) {
            cols.append({u"Cột %1"_s.arg(c), 1});
            values.append(c % 3 == 0   ? WebCell(u"1.500.000.000 ₫"_s)
                          : c % 3 == 1 ? WebCell(u"2026-12-30 → 2027-01-02"_s)
                                       : WebCell::badge(u"Đã xác nhận"_s, Qt::darkGreen));
            names.append(c % 3 == 2 ? WebCell::badge(u"Mới"_s, Qt::darkGreen) : WebCell(u"An"_s));
        }
        auto *table = new WebTable(cols, {values, names});
        Shown shown(table, width);
        // One line, as tall as the row of short names and badges.
        QCOMPARE(table->rowRect(0).height(), table->rowRect(1).height());
        const QFontMetrics metrics(kitFont(14));
        const int needed = metrics.horizontalAdvance(u"2026-12-30 → 2027-01-02"_s);
        const bool sideways = table->scrollsSideways();
        QCOMPARE(sideways, table->contentWidth() > table->width());
        if (sideways)
            QCOMPARE(table->scrollArea()->horizontalScrollBar()->maximum(),
                     table->contentWidth() - table->width());
        // Every column leaves the longest value its width plus the padding.
        QVERIFY2(table->contentWidth() >= columns / 3 * (needed + 24),
                 qPrintable(QString::number(table->contentWidth())));
    }

    void wordsStillWrap()
    {
        // Prose keeps wrapping within its share: only values are kept whole.
        auto *table =
            new WebTable({{u"Ghi chú"_s, 1}, {u"Mã"_s, 5}},
                         {{WebCell(u"Khách xin phòng yên tĩnh ở tầng cao"_s), WebCell(u"B"_s)}});
        Shown shown(table, 800);
        QVERIFY(!table->scrollsSideways());
        QCOMPARE(table->contentWidth(), 800);
        QVERIFY(table->rowRect(0).height() > 2 * QFontMetrics(kitFont(14)).height());
    }
};

QTEST_MAIN(WebTableTest)
#include "web_table_test.moc"
