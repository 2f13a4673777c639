#pragma once

// The red top bar of the main window: the menu toggle, the hotel picker (with more than one
// hotel), the language menu, the user's name (wide windows only), the notification bell with
// its unread badge, and logout (an icon alone on narrow windows).
//
//   auto *header = new AppHeader(selection, {.toggleMenu = ..., .openNotifications = ...,
//                                            .logout = ...});
//   header->setUserName(name); header->setUnread(feed->unreadCount()); header->setNarrow(w < 700);

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class HotelPicker;
class HotelSelection;
class QLabel;
class QToolButton;

struct AppHeaderActions {
    std::function<void()> toggleMenu;
    std::function<void()> openNotifications;
    std::function<void()> logout;
};

class AppHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    AppHeader(HotelSelection *selection, AppHeaderActions actions, QWidget *parent = nullptr);

    void setUserName(const QString &name);
    void setUnread(int count);
    void setNarrow(bool narrow);
    // Shows the hotel picker exactly while the selection offers more than one hotel.
    void refreshPicker();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _retranslate();
    void _placeBadge();

    AppHeaderActions _actions;
    QPointer<HotelSelection> _selection;
    QToolButton *_menuButton;
    HotelPicker *_picker = nullptr;
    QLabel *_userName;
    QToolButton *_bell;
    QLabel *_badge;
    QToolButton *_logout;
    bool _narrow = false;
};
