/*
 * Exercises the image loader in two ways: static decoding of bytes in memory, and loads, fetches
 * and later decodes whose answers arrive by callback. The network cases run against a local test
 * server whose routes are set before the load starts. A callback needs the event loop, so the
 * tests first check that nothing has been called and then wait with QTRY macros. Failure is
 * reported through the same callback as success, as a null image or as empty bytes, while a
 * cancelled or orphaned call gets no answer at all. The closing checks on pending() make sure that
 * finished and cancelled work is no longer counted.
 */
#include "core/kit/server_image.h"
#include "support/test_server.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Encodes a plain one-colour picture with the Qt plugin for the given format. When that plugin is
// missing or the write fails, qFatal ends the run, so no test carries on with empty bytes and
// passes or fails for the wrong reason.
QByteArray encoded(QSize size, const char *format)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qFatal("cannot write %s", format);
    return bytes;
}

// Its own size is 10 × 10, smaller than the boxes it is decoded into, which lets the tests tell a
// vector drawn at the shown size from one left at its own.
const QByteArray kSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">)"
    R"(<rect width="10" height="10" fill="#28a745"/></svg>)";

// The flag is kept apart from the image because a null image is itself an answer: it marks a
// failure, not a callback still to come.
struct Outcome {
    bool called = false;
    QImage image;
};

} // namespace

class ServerImageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fetchable_data();
    void fetchable();
    void decodeAtShownSize_data();
    void decodeAtShownSize();
    void loadsWithoutCredentials();
    void failuresGiveNullImages();
    void timeLimitEndsTheFetch();
    void cancelledOrOrphanedCallsNothing();
    void decodeWithOptions_data();
    void decodeWithOptions();
    void fetchHandsOverTheBytes();
    void decodeLaterRunsOffTheCaller();
};

void ServerImageTest::fetchable_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ok");
    QTest::newRow("https") << u"https://cdn.example.vn/a.jpg"_s << true;
    QTest::newRow("http caps") << u"HTTP://cdn.example.vn/a.jpg"_s << true;
    QTest::newRow("relative") << u"/uploads/a.jpg"_s << false;
    QTest::newRow("no host") << u"https:///a.jpg"_s << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("data") << u"data:image/png;base64,AAAA"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void ServerImageTest::fetchable()
{
    QFETCH(QString, url);
    QFETCH(bool, ok);
    QCOMPARE(ServerImageLoader::fetchable(QUrl(url)), ok);
}

// Contain scales by the smaller ratio and keeps the shape: 1600 × 800 in 100 × 100 gives min(1/16,
// 1/8), so 100 × 50. Cover must give the box exactly, even when the picture has to grow, as 40 ×
// 20 does for 90 × 90. With Contain a small raster picture keeps its size, but the 10 × 10 vector
// grows to 32 × 32 in a 64 × 32 box.
void ServerImageTest::decodeAtShownSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("fit");
    QTest::addColumn<QSize>("size");
    // The fit travels through the data table as an int and is cast back to ImageFit in the test.
    const int contain = int(ImageFit::Contain);
    const int cover = int(ImageFit::Cover);
    QTest::newRow("jpeg contained")
        << encoded({1600, 800}, "jpg") << QSize(100, 100) << contain << QSize(100, 50);
    QTest::newRow("png never enlarged")
        << encoded({50, 20}, "png") << QSize(100, 100) << contain << QSize(50, 20);
    QTest::newRow("jpeg covers") << encoded({1600, 800}, "jpg") << QSize(120, 120) << cover
                                 << QSize(120, 120);
    QTest::newRow("small png covers")
        << encoded({40, 20}, "png") << QSize(90, 90) << cover << QSize(90, 90);
    QTest::newRow("svg drawn at size") << kSquareSvg << QSize(64, 32) << contain << QSize(32, 32);
    QTest::newRow("webp") << encoded({300, 300}, "webp") << QSize(60, 60) << contain
                          << QSize(60, 60);
    QTest::newRow("not a picture") << QByteArray("<html>") << QSize(60, 60) << contain << QSize();
}

void ServerImageTest::decodeAtShownSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, box);
    QFETCH(int, fit);
    QFETCH(QSize, size);
    const QImage image = ServerImageLoader::decode(bytes, box, ImageFit(fit));
    // A null QImage reports a size of 0 × 0 while QSize() is -1 × -1, so a failed decode is mapped
    // to QSize() by hand to match the table.
    QCOMPARE(image.isNull() ? QSize() : image.size(), size);
}

// The happy path of load(): one request, one callback, and an 80 × 80 picture that arrives already
// scaled to the 40 × 40 box.
void ServerImageTest::loadsWithoutCredentials()
{
    TestServer server;
    server.on("GET", u"/a.png"_s, Reply::raw(encoded({80, 80}, "png"), "image/png"));
    ServerImageLoader loader;
    QObject receiver;
    Outcome outcome;
    loader.load(QUrl(server.baseUrl() + u"/a.png"_s), QSize(40, 40), ImageFit::Cover, &receiver,
                [&outcome](const QImage &image) {
                    outcome.called = true;
                    outcome.image = image;
                });
    QVERIFY(!outcome.called); // never from inside load()
    QTRY_VERIFY(outcome.called);
    QCOMPARE(outcome.image.size(), QSize(40, 40));
    // The pictures may come from other hosts, so the request must carry neither a token nor a
    // cookie.
    QVERIFY(!server.last().hasHeader("authorization"));
    QVERIFY(!server.last().hasHeader("cookie"));
    QCOMPARE(loader.pending(), 0);
}

// An error status and an address that cannot be fetched both end in a null image, so a caller
// needs one path for failure. Were either callback left out, the list would stay at one entry and
// the wait would time out.
void ServerImageTest::failuresGiveNullImages()
{
    TestServer server;
    server.on("GET", u"/gone.png"_s, Reply::fail(u"Không thấy"_s, 404));
    ServerImageLoader loader;
    QObject receiver;
    QList<bool> nulls;
    const auto done = [&nulls](const QImage &image) { nulls << image.isNull(); };
    loader.load(QUrl(server.baseUrl() + u"/gone.png"_s), QSize(40, 40), ImageFit::Cover, &receiver,
                done);
    loader.load(QUrl(u"/relative.png"_s), QSize(40, 40), ImageFit::Cover, &receiver, done);
    QTRY_COMPARE(nulls.size(), 2);
    QCOMPARE(nulls, (QList<bool>{true, true}));
    // The single request is the one for "/gone.png"; the relative address was turned down before
    // anything was sent.
    QCOMPARE(server.requests().size(), 1);
}

void ServerImageTest::timeLimitEndsTheFetch()
{
    TestServer server;
    // The route gives no answer, so the loader's own limit has to end the load. Its 200 ms lie
    // well within the five seconds that QTRY_VERIFY waits by default.
    server.on("GET", u"/slow.png"_s, Reply::raw(QByteArray()).never());
    ServerImageLoader loader;
    loader.setTimeLimit(std::chrono::milliseconds(200));
    QObject receiver;
    Outcome outcome;
    loader.load(QUrl(server.baseUrl() + u"/slow.png"_s), QSize(40, 40), ImageFit::Contain,
                &receiver, [&outcome](const QImage &image) {
                    outcome.called = true;
                    outcome.image = image;
                });
    QTRY_VERIFY(outcome.called);
    QVERIFY(outcome.image.isNull());
}

// Three loads share one place: the first is cancelled while it runs, the second loses its receiver
// while it waits, and the third must still be served. The first two count into the same variable,
// which has to stay at 0.
void ServerImageTest::cancelledOrOrphanedCallsNothing()
{
    TestServer server;
    server.on("GET", u"/a.png"_s, Reply::raw(encoded({80, 80}, "png"), "image/png").held());
    server.on("GET", u"/b.png"_s, Reply::raw(encoded({80, 80}, "png"), "image/png"));
    ServerImageLoader loader;
    loader.setMaxParallel(1);
    int calls = 0;
    QObject kept;
    auto *gone = new QObject;
    const quint64 first =
        loader.load(QUrl(server.baseUrl() + u"/a.png"_s), QSize(8, 8), ImageFit::Cover, &kept,
                    [&calls](const QImage &) { ++calls; });
    loader.load(QUrl(server.baseUrl() + u"/b.png"_s), QSize(8, 8), ImageFit::Cover, gone,
                [&calls](const QImage &) { ++calls; });
    // The second load is still queued behind the held first one here, so the loader has to cope
    // with a receiver that went away before its turn.
    delete gone;
    Outcome last;
    loader.load(QUrl(server.baseUrl() + u"/b.png"_s), QSize(8, 8), ImageFit::Cover, &kept,
                [&last](const QImage &image) {
                    last.called = true;
                    last.image = image;
                });
    // Waits until the first request has reached the server, so that cancel() meets a running fetch
    // and not one still in the queue.
    QTRY_COMPARE(server.heldAnswers(), 1);
    loader.cancel(first);
    server.release();
    QTRY_VERIFY(last.called);
    // The third picture can arrive only if the cancelled load gave up its place and the orphaned
    // one did not block the queue.
    QVERIFY(!last.image.isNull());
    QCOMPARE(calls, 0);
    QCOMPARE(loader.pending(), 0);
}

// Each row is decoded into 100 × 100 with Contain. The photo of 200 × 100 becomes 100 × 50 as
// stored, and 50 × 100 once its quarter turn is applied. For the vector, enlargeVector decides
// between filling the box and staying at 10 × 10.
void ServerImageTest::decodeWithOptions_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("autoTransform");
    QTest::addColumn<bool>("enlargeVector");
    QTest::addColumn<QSize>("size");
    // A camera photo of 200 x 100 whose metadata says it is to be turned a quarter.
    QByteArray turned = encoded({200, 100}, "jpg");
    // Offset 2 is right after the two-byte marker that starts a JPEG, so the metadata comes ahead
    // of the segments the writer made.
    turned.insert(2, QByteArray::fromHex("ffe10022457869660000"         // APP1, "Exif"
                                         "4d4d002a00000008"             // big-endian header
                                         "0001011200030000000100060000" // orientation 6
                                         "00000000"));
    QTest::newRow("turned as stored") << turned << false << true << QSize(100, 50);
    QTest::newRow("turned upright") << turned << true << true << QSize(50, 100);
    QTest::newRow("svg enlarged") << kSquareSvg << false << true << QSize(100, 100);
    QTest::newRow("svg at its own size") << kSquareSvg << false << false << QSize(10, 10);
}

void ServerImageTest::decodeWithOptions()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, autoTransform);
    QFETCH(bool, enlargeVector);
    QFETCH(QSize, size);
    ServerImageOptions options;
    options.autoTransform = autoTransform;
    options.enlargeVector = enlargeVector;
    const QImage image =
        ServerImageLoader::decode(bytes, QSize(100, 100), ImageFit::Contain, options);
    QCOMPARE(image.isNull() ? QSize() : image.size(), size);
}

// fetch() gives the bytes as they came, without decoding. The four calls cover a whole file, one
// over its size cap, a 404 and a scheme that is turned down; the last three answer with empty
// bytes.
void ServerImageTest::fetchHandsOverTheBytes()
{
    TestServer server;
    const QByteArray big = encoded({300, 300}, "bmp");
    server.on("GET", u"/a.bmp"_s, Reply::raw(big, "image/bmp"));
    server.on("GET", u"/big.bmp"_s, Reply::raw(big, "image/bmp"));
    server.on("GET", u"/gone.bmp"_s, Reply::fail(u"Không thấy"_s, 404));
    ServerImageLoader loader;
    // A fetch frees its place once its bytes are in: the one place serves every request here.
    loader.setMaxParallel(1);
    QObject receiver;
    QHash<QString, QByteArray> got;
    // Each path is used once and serves as the key in `got`, so four entries mean four callbacks.
    // The callback copies `path`, because the parameter is gone by the time the answer arrives.
    const auto fetch = [&](const QString &path, qint64 cap) {
        ServerImageOptions options;
        options.maxBytes = cap;
        // A path with a leading slash is put on the test server; anything else is taken as a
        // complete address.
        const QUrl url(path.startsWith(u'/') ? server.baseUrl() + path : path);
        loader.fetch(url, options, &receiver,
                     [&got, path](const QByteArray &bytes) { got.insert(path, bytes); });
    };
    fetch(u"/a.bmp"_s, 0);
    // A cap of a quarter of the file has to stop this fetch, while the cap of 0 above lets the
    // same bytes through whole.
    fetch(u"/big.bmp"_s, big.size() / 4);
    fetch(u"/gone.bmp"_s, 0);
    fetch(u"ftp://cdn.example/a.bmp"_s, 0);
    QVERIFY(got.isEmpty()); // never from inside fetch()
    // Has to come before the checks for empty values: value() also gives empty bytes for a key
    // that is missing.
    QTRY_COMPARE(got.size(), 4);
    QCOMPARE(got.value(u"/a.bmp"_s), big);
    QVERIFY(got.value(u"/big.bmp"_s).isEmpty());
    QVERIFY(got.value(u"/gone.bmp"_s).isEmpty());
    QVERIFY(got.value(u"ftp://cdn.example/a.bmp"_s).isEmpty());
    // Three, not four, since the ftp address did not reach the server.
    QCOMPARE(server.requests().size(), 3);
    QCOMPARE(loader.pending(), 0);
}

// Two decodes must answer and the cancelled one must not. The results are counted instead of
// compared in order, so the test does not depend on which decode ends first.
void ServerImageTest::decodeLaterRunsOffTheCaller()
{
    ServerImageLoader loader;
    QObject receiver;
    QList<QSize> sizes;
    int dropped = 0;
    const QByteArray png = encoded({80, 40}, "png");
    const ServerImageOptions options;
    loader.decodeLater(
        png, QSize(20, 20), ImageFit::Cover, options, &receiver,
        [&sizes](const QImage &image) { sizes << (image.isNull() ? QSize() : image.size()); });
    loader.decodeLater(
        QByteArray("<html>"), QSize(20, 20), ImageFit::Cover, options, &receiver,
        [&sizes](const QImage &image) { sizes << (image.isNull() ? QSize() : image.size()); });
    const quint64 cancelled =
        loader.decodeLater(png, QSize(20, 20), ImageFit::Cover, options, &receiver,
                           [&dropped](const QImage &) { ++dropped; });
    loader.cancel(cancelled);
    // No event loop has run since the calls, so an entry here would mean a callback made from
    // inside decodeLater().
    QVERIFY(sizes.isEmpty());
    QTRY_COMPARE(sizes.size(), 2);
    QCOMPARE(sizes.count(QSize(20, 20)), 1);
    QCOMPARE(sizes.count(QSize()), 1);
    // Waits because the cancelled decode may still be counted for a while; the check on `dropped`
    // comes after it has gone.
    QTRY_COMPARE(loader.pending(), 0);
    QCOMPARE(dropped, 0);
}

QTEST_MAIN(ServerImageTest)
#include "server_image_test.moc"
