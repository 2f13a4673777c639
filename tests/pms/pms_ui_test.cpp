/*
 * Checks how booking statuses, booking sources and page numbers are turned into labels, colours,
 * logos and widgets. The lookup functions are compared with fixed values first, and the widgets
 * built on them must then show the same. Labels depend on the translation table in the shared
 * AppI18n instance, so cleanup() empties it after every row and the expected texts are the
 * Vietnamese fallbacks. The last test feeds extreme numbers to the pager and follows its next
 * button.
 */
#include "core/base/i18n.h"
#include "modules/pms/pms_ui.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Colours are written as 0xAARRGGBB, the layout QColor::rgba() returns; the leading FF means
// opaque. This grey doubles as the fallback for unknown statuses and sources.
constexpr quint32 grey = 0xFF6C757D;
constexpr quint32 white = 0xFFFFFFFF;
constexpr quint32 dark = 0xFF212529;

} // namespace

class PmsUiTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void statusPresentation_data();
    void statusPresentation();
    void statusLabelIsTranslated();
    void sourceMetaLookup_data();
    void sourceMetaLookup();
    void sourceColors_data();
    void sourceColors();
    void tableKeysAndLogos();
    void sourceIcons_data();
    void sourceIcons();
    void sourceBadge_data();
    void sourceBadge();
    void emptySourceIsADash();
    void pagerClampsServerNumbers_data();
    void pagerClampsServerNumbers();
};

// Qt Test calls this after every test function and every data row, also after a failed one, so a
// table set by one test cannot change the labels another expects.
void PmsUiTest::cleanup()
{
    AppI18n::instance().setTable(u"vi"_s, {});
}

// A status is matched as an exact text. The badge colour and the calendar colour are separate
// columns because they differ for some codes: a guest in house is blue on the chip but orange in
// the calendar.
void PmsUiTest::statusPresentation_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<quint32>("calendar");
    QTest::addColumn<quint32>("chipText");
    QTest::addColumn<bool>("bordered");

    QTest::newRow("pending") << u"Confirmation Pending"_s << u"Chờ xác nhận"_s << 0xFF6C757Du
                             << 0xFF6C757Du << white << false;
    QTest::newRow("confirmed") << u"Confirmed"_s << u"Đã xác nhận"_s << 0xFF28A745u << 0xFF28A745u
                               << white << false;
    QTest::newRow("in house") << u"Operational"_s << u"Đang ở"_s << 0xFF007BFFu << 0xFFFD7E14u
                              << white << false;
    QTest::newRow("checked out") << u"Completed"_s << u"Hoàn tất"_s << 0xFFDC3545u << 0xFFDC3545u
                                 << white << false;
    // The badge is almost white, so it needs dark text and a border to stand out.
    QTest::newRow("cancelled: light, dark text, border")
        << u"Cancelled"_s << u"Đã hủy"_s << 0xFFF8F9FAu << 0xFFD3D3D3u << dark << true;
    QTest::newRow("no-show: amber, dark text")
        << u"No Show"_s << u"Không đến"_s << 0xFFFFC107u << 0xFFF0AD4Eu << dark << false;
    // Anything else is shown as it came, grey with white text.
    QTest::newRow("lower case is another code")
        << u"cancelled"_s << u"cancelled"_s << grey << grey << white << false;
    QTest::newRow("new server code")
        << u"Checked In"_s << u"Checked In"_s << grey << grey << white << false;
    // The text is not trimmed before the lookup, and the label keeps the blank.
    QTest::newRow("trailing blank")
        << u"Confirmed "_s << u"Confirmed "_s << grey << grey << white << false;
    QTest::newRow("empty") << QString() << QString() << grey << grey << white << false;
}

void PmsUiTest::statusPresentation()
{
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(quint32, color);
    QFETCH(quint32, calendar);
    QFETCH(quint32, chipText);
    QFETCH(bool, bordered);

    QCOMPARE(statusLabel(status), label);
    QCOMPARE(statusColor(status).rgba(), color);
    QCOMPARE(calendarStatusColor(status).rgba(), calendar);

    // The widget has to agree with the free functions checked above, for known and unknown codes
    // alike.
    StatusChip chip(status);
    QCOMPARE(chip.text(), label);
    QCOMPARE(chip.badgeStyle().color.rgba(), color);
    QCOMPARE(chip.badgeStyle().textColor.rgba(), chipText);
    QCOMPARE(chip.badgeStyle().bordered, bordered);
    QCOMPARE(statusChipStyle(status).color.rgba(), color);

    // The list must hold exactly the codes that have a label of their own. "Confirmed" becomes "Đã
    // xác nhận", so it must be listed; "cancelled" comes back unchanged, so it must not. This
    // works only while no translation equals its code.
    QCOMPARE(bookingStatusCodes().contains(status), label != status);
}

void PmsUiTest::statusLabelIsTranslated()
{
    // Deliberately leaves out the text for Confirmed, so the fallback is tested next to real
    // translations. The chip below is built after this call and so picks up the new table.
    AppI18n::instance().setTable(u"en"_s, {{u"admin.app.pms.dang_o"_s, u"In house"_s},
                                           {u"admin.app.common.da_huy"_s, u"Cancelled"_s}});
    QCOMPARE(statusLabel(u"Operational"_s), u"In house"_s);
    QCOMPARE(statusLabel(u"Cancelled"_s), u"Cancelled"_s);
    QCOMPARE(statusLabel(u"Confirmed"_s), u"Đã xác nhận"_s); // no translation: the fallback
    QCOMPARE(StatusChip(u"Operational"_s).text(), u"In house"_s);
}

// An entry matches when its key occurs anywhere in the source text, ignoring case. If several keys
// occur, the one earlier in the table wins, whatever their order in the text.
void PmsUiTest::sourceMetaLookup_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name"); // empty: no entry
    QTest::addColumn<QString>("shortLabel");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("slug");

    QTest::newRow("booking.com") << u"Booking.com"_s << u"Booking.com"_s << u"B"_s << 0xFF003580u
                                 << u"booking-com"_s;
    QTest::newRow("capitals") << u"BOOKING.COM"_s << u"Booking.com"_s << u"B"_s << 0xFF003580u
                              << u"booking-com"_s;
    QTest::newRow("alias without dot")
        << u"BookingCom"_s << u"Booking.com"_s << u"B"_s << 0xFF003580u << u"booking-com"_s;
    QTest::newRow("inside a longer text") << u"Booking.com (Genius)"_s << u"Booking.com"_s << u"B"_s
                                          << 0xFF003580u << u"booking-com"_s;
    QTest::newRow("booking engine") << u"Booking Engine"_s << u"Booking Engine"_s << u"BE"_s
                                    << 0xFF0D6EFDu << u"booking-engine"_s;
    QTest::newRow("bookingengine") << u"bookingengine"_s << u"Booking Engine"_s << u"BE"_s
                                   << 0xFF0D6EFDu << u"booking-engine"_s;
    QTest::newRow("ctrip alias") << u"Ctrip"_s << u"Trip.com"_s << u"Tc"_s << 0xFF2577E3u
                                 << u"trip-com"_s;
    // The short label is not unique: Tripadvisor and Travel Agent both use TA, so it cannot
    // identify a source.
    QTest::newRow("trip advisor alias")
        << u"Trip Advisor"_s << u"Tripadvisor"_s << u"TA"_s << 0xFF34E0A1u << u"tripadvisor"_s;
    QTest::newRow("first key in table order wins")
        << u"Expedia / Hotels.com"_s << u"Expedia"_s << u"Ex"_s << 0xFFF0AD4Eu << u"expedia"_s;
    // Agoda stands first in the text, yet Booking.com wins because its key comes first in the
    // table.
    QTest::newRow("booking.com before agoda")
        << u"Agoda, Booking.com"_s << u"Booking.com"_s << u"B"_s << 0xFF003580u << u"booking-com"_s;
    QTest::newRow("hotels.com") << u"Hotels.com"_s << u"Hotels.com"_s << u"H"_s << 0xFFD32F2Fu
                                << u"hotels-com"_s;
    QTest::newRow("beds24") << u"Beds24"_s << u"Beds24"_s << u"B24"_s << 0xFFE67E22u << u"beds24"_s;
    QTest::newRow("travel agent") << u"Travel Agent"_s << u"Travel Agent"_s << u"TA"_s
                                  << 0xFF8E44ADu << u"travel-agent"_s;
    QTest::newRow("walk-in") << u"Walk-in"_s << u"Walk-in"_s << u"WI"_s << 0xFF17A2B8u
                             << u"walk-in"_s;
    // A consequence of matching inside the text: "walkthrough" contains "walk" and counts as a
    // walk-in.
    QTest::newRow("any text with walk")
        << u"walkthrough"_s << u"Walk-in"_s << u"WI"_s << 0xFF17A2B8u << u"walk-in"_s;
    QTest::newRow("phone before booking")
        << u"Phone booking"_s << u"Phone"_s << u"PH"_s << 0xFF6F42C1u << u"phone"_s;
    QTest::newRow("email has no logo")
        << u"Email"_s << u"Email"_s << u"EM"_s << 0xFF6F42C1u << QString();
    // The letters "ota" inside "Gotadi" are enough to select the general OTA entry.
    QTest::newRow("gotadi contains ota")
        << u"Gotadi"_s << u"OTA"_s << u"OTA"_s << 0xFF6C757Du << u"other"_s;
    QTest::newRow("other ota") << u"Other OTA"_s << u"OTA"_s << u"OTA"_s << 0xFF6C757Du
                               << u"other"_s;
    QTest::newRow("hls has no logo")
        << u"HLS"_s << u"HLS"_s << u"HLS"_s << 0xFF6C757Du << QString();
    QTest::newRow("empty") << QString() << QString() << QString() << 0u << QString();
    // Mytour and Vntrip have no table entry, although sourceColor() knows both names.
    QTest::newRow("mytour") << u"Mytour"_s << QString() << QString() << 0u << QString();
    QTest::newRow("vntrip") << u"Vntrip"_s << QString() << QString() << 0u << QString();
    QTest::newRow("blank") << u" "_s << QString() << QString() << 0u << QString();
}

void PmsUiTest::sourceMetaLookup()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, shortLabel);
    QFETCH(quint32, color);
    QFETCH(QString, slug);

    const SourceMeta *meta = sourceMeta(source);
    // An empty name marks the rows where the lookup must return null; the other columns are then
    // unused.
    if (name.isEmpty()) {
        QVERIFY(!meta);
        return;
    }
    // Has to precede the comparisons, which dereference the pointer.
    QVERIFY(meta);
    QCOMPARE(meta->displayName, name);
    QCOMPARE(meta->shortLabel, shortLabel);
    QCOMPARE(meta->color.rgba(), color);
    QCOMPARE(meta->logoSlug, slug);
    QCOMPARE(sourceColor(source).rgba(), color);
}

// The colour comes from the table if an entry matches, otherwise from a few exact names, otherwise
// it is grey.
void PmsUiTest::sourceColors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<quint32>("color");

    QTest::newRow("table entry") << u"agoda.com"_s << 0xFF5FC13Cu;
    QTest::newRow("vntrip") << u"Vntrip"_s << 0xFFE74C3Cu;
    QTest::newRow("mytour") << u"Mytour"_s << 0xFFF39C12u;
    // The exact names are compared with case, unlike the table keys, so "mytour" falls through to
    // grey.
    QTest::newRow("names are case-sensitive") << u"mytour"_s << grey;
    QTest::newRow("VNTRIP") << u"VNTRIP"_s << grey;
    // Reaches grey through the OTA entry and not through the fallback; the two colours are equal.
    QTest::newRow("gotadi") << u"Gotadi"_s << grey;
    QTest::newRow("unknown") << u"Đối tác"_s << grey;
    QTest::newRow("empty") << QString() << grey;
}

void PmsUiTest::sourceColors()
{
    QFETCH(QString, source);
    QFETCH(quint32, color);
    QCOMPARE(sourceColor(source).rgba(), color);
}

void PmsUiTest::tableKeysAndLogos()
{
    const auto &table = sourceTable();
    // Adding or removing a table row means changing this count, and the logo count below if the
    // row brings a new slug.
    QCOMPARE(table.size(), 35);
    QSet<QString> keys, slugs;
    // Bound by reference, because the pointer check below compares with the address of the table's
    // own row.
    for (const auto &[key, meta] : table) {
        // Lookups ignore the case of the source text, so keys are kept in lower case to be
        // comparable with it.
        QCOMPARE(key, key.toLower());
        QVERIFY2(!keys.contains(key), qPrintable(key));
        keys << key;
        // Every key finds its own row: no earlier key hides it.
        QCOMPARE(sourceMeta(key), &meta);
        // Entries such as Email and HLS have no logo. Aliases share one slug, as Ctrip and
        // Trip.com do, so the set ends up smaller than the table.
        if (!meta.logoSlug.isEmpty())
            slugs << meta.logoSlug;
    }
    QCOMPARE(slugs.size(), 28);
    for (const QString &slug : std::as_const(slugs)) {
        // Each slug needs a file in the Qt resources, for example :/ota/booking-com.svg. The
        // message names the missing slug.
        QVERIFY2(QFile::exists(u":/ota/%1.svg"_s.arg(slug)), qPrintable(slug));
    }
}

void PmsUiTest::sourceIcons_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("color"); // 0: no logo

    QTest::newRow("booking.com 32") << u"Booking.com"_s << 32 << 0xFF003580u;
    QTest::newRow("booking.com 16") << u"booking.com"_s << 16 << 0xFF003580u;
    QTest::newRow("walk-in 24") << u"Walk-in"_s << 24 << 0xFF17A2B8u;
    // The general OTA entry has a logo under the slug "other", unlike Email and HLS, which have an
    // entry but no logo.
    QTest::newRow("other ota uses the other logo") << u"Other OTA"_s << 32 << 0xFF6C757Du;
    QTest::newRow("email has none") << u"Email"_s << 32 << 0u;
    QTest::newRow("hls has none") << u"HLS"_s << 32 << 0u;
    QTest::newRow("no entry") << u"Mytour"_s << 32 << 0u;
    QTest::newRow("empty") << QString() << 32 << 0u;
    // Agoda is a known source, so it is the size of 0 alone that yields no icon.
    QTest::newRow("no size") << u"Agoda"_s << 0 << 0u;
}

void PmsUiTest::sourceIcons()
{
    QFETCH(QString, source);
    QFETCH(int, size);
    QFETCH(quint32, color);

    const auto icon = sourceIcon(source, size);
    // 0 can stand for no logo because the real colours are opaque and therefore not zero.
    if (!color) {
        QVERIFY(!icon);
        return;
    }
    QVERIFY(icon);
    // Measured in device-independent units: on a screen with pixel ratio 2, an icon of size 32
    // holds 64 by 64 pixels and still passes.
    QCOMPARE(icon->deviceIndependentSize(), QSizeF(size, size));
    // The positions are taken from the image's real size, so they move with the pixel ratio. A
    // 32-pixel image is read at (16, 3).
    const QImage image = icon->toImage();
    // The logo is the source's colour near its top edge, transparent in its corner.
    QCOMPARE(image.pixel(image.width() / 2, image.height() / 10), color);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void PmsUiTest::sourceBadge_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<quint32>("color");

    QTest::newRow("alias shows the text unchanged") << u"BookingCom"_s << 0xFF003580u;
    QTest::newRow("not the display name") << u"trip advisor"_s << 0xFF34E0A1u;
    QTest::newRow("named colour") << u"Mytour"_s << 0xFFF39C12u;
    // Markup in a source name has to appear literally on the badge.
    QTest::newRow("unknown") << u"<b>Khác</b>"_s << grey;
}

void PmsUiTest::sourceBadge()
{
    QFETCH(QString, source);
    QFETCH(quint32, color);

    SourceBadge badge(source);
    QVERIFY(badge.badge());
    // The badge shows the text as it came, not the display name of the matching entry:
    // "BookingCom" stays "BookingCom".
    QCOMPARE(badge.badge()->text(), source);
    // A QLabel left on automatic format would detect the <b> tags and render them as bold text.
    QCOMPARE(badge.badge()->textFormat(), Qt::PlainText);
    QCOMPARE(badge.badge()->badgeStyle().color.rgba(), color);
    QCOMPARE(badge.badge()->badgeStyle().textColor.rgba(), white);
    QVERIFY(!badge.badge()->badgeStyle().bordered);
    QCOMPARE(sourceBadgeStyle(source).color.rgba(), color);
}

void PmsUiTest::emptySourceIsADash()
{
    // The braces matter: with round brackets this line would declare a function and create no
    // widget.
    SourceBadge badge{QString()};
    QVERIFY(!badge.badge());
    // Looks through the children as well, so a badge that was created but not reported by badge()
    // would be found.
    QVERIFY(!badge.findChild<WebBadge *>());
    auto *dash = badge.findChild<QLabel *>();
    QVERIFY(dash);
    QCOMPARE(dash->text(), u"-"_s);
}

// Whatever numbers the server sends, the pager shows a sane range and offers only real pages.
void PmsUiTest::pagerClampsServerNumbers_data()
{
    // The extremes of qint64 would overflow in sums such as page times page size unless the
    // numbers are limited first.
    constexpr qint64 huge = std::numeric_limits<qint64>::max();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<qint64>("nextGoesTo"); // 0: no next page
    // With 25 per page, page 2 runs from (2 - 1) * 25 + 1 = 26 to 50, and 60 entries need three
    // pages.
    QTest::newRow("ordinary") << qint64(60) << qint64(2) << qint64(25) << u"Hiển thị 26–50 / 60"_s
                              << u"Trang 2 / 3"_s << qint64(3);
    // The total is capped at 10^12, which makes 10^12 / 25 = 40000000000 pages.
    QTest::newRow("huge total") << huge << qint64(1) << qint64(25)
                                << u"Hiển thị 1–25 / 1000000000000"_s << u"Trang 1 / 40000000000"_s
                                << qint64(2);
    // A page beyond the end becomes the last one. It holds the remaining ten entries, 51 to 60,
    // and offers no next page.
    QTest::newRow("huge page") << qint64(60) << huge << qint64(25) << u"Hiển thị 51–60 / 60"_s
                               << u"Trang 3 / 3"_s << qint64(0);
    // The page size is capped at 100000: 10^12 / 100000 gives 10000000 pages, and the last one
    // starts at 10^12 - 100000 + 1 = 999999900001.
    QTest::newRow("everything huge")
        << huge << huge << huge << u"Hiển thị 999999900001–1000000000000 / 1000000000000"_s
        << u"Trang 10000000 / 10000000"_s << qint64(0);
    // A negative total reads as 0. The range is then 0–0, but there is still one page to stand on.
    QTest::newRow("lowest numbers")
        << lowest << lowest << lowest << u"Hiển thị 0–0 / 0"_s << u"Trang 1 / 1"_s << qint64(0);
    // A page size below 1 reads as the paging default of 20.
    QTest::newRow("page size zero") << qint64(30) << qint64(1) << qint64(0)
                                    << u"Hiển thị 1–20 / 30"_s << u"Trang 1 / 2"_s << qint64(2);
}

void PmsUiTest::pagerClampsServerNumbers()
{
    QFETCH(qint64, total);
    QFETCH(qint64, page);
    QFETCH(qint64, perPage);
    QFETCH(QString, range);
    QFETCH(QString, pageText);
    QFETCH(qint64, nextGoesTo);
    // Declared before the pager, so it outlives the callback that refers to it. 0 remains if the
    // callback is not run.
    qint64 wanted = 0;
    // The pager is created without a parent, so the test owns it and deletes it at the end of the
    // row.
    std::unique_ptr<QWidget> pager(
        listPager(total, page, perPage, [&wanted](qint64 target) { wanted = target; }));
    // The parts are found by object name, so renaming one in the pager means renaming it here too.
    QCOMPARE(pager->findChild<QLabel *>(u"pagerRange"_s)->text(), range);
    QCOMPARE(pager->findChild<QLabel *>(u"pagerPage"_s)->text(), pageText);
    auto *next = pager->findChild<QAbstractButton *>(u"nextPageButton"_s);
    QCOMPARE(next->isEnabled(), nextGoesTo != 0);
    if (nextGoesTo != 0) {
        // click() emits the signal before it returns, so the target can be compared straight away
        // without running the event loop.
        next->click();
        QCOMPARE(wanted, nextGoesTo);
    }
}

// Creating widgets and pixmaps requires an application object, which this main() sets up before
// the first test runs.
QTEST_MAIN(PmsUiTest)
#include "pms_ui_test.moc"
