/*
 * Turns code points of an icon font into icons, text and painted shapes. faIcon wraps a code point
 * in a GlyphIconEngine, which picks a colour for the icon's mode and hands over to paintGlyph,
 * either on the caller's painter or in a pixmap kept in QPixmapCache. paintGlyph gets its font
 * from faFont, and the first call of that registers the embedded font through fontFamily. Icon
 * names of a menu go through menuGlyph and glyphForName to the table's code point, or to
 * kOutlinedCircle, which is drawn as an ellipse instead of read from the font.
 */
#include "core/kit/icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QResource>

using namespace Qt::StringLiterals;

namespace {

// glyphForName searches from the top, so the first of two equal names would win. Two names may
// share a code point, as "percent" and "percentage" do. Names stand here without "fa-", because
// menuGlyph removes it before the lookup.
constexpr NamedGlyph kNamedGlyphs[] = {
    {u"percent", 0x0025},
    {u"percentage", 0x0025},
    {u"address-book", 0xF2B9},
    {u"balance-scale", 0xF24E},
    {u"bell", 0xF0F3},
    {u"book", 0xF02D},
    {u"book-open", 0xF518},
    {u"boxes", 0xF468},
    {u"building", 0xF1AD},
    {u"bullhorn", 0xF0A1},
    {u"bullseye", 0xF140},
    {u"calendar-alt", 0xF073},
    {u"calendar-check", 0xF274},
    {u"car", 0xF1B9},
    {u"carrot", 0xF787},
    {u"cash-register", 0xF788},
    {u"certificate", 0xF0A3},
    {u"chair", 0xF6C0},
    {u"chart-bar", 0xF080},
    {u"chart-line", 0xF201},
    {u"check-square", 0xF14A},
    {u"cog", 0xF013},
    {u"cogs", 0xF085},
    {u"columns", 0xF0DB},
    {u"comments", 0xF086},
    {u"concierge-bell", 0xF562},
    {u"credit-card", 0xF09D},
    {u"database", 0xF1C0},
    {u"door-open", 0xF52B},
    {u"envelope", 0xF0E0},
    {u"exclamation-circle", 0xF06A},
    {u"external-link-alt", 0xF35D},
    {u"file-alt", 0xF15C},
    {u"file-contract", 0xF56C},
    {u"file-export", 0xF56E},
    {u"file-invoice", 0xF570},
    {u"file-invoice-dollar", 0xF571},
    {u"file-signature", 0xF573},
    {u"filter", 0xF0B0},
    {u"folder", 0xF07B},
    {u"globe", 0xF0AC},
    {u"globe-americas", 0xF57D},
    {u"graduation-cap", 0xF19D},
    {u"handshake", 0xF2B5},
    {u"history", 0xF1DA},
    {u"hotel", 0xF594},
    {u"id-card", 0xF2C2},
    {u"images", 0xF302},
    {u"key", 0xF084},
    {u"language", 0xF1AB},
    {u"layer-group", 0xF5FD},
    {u"life-ring", 0xF1CD},
    {u"list-alt", 0xF022},
    {u"map-marked-alt", 0xF5A0},
    {u"map-marker-alt", 0xF3C5},
    {u"money-bill-wave", 0xF53A},
    {u"money-check-alt", 0xF53D},
    {u"paint-brush", 0xF1FC},
    {u"plug", 0xF1E6},
    {u"plus-circle", 0xF055},
    {u"poll", 0xF681},
    {u"print", 0xF02F},
    {u"project-diagram", 0xF542},
    {u"puzzle-piece", 0xF12E},
    {u"question-circle", 0xF059},
    {u"random", 0xF074},
    {u"receipt", 0xF543},
    {u"reply", 0xF3E5},
    {u"robot", 0xF544},
    {u"route", 0xF4D7},
    {u"seedling", 0xF4D8},
    {u"share-alt", 0xF1E0},
    {u"shuttle-van", 0xF5B6},
    {u"sitemap", 0xF0E8},
    {u"sliders-h", 0xF1DE},
    {u"star", 0xF005},
    {u"store", 0xF54E},
    {u"stream", 0xF550},
    {u"sync-alt", 0xF2F1},
    {u"tachometer-alt", 0xF625},
    {u"tags", 0xF02C},
    {u"tasks", 0xF0AE},
    {u"th-large", 0xF009},
    {u"ticket-alt", 0xF3FF},
    {u"truck", 0xF0D1},
    {u"user-clock", 0xF4FD},
    {u"user-friends", 0xF500},
    {u"user-plus", 0xF234},
    {u"users", 0xF0C0},
    {u"users-cog", 0xF509},
    {u"utensils", 0xF2E7},
    {u"warehouse", 0xF494},
};

// The static is filled on the first call and kept, so the font is registered once and the returned
// reference stays valid afterwards.
const QString &fontFamily()
{
    static const QString family = [] {
        // Handed over where the program holds it, not read into a copy (which the font
        // database would keep for the whole run).
        const QResource font(u":/fonts/fa-solid-900.ttf"_s);
        // fromRawData neither copies nor owns the bytes, so this branch relies on the resource
        // staying registered. A compressed resource has no plain bytes to point at and is unpacked
        // into an array of its own.
        const QByteArray data =
            font.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(font.data()),
                                          qsizetype(font.size()))
                : font.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(data);
        // A failed registration gives the id -1 and with it no families; the fixed name below then
        // leaves Qt to match an installed font.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? u"Font Awesome 6 Free"_s : families.first();
    }();
    return family;
}

class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(char32_t codePoint, QColor color) : _codePoint(codePoint), _color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        paintGlyph(*painter, rect, _codePoint, colorFor(mode));
    }

    // The glyph is drawn to measure, so whatever size is asked for is available.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Paints in device pixels and marks the result with the scale: a size of 16x16 at scale 2 is
    // painted as 32x32 and shown as 16x16.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QColor color = colorFor(mode);
        const QSize device = size * scale;
        // The key holds the resolved colour, not the mode, so a palette change leads to a fresh
        // pixmap and modes of equal colour share one. The scale is left out: 16x16 at scale 2 and
        // 32x32 at scale 1 find the same entry.
        const QString key = u"palora-glyph-%1-%2-%3x%4"_s.arg(uint(_codePoint))
                                .arg(color.rgba())
                                .arg(device.width())
                                .arg(device.height());
        QPixmap pm;
        if (!QPixmapCache::find(key, &pm)) {
            pm = QPixmap(device);
            // A new pixmap starts with undefined contents, which would show around the glyph.
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            paintGlyph(p, QRectF(QPointF(0, 0), device), _codePoint, color);
            // The painter has to let go of the pixmap before the cache takes a shared copy of it.
            p.end();
            QPixmapCache::insert(key, pm);
        }
        // Set after the lookup because the cached entry carries no scale. The pixmap detaches
        // here, so the entry itself stays unchanged for other scales.
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(*this); }
    QString key() const override { return u"palora-glyph"_s; }

private:
    // Reads the application palette on each call, so an icon without its own colour follows a
    // palette change without being rebuilt.
    QColor colorFor(QIcon::Mode mode) const
    {
        const QPalette pal = QGuiApplication::palette();
        switch (mode) {
        case QIcon::Disabled:
            if (_color.isValid()) {
                QColor faded = _color;
                // Fades relative to the colour's own alpha: 1.0 becomes 0.38, and 0.5 becomes
                // 0.19.
                faded.setAlphaF(_color.alphaF() * 0.38f);
                return faded;
            }
            return pal.color(QPalette::Disabled, QPalette::WindowText);
        // An icon's own colour gives way here, so that it matches the text on the highlight.
        case QIcon::Selected:
            return pal.color(QPalette::Active, QPalette::HighlightedText);
        case QIcon::Normal:
        case QIcon::Active:
            break;
        }
        return _color.isValid() ? _color : pal.color(QPalette::Active, QPalette::WindowText);
    }

    char32_t _codePoint;
    // Invalid means that the icon follows the palette.
    QColor _color;
};

} // namespace

QFont faFont(int pixelSize)
{
    QFont f(fontFamily());
    // Qt refuses a pixel size of 0 or less, so small rects still get a font of 1 pixel.
    f.setPixelSize(qMax(1, pixelSize));
    // The font's solid style has the weight 900, which is QFont::Black; with another weight Qt
    // could match a different face.
    f.setWeight(QFont::Black);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QString faGlyph(char32_t codePoint)
{
    // kOutlinedCircle is one past the last Unicode code point, 0x10FFFF, so this comparison also
    // keeps out every other value that is no character.
    if (codePoint == 0 || codePoint >= kOutlinedCircle)
        return {};
    return QString::fromUcs4(&codePoint, 1);
}

QIcon faIcon(char32_t codePoint, const QColor &color)
{
    if (codePoint == 0)
        return {};
    // The QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(codePoint, color));
}

void paintGlyph(QPainter &painter, const QRectF &rect, char32_t codePoint, const QColor &color)
{
    const qreal size = qMin(rect.width(), rect.height());
    if (codePoint == 0 || size <= 0)
        return;
    // Pen, brush, font and hints are put back by the restore at the end. The early return stands
    // before the save, so the two stay paired.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (codePoint == kOutlinedCircle) {
        // Proportions of the usual 24-unit outlined circle: diameter 20, line 2.
        const qreal line = size / 12;
        // The pen is centred on the ellipse's edge, so one line width comes off the diameter. At
        // size 24 the line is 2 and d is 18, which gives an outer diameter of 20.
        const qreal d = size * 20 / 24 - line;
        painter.setPen(QPen(color, line));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect.center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
    } else {
        painter.setFont(faFont(qRound(size)));
        painter.setPen(color);
        painter.drawText(rect, Qt::AlignCenter, faGlyph(codePoint));
    }
    painter.restore();
}

std::span<const NamedGlyph> namedGlyphs()
{
    return kNamedGlyphs;
}

// The match is exact and case-sensitive: "bell" is found, "Bell" is not.
std::optional<char32_t> glyphForName(QStringView name)
{
    for (const NamedGlyph &g : kNamedGlyphs)
        if (g.name == name)
            return g.codePoint;
    return std::nullopt;
}

// "fa-hotel" becomes "hotel" and gives 0xF594; a name that the table does not hold gives the
// circle.
char32_t menuGlyph(QStringView iconName)
{
    QString name = iconName.toString();
    const qsizetype at = name.indexOf(u"fa-"_s);
    if (at >= 0)
        name.remove(at, 3);
    return glyphForName(name).value_or(kOutlinedCircle);
}
