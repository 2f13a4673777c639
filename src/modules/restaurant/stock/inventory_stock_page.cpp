/*
 * Shows the stock on hand at one outlet: a filter bar, two total tiles, the lots close to expiry
 * and a table whose rows open a stock ledger. A load sends the current filters to the repository;
 * the loaded hook then splits the answer into _rows and _answer, and _content and its table
 * builders read only those two, so the hook has to run before them. The outlet is held twice:
 * _outletId is the choice for the next load, _shownOutletId the one the rows on screen belong to.
 * While a load runs, the existing table is repainted in place from the same _rows, with its ledger
 * badges greyed.
 */
#include "modules/restaurant/stock/inventory_stock_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/search_field.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/setup/setup_parts.h"
#include "modules/restaurant/stock/stock_ledger_dialog.h"
#include "modules/restaurant/stock/stock_numbers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Callers pass only the tail of the translation key: "ton_kho" looks up "admin.app.inv.ton_kho".
// The fallback is the Vietnamese text.
QString stockText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.inv."_s + key, fallback);
}

// Turns one list of the answer into dropdown options, in the order received. An entry without a
// readable id gets 0, the same value the page uses for "nothing chosen".
FormDropdown<qint64>::Options stockChoices(const json::object &answer, const char *key)
{
    FormDropdown<qint64>::Options out;
    for (const json::object &o : asList(member(answer, key)))
        out.append({asInt(member(o, "id")).value_or(0), asStr(member(o, "name"))});
    return out;
}

} // namespace

// A minimum of 0 or less switches the warning off, whatever the quantity. Reaching the minimum
// already counts: with a minimum of 5, a quantity of 5 is low and 5.5 is not; with a minimum of 0,
// even -2 is not low.
bool stockRowLow(const json::object &row)
{
    const double minimum = asDouble(member(row, "min_stock"));
    return minimum > 0 && asDouble(member(row, "quantity")) <= minimum;
}

// Rounds to a whole amount, halves away from zero: 2.5 at an average cost of 1333 is 3332.5 and
// gives 3333. The total tile takes its figure from the answer, so the rounded rows need not add up
// to it exactly.
double stockRowValue(const json::object &row)
{
    return std::round(asDouble(member(row, "quantity")) * asDouble(member(row, "avg_cost")));
}

// Keeps only a pointer to the repository, so the repository must outlive the page. The filter
// widgets are created before the list because the list's fetch callback reads them, and the first
// load comes last because it needs both.
InventoryStockPage::InventoryStockPage(QString key, RestaurantRepository &repo, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"inventoryStockPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    scroll->setWidget(host);
    outer->addWidget(scroll);
    column->addWidget(new PageHeader(stockText(u"ton_kho"_s, u"Tồn kho"_s)));

    auto *bar = new QWidget;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(12);
    const QString outletLabel = t(u"admin.app.rest_report.co_so"_s, u"Cơ sở"_s);
    // Starts empty, since the outlets arrive with the first answer. Choosing one only stores the
    // id; the rows stay as they are until the next load.
    _outletBox = new FormDropdown<qint64>(
        std::nullopt, {}, [this](std::optional<qint64> id) { _outletId = id.value_or(0); });
    _outletBox->setObjectName(u"stockOutlet"_s);
    _outletBox->setAccessibleName(outletLabel);
    _outletBox->setMinimumWidth(200);
    barRow->addWidget(formField(outletLabel, _outletBox));
    const QString groupLabel = stockText(u"nhom_hang"_s, u"Nhóm hàng"_s);
    // Id 0 stands for all groups and is the initial choice. As with the outlet, a choice takes
    // effect at the next load.
    _categoryBox = new FormDropdown<qint64>(
        qint64(0), {{0, stockText(u"tat_ca_nhom"_s, u"Tất cả nhóm"_s)}},
        [this](std::optional<qint64> id) { _categoryId = id.value_or(0); });
    _categoryBox->setObjectName(u"stockCategory"_s);
    _categoryBox->setAccessibleName(groupLabel);
    _categoryBox->setMinimumWidth(180);
    barRow->addWidget(formField(groupLabel, _categoryBox));
    const QString searchLabel = stockText(u"tim_kiem"_s, u"Tên / mã"_s);
    _search = searchField(searchLabel, 200, [this] { _load(); });
    _search->setObjectName(u"stockSearch"_s);
    // Keeps _query in step with every edit, so a load started by the filter button also uses text
    // that was just typed.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) { _query = text; });
    barRow->addWidget(formField(searchLabel, _search));
    _lowOnly = new QCheckBox(stockText(u"duoi_dinh_muc"_s, u"Dưới định mức"_s));
    _lowOnly->setObjectName(u"stockLowOnly"_s);
    _lowOnly->setAccessibleName(_lowOnly->text());
    barRow->addWidget(_lowOnly, 0, Qt::AlignBottom);
    auto *filter = new WebButton(t(u"admin.app.rest_report.loc"_s, u"Lọc"_s), [this] { _load(); },
                                 {.icon = Glyph::magnifyingGlass});
    filter->setObjectName(u"stockFilter"_s);
    filter->setAccessibleName(filter->label());
    barRow->addWidget(filter, 0, Qt::AlignBottom);
    barRow->addStretch(1);
    column->addWidget(bar);

    // The fetch ignores the number it is given and asks for the whole result under "rows". The
    // filters are read when the fetch runs, not when the page is built, so each reload picks up
    // the latest choices.
    _list = new ListFrame(
        [this](qint64) {
            return setupBoardRows(
                _repo->inventoryStock(_categoryId, _lowOnly->isChecked(), _outletId, _query),
                "rows", true, BoardRows::Taken);
        },
        [this](const ListPage &) { return _content(); });
    _list->setOnLoaded([this](const ListPage &shown) {
        // The rows are kept as the list holds them (shared, not copied); the rest of the answer
        // beside them.
        _rows = shown.rows;
        // Clearing first matters: emplace does not overwrite an existing key, so without it the
        // totals and lists of the previous answer would remain.
        _answer.clear();
        for (const auto &entry : shown.answer)
            if (entry.key() != "rows")
                _answer.emplace(entry.key(), entry.value());
        // Adopts the outlet the answer names, so a load sent with 0 ends with the dropdown on the
        // outlet actually shown.
        _outletId = asInt(member(_answer, "current_outlet")).value_or(0);
        // Set only from an answer, so a later choice in the dropdown cannot change which outlet
        // the visible rows are attributed to.
        _shownOutletId = _outletId;
        // Has to follow the id assignments, because the rebuild selects the outlet held in
        // _outletId.
        _showFilters();
    });
    column->addWidget(_list);
    column->addStretch(1);
    // With no answer yet, this puts the dropdowns into their starting state before the first load.
    _showFilters();
    _load();
}

// Ends the lifetime that the detached ledger tasks are tied to, while the page's members still
// exist.
InventoryStockPage::~InventoryStockPage()
{
    _life.end();
}

void InventoryStockPage::_load()
{
    // The reload goes first because _stockRows asks the list whether it is loading; painting
    // earlier would leave the badges in their active colour.
    _list->reload();
    // "Thẻ kho" greys while the load runs; a failed load leaves it grey no longer.
    if (!_table)
        return;
    // Same data in the same order, only the badge colour differs, so the row indexes the tap
    // handler relies on stay valid.
    _table->setRows(_stockRows());
    if (_list->loading()) {
        // The table is the connection's context object, so if a successful load replaces and
        // destroys it, the connection goes with it. Single shot keeps the handler from firing
        // again on later loads.
        connect(
            _list, &ListFrame::settled, _table,
            [this] {
                // If another load is already running, the badges stay grey; that load has its own
                // connection to restore them.
                if (_table && !_list->loading())
                    _table->setRows(_stockRows());
            },
            Qt::SingleShotConnection);
    }
}

// One colour serves the icon, the figure and the card's accent. The accessible name joins both
// texts, as in "Dưới định mức: 3", so the card can be read as one unit.
QWidget *InventoryStockPage::_statCard(const QString &label, const QString &value,
                                       const QColor &color, char32_t icon)
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *glyph = new QLabel;
    glyph->setPixmap(faIcon(icon, color).pixmap(28, 28));
    row->addWidget(glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *caption = setupElidedLabel(label, 12, AppColor::secondary);
    caption->setObjectName(u"statLabel"_s);
    texts->addWidget(caption);
    QLabel *figure = kitLabel(value, 22, color, QFont::DemiBold);
    figure->setObjectName(u"statValue"_s);
    texts->addWidget(figure);
    row->addLayout(texts, 1);
    auto *card = new WebCard(body, {.accent = color});
    card->setObjectName(u"statCard"_s);
    card->setAccessibleName(label + u": "_s + value);
    return card;
}

// Refills both dropdowns from the latest answer while keeping the current ids selected. The "all
// groups" option is put in front by hand, as id 0.
void InventoryStockPage::_showFilters()
{
    _outletBox->rebuild(_outletId, stockChoices(_answer, "outlets"));
    FormDropdown<qint64>::Options categories{{0, stockText(u"tat_ca_nhom"_s, u"Tất cả nhóm"_s)}};
    categories.append(stockChoices(_answer, "categories"));
    _categoryBox->rebuild(_categoryId, std::move(categories));
}

// Both tiles show figures taken from the answer, not sums over the rows. The expiry card is left
// out entirely when there are no such lots.
QWidget *InventoryStockPage::_content()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    tiles->addWidget(_statCard(stockText(u"gia_tri_ton"_s, u"Giá trị tồn kho"_s),
                               formatMoney(asDouble(member(_answer, "total_value"))),
                               AppColor::primary, Glyph::house));
    tiles->addWidget(_statCard(stockText(u"duoi_dinh_muc"_s, u"Dưới định mức"_s),
                               QString::number(asInt(member(_answer, "low_count")).value_or(0)),
                               AppColor::danger, Glyph::triangleExclamation));
    column->addLayout(tiles);
    if (!asList(member(_answer, "expiring")).isEmpty()) {
        auto *lots = new WebCard(
            _lotsTable(), {.title = stockText(u"sap_het_han"_s, u"Lô sắp hết hạn (7 ngày)"_s),
                           .accent = AppColor::danger});
        lots->setObjectName(u"expiringCard"_s);
        column->addWidget(lots);
    }
    auto *stock = new WebCard(_stockTable(), {.title = stockText(u"ton_kho"_s, u"Tồn kho"_s)});
    stock->setObjectName(u"stockCard"_s);
    column->addWidget(stock);
    return content;
}

// The cells of each row must follow the column order given to the table below. Quantity and unit
// share one cell, and the expiry date is shown as the text received.
QWidget *InventoryStockPage::_lotsTable()
{
    QList<WebRow> rows;
    for (const json::object &lot : asList(member(_answer, "expiring"))) {
        WebRow row;
        row << WebCell(asStr(member(lot, "name")));
        row << WebCell(asStr(member(lot, "lot_no")));
        row << WebCell(stockQuantityText(member(lot, "quantity")) + u' ' +
                       asStr(member(lot, "stock_unit")));
        row << WebCell::plain(asStr(member(lot, "expiry_date")), AppColor::danger);
        row << WebCell(asStr(member(lot, "doc_number")));
        rows.append(std::move(row));
    }
    auto *table = new WebTable(
        {{stockText(u"mon"_s, u"Nguyên liệu"_s), 3},
         {stockText(u"lo"_s, u"Lô"_s), 2},
         {stockText(u"so_luong"_s, u"Số lượng"_s), 1, Qt::AlignRight | Qt::AlignVCenter},
         {stockText(u"han_dung"_s, u"Hạn dùng"_s), 2},
         {stockText(u"so_phieu"_s, u"Số phiếu"_s), 2}},
        std::move(rows));
    table->setObjectName(u"lotsTable"_s);
    return table;
}

// Yields exactly one table row per entry of _rows, in the same order and skipping none, because a
// tap is resolved by index.
QList<WebRow> InventoryStockPage::_stockRows()
{
    const QList<json::object> stockRows = _rows;
    QList<WebRow> rows;
    rows.reserve(stockRows.size());
    const QString ledgerLabel = stockText(u"the_kho"_s, u"Thẻ kho"_s);
    const QString lowName = stockText(u"duoi_dinh_muc"_s, u"Dưới định mức"_s);
    // Read once, so all badges of one repaint agree.
    const bool loading = _list->loading();
    for (const json::object &r : stockRows) {
        const bool low = stockRowLow(r);
        WebRow row;
        // Eight cells for the eight columns of _stockTable. A row without an id still gets an
        // empty last cell, which keeps that count.
        row.reserve(8);
        row << WebCell(asStr(member(r, "category_name")));
        row << WebCell(asStr(member(r, "code")));
        // Painted, a low row's name with its warning glyph: thousands of rows stay light.
        if (low)
            row << WebCell(asStr(member(r, "name")))
                       .withGlyph(Glyph::triangleExclamation, AppColor::danger, lowName);
        else
            row << WebCell(asStr(member(r, "name")));
        row << WebCell(asStr(member(r, "stock_unit")));
        row << WebCell::plain(stockQuantityText(member(r, "quantity")),
                              low ? AppColor::danger : QColor(), QFont::Bold);
        row << WebCell(formatMoney(asDouble(member(r, "avg_cost"))));
        row << WebCell(formatMoney(stockRowValue(r)));
        // The row opens its ledger (a click, or Enter on the focused row) unless a load runs or
        // it has no usable id.
        if (rowId(r))
            row << WebCell::badge(ledgerLabel, Qt::white,
                                  loading ? AppColor::secondary : AppColor::primary, true);
        else
            row << WebCell();
        rows.append(std::move(row));
    }
    return rows;
}

// The tap handler holds its own list, so an index is looked up in the rows this table was built
// from, even after _rows has been replaced. QList shares its data, so the copy is cheap.
QWidget *InventoryStockPage::_stockTable()
{
    const QList<json::object> stockRows = _rows;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto *table = new WebTable({{stockText(u"nhom_hang"_s, u"Nhóm hàng"_s), 2},
                                {stockText(u"ma"_s, u"Mã"_s), 1},
                                {stockText(u"mon"_s, u"Nguyên liệu"_s), 3},
                                {stockText(u"dvt"_s, u"ĐVT"_s), 1},
                                {stockText(u"ton"_s, u"Tồn"_s), 1, right},
                                {stockText(u"gia_von"_s, u"Giá vốn TB"_s), 2, right},
                                {stockText(u"gia_tri"_s, u"Giá trị"_s), 2, right},
                                {QString(), 1}},
                               _stockRows(),
                               {.onRowTap =
                                    [this, stockRows](int i) {
                                        // The ledger runs as a detached task bound to _life, since
                                        // the tap handler cannot wait for it.
                                        if (!_list->loading() && i >= 0 && i < stockRows.size())
                                            runDetached(_showLedger(stockRows.at(i)), {}, &_life);
                                    },
                                .emptyText = stockText(u"trong"_s, u"Chưa có nguyên liệu nào."_s)});
    table->setObjectName(u"stockTable"_s);
    // Remembered so that _load can repaint the badges without rebuilding the content.
    _table = table;
    return table;
}

// Takes the row by value: the coroutine may suspend and must not depend on the caller's list
// staying alive.
QCoro::Task<> InventoryStockPage::_showLedger(json::object row)
{
    // A tap on a row without an id gets this far and ends here, as the tap handler checks only the
    // loading state and the index.
    const std::optional<qint64> id = rowId(row);
    if (_list->loading() || !id)
        co_return;
    // The outlet of the rows on screen, not one chosen since without "Lọc".
    StockLedgerPeriod period;
    period.outletId = _shownOutletId;
    co_await openAndWait(
        new StockLedgerDialog(*_repo, *id, asStr(member(row, "name")), this, period));
}
