/*
 * Lists the room types of an answer with their base price and a field for the group's own price.
 * The constructor looks up the prices under "rates" and records in _fields, for each row, the id,
 * the input and the price as loaded. When the prices are wanted, rates() walks those records and
 * reads the typed texts against the loaded values. Without the right to edit, the same rows appear
 * read-only and there is no save button.
 */
#include "modules/pms/groups/booking_group_pricing_dialog.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The plain text format shows a room name that contains markup characters as written; by default
// QLabel would guess and might render it as rich text.
QLabel *plain(const QString &text, const QString &style = {})
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

} // namespace

namespace {

// Finds the group's own price for a room type. JSON object keys are strings, so id 12 is looked up
// as "12". Missing rates, a missing entry and a JSON null all give a null pointer. The result
// points into the answer and is valid only as long as that object lives unchanged.
const json::value *groupPrice(const json::object &answer, qint64 roomTypeId)
{
    const json::value &rates = member(answer, "rates");
    if (!rates.is_object())
        return nullptr;
    const auto *price = rates.as_object().if_contains(std::to_string(roomTypeId));
    return price && !price->is_null() ? price : nullptr;
}

// The group's price as loaded; a text that holds no number counts 0.
json::value loadedPrice(const json::value &price)
{
    // Judges the price by the text the field would show: it is formatted for editing and parsed
    // back, and if that fails a 0 takes its place.
    return parseMoney(moneyEditText(price)) ? price : json::value(0);
}

} // namespace

// An empty text means that the group has no price of its own, which differs from a price of 0. The
// constructor fills the fields with this.
QString BookingGroupPricingDialog::startText(const json::object &answer, qint64 roomTypeId)
{
    const json::value *price = groupPrice(answer, roomTypeId);
    return price ? moneyEditText(loadedPrice(*price)) : QString();
}

BookingGroupPricingDialog::BookingGroupPricingDialog(const json::object &answer, bool editable,
                                                     QWidget *parent)
    : SavingDialog(parent)
{
    setObjectName(u"groupPricingDialog"_s);
    setWindowTitle(t(u"admin.app.booking_groups.bang_gia_nhom"_s, u"Giá riêng của nhóm"_s));
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedWidth(520);
    scroll->setMinimumHeight(280);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(plain(t(u"admin.app.booking_groups.bang_gia_mo_ta"_s,
                              u"Giá mỗi đêm cho từng loại phòng, dùng khi kiểu giá của nhóm là "
                              u"\"Tùy chỉnh\". Để trống = giá gốc."_s),
                            colorSheet(AppColor::secondary)));
    for (const json::object &type : asList(member(answer, "room_types"))) {
        const qint64 id = asInt(member(type, "id")).value_or(0);
        const QString name = asStr(member(type, "name"));
        auto *line = new QWidget;
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 4, 0, 4);
        QLabel *title = plain(name, u"font-weight:bold"_s);
        row->addWidget(title, 1);
        QLabel *base = plain(t(u"admin.app.booking_groups.gia_goc_n"_s, u"gốc {price}"_s,
                               {{u"price"_s, toJson(formatMoney(member(type, "base_price")))}}),
                             colorSheet(AppColor::secondary));
        base->setObjectName(u"basePrice_"_s + QString::number(id));
        row->addWidget(base);
        // Looked up again beside startText because the record needs the value itself, not its
        // text.
        const json::value *price = groupPrice(answer, id);
        auto *field = new QLineEdit(startText(answer, id));
        field->setObjectName(u"rate_"_s + QString::number(id));
        field->setAccessibleName(name);
        field->setFixedWidth(140);
        // Read-only rather than disabled, so the price can still be selected and copied.
        field->setReadOnly(!editable);
        row->addWidget(field);
        // Keeps the price that the field started from, passed through loadedPrice just as the text
        // was, so both describe the same value. A JSON null marks a room type without a price of
        // its own.
        _fields.append({id, field, price ? loadedPrice(*price) : json::value()});
        column->addWidget(line);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel =
        new WebButton(editable ? t(u"admin.app.common.huy"_s, u"Hủy"_s)
                               : t(u"admin.app.common.dong"_s, u"Đóng"_s),
                      [this] { reject(); }, {.color = AppColor::secondary, .outlined = true});
    cancel->setObjectName(u"pricingCancel"_s);
    actions->addWidget(cancel);
    // Stays null when the dialog is only for viewing, and is passed on as null to
    // setAnswerButtons.
    WebButton *saveButton = nullptr;
    if (editable) {
        saveButton = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), [this] { save(); });
        saveButton->setObjectName(u"pricingSave"_s);
        actions->addWidget(saveButton);
    }
    outer->addLayout(actions);
    setAnswerButtons(saveButton, cancel);
}

// Collects the prices by room type id from the fields as they stand now. A field for which
// editedMoney gives no amount is left out of the map instead of being entered as 0. If two rows
// shared an id, the later one would win.
QMap<qint64, double> BookingGroupPricingDialog::rates() const
{
    QMap<qint64, double> out;
    for (const PriceField &price : _fields)
        if (const std::optional<json::value> amount =
                editedMoney(price.field->text(), price.loaded))
            out.insert(price.id, asDouble(*amount));
    return out;
}
