/*
 * Reminder tests build a `ReminderDesk`, script replies on its server, call `open` with a tab and
 * a set of rights, then find widgets by object name and compare what the page shows with what was
 * sent. `ReminderServer` is the part without widgets, for tests that need the repository alone.
 * Lookups count visible widgets only, so a hidden tab or a closed dialog reads as absent.
 */
#pragma once

// What the reminder tests share: a repository over the test server and a window to open the
// reminder page in.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/kit/web_table.h"
#include "modules/reminder/reminder_page.h"
#include "modules/reminder/reminder_repository.h"
#include "support/test_server.h"
#include "support/type_keys.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace remindertest {

// Finishes at once with false, so the client's refresh callback never reports success.
inline QCoro::Task<bool> reminderNoRefresh()
{
    co_return false;
}

inline const QStringList kAllReminderRights{
    QStringLiteral("reminder.reminders.create"), QStringLiteral("reminder.reminders.edit"),
    QStringLiteral("reminder.reminders.delete"), QStringLiteral("reminder.settings.manage")};

inline const QString kRemindersPath = QStringLiteral("/api/v1/reminder/reminders");
inline const QString kCategoriesPath = QStringLiteral("/api/v1/reminder/categories");
inline const QString kDashboardPath = QStringLiteral("/api/v1/reminder/dashboard");
inline const QString kSettingsPath = QStringLiteral("/api/v1/reminder/settings");

struct ReminderServer {
    ReminderServer()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return reminderNoRefresh(); }),
          repo(api)
    {
    }

    // Declaration order matters: `api` is built from the server's address and `repo` from `api`,
    // and they are destroyed in reverse.
    TestServer server;
    ApiClient api;
    ReminderRepository repo;
};

// The page in a window; scripts go on `server` before `open`.
struct ReminderDesk : ReminderServer {
    ReminderDesk() { window.resize(1200, 800); }
    ~ReminderDesk()
    {
        // Runs before the members are destroyed, so dialogs still open end as rejected, and the
        // events this posts are delivered, while page, repository and server exist.
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }

    void open(int tab, QStringList rights = kAllReminderRights)
    {
        // Call once per desk, since a widget takes only one layout.
        auto *layout = new QVBoxLayout(&window);
        page = new ReminderPage(ModuleContext({}, std::move(rights)),
                                QStringLiteral("admin/reminder"), repo, tab);
        layout->addWidget(page);
        window.show();
    }

    template<typename W = QWidget>
    W *shown(const QString &name, int index = 0) const
    {
        // `index` counts visible matches only: with the first of three hidden, index 1 gives the
        // third.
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
    WebTable *table(const QString &name) const { return shown<WebTable>(name); }
    bool loading() const { return shown(QStringLiteral("loadingText")) != nullptr; }
    QString errorLine() const
    {
        auto *l = shown<QLabel>(QStringLiteral("tabErrorLine"));
        return l ? l->text() : QString();
    }
    void click(const QString &name, int index = 0) const
    {
        pressButton(shown<QAbstractButton>(name, index), name);
    }
    QDialog *dialog(const QString &name) const { return shown<QDialog>(name); }
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, path);
    }

    QWidget window;
    // Null until `open`; afterwards the window owns it through the layout.
    ReminderPage *page = nullptr;
};

} // namespace remindertest
