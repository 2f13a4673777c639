/*
 * Shows one bill with its lines, totals and payments, and starts the writes on it. The frame loads
 * the answer, keeps it in _detail and has _content() build both cards from it. A button calls its
 * method, which wraps a dialog and a repository call in _run(); the bill is then loaded again, so
 * the cards are rebuilt from the server's figures instead of being changed in place. The buttons
 * and isBusy() share one ActionRunner.
 */
#include "modules/restaurant/bills/bill_detail_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/form_header.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/bills/bill_dialogs.h"
#include "modules/restaurant/restaurant_repository.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

const QColor kBillOrange(0xFD, 0x7E, 0x14);
constexpr char32_t kBillPaymentsGlyph = 0xF3D1; // money-bill

// The key "thue" is looked up as "admin.app.bills.thue".
QString detailText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.bills."_s + key, fallback);
}

// Stacks the name, one "+ " line per option and the note. An empty note adds no label, so it
// leaves no gap.
QWidget *billItemCell(const json::object &item)
{
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(1);
    QLabel *name = kitLabel(asStr(member(item, "name")), 14);
    name->setObjectName(u"billItemName"_s);
    name->setWordWrap(true);
    column->addWidget(name);
    for (const json::object &o : asList(member(item, "options"))) {
        QLabel *option =
            kitLabel(u"+ "_s + asStr(member(o, "option_name")), 12, AppColor::secondary);
        option->setObjectName(u"billItemOption"_s);
        option->setWordWrap(true);
        column->addWidget(option);
    }
    const QString note = asStr(member(item, "note"));
    if (!note.isEmpty()) {
        QLabel *line = kitLabel(note, 12, AppColor::secondary);
        // font() gives a read-only reference, so a copy is changed and set back.
        QFont italic = line->font();
        italic.setItalic(true);
        line->setFont(italic);
        line->setObjectName(u"billItemNote"_s);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    return cell;
}

} // namespace

// The runner is made before _frame. Its reload callback goes through _loadTask(), which reads
// _frame only when called, so no action may run before the frame is set below.
BillDetailPage::BillDetailPage(RestaurantRepository &repo, qint64 billId, QWidget *parent)
    : QWidget(parent), _repo(&repo), _billId(billId),
      _actions(new ActionRunner(
          this, [this] { return _loadTask(); },
          [this](const QString &message) { plainNotice(this, message); }))
{
    setObjectName(u"billDetailPage"_s);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QWidget *bar =
        new FormHeader(detailText(u"detail_title"_s, u"Hóa đơn"_s), [this] { closePage(this); });
    // The label is found by its object name, which has to match the one the header gives it;
    // _content() writes the bill number there.
    _title = bar->findChild<QLabel *>(u"appBarTitle"_s);
    outer->addWidget(bar);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 16);
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->billDetail(_billId), [this](const json::object &detail) {
                // Stored before _content() runs, as both cards and the settle dialog read the bill
                // from _detail.
                _detail = detail;
                return _content();
            });
        },
        {.spacing = 16});
    column->addWidget(_frame);
    column->addStretch(1);
    outer->addWidget(pageScroll(inner), 1);
    // Comes last: the content that this load leads to writes to _title and needs the layout in
    // place.
    _frame->reload();
}

BillDetailPage::~BillDetailPage()
{
    // Ended while the members still exist, so that a task holding a watch can tell that the page
    // is going away.
    _life.end();
}

// Gives the load as a task that an action can wait for, whereas the constructor starts reload()
// and goes on.
QCoro::Task<> BillDetailPage::_loadTask()
{
    return _frame->load();
}

bool BillDetailPage::isBusy() const
{
    return _actions->busy();
}

QWidget *BillDetailPage::_content()
{
    // The title is built from the bare text on each load, so a second load does not append the
    // number twice. Without a number the bare text stays.
    QString title = detailText(u"detail_title"_s, u"Hóa đơn"_s);
    const QString number = asStr(member(member(*_detail, "bill"), "bill_number"));
    if (!number.isEmpty())
        title += u' ' + number;
    _title->setText(title);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_billCard());
    column->addWidget(_paymentsCard());
    return content;
}

// Puts a button under the runner's hold and returns the same button, so the call fits inside an
// expression. The discount, settle, cancel and refund buttons all pass through here; a new button
// that writes should too.
QWidget *BillDetailPage::_guard(QWidget *button)
{
    _actions->hold(button);
    return button;
}

QWidget *BillDetailPage::_billCard()
{
    // The answer has two levels: the flags, items, paid and remaining figures lie at the top,
    // while the status, number and other sums lie in "bill".
    const json::object &d = *_detail;
    const json::object bill = asMap(member(d, "bill"));
    const bool open = asStr(member(bill, "status")) == u"open";

    QList<QWidget *> actions;
    auto addAction = [&](const char *flag, const QString &label, const QColor &color,
                         const QString &name, std::function<void()> onPressed) {
        // A button needs both an open bill and its own flag. An open bill with only canVoid true
        // gets the cancel button alone; a bill with another status gets none, whatever its flags
        // say.
        if (!open || !isJsonTrue(member(d, flag)))
            return;
        auto *button = new WebButton(label, std::move(onPressed), {.color = color});
        button->setObjectName(name);
        actions.append(_guard(button));
    };
    addAction("canDiscount", detailText(u"giam_gia"_s, u"Giảm giá"_s), kBillOrange,
              u"discountButton"_s, [this] { _discount(); });
    addAction("canSettle", detailText(u"thu_tien"_s, u"Thu tiền"_s), AppColor::primary,
              u"settleButton"_s, [this] { _settle(); });
    addAction("canVoid", detailText(u"huy_hoa_don"_s, u"Hủy hóa đơn"_s), AppColor::danger,
              u"cancelBillButton"_s, [this] { _cancelBill(); });

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebRow> rows;
    for (const json::object &item : asList(member(d, "items"))) {
        // The line total is the server's figure, not quantity times unit price worked out here.
        rows.append({WebCell::widget(billItemCell(item)), asStr(member(item, "qty")),
                     restaurantMoney(member(item, "unit_price")),
                     restaurantMoney(member(item, "line_total"))});
    }
    auto *lines = new WebTable({{detailText(u"col_mon"_s, u"Món"_s), 2},
                                {detailText(u"col_sl"_s, u"SL"_s), 1, right},
                                {detailText(u"col_don_gia"_s, u"Đơn giá"_s), 1, right},
                                {detailText(u"col_thanh_tien"_s, u"Thành tiền"_s), 1, right}},
                               std::move(rows),
                               {.emptyText = detailText(u"empty_items"_s, u"Chưa có món."_s)});
    lines->setObjectName(u"billLinesTable"_s);
    column->addWidget(lines);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    // The fixed rows show a figure the server left out as missing; the others only show with one.
    const auto amount = [&bill](const char *key) { return asDouble(member(bill, key)); };
    // The JSON value itself is passed on, not amount(), because a number could no longer tell a
    // missing figure from a zero.
    column->addWidget(
        _sumRow(detailText(u"tam_tinh"_s, u"Tạm tính"_s), member(bill, "subtotal"), false));
    // The discount arrives as a positive figure and is shown as a deduction: 50000 becomes -50000.
    // Zero adds no row.
    if (amount("discount_amount") > 0)
        column->addWidget(_sumRow(detailText(u"giam_gia"_s, u"Giảm giá"_s),
                                  json::value(-amount("discount_amount")), false));
    if (amount("service_charge") > 0)
        column->addWidget(_sumRow(detailText(u"phi_dich_vu"_s, u"Phí dịch vụ"_s),
                                  member(bill, "service_charge"), false));
    if (amount("tax") > 0)
        column->addWidget(_sumRow(detailText(u"thue"_s, u"Thuế"_s), member(bill, "tax"), false));
    if (amount("tip_amount") > 0)
        column->addWidget(
            _sumRow(detailText(u"tien_tip"_s, u"Tiền tip"_s), member(bill, "tip_amount"), false));
    column->addWidget(
        _sumRow(detailText(u"tong_cong"_s, u"Tổng cộng"_s), member(bill, "total"), true));
    // Paid and remaining are read from the top of the answer, not from the bill, and nothing is
    // subtracted here.
    column->addWidget(_sumRow(detailText(u"da_thu"_s, u"Đã thu"_s), member(d, "paid"), false));
    column->addWidget(
        _sumRow(detailText(u"con_lai"_s, u"Còn lại"_s), member(d, "remaining"), true));

    auto *card = new WebCard(body, {.title = asStr(member(bill, "bill_number")),
                                    .icon = PosGlyph::receipt,
                                    .actions = actions});
    card->setObjectName(u"billCard"_s);
    return card;
}

QWidget *BillDetailPage::_sumRow(const QString &label, const json::value &value, bool bold)
{
    auto *row = new QWidget;
    row->setObjectName(u"sumRow"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel *name = kitLabel(label, 14, {}, bold ? QFont::DemiBold : QFont::Normal);
    name->setObjectName(u"sumLabel"_s);
    QLabel *money =
        kitLabel(restaurantMoney(value), 14, {}, bold ? QFont::DemiBold : QFont::Normal);
    money->setObjectName(u"sumValue"_s);
    // These fonts replace the DemiBold ones set above, so a bold row ends up in Bold.
    if (bold) {
        name->setFont(kitFont(14, QFont::Bold));
        money->setFont(kitFont(14, QFont::Bold));
    }
    line->addWidget(name);
    line->addStretch(1);
    line->addWidget(money);
    return row;
}

QWidget *BillDetailPage::_paymentsCard()
{
    const json::object &d = *_detail;
    // This flag covers the whole bill; each payment must also pass its own test below. The bill's
    // status is not asked, so a bill that is no longer open can still offer refunds.
    const bool canRefund = isJsonTrue(member(d, "canRefund"));
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebRow> rows;
    for (const json::object &s : asList(member(d, "settlements"))) {
        const QString method = asStr(member(s, "method"));
        const bool refunded = asStr(member(s, "status")) == u"refunded";
        // Any status but "refunded" gets the completed badge. A payment refunded in part is told
        // apart by its refunded amount.
        WebRow row{
            billMethodLabel(method), restaurantMoney(member(s, "amount")),
            restaurantMoney(member(s, "refunded_amount")), asStr(member(s, "reference_no")),
            refunded
                ? WebCell::badge(detailText(u"st_refunded"_s, u"Đã hoàn"_s), kBillOrange)
                : WebCell::badge(detailText(u"st_completed"_s, u"Hoàn tất"_s), AppColor::success)};
        // A payment of 200000 with 50000 refunded still gets the button; with 200000 refunded it
        // does not, even if its status was left unchanged. A folio_charge payment never gets one.
        if (canRefund && method != u"folio_charge" && !refunded &&
            asDouble(member(s, "amount")) > asDouble(member(s, "refunded_amount"))) {
            // The settlement is captured by copy, since the loop variable is gone by the time the
            // button is pressed.
            auto *refund =
                new WebButton(detailText(u"hoan_tien"_s, u"Hoàn tiền"_s), [this, s] { _refund(s); },
                              {.color = AppColor::danger, .outlined = true});
            refund->setObjectName(u"refundButton_"_s + asStr(member(s, "id")));
            // Every row has one: the name says which payment it refunds.
            refund->setAccessibleName(refund->label() + u' ' + billMethodLabel(method) + u' ' +
                                      restaurantMoney(member(s, "amount")));
            row.append(WebCell::widget(_guard(refund)));
        } else {
            // The empty cell keeps the row at six cells, in line with the six headers.
            row.append(WebCell());
        }
        rows.append(std::move(row));
    }
    auto *table = new WebTable(
        {{detailText(u"col_pt"_s, u"Phương thức"_s), 1},
         {detailText(u"col_so_tien"_s, u"Số tiền"_s), 1, right},
         {detailText(u"col_da_hoan"_s, u"Đã hoàn"_s), 1, right},
         {detailText(u"col_tham_chieu"_s, u"Tham chiếu"_s), 1},
         {detailText(u"col_status"_s, u"Trạng thái"_s), 1},
         {QString(), 1}},
        std::move(rows),
        {.emptyText = detailText(u"empty_settlements"_s, u"Chưa có khoản thanh toán."_s)});
    table->setObjectName(u"paymentsTable"_s);
    auto *card = new WebCard(
        table, {.title = detailText(u"thanh_toan"_s, u"Thanh toán"_s), .icon = kBillPaymentsGlyph});
    card->setObjectName(u"paymentsCard"_s);
    return card;
}

// Each dialog sends its write itself; the page stays busy until the bill loaded again, also
// after a write that may have been done: its dialog says so and closes.
void BillDetailPage::_run(std::function<QCoro::Task<SetupFormEnd>()> asked)
{
    // `asked` is captured by copy because the action can outlast this call. The dialog is opened
    // by asked(), inside the action, so the time spent in it counts as busy too.
    _actions->run([this, asked] {
        return afterRestaurantWrite(this, _life.watch(), asked(), [this] { return _loadTask(); },
                                    {.showResult = true});
    });
}

// The dialog gets the whole loaded answer, read when the action starts. The bill id comes from the
// page and not from the form, here and in the other writes.
void BillDetailPage::_settle()
{
    _run([this] {
        return askSettle(this, *_detail, [this](BillSettleInput in) {
            return _repo->settleBill(_billId, in.method, in.amount, in.bookingId, in.reference);
        });
    });
}

// Unlike settling, this dialog gets none of the bill's figures, only the function that sends the
// input.
void BillDetailPage::_discount()
{
    _run([this] {
        return askDiscount(this, [this](BillDiscountInput in) {
            return _repo->discountBill(_billId, in.type, in.value, in.reason);
        });
    });
}

// The record is taken by value and copied into the action, so a reload that replaces _detail
// cannot change it. The id that is sent comes back through the dialog's input.
void BillDetailPage::_refund(json::object settlement)
{
    _run([this, settlement] {
        return askRefund(this, settlement, [this](BillRefundInput in) {
            return _repo->refundBill(_billId, in.settlementId, in.amount, in.reason);
        });
    });
}

// The dialog hands back just the reason, which is sent along with the page's bill id.
void BillDetailPage::_cancelBill()
{
    _run([this] {
        return askCancelReason(this,
                               [this](QString why) { return _repo->cancelBill(_billId, why); });
    });
}
