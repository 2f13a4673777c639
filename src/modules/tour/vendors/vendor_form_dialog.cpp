/*
 * Edits one vendor in a dialog and hands the result as JSON to a save function from the caller, so
 * it makes no request itself. The one-line fields are made by _line, which names each after its
 * JSON key and records it in _lines; _body finds them again by that key. The notes and the check
 * box are kept apart because they are other kinds of widget. On saving, save() builds the body and
 * passes it on with the caller's function.
 */
#include "modules/tour/vendors/vendor_form_dialog.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_sales_parts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kVendorFormWidth = 420;

QString vendorFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_vendors."_s + key, fallback);
}

class VendorFormDialog : public TourSalesForm {
public:
    VendorFormDialog(std::optional<json::object> record, VendorSave save, QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    QLineEdit *_line(const char *key, const QString &hint = {});
    json::object _body() const;

    // Kept for the dialog's whole life and not moved out on use, since a failed save leaves the
    // form open and may be tried again.
    VendorSave _saveAction;
    // The vendor being edited, empty for a new one.
    std::optional<json::object> _record;
    // Pairs each JSON key with its field. The keys are string literals, so the bare pointers stay
    // valid.
    QList<std::pair<const char *, QLineEdit *>> _lines;
    QPlainTextEdit *_notes = nullptr;
    QCheckBox *_active = nullptr;
};

// Reads the starting text from _record, so it can be used only after that member is set. The key
// must match the server's field name, because _body sends the text under it.
QLineEdit *VendorFormDialog::_line(const char *key, const QString &hint)
{
    auto *field = new QLineEdit(planText(_record, key));
    field->setObjectName(u"vendor_"_s + QLatin1StringView(key));
    field->setPlaceholderText(hint);
    _lines.append({key, field});
    return field;
}

// The title can still test `record` because the base class is initialized before the members;
// after that the record has moved, and the body must use _record.
VendorFormDialog::VendorFormDialog(std::optional<json::object> record, VendorSave save,
                                   QWidget *parent)
    : TourSalesForm(u"vendorForm"_s, u"vendorForm"_s,
                    record ? vendorFormText(u"sua"_s, u"Sửa nhà cung cấp"_s)
                           : vendorFormText(u"them"_s, u"Thêm nhà cung cấp"_s),
                    parent),
      _saveAction(std::move(save)), _record(std::move(record))
{
    setCreates(!_record);
    QLineEdit *name = _line("name");
    QLineEdit *type = _line("type", u"Transport, Hotel, Restaurant…"_s);
    QLineEdit *contact = _line("contact_person");
    QLineEdit *phone = _line("phone");
    QLineEdit *hotline = _line("phone_hotline");
    QLineEdit *email = _line("email");
    QLineEdit *address = _line("address");
    _notes = new QPlainTextEdit(planText(_record, "notes"));
    _notes->setObjectName(u"vendor_notes"_s);
    // Tab moves on to the next control instead of typing a tab into the notes.
    _notes->setTabChangesFocus(true);
    // Two lines of text plus 16 pixels, so the height follows the font: a line spacing of 17 gives
    // 50.
    _notes->setFixedHeight(_notes->fontMetrics().lineSpacing() * 2 + 16);
    _active = new QCheckBox(t(u"admin.app.common.hoat_dong"_s, u"Hoạt động"_s));
    _active->setObjectName(u"vendor_status"_s);
    // A new vendor starts active. The test of _record comes first, so an empty record is never
    // dereferenced.
    _active->setChecked(!_record || asFlag(member(*_record, "status"), true));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formField(t(u"admin.app.common.ten"_s, u"Tên"_s), name));
    column->addWidget(formField(vendorFormText(u"loai"_s, u"Loại"_s), type));
    column->addWidget(formField(vendorFormText(u"nguoi_lien_he"_s, u"Người liên hệ"_s), contact));
    column->addWidget(formField(t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s), phone));
    column->addWidget(formField(vendorFormText(u"hotline"_s, u"Hotline"_s), hotline));
    column->addWidget(formField(u"Email"_s, email));
    column->addWidget(formField(t(u"admin.app.common.dia_chi"_s, u"Địa chỉ"_s), address));
    column->addWidget(formField(t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), _notes));
    column->addWidget(_active);
    // The controls are listed in the order they stand in the column; a new field belongs in both
    // places.
    layOut(content, column, kVendorFormWidth, 600,
           {name, type, contact, phone, hotline, email, address, _notes, _active});
}

json::object VendorFormDialog::_body() const
{
    // Compares the characters of the keys, not their addresses. A key that no field was made for
    // gives an empty text, so a misspelt one would go unnoticed.
    const auto text = [this](const char *key) {
        for (const auto &[k, field] : _lines)
            if (std::string_view(k) == key)
                return field->text();
        return QString();
    };
    json::object body;
    // The name goes out as a string whatever was typed, while the other texts pass through
    // planTextOrNull.
    body["name"] = toJson(text("name"));
    for (const char *key : {"type", "contact_person", "email", "phone", "phone_hotline", "address"})
        body[key] = planTextOrNull(text(key));
    body["notes"] = planTextOrNull(_notes->toPlainText());
    body["status"] = _active->isChecked() ? 1 : 0;
    return body;
}

QCoro::Task<> VendorFormDialog::save()
{
    // A local of the coroutine, so the body lives until the awaited save has finished.
    const json::object body = _body();
    co_await submitBody(_saveAction, body);
}

} // namespace

// Record and save function are taken by value and moved into the dialog, so the caller need not
// keep either.
QCoro::Task<bool> showVendorForm(QWidget *context, std::optional<json::object> record,
                                 VendorSave save)
{
    co_return co_await openSavingDialog(
        new VendorFormDialog(std::move(record), std::move(save), context));
}
