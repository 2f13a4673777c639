#pragma once

// The tenant's event stream, polled every 15 seconds while the user is signed in. It keeps the
// latest events (newest first, at most 200) with their read marks, emits `changed` when the
// list or the marks change, and emits `onNewEvent` once for each event that arrives after the
// first poll and is kept (oldest first). Nothing is ever shown to the user; a failed poll writes
// one debug line and changes nothing.
//
//   auto *feed = new NotificationsFeed(api, this);
//   connect(feed, &NotificationsFeed::changed, this,
//           [=] { badge->setCount(feed->unreadCount()); });
//   connect(feed, &NotificationsFeed::onNewEvent, this, &AppShell::_onNewEvent);
//   feed->start();
//   ...
//   feed->dispose();   // when the home shell goes

#include "notifications/app_event.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;
class QTimer;

class NotificationsFeed : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultInterval{15000};
    static constexpr qsizetype maxEvents = 200;

    explicit NotificationsFeed(ApiClient &api, QObject *parent = nullptr);
    ~NotificationsFeed() override;

    const QList<AppEvent> &events() const { return _events; }
    int unreadCount() const;
    bool isRead(const AppEvent &event) const { return _read.contains(event.id); }
    // Marks here at once, then tells the server; a failed request keeps the local marks.
    void markRead(const AppEvent &event);
    void markAllRead();
    // Read-mark requests sent and not yet answered.
    int pendingReadMarks() const { return *_pendingMarks; }

    // Cancels a running timer, polls at once, then at every interval.
    void start();
    void stop();
    // stop() for good: no signal is emitted any more and answers still under way are dropped.
    void dispose();
    bool isRunning() const;
    bool isBootstrapped() const { return _bootstrapped; }
    qint64 nextAfterId() const { return _nextId; }

    std::chrono::milliseconds interval() const { return _interval; }
    // Shorter intervals let tests see ticks quickly; the program keeps the default.
    void setInterval(std::chrono::milliseconds interval);

    // One poll; skipped while another is under way. Never fails. Public so that tests can
    // drive polls one by one.
    QCoro::Task<> _poll();

Q_SIGNALS:
    void changed();
    void onNewEvent(const AppEvent &event);

private:
    struct Answer;
    // Returns the events to announce.
    QList<AppEvent> _merge(Answer answer);
    void _forgetDropped();
    void _sendMark(QString path, std::optional<boost::json::object> body);

    QPointer<ApiClient> _api;
    QList<AppEvent> _events;
    QSet<qint64> _read;
    qint64 _nextId = 0;
    bool _bootstrapped = false;
    bool _polling = false;
    bool _disposed = false;
    std::chrono::milliseconds _interval = defaultInterval;
    QTimer *_timer;
    // Shared with the requests, which may outlive the feed.
    std::shared_ptr<int> _pendingMarks = std::make_shared<int>(0);
    // Reset in the destructor and at dispose; polls under way watch it across their wait.
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
