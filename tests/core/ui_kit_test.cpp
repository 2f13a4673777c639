/*
 * Puts kit components into a real window and reads back what a person or a screen reader would
 * get: geometry, painted pixels, cell texts, accessible names and the callbacks of clicks and
 * keys. Window shows the component on white and takes ownership of it, and its resize() lets the
 * layout settle before sizes are read. The helper functions build table columns and rows with
 * predictable texts and turn a row number into a point to click or sample. Translations are shared
 * by the whole process, so init() resets them before each case. A few button tests need no window
 * and ask an unshown button for its names and size hint.
 */
#include "core/base/i18n.h"
#include "core/kit/cell_text.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window holding one component in a layout, as a page holds it.
struct Window {
    // White and filled, so that translucent colours blend to values that can be worked out. The
    // stretch below the content takes the spare height, and the layout makes the content a child
    // of the window, which is why the tests create components with a bare new. Waiting for
    // exposure means layout has run before a size is read.
    explicit Window(QWidget *content, int width = 800, int height = 600)
    {
        QPalette white = window->palette();
        white.setColor(QPalette::Window, Qt::white);
        window->setPalette(white);
        window->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        layout->addStretch(1);
        window->resize(width, height);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Handles the pending events before returning, so a caller can read the new layout on the next
    // line.
    void resize(int width) const
    {
        window->resize(width, window->height());
        QCoreApplication::processEvents();
    }

    // Initialised before the constructor's body runs, though it is declared below it. Deleting the
    // window deletes the component inside it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

// One column for each flex weight, headed "Cột 1", "Cột 2" and so on; the number comes from the
// list's size before the append.
QList<WebCol> columns(const QList<int> &flex)
{
    QList<WebCol> cols;
    for (int f : flex)
        cols.append({u"Cột %1"_s.arg(cols.size() + 1), f});
    return cols;
}

// Row and column in the text count from 0, so the second cell of the first row reads "Nguyễn Văn
// 0-1".
QList<WebRow> textRows(int count, int cols)
{
    QList<WebRow> rows;
    for (int r = 0; r < count; ++r) {
        WebRow row;
        for (int c = 0; c < cols; ++c)
            row.append(u"Nguyễn Văn %1-%2"_s.arg(r).arg(c));
        rows.append(row);
    }
    return rows;
}

// The colour a person sees at `at` of `w`, over the window's white background.
QColor pixel(QWidget *w, QPoint at)
{
    // Grabs the whole window instead of the widget alone, so that a translucent colour is seen
    // over the white behind it.
    QWidget *window = w->window();
    const QImage image = window->grab().toImage();
    // The grab is measured in device pixels, so on a scaled screen the widget's point has to be
    // multiplied by the ratio.
    return image.pixelColor(w->mapTo(window, at) * image.devicePixelRatio());
}

// rowRect() is in the table's coordinates while clicks and samples go to the body, so the row's
// middle is mapped across and only its y is kept. The default x of 4 lies within the cell padding
// of 8, where no text is painted over the background.
QPoint bodyPoint(WebTable *table, int row, int x = 4)
{
    return QPoint(x, table->body()->mapFrom(table, table->rowRect(row).center()).y());
}

} // namespace

// Lets a LabelLook be a column of a QtTest data table.
Q_DECLARE_METATYPE(LabelLook)

class UiKitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each data row, so the English table set in emptyTableShowsItsText
    // does not reach the next case.
    void init() { AppI18n::instance().setTable(u"vi"_s, {}); }

    // Sideways scrolling needs both a width under 600 and columns that do not fit it. The rows put
    // a flex unit at 110: 3+2+1 needs 660, more than 500, so it scrolls, while 2+3 needs 550 and
    // fits 599. At 600 even 5+5, which would need 1100, is squeezed into the width.
    void tableScrollsSidewaysOnlyWhenNarrowAndTooWide_data()
    {
        QTest::addColumn<QList<int>>("flex");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideways");
        QTest::addColumn<int>("contentWidth");
        QTest::newRow("3+2+1 in 500") << QList<int>{3, 2, 1} << 500 << true << 660;
        QTest::newRow("3+2+1 in 700") << QList<int>{3, 2, 1} << 700 << false << 700;
        QTest::newRow("2+3 in 599 fits") << QList<int>{2, 3} << 599 << false << 599;
        QTest::newRow("5+5 in 599") << QList<int>{5, 5} << 599 << true << 1100;
        QTest::newRow("5+5 in 600 never scrolls") << QList<int>{5, 5} << 600 << false << 600;
    }

    void tableScrollsSidewaysOnlyWhenNarrowAndTooWide()
    {
        QFETCH(QList<int>, flex);
        QFETCH(int, width);
        QFETCH(bool, sideways);
        QFETCH(int, contentWidth);
        auto *table = new WebTable(columns(flex), textRows(3, int(flex.size())));
        Window w(table, width);
        QCOMPARE(table->width(), width);
        QCOMPARE(table->scrollsSideways(), sideways);
        QCOMPARE(table->contentWidth(), contentWidth);
        // The policy is switched between on and off and not left to Qt's "as needed".
        QCOMPARE(table->scrollArea()->horizontalScrollBarPolicy(),
                 sideways ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // The range is just the hidden part: 660 - 500 = 160 in the first row, and 0 where the
        // table fits.
        QCOMPARE(table->scrollArea()->horizontalScrollBar()->maximum(), contentWidth - width);
        // The table is exactly as tall as its rows (and the scroll bar): no vertical scrolling.
        QCOMPARE(table->scrollArea()->viewport()->height(), table->body()->height());
    }

    // One table crosses the limit both ways. At 640 it stops scrolling although its columns would
    // take 660, because 640 is no longer narrow.
    void tableSwitchesWhenTheWindowResizes()
    {
        auto *table = new WebTable(columns({3, 2, 1}), textRows(2, 3));
        Window w(table, 700);
        QVERIFY(!table->scrollsSideways());
        w.resize(500);
        QVERIFY(table->scrollsSideways());
        QCOMPARE(table->contentWidth(), 660);
        w.resize(640);
        QVERIFY(!table->scrollsSideways());
        QCOMPARE(table->contentWidth(), 640);
    }

    void flexSharesTheWidth()
    {
        auto *table =
            new WebTable(columns({3, 1}), {{u"a"_s, WebCell::widget(new QLabel(u"b"_s))}});
        Window w(table, 800);
        // The second cell is a widget because a widget's place can be measured directly, unlike
        // painted text.
        auto *cell = table->cellWidget(0, 1);
        // Column 2 starts at 3/4 of the width, plus the cell padding of 8.
        QCOMPARE(cell->mapTo(table->body(), QPoint(0, 0)).x(), 600 + 8);
    }

    void cellTextWrapsWithinItsWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits") << u"Nguyễn Văn An"_s << 400 << 1 << false;
        // A count of -1 stands for "more than one": where the text breaks depends on the font's
        // widths, so no exact number is asked for.
        QTest::newRow("wraps at spaces")
            << u"Phòng 205 – Suite hướng biển tầng cao"_s << 120 << -1 << false;
        // The blank line between the two feeds counts as a line too, hence 3.
        QTest::newRow("line feeds kept") << u"Dòng một\n\nDòng ba"_s << 400 << 3 << false;
        // No space to break at, so it stays on one line however narrow the cell, and is reported
        // as elided.
        QTest::newRow("long value kept whole")
            << u"0987654321098765432109876543210"_s << 60 << 1 << true;
        QTest::newRow("long word on a line of its own")
            << u"Bản sao lưu databasebackupfull hôm qua"_s << 90 << -1 << true;
        QTest::newRow("e-mail line kept whole")
            << u"Emily Carter\nemily.carter@example.com"_s << 120 << 2 << true;
        // Empty text still takes one line.
        QTest::newRow("empty") << QString() << 100 << 1 << false;
    }

    // Broken between words only; what is wider than the width stands whole on its own line and
    // is cut there with an ellipsis when painted.
    void cellTextWrapsWithinItsWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(bool, elided);
        const CellText layout(kitFont(14));
        const auto broken = layout.lines(text, width);
        // A positive count must match exactly; otherwise the text only has to have been broken.
        if (lines > 0)
            QCOMPARE(broken.size(), lines);
        else
            QVERIFY(broken.size() > 1);
        QCOMPARE(layout.elides(text, width), elided);
        QString rejoined;
        // Each line is a start and a length into the original text, so the text can be put
        // together again from its parts.
        for (const auto &[start, length] : broken) {
            const QString part = text.mid(start, length);
            // The 2 pixels of slack allow for rounding in the measured widths. A line beyond that
            // may not hold a space, since it could then have been broken there.
            if (layout.metrics().horizontalAdvance(part) > width + 2)
                QVERIFY2(!part.contains(u' '), qPrintable(part)); // one word, or one value
            // The space at a break belongs to neither line, so a right-aligned or centred line
            // would not be shifted by it.
            QVERIFY(!part.startsWith(u' ') && !part.endsWith(u' '));
            rejoined += part;
        }
        // Nothing but spaces and line feeds is lost.
        QString expected = text;
        expected.remove(u' ').remove(u'\n');
        // Spaces are removed from both sides because those at breaks are already gone from the
        // lines, while those inside a line are still there.
        QCOMPARE(rejoined.remove(u' '), expected);
    }

    // The order of choice: a text given by the caller wins over the translation, and the
    // translation wins over the Vietnamese default.
    void emptyTableShowsItsText_data()
    {
        QTest::addColumn<QString>("emptyText");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default") << QString() << QString() << u"Không có dữ liệu."_s;
        QTest::newRow("translated") << QString() << u"No data."_s << u"No data."_s;
        QTest::newRow("given") << u"Chưa có đặt phòng"_s << u"No data."_s << u"Chưa có đặt phòng"_s;
    }

    void emptyTableShowsItsText()
    {
        QFETCH(QString, emptyText);
        QFETCH(QString, translated);
        QFETCH(QString, shown);
        // Without a translation the empty table set by init() stays, which makes the component
        // fall back on its built-in text.
        if (!translated.isEmpty())
            AppI18n::instance().setTable(u"en"_s,
                                         {{u"admin.app.common.khong_co_du_lieu"_s, translated}});
        auto *table = new WebTable(columns({1, 1}), {}, {.emptyText = emptyText});
        Window w(table);
        auto *empty = table->findChild<QLabel *>(u"webTableEmpty"_s);
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), shown);
        QCOMPARE(empty->palette().color(QPalette::WindowText), AppColor::secondary);
        QCOMPARE(table->body()->findChildren<QLabel *>().size(), 3); // two headings, the text

        // Giving the table rows hides the text, and the same label is then asked again, so this
        // also relies on setRows() keeping that label.
        table->setRows(textRows(1, 2));
        QVERIFY(!empty->isVisible());
        QCOMPARE(table->cellText(0, 1), u"Nguyễn Văn 0-1"_s);
    }

    void rowsAreStripedUnlessColoured_data()
    {
        QTest::addColumn<bool>("colourRowOne");
        QTest::newRow("stripes") << false;
        QTest::newRow("row colour for row 1") << true;
    }

    // Compares painted pixels with the colours that rowBackground() reports, once with stripes
    // alone and once with a colour for row 1.
    void rowsAreStripedUnlessColoured()
    {
        QFETCH(bool, colourRowOne);
        const QColor mint = argb(0xFFD4EDDA);
        WebTableOptions options;
        // An empty optional means "no colour of its own", and the row then keeps its stripe: row 3
        // stays striped even when the callback is set.
        if (colourRowOne)
            options.rowColor = [mint](int row) -> std::optional<QColor> {
                return row == 1 ? std::optional<QColor>(mint) : std::nullopt;
            };
        auto *table = new WebTable(columns({1, 1}), textRows(6, 2), options);
        Window w(table);
        // Counting from 0, odd rows carry the stripe. Its alpha 0x0D is 13 of 255, and black at
        // that strength over white leaves 255 - 13 = 242.
        for (int r = 0; r < 6; ++r) {
            const QColor c = pixel(table->body(), bodyPoint(table, r));
            if (r == 1 && colourRowOne)
                QCOMPARE(c.rgb(), mint.rgb());
            else if (r % 2)
                QCOMPARE(c.rgb(), qRgb(242, 242, 242)); // 0x0D000000 over white
            else
                QCOMPARE(c.rgb(), qRgb(255, 255, 255));
        }
        // rowBackground() gives the translucent colour itself, not the 242 grey that it becomes on
        // the screen.
        QCOMPARE(table->rowBackground(3), argb(0x0D000000));
        QCOMPARE(table->rowBackground(1), colourRowOne ? mint : argb(0x0D000000));
    }

    // A tap counts anywhere along the row: with flex 1+2 in 800 the first column ends near 267, so
    // x = 300 falls in the second one and x = 20 in the first. The heading is part of the body but
    // reports no row.
    void rowTapCallsBackWithTheIndex()
    {
        QList<int> taps;
        auto *table = new WebTable(columns({1, 2}), textRows(4, 2),
                                   {.onRowTap = [&taps](int row) { taps << row; }});
        Window w(table);
        QTest::mouseClick(table->body(), Qt::LeftButton, {}, bodyPoint(table, 2, 300));
        QTest::mouseClick(table->body(), Qt::LeftButton, {}, bodyPoint(table, 0, 20));
        QTest::mouseClick(table->body(), Qt::LeftButton, {}, QPoint(20, 5)); // the heading
        QCOMPARE(taps, (QList<int>{2, 0}));
        QCOMPARE(table->body()->cursor().shape(), Qt::PointingHandCursor);

        // The keyboard reaches the rows too.
        table->body()->setFocus();
        // Down goes from row 0, the last one clicked, to row 1, and Return taps it as a click
        // would.
        QTest::keyClick(table->body(), Qt::Key_Down);
        QTest::keyClick(table->body(), Qt::Key_Return);
        QCOMPARE(taps.last(), 1);
        QVERIFY(!table->body()->accessibleName().isEmpty());
    }

    // Row 0 is sampled because it has no stripe to mix with the tint. The full tint is 0x14, or 20
    // of 255, which leaves 255 - 20 = 235.
    void hoverTintsATappableRow()
    {
        auto *table = new WebTable(columns({1}), textRows(3, 1), {.onRowTap = [](int) {}});
        Window w(table);
        const QPoint at = bodyPoint(table, 0);
        QTest::mouseMove(table->body(), at);
        // Fades in to 0x14000000 over white.
        QTRY_COMPARE(pixel(table->body(), at).rgb(), qRgb(235, 235, 235));
        // Leaving for another row must take the tint away again; this fades as well, so the check
        // waits.
        QTest::mouseMove(table->body(), bodyPoint(table, 2));
        QTRY_COMPARE(pixel(table->body(), at).rgb(), qRgb(255, 255, 255));
    }

    // Without a callback the body must not look or act as if it could be pressed: no hover
    // tracking, no Tab stop, no hand cursor, and a click leaves the row as it was.
    void rowsWithoutTapDoNotReact()
    {
        auto *table = new WebTable(columns({1}), textRows(3, 1));
        Window w(table);
        QVERIFY(!table->body()->hasMouseTracking());
        QCOMPARE(table->body()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(table->body()->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(table->body(), Qt::LeftButton, {}, bodyPoint(table, 0));
        QCOMPARE(pixel(table->body(), bodyPoint(table, 0)).rgb(), qRgb(255, 255, 255));
    }

    // At 620 the first column gets a quarter, 155, and the name needs two lines; at 1800 it gets
    // 450 and needs one. The second row holds short texts throughout and serves as the measure of
    // a one-line row.
    void longTextWrapsAndGrowsItsRow()
    {
        const QString longName = u"Công ty Du lịch Hoàng Gia Sài Gòn"_s;
        auto *table = new WebTable(columns({1, 3}), {{longName, u"x"_s}, {u"Lan"_s, u"y"_s}});
        Window w(table, 620);
        // One more line of text in the first row.
        const int lineSpacing = QFontMetrics(kitFont(14)).lineSpacing();
        // The tallest cell sets the height of its whole row, so the rows differ by exactly one
        // line's spacing.
        QCOMPARE(table->rowRect(0).height(), table->rowRect(1).height() + lineSpacing);
        w.resize(1800);
        QCOMPARE(table->rowRect(0).height(), table->rowRect(1).height());
    }

    // Buttons placed in cells must sit inside their row, give their label as the cell's text, and
    // keep a press to themselves so that the row's tap does not fire too.
    void widgetCellsLiveInTheirRow()
    {
        QList<int> taps;
        int pressed = 0;
        QPointer<WebButton> button;
        QList<WebRow> rows = textRows(3, 1);
        for (int r = 0; r < 3; ++r) {
            auto *b = new WebButton(u"Xem"_s, [&pressed] { ++pressed; });
            if (r == 1)
                button = b;
            // The rows come with one text cell each, so the button becomes the second cell.
            rows[r].append(WebCell::widget(b));
        }
        auto *table =
            new WebTable(columns({2, 1}), rows, {.onRowTap = [&taps](int row) { taps << row; }});
        Window w(table);
        QVERIFY(button->isVisible());
        const QRect row1 = table->rowRect(1);
        // Both rectangles have to be in the table's coordinates for contains() to mean anything.
        const QRect inTable(button->mapTo(table, QPoint(0, 0)), button->size());
        QVERIFY(row1.contains(inTable));
        QCOMPARE(table->cellText(1, 1), u"Xem"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, 1);
        QVERIFY(taps.isEmpty());
    }

    // A row's own button that reloads the table must not pull the ground from under itself.
    void buttonInARowMayReplaceTheRows()
    {
        // Declared ahead of the rows because the button's handler needs the table, which can be
        // made only once the rows exist. The handler holds a reference to this variable and so
        // sees the value set later.
        WebTable *table = nullptr;
        // A lambda cannot name itself, so it is handed itself as `self`. That lets each new set of
        // rows hold a button that can reload again.
        auto rowsWithReload = [&table](auto &self) -> QList<WebRow> {
            return {{u"Lan"_s, WebCell::widget(new WebButton(u"Tải lại"_s, [&table, &self] {
                         table->setRows(self(self));
                     }))}};
        };
        table = new WebTable(columns({1, 1}), rowsWithReload(rowsWithReload));
        Window w(table);
        // The guarded pointer turns null when the old button is deleted, which is how the test
        // sees that it has gone.
        QPointer<QWidget> first = table->cellWidget(0, 1);
        QTest::mouseClick(first, Qt::LeftButton);
        // Waits, since the old button may be deleted only after its own click handler has
        // returned.
        QTRY_VERIFY(first.isNull());
        QVERIFY(table->cellWidget(0, 1)->isVisible());
    }

    // 575 and 576 are the two sides of the limit, so a comparison that is off by one fails a row.
    void pageHeaderStacksBelow576_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("575 stacks") << 575 << true;
        QTest::newRow("576 one row") << 576 << false;
        QTest::newRow("1024 one row") << 1024 << false;
    }

    void pageHeaderStacksBelow576()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        auto *add = new WebButton(u"Thêm"_s, [] {});
        auto *header = new PageHeader(u"Đặt phòng"_s, {add, new WebButton(u"Xuất"_s, [] {})});
        // The window opens on the other side of the limit, 900 before 575 and 400 before the wider
        // rows, so the header has to switch on a resize and cannot pass by its first layout alone.
        Window w(header, width == 575 ? 900 : 400);
        w.resize(width);
        QCOMPARE(header->isStacked(), stacked);
        QLabel *title = header->titleLabel();
        // Title and button are brought into the header's coordinates, since each may sit in a
        // container of its own.
        const QRect t(title->mapTo(header, QPoint(0, 0)), title->size());
        const QRect a(add->mapTo(header, QPoint(0, 0)), add->size());
        if (stacked) {
            QVERIFY(a.top() >= t.bottom());
            QCOMPARE(a.left(), 0);
            // The design size is in pixels and the font is set in points, at 0.75 point to the
            // pixel: 22 gives 16.5, and the 26 of the wide form gives 19.5.
            QCOMPARE(title->font().pointSizeF(), 22 * 0.75);
            // QRect::bottom() is the last row inside the rectangle, one less than the edge, hence
            // the + 1 before the space of 8 below.
            QCOMPARE(header->height(), a.bottom() + 1 + 8);
        } else {
            QVERIFY(a.left() > t.left() + 100);
            // The two spans overlap in height, which is what being on one row means here; their
            // centres need not match.
            QVERIFY(a.top() < t.bottom() && a.bottom() > t.top());
            QCOMPARE(title->font().pointSizeF(), 26 * 0.75);
            // The taller of title and button decides the height, with 14 of space below.
            QCOMPARE(header->height(), qMax(t.bottom(), a.bottom()) + 1 + 14);
        }
    }

    // The header goes by the width of the window it is in now. Built in a page 900 wide it is on
    // one row; once the page moves into a window 500 wide it must stack, and then follow that
    // window's resizes.
    void pageHeaderFollowsTheWindowItIsMovedInto()
    {
        auto *header = new PageHeader(u"Khách hàng"_s, {new WebButton(u"Thêm"_s, [] {})});
        auto page = std::make_unique<QWidget>();
        (new QVBoxLayout(page.get()))->addWidget(header);
        page->resize(900, 200);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QVERIFY(!header->isStacked());

        Window shell(new QLabel(u"Menu"_s), 500);
        shell.window->layout()->addWidget(page.get());
        // The shell's layout has made the page its child, so the unique_ptr must let go or the
        // page would be deleted twice. A new parent hides a widget, so it is shown again before
        // the check on the next line.
        page.release()->show();
        QVERIFY(header->isStacked());
        shell.resize(800);
        QVERIFY(!header->isStacked());
    }

    void buttonColoursAndStates_data()
    {
        QTest::addColumn<bool>("outlined");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<QColor>("content");
        QTest::newRow("filled") << false << true << QColor(Qt::white);
        QTest::newRow("filled, disabled") << false << false << QColor(Qt::white);
        QTest::newRow("outlined") << true << true << AppColor::danger;
    }

    // A button without an action is disabled, and the same null action is what the table's
    // "disabled" row uses. The content colour does not change with it; the painted fill does.
    void buttonColoursAndStates()
    {
        QFETCH(bool, outlined);
        QFETCH(bool, withAction);
        QFETCH(QColor, content);
        int pressed = 0;
        auto *button = new WebButton(
            u"Xoá"_s, withAction ? std::function<void()>([&] { ++pressed; }) : nullptr,
            {.color = AppColor::danger, .outlined = outlined});
        auto *holder = new QWidget;
        (new QHBoxLayout(holder))->addWidget(button);
        Window w(holder);
        QCOMPARE(button->isEnabled(), withAction);
        QCOMPARE(button->contentColor(), content);
        QCOMPARE(button->accessibleName(), u"Xoá"_s);
        // Near the left edge at half height, clear of the corners and of the label, so the sample
        // shows the fill alone.
        const QColor inside = pixel(button, QPoint(3, button->height() / 2));
        if (outlined) {
            QCOMPARE(inside.rgb(), qRgb(255, 255, 255));
        } else if (withAction) {
            QCOMPARE(inside.rgb(), AppColor::danger.rgb());
        } else {
            // Half opacity over white.
            QVERIFY(qAbs(inside.red() - (0xDC + 255) / 2) <= 1);
            // Half of the colour and half of white: (53 + 255) / 2 = 154 for green, and 237 for
            // red in the same way. One step either way is allowed for rounding in the painting.
            QVERIFY(qAbs(inside.green() - (0x35 + 255) / 2) <= 1);
        }
        // Clicking a disabled button must not run anything, so the count stays at 0 in that row.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, withAction ? 1 : 0);
    }

    void buttonForegroundAndSize()
    {
        WebButton plain(u"Lưu"_s, [] {});
        WebButton dark(u"Lưu"_s, [] {}, {.color = AppColor::warning, .foreground = AppColor::text});
        QCOMPARE(dark.contentColor(), AppColor::text);
        const QFontMetrics fm(kitFont(13.5, QFont::Medium));
        // The width is the text rounded up to whole pixels plus 24, so the last letter is not cut
        // by a fraction. The height follows the font, plus 18.
        QCOMPARE(plain.sizeHint(),
                 QSize(qCeil(QFontMetricsF(plain.font()).horizontalAdvance(u"Lưu"_s)) + 24,
                       fm.height() + 18));
        WebButton withIcon(u"Lưu"_s, [] {}, {.icon = Glyph::floppyDisk});
        // An icon adds its own 16 and a gap of 6, and nothing else about the width changes.
        QCOMPARE(withIcon.sizeHint().width(), plain.sizeHint().width() + 16 + 6);
    }

    // While busy the button is disabled and speaks the busy text; afterwards it takes up its
    // action again with the label it was last given.
    void busyButtonIsDisabledAndRelabelled()
    {
        int pressed = 0;
        auto *button = new WebButton(u"Lưu"_s, [&] { ++pressed; });
        auto *holder = new QWidget;
        (new QHBoxLayout(holder))->addWidget(button);
        Window w(holder);
        button->setBusy(true, u"Đang lưu..."_s);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->accessibleName(), u"Đang lưu..."_s);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, 0);
        button->setLabel(u"Lưu lại"_s); // a new label waits for the end of the operation
        QCOMPARE(button->accessibleName(), u"Đang lưu..."_s);
        // Ending the operation brings out the label set in the meantime, not the "Lưu" from before
        // it.
        button->setBusy(false);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->label(), u"Lưu lại"_s);
        QCOMPARE(button->accessibleName(), u"Lưu lại"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, 1);
    }

    // Qt reads an "&" in a button's text as the mark of a shortcut key and would swallow it. Both
    // the label and the spoken name must keep the character.
    void buttonTextIsNotAShortcut()
    {
        WebButton button(u"Nhập & xuất"_s, [] {});
        QCOMPARE(button.accessibleName(), u"Nhập & xuất"_s);
        QCOMPARE(button.label(), u"Nhập & xuất"_s);
        WebButton iconOnly(QString(), [] {}, {.icon = Glyph::trash});
        // With no label there is nothing to read out, so the tooltip has to serve as the spoken
        // name.
        iconOnly.setToolTip(u"Xoá"_s);
        QCOMPARE(iconOnly.accessibleName(), u"Xoá"_s);
    }

    void badgeColours_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("textColor");
        QTest::addColumn<bool>("bordered");
        QTest::newRow("success") << AppColor::success << QColor(Qt::white) << false;
        QTest::newRow("light, bordered") << argb(0xFFF8F9FA) << AppColor::text << true;
    }

    // The badge keeps to its text's size, 16 wider and 6 taller, although the layout around it has
    // far more room to give.
    void badgeColours()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, textColor);
        QFETCH(bool, bordered);
        auto *badge = new WebBadge(u"Đã nhận phòng"_s, color, textColor, bordered);
        auto *holder = new QWidget;
        (new QHBoxLayout(holder))->addWidget(badge);
        Window w(holder);
        const QFontMetrics fm(kitFont(12, QFont::DemiBold));
        QCOMPARE(badge->size(),
                 QSize(fm.horizontalAdvance(u"Đã nhận phòng"_s) + 16, fm.height() + 6));
        QCOMPARE(badge->textFormat(), Qt::PlainText);
        QCOMPARE(badge->badgeStyle().textColor, textColor);
        QCOMPARE(pixel(badge, QPoint(3, badge->height() / 2)).rgb(), color.rgb());
        // The middle of the top edge, away from the corners, is where a border shows. For a badge
        // without one the sample is taken a pixel lower.
        const QColor edge = pixel(badge, QPoint(badge->width() / 2, 0));
        if (bordered)
            QCOMPARE(edge.rgb(), AppColor::border.rgb());
        else
            QCOMPARE(pixel(badge, QPoint(badge->width() / 2, 1)).rgb(), color.rgb());
    }

    // Actions belong to the title row, so a card without a title has no place for them. The test
    // accepts an action that was deleted as well as one that is hidden, and the guarded pointer
    // makes both cases readable.
    void cardWithoutTitleShowsNoActions()
    {
        QPointer<QWidget> action = new WebButton(u"Sửa"_s, [] {});
        auto *card = new WebCard(new QLabel(u"Nội dung"_s), {.actions = {action}});
        Window w(card);
        QVERIFY(card->titleRow() == nullptr);
        QVERIFY(action.isNull() || !action->isVisible());
    }

    // Reads the card from top to bottom: the accent along the top edge, the title row with its
    // action at the right, a one-pixel line, then the body.
    void cardDrawsTitleRowAndAccent()
    {
        auto *edit = new WebButton(u"Sửa"_s, [] {});
        auto *body = new QLabel(u"Nội dung"_s);
        auto *card = new WebCard(body, {.title = u"Khách"_s,
                                        .icon = Glyph::user,
                                        .accent = AppColor::success,
                                        .actions = {edit}});
        Window w(card, 500);
        QVERIFY(card->titleRow());
        QVERIFY(edit->isVisible());
        QCOMPARE(card->titleRow()->findChild<QLabel *>(u"webCardTitle"_s)->text(), u"Khách"_s);
        // The action ends the title row; the body sits inside 16 of padding below the line.
        QCOMPARE(edit->mapTo(card, QPoint(edit->width(), 0)).x(), card->width() - 16);
        // From the title row's last pixel row: 1 to step past it, 1 for the line and 16 of
        // padding.
        QCOMPARE(body->mapTo(card, QPoint(0, 0)),
                 QPoint(16, card->titleRow()->geometry().bottom() + 1 + 1 + 16));
        // The padding of 16 on both sides takes 32 off the width.
        QCOMPARE(body->width(), card->width() - 32);
        QCOMPARE(pixel(card, QPoint(card->width() / 2, 1)).rgb(), AppColor::success.rgb());
        const int line = card->titleRow()->geometry().bottom() + 1;
        // The line lies directly under the title row, so its y is the row's bottom plus one.
        QCOMPARE(pixel(card, QPoint(card->width() / 2, line)).rgb(), AppColor::border.rgb());
    }

    void smallBoxStripTaps()
    {
        int taps = 0;
        auto *box = new SmallBox(
            AppColor::info, u"12"_s, u"Khách đến"_s,
            {.icon = Glyph::calendar, .footer = u"Xem thêm"_s, .onTap = [&taps] { ++taps; }});
        // Made without options, so it has neither a tap nor a footer text to compare with the
        // first box.
        auto *silent = new SmallBox(AppColor::success, u"3"_s, u"Khách đi"_s);
        auto *holder = new QWidget;
        auto *row = new QHBoxLayout(holder);
        row->addWidget(box);
        row->addWidget(silent);
        Window w(holder);
        QTest::mouseClick(box->footerStrip(), Qt::LeftButton);
        QCOMPARE(taps, 1);
        // The link names its box: two boxes may lead to the same page.
        QCOMPARE(box->footerStrip()->accessibleName(), u"Xem thêm: Khách đến"_s);
        // With no tap the strip is disabled, but it is still drawn, so boxes side by side keep the
        // same shape.
        QVERIFY(!silent->footerStrip()->isEnabled());
        QVERIFY(silent->footerStrip()->isVisible()); // drawn even without footer text
        QCOMPARE(silent->footerStrip()->accessibleName(), u"Khách đi"_s);
        auto *value = box->findChild<QLabel *>(u"smallBoxValue"_s);
        QCOMPARE(value->text(), u"12"_s);
        // 34 pixels at 0.75 point each, or 25.5 points.
        QCOMPARE(value->font().pointSizeF(), 34 * 0.75);
        QCOMPARE(value->font().weight(), QFont::Bold);
        QCOMPARE(value->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(pixel(box, QPoint(box->width() / 2, 2)).rgb(), AppColor::info.rgb());
    }

    // A label's look sets what it names and leaves the rest as a label has it; text selectable
    // with the keys is reached by Tab, text selectable with the mouse alone is not.
    void labelLookSetsWhatItNames_data()
    {
        QTest::addColumn<LabelLook>("look");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("interaction");
        QTest::addColumn<bool>("tabbed");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<QString>("spoken");
        // An untouched label supplies the expected alignment and interaction, so the rows that
        // leave them out follow Qt's defaults and not numbers written here.
        const QLabel plain;
        const int ownAlign = int(plain.alignment());
        const int ownInteraction = int(plain.textInteractionFlags());
        QTest::newRow("nothing named")
            << LabelLook{} << ownAlign << ownInteraction << false << QMargins() << QString();
        QTest::newRow("aligned right, with room")
            << LabelLook{.align = Qt::AlignRight | Qt::AlignVCenter, .margins = {8, 8, 8, 8}}
            << int(Qt::AlignRight | Qt::AlignVCenter) << ownInteraction << false
            << QMargins(8, 8, 8, 8) << QString();
        QTest::newRow("selectable with the mouse")
            << LabelLook{.select = LabelLook::Select::mouse} << ownAlign
            << int(Qt::TextSelectableByMouse) << false << QMargins() << QString();
        QTest::newRow("selectable with the keys, named apart")
            << LabelLook{.select = LabelLook::Select::keys, .accessibleName = u"Mã ghép nối"_s}
            << ownAlign << int(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard) << true
            << QMargins() << u"Mã ghép nối"_s;
    }
    // The label stands between two line edits, and one Tab from the first shows whether it takes
    // part in the keyboard's order.
    void labelLookSetsWhatItNames()
    {
        QFETCH(LabelLook, look);
        QFETCH(int, align);
        QFETCH(int, interaction);
        QFETCH(bool, tabbed);
        QFETCH(QMargins, margins);
        QFETCH(QString, spoken);
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        auto *before = new QLineEdit;
        QLabel *label = plainTextLabel(u"4821-7730"_s, {}, look);
        auto *after = new QLineEdit;
        column->addWidget(before);
        column->addWidget(label);
        column->addWidget(after);
        Window w(holder);
        // focusWidget() gives a widget only while one of the application's windows is active, so
        // the test waits for that before it moves the focus.
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        // The cast gives both arms one type: a QLabel and a QLineEdit pointer have no common type
        // by themselves.
        QCOMPARE(QApplication::focusWidget(), tabbed ? static_cast<QWidget *>(label) : after);
        QCOMPARE(int(label->alignment()), align);
        QCOMPARE(int(label->textInteractionFlags()), interaction);
        QCOMPARE(label->contentsMargins(), margins);
        QCOMPARE(label->accessibleName(), spoken);
        QCOMPARE(label->text(), u"4821-7730"_s);
    }
};

QTEST_MAIN(UiKitTest)
#include "ui_kit_test.moc"
