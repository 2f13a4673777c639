/*
 * Serves three similar tabs, for priorities, statuses and services, with one set of methods
 * steered by a kind number. The kind selects the permission, the repository calls, the columns and
 * the dialog fields, and it is also the index of the tab and its list. Adding and editing share
 * one dialog, which reloads the list of its kind after a change on the server. Statuses differ
 * most: they carry default and closed marks, and the closed mark can be switched directly in the
 * table.
 */
#include "modules/ticket/ticket_page.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/ticket/ticket_repository.h"
#include "modules/ticket/ticket_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These values double as tab indexes: _list() and the page's constructor use the same 3, 4 and 5
// as plain numbers, so they have to change together.
constexpr int kPriorityKind = 3;
constexpr int kStatusKind = 4;
constexpr int kServiceKind = 5;

QString lookupAddLabel(int kind)
{
    switch (kind) {
    case kPriorityKind:
        return ticketText(u"ticket.add_priority"_s, u"Thêm mức ưu tiên"_s);
    case kStatusKind:
        return ticketText(u"ticket.add_status"_s, u"Thêm trạng thái"_s);
    default:
        return ticketText(u"ticket.add_service"_s, u"Thêm dịch vụ"_s);
    }
}

// The circle of a colour cell, 14 across, a gap of 6, then the stored text unchanged.
QWidget *lookupColorCell(const QString &text)
{
    const QColor color = ticketColor(text);
    QPixmap dot(14, 14);
    dot.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is used; a pixmap should not be
        // copied or handed on while a painter is still active on it.
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(0, 0, 14, 14));
    }
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto *circle = new QLabel;
    circle->setObjectName(u"colorDot"_s);
    circle->setPixmap(dot);
    circle->setProperty("dotColor", color);
    line->addWidget(circle);
    auto *label = new QLabel(text);
    // Without this, QLabel could take stored text that looks like markup for rich text and not
    // show it as written.
    label->setTextFormat(Qt::PlainText);
    line->addWidget(label);
    line->addStretch(1);
    return cell;
}

// Reads the sort order typed by the user: " 7 " gives 7, while an empty field, letters or a number
// too large for 64 bits give 0.
qint64 lookupOrderNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Sends the body to the save call of its kind; whether it creates or updates is carried by the
// body, which has an id only when editing.
QCoro::Task<> lookupSave(TicketRepository *repo, int kind, json::object body)
{
    if (kind == kPriorityKind)
        co_await repo->savePriority(std::move(body));
    else if (kind == kStatusKind)
        co_await repo->saveStatus(std::move(body));
    else
        co_await repo->saveService(std::move(body));
}

} // namespace

// Each kind has its own manage permission. The same answer decides on the add button, the row
// buttons and the closed switch, so the three stay in step.
bool TicketPage::_canKind(int kind) const
{
    switch (kind) {
    case kPriorityKind:
        return _ctx.can(u"ticket.priorities.manage"_s);
    case kStatusKind:
        return _ctx.can(u"ticket.statuses.manage"_s);
    default:
        return _ctx.can(u"ticket.services.manage"_s);
    }
}

QCoro::Task<TicketPage::Rows> TicketPage::_lookupRows(int kind)
{
    switch (kind) {
    case kPriorityKind:
        return _repo->priorities();
    case kStatusKind:
        return _repo->statuses();
    default:
        return _repo->services();
    }
}

// Without the permission add stays null, and _listTab then places the list alone.
QWidget *TicketPage::_lookupTab(int kind)
{
    QWidget *add = nullptr;
    if (_canKind(kind))
        add = ticketAddRow(lookupAddLabel(kind), u"addLookup"_s, [this, kind] {
            runDetached(_lookupDialog(kind, std::nullopt), {}, &_life);
        });
    return _listTab(add, _list(kind));
}

// Builds the columns and the cells from the same kind tests, and the two must stay in the same
// order. A status row has five cells (name, colour, default, closed, actions), a priority four
// (name, colour, state, actions) and a service three, as it has no colour.
QWidget *TicketPage::_lookupTable(int kind, const Rows &lookups)
{
    const bool can = _canKind(kind);
    const bool colored = kind != kServiceKind;
    QList<WebCol> cols{{ticketText(u"common.ten"_s, u"Tên"_s), 2}};
    if (colored)
        cols.append({ticketText(u"reminder.col_color"_s, u"Màu"_s), 1});
    if (kind == kStatusKind) {
        cols.append({ticketText(u"ticket.col_default"_s, u"Mặc định"_s), 1});
        cols.append({ticketText(u"ticket.col_closed"_s, u"Đã đóng"_s), 1});
    } else {
        cols.append({ticketText(u"ticket.col_status"_s, u"Trạng thái"_s), 1});
    }
    cols.append({ticketText(u"common.thao_tac"_s, u"Thao tác"_s), 1});

    QList<WebRow> rows;
    for (const json::object &r : lookups) {
        // A row without a usable id is still shown, but its switch and buttons are disabled, since
        // no request could name it.
        const bool usable = rowId(r).has_value();
        WebRow row;
        row << WebCell(asStr(member(r, "name")));
        if (colored)
            row << WebCell::widget(lookupColorCell(asStr(member(r, "color"))));
        if (kind == kStatusKind) {
            const bool isDefault = asFlag(member(r, "is_default"));
            if (isDefault) {
                row << WebCell::icon(Glyph::check, AppColor::text,
                                     ticketText(u"ticket.col_default"_s, u"Mặc định"_s));
            } else {
                row << WebCell();
            }
            const bool closed = asFlag(member(r, "is_closed"));
            auto *toggle = new QCheckBox;
            toggle->setObjectName(u"closedSwitch"_s);
            toggle->setChecked(closed);
            toggle->setAccessibleName(ticketText(u"ticket.col_closed"_s, u"Đã đóng"_s) + u": "_s +
                                      asStr(member(r, "name")));
            toggle->setEnabled(can && usable);
            _actions->hold(toggle);
            // The switch shows the stored mark; the server flips it and the reload shows it.
            connect(toggle, &QCheckBox::clicked, this, [this, toggle, closed, r](bool) {
                // By the time clicked arrives the box has already flipped itself, so the stored
                // mark is put back. setChecked does not emit clicked, so this handler is not
                // entered again.
                toggle->setChecked(closed);
                _actions->run([this, r] { return _toggleClosed(r); });
            });
            row << WebCell::widget(toggle);
        } else {
            // A row that lacks the field counts as active, and the dialog below uses the same
            // fallback.
            const bool active = asFlag(member(r, "is_active"), true);
            row << WebCell::badge(ticketActiveText(active), ticketActiveColor(active));
        }
        QWidget *buttons = ticketRowActions(
            can && usable, u"editLookup"_s,
            [this, kind, r] { runDetached(_lookupDialog(kind, r), {}, &_life); }, u"deleteLookup"_s,
            [this, kind, r] { runDetached(_deleteLookup(kind, r), {}, &_life); });
        row << WebCell::widget(buttons);
        rows << row;
    }
    auto *table = new WebTable(cols, std::move(rows));
    table->setObjectName(u"lookupTable"_s);
    return table;
}

// Opens the dialog for a new entry when row is empty and for editing otherwise. An empty object
// stands in for the missing row, so that the same reads give blank fields.
QCoro::Task<> TicketPage::_lookupDialog(int kind, std::optional<Object> row)
{
    auto alive = _life.watch();
    const Object r = row.value_or(Object{});
    const QString storedColor = asStr(member(r, "color"));
    // A stored colour wins. Without one, a status starts with #22c55e and the other kinds with
    // #64748b, whether the entry is new or being edited.
    const QString startColor = !storedColor.isEmpty() ? storedColor
                               : kind == kStatusKind  ? u"#22c55e"_s
                                                      : u"#64748b"_s;
    auto *dialog = new SaveDialog(
        row ? ticketText(u"common.sua"_s, u"Sửa"_s) : lookupAddLabel(kind), 400, window());
    dialog->setObjectName(u"lookupDialog"_s);
    auto *name = new QLineEdit(asStr(member(r, "name")));
    name->setObjectName(u"lookupName"_s);
    auto *color = new QLineEdit(startColor);
    color->setObjectName(u"lookupColor"_s);
    auto *order = new QLineEdit(asStr(member(r, "sort_order")));
    order->setObjectName(u"lookupOrder"_s);
    order->setInputMethodHints(Qt::ImhDigitsOnly);
    auto *isDefault = new QCheckBox(ticketText(u"ticket.col_default"_s, u"Mặc định"_s));
    isDefault->setObjectName(u"lookupDefault"_s);
    isDefault->setChecked(asFlag(member(r, "is_default")));
    auto *isClosed = new QCheckBox(ticketText(u"ticket.col_closed"_s, u"Đã đóng"_s));
    isClosed->setObjectName(u"lookupClosed"_s);
    isClosed->setChecked(asFlag(member(r, "is_closed")));
    auto *active = new QCheckBox(ticketText(u"reminder.status_on"_s, u"Đang bật"_s));
    active->setObjectName(u"lookupActive"_s);
    active->setChecked(asFlag(member(r, "is_active"), true));

    QVBoxLayout *body = dialog->body();
    body->addWidget(formField(ticketText(u"common.ten"_s, u"Tên"_s), name, {.required = true}));
    if (kind != kServiceKind) {
        body->addWidget(formField(ticketText(u"reminder.col_color"_s, u"Màu"_s), color));
        body->addWidget(formField(ticketText(u"common.thu_tu"_s, u"Thứ tự"_s), order));
    }
    if (kind == kStatusKind) {
        body->addWidget(isDefault);
        body->addWidget(isClosed);
    } else {
        body->addWidget(active);
    }
    // Unused fields of the kind stay unparented widgets of the dialog's lifetime.
    for (QWidget *w : QList<QWidget *>{color, order, isDefault, isClosed, active})
        if (!w->parentWidget()) {
            // Being placed in the body has already given the used fields a parent, so this loop
            // has to come after the layout. The save step holds pointers to all five fields, and
            // the dialog now deletes the leftover ones too. Hiding keeps them from appearing on
            // top of the form.
            w->setParent(dialog);
            w->hide();
        }

    const bool editing = row.has_value();
    const qint64 id = asInt(member(r, "id")).value_or(0);
    dialog->setCreates(!editing);
    // Captures the repository and the fields but not the page, and reads the fields anew on each
    // save. Only keys that belong to the kind are sent: a service gets name and is_active, plus id
    // when editing.
    dialog->setSave(
        [repo = _repo, kind, editing, id, name, color, order, isDefault, isClosed, active] {
            json::object b;
            if (editing)
                b["id"] = id;
            b["name"] = toJson(name->text().trimmed());
            if (kind != kServiceKind) {
                b["color"] = toJson(color->text().trimmed());
                b["sort_order"] = lookupOrderNumber(order->text());
            }
            if (kind == kStatusKind) {
                b["is_default"] = isDefault->isChecked() ? 1 : 0;
                b["is_closed"] = isClosed->isChecked() ? 1 : 0;
            } else {
                b["is_active"] = active->isChecked() ? 1 : 0;
            }
            return lookupSave(repo, kind, std::move(b));
        },
        _refusedNotice());
    // Nothing is reloaded when the server was left unchanged, or when the page closed while the
    // dialog was open.
    if (!(co_await openSaveDialog(dialog)).changedServer() || alive.expired())
        co_return;
    // For priorities and services this load also renews the rows the ticket form takes its choices
    // from, through the list's loaded callback.
    co_await _list(kind)->load();
}

// Picks the repository call by kind and leaves the question and the removal to _deleteRow. Its yes
// or no result is dropped, since nothing here depends on it.
QCoro::Task<> TicketPage::_deleteLookup(int kind, Object row)
{
    std::function<QCoro::Task<>(qint64)> remove = [repo = _repo, kind](qint64 id) {
        if (kind == kPriorityKind)
            return repo->deletePriority(id);
        if (kind == kStatusKind)
            return repo->deleteStatus(id);
        return repo->deleteService(id);
    };
    return withoutAnswer(
        _deleteRow(kind, ticketDeleteQuestion(row), rowId(row), std::move(remove)));
}

// One switch at a time (the runner holds them all): the write, then the reload that shows the
// server's mark.
QCoro::Task<> TicketPage::_toggleClosed(Object status)
{
    // The id is read before the first wait, and a status without one ends here with no request
    // sent.
    const std::optional<qint64> id = rowId(status);
    if (!id)
        co_return;
    auto alive = _life.watch();
    co_await _repo->toggleStatusClosed(*id);
    if (!alive.expired())
        co_await _statuses->load();
}
