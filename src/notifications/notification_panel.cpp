/*
 * Draws the feed's events as a filtered list and turns clicks into calls on the feed. When the
 * feed emits changed(), _redraw() reads its count and events afresh and matches them by event id
 * with the row widgets kept in _shown. Actions go back through markRead() and markAllRead(), and
 * their effect on the list arrives by the same signal, so the click handlers do not edit rows
 * themselves. A booking event also opens its booking in a detached coroutine. The feed is held
 * through a QPointer; if it goes away, the next redraw shows an empty list.
 */
#include "notifications/notification_panel.h"

#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/desktop/navigation.h"
#include "core/frames/dialog_wait.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "notifications/booking_overlay.h"
#include "notifications/event_description.h"
#include "notifications/notification_panel_row.h"
#include "notifications/notification_panel_sheet.h"
#include "notifications/notifications_feed.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t checkDouble = 0xF560;

// Tells openEvent() whether there is a booking to show: the entity must be a booking with an id,
// and the event must not report its deletion, which leaves nothing to open.
bool _hasBooking(const AppEvent &event)
{
    return event.entityType == u"pms_booking" && event.entityId &&
           event.type != u"pms.booking.deleted";
}

// Returns a thin line owned by `parent`. Its colour is the style sheet's background, with the
// border switched off, so the fixed height is what makes it a line.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: #DEE2E6; border: none;"_s);
    return line;
}

// Builds one half of the filter switch. Nothing here unchecks the other half; the exclusive
// QButtonGroup in the constructor does that.
QPushButton *toggleButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QPushButton { border: 1px solid #DEE2E6; padding: 5px 14px; background: white; "
        "color: #212529; font-size: 13px; }"
        "QPushButton:checked { background: #FDECEC; color: #FF0000; border-color: #FF0000; }"_s);
    return button;
}

} // namespace

// Builds the header, the filter bar and the list, and calls _redraw() last because that uses the
// widgets made here. `repo` is kept as a plain reference, so it must outlive the panel.
NotificationPanel::NotificationPanel(NotificationsFeed &feed, PmsRepository &repo,
                                     ModuleContext ctx, QWidget *parent)
    : QWidget(parent), _feed(&feed), _repo(repo), _ctx(std::move(ctx))
{
    setObjectName(u"notificationPanel"_s);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 8, 8);
    header->setSpacing(8);
    auto *bell = new QLabel(this);
    bell->setObjectName(u"notificationBell"_s);
    bell->setPixmap(faIcon(Glyph::bell, AppColor::brand).pixmap(20, 20));
    header->addWidget(bell);
    const QString titleText = t(u"admin.app.notif.title"_s, u"Thông báo"_s);
    auto *title = new QLabel(titleText, this);
    title->setObjectName(u"notificationPanelTitle"_s);
    title->setTextFormat(Qt::PlainText);
    title->setFont(kitFont(17, QFont::Medium));
    header->addWidget(title);
    _badge = new WebBadge(QString(), AppColor::brand, Qt::white, false, this);
    _badge->setObjectName(u"notificationUnreadBadge"_s);
    header->addWidget(_badge);
    header->addStretch(1);
    auto *close = new QToolButton(this);
    close->setObjectName(u"notificationClose"_s);
    close->setAutoRaise(true);
    close->setIcon(faIcon(Glyph::xmark));
    close->setToolTip(t(u"admin.app.common.close"_s, u"Đóng"_s));
    close->setAccessibleName(close->toolTip());
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] { closePage(this); });
    header->addWidget(close);
    column->addLayout(header);

    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(16, 0, 16, 10);
    filters->setSpacing(0);
    _unreadButton = toggleButton(t(u"admin.app.notif.unread"_s, u"Chưa đọc"_s),
                                 u"notificationUnreadOnly"_s, this);
    _allButton = toggleButton(t(u"admin.app.notif.all"_s, u"Tất cả"_s), u"notificationAll"_s, this);
    auto *toggle = new QButtonGroup(this);
    toggle->setExclusive(true);
    toggle->addButton(_unreadButton);
    toggle->addButton(_allButton);
    // Matches the initial value of _unreadOnly. setChecked() does not emit clicked(), the only
    // signal connected below, so setUnreadOnly() can check a button without being called again.
    _unreadButton->setChecked(true);
    connect(_unreadButton, &QAbstractButton::clicked, this, [this] { setUnreadOnly(true); });
    connect(_allButton, &QAbstractButton::clicked, this, [this] { setUnreadOnly(false); });
    filters->addWidget(_unreadButton);
    filters->addWidget(_allButton);
    filters->addStretch(1);
    const QString markAllText = t(u"admin.app.notif.mark_all"_s, u"Đánh dấu tất cả đã đọc"_s);
    _markAll = new QPushButton(faIcon(checkDouble), markAllText, this);
    _markAll->setObjectName(u"notificationMarkAll"_s);
    _markAll->setAccessibleName(markAllText);
    _markAll->setFlat(true);
    _markAll->setCursor(Qt::PointingHandCursor);
    connect(_markAll, &QPushButton::clicked, this, [this] {
        if (_feed)
            _feed->markAllRead();
    });
    filters->addWidget(_markAll);
    column->addLayout(filters);
    column->addWidget(divider(this));

    _empty = new QLabel(this);
    _empty->setObjectName(u"notificationEmpty"_s);
    _empty->setTextFormat(Qt::PlainText);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(u"color: #6C757D; font-size: 14px;"_s);
    column->addWidget(_empty, 1);

    _list = new QScrollArea(this);
    _list->setObjectName(u"notificationList"_s);
    _list->setWidgetResizable(true);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it together with its rows.
    _rowsHolder = new QWidget;
    _rowsHolder->setObjectName(u"notificationRows"_s);
    _rowsHolder->setAutoFillBackground(true);
    _rowsHolder->setPalette(palette());
    _rows = new QVBoxLayout(_rowsHolder);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    // Takes up the spare height, so a short list stays at the top. _redraw() adds it again after
    // the last row each time it refills the layout.
    _rows->addStretch(1);
    _list->setWidget(_rowsHolder);
    column->addWidget(_list, 1);

    connect(&feed, &NotificationsFeed::changed, this, &NotificationPanel::_redraw);
    setTabOrder(close, _unreadButton);
    setTabOrder(_unreadButton, _allButton);
    setTabOrder(_allButton, _markAll);
    _redraw();
}

void NotificationPanel::setUnreadOnly(bool unreadOnly)
{
    (unreadOnly ? _unreadButton : _allButton)->setChecked(true);
    // The button above is checked even when the filter stays the same, so the switch and
    // _unreadOnly agree; the list is redrawn only on a real change.
    if (_unreadOnly == unreadOnly)
        return;
    _unreadOnly = unreadOnly;
    _redraw();
}

void NotificationPanel::openEvent(const AppEvent &event)
{
    if (!_feed)
        return;
    // Both values are read before markRead(), which emits changed() and so may make _redraw() drop
    // the very row this call came from.
    const bool booking = _hasBooking(event);
    // The 0 only stands in for a missing id and is then not used, as _hasBooking() is false
    // without one.
    const qint64 id = event.entityId.value_or(0);
    _feed->markRead(event);
    if (booking)
        runDetached(showBookingOverlay(this, id, _ctx, _repo));
}

// Brings the widgets in line with the feed and the filter. The order matters: the row that gets
// the focus is chosen while the old order can still be read from the layout, then rows are
// dropped, and only then is the layout refilled.
void NotificationPanel::_redraw()
{
    const int unread = _feed ? _feed->unreadCount() : 0;
    _badge->setText(QString::number(unread));
    _badge->setVisible(unread > 0);
    _markAll->setEnabled(unread > 0);

    QList<AppEvent> shown;
    if (_feed) {
        for (const AppEvent &event : _feed->events()) {
            if (!_unreadOnly || !_feed->isRead(event))
                shown.append(event);
        }
    }
    // Ids that pass the filter. A row whose id is not in here has to leave.
    QSet<qint64> keep;
    for (const AppEvent &event : std::as_const(shown))
        keep.insert(event.id);

    // A row that leaves with the focus hands it to the next row that stays (else the one
    // before), so the keyboard stays in the list.
    QList<NotificationPanelRow *> before;
    // The layout also holds dividers and the stretch. The cast gives null for both, as a stretch
    // has no widget, so `before` ends up with just the rows, top to bottom.
    for (int i = 0; i < _rows->count(); ++i) {
        if (auto *row = qobject_cast<NotificationPanelRow *>(_rows->itemAt(i)->widget()))
            before.append(row);
    }
    const auto staying = [&keep](NotificationPanelRow *row) {
        return keep.contains(row->property("eventId").toLongLong());
    };
    // Stays null when no row has the focus or the focused row stays; the focus is then left alone.
    NotificationPanelRow *focusNext = nullptr;
    QWidget *focused = QApplication::focusWidget();
    for (qsizetype i = 0; i < before.size() && focused; ++i) {
        NotificationPanelRow *row = before[i];
        // The focus may be on the row itself or on the tick button inside it, so both are tested.
        if ((focused != row && !row->isAncestorOf(focused)) || staying(row))
            continue;
        // With rows A, B, C and D, the focus in B, and B and C leaving, this passes over C and
        // picks D. If D left too, the loop below would go back to A.
        for (qsizetype j = i + 1; j < before.size() && !focusNext; ++j)
            focusNext = staying(before[j]) ? before[j] : nullptr;
        for (qsizetype j = i - 1; j >= 0 && !focusNext; --j)
            focusNext = staying(before[j]) ? before[j] : nullptr;
        break;
    }
    for (auto it = _shown.begin(); it != _shown.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        const qint64 id = it.key();
        ++it;
        _dropRow(id);
    }

    // Rows and dividers in the feed's order; existing ones only move.
    emptyLayout(_rows, TakenWidgets::kept);
    bool first = true;
    for (const AppEvent &event : std::as_const(shown)) {
        // The feed needs no null test here, because `shown` is filled only when it exists.
        const bool isUnread = !_feed->isRead(event);
        // Adds an empty entry for a new id, which the null row then gives away. The reference
        // points into the hash and another insertion could invalidate it, so _makeRow() must not
        // touch _shown.
        ShownRow &entry = _shown[event.id];
        if (!entry.row) {
            entry.row = _makeRow(event, isUnread);
            entry.divider = divider(_rowsHolder);
        } else if (entry.row->isUnread() != isUnread) {
            // An existing row changes only its read state; its texts stay as they were built.
            entry.row->setUnread(isUnread);
        }
        // A divider belongs to the row below it, so the topmost one is hidden. This is set again
        // on each redraw because a new event on top pushes the former first row down.
        entry.divider->setVisible(!first);
        _rows->addWidget(entry.divider);
        _rows->addWidget(entry.row);
        entry.row->show();
        first = false;
    }
    _rows->addStretch(1);
    // Comes after the refill, when the chosen row is back in the layout.
    if (focusNext)
        focusNext->setFocus(Qt::OtherFocusReason);

    _empty->setText(_unreadOnly
                        ? t(u"admin.app.notif.no_unread"_s, u"Không có thông báo chưa đọc."_s)
                        : t(u"admin.app.notif.none"_s, u"Chưa có thông báo nào."_s));
    // The text and the list share the space below the filters, and exactly one of them is shown.
    _empty->setVisible(shown.isEmpty());
    _list->setVisible(!shown.isEmpty());
}

// Builds the row for one event. Both callbacks hold their own copy of the event, so they do not
// depend on the feed's list, which changes as new events come in.
NotificationPanelRow *NotificationPanel::_makeRow(const AppEvent &event, bool unread)
{
    auto open = [this, event] { openEvent(event); };
    // Captures the QPointer instead of the panel; once the feed is destroyed it reads null and the
    // click does nothing.
    auto mark = [feed = _feed, event] {
        if (feed)
            feed->markRead(event);
    };
    auto *row =
        new NotificationPanelRow(event, describeEvent(event), unread, open, mark, _rowsHolder);
    // _redraw() reads this back to tell which event a row stands for.
    row->setProperty("eventId", event.id);
    return row;
}

void NotificationPanel::_dropRow(qint64 id)
{
    // Out of _shown first, so that an event with this id that comes back gets a new row and not
    // one waiting to be deleted.
    const ShownRow entry = _shown.take(id);
    // The row that was clicked may still be on the call stack: it goes later.
    for (QWidget *w : {static_cast<QWidget *>(entry.row), static_cast<QWidget *>(entry.divider)}) {
        if (!w)
            continue;
        // Deletion waits for the event loop, so the widget has to leave the layout and the screen
        // now.
        _rows->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
}

// The panel starts without a parent and the sheet takes it into its own layout, which makes the
// sheet its owner. `repo` must live until this completes, as the open panel keeps using it.
QCoro::Task<> showNotificationPanel(QWidget *context, ModuleContext ctx, NotificationsFeed &feed,
                                    PmsRepository &repo)
{
    // A null context gives a null window, which the sheet accepts and treats like a wide one.
    QWidget *window = context ? context->window() : nullptr;
    auto *panel = new NotificationPanel(feed, repo, std::move(ctx));
    co_await openAndWait(new NotificationPanelSheet(panel, window));
}
