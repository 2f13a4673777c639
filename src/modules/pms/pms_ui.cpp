/*
 * Decides how booking statuses and booking sources look: label, colours, badge style and logo. Two
 * static tables hold the data, one for statuses matched exactly and one for sources matched by a
 * piece of their name. The free functions look a row up and fall back to a neutral colour or the
 * raw text when there is none, and the chip and badge widgets get their look from those functions.
 * The tables are built on first use and never change, so pointers into them stay valid while the
 * program runs.
 */
#include "modules/pms/pms_ui.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QSvgRenderer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor white = argb(0xFFFFFFFF);

struct StatusInfo {
    // Compared as it stands, including upper and lower case, so it must equal the status string of
    // a booking exactly.
    QString code;
    // Stored instead of a finished label, so the text is looked up each time statusLabel is
    // called.
    QString key;
    QString fallback;
    QColor color;
    // Kept apart from color because some statuses look different in the calendar: Cancelled is
    // F8F9FA on a chip but D3D3D3 there.
    QColor calendarColor;
    QColor textColor;
    // Set for Cancelled alone, whose chip colour is almost white and would be hard to see on a
    // light page without an edge.
    bool bordered;
};

// The order of the rows is also the order in which bookingStatusCodes lists the codes.
const QList<StatusInfo> &statuses()
{
    using namespace AppColor;
    static const QList<StatusInfo> table = {
        {u"Confirmation Pending"_s, u"admin.app.pms.cho_xac_nhan"_s, u"Chờ xác nhận"_s, secondary,
         secondary, white, false},
        {u"Confirmed"_s, u"admin.app.pms.da_xac_nhan"_s, u"Đã xác nhận"_s, success, success, white,
         false},
        {u"Operational"_s, u"admin.app.pms.dang_o"_s, u"Đang ở"_s, primary, argb(0xFFFD7E14), white,
         false},
        {u"Completed"_s, u"admin.app.pms.hoan_tat"_s, u"Hoàn tất"_s, danger, danger, white, false},
        {u"Cancelled"_s, u"admin.app.common.da_huy"_s, u"Đã hủy"_s, argb(0xFFF8F9FA),
         argb(0xFFD3D3D3), text, true},
        {u"No Show"_s, u"admin.app.common.khong_den"_s, u"Không đến"_s, warning, argb(0xFFF0AD4E),
         text, false},
    };
    return table;
}

// Returns null for an unknown status, so callers must check before use. The pointer leads into the
// static table and must not be deleted.
const StatusInfo *statusInfo(const QString &status)
{
    for (const auto &s : statuses()) {
        if (s.code == status)
            return &s;
    }
    return nullptr;
}

} // namespace

const QStringList &bookingStatusCodes()
{
    // The lambda runs once, on the first call; later calls return the same list.
    static const QStringList codes = [] {
        QStringList list;
        for (const auto &s : statuses())
            list << s.code;
        return list;
    }();
    return codes;
}

QString statusLabel(const QString &status)
{
    const StatusInfo *s = statusInfo(status);
    // An unknown status is shown as it came: "Confirmed" gets its label, while "confirmed" does
    // not match and is returned unchanged.
    return s ? t(s->key, s->fallback) : status;
}

QColor statusColor(const QString &status)
{
    const StatusInfo *s = statusInfo(status);
    return s ? s->color : AppColor::secondary;
}

QColor calendarStatusColor(const QString &status)
{
    const StatusInfo *s = statusInfo(status);
    return s ? s->calendarColor : AppColor::secondary;
}

// Order matters, because sourceMeta stops at the first key contained in the source. "Direct
// website" contains both website and direct and gets the Website row, which comes first. Put
// specific keys ahead of general ones such as ota.
const QList<std::pair<QString, SourceMeta>> &sourceTable()
{
    static const QList<std::pair<QString, SourceMeta>> table = [] {
        // Leaving out the slug means there is no logo, as for email and hls; sourceIcon then
        // returns nothing.
        auto meta = [](QString label, QColor color, QString name, QString slug = {}) {
            return SourceMeta{std::move(label), color, std::move(name), std::move(slug)};
        };
        // Sources with several spellings share one value, so that their rows cannot drift apart.
        const SourceMeta booking =
            meta(u"B"_s, argb(0xFF003580), u"Booking.com"_s, u"booking-com"_s);
        const SourceMeta engine =
            meta(u"BE"_s, argb(0xFF0D6EFD), u"Booking Engine"_s, u"booking-engine"_s);
        const SourceMeta trip = meta(u"Tc"_s, argb(0xFF2577E3), u"Trip.com"_s, u"trip-com"_s);
        const SourceMeta advisor =
            meta(u"TA"_s, argb(0xFF34E0A1), u"Tripadvisor"_s, u"tripadvisor"_s);
        return QList<std::pair<QString, SourceMeta>>{
            {u"booking.com"_s, booking},
            {u"bookingcom"_s, booking},
            {u"booking engine"_s, engine},
            {u"bookingengine"_s, engine},
            {u"agoda"_s, meta(u"Ag"_s, argb(0xFF5FC13C), u"Agoda"_s, u"agoda"_s)},
            {u"expedia"_s, meta(u"Ex"_s, argb(0xFFF0AD4E), u"Expedia"_s, u"expedia"_s)},
            {u"hotels.com"_s, meta(u"H"_s, argb(0xFFD32F2F), u"Hotels.com"_s, u"hotels-com"_s)},
            {u"traveloka"_s, meta(u"Tv"_s, argb(0xFFFF5722), u"Traveloka"_s, u"traveloka"_s)},
            {u"trip.com"_s, trip},
            {u"tripcom"_s, trip},
            {u"ctrip"_s, trip},
            {u"airbnb"_s, meta(u"Ab"_s, argb(0xFFFF385C), u"Airbnb"_s, u"airbnb"_s)},
            {u"vrbo"_s, meta(u"Vr"_s, argb(0xFF2D5FA6), u"Vrbo"_s, u"vrbo"_s)},
            {u"hostelworld"_s, meta(u"HW"_s, argb(0xFFF25621), u"Hostelworld"_s, u"hostelworld"_s)},
            {u"klook"_s, meta(u"Kl"_s, argb(0xFFFF5722), u"Klook"_s, u"klook"_s)},
            {u"kkday"_s, meta(u"KK"_s, argb(0xFF26BEC9), u"KKday"_s, u"kkday"_s)},
            {u"getyourguide"_s,
             meta(u"GG"_s, argb(0xFFFF5533), u"GetYourGuide"_s, u"getyourguide"_s)},
            {u"tripadvisor"_s, advisor},
            {u"trip advisor"_s, advisor},
            {u"viator"_s, meta(u"Vt"_s, argb(0xFF111111), u"Viator"_s, u"viator"_s)},
            {u"facebook"_s, meta(u"FB"_s, argb(0xFF1877F2), u"Facebook"_s, u"facebook"_s)},
            {u"whatsapp"_s, meta(u"WA"_s, argb(0xFF25D366), u"WhatsApp"_s, u"whatsapp"_s)},
            {u"zalo"_s, meta(u"ZL"_s, argb(0xFF0068FF), u"Zalo"_s, u"zalo"_s)},
            {u"website"_s, meta(u"W"_s, argb(0xFF0D6EFD), u"Website"_s, u"website"_s)},
            {u"beds24"_s, meta(u"B24"_s, argb(0xFFE67E22), u"Beds24"_s, u"beds24"_s)},
            {u"channex"_s, meta(u"Cx"_s, argb(0xFF1ABC9C), u"Channex"_s, u"channex"_s)},
            {u"cloudbeds"_s, meta(u"Cb"_s, argb(0xFF1B87E6), u"Cloudbeds"_s, u"cloudbeds"_s)},
            {u"travel agent"_s,
             meta(u"TA"_s, argb(0xFF8E44AD), u"Travel Agent"_s, u"travel-agent"_s)},
            {u"corporate"_s, meta(u"Co"_s, argb(0xFF20C997), u"Corporate"_s, u"corporate"_s)},
            {u"direct"_s, meta(u"D"_s, AppColor::info, u"Direct"_s, u"direct"_s)},
            {u"walk"_s, meta(u"WI"_s, AppColor::info, u"Walk-in"_s, u"walk-in"_s)},
            {u"email"_s, meta(u"EM"_s, argb(0xFF6F42C1), u"Email"_s)},
            {u"phone"_s, meta(u"PH"_s, argb(0xFF6F42C1), u"Phone"_s, u"phone"_s)},
            {u"ota"_s, meta(u"OTA"_s, AppColor::secondary, u"OTA"_s, u"other"_s)},
            {u"hls"_s, meta(u"HLS"_s, AppColor::secondary, u"HLS"_s)},
        };
    }();
    return table;
}

const SourceMeta *sourceMeta(const QString &source)
{
    if (source.isEmpty())
        return nullptr;
    // Only the source is lowered, so keys in the table must be written in lower case or they would
    // never match.
    const QString lower = source.toLower();
    // Bound by reference to the rows of the static table, which is why the address of meta can be
    // returned. A copy here would leave a dangling pointer.
    for (const auto &[key, meta] : sourceTable()) {
        if (lower.contains(key))
            return &meta;
    }
    return nullptr;
}

QColor sourceColor(const QString &source)
{
    if (const SourceMeta *meta = sourceMeta(source))
        return meta->color;
    // These two names are outside the table, so they get a colour but no logo, and they must match
    // exactly, including case.
    if (source == u"Vntrip")
        return QColor::fromRgba(0xFFE74C3C);
    if (source == u"Mytour")
        return QColor::fromRgba(0xFFF39C12);
    return AppColor::secondary;
}

std::optional<QPixmap> sourceIcon(const QString &source, int size)
{
    const SourceMeta *meta = sourceMeta(source);
    // Having no logo is a normal result, so callers need something else to show. The application
    // object is checked because the pixel ratio below is read from it.
    if (!meta || meta->logoSlug.isEmpty() || size <= 0 || !qGuiApp)
        return std::nullopt;

    // Drawn for the sharpest screen, so the logo stays crisp on high-density displays.
    const qreal ratio = qGuiApp->devicePixelRatio();
    // Size and ratio are part of the key, so the same logo at another size or density is drawn
    // anew: Agoda at 16 and ratio 2 gives ota/agoda/16/2.
    const QString cacheKey = u"ota/%1/%2/%3"_s.arg(meta->logoSlug).arg(size).arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(cacheKey, &pixmap))
        return pixmap;

    QSvgRenderer renderer(u":/ota/%1.svg"_s.arg(meta->logoSlug));
    if (!renderer.isValid())
        return std::nullopt;
    // The pixmap is made in device pixels: size 16 at a ratio of 1.5 gives 24.
    const int device = qRound(size * ratio);
    pixmap = QPixmap(device, device);
    // A new pixmap has undefined content, so it is cleared before the logo is drawn over it.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is changed and cached below.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, device, device));
    }
    // Set after drawing, because a painter on a pixmap with a ratio works in logical units, and
    // the device-sized rectangle above would then be scaled up a second time.
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(cacheKey, pixmap);
    return pixmap;
}

BadgeStyle statusChipStyle(const QString &status)
{
    const StatusInfo *s = statusInfo(status);
    // An unknown status gets white text on the neutral colour without a border, in line with
    // statusColor.
    if (!s)
        return {AppColor::secondary, Qt::white, false};
    return {s->color, s->textColor, s->bordered};
}

BadgeStyle sourceBadgeStyle(const QString &source)
{
    return {sourceColor(source), Qt::white, false};
}

// Label and style come from the same status, then the other constructor does the work. Use that
// one directly to show a text of your own.
StatusChip::StatusChip(const QString &status, QWidget *parent)
    : StatusChip(statusLabel(status), statusChipStyle(status), parent)
{
}

StatusChip::StatusChip(const QString &label, const BadgeStyle &style, QWidget *parent)
    : WebBadge(label, style.color, style.textColor, style.bordered, parent)
{
}

SourceBadge::SourceBadge(const QString &source, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a source a plain dash is shown and `_badge` is not assigned, so code that uses
    // `_badge` must allow for this case.
    if (source.isEmpty()) {
        auto *dash = new QLabel(u"-"_s, this);
        dash->setTextFormat(Qt::PlainText);
        layout->addWidget(dash);
    } else {
        const BadgeStyle style = sourceBadgeStyle(source);
        // The badge shows the source text as given, not the name from the table; the table only
        // supplies the colour.
        _badge = new WebBadge(source, style.color, style.textColor, style.bordered, this);
        layout->addWidget(_badge);
    }
    // Keeps the widget at its size hint, so a surrounding layout does not stretch the badge.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
