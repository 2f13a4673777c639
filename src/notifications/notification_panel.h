#pragma once

// The bell's panel: the feed's events, all or only the unread ones, with marks for one or all,
// and the booking behind a booking event opened over it. It holds no copy of the events and
// redraws whenever the feed changes. Closing it closes whatever holds it (closePage).
//
//   runDetached(showNotificationPanel(bell, ctx, feed, pms));   // completes when closed

#include "tenant/module_context.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class NotificationsFeed;
class PmsRepository;
class QAbstractButton;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class WebBadge;
struct AppEvent;

class NotificationPanel : public QWidget {
    Q_OBJECT
public:
    NotificationPanel(NotificationsFeed &feed, PmsRepository &repo, ModuleContext ctx,
                      QWidget *parent = nullptr);

    bool unreadOnly() const { return _unreadOnly; }
    void setUnreadOnly(bool unreadOnly);

    // Marks the event read and opens its booking over the panel, when it has one.
    void openEvent(const AppEvent &event);

private:
    void _redraw();
    QWidget *_buildRows(const QList<AppEvent> &shown);

    QPointer<NotificationsFeed> _feed;
    PmsRepository &_repo;
    const ModuleContext _ctx;
    bool _unreadOnly = true;

    WebBadge *_badge = nullptr;
    QAbstractButton *_unreadButton;
    QAbstractButton *_allButton;
    QPushButton *_markAll;
    QVBoxLayout *_body;
    QWidget *_content = nullptr;
};

// The panel over the window of `context`: a side sheet at the right edge from 720 logical
// pixels of window width, a bottom sheet below that. Completes when the panel is closed.
QCoro::Task<> showNotificationPanel(QWidget *context, ModuleContext ctx, NotificationsFeed &feed,
                                    PmsRepository &repo);
