/*
 * Polls the server for events, keeps a bounded list with the newest first and tracks which ids are
 * read. A timer drives _poll(), which fetches and checks an answer, passes it to _merge() and then
 * emits changed() and one onNewEvent() for each fresh event. Read marks are made locally first and
 * then posted without waiting for the result. Listeners may end the feed from inside a signal, so
 * code that runs after an emit or an await checks _alive or uses local copies only.
 */
#include "notifications/notifications_feed.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"

#include <QDebug>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

struct NotificationsFeed::Answer {
    QList<AppEvent> events; // in the server's order, oldest first
    // Sent back as after_id by the next poll.
    qint64 nextAfterId = 0;
};

namespace {

const QString feedPath = u"/api/v1/notifications"_s;

// Whole numbers only: 12 and 12.0 pass, 12.5 and "12" do not.
std::optional<qint64> wholeNumber(const json::value &v)
{
    if (v.is_int64())
        return v.get_int64();
    // A larger value, such as 9223372036854775808, does not fit the signed type and ends as
    // nullopt.
    if (v.is_uint64() && v.get_uint64() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(v.get_uint64());
    if (v.is_double() && std::trunc(v.get_double()) == v.get_double())
        return asInt(v);
    return std::nullopt;
}

// Takes its arguments by value because it outlives the call that starts it. The shared counter can
// still be lowered after the feed is gone, and it is lowered on success, on failure and without an
// api.
QCoro::Task<> postQuietly(QPointer<ApiClient> api, QString path, std::optional<json::object> body,
                          std::shared_ptr<int> pending)
{
    try {
        if (api)
            co_await api->post(path, std::move(body));
    } catch (...) {
        // Read marks stay local when the server does not take them.
    }
    --*pending;
}

} // namespace

NotificationsFeed::NotificationsFeed(ApiClient &api, QObject *parent)
    : QObject(parent), _api(&api), _timer(new QTimer(this))
{
    connect(_timer, &QTimer::timeout, this, [this] { runDetached(_poll()); });
}

// _poll() holds a weak pointer to _alive; once this is reset, a poll that was waiting returns
// without touching the members.
NotificationsFeed::~NotificationsFeed()
{
    _alive.reset();
}

int NotificationsFeed::unreadCount() const
{
    return int(std::count_if(_events.cbegin(), _events.cend(),
                             [this](const AppEvent &e) { return !_read.contains(e.id); }));
}

// A second call for the same event does nothing, so no repeated signal or request goes out.
void NotificationsFeed::markRead(const AppEvent &event)
{
    if (_disposed || _read.contains(event.id))
        return;
    _read.insert(event.id);
    _sendMark(feedPath + u'/' + QString::number(event.id) + u"/read"_s, std::nullopt);
}

void NotificationsFeed::markAllRead()
{
    if (_disposed)
        return;
    // Ends as the highest id newly marked: with 5, 9 and 7 unread it is 9. It stays empty when
    // nothing was unread, and then there is neither a signal nor a request.
    std::optional<qint64> upTo;
    for (const AppEvent &e : std::as_const(_events)) {
        if (_read.contains(e.id))
            continue;
        _read.insert(e.id);
        upTo = std::max(upTo.value_or(e.id), e.id);
    }
    if (!upTo)
        return;
    _sendMark(feedPath + u"/read-all"_s, json::object{{"up_to_id", *upTo}});
}

void NotificationsFeed::_sendMark(QString path, std::optional<json::object> body)
{
    // Copied first: a listener may end the feed.
    const QPointer<ApiClient> api = _api;
    const std::shared_ptr<int> pending = _pendingMarks;
    // Listeners hear of the mark before the request starts. From here on only locals are used.
    Q_EMIT changed();
    ++*pending;
    runDetached(postQuietly(api, std::move(path), std::move(body), pending));
}

void NotificationsFeed::start()
{
    if (_disposed)
        return;
    _timer->start(_interval);
    // The timer first fires after a full interval, so the first poll is started by hand.
    runDetached(_poll());
}

// Only the timer stops. A poll under way still merges its answer and emits its signals; dispose()
// prevents that.
void NotificationsFeed::stop()
{
    _timer->stop();
}

// Final: start(), the marking methods and _poll() return at once from now on.
void NotificationsFeed::dispose()
{
    stop();
    _disposed = true;
    _alive.reset();
}

bool NotificationsFeed::isRunning() const
{
    return _timer->isActive();
}

void NotificationsFeed::setInterval(std::chrono::milliseconds interval)
{
    // Kept for the next start() as well as passed to the timer.
    _interval = interval;
    _timer->setInterval(interval);
}

QCoro::Task<> NotificationsFeed::_poll()
{
    // One poll at a time: two with the same after_id could bring the same events twice.
    if (_polling || _disposed || !_api)
        co_return;
    _polling = true;
    const std::weak_ptr<void> alive = _alive;
    // The first request asks for the latest 30 events, later ones for what came after the last
    // answer.
    const ApiQuery query = _bootstrapped ? ApiQuery{{u"after_id"_s, QString::number(_nextId)}}
                                         : ApiQuery{{u"latest"_s, u"1"_s}, {u"limit"_s, u"30"_s}};
    std::optional<Answer> answer;
    QString failure;
    try {
        const json::value data = co_await _api->get(feedPath, query);
        const json::array *list = member(data, "events").if_array();
        if (!list)
            throw MalformedAnswer("events is not a list");
        // Filled completely before it becomes `answer`, so a malformed reply leaves the list and
        // _nextId as they were and the next poll asks from the same place.
        Answer read;
        for (const json::value &item : *list) {
            const json::object *object = item.if_object();
            if (!object)
                throw MalformedAnswer("an event is not an object");
            read.events.append(AppEvent::fromJson(*object));
        }
        const std::optional<qint64> next = wholeNumber(member(data, "next_after_id"));
        if (!next)
            throw MalformedAnswer("next_after_id is not a whole number");
        read.nextAfterId = *next;
        answer = std::move(read);
    } catch (const ApiException &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = u"unknown failure"_s;
    }
    if (alive.expired())
        co_return;
    // A member, so it may be written only after the check above. It is cleared on failure too, or
    // polling would end for good.
    _polling = false;
    if (!answer) {
        qDebug().noquote() << u"[NotificationsFeed] poll failed: "_s + failure;
        co_return;
    }

    const bool first = !_bootstrapped;
    const bool empty = answer->events.isEmpty();
    const QList<AppEvent> fresh = _merge(std::move(*answer));
    // The first answer is announced even when empty; later empty ones are not.
    if (!first && empty)
        co_return;
    Q_EMIT changed();
    for (const AppEvent &event : fresh) {
        if (alive.expired())
            co_return; // a listener ended the feed
        Q_EMIT onNewEvent(event);
    }
}

// Takes in one answer and returns the events to announce, oldest first. The first answer returns
// none, so events from before the start raise no notices.
QList<AppEvent> NotificationsFeed::_merge(Answer answer)
{
    // Moves on even when the answer has no events.
    _nextId = answer.nextAfterId;
    QList<AppEvent> newestFirst = answer.events;
    std::reverse(newestFirst.begin(), newestFirst.end());

    if (!_bootstrapped) {
        // Right after sign-in only events the server marks unread count as unread.
        _bootstrapped = true;
        _events = std::move(newestFirst);
        for (const AppEvent &e : std::as_const(answer.events)) {
            // In the first answer a missing read flag counts as read; in later ones, below, only
            // an explicit true does.
            if (e.read.value_or(true))
                _read.insert(e.id);
        }
        _forgetDropped();
        return {};
    }
    if (answer.events.isEmpty())
        return {};
    // An answer of 10, 11, 12 on top of a list of 9, 8 gives 12, 11, 10, 9, 8.
    _events = newestFirst + _events;
    for (const AppEvent &e : std::as_const(answer.events)) {
        if (e.read == true)
            _read.insert(e.id);
    }
    _forgetDropped();
    // Only the events that are kept are announced: an answer of thousands would otherwise
    // raise thousands of notices at once and hold the feed up with them.
    if (answer.events.size() > maxEvents)
        answer.events.remove(0, answer.events.size() - maxEvents);
    return std::move(answer.events);
}

// Cuts the list to maxEvents and removes read marks that no kept event needs, so neither grows
// without end.
void NotificationsFeed::_forgetDropped()
{
    if (_events.size() <= maxEvents)
        return;
    // The newest come first, so this cuts off the oldest.
    _events.resize(maxEvents);
    // An id still held by a kept event (the server may send one event twice) keeps its mark.
    QSet<qint64> kept;
    for (const AppEvent &e : std::as_const(_events))
        kept.insert(e.id);
    _read.intersect(kept);
}
