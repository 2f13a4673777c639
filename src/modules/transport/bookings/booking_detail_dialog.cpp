/*
 * Shows one transport booking and sends the changes staff make to it. The frame loads the answer,
 * its builder keeps that in `_answer`, and the title, fact rows, charges and passengers are all
 * built from the stored copy. Status, invoice and delete controls go through `_start()` and
 * `_run()`, which send one request and then load the booking again. The two add buttons open a
 * small dialog through `_runInLine()`, which reloads only if something was sent. `_actions` is
 * shared by all of these, so the controls it holds are blocked together while a change runs.
 */
#include "modules/transport/bookings/booking_detail_dialog.h"
#include "core/frames/owned_dialog.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "modules/transport/bookings/booking_line_dialog.h"
#include "modules/transport/transport_form_dialog.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// Reads the name from a nested object of the answer, so `detailName(a, "driver")` gives the value
// at `driver.name`.
QString detailName(const json::object &answer, std::string_view part)
{
    return asStr(member(asMap(member(answer, part)), "name"));
}

QFrame *detailDivider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(colorSheet(AppColor::border));
    return line;
}

} // namespace

// The runner gets two callbacks: one reloads the booking, the other shows a message and draws the
// stored answer again. Both use `_frame`, which is made only in the body below, so the runner must
// not be started before the constructor has finished building.
BookingDetailDialog::BookingDetailDialog(TransportRepository &repo, qint64 bookingId, bool canEdit,
                                         QWidget *parent)
    : SavingDialog(parent), _repo(&repo), _id(bookingId), _canEdit(canEdit),
      _actions(new ActionRunner(
          this, [this] { return _reloadAfterChange(); },
          [this](const QString &message) {
              toast(this, message);
              _render(); // the old content again, not a refused choice
          }))
{
    setObjectName(u"bookingDetail"_s);
    auto *head = new QHBoxLayout;
    _title = new QLabel;
    _title->setObjectName(u"bookingDetailTitle"_s);
    _title->setTextFormat(Qt::PlainText);
    _title->setFont(kitFont(18, QFont::Medium));
    head->addWidget(_title);
    // The badge gets a layout of its own, so `_showTitle()` can replace it and the new one still
    // lands between the number and the stretch.
    _titleRow = new QVBoxLayout;
    _titleRow->setContentsMargins(0, 0, 0, 0);
    head->addLayout(_titleRow);
    head->addStretch(1);

    // The builder stores the answer before anything else because `_showTitle()` and `_content()`
    // read `_answer`, not the argument. It runs for each answer that is shown, so every control in
    // the content is new after a load and has to be put on hold again.
    _frame = new AnswerFrame([this] {
        return answerShown(_repo->bookingDetail(_id), [this](const json::object &answer) {
            _answer = answer;
            _showTitle();
            return _scrolledContent();
        });
    });

    QPushButton *close =
        dialogTextButton(commonText(u"dong"_s, u"Đóng"_s), u"bookingDetailClose"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(_frame, 1);
    outer->addLayout(buttons);
    resize(600, 640);
    // There is no answer yet, so this leaves the title and window name without a booking number
    // and makes no badge.
    _showTitle();
    // The first load starts last, since its builder needs the title widgets, `_titleRow` and the
    // runner to exist.
    _frame->reload();
}

// Ending `_life` here, before the members are destroyed, makes the watches held by suspended
// coroutines expire. `_run()` and `_runInLine()` test theirs after waiting and leave without
// touching the dialog.
BookingDetailDialog::~BookingDetailDialog()
{
    _life.end();
}

bool BookingDetailDialog::busy() const
{
    return _actions->busy();
}

// For changes that are a single request. The action is copied into the lambda because the caller's
// object is gone by the time the task resumes. Work that opens a dialog calls the runner directly
// instead, as it does its own reload.
void BookingDetailDialog::_start(Action action)
{
    _actions->run([this, action] { return _run(action); });
}

// A failure goes to the runner: after one that may have been done (a CRM invoice made, a
// status changed) the controls stay held until the booking has loaded again, so "Tạo hoá đơn"
// is not offered on the booking from before.
QCoro::Task<> BookingDetailDialog::_run(Action action)
{
    // The watch is taken before the wait, because the dialog may be closed and destroyed while the
    // request is out. If the action throws, the lines after it are skipped and the exception
    // travels on to the runner.
    auto alive = _life.watch();
    co_await action();
    if (!alive.expired())
        co_await _reloadAfterChange();
}

// Used after a successful change and also by the runner. The flag is set before the load, so
// `changed()` is already true if the load fails or the dialog is closed while it runs. Nothing
// touches the dialog after the wait, so no watch is needed here.
QCoro::Task<> BookingDetailDialog::_reloadAfterChange()
{
    _changed = true;
    co_await _frame->load();
}

// Opens the line's dialog, waits until it closes and reloads only when a request went out and the
// server was changed. `nameField` is the object name of the one field that must not be blank. The
// runner's task lasts as long as the dialog is open, because the add methods wait for this one.
QCoro::Task<> BookingDetailDialog::_runInLine(LineDialog *dialog, QString nameField, Action action)
{
    auto alive = _life.watch();
    // Shared between this coroutine and the dialog's save function, since either may be destroyed
    // first; a plain local captured by reference could be left dangling.
    auto sent = std::make_shared<bool>(false);
    // A blank name closes the line's dialog and sends nothing.
    dialog->setCreates();
    // A plain lambda rather than a coroutine, so its body runs at once and `*sent` is set before
    // the request's task is even created. `action` reads the fields when it is called, so a second
    // try after a refusal sends the text as it then stands.
    dialog->setSave([dialog, nameField, action, sent]() -> QCoro::Task<> {
        if (dialog->text(nameField).trimmed().isEmpty())
            return nothingToSend();
        *sent = true;
        return answerNotNeeded(action());
    });
    const DialogEnd saved = co_await openSavingDialog(dialog);
    // The order matters: if this dialog is gone, nothing of it may be used. A blank name leaves
    // `*sent` false, so the booking is not loaded again and `_changed` keeps its value.
    if (alive.expired() || !saved.changedServer() || !*sent)
        co_return;
    co_await _reloadAfterChange();
}

// Registers a control with the runner, so it is held while a change runs. Whatever starts a change
// must pass through here each time the content is built. The control is returned so the call can
// sit inside `addWidget()`.
QWidget *BookingDetailDialog::_changeControl(QWidget *control)
{
    _actions->hold(control);
    return control;
}

// Rebuilds from `_answer` without asking the server. After a refused status change, say from A to
// B, the drop-down shows A again, because the stored booking still says A.
void BookingDetailDialog::_render()
{
    _showTitle();
    _frame->redraw();
}

// Safe to call before the first load, when an empty object stands in for the booking. The number
// also becomes the window title and the accessible name.
void BookingDetailDialog::_showTitle()
{
    const json::object b = _answer ? asMap(member(*_answer, "booking")) : json::object();
    const QString number = asStr(member(b, "booking_no"));
    _title->setText(number);
    setWindowTitle(number);
    setAccessibleName(number);
    if (_badge) {
        // `deleteLater()` frees the badge only when control is back in the event loop, so it is
        // hidden first; otherwise the old and new status would briefly stand side by side. The
        // pointer is cleared because a new badge is made only if there is a booking.
        _badge->hide();
        _badge->deleteLater();
        _badge = nullptr;
    }
    if (!b.empty()) {
        _badge = new WebBadge(asStr(member(b, "status")), AppColor::info);
        _badge->setObjectName(u"bookingDetailBadge"_s);
        _titleRow->addWidget(_badge);
    }
}

QWidget *BookingDetailDialog::_scrolledContent()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With the content resized to the viewport and no sideways scrolling, long values have to
    // wrap, which is why the rows use `wrappedLabel()`.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_content());
    scroll->setMinimumWidth(560);
    return scroll;
}

// The label column has a fixed width so values line up from row to row. An empty value is shown as
// a dash, which tells the reader that the fact is not set.
QWidget *BookingDetailDialog::_row(const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    QLabel *name = wrappedLabel(label, AppColor::secondary);
    name->setFixedWidth(140);
    line->addWidget(name, 0, Qt::AlignTop);
    line->addWidget(wrappedLabel(value.isEmpty() ? u"—"_s : value), 1);
    return row;
}

// Requires `_answer` to be set, as it is dereferenced without a test; the frame's builder does
// that first. The `text` lambda refers to the local `b`, so it must not be kept in a callback that
// runs later.
QWidget *BookingDetailDialog::_content()
{
    const json::object &a = *_answer;
    const json::object b = asMap(member(a, "booking"));
    const json::object vehicle = asMap(member(a, "vehicle"));
    const auto text = [&b](std::string_view key) { return asStr(member(b, key)); };

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);
    column->addWidget(
        _row(bookingsText(u"col_customer"_s, u"Khách hàng"_s), detailName(a, "customer")));
    column->addWidget(
        _row(bookingsText(u"col_pickup"_s, u"Thời gian đón"_s), text("pickup_datetime")));
    column->addWidget(_row(bookingsText(u"tuyen"_s, u"Lộ trình"_s),
                           detailName(a, "pickup") + u" → "_s + detailName(a, "dropoff")));
    // Trimming covers a missing half: a name without a plate loses its trailing space, and with
    // both missing the text is empty and the row shows its dash.
    column->addWidget(
        _row(bookingsText(u"xe"_s, u"Xe"_s),
             (asStr(member(vehicle, "name")) + u' ' + asStr(member(vehicle, "plate"))).trimmed()));
    column->addWidget(_row(bookingsText(u"tai_xe"_s, u"Tài xế"_s), detailName(a, "driver")));
    column->addWidget(_row(bookingsText(u"col_total"_s, u"Tổng tiền"_s),
                           formatCurrency(member(b, "total"), text("currency"))));
    column->addWidget(
        _row(bookingsText(u"col_payment"_s, u"Thanh toán"_s), text("payment_status")));
    if (!text("notes").isEmpty())
        column->addWidget(_row(commonText(u"ghi_chu"_s, u"Ghi chú"_s), text("notes")));

    _itemsPart(column);
    _passengersPart(column);

    column->addWidget(detailDivider());
    QStringList statuses;
    // The choices come from the server with the booking. If the member is absent or is not an
    // array, the list stays empty and no status drop-down is offered.
    if (const json::value &list = member(a, "statuses"); list.is_array())
        for (const json::value &s : list.get_array())
            statuses << asStr(s);
    if (_canEdit && !statuses.isEmpty()) {
        FormDropdown<QString>::Options options;
        for (const QString &s : std::as_const(statuses))
            options.append({s, s});
        // Choosing an entry sends it at once; there is no separate save. The status text serves as
        // both value and caption.
        auto *status = formDropdown<QString>(
            text("status"), std::move(options),
            [this](std::optional<QString> v) { _setStatus(v.value_or(QString())); });
        status->setObjectName(u"bookingStatus"_s);
        _changeControl(status);
        column->addWidget(formField(commonText(u"trang_thai"_s, u"Trạng thái"_s), status));
    }
    column->addSpacing(8);
    const json::value &invoice = member(b, "crm_invoice_id");
    // Null, zero and anything `asInt()` cannot read count as no invoice. With an id such as 15 the
    // note replaces the button, so a second invoice cannot be asked for from here.
    if (!invoice.is_null() && asInt(invoice).value_or(0) != 0) {
        QLabel *done = wrappedLabel(bookingsText(u"da_co_hoa_don"_s, u"Đã có hoá đơn CRM."_s));
        done->setObjectName(u"bookingInvoiceDone"_s);
        column->addWidget(done);
    } else if (_canEdit) {
        auto *make = new WebButton(
            bookingsText(u"tao_hoa_don"_s, u"Tạo hoá đơn"_s), [this] { _createInvoice(); },
            {.icon = glyphForName(u"receipt").value_or(Glyph::plus), .outlined = true});
        make->setObjectName(u"bookingInvoice"_s);
        make->setAccessibleName(make->label());
        _changeControl(make);
        column->addWidget(make, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    return content;
}

// Builds one section for either charges or passengers; the callers differ only in the texts, names
// and callbacks they put in `part`. Without the edit right the same lines appear with no buttons.
void BookingDetailDialog::_linesPart(QVBoxLayout *column, const LinesPart &part)
{
    column->addWidget(detailDivider());
    auto *head = new QHBoxLayout;
    head->addWidget(wrappedLabel(part.title, {}, true));
    head->addStretch(1);
    if (_canEdit) {
        auto *add = dialogTextButton(commonText(u"them"_s, u"Thêm"_s), part.addName);
        add->setIcon(faIcon(Glyph::plus));
        // Each part's buttons say which part and line they act on ("Thêm: Mục phí").
        add->setAccessibleName(add->text() + u": "_s + part.title);
        connect(add, &QPushButton::clicked, this, part.onAdd);
        head->addWidget(_changeControl(add));
    }
    column->addLayout(head);
    for (const DetailLine &l : part.lines) {
        auto *line = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(wrappedLabel(l.name));
        if (!l.under.isEmpty())
            texts->addWidget(wrappedLabel(l.under, AppColor::secondary));
        line->addLayout(texts, 1);
        if (!l.right.isEmpty())
            line->addWidget(wrappedLabel(l.right));
        if (_canEdit && l.id) {
            // The id and the callback are copied because `part` is a local of the caller and is
            // gone long before the button is clicked.
            const qint64 id = *l.id;
            const auto onDelete = part.onDelete;
            QWidget *remove =
                rowIconButton(Glyph::xmark, AppColor::danger, commonText(u"xoa"_s, u"Xóa"_s),
                              part.deleteName, [onDelete, id] { onDelete(id); });
            remove->setAccessibleName(commonText(u"xoa"_s, u"Xóa"_s) + u": "_s + l.name);
            line->addWidget(_changeControl(remove));
        }
        column->addLayout(line);
    }
}

// The add button calls the runner directly, not `_start()`: `_addItem()` reloads by itself through
// `_runInLine()`, and a second reload would follow otherwise. A line with quantity 2 shows "2 × "
// and the unit price under its name, and the server's total at the right.
void BookingDetailDialog::_itemsPart(QVBoxLayout *column)
{
    LinesPart part{.title = bookingsText(u"muc_phi"_s, u"Mục phí"_s),
                   .addName = u"bookingAddItem"_s,
                   .onAdd = [this] { _actions->run([this] { return _addItem(); }); },
                   .deleteName = u"bookingDeleteItem"_s,
                   .onDelete = [this](qint64 id) { _deleteItem(id); },
                   .lines = {}};
    for (const json::object &item : asList(member(*_answer, "items")))
        part.lines.append(
            {asStr(member(item, "name")),
             asStr(member(item, "quantity")) + u" × "_s + formatMoney(member(item, "unit_price")),
             formatMoney(member(item, "total")), rowId(item)});
    _linesPart(column, part);
}

void BookingDetailDialog::_passengersPart(QVBoxLayout *column)
{
    LinesPart part{.title = bookingsText(u"hanh_khach"_s, u"Hành khách"_s),
                   .addName = u"bookingAddPassenger"_s,
                   .onAdd = [this] { _actions->run([this] { return _addPassenger(); }); },
                   .deleteName = u"bookingDeletePassenger"_s,
                   .onDelete = [this](qint64 id) { _deletePassenger(id); },
                   .lines = {}};
    // Only the facts that are filled in are joined, so a passenger with a phone and a passport but
    // no email gets one separator, not two. The right-hand text stays empty.
    for (const json::object &p : asList(member(*_answer, "passengers"))) {
        QStringList facts;
        for (std::string_view key : {"phone", "email", "passport_no"})
            if (const QString s = asStr(member(p, key)); !s.isEmpty())
                facts << s;
        part.lines.append({asStr(member(p, "name")), facts.join(u" · "_s), {}, rowId(p)});
    }
    _linesPart(column, part);
}

// The request lambda captures the repository and the id by value and not `this`, so it does not
// depend on the dialog while it runs. The other changes below do the same.
void BookingDetailDialog::_setStatus(const QString &status)
{
    _start([repo = _repo, id = _id, status] { return repo->setBookingStatus(id, status); });
}

void BookingDetailDialog::_createInvoice()
{
    _start([repo = _repo, id = _id] { return repo->createBookingInvoice(id); });
}

void BookingDetailDialog::_deleteItem(qint64 id)
{
    _start([repo = _repo, id] { return repo->deleteBookingItem(id); });
}

void BookingDetailDialog::_deletePassenger(qint64 id)
{
    _start([repo = _repo, id] { return repo->deletePassenger(id); });
}

QCoro::Task<> BookingDetailDialog::_addItem()
{
    auto alive = _life.watch();
    auto *d = new LineDialog(u"bookingItemDialog"_s, bookingsText(u"them_muc"_s, u"Thêm mục phí"_s),
                             this);
    d->addRow({{u"itemName"_s, commonText(u"ten"_s, u"Tên"_s), {}}});
    d->addRow({{u"itemQuantity"_s, commonText(u"so_luong"_s, u"Số lượng"_s), u"1"_s, true},
               {u"itemUnitPrice"_s, commonText(u"don_gia"_s, u"Đơn giá"_s), u"0"_s, true}});
    // Built now but run only when the line's dialog saves, while `d` is still open to be read. A
    // quantity that cannot be read goes out as 1 and a price as 0.0, while a blank name never gets
    // this far because `_runInLine()` stops it.
    Action add = [repo = _repo, id = _id, d]() -> QCoro::Task<json::object> {
        json::object body;
        body["name"] = toJsonString(d->text(u"itemName"_s).trimmed());
        body["quantity"] = wholeNumber(d->text(u"itemQuantity"_s)).value_or(1);
        body["unit_price"] = editedMoney(d->text(u"itemUnitPrice"_s), nullptr).value_or(0.0);
        return repo->addBookingItem(id, body);
    };
    co_await _runInLine(d, u"itemName"_s, std::move(add));
}

QCoro::Task<> BookingDetailDialog::_addPassenger()
{
    auto alive = _life.watch();
    auto *d = new LineDialog(u"bookingPassengerDialog"_s,
                             bookingsText(u"them_hanh_khach"_s, u"Thêm hành khách"_s), this);
    d->addRow({{u"passengerName"_s, commonText(u"ten"_s, u"Tên"_s), {}}});
    d->addRow({{u"passengerPhone"_s, commonText(u"dien_thoai"_s, u"Điện thoại"_s), {}}});
    d->addRow({{u"passengerEmail"_s, u"Email"_s, {}}});
    d->addRow({{u"passengerPassport"_s, bookingsText(u"ho_chieu"_s, u"Hộ chiếu"_s), {}}});
    // Only the name is required; the other three are sent even when blank, as trimmed text.
    Action add = [repo = _repo, id = _id, d]() -> QCoro::Task<json::object> {
        json::object body;
        body["name"] = toJsonString(d->text(u"passengerName"_s).trimmed());
        body["phone"] = toJsonString(d->text(u"passengerPhone"_s).trimmed());
        body["email"] = toJsonString(d->text(u"passengerEmail"_s).trimmed());
        body["passport_no"] = toJsonString(d->text(u"passengerPassport"_s).trimmed());
        return repo->addPassenger(id, body);
    };
    co_await _runInLine(d, u"passengerName"_s, std::move(add));
}

} // namespace transport
