#include "modules/transport/bookings/bookings_page.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/form_kit.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/owned_dialog.h"
#include "core/web_button.h"
#include "core/web_table.h"
#include "modules/transport/bookings/booking_detail_dialog.h"
#include "modules/transport/bookings/booking_form_dialog.h"
#include "modules/transport/transport_delete.h"
#include "modules/transport/transport_list_frame.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

TransportBookingsPage::TransportBookingsPage(ModuleContext ctx, TransportRepository &repo,
                                             QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _repo(&repo)
{
    setObjectName(u"transportBookingsPage"_s);
    _filterBox = formDropdown<QString>(_filter, {},
                                       [this](std::optional<QString> v) {
                                           _filter = v.value_or(QString());
                                           _refreshHeader();
                                           _reload();
                                       },
                                       {.emptyLabel = commonText(u"tat_ca"_s, u"Tất cả"_s)});
    _filterBox->setObjectName(u"transportStatusFilter"_s);
    _filterBox->setFixedWidth(180);
    nameInput(_filterBox, bookingsText(u"loc_trang_thai"_s, u"Lọc trạng thái"_s));
    const QString addText = bookingsText(u"them"_s, u"Thêm đặt xe"_s);
    _add = new WebButton(addText, [this] { runDetached(_form(std::nullopt), {}, &_life); },
                         {.icon = Glyph::plus, .color = AppColor::success});
    _add->setObjectName(u"transportAddButton"_s);
    _add->setAccessibleName(addText);
    _frame = new ListFrame(bookingsText(u"title"_s, u"Đặt chỗ"_s), {_filterBox, _add});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_frame);
    _refreshHeader();
    _reload();
}

TransportBookingsPage::~TransportBookingsPage()
{
    _life.end();
}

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
    runDetached(_load(), {}, &_life);
}

void TransportBookingsPage::_refreshHeader()
{
    FormDropdown<QString>::Options options;
    for (const QString &s : std::as_const(_statuses))
        options.append({s, s});
    _filterBox->rebuild(_filter, std::move(options));
    _add->setVisible(_ctx.can(u"transport.bookings.create"_s));
    _add->setEnabled(!_busy);
}

QCoro::Task<> TransportBookingsPage::_load()
{
    auto alive = _life.watch();
    const quint64 seq = ++_loadSeq;
    _frame->setError(std::nullopt);
    std::optional<json::object> answer;
    QString error;
    try {
        // Built outside the awaited expression: GCC 12 may destroy its temporaries twice.
        std::optional<QString> status;
        if (!_filter.isEmpty())
            status = _filter;
        answer = co_await _repo->bookings(std::move(status));
    } catch (const ApiException &e) {
        error = e.message();
    }
    // An answer overtaken by a later load (another filter) is dropped.
    if (alive.expired() || seq != _loadSeq)
        co_return;
    if (!answer) {
        _refreshHeader();
        _frame->setError(error);
        co_return;
    }
    _answer = std::move(answer);
    _statuses.clear();
    if (const json::value &list = member(*_answer, "statuses"); list.is_array())
        for (const json::value &s : list.get_array())
            _statuses << asStr(s);
    _refreshHeader();
    _showTable();
}

void TransportBookingsPage::_showTable()
{
    const json::object customers = asMap(member(*_answer, "customers_by_id"));
    const QFont mono = codeFont();
    QList<WebRow> rows;
    const QList<json::object> bookings = asList(member(*_answer, "bookings"));
    rows.reserve(bookings.size());
    for (const json::object &b : bookings) {
        const auto *customer = customers.if_contains(toJsonString(asStr(member(b, "customer_id"))));
        const QString payment = asStr(member(b, "payment_status"));
        const QString status = asStr(member(b, "status"));
        auto *number = new QLabel(asStr(member(b, "booking_no")));
        number->setTextFormat(Qt::PlainText);
        number->setFont(mono);
        rows.append(
            {WebCell::widget(number), WebCell(customer ? asStr(*customer) : u"-"_s),
             WebCell(asStr(member(b, "pickup_datetime"))),
             WebCell(formatCurrency(member(b, "total"), asStr(member(b, "currency")))),
             WebCell::badge(payment, payment == u"paid" ? AppColor::success : AppColor::secondary),
             WebCell::badge(status, _statusColor(status)), _rowActions(b)});
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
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
    _frame->setTable(table);
}

WebCell TransportBookingsPage::_rowActions(const json::object &row)
{
    const qint64 id = asInt(member(row, "id")).value_or(0);
    // A row without a usable id would be saved as a new booking: no edit for it.
    const bool editable = id > 0 && _ctx.can(u"transport.bookings.edit"_s);
    const bool removable = _ctx.can(u"transport.bookings.delete"_s);
    // Made when the row first shows: a list of thousands makes only the buttons seen.
    return WebCell::lazyWidget(
        [this, row, id, editable, removable] {
            auto *actions = new QWidget;
            auto *line = new QHBoxLayout(actions);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(2);
            line->addWidget(rowIconButton(Glyph::eye, AppColor::info,
                                          commonText(u"xem"_s, u"Xem"_s), u"transportViewButton"_s,
                                          [this, id] { runDetached(_detail(id), {}, &_life); }));
            if (editable)
                line->addWidget(
                    rowIconButton(Glyph::pen, AppColor::secondary, commonText(u"sua"_s, u"Sửa"_s),
                                  u"transportEditButton"_s,
                                  [this, row] { runDetached(_form(row), {}, &_life); }));
            if (removable)
                line->addWidget(
                    rowIconButton(Glyph::trash, AppColor::danger, commonText(u"xoa"_s, u"Xóa"_s),
                                  u"transportDeleteButton"_s,
                                  [this, row] { runDetached(_delete(row), {}, &_life); }));
            line->addStretch(1);
            return actions;
        },
        rowIconButtonsSize(1 + int(editable) + int(removable)));
}

QCoro::Task<> TransportBookingsPage::_form(std::optional<json::object> row)
{
    auto alive = _life.watch();
    const qint64 id = row ? asInt(member(*row, "id")).value_or(0) : 0;
    std::optional<json::object> choices;
    {
        const BusyScope busy(alive, [this](bool on) {
            _busy = on;
            _refreshHeader();
        });
        try {
            choices = co_await _repo->bookingFormData(id);
        } catch (const ApiException &e) {
            if (!alive.expired())
                toast(this, e.message());
        }
    }
    if (!choices || alive.expired())
        co_return;
    auto *form = new BookingFormDialog(*_repo, std::move(*choices), std::move(row), this);
    const bool saved = co_await openOwnedDialog(form);
    if (saved && !alive.expired())
        _reload();
}

QCoro::Task<> TransportBookingsPage::_detail(qint64 id)
{
    if (id <= 0)
        co_return;
    auto alive = _life.watch();
    QPointer<BookingDetailDialog> dialog =
        new BookingDetailDialog(*_repo, id, _ctx.can(u"transport.bookings.edit"_s), this);
    const int code = co_await openAndWait(dialog);
    // Changes made in the detail show in the list however it was closed.
    const bool reload = dialog && (code == QDialog::Accepted || dialog->changed());
    if (dialog)
        dialog->deleteLater();
    if (reload && !alive.expired())
        _reload();
}

QCoro::Task<> TransportBookingsPage::_delete(json::object row)
{
    const QString content = asStr(member(row, "booking_no")) + u" — "_s +
                            commonText(u"khong_the_hoan_tac"_s, u"Không thể hoàn tác."_s);
    const QString title = bookingsText(u"xoa_title"_s, u"Xoá đặt xe?"_s);
    const qint64 id = asInt(member(row, "id")).value_or(0);
    DeleteRequest request = [repo = _repo, id] { return repo->deleteBooking(id); };
    if (co_await confirmAndDelete(this, _life.watch(), title, content, std::move(request)))
        _reload();
}

} // namespace transport
