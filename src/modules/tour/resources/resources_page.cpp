/*
 * Switches between three record lists with a tab bar. The tab index ties the parts together:
 * kinds() holds the kinds in tab order, the constructor turns the caller's key into an index, and
 * _show() turns an index back into a kind and swaps the list under the tabs.
 */
#include "modules/tour/resources/resources_page.h"

#include "core/base/i18n.h"
#include "core/desktop/navigation.h"
#include "core/frames/form_header.h"
#include "modules/tour/resources/resource_list.h"
#include "modules/tour/tour_ui.h"

#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QStringList &ResourcesPage::kinds()
{
    // The order must match the addTab() calls in the constructor, as index 1 means both "drivers"
    // and the second tab.
    static const QStringList all{u"guides"_s, u"drivers"_s, u"vehicles"_s};
    return all;
}

ResourcesPage::ResourcesPage(TourRepository &repo, ModuleContext ctx, QString initialKey,
                             QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx))
{
    setObjectName(u"resourcesPage"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FormHeader(t(u"admin.app.tour_ops_res.title"_s, u"Danh bạ nguồn lực"_s),
                                     [this] { closePage(this); }));
    _tabs = new QTabBar;
    _tabs->setObjectName(u"resourcesTabs"_s);
    _tabs->addTab(t(u"admin.app.tour_ops_res.hdv"_s, u"Hướng dẫn viên"_s));
    _tabs->addTab(t(u"admin.app.tour_ops_res.tai_xe"_s, u"Tài xế"_s));
    _tabs->addTab(t(u"admin.app.tour_ops_res.xe"_s, u"Xe"_s));
    _tabs->setAccessibleName(t(u"admin.app.tour_ops_res.title"_s, u"Danh bạ nguồn lực"_s));
    column->addWidget(_tabs);
    _body = new QVBoxLayout;
    column->addLayout(_body, 1);
    // indexOf() gives -1 for an unknown key, which is raised to 0, the first tab.
    const int first = std::max<qsizetype>(0, kinds().indexOf(initialKey));
    _tabs->setCurrentIndex(first);
    // Connected after the tab is set, so the first list is built once, by the call below.
    connect(_tabs, &QTabBar::currentChanged, this, [this](int tab) { _show(tab); });
    _show(first);
}

void ResourcesPage::_show(int tab)
{
    // Each showing builds the tab's list anew, which loads its records.
    dropTourWidgets({&_list});
    _list = new ResourceList(*_repo, _ctx, kinds().value(tab, kinds().first()));
    _body->addWidget(_list);
}
