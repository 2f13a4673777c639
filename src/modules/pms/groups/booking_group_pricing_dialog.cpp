#include "modules/pms/groups/booking_group_pricing_dialog.h"

#include "core/app_theme.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/web_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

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

const json::value *groupPrice(const json::object &answer, qint64 roomTypeId)
{
    const json::value &rates = member(answer, "rates");
    if (!rates.is_object())
        return nullptr;
    const auto *price = rates.as_object().if_contains(std::to_string(roomTypeId));
    return price && !price->is_null() ? price : nullptr;
}

// A numeric text is read; an unreadable one is 0.
double groupPriceValue(const json::value &price)
{
    const double value = asDouble(price);
    return std::isfinite(value) ? value : 0;
}

} // namespace

QString BookingGroupPricingDialog::startText(const json::object &answer, qint64 roomTypeId)
{
    const json::value *price = groupPrice(answer, roomTypeId);
    if (!price)
        return {};
    if (price->is_string()) {
        const QString text = asStr(*price).trimmed();
        bool readable = false;
        text.toDouble(&readable);
        if (readable)
            return text;
    }
    const double value = groupPriceValue(*price);
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return asStr(json::value(value));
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
                            u"color:#6C757D"_s));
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
                             u"color:#6C757D"_s);
        base->setObjectName(u"basePrice_"_s + QString::number(id));
        row->addWidget(base);
        const QString start = startText(answer, id);
        const json::value *price = groupPrice(answer, id);
        auto *field = new QLineEdit(start);
        field->setObjectName(u"rate_"_s + QString::number(id));
        field->setAccessibleName(name);
        field->setFixedWidth(140);
        field->setReadOnly(!editable);
        row->addWidget(field);
        _fields.append({id, field, start, price ? groupPriceValue(*price) : 0});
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
    WebButton *saveButton = nullptr;
    if (editable) {
        saveButton = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), [this] { save(); });
        saveButton->setObjectName(u"pricingSave"_s);
        actions->addWidget(saveButton);
    }
    outer->addLayout(actions);
    setAnswerButtons(saveButton, cancel);
}

QMap<qint64, double> BookingGroupPricingDialog::rates() const
{
    QMap<qint64, double> out;
    for (const PriceField &price : _fields) {
        const QString text = price.field->text().trimmed();
        if (text.isEmpty())
            continue;
        if (!price.startText.isEmpty() && price.field->text() == price.startText)
            out.insert(price.id, price.startPrice);
        else if (const std::optional<double> amount = parseMoney(text))
            out.insert(price.id, *amount);
    }
    return out;
}
