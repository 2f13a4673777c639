#pragma once

// The tenant settings' data access: one request per section and action under
// "/api/v1/settings/" through the shared ApiClient. It keeps no state and no cache; making one
// sends nothing.
//
//   SettingsRepository repo(auth.api());
//   json::object general = co_await repo.general();
//   co_await repo.saveCurrency(std::nullopt, u"USD"_s);   // a change request
//
// Reads give the answer's `data` as an object (anything else reads as an empty object); bodies
// go out exactly as the caller built them. Failures: ApiException from ApiClient unchanged.

#include <QList>
#include <QPair>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

class SettingsRepository {
public:
    using Object = boost::json::object;
    // Filter name to value, sent after `page` in this order.
    using Filters = QList<QPair<QString, QString>>;

    explicit SettingsRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    QCoro::Task<Object> general();
    QCoro::Task<boost::json::value> saveGeneral(Object body);
    QCoro::Task<Object> currency();
    // `currency` for the first choice, `requestCurrency` for a change request; each only when
    // given.
    QCoro::Task<boost::json::value> saveCurrency(std::optional<QString> currency,
                                                 std::optional<QString> requestCurrency);
    QCoro::Task<Object> email();
    QCoro::Task<boost::json::value> saveEmail(Object body);
    QCoro::Task<Object> payment();
    QCoro::Task<boost::json::value> savePayment(Object body);

    QCoro::Task<Object> staff();
    QCoro::Task<Object> staffCreate(Object body);
    QCoro::Task<boost::json::value> staffUpdate(qint64 id, Object body);
    QCoro::Task<Object> staffToggle(qint64 id);
    QCoro::Task<boost::json::value> staffDelete(qint64 id);

    QCoro::Task<Object> systemLogs(Filters filters, qint64 page);

    QCoro::Task<Object> ai();
    QCoro::Task<boost::json::value> saveAi(Object body);
    QCoro::Task<Object> aiTest();
    QCoro::Task<boost::json::value> aiUsePlatform();
    QCoro::Task<boost::json::value> aiUseOwn();

    QCoro::Task<Object> reminders();
    QCoro::Task<boost::json::value> saveReminders(Object body);

    QCoro::Task<Object> modules();
    QCoro::Task<boost::json::value> moduleToggle(QString slug, bool isActive);

    QCoro::Task<Object> languages();
    QCoro::Task<boost::json::value> languageStore(Object body);
    QCoro::Task<boost::json::value> languageToggle(qint64 id);
    QCoro::Task<boost::json::value> languageSetDefault(qint64 id);
    // A POST to the language's path followed by "/delete", not a DELETE.
    QCoro::Task<boost::json::value> languageDelete(qint64 id);

    QCoro::Task<Object> themestyle();
    QCoro::Task<boost::json::value> saveThemestyle(Object body);

private:
    QCoro::Task<Object> _read(QString path);
    QCoro::Task<Object> _postRead(QString path, Object body);
    QCoro::Task<boost::json::value> _post(QString path, Object body);

    ApiClient *_api;
};
