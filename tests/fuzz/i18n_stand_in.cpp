// The fuzz build's AppI18n: the language code the formatters read, without the downloads (and
// the network code) of the real one.
#include "core/base/i18n.h"

AppI18n &AppI18n::instance()
{
    static AppI18n *self = new AppI18n;
    return *self;
}

AppI18n::AppI18n() : _locale(QStringLiteral("vi")), _refreshTimer(nullptr) {}

QString AppI18n::translate(const QString &, const QString &fallback, const TParams &) const
{
    return fallback;
}

void AppI18n::setTable(QString locale, QHash<QString, QString>, QString)
{
    _locale = std::move(locale);
}

QString t(const QString &key, const QString &fallback, const TParams &params)
{
    return AppI18n::instance().translate(key, fallback, params);
}
