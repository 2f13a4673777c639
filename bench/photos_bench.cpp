// The booking engine's photos tab over a gallery of 400 photos of 4000 × 3000 pixels served by
// the test server: the time from the overview answer to the first painted frame, the longest
// stall of the interface thread while every thumbnail arrives (a 1 ms timer's widest gap), and
// the resident memory once all are shown, above the same tab over an empty gallery. The tab sits
// in a scrolling window of 1366 x 768 that repaints every 16 ms meanwhile.
//
//   build/default/bench/photos_bench

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/kit/remote_image.h"
#include "modules/pms/engine/booking_photos_tab.h"
#include "modules/pms/pms_repository.h"
#include "support/test_server.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPhotosBenchCount = 400;

QByteArray benchJpeg()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(90, 160, 230));
    sky.setColorAt(1, QColor(240, 200, 140));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 300; ++i) {
        p.setBrush(QColor::fromHsv((i * 37) % 360, 160, 220));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint((i * 7919) % 4000, (i * 104729) % 3000), 80 + i % 120, 60 + i % 90);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

json::object benchOverview(const QString &base, int count)
{
    json::array photos;
    for (int i = 1; i <= count; ++i)
        photos.push_back(
            json::object{{"id", i},
                         {"full_url", toJson(base + u"/img/"_s + QString::number(i) + u".jpg"_s)},
                         {"caption", toJson(u"Ảnh số "_s + QString::number(i))},
                         {"tags", json::array{"ho-boi"}},
                         {"room_type_ids", json::array{1 + i % 4}},
                         {"is_main_gallery", 1}});
    return json::object{{"photos", std::move(photos)},
                        {"room_types", json::array{json::object{{"id", 1}, {"name", "Standard"}},
                                                   json::object{{"id", 2}, {"name", "Deluxe"}}}},
                        {"tags", json::array{}},
                        {"branding", json::object{}}};
}

// Resident memory once the allocator has handed back what is free (its arenas of other threads
// would otherwise count memory that nothing holds).
double residentMb()
{
    malloc_trim(0);
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}

bool benchWait(const std::function<bool()> &done, int limitMs = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

QCoro::Task<bool> benchPhotosNoRefresh()
{
    co_return false;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestServer server;
    const QByteArray jpeg = benchJpeg();
    for (int i = 1; i <= kPhotosBenchCount; ++i)
        server.on("GET", u"/img/"_s + QString::number(i) + u".jpg"_s,
                  Reply::raw(jpeg, "image/jpeg"));
    const QString path = u"/api/v1/pms/booking-engine/photos"_s;
    server.on("GET", path, Reply::ok(benchOverview(server.baseUrl(), 0)));
    server.on("GET", path, Reply::ok(benchOverview(server.baseUrl(), kPhotosBenchCount)));
    // The server answers from a thread of its own, as a real one does from another machine: the
    // interface thread's figures are the console's alone.
    QThread serverThread;
    server.moveToThread(&serverThread);
    serverThread.start();
    ApiClient api(
        server.baseUrl(), [] { return u"tok"_s; }, [] { return benchPhotosNoRefresh(); });
    PmsRepository pms(api);
    pms.setHotelId(3);

    // The empty gallery first: its memory is the baseline.
    auto empty = std::make_unique<BookingPhotosTab>(pms, true);
    empty->resize(1366, 768);
    empty->show();
    if (!benchWait([&] { return empty->findChild<QWidget *>(u"galleryCard"_s) != nullptr; }))
        return 1;
    (void)empty->grab();
    empty.reset();
    QApplication::processEvents();
    const double baseline = residentMb();

    QElapsedTimer clock;
    QObject::connect(
        &server, &TestServer::requestReceived, &server,
        [&clock, path](const RecordedRequest &r) {
            if (r.path == path)
                clock.start();
        },
        Qt::DirectConnection);
    // In a scrolling window of 1366 x 768, as the booking engine page holds it.
    QScrollArea window;
    window.setWidgetResizable(true);
    auto *owned = new BookingPhotosTab(pms, true);
    window.setWidget(owned);
    BookingPhotosTab &tab = *owned;
    window.resize(1366, 768);
    window.show();
    if (!benchWait([&] {
            auto *last =
                tab.findChild<QWidget *>(u"photoCard_"_s + QString::number(kPhotosBenchCount));
            return last && last->isVisible();
        }))
        return 1;
    (void)window.grab();
    const double firstFrame = clock.nsecsElapsed() / 1e6;

    // The widest gap between ticks of a 1 ms timer while the thumbnails arrive and repaint.
    QElapsedTimer tick;
    tick.start();
    qint64 widest = 0;
    // The interface thread's own processor time between ticks: its work, whatever else the
    // machine runs meanwhile.
    qint64 widestBusy = 0;
    int ticks = 0;
    int widestTick = -1;
    qint64 lastBusy = threadCpuNs();
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        widest = std::max(widest, tick.nsecsElapsed());
        tick.restart();
        const qint64 busy = threadCpuNs();
        if (busy - lastBusy > widestBusy)
            widestTick = ticks;
        ++ticks;
        widestBusy = std::max(widestBusy, busy - lastBusy);
        lastBusy = busy;
    });
    QTimer paint;
    paint.setInterval(16);
    QObject::connect(&paint, &QTimer::timeout, &paint, [&] { window.viewport()->repaint(); });
    probe.start();
    if (!qEnvironmentVariableIsSet("PHOTOS_BENCH_NO_PAINT"))
        paint.start();
    tick.restart();
    QList<RemoteImage *> images = tab.findChildren<RemoteImage *>(u"photoImage"_s);
    const bool arrived = benchWait([&] {
        return std::all_of(images.cbegin(), images.cend(),
                           [](RemoteImage *i) { return i->state() == RemoteImage::State::Shown; });
    });
    probe.stop();
    paint.stop();
    const double allShown = clock.nsecsElapsed() / 1e6;
    (void)window.grab();
    QApplication::processEvents();
    const double shownMb = residentMb();

    std::printf("photos tab, %d photos of 4000 x 3000 (%lld KB each):\n", kPhotosBenchCount,
                qint64(jpeg.size() / 1024));
    std::printf("  answer to first painted frame   %7.1f ms   (goal 150 ms)\n", firstFrame);
    std::printf("  longest stall while loading     %7.1f ms   (goal 16 ms; wall clock)\n",
                widest / 1e6);
    std::printf(
        "  longest work between ticks      %7.1f ms   (interface thread's processor time)\n",
        widestBusy / 1e6);
    if (qEnvironmentVariableIsSet("PHOTOS_BENCH_VERBOSE"))
        std::printf("  (widest work at tick %d of %d)\n", widestTick, ticks);
    std::printf("  every thumbnail shown after     %7.1f ms%s\n", allShown,
                arrived ? "" : "  (not all arrived)");
    std::printf("  resident memory above empty     %7.1f MB   (goal 100 MB; %.1f -> %.1f)\n",
                shownMb - baseline, baseline, shownMb);
    QMetaObject::invokeMethod(
        &server, [&server] { server.moveToThread(qApp->thread()); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return arrived ? 0 : 1;
}
