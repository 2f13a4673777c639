#pragma once

// One event in the notification panel: icon, title, subtitle and time, and a tick button while
// it is unread. Clicking the row (or Enter/Space on it) opens the event.

#include <QFrame>
#include <functional>

class QLabel;
class QToolButton;
struct AppEvent;
struct EventDescription;

class NotificationPanelRow : public QFrame {
    Q_OBJECT
public:
    NotificationPanelRow(const AppEvent &event, const EventDescription &description, bool unread,
                         std::function<void()> onOpen, std::function<void()> onMarkRead,
                         QWidget *parent = nullptr);

    bool isUnread() const { return _unread; }
    // Shown read or unread in place: bold title, brand-coloured icon and tick while unread.
    void setUnread(bool unread);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _open();

    bool _unread;
    bool _pressed = false;
    std::function<void()> _onOpen;
    char32_t _glyph;
    QLabel *_icon;
    QLabel *_title;
    QToolButton *_tick;
};
