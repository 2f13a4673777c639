/*
 * Drives the photo gallery tab through its widgets and checks both what the user sees and the
 * requests that a scripted server records. A test builds a PhotosDesk, scripts the answers, opens
 * the tab, clicks, and then waits with the QTRY macros, because answers arrive through the event
 * loop. Answers have to be scripted before the step that asks for them and are used in order; a
 * held one freezes a run in the middle until release(). The notice and the language table outlive
 * a single test, so init() and cleanup() reset them.
 */
#include "engine_photos_fixture.h"

#include "core/base/i18n.h"
#include "core/kit/choice_chip.h"
#include "support/client_wait.h"

#include <QProgressBar>
#include <QScrollArea>

namespace {

// Only visible buttons are listed, in the order findChildren() returns them, so a comparison with
// this list also pins the order of the buttons. The list is empty both when the action row is
// missing and when it shows no button.
QStringList galleryButtons(PhotosDesk &desk)
{
    QStringList names;
    if (QWidget *actions = desk.find(u"galleryActions"_s))
        for (WebButton *b : actions->findChildren<WebButton *>())
            if (b->isVisible())
                names << b->objectName();
    return names;
}

} // namespace

// Qt Test runs the private slots as tests; galleryEdges_data() only fills the rows for
// galleryEdges(). Each test builds its own desk, so recorded requests and the selection do not
// carry over.
class EnginePhotosGalleryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. It also brings Vietnamese back when the test that
    // switches to English stops early, since a failed QCOMPARE or QVERIFY returns at once.
    void init() { AppI18n::instance().setTable(u"vi"_s, {}); }
    void cleanup() { hideSnack(); }

    void showsTheGalleryAndFetchesImagesWithoutTheToken()
    {
        PhotosDesk desk;
        // The answer is changed before open(), which loads it. Entry 0 of the photos is card 7 and
        // entry 1 is card 3, so the first should show all three flags and the second none.
        json::object answer = desk.overview();
        // Flags count in every form the photo editor may have left them: 1, "1" and true.
        answer["photos"].as_array()[0].as_object()["is_logo"] = 1;
        answer["photos"].as_array()[0].as_object()["is_cover"] = "1";
        answer["photos"].as_array()[0].as_object()["is_preferred"] = true;
        answer["photos"].as_array()[1].as_object()["is_logo"] = false;
        // The text "0" has to read as false, like the plain false above; a check for a non-empty
        // string would put a cover flag on card 3.
        answer["photos"].as_array()[1].as_object()["is_cover"] = "0";
        desk.open(answer);
        QCOMPARE(desk.server.requestsTo("GET", kPhotosPath).first().queryValue(u"hotel_id"_s),
                 u"5"_s);
        QList<QLabel *> flags7 = desk.card(7)->findChildren<QLabel *>(u"photoFlag"_s);
        QStringList texts;
        for (QLabel *l : flags7)
            texts << l->text();
        QCOMPARE(texts, (QStringList{u"Logo"_s, u"Bìa"_s, u"★"_s}));
        QVERIFY(desk.card(3)->findChildren<QLabel *>(u"photoFlag"_s).isEmpty());
        QCOMPARE(desk.card(9)->accessibleName(), u"—"_s);
        QCOMPARE(galleryButtons(desk), (QStringList{u"arrangeButton"_s, u"uploadPhotosButton"_s}));

        // Pictures come from the image host without the session's token; no address, the mark.
        auto *image7 = desk.card(7)->findChild<RemoteImage *>(u"photoImage"_s);
        // Images load after the list is on screen, so their state needs waiting. Card 4 is checked
        // without a wait once the other two have arrived; by then it has to be Empty.
        QTRY_COMPARE(image7->state(), RemoteImage::State::Shown);
        QTRY_COMPARE(desk.card(3)->findChild<RemoteImage *>(u"photoImage"_s)->state(),
                     RemoteImage::State::Shown);
        QCOMPARE(desk.card(4)->findChild<RemoteImage *>(u"photoImage"_s)->state(),
                 RemoteImage::State::Empty);
        const QList<RecordedRequest> media = desk.server.requestsTo("GET", u"/media/a.png"_s);
        QCOMPARE(media.size(), 1);
        QVERIFY(!media.first().hasHeader("authorization"));
        // The API itself still gets it.
        QCOMPARE(desk.server.requestsTo("GET", kPhotosPath).first().header("authorization"),
                 QByteArray("Bearer secret-token"));
    }

    void galleryEdges_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<bool>("canManage");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("empty, manager") << 0 << true << QStringList{u"uploadPhotosButton"_s};
        // One photo leaves nothing to put in order, so a manager gets no arrange button. The
        // reader row has 2 photos, enough for arranging, so its empty list comes from the missing
        // right alone.
        QTest::newRow("one photo") << 1 << true << QStringList{u"uploadPhotosButton"_s};
        QTest::newRow("reader") << 2 << false << QStringList{};
    }
    void galleryEdges()
    {
        QFETCH(int, photos);
        QFETCH(bool, canManage);
        QFETCH(QStringList, buttons);
        PhotosDesk desk(canManage);
        json::array list;
        for (int i = 0; i < photos; ++i)
            list.push_back(desk.photo(i + 1, u"Ảnh"_s, u"a.png"_s));
        desk.open(PhotosDesk::overviewWith(list));
        QCOMPARE(galleryButtons(desk), buttons);
        QCOMPARE(desk.find(u"galleryEmpty"_s) != nullptr, photos == 0);
        if (photos > 0) {
            QCOMPARE(desk.card(1)->findChild<QCheckBox *>() != nullptr, canManage);
            // This point of the card opens the photo instead of ticking its box. The same press
            // must open no dialog for a reader.
            QTest::mouseClick(desk.card(1), Qt::LeftButton, {}, QPoint(80, 140));
            if (canManage)
                QTRY_VERIFY(photoDialog(u"photoEditDialog"_s));
            else
                QVERIFY(!photoDialog(u"photoEditDialog"_s));
        }
        // Searches the whole tab and not just the action row that galleryButtons() reads, so a
        // reader must not get a button elsewhere either.
        if (!canManage) {
            QVERIFY(desk.tab->findChildren<WebButton *>().isEmpty());
        }
    }

    // The failing answer is scripted by hand, so openScripted() takes the place of open(). The
    // server's message must appear word for word, with no gallery card beside it.
    void loadFailureShowsTheMessageAlone()
    {
        PhotosDesk desk;
        desk.server.on("GET", kPhotosPath, Reply::fail(u"Không có quyền"_s, 403));
        desk.openScripted();
        QCOMPARE(desk.find<QLabel>(u"errorText"_s)->text(), u"Không có quyền"_s);
        QVERIFY(!desk.find(u"galleryCard"_s));
    }

    void uploadRunContinuesPastAFailureAndReportsOnce()
    {
        PhotosDesk desk;
        desk.open();
        // Each inner list answers one opening of the file dialog: the first is empty and stands
        // for Cancel, the second gives three files.
        desk.pickFiles({{}, {{u"a.jpg"_s, "AAA"}, {u"b.jpg"_s, "BBB"}, {u"c.jpg"_s, "CCC"}}});
        // A cancelled file dialog sends nothing.
        desk.click(u"uploadPhotosButton"_s);
        // The recorded options prove that the dialog was opened, so the idle tab and the lack of
        // writes below are about a cancelled choice and not about a click that did nothing.
        QTRY_COMPARE(desk.pickOptions.size(), 1);
        QVERIFY(desk.pickOptions.first().multiple);
        QVERIFY(!desk.pickOptions.first().extensions);
        QVERIFY(!desk.tab->busy());
        QVERIFY(desk.writes().isEmpty());

        desk.server.on("POST", kPhotosPath, Reply::ok(json::object{{"photo", json::object{}}}));
        // Holding the second answer stops the run while b.jpg is out, so the progress can be read
        // without a race. With a.jpg accepted, b.jpg refused and c.jpg accepted, the final notice
        // counts 2 of 3.
        desk.server.on("POST", kPhotosPath, Reply::fail(u"Ảnh quá lớn"_s).held());
        desk.server.on("POST", kPhotosPath, Reply::ok(json::object{{"photo", json::object{}}}));
        desk.click(u"uploadPhotosButton"_s);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        // The 2 is the file now being sent, not the number finished: only a.jpg is done here. The
        // button shows the same count.
        QCOMPARE(desk.tab->busy().value_or(QString()), u"upload 2/3"_s);
        QCOMPARE(desk.button(u"uploadPhotosButton"_s)->text(), u"Đang tải 2/3"_s);
        QVERIFY(desk.find<QProgressBar>(u"uploadProgress"_s)->isVisible());
        QVERIFY(!desk.button(u"arrangeButton"_s)->isEnabled());
        desk.server.release();
        QTRY_COMPARE(noticeText(), u"Đã tải 2/3 ảnh. Lỗi: b.jpg: Ảnh quá lớn"_s);
        QVERIFY(noticeIsError());
        const QList<RecordedRequest> posts = desk.server.requestsTo("POST", kPhotosPath);
        QCOMPARE(posts.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // Files go one per request in the order picked, so index i ties a request to its file.
            // The hotel id comes first as text, the image second.
            const RecordedRequest &r = posts.at(i);
            QCOMPARE(r.parts.size(), 2);
            QCOMPARE(r.parts.at(0).name, u"hotel_id"_s);
            QCOMPARE(r.parts.at(0).data, QByteArray("5"));
            QCOMPARE(r.parts.at(1).name, u"image"_s);
            QCOMPARE(r.parts.at(1).fileName,
                     QStringList({u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}).at(i));
            QCOMPARE(r.parts.at(1).contentType, QByteArray("application/octet-stream"));
        }
        // One reload after the run.
        QCOMPARE(desk.server.requestsTo("GET", kPhotosPath).size(), 2);
        QVERIFY(!desk.tab->busy());
        QVERIFY(!desk.find<QProgressBar>(u"uploadProgress"_s)->isVisible());
        QCOMPARE(desk.button(u"uploadPhotosButton"_s)->text(), u"Tải ảnh lên"_s);
    }

    void uploadRunAllSuccessful()
    {
        PhotosDesk desk;
        desk.open();
        desk.pickFiles({{{u"a.jpg"_s, "A"}, {u"b.jpg"_s, "B"}}});
        desk.server.on("POST", kPhotosPath, Reply::ok(json::object{{"photo", json::object{}}}));
        desk.click(u"uploadPhotosButton"_s);
        QTRY_COMPARE(noticeText(), u"Đã tải 2 ảnh."_s);
        QVERIFY(!noticeIsError());
    }

    // A file whose answer was lost may be in the gallery: its line says so, the run goes on and
    // the gallery is loaded again once.
    void uploadRunTellsAFileThatMayHaveBeenSaved()
    {
        PhotosDesk desk;
        desk.open();
        desk.pickFiles({{{u"a.jpg"_s, "A"}, {u"b.jpg"_s, "B"}}});
        // The request is recorded but the connection drops without an answer, so the client can't
        // tell whether a.jpg was stored. A refusal is different: there the notice carries the
        // server's message.
        desk.server.on("POST", kPhotosPath, Reply::ok().dropBeforeAnswer());
        desk.server.on("POST", kPhotosPath, Reply::ok(json::object{{"photo", json::object{}}}));
        desk.click(u"uploadPhotosButton"_s);
        // Only b.jpg was confirmed, hence 1 of 2. The text between this start and the ending
        // checked next is left open.
        QTRY_VERIFY(noticeText().startsWith(u"Đã tải 1/2 ảnh. Lỗi: a.jpg: "_s));
        QVERIFY(noticeText().endsWith(u"Thay đổi có thể đã được lưu."_s));
        QVERIFY(noticeIsError());
        // Two files make two posts: the dropped one is not sent again, which could store the
        // picture twice.
        QCOMPARE(desk.server.requestsTo("POST", kPhotosPath).size(), 2);
        QCOMPARE(desk.server.requestsTo("GET", kPhotosPath).size(), 2);
    }

    void uploadRunStopsWhenTheTabCloses()
    {
        PhotosDesk desk;
        desk.open();
        desk.pickFiles({{{u"a.jpg"_s, "A"}, {u"b.jpg"_s, "B"}, {u"c.jpg"_s, "C"}}});
        desk.server.on("POST", kPhotosPath,
                       Reply::ok(json::object{{"photo", json::object{}}}).held());
        desk.click(u"uploadPhotosButton"_s);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        // Destroys the tab while the first answer is still held. The desk's server and api live
        // on, so the answer comes back after its receiver has gone; it must then start no second
        // upload and show no notice.
        desk.tab.reset();
        desk.server.release();
        QTRY_VERIFY(noAnswerOut(desk.api));
        QCOMPARE(desk.server.requestsTo("POST", kPhotosPath).size(), 1);
        QCOMPARE(noticeText(), QString());
    }

    void whileAWriteRunsOnlyClearSelectionStaysUsable()
    {
        PhotosDesk desk;
        desk.open();
        desk.select(7);
        desk.select(3);
        QCOMPARE(
            galleryButtons(desk),
            (QStringList{u"bulkAssignButton"_s, u"deleteSelectedButton"_s,
                         u"clearSelectionButton"_s, u"arrangeButton"_s, u"uploadPhotosButton"_s}));
        QCOMPARE(desk.button(u"deleteSelectedButton"_s)->text(), u"Xóa (2)"_s);
        desk.server.on("POST", kPhotosPath + u"/delete"_s, Reply::ok().held());
        desk.click(u"deleteSelectedButton"_s);
        answerEngineQuestion(true);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        QCOMPARE(desk.tab->busy().value_or(QString()), u"delete"_s);
        // Comparing the two bools checks both sides: the clear button must be enabled and each
        // other button disabled. A button added to the tab falls under this rule too.
        for (WebButton *b : desk.tab->findChildren<WebButton *>())
            QCOMPARE(b->isEnabled(), b->objectName() == u"clearSelectionButton");
        // Boxes and opening a photo stay usable.
        QVERIFY(desk.card(9)->findChild<QCheckBox *>()->isEnabled());
        QTest::mouseClick(desk.card(9), Qt::LeftButton, {}, QPoint(80, 140));
        QTRY_VERIFY(photoDialog(u"photoEditDialog"_s));
        // Cancelling the editor must not end the delete that is still waiting for its answer, so
        // busy() is checked again afterwards.
        pressIn(u"photoEditDialog"_s, u"photoCancel"_s);
        QVERIFY(desk.tab->busy());
        desk.server.release();
        QTRY_VERIFY(!desk.tab->busy());
        // A delete clears the selection, in the order ticked.
        QTRY_VERIFY(desk.tab->selected().isEmpty());
        const json::value body =
            *desk.server.requestsTo("POST", kPhotosPath + u"/delete"_s).first().json;
        QCOMPARE(body, json::value(json::object{{"hotel_id", 5}, {"ids", json::array{7, 3}}}));
        QCOMPARE(noticeText(), u"Đã xóa ảnh."_s);
    }

    void bulkAssignmentKeepsTheSelection()
    {
        PhotosDesk desk;
        desk.open();
        // Card 9 is ticked first although 7 leads the overview, so the lists below show the order
        // of ticking and not that of the gallery.
        for (qint64 id : {9, 7, 3})
            desk.select(id);
        QCOMPARE(desk.tab->selected(), (QList<qint64>{9, 7, 3}));
        desk.click(u"bulkAssignButton"_s);
        QTRY_VERIFY(photoDialog(u"photoBulkDialog"_s));
        QCOMPARE(photoDialog(u"photoBulkDialog"_s)->windowTitle(),
                 u"Gán thẻ / loại phòng cho 3 ảnh"_s);
        // Nothing chosen is refused and the dialog comes back.
        pressIn(u"photoBulkDialog"_s, u"bulkSave"_s);
        // The tab refuses this by itself: no write is recorded.
        QTRY_COMPARE(noticeText(), u"Chưa chọn thẻ hay loại phòng nào."_s);
        QTRY_VERIFY(photoDialog(u"photoBulkDialog"_s));
        QVERIFY(desk.writes().isEmpty());
        // Room 2 is pressed before room 1 and the body below expects [2, 1], so the ids follow the
        // order of choosing.
        pressIn(u"photoBulkDialog"_s, u"roomChip_2"_s);
        pressIn(u"photoBulkDialog"_s, u"roomChip_1"_s);
        desk.server.on("POST", kPhotosPath + u"/bulk"_s, Reply::fail(u"Lỗi máy chủ"_s));
        desk.server.on("POST", kPhotosPath + u"/bulk"_s, Reply::ok());
        pressIn(u"photoBulkDialog"_s, u"bulkSave"_s);
        QTRY_COMPARE(noticeText(), u"Lỗi máy chủ"_s);
        // Refused by the server: open again with the rooms still chosen.
        QTRY_VERIFY(photoDialog(u"photoBulkDialog"_s));
        QVERIFY(
            photoDialog(u"photoBulkDialog"_s)->findChild<ChoiceChip *>(u"roomChip_2"_s)->chosen());
        pressIn(u"photoBulkDialog"_s, u"bulkSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã cập nhật các ảnh đã chọn."_s);
        const QList<RecordedRequest> bulk =
            desk.server.requestsTo("POST", kPhotosPath + u"/bulk"_s);
        QCOMPARE(bulk.size(), 2);
        QCOMPARE(*bulk.last().json,
                 json::value(json::object{{"hotel_id", 5},
                                          {"ids", json::array{9, 7, 3}},
                                          {"tags", json::array{}},
                                          {"room_type_ids", json::array{2, 1}}}));
        // The wait matters because the delete button pressed next is disabled while the tab is
        // busy. Unlike a delete, a bulk assignment leaves the ticks alone.
        QTRY_VERIFY(!desk.tab->busy());
        QCOMPARE(desk.tab->selected(), (QList<qint64>{9, 7, 3}));
        // Clear works; answering no to a delete sends nothing.
        desk.click(u"deleteSelectedButton"_s);
        answerEngineQuestion(false);
        QTRY_VERIFY(!engineQuestion());
        QCOMPARE(desk.tab->selected().size(), 3);
        desk.click(u"clearSelectionButton"_s);
        QVERIFY(desk.tab->selected().isEmpty());
        QTRY_COMPARE(galleryButtons(desk),
                     (QStringList{u"arrangeButton"_s, u"uploadPhotosButton"_s}));
    }

    void editSendsEveryFieldAndReopensWhenRefused()
    {
        PhotosDesk desk;
        json::object answer = desk.overview();
        answer["photos"].as_array()[0].as_object()["is_cover"] = true; // written so by the form
        desk.open(answer);
        QTest::mouseClick(desk.card(7), Qt::LeftButton, {}, QPoint(80, 140));
        QTRY_VERIFY(photoDialog(u"photoEditDialog"_s));
        EngineDialog *dialog = photoDialog(u"photoEditDialog"_s);
        auto *caption = dialog->findChild<QLineEdit *>(u"photoCaption"_s);
        QCOMPARE(caption->text(), u"Hồ bơi vô cực"_s);
        QCOMPARE(caption->maxLength(), 200);
        // Chips start from what the photo has stored. It also holds old-tag and room 99, which
        // nothing here presses and which must still be in the final body.
        QVERIFY(dialog->findChild<ChoiceChip *>(u"tagChip_pool"_s)->chosen());
        QCOMPARE(dialog->findChild<ChoiceChip *>(u"tagChip_pool"_s)->text(), u"Hồ bơi"_s);
        QVERIFY(!dialog->findChild<ChoiceChip *>(u"tagChip_food"_s)->chosen());
        QVERIFY(dialog->findChild<ChoiceChip *>(u"roomChip_1"_s)->chosen());
        QVERIFY(dialog->findChild<CheckRow *>(u"flagCover"_s)->value());
        QVERIFY(dialog->findChild<CheckRow *>(u"flagMainGallery"_s)->value());
        caption->selectAll();
        caption->insert(u"  Hồ bơi tầng 5  "_s); // typed as a person would, beyond ASCII too
        pressIn(u"photoEditDialog"_s, u"tagChip_food"_s);
        pressIn(u"photoEditDialog"_s, u"roomChip_2"_s);
        auto *logo = dialog->findChild<CheckRow *>(u"flagLogo"_s);
        // The dialog's content scrolls, so the row is brought into view first; otherwise the click
        // could aim at a spot outside the visible part.
        dialog->findChild<QScrollArea *>()->ensureWidgetVisible(logo);
        QTest::mouseClick(logo, Qt::LeftButton, {}, QPoint(logo->width() - 4, logo->height() / 2));
        const QString path = kPhotosPath + u"/7"_s;
        desk.server.on("PATCH", path, Reply::fail(u"Chú thích không hợp lệ"_s));
        desk.server.on("PATCH", path, Reply::ok());
        pressIn(u"photoEditDialog"_s, u"photoSave"_s);
        QTRY_COMPARE(noticeText(), u"Chú thích không hợp lệ"_s);
        // Opened again with what the user had done.
        QTRY_VERIFY(photoDialog(u"photoEditDialog"_s));
        dialog = photoDialog(u"photoEditDialog"_s);
        // The outer spaces survive the reopening; they are cut only in the body that is sent.
        QCOMPARE(dialog->findChild<QLineEdit *>(u"photoCaption"_s)->text(), u"  Hồ bơi tầng 5  "_s);
        QVERIFY(dialog->findChild<ChoiceChip *>(u"tagChip_food"_s)->chosen());
        QVERIFY(dialog->findChild<CheckRow *>(u"flagLogo"_s)->value());
        pressIn(u"photoEditDialog"_s, u"photoSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu ảnh."_s);
        const QList<RecordedRequest> patches = desk.server.requestsTo("PATCH", path);
        QCOMPARE(patches.size(), 2);
        // New choices are added after the stored ones: pool and old-tag, then food; 1 and 99, then
        // 2. All four flags are sent, the untouched is_preferred as false.
        QCOMPARE(*patches.last().json,
                 json::value(json::object{{"hotel_id", 5},
                                          {"caption", "Hồ bơi tầng 5"},
                                          {"tags", json::array{"pool", "old-tag", "food"}},
                                          {"room_type_ids", json::array{1, 99, 2}},
                                          {"is_main_gallery", true},
                                          {"is_preferred", false},
                                          {"is_logo", true},
                                          {"is_cover", true}}));
        // The gallery loads again after the save.
        QTRY_COMPARE(desk.server.requestsTo("GET", kPhotosPath).size(), 2);
        // The count is read once more after the client has settled, so a late third load would be
        // noticed.
        QTRY_VERIFY(settledClient(desk.api));
        QCOMPARE(desk.server.requestsTo("GET", kPhotosPath).size(), 2);
    }

    void editDeleteAsksFirstAndTagNamesFollowTheLanguage()
    {
        // Set before the desk is built, so the tab is made in English. The table is empty, so the
        // name Restaurant cannot come from it.
        AppI18n::instance().setTable(u"en"_s, {});
        PhotosDesk desk;
        desk.open();
        QTest::mouseClick(desk.card(3), Qt::LeftButton, {}, QPoint(80, 140));
        QTRY_VERIFY(photoDialog(u"photoEditDialog"_s));
        QCOMPARE(
            photoDialog(u"photoEditDialog"_s)->findChild<ChoiceChip *>(u"tagChip_food"_s)->text(),
            u"Restaurant"_s);
        pressIn(u"photoEditDialog"_s, u"photoDelete"_s);
        answerEngineQuestion(false);
        QTRY_VERIFY(!engineQuestion());
        QVERIFY(desk.writes().isEmpty());
        QTest::mouseClick(desk.card(3), Qt::LeftButton, {}, QPoint(80, 140));
        pressIn(u"photoEditDialog"_s, u"photoDelete"_s);
        desk.server.on("POST", kPhotosPath + u"/delete"_s, Reply::ok());
        answerEngineQuestion(true);
        QTRY_COMPARE(desk.server.requestsTo("POST", kPhotosPath + u"/delete"_s).size(), 1);
        QCOMPARE(*desk.server.requestsTo("POST", kPhotosPath + u"/delete"_s).first().json,
                 json::value(json::object{{"hotel_id", 5}, {"ids", json::array{3}}}));
        // Escape sends nothing.
        QTest::mouseClick(desk.card(7), Qt::LeftButton, {}, QPoint(80, 140));
        QTRY_VERIFY(photoDialog(u"photoEditDialog"_s));
        QTest::keyClick(photoDialog(u"photoEditDialog"_s), Qt::Key_Escape);
        QTRY_VERIFY(!photoDialog(u"photoEditDialog"_s));
        // This is still the confirmed delete: neither the earlier No nor Escape added a write.
        QCOMPARE(desk.writes().size(), 1);
        AppI18n::instance().setTable(u"vi"_s, {});
    }

    void theEnginePageHostsTheTab()
    {
        EngineDesk engine;
        engine.server.on("GET", kPhotosPath, Reply::ok(PhotosDesk::overviewWith({})));
        engine.open();
        engine.tab(u"photos"_s);
        QTRY_VERIFY(engine.find(u"galleryCard"_s));
        QVERIFY(engine.find(u"brandingCard"_s));
        QVERIFY(engine.find(u"roomsCard"_s));
        engine.tab(u"settings"_s);
        engine.tab(u"photos"_s);
        // Leaving for the settings and coming back loads the gallery again, which takes the count
        // from 1 to 2.
        QTRY_COMPARE(engine.server.requestsTo("GET", kPhotosPath).size(), 2);
    }
};

// QTEST_MAIN supplies main() and the application object that widgets need. The .moc include has to
// follow the class, because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(EnginePhotosGalleryTest)
#include "engine_photos_gallery_test.moc"
