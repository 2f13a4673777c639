/*
 * Shows the departures with their filters and runs the writes staff can start from the list. The
 * filter widgets copy their input into members; a restart of the list leads to `_fetch`, which
 * reads those members, and `_table` turns the answered rows into widgets. Adding, editing,
 * deleting and recounting are coroutines started through one ActionRunner, so they share its
 * one-at-a-time rule. After a wait, a coroutine that goes on to use the page checks the page
 * lifetime first, since the page may have been closed meanwhile. The tours loaded along with the
 * list are kept and handed to the form.
 */
#include "modules/tour/departures/departures_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/search_field.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/tour/departures/departure_form_dialog.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString departuresText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_departures."_s + key, fallback, params);
}

QString departuresCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// A state other than open or closed gets the danger colour, so an unknown state is coloured like a
// cancelled one, although `_stateLabel` shows its raw name.
QColor departureStateColor(const QString &state)
{
    if (state == u"open")
        return AppColor::success;
    if (state == u"closed")
        return AppColor::secondary;
    return AppColor::danger;
}

} // namespace

DeparturesPage::DeparturesPage(ModuleContext ctx, QString key, TourRepository &repo,
                               QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    // Both handlers look up `_list` when they run, so the runner can be made before the list
    // exists, provided nothing is run in between.
    _gate = new ActionRunner(
        this, [this] { return _list->load(); }, [this](const QString &m) { _list->tell(m); });
    setObjectName(u"departuresPage"_s);
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(departuresText(u"title"_s, u"Lịch khởi hành"_s)));
    _column->addWidget(_filters());
    _list = new ListFrame(
        [this](qint64 page) { return planPageOf(_fetch(page), page); },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.pager = ListPager::chevrons,
         .everyRow = true,
         .card = WebCardOptions{.title = departuresText(u"danh_sach"_s, u"Danh sách khởi hành"_s)},
         .failuresInCard = true});
    // `_table` makes new row buttons, so they are handed to the runner again whenever the list
    // settles. They are named by object name: a new button that starts a write has to be added
    // here too.
    connect(_list, &ListFrame::settled, this, [this] {
        holdTourButtons(_gate, this,
                        {u"addDepartureButton"_s, u"recalculateDepartureButton"_s,
                         u"editDepartureButton"_s, u"deleteDepartureButton"_s});
    });
    _column->addWidget(_list);
    _column->addStretch(1);
    // Loading starts last, when the settled handler is connected and the list sits in the layout.
    _list->reload();
}

DeparturesPage::~DeparturesPage()
{
    // Ends the lifetime before the members are destroyed, so a coroutine that resumes later finds
    // its watch expired.
    _life.end();
}

QString DeparturesPage::_stateLabel(const QString &state)
{
    if (state == u"open")
        return departuresText(u"mo"_s, u"Mở"_s);
    if (state == u"closed")
        return departuresText(u"dong"_s, u"Đóng"_s);
    if (state == u"cancelled")
        return departuresText(u"huy"_s, u"Hủy"_s);
    return state;
}

bool DeparturesPage::_canManage() const
{
    return _ctx.can(u"tour.departures.manage"_s);
}

QCoro::Task<json::object> DeparturesPage::_fetch(qint64 page)
{
    auto alive = _life.watch();
    // An empty list counts as not loaded: if the server answered with no tours, the next page load
    // asks for them again.
    if (_tours.isEmpty()) {
        const json::object form = co_await _repo->departureForm();
        // A page gone meanwhile drops the answer anyway.
        if (alive.expired())
            co_return json::object();
        _tours = asList(planLookUp(form, "tours"));
    }
    // Copied after the tours have come, so the request uses the filters as they stand now, and
    // typing while it is under way cannot change its arguments.
    const QString search = _search;
    const QString state = _state;
    const QString from = _from;
    const QString to = _to;
    json::object answer = co_await _repo->departures(page, search, state, from, to);
    co_return answer;
}

QWidget *DeparturesPage::_filters()
{
    auto *bar = new QWidget;
    auto *flow = new FlowLayout(8, 8, bar);
    flow->setContentsMargins(0, 0, 0, 0);
    QLineEdit *search = searchField(departuresCommon(u"tim_kiem"_s, u"Tìm kiếm"_s), 240,
                                    [this] { _list->restart(); });
    search->setObjectName(u"departuresSearch"_s);
    connect(search, &QLineEdit::textChanged, this, [this](const QString &text) { _search = text; });
    // The unlabelled search box and the add button stand on the line of the labelled boxes.
    const auto bottomSlot = [flow](QWidget *w) {
        auto *holder = new QWidget;
        auto *holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 0);
        holderColumn->addStretch(1);
        holderColumn->addWidget(w);
        flow->addWidget(holder);
        return holder;
    };
    QList<QWidget *> bottomSlots{bottomSlot(search)};

    const FormDropdown<QString>::Options states{
        {QString(), departuresCommon(u"tat_ca"_s, u"Tất cả"_s)},
        {u"open"_s, _stateLabel(u"open"_s)},
        {u"closed"_s, _stateLabel(u"closed"_s)},
        {u"cancelled"_s, _stateLabel(u"cancelled"_s)}};
    // No choice is shown until one is made.
    auto *state = formDropdown<QString>(std::nullopt, states, [this](std::optional<QString> v) {
        // No choice and the "all" entry both end up as an empty string, which `_fetch` passes on
        // as it is.
        _state = v.value_or(QString());
        _list->restart();
    });
    state->setObjectName(u"departuresState"_s);
    state->setMinimumWidth(150);
    state->setPlaceholderText(departuresCommon(u"tat_ca"_s, u"Tất cả"_s));
    QWidget *stateField = formField(departuresCommon(u"trang_thai"_s, u"Trạng thái"_s), state);
    flow->addWidget(stateField);

    // `store` points at `_from` or `_to`, members of the page the handlers are bound to. Typing
    // just stores the text and starts no request by itself; Enter restarts the list.
    const auto dateField = [this, flow](const QString &name, const QString &label, QString *store) {
        auto *field = new QLineEdit;
        field->setObjectName(name);
        field->setMinimumWidth(140);
        connect(field, &QLineEdit::textChanged, this,
                [store](const QString &text) { *store = text; });
        connect(field, &QLineEdit::returnPressed, this, [this] { _list->restart(); });
        flow->addWidget(formField(label, field));
    };
    dateField(u"departuresFrom"_s, departuresText(u"tu_ngay"_s, u"Từ ngày"_s), &_from);
    dateField(u"departuresTo"_s, departuresText(u"den_ngay"_s, u"Đến ngày"_s), &_to);

    if (_canManage()) {
        auto *add =
            new WebButton(departuresCommon(u"them"_s, u"Thêm"_s),
                          [this] { _gate->run([this] { return _openForm(std::nullopt); }); },
                          {.icon = Glyph::plus, .color = AppColor::success});
        add->setObjectName(u"addDepartureButton"_s);
        bottomSlots << bottomSlot(add);
    }
    // Runs after the last holder is added. With holders as tall as a labelled field, the widgets
    // pressed to their bottom edge line up with the boxes under the labels.
    for (QWidget *holder : std::as_const(bottomSlots))
        holder->setFixedHeight(stateField->sizeHint().height());
    return bar;
}

QWidget *DeparturesPage::_table(const Rows &departures)
{
    const bool canManage = _canManage();
    QList<WebRow> rows;
    rows.reserve(departures.size());
    for (const json::object &d : departures) {
        QList<PlanRowAction> actions;
        // Without a readable id an edit would create a copy and the others address record 0.
        const std::optional<qint64> id = rowId(d);
        if (canManage && id) {
            // Recount and delete carry a copy of the row, which stays valid after the table is
            // rebuilt. Edit carries just the id, because `_openForm` fetches the record afresh.
            actions = {
                {Glyph::rotate, AppColor::info, departuresText(u"tinh_cho"_s, u"Tính lại chỗ"_s),
                 u"recalculateDepartureButton"_s,
                 [this, d] { _gate->run([this, d] { return _recalculate(d); }); }},
                {Glyph::pen, AppColor::primary, departuresCommon(u"sua"_s, u"Sửa"_s),
                 u"editDepartureButton"_s,
                 [this, id] { _gate->run([this, id] { return _openForm(id); }); }},
                {Glyph::trash, AppColor::danger, departuresCommon(u"xoa"_s, u"Xóa"_s),
                 u"deleteDepartureButton"_s,
                 [this, d] { _gate->run([this, d] { return _delete(d); }); }},
            };
        }
        const QString state = asStr(member(d, "state"));
        // Free seats over all seats: 3 free of 20 shows as "3/20", and a count that cannot be read
        // shows as 0.
        const QString seats = QString::number(asInt(member(d, "slots_available")).value_or(0)) +
                              u'/' + QString::number(asInt(member(d, "slots_total")).value_or(0));
        WebRow row;
        row << tourOneLine(asStr(member(d, "tour_name")));
        row << WebCell(asStr(member(d, "departure_date")));
        row << WebCell(asStr(member(d, "end_date")));
        row << WebCell(formatMoney(member(d, "price")));
        row << WebCell(seats);
        row << WebCell::badge(_stateLabel(state), departureStateColor(state));
        row << WebCell::widget(planRowButtons(actions));
        rows << row;
    }
    // One column for each cell appended above, in the same order; the last has no title because it
    // holds the buttons.
    const QList<WebCol> cols{
        {departuresText(u"tour"_s, u"Tour"_s), 2},
        {departuresText(u"ngay_di"_s, u"Ngày đi"_s), 2},
        {departuresText(u"ngay_ve"_s, u"Ngày về"_s), 2},
        {departuresText(u"gia"_s, u"Giá"_s), 1},
        {departuresText(u"cho"_s, u"Chỗ"_s), 1},
        {departuresCommon(u"trang_thai"_s, u"Trạng thái"_s), 1},
        {{}, 1},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = departuresText(u"trong"_s, u"Chưa có khởi hành nào."_s)});
    table->setObjectName(u"departuresTable"_s);
    return table;
}

// Without an id the form opens empty at once. With one, the record is fetched first, and nothing
// opens if none came or the page closed meanwhile. The same optional id goes on to saveDeparture,
// which is how an edit is told from a new departure.
QCoro::Task<> DeparturesPage::_openForm(std::optional<qint64> id)
{
    std::optional<json::object> record;
    if (id) {
        const std::weak_ptr<void> alive = _life.watch();
        record = co_await _list->recordFor(_repo->departure(*id));
        if (alive.expired() || !record)
            co_return;
    }
    // A copy, because the list is moved into the form and `_tours` must stay filled for the next
    // opening.
    QList<json::object> tours = _tours;
    DepartureSave save = [this, id](json::object body) {
        return _list->saveThenReload(_repo->saveDeparture(std::move(body), id));
    };
    co_await showDepartureForm(this, std::move(tours), std::move(record), std::move(save));
}

QCoro::Task<> DeparturesPage::_delete(json::object row)
{
    const QString question =
        departuresText(u"xoa_noi_dung"_s, u"Xóa khởi hành ngày {date} của tour {tour}?"_s,
                       {{u"date"_s, toJson(asStr(member(row, "departure_date")))},
                        {u"tour"_s, toJson(asStr(member(row, "tour_name")))}});
    ListDelete step{.question = question, .id = rowId(row), .remove = [this](qint64 id) {
                        return withoutAnswer(_repo->deleteDeparture(id));
                    }};
    co_await _list->deleteAfterQuestion(std::move(step));
}

// Runs without asking first. If the request fails, the exception leaves the coroutine before the
// reload and goes on to the caller.
QCoro::Task<> DeparturesPage::_recalculate(json::object row)
{
    auto alive = _life.watch();
    const std::optional<qint64> id = rowId(row);
    if (!id)
        co_return;
    co_await _repo->recountDepartureSeats(*id);
    if (!alive.expired())
        co_await _list->load();
}
