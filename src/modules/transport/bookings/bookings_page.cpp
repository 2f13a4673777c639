/*
 * Shows bookings in a table under a header with a status filter and an add button. Each load sends
 * the current _filter to the repository; the answer is kept in _answer, which _table() needs for
 * the customer names, and its statuses in _statuses, from which _refreshHeader() rebuilds the
 * filter. Adding, viewing, editing and deleting are coroutines started through the one _actions
 * runner. Those that touch the page after waiting hold a watch on _life and test it first, because
 * the page may be gone by then.
 */
#include "modules/transport/bookings/bookings_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/list_frame.h"
#include "core/frames/owned_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/transport/bookings/booking_detail_dialog.h"
#include "modules/transport/bookings/booking_form_dialog.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

// The runner is made before _list exists. Its callback reads _list through this at the time of the
// call, so it must not run before the constructor body has set _list.
TransportBookingsPage::TransportBookingsPage(ModuleContext ctx, TransportRepository &repo,
                                             QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _repo(&repo),
      _actions(new ActionRunner(this, [this] { return _list->load(); }))
{
    setObjectName(u"transportBookingsPage"_s);
    // Starts without options, since the statuses are known only from an answer; _refreshHeader()
    // puts them in later.
    _filterBox = formDropdown<QString>(_filter, {},
                                       [this](std::optional<QString> v) {
                                           // The entry for all statuses arrives as no value and is
                                           // kept as an empty string, which the loader below turns
                                           // back into no status at all. Choosing "confirmed"
                                           // sends "confirmed".
                                           _filter = v.value_or(QString());
                                           _refreshHeader();
                                           _reload();
                                       },
                                       {.emptyLabel = commonText(u"tat_ca"_s, u"Tất cả"_s)});
    _filterBox->setObjectName(u"transportStatusFilter"_s);
    _filterBox->setFixedWidth(180);
    nameInput(_filterBox, bookingsText(u"loc_trang_thai"_s, u"Lọc trạng thái"_s));
    const QString addText = bookingsText(u"them"_s, u"Thêm đặt xe"_s);
    _add = new WebButton(addText, [this] { _actions->run([this] { return _form(std::nullopt); }); },
                         {.icon = Glyph::plus, .color = AppColor::success});
    _add->setObjectName(u"transportAddButton"_s);
    _actions->hold(_add);
    _add->setAccessibleName(addText);
    QVBoxLayout *column = listPageColumn(this, {16, 16, 16, 16}, 12);
    column->addWidget(transportHeader(bookingsText(u"title"_s, u"Đặt chỗ"_s), {_filterBox, _add}));
    _list = new ListFrame(
        [this](qint64) {
            std::optional<QString> status;
            if (!_filter.isEmpty())
                status = _filter;
            // The rows are taken out before the answer is moved on, so these two steps can't be
            // swapped. The answer travels with the rows because the table and the filter need its
            // other members.
            return readAs<json::object>(_repo->bookings(std::move(status)), [](json::object a) {
                QList<json::object> rows = takeRecords(a, "bookings");
                return wholeList(std::move(rows), std::move(a));
            });
        },
        [this](const ListPage &shown) { return _table(shown.rows); }, {.card = WebCardOptions{}});
    // Stores the answer before reading from it: list refers into _answer, not into the page passed
    // in. The old statuses are cleared first, so an answer without a status array leaves the
    // filter with no statuses to offer.
    _list->setOnLoaded([this](const ListPage &shown) {
        _answer = shown.answer;
        _statuses.clear();
        if (const json::value &list = member(*_answer, "statuses"); list.is_array())
            for (const json::value &s : list.get_array())
                _statuses << asStr(s);
    });
    // The callback above just fills _statuses; the filter box itself is rebuilt here, once the
    // list has settled.
    connect(_list, &ListFrame::settled, this, [this] { _refreshHeader(); });
    column->addWidget(_list);
    column->addStretch(1);
    // Needed before any answer arrives, so that the add button follows the user's right from the
    // start.
    _refreshHeader();
    _reload();
}

TransportBookingsPage::~TransportBookingsPage()
{
    // Ended here, while the members still exist, so that a coroutine resuming later finds its
    // watch expired and leaves the page alone.
    _life.end();
}

// Statuses not named here, an empty one included, get the neutral secondary colour, so a new
// server status still shows as a badge.
QColor TransportBookingsPage::_statusColor(const QString &status)
{
    if (status == u"confirmed" || status == u"assigned")
        return AppColor::info;
    if (status == u"in_progress")
        return AppColor::warning;
    if (status == u"completed")
        return AppColor::success;
    if (status == u"cancelled")
        return AppColor::danger;
    return AppColor::secondary;
}

void TransportBookingsPage::_reload()
{
    _list->reload();
}

// Uses each status as both value and label, and hands _filter back to the box so that the rebuild
// keeps the current choice. The right to create is asked again on every call.
void TransportBookingsPage::_refreshHeader()
{
    FormDropdown<QString>::Options options;
    for (const QString &s : std::as_const(_statuses))
        options.append({s, s});
    _filterBox->rebuild(_filter, std::move(options));
    _add->setVisible(_ctx.can(u"transport.bookings.create"_s));
}

// Returns the button it was given, so that a row button can be registered with the runner and
// added to its layout in one expression.
QToolButton *TransportBookingsPage::_held(QToolButton *button)
{
    _actions->hold(button);
    return button;
}

// Reads *_answer without a test, so it may run only after a load has stored an answer.
QWidget *TransportBookingsPage::_table(const QList<json::object> &bookings)
{
    const json::object customers = asMap(member(*_answer, "customers_by_id"));
    const QFont mono = codeFont();
    QList<WebRow> rows;
    rows.reserve(bookings.size());
    for (qsizetype i = 0; i < bookings.size(); ++i) {
        const json::object &b = bookings.at(i);
        // JSON object keys are strings, so the customer is looked up by the id as text:
        // customer_id 12 finds the key "12". An id without an entry shows "-". The pointer refers
        // into the local customers map, which has to outlive the loop.
        const auto *customer = customers.if_contains(toJsonString(asStr(member(b, "customer_id"))));
        const QString payment = asStr(member(b, "payment_status"));
        const QString status = asStr(member(b, "status"));
        rows.append(
            {WebCell::inFont(asStr(member(b, "booking_no")), mono),
             WebCell(customer ? asStr(*customer) : u"-"_s),
             WebCell(asStr(member(b, "pickup_datetime"))),
             WebCell(formatCurrency(member(b, "total"), asStr(member(b, "currency")))),
             WebCell::badge(payment, payment == u"paid" ? AppColor::success : AppColor::secondary),
             WebCell::badge(status, _statusColor(status)), _rowActions(bookings, i)});
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Seven columns in the same order as the seven cells of each row above; a change to one list
    // needs the same change in the other.
    const QList<WebCol> cols{
        {bookingsText(u"col_no"_s, u"Mã đặt xe"_s), 1},
        {bookingsText(u"col_customer"_s, u"Khách hàng"_s), 1},
        {bookingsText(u"col_pickup"_s, u"Thời gian đón"_s), 1},
        {bookingsText(u"col_total"_s, u"Tổng tiền"_s), 1, right},
        {bookingsText(u"col_payment"_s, u"Thanh toán"_s), 1},
        {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1},
        {commonText(u"thao_tac"_s, u"Thao tác"_s), 2},
    };
    auto *table = new WebTable(cols, std::move(rows));
    table->setObjectName(u"transportTable"_s);
    return table;
}

WebCell TransportBookingsPage::_rowActions(const QList<json::object> &rows, qsizetype at)
{
    const json::object &row = rows.at(at);
    // A row without a usable id would be saved as a new booking and opened or deleted as
    // record 0: no actions for it.
    const std::optional<qint64> usable = rowId(row);
    if (!usable)
        return {};
    const qint64 id = *usable;
    // Both rights are read now rather than when the buttons are made, because the size reserved
    // below must count the same buttons that the maker adds. With the right to edit but not to
    // delete that is 1 + 1 + 0 = 2.
    const bool editable = _ctx.can(u"transport.bookings.edit"_s);
    const bool removable = _ctx.can(u"transport.bookings.delete"_s);
    // Made when the row first shows: a list of thousands makes only the buttons seen.
    // The list is shared, not copied, by each row's maker.
    return WebCell::lazyWidget(
        [this, rows, at, id, editable, removable] {
            const json::object &row = rows.at(at);
            auto *actions = new QWidget;
            auto *line = new QHBoxLayout(actions);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(2);
            line->addWidget(_held(
                rowIconButton(Glyph::eye, AppColor::info, commonText(u"xem"_s, u"Xem"_s),
                              u"transportViewButton"_s,
                              [this, id] { _actions->run([this, id] { return _detail(id); }); })));
            // The edit and delete handlers hold their own copy of the row, as the reference above
            // ends with the maker's call. Viewing needs no more than the id.
            if (editable)
                line->addWidget(_held(rowIconButton(
                    Glyph::pen, AppColor::secondary, commonText(u"sua"_s, u"Sửa"_s),
                    u"transportEditButton"_s,
                    [this, row] { _actions->run([this, row] { return _form(row); }); })));
            if (removable)
                line->addWidget(_held(rowIconButton(
                    Glyph::trash, AppColor::danger, commonText(u"xoa"_s, u"Xóa"_s),
                    u"transportDeleteButton"_s,
                    [this, row] { _actions->run([this, row] { return _delete(row); }); })));
            line->addStretch(1);
            return actions;
        },
        rowIconButtonsSize(1 + int(editable) + int(removable)));
}

// Takes the row by value, so the coroutine owns it across its waits. Without a row the id is 0,
// which asks for the choices of a new booking.
QCoro::Task<> TransportBookingsPage::_form(std::optional<json::object> row)
{
    // Taken before the first wait, while the page certainly exists.
    auto alive = _life.watch();
    const qint64 id = row ? asInt(member(*row, "id")).value_or(0) : 0;
    std::optional<json::object> choices;
    try {
        choices = co_await _repo->bookingFormData(id);
    } catch (const ApiException &e) {
        if (!alive.expired())
            toast(this, e.message());
    }
    // A failed fetch leaves choices empty, so no form opens after the message. The page is tested
    // as well, because the next lines use it as the parent and read its repository.
    if (!choices || alive.expired())
        co_return;
    auto *form = new BookingFormDialog(*_repo, std::move(*choices), std::move(row), this);
    const DialogEnd saved = co_await openSavingDialog(form);
    // Also after a save that may have been done: the list shows the booking, so it is not made
    // twice.
    if (saved.changedServer() && !alive.expired())
        co_await _list->load();
}

QCoro::Task<> TransportBookingsPage::_detail(qint64 id)
{
    if (id <= 0)
        co_return;
    auto alive = _life.watch();
    auto *dialog =
        new BookingDetailDialog(*_repo, id, _ctx.can(u"transport.bookings.edit"_s), this);
    // No code means no reload, and the dialog pointer is then not touched: changed() is asked only
    // after the test of code.
    const std::optional<int> code = co_await openAndWait(dialog);
    // Changes made in the detail show in the list however it was closed.
    const bool reload = code && (code == QDialog::Accepted || dialog->changed());
    if (reload && !alive.expired())
        co_await _list->load();
}

// Describes the deletion and leaves the question and the removal to the list frame. The remove
// step captures the repository pointer instead of the page, and nothing of the page is used after
// the wait, so no watch is taken.
QCoro::Task<> TransportBookingsPage::_delete(json::object row)
{
    ListDelete step{
        .question = asStr(member(row, "booking_no")) + u" — "_s +
                    commonText(u"khong_the_hoan_tac"_s, u"Không thể hoàn tác."_s),
        .id = rowId(row),
        .remove = [repo = _repo](qint64 id) { return withoutAnswer(repo->deleteBooking(id)); },
        .title = bookingsText(u"xoa_title"_s, u"Xoá đặt xe?"_s),
        .yes = commonText(u"dong_y"_s, u"Đồng ý"_s),
        .no = commonText(u"huy"_s, u"Hủy"_s)};
    co_await _list->deleteAfterQuestion(std::move(step));
}

} // namespace transport
