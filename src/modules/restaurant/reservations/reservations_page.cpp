/*
 * Shows one outlet's reservations as a table and sends every change to them. A load asks the
 * repository for the board of `_outletId`; its answer is kept in `_board`, settles `_outletId` and
 * rebuilds the header, while `_table` turns its rows into cells and buttons. Both dialogs and the
 * pre-order badges read `_board`, so a load must have answered before they are used. Writes from
 * buttons, questions and dialogs all pass through the single `_actions` runner and
 * `afterRestaurantWrite`, which is handed the list's load so that the table follows the change.
 */
#include "modules/restaurant/reservations/reservations_page.h"

#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/question_dialog.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/setup/setup_form_dialog.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Fills the time field when a reservation carries no time, as a new one does.
const QString kResvDefaultTime = u"19:00"_s;

// Puts the page's key prefix before a short key: "title" is looked up as "admin.app.resv.title",
// with the Vietnamese text passed along as the fallback.
QString resvText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.resv."_s + key, fallback);
}

// At most the first five characters ("19:30:00" shows "19:30"; "9:30" stays whole).
QString resvShortTime(const QString &time)
{
    return time.size() >= 5 ? time.left(5) : time;
}

// Tells whether a reservation can still be acted on. Every other status, an unknown one included,
// counts as closed and gets no buttons from `_actionsCell`.
bool resvOpen(const QString &status)
{
    return status == u"requested" || status == u"confirmed";
}

// Each pair is the code sent as `customer_type` and the label shown for it. The codes must stay as
// they are when a label changes.
FormDropdown<QString>::Options resvCustomerTypes()
{
    return {{u"walk_in"_s, resvText(u"khach_vang_lai"_s, u"Khách vãng lai"_s)},
            {u"hotel_guest"_s, resvText(u"khach_ks"_s, u"Khách khách sạn"_s)},
            {u"corporate"_s, resvText(u"khach_doanh"_s, u"Doanh nghiệp"_s)}};
}

// Turns the board's tables into dropdown choices, in the board's order. Both dialogs use it, so
// they offer the same tables.
FormDropdown<qint64>::Options resvTables(const json::object &board)
{
    FormDropdown<qint64>::Options options;
    for (const json::object &table : asList(member(board, "tables")))
        options.append({asInt(member(table, "id")).value_or(0), asStr(member(table, "name"))});
    return options;
}

// The reservation's table when it names one (1 or more).
std::optional<qint64> resvTableId(const json::object &reservation)
{
    const std::optional<qint64> id = asInt(member(reservation, "table_id"));
    return id && *id >= 1 ? id : std::nullopt;
}

// Makes a named text field with its starting text. The visible label is a separate widget, so its
// text is also set as the accessible name here.
QLineEdit *resvLine(const QString &name, const QString &text, const QString &label,
                    const QString &hint = {})
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    return edit;
}

} // namespace

// The runner's reload callback reads `_list` only when it is called, which is why it can be built
// here although the list frame is created later in the body.
ReservationsPage::ReservationsPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
                                   QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _actions(new ActionRunner(
          this, [this] { return _list->load(); },
          [this](const QString &message) { plainNotice(this, message); }))
{
    setObjectName(u"reservationsPage"_s);
    QVBoxLayout *column = listPageColumn(this, QMargins(16, 16, 16, 16), 12);
    // The slot is added to the column before the list, which keeps the header on top however often
    // its content is replaced.
    _headerSlot = setupSlot(column);
    _list = new ListFrame(
        [this](qint64) {
            // The page number is ignored, since the board is asked for by outlet alone.
            // `_outletId` is read at each call, so a reload picks up the outlet chosen last.
            return setupBoardRows(_repo->reservationBoard(_outletId), "reservations", false);
        },
        [this](const ListPage &shown) { return _table(shown); },
        {.card = WebCardOptions{.accent = AppColor::border, .padding = {}}});
    _list->card()->setObjectName(u"reservationsCard"_s);
    // Must be set before `_load` below, so that the first answer also fills `_board` and the
    // header.
    _list->setOnLoaded([this](const ListPage &shown) {
        _board = shown.answer;
        // The answer decides which outlet is current. The page starts with 0; if the board answers
        // with `currentOutlet` 3, later loads and new reservations use 3. An answer without a
        // readable number puts it back to 0.
        _outletId = asInt(member(*_board, "currentOutlet")).value_or(0);
        _showHeader();
    });
    column->addWidget(_list);
    column->addStretch(1);
    // Nothing has loaded yet, so this draws the title alone; the outlet choice and the add button
    // come with the first answer.
    _showHeader();
    _load();
}

ReservationsPage::~ReservationsPage()
{
    // Ends the watches handed out by `_life`, so a coroutine still waiting on a dialog or an
    // answer can tell that the page is gone before it touches it.
    _life.end();
}

bool ReservationsPage::_canManage() const
{
    return _ctx.can(u"restaurant.reservations.manage"_s);
}

// Gives the text of the status badge, kept apart from the code, which is what the rest of the page
// compares.
QString ReservationsPage::_statusLabel(const QString &status)
{
    if (status == u"requested")
        return resvText(u"st_requested"_s, u"Chờ xác nhận"_s);
    if (status == u"confirmed")
        return resvText(u"st_confirmed"_s, u"Đã xác nhận"_s);
    if (status == u"seated")
        return resvText(u"st_seated"_s, u"Đã xếp bàn"_s);
    if (status == u"completed")
        return resvText(u"st_completed"_s, u"Hoàn tất"_s);
    if (status == u"no_show")
        return resvText(u"st_no_show"_s, u"Không đến"_s);
    if (status == u"cancelled")
        return resvText(u"st_cancelled"_s, u"Đã hủy"_s);
    // A status not listed above is shown as its raw code, so the badge still says something.
    return status;
}

QColor ReservationsPage::_statusColor(const QString &status)
{
    if (status == u"confirmed")
        return AppColor::info;
    if (status == u"seated")
        return AppColor::primary;
    if (status == u"completed")
        return AppColor::success;
    if (status == u"no_show")
        return AppColor::danger;
    // Covers "requested" and "cancelled" as well as unknown codes.
    return AppColor::secondary;
}

void ReservationsPage::_load()
{
    // Only the answer for the outlet chosen last is shown.
    _list->reload();
}

bool ReservationsPage::isBusy() const
{
    return _actions->busy();
}

// Wraps a plain write as a form's end, so buttons without a dialog share the path of `_runForm`,
// notice and reload included.
void ReservationsPage::_run(RestaurantWrite write)
{
    // The controls are disabled while an action runs, so nothing is dropped unseen.
    _runForm([write] { return writeEnd(write()); });
}

// `form` is called inside the action and not before it, so a dialog opens only once the runner has
// started. The action then covers the open dialog, its write and the reload.
void ReservationsPage::_runForm(std::function<QCoro::Task<SetupFormEnd>()> form)
{
    _actions->run([this, form] {
        return afterRestaurantWrite(this, _life.watch(), form(), [this] { return _list->load(); },
                                    {.showResult = true});
    });
}

// Builds the whole header anew, once without a board and again after each load. The add button is
// therefore a new widget each time and has to be given to `_actions->hold` again.
void ReservationsPage::_showHeader()
{
    // The header's add button is one of the controls held while a write runs.
    QList<QWidget *> actions;
    if (_board) {
        QComboBox *outlets =
            outletDropdown(asList(member(*_board, "outlets")), _outletId, [this](qint64 id) {
                // The id must be stored before the load, because the list's loader reads
                // `_outletId` to know what to ask for.
                _outletId = id;
                _load();
            });
        outlets->setFixedWidth(200);
        actions.append(outlets);
        if (_canManage()) {
            // Passing no reservation makes `_form` open empty, for a new entry.
            auto *add = new WebButton(resvText(u"them"_s, u"Thêm đặt bàn"_s),
                                      [this] { _form(std::nullopt); }, {.icon = Glyph::plus});
            add->setObjectName(u"addReservationButton"_s);
            add->setAccessibleName(add->label());
            _actions->hold(add);
            actions.append(add);
        }
    }
    setupReplaceIn(_headerSlot, new PageHeader(resvText(u"title"_s, u"Đặt bàn"_s), actions));
}

QWidget *ReservationsPage::_table(const ListPage &shown)
{
    // Worked out once, so all rows of a table are judged against the same day. The text has the
    // form that `_actionsCell` compares with `reservation_date`.
    const QString today = localToday().toString(u"yyyy-MM-dd"_s);
    QList<WebRow> rows;
    for (const json::object &r : shown.rows) {
        const QString status = asStr(member(r, "status"));
        // The five cells follow the order of the five columns below; a change to one needs the
        // same change in the other. In the first cell a time of "19:30:00" appears after the day
        // as "19:30".
        rows.append({asStr(member(r, "reservation_date")) + u' ' +
                         resvShortTime(asStr(member(r, "reservation_time"))),
                     WebCell::widget(_guestCell(r)), asStr(member(r, "party_size")),
                     WebCell::badge(_statusLabel(status), _statusColor(status)),
                     WebCell::widget(_actionsCell(r, today))});
    }
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    auto *table = new WebTable({{resvText(u"col_time"_s, u"Ngày giờ"_s), 1},
                                {resvText(u"col_guest"_s, u"Khách"_s), 2},
                                {resvText(u"col_party"_s, u"Số khách"_s), 1, right},
                                {resvText(u"col_status"_s, u"Trạng thái"_s), 1},
                                {resvText(u"col_actions"_s, u"Thao tác"_s), 2}},
                               std::move(rows),
                               {.emptyText = resvText(u"empty"_s, u"Chưa có đặt bàn nào."_s)});
    table->setObjectName(u"reservationsTable"_s);
    return table;
}

// Stacks the name, the phone if there is one, and a badge for dishes chosen ahead. It reads
// `_board` without a check, so the board has to be stored before rows are built.
QWidget *ReservationsPage::_guestCell(const json::object &r) const
{
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    const QString name = asStr(member(r, "guest_name"));
    QLabel *nameLabel = kitLabel(name.isEmpty() ? u"—"_s : name);
    nameLabel->setObjectName(u"guestName"_s);
    nameLabel->setWordWrap(true);
    column->addWidget(nameLabel);
    const QString phone = asStr(member(r, "guest_phone"));
    if (!phone.isEmpty()) {
        QLabel *phoneLabel = kitLabel(phone, 12, AppColor::secondary);
        phoneLabel->setObjectName(u"guestPhone"_s);
        column->addWidget(phoneLabel);
    }
    const QString id = QString::number(asInt(member(r, "id")).value_or(0));
    // The counts are keyed by the reservation's id as text: id 42 is looked up as "42". A missing
    // count or 0 gives no badge.
    const std::optional<qint64> dishes =
        asInt(member(member(*_board, "preorderCounts"), id.toStdString()));
    if (dishes && *dishes > 0) {
        auto *badge = new WebBadge(QString::number(*dishes) + u' ' +
                                       resvText(u"mon_chon_truoc"_s, u"món chọn trước"_s),
                                   AppColor::info);
        badge->setObjectName(u"preorderBadge"_s);
        column->addWidget(badge, 0, Qt::AlignLeft);
    }
    return cell;
}

// Chooses what a row offers from the user's right, the status and the day. A "requested" row for
// today gets all six buttons; a "confirmed" one for another day gets four: edit, no-show, cancel
// and delete. A seated row shows its order number instead, and other closed rows stay empty. An
// empty widget is returned in those cases, never null.
QWidget *ReservationsPage::_actionsCell(const json::object &r, const QString &today)
{
    auto *cell = new QWidget;
    // A reservation without a usable id offers no action.
    const std::optional<qint64> usable = rowId(r);
    // This comes before the status is looked at, so without the manage right a seated row does not
    // show its order number either.
    if (!_canManage() || !usable)
        return cell;
    const QString status = asStr(member(r, "status"));
    const qint64 id = *usable;
    if (status == u"seated") {
        const std::optional<qint64> order = asInt(member(r, "order_id"));
        if (order && *order > 0) {
            // The layout is made only inside this branch, because a widget holds one layout and
            // open rows install a `FlowLayout` on the same cell.
            auto *row = new QHBoxLayout(cell);
            row->setContentsMargins(0, 0, 0, 0);
            QLabel *text = kitLabel(u'#' + asStr(member(r, "order_id")), 14, AppColor::secondary);
            text->setObjectName(u"orderNumber"_s);
            row->addWidget(text);
            row->addStretch(1);
        }
        return cell;
    }
    if (!resvOpen(status))
        return cell;
    auto *flow = new FlowLayout(6, 6, cell);
    flow->setContentsMargins(0, 4, 0, 4);
    // Every button goes through here, so none can be added without being held while a write runs.
    const auto add = [this, flow](WebButton *button, const QString &name) {
        button->setObjectName(name);
        button->setAccessibleName(button->label());
        _actions->hold(button);
        flow->addWidget(button);
    };
    // A local copy lets the write callbacks capture the repository and the id without capturing
    // the page.
    RestaurantRepository *repo = _repo;
    // Confirming is sent at once, while no-show, cancel and delete ask first.
    if (status == u"requested") {
        add(new WebButton(resvText(u"xac_nhan"_s, u"Xác nhận"_s),
                          [this, repo, id] {
                              _run([repo, id] {
                                  return repo->setReservationStatus(id, u"confirmed"_s);
                              });
                          },
                          {.color = AppColor::info}),
            u"resvConfirm"_s);
    }
    // Only a reservation for today can be seated, and it need not be confirmed before. The button
    // keeps its own copy of the reservation, so it does not depend on the loaded rows staying in
    // memory.
    if (asStr(member(r, "reservation_date")) == today) {
        add(new WebButton(resvText(u"xep_ban"_s, u"Xếp bàn"_s), [this, r] { _seat(r); },
                          {.color = AppColor::primary, .outlined = true}),
            u"resvSeat"_s);
    }
    add(new WebButton(t(u"admin.app.common.sua"_s, u"Sửa"_s), [this, r] { _form(r); },
                      {.icon = Glyph::pen, .color = AppColor::secondary, .outlined = true}),
        u"resvEdit"_s);
    add(new WebButton(resvText(u"khong_den"_s, u"Không đến"_s),
                      [this, repo, id] {
                          _ask(resvText(u"cf_no_show"_s, u"Đánh dấu khách không đến?"_s),
                               [repo, id] { return repo->setReservationStatus(id, u"no_show"_s); });
                      },
                      {.color = AppColor::danger, .outlined = true}),
        u"resvNoShow"_s);
    add(new WebButton(resvText(u"huy_dat"_s, u"Hủy đặt"_s),
                      [this, repo, id] {
                          _ask(resvText(u"cf_huy"_s, u"Hủy đặt bàn này?"_s), [repo, id] {
                              return repo->setReservationStatus(id, u"cancelled"_s);
                          });
                      },
                      {.color = AppColor::danger, .outlined = true}),
        u"resvCancel"_s);
    // Deleting has its own repository call, whereas cancelling only sends a new status. It is
    // offered for open reservations only: once a row is cancelled, its cell is empty.
    add(new WebButton(t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                      [this, repo, id] {
                          _ask(resvText(u"cf_xoa"_s, u"Xóa đặt bàn này?"_s),
                               [repo, id] { return repo->deleteReservation(id); });
                      },
                      {.icon = Glyph::trash, .color = AppColor::danger, .outlined = true}),
        u"resvDelete"_s);
    return cell;
}

// The message is taken by value because the coroutine is suspended while the question is open, and
// a reference could outlive the caller's text.
QCoro::Task<bool> ReservationsPage::_confirm(QString message)
{
    const QString yes = t(u"admin.app.common.dong_y"_s, u"Đồng ý"_s);
    const QString no = t(u"admin.app.common.huy"_s, u"Hủy"_s);
    const QString title;
    const bool answer = co_await askYesNo(this, title, message, yes, no);
    co_return answer;
}

// The question itself runs inside the action, so the message and the write are copied into it and
// stay valid after this call returns.
void ReservationsPage::_ask(QString message, RestaurantWrite write)
{
    _actions->run([this, message, write] { return _confirmThen(message, write); });
}

QCoro::Task<> ReservationsPage::_confirmThen(QString message, RestaurantWrite write)
{
    // Taken before the wait, since `_life` belongs to the page and may be gone afterwards. On a
    // no, or when the page closed meanwhile, the coroutine ends without calling `write`.
    const std::weak_ptr<void> alive = _life.watch();
    const bool yes = co_await _confirm(message);
    if (!yes || alive.expired())
        co_return;
    co_await afterRestaurantWrite(this, alive, writeEnd(write()), [this] { return _list->load(); },
                                  {.showResult = true});
}

// The dialogs send their write themselves; the page stays busy until the board loaded again.
void ReservationsPage::_seat(json::object reservation)
{
    // The choice of tables comes from the board, so no dialog opens until one has loaded.
    if (!_board)
        return;
    _runForm([this, reservation] { return _seatDialog(reservation); });
}

QCoro::Task<SetupFormEnd> ReservationsPage::_seatDialog(json::object reservation)
{
    const qint64 id = asInt(member(reservation, "id")).value_or(0);
    // Shared by the dropdown's callback and the save callback, both of which outlive this
    // function's locals. A reservation with table 7 starts on 7; after picking 9, saving sends 9.
    auto chosen = std::make_shared<std::optional<qint64>>(resvTableId(reservation));
    const QString title = resvText(u"xep_ban"_s, u"Xếp bàn"_s);
    const QString yes = t(u"admin.app.common.dong_y"_s, u"Đồng ý"_s);
    auto *dialog = new SetupFormDialog(u"seatDialog"_s, title, this, 360, yes);
    dialog->setCreates();
    auto *tables = formDropdown<qint64>(*chosen, resvTables(*_board),
                                        [chosen](std::optional<qint64> v) { *chosen = v; });
    tables->setObjectName(u"seatTable"_s);
    const QString tableLabel = resvText(u"ban"_s, u"Bàn"_s);
    tables->setAccessibleName(tableLabel);
    dialog->addField(formField(tableLabel, tables, {.required = true}));
    RestaurantRepository *repo = _repo;
    dialog->setSave([repo, id, chosen] { return repo->seatReservation(id, *chosen); });
    return endOfSetupForm(dialog);
}

void ReservationsPage::_form(std::optional<json::object> reservation)
{
    if (!_board)
        return;
    _runForm([this, reservation] { return _formDialog(reservation); });
}

// Serves both adding and editing. Without a reservation `r` is an empty object, so the same reads
// fall through to the defaults: today, 19:00, two guests and "walk_in". When editing, a stored
// "19:30:00" is put in the field as "19:30".
QCoro::Task<SetupFormEnd> ReservationsPage::_formDialog(std::optional<json::object> reservation)
{
    const QString today = localToday().toString(u"yyyy-MM-dd"_s);
    const json::object r = reservation.value_or(json::object());
    const bool editing = reservation.has_value();
    QString date = asStr(member(r, "reservation_date"));
    if (date.isEmpty())
        date = today;
    QString time = resvShortTime(asStr(member(r, "reservation_time")));
    if (time.isEmpty())
        time = kResvDefaultTime;
    const std::optional<qint64> party = asInt(member(r, "party_size"));
    const QString partyText = editing && party ? QString::number(*party) : u"2"_s;
    QString type = asStr(member(r, "customer_type"));
    if (type.isEmpty())
        type = u"walk_in"_s;
    auto customerType = std::make_shared<QString>(type);
    auto table = std::make_shared<std::optional<qint64>>(resvTableId(r));
    // Stays empty for a new reservation; `saveReservation` gets it beside the body, which itself
    // carries no id.
    const std::optional<qint64> id = editing ? asInt(member(r, "id")) : std::optional<qint64>();

    const QString title =
        editing ? resvText(u"sua"_s, u"Sửa đặt bàn"_s) : resvText(u"them"_s, u"Thêm đặt bàn"_s);
    auto *dialog = new SetupFormDialog(u"reservationForm"_s, title, this, 520);
    dialog->setCreates(!editing);
    const QString dateLabel = resvText(u"ngay"_s, u"Ngày"_s);
    const QString timeLabel = resvText(u"gio"_s, u"Giờ"_s);
    QLineEdit *dateEdit = resvLine(u"resvDate"_s, date, dateLabel, u"YYYY-MM-DD"_s);
    QLineEdit *timeEdit = resvLine(u"resvTime"_s, time, timeLabel, u"HH:mm"_s);
    dialog->addField(formRow({formField(dateLabel, dateEdit, {.required = true}),
                              formField(timeLabel, timeEdit, {.required = true})}));
    const QString partyLabel = resvText(u"so_khach"_s, u"Số khách"_s);
    QLineEdit *partyEdit = resvLine(u"resvParty"_s, partyText, partyLabel);
    partyEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    const QString typeLabel = resvText(u"loai_khach"_s, u"Loại khách"_s);
    // An empty choice is ignored, so the last type stays and the body always has a
    // `customer_type`.
    auto *typeBox = formDropdown<QString>(*customerType, resvCustomerTypes(),
                                          [customerType](std::optional<QString> v) {
                                              if (v)
                                                  *customerType = *v;
                                          });
    typeBox->setObjectName(u"resvType"_s);
    typeBox->setAccessibleName(typeLabel);
    dialog->addField(formRow(
        {formField(partyLabel, partyEdit, {.required = true}), formField(typeLabel, typeBox)}));
    const QString tableLabel = resvText(u"ban"_s, u"Bàn"_s);
    // The table is optional here, unlike in the seat dialog: the empty entry sets the shared value
    // to none.
    auto *tableBox = formDropdown<qint64>(
        *table, resvTables(*_board), [table](std::optional<qint64> v) { *table = v; },
        {.emptyLabel = resvText(u"chua_chon_ban"_s, u"— Chưa chọn bàn —"_s)});
    tableBox->setObjectName(u"resvTable"_s);
    tableBox->setAccessibleName(tableLabel);
    dialog->addField(formField(tableLabel, tableBox));
    const QString nameLabel = resvText(u"ten_khach"_s, u"Tên khách"_s);
    QLineEdit *nameEdit = resvLine(u"resvGuestName"_s, asStr(member(r, "guest_name")), nameLabel);
    dialog->addField(formField(nameLabel, nameEdit));
    const QString phoneLabel = resvText(u"sdt"_s, u"Số điện thoại"_s);
    QLineEdit *phoneEdit = resvLine(u"resvPhone"_s, asStr(member(r, "guest_phone")), phoneLabel);
    dialog->addField(formField(phoneLabel, phoneEdit));
    const QString requestLabel = resvText(u"yeu_cau"_s, u"Yêu cầu đặc biệt"_s);
    QLineEdit *requestEdit =
        resvLine(u"resvRequest"_s, asStr(member(r, "special_request")), requestLabel);
    dialog->addField(formField(requestLabel, requestEdit));

    RestaurantRepository *repo = _repo;
    // Copied when the form opens, so the reservation is saved to the outlet whose tables the form
    // lists, even if `_outletId` changes before the save.
    const qint64 outletId = _outletId;
    // The fields are read when the save runs, so each attempt sends what is typed at that moment.
    // The captured field pointers belong to the dialog's widgets, so this callback must not be
    // called after the dialog is deleted.
    dialog->setSave([repo, id, outletId, dateEdit, timeEdit, partyEdit, customerType, table,
                     nameEdit, phoneEdit, requestEdit] {
        json::object body;
        body["outlet_id"] = outletId;
        body["reservation_date"] = toJson(dateEdit->text().trimmed());
        body["reservation_time"] = toJson(timeEdit->text().trimmed());
        body["party_size"] = setupWholeNumber(partyEdit->text(), 1);
        body["customer_type"] = toJson(*customerType);
        // With no table chosen the key is left out of the body, not sent as 0 or null.
        if (*table)
            body["table_id"] = **table;
        body["guest_name"] = toJson(nameEdit->text().trimmed());
        body["guest_phone"] = toJson(phoneEdit->text().trimmed());
        body["special_request"] = toJson(requestEdit->text().trimmed());
        return repo->saveReservation(std::move(body), id);
    });
    return endOfSetupForm(dialog);
}
