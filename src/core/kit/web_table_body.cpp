#include "core/kit/web_table_body.h"

#include "core/a11y/web_table_accessible.h"
#include "core/a11y/widget_accessible.h"
#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBodyPadX = 8;
constexpr int kBodyPadY = 10;
constexpr int kHeadLine = 2;
constexpr int kRowLine = 1;
constexpr int kFadeMs = 200;
constexpr QColor kStripe = argb(0x0D000000);
constexpr QColor kHover = argb(0x14000000);
// Lazily made widgets of the first rows are made with the rows: they are on the first screen
// of nearly every page, and its first frame then shows them.
constexpr int kLazyEagerRows = 40;

// A value wider than this is cut with an ellipsis rather than widening its column further.
constexpr int kWholeCap = 320;
// Running text breaks between its words; a word wider than this is cut with an ellipsis rather
// than widening its column further.
constexpr int kWordCap = 160;
// The glyph after a painted text, and the gap before it or a badge.
constexpr int kMarkGlyph = 12;
constexpr int kMarkGap = 4;

Qt::Alignment cellAlignment(Qt::Alignment a)
{
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    return a;
}

} // namespace

WebTableBody::WebTableBody(QList<WebCol> cols, WebTableOptions options, QWidget *parent)
    : QWidget(parent), _cols(std::move(cols)), _options(std::move(options))
{
    for (WebCol &c : _cols)
        c.flex = qMax(1, c.flex);
    for (const WebCol &c : _cols) {
        auto *head = new QLabel(c.label, this);
        head->setTextFormat(Qt::PlainText);
        head->setWordWrap(true);
        head->setAlignment(cellAlignment(c.align));
        head->setFont(kitFont(14, QFont::Bold));
        _heads.append(head);
    }
    _empty = new QLabel(this);
    _empty->setObjectName(u"webTableEmpty"_s);
    _empty->setTextFormat(Qt::PlainText);
    _empty->setWordWrap(true);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setContentsMargins(20, 20, 20, 20);
    QPalette grey = _empty->palette();
    grey.setColor(QPalette::WindowText, AppColor::secondary);
    _empty->setPalette(grey);
    _empty->setText(_options.emptyText.isEmpty()
                        ? t(u"admin.app.common.khong_co_du_lieu"_s, u"Không có dữ liệu."_s)
                        : _options.emptyText);
    _cellFont = kitFont(14);
    if (_options.onRowTap) {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    _fade.setInterval(16);
    QObject::connect(&_fade, &QTimer::timeout, this, [this] { stepFade(); });
    installWebTableAccessibility();
    // The keyboard moving along the row widgets makes the rows next to it, so that Tab and
    // Shift+Tab find their widgets.
    QObject::connect(qApp, &QApplication::focusChanged, this,
                     [this](QWidget *, QWidget *now) { focusMoved(now); });
}

WebTableBody::~WebTableBody()
{
    // The accessible table and its cells go while the rows they read still stand: left to the
    // toolkit, they go in ~QWidget, after the rows, and a cell asked for its text then (the
    // accessibility cache's log does) would read a dead table.
    _dying = true;
    if (_accessible)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(_accessible));
}

int WebTableBody::flexSum() const
{
    int sum = 0;
    for (const WebCol &c : _cols)
        sum += c.flex;
    return sum;
}

int WebTableBody::minContentWidth() const
{
    const std::vector<int> &mins = columnMinimums();
    return std::accumulate(mins.begin(), mins.end(), 0);
}

const std::vector<int> &WebTableBody::columnMinimums() const
{
    if (!_minimums.empty() || _cols.isEmpty())
        return _minimums;
    _minimums.assign(size_t(_cols.size()), 0);
    // A heading breaks between its words, never inside one.
    for (int c = 0; c < _cols.size(); ++c)
        _minimums[size_t(c)] =
            textOf(QFont::Bold).widestWord(_cols.at(c).label) + 1 + 2 * kBodyPadX;
    for (int r = 0; r < _rows.size(); ++r) {
        const WebRow &row = _rows.at(r);
        for (int c = 0; c < qMin(_cols.size(), row.size()); ++c) {
            const WebCell &cell = row.at(c);
            int need = 0;
            if (cell.kind == WebCell::Kind::Badge) {
                need = badgeSizeOf(cell.text).width();
            } else if (cell.kind == WebCell::Kind::Text && CellText::keepsWhole(cell.text)) {
                int &natural = _natural[cellIndex(r, c)];
                if (natural < 0)
                    natural = textOf(cell).roughAdvance(cell.text);
                need = qMin(natural, kWholeCap) + markWidth(cell);
            } else if (cell.kind == WebCell::Kind::Text && cell.text.contains(u'\n')) {
                need = qMin(textOf(cell).widestValue(cell.text) + 1, kWholeCap) + markWidth(cell);
            } else if (cell.kind == WebCell::Kind::Text) {
                need = qMin(textOf(cell).widestWord(cell.text) + 1, kWordCap) + markWidth(cell);
            } else if (cell.kind == WebCell::Kind::Widget) {
                need = qMin(widgetMinimum(cell), kWholeCap);
            }
            if (need > 0)
                _minimums[size_t(c)] = qMax(_minimums[size_t(c)], need + 2 * kBodyPadX);
        }
    }
    return _minimums;
}

void WebTableBody::setRows(QList<WebRow> rows)
{
    // A row's own button may be what asked for the new rows: delete old widgets later.
    for (const WebRow &row : std::as_const(_rows))
        for (const WebCell &c : row)
            if (QWidget *w = c.content()) {
                w->hide();
                w->deleteLater();
            }
    _rows = std::move(rows);
    ++_generation;
    _pending.clear();
    _widgetCells.clear();
    // A widget's text may name its row: keys are found now, before any widget is made.
    const bool widgets = std::any_of(_rows.cbegin(), _rows.cend(), [](const WebRow &row) {
        return std::any_of(row.cbegin(), row.cend(),
                           [](const WebCell &c) { return c.kind == WebCell::Kind::Widget; });
    });
    _rowKeys.clear();
    _rowKeysPending = !widgets;
    if (widgets)
        findRowKeys();
    for (int r = 0; r < _rows.size(); ++r) {
        const WebRow &row = _rows.at(r);
        for (qsizetype i = 0; i < row.size(); ++i)
            if (QWidget *w = row.at(i).content()) {
                w->setParent(this);
                w->setVisible(i < _cols.size());
                setAccessibleRowKey(w, rowKey(r));
                if (i < _cols.size())
                    _widgetCells.insert(cellIndex(r, int(i)));
            }
    }
    _natural.assign(size_t(_rows.size()) * size_t(_cols.size()), -1);
    _wrapped.assign(_natural.size(), Wrapped{});
    _heights.clear();
    _minimums.clear();
    _texts.clear(); // forget the words of the old rows
    _fontTexts.clear();
    _badgeSizes.clear();
    _levels.clear();
    _hover = _pressed = -1;
    _current = qMin(_current, int(_rows.size()) - 1);
    _empty->setVisible(_rows.isEmpty());
    _geo.width = -1;
    for (int r = 0; r < qMin(int(_rows.size()), kLazyEagerRows); ++r)
        makeRow(r);
    if (isVisible())
        arrange(); // a hidden body is arranged when it shows, at its real width
    update();
}

const WebCell *WebTableBody::cellAt(int row, int col) const
{
    if (row < 0 || row >= _rows.size() || col < 0 || col >= _cols.size() ||
        col >= _rows.at(row).size())
        return nullptr;
    return &_rows.at(row).at(col);
}

QWidget *WebTableBody::cellWidget(int row, int col) const
{
    const WebCell *c = cellAt(row, col);
    if (!c)
        return nullptr;
    if (c->hasMaker())
        return const_cast<WebTableBody *>(this)->makeCell(row, col);
    return c->content();
}

void WebTableBody::makeRow(int row)
{
    if (row < 0 || row >= _rows.size())
        return;
    for (int c = 0; c < qMin(_cols.size(), _rows.at(row).size()); ++c)
        if (_rows.at(row).at(c).hasMaker())
            makeCell(row, c);
}

QWidget *WebTableBody::makeCell(int row, int col)
{
    if (!_rows.at(row).at(col).hasMaker())
        return _rows.at(row).at(col).content();
    // Taken first: what it makes may ask the table about this cell again.
    const std::function<QWidget *()> make = _rows[row][col].takeMaker();
    const quint64 generation = _generation;
    QWidget *w = make();
    if (!w)
        return nullptr;
    if (generation != _generation) { // the maker replaced the rows
        w->deleteLater();
        return nullptr;
    }
    _rows[row][col].setContent(w);
    _widgetCells.insert(cellIndex(row, col));
    w->setParent(this);
    setAccessibleRowKey(w, rowKey(row));
    if (isVisible()) // else arranged when the body shows
        placeCell(row, col, w);
    orderForTab(row, col, w);
    w->show();
    return w;
}

void WebTableBody::placeCell(int row, int col, QWidget *w)
{
    geometryFor(width());
    const QRect inner = cellRect(row, col);
    const QSize s = widgetSize(w, inner.width()).boundedTo(inner.size());
    w->setGeometry(
        QStyle::alignedRect(layoutDirection(), cellAlignment(_cols.at(col).align), s, inner));
}

namespace {

// The widgets of a cell that Tab stops at, in the order they were made.
QList<QWidget *> webCellTabStops(QWidget *w)
{
    QList<QWidget *> stops;
    if (!w)
        return stops;
    if (w->focusPolicy() & Qt::TabFocus)
        stops << w;
    for (QWidget *c : w->findChildren<QWidget *>())
        if (c->focusPolicy() & Qt::TabFocus)
            stops << c;
    return stops;
}

} // namespace

void WebTableBody::orderForTab(int row, int col, QWidget *w)
{
    // A widget made late joins the end of the window's tab chain; it is put back after the
    // widgets of the cells before it, or before those after it.
    const QList<QWidget *> stops = webCellTabStops(w);
    if (stops.isEmpty())
        return;
    // The cells around it that hold widgets are found in their index, not by walking the
    // cells of thousands of rows whose widgets are not made yet.
    const size_t at = cellIndex(row, col);
    const auto widgetAt = [this](size_t i) -> QWidget * {
        const WebRow &r = _rows.at(qsizetype(i / size_t(_cols.size())));
        const qsizetype c = qsizetype(i % size_t(_cols.size()));
        return c < r.size() ? r.at(c).content() : nullptr;
    };
    QWidget *anchor = nullptr;
    for (auto it = _widgetCells.lower_bound(at); it != _widgetCells.begin() && !anchor;)
        if (QWidget *prev = widgetAt(*--it); prev && prev != w)
            if (const QList<QWidget *> before = webCellTabStops(prev); !before.isEmpty())
                anchor = before.last();
    for (auto it = _widgetCells.upper_bound(at); it != _widgetCells.end() && !anchor; ++it) {
        QWidget *next = widgetAt(*it);
        const QList<QWidget *> after =
            next && next != w ? webCellTabStops(next) : QList<QWidget *>{};
        if (after.isEmpty())
            continue;
        // The last stop in the chain before the next cell's first.
        for (QWidget *x = after.first()->previousInFocusChain(); x && x != after.first();
             x = x->previousInFocusChain()) {
            if (x->focusPolicy() != Qt::NoFocus && !stops.contains(x)) {
                anchor = x;
                break;
            }
        }
        if (!anchor)
            return;
    }
    if (!anchor) {
        // No other row widget yet: after the last stop before the table.
        for (QWidget *x = this; x; x = x->previousInFocusChain()) {
            if (x->focusPolicy() != Qt::NoFocus && !stops.contains(x) && !isAncestorOf(x)) {
                anchor = x;
                break;
            }
            if (x->previousInFocusChain() == this)
                break;
        }
    }
    if (!anchor || anchor->window() != w->window())
        return;
    for (QWidget *stop : stops) {
        QWidget::setTabOrder(anchor, stop);
        anchor = stop;
    }
}

void WebTableBody::makePending()
{
    _makeQueued = false;
    const QList<int> rows = std::exchange(_pending, {});
    for (int r : rows)
        makeRow(r);
}

void WebTableBody::focusMoved(QWidget *now)
{
    if (!now || now == this || !isAncestorOf(now))
        return;
    QWidget *cell = now;
    while (cell->parentWidget() != this)
        cell = cell->parentWidget();
    const int row = rowAt(cell->geometry().center().y());
    if (row < 0)
        return;
    for (int r : {row, row + 1, row - 1})
        makeRow(r);
}

namespace {

// What a widget cell shows first: its label's text, a button's own text (a record's code as a
// link), or the first label inside it.
QString webCellKey(QWidget *w)
{
    if (!w)
        return {};
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text().remove(u'&');
    auto *label = qobject_cast<QLabel *>(w);
    if (!label) {
        for (QLabel *inner : w->findChildren<QLabel *>())
            if (!isGlyphText(inner->text()) && !inner->text().trimmed().isEmpty()) {
                label = inner;
                break;
            }
    }
    if (!label)
        return {};
    return isGlyphText(label->text()) ? label->accessibleName() : label->text();
}

// The text has blanks that simplified() would change: most keys have none, and are then taken
// as they stand rather than copied.
bool needsSimplifying(const QString &text)
{
    bool blank = true; // at the start or after a blank
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (blank || c != u' ')
                return true;
            blank = true;
        } else {
            blank = false;
        }
    }
    return blank && !text.isEmpty();
}

} // namespace

QString WebTableBody::rowKey(int row) const
{
    if (std::exchange(_rowKeysPending, false))
        const_cast<WebTableBody *>(this)->findRowKeys();
    return row >= 0 && size_t(row) < _rowKeys.size() ? _rowKeys[size_t(row)] : QString();
}

void WebTableBody::findRowKeys()
{
    // A row is named by its first shown text, with the next ones while other rows share it
    // ("Hạ Long 2 ngày 1 đêm, 20/12/2026") or it holds no letter ("1, Cuối tuần"); a widget not
    // made yet is not made for it. One pass over the rows indexes their first texts and notes
    // the rows in doubt as it goes; only those are looked at further.
    constexpr qsizetype kParts = 6;
    const auto shown = [](const WebCell &cell) {
        QString text = cell.kind == WebCell::Kind::Widget ? webCellKey(cell.content())
                       : cell.name().isEmpty()            ? cell.text
                                                          : cell.name();
        return needsSimplifying(text) ? text.simplified() : text;
    };
    const auto partsOf = [this, &shown](size_t r, qsizetype most) {
        QStringList parts;
        const WebRow &cells = _rows.at(qsizetype(r));
        for (qsizetype c = 0; c < qMin(cells.size(), _cols.size()) && parts.size() < most; ++c)
            if (QString text = shown(cells.at(c)); !text.isEmpty())
                parts << std::move(text);
        return parts;
    };
    // A number alone (a priority, a position) does not say which row it is.
    const auto namesRow = [](const QString &key) {
        return std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c.isLetter(); });
    };
    const size_t n = size_t(_rows.size());
    _rowKeys.assign(n, QString());
    // By first text: 1 + the row it was first seen on, or -1 once another row shares it.
    QHash<QString, qsizetype> firstAt;
    firstAt.reserve(qsizetype(n));
    std::vector<size_t> doubtful;
    for (size_t r = 0; r < n; ++r) {
        const WebRow &cells = _rows.at(qsizetype(r));
        QString key;
        for (qsizetype c = 0; c < qMin(cells.size(), _cols.size()) && key.isEmpty(); ++c)
            key = shown(cells.at(c));
        if (key.isEmpty())
            continue;
        _rowKeys[r] = key;
        if (!namesRow(key)) {
            doubtful.push_back(r);
            continue;
        }
        qsizetype &first = firstAt[key];
        if (first == 0) {
            first = qsizetype(r) + 1;
            continue;
        }
        if (first > 0)
            doubtful.push_back(size_t(first - 1));
        first = -1;
        doubtful.push_back(r);
    }
    // The rows still shared at a depth, with their texts; a settled row keeps its key.
    std::sort(doubtful.begin(), doubtful.end());
    std::vector<std::pair<size_t, QStringList>> unsettled;
    for (size_t r : doubtful)
        if (QStringList parts = partsOf(r, kParts); parts.size() > 1)
            unsettled.emplace_back(r, std::move(parts));
    for (qsizetype depth = 2; depth <= kParts && !unsettled.empty(); ++depth) {
        QHash<QString, int> seen;
        for (auto &[r, parts] : unsettled)
            ++seen[_rowKeys[r] = parts.mid(0, depth).join(u", "_s)];
        std::erase_if(unsettled, [&](const auto &row) {
            const QString &key = _rowKeys[row.first];
            return (seen.value(key) == 1 && namesRow(key)) || depth >= row.second.size();
        });
    }
}

QString WebTableBody::cellText(int row, int col) const
{
    const WebCell *c = cellAt(row, col);
    if (!c)
        return {};
    if (c->kind != WebCell::Kind::Widget) {
        const QString text = c->name().isEmpty() ? c->text : c->name();
        const QString mark = c->markText();
        return mark.isEmpty() ? text : text + u", "_s + mark;
    }
    QWidget *w = cellWidget(row, col);
    if (!w)
        return {};
    if (auto *label = qobject_cast<QLabel *>(w))
        return isGlyphText(label->text()) ? label->accessibleName() : label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
    return w->accessibleName();
}

namespace {

// A label or control inside a row's widget, as laid out now.
void webWidgetFit(QWidget *w, WebCellFit &fit)
{
    if (auto *badge = qobject_cast<WebBadge *>(w)) {
        const bool cut = badge->width() < badge->sizeHint().width();
        fit.elided |= cut;
        fit.valueCut |= cut;
    } else if (auto *elided = qobject_cast<ElidedLabel *>(w)) {
        const bool cut = elided->isElided();
        fit.elided |= cut;
        fit.valueCut |= cut && !elided->mayCut() && CellText::keepsWhole(elided->text());
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        if (label->text().isEmpty())
            return;
        bool clipped = false;
        int lines = 1;
        if (!label->wordWrap()) {
            clipped = label->width() < label->sizeHint().width();
        } else {
            // Wrapped between words only while every word fits.
            clipped = label->width() < label->minimumSizeHint().width();
            if (const int oneLine = label->heightForWidth(QWIDGETSIZE_MAX); oneLine > 0)
                lines = qRound(qreal(label->heightForWidth(label->width())) / oneLine);
        }
        fit.clipped |= clipped;
        fit.lines = qMax(fit.lines, lines);
        fit.valueCut |= CellText::keepsWhole(label->text()) && (clipped || lines > 1);
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        // An icon button may be made smaller than its padding asks; a label may not.
        fit.clipped |= !button->text().isEmpty() && button->width() < button->sizeHint().width();
    }
}

} // namespace

WebCellFit WebTableBody::cellFit(int row, int col) const
{
    WebCellFit fit;
    const WebCell *c = cellAt(row, col);
    if (!c)
        return fit;
    geometryFor(width());
    const int inner = innerWidth(col);
    switch (c->kind) {
    case WebCell::Kind::Empty:
        break;
    case WebCell::Kind::Text: {
        const CellText &text = textOf(*c);
        const int room = qMax(0, inner - markWidth(*c));
        fit.lines = int(text.lines(c->text, room).size());
        fit.elided = text.elides(c->text, room);
        fit.valueCut = text.widestValue(c->text) > room;
        break;
    }
    case WebCell::Kind::Badge:
        fit.elided = fit.valueCut = badgeSizeOf(c->text).width() > inner;
        break;
    case WebCell::Kind::Widget:
        if (QWidget *w = cellWidget(row, col)) {
            webWidgetFit(w, fit);
            for (QWidget *child : w->findChildren<QWidget *>())
                if (child->isVisibleTo(w))
                    webWidgetFit(child, fit);
        }
        break;
    }
    return fit;
}

bool WebTableBody::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // A painted cell cut with an ellipsis shows its whole text.
    const auto *help = static_cast<QHelpEvent *>(event);
    const int row = rowAt(help->pos().y());
    int col = -1;
    for (int c = 0; row >= 0 && c < _cols.size(); ++c)
        if (help->pos().x() >= _geo.colX[c] && help->pos().x() < _geo.colX[c + 1])
            col = c;
    const WebCell *cell = cellAt(row, col);
    if (cell && cell->kind != WebCell::Kind::Widget && cellFit(row, col).elided) {
        QToolTip::showText(help->globalPos(), cell->text, this, cellRect(row, col));
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

int WebTableBody::widgetMinimum(const WebCell &cell)
{
    if (const QSize lazy = cell.lazySize(); lazy.isValid())
        return lazy.width();
    QWidget *w = cell.content();
    if (!w)
        return 0;
    // A value in a label is kept whole as a painted one is.
    if (auto *label = qobject_cast<ElidedLabel *>(w);
        label && !label->mayCut() && CellText::keepsWhole(label->text()))
        return label->fontMetrics().horizontalAdvance(label->text()) + 2;
    // So is a value in a wrapping label, alone or inside the cell's widget ("Phòng 102").
    int value = 0;
    QList<QLabel *> labels = w->findChildren<QLabel *>();
    if (auto *label = qobject_cast<QLabel *>(w))
        labels << label;
    for (QLabel *label : std::as_const(labels)) {
        const auto *elided = qobject_cast<ElidedLabel *>(label);
        if (label->wordWrap() && (label == w || label->isVisibleTo(w)) && !elided &&
            CellText::keepsWhole(label->text()))
            value =
                qMax(value, label->fontMetrics().horizontalAdvance(label->text()) + 2 +
                                label->contentsMargins().left() + label->contentsMargins().right());
    }
    // What wraps or stretches needs only what it cannot do without (a word, an ellipsis); a
    // control or a one-line text needs its whole width.
    if (w->hasHeightForWidth() || (w->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag))
        return qMax(value, w->minimumSizeHint().width());
    return qMax(0, w->sizeHint().expandedTo(w->minimumSizeHint()).width());
}

int WebTableBody::heightFor(int width) const
{
    if (auto it = _heights.constFind(width); it != _heights.constEnd())
        return *it;
    return geometryFor(width).total;
}

QRect WebTableBody::rowRect(int row) const
{
    geometryFor(width());
    if (row < 0 || row >= _rows.size())
        return {};
    return QRect(0, _geo.rowTop[row], width(), _geo.rowTop[row + 1] - _geo.rowTop[row]);
}

QColor WebTableBody::rowBackground(int row) const
{
    if (_options.rowColor)
        if (std::optional<QColor> c = _options.rowColor(row); c && c->isValid())
            return *c;
    return row % 2 ? kStripe : QColor(Qt::transparent);
}

int WebTableBody::rowAt(int y) const
{
    geometryFor(width());
    const auto &top = _geo.rowTop;
    if (_rows.isEmpty() || y < top.front() || y >= top.back())
        return -1;
    return int(std::upper_bound(top.begin(), top.end(), y) - top.begin()) - 1;
}

void WebTableBody::paintEvent(QPaintEvent *event)
{
    geometryFor(width());
    QPainter p(this);
    const QRect clip = event->rect();
    p.fillRect(QRect(0, _geo.headHeight, width(), kHeadLine), AppColor::border);
    const auto &top = _geo.rowTop;
    int r = int(std::upper_bound(top.begin(), top.end(), clip.top()) - top.begin()) - 1;
    for (r = qMax(0, r); r < _rows.size() && top[r] <= clip.bottom(); ++r) {
        paintRow(p, r);
        const WebRow &row = _rows.at(r);
        if (std::any_of(row.begin(), row.end(), [](const WebCell &c) { return c.hasMaker(); }) &&
            !_pending.contains(r))
            _pending.append(r);
    }
    // Not while painting: the widgets of rows just shown are made and painted in the next frame.
    if (!_pending.isEmpty() && !_makeQueued) {
        _makeQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { makePending(); }, Qt::QueuedConnection);
    }
}

void WebTableBody::mouseMoveEvent(QMouseEvent *event)
{
    if (_options.onRowTap)
        setHover(rowAt(event->position().toPoint().y()));
    QWidget::mouseMoveEvent(event);
}

void WebTableBody::leaveEvent(QEvent *event)
{
    // Moving onto a widget cell is not leaving the row.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        setHover(-1);
    QWidget::leaveEvent(event);
}

void WebTableBody::mousePressEvent(QMouseEvent *event)
{
    if (_options.onRowTap && event->button() == Qt::LeftButton) {
        _pressed = rowAt(event->position().toPoint().y());
        if (_pressed >= 0)
            setCurrent(_pressed, false);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WebTableBody::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = std::exchange(_pressed, -1);
    if (_options.onRowTap && event->button() == Qt::LeftButton) {
        if (pressed >= 0 && pressed == rowAt(event->position().toPoint().y()))
            tap(pressed);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void WebTableBody::keyPressEvent(QKeyEvent *event)
{
    if (!_options.onRowTap || _rows.isEmpty())
        return QWidget::keyPressEvent(event);
    const int last = int(_rows.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Down:
        setCurrent(qMin(last, _current + 1), true);
        break;
    case Qt::Key_Up:
        setCurrent(qMax(0, _current - 1), true);
        break;
    case Qt::Key_Home:
        setCurrent(0, true);
        break;
    case Qt::Key_End:
        setCurrent(last, true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (_current >= 0)
            tap(_current);
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void WebTableBody::focusInEvent(QFocusEvent *event)
{
    if (_current < 0 && !_rows.isEmpty())
        _current = 0;
    startFade();
    QWidget::focusInEvent(event);
}

void WebTableBody::focusOutEvent(QFocusEvent *event)
{
    startFade();
    QWidget::focusOutEvent(event);
}

const CellText &WebTableBody::textOf(const WebCell &cell) const
{
    const QFont *font = cell.font();
    if (!font)
        return textOf(cell.weight);
    for (const std::unique_ptr<CellText> &t : _fontTexts)
        if (t->font() == *font)
            return *t;
    return *_fontTexts.emplace_back(std::make_unique<CellText>(*font));
}

QSize WebTableBody::badgeSizeOf(const QString &text) const
{
    // A list repeats a few statuses over thousands of rows: each is measured once.
    auto it = _badgeSizes.constFind(text);
    if (it == _badgeSizes.constEnd())
        it = _badgeSizes.insert(text, badgeSize(text));
    return *it;
}

int WebTableBody::markWidth(const WebCell &cell) const
{
    if (!cell.hasMark())
        return 0;
    if (cell.markGlyph())
        return kMarkGlyph + kMarkGap;
    return badgeSizeOf(cell.markText()).width() + kMarkGap;
}

const CellText &WebTableBody::textOf(QFont::Weight weight) const
{
    auto it = _texts.find(weight);
    if (it == _texts.end()) {
        QFont f = _cellFont;
        f.setWeight(weight);
        it = _texts.emplace(weight, CellText(f)).first;
    }
    return it->second;
}

int WebTableBody::innerWidth(int col) const
{
    return qMax(0, _geo.colX[col + 1] - _geo.colX[col] - 2 * kBodyPadX);
}

int WebTableBody::cellHeight(int row, int col, int inner) const
{
    const WebCell &c = _rows.at(row).at(col);
    switch (c.kind) {
    case WebCell::Kind::Empty:
        return 0;
    case WebCell::Kind::Badge:
        return _badgeHeight;
    case WebCell::Kind::Widget: {
        if (const QSize lazy = c.lazySize(); lazy.isValid())
            return lazy.height();
        QWidget *w = c.content();
        if (!w)
            return 0;
        const QSize s = widgetSize(w, inner);
        return s.height();
    }
    case WebCell::Kind::Text:
        break;
    }
    // A mark at the cell's end takes its room from the text, and the row is at least its height.
    const int mark = !c.hasMark() ? 0 : c.markGlyph() ? kMarkGlyph : _badgeHeight;
    const int room = mark > 0 ? qMax(0, inner - markWidth(c)) : inner;
    const CellText &text = textOf(c);
    if (!c.text.contains(u'\n')) {
        // Most cells fit on one line; measure a text only when a rough bound cannot tell.
        const int line = qMax(mark, text.metrics().height());
        if (c.text.size() * text.maxWidth() <= room)
            return line;
        int &natural = _natural[cellIndex(row, col)];
        if (natural < 0)
            natural = text.roughAdvance(c.text);
        if (natural <= room)
            return line;
    }
    // Wrapped text: the height for the last width asked is kept, as layouts ask repeatedly.
    Wrapped &w = _wrapped[cellIndex(row, col)];
    if (w.inner != room) {
        w.inner = room;
        w.height = text.height(text.lines(c.text, room).size());
    }
    return qMax(mark, w.height);
}

size_t WebTableBody::cellIndex(int row, int col) const
{
    return size_t(row) * size_t(_cols.size()) + size_t(col);
}

QSize WebTableBody::widgetSize(QWidget *w, int inner)
{
    const QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint());
    const int width = (w->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
                          ? inner
                          : qMin(inner, qMax(hint.width(), 0));
    const int height = w->hasHeightForWidth() ? w->heightForWidth(width) : hint.height();
    return {width, qMax(0, height)};
}

const WebTableBody::Geometry &WebTableBody::geometryFor(int width) const
{
    if (_geo.width == width)
        return _geo;
    _geo.width = width;
    const int cols = int(_cols.size());
    const int sum = flexSum();
    _geo.colX.assign(size_t(cols) + 1, 0);
    // Flex shares, except that a column whose values need more keeps that much and the others
    // share what is left.
    const std::vector<int> &mins = columnMinimums();
    std::vector<bool> fixed(size_t(cols), false);
    int fixedWidth = 0;
    int flexLeft = sum;
    for (bool changed = true; changed;) {
        changed = false;
        for (int c = 0; c < cols; ++c) {
            if (fixed[size_t(c)] || flexLeft <= 0)
                continue;
            const qint64 share = qint64(width - fixedWidth) * _cols.at(c).flex / flexLeft;
            if (share < mins[size_t(c)]) {
                fixed[size_t(c)] = true;
                fixedWidth += mins[size_t(c)];
                flexLeft -= _cols.at(c).flex;
                changed = true;
            }
        }
    }
    int acc = 0;
    for (int c = 0; c < cols; ++c) {
        if (fixedWidth == 0) {
            acc += _cols.at(c).flex;
            _geo.colX[c + 1] = int(qint64(width) * acc / qMax(1, sum));
            continue;
        }
        const int share =
            fixed[size_t(c)]
                ? mins[size_t(c)]
                : int(qint64(width - fixedWidth) * _cols.at(c).flex / qMax(1, flexLeft));
        _geo.colX[c + 1] = _geo.colX[c] + share;
    }
    if (cols > 0 && _geo.colX[cols] < width)
        _geo.colX[cols] = width; // rounding leftovers go to the last column
    int headText = 0;
    for (int c = 0; c < cols; ++c)
        headText = qMax(headText, _heads.at(c)->heightForWidth(qMax(1, innerWidth(c))));
    _geo.headHeight = headText + 2 * kBodyPadY;
    int y = _geo.headHeight + kHeadLine;
    _geo.rowTop.assign(size_t(_rows.size()) + 1, y);
    const int lineHeight = textOf(QFont::Normal).metrics().height();
    _badgeHeight = badgeSize(QString()).height();
    for (int r = 0; r < _rows.size(); ++r) {
        int content = lineHeight;
        const int n = qMin(cols, int(_rows.at(r).size()));
        for (int c = 0; c < n; ++c)
            content = qMax(content, cellHeight(r, c, innerWidth(c)));
        y += kRowLine + 2 * kBodyPadY + content;
        _geo.rowTop[r + 1] = y;
    }
    if (_rows.isEmpty())
        y += _empty->heightForWidth(qMax(1, width));
    _geo.total = y;
    _heights.insert(width, y);
    return _geo;
}

QRect WebTableBody::cellRect(int row, int col) const
{
    return QRect(_geo.colX[col] + kBodyPadX, _geo.rowTop[row] + kRowLine + kBodyPadY,
                 innerWidth(col),
                 _geo.rowTop[row + 1] - _geo.rowTop[row] - kRowLine - 2 * kBodyPadY);
}

void WebTableBody::arrange()
{
    geometryFor(width());
    for (int c = 0; c < _cols.size(); ++c)
        _heads.at(c)->setGeometry(_geo.colX[c] + kBodyPadX, kBodyPadY, innerWidth(c),
                                  _geo.headHeight - 2 * kBodyPadY);
    const int top = _geo.headHeight + kHeadLine;
    _empty->setGeometry(0, top, width(), qMax(0, _geo.total - top));
    for (int r = 0; r < _rows.size(); ++r) {
        const WebRow &row = _rows.at(r);
        for (int c = 0; c < qMin(_cols.size(), row.size()); ++c) {
            QWidget *w = row.at(c).content();
            if (!w)
                continue;
            const QRect inner = cellRect(r, c);
            const QSize s = widgetSize(w, inner.width()).boundedTo(inner.size());
            w->setGeometry(
                QStyle::alignedRect(layoutDirection(), cellAlignment(_cols.at(c).align), s, inner));
        }
    }
}

void WebTableBody::paintRow(QPainter &p, int r) const
{
    const QRect row = rowRect(r);
    p.fillRect(QRect(row.left(), row.top(), row.width(), kRowLine), AppColor::border);
    const QRect bg = row.adjusted(0, kRowLine, 0, 0);
    const QColor base = rowBackground(r);
    if (base.alpha() > 0)
        p.fillRect(bg, base);
    if (const qreal level = _levels.value(r, 0); level > 0) {
        QColor tint = kHover;
        tint.setAlphaF(float(kHover.alphaF() * level));
        p.fillRect(bg, tint);
    }
    if (r == _current && hasFocus())
        p.fillRect(QRect(bg.left(), bg.top(), 3, bg.height()), AppColor::brand);
    const WebRow &cells = _rows.at(r);
    for (int c = 0; c < qMin(_cols.size(), cells.size()); ++c) {
        const WebCell &cell = cells.at(c);
        const QRect inner = cellRect(r, c);
        const Qt::Alignment align = cellAlignment(_cols.at(c).align);
        if (cell.kind == WebCell::Kind::Text) {
            p.setPen(cell.color.isValid() ? cell.color : AppColor::text);
            const int mark = markWidth(cell);
            textOf(cell).paint(p, inner.adjusted(0, 0, -mark, 0), align, cell.text);
            if (mark > 0)
                paintMark(p, inner, cell);
        } else if (cell.kind == WebCell::Kind::Badge) {
            const QSize whole = badgeSizeOf(cell.text);
            const QSize s = whole.boundedTo(inner.size().expandedTo({0, 0}));
            const QRect at = QStyle::alignedRect(layoutDirection(), align,
                                                 QSize(s.width(), whole.height()), inner);
            paintBadge(p, at, cell.text, {cell.color, cell.textColor(), cell.bordered});
        }
    }
}

void WebTableBody::paintMark(QPainter &p, const QRect &inner, const WebCell &cell) const
{
    // At the cell's end, as a glyph or badge laid out after a stretching name.
    if (const char32_t glyph = cell.markGlyph()) {
        const QRectF at(inner.right() + 1 - kMarkGlyph, inner.center().y() - kMarkGlyph / 2.0,
                        kMarkGlyph, kMarkGlyph);
        paintGlyph(p, at, glyph, cell.markColor());
        return;
    }
    const QString mark = cell.markText();
    const QSize s = badgeSizeOf(mark);
    const QRect at(inner.right() + 1 - s.width(), inner.center().y() - s.height() / 2, s.width(),
                   s.height());
    paintBadge(p, at, mark, {cell.markColor(), Qt::white, false});
}

void WebTableBody::tap(int row)
{
    if (row < 0 || row >= _rows.size() || !_options.onRowTap)
        return;
    auto onRowTap = _options.onRowTap; // it may rebuild or delete this table
    onRowTap(row);
}

void WebTableBody::setHover(int row)
{
    if (row == _hover)
        return;
    _hover = row;
    startFade();
}

void WebTableBody::setCurrent(int row, bool reveal)
{
    const int old = std::exchange(_current, row);
    if (old >= 0 && old < _rows.size())
        update(rowRect(old));
    startFade();
    if (reveal)
        revealRow(row);
}

void WebTableBody::revealRow(int row)
{
    const QRect r = rowRect(row);
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            continue;
        const QPoint c = mapTo(area->widget(), r.center());
        area->ensureVisible(area->horizontalScrollBar()->value(), c.y(), 0, r.height() / 2 + 8);
    }
}

void WebTableBody::startFade()
{
    for (int row : {_hover, _current})
        if (row >= 0 && row < _rows.size() && !_levels.contains(row))
            _levels.insert(row, 0);
    if (!_fade.isActive()) {
        _clock.start();
        _fade.start();
    }
}

void WebTableBody::stepFade()
{
    const qreal step = qreal(_clock.restart()) / kFadeMs;
    bool moving = false;
    for (auto it = _levels.begin(); it != _levels.end();) {
        const int target = fadeTarget(it.key());
        qreal &level = it.value();
        const qreal old = level;
        level = target ? qMin<qreal>(1, level + step) : qMax<qreal>(0, level - step);
        if (level != old)
            update(rowRect(it.key()));
        if (level != target)
            moving = true;
        if (level == 0 && target == 0)
            it = _levels.erase(it);
        else
            ++it;
    }
    if (!moving)
        _fade.stop();
}
