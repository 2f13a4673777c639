/*
 * Exercises the parts of the photos tab where order or a single choice matters: arranging the
 * gallery, picking a room type's photos and setting branding images. Each test opens a PhotosDesk,
 * whose gallery comes in the order 7, 3, 9, 4, and acts through real mouse and key events. Order
 * is first changed on the screen alone; a save then sends the full id list, and the tests compare
 * that list, the notice and the state after a refusal. Lists are rebuilt on the way, so a pointer
 * to one has to be looked up again after such a step.
 */
#include "engine_photos_fixture.h"

#include "core/base/i18n.h"
#include "core/frames/action_runner.h"
#include "core/kit/web_table.h"

#include <QScrollArea>

namespace {

// Drags the row at `from` of `list` and lets it go over the row at `to`.
void dragRow(PhotoDragList *list, int from, int to)
{
    // QVERIFY returns from this helper only, so after a bad index the test goes on to its own
    // comparison and fails there.
    QWidget *source = list->row(from);
    QWidget *target = list->row(to);
    QVERIFY(source && target);
    // Rows that are not shown yet have no settled geometry, and the points worked out below would
    // be wrong.
    QTRY_VERIFY(source->isVisible() && target->isVisible());
    const QPoint start = source->rect().center();
    // All events go to the pressed row, so the end point must be in its coordinates. With rows 40
    // high and no gaps, dragging 0 to 3 gives 140 in the list and 140 in the source; dragging 3 to
    // 1 gives 60 in the list and -60 in the source.
    const QPoint end = source->mapFrom(list, target->mapTo(list, target->rect().center()));
    QTest::mousePress(source, Qt::LeftButton, {}, start);
    QTest::mouseMove(source, end);
    QTest::mouseRelease(source, Qt::LeftButton, {}, end);
}

// Joins each row's photo id with its position label, so "7#1" means photo 7 shown as first. The
// walk ends at the first null row. A row without a label is left out, which makes the list too
// short and the comparison fail.
QStringList positions(PhotoDragList *list)
{
    QStringList out;
    for (int i = 0; list->row(i); ++i)
        if (auto *p = list->row(i)->findChild<QLabel *>(u"orderPosition"_s))
            out << QString::number(list->row(i)->property("photoId").toLongLong()) + p->text();
    return out;
}

template<typename T = QWidget>
T *inDialog(const QString &dialog, const QString &name)
{
    // Null when the dialog is not open, so callers that dereference the result must have waited
    // for the dialog.
    EngineDialog *d = photoDialog(dialog);
    if (!d)
        return nullptr;
    const QList<T *> all = d->findChildren<T *>(name);
    // After a rebuild the replaced widget can remain a child until it is deleted. The newer one
    // was added later, so the last match is the current one.
    return all.isEmpty() ? nullptr : all.last();
}

} // namespace

class EnginePhotosArrangeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { AppI18n::instance().setTable(u"vi"_s, {}); }
    void cleanup() { hideSnack(); }

    void orderingDragsSavesAndCancels()
    {
        PhotosDesk desk;
        desk.open();
        // A photo is selected first so the check below can show that arranging clears the
        // selection.
        desk.select(3);
        desk.click(u"arrangeButton"_s);
        QVERIFY(desk.tab->sorting());
        QVERIFY(desk.tab->selected().isEmpty());
        QCOMPARE(desk.tab->order(), (QList<qint64>{7, 3, 9, 4}));
        QVERIFY(desk.find(u"saveOrderButton"_s) && desk.find(u"cancelOrderButton"_s));
        // Either outcome will do: the upload button may be gone or merely hidden while arranging.
        QVERIFY(!desk.find<WebButton>(u"uploadPhotosButton"_s) ||
                desk.find<WebButton>(u"uploadPhotosButton"_s)->isHidden());
        auto *list = desk.find<PhotoDragList>(u"orderList"_s);
        QVERIFY(list);
        QCOMPARE(positions(list), (QStringList{u"7#1"_s, u"3#2"_s, u"9#3"_s, u"4#4"_s}));

        // The first row let go over the last lands last; over its own place nothing moves.
        dragRow(list, 0, 3);
        // Photo 7 is taken out, leaving 3, 9, 4, and put back at index 3, after the others have
        // moved up.
        QCOMPARE(desk.tab->order(), (QList<qint64>{3, 9, 4, 7}));
        // The labels are waited for, as the rows may be redrawn only after the order has changed.
        QTRY_COMPARE(positions(list), (QStringList{u"3#1"_s, u"9#2"_s, u"4#3"_s, u"7#4"_s}));
        dragRow(list, 1, 1);
        QCOMPARE(desk.tab->order(), (QList<qint64>{3, 9, 4, 7}));
        dragRow(list, 3, 1);
        // Moving up: 7 leaves index 3 and goes in at index 1, so 9 and 4 each move down by one.
        QCOMPARE(desk.tab->order(), (QList<qint64>{3, 7, 9, 4}));
        // The keyboard moves the focused row too.
        QTest::keyClick(list->row(1), Qt::Key_Down, Qt::AltModifier);
        // Alt+Down swaps photo 7 at index 1 with 9 below it.
        QCOMPARE(desk.tab->order(), (QList<qint64>{3, 9, 7, 4}));

        // Cancel returns to the server's order and sends nothing.
        desk.click(u"cancelOrderButton"_s);
        QVERIFY(!desk.tab->sorting());
        QTRY_VERIFY(desk.card(7));
        QVERIFY(desk.writes().isEmpty());
        desk.click(u"arrangeButton"_s);
        // Arranging starts again from the gallery's order, not from the abandoned 3, 9, 7, 4.
        QCOMPARE(desk.tab->order(), (QList<qint64>{7, 3, 9, 4}));

        // A refused save keeps the mode and the order; saving sends every id.
        list = desk.find<PhotoDragList>(u"orderList"_s);
        // Photo 9 goes from index 2 to the front, giving 9, 7, 3, 4. Both saves below must send
        // that order.
        dragRow(list, 2, 0);
        const QString path = kPhotosPath + u"/order"_s;
        // The first save is refused, and held so the busy state can be seen; the second is
        // accepted.
        desk.server.on("PUT", path, Reply::fail(u"Không lưu được"_s).held());
        desk.server.on("PUT", path, Reply::ok());
        desk.click(u"saveOrderButton"_s);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        QCOMPARE(desk.tab->busy().value_or(QString()), u"reorder"_s);
        QCOMPARE(desk.find<WebButton>(u"saveOrderButton"_s)->text(), u"…"_s);
        // Cancel is blocked while the save is out, so the mode cannot be left before its outcome
        // is known.
        QVERIFY(!desk.find<WebButton>(u"cancelOrderButton"_s)->isEnabled());
        desk.server.release();
        QTRY_COMPARE(noticeText(), u"Không lưu được"_s);
        // The notice may come before the busy state ends, and a click on a disabled save button
        // would do nothing.
        QTRY_VERIFY(!desk.tab->busy());
        QVERIFY(desk.tab->sorting());
        QCOMPARE(desk.tab->order(), (QList<qint64>{9, 7, 3, 4}));
        desk.click(u"saveOrderButton"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu thứ tự ảnh."_s);
        QTRY_VERIFY(!desk.tab->sorting());
        // The last request is the accepted one; the refused one is recorded before it.
        QCOMPARE(
            *desk.server.requestsTo("PUT", path).last().json,
            json::value(json::object{{"hotel_id", 5}, {"photo_ids", json::array{9, 7, 3, 4}}}));
    }

    void lostOrderSaveShowsTheServersOrder()
    {
        // A gateway's page in place of the answer: the order may have been saved. The arranging
        // ends on the gallery read again, in the order the server holds, which may be arranged
        // again from there.
        PhotosDesk desk;
        desk.open();
        desk.click(u"arrangeButton"_s);
        dragRow(desk.find<PhotoDragList>(u"orderList"_s), 2, 0);
        const QString path = kPhotosPath + u"/order"_s;
        // Unlike Reply::fail this is HTML, with no message from the server that the change was
        // refused. The tab therefore cannot treat it as a plain refusal and keep the arranged
        // order.
        desk.server.on("PUT", path, Reply::raw("<html>504</html>", "text/html", 504));
        desk.click(u"saveOrderButton"_s);
        QTRY_VERIFY(noticeText().contains(u"Thay đổi có thể đã được lưu."_s));
        // The notice can appear while the gallery is still being read again; the runner is free
        // only once that has ended.
        QTRY_VERIFY(!desk.tab->findChild<ActionRunner *>()->busy());
        QVERIFY(!desk.tab->sorting());
        // One read from opening and one after the lost answer. The PUT count below shows that the
        // save itself is not repeated.
        QCOMPARE(desk.server.requestsTo("GET", kPhotosPath).size(), 2);
        QCOMPARE(desk.server.requestsTo("PUT", path).size(), 1);
        desk.click(u"arrangeButton"_s);
        // The dragged order 9, 7, 3, 4 is dropped in favour of what the server returned.
        QCOMPARE(desk.tab->order(), (QList<qint64>{7, 3, 9, 4}));
    }

    void roomTypePhotosKeepPlacesAndReopenWhenRefused()
    {
        PhotosDesk desk;
        desk.open();
        auto *table = desk.find<WebTable>(u"roomsTable"_s);
        QCOMPARE(table->cellText(0, 0), u"Deluxe"_s);
        // Photo 7 names room types 1 and 99, and photo 3 names "2" as a string. Each room type
        // still counts one photo: the string matches the number, and the unknown 99 adds nothing.
        QCOMPARE(table->cellText(0, 1), u"1"_s);
        QCOMPARE(table->cellText(1, 1), u"1"_s);
        const QString path = kEnginePath + u"/room-types/1/photos"_s;
        // The dialog reads the room type's own ordered list. The first photo in it is the main
        // one, which is why the mark belongs to a place and not to a photo.
        desk.server.on(
            "GET", path,
            Reply::ok(json::object{{"photos", json::array{desk.photo(7, u"Hồ bơi"_s, u"a.png"_s),
                                                          desk.photo(3, u""_s, u"b.png"_s)}}}));
        desk.click(u"chooseRoomPhotos_1"_s);
        QTRY_VERIFY(photoDialog(u"roomPhotosDialog"_s));
        QCOMPARE(photoDialog(u"roomPhotosDialog"_s)->windowTitle(), u"Ảnh của Deluxe"_s);
        auto *list = inDialog<PhotoDragList>(u"roomPhotosDialog"_s, u"roomPhotosList"_s);
        QCOMPARE(list->ids(), (QList<qint64>{7, 3}));
        QVERIFY(list->row(0)->findChild<QLabel *>(u"mainPhotoMark"_s));
        QVERIFY(!list->row(1)->findChild<QLabel *>(u"mainPhotoMark"_s));

        // Removing the first row moves the main photo mark.
        QTest::mouseClick(list->row(0)->findChild<QPushButton *>(u"removeRoomPhoto"_s),
                          Qt::LeftButton);
        // Removal rebuilds the list, so it is looked up afresh on each try and the old pointer is
        // dropped afterwards.
        QTRY_VERIFY(inDialog<PhotoDragList>(u"roomPhotosDialog"_s, u"roomPhotosList"_s) &&
                    inDialog<PhotoDragList>(u"roomPhotosDialog"_s, u"roomPhotosList"_s)->ids() ==
                        QList<qint64>{3});
        list = inDialog<PhotoDragList>(u"roomPhotosDialog"_s, u"roomPhotosList"_s);
        QVERIFY(list->row(0)->findChild<QLabel *>(u"mainPhotoMark"_s));

        // From the gallery: the remaining photo keeps its place, new ones follow in tick order.
        pressIn(u"roomPhotosDialog"_s, u"roomAddFromGallery"_s);
        QTRY_VERIFY(photoDialog(u"photoChooser"_s));
        QCOMPARE(photoDialog(u"photoChooser"_s)->windowTitle(), u"Chọn ảnh cho Deluxe"_s);
        // The ticks go 4 then 9, while the gallery has 9 before 4. The result 3, 4, 9 can only
        // come from the tick order.
        pressIn(u"photoChooser"_s, u"chooserTile_4"_s);
        pressIn(u"photoChooser"_s, u"chooserTile_9"_s);
        pressIn(u"photoChooser"_s, u"chooserSave"_s);
        QTRY_VERIFY(!photoDialog(u"photoChooser"_s));
        QTRY_COMPARE(inDialog<PhotoDragList>(u"roomPhotosDialog"_s, u"roomPhotosList"_s)->ids(),
                     (QList<qint64>{3, 4, 9}));
        // Unticking a photo the room type had takes it out.
        pressIn(u"roomPhotosDialog"_s, u"roomAddFromGallery"_s);
        // Photo 3 opens already ticked because the room type has it, so this press takes the tick
        // away.
        pressIn(u"photoChooser"_s, u"chooserTile_3"_s);
        pressIn(u"photoChooser"_s, u"chooserSave"_s);
        QTRY_COMPARE(inDialog<PhotoDragList>(u"roomPhotosDialog"_s, u"roomPhotosList"_s)->ids(),
                     (QList<qint64>{4, 9}));

        // The first save is refused and the second accepted.
        desk.server.on("PUT", path, Reply::fail(u"Loại phòng bị khoá"_s));
        desk.server.on("PUT", path, Reply::ok());
        pressIn(u"roomPhotosDialog"_s, u"roomPhotosSave"_s);
        QTRY_COMPARE(noticeText(), u"Loại phòng bị khoá"_s);
        QTRY_VERIFY(photoDialog(u"roomPhotosDialog"_s));
        // The dialog comes back with the choice 4, 9 and not with the server's 7, 3, so nothing
        // has to be picked again.
        QTRY_COMPARE(inDialog<PhotoDragList>(u"roomPhotosDialog"_s, u"roomPhotosList"_s)->ids(),
                     (QList<qint64>{4, 9}));
        pressIn(u"roomPhotosDialog"_s, u"roomPhotosSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu ảnh của loại phòng."_s);
        QCOMPARE(*desk.server.requestsTo("PUT", path).last().json,
                 json::value(json::object{{"hotel_id", 5}, {"photo_ids", json::array{4, 9}}}));
        // Opening again after the refusal uses the list kept in memory; a second read would have
        // lost the choice.
        QCOMPARE(desk.server.requestsTo("GET", path).size(), 1);
    }

    void roomTypeWithoutPhotosSavesAnEmptyList()
    {
        PhotosDesk desk;
        desk.open();
        const QString path = kEnginePath + u"/room-types/2/photos"_s;
        // The first click meets a failed read and must open no dialog. An empty dialog there could
        // be saved and wipe the room type's photos. The second click gets an object without
        // "photos", which counts as an empty list.
        desk.server.on("GET", path, Reply::fail(u"Không tải được"_s));
        desk.server.on("GET", path, Reply::ok(json::object{}));
        desk.click(u"chooseRoomPhotos_2"_s);
        QTRY_COMPARE(noticeText(), u"Không tải được"_s);
        QVERIFY(!photoDialog(u"roomPhotosDialog"_s));
        desk.click(u"chooseRoomPhotos_2"_s);
        QTRY_VERIFY(inDialog(u"roomPhotosDialog"_s, u"roomPhotosEmpty"_s));
        desk.server.on("PUT", path, Reply::ok());
        pressIn(u"roomPhotosDialog"_s, u"roomPhotosSave"_s);
        QTRY_COMPARE(desk.server.requestsTo("PUT", path).size(), 1);
        // Clearing is sent as an explicit empty array; at() throws if the key is left out.
        QCOMPARE(desk.server.requestsTo("PUT", path).first().json->at("photo_ids"),
                 json::value(json::array{}));
    }

    void brandingTiles()
    {
        PhotosDesk desk;
        desk.open();
        // A set logo offers removal; an empty cover path and a missing favicon do not.
        QVERIFY(desk.find(u"brandRemove_logo"_s));
        QVERIFY(!desk.find(u"brandRemove_cover"_s));
        QVERIFY(!desk.find(u"brandRemove_favicon"_s));
        // The branding answer has no favicon entry at all, and the tile must show its empty state
        // and not a failed picture.
        QCOMPARE(desk.find(u"brandTile_favicon"_s)->findChild<RemoteImage *>()->state(),
                 RemoteImage::State::Empty);

        // Upload: one file of any type, under the type's busy key.
        desk.pickFiles({{}, {{u"cover.webp"_s, "WEBP"}}});
        // The first pick returns no file, as when the file dialog is cancelled, so nothing is
        // sent. The second click gets cover.webp.
        desk.click(u"brandUpload_cover"_s);
        QTRY_COMPARE(desk.pickOptions.size(), 1);
        QVERIFY(!desk.pickOptions.first().multiple);
        QVERIFY(desk.writes().isEmpty());
        const QString upload = kEnginePath + u"/branding"_s;
        desk.server.on("POST", upload, Reply::ok().held());
        desk.click(u"brandUpload_cover"_s);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        // The busy key names the type, so only the cover's button shows the "…" while every other
        // branding button checked here keeps its text or is just disabled.
        QCOMPARE(desk.tab->busy().value_or(QString()), u"brand:cover"_s);
        QCOMPARE(desk.find<WebButton>(u"brandUpload_cover"_s)->text(), u"…"_s);
        QCOMPARE(desk.find<WebButton>(u"brandUpload_logo"_s)->text(), u"Tải lên"_s);
        QVERIFY(!desk.find<WebButton>(u"brandGallery_favicon"_s)->isEnabled());
        desk.server.release();
        QTRY_COMPARE(noticeText(), u"Đã cập nhật."_s);
        const RecordedRequest sent = desk.server.requestsTo("POST", upload).first();
        // Parts are checked by place: the type is second and the file third.
        QCOMPARE(sent.parts.size(), 3);
        QCOMPARE(sent.parts.at(1).name, u"type"_s);
        QCOMPARE(sent.parts.at(1).data, QByteArray("cover"));
        QCOMPARE(sent.parts.at(2).fileName, u"cover.webp"_s);

        // From the gallery: one click closes the single chooser, which has no save button.
        const QString gallery = kEnginePath + u"/branding/from-gallery"_s;
        desk.server.on("POST", gallery, Reply::ok());
        // The notice can show before the tab is free again, and the gallery button is disabled
        // until then.
        QTRY_VERIFY(!desk.tab->busy());
        desk.click(u"brandGallery_logo"_s);
        QTRY_VERIFY(photoDialog(u"photoChooser"_s));
        QCOMPARE(photoDialog(u"photoChooser"_s)->windowTitle(), u"Chọn ảnh cho Logo"_s);
        QVERIFY(!inDialog(u"photoChooser"_s, u"chooserSave"_s));
        pressIn(u"photoChooser"_s, u"chooserCancel"_s);
        QTRY_VERIFY(!photoDialog(u"photoChooser"_s));
        // Cancelling the chooser must send nothing, so the one request counted below comes from
        // the tile.
        QCOMPARE(desk.server.requestsTo("POST", gallery).size(), 0);
        desk.click(u"brandGallery_logo"_s);
        pressIn(u"photoChooser"_s, u"chooserTile_9"_s);
        QTRY_COMPARE(desk.server.requestsTo("POST", gallery).size(), 1);
        QCOMPARE(*desk.server.requestsTo("POST", gallery).first().json,
                 json::value(json::object{{"hotel_id", 5}, {"type", "logo"}, {"photo_id", 9}}));

        // Removal asks first and sends no photo.
        QTRY_VERIFY(!desk.tab->busy());
        desk.click(u"brandRemove_logo"_s);
        QTRY_VERIFY(engineQuestion());
        QVERIFY(engineQuestion()->findChildren<QLabel *>().size() > 0);
        bool asked = false;
        // The dialog has several labels or may have, so each is compared with the exact question.
        for (QLabel *l : engineQuestion()->findChildren<QLabel *>())
            asked = asked || l->text() == u"Gỡ Logo của khách sạn?";
        QVERIFY(asked);
        answerEngineQuestion(true);
        QTRY_COMPARE(desk.server.requestsTo("POST", gallery).size(), 2);
        // Removal uses the same address as choosing from the gallery, with an explicit null as
        // photo_id. The key must be there, since its absence would make at() throw.
        QCOMPARE(desk.server.requestsTo("POST", gallery).last().json->at("photo_id"),
                 json::value(nullptr));
        QTRY_COMPARE(noticeText(), u"Đã gỡ."_s);
    }

    void readersSeeTheImagesOnly()
    {
        PhotosDesk desk(false);
        desk.open();
        QVERIFY(!desk.find(u"brandUpload_logo"_s));
        QVERIFY(!desk.find(u"chooseRoomPhotos_1"_s));
        // The table remains for readers, with the actions column left blank.
        QCOMPARE(desk.find<WebTable>(u"roomsTable"_s)->cellText(0, 2), QString());
    }
};

QTEST_MAIN(EnginePhotosArrangeTest)
#include "engine_photos_arrange_test.moc"
