/*
 * Turns the JSON of one booking group into display widgets: a title line, an info card, count
 * chips and a table of room types. Nothing is kept between calls; a function reads its arguments,
 * builds new widgets and hands back the outermost one, which the caller has to place or delete.
 * The info card is assembled from kv lines stacked by kvColumn, with rateText and discountText
 * choosing the wording for the values that depend on a type. The chips function can return null,
 * so its result has to be tested before it goes into a layout.
 */
#include "modules/pms/groups/booking_group_detail_view.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/flow_layout.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/groups/booking_group_tables.h"
#include "modules/pms/pms_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

namespace G {
constexpr char32_t users = 0xF0C0;
constexpr char32_t bed = 0xF236;
} // namespace G

// A bold label in a 140-wide column and its value, "-" when empty.
QWidget *kv(const QString &label, const QString &value, const QString &name)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 3, 0, 3);
    QLabel *key = wrappedLabel(label);
    key->setFont(kitFont(13, QFont::Bold));
    key->setFixedWidth(140);
    // Top alignment keeps the label level with the first line of a value that wraps over several
    // lines.
    key->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(key);
    QLabel *shown = wrappedLabel(value.isEmpty() ? u"-"_s : value);
    shown->setObjectName(name);
    // The value takes its label as accessible name, so a screen reader announces what the text
    // stands for.
    shown->setAccessibleName(label);
    row->addWidget(shown, 1);
    return line;
}

// Stacks the lines in a column fixed at 440 wide, which leaves about 300 for the value beside the
// 140-wide label, less the row's own spacing.
QWidget *kvColumn(const QList<QWidget *> &lines)
{
    auto *w = new QWidget;
    w->setFixedWidth(440);
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget *line : lines)
        column->addWidget(line);
    // The stretch takes spare height, so the lines stay together at the top instead of spreading
    // apart.
    column->addStretch(1);
    return w;
}

// Words the rate by its type: "roh" gives "ROH " and the amount in roh_rate, "custom" a fixed
// text, and any other value falls through to the text for the room type's base price.
QString rateText(const json::object &group)
{
    const QString type = fieldText(group, "rate_type");
    if (type == u"roh")
        return u"ROH "_s + formatMoney(member(group, "roh_rate"));
    if (type == u"custom")
        return groupText(u"gia_tuy_chinh"_s, u"Tùy chỉnh theo loại phòng"_s);
    return groupText(u"gia_goc"_s, u"Giá gốc loại phòng"_s);
}

// A type of "none" gives "-" whatever discount_value holds. Otherwise the value is formatted as
// money, and "percent" adds the sign, so a value of 10 ends in "%" while a fixed amount stands
// without it.
QString discountText(const json::object &group)
{
    const QString type = fieldText(group, "discount_type");
    if (type == u"none")
        return u"-"_s;
    QString shown = formatMoney(member(group, "discount_value"));
    if (type == u"percent")
        shown += u'%';
    return shown;
}

} // namespace

QWidget *groupTitleLine(const json::object &group)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel *title = wrappedLabel(fieldText(group, "group_name") + u"  ("_s +
                                 fieldText(group, "group_code") + u')');
    title->setObjectName(u"groupTitle"_s);
    title->setFont(kitFont(20, QFont::Bold));
    // The stretch gives the title all the spare width, which pushes the badge to the right end.
    row->addWidget(title, 1);
    // One reading of the status feeds both the badge's label and its colour, so the two agree.
    const QString status = fieldText(group, "status");
    auto *badge = new WebBadge(groupStatusLabel(status), groupStatusColor(status));
    badge->setObjectName(u"groupStatus"_s);
    row->addWidget(badge, 0, Qt::AlignRight | Qt::AlignVCenter);
    return line;
}

QWidget *groupInfoCard(const json::object &group, const json::value &total)
{
    const QList<QWidget *> left{
        kv(groupText(u"loai_nhom"_s, u"Loại nhóm"_s),
           groupTypeLabel(fieldText(group, "group_type")), u"infoType"_s),
        kv(groupText(u"dai_ly_cong_ty"_s, u"Đại lý / Công ty"_s), fieldText(group, "agency_name"),
           u"infoAgency"_s),
        kv(groupText(u"nguoi_lien_he"_s, u"Người liên hệ"_s), fieldText(group, "contact_person"),
           u"infoContact"_s),
        kv(u"Email"_s, fieldText(group, "contact_email"), u"infoEmail"_s),
        kv(t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s), fieldText(group, "contact_phone"),
           u"infoPhone"_s),
    };
    // Not const like the left list, because the invoice line may be appended below. The dates
    // value contains the arrow even when a date is blank, so kv's dash does not apply to it, and a
    // missing expected_pax shows as 0.
    QList<QWidget *> right{
        kv(groupText(u"ngay"_s, u"Ngày đến – đi"_s),
           fieldText(group, "arrival_date") + u" → "_s + fieldText(group, "departure_date"),
           u"infoDates"_s),
        kv(groupText(u"so_khach_du_kien"_s, u"Số khách dự kiến"_s),
           QString::number(asInt(member(group, "expected_pax")).value_or(0)), u"infoPax"_s),
        kv(groupText(u"kieu_gia"_s, u"Kiểu giá"_s), rateText(group), u"infoRate"_s),
        kv(groupText(u"giam_gia"_s, u"Giảm giá"_s), discountText(group), u"infoDiscount"_s),
        kv(groupText(u"tong_tien"_s, u"Tổng tiền các booking"_s), formatMoney(total),
           u"infoTotal"_s),
    };
    // The invoice line is left out entirely when there is no id, unlike the other lines, which
    // stay and show a dash.
    const QString invoice = fieldText(group, "paloraquenta_invoice_id");
    if (!invoice.isEmpty())
        right << kv(groupText(u"hoa_don"_s, u"Hoá đơn"_s), u'#' + invoice, u"infoInvoice"_s);

    auto *body = new QWidget;
    auto *flow = new FlowLayout(16, 8, body);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(kvColumn(left));
    flow->addWidget(kvColumn(right));
    auto *card = new WebCard(body, {.title = groupText(u"thong_tin"_s, u"Thông tin nhóm"_s),
                                    .icon = G::users,
                                    .accent = AppColor::primary});
    card->setObjectName(u"groupInfoCard"_s);
    return card;
}

QWidget *groupCountChips(const json::value &counts)
{
    // Anything but a JSON object, null included, yields no widget.
    const json::object *map = counts.if_object();
    if (!map)
        return nullptr;
    auto *w = new QWidget;
    w->setObjectName(u"groupCounts"_s);
    auto *flow = new FlowLayout(8, 8, w);
    flow->setContentsMargins(0, 0, 0, 0);
    int shown = 0;
    for (const auto &entry : *map) {
        // A count that is missing or not a whole number is read as 0 and skipped. With {"a": 3,
        // "b": 0} one chip appears, reading "a: 3"; the key is shown as it came, without
        // translation.
        const qint64 n = asInt(entry.value()).value_or(0);
        if (n < 1)
            continue;
        auto *chip = new WebBadge(toQString(entry.key()) + u": "_s + QString::number(n),
                                  QColor(Qt::white), AppColor::text, true);
        chip->setObjectName(u"countChip"_s);
        flow->addWidget(chip);
        ++shown;
    }
    // The container was made before it was known whether a chip would go in. Nothing owns it yet,
    // so it is deleted here, and its layout goes with it; returning it would leave the page an
    // empty widget.
    if (shown == 0) {
        delete w;
        return nullptr;
    }
    return w;
}

QWidget *groupRollupCard(const json::value &rollup)
{
    QList<WebRow> rows;
    for (const json::object &r : asList(rollup)) {
        const qint64 booked = asInt(member(r, "booked")).value_or(0);
        const qint64 assigned = asInt(member(r, "assigned")).value_or(0);
        // The last cell is derived here, not read from the answer: 5 booked and 3 assigned leave
        // 2. Missing counts are taken as 0. The cells must keep the order of the four headings
        // below.
        rows.append({WebCell(fieldText(r, "name")), WebCell(QString::number(booked)),
                     WebCell(QString::number(assigned)),
                     WebCell(QString::number(booked - assigned))});
    }
    auto *table = new WebTable(
        {{groupText(u"loai_phong"_s, u"Loại phòng"_s), 5},
         {groupText(u"da_dat"_s, u"Đã đặt"_s), 2},
         {groupText(u"da_gan"_s, u"Đã gán phòng"_s), 2},
         {groupText(u"chua_gan"_s, u"Chưa gán"_s), 2}},
        std::move(rows),
        {.emptyText = groupText(u"chua_co_booking"_s, u"Chưa có booking nào trong nhóm."_s)});
    table->setObjectName(u"rollupTable"_s);
    auto *card = new WebCard(
        table, {.title = groupText(u"tong_hop_loai_phong"_s, u"Tổng hợp theo loại phòng"_s),
                .icon = G::bed,
                .accent = AppColor::info,
                .padding = {}});
    card->setObjectName(u"rollupCard"_s);
    return card;
}
