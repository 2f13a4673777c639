#include "modules/restaurant/setup/outlets_page.h"

#include "core/api_client.h"
#include "core/form_readings.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/ui_kit.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/outlet_form.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QString outletsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.rest."_s + key, fallback);
}

// The name in semi-bold, cut when too long, and the code after it in small grey.
QWidget *outletNameCell(const json::object &outlet)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QString name = asStr(member(outlet, "name"));
    QLabel *nameLabel = setupElidedLabel(name, 14, {}, true);
    nameLabel->setObjectName(u"outletNameText"_s);
    row->addWidget(nameLabel, 1);
    const QString code = asStr(member(outlet, "code"));
    if (!code.isEmpty()) {
        QLabel *codeLabel = restaurantLabel(code, 12, AppColor::secondary);
        codeLabel->setObjectName(u"outletCodeText"_s);
        row->addWidget(codeLabel);
    }
    return cell;
}

} // namespace

OutletsPage::OutletsPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
                         QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"outletsPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new PageHeader(outletsText(u"co_so"_s, u"Cơ sở nhà hàng (Outlet)"_s)));
    _errorSlot = new QVBoxLayout;
    _errorSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_errorSlot);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    if (_canManage()) {
        _form = new OutletForm(_hotels, [this](qint64 id, json::object body) {
            return _saveOutlet(id, std::move(body));
        });
        row->addWidget(_form, 0, Qt::AlignTop);
    }
    _listSlot = new QVBoxLayout;
    _listSlot->setContentsMargins(0, 0, 0, 0);
    row->addLayout(_listSlot, 1);
    column->addLayout(row);
    column->addStretch(1);
    outer->addWidget(pageScroll(inner), 1);
    _render();
    runDetached(_load(), {}, &_life);
}

OutletsPage::~OutletsPage()
{
    _life.end();
}

bool OutletsPage::_canManage() const
{
    return _ctx.can(u"restaurant.outlets.manage"_s);
}

QCoro::Task<> OutletsPage::_load()
{
    const std::weak_ptr<void> alive = _life.watch();
    json::object answer;
    try {
        answer = co_await _repo->outlets();
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        _error = e.message();
        _render();
        co_return;
    }
    if (alive.expired())
        co_return;
    const json::value &data = member(answer, "data");
    if (!data.is_null() && !data.is_object())
        co_return; // an answer of the wrong shape leaves the page as it was
    const json::object board = setupBoard(answer);
    _outlets = asList(member(board, "outlets"));
    _hotels = asList(member(board, "hotels"));
    _error.clear();
    if (_form)
        _form->setHotels(_hotels);
    _render();
}

QCoro::Task<bool> OutletsPage::_saveOutlet(qint64 id, json::object body)
{
    const std::weak_ptr<void> alive = _life.watch();
    try {
        co_await _repo->saveOutlet(id, std::move(body));
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return false;
        _error = e.message();
        _render();
        co_return false;
    }
    if (alive.expired())
        co_return false;
    // Saved, also when the list that follows fails to come.
    co_await _load();
    co_return true;
}

void OutletsPage::_render()
{
    setupReplaceIn(_errorSlot, _error.isEmpty() ? nullptr : setupErrorCard(_error));
    setupReplaceIn(_listSlot, _listCard());
}

QWidget *OutletsPage::_listCard()
{
    const bool manage = _canManage();
    QList<WebRow> rows;
    for (const json::object &o : std::as_const(_outlets)) {
        const qint64 hotelId = asInt(member(o, "hotel_id")).value_or(0);
        QString hotelName = u"—"_s;
        for (const json::object &h : std::as_const(_hotels)) {
            const std::optional<qint64> id = asInt(member(h, "id"));
            if (id && *id == hotelId && asInt(member(o, "hotel_id"))) {
                hotelName = asStr(member(h, "name"));
                break;
            }
        }
        const bool active = asFlag(member(o, "is_active"), true);
        WebRow row{WebCell::widget(outletNameCell(o)), hotelName,
                   asStr(member(o, "tax_rate")) + u'%',
                   asStr(member(o, "service_charge_rate")) + u'%',
                   active ? WebCell::badge(outletsText(u"dang_hd"_s, u"Đang hoạt động"_s),
                                           AppColor::success)
                          : WebCell::badge(outletsText(u"ngung_hd"_s, u"Ngừng hoạt động"_s),
                                           AppColor::secondary)};
        if (manage) {
            QWidget *actions = setupRowActionsCell(
                u"outletEdit"_s, [this, o] { _edit(o); }, u"outletDelete"_s,
                [this, o] { runDetached(_delete(o), {}, &_life); });
            row.append(WebCell::widget(actions));
        } else {
            row.append(WebCell());
        }
        rows.append(std::move(row));
    }
    auto *table = new WebTable(
        {{outletsText(u"ten_co_so"_s, u"Tên cơ sở"_s), 3},
         {outletsText(u"khach_san"_s, u"Khách sạn"_s), 2},
         {outletsText(u"thue"_s, u"Thuế (%)"_s), 1},
         {outletsText(u"phi_pv"_s, u"Phí phục vụ (%)"_s), 1},
         {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2},
         {QString(), 1}},
        std::move(rows), {.emptyText = outletsText(u"co_so_trong"_s, u"Chưa có cơ sở nào."_s)});
    table->setObjectName(u"outletsTable"_s);
    auto *card = new WebCard(table, {.title = outletsText(u"ds_co_so"_s, u"Danh sách cơ sở"_s)});
    card->setObjectName(u"outletsCard"_s);
    return card;
}

void OutletsPage::_edit(const json::object &outlet)
{
    if (_form)
        _form->loadExisting(outlet);
}

QCoro::Task<> OutletsPage::_delete(json::object outlet)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QString question = outletsText(u"xoa_co_so"_s, u"Xóa cơ sở này?"_s);
    const bool confirmed = co_await setupConfirmDelete(this, question);
    if (!confirmed || alive.expired())
        co_return;
    const qint64 id = asInt(member(outlet, "id")).value_or(0);
    QCoro::Task<json::object> request = _repo->deleteOutlet(id);
    const std::optional<QString> failure = co_await setupRequestFailure(std::move(request));
    if (alive.expired())
        co_return;
    if (failure) {
        _error = *failure;
        _render();
        co_return;
    }
    co_await _load();
}
