/*
 * Loads the bills of one outlet into a ListFrame and draws them as a table under a header with an
 * outlet choice. The list's loader reads _outletId; when an answer arrives, the loaded callback
 * stores the outlet it names and the answer itself, then rebuilds the header from them. Choosing
 * another outlet goes round the same loop, by setting _outletId and restarting the list. A tapped
 * row starts a detached coroutine, bound to _life, that pushes the bill's own page.
 */
#include "modules/restaurant/bills/bills_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_take.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/list_frame.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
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
    QVBoxLayout *column = listPageColumn(this, {16, 16, 16, 16}, 16);
    _header = new QVBoxLayout;
    _header->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_header);
    // The loader reads _outletId each time it runs, not once here; the first load passes 0, as no
    // answer has named an outlet yet.
    _list = new ListFrame(
        [this](qint64) {
            return readAs<json::object>(_repo->billHistory(_outletId), [](json::object history) {
                // Rows are taken out before `history` is moved on as the list's answer. The loaded
                // callback still needs "currentOutlet" and "outlets" from what remains, so the two
                // steps cannot change places.
                QList<json::object> bills = takeRecords(history, "bills");
                return wholeList(std::move(bills), std::move(history));
            });
        },
        [this](const ListPage &shown) { return _billsTable(shown); }, {.card = WebCardOptions{}});
    _list->card()->setObjectName(u"billsCard"_s);
    _list->setOnLoaded([this](const ListPage &shown) {
        _outletId = asInt(member(shown.answer, "currentOutlet")).value_or(0);
        _history = shown.answer;
        _renderHeader();
    });
    column->addWidget(_list);
    column->addStretch(1);
    // Puts the title up while the first load runs; the reload comes last, once the list, its
    // callbacks and the header layout exist.
    _renderHeader();
    _list->reload();
}

BillsPage::~BillsPage()
{
    // Ended here, while the members still exist, because the detached row openings are bound to
    // this lifetime.
    _life.end();
}

QCoro::Task<> BillsPage::_openBill(qint64 billId)
{
    co_await pushPage(this, new BillDetailPage(*_repo, billId));
}

// The outlets come with the bills: until an answer names them the header has none, and a
// failed load keeps the ones shown.
void BillsPage::_renderHeader()
{
    // The choice that led here may come from a dropdown inside the old header, so it is deleted
    // later, not under its own callback. Hiding it at once keeps two headers from showing
    // together.
    if (_headerContent) {
        _headerContent->hide();
        _headerContent->deleteLater();
    }
    QList<QWidget *> actions;
    if (_history)
        actions << outletDropdown(asList(member(*_history, "outlets")), _outletId,
                                  [this](qint64 id) {
                                      _outletId = id;
                                      _list->restart();
                                  });
    _headerContent = new PageHeader(billsText(u"title"_s, u"Lịch sử hóa đơn"_s), actions);
    _header->addWidget(_headerContent);
}

QWidget *BillsPage::_billsTable(const ListPage &shown)
{
    const QList<json::object> &bills = shown.rows;
    QList<WebRow> rows;
    rows.reserve(bills.size());
    QList<qint64> ids;
    ids.reserve(bills.size());
    const QString takeaway = billsText(u"takeaway"_s, u"Mang về"_s);
    for (const json::object &bill : bills) {
        // No table, or an id below 1, means takeaway; table 7 is shown as "#7".
        const qint64 table = asInt(member(bill, "table_id")).value_or(0);
        const BillStatusLook look = billStatusLook(asStr(member(bill, "status")));
        rows.append({WebCell::plain(asStr(member(bill, "bill_number")), {}, QFont::DemiBold),
                     table < 1 ? takeaway : u'#' + QString::number(table),
                     restaurantMoney(member(bill, "total")), WebCell::badge(look.label, look.color),
                     asStr(member(bill, "created_at"))});
        // Every row adds one entry, 0 when the bill has no id, so that a row's index finds its own
        // bill; skipping one would make later rows open the wrong detail.
        ids.append(rowId(bill).value_or(0));
    }
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    auto *table = new WebTable({{billsText(u"col_number"_s, u"Số hóa đơn"_s), 2},
                                {billsText(u"col_table"_s, u"Bàn / Mang về"_s), 1},
                                {billsText(u"col_total"_s, u"Tổng cộng"_s), 1, right},
                                {billsText(u"col_status"_s, u"Trạng thái"_s), 1},
                                {billsText(u"col_time"_s, u"Thời gian"_s), 1}},
                               std::move(rows),
                               {.onRowTap =
                                    [this, ids](int row) {
                                        // A bill without a usable id has no detail to open.
                                        if (const qint64 id = ids.value(row); id > 0)
                                            runDetached(_openBill(id), {}, &_life);
                                    },
                                .emptyText = billsText(u"empty"_s, u"Chưa có hóa đơn nào."_s)});
    table->setObjectName(u"billsTable"_s);
    return table;
}
