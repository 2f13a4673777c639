/*
 * Turns amounts, dates, invoice status codes and payment modes into display values. Unknown codes
 * fall back to a default instead of failing.
 */
#include "modules/crm/sales/sales_format.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString salesAmount(double amount)
{
    // No "-0.00" for a tiny negative rounding remainder.
    QString text = QString::number(amount, 'f', 2);
    // For example, -0.004 prints as "-0.00" and is corrected, while -0.006 stays "-0.01".
    if (text == u"-0.00"_s)
        text = u"0.00"_s;
    return text;
}

QString salesDateAfter(const QDate &from, int days)
{
    // One day after 2024-01-31 gives "2024-02-01"; an invalid `from` gives an empty string.
    return from.addDays(days).toString(Qt::ISODate);
}

qint64 invoiceStatusCode(const boost::json::value &status)
{
    // The fallback 1 has no case of its own below, so it shows as unpaid.
    return asInt(status).value_or(1);
}

QString invoiceStatusLabel(qint64 code)
{
    switch (code) {
    case 3:
        return t(u"admin.app.crm_invoices.da_thanh_toan"_s, u"Đã thanh toán"_s);
    case 4:
        return t(u"admin.app.crm_invoices.thanh_toan_mot_phan"_s, u"Thanh toán một phần"_s);
    case 5:
        return t(u"admin.app.crm_invoices.da_huy"_s, u"Đã hủy"_s);
    default:
        return t(u"admin.app.crm_invoices.chua_thanh_toan"_s, u"Chưa thanh toán"_s);
    }
}

QColor invoiceStatusColor(qint64 code)
{
    // The cases mirror invoiceStatusLabel(); a code added to one needs adding to the other, or
    // label and colour disagree.
    switch (code) {
    case 3:
        return AppColor::success;
    case 4:
        return AppColor::warning;
    case 5:
        return AppColor::secondary;
    default:
        return AppColor::danger;
    }
}

QString paymentModeLabel(const QString &mode)
{
    // The match is exact, so "Cash" would be labelled "Khác".
    if (mode == u"cash"_s)
        return t(u"admin.app.crm_invoices.tien_mat"_s, u"Tiền mặt"_s);
    if (mode == u"bank_transfer"_s)
        return t(u"admin.app.crm_invoices.chuyen_khoan"_s, u"Chuyển khoản"_s);
    if (mode == u"card"_s)
        return t(u"admin.app.crm_invoices.the"_s, u"Thẻ"_s);
    return t(u"admin.app.crm_invoices.khac"_s, u"Khác"_s);
}
