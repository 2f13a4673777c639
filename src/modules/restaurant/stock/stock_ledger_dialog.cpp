/*
 * Shows the stock movements of one item in a dialog, with its opening and closing quantities. The
 * constructor builds a body of fixed size around an AnswerFrame, whose loader asks the repository,
 * stores the reply in _answer and has _board draw it. Whether _period is set decides the fuller
 * layout: date edits with a filter button, in and out totals and a unit cost column. The filter
 * button only makes the frame load again, and the loader then reads the dates.
 */
#include "modules/restaurant/stock/stock_ledger_dialog.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/answer_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"
#include "core/kit/loading_spinner.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_parts.h"
#include "modules/restaurant/stock/stock_numbers.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// `child` in the middle of the room the movements take.
QWidget *between(QWidget *child)
{
    // The equal stretches above and below share the spare height, which leaves the child in the
    // middle.
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(child);
    column->addStretch(1);
    return view;
}

// Callers pass the key's tail: "ton_dau" is looked up as "admin.app.inv.ton_dau".
QString ledgerText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.inv."_s + key, fallback);
}

// The code is its own fallback, so a type without a translated text shows as the server sent it.
QString ledgerTypeLabel(const QString &docType)
{
    return t(u"admin.app.inv.type_"_s + docType, docType);
}

} // namespace

// `context` may be null, which leaves the dialog without a parent; otherwise its top-level window
// becomes the parent, not the widget itself. Only a pointer to `repo` is kept, so the repository
// must outlive the dialog.
StockLedgerDialog::StockLedgerDialog(RestaurantRepository &repo, qint64 itemId,
                                     const QString &itemName, QWidget *context,
                                     std::optional<StockLedgerPeriod> period)
    : ScrimDialog(u"stockLedgerPanel"_s, 768, context ? context->window() : nullptr), _repo(&repo),
      _itemId(itemId), _period(period)
{
    setObjectName(u"stockLedgerDialog"_s);
    const QString title = ledgerText(u"the_kho"_s, u"Thẻ kho"_s) + u": "_s + itemName;
    setWindowTitle(title);
    setAccessibleName(title);
    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    QLabel *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"ledgerTitle"_s);
    column->addWidget(heading);
    auto *body = new QWidget(card);
    // The width is the panel's 768 less the two side margins of 24, which gives 720. With a period
    // the body is 60 taller, for the row of dates. The fixed size keeps the dialog from jumping
    // between spinner, message and table.
    body->setFixedSize(720, _period ? 480 : 420);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(12);
    // Without a period _from and _to stay null, so code that reads them must test _period first,
    // as the loader does.
    if (_period) {
        // The period stays as typed whatever the answer, so "Lọc" can always ask again.
        auto *periodRow = new QHBoxLayout;
        periodRow->setSpacing(8);
        const QString fromLabel = t(u"admin.app.rest_report.tu_ngay"_s, u"Từ ngày"_s);
        const QString toLabel = t(u"admin.app.rest_report.den_ngay"_s, u"Đến ngày"_s);
        _from = new QLineEdit;
        _from->setObjectName(u"ledgerFrom"_s);
        _from->setPlaceholderText(u"YYYY-MM-DD"_s);
        _from->setAccessibleName(fromLabel);
        _to = new QLineEdit;
        _to->setObjectName(u"ledgerTo"_s);
        _to->setPlaceholderText(u"YYYY-MM-DD"_s);
        _to->setAccessibleName(toLabel);
        auto *fromCaption = new QLabel(fromLabel);
        fromCaption->setBuddy(_from);
        auto *toCaption = new QLabel(toLabel);
        toCaption->setBuddy(_to);
        QPushButton *filter = textButton(t(u"admin.app.rest_report.loc"_s, u"Lọc"_s), card);
        filter->setObjectName(u"ledgerFilter"_s);
        connect(filter, &QPushButton::clicked, this, [this] { _filter(); });
        periodRow->addWidget(fromCaption);
        periodRow->addWidget(_from);
        periodRow->addWidget(toCaption);
        periodRow->addWidget(_to);
        periodRow->addWidget(filter);
        periodRow->addStretch(1);
        bodyColumn->addLayout(periodRow);
    }
    // A later "Lọc" decides what shows; the movements on screen stay until its answer.
    _frame = new AnswerFrame(
        [this] {
            // Built anew for each load, so a reload takes the dates as they stand at that moment.
            // Without a period the range goes out with its defaults.
            InventoryLedgerRange range;
            if (_period) {
                range.outletId = _period->outletId;
                // The texts are sent just as typed; nothing is parsed on this side.
                range.from = _from->text();
                range.to = _to->text();
            }
            return answerShown(_repo->inventoryLedger(_itemId, range),
                               [this](const json::object &answer) {
                                   // Must be stored before _board is called, because _board reads
                                   // the ledger from _answer and takes no argument.
                                   _answer = setupBoard(answer);
                                   return _board();
                               });
        },
        {.retry = false,
         .errorView = [](const QString &message) { return between(restaurantErrorText(message)); },
         .spinnerView = [] { return between(centredLoadingBar()); }});
    // The stretch gives the frame all the height left under the row of dates.
    bodyColumn->addWidget(_frame, 1);
    column->addWidget(body);
    QPushButton *close = textButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), card);
    close->setObjectName(u"ledgerClose"_s);
    // Closing has nothing to hand back, so it ends the dialog as a rejection.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    // The loader reads _from and _to, so the first load starts only after they have been set up.
    _frame->reload();
}

// Leaves _answer alone; it is replaced only when the new reply arrives.
void StockLedgerDialog::_filter()
{
    _frame->reload();
}

StockLedgerDialog::~StockLedgerDialog() = default;

// Builds a new widget for each reply. _answer must hold a value here, since it is dereferenced
// without a test; the loader's callback sees to that.
QWidget *StockLedgerDialog::_board()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const json::object &board = *_answer;
    auto *line = new QWidget;
    auto *lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(0, 0, 0, 0);
    lineRow->setSpacing(24);
    QLabel *opening = kitLabel(ledgerText(u"ton_dau"_s, u"Tồn đầu"_s) + u": "_s +
                                   stockQuantityText(member(board, "opening")),
                               14);
    opening->setObjectName(u"ledgerOpening"_s);
    QLabel *closing = kitLabel(ledgerText(u"ton_cuoi"_s, u"Tồn cuối"_s) + u": "_s +
                                   stockQuantityText(member(board, "closing")),
                               14, {}, QFont::DemiBold);
    closing->setObjectName(u"ledgerClosing"_s);
    lineRow->addWidget(opening);
    // Placed between opening and closing, so the line reads opening, in, out, closing. Both totals
    // come from the reply and are not added up from the rows.
    if (_period) {
        QLabel *in = kitLabel(t(u"admin.app.inv.nhap"_s, u"Nhập"_s) + u": "_s +
                                  stockQuantityText(member(board, "in")),
                              14, AppColor::success);
        in->setObjectName(u"ledgerIn"_s);
        QLabel *out = kitLabel(t(u"admin.app.inv.xuat"_s, u"Xuất"_s) + u": "_s +
                                   stockQuantityText(member(board, "out")),
                               14, AppColor::danger);
        out->setObjectName(u"ledgerOut"_s);
        lineRow->addWidget(in);
        lineRow->addWidget(out);
    }
    lineRow->addWidget(closing);
    lineRow->addStretch(1);
    column->addWidget(line);

    QList<WebRow> rows;
    for (const json::object &m : asList(member(board, "movements"))) {
        // Kept for two uses below: the cell's text and the sign that picks its colour.
        const json::value &quantity = member(m, "quantity");
        WebRow row;
        row << WebCell(asStr(member(m, "movement_date")));
        row << WebCell(asStr(member(m, "doc_number")));
        row << WebCell(ledgerTypeLabel(asStr(member(m, "doc_type"))));
        // Only a quantity below zero takes the danger colour: -2 shows as "-2" in it, while 0 and
        // 2.5 ("0" and "2.500") take the success colour.
        row << WebCell::plain(stockQuantityText(quantity),
                              asDouble(quantity) < 0 ? AppColor::danger : AppColor::success);
        // This cell sits between quantity and balance, the same place the unit cost column gets
        // below; the two conditions must stay the same.
        if (_period)
            row << WebCell(formatMoney(member(m, "unit_cost")));
        row << WebCell(stockQuantityText(member(m, "balance_after")));
        rows.append(std::move(row));
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebCol> columns{{t(u"admin.app.rest_report.ngay"_s, u"Ngày"_s), 2},
                          {ledgerText(u"so_phieu"_s, u"Số phiếu"_s), 2},
                          {ledgerText(u"loai"_s, u"Loại"_s), 2},
                          {ledgerText(u"so_luong"_s, u"Số lượng"_s), 1, right}};
    // Gives six columns with a period and five without, matching the cells added to each row
    // above.
    if (_period)
        columns.append({ledgerText(u"don_gia"_s, u"Đơn giá"_s), 2, right});
    columns.append({ledgerText(u"ton_sau"_s, u"Tồn sau"_s), 1, right});
    auto *table = new WebTable(
        std::move(columns), std::move(rows),
        {.emptyText = ledgerText(u"khong_co_phieu"_s, u"Chưa có biến động trong kỳ."_s)});
    table->setObjectName(u"ledgerTable"_s);
    // The table takes the remaining height, so the line of totals stays at the top.
    column->addWidget(table, 1);
    return content;
}
