/*
 * Shows the shift board of one outlet and runs the writes on it. The list frame fetches the board
 * for `_outletId`; its loaded callback stores the answer in `_board`, takes the outlet from it and
 * rebuilds the header, and the cards read `_board`. Opening and closing go through `_runForm`,
 * which joins the dialog, the write and the board's reload into one action of `_actions`. Shift
 * details and the day close run detached instead, and test a lifetime token after an await before
 * they touch the page again.
 */
#include "modules/restaurant/shifts/shifts_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/list_frame.h"
#include "core/kit/flow_layout.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/dayclose/day_close_page.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_parts.h"
#include "modules/restaurant/shifts/shift_dialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kShiftOpenLock = 0xF3C1; // lock-open
constexpr char32_t kShiftDayGlyph = 0xF274; // calendar-check

// Prefixes the key, so "mo_ca" is looked up as "admin.app.shifts.mo_ca" with the given text as
// fallback.
QString shiftsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.shifts."_s + key, fallback);
}

} // namespace

// The runner is created before the list exists. That works because its callback reads `_list`
// through `this` when it is called, not when it is made, so no action may run before the body has
// set `_list`.
ShiftsPage::ShiftsPage(ModuleContext ctx, QString key, RestaurantRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _actions(new ActionRunner(
          this, [this] { return _list->load(); },
          [this](const QString &message) { plainNotice(this, message); }))
{
    setObjectName(u"shiftsPage"_s);
    QVBoxLayout *column = listPageColumn(this, QMargins(16, 16, 16, 16), 12);
    _headerSlot = setupSlot(column);
    // The fetch reads `_outletId` at each call, so changing the outlet takes no more than setting
    // the field and loading again. The content builder ignores the page it is given and works from
    // `_board`, which it dereferences unchecked: the loaded callback must have stored the answer
    // by then.
    _list = new ListFrame(
        [this](qint64) { return setupBoardRows(_repo->shiftBoard(_outletId), "recent", false); },
        [this](const ListPage &) { return _content(); });
    _list->setOnLoaded([this](const ListPage &shown) {
        _board = shown.answer;
        // The answer decides which outlet is current, not the earlier choice: a request made with
        // 0 ends up on whichever outlet the answer names, and an answer without a usable one sets
        // 0. This comes before the header is rebuilt because `_header()` reads both `_board` and
        // `_outletId`.
        _outletId = asInt(member(*_board, "currentOutlet")).value_or(0);
        setupReplaceIn(_headerSlot, _header());
    });
    column->addWidget(_list);
    column->addStretch(1);
    // A first header, so the title shows before any answer. With no board and outlet 0 it has
    // neither the dropdown nor the day close button; the loaded callback replaces it.
    setupReplaceIn(_headerSlot, _header());
    _load();
}

ShiftsPage::~ShiftsPage()
{
    // Ends the lifetime before the members and the base widget are torn down, so coroutines that
    // hold a watch token find it expired and leave the page alone.
    _life.end();
}

// Decides what the page offers: without this right the open, close and day close buttons are not
// built, while the cards and the shift details remain.
bool ShiftsPage::_canManage() const
{
    return _ctx.can(u"restaurant.shifts.manage"_s);
}

void ShiftsPage::_load()
{
    _list->reload();
}

bool ShiftsPage::isBusy() const
{
    return _actions->busy();
}

// `form` is copied into the action and called only when the action runs, so the dialog is created
// inside it. The lifetime token goes along because the page may be destroyed while the dialog or
// the write is pending.
void ShiftsPage::_runForm(std::function<QCoro::Task<SetupFormEnd>()> form)
{
    _actions->run([this, form] {
        return afterRestaurantWrite(this, _life.watch(), form(), [this] { return _list->load(); });
    });
}

QWidget *ShiftsPage::_content()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Without an outlet there is nothing a shift could belong to, so a single hint to create one
    // takes the place of both cards.
    if (asList(member(*_board, "outlets")).isEmpty()) {
        column->addWidget(new WebCard(
            restaurantCardText(t(u"admin.app.pos.can_tao_co_so"_s,
                                 u"Vui lòng tạo một cơ sở (outlet) trước khi tiếp tục."_s),
                               AppColor::secondary, u"noOutletText"_s)));
    } else {
        column->addWidget(_shiftCard());
        column->addWidget(_recentCard());
    }
    return content;
}

QWidget *ShiftsPage::_header()
{
    QList<QWidget *> actions;
    // The header is also built before the first answer, so a missing board counts as an empty list
    // of outlets.
    const QList<json::object> outlets =
        _board ? asList(member(*_board, "outlets")) : QList<json::object>();
    // One outlet leaves nothing to choose, so the dropdown appears from two on.
    if (outlets.size() > 1)
        actions.append(outletDropdown(outlets, _outletId, [this](qint64 id) {
            // Set before `_load()`, because the fetch reads the field; in the other order the old
            // outlet's board would be requested.
            _outletId = id;
            _load();
        }));
    // The day close page is opened for a particular outlet, so the button waits until an answer
    // has given an id above 0.
    if (_canManage() && _outletId > 0) {
        auto *dayClose =
            new WebButton(shiftsText(u"chot_ngay"_s, u"Chốt ngày kinh doanh"_s),
                          [this] { runDetached(_openDayClose(), {}, &_life); },
                          {.icon = kShiftDayGlyph, .color = AppColor::secondary, .outlined = true});
        dayClose->setObjectName(u"dayCloseButton"_s);
        actions.append(dayClose);
    }
    return new PageHeader(shiftsText(u"tieu_de"_s, u"Ca thu ngân & chốt ngày"_s), actions);
}

QWidget *ShiftsPage::_shiftCard()
{
    const json::value &open = member(*_board, "openShift");
    // An open shift without a usable id cannot be closed.
    const bool closable = open.is_object() && rowId(open.get_object());
    // Anything but an object counts as no open shift. Both branches name their card "shiftCard",
    // so the object name does not tell the two states apart.
    if (!open.is_object()) {
        QList<QWidget *> actions;
        if (_canManage()) {
            auto *button =
                new WebButton(shiftsText(u"mo_ca"_s, u"Mở ca"_s), [this] { _openShift(); },
                              {.icon = kShiftOpenLock, .color = AppColor::success});
            button->setObjectName(u"openShiftButton"_s);
            _actions->hold(button);
            actions.append(button);
        }
        auto *card = new WebCard(
            restaurantCardText(shiftsText(u"chua_co_ca_hint"_s,
                                          u"Mở ca để bắt đầu ghi nhận doanh thu trong ngày."_s),
                               AppColor::secondary, u"noShiftText"_s),
            {.title = shiftsText(u"chua_co_ca"_s, u"Chưa có ca mở"_s),
             .icon = Glyph::lock,
             .actions = actions});
        card->setObjectName(u"shiftCard"_s);
        return card;
    }
    QList<QWidget *> actions;
    // The shift's facts are shown even when it cannot be closed; only the button depends on the
    // right and on a usable id.
    if (_canManage() && closable) {
        auto *button =
            new WebButton(shiftsText(u"dong_ca"_s, u"Đóng ca"_s), [this] { _closeShift(); },
                          {.icon = Glyph::lock, .color = AppColor::danger});
        button->setObjectName(u"closeShiftButton"_s);
        _actions->hold(button);
        actions.append(button);
    }
    auto *body = new QWidget;
    auto *flow = new FlowLayout(24, 8, body);
    flow->setContentsMargins(0, 0, 0, 0);
    auto fact = [flow](const QString &label, const QString &value) {
        QLabel *text = kitLabel(label + u": "_s + value);
        text->setObjectName(u"shiftFact"_s);
        flow->addWidget(text);
    };
    fact(shiftsText(u"ngay_kinh_doanh"_s, u"Ngày kinh doanh"_s),
         asStr(member(open, "business_date")));
    fact(shiftsText(u"tien_dau_ca"_s, u"Tiền đầu ca"_s),
         restaurantMoney(member(open, "opening_cash")));
    const json::value &summary = member(*_board, "openSummary");
    // Without a summary the expected cash line is left out, so the card does not show an amount
    // that nobody calculated.
    if (summary.is_object())
        fact(shiftsText(u"tien_he_thong"_s, u"Tiền hệ thống"_s),
             restaurantMoney(member(summary, "expected_cash")));
    auto *card = new WebCard(body, {.title = shiftsText(u"ca_dang_mo"_s, u"Ca đang mở"_s),
                                    .icon = kShiftOpenLock,
                                    .accent = AppColor::success,
                                    .actions = actions});
    card->setObjectName(u"shiftCard"_s);
    return card;
}

QWidget *ShiftsPage::_recentCard()
{
    const json::object names = asMap(member(*_board, "userNames"));
    const QList<json::object> recent = asList(member(*_board, "recent"));
    QList<WebRow> rows;
    // Runs parallel to `rows`: each pass of the loop appends exactly one entry to both, even when
    // a shift has no usable id. Skipping one would shift the ids, and a tap would open the wrong
    // shift.
    QList<std::optional<qint64>> ids;
    for (const json::object &s : recent) {
        // A null difference shows as a dash, while a difference of 0 is formatted as money, so
        // "not recorded" and "balanced" stay distinct.
        const json::value &difference = member(s, "cash_difference");
        // Only the exact status "open" gets the open badge; every other value, including a missing
        // one, shows as closed.
        const bool open = asStr(member(s, "status")) == u"open";
        rows.append(
            {u'#' + asStr(member(s, "id")), asStr(member(s, "business_date")),
             shiftUserName(names, member(s, "opened_by")), formatMoney(member(s, "opening_cash")),
             difference.is_null() ? u"—"_s : formatMoney(difference),
             open ? WebCell::badge(shiftsText(u"dang_mo"_s, u"Đang mở"_s), AppColor::success)
                  : WebCell::badge(shiftsText(u"da_dong"_s, u"Đã đóng"_s), AppColor::secondary)});
        ids.append(rowId(s));
    }
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    auto *table =
        new WebTable({{shiftsText(u"ca_so"_s, u"Ca"_s), 1},
                      {shiftsText(u"ngay_kinh_doanh"_s, u"Ngày kinh doanh"_s), 2},
                      {shiftsText(u"mo_bo"_s, u"Mở bởi"_s), 2},
                      {shiftsText(u"tien_dau_ca"_s, u"Tiền đầu ca"_s), 2, right},
                      {shiftsText(u"chenh_lech"_s, u"Chênh lệch"_s), 2, right},
                      {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 1}},
                     std::move(rows),
                     {.onRowTap =
                          [this, ids](int row) {
                              // QList::value() yields a default, here an empty optional, for an
                              // index out of range. A row beyond the list and a row without an id
                              // therefore both do nothing. `ids` is captured by copy because the
                              // local list is gone by the time of a tap.
                              if (const std::optional<qint64> id = ids.value(row))
                                  runDetached(_showDetail(*id), {}, &_life);
                          },
                      .emptyText = shiftsText(u"chua_co_ca_nao"_s, u"Chưa có ca nào."_s)});
    table->setObjectName(u"recentShiftsTable"_s);
    auto *card = new WebCard(table, {.title = shiftsText(u"lich_su"_s, u"Ca gần đây"_s)});
    card->setObjectName(u"recentShiftsCard"_s);
    return card;
}

// The dialog sends the open or close itself; the page stays busy until the board loaded again.
void ShiftsPage::_openShift()
{
    // The lambda is not a coroutine itself; it returns the task of askOpenShift(), which holds its
    // parameters by value. Writing co_await inside it instead would tie the captures to the lambda
    // object, which may be gone after the first suspension.
    _runForm([this] {
        return askOpenShift(this, [this](ShiftOpenInput in) {
            return _repo->openShift(_outletId, in.businessDate, in.openingCash, in.note);
        });
    });
}

void ShiftsPage::_closeShift()
{
    if (!_board)
        return;
    // Looks the shift up again at the click instead of taking it from the card, and leaves without
    // a dialog when there is no usable id.
    const std::optional<qint64> shift = rowId(asMap(member(*_board, "openShift")));
    if (!shift)
        return;
    // Id and expected cash are copied out of the board before the form starts, so the close stays
    // aimed at the shift that was shown at the click even if `_board` is replaced while the dialog
    // is open.
    const qint64 id = *shift;
    const double expected = asDouble(member(member(*_board, "openSummary"), "expected_cash"));
    _runForm([this, id, expected] {
        return askCloseShift(this, expected, [this, id](ShiftCloseInput in) {
            return _repo->closeShift(id, in.countedCash, in.note);
        });
    });
}

QCoro::Task<> ShiftsPage::_showDetail(qint64 shiftId)
{
    // Taken before the first await, while the page surely exists. After each resumption `this` may
    // be gone, so the token is tested first, on the failure path as well.
    const std::weak_ptr<void> alive = _life.watch();
    json::object detail;
    try {
        detail = co_await _repo->shiftDetail(shiftId);
    } catch (const ApiException &e) {
        // Only API errors become a notice here; other exceptions leave the coroutine for whoever
        // runs it.
        if (!alive.expired())
            plainNotice(this, e.message());
        co_return;
    }
    // The page is the dialog's context, so an answer that arrives after the page is gone is
    // dropped.
    if (alive.expired())
        co_return;
    co_await showShiftDetail(this, std::move(detail));
}

QCoro::Task<> ShiftsPage::_openDayClose()
{
    const std::weak_ptr<void> alive = _life.watch();
    co_await pushPage(this, new DayClosePage(*_repo, _ctx, _outletId));
    // The day close may have changed the shifts, so the board is loaded again whatever the
    // outcome, provided the page outlived the one pushed over it.
    if (!alive.expired())
        _load();
}
