/*
 * Keeps the editable lines of a sales document with its discount, adjustment and totals. _lines is
 * the model behind the rows on screen: _addLine and _removeLine change both together, then refresh
 * the remove buttons and the Tab order. Edits to the figures lead to _showTotals, which recomputes
 * the sums from the fields, so no running total can drift. When the form saves, items() and
 * addDiscountTo() read the same fields again; the totals are for display and are not part of what
 * they write. At least one row remains at all times.
 */
#include "modules/crm/sales/document_lines.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "modules/crm/sales/number_field.h"
#include "modules/crm/sales/sales_format.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString linesText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_invoices."_s + key, fallback);
}

// Any type but "percent" is an amount.
NumberField::Reading discountReading(const QString &type)
{
    return type == u"percent"_s ? NumberField::percent : NumberField::money;
}

} // namespace

// The rows are added before the button and the total labels exist. That works because _addLine
// leaves the totals to its caller and _retab returns early until _add is set; the two calls at the
// end then make up for both.
DocumentLines::DocumentLines(QList<json::object> taxes, const std::optional<json::object> &document,
                             const QList<json::object> &items, QWidget *parent)
    : QWidget(parent), _taxes(std::move(taxes))
{
    setObjectName(u"documentLines"_s);
    // An empty stored type leaves _discountType at its initial value.
    if (document) {
        const QString type = asStr(member(*document, "discount_type"));
        if (!type.isEmpty())
            _discountType = type;
        // The key `discount_percent` carries the discount under either type: 10 is ten percent
        // with "percent" and an amount of 10 with another type.
        _discount =
            new NumberField(discountReading(_discountType), member(*document, "discount_percent"));
        _adjustment = new NumberField(NumberField::money, member(*document, "adjustment"));
    } else {
        _discount = new NumberField(discountReading(_discountType), u"0.0"_s);
        _adjustment = new NumberField(NumberField::money, u"0.0"_s);
    }
    _discount->setObjectName(u"discountValue"_s);
    _adjustment->setObjectName(u"adjustmentValue"_s);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(linesText(u"dong_hang"_s, u"Dòng hàng"_s));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto *rows = new QWidget;
    _rows = new QVBoxLayout(rows);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(6);
    column->addWidget(rows);

    // A document without lines starts with one blank row, so there is something to type into and
    // _lines is not empty.
    if (items.isEmpty()) {
        _addLine(std::nullopt);
    } else {
        for (const json::object &item : items)
            _addLine(item);
    }

    _add = new QPushButton(faIcon(Glyph::plus), linesText(u"them_dong"_s, u"Thêm dòng"_s));
    _add->setObjectName(u"addLineButton"_s);
    _add->setFlat(true);
    connect(_add, &QPushButton::clicked, this, [this] {
        _addLine(std::nullopt);
        _showTotals();
        _lines.last().description->setFocus(Qt::TabFocusReason); // the new line is typed into
    });
    auto *addLine = new QHBoxLayout;
    addLine->addWidget(_add);
    addLine->addStretch(1);
    column->addLayout(addLine);

    const QString discountLabel = linesText(u"giam_gia"_s, u"Giảm giá"_s);
    auto *type = formDropdown<QString>(
        _discountType,
        {{u"percent"_s, u"%"_s}, {u"fixed"_s, linesText(u"co_dinh"_s, u"Cố định"_s)}},
        [this](std::optional<QString> v) {
            // The type is stored first, then the field's reading follows it, and the totals come
            // last because they use both.
            _discountType = v.value_or(u"percent"_s);
            _discount->setReading(discountReading(_discountType));
            _showTotals();
        });
    _type = type;
    type->setObjectName(u"discountType"_s);
    type->setAccessibleName(discountLabel);
    type->setFixedWidth(110);
    _discount->setAccessibleName(discountLabel);
    auto *discountBox = new QWidget;
    auto *discountLine = new QHBoxLayout(discountBox);
    discountLine->setContentsMargins(0, 0, 0, 0);
    discountLine->addWidget(type);
    discountLine->addWidget(_discount, 1);
    column->addWidget(
        formRow({formField(discountLabel, discountBox),
                 formField(linesText(u"dieu_chinh"_s, u"Điều chỉnh"_s), _adjustment)}));
    connect(_discount, &QLineEdit::textChanged, this, [this] { _showTotals(); });
    connect(_adjustment, &QLineEdit::textChanged, this, [this] { _showTotals(); });

    const auto figure = [](const QString &name) {
        return LabelLook{.name = name, .align = Qt::AlignRight | Qt::AlignVCenter};
    };
    _subtotalLabel = plainTextLabel({}, {}, figure(u"totalSubtotal"_s));
    _taxLabel = plainTextLabel({}, {}, figure(u"totalTax"_s));
    _discountLabel = plainTextLabel({}, {}, figure(u"totalDiscount"_s));
    _totalLabel = kitLabel({}, 17.5, AppColor::primary, QFont::Bold, figure(u"totalGrand"_s));
    for (QLabel *l : {_subtotalLabel, _taxLabel, _discountLabel, _totalLabel})
        column->addWidget(l);
    _retab();
    _showTotals();
}

// Rebuilds the whole chain, because a row added later would otherwise come after the discount and
// adjustment fields in creation order. Two lines give 2 × 6 + 4 = 16 controls, linked by 15 calls.
void DocumentLines::_retab()
{
    if (!_add)
        return; // still being built
    QList<QWidget *> order;
    // The tax box is found by its object name, so this name has to match the one set in _lineRow.
    for (const Line &l : _lines)
        order << l.description << l.quantity << l.unitPrice << l.unit
              << l.row->findChild<QWidget *>(u"lineTax"_s) << l.remove;
    order << _add << _type << _discount << _adjustment;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

double DocumentLines::_num(const NumberField *field)
{
    return field->value();
}

// Expects the four text fields and the tax id of `line` to be set. It fills in line.remove and
// returns the row, which the caller has to store in line.row, since the handlers find their line
// by that pointer.
QWidget *DocumentLines::_lineRow(Line &line)
{
    auto *row = new QWidget;
    row->setObjectName(u"lineRow"_s);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);

    const auto hinted = [](QLineEdit *field, const QString &name, const QString &hint) {
        field->setObjectName(name);
        field->setPlaceholderText(hint);
        field->setAccessibleName(hint);
    };
    hinted(line.description, u"lineDescription"_s, linesText(u"mo_ta"_s, u"Mô tả"_s));
    hinted(line.quantity, u"lineQty"_s, linesText(u"sl"_s, u"SL"_s));
    hinted(line.unitPrice, u"lineRate"_s, linesText(u"don_gia"_s, u"Đơn giá"_s));
    hinted(line.unit, u"lineUnit"_s, linesText(u"dvt"_s, u"ĐVT"_s));
    line.quantity->setFixedWidth(64);
    line.unitPrice->setFixedWidth(90);
    line.unit->setFixedWidth(70);

    FormDropdown<qint64>::Options options;
    QSet<qint64> seen;
    for (const json::object &tax : _taxes) {
        const std::optional<qint64> id = asInt(member(tax, "id"));
        // Each entry needs a value of its own.
        if (!id || seen.contains(*id))
            continue;
        seen.insert(*id);
        options.append({*id, asStr(member(tax, "name")) + u" ("_s +
                                 realText(amountOrZero(member(tax, "rate"))) + u"%)"_s});
    }
    const QString taxHint = linesText(u"thue"_s, u"Thuế"_s);
    // `line` is the caller's local and is copied into _lines later, and positions shift when a row
    // goes. The handlers therefore capture the row widget, which stays the same for the life of
    // the line.
    QWidget *rowKey = row;
    auto *tax = formDropdown<qint64>(
        line.taxId >= 1 ? std::optional<qint64>(line.taxId) : std::nullopt, std::move(options),
        [this, rowKey](std::optional<qint64> v) {
            for (Line &l : _lines) {
                if (l.row != rowKey)
                    continue;
                l.taxId = v.value_or(0);
                // Reset before the search, so a cleared box or an id that is not among the taxes
                // counts as 0 percent instead of keeping the previous rate.
                l.taxRate = 0;
                for (const json::object &entry : _taxes)
                    if (asInt(member(entry, "id")) == std::optional<qint64>(l.taxId))
                        l.taxRate = amountOrZero(member(entry, "rate"));
            }
            _showTotals();
        });
    tax->setObjectName(u"lineTax"_s);
    tax->setPlaceholderText(taxHint);
    tax->setAccessibleName(taxHint);

    line.remove = new QPushButton(faIcon(Glyph::xmark), {});
    line.remove->setObjectName(u"lineRemove"_s);
    // Lets the button take the focus by Tab and by click alike, so it can hold its place in the
    // Tab chain and _removeLine can tell that the focus was in the row.
    line.remove->setFocusPolicy(Qt::StrongFocus);
    connect(line.remove, &QPushButton::clicked, this, [this, rowKey] { _removeLine(rowKey); });

    h->addWidget(line.description, 5);
    h->addWidget(line.quantity);
    h->addWidget(line.unitPrice);
    h->addWidget(line.unit);
    h->addWidget(tax, 3);
    h->addWidget(line.remove);
    // Quantity and unit price are the text fields of a row that enter the totals; description and
    // unit need no recalculation.
    connect(line.quantity, &QLineEdit::textChanged, this, [this] { _showTotals(); });
    connect(line.unitPrice, &QLineEdit::textChanged, this, [this] { _showTotals(); });
    return row;
}

// Adds a stored line, or a blank one for nullopt, at the end. The totals are not refreshed here,
// so a caller that adds a row to the finished widget calls _showTotals itself.
void DocumentLines::_addLine(std::optional<json::object> item)
{
    Line line;
    if (item) {
        line.description = new QLineEdit(asStr(member(*item, "description")));
        line.quantity = new NumberField(NumberField::quantity, member(*item, "qty"));
        line.unitPrice = new NumberField(NumberField::money, member(*item, "rate"));
        line.unit = new QLineEdit(asStr(member(*item, "unit")));
        line.taxId = asInt(member(*item, "tax_id")).value_or(0);
        // The rate comes from the stored line and not from the tax list, so the totals open with
        // the rate the document carries. Choosing a tax in the box later replaces it with the rate
        // from the list.
        line.taxRate = amountOrZero(member(*item, "tax_rate"));
    } else {
        line.description = new QLineEdit;
        line.quantity = new NumberField(NumberField::quantity, u"1"_s);
        line.unitPrice = new NumberField(NumberField::money, u"0"_s);
        line.unit = new QLineEdit;
    }
    // Has to run before the append: it sets line.remove, which _refreshRemoveButtons uses for the
    // entries in _lines.
    line.row = _lineRow(line);
    _rows->addWidget(line.row);
    // Shown now, not after this turn of the event loop: the focus and the Tab order reach a
    // line added by "Thêm dòng" at once.
    line.row->show();
    _lines.append(line);
    _refreshRemoveButtons();
    _retab();
}

void DocumentLines::_removeLine(QWidget *row)
{
    // The last line's button is disabled as well, but this check is what guarantees that a line is
    // left to take the focus below.
    if (_lines.size() < 2)
        return;
    for (qsizetype i = 0; i < _lines.size(); ++i) {
        if (_lines.at(i).row != row)
            continue;
        // Read before the row is hidden, because hiding a widget takes the focus from it. With
        // three lines, removing index 1 moves the focus to the former third line, now at index 1;
        // removing index 2 gives min(2, 1) = 1, the line above.
        const bool hadFocus = row->isAncestorOf(QApplication::focusWidget());
        _lines.removeAt(i);
        // The line that takes its place, else the one above, keeps the keyboard on the lines.
        if (hadFocus)
            _lines.at(qMin(i, _lines.size() - 1)).description->setFocus(Qt::TabFocusReason);
        // Deletion waits for the event loop, so the row is hidden now. It has already left _lines
        // and no longer counts in the totals or in items().
        row->hide();
        row->deleteLater(); // it holds the button whose click got us here
        break;
    }
    _refreshRemoveButtons();
    _retab();
    _showTotals();
}

void DocumentLines::_refreshRemoveButtons()
{
    // Named with its line, numbered as shown; the only line cannot go.
    for (qsizetype i = 0; i < _lines.size(); ++i) {
        const QString name = t(u"admin.app.crm_invoices.xoa_dong"_s, u"Xóa dòng {n}"_s,
                               {{u"n"_s, boost::json::value(i + 1)}});
        _lines.at(i).remove->setToolTip(name);
        _lines.at(i).remove->setAccessibleName(name);
        _lines.at(i).remove->setEnabled(_lines.size() >= 2);
    }
}

// Tax is taken on the line amounts before the discount, and a percent discount on the subtotal
// before tax. Lines of 2 × 100 at 10 percent and 1 × 50 untaxed give a subtotal of 250 and a tax
// of 20. A 10 percent discount is 25, so with an adjustment of 5 the total is 250 - 25 + 20 + 5 =
// 250. A fixed discount of 10 would make it 265.
DocumentLines::Totals DocumentLines::_totals() const
{
    Totals out;
    for (const Line &l : _lines) {
        const double amount = _num(l.quantity) * _num(l.unitPrice);
        out.subtotal = out.subtotal + amount;
        out.tax = out.tax + amount * l.taxRate / 100;
    }
    out.discount =
        _discountType == u"percent"_s ? _num(_discount) * out.subtotal / 100 : _num(_discount);
    out.total = out.subtotal - out.discount + out.tax + _num(_adjustment);
    return out;
}

void DocumentLines::_showTotals()
{
    const Totals totals = _totals();
    _subtotalLabel->setText(linesText(u"tam_tinh"_s, u"Tạm tính"_s) + u": "_s +
                            salesAmount(totals.subtotal));
    _taxLabel->setText(linesText(u"thue"_s, u"Thuế"_s) + u": "_s + salesAmount(totals.tax));
    _discountLabel->setText(linesText(u"giam_gia"_s, u"Giảm giá"_s) + u": -"_s +
                            salesAmount(totals.discount));
    // The discount line disappears at zero; the other three figures stay visible.
    _discountLabel->setVisible(totals.discount > 0);
    _totalLabel->setText(linesText(u"tong_cong"_s, u"Tổng cộng"_s) + u": "_s +
                         salesAmount(totals.total));
}

// Builds the lines in the order shown. Numbers come from the fields' jsonValue(), not from the
// doubles used for the totals.
json::array DocumentLines::items() const
{
    json::array out;
    for (const Line &l : _lines) {
        const QString description = l.description->text().trimmed();
        // Both conditions must hold for a row to be left out: one with no description but a
        // quantity of 2 is still sent, and so is one with a description and quantity 0.
        if (description.isEmpty() && _num(l.quantity) == 0)
            continue;
        json::object item;
        item["description"] = toJson(description);
        item["qty"] = l.quantity->jsonValue();
        item["rate"] = l.unitPrice->jsonValue();
        // An id of 0 stands for no tax. The rate is not sent, although the totals on screen use
        // it.
        item["tax_id"] = l.taxId;
        item["unit"] = toJson(l.unit->text().trimmed());
        out.push_back(std::move(item));
    }
    return out;
}

// Adds the discount as entered, type and value, and not the amount worked out from it: 10 percent
// on 250 goes out as "percent" and 10, not as 25.
void DocumentLines::addDiscountTo(json::object &body) const
{
    body["discount_type"] = toJson(_discountType);
    body["discount_percent"] = _discount->jsonValue();
    body["adjustment"] = _adjustment->jsonValue();
}

// The description of the top row, looked up at the time of the call because that row may have been
// removed and replaced by the next one.
QWidget *DocumentLines::firstControl() const
{
    return _lines.isEmpty() ? nullptr : _lines.first().description;
}
