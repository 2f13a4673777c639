#pragma once

// The program's window and root object. It owns the AuthRepository for the whole run and shows,
// as the first page of its PageStack, the waiting page while starting, then the sign-in screen
// or the home shell, switching at every change of the session. Escape and the mouse's back
// button close the topmost page or dialog of the window.
//
//   PaloraQuentaApp root;
//   root.show();
//   runDetached(root.start());

#include "auth/auth_repository.h"
#include "core/base/async.h"
#include "core/frames/unsaved_input.h"

#include <QWidget>
#include <memory>
#include <optional>

class HomeShell;
class KeyValueStore;
class PageStack;
class QTranslator;

class PaloraQuentaApp : public QWidget {
    Q_OBJECT
public:
    // Without a store the program's shared store serves.
    explicit PaloraQuentaApp(QString baseAddress = apiBaseAddress(), KeyValueStore *store = nullptr,
                             QWidget *parent = nullptr);
    ~PaloraQuentaApp() override;

    AuthRepository &auth() const { return *_auth; }
    PageStack &pages() const { return *_pages; }
    bool isLoading() const { return _loading; }

    // Translations (at most their time limit), their refresh timer, the stored session; then
    // the sign-in screen or the home shell. Never fails.
    QCoro::Task<> start();

Q_SIGNALS:
    void started();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _redraw();
    void _retranslate();
    bool _keepEscapeForPopup(QEvent *event);
    bool _popOnEscape(QObject *watched, QEvent *event);
    void _popOnBackButton(QObject *watched, QEvent *event);
    void _keepTypedInput(const HomeShell &home);
    void _offerTypedInput(HomeShell *home);
    void _refillTypedInput(QObject *watched);

    PageLifetime _life;
    // Shared with the start-up, which may still be waiting on it when the window goes.
    std::shared_ptr<AuthRepository> _auth;
    PageStack *_pages;
    QTranslator *_toolkitTexts = nullptr;
    bool _loading = true;
    // What the forms of a session the server ended held as typed, in memory only: offered back
    // to the same user's next session, dropped for anyone else's.
    struct KeptInput {
        QString user;
        QList<TypedForm> forms;
        bool offered = false;
    };
    std::optional<KeptInput> _kept;
};
