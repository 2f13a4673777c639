/*
 * Sets up a DocRepository on a test server and, on top of that, a window that hosts the
 * documentation page. A test scripts replies on the server, calls open once, and then finds
 * widgets by object name among the visible ones. The order of the members carries the lifetimes:
 * what is used is declared before its user.
 */
#pragma once

// What the documentation tests share: a repository over the test server and a window to open
// the documentation page in.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/frames/lazy_tabs.h"
#include "modules/doc/doc_page.h"
#include "modules/doc/doc_repository.h"
#include "support/test_server.h"
#include "support/type_keys.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace doctest {

inline QCoro::Task<bool> docNoRefresh()
{
    co_return false;
}

inline const QStringList kAllDocRights{
    QStringLiteral("doc.articles.view"), QStringLiteral("doc.articles.create"),
    QStringLiteral("doc.articles.edit"), QStringLiteral("doc.articles.delete"),
    QStringLiteral("doc.categories.manage")};

inline const QString kGuidesPath = QStringLiteral("/api/v1/doc/guides");
inline const QString kDashboardPath = QStringLiteral("/api/v1/doc/dashboard");
inline const QString kCategoriesPath = QStringLiteral("/api/v1/doc/categories");
inline const QString kArticlesPath = QStringLiteral("/api/v1/doc/articles");

// Members are built in the order declared: api needs the server's address and repo needs api.
// Changing the order would use an object before it is constructed.
struct DocServer {
    DocServer()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return docNoRefresh(); }),
          repo(api)
    {
    }

    TestServer server;
    ApiClient api;
    DocRepository repo;
};

// The page in a window; scripts go on `server` before `open`.
struct DocDesk : DocServer {
    DocDesk() { window.resize(1200, 800); }
    // Open dialogs are rejected and the queued events delivered here, while page, repository and
    // server still exist; the members are destroyed only after this body.
    ~DocDesk()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }

    // Meant for one call per desk, since a widget takes a single layout. Adding the page to it
    // makes window the page's parent and owner.
    void open(int tab, QStringList rights = kAllDocRights)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new DocPage(ModuleContext({}, std::move(rights)), QStringLiteral("admin/doc"), repo,
                           tab);
        layout->addWidget(page);
        window.show();
    }

    // The index counts visible matches only, because seen advances after the visibility test. With
    // a visible, a hidden and a visible match, index 1 gives the third.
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
        return l ? l->text() : QStringLiteral("<none>");
    }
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
    int count(const QByteArray &method, const QString &path) const
    {
        return int(server.requestsTo(method, path).size());
    }

    QWidget window;
    DocPage *page = nullptr;
};

} // namespace doctest
