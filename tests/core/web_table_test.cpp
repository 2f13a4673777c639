// WebTable as assistive technology sees it, and columns that never break a value.

#include "core/a11y/widget_accessible.h"
#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/cell_text.h"
#include "core/kit/elided_label.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Shows WebTable in real windows and checks what assistive technology reads from it and how its
// columns share the width. Shown puts a table into a window of a chosen width and waits until it
// is exposed; after that the cases read row heights, cellFit and the accessible table. The reading
// cases compare names, roles and row keys with the texts given to the cells. The width cases mix
// prose, values, badges and widgets, then check the number of lines, the cutting of text and
// sideways scrolling.
struct Shown {
    explicit Shown(WebTable *table, int width)
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        // The stretch takes the spare height of the window, so that the table is not pulled taller
        // than its rows need.
        layout->addStretch(1);
        window->resize(width, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Adding the table to the layout makes it a child of this window, which deletes it. A pointer
    // to the table is therefore valid just as long as its Shown.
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

// Gives five cells to match bookingColumns. If button is set, it receives the row's button, which
// belongs to the cell and so must not be deleted by the caller.
WebRow bookingRow(const QString &code, const QString &checkin, QPushButton **button = nullptr)
{
    auto *open = new WebButton(u"Xem"_s, [] {});
    if (button)
        *button = open;
    return {WebCell(code), WebCell(checkin), WebCell::badge(u"Đã xác nhận"_s, Qt::darkGreen),
            WebCell::plain(u"1.500.000 ₫"_s, Qt::darkGreen), WebCell::widget(open)};
}

// Asks for the table's interface anew on each call, so that a case can fetch it again after
// setRows. Gives null if the body has no accessible interface.
QAccessibleTableInterface *tableOf(WebTable *table)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(table->body());
    return iface ? iface->tableInterface() : nullptr;
}

// A missing interface gives a readable text, so a comparison fails with a message instead of a
// crash on null.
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
        // The headings are not counted as a row: two booking rows give 2.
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
        // childAt takes screen coordinates, which is also what rect returns, so the cell's centre
        // can be passed on unchanged. The same pointer is expected back, not just an equal cell.
        QCOMPARE(iface->childAt(checkin->rect().center().x(), checkin->rect().center().y()),
                 checkin);
        // Children run row by row: with five columns, row 1 column 1 comes 1 * 5 + 1 = 6 places
        // after the first cell. Comparing the distance leaves open how many children come before
        // that cell.
        QCOMPARE(iface->indexOfChild(checkin), iface->indexOfChild(grid->cellAt(0, 0)) + 6);

        // The row's button is a child of its cell.
        QAccessibleInterface *actions = grid->cellAt(0, 4);
        QCOMPARE(actions->childCount(), 1);
        QCOMPARE(actions->child(0)->object(), view);
        QCOMPARE(actions->child(0)->role(), QAccessible::Button);
        QCOMPARE(name(actions->child(0)), u"Xem"_s);
        QCOMPARE(grid->cellAt(0, 3)->childCount(), 0);
        // Row 2 is one past the end and must give null.
        QVERIFY(!grid->cellAt(2, 0));
    }

    // A code in its own font, an icon and a name with a glyph or badge after it are painted,
    // and read as their widgets were: the icon by its name, the mark with its text. Rows whose
    // first text is shared are named by the texts after it.
    void paintedLooksAreReadAsText()
    {
        QFont mono(u"monospace"_s);
        // The hint leads to another fixed-width font where no family called monospace is
        // installed.
        mono.setStyleHint(QFont::Monospace);
        QList<WebRow> rows;
        // The makers append to this list by reference when they run, so it must outlive the table.
        // It does, because it is declared before Shown and is destroyed after it.
        QList<QPointer<QToolButton>> buttons;
        for (const QString &code : {u"TB-1"_s, u"TB-2"_s}) {
            const auto view = [&buttons] {
                auto *b = new QToolButton;
                b->setAccessibleName(u"Xem"_s);
                buttons << b;
                return b;
            };
            rows << WebRow{WebCell::icon(0xF00C, Qt::darkGreen, u"Đã duyệt"_s),
                           WebCell::inFont(code, mono),
                           WebCell(u"Gạo"_s).withGlyph(0xF071, Qt::red, u"Dưới định mức"_s),
                           WebCell(u"Muối"_s).withBadge(u"Ngừng dùng"_s, Qt::gray),
                           WebCell::lazyWidget(view, QSize(28, 28))};
        }
        auto *table = new WebTable(
            {{u"Duyệt"_s, 1}, {u"Mã"_s, 1}, {u"Tên"_s, 2}, {u"Hàng"_s, 2}, {{}, 1}}, rows);
        Shown shown(table, 1000);
        QAccessibleTableInterface *grid = tableOf(table);
        QCOMPARE(name(grid->cellAt(0, 0)), u"Đã duyệt"_s);
        QCOMPARE(name(grid->cellAt(1, 1)), u"TB-2"_s);
        QCOMPARE(name(grid->cellAt(0, 2)), u"Gạo, Dưới định mức"_s);
        QCOMPARE(name(grid->cellAt(0, 3)), u"Muối, Ngừng dùng"_s);
        for (int c = 0; c < 4; ++c) {
            // Icons, fonts and marks are painted, so these cells have no widget, and therefore no
            // accessible child either.
            QVERIFY(!table->cellWidget(0, c));
            QCOMPARE(grid->cellAt(0, c)->childCount(), 0);
        }
        // Both rows are on screen, so both makers have run by now. The next check takes the second
        // button for row 1, which relies on the rows being made from the top down.
        QCOMPARE(buttons.size(), 2);
        // The row's button is read with its row's key: the icon's name, then the code.
        QCOMPARE(accessibleRowKey(buttons.at(1)), u"Đã duyệt, TB-2"_s);
        // The mark takes its room at the cell's end: a narrow column widens for the word and
        // the mark together, so that neither is cut.
        QVERIFY(!table->cellFit(0, 3).elided);
        // The first column's share is a tenth of 700, about 70 px before padding, which the word
        // with its long badge exceeds. Fitting on one line shows that the column grew beyond its
        // share.
        auto *narrow = new WebTable(
            {{u"Hàng"_s, 1}, {u"Ghi chú"_s, 9}},
            {{WebCell(u"Muối"_s).withBadge(u"Ngừng dùng hẳn từ tháng trước"_s, Qt::gray),
              WebCell(u"x"_s)}});
        Shown narrowShown(narrow, 700);
        const WebCellFit fit = narrow->cellFit(0, 0);
        QVERIFY(!fit.elided && !fit.clipped);
        QCOMPARE(fit.lines, 1);
    }

    // A cell copied into several rows and then given a mark, a font or a widget keeps the copies
    // as they were: what a few cells hold beyond their text is their own.
    void copiedCellsKeepTheirOwnLook()
    {
        const WebCell icon = WebCell::icon(0xF00C, Qt::darkGreen, u"Đã duyệt"_s);
        WebCell marked = icon;
        // The mark is put on a copy. If the copy and icon shared what they hold beyond the text,
        // rows 0 and 2 would read "Mới" too.
        marked = std::move(marked).withBadge(u"Mới"_s, Qt::gray);
        const WebCell rice(u"Gạo"_s);
        WebCell warned = rice;
        warned = std::move(warned).withGlyph(0xF071, Qt::red, u"Dưới định mức"_s);
        auto *table = new WebTable({{u"Duyệt"_s, 1}, {u"Tên"_s, 1}},
                                   {{icon, rice}, {marked, warned}, {icon, rice}});
        Shown shown(table, 800);
        QAccessibleTableInterface *grid = tableOf(table);
        // Rows 0 and 2 hold the untouched cells on either side of the changed row 1, so a leak in
        // either direction through the list would show.
        for (int row : {0, 2}) {
            QCOMPARE(name(grid->cellAt(row, 0)), u"Đã duyệt"_s);
            QCOMPARE(name(grid->cellAt(row, 1)), u"Gạo"_s);
            QVERIFY(!table->cellAt(row, 1)->hasMark());
            QCOMPARE(table->rowRect(row).height(), table->rowRect(0).height());
        }
        QCOMPARE(name(grid->cellAt(1, 0)), u"Đã duyệt, Mới"_s);
        QCOMPARE(name(grid->cellAt(1, 1)), u"Gạo, Dưới định mức"_s);
        // An icon cell has a font of its own and keeps it when a badge is added, while a glyph
        // mark on plain text does not give the text a font.
        QVERIFY(table->cellAt(1, 0)->font());
        QVERIFY(!table->cellAt(1, 1)->font());
    }

    void badgesKeepTheirTextColour_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::newRow("white") << QColor(Qt::white);
        QTest::newRow("a theme colour") << QColor(AppColor::primary);
        // Checks that the alpha part is kept: without it the colour would come back opaque.
        QTest::newRow("half transparent") << QColor(0x12, 0x34, 0x56, 0x80);
        // Has sixteen bits per channel: stored in eight, 0x1234 would lose its lower half and the
        // comparison would fail.
        QTest::newRow("finer than eight bits") << QColor::fromRgba64(0x1234, 0x5678, 0x9ABC);
        // QColor's comparison includes the colour model, so a badge that turned this into red,
        // green and blue would give back an unequal colour.
        QTest::newRow("hue and saturation") << QColor::fromHsv(200, 120, 90);
        // An invalid colour has to stay invalid when given explicitly, and not turn into the
        // default.
        QTest::newRow("none") << QColor();
    }
    void badgesKeepTheirTextColour()
    {
        QFETCH(QColor, color);
        const WebCell badge = WebCell::badge(u"Thẻ kho"_s, Qt::white, color, true);
        QCOMPARE(badge.textColor(), color);
        QCOMPARE(badge.textColor().isValid(), color.isValid());
        QVERIFY(badge.bordered);
        // With no text colour passed, a badge's text is white.
        QCOMPARE(WebCell::badge(u"Mới"_s, Qt::darkGreen).textColor(), QColor(Qt::white));
    }

    void markedTextsWrapBesideTheirMark_data()
    {
        QTest::addColumn<int>("room"); // beyond the text's own width, in its column
        QTest::addColumn<bool>("wraps");
        QTest::newRow("no room for a mark") << 6 << true;
        QTest::newRow("room for every mark") << 300 << false;
    }
    // The mark takes its room from the text: a name that fits its column alone but not beside
    // its mark wraps, and its row is as tall as its lines.
    void markedTextsWrapBesideTheirMark()
    {
        QFETCH(int, room);
        QFETCH(bool, wraps);
        const QString prose = u"Nước mắm cá cơm loại đặc biệt"_s;
        // Measures with the 14 px kit font the cells are expected to use; the window width is
        // worked out from this, so another font in the table would upset the cases.
        const CellText text(kitFont(14));
        // The first column takes two sevenths of the table, its padding aside.
        const int width = (text.advance(prose) + room + 16) * 7 / 2;
        QList<WebRow> rows;
        rows << WebRow{WebCell(prose), WebCell(u"x"_s)}
             << WebRow{WebCell(prose).withBadge(u"Ngừng dùng"_s, Qt::gray), WebCell(u"x"_s)}
             << WebRow{WebCell(prose).withGlyph(0xF071, Qt::red, u"Dưới định mức"_s),
                       WebCell(u"x"_s)};
        // Take a text 200 px wide and a room of 6: the window is (200 + 6 + 16) * 7 / 2 = 777 px,
        // two sevenths of it are 222, and 206 remain once the padding of 16 is off. The text fits
        // with 6 px to spare, too few for a mark.
        auto *table = new WebTable({{u"Hàng"_s, 2}, {u"Ghi chú"_s, 5}}, rows);
        Shown shown(table, width);
        QVERIFY(!table->scrollsSideways());
        // The unmarked row stays on one line in both cases, so any wrapping below is due to the
        // mark.
        QCOMPARE(table->cellFit(0, 0).lines, 1);
        // What row 0 has beyond its single line is the padding. A marked row with two lines must
        // then be at least this plus the height of two lines.
        const int padding = table->rowRect(0).height() - text.height(1);
        for (int row : {1, 2}) {
            const WebCellFit fit = table->cellFit(row, 0);
            QCOMPARE(fit.lines > 1, wraps);
            QVERIFY(!fit.elided);
            // Tall enough for every line, and only a mark's height taller without one.
            QVERIFY2(table->rowRect(row).height() >= padding + text.height(fit.lines),
                     qPrintable(
                         u"%1 lines in %2 px"_s.arg(fit.lines).arg(table->rowRect(row).height())));
            // A mark may be taller than the text, so an unwrapped marked row may exceed row 0, but
            // by less than 12 px.
            if (!wraps)
                QVERIFY(table->rowRect(row).height() < table->rowRect(0).height() + 12);
        }
    }

    // A row's button is read with the row's key: its first text, with the next ones while other
    // rows share it or it is a number alone, blanks tidied.
    void rowsAreNamedByTheirFirstTexts_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("each its own")
            << QList<QStringList>{{u"TB-1"_s, u"Huế"_s}, {u"TB-2"_s, u"Huế"_s}}
            << QStringList{u"TB-1"_s, u"TB-2"_s};
        QTest::newRow("a shared first text, the rows between left alone")
            << QList<QStringList>{{u"Hạ Long"_s, u"20/12"_s},
                                  {u"Sa Pa"_s, u"20/12"_s},
                                  {u"Hạ Long"_s, u"21/12"_s}}
            << QStringList{u"Hạ Long, 20/12"_s, u"Sa Pa"_s, u"Hạ Long, 21/12"_s};
        // "A" is shared by three rows and "A, x" by two, so those two go on to their third text.
        // "A, y" is already unique and stops there.
        QTest::newRow("shared deeper for some")
            << QList<QStringList>{{u"A"_s, u"x"_s, u"1"_s},
                                  {u"A"_s, u"x"_s, u"2"_s},
                                  {u"A"_s, u"y"_s, u"3"_s}}
            << QStringList{u"A, x, 1"_s, u"A, x, 2"_s, u"A, y"_s};
        // Neither number is shared, yet each takes the next text, because a number alone says
        // little about its row.
        QTest::newRow("a number alone")
            << QList<QStringList>{{u"1"_s, u"Cuối tuần"_s}, {u"2"_s, u"Lễ"_s}}
            << QStringList{u"1, Cuối tuần"_s, u"2, Lễ"_s};
        // Outer blanks go and a run of them becomes one space, so a tab followed by a space ends
        // up as "TB 2". An empty first cell is passed over, and the key starts with the next text.
        QTest::newRow("blanks and an empty first cell")
            << QList<QStringList>{{u"  TB-1 "_s, u"Huế"_s}, {u"TB\t 2"_s}, {QString(), u"Gạo"_s}}
            << QStringList{u"TB-1"_s, u"TB 2"_s, u"Gạo"_s};
        // The texts are compared after tidying: "Phòng 1" with one blank and with two are the
        // same, so both rows need their second text.
        QTest::newRow("the same text but for its blanks is shared")
            << QList<QStringList>{{u"Phòng 1"_s, u"Đôi"_s}, {u"Phòng  1 "_s, u"Đơn"_s}}
            << QStringList{u"Phòng 1, Đôi"_s, u"Phòng 1, Đơn"_s};
    }
    void rowsAreNamedByTheirFirstTexts()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, keys);
        QList<WebRow> cells;
        QList<QPointer<QToolButton>> buttons;
        for (const QStringList &texts : rows) {
            WebRow row;
            // value gives an empty string past the end of the list, so a row with one text still
            // gets three text cells and the button stays in the fourth column.
            for (int c = 0; c < 3; ++c)
                row << WebCell(texts.value(c));
            auto *button = new QToolButton;
            buttons << button;
            row << WebCell::widget(button);
            cells << row;
        }
        auto *table =
            new WebTable({{u"Một"_s, 1}, {u"Hai"_s, 1}, {u"Ba"_s, 1}, {{}, 1}}, std::move(cells));
        Shown shown(table, 1000);
        QStringList read;
        for (const QPointer<QToolButton> &b : std::as_const(buttons))
            read << accessibleRowKey(b);
        QCOMPARE(read, keys);
    }

    void newRowsReplaceTheCells()
    {
        auto *table = new WebTable(bookingColumns(), {bookingRow(u"B-501"_s, u"16/12/2026"_s),
                                                      bookingRow(u"B-502"_s, u"17/12/2026"_s)});
        Shown shown(table, 1000);
        QAccessibleTableInterface *grid = tableOf(table);
        // Read before setRows and not afterwards: the cell belongs to rows that are about to be
        // replaced. The table's interface is fetched again for the same reason.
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
            // The kinds repeat every three columns: of eight, 0, 3 and 6 hold amounts, 1, 4 and 7
            // date ranges, 2 and 5 badges.
            values.append(c % 3 == 0   ? WebCell(u"1.500.000.000 ₫"_s)
                          : c % 3 == 1 ? WebCell(u"2026-12-30 → 2027-01-02"_s)
                                       : WebCell::badge(u"Đã xác nhận"_s, Qt::darkGreen));
            // The second row has badges in the same columns but short texts elsewhere, so the two
            // rows differ in height just when a long value breaks.
            names.append(c % 3 == 2 ? WebCell::badge(u"Mới"_s, Qt::darkGreen) : WebCell(u"An"_s));
        }
        auto *table = new WebTable(cols, {values, names});
        Shown shown(table, width);
        // One line, as tall as the row of short names and badges.
        QCOMPARE(table->rowRect(0).height(), table->rowRect(1).height());
        const QFontMetrics metrics(kitFont(14));
        // Used for a lower bound on the content's width. The division there is in whole numbers:
        // eight columns count 8 / 3 = 2 date ranges and twelve count 4, each with 24 px added.
        const int needed = metrics.horizontalAdvance(u"2026-12-30 → 2027-01-02"_s);
        const bool sideways = table->scrollsSideways();
        QCOMPARE(sideways, table->contentWidth() > table->width());
        // The bar covers exactly what does not fit: content of 1000 px in a table of 650 gives a
        // maximum of 350.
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
        // With flexes 1 and 5 the note has a sixth of 800, about 133 px, and must wrap inside it.
        // The content stays exactly as wide as the window, so the long note has not widened its
        // column.
        Shown shown(table, 800);
        QVERIFY(!table->scrollsSideways());
        QCOMPARE(table->contentWidth(), 800);
        QVERIFY(table->rowRect(0).height() > 2 * QFontMetrics(kitFont(14)).height());
    }

    void valuesStayWholeInNarrowColumns_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("inLabel");
        QTest::newRow("e-mail") << u"emily.carter@example.com"_s << false;
        QTest::newRow("one word") << u"database"_s << false;
        QTest::newRow("amount") << u"12.500.000 ₫"_s << false;
        QTest::newRow("date range") << u"2026-12-30 → 2027-01-02"_s << false;
        // The line break in the value is a wanted one: two lines are expected here, the number of
        // breaks plus one, and the address must be whole on its own line.
        QTest::newRow("e-mail under a name")
            << u"Emily Carter\nemily.carter@example.com"_s << false;
        QTest::newRow("e-mail in a label") << u"emily.carter@example.com"_s << true;
        QTest::newRow("status in a label") << u"Restaurant"_s << true;
    }

    // A value in a column of one flex among many keeps its width; the prose beside it gives way.
    void valuesStayWholeInNarrowColumns()
    {
        QFETCH(QString, value);
        QFETCH(bool, inLabel);
        const QString prose = u"Khách đoàn đặt qua đại lý, cần xuất hóa đơn công ty"_s;
        const WebCell cell = inLabel ? WebCell::widget(new ElidedLabel(value)) : WebCell(value);
        // The value's flex is 1 of 10, so its share of 900 is 90 px before padding. The longer
        // values need more, and that has to come from the other columns, since the table may not
        // scroll.
        auto *table = new WebTable({{u"Ghi chú"_s, 3}, {u"Giá trị"_s, 1}, {u"Mã"_s, 6}},
                                   {{WebCell(prose), cell, WebCell(u"B"_s)}});
        Shown shown(table, 900);
        QVERIFY(!table->scrollsSideways());
        const WebCellFit fit = table->cellFit(0, 1);
        QVERIFY(!fit.valueCut);
        QVERIFY(!fit.elided);
        QCOMPARE(fit.lines, int(value.count(u'\n')) + 1);
        // Shows where the room came from: the prose wraps onto more lines, but none of its text is
        // cut.
        QVERIFY(table->cellFit(0, 0).lines > 1);
        QVERIFY(!table->cellFit(0, 0).elided);
    }

    // Beyond what a column may take for it, a value is cut with an ellipsis, never broken; its
    // whole text stays the tooltip and the accessible name.
    void overlongValuesAreElided()
    {
        const QString address = u"phong.kinh.doanh.khu.vuc.mien.trung.va.tay.nguyen@congty-du-lich-"
                                "hoang-gia-viet-nam.com.vn"_s;
        auto *table = new WebTable({{u"Email"_s, 1}, {u"Tên"_s, 3}},
                                   {{WebCell(address), WebCell(u"Hoàng Gia"_s)}});
        Shown shown(table, 800);
        // One overlong value does not make the table scroll; it is cut inside its column instead,
        // on a single line.
        QVERIFY(!table->scrollsSideways());
        const WebCellFit fit = table->cellFit(0, 0);
        QCOMPARE(fit.lines, 1);
        QVERIFY(fit.elided);
        QVERIFY(fit.valueCut);
        QCOMPARE(name(tableOf(table)->cellAt(0, 0)), address);
        QWidget *body = table->body();
        // rowRect is in the table's coordinates while the event goes to the body, so the corner is
        // mapped first. The offset of 30 and 10 px then lands inside the first cell rather than on
        // its edge.
        const QPoint at = body->mapFrom(table, table->rowRect(0).topLeft()) + QPoint(30, 10);
        QHelpEvent help(QEvent::ToolTip, at, body->mapToGlobal(at));
        QApplication::sendEvent(body, &help);
        // The tooltip has the whole address, although the cell paints a shortened one.
        QTRY_COMPARE(QToolTip::text(), address);
        // A cell that fits shows no tooltip of its own.
        const QPoint fits = body->mapFrom(table, table->rowRect(0).topRight()) + QPoint(-30, 10);
        QHelpEvent none(QEvent::ToolTip, fits, body->mapToGlobal(fits));
        QApplication::sendEvent(body, &none);
        // Qt may take a visible tooltip away after a short delay, so its end is waited for instead
        // of checked at once.
        QTRY_VERIFY(QToolTip::text().isEmpty());
    }

    // Headings break between words; buttons and badges in rows keep their whole width.
    void headingsAndControlsAreNotCut()
    {
        QPushButton *makeDefault = nullptr;
        WebRow row;
        QList<WebCol> cols;
        // Column 0 takes 9 of the 16 flex parts. Each of the others is left with a sixteenth of
        // 900, about 56 px, which is tight for the button, the badge and the longer headings.
        for (int c = 0; c < 8; ++c) {
            cols.append({c == 1 ? u"Mặc định"_s : u"Cột"_s, c == 0 ? 9 : 1});
            row.append(WebCell(u"x"_s));
        }
        // One long word has no place to break, so this column has to be as wide as the whole word.
        cols[2].label = u"Nationality"_s;
        makeDefault = new WebButton(u"Đặt mặc định"_s, [] {});
        row[1] = WebCell::widget(makeDefault);
        row[3] = WebCell::badge(u"Ngừng hoạt động"_s, Qt::darkGray);
        auto *table = new WebTable(cols, {row});
        Shown shown(table, 900);
        QVERIFY(!table->scrollsSideways());
        // The button gets exactly the width it asks for, so its column has grown beyond its share,
        // and without making the table scroll.
        QCOMPARE(makeDefault->width(), makeDefault->sizeHint().width());
        QVERIFY(!table->cellFit(0, 1).clipped);
        QVERIFY(!table->cellFit(0, 3).valueCut);
        // Picks the labels that have text and no object name. A label narrower than its minimum
        // hint would have part of a word cut off.
        for (QLabel *head : table->body()->findChildren<QLabel *>())
            if (!head->text().isEmpty() && head->objectName().isEmpty())
                QVERIFY2(head->width() >= head->minimumSizeHint().width(),
                         qPrintable(head->text()));
    }

    void sideBySideTablesFitAWideWindow_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("sideways");
        // Each table gets a little less than half the window, so under 550 px here and under 295
        // px in the narrow case.
        QTest::newRow("wide window") << 1100 << false;
        QTest::newRow("narrow window") << 590 << true;
    }

    // Two tables sharing a row of a wide window fit their halves; a narrow window scrolls them.
    void sideBySideTablesFitAWideWindow()
    {
        QFETCH(int, window);
        QFETCH(bool, sideways);
        const auto make = [] {
            return new WebTable(
                {{u"Tour"_s, 3}, {u"Số lượng"_s, 1}, {u"Doanh thu"_s, 2}},
                {{WebCell(u"Hạ Long"_s), WebCell(u"12"_s), WebCell(u"12.500.000 ₫"_s)}});
        };
        WebTable *left = make();
        WebTable *right = make();
        // Lives on the stack and becomes the parent of both tables through the layout, so they are
        // deleted with it at the end of the case.
        QWidget w;
        auto *pair = new QHBoxLayout(&w);
        pair->addWidget(left);
        pair->addWidget(right);
        w.resize(window, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // In both windows a half is narrower than kScrollBelow. The wide case thus shows that
        // being below that width is not enough to make a table scroll when its columns fit.
        QVERIFY(left->width() < WebTable::kScrollBelow);
        QCOMPARE(left->scrollsSideways(), sideways);
        QCOMPARE(right->scrollsSideways(), sideways);
        // The amount stays whole in the narrow window too, where the table scrolls instead of
        // cutting it.
        QVERIFY(!left->cellFit(0, 2).valueCut);
    }

    // Notes on at most two lines, the second cut with an ellipsis.
    void twoLineNotes()
    {
        const QString notes = u"Sao lưu trước khi nâng cấp phiên bản, gồm cơ sở dữ liệu và tệp "
                              "đính kèm của toàn bộ khách sạn"_s;
        auto *label = new ElidedLabel(notes, {.lines = 2});
        auto *table = new WebTable({{u"Ghi chú"_s, 1}, {u"Tên file"_s, 3}},
                                   {{WebCell::widget(label), WebCell(u"backup.sql"_s)}});
        Shown shown(table, 800);
        const QFontMetrics fm(label->font());
        // Two lines take one full font height plus one step from line to line, which includes the
        // font's leading. Twice the font height would be off for a font with leading.
        QCOMPARE(label->height(), fm.height() + fm.lineSpacing());
        QVERIFY(label->isElided());
        // shownText has the lines as painted, parted by line breaks, so the wrapping and the
        // ellipsis can be checked without looking at pixels.
        const QStringList lines = label->shownText().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(u'…'));
        // Cutting changes what is painted, not the text itself: text still gives the whole note.
        QCOMPARE(label->text(), notes);
        QVERIFY(table->rowRect(0).height() >= label->height());
        QVERIFY(!table->cellFit(0, 0).clipped);
    }
};

QTEST_MAIN(WebTableTest)
#include "web_table_test.moc"
