#include "auth/auth_repository.h"

#include "core/json_utils.h"
#include "core/malformed.h"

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
    const json::value data = co_await _api->post(u"/api/v1/auth/login"_s, std::move(body));

    // The whole answer is checked before anything is kept, so a broken one leaves no trace.
    const QString access = requiredToken(data, "access_token");
    const QString refresh = requiredToken(data, "refresh_token");
    if (!member(data, "user").is_object())
        throw MalformedAnswer("the answer carries no user");

    _accessToken = access;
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
    try {
        json::object body;
        body.emplace("refresh_token", toJson(*refresh));
        const json::value data = co_await _api->post(u"/api/v1/auth/refresh"_s, std::move(body));
        const QString access = requiredToken(data, "access_token");
        _accessToken = access;
        co_await _storage.saveAccessToken(access);
        renewed = true;
    } catch (...) {
    }
    if (renewed)
        co_return true;
    co_await _signOutLocally();
    co_return false;
}

QCoro::Task<> AuthRepository::logout()
{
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
