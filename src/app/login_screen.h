#pragma once

// The sign-in screen: e-mail and password in a card, the server's refusal under the fields.
// A successful sign-in changes the AuthRepository, and the root replaces this screen.
//
//   stack->setFirstPage(new LoginScreen(auth));
//
// Controls: "loginEmail", "loginPassword", "loginSubmit", "loginError" (hidden without error),
// "loginSessionNote" (hidden unless the server ended the session).

#include "core/base/async.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class AuthRepository;
class QLabel;
class QLineEdit;
class WebButton;

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(AuthRepository &auth, QWidget *parent = nullptr);
    ~LoginScreen() override;

    bool isBusy() const { return _busy; }
    const QString &errorText() const { return _error; }
    // The server ended the session: says so, and names the forms whose typed text was lost.
    void showSessionEnd(const QStringList &unsavedForms);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *_buildCard();
    void _retranslate();
    void _showState();
    void _submit();
    QCoro::Task<> _signIn(QString email, QString password);

    PageLifetime _life;
    AuthRepository *_auth;
    bool _busy = false;
    QString _error;
    std::optional<QStringList> _sessionEnd;

    QLabel *_title = nullptr;
    QLabel *_sessionNote = nullptr;
    QLineEdit *_email = nullptr;
    QLineEdit *_password = nullptr;
    QLabel *_errorLabel = nullptr;
    WebButton *_submitButton = nullptr;
};
