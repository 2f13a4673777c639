#pragma once

// The sign-in session. Owns the one ApiClient and tells its listeners (`changed`) at every
// sign-in and sign-out, so the root can switch between the sign-in screen and the home shell.
//
//   AuthRepository auth;                              // apiBaseAddress(), the shared store
//   co_await auth.login(email.trimmed(), password);   // ApiException, or another failure
//   auto me = co_await auth.api().get(u"/api/v1/me"_s);

#include "auth/token_storage.h"
#include "core/base/api_client.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class KeyValueStore;

class AuthRepository : public QObject {
    Q_OBJECT
public:
    // Without a store, the program's shared store serves.
    explicit AuthRepository(QString baseAddress = apiBaseAddress(), KeyValueStore *store = nullptr,
                            QObject *parent = nullptr);
    ~AuthRepository() override;

    ApiClient &api() const { return *_api; }
    TokenStorage &storage() { return _storage; }
    // None when signed out; the user is signed in exactly when it is present.
    const std::optional<QString> &accessToken() const { return _accessToken; }
    bool isSignedIn() const { return _accessToken.has_value(); }
    // The last sign-out was the server refusing the session, not the user signing out.
    bool sessionExpired() const { return _expired; }

    // Fails with the server's ApiException, or MalformedAnswer for an answer without text
    // tokens or without a `user` object; then nothing is kept and listeners are not told.
    QCoro::Task<> login(QString email, QString password);
    // Takes the stored access token (none when the store cannot be read); always tells.
    QCoro::Task<> restoreSession();
    // The ApiClient's refresh handler: true when a new access token was obtained. Without a
    // stored refresh token false at once. A refresh the server refuses (401 or 403) signs out
    // and tells; one that fails otherwise keeps the session and fails with the no-connection
    // text, which the request that needed it then shows.
    QCoro::Task<bool> _tryRefresh();
    // Signs out on the server when it answers, and locally in any case; always tells.
    QCoro::Task<> logout();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> _signOutLocally();

    TokenStorage _storage;
    ApiClient *_api;
    std::optional<QString> _accessToken;
    bool _expired = false;
};
