/*
 * Puts an assistant page in a real window over a scripted server, so a test can act on it as a
 * user would and then look at the requests that went out. A test scripts replies on the desk's
 * server, calls open() once, finds widgets by object name among the visible ones, and counts
 * requests by method and path.
 */
#pragma once

// What the assistant page tests share: a repository over the test server and a window to open
// the page in.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "modules/ai/ai_page.h"
#include "modules/ai/ai_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/round_trip.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace aitest {

using namespace Qt::StringLiterals;

inline QCoro::Task<bool> aiNoRefresh()
{
    co_return false;
}

inline const QStringList kAllAiRights{u"ai.chat.use"_s, u"ai.settings.manage"_s,
                                      u"ai.usage.view"_s};
inline const QString kDashboardPath = u"/api/v1/ai/dashboard"_s;
inline const QString kChatPath = u"/api/v1/ai/chat"_s;
inline const QString kSendPath = u"/api/v1/ai/chat/send"_s;
inline const QString kNewPath = u"/api/v1/ai/chat/new"_s;
inline const QString kSettingsPath = u"/api/v1/ai/settings"_s;
inline const QString kUsagePath = u"/api/v1/ai/usage"_s;

// The page in a window; scripts go on `server` before `open`.
struct AiDesk {
    AiDesk()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return aiNoRefresh(); }),
          repo(api)
    {
        window.resize(1200, 800);
    }
    // The body runs before any member is destroyed, so dialogs close and posted events are
    // delivered while the repository, client and server still exist.
    ~AiDesk()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }

    // Call once per desk: a widget takes only one layout. The layout makes the window the page's
    // parent, so the window deletes it.
    void open(int tab, QStringList rights = kAllAiRights)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new AiPage(ModuleContext({}, std::move(rights)), u"admin/ai"_s, repo, tab);
        layout->addWidget(page);
        window.show();
    }
    void showTab(int tab) { page->tabBar()->setCurrentIndex(tab); }
    void roundTrip() { ::roundTrip(*this); }

    // Hidden widgets don't use up an index: with one hidden and two visible matches, index 1 gives
    // the last. Nothing counts as visible before open() shows the window.
    template<typename W = QWidget>
    W *shown(const QString &name, int index = 0) const
    {
        int seen = 0;
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible() && seen++ == index)
                return w;
        return nullptr;
    }
    template<typename W = QWidget>
    int shownCount(const QString &name) const
    {
        int n = 0;
        for (W *w : window.findChildren<W *>(name))
            n += w->isVisible() ? 1 : 0;
        return n;
    }
    QString text(const QString &name, int index = 0) const
    {
        auto *l = shown<QLabel>(name, index);
        return l ? l->text() : u"<none>"_s;
    }
    bool loading() const { return shown(u"loadingText"_s) != nullptr; }
    QString errorLine() const
    {
        auto *l = shown<QLabel>(u"tabErrorLine"_s);
        return l ? l->text() : QString();
    }
    void click(const QString &name) const { pressButton(shown<QAbstractButton>(name), name); }
    // Replaces the old text. A failed QVERIFY2 leaves only this method, not the calling test.
    void type(const QString &name, const QString &text) const
    {
        QLineEdit *edit = shown<QLineEdit>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text) {
            // ASCII goes in as key presses, the rest as input method commits: in "Tóm", T and m
            // are keys, while ó (U+00F3) is committed.
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QCoreApplication::sendEvent(edit, &commit);
            }
        }
    }
    int count(const QByteArray &method, const QString &path) const
    {
        return int(server.requestsTo(method, path).size());
    }

    // Built from top to bottom, each on the one before. The window comes after repo, so it and its
    // page are destroyed first, while the repository they use still exists.
    TestServer server;
    ApiClient api;
    AiRepository repo;
    QWidget window;
    AiPage *page = nullptr;
};

} // namespace aitest
