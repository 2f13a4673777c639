/*
 * Shows the tour bookings as a table paged on the server and runs what staff do to them. The list
 * frame asks for a page, `_fetch` gets it, `_readPage` turns the answer into rows and totals, and
 * `_table` builds the widgets. The search box and the status filter write `_term` and `_status`,
 * which the next fetch reads. Buttons start their coroutine through `_run`; after a wait these
 * check the page's lifetime before they touch its members. `_tours` is filled by a fetch and
 * copied into the form when it opens.
 */
#include "modules/tour/bookings/tour_bookings_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/question_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/search_field.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/tour/bookings/tour_booking_codes.h"
#include "modules/tour/bookings/tour_booking_form.h"
#include "modules/tour/bookings/tour_status_dialog.h"
#include "modules/tour/tour_ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

using namespace Qt::StringLiterals;

namespace {

QString bookingsText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_bookings."_s + key, fallback, params);
}

QString bookingsCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// The nested "data" object of an answer, when there is one.
const json::value &bookingsNested(const json::object &answer)
{
    return member(answer, "data");
}

// The list under `key` of the nested data object when it holds one, else of the answer itself;
// none when absent. Anything but a list of objects is an answer that cannot be read.
QList<json::object> bookingsListUnder(const json::object &answer, const char *key)
{
    // The nested list wins as soon as it isn't null, even when it is empty:
    // {"data":{"items":[]},"items":[{...}]} gives no rows. A JSON null counts as absent, so then
    // the answer's own list is used.
    const json::value &nested = member(bookingsNested(answer), key);
    const json::value &list = nested.is_null() ? member(answer, key) : nested;
    QList<json::object> rows;
    if (list.is_null())
        return rows;
    // Throwing keeps a broken answer apart from an empty one; returned as no rows it would read as
    // "no bookings yet".
    if (!list.is_array())
        throw MalformedAnswer(std::string("tour bookings: \"") + key + "\" is not a list");
    for (const json::value &row : list.get_array()) {
        // One bad row rejects the whole answer, the rows already gathered included, so no booking
        // goes missing from the page unnoticed.
        if (!row.is_object())
            throw MalformedAnswer(std::string("tour bookings: a row of \"") + key +
                                  "\" is not an object");
        rows.append(row.get_object());
    }
    return rows;
}

// Names the booking by its code and client as listed, so the user can tell which row is about to
// go.
QString bookingsDeleteQuestion(const json::object &row)
{
    return bookingsText(u"xoa_noi_dung"_s, u"Xóa đặt tour {code} của {client}?"_s,
                        {{u"code"_s, toJson(asStr(member(row, "booking_code")))},
                         {u"client"_s, toJson(asStr(member(row, "client_name")))}});
}

} // namespace

// The runner's reload, like the search and filter callbacks below, reads `_list` when it is called
// and not when it is made. `_list` is null until the frame is built near the end, so none of them
// may run before that.
TourBookingsPage::TourBookingsPage(ModuleContext ctx, QString key, TourRepository &repo,
                                   QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _actions(new ActionRunner(this, [this] { return _list->load(); }))
{
    setObjectName(u"tourBookingsPage"_s);
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(bookingsText(u"title"_s, u"Đặt Tour"_s)));

    auto *tools = new QWidget;
    auto *flow = new FlowLayout(12, 8, tools);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto runSearch = [this] { _list->restart(); };
    QLineEdit *search = searchField(bookingsCommon(u"tim_kiem"_s, u"Tìm kiếm"_s), 220, runSearch);
    search->setObjectName(u"bookingSearch"_s);
    // The text is followed at each change, apart from starting the search. A page turn or a reload
    // after a save therefore also sends what stands in the box at that moment.
    connect(search, &QLineEdit::textChanged, this, [this](const QString &s) { _term = s; });
    flow->addWidget(search);

    // "Tất cả" carries the empty code. No choice at all ends as the same empty `_status`, so both
    // ask for bookings without a status.
    FormDropdown<QString>::Options filters{{QString(), bookingsCommon(u"tat_ca"_s, u"Tất cả"_s)}};
    filters.append(tourBookingStatuses());
    auto *filter = formDropdown<QString>(std::nullopt, filters, [this](std::optional<QString> v) {
        _status = v.value_or(QString());
        _list->restart();
    });
    filter->setObjectName(u"bookingStatusFilter"_s);
    filter->setFixedWidth(160);
    filter->setAccessibleName(bookingsCommon(u"trang_thai"_s, u"Trạng thái"_s));
    filter->setPlaceholderText(filter->accessibleName());
    flow->addWidget(filter);
    if (_ctx.can(u"tour.bookings.edit"_s)) {
        auto *add = new WebButton(bookingsCommon(u"them"_s, u"Thêm"_s),
                                  [this] { _run([this] { return _openForm(std::nullopt); }); },
                                  {.icon = Glyph::plus});
        add->setObjectName(u"addBookingButton"_s);
        _actions->hold(add);
        flow->addWidget(add);
    }
    _column->addWidget(tools);

    // The page number is captured for the reader too, because `_readPage` takes the shown page
    // from the request and not from the answer.
    _list = new ListFrame(
        [this](qint64 page) {
            return readAs<json::object>(
                _fetch(page), [page](json::object answer) { return _readPage(answer, page); });
        },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.pager = ListPager::chevrons,
         .card = WebCardOptions{.title = bookingsText(u"danh_sach"_s, u"Danh sách đặt tour"_s)},
         .failuresInCard = true});
    _column->addWidget(_list);
    _column->addStretch(1);
    // The first load comes last, when `_list` is set and sits in the column.
    _list->reload();
}

TourBookingsPage::~TourBookingsPage()
{
    // Ended before the members and child widgets go, so a coroutine still waiting for the server
    // finds its watch expired and leaves the page alone.
    _life.end();
}

// For page 2, {"data":{"items":[...],"pager":{"total":42}}} gives total 42, 15 per page and page
// 2. A missing list gives an empty page; one of the wrong shape throws from `bookingsListUnder`.
ListPage TourBookingsPage::_readPage(const json::object &answer, qint64 page)
{
    ListPage shown;
    shown.rows = bookingsListUnder(answer, "items");
    const json::value &pager = member(bookingsNested(answer), "pager");
    const json::value &total = member(pager, "total");
    // The answer's own total is used only when the pager has none. A pager total that is there but
    // can't be read as a number becomes 0 and doesn't fall back.
    shown.total = asInt(total.is_null() ? member(answer, "total") : total).value_or(0);
    shown.perPage = asInt(member(pager, "perPage")).value_or(15);
    shown.page = page;
    return shown;
}

QCoro::Task<json::object> TourBookingsPage::_fetch(qint64 page)
{
    auto alive = _life.watch();
    // An empty list counts as not loaded, so the tours are asked for again with each page until
    // some arrive. When that call fails, the exception leaves here and the bookings aren't
    // requested.
    if (_tours.isEmpty()) {
        Rows tours = bookingsListUnder(co_await _repo->bookingForm(), "tours");
        // A page gone meanwhile drops the answer anyway.
        if (alive.expired())
            co_return json::object();
        // Tested again after the wait: another fetch may have filled the list meanwhile, and the
        // first result is kept.
        if (_tours.isEmpty())
            _tours = std::move(tours);
    }
    // Search text and status are read here, after the wait for the tours, so a change made during
    // that wait is already in this request.
    json::object answer = co_await _repo->bookings(page, _term, _status);
    co_return answer;
}

// Rebuilt from the rows for each shown page. The buttons outlive this call, so their handlers hold
// copies and no reference into `bookings`.
QWidget *TourBookingsPage::_table(const Rows &bookings)
{
    const bool canEdit = _ctx.can(u"tour.bookings.edit"_s);
    QList<WebRow> rows;
    rows.reserve(bookings.size());
    for (const json::object &b : bookings) {
        auto *buttons = new QWidget;
        auto *line = new QHBoxLayout(buttons);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        const std::optional<qint64> id = rowId(b);
        // A row without a readable id gets no buttons, as no action could address it. Its empty
        // button cell is still added, which keeps the cells in line with the columns.
        if (canEdit && id) {
            const auto add = [this, line](char32_t icon, const QColor &color, const QString &tip,
                                          const QString &name, std::function<void()> onPressed) {
                WebButton *button = tourRowButton(icon, color, tip, name, std::move(onPressed));
                button->setFixedSize(26, 26);
                button->setIconSize(QSize(18, 18));
                _actions->hold(button);
                line->addWidget(button);
            };
            // Editing needs just the id, because `_openForm` loads the booking again. The two
            // actions below take a copy of the row.
            add(Glyph::pen, AppColor::primary, bookingsCommon(u"sua"_s, u"Sửa"_s),
                u"editBookingButton"_s, [this, id] { _run([this, id] { return _openForm(id); }); });
            add(kTourSwapGlyph, AppColor::info,
                bookingsText(u"doi_trang_thai"_s, u"Đổi trạng thái"_s), u"statusBookingButton"_s,
                [this, b] { _run([this, b] { return _changeStatus(b); }); });
            add(Glyph::trash, AppColor::danger, bookingsCommon(u"xoa"_s, u"Xóa"_s),
                u"deleteBookingButton"_s, [this, b] { _run([this, b] { return _delete(b); }); });
        }
        line->addStretch(1);
        const json::value &tourName = member(b, "tour_name");
        const QString status = asStr(member(b, "booking_status"));
        WebRow row;
        row << WebCell(asStr(member(b, "booking_code")));
        row << WebCell(asStr(member(b, "client_name")));
        // A booking without a tour name shows its tour id instead.
        row << WebCell(asStr(tourName.is_null() ? member(b, "tour_id") : tourName));
        row << WebCell(QString::number(tourGuests(b)));
        row << WebCell(formatMoney(member(b, "total_amount")));
        row << WebCell::badge(tourBookingStatusLabel(status), tourBookingStatusColor(status));
        row << WebCell(tourPaymentLabel(asStr(member(b, "payment_status"))));
        row << WebCell::widget(buttons);
        rows << row;
    }
    // The order must match the cells appended above: eight headings for eight cells, the last one
    // blank over the buttons.
    const QList<WebCol> cols{
        {bookingsText(u"ma"_s, u"Mã"_s), 1},
        {bookingsText(u"khach"_s, u"Khách"_s), 2},
        {bookingsText(u"tour"_s, u"Tour"_s), 2},
        {bookingsText(u"so_khach"_s, u"Số khách"_s), 1},
        {bookingsText(u"tong"_s, u"Tổng"_s), 1},
        {bookingsCommon(u"trang_thai"_s, u"Trạng thái"_s), 1},
        {bookingsText(u"thanh_toan"_s, u"Thanh toán"_s), 1},
        {{}, 1},
    };
    auto *table = new WebTable(cols, std::move(rows),
                               {.emptyText = bookingsText(u"trong"_s, u"Chưa có đặt tour nào."_s)});
    table->setObjectName(u"tourBookingsTable"_s);
    return table;
}

// One row action at a time, so a double click never sends twice.
void TourBookingsPage::_run(std::function<QCoro::Task<>()> action)
{
    _actions->run(std::move(action));
}

// Without an id the form creates a booking. With one, the booking is loaded first and its
// departures second, since the tour id comes out of the booking. If the booking can't be loaded,
// the catch below tells it on the list and no form opens.
QCoro::Task<> TourBookingsPage::_openForm(std::optional<qint64> id)
{
    auto alive = _life.watch();
    TourBookingFormInput input;
    try {
        if (id) {
            json::object booking = co_await _repo->booking(*id);
            if (alive.expired())
                co_return;
            // Must read the tour id before `booking` is moved away below. A missing or unreadable
            // id becomes 0, which `_loadDepartures` answers with an empty list.
            input.departures =
                co_await _loadDepartures(asInt(member(booking, "tour_id")).value_or(0));
            if (alive.expired())
                co_return;
            input.booking = std::move(booking);
        }
        // The form gets its own copy, so a fetch that fills `_tours` while it is open doesn't
        // change its choices.
        input.tours = _tours;
        input.loadDepartures = [this](qint64 tourId) { return _loadDepartures(tourId); };
        input.save = [this, id](json::object body) { return _saveBooking(std::move(body), id); };
        const DialogEnd end = co_await showTourBookingForm(this, std::move(input));
        // A save that may have been done: the list shows whether the booking is there, so it
        // is not made twice.
        if (end.kind() == DialogEnd::maybeSaved && !alive.expired())
            co_await _list->load();
    } catch (const ApiException &e) {
        if (!alive.expired())
            _list->tell(e.message());
    }
}

// Serves both the first filling of the form and a later change of tour in it. An id of 0 or less
// means no tour and costs no request.
QCoro::Task<QList<json::object>> TourBookingsPage::_loadDepartures(qint64 tourId)
{
    if (tourId <= 0)
        co_return Rows();
    try {
        // Awaited inside the try on purpose: handing the task back unawaited would let its failure
        // pass this catch.
        co_return co_await _repo->bookingDeparturesForTour(tourId);
    } catch (const ApiException &) {
        co_return Rows(); // the form offers no departures
    }
}

// Creates without an id, edits with one. A failed save throws straight through to the form,
// skipping the reload here.
QCoro::Task<json::object> TourBookingsPage::_saveBooking(json::object body,
                                                         std::optional<qint64> id)
{
    auto alive = _life.watch();
    json::object answer = co_await _repo->saveBooking(std::move(body), id);
    // The reload is awaited before the answer goes back, so the list is up to date when the form
    // learns that the save went through. A page gone meanwhile skips it but still returns the
    // answer.
    if (!alive.expired())
        co_await _list->load();
    co_return answer;
}

// Takes the row by value: a coroutine needs its own copy, as the caller's may be gone after the
// first wait.
QCoro::Task<> TourBookingsPage::_changeStatus(json::object row)
{
    auto alive = _life.watch();
    const std::optional<qint64> id = rowId(row);
    if (!id)
        co_return;
    // Copied to locals so that the write captures the repository and the id but not the page.
    TourRepository *repo = _repo;
    const qint64 booking = *id;
    const DialogEnd end = co_await changeTourBookingStatus(this, [repo, booking](QString code) {
        return answerNotNeeded(repo->changeBookingStatus(booking, code));
    });
    // A dialog that closed without changing anything on the server costs no reload.
    if (end.changedServer() && !alive.expired())
        co_await _list->load();
}

// Leaves the order of question, removal and reload to the list frame and supplies just the text,
// the id and the call that deletes.
QCoro::Task<> TourBookingsPage::_delete(json::object row)
{
    const QString question = bookingsDeleteQuestion(row);
    ListDelete step{.question = question, .id = rowId(row), .remove = [this](qint64 id) {
                        return withoutAnswer(_repo->deleteBooking(id));
                    }};
    co_await _list->deleteAfterQuestion(std::move(step));
}
