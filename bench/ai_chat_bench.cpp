// The assistant chat with a conversation of 2,000 messages, one in five of them 2,000
// characters long: the time from the chat request to the painted last bubble of a 1366 × 768
// window (the answer's bytes over loopback, decoding, layout of the wrapped bubbles and paint),
// then the median and worst repaint while scrolling.
//
//   build/default/bench/ai_chat_bench

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "modules/ai/ai_bubble_list.h"
#include "modules/ai/ai_page.h"
#include "modules/ai/ai_repository.h"
#include "support/test_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Builds one canned chat answer, serves it from a local test server and opens the chat page five
// times against it. Each run pumps the event loop until the bubble list is complete, visible and
// scrolled to its end, forces a paint, then times 120 scroll steps on the same page before
// deleting it. Server, client, repository and window are shared by the runs, so they are set up
// before the first page. The figures gather in vectors and are reduced to medians and worsts at
// the end.
constexpr int kChatMessages = 2000;

// Appends whole sentences until the text reaches its wanted size in bytes, so it can overshoot by
// up to one sentence. Message 5 wants 2,000 bytes, message 6 wants 60 + 6 × 40 = 300 and message 7
// just 60.
std::string aiBenchText(int i)
{
    const std::string sentence = "Đoàn khách của công ty Hoa Sen cần nhận phòng sớm lúc 10 giờ, "
                                 "xin chuẩn bị 10 phòng đôi tầng 5 và bữa sáng cho 20 người. ";
    std::string text = "Tin nhắn " + std::to_string(i) + ": ";
    const size_t wanted = i % 5 == 0 ? 2000 : 60 + size_t(i % 7) * 40;
    while (text.size() < wanted)
        text += sentence;
    return text;
}

json::object aiBenchChat()
{
    json::array messages;
    // Counting from 1 makes message 2,000 the last one: even, so from the assistant, and a
    // multiple of 5, so a long text.
    for (int i = 1; i <= kChatMessages; ++i)
        messages.push_back(
            json::object{{"role", i % 2 ? "user" : "assistant"}, {"content", aiBenchText(i)}});
    return json::object{{"sessions", json::array{json::object{{"id", 1}, {"title", "Đoàn"}}}},
                        {"session", json::object{{"id", 1}}},
                        {"messages", std::move(messages)}};
}

QCoro::Task<bool> aiBenchNoRefresh()
{
    co_return false;
}

double aiBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestServer server;
    server.on("GET", u"/api/v1/ai/dashboard"_s, Reply::ok());
    server.on("GET", u"/api/v1/ai/chat"_s, Reply::ok(aiBenchChat()));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return aiBenchNoRefresh(); });
    AiRepository repo(api);
    QWidget window;
    new QVBoxLayout(&window);
    window.resize(1366, 768);
    window.show();
    const ModuleContext ctx({}, {u"ai.chat.use"_s});
    std::vector<double> firsts, medians, worsts, layouts;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto *page = new AiPage(ctx, u"admin/ai/chat"_s, repo, 1);
        window.layout()->addWidget(page);
        AiBubbleList *list = nullptr;
        // The null test comes first because the later tests dereference the list. A maximum of 0
        // is refused as well: before layout, value and maximum can both be 0 and would pass for
        // "scrolled to the end".
        while (!(list = page->findChild<AiBubbleList *>()) || list->count() < kChatMessages ||
               !list->isVisible() ||
               list->verticalScrollBar()->value() != list->verticalScrollBar()->maximum() ||
               list->verticalScrollBar()->maximum() == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        window.repaint();
        firsts.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Read before the scrolling starts, so the count covers opening alone.
        layouts.push_back(list->layoutCount());
        std::vector<double> frames;
        QScrollBar *bar = list->verticalScrollBar();
        for (int i = 1; i <= 120; ++i) {
            QElapsedTimer frame;
            frame.start();
            // Moves up from the end in steps of 900 px, with the scroll handling inside the timed
            // span; the bar clamps values below its minimum.
            bar->setValue(bar->maximum() - i * 900);
            window.repaint();
            frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        }
        std::sort(frames.begin(), frames.end());
        medians.push_back(frames[frames.size() / 2]);
        worsts.push_back(frames.back());
        delete page;
        QCoreApplication::processEvents();
    }
    std::printf("assistant chat, %d messages: request to painted last bubble median %.1f ms "
                "(worst %.1f ms); scroll repaint median %.2f ms, worst %.2f ms; "
                "layouts per open %.0f\n",
                kChatMessages, aiBenchMedian(firsts),
                *std::max_element(firsts.begin(), firsts.end()), aiBenchMedian(medians),
                *std::max_element(worsts.begin(), worsts.end()), aiBenchMedian(layouts));
    return 0;
}
