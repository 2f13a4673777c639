#include "modules/restaurant/bills/bills_page.h"

#include "core/api_client.h"
#include "core/error_card.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/loading_spinner.h"
#include "core/navigation.h"
#include "core/page_header.h"
#include "core/ui_kit.h"
#include "modules/restaurant/bills/bill_detail_page.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

QString billsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.bills."_s + key, fallback);
}

} // namespace

BillStatusLook billStatusLook(const QString &status)
{
    if (status == u"paid")
        return {billsText(u"st_paid"_s, u"Đã thanh toán"_s), AppColor::success};
    if (status == u"void")
        return {billsText(u"st_void"_s, u"Đã hủy"_s), AppColor::secondary};
    if (status == u"refunded")
        return {billsText(u"st_refunded"_s, u"Đã hoàn"_s), QColor(0xFD, 0x7E, 0x14)};
    return {billsText(u"st_open"_s, u"Đang mở"_s), AppColor::warning};
}

BillsPage::BillsPage(ModuleContext ctx, QString key, RestaurantRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"billsPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _body.attach(outer);
    _render();
    _load();
}

BillsPage::~BillsPage()
{
    _life.end();
}

void BillsPage::_load()
{
    _loads.start(_repo->billHistory(_outletId), _life,
                 [this](std::optional<json::object> history, const QString &error) {
                     _error = error;
                     if (history) {
                         _outletId = asInt(member(*history, "currentOutlet")).value_or(0);
                         _history = std::move(history);
                     }
                     _render();
                 });
}

QCoro::Task<> BillsPage::_openBill(qint64 billId)
{
    co_await pushPage(this, new BillDetailPage(*_repo, billId));
}

void BillsPage::_render()
{
    QVBoxLayout *column = _body.renew(16);
    if (!_error.isEmpty()) {
        column->addWidget(errorCard(_error, [this] {
            _error.clear();
            _render();
            _load();
        }));
    } else if (!_history) {
        column->addWidget(centredLoadingBar());
    } else {
        QComboBox *outlets =
            outletDropdown(asList(member(*_history, "outlets")), _outletId, [this](qint64 id) {
                _outletId = id;
                _load();
            });
        column->addWidget(new PageHeader(billsText(u"title"_s, u"Lịch sử hóa đơn"_s), {outlets}));
        column->addWidget(_billsCard());
    }
}

QWidget *BillsPage::_billsCard()
{
    const QList<json::object> bills = asList(member(*_history, "bills"));
    QList<WebRow> rows;
    rows.reserve(bills.size());
    QList<qint64> ids;
    ids.reserve(bills.size());
    const QString takeaway = billsText(u"takeaway"_s, u"Mang về"_s);
    for (const json::object &bill : bills) {
        const qint64 table = asInt(member(bill, "table_id")).value_or(0);
        const BillStatusLook look = billStatusLook(asStr(member(bill, "status")));
        rows.append({WebCell::plain(asStr(member(bill, "bill_number")), {}, QFont::DemiBold),
                     table < 1 ? takeaway : u'#' + QString::number(table),
                     restaurantMoney(member(bill, "total")), WebCell::badge(look.label, look.color),
                     asStr(member(bill, "created_at"))});
        ids.append(asInt(member(bill, "id")).value_or(0));
    }
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    auto *table = new WebTable(
        {{billsText(u"col_number"_s, u"Số hóa đơn"_s), 2},
         {billsText(u"col_table"_s, u"Bàn / Mang về"_s), 1},
         {billsText(u"col_total"_s, u"Tổng cộng"_s), 1, right},
         {billsText(u"col_status"_s, u"Trạng thái"_s), 1},
         {billsText(u"col_time"_s, u"Thời gian"_s), 1}},
        std::move(rows),
        {.onRowTap = [this, ids](int row) { runDetached(_openBill(ids.value(row)), {}, &_life); },
         .emptyText = billsText(u"empty"_s, u"Chưa có hóa đơn nào."_s)});
    table->setObjectName(u"billsTable"_s);
    auto *card = new WebCard(table);
    card->setObjectName(u"billsCard"_s);
    return card;
}
