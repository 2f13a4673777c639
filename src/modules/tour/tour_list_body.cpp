/*
 * Builds a tour page's list frame from one TourListBody. tourListFrame moves the body into shared
 * storage and gives the frame a callback that makes a fresh table from each page of rows it is
 * handed. The row buttons start their coroutines through the page's runner, and the buttons to
 * hold are named to it again whenever the list settles, since each table brings new ones.
 */
#include "modules/tour/tour_list_body.h"

#include "core/base/i18n.h"
#include "core/frames/action_runner.h"
#include "core/kit/app_theme.h"
#include "modules/tour/tour_ui.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The step is a by-value parameter, so it lives in this coroutine's own frame while the question
// is open and the delete runs.
QCoro::Task<> tourDeleteRow(ListFrame *list, ListDelete step)
{
    co_await list->deleteAfterQuestion(std::move(step));
}

QWidget *tourListTable(const std::shared_ptr<const TourListBody> &setup, ActionRunner *gate,
                       ListFrame *list, const QList<boost::json::object> &records)
{
    const TourListBody &body = *setup;
    const bool canManage = body.canManage();
    QList<WebRow> rows;
    rows.reserve(records.size());
    for (const boost::json::object &record : records) {
        const std::optional<qint64> id = rowId(record);
        const auto edit = body.edit;
        // Captured by value, because the click comes after this loop and its locals are gone.
        const auto onEdit = [gate, edit, id] { gate->run([edit, id] { return edit(id); }); };
        // Keeps `setup` alive and owns a copy of the record; `records` is only borrowed for this
        // call. The question is worded at the click.
        const auto onDelete = [gate, list, setup, record] {
            ListDelete step{.question = setup->deleteQuestion(record),
                            .id = rowId(record),
                            .remove = setup->deleteRecord};
            gate->run([list, step] { return tourDeleteRow(list, step); });
        };
        WebRow row = body.cells(record);
        row << WebCell::widget(tourEditDeleteCell(canManage && id.has_value(), body.editName,
                                                  onEdit, body.deleteName, onDelete));
        rows << row;
    }
    QList<WebCol> columns = body.columns;
    columns.append({{}, 1});
    auto *table = new WebTable(columns, std::move(rows), {.emptyText = body.emptyText});
    table->setObjectName(body.tableName);
    return table;
}

} // namespace

ListFrame *tourListFrame(QWidget *page, ActionRunner *gate, TourListBody body)
{
    auto setup = std::make_shared<const TourListBody>(std::move(body));
    // The callback needs the frame that the next statement is still constructing, so it reads the
    // pointer through this shared slot, filled right afterwards.
    auto frame = std::make_shared<ListFrame *>(nullptr);
    auto *list = new ListFrame(setup->fetch,
                               [setup, gate, frame](const ListPage &shown) {
                                   return tourListTable(setup, gate, *frame, shown.rows);
                               },
                               {.pager = ListPager::chevrons,
                                .everyRow = setup->everyRow,
                                .card = WebCardOptions{.title = setup->title},
                                .failuresInCard = true});
    *frame = list;
    QStringList held = setup->held;
    held << setup->editName << setup->deleteName;
    // With `page` as the context object, the connection ends when the page is destroyed.
    QObject::connect(list, &ListFrame::settled, page,
                     [gate, page, held] { holdTourButtons(gate, page, held); });
    return list;
}

WebCell tourActiveBadge(bool active)
{
    return active ? WebCell::badge(t(u"admin.app.common.hoat_dong"_s, u"Hoạt động"_s),
                                   AppColor::success)
                  : WebCell::badge(t(u"admin.app.common.tat"_s, u"Tắt"_s), AppColor::secondary);
}
