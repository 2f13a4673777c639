#include "modules/pms/roomtypes/room_type_content_page.h"

#include "core/app_bar.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/navigation.h"

#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

RoomTypeContentPage::RoomTypeContentPage(PmsRepository &repo, ModuleContext ctx, qint64 roomTypeId,
                                         QString name, PickFileFunction pick, QWidget *parent)
    : QWidget(parent), _repo(repo), _ctx(std::move(ctx)), _roomTypeId(roomTypeId),
      _pick(std::move(pick))
{
    setObjectName(u"roomTypeContentPage"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    const QString title = t(u"admin.app.room_content.noi_dung_phong"_s, u"Nội dung: {name}"_s,
                            {{u"name"_s, toJson(name)}});
    column->addWidget(pushedPageBar(title, [this] { closePage(this); }));
    auto *tabs = new QTabWidget;
    tabs->setObjectName(u"roomContentTabs"_s);
    tabs->addTab(new QWidget, t(u"admin.app.room_content.anh"_s, u"Ảnh"_s));
    tabs->addTab(new QWidget, t(u"admin.app.room_content.tien_nghi"_s, u"Tiện nghi"_s));
    column->addWidget(tabs, 1);
}
