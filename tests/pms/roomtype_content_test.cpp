/*
 * Drives the room type content page against a scripted server and checks both what it draws and
 * what it sends. Each test builds its own ContentDesk, which opens the page for room type 12 and
 * finds widgets by object name, so those names are part of what is tested. An answer has to be
 * scripted before the step that asks for it. Requests, redraws and notices arrive through the
 * event loop, so a QTRY macro waits for the outcome before plain comparisons read the recorded
 * requests. Image changes are followed by a fresh load of the content while saving amenities is
 * not, which is why content loads are counted.
 */
#include "engine_photos_fixture.h"

#include "core/base/i18n.h"
#include "core/kit/web_badge.h"
#include "modules/pms/roomtypes/room_type_content_page.h"

#include <QTabWidget>

namespace {

// The 12 has to match the room type id that openScripted() gives the page, or the scripted answer
// would sit on a path the page does not ask for.
const QString kContentPath = u"/api/v1/pms/room-types/12/content"_s;
const QString kImagesPath = u"/api/v1/pms/room-type-images"_s;

// The three images write the main flag as true, the text "0" and the number 0, so only image 31 is
// the main one. Image 32 has an empty full_url and image 33 has no image_url at all. Passing the
// scripted server's own address as base lets the pictures be fetched from it.
json::object contentAnswer(const QString &base)
{
    // The catalogue holds the awkward cases: bathtub stands in two groups, hairdryer has no name,
    // and the selected old_key is in no group.
    return json::object{
        {"images", json::array{json::object{{"id", 31},
                                            {"image_url", toJson(base + u"/media/x.png"_s)},
                                            {"full_url", toJson(base + u"/media/a.png"_s)},
                                            {"caption", "Giường đôi"},
                                            {"is_primary", true}},
                               json::object{{"id", 32},
                                            {"image_url", toJson(base + u"/media/b.png"_s)},
                                            {"full_url", ""},
                                            {"caption", ""},
                                            {"is_primary", "0"}},
                               json::object{{"id", 33},
                                            {"full_url", toJson(base + u"/media/c.png"_s)},
                                            {"caption", "Ban công"},
                                            {"is_primary", 0}}}},
        {"catalog",
         json::object{
             {"bath",
              json::object{{"label_vi", "Phòng tắm"},
                           {"label", "Bathroom"},
                           {"items", json::object{{"bathtub", json::object{{"name_vi", "Bồn tắm"}}},
                                                  {"hairdryer", json::object{}}}}}},
             {"room",
              json::object{
                  {"label", "Tiện nghi phòng"},
                  {"items", json::object{{"tv", json::object{{"name_vi", "TV"}}},
                                         {"bathtub", json::object{{"name_vi", "Bồn tắm"}}}}}}}}},
        {"selected_amenities", json::array{"tv", "old_key"}}};
}

// Keeps the server, the fake file picker's queue and the page together for one test. The page is
// declared last because it is built from photos.repo and its picker reads files through this
// object, so it must be gone before either of them.
struct ContentDesk {
    // The default permission opens the editing controls; an empty list gives a reader's view.
    explicit ContentDesk(QStringList permissions = {u"pms.room_types.manage"_s})
        : photos(), permissions(std::move(permissions))
    {
    }
    // Open dialogs are closed first and the page is deleted next, both while the server and the
    // repository are still alive.
    ~ContentDesk()
    {
        PhotosDesk::closeDialogs();
        page.reset();
    }
    // Scripts one successful answer that also serves later reloads: a single open() is followed by
    // three loads in the amenities test.
    RoomTypeContentPage *open(json::object answer)
    {
        photos.server.on("GET", kContentPath, Reply::ok(std::move(answer)));
        return openScripted();
    }
    // Opens the page with whatever the test has scripted itself. A load that has to fail goes
    // through here, since open() would script a success.
    RoomTypeContentPage *openScripted()
    {
        // Takes the place of the system's file dialog. It notes which extensions were asked for
        // and hands out the next queued file; an empty queue gives nullopt, the same as a user who
        // cancels.
        PickFileFunction pick =
            [this](QStringList extensions) -> QCoro::Task<std::optional<PickedFile>> {
            pickedWith << extensions;
            std::optional<PickedFile> next;
            if (!files.isEmpty())
                next = files.takeFirst();
            co_return next;
        };
        page.reset(new RoomTypeContentPage(photos.repo, ModuleContext({}, permissions), 12,
                                           u"Deluxe"_s, pick));
        page->resize(1200, 900);
        page->show();
        // On failure QTRY_VERIFY leaves its function with a bare return, which a function
        // returning a pointer cannot contain, so the wait sits in a lambda. A timeout therefore
        // ends only the lambda, and the page is still returned. Either the image area or an error
        // text ends the wait, so failed loads do not run into the timeout.
        [&] { QTRY_VERIFY(find(u"contentImages"_s) || find<QLabel>(u"errorText"_s)); }();
        return page.get();
    }
    // Gives the last match, as a name can occur more than once: amenity_bathtub exists in two
    // groups. The result is null before the page is opened or when nothing matches, so it can be
    // polled in a QTRY macro.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        if (!page)
            return nullptr;
        const QList<T *> all = page->findChildren<T *>(name);
        return all.isEmpty() ? nullptr : all.last();
    }
    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
    QWidget *image(qint64 id) const { return find(u"contentImage_"_s + QString::number(id)); }
    void tick(const QString &key)
    {
        auto *box = find<QCheckBox>(u"amenity_"_s + key);
        // A failure here returns from tick() only; the calling test runs on with the failure
        // recorded.
        QVERIFY(box);
        // The amenities are on the second tab, and a box has to be visible before it can take a
        // mouse click.
        page->findChild<QTabWidget *>()->setCurrentIndex(1);
        QTRY_VERIFY(box->isVisible());
        // The click lands 8 pixels from the left edge, on the indicator. A check box ignores
        // clicks in the empty space beyond its label, so the middle of a wide box could miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    QList<RecordedRequest> contentLoads() const
    {
        return photos.server.requestsTo("GET", kContentPath);
    }

    PhotosDesk photos;
    QStringList permissions;
    // Used up from the front, one file for each time the picker is asked.
    QList<PickedFile> files;
    // Gains an entry for each picker call, also when no file is handed out, so its size tells how
    // often the picker was opened.
    QList<QStringList> pickedWith;
    std::unique_ptr<RoomTypeContentPage> page;
};

// Null while the dialog is closed or has no such field, so a test can wait on it until the dialog
// appears.
QLineEdit *dialogEdit(const QString &dialog, const QString &name)
{
    EngineDialog *d = photoDialog(dialog);
    return d ? d->findChild<QLineEdit *>(name) : nullptr;
}

} // namespace

class RoomTypeContentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tests compare Vietnamese texts, so each one starts in that language with an empty table,
    // whatever ran before.
    void init() { AppI18n::instance().setTable(u"vi"_s, {}); }
    // A notice still showing could otherwise satisfy the next test's wait for noticeText().
    void cleanup() { hideSnack(); }

    void showsImagesAndAmenities()
    {
        ContentDesk desk;
        desk.open(contentAnswer(desk.photos.server.baseUrl()));
        QCOMPARE(desk.contentLoads().first().queryValue(u"hotel_id"_s), u"5"_s);
        // JSON true marks the main image, as every written form of the flag does; "0" does not.
        QVERIFY(desk.image(31)->findChild<WebBadge *>(u"contentPrimaryBadge"_s));
        // The badge and the button exclude each other: the main image has nothing to be made, and
        // image 32 below shows the reverse.
        QVERIFY(!desk.image(31)->findChild<QPushButton *>(u"contentMakeMain"_s));
        QVERIFY(!desk.image(32)->findChild<WebBadge *>(u"contentPrimaryBadge"_s));
        QVERIFY(desk.image(32)->findChild<QPushButton *>(u"contentMakeMain"_s));
        // An empty caption is drawn as a dash.
        QCOMPARE(desk.image(32)->findChild<QLabel *>(u"contentCaption"_s)->text(), u"-"_s);
        // An empty full address shows the image address.
        QCOMPARE(desk.image(32)->findChild<RemoteImage *>()->url(), desk.photos.media(u"b.png"_s));
        QCOMPARE(desk.image(31)->findChild<RemoteImage *>()->url(), desk.photos.media(u"a.png"_s));
        // The address is set at once, but the picture has to be fetched first, hence the wait.
        QTRY_COMPARE(desk.image(31)->findChild<RemoteImage *>()->state(),
                     RemoteImage::State::Shown);

        QCOMPARE(desk.find<QCheckBox>(u"amenity_bathtub"_s)->text(), u"Bồn tắm"_s);
        // Without a name in the catalogue the key itself becomes the label.
        QCOMPARE(desk.find<QCheckBox>(u"amenity_hairdryer"_s)->text(), u"hairdryer"_s);
        QVERIFY(desk.find<QCheckBox>(u"amenity_tv"_s)->isChecked());
        QVERIFY(!desk.find<QCheckBox>(u"amenity_bathtub"_s)->isChecked());
        // old_key has no box to tick, yet it stays selected, so a later save does not silently
        // drop it.
        QCOMPARE(desk.page->selectedAmenities(), (QStringList{u"tv"_s, u"old_key"_s}));
    }

    void unsavedTicksSurviveAnImageChangeAndAreSavedInOrder()
    {
        ContentDesk desk;
        const QString base = desk.photos.server.baseUrl();
        desk.open(contentAnswer(base));
        // The selection starts as tv, old_key. Ticking bathtub appends it, and the second click
        // unticks tv, which leaves old_key, bathtub: the order expected after the reload and in
        // the saved request.
        desk.tick(u"bathtub"_s);
        desk.tick(u"tv"_s);
        // One key in two groups ticks in both.
        for (QCheckBox *b : desk.page->findChildren<QCheckBox *>(u"amenity_bathtub"_s))
            QVERIFY(b->isChecked());
        desk.photos.server.on("POST", kImagesPath + u"/33/primary"_s, Reply::ok());
        // tick() left the amenities tab in front; the image cards are on the first one.
        desk.page->findChild<QTabWidget *>()->setCurrentIndex(0);
        QTRY_VERIFY(desk.image(33)->isVisible());
        pressButton(desk.image(33)->findChild<QPushButton *>(u"contentMakeMain"_s), u"main"_s);
        QTRY_COMPARE(desk.contentLoads().size(), 2);
        // The change ends with the reload shown: the tabs drawn from it hold the controls.
        QTRY_VERIFY(!desk.page->saving());
        QCOMPARE(
            *desk.photos.server.requestsTo("POST", kImagesPath + u"/33/primary"_s).first().json,
            json::value(json::object{{"hotel_id", 5}}));
        // The reload answered with tv and old_key again, so a ticked bathtub can only come from
        // the unsaved choice carried over by the page.
        QTRY_VERIFY(desk.find<QCheckBox>(u"amenity_bathtub"_s) &&
                    desk.find<QCheckBox>(u"amenity_bathtub"_s)->isChecked());
        QCOMPARE(desk.page->selectedAmenities(), (QStringList{u"old_key"_s, u"bathtub"_s}));

        const QString save = u"/api/v1/pms/room-types/12/amenities"_s;
        // Holding the answer back keeps the save in flight long enough to see saving() true and
        // the button disabled.
        desk.photos.server.on("PUT", save, Reply::ok().held());
        desk.click(u"contentSaveAmenities"_s);
        QTRY_COMPARE(desk.photos.server.heldAnswers(), 1);
        QVERIFY(desk.page->saving());
        QVERIFY(!desk.find<WebButton>(u"contentSaveAmenities"_s)->isEnabled());
        desk.photos.server.release();
        QTRY_COMPARE(noticeText(), u"Đã lưu tiện nghi."_s);
        QVERIFY(!desk.page->saving());
        QCOMPARE(*desk.photos.server.requestsTo("PUT", save).first().json,
                 json::value(json::object{{"hotel_id", 5},
                                          {"amenities", json::array{"old_key", "bathtub"}}}));
        // Saving the amenities does not load the content again: the count is still 2.
        QCOMPARE(desk.contentLoads().size(), 2);

        // Once saved, the next reload takes the stored ticks again.
        desk.photos.server.on("DELETE", kImagesPath + u"/32"_s, Reply::ok());
        pressButton(desk.image(32)->findChild<QAbstractButton *>(u"contentDelete"_s), u"delete"_s);
        answerEngineQuestion(false);
        QTRY_VERIFY(!engineQuestion());
        // Answering no sends nothing. The two writes are the earlier POST for the main image and
        // the PUT of the amenities.
        QVERIFY(desk.photos.writes().size() == 2);
        pressButton(desk.image(32)->findChild<QAbstractButton *>(u"contentDelete"_s), u"delete"_s);
        answerEngineQuestion(true);
        QTRY_COMPARE(desk.contentLoads().size(), 3);
        // A delete carries the hotel in the query, whereas the POST and PUT above carry it in the
        // JSON body.
        QCOMPARE(desk.photos.server.requestsTo("DELETE", kImagesPath + u"/32"_s)
                     .first()
                     .queryValue(u"hotel_id"_s),
                 u"5"_s);
        QTRY_COMPARE(desk.page->selectedAmenities(), (QStringList{u"tv"_s, u"old_key"_s}));
    }

    void uploadSendsTheMainFlagAndNoBlankCaption()
    {
        ContentDesk desk;
        // An empty object is a valid answer: the page opens with a note instead of images.
        desk.open(json::object{});
        QVERIFY(desk.find(u"contentNoImages"_s));
        // With no file queued the picker reports a cancel, so no upload dialog may follow.
        desk.files = {};
        desk.click(u"contentUpload"_s);
        QTRY_COMPARE(desk.pickedWith.size(), 1);
        QCOMPARE(desk.pickedWith.first(),
                 (QStringList{u"gif"_s, u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s}));
        QVERIFY(!photoDialog(u"contentUploadDialog"_s));
        desk.files = {PickedFile{u"phong-1.jpg"_s, "JPEGDATA"}};
        desk.click(u"contentUpload"_s);
        QTRY_VERIFY(dialogEdit(u"contentUploadDialog"_s, u"uploadCaption"_s));
        dialogEdit(u"contentUploadDialog"_s, u"uploadCaption"_s)->setText(u"   "_s);
        photoDialog(u"contentUploadDialog"_s)->findChild<QCheckBox *>(u"uploadPrimary"_s)->click();
        const QString path = u"/api/v1/pms/room-types/12/images/upload"_s;
        // The two answers are used in turn: the first press of the confirm button is refused and
        // the second accepted.
        desk.photos.server.on("POST", path, Reply::fail(u"Tệp quá lớn"_s));
        desk.photos.server.on("POST", path, Reply::ok(json::object{}));
        pressIn(u"contentUploadDialog"_s, u"uploadConfirm"_s);
        QTRY_COMPARE(noticeText(), u"Tệp quá lớn"_s);
        // Refused: the dialog stays as the user left it.
        QTRY_VERIFY(dialogEdit(u"contentUploadDialog"_s, u"uploadCaption"_s));
        QVERIFY(photoDialog(u"contentUploadDialog"_s)
                    ->findChild<QCheckBox *>(u"uploadPrimary"_s)
                    ->isChecked());
        // Pressed again without picking the file anew, so the dialog must have kept the file along
        // with its fields.
        pressIn(u"contentUploadDialog"_s, u"uploadConfirm"_s);
        QTRY_COMPARE(desk.contentLoads().size(), 2);
        // The last request is the accepted one. The caption of three blanks is left out altogether
        // instead of going as an empty part, which leaves three parts with the image at index 2.
        const RecordedRequest sent = desk.photos.server.requestsTo("POST", path).last();
        QStringList names;
        for (const MultipartPart &p : sent.parts)
            names << p.name;
        QCOMPARE(names, (QStringList{u"hotel_id"_s, u"is_primary"_s, u"image"_s}));
        QCOMPARE(sent.parts.at(1).data, QByteArray("1"));
        QCOMPARE(sent.parts.at(2).fileName, u"phong-1.jpg"_s);
        QCOMPARE(sent.parts.at(2).data, QByteArray("JPEGDATA"));
    }

    void addByAddress()
    {
        ContentDesk desk;
        desk.open(json::object{});
        const QString path = u"/api/v1/pms/room-types/12/images"_s;
        desk.click(u"contentAddUrl"_s);
        QTRY_VERIFY(dialogEdit(u"contentUrlDialog"_s, u"urlAddress"_s));
        QTRY_VERIFY(dialogEdit(u"contentUrlDialog"_s, u"urlAddress"_s)->hasFocus());
        // Without an address the dialog stays and says why.
        pressIn(u"contentUrlDialog"_s, u"urlConfirm"_s);
        QTRY_COMPARE(noticeText(), u"Nhập URL ảnh."_s);
        QVERIFY(photoDialog(u"contentUrlDialog"_s));
        QVERIFY(desk.photos.writes().isEmpty());
        // Scripted only now, as the press without an address must not have sent anything.
        desk.photos.server.on("POST", path,
                              Reply::ok(json::object{{"image_ids", json::array{40}}}));
        // The blanks around the address and the caption are there to be trimmed; the body compared
        // below has neither.
        dialogEdit(u"contentUrlDialog"_s, u"urlAddress"_s)
            ->setText(u" https://cdn.example/p.jpg "_s);
        dialogEdit(u"contentUrlDialog"_s, u"urlCaption"_s)->setText(u"  Phòng ngủ  "_s);
        pressIn(u"contentUrlDialog"_s, u"urlConfirm"_s);
        QTRY_COMPARE(desk.photos.server.requestsTo("POST", path).size(), 1);
        // A single address still goes as a list, the same form the gallery choice uses for
        // several.
        QCOMPARE(*desk.photos.server.requestsTo("POST", path).first().json,
                 json::value(json::object{{"hotel_id", 5},
                                          {"image_urls", json::array{"https://cdn.example/p.jpg"}},
                                          {"caption", "Phòng ngủ"},
                                          {"is_primary", false}}));
        QTRY_COMPARE(desk.contentLoads().size(), 2);
    }

    void chooseFromTheGallery()
    {
        ContentDesk desk;
        desk.open(json::object{});
        // The first attempt to read the gallery fails and opens no dialog; the second gets the
        // photos.
        desk.photos.server.on("GET", kPhotosPath, Reply::fail(u"Không đọc được thư viện"_s));
        // Photo 0 has an empty image_url, so its full_url has to be sent instead. Photo 1 has
        // both, and there image_url wins.
        desk.photos.server.on(
            "GET", kPhotosPath,
            Reply::ok(json::object{
                {"photos",
                 json::array{json::object{{"image_url", ""},
                                          {"full_url", toJson(desk.photos.media(u"a.png"_s))}},
                             json::object{{"image_url", "https://cdn.example/b-small.jpg"},
                                          {"full_url", toJson(desk.photos.media(u"b.png"_s))}}}}}));
        desk.click(u"contentFromGallery"_s);
        QTRY_COMPARE(noticeText(), u"Không đọc được thư viện"_s);
        QVERIFY(!photoDialog(u"contentGalleryDialog"_s));
        desk.click(u"contentFromGallery"_s);
        QTRY_VERIFY(photoDialog(u"contentGalleryDialog"_s));
        auto *confirm =
            photoDialog(u"contentGalleryDialog"_s)->findChild<WebButton *>(u"galleryPickConfirm"_s);
        QVERIFY(!confirm->isEnabled());
        // A press toggles a photo. After 0, 1, 0 only photo 1 is picked, so the button counts 1;
        // the further press on 0 puts it behind photo 1.
        pressIn(u"contentGalleryDialog"_s, u"galleryPick_0"_s);
        pressIn(u"contentGalleryDialog"_s, u"galleryPick_1"_s);
        pressIn(u"contentGalleryDialog"_s, u"galleryPick_0"_s);
        QCOMPARE(confirm->text(), u"Thêm ảnh đã chọn (1)"_s);
        pressIn(u"contentGalleryDialog"_s, u"galleryPick_0"_s);
        const QString path = u"/api/v1/pms/room-types/12/images"_s;
        desk.photos.server.on("POST", path, Reply::ok(json::object{}));
        pressIn(u"contentGalleryDialog"_s, u"galleryPickConfirm"_s);
        QTRY_COMPARE(desk.photos.server.requestsTo("POST", path).size(), 1);
        // The addresses go in the order of picking, 1 before 0, not in gallery order. There is no
        // caption key, since this dialog sends none.
        QCOMPARE(*desk.photos.server.requestsTo("POST", path).first().json,
                 json::value(json::object{
                     {"hotel_id", 5},
                     {"image_urls", json::array{"https://cdn.example/b-small.jpg",
                                                toJson(desk.photos.media(u"a.png"_s))}},
                     {"is_primary", false}}));
    }

    void emptyGalleryAndReaders()
    {
        // Without the permission the content is still shown, but buttons that change it are absent
        // and the tick boxes are disabled.
        ContentDesk reader(QStringList{});
        reader.open(contentAnswer(reader.photos.server.baseUrl()));
        QVERIFY(!reader.find(u"contentUpload"_s));
        QVERIFY(!reader.find(u"contentSaveAmenities"_s));
        QVERIFY(!reader.image(32)->findChild<QPushButton *>(u"contentMakeMain"_s));
        QVERIFY(!reader.find<QCheckBox>(u"amenity_tv"_s)->isEnabled());

        ContentDesk desk;
        desk.open(json::object{});
        // An answer without a photos key counts as an empty gallery: the dialog opens with a note,
        // unlike a failed read, which opens none.
        desk.photos.server.on("GET", kPhotosPath, Reply::ok(json::object{}));
        desk.click(u"contentFromGallery"_s);
        QTRY_VERIFY(photoDialog(u"contentGalleryDialog"_s));
        QVERIFY(photoDialog(u"contentGalleryDialog"_s)->findChild<QLabel *>(u"galleryPickEmpty"_s));
        pressIn(u"contentGalleryDialog"_s, u"galleryPickCancel"_s);
        QTRY_VERIFY(!photoDialog(u"contentGalleryDialog"_s));
    }

    void loadFailure()
    {
        ContentDesk desk;
        desk.photos.server.on("GET", kContentPath,
                              Reply::fail(u"Không tìm thấy loại phòng"_s, 404));
        desk.openScripted();
        QTRY_COMPARE(desk.find<QLabel>(u"errorText"_s)->text(), u"Không tìm thấy loại phòng"_s);
        // The tabs still exist after a failed load; they are hidden so that only the error shows.
        QVERIFY(desk.find<QTabWidget>(u"roomContentTabs"_s)->isHidden());
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its moc file has to be included here,
// after the class.
QTEST_MAIN(RoomTypeContentTest)
#include "roomtype_content_test.moc"
