// The lead board with 12 stages and 3,000 leads, most of them tagged, in a 1366 × 768 window:
// the answer's bytes over loopback to the first painted frame, a reload after a move (the drop
// to the frame that shows the reloaded board) and one repaint while a dragged card crosses
// from one column into the next.
//
//   build/default/bench/lead_board_bench

#include "bench_budget.h"
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/pipeline/board_column.h"
#include "modules/crm/pipeline/pipeline_board_page.h"
#include "support/test_server.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Opens the board page five times against one canned answer and puts each page through three
// measurements in turn: the first paint, a simulated drop followed by a reload, and a drag passing
// over the columns. Drag and drop is imitated by sending Qt's events straight to the column
// widgets with mime data taken from a real card, so no mouse is involved. Waiting is done by
// pumping the event loop until a condition on the page holds. The board's answer stays the same
// after a move, so the runs work on equal data.
constexpr int kBenchStages = 12;
constexpr int kBenchLeads = 3000;

json::object leadBoardBenchAnswer()
{
    const char *const tagNames[] = {"VIP", "Tết", "Hội nghị", "Đoàn lớn"};
    const char *const tagColors[] = {"#dc3545", "#e83e8c", "#6f42c1", "#007bff"};
    json::array stages;
    for (int s = 0; s < kBenchStages; ++s) {
        json::array leads;
        // Deals the leads out in turn, 250 to each stage: lead 25 goes to stage index 25 % 12 = 1,
        // with id 10025 and stage_id 101.
        for (int i = s; i < kBenchLeads; i += kBenchStages) {
            json::array tags;
            // Gives 0 to 3 tags: lead 7 gets three, taken from positions 3, 0 and 1. As 12 is a
            // multiple of 4, leads of one column have the same number of tags, and the columns
            // with index 0, 4 and 8 have none.
            for (int k = 0; k < i % 4; ++k)
                tags.push_back(json::object{{"name", tagNames[(i + k) % 4]},
                                            {"color", tagColors[(i + k) % 4]}});
            leads.push_back(json::object{
                {"id", 10000 + i},
                {"name", "Đoàn khách hội nghị số " + std::to_string(i)},
                {"stage_id", 100 + s},
                {"company", i % 5 ? "Công ty CP Du lịch Sông Hàn " + std::to_string(i % 97) : ""},
                {"value", 15000000 + i * 1000},
                {"currency", i % 6 ? "VND" : "USD"},
                {"assigned_name", i % 3 ? "Nguyễn Thị Lan" : ""},
                {"next_follow_up", i % 4 ? "2026-12-20 09:30:00" : ""},
                {"tags", std::move(tags)}});
        }
        // The count is read before leads is moved from, as a braced list is evaluated from left to
        // right. The total is one fixed figure and not the sum of the leads' values.
        stages.push_back(json::object{{"id", 100 + s},
                                      {"name", "Giai đoạn " + std::to_string(s + 1)},
                                      {"color", "#17a2b8"},
                                      {"count", leads.size()},
                                      {"total_value", 1250000000},
                                      {"leads", std::move(leads)}});
    }
    return {{"pipeline", json::object{{"id", 1}}},
            {"pipelines", json::array{json::object{{"id", 1}, {"name", "Khách đoàn & MICE"}},
                                      json::object{{"id", 2}, {"name", "Khách lẻ OTA"}}}},
            {"stages", std::move(stages)}};
}

QCoro::Task<bool> leadBoardBenchNoRefresh()
{
    co_return false;
}

// Pumps events until the condition holds, with no time limit, so a condition that never comes true
// hangs the run. The extra pass at the end handles what the last events posted, such as layout
// requests, before the caller paints.
void leadBoardBenchWait(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
}

// Needs at least one sample, as an empty list has no element to index. It sorts a copy and leaves
// the caller's samples alone.
double leadBoardBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestServer server;
    server.on("GET", u"/api/v1/crm/pipeline/board"_s, Reply::ok(leadBoardBenchAnswer()));
    // Answers POST requests with an empty object, so the move sent by the drop succeeds without a
    // handler of its own.
    server.setFallback([](const RecordedRequest &r) -> std::optional<Reply> {
        if (r.method == "POST")
            return Reply::ok(json::object());
        return std::nullopt;
    });
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return leadBoardBenchNoRefresh(); });
    CrmRepository repo(api);
    QWidget window;
    new QVBoxLayout(&window);
    window.resize(1366, 768);
    window.show();
    const ModuleContext ctx({}, {u"pipeline.leads.create"_s, u"pipeline.leads.edit"_s});

    std::vector<double> first, reload, drag, whole;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto *page = new PipelineBoardPage(ctx, u"admin/crm/pipeline-board"_s, repo);
        window.layout()->addWidget(page);
        leadBoardBenchWait([&] { return page->columns().size() == kBenchStages; });
        window.repaint();
        first.push_back(double(clock.nsecsElapsed()) / 1e6);

        // A drop on the next column: the move, its answer, the reload and its frame.
        BoardColumn *from = page->columns().at(0);
        BoardColumn *to = page->columns().at(1);
        QMimeData mime;
        mime.setData(QString::fromLatin1(kBoardLeadMime), jsonText(from->cards()->cards()[0].lead));
        // The token comes from the same card list as the lead, so the payload matches what that
        // board itself hands out.
        mime.setData(QString::fromLatin1(kBoardTokenMime), from->cards()->boardToken());
        // Must be read before the drop: the wait below recognises the reload by this number
        // changing, and a later reading could already be the new one.
        const quint64 before = from->cards()->generation();
        // Restarted once the payload is ready, so serialising the lead is not counted as part of
        // the move.
        clock.restart();
        // A column is entered before it is dropped on, the order Qt follows in a real drag.
        // sendEvent() returns after the handler has run, so the events may live on the stack.
        QDragEnterEvent enter(to->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(to, &enter);
        QDropEvent drop(to->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(to, &drop);
        leadBoardBenchWait([&] { return from->cards()->generation() != before; });
        window.repaint();
        reload.push_back(double(clock.nsecsElapsed()) / 1e6);

        // The dragged card crossing columns: one lights, the one left goes grey. Every other
        // crossing paints the whole window at once; the rest go through the toolkit's own
        // update of what changed.
        for (int c = 1; c < 9; ++c) {
            BoardColumn *left = page->columns().at(c - 1);
            BoardColumn *entered = page->columns().at(c);
            QElapsedTimer frame;
            frame.start();
            QDragLeaveEvent leave;
            QApplication::sendEvent(left, &leave);
            QDragEnterEvent over(entered->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton,
                                 {});
            QApplication::sendEvent(entered, &over);
            // Odd steps (1, 3, 5, 7) paint the whole window and even ones (2, 4, 6, 8) just the
            // changed areas, which gives 20 samples of each over the five runs.
            if (c % 2) {
                window.repaint();
                whole.push_back(double(frame.nsecsElapsed()) / 1e6);
            } else {
                // Delivers the pending update requests alone and at once, so the time covers the
                // regions marked dirty and no unrelated events.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
                drag.push_back(double(frame.nsecsElapsed()) / 1e6);
            }
        }
        QDragLeaveEvent leave;
        // Column 8 was the last one entered; leaving it ends the simulated drag before the page is
        // deleted.
        QApplication::sendEvent(page->columns().at(8), &leave);
        delete page;
        QCoreApplication::processEvents();
    }
    std::printf("lead board, %d stages, %d leads: first paint median %.1f ms (worst %.1f); "
                "reload after a move median %.1f ms (worst %.1f); drag repaint median %.2f ms "
                "(worst %.2f), painting the whole window %.2f ms\n",
                kBenchStages, kBenchLeads, leadBoardBenchMedian(first),
                *std::max_element(first.begin(), first.end()), leadBoardBenchMedian(reload),
                *std::max_element(reload.begin(), reload.end()), leadBoardBenchMedian(drag),
                *std::max_element(drag.begin(), drag.end()), leadBoardBenchMedian(whole));
    // Medians are held against the budgets; the worst runs and the drag figures are printed
    // without one.
    benchBudget("lead board 12 x 3,000: first paint", leadBoardBenchMedian(first), 60);
    benchBudget("lead board 12 x 3,000: reload after a move", leadBoardBenchMedian(reload), 60);
    return 0;
}
