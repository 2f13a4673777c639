// The reminder list with 5,000 reminders (the list is not paged): the time from the request to
// the first painted frame of a 1366 × 768 window (the answer's bytes over loopback, decoding,
// table and paint), then the median and worst repaint while scrolling.
//
//   build/default/bench/reminder_bench

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/kit/web_table.h"
#include "modules/reminder/reminder_page.h"
#include "modules/reminder/reminder_repository.h"
#include "support/test_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Sets both the size of the answer and the row count the wait loop in main() looks for, so the two
// cannot drift apart.
constexpr int kReminderRows = 5000;

// Fields cycle with the id: row 5000 repeats "weekly" (5000 % 6 is 2), has priority 3 and, as a
// multiple of 5, status 0.
json::array remindersAnswer()
{
    const char *const repeats[] = {"none", "daily", "weekly", "monthly", "yearly", "by_interval"};
    json::array rows;
    for (int i = 1; i <= kReminderRows; ++i)
        rows.push_back(json::object{{"id", i},
                                    {"title", "Gia hạn giấy phép số " + std::to_string(i)},
                                    {"category_name", i % 3 ? "Pháp lý" : "Bảo trì"},
                                    {"repeat_type", repeats[i % 6]},
                                    {"next_occurrence_date", "2026-12-20"},
                                    {"priority", 1 + i % 3},
                                    {"status", i % 5 ? 1 : 0}});
    return rows;
}

QCoro::Task<bool> reminderBenchNoRefresh()
{
    co_return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestServer server;
    server.on("GET", u"/api/v1/reminder/reminders"_s, Reply::ok(remindersAnswer()));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return reminderBenchNoRefresh(); });
    ReminderRepository repo(api);
    QWidget window;
    // Constructing the layout with the window as parent installs it and gives the window
    // ownership, so no pointer is kept; window.layout() finds it later.
    new QVBoxLayout(&window);
    window.resize(1366, 768);
    // Shown before any clock starts, so creating the window is not part of the first run's time.
    window.show();
    const ModuleContext full({}, {u"reminder.reminders.create"_s, u"reminder.reminders.edit"_s,
                                  u"reminder.reminders.delete"_s});
    // Differs from the other context only in lacking the three rights, so the two printed lines
    // can be compared for what those rights cost.
    const ModuleContext viewOnly({}, {});
    for (const auto &[name, ctx] :
         {std::pair{"all rights", full}, std::pair{"view only", viewOnly}}) {
        std::vector<double> first, withButtons, medians, worsts;
        for (int run = 0; run < 5; ++run) {
            // Started before the page is constructed, so building its widgets counts along with
            // request, decoding and paint.
            QElapsedTimer clock;
            clock.start();
            auto *page = new ReminderPage(ctx, u"admin/reminder/reminders"_s, repo, 1);
            window.layout()->addWidget(page);
            WebTable *table = nullptr;
            // Ends only when every row is in the table, with no time limit.
            while (!(table = page->findChild<WebTable *>(u"remindersTable"_s)) ||
                   table->rowCount() < kReminderRows)
                QCoreApplication::processEvents(
                    QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            QCoreApplication::processEvents();
            window.repaint();
            first.push_back(double(clock.nsecsElapsed()) / 1e6);
            // The buttons of the rows on screen are made after the first frame.
            QCoreApplication::sendPostedEvents();
            window.repaint();
            // The clock has not been restarted, so this time includes the first frame: 120 ms and
            // then 135 ms would mean 15 ms for the buttons.
            withButtons.push_back(double(clock.nsecsElapsed()) / 1e6);
            // A page can hold several scroll areas; the last one found with something to scroll is
            // taken. If there is none, the pointer stays null, the loop below does not run and
            // this run adds no scroll figures.
            QScrollArea *scroll = nullptr;
            for (QScrollArea *s : page->findChildren<QScrollArea *>())
                if (s->verticalScrollBar()->maximum() > 0)
                    scroll = s;
            std::vector<double> frames;
            for (int i = 1; scroll && i <= 60; ++i) {
                QElapsedTimer frame;
                frame.start();
                // The bar clamps values past its maximum, so in a list shorter than 24000 pixels
                // of travel the last frames repaint the bottom.
                scroll->verticalScrollBar()->setValue(i * 400);
                window.repaint();
                // The buttons of the rows that came into view, and their paint.
                QCoreApplication::sendPostedEvents();
                window.repaint();
                frames.push_back(double(frame.nsecsElapsed()) / 1e6);
            }
            // Sorting puts the slowest frame last and the median, element 30 of 60, in the middle.
            std::sort(frames.begin(), frames.end());
            if (!frames.empty()) {
                medians.push_back(frames[frames.size() / 2]);
                worsts.push_back(frames.back());
            }
            // Deleting the page also takes it out of the window's layout, so the next run has the
            // window to itself.
            delete page;
            QCoreApplication::processEvents();
        }
        std::sort(first.begin(), first.end());
        std::sort(withButtons.begin(), withButtons.end());
        // With five runs, index 2 is the median for the paint times. The scroll figures are
        // stricter: the highest of the runs' medians and the slowest frame of all runs, or 0 if
        // nothing scrolled.
        std::printf("reminder list (%s), %d rows: request to first paint median %.1f ms "
                    "(with the row buttons drawn %.1f ms); scroll repaint "
                    "median %.2f ms, worst %.2f ms\n",
                    name, kReminderRows, first[first.size() / 2],
                    withButtons[withButtons.size() / 2],
                    medians.empty() ? 0.0 : *std::max_element(medians.begin(), medians.end()),
                    worsts.empty() ? 0.0 : *std::max_element(worsts.begin(), worsts.end()));
    }
    return 0;
}
