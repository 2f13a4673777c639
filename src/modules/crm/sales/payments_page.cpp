/*
 * Lists payments with filters for mode and dates, and shows one payment in a dialog. The filter
 * widgets leave their values in _mode, _from and _to, then call _refilter(); fetch() reads those
 * three for its request. Opening a row starts a detached coroutine that loads the payment, waits
 * for the dialog and may go on to the invoice. Such coroutines can outlast the page, so they take
 * a watch on _life before waiting and test it before touching members again.
 */
#include "modules/crm/sales/payments_page.h"

#include "core/base/api_client.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/request_notice.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/date_picker.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/crm/sales/sales_format.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kPaymentsGlyph = 0xF53A; // money-bill-wave
// Both days are the bounds given to the date picker; fetch() does not check against them.
const QDate kPaymentsFirstDay(2020, 1, 1);
const QDate kPaymentsLastDay(2100, 1, 1);

QString paymentsPageText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_payments."_s + key, fallback);
}

QString paymentsPageDash(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

} // namespace

// As on the invoice list, an empty opener is replaced by openInvoiceDetail, so _view() can call it
// unchecked.
PaymentsPage::PaymentsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                           InvoicesPage::DetailOpener openInvoice, QWidget *parent)
    : SalesListPage(std::move(ctx), std::move(key), repo, parent),
      _openInvoice(openInvoice ? std::move(openInvoice)
                               : InvoicesPage::DetailOpener(openInvoiceDetail))
{
    setObjectName(u"paymentsPage"_s);
    // Goes with edit(), remove() and add() below, which do nothing on this page.
    setRowButtons(false);
    setUp({.title = paymentsPageText(u"thanh_toan"_s, u"Thanh toán"_s),
           .searchHint =
               paymentsPageText(u"tim_kiem"_s, u"Tìm theo hóa đơn, khách hàng, mã giao dịch..."_s),
           .emptyText =
               paymentsPageText(u"khong_co_thanh_toan"_s, u"Không tìm thấy thanh toán nào"_s),
           .objectPrefix = u"payment"_s},
          {}, QString());
    searchField()->setFixedWidth(300);

    FormDropdown<QString>::Options modes;
    // The codes are what the request carries, and the labels are for display. A new mode needs an
    // entry here and a branch in _modeLabel(), or its bare code is shown.
    for (const QString &code : {u"cash"_s, u"bank_transfer"_s, u"card"_s, u"other"_s})
        modes.append({code, _modeLabel(code)});
    auto *mode = formDropdown<QString>(
        std::nullopt, modes,
        [this](std::optional<QString> v) {
            // The empty choice arrives as nullopt and is kept as an empty string, the same value
            // _mode has before anything is chosen.
            _mode = v.value_or(QString());
            _refilter();
        },
        {.emptyLabel = paymentsPageText(u"moi_hinh_thuc"_s, u"Mọi hình thức"_s)});
    mode->setObjectName(u"paymentModeFilter"_s);
    mode->setFixedWidth(170);
    mode->setAccessibleName(paymentsPageText(u"hinh_thuc"_s, u"Hình thức"_s));
    addFilter(mode);
    // Until these two assignments both pointers are null, which is why fetch() tests them before
    // reading their text.
    _from = _dateField(u"dateFromField"_s, paymentsPageText(u"tu_ngay"_s, u"Từ ngày"_s));
    _to = _dateField(u"dateToField"_s, paymentsPageText(u"den_ngay"_s, u"Đến ngày"_s));
    addFilter(_from);
    addFilter(_to);
    // Comes last so that the mode filter and both date fields exist before the list starts.
    start();
}

PaymentsPage::~PaymentsPage()
{
    _life.end();
}

QString PaymentsPage::_modeLabel(const QString &code)
{
    // The mode names use the text keys of the invoice pages, so they are looked up in full and not
    // through paymentsPageText(), which would put this page's prefix before them.
    if (code == u"cash"_s)
        return t(u"admin.app.crm_invoices.tien_mat"_s, u"Tiền mặt"_s);
    if (code == u"bank_transfer"_s)
        return t(u"admin.app.crm_invoices.chuyen_khoan"_s, u"Chuyển khoản"_s);
    if (code == u"card"_s)
        return t(u"admin.app.crm_invoices.the"_s, u"Thẻ"_s);
    if (code == u"other"_s)
        return t(u"admin.app.crm_invoices.khac"_s, u"Khác"_s);
    return code;
}

// The field is returned without a parent; addFilter() receives it in the constructor. The hint
// serves as placeholder, accessible name and icon tooltip, since the field has no separate label.
QLineEdit *PaymentsPage::_dateField(const QString &name, const QString &hint)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    // With typing blocked, _pickDate() is what fills the field, so its text is either empty or an
    // ISO date that fetch() can send as it stands.
    field->setReadOnly(true);
    field->setFixedWidth(150);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    QAction *icon = field->addAction(faIcon(Glyph::calendar), QLineEdit::TrailingPosition);
    icon->setObjectName(name + u"Icon"_s);
    icon->setToolTip(hint);
    // A read-only field: a click, the icon or Enter opens the picker.
    field->installEventFilter(this);
    // A signal handler cannot await, so the picker coroutine is run detached and tied to _life.
    connect(icon, &QAction::triggered, this,
            [this, field] { runDetached(_pickDate(field), {}, &_life); });
    connect(field, &QLineEdit::returnPressed, this,
            [this, field] { runDetached(_pickDate(field), {}, &_life); });
    return field;
}

bool PaymentsPage::eventFilter(QObject *watched, QEvent *event)
{
    // The click is not consumed: it still goes on to the base filter. The icon is a button of its
    // own inside the field, and its clicks come through the action's signal instead.
    if (event->type() == QEvent::MouseButtonRelease && (watched == _from || watched == _to))
        runDetached(_pickDate(static_cast<QLineEdit *>(watched)), {}, &_life);
    return SalesListPage::eventFilter(watched, event);
}

QCoro::Task<> PaymentsPage::_pickDate(QLineEdit *field)
{
    // Taken before the wait, because the page and `field` may be gone by the time the picker
    // answers.
    auto alive = _life.watch();
    // An empty field parses to an invalid date, so the picker opens on today; "2024-03-05" opens
    // it on that day.
    const QDate current = QDate::fromString(field->text().trimmed(), Qt::ISODate);
    const QDate initial = current.isValid() ? current : localToday();
    const std::optional<QDate> picked =
        co_await pickDate(this, initial, kPaymentsFirstDay, kPaymentsLastDay);
    // A cancelled picker leaves the old date and the list unchanged.
    if (!picked || alive.expired())
        co_return;
    // An ISO date with a four-digit year has exactly ten characters, so 2024-03-05 is kept whole.
    field->setText(picked->toString(Qt::ISODate).left(10));
    _refilter();
}

// The status is left unnamed and unused, as this page passes no status chips to setUp(). An unset
// date goes out as an empty string.
QCoro::Task<CrmPage> PaymentsPage::fetch(qint64 page, QString query, qint64)
{
    const QString from = _from ? _from->text().trimmed() : QString();
    const QString to = _to ? _to->text().trimmed() : QString();
    return repo().payments(page, std::move(query), _mode, from, to);
}

// Builds a new card from the answer held at the time of the call; no label is kept for later
// updates, so a new total needs a new call.
QWidget *PaymentsPage::summary()
{
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    auto *icon = new QLabel(faGlyph(kPaymentsGlyph));
    icon->setFont(faFont(36));
    QPalette iconPalette = icon->palette();
    iconPalette.setColor(QPalette::WindowText, AppColor::info);
    icon->setPalette(iconPalette);
    // The icon is a character of the icon font, which means nothing when read aloud, so it is
    // given the caption's words as its name.
    icon->setAccessibleName(paymentsPageText(u"tong_da_nhan"_s, u"Tổng đã nhận"_s));
    line->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The total comes from the answer itself, not from adding up the rows, which are one page of
    // the list. Before there is an answer an ellipsis stands in its place.
    auto *total = plainTextLabel(
        answer() ? salesAmount(asDouble(member(answer()->raw, "total_received"))) : u"…"_s);
    total->setObjectName(u"totalReceived"_s);
    QFont big = total->font();
    big.setBold(true);
    // Scaled from the label's own size, so a 10 pt font becomes 16 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    total->setFont(big);
    texts->addWidget(total);
    auto *caption = plainTextLabel(paymentsPageText(u"tong_da_nhan"_s, u"Tổng đã nhận"_s));
    QPalette grey = caption->palette();
    grey.setColor(QPalette::WindowText, AppColor::secondary);
    caption->setPalette(grey);
    texts->addWidget(caption);
    line->addLayout(texts);
    line->addStretch(1);
    auto *card = new WebCard(content, {.accent = AppColor::primary});
    card->setObjectName(u"totalCard"_s);
    return card;
}

QList<WebCol> PaymentsPage::columns() const
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The six headings match the six cells of cells() by position.
    return {
        {paymentsPageText(u"ngay"_s, u"Ngày lập"_s), 2},
        {paymentsPageText(u"hoa_don"_s, u"Hóa đơn"_s), 2},
        {paymentsPageText(u"khach_hang"_s, u"Khách hàng"_s), 3},
        {paymentsPageText(u"so_tien"_s, u"Số tiền"_s), 2, right},
        {paymentsPageText(u"hinh_thuc"_s, u"Hình thức"_s), 2},
        {paymentsPageText(u"ma_giao_dich"_s, u"Mã giao dịch"_s), 3},
    };
}

QList<WebCell> PaymentsPage::cells(const json::object &row) const
{
    return {
        WebCell(asStr(member(row, "date"))),
        WebCell::plain(asStr(member(row, "invoice_number")), AppColor::primary, QFont::Bold),
        WebCell(paymentsPageDash(asStr(member(row, "client_name")))),
        WebCell(salesAmount(amountOrZero(member(row, "amount")))),
        WebCell::badge(_modeLabel(asStr(member(row, "payment_mode"))), AppColor::secondary),
        WebCell(paymentsPageDash(asStr(member(row, "transaction_id")))),
    };
}

void PaymentsPage::view(const json::object &row)
{
    // _view() takes the row by value: it continues after this call has returned, when a reference
    // to `row` might no longer be valid.
    runDetached(_view(row), {}, &_life);
}

// When `trailing` is given it takes the place of the text and `value` is ignored. The fixed label
// width makes the values of successive rows start at the same place.
QWidget *PaymentsPage::_row(const QString &label, const QString &value, QWidget *trailing)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto *name = plainTextLabel(label);
    name->setFixedWidth(140);
    QPalette grey = name->palette();
    grey.setColor(QPalette::WindowText, AppColor::secondary);
    name->setPalette(grey);
    line->addWidget(name, 0, Qt::AlignTop);
    if (trailing) {
        line->addWidget(trailing, 1);
    } else {
        auto *text = plainTextLabel(value);
        text->setObjectName(u"paymentValue"_s);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(text, 1);
    }
    return row;
}

// Loads the payment afresh by its id, shows it with its invoice, and opens the invoice if the
// dialog was accepted. The row supplies nothing but the id; what the dialog shows comes from the
// new answer.
QCoro::Task<> PaymentsPage::_view(json::object row)
{
    const std::optional<qint64> id = asInt(member(row, "id"));
    if (!id)
        co_return;
    auto alive = _life.watch();
    // A failed read is shown as any failed action is.
    auto request = repo().payment(*id);
    const std::optional<json::object> answer =
        co_await answerOrNotice(this, alive, std::move(request));
    // The page may have been closed during the request, and the dialog below needs it as parent.
    if (!answer || alive.expired())
        co_return;
    const json::value &paymentValue = member(*answer, "payment");
    const json::value &invoiceValue = member(*answer, "invoice");
    if (!paymentValue.is_object() || !invoiceValue.is_object())
        co_return; // the dialog needs both
    const json::object payment = paymentValue.get_object();
    const json::object invoice = invoiceValue.get_object();
    // Kept optional: without an id the payment can still be viewed, but the button to the invoice
    // is disabled.
    const std::optional<qint64> invoiceId = asInt(member(invoice, "id"));

    auto *dialog = new SavingDialog(this);
    dialog->setObjectName(u"paymentDialog"_s);
    const QString title = paymentsPageText(u"thanh_toan"_s, u"Thanh toán"_s) + u" #"_s +
                          QString::number(asInt(member(payment, "id")).value_or(0));
    dialog->setWindowTitle(title);
    auto *column = new QVBoxLayout(dialog);
    auto *heading = plainTextLabel(title);
    heading->setObjectName(u"paymentDialogTitle"_s);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    heading->setFont(bold);
    column->addWidget(heading);
    auto *body = new QWidget;
    body->setFixedWidth(420);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // Holds `payment` by reference, which is sound because both live in this coroutine until it
    // ends.
    auto text = [&payment](const char *key) { return asStr(member(payment, key)); };
    rows->addWidget(_row(paymentsPageText(u"ngay"_s, u"Ngày lập"_s), text("date")));
    rows->addWidget(_row(paymentsPageText(u"so_tien"_s, u"Số tiền"_s),
                         salesAmount(asDouble(member(payment, "amount")))));
    rows->addWidget(
        _row(paymentsPageText(u"hinh_thuc"_s, u"Hình thức"_s), _modeLabel(text("payment_mode"))));
    rows->addWidget(_row(paymentsPageText(u"phuong_thuc"_s, u"Phương thức"_s),
                         paymentsPageDash(text("payment_method"))));
    rows->addWidget(_row(paymentsPageText(u"ma_giao_dich"_s, u"Mã giao dịch"_s),
                         paymentsPageDash(text("transaction_id"))));
    rows->addWidget(
        _row(paymentsPageText(u"ghi_chu"_s, u"Ghi chú"_s), paymentsPageDash(text("note"))));
    // The badge stands under the number, so neither is cut in the narrow dialog.
    auto *invoiceCell = new QWidget;
    auto *invoiceLine = new QVBoxLayout(invoiceCell);
    invoiceLine->setContentsMargins(0, 0, 0, 0);
    invoiceLine->setSpacing(2);
    auto *number = plainTextLabel(u"#"_s + asStr(member(invoice, "number")));
    number->setObjectName(u"paymentInvoiceNumber"_s);
    QFont numberFont = number->font();
    numberFont.setBold(true);
    number->setFont(numberFont);
    invoiceLine->addWidget(number, 0, Qt::AlignLeft);
    const qint64 status = invoiceStatusCode(member(invoice, "status"));
    auto *badge = new WebBadge(invoiceStatusLabel(status), invoiceStatusColor(status));
    badge->setObjectName(u"paymentInvoiceStatus"_s);
    invoiceLine->addWidget(badge, 0, Qt::AlignLeft);
    // The value is left empty because the cell with number and badge replaces it.
    rows->addWidget(_row(paymentsPageText(u"hoa_don"_s, u"Hóa đơn"_s), {}, invoiceCell));
    rows->addWidget(_row(paymentsPageText(u"khach_hang"_s, u"Khách hàng"_s),
                         paymentsPageDash(asStr(member(invoice, "client_name")))));
    rows->addWidget(
        _row(paymentsPageText(u"ghi_nhan_luc"_s, u"Thời gian ghi nhận"_s), text("created_at")));
    column->addWidget(body);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The button just accepts the dialog. The invoice is opened further down, after the dialog has
    // answered, so the two are not open on top of each other.
    auto *open = new WebButton(paymentsPageText(u"mo_hoa_don"_s, u"Mở hóa đơn"_s),
                               [dialog] { dialog->accept(); });
    open->setObjectName(u"openInvoiceButton"_s);
    open->setEnabled(invoiceId.has_value()); // the link needs the invoice's id
    auto *close =
        new WebButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), [dialog] { dialog->reject(); },
                      {.color = AppColor::secondary, .outlined = true});
    close->setObjectName(u"closePaymentButton"_s);
    buttons->addWidget(open);
    buttons->addWidget(close);
    column->addLayout(buttons);
    dialog->setAnswerButtons(open, close, SavingDialog::Dropping::silent);

    const bool openInvoice = co_await openOwnedDialog(dialog);
    // The page is tested again after the second wait, since _openInvoice, repo() and ctx() all
    // belong to it. The id is tested too, so that it can be dereferenced below whichever way the
    // dialog was accepted.
    if (!openInvoice || !invoiceId || alive.expired())
        co_return;
    // Whatever the invoice page yields, the list stays as it was.
    auto opened = _openInvoice(this, repo(), ctx(), *invoiceId);
    co_await std::move(opened);
}

// The co_return makes this a coroutine that gives back a finished task; with an empty body no task
// would be returned. The same holds for remove() and add().
QCoro::Task<> PaymentsPage::edit(json::object)
{
    co_return;
}

QCoro::Task<> PaymentsPage::remove(json::object)
{
    co_return;
}

QCoro::Task<> PaymentsPage::add()
{
    co_return;
}
