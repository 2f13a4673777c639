// The room types page of a hotel of 20 room types × 25 rooms, every card unfolded: the time
// from the server's answer to the drawn page (decoding, the cards and their tables, the first
// frame of a 1366 × 768 window), and from a housekeeping answer to its badge redrawn in the
// next frame.
//
//   build/default/bench/rooms_bench

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/roomtypes/room_types_page.h"
#include "support/test_server.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Times a reload of the room types page and the redraw of one housekeeping badge, off screen and
// against scripted answers. main loads the page once and unfolds each card, then connects a clock
// that restarts whenever the server receives a request. Both measurements read that clock after
// rendering the page into a pixmap, so they depend on the connection being made first. waitFor
// runs the event loop between checks, and main exits with 1 when a wait runs out.
constexpr int kBenchTypes = 20;
constexpr int kBenchRoomsPerType = 25;

// Appended rather than `literal + std::to_string(n)`: at -O3 GCC 12 takes that sum for an
// overflowing copy (-Wstringop-overflow) and the warning stops the build.
std::string numbered(const char *prefix, int n)
{
    std::string text(prefix);
    text.append(std::to_string(n));
    return text;
}

// Room ids run on across the types, from 1 to 500, while `r` starts again for each type. Room 7,
// whose badge is clicked later, therefore belongs to type 1.
json::value hotelAnswer()
{
    const char *states[] = {"available", "occupied", "maintenance", "out_of_order"};
    const char *cleanings[] = {"clean", "dirty", "in_progress"};
    json::array types;
    int roomId = 1;
    for (int t = 1; t <= kBenchTypes; ++t) {
        json::array rooms;
        // The cycles of four and three are both driven by roomId, so the pairs of states repeat
        // only after 12 rooms. Room 7 gets index 3 and index 1: out of order and dirty. Its room
        // number is 106, and numbers stay unique as long as a type has no more than 100 rooms.
        for (int r = 0; r < kBenchRoomsPerType; ++r, ++roomId)
            rooms.push_back(json::object{{"id", roomId},
                                         {"room_number", std::to_string(100 * t + r)},
                                         {"floor", std::to_string(1 + r / 10)},
                                         {"status", states[roomId % 4]},
                                         {"cleaning_status", cleanings[roomId % 3]},
                                         {"room_type_id", t}});
        types.push_back(json::object{{"id", t},
                                     {"name", numbered("Phòng hạng ", t)},
                                     {"room_type_code", numbered("R", t)},
                                     {"bed_type", "Double"},
                                     {"max_occupancy", 2},
                                     {"base_price", 1250000.0 + 10000.0 * t},
                                     {"status", 1},
                                     {"rooms", std::move(rooms)}});
    }
    return json::object{{"currency", "VND"}, {"room_types", std::move(types)}};
}

// Sorts a copy; an empty list gives 0, and an even count gives the upper of the middle two.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Checks before it processes events, so a condition that already holds returns at once. After 30
// seconds it gives up and returns false, which keeps a page that never gets ready from hanging the
// run.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

QCoro::Task<bool> benchNoRefresh()
{
    co_return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication is built, since the platform plugin is chosen in its
    // constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestServer server;
    server.on("GET", u"/api/v1/pms/rooms"_s, Reply::ok(hotelAnswer()));
    // The three answers for this path stand in the order in which the badge loop expects their
    // texts. Room 7 starts out dirty, so each answer in turn changes its state. Keep both lists in
    // step.
    server.on("POST", u"/api/v1/pms/rooms/7/housekeeping"_s,
              Reply::ok(json::object{{"cleaning_status", "in_progress"}}));
    server.on("POST", u"/api/v1/pms/rooms/7/housekeeping"_s,
              Reply::ok(json::object{{"cleaning_status", "dirty"}}));
    server.on("POST", u"/api/v1/pms/rooms/7/housekeeping"_s,
              Reply::ok(json::object{{"cleaning_status", "clean"}}));
    ApiClient api(
        server.baseUrl(), [] { return u"tok"_s; }, [] { return benchNoRefresh(); });
    PmsRepository pms(api);
    pms.setHotelId(3);
    const QStringList every{u"pms.room_types.create"_s, u"pms.room_types.manage"_s,
                            u"pms.room_types.delete"_s, u"pms.rooms.create"_s,
                            u"pms.rooms.manage"_s,      u"pms.rooms.delete"_s,
                            u"pms.calendar.manage"_s};
    RoomTypesPage page(ModuleContext({}, every), u"admin/pms/rooms"_s, pms);
    page.resize(1366, 768);
    page.show();
    if (!waitFor([&] { return page.findChild<QWidget *>(u"typeCard_1"_s) != nullptr; }))
        return 1;
    // Every card unfolded, as a person would unfold them.
    for (int t = 1; t <= kBenchTypes; ++t) {
        QWidget *header = page.findChild<QWidget *>(u"typeHeader_"_s + QString::number(t));
        // The event is a button release, despite its name. sendEvent() delivers it directly and
        // returns when it has been handled, so it can live on the stack.
        QMouseEvent press(QEvent::MouseButtonRelease, QPointF(6, 6), QPointF(6, 6), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header, &press);
    }
    QApplication::processEvents();

    // Each request restarts the clock, so a reading runs from the latest request the server has
    // received, not from the call to reload() or click().
    QElapsedTimer clock;
    QObject::connect(&server, &TestServer::requestReceived, &server,
                     [&clock](const RecordedRequest &) { clock.start(); });

    QList<double> drawn;
    for (int run = 0; run < 7; ++run) {
        // Kept only to be compared, not used as a card again. The old card can outlast the reload
        // for a while, and a search by name alone could find it and end the wait too early.
        QWidget *before = page.findChild<QWidget *>(u"typeCard_20"_s);
        page.reload();
        if (!waitFor([&] {
                auto *card = page.findChild<QWidget *>(u"typeCard_20"_s);
                return card && card != before && page.findChild<QWidget *>(u"roomsTable_20"_s);
            }))
            return 1;
        (void)page.grab();
        // Read after grab(), which renders the whole page, so the drawing is part of the figure.
        drawn.append(clock.nsecsElapsed() / 1e6);
        // The cards that went are deleted later; let them go before the next run.
        QApplication::processEvents();
    }

    QList<double> badge;
    // Made once, outside the loop, so that allocating the pixmap does not weigh on the badge
    // times.
    QPixmap frame(page.size());
    for (const char *state : {"Đang dọn", "Bẩn", "Sạch"}) {
        auto *button = page.findChild<QAbstractButton *>(u"cleaningBadge_7"_s);
        button->click();
        const QString wanted = QString::fromUtf8(state);
        // The new text shows that the answer has come back and reached the badge; only then is the
        // page rendered and the clock read.
        if (!waitFor([&] { return button->text() == wanted; }))
            return 1;
        page.render(&frame);
        badge.append(clock.nsecsElapsed() / 1e6);
    }
    std::printf("rooms page %d types x %d rooms, all unfolded: answer to drawn page %6.1f ms "
                "(median of %lld)\n",
                kBenchTypes, kBenchRoomsPerType, median(drawn), qint64(drawn.size()));
    std::printf("housekeeping answer to badge redrawn in the next frame %6.2f ms (median of "
                "%lld)\n",
                median(badge), qint64(badge.size()));
    return 0;
}
