#pragma once

// The bell's panel: the feed's events, all or only the unread ones, with marks for one or all,
// and the booking behind a booking event opened over it. It holds no copy of the events; when
// the feed changes its rows are updated in place, so the scroll position and the focus stay.
// Closing it closes whatever holds it (closePage).
//
//   runDetached(showNotificationPanel(bell, ctx, feed, pms));   // completes when closed

#include "tenant/module_context.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class NotificationsFeed;
class PmsRepository;
class NotificationPanelRow;
class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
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
    struct ShownRow {
        QPointer<NotificationPanelRow> row;
        QPointer<QFrame> divider;
    };

    void _redraw();
    NotificationPanelRow *_makeRow(const AppEvent &event, bool unread);
    void _dropRow(qint64 id);

    QPointer<NotificationsFeed> _feed;
    PmsRepository &_repo;
    const ModuleContext _ctx;
    bool _unreadOnly = true;

    WebBadge *_badge = nullptr;
    QAbstractButton *_unreadButton;
    QAbstractButton *_allButton;
    QPushButton *_markAll;
    QLabel *_empty;
    QScrollArea *_list;
    QWidget *_rowsHolder;
    QVBoxLayout *_rows;
    QHash<qint64, ShownRow> _shown;
};

// The panel over the window of `context`: a side sheet at the right edge from 720 logical
// pixels of window width, a bottom sheet below that. Completes when the panel is closed.
QCoro::Task<> showNotificationPanel(QWidget *context, ModuleContext ctx, NotificationsFeed &feed,
                                    PmsRepository &repo);
