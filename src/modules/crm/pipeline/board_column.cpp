/*
 * Shows one pipeline stage as a column whose lead cards are painted by a single widget instead of
 * being widgets themselves. BoardColumn::setStage hands the leads to BoardCardList::setLeads,
 * which measures every card once; painting, hit tests and scrolling then work from the stored tops
 * and heights. Clicks, keys and drops end in the callbacks of BoardActions. A drag carries the
 * lead as JSON with the board's token, and a column checks both before it takes the drop. Since
 * painted cards are invisible to a screen reader, accessible objects stand in for them, and a
 * generation number makes them invalid once the cards are replaced.
 */
#include "modules/crm/pipeline/board_column.h"

#include "core/kit/cell_text.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/cell_text.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "modules/crm/leads/lead_form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBoardPad = 10;
// boardCardOf adds these heights up and _paintCard steps down by them. A line added or changed in
// one has to be changed in the other, or text runs out of its card.
constexpr int kBoardLine = 18;
constexpr int kBoardSmallLine = 16;
constexpr int kBoardTagGap = 4;
constexpr QColor kBoardColumnGrey = argb(0xFFE9ECEF);
// The ground of a column while a lead it would take is dragged over it.
constexpr QColor kBoardColumnLit = argb(0xFFD6E9FF);
constexpr QColor kBoardMuted = AppColor::secondary;
constexpr QColor kBoardGreen = AppColor::success;

QString boardText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.pipeline_leads."_s + key, fallback);
}

// Used for measuring in setLeads as well as for painting, so that a line cut to fit also fits when
// it is drawn.
QFont boardNameFont()
{
    return kitFont(13, QFont::Bold);
}

QFont boardSmallFont()
{
    return kitFont(12);
}

// Has no metrics in BoardCardMeasures: the value line is painted as it is, without an ellipsis.
QFont boardValueFont()
{
    return kitFont(13, QFont::DemiBold);
}

// A line as painted: cut with an ellipsis where it is wider than `width`. Most lines fit, and a
// bound on their width (CellText::roughAdvance) tells so without laying them out.
QString boardShownLine(const QString &text, const QFontMetrics &metrics, const CellText &rough,
                       int width)
{
    if (rough.roughAdvance(text) <= width)
        return text;
    // The bound can exceed the real width, so a line that fits may still get here; elidedText then
    // returns it unchanged.
    return metrics.elidedText(text, Qt::ElideRight, width);
}

// What one setLeads measures once for all its cards: the lines' fonts and the tags' badges,
// most of them shared by many cards.
struct BoardCardMeasures {
    // These are references to locals of setLeads and to the shared texts, so the struct must not
    // outlive that call.
    const QFontMetrics &nameMetrics;
    const QFontMetrics &smallMetrics;
    const CellText &name;
    const CellText &small;
    // Keyed by the tag's name alone, because the size is worked out from nothing else; the colour
    // plays no part.
    QHash<QString, QSize> badges;
};

// The letters' advances of a card font, learnt once for every column and board.
const CellText &boardRoughText(const QFont &font)
{
    // Held through pointers so that a reference handed out earlier stays valid when the vector
    // grows. The list is as short as the number of card fonts, so a plain search will do.
    static std::vector<std::unique_ptr<CellText>> texts;
    for (const std::unique_ptr<CellText> &t : texts)
        if (t->font() == font)
            return *t;
    return *texts.emplace_back(std::make_unique<CellText>(font));
}

// Turns a lead into a card with its texts cut to width, its tags placed and its height known, so
// that painting measures nothing. The caller sets `top` afterwards.
BoardCard boardCardOf(json::object leadObject, int innerWidth, bool canEdit,
                      BoardCardMeasures &measures)
{
    BoardCard card;
    // Moved in before anything is read: `lead` and the tag pointers below refer to the object
    // inside the card, not to the emptied argument.
    card.lead = std::move(leadObject);
    const json::object &lead = card.lead;
    card.identity = u"lead-"_s + asStr(member(lead, "id"));
    card.name = asStr(member(lead, "name"));
    card.company = asStr(member(lead, "company"));
    card.value = formatCurrency(member(lead, "value"), asStr(member(lead, "currency")));
    card.assignee = asStr(member(lead, "assigned_name"));
    card.followUp = leadDateTime(member(lead, "next_follow_up"));
    // The 24 pixels are left free for the menu button, which is painted only where the leads can
    // be edited.
    card.shownName = boardShownLine(card.name, measures.nameMetrics, measures.name,
                                    canEdit ? innerWidth - 24 : innerWidth);
    card.shownCompany =
        boardShownLine(card.company, measures.smallMetrics, measures.small, innerWidth);
    // The 18 pixels are the 12 of the icon and a gap of 6, the same offset that _paintCard gives
    // the text.
    card.shownAssignee =
        boardShownLine(card.assignee, measures.smallMetrics, measures.small, innerWidth - 18);
    // Empty lines take no room, except for the value line, which is counted in any case. A card
    // with a company and an assignee but no follow-up or tags is 10 + 18 + 16 + 18 + 18 + 10 = 90
    // high.
    int h = kBoardPad + kBoardLine;
    if (!card.company.isEmpty())
        h += kBoardSmallLine;
    h += kBoardLine;
    if (!card.assignee.isEmpty())
        h += kBoardLine;
    if (!card.followUp.isEmpty())
        h += kBoardLine;
    // The tags read where they stand in the lead, not copied out of it.
    QList<const json::object *> tags;
    // A lead without a tag array has no tags, and entries that are not objects are passed over.
    if (const json::array *list = member(lead, "tags").if_array())
        for (const json::value &tag : *list)
            if (const json::object *o = tag.if_object())
                tags << o;
    if (!tags.isEmpty()) {
        h += 4;
        int x = 0;
        int y = h;
        int rowHeight = 0;
        // Places the badges from left to right and starts a new row when one does not fit. With
        // 240 to fill and badges of 100, 90 and 60, the first two start at 0 and 104; the third
        // would end at 198 + 60 = 258 and goes to the next row.
        for (const json::object *tag : std::as_const(tags)) {
            BoardCard::Tag t{
                asStr(member(*tag, "name")), leadColor(asStr(member(*tag, "color"))), {}};
            auto badge = measures.badges.constFind(t.name);
            if (badge == measures.badges.constEnd())
                badge = measures.badges.insert(t.name, badgeSize(t.name));
            QSize size = *badge;
            // A badge wider than the card is narrowed to it.
            size.setWidth(qMin(size.width(), innerWidth));
            // The test for x > 0 keeps a badge that is first in its row from being moved on, which
            // would leave an empty row.
            if (x > 0 && x + size.width() > innerWidth) {
                x = 0;
                y += rowHeight + kBoardTagGap;
            }
            // Measured from the card's own corner, so the same rectangle serves the list and the
            // drag picture; _paintCard shifts it to where the card is drawn.
            t.rect = QRect(QPoint(kBoardPad + x, y), size);
            x += size.width() + kBoardTagGap;
            rowHeight = qMax(rowHeight, size.height());
            card.tags << t;
        }
        h = y + rowHeight;
    }
    card.height = h + kBoardPad;
    return card;
}

} // namespace

// Joins the full texts, not the ones cut for painting, in the order they appear on the card. Empty
// company, assignee and follow-up are skipped so that no stray commas are read out.
QString BoardCard::accessibleText() const
{
    QStringList parts{name};
    if (!company.isEmpty())
        parts << company;
    parts << value;
    if (!assignee.isEmpty())
        parts << assignee;
    if (!followUp.isEmpty())
        parts << followUp;
    for (const Tag &tag : tags)
        parts << tag.name;
    return parts.join(u", "_s);
}

// ---- the painted cards ----

BoardCardList::BoardCardList(const BoardActions *actions, QWidget *parent)
    : QWidget(parent), _actions(actions)
{
    setObjectName(u"boardCards"_s);
    // The list takes focus as one widget, by Tab or by click; inside it the arrow keys move
    // _current.
    setFocusPolicy(Qt::StrongFocus);
    // The list does not fill its whole area: the column's colour has to show between the cards.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Moves arrive only while a button is down, which is all that starting a drag needs.
    setMouseTracking(false);
}

// Replaces all cards and lays them out from top to bottom. The current card is remembered by its
// identity, not its index, so it stays current when a reload puts it in another place.
void BoardCardList::setLeads(QList<json::object> leads, bool canEdit)
{
    // Has to be read before the cards are cleared. It is empty when there was no current card, and
    // then nothing is matched below.
    const QString currentIdentity =
        _current >= 0 && _current < _cards.size() ? _cards.at(_current).identity : QString();
    _canEdit = canEdit;
    _cards.clear();
    _cards.reserve(leads.size());
    const int inner = kCardWidth - 2 * kBoardPad;
    int top = 0;
    int kept = -1;
    const QFontMetrics nameMetrics(boardNameFont());
    const QFontMetrics smallMetrics(boardSmallFont());
    BoardCardMeasures measures{nameMetrics,
                               smallMetrics,
                               boardRoughText(boardNameFont()),
                               boardRoughText(boardSmallFont()),
                               {}};
    // Each lead moves into its card: a stage of thousands is not copied again.
    for (json::object &lead : leads) {
        BoardCard card = boardCardOf(std::move(lead), inner, canEdit, measures);
        card.top = top;
        top += card.height + kCardGap;
        if (!currentIdentity.isEmpty() && card.identity == currentIdentity)
            kept = int(_cards.size());
        _cards << std::move(card);
    }
    // Includes the gap after the last card, so an empty list gives 0 and the size below is raised
    // to 1.
    _height = top;
    // If the former card is gone, the first one becomes current; -1 is kept for an empty list.
    _current = kept >= 0 ? kept : (_cards.isEmpty() ? -1 : 0);
    // Accessible objects made for the former cards compare this number and count as invalid from
    // here on, even where their index still exists.
    ++_generation;
    setFixedSize(kCardWidth, qMax(_height, 1));
    update();
}

QSize BoardCardList::sizeHint() const
{
    return {kCardWidth, qMax(_height, 1)};
}

// In the list's own coordinates. An index out of range gives an empty rectangle, which callers can
// use without checking first.
QRect BoardCardList::cardRect(int index) const
{
    if (index < 0 || index >= _cards.size())
        return {};
    return {0, _cards.at(index).top, kCardWidth, _cards.at(index).height};
}

// The area that opens the menu, somewhat larger than the painted dots. For a card of width W it
// covers the pixels W-31 to W-8, while the dots are painted from W-26 to W-10. An empty result
// means the card has no menu; the mouse and the accessible objects both rely on that.
QRect BoardCardList::menuRect(int index) const
{
    if (!_canEdit || index < 0 || index >= _cards.size())
        return {};
    const QRect card = cardRect(index);
    return {card.right() - kBoardPad - 20, card.top() + kBoardPad - 2, 24, kBoardLine + 4};
}

// Gives -1 for a point in a gap or beside the cards. With cards 90 high at 0, 100 and 200, y = 95
// tries the second card, then the first, and ends without a hit.
int BoardCardList::cardAt(QPoint pos) const
{
    // Cards are in order of their tops: a binary search finds the one under the point.
    int lo = 0;
    int hi = int(_cards.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const BoardCard &c = _cards.at(mid);
        if (pos.y() < c.top)
            hi = mid - 1;
        else if (pos.y() >= c.top + c.height)
            lo = mid + 1;
        else
            return pos.x() >= 0 && pos.x() < kCardWidth ? mid : -1;
    }
    return -1;
}

void BoardCardList::setCurrent(int index)
{
    // Ignoring an index out of range is what lets the keys ask for _current - 1 or _current + 1
    // without checking for the ends.
    if (index < 0 || index >= _cards.size() || index == _current)
        return;
    _current = index;
    update();
    _reveal(index);
    // The focus stays on the same widget when the current card changes, so Qt reports nothing by
    // itself. The event names the card as a child of the list.
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
}

// Scrolls the nearest scroll area around the list; without one it does nothing.
void BoardCardList::_reveal(int index)
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            const QRect r = cardRect(index);
            // Aims at the card's centre with a margin of half its height plus 4, so a card 90 high
            // is brought in with 4 pixels to spare above and below, where the view is tall enough.
            area->ensureVisible(r.center().x(), r.center().y(), 0, r.height() / 2 + 4);
            return;
        }
    }
}

// Draws a card with its corner at `at`, for the list and for the drag picture alike. The opacity
// is left to the caller.
void BoardCardList::_paintCard(QPainter &p, const BoardCard &card, QPoint at, bool focused) const
{
    // The half pixel puts a line one pixel wide onto whole pixels; with antialiasing it would
    // otherwise blur over two.
    const QRectF box(at.x() + 0.5, at.y() + 0.5, kCardWidth - 1, card.height - 1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A faint shadow, drawn first and one pixel lower, so that only its lower edge shows under the
    // white card.
    p.setBrush(QColor(0, 0, 0, 14));
    p.drawRoundedRect(box.translated(0, 1), 6, 6);
    p.setPen(QPen(focused ? AppColor::primary : AppColor::border, focused ? 2 : 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 6, 6);

    const int inner = kCardWidth - 2 * kBoardPad;
    int y = at.y() + kBoardPad;
    const int x = at.x() + kBoardPad;
    const int nameWidth = _canEdit ? inner - 24 : inner;
    p.setFont(boardNameFont());
    p.setPen(AppColor::text);
    p.drawText(QRect(x, y, nameWidth, kBoardLine), Qt::AlignLeft | Qt::AlignVCenter,
               card.shownName);
    // Painted under the same condition that gives menuRect an area, so the dots and the place to
    // click come and go together.
    if (_canEdit)
        paintGlyph(p, QRectF(at.x() + kCardWidth - kBoardPad - 16, y + 1, 16, 16),
                   Glyph::ellipsisVertical, kBoardMuted);
    y += kBoardLine;
    if (!card.company.isEmpty()) {
        p.setFont(boardSmallFont());
        p.setPen(kBoardMuted);
        p.drawText(QRect(x, y, inner, kBoardSmallLine), Qt::AlignLeft | Qt::AlignVCenter,
                   card.shownCompany);
        y += kBoardSmallLine;
    }
    p.setFont(boardValueFont());
    p.setPen(kBoardGreen);
    p.drawText(QRect(x, y, inner, kBoardLine), Qt::AlignLeft | Qt::AlignVCenter, card.value);
    y += kBoardLine;
    // Moves `y` on after drawing, so the order of the calls is the order of the lines.
    const auto iconLine = [&](char32_t glyph, const QString &text) {
        paintGlyph(p, QRectF(x, y + 3, 12, 12), glyph, kBoardMuted);
        p.setFont(boardSmallFont());
        p.setPen(kBoardMuted);
        p.drawText(QRect(x + 18, y, inner - 18, kBoardLine), Qt::AlignLeft | Qt::AlignVCenter,
                   text);
        y += kBoardLine;
    };
    if (!card.assignee.isEmpty())
        iconLine(Glyph::user, card.shownAssignee);
    if (!card.followUp.isEmpty())
        iconLine(Glyph::calendar, card.followUp);
    // The badges stand where boardCardOf placed them; `y` is no longer used.
    for (const BoardCard::Tag &tag : card.tags)
        paintBadge(p, tag.rect.translated(at), tag.name, {tag.color, Qt::white, false});
}

void BoardCardList::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect area = event->rect();
    const bool focused = hasFocus();
    // Finds the first card to paint by search, so a long list does not go through all the cards
    // above the exposed area.
    int first = cardAt(QPoint(0, area.top()));
    // The area can begin in a gap, where no card is found. The loop then starts at the first card
    // and skips those that end above the area.
    if (first < 0)
        first = 0;
    for (int i = first; i < _cards.size(); ++i) {
        const BoardCard &card = _cards.at(i);
        // The tops only grow, so no later card can reach the area either.
        if (card.top > area.bottom())
            break;
        if (card.top + card.height < area.top())
            continue;
        const bool dragged = !_dragging.isEmpty() && card.identity == _dragging;
        // The card being dragged stays in its place, faded, until the drag ends.
        p.setOpacity(dragged ? 0.35 : 1.0);
        _paintCard(p, card, QPoint(0, card.top), focused && i == _current);
    }
}

// The index has to be valid, as the card is read without a check; _startDrag makes sure of it.
QPixmap BoardCardList::cardPixmap(int index, qreal opacity) const
{
    const QRect r = cardRect(index);
    const qreal ratio = devicePixelRatioF();
    // Made in device pixels and marked with the ratio, so it stays sharp on a scaled screen: a
    // card 90 high becomes 180 pixels at a ratio of 2.
    QPixmap pixmap(r.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setOpacity(opacity);
    _paintCard(p, _cards.at(index), QPoint(0, 0), false);
    return pixmap;
}

void BoardCardList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only remembered here. Whether this becomes a click or a drag is decided by the move or the
    // release.
    _pressed = cardAt(event->position().toPoint());
    _pressAt = event->position().toPoint();
    if (_pressed >= 0) {
        // Set directly and not through setCurrent, whose scrolling could shift the card away from
        // under the pointer in the middle of a press.
        _current = _pressed;
        update();
    }
}

void BoardCardList::mouseMoveEvent(QMouseEvent *event)
{
    if (_pressed < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    // Small shifts of the hand during a click are not a drag; the distance counts from the press,
    // not from the last move.
    if ((event->position().toPoint() - _pressAt).manhattanLength() <
        QApplication::startDragDistance())
        return;
    const int index = _pressed;
    // Cleared before the drag starts, so that a release afterwards is not taken for a click and
    // further moves start no second drag.
    _pressed = -1;
    if (!_canEdit)
        return; // moved away: no click either
    _startDrag(index, _pressAt);
}

void BoardCardList::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = _pressed;
    _pressed = -1;
    // A click counts only when the button goes up over the card it went down on.
    if (event->button() != Qt::LeftButton || index < 0 ||
        cardAt(event->position().toPoint()) != index)
        return;
    // A copy, so the lead stays whole if the action has the cards replaced while it runs.
    const json::object lead = _cards.at(index).lead;
    // Without the right to edit, the rectangle is empty and contains no point, so a click there
    // opens the lead like anywhere else on the card.
    if (menuRect(index).contains(event->position().toPoint()))
        _openMenu(index, event->globalPosition().toPoint());
    else if (_actions->open)
        _actions->open(lead);
}

void BoardCardList::keyPressEvent(QKeyEvent *event)
{
    // The menu key and Shift+F10 ask for the same menu. F10 without Shift is left to the base
    // class.
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Up:
        // At the first card this asks for -1, which setCurrent ignores.
        setCurrent(_current - 1);
        return;
    case Qt::Key_Down:
        setCurrent(_current + 1);
        return;
    case Qt::Key_Home:
        setCurrent(0);
        return;
    case Qt::Key_End:
        setCurrent(int(_cards.size()) - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (_current >= 0 && _current < _cards.size() && _actions->open) {
            const json::object lead = _cards.at(_current).lead;
            _actions->open(lead);
        }
        return;
    default:
        break;
    }
    if (menuKey && _canEdit && _current >= 0 && _current < _cards.size()) {
        _openMenu(_current, mapToGlobal(menuRect(_current).bottomLeft()));
        return;
    }
    QWidget::keyPressEvent(event);
}

// A list reached by Tab may be scrolled away from its current card, so that card is brought into
// view; the repaint draws its focus frame.
void BoardCardList::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (_current >= 0)
        _reveal(_current);
    update();
}

void BoardCardList::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// If no menu is open once the action returns, _menu becomes null and openedMenu has nothing to
// report.
void BoardCardList::_openMenu(int index, QPoint globalPos)
{
    if (!_actions->menu)
        return;
    _actions->menu(_cards.at(index).lead, globalPos);
    // Kept for a screen reader, which reaches the menu through the card's button.
    _menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    _menuCard = index;
}

void BoardCardList::openMenu(int index)
{
    if (_canEdit && index >= 0 && index < _cards.size()) {
        // Comes before the position is worked out: it can scroll the list, and the menu has to
        // open where the card is afterwards.
        setCurrent(index);
        _openMenu(index, mapToGlobal(menuRect(index).bottomLeft()));
    }
}

// The menu counts only while it is visible and only for the card it was opened from. _menuCard is
// not reset when the menu closes, hence the test for visibility.
QMenu *BoardCardList::openedMenu(int index) const
{
    return _menu && _menu->isVisible() && _menuCard == index ? _menu.data() : nullptr;
}

void BoardCardList::_startDrag(int index, QPoint grab)
{
    if (index < 0 || index >= _cards.size())
        return;
    const BoardCard &card = _cards.at(index);
    auto *mime = new QMimeData;
    // The whole lead travels along, so the receiving column needs no access to the list it came
    // from.
    mime->setData(QString::fromLatin1(kBoardLeadMime), jsonText(card.lead));
    // Lets a column tell leads of its own board from those of another; acceptedLead compares it.
    mime->setData(QString::fromLatin1(kBoardTokenMime), _boardToken);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(cardPixmap(index, 0.85));
    // Keeps the picture under the pointer as the card was grabbed: a press at (30, 140) on a card
    // whose top is 100 gives (30, 40).
    drag->setHotSpot(grab - cardRect(index).topLeft());
    // Kept as identity and not as index, so the right card stays faded even if the leads are
    // replaced during the drag.
    _dragging = card.identity;
    update();
    // Listeners to the signal, and whatever runs during the drag, may delete this list. The
    // members are touched again only if it still exists.
    QPointer<BoardCardList> self(this);
    Q_EMIT dragStarted(drag);
    if (!self)
        return;
    // The toolkit's drag runs until the button is released.
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    _dragging.clear();
    update();
}

// ---- the column ----

BoardColumn::BoardColumn(const BoardActions *actions, QByteArray boardToken, QWidget *parent)
    : QWidget(parent), _actions(actions), _boardToken(std::move(boardToken)), _accent(kBoardMuted)
{
    setFixedWidth(kWidth);
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    // The top margin of 3 leaves room for the accent strip that paintEvent draws.
    column->setContentsMargins(0, 3, 0, 0);
    column->setSpacing(0);

    auto *head = new QWidget;
    auto *headLine = new QHBoxLayout(head);
    headLine->setContentsMargins(12, 10, 8, 8);
    headLine->setSpacing(6);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    _name = new QLabel;
    _name->setObjectName(u"stageName"_s);
    // The name comes from the stage's data and is shown as it is, not read as markup.
    _name->setTextFormat(Qt::PlainText);
    _name->setFont(kitFont(14, QFont::Bold));
    titles->addWidget(_name);
    _summary = new QLabel;
    _summary->setObjectName(u"stageSummary"_s);
    _summary->setTextFormat(Qt::PlainText);
    _summary->setFont(kitFont(12));
    QPalette summaryPalette = _summary->palette();
    summaryPalette.setColor(QPalette::WindowText, kBoardMuted);
    _summary->setPalette(summaryPalette);
    titles->addWidget(_summary);
    headLine->addLayout(titles, 1);
    const QString addTip = boardText(u"them_lead"_s, u"Thêm lead"_s);
    // The stage's id is read when the button is pressed, so it follows the latest setStage; an
    // unreadable id is passed as 0.
    _add = new WebButton({},
                         [this] {
                             if (_actions->add)
                                 _actions->add(asInt(member(_stage, "id")).value_or(0));
                         },
                         {.icon = Glyph::plus, .color = AppColor::secondary, .outlined = true});
    _add->setObjectName(u"boardAddLead"_s);
    _add->setToolTip(addTip);
    headLine->addWidget(_add, 0, Qt::AlignTop);
    column->addWidget(head);

    _cards = new BoardCardList(actions);
    _cards->setBoardToken(_boardToken);
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *holderLine = new QVBoxLayout(holder);
    // Centred rather than held by side margins: the scroll bar of a long column takes room.
    holderLine->setContentsMargins(0, 0, 0, 12);
    holderLine->setSpacing(0);
    holderLine->addWidget(_cards, 0, Qt::AlignHCenter);
    _empty = new QLabel(boardText(u"khong_co_lead"_s, u"Không có lead"_s));
    _empty->setObjectName(u"boardNoLeads"_s);
    QPalette grey = _empty->palette();
    grey.setColor(QPalette::WindowText, kBoardMuted);
    _empty->setPalette(grey);
    _empty->setAlignment(Qt::AlignCenter);
    holderLine->addWidget(_empty);
    holderLine->addStretch(1);
    _scroll = new QScrollArea;
    _scroll->setObjectName(u"stageScroll"_s);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the holder grow to the height of the view, so the stretch below the cards keeps them at
    // the top in a short column.
    _scroll->setWidgetResizable(true);
    _scroll->setWidget(holder);
    holder->setAutoFillBackground(false); // setWidget turned it on
    // The column paints its own colour; the scroller and its viewport let it show through.
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);
}

// Fills the column with a stage and can be called again with newer data. The order matters for the
// leads: whether there are any is asked before they are moved into the list.
void BoardColumn::setStage(const json::object &stage, bool canEdit, bool canCreate)
{
    // The stage as the column names it; its leads go into the cards, not kept here twice.
    _stage.clear();
    for (const auto &entry : stage)
        if (entry.key() != "leads")
            _stage.emplace(entry.key(), entry.value());
    const QString id = asStr(member(stage, "id"));
    setObjectName(u"stage-"_s + id);
    _accent = leadColor(asStr(member(stage, "color")));
    const QString name = asStr(member(stage, "name"));
    _name->setText(name);
    // The count and the total are the stage's own figures, not worked out from the leads in hand,
    // so they may differ from the number of cards shown.
    _summary->setText(QString::number(asInt(member(stage, "count")).value_or(0)) + u" · "_s +
                      formatMoney(member(stage, "total_value")) + u" ₫"_s);
    _add->setVisible(canCreate);
    // A board has one such button in each column; with the stage's name added, a screen reader can
    // tell them apart.
    _add->setAccessibleName(_add->toolTip() + u": "_s + name);
    QList<json::object> leads = leadMapList(member(stage, "leads"));
    const bool none = leads.isEmpty();
    _cards->setLeads(std::move(leads), canEdit);
    // The list and the "no leads" label take turns; one of them is visible.
    _cards->setVisible(!none);
    _cards->setAccessibleName(name);
    _empty->setVisible(none);
    setAccessibleName(name + u", "_s + _summary->text());
    update();
}

void BoardColumn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    // The clip gives the ground and the strip the same rounded corners; without it the strip would
    // stick out at the top.
    p.setClipPath(shape);
    p.fillRect(rect(), _lit ? kBoardColumnLit : kBoardColumnGrey);
    p.fillRect(QRect(0, 0, width(), 3), _accent);
}

// Gives the dragged lead if this column may take it, otherwise nothing. A column without a token
// takes none, so data lacking the token, which reads as empty, cannot match by being empty too.
std::optional<json::object> BoardColumn::acceptedLead(const QMimeData *mime) const
{
    if (!mime || _boardToken.isEmpty() ||
        mime->data(QString::fromLatin1(kBoardTokenMime)) != _boardToken ||
        !mime->hasFormat(QString::fromLatin1(kBoardLeadMime)))
        return std::nullopt;
    const std::optional<json::value> parsed =
        parseJson(mime->data(QString::fromLatin1(kBoardLeadMime)));
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const json::object lead = parsed->as_object();
    // A lead already in this stage is refused. Two unreadable ids compare equal as well, so such a
    // drop is also refused.
    if (asInt(member(lead, "stage_id")) == asInt(member(_stage, "id")))
        return std::nullopt;
    return lead;
}

void BoardColumn::_setLit(bool lit)
{
    if (_lit == lit)
        return;
    _lit = lit;
    update();
}

// The lead is read from the drag's data here, and the answer is kept in _lit for the moves that
// follow.
void BoardColumn::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptedLead(event->mimeData())) {
        event->acceptProposedAction();
        _setLit(true);
    } else {
        event->ignore();
    }
}

void BoardColumn::dragMoveEvent(QDragMoveEvent *event)
{
    // Uses the answer from the enter event, so the JSON is not parsed again for every move of the
    // pointer.
    if (_lit)
        event->acceptProposedAction();
    else
        event->ignore();
}

void BoardColumn::dragLeaveEvent(QDragLeaveEvent *event)
{
    _setLit(false);
    QWidget::dragLeaveEvent(event);
}

void BoardColumn::dropEvent(QDropEvent *event)
{
    // No leave event follows a drop, so the light has to be put out here, before either outcome.
    _setLit(false);
    const std::optional<json::object> lead = acceptedLead(event->mimeData());
    if (!lead) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // _stage is the copy without its leads; the callback gets the stage's own fields only.
    if (_actions->drop)
        _actions->drop(*lead, _stage);
}

// ---- accessibility: each painted card is an item of its list ----

// A card's painted "Chuyển sang…" button; the move menu is its child while it is open.
class BoardMoveAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Remembers the generation the card belonged to; the index means nothing once the leads have
    // been replaced.
    BoardMoveAccessible(BoardCardList *list, int index, QAccessibleInterface *card)
        : _list(list), _generation(list->generation()), _index(index), _card(card)
    {
    }
    // Besides the list and its generation, the card must still have a menu: menuRect is empty
    // without the right to edit.
    bool isValid() const override
    {
        return _list && _list->generation() == _generation && !_list->menuRect(_index).isEmpty();
    }
    // A painted button has no QObject behind it, so Qt knows it by its registered id only.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _list ? _list->window()->windowHandle() : nullptr; }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = _list->menuRect(_index);
        return {_list->mapToGlobal(local.topLeft()), local.size()};
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        // As a row's button: the action, then the card it acts on.
        const auto &cards = _list->cards();
        return _index < cards.size() ? _moveText() + u": "_s + cards.at(_index).name : _moveText();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ButtonMenu; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.hasPopup = true;
        // Open or closed is read from the list each time, so it also changes when the menu is
        // opened with the mouse or keyboard.
        s.expanded = menu() != nullptr;
        s.collapsed = !s.expanded;
        s.invisible = !_list->isVisible();
        return s;
    }
    QAccessibleInterface *parent() const override { return _card; }
    int childCount() const override { return menu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        QMenu *open = index == 0 ? menu() : nullptr;
        return open ? QAccessible::queryAccessibleInterface(open) : nullptr;
    }
    // Compares the widgets behind the interfaces: the child is the menu's own interface, which
    // this class does not keep.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && menu() && child->object() == menu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // Qt finds the actions only through this cast; without it the button would be announced but
    // could not be pressed.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() ? QStringList{showMenuAction(), pressAction()} : QStringList{};
    }
    // Both actions do the same, through the list's public openMenu, which checks the index again.
    void doAction(const QString &action) override
    {
        if (isValid() && (action == showMenuAction() || action == pressAction()))
            _list->openMenu(_index);
    }
    QStringList keyBindingsForAction(const QString &) const override
    {
        // The shortcut that keyPressEvent handles for the current card.
        return {QKeySequence(Qt::SHIFT | Qt::Key_F10).toString(QKeySequence::NativeText)};
    }

private:
    static QString _moveText()
    {
        return t(u"admin.app.pipeline_leads.chuyen_sang"_s, u"Chuyển sang…"_s);
    }
    QMenu *menu() const { return isValid() ? _list->openedMenu(_index) : nullptr; }

    QPointer<BoardCardList> _list;
    quint64 _generation;
    int _index;
    QAccessibleInterface *_card;
};

// Stands in for one painted card. It keeps the list and an index instead of a copy of the card,
// and answers as invalid once the list is gone or has new leads.
class BoardCardAccessible : public QAccessibleInterface {
public:
    BoardCardAccessible(BoardCardList *list, int index)
        : _list(list), _generation(list->generation()), _index(index)
    {
    }
    bool isValid() const override
    {
        return _list && _list->generation() == _generation && _index < _list->cards().size();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _list ? _list->window()->windowHandle() : nullptr; }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = _list->cardRect(_index);
        return {_list->mapToGlobal(local.topLeft()), local.size()};
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return _list->cards().at(_index).accessibleText();
        // The description gives the identity, such as "lead-42", which tells two cards with the
        // same texts apart.
        if (t == QAccessible::Description)
            return _list->cards().at(_index).identity;
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        // The current card stays selected when the list loses the focus, but is focused only while
        // the list has it.
        s.focused = _list->hasFocus() && _list->current() == _index;
        s.selected = _list->current() == _index;
        s.invisible = !_list->isVisible();
        return s;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(_list.data());
    }
    // The move button, where the card has one.
    int childCount() const override { return move() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override { return index == 0 ? move() : nullptr; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child == move() ? 0 : -1;
    }
    // The point is in screen coordinates, as is the button's rectangle.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *button = move();
        return button && button->rect().contains(x, y) ? button : nullptr;
    }
    // The button holds a plain pointer to this card as its parent, so it has to go along with it.
    ~BoardCardAccessible() override
    {
        if (_move)
            QAccessible::deleteAccessibleInterface(_move);
    }

private:
    // Makes the button when it is first asked for and returns the same one later; indexOfChild
    // depends on that, since it compares pointers.
    QAccessibleInterface *move() const
    {
        if (!isValid() || _list->menuRect(_index).isEmpty())
            return nullptr;
        // Looked up by id and not through a stored pointer, so a button that Qt has already
        // deleted is made anew instead of being used.
        if (QAccessibleInterface *kept = _move ? QAccessible::accessibleInterface(_move) : nullptr)
            return kept;
        auto *button =
            new BoardMoveAccessible(_list, _index, const_cast<BoardCardAccessible *>(this));
        // Registering hands the object to Qt's cache, which deletes it through the id.
        _move = QAccessible::registerAccessibleInterface(button);
        return button;
    }

    QPointer<BoardCardList> _list;
    quint64 _generation;
    int _index;
    mutable QAccessible::Id _move = 0;
};

// Presents the painted cards as children of the list. The objects are made one by one as they are
// asked for, so a long stage costs nothing until a screen reader visits it.
class BoardCardListAccessible : public QAccessibleWidget {
public:
    explicit BoardCardListAccessible(BoardCardList *list)
        : QAccessibleWidget(list, QAccessible::List), _list(list)
    {
    }
    ~BoardCardListAccessible() override { _forget(); }

    int childCount() const override { return int(_list->cards().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // The cards have been replaced since the last call. All objects made for the old ones are
        // deleted before any is handed out for the new.
        if (_generation != _list->generation()) {
            _forget();
            _generation = _list->generation();
        }
        if (const auto it = _items.constFind(index); it != _items.cend())
            return QAccessible::accessibleInterface(it.value());
        auto *item = new BoardCardAccessible(_list, index);
        _items.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches only the cards handed out so far; a child the caller holds must have come from
        // there.
        for (auto it = _items.cbegin(); it != _items.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int index = _list->cardAt(_list->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // Without a current card the index is -1, and child gives null for it.
        return _list->hasFocus() ? child(_list->current()) : nullptr;
    }

private:
    // Deletes the registered objects through Qt, which owns them. Each card's destructor removes
    // its move button in turn.
    void _forget() const
    {
        for (const QAccessible::Id id : std::as_const(_items))
            QAccessible::deleteAccessibleInterface(id);
        _items.clear();
    }

    BoardCardList *_list;
    mutable QHash<int, QAccessible::Id> _items;
    mutable quint64 _generation = 0;
};

namespace {

// Null for any other class tells Qt to go on to its other factories.
QAccessibleInterface *boardAccessibleFactory(const QString &, QObject *object)
{
    if (auto *list = qobject_cast<BoardCardList *>(object))
        return new BoardCardListAccessible(list);
    return nullptr;
}

} // namespace

// Needed for the cards to be seen at all: without the factory, Qt would describe the list as a
// plain widget without items.
void installBoardAccessibility()
{
    installAccessibleFactory(boardAccessibleFactory);
}
