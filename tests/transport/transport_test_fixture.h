/*
 * Gives a test a small client of its own: a local test server, an API client and repository
 * pointed at it, and a shown window in which pages and dialogs are opened. A test registers
 * answers on the server, puts a page or starts a dialog, acts through click, type and confirm,
 * then reads the visible widgets and the recorded requests. Lookups go by object name and skip
 * hidden widgets. Dialogs run as tasks, so startDialog sets one going and leaves its result in a
 * shared outcome that can be read later.
 */
#pragma once

// What the transport page and dialog tests share: a repository over the test server, a shown
// window to open things in, and the visible widgets a person would use.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/kit/web_table.h"
#include "modules/transport/transport_repository.h"
#include "support/client_wait.h"
#include "support/round_trip.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <optional>

namespace transporttest {

inline QCoro::Task<bool> noTokenRefresh()
{
    co_return false;
}

struct TransportWindow {
    TransportWindow()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noTokenRefresh(); }),
          repo(api)
    {
        window.resize(1200, 800);
        new QVBoxLayout(&window);
        window.show();
    }
    void roundTrip() { ::roundTrip(*this); }
    ~TransportWindow()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        // Their waits run on from the event loop: let them end while the window stands.
        QCoreApplication::sendPostedEvents();
    }

    // The layout gives the page to the window as its child, so the window deletes it and the
    // caller must not.
    template<typename W>
    W *put(W *page)
    {
        window.layout()->addWidget(page);
        return page;
    }

    // The visible dialog named `name`; the newest when several are open.
    QDialog *dialog(const QString &name) const
    {
        QDialog *found = nullptr;
        for (QDialog *d : window.findChildren<QDialog *>(name))
            if (d->isVisible())
                found = d;
        return found;
    }

    template<typename W = QWidget>
    static QList<W *> shown(const QWidget *in, const QString &name)
    {
        QList<W *> out;
        if (!in)
            return out;
        for (W *w : in->findChildren<W *>(name))
            if (w->isVisible())
                out << w;
        return out;
    }

    // Null when nothing visible has the name. A null in means the whole window here, while shown()
    // returns an empty list for it.
    template<typename W = QWidget>
    W *one(const QString &name, const QWidget *in = nullptr) const
    {
        return shown<W>(in ? in : &window, name).value(0);
    }

    WebTable *table() const { return one<WebTable>(QStringLiteral("transportTable")); }
    bool errorCardShown() const { return one(QStringLiteral("errorCard")) != nullptr; }
    QString errorCardText() const
    {
        auto *l = one<QLabel>(QStringLiteral("errorText"));
        return l ? l->text() : QString();
    }
    bool spinnerShown() const { return one(QStringLiteral("loadingSpinner")) != nullptr; }

    void click(const QString &name, int index = 0, const QWidget *in = nullptr)
    {
        pressButton(shown<QAbstractButton>(in ? in : &window, name).value(index), name);
    }
    // Replaces the text: ASCII goes in key by key, anything else in one insert, and an empty text
    // presses Delete on the selection. "Hội An" takes the insert because ộ is above 0x7F.
    void type(const QString &name, const QString &text, const QWidget *in)
    {
        auto *edit = one<QLineEdit>(name, in);
        QVERIFY2(edit, qPrintable(name));
        edit->selectAll();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text); // as pasted: the test keyboard knows ASCII only
    }
    // Answers the confirmation on screen.
    void confirm(bool yes)
    {
        QTRY_VERIFY(dialog(QStringLiteral("confirmDialog")));
        QDialog *d = dialog(QStringLiteral("confirmDialog"));
        if (yes)
            pressButton(d->findChild<QAbstractButton *>(QStringLiteral("confirmYes")),
                        QStringLiteral("confirmYes"));
        else
            d->reject();
        QTRY_VERIFY(!dialog(QStringLiteral("confirmDialog")));
    }

    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, path);
    }

    // The order of these members matters: api is built from the server's address and repo from
    // api. Destruction runs backwards, so the window and its pages go first.
    TestServer server;
    ApiClient api;
    TransportRepository repo;
    QWidget window;
};

} // namespace transporttest

namespace transporttest {

// The value a dialog task yielded, once it ended.
struct DialogOutcome {
    // Empty while the dialog is open, so a pending dialog differs from one that ended with false.
    std::optional<bool> value;
};

// Takes both arguments by value: they live in the coroutine frame, so task and outcome outlast the
// call in startDialog.
inline QCoro::Task<> keepDialogOutcome(QCoro::Task<bool> task, std::shared_ptr<DialogOutcome> out)
{
    out->value = co_await std::move(task);
}

inline std::shared_ptr<DialogOutcome> startDialog(QCoro::Task<bool> task)
{
    auto out = std::make_shared<DialogOutcome>();
    runDetached(keepDialogOutcome(std::move(task), out));
    return out;
}

} // namespace transporttest
