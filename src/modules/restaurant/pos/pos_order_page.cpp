/*
 * Shows one restaurant order and lets staff change it. The frame fetches the detail, stores it in
 * _detail, clears the ticks and has _shown rebuild the cards from it, so the builders must run
 * after _detail is set. Buttons go through _write for a plain request or _ask for one that a
 * dialog sends. Both run under _actions and pass the frame's load to afterRestaurantWrite, so
 * changes reach the screen through a fresh answer instead of by patching widgets. Rights from _ctx
 * and the order's status decide which controls are built.
 */
#include "modules/restaurant/pos/pos_order_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/desktop/navigation.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/form_header.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/pos/pos_dialogs.h"
#include "modules/restaurant/restaurant_repository.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QColor kPosBlue(0x00, 0xA0, 0xFD);
const QColor kPosOrange(0xFF, 0x91, 0x4D);

QString orderText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.pos."_s + key, fallback);
}

// One known kitchen status with its translation key, fallback text and badge colour. The strings
// are pointers to literals and are translated at lookup in kitchenBadge, not when the table is
// built.
struct PosKitchenStatus {
    const char16_t *status;
    const char16_t *key;
    const char16_t *fallback;
    QColor color;
};

const PosKitchenStatus kPosKitchenStatuses[] = {
    {u"new", u"admin.app.pos_order.cho_xac_nhan", u"Chờ xác nhận", QColor(0xFF, 0x91, 0x4D)},
    {u"confirmed", u"admin.app.pos_order.da_xac_nhan", u"Đã xác nhận", QColor(0x00, 0xA0, 0xFD)},
    {u"preparing", u"admin.app.pos_order.dang_lam", u"Đang làm", AppColor::brand},
    {u"served", u"admin.app.pos_order.da_len", u"Đã lên", AppColor::success},
};

// Looks the status up in the table above. A status the table does not list is shown as its raw
// text in the secondary colour, so a new one from the server still appears, just untranslated.
std::pair<QString, QColor> kitchenBadge(const QString &status)
{
    for (const PosKitchenStatus &s : kPosKitchenStatuses)
        if (status == QStringView(s.status))
            return {t(QString::fromUtf16(s.key), QString::fromUtf16(s.fallback)), s.color};
    return {status, AppColor::secondary};
}

bool itemVoided(const json::object &item)
{
    return readsAsOne(member(item, "is_voided"));
}

// A bill_id that is 0 or does not read as a number counts as not billed. Together with itemVoided
// this decides whether an item still offers its tick box and its action buttons.
bool itemBilled(const json::object &item)
{
    return asInt(member(item, "bill_id")).value_or(0) != 0;
}

QLabel *itemLine(const QString &text, const QColor &color, const QString &name)
{
    QLabel *line = kitLabel(text, 11, color);
    line->setObjectName(name);
    line->setWordWrap(true);
    return line;
}

// The button has an icon and no text, so the tip doubles as its accessible name; without it a
// screen reader would have nothing to announce.
QToolButton *itemIconButton(char32_t glyph, const QColor &color, const QString &tip,
                            const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(faIcon(glyph, color));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Works from the prices stored on the order item, not from the current menu. With a price of
// 50000, options of 5000 and 10000, a quantity of 2 and a line discount of 8000, the unit price is
// 65000 and the line total 122000: the discount comes off once per line, not once per unit. A
// quantity that does not read counts as 1.
PosItemFigures posItemFigures(const json::object &item)
{
    double options = 0;
    for (const json::object &o : asList(member(item, "options")))
        options += asDouble(member(o, "price_delta_snapshot"));
    PosItemFigures f;
    f.unitPrice = asDouble(member(item, "price_snapshot")) + options;
    const double qty = double(asInt(member(item, "qty")).value_or(1));
    f.lineTotal = f.unitPrice * qty - asDouble(member(item, "line_discount_amount"));
    return f;
}

// The action runner is created in the initializer list, before _frame is assigned in the body. Its
// reload function captures `this` and looks _frame up when called, so no action may run until the
// frame below exists.
PosOrderPage::PosOrderPage(RestaurantRepository &repo, ModuleContext ctx, qint64 orderId,
                           QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)), _orderId(orderId),
      _actions(new ActionRunner(
          this, [this] { return _frame->load(); },
          [this](const QString &message) { plainNotice(this, message); }))
{
    setObjectName(u"posOrderPage"_s);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new FormHeader(orderText(u"don_hang"_s, u"Đơn hàng"_s) + u" #"_s +
                                        QString::number(_orderId),
                                    [this] { closePage(this); }));
    auto *inner = new QWidget;
    auto *body = new QVBoxLayout(inner);
    body->setContentsMargins(16, 16, 16, 16);
    // The order on screen stays while it loads again; only the latest answer shows.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->orderDetail(_orderId), [this](const json::object &detail) {
                _detail = detail;
                _selected.clear();
                return _shown();
            });
        },
        {.errorView = [](const QString &message) -> QWidget * {
            QLabel *error = kitLabel(message, 14, AppColor::danger);
            error->setObjectName(u"errorText"_s);
            error->setAlignment(Qt::AlignCenter);
            error->setWordWrap(true);
            return error;
        }});
    body->addWidget(_frame);
    body->addStretch(1);
    outer->addWidget(pageScroll(inner), 1);
    _load();
}

// Ends the lifetime whose watch _write and _ask hand to afterRestaurantWrite. It happens in the
// destructor body, while the members still exist.
PosOrderPage::~PosOrderPage()
{
    _life.end();
}

bool PosOrderPage::isBusy() const
{
    return _actions->busy();
}

bool PosOrderPage::_canOrder() const
{
    return _ctx.can(u"restaurant.orders.manage"_s);
}
bool PosOrderPage::_canVoid() const
{
    return _ctx.can(u"restaurant.order_void.manage"_s);
}
bool PosOrderPage::_canDiscount() const
{
    return _ctx.can(u"restaurant.discount.manage"_s);
}

// "billed" still counts as open for changes, so an order can take more items after a bill was made
// from it. Any other status, including a missing one, locks the order. It dereferences _detail, so
// it may be called only after an answer has been stored.
bool PosOrderPage::_openForChanges() const
{
    const QString status = asStr(member(asMap(member(*_detail, "order")), "status"));
    return status == u"open" || status == u"billed";
}

void PosOrderPage::_load()
{
    _frame->reload();
}

// Builds the whole content anew for each answer. The split button is forgotten first because
// _header creates it again only when the order can change; otherwise _toggle must find null here
// and not the button of the previous content.
QWidget *PosOrderPage::_shown()
{
    _splitButton = nullptr;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_header(asMap(member(*_detail, "order"))));
    auto *middle = new QHBoxLayout;
    middle->setSpacing(16);
    middle->addWidget(_itemsCard(), 3, Qt::AlignTop);
    // The menu is offered when the person may order and the order is still open. Otherwise a
    // stretch of the same weight takes its place, which keeps the items card at its 3 to 2 share
    // of the row.
    if (_canOrder() && _openForChanges())
        middle->addWidget(_menuCard(), 2, Qt::AlignTop);
    else
        middle->addStretch(2);
    column->addLayout(middle);
    if (!asList(member(*_detail, "bills")).isEmpty())
        column->addWidget(_billsCard());
    return content;
}

// Keeps _selected in step with the tick boxes. Removing before adding means an id is held at most
// once, so the split request never lists an item twice.
void PosOrderPage::_toggle(qint64 itemId, bool on)
{
    _selected.removeAll(itemId);
    if (on)
        _selected.append(itemId);
    // Only the split button depends on the ticks; while a write runs the runner keeps it off.
    if (_splitButton)
        _splitButton->setEnabled(!_selected.isEmpty());
}

// The top card has two parts: facts about the order, shown in every status, and the action
// buttons, built only for someone who may order while the order is open for changes. The status
// badge shows the raw status text and translates nothing.
QWidget *PosOrderPage::_header(const json::object &order)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *facts = new FlowLayout(12, 6);
    const QString status = asStr(member(order, "status"));
    const QColor statusColor = status == u"open"     ? AppColor::success
                               : status == u"billed" ? kPosBlue
                                                     : AppColor::secondary;
    auto *badge = new WebBadge(status, statusColor);
    badge->setObjectName(u"orderStatus"_s);
    facts->addWidget(badge);
    const json::object table = asMap(member(*_detail, "table"));
    // An order without a table is a takeaway, so the line reads "Mang về" where the table name
    // would stand.
    const QString where =
        table.empty() ? orderText(u"mang_ve"_s, u"Mang về"_s) : asStr(member(table, "name"));
    QLabel *tableLine =
        kitLabel(orderText(u"ban"_s, u"Bàn"_s) + u": "_s + where, 14, {}, QFont::DemiBold);
    tableLine->setObjectName(u"orderTable"_s);
    facts->addWidget(tableLine);
    QLabel *outlet = kitLabel(orderText(u"co_so"_s, u"Cơ sở"_s) + u": "_s +
                                  asStr(member(asMap(member(*_detail, "outlet")), "name")),
                              14, AppColor::secondary);
    outlet->setObjectName(u"orderOutlet"_s);
    facts->addWidget(outlet);
    const QString guest = asStr(member(order, "walkin_name"));
    if (!guest.isEmpty()) {
        QLabel *guestLine =
            kitLabel(orderText(u"khach"_s, u"Khách"_s) + u": "_s + guest, 14, AppColor::secondary);
        guestLine->setObjectName(u"orderGuest"_s);
        facts->addWidget(guestLine);
    }
    column->addLayout(facts);

    if (_canOrder() && _openForChanges()) {
        auto *actions = new FlowLayout(8, 8);
        auto *kitchen = _guard(
            new WebButton(orderText(u"gui_bep"_s, u"Gửi bếp"_s),
                          [this] { _write([this] { return _repo->sendToKitchen(_orderId); }); },
                          {.icon = PosGlyph::kitchen, .color = kPosOrange}));
        kitchen->setObjectName(u"sendKitchenButton"_s);
        actions->addWidget(kitchen);
        // Kept in a member because _toggle switches it on and off as items are ticked, without
        // rebuilding the card.
        _splitButton =
            new WebButton(orderText(u"tach_bill"_s, u"Tách bill"_s),
                          [this] {
                              if (_selected.isEmpty())
                                  return;
                              // The ids are copied at the click, so the request carries the items
                              // ticked at that moment even if _selected is cleared by a reload or
                              // changed by another tick before it is sent.
                              const QList<qint64> ids = _selected;
                              _write([this, ids] { return _repo->splitBill(_orderId, ids); });
                          },
                          {.icon = PosGlyph::split, .color = kPosBlue});
        _splitButton->setObjectName(u"splitBillButton"_s);
        // The loader clears the ticks just before the page is rebuilt, so the button starts
        // disabled and the first tick enables it.
        _splitButton->setEnabled(!_selected.isEmpty());
        _guard(_splitButton.data());
        actions->addWidget(_splitButton);
        auto *close =
            new WebButton(orderText(u"chot_bill"_s, u"Chốt bill"_s),
                          [this] { _write([this] { return _repo->closeToBill(_orderId); }); },
                          {.icon = PosGlyph::receipt, .color = AppColor::success});
        close->setObjectName(u"closeBillButton"_s);
        // Closing to a bill needs at least one unbilled item. A count that is missing or does not
        // read is taken as 0, which leaves the button disabled.
        close->setEnabled(asInt(member(*_detail, "unbilledCount")).value_or(0) != 0);
        _guard(close);
        actions->addWidget(close);
        // Cancelling the order takes both rights: this block is already limited to those who may
        // order, and the void right is asked for on top.
        if (_canVoid()) {
            auto *cancel = _guard(new WebButton(
                orderText(u"huy_don"_s, u"Hủy đơn"_s), [this] { _cancel(); },
                {.icon = PosGlyph::cancel, .color = AppColor::danger, .outlined = true}));
            cancel->setObjectName(u"cancelOrderButton"_s);
            actions->addWidget(cancel);
        }
        column->addLayout(actions);
    }
    return new WebCard(body, {.accent = AppColor::primary});
}

// Builds one table row per item, voided and billed ones included. The order of the cells must
// match the order of the columns, and the last column exists only for people who may order or
// void.
QWidget *PosOrderPage::_itemsCard()
{
    const bool changeable = _openForChanges();
    const bool withActions = _canOrder() || _canVoid();
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebCol> cols{{orderText(u"mon"_s, u"Món"_s), 3},
                       {orderText(u"so_luong"_s, u"SL"_s), 1, right},
                       {orderText(u"don_gia"_s, u"Đơn giá"_s), 1, right},
                       {orderText(u"thanh_tien"_s, u"Thành tiền"_s), 1, right},
                       {orderText(u"bep"_s, u"Bếp"_s), 1},
                       {orderText(u"bill"_s, u"Bill"_s), 1}};
    if (withActions)
        cols.append({QString(), 1});
    QList<WebRow> rows;
    for (const json::object &item : asList(member(*_detail, "items"))) {
        const PosItemFigures f = posItemFigures(item);
        const auto [kitchenLabel, kitchenColor] =
            kitchenBadge(asStr(member(item, "kitchen_status")));
        WebRow row{WebCell::widget(_itemCell(item, changeable)),
                   WebCell::plain(QString::number(asInt(member(item, "qty")).value_or(0))),
                   WebCell::plain(formatMoney(f.unitPrice)),
                   WebCell::plain(formatMoney(f.lineTotal), {}, QFont::Bold),
                   WebCell::badge(kitchenLabel, kitchenColor),
                   itemBilled(item)
                       ? WebCell::badge(u'#' + asStr(member(item, "bill_id")), kPosBlue)
                       : WebCell()};
        // This uses the same condition as the extra column above; if the two differed, rows would
        // have six cells under seven headings or the reverse.
        if (withActions)
            row.append(WebCell::widget(_actionsCell(item)));
        rows.append(std::move(row));
    }
    auto *table =
        new WebTable(std::move(cols), std::move(rows),
                     {.emptyText = orderText(u"don_trong"_s,
                                             u"Chưa có món — chọn món từ thực đơn bên phải."_s)});
    table->setObjectName(u"itemsTable"_s);
    return new WebCard(table, {.title = orderText(u"mon_trong_don"_s, u"Món trong đơn"_s),
                               .accent = AppColor::primary});
}

// Stacks what the kitchen and the cashier need to know about one item: its name, then options,
// note, discount and the reason it was voided, each line only when there is something to show.
QWidget *PosOrderPage::_itemCell(const json::object &item, bool changeable)
{
    const qint64 id = asInt(member(item, "id")).value_or(0);
    const bool voided = itemVoided(item);
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(1);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    const QString name = asStr(member(item, "name_snapshot"));
    // Only an item that is neither voided nor billed can be ticked, since the ticks choose what
    // goes on a new bill.
    if (changeable && !voided && !itemBilled(item)) {
        auto *box = new QCheckBox;
        box->setObjectName(u"itemBox_"_s + QString::number(id));
        box->setFixedSize(20, 20);
        box->setAccessibleName(name);
        // The tick is set before the signal is connected, so restoring it while the cell is built
        // does not call _toggle.
        box->setChecked(_selected.contains(id));
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { _toggle(id, on); });
        first->addWidget(box);
    }
    QLabel *title = kitLabel(name, 14, {}, QFont::DemiBold);
    title->setObjectName(u"itemName"_s);
    title->setWordWrap(true);
    if (voided) {
        // font() gives a read-only reference, so the strikeout is set on a copy that keeps the
        // label's size and weight.
        QFont struck = title->font();
        struck.setStrikeOut(true);
        title->setFont(struck);
    }
    first->addWidget(title, 1);
    column->addLayout(first);
    for (const json::object &o : asList(member(item, "options")))
        column->addWidget(itemLine(u"+ "_s + asStr(member(o, "option_name_snapshot")),
                                   AppColor::secondary, u"itemOption"_s));
    const QString notes = asStr(member(item, "notes"));
    if (!notes.isEmpty())
        column->addWidget(itemLine(u"📝 "_s + notes, kPosOrange, u"itemNote"_s));
    // The same amount that posItemFigures takes off the line total, shown so that unit price times
    // quantity can be reconciled with the total. Zero gives no line.
    if (asDouble(member(item, "line_discount_amount")) > 0)
        column->addWidget(itemLine(u"-"_s + formatMoney(member(item, "line_discount_amount")),
                                   AppColor::danger, u"itemDiscount"_s));
    if (voided)
        column->addWidget(itemLine(orderText(u"da_huy"_s, u"Đã hủy"_s) + u": "_s +
                                       asStr(member(item, "voided_reason")),
                                   AppColor::danger, u"itemVoidReason"_s));
    return cell;
}

// Confirming needs the ordering right and a kitchen status of "new", while voiding needs only the
// void right and works at any kitchen status. A voided or billed item gets neither button, but the
// empty cell is still returned so that the row keeps its full number of cells.
QWidget *PosOrderPage::_actionsCell(const json::object &item)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const qint64 id = asInt(member(item, "id")).value_or(0);
    if (!itemVoided(item) && !itemBilled(item)) {
        if (asStr(member(item, "kitchen_status")) == u"new" && _canOrder()) {
            auto *confirm = _guard(itemIconButton(PosGlyph::checkCircle, AppColor::success,
                                                  orderText(u"xac_nhan_mon"_s, u"Xác nhận món"_s),
                                                  u"confirmItem_"_s + QString::number(id)));
            // The handler captures the id by value: `item` is a reference into a list that lives
            // only while the table is being built, and the click comes later.
            connect(confirm, &QToolButton::clicked, this,
                    [this, id] { _write([this, id] { return _repo->confirmOrderItem(id); }); });
            row->addWidget(confirm);
        }
        if (_canVoid()) {
            auto *bin = _guard(itemIconButton(PosGlyph::bin, AppColor::danger,
                                              orderText(u"huy_mon"_s, u"Hủy món"_s),
                                              u"voidItem_"_s + QString::number(id)));
            connect(bin, &QToolButton::clicked, this, [this, id] { _voidItem(id); });
            row->addWidget(bin);
        }
    }
    row->addStretch(1);
    return cell;
}

// Lists the menu by category, with one chip per dish showing its name and base price. Pressing a
// chip does not add the dish directly but opens the dialog for quantity, note and options through
// _addItem.
QWidget *PosOrderPage::_menuCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QList<json::object> categories = asList(member(*_detail, "categories"));
    if (categories.isEmpty()) {
        QLabel *empty = kitLabel(orderText(u"thuc_don_trong"_s, u"Chưa có món trong thực đơn."_s),
                                 14, AppColor::secondary);
        empty->setObjectName(u"menuEmptyText"_s);
        column->addWidget(empty);
    }
    for (const json::object &category : categories) {
        column->addWidget(kitLabel(asStr(member(category, "name")), 14, kPosBlue, QFont::DemiBold));
        auto *chips = new FlowLayout(6, 6);
        for (const json::object &menuItem : asList(member(category, "items"))) {
            const QString caption = asStr(member(menuItem, "name")) + u" • "_s +
                                    formatMoney(member(menuItem, "base_price"));
            // A button reads "&" as a shortcut mark, so its visible text goes through
            // literalCaption while the accessible name below takes the plain caption.
            auto *chip = _guard(new QPushButton(literalCaption(caption)));
            chip->setObjectName(u"menuChip_"_s + asStr(member(menuItem, "id")));
            chip->setAccessibleName(caption);
            chip->setCursor(Qt::PointingHandCursor);
            // The whole dish is copied into the handler, because the loop variable is gone by the
            // time the chip is pressed and the dialog needs its name as well as its id.
            connect(chip, &QPushButton::clicked, this, [this, menuItem] { _addItem(menuItem); });
            chips->addWidget(chip);
        }
        column->addLayout(chips);
    }
    auto *card = new WebCard(
        body, {.title = orderText(u"thuc_don"_s, u"Thực đơn"_s), .accent = AppColor::primary});
    card->setObjectName(u"menuCard"_s);
    return card;
}

// Lists the order's bills with their totals and what has been paid. "paid" is green and "void" is
// muted; every other status falls to orange, so a bill that still needs attention stands out.
QWidget *PosOrderPage::_billsCard()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebRow> rows;
    for (const json::object &bill : asList(member(*_detail, "bills"))) {
        const QString status = asStr(member(bill, "status"));
        const QColor color = status == u"paid"   ? AppColor::success
                             : status == u"void" ? AppColor::secondary
                                                 : kPosOrange;
        rows.append({WebCell::plain(asStr(member(bill, "bill_number")), {}, QFont::DemiBold),
                     WebCell::plain(formatMoney(member(bill, "total"))),
                     WebCell::plain(formatMoney(member(bill, "paid_amount"))),
                     WebCell::badge(status, color)});
    }
    auto *table = new WebTable({{orderText(u"so_bill"_s, u"Số bill"_s), 2},
                                {orderText(u"tong"_s, u"Tổng"_s), 1, right},
                                {orderText(u"da_thu"_s, u"Đã thu"_s), 1, right},
                                {orderText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
                               std::move(rows));
    table->setObjectName(u"billsTable"_s);
    auto *card = new WebCard(table, {.title = orderText(u"hoa_don_da_tach"_s, u"Hóa đơn đã tạo"_s),
                                     .accent = AppColor::primary});
    card->setObjectName(u"billsCard"_s);
    return card;
}

// For writes that need no question first. write() is called inside the action, so the request is
// created when the runner starts it and not when the button handler returns; writeEnd puts its
// outcome into the form that afterRestaurantWrite also takes from the dialogs.
void PosOrderPage::_write(RestaurantWrite write)
{
    _actions->run([this, write] {
        return afterRestaurantWrite(this, _life.watch(), writeEnd(write()),
                                    [this] { return _frame->load(); });
    });
}

// Each dialog sends its write itself; the page stays busy until the order loaded again. A write
// that may have been done without a readable answer closes its dialog at once, which says so,
// and the order is loaded again.
void PosOrderPage::_ask(std::function<QCoro::Task<SetupFormEnd>()> asked,
                        RestaurantActionOptions options)
{
    // Unlike _write, nothing is wrapped here: the dialog functions already yield a SetupFormEnd.
    // `asked` runs inside the action, so the dialog opens only once the runner has taken it on,
    // and `options` goes through unchanged.
    _actions->run([this, asked, options] {
        return afterRestaurantWrite(
            this, _life.watch(), asked(), [this] { return _frame->load(); }, options);
    });
}

void PosOrderPage::_addItem(json::object menuItem)
{
    _ask([this, menuItem] {
        // The option groups are not part of the dish in the menu list; they sit in menuData under
        // the dish id as text, so dish 12 is read from the "12" entry. The lookup happens when the
        // action runs, against the detail then on screen.
        const QString key = asStr(member(menuItem, "id"));
        const QList<json::object> groups =
            asList(member(member(member(*_detail, "menuData"), key.toStdString()), "groups"));
        return askNewItem(this, menuItem, groups, _canDiscount(), [this](PosNewItem add) {
            return _repo->addOrderItem(_orderId, add.menuItemId, add.qty, add.notes, add.optionIds,
                                       add.discountType, add.discountValue);
        });
    });
}

// The item id alone names what to void, so no order id is sent. A blank reason ends the dialog
// without calling voidOrderItem.
void PosOrderPage::_voidItem(qint64 itemId)
{
    _ask([this, itemId] {
        return askReason(this, orderText(u"huy_mon"_s, u"Hủy món"_s),
                         [this, itemId](QString why) { return _repo->voidOrderItem(itemId, why); });
    });
}

void PosOrderPage::_cancel()
{
    // Asks through the same reason dialog as voiding an item, but sends the order id and passes
    // `pop` along to afterRestaurantWrite, which the two other dialogs on this page do not.
    _ask(
        [this] {
            return askReason(this, orderText(u"huy_don"_s, u"Hủy đơn"_s),
                             [this](QString why) { return _repo->cancelOrder(_orderId, why); });
        },
        {.pop = true});
}
