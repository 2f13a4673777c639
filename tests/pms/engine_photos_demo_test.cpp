/*
 * Checks that the photos tab and the room type content page work with the demo's data, not just
 * with small handmade answers. The desk's server passes requests without a scripted answer to a
 * FixtureStore, so reads, saves and pictures all come from the fixtures folder. PALORA_API_BASE
 * must point at the test server before a page is opened, because picture addresses are completed
 * from it.
 */
#include "engine_photos_fixture.h"

#include "core/base/i18n.h"
#include "core/kit/web_table.h"
#include "modules/pms/roomtypes/room_type_content_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"

// The photos tab and the room type content page over the demo's own data files and pictures.
class EnginePhotosDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase stops the whole class, so a missing folder is reported once
        // and not as a row of timeouts.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
        AppI18n::instance().setTable(u"vi"_s, {});
    }
    void cleanup()
    {
        hideSnack();
        // The variable belongs to the process and names a server that is gone after the test.
        // Clearing it here also covers a test that failed halfway.
        qunsetenv("PALORA_API_BASE");
    }

    void photosTab()
    {
        PhotosDesk desk;
        // The demo's pictures are addressed relative to the server.
        qputenv("PALORA_API_BASE", desk.server.baseUrl().toUtf8());
        const FixtureStore store(FixtureStore::demoFixturesDir());
        desk.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
        // open() would script the small handmade gallery, which would hide the demo's own answer.
        desk.openScripted();
        QCOMPARE(desk.tab->findChildren<QWidget *>(QRegularExpression(u"^photoCard_"_s)).size(),
                 24);
        // Pictures are fetched separately after the cards exist, so their state is waited for.
        QTRY_COMPARE(desk.card(101)->findChild<RemoteImage *>()->state(),
                     RemoteImage::State::Shown);
        QTRY_COMPARE(desk.card(124)->findChild<RemoteImage *>()->state(),
                     RemoteImage::State::Shown);
        QTRY_COMPARE(desk.find(u"brandTile_logo"_s)->findChild<RemoteImage *>()->state(),
                     RemoteImage::State::Shown);
        QVERIFY(desk.find(u"brandRemove_cover"_s));
        QVERIFY(!desk.find(u"brandRemove_favicon"_s));
        QCOMPARE(desk.find<WebTable>(u"roomsTable"_s)->cellText(1, 0), u"Deluxe"_s);
        // The photo dialog opens and saves against the demo.
        QTest::mouseClick(desk.card(101), Qt::LeftButton, {}, QPoint(80, 140));
        QTRY_VERIFY(photoDialog(u"photoEditDialog"_s));
        QVERIFY(photoDialog(u"photoEditDialog"_s)
                    ->findChild<ChoiceChip *>(u"tagChip_ho-boi"_s)
                    ->chosen());
        // The dialog is saved unchanged: the point is that the demo accepts the write.
        pressIn(u"photoEditDialog"_s, u"photoSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu ảnh."_s);
        // The tab loads again after the save; its buttons wait for that.
        QTRY_VERIFY(desk.tab->findChild<QAbstractButton *>(u"chooseRoomPhotos_2"_s) &&
                    desk.tab->findChild<QAbstractButton *>(u"chooseRoomPhotos_2"_s)->isEnabled());
        desk.click(u"chooseRoomPhotos_2"_s);
        QTRY_VERIFY(photoDialog(u"roomPhotosDialog"_s));
        pressIn(u"roomPhotosDialog"_s, u"roomPhotosSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu ảnh của loại phòng."_s);
    }

    void roomTypeContent()
    {
        // Only the server and repository of this desk are used; its own tab is never opened.
        PhotosDesk desk;
        qputenv("PALORA_API_BASE", desk.server.baseUrl().toUtf8());
        const FixtureStore store(FixtureStore::demoFixturesDir());
        desk.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
        // Declared after the desk, so the page is destroyed before the repository it reads from.
        RoomTypeContentPage page(desk.repo, demoContext(), 2, u"Deluxe"_s, {});
        page.resize(1200, 900);
        page.show();
        // The first image marks the end of the load; the checks on amenities below do not wait by
        // themselves.
        QTRY_VERIFY(page.findChild<QWidget *>(u"contentImage_501"_s));
        QTRY_COMPARE(
            page.findChild<QWidget *>(u"contentImage_503"_s)->findChild<RemoteImage *>()->state(),
            RemoteImage::State::Shown);
        QVERIFY(page.findChild<QWidget *>(u"amenityGroup_bathroom"_s));
        QVERIFY(page.findChild<QCheckBox *>(u"amenity_minibar"_s)->isChecked());
        pressButton(page.findChild<QAbstractButton *>(u"contentSaveAmenities"_s), u"save"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu tiện nghi."_s);
    }
};

QTEST_MAIN(EnginePhotosDemoTest)
#include "engine_photos_demo_test.moc"
