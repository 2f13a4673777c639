/*
 * Builds the cards of the booking detail page from one booking's JSON object. The constructor
 * takes the booking, the currency, the manage flag and the callbacks, and each card method then
 * reads its fields and returns a new widget tree for the caller to place. Values pass through the
 * shared helpers for plain labels, label and value rows and card frames, which keeps empty fields
 * and styling uniform. The create-invoice, add-charge and delete-charge buttons run the caller's
 * callbacks and are also collected in _busyButtons through _locked. The static helpers need no
 * instance.
 */
#include "modules/pms/bookings/booking_detail_cards.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/pms_ui.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;
namespace json = boost::json;

// The key is given without its prefix: "timeline" looks up "admin.app.booking_detail.timeline".
// The fallback is the text written at the call.
QString bookingDetailText(const QString &key, const QString &fallback, const TParams &params)
{
    return t(u"admin.app.booking_detail."_s + key, fallback, params);
}

namespace {

constexpr QColor kGrey = AppColor::secondary;

// Plain text format matters because names, notes and descriptions come from the server: Qt would
// otherwise guess the format and could render markup in them. The default QColor is invalid, which
// leaves the palette's own text colour in place.
QLabel *plain(const QString &text, const QFont &font = kitFont(14), QColor color = {})
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    if (color.isValid()) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, color);
        label->setPalette(pal);
    }
    return label;
}

QWidget *column(QList<QWidget *> rows, int spacing = 0)
{
    auto *w = new QWidget;
    auto *box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    for (QWidget *row : rows)
        box->addWidget(row);
    // Takes up the spare height, so the rows stay at the top when the neighbouring column is
    // taller.
    box->addStretch(1);
    return w;
}

QWidget *sideBySide(QWidget *left, QWidget *right)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return w;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette pal = line->palette();
    // A frame with the Plain shadow is drawn in the WindowText colour, so the line's colour is set
    // through that role.
    pal.setColor(QPalette::WindowText, AppColor::border);
    line->setPalette(pal);
    return line;
}

WebCard *card(QWidget *child, const QString &title, QColor accent, char32_t icon,
              const QString &name, QList<QWidget *> actions = {})
{
    auto *c = new WebCard(
        child, {.title = title, .icon = icon, .accent = accent, .actions = std::move(actions)});
    c->setObjectName(name);
    return c;
}

// Dates and date-times as the server writes them, read as UTC so no clock change moves them.
QDateTime readMoment(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODate);
    // Tried only after the ISO form failed, for date-times with a space between date and time.
    if (!moment.isValid())
        moment = QDateTime::fromString(trimmed, u"yyyy-MM-dd HH:mm:ss"_s);
    // Only text without an offset parses as local time. Changing the spec keeps the clock reading
    // and merely relabels it, so 14:00 stays 14:00, while a value with its own offset is left
    // alone.
    if (moment.isValid() && moment.timeSpec() == Qt::LocalTime)
        moment.setTimeSpec(Qt::UTC);
    return moment;
}

} // namespace

BookingDetailCards::BookingDetailCards(const json::object &booking, QString currency, bool manage,
                                       Actions actions)
    : _b(booking), _currency(std::move(currency)), _manage(manage), _actions(std::move(actions))
{
}

// Counts the full 24-hour spans between the two moments and never returns less than 1. From
// 2024-05-01 to 2024-05-04 is 259,200,000 ms, which gives 3. Equal or reversed dates give 1, as
// does a date that cannot be read.
int BookingDetailCards::_nights(const QString &checkin, const QString &checkout)
{
    const QDateTime in = readMoment(checkin);
    const QDateTime out = readMoment(checkout);
    if (!in.isValid() || !out.isValid())
        return 1;
    const qint64 days = in.msecsTo(out) / 86'400'000; // toward zero
    return days < 1 ? 1 : int(days);
}

QString BookingDetailCards::_txt(const QString &value)
{
    return value.isEmpty() ? u"-"_s : value;
}

QWidget *BookingDetailCards::_kv(const QString &label, QWidget *value, int labelWidth)
{
    auto *row = new QWidget;
    row->setObjectName(u"kv "_s + label);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 5, 0, 5);
    box->setSpacing(0);
    QLabel *name = plain(label, kitFont(14, QFont::Bold));
    name->setFixedWidth(labelWidth);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->addWidget(name, 0, Qt::AlignTop);
    // Replaces an object name the value already had, so a caller cannot give such a value a name
    // of its own. The row is the part to look up, as "kv " plus its label.
    value->setObjectName(u"kvValue"_s);
    // An accessible name set by the caller is kept; otherwise the row's label says what the value
    // is.
    if (value->accessibleName().isEmpty())
        value->setAccessibleName(label);
    // Labels take the row's width so they wrap there; badges keep their own size.
    const bool text = qobject_cast<QLabel *>(value) && !qobject_cast<WebBadge *>(value);
    box->addWidget(value, 1, text ? Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    return row;
}

// Empty text becomes "-" here, so callers can pass a missing field straight on. The overload that
// takes a widget makes no such replacement.
QWidget *BookingDetailCards::_kv(const QString &label, const QString &value, int labelWidth)
{
    return _kv(label, plain(_txt(value)), labelWidth);
}

// A payment_type that is set wins over the older-style flag below it. Without one, a pay_at_hotel
// that reads as 1 gives "pay_at_hotel", and any other value gives "paid_online". The result is a
// key for paymentLook, not text to show.
QString BookingDetailCards::paymentMethod(const json::object &booking)
{
    const QString type = asStr(member(booking, "payment_type"));
    if (!type.isEmpty())
        return type;
    return textIsOne(member(booking, "pay_at_hotel")) ? u"pay_at_hotel"_s : u"paid_online"_s;
}

PaymentLook BookingDetailCards::paymentLook(const QString &method)
{
    const QColor green = AppColor::success;
    static const QList<std::pair<QString, std::pair<QString, QColor>>> table{
        {u"pay_at_hotel"_s, {u"Pay at Hotel"_s, AppColor::warning}},
        {u"paid_online"_s, {u"Online Payment"_s, green}},
        {u"cash"_s, {u"Cash"_s, green}},
        {u"bank_transfer"_s, {u"Bank Transfer"_s, green}},
        {u"card"_s, {u"Card"_s, green}},
        {u"other"_s, {u"Other"_s, kGrey}},
    };
    // What a method outside the table gets: grey with white text. The match is exact, so "Cash"
    // with a capital is shown as Unknown.
    PaymentLook look{u"Unknown"_s, kGrey, Qt::white};
    for (const auto &[key, entry] : table) {
        if (key == method) {
            look.text = entry.first;
            look.color = entry.second;
        }
    }
    // The one badge in the warning colour takes the normal text colour instead of white.
    if (method == u"pay_at_hotel"_s)
        look.textColor = AppColor::text;
    return look;
}

// Whole quantities lose their decimals: 2.0 gives "2" and 2.5 gives "2.5". The limit of 9e15 lies
// below 2^53, so the cast to qint64 neither overflows nor loses digits. With 15 significant
// digits, rounding noise disappears: 0.1 + 0.2 shows as "0.3".
QString BookingDetailCards::quantityText(double qty)
{
    if (std::isfinite(qty) && qty == std::trunc(qty) && std::abs(qty) < 9e15)
        return QString::number(qint64(qty));
    return QString::number(qty, 'g', 15);
}

// Charges can be changed only by a managing user and only until the booking carries an invoice id.
// The add button and the delete column both depend on this one answer.
bool BookingDetailCards::chargesEditable(const json::object &booking, bool manage)
{
    return manage && asStr(member(booking, "paloraquenta_invoice_id")).isEmpty();
}

QString BookingDetailCards::_money(double amount) const
{
    return formatCurrency(json::value(amount), _currency);
}

QString BookingDetailCards::_str(std::string_view key) const
{
    return asStr(member(_b, key));
}

// Returns the button it was given, so the call can wrap the construction. A new button that starts
// a write belongs in here as well, or it will be absent from _busyButtons.
WebButton *BookingDetailCards::_locked(WebButton *button)
{
    _busyButtons.append(button);
    return button;
}

QWidget *BookingDetailCards::_bookingInfoCard()
{
    QList<QWidget *> left{_kv(u"Room Type"_s, _str("room_type_name"))};
    // Room, OTA code, rate plan and check-in time get a row only when they have a value. The other
    // rows are always there and show "-" for empty text.
    if (!_str("room_number").isEmpty())
        left << _kv(u"Room"_s, _str("room_number"));
    const QString adults = _str("adults");
    const QString children = _str("children");
    // Only empty counts are replaced, with one adult and no children: adults "2" without children
    // reads "2 / 0", and a "0" from the server stays "0".
    left << _kv(u"Check-in"_s, _str("checkin_date")) << _kv(u"Check-out"_s, _str("checkout_date"))
         << _kv(u"Nights"_s, QString::number(_nights(_str("checkin_date"), _str("checkout_date"))))
         << _kv(u"Adults / Children"_s, (adults.isEmpty() ? u"1"_s : adults) + u" / "_s +
                                            (children.isEmpty() ? u"0"_s : children));

    QList<QWidget *> right{_kv(u"Source"_s, new SourceBadge(_str("booking_source")))};
    if (const QString code = _str("ota_booking_code"); !code.isEmpty()) {
        QLabel *value = plain(code, QFont(u"Consolas"_s), argb(0xFFE83E8C));
        // Makes the code selectable with mouse and keyboard, so it can be copied.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        right << _kv(u"OTA Code"_s, value);
    }
    if (!_str("rate_plan_name").isEmpty())
        right << _kv(u"Rate Plan"_s, _str("rate_plan_name"));
    right << _kv(u"Created"_s, _str("booking_date"));
    if (!_str("checked_in_at").isEmpty())
        right << _kv(u"Checked In"_s, _str("checked_in_at"));

    return card(sideBySide(column(left), column(right)),
                bookingDetailText(u"booking_information"_s, u"Booking Information"_s),
                AppColor::primary, Glyph::circleInfo, u"bookingInfoCard"_s);
}

QWidget *BookingDetailCards::_financialCard()
{
    const double total = asDouble(member(_b, "total_amount"));
    const double deposit = asDouble(member(_b, "deposit"));
    const double discount = asDouble(member(_b, "discount"));
    QLabel *totalValue = plain(_money(total), kitFont(14, QFont::Bold));
    // The balance is the total less deposit and discount: 1,000,000 with 300,000 and 50,000 off
    // leaves 650,000. Tax has its own row and does not enter this sum.
    QLabel *balance =
        plain(_money(total - deposit - discount), kitFont(14, QFont::Bold), AppColor::brand);
    QWidget *left = column({_kv(u"Total Amount"_s, totalValue), _kv(u"Deposit"_s, _money(deposit)),
                            _kv(u"Discount"_s, _money(discount)),
                            _kv(u"Tax"_s, _money(asDouble(member(_b, "tax_fee")))),
                            _kv(u"Balance Due"_s, balance)});

    auto *payment = new QWidget;
    auto *paymentRow = new QHBoxLayout(payment);
    paymentRow->setContentsMargins(0, 0, 0, 0);
    paymentRow->setSpacing(4);
    paymentRow->addWidget(
        plain(bookingDetailText(u"payment"_s, u"Payment: "_s), kitFont(14, QFont::Bold)));
    const PaymentLook look = paymentLook(paymentMethod(_b));
    auto *badge = new WebBadge(look.text, look.color, look.textColor);
    badge->setObjectName(u"paymentBadge"_s);
    paymentRow->addWidget(badge);
    paymentRow->addStretch(1);
    QList<QWidget *> right{payment};
    const QString invoiceId = _str("paloraquenta_invoice_id");
    // Stays null when there is no invoice and the user may not manage bookings; the row for the
    // button is then left out. An invoice id takes precedence, so a booking that has one never
    // offers to create another.
    WebButton *invoice = nullptr;
    if (!invoiceId.isEmpty()) {
        invoice = new WebButton(bookingDetailText(u"invoice"_s, u"Invoice #{invoiceId}"_s,
                                                  {{u"invoiceId"_s, toJson(invoiceId)}}),
                                [] {}, {.color = AppColor::primary, .outlined = true});
        invoice->setObjectName(u"invoiceButton"_s);
    } else if (_manage) {
        invoice = _locked(new WebButton(
            bookingDetailText(u"tao_hoa_don"_s, u"Tạo hoá đơn"_s), _actions.createInvoice,
            {.icon = Glyph::fileExport, .color = AppColor::success, .outlined = true}));
        invoice->setObjectName(u"createInvoiceButton"_s);
    }
    if (invoice) {
        invoice->setAccessibleName(invoice->label());
        auto *holder = new QWidget;
        auto *box = new QHBoxLayout(holder);
        box->setContentsMargins(0, 10, 0, 0);
        box->addWidget(invoice);
        box->addStretch(1);
        right << holder;
    }

    auto *body = new QWidget;
    auto *box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(sideBySide(left, column(right)));
    // Adds a divider, a heading and the text below the columns, or nothing at all when the field
    // is empty. It captures by reference, which holds because it is only called within this
    // method.
    auto note = [&](const QString &heading, std::string_view key, const QString &name) {
        const QString text = _str(key);
        if (text.isEmpty())
            return;
        box->addWidget(divider());
        box->addWidget(plain(heading, kitFont(14, QFont::Bold)));
        QLabel *value = plain(text, kitFont(14), kGrey);
        value->setObjectName(name);
        box->addWidget(value);
    };
    note(bookingDetailText(u"special_requests"_s, u"Special Requests"_s), "special_requests",
         u"specialRequests"_s);
    note(bookingDetailText(u"internal_notes"_s, u"Internal Notes"_s), "notes", u"internalNotes"_s);

    return card(body, bookingDetailText(u"financial_summary"_s, u"Financial Summary"_s),
                AppColor::warning, Glyph::floppyDisk, u"financialCard"_s);
}

QWidget *BookingDetailCards::_chargesCard()
{
    const bool editable = chargesEditable(_b, _manage);
    QList<QWidget *> actions;
    if (editable) {
        auto *add = _locked(new WebButton(
            bookingDetailText(u"them_phu_phi"_s, u"Thêm phụ phí"_s), _actions.addCharge,
            {.icon = Glyph::plus, .color = AppColor::success, .outlined = true}));
        add->setObjectName(u"addChargeButton"_s);
        add->setAccessibleName(add->label());
        actions << add;
    }

    QList<WebCol> cols{
        {t(u"admin.app.common.mo_ta"_s, u"Mô tả"_s), 4},
        {u"SL"_s, 1},
        {bookingDetailText(u"don_gia"_s, u"Đơn giá"_s), 2, Qt::AlignRight | Qt::AlignVCenter},
        {bookingDetailText(u"thanh_tien"_s, u"Thành tiền"_s), 2,
         Qt::AlignRight | Qt::AlignVCenter}};
    // Must go together with the delete cell appended to each row below, under the same condition,
    // so that header and rows have equally many columns.
    if (editable)
        cols.append({{}, 1, Qt::AlignCenter});
    QList<WebRow> rows;
    const json::value &list = member(_b, "charges");
    // Null when the field is missing or is no array; the table then shows its empty text, as it
    // does for an empty list. Entries that are no objects are skipped.
    const json::array *charges = list.if_array();
    if (charges) {
        for (const json::value &v : *charges) {
            const json::object *charge = v.if_object();
            if (!charge)
                continue;
            WebRow row{asStr(member(*charge, "description")),
                       quantityText(asDouble(member(*charge, "qty"))),
                       formatCurrency(member(*charge, "rate"), _currency),
                       formatCurrency(member(*charge, "amount"), _currency)};
            if (editable) {
                // The handler holds its own copies of the callback and the charge, because the
                // click comes long after the loop and its pointer into the list are gone.
                auto *remove = _locked(new WebButton(
                    {}, [onDelete = _actions.deleteCharge, c = *charge] { onDelete(c); },
                    {.icon = Glyph::trash, .color = AppColor::danger, .outlined = true}));
                remove->setObjectName(u"deleteCharge"_s);
                remove->setToolTip(t(u"admin.app.common.xoa"_s, u"Xóa"_s));
                remove->setAccessibleName(remove->toolTip());
                row.append(WebCell::widget(remove));
            }
            rows.append(std::move(row));
        }
    }
    // Has to be read before the rows are moved into the table, since a moved-from list no longer
    // tells whether there were any.
    const bool any = !rows.isEmpty();
    auto *table = new WebTable(
        cols, std::move(rows),
        {.emptyText = bookingDetailText(u"chua_co_phu_phi_nao"_s, u"Chưa có phụ phí nào."_s)});
    table->setObjectName(u"chargesTable"_s);

    auto *body = new QWidget;
    auto *box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(table);
    if (any) {
        // The server's own sum is shown; the rows are not added up here. The total amount is taken
        // as the room part, so 1,000,000 with charges of 200,000 gives a grand total of 1,200,000.
        const double chargesTotal = asDouble(member(_b, "charges_total"));
        const double total = asDouble(member(_b, "total_amount"));
        QLabel *sum = plain(bookingDetailText(u"tong_phu_phi"_s, u"Tổng phụ phí: {p1}"_s,
                                              {{u"p1"_s, toJson(_money(chargesTotal))}}),
                            kitFont(14, QFont::Bold));
        sum->setObjectName(u"chargesTotal"_s);
        QLabel *grand = plain(bookingDetailText(u"tong_cong_phong_phu_phi"_s,
                                                u"Tổng cộng (Phòng + Phụ phí): {p1}"_s,
                                                {{u"p1"_s, toJson(_money(total + chargesTotal))}}),
                              kitFont(14, QFont::Bold));
        grand->setObjectName(u"grandTotal"_s);
        for (QLabel *l : {sum, grand}) {
            l->setAlignment(Qt::AlignRight);
            box->addWidget(l);
        }
    }
    return card(body, bookingDetailText(u"phu_phi_phat_sinh"_s, u"Phụ phí phát sinh"_s),
                AppColor::success, Glyph::plus, u"chargesCard"_s, actions);
}

QWidget *BookingDetailCards::_timelineCard()
{
    auto *body = new QWidget;
    auto *box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);
    const json::array *entries = member(_b, "timeline").if_array();
    // Counts the entries actually drawn, not the array's length, so a list without a single object
    // also ends in the "no events" text.
    int shown = 0;
    if (entries) {
        for (const json::value &v : *entries) {
            const json::object *entry = v.if_object();
            if (!entry)
                continue;
            ++shown;
            const QString type = asStr(member(*entry, "event_type"));
            auto *row = new QWidget;
            row->setObjectName(u"timelineEntry"_s);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(10);
            auto *dot = new QLabel;
            dot->setObjectName(u"timelineDot"_s);
            dot->setFixedSize(12, 12);
            const QColor dotColor =
                type == u"status_change"_s ? argb(0xFFFD7E14) : argb(0xFF00A0FD);
            // Keeps the colour readable as a property, since the style sheet holds it only as
            // text. The radius of 6 is half the dot's 12 pixels, which makes it round.
            dot->setProperty("dotColor", dotColor);
            dot->setStyleSheet(u"background:%1; border-radius:6px;"_s.arg(dotColor.name()));
            line->addWidget(dot, 0, Qt::AlignTop);

            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto *head = new QHBoxLayout;
            head->setSpacing(6);
            head->addWidget(new WebBadge(asStr(member(*entry, "created_at")), AppColor::info));
            head->addWidget(plain(type, kitFont(12), kGrey));
            head->addStretch(1);
            texts->addLayout(head);
            QLabel *description =
                plain(asStr(member(*entry, "description")), kitFont(14, QFont::Medium));
            description->setObjectName(u"timelineDescription"_s);
            texts->addWidget(description);
            const QString oldValue = asStr(member(*entry, "old_value"));
            const QString newValue = asStr(member(*entry, "new_value"));
            // One side is enough: an entry with only a new value reads " → Completed". With both
            // empty the line is left out.
            if (!oldValue.isEmpty() || !newValue.isEmpty()) {
                QLabel *change = plain(oldValue + u" → "_s + newValue, kitFont(12), kGrey);
                change->setObjectName(u"timelineChange"_s);
                texts->addWidget(change);
            }
            line->addLayout(texts, 1);
            box->addWidget(row);
        }
    }
    if (shown == 0) {
        QLabel *none = plain(
            bookingDetailText(u"no_timeline_events_recorded"_s, u"No timeline events recorded."_s),
            kitFont(14), kGrey);
        none->setObjectName(u"noTimeline"_s);
        none->setAlignment(Qt::AlignCenter);
        box->addWidget(none);
    }
    return card(body, bookingDetailText(u"timeline"_s, u"Timeline"_s), kGrey, Glyph::calendar,
                u"timelineCard"_s);
}

QWidget *BookingDetailCards::_guestCard()
{
    const QStringList parts{_str("guest_title"), _str("guest_first_name"), _str("guest_last_name")};
    // Trimming removes the space a missing title or last name leaves at the ends, so an empty
    // title with "An" and "Lee" gives "An Lee". With all three parts empty the result is empty and
    // the row shows "-".
    const QString name = parts.join(u' ').trimmed();
    QList<QWidget *> rows{_kv(u"Name"_s, name, 120),
                          _kv(u"Email"_s, _str("guest_email"), 120),
                          _kv(u"Phone"_s, _str("guest_phone"), 120),
                          _kv(u"Country"_s, _str("guest_country"), 120),
                          _kv(u"Nationality"_s, _str("nationality"), 120),
                          _kv(u"DOB"_s, _str("date_of_birth"), 120),
                          _kv(u"Passport"_s, _str("passport_number"), 120)};
    // The address is the only row here that disappears when empty; the ones above stay and show
    // "-", so the gaps in the guest's details are visible.
    if (!_str("guest_address").isEmpty())
        rows << _kv(u"Address"_s, _str("guest_address"), 120);
    return card(column(rows), bookingDetailText(u"guest_information"_s, u"Guest Information"_s),
                AppColor::info, Glyph::user, u"guestCard"_s);
}
