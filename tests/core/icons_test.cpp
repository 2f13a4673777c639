/*
 * Checks that the icon font loads and holds the glyphs the program names, that names lead to the
 * right code points, and that icons are painted in the right shape and colour. The lookup tests
 * compare code points, while the painting tests render an icon to an image and examine its pixels
 * with coverage() and strongest(). A name that leads to no glyph ends in the outlined circle,
 * which is checked as a drawn shape because the font supplies no text for it. One test changes the
 * application's palette and puts it back at its end.
 */
#include "core/kit/icons.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<char32_t>)

namespace {

// Share of pixels of `image` that are painted at all.
double coverage(const QImage &image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    // An image without pixels gives 0/0, which is not a number and fails every comparison made
    // with it.
    return double(painted) / (image.width() * image.height());
}

QImage iconImage(const QIcon &icon, QIcon::Mode mode = QIcon::Normal, int size = 32)
{
    // The fixed ratio of 1.0 makes the image exactly `size` pixels wide on any screen, so the
    // pixel positions used in the tests hold.
    return icon.pixmap(QSize(size, size), 1.0, mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// The colour of the most opaque pixel.
QColor strongest(const QImage &image)
{
    // Starts fully transparent, so an image with nothing painted returns alpha 0. Smoothed edge
    // pixels have a lower alpha and lose to the solid inside of a glyph.
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                best = image.pixel(x, y);
    return QColor::fromRgba(best);
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fontLoadsFromTheResource()
    {
        // A QFont may quietly take a missing character from another family. QRawFont stands for
        // one actual font, so its name and glyphs show which font was really loaded.
        const QRawFont raw = QRawFont::fromFont(faFont(32));
        QVERIFY(raw.isValid());
        QVERIFY(raw.familyName().startsWith(u"Font Awesome"_s));
        QVERIFY(raw.supportsCharacter(char32_t(0xF594)));
        QVERIFY(QFontMetrics(faFont(16)).inFontUcs4(0xF594));
    }

    // A code point that the font lacks would silently draw nothing in the menu.
    void everyNamedGlyphIsInTheFont()
    {
        const QRawFont raw = QRawFont::fromFont(faFont(32));
        // Adding or removing a named glyph means changing this count and the one below.
        QCOMPARE(namedGlyphs().size(), size_t(92));
        QSet<QString> names;
        for (const NamedGlyph &g : namedGlyphs()) {
            QVERIFY2(raw.supportsCharacter(g.codePoint), qPrintable(g.name.toString()));
            names.insert(g.name.toString());
        }
        // As many different names as rows means that no name appears twice. Glyphs could not be
        // counted this way, because percent and percentage share one.
        QCOMPARE(names.size(), 92);
    }

    void glyphForName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<char32_t>>("glyph");
        QTest::newRow("first row") << u"percent"_s << std::optional<char32_t>(0x25);
        QTest::newRow("shares the percent sign")
            << u"percentage"_s << std::optional<char32_t>(0x25);
        QTest::newRow("hotel") << u"hotel"_s << std::optional<char32_t>(0xF594);
        QTest::newRow("two words") << u"calendar-alt"_s << std::optional<char32_t>(0xF073);
        QTest::newRow("three words") << u"file-invoice-dollar"_s << std::optional<char32_t>(0xF571);
        QTest::newRow("last row") << u"warehouse"_s << std::optional<char32_t>(0xF494);
        // Dropping the prefix is the work of menuGlyph(), so here the full name finds nothing.
        QTest::newRow("prefix is not stripped here") << u"fa-hotel"_s << std::optional<char32_t>();
        QTest::newRow("case matters") << u"Hotel"_s << std::optional<char32_t>();
        QTest::newRow("unknown") << u"hotels"_s << std::optional<char32_t>();
        QTest::newRow("empty") << QString() << std::optional<char32_t>();
    }

    void glyphForName()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<char32_t>, glyph);
        // The leading :: is needed, since the plain name would mean this test's own slot.
        QCOMPARE(::glyphForName(name), glyph);
    }

    void menuGlyph_data()
    {
        QTest::addColumn<QString>("iconName");
        QTest::addColumn<uint>("glyph");
        QTest::newRow("with fa-") << u"fa-hotel"_s << uint(0xF594);
        QTest::newRow("without fa-") << u"hotel"_s << uint(0xF594);
        QTest::newRow("percentage") << u"fa-percentage"_s << uint(0x25);
        QTest::newRow("users-cog") << u"fa-users-cog"_s << uint(0xF509);
        // One prefix is dropped, which leaves "fa-hotel". That is not a name in the table, so the
        // circle is used.
        QTest::newRow("only the first fa- goes") << u"fa-fa-hotel"_s << uint(kOutlinedCircle);
        QTest::newRow("first fa- inside the name") << u"xfa-hotel"_s << uint(kOutlinedCircle);
        QTest::newRow("unknown") << u"fa-spaceship"_s << uint(kOutlinedCircle);
        QTest::newRow("prefix alone") << u"fa-"_s << uint(kOutlinedCircle);
        QTest::newRow("empty") << QString() << uint(kOutlinedCircle);
    }

    void menuGlyph()
    {
        QFETCH(QString, iconName);
        QFETCH(uint, glyph);
        QCOMPARE(uint(::menuGlyph(iconName)), glyph);
    }

    void glyphText()
    {
        QCOMPARE(faGlyph(0xF594), QString(QChar(0xF594)));
        QCOMPARE(faGlyph(0x25), u"%"_s);
        // The circle has no character in the font, so code that needs it must use faIcon() and not
        // this text.
        QVERIFY(faGlyph(kOutlinedCircle).isEmpty());
        QVERIFY(faIcon(0).isNull());
    }

    void iconPaintsTheGlyphInItsColour()
    {
        const QImage image = iconImage(faIcon(0xF594, QColor(0xC0, 0x10, 0x20)));
        // Something has to be painted before its colour means anything. The full alpha checked
        // below ensures that the colour is not one blended at an edge.
        QVERIFY(coverage(image) > 0.2);
        const QColor c = strongest(image);
        QCOMPARE(c.alpha(), 255);
        QCOMPARE(c.rgb(), qRgb(0xC0, 0x10, 0x20));
    }

    void iconFollowsThePaletteForEachState()
    {
        // The three colours differ so that a mix-up between states shows. The near-white FFFFFE
        // also cannot be confused with an ordinary white.
        QPalette pal = QApplication::palette();
        pal.setColor(QPalette::Active, QPalette::WindowText, QColor(0x10, 0x20, 0x30));
        pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
        pal.setColor(QPalette::Active, QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFE));
        QApplication::setPalette(pal);
        const QIcon icon = faIcon(0xF0F3);
        QCOMPARE(strongest(iconImage(icon)).rgb(), qRgb(0x10, 0x20, 0x30));
        // The Active state uses the same colour as Normal; only Disabled and Selected have their
        // own.
        QCOMPARE(strongest(iconImage(icon, QIcon::Active)).rgb(), qRgb(0x10, 0x20, 0x30));
        QCOMPARE(strongest(iconImage(icon, QIcon::Disabled)).rgb(), qRgb(0xA0, 0xA0, 0xA0));
        QCOMPARE(strongest(iconImage(icon, QIcon::Selected)).rgb(), qRgb(0xFF, 0xFF, 0xFE));

        // A given colour fades when disabled.
        const QIcon red = faIcon(0xF0F3, Qt::red);
        QVERIFY(strongest(iconImage(red, QIcon::Disabled)).alpha() < 128);
        // The palette belongs to the whole application, so the default is put back for the tests
        // that follow.
        QApplication::setPalette(QPalette());
    }

    void outlinedCircleIsARing()
    {
        // At 48 pixels the centre is at (24, 24), and the two ring points below both lie 19 pixels
        // from it, one above and one to the right. A filled disc of that radius would cover about
        // 0.49 of the image, so the limit of 0.3 also rules out a solid circle.
        const QImage image = iconImage(faIcon(kOutlinedCircle, Qt::black), QIcon::Normal, 48);
        QCOMPARE(qAlpha(image.pixel(24, 24)), 0); // hollow
        QVERIFY(qAlpha(image.pixel(24, 5)) > 0);  // the ring, top
        QVERIFY(qAlpha(image.pixel(43, 24)) > 0); // the ring, right
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);   // round, not a square
        QVERIFY(coverage(image) < 0.3);
    }
};

QTEST_MAIN(IconsTest)
#include "icons_test.moc"
