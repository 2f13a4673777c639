// Every page of the console over the demo in the window the console first opens on a 1366 × 768
// screen, in the room the main window leaves it:
// nothing is cut, values are never broken or elided, and every page wears core's headers.
//
// PALORA_LAYOUT_SHOTS=<folder> also saves a picture of each page there.

#include "core/desktop/desktop_window.h"
#include "core/frames/form_header.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "support/demo_console.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Where every page's title starts, from the page's left edge.
constexpr int kTitleEdge = 16;

// isVisibleTo asks whether the widget would show if the page did, so the answer does not hang on
// the page's own ancestors. Widgets without width or height have nothing to measure and are left
// out.
bool shown(const QWidget *w, const QWidget *page)
{
    return w->isVisibleTo(page) && w->width() > 0 && w->height() > 0;
}

// Builds the name used in the problem lines: class, object name if set, then up to 40 characters
// of text, as in QPushButton "save" «Lưu». A button without text gives its accessible name
// instead.
QString nameOf(const QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += u" \""_s + w->objectName() + u'"';
    if (const auto *label = qobject_cast<const QLabel *>(w))
        name += u" «"_s + label->text().left(40) + u'»';
    else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        name += u" «"_s +
                (button->text().isEmpty() ? button->accessibleName() : button->text()).left(40) +
                u'»';
    return name;
}

// A text the page shortened itself keeps its whole text (all of it the page has) for the pointer
// and a screen reader.
bool shortenedWithoutWhole(const QString &text, const QWidget *w)
{
    static const QStringList marks{u"..."_s, u"…"_s};
    for (const QString &mark : marks) {
        // A text that is nothing but the mark was not shortened from anything, so it passes.
        if (!text.endsWith(mark) || text.size() <= mark.size())
            continue;
        const QString kept = text.chopped(mark.size());
        const auto whole = [&](const QString &t) {
            return t.size() >= kept.size() && t.startsWith(kept);
        };
        // Both the tooltip and the accessible name must begin with the kept part. For "Trần Thị…"
        // that is "Trần Thị", so a tooltip "Trần Thị Lan" passes, while an empty accessible name
        // is reported.
        return !whole(w->toolTip()) || !whole(w->accessibleName());
    }
    return false;
}

// A page is busy while it shows a progress bar whose maximum is 0, which is how Qt marks one
// without a known end, or a widget named loadingText. Hidden ones do not count, as a page may keep
// them for its next load.
bool busy(const QWidget *page)
{
    for (const QProgressBar *bar : page->findChildren<QProgressBar *>())
        if (bar->maximum() == 0 && bar->isVisibleTo(page))
            return true;
    for (const QWidget *text : page->findChildren<QWidget *>(u"loadingText"_s))
        if (text->isVisibleTo(page))
            return true;
    return false;
}

// Texts and controls that do not show whole, and widgets that stick out of their parent.
void findCuts(QWidget *page, QStringList &problems)
{
    // findChildren walks the whole tree, so each widget is held against its direct parent only.
    // The page itself is not checked. Several tests may report the same widget.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!shown(w, page))
            continue;
        QWidget *parent = w->parentWidget();
        // A scroll area's content may be larger than its viewport; everything else fits its
        // parent.
        const bool scrolled =
            parent && qobject_cast<QAbstractScrollArea *>(parent->parentWidget()) &&
            static_cast<QAbstractScrollArea *>(parent->parentWidget())->viewport() == parent;
        // Both rectangles are in the parent's coordinates. Windows are left out because their
        // geometry is not relative to the parent, and children of a tab bar because its scroll
        // arrows are judged by their visibility further down.
        if (parent && !w->isWindow() && !scrolled && !parent->rect().contains(w->geometry()) &&
            !qobject_cast<QTabBar *>(parent))
            problems << nameOf(w) + u" sticks out of "_s + nameOf(parent);
        if (auto *scroller = qobject_cast<QAbstractScrollArea *>(w)) {
            // Content wider than its place scrolls: with its bar shown, never cut off without.
            const QWidget *content =
                scroller->viewport()->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            if (content && content->isVisibleTo(page) &&
                content->width() > scroller->viewport()->width() &&
                scroller->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                problems << nameOf(content) + u" is cut by "_s + nameOf(scroller);
        }
        // A line edit scrolls to keep its cursor in view, so a long text set by code shows its
        // tail until the cursor goes back to 0. A focused field is left alone, since its cursor
        // may rightly stand anywhere.
        if (auto *edit = qobject_cast<QLineEdit *>(w);
            edit && !edit->hasFocus() && edit->cursorPosition() > 0 &&
            edit->fontMetrics().horizontalAdvance(edit->text()) > edit->contentsRect().width() - 8)
            problems << nameOf(w) + u" shows the end of its text, not its start"_s;
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            // A strip of tabs that does not fit draws scroll arrows and hides tabs behind them.
            for (const QAbstractButton *arrow : tabs->findChildren<QAbstractButton *>())
                if (arrow->isVisibleTo(tabs))
                    problems << nameOf(tabs) + u" scrolls its tabs"_s;
        }
        if (auto *elided = qobject_cast<ElidedLabel *>(w)) {
            // Eliding is fine as long as the tooltip holds the whole text. simplified() makes line
            // breaks and repeated spaces count as equal.
            if (elided->isElided() && elided->toolTip().simplified() != elided->text().simplified())
                problems << nameOf(w) + u" is elided without its whole text"_s;
            // Skips the width checks below, which would report a label for being narrower than its
            // text, the very thing this class is allowed to be.
            continue;
        }
        // Badges have been checked for sticking out above; the text checks below do not apply to
        // them.
        if (qobject_cast<WebBadge *>(w))
            continue;
        // A caption ("Số phiếu...") names its field and is shown whole.
        if (auto *label = qobject_cast<QLabel *>(w);
            label && !label->buddy() && shortenedWithoutWhole(label->text(), w))
            problems << nameOf(w) + u" is shortened without its whole text"_s;
        if (auto *button = qobject_cast<QAbstractButton *>(w);
            button && shortenedWithoutWhole(button->text(), w))
            problems << nameOf(w) + u" is shortened without its whole text"_s;
        // Only labels set to plain text are measured; a QLabel left at its default AutoText format
        // passes by.
        if (auto *label = qobject_cast<QLabel *>(w);
            label && !label->text().isEmpty() && label->textFormat() == Qt::PlainText) {
            // A wrapping label may be narrower than its text on one line, so it is held to its
            // minimum hint; any other label needs its full hint. A plain label 80 px wide with a
            // hint of 112 is reported as "is cut (80 of 112)".
            const int needs =
                label->wordWrap() ? label->minimumSizeHint().width() : label->sizeHint().width();
            if (label->width() < needs)
                problems << nameOf(w) + u" is cut (%1 of %2)"_s.arg(label->width()).arg(needs);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // Icon buttons may be made smaller than their padding asks.
            if (!button->text().isEmpty() && button->width() < button->sizeHint().width())
                problems << nameOf(w) + u" is cut (%1 of %2)"_s.arg(button->width())
                                            .arg(button->sizeHint().width());
        } else if (auto *table = qobject_cast<WebTable *>(w); table && table->scrollsSideways()) {
            // Grids of days and boards of columns scroll sideways by design; tables do not.
            problems << nameOf(table) + u" scrolls sideways"_s;
        }
    }
}

// A scroll area that scrolls further than its content: past the last control, into a blank area.
void findBlankScroll(QWidget *page, QStringList &problems)
{
    // Only height is looked at here; width belongs to findCuts. Content no taller than its
    // viewport cannot scroll and is skipped.
    for (QAbstractScrollArea *scroller : page->findChildren<QAbstractScrollArea *>()) {
        QWidget *content =
            scroller->viewport()->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (!shown(scroller, page) || !content || !content->isVisibleTo(page) ||
            content->height() <= scroller->viewport()->height())
            continue;
        // Becomes the lowest bottom edge of the visible widgets at any depth, in the content's
        // coordinates. Containers count like controls, so blank space inside a container that
        // reaches the bottom is not noticed.
        int last = 0;
        for (const QWidget *w : content->findChildren<QWidget *>())
            if (shown(w, content))
                last = std::max(last, w->mapTo(content, QPoint(0, w->height())).y());
        // Beyond the content's own bottom margin, and more than a page's closing spacing.
        const int blank = content->height() - last - content->contentsMargins().bottom();
        // With content 1200 px high, a last edge at 1080 and a bottom margin of 24, blank is 96
        // and is reported; at 64 or less it passes. When last is 0 no child is visible, and there
        // is no last control to measure from.
        if (last > 0 && blank > 64)
            problems << nameOf(scroller) + u" scrolls %1 px past its last control"_s.arg(blank);
    }
}

// Values that break or are cut with an ellipsis, in every table shown.
void findBrokenValues(QWidget *page, QStringList &problems)
{
    for (WebTable *table : page->findChildren<WebTable *>()) {
        if (!shown(table, page))
            continue;
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columns().size(); ++c) {
                const WebCellFit fit = table->cellFit(r, c);
                // A cell gets one line even if several flags are set: clipping is named first,
                // then eliding, and what remains is reported as a break with its count of lines.
                if (fit.clipped || fit.valueCut)
                    problems << u"%1 row %2 column \"%3\": «%4» %5"_s.arg(
                        nameOf(table), QString::number(r), table->columns().at(c).label,
                        table->cellText(r, c),
                        fit.clipped  ? u"is cut"_s
                        : fit.elided ? u"is elided"_s
                                     : u"breaks over %1 lines"_s.arg(fit.lines));
            }
        }
    }
}

// Gives the descendants of type T that pass shown(), in findChildren order; the page itself is
// never among them.
template<typename T>
QList<T *> shownOf(QWidget *page)
{
    QList<T *> out;
    for (T *w : page->findChildren<T *>())
        if (shown(w, page))
            out << w;
    return out;
}

// The topmost text of the page, other than the one given.
QLabel *textAbove(QWidget *page, QLabel *title)
{
    // A label counts as above only if its bottom edge is at or over the title's top: with the
    // title at 40, one ending at 40 counts and one ending at 41 does not. This lets labels beside
    // the title pass. The first match in child order is returned, or null when there is none.
    const int top = title->mapTo(page, QPoint(0, 0)).y();
    for (QLabel *label : shownOf<QLabel>(page))
        if (label != title && !label->text().isEmpty() &&
            label->mapTo(page, QPoint(0, label->height())).y() <= top)
            return label;
    return nullptr;
}

void checkPageTitle(QWidget *page, QStringList &problems)
{
    const QList<PageHeader *> headers = shownOf<PageHeader>(page);
    // With no header there is no title to measure, and with several it is unclear which one, so
    // the remaining checks are dropped.
    if (headers.size() != 1) {
        problems << u"%1 page headers shown"_s.arg(headers.size());
        return;
    }
    QLabel *title = headers.first()->titleLabel();
    // The expected look is taken from the kit, so a change of its font moves this check along with
    // it.
    const QFont expected = kitFont(26);
    if (title->font().pixelSize() != expected.pixelSize() ||
        title->font().weight() != expected.weight())
        problems << u"the title is drawn at %1 px, weight %2"_s.arg(title->font().pixelSize())
                        .arg(title->font().weight());
    // mapTo sums the offsets of all the containers between, so the edge holds however deeply the
    // header is nested. The match is exact: 17 is reported.
    const int edge = title->mapTo(page, QPoint(0, 0)).x();
    if (edge != kTitleEdge)
        problems << u"the title starts %1 px from the page's edge"_s.arg(edge);
    if (QLabel *above = textAbove(page, title))
        problems << nameOf(above) + u" stands above the title"_s;
    if (!shownOf<FormHeader>(page).isEmpty())
        problems << u"a form header on a menu page"_s;
}

// The counterpart of checkPageTitle for pages opened from a menu page: here the form header must
// stand alone, and a page header is the problem.
void checkFormHeader(QWidget *page, QStringList &problems)
{
    const QList<FormHeader *> headers = shownOf<FormHeader>(page);
    if (headers.size() != 1) {
        problems << u"%1 form headers shown"_s.arg(headers.size());
        return;
    }
    FormHeader *header = headers.first();
    // The header must touch the top left corner and be as wide as the page, so one placed inside a
    // layout with margins fails on both counts.
    if (header->mapTo(page, QPoint(0, 0)) != QPoint(0, 0) || header->width() != page->width())
        problems << u"the form header does not span the page's top"_s;
    if (!shownOf<PageHeader>(page).isEmpty())
        problems << u"a page header under the form header"_s;
}

// Takes the list by value, since it trims its own copy. Equal lines are merged first, so twenty
// cells with one and the same message count once.
QString report(QStringList problems)
{
    problems.removeDuplicates();
    const qsizetype all = problems.size();
    // With 15 different problems the first 12 are listed, followed by "… and 3 more".
    if (all > 12)
        problems = problems.mid(0, 12) << u"… and %1 more"_s.arg(all - 12);
    return u"\n  "_s + problems.join(u"\n  "_s);
}

} // namespace

// One console serves every row of both tests: it is built once, each row opens its page in it, and
// cleanup() empties it again. Rows must therefore not count on what an earlier row left open. Each
// test settles its page, takes the picture, gathers all the problems and only then fails.
class PagesAt1366Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void menuPages_data();
    void menuPages();
    void openedPages_data();
    void openedPages();

private:
    void settle(QWidget *page);
    void shoot(const QString &name);
    QAbstractButton *button(const QString &name) const;

    std::unique_ptr<DemoConsole> _console;
};

void PagesAt1366Test::initTestCase()
{
    // The console's own look: its fields and buttons are larger than the toolkit's.
    applyAppTheme(*qApp, buildAppTheme());
    // The window size is worked out from a given rectangle and not from the real screen, so the
    // result does not depend on the machine. The theme has to be in place by now, because the
    // pages are measured with its sizes.
    _console = std::make_unique<DemoConsole>(
        DemoConsoleOptions{.shellFrame = true, .window = firstWindowSize(QRect(0, 0, 1366, 768))});
    QVERIFY(QTest::qWaitForWindowExposed(&_console->window));
}

// Runs after each row, failed ones too. A failed check leaves its test at once and may leave a
// dialog open, which would stand over the next row's page.
void PagesAt1366Test::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->reject();
    // A blank first page takes the place of the tested one, so the next row starts without it.
    _console->stack->setFirstPage(new QWidget);
}

// Loaded, and laid out at its answer's size.
void PagesAt1366Test::settle(QWidget *page)
{
    _console->settle();
    // Runs the event loop until the page is no longer busy. A timeout is recorded as a failure but
    // returns from settle() only, not from the test that called it.
    QTRY_VERIFY(!busy(page));
    // The answer's widgets are laid out through posted events. One round may post further layout
    // requests, so these are delivered once more at the end; without that, sizes could be measured
    // before the last layout.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void PagesAt1366Test::shoot(const QString &name)
{
    const QString folder = qEnvironmentVariable("PALORA_LAYOUT_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QString file = name;
    // Route keys and row names may hold slashes, which would point into folders that do not exist:
    // "a/b c" is saved as a_b_c.png.
    file.replace(u'/', u'_').replace(u' ', u'_');
    _console->window.grab().save(folder + u'/' + file + u".png"_s);
}

// Looks on the current page only and takes the first visible, enabled button of that object name,
// since a name may repeat. Null means there is none yet, which lets the caller keep trying.
QAbstractButton *PagesAt1366Test::button(const QString &name) const
{
    QWidget *page = _console->stack->currentPage();
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>(name))
        if (b->isVisibleTo(page) && b->isEnabled())
            return b;
    return nullptr;
}

void PagesAt1366Test::menuPages_data()
{
    QTest::addColumn<QString>("key");
    // The rows come from the console's own list, so a route added there is tested without a change
    // here.
    for (const QString &key : DemoConsole::builtRoutes())
        QTest::newRow(qPrintable(key)) << key;
}

void PagesAt1366Test::menuPages()
{
    QFETCH(QString, key);
    QWidget *page = _console->open(key);
    QVERIFY(page);
    settle(page);
    // The picture is taken before the checks, so a failing page has one too.
    shoot(key);
    QStringList problems;
    checkPageTitle(page, problems);
    findCuts(page, problems);
    findBlankScroll(page, problems);
    findBrokenValues(page, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(report(problems)));
}

void PagesAt1366Test::openedPages_data()
{
    QTest::addColumn<QString>("route");
    // The object names of the buttons to press, in order, to get from the menu page to the page
    // under test.
    QTest::addColumn<QStringList>("presses");
    for (const DemoOpenedPage &p : DemoConsole::openedPages())
        QTest::newRow(p.name) << p.route << p.presses;
}

void PagesAt1366Test::openedPages()
{
    QFETCH(QString, route);
    QFETCH(QStringList, presses);
    QWidget *page = _console->open(route);
    QVERIFY(page);
    for (const QString &name : presses) {
        // The current page is asked for anew before each press, because the press before may have
        // changed it.
        settle(_console->stack->currentPage());
        // The button may appear or become enabled late, so it is looked up until it is there. It
        // is then found again for the click, as the macro hands back no pointer.
        QTRY_VERIFY2(button(name), qPrintable(name));
        button(name)->click();
    }
    // The presses must end with exactly one page pushed; a chain that opens only a dialog fails
    // here. From here on, page must be the pushed one and no longer the menu page it was opened
    // from.
    QTRY_COMPARE(_console->stack->pushedPages().size(), 1);
    page = _console->stack->currentPage();
    settle(page);
    // Named after the row and not the route, since several rows may start from one route.
    shoot(QString::fromLatin1(QTest::currentDataTag()));
    QStringList problems;
    checkFormHeader(page, problems);
    findCuts(page, problems);
    findBlankScroll(page, problems);
    findBrokenValues(page, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(report(problems)));
}

QTEST_MAIN(PagesAt1366Test)
#include "pages_at_1366_test.moc"
