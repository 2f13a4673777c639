#pragma once

// The directory of the guides, drivers and vehicles that operations assign to departures: three
// tabs, opened on the one the caller names (guides for a key it does not know). Pushed over the
// operations list; its back arrow returns there.

#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QTabBar;
class QVBoxLayout;

class ResourcesPage : public QWidget {
    Q_OBJECT
public:
    ResourcesPage(TourRepository &repo, ModuleContext ctx, QString initialKey,
                  QWidget *parent = nullptr);

    static const QStringList &kinds();

private:
    void _show(int tab);

    TourRepository *_repo;
    ModuleContext _ctx;
    QTabBar *_tabs = nullptr;
    QVBoxLayout *_body = nullptr;
    QWidget *_list = nullptr;
};
