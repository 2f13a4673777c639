/*
 * Runs the media page against a test server with a file picker replaced by a scripted one. A test
 * queues list answers and picks, opens the page, then clicks or types and checks the grid, the
 * notices and the recorded requests. The picker's script is shared between the test and the page,
 * so picks can be added and the options asked for can be read from outside. One list answer is
 * queued for each load a test expects, including the reload after an upload or a delete.
 */
#include "tour_media_fixture.h"

#include "core/kit/app_theme.h"
#include "core/kit/server_image.h"
#include "modules/tour/media/media_grid.h"
#include "modules/tour/media/media_page.h"
#include "support/json_text.h"

#include <QBuffer>
#include <QImage>
#include <QScrollArea>

using namespace Qt::StringLiterals;
using namespace tourpages;

namespace {

const QString kMedia = u"/api/v1/tour/media"_s;
const QStringList kManage{u"tour.media.manage"_s};

// Encodes a real picture, since the grid has to decode what it receives before it counts a tile as
// shown.
QByteArray jpegBytes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

struct FakePicks {
    QList<QList<PickedFile>> runs; // one list per pick; empty: cancelled
    QList<PickOptions> asked;
};

// Both parameters are taken by value, so the coroutine holds its own copies while it runs. The
// options are recorded first, which makes a cancelled pick countable too; with no run left, the
// empty list stands for cancelling.
QCoro::Task<QList<PickedFile>> fakePickMany(std::shared_ptr<FakePicks> picks, PickOptions options)
{
    picks->asked.append(options);
    if (picks->runs.isEmpty())
        co_return QList<PickedFile>{};
    co_return picks->runs.takeFirst();
}

struct MediaWindow : PageWindow {
    void open(QStringList rights = kManage)
    {
        // The picker captures the shared script and not the window, so the page's copy of it stays
        // valid on its own.
        auto state = picks;
        page = put(new MediaPage(ModuleContext({}, std::move(rights)), u"admin/tour/media"_s, repo,
                                 [state](PickOptions o) { return fakePickMany(state, o); }));
    }
    // The JSON is put together as text without escaping, so a quote or backslash in `url` or
    // `name` would break it. Both are filled in by one `arg` call, so a "%3" inside a url is not
    // replaced by the name.
    QString item(qint64 id, const QString &url, const QString &name) const
    {
        return u"{\"id\":%1,\"url\":\"%2\",\"name\":\"%3\"}"_s.arg(id).arg(url, name);
    }
    // Queues the answer of one load; calling it twice scripts the first load and the reload after
    // it. The parsed value is used unchecked, so the items must form valid JSON.
    void list(const QStringList &items)
    {
        const auto data = parseJson((u"{\"items\":["_s + items.join(u',') + u"]}"_s).toUtf8());
        server.on("GET", kMedia, Reply::ok(*data));
    }
    // Null before `open()` and once the page is gone, since `page` clears itself when the page is
    // destroyed.
    MediaGrid *grid() const { return page ? page->grid() : nullptr; }
    int lists() const { return int(to("GET", kMedia).size()); }

    std::shared_ptr<FakePicks> picks = std::make_shared<FakePicks>();
    QPointer<MediaPage> page;
};

} // namespace

class TourMediaPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnsFromWidth_data();
    void columnsFromWidth();
    void picturesLoadWithoutTokenOrBreak();
    void uploadRunCountsFailures();
    void cancelledPickChangesNothing();
    void deleteAsksWithTheName();
    void withoutRightOnlyTheGrid();
    void emptyAndFailedLoads();
};

void TourMediaPageTest::columnsFromWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("narrow") << 200 << 2;
    QTest::newRow("500") << 500 << 2;
    QTest::newRow("900") << 900 << 5;
    QTest::newRow("1439") << 1439 << 7;
    QTest::newRow("2000") << 2000 << 8;
}

// The columns are checked twice, from the bare calculation and from a grid resized to that width,
// so the widget must follow its size. Tiles use whole-number division: 1439 over 7 columns gives
// 205.
void TourMediaPageTest::columnsFromWidth()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QCOMPARE(MediaGrid::columnsFor(width), columns);
    MediaWindow f;
    f.list({f.item(1, u"x"_s, u"a"_s)});
    f.open();
    QTRY_VERIFY(f.grid() && f.grid()->isVisible());
    f.grid()->resize(width, 100);
    QCOMPARE(f.grid()->columns(), columns);
    QCOMPARE(f.grid()->tileSize(), width / columns);
}

void TourMediaPageTest::picturesLoadWithoutTokenOrBreak()
{
    MediaWindow f;
    const QString base = f.server.baseUrl();
    // An address without a scheme lies on the server the console talks to.
    qputenv("PALORA_API_BASE", base.toUtf8());
    f.server.on("GET", u"/img/ha-long.jpg"_s, Reply::raw(jpegBytes({1200, 800}), "image/jpeg"));
    f.server.on("GET", u"/img/missing.jpg"_s, Reply::fail(u"Không thấy"_s, 404));
    f.server.on("GET", u"/img/not-a-picture.jpg"_s, Reply::raw("<html></html>", "text/html"));
    // The grid counts from 0, so the item with id 1 is tile 0 and id 7 is tile 6. Tile 2 reuses
    // the first picture through an address without a server.
    f.list({f.item(1, base + u"/img/ha-long.jpg"_s, u"Vịnh Hạ Long"_s),
            f.item(2, base + u"/img/missing.jpg"_s, u"Thiếu"_s),
            f.item(3, u"/img/ha-long.jpg"_s, u"Không có máy chủ"_s),
            f.item(4, u"ftp://example.vn/a.jpg"_s, u"FTP"_s),
            f.item(5, u"javascript:alert(1)"_s, u"Lạ"_s), f.item(6, QString(), QString()),
            f.item(7, base + u"/img/not-a-picture.jpg"_s, u"Hỏng"_s)});
    f.open();
    QTRY_VERIFY(f.grid() && f.grid()->isShown(0));
    QTRY_VERIFY(f.grid()->isShown(2));
    // Two ways to fail after a request: tile 1 gets a 404, tile 6 a successful answer whose body
    // is HTML and not a picture.
    QTRY_VERIFY(f.grid()->isBroken(1));
    QTRY_VERIFY(f.grid()->isBroken(6));
    // Tiles 3 to 5 have an FTP address, a script address and an empty one; they are broken without
    // a request, as the path check further down shows.
    for (int i : {3, 4, 5})
        QVERIFY2(f.grid()->isBroken(i), qPrintable(QString::number(i)));
    QCOMPARE(f.grid()->count(), 7);
    QCOMPARE(f.grid()->nameAt(0), u"Vịnh Hạ Long"_s);
    // Pictures may lie on other servers, so the token must stay off their requests even though
    // this one is the API server; the list request does carry it.
    for (const RecordedRequest &image : f.to("GET", u"/img/ha-long.jpg"_s))
        QVERIFY(!image.hasHeader("authorization"));
    QVERIFY(f.to("GET", kMedia).first().hasHeader("authorization"));
    // The web addresses were asked for; the others never left the console.
    QVERIFY(!f.to("GET", u"/img/ha-long.jpg"_s).isEmpty());
    QCOMPARE(f.to("GET", u"/img/missing.jpg"_s).size(), 1);
    QCOMPARE(f.to("GET", u"/img/not-a-picture.jpg"_s).size(), 1);
    for (const RecordedRequest &r : f.server.requests())
        QVERIFY2(r.path == kMedia || r.path.startsWith(u"/img/"_s), qPrintable(r.path));
    // A name reads on what it lies on: white over a picture, dark over the grey of a missing one.
    QTRY_COMPARE(f.grid()->captionColorAt(0), QColor(Qt::white));
    QTRY_COMPARE(f.grid()->captionColorAt(1), AppColor::text);
    QTRY_COMPARE(f.grid()->captionColorAt(3), AppColor::text);
    // The variable belongs to the whole process, so it is removed before the next test runs.
    qunsetenv("PALORA_API_BASE");
}

void TourMediaPageTest::uploadRunCountsFailures()
{
    MediaWindow f;
    // The first load finds an empty library, the one after the upload a single picture.
    f.list({});
    f.list({f.item(1, u"x"_s, u"a"_s)});
    const QString upload = kMedia + u"/upload"_s;
    // Failures sit second and fourth, between successes: the run must go on past each of them, and
    // the notice then counts 3 sent and 2 failed out of 5.
    f.server.on("POST", upload, Reply::ok(json::object{}));
    f.server.on("POST", upload, Reply::fail(u"Quá lớn"_s, 413));
    f.server.on("POST", upload, Reply::ok(json::object{}));
    f.server.on("POST", upload, Reply::fail(u"Sai định dạng"_s));
    f.server.on("POST", upload, Reply::ok(json::object{}));
    QList<PickedFile> files;
    for (int i = 1; i <= 5; ++i)
        files.append(
            PickedFile{u"anh-%1.jpg"_s.arg(i), QByteArray("bytes-") + QByteArray::number(i)});
    f.picks->runs.append(files);
    f.open();
    QTRY_VERIFY(f.shown(u"mediaEmpty"_s));
    f.tap(u"mediaUpload"_s);
    QTRY_COMPARE(f.texts(u"mediaNotice"_s), QStringList{u"Đã tải lên 3 ảnh (2 lỗi)."_s});
    QTRY_COMPARE(f.lists(), 2);
    QTRY_VERIFY(f.grid() && f.grid()->isVisible() && f.grid()->count() == 1);
    const PickOptions asked = f.picks->asked.value(0);
    QVERIFY(asked.multiple);
    QCOMPARE(*asked.extensions, (QStringList{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"gif"_s}));
    // One request per file, in the order picked, each with a single part named "file" that carries
    // the file's own name and bytes.
    const QList<RecordedRequest> sent = f.to("POST", upload);
    QCOMPARE(sent.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(sent.at(i).parts.size(), 1);
        QCOMPARE(sent.at(i).parts.first().name, u"file"_s);
        QCOMPARE(sent.at(i).parts.first().fileName, u"anh-%1.jpg"_s.arg(i + 1));
        QCOMPARE(sent.at(i).parts.first().data, QByteArray("bytes-") + QByteArray::number(i + 1));
    }
    // With no failures the part in brackets is left out.
    QCOMPARE(MediaPage::_uploadedText(5, 0), u"Đã tải lên 5 ảnh."_s);
}

void TourMediaPageTest::cancelledPickChangesNothing()
{
    MediaWindow f;
    f.list({f.item(1, u"x"_s, u"a"_s)});
    f.server.on("POST", kMedia + u"/upload"_s, Reply::ok(json::object{}));
    // One pick is scripted; the second press finds none left and so counts as cancelled.
    f.picks->runs.append({PickedFile{u"a.png"_s, QByteArray("a")}});
    f.open();
    QTRY_VERIFY(f.grid() && f.grid()->isVisible());
    f.tap(u"mediaUpload"_s);
    QTRY_COMPARE(f.texts(u"mediaNotice"_s), QStringList{u"Đã tải lên 1 ảnh."_s});
    QTRY_COMPARE(f.lists(), 2);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"mediaUpload"_s));
    // The button has to be enabled again after the first upload, or the second press would not
    // open the picker.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"mediaUpload"_s) &&
                f.shown<QAbstractButton>(u"mediaUpload"_s)->isEnabled());
    f.tap(u"mediaUpload"_s);
    QTRY_COMPARE(f.picks->asked.size(), 2);
    // Gives a wrongly started upload or reload a chance to run before the counts are compared.
    QCoreApplication::processEvents();
    QCOMPARE(f.lists(), 2);
    QCOMPARE(f.to("POST", kMedia + u"/upload"_s).size(), 1);
    // The notice of the earlier upload is still there: cancelling neither clears nor replaces it.
    QCOMPARE(f.texts(u"mediaNotice"_s), QStringList{u"Đã tải lên 1 ảnh."_s});
}

void TourMediaPageTest::deleteAsksWithTheName()
{
    MediaWindow f;
    f.list({f.item(9, u"x"_s, u"Phố cổ Hội An"_s), f.item(10, u"y"_s, u"Khác"_s)});
    f.list({f.item(10, u"y"_s, u"Khác"_s)});
    f.server.on("DELETE", kMedia + u"/9"_s, Reply::ok(json::object{}));
    f.open();
    QTRY_VERIFY(f.grid() && f.grid()->isVisible() && f.grid()->count() == 2);
    MediaGrid *grid = f.grid();
    // The grid draws its tiles itself, so the click is aimed at the middle of the first tile's
    // delete area and not at a button.
    const QPoint badge = grid->deleteRect(0).center();
    QTest::mouseClick(grid, Qt::LeftButton, {}, badge);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.texts(u"confirmMessage"_s), QStringList{u"Xóa ảnh \"Phố cổ Hội An\"?"_s});
    QCOMPARE(f.texts(u"confirmTitle"_s), QStringList{u"Xác nhận xóa"_s});
    pressButton(f.dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmNo"_s),
                u"no"_s);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.to("DELETE", kMedia + u"/9"_s).size(), 0);
    // The keyboard reaches the same question, once the answered one gave the grid back.
    QTRY_VERIFY(grid->isEnabled());
    grid->setFocus();
    // Home moves to the first tile, so Delete asks about the same picture as the click did.
    QTest::keyClick(grid, Qt::Key_Home);
    QTest::keyClick(grid, Qt::Key_Delete);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    pressButton(f.dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"yes"_s);
    // The reload follows the confirmed delete, and its answer no longer holds item 9, leaving one
    // tile.
    QTRY_COMPARE(f.lists(), 2);
    QCOMPARE(f.to("DELETE", kMedia + u"/9"_s).size(), 1);
    QTRY_COMPARE(f.grid()->count(), 1);
}

void TourMediaPageTest::withoutRightOnlyTheGrid()
{
    MediaWindow f;
    f.list({f.item(9, u"x"_s, u"Phố cổ"_s)});
    f.open({});
    QTRY_VERIFY(f.grid() && f.grid()->isVisible());
    QVERIFY(!f.shown(u"mediaUpload"_s));
    // Without the right, neither a click on the delete area nor the Delete key may ask; events are
    // processed afterwards so that a dialog would have had time to show.
    QTest::mouseClick(f.grid(), Qt::LeftButton, {}, f.grid()->deleteRect(0).center());
    f.grid()->setFocus();
    QTest::keyClick(f.grid(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QVERIFY(!f.dialog(u"confirmDialog"_s));
}

void TourMediaPageTest::emptyAndFailedLoads()
{
    MediaWindow f;
    // The answer is held back so that the spinner can be seen; once released, the empty message
    // has to take its place.
    f.server.on("GET", kMedia, Reply::ok(json::object{{"items", json::array{}}}).held());
    f.open();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.shown(u"loadingSpinner"_s));
    f.server.release();
    QTRY_VERIFY(f.shown(u"mediaEmpty"_s));
    QVERIFY(!f.shown(u"loadingSpinner"_s));

    // A list that is not inside an object is unreadable: told, never shown as an empty library.
    MediaWindow h;
    h.server.on("GET", kMedia, Reply::ok(json::array{json::object{{"id", 1}}}));
    h.open();
    QTRY_COMPARE(h.texts(u"errorText"_s).size(), 1);
    QVERIFY(!h.shown(u"mediaEmpty"_s));

    MediaWindow g;
    // A refused load shows the server's own message and ends the spinner.
    g.server.on("GET", kMedia, Reply::fail(u"Máy chủ bận"_s, 503));
    g.open();
    QTRY_COMPARE(g.texts(u"errorText"_s), QStringList{u"Máy chủ bận"_s});
    QVERIFY(!g.shown(u"loadingSpinner"_s));
}

QTEST_MAIN(TourMediaPageTest)
#include "tour_media_page_test.moc"
