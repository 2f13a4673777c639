#include "auth/auth_repository.h"

#include "core/base/api_failures.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"

#include <exception>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// A token that is an empty text is no token: it could never be sent.
std::optional<QString> present(std::optional<QString> token)
{
    if (token && token->isEmpty())
        return std::nullopt;
    return token;
}

QString requiredToken(const json::value &data, std::string_view key)
{
    const json::value &v = member(data, key);
    if (!v.is_string() || v.get_string().empty())
        throw MalformedAnswer("the answer carries no " + std::string(key));
    return toQString(v.get_string());
}

} // namespace

AuthRepository::AuthRepository(QString baseAddress, KeyValueStore *store, QObject *parent)
    : QObject(parent), _storage(store),
      _api(new ApiClient(
          std::move(baseAddress), [this] { return _accessToken.value_or(QString()); },
          [this] { return _tryRefresh(); }, this))
{
}

AuthRepository::~AuthRepository() = default;

QCoro::Task<> AuthRepository::login(QString email, QString password)
{
    const QString device = co_await _storage.deviceId();
    json::object body;
    body.emplace("email", toJson(email));
    body.emplace("password", toJson(password));
    body.emplace("device_id", toJson(device));
    json::value data;
    try {
        data = co_await _api->post(u"/api/v1/auth/login"_s, std::move(body));
    } catch (const UnansweredWrite &) {
        // A sign-in changes nothing that could be saved twice: it simply found no server.
        throw ApiException(noConnectionText());
    }

    // The whole answer is checked before anything is kept, so a broken one leaves no trace.
    const QString access = requiredToken(data, "access_token");
    const QString refresh = requiredToken(data, "refresh_token");
    if (!member(data, "user").is_object())
        throw MalformedAnswer("the answer carries no user");

    _accessToken = access;
    _expired = false;
    std::exception_ptr storeFailure;
    try {
        co_await _storage.saveTokens(access, refresh);
    } catch (...) {
        storeFailure = std::current_exception();
    }
    if (storeFailure) {
        // Half a session in the store would come back at the next start.
        _accessToken.reset();
        try {
            co_await _storage.clear();
        } catch (...) {
        }
        std::rethrow_exception(storeFailure);
    }
    Q_EMIT changed();
}

QCoro::Task<> AuthRepository::restoreSession()
{
    std::optional<QString> stored;
    try {
        stored = co_await _storage.accessToken();
    } catch (...) {
        stored.reset(); // an unreadable store is no stored session
    }
    _accessToken = present(std::move(stored));
    Q_EMIT changed();
}

QCoro::Task<bool> AuthRepository::_tryRefresh()
{
    std::optional<QString> refresh;
    try {
        refresh = present(co_await _storage.refreshToken());
    } catch (...) {
        refresh.reset(); // unreadable: nothing to renew with, and nothing to clear
    }
    if (!refresh)
        co_return false;

    bool renewed = false;
    bool refused = false;
    try {
        json::object body;
        body.emplace("refresh_token", toJson(*refresh));
        const json::value data = co_await _api->post(u"/api/v1/auth/refresh"_s, std::move(body));
        _accessToken = requiredToken(data, "access_token");
        renewed = true;
        co_await _storage.saveAccessToken(*_accessToken);
    } catch (const RefusedRequest &e) {
        refused = e.status() == 401 || e.status() == 403;
    } catch (...) {
        // A store that cannot keep the new token leaves it in memory for this run.
    }
    if (renewed)
        co_return true;
    if (!refused) {
        // The server did not refuse the session, it failed to answer: the session stays and
        // the request that needed the refresh says the server could not be reached.
        throw ApiException(noConnectionText());
    }
    _expired = true;
    co_await _signOutLocally();
    co_return false;
}

QCoro::Task<> AuthRepository::logout()
{
    _expired = false;
    try {
        co_await _api->post(u"/api/v1/auth/logout"_s);
    } catch (...) {
        // Signed out locally all the same.
    }
    co_await _signOutLocally();
}

QCoro::Task<> AuthRepository::_signOutLocally()
{
    _accessToken.reset();
    try {
        co_await _storage.clear();
    } catch (...) {
        // The session in memory is gone either way.
    }
    Q_EMIT changed();
}
