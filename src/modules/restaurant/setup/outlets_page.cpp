/*
 * Shows the outlets in a table and, for those who may manage them, a form beside it. One load
 * brings outlets and hotels together: the outlets become rows, while the hotels are kept in
 * _hotels for the names in the table and the choices in the form. Saves and deletes share one
 * ActionRunner. A row's edit button only fills the form; the form's save comes back through
 * _saveOutlet, which writes, reloads the list and then answers the form.
 */
#include "modules/restaurant/setup/outlets_page.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/elided_label.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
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
    // The name gives way to the other columns (cut, its whole text the tooltip); the code stays.
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QString name = asStr(member(outlet, "name"));
    auto *nameLabel = new ElidedLabel(name, {.weight = QFont::DemiBold});
    nameLabel->setObjectName(u"outletNameText"_s);
    row->addWidget(nameLabel, 1);
    const QString code = asStr(member(outlet, "code"));
    // An outlet without a code gets no second label, so the name takes the whole cell.
    if (!code.isEmpty()) {
        QLabel *codeLabel = kitLabel(code, 12, AppColor::secondary);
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
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // Without the right, _actions and _form both stay null. _edit and the loaded callback test
    // _form, and _table builds the buttons that use _actions only under the same right.
    if (_canManage()) {
        // The runner and the form come before the frame exists. That works because these callbacks
        // read _list when they are called, not when they are made.
        _actions = new ActionRunner(
            this, [this] { return _list->load(); }, [this](const QString &m) { _list->tell(m); });
        _form = new OutletForm(
            _hotels,
            [this](qint64 id, json::object body) { return _saveOutlet(id, std::move(body)); },
            _actions);
        row->addWidget(_form, 0, Qt::AlignTop);
    }
    _list = new ListFrame(
        [this](qint64) {
            return readAs<json::object>(_repo->outlets(), [](json::object answer) {
                const json::value &data = member(answer, "data");
                // Only null or an object passes. A list or a text under data throws instead of
                // reaching setupBoard.
                if (!data.is_null() && !data.is_object())
                    throw MalformedAnswer("outlets: \"data\" is not an object");
                json::object board = setupBoard(answer);
                // The rows are read before board is moved on the next line. The board goes along
                // as the page's answer, from which the loaded callback takes the hotels.
                QList<json::object> outlets = asList(member(board, "outlets"));
                return wholeList(std::move(outlets), std::move(board));
            });
        },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.card = WebCardOptions{.title = outletsText(u"ds_co_so"_s, u"Danh sách cơ sở"_s)},
         .failuresInCard = true});
    _list->card()->setObjectName(u"outletsCard"_s);
    _list->setOnLoaded([this](const ListPage &shown) {
        // _table looks hotel names up in _hotels, so this has to run before the rows of the same
        // answer are drawn; otherwise they would be matched with the hotels of the load before.
        _hotels = asList(member(shown.answer, "hotels"));
        if (_form)
            _form->setHotels(_hotels);
    });
    row->addWidget(_list, 1, Qt::AlignTop);
    column->addLayout(row);
    column->addStretch(1);
    outer->addWidget(pageScroll(inner), 1);
    _list->reload();
}

OutletsPage::~OutletsPage()
{
    // Ends the watch that _saveOutlet took, so a save answered after this point does not go on to
    // the list.
    _life.end();
}

bool OutletsPage::_canManage() const
{
    return _ctx.can(u"restaurant.outlets.manage"_s);
}

QCoro::Task<bool> OutletsPage::_saveOutlet(qint64 id, json::object body)
{
    // A failure goes to the form's runner, which shows it and loads the list again after a save
    // that may have been done.
    const std::weak_ptr<void> alive = _life.watch();
    // The id is the form's _editingId, so 0 stands for a new outlet.
    co_await _repo->saveOutlet(id, std::move(body));
    // The page may be gone by now and _list with it. The form is a child of the page, so nothing
    // is left that needs the answer.
    if (alive.expired())
        co_return false;
    // Saved, also when the list that follows fails to come.
    co_await _list->load();
    // The yes is given after the reload, so the form keeps its content until the list has answered
    // and resets then.
    co_return true;
}

QWidget *OutletsPage::_table(const QList<json::object> &outlets)
{
    const bool manage = _canManage();
    QList<WebRow> rows;
    for (const json::object &o : outlets) {
        const qint64 hotelId = asInt(member(o, "hotel_id")).value_or(0);
        QString hotelName = u"—"_s;
        for (const json::object &h : std::as_const(_hotels)) {
            const std::optional<qint64> id = asInt(member(h, "id"));
            // A missing hotel_id was read as 0 above. The last test keeps such an outlet from
            // matching a hotel whose id is 0, so its cell keeps the dash.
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
        // An outlet without a usable id cannot be edited or deleted. It gets an empty cell
        // instead, because the table has six columns.
        if (manage && rowId(o)) {
            // Both callbacks copy o, so the buttons do not depend on how long the outlets list
            // lives. Editing sends nothing and is called directly; deleting goes through the
            // runner.
            QWidget *actions = setupRowActionsCell(
                u"outletEdit"_s, [this, o] { _edit(o); }, u"outletDelete"_s,
                [this, o] { _actions->run([this, o] { return _delete(o); }); });
            // The edit button is held as well, since loading another outlet into the form during a
            // save would lose its content to the reset that follows.
            for (QToolButton *button : actions->findChildren<QToolButton *>())
                _actions->hold(button);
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
    return table;
}

void OutletsPage::_edit(const json::object &outlet)
{
    if (_form)
        _form->loadExisting(outlet);
}

QCoro::Task<> OutletsPage::_delete(json::object outlet)
{
    // Only puts question, id and call together; the list frame carries them out. The id is usable
    // here because _table offers the button under that condition.
    ListDelete step{.question = outletsText(u"xoa_co_so"_s, u"Xóa cơ sở này?"_s),
                    .id = rowId(outlet),
                    .remove = [this](qint64 id) { return withoutAnswer(_repo->deleteOutlet(id)); }};
    co_await _list->deleteAfterQuestion(std::move(step));
}
