/*
 * Builds the tooltip as one HTML string from a booking's JSON fields. Stay and contact lines
 * collect in one table, money and status in a second, and both are then set into a dark card under
 * the guest's name, with notes at the foot. Booking text is escaped exactly once on its way in: by
 * the caller for a plain row, by the colouring helper for a tinted one.
 */
#include "modules/pms/calendar/calendar_booking_tip.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "modules/pms/pms_ui.h"

using namespace Qt::StringLiterals;

namespace {

// Guest names, notes and the like are free text; without this a "<" in them would be read as
// markup and break the card.
QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

// One labelled line; `value` is already HTML.
QString row(const QString &label, const QString &value)
{
    // Both values go into a single arg() call, which replaces in one pass. With chained calls, a
    // "%2" typed in a guest's field could be taken for a placeholder.
    return u"<tr><td width=86 style='color:#adb5bd;font-size:12px;padding:2px 0'>%1</td>"
           "<td style='color:white;font-size:12.5px;padding:2px 0'>%2</td></tr>"_s.arg(esc(label),
                                                                                       value);
}

// Takes raw text and escapes it itself; text already escaped would show its entities, "&amp;" for
// "&". The colour goes in as it is, so pass a constant.
QString colored(const QString &text, const char *color, bool bold = false)
{
    return u"<span style='color:%1;%2'>%3</span>"_s.arg(
        QString::fromLatin1(color), bold ? u"font-weight:bold"_s : QString(), esc(text));
}

} // namespace

QString bookingTipHtml(const boost::json::object &b)
{
    const auto str = [&](std::string_view key) { return asStr(member(b, key)); };
    const qint64 adults = asInt(member(b, "adults")).value_or(0);
    const qint64 children = asInt(member(b, "children")).value_or(0);
    QString title = str("guest_name");
    // The head count hangs on the adults: 2 adults and 1 child add both numbers after the name, 2
    // and 0 add the adults only, while 0 adults and 2 children add nothing.
    if (adults >= 1) {
        const QString count = children < 1 ? t(u"admin.app.calendar.adults"_s,
                                               u"{adults} người lớn"_s, {{u"adults"_s, adults}})
                                           : t(u"admin.app.calendar.adults_children"_s,
                                               u"{adults} người lớn, {children} trẻ em"_s,
                                               {{u"adults"_s, adults}, {u"children"_s, children}});
        title += u"  ("_s + count + u')';
    }
    const QString currency = str("currency");
    QString rows;
    if (!str("room_type").isEmpty())
        rows += row(t(u"admin.app.common.hang_phong"_s, u"Hạng phòng"_s),
                    colored(str("room_type"), "#90CAF9", true));
    rows += row(t(u"admin.app.common.nhan_phong"_s, u"Nhận phòng"_s), esc(str("checkin")));
    // A day-use stay shows its hours, "6" becoming "6h", in place of the check-out date and
    // nights.
    if (str("booking_type") == u"day_use"_s)
        rows += row(u"Day use"_s, colored(str("day_use_total_hours") + u'h', "#CE93D8", true));
    else
        rows += row(t(u"admin.app.common.tra_phong"_s, u"Trả phòng"_s),
                    esc(t(u"admin.app.calendar.dem"_s, u"{checkout}  ({num_nights} đêm)"_s,
                          {{u"checkout"_s, toJson(str("checkout"))},
                           {u"num_nights"_s, toJson(str("num_nights"))}})));
    if (!str("guest_phone").isEmpty())
        rows += row(t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s), esc(str("guest_phone")));
    if (!str("guest_email").isEmpty())
        rows += row(u"Email"_s, esc(str("guest_email")));
    rows += row(t(u"admin.app.common.nguon"_s, u"Nguồn"_s), esc(str("source")));
    if (!str("ota_booking_code").isEmpty())
        rows += row(t(u"admin.app.calendar.ma_ota"_s, u"Mã OTA"_s),
                    colored(str("ota_booking_code"), "#FFCC80"));
    // Starts the second table; the deposit, when above zero, and the status join it below, so the
    // divider falls between stay and money.
    QString money = row(t(u"admin.app.common.tong_tien"_s, u"Tổng tiền"_s),
                        esc(formatCurrency(member(b, "amount"), currency)));
    if (asDouble(member(b, "deposit")) > 0)
        money += row(t(u"admin.app.common.dat_coc"_s, u"Đặt cọc"_s),
                     esc(formatCurrency(member(b, "deposit"), currency)));
    const QString status = str("booking_status");
    // Drawn as the status chip is: a light chip (cancelled) keeps dark text and its border. Rich
    // text draws borders only around tables, so the chip is a table of one cell.
    const BadgeStyle chip = statusChipStyle(status);
    const QString border =
        chip.bordered
            ? u"border-width:1px;border-style:solid;border-color:%1"_s.arg(AppColor::border.name())
            : u"border-width:0"_s;
    money += row(t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s),
                 u"<table cellspacing=0 style='%1'><tr><td style='background:%2;color:%3'>"
                 "&nbsp;%4&nbsp;</td></tr></table>"_s.arg(
                     border, chip.color.name(), chip.textColor.name(), esc(statusLabel(status))));
    // Each note is escaped before the join, so the <br> between them remains markup. Special
    // requests come before notes, and empty ones leave no blank line.
    QStringList notes;
    for (const char *key : {"special_requests", "notes"})
        if (!str(key).isEmpty())
            notes << esc(str(key));
    const QString divider = u"<hr style='border:0;background:#495057;height:1px'>"_s;
    // %2 is used twice, putting the same divider above each table. The outer div stays open here
    // so that the notes land inside the card; the return closes it.
    QString html = u"<div style='background:#23272B;padding:12px;max-width:320px'>"
                   "<div style='color:white;font-size:14px;font-weight:bold'>%1</div>%2"
                   "<table cellspacing=0>%3</table>%2<table cellspacing=0>%4</table>"_s.arg(
                       esc(title), divider, rows, money);
    if (!notes.isEmpty())
        html += u"<div style='color:#FFE082;font-size:12px;margin-top:6px'>%1</div>"_s.arg(
            notes.join(u"<br>"_s));
    return html + u"</div>"_s;
}
