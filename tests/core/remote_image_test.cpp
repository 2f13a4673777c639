/*
 * Loads pictures from a local test server into RemoteImage boxes and follows their state from
 * Loading to Shown or Broken. The address rules are tested apart, through the static resolve.
 * Boxes share fetches and decoded pictures, and pendingCount covers them all, so tests wait for it
 * to reach zero before relying on the cache or ending a held request.
 */
#include "core/kit/remote_image.h"
#include "support/test_server.h"

#include <QBuffer>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Encodes a one-colour picture in memory; the buffer writes straight into the returned byte array.
QByteArray remotePng(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns right after show(), without waiting for a load, so callers see the first state before
// any event is processed.
std::unique_ptr<RemoteImage> shownBox(const QString &url, QSize size = QSize(170, 110),
                                      RemoteImage::Fit fit = RemoteImage::Fit::Cover)
{
    auto box = std::make_unique<RemoteImage>(url, fit);
    box->resize(size);
    box->show();
    return box;
}

} // namespace

class RemoteImageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolve_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("fetched");
        QTest::newRow("https") << u"https://cdn.example/p/1.jpg"_s
                               << u"https://cdn.example/p/1.jpg"_s;
        QTest::newRow("http, blanks")
            << u"  http://cdn.example/a.png "_s << u"http://cdn.example/a.png"_s;
        // A path without scheme or host is joined to the API base that resolve() sets in the
        // environment.
        QTest::newRow("no scheme") << u"/storage/a.png"_s << u"https://api.example/storage/a.png"_s;
        QTest::newRow("ftp") << u"ftp://cdn.example/a.png"_s << QString();
        QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
        QTest::newRow("data") << u"data:image/png;base64,iVBORw0KGgo="_s << QString();
        QTest::newRow("script") << u"javascript:alert(1)"_s << QString();
        // Two leading slashes name another host, so this is refused and not joined to the base
        // like the single-slash path above.
        QTest::newRow("other host, no scheme") << u"//cdn.example/a.png"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void resolve()
    {
        QFETCH(QString, url);
        QFETCH(QString, fetched);
        qputenv("PALORA_API_BASE", "https://api.example");
        const QUrl address = RemoteImage::resolve(url);
        // Unset before the comparison, because a failing QCOMPARE returns at once and would leave
        // the variable set for later tests.
        qunsetenv("PALORA_API_BASE");
        // An invalid address is turned into an empty string, which is how the table marks a
        // refusal.
        QCOMPARE(address.isValid() ? address.toString() : QString(), fetched);
    }

    void showsFetchedOnceWithoutToken()
    {
        TestServer server;
        server.on("GET", u"/a.png"_s,
                  Reply::raw(remotePng(QSize(3000, 2000), Qt::red), "image/png"));
        const QString url = server.baseUrl() + u"/a.png"_s;
        // Three boxes ask for one address before the event loop has run, differing in size or fit.
        // All must end up Shown from a single request, so the later ones join the fetch under way.
        auto first = shownBox(url);
        auto second = shownBox(url, QSize(90, 56));
        auto third = shownBox(url, QSize(170, 110), RemoteImage::Fit::Contain);
        QCOMPARE(first->state(), RemoteImage::State::Loading);
        QTRY_COMPARE(first->state(), RemoteImage::State::Shown);
        QTRY_COMPARE(second->state(), RemoteImage::State::Shown);
        QTRY_COMPARE(third->state(), RemoteImage::State::Shown);
        QCOMPARE(server.requestsTo("GET", u"/a.png"_s).size(), 1);
        QVERIFY(!server.last().hasHeader("authorization"));
        QTRY_COMPARE(RemoteImage::pendingCount(), 0);
        // Another box of a size already decoded comes from the cache.
        auto again = shownBox(url);
        // Checked without a retry: the picture must be there as soon as the box is shown, and the
        // request count stays at 1.
        QCOMPARE(again->state(), RemoteImage::State::Shown);
        QCOMPARE(server.requests().size(), 1);
    }

    void brokenImages_data()
    {
        QTest::addColumn<QString>("path");
        // Selects the server's answer: a 404, a 200 whose body is text labelled as PNG, or a real
        // PNG whose connection drops partway. All three must end as Broken.
        QTest::addColumn<int>("kind"); // 0 missing, 1 not a picture, 2 cut short
        QTest::newRow("404") << u"/missing.png"_s << 0;
        QTest::newRow("garbage") << u"/garbage.png"_s << 1;
        QTest::newRow("dropped") << u"/dropped.png"_s << 2;
    }
    void brokenImages()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        TestServer server;
        if (kind == 0)
            server.on("GET", path, Reply::raw("nope", "text/plain", 404));
        else if (kind == 1)
            server.on("GET", path, Reply::raw("this is no picture", "image/png"));
        else
            server.on(
                "GET", path,
                Reply::raw(remotePng(QSize(400, 300), Qt::blue), "image/png").dropMidBody(20));
        auto box = shownBox(server.baseUrl() + path);
        QTRY_COMPARE(box->state(), RemoteImage::State::Broken);
    }

    void refusedAddressesAreNeverFetched()
    {
        TestServer server;
        auto box = shownBox(u"file:///etc/hostname"_s);
        // No retry here either: a refused address is known to be Broken without any network round
        // trip. A box with no address is Empty instead, so the two can be told apart.
        QCOMPARE(box->state(), RemoteImage::State::Broken);
        auto empty = shownBox(QString());
        QCOMPARE(empty->state(), RemoteImage::State::Empty);
        QVERIFY(server.requests().isEmpty());
    }

    void aBoxGoneBeforeItsAnswerIsLeftAlone()
    {
        TestServer server;
        server.on("GET", u"/slow.png"_s,
                  Reply::raw(remotePng(QSize(64, 64), Qt::green), "image/png").held());
        auto box = shownBox(server.baseUrl() + u"/slow.png"_s);
        // Waits until the server holds the answer, so the box is destroyed while its request is
        // truly under way.
        QTRY_COMPARE(server.heldAnswers(), 1);
        box.reset();
        server.release();
        // The request must still leave the pending count with no box to receive it; a count stuck
        // at 1 would fail here.
        QTRY_COMPARE(RemoteImage::pendingCount(), 0);
    }
};

QTEST_MAIN(RemoteImageTest)
#include "remote_image_test.moc"
