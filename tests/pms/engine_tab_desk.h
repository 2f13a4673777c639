/*
 * Hosts a tab of type Tab on a real ApiClient and PmsRepository that talk to a TestServer, and
 * gives tests the means to find, press and type into the tab and its dialogs. A test scripts the
 * server, calls open(), then acts through the helpers and reads writes() to see what was sent.
 * Dialogs are looked up among the application's top-level widgets, so those helpers need no desk.
 */
#pragma once

// One hosted tab of the booking engine page (promotions, currency) against the test server.

#include "booking_engine_fixture.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/engine/engine_dialog.h"

#include <QComboBox>

template<typename Tab>
struct EngineTabDesk {
    explicit EngineTabDesk(bool canManage = true)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return EngineDesk::noRefresh(); }),
          repo(api), canManage(canManage)
    {
        repo.setHotelId(5);
        hideSnack();
    }
    // Open dialogs are rejected before the tab goes. The rounds repeat because handling events
    // after one dialog closes can bring up another.
    ~EngineTabDesk()
    {
        for (int round = 0; round < 4; ++round) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                    d->done(QDialog::Rejected);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        tab.reset();
    }
    Tab *open()
    {
        tab.reset(new Tab(repo, canManage));
        tab->resize(1200, 900);
        tab->show();
        // QTRY_VERIFY returns without a value when it fails, so it needs a void lambda here. A
        // timeout marks the test failed, yet open() still returns the tab.
        [&] {
            QTRY_VERIFY(find(u"errorText"_s) ||
                        tab->template findChildren<WebCard *>().size() >= 2);
        }();
        return tab.get();
    }
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        if (!tab)
            return nullptr;
        // Where several children share the name, the last in findChildren order is taken.
        const QList<T *> all = tab->template findChildren<T *>(name);
        return all.isEmpty() ? nullptr : all.last();
    }
    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
    QList<RecordedRequest> writes() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : server.requests())
            if (r.method != "GET")
                out << r;
        return out;
    }

    TestServer server;
    ApiClient api;
    PmsRepository repo;
    bool canManage;
    std::unique_ptr<Tab> tab;
};

// The dialog of `name` open on top, or null.
inline EngineDialog *engineDialog(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<EngineDialog *>(w);
            d && d->isVisible() && d->objectName() == name)
            return d;
    return nullptr;
}

template<typename T = QWidget>
T *inEngineDialog(const QString &dialog, const QString &name)
{
    EngineDialog *d = engineDialog(dialog);
    return d ? d->findChild<T *>(name) : nullptr;
}

// A failed wait leaves only this helper; the calling test runs on.
inline void pressInDialog(const QString &dialog, const QString &name)
{
    QTRY_VERIFY2(engineDialog(dialog), qPrintable(dialog + u" for "_s + name));
    pressButton(engineDialog(dialog)->findChild<QAbstractButton *>(name), name);
}

inline void typeInDialog(const QString &dialog, const QString &name, const QString &text)
{
    auto *edit = inEngineDialog<QLineEdit>(dialog, name);
    QVERIFY2(edit, qPrintable(name));
    // Selecting everything first makes the insert replace the old text.
    edit->selectAll();
    edit->insert(text); // as a person types it, letters beyond ASCII included
}
