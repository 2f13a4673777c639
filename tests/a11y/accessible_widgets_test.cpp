// The console's accessibility interfaces for the toolkit's widgets, as a screen reader asks
// them: scroll areas whose children stay one list while their scroll bars come and go, tables
// whose cells never read a body that is going and that say why they are empty, drop-downs named
// by their label whose chosen entry is read, values read with their row's label, row buttons
// that say which row, menus whose entries are in the tree, named icon buttons in fields,
// icon-font glyphs that are pictures, chips that a toggle presses, and windows that are frames.

#include "core/a11y/scroll_area_accessible.h"
#include "core/a11y/widget_accessible.h"
#include "core/base/i18n.h"
#include "core/desktop/language_menu.h"
#include "core/frames/list_parts.h"
#include "core/kit/choice_chip.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/search_field.h"
#include "core/kit/web_table.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using AreaMaker = std::function<QAbstractScrollArea *()>;

// The content asks for at least 2000 pixels of height, far more than the 300-pixel window it is
// shown in, so the vertical bar has a real range. setWidget hands the content to the area; the
// area itself comes back without a parent, and the caller puts it in a layout that takes it over.
QScrollArea *tallScrollArea()
{
    auto *area = new QScrollArea;
    auto *content = new QWidget;
    content->setMinimumSize(200, 2000);
    area->setWidget(content);
    return area;
}

// Fills whichever of the three kinds the area turns out to be and gives the same pointer back, so
// a row can make and fill its widget in one expression. 200 lines or entries overflow a 300-pixel
// window. An area of another kind comes back unchanged.
QAbstractScrollArea *withLines(QAbstractScrollArea *area)
{
    // A QTextBrowser is a QTextEdit too, so it is filled here. QPlainTextEdit does not derive from
    // QTextEdit and needs its own cast below.
    if (auto *edit = qobject_cast<QTextEdit *>(area))
        edit->setPlainText(u"Dòng\n"_s.repeated(200));
    if (auto *plain = qobject_cast<QPlainTextEdit *>(area))
        plain->setPlainText(u"Dòng\n"_s.repeated(200));
    if (auto *list = qobject_cast<QListWidget *>(area))
        for (int i = 0; i < 200; ++i)
            list->addItem(u"Phòng %1"_s.arg(i));
    return area;
}

// Every child the interface counts is there, and says where it is.
void checkOneList(QAccessibleInterface *iface, const QString &when)
{
    // The count is taken once and held against each answer that follows, so a list that shrinks
    // while it is read shows up as a missing child.
    const int count = iface->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface *child = iface->child(i);
        QVERIFY2(child, qPrintable(when + u": child %1 of %2 is missing"_s.arg(i).arg(count)));
        // The way back must agree with the way down: child i says it is at i and names this
        // interface as its parent. A child taken from a second list, such as one with the scroll
        // bars left out, would give another index.
        QCOMPARE(iface->indexOfChild(child), i);
        QCOMPARE(child->parent(), iface);
    }
    // With 3 children the valid indexes are 0 to 2, so 3 and -1 must both give null. The checks
    // here return from this helper alone; a caller that must stop on a failure asks
    // QTest::currentTestFailed().
    QVERIFY2(!iface->child(count), qPrintable(when + u": a child past the end"_s));
    QVERIFY(!iface->child(-1));
}

// While it lives, collects what the accessibility cache logs. It takes over the process's one
// message handler, so messages of other categories are dropped for that time, not passed on to the
// earlier handler. Keep its scope short, and do not nest two of them: they share one list, and the
// inner one's end turns the logging off.
struct LogCapture {
    LogCapture()
    {
        lines().clear();
        // A message handler is a plain function pointer, so this lambda can capture nothing; that
        // is why the kept lines sit in a static function and not in a member.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context,
                                             const QString &text) {
            // The category may be null, so it is tested before it is compared.
            if (context.category && QByteArrayView(context.category) == "qt.accessibility.cache")
                lines() << text;
        });
        QLoggingCategory::setFilterRules(u"qt.accessibility.cache.debug=true"_s);
    }
    ~LogCapture()
    {
        // The logging goes off before the old handler comes back, so no cache line slips through
        // to the test's ordinary output.
        QLoggingCategory::setFilterRules(u"qt.accessibility.cache.debug=false"_s);
        qInstallMessageHandler(previous);
    }
    // Shared by all captures and emptied when one starts, so a test reads the lines of its own
    // capture and not those of an earlier one.
    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }
    QtMessageHandler previous = nullptr;
};

// Puts a widget in a 500 by 300 window and waits until that window is on screen. The layout makes
// the content a child of the window, so the content is deleted with this object at the end of the
// test. Do not delete it separately, and do not use its interfaces after that.
struct ShownWindow {
    explicit ShownWindow(QWidget *content)
    {
        auto *column = new QVBoxLayout(window.get());
        column->addWidget(content);
        window->resize(500, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Made by the member's initializer, so it already exists when the constructor's body lays it
    // out.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

// QAccessible keeps the interface it makes for an object, so asking twice gives the same one, and
// the pointer stays the cache's: callers never delete it. It dies with its object.
QAccessibleInterface *accessibleOf(QObject *o)
{
    return QAccessible::queryAccessibleInterface(o);
}

// A window class of the program's own, as the main window is.
class ConsoleWindow : public QWidget {
    Q_OBJECT
};

} // namespace

// Qt Test runs initTestCase first, then the other slots in the order they stand here, calling each
// test once for every row its _data slot adds. Each test builds its own widgets, shows them in a
// window and questions their interfaces directly, with no bus or reader process in between. The
// window owns the widgets, so one test's leave nothing for the next.
class AccessibleWidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The interfaces must be installed before a test asks for its first one: QAccessible keeps
    // what it made for an object, so a widget asked too early would stay with the toolkit's own
    // interface.
    void initTestCase()
    {
        AppI18n::instance().setTable(u"vi"_s, {});
        installScrollAreaAccessibility();
        installWidgetAccessibility();
    }

    // A row carries a maker and not a widget, so the area is built inside the test, where a window
    // takes it over at once. The text column marks the editors, whose text interfaces are checked
    // as well.
    void scrollAreasAnswerFromOneList_data()
    {
        QTest::addColumn<AreaMaker>("make");
        QTest::addColumn<bool>("text");
        QTest::newRow("scroll area") << AreaMaker([] { return tallScrollArea(); }) << false;
        QTest::newRow("graphics view") << AreaMaker([] {
            auto *scene = new QGraphicsScene(0, 0, 300, 3000);
            auto *view = new QGraphicsView(scene);
            // A view does not own its scene; with the view as its parent the scene goes when the
            // view does.
            scene->setParent(view);
            return view;
        }) << false;
        QTest::newRow("text editor") << AreaMaker([] { return withLines(new QTextEdit); }) << true;
        QTest::newRow("plain text editor")
            << AreaMaker([] { return withLines(new QPlainTextEdit); }) << true;
        QTest::newRow("text browser")
            << AreaMaker([] { return withLines(new QTextBrowser); }) << true;
        QTest::newRow("list") << AreaMaker([] { return withLines(new QListWidget); }) << false;
        QTest::newRow("tree") << AreaMaker([] {
            auto *tree = new QTreeWidget;
            for (int i = 0; i < 100; ++i)
                tree->addTopLevelItem(new QTreeWidgetItem({u"Khách %1"_s.arg(i)}));
            return tree;
        }) << false;
        // Here the area under test is not the outermost widget: it lies inside the table, which
        // lies inside the holder. The maker returns the inner area, and the test finds the holder
        // through window().
        QTest::newRow("a web table's sideways scroller") << AreaMaker([] {
            auto *holder = new QScrollArea;
            auto *table = new WebTable({{u"Mã"_s, 8}, {u"Khách"_s, 8}}, {{u"B-1"_s, u"An"_s}});
            holder->setWidget(table);
            holder->setWidgetResizable(true);
            return table->scrollArea();
        }) << false;
    }

    // A reader counts the children, the scroll bar goes out of sight as the layout settles,
    // and the reader asks for the last child it counted: it is still there, and never more.
    void scrollAreasAnswerFromOneList()
    {
        QFETCH(AreaMaker, make);
        QFETCH(bool, text);
        QAbstractScrollArea *area = make();
        auto window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        // What goes into the layout is the outermost widget. For a parentless area window() is the
        // area itself; for the web table's scroller it is the holder, and adding the scroller
        // alone would tear it out of its table.
        column->addWidget(area->window() == area ? area : area->window());
        window->resize(400, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // The policy is forced, so the bar's coming and going does not hang on the content's size
        // or on the style.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        // Fetched once and used on both sides of the change below, as a reader holds on to an
        // interface while the layout moves under it.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(area);
        QVERIFY(iface);
        checkOneList(iface, u"bar shown"_s);
        // A failed check in the helper returns from the helper alone; without this the test would
        // go on with a list already known to be wrong.
        if (QTest::currentTestFailed())
            return;
        const int counted = iface->childCount();
        QVERIFY(counted >= 1);

        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
        // Asks with the count from before the bar went, as a reader with an old answer would. A
        // null passes here; what fails is a child that then says it stands somewhere else.
        QAccessibleInterface *last = iface->child(counted - 1);
        QVERIFY(!last || iface->indexOfChild(last) == counted - 1);
        checkOneList(iface, u"bar hidden"_s);
        QVERIFY(!iface->child(iface->childCount()));

        if (text) {
            // The editors keep what their own interfaces give.
            QVERIFY(iface->textInterface());
            QVERIFY(iface->editableTextInterface());
            QVERIFY(iface->textInterface()->text(0, 4).startsWith(u"Dòng"_s));
        }
    }

    // The accessibility cache names every interface it deletes (with its logging on): a cell
    // deleted after its table body went would read the dead body, its text or its lazy widget.
    void tableCellsNeverReadADyingBody()
    {
        // The lazy cells' makers hold both locals by reference, so the two are declared before the
        // window and outlive it.
        bool deleting = false;
        int madeWhileDeleting = 0;
        // The codes are padded to four digits, BK-0000 to BK-0044, so each of the 45 contains
        // "BK-0", the mark looked for in the log at the end.
        QList<WebRow> rows;
        for (int r = 0; r < 45; ++r)
            rows.append({WebCell(u"BK-%1"_s.arg(r, 4, 10, QChar(u'0'))),
                         WebCell::lazyWidget(
                             [&] {
                                 if (deleting)
                                     ++madeWhileDeleting;
                                 return new QPushButton(u"Xem"_s);
                             },
                             QSize(60, 24))});
        auto window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        auto *table = new WebTable({{u"Mã"_s, 1}, {QString(), 1}}, rows);
        column->addWidget(table);
        window->resize(500, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QAccessibleTableInterface *grid =
            QAccessible::queryAccessibleInterface(table->body())->tableInterface();
        QVERIFY(grid);
        // Asking for a cell makes its interface, which then has to be deleted along with the body.
        // The three cover the first row, the last of the 45, and a cell whose widget is lazy.
        QVERIFY(grid->cellAt(0, 0));
        QVERIFY(grid->cellAt(44, 0));
        QVERIFY(grid->cellAt(44, 1)); // its widget not made yet

        // Started right before the window goes, so the lines it holds come from the deletion and
        // not from the set-up.
        LogCapture log;
        deleting = true;
        window.reset();
        // Had a dying cell asked for its lazy widget, the maker would have run and counted here.
        QCOMPARE(madeWhileDeleting, 0);
        // The cache's line for a deleted interface describes it by name; a row's code in it means
        // the cell's text was fetched from the table as it went.
        for (const QString &line : LogCapture::lines())
            QVERIFY2(!line.contains(u"BK-0"_s), qPrintable(line));
    }

    // A table without rows says why, after its headings.
    void anEmptyTableSaysWhy()
    {
        auto window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        auto *table = new WebTable({{u"Mã"_s, 1}, {u"Khách"_s, 1}}, {},
                                   {.emptyText = u"Không tìm thấy đặt phòng nào."_s});
        column->addWidget(table);
        window->resize(500, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(table->body());
        // Two headings at 0 and 1, then the message at 2.
        QCOMPARE(iface->childCount(), 3);
        QAccessibleInterface *message = iface->child(2);
        QVERIFY(message);
        QCOMPARE(message->text(QAccessible::Name), u"Không tìm thấy đặt phòng nào."_s);
        QCOMPARE(iface->indexOfChild(message), 2);
        QCOMPARE(message->parent(), iface);
        checkOneList(iface, u"empty"_s);

        // With one row the count is 2 headings plus 2 cells, 4. The message has left the list, so
        // its interface answers -1, and index 2, where it stood, now belongs to the row's first
        // cell.
        table->setRows({{u"B-1"_s, u"An"_s}});
        QCOMPARE(iface->childCount(), 4);
        QCOMPARE(iface->indexOfChild(message), -1);
        QCOMPARE(iface->child(2)->text(QAccessible::Name), u"B-1"_s);
        checkOneList(iface, u"one row"_s);
    }

    // With no label at all the drop-down is called by its chosen entry, the first one, so that it
    // is never nameless.
    void dropDownsAreNamedByTheirLabel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::newRow("form field") << u"field"_s << u"Danh xưng"_s;
        QTest::newRow("buddy label") << u"buddy"_s << u"Danh xưng"_s;
        QTest::newRow("nothing names it") << u"none"_s << u"Ông"_s;
    }

    void dropDownsAreNamedByTheirLabel()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        auto *combo = new QComboBox;
        combo->addItems({u"Ông"_s, u"Bà"_s});
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        if (how == u"field"_s) {
            column->addWidget(formField(u"Danh xưng"_s, combo));
        } else if (how == u"buddy"_s) {
            auto *label = new QLabel(u"Danh xưng"_s);
            label->setBuddy(combo);
            column->addWidget(label);
            column->addWidget(combo);
        } else {
            column->addWidget(combo);
        }
        ShownWindow shown(holder);
        QAccessibleInterface *iface = accessibleOf(combo);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Value), u"Ông"_s);
        // The value follows the choice in each case. The name holds still when a label gives it,
        // and turns from "Ông" to "Bà" when the entry itself is the name.
        combo->setCurrentIndex(1);
        QCOMPARE(iface->text(QAccessible::Value), u"Bà"_s);
        QCOMPARE(iface->text(QAccessible::Name), how == u"none"_s ? u"Bà"_s : name);
        // What the desktop's bridge reads as its value: its text, and the entry its list marks
        // selected; the label is not given again as a labelled-by relation.
        QVERIFY(iface->textInterface());
        QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()),
                 u"Bà"_s);
        // Gathers the marked entries instead of testing one, so an old entry left marked beside
        // the new one fails as well.
        QStringList selected;
        for (int i = 0; i < iface->child(0)->childCount(); ++i)
            if (QAccessibleInterface *entry = iface->child(0)->child(i); entry->state().selected)
                selected << entry->text(QAccessible::Name);
        QCOMPARE(selected, QStringList{u"Bà"_s});
        QVERIFY(iface->relations(QAccessible::Label).isEmpty());
        // Its list stays its child, and its action opens it.
        QCOMPARE(iface->childCount(), 1);
        QCOMPARE(iface->child(0)->object(), combo->view());
        QCOMPARE(iface->indexOfChild(iface->child(0)), 0);
        QVERIFY(!iface->child(1));
        QVERIFY(iface->actionInterface());
        // The same action opens the list and, asked again, closes it. Both are waited for, since
        // the popup may show and hide a little after the call.
        iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(combo->view()->isVisible());
        iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(!combo->view()->isVisible());
    }

    void anEditableDropDownKeepsItsEditor()
    {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems({u"Việt Nam"_s, u"Nhật Bản"_s});
        combo->setAccessibleName(u"Quốc gia"_s);
        ShownWindow shown(combo);
        QAccessibleInterface *iface = accessibleOf(combo);
        QCOMPARE(iface->text(QAccessible::Name), u"Quốc gia"_s);
        // The list is child 0, as in a drop-down without an editor, and the line edit comes after
        // it as child 1.
        QCOMPARE(iface->childCount(), 2);
        QCOMPARE(iface->child(1)->object(), combo->lineEdit());
        QCOMPARE(iface->indexOfChild(iface->child(1)), 1);
        QCOMPARE(iface->focusChild(), iface->child(1));
        // "Lào" is not among the entries, so the value can come from the editor's text alone and
        // not from the current entry.
        combo->lineEdit()->setText(u"Lào"_s);
        QCOMPARE(iface->text(QAccessible::Value), u"Lào"_s);
    }

    // Three sources for the name: the search field's own hint, the action's tool tip, and, for an
    // action with neither text nor tip, the name of the field it sits in.
    void fieldIconButtonsAreNamed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::newRow("search field") << u"search"_s << u"Tìm tour..."_s;
        QTest::newRow("action with a tip") << u"tip"_s << u"Chọn ngày"_s;
        QTest::newRow("bare action: the field's name") << u"bare"_s << u"Ngày đến"_s;
    }

    void fieldIconButtonsAreNamed()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        int searched = 0;
        QLineEdit *field = nullptr;
        if (how == u"search"_s) {
            field = searchField(u"Tìm tour..."_s, 200, [&] { ++searched; });
        } else {
            field = new QLineEdit;
            field->setAccessibleName(u"Ngày đến"_s);
            QAction *icon = field->addAction(faIcon(Glyph::calendar), QLineEdit::TrailingPosition);
            if (how == u"tip"_s)
                icon->setToolTip(u"Chọn ngày"_s);
        }
        ShownWindow shown(field);
        QList<QAccessibleInterface *> icons;
        for (QObject *child : field->children())
            if (child->inherits("QLineEditIconButton"))
                icons << accessibleOf(child);
        QCOMPARE(icons.size(), 1);
        QCOMPARE(icons.first()->text(QAccessible::Name), name);
        QCOMPARE(icons.first()->role(), QAccessible::Button);
        if (how == u"search"_s) {
            QAccessibleActionInterface *act = icons.first()->actionInterface();
            // The press must run the search itself and exactly once, so the name found above
            // belongs to a button that works.
            QVERIFY(act && act->actionNames().contains(QAccessibleActionInterface::pressAction()));
            act->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(searched, 1);
        }
    }

    void glyphsArePictures()
    {
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        auto *bare = new QLabel(faGlyph(Glyph::calendar));
        // Of the three glyph labels this one alone is given the icon font; the others must be
        // known as glyphs by their text.
        bare->setFont(faFont(14));
        auto *tipped = new QLabel(faGlyph(Glyph::bell));
        tipped->setToolTip(u"Thông báo"_s);
        auto *named = new QLabel(faGlyph(Glyph::check));
        named->setAccessibleName(u"Mặc định"_s);
        auto *words = new QLabel(u"Phòng 101"_s);
        for (QLabel *l : {bare, tipped, named, words})
            column->addWidget(l);
        ShownWindow shown(holder);
        // A glyph with neither name nor tip reads as an unnamed picture, so a reader is never
        // handed the raw icon character.
        QCOMPARE(accessibleOf(bare)->role(), QAccessible::Graphic);
        QCOMPARE(accessibleOf(bare)->text(QAccessible::Name), QString());
        QCOMPARE(accessibleOf(tipped)->text(QAccessible::Name), u"Thông báo"_s);
        QCOMPARE(accessibleOf(named)->text(QAccessible::Name), u"Mặc định"_s);
        QCOMPARE(accessibleOf(words)->role(), QAccessible::StaticText);
        QCOMPARE(accessibleOf(words)->text(QAccessible::Name), u"Phòng 101"_s);
        // Words put in later are read as they are.
        bare->setText(u"3 đêm"_s);
        // The label still has the icon font, yet it reads as text: role and name are worked out
        // from what it shows at the time of asking.
        QCOMPARE(accessibleOf(bare)->role(), QAccessible::StaticText);
        QCOMPARE(accessibleOf(bare)->text(QAccessible::Name), u"3 đêm"_s);
        // Spaces between glyphs are allowed; an empty text is no glyph, and a single digit beside
        // one makes the whole text words.
        QVERIFY(isGlyphText(faGlyph(Glyph::bell) + u' ' + faGlyph(Glyph::check)));
        QVERIFY(!isGlyphText(QString()));
        QVERIFY(!isGlyphText(faGlyph(Glyph::bell) + u"1"_s));
    }

    // A row's icon label gives the table its name, not its glyph.
    void aTableCellOfAGlyphSaysItsName()
    {
        auto *mark = new QLabel(faGlyph(Glyph::check));
        mark->setAccessibleName(u"Mặc định"_s);
        auto *table = new WebTable({{u"Tên"_s, 1}, {u"Mặc định"_s, 1}},
                                   {{WebCell(u"Mở"_s), WebCell::widget(mark)}});
        ShownWindow shown(table);
        // The table's own text for the cell and the cell's interface must agree, so both are
        // asked.
        QCOMPARE(table->cellText(0, 1), u"Mặc định"_s);
        QAccessibleTableInterface *grid = accessibleOf(table->body())->tableInterface();
        QCOMPARE(grid->cellAt(0, 1)->text(QAccessible::Name), u"Mặc định"_s);
    }

    void aToggleIsAPress_data()
    {
        QTest::addColumn<bool>("chip");
        QTest::newRow("choice chip") << true;
        QTest::newRow("checkable push button") << false;
    }

    // The only action a checkable button offers is its toggle; it acts as the click the page
    // listens to, and the page decides the state.
    void aToggleIsAPress()
    {
        QFETCH(bool, chip);
        int pressed = 0;
        QPushButton *button = nullptr;
        if (chip) {
            auto *c = new ChoiceChip(u"Đã gửi (3)"_s, false, [&] { ++pressed; });
            button = c;
        } else {
            button = new QPushButton(u"Đã gửi (3)"_s);
            button->setCheckable(true);
            QObject::connect(button, &QPushButton::clicked, button, [&] { ++pressed; });
        }
        ShownWindow shown(button);
        QAccessibleInterface *iface = accessibleOf(button);
        QCOMPARE(iface->text(QAccessible::Name), u"Đã gửi (3)"_s);
        QVERIFY(iface->state().checkable);
        QVERIFY(!iface->state().checked);
        QAccessibleActionInterface *act = iface->actionInterface();
        QVERIFY(act);
        // A reader that takes a button's first action as its default one gets the toggle.
        QCOMPARE(act->actionNames().first(), QAccessibleActionInterface::toggleAction());
        act->doAction(QAccessibleActionInterface::toggleAction());
        // Waits, because the click may land after doAction has returned; the count of 1 also shows
        // that a single request is a single click.
        QTRY_COMPARE(pressed, 1);
        // A chip shows what the page chose; a plain button is ticked by the press.
        QCOMPARE(button->isChecked(), !chip);
        // The page's callback above just counts, so the chip stays unchosen after the press.
        // setChosen below plays the page's part, and the same interface then reads it as checked.
        QCOMPARE(iface->state().checked, !chip);
        if (auto *c = qobject_cast<ChoiceChip *>(button)) {
            c->setChosen(true);
            QVERIFY(iface->state().checked);
        }
        // The action interface from before is used again: the toggle must leave its list as soon
        // as the button is disabled, and a reader that asks for it all the same must start
        // nothing.
        button->setEnabled(false);
        QVERIFY(!act->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        act->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!button->isDown()); // no press begun
    }

    // A label/value row's value is named by its row: a reader hears both, and the new value
    // once the label shows it.
    void aValueNamedByItsRowReadsBoth()
    {
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        auto *total = new QLabel(u"1.200.000 ₫"_s);
        total->setAccessibleName(u"Tổng tiền"_s);
        auto *whole = new QLabel(u"3"_s);
        // This name already holds the text shown; joined like the others it would read "3 đêm: 3".
        whole->setAccessibleName(u"3 đêm"_s);
        // The markup belongs to the drawing: the spoken value is the words without their tags.
        auto *rich = new QLabel(u"<b>Đã cọc</b>"_s);
        rich->setAccessibleName(u"Trạng thái"_s);
        for (QLabel *l : {total, whole, rich})
            column->addWidget(l);
        ShownWindow shown(holder);
        QCOMPARE(accessibleOf(total)->text(QAccessible::Name), u"Tổng tiền: 1.200.000 ₫"_s);
        // The name is put together when it is asked for, so the new amount is heard without the
        // page setting the accessible name again.
        total->setText(u"900.000 ₫"_s);
        QCOMPARE(accessibleOf(total)->text(QAccessible::Name), u"Tổng tiền: 900.000 ₫"_s);
        QCOMPARE(accessibleOf(whole)->text(QAccessible::Name), u"3 đêm"_s);
        QCOMPARE(accessibleOf(rich)->text(QAccessible::Name), u"Trạng thái: Đã cọc"_s);
    }

    // The buttons of a row say which row they act on, by the row's first text, made with the
    // row or only when it first shows.
    void rowButtonsSayWhichRow()
    {
        QList<WebRow> rows;
        for (const QString &code : {u"BK-1"_s, u"BK-2"_s, u"BK-3"_s}) {
            const auto buttons = [] {
                auto *checkOut = new QToolButton;
                // This button has no text and no accessible name, so its tip is all there is to
                // call it by. The three buttons of a row thus cover three ways of being named.
                checkOut->setToolTip(u"Trả phòng"_s);
                return listRowActions(
                    {listRowButton(Glyph::eye, Qt::black, u"Xem"_s, u"viewAction"_s, [] {}),
                     new QPushButton(u"Sửa"_s), checkOut});
            };
            // The first cell holds a label widget and not plain text, so the row's code has to be
            // read out of the widget. The third row's buttons come from a lazy cell, which must
            // end up with the same names.
            rows << WebRow{WebCell::widget(new QLabel(code)),
                           code == u"BK-3"_s ? WebCell::lazyWidget(buttons, QSize(60, 28))
                                             : WebCell::widget(buttons())};
        }
        auto *table = new WebTable({{u"Mã"_s, 1}, {{}, 1}}, std::move(rows));
        ShownWindow shown(table);
        QStringList names;
        for (int r = 0; r < table->rowCount(); ++r)
            for (QAbstractButton *b : table->cellWidget(r, 1)->findChildren<QAbstractButton *>())
                names << accessibleOf(b)->text(QAccessible::Name);
        // Three buttons in three rows make nine names, in the order the buttons were handed to
        // listRowActions.
        QCOMPARE(names, (QStringList{u"Xem: BK-1"_s, u"Sửa: BK-1"_s, u"Trả phòng: BK-1"_s,
                                     u"Xem: BK-2"_s, u"Sửa: BK-2"_s, u"Trả phòng: BK-2"_s,
                                     u"Xem: BK-3"_s, u"Sửa: BK-3"_s, u"Trả phòng: BK-3"_s}));
        // The widget's own name stays what the page gave it.
        QCOMPARE(table->cellWidget(0, 1)->findChild<QAbstractButton *>()->accessibleName(),
                 u"Xem"_s);
    }

    void menuEntriesAreInTheTree_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("language menu") << u"language"_s;
        QTest::newRow("push button with a menu") << u"push"_s;
        QTest::newRow("tool button with a menu") << u"tool"_s;
    }

    // A button that opens a menu counts the menu among its children: a reader walking the tree
    // reaches the entries, open or not.
    void menuEntriesAreInTheTree()
    {
        QFETCH(QString, how);
        QAbstractButton *button = nullptr;
        QMenu *menu = nullptr;
        // What the push and tool buttons' menus hold. The language menu's entries are built
        // instead from the languages the program knows, so a new language needs no change here.
        QStringList expected{u"Tiếng Việt (VI)"_s, u"English (EN)"_s};
        if (how == u"language"_s) {
            expected.clear();
            for (const AppLanguage &language : AppI18n::instance().languages())
                expected << languageLabel(language);
            auto *language = new LanguageMenu(Qt::black);
            menu = language->findChild<QMenu *>(u"languageMenuPopup"_s);
            button = language;
        } else if (how == u"push"_s) {
            auto *push = new QPushButton(u"Xuất"_s);
            // setMenu does not take the menu over; the button is made its parent so that the two
            // go together.
            menu = new QMenu(push);
            menu->addAction(u"Tiếng Việt (VI)"_s);
            menu->addAction(u"English (EN)"_s);
            push->setMenu(menu);
            button = push;
        } else {
            auto *tool = new QToolButton;
            tool->setText(u"Xuất"_s);
            menu = new QMenu(tool);
            menu->addAction(u"Tiếng Việt (VI)"_s);
            menu->addAction(u"English (EN)"_s);
            tool->setMenu(menu);
            button = tool;
        }
        ShownWindow shown(button);
        QAccessibleInterface *iface = accessibleOf(button);
        QCOMPARE(iface->role(), QAccessible::ButtonMenu);
        QAccessibleInterface *list = nullptr;
        // Found by its object and not by a fixed index, because a button may count other children
        // as well; the menu has to be the last of them.
        for (int i = 0; i < iface->childCount(); ++i)
            if (iface->child(i)->object() == menu)
                list = iface->child(i);
        QVERIFY2(list, "the menu is not among the button's children");
        QCOMPARE(iface->indexOfChild(list), iface->childCount() - 1);
        QStringList entries;
        for (int i = 0; i < list->childCount(); ++i)
            entries << list->child(i)->text(QAccessible::Name);
        // Guards the language case: with no languages both lists would be empty and the comparison
        // below would pass without proving anything.
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries, expected);
    }

    void windowsAreFrames()
    {
        ConsoleWindow console;
        console.setWindowTitle(u"PALORA QUENTA"_s);
        console.show();
        QVERIFY(QTest::qWaitForWindowExposed(&console));
        QCOMPARE(accessibleOf(&console)->role(), QAccessible::Window);
        QCOMPARE(accessibleOf(&console)->text(QAccessible::Name), u"PALORA QUENTA"_s);
        // Declared after its parent, so it is destroyed first. The other way round the console
        // would delete a child that lives on the stack.
        QDialog dialog(&console);
        dialog.show();
        QCOMPARE(accessibleOf(&dialog)->role(), QAccessible::Dialog);
        // A plain widget inside a window stays what it was.
        auto *inner = new QWidget(&console);
        QCOMPARE(accessibleOf(inner)->role(), QAccessible::Client);
    }
};

// Builds the QApplication before the test object, which the widgets made in the tests need, and
// then runs the slots.
QTEST_MAIN(AccessibleWidgetsTest)
#include "accessible_widgets_test.moc"
