// The tour image library at a grown size: 2,000 pictures of 6 megapixels each (3000 × 2000 JPEG)
// served over loopback. Measured in a 1366 × 768 window: the time from the list answer to the
// first painted grid, the time until the pictures of the first screen show, the median and
// worst repaint while the page scrolls end to end, and the resident memory held after that.
//
//   build/default/bench/media_bench

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/kit/server_image.h"
#include "modules/tour/media/media_grid.h"
#include "modules/tour/media/media_page.h"
#include "modules/tour/tour_repository.h"
#include "support/test_server.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Generates one large JPEG, serves it under 2,000 different addresses from a local test server and
// opens the media page on that list. One page is used throughout: the first grid and first
// pictures are timed, then the page is scrolled to its end while images load, with resident memory
// sampled along the way. The clock is started by the server's request signal and not by the code
// that creates the page, so the signal must be connected before the page exists. The memory
// baseline is likewise taken just before the page is made.
constexpr int kMediaBenchCount = 2000;

QCoro::Task<bool> mediaBenchNoRefresh()
{
    co_return false;
}

// A photograph-like picture: gradients and noise, so the JPEG is of a camera's size.
QByteArray mediaBenchPhoto()
{
    QImage image(3000, 2000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 2000);
    sky.setColorAt(0, QColor(120, 180, 240));
    sky.setColorAt(1, QColor(40, 90, 60));
    p.fillRect(image.rect(), sky);
    // The painter is closed before the pixels are written directly through scanLine().
    p.end();
    // A fixed seed gives the same noise, and so the same picture, on each run of the program.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Ranges from -24 to 23 and is added to all three channels alike, so it changes
            // brightness more than hue. Clamping stops a blue of 240 + 23 = 263 from spilling into
            // the next channel.
            const int n = int(random.bounded(48)) - 24;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Reads the process's own status from Linux's /proc, which gives the figure in kB: "VmRSS: 204800
// kB" becomes 200.0 MiB. Where the file cannot be opened or has no such line, the result is 0.
double mediaBenchResidentMiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double mediaBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Pumps events for about ms milliseconds, or less once nothing is loading and more than 20 ms have
// passed; that minimum gives new loads time to start. With 16 the early exit shortens nothing, so
// a scroll step gets its full time, while 5,000 is just an upper limit.
void mediaBenchSettle(MediaGrid *grid, int ms)
{
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (grid->loadingCount() == 0 && wait.elapsed() > 20)
            break;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QByteArray photo = mediaBenchPhoto();
    std::printf("one picture: 3000 x 2000, %.1f KiB of JPEG\n", photo.size() / 1024.0);

    TestServer server;
    json::array items;
    for (int i = 1; i <= kMediaBenchCount; ++i)
        items.push_back(json::object{
            {"id", i},
            {"url", toJson(server.baseUrl() + u"/img/"_s + QString::number(i) + u".jpg"_s)},
            {"name", toJson(u"Ảnh tour số "_s + QString::number(i))}});
    server.on("GET", u"/api/v1/tour/media"_s, Reply::ok(json::object{{"items", std::move(items)}}));
    // The same bytes answer each image address. They are captured by reference, so photo is
    // declared before the server and outlives it.
    server.setFallback([&photo](const RecordedRequest &r) -> std::optional<Reply> {
        if (r.path.startsWith(u"/img/"_s))
            return Reply::raw(photo, "image/jpeg");
        return std::nullopt;
    });
    QElapsedTimer clock;
    QObject::connect(&server, &TestServer::requestReceived, &server,
                     [&clock](const RecordedRequest &r) {
                         // Other requests, those for images included, must not restart the clock.
                         if (r.path == u"/api/v1/tour/media"_s)
                             clock.start();
                     });
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return mediaBenchNoRefresh(); });
    TourRepository repo(api);

    QWidget window;
    window.resize(1366, 768);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    QCoreApplication::processEvents();
    // The generated picture and the item list already exist here, so the growth reported later
    // leaves them out.
    const double before = mediaBenchResidentMiB();

    auto *page =
        new MediaPage(ModuleContext({}, {u"tour.media.manage"_s}), u"admin/tour/media"_s, repo);
    layout->addWidget(page);
    MediaGrid *grid = page->grid();
    while (!(grid->isVisible() && grid->count() == kMediaBenchCount && grid->height() > 0))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
    window.repaint();
    const double firstPaint = double(clock.nsecsElapsed()) / 1e6;
    // Waits for as many pictures as three full rows hold. The clock is not restarted, so this
    // figure contains the first paint.
    while (grid->shownCount() < grid->columns() * 3)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
    const double firstScreen = double(clock.nsecsElapsed()) / 1e6;
    std::printf("%d pictures, %d columns of %d px\n", grid->count(), grid->columns(),
                grid->tileSize());
    std::printf("list answer to first painted grid: %.1f ms\n", firstPaint);
    std::printf("list answer to the first three rows of pictures shown: %.1f ms\n", firstScreen);

    auto *scroll = page->findChild<QScrollArea *>();
    QScrollBar *bar = scroll->verticalScrollBar();
    std::vector<double> repaints;
    std::vector<double> gridRepaints;
    double peak = mediaBenchResidentMiB();
    int steps = 0;
    // The bar clamps at its maximum, so the last step may be shorter than 120 px and the loop
    // ends. The maximum is read afresh each time in case the page's height changes.
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + 120);
        QElapsedTimer paint;
        paint.start();
        window.repaint();
        repaints.push_back(double(paint.nsecsElapsed()) / 1e6);
        // The same position is painted a second time, now the grid's visible region alone, to set
        // its cost apart from that of the window around it.
        paint.restart();
        grid->repaint(grid->visibleRegion());
        gridRepaints.push_back(double(paint.nsecsElapsed()) / 1e6);
        // A person scrolls about a step a frame; the loads near the view go on meanwhile.
        mediaBenchSettle(grid, 16);
        // Memory is read outside the timed spans and on each 25th step alone, so a short peak
        // between two readings goes unseen.
        if (++steps % 25 == 0)
            peak = std::max(peak, mediaBenchResidentMiB());
    }
    // Lets outstanding loads finish, for up to five seconds, so the final memory and picture
    // counts describe a page at rest.
    mediaBenchSettle(grid, 5000);
    window.repaint();
    const double after = mediaBenchResidentMiB();
    peak = std::max(peak, after);
    std::printf("repaint while scrolling end to end (%zu steps of 120 px): median %.2f ms, "
                "worst %.2f ms\n",
                repaints.size(), mediaBenchMedian(repaints),
                *std::max_element(repaints.begin(), repaints.end()));
    const auto worst = std::max_element(repaints.begin(), repaints.end());
    // Steps are printed from 1, hence the + 1; among equal worst times the earliest is named.
    std::printf("the worst window repaint came at step %lld; the 95th percentile is %.2f ms\n",
                qint64(worst - repaints.begin()) + 1, [&repaints] {
                    std::vector<double> sorted = repaints;
                    std::sort(sorted.begin(), sorted.end());
                    // The index stays below the size for a non-empty list: 200 samples give index
                    // 190.
                    return sorted[sorted.size() * 95 / 100];
                }());
    std::printf("the grid alone: median %.2f ms, worst %.2f ms\n", mediaBenchMedian(gridRepaints),
                *std::max_element(gridRepaints.begin(), gridRepaints.end()));
    // One request is taken off for the list itself; the rest are counted as image requests, so a
    // picture fetched twice counts twice.
    std::printf("pictures held at the end: %d of %d; image requests made: %lld\n",
                grid->shownCount(), grid->count(), qint64(server.requests().size()) - 1);
    std::printf("resident memory: %.1f MiB before, %.1f MiB after scrolling (growth %.1f MiB, "
                "peak growth %.1f MiB)\n",
                before, after, after - before, peak - before);
    return 0;
}
