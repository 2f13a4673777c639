/*
 * Shows the promotions as a table and lets those who may manage them add, edit and switch them.
 * One board answer feeds everything: the list frame loads it, the page keeps it in _board, and
 * both the table and the form read from there. Writes go through the action runner and are
 * followed by a reload, so the rows change by a fresh answer and not by editing them in place.
 * Background work is tied to _life, which ends with the page.
 */
#include "modules/restaurant/promotions/promotions_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/kit_label.h"
#include "core/kit/loading_spinner.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/promotions/promotion_form.h"
#include "modules/restaurant/promotions/promotion_summary.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_form_dialog.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

QString promoText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.promo."_s + key, fallback);
}

// A promotion without a code gets the "Tự động" badge, in line with the form, where an empty code
// means automatic. A real code is set in a fixed-width font.
WebCell promoCodeCell(const QString &code)
{
    if (code.isEmpty())
        return WebCell::badge(promoText(u"tu_dong"_s, u"Tự động"_s), AppColor::info);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    return WebCell::inFont(code, mono);
}

// A percentage shows the stored value as it is, so 10 reads "10%". Any other type is formatted as
// money.
QString promoDiscountText(const json::object &promotion)
{
    const json::value &value = member(promotion, "discount_value");
    if (asStr(member(promotion, "discount_type")) == u"percent")
        return asStr(value) + u'%';
    return formatMoney(value) + u"₫"_s;
}

// Reads "3 / 100" with a limit and just "3" without one.
QString promoUsedText(const json::object &promotion)
{
    QString used = asStr(member(promotion, "used_count"));
    const QString limit = asStr(member(promotion, "usage_limit"));
    if (!limit.isEmpty())
        used += u" / "_s + limit;
    return used;
}

} // namespace

RestaurantPromotionsPage::RestaurantPromotionsPage(RestaurantRepository &repo, ModuleContext ctx,
                                                   QString key, QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)), _key(std::move(key)),
      _actions(new ActionRunner(
          this, [this] { return _load(); },
          [this](const QString &message) { plainNotice(this, message); }))
{
    setObjectName(u"restaurantPromotionsPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    scroll->setWidget(host);
    outer->addWidget(scroll);
    QList<QWidget *> actions;
    // Without the permission _add stays null, which is why the loaded callback tests it before
    // use.
    if (_canManage()) {
        _add = new WebButton(promoText(u"them"_s, u"Thêm khuyến mãi"_s),
                             [this] { _form(std::nullopt); }, {.icon = Glyph::plus});
        _add->setObjectName(u"addPromotionButton"_s);
        _add->setAccessibleName(_add->label());
        // Off until the board came: the form offers its outlets.
        _add->setEnabled(false);
        _actions->hold(_add);
        actions.append(_add);
    }
    column->addWidget(new PageHeader(promoText(u"title"_s, u"Khuyến mãi"_s), actions));
    // The page number is ignored because the board brings the whole list. The board travels along
    // as the answer of the list page, from which the loaded callback takes it.
    _list = new ListFrame(
        [this](qint64) {
            return readAs<json::object>(_repo->promotionBoard(), [](json::object board) {
                // The promotions are taken out first, since the next line moves the board away.
                QList<json::object> promotions = asList(member(board, "promotions"));
                return wholeList(std::move(promotions), std::move(board));
            });
        },
        [this](const ListPage &) { return _table(); }, {.card = WebCardOptions{}});
    _list->card()->setObjectName(u"promotionsCard"_s);
    // _table() dereferences _board, so it has to be set here before the frame asks for the table.
    _list->setOnLoaded([this](const ListPage &shown) {
        _board = shown.answer;
        if (_add)
            _add->setEnabled(true);
    });
    column->addWidget(_list);
    column->addStretch(1);
    // A constructor can't await, so the first load runs detached.
    _start(_load());
}

RestaurantPromotionsPage::~RestaurantPromotionsPage()
{
    // Ended first, while the members are still there, because detached loads and pending writes
    // watch it.
    _life.end();
}

bool RestaurantPromotionsPage::_canManage() const
{
    return _ctx.can(u"restaurant.promotions.manage"_s);
}

// Runs a task nobody awaits; its failure message is shown as a notice on the page.
void RestaurantPromotionsPage::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &message) { plainNotice(this, message); }, &_life);
}

QCoro::Task<> RestaurantPromotionsPage::_load()
{
    co_await _list->load();
}

bool RestaurantPromotionsPage::busy() const
{
    return _actions->busy();
}

// Builds the table from the kept board, which must be set. The cells of a row follow the order of
// the column headers below, so a column has to be added in both places.
QWidget *RestaurantPromotionsPage::_table()
{
    QList<WebRow> rows;
    for (const json::object &promotion : asList(member(*_board, "promotions"))) {
        // A promotion that is switched off has its name in the secondary colour; an invalid QColor
        // stands for no colour of its own.
        const bool on = asFlag(member(promotion, "is_active"));
        WebRow row;
        row << WebCell::plain(asStr(member(promotion, "name")), on ? QColor() : AppColor::secondary,
                              QFont::DemiBold);
        row << promoCodeCell(asStr(member(promotion, "code")));
        row << WebCell::plain(promoDiscountText(promotion));
        row << WebCell::inFont(promotionConditions(promotion, *_board), kitFont(12),
                               AppColor::secondary);
        row << WebCell::plain(promoUsedText(promotion));
        // Readers without the permission get an empty cell, which keeps the row at the same number
        // of cells as the header.
        row << (_canManage() ? WebCell::widget(_rowActions(promotion)) : WebCell());
        rows.append(std::move(row));
    }
    auto *table = new WebTable(
        {{promoText(u"col_ten"_s, u"Tên"_s), 2},
         {promoText(u"col_ma_code"_s, u"Mã"_s), 1},
         {promoText(u"col_giam"_s, u"Giảm giá"_s), 1},
         {promoText(u"col_dieu_kien"_s, u"Điều kiện"_s), 2},
         {promoText(u"col_da_dung"_s, u"Đã dùng"_s), 1, Qt::AlignRight | Qt::AlignVCenter},
         {promoText(u"col_actions"_s, u"Thao tác"_s), 1}},
        std::move(rows), {.emptyText = promoText(u"empty"_s, u"Chưa có khuyến mãi nào."_s)});
    table->setObjectName(u"promotionsTable"_s);
    return table;
}

// Returns the cell with the switch and edit buttons. The `promotion` reference belongs to the
// caller's loop, so the handlers keep copies of what they need.
QWidget *RestaurantPromotionsPage::_rowActions(const json::object &promotion)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // A promotion without a usable id would be switched or saved as record 0.
    const std::optional<qint64> usable = rowId(promotion);
    if (!usable)
        return cell;
    const bool on = asFlag(member(promotion, "is_active"));
    const qint64 id = *usable;
    RestaurantRepository *repo = _repo;
    // The button names what a click does, not the present state: a promotion that is on offers
    // "Tắt".
    auto *toggle =
        new WebButton(on ? promoText(u"tat"_s, u"Tắt"_s) : promoText(u"bat"_s, u"Bật"_s),
                      [this, repo, id] {
                          // The runner gets a function, so the request starts when the runner
                          // calls it. The write comes first and the reload follows it, which
                          // brings the new state and label into the row.
                          _actions->run([this, repo, id] {
                              return afterRestaurantWrite(
                                  this, _life.watch(), writeEnd(repo->togglePromotion(id)),
                                  [this] { return _load(); }, {.showResult = true});
                          });
                      },
                      {.color = on ? AppColor::secondary : AppColor::success, .outlined = true});
    toggle->setObjectName(u"promoToggle"_s);
    toggle->setAccessibleName(toggle->label());
    _actions->hold(toggle);
    row->addWidget(toggle);
    // The handler holds a copy of the whole record, so the form opens with the values of the row
    // that was clicked.
    auto *edit = new WebButton(
        t(u"admin.app.common.sua"_s, u"Sửa"_s), [this, promotion] { _form(promotion); },
        {.icon = Glyph::pen, .color = AppColor::secondary, .outlined = true});
    edit->setObjectName(u"promoEdit"_s);
    edit->setAccessibleName(edit->label());
    _actions->hold(edit);
    row->addWidget(edit);
    row->addStretch(1);
    return cell;
}

// The form sends its write itself; the page stays busy until the list loaded again.
void RestaurantPromotionsPage::_form(std::optional<json::object> promotion)
{
    // The form is built from the board, so without one there is nothing to open.
    if (!_board)
        return;
    // Adding and editing share this path; an empty `promotion` means a new one. The form reads the
    // board while it is constructed and keeps no reference to it, so a later load may replace
    // _board.
    _actions->run([this, promotion] {
        return afterRestaurantWrite(
            this, _life.watch(),
            endOfSetupForm(new RestaurantPromotionForm(*_repo, *_board, promotion, this)),
            [this] { return _load(); }, {.showResult = true});
    });
}
