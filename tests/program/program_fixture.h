#pragma once

// What the whole-program tables share: every module's repository over one test server, a
// window of 1366 × 768 with a page stack, and the requests that write (anything but GET).

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/action_runner.h"
#include "lost_answer.h"
#include "shell/session_repositories.h"
#include "support/test_server.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <initializer_list>
#include <utility>
#include <vector>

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

    // `page` fills the first page of the window.
    void showPage(QWidget *page) const
    {
        auto *column = new QVBoxLayout(first);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(page);
    }

    // Presses the button `name` once it shows and can be pressed.
    void press(const QString &name) const
    {
        QAbstractButton *button = nullptr;
        QTRY_VERIFY2((button = shown<QAbstractButton>(name)) && button->isEnabled(),
                     qPrintable(name));
        pressButton(button, name);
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

    // The action runner that holds `control`; null when none does.
    ActionRunner *runnerHolding(const QWidget *control) const
    {
        for (ActionRunner *runner : window.findChildren<ActionRunner *>())
            if (runner->heldControls().contains(control))
                return runner;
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

// What a press sent: its writes, or for a download (a GET of a file at `path`) the reads of
// that path.
inline qsizetype sentBy(const Program &p, const QByteArray &method, const QString &path)
{
    if (method != "GET")
        return p.writes().size();
    qsizetype reads = 0;
    for (const RecordedRequest &q : p.server.requests())
        reads += q.method == "GET" && q.path == path;
    return reads;
}

// The paths the page read so far: what it shows, which a reload after a write loads again.
inline QStringList pathsRead(const Program &p)
{
    QStringList paths;
    for (const RecordedRequest &r : p.server.requests())
        if (r.method == "GET" && !paths.contains(r.path))
            paths << r.path;
    return paths;
}

// The loads of `paths` that went out after the first write: the reload it awaits, not a first
// load still under way when the write was sent, nor a read of anything else.
inline qsizetype readsAfterTheWrite(const Program &p, const QStringList &paths)
{
    qsizetype reads = 0;
    bool written = false;
    for (const RecordedRequest &r : p.server.requests()) {
        written = written || r.method != "GET";
        reads += written && r.method == "GET" && paths.contains(r.path);
    }
    return reads;
}

// Any load after the first write: for a check, which loads nothing.
inline qsizetype anyReadAfterTheWrite(const Program &p)
{
    qsizetype reads = 0;
    bool written = false;
    for (const RecordedRequest &r : p.server.requests()) {
        written = written || r.method != "GET";
        reads += written && r.method == "GET";
    }
    return reads;
}

// Sends what the server holds until `done`, for a wait that must let every answer through
// that comes before the one it looks for.
template<typename Done>
bool releasingUntil(Program &p, Done done)
{
    if (done())
        return true;
    p.server.release();
    return false;
}

// The rows of a table's areas: all of them, or those of the one area PALORA_TEST_SHARD names
// (ctest runs each area as a test of its own).
template<typename Row>
std::vector<Row>
rowsOfShard(std::initializer_list<std::pair<const char *, std::vector<Row> (*)()>> areas)
{
    const QString shard = qEnvironmentVariable("PALORA_TEST_SHARD");
    std::vector<Row> rows;
    bool known = shard.isEmpty();
    for (const auto &[name, rowsOf] : areas) {
        if (!shard.isEmpty() && shard != QLatin1StringView(name))
            continue;
        known = true;
        for (Row &row : rowsOf())
            rows.push_back(std::move(row));
    }
    if (!known)
        qFatal("no table area is named %s", qPrintable(shard));
    return rows;
}

} // namespace programtest
