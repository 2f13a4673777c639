#pragma once

// What the whole-program tables share: every module's repository over one test server, a
// window of 1366 × 768 with a page stack, and the requests that write (anything but GET).

#include "core/api_client.h"
#include "core/async.h"
#include "core/json_utils.h"
#include "core/navigation.h"
#include "shell/session_repositories.h"
#include "support/test_server.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

namespace programtest {

// A wait whose answer the table does not need, to run detached.
template<typename T>
QCoro::Task<> ended(QCoro::Task<T> task)
{
    co_await std::move(task);
}

inline QCoro::Task<bool> noRefresh()
{
    co_return false;
}

struct Program {
    Program()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repos(api)
    {
        window.resize(1366, 768);
        stack = new PageStack(&window);
        stack->resize(1366, 768);
        first = new QWidget;
        stack->setFirstPage(first);
        window.show();
    }
    ~Program()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        // Their waits run on from the event loop: let them end while the window stands.
        QCoreApplication::sendPostedEvents();
    }

    // Every right a page asks for: the tables test what a press does, not who may press.
    static ModuleContext everyRight(QStringList rights)
    {
        return ModuleContext(boost::json::object{{"id", 1}, {"name", "Lan"}}, std::move(rights));
    }

    // The visible dialog named `name` over the window; null when none.
    QDialog *dialog(const QString &name) const
    {
        for (QDialog *d : window.findChildren<QDialog *>(name))
            if (d->isVisible())
                return d;
        return nullptr;
    }

    // The first visible widget named `name` in the window.
    template<typename W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    QList<RecordedRequest> writes() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : server.requests())
            if (r.method != "GET")
                out << r;
        return out;
    }
    qsizetype reads() const { return server.requests().size() - writes().size(); }

    TestServer server;
    ApiClient api;
    SessionRepositories repos;
    QWidget window;
    PageStack *stack;
    QWidget *first;
};

} // namespace programtest
