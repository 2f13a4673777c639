/*
 * Holds the interface language and its table of texts, downloads new tables and looks texts up by
 * key. A load passes through _load, _fetch and _apply: the download races a time limit, then the
 * answer replaces the state only if it is still wanted and well formed. Because other calls can
 * run while a download is awaited, a generation number and the language at the start decide
 * whether its answer still counts. A failed load leaves the current table in place, and t() shows
 * the caller's fallback for a key the table lacks.
 */
#include "core/base/i18n.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n_bundle.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"

#include <QTimer>
#include <algorithm>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace {

const QString localeKey = u"app_locale"_s;
const QString defaultLocale = u"vi"_s;

QList<AppLanguage> defaultLanguages()
{
    return {{defaultLocale, u"Tiếng Việt"_s}};
}

// What the request brought back; shared with the coroutine that waits for it, which may end
// after the time limit has passed.
struct Fetch {
    std::optional<json::value> data;
    bool done = false;
};

// Runs detached, so it catches everything itself. The timer is held by a QPointer because the
// waiting side may have given up and deleted it.
QCoro::Task<> settle(QCoro::Task<json::value> request, std::shared_ptr<Fetch> fetch,
                     QPointer<QTimer> wake)
{
    try {
        fetch->data = co_await std::move(request);
    } catch (...) {
        // A failed download leaves `data` empty.
    }
    // Must be set before the timer fires, since the woken coroutine reads it to tell an answer
    // from a timeout. Starting with 0 replaces the remaining time limit.
    fetch->done = true;
    if (wake)
        wake->start(0);
}

// The waiting coroutine can be resumed from the timer's own timeout signal, where deleting the
// sender at once would be unsafe.
struct DeleteLater {
    void operator()(QObject *o) const { o->deleteLater(); }
};

} // namespace

QCoro::Task<std::optional<QString>> SecureLocaleStore::read()
{
    try {
        co_return co_await KeyValueStore::shared().read(localeKey);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> SecureLocaleStore::write(QString code)
{
    try {
        co_await KeyValueStore::shared().write(localeKey, code);
    } catch (...) {
    }
}

AppI18n &AppI18n::instance()
{
    // Never deleted, so no destructor of it runs at program exit after the application object is
    // gone.
    static AppI18n *self = new AppI18n;
    return *self;
}

AppI18n::AppI18n() : _refreshTimer(new QTimer(this))
{
    _refreshTimer->setObjectName(u"i18nRefreshTimer"_s);
    _refreshTimer->setInterval(defaultRefreshPeriod);
    connect(_refreshTimer, &QTimer::timeout, this, [this] { runDetached(_autoRefresh()); });
    _restoreDefaults();
}

void AppI18n::_restoreDefaults()
{
    _locale = defaultLocale;
    _version.clear();
    _strings.clear();
    _languages = defaultLanguages();
}

// A key present with an empty text counts as found and shows nothing; only a missing key takes the
// fallback. Parameters are filled in either way.
QString AppI18n::translate(const QString &key, const QString &fallback, const TParams &params) const
{
    auto it = _strings.constFind(key);
    return fillTextParams(it != _strings.constEnd() ? *it : fallback, params);
}

// The result of the load is ignored: if it fails, the locale stays at the default with an empty
// table, even when another language was stored.
QCoro::Task<> AppI18n::init(ApiClient *api)
{
    _api = api;
    const std::optional<QString> stored = co_await _store.read();
    co_await _load(stored.value_or(defaultLocale));
}

QCoro::Task<std::optional<json::value>> AppI18n::_fetch(QString code)
{
    auto fetch = std::make_shared<Fetch>();
    // One timer serves as the deadline and as the wake-up call of a finished request.
    std::unique_ptr<QTimer, DeleteLater> wake(new QTimer);
    wake->setSingleShot(true);
    wake->start(_loadLimit);
    runDetached(
        settle(_api->get(u"/api/v1/i18n"_s, ApiQuery{{u"locale"_s, code}}), fetch, wake.get()));
    // A request that finished without suspending has already set done, so there is nothing to wait
    // for.
    if (!fetch->done)
        co_await *wake;
    if (!fetch->done)
        co_return std::nullopt; // past the limit: a late answer goes nowhere
    co_return std::move(fetch->data);
}

QCoro::Task<bool> AppI18n::_load(QString code, bool onlyIfChanged)
{
    if (!_api || _disposed)
        co_return false;
    // Taken before the wait, because reset, dispose or a change of language can happen during it.
    const quint64 generation = _generation;
    const QString localeAtStart = _locale;
    const std::optional<json::value> data = co_await _fetch(code);
    if (!data || generation != _generation)
        co_return false;
    // A refresh that overlapped a change of language would bring the old language back.
    if (onlyIfChanged && _locale != localeAtStart)
        co_return false;
    try {
        co_return _apply(code, onlyIfChanged, *data);
    } catch (...) {
        co_return false;
    }
}

// Builds the whole bundle before touching locale, version or strings, so a malformed answer cannot
// leave a half-replaced table.
bool AppI18n::_apply(const QString &code, bool onlyIfChanged, const json::value &data)
{
    if (!data.is_object())
        return false;
    const json::object &o = data.get_object();
    const QString newVersion = asStr(member(o, "version"));
    // An empty version never counts as unchanged, so a server that sends none has its table
    // applied at each refresh.
    if (onlyIfChanged && !newVersion.isEmpty() && newVersion == _version)
        return true;

    // The offered languages are taken even when the table itself turns out malformed.
    const std::optional<QList<AppLanguage>> offered = readOfferedLanguages(o);
    if (!offered)
        return false;
    // An empty list keeps the languages known so far.
    if (!offered->isEmpty())
        _languages = *offered;
    std::optional<TranslationBundle> bundle = readTranslationBundle(data, code);
    if (!bundle)
        return false;
    _locale = bundle->locale;
    _version = newVersion;
    _strings = std::move(bundle->strings);
    // The date and number formatters follow locale() by themselves; Qt's own widgets need this.
    QLocale::setDefault(toolkitLocale());
    Q_EMIT changed();
    return true;
}

QCoro::Task<bool> AppI18n::refresh()
{
    co_return co_await _load(_locale, true);
}

QCoro::Task<> AppI18n::_autoRefresh()
{
    co_await refresh();
}

QCoro::Task<bool> AppI18n::setLocale(QString code)
{
    const bool loaded = co_await _load(code);
    // Stores _locale, not code: the server may have settled on another language. After a failed
    // load the stored choice stays as it was.
    if (loaded)
        co_await _store.write(_locale);
    co_return loaded;
}

void AppI18n::startAutoRefresh()
{
    if (_disposed)
        return;
    _refreshTimer->start();
}

void AppI18n::stopAutoRefresh()
{
    _refreshTimer->stop();
}

bool AppI18n::isAutoRefreshing() const
{
    return _refreshTimer->isActive();
}

std::chrono::milliseconds AppI18n::autoRefreshInterval() const
{
    return _refreshTimer->intervalAsDuration();
}

void AppI18n::setRefreshPeriod(std::chrono::milliseconds period)
{
    _refreshTimer->setInterval(period);
}

// Chinese needs its script named, as the general rule keeps only the part before "-" and would
// lose the difference between "zh" and "zh-TW".
QLocale AppI18n::toolkitLocaleFor(const QString &code)
{
    if (code == u"zh")
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::AnyTerritory);
    if (code == u"zh-TW")
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    return QLocale(QLocale::codeToLanguage(code.section(u'-', 0, 0)));
}

void AppI18n::dispose()
{
    stopAutoRefresh();
    ++_generation;
    _disposed = true;
    disconnect(this, &AppI18n::changed, nullptr, nullptr);
}

// Leaves the offered languages and Qt's default locale as they are, and does not move the
// generation on, so a load under way can still replace this table.
void AppI18n::setTable(QString locale, QHash<QString, QString> strings, QString version)
{
    _locale = std::move(locale);
    _strings = std::move(strings);
    _version = std::move(version);
    Q_EMIT changed();
}

void AppI18n::reset()
{
    stopAutoRefresh();
    ++_generation;
    _disposed = false;
    _api = nullptr;
    _loadLimit = defaultLoadLimit;
    _refreshTimer->setInterval(defaultRefreshPeriod);
    _restoreDefaults();
    // _startDefault was constructed with the instance and so holds the default locale of that
    // moment.
    QLocale::setDefault(_startDefault);
}

QString t(const QString &key, const QString &fallback, const TParams &params)
{
    return AppI18n::instance().translate(key, fallback, params);
}
