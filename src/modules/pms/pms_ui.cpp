#include "modules/pms/pms_ui.h"

#include "core/i18n.h"
#include "core/web_button.h"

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

constexpr QRgb grey = 0xFF6C757D;
constexpr QRgb darkText = 0xFF212529;
constexpr QRgb white = 0xFFFFFFFF;

struct StatusInfo {
    QString code;
    QString key;
    QString fallback;
    QRgb color;
    QRgb calendarColor;
    QRgb textColor;
    bool bordered;
};

const QList<StatusInfo> &statuses()
{
    static const QList<StatusInfo> table = {
        {u"Confirmation Pending"_s, u"admin.app.pms.cho_xac_nhan"_s, u"Chờ xác nhận"_s, 0xFF6C757D,
         0xFF6C757D, white, false},
        {u"Confirmed"_s, u"admin.app.pms.da_xac_nhan"_s, u"Đã xác nhận"_s, 0xFF28A745, 0xFF28A745,
         white, false},
        {u"Operational"_s, u"admin.app.pms.dang_o"_s, u"Đang ở"_s, 0xFF007BFF, 0xFFFD7E14, white,
         false},
        {u"Completed"_s, u"admin.app.pms.hoan_tat"_s, u"Hoàn tất"_s, 0xFFDC3545, 0xFFDC3545, white,
         false},
        {u"Cancelled"_s, u"admin.app.common.da_huy"_s, u"Đã hủy"_s, 0xFFF8F9FA, 0xFFD3D3D3,
         darkText, true},
        {u"No Show"_s, u"admin.app.common.khong_den"_s, u"Không đến"_s, 0xFFFFC107, 0xFFF0AD4E,
         darkText, false},
    };
    return table;
}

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
    return s ? t(s->key, s->fallback) : status;
}

QColor statusColor(const QString &status)
{
    const StatusInfo *s = statusInfo(status);
    return QColor::fromRgba(s ? s->color : grey);
}

QColor calendarStatusColor(const QString &status)
{
    const StatusInfo *s = statusInfo(status);
    return QColor::fromRgba(s ? s->calendarColor : grey);
}

const QList<std::pair<QString, SourceMeta>> &sourceTable()
{
    static const QList<std::pair<QString, SourceMeta>> table = [] {
        auto meta = [](QString label, QRgb color, QString name, QString slug = {}) {
            return SourceMeta{std::move(label), QColor::fromRgba(color), std::move(name),
                              std::move(slug)};
        };
        const SourceMeta booking = meta(u"B"_s, 0xFF003580, u"Booking.com"_s, u"booking-com"_s);
        const SourceMeta engine =
            meta(u"BE"_s, 0xFF0D6EFD, u"Booking Engine"_s, u"booking-engine"_s);
        const SourceMeta trip = meta(u"Tc"_s, 0xFF2577E3, u"Trip.com"_s, u"trip-com"_s);
        const SourceMeta advisor = meta(u"TA"_s, 0xFF34E0A1, u"Tripadvisor"_s, u"tripadvisor"_s);
        return QList<std::pair<QString, SourceMeta>>{
            {u"booking.com"_s, booking},
            {u"bookingcom"_s, booking},
            {u"booking engine"_s, engine},
            {u"bookingengine"_s, engine},
            {u"agoda"_s, meta(u"Ag"_s, 0xFF5FC13C, u"Agoda"_s, u"agoda"_s)},
            {u"expedia"_s, meta(u"Ex"_s, 0xFFF0AD4E, u"Expedia"_s, u"expedia"_s)},
            {u"hotels.com"_s, meta(u"H"_s, 0xFFD32F2F, u"Hotels.com"_s, u"hotels-com"_s)},
            {u"traveloka"_s, meta(u"Tv"_s, 0xFFFF5722, u"Traveloka"_s, u"traveloka"_s)},
            {u"trip.com"_s, trip},
            {u"tripcom"_s, trip},
            {u"ctrip"_s, trip},
            {u"airbnb"_s, meta(u"Ab"_s, 0xFFFF385C, u"Airbnb"_s, u"airbnb"_s)},
            {u"vrbo"_s, meta(u"Vr"_s, 0xFF2D5FA6, u"Vrbo"_s, u"vrbo"_s)},
            {u"hostelworld"_s, meta(u"HW"_s, 0xFFF25621, u"Hostelworld"_s, u"hostelworld"_s)},
            {u"klook"_s, meta(u"Kl"_s, 0xFFFF5722, u"Klook"_s, u"klook"_s)},
            {u"kkday"_s, meta(u"KK"_s, 0xFF26BEC9, u"KKday"_s, u"kkday"_s)},
            {u"getyourguide"_s, meta(u"GG"_s, 0xFFFF5533, u"GetYourGuide"_s, u"getyourguide"_s)},
            {u"tripadvisor"_s, advisor},
            {u"trip advisor"_s, advisor},
            {u"viator"_s, meta(u"Vt"_s, 0xFF111111, u"Viator"_s, u"viator"_s)},
            {u"facebook"_s, meta(u"FB"_s, 0xFF1877F2, u"Facebook"_s, u"facebook"_s)},
            {u"whatsapp"_s, meta(u"WA"_s, 0xFF25D366, u"WhatsApp"_s, u"whatsapp"_s)},
            {u"zalo"_s, meta(u"ZL"_s, 0xFF0068FF, u"Zalo"_s, u"zalo"_s)},
            {u"website"_s, meta(u"W"_s, 0xFF0D6EFD, u"Website"_s, u"website"_s)},
            {u"beds24"_s, meta(u"B24"_s, 0xFFE67E22, u"Beds24"_s, u"beds24"_s)},
            {u"channex"_s, meta(u"Cx"_s, 0xFF1ABC9C, u"Channex"_s, u"channex"_s)},
            {u"cloudbeds"_s, meta(u"Cb"_s, 0xFF1B87E6, u"Cloudbeds"_s, u"cloudbeds"_s)},
            {u"travel agent"_s, meta(u"TA"_s, 0xFF8E44AD, u"Travel Agent"_s, u"travel-agent"_s)},
            {u"corporate"_s, meta(u"Co"_s, 0xFF20C997, u"Corporate"_s, u"corporate"_s)},
            {u"direct"_s, meta(u"D"_s, 0xFF17A2B8, u"Direct"_s, u"direct"_s)},
            {u"walk"_s, meta(u"WI"_s, 0xFF17A2B8, u"Walk-in"_s, u"walk-in"_s)},
            {u"email"_s, meta(u"EM"_s, 0xFF6F42C1, u"Email"_s)},
            {u"phone"_s, meta(u"PH"_s, 0xFF6F42C1, u"Phone"_s, u"phone"_s)},
            {u"ota"_s, meta(u"OTA"_s, 0xFF6C757D, u"OTA"_s, u"other"_s)},
            {u"hls"_s, meta(u"HLS"_s, 0xFF6C757D, u"HLS"_s)},
        };
    }();
    return table;
}

const SourceMeta *sourceMeta(const QString &source)
{
    if (source.isEmpty())
        return nullptr;
    const QString lower = source.toLower();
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
    if (source == u"Vntrip")
        return QColor::fromRgba(0xFFE74C3C);
    if (source == u"Mytour")
        return QColor::fromRgba(0xFFF39C12);
    return QColor::fromRgba(grey);
}

std::optional<QPixmap> sourceIcon(const QString &source, int size)
{
    const SourceMeta *meta = sourceMeta(source);
    if (!meta || meta->logoSlug.isEmpty() || size <= 0 || !qGuiApp)
        return std::nullopt;

    // Drawn for the sharpest screen, so the logo stays crisp on high-density displays.
    const qreal ratio = qGuiApp->devicePixelRatio();
    const QString cacheKey = u"ota/%1/%2/%3"_s.arg(meta->logoSlug).arg(size).arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(cacheKey, &pixmap))
        return pixmap;

    QSvgRenderer renderer(u":/ota/%1.svg"_s.arg(meta->logoSlug));
    if (!renderer.isValid())
        return std::nullopt;
    const int device = qRound(size * ratio);
    pixmap = QPixmap(device, device);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, device, device));
    }
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(cacheKey, pixmap);
    return pixmap;
}

BadgeStyle statusChipStyle(const QString &status)
{
    const StatusInfo *s = statusInfo(status);
    if (!s)
        return {QColor::fromRgba(grey), Qt::white, false};
    return {QColor::fromRgba(s->color), QColor::fromRgba(s->textColor), s->bordered};
}

BadgeStyle sourceBadgeStyle(const QString &source)
{
    return {sourceColor(source), Qt::white, false};
}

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
    if (source.isEmpty()) {
        auto *dash = new QLabel(u"-"_s, this);
        dash->setTextFormat(Qt::PlainText);
        layout->addWidget(dash);
    } else {
        const BadgeStyle style = sourceBadgeStyle(source);
        _badge = new WebBadge(source, style.color, style.textColor, style.bordered, this);
        layout->addWidget(_badge);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QLabel *wrappedLabel(const QString &text, const QColor &color, bool bold, bool small)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (bold || small) {
        QFont font = label->font();
        font.setBold(bold);
        if (small)
            font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
    if (color.isValid()) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, color);
        label->setPalette(pal);
    }
    return label;
}

QLabel *errorText(const QString &message)
{
    QLabel *label = wrappedLabel(message, AppColor::danger);
    label->setObjectName(u"errorText"_s);
    return label;
}

QProgressBar *loadingSpinner()
{
    auto *spinner = new QProgressBar;
    spinner->setObjectName(u"loadingSpinner"_s);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(160);
    spinner->setAccessibleName(t(u"admin.app.common.dang_tai"_s, u"Đang tải..."_s));
    return spinner;
}

QWidget *loadingSpinnerRow(int margin)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    if (margin > 0)
        row->setContentsMargins(margin, margin, margin, margin);
    row->addStretch(1);
    row->addWidget(loadingSpinner());
    row->addStretch(1);
    return holder;
}

PagerNumbers pagerNumbers(qint64 total, qint64 page, qint64 perPage)
{
    // Server numbers are bounded first, so no product or sum below can overflow.
    PagerNumbers n;
    n.total = std::clamp<qint64>(total, 0, kPagerMaxTotal);
    const qint64 size = std::clamp<qint64>(perPage, 1, kPagerMaxPerPage);
    n.pageCount = std::max<qint64>(1, (n.total + size - 1) / size);
    n.page = std::clamp<qint64>(page, 1, n.pageCount);
    if (n.total == 0)
        return n;
    n.fromRow = (n.page - 1) * size + 1;
    n.toRow = std::min(n.page * size, n.total);
    return n;
}

QWidget *listPager(qint64 total, qint64 page, qint64 perPage, std::function<void(qint64)> goTo)
{
    const PagerNumbers n = pagerNumbers(total, page, perPage);
    page = n.page;
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(12, 8, 12, 12);
    QLabel *shown =
        wrappedLabel(t(u"admin.app.bookings.hien_thi"_s, u"Hiển thị {from}–{to} / {total}"_s,
                       {{u"from"_s, n.fromRow}, {u"to"_s, n.toRow}, {u"total"_s, n.total}}),
                     AppColor::secondary);
    shown->setObjectName(u"pagerRange"_s);
    row->addWidget(shown);
    row->addStretch(1);
    const auto step = [&goTo](bool possible, qint64 target) {
        return possible ? std::function<void()>([goTo, target] { goTo(target); })
                        : std::function<void()>();
    };
    auto *prev =
        new WebButton(t(u"admin.app.bookings.truoc"_s, u"Trước"_s), step(page > 1, page - 1),
                      {.color = AppColor::secondary, .outlined = true});
    prev->setObjectName(u"prevPageButton"_s);
    row->addWidget(prev);
    QLabel *pageText =
        wrappedLabel(t(u"admin.app.bookings.trang"_s, u"Trang {page} / {pageCount}"_s,
                       {{u"page"_s, page}, {u"pageCount"_s, n.pageCount}}));
    pageText->setObjectName(u"pagerPage"_s);
    pageText->setWordWrap(false);
    row->addWidget(pageText);
    auto *next =
        new WebButton(t(u"admin.app.bookings.sau"_s, u"Sau"_s), step(page < n.pageCount, page + 1),
                      {.color = AppColor::secondary, .outlined = true});
    next->setObjectName(u"nextPageButton"_s);
    row->addWidget(next);
    return w;
}
