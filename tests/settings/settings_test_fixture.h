#pragma once

// What the settings tests share: a repository over the test server, and the page in a window.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/frames/lazy_tabs.h"
#include "modules/settings/settings_page.h"
#include "modules/settings/settings_repository.h"
#include "support/test_server.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace settingstest {

inline QCoro::Task<bool> settingsNoRefresh()
{
    co_return false;
}

struct SettingsServer {
    SettingsServer()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return settingsNoRefresh(); }),
          repo(api)
    {
    }

    TestServer server;
    ApiClient api;
    SettingsRepository repo;
};

inline const QStringList kAllSettingsRights{QStringLiteral("core.settings.manage"),
                                            QStringLiteral("core.staff.manage"),
                                            QStringLiteral("themestyle.view")};

inline QString settingsPath(const char *tail)
{
    return QStringLiteral("/api/v1/settings/") + QString::fromUtf8(tail);
}

// The page in a window; scripts go on `server` before `open`.
struct SettingsDesk : SettingsServer {
    SettingsDesk() { window.resize(1200, 800); }
    ~SettingsDesk()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        // Their waits run on from the event loop: let them end while the window stands.
        QCoreApplication::sendPostedEvents();
    }

    void open(const QString &tab, QStringList rights = kAllSettingsRights,
              const char *role = "admin")
    {
        auto *layout = new QVBoxLayout(&window);
        json::object user{{"id", 7}, {"name", "Nguyễn Thị Lan"}, {"role", role}};
        page = new SettingsPage(ModuleContext(std::move(user), std::move(rights)), tab, repo);
        layout->addWidget(page);
        window.show();
    }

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
    // Whether the shown control of that name is enabled / disabled; false while it is missing
    // (a redraw replaces it).
    bool enabled(const QString &name, int index = 0) const
    {
        QWidget *w = shown(name, index);
        return w && w->isEnabled();
    }
    bool disabled(const QString &name, int index = 0) const
    {
        QWidget *w = shown(name, index);
        return w && !w->isEnabled();
    }
    // Whether the shown check box of that name is ticked; false while it is missing.
    bool ticked(const QString &name, int index = 0) const
    {
        auto *b = shown<QAbstractButton>(name, index);
        return b && b->isChecked();
    }
    bool unticked(const QString &name, int index = 0) const
    {
        auto *b = shown<QAbstractButton>(name, index);
        return b && !b->isChecked();
    }
    bool placeholder() const { return shown(QStringLiteral("settingsPlaceholder")) != nullptr; }
    QLineEdit *field(const QString &key) const { return shown<QLineEdit>(key); }
    // Waits for the control to stand enabled, as a person waits out a reload.
    void click(const QString &name, int index = 0) const
    {
        QTRY_VERIFY2(enabled(name, index), qPrintable(name));
        pressButton(shown<QAbstractButton>(name, index), name);
    }
    // Types as a person does: the field's text edited signal fires.
    void type(const QString &key, const QString &text) const
    {
        QLineEdit *edit = field(key);
        QVERIFY2(edit, qPrintable(key));
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
    }
    QDialog *dialog(const QString &name) const { return shown<QDialog>(name); }
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, path);
    }
    QTabBar *bar() const { return page->frame()->tabBar(); }
    void choose(const QString &id) const
    {
        bar()->setCurrentIndex(int(page->tabIds().indexOf(id)));
    }

    QWidget window;
    SettingsPage *page = nullptr;
};

} // namespace settingstest
