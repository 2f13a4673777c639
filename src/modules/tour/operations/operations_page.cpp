/*
 * Lists the departures in a paged table and opens other pages over it. The ListFrame asks the
 * repository for a page and hands the rows to _table(), whose manage buttons lead to
 * _openDetail(); the shortcut buttons above the list lead to _openResources(). Both share the
 * _pushed flag, so only one page opened from here stands over the list at a time. Each holds a
 * watch on _life across the wait, because this page may be gone when the pushed one closes.
 */
#include "modules/tour/operations/operations_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/tour/operations/operation_detail_page.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/resources/resources_page.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString operationsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_operations."_s + key, fallback);
}

// Keeps an empty guide or vehicle cell from looking like a missing column.
QString operationsDash(const QString &text)
{
    return text.isEmpty() ? u"—"_s : text;
}

} // namespace

OperationsPage::OperationsPage(ModuleContext ctx, QString key, TourRepository &repo,
                               QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"operationsPage"_s);
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(operationsText(u"title"_s, u"Vận hành"_s)));

    auto *shortcuts = new QWidget;
    auto *flow = new FlowLayout(8, 8, shortcuts);
    flow->setContentsMargins(0, 0, 0, 0);
    // One row per shortcut. The kind serves twice: "guides" names the button
    // "operationsResources_guides" and is also what ResourcesPage is opened with.
    const struct {
        const char16_t *key;
        const char16_t *fallback;
        char32_t icon;
        const char16_t *kind;
    } entries[] = {{u"hdv", u"Hướng dẫn viên", kPlanGuideGlyph, u"guides"},
                   {u"tai_xe", u"Tài xế", kPlanCarGlyph, u"drivers"},
                   {u"xe", u"Xe", kPlanBusGlyph, u"vehicles"}};
    for (const auto &e : entries) {
        // A QString of its own, so that the button's callback can capture it by value and outlive
        // this loop.
        const QString kind = QString::fromUtf16(e.kind);
        auto *button =
            new WebButton(t(u"admin.app.tour_ops_res."_s + QString::fromUtf16(e.key),
                            QString::fromUtf16(e.fallback)),
                          [this, kind] { runDetached(_openResources(kind), {}, &_life); },
                          {.icon = e.icon, .outlined = true});
        button->setObjectName(u"operationsResources_"_s + kind);
        flow->addWidget(button);
    }
    _column->addWidget(shortcuts);

    // The frame keeps both callbacks and runs them for later pages too, so they capture the page
    // itself and nothing local to the constructor.
    _list = new ListFrame(
        [this](qint64 page) { return planPageOf(_repo->operations(page), page, false); },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.pager = ListPager::chevrons,
         .card =
             WebCardOptions{.title = operationsText(u"danh_sach"_s, u"Khởi hành cần vận hành"_s)},
         .failuresInCard = true});
    _column->addWidget(_list);
    _column->addStretch(1);
    _list->reload();
}

OperationsPage::~OperationsPage()
{
    _life.end();
}

// Builds a new table for the rows of one loaded page. The permission is read once per build, and
// without it the action cell has no button. The cells must be appended in the order of the columns
// declared below.
QWidget *OperationsPage::_table(const Rows &operations)
{
    const bool canManage = _ctx.can(u"tour.operations.manage"_s);
    QList<WebRow> rows;
    rows.reserve(operations.size());
    for (const json::object &r : operations) {
        const QString state = asStr(member(r, "state"));
        // Red is the default, so "cancelled" and a state not known here both get it.
        QColor color = AppColor::danger;
        if (state == u"open")
            color = AppColor::success;
        else if (state == u"closed")
            color = AppColor::secondary;
        // A state without a translation shows its raw text instead of an empty badge.
        QString label = state;
        if (state == u"open")
            label = t(u"admin.app.tour_departures.mo"_s, u"Mở"_s);
        else if (state == u"closed")
            label = t(u"admin.app.tour_departures.dong"_s, u"Đóng"_s);
        else if (state == u"cancelled")
            label = t(u"admin.app.tour_departures.huy"_s, u"Hủy"_s);
        QList<PlanRowAction> actions;
        // A row without a usable id has no operation to manage.
        if (const std::optional<qint64> id = rowId(r); canManage && id) {
            actions << PlanRowAction{kPlanGearGlyph, AppColor::primary,
                                     operationsText(u"quan_ly"_s, u"Quản lý vận hành"_s),
                                     u"manageOperationButton"_s,
                                     [this, id] { runDetached(_openDetail(*id), {}, &_life); }};
        }
        WebRow row;
        row << tourOneLine(asStr(member(r, "tour_name")));
        row << WebCell(asStr(member(r, "departure_date")));
        // Confirmed over total: 3 confirmed of 20 slots shows "3/20", and a missing number counts
        // as 0.
        row << WebCell(QString::number(asInt(member(r, "confirmed_slots")).value_or(0)) + u'/' +
                       QString::number(asInt(member(r, "slots_total")).value_or(0)));
        row << tourOneLine(operationsDash(asStr(member(r, "guide_name"))));
        row << tourOneLine(operationsDash(asStr(member(r, "vehicle_notes"))));
        row << WebCell::badge(label, color);
        row << WebCell::widget(planRowButtons(actions));
        rows << row;
    }
    const QList<WebCol> cols{
        {operationsText(u"tour"_s, u"Tour"_s), 2},
        {operationsText(u"ngay_di"_s, u"Ngày đi"_s), 2},
        {operationsText(u"cho_xac_nhan"_s, u"Chỗ xác nhận"_s), 1},
        {operationsText(u"hdv"_s, u"Hướng dẫn viên"_s), 2},
        {operationsText(u"phuong_tien"_s, u"Phương tiện"_s), 2},
        {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 1},
        {{}, 1},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = operationsText(u"trong"_s, u"Chưa có khởi hành nào."_s)});
    table->setObjectName(u"operationsTable"_s);
    return table;
}

// Waits until the detail page closes, then loads the list again, since the guide, vehicle or slots
// shown there may have changed.
QCoro::Task<> OperationsPage::_openDetail(qint64 id)
{
    if (_pushed)
        co_return;
    auto alive = _life.watch();
    // Set before the wait: a second press while the detail is open returns at the test above
    // instead of stacking another page.
    _pushed = true;
    co_await pushPage(this, new OperationDetailPage(*_repo, id));
    if (alive.expired())
        co_return;
    // Cleared before the reload, so a row can be opened again without waiting for the list.
    _pushed = false;
    co_await _list->load();
}

// Takes the kind by value, because the coroutine outlives the call that started it. Unlike
// _openDetail(), it does not load the list again afterwards.
QCoro::Task<> OperationsPage::_openResources(QString kind)
{
    if (_pushed)
        co_return;
    auto alive = _life.watch();
    _pushed = true;
    co_await pushPage(this, new ResourcesPage(*_repo, _ctx, kind));
    if (!alive.expired())
        _pushed = false;
}
