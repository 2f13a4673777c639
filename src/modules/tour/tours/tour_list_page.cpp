/*
 * Shows the tours as a searchable table, one page at a time, and starts adding, editing and
 * deleting. The list frame asks for a page through the first callback given to it and passes the
 * loaded rows to _table, which builds a new table each time. Adding and editing go through
 * _openForm, which reloads the list if the server's data changed. Deleting goes through _gate, and
 * because each redraw makes new delete buttons, they are handed to _gate again whenever the list
 * has settled.
 */
#include "modules/tour/tours/tour_list_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/frames/question_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/search_field.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/tour/tour_ui.h"
#include "modules/tour/tours/tour_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString tourListText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_tours."_s + key, fallback, params);
}

QString tourListCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

QString tourDeleteQuestion(const json::object &row)
{
    return tourListText(u"xac_nhan_xoa"_s, u"Xóa tour \"{name}\"?"_s,
                        {{u"name"_s, toJson(asStr(member(row, "name")))}});
}

QString tourDuration(const json::object &row)
{
    // Three days and two nights give "3D/2N"; a number that cannot be read counts as 0.
    return QString::number(asInt(member(row, "duration_days")).value_or(0)) + u"D/"_s +
           QString::number(asInt(member(row, "duration_nights")).value_or(0)) + u'N';
}

} // namespace

TourListPage::TourListPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    // _list is still null here. The callback reads the member only when it runs, so it must not
    // run before the list is made below.
    _gate = new ActionRunner(this, [this] { return _list->load(); });
    setObjectName(u"tourListPage"_s);

    QList<QWidget *> actions;
    WebButton *refresh = reloadButton([this] { _list->reload(); });
    refresh->setObjectName(u"reloadButton"_s);
    actions << refresh;
    // Without the right the button is not made at all, rather than shown disabled.
    if (_ctx.can(u"tour.tours.create"_s)) {
        auto *add = new WebButton(tourListText(u"them"_s, u"Thêm Tour"_s),
                                  [this] { _openForm(std::nullopt); }, {.icon = Glyph::plus});
        add->setObjectName(u"addTourButton"_s);
        actions << add;
    }

    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(tourListText(u"title"_s, u"Quản lý Tour"_s), actions));

    auto *searchRow = new QWidget;
    auto *searchLine = new QHBoxLayout(searchRow);
    searchLine->setContentsMargins(0, 0, 0, 0);
    // Both callbacks use the page's members when called, and the first needs _list itself for the
    // search term. The frame therefore must not fetch while it is being constructed; the first
    // load is the reload() at the end.
    _list = new ListFrame(
        [this](qint64 page) {
            // The page number, page size and total come from the server's answer, not from the
            // request, so the pager shows what was really delivered.
            return readAs<json::object>(_repo->tours(page, _list->term()), [](json::object answer) {
                TourPage p = TourPage::fromJson(answer);
                return ListPage{.rows = std::move(p.items),
                                .total = p.total,
                                .page = p.page,
                                .perPage = p.perPage};
            });
        },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.pager = ListPager::range,
         .card = WebCardOptions{.accent = AppColor::border},
         .above = searchRow});
    // The search box is made by the list, so it can be added only now, although its row was
    // already given to the frame as `above`.
    searchLine->addWidget(
        _list->searchBox(u"tourSearch"_s, tourListText(u"tim_kiem"_s, u"Tìm tour..."_s), 320));
    searchLine->addStretch(1);
    // Only the delete button is named, because it is the one control here whose action runs
    // through _gate; add and edit open the form directly.
    connect(_list, &ListFrame::settled, this,
            [this] { holdTourButtons(_gate, this, {u"deleteTourButton"_s}); });
    _column->addWidget(_list);
    _column->addStretch(1);
    // The first load comes last, when the list, its search box and the settled connection are all
    // in place.
    _list->reload();
}

TourListPage::~TourListPage()
{
    // Ended while the members still exist. runThenIfChanged gets _life so that a form finishing
    // after this point does not reload a list that is gone.
    _life.end();
}

QWidget *TourListPage::_table(const QList<json::object> &tours)
{
    // The rights are asked once per table and hold for all its rows.
    const bool canEdit = _ctx.can(u"tour.tours.edit"_s);
    const bool canDelete = _ctx.can(u"tour.tours.delete"_s);
    QList<WebRow> rows;
    rows.reserve(tours.size());
    for (const json::object &tour : tours) {
        auto *buttons = new QWidget;
        auto *line = new QHBoxLayout(buttons);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        // A row without a readable id gets no buttons, since neither a save nor a delete could say
        // which tour it means. Its cell is still added, which keeps the columns aligned.
        if (rowId(tour)) {
            // Each button keeps its own copy of the row, because the click comes long after the
            // loop variable is gone.
            if (canEdit)
                line->addWidget(tourRowButton(
                    Glyph::pen, AppColor::secondary, tourListCommon(u"sua"_s, u"Sửa"_s),
                    u"editTourButton"_s, [this, tour] { _openForm(tour); }));
            // Runs through _gate, so a delete cannot start while another write of this page is
            // under way.
            if (canDelete)
                line->addWidget(tourRowButton(
                    Glyph::trash, AppColor::danger, tourListCommon(u"xoa"_s, u"Xóa"_s),
                    u"deleteTourButton"_s,
                    [this, tour] { _gate->run([this, tour] { return _delete(tour); }); }, true));
        }
        line->addStretch(1);
        const QString typeLabel = asStr(member(tour, "type_label"));
        WebRow row;
        row << WebCell::plain(asStr(member(tour, "name")), AppColor::primary, QFont::Bold);
        // Without a type label the cell stays blank instead of showing an empty badge.
        row << (typeLabel.isEmpty() ? WebCell() : WebCell::badge(typeLabel, AppColor::info));
        row << WebCell(tourDuration(tour));
        row << WebCell(formatMoney(member(tour, "base_price")));
        row << (asFlag(member(tour, "status"))
                    ? WebCell::badge(tourListCommon(u"hoat_dong"_s, u"Hoạt động"_s),
                                     AppColor::success)
                    : WebCell::badge(tourListCommon(u"tat"_s, u"Tắt"_s), AppColor::secondary));
        row << WebCell::widget(buttons);
        rows << row;
    }
    // Must keep the order in which the cells were added above: name, type, duration, price,
    // status, buttons. The last column has no heading.
    const QList<WebCol> cols{
        {tourListCommon(u"ten"_s, u"Tên"_s), 5},
        {tourListCommon(u"loai"_s, u"Loại"_s), 2},
        {tourListText(u"thoi_luong"_s, u"Thời lượng"_s), 2},
        {tourListText(u"gia"_s, u"Giá cơ bản"_s), 2},
        {tourListCommon(u"trang_thai"_s, u"Trạng thái"_s), 2},
        {{}, 3},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = tourListText(u"khong_co"_s, u"Không tìm thấy tour nào."_s)});
    table->setObjectName(u"toursTable"_s);
    return table;
}

// An empty `row` opens the form for a new tour. The list is reloaded only when changedServer
// reports a change, so cancelling leaves the shown page as it is.
void TourListPage::_openForm(std::optional<json::object> row)
{
    runThenIfChanged(
        changedServer(showTourForm(this, *_repo, std::move(row))), [this] { _list->reload(); },
        _life);
}

// The row is taken by value, so it stays with the coroutine while the question is open, even if
// the button that started it has been replaced. The question names the tour; the id says which one
// to remove.
QCoro::Task<> TourListPage::_delete(json::object row)
{
    const QString question = tourDeleteQuestion(row);
    ListDelete step{.question = question,
                    .id = rowId(row),
                    .remove = [this](qint64 id) { return withoutAnswer(_repo->deleteTour(id)); },
                    .title = tourListText(u"xoa_tour"_s, u"Xóa tour"_s),
                    .yes = u"OK"_s,
                    .no = tourListCommon(u"huy"_s, u"Hủy"_s)};
    co_await _list->deleteAfterQuestion(std::move(step));
}
