/*
 * Shows pictures from web addresses, with one program-wide cache between the widgets and the image
 * loader. A widget asks for its picture when it is shown or resized, under a key made of address,
 * pixel size and fit; the cache answers at once from its decoded pictures or its list of failed
 * addresses, or puts the widget in a waiting entry. Fetches are joined per address and decodes per
 * key, and the answer goes to the widgets still waiting for that key. The cache's tables have no
 * lock: the loader's callbacks arrive on the interface thread, where the widgets call from too.
 */
#include "core/kit/remote_image.h"

#include "core/base/api_client.h"
#include "core/kit/icons.h"
#include "core/kit/server_image.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Counted in kilobytes, the unit of the costs given to _images.insert(): 98304 of them.
constexpr int kRemoteImageCacheKb = 96 * 1024;
constexpr char32_t kRemoteImageGlyph = 0xF03E;  // image
constexpr char32_t kRemoteBrokenGlyph = 0xF127; // link-slash
constexpr QColor kRemoteImageBackground(0xE9, 0xEC, 0xEF);
constexpr QColor kRemoteImageMark(0xAD, 0xB5, 0xBD);

// A 170x110 box at pixel ratio 1.25 gives "<url>|213x138c" for Cover and the same with "f" for
// Contain, so one address can have several decoded variants.
QString remoteVariantKey(const QString &url, QSize box, RemoteImage::Fit fit)
{
    return url + u'|' + QString::number(box.width()) + u'x' + QString::number(box.height()) +
           (fit == RemoteImage::Fit::Cover ? u"c"_s : u"f"_s);
}

// Photos: a minute for the whole request, camera orientation applied, a vector picture never
// drawn larger than its own size.
ServerImageOptions remoteImageOptions()
{
    ServerImageOptions options;
    options.timeLimit = std::chrono::milliseconds(60000);
    options.maxBytes = 50 * 1024 * 1024;
    options.maxDecodedMb = 256;
    options.autoTransform = true;
    // With this off, decode() treats an SVG like a photo: Contain leaves a small one at its own
    // size, while Cover still scales it up to fill the box.
    options.enlargeVector = false;
    return options;
}

} // namespace

// One cache for the program: each address is fetched once however many boxes wait for it, and
// each box size is decoded once. Fetching and decoding go through the program's image loader.
class RemoteImageCache : public QObject {
public:
    static RemoteImageCache &instance()
    {
        // Never destroyed: decodes still running at exit post to it.
        static auto *cache = new RemoteImageCache;
        return *cache;
    }

    void request(RemoteImage *box, const QString &key, const QUrl &address, QSize size,
                 RemoteImage::Fit fit)
    {
        // A hit is delivered inside this call, so the box can change state and emit stateChanged
        // before request() returns.
        if (QImage *hit = _images.object(key)) {
            box->_deliver(*hit);
            return;
        }
        // Failures are kept by address, not by key: one failed fetch or decode also answers later
        // requests for other sizes, unless that size is already in _images.
        if (_broken.contains(address)) {
            box->_deliver({});
            return;
        }
        Variant &variant = _waiting[key];
        variant.boxes.append(box);
        // Only the first box of a key starts work; later ones just join the list and are served by
        // the same _finish().
        if (variant.boxes.size() > 1)
            return;
        variant.address = address;
        variant.size = size;
        variant.fit = fit;
        // The bytes are still held because another size of this address is decoding, so no second
        // fetch is needed.
        if (const auto fetched = _fetched.constFind(address); fetched != _fetched.cend()) {
            _decode(key, *fetched);
            return;
        }
        QStringList &keys = _fetches[address];
        keys.append(key);
        // Two sizes of one address asked for during the download make two keys here but one fetch.
        if (keys.size() == 1)
            _fetch(address);
    }

    // Counts keys, not boxes: ten boxes with the same address, size and fit count as one.
    int pending() const { return int(_waiting.size()); }

private:
    struct Variant {
        QUrl address;
        QSize size;
        RemoteImage::Fit fit = RemoteImage::Fit::Cover;
        QList<QPointer<RemoteImage>> boxes;
    };

    RemoteImageCache() : _options(remoteImageOptions()) { _images.setMaxCost(kRemoteImageCacheKb); }

    void _fetch(const QUrl &address)
    {
        // The receiver is the cache, not a box, so the picture is still cached when the boxes that
        // asked for it are gone.
        ServerImageLoader::shared().fetch(address, _options, this,
                                          [this, address](const QByteArray &bytes) {
                                              const QStringList keys = _fetches.take(address);
                                              if (bytes.isEmpty()) {
                                                  _broken.insert(address);
                                                  for (const QString &key : keys)
                                                      _finish(key, {});
                                                  return;
                                              }
                                              // Boxes asking for another size while these decode
                                              // reuse the bytes.
                                              _fetched.insert(address, bytes);
                                              // The whole batch is counted before its decodes
                                              // start, hence `false` below. With three sizes
                                              // waiting the count is 3, and the bytes are released
                                              // when the third decode returns.
                                              _decodingFrom[address] += int(keys.size());
                                              for (const QString &key : keys)
                                                  _decode(key, bytes, false);
                                          });
    }

    void _decode(const QString &key, const QByteArray &bytes, bool count = true)
    {
        const Variant &variant = _waiting[key];
        const QUrl address = variant.address;
        if (count)
            ++_decodingFrom[address];
        const ImageFit fit =
            variant.fit == RemoteImage::Fit::Cover ? ImageFit::Cover : ImageFit::Contain;
        ServerImageLoader::shared().decodeLater(
            bytes, variant.size, fit, _options, this, [this, key, address](const QImage &image) {
                // A decode added meanwhile by request() has raised the count as well, so the bytes
                // outlive the last decode that uses them.
                if (--_decodingFrom[address] <= 0) {
                    _decodingFrom.remove(address);
                    _fetched.remove(address);
                }
                if (image.isNull())
                    _broken.insert(address);
                else
                    _images.insert(key, new QImage(image),
                                   std::max<qsizetype>(1, image.sizeInBytes() / 1024));
                _finish(key, image);
            });
    }

    void _finish(const QString &key, const QImage &image)
    {
        // The entry leaves _waiting before anyone is told, since a stateChanged handler may lead
        // to a new request. A box resized in the meantime has another _requestedKey and is
        // skipped: it waits for its newer size.
        const Variant variant = _waiting.take(key);
        for (const QPointer<RemoteImage> &box : variant.boxes)
            if (box && box->_requestedKey == key)
                box->_deliver(image);
    }

    const ServerImageOptions _options;
    QCache<QString, QImage> _images;
    QSet<QUrl> _broken;
    QHash<QString, Variant> _waiting;
    QHash<QUrl, QStringList> _fetches;
    QHash<QUrl, QByteArray> _fetched;
    QHash<QUrl, int> _decodingFrom;
};

RemoteImage::RemoteImage(QString url, Fit fit, int radius, QWidget *parent)
    : QWidget(parent), _url(std::move(url)), _fit(fit), _radius(radius),
      _state(_url.trimmed().isEmpty() ? State::Empty : State::Loading)
{
    // An address that cannot be fetched is Broken from the start, without a signal, and _request()
    // then never asks for it.
    if (_state != State::Empty && !resolve(_url).isValid())
        _state = State::Broken;
}

RemoteImage::~RemoteImage() = default;

QUrl RemoteImage::resolve(const QString &url)
{
    const QString text = url.trimmed();
    if (text.isEmpty())
        return {};
    QUrl address(text, QUrl::StrictMode);
    if (!address.isValid())
        return {};
    // The slash added to the base makes relative paths land below it: with a base path of /api,
    // "img/a.png" becomes /api/img/a.png, while "/img/a.png" replaces the whole path. Text
    // starting with "//" stays without a scheme and is refused below.
    if (address.scheme().isEmpty() && !text.startsWith(u"//"_s)) {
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
    // A hidden box waits for showEvent(), so sizes passed through during layout cost no decode.
    if (isVisible())
        _request();
}

void RemoteImage::_request()
{
    if (_state == State::Empty || _state == State::Broken || size().isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that the picture covers the last partial pixel: 170x110 at ratio 1.25 is
    // 212.5x137.5, requested as 213x138.
    const QSize box(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    const QString key = remoteVariantKey(_url, box, _fit);
    if (key == _requestedKey)
        return;
    // Set before the request, because _finish() delivers only to boxes whose key still matches.
    _requestedKey = key;
    RemoteImageCache::instance().request(this, key, resolve(_url), box, _fit);
}

void RemoteImage::_deliver(const QImage &image)
{
    _image = image;
    // Changes this box's copy only; QImage detaches from the cached one.
    if (!_image.isNull())
        _image.setDevicePixelRatio(devicePixelRatioF());
    _setState(image.isNull() ? State::Broken : State::Shown);
    // Needed even when the state stays Shown, as after a resize, where only the picture is new.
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
        // Centred at its own size: 213 pixels at ratio 1.25 are 170.4 wide, so in a 170 box it
        // starts at -0.2. After a resize the old picture is drawn this way until the new one
        // arrives.
        const QPointF at((width() - shown.width()) / 2, (height() - shown.height()) / 2);
        p.drawImage(QRectF(at, shown), _image);
        return;
    }
    p.fillRect(rect(), kRemoteImageBackground);
    // At most 28, and half the shorter side in small boxes: 40x30 gives 15. A box one pixel high
    // gives 0 and gets no mark.
    const int mark = std::min({28, width() / 2, height() / 2});
    if (mark <= 0)
        return;
    const QRectF markRect((width() - mark) / 2.0, (height() - mark) / 2.0, mark, mark);
    paintGlyph(p, markRect, _state == State::Broken ? kRemoteBrokenGlyph : kRemoteImageGlyph,
               kRemoteImageMark);
}
