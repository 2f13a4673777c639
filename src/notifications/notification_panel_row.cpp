/*
 * Shows one event and reports two gestures, opening it and marking it read, through callbacks
 * given by the owner. Mouse and keyboard both end in _open(), while the tick button is connected
 * straight to its own callback. The row does not change its read state on a click; it waits for
 * the owner to call setUnread() or remove it. What depends on that state is drawn in setUnread(),
 * which the constructor also calls for the first look.
 */
#include "notifications/notification_panel_row.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "notifications/app_event.h"
#include "notifications/event_description.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The same grey as the subtitle and time texts, used for a read event's icon and for the tick.
constexpr QColor readGrey = argb(0xFF6C757D);
constexpr int iconSize = 22;

QLabel *plainLabel(const QString &text, const QFont &font, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The texts are set once here. setUnread() comes last because it works on the icon, the title and
// the tick.
NotificationPanelRow::NotificationPanelRow(const AppEvent &event,
                                           const EventDescription &description, bool unread,
                                           std::function<void()> onOpen,
                                           std::function<void()> onMarkRead, QWidget *parent)
    : QFrame(parent), _unread(unread), _onOpen(std::move(onOpen)), _glyph(description.icon)
{
    setObjectName(u"notificationRow_%1"_s.arg(event.id));
    setAccessibleName(description.title);
    setAccessibleDescription(description.subtitle);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The selector names this one row, as in QFrame#notificationRow_7. A bare QFrame would match
    // the labels inside as well, since QLabel derives from QFrame.
    setStyleSheet(u"QFrame#%1:hover, QFrame#%1:focus { background: #F5F7FA; }"_s.arg(objectName()));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);

    _icon = new QLabel(this);
    _icon->setObjectName(u"notificationIcon"_s);
    _icon->setProperty("glyph", uint(description.icon));
    _icon->setFixedSize(iconSize, iconSize);
    row->addWidget(_icon, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = plainLabel(description.title, kitFont(14), u"notificationTitle"_s, this);
    texts->addWidget(_title);
    const QString grey = u"color: #6C757D;"_s;
    // Without a subtitle no label is made, so no empty line stands between title and time.
    if (!description.subtitle.isEmpty()) {
        auto *subtitle =
            plainLabel(description.subtitle, kitFont(12.5), u"notificationSubtitle"_s, this);
        subtitle->setStyleSheet(grey);
        texts->addWidget(subtitle);
    }
    auto *time = plainLabel(event.createdAt, kitFont(12), u"notificationTime"_s, this);
    time->setStyleSheet(grey);
    texts->addWidget(time);
    row->addLayout(texts, 1);

    _tick = new QToolButton(this);
    _tick->setObjectName(u"notificationMarkRead"_s);
    _tick->setAutoRaise(true);
    _tick->setIcon(faIcon(Glyph::check, readGrey));
    _tick->setToolTip(t(u"admin.app.notif.mark_read"_s, u"Đánh dấu đã đọc"_s));
    _tick->setAccessibleName(_tick->toolTip());
    _tick->setCursor(Qt::PointingHandCursor);
    connect(_tick, &QToolButton::clicked, this, std::move(onMarkRead));
    row->addWidget(_tick, 0, Qt::AlignVCenter);
    setUnread(unread);
}

void NotificationPanelRow::setUnread(bool unread)
{
    _unread = unread;
    setProperty("unread", unread);
    const QColor color = unread ? AppColor::brand : readGrey;
    // The colour is part of the pixmap, so the icon is drawn anew from the stored glyph.
    _icon->setPixmap(faIcon(_glyph, color).pixmap(iconSize, iconSize));
    _icon->setProperty("glyphColor", color);
    _title->setFont(kitFont(14, unread ? QFont::Bold : QFont::Normal));
    // Hiding a focused widget makes Qt move the focus elsewhere. Handing it to the row first keeps
    // the keyboard on this event.
    if (!unread && _tick->hasFocus())
        setFocus(Qt::OtherFocusReason);
    _tick->setVisible(unread);
}

// Accepting the left press makes the release come to this row too; the event opens only then.
void NotificationPanelRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void NotificationPanelRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the row, so dragging off it before letting go cancels the
    // click.
    const bool click = _pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared by the release of any button: after left down, right up, left up, nothing opens.
    _pressed = false;
    if (click) {
        event->accept();
        _open();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void NotificationPanelRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        _open();
        return;
    default:
        // Other keys go on to the base class, so the widgets around the row can still use them.
        QFrame::keyPressEvent(event);
    }
}

void NotificationPanelRow::_open()
{
    // The callback may rebuild the list; keep it alive while it runs.
    const auto open = _onOpen;
    if (open)
        open();
}
