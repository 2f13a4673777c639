#pragma once

// Pictures from the web addresses the server hands out (branding, photo libraries). They are
// fetched by a network manager of their own, so the bearer token never goes to an image host,
// only from absolute http or https addresses, within a time limit, and decoded on a worker
// thread at the size they are shown (SVG drawn at that size, JPEG scaled while it is read).
//
//   const quint64 ticket = ServerImageLoader::shared().load(
//       url, QSize(180, 180) * devicePixelRatioF(), ImageFit::Cover, this,
//       [this](const QImage &image) { _show(image); });     // null image: could not be loaded
//   ServerImageLoader::shared().cancel(ticket);              // no longer wanted
//
// A callback runs later on the interface thread, never from inside load(), and only while its
// receiver stands.
//
// Every request of the program shares the one loader's queue and its decoding workers. A caller
// that keeps the fetched bytes itself (to decode them at several sizes) fetches and decodes in two
// steps, fetch() then decodeLater(); the limits of a request come with it as ServerImageOptions.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

enum class ImageFit {
    Contain, // the whole picture inside the size, never enlarged (vector images are)
    Cover,   // the size filled, the overflow cut evenly on both sides
};

// How a picture is fetched and read.
struct ServerImageOptions {
    // A whole-request deadline; a picture that takes longer counts as not loadable.
    std::chrono::milliseconds timeLimit{20000};
    // A fetch that grows past this many bytes is abandoned; 0 for no cap.
    qint64 maxBytes = 50 * 1024 * 1024;
    // Decoded pictures larger than this (in megabytes) are refused, not allocated; 0 keeps the
    // reader's own limit. The reader's limit is one for the program: the largest asked for holds.
    int maxDecodedMb = 256;
    // Turned as the picture's metadata says (camera photos).
    bool autoTransform = false;
    // Vector pictures drawn at the size even where that enlarges them.
    bool enlargeVector = true;
};

class ServerImageLoader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QImage &image)>;
    // Empty bytes: could not be fetched.
    using Fetched = std::function<void(const QByteArray &bytes)>;

    static constexpr std::chrono::milliseconds defaultTimeLimit = ServerImageOptions().timeLimit;
    static constexpr int defaultParallel = 6;

    explicit ServerImageLoader(QObject *parent = nullptr);
    ~ServerImageLoader() override;

    // The program's one loader.
    static ServerImageLoader &shared();

    // A whole-request deadline; a picture that takes longer counts as not loadable.
    void setTimeLimit(std::chrono::milliseconds limit) { _timeLimit = limit; }
    void setMaxParallel(int count) { _maxParallel = count < 1 ? 1 : count; }

    // Starts fetching `url` for `size` (device pixels); returns a ticket for cancel(). Without
    // options: the loader's time limit and the default caps.
    quint64 load(const QUrl &url, QSize size, ImageFit fit, QObject *receiver, Done done);
    quint64 load(const QUrl &url, QSize size, ImageFit fit, const ServerImageOptions &options,
                 QObject *receiver, Done done);
    // Only the bytes of `url`, in the same queue; its place is free again once they arrive.
    quint64 fetch(const QUrl &url, const ServerImageOptions &options, QObject *receiver,
                  Fetched done);
    // `bytes` decoded on the loader's workers; takes no place in the fetch queue.
    quint64 decodeLater(const QByteArray &bytes, QSize size, ImageFit fit,
                        const ServerImageOptions &options, QObject *receiver, Done done);
    void cancel(quint64 ticket);
    // Requests waiting, fetching or decoding.
    int pending() const { return int(_jobs.size()); }

    // Only absolute http and https addresses with a host are fetched.
    static bool fetchable(const QUrl &url);
    // The picture in `bytes` at `size`; a null image when it cannot be read.
    static QImage decode(const QByteArray &bytes, QSize size, ImageFit fit);
    static QImage decode(const QByteArray &bytes, QSize size, ImageFit fit,
                         const ServerImageOptions &options);

private:
    enum class Step { Load, Fetch, Decode };
    struct Job {
        QUrl url;
        QSize size;
        ImageFit fit;
        ServerImageOptions options;
        Step step = Step::Load;
        QPointer<QObject> receiver;
        Done done;
        Fetched fetched;
        QNetworkReply *reply = nullptr;
        bool decoding = false;
        // Set when a decode under way is no longer wanted; its worker then skips the work.
        std::shared_ptr<std::atomic_bool> dropped = std::make_shared<std::atomic_bool>(false);
    };

    void _pump();
    void _start(quint64 ticket);
    void _fetched(quint64 ticket, QNetworkReply *reply);
    void _decode(quint64 ticket, const QByteArray &bytes);
    void _finish(quint64 ticket, const QImage &image);
    void _finishFetch(quint64 ticket, const QByteArray &bytes);

    QNetworkAccessManager *_http;
    std::chrono::milliseconds _timeLimit = defaultTimeLimit;
    int _maxParallel = defaultParallel;
    int _active = 0;
    quint64 _nextTicket = 0;
    QHash<quint64, Job> _jobs;
    QList<quint64> _waiting;
};
