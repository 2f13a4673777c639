/*
 * Collects the payment mode and the paid mark for a new invoice. The dropdown's callback writes
 * each choice into _mode, and the create button runs _create(), which either passes on to the base
 * dialog's save() or puts an error on the list. The opener reads paymentMode() and markPaid() from
 * the dialog when the save runs.
 */
#include "modules/pms/bookings/booking_detail_invoice_dialog.h"

#include "core/base/i18n.h"
#include "core/frames/form_guards.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BookingDetailInvoiceDialog::BookingDetailInvoiceDialog(QWidget *parent)
    : ScrimDialog(u"invoicePanel"_s, 420, parent),
      _markPaid(new QCheckBox(t(u"admin.app.booking_detail.danh_dau_da_thanh_toan"_s,
                                u"Đánh dấu đã thanh toán ngay"_s)))
{
    const QString title = t(u"admin.app.booking_detail.tao_hoa_don"_s, u"Tạo hoá đơn"_s);
    setObjectName(u"invoiceDialog"_s);
    setWindowTitle(title);
    setAccessibleName(title);

    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    column->addWidget(plainLabel(title, kitFont(18, QFont::Medium), panel()));

    // The first text of each pair is the value that ends in _mode and is returned by
    // paymentMode(); the second is the translated label. Changing a label is harmless to the
    // request, changing a value is not.
    const FormDropdown<QString>::Options modes{
        {u"cash"_s, t(u"admin.app.booking_form.tien_mat"_s, u"Tiền mặt"_s)},
        {u"bank_transfer"_s, t(u"admin.app.booking_form.chuyen_khoan"_s, u"Chuyển khoản"_s)},
        {u"card"_s, t(u"admin.app.booking_form.the"_s, u"Thẻ"_s)},
        {u"other"_s, t(u"admin.app.booking_form.khac"_s, u"Khác"_s)}};
    // The list starts without a choice, as _mode does, so pressing the create button at once ends
    // in the field error.
    auto *mode = formDropdown<QString>(std::nullopt, modes,
                                       [this](std::optional<QString> v) { _mode = std::move(v); });
    mode->setObjectName(u"invoiceMode"_s);
    // Kept as a member so that _create() can attach its error to this list.
    _modeList = mode;
    column->addWidget(formField(
        t(u"admin.app.booking_detail.phuong_thuc_thanh_toan"_s, u"Phương thức thanh toán *"_s),
        mode));
    _markPaid->setObjectName(u"invoiceMarkPaid"_s);
    _markPaid->setAccessibleName(_markPaid->text());
    column->addWidget(_markPaid);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch(1);
    auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                                 {.color = AppColor::secondary, .outlined = true});
    cancel->setObjectName(u"invoiceCancel"_s);
    cancel->setAccessibleName(cancel->label());
    // Goes through _create() and not directly to save(), because the check for a mode sits there.
    auto *create = new WebButton(title, [this] { _create(); }, {.color = AppColor::success});
    create->setObjectName(u"invoiceCreate"_s);
    create->setAccessibleName(create->label());
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    column->addLayout(buttons);
    setAnswerButtons(create, cancel);
}

void BookingDetailInvoiceDialog::_create()
{
    // Returning before save() keeps the dialog open with the paid mark as it was set.
    if (!_mode) {
        showFieldError(_modeList,
                       t(u"admin.app.booking_detail.vui_long_chon_phuong_thuc_thanh_toan"_s,
                         u"Vui lòng chọn phương thức thanh toán."_s));
        return;
    }
    save();
}

// Reads the box at the time of the call, so a save tried again after a refusal takes the mark as
// it is then.
bool BookingDetailInvoiceDialog::markPaid() const
{
    return _markPaid->isChecked();
}
