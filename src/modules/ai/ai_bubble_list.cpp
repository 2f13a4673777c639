/*
 * Places and paints chat bubbles from a cached text layout. setMessages() replaces the messages
 * and voids the cache; _ensureLayout() rebuilds it when the list is visible and the width is new,
 * and painting, hit areas and scrolling call it before they use positions. Once laid out, _placed
 * holds one entry per message in the same order, with tops measured from the start of the content,
 * so the scroll value is subtracted to reach viewport coordinates.
 */
#include "modules/ai/ai_bubble_list.h"

#include "core/kit/app_theme.h"
#include "modules/ai/ai_bubble_accessible.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBubbleMargin = 12;
constexpr int kBubblePadding = 10;
constexpr int kBubbleGap = 8;
constexpr qreal kBubbleRadius = 8;

QColor aiBubbleColor(bool mine)
{
    // The blue at 10 % over white, and the page grey.
    return mine ? argb(0x1A007BFF) : AppColor::page;
}

} // namespace

AiBubbleList::AiBubbleList(QWidget *parent) : QAbstractScrollArea(parent)
{
    installAiBubbleAccessibility();
    setObjectName(u"aiMessages"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that comes and goes would change the width, and with it the whole layout.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(24);
    // The layout measures with the viewport's font and is redone for a new width or new messages,
    // not for a new font, so the font is set before the first one.
    viewport()->setFont(kitFont(13));
}

AiBubbleList::~AiBubbleList() = default;

void AiBubbleList::setMessages(QList<AiBubble> messages)
{
    _messages = std::move(messages);
    ++_generation;
    _placed.clear();
    // No real width equals -1, so the next _ensureLayout() runs even though the viewport has not
    // changed size. While the list is hidden, _placed stays empty until it shows.
    _laidOutWidth = -1;
    QString last;
    if (!_messages.isEmpty())
        last = _messages.constLast().text;
    setAccessibleDescription(last);
    _ensureLayout();
    viewport()->update();
}

QString AiBubbleList::text(int index) const
{
    return index >= 0 && index < _messages.size() ? _messages.at(index).text : QString();
}

bool AiBubbleList::mine(int index) const
{
    return index >= 0 && index < _messages.size() && _messages.at(index).mine;
}

// Two bubbles 40 high have their tops at 12 and 12 + 40 + 8 = 60, which makes the content 60 + 40
// + 12 = 112 high.
int AiBubbleList::_contentHeight() const
{
    if (_placed.empty())
        return 0;
    const Placed &last = _placed.back();
    return last.top + last.height + kBubbleMargin;
}

void AiBubbleList::_ensureLayout()
{
    // Hidden, the list has no width of its own yet: it lays out once it shows.
    const int width = viewport()->width();
    if (!isVisible() || width <= 0 || width == _laidOutWidth)
        return;
    _laidOutWidth = width;
    ++_layouts;

    // A viewport 1000 wide gives bubbles of at most 560 with 540 for text; one 300 wide gives 276
    // and 256. The floor of 80 keeps the text width positive in a very narrow window, where a
    // bubble may then exceed the viewport.
    const int bubbleMax = qMax(80, qMin(kMaxBubbleWidth, width - 2 * kBubbleMargin));
    const int textWidth = bubbleMax - 2 * kBubblePadding;
    const QFont font = viewport()->font();
    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.height();
    QTextOption option;
    // Breaks inside a word when it is wider than the bubble, as a long link can be.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _placed.clear();
    _placed.reserve(size_t(_messages.size()));
    int top = kBubbleMargin;
    for (const AiBubble &message : std::as_const(_messages)) {
        Placed placed;
        // A text layout breaks lines only at line separators.
        QString text = message.text;
        // Carriage returns go first, so "\r\n" becomes a single separator.
        text.remove(u'\r');
        text.replace(u'\n', QChar::LineSeparator);
        placed.layout = std::make_unique<QTextLayout>(text, font);
        placed.layout->setTextOption(option);
        placed.layout->setCacheEnabled(true);
        qreal y = 0;
        qreal natural = 0;
        placed.layout->beginLayout();
        for (QTextLine line = placed.layout->createLine(); line.isValid();
             line = placed.layout->createLine()) {
            // The width has to be set before the next createLine(), because it decides where this
            // line ends and the next begins.
            line.setLineWidth(textWidth);
            line.setPosition(QPointF(0, y));
            y += lineHeight;
            natural = qMax(natural, line.naturalTextWidth());
        }
        placed.layout->endLayout();
        placed.top = top;
        // An empty message still gets the height of one line. Two lines of 16.4 take 32.8, rounded
        // up to 33, plus 20 of padding: 53.
        placed.height = int(std::ceil(qMax(y, lineHeight))) + 2 * kBubblePadding;
        // Wrapped text fills the widest bubble; one line takes its own width.
        placed.width = placed.layout->lineCount() > 1
                           ? bubbleMax
                           : qMin(bubbleMax, int(std::ceil(natural)) + 2 * kBubblePadding);
        top += placed.height + kBubbleGap;
        _placed.push_back(std::move(placed));
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // Content 1000 high in a viewport of 400 scrolls from 0 to 600; content that fits gives a
    // maximum of 0.
    bar->setRange(0, qMax(0, _contentHeight() - viewport()->height()));
}

QRect AiBubbleList::bubbleRect(int index)
{
    _ensureLayout();
    // Checked against _placed and not the messages, since messages set while the list is hidden
    // have no positions yet.
    if (index < 0 || size_t(index) >= _placed.size())
        return {};
    const Placed &p = _placed.at(size_t(index));
    const int x = mine(index) ? viewport()->width() - kBubbleMargin - p.width : kBubbleMargin;
    return QRect(x, p.top - verticalScrollBar()->value(), p.width, p.height);
}

void AiBubbleList::scrollToEnd()
{
    // The maximum is right only after the current messages are laid out.
    _ensureLayout();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void AiBubbleList::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    _ensureLayout();
}

void AiBubbleList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Read before the new layout, because a narrower width makes the content taller and moves the
    // maximum. Content that fits has value and maximum both 0 and counts as being at the end.
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    _ensureLayout();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // Repeated here because _ensureLayout() returns early when only the height changed, and the
    // range depends on the height too.
    bar->setRange(0, qMax(0, _contentHeight() - viewport()->height()));
    if (atEnd)
        bar->setValue(bar->maximum());
}

void AiBubbleList::paintEvent(QPaintEvent *event)
{
    _ensureLayout();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int offset = verticalScrollBar()->value();
    // Moves the dirty area into content coordinates: scrolled by 300, viewport rows 0 to 49 become
    // 300 to 349. Tops and bottoms rise with the index, which lets a binary search find the start
    // and the loop stop at the first bubble below the area.
    const QRect area = event->rect().translated(0, offset);
    // The first bubble that ends below the top of the area.
    auto first = std::lower_bound(_placed.begin(), _placed.end(), area.top(),
                                  [](const Placed &p, int y) { return p.top + p.height < y; });
    painter.setPen(AppColor::text);
    for (auto it = first; it != _placed.end() && it->top <= area.bottom(); ++it) {
        const int index = int(it - _placed.begin());
        const bool isMine = _messages.at(index).mine;
        // The same placement as in bubbleRect(); the two must agree, or screen readers get a
        // different area from the one painted.
        const int x = isMine ? viewport()->width() - kBubbleMargin - it->width : kBubbleMargin;
        const QRectF box(x, it->top - offset, it->width, it->height);
        QPainterPath path;
        path.addRoundedRect(box, kBubbleRadius, kBubbleRadius);
        painter.fillPath(path, aiBubbleColor(isMine));
        it->layout->draw(&painter, QPointF(x + kBubblePadding, box.top() + kBubblePadding));
    }
}
