/*
 * Builds the form of the info tab over an OperationSheet: guide and vehicle, lodging and meals,
 * and the service lines. The controls take their first values from the sheet and write each change
 * straight back, setting edited, so no step has to gather the form before a save. Adding or
 * deleting a line and saving are left to the callbacks in OperationInfoActions, and the caller has
 * to draw the tab again when a line comes or goes. The handlers hold the sheet by reference, so it
 * must outlive the widgets.
 */
#include "modules/tour/operations/operation_info_tab.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/tour/operations/operation_sheet.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString infoText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_operations."_s + key, fallback);
}

// The choice 0 stands for no vendor. Its caption is passed in because the callers differ: "--" in
// a service row, a worded one for the vehicle. A vendor whose id cannot be read gets 0 as well.
FormDropdown<qint64>::Options infoVendorChoices(const QList<json::object> &vendors,
                                                const QString &none)
{
    FormDropdown<qint64>::Options options;
    options.append({0, none});
    for (const json::object &v : vendors)
        options.append({asInt(member(v, "id")).value_or(0), asStr(member(v, "name"))});
    return options;
}

// The key serves twice: it is the place of the text in sheet.texts and, after "op_", the name of
// the field, so "guide_name" gives "op_guide_name".
QLineEdit *infoField(OperationSheet &sheet, const char *key)
{
    const QString name = QLatin1StringView(key);
    // The text is set before the handler is connected, so filling the field does not mark the
    // sheet as edited.
    auto *field = new QLineEdit(sheet.texts.value(name));
    field->setObjectName(u"op_"_s + name);
    QObject::connect(field, &QLineEdit::textChanged, field, [&sheet, name](const QString &text) {
        sheet.texts[name] = text;
        sheet.edited = true;
    });
    return field;
}

// One service line's row; each control sets its key in the line as it changes.
QWidget *infoServiceRow(OperationSheet &sheet, int index, const QList<json::object> &vendors,
                        const std::function<void(int)> &deleteLine)
{
    // This reference serves while the row is being built. The handlers go through
    // sheet.lines[index] instead, because the list may have moved its elements by the time they
    // run.
    json::object &line = sheet.lines[index];
    // The second line has the prefix "line1_", so its field for adults is "line1_adults". The
    // page's save looks the number fields up by these names.
    const QString prefix = u"line"_s + QString::number(index) + u'_';
    auto *row = new QWidget;
    row->setObjectName(u"serviceRow"_s + QString::number(index));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);
    // The index is fixed when the row is drawn. Once a line has been added or removed, the rows
    // must be drawn again before a control changes, or the change could land in another line.
    const auto set = [&sheet, index](const char *key, json::value value) {
        sheet.lines[index][key] = std::move(value);
        sheet.edited = true;
    };
    const auto text = [&](const char *key, const QString &label, const QString &whenAbsent,
                          std::function<json::value(const QString &)> read, int stretch,
                          bool numeric, bool money = false) {
        // A null value shows whenAbsent, such as "0" for guests; an amount of money leaves that
        // choice to moneyEditText, which gets the same fallback. The default is merely shown: the
        // field is filled before its handler is connected, so the line does not get the key until
        // something is typed.
        const json::value &v = member(line, key);
        auto *field = new QLineEdit(money         ? moneyEditText(v, whenAbsent)
                                    : v.is_null() ? whenAbsent
                                                  : asStr(v));
        field->setObjectName(prefix + QLatin1StringView(key));
        if (numeric)
            field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // The handler copies set, key and read because the captures of text are references that
        // end with this function. Copying the pointer is enough for key, as the callers below pass
        // string literals.
        QObject::connect(field, &QLineEdit::textChanged, field,
                         [set, key, read](const QString &typed) { set(key, read(typed)); });
        layout->addWidget(formField(label, field), stretch);
    };
    const auto asText = [](const QString &typed) { return toJson(typed); };
    // A count that cannot be read goes into the line as 0, while the field keeps what was typed.
    const auto asCount = [](const QString &typed) { return json::value(planWhole(typed, 0)); };
    text("service_type", infoText(u"loai_dich_vu"_s, u"Loại dịch vụ"_s), {}, asText, 2, false);

    // The dropdown works with 0 for no vendor, but the line stores null, so no line refers to a
    // vendor numbered 0.
    auto *vendor = formDropdown<qint64>(
        asInt(member(line, "vendor_id")).value_or(0), infoVendorChoices(vendors, u"--"_s),
        [set](std::optional<qint64> v) {
            set("vendor_id", v && *v != 0 ? json::value(*v) : json::value(nullptr));
        });
    vendor->setObjectName(prefix + u"vendor_id"_s);
    layout->addWidget(formField(infoText(u"ncc"_s, u"Nhà cung cấp"_s), vendor), 2);

    text("service_date", infoText(u"ngay"_s, u"Ngày"_s), {}, asText, 1, false);
    text("adults", infoText(u"khach_lon"_s, u"Khách lớn"_s), u"0"_s, asCount, 1, true);
    text("children", infoText(u"tre_em"_s, u"Trẻ em"_s), u"0"_s, asCount, 1, true);
    // The amount is shown through moneyEditText and read back through parseMoney, so the two have
    // to agree on how money is written. Text that cannot be read is stored as 0.
    text(
        "unit_cost", infoText(u"don_gia"_s, u"Đơn giá"_s), u"0"_s,
        [](const QString &typed) { return json::value(parseMoney(typed).value_or(0)); }, 1, true,
        true);

    // A line without a status, such as one just added, is shown as unpaid.
    QString payment = asStr(member(line, "payment_status"));
    if (payment.isEmpty())
        payment = u"unpaid"_s;
    // The stored status is passed along with the two known ones so that a value other than
    // "unpaid" or "paid" can be offered too.
    auto *paid =
        formDropdown<QString>(payment,
                              withStoredOption({{u"unpaid"_s, infoText(u"chua_tt"_s, u"Chưa TT"_s)},
                                                {u"paid"_s, infoText(u"da_tt"_s, u"Đã TT"_s)}},
                                               payment),
                              [set](std::optional<QString> v) {
                                  set("payment_status", toJson(v.value_or(u"unpaid"_s)));
                              });
    paid->setObjectName(prefix + u"payment_status"_s);
    layout->addWidget(formField(infoText(u"thanh_toan"_s, u"Thanh toán"_s), paid), 1);

    // deleteLine is copied into the handler: the parameter refers to the caller's
    // OperationInfoActions, which may be gone once the tab is built, as it is in the detail page.
    // The row does not remove itself; the callback changes the list and has the tab drawn again.
    WebButton *remove =
        tourRowButton(Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                      prefix + u"delete"_s, [deleteLine, index] { deleteLine(index); });
    remove->setIconSize(QSize(18, 18));
    layout->addWidget(remove, 0, Qt::AlignBottom);
    return row;
}

} // namespace

QWidget *operationInfoTab(OperationSheet &sheet, const OperationInfoActions &actions)
{
    auto *tab = new QWidget;
    tab->setObjectName(u"operationInfoTab"_s);
    QVBoxLayout *column = tourPageColumn(tab);
    // Read once and shared by the vehicle's dropdown and the service rows.
    const QList<json::object> vendors = sheet.vendors();

    auto *crew = new QWidget;
    auto *crewColumn = new QVBoxLayout(crew);
    crewColumn->setContentsMargins(0, 0, 0, 0);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(8);
    pair->addWidget(
        formField(infoText(u"ten_hdv"_s, u"Tên hướng dẫn viên"_s), infoField(sheet, "guide_name")));
    pair->addWidget(
        formField(infoText(u"sdt_hdv"_s, u"Số điện thoại HDV"_s), infoField(sheet, "guide_phone")));
    crewColumn->addLayout(pair);
    // Here no vendor stays 0 in the sheet, unlike in a service line, which stores null.
    auto *vehicleVendor = formDropdown<qint64>(
        sheet.vehicleVendorId, infoVendorChoices(vendors, infoText(u"khong"_s, u"-- Không --"_s)),
        [&sheet](std::optional<qint64> v) {
            sheet.vehicleVendorId = v.value_or(0);
            sheet.edited = true;
        });
    vehicleVendor->setObjectName(u"op_vehicle_vendor_id"_s);
    crewColumn->addWidget(
        formField(infoText(u"ncc_phuong_tien"_s, u"Nhà cung cấp phương tiện"_s), vehicleVendor));
    crewColumn->addWidget(formField(infoText(u"ghi_chu_phuong_tien"_s, u"Ghi chú phương tiện"_s),
                                    infoField(sheet, "vehicle_notes")));
    column->addWidget(new WebCard(
        crew, {.title = infoText(u"hdv_phuong_tien"_s, u"Hướng dẫn viên & Phương tiện"_s)}));

    auto *stay = new QWidget;
    auto *stayColumn = new QVBoxLayout(stay);
    stayColumn->setContentsMargins(0, 0, 0, 0);
    stayColumn->addWidget(formField(infoText(u"ten_khach_san"_s, u"Tên khách sạn"_s),
                                    infoField(sheet, "hotel_name")));
    stayColumn->addWidget(formField(infoText(u"ten_nha_hang"_s, u"Tên nhà hàng"_s),
                                    infoField(sheet, "restaurant_name")));
    auto *notes = new QPlainTextEdit(sheet.texts.value(u"notes"_s));
    notes->setObjectName(u"op_notes"_s);
    // Tab moves on to the next control instead of typing a tab character, so the form can be
    // walked through by keyboard.
    notes->setTabChangesFocus(true);
    // Room for two lines of text and 16 pixels more: a line spacing of 17 gives a height of 50.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 2 + 16);
    // This signal carries no text, unlike that of a line edit, so the handler reads the whole note
    // from the widget. The note lands in sheet.texts beside the values from infoField.
    QObject::connect(notes, &QPlainTextEdit::textChanged, notes, [&sheet, notes] {
        sheet.texts[u"notes"_s] = notes->toPlainText();
        sheet.edited = true;
    });
    stayColumn->addWidget(formField(t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), notes));
    column->addWidget(
        new WebCard(stay, {.title = infoText(u"luu_tru_an_uong"_s, u"Lưu trú & Ăn uống"_s)}));

    auto *services = new QWidget;
    auto *serviceColumn = new QVBoxLayout(services);
    serviceColumn->setContentsMargins(0, 0, 0, 0);
    if (sheet.lines.isEmpty()) {
        auto *empty = new QLabel(infoText(u"dich_vu_trong"_s, u"Chưa có dịch vụ nào."_s));
        empty->setObjectName(u"servicesEmpty"_s);
        empty->setTextFormat(Qt::PlainText);
        QPalette grey = empty->palette();
        grey.setColor(QPalette::WindowText, AppColor::secondary);
        empty->setPalette(grey);
        serviceColumn->addWidget(empty);
    }
    // A row's place in the list is its identity: the index goes into its names, its handlers and
    // its delete button.
    for (int i = 0; i < sheet.lines.size(); ++i)
        serviceColumn->addWidget(infoServiceRow(sheet, i, vendors, actions.deleteLine));
    auto *add = new WebButton(infoText(u"them_dich_vu"_s, u"Thêm dịch vụ"_s), actions.addLine,
                              {.icon = Glyph::plus, .color = AppColor::success});
    add->setObjectName(u"addServiceButton"_s);
    column->addWidget(
        new WebCard(services, {.title = infoText(u"dich_vu"_s, u"Dịch vụ"_s), .actions = {add}}));

    auto *save = new WebButton(infoText(u"luu_van_hanh"_s, u"Lưu vận hành"_s), actions.save,
                               {.icon = Glyph::floppyDisk});
    // The detail page finds the button by this name to have it held during a save, so both places
    // must use the same one.
    save->setObjectName(u"saveOperationButton"_s);
    column->addWidget(save, 0, Qt::AlignLeft);
    // Spare height goes below the save button, so the cards are not stretched on a tall page.
    column->addStretch(1);
    return tab;
}
