/*
 * Shared pieces for the master data pages and forms: translated texts, table cells and input
 * fields. The text functions differ only in the key prefix they put before a short key, so "title"
 * can mean something else on each page. The widget builders return objects without a parent, which
 * get one when the caller puts them into a layout or cell.
 */
#include "modules/transport/masterdata/masterdata_ui.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_table.h"
#include "modules/transport/transport_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

QString vtypesText(const QString &key, const QString &fallback)
{
    // The key "them" becomes "admin.app.transport_vtypes.them"; the fallback goes along as the
    // built-in wording.
    return t(u"admin.app.transport_vtypes."_s + key, fallback);
}

QString driversText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_drivers."_s + key, fallback);
}

QString locationsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_locations."_s + key, fallback);
}

QString routesText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_routes."_s + key, fallback);
}

QString customersText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_customers."_s + key, fallback);
}

QString pricingText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_pricing."_s + key, fallback);
}

WebCell activeBadge(const json::object &record)
{
    // Reads the same "status" key that the customer and location forms write as 1 or 0.
    if (asFlag(member(record, "status")))
        return WebCell::badge(commonText(u"active"_s, u"Hoạt động"_s), AppColor::success);
    return WebCell::badge(commonText(u"inactive"_s, u"Tạm dừng"_s), AppColor::secondary);
}

bool startsActive(const std::optional<json::object> &record)
{
    if (!record)
        return true;
    // Differs from activeBadge() by passing true as the default, so a record without a status
    // opens with the switch on.
    return asFlag(member(*record, "status"), true);
}

QCheckBox *activeSwitch(bool on, const QString &objectName)
{
    const QString label = commonText(u"active"_s, u"Hoạt động"_s);
    auto *box = new QCheckBox(label);
    box->setObjectName(objectName);
    box->setAccessibleName(label);
    box->setChecked(on);
    return box;
}

WebCell nameWithLine(const QString &name, const QString &second)
{
    if (second.isEmpty())
        return WebCell(name);
    // Two labels are needed because the lines differ in font and colour.
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The cell takes its column's width, so the lines wrap only where the column ends.
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *first = new QLabel(name);
    // Plain text keeps a name containing something like "<b>" from being rendered as markup, which
    // a label would otherwise detect by itself.
    first->setTextFormat(Qt::PlainText);
    first->setWordWrap(true);
    first->setFont(kitFont(14));
    auto *under = new QLabel(second);
    under->setObjectName(u"transportSecondLine"_s);
    under->setTextFormat(Qt::PlainText);
    under->setWordWrap(true);
    under->setFont(kitFont(12));
    under->setStyleSheet(colorSheet(AppColor::secondary));
    column->addWidget(first);
    column->addWidget(under);
    // Gives assistive tools both lines as one text, name first, separated by a comma.
    cell->setAccessibleName(name + u", "_s + second);
    return WebCell::widget(cell);
}

QWidget *weightedRow(const QList<QWidget *> &fields, const QList<int> &flex)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    for (qsizetype i = 0; i < fields.size(); ++i)
        line->addWidget(fields.at(i), flex.value(i, 1), Qt::AlignTop);
    return row;
}

const json::object &recordOrEmpty(const std::optional<json::object> &record)
{
    // The result is a reference into the argument or to the static object, so the caller's
    // optional must outlive it. Passing a temporary would leave the reference dangling after the
    // statement.
    static const json::object empty;
    return record ? *record : empty;
}

void chainTabs(const QList<QWidget *> &order)
{
    // Links each widget to the one before it, front to back, as Qt expects for a chain. A list of
    // none or one links nothing.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

QLineEdit *plainLine(const QString &objectName, const QString &text, bool numeric)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    if (numeric)
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

QPlainTextEdit *twoLines(const QString &objectName, const QString &text)
{
    auto *edit = new QPlainTextEdit(text);
    edit->setObjectName(objectName);
    // Without this, Tab would type a tab character and the keyboard user could not move on to the
    // next field.
    edit->setTabChangesFocus(true);
    // Room for two lines of the current font plus 16 pixels: a line spacing of 17 gives 50. Longer
    // text scrolls.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 2 + 16);
    return edit;
}

} // namespace transport
