#pragma once

// What the tour tests share: a repository over the test server, and a window holding a page.

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "modules/tour/tour_repository.h"
#include "support/test_server.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

namespace tourtest {

inline QCoro::Task<bool> tourNoRefresh()
{
    co_return false;
}

struct Tour {
    Tour()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return tourNoRefresh(); }),
          repo(api)
    {
    }
    TestServer server;
    ApiClient api;
    TourRepository repo;
};

// A shown window to put a page in; dialogs still open at the end are closed.
struct TourWindow : Tour {
    TourWindow()
    {
        window.resize(1280, 800);
        window.show();
    }
    ~TourWindow()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        // Their waits run on from the event loop: let them end while the window stands.
        QCoreApplication::sendPostedEvents();
    }

    QDialog *dialog(const QString &name) const
    {
        for (QDialog *d : window.findChildren<QDialog *>(name))
            if (d->isVisible())
                return d;
        return nullptr;
    }

    // The visible widget of type W named `name` under `in` (the window when null).
    template<typename W>
    W *shown(const QString &name, QWidget *in = nullptr) const
    {
        const QWidget *root = in ? in : &window;
        for (W *w : root->findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    QWidget window;
};

} // namespace tourtest
