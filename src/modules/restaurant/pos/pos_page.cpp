/*
 * Shows one outlet's board of areas, tables and open takeaway orders, and leads from it to the
 * order screen. An answer from posBoard goes to _shown, which stores the board, rebuilds the
 * header and returns a fresh body for the frame to display. A tile or the new-takeaway button runs
 * _openTableTask, which gets an order id from the server and hands it to _openOrder; a takeaway
 * row already has its id and goes there directly. _outletId and _board are shared by loading,
 * header and opening, so an answer must set them before the header is drawn.
 */
#include "modules/restaurant/pos/pos_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/pos/pos_order_page.h"
#include "modules/restaurant/pos/pos_table_tile.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// The right to create orders: it gates both the new-takeaway button and the tiles of tables
// without an order.
const QString kOrdersManage = u"restaurant.orders.manage"_s;

// Prefixes the key with the page's namespace, so "ban_hang" is looked up as
// "admin.app.pos.ban_hang" with the Vietnamese text as fallback.
QString posText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.pos."_s + key, fallback);
}

QWidget *posGreyCard(const QString &text, const QString &name)
{
    QLabel *label = kitLabel(text, 14, AppColor::secondary);
    label->setObjectName(name);
    label->setWordWrap(true);
    return new WebCard(label);
}

} // namespace

// The repository is kept as a pointer and also lent to every order page pushed from here, so it
// must outlive them all. The frame is created before _load, which uses it at once.
PosPage::PosPage(ModuleContext ctx, QString key, RestaurantRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"posPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(16, 16, 16, 16);
    _column->setSpacing(16);
    _frame = new AnswerFrame(
        [this] {
            // An answer for an outlet the person has since left, or overtaken by a later load,
            // is dropped; the board on screen stays until the answer.
            return answerShown(_repo->posBoard(_outletId),
                               [this](const json::object &board) { return _shown(board); });
        },
        {.spacing = 16});
    _column->addWidget(_frame);
    // Takes up the spare height, so a short board stays at the top under the header.
    _column->addStretch(1);
    outer->addWidget(pageScroll(inner));
    // After an order that may have been opened without an answer, the board shows it before
    // another can be opened.
    _actions = new ActionRunner(
        this, [this] { return _frame->load(); },
        [this](const QString &message) { plainNotice(this, message); });
    _renderHeader();
    _load();
}

PosPage::~PosPage()
{
    // Expires the watches of suspended tasks while the members still exist. Left to its own
    // destructor, _life would go last, since it is declared before the other members.
    _life.end();
}

bool PosPage::isBusy() const
{
    return _actions->busy();
}

void PosPage::_load()
{
    _frame->reload();
}

QWidget *PosPage::_shown(json::object board)
{
    // The first request is sent with outlet 0; the outlet the server names in its answer then
    // replaces it and is used for later loads and new orders.
    _outletId = asInt(member(board, "currentOutlet")).value_or(0);
    _board = std::move(board);
    // Must follow the two assignments above, because the header reads the outlet list and the
    // current id. It also precedes the empty check, so the header matches the answer even when
    // there is no outlet.
    _renderHeader();
    const QList<json::object> outlets = asList(member(*_board, "outlets"));
    if (outlets.isEmpty())
        return posGreyCard(
            posText(u"can_tao_co_so"_s, u"Vui lòng tạo một cơ sở (outlet) trước khi tiếp tục."_s),
            u"noOutletText"_s);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const QList<json::object> takeaways = asList(member(*_board, "openTakeaway"));
    if (!takeaways.isEmpty())
        column->addWidget(_takeawayCard(takeaways));
    for (const json::object &area : asList(member(*_board, "areas")))
        column->addWidget(_areaCard(area));
    return body;
}

// Decides whether a tile reacts to a tap. Without the manage right, a table with a non-empty
// info.order can still be opened, since that order exists already; one without an order stays
// display only.
bool PosPage::_mayOpen(const json::object &table) const
{
    // A free table's tap opens a new order on the server: the same right as a new takeaway.
    if (_ctx.can(kOrdersManage))
        return true;
    return !asMap(member(asMap(member(table, "info")), "order")).empty();
}

void PosPage::_openTable(qint64 tableId)
{
    // Opening a table creates its order on the server: one at a time, held until the order
    // page it opens has closed.
    _actions->run([this, tableId] { return _openTableTask(tableId); });
}

// Table id 0 stands for a takeaway order, as passed by the header button. The runner's action
// lasts through the nested _openOrder, and so until the order page closes.
QCoro::Task<> PosPage::_openTableTask(qint64 tableId)
{
    // A failure goes to the runner.
    const std::weak_ptr<void> alive = _life.watch();
    const json::object answer = co_await _repo->openOrder(_outletId, tableId);
    // The page may have been destroyed while the request was under way, so no member may be
    // touched before this check.
    if (alive.expired())
        co_return;
    // An answer without order_id yields 0, which _openOrder turns away without pushing a page.
    co_await _openOrder(asInt(member(answer, "order_id")).value_or(0));
}

QCoro::Task<> PosPage::_openOrder(qint64 orderId)
{
    if (orderId <= 0)
        co_return;
    const std::weak_ptr<void> alive = _life.watch();
    // Suspends until the pushed page closes. The board is then loaded again, because the order's
    // state or its table's status may have changed meanwhile; the watch taken beforehand tells
    // whether there is still a page to reload.
    co_await pushPage(this, new PosOrderPage(*_repo, _ctx, orderId));
    if (alive.expired())
        co_return;
    _load();
}

void PosPage::_renderHeader()
{
    if (_header) {
        // deleteLater leaves the old header alive until control returns to the event loop, so it
        // is hidden first; otherwise both headers would take up room in the column for a moment.
        _header->hide();
        _header->deleteLater();
    }
    QList<QWidget *> actions;
    const QList<json::object> outlets =
        _board ? asList(member(*_board, "outlets")) : QList<json::object>();
    // With a single outlet there is nothing to choose, and before the first answer the list is
    // empty, so neither case gets a dropdown.
    if (outlets.size() > 1)
        actions.append(outletDropdown(outlets, _outletId, [this](qint64 id) {
            // Set before loading, because the frame's loader reads _outletId when it sends the
            // request.
            _outletId = id;
            _load();
        }));
    // The old button still exists until its deferred deletion, so the QPointer would not have
    // become null by itself when no new button is made.
    _takeawayButton = nullptr;
    if (_ctx.can(kOrdersManage) && _outletId > 0) {
        _takeawayButton = new WebButton(posText(u"don_mang_ve_moi"_s, u"Đơn mang về mới"_s),
                                        [this] { _openTable(0); },
                                        {.icon = PosGlyph::bag, .color = AppColor::success});
        _takeawayButton->setObjectName(u"newTakeawayButton"_s);
        _actions->hold(_takeawayButton);
        actions.append(_takeawayButton);
    }
    _header = new PageHeader(posText(u"ban_hang"_s, u"Bán hàng (POS)"_s), actions);
    // Index 0 keeps the rebuilt header above the frame, which the constructor put in the column
    // once and for all.
    _column->insertWidget(0, _header);
}

QWidget *PosPage::_takeawayCard(const QList<json::object> &orders)
{
    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    for (const json::object &order : orders) {
        const qint64 id = asInt(member(order, "id")).value_or(0);
        auto *row = new QHBoxLayout;
        auto *icon = new QLabel;
        icon->setPixmap(faIcon(PosGlyph::bag, AppColor::secondary).pixmap(16, 16));
        row->addWidget(icon);
        QString name = asStr(member(order, "walkin_name"));
        if (name.isEmpty())
            name = posText(u"khach_vang_lai"_s, u"Khách vãng lai"_s);
        auto *text = new QVBoxLayout;
        text->setSpacing(0);
        QLabel *title = kitLabel(u'#' + asStr(member(order, "id")) + u" — "_s + name, 14);
        title->setObjectName(u"takeawayTitle"_s);
        text->addWidget(title);
        text->addWidget(kitLabel(asStr(member(order, "created_at")), 12, AppColor::secondary));
        row->addLayout(text, 1);
        auto *resume = new QPushButton(posText(u"tiep_tuc"_s, u"Tiếp tục"_s));
        resume->setObjectName(u"takeawayResume_"_s + QString::number(id));
        resume->setFlat(true);
        // Every row's button carries the same text, so the order's title is added to tell them
        // apart for a screen reader.
        resume->setAccessibleName(resume->text() + u' ' + title->text());
        resume->setStyleSheet(
            u"QPushButton { color: %1; border: none; padding: 6px 12px; }"
            " QPushButton:hover { background: #F0F6FF; }"_s.arg(AppColor::primary.name()));
        // The order exists already, so no request to open one is needed and its page is pushed
        // straight away.
        connect(resume, &QPushButton::clicked, this,
                [this, id] { runDetached(_openOrder(id), {}, &_life); });
        row->addWidget(resume);
        rows->addLayout(row);
    }
    auto *card =
        new WebCard(body, {.title = posText(u"don_mang_ve_dang_mo"_s, u"Đơn mang về đang mở"_s),
                           .icon = PosGlyph::bag});
    card->setObjectName(u"takeawayCard"_s);
    return card;
}

QWidget *PosPage::_areaCard(const json::object &area)
{
    const QList<json::object> tables = asList(member(area, "tables"));
    QWidget *body;
    if (tables.isEmpty()) {
        QLabel *none =
            kitLabel(posText(u"chua_co_ban"_s, u"Chưa có bàn nào."_s), 14, AppColor::secondary);
        none->setObjectName(u"noTablesText"_s);
        body = none;
    } else {
        body = new QWidget;
        auto *flow = new FlowLayout(10, 10, body);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const json::object &table : tables) {
            auto *tile = new PosTableTile(table);
            const qint64 id = asInt(member(table, "id")).value_or(0);
            // A tile that may not be opened is still shown with its status, but gets no click
            // handler, hand cursor or hold.
            if (_mayOpen(table)) {
                tile->setCursor(Qt::PointingHandCursor);
                connect(tile, &QAbstractButton::clicked, this, [this, id] { _openTable(id); });
                _actions->hold(tile);
            }
            flow->addWidget(tile);
        }
    }
    auto *card = new WebCard(body, {.title = asStr(member(area, "name"))});
    card->setObjectName(u"areaCard"_s);
    return card;
}
