/*
 * Fetches pictures over HTTP and decodes them on a thread pool, each request being a job under a
 * ticket. A load waits in a queue, takes one of a limited number of slots, downloads, decodes and
 * then calls back; fetch() and decodeLater() are the two halves of that path, and only the
 * fetching half uses a slot. The job table and the slot count are touched on the loader's thread
 * alone: workers get copies and post their result back. Every step looks its ticket up again,
 * because the job may have been cancelled in between.
 */
#include "core/kit/server_image.h"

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

// The size a picture of `original` is read at for `box`; invalid (read at its own size) when the
// picture does not tell its size before it is read.
QSize serverImageReadSize(QSize original, QSize box, ImageFit fit, bool vector)
{
    if (!original.isValid() || original.isEmpty())
        return {};
    // For a 4000x3000 photo and a 200x200 box, Cover gives 266x200, with the excess cut off in
    // decode(), and Contain gives 200x150.
    const QSize scaled = original.scaled(
        box, fit == ImageFit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // A 100x50 photo in a 200x200 box would become 200x100; it is read at 100x50 instead.
    if (fit == ImageFit::Contain && !vector && scaled.width() > original.width())
        return original;
    // Very long pictures can round down to nothing: 5000x1 contained in 200x200 gives 200x0,
    // raised here to 200x1.
    return scaled.expandedTo(QSize(1, 1));
}

// The reader's allocation limit is one for the program; it is only ever raised.
void serverImageAllowDecoded(int megabytes)
{
    // Starts at 0, so the first positive limit is set whatever the reader's own one was.
    static std::atomic_int allowed{0};
    int current = allowed.load();
    // Several workers can be here at once. A failed exchange reloads `current`, and the loop ends
    // once another thread has stored a value at least as large.
    while (megabytes > current) {
        if (allowed.compare_exchange_weak(current, megabytes)) {
            QImageReader::setAllocationLimit(megabytes);
            return;
        }
    }
}

// Decoding runs below the interface thread's priority and leaves it a core of its own.
QThreadPool &serverImageDecoders()
{
    // Never deleted: a QThreadPool's destructor waits for its running tasks, which would hold up
    // the exit.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // Eight cores give seven workers; a single core still gives one.
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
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
            // Disconnected first, because abort() emits finished() at once and would call
            // _fetched() on a loader being destroyed.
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
    ServerImageOptions options;
    options.timeLimit = _timeLimit;
    return load(url, size, fit, options, receiver, std::move(done));
}

quint64 ServerImageLoader::load(const QUrl &url, QSize size, ImageFit fit,
                                const ServerImageOptions &options, QObject *receiver, Done done)
{
    // The first ticket is 1, so 0 never names a job.
    const quint64 ticket = ++_nextTicket;
    Job job{url, size, fit, options};
    job.receiver = receiver;
    job.done = std::move(done);
    _jobs.insert(ticket, std::move(job));
    // Input that cannot be loaded still gets a ticket and a null image, but through the event
    // loop, so the caller has the ticket before its callback runs.
    if (!fetchable(url) || !size.isValid() || size.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, ticket] { _finish(ticket, {}); }, Qt::QueuedConnection);
        return ticket;
    }
    _waiting.append(ticket);
    // Each call posts a pump of its own; one that finds no free slot or an empty queue does
    // nothing.
    QMetaObject::invokeMethod(
        this, [this] { _pump(); }, Qt::QueuedConnection);
    return ticket;
}

quint64 ServerImageLoader::fetch(const QUrl &url, const ServerImageOptions &options,
                                 QObject *receiver, Fetched done)
{
    const quint64 ticket = ++_nextTicket;
    // Step::Fetch makes _fetched() hand over the bytes and release the slot instead of starting a
    // decode.
    Job job{url, QSize(), ImageFit::Contain, options, Step::Fetch};
    job.receiver = receiver;
    job.fetched = std::move(done);
    _jobs.insert(ticket, std::move(job));
    if (!fetchable(url)) {
        QMetaObject::invokeMethod(
            this, [this, ticket] { _finishFetch(ticket, {}); }, Qt::QueuedConnection);
        return ticket;
    }
    _waiting.append(ticket);
    QMetaObject::invokeMethod(
        this, [this] { _pump(); }, Qt::QueuedConnection);
    return ticket;
}

quint64 ServerImageLoader::decodeLater(const QByteArray &bytes, QSize size, ImageFit fit,
                                       const ServerImageOptions &options, QObject *receiver,
                                       Done done)
{
    const quint64 ticket = ++_nextTicket;
    // This job never enters _waiting or _active; its step tells the returning decode that there is
    // no slot to release.
    Job job{QUrl(), size, fit, options, Step::Decode};
    job.receiver = receiver;
    job.done = std::move(done);
    _jobs.insert(ticket, std::move(job));
    _decode(ticket, bytes);
    return ticket;
}

void ServerImageLoader::cancel(quint64 ticket)
{
    auto it = _jobs.find(ticket);
    if (it == _jobs.end())
        return;
    // What has to be undone depends on how far the job is: decoding, downloading, or still waiting
    // in the queue.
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
        // Without the disconnect, abort() would run _fetched() from here, which lowers _active too
        // and erases the job that `it` points to.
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
    // Six slots and eight waiting tickets start six jobs. _start() may drop a job without taking a
    // slot, so the condition is checked again after each one.
    while (_active < _maxParallel && !_waiting.isEmpty())
        _start(_waiting.takeFirst());
}

void ServerImageLoader::_start(quint64 ticket)
{
    auto it = _jobs.find(ticket);
    if (it == _jobs.end())
        return;
    // Nobody is left to receive the picture, so the job ends without a request.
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
    deadline->setSingleShot(true);
    // Both the deadline and the size cap end in abort(), which finishes the reply with an error,
    // so _fetched() handles them like any failed download.
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(it->options.timeLimit);
    if (const qint64 cap = it->options.maxBytes; cap > 0)
        connect(reply, &QNetworkReply::downloadProgress, reply,
                [reply, cap](qint64 received, qint64) {
                    if (received > cap)
                        reply->abort();
                });
    connect(reply, &QNetworkReply::finished, this,
            [this, ticket, reply] { _fetched(ticket, reply); });
}

void ServerImageLoader::_fetched(quint64 ticket, QNetworkReply *reply)
{
    reply->deleteLater();
    auto it = _jobs.find(ticket);
    // The job was cancelled, or this is not the reply it waits for; its slot is not released here.
    if (it == _jobs.end() || it->reply != reply)
        return;
    it->reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    QByteArray bytes = ok ? reply->readAll() : QByteArray();
    // An answer that came in whole before its size could be checked on the way.
    if (const qint64 cap = it->options.maxBytes; cap > 0 && bytes.size() > cap) {
        ok = false;
        bytes.clear();
    }
    if (!ok || it->step == Step::Fetch) {
        // The slot is released before the callback runs, so a callback that starts or cancels
        // requests finds the right count. Empty bytes tell a fetch() caller of the failure.
        --_active;
        if (it->step == Step::Fetch)
            _finishFetch(ticket, bytes);
        else
            _finish(ticket, {});
        _pump();
        return;
    }
    // A picture keeps its place in the queue while it decodes.
    _decode(ticket, bytes);
}

void ServerImageLoader::_decode(quint64 ticket, const QByteArray &bytes)
{
    auto it = _jobs.find(ticket);
    if (it == _jobs.end())
        return;
    // From here on cancel() only marks the job and leaves its removal to the returning decode.
    it->decoding = true;
    // The worker gets copies because _jobs may change or lose the job while it runs.
    const QSize size = it->size;
    const ImageFit fit = it->fit;
    const ServerImageOptions options = it->options;
    const std::shared_ptr<std::atomic_bool> dropped = it->dropped;
    QPointer<ServerImageLoader> self(this);
    serverImageDecoders().start([self, ticket, bytes, size, fit, options, dropped] {
        // The mark is read once, when the worker takes up the task; a cancel after that lets the
        // decode run to its end, and its picture is discarded.
        const QImage image = *dropped ? QImage() : decode(bytes, size, fit, options);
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
                // Only a load() job holds a slot through its decode. That keeps the number of
                // downloads waiting for a worker within _maxParallel.
                const bool queued = job->step == Step::Load;
                if (queued)
                    --self->_active;
                self->_finish(ticket, image);
                if (queued)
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
    // Moved out and erased before the call: the callback may start or cancel requests, which
    // changes _jobs and would make `it` invalid.
    const Job job = std::move(*it);
    _jobs.erase(it);
    if (job.receiver && job.done)
        job.done(image);
}

void ServerImageLoader::_finishFetch(quint64 ticket, const QByteArray &bytes)
{
    auto it = _jobs.find(ticket);
    if (it == _jobs.end())
        return;
    const Job job = std::move(*it);
    _jobs.erase(it);
    if (job.receiver && job.fetched)
        job.fetched(bytes);
}

QImage ServerImageLoader::decode(const QByteArray &bytes, QSize size, ImageFit fit)
{
    return decode(bytes, size, fit, ServerImageOptions());
}

// Uses no member of the loader, so it can run on several workers at once. Empty bytes, an empty
// size and unreadable data all give a null image.
QImage ServerImageLoader::decode(const QByteArray &bytes, QSize size, ImageFit fit,
                                 const ServerImageOptions &options)
{
    if (bytes.isEmpty() || !size.isValid() || size.isEmpty())
        return {};
    if (options.maxDecodedMb > 0)
        serverImageAllowDecoded(options.maxDecodedMb);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The bytes come without a file name or a declared type, so the format is taken from their
    // content.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(options.autoTransform);
    const bool vector =
        options.enlargeVector && (reader.format() == "svg" || reader.format() == "svgz");
    // The reader scales formats that cannot scale while reading themselves.
    if (const QSize read = serverImageReadSize(reader.size(), size, fit, vector); read.isValid())
        reader.setScaledSize(read);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // A picture turned by its metadata, or of a size told only once read, arrives at another.
    const QSize target = image.size().scaled(
        size, fit == ImageFit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // A 4000x3000 photo contained in 200x150 is read at 200x150; turned by its metadata it is
    // 150x200 and is shrunk here to 112x150. A photo smaller than the box stays as it is with
    // Contain.
    if (target != image.size() &&
        (fit == ImageFit::Cover || vector || image.width() > target.width()))
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (fit == ImageFit::Cover &&
        (image.width() > size.width() || image.height() > size.height())) {
        // A 266x200 picture for a 200x200 box loses 66 columns, its copy starting at x = 33.
        const QSize cut = image.size().boundedTo(size);
        image = image.copy((image.width() - cut.width()) / 2, (image.height() - cut.height()) / 2,
                           cut.width(), cut.height());
    }
    // One format for every result, four bytes a pixel, which QPainter draws without converting it
    // first.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
