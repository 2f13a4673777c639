/*
 * Shows pictures from web addresses in widgets, with a placeholder until they arrive or when they
 * fail. A box that is shown or resized works out its size in device pixels and asks the shared
 * cache for that variant. The cache answers at once if it can; otherwise it queues a download,
 * decodes on a worker pool and posts the result back to its own thread. Its tables have no lock,
 * so workers touch only copies, and a late result reaches a box only if the box still wants that
 * key.
 */
#include "core/remote_image.h"

#include "core/api_client.h"
#include "core/icons.h"

#include <QBuffer>
#include <QCache>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Fetches under way at once; the rest wait their turn, so a gallery of hundreds asks little of
// the interface thread at a time and holds few answers in memory.
constexpr int kRemoteImageParallel = 6;
// Counted on received bytes; exactly 50 MiB still passes, one byte more aborts.
constexpr qint64 kRemoteImageMaxBytes = 50 * 1024 * 1024;
constexpr int kRemoteImageDeadlineMs = 60000;
// Costs in the picture cache are counted in KiB, so this is 96 MiB of decoded pixels.
constexpr int kRemoteImageCacheKb = 96 * 1024;
// Decoded pictures larger than this (in megabytes) are refused, not allocated.
constexpr int kRemoteImageAllocationMb = 256;
constexpr char32_t kRemoteImageGlyph = 0xF03E;  // image
constexpr char32_t kRemoteBrokenGlyph = 0xF127; // link-slash
constexpr QColor kRemoteImageBackground(0xE9, 0xEC, 0xEF);
constexpr QColor kRemoteImageMark(0xAD, 0xB5, 0xBD);

// The box is in device pixels, so the same address at another size, screen ratio or fit is a
// separate variant. A 300 by 200 cover box ends in "|300x200c".
QString remoteVariantKey(const QString &url, QSize box, RemoteImage::Fit fit)
{
    return url + u'|' + QString::number(box.width()) + u'x' + QString::number(box.height()) +
           (fit == RemoteImage::Fit::Cover ? u"c"_s : u"f"_s);
}

// Runs on a worker thread: reads the picture scaled to what the box needs, cropped for cover.
QImage decodeRemoteImage(const QByteArray &bytes, QSize box, RemoteImage::Fit fit)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kRemoteImageAllocationMb);
    const QSize source = reader.size();
    // A format that can't report its size beforehand is read in full and scaled further down
    // instead.
    if (source.isValid() && !source.isEmpty() && !box.isEmpty()) {
        const double sx = double(box.width()) / source.width();
        const double sy = double(box.height()) / source.height();
        // Cover takes the larger ratio so both sides fill the box, contain the smaller so both
        // fit. For a 4000x3000 picture in a 200x200 box, cover reads it at 267x200 and contain at
        // 200x150.
        const double scale = fit == RemoteImage::Fit::Cover ? std::max(sx, sy) : std::min(sx, sy);
        // Only shrinking is left to the reader. The minimum of 1 keeps very long pictures from
        // rounding to nothing: 10000x10 scaled by 0.01 would otherwise be 100x0.
        if (scale < 1.0)
            reader.setScaledSize(QSize(std::max(1, int(std::lround(source.width() * scale))),
                                       std::max(1, int(std::lround(source.height() * scale)))));
    }
    QImage image = reader.read();
    if (image.isNull() || box.isEmpty())
        return {};
    const QSize target = image.size().scaled(
        box, fit == RemoteImage::Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Cover is also enlarged, since it must fill the box. A contained picture smaller than its box
    // keeps its own size and is centred when painted.
    if (target != image.size() &&
        (image.width() > target.width() || fit == RemoteImage::Fit::Cover))
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Cuts the overhang evenly from both sides: 267x200 for a 200x200 box loses its first 33
    // columns and the rest on the right.
    if (fit == RemoteImage::Fit::Cover) {
        const QSize cut = image.size().boundedTo(box);
        image = image.copy((image.width() - cut.width()) / 2, (image.height() - cut.height()) / 2,
                           cut.width(), cut.height());
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// One cache for the program: each address is fetched once however many boxes wait for it, and
// each box size is decoded once.
class RemoteImageCache : public QObject {
public:
    static RemoteImageCache &instance()
    {
        // Never destroyed: decodes still running at exit post to it.
        static auto *cache = new RemoteImageCache;
        return *cache;
    }

    // Answers at once for a cached variant or an address known to be broken. Otherwise the box
    // joins those waiting for its key, and only the first of them starts work, so later boxes for
    // the same variant cost nothing extra.
    void request(RemoteImage *box, const QString &key, const QUrl &address, QSize size,
                 RemoteImage::Fit fit)
    {
        if (QImage *hit = _images.object(key)) {
            box->_deliver(*hit);
            return;
        }
        if (_broken.contains(address)) {
            box->_deliver({});
            return;
        }
        Variant &variant = _waiting[key];
        variant.boxes.append(box);
        if (variant.boxes.size() > 1)
            return;
        variant.address = address;
        variant.size = size;
        variant.fit = fit;
        // The bytes are still held while another size of this address decodes, so this size needs
        // no download.
        if (const auto fetched = _fetched.constFind(address); fetched != _fetched.cend()) {
            _decode(key, *fetched);
            return;
        }
        // Sizes wanted before the download ends share it. Only the first key queues the address;
        // queueing it again would fetch it twice.
        Fetch &fetch = _fetches[address];
        fetch.keys.append(key);
        if (fetch.keys.size() == 1) {
            _queue.append(address);
            _next();
        }
    }

    // Counts variants still waiting, not addresses or boxes: two sizes of one picture count as
    // two.
    int pending() const { return int(_waiting.size()); }

private:
    struct Variant {
        QUrl address;
        QSize size;
        RemoteImage::Fit fit = RemoteImage::Fit::Cover;
        QList<QPointer<RemoteImage>> boxes;
    };
    struct Fetch {
        QStringList keys;
    };

    RemoteImageCache() : _http(new QNetworkAccessManager(this))
    {
        // Decoding leaves a core to the interface thread and yields to it.
        _pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        _pool.setThreadPriority(QThread::LowPriority);
        _images.setMaxCost(kRemoteImageCacheKb);
        // Redirects are followed, but not from https down to http.
        _http->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }

    // Starts queued downloads in order of arrival until the limit is reached. Called when an
    // address is queued and after each download ends.
    void _next()
    {
        while (_active < kRemoteImageParallel && !_queue.isEmpty()) {
            ++_active;
            _fetch(_queue.takeFirst());
        }
    }

    void _fetch(const QUrl &address)
    {
        QNetworkRequest request(address);
        // No authorization header: the session's token goes only to the server.
        QNetworkReply *reply = _http->get(request);
        // Bounds the whole transfer, so a server that trickles data can't hold a slot for good. As
        // a child of the reply, the timer goes away with it.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        deadline->start(kRemoteImageDeadlineMs);
        // Aborting still emits finished, so a timeout or an oversized answer frees its slot and
        // reports failure by the same path as a network error.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > kRemoteImageMaxBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
            reply->deleteLater();
            --_active;
            // Deferred to the event loop, so the next downloads start after this answer has been
            // dealt with.
            QTimer::singleShot(0, this, [this] { _next(); });
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const bool ok =
                reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
            const QByteArray bytes = ok ? reply->readAll() : QByteArray();
            // From here on a new request for the address no longer finds the fetch; it meets
            // either the broken mark or the held bytes, both set before control returns to the
            // event loop.
            const QStringList keys = _fetches.take(address).keys;
            if (!ok || bytes.isEmpty()) {
                // Marked before the boxes hear of it, so a request made in response is refused at
                // once. The mark is not removed, so the address isn't tried again while the
                // program runs.
                _broken.insert(address);
                for (const QString &key : keys)
                    _finish(key, {});
                return;
            }
            // Boxes asking for another size while these decode reuse the bytes.
            _fetched.insert(address, bytes);
            // All decodes are counted up front, and _decode is told not to count them again. With
            // two sizes waiting the count starts at 2; a third size asked for meanwhile makes it
            // 3, and the bytes go when it reaches 0.
            _decodingFrom[address] += int(keys.size());
            for (const QString &key : keys)
                _decode(key, bytes, false);
        });
    }

    // Needs an entry in _waiting for the key, which supplies address, size and fit. Pass count as
    // false only when the caller has already added this decode to _decodingFrom.
    void _decode(const QString &key, const QByteArray &bytes, bool count = true)
    {
        const Variant &variant = _waiting[key];
        const QUrl address = variant.address;
        if (count)
            ++_decodingFrom[address];
        const QSize size = variant.size;
        const RemoteImage::Fit fit = variant.fit;
        // The worker gets its own copies, because the table entries may move or vanish while it
        // runs. The queued call brings the result back to the cache's thread, where the tables may
        // be changed.
        _pool.start([this, key, bytes, size, fit, address] {
            QImage image = decodeRemoteImage(bytes, size, fit);
            QMetaObject::invokeMethod(
                this,
                [this, key, address, image = std::move(image)] {
                    if (--_decodingFrom[address] <= 0) {
                        _decodingFrom.remove(address);
                        _fetched.remove(address);
                    }
                    // Bytes that can't be decoded condemn the address for other sizes too.
                    if (image.isNull())
                        _broken.insert(address);
                    else
                        _images.insert(key, new QImage(image),
                                       std::max<qsizetype>(1, image.sizeInBytes() / 1024));
                    _finish(key, image);
                },
                Qt::QueuedConnection);
        });
    }

    void _finish(const QString &key, const QImage &image)
    {
        // The entry leaves the table before anyone is told, because a delivery emits a signal
        // whose receiver may request again and change the table.
        const Variant variant = _waiting.take(key);
        // Boxes deleted meanwhile are null here, and a box resized since then waits for another
        // key, so both are skipped.
        for (const QPointer<RemoteImage> &box : variant.boxes)
            if (box && box->_requestedKey == key)
                box->_deliver(image);
    }

    QNetworkAccessManager *_http;
    QThreadPool _pool;
    // Owns the decoded variants by key and drops the least recently used beyond its cost limit;
    // boxes hold their own QImage, so eviction doesn't affect them.
    QCache<QString, QImage> _images;
    QSet<QUrl> _broken;
    QHash<QString, Variant> _waiting;
    QHash<QUrl, Fetch> _fetches;
    QHash<QUrl, QByteArray> _fetched;
    // Decodes outstanding per address; decides when the bytes in _fetched can go.
    QHash<QUrl, int> _decodingFrom;
    QList<QUrl> _queue;
    int _active = 0;
};

RemoteImage::RemoteImage(QString url, Fit fit, int radius, QWidget *parent)
    : QWidget(parent), _url(std::move(url)), _fit(fit), _radius(radius),
      _state(_url.trimmed().isEmpty() ? State::Empty : State::Loading)
{
    // An address that can't be fetched is broken from the start, without a signal and without
    // reaching the cache.
    if (_state != State::Empty && !resolve(_url).isValid())
        _state = State::Broken;
}

RemoteImage::~RemoteImage() = default;

// Returns an empty address for anything but http or https with a host. Text without a scheme is
// resolved against the server's address, except text starting with "//", which is refused for lack
// of a scheme.
QUrl RemoteImage::resolve(const QString &url)
{
    const QString text = url.trimmed();
    if (text.isEmpty())
        return {};
    QUrl address(text, QUrl::StrictMode);
    if (!address.isValid())
        return {};
    if (address.scheme().isEmpty() && !text.startsWith(u"//"_s)) {
        // The added slash keeps the base's last path segment: with a base path of /api,
        // "img/a.png" gives /api/img/a.png, while "/img/a.png" starts from the root.
        const QUrl base(apiBaseAddress() + u'/');
        address = base.resolved(address);
    }
    const QString scheme = address.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || address.host().isEmpty())
        return {};
    return address;
}

int RemoteImage::pendingCount()
{
    return RemoteImageCache::instance().pending();
}

void RemoteImage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _request();
}

void RemoteImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A hidden box doesn't fetch; showEvent asks with the size it has by then.
    if (isVisible())
        _request();
}

void RemoteImage::_request()
{
    // Broken is final for a box: resizing or showing it again doesn't retry.
    if (_state == State::Empty || _state == State::Broken || size().isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Rounded up so the picture isn't short of pixels at fractional ratios: 101x50 at 1.25 asks
    // for 127x63.
    const QSize box(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    const QString key = remoteVariantKey(_url, box, _fit);
    if (key == _requestedKey)
        return;
    // Set before the request, which may deliver immediately; _finish compares against it to
    // discard results for earlier sizes. Until the new one arrives, a picture already shown stays
    // in place.
    _requestedKey = key;
    RemoteImageCache::instance().request(this, key, resolve(_url), box, _fit);
}

void RemoteImage::_deliver(const QImage &image)
{
    _image = image;
    // Makes the picture draw at its logical size: 200 device pixels at ratio 2 cover 100 units.
    if (!_image.isNull())
        _image.setDevicePixelRatio(devicePixelRatioF());
    _setState(image.isNull() ? State::Broken : State::Shown);
    // Needed even when the state stays Shown, as after a resize, since only the picture has
    // changed then.
    update();
}

void RemoteImage::_setState(State state)
{
    if (_state == state)
        return;
    _state = state;
    Q_EMIT stateChanged(state);
}

void RemoteImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), _radius, _radius);
        p.setClipPath(clip);
    }
    if (_state == State::Shown) {
        if (_fit == Fit::Contain)
            p.fillRect(rect(), Qt::transparent);
        const QSizeF shown = _image.deviceIndependentSize();
        const QPointF at((width() - shown.width()) / 2, (height() - shown.height()) / 2);
        p.drawImage(QRectF(at, shown), _image);
        return;
    }
    p.fillRect(rect(), kRemoteImageBackground);
    // At most 28, and no more than half the shorter side: a 40x30 box gets 15. A side below 2
    // leaves no room, and only the background is painted.
    const int mark = std::min({28, width() / 2, height() / 2});
    if (mark <= 0)
        return;
    const QRectF markRect((width() - mark) / 2.0, (height() - mark) / 2.0, mark, mark);
    paintGlyph(p, markRect, _state == State::Broken ? kRemoteBrokenGlyph : kRemoteImageGlyph,
               kRemoteImageMark);
}
