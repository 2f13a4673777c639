/*
 * Shows one credit note as a column of cards and offers its actions. The constructor starts load,
 * and draw builds the body from record(), which holds the note's own fields, and detail(), which
 * holds the remaining balance, the lines and the applications. The balance is read through
 * _remaining wherever it is needed, so the summary, the apply button and _apply go by the same
 * figure. After an application that changed the server, or may have, _apply marks the page changed
 * and loads again. openCreditNoteDetail pushes the page and turns its result into a bool.
 */
#include "modules/crm/sales/credit_notes/credit_note_detail_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/credit_notes/credit_note_form.h"
#include "modules/crm/sales/sales_document_kind.h"
#include "modules/crm/sales/sales_format.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString creditNoteDetailText(const QString &key, const QString &fallback,
                             const TParams &params = {})
{
    return t(u"admin.app.crm_credit_notes."_s + key, fallback, params);
}

// Labels that a credit note shares with an invoice, such as those of the lines and totals, are
// looked up among the invoice texts.
QString creditNoteInvoiceText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_invoices."_s + key, fallback);
}

constexpr char32_t kCreditNoteApplyGlyph = 0xF0D6; // money bill
constexpr int kCreditNoteLabelWidth = 150;

QWidget *creditNoteCard(QWidget *body, const QString &name,
                        const QColor &accent = AppColor::primary, bool padded = true)
{
    WebCardOptions options{.accent = accent};
    // QMargins() is 0 on all four sides, so the body reaches the card's edges; a padded card keeps
    // the default of WebCardOptions.
    if (!padded)
        options.padding = QMargins();
    auto *card = new WebCard(body, options);
    card->setObjectName(name);
    return card;
}

// "CN-" and 12: "CN-12"; a number that is no integer adds nothing.
QString creditNoteNumberText(const json::object &record)
{
    const std::optional<qint64> number = asInt(member(record, "number"));
    return asStr(member(record, "prefix")) + (number ? QString::number(*number) : QString());
}

} // namespace

CreditNoteDetailPage::CreditNoteDetailPage(CrmRepository &repo, ModuleContext ctx,
                                           qint64 creditNoteId, QWidget *parent)
    : SalesDetailPage(creditNoteKind(), creditNoteId, repo, std::move(ctx), parent)
{
    // Started in this constructor and not in the base one, because only from here do virtual calls
    // reach this class's draw.
    start(load());
}

CreditNoteDetailPage::~CreditNoteDetailPage()
{
    // _apply holds a watch on _life and tests it after each wait. Ending it before the rest of the
    // page is destroyed makes a resumed _apply stop instead of touching the page.
    _life.end();
}

// Read from detail(), while the total it is shown against comes from record(). The apply button
// and _apply both require it to be above 0.
double CreditNoteDetailPage::_remaining() const
{
    return asDouble(member(detail(), "remaining"));
}

QWidget *CreditNoteDetailPage::_kv(const QString &label, const QString &value, bool bold,
                                   const QColor &color)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    QLabel *caption = wrappedLabel(label, AppColor::secondary);
    caption->setObjectName(u"kvLabel"_s);
    // The same fixed width in every row lines the captions up; the value has the stretch and takes
    // what is left.
    caption->setFixedWidth(kCreditNoteLabelWidth);
    QLabel *shown = wrappedLabel(value, color);
    shown->setObjectName(u"kvValue"_s);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // font() gives a copy, so the changed weight has to be set back on the label. It is set in
    // both cases: without `bold` the value is made normal weight.
    QFont f = shown->font();
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    shown->setFont(f);
    line->addWidget(caption);
    line->addWidget(shown, 1);
    return row;
}

void CreditNoteDetailPage::draw()
{
    const json::object cn = record();
    // Nothing is updated in place: each call builds a new tree of widgets and hands it to showBody
    // once it is complete.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_titleRow());
    column->addWidget(_summaryCard());
    column->addWidget(_linesCard());
    column->addWidget(_totalsCard());
    // A note that has not been applied yet gets no applications card, whereas the lines card is
    // always there and shows its own text when empty.
    const QList<json::object> applications = asList(member(detail(), "applications"));
    if (!applications.isEmpty())
        column->addWidget(_applicationsCard(applications));
    addClientNote(column, cn, AppColor::primary);
    showBody(content);
}

QWidget *CreditNoteDetailPage::_titleRow()
{
    const json::object cn = record();
    // A status that does not read as an integer becomes 0, which the label and colour treat like
    // every code but 1: closed.
    const qint64 status = asInt(member(cn, "status")).value_or(0);
    auto *title = new ElidedLabel(creditNoteDetailText(u"phieu_ghi_co"_s, u"Phiếu ghi có"_s) +
                                      u' ' + creditNoteNumberText(cn),
                                  {.weight = QFont::Bold});
    title->setObjectName(u"creditNoteTitle"_s);
    // titleRow sets this pointer to the layout that takes the buttons, so it may be used only
    // after that call.
    QHBoxLayout *line = nullptr;
    QWidget *row =
        titleRow(title, statusBadge(creditNoteStatusLabel(status), creditNoteStatusColor(status)),
                 true, line);
    // The same two conditions are tested again at the start of _apply, since the balance or the
    // page may differ by the time it runs. runExclusive is given a function and not a task: a
    // QCoro task begins running as soon as it is created, so _apply must not be called before it
    // is its turn.
    if (ctx().can(u"crm.credit_notes.edit"_s) && _remaining() > 0)
        line->addWidget(guarded(titleIconButton(
            kCreditNoteApplyGlyph, creditNoteDetailText(u"ap_dung"_s, u"Áp dụng vào hóa đơn"_s),
            u"applyButton"_s, [this] { runExclusive([this] { return _apply(); }); })));
    addEditAndDelete(line, [this] { return editDocument(); });
    return row;
}

QWidget *CreditNoteDetailPage::_summaryCard()
{
    const json::object cn = record();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    addClientLines(column, cn);
    column->addWidget(
        _kv(creditNoteDetailText(u"ngay_lap"_s, u"Ngày lập"_s), asStr(member(cn, "date"))));
    // An empty reference keeps its row and shows a long dash.
    QString reference = asStr(member(cn, "reference_no"));
    if (reference.isEmpty())
        reference = u"—"_s;
    column->addWidget(_kv(creditNoteDetailText(u"tham_chieu"_s, u"Tham chiếu"_s), reference));
    // What remains stands before the slash and the note's total after it: 200 left of 500 reads as
    // 200 / 500, each written by salesAmount.
    QWidget *balance =
        _kv(creditNoteDetailText(u"so_du_con_lai"_s, u"Số dư còn lại"_s),
            salesAmount(_remaining()) + u" / "_s + salesAmount(asDouble(member(cn, "total"))), true,
            AppColor::primary);
    // _kv names only the two labels inside a row, so this row needs a name of its own to be told
    // from the others.
    balance->setObjectName(u"remainingRow"_s);
    column->addWidget(balance);
    return creditNoteCard(body, u"summaryCard"_s);
}

QWidget *CreditNoteDetailPage::_linesCard()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebRow> rows;
    // The subtotal of a line is the server's and is not worked out from quantity and rate.
    // Quantity and tax rate go through realText because they are not amounts of money.
    for (const json::object &item : asList(member(detail(), "items"))) {
        rows << WebRow{WebCell(asStr(member(item, "description"))),
                       WebCell(realText(amountOrZero(member(item, "qty")))),
                       WebCell(salesAmount(amountOrZero(member(item, "rate")))),
                       WebCell(realText(amountOrZero(member(item, "tax_rate"))) + u'%'),
                       WebCell(salesAmount(amountOrZero(member(item, "subtotal"))))};
    }
    // The five headings must stay in the order of the cells above. Without lines the table shows
    // its empty text.
    auto *table = new WebTable(
        {{creditNoteInvoiceText(u"mo_ta"_s, u"Mô tả"_s), 5},
         {creditNoteInvoiceText(u"sl"_s, u"SL"_s), 1, right},
         {creditNoteInvoiceText(u"don_gia"_s, u"Đơn giá"_s), 2, right},
         {creditNoteInvoiceText(u"thue"_s, u"Thuế"_s), 1, right},
         {creditNoteInvoiceText(u"thanh_tien"_s, u"Thành tiền"_s), 2, right}},
        std::move(rows),
        {.emptyText = creditNoteDetailText(u"khong_co_dong"_s, u"Không có dòng hàng"_s)});
    table->setObjectName(u"itemsTable"_s);
    // Without padding the table fills the card from edge to edge.
    return creditNoteCard(table, u"itemsCard"_s, AppColor::secondary, false);
}

QWidget *CreditNoteDetailPage::_totalsCard()
{
    const json::object cn = record();
    // Holds `cn` by reference, so it must not be kept beyond this method.
    const auto amount = [&cn](const char *key) { return salesAmount(asDouble(member(cn, key))); };
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_kv(creditNoteInvoiceText(u"tam_tinh"_s, u"Tạm tính"_s), amount("subtotal")));
    // The minus is put before the finished text: a discount_total of 50 reads as -50. The
    // adjustment below gets no added sign and shows the one it has.
    column->addWidget(
        _kv(creditNoteInvoiceText(u"giam_gia"_s, u"Giảm giá"_s), u'-' + amount("discount_total")));
    column->addWidget(_kv(creditNoteInvoiceText(u"thue"_s, u"Thuế"_s), amount("total_tax")));
    column->addWidget(
        _kv(creditNoteInvoiceText(u"dieu_chinh"_s, u"Điều chỉnh"_s), amount("adjustment")));
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);
    // Read from the record like the rows above it, not summed from them; only the bold weight sets
    // it apart.
    column->addWidget(
        _kv(creditNoteInvoiceText(u"tong_cong"_s, u"Tổng cộng"_s), amount("total"), true));
    return creditNoteCard(body, u"totalsCard"_s);
}

// draw calls this only with a non-empty list; an empty one would give a card with nothing but its
// heading.
QWidget *CreditNoteDetailPage::_applicationsCard(const QList<json::object> &applications)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(wrappedLabel(
        creditNoteDetailText(u"da_ap_dung_vao"_s, u"Đã áp dụng vào hóa đơn"_s), {}, true));
    const QString invoiceWord = creditNoteInvoiceText(u"hoa_don"_s, u"Hóa đơn"_s);
    for (const json::object &a : applications) {
        auto *row = new QWidget;
        row->setObjectName(u"applicationRow"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        QLabel *what = wrappedLabel(fmtDate(member(a, "applied_at")) + u" — "_s + invoiceWord +
                                    u" #"_s + asStr(member(a, "invoice_number")));
        what->setObjectName(u"applicationText"_s);
        QLabel *amount = wrappedLabel(salesAmount(amountOrZero(member(a, "amount"))), {}, true);
        amount->setObjectName(u"applicationAmount"_s);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The text takes the spare width and wraps within it, which holds the amount at the right
        // edge.
        line->addWidget(what, 1);
        line->addWidget(amount);
        column->addWidget(row);
    }
    return creditNoteCard(body, u"applicationsCard"_s);
}

// `repo` is held by reference while the page is open, so it must outlive the page.
QCoro::Task<bool> openCreditNoteDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                       qint64 creditNoteId)
{
    const QVariant result =
        co_await pushPage(from, new CreditNoteDetailPage(repo, std::move(ctx), creditNoteId));
    // An invalid QVariant converts to false, so a page that closes without a result counts as
    // unchanged.
    co_return result.toBool();
}
