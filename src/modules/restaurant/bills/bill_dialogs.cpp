/*
 * Builds the four dialogs and turns what was typed or chosen into the input handed to `send`. Each
 * question runs the same way: create a SetupFormDialog, add its fields, install a save callback,
 * then await askSetupForm and pass on its result. Text is read from the line edits when the save
 * callback runs, while dropdown choices are written by their own callbacks into a shared object
 * that the save callback reads. That object must be shared, since the callbacks are separate
 * copies that run later.
 */
#include "modules/restaurant/bills/bill_dialogs.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "core/kit/number_field.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_form_dialog.h"

#include <QLineEdit>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString billDialogText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.bills."_s + key, fallback);
}

QLineEdit *billDialogEdit(const QString &name, const QString &text = {}, bool amount = false)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    // This is only a hint to on-screen keyboards. Letters can still be typed or pasted, so the
    // save callbacks have to parse the text themselves.
    if (amount)
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

std::optional<QString> billDialogOptional(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// One spelling for the label, the visibility of the booking field and the decision to send a
// booking; if these differed, a room charge could go out without its booking.
const QString kFolioCharge = u"folio_charge"_s;

} // namespace

QString billMethodLabel(const QString &code)
{
    if (code == u"cash")
        return billDialogText(u"m_cash"_s, u"Tiền mặt"_s);
    if (code == u"card")
        return billDialogText(u"m_card"_s, u"Thẻ"_s);
    if (code == u"qr")
        return billDialogText(u"m_qr"_s, u"QR"_s);
    if (code == u"bank_transfer")
        return billDialogText(u"m_bank"_s, u"Chuyển khoản"_s);
    if (code == kFolioCharge)
        return billDialogText(u"m_folio"_s, u"Ghi vào phòng"_s);
    return code;
}

BillAnswer askSettle(QWidget *context, json::object detail, BillSend<BillSettleInput> send)
{
    // Starts as "cash", the same value the method dropdown is given, so confirming without
    // touching the dropdown still sends a method.
    struct SettleChoice {
        QString method = u"cash"_s;
        std::optional<qint64> booking;
    };
    auto choice = std::make_shared<SettleChoice>();
    const QString title = billDialogText(u"thu_tien"_s, u"Thu tiền"_s);
    auto *dialog = new SetupFormDialog(u"settleDialog"_s, title, context, 420,
                                       t(u"admin.app.common.dong_y"_s, u"Đồng ý"_s));

    FormDropdown<QString>::Options methods;
    // get_array() may only be called on an array, so any other value is read as an empty list.
    // Both branches yield a json::array by value, and the loop keeps that copy alive until it
    // ends.
    for (const json::value &m : member(detail, "methods").is_array()
                                    ? member(detail, "methods").get_array()
                                    : json::array())
        methods.append({asStr(m), billMethodLabel(asStr(m))});
    FormDropdown<qint64>::Options bookings;
    for (const json::object &b : asList(member(detail, "eligibleBookings")))
        bookings.append({asInt(member(b, "id")).value_or(0), asStr(member(b, "label"))});

    auto *booking =
        formDropdown<qint64>(std::nullopt, std::move(bookings), [choice](std::optional<qint64> id) {
            if (id)
                choice->booking = id;
        });
    booking->setObjectName(u"settleBooking"_s);
    QWidget *bookingField = formField(billDialogText(u"chon_booking"_s, u"Chọn booking"_s), booking,
                                      {.required = true});
    bookingField->setVisible(false);
    // Created after bookingField because its callback shows and hides that field. Going from
    // "folio_charge" to "card" hides the booking but does not clear choice->booking, so switching
    // back finds the pick still there.
    auto *method = formDropdown<QString>(choice->method, std::move(methods),
                                         [choice, bookingField](std::optional<QString> code) {
                                             if (!code)
                                                 return;
                                             choice->method = *code;
                                             bookingField->setVisible(*code == kFolioCharge);
                                         });
    method->setObjectName(u"settleMethod"_s);
    QLineEdit *amount = billDialogEdit(
        u"settleAmount"_s, wholeAmountText(asDouble(member(detail, "remaining"))), true);
    QLineEdit *reference = billDialogEdit(u"settleReference"_s);
    dialog->addField(
        formField(billDialogText(u"phuong_thuc"_s, u"Phương thức"_s), method, {.required = true}));
    dialog->addField(bookingField);
    dialog->addField(
        formField(billDialogText(u"so_tien"_s, u"Số tiền"_s), amount, {.required = true}));
    dialog->addField(formField(billDialogText(u"ma_tham_chieu"_s, u"Mã tham chiếu"_s), reference));

    // Builds a new input on each call, so a second try after a refusal sends the corrected text
    // and the current choices.
    dialog->setSave([send, choice, amount, reference] {
        BillSettleInput input;
        input.method = choice->method;
        input.amount = checkedNumber(amount, parseMoney, NumberFloor::aboveZero);
        // A booking picked before switching to another method is not charged with it.
        if (input.method == kFolioCharge)
            input.bookingId = choice->booking;
        input.reference = billDialogOptional(reference->text());
        return send(std::move(input));
    });
    co_return co_await askSetupForm(dialog);
}

BillAnswer askDiscount(QWidget *context, BillSend<BillDiscountInput> send)
{
    // Written by the dropdown's callback and read by the save callback; "fixed" is both the
    // starting selection and what is sent if the dropdown is never used.
    auto type = std::make_shared<QString>(u"fixed"_s);
    auto *dialog =
        new SetupFormDialog(u"discountDialog"_s, billDialogText(u"giam_gia"_s, u"Giảm giá"_s),
                            context, 420, t(u"admin.app.common.dong_y"_s, u"Đồng ý"_s));
    auto *kind = formDropdown<QString>(
        *type,
        {{u"fixed"_s, billDialogText(u"giam_tien"_s, u"Theo số tiền"_s)},
         {u"percent"_s, billDialogText(u"giam_phan_tram"_s, u"Theo phần trăm"_s)}},
        [type](std::optional<QString> v) {
            if (v)
                *type = *v;
        });
    kind->setObjectName(u"discountType"_s);
    QLineEdit *value = billDialogEdit(u"discountValue"_s, {}, true);
    QLineEdit *reason = billDialogEdit(u"discountReason"_s);
    dialog->addField(formField(billDialogText(u"kieu_giam"_s, u"Kiểu giảm"_s), kind));
    dialog->addField(
        formField(billDialogText(u"gia_tri_giam"_s, u"Giá trị"_s), value, {.required = true}));
    dialog->addField(
        formField(billDialogText(u"ly_do_giam"_s, u"Lý do giảm"_s), reason, {.required = true}));
    dialog->setSave([send, type, value, reason] {
        // The type decides how one and the same field is read: "10" is ten percent under "percent"
        // and an amount of money under "fixed". A percentage that gives no number counts as 0.
        const double amount = *type == u"percent" ? parsePercent(value->text()).value_or(0)
                                                  : restaurantAmount(value->text());
        // The refusal is worked out for both types but acted on only for "percent", because a
        // fixed discount such as 50000 is no percentage. Throwing here means `send` is not called,
        // so nothing is written.
        if (const auto over = percentRefusal(amount); over && *type == u"percent")
            throw ApiException(*over);
        return send(BillDiscountInput{*type, amount, billDialogOptional(reason->text())});
    });
    co_return co_await askSetupForm(dialog);
}

BillAnswer askRefund(QWidget *context, json::object settlement, BillSend<BillRefundInput> send)
{
    // A payment of 500000 with 200000 already refunded fills the field with 300000. It is only the
    // starting text; the amount sent is read from the field on saving.
    const double left =
        asDouble(member(settlement, "amount")) - asDouble(member(settlement, "refunded_amount"));
    const QString title = billDialogText(u"hoan_tien"_s, u"Hoàn tiền"_s);
    auto *dialog = new SetupFormDialog(u"refundDialog"_s, title, context, 420,
                                       t(u"admin.app.common.dong_y"_s, u"Đồng ý"_s));
    QLineEdit *amount = billDialogEdit(u"refundAmount"_s, wholeAmountText(left), true);
    QLineEdit *reason = billDialogEdit(u"refundReason"_s);
    dialog->addField(formField(billDialogText(u"so_tien_hoan"_s, u"Số tiền hoàn"_s), amount,
                               {.required = true}));
    dialog->addField(
        formField(billDialogText(u"ly_do_hoan"_s, u"Lý do hoàn"_s), reason, {.required = true}));
    const qint64 settlementId = asInt(member(settlement, "id")).value_or(0);
    dialog->setSave([send, settlementId, amount, reason] {
        // The reason is a plain string here, so a blank one is sent as empty text, not left out as
        // in the discount.
        return send(BillRefundInput{settlementId, restaurantAmount(amount->text()),
                                    reason->text().trimmed()});
    });
    co_return co_await askSetupForm(dialog);
}

BillAnswer askCancelReason(QWidget *context, BillSend<QString> send)
{
    auto *dialog = new SetupFormDialog(u"cancelBillDialog"_s,
                                       billDialogText(u"huy_hoa_don"_s, u"Hủy hóa đơn"_s), context,
                                       420, t(u"admin.app.common.dong_y"_s, u"Đồng ý"_s));
    QLineEdit *reason = billDialogEdit(u"cancelReason"_s);
    dialog->addField(
        formField(billDialogText(u"ly_do_huy"_s, u"Lý do hủy"_s), reason, {.required = true}));
    dialog->setSave([send, reason] { return send(reason->text().trimmed()); });
    co_return co_await askSetupForm(dialog);
}
