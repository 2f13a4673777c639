/*
 * Downloads pictures, decodes them on worker threads at the size they are wanted, and hands each
 * to its receiver's callback, with a null image standing for failure. load files a job under a
 * ticket, _pump starts waiting jobs while slots are free, and _fetched gives the bytes to the
 * decoder pool. A queued call brings the image back to the loader's thread, where _finish removes
 * the job and answers. Workers leave _jobs, _waiting and _active alone and share only the dropped
 * flag. A slot counted in _active is held from _start until the decode has returned, so each way
 * out must lower the count exactly once.
 */
#include "core/server_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The size a picture of `original` is read at for `box`.
QSize serverImageReadSize(QSize original, QSize box, ImageFit fit, bool vector)
{
    // When the reader cannot tell the picture's size, the box itself is used and the proportions
    // are not kept.
    if (!original.isValid() || original.isEmpty())
        return box;
    // For a 400x200 picture and a 100x100 box, Cover gives 200x100, which decode then crops, and
    // Contain gives 100x50.
    const QSize scaled = original.scaled(
        box, fit == ImageFit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // A contained raster picture is not enlarged: 50x50 in a 100x100 box is read at 50x50. Vector
    // pictures do grow, as they stay sharp.
    if (fit == ImageFit::Contain && !vector && scaled.width() > original.width())
        return original;
    // Integer scaling can bring a side down to zero: 1000x1 contained in 100x100 gives 100x0,
    // raised here to 100x1.
    return scaled.expandedTo(QSize(1, 1));
}

// Decoding runs below the interface thread's priority and leaves it a core of its own.
QThreadPool &serverImageDecoders()
{
    // Created on first use and never destroyed, since a pool's destructor would wait for its
    // running decodes at exit.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // Eight cores give 7, capped to 4; one or two cores give a single worker.
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
        p->setThreadPriority(QThread::LowPriority);
        return p;
    }();
    return *pool;
}

} // namespace

ServerImageLoader::ServerImageLoader(QObject *parent)
    : QObject(parent), _http(new QNetworkAccessManager(this))
{
    // A manager of its own knows nothing of the signed-in user: no token, no cookies.
    _http->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ServerImageLoader::~ServerImageLoader()
{
    for (Job &job : _jobs)
        if (job.reply) {
            // Disconnected before the abort, because abort emits finished, which would call
            // _fetched in the middle of this loop.
            job.reply->disconnect(this);
            job.reply->abort();
            job.reply->deleteLater();
        }
}

ServerImageLoader &ServerImageLoader::shared()
{
    static ServerImageLoader *loader = new ServerImageLoader;
    return *loader;
}

bool ServerImageLoader::fetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() &&
           (scheme == u"http" || scheme == u"https");
}

quint64 ServerImageLoader::load(const QUrl &url, QSize size, ImageFit fit, QObject *receiver,
                                Done done)
{
    const quint64 ticket = ++_nextTicket;
    _jobs.insert(ticket, Job{url, size, fit, receiver, std::move(done)});
    if (!fetchable(url) || !size.isValid() || size.isEmpty()) {
        // A refused request is answered through the event loop too, so done does not run before
        // the caller has its ticket. Such a job never enters _waiting and takes no slot.
        QMetaObject::invokeMethod(
            this, [this, ticket] { _finish(ticket, {}); }, Qt::QueuedConnection);
        return ticket;
    }
    _waiting.append(ticket);
    QMetaObject::invokeMethod(
        this, [this] { _pump(); }, Qt::QueuedConnection);
    return ticket;
}

void ServerImageLoader::cancel(quint64 ticket)
{
    auto it = _jobs.find(ticket);
    if (it == _jobs.end())
        return;
    // No slot is given back in this branch: the worker's queued call lowers _active later, and
    // _finish then erases the job without calling anyone.
    if (it->decoding) {
        // The decode keeps its place until its worker returns, so that dropped work never
        // piles up (each holds a whole downloaded picture); its answer goes nowhere.
        *it->dropped = true;
        it->receiver = nullptr;
        it->done = {};
        return;
    }
    if (it->reply) {
        QNetworkReply *reply = it->reply;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        --_active;
    }
    _waiting.removeOne(ticket);
    _jobs.erase(it);
    QMetaObject::invokeMethod(
        this, [this] { _pump(); }, Qt::QueuedConnection);
}

void ServerImageLoader::_pump()
{
    // _start may drop a job without taking a slot, so the loop goes on to the next one waiting.
    while (_active < _maxParallel && !_waiting.isEmpty())
        _start(_waiting.takeFirst());
}

void ServerImageLoader::_start(quint64 ticket)
{
    auto it = _jobs.find(ticket);
    if (it == _jobs.end())
        return;
    if (!it->receiver) {
        _jobs.erase(it);
        return;
    }
    QNetworkRequest request(it->url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply *reply = _http->get(request);
    it->reply = reply;
    ++_active;
    // A whole-request deadline; the transfer timeout alone only catches a stalled transfer.
    auto *deadline = new QTimer(reply);
    // The timer is a child of the reply and goes with it. When it fires, the abort ends in
    // _fetched as an ordinary network error.
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(_timeLimit);
    connect(reply, &QNetworkReply::finished, this,
            [this, ticket, reply] { _fetched(ticket, reply); });
}

void ServerImageLoader::_fetched(quint64 ticket, QNetworkReply *reply)
{
    reply->deleteLater();
    auto it = _jobs.find(ticket);
    if (it == _jobs.end() || it->reply != reply)
        return;
    it->reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 here and so counts as failed.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        --_active;
        _finish(ticket, {});
        _pump();
        return;
    }
    const QByteArray bytes = reply->readAll();
    it->decoding = true;
    const QSize size = it->size;
    const ImageFit fit = it->fit;
    const std::shared_ptr<std::atomic_bool> dropped = it->dropped;
    QPointer<ServerImageLoader> self(this);
    serverImageDecoders().start([self, ticket, bytes, size, fit, dropped] {
        // Cancelling before this point skips the decode. A later cancel lets it finish, and the
        // image then finds no receiver.
        const QImage image = *dropped ? QImage() : decode(bytes, size, fit);
        if (!self)
            return;
        // Queued to the loader: the call is dropped when the loader is gone by then.
        QMetaObject::invokeMethod(
            self.data(),
            [self, ticket, image] {
                if (!self)
                    return;
                auto job = self->_jobs.find(ticket);
                if (job == self->_jobs.end() || !job->decoding)
                    return;
                job->decoding = false;
                --self->_active;
                self->_finish(ticket, image);
                self->_pump();
            },
            Qt::QueuedConnection);
    });
}

void ServerImageLoader::_finish(quint64 ticket, const QImage &image)
{
    auto it = _jobs.find(ticket);
    if (it == _jobs.end())
        return;
    // Moved out and erased before the callback, because done may call load or cancel, which change
    // _jobs and could invalidate the iterator.
    const Job job = std::move(*it);
    _jobs.erase(it);
    if (job.receiver && job.done)
        job.done(image);
}

QImage ServerImageLoader::decode(const QByteArray &bytes, QSize size, ImageFit fit)
{
    if (bytes.isEmpty() || !size.isValid() || size.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const bool vector = reader.format() == "svg" || reader.format() == "svgz";
    reader.setScaledSize(serverImageReadSize(reader.size(), size, fit, vector));
    // The reader scales formats that cannot scale while reading themselves.
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (fit == ImageFit::Cover &&
        (image.width() > size.width() || image.height() > size.height())) {
        // Cuts the middle out: a 200x100 image for a 100x100 box is copied from x = 50, y = 0. A
        // side already within the box keeps its length.
        const QSize cut = image.size().boundedTo(size);
        image = image.copy((image.width() - cut.width()) / 2, (image.height() - cut.height()) / 2,
                           cut.width(), cut.height());
    }
    // Converted here, on the worker when called from the pool, so that painting need not convert
    // the picture on the interface thread.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
