/*
 * Shows one stock document read-only and lets the user pick what to do with it next. The
 * constructor reads type, status and number first, because the title, the facts, the line table
 * and the buttons all depend on them, and then stacks these parts in a scrolled card with the
 * buttons below. `data` is read only while the dialog is built; its texts are copied into the
 * widgets. An action button sends nothing itself: it stores its choice and accepts the dialog, and
 * carrying out the choice is left to the code that opened it.
 */
#include "modules/restaurant/stock/documents/document_view_dialog.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/form_guards.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/restaurant_ui.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// With the card's margins of 24 on both sides the panel comes to 828.
constexpr int kDocViewBodyWidth = 780;

QLabel *docViewLine(const QString &text, const QString &name, bool bold = false)
{
    QLabel *label = kitLabel(text, 14, {}, bold ? QFont::DemiBold : QFont::Normal);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// The unit has to match the quantity shown beside it, which is input_qty: a line entered in
// "purchase" shows its purchase unit, and any other value, a missing one included, shows the stock
// unit.
QString docViewUnit(const json::object &line)
{
    return asStr(member(line, "input_unit")) == u"purchase" ? asStr(member(line, "purchase_unit"))
                                                            : asStr(member(line, "stock_unit"));
}

// The same two types for which the form offers lot and expiry fields; change both together.
bool docViewHasLots(const QString &type)
{
    return type == QLatin1String(StockDoc::receipt) ||
           type == QLatin1String(StockDoc::purchaseOrder);
}

} // namespace

DocumentViewDialog::DocumentViewDialog(const json::object &data, const DocLabels &types,
                                       const DocLabels &statuses, bool manage, QWidget *context)
    : ScrimDialog(u"docViewPanel"_s, kDocViewBodyWidth + 48, context ? context->window() : nullptr)
{
    setObjectName(u"docView"_s);
    const json::value &doc = member(data, "doc");
    _type = asStr(member(doc, "doc_type"));
    _status = asStr(member(doc, "status"));
    _number = asStr(member(doc, "doc_number"));
    const QString title = docLabel(types, _type) + u' ' + _number;
    setWindowTitle(title);
    setAccessibleName(title);

    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    QLabel *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"docViewTitle"_s);
    column->addWidget(heading);

    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(6);
    bodyColumn->addWidget(_facts(data, statuses));
    const json::value &po = member(data, "po");
    // An empty object counts as no order, just like a missing one, so the line is left out instead
    // of showing a label with nothing behind it.
    if (po.is_object() && !po.get_object().empty())
        bodyColumn->addWidget(docViewLine(docText("theo_don", u"Theo đơn"_s) + u": "_s +
                                              asStr(member(po, "doc_number")),
                                          u"docPo"_s));
    const QList<json::object> receipts = asList(member(data, "receipts"));
    if (!receipts.isEmpty()) {
        QStringList numbers;
        for (const json::object &r : receipts)
            numbers << asStr(member(r, "doc_number"));
        bodyColumn->addWidget(
            docViewLine(docText("phieu_nhan", u"Phiếu nhận"_s) + u": "_s + numbers.join(u", "_s),
                        u"docReceipts"_s));
    }
    bodyColumn->addSpacing(10);
    bodyColumn->addWidget(_lines(data));
    QLabel *total =
        docViewLine(docText("tong", u"Tổng"_s) + u": "_s + formatMoney(member(doc, "total_amount")),
                    u"docTotal"_s, true);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bodyColumn->addWidget(total);
    bodyColumn->addStretch(1);

    auto *scroll = new QScrollArea(card);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    QWidget *window = context ? context->window() : nullptr;
    // The limit is the window's height less 220 but at least 240: a window 700 high allows 480,
    // one 400 high allows 240.
    const int maxHeight = window ? qMax(240, window->height() - 220) : 560;
    scroll->setMaximumHeight(maxHeight);
    // Short documents get a low dialog and long ones scroll: with a limit of 480, content 300 high
    // asks for at least 324, while content 900 high is held at 480. The size hint means something
    // only once the body has all its widgets, so this has to stay after they are added.
    scroll->setMinimumHeight(qMin(body->sizeHint().height() + 24, maxHeight));
    column->addWidget(scroll);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    _addButtons(row, data, manage);
    column->addLayout(row);
}

// Date, store and status are shown in any case. Target store, supplier, invoice number and reason
// appear only when the document has them.
QWidget *DocumentViewDialog::_facts(const json::object &data, const DocLabels &statuses)
{
    const json::value &doc = member(data, "doc");
    const json::value &outlets = member(data, "outlets");
    auto *host = new QWidget;
    host->setObjectName(u"docFacts"_s);
    auto *flow = new FlowLayout(16, 6, host);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto add = [flow](const QString &label, const QString &value) {
        flow->addWidget(docViewLine(label + u": "_s + value, u"docFact"_s));
    };
    add(docText("ngay", u"Ngày"_s), asStr(member(doc, "doc_date")));
    const json::value &store = member(doc, "location_id");
    const std::optional<qint64> storeId = asInt(store);
    // docOutletName() gives an empty text both for an unknown store and for one without a name, so
    // the key is looked up separately to tell the two apart.
    const bool known = storeId && outlets.is_object() &&
                       outlets.get_object().contains(toJsonString(QString::number(*storeId)));
    // A store the outlets do not name shows its id as sent.
    const QString storeName = known ? docOutletName(outlets, store) : asStr(store);
    add(docText("kho", u"Kho"_s), storeName);
    const json::value &target = member(doc, "to_location_id");
    // The form sends 0 when there is no target store, so only a positive id adds this fact.
    if (asInt(target).value_or(0) > 0)
        add(docText("kho_nhan", u"Kho nhận"_s), docOutletName(outlets, target));
    const json::value &supplier = member(data, "supplier");
    if (supplier.is_object() && !supplier.get_object().empty())
        add(docText("ncc", u"Nhà cung cấp"_s), asStr(member(supplier, "name")));
    const QString invoice = asStr(member(doc, "supplier_invoice_no"));
    if (!invoice.isEmpty())
        add(docText("hd_ncc", u"Số HĐ NCC"_s), invoice);
    const QString reason = asStr(member(doc, "reason"));
    if (!reason.isEmpty())
        add(docText("ly_do", u"Lý do"_s), reason);
    // A status the map does not know is shown by its raw key.
    add(docText("trang_thai", u"Trạng thái"_s), docLabel(statuses, _status));
    return host;
}

// Each row must have as many cells as there are columns. The lot cell and the lot column therefore
// hang on the same `lots` flag: five of each with it, four without.
QWidget *DocumentViewDialog::_lines(const json::object &data)
{
    const bool lots = docViewHasLots(_type);
    QList<WebRow> rows;
    for (const json::object &line : asList(member(data, "lines"))) {
        WebRow row;
        row << WebCell(asStr(member(line, "name")) + u" ("_s + docViewUnit(line) + u')');
        row << WebCell(realText(asDouble(member(line, "input_qty"))));
        row << WebCell(formatMoney(member(line, "input_price")));
        row << WebCell(formatMoney(member(line, "amount")));
        // Lot and expiry share a cell, and trimming removes the joining space when one is missing:
        // lot "A1" without a date gives "A1", and neither gives an empty cell.
        if (lots)
            row << WebCell(
                (asStr(member(line, "lot_no")) + u' ' + asStr(member(line, "expiry_date")))
                    .trimmed());
        rows.append(std::move(row));
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebCol> cols{{docText("mon", u"Nguyên liệu"_s), 3},
                       {docText("so_luong", u"Số lượng"_s), 1, right},
                       {docText("don_gia", u"Đơn giá"_s), 2, right},
                       {docText("thanh_tien", u"Thành tiền"_s), 2, right}};
    if (lots)
        cols.append({docText("lo_han", u"Lô / Hạn"_s), 2});
    auto *table = new WebTable(std::move(cols), std::move(rows));
    table->setObjectName(u"docLines"_s);
    return table;
}

// What is offered follows from type, status and rights. With `manage`, a draft order can be marked
// as ordered, edited or cancelled, an ordered one received or cancelled, and a partial one only
// received. Other types have their actions as drafts only. A completed or cancelled document is
// left with just the close button.
void DocumentViewDialog::_addButtons(QHBoxLayout *row, const json::object &data, bool manage)
{
    const bool order = _type == QLatin1String(StockDoc::purchaseOrder);
    const bool draft = _status == QLatin1String(StockDoc::draft);
    const bool ordered = _status == QLatin1String(StockDoc::ordered);
    const bool partial = _status == QLatin1String(StockDoc::partial);
    // Only the server's JSON true lets this user complete the document.
    const bool canApprove = isJsonTrue(member(data, "can_approve"));

    QPushButton *close = textButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), panel());
    close->setObjectName(u"docClose"_s);
    // Closing goes through reject() and leaves _choice alone, so it can be told apart from an
    // action.
    connect(close, &QPushButton::clicked, this, &DocumentViewDialog::reject);
    row->addWidget(close);
    const auto add = [this, row](const QString &label, const QString &name, QColor color,
                                 char32_t icon, DocViewChoice choice) {
        // `choice` is captured by value because the callback outlives this function.
        auto *button = new WebButton(label, [this, choice] { _choose(choice); },
                                     {.icon = icon, .color = color});
        button->setObjectName(name);
        button->setAccessibleName(label);
        row->addWidget(button);
    };
    if (manage && order && draft)
        add(docText("da_dat_hang", u"Đã đặt hàng"_s), u"docOrdered"_s, AppColor::secondary, 0,
            DocViewChoice::Ordered);
    if (manage && order && (ordered || partial))
        add(docText("nhan_hang", u"Nhận hàng"_s), u"docReceive"_s, AppColor::success, 0,
            DocViewChoice::Receive);
    if (manage && draft)
        add(t(u"admin.app.common.sua"_s, u"Sửa"_s), u"docEdit"_s, AppColor::secondary, Glyph::pen,
            DocViewChoice::Edit);
    // Completing depends on the server's can_approve and not on `manage`, so a user who may not
    // edit can still be offered it. Orders are left out, as they are in the form.
    if (canApprove && draft && !order)
        add(docText("hoan_tat", u"Hoàn tất"_s), u"docComplete"_s, AppColor::success, Glyph::check,
            DocViewChoice::Complete);
    if (manage && (draft || (order && ordered)))
        add(docText("huy", u"Hủy"_s), u"docCancel"_s, AppColor::danger, 0, DocViewChoice::Cancel);
}

void DocumentViewDialog::_choose(DocViewChoice choice)
{
    // The choice is stored before accept(), so it is already in place when whoever waits for the
    // dialog goes on.
    _choice = choice;
    accept();
}
