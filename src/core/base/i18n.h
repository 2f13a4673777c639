#pragma once

// Interface texts by key, with the Vietnamese fallback carried by every call site.
//
//   label->setText(t(u"admin.app.update.title"_s, u"Có bản mới {v}"_s, {{u"v"_s, version}}));
//   connect(&AppI18n::instance(), &AppI18n::changed, this, &Page::retranslate);
//
// At start-up the root object runs `co_await AppI18n::instance().init(&api)` and then
// `startAutoRefresh()`; the language menus call `setLocale`.

#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <boost/json/value.hpp>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;
class QTimer;

using TParams = QList<QPair<QString, boost::json::value>>;

struct AppLanguage {
    QString code;
    QString name;
};

// The chosen interface language under "app_locale" of the protected store
// (KeyValueStore::shared()). A store that fails reads as none; a failed write is dropped.
class SecureLocaleStore {
public:
    QCoro::Task<std::optional<QString>> read();
    QCoro::Task<> write(QString code);
};

// The current language, its table and the languages the server offers. `changed` is emitted
// after every load that replaced the table.
class AppI18n : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultLoadLimit{5000};
    static constexpr std::chrono::milliseconds defaultRefreshPeriod{600000};

    static AppI18n &instance();

    const QString &locale() const { return _locale; }
    const QString &version() const { return _version; }
    const QHash<QString, QString> &strings() const { return _strings; }
    const QList<AppLanguage> &languages() const { return _languages; }
    QString translate(const QString &key, const QString &fallback,
                      const TParams &params = {}) const;

    // Keeps the client and loads the stored language, or "vi"; never fails.
    QCoro::Task<> init(ApiClient *api);
    // Downloads the table of `code` and replaces the state; true when the table is current.
    // With `onlyIfChanged` an unchanged non-empty version changes nothing, and an answer that
    // comes after the language changed is dropped (false).
    QCoro::Task<bool> _load(QString code, bool onlyIfChanged = false);
    // _load(locale(), true).
    QCoro::Task<bool> refresh();
    // Loads `code` and stores the language it settled on; true when it was loaded.
    QCoro::Task<bool> setLocale(QString code);

    void startAutoRefresh();
    void stopAutoRefresh();
    bool isAutoRefreshing() const;
    std::chrono::milliseconds autoRefreshInterval() const;

    // The language for the toolkit's own texts and formats.
    QLocale toolkitLocale() const { return toolkitLocaleFor(_locale); }
    static QLocale toolkitLocaleFor(const QString &code);

    // Stops the timer and the notifier for good: listeners are dropped, answers still under
    // way are ignored and later loads yield false.
    void dispose();

    // Replaces the table directly (tests and the demo); tells the listeners.
    void setTable(QString locale, QHash<QString, QString> strings, QString version = {});

    // Shorter limits let tests reach them quickly; the program keeps the defaults.
    void setLoadLimit(std::chrono::milliseconds limit) { _loadLimit = limit; }
    void setRefreshPeriod(std::chrono::milliseconds period);
    // Back to the state of first use, dropping every answer still under way (tests).
    void reset();

Q_SIGNALS:
    void changed();

private:
    AppI18n();

    QCoro::Task<std::optional<boost::json::value>> _fetch(QString code);
    bool _apply(const QString &code, bool onlyIfChanged, const boost::json::value &data);
    QCoro::Task<> _autoRefresh();
    void _restoreDefaults();

    QString _locale;
    QString _version;
    QHash<QString, QString> _strings;
    QList<AppLanguage> _languages;
    QPointer<ApiClient> _api;
    QTimer *_refreshTimer;
    SecureLocaleStore _store;
    std::chrono::milliseconds _loadLimit = defaultLoadLimit;
    // Moves on at reset and dispose, so that answers of earlier loads are dropped.
    quint64 _generation = 0;
    bool _disposed = false;
    QLocale _startDefault;
};

QString t(const QString &key, const QString &fallback, const TParams &params = {});
