/*
 * Sets up a test server, an API client and repository that talk to it, and a visible window in
 * which a test places one page. The helpers look up widgets by object name and return visible
 * ones, so tests can wait for something to appear or go.
 */
#pragma once

// A tour page of the dashboard, reports, branding or media kind in a window over the test
// server, with a signed-in token, so that image requests can be checked for carrying none.

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "modules/tour/tour_repository.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace tourpages {

// Tells the client that no new token could be had.
inline QCoro::Task<bool> tourPagesNoRefresh()
{
    co_return false;
}

struct PageWindow {
    PageWindow()
        : api(
              server.baseUrl(), [] { return QStringLiteral("staff-token"); },
              [] { return tourPagesNoRefresh(); }),
          repo(api)
    {
        window.resize(1280, 800);
        new QVBoxLayout(&window);
        window.show();
    }
    // Open dialogs are rejected first, so that code waiting on them can finish. Several rounds
    // follow because handling events may schedule further deletions.
    ~PageWindow()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            if (d->isVisible())
                d->reject();
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    template<typename P>
    P *put(P *page)
    {
        window.layout()->addWidget(page);
        return page;
    }

    // Null when no visible widget has the name, so it can be polled.
    template<typename W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    QStringList texts(const QString &name) const
    {
        QStringList out;
        for (QLabel *l : window.findChildren<QLabel *>(name))
            if (l->isVisible())
                out << l->text();
        return out;
    }
    void tap(const QString &name) const { pressButton(shown<QAbstractButton>(name), name); }
    QDialog *dialog(const QString &name) const { return shown<QDialog>(name); }
    QList<RecordedRequest> to(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, path);
    }

    // The order matters: members are destroyed in reverse, so the window and its pages go before
    // the repository, client and server they use.
    TestServer server;
    ApiClient api;
    TourRepository repo;
    QWidget window;
};

} // namespace tourpages
