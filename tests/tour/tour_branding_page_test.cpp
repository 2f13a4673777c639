/*
 * Checks the tour settings page, which shows a stored logo and favicon, lets the user pick new
 * ones and sends or removes them. File choice goes through a queue instead of a system dialog, so
 * a test decides which bytes the page receives. The stored names come with the settings, and the
 * pictures are then fetched from their own addresses. After a save or a removal the page loads the
 * settings again, so the tests script the later state as a second answer.
 */
#include "tour_media_fixture.h"

#include "core/kit/elided_label.h"
#include "modules/tour/branding/settings_page.h"
#include "support/json_text.h"

#include <QBuffer>
#include <QImage>

using namespace Qt::StringLiterals;
using namespace tourpages;

namespace {

const QString kSettings = u"/api/v1/tour/settings"_s;
const QStringList kManage{u"tour.settings.manage"_s};

// Makes a real, decodable picture of one colour. The fill is needed because a new QImage starts
// with undefined pixels.
QByteArray pngBytes(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Hands out the queued files one pick at a time; none once they run out (a cancel).
struct FakePick {
    QList<std::optional<PickedFile>> queue;
    QList<QStringList> asked;
};

// The parameters are taken by value so that the coroutine owns them; references could dangle once
// the caller has moved on.
QCoro::Task<std::optional<PickedFile>> fakePickOne(std::shared_ptr<FakePick> pick,
                                                   QStringList extensions)
{
    // The request is noted before the queue is looked at, so a cancelled pick is recorded too.
    pick->asked.append(extensions);
    if (pick->queue.isEmpty())
        co_return std::nullopt;
    co_return pick->queue.takeFirst();
}

struct BrandingWindow : PageWindow {
    void open(QStringList rights = kManage)
    {
        // The picker captures the shared state and not the fixture, so the page can hold the
        // function without depending on the fixture's address.
        auto state = pick;
        page = put(new TourSettingsPage(
            ModuleContext({}, std::move(rights)), u"admin/tour/settings"_s, repo,
            [state](QStringList ext) { return fakePickOne(state, std::move(ext)); }));
    }
    QList<RecordedRequest> images(const QString &name) const
    {
        return to("GET", u"/uploads/tour/branding/"_s + name);
    }

    std::shared_ptr<FakePick> pick = std::make_shared<FakePick>();
    // A QPointer turns null when the page is deleted, since the page is not owned here.
    QPointer<TourSettingsPage> page;
};

} // namespace

class TourBrandingPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mimeByExtension_data();
    void mimeByExtension();
    void storedImagesWithoutToken();
    void onlyPickedImagesAreSent();
    void failedSaveKeepsPicks();
    void removeReloads();
    void withoutRightOnlyImages();
};

void TourBrandingPageTest::mimeByExtension_data()
{
    // Only the part after the last dot counts, in any case: a.b.jpg is read as jpg. A name without
    // a dot is taken whole, so png gives image/png, while a name ending in a dot has an empty
    // extension and falls back to the general type.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mime");
    QTest::newRow("png") << u"logo.png"_s << u"image/png"_s;
    QTest::newRow("capitals") << u"LOGO.PNG"_s << u"image/png"_s;
    QTest::newRow("jpg") << u"a.b.jpg"_s << u"image/jpeg"_s;
    QTest::newRow("jpeg") << u"anh.JpEg"_s << u"image/jpeg"_s;
    QTest::newRow("webp") << u"x.webp"_s << u"image/webp"_s;
    QTest::newRow("svg") << u"x.SVG"_s << u"image/svg+xml"_s;
    QTest::newRow("ico") << u"favicon.ico"_s << u"image/x-icon"_s;
    QTest::newRow("no dot") << u"png"_s << u"image/png"_s;
    QTest::newRow("other") << u"x.gif"_s << u"application/octet-stream"_s;
    QTest::newRow("ends in dot") << u"x."_s << u"application/octet-stream"_s;
}

void TourBrandingPageTest::mimeByExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, mime);
    QCOMPARE(TourSettingsPage::_mime(name), mime);
}

void TourBrandingPageTest::storedImagesWithoutToken()
{
    BrandingWindow f;
    f.server.on("GET", kSettings,
                Reply::ok(json::object{{"logo", "logo 1.png"}, {"favicon", "fav.ico"}}));
    // The path is scripted with a plain space; the address sent for it must carry %20, which
    // rawTarget shows below.
    f.server.on("GET", u"/uploads/tour/branding/logo 1.png"_s,
                Reply::raw(pngBytes({240, 80}, Qt::red), "image/png"));
    // A stored image that fails to load shows the broken mark but can still be removed.
    f.server.on("GET", u"/uploads/tour/branding/fav.ico"_s, Reply::fail(u"Không thấy"_s, 404));
    f.open();
    QTRY_VERIFY(f.shown(u"logoStored"_s));
    QTRY_VERIFY(f.shown(u"faviconStoredBroken"_s));
    const RecordedRequest image = f.images(u"logo 1.png"_s).value(0);
    // Images are fetched without the token, while the settings request of the same page carries
    // it.
    QVERIFY(!image.hasHeader("authorization"));
    QCOMPARE(image.rawTarget, QByteArray("/uploads/tour/branding/logo%201.png"));
    QVERIFY(f.to("GET", kSettings).first().hasHeader("authorization"));
    // Fitted inside 60 of height, the frame around it, once the picture is decoded (off the
    // interface thread, so it may come after the box is shown).
    const auto logoWidth = [&f] {
        QWidget *logo = f.shown(u"logoStored"_s);
        return logo ? logo->width() : 0;
    };
    // The picture of 240 by 80 is scaled to a height of 60, which gives 240 * 60 / 80 = 180 of
    // width. The frame adds 12 each way.
    QTRY_COMPARE(logoWidth(), 180 + 12);
    QCOMPARE(f.shown(u"logoStored"_s)->height(), 60 + 12);
    QVERIFY(f.shown(u"logoRemove"_s));
    QVERIFY(f.shown(u"faviconRemove"_s));
    // Stored images alone are nothing to send, so saving stays closed until a file is picked.
    QVERIFY(!f.shown<QAbstractButton>(u"brandingSave"_s)->isEnabled());
}

void TourBrandingPageTest::onlyPickedImagesAreSent()
{
    BrandingWindow f;
    // The first answer has the settings at the top level and the second under `data`, so both
    // shapes are read in one run.
    f.server.on("GET", kSettings, Reply::ok(json::object{{"logo", "logo.png"}}));
    f.server.on("GET", kSettings,
                Reply::ok(json::object{
                    {"data", json::object{{"logo", "logo.png"}, {"favicon", "ICON.PNG"}}}}));
    f.server.on("GET", u"/uploads/tour/branding/logo.png"_s,
                Reply::raw(pngBytes({100, 50}, Qt::blue), "image/png"));
    f.server.on("GET", u"/uploads/tour/branding/ICON.PNG"_s,
                Reply::raw(pngBytes({32, 32}, Qt::green), "image/png"));
    f.server.on("POST", kSettings, Reply::ok(json::object{}));
    // The picked icon is 64 by 64 and the stored one 32 by 32, so their bytes differ.
    const QByteArray icon = pngBytes({64, 64}, Qt::green);
    f.pick->queue.append(PickedFile{u"ICON.PNG"_s, icon});
    f.open();
    QTRY_VERIFY(f.shown(u"logoStored"_s));
    f.tap(u"faviconPick"_s);
    QTRY_VERIFY(f.shown(u"faviconPreview"_s));
    QCOMPARE(f.pick->asked.value(0),
             (QStringList{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"ico"_s, u"svg"_s}));
    QCOMPARE(f.shown<ElidedLabel>(u"faviconPickedName"_s)->text(), u"ICON.PNG"_s);
    // A pick for the favicon must not touch the logo.
    QVERIFY(!f.shown(u"logoPreview"_s));
    f.tap(u"brandingSave"_s);
    QTRY_COMPARE(f.to("GET", kSettings).size(), 2);
    const RecordedRequest save = f.to("POST", kSettings).value(0);
    // The text is compared whole, so a key for the logo would fail it. The type comes from the
    // extension, although the name is in capitals.
    QCOMPARE(save.bodyText(),
             u"{\"favicon_base64\":\""_s + QString::fromLatin1(icon.toBase64()) +
                 u"\",\"favicon_name\":\"ICON.PNG\",\"favicon_mime\":\"image/png\"}"_s);
    // The picks go; the stored images come again from their addresses.
    QTRY_VERIFY(!f.shown(u"faviconPreview"_s));
    QTRY_VERIFY(f.shown(u"faviconStored"_s));
    // The logo was not changed, yet it is fetched a second time because the whole page reloads
    // after a save.
    QTRY_COMPARE(f.images(u"logo.png"_s).size(), 2);
    QVERIFY(!f.shown<QAbstractButton>(u"brandingSave"_s)->isEnabled());
}

void TourBrandingPageTest::failedSaveKeepsPicks()
{
    BrandingWindow f;
    f.server.on("GET", kSettings, Reply::ok(json::object{}));
    // Holding the answer keeps the save under way long enough to see the page in that state.
    f.server.on("POST", kSettings, Reply::fail(u"Ảnh quá lớn"_s).held());
    // The page does not refuse such bytes; the type that is sent follows from the name alone.
    f.pick->queue.append(PickedFile{u"logo.jpg"_s, QByteArray("not really a picture")});
    f.open();
    QTRY_VERIFY(f.shown(u"logoPick"_s));
    QVERIFY(!f.shown(u"logoStored"_s));
    QVERIFY(!f.shown(u"logoRemove"_s));
    f.tap(u"logoPick"_s);
    // Bytes that are no picture preview as the broken mark.
    QTRY_VERIFY(f.shown(u"logoPreview"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"brandingSave"_s));
    // The button is looked up on every try and tested for null first, so the wait goes on if it is
    // absent for a moment.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"brandingSave"_s) &&
                f.shown<QAbstractButton>(u"brandingSave"_s)->isEnabled());
    f.tap(u"brandingSave"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.page->saving());
    // While the save runs the button is disabled, so the same picks cannot be sent twice.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"brandingSave"_s) &&
                !f.shown<QAbstractButton>(u"brandingSave"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Ảnh quá lớn"_s});
    QTRY_VERIFY(!f.page->saving());
    QVERIFY(f.shown(u"logoPreview"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"brandingSave"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"brandingSave"_s) &&
                f.shown<QAbstractButton>(u"brandingSave"_s)->isEnabled());
    // A failed save does not load the settings again. The picks stay, and the enabled button lets
    // the user send them once more.
    QCOMPARE(f.to("GET", kSettings).size(), 1);
    const std::optional<json::value> body = f.to("POST", kSettings).value(0).json;
    QVERIFY(body);
    // The value is compared as JSON text, which is why the quotes belong to it.
    QCOMPARE(testjson::text(member(*body, "logo_mime")), u"\"image/jpeg\""_s);
    QVERIFY(!body->as_object().contains("favicon_base64"));
}

void TourBrandingPageTest::removeReloads()
{
    BrandingWindow f;
    // An empty name means that no favicon is stored, so it gets no button for removal.
    f.server.on("GET", kSettings, Reply::ok(json::object{{"logo", "logo.png"}, {"favicon", ""}}));
    f.server.on("GET", kSettings, Reply::ok(json::object{}));
    f.server.on("GET", u"/uploads/tour/branding/logo.png"_s,
                Reply::raw(pngBytes({100, 50}, Qt::blue), "image/png"));
    f.server.on("POST", kSettings + u"/remove-logo"_s, Reply::ok(json::object{}));
    f.open();
    QTRY_VERIFY(f.shown(u"logoRemove"_s));
    QVERIFY(!f.shown(u"faviconRemove"_s));
    f.tap(u"logoRemove"_s);
    // The removal is followed by a reload, and the second, empty answer takes the logo off the
    // page.
    QTRY_COMPARE(f.to("GET", kSettings).size(), 2);
    QTRY_VERIFY(f.shown(u"logoPick"_s) && !f.shown(u"logoStored"_s));
    const QList<RecordedRequest> removals = f.to("POST", kSettings + u"/remove-logo"_s);
    QCOMPARE(removals.size(), 1);
    QCOMPARE(removals.first().bodyText(), u"{}"_s);
}

void TourBrandingPageTest::withoutRightOnlyImages()
{
    BrandingWindow f;
    f.server.on("GET", kSettings, Reply::ok(json::object{{"logo", "logo.png"}}));
    f.server.on("GET", u"/uploads/tour/branding/logo.png"_s,
                Reply::raw(pngBytes({100, 50}, Qt::blue), "image/png"));
    f.open({});
    // Once the image is shown the settings have been read, so buttons that depend on them would
    // have appeared by now.
    QTRY_VERIFY(f.shown(u"logoStored"_s));
    // All buttons of the window are tried, so one added later without a check of the right fails
    // here, and the message gives its object name.
    for (QAbstractButton *b : f.window.findChildren<QAbstractButton *>())
        QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
}

QTEST_MAIN(TourBrandingPageTest)
#include "tour_branding_page_test.moc"
