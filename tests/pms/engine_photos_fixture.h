/*
 * Gives the photo tests a ready setup: a TestServer feeds an ApiClient, which feeds the
 * PmsRepository behind a BookingPhotosTab. A test scripts answers, opens the tab, finds and
 * presses widgets by object name, and reads back the recorded requests. The file dialog is a
 * process-wide function, which the desk can replace with prepared picks and puts back when it
 * goes. The engine's dialogs are found among the application's top-level windows, not through the
 * tab.
 */
#pragma once

// The booking engine's photos tab against the test server, with a small gallery of real
// pictures the server hands out.

#include "booking_engine_fixture.h"
#include "core/desktop/file_pick.h"
#include "core/kit/choice_chip.h"
#include "core/kit/remote_image.h"
#include "core/kit/web_button.h"
#include "modules/pms/engine/booking_photos_tab.h"
#include "modules/pms/engine/engine_dialog.h"
#include "modules/pms/engine/photo_drag_list.h"

#include <QRegularExpression>

#include <QBuffer>
#include <QImage>
#include <QPainter>

inline const QString kPhotosPath = u"/api/v1/pms/booking-engine/photos"_s;

// A PNG of `size` in `color`, made here so no file is needed.
inline QByteArray photoPng(QColor color, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage can only write to an open device.
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file name to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}

struct PhotosDesk {
    // `canManage` false opens the tab as a reader. The server is started before the client asks
    // for its address because members are built in the order they are declared.
    explicit PhotosDesk(bool canManage = true)
        : api(
              server.baseUrl(), [] { return u"secret-token"_s; },
              [] { return EngineDesk::noRefresh(); }),
          repo(api), canManage(canManage)
    {
        // This is the 5 the tests expect as hotel_id in request bodies.
        repo.setHotelId(5);
        hideSnack();
        server.on("GET", u"/media/a.png"_s, Reply::raw(photoPng(Qt::red), "image/png"));
        server.on("GET", u"/media/b.png"_s, Reply::raw(photoPng(Qt::green), "image/png"));
        server.on("GET", u"/media/c.png"_s, Reply::raw(photoPng(Qt::blue), "image/png"));
        // Kept even if the test never replaces the picker, so the destructor can restore it in
        // every case.
        savedPick = pickLocalFiles;
    }
    // The order matters. The replaced picker points to this desk and must go first, then the
    // dialogs close while the tab they belong to still exists, and the tab goes before the
    // repository it uses.
    ~PhotosDesk()
    {
        pickLocalFiles = savedPick;
        closeDialogs();
        tab.reset();
    }
    static void closeDialogs()
    {
        // Dialogs within dialogs first, so every wait ends while the tab stands.
        for (int round = 0; round < 4; ++round) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                    d->done(QDialog::Rejected);
            // Lets code that waited on a closed dialog run on. If that shows another dialog, the
            // next round closes it.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    QString media(const QString &name) const { return server.baseUrl() + u"/media/"_s + name; }

    // Flags are the numbers 1 and 0, not booleans, and an empty `file` gives a photo without a
    // picture address.
    json::object photo(qint64 id, const QString &caption, const QString &file,
                       json::array tags = {}, json::array rooms = {}) const
    {
        return json::object{{"id", id},
                            {"full_url", toJson(file.isEmpty() ? QString() : media(file))},
                            {"caption", toJson(caption)},
                            {"tags", std::move(tags)},
                            {"room_type_ids", std::move(rooms)},
                            {"is_main_gallery", 1},
                            {"is_preferred", 0},
                            {"is_logo", 0},
                            {"is_cover", 0}};
    }

    // The ids are unsorted, so a list sorted by id would be noticed. Photo 7 has a tag and a room
    // type that the answer does not define, photo 3 names its room type as a string, 9 has no
    // caption and 4 has no picture.
    json::object overview() const
    {
        return overviewWith(
            json::array{photo(7, u"Hồ bơi vô cực"_s, u"a.png"_s, json::array{"pool", "old-tag"},
                              json::array{1, 99}),
                        photo(3, u"Nhà hàng"_s, u"b.png"_s, json::array{"food"}, json::array{"2"}),
                        photo(9, u""_s, u"c.png"_s), photo(4, u"Sảnh"_s, u""_s)});
    }
    // The three branding cases differ: the logo has a path, the cover has an entry with an empty
    // path, and the favicon has no entry. The logo's host lies in a domain reserved never to
    // resolve, so its picture cannot load.
    static json::object overviewWith(json::array photos)
    {
        return json::object{
            {"photos", std::move(photos)},
            {"room_types", json::array{json::object{{"id", 1}, {"name", "Deluxe"}},
                                       json::object{{"id", 2}, {"name", "Suite"}}}},
            {"tags",
             json::array{
                 json::object{{"key", "pool"}, {"name", "Pool"}, {"name_vi", "Hồ bơi"}},
                 json::object{{"key", "food"}, {"name", "Restaurant"}, {"name_vi", "Nhà hàng"}}}},
            {"branding",
             json::object{{"logo", json::object{{"path", "b/logo.png"},
                                                {"full_url", "https://cdn.invalid/l.png"}}},
                          {"cover", json::object{{"path", ""}, {"full_url", ""}}}}}};
    }

    BookingPhotosTab *open(json::object answer)
    {
        server.on("GET", kPhotosPath, Reply::ok(std::move(answer)));
        return openScripted();
    }
    BookingPhotosTab *open() { return open(overview()); }
    // Opens with whatever is scripted already, for tests that set a failure or a fallback
    // themselves.
    BookingPhotosTab *openScripted()
    {
        tab.reset(new BookingPhotosTab(repo, canManage));
        tab->resize(1200, 900);
        tab->show();
        // A view laid into the shown tab shows with the next turn of the event loop.
        const auto shown = [this](const QString &name) {
            QWidget *w = find(name);
            return w && w->isVisible();
        };
        // QTRY_VERIFY leaves its function with a plain return, which would not compile in one that
        // returns a pointer, so it sits in a lambda. Either the gallery or the error text ends the
        // wait; on a timeout the tab is still returned.
        [&] { QTRY_VERIFY(shown(u"galleryCard"_s) || shown(u"errorText"_s)); }();
        return tab.get();
    }

    // A rebuild leaves the widgets it replaced hidden until they are deleted: the shown one.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        if (!tab)
            return nullptr;
        const QList<T *> all = tab->findChildren<T *>(name);
        for (T *w : all)
            if (!w->isHidden())
                return w;
        // When every match is hidden the first is returned, so a test can still ask for
        // isHidden(). Null means there is no such widget at all.
        return all.isEmpty() ? nullptr : all.first();
    }
    WebButton *button(const QString &name) const { return find<WebButton>(name); }
    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
    QWidget *card(qint64 id) const { return find(u"photoCard_"_s + QString::number(id)); }
    void select(qint64 id)
    {
        QWidget *c = card(id);
        QVERIFY2(c, "no card");
        auto *box = c->findChild<QCheckBox *>(u"photoSelect"_s);
        QVERIFY(box);
        // A check box reacts only over its box and label. In a wide widget the centre can lie
        // beyond them, so the click goes near the left edge.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, box->height() / 2));
    }
    // Each call of the file dialog hands out the next list.
    void pickFiles(QList<QList<PickedFile>> answers)
    {
        // Shared because std::function copies what it holds; each copy must take from the same
        // queue.
        auto queue = std::make_shared<QList<QList<PickedFile>>>(std::move(answers));
        pickLocalFiles = [queue, this](PickOptions options) -> QCoro::Task<QList<PickedFile>> {
            pickOptions << options;
            // Once the queue is used up each further call returns no files, just like a cancelled
            // dialog.
            QList<PickedFile> next = queue->isEmpty() ? QList<PickedFile>() : queue->takeFirst();
            co_return next;
        };
    }
    // Everything but GET counts as a write, so an empty result shows that nothing was changed on
    // the server.
    QList<RecordedRequest> writes() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : server.requests())
            if (r.method != "GET")
                out << r;
        return out;
    }

    // The order of these members is needed: each is built from those above it and destroyed before
    // them.
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    bool canManage;
    PickFilesFunction savedPick;
    QList<PickOptions> pickOptions;
    std::unique_ptr<BookingPhotosTab> tab;
};

// The dialog of `name` open on top, or null.
template<typename T = EngineDialog>
T *photoDialog(const QString &name)
{
    // Closed dialogs may still exist for a while, so only visible ones count; otherwise a wait for
    // a dialog to close might never end.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible() && d->objectName() == name)
            return d;
    return nullptr;
}

inline void pressIn(const QString &dialog, const QString &name)
{
    // Waits for the dialog, so callers may press right after the click that opens it. On a timeout
    // only this helper returns, and the test goes on.
    QTRY_VERIFY2(photoDialog(dialog), qPrintable(dialog + u" for "_s + name));
    pressButton(photoDialog(dialog)->findChild<QAbstractButton *>(name), name);
}
