/*
 * Shows the automatic promotions and the promo codes as two cards of tables, and runs the adding,
 * editing and deleting of their entries. One load fetches both lists; its answer is stored in
 * _data and _codes, and _body builds both cards anew from those two fields, so they must be set
 * before it runs. Edits and additions start as detached tasks through _start, while deletes go
 * through the action runner and then _run, which reloads the list after a successful write.
 * Coroutines here can outlive the tab, so those that touch it after a wait check a watch on _life,
 * which the destructor ends.
 */
#include "modules/pms/engine/promotions_tab.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/dialog_end.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/engine/booking_photos_parts.h"
#include "modules/pms/engine/engine_glyphs.h"
#include "modules/pms/engine/promotions_parts.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kPromoBlue = AppColor::primary;
constexpr QColor kPromoInfo = AppColor::info;
constexpr QColor kPromoGrey = AppColor::secondary;
constexpr char32_t kPromoTicketGlyph = 0xF145;

// Gives an empty list while there is no answer yet, so the cards can be built without a check of
// their own.
QList<json::object> promoList(const std::optional<json::object> &data, std::string_view key)
{
    return data ? photoList(member(*data, key)) : QList<json::object>();
}

WebCell promoSmall(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(u"font-size: 12.5px;"_s);
    return WebCell::widget(label);
}

// The trailing stretch takes up the spare width, so a badge keeps its own size at the left of the
// cell.
WebCell promoWidgetCell(QWidget *w)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(w);
    row->addStretch(1);
    return WebCell::widget(holder);
}

// Both lists, asked for at once and awaited together; either failure fails the load. The codes
// ride in the answer as "promo_codes".
QCoro::Task<ListPage> promoLists(PmsRepository *repo)
{
    // A QCoro task starts running when its function is called, so both requests are under way
    // before the first co_await. Awaiting each call directly would run them one after the other.
    QCoro::Task<json::object> promotions = repo->promotions();
    QCoro::Task<QList<json::object>> codes = repo->promoCodes();
    // The first failure is held back until the second task has been awaited too, so neither is
    // abandoned halfway. If both fail, the error of the promotions request is the one rethrown.
    std::exception_ptr failure;
    json::object data;
    QList<json::object> list;
    try {
        data = co_await std::move(promotions);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        list = co_await std::move(codes);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    // The rows are taken while `data` is still whole, since it is moved into the answer below.
    // They hold the promotions alone; the codes travel only inside the answer.
    QList<json::object> rows = photoList(member(data, "promotions"));
    json::array kept;
    for (json::object &code : list)
        kept.push_back(std::move(code));
    data["promo_codes"] = std::move(kept);
    co_return wholeList(std::move(rows), std::move(data));
}

} // namespace

// The runner is made before _list is assigned. That works because its lambda reads _list through
// `this` when it is called, not when it is created.
PromotionsTab::PromotionsTab(PmsRepository &repo, bool canManage, QWidget *parent)
    : QWidget(parent), _repo(&repo), _canManage(canManage),
      _actions(new ActionRunner(this, [this] { return _list->load(); }))
{
    setObjectName(u"promotionsTab"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The loader captures the repository pointer and not the tab, so a fetch still running when
    // the tab closes doesn't reach into it. The repository has to outlive such a fetch.
    _list = new ListFrame([repo = _repo](qint64) { return promoLists(repo); },
                          [this](const ListPage &) { return _body(); });
    // The builder above ignores the page it is given and reads _data and _codes. If this hook ran
    // after it, the cards would show the previous answer.
    _list->setOnLoaded([this](const ListPage &shown) {
        _data = shown.answer;
        _codes = photoList(member(shown.answer, "promo_codes"));
    });
    column->addWidget(_list);
    // The first load starts last, once the hook that stores its answer is in place.
    _list->reload();
}

PromotionsTab::~PromotionsTab()
{
    // Coroutines holding a watch on _life find it expired when they resume, and leave the tab
    // alone.
    _life.end();
}

// The error handler shows its message on the tab, so _life is passed along to tie the handler to
// the tab's lifetime.
void PromotionsTab::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

QList<json::object> PromotionsTab::_promos() const
{
    return promoList(_data, "promotions");
}
QList<json::object> PromotionsTab::_types() const
{
    return promoList(_data, "promo_types");
}
QList<json::object> PromotionsTab::_roomTypes() const
{
    return promoList(_data, "room_types");
}
QList<json::object> PromotionsTab::_ratePlans() const
{
    return promoList(_data, "rate_plans");
}

bool PromotionsTab::busy() const
{
    return _actions->busy();
}

// Does one write, then reports it and reloads. The watch is taken before the first wait, because
// `this` may be gone by the time the write answers.
QCoro::Task<> PromotionsTab::_run(Write action, QString successText)
{
    auto alive = _life.watch();
    QCoro::Task<json::value> task = action();
    // A failed write throws here: no success message, no reload, and the error goes on to whoever
    // awaits this task.
    co_await std::move(task);
    // A write that ends after the tab closed shows nothing.
    if (alive.expired())
        co_return;
    showSnack(this, successText);
    // Awaited rather than started loose, so the task doesn't end until the reload has ended too.
    co_await _list->load();
}

// Reads two separate facts from the dialog's end: changedServer() decides whether to reload, and
// the end's own truth value decides whether to show the success text. A form that changed the
// server without ending in success therefore reloads without a message.
QCoro::Task<> PromotionsTab::_afterForm(DialogEnd end, QString successText)
{
    if (!end.changedServer())
        co_return;
    if (end)
        showSnack(this, successText);
    co_await _list->load();
}

// The buttons are gathered after both cards are in the layout, because only then are they
// descendants of `body`. A button added later than that loop would not be held while an action
// runs.
QWidget *PromotionsTab::_body()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(_promotionsCard());
    column->addWidget(_codesCard());
    // A form opened or a record deleted while a delete runs could meet a record that is gone.
    for (WebButton *b : body->findChildren<WebButton *>())
        _actions->hold(b);
    return body;
}

// Looks for the entry with this type, then falls back to the first type offered, label and colours
// included. Returns a copy, since the list it searches is local.
json::object PromotionsTab::_typeCfg(const QString &type) const
{
    const QList<json::object> types = _types();
    for (const json::object &entry : types)
        if (asStr(member(entry, "type")) == type)
            return entry;
    if (!types.isEmpty())
        return types.first();
    // With no types at all, a grey entry is made up. It has no "label", so _typeBadge shows the
    // raw type text instead.
    return json::object{
        {"type", toJson(type)}, {"color", toJson(AppColor::secondary.name())}, {"bg", "#f8f9fa"}};
}

QWidget *PromotionsTab::_typeBadge(const QString &type) const
{
    const json::object cfg = _typeCfg(type);
    auto *badge = promoBadge(promoStr(member(cfg, "label"), type),
                             promoColor(member(cfg, "color"), kPromoGrey), true);
    badge->setObjectName(u"promoTypeBadge"_s);
    return badge;
}

QWidget *PromotionsTab::_statusBadge(const json::value &active) const
{
    const bool on = asFlag(active);
    auto *badge =
        promoBadge(on ? promoText("dang_ap_dung", "Đang áp dụng") : promoText("tam_tat", "Tạm tắt"),
                   on ? AppColor::success : kPromoGrey);
    badge->setObjectName(u"promoStatusBadge"_s);
    return badge;
}

// The promotion's type selects which number is shown; values stored under the other two keys are
// ignored. An earlybird with lead_days 30 and min_nights 2 shows only the 30, and a missing number
// shows as 0. Types outside these three get a dash.
QString PromotionsTab::_condition(const json::object &promotion) const
{
    const QString type = asStr(member(promotion, "promo_type"));
    auto line = [&promotion](const QString &label, std::string_view key) {
        return label + u": "_s + QString::number(asInt(member(promotion, key)).value_or(0));
    };
    if (type == u"earlybird")
        return line(promoText("so_ngay_dat_truoc", "Số ngày đặt trước"), "lead_days");
    if (type == u"lastminute")
        return line(promoText("so_ngay_con_lai", "Số ngày còn lại"), "last_days");
    if (type == u"longstay")
        return line(promoText("so_dem_toi_thieu", "Số đêm tối thiểu"), "min_nights");
    return u"—"_s;
}

// `what` goes into the accessible name alone, so a screen reader can tell one row's buttons from
// the next, as in "Xóa: Summer", while the tooltip stays short.
QWidget *PromotionsTab::_rowButtons(std::function<void()> edit, std::function<void()> remove,
                                    const QString &what)
{
    // Capturing `what` by reference is fine because this helper is used only before the function
    // returns.
    const auto button = [&what](char32_t icon, QColor color, const QString &tip,
                                std::function<void()> action, const QString &name) {
        WebButton *b = listRowButton(icon, color, tip, name, std::move(action));
        b->setAccessibleName(tip + u": "_s + what);
        return b;
    };
    return listRowActions({button(Glyph::pen, AppColor::secondary, commonText("sua", "Sửa"),
                                  std::move(edit), u"promoEdit"_s),
                           button(Glyph::trash, AppColor::danger, commonText("xoa", "Xóa"),
                                  std::move(remove), u"promoDelete"_s)});
}

// The row buttons capture a copy of their record, since the list walked here is a temporary that
// is gone when the function returns, while the buttons stay. Editing starts detached, whereas
// deleting goes through the runner.
QWidget *PromotionsTab::_promotionsCard()
{
    QList<WebRow> rows;
    for (const json::object &p : _promos()) {
        const QString type = asStr(member(p, "promo_type"));
        const json::object cfg = _typeCfg(type);
        // Stays an empty cell when the row offers no buttons, so each row still has eight cells to
        // match the eight columns.
        WebCell actions;
        // A row without a usable id offers nothing that would address record 0.
        if (_canManage && rowId(p))
            actions = WebCell::widget(
                _rowButtons([this, p] { _start(_promoForm(p)); },
                            [this, p] { _actions->run([this, p] { return _deletePromo(p); }); },
                            asStr(member(p, "name"))));
        // A discount_percent of 15 shows as "-15%", in the colour of the promotion's type. If that
        // colour can't be read, the figure turns blue while the type badge turns grey.
        rows.append(
            {WebCell::plain(asStr(member(p, "name")), {}, QFont::Bold),
             promoWidgetCell(_typeBadge(type)),
             WebCell::plain(u"-"_s + asStr(member(p, "discount_percent")) + u'%',
                            promoColor(member(cfg, "color"), kPromoBlue), QFont::Bold),
             promoSmall(promoRange(member(p, "booking_date_from"), member(p, "booking_date_to"))),
             promoSmall(promoRange(member(p, "stay_date_from"), member(p, "stay_date_to"))),
             promoSmall(_condition(p)), promoWidgetCell(_statusBadge(member(p, "is_active"))),
             actions});
    }
    // Each number is the column's share of the width. The order here must follow the order of the
    // cells in the rows above.
    auto *table = new WebTable(
        {{promoText("col_ten", "Tên"), 3},
         {promoText("col_loai", "Loại"), 2},
         {promoText("col_giam", "Giảm giá"), 1},
         {promoText("col_ngay_dat", "Ngày đặt"), 2},
         {promoText("col_ngay_luu_tru", "Ngày lưu trú"), 2},
         {promoText("col_dieu_kien", "Điều kiện"), 2},
         // Two shares, so "Đang áp dụng" is never cut.
         {promoText("col_trang_thai", "Trạng thái"), 2},
         {QString(), 1}},
        std::move(rows), {.emptyText = promoText("chua_co_khuyen_mai", "Chưa có khuyến mãi nào.")});
    table->setObjectName(u"promotionsTable"_s);
    QList<QWidget *> actions;
    if (_canManage) {
        auto *add = new WebButton(promoText("them_khuyen_mai", "Thêm khuyến mãi"),
                                  [this] { _start(_promoForm(std::nullopt)); },
                                  {.icon = Glyph::plus, .color = kPromoBlue});
        add->setObjectName(u"addPromotionButton"_s);
        add->setAccessibleName(add->label());
        actions << add;
    }
    auto *card = new WebCard(table, {.title = promoText("khuyen_mai_tu_dong", "Khuyến mãi tự động"),
                                     .icon = EngineGlyph::tag,
                                     .accent = kPromoBlue,
                                     .actions = actions,
                                     .padding = {}});
    card->setObjectName(u"promotionsCard"_s);
    return card;
}

// Works like the promotions card but reads _codes, and its rows have seven cells.
QWidget *PromotionsTab::_codesCard()
{
    QList<WebRow> rows;
    for (const json::object &c : _codes) {
        const bool shared = readsAsOne(member(c, "is_shared"));
        auto *codeCell = new QWidget;
        auto *codeRow = new QHBoxLayout(codeCell);
        codeRow->setContentsMargins(0, 0, 0, 0);
        codeRow->setSpacing(6);
        auto *code = new QLabel(asStr(member(c, "code")));
        code->setObjectName(u"promoCodeText"_s);
        code->setTextFormat(Qt::PlainText);
        code->setStyleSheet(u"font-family: monospace; font-weight: bold;"_s);
        codeRow->addWidget(code);
        if (shared) {
            auto *mark = new QLabel(promoText("dung_chung", "Dùng chung"));
            mark->setObjectName(u"promoSharedMark"_s);
            mark->setStyleSheet(
                u"QLabel { background: %1; color: white; font-size: 10px; "
                "padding: 1px 6px; border-radius: 3px; }"_s.arg(AppColor::secondary.name()));
            codeRow->addWidget(mark);
        }
        codeRow->addStretch(1);
        const qint64 used = asInt(member(c, "used_count")).value_or(0);
        const qint64 maxUses = asInt(member(c, "max_uses")).value_or(0);
        // A limit below 1, or a missing one, counts as no limit: 3 uses with a limit of 10 show as
        // "3/10", with a limit of 0 as just "3".
        const QString uses = maxUses >= 1 ? QString::number(used) + u'/' + QString::number(maxUses)
                                          : QString::number(used);
        // Decides whether the discount gets a percent sign; for other discount types the bare
        // figure is shown, so 50000 reads "-50000".
        const bool percent = asStr(member(c, "discount_type")) == u"percent";
        WebCell actions;
        // Shared codes are shown for reading only: even a user who may manage gets no edit or
        // delete button on them.
        if (_canManage && !shared && rowId(c))
            actions = WebCell::widget(
                _rowButtons([this, c] { _start(_codeForm(c)); },
                            [this, c] { _actions->run([this, c] { return _deleteCode(c); }); },
                            asStr(member(c, "code"))));
        rows.append({WebCell::widget(codeCell), asStr(member(c, "name")),
                     u"-"_s + asStr(member(c, "discount_value")) + (percent ? u"%"_s : QString()),
                     promoSmall(promoRange(member(c, "valid_from"), member(c, "valid_to"))), uses,
                     promoWidgetCell(_statusBadge(member(c, "is_active"))), actions});
    }
    auto *table = new WebTable({{promoText("ma", "Mã"), 2},
                                {promoText("col_ten", "Tên"), 3},
                                {promoText("col_giam", "Giảm giá"), 2},
                                {promoText("col_hieu_luc", "Hiệu lực"), 2},
                                {promoText("col_luot_dung", "Lượt dùng"), 1},
                                // Two shares, so "Đang áp dụng" is never cut.
                                {promoText("col_trang_thai", "Trạng thái"), 2},
                                {QString(), 1}},
                               std::move(rows),
                               {.emptyText = promoText("chua_co_ma", "Chưa có mã giảm giá nào.")});
    table->setObjectName(u"codesTable"_s);
    QList<QWidget *> actions;
    // Without the right to manage, the card has no add button, just as its rows have no actions.
    if (_canManage) {
        auto *add = new WebButton(promoText("them_ma", "Thêm mã"),
                                  [this] { _start(_codeForm(std::nullopt)); },
                                  {.icon = Glyph::plus, .color = kPromoBlue});
        add->setObjectName(u"addCodeButton"_s);
        add->setAccessibleName(add->label());
        actions << add;
    }
    auto *card = new WebCard(table, {.title = promoText("ma_giam_gia", "Mã giảm giá"),
                                     .icon = kPromoTicketGlyph,
                                     .accent = kPromoInfo,
                                     .actions = actions,
                                     .padding = {}});
    card->setObjectName(u"codesCard"_s);
    return card;
}

// The record is taken by value because it must survive the wait for the confirmation, during which
// a reload may replace the rows it came from.
QCoro::Task<> PromotionsTab::_deletePromo(json::object promotion)
{
    // Taken before the question opens, since the tab can close while the dialog waits for its
    // answer.
    auto alive = _life.watch();
    const QString title = promoText("xoa_khuyen_mai", "Xóa khuyến mãi");
    const QString question = promoText("xoa_khuyen_mai_hoi", "Xóa khuyến mãi \"{name}\"?",
                                       {{u"name"_s, toJson(asStr(member(promotion, "name")))}});
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    // The delete button exists only on rows whose id could be read, so the 0 is not expected to be
    // used.
    const qint64 id = rowId(promotion).value_or(0);
    const Write write = [this, id] { return _repo->deletePromotion(id); };
    const QString success = promoText("da_xoa_khuyen_mai", "Đã xóa khuyến mãi.");
    // Nothing suspends between the expiry check above and the moment _run calls `write`, so `this`
    // is still valid when the repository is reached.
    co_await _run(write, success);
}

// Follows the same steps as _deletePromo, but the question quotes the code itself instead of the
// name.
QCoro::Task<> PromotionsTab::_deleteCode(json::object code)
{
    auto alive = _life.watch();
    const QString title = promoText("xoa_ma", "Xóa mã giảm giá");
    const QString question = promoText("xoa_ma_hoi", "Xóa mã \"{code}\"?",
                                       {{u"code"_s, toJson(asStr(member(code, "code")))}});
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    // This id belongs to the list of codes, so it must go to deletePromoCode; the same number may
    // also be the id of a promotion.
    const qint64 id = rowId(code).value_or(0);
    const Write write = [this, id] { return _repo->deletePromoCode(id); };
    const QString success = promoText("da_xoa_ma", "Đã xóa mã giảm giá.");
    // An error from the write passes through here to the action runner, which started this task.
    co_await _run(write, success);
}
