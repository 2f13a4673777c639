/*
 * Shows the tour routes as a paged table with a search field and a tour filter, and opens a dialog
 * to add or edit one. The constructor wires the list to its callbacks and starts the first load;
 * each load runs through _fetch, which fills _tours before asking for the page, and the loaded
 * callback then lets _showBar rebuild the filters if the tours changed. _openForm gathers the
 * choices and record, and the dialog hands its body back to _save, which writes it and reloads the
 * list. Coroutines that touch the page after a wait first check the _life watch, because the page
 * may be gone by then.
 */
#include "modules/tour/places/routes_page.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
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
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_list_body.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRouteFormWidth = 420;

QString routesText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_routes."_s + key, fallback, params);
}

QString routesCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// Entries of a tour or place drop-down: `id` and `name`; a stored id they do not list is kept.
FormDropdown<qint64>::Options routeChoices(const QList<json::object> &entries, qint64 stored)
{
    // Id 0 stands for "nothing chosen": a missing stored id reads as 0 and so lands on this first
    // entry.
    FormDropdown<qint64>::Options options{{0, routesCommon(u"chon"_s, u"-- Chọn --"_s)}};
    options.append(idOptions(entries, stored));
    return options;
}

using RouteSave = std::function<QCoro::Task<json::object>(json::object body)>;

// The add and edit form. "Lưu" hands the body to the page's save; the form closes once the save
// went through and keeps everything typed when the server refused it.
class RouteFormDialog : public TourSalesForm {
public:
    RouteFormDialog(QList<json::object> tours, QList<json::object> places,
                    std::optional<json::object> record, RouteSave save, QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    FormDropdown<qint64> *_choice(const char *key, const QList<json::object> &entries);
    json::object _body() const;

    RouteSave _saveAction;
    // The working copy: field key to text.
    QHash<QString, QString> _v;
    json::value _loadedSurcharge; // sent back while its text is unchanged
    QLineEdit *_surcharge = nullptr;
    QPlainTextEdit *_notes = nullptr;
};

// Builds a drop-down bound to one id in _v. The stored id is read from _v here, so the constructor
// must fill _v before calling this. A cleared choice is written back as "0", which _body then
// sends as 0.
FormDropdown<qint64> *RouteFormDialog::_choice(const char *key, const QList<json::object> &entries)
{
    // An owned QString, because the change handler below keeps its own copy of the name.
    const QString name = QLatin1StringView(key);
    const qint64 stored = tourWholeNumber(_v.value(name), 0);
    auto *box = formDropdown<qint64>(
        stored, routeChoices(entries, stored),
        [this, name](std::optional<qint64> v) { _v[name] = QString::number(v.value_or(0)); });
    box->setObjectName(u"route_"_s + name);
    return box;
}

RouteFormDialog::RouteFormDialog(QList<json::object> tours, QList<json::object> places,
                                 std::optional<json::object> record, RouteSave save,
                                 QWidget *parent)
    : TourSalesForm(u"routeForm"_s, u"routeForm"_s,
                    record ? routesText(u"sua"_s, u"Sửa tuyến đường"_s)
                           : routesText(u"them"_s, u"Thêm tuyến đường"_s),
                    parent),
      _saveAction(std::move(save))
{
    setCreates(!record);
    const json::object empty;
    // A reference avoids copying the record; for a new route it points at the empty object, so the
    // reads below fall back to their defaults.
    const json::object &r = record ? *record : empty;
    // A null value gives the fallback, while a stored empty string is kept as it is.
    const auto textOf = [&r](std::string_view key, const QString &whenAbsent) {
        const json::value &v = member(r, key);
        return v.is_null() ? whenAbsent : asStr(v);
    };
    // These must be in _v before the _choice calls below, which take their starting selection from
    // it.
    for (const char *key : {"tour_id", "from_location_id", "to_location_id"})
        _v[QLatin1StringView(key)] = textOf(key, {});
    // Kept as the raw JSON value, since editedMoney in _body needs it next to the typed text.
    _loadedSurcharge = member(r, "price_modifier");
    _v[u"price_modifier"_s] = moneyEditText(_loadedSurcharge, u"0"_s);
    _v[u"status"_s] = textOf("status", u"active"_s);

    auto *tour = _choice("tour_id", tours);
    auto *from = _choice("from_location_id", places);
    auto *to = _choice("to_location_id", places);
    _surcharge = new QLineEdit(_v.value(u"price_modifier"_s));
    _surcharge->setObjectName(u"route_price_modifier"_s);
    _surcharge->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _notes = new QPlainTextEdit(textOf("notes", {}));
    _notes->setObjectName(u"route_notes"_s);
    _notes->setTabChangesFocus(true);
    // Room for two text lines plus 16 pixels: with a line spacing of 17 the height is 17 * 2 + 16
    // = 50.
    _notes->setFixedHeight(_notes->fontMetrics().lineSpacing() * 2 + 16);
    const QString status = _v.value(u"status"_s);
    auto *statusBox = formDropdown<QString>(
        status,
        withStoredOption({{u"active"_s, routesText(u"hoat_dong"_s, u"Hoạt động"_s)},
                          {u"inactive"_s, routesText(u"tam_dung"_s, u"Tạm dừng"_s)}},
                         status),
        [this](std::optional<QString> v) { _v[u"status"_s] = v.value_or(u"active"_s); });
    statusBox->setObjectName(u"route_status"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formField(routesText(u"tour"_s, u"Tour"_s), tour));
    column->addWidget(formField(routesText(u"diem_di"_s, u"Điểm đi"_s), from));
    column->addWidget(formField(routesText(u"diem_den"_s, u"Điểm đến"_s), to));
    column->addWidget(formField(routesText(u"phu_thu"_s, u"Phụ thu"_s), _surcharge));
    column->addWidget(formField(routesCommon(u"ghi_chu"_s, u"Ghi chú"_s), _notes));
    column->addWidget(formField(routesCommon(u"trang_thai"_s, u"Trạng thái"_s), statusBox));
    layOut(content, column, kRouteFormWidth, 520, {tour, from, to, _surcharge, _notes, statusBox});
}

// Collects the body from two places: the drop-downs have kept _v current through their handlers,
// while surcharge and notes are read straight from their widgets. The surcharge in _v is only the
// starting text and is not updated by typing.
json::object RouteFormDialog::_body() const
{
    json::object body;
    body["tour_id"] = tourWholeNumber(_v.value(u"tour_id"_s), 0);
    body["from_location_id"] = tourWholeNumber(_v.value(u"from_location_id"_s), 0);
    body["to_location_id"] = tourWholeNumber(_v.value(u"to_location_id"_s), 0);
    // When editedMoney yields no value, 0.0 is sent, so the field is a number or the loaded value
    // and not missing.
    body["price_modifier"] = editedMoney(_surcharge->text(), _loadedSurcharge).value_or(0.0);
    const QString notes = _notes->toPlainText();
    // Empty notes go out as null, not as an empty string. Text made only of spaces is not empty
    // here and is sent as typed.
    body["notes"] = notes.isEmpty() ? json::value(nullptr) : toJson(notes);
    body["status"] = toJson(_v.value(u"status"_s));
    return body;
}

QCoro::Task<> RouteFormDialog::save()
{
    // A named local lives in the coroutine frame, so the body stays valid until submitBody has
    // finished.
    const json::object body = _body();
    co_await submitBody(_saveAction, body);
}

// The cells are added by position and must keep the order of the columns given in the RoutesPage
// constructor: tour, from, to, surcharge, status.
WebRow routeCells(const json::object &r)
{
    WebRow row;
    row << tourOneLine(asStr(member(r, "tour_name")));
    row << tourOneLine(asStr(member(r, "from_name")));
    row << tourOneLine(asStr(member(r, "to_name")));
    row << WebCell(formatMoney(member(r, "price_modifier")));
    // Only the exact text "active" counts as active; a missing or unfamiliar status shows as not
    // active.
    row << tourActiveBadge(asStr(member(r, "status")) == u"active"_s);
    return row;
}

} // namespace

RoutesPage::RoutesPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    // _list is still null here. The lambda reads it when called, so the runner must not reload
    // before the frame is created below.
    _gate = new ActionRunner(this, [this] { return _list->load(); });
    setObjectName(u"routesPage"_s);
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(routesText(u"title"_s, u"Tuyến đường"_s)));
    auto *barHolder = new QWidget;
    _barLayout = new QVBoxLayout(barHolder);
    _barLayout->setContentsMargins(0, 0, 0, 0);
    _column->addWidget(barHolder);
    _list = tourListFrame(
        this, _gate,
        {.title = routesText(u"danh_sach"_s, u"Danh sách tuyến đường"_s),
         .fetch = [this](qint64 page) { return planPageOf(_fetch(page), page); },
         .columns = {{routesText(u"tour"_s, u"Tour"_s), 2},
                     {routesText(u"di"_s, u"Điểm đi"_s), 2},
                     {routesText(u"den"_s, u"Điểm đến"_s), 2},
                     {routesText(u"phu_thu"_s, u"Phụ thu"_s), 1, Qt::AlignRight | Qt::AlignVCenter},
                     {routesCommon(u"trang_thai"_s, u"Trạng thái"_s), 1}},
         .cells = routeCells,
         .tableName = u"routesTable"_s,
         .emptyText = routesText(u"trong"_s, u"Chưa có tuyến đường nào."_s),
         .canManage = [this] { return _ctx.can(u"tour.routes.manage"_s); },
         .editName = u"editRouteButton"_s,
         .edit = [this](std::optional<qint64> id) { return _openForm(id); },
         .deleteName = u"deleteRouteButton"_s,
         .deleteQuestion =
             [](const json::object &row) {
                 // The {from} and {to} marks are filled from the row's own place names, so the
                 // question needs no further request.
                 return routesText(u"xoa_noi_dung"_s, u"Xóa tuyến \"{from}\" → \"{to}\"?"_s,
                                   {{u"from"_s, toJson(asStr(member(row, "from_name")))},
                                    {u"to"_s, toJson(asStr(member(row, "to_name")))}});
             },
         .deleteRecord = [this](qint64 id) { return withoutAnswer(_repo->deleteRoute(id)); },
         .held = {u"addRouteButton"_s}});
    // _fetch may just have filled _tours, so the tour filter is brought up to date after a load.
    _list->setOnLoaded([this](const ListPage &) { _showBar(); });
    _column->addWidget(_list);
    _column->addStretch(1);
    // Builds the first bar at once, with no tours in its filter yet; the loaded callback replaces
    // it when they arrive.
    _showBar();
    _list->reload();
}

// Ending the lifetime makes the watches held by waiting coroutines expire, so they return without
// touching the page.
RoutesPage::~RoutesPage()
{
    _life.end();
}

// Loads one page of routes. The tours come first, and only while _tours is empty, so later pages
// and searches cost one request; a tenant without tours asks for them again on each load.
QCoro::Task<json::object> RoutesPage::_fetch(qint64 page)
{
    auto alive = _life.watch();
    if (_tours.isEmpty()) {
        const json::object form = co_await _repo->routeForm();
        // A page gone meanwhile drops the answer anyway.
        if (alive.expired())
            co_return json::object();
        _tours = asList(planLookUp(form, "tours"));
    }
    // Read after the wait above, so text typed or a tour picked meanwhile is already used. Nothing
    // after the next wait touches the page, which is why no second check follows.
    const QString search = _search;
    const std::optional<qint64> tour = _tourFilter;
    json::object answer = co_await _repo->routes(page, search, tour);
    co_return answer;
}

QWidget *RoutesPage::_filters()
{
    auto *bar = new QWidget;
    auto *flow = new FlowLayout(8, 8, bar);
    flow->setContentsMargins(0, 0, 0, 0);
    QLineEdit *search =
        searchField(routesCommon(u"tim_kiem"_s, u"Tìm kiếm"_s), 260, [this] { _list->restart(); });
    search->setObjectName(u"routesSearch"_s);
    // Search text and tour filter live in the page, so a rebuilt bar shows what the old one held.
    search->setText(_search);
    connect(search, &QLineEdit::textChanged, this, [this](const QString &text) { _search = text; });
    flow->addWidget(search);

    auto *tour = formDropdown<qint64>(_tourFilter, idOptions(_tours, _tourFilter),
                                      [this](std::optional<qint64> v) {
                                          // Stored before the restart, because _fetch reads
                                          // _tourFilter. No value means all tours.
                                          _tourFilter = v;
                                          _list->restart();
                                      },
                                      {.emptyLabel = routesCommon(u"tat_ca"_s, u"Tất cả"_s)});
    tour->setObjectName(u"routesTour"_s);
    flow->addWidget(formField(routesText(u"tour"_s, u"Tour"_s), tour));

    if (_ctx.can(u"tour.routes.manage"_s)) {
        auto *add =
            new WebButton(routesCommon(u"them"_s, u"Thêm"_s),
                          [this] { _gate->run([=, this] { return _openForm(std::nullopt); }); },
                          {.icon = Glyph::plus});
        // The list's held names in the constructor include this one, so both must change together.
        add->setObjectName(u"addRouteButton"_s);
        flow->addWidget(add);
    }
    return bar;
}

void RoutesPage::_showBar()
{
    // The bar is rebuilt only when the tour entries change, so typing keeps its focus.
    QString tours;
    // Joins ids and names into one text to compare. The separators keep different lists apart:
    // without them id 1 named "2A" and id 12 named "A" would both read "12A".
    for (const json::object &tour : std::as_const(_tours))
        tours += asStr(member(tour, "id")) + u'\x1f' + asStr(member(tour, "name")) + u'\x1e';
    if (!_bar || _bar->property("tours").toString() != tours) {
        dropTourWidgets({&_bar});
        _bar = _filters();
        // Remembers which tours this bar was built from, for the comparison on the next call.
        _bar->setProperty("tours", tours);
        _barLayout->addWidget(_bar);
    }
}

// Runs the whole add or edit: load choices and record, show the dialog, and reload if the outcome
// is unclear. No id means a new route, so no record is fetched and the form starts with defaults.
QCoro::Task<> RoutesPage::_openForm(std::optional<qint64> id)
{
    auto alive = _life.watch();
    QList<json::object> places;
    std::optional<json::object> record;
    try {
        // Asked for on each opening, even when _tours is filled, so the form offers current tours
        // and places.
        const json::object form = co_await _repo->routeForm();
        if (alive.expired())
            co_return;
        _tours = asList(planLookUp(form, "tours"));
        places = asList(planLookUp(form, "locations"));
        if (id) {
            json::object fetched = co_await _repo->route(*id);
            if (alive.expired())
                co_return;
            record = std::move(fetched);
        }
    } catch (const ApiException &e) {
        // The error can also arrive after the page is gone, and then _list must not be touched.
        if (!alive.expired())
            _list->tell(e.message());
        co_return;
    }
    // The tours were just replaced, so the filter must follow before the dialog opens.
    _showBar();
    // The dialog gets its own list, as _tours stays in use by the filter bar.
    QList<json::object> tours = _tours;
    RouteSave save = [this, id](json::object body) { return _save(std::move(body), id); };
    const DialogEnd end = co_await openSavingDialog(new RouteFormDialog(
        std::move(tours), std::move(places), std::move(record), std::move(save), this));
    // A save that may have been done: the list shows whether the route is there.
    if (end.kind() == DialogEnd::maybeSaved && !alive.expired())
        co_await _list->load();
}

// Writes the route for the dialog. If saveRoute throws, the error passes to the caller and the
// reload is skipped, leaving the list as it was.
QCoro::Task<json::object> RoutesPage::_save(json::object body, std::optional<qint64> id)
{
    auto alive = _life.watch();
    json::object answer = co_await _repo->saveRoute(std::move(body), id);
    // The route is saved: the form closes, and a failed reload shows on the page.
    if (!alive.expired())
        _list->reload();
    co_return answer;
}
