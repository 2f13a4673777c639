#include "modules/restaurant/stock/stock_ledger_dialog.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/async.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/loading_spinner.h"
#include "core/web_table.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_parts.h"
#include "modules/restaurant/stock/stock_numbers.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString ledgerText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.inv."_s + key, fallback);
}

QString ledgerTypeLabel(const QString &docType)
{
    return t(u"admin.app.inv.type_"_s + docType, docType);
}

} // namespace

StockLedgerDialog::StockLedgerDialog(RestaurantRepository &repo, qint64 itemId,
                                     const QString &itemName, QWidget *context)
    : ScrimDialog(u"stockLedgerPanel"_s, 768, context ? context->window() : nullptr),
      _repo(&repo), _itemId(itemId)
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
    body->setFixedSize(720, 420);
    _slot = new QVBoxLayout(body);
    _slot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);
    QPushButton *close = textButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), card);
    close->setObjectName(u"ledgerClose"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    _render();
    runDetached(_fetch());
}

StockLedgerDialog::~StockLedgerDialog() = default;

QCoro::Task<> StockLedgerDialog::_fetch()
{
    const std::weak_ptr<void> alive = _alive;
    json::object answer;
    try {
        answer = co_await _repo->inventoryLedger(_itemId);
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        // The message in place of the progress indicator, which would otherwise spin on.
        _error = e.message();
        _render();
        co_return;
    }
    if (alive.expired())
        co_return;
    _answer = setupBoard(answer);
    _error.clear();
    _render();
}

void StockLedgerDialog::_render()
{
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = new QWidget;
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _slot->addWidget(_content);
    if (!_error.isEmpty()) {
        column->addStretch(1);
        column->addWidget(restaurantErrorText(_error));
        column->addStretch(1);
        return;
    }
    if (!_answer) {
        column->addStretch(1);
        column->addWidget(centredLoadingBar());
        column->addStretch(1);
        return;
    }
    const json::object &board = *_answer;
    auto *line = new QWidget;
    auto *lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(0, 0, 0, 0);
    lineRow->setSpacing(24);
    QLabel *opening = restaurantLabel(ledgerText(u"ton_dau"_s, u"Tồn đầu"_s) + u": "_s +
                                          stockQuantityText(member(board, "opening")),
                                      14, {}, true);
    opening->setObjectName(u"ledgerOpening"_s);
    QLabel *closing = restaurantLabel(ledgerText(u"ton_cuoi"_s, u"Tồn cuối"_s) + u": "_s +
                                          stockQuantityText(member(board, "closing")),
                                      14, {}, true);
    closing->setObjectName(u"ledgerClosing"_s);
    lineRow->addWidget(opening);
    lineRow->addWidget(closing);
    lineRow->addStretch(1);
    column->addWidget(line);

    QList<WebRow> rows;
    for (const json::object &m : asList(member(board, "movements"))) {
        const json::value &quantity = member(m, "quantity");
        WebRow row;
        row << WebCell(asStr(member(m, "movement_date")));
        row << WebCell(asStr(member(m, "doc_number")));
        row << WebCell(ledgerTypeLabel(asStr(member(m, "doc_type"))));
        row << WebCell::plain(stockQuantityText(quantity),
                              asDouble(quantity) < 0 ? AppColor::danger : AppColor::success);
        row << WebCell(stockQuantityText(member(m, "balance_after")));
        rows.append(std::move(row));
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto *table = new WebTable(
        {{t(u"admin.app.rest_report.ngay"_s, u"Ngày"_s), 2},
         {ledgerText(u"so_phieu"_s, u"Số phiếu"_s), 2},
         {ledgerText(u"loai"_s, u"Loại"_s), 2},
         {ledgerText(u"so_luong"_s, u"Số lượng"_s), 1, right},
         {ledgerText(u"ton_sau"_s, u"Tồn sau"_s), 1, right}},
        std::move(rows),
        {.emptyText = ledgerText(u"khong_co_phieu"_s, u"Chưa có biến động trong kỳ."_s)});
    table->setObjectName(u"ledgerTable"_s);
    column->addWidget(table, 1);
}
